// The shared readers and materials query of the information-list development tables.
#include "game/data/kingdom/develop_info_list.h"

#include "engine/config/param_cursor.h"

namespace vesk {

bool DevelopInfoListConfig::GetDevelopMaterials(uint32_t position, uint32_t (&out)[10]) const {
    for (uint32_t& value : out) value = 0;
    const DevelopInfoRecord* record = IsLoaded() ? m_infos.At16(static_cast<uint16_t>(position)) : nullptr;
    if (record == nullptr) return false;
    for (uint32_t i = 0; i < kMaterialPlaces; ++i) {
        out[i] = record->materials[i].itemId;
        out[i + kMaterialPlaces] = record->materials[i].count;
    }
    return true;
}

namespace develop_info_list {
namespace {

DevelopInfoListConfig* TableOf(DevelopInfoListContext* context) {
    return static_cast<DevelopInfoListConfig*>(context->table);
}

template <class T>
int32_t Open(DevelopInfoListContext* context, varo::CParamCursor& cursor, TRecordList<T>& list,
             int32_t& index) {
    index = 0;
    return OpenList(*context, cursor, list, kOpen16BitCount | kOpenRefusingRequest | kOpenNoIndexReset);
}

template <class T>
T* Next(int32_t& index, TRecordList<T>& list) {
    T* record = NextRecord(index, list);
    if (record != nullptr) *record = T{};
    return record;
}

}  // namespace

int32_t OpenInfos(DevelopInfoListContext* context, varo::CParamCursor& cursor) {
    return context != nullptr ? Open(context, cursor, TableOf(context)->m_infos, context->infoIndex) : 0;
}

int32_t ReadInfo(DevelopInfoListContext* context, varo::CParamCursor& cursor) {
    if (context == nullptr) return 0;
    DevelopInfoRecord* record = Next(context->infoIndex, TableOf(context)->m_infos);
    if (record == nullptr) return 0;
    record->value1 = static_cast<uint8_t>(cursor.GetInt());
    record->hash2 = cursor.GetHash();
    record->value3 = cursor.GetInt();
    for (DevelopMaterial& material : record->materials) {
        material.itemId = cursor.GetHash();
        material.count = static_cast<uint32_t>(cursor.GetInt());
    }
    return 1;
}

int32_t OpenEntries(DevelopInfoListContext* context, varo::CParamCursor& cursor) {
    return context != nullptr ? Open(context, cursor, TableOf(context)->m_entries, context->entryIndex) : 0;
}

int32_t ReadEntry(DevelopInfoListContext* context, varo::CParamCursor& cursor) {
    if (context == nullptr) return 0;
    DevelopEntryRecord* record = Next(context->entryIndex, TableOf(context)->m_entries);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->hash4 = cursor.GetHash();
    return 1;
}

// Resolved when read: the information records must come before the entries in the file. The
// count is stored as the file gives it; a count of 0 leaves the pointer as it was. A run that
// starts outside the list links no record (null pointer, count kept); one that leaves the list
// is cut at its end, so a non-null pointer and its count stay inside the list.
int32_t LinkEntry(DevelopInfoListContext* context, varo::CParamCursor& cursor) {
    if (context == nullptr) return 0;
    DevelopInfoListConfig* table = TableOf(context);
    DevelopEntryRecord* entry = LastRecord(context->entryIndex, table->m_entries);
    if (entry == nullptr) return 0;
    const int32_t first = cursor.GetInt();
    const int32_t count = cursor.GetInt();
    entry->infoCount = count;
    if (count == 0) return 1;
    const DevelopInfoRecord* infos = table->m_infos.At(first);
    entry->infos = infos;
    if (infos == nullptr) {
        varo::ReportBadEntry(cursor, "%s: run of %d records at %d lies outside the %u information records",
                             context->name, count, first, table->m_infos.GetCount());
        return 1;
    }
    const uint32_t inside = table->m_infos.GetCount() - static_cast<uint32_t>(first);
    if (static_cast<uint32_t>(count) > inside) {
        varo::ReportBadEntry(cursor, "%s: run of %d records at %d passes the %u information records",
                             context->name, count, first, table->m_infos.GetCount());
    }
    entry->infos = infos;
    entry->infoCount = static_cast<uint32_t>(count) > inside ? static_cast<int32_t>(inside) : count;
    return 1;
}

}  // namespace develop_info_list
}  // namespace vesk
