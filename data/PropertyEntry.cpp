/*
 * Joins property tables, tells single-value kinds from the rest, and builds the rows for shared
 * resources and entity lists, whose member access comes ready-made from the header's templates and
 * whose callbacks belong to the printer, writer and reader.
 */
#include "data/PropertyEntry.h"

#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "data/PropertyPrinter.h"

PropertyTable mergeProperties(const PropertyTable& base, std::initializer_list<PropertyEntry> own) {
    PropertyTable table;
    table.reserve(base.size() + own.size());
    // Rows are copied but their names and MemberAccess pointers are shared, so both must outlive
    // the table; a key found in both lists keeps both rows.
    table.insert(table.end(), base.begin(), base.end());
    table.insert(table.end(), own.begin(), own.end());
    return table;
}

bool isValueKind(std::int32_t kind) {
    switch (kind) {
    case PropertyKindBool:
    case PropertyKindUInt:
    case PropertyKindFloat:
    case PropertyKindDouble:
    case PropertyKindCString:
    case PropertyKindInt:
    case PropertyKindVector2:
    case PropertyKindString:
    case PropertyKindColor:
    case PropertyKindVertex:
    case PropertyKindMatrix3:
    case PropertyKindVector4: return true;
    default: return false;
    }
}

namespace property_detail {

PropertyEntry makeResourceRow(const char* name, PropertyKind wrappedKind, const MemberAccess* access) {
    PropertyEntry row;
    row.name = name;
    // The outer kind sends printRow to printFn; printResourceProperty then takes the real kind
    // from elementKind.
    row.kind = PropertyKindCustom;
    row.elementKind = wrappedKind;
    row.member = access;
    row.isSampleSound = wrappedKind == PropertyKindSound ? 1 : 0;
    row.printFn = &printResourceProperty;
    row.writeFn = &writeResourceProperty;
    row.readFn = &readResourceProperty;
    return row;
}

PropertyEntry makeEntityListRow(const char* name, const MemberAccess* access) {
    PropertyEntry row;
    row.name = name;
    row.kind = PropertyKindList;
    row.elementKind = PropertyKindEntity;
    row.member = access;
    row.printFn = &printEntityList;
    row.writeFn = &writeEntityList;
    row.readFn = &readEntityList;
    return row;
}

} // namespace property_detail
