// Using an item's own battle command on a character: the command's effect entries run directly on
// the chosen character (or on every current party member) and their result is applied at once,
// never started as an action. One path for a character standing in the running battle, one for a
// character known only by its battle character data. A stale handle or a command without effect
// entries changes nothing.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleManager;
struct BTL_DAMAGE_RESULT;

// What a use names: the item handle, the battle character (0 when the target is not in battle)
// and the battle character data.
struct BTL_ITEM_USE_REQUEST {
    uint32_t itemHandle = 0;
    uint32_t charaHandle = 0;
    uint32_t dataHandle = 0;
};

// True for the items whose HP is restored as it stands, not scaled by the target's heal rate.
bool IsFixedHealItem(uint32_t itemId);
// The heal bonus (percent) of the party leader's building skill "bld_091" while a field battle
// runs; 0 without one, without a leader in the battle or without the skill.
float GetLeaderBuildingHealBonus();
// The heal bonus (percent) that scales an item's heal: the kingdom's item-heal technology plus the
// leader's building bonus.
float GetItemHealBonus();
// hpDamage and mpDamage scaled by (bonus / 100 + 1) and truncated, when the bonus is above 0.
void ApplyItemHealBonus(BTL_DAMAGE_RESULT& result, float bonusPercent);

// The target filter of the item's battle command: 1 or 2 the chosen character, 4 the whole
// party, 0 when the command has no effect entries.
uint8_t GetItemUseTargetFilter(uint32_t itemId);

// In battle: false without a battle manager, for a stale handle or when the item's command has no
// effect entries; true otherwise (also when its target filter selects nobody).
bool UseItemCmdInBattle(uint32_t itemId, uint32_t charaHandle, bool quiet);
// The request's battle character in battle, else its battle character data (or the whole party's)
// outside it. False without the battle character data table or effect entries.
bool UseItemCmd(uint32_t itemId, const BTL_ITEM_USE_REQUEST& request);

// What one application of an item to one target is given: for a battle character the battle
// manager and the character's handle, for a party member outside battle its battle character data
// handle; `giver` is the character the added status names as its giver (0 outside battle).
// `quiet` set: a status change waits for the status table's next step instead of applying now.
struct BtlItemApplyContext {
    CBattleManager* manager = nullptr;
    uint32_t itemId = 0;
    uint32_t target = 0;
    uint32_t giver = 0;
    uint8_t quiet = 0;
};

// The appliers for one target; true when the item's result was applied. A heal (a negative HP or
// MP change) is raised by the heal bonus; a positive HP change never lowers HP. The battle form
// ignores a positive MP change, the party form lowers MP by it.
bool ApplyItemEffectsToBtlChara(const BtlItemApplyContext& context);
bool ApplyItemEffectsToCharaData(const BtlItemApplyContext& context);

// At the end of a fight: every fallen (dead or dying) party member other than the controlled one
// gets up with its dead flag cleared and 1 HP (times its heal rate), and a recovery request when
// its field object has an action to take it.
void ReviveFallenParty(CBattleManager& manager);

}  // namespace vesk
