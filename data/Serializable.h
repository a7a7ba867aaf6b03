// Base of every object that data files describe (entities, scenes, the grid, graphics,
// collision masks, sounds, meshes, shaders, textures): a program-wide id, the class's property
// table, its name text, a clone and a post-load hook. The class name gives the "typeHash" and
// "typeName" keys under which data files name the class.
#pragma once
#include "data/PropertyEntry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DataElement;

class Serializable {
public:
    // Draws a fresh id.
    Serializable();
    Serializable(const Serializable&) = default;
    Serializable& operator=(const Serializable&) = default;
    // Virtual, so an object made from data can be deleted through this base.
    virtual ~Serializable() = default;

    // The class's one static table.
    virtual const PropertyTable& getProperties() const = 0;
    // A new default object of the same dynamic class, owned by the caller.
    virtual Serializable* clone() const = 0;
    // Fix-ups after the reader has filled the properties.
    virtual void postLoad() {}
    // The class's own name text ("GridScene"); never derived from compiler type information.
    virtual const char* className() const = 0;
    // Scenes keep the element they were read from; called by createSceneFromNode after postLoad.
    virtual void rememberSource(const DataElement& element) { static_cast<void>(element); }

    // Stores `newId`, or a fresh id when it is 0.
    void setId(std::int32_t newId);
    // The counter incremented, then read (the first fresh id is 1); ids are never recycled.
    static std::int32_t freshId();
    // Raises the counter past an id read from data.
    static void noteIdFromData(std::int32_t dataId);

    std::int32_t id = 0;                   // 0 names no object
    static std::int32_t idCounter;         // 0 at start; the editor sets it back to 1
    static std::vector<std::int32_t> freeIds;  // taken before the counter; nothing fills it
};

// 32-bit FNV-1a of "?AV" + className + "@@": the value behind "typeHash".
std::uint32_t typeHashValue(std::string_view className);
// The "typeHash" text: that value in unsigned decimal ("2699908947" for "GridScene").
std::string typeHashOf(std::string_view className);
// The "typeName" text: "class " + className.
std::string typeNameOf(std::string_view className);
