// The one object reader: fills objects from DataElement trees row by row of their property
// tables, and the creators that make scenes, entities, collision masks and graphics from the
// type registry entry an element's "typeHash" names. A level is read by one call:
// createSceneFromNode on the level's "Scene" element.
#pragma once
#include "data/PropertyEntry.h"

class DataElement;
class Serializable;

// Reads every row from `element`: values from the parameter of the row's key, objects from the
// first child of that name. Absent keys leave members unchanged; a number that does not read is
// reported in one line and leaves its member unchanged. Raises the id counter past "id".
void deserialise(const DataElement& element, const PropertyTable& table, Serializable& object);

// New objects owned by the caller, or null when "typeHash" names no class of the family. Each is
// read, given its id ("id", or a fresh one for 0 or none) and post-loaded.
Serializable* createSceneFromNode(const DataElement& element);  // also remembers the element
Serializable* createEntityFromNode(const DataElement& element);
Serializable* createCollisionMaskFromNode(const DataElement& element);
Serializable* createGraphicFromNode(const DataElement& element);

// Sets the id of an object made from `element`: "id" when it reads and is not 0, else fresh.
void setIdFromNode(Serializable& object, const DataElement& element);

// readFn of the scene's "entityContainer": appends every entity its children make, in order.
void readEntityList(const DataElement& child, PropertyEntry row, Serializable& object);
// readFn of every mesh, shader, texture and sound member row: the member takes what the
// resource hooks give for the child.
void readResourceProperty(const DataElement& child, PropertyEntry row, Serializable& object);
