// The special monster file's readers, its in-place loader and the flag count and reward queries.
// Openings keep the low 16 bits of their count and are refused when no block comes back (0
// included); the monster list end sorts once, records read or not.
#include "game/data/battle/special_monster_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_flags.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_enemy_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Fills the special monster table from its file's entries and answers how many monsters have their
// flag set and which reward that number earns. The loader passes the tag table to the in-place
// loader, and each reader recovers the shared context from the cursor, returning 0 when there is
// none. An opening sizes a list, the record entries fill it and the list end closes it. Both lists
// step through the one position in the context, so the records of one must be finished before the
// other's begin.
struct SpecialMonsterContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "SpecialMonsterConfigContext"_h;
};

GDSSpecialMonsterConfig* SpecialMonsterTableOf(SpecialMonsterContext& context) {
    return static_cast<GDSSpecialMonsterConfig*>(context.table);
}

bool LoadSpecialMonsterCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadSpecialMonsterConfig(static_cast<GDSSpecialMonsterConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadSpecialMonsterConfig_SP_MONSTER_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    SpecialMonsterContext* context = ImageOf<SpecialMonsterContext>(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, SpecialMonsterTableOf(*context)->m_monsters,
                    kOpen16BitCount | kOpenRefusingRequest);
}
int32_t ReadSpecialMonsterConfig_SP_MONSTER_INFO(varo::CParamCursor& cursor) {
    SpecialMonsterContext* context = ImageOf<SpecialMonsterContext>(cursor);
    if (context == nullptr) return 0;
    // NextRecord picks the slot and advances context->current, so an entry it refuses returns 0
    // before any value is read or any record changed.
    SpecialMonsterRecord* record = NextRecord(context->current, SpecialMonsterTableOf(*context)->m_monsters);
    if (record == nullptr) return 0;
    *record = {};
    // The reads follow the order of the values in the file, not the order of the struct's members:
    // hash5 to hash7 come before value8 and hash9 here but after them in the record. Swapping two
    // reads shifts values into the wrong fields.
    record->id = cursor.GetHash();
    // The byte fields keep the low 8 bits of the integer, so 300 would be stored as 44.
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->value4 = static_cast<uint8_t>(cursor.GetInt());
    record->hash5 = cursor.GetHash();
    record->value6 = cursor.GetInt();
    record->hash7 = cursor.GetHash();
    record->value8 = static_cast<uint8_t>(cursor.GetInt());
    record->hash9 = cursor.GetHash();
    record->flagNameHash = cursor.GetHash();
    record->conditions[0] = ReadCondition(*context, cursor);
    record->conditions[1] = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadSpecialMonsterConfig_SP_MONSTER_INFO_LIST_END(varo::CParamCursor& cursor) {
    SpecialMonsterContext* context = ImageOf<SpecialMonsterContext>(cursor);
    // FindSpecialMonster looks records up by GetKey, so the list has to be closed here before ids
    // can be searched.
    return context != nullptr ? CloseUnguarded(SpecialMonsterTableOf(*context)->m_monsters) : 0;
}
int32_t ReadSpecialMonsterConfig_SP_MONSTER_REWARD_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    SpecialMonsterContext* context = ImageOf<SpecialMonsterContext>(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, SpecialMonsterTableOf(*context)->m_rewards,
                    kOpen16BitCount | kOpenRefusingRequest);
}
int32_t ReadSpecialMonsterConfig_SP_MONSTER_REWARD_INFO(varo::CParamCursor& cursor) {
    SpecialMonsterContext* context = ImageOf<SpecialMonsterContext>(cursor);
    if (context == nullptr) return 0;
    SpecialMonsterReward* record = NextRecord(context->current, SpecialMonsterTableOf(*context)->m_rewards);
    if (record == nullptr) return 0;
    *record = {};
    record->count = cursor.GetInt();
    record->hash = cursor.GetHash();
    record->condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadSpecialMonsterConfig_SP_MONSTER_REWARD_INFO_LIST_END(varo::CParamCursor& cursor) {
    // The rewards are left unsorted because GetSpecialMonsterReward takes the first match in file
    // order.
    return ImageOf<SpecialMonsterContext>(cursor) != nullptr ? 1 : 0;
}

uint32_t GDSSpecialMonsterConfig::CountSetSpecialMonsterFlags() const {
    uint32_t count = 0;
    // The loaded test sits in the loop condition, so a table that is not loaded counts 0 without
    // its list being touched.
    for (uint32_t i = 0; IsLoaded() && i < m_monsters.GetCount(); ++i) {
        if (IsTableGlobalBitFlagSet(&m_monsters.Data()[i].flagNameHash)) ++count;
    }
    return count;
}

uint32_t GDSSpecialMonsterConfig::GetSpecialMonsterReward() const {
    if (!IsLoaded()) return 0;
    const uint32_t defeated = CountSetSpecialMonsterFlags();
    for (uint32_t i = 0; i < m_rewards.GetCount(); ++i) {
        const SpecialMonsterReward& reward = m_rewards.Data()[i];
        // The number must match exactly: with 3 flags set, rewards for 2 and 4 both miss and the
        // result is 0. Negative counts are ruled out before the cast, which would turn -1 into
        // 4294967295. The reward's own condition is not tested here.
        if (reward.count >= 0 && static_cast<uint32_t>(reward.count) == defeated) return reward.hash;
    }
    return 0;
}

bool LoadSpecialMonsterConfig(GDSSpecialMonsterConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The callback stores the string pointer whatever its bool argument says.
    return LoadInPlaceTable<SpecialMonsterContext>(
        table, areaId, data, size, GetSpecialMonsterConfigTagTable(), {true, false},
        [](SpecialMonsterContext& context, bool) { SpecialMonsterTableOf(context)->m_pStringTable = context.strings; });
}

varo::ResDataLoadFn GDSSpecialMonsterConfig::GetLoadCallback() {
    return &LoadSpecialMonsterCallback;
}

}  // namespace vesk
