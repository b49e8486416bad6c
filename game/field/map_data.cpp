// Map data: the map's data groups and trigger sequence, its refresh, its generation mode and links.
#include "game/field/map_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/object/map_controller.h"
#include "engine/physics/ray_query.h"
#include "engine/script/res_script_kinds.h"
#include "game/army/army_battle_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/movement/move_points.h"
#include "game/collision/col_info.h"
#include "game/field/party/field_party_models.h"
#include "game/map/army_mission_flags.h"
#include "game/map/map_effect_points.h"
#include "game/map/map_func_points.h"
#include "game/map/map_refresh.h"
#include "game/map/map_sound_regions.h"
#include "game/save/access/kingdom_queries.h"
#include "game/world/map/map_queries.h"
#include "game/data/data_groups.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/maps/func_point_config.h"
#include "game/save/game_data_container.h"
#include "game/save/game_save_control.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/data/menus/layout_group.h"
#include "game/data/maps/map_caption_config.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_tables.h"
#include "game/field/behavior/behavior_world.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_zones.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/party/ride_records.h"
#include "game/field/ship_boarding.h"
#include "game/world/trigger_scripts.h"
#include "game/field/hud/world_hud.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/world/map/map_events.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/info_queue.h"
#include "game/world/objects/map_object_tables.h"
#include "game/map/gimmicks/hitable_objects.h"
#include "game/map/dungeon/oneplace_step.h"
#include "game/map/arrangement/placed_object_builders.h"
#include "game/map/gimmicks/tbox_setup.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/kingdom/kingdom_presentations.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/system/seam.h"
#include "game/world/scene_state_trg.h"

namespace vesk {

using varo::operator""_h;
using varo::TVector3;
using varo::TVector4;

namespace map_data_detail {

// The announce log's plain text line: its first argument is the text id's hash.

const MAP_DATA_INFO* FindMapRecord(uint32_t mapId) {
    // Gives null while the game data root or the map table is absent or still loading, so callers
    // treat "not ready" and "no such map" alike.
    GameDataRoot* root = GetGameDataRoot();
    const auto* maps = root != nullptr ? root->GetTable<GDSMapConfig>(GameDataSlot::MapConfig) : nullptr;
    return maps != nullptr && maps->IsLoaded() ? maps->FindMapRecord(mapId) : nullptr;
}

// The map id comes from the play data of the save container, not from the world's own map id; 0
// means there is no container.
uint32_t CurrentMapId() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? data->playData.m_Permanent.m_map_id.value : 0;
}

// A table that is present but not yet loaded counts as absent, so callers need just the one null
// test.
const GDSFuncPointConfig* FuncPoints() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSFuncPointConfig>(GameDataSlot::MapFuncPointConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// The map's tags: the language tags, then "MAP", "MAP_BASE_PATH", "MAP_NAME" and "CHAPTER".
struct MapTags {
    // The name and chapter texts are stored beside the tags that are given them, so they last as
    // long as the tags do.
    varo::TextTagArgs tags;
    char name[64] = {};
    char chapter[8] = {};
};

// Fills `out` in place, since the tags are given the buffers inside it. A missing code or base
// path becomes an empty text, so those tags exist for every map.
void BuildMapTags(MapTags& out, const MAP_DATA_INFO& record) {
    InitTextTagArgs(out.tags);
    out.tags.Add("MAP"_h, record.code != nullptr ? record.code : "");
    out.tags.Add("MAP_BASE_PATH"_h, record.basePath != nullptr ? record.basePath : "");
    GDSMapConfig::GetMapFolderName(&record, out.name, sizeof out.name);
    out.tags.Add("MAP_NAME"_h, out.name);
    const GameDataTableSet* data = GetGameDataContainer();
    const uint32_t chapter = data != nullptr ? data->phaseStatus.m_Parmanent.m_currentPhase.chapter_no : 0;
    // The chapter is written with two digits: 7 gives "07", and 112 gives "12" because the
    // remainder by 100 is taken.
    std::snprintf(out.chapter, sizeof out.chapter, "%02u", chapter % 100u);
    out.tags.Add("CHAPTER"_h, out.chapter);
}

}  // namespace map_data_detail

using map_data_detail::CurrentMapId;
using map_data_detail::FindMapRecord;
using map_data_detail::FuncPoints;

// Starts the loads and returns at once; IsMapDataLoading tells when they are over. An unknown map
// returns false before anything is requested, so there is nothing to undo. `keepEncounters` skips
// the encounter group here just as it does in ReleaseMapData, for a change of map that holds on to
// it.
bool RequestMapData(CScnGameWorld& world, uint32_t mapId, bool keepEncounters) {
    const MAP_DATA_INFO* record = FindMapRecord(mapId);
    if (record == nullptr) return false;
    map_data_detail::MapTags tags;
    map_data_detail::BuildMapTags(tags, *record);
    if (!keepEncounters) RequestGameDataEncountBattle(&tags.tags);
    RequestGameDataMap(&tags.tags);
    varo::vrqCSequence_Res** sequence = world.GetSequenceSlot(kWorldSeqMapTrigger);
    // Loaded only into an empty slot: a sequence still held there is kept, so the previous map's
    // must be released before this map's can load.
    if (*sequence == nullptr) LoadNamedScript(sequence, "MapTriggerSequence"_h, &tags.tags);
    // Kingdom maps need one more data group and the resident list; ReleaseMapData gives up both.
    if (GetMapKind(mapId) == kMapKindKingdom) {
        RequestGameDataKingdomMode(nullptr);
        if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) kingdom->SetUpNpcList();
    }
    return true;
}

// To be polled after RequestMapData. An empty sequence slot counts as finished, so a map without a
// trigger sequence does not block.
bool IsMapDataLoading(CScnGameWorld& world) {
    if (IsGameDataEncountBattleLoading() || IsGameDataMapLoading() || IsGameDataKingdomModeLoading()) return true;
    // A trigger sequence whose load failed (reported by its reader) is not waited for: the map
    // runs without it.
    const varo::vrqCSequence_Res* sequence = *world.GetSequenceSlot(kWorldSeqMapTrigger);
    return sequence != nullptr && !sequence->IsLoaded() && !sequence->IsLoadDone();
}

// The counterpart of RequestMapData. The placed objects are released before the map data group, so
// they are gone by the time that data is.
void ReleaseMapData(CScnGameWorld& world, bool keepEncounters) {
    world.GetMapObjects().ReleaseAllMapObjects();
    ReleaseGameDataMap();
    varo::vrqCSequence_Res** sequence = world.GetSequenceSlot(kWorldSeqMapTrigger);
    if (*sequence != nullptr) {
        // The runner is unbound by the sequence's name hash, which has to be read while the
        // sequence still exists; the release therefore comes second.
        UnbindTriggerSequence(world.GetGeneralTriggerRunner(), (*sequence)->GetNameHash());
        varo::ReleaseSequenceResource(sequence);
    }
    // Done without asking for the map's kind, so the caller need not know whether the map being
    // left was a kingdom map.
    ReleaseGameDataKingdomMode();
    if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) kingdom->EmptyNpcList();
    if (!keepEncounters) ReleaseGameDataEncountBattle();
}

// Without an NPC controller the party's equipment models and the enemy generation are still
// brought up to date.
void SetupMapNpcs(CScnGameWorld& world, bool resetEnemies, bool reload) {
    if (CCharaNpcController* npcs = GetNpcController()) {
        npcs->SetNpcBehaviourActive(true);
        npcs->SetupMapNpcs(reload);
    }
    RefreshPartyEquipModels(world);
    SetEnemyGenerationMode(resetEnemies);
}

// Building records and resident tags are handled on kingdom maps only, while the time advance
// below runs for a map of any kind, as long as the kingdom status exists.
void OnKingdomMapEnter(CScnGameWorld& world, uint32_t mapId) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return;
    if (GetMapKind(mapId) == kMapKindKingdom) {
        // Vacant land has its records before the clock runs, so nothing configured is missed.
        kingdom->CreateKingdomBuildings();
        RandomizeResidentTags();
    }
    AdvanceKingdomStatusTime();
    // Follows the time advance, so the announcement works from the status which that step leaves
    // behind.
    if (mapId == "k01"_h || mapId == "k03"_h) AnnounceTechComplete(world);
}

void ReleaseActiveFieldMap(CScnGameWorld& world) {
    MapTables& tables = world.GetMapTables();
    // The index is copied first because activeMap is overwritten further down.
    const uint32_t index = tables.activeMap;
    varo::IMapController* maps = varo::GetMapController();
    // The range test must come before the table access: with no active map the index is the
    // invalid marker, not an entry number.
    if (maps != nullptr && index < kMapEntryCount && tables.entries[index].IsUsed()) {
        maps->ReleaseMap(index);
        // The controller's current map is reset only if it is the one released; another map that
        // has become current meanwhile stays current.
        if (maps->GetCurrentMap() == index) maps->SetCurrentMap(maps->GetInvalidMapIndex());
    }
    // Cleared even when nothing was released, so a second call finds no active map.
    tables.activeMap = varo::kInvalidMapIndex;
    // The layout data belonged to the map just released.
    world.SetWorldMapData(nullptr);
}

// Brings what stands on the map in step with the current game state. It also runs again on a map
// already in play, through the refresh services and CKingdomMapRefresh. `mode` and `option` matter
// only as zero or non-zero, and only for the army mission flags.
void SetupMapObjects(CScnGameWorld& world, uint32_t mode, uint32_t option) {
    // The walkers' interest points are the new map's.
    if (CBehaviorWorld* behavior = GetBehaviorWorld()) behavior->GetInterests().BuildFromGameData();
    // The map first re-evaluates its own conditions, so the objects and points set up below follow
    // that result.
    RefreshMapObjectConditions(world);
    CMapObjectManager& objects = world.GetMapObjects();
    // The tables may be absent; the interest points and the map's conditions are refreshed all the
    // same.
    if (MapObjectTables* tables = objects.GetTables()) {
        SyncMapCollisionOps(*tables);
        SetupOnePlaceObjects(world);
        SyncMapEffectSlots(*tables);
        SetupMapFuncPoints(*tables, &world);
        SetupArmyMissionFlags(objects, *tables, mode != 0, option != 0);
    }
    // The ship and the airship stand on the world map once the story has released them (each
    // waits for its own game flag).
    if (GetMapKind(world.GetWorldMapId()) == kMapKindWorld && world.GetMapObjects().GetTables() != nullptr) {
        // Reached only on a world map whose object tables exist.
        SetShipReleased(world.GetMapObjects(), true);
        ReleaseAirship(world, true);
    }
}

void SetupOnePlaceObjects(CScnGameWorld& world) {
    CMapObjectManager& objects = world.GetMapObjects();
    MapObjectTables* tables = objects.GetTables();
    // Each set-up below fills or reads these tables, so without them there is nothing to do.
    if (tables == nullptr) return;
    SetupTreasureBoxes(objects, *tables, world.GetWorldMapId());
    SetupMonuments(objects, *tables);
    SetupFunyaJizo(objects, *tables);
    SetupPopUpPoints(*tables);
    SetupTeleSpots(*tables, world.GetWorldMapId());
    SetupRandomDungeonEntrances(objects, *tables, world.GetWorldMapId());
    SetupRandomDungeonObjects(objects, *tables);
    SetupHitableObjects(objects, *tables);
}

void RefreshMapObjectConditions(CScnGameWorld& world) {
    if (varo::IMapController* maps = varo::GetMapController()) {
        // The event is passed by address, so its hash needs a variable that lasts through the
        // call.
        const uint32_t hash = map_event::kOnCheckValidCondition;
        maps->SendEventToCurrentMap(&hash, nullptr, 0, 1);
    }
    FadeBlockPointLights(world, false);
    // The map's sound areas and regions follow the flags as the map's other content does.
    SyncWorldSoundAreas();
    // Doors and gimmicks are handled even when there is no map controller to receive the event
    // above.
    ResetMapDoors();
    StartMapGimmickInits();
}

// Bit 0 of the map record's flags selects mode 2; otherwise, or without a record, it is mode 1.
// Flags of 5 give 5 & 1 = 1 and so mode 2, flags of 4 give mode 1. The functions called take the
// opposite of `reset`, hence the negation.
void SetEnemyGenerationMode(bool reset) {
    const MAP_DATA_INFO* record = FindMapRecord(CurrentMapId());
    const uint8_t mode = record != nullptr && (record->flags & 1) != 0 ? 2 : 1;
    SetEnemyGenerateMode(mode, !reset);
    // The generator gets the same mode and the same negated flag as the call above, so the two
    // agree.
    if (EnemyGenerateManager* generator = GetEnemyGenerateManager()) generator->SetupMapGroups(mode, !reset);
}

// Returns true only if a message was queued. A missing table, a table still loading, or a link
// without a caption on the current map gives false and sets no flag.
bool PostMapCaption(CScnGameWorld& world, uint32_t linkId) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* captions = root != nullptr ? root->GetTable<GDSMapCaptionConfig>(GameDataSlot::MapCaptionConfig) : nullptr;
    if (captions == nullptr || !captions->IsLoaded()) return false;
    const MapCaptionEntry* entry = captions->FindCaption(CurrentMapId(), linkId);
    if (entry == nullptr) return false;
    const uint32_t flag = static_cast<uint32_t>(entry->flagNameHash);
    // The flag is set before the message is pushed, so it stays set even when the queue takes no
    // message.
    SetGlobalBitFlag(&flag, 1);
    CAPTION_MESSAGE message;
    // The caption goes through "%s" so that a percent sign in it is printed as it stands; a text
    // longer than the body is cut to fit.
    std::snprintf(message.body, sizeof message.body, "%s", entry->caption != nullptr ? entry->caption : "");
    InfoQueue& queue = world.GetInfoQueue(kInfoQueueCaption);
    const uint32_t handle = PushInfoMessage(queue, 0, &message, 0);
    if (handle != 0) ShowInfoMessage(queue, handle, false);
    return handle != 0;
}

// The callback that TestTriggerAreas hands to the check area walk. It returns 0 when a trigger
// script or the link itself took the event and 1 when nothing did. Kinds other than 1 (enter), 2
// (leave) and 4 (stay) are left alone.
uint32_t OnMapLinkTrigger(uint32_t kind, uint32_t linkId, uint32_t argument, uint32_t mode) {
    CScnGameWorld* world = GetScnGameWorld();
    uint8_t trigger = 0;
    switch (kind) {
        case 1:
            // The caption is posted on entering whatever happens next; its result does not affect
            // the return value.
            if (world != nullptr) PostMapCaption(*world, linkId);
            trigger = kTriggerKindAreaEnter;
            break;
        case 2: trigger = kTriggerKindAreaLeave; break;
        case 4: trigger = kTriggerKindAreaStay; break;
        default: return 1;
    }
    // A trigger script goes first: once its command is queued, the link's own jump and walk are
    // not started.
    if (world != nullptr && QueueTriggerCommand(*world, trigger, linkId, argument)) return 0;
    // The link acts by itself only in mode 2, and on entering or staying, not on leaving. With
    // kind 4 the last argument is true, so only the walk is tried; with kind 1 the jump is tried
    // as well.
    if (mode == 2 && (kind == 1 || kind == 4) && UseMapLink(linkId, argument, kind == 4)) return 0;
    return 1;
}

// The result speaks for the walk alone: a link that has a jump but no walk returns false although
// its jump was requested.
bool UseMapLink(uint32_t linkId, uint32_t index, bool skipJump) {
    (void)index;
    const GDSFuncPointConfig* points = FuncPoints();
    if (points == nullptr) return false;
    // A stay in a link's area walks but never jumps again.
    if (!skipJump) StartMapLinkJump(*points, linkId);
    return StartMapLinkWalk(*points, linkId);
}

// One link id is looked up in two separate tables. A jump record requests the map change; a
// preload record starts loading ahead for a destination. A link may have either, both or neither.
void StartMapLinkJump(const GDSFuncPointConfig& pointTable, uint32_t linkId) {
    const GDSFuncPointConfig* points = &pointTable;
    if (const MapJumpInfo* link = varo::FindRecordById(points->m_mapJumps, linkId)) {
        MapJumpRequest request;
        ClearMapJumpRequest(&request);
        // The record stores names while the request wants hashes. The hash of `name` becomes the
        // layout group, which GetMapStartPosition later uses to find the place of arrival.
        request.destinationMap = varo::CalcNameHash(link->to);
        request.pointName = linkId;
        request.layoutGroup = varo::CalcNameHash(link->name);
        // An area jump is marked as kind 1 and never sets the autosave map, because the autosave
        // sits in the other branch.
        if (link->bAreaJump) {
            request.parameters.jumpKind = 1;
        } else if (IsMapKindNotOf468(request.destinationMap)) {
            // Arriving through an ordinary link autosaves (free movement's map-entry set-up).
            if (CScnGameWorld* world = GetScnGameWorld()) world->GetSceneState().autosaveMap = request.destinationMap;
        }
        // Set after ClearMapJumpRequest and before the hand-over, so the scene state receives the
        // request already marked as waiting.
        request.state = kRequestWaiting;
        GetScnStateTrg().RequestMapJump(request, false);
    }
    if (const PrecedeLoadInfo* preload = varo::FindRecordById(points->m_precedeLoads, linkId)) {
        // The preload record does not name the map directly: its name leads to a jump record, and
        // that record's `to` leads to the map. If either step finds nothing, nothing is preloaded.
        const MapJumpInfo* named = varo::FindRecordById(points->m_mapJumps, varo::CalcNameHash(preload->name));
        const MAP_DATA_INFO* destination = named != nullptr ? FindMapRecord(varo::CalcNameHash(named->to)) : nullptr;
        if (destination != nullptr) {
            map_data_detail::MapTags tags;
            // The tags describe the destination, not the current map, so paths made with them lead
            // to the files of the map ahead.
            map_data_detail::BuildMapTags(tags, *destination);
            char type[8];
            std::snprintf(type, sizeof type, "%u", destination->kind);
            tags.tags.Add("MAP_TYPE"_h, type);
            PrecedeLoad(preload->pre_load_id.value, &tags.tags);
            RequestLinkPreLoadList(linkId, varo::CalcNameHash(preload->name), varo::CalcNameHash(named->to),
                                   &tags.tags);
        }
    }
}

// Sends a named character walking to the link's goal. Returns true only when the move was queued;
// a missing record, character name, world, move list or walker gives false.
bool StartMapLinkWalk(const GDSFuncPointConfig& points, uint32_t linkId) {
    const MovePointInfo* walk = varo::FindRecordById(points.m_movePoints, linkId);
    CScnGameWorld* world = GetScnGameWorld();
    CharaMoveRequestList* moves = GetMovePointList();
    if (walk == nullptr || walk->charaName == nullptr || world == nullptr || moves == nullptr) return false;
    const MapObject* walker = world->GetMapObjects().FindMapObjectById(varo::CalcNameHash(walk->charaName));
    // A link stayed in asks every frame: the walk already under way is not queued again.
    if (walker == nullptr || !moves->IsObjectFree(walker->handle)) return false;
    CharaMoveRequest request;
    // The walker's handle serves as both key and handle of the request, the same handle that
    // IsObjectFree was asked about above.
    request.key = walker->handle;
    request.handle = walker->handle;
    // The recorded position is the goal unless a named node is found below, which then replaces
    // it.
    request.target = walk->toPos;
    // A named node is the goal: the walker stops at its edge, the node's smallest scale short of it.
    varo::IObjectSearch* search = varo::GetObjectSearch();
    // The node is optional: without a search object, a name or a match it is null and the recorded
    // position stands.
    const varo::CObject* node =
        search != nullptr && walk->toObj != nullptr && walk->toObj[0] != '\0'
            ? search->Get(search->FindByName(varo::CalcNameHash(walk->toObj), varo::CObjectSearchList::kMaxLists))
            : nullptr;
    if (node != nullptr) {
        const varo::TVector3& at = node->GetLocalPos();
        const varo::TVector3& scale = node->GetLocalScale();
        // Scales may be negative, as on a mirrored node, so their absolute values are compared.
        const float edge = std::fmin(std::fabs(scale.x), std::fmin(std::fabs(scale.y), std::fabs(scale.z)));
        // Points from the node's centre toward the walker, on the ground plane only: a difference
        // in height does not change where the walker stops.
        varo::TVector3 back(walker->position.x - at.x, 0.0f, walker->position.z - at.z);
        const float length = std::sqrt(back.x * back.x + back.z * back.z);
        // With the node at x 0, the walker at x 10 and an edge of 1.5, pull is 1.5 / 10 = 0.15 and
        // the goal x is 1.5. A walker already inside the edge gets pull 1, its own spot, rather
        // than being sent outward. At distance 0 the test avoids dividing by zero.
        const float pull = length > 0.0f ? std::fmin(edge, length) / length : 0.0f;
        request.target = varo::TVector3(at.x + back.x * pull, at.y, at.z + back.z * pull);
    }
    // A recorded speed of 0 stands for "not given" and takes the default.
    request.speed = walk->fSpeed != 0.0f ? walk->fSpeed : kMapLinkWalkSpeed;
    request.action = walk->motName.value;
    request.walkMode = 1;
    request.jumpStart = walk->bInitJump ? 1 : 0;
    // The record says when gravity is off, while the request says when to keep the height, so the
    // sense is reversed.
    request.keepHeight = walk->bOffGravity ? 0 : 1;
    // Without a starting jump the height stays at the request's own default and the record's value
    // is ignored.
    if (walk->bInitJump) request.savedJumpHeight = walk->fJumpHeight;
    return moves->Add(request) != 0;
}

// Tries the keys from the most specific to the most general: the link, then the link's name, then
// the destination map. The first one that the table preloads ends the search and is returned; 0
// means that none did.
uint32_t RequestLinkPreLoadList(uint32_t linkId, uint32_t linkName, uint32_t destinationMap,
                                const varo::TextTagArgs* tags) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSMapPreLoadConfig>(GameDataSlot::MapPreLoadConfig) : nullptr;
    if (table == nullptr) return 0;
    for (const uint32_t key : {linkId, linkName, destinationMap}) {
        if (table->PreloadMapFiles(key, tags)) return key;
    }
    return 0;
}

// Three sources in rising priority: the map's initial position, the layout group's place, and a
// position carried by the request. A layout group that is not found leaves the map's initial
// position in force.
varo::TVector4 GetMapStartPosition(const MapJumpRequest& request) {
    TVector4 position;
    if (const MAP_DATA_INFO* record = FindMapRecord(request.destinationMap)) {
        position = TVector4(record->initialPosition[0], record->initialPosition[1], record->initialPosition[2], 0.0f);
    }
    if (request.hasPosition != 0) {
        // The fourth component is 0 here, not a facing; a caller that needs the facing takes it
        // from the request's yaw, as GetSaveFieldState does.
        position = TVector4(request.position[0], request.position[1], request.position[2], 0.0f);
    } else if (request.layoutGroup != 0) {
        if (const LAYOUT_GROUP* group = FindLayoutGroup(static_cast<int32_t>(request.layoutGroup))) {
            position = group->vector;
        }
    }
    return position;
}

// Without a controlled member the answer is false, so "not over void" can also mean that there was
// nobody to test.
bool IsLeaderOverVoid(CScnGameWorld& world) {
    const MapObject* leader = FindControlledMember(world);
    if (leader == nullptr) return false;
    varo::RAY_QUERY_INFO query;
    const TVector3& p = leader->position;
    // The ray starts 1 above the leader's position, so a floor level with the feet is not missed,
    // and runs 6 down. For a leader at height 2 it covers 3 down to -3, that is, 5 below the feet.
    varo::InitRaycastQuery(query, TVector4(p.x, p.y + 1.0f, p.z, 0.0f), TVector4(0.0f, -1.0f, 0.0f, 0.0f), 6.0f,
                           nullptr, varo::kRayOutDistance, 0.0f);
    query.queryFlags = varo::kRayQueryTouchFilter | varo::kRayQueryInitialOverlap;
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    // One hit is enough, because only the presence of ground matters and not which surface it is.
    return varo::RaycastQuery(query, &hit, 1) == 0;
}

// Writes x, y, z and the facing into the play data's four floats; the map id is not touched here.
// Without a controlled member or a save container the stored position stays as it was.
void SaveLeaderPosition(CScnGameWorld& world) {
    const MapObject* leader = FindControlledMember(world);
    GameDataTableSet* data = GetGameDataContainer();
    if (leader == nullptr || data == nullptr) return;
    CGDDPlayData& play = data->playData;
    play.m_Permanent.m_pos[0] = leader->position.x;
    play.m_Permanent.m_pos[1] = leader->position.y;
    play.m_Permanent.m_pos[2] = leader->position.z;
    play.m_Permanent.m_pos[3] = leader->rotation.y;
}

uint32_t TestTriggerAreas(CScnGameWorld& world, const varo::TVector3& position, uint32_t mask, bool clearContacts) {
    const CheckAreaResult result = world.GetCheckAreas().Walk(position, OnMapLinkTrigger, mask, clearContacts);
    // A result of kind 0 means the walk found nothing, so its code is not passed on.
    return result.kind != 0 ? result.code : 0u;
}

namespace map_refresh_services_detail {

// These three functions take no arguments so that they fit the pointers of MapRefreshServices; two
// of them look up the world themselves and do nothing while there is none.
void RefreshWorldEffectPoints() {
    SyncWorldMapEffectSlots();
    SyncWorldMapCollisionOps();
    SyncWorldSoundAreas();
}

void SetupWorldMapObjects() {
    if (CScnGameWorld* world = GetScnGameWorld()) SetupMapObjects(*world, 0, 0);
}

void CollectWorldTriggerAreas() {
    if (CScnGameWorld* world = GetScnGameWorld()) CollectTriggerAreas(*world, false);
}

}  // namespace map_refresh_services_detail

namespace map_save_source_detail {

// The map a jump has arrived on whose arrival has not placed the party yet (0: none).
uint32_t g_arrivalPending = 0;

// What a save takes of the field: the controlled member's position and facing, the world map and
// the current area's environment row, and whether the party is on the ship or the airship.
class CFieldSaveSource final : public ISaveFieldSource {
public:
    // Returns false without touching `out` when there is no world, no controlled member or no map,
    // so a caller must not use the state in that case.
    bool GetSaveFieldState(SaveFieldState* out) override {
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* leader = world != nullptr ? FindControlledMember(*world) : nullptr;
        // `world` needs no null test of its own: a leader is looked up only through an existing
        // world, so a leader that is not null implies the world is there.
        if (leader == nullptr || out == nullptr || world->GetWorldMapId() == 0) return false;
        out->mapId = world->GetWorldMapId();
        // A save made on a map the jump has arrived on before the party was placed there (the
        // map's entry trigger runs that early) would keep the leader where it stood on the map it
        // left: it takes the place the jump puts the party instead.
        const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
        // All three must name the same map. If the pending id is 7 while the world is on map 5, or
        // the jump record already names another destination, the leader's real place is saved.
        if (g_arrivalPending != 0 && g_arrivalPending == out->mapId && jump.destinationMap == out->mapId) {
            const varo::TVector4 start = GetMapStartPosition(jump);
            out->position[0] = start.x;
            out->position[1] = start.y;
            out->position[2] = start.z;
            // The facing comes from the jump itself, since the start position's fourth component
            // is 0 for a plain position.
            out->position[3] = jump.yaw;
        } else {
            out->position[0] = leader->position.x;
            out->position[1] = leader->position.y;
            out->position[2] = leader->position.z;
            out->position[3] = leader->rotation.y;
        }
        const MapEnvEntry* area = world->GetAreaRecord();
        // No area record gives environment 0, so the field is always filled.
        out->envId = area != nullptr ? static_cast<uint32_t>(area->orderValue) : 0;
        // 2 is the airship, 1 the ship and 0 neither. The airship is tested first and wins if both
        // are marked.
        out->fieldType = world->IsAirshipRiding() ? 2 : world->GetSceneState().shipRiding != 0 ? 1 : 0;
        return true;
    }
};
// Handed out by address in InstallMapRefreshServices, so it needs static lifetime.
CFieldSaveSource g_fieldSaveSource;

}  // namespace map_save_source_detail

// A map's id marks the arrival as still open and 0 closes it. While it is open, a save on that map
// stores the jump's arrival place instead of the leader's.
void SetPartyArrivalPending(uint32_t mapId) {
    map_save_source_detail::g_arrivalPending = mapId;
}

namespace oneplace_battle_links_detail {

// The collision group and tester mask of a breakable prop's shape in the battle list.
constexpr uint32_t kHitableGroup = 0x10;
constexpr uint32_t kHitableMask = 7;
constexpr float kHitableRadius = 0.5f;
// Lifts the centre of the shape above the prop's base: a prop at height 1 gets its centre at 1.8.
constexpr float kHitableRaise = 0.8f;

class COnePlaceBattleLinks final : public IOnePlaceBattleLinks {
public:
    // Returns the handle that RemoveHitableCollision needs later, or 0 when no battle list exists
    // to register in.
    uint64_t AddHitableCollision(HitableObjInfo& prop) const override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr || !battle->m_colList.IsCreated()) return 0;
        HIT_COL_REGIST_INFO shape;
        InitHitColRegistInfo(&shape);
        shape.ownerId = prop.id;
        shape.positionSource = kColPosTransform;
        // A turn about the vertical axis, with the translation in the fourth column. At yaw 0 the
        // turn has no effect; at a quarter turn c is 0 and s is 1, so the prop's own z axis points
        // along world x. The elements not set here keep what the initialisation gave them.
        const float c = std::cos(prop.yaw), s = std::sin(prop.yaw);
        shape.transform.m[0][0] = c;
        shape.transform.m[0][2] = s;
        shape.transform.m[2][0] = -s;
        shape.transform.m[2][2] = c;
        shape.transform.m[0][3] = prop.position.x;
        shape.transform.m[1][3] = prop.position.y + kHitableRaise;
        shape.transform.m[2][3] = prop.position.z;
        shape.group = kHitableGroup;
        shape.mask = kHitableMask;
        shape.shapeKind = kColCircle2;
        shape.params[0] = kHitableRadius;
        // The shape carries a pointer to the prop's record itself, so the record must stay in
        // place for as long as the shape is registered.
        shape.user = &prop;
        shape.enable = 1;
        // Starts at 0, so an add that writes no handle returns the same value as a missing list.
        uint32_t handle = 0;
        battle->m_colList.AddShapes(&handle, &shape, 1);
        return handle;
    }
    void RemoveHitableCollision(uint64_t collisionId) const override {
        CBattleManager* battle = GetBattleManager();
        // The battle list may already be gone when a prop is removed; there is then nothing left
        // to take out. The id is narrowed back to the 32-bit handle that AddHitableCollision
        // widened.
        if (battle != nullptr && battle->m_colList.IsCreated())
            battle->m_colList.RemoveKey(ColHandleKey(static_cast<uint32_t>(collisionId)));
    }
    bool IsArmyMissionCleared(uint32_t missionId) const override { return vesk::IsArmyMissionCleared(missionId); }
};

const COnePlaceBattleLinks g_onePlaceBattleLinks;
// Built from the object above, so their order in the file matters.
const SeamLink<IOnePlaceBattleLinks> g_onePlaceBattleLinksLink(g_onePlaceBattleLinks);

}  // namespace oneplace_battle_links_detail

namespace kingdom_map_refresh_detail {

// A building raised on the kingdom map: its set-up pass, whose pre-pass refreshes the event map's
// sound areas, brings the map's event objects and placed objects in step with the new state.
class CKingdomMapRefresh final : public IKingdomMapRefresh {
public:
    void RefreshMapObjects() const override {
        if (CScnGameWorld* world = GetScnGameWorld()) SetupMapObjects(*world, 0, 0);
    }
    bool IsNpcWorkPending() const override { return IsNpcControllerLoading(); }
    // Works off a pending layout change. The flag is tested first and cleared last, so calls
    // without a pending change cost nothing and one change is applied once, even if there is no
    // NPC controller or world at that moment.
    void ApplyKingdomLayoutChange() const override {
        if (!GetKingdomMapRefresh()) return;
        if (CCharaNpcController* npcs = GetNpcController()) {
            // The mark is reset before the layout is applied, so ApplyNpcRandomLayout starts with
            // it at 0.
            npcs->layoutMark = 0;
            npcs->ApplyNpcRandomLayout(true);
        }
        if (CScnGameWorld* world = GetScnGameWorld()) RefreshPartyEquipModels(*world);
        ClearKingdomMapRefresh();
    }
    bool CreateMapPart(uint32_t objectName) const override {
        varo::IMapController* maps = varo::GetMapController();
        if (maps == nullptr) return false;
        // Event arguments travel as an array of pointers to the values. The parameter is this
        // call's own copy, and its address is valid until the call returns.
        void* args[1] = {&objectName};
        const uint32_t hash = map_event::kOnCreateObject;
        return maps->SendEventToCurrentMap(&hash, args, 1, 0) != 0;
    }
    bool CheckMapConditions() const override {
        varo::IMapController* maps = varo::GetMapController();
        if (maps == nullptr) return false;
        const uint32_t hash = map_event::kOnCheckValidCondition;
        // The same event that RefreshMapObjectConditions sends, but with a last argument of 0 and
        // with the result passed on to the caller.
        return maps->SendEventToCurrentMap(&hash, nullptr, 0, 0) != 0;
    }
    // Goes to the object with this name rather than to the current map. The switch travels as a
    // byte, so the bool is converted first and the byte's address is passed.
    bool EnableMapPart(uint32_t objectName, bool enable) const override {
        uint8_t on = enable ? 1 : 0;
        void* args[1] = {&on};
        return varo::SendEventByName(objectName, map_event::kOnSetEnable, static_cast<void*>(args), 1);
    }
    // The name is used twice: to find the receiver and as the event's argument.
    bool RemoveMapPart(uint32_t objectName) const override {
        void* args[1] = {&objectName};
        return varo::SendEventByName(objectName, map_event::kOnDeleteObject, static_cast<void*>(args), 1);
    }
};

const CKingdomMapRefresh g_kingdomMapRefresh;
const SeamLink<IKingdomMapRefresh> g_kingdomMapRefreshLink(g_kingdomMapRefresh);

}  // namespace kingdom_map_refresh_detail

// Connects the save and the map refresh to the field code. Until it has run, neither has these
// functions to call.
void InstallMapRefreshServices() {
    // A save reads where the field stands through this.
    SetSaveFieldSource(&map_save_source_detail::g_fieldSaveSource);
    MapRefreshServices services;
    services.setupMapObjects = &map_refresh_services_detail::SetupWorldMapObjects;
    services.collectTriggerAreas = &map_refresh_services_detail::CollectWorldTriggerAreas;
    services.refreshMapEffectSlots = &map_refresh_services_detail::RefreshWorldEffectPoints;
    // IsNpcControllerLoading already has the right form and goes in directly, without a wrapper
    // like the three above.
    services.npcControllerBusy = &IsNpcControllerLoading;
    SetMapRefreshServices(services);
}

}  // namespace vesk
