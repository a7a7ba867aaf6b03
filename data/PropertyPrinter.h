// The property printer: writes any object with a property table to standard output as readable
// text (a header with its class, one line per row, nested objects inside, a closing line). The
// debug console's property panel and the test scene print objects with it.
#pragma once
#include "data/PropertyEntry.h"

class Serializable;

// "\n===" + typeName + "===\n", the rows, "=============\n".
void printProperties(const PropertyTable& table, Serializable& object);
// The rows alone, as printProperties prints them.
void printPropertyRows(const PropertyTable& table, Serializable& object);
// "ID: " + the object's id + "\n".
void printId(const Serializable& object);
// printFn of the scene's "entityContainer": the name line, then one entity address per line.
void printEntityList(PropertyEntry row, Serializable& object);
// printFn of every mesh, shader, texture and sound member row: printed as its wrapped kind.
void printResourceProperty(PropertyEntry row, Serializable& object);
