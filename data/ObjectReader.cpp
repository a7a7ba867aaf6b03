/*
 * Turns element trees back into objects. The creators go through createFromRegistry, which clones
 * the registered prototype, fills the clone with deserialise, sets its id and calls postLoad last,
 * when fields and id are in place. deserialise sends a row by its kind to a value parser, a readFn
 * or a helper for resources, embedded or owned objects. Owned objects come back into the creators,
 * so a tree is read by recursion and a nested object is finished before its parent.
 */
#include "data/ObjectReader.h"

#include "data/DataElement.h"
#include "data/ResourceHooks.h"
#include "data/Serializable.h"
#include "data/TypeRegistry.h"
#include "data/ValueText.h"

#include <cstring>

namespace {

// T must be the member's real type. The address carries no type, so the case chosen in readValue
// is what ties the two together.
template <class T>
void store(const PropertyEntry& row, Serializable& object, const T& value) {
    *static_cast<T*>(row.member->address(object)) = value;
}

template <class T>
bool storeParsed(const PropertyEntry& row, Serializable& object, std::string_view text,
                 std::optional<T> (*parse)(std::string_view)) {
    // Parsed into a local first, so a text that fails leaves the member untouched. The false
    // result also keeps deserialise from calling the row's postSetFn.
    std::optional<T> value = parse(text);
    if (!value) {
        reportBadNumber(row.name, text);
        return false;
    }
    store(row, object, *value);
    return true;
}

// Converts and stores a value row; false (member unchanged) when the text does not read.
bool readValue(const PropertyEntry& row, Serializable& object, std::string_view text) {
    switch (row.kind) {
    case PropertyKindBool: {
        // Exactly one byte is written, 1 or 0, which matches the writer: it gives "true" for a
        // byte of 1 and "false" for anything else. There is no failing case here, so the row
        // always counts as stored.
        const std::uint8_t byte = parseBool(text) ? 1 : 0;
        std::memcpy(row.member->address(object), &byte, 1);
        return true;
    }
    case PropertyKindUInt: return storeParsed<std::uint32_t>(row, object, text, &parseUInt32);
    case PropertyKindFloat: return storeParsed<float>(row, object, text, &parseFloat);
    case PropertyKindDouble: return storeParsed<double>(row, object, text, &parseDouble);
    case PropertyKindInt: return storeParsed<std::int32_t>(row, object, text, &parseInt32);
    case PropertyKindVector2: return storeParsed<Vector2>(row, object, text, &parseVector2);
    case PropertyKindString: store(row, object, std::string(text)); return true;
    case PropertyKindColor: return storeParsed<Color>(row, object, text, &parseColor);
    case PropertyKindVertex: return storeParsed<Vertex>(row, object, text, &parseVertex);
    case PropertyKindMatrix3: return storeParsed<Matrix3>(row, object, text, &parseMatrix3);
    case PropertyKindVector4: return storeParsed<Vector4>(row, object, text, &parseVector4);
    default: return false;  // a text pointer has no storage to read into
    }
}

bool isResourceKind(std::int32_t kind) {
    return kind == PropertyKindShader || kind == PropertyKindTexture || kind == PropertyKindMesh ||
           kind == PropertyKindSound;
}

// The child a row reads. The writer names a built-in mesh's child "SquareMesh" or
// "TriangleMesh" instead of the key, so a mesh row also finds those; without this a sprite
// on the built-in triangle would come back on its default square.
const DataElement* childFor(const DataElement& element, const PropertyEntry& row) {
    if (const DataElement* child = element.findChild(row.name))
        return child;
    // A Custom row keeps the kind it wraps in elementKind. Testing row.kind alone would miss the
    // mesh rows that are read through readResourceProperty.
    const std::int32_t wrapped = row.kind == PropertyKindCustom ? row.elementKind : row.kind;
    if (wrapped == PropertyKindMesh && row.member && row.member->shared) {
        for (const DataElement* child : element.children)
            if (child->name == "SquareMesh" || child->name == "TriangleMesh")
                return child;
    }
    return nullptr;
}

// Picks the hooks by row.kind, which must be the resource kind itself and not Custom. Without a
// readMember hook or a setShared the member keeps what it had; when setShared refuses the
// resource, the member is emptied instead of keeping its old one.
void readResource(const DataElement& child, const PropertyEntry& row, Serializable& object) {
    const ResourceHooks& hooks = resourceHooks(static_cast<PropertyKind>(row.kind));
    if (!hooks.readMember || !row.member || !row.member->setShared)
        return;
    if (!row.member->setShared(object, hooks.readMember(child)))
        row.member->setShared(object, nullptr);
}

void readObject(const DataElement& child, const PropertyEntry& row, Serializable& object) {
    Serializable* created = nullptr;
    switch (row.kind) {
    case PropertyKindGraphic: created = createGraphicFromNode(child); break;
    case PropertyKindCollisionMask: created = createCollisionMaskFromNode(child); break;
    case PropertyKindEntity: created = createEntityFromNode(child); break;
    case PropertyKindScene: created = createSceneFromNode(child); break;
    default: break;
    }
    // The member takes the result even when it is null; an object of a foreign class is not kept.
    if (!row.member->setObject(object, created)) {
        // A refused object was not taken over by the member, so it is freed here. Deleting null is
        // harmless if nothing was created.
        delete created;
        row.member->setObject(object, nullptr);
    }
}

// The child is read into a temporary, which is then assigned to the object inside the holder.
// postLoad runs on that inner object after the assignment, not on the temporary, which is already
// gone by then.
void readEmbedded(const DataElement& child, const PropertyEntry& row, Serializable& object) {
    Serializable* temporary = row.member->makeEmbedded();
    deserialise(child, temporary->getProperties(), *temporary);
    setIdFromNode(*temporary, child);
    row.member->assignEmbedded(object, *temporary);
    delete temporary;
    row.member->object(object)->postLoad();
}

Serializable* createFromRegistry(TypeFamily family, const DataElement& element) {
    // Values are read as views: the texts of a tree read from a file become no strings here.
    const std::optional<std::string_view> hash = element.findParamText("typeHash");
    // A missing "typeHash" is looked up as an empty text instead of being a case of its own.
    const TypeEntry* entry = findType(family, hash.value_or(std::string_view()));
    if (!entry)
        return nullptr;
    // Keys absent from the element keep the values the clone brought from the prototype.
    Serializable* object = entry->prototype->clone();
    deserialise(element, object->getProperties(), *object);
    setIdFromNode(*object, element);
    object->postLoad();
    return object;
}

} // namespace

void deserialise(const DataElement& element, const PropertyTable& table, Serializable& object) {
    // Noted before the rows are read, because nested objects made in the loop may need fresh ids.
    // With "id" 40 here, the counter is already past 40 when a child without an id asks for one.
    if (const std::optional<std::string_view> idText = element.findParamText("id")) {
        if (std::optional<std::int32_t> dataId = parseInt32(*idText))
            Serializable::noteIdFromData(*dataId);
        else
            reportBadNumber("id", *idText);
    }
    for (const PropertyEntry& row : table) {
        bool stored = false;
        if (isValueKind(row.kind)) {
            if (const std::optional<std::string_view> text = element.findParamText(row.name))
                stored = readValue(row, object, *text);
        } else if (row.kind <= PropertyKindVector4) {
            // Kinds past the last known one never get here and are passed over, as the writer does
            // with them.
            const DataElement* child = childFor(element, row);
            if (!child)
                continue;
            // Set as soon as the child exists, whatever becomes of it: postSetFn also runs when
            // the nested object came out null or the row has no readFn.
            stored = true;
            if (row.kind == PropertyKindList || row.kind == PropertyKindCustom) {
                if (row.readFn)
                    row.readFn(*child, row, object);
            } else if (isResourceKind(row.kind)) {
                readResource(*child, row, object);
            } else if (row.kind == PropertyKindEmbedded) {
                readEmbedded(*child, row, object);
            } else {
                readObject(*child, row, object);
            }
        }
        if (stored && row.postSetFn)
            row.postSetFn(object, row);
    }
}

Serializable* createSceneFromNode(const DataElement& element) {
    Serializable* scene = createFromRegistry(TypeFamily::Scene, element);
    // createFromRegistry has already run postLoad, so the source is remembered only once the scene
    // is complete.
    if (scene)
        scene->rememberSource(element);
    return scene;
}

Serializable* createEntityFromNode(const DataElement& element) {
    return createFromRegistry(TypeFamily::Entity, element);
}

Serializable* createCollisionMaskFromNode(const DataElement& element) {
    return createFromRegistry(TypeFamily::CollisionMask, element);
}

Serializable* createGraphicFromNode(const DataElement& element) {
    return createFromRegistry(TypeFamily::Graphic, element);
}

void setIdFromNode(Serializable& object, const DataElement& element) {
    // 0 asks setId for a fresh id, so an absent, unreadable or zero "id" all end the same way. For
    // example, "4294967297" is past the 32-bit range and gives a fresh id, where wrapping would
    // have given 1.
    std::int32_t dataId = 0;
    if (const std::optional<std::string_view> idText = element.findParamText("id")) {
        // Read as a signed id: a text beyond the 32-bit range no longer wraps into another id.
        // A bad text was reported by deserialise, which always runs first; it gives a fresh id.
        if (std::optional<std::int32_t> parsed = parseInt32(*idText))
            dataId = *parsed;
    }
    object.setId(dataId);
}

void readEntityList(const DataElement& child, PropertyEntry row, Serializable& object) {
    // The class comes from "typeHash", not from the child's name, which may be an archetype's. A
    // child that makes no entity is skipped and the "index" parameter does not set the position:
    // if the second of three children gives null, the third becomes the second item appended.
    for (const DataElement* entityElement : child.children) {
        Serializable* entity = createEntityFromNode(*entityElement);
        if (entity && !row.member->appendItem(object, entity))
            delete entity;
    }
}

void readResourceProperty(const DataElement& child, PropertyEntry row, Serializable& object) {
    // The row is a copy, so its kind can be replaced without touching the property table.
    // readResource needs the wrapped kind to find the right hooks.
    row.kind = row.elementKind;
    readResource(child, row, object);
}
