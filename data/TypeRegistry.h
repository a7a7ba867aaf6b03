// The five type registries (entities, scenes, collision masks, graphics, sounds): maps from the
// "typeHash" text of a class to a prototype object and the class name. The object reader makes
// new objects by cloning the prototype that an element's "typeHash" names.
//
// A class registers itself in its own source file:
//     static const TypeRegistration<Box> gBoxType(TypeFamily::Entity);
// where Box has `static constexpr const char* kClassName = "Box";`. Registration only records
// the class; each registry is built (its prototypes constructed) on first use, so no class
// depends on the order of static initialisation.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

class Serializable;

enum class TypeFamily { Entity, Scene, CollisionMask, Graphic, Sound };

struct TypeEntry {
    std::shared_ptr<Serializable> prototype;  // a default object of the class; lives until exit
    std::string name;                         // the class name
};

// Iterates in byte-wise order of the typeHash text ("2855109" between "2830746310" and "311105012").
using TypeRegistry = std::map<std::string, TypeEntry, std::less<>>;

const TypeRegistry& typeRegistry(TypeFamily family);
const TypeRegistry& entityRegistry();
const TypeRegistry& sceneRegistry();
const TypeRegistry& collisionMaskRegistry();
const TypeRegistry& graphicRegistry();
const TypeRegistry& soundRegistry();
// The entry for a typeHash text, or null.
const TypeEntry* findType(TypeFamily family, std::string_view typeHash);

using PrototypeFactory = Serializable* (*)();
// Records a class for its family's registry; prefer TypeRegistration.
void registerType(TypeFamily family, const char* className, PrototypeFactory make);

template <class T>
struct TypeRegistration {
    explicit TypeRegistration(TypeFamily family) {
        registerType(family, T::kClassName, []() -> Serializable* { return new T(); });
    }
};
