// The field world's scene requests (see world_requests.h).
#include "game/scene/world_requests.h"

#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/save/access/content_queries.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/play_counters.h"
#include "game/data/battle/encount_config.h"
#include "game/data/maps/func_point_config.h"
#include "game/data/game_data_root.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/event/event_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/world_objects.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/party/chara_status.h"
#include "game/scene/field/field_state_machine.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace world_requests_detail {
// 180 divided by pi: a yaw of 1.5708 radians becomes about 90 degrees in the battle return record.
constexpr float kRadiansToDegrees = 57.29578f;
// A phase number is major x 10,000 + minor.
constexpr uint32_t kPhaseMajorStep = 10000;

// Free means not used yet or already carried out. Each function that files a jump tests this
// before it clears and refills the request, so a waiting jump is not overwritten by a later one.
bool IsRequestFree(const MapJumpRequest& request) {
    return request.state == kRequestNone || request.state == kRequestDone;
}

// The controlled member's place and the three followers' positions from the party slots, and
// the camera; what is missing stays zero.
void FillReturnPlace(CScnGameWorld& world, MapJumpRequest& request) {
    // Callers clear the request first: this function writes only what it finds and leaves the
    // other fields as they are.
    FieldPartySlot& leader = world.GetControlledPartySlot();
    float position[3] = {};
    float yaw = 0.0f;
    if (GetMapObjectPlace(leader.objectHandle, position, &yaw)) {
        for (int i = 0; i < 3; ++i) request.parameters.returnPosition[i] = position[i];
        request.parameters.returnYaw = yaw;
    }
    uint32_t follower = 0;
    for (uint32_t slot = 0; slot < CScnGameWorld::kPartySlotCount && follower < 3; ++slot) {
        const FieldPartySlot& member = world.GetPartySlots()[slot];
        // The leader is recognised by address, not by handle, so the controlled slot has to be a
        // reference into this same slot array.
        if (&member == &leader) continue;
        // The index moves on before the place is looked up, so a follower without a map object
        // keeps its entry with `used` unset. With the leader in slot 1, slot 0 fills entry 0 and
        // slot 2 entry 1; if slot 0 has no object, slot 2 still goes to entry 1.
        MAP_CHANGE_FOLLOWER& out = request.parameters.followers[follower++];
        float at[3] = {};
        float turn = 0.0f;
        if (!GetMapObjectPlace(member.objectHandle, at, &turn)) continue;
        out.used = 1;
        for (int i = 0; i < 3; ++i) out.position[i] = at[i];
        out.yaw = turn;
    }
    if (const varo::CCamera* camera = varo::GetCurrentCamera()) {
        const varo::TVector3& eye = camera->GetEye();
        const varo::TVector3& target = camera->GetRef();
        request.cameraEye[0] = eye.x;
        request.cameraEye[1] = eye.y;
        request.cameraEye[2] = eye.z;
        request.cameraTarget[0] = target.x;
        request.cameraTarget[1] = target.y;
        request.cameraTarget[2] = target.z;
    }
}

// An id missing from the map table counts as no battle map, so a stale id in an encounter record
// falls through to the next choice.
bool IsBattleMap(uint32_t mapId) {
    const MAP_DATA_INFO* map = FindMapConfigData(mapId);
    return map != nullptr && (map->flags & 0x1) != 0;
}
}  // namespace world_requests_detail

using namespace world_requests_detail;

uint32_t ChooseFieldBattleMap(const CScnGameWorld& world, uint32_t encounterId) {
    if (encounterId != 0) {
        GameDataRoot* root = GetGameDataRoot();
        // A record whose map is not marked as a battle map does not end the search; the common
        // table still gets its turn.
        for (GameDataSlot slot : {GameDataSlot::EncountConfig, GameDataSlot::EncountConfigCommon}) {
            const auto* table = root != nullptr ? root->GetTable<GDSEncountConfig>(slot) : nullptr;
            const EncountRecord* record = table != nullptr ? table->FindEncount(encounterId) : nullptr;
            if (record == nullptr) continue;
            const uint32_t battleMap = static_cast<uint32_t>(record->value4);
            if (IsBattleMap(battleMap)) return battleMap;
        }
    }
    uint32_t battleMap = 0;
    if (const MAP_DATA_INFO* map = world.GetWorldMapConfig()) battleMap = static_cast<uint32_t>(map->preloadNameHash);
    // The area's hash replaces the world map's even when it is 0, and the fixed fallback below
    // then applies rather than the world map's value.
    if (const MapEnvEntry* area = world.GetAreaRecord()) battleMap = MapZoneRow::StageHash(*area);
    return battleMap != 0 ? battleMap : static_cast<uint32_t>("b01"_h);
}

// Works in three steps: the dungeon snapshot, the map jump, then the party's battle status. Only
// the middle step depends on the request being free, and only it decides the return value.
bool RequestFieldBattle(CScnGameWorld& world, uint32_t encounterId, uint32_t battleMapId, uint8_t flag,
                        bool randomDungeon, bool useGivenPosition, const float (&position)[3]) {
    if (battleMapId == 0) battleMapId = ChooseFieldBattleMap(world, encounterId);
    // A battle from a dungeon floor keeps the dungeon for the way back.
    if (randomDungeon && HasFloorManager()) {
        // Three coordinates and the yaw. A given position carries no yaw, so the fourth value
        // stays 0 in that case; otherwise it comes from the controlled member's object.
        float place[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (useGivenPosition) {
            for (int i = 0; i < 3; ++i) place[i] = position[i];
        } else {
            float at[3] = {};
            if (GetMapObjectPlace(world.GetControlledPartySlot().objectHandle, at, &place[3])) {
                for (int i = 0; i < 3; ++i) place[i] = at[i];
            }
        }
        GetRandomDungeonState().restorePending = 1;
        SaveDungeonSnapshot(world.GetWorldMapId(), place);
    }
    bool filed = false;
    CScnStateTrg& trigger = GetScnStateTrg();
    // A busy request is left untouched: the jump already waiting keeps its destination and its
    // return place.
    if (IsRequestFree(trigger.m_mapJump)) {
        MapJumpRequest& request = trigger.m_mapJump;
        ClearMapJumpRequest(&request);
        request.destinationMap = battleMapId;
        request.pointName = "btlp1"_h;
        request.returnToDungeon = randomDungeon ? 1 : 0;
        request.parameters.jumpKind = 0;
        request.parameters.returnMap = world.GetWorldMapId();
        FillReturnPlace(world, request);
        // Set after all fields are filled. From here IsRequestFree turns other jumps away until
        // the state is done or none again.
        request.state = kRequestWaiting;
        filed = true;
    }
    if (GameDataTableSet* data = GetGameDataContainer()) {
        data->partyStatus.work.battle.encounterId = encounterId;
        data->partyStatus.work.battle.flag = flag;
        data->partyStatus.work.battle.result = 0;
    }
    return filed;
}

// RequestFieldBattle first stores the leader's and the followers' real places; this function then
// wipes or replaces them in the filed request. That is possible because the request is only
// waiting at this point and everything runs on one thread.
bool RequestEncounterBattle(CScnGameWorld& world, uint32_t placementId, uint32_t battleMapId, bool recordReturn,
                            bool useGivenPlace, const float (&place)[4]) {
    const float position[3] = {place[0], place[1], place[2]};
    // With the dungeon flag false, the position and `useGivenPlace` have no effect inside this
    // call, as they feed only the dungeon snapshot. The given place is applied below.
    if (!RequestFieldBattle(world, placementId, battleMapId, 0, false, useGivenPlace, position)) return false;
    MAP_CHANGE_PARAM& parameters = GetScnStateTrg().m_mapJump.parameters;
    if (!recordReturn) {
        // Only the places are wiped; the return map and the camera stay as RequestFieldBattle
        // filled them.
        for (float& v : parameters.returnPosition) v = 0.0f;
        parameters.returnYaw = 0.0f;
        for (MAP_CHANGE_FOLLOWER& follower : parameters.followers) follower = MAP_CHANGE_FOLLOWER{};
    } else if (useGivenPlace) {
        // The followers are cleared because their stored positions belong to where the leader
        // really stood, not to the given place. With `recordReturn` alone neither branch runs and
        // the stored places stay.
        for (int i = 0; i < 3; ++i) parameters.returnPosition[i] = place[i];
        parameters.returnYaw = place[3];
        for (MAP_CHANGE_FOLLOWER& follower : parameters.followers) follower = MAP_CHANGE_FOLLOWER{};
    }
    return true;
}

// The mission id is written before any test, so it changes even when the jump is refused, and an
// id of 0 resets it.
bool RequestMapJumpById(CScnGameWorld& world, uint32_t jumpId) {
    GetArmyBattleManager().m_missionId = jumpId;
    if (jumpId == 0) return false;
    // The jump records are the current map's jump links, found by their id.
    GameDataRoot* root = GetGameDataRoot();
    const auto* points = root != nullptr ? root->GetTable<GDSFuncPointConfig>(GameDataSlot::MapFuncPointConfig) : nullptr;
    const MapJumpInfo* link =
        points != nullptr && points->IsLoaded() ? varo::FindRecordById(points->m_mapJumps, jumpId) : nullptr;
    // A link without a destination name cannot be turned into a map hash, so it is refused before
    // the request is touched.
    if (link == nullptr || link->to == nullptr || link->to[0] == '\0') return false;
    CScnStateTrg& trigger = GetScnStateTrg();
    if (!IsRequestFree(trigger.m_mapJump)) return false;
    MapJumpRequest& request = trigger.m_mapJump;
    ClearMapJumpRequest(&request);
    request.destinationMap = varo::CalcNameHash(link->to);
    // The entry point is the jump id itself, where a battle jump uses a hashed point name; `byId`
    // below marks the difference.
    request.pointName = jumpId;
    // The link's point names where the party stands on arrival (the destination's layout group).
    if (link->name != nullptr && link->name[0] != '\0') request.layoutGroup = varo::CalcNameHash(link->name);
    request.parameters.jumpKind = 2;
    request.parameters.returnMap = world.GetWorldMapId();
    request.byId = 1;
    FillReturnPlace(world, request);
    request.state = kRequestWaiting;
    return true;
}

bool RequestStartAtSavedPosition(CScnGameWorld&) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return false;
    // The pending start byte is taken even when the jump cannot be filed now.
    CPlayData& play = data->playData;
    if (play.m_pendingStart == 1) {
        play.m_phaseState = 3;
        // Integer division drops the minor part: phase 30,250 gives major 3, so the next phase is
        // filed as 40,000.
        const uint32_t major = data->phaseStatus.GetCurrentPhaseNumber() / kPhaseMajorStep;
        data->phaseStatus.SetNextPhaseNumber((major + 1) * kPhaseMajorStep);
    } else if (play.m_pendingStart == 2) {
        play.m_phaseState = 2;
    }
    play.m_pendingStart = 0;
    // The three character tables' work records (the playable characters, the funya and the scouted
    // residents) rebuilt from what was saved.
    static constexpr uint32_t kRebuiltCharaKinds[3] = {0, 1, 3};
    // Done before the request is tested, so the work records are rebuilt even when this function
    // returns false.
    for (uint32_t kind : kRebuiltCharaKinds) data->charaStatus.RecalcCharaListStatus(kind);
    CScnStateTrg& trigger = GetScnStateTrg();
    if (!IsRequestFree(trigger.m_mapJump)) return false;
    const CPlayData::PERMANENT& saved = data->playData.m_Permanent;
    uint32_t mapId = saved.m_map_id.value;
    float place[4] = {saved.m_pos[0], saved.m_pos[1], saved.m_pos[2], saved.m_pos[3]};
    // A saved map that its map change entry restricts now starts at the map's alternative entry.
    MAP_CONTENT_INFO alternative;
    // Both tests must hold: a restricted map without content info keeps the saved map and place.
    if (GetCommonLimitByte(mapId) != 0 && GetMapContentInfo(mapId, alternative)) {
        mapId = static_cast<uint32_t>(alternative.infoValue);
        for (int i = 0; i < 4; ++i) place[i] = alternative.words[i];
    }
    // On the world map a place inside a content area is moved to the area's own place.
    float moved[4];
    // Tests the map chosen so far, so an alternative entry that lies on the world map is checked
    // against the content areas too.
    if (GetMapKind(mapId) == kMapKindWorld && FindContentWorldMapArea(varo::TVector3(place[0], place[1], place[2]), moved)) {
        for (int i = 0; i < 4; ++i) place[i] = moved[i];
    }
    MapJumpRequest& request = trigger.m_mapJump;
    ClearMapJumpRequest(&request);
    request.destinationMap = mapId;
    for (int i = 0; i < 3; ++i) request.position[i] = place[i];
    request.yaw = place[3];
    // No entry point is named for this jump; the flag tells that the position and yaw carry the
    // arrival place.
    request.hasPosition = 1;
    request.state = kRequestWaiting;
    return true;
}

void SaveBattleReturnRecord(CScnGameWorld& world, uint32_t a, uint32_t b, uint32_t c, uint32_t extra, uint32_t d) {
    BATTLE_RETURN_RECORD& record = world.GetBattleReturn();
    // Emptied first, so that without a controlled object the position and yaw are zero instead of
    // left over from an earlier battle.
    record = BATTLE_RETURN_RECORD{};
    record.values[0] = a;
    record.values[1] = b;
    record.values[2] = c;
    // Mind the parameter order: `d` comes after `extra` in the signature but belongs to the fourth
    // value.
    record.values[3] = d;
    record.extra = extra;
    record.mapId = world.GetWorldMapId();
    float position[3] = {};
    float yaw = 0.0f;
    if (GetMapObjectPlace(world.GetControlledPartySlot().objectHandle, position, &yaw)) {
        for (int i = 0; i < 3; ++i) record.position[i] = position[i];
        record.yawDegrees = yaw * kRadiansToDegrees;
    }
}

void SetBattleReturnValue(CScnGameWorld& world, uint32_t valueB, uint32_t valueC) {
    BATTLE_RETURN_RECORD& record = world.GetBattleReturn();
    // The map id doubles as the in-use mark. Before SaveBattleReturnRecord has stored a map, the
    // values are dropped silently.
    if (record.mapId == 0) return;
    record.values[1] = valueB;
    record.values[2] = valueC;
}

FieldStateRequest* PushSceneStateRequest(CScnGameWorld& world, int32_t kind) {
    return PushFieldStateRequest(world, kind);
}

void SetEventPlayerTarget(const float (&position)[3], float value) {
    EVENT_PLAYER_PENDING& pending = GetEventController().GetPending();
    for (int i = 0; i < 3; ++i) pending.position[i] = position[i];
    pending.value = value;
    // The target and the range have separate flags, so setting one leaves a pending other one as
    // it was.
    pending.positionSet = 1;
}

void SetEventPlayerRange(float first, float second) {
    EVENT_PLAYER_PENDING& pending = GetEventController().GetPending();
    pending.range[0] = first;
    pending.range[1] = second;
    pending.rangeSet = 1;
}

void PopSceneStateRequest(CScnGameWorld& world) {
    FieldStateRequest* list = world.GetStateRequests();
    // Stopping one short of the end keeps `i + 1` inside the list. A list of A, B, C becomes B, C,
    // C, and the line after the loop empties the duplicate at the end.
    for (uint32_t i = 0; i + 1 < CScnGameWorld::kStateRequestCount; ++i) list[i] = list[i + 1];
    list[CScnGameWorld::kStateRequestCount - 1] = FieldStateRequest{};
}

// Unlike PopSceneStateRequest, nothing moves up: the head becomes an empty entry and the requests
// behind it keep their places.
void ClearSceneStateRequestHead(CScnGameWorld& world) {
    world.GetStateRequests()[0] = FieldStateRequest{};
}

}  // namespace vesk
