// The kingdom NPC file's readers and in-place loader. Top lists refuse counts below 1; nested
// lists belong to the facility or action read last, and the capacity of each nested block is
// kept in the fill state. The list ends sort their list, moving records with their item pointers,
// and forget the remembered record (it would now name another).
#include "game/data/kingdom/kingdom_npc_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/game_data_root.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/kingdom_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Turns a binary image into the kingdom's area, facility and action lists, one tagged entry at a
// time. LoadKingdomNpcConfig passes the tag table to the loader, and each reader takes its load
// state back from the cursor, answering 1 for an entry taken and 0 for one refused. A list opening
// must come before its entries, and a facility or action before its nested opening and items. The
// state carries the current record and its block's capacity from one reader call to the next.
struct KnKingdomNpcContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "KingdomNpcConfigContext"_h;
    KingdomNpcActRecord* action = nullptr;
    uint32_t fileCapacity = 0;
    KingdomFacilityRecord* facility = nullptr;
    uint32_t dataCapacity = 0;
};

// The cast is unchecked. It holds because LoadKingdomNpcConfig starts this context with a
// GDSKingdomNpcConfig and nothing else.
GDSKingdomNpcConfig* KnTableOf(KnKingdomNpcContext& context) {
    return static_cast<GDSKingdomNpcConfig*>(context.table);
}

template <class T>
int32_t KnOpenTop(varo::CParamCursor& cursor, TRecordList<T> GDSKingdomNpcConfig::*member) {
    KnKingdomNpcContext* context = ImageOf<KnKingdomNpcContext>(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, KnTableOf(*context)->*member, kOpenRefusingCount);
}

// A nested block of `count` items (refused for a count below 1 or no block).
template <class Item>
Item* KnOpenNested(KnKingdomNpcContext& context, varo::CParamCursor& cursor, uint32_t& capacity) {
    const int32_t count = cursor.GetInt();
    // The test comes before the unsigned cast below: a count of -1 would otherwise ask for
    // 4294967295 items. The size is then multiplied in 64 bits, so it can't wrap at 32.
    if (count < 1 || !ListCountFits(count, sizeof(Item))) return nullptr;
    auto* block = static_cast<Item*>(TakeTableBlock(context, uint64_t{static_cast<uint32_t>(count)} * sizeof(Item)));
    // When no block is given the capacity drops to 0. A record still holding an earlier block then
    // refuses further items, since its count is never below 0.
    capacity = block != nullptr ? static_cast<uint32_t>(count) : 0;
    return block;
}

template <class T>
int32_t KnCloseSorting(varo::CParamCursor& cursor, TRecordList<T> GDSKingdomNpcConfig::*member) {
    KnKingdomNpcContext* context = ImageOf<KnKingdomNpcContext>(cursor);
    if (context == nullptr) return 0;
    // Both pointers are dropped whichever list closes, so after either end a nested opening
    // answers 0 until another facility or action is read.
    context->facility = nullptr;
    context->action = nullptr;
    return CloseRefusingGuarded(context->current, KnTableOf(*context)->*member);
}

// The bit of a people attribute: 1 << its first place in the attribute list, 0 when absent or
// at place 32 or later.
uint32_t KnAttributeBit(const GDSKingdomCharaParam& params, uint32_t hash) {
    return params.GetAttributeBit(hash);
}

// Adapts the generic load signature to the typed loader; the table passed in must really be a
// GDSKingdomNpcConfig.
bool KnLoadKingdomNpcCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadKingdomNpcConfig(static_cast<GDSKingdomNpcConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadKingdomNpcConfig_KINGDOM_NPC_AREA_LIST_BEG(varo::CParamCursor& cursor) {
    return KnOpenTop(cursor, &GDSKingdomNpcConfig::m_areas);
}
// An area is a bare hash with no nested data, so nothing is remembered for later entries.
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_AREA(varo::CParamCursor& cursor) {
    KnKingdomNpcContext* context = ImageOf<KnKingdomNpcContext>(cursor);
    if (context == nullptr) return 0;
    uint32_t* record = NextRecord(context->current, KnTableOf(*context)->m_areas);
    if (record == nullptr) return 0;
    *record = cursor.GetHash();
    return 1;
}

int32_t ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return KnOpenTop(cursor, &GDSKingdomNpcConfig::m_facilities);
}
int32_t ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO(varo::CParamCursor& cursor) {
    KnKingdomNpcContext* context = ImageOf<KnKingdomNpcContext>(cursor);
    if (context == nullptr) return 0;
    KingdomFacilityRecord* record = NextRecord(context->current, KnTableOf(*context)->m_facilities);
    if (record == nullptr) return 0;
    *record = {};
    context->facility = record;
    // With the data pointer null from the reset and the capacity 0, an item that arrives before
    // this facility's own data list is refused.
    context->dataCapacity = 0;
    // Each Get call takes the next value of the entry, so these reads must stay in file order.
    record->id = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    return 1;
}
int32_t ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    KnKingdomNpcContext* context = ImageOf<KnKingdomNpcContext>(cursor);
    if (context == nullptr || context->facility == nullptr) return 0;
    KingdomFacilityData* block = KnOpenNested<KingdomFacilityData>(*context, cursor, context->dataCapacity);
    if (block == nullptr) return 0;
    // A second data list for the same facility replaces the first: the pointer moves to the new
    // block and the count restarts at 0.
    context->facility->data = block;
    context->facility->dataCount = 0;
    return 1;
}
int32_t ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_DATA(varo::CParamCursor& cursor) {
    KnKingdomNpcContext* context = ImageOf<KnKingdomNpcContext>(cursor);
    if (context == nullptr || context->facility == nullptr || context->facility->data == nullptr) return 0;
    KingdomFacilityRecord& facility = *context->facility;
    // Tested before a slot is taken. With a block of 3, items arrive at counts 0, 1 and 2; the
    // fourth finds 3 >= 3, is reported and leaves the record unchanged.
    if (facility.dataCount >= context->dataCapacity) {
        varo::ReportBadEntry(cursor, "%s: facility data past the %u of its block", context->name,
                             context->dataCapacity);
        return 0;
    }
    KingdomFacilityData& item = facility.data[facility.dataCount++];
    item.hash = cursor.GetHash();
    item.value = cursor.GetInt();
    item.condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadKingdomNpcConfig_KINGDOM_FACILITY_INFO_LIST_END(varo::CParamCursor& cursor) {
    return KnCloseSorting(cursor, &GDSKingdomNpcConfig::m_facilities);
}

int32_t ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return KnOpenTop(cursor, &GDSKingdomNpcConfig::m_npcActions);
}
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO(varo::CParamCursor& cursor) {
    KnKingdomNpcContext* context = ImageOf<KnKingdomNpcContext>(cursor);
    if (context == nullptr) return 0;
    KingdomNpcActRecord* record = NextRecord(context->current, KnTableOf(*context)->m_npcActions);
    if (record == nullptr) return 0;
    *record = {};
    context->action = record;
    // Keeps the previous action's capacity from applying to this one, whose file pointer is null
    // until its own file list opens.
    context->fileCapacity = 0;
    record->id = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    record->condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_FILE_LIST_BEG(varo::CParamCursor& cursor) {
    KnKingdomNpcContext* context = ImageOf<KnKingdomNpcContext>(cursor);
    if (context == nullptr || context->action == nullptr) return 0;
    KingdomNpcActFile* block = KnOpenNested<KingdomNpcActFile>(*context, cursor, context->fileCapacity);
    if (block == nullptr) return 0;
    // Block and count change together, because the file reader uses the count as its index into
    // this block.
    context->action->files = block;
    context->action->fileCount = 0;
    return 1;
}
// Without the people attributes (the "KingdomCharaParam" table not loaded) the file keeps its
// first three values and the entry is refused.
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_FILE(varo::CParamCursor& cursor) {
    KnKingdomNpcContext* context = ImageOf<KnKingdomNpcContext>(cursor);
    if (context == nullptr || context->action == nullptr || context->action->files == nullptr) return 0;
    KingdomNpcActRecord& action = *context->action;
    if (action.fileCount >= context->fileCapacity) {
        varo::ReportBadEntry(cursor, "%s: action file past the %u of its block", context->name,
                             context->fileCapacity);
        return 0;
    }
    // The slot is counted before its values are read, so an entry refused further down still
    // occupies its place in the block.
    KingdomNpcActFile& file = action.files[action.fileCount++];
    file.fileName = ReadCopiedString(*context, cursor);
    // Only the low 16 bits are kept: 65537 is stored as 1 and -1 as 65535.
    file.value16 = static_cast<uint16_t>(cursor.GetInt());
    file.value = cursor.GetFloat();
    const GameDataRoot* root = GetGameDataRoot();
    const auto* params = root != nullptr ? root->GetTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam)
                                         : nullptr;
    // The character table must therefore be loaded before this one. Leaving here skips the four
    // attribute hashes and the condition.
    if (params == nullptr || !params->IsLoaded()) return 0;
    // Four hashes are taken even if some match nothing, which leaves the cursor at the condition.
    // Attributes at places 0 and 5 give 1 | 32 = 33; an unknown one adds 0 and a repeated one
    // changes nothing.
    for (int i = 0; i < 4; ++i) file.attributeBits |= KnAttributeBit(*params, cursor.GetHash());
    file.condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadKingdomNpcConfig_KINGDOM_NPC_ACT_INFO_LIST_END(varo::CParamCursor& cursor) {
    return KnCloseSorting(cursor, &GDSKingdomNpcConfig::m_npcActions);
}

// The destructor runs this after Release(), so a step added here must not read the records or
// their strings.
void GDSKingdomNpcConfig::ClearLists() {
    ResetList(m_areas);
    ResetList(m_facilities);
    ResetList(m_npcActions);
    m_pStringTable = nullptr;
}

bool LoadKingdomNpcConfig(GDSKingdomNpcConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The last argument stores the context's strings in the table, so the table can reach the copy
    // that its action file names point into.
    return LoadInPlaceTable<KnKingdomNpcContext>(
        table, areaId, data, size, GetKingdomNpcConfigTagTable(), {true, false},
        [](KnKingdomNpcContext& context, bool) { KnTableOf(context)->m_pStringTable = context.strings; });
}

varo::ResDataLoadFn GDSKingdomNpcConfig::GetLoadCallback() {
    return &KnLoadKingdomNpcCallback;
}

}  // namespace vesk
