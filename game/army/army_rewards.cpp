// The army battle's rewards: experience, gold, level-ups and the item list (see army_rewards.h).
#include "game/army/army_rewards.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_progress.h"
#include "game/data/army/army_common_info.h"
#include "game/data/loaded_table.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_research.h"
#include "game/save/access/money_queries.h"
#include "game/save/play_data.h"
#include "game/world/game_world.h"

namespace vesk {
using varo::operator""_h;

namespace {
// The gold, reaction, drop and reward draws below all come from this one channel, so adding,
// removing or reordering a draw changes the results of those that follow.
constexpr uint16_t kArmyRewardRandomChannel = 8;

const GDSArmyBattleCommonInfo* ArmyCommonTable() {
    return LoadedGameTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
}

// Without a world the message is lost, but the callers still pay out: announcing is never a
// condition for the reward.
void PushArmyAnnounce(uint32_t kind, uint32_t a0, uint32_t a1, uint32_t a2) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    const uint32_t args[4] = {a0, a1, a2, 0};
    PushWorldInfoMessage(*world, kind, args, 0);
}

// The experience cost in the form the character status asks for (the parameter id is unused:
// every army character follows one curve).
uint32_t ArmyExpCost(const uint32_t&, uint8_t level) {
    return static_cast<uint32_t>(ArmyExpCurve(level));
}

// The value counts only when the research is done, so an unfinished entry adds 0 percent to a
// bonus.
float ResearchValueOr0(uint32_t entry) {
    float value = 0.0f;
    return IsArmyResearchDone(entry, &value) ? value : 0.0f;
}

}  // namespace

// Base 100 at level 10 gives (251.2 + 150) x 100 x 0.002 + 3, about 83.2. The test for base 0 is
// needed because the formula would otherwise still pay the constant 3.
float CalcArmyDefeatExp(uint32_t baseExp, uint8_t level) {
    if (baseExp == 0) return 0.0f;
    const float l = static_cast<float>(level);
    return (std::pow(l, 2.4f) + 15.0f * l) * static_cast<float>(baseExp) * 0.002f + 3.0f;
}

// Base 50 at level 10 gives 20 x 50 x 0.1 = 100 before the random part; with a range of 20 that
// becomes 80 to 120, then the army factor is applied. A large negative draw can push the sum below
// zero, which the floor of 1 catches.
float CalcArmyDefeatGold(uint32_t baseGold, uint8_t level) {
    if (baseGold == 0) return 0.0f;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    // 2R + 1 must fit the draw's 32-bit bound: a range above that is cut to the widest one.
    const uint64_t range = std::min<uint64_t>(tuning.obtainGoldRandomRange, 0x7FFFFFFFu);
    // Signed 64-bit, because the offset can be negative and its parts can exceed 32 bits. With a
    // range of 20 the draw is 0 to 40, and subtracting 20 gives -20 to 20.
    int64_t r = 0;
    if (range != 0)
        r = -static_cast<int64_t>(range) +
            static_cast<int64_t>(varo::NextInt(kArmyRewardRandomChannel, static_cast<uint32_t>(2 * range + 1)));
    const float gold = (static_cast<float>(level + 10) * static_cast<float>(baseGold) * 0.1f + static_cast<float>(r)) *
                       tuning.obtainGoldArmyFactor;
    // A NaN factor gives the least amount as well.
    return gold >= 1.0f ? gold : 1.0f;
}

// Level 2 costs 1 + 30 + 10 = 41 and level 10 costs 749, the fraction cut off. The largest cost,
// at level 99, is about 379,000, well inside the 32-bit result. The range test also keeps level 0
// from giving a negative base to the power.
int32_t ArmyExpCurve(uint8_t level) {
    if (level < 2 || level > 99) return 0;
    const float n = static_cast<float>(level - 1);
    return varo::TruncToI32(std::pow(n, 2.8f) + 30.0f * n + 10.0f);
}

// Experience is truncated while gold is rounded up: 10.2 of both, without research, pays 10
// experience and 11 gold.
void GrantArmyReward(float experience, float gold) {
    int64_t expAmount = 0;
    if (experience != 0.0f) {
        // The two research values are percentages and are added before they are applied: 20 and 30
        // turn 100 experience into 150, not 156.
        const float e = ResearchValueOr0("ktech1203_01"_h) + ResearchValueOr0("ktech1203_02"_h);
        expAmount = varo::TruncToI64(static_cast<double>(experience * (e * 0.01f + 1.0f)));
        if (expAmount < 0) expAmount = 0;  // negative or NaN
        expAmount = std::min<int64_t>(expAmount, INT32_MAX);
    }
    int32_t goldAmount = 0;
    if (gold != 0.0f) {
        const float f = ResearchValueOr0("ktech1106_01"_h);
        const float raised = std::ceil(gold * (f * 0.01f + 1.0f));
        // A NaN fails this comparison and leaves the gold at 0. The cap is applied before the
        // conversion so that a huge amount cannot leave the integer's range.
        if (raised > 0.0f) goldAmount = varo::TruncToI32(std::min(raised, static_cast<float>(kMoneyMax)));
    }
    // Announced before it is handed out, so that this line stands ahead of the level-up lines
    // DistributeArmyExp adds.
    if (expAmount != 0)
        PushArmyAnnounce(kArmyInfoExperience, "announce_log_unit_exp"_h, static_cast<uint32_t>(expAmount), 0);
    if (goldAmount != 0) {
        PushArmyAnnounce(kArmyInfoGold, static_cast<uint32_t>(goldAmount), 0, 0);
        AddMoney(goldAmount);
    }
    if (expAmount != 0) DistributeArmyExp(static_cast<int32_t>(expAmount));
}

// Must run again after a level change, as the unit holds copies. When the character or its data
// cannot be found, the unit keeps its earlier values.
void SetUnitStatsFromParty(ARMY_BTL_UNIT& unit) {
    const CharaListEntry* entry = GetCharaStatus(CharaHandle{unit.charaStatus});
    if (entry == nullptr || entry->status == nullptr || entry->work == nullptr) return;
    unit.level = static_cast<uint8_t>(entry->status->nowLv & 0xFFu);
    // The physical attack and the defence stats, every layer summed (at least 1 each).
    unit.attack = static_cast<float>(GetCharaStatTotal(*entry->work, 2));
    unit.defence = static_cast<float>(GetCharaStatTotal(*entry->work, 3));
}

// The amount is not divided: 100 experience gives 100 to the character of every unit that
// qualifies, whether one stands or all do.
void DistributeArmyExp(int32_t experience) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr || experience <= 0) return;
    ARMY_BTL_UNIT* levelled[kArmyPlayerUnits] = {};
    uint32_t levelledCount = 0;
    for (uint32_t slot = 0; slot < kArmyPlayerUnits; ++slot) {
        ARMY_BTL_UNIT* unit = GetArmyUnit(*data, data->m_playerUnit[slot]);
        if (unit == nullptr || unit->dead != 0) continue;
        const CharaHandle chara{unit->charaStatus};
        if (GetCharaStatus(chara) == nullptr) continue;
        // False means no level was gained, so nothing further is announced or refreshed for this
        // unit.
        if (!AddCharaExpWithCost(chara, static_cast<uint32_t>(experience), ArmyExpCost, kArmyLevelCap)) continue;
        // Comes before the announcement, which reads the new level from the unit.
        SetUnitStatsFromParty(*unit);
        PushArmyAnnounce(kArmyInfoLevelUp, "announce_log_unit_lv_up"_h, unit->missionId, unit->level);
        levelled[levelledCount++] = unit;
    }
    if (levelledCount == 0) return;
    // One unit reacts even if several levelled up. A single candidate is taken without using up a
    // draw.
    ARMY_BTL_UNIT* chosen =
        levelledCount == 1 ? levelled[0] : levelled[varo::NextInt(kArmyRewardRandomChannel, levelledCount)];
    chosen->reactionPending = 1;
    chosen->reactionKind = kArmyReactionLevelUp;
}

// The whole list is searched for the item before a free entry is used, so an item never takes two
// entries.
bool RecordArmyItemPickup(uint32_t itemId) {
    if (itemId == 0) return false;
    ArmyItemPickup* free = nullptr;
    for (ArmyItemPickup& entry : GetArmyBattleManager().m_itemPickups) {
        if (entry.itemId == itemId) {
            ++entry.count;
            return true;
        }
        if (entry.itemId == 0 && free == nullptr) free = &entry;
    }
    if (free == nullptr) return false;
    *free = ArmyItemPickup{itemId, 1};
    return true;
}

// Each item is checked just before it is added, so items granted earlier in the loop already count
// towards the space left. The list is not emptied and the granted flag is not tested here; callers
// ask ArmyItemPickupsWaiting first, or the items would be paid twice.
void GrantArmyItemPickups() {
    CArmyBattleManager& manager = GetArmyBattleManager();
    for (const ArmyItemPickup& entry : manager.m_itemPickups) {
        if (entry.itemId == 0 || entry.count == 0) continue;
        if (!CanAddItemToInventory(entry.itemId, entry.count)) continue;  // dropped silently
        ResolveItemGrant(entry.itemId, entry.count, nullptr);
        PushArmyAnnounce(kArmyInfoItem, "sysmes_announce_log_get_item_army"_h, entry.itemId, entry.count);
    }
    // Set even when the inventory refused some items, so those are not offered again.
    manager.m_itemsGranted = 1;
}

bool ArmyItemPickupsWaiting() {
    const CArmyBattleManager& manager = GetArmyBattleManager();
    return manager.m_cleared != 0 && manager.m_itemsGranted == 0;
}

// Walks the running sum of the weights. With weights 30, 50 and 20 a draw of 65 passes the first
// entry (0 to 29) and lands in the second (30 to 79). If the stored total is larger than the sum
// of the entries, draws above that sum give 0.
uint32_t PickArmyDropItem(const ArmyItemTableRecord* lottery) {
    if (lottery == nullptr || lottery->weightTotal == 0 || lottery->entries == nullptr) return 0;
    const uint32_t r = varo::NextInt(kArmyRewardRandomChannel, lottery->weightTotal);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < lottery->count; ++i) {
        const ArmyWeightedEntry& entry = lottery->entries[i];
        if (sum <= r && r < sum + entry.weight) return entry.value;
        sum += entry.weight;
    }
    return 0;
}

uint32_t PickFromArmyLot(uint32_t lotteryId) {
    const GDSArmyBattleCommonInfo* common = lotteryId != 0 ? ArmyCommonTable() : nullptr;
    return common != nullptr ? PickArmyDropItem(common->FindArmyItemTable(lotteryId)) : 0;
}

uint32_t CalcArmyDropItem(uint32_t lotteryId, uint32_t rate, uint32_t bonus) {
    // Drawn before the lottery is tested, so an enemy without drops uses up this draw as well.
    const uint32_t draw = varo::NextInt(kArmyRewardRandomChannel, 10000);
    if (lotteryId == 0) return 0;
    // A rate of 5 with a bonus of 20 passes draws below 520, a chance of 5.2 percent; a rate of
    // 100 passes them all. The 64-bit product keeps a very large rate from wrapping to a small
    // one.
    if (static_cast<uint64_t>(draw) >= static_cast<uint64_t>(rate) * 100u + bonus) return 0;
    return PickFromArmyLot(lotteryId);
}

// The list and flags are cleared before the first early return, so a mission without rewards
// cannot leave the previous battle's items behind. `m_cleared` stays 0 here, so
// ArmyItemPickupsWaiting answers false until it is set afterwards.
void RollArmyBattleRewards() {
    CArmyBattleManager& manager = GetArmyBattleManager();
    for (ArmyItemPickup& entry : manager.m_itemPickups) entry = ArmyItemPickup{};
    manager.m_cleared = 0;
    manager.m_itemsGranted = 0;

    // Rank 1 holds when no mission is set or its record is not found.
    uint8_t rank = 1;
    if (manager.m_missionId != 0) {
        if (const ArmyBattleMissionRecord* mission = GetArmyCurrentMission()) {
            if (ArmyMissionRewardSwitch(*mission) == 0) return;
            rank = ArmyMissionRewardRank(*mission);
        }
    }
    rank = GetArmyMissionLevel(rank);

    const GDSArmyBattleCommonInfo* common = ArmyCommonTable();
    if (common == nullptr) return;
    uint32_t lotteryId = 0;
    // The rows must be in rising order of `v1`, since the loop keeps the last row not above the
    // rank and stops at the first that is. With rows for 1, 5 and 10, rank 7 takes the row for 5.
    // A rank below the first row leaves lottery 0, which gives nothing.
    for (uint32_t i = 0; i < common->m_rewards.GetCount(); ++i) {
        const ArmyRewardRecord* row = common->m_rewards.At(static_cast<int32_t>(i));
        if (row == nullptr || row->v1 > rank) break;
        lotteryId = row->v2;
    }
    const ArmyItemTableRecord* lottery = lotteryId != 0 ? common->FindArmyRewardItemTable(lotteryId) : nullptr;
    if (lottery == nullptr) return;

    uint32_t minimum = 0;
    uint32_t maximum = 0;
    // Same search and same ordering rule as for the lottery above.
    for (uint32_t i = 0; i < common->m_rewardNumbers.GetCount(); ++i) {
        const ArmyRewardNumberRecord* row = common->m_rewardNumbers.At(static_cast<int32_t>(i));
        if (row == nullptr || row->v1 > rank) break;
        minimum = row->v2;
        maximum = row->v3;
    }
    uint32_t draws = minimum;
    // Both ends are included: 2 and 5 give 2 plus a draw of 0 to 3. A maximum not above the
    // minimum means exactly the minimum, without a draw.
    if (maximum != 0 && maximum > minimum) draws = minimum + varo::NextInt(kArmyRewardRandomChannel, maximum - minimum + 1);
    const int32_t extra = GetResearchedValue("ktech1106_02"_h);
    // Only positive research values are added, as a negative one would wrap in the unsigned count.
    if (extra > 0) draws += static_cast<uint32_t>(extra);

    for (uint32_t i = 0; i < draws; ++i) {
        // A lottery whose total weight is 0 gives nothing.
        const uint32_t item = PickArmyDropItem(lottery);
        // Repeated items raise the count of one entry; an item that finds the list full is lost.
        if (item != 0) RecordArmyItemPickup(item);
    }
}

}  // namespace vesk
