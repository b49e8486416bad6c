// Party bonus values and shared experience.
#include "game/save/access/party_bonuses.h"

#include <algorithm>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "game/save/party/party_battle_data.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/kingdom_research.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/kingdom/kingdom_mode_config.h"

namespace vesk {
namespace party_bonuses_detail {

using varo::operator""_h;

// Rebuilds the party's eight bonus values and pays out experience that depends on two of them.
// ComputePartyBonuses clears the array, sums the battle data of the front-line members, folds in
// the equalizer results and last the researched technologies. DistributePartyExp does not
// recompute anything: it reads values 1 and 2 as the last ComputePartyBonuses left them. Sums go
// through AddTo, which adds in 64 bits and clamps to the 32-bit range instead of wrapping.
void AddTo(int32_t& value, int64_t amount) {
    value = static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + amount, INT32_MIN, INT32_MAX));
}

// The kingdom technologies that raise a bonus value, and which value.
struct TechnologyBonus {
    uint32_t technology;
    uint32_t value;
};
// Two technologies feed each value listed, and their amounts add up. Values 4, 5 and 7 have no
// technology, while value 6 gets nothing but these two. The index is used unchecked on the eight
// values, so it must stay within 0 to 7.
constexpr TechnologyBonus kTechnologies[] = {
    {"ktech4202_01"_h, 0}, {"ktech4202_02"_h, 0}, {"ktech4201_01"_h, 3}, {"ktech4201_02"_h, 3},
    {"ktech1201_01"_h, 1}, {"ktech1201_02"_h, 1}, {"ktech1202_01"_h, 2}, {"ktech1202_02"_h, 2},
    {"ktech4203_01"_h, 6}, {"ktech4203_02"_h, 6},
};

// The battle data values of a member work record; false for none.
bool BattleDataOf(const PartyMemberWork* member, PartyBattleValues& out) {
    const IPartyBattleData* battle = GetPartyBattleData();
    return member != nullptr && battle != nullptr && battle->Read(member->battleDataId, out);
}

}  // namespace party_bonuses_detail

void ComputePartyBonuses() {
    using namespace party_bonuses_detail;
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    CGDDPartyStatus& party = data->partyStatus;
    int32_t (&bonus)[8] = party.work.partyBonus;
    // Cleared first because nearly everything below adds; otherwise a second call would stack on
    // the first.
    std::fill(std::begin(bonus), std::end(bonus), 0);
    for (const PARTY_CHARA_INFO_P& entry : party.m_InfoPermanent.partyList.m_buffer) {
        if (!entry.charaHdl || !entry.isMain || GetCharaStatus(entry.charaHdl) == nullptr) continue;
        PartyBattleValues battle;
        if (!BattleDataOf(party.FindMemberWork(entry.charaHdl), battle)) continue;
        // The four battle values go to places 0, 3, 4 and 7, not to the places of their own index.
        AddTo(bonus[0], battle.partyBonus[0]);
        AddTo(bonus[3], battle.partyBonus[1]);
        AddTo(bonus[4], battle.partyBonus[2]);
        AddTo(bonus[7], battle.partyBonus[3]);
    }
    const int32_t* equalizer = party.work.equalizerBonus;
    // Values 1 and 5 are plainly assigned, as only the clearing has touched them so far. This has
    // to stay ahead of the technology loop, which adds to value 1 as well.
    bonus[1] = equalizer[27];
    AddTo(bonus[3], equalizer[28]);
    AddTo(bonus[4], equalizer[29]);
    bonus[5] = equalizer[30];
    AddTo(bonus[0], equalizer[31]);
    for (const TechnologyBonus& t : kTechnologies) AddTo(bonus[t.value], GetResearchedValue(t.technology));
}

void DistributePartyExp(uint32_t amount, bool withBonus) {
    using namespace party_bonuses_detail;
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    // A copy: giving experience may change the party (a level-up recomputes the member).
    const CGDDPartyStatus party = data->partyStatus;
    for (const PARTY_CHARA_INFO_P& entry : party.m_InfoPermanent.partyList.m_buffer) {
        if (entry.isDisable || !entry.charaHdl || GetCharaStatus(entry.charaHdl) == nullptr) continue;
        // Looked up in the live status, not the copy, so the battle handles are current even after
        // an earlier member's level-up.
        const PartyMemberWork* member = data->partyStatus.FindMemberWork(entry.charaHdl);
        if (member == nullptr) continue;
        // The amount is not divided: without the bonus every eligible member gets all of it.
        uint32_t share = amount;
        if (withBonus) {
            PartyBattleValues battle;
            const bool hasBattle = BattleDataOf(member, battle);
            // With value 1 at 20 and an own bonus of 5, a front-line member gets 125 percent: 250
            // for an amount of 200. Off the front line with value 2 at 0 it is 115 percent, so
            // 230.
            int64_t percent = int64_t{party.work.partyBonus[1]} + 100 + (hasBattle ? battle.expBonus : 0);
            if (!entry.isMain) percent += int64_t{party.work.partyBonus[2]} - 10;
            const float p = static_cast<float>(static_cast<uint32_t>(percent));
            const float d = p * 0.01f * static_cast<float>(amount);
            // 4294967040 is the largest float below 2^32, so the conversion stays in range.
            share = d > 0.0f ? varo::TruncToU32(std::min(d, 4294967040.0f)) : 0u;
        }
        if (const IPartyBattleData* battle = GetPartyBattleData())
            battle->AddExp(member->battleCharaHandle, member->battleDataId, share);
    }
}

}  // namespace vesk
