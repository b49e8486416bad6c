// The encounter, encounter placement and enemy placement readers (image readers) and queries.
// Nested entries go to the record at the parent index, which every parent entry sets before its
// own range test; a nested list's block is sized from its count and entries past the count are
// refused (or, for encounter members, taken and ignored). Nested blocks are given back before
// their records on every release path, including a load that fails.
#include "game/data/battle/encount_config.h"

#include <algorithm>

#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/battle_ai_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A zero-filled nested block of `bytes` from the image's area at alignment 16, or null (a
// request the area cannot serve is reported).
void* EncTakeNestedBlock(TableImage& image, uint64_t bytes) {
    if (bytes == 0) return nullptr;
    void* block = varo::AllocateZeroedFromAllocator(bytes, image.allocatorId & varo::kAreaIdMask, {16, 0});
    if (block == nullptr) ReportUnservedBlock(image.name, bytes);
    return block;
}

// Gives back the block that `member` points to in every record of the list. Each pointer is nulled
// once its block is released, so a second pass over the same records can't hand a block back
// twice. `areaId` must be the area the blocks were taken from.
template <class T, class Member>
void EncFreeNested(TRecordList<T>& list, Member member, uint8_t areaId) {
    for (uint32_t i = 0; list.Data() != nullptr && i < list.GetCount(); ++i) {
        FreeTableBlock(list.Data()[i].*member, areaId);
        list.Data()[i].*member = nullptr;
    }
}

// ---- Encounters -----------------------------------------------------------------------------------

struct EncountImage : TableImage {
    static constexpr uint32_t kImageKind = "EncountConfigImage"_h;
    // Index of the encounter that member lines go to. It stays -1 until an entry is read, and At
    // finds no record there.
    int32_t parent = -1;
    // Position of the next member within the parent, started again at 0 by each accepted
    // encounter.
    int32_t sub = 0;
    TRecordList<EncountRecord> encounts;
    // Walked only to give back a failed load: the member blocks go first.
    template <class F>
    void ForEachList(F f) {
        // The member pointers live inside the encounter records, so this has to come before `f` is
        // given the list; afterwards the blocks could no longer be reached.
        EncFreeNested(encounts, &EncountRecord::members, allocatorId);
        f(encounts);
    }
    // The member blocks change owner along with the records that point to them, so from here on
    // the table has to release them through FreeNestedBlocks.
    void MoveInto(GDSEncountConfig& table) {
        MoveRecordList(table.m_encounts, encounts);
        table.m_pStringTable = strings;
    }
};

// Fits the typed loader to the generic callback signature. The static_cast is unchecked, so this
// callback may only be registered for GDSEncountConfig.
bool LoadEncountCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEncountConfig(static_cast<GDSEncountConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadEncountConfig_ENCOUNT_CONFIG(varo::CParamCursor& cursor) {
    return ImageOf<EncountImage>(cursor) != nullptr ? 1 : 0;
}

int32_t ReadEncountConfig_ENCOUNT_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EncountImage* image = ImageOf<EncountImage>(cursor);
    if (image == nullptr) return 0;
    // If the list is opened again within one image, the records from the earlier list still own
    // blocks. They are released before OpenList sets the list up anew, and resetting the parent
    // keeps stray member lines from landing on a record of the previous list.
    EncFreeNested(image->encounts, &EncountRecord::members, image->allocatorId);
    image->parent = -1;
    return OpenList(*image, cursor, image->encounts);
}

int32_t ReadEncountConfig_ENCOUNT_CONFIG_INFO(varo::CParamCursor& cursor) {
    EncountImage* image = ImageOf<EncountImage>(cursor);
    if (image == nullptr) return 0;
    // Taken before NextRecord, which moves `current` on and may refuse the entry. With a list of
    // 2, a third entry sets the parent to 2, where At finds nothing, so its member lines are
    // refused instead of overwriting the second encounter's members.
    image->parent = image->current;
    EncountRecord* r = NextRecord(image->current, image->encounts);
    if (r == nullptr) return 0;
    // The reset below would lose the only pointer to a block this record already holds, so that
    // block goes back first. The reset also gives every optional value its default of 0.
    FreeTableBlock(r->members, image->allocatorId);
    *r = {};
    r->id = cursor.GetInt();
    r->group = static_cast<uint8_t>(cursor.GetInt());
    // Only the low 8 bits are kept: 260 is stored as 4. The block size and the later range tests
    // all use the stored number, so they agree with each other.
    r->memberCount = static_cast<uint8_t>(cursor.GetInt());
    // Values 4 and 5 come as a pair, so one test covers both.
    if (cursor.HasValue()) {
        r->value4 = cursor.GetInt();
        r->value5 = static_cast<uint8_t>(cursor.GetInt());
    }
    // Only exactly 1 sets this flag; 2 or -1 gives 0. The enemy placement flags differ, since any
    // positive value sets those.
    if (cursor.HasValue()) r->flag6 = cursor.GetInt() == 1 ? 1 : 0;
    if (cursor.HasValue()) r->value7 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) r->value8 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) r->lockOnMode = static_cast<uint8_t>(cursor.GetInt());
    if (r->memberCount > 0) {
        // At 8 bytes a member, 3 members need 24 bytes, and the largest count, 255, needs 2040, so
        // the 32-bit product can't overflow.
        const uint32_t bytes = r->memberCount * uint32_t{sizeof(EncountMember)};
        // If the area can't serve the block, the encounter is still kept, with a count above 0 and
        // null members. That is why the member reader and GetMember test the pointer before using
        // the count.
        r->members = static_cast<EncountMember*>(EncTakeNestedBlock(*image, bytes));
        image->byteTotal += bytes;
    }
    image->sub = 0;
    return 1;
}

int32_t ReadEncountConfig_ENCOUNT_CONFIG_INFO_LIST_END(varo::CParamCursor& cursor) {
    EncountImage* image = ImageOf<EncountImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->encounts) : 0;
}

// The four member tags share this reader: each fills the next member in file order.
int32_t ReadEncountConfig_ENCOUNT_CONFIG_INFO_PARAM1(varo::CParamCursor& cursor) {
    EncountImage* image = ImageOf<EncountImage>(cursor);
    EncountRecord* r = image != nullptr ? image->encounts.At(image->parent) : nullptr;
    if (r == nullptr) return 0;
    // Advances even for a line that is then ignored. With a count of 2, the third line gets index
    // 2 and is dropped with a return of 1, as if it had been taken, while a line with no parent
    // encounter returns 0.
    const int32_t index = image->sub++;
    if (r->members == nullptr || index < 0 || index >= r->memberCount) return 1;
    EncountMember& m = r->members[index];
    m.charaParamId = cursor.GetInt();
    m.weight = static_cast<uint16_t>(cursor.GetInt());
    m.level = static_cast<uint8_t>(cursor.GetInt());
    // A negative spread survives the cast: -1 is stored as 255, which reads back as -1 once taken
    // as signed.
    m.spread = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

// The result points into the record's own block, so it is valid only until the table gives its
// nested blocks back.
const EncountMember* GDSEncountConfig::GetMember(const EncountRecord* encount, uint32_t n) {
    if (encount == nullptr || encount->members == nullptr || n >= encount->memberCount) return nullptr;
    return &encount->members[n];
}

// Must run while m_encounts still holds its records, because they carry the only pointers to the
// blocks. Clearing the list first would lose them.
void GDSEncountConfig::FreeNestedBlocks(uint8_t areaId) {
    EncFreeNested(m_encounts, &EncountRecord::members, areaId);
}

bool LoadEncountConfig(GDSEncountConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<EncountImage>(table, areaId, data, size, GetEncountConfigTagTable(), false,
                                         &ReleaseStagedTable<GDSEncountConfig>);
}

varo::ResDataLoadFn GDSEncountConfig::GetLoadCallback() {
    return &LoadEncountCallback;
}

// ---- Encounter placements ---------------------------------------------------------------------------

namespace {

// Nothing is nested here. A configuration refers to its slots by a pointer into the slot list, so
// that list has to be read before any configuration's range is resolved.
struct PlacementImage : TableImage {
    static constexpr uint32_t kImageKind = "EncountPlacementConfigImage"_h;
    int32_t slotIndex = 0;  // the slot list's own running index (TableImage::current: configurations)
    TRecordList<EncountPlacementRecord> configs;
    TRecordList<EncountSlotRecord> slots;
    template <class F>
    void ForEachList(F f) {
        f(configs);
        f(slots);
    }
    // Each firstSlot keeps pointing into the slot storage after the move, and GetSlot measures it
    // against m_slots.Data(). Both lists must therefore be handed over together, with the slot
    // storage staying where it is.
    void MoveInto(GDSEncountPlacementConfig& table) {
        MoveRecordList(table.m_configs, configs);
        MoveRecordList(table.m_slots, slots);
        table.m_pStringTable = strings;
    }
};

bool LoadPlacementCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEncountPlacementConfig(static_cast<GDSEncountPlacementConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    if (image == nullptr) return 0;
    // Reset by hand, because the open flags below leave `current` alone. That index belongs to the
    // configurations and must not be disturbed by a slot list.
    image->slotIndex = 0;
    return OpenList(*image, cursor, image->slots, kOpenUntestedCount | kOpenNoIndexReset);
}

int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_INFO(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    EncountSlotRecord* slot = image != nullptr ? NextRecord(image->slotIndex, image->slots) : nullptr;
    if (slot == nullptr) return 0;
    slot->slotId = cursor.GetInt();
    const auto slotClass = static_cast<uint8_t>(cursor.GetInt());
    // The test is made on the narrowed byte. Classes above 4 are stored as they are but are not
    // counted in any configuration's classCounts.
    slot->slotClass = slotClass != 0 ? slotClass : 2;
    return 1;
}

int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<PlacementImage>(cursor) != nullptr ? 1 : 0;
}

int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->configs, kOpenUntestedCount) : 0;
}

int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    // Fills only the id and flag; the slot range and class counts come from the reference line
    // that follows.
    EncountPlacementRecord* config = image != nullptr ? NextRecord(image->current, image->configs) : nullptr;
    if (config == nullptr) return 0;
    config->id = cursor.GetInt();
    config->flag = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}

int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG_REF_INFO(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    // Works on the configuration read last, so a reference line has to come straight after its own
    // configuration, before the next one.
    EncountPlacementRecord* config = image != nullptr ? LastRecord(image->current, image->configs) : nullptr;
    if (config == nullptr) return 0;
    const int32_t first = cursor.GetInt();
    config->slotCount = static_cast<uint16_t>(cursor.GetInt());
    config->firstSlot = image->slots.At(first);
    // Cleared first so that a second reference line for the same configuration replaces the counts
    // instead of adding to them.
    std::fill(std::begin(config->classCounts), std::end(config->classCounts), uint8_t{0});
    // A range that starts outside the slot list is not an error: the configuration stays, with no
    // slots and all counts 0.
    if (config->firstSlot == nullptr) return 1;
    // Counting stops at 255 slots and at the end of the slot list.
    const uint32_t counted = std::min<uint32_t>(config->slotCount, 255);
    // The cap keeps the byte counters from wrapping even when every slot has the same class. For
    // first 10 and a slotCount of 3, with slots 10 to 12 of classes 2, 2 and 4, the counts become
    // 0, 2, 0, 1. When the slot list ends early, slotCount is not shortened, so GetSlot has to
    // check the list's end again.
    for (uint32_t i = 0; i < counted; ++i) {
        const EncountSlotRecord* slot = image->slots.At(first + static_cast<int32_t>(i));
        if (slot == nullptr) break;
        if (slot->slotClass >= 1 && slot->slotClass <= 4) ++config->classCounts[slot->slotClass - 1];
    }
    return 1;
}

int32_t ReadEncountPlacementConfig_ENCOUNT_PLACEMENT_CFG_LIST_END(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    return image != nullptr ? CloseUnguarded(image->configs) : 0;
}

// Counts of 2, 1, 0, 0 against levels of 1, 1, 0, 0 match when covering but not when exact. A
// level of 0 accepts any count when covering, but demands that the class be absent when exact.
bool GDSEncountPlacementConfig::MatchesLevels(const EncountPlacementRecord& record, const uint8_t (&levels)[4],
                                              bool covering) {
    for (uint32_t i = 0; i < 4; ++i) {
        if (covering ? record.classCounts[i] < levels[i] : record.classCounts[i] != levels[i]) return false;
    }
    return true;
}

const EncountPlacementRecord* GDSEncountPlacementConfig::FindPlacementByLevels(const uint8_t (&levels)[4],
                                                                               bool covering) const {
    // The OR is 0 only when all four levels are 0. Without this test, a covering search for
    // nothing would match the very first configuration.
    if (!IsLoaded() || (levels[0] | levels[1] | levels[2] | levels[3]) == 0) return nullptr;
    const uint32_t count = m_configs.GetCount() & 0xFF;
    for (uint32_t i = 0; m_configs.Data() != nullptr && i < count; ++i) {
        if (MatchesLevels(m_configs.Data()[i], levels, covering)) return &m_configs.Data()[i];
    }
    return nullptr;
}

// The configuration must come from this table, since its firstSlot is turned back into an index by
// subtracting the start of m_slots. If firstSlot is slot 10, n of 2 asks for slot 12, and a list
// of 12 slots gives null there even though n is within slotCount. The sum is made in 64 bits and
// capped so the cast to int32_t can't turn negative.
const EncountSlotRecord* GDSEncountPlacementConfig::GetSlot(const EncountPlacementRecord& config, uint32_t n) const {
    if (!IsLoaded() || config.firstSlot == nullptr || n >= config.slotCount || m_slots.Data() == nullptr) return nullptr;
    const int64_t first = config.firstSlot - m_slots.Data();
    return m_slots.At(static_cast<int32_t>(std::min<int64_t>(first + n, INT32_MAX)));
}

bool LoadEncountPlacementConfig(GDSEncountPlacementConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<PlacementImage>(table, areaId, data, size, GetEncountPlacementConfigTagTable(), false,
                                           &ReleaseStagedTable<GDSEncountPlacementConfig>);
}

varo::ResDataLoadFn GDSEncountPlacementConfig::GetLoadCallback() {
    return &LoadPlacementCallback;
}

// ---- Enemy placements -------------------------------------------------------------------------------

namespace {

// Both lists run on the one index `current`, so one has to be read to its end before the other is
// opened.
struct EnemyPlacementImage : TableImage {
    static constexpr uint32_t kImageKind = "EnemyPlacementConfigImage"_h;
    int32_t parent = -1;
    int32_t sub = 0;
    TRecordList<EnemyPlacementRecord> configs;
    TRecordList<EnemyPlacementBase> bases;
    template <class F>
    void ForEachList(F f) {
        // The parameter blocks go before the configurations that hold their pointers, for the same
        // reason as with encounters.
        EncFreeNested(configs, &EnemyPlacementRecord::params, allocatorId);
        f(bases);
        f(configs);
    }
    void MoveInto(GDSEnemyPlacementConfig& table) {
        MoveRecordList(table.m_bases, bases);
        MoveRecordList(table.m_configs, configs);
        table.m_pStringTable = strings;
    }
};

bool LoadEnemyPlacementCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEnemyPlacementConfig(static_cast<GDSEnemyPlacementConfig*>(table), areaId, data, size);
}

// Takes exactly one value from the cursor and gives 1 for anything above 0; zero and negatives
// give 0. For optional flags the caller must test HasValue first.
uint8_t EncPositive(varo::CParamCursor& cursor) {
    return cursor.GetInt() > 0 ? 1 : 0;
}

}  // namespace

int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_BASE_CONFIG_LIST_BEG(varo::CParamCursor& cursor) {
    EnemyPlacementImage* image = ImageOf<EnemyPlacementImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->bases) : 0;
}

int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_BASE_CONFIG(varo::CParamCursor& cursor) {
    EnemyPlacementImage* image = ImageOf<EnemyPlacementImage>(cursor);
    EnemyPlacementBase* base = image != nullptr ? NextRecord(image->current, image->bases) : nullptr;
    if (base == nullptr) return 0;
    base->key = static_cast<uint8_t>(cursor.GetInt());
    base->value2 = static_cast<uint8_t>(cursor.GetInt());
    base->value3 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_BASE_CONFIG_LIST_END(varo::CParamCursor& cursor) {
    EnemyPlacementImage* image = ImageOf<EnemyPlacementImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->bases) : 0;
}

int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_LIST_BEG(varo::CParamCursor& cursor) {
    EnemyPlacementImage* image = ImageOf<EnemyPlacementImage>(cursor);
    if (image == nullptr) return 0;
    EncFreeNested(image->configs, &EnemyPlacementRecord::params, image->allocatorId);
    image->parent = -1;
    return OpenList(*image, cursor, image->configs);
}

int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG(varo::CParamCursor& cursor) {
    EnemyPlacementImage* image = ImageOf<EnemyPlacementImage>(cursor);
    if (image == nullptr) return 0;
    // Set before the range test, so that the parameter lists of a refused placement are refused
    // too and can't replace those of the placement before it.
    image->parent = image->current;
    EnemyPlacementRecord* r = NextRecord(image->current, image->configs);
    if (r == nullptr) return 0;
    FreeTableBlock(r->params, image->allocatorId);
    *r = {};
    // The reads follow the order of values in the file, not the order of the struct's fields, so
    // they can't be rearranged. The first eleven, up to the condition, are read without a test;
    // the last seven are optional and keep the 0 from the reset when absent.
    r->id = cursor.GetInt();
    r->value2 = static_cast<uint8_t>(cursor.GetInt());
    r->value3 = static_cast<uint8_t>(cursor.GetInt());
    r->flag4 = EncPositive(cursor);
    r->value5 = cursor.GetFloat();
    r->value6 = cursor.GetInt();
    r->flag7 = EncPositive(cursor);
    r->value8 = static_cast<uint8_t>(cursor.GetInt());
    r->value9 = static_cast<uint16_t>(cursor.GetInt());
    r->flag10 = EncPositive(cursor);
    r->condition = ReadCondition(*image, cursor);
    if (cursor.HasValue()) r->value12 = cursor.GetInt();
    if (cursor.HasValue()) r->value13 = cursor.GetInt();
    if (cursor.HasValue()) r->value14 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) r->value15 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) r->flag16 = EncPositive(cursor);
    if (cursor.HasValue()) r->flag17 = EncPositive(cursor);
    if (cursor.HasValue()) r->flag18 = EncPositive(cursor);
    return 1;
}

int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_LIST_END(varo::CParamCursor& cursor) {
    EnemyPlacementImage* image = ImageOf<EnemyPlacementImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->configs) : 0;
}

int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    EnemyPlacementImage* image = ImageOf<EnemyPlacementImage>(cursor);
    // Uses the parent, because `current` has already moved past the placement this list belongs
    // to.
    EnemyPlacementRecord* r = image != nullptr ? image->configs.At(image->parent) : nullptr;
    if (r == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    // A second parameter list for the same placement replaces the first, so the old block is
    // released here.
    FreeTableBlock(r->params, image->allocatorId);
    r->params = nullptr;
    r->count = static_cast<uint8_t>(count);
    if (count >= 1) {
        // Sized from the stored byte count, at 24 bytes a parameter: 3 parameters take 72 bytes.
        // For a count below 1, params stays null, and the readers test that before they look at
        // the count.
        r->params = static_cast<EnemyPlacementParam*>(EncTakeNestedBlock(*image, r->count * uint64_t{sizeof(EnemyPlacementParam)}));
        image->byteTotal += static_cast<uint32_t>(count) * uint32_t{sizeof(EnemyPlacementParam)};
    }
    image->sub = 0;
    return 1;
}

int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_PARAM(varo::CParamCursor& cursor) {
    EnemyPlacementImage* image = ImageOf<EnemyPlacementImage>(cursor);
    EnemyPlacementRecord* r = image != nullptr ? image->configs.At(image->parent) : nullptr;
    // Unlike encounter members, a parameter past the count is refused with 0, and `sub` moves only
    // when a parameter is really stored.
    if (r == nullptr || r->params == nullptr || image->sub < 0 || image->sub >= r->count) return 0;
    EnemyPlacementParam& p = r->params[image->sub++];
    p.id = cursor.GetInt();
    p.value = cursor.GetInt();
    // The block came zero-filled, so a parameter without these values keeps a null text and a
    // fourth value of 0.
    if (cursor.HasValue()) p.text = cursor.GetString();
    if (cursor.HasValue()) p.fourth = cursor.GetInt();
    return 1;
}

int32_t ReadEnemyPlacementConfig_ENEMY_PLACEMENT_CONFIG_PARAM_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<EnemyPlacementImage>(cursor) != nullptr ? 1 : 0;
}

const EnemyPlacementBase* GDSEnemyPlacementConfig::FindPlacementBase(uint32_t key) const {
    return IsLoaded() ? FindByByteKey(m_bases, key, false) : nullptr;
}

const EnemyPlacementParam* GDSEnemyPlacementConfig::GetPlacementParamAt(const EnemyPlacementRecord* record,
                                                                        uint8_t position) {
    // The count fits in a byte, so position 255 is out of range for every record.
    if (record == nullptr || record->params == nullptr || position >= record->count) return nullptr;
    return &record->params[position];
}

// A linear search in file order, so the first of several parameters with the same id wins. Id 0
// means nothing to look for; a parameter stored with id 0 can be reached only by position.
const EnemyPlacementParam* GDSEnemyPlacementConfig::FindPlacementParam(const EnemyPlacementRecord* record, uint32_t id) {
    if (record == nullptr || record->params == nullptr || id == 0) return nullptr;
    for (uint32_t i = 0; i < record->count; ++i) {
        if (static_cast<uint32_t>(record->params[i].id) == id) return &record->params[i];
    }
    return nullptr;
}

// Has to run before m_configs is cleared, with the area its parameter blocks were taken from.
void GDSEnemyPlacementConfig::FreeNestedBlocks(uint8_t areaId) {
    EncFreeNested(m_configs, &EnemyPlacementRecord::params, areaId);
}

bool LoadEnemyPlacementConfig(GDSEnemyPlacementConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<EnemyPlacementImage>(table, areaId, data, size, GetEnemyPlacementConfigTagTable(), true,
                                                &ReleaseStagedTable<GDSEnemyPlacementConfig>);
}

varo::ResDataLoadFn GDSEnemyPlacementConfig::GetLoadCallback() {
    return &LoadEnemyPlacementCallback;
}

}  // namespace vesk
