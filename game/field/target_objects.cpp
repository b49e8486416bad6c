// The field target classes: where each one is, how it faces, from where it can be used, and
// what acting on it and facing it do.
#include "game/field/target_objects.h"

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/save/access/play_counters.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/world/objects/map_object_position.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/field/map_data.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/party/ride_records.h"
#include "game/world/trigger_scripts.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/objects/map_object_manager.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/save/npc_state_lists.h"
#include "game/save/play_data.h"

namespace vesk {

using varo::operator""_h;

namespace {

// The counter is a uint16_t, so the cap also keeps it far from wrapping at 65535.
constexpr uint16_t kMonumentCountCap = 9999;

// Targets keep a handle and resolve it here on each question, so a character that has gone shows
// up as null instead of as a stale pointer.
MapObject* FindFieldObject(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// Handle 0 means no object and is answered without a search.
varo::CObject* FindSearchObject(uint32_t handle) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// The check every action starts with: a world whose controlled member is live.
CScnGameWorld* ActingWorld() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && FindControlledMember(*world) != nullptr ? world : nullptr;
}

bool Queue(CScnGameWorld& world, uint8_t kind, uint32_t id, uint32_t argument) {
    return QueueTriggerCommand(world, kind, id, argument);
}

// The icon of `owner` over the controlled member.
void ShowIconAtPlayer(CScnGameWorld& world, uint32_t owner) {
    ShowTalkIcon(owner, GetControlledPartyHandle(world), kTalkIconAtPlayer, 1, 1.0f);
}

// The action of most places: mode 0 fires the trigger, mode 1 shows the icon over the player.
bool FireOrShowAtPlayer(uint8_t mode, uint8_t kind, uint32_t id, uint32_t argument = 0) {
    // The result is true only when a trigger was queued. Showing the icon returns false even when
    // it succeeds, so a caller can tell an action from a mere display.
    CScnGameWorld* world = ActingWorld();
    if (world == nullptr) return false;
    if (mode == 0) return Queue(*world, kind, id, argument);
    if (mode == 1) ShowIconAtPlayer(*world, id);
    return false;
}

// An upright cylinder around `centre`: the player inside when the height difference is below
// the half-height and the horizontal distance below the radius.
bool InCylinder(const varo::TVector3& centre, const varo::TVector3& player, float radius, float halfHeight) {
    // The yaw of 0 is of no consequence, because an upright cylinder is the same from every
    // heading.
    AreaShape cylinder{};
    cylinder.kind = AreaShape::kCylinder;
    cylinder.a = radius;
    cylinder.b = halfHeight;
    return AreaShape::Contains(cylinder, centre, 0.0f, player, 0.0f);
}

// Compares heights only and strictly: with a limit of 2.0 a difference of 1.9 passes and 2.0 does
// not. A null position fails, which is how targets whose object has gone drop out of the height
// checks.
bool HeightBelow(const varo::TVector3* position, const varo::TVector3& player, float limit) {
    return position != nullptr && std::fabs(player.y - position->y) < limit;
}

const OneplaceFuncRecord* FindOneplaceFuncPoint(uint32_t id) {
    const GDSOneplaceConfig* table = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    return table != nullptr ? table->FindFuncPoint(id) : nullptr;
}

}  // namespace

float YawOfRotation(const varo::TVector4& r) {
    // No component of a unit quaternion can exceed 1, so the marker value in w cannot be mistaken
    // for a real rotation.
    if (r.w == varo::CObject::kEulerMarker) return r.y;
    // The heading part of a unit quaternion with y up. For a quarter turn, y = w = 0.7071 and x =
    // z = 0: the first argument is 2 * 0.5 = 1, the second 1 - 2 * 0.5 = 0, and atan2(1, 0) gives
    // 1.5708.
    return std::atan2(2.0f * (r.y * r.w - r.z * r.x), 1.0f - 2.0f * (r.x * r.x + r.y * r.y));
}

uint32_t ShowTalkIcon(uint32_t owner, uint32_t anchor, uint32_t iconClass, uint32_t showMode, float scale) {
    CTalkIconCtrl* menu = GetTalkIconMenu();
    return menu != nullptr && menu->RequestIconAt(owner, anchor, iconClass, showMode, scale) ? 1u : 0u;
}

// ---- Characters --------------------------------------------------------------------------------

const varo::TVector3* CTargetObjectMoveTarget::GetTargetPosition() const {
    // The pointer leads into the live record and not to a copy, so it must not be kept beyond the
    // life of that record.
    const MapObject* object = FindFieldObject(objectHandle);
    return object != nullptr ? &object->position : nullptr;
}

float CTargetObjectMoveTarget::GetTargetYaw() const {
    const MapObject* object = FindFieldObject(objectHandle);
    return object != nullptr ? object->GetYaw() : 0.0f;
}

const varo::TVector3* CTargetObjectMoveTarget::GetTargetRootPosition() const {
    MapObject* object = FindFieldObject(objectHandle);
    return object != nullptr ? GetMapObjectPosition(*object) : nullptr;
}

bool CTargetObjectMoveTarget::CheckTargetHeight(const varo::TVector3& playerPosition) const {
    return HeightBelow(GetTargetPosition(), playerPosition, 2.0f);
}

// Both fields start at -1, which counts as not given. A width of 1.0 without a talk range yields
// 0.5 + 1.5 = 2.0.
float CTargetObjectNPC::GetTargetRange() const {
    if (talkRange > 0.0f) return talkRange;
    if (width > 0.0f) return width * 0.5f + 1.5f;
    return kTargetDefaultRange;
}

bool CTargetObjectNPC::DoTargetAction(uint8_t mode) {
    CScnGameWorld* world = ActingWorld();
    if (world == nullptr || npcId == 0) return false;
    const CCharaNpcController* npcs = GetNpcController();
    const CNpcData* npc = npcs != nullptr ? npcs->FindNpcData(npcId) : nullptr;
    if (npc == nullptr) return false;
    // An icon-only character turns a request to act into a request to show its icon. This has to
    // come before the mode 0 branch, or its talk trigger would be queued.
    if (mode == 0 && (npc->npcType & kNpcTypeIconOnly) != 0) mode = 1;
    if (mode == 0) {
        if (GameDataTableSet* data = GetGameDataContainer()) {
            // A character without a current talk entry only misses the seen record; its trigger is
            // queued all the same.
            const CURRENT_NPC_TALK* talk = FindCurrentNpcTalk(data->npcLists, npcId);
            if (talk != nullptr) RecordSeenTalk(GetCurrentNpcTalkTextId(talk));
        }
        return Queue(*world, kTriggerKindTalk, npcId, 0);
    }
    if (mode != 1) return false;
    CTalkIconCtrl* menu = GetTalkIconMenu();
    if (menu == nullptr || !menu->IsReady()) return false;
    varo::TVector3 at;
    if (objectHandle != 0) {
        const MapObject* object = FindFieldObject(objectHandle);
        // A handle that no longer resolves shows no icon, since there is no position to give it.
        if (object == nullptr) return false;
        at = object->position;
    }
    // The && binds tighter than the conditional, so 4 replaces the type only when both fields are
    // 0. An iconType of 0 with keepIconType 1 stays 0, and an iconType of 2 stays 2 either way.
    const uint8_t type = iconType == 0 && keepIconType == 0 ? 4 : iconType;
    menu->PlaceTalkIcon(MakeTalkIconRequest(at, objectHandle, npcId, kTalkIconAtCharacter, 1, 1.0f, type));
    return false;
}

float CTargetObjectParty::GetTargetRange() const {
    return width > 0.0f ? width * 0.5f + 1.5f : kTargetDefaultRange;
}

// Unlike the targets at one place, the icon hangs on the member's own object and not on the
// controlled member; memberId serves both as the trigger id and as the icon's owner.
bool CTargetObjectParty::DoTargetAction(uint8_t mode) {
    CScnGameWorld* world = ActingWorld();
    if (world == nullptr) return false;
    if (mode == 0) return Queue(*world, kTriggerKindPartyTalk, memberId, 0);
    if (mode == 1) ShowTalkIcon(memberId, objectHandle, kTalkIconAtCharacter, 1, 1.0f);
    return false;
}

// ---- One place ---------------------------------------------------------------------------------

const varo::TVector3* CTargetObjectOnePlace::GetTargetPosition() const {
    // Only handle 0 selects the stored position. A non-zero handle whose object has gone answers
    // null instead of falling back, so the target does not linger at its old place.
    if (objectHandle == 0) return &position;
    const MapObject* object = FindFieldObject(objectHandle);
    return object != nullptr ? &object->position : nullptr;
}

float CTargetObjectOnePlace::GetTargetYaw() const {
    const MapObject* object = objectHandle != 0 ? FindFieldObject(objectHandle) : nullptr;
    // In contrast to the position, the yaw does fall back to the stored value when the object
    // cannot be found.
    return object != nullptr ? object->GetYaw() : yaw;
}

const varo::TVector3* CTargetObjectOnePlace::GetTargetRootPosition() const {
    if (objectHandle == 0) return &position;
    MapObject* object = FindFieldObject(objectHandle);
    return object != nullptr ? GetMapObjectPosition(*object) : nullptr;
}

float CTargetObjectOnePlace::GetTargetRange() const {
    return areaShape != nullptr ? 9999.0f : kTargetDefaultRange;
}

// Both tests are made around the stored position, even when an object handle makes
// GetTargetPosition follow a moving object. Subclasses that use WithinHeight measure against the
// followed position instead.
bool CTargetObjectOnePlace::CheckTargetHeight(const varo::TVector3& playerPosition) const {
    if (areaShape != nullptr) return AreaShape::Contains(*areaShape, position, yaw, playerPosition, 0.0f);
    return InCylinder(position, playerPosition, 1.5f, 2.0f);
}

bool CTargetObjectOnePlace::WithinHeight(const varo::TVector3& playerPosition, float limit) const {
    return HeightBelow(GetTargetPosition(), playerPosition, limit);
}

float CTargetObjectTBox::GetFacingCosine() const {
    // Types 3 to 6, both ends included, have no facing cone; 2 and 7 get the default one.
    return boxType >= 3 && boxType <= 6 ? kTargetNoCone : kTargetDefaultApproachCosine;
}

bool CTargetObjectTBox::DoTargetAction(uint8_t mode) {
    return FireOrShowAtPlayer(mode, kTriggerKindTBox, id);
}

// Does the work of FireOrShowAtPlayer itself because the play counter may rise only after the
// trigger has really been queued.
bool CTargetObjectMonu::DoTargetAction(uint8_t mode) {
    CScnGameWorld* world = ActingWorld();
    if (world == nullptr) return false;
    if (mode == 0) {
        if (!Queue(*world, kTriggerKindMonu, id, 0)) return false;
        if (CGDDPlayData* play = GetPlayData()) {
            // The reference makes the increment land in the play data itself. A count of 9998 goes
            // to 9999 and then stays there.
            uint16_t& count = play->m_Permanent.m_MonuCnt;
            if (count < kMonumentCountCap) ++count;
        }
        return true;
    }
    if (mode == 1) ShowIconAtPlayer(*world, id);
    return false;
}

bool CTargetObjectFunyaJizo::DoTargetAction(uint8_t mode) {
    return FireOrShowAtPlayer(mode, kTriggerKindFunyaJizo, id);
}

bool CTargetObjectTeleSpot::DoTargetAction(uint8_t mode) {
    return FireOrShowAtPlayer(mode, kTriggerKindTeleSpot, id);
}

float CTargetObjectRandDungeonEntrance::GetTargetRange() const {
    const CScnGameWorld* world = GetScnGameWorld();
    // Map ids are compared as name hashes. Without a world the default range is returned.
    return world != nullptr && world->GetWorldMapId() == "s81"_h ? 3.0f : kTargetDefaultRange;
}

bool CTargetObjectRandDungeonEntrance::DoTargetAction(uint8_t mode) {
    // The one place target here that passes an argument along with its trigger; when only the icon
    // is shown the argument plays no part.
    return FireOrShowAtPlayer(mode, kTriggerKindDungeonEntrance, id, argument);
}

bool CTargetObjectRandDungeonObj::DoTargetAction(uint8_t mode) {
    CScnGameWorld* world = ActingWorld();
    if (world == nullptr) return false;
    if (mode == 0) {
        // The object type decides which trigger fires. Types without a case fire nothing, though
        // mode 1 below shows the icon for any type.
        switch (objectType) {
            case 5: return Queue(*world, kTriggerKindDungeonHeal, id, 0);
            case 8: return Queue(*world, kTriggerKindDungeonNextDoor, id, 0);
            case 9: return Queue(*world, kTriggerKindDungeonLastDoor, id, 0);
            default: return false;
        }
    }
    if (mode == 1) ShowIconAtPlayer(*world, id);
    return false;
}

const varo::TVector3* CTargetObjectFuncPoint::GetTargetRootPosition() const {
    // When there is something to look at, it is the stored position, even if the point has an
    // object handle; the base class would follow the object.
    return linkedId != 0 || lookAt != 0 ? &position : nullptr;
}

bool CTargetObjectFuncPoint::DoTargetAction(uint8_t mode) {
    CScnGameWorld* world = ActingWorld();
    if (world == nullptr) return false;
    if (mode == 0) {
        // The trigger comes first, and the map link is tried only when the trigger could not be
        // queued. The link is limited to points from list 2, so a point from list 1 with no
        // trigger returns false.
        if (Queue(*world, linkedId != 0 ? kTriggerKindLinkedFuncPoint : kTriggerKindFuncPoint, id, 0)) return true;
        return listNumber == 2 && UseMapLink(id, index, false);
    }
    // The icon appears only for placements 1 and 2; with the initial 0, facing the point shows
    // nothing.
    if (mode != 1 || (iconPlacement != 1 && iconPlacement != 2)) return false;
    CTalkIconCtrl* menu = GetTalkIconMenu();
    if (menu == nullptr || !menu->IsReady()) return false;
    // A missing record is not a failure: the icon then has the default type and, for placement 2,
    // stands at the point itself.
    const OneplaceFuncRecord* record = FindOneplaceFuncPoint(id);
    const uint8_t type = record != nullptr ? record->iconKind : kTalkIconTypeDefault;
    uint32_t anchor = 0;
    varo::TVector3 at = position;
    if (iconPlacement == 1) {
        // Used without a null check because ActingWorld has already found a controlled member in
        // this same call; keep that check ahead of this line.
        const MapObject* player = FindControlledMember(*world);
        anchor = player->handle;
        at = player->position;
    } else if (record != nullptr) {
        // The record's position is an offset from the point, not a place in the world: a point at
        // (10, 0, 5) with an offset of (0, 2, 0) puts the icon at (10, 2, 5). The anchor stays 0,
        // so the icon belongs to the place and not to an object.
        at = varo::TVector3(at.x + record->position[0], at.y + record->position[1], at.z + record->position[2]);
    }
    menu->PlaceTalkIcon(MakeTalkIconRequest(at, anchor, id, kTalkIconAtPlayer, 1, 1.0f, type));
    return false;
}

bool CTargetObjectFunyaTunnel::DoTargetAction(uint8_t mode) {
    return FireOrShowAtPlayer(mode, kTriggerKindFunyaTunnel, id);
}

bool CTargetObjectArmyMissionFlag::CheckTargetHeight(const varo::TVector3& playerPosition) const {
    // Takes the place of the base class check, so an area shape is not consulted here. The radius
    // equals the flag's target range and has to change along with it.
    return InCylinder(position, playerPosition, 2.25f, 2.0f);
}

bool CTargetObjectArmyMissionFlag::DoTargetAction(uint8_t mode) {
    return FireOrShowAtPlayer(mode, kTriggerKindArmyMissionFlag, id);
}

// ---- Doors -------------------------------------------------------------------------------------

namespace {

const MAP_DOOR_INFO* FindDoor(uint32_t doorId) {
    return GetMapDoorManager().doors.FindByKey(doorId);
}

}  // namespace

const varo::TVector3* CTargetObjectMapDoor::GetTargetPosition() const {
    const MAP_DOOR_INFO* door = FindDoor(doorId);
    const varo::CObject* object = door != nullptr ? FindSearchObject(door->objectHandle) : nullptr;
    return object != nullptr ? &object->GetLocalPos() : nullptr;
}

float CTargetObjectMapDoor::GetTargetYaw() const {
    const MAP_DOOR_INFO* door = FindDoor(doorId);
    const varo::CObject* object = door != nullptr ? FindSearchObject(door->objectHandle) : nullptr;
    if (object == nullptr) return 0.0f;
    const float yaw = YawOfRotation(object->GetLocalRot());
    // The back side faces half a turn away, and the wrap brings the result back within half a turn
    // of zero: a door yaw of -1.0 gives -4.14, which wraps to 2.14.
    return backSide != 0 ? varo::WrapAnglePi(yaw - varo::kPi) : yaw;
}

const varo::TVector3* CTargetObjectMapDoor::GetTargetRootPosition() const {
    const MAP_DOOR_INFO* door = FindDoor(doorId);
    if (door == nullptr) return nullptr;
    // The record holds plain floats, while the caller wants a pointer to a vector, so the point is
    // copied into a mutable member. The next call on the same target overwrites it.
    m_lookAt = varo::TVector3(door->lookAt[0], door->lookAt[1], door->lookAt[2]);
    return &m_lookAt;
}

bool CTargetObjectMapDoor::IsTargetEnabled() const {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* player = world != nullptr ? FindControlledMember(*world) : nullptr;
    if (player == nullptr) return false;
    // Lets through only a player turned more than about 101.5 degrees away from this side's yaw.
    // With a side yaw of 0, a player yaw of pi gives -1 and passes, and a player yaw of 0 gives 1
    // and fails. The other side's yaw is half a turn off, which flips the sign of the cosine, so
    // both sides of a door are never enabled at once; between -0.2 and 0.2 neither is.
    return std::cos(GetTargetYaw() - player->GetYaw()) <= -0.2f;
}

float CTargetObjectMapDoor::GetTargetRange() const {
    const MAP_DOOR_INFO* door = FindDoor(doorId);
    // The door's own opening distance serves as the range, so a change there also changes from how
    // far away the door can be used.
    return door != nullptr && door->door != nullptr ? door->door->m_distanceOpen : kTargetDefaultRange;
}

bool CTargetObjectMapDoor::CheckTargetHeight(const varo::TVector3& playerPosition) const {
    // No difference is below reachHeight's initial 0, so the field has to be filled in before the
    // door can pass this check.
    return HeightBelow(GetTargetPosition(), playerPosition, reachHeight);
}

bool CTargetObjectMapDoor::DoTargetAction(uint8_t mode) {
    return FireOrShowAtPlayer(mode, kTriggerKindMapDoor, doorId);
}

// ---- Gimmicks ----------------------------------------------------------------------------------

float CTargetObjectMapGimmick::GetTargetYaw() const {
    const varo::CObject* object = FindSearchObject(gimmickHandle);
    return object != nullptr ? YawOfRotation(object->GetLocalRot()) : 0.0f;
}

bool CTargetObjectMapGimmick::CheckTargetHeight(const varo::TVector3& playerPosition) const {
    return HeightBelow(&position, playerPosition, 3.0f);
}

// Acting queues no trigger here. It marks the gimmick's own entry and raises the manager's
// activated flag.
bool CTargetObjectMapGimmick::DoTargetAction(uint8_t mode) {
    CScnGameWorld* world = ActingWorld();
    if (world == nullptr) return false;
    if (mode == 1) {
        ShowIconAtPlayer(*world, gimmickHandle);
        return false;
    }
    if (mode != 0) return false;
    varo::CObject* object = FindSearchObject(gimmickHandle);
    if (object != nullptr && object->FindProperty("CMapGimmick"_h) != nullptr) {
        // The gimmick's entry is the one listed for its object.
        MapGimmickManager& manager = GetMapGimmickManager();
        for (const MAP_GIMMICK_INFO& entry : manager.gimmicks) {
            // Entries with id 0 are passed over because the id is the key for the lookup below.
            // The walk ends at the first entry that matches the handle.
            if (entry.objectHandle != gimmickHandle || entry.id == 0) continue;
            // The loop sees the entries as const, so the one to be changed is fetched again by its
            // id.
            if (MAP_GIMMICK_INFO* gimmick = FindMapGimmick(entry.id)) {
                gimmick->activation = 1;
                manager.activated = 1;
            }
            break;
        }
    }
    return true;
}

// ---- The ship ----------------------------------------------------------------------------------

const varo::TVector3* CTargetObjectShip::GetTargetPosition() const {
    return ship != nullptr ? &ship->position : nullptr;
}

float CTargetObjectShip::GetTargetYaw() const {
    return ship != nullptr ? ship->GetYaw() : 0.0f;
}

bool CTargetObjectShip::IsTargetEnabled() const {
    return ship != nullptr && ship->present != 0;
}

float CTargetObjectShip::GetApproachCosine() const {
    // The approach angle counts only while aboard; on foot the ship can be approached from any
    // side.
    return ship != nullptr && ship->aboard != 0 ? 0.0f : kTargetNoCone;
}

bool CTargetObjectShip::CheckTargetHeight(const varo::TVector3& playerPosition) const {
    if (ship == nullptr) return false;
    // While aboard the player's position does not matter, so this answer comes before the cylinder
    // test.
    if (ship->aboard != 0) return ship->landingKnown != 0;
    return InCylinder(ship->position, playerPosition, 5.0f, 2.0f);
}

bool CTargetObjectShip::DoTargetAction(uint8_t mode) {
    CScnGameWorld* world = ActingWorld();
    if (world == nullptr || ship == nullptr) return false;
    constexpr uint32_t kShip = "ship"_h;
    if (mode == 1) {
        ShowTalkIcon(kShip, ship->objectHandle, kTalkIconAtPlayer, 1, 1.0f);
        return false;
    }
    if (mode != 0) return false;
    // The request is 0 to leave and 1 to board. It is set before the landing check, so it changes
    // even when no landing place is known and nothing is queued.
    world->SetShipRequest(ship->aboard != 0 ? 0 : 1);
    if (ship->aboard != 0) {
        if (ship->landingKnown == 0) return false;
        // Leaving and boarding share one trigger kind and id; only the argument, the hash of "off"
        // or "on", tells them apart.
        return Queue(*world, kTriggerKindFuncPoint, kShip, "off"_h);
    }
    return Queue(*world, kTriggerKindFuncPoint, kShip, "on"_h);
}

}  // namespace vesk
