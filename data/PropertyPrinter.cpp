/*
 * Prints an object by walking a property table and choosing the text form from each row's kind.
 * Values go straight to std::cout, while held objects go back through printProperties with their
 * own table, so dumps nest. List and custom rows hand over to their callback, and the resource
 * callback re-enters the same switch with the wrapped kind. The kind decides which MemberAccess
 * function is called, so a row's kind and access must match.
 */
#include "data/PropertyPrinter.h"

#include "core/MathTypes.h"
#include "data/Serializable.h"

#include <cstring>
#include <iostream>
#include <sstream>

namespace {

// Unlike memberOf, this does not compare type tags: T must be the member's exact type, which
// propertyRow ensures by deriving the kind from it.
template <class T>
T& member(const PropertyEntry& row, Serializable& object) {
    return *static_cast<T*>(row.member->address(object));
}

// General form with six significant digits, whatever state std::cout was left in.
void printNumber(double value) {
    std::ostringstream text;
    // A new stream starts at the default precision, so 1234567.0 prints as 1.23457e+06 and 0.1f,
    // widened to double, still as 0.1.
    text << value;
    std::cout << text.str();
}

void printNested(Serializable& object, bool idFirst) {
    if (idFirst)
        printId(object);
    printProperties(object.getProperties(), object);
    if (!idFirst)
        printId(object);
}

void printRow(const PropertyEntry& row, Serializable& object) {
    std::ostream& out = std::cout;
    switch (row.kind) {
    case PropertyKindBool: {
        // Copied as a raw byte, since reading a bool that holds anything but 0 or 1 is undefined;
        // a stored 2 prints as false.
        std::uint8_t byte = 0;
        std::memcpy(&byte, row.member->address(object), 1);
        out << row.name << ": " << (byte == 1 ? "true" : "false") << "\n";
        break;
    }
    case PropertyKindUInt: out << row.name << ": " << std::dec << member<std::uint32_t>(row, object) << "\n"; break;
    case PropertyKindInt: out << row.name << ": " << std::dec << member<std::int32_t>(row, object) << "\n"; break;
    case PropertyKindFloat:
        out << row.name << ": ";
        printNumber(member<float>(row, object));
        out << "\n";
        break;
    case PropertyKindDouble:
        out << row.name << ": ";
        printNumber(member<double>(row, object));
        out << "\n";
        break;
    case PropertyKindCString: {
        const char* text = member<const char*>(row, object);
        // Streaming a null char pointer is undefined, so null prints like an empty text.
        out << row.name << ": " << (text ? text : "") << "\n";
        break;
    }
    case PropertyKindString: out << row.name << ": " << member<std::string>(row, object) << "\n"; break;
    case PropertyKindColor: out << row.name << ": " << colorToString(member<Color>(row, object)) << "\n"; break;
    // The vector forms stand alone on their line, without the key.
    case PropertyKindVector2: printVector2(out, member<Vector2>(row, object)) << "\n"; break;
    case PropertyKindVector4: printVector4(out, member<Vector4>(row, object)) << "\n"; break;
    case PropertyKindVertex: printVertex(out, member<Vertex>(row, object)) << "\n"; break;
    case PropertyKindMatrix3: printMatrix3(out, member<Matrix3>(row, object)) << "\n"; break;
    // A graphic's or mask's id comes before its dump, every other object's after it.
    case PropertyKindGraphic:
    case PropertyKindCollisionMask:
    case PropertyKindEntity:
    case PropertyKindScene: {
        out << row.name << ": \n";
        if (Serializable* held = row.member->object(object))
            printNested(*held, row.kind == PropertyKindGraphic || row.kind == PropertyKindCollisionMask);
        break;
    }
    case PropertyKindShader:
    case PropertyKindTexture:
    case PropertyKindMesh:
    case PropertyKindSound: {
        out << row.name << ": \n";
        // Only sharedAccess sets this function; without it, or with an empty pointer, just the key
        // line appears.
        std::shared_ptr<Serializable> resource = row.member->shared ? row.member->shared(object) : nullptr;
        if (resource)
            printNested(*resource, false);
        break;
    }
    case PropertyKindEmbedded:
        out << row.name << ": \n";
        printNested(*row.member->object(object), false);
        break;
    case PropertyKindList:
    case PropertyKindCustom:
        if (row.printFn)
            row.printFn(row, object);
        break;
    default:  // kinds above 22
        break;
    }
}

} // namespace

void printProperties(const PropertyTable& table, Serializable& object) {
    std::cout << "\n===" << typeNameOf(object.className()) << "===\n";
    printPropertyRows(table, object);
    std::cout << "=============\n";
}

void printPropertyRows(const PropertyTable& table, Serializable& object) {
    for (const PropertyEntry& row : table)
        printRow(row, object);
}

void printId(const Serializable& object) {
    std::cout << "ID: " << std::dec << object.id << "\n";
}

// Entities are not dumped here: itemAddress gives a const void pointer, which streams as an
// address and is not followed.
void printEntityList(PropertyEntry row, Serializable& object) {
    std::cout << row.name << ": \n";
    const std::size_t count = row.member->itemCount(object);
    for (std::size_t index = 0; index < count; ++index)
        std::cout << row.member->itemAddress(object, index) << "\n";
}

void printResourceProperty(PropertyEntry row, Serializable& object) {
    // The row is a copy, so the table keeps its custom kind; without this change printRow would
    // call back here without end.
    row.kind = row.elementKind;
    printRow(row, object);
}
