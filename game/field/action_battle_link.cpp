// What the characters' action player asks of the battle for its commands' weapons: the running
// command of a handle, the weapon choice of a battle character and the end of a command. Battle
// characters keep no weapon holder record, so the hand choice finds none and a command starts
// with the weapon its character holds.
#include "game/battle/battle_manager.h"
#include "game/battle/btl_cmd_list.h"
#include "game/chara/action_weapon.h"
#include "game/field/field_party_dress.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"

namespace vesk {
namespace {

class ActionBattleLink final : public IActionBattle {
public:
    bool FindRunningCommand(uint32_t commandHandle, ActionBattleCommand* out) const override {
        CBattleManager* battle = GetBattleManager();
        const BTL_CMD_INFO* command = battle != nullptr && commandHandle != 0 ? battle->GetCmdInfo(commandHandle) : nullptr;
        if (command == nullptr || out == nullptr) return false;
        *out = ActionBattleCommand{};
        out->commandName = command->cmdId;
        out->battleChara = command->owner;
        return true;
    }
    bool GetWeaponHolder(uint32_t, ActionWeaponHolder*) const override { return false; }
    void SetWeaponChoice(uint32_t battleChara, uint8_t) const override {
        // A weapon taken for a command turns the character's field stance serious.
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(battleChara) : nullptr;
        CScnGameWorld* world = GetScnGameWorld();
        if (chara != nullptr && world != nullptr && chara->objectHandle != 0)
            SetCharaSeriousMode(*world, chara->objectHandle, true, 0, 0, 0);
    }
    void EndCommand(uint32_t commandHandle, uint32_t reason) const override {
        if (CBattleManager* battle = GetBattleManager()) battle->EndCmd(commandHandle, reason);
    }
};

const ActionBattleLink g_actionBattleLink;
const SeamLink<IActionBattle> g_actionBattleLinkSeam(g_actionBattleLink);

}  // namespace
}  // namespace vesk
