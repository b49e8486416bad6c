// The hand a battle command's weapon goes to and the party's weapon objects it plays on.
#include "game/chara/action/action_weapon.h"

#include "engine/object/object.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_status.h"
#include "game/world/party/field_party_helpers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

// Decides which hand, 1 or 2, takes a battle command's weapon, and separately finds the engine
// object of a party member's equipped weapon. The hand choice works on its two structs alone. The
// lookup walks the live world and party, from name hash to member, equipped item, attached field
// object and model, and a missing link gives 0.
uint8_t ChooseWeaponHand(const ActionWeaponHolder& holder, const ActionCmdWeapon& command, uint8_t* outKind) {
    if (holder.present == 0 || (holder.flags & kActWeaponHolderFlags) == 0) return 0;
    // Like the exit above, this leaves outKind unwritten, so the caller has to initialise it. The
    // choice returned here can itself be 0.
    if (command.present == 0 || command.weaponUse == 0) return holder.choice;
    const uint8_t kind = command.weaponKind;
    if (outKind != nullptr) *outKind = kind;
    if (kind == kActWeaponKindDual) {
        return holder.weaponTypes[0] == kActWeaponTypeDualHand || holder.weaponTypes[1] == kActWeaponTypeDualHand ? 2 : 1;
    }
    if (kind == kActWeaponKindNone) return 1;
    if (holder.choice == 1 || holder.choice == 2) {
        // Choice 1 holds its weapon in slot 1, choice 2 in slot 0.
        const uint8_t slot = holder.choice == 1 ? 1 : 0;
        if (holder.weaponTypes[slot] == kind) return holder.choice;
        // The other slot is not compared. With types {3, 6}, choice 1 and kind 3, slot 1 holds 6,
        // so hand 2 is returned; kind 4, held in neither slot, also gives 2.
        return holder.choice == 1 ? 2 : 1;
    }
    // Without a current choice only slot 1 is tested, so 2 covers both a match in slot 0 and no
    // match.
    return holder.weaponTypes[1] == kind ? 1 : 2;
}

uint32_t GetPartyWeaponObject(uint32_t charaNameHash, bool first) {
    CScnGameWorld* world = GetScnGameWorld();
    CGDDPartyStatus* party = field_party_detail::Party();
    if (world == nullptr || party == nullptr || charaNameHash == 0) return 0;
    CMapObjectManager& objects = world->GetMapObjects();
    for (const PartyMemberWork& work : party->work.members) {
        if (!work.handle) continue;
        const MapObject* body = objects.FindMapObjectByHandle(work.words[kMemberObjectHandle]);
        if (body == nullptr || body->nameHash != charaNameHash) continue;
        const CharaListEntry* entry = GetCharaStatus(work.handle);
        if (entry == nullptr || entry->status == nullptr) return 0;
        const ItemHandle weapon = entry->status->equip_hadle[first ? 0 : 1];
        if (weapon.value == 0) return 0;
        for (const PartyMemberWork::Pair& equip : work.pairs) {
            // A pair ties an item handle (other) to the field object showing it (value); empty
            // pairs are skipped.
            if (!equip.other || equip.other.value != weapon.value) continue;
            const MapObject* attached = objects.FindMapObjectByHandle(equip.value);
            varo::CObject* model = attached != nullptr ? GetModelObject(attached->model) : nullptr;
            return model != nullptr ? model->GetSearchHandle() : 0;
        }
        return 0;
    }
    return 0;
}

}  // namespace vesk
