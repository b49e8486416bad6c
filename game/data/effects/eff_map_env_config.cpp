// The map environment chase file's readers, its staged loader and the cached lookups. Entry
// blocks belong to their definition and go back to the area when the list or the definition is
// read again, when a load fails and at the release.
#include "game/data/effects/eff_map_env_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/game_effect_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Definitions are read into a staging image, each owning a separate block of entries, and the
// finished list is handed to the table, which answers lookups by key. The definition reader takes
// a record, the data list reader gives that record a block, and the data reader fills the block in
// turn, so the tags depend on that order. Two running positions on the image, current and sub,
// link these steps. Wherever a block is given back, its list is also emptied, so no record keeps a
// pointer to returned memory. Adopting a list advances the table's generation, which outdates
// positions cached by callers.
void FreeChaseEntryBlocks(TRecordList<EnvChaseRecord>& chases, uint8_t areaId) {
    for (uint32_t i = 0; chases.Data() != nullptr && i < chases.GetCount(); ++i) {
        FreeTableBlock(chases.Data()[i].entries.m_pRecords, areaId);
        chases.Data()[i].entries.Init(nullptr, 0);
    }
}

struct ChaseImage : TableImage {
    static constexpr uint32_t kImageKind = "EffMapEnvImage"_h;
    int32_t sub = 0;  // the next entry of the last definition read
    TRecordList<EnvChaseRecord> chases;
    template <class F>
    void ForEachList(F f) {
        f(chases);
    }
    void FreeNestedBlocks(uint8_t areaId) { FreeChaseEntryBlocks(chases, areaId); }
    // The records move without a sort, so positions stay in file order, and the entry blocks they
    // point to now belong to the table.
    void MoveInto(GDSEffMapEnv& table) { table.AdoptLoadedLists(chases); }
};

ChaseImage* ChaseImageOf(varo::CParamCursor& cursor) {
    return ImageOf<ChaseImage>(cursor);
}

bool LoadChaseCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEffMapEnv(static_cast<GDSEffMapEnv*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ChaseImage* image = ChaseImageOf(cursor);
    if (image == nullptr) return 0;
    image->current = 0;
    // Peeked rather than read, so that OpenList below still finds the count on the cursor; this
    // branch consumes it itself. As current is already 0, definitions that follow start again at
    // the first record.
    if (cursor.PeekInt() < 1) {  // the list stays as it was
        cursor.GetInt();
        return 1;
    }
    // The entry blocks must go back before OpenList touches the list, because the records hold the
    // pointers to them.
    for (uint32_t i = 0; image->chases.Data() != nullptr && i < image->chases.GetCount(); ++i) {
        ReturnTableBlock(*image, image->chases.Data()[i].entries.m_pRecords);
        image->chases.Data()[i].entries.Init(nullptr, 0);
    }
    const int32_t opened = OpenList(*image, cursor, image->chases, kOpenKeptList);
    // Without records there is nothing to index, so the result of the open is passed on as it is.
    if (opened == 0 || image->chases.Data() == nullptr) return opened;
    return OpenIndexBlock(*image, cursor, image->chases, false, kIndexBytesWhenPlaced);
}
int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO(varo::CParamCursor& cursor) {
    ChaseImage* image = ChaseImageOf(cursor);
    if (image == nullptr) return 0;
    EnvChaseRecord* record = NextRecord(image->current, image->chases);
    if (record == nullptr) return 0;
    // Must precede the reset below, which wipes the record's pointer to its block.
    ReturnTableBlock(*image, record->entries.m_pRecords);  // a definition read again
    *record = EnvChaseRecord{};
    record->key = static_cast<uint32_t>(cursor.PeekInt());
    return 1;
}
int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ChaseImageOf(cursor) != nullptr ? 1 : 0;
}
int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    ChaseImage* image = ChaseImageOf(cursor);
    if (image == nullptr) return 0;
    EnvChaseRecord* parent = LastRecord(image->current, image->chases);
    if (parent == nullptr) return 0;
    // Rewound even when the count is below 1, so entries that follow write over the kept ones from
    // the first.
    image->sub = 0;
    const int32_t count = cursor.GetInt();
    if (count < 1) return 1;  // the entries stay as they were
    // The old block goes back before the new count is checked, so a refused count leaves the
    // definition with no entries.
    ReturnTableBlock(*image, parent->entries.m_pRecords);
    parent->entries.Init(nullptr, 0);
    if (!ListCountFits(count, sizeof(EnvChaseEntry))) {
        varo::ReportBadEntry(cursor, "%s: entry count %d refused", image->name, count);
        return 0;
    }
    // The count is widened to 64 bits before the multiplication, so the product cannot wrap in 32
    // bits.
    auto* block = static_cast<EnvChaseEntry*>(
        TakeTableBlock(*image, static_cast<uint64_t>(count) * sizeof(EnvChaseEntry)));
    // A null block is paired with count 0, so the list claims no entries it has no memory for.
    parent->entries.Init(block, block != nullptr ? static_cast<uint32_t>(count) : 0);
    return 1;
}
int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_DATA(varo::CParamCursor& cursor) {
    ChaseImage* image = ChaseImageOf(cursor);
    if (image == nullptr) return 0;
    EnvChaseRecord* parent = LastRecord(image->current, image->chases);
    // Advanced before any check, so an entry that stops early still uses up its place and the next
    // one lands in the following slot.
    const int32_t index = image->sub++;
    EnvChaseEntry* entry = parent != nullptr ? parent->entries.At(index) : nullptr;
    if (entry == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    entry->value1 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    entry->value2 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    // Only values above 0 count here, while flag21 below accepts anything but 0: -1 gives 0 here
    // and 1 there.
    entry->flag3 = cursor.GetInt() > 0 ? 1 : 0;
    for (float(&vector)[4] : entry->vectors) {
        if (!cursor.HasValue()) return 1;
        for (float& f : vector) f = cursor.GetFloat();  // the four are read together
    }
    if (!cursor.HasValue()) return 1;
    if (cursor.GetFloat() != 0.0f) entry->active = 1;
    for (EnvChaseRange& range : entry->ranges) {
        if (!cursor.HasValue()) return 1;
        const float start = cursor.GetFloat();
        if (!cursor.HasValue()) return 1;  // a start without its end is dropped
        const float end = cursor.GetFloat();
        // The file gives start and end, the record keeps start and length: 2 and 5 become {2, 3}.
        // An end below its start gives a negative span.
        range = {start, end - start};
    }
    if (!cursor.HasValue()) return 1;
    entry->flag21 = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}
int32_t ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    return ChaseImageOf(cursor) != nullptr ? 1 : 0;
}

bool LoadEffMapEnv(GDSEffMapEnv* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ChaseImage>(table, areaId, data, size, GetEffMapEnvTagTable(), false,
                                       &ReleaseStagedTable<GDSEffMapEnv>);
}

varo::ResDataLoadFn GDSEffMapEnv::GetLoadCallback() {
    return &LoadChaseCallback;
}

void GDSEffMapEnv::FreeNestedBlocks(uint8_t areaId) {
    FreeChaseEntryBlocks(m_chases, areaId);
}

// The position is the record's distance from the start of the list, so the third record gives 2;
// -1 stands for an unloaded table or an unknown key.
int32_t GDSEffMapEnv::FindEnvChasePosition(uint32_t key) const {
    const EnvChaseRecord* record = IsLoaded() ? FindIndexedOrListed(m_chases, key) : nullptr;
    return record != nullptr ? static_cast<int32_t>(record - m_chases.Data()) : -1;
}

const EnvChaseRecord* GDSEffMapEnv::FindEnvChaseCached(uint16_t& generation, int32_t& position,
                                                       uint32_t key) const {
    if (!IsLoaded()) return nullptr;
    // The key is not compared on a hit, so a caller must keep one cached pair per key. The
    // position test matters because the table's generation starts at 0: a cache of {0, -1} would
    // otherwise match before its first lookup.
    if (generation == m_generation && position >= 0) return m_chases.At(position);
    const int32_t found = FindEnvChasePosition(key);
    // A failed lookup leaves the caller's pair unchanged.
    if (found < 0) return nullptr;
    generation = m_generation;
    position = found;
    return m_chases.At(found);
}

}  // namespace vesk
