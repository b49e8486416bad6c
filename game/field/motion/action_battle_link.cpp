// What the characters' action player asks of the battle for its commands' weapons: the running
// command of a handle with the weapon kind it fights with, the weapons a battle character holds
// and the hand it holds now, the end of a command and a battle character's statuses; and of the
// field party for its members' weapon stance. And the field's teleport for objects the battle
// warps back.
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/btl_services.h"
#include "game/chara/action/action_weapon.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/world_camera.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
namespace {

// Answers the action player and the battle from live state, fetching the battle manager or the
// game world anew on each call. A command handle leads to its command record, then to the owning
// character and the command table; a field key or object handle leads to an object of the game
// world. The classes hold no data of their own, so calls made while no battle or world exists come
// back false or do nothing. Their file-scope instances are handed to seam links, through which
// callers reach them by interface.
class ActionBattleLink final : public IActionBattle {
public:
    bool FindRunningCommand(uint32_t commandHandle, ActionBattleCommand* out) const override {
        CBattleManager* battle = GetBattleManager();
        // Handle 0 never reaches the battle. A false return leaves `out` as the caller had it,
        // since it is cleared only after this lookup succeeds.
        const BTL_CMD_INFO* command = battle != nullptr && commandHandle != 0 ? battle->GetCmdInfo(commandHandle) : nullptr;
        if (command == nullptr || out == nullptr) return false;
        *out = ActionBattleCommand{};
        out->commandName = command->cmdId;
        out->battleChara = command->owner;
        // An owner that can't be found doesn't fail the call: charaParamId and charaSide keep
        // their cleared defaults and the command still counts as running.
        if (const BtlCharaWork* chara = battle->GetChara(command->owner)) {
            out->charaParamId = chara->charaId;
            out->charaSide = chara->sideFlags;
        }
        const GDSBattleCmd* table = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        const BtlCmdRecord* record = table != nullptr && command->cmdId != 0 ? table->FindBattleCmdRecord(command->cmdId) : nullptr;
        // Either a follow-up or a release command is enough. A missing table or record reads as
        // none.
        out->hasFollowUp = record != nullptr && (record->followUpCmd != 0 || record->releaseCmd != 0) ? 1 : 0;
        // A command the table gives a weapon kind is fought with that weapon.
        const uint8_t kind = GetBattleCmdWeaponKind(command->cmdId);
        // All three weapon fields hang on the kind: kind 3 gives 1, 1 and 3, kind 0 gives three
        // zeros.
        out->weapon.present = kind != 0 ? 1 : 0;
        out->weapon.weaponUse = kind != 0 ? 1 : 0;
        out->weapon.weaponKind = kind;
        out->fixedTargetSet = command->fixedTargetSet;
        // Copied without looking at fixedTargetSet, which goes out beside these values.
        for (uint32_t i = 0; i < 3; ++i) out->fixedTarget[i] = command->fixedTarget[i];
        out->fixedTargetYaw = command->fixedTargetYaw;
        out->fixedTargetMode = command->fixedTargetMode;
        out->routeId = command->routeId;
        return true;
    }
    bool GetWeaponHolder(uint32_t battleChara, ActionWeaponHolder* out) const override {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* chara = battle != nullptr && battleChara != 0 ? battle->GetChara(battleChara) : nullptr;
        // Weapon flags of 0 count as holding nothing, so after a true answer `flags` is never 0.
        if (chara == nullptr || chara->weapons.flags == 0 || out == nullptr) return false;
        *out = ActionWeaponHolder{};
        out->present = 1;
        out->flags = chara->weapons.flags;
        // The answer is a snapshot: a later SetWeaponChoice changes the character, not a holder
        // filled earlier.
        out->weaponTypes[0] = chara->weapons.kinds[0];
        out->weaponTypes[1] = chara->weapons.kinds[1];
        out->choice = chara->weapons.choice;
        return true;
    }
    void SetWeaponChoice(uint32_t battleChara, uint8_t choice) const override {
        // A weapon taken for a command turns the character's field stance serious.
        CBattleManager* battle = GetBattleManager();
        BtlCharaWork* chara = battle != nullptr ? battle->GetChara(battleChara) : nullptr;
        if (chara == nullptr) return;
        // Stored before the world and the object handle are tested, so a character without a field
        // object still changes hands and only misses the stance.
        chara->weapons.choice = choice;
        CScnGameWorld* world = GetScnGameWorld();
        if (world != nullptr && chara->objectHandle != 0) SetCharaSeriousMode(*world, chara->objectHandle, true, 0, 0, 0);
    }
    void EndCommand(uint32_t commandHandle, uint32_t reason) const override {
        if (CBattleManager* battle = GetBattleManager()) battle->EndCmd(commandHandle, reason);
    }
    bool HasStatus(uint32_t battleChara, int32_t statusId) const override {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* chara = battle != nullptr && battleChara != 0 ? battle->GetChara(battleChara) : nullptr;
        const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
        // Statuses are kept by slot, so the character must be resolved first to learn its slot.
        // False also covers a missing battle, character or table, not just an absent status.
        return chara != nullptr && statuses != nullptr && statuses->HasStatus(GetBtlCharaStatusSlot(*chara), statusId);
    }
};

const ActionBattleLink g_actionBattleLink;
// Must stay below the instance it links, because objects of one file are initialised in the order
// of their definitions.
const SeamLink<IActionBattle> g_actionBattleLinkSeam(g_actionBattleLink);

// Every method turns its key into an object first, then passes on the object's own handle, because
// the key may have been an id that the party and stance functions don't take.
class PartyWeaponStanceLink final : public IPartyWeaponStance {
public:
    bool ApplyStance(uint32_t key, bool drawn, uint32_t mask, bool skipTransition, bool ignoreKeep, uint32_t motion,
                     bool cut) const override {
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* object = world != nullptr ? FindFieldObjectOfKey(*world, key) : nullptr;
        return object != nullptr &&
               ApplyPartyWeaponStance(*world, object->handle, drawn, mask, skipTransition, ignoreKeep, motion, cut);
    }
    bool IsTransitionRunning(uint32_t key) const override {
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* object = world != nullptr ? FindFieldObjectOfKey(*world, key) : nullptr;
        return object != nullptr && IsPartyWeaponFading(*world, object->handle);
    }
    bool SetSeriousStance(uint32_t key, bool serious) const override {
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* object = world != nullptr ? FindFieldObjectOfKey(*world, key) : nullptr;
        // False means either that no object has this key or that the stance call itself returned
        // false.
        return object != nullptr && SetCharaSeriousMode(*world, object->handle, serious, 0, 0, 0);
    }

private:
    static const MapObject* FindFieldObjectOfKey(CScnGameWorld& world, uint32_t key) {
        CMapObjectManager& objects = world.GetMapObjects();
        // Key 0 names nothing, and the lookups run only once the object manager is created.
        if (key == 0 || !objects.IsCreated()) return nullptr;
        const MapObject* object = objects.FindMapObjectByHandle(key);
        // The key is tried as a handle first and as an id second, so a key that fits both picks
        // the object with that handle.
        return object != nullptr ? object : objects.FindMapObjectById(key);
    }
};

const PartyWeaponStanceLink g_partyWeaponStanceLink;
const SeamLink<IPartyWeaponStance> g_partyWeaponStanceLinkSeam(g_partyWeaponStanceLink);

// A battle character's field object the battle warped back shows the field's teleport.
class BtlFieldTeleportLink final : public IBtlFieldTeleport {
public:
    void PlayTeleport(uint32_t objectHandle) const override {
        // Without a world the request is dropped, with no sign to the caller.
        if (CScnGameWorld* world = GetScnGameWorld()) PlayTeleportEffect(*world, objectHandle, true, false, 0);
    }
};

const BtlFieldTeleportLink g_btlFieldTeleportLink;
const SeamLink<IBtlFieldTeleport> g_btlFieldTeleportLinkSeam(g_btlFieldTeleportLink);

}  // namespace
}  // namespace vesk
