// The field party's dress: weapons shown or faded for the stance, the serious face and its
// stance message, facial records, the weapon bones and fade effects, and the controlled member's
// collision-ready marks.
#include <cmath>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/member_battle_ops.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/mapobject/map_object_fade.h"
#include "game/field/party/field_party_dress.h"
#include "game/save/access/chara_status_queries.h"
#include "game/data/loaded_table.h"
#include "game/save/access/party_operations.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/effects/eff_chr_fade_config.h"
#include "game/save/game_data_container.h"
#include "game/data/items/item_config.h"
#include "game/world/party/field_party.h"
#include "game/world/party/field_party_helpers.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"

namespace vesk {

using varo::operator""_h;

namespace field_party_dress_detail {

constexpr uint32_t kStanceMessage = 5;

// The item id of an item handle, or 0.
uint32_t ItemIdOf(CharaHandle itemHandle) {
    GameDataTableSet* data = GetGameDataContainer();
    const VS_INVINFO_BASE_P* record =
        data != nullptr ? data->inventoryStatus.GetRecordOfHandle(ItemHandle{itemHandle.value}) : nullptr;
    return record != nullptr ? record->item_id_crc : 0;
}

// Which of the member's two equipped weapons the item is: 0 its first, 1 its second, -1 neither
// (or a member without a character).
int32_t EquippedWeaponOrder(CharaHandle member, CharaHandle item) {
    const CharaListEntry* entry = GetCharaStatus(member);
    if (entry == nullptr || !item) return -1;
    for (int32_t i = 0; i < 2; ++i) {
        if (entry->status->equip_hadle[i].value == item.value) return i;
    }
    return -1;
}

void SetFacialExpression(MapObject& object, uint32_t expression, float weight) {
    if (object.facial.expression == expression && object.facial.weight == weight) return;
    object.facial.expression = expression;
    object.facial.weight = weight;
    object.facial.active = 1;
}

const CharaFaceRecord* FindFacial(uint32_t facialId) {
    const GDSCharaFacial* table = LoadedGameTable<GDSCharaFacial>(GameDataSlot::CharaFacial);
    return table != nullptr ? table->FindFacial(facialId) : nullptr;
}

}  // namespace field_party_dress_detail

using namespace field_party_detail;
using namespace field_party_dress_detail;

bool ApplyPartyWeaponStance(CScnGameWorld& world, uint32_t objectHandle, bool drawn, uint32_t flags, bool noFade,
                            bool ignoreKeep, uint32_t fadeId, bool cancelFade) {
    PARTY_CHARA_INFO_P* member = nullptr;
    PartyMemberWork* work = FindMemberOfObject(objectHandle, &member);
    if (work == nullptr) return false;
    if (flags == 0) flags = (work->flags & kMemberStanceFlags) != 0 ? (work->flags & kMemberStanceFlags) : 1u;
    const bool keep = member != nullptr && member->subInfo_isAlwaysDrawWeapon;
    CMapObjectManager& objects = world.GetMapObjects();
    const MapObject* body = objects.FindMapObjectByHandle(objectHandle);
    const float height = body != nullptr && body->charaSize.valid != 0 ? body->charaSize.height : 0.0f;
    for (const PartyMemberWork::Pair& equip : work->pairs) {
        MapObject* weapon = objects.FindMapObjectByHandle(equip.value);
        const int32_t order = EquippedWeaponOrder(work->handle, equip.other);
        if (weapon == nullptr || order < 0) continue;
        bool show = drawn && (flags & (order == 0 ? 1u : 2u)) != 0;
        if (order == 0 && keep && !ignoreKeep) show = true;
        weapon->flags0 = static_cast<uint8_t>(show ? weapon->flags0 | kMapObjectWeaponShownNow
                                                   : weapon->flags0 & ~kMapObjectWeaponShownNow);
        bool fading = false;
        const bool shownNow = (weapon->flags0 & kMapObjectShown) != 0;
        const int32_t direction = GetMapObjectFadeDirection(*weapon);
        if (!keep && !noFade && HasMapObjectFade(*weapon) &&
            (shownNow != show || (direction >= 0 && (direction == 1) != show))) {
            uint32_t effect = weapon->fade.ownEffects[show ? 0 : 1];
            if (effect == 0) effect = fadeId;
            if (effect == 0) effect = GetWeaponFadeTime(ItemIdOf(equip.other), show);
            // 0 left: the component's own default fade.
            fading = StartMapObjectFade(*weapon, show, effect, show ? height : 0.0f);
        }
        // A cancelled fade leaves the weapon as decided at once.
        if (cancelFade && IsMapObjectFading(*weapon)) {
            StopMapObjectFade(*weapon);
            fading = false;
        }
        if (!fading) {
            weapon->flags0 = static_cast<uint8_t>(show ? weapon->flags0 | kMapObjectShown : weapon->flags0 & ~kMapObjectShown);
        }
    }
    return true;
}

bool GetPartyWeaponObjects(CScnGameWorld& world, uint32_t objectHandle, uint32_t weapons[2]) {
    weapons[0] = weapons[1] = 0;
    const PartyMemberWork* work = FindMemberOfObject(objectHandle, nullptr);
    if (work == nullptr) return false;
    for (const PartyMemberWork::Pair& equip : work->pairs) {
        const int32_t order = EquippedWeaponOrder(work->handle, equip.other);
        if (order >= 0 && world.GetMapObjects().FindMapObjectByHandle(equip.value) != nullptr) weapons[order] = equip.value;
    }
    return true;
}

bool IsPartyWeaponFading(CScnGameWorld& world, uint32_t objectHandle) {
    const PartyMemberWork* work = FindMemberOfObject(objectHandle, nullptr);
    if (work == nullptr) return false;
    for (const PartyMemberWork::Pair& equip : work->pairs) {
        const MapObject* weapon = world.GetMapObjects().FindMapObjectByHandle(equip.value);
        if (weapon != nullptr && IsMapObjectFading(*weapon)) return true;
    }
    return false;
}

bool SwitchMemberWeapon(CScnGameWorld& world, uint32_t objectHandle) {
    PartyMemberWork* work = FindMemberOfObject(objectHandle, nullptr);
    const MapObject* body = world.GetMapObjects().FindMapObjectByHandle(objectHandle);
    const CharaListEntry* chara = work != nullptr ? GetCharaStatus(work->handle) : nullptr;
    // Only a member holding a weapon of its main sets has one to switch to.
    if (body == nullptr || chara == nullptr || GetMemberWeaponMode(work->handle, 0) > 2) return false;
    ApplyPartyWeaponStance(world, objectHandle, body->battle.stance != 0, 0, false, false, 0, false);
    const uint32_t current = chara->status->equip_hadle[0].value;
    for (const PartyMemberWork::Pair& equip : work->pairs) {
        if (equip.other.value != current) continue;
        if (MapObject* weapon = world.GetMapObjects().FindMapObjectByHandle(equip.value)) {
            weapon->flags0 = static_cast<uint8_t>(weapon->flags0 | kMapObjectVisible);
        }
    }
    return true;
}

bool SetCharaSeriousMode(CScnGameWorld& world, uint32_t handle, bool serious, uint32_t messageValue,
                         uint32_t applyArgument, uint32_t messageArgument) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(handle);
    if (object == nullptr) return false;
    if ((object->battle.stance != 0) != serious) {
        for (MAP_OBJECT_MESSAGE& message : object->messages) {
            if (message.kind != 0) continue;
            message.kind = kStanceMessage;
            message.value = messageValue << 8 | (serious ? 1u : 0u);
            message.argument = messageArgument;
            break;
        }
        SetFacialExpression(*object, serious ? "SERIOUS"_h : "NORMAL"_h, 1.0f);
        // The stance asked for is the character's from now on: nothing else takes the message
        // up yet, and with the old stance kept the face could never turn back.
        object->battle.stance = serious ? 1 : 0;
    }
    // The character's actions take the stance as their attack mode: its set's battle actions are
    // chosen by it, and a follower in it is left to the battle instead of following. A character
    // whose control queue runs gets it as a stance request, in order with the frame's other
    // requests; the queue of one whose movement is off (or held by a script) is emptied unread,
    // so that one, and one without a queue, takes it straight into its action parameters.
    if (CCharaActParam* param = FindMapObjectActParam(*object)) {
        CtrlActStanceRequest request;
        request.stanceA = serious ? 1 : 0;
        request.stanceB = param->m_stanceB;
        CCharaCtrlAction* control = FindMapObjectMoveRequests(*object);
        if (control == nullptr || control->m_moveCtrlEnable == 0 || !control->AddStance(request))
            param->m_isAttackMode = serious;
    }
    ApplyPartyWeaponStance(world, handle, serious, applyArgument, false, false, 0, false);
    return true;
}

uint32_t GetPartyMemberStance(CharaHandle member) {
    CGDDPartyStatus* party = Party();
    const PartyMemberWork* work = party != nullptr ? party->FindMemberWork(member) : nullptr;
    return work != nullptr ? work->stance : 0u;
}

bool SetPartyMemberStance(CScnGameWorld& world, CharaHandle member, uint32_t value) {
    CGDDPartyStatus* party = Party();
    PartyMemberWork* work = party != nullptr ? party->FindMemberWork(member) : nullptr;
    if (work == nullptr) return false;
    work->stance = value;
    if (const MapObject* body = MemberObject(world, *work)) SetCharaSeriousMode(world, body->handle, value != 0, 0, 0, 0);
    return true;
}

void SetCharaFacial(CScnGameWorld& world, uint32_t handle, uint32_t facialId) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(handle);
    const CharaFaceRecord* record = FindFacial(facialId);
    if (object != nullptr && record != nullptr) {
        SetFacialExpression(*object, static_cast<uint32_t>(record->value2), record->values[0]);
    }
}

void SetCharaFacialMotion(CScnGameWorld& world, uint32_t handle, uint32_t facialId) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(handle);
    const CharaFaceRecord* record = FindFacial(facialId);
    if (object == nullptr || record == nullptr) return;
    // The facial motion is the record's second facial state: its id, then its three timings.
    FACIAL_STATE& motion = object->facialSecond;
    motion.expression = static_cast<uint32_t>(record->value2);
    motion.blendTime = record->values[1];
    motion.values[0] = record->values[2] < 0.0f ? motion.blendTime : record->values[2];
    motion.values[1] = record->values[3] < 0.0f ? motion.blendTime : record->values[3];
    motion.active = 1;
}

void ResetCharaFacialMotion(CScnGameWorld& world, uint32_t handle) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(handle);
    if (object == nullptr) return;
    object->facialSecond.expression = 0;
    object->facialSecond.blendTime = 0.3f;
    object->facialSecond.active = 1;
}

namespace {

bool MarkCollisionReady(CScnGameWorld& world, bool pair) {
    MapObject* leader = FindControlledMember(world);
    if (leader == nullptr || leader->charaSize.valid == 0) return false;
    leader->contacts.ready[0] = 1;
    if (pair) leader->contacts.ready[1] = 1;
    return true;
}

}  // namespace

bool MarkLeaderCollisionReady(CScnGameWorld& world) { return MarkCollisionReady(world, false); }
bool MarkLeaderCollisionReadyPair(CScnGameWorld& world) { return MarkCollisionReady(world, true); }

void SetMapObjectFlag4(CScnGameWorld& world, uint32_t handle, bool on) {
    MapObject* object = world.GetMapObjects().FindMapObjectByHandle(handle);
    if (object == nullptr) return;
    object->flags0 = static_cast<uint8_t>(on ? object->flags0 | kMapObjectShown : object->flags0 & ~kMapObjectShown);
}

}  // namespace vesk
