// Property tables: every class whose objects are stored describes its stored members in one
// static table of PropertyEntry rows (key, PropertyKind, the member, callbacks). The one object
// writer, reader and printer walk these tables; no class reads or writes its own data.
//
// A class builds its table once, on first use, base rows first:
//     const PropertyTable& Door::properties() {
//         static const PropertyTable table = mergeProperties(GridEntity::properties(), {
//             propertyRow<&Door::mOpen>("isOpen"),
//             resourceRow<&Door::mOpenSound>("openSound", PropertyKindSound),
//         });
//         return table;
//     }
// Rows reach members through member pointers (type-checked at compile time) instead of byte
// offsets, so multiple bases and non-standard layouts are safe.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class DataElement;
class Serializable;
struct Vector2;
struct Vector4;
struct Vertex;
struct Matrix3;
struct Color;

enum PropertyKind : std::int32_t {
    PropertyKindBool = 0,
    PropertyKindUInt = 1,
    PropertyKindFloat = 2,
    PropertyKindDouble = 3,
    PropertyKindCString = 4,
    PropertyKindInt = 5,
    PropertyKindVector2 = 6,
    PropertyKindString = 7,
    PropertyKindGraphic = 8,          // owned Graphic pointer
    PropertyKindCollisionMask = 9,    // owned CollisionMask pointer
    PropertyKindList = 10,
    PropertyKindEntity = 11,
    PropertyKindScene = 12,
    PropertyKindColor = 13,
    PropertyKindShader = 14,
    PropertyKindTexture = 15,
    PropertyKindMesh = 16,
    PropertyKindCustom = 17,
    PropertyKindVertex = 18,
    PropertyKindMatrix3 = 19,
    PropertyKindEmbedded = 20,
    PropertyKindSound = 21,
    PropertyKindVector4 = 22,
};

struct PropertyEntry;
using PropertyTable = std::vector<PropertyEntry>;

// Callbacks get the row by value, so one may change its kind and hand it on.
using PrintFn = void (*)(PropertyEntry row, Serializable& object);
using WriteFn = void (*)(DataElement& element, PropertyEntry row, Serializable& object);
using ReadFn = void (*)(const DataElement& child, PropertyEntry row, Serializable& object);
using PostSetFn = void (*)(Serializable& object, const PropertyEntry& row);

// Typed access to one member of one class, made by the row builders below. Only the functions
// that fit the member's kind are set.
struct MemberAccess {
    const void* type = nullptr;  // identifies the member's C++ type (see memberOf)
    void* (*address)(Serializable& object) = nullptr;
    // Object pointers and embedded objects: the object, or null.
    Serializable* (*object)(Serializable& object) = nullptr;
    // Object pointers: stores `value` (owned members delete what they held); false, and nothing
    // stored, when `value` is not of the member's class.
    bool (*setObject)(Serializable& object, Serializable* value) = nullptr;
    // Embedded objects: a new default object of the member's class, and copy assignment into it.
    Serializable* (*makeEmbedded)() = nullptr;
    bool (*assignEmbedded)(Serializable& object, const Serializable& value) = nullptr;
    // Shared resources.
    std::shared_ptr<Serializable> (*shared)(Serializable& object) = nullptr;
    bool (*setShared)(Serializable& object, std::shared_ptr<Serializable> value) = nullptr;
    // Lists of object pointers, in list order.
    std::size_t (*itemCount)(Serializable& object) = nullptr;
    Serializable* (*item)(Serializable& object, std::size_t index) = nullptr;
    const void* (*itemAddress)(Serializable& object, std::size_t index) = nullptr;
    bool (*appendItem)(Serializable& object, Serializable* value) = nullptr;
};

struct PropertyEntry {
    const char* name = "";          // the parameter key or child element name
    std::int32_t kind = PropertyKindInt;
    const MemberAccess* member = nullptr;  // where the member lies (in place of a byte offset)
    std::int32_t elementKind = 0;   // lists: the elements' kind; custom rows: the wrapped kind
    std::uint8_t isSampleSound = 0; // 1 on sound member rows; read only by the editor
    PrintFn printFn = nullptr;
    WriteFn writeFn = nullptr;
    ReadFn readFn = nullptr;
    PostSetFn postSetFn = nullptr;
};

// The base table's rows in order, then the own rows in order.
PropertyTable mergeProperties(const PropertyTable& base, std::initializer_list<PropertyEntry> own);
// True for the kinds stored as one parameter (bool, numbers, texts, vectors, colours, matrices).
bool isValueKind(std::int32_t kind);

// The member of `row` in `object` when it is a T, else null (for list and custom callbacks).
template <class T>
T* memberOf(const PropertyEntry& row, Serializable& object);

namespace property_detail {

template <class T>
inline constexpr char kTypeTag = 0;

template <class M>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*> {
    using Class = C;
    using Type = T;
};

template <auto Member>
using ClassOf = typename MemberPointer<decltype(Member)>::Class;
template <auto Member>
using TypeOf = typename MemberPointer<decltype(Member)>::Type;

template <auto Member>
TypeOf<Member>& memberRef(Serializable& object) {
    return static_cast<ClassOf<Member>&>(object).*Member;
}

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
constexpr std::int32_t valueKindOf() {
    if constexpr (std::is_same_v<T, bool>)
        return PropertyKindBool;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return PropertyKindUInt;
    else if constexpr (std::is_same_v<T, float>)
        return PropertyKindFloat;
    else if constexpr (std::is_same_v<T, double>)
        return PropertyKindDouble;
    else if constexpr (std::is_same_v<T, const char*>)
        return PropertyKindCString;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return PropertyKindInt;
    else if constexpr (std::is_same_v<T, Vector2>)
        return PropertyKindVector2;
    else if constexpr (std::is_same_v<T, std::string>)
        return PropertyKindString;
    else if constexpr (std::is_same_v<T, Color>)
        return PropertyKindColor;
    else if constexpr (std::is_same_v<T, Vertex>)
        return PropertyKindVertex;
    else if constexpr (std::is_same_v<T, Matrix3>)
        return PropertyKindMatrix3;
    else if constexpr (std::is_same_v<T, Vector4>)
        return PropertyKindVector4;
    else
        static_assert(sizeof(T) == 0, "no value kind holds this member type");
}

template <auto Member>
void* addressOf(Serializable& object) {
    return &memberRef<Member>(object);
}

template <auto Member>
constexpr MemberAccess valueAccess() {
    MemberAccess access;
    access.type = &kTypeTag<TypeOf<Member>>;
    access.address = &addressOf<Member>;
    return access;
}

template <auto Member, bool Owned>
constexpr MemberAccess pointerAccess() {
    using Pointee = std::remove_pointer_t<TypeOf<Member>>;
    static_assert(std::is_pointer_v<TypeOf<Member>> && std::is_base_of_v<Serializable, Pointee>,
                  "an object row holds a pointer to a Serializable class");
    MemberAccess access = valueAccess<Member>();
    access.object = [](Serializable& object) -> Serializable* { return memberRef<Member>(object); };
    access.setObject = [](Serializable& object, Serializable* value) {
        Pointee* typed = nullptr;
        if (value && !(typed = dynamic_cast<Pointee*>(value)))
            return false;
        Pointee*& held = memberRef<Member>(object);
        if constexpr (Owned) {
            if (held != typed)
                delete held;
        }
        held = typed;
        return true;
    };
    return access;
}

template <auto Member>
constexpr MemberAccess embeddedAccess() {
    using Held = TypeOf<Member>;
    static_assert(std::is_base_of_v<Serializable, Held>, "an embedded row holds a Serializable by value");
    MemberAccess access = valueAccess<Member>();
    access.object = [](Serializable& object) -> Serializable* { return &memberRef<Member>(object); };
    access.makeEmbedded = []() -> Serializable* { return new Held(); };
    access.assignEmbedded = [](Serializable& object, const Serializable& value) {
        const auto* typed = dynamic_cast<const Held*>(&value);
        if (!typed)
            return false;
        memberRef<Member>(object) = *typed;
        return true;
    };
    return access;
}

template <auto Member>
constexpr MemberAccess sharedAccess() {
    using Held = TypeOf<Member>;
    static_assert(IsSharedPtr<Held>::value && std::is_base_of_v<Serializable, typename Held::element_type>,
                  "a resource row holds a shared pointer to a Serializable class");
    MemberAccess access = valueAccess<Member>();
    access.shared = [](Serializable& object) -> std::shared_ptr<Serializable> { return memberRef<Member>(object); };
    access.setShared = [](Serializable& object, std::shared_ptr<Serializable> value) {
        auto typed = std::dynamic_pointer_cast<typename Held::element_type>(value);
        if (value && !typed)
            return false;
        memberRef<Member>(object) = std::move(typed);
        return true;
    };
    return access;
}

template <auto Member>
constexpr MemberAccess pointerListAccess() {
    using Pointer = typename TypeOf<Member>::value_type;
    using Pointee = std::remove_pointer_t<Pointer>;
    static_assert(std::is_pointer_v<Pointer> && std::is_base_of_v<Serializable, Pointee>,
                  "an object list holds pointers to a Serializable class");
    MemberAccess access = valueAccess<Member>();
    access.itemCount = [](Serializable& object) -> std::size_t { return memberRef<Member>(object).size(); };
    access.item = [](Serializable& object, std::size_t index) -> Serializable* {
        return *std::next(memberRef<Member>(object).begin(), static_cast<std::ptrdiff_t>(index));
    };
    access.itemAddress = [](Serializable& object, std::size_t index) -> const void* {
        return *std::next(memberRef<Member>(object).begin(), static_cast<std::ptrdiff_t>(index));
    };
    access.appendItem = [](Serializable& object, Serializable* value) {
        auto* typed = dynamic_cast<Pointee*>(value);
        if (!typed)
            return false;
        memberRef<Member>(object).push_back(typed);
        return true;
    };
    return access;
}

template <auto Member, MemberAccess (*Make)()>
inline constexpr MemberAccess kAccess = Make();

// Defined with the writer, reader and printer callbacks they wire up.
PropertyEntry makeResourceRow(const char* name, PropertyKind wrappedKind, const MemberAccess* access);
PropertyEntry makeEntityListRow(const char* name, const MemberAccess* access);

} // namespace property_detail

// A value member: bool, std::uint32_t, float, double, const char*, std::int32_t, Vector2,
// std::string, Color, Vertex, Matrix3 or Vector4; the kind follows from the member's type.
template <auto Member>
PropertyEntry propertyRow(const char* name) {
    using namespace property_detail;
    PropertyEntry row;
    row.name = name;
    row.kind = valueKindOf<TypeOf<Member>>();
    row.member = &kAccess<Member, &valueAccess<Member>>;
    return row;
}

// A pointer to an object of a registered family: PropertyKindGraphic and
// PropertyKindCollisionMask members own their object, PropertyKindEntity and
// PropertyKindScene members only point.
template <auto Member>
PropertyEntry objectRow(const char* name, PropertyKind kind) {
    using namespace property_detail;
    PropertyEntry row;
    row.name = name;
    row.kind = kind;
    if (kind == PropertyKindGraphic || kind == PropertyKindCollisionMask)
        row.member = &kAccess<Member, &pointerAccess<Member, true>>;
    else
        row.member = &kAccess<Member, &pointerAccess<Member, false>>;
    return row;
}

// A Serializable held by value (the grid of a grid scene).
template <auto Member>
PropertyEntry embeddedRow(const char* name) {
    using namespace property_detail;
    PropertyEntry row;
    row.name = name;
    row.kind = PropertyKindEmbedded;
    row.member = &kAccess<Member, &embeddedAccess<Member>>;
    return row;
}

// A shared resource member (std::shared_ptr to a Mesh, Shader, Texture or sound class):
// a PropertyKindCustom row wrapping `wrappedKind` (PropertyKindMesh, PropertyKindShader,
// PropertyKindTexture or PropertyKindSound) with the resource callbacks.
template <auto Member>
PropertyEntry resourceRow(const char* name, PropertyKind wrappedKind) {
    using namespace property_detail;
    return makeResourceRow(name, wrappedKind, &kAccess<Member, &sharedAccess<Member>>);
}

// A scene's list of entity pointers ("entityContainer"), with the entity list callbacks.
template <auto Member>
PropertyEntry entityListRow(const char* name) {
    using namespace property_detail;
    return makeEntityListRow(name, &kAccess<Member, &pointerListAccess<Member>>);
}

// A container handled by its own callbacks (PropertyKindList), or any member handled by its own
// callbacks (PropertyKindCustom); callbacks reach the member with memberOf.
template <auto Member>
PropertyEntry callbackRow(const char* name, PropertyKind kind, std::int32_t elementKind, PrintFn printFn,
                          WriteFn writeFn, ReadFn readFn) {
    using namespace property_detail;
    PropertyEntry row;
    row.name = name;
    row.kind = kind;
    row.elementKind = elementKind;
    row.member = &kAccess<Member, &valueAccess<Member>>;
    row.printFn = printFn;
    row.writeFn = writeFn;
    row.readFn = readFn;
    return row;
}

template <class T>
T* memberOf(const PropertyEntry& row, Serializable& object) {
    if (!row.member || row.member->type != &property_detail::kTypeTag<T>)
        return nullptr;
    return static_cast<T*>(row.member->address(object));
}
