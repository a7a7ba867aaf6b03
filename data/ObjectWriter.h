// The one object writer: turns any Serializable into DataElement form by walking its property
// table. Values become parameters, owned and shared objects child elements, written
// recursively. Levels, archetypes and the editor's clipboard are written this way.
#pragma once
#include "data/PropertyEntry.h"

#include <string>

class DataElement;
class Serializable;

// Writes `object` into `element`; a given `name` renames the element. "typeHash" and "typeName"
// are added only when the element has no "typeHash" yet.
void serializeObject(DataElement& element, const PropertyTable& table, Serializable& object,
                     const char* name = nullptr);

// writeFn of the scene's "entityContainer": one child per entity, named by getTypeName.
void writeEntityList(DataElement& element, PropertyEntry row, Serializable& object);
// writeFn of every mesh, shader, texture and sound member row: writes the shared resource as
// one child of its wrapped kind; nothing for an empty member.
void writeResourceProperty(DataElement& element, PropertyEntry row, Serializable& object);

// The element name of an entity in a level: the editor's archetype name for a linked entity,
// else the entity registry's name for its exact class, else "".
std::string getTypeName(const Serializable* entity);
// The editor answers for linked entities while it is the current scene: true and the archetype
// name, or false. Null (the default) means no entity is linked.
using ArchetypeNameLookup = bool (*)(const Serializable& entity, std::string& archetypeName);
void setArchetypeNameLookup(ArchetypeNameLookup lookup);

// Writes every entity prototype to "assets/data/archetypes/" + class name + ".arc".
void saveArchetypes();
