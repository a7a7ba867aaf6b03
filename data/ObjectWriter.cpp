/*
 * Writes objects as element trees in the shape ObjectReader takes back. serializeObject walks the
 * property table: valueText turns value rows into parameters, and writeObjectChild makes a child
 * for a held object and calls serializeObject again, so nesting is followed to its end. The list
 * and resource functions are reached through a row's writeFn. getTypeName, which names entity
 * children, asks the lookup held in a file-wide pointer before the registry, so that lookup has to
 * be set before a level with linked entities is written.
 */
#include "data/ObjectWriter.h"

#include "core/MathTypes.h"
#include "data/DataElement.h"
#include "data/ResourceHooks.h"
#include "data/Serializable.h"
#include "data/TypeRegistry.h"

#include <charconv>
#include <cstring>
#include <typeinfo>

namespace {

ArchetypeNameLookup gArchetypeNameLookup = nullptr;

std::string doubleToString(double value) {
    char buffer[512];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0.000000");
}

// As in the reader, T must be the member's real type; the case in valueText is what guarantees it.
template <class T>
T& member(const PropertyEntry& row, Serializable& object) {
    return *static_cast<T*>(row.member->address(object));
}

// The data-file text of a value row's member.
std::string valueText(const PropertyEntry& row, Serializable& object) {
    switch (row.kind) {
    case PropertyKindBool: {
        // Only a byte of exactly 1 is "true"; read as a byte, since the member may hold any.
        std::uint8_t byte = 0;
        std::memcpy(&byte, row.member->address(object), 1);
        return byte == 1 ? "true" : "false";
    }
    case PropertyKindUInt: return std::to_string(member<std::uint32_t>(row, object));
    case PropertyKindFloat: return floatToString(member<float>(row, object));
    case PropertyKindDouble: return doubleToString(member<double>(row, object));
    case PropertyKindCString: {
        // A null pointer is written as an empty text. The value goes one way only: readValue has
        // no case for this kind and leaves the member alone.
        const char* text = member<const char*>(row, object);
        return text ? text : "";
    }
    case PropertyKindInt: return std::to_string(member<std::int32_t>(row, object));
    case PropertyKindVector2: return vector2ToString(member<Vector2>(row, object));
    case PropertyKindString: return member<std::string>(row, object);
    case PropertyKindColor: return colorToString(member<Color>(row, object));
    case PropertyKindVertex: return vertexToString(member<Vertex>(row, object));
    case PropertyKindMatrix3: return matrix3ToString(member<Matrix3>(row, object));
    case PropertyKindVector4: return vector4ToString(member<Vector4>(row, object));
    default: return {};
    }
}

// ObjectReader finds the class by "typeHash" alone; "typeName" plays no part there.
void setTypeKeys(DataElement& element, const Serializable& object) {
    element.setParam("typeHash", typeHashOf(object.className()));
    element.setParam("typeName", typeNameOf(object.className()));
}

// A child holding a nested object: its type keys (and id when asked), then its own rows.
void writeObjectChild(DataElement& element, const char* childName, Serializable& object, bool withId) {
    DataElement* child = element.createChild();
    child->name = childName;
    // Owned objects are written with their id, embedded ones and resources without. An embedded
    // object read back from such a child therefore gets a fresh id.
    if (withId)
        child->setParam("id", std::to_string(object.id));
    setTypeKeys(*child, object);
    serializeObject(*child, object.getProperties(), object);
}

void writeResource(DataElement& element, const PropertyEntry& row, Serializable& object) {
    // Holding the shared_ptr keeps the resource alive while it is written. An empty member leaves
    // no child, so on reading the member stays as the prototype had it.
    std::shared_ptr<Serializable> resource = row.member && row.member->shared ? row.member->shared(object) : nullptr;
    if (!resource)
        return;
    if (row.kind == PropertyKindMesh) {
        const ResourceHooks& hooks = resourceHooks(PropertyKindMesh);
        if (const char* builtin = hooks.builtinName ? hooks.builtinName(*resource) : nullptr) {
            // A built-in mesh is only a name, with no type keys or rows. childFor in the reader
            // looks for these names when no child has the row's key.
            element.createChild()->name = builtin;
            return;
        }
    }
    writeObjectChild(element, row.name, *resource, false);
}

} // namespace

void serializeObject(DataElement& element, const PropertyTable& table, Serializable& object, const char* name) {
    if (name)
        element.name = name;
    // Children from writeObjectChild already have their type keys; entity children from
    // writeEntityList and archetype roots get them here.
    if (!element.findParam("typeHash"))
        setTypeKeys(element, object);
    for (const PropertyEntry& row : table) {
        if (isValueKind(row.kind)) {
            element.setParam(row.name, valueText(row, object));
            continue;
        }
        switch (row.kind) {
        case PropertyKindGraphic:
        case PropertyKindCollisionMask:
        case PropertyKindEntity:
        case PropertyKindScene:
            // Nothing is written for a null member, and the reader leaves a member without a child
            // unchanged.
            if (Serializable* held = row.member->object(object))
                writeObjectChild(element, row.name, *held, true);
            break;
        case PropertyKindShader:
        case PropertyKindTexture:
        case PropertyKindMesh:
        case PropertyKindSound:
            writeResource(element, row, object);
            break;
        case PropertyKindEmbedded:
            // Unlike the owned kinds above, this has no null test: object() must give the embedded
            // object.
            writeObjectChild(element, row.name, *row.member->object(object), false);
            break;
        case PropertyKindList: {
            // The child is made even if the list is empty or has no writeFn, so the reader finds
            // it and still runs the row's postSetFn.
            DataElement* child = element.createChild();
            child->name = row.name;
            if (row.writeFn)
                row.writeFn(*child, row, object);
            break;
        }
        case PropertyKindCustom:
            // A Custom writeFn gets the parent element, where a List one gets its child. It must
            // add the child itself, under the row's key, since the reader looks that up before
            // calling readFn.
            if (row.writeFn)
                row.writeFn(element, row, object);
            break;
        default:  // kinds above 22
            break;
        }
    }
}

void writeEntityList(DataElement& element, PropertyEntry row, Serializable& object) {
    const std::size_t count = row.member->itemCount(object);
    for (std::size_t index = 0; index < count; ++index) {
        Serializable* entity = row.member->item(object, index);
        DataElement* child = element.createChild();
        std::string typeName = getTypeName(entity);
        // "NULL" stands for an empty slot, but also for an entity whose class is not registered.
        // The latter still gets its id, type keys and rows below; an empty slot has only its
        // "index".
        child->name = typeName.empty() ? "NULL" : typeName;
        child->setParam("index", std::to_string(index));
        if (!entity)
            continue;
        child->setParam("id", std::to_string(entity->id));
        serializeObject(*child, entity->getProperties(), *entity);
    }
}

void writeResourceProperty(DataElement& element, PropertyEntry row, Serializable& object) {
    // Changes only this copy of the row, so that writeResource sees the mesh kind and can try the
    // built-in names.
    row.kind = row.elementKind;
    writeResource(element, row, object);
}

std::string getTypeName(const Serializable* entity) {
    if (!entity)
        return {};
    std::string archetype;
    if (gArchetypeNameLookup && gArchetypeNameLookup(*entity, archetype))
        return archetype;
    // typeid of the dereferenced pointer gives the dynamic class, and only an equal class matches:
    // an entity of a class derived from a registered one does not get its base's name.
    const std::type_info& entityClass = typeid(*entity);
    for (const auto& [hash, entry] : entityRegistry()) {
        const Serializable& prototype = *entry.prototype;
        if (typeid(prototype) == entityClass)
            return entry.name;
    }
    return {};
}

void setArchetypeNameLookup(ArchetypeNameLookup lookup) {
    gArchetypeNameLookup = lookup;
}

void saveArchetypes() {
    for (const auto& [hash, entry] : entityRegistry()) {
        DataElement root;
        // The prototype itself is written, with no clone. The registry name serves as both the
        // root's name and the file name, and no "id" is added here as it is for entities in a
        // level.
        serializeObject(root, entry.prototype->getProperties(), *entry.prototype, entry.name.c_str());
        root.saveFile("assets/data/archetypes/" + entry.name + ".arc", true);
    }
}
