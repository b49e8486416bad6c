// What a defeated enemy throws out, in this order: the table drop of its drop record (which ends
// the rest), else an equipment drop (its own table always drops, the map's by chance), else its
// materials, its money and a battle item (a nice ball and the like). Every drop flies from the
// enemy's map object; draws use random channel 0. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CDropItemManager;
struct BtlCharaWork;
struct BtlCharaData;
struct EnemyDropRecord;
struct MapObject;

// The party's drop bonuses, in percent: the money bonus, the equipment chance (added to the
// treasure drop rate) and bonus (its rate multiplier), and the nice-ball bonus.
struct DefeatDropBonuses {
    float money = 0.0f;
    float equipChance = 0.0f;
    float equip = 0.0f;
    float niceBall = 0.0f;
};

// Where the party status keeps them among its eight bonus values (the party's support passives,
// the equalizer and the kingdom's research add to them): value 0 is the drop value, 3 money, 4
// the equipment chance, 6 the equipment bonus and 7 the nice-ball bonus.
enum PartyDropBonusValue : uint32_t {
    kPartyBonusDropValue = 0,
    kPartyBonusMoney = 3,
    kPartyBonusEquipChance = 4,
    kPartyBonusEquip = 6,
    kPartyBonusNiceBall = 7,
};
// The party's drop bonuses as its status holds them now; all 0 without game data.
DefeatDropBonuses GetPartyDropBonuses();

// Which steps threw something.
struct DefeatDropOutcome {
    bool table = false;
    bool equipment = false;
    uint32_t materials = 0;
    bool money = false;
    bool battleItem = false;
};

// The rarity multiplier of an enemy's equipment draw: the miasma rate for a miasma enemy, the
// boss rate for bosses and mid-rank enemies, else the ordinary rate, each by the game difficulty.
float GetDefeatRarityRate(const BtlCharaWork& chara);

DefeatDropOutcome ThrowDefeatDrops(CDropItemManager& drops, const BtlCharaWork& chara, const BtlCharaData& data,
                                   const EnemyDropRecord& record, const MapObject& object,
                                   const DefeatDropBonuses& bonuses);

}  // namespace vesk
