// The random command draw over the "BattleTechnic" table's weighted lists. Weights are summed in
// 64 bits so that large data weights cannot wrap the roll's range.
#include "game/battle/commands/btl_cmd_draw.h"

#include <algorithm>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/save/access/play_counters.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/play_data.h"

namespace vesk {

namespace btl_cmd_draw_detail {

using varo::operator""_h;

// The technology bonus: the higher effect of the two researched support technologies, 0 when
// neither is researched.
float RandomDrawTechBonus() {
    const uint32_t first[] = {"ktech3605_01"_h};
    const uint32_t second[] = {"ktech3605_02"_h};
    // The two effects are not added: 10 and 25 give 25. The leading 0 keeps a negative sum from
    // lowering the weights.
    return static_cast<float>(std::max({0, SumKingdomTechEffects(first), SumKingdomTechEffects(second)}));
}

// The weight is value2 plus value4 for each step of the streak, and rows without flag5 add the
// bonus times value9, cut to a whole number. With value2 100, value4 20, a streak of 3, a bonus of
// 15 and value9 2 that is 100 + 60 + 30 = 190. The draw must call this with the same streak and
// bonus when summing and when picking.
int64_t RandomRowWeight(const RandomEffectRecord& row, int32_t streak, float techBonus) {
    int64_t weight = static_cast<int64_t>(streak) * static_cast<int32_t>(row.value4) + static_cast<int32_t>(row.value2);
    if (!row.flag5) weight += static_cast<int32_t>(techBonus * row.value9);
    return weight;
}

}  // namespace btl_cmd_draw_detail

using namespace btl_cmd_draw_detail;

bool IsSupportRandomList(uint32_t listId) {
    return listId == "c39001000_support_random_01"_h || listId == "c39001000_support_random_03"_h ||
           listId == "c39001000_support_random_04"_h;
}

uint32_t BuildRandomCandidates(const RandomEffectRecord* rows, uint32_t rowCount, RandomEffectRecord* out,
                               uint32_t capacity) {
    if (rows == nullptr || out == nullptr) return 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < rowCount; ++i) {
        const RandomEffectRecord& row = rows[i];
        // Tested before the grouping, so a row whose condition fails can never displace a valid
        // one of its group.
        if (row.condition != nullptr && !EvaluateCondition(row.condition)) continue;
        const int8_t group = static_cast<int8_t>(row.value7);
        // `same` equal to `count` means that no earlier candidate shares the group.
        uint32_t same = count;
        if (group != -1) {
            for (uint32_t c = 0; c < count; ++c) {
                if (static_cast<int8_t>(out[c].value7) == group) same = c;
            }
        }
        if (same < count) {
            // The winner takes over the slot of the row it beats, so the group keeps its place in
            // the order. Priorities 2, 5, 5 leave the second row there.
            if (static_cast<int8_t>(row.value8) > static_cast<int8_t>(out[same].value8)) out[same] = row;
            continue;
        }
        // A full buffer drops further new rows but the loop goes on, since a later row may still
        // replace a candidate of its own group.
        if (count < capacity) out[count++] = row;
    }
    return count;
}

uint32_t DrawRandomCommandFrom(const RandomEffectRecord* rows, uint32_t rowCount, float techBonus, bool supportList,
                               BtlCharaWork* owner, varo::IRand* random) {
    const uint32_t drawCount = owner != nullptr ? owner->randomDrawCount : 0u;
    int32_t streak = owner != nullptr ? owner->randomDrawStreak : 0;
    RandomEffectRecord candidates[kRandomCandidateMax];
    const uint32_t count = BuildRandomCandidates(rows, rowCount, candidates, kRandomCandidateMax);
    int64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // value3 is the number of earlier draws a row needs: a row with 3 joins from the owner's
        // fourth draw on. The picking loop below repeats the test, so that it walks exactly the
        // rows summed here.
        if (candidates[i].value3 <= drawCount) total += RandomRowWeight(candidates[i], streak, techBonus);
    }
    // The roll covers 0 to total inclusive; a range beyond the generator's is cut to it.
    int64_t roll = 0;
    if (total > 0 && random != nullptr) {
        // One is added so that the total itself can be rolled. The cut comes first because
        // 0xFFFFFFFF plus one would turn into a range of 0 in 32 bits.
        const uint32_t range = total >= 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(total + 1);
        roll = random->Rand(range);
    }
    const RandomEffectRecord* drawn = nullptr;
    for (uint32_t i = 0; i < count && drawn == nullptr; ++i) {
        if (candidates[i].value3 > drawCount) continue;
        const int64_t weight = RandomRowWeight(candidates[i], streak, techBonus);
        // The roll is walked down the rows. With weights 30 and 70 a roll of 30 takes the first
        // row; 31 leaves 1 after the subtraction and takes the second.
        if (roll <= weight) {
            drawn = &candidates[i];
        } else {
            roll -= weight;
        }
    }
    if (drawn != nullptr) {
        // flag6 wins over flag5: it ends the streak even on a row that carries both. A row with
        // neither leaves the streak as it was.
        if (drawn->flag6) {
            streak = 0;
        } else if (drawn->flag5) {
            ++streak;
        }
        if (supportList && !drawn->flag5) {
            if (CGDDPlayData* play = GetPlayData(); play != nullptr && play->m_Permanent.m_zozozHelpNum < kLifetimeMax) {
                ++play->m_Permanent.m_zozozHelpNum;
            }
        }
    }
    // Written back last, so the draw itself used the old count and streak. The count also rises
    // when nothing was drawn.
    if (owner != nullptr) {
        owner->randomDrawStreak = streak;
        if (owner->randomDrawCount < kRandomDrawCountMax) ++owner->randomDrawCount;
    }
    return drawn != nullptr ? drawn->value1 : 0u;
}

uint32_t DrawRandomCommand(uint32_t listId, const BtlCmdRequest& request) {
    const GDSBattleTechnic* table = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    if (table == nullptr || listId == 0) return 0;
    const RandomEffectData* list = nullptr;
    for (uint32_t i = 0; i < table->m_randomEffects.GetCount() && list == nullptr; ++i) {
        const RandomEffectData* data = table->m_randomEffects.At(static_cast<int32_t>(i));
        if (data != nullptr && data->value == listId) list = data;
    }
    if (list == nullptr) return 0;
    // The list's rows: a run of the row list from its first row. A run that does not lie wholly in
    // the loaded rows reads as none and is reported.
    const uint32_t rowCount = table->m_randomEffectInfos.GetCount();
    uint32_t count = 0;
    if (list->effect != nullptr && list->refIndex >= 0 && list->refValue > 0) {
        // Taken to 64 bits so that first plus length cannot wrap past the check. First 10 and
        // length 5 end at 15, which fits a table of 15 rows.
        const uint64_t first = static_cast<uint32_t>(list->refIndex);
        const uint64_t end = first + static_cast<uint32_t>(list->refValue);
        if (end <= rowCount) {
            count = static_cast<uint32_t>(list->refValue);
        } else {
            varo::ReportBadData({"BattleTechnic", varo::kNoDataOffset, "BTL_RANDOM_EFF_DATA"},
                                "list 0x%08x names rows %llu..%llu of %u: read as none", listId,
                                static_cast<unsigned long long>(first), static_cast<unsigned long long>(end - 1),
                                rowCount);
        }
    }
    const bool support = IsSupportRandomList(listId);
    CBattleManager* manager = GetBattleManager();
    // Without a manager or a living actor the draw still runs, with a count and streak of 0 that
    // are kept nowhere.
    BtlCharaWork* owner = manager != nullptr ? manager->GetChara(request.actor) : nullptr;
    return DrawRandomCommandFrom(list->effect, count, support ? RandomDrawTechBonus() : 0.0f, support, owner,
                                 varo::GetRandomChannel(0));
}

}  // namespace vesk
