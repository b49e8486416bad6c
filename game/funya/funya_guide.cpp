// A funya squad as the party's guide: its leader walks ahead to the guide's target point and
// waits there facing on; the guide's distance bands and speeds go into the leader's record in the
// object world, the route's first point into its waypoint ring. Moving a unit by hand: by
// command it vanishes and shows up at the place, otherwise its move request is written directly.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_object_world.h"
#include "game/save/access/layout_points.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace funya_guide_detail {

constexpr float kRouteRadius = 0.3f;
// The route's only point so far: the layout point, to be reached within the route radius.
void SetRoutePoint(BEHAVIOR_ROUTE* route, const LayoutPoint* at) {
    if (route == nullptr || at == nullptr) return;
    BEHAVIOR_WAYPOINT& point = route->waypoints[route->start];
    point = BEHAVIOR_WAYPOINT();
    point.position = varo::TVector3(at->x, at->y, at->z);
    point.arrivalRadius = kRouteRadius;
    point.facing = at->yaw;
    point.faceFlag = 1;
    point.run = 1;
    route->count = 1;
}

}  // namespace funya_guide_detail

using namespace funya_guide_detail;

void CFunyaManager::MoveFunyaUnit(uint32_t unitHandle, bool byCommand, const float (&posRot)[4]) {
    const FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    if (unit == nullptr) return;
    if (byCommand) {
        FUNYA_CMD command;
        command.index = kFunyaCmdLeaveAndReturn;
        command.unit = unitHandle;
        command.flag = 1;
        SetCmdParamVector(command.params, "POS"_h, varo::TVector3(posRot[0], posRot[1], posRot[2]));
        SetCmdParamFloat(command.params, "ROT"_h, posRot[3]);
        IssueFunyaCommand(m_context, command);
        return;
    }
    FUNYA_CHARA* chara = m_chara.GetChara(unit->charaHandle);
    if (chara == nullptr) return;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
    if (object != nullptr && (chara->m_reqFlags & kFunyaReqTaken) == 0) {
        chara->m_pos[0] = object->position.x;
        chara->m_pos[1] = object->position.y;
        chara->m_pos[2] = object->position.z;
        chara->m_yaw = object->GetYaw();
        chara->m_dir[0] = posRot[0];
        chara->m_dir[1] = posRot[1];
        chara->m_dir[2] = posRot[2];
        chara->m_targetYaw = posRot[3];
        chara->m_speed = -1.0f;
        chara->m_mode = kFunyaMoveNone;
        for (float& v : chara->m_addMove) v = 0.0f;
        chara->m_reqFlags = kFunyaReqTaken | kFunyaReqPlace;
    }
    chara->m_followRequested = 1;
}

void CFunyaManager::StartFunyaGuide(uint32_t unitHandle) {
    FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    if (unit == nullptr) return;
    FUNYA_WALK_REQ walk;
    if (FunyaMemberHandle{unit->memberHandle}.IsLeader()) {
        const FUNYA_CHARA* chara = m_chara.GetChara(unit->charaHandle);
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* object =
            chara != nullptr && world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
        GameDataTableSet* data = GetGameDataContainer();
        if (object == nullptr || data == nullptr) return;
        const float at[3] = {object->position.x, object->position.y, object->position.z};
        SelectGuidePoint(at);
        const GuideInfoRecord* record = FindPartyGuideRecord();
        if (BEHAVIOR_GUIDE* part = GetOrAddFunyaObjectPart<BEHAVIOR_GUIDE>(unit->worldObject, kBehaviorGuide)) {
            if (record != nullptr) {
                float bands[6];
                GetGuideDistanceBands(record, bands);
                for (uint32_t i = 0; i < 6; ++i) part->bandsSq[i] = bands[i] * bands[i];
                part->bandStep = 0.1f;
                part->bandScale = 1.0f;
                part->bandWord = 0;
            }
            part->tuning = 0.1f;
            part->speeds[0] = 5.0f;
            part->speeds[1] = 0.49999997f;
            part->speedFlag = 0;
        }
        // The route: its first point in the leader's waypoint ring, walked to its last; a single
        // point otherwise (the chosen point of a group for the other kinds).
        BEHAVIOR_ROUTE* route = GetOrAddFunyaObjectPart<BEHAVIOR_ROUTE>(unit->worldObject, kBehaviorRoute);
        if (route != nullptr) *route = BEHAVIOR_ROUTE();
        const LayoutPoint* target = nullptr;
        if (record != nullptr && static_cast<uint32_t>(record->value2) == kGuideKindRange) {
            const LayoutGroupInfo* range = FindPartyGuideRange();
            if (range != nullptr && range->count != 0) {
                SetRoutePoint(route, GetGroupLayoutPoint(range->first));
                target = GetGroupLayoutPoint(uint64_t{range->first} + range->count - 1);
            }
        } else if (record != nullptr) {
            target = FindPartyGuidePoint(*record);
            SetRoutePoint(route, target);
        }
        if (target != nullptr) {
            walk.position[0] = target->x;
            walk.position[1] = target->y;
            walk.position[2] = target->z;
            walk.yaw = target->yaw;
        }
    }
    m_requests.Push(kFunyaRequestWalk, unitHandle, walk);
}

void CFunyaManager::StopFunyaGuide(uint32_t unitHandle) {
    FUNYA_WALK_REQ walk;
    walk.end = 1;
    m_requests.Push(kFunyaRequestWalk, unitHandle, walk);
    // The next walk starts a route of its own.
    const FUNYA_UNIT* unit = GetFunyaUnit(unitHandle);
    if (BEHAVIOR_ROUTE* route = unit != nullptr ? FindFunyaObjectPart<BEHAVIOR_ROUTE>(unit->worldObject, kBehaviorRoute) : nullptr) {
        *route = BEHAVIOR_ROUTE();
    }
}

void CFunyaManager::OnPartyGuideChanged(const GUIDE_INFO& before, const GUIDE_INFO& after) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    auto leaderOf = [&](const GUIDE_INFO& guide) -> uint32_t {
        if (guide.type != GUIDE_INFO::kFunya || !guide.charaHdl) return 0;
        const PartyFunyaWork* entry = data->partyStatus.FindFunyaSquadWork(guide.charaHdl);
        return entry != nullptr ? entry->unitHandle : 0;
    };
    if (const uint32_t old = leaderOf(before)) StopFunyaGuide(old);
    if (const uint32_t now = leaderOf(after)) StartFunyaGuide(now);
}

}  // namespace vesk
