// The army battle's gimmicks (see army_gimmicks.h).
#include "game/army/commands/army_gimmicks.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/math.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object_flags.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_generate.h"
#include "game/army/army_global_param.h"
#include "game/army/army_items.h"
#include "game/army/army_rewards.h"
#include "game/army/army_mission_groups.h"
#include "game/army/army_passive.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/army/army_sensors.h"
#include "game/army/army_progress.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_units.h"
#include "game/chara/action/easy_action_player.h"
#include "game/data/army/army_common_info.h"
#include "game/data/army/army_placement_info.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/data/loaded_table.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
using varo::operator""_h;

namespace {
constexpr const char* kArmyGimmickActPath = "common/action/army/act_army_gimmic.cfg.bin";
// LoadArmyGimmickActConfig registers the action file under this name and CreateGimmickModel asks
// for it by the same one, so they must stay equal.
constexpr uint32_t kArmyGimmickActName = "armyCommonGimmicAct"_h;

// Starts an easy-action set now with its own times (the chained sets follow it).
uint32_t PlayGimmickAction(EA_ACT_PLAYER* player, uint32_t set) {
    // The player is not tested here; both callers check it first.
    EaActRequest request;
    request.setName = set;
    request.interrupt = 1;
    return GetEaActParams(player, request);
}

// The income a base gives shows at the base, turned as it stands, at ten times its size.
void PlayArmyBaseIncomeEffect(const ARMY_BTL_GIMMICK& g) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = "ea01500"_h;
    request.position = g.position;
    // A turn about the upright axis as a quaternion uses the half angle: a rotation of pi gives
    // (0, 1, 0, 0).
    const float half = 0.5f * g.rotation;
    request.rotation = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    request.scale = {10.0f, 10.0f, 10.0f};
    varo::CreateEffect(request);
}
constexpr uint8_t kArmyTriggerGimmickHp = 214;
constexpr uint8_t kArmyTriggerGimmickEngaged = 213;
constexpr uint8_t kArmyTriggerGimmickAppeared = 219;
constexpr uint8_t kArmyTalkGimmickEngaged = 202;
constexpr uint8_t kArmyTalkGimmickAppeared = 203;
constexpr uint8_t kArmyTalkAllyBaseLow = 217;
constexpr uint32_t kArmyGimmickHpPassive = 0x9DA778D5u;
constexpr uint16_t kArmyGimmickRandomChannel = 8;  // the army's draws

// The creation serial of every gimmick handle; wraps past 0 to 1.
uint16_t g_armyGimmickSerial = 0;

// Starts at 1 and skips 0 when the 16 bits run over, as handle 0 marks an empty slot. A new serial
// for a reused slot is what makes old handles fail in GetArmyGimmick.
uint16_t NextArmyGimmickSerial() {
    if (++g_armyGimmickSerial == 0) g_armyGimmickSerial = 1;
    return g_armyGimmickSerial;
}

// Asks again on each call and gives null until the table is loaded, so callers need a path without
// it.
const GDSArmyBattleCommonInfo* ArmyGimmickCommonTable() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? root->GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// Id 0 means none here. The table does have a use for record 0, the shared settings, which
// CreateArmyGimmick reads directly from it.
const ArmyCommonGimmick* FindGimmickDefinition(uint32_t defId) {
    const GDSArmyBattleCommonInfo* table = ArmyGimmickCommonTable();
    return table != nullptr && defId != 0 ? table->FindArmyGimmick(defId) : nullptr;
}

const GDSArmyBattlePlacementInfo* ArmyGimmickPlacementTable() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSArmyBattlePlacementInfo>(
                                              GameDataSlot::ArmyBattleMissionPlacementConfig)
                                        : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

const ArmyPlacementGimmick* FindGimmickPlacement(uint32_t id) {
    const GDSArmyBattlePlacementInfo* table = ArmyGimmickPlacementTable();
    return table != nullptr && id != 0 ? table->FindPlacementGimmick(id) : nullptr;
}

// The placement record's fields by place: #2 definition, #10 and #11 the drop, #7 enemy, #12
// initially inactive, #13 kind (2: deferred), #15 level.
uint32_t PlacementDef(const ArmyPlacementGimmick& p) { return p.v2; }
bool PlacementEnemy(const ArmyPlacementGimmick& p) { return p.f7 != 0; }
bool PlacementInactive(const ArmyPlacementGimmick& p) { return p.f12 != 0; }
uint8_t PlacementKind(const ArmyPlacementGimmick& p) { return p.v13; }
uint8_t PlacementLevel(const ArmyPlacementGimmick& p) { return p.v15; }

float GimmickDefMaxHp(const ArmyCommonGimmick& d) { return d.v5; }
float GimmickDefAttack1(const ArmyCommonGimmick& d) { return d.v6; }
float GimmickDefDefence1(const ArmyCommonGimmick& d) { return d.v8; }
uint32_t GimmickDefCmd(const ArmyCommonGimmick& d) { return d.v7; }
float GimmickDefRebuildCost(const ArmyCommonGimmick& d) { return d.v9; }
float GimmickDefAttack99(const ArmyCommonGimmick& d) { return d.v10; }
float GimmickDefDefence99(const ArmyCommonGimmick& d) { return d.v11; }

// Without a game world the trigger counts as not taken, which lets the caller fall back to a talk
// line.
void QueueArmyGimmickTrigger(uint8_t kind, uint32_t id, bool* taken = nullptr) {
    CScnGameWorld* world = GetScnGameWorld();
    const bool took = world != nullptr && QueueTriggerCommand(*world, kind, id, 0);
    if (taken != nullptr) *taken = took;
}


// A missing player counts as busy, so nothing is pushed to it. Waiting sets count as well as the
// one playing.
bool IsEaPlayerBusy(const EA_ACT_PLAYER* player) {
    if (player == nullptr) return true;
    if (player->main.nameHash != 0) return true;
    for (const EA_ACT_PLAYER::QueueSlot& slot : player->queue)
        if (slot.info.nameHash != 0) return true;
    return false;
}

// A level-1 to level-99 figure at level L, in the order the figures were tuned with.
float GimmickLevelValue(float lo, float hi, uint8_t level) {
    // No level-99 figure means the value stays flat at the level-1 figure.
    if (hi == 0.0f) hi = lo;
    const float tlo = std::trunc(lo);
    const float thi = std::trunc(hi);
    // Level 0 is treated as 1, so the result never falls below the level-1 end of the range.
    const float L = static_cast<float>(std::max<uint8_t>(level, 1));
    // The factor is 1/98, the steps from level 1 to 99. From 10 to 59 at level 50: 49 / 98 * 49 +
    // 10 = 34.5, cut to 34.
    return std::trunc((thi - tlo) * 0.010204081f * (L - 1.0f) + tlo);
}

// The definition that replaces a flag of this kind. 0 means the kind is no flag, and
// CreateArmyGimmick uses that to decide whether rebuildFlag is set.
uint32_t RebuildAllyDefinition(uint8_t kind) {
    switch (kind) {
        case kArmyGimmickBaseFlag: return "gimmic_base_ally"_h;
        case kArmyGimmickCannonFlag: return "gimmic_cannon_ally"_h;
        case kArmyGimmickOarFlag: return "gimmic_oar_ally"_h;
        default: return 0;
    }
}

// Called only for kinds that RebuildAllyDefinition knows, so the default case is the oar flag.
float RebuildRadius(uint8_t kind) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    switch (kind) {
        case kArmyGimmickBaseFlag: return tuning.rebuildBaseLen;
        case kArmyGimmickCannonFlag: return tuning.rebuildCannonLen;
        default: return tuning.rebuildOarLen;
    }
}

// The track of a gimmick's side motion. Its actions play on track 0, where a new motion replaces
// the entry and cross-fades; the side state loops beside them on its own track, which starts
// without a blend and leaves the action's entry alone.
constexpr uint8_t kGimmickSideTrack = 1;

// The model shows the side the gimmick fights for: the enemy's state or the ally's.
void PlayGimmickSideMotion(const ARMY_BTL_GIMMICK& g) {
    // Does nothing while the model is not ready. A side changed before that still shows, because
    // OnGimmickObjectBuilt plays the motion from the side of that moment.
    varo::CObject* model = GetArmyGimmickModel(g);
    varo::gmdCAnimation* animation = model != nullptr ? varo::FindAnimation(model) : nullptr;
    if (animation == nullptr) return;
    uint32_t motion = (g.side & kArmySideEnemy) != 0 ? "状態敵1L"_h : "状態味方1L"_h;
    uint32_t play = 0;
    animation->PlayAnime(&play, motion, 0, kGimmickSideTrack, 0, 0);
}

// The gimmick's object stands: its side shows, the collisions and the opening come with it; an
// appearing one starts invisible.
void OnGimmickObjectBuilt(ARMY_BTL_GIMMICK_AREA& area, MapObject& object, ARMY_BTL_GIMMICK& record) {
    // Ends the wait: UpdateArmyGimmicks leaves a gimmick out of its main loop while this is set.
    record.loading = 0;
    PlayGimmickSideMotion(record);
    object.flags0 = static_cast<uint8_t>(object.flags0 & ~0x02u);
    // An appearing gimmick becomes solid only once it has come.
    if (record.appearing == 0) RegisterGimmickCollisions(area, object, record);
    if (record.appearing != 0) {
        // Alpha and target are both 0 with no time, so the model is not seen before
        // UpdateGimmickAppear fades it in.
        object.fade.targetAlpha = 0.0f;
        object.fade.alpha = 0.0f;
        object.fade.time = 0.0f;
        object.fade.pending = 1;
    }
}

// A model's gimmick: its object and easy-action player. False when the object cannot be made,
// also when the model table is not ready or does not hold the model: an object built from the
// bare hash would stand without a model for good.
bool CreateGimmickModel(ARMY_BTL_GIMMICK_AREA& area, ARMY_BTL_GIMMICK& record, uint32_t modelId) {
    CMapObjectManager* objects = GetMapObjectManager();
    const GDSCharaModel* models = LoadedGameTable<GDSCharaModel>(GameDataSlot::CharaModel);
    if (objects == nullptr || models == nullptr || models->FindModel(modelId) == nullptr) return false;
    char name[MapObject::kNameSize];
    // The handle makes the name differ between gimmicks that stand at the same time.
    std::snprintf(name, sizeof name, "army_gimmic%08x", record.handle);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.modelHash = modelId;
    // Shown, animated and drawn like every object the table makes: without these the model stays
    // switched off, and its actions would never move it.
    desc.flags = varo::kObjectDefaultFlags;
    desc.kind = kMapObjectKindArmyGimmick;
    desc.group = kArmyGimmickGroup;
    desc.words[0] = 2;
    desc.words[1] = 2;
    desc.byteValue = 0x22;
    desc.values[0] = 1.0f;
    record.mapObject = objects->CreateMapObject(desc);
    // The creation is judged by whether its handle can be found. On failure the handle is cleared
    // so that later code does not look for it.
    MapObject* object = objects->FindMapObjectByHandle(record.mapObject);
    if (object == nullptr) {
        record.mapObject = 0;
        return false;
    }
    object->position = record.position;
    object->rotation = {0.0f, record.rotation, 0.0f};
    object->modelId = modelId;
    EaActStartDesc start;
    start.owner = record.handle;
    start.dataId = kArmyGimmickActName;
    // The callbacks get the area's address and the gimmick's handle. The area must therefore stay
    // in place while its players exist, and a handle whose slot was reused is caught by
    // GetArmyGimmick.
    start.userData = &area;
    uint8_t param[16] = {};
    std::memcpy(param, &record.handle, sizeof record.handle);
    start.userParam = param;
    start.play = &PlayGimmickAnimation;
    start.query = &OnGimmickActQuery;
    record.actPlayer = area.actions.FindOrAddEaActData(start);
    // Holds the gimmick out of the frame's work until StepArmyGimmickBuilt finds the object built.
    record.loading = 1;
    if (EA_ACT_PLAYER* player = area.actions.FindPlayer(record.actPlayer)) {
        // The resting state to begin in: an inactive gate starts open, a character-like gimmick
        // uses its own set, and the rest share the basic one.
        uint32_t first = "基本アクション"_h;
        if (record.kind == kArmyGimmickGate && record.active == 0) first = "開"_h;
        if (record.kind == kArmyGimmickCharaLike) first = "キャラ基本アクション"_h;
        PushEaAction(player, first);
    }
    if (object->loadState >= kMapObjectLoadBuilding) return true;
    objects->UnloadMapObject(record.mapObject);
    return true;
}

}  // namespace

namespace {
// The gimmick a callback of its action player names, and its model's animation.
ARMY_BTL_GIMMICK* GimmickOfCallback(void* userData, void* userParam, varo::gmdCAnimation** animation) {
    // A gimmick comes back only together with an animation, so the callers may use that pointer
    // once the result is not null. A released gimmick or a model that is not ready gives null.
    if (userData == nullptr || userParam == nullptr) return nullptr;
    uint32_t handle = 0;
    std::memcpy(&handle, userParam, sizeof handle);
    ARMY_BTL_GIMMICK* g = GetArmyGimmick(*static_cast<ARMY_BTL_GIMMICK_AREA*>(userData), handle);
    varo::CObject* model = g != nullptr ? GetArmyGimmickModel(*g) : nullptr;
    *animation = model != nullptr ? varo::FindAnimation(model) : nullptr;
    return *animation != nullptr ? g : nullptr;
}
constexpr uint32_t kGimmickPlayOnce = 0x10;
constexpr uint32_t kGimmickPlayRestart = 0x20;
}  // namespace

// The action player's way to start a motion on the gimmick's model. It returns 0 when gimmick,
// animation or request is missing, else 1.
int32_t PlayGimmickAnimation(EaActPlayDesc* desc, EaActQueryState*, void* userData, void* userParam) {
    varo::gmdCAnimation* animation = nullptr;
    ARMY_BTL_GIMMICK* g = GimmickOfCallback(userData, userParam, &animation);
    if (g == nullptr || desc == nullptr) return 0;
    // A motion that does not loop, with previousAttr4 set, gets 0x10 | 0x20 = 0x30; a looping one
    // without it gets 0.
    const uint32_t flags =
        (desc->looping != 0 ? 0u : kGimmickPlayOnce) | (desc->previousAttr4 != 0 ? kGimmickPlayRestart : 0u);
    uint32_t play = 0;
    animation->PlayAnime(&play, desc->motion, flags, 0, 0, 0);
    // Kept so that OnGimmickActQuery can find this motion's entry again.
    g->motionPlay = play;
    varo::gmdCObjPlayAnime* player = animation->GetPlayer();
    if (varo::PLAY_MANAGE_INFO* entry = player != nullptr ? player->GetEntry(play) : nullptr) {
        // The same motion asked for again plays on in its entry: the request's flags hold.
        entry->m_playFlags = (entry->m_playFlags & ~(kGimmickPlayOnce | kGimmickPlayRestart)) | flags;
        // A negative rate becomes a slow forward 0.1. A rate of 0 is kept.
        entry->m_speed = desc->rate < 0.0f ? 0.1f : desc->rate;
        entry->m_active = 1;
    }
    return 1;
}

// Tells the action player how far the motion started by PlayGimmickAnimation has come. It returns
// 1 even when there is nothing to report, and state is then left as it was.
int32_t OnGimmickActQuery(EaActPlayDesc*, EaActQueryState* state, void* userData, void* userParam) {
    varo::gmdCAnimation* animation = nullptr;
    ARMY_BTL_GIMMICK* g = GimmickOfCallback(userData, userParam, &animation);
    if (g == nullptr) return 0;
    varo::gmdCObjPlayAnime* player = animation->GetPlayer();
    const varo::PLAY_MANAGE_INFO* entry =
        player != nullptr && g->motionPlay != 0 ? player->GetEntry(g->motionPlay) : nullptr;
    // State is filled only for a motion still under way. Past this test m_reachedEnd is 0, so the
    // three end marks are written as 0.
    if (entry != nullptr && entry->m_active != 0 && entry->m_motionHash != 0 && entry->m_reachedEnd == 0 &&
        state != nullptr) {
        state->currentMotion = entry->m_motionHash;
        state->value = entry->GetNormalizedPosition();
        state->phaseMotionFinished = state->endRequested = state->loopMayEnd = entry->m_reachedEnd;
    }
    return 1;
}

// An unknown handle or a missing player reads as not playing, so a caller waiting on the act does
// not hang when the gimmick is gone.
bool IsGimmickEaActPlaying(const ARMY_BTL_GIMMICK_AREA& area, uint32_t handle, uint32_t serial) {
    const ARMY_BTL_GIMMICK* g = GetArmyGimmick(area, handle);
    const EA_ACT_PLAYER* player = g != nullptr ? area.actions.FindPlayer(g->actPlayer) : nullptr;
    return player != nullptr && IsEaActPlaying(player, serial);
}

uint32_t PlayGimmickEaAct(ARMY_BTL_GIMMICK_AREA& area, uint32_t handle, const ARMY_GIMMICK_ACT& act) {
    const ARMY_BTL_GIMMICK* g = GetArmyGimmick(area, handle);
    EA_ACT_PLAYER* player = g != nullptr ? area.actions.FindPlayer(g->actPlayer) : nullptr;
    if (player == nullptr || act.actionId == 0) return 0;
    EaActRequest request;
    request.setName = act.actionId;
    // Zero or negative times become -1; a time of 2 is passed on as it is.
    request.loopTime = act.time > 0.0f ? act.time : -1.0f;
    request.tag = act.flags;
    request.interrupt = 1;
    return GetEaActParams(player, request);
}

// Kind comes from the definition and side from the placement, so both records must exist. On false
// neither output is written, and either pointer may be null.
bool GetArmyPlacementKind(uint32_t id, uint8_t* kind, bool* enemy) {
    const ArmyPlacementGimmick* placement = FindGimmickPlacement(id);
    const ArmyCommonGimmick* def = placement != nullptr ? FindGimmickDefinition(PlacementDef(*placement)) : nullptr;
    if (def == nullptr) return false;
    if (kind != nullptr) *kind = GimmickDefKind(*def);
    if (enemy != nullptr) *enemy = PlacementEnemy(*placement);
    return true;
}

uint32_t GimmickDefModel(const ArmyCommonGimmick& d) { return d.v3; }
uint32_t GimmickDefMotion(const ArmyCommonGimmick& d) { return d.v12; }
uint8_t GimmickDefKind(const ArmyCommonGimmick& d) { return d.v2; }
bool GimmickDefObjective(const ArmyCommonGimmick& d) { return d.f4 != 0; }

// A plain overwrite that does not free the list of mission groups. For a record that has been in
// use, call DestroyArmyGimmickRecord.
void ConstructArmyGimmickRecord(ARMY_BTL_GIMMICK& record) {
    record = ARMY_BTL_GIMMICK{};  // every target empty (part 8), best distance -1
}

// The reset sets the list pointer back to its default after the delete, so a second call on the
// same record does no harm.
void DestroyArmyGimmickRecord(ARMY_BTL_GIMMICK& record) {
    delete[] record.missionEnemies;
    ConstructArmyGimmickRecord(record);
}

// Overwrites the placements pointer without freeing it, so it suits a fresh area or one whose
// lists were just deleted.
void ConstructArmyGimmickArea(ARMY_BTL_GIMMICK_AREA& area) {
    for (ARMY_BTL_GIMMICK& record : area.records) ConstructArmyGimmickRecord(record);
    area.actConfigId = 0;
    area.highWater = 0;
    area.running = 0;
    area.placements = nullptr;
    area.placementCount = 0;
}

// Frees memory and action players only. Map objects, hit shapes and collisions are given back by
// ReleaseArmyGimmickArea, which has to run before this while the battle still holds them.
void DestroyArmyGimmickArea(ARMY_BTL_GIMMICK_AREA& area) {
    for (ARMY_BTL_GIMMICK& record : area.records) DestroyArmyGimmickRecord(record);
    area.actions.ClearEaActDataList();
    delete[] area.placements;
    ConstructArmyGimmickArea(area);
}

ARMY_BTL_GIMMICK_AREA::~ARMY_BTL_GIMMICK_AREA() {
    DestroyArmyGimmickArea(*this);
}

// May be called on a used area: old records and placements are freed first. The result tells
// whether the action list could be set up.
bool InitArmyGimmickArea(ARMY_BTL_GIMMICK_AREA& area) {
    area.actConfigId = 0;
    area.running = 0;
    area.highWater = 0;
    for (ARMY_BTL_GIMMICK& record : area.records) DestroyArmyGimmickRecord(record);
    delete[] area.placements;
    area.placements = nullptr;
    area.placementCount = 0;
    return area.actions.InitEaActDataList(kArmyGimmickAreaId, kArmyGimmickActCapacity, kArmyGimmickActCapacity);
}

// Each gimmick is released while the action list and highWater are still intact, because
// ReleaseArmyGimmick uses both. The second pass resets the slots that the first one skipped for
// having no handle.
void ReleaseArmyGimmickArea(ARMY_BTL_GIMMICK_AREA& area) {
    for (ARMY_BTL_GIMMICK& record : area.records) ReleaseArmyGimmick(area, record);
    for (ARMY_BTL_GIMMICK& record : area.records) DestroyArmyGimmickRecord(record);
    area.highWater = 0;
    area.actions.ClearEaActDataList();
    area.actConfigId = 0;
    area.running = 0;
    delete[] area.placements;
    area.placements = nullptr;
    area.placementCount = 0;
}

// Registers once; later calls find the id set and just report success.
bool LoadArmyGimmickActConfig(ARMY_BTL_GIMMICK_AREA& area) {
    if (area.actConfigId == 0) area.actConfigId = area.actions.RegisterEaActData(kArmyGimmickActName, kArmyGimmickActPath);
    return area.actConfigId != 0;
}

// False also when nothing was registered or the entry has no data, so false does not mean the file
// is loaded.
bool IsArmyGimmickActLoading(const ARMY_BTL_GIMMICK_AREA& area) {
    const EA_ACT_DATA* entry = area.actions.FindEaActData(area.actConfigId);
    return entry != nullptr && entry->data != nullptr && entry->data->GetRefCount() != 0 && entry->data->IsLoadPending();
}

// ---- lookups ----

ARMY_BTL_GIMMICK* GetArmyGimmick(ARMY_BTL_GIMMICK_AREA& area, uint32_t handle) {
    // The slot says where to look and the full handle says whether the same gimmick is still
    // there. The range test comes before the array is touched.
    const uint32_t slot = ArmyGimmickHandle::Slot(handle);
    if (handle == 0 || slot >= kArmyGimmickSlots || area.records[slot].handle != handle) return nullptr;
    return &area.records[slot];
}

// Shares the lookup above, which writes nothing; the cast does not lead to a change of the area.
const ARMY_BTL_GIMMICK* GetArmyGimmick(const ARMY_BTL_GIMMICK_AREA& area, uint32_t handle) {
    return GetArmyGimmick(const_cast<ARMY_BTL_GIMMICK_AREA&>(area), handle);
}

// Searches up to highWater, which is one past the last used slot. Empty slots may lie below it, so
// the handle is tested as well.
ARMY_BTL_GIMMICK* FindArmyGimmick(ARMY_BTL_GIMMICK_AREA& area, uint32_t id) {
    if (id == 0) return nullptr;
    for (uint32_t i = 0; i < area.highWater && i < kArmyGimmickSlots; ++i) {
        if (area.records[i].handle != 0 && area.records[i].id == id) return &area.records[i];
    }
    return nullptr;
}

// Gives the slot even when it is empty; the caller has to test its handle.
ARMY_BTL_GIMMICK* GetArmyGimmickSlot(ARMY_BTL_GIMMICK_AREA& area, uint32_t index) {
    return index < kArmyGimmickSlots ? &area.records[index] : nullptr;
}

// Null for ids that no placement carries, as with the hashed ids of flags and rebuilt gimmicks,
// and before SpawnArmyMissionGimmicks has filled the list.
ARMY_BTL_PLACEMENT_STATE* FindGimmickPlacementState(ARMY_BTL_GIMMICK_AREA& area, uint32_t id) {
    for (uint32_t i = 0; i < area.placementCount; ++i)
        if (area.placements[i].id == id) return &area.placements[i];
    return nullptr;
}

bool IsArmyGimmickLoading(const ARMY_BTL_GIMMICK_AREA& area) {
    for (const ARMY_BTL_GIMMICK& record : area.records)
        if (record.handle != 0 && record.loading != 0) return true;
    return false;
}

uint8_t GetGimmickTargetPriority(uint32_t kind) {
    static constexpr uint8_t kPriority[10] = {0, 1, 0, 3, 0, 2, 0, 0, 0, 4};
    return kind < 10 ? kPriority[kind] : 0;
}

// ---- predicates ----

bool IsGimmickSkillBuilt(const ARMY_BTL_GIMMICK& g) { return g.skillBuilt != 0; }
// For a gate, active means shut and inactive means open.
bool IsGateOpen(const ARMY_BTL_GIMMICK& g) { return g.kind == kArmyGimmickGate && g.active == 0; }
bool IsBreakableWall(const ARMY_BTL_GIMMICK& g) {
    return g.kind == kArmyGimmickWall && g.def != nullptr && GimmickDefObjective(*g.def);
}
// A missing definition counts as having no model.
bool IsModelessBase(const ARMY_BTL_GIMMICK& g) {
    return g.kind == kArmyGimmickBase && (g.def == nullptr || GimmickDefModel(*g.def) == 0);
}
// A base that has not yet been active does not count. wasActive tells "switched off" from "not
// switched on so far".
bool IsInactiveBase(const ARMY_BTL_GIMMICK& g) { return IsModelessBase(g) && g.active == 0 && g.wasActive != 0; }
bool IsArmyGimmickObjective(const ARMY_BTL_GIMMICK& g) {
    return g.kind != kArmyGimmickWall && g.kind != kArmyGimmickCharaLike && !IsModelessBase(g);
}
// Looser than IsArmyGimmickObjective: a base without a model still counts here until it has been
// switched off.
bool IsArmyGimmickLiveObjective(const ARMY_BTL_GIMMICK& g) {
    return g.kind != kArmyGimmickWall && g.kind != kArmyGimmickCharaLike && !IsInactiveBase(g);
}
// Destroyed gimmicks are not left out, so one that is falling counts until its slot is released.
bool HasAllyGimmickOfKind(const ARMY_BTL_GIMMICK_AREA& area, uint8_t kind) {
    for (uint32_t i = 0; i < area.highWater && i < kArmyGimmickSlots; ++i) {
        const ARMY_BTL_GIMMICK& g = area.records[i];
        if (g.handle != 0 && (g.side & 0x02u) != 0 && IsArmyGimmickLiveObjective(g) && g.kind == kind) return true;
    }
    return false;
}
bool HasEnemyGimmickObjective(const ARMY_BTL_GIMMICK_AREA& area) {
    for (uint32_t i = 0; i < area.highWater && i < kArmyGimmickSlots; ++i) {
        const ARMY_BTL_GIMMICK& g = area.records[i];
        if (g.handle != 0 && (g.side & 0x04u) != 0 && IsArmyGimmickLiveObjective(g)) return true;
    }
    return false;
}

// ---- creation, stats, release ----

void CalcArmyGimmickStats(ARMY_BTL_GIMMICK& record) {
    // A gimmick built by a skill keeps its own level; others take the level the mission makes of
    // theirs.
    record.effectiveLevel = record.skillBuilt != 0 ? record.level : GetArmyMissionLevel(record.level);
    // Without a definition attack and defence keep the values they had.
    if (record.def == nullptr) return;
    record.attack = GimmickLevelValue(GimmickDefAttack1(*record.def), GimmickDefAttack99(*record.def), record.effectiveLevel);
    record.defence =
        GimmickLevelValue(GimmickDefDefence1(*record.def), GimmickDefDefence99(*record.def), record.effectiveLevel);
}

// Fills the first free slot from definition, placement and setup, then makes the model. It returns
// the new handle, or 0 when the definition is unknown, the table is full or the model cannot be
// made. A modelless gimmick is ready at once; others stay loading for some frames.
uint32_t CreateArmyGimmick(CArmyBattleData& data, const ARMY_BTL_GIMMICK_SETUP& setup) {
    ARMY_BTL_GIMMICK_AREA& area = data.gimmicks;
    const ArmyCommonGimmick* def = FindGimmickDefinition(setup.defId);
    if (def == nullptr) return 0;
    uint32_t slot = 0;
    while (slot < kArmyGimmickSlots && area.records[slot].handle != 0) ++slot;
    if (slot >= kArmyGimmickSlots) return 0;
    const uint32_t before = area.highWater;
    if (slot >= area.highWater) area.highWater = slot + 1;
    ARMY_BTL_GIMMICK& g = area.records[slot];
    // Clears what the slot may still hold, including a list that has to be freed, before any field
    // is written.
    DestroyArmyGimmickRecord(g);
    g.handle = ArmyGimmickHandle::Make(NextArmyGimmickSerial(), slot);
    g.id = setup.id;
    // The placement the gimmick goes back to. Flags and rebuilt gimmicks have ids hashed from a
    // name, and altId leads them to the level and triggers of the original.
    g.altId = setup.altId != 0 ? setup.altId : setup.id;
    g.defId = setup.defId;
    g.def = def;
    g.kind = GimmickDefKind(*def);
    // The mission groups that hold the gimmick, kept with it for the reports of its defeat.
    uint16_t listed[kArmyGroupIndexCapacity];
    // The record owns this copy and DestroyArmyGimmickRecord deletes it. With no groups nothing is
    // allocated.
    if (const uint32_t count = CollectArmyGroupsOf(g.id, listed, kArmyGroupIndexCapacity); count != 0) {
        g.missionEnemies = new uint16_t[count];
        std::copy(listed, listed + count, g.missionEnemies);
        g.missionEnemyCount = static_cast<uint16_t>(count);
    }
    const ArmyPlacementGimmick* placement = FindGimmickPlacement(g.altId);
    // The setup's level comes first, then the placement's. With neither the 0 is raised to 1 by
    // the clamp below.
    const uint32_t level = setup.level != 0 ? setup.level : (placement != nullptr ? PlacementLevel(*placement) : 0u);
    g.level = static_cast<uint8_t>(std::clamp<uint32_t>(level, 1, 99));
    g.position = setup.position;
    g.rotation = setup.rotation;
    float hp = GimmickDefMaxHp(*def);
    // The bonus is a percentage for ally gimmicks: 1000 hp with 20 becomes 1200. It is taken at
    // creation, so hp starts full at the raised maximum.
    if ((setup.side & kArmyGimmickAllyMask) != 0) hp *= (100.0f + GetPlayerTroopPassive(data, kArmyGimmickHpPassive)) / 100.0f;
    g.hp = g.maxHp = hp;
    g.objective = GimmickDefObjective(*def) ? 1 : 0;
    g.cmdId = GimmickDefCmd(*def);
    if (g.cmdId != 0) g.cmd = FindArmyCmdRecord(g.cmdId);
    g.side = setup.side;
    g.active = setup.active;
    // Set here and in SetArmyGimmickActive, and not cleared when the gimmick is switched off. The
    // appearing steps wait for it.
    if (g.active != 0) g.wasActive = 1;
    const uint32_t model = GimmickDefModel(*def);
    const ArmyPlacementGimmick* own = FindGimmickPlacement(g.id);
    // Looks at the placement of the gimmick's own id, not altId, so flags and rebuilt gimmicks
    // with hashed ids are not caught by this. They appear through setup.appearing instead.
    g.startsHidden = (g.kind == kArmyGimmickBase || g.kind == kArmyGimmickCannon || g.kind == kArmyGimmickOar) &&
                             own != nullptr && PlacementKind(*own) == 2 && model != 0
                         ? 1
                         : 0;
    g.appearing = (g.startsHidden != 0 || setup.appearing != 0) ? 1 : 0;
    g.rebuildVoice = setup.rebuildVoice;
    // Two copies on purpose: builder is cleared when the unit is let go at the destruction, while
    // builderCopy still tells that a unit built it.
    g.builder = g.builderCopy = setup.builder;
    if (setup.builder != 0) {
        g.appearing = 1;
        g.builderWait = GetArmyBattleGlobalParam().builderWaitTime;
    }
    g.skillBuilt = setup.skillBuilt;
    if (g.appearing != 0) {
        // Not a target while it appears: no body shapes, no destruction through hp and no place in
        // the summary. UpdateGimmickAppear restores the value from the definition.
        g.objective = 0;
        g.appearPhase = 0;
    }
    // Any kind with an ally definition is a rebuild flag. Radius and cost are filled in only when
    // that definition is loaded.
    if (const uint32_t ally = RebuildAllyDefinition(g.kind); ally != 0) {
        g.rebuildFlag = 1;
        if (const ArmyCommonGimmick* allyDef = FindGimmickDefinition(ally)) {
            g.rebuildRadius = RebuildRadius(g.kind);
            g.rebuildCost = GimmickDefRebuildCost(*allyDef);
        }
    }
    if (g.cmdId != 0) {
        const GDSArmyBattleCommonInfo* table = ArmyGimmickCommonTable();
        // Record 0 of the table holds the shared settings; without it 30 is used.
        const ArmyCommonGimmick* settings = table != nullptr ? table->FindArmyGimmick(0) : nullptr;
        g.settingValue = settings != nullptr ? settings->v5 : 30.0f;
    }
    // Has to come after level, definition and skillBuilt are set, since it reads all three.
    CalcArmyGimmickStats(g);
    // No mission enemy record names a gimmick until the mission's enemy list is read.
    g.notMissionEnemy = g.kind == kArmyGimmickWall ? 0 : 1;
    if (model == 0) {
        g.loading = 0;
        g.noModel = 1;
    } else if (!CreateGimmickModel(area, g, model)) {
        // The slot was filled: give it back so that a failed creation leaves the table as it was.
        DestroyArmyGimmickRecord(g);
        // Right in both cases: a reused slot below the mark had not moved it, and a new slot at
        // the top had raised it by one.
        area.highWater = before;
        return 0;
    }
    // Marked only after everything worked, so a failed creation can be tried again by
    // ReleaseArmyPlacementGimmick.
    if (ARMY_BTL_PLACEMENT_STATE* state = FindGimmickPlacementState(area, g.id)) state->created = 1;
    AddArmyGimmickHpBar(g.handle);
    return g.handle;
}

// Gives back what the gimmick holds outside its record, then empties the slot. The test refuses an
// empty slot and a record that is not the one its handle names.
void ReleaseArmyGimmick(ARMY_BTL_GIMMICK_AREA& area, ARMY_BTL_GIMMICK& record) {
    if (record.handle == 0 || GetArmyGimmick(area, record.handle) != &record) return;
    const uint32_t slot = ArmyGimmickHandle::Slot(record.handle);
    if (area.highWater == slot + 1) {
        // Lowers the mark past empty slots too. With slots 0 and 3 in use, releasing 3 brings it
        // from 4 to 1.
        uint32_t count = slot;
        while (count > 0 && area.records[count - 1].handle == 0) --count;
        area.highWater = count;
    }
    // Its shapes must not outlive it in the battle's hit lists.
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData; data != nullptr && &data->gimmicks == &area) {
        // Done only when the area belongs to the running battle, as the hit lists are that
        // battle's.
        RemoveArmyColShapes(*data, record.shapeKeys);
        RemoveArmyColShapes(*data, record.searchKeys);
    }
    if (CMapObjectManager* objects = GetMapObjectManager(); objects != nullptr && record.mapObject != 0) {
        const MapObject* object = objects->FindMapObjectByHandle(record.mapObject);
        // Before the object is deleted: the number of parts is read from its model.
        if (object != nullptr && record.collisionsRegistered != 0) UnregisterGimmickCollisions(area, *object, record);
        objects->DeleteMapObject(record.mapObject);
    }
    // Empties the player so that it plays on for no one; its callbacks still carry the old handle.
    if (EA_ACT_PLAYER* player = area.actions.FindPlayer(record.actPlayer)) ClearSlotEntry(player);
    // Last, because the steps above need the handle, the shape keys and the object handle.
    DestroyArmyGimmickRecord(record);
}

// ---- damage and heal ----

void DamageArmyGimmick(CArmyBattleData& data, uint32_t handle, const ARMY_GIMMICK_HIT& hit) {
    ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, handle);
    if (g == nullptr) return;
    const float before = g->hp;
    // Taken before the hit so the talk line below can see the limit being crossed. A maximum of 0
    // reads as 0 percent.
    const float percentBefore = g->maxHp != 0.0f ? g->hp * 100.0f / g->maxHp : 0.0f;
    // A fatal hit empties the hp whatever its amount. Nothing is destroyed here:
    // UpdateArmyGimmicks sees hp at 0 and starts the destruction.
    g->hp = hit.fatal != 0 ? 0.0f : std::max(g->hp - hit.amount, 0.0f);
    if (g->hp > 0.0f) {
        EA_ACT_PLAYER* player = data.gimmicks.actions.FindPlayer(g->actPlayer);
        // The hurt action plays only when the gimmick survives and its player has nothing playing
        // or waiting, so quick hits do not pile up.
        if (player != nullptr && !IsEaPlayerBusy(player)) PushEaAction(player, "ダメージ"_h);
    }
    // A hit on a gimmick already at 0 changes nothing and queues no trigger, though the bar still
    // flashes.
    if (g->hp != before) QueueArmyGimmickTrigger(kArmyTriggerGimmickHp, g->id);
    FlashArmyGimmickHpBar(handle);
    if (g->skillBuilt == 0 && (g->side & kArmyGimmickAllyMask) != 0 && g->kind == kArmyGimmickBase) {
        const float line = GetArmyBattleGlobalParam().talkFriendBaseHpLowPer;
        const float percent = g->maxHp != 0.0f ? g->hp * 100.0f / g->maxHp : 0.0f;
        // Fires only on the hit that crosses the line. With a line of 30, going from 35 to 28 or
        // to exactly 30 plays it and going from 28 to 20 does not.
        if (percentBefore > line && !(percent > line)) PlayArmyTalk(kArmyTalkAllyBaseLow, g->id, 0, 0);
    }
}

void HealArmyGimmick(CArmyBattleData& data, uint32_t handle, const ARMY_GIMMICK_HIT& heal) {
    ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, handle);
    if (g == nullptr) return;
    const float before = g->hp;
    // Healing past the maximum is cut off, and at full hp no trigger is queued.
    g->hp = std::min(g->hp + heal.amount, g->maxHp);
    if (g->hp != before) QueueArmyGimmickTrigger(kArmyTriggerGimmickHp, g->id);
}

// ---- spawning ----

namespace {
// Builds a setup from the placement alone. Whether its condition holds or it should wait is for
// the callers to decide.
uint32_t CreateGimmickOfPlacement(CArmyBattleData& data, const ArmyPlacementGimmick& p) {
    ARMY_BTL_GIMMICK_SETUP setup;
    setup.id = p.id;
    setup.defId = PlacementDef(p);
    setup.position = {p.position[0], p.position[1], p.position[2]};
    setup.rotation = p.angle6;
    setup.side = PlacementEnemy(p) ? kArmyGimmickSideEnemy : kArmyGimmickSideAlly;
    setup.active = PlacementInactive(p) ? 0 : 1;
    return CreateArmyGimmick(data, setup);
}
}  // namespace

// Sets up a state for each placement, then creates those due at the start. A battle without a
// table or without gimmicks is a success, so true comes back in every case.
bool SpawnArmyMissionGimmicks(CArmyBattleData& data) {
    ARMY_BTL_GIMMICK_AREA& area = data.gimmicks;
    delete[] area.placements;
    area.placements = nullptr;
    area.placementCount = 0;
    const GDSArmyBattlePlacementInfo* table = ArmyGimmickPlacementTable();
    if (table == nullptr) return true;
    const uint32_t count = table->m_gimmicks.GetCount();
    if (count == 0) return true;
    area.placements = new ARMY_BTL_PLACEMENT_STATE[count];
    area.placementCount = count;
    // A full pass of its own before anything is created, because CreateArmyGimmick looks the state
    // up to mark it as created.
    for (uint32_t i = 0; i < count; ++i) {
        const ArmyPlacementGimmick& p = *table->m_gimmicks.At(static_cast<int32_t>(i));
        ARMY_BTL_PLACEMENT_STATE& state = area.placements[i];
        state.id = p.id;
        state.enemy = PlacementEnemy(p) ? 1 : 0;
        state.deferred = PlacementKind(p) == 2 ? 1 : 0;
        state.created = 0;
        // Assumed an objective until the definition shows a wall, a character-like gimmick or a
        // base without a model. When no definition is found it stays so.
        state.objective = 1;
        if (p.id == 0) continue;
        // Looked up by the placement's own id, as the mission tables name their definitions.
        if (const ArmyCommonGimmick* def = FindGimmickDefinition(p.id)) {
            const uint8_t kind = GimmickDefKind(*def);
            if (kind == kArmyGimmickWall || kind == kArmyGimmickCharaLike ||
                (kind == kArmyGimmickBase && GimmickDefModel(*def) == 0))
                state.objective = 0;
            state.kind = kind;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        const ArmyPlacementGimmick& p = *table->m_gimmicks.At(static_cast<int32_t>(i));
        // Deferred placements wait for ReleaseArmyPlacementGimmick.
        if (PlacementKind(p) == 2) continue;
        // A placement without a condition is always created.
        if (p.condition != nullptr && !EvaluateCondition(p.condition)) continue;
        CreateGimmickOfPlacement(data, p);
    }
    return true;
}

// Makes a deferred placement on request, without asking its condition. True means the placement
// exists, not that something was created by this call.
bool ReleaseArmyPlacementGimmick(CArmyBattleData& data, uint32_t id) {
    const ArmyPlacementGimmick* p = FindGimmickPlacement(id);
    if (p == nullptr) return false;
    const ARMY_BTL_PLACEMENT_STATE* state = FindGimmickPlacementState(data.gimmicks, id);
    // A placement made once (standing, or destroyed and gone) is not made again.
    if (FindArmyGimmick(data.gimmicks, id) == nullptr && (state == nullptr || state->created == 0))
        CreateGimmickOfPlacement(data, *p);
    return true;
}

// ---- destruction and rebuild ----

namespace {

constexpr uint8_t kArmyTriggerGimmickDestroyed = 207;
constexpr uint8_t kArmyTriggerGimmickGone = 225;
constexpr uint8_t kArmyTriggerGimmickRebuilt = 223;
constexpr uint32_t kArmyGimmickDropPassive = 0x4FA6A670u;

// What differs between kinds when they fall or rise. A 0 in flagDef or an announcement means there
// is none, and the users test for it.
struct GimmickKindValues {
    uint32_t flagDef = 0;
    float riseStart = 0.0f;
    float riseSpeed = 0.0f;
    float dropOffset = 0.0f;
    uint32_t announceEnemy = 0;
    uint32_t announceAlly = 0;
};

// Reads the tuning on every call, so the values follow it. Offsets at or above zero make the rise
// end on its first step.
GimmickKindValues GimmickKindTable(uint8_t kind) {
    const CArmyBattleGlobalParam& t = GetArmyBattleGlobalParam();
    switch (kind) {
        case kArmyGimmickBase:
            return {"gimmic_base_flag"_h, t.buildingYOffBase, t.buildingYOffSpeedBase, t.baseDropPosOffset,
                    "announce_log_destroyed_base_enemy"_h, "announce_log_destroyed_base_ally"_h};
        case kArmyGimmickCannon:
            return {"gimmic_cannon_flag"_h, t.buildingYOffCannon, t.buildingYOffSpeedCannon, t.cannonDropPosOffset,
                    "announce_log_destroyed_cannon_enemy"_h, "announce_log_destroyed_cannon_ally"_h};
        // A wall rises from the ground like the others but leaves no flag, shifts no drop and is
        // not announced.
        case kArmyGimmickWall: return {0, t.buildingYOffWall, t.buildingYOffSpeedWall, 0.0f, 0, 0};
        case kArmyGimmickOar:
            return {"gimmin_oar_flag"_h, t.buildingYOffOar, t.buildingYOffSpeedOar, t.oarDropPosOffset,
                    "announce_log_destroyed_g_tower_enemy"_h, "announce_log_destroyed_g_tower_ally"_h};
        // The flag kinds end up here, so a flag that is taken away does not leave another flag.
        default: return {};
    }
}

uint32_t GimmickKindKey(uint8_t kind) { return ArmyGimmickClassTriggerId(kind); }

// A trigger of the gimmick, and the talk line when no trigger row took it.
void GimmickTriggerOrTalk(const ARMY_BTL_GIMMICK& g, uint8_t trigger, uint32_t id, uint8_t enemyTalk, uint8_t allyTalk) {
    CScnGameWorld* world = GetScnGameWorld();
    const bool taken = world != nullptr && QueueTriggerCommand(*world, trigger, id, GimmickKindKey(g.kind));
    // The trigger is queued for every gimmick, but one built by a skill stays silent when no row
    // takes it.
    if (!taken && g.skillBuilt == 0)
        PlayArmyTalk((g.side & kArmyGimmickEnemyMask) != 0 ? enemyTalk : allyTalk, id, GimmickKindKey(g.kind), 0);
}

MapObject* GimmickMapObject(const ARMY_BTL_GIMMICK& g) {
    CMapObjectManager* objects = GetMapObjectManager();
    return objects != nullptr && g.mapObject != 0 ? objects->FindMapObjectByHandle(g.mapObject) : nullptr;
}

void FadeGimmickObject(MapObject& object, float target, float time) {
    // Only states the goal. Callers watch fade.alpha to learn when it has been reached.
    object.fade.targetAlpha = target;
    object.fade.time = time;
    // With no time the alpha jumps to the goal at once, so a caller that waits on it can go on.
    if (!(time > 0.0f)) object.fade.alpha = target;
    object.fade.pending = 1;
}

// Runs once, when a gimmick falls or is taken away: it frees what depends on it, places the
// rebuild flag, sends the trigger and pays the rewards. The visible part follows in
// UpdateGimmickDestruction.
void StartGimmickDestruction(CArmyBattleData& data, ARMY_BTL_GIMMICK& g) {
    ARMY_BTL_GIMMICK_AREA& area = data.gimmicks;
    // Set before the presence flags are worked out, so that the fallen gimmick is already left out
    // of them.
    g.destroyed = 1;
    // Keeps UpdateArmyGimmicks from releasing the same links again for a base that was also
    // deactivated.
    g.linksReleased = 1;
    UpdateGimmickPresenceFlags(data);
    if (g.kind == kArmyGimmickBase) ReleaseArmyBaseLinks(data, g.id);
    // The generations it spawned lose it; the mission hears of it through the mission groups
    // that hold the gimmick.
    OnArmyGimmickLost(data, g.id);
    ReportArmyGroupMemberBeaten(data, g.id);
    ReportArmyGroupsBeaten(data, g.id);
    CheckArmyFieldTriggers(data);
    // A fallen wall no longer stands in the way.
    if (const MapObject* object = GimmickMapObject(g); object != nullptr && g.kind == kArmyGimmickWall)
        UnregisterGimmickCollisions(area, *object, g);
    const GimmickKindValues values = GimmickKindTable(g.kind);
    const uint32_t self = g.handle;
    // Gimmicks built by units leave no flag. builderCopy is asked because builder may already be
    // 0.
    if (g.builderCopy == 0 && values.flagDef != 0) {
        char name[24];
        // The name comes from the gimmick's id, so each fallen gimmick gets its own flag id that
        // can be found again.
        std::snprintf(name, sizeof name, "flag_gim%08x", g.id);
        ARMY_BTL_GIMMICK_SETUP setup;
        setup.id = varo::HashName(name);
        setup.altId = g.altId;
        setup.defId = values.flagDef;
        setup.position = g.position;
        setup.rotation = g.rotation;
        // The flag belongs to the allies whichever side lost the building.
        setup.side = kArmyGimmickSideAlly;
        setup.appearing = 1;
        setup.active = 1;
        if (const uint32_t flag = CreateArmyGimmick(data, setup)) {
            g.linked = flag;
            // The two now wait on each other in order: the ruin stays until the flag has loaded,
            // then the flag stays hidden until the ruin is done. The records are a fixed array, so
            // g is still valid after the creation.
            GetArmyGimmick(area, flag)->source = self;
        }
    }
    if (g.skillBuilt != 0) data.statuses.timers.EndById(g.id, false);
    if (g.builder != 0) {
        // A builder still bound to the gimmick is let go now, and clearing the field stops the
        // countdown in UpdateArmyGimmicks.
        EndUnitBuildState(data, g.builder, true);
        g.builder = 0;
    }
    GimmickTriggerOrTalk(g, kArmyTriggerGimmickDestroyed, g.id, 211, 218);
    if ((g.side & kArmyGimmickEnemyMask) != 0) {
        // Marked gimmicks of the enemy end here without announcement, drop or reward.
        if (g.cmdMarked != 0) return;
        if (values.announceEnemy != 0) PushWorldInfoMessage(0, values.announceEnemy, 0);
        const ArmyPlacementGimmick* placement = FindGimmickPlacement(g.id);
        if (placement == nullptr) return;
        ShowArmyGimmickHitPopup(g);
        const float bonus = GetPlayerTroopPassive(data, kArmyGimmickDropPassive);
        uint32_t item = placement->v10;
        uint32_t rate = placement->v11;
        // The definition's drop is used only when the placement names no item, and then with its
        // own rate.
        if (item == 0 && g.def != nullptr) {
            item = g.def->v13;
            rate = g.def->v14;
        }
        // A negative bonus counts as 0, since turning a negative float into an unsigned number is
        // undefined.
        const uint32_t dropped = CalcArmyDropItem(item, rate, bonus > 0.0f ? static_cast<uint32_t>(bonus) : 0u);
        if (dropped != 0) {
            varo::TVector3 at = g.position;
            if (values.dropOffset != 0.0f) {
                // Moves the drop along the facing: with rotation 0 and an offset of 2 it lands 2
                // farther along z.
                at.x += std::sin(g.rotation) * values.dropOffset;
                at.z += std::cos(g.rotation) * values.dropOffset;
            }
            AddArmyDropItem(data.items, ARMY_ITEM_ADD{dropped, at, g.rotation, 0});
        }
        GrantArmyReward(CalcArmyDefeatExp(placement->v8, g.effectiveLevel),
                        CalcArmyDefeatGold(placement->v9, g.effectiveLevel));
    } else if (g.cmdMarked != 0 && values.announceAlly != 0) {
        PushWorldInfoMessage(0, values.announceAlly, 0);
    }
}

void FinishGimmickDestruction(ARMY_BTL_GIMMICK_AREA& area, ARMY_BTL_GIMMICK& g) {
    // Sent before the release, which wipes the id, kind and side the trigger needs.
    GimmickTriggerOrTalk(g, kArmyTriggerGimmickGone, g.id, 212, 219);
    ReleaseArmyGimmick(area, g);
}

}  // namespace

// The visible end, in phases over several frames and in one of three ways: a fade for a removed
// flag, a pause and a fade with debris, or an action. destructionDone closes it, and
// UpdateArmyGimmicks releases the gimmick on a later pass.
void UpdateGimmickDestruction(CArmyBattleData& data, float dt, ARMY_BTL_GIMMICK& g) {
    if (g.destroyed == 0 || g.destructionDone != 0) return;
    // Waits for the flag or building that takes its place, so the spot does not stand empty while
    // that one loads.
    if (const ARMY_BTL_GIMMICK* linked = GetArmyGimmick(data.gimmicks, g.linked); linked != nullptr && linked->loading != 0)
        return;
    MapObject* object = GimmickMapObject(g);
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    if (g.removal != 0) {
        if (object == nullptr) {
            // Without an object there is nothing to fade, so it is done at once.
            g.destructionDone = 1;
        } else if (g.destructionPhase == 0) {
            FadeGimmickObject(*object, 0.0f, tuning.rebuildNoMotionDeadFadeTime);
            g.destructionPhase = 1;
        } else if (object->fade.alpha <= 0.0f) {
            g.destructionDone = 1;
        }
    } else if (g.hasDebris != 0) {
        if (g.destructionPhase == 0) {
            // The debris stands for 1.3 seconds and then fades over 0.5.
            g.destructionTimer = 1.3f;
            g.destructionPhase = 1;
        } else if (g.destructionPhase == 1) {
            g.destructionTimer -= dt;
            if (g.destructionTimer < 0.0f) {
                g.destructionPhase = 2;
                if (object != nullptr) FadeGimmickObject(*object, 0.0f, 0.5f);
            }
        } else if (object == nullptr || object->fade.alpha <= 0.0f) {
            g.destructionDone = 1;
        }
    } else {
        EA_ACT_PLAYER* player = data.gimmicks.actions.FindPlayer(g.actPlayer);
        if (g.destructionPhase == 0) {
            if (player != nullptr) {
                const bool gate = g.kind == kArmyGimmickGate;
                // The action starts now and the resting state is pushed behind it, so the model
                // stays open or fallen when the action ends.
                PlayGimmickAction(player, gate ? "開門"_h : "死亡"_h);
                PushEaAction(player, gate ? "開"_h : "死"_h);
            }
            if (g.kind == kArmyGimmickGate) PushWorldInfoMessage(0, "announce_log_gate_open"_h, 0);
            g.destructionPhase = 1;
        } else if (player == nullptr || !IsEaActPlaying(player, 0)) {
            // Checked from the second call on, so even without a player the end takes one more
            // frame.
            g.destructionDone = 1;
        }
    }
    if (g.destructionDone != 0 && g.linked != 0 && object != nullptr)
        object->flags0 = static_cast<uint8_t>(object->flags0 & ~0x02u);
}

// Brings a new gimmick in. A flag waits for the ruin and fades in; a building rises from below
// while it fades in. Clearing appearing hands the gimmick over to aiming and attacking.
void UpdateGimmickAppear(CArmyBattleData& data, float dt, ARMY_BTL_GIMMICK& g) {
    if (g.loading != 0) return;
    MapObject* object = GimmickMapObject(g);
    // A gimmick without an object has nothing to show and counts as arrived. Flags do not become
    // objectives.
    if (object == nullptr) {
        g.appearing = 0;
        if (g.rebuildFlag == 0 && g.def != nullptr) g.objective = GimmickDefObjective(*g.def) ? 1 : 0;
        return;
    }
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    if (g.rebuildFlag != 0) {
        if (g.appearPhase == 0) {
            const ARMY_BTL_GIMMICK* source = GetArmyGimmick(data.gimmicks, g.source);
            // A source already released gives null and no longer holds the flag back.
            if (source != nullptr && source->destructionDone == 0) return;
            g.appearPhase = 1;
            // A flag is made solid before it fades in, a building only after it has risen.
            RegisterGimmickCollisions(data.gimmicks, *object, g);
        } else if (g.appearPhase == 1) {
            FadeGimmickObject(*object, 1.0f, tuning.rebuildFlagAppearFadeTime);
            g.appearPhase = 2;
        } else if (object->fade.alpha >= 1.0f) {
            g.appearing = 0;
        }
        return;
    }
    const GimmickKindValues values = GimmickKindTable(g.kind);
    if (g.appearPhase == 0) {
        g.loopEffect = 0;
        g.riseOffset = values.riseStart;
        g.appearPhase = 1;
        FadeGimmickObject(*object, 1.0f, tuning.rebuildAppearFadeTime);
        object->flags0 = static_cast<uint8_t>(object->flags0 | 0x02u);
    } else if (g.appearPhase == 1) {
        // From -3 at a speed of 1.5 the rise takes 2 seconds. With a start below 0 the speed must
        // be positive, or the phase does not end.
        g.riseOffset += values.riseSpeed * dt;
        if (g.riseOffset >= 0.0f) {
            g.riseOffset = 0.0f;
            g.appearPhase = 2;
        }
    } else {
        g.appearEffect = 0;
        g.appearing = 0;
        // Takes back the value CreateArmyGimmick set to 0, which makes the gimmick a target again.
        if (g.def != nullptr) g.objective = GimmickDefObjective(*g.def) ? 1 : 0;
        RegisterGimmickCollisions(data.gimmicks, *object, g);
        object->flags0 = static_cast<uint8_t>(object->flags0 & ~0x02u);
        // Told with altId, as scripts and talk rows know the placement's id and not the hashed one
        // of the rebuilt gimmick.
        if (g.rebuildVoice != 0) GimmickTriggerOrTalk(g, kArmyTriggerGimmickRebuilt, g.altId, 220, 220);
    }
    // Only the object is moved. g.position stays at ground level for the whole rise and the last
    // step sets the object exactly on it.
    object->position = {g.position.x, g.position.y + g.riseOffset, g.position.z};
}

// Offers the flag when the first troop stands near and faces it. Offers overwrite each other, so
// with several flags in reach the last in slot order stays.
void UpdateGimmickRebuildPrompt(CArmyBattleData& data, ARMY_BTL_GIMMICK& g) {
    if (g.appearing != 0 || g.destroyed != 0 || g.removal != 0) return;
    if (data.m_features[kArmyFeatureRebuild] == 0) return;
    const ARMY_BTL_GROUP& troop = data.groups[0];
    if (troop.handle == 0) return;
    const float dx = g.position.x - troop.position.x;
    const float dz = g.position.z - troop.position.z;
    // Compares squares to avoid the root. Standing exactly on the radius is too far.
    if (!(dx * dx + dz * dz < g.rebuildRadius * g.rebuildRadius)) return;
    // The direction to the flag must be less than 45 degrees off the troop's facing, to either
    // side.
    if (!(std::fabs(varo::WrapAnglePi(troop.yaw - std::atan2(dx, dz))) < 0.7853982f)) return;
    data.gimmicks.rebuildOfferId = g.id;
    data.gimmicks.rebuildOfferCost = g.rebuildCost;
}

// Puts the ally building where the flag stands and sends the flag away. It does not charge the
// cost. False means the id is unknown, is no flag, or nothing could be built.
bool RebuildArmyGimmick(CArmyBattleData& data, uint32_t flagId) {
    ARMY_BTL_GIMMICK* flag = FindArmyGimmick(data.gimmicks, flagId);
    if (flag == nullptr) return false;
    const uint32_t def = RebuildAllyDefinition(flag->kind);
    if (def == 0) return false;
    char name[24];
    std::snprintf(name, sizeof name, "re_gim%08x", flag->id);
    ARMY_BTL_GIMMICK_SETUP setup;
    setup.id = varo::HashName(name);
    // Passed on from the flag, so the original placement stays known over any number of losses and
    // rebuilds.
    setup.altId = flag->altId;
    setup.defId = def;
    setup.position = flag->position;
    setup.rotation = flag->rotation;
    setup.side = kArmyGimmickSideAlly;
    setup.appearing = 1;
    setup.rebuildVoice = 1;
    setup.active = 1;
    const uint32_t flagHandle = flag->handle;
    const uint32_t built = CreateArmyGimmick(data, setup);
    // The flag stays when nothing could be built in its place.
    if (built == 0) return false;
    flag = GetArmyGimmick(data.gimmicks, flagHandle);
    // UpdateArmyGimmicks takes it from here: removal starts the flag's destruction without regard
    // to hp, and linked keeps it standing until the building has loaded.
    flag->removal = 1;
    flag->linked = built;
    GetArmyGimmick(data.gimmicks, built)->source = flagHandle;
    return true;
}

// ---- state commands ----

void SetArmyGimmickActive(CArmyBattleData& data, uint32_t id, uint8_t value, uint32_t mode) {
    ARMY_BTL_GIMMICK* g = FindArmyGimmick(data.gimmicks, id);
    const uint8_t active = value != 0 ? 1 : 0;
    // Asking for the state it already has does nothing, so a gate does not swing or get announced
    // twice.
    if (g == nullptr || g->destroyed != 0 || g->active == active) return;
    // UpdateArmyGimmicks releases the base's links on its next pass. Mode 1 switches the base off
    // without that.
    if (g->kind == kArmyGimmickBase && active == 0 && mode != 1) g->baseDeactivated = 1;
    g->active = active;
    if (active != 0) g->wasActive = 1;
    if (g->kind != kArmyGimmickGate) return;
    // A gate that has been switched is no longer an objective, whichever way it went.
    g->objective = 0;
    if (const MapObject* object = GimmickMapObject(*g)) {
        if (active != 0)
            CloseGateCollision(data.gimmicks, *object, *g);
        else
            OpenGateCollision(data.gimmicks, *object, *g);
    }
    if (EA_ACT_PLAYER* player = data.gimmicks.actions.FindPlayer(g->actPlayer)) {
        // The gate swings at once with its own times; the state it then rests in goes on the
        // player's list.
        PlayGimmickAction(player, active != 0 ? "閉門"_h : "開門"_h);
        if (active != 0) {
            // The open state is taken off the list first, or it would still be waiting behind the
            // closing action.
            RemoveEaAction(player, "開"_h);
            PushEaAction(player, "基本アクション"_h);
        } else {
            PushEaAction(player, "開"_h);
        }
    }
    if (active == 0) PushWorldInfoMessage(0, "announce_log_gate_open"_h, 0);
}

// Any side other than ally turns to ally, and ally turns to enemy. Destroyed gimmicks keep their
// side.
void TurnArmyGimmickSide(CArmyBattleData& data, ARMY_BTL_GIMMICK& g) {
    if (g.handle == 0 || g.destroyed != 0) return;
    g.side = (g.side & kArmyGimmickSideAlly) != 0 ? kArmyGimmickSideEnemy : kArmyGimmickSideAlly;
    // The old targets may now be on its own side, so the search starts from nothing.
    for (ARMY_BTL_TARGET& target : g.targets) target = ARMY_BTL_TARGET{};
    g.bestTargetDistance = -1.0f;
    // The shapes carry the old side's collision words: they go now and come back with the new.
    RemoveArmyColShapes(data, g.shapeKeys);
    RemoveArmyColShapes(data, g.searchKeys);
    g.shapeKeys = ArmyHitKeySet{};
    g.searchKeys = ArmyHitKeySet{};
    PlayGimmickSideMotion(g);
}

// ---- the frame ----

namespace {

// The research bonus of the bases' income: the percentages of the two researches done.
float ArmyBaseIncomeBonus() {
    float bonus = 0.0f;
    for (const uint32_t research : {"ktech1103_01"_h, "ktech1103_02"_h}) {
        float value = 0.0f;
        // Percentages add up: 10 and 20 give 30.
        if (IsArmyResearchDone(research, &value)) bonus += value;
    }
    return bonus;
}

// Asked each frame for a loading gimmick until its object stands. While the manager still reports
// the object as loading nothing happens.
void StepArmyGimmickBuilt(ARMY_BTL_GIMMICK_AREA& area, ARMY_BTL_GIMMICK& g) {
    CMapObjectManager* objects = GetMapObjectManager();
    MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(g.mapObject) : nullptr;
    if (object == nullptr) {
        g.loading = 0;  // the object went: nothing is left to wait on
        return;
    }
    if (object->loadState >= kMapObjectLoadBuilding && !objects->IsMapObjectLoadingByHandle(g.mapObject))
        OnGimmickObjectBuilt(area, *object, g);
}

}  // namespace

// The army's frame for gimmicks. Actions and loading go on even when the area does not run; the
// rest needs running and a dt other than 0. Then each gimmick is finished off, started on its end,
// or moved through appearing, aiming, attacking and collisions, followed by triggers and income.
void UpdateArmyGimmicks(CArmyBattleData& data, float dt) {
    ARMY_BTL_GIMMICK_AREA& area = data.gimmicks;
    if (dt != 0.0f) area.actions.UpdatePlayers(dt);
    for (uint32_t i = 0; i < area.highWater && i < kArmyGimmickSlots; ++i) {
        ARMY_BTL_GIMMICK& g = area.records[i];
        if (g.handle != 0 && g.loading != 0) StepArmyGimmickBuilt(area, g);
    }
    if (area.running == 0 || dt == 0.0f) return;
    // Clears and rebuilds the summary first; the loop below only adds to it.
    UpdateGimmickPresenceFlags(data);
    // The offer holds for one frame and has to be made anew by UpdateGimmickRebuildPrompt.
    area.rebuildOfferId = 0;
    area.rebuildOfferCost = 0.0f;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    // Takes the mark for ally kinds that have no place in the summary.
    uint8_t dummyPresence = 0;
    for (uint32_t i = 0; i < area.highWater && i < kArmyGimmickSlots; ++i) {
        ARMY_BTL_GIMMICK& g = area.records[i];
        if (g.handle == 0 || g.loading != 0) continue;
        if (g.rebuildFlag != 0) UpdateGimmickRebuildPrompt(data, g);
        // Asked again for each gimmick, so that work stops when running is cleared during the
        // loop.
        if (area.running == 0) continue;
        if (g.destructionDone != 0) {
            // The record is wiped by this call, so nothing below may touch g any more.
            FinishGimmickDestruction(area, g);
            continue;
        }
        // Hp counts only for an objective, which leaves out walls whose definition does not set it
        // and anything still appearing. Removal works without either.
        if (g.destroyed == 0 && ((g.hp <= 0.0f && g.objective != 0) || g.removal != 0)) StartGimmickDestruction(data, g);
        if (g.baseDeactivated != 0 && g.linksReleased == 0) {
            g.linksReleased = 1;
            ReleaseArmyBaseLinks(data, g.id);
        }
        // One or the other: while it appears a gimmick neither aims nor attacks. One not yet
        // active stays hidden until it is switched on.
        if (g.appearing != 0 && g.wasActive != 0) {
            UpdateGimmickAppear(data, dt, g);
        } else {
            UpdateGimmickDestruction(data, dt, g);
            if (g.rebuildFlag == 0) {
                UpdateGimmickAim(data, dt, g);
                UpdateGimmickAttack(data, dt, g);
                UpdateGimmickHitCollision(data, g);
            }
            // The unit that built it is set free after the wait. builder keeps its value, so a
            // later destruction still ends the unit's build state with true.
            if (g.builder != 0 && g.builderReleased == 0) {
                g.builderWait = std::max(g.builderWait - dt, 0.0f);
                if (g.builderWait <= 0.0f) {
                    EndUnitBuildState(data, g.builder, false);
                    g.builderReleased = 1;
                }
            }
        }
        if (g.objective != 0 && g.destroyed == 0 && !IsInactiveBase(g) && g.kind != kArmyGimmickWall &&
            g.kind != kArmyGimmickCharaLike) {
            uint8_t& present = (g.side & kArmyGimmickEnemyMask) != 0 ? data.gimmickSummary[0]
                               : g.kind == kArmyGimmickBase       ? data.gimmickSummary[1]
                               : g.kind == kArmyGimmickCannon     ? data.gimmickSummary[2]
                               : g.kind == kArmyGimmickOar        ? data.gimmickSummary[3]
                                                                  : dummyPresence;
            present = 1;
        }
        // An enemy gimmick reports its engagement once; the talk line is used when no trigger row
        // took it.
        if ((g.side & kArmyGimmickEnemyMask) != 0 && g.engaged != 0 && g.engageTriggerDone == 0) {
            bool taken = false;
            QueueArmyGimmickTrigger(kArmyTriggerGimmickEngaged, g.id, &taken);
            if (!taken && g.skillBuilt == 0) PlayArmyTalk(kArmyTalkGimmickEngaged, g.id, 0, 0);
            g.engageTriggerDone = 1;
        }
        // Reported once, in the first running frame after loading, even if the gimmick is still
        // rising.
        if (g.appearTriggerDone == 0) {
            bool taken = false;
            QueueArmyGimmickTrigger(kArmyTriggerGimmickAppeared, g.id, &taken);
            if (!taken && g.skillBuilt == 0) PlayArmyTalk(kArmyTalkGimmickAppeared, g.id, 0, 0);
            g.appearTriggerDone = 1;
        }
        if (g.kind == kArmyGimmickBase && (g.side & kArmyGimmickAllyMask) != 0 && g.destroyed == 0) {
            // Rounded up: a bonus of 15 percent on a value of 10 gives 11.5 and pays 12.
            const float amount = std::ceil((ArmyBaseIncomeBonus() + 100.0f) * tuning.baseMillitaryForceVal * 0.01f);
            // Tested before this frame's time is added. What ran over the limit is dropped, not
            // carried into the next round.
            if (g.incomeTimer >= tuning.baseMillitaryForceTime) {
                AddMilitaryForce(data, amount);
                g.incomeTimer = 0.0f;
                ShowArmyGimmickPopup(g, varo::TruncToI32(amount));
                PlayArmyBaseIncomeEffect(g);
            }
            g.incomeTimer += dt;
        } else {
            // A base that is lost or changes sides begins its wait anew.
            g.incomeTimer = 0.0f;
        }
    }
}

}  // namespace vesk

// ---- contacts and targets ----

namespace vesk {

// Builds the summary from scratch: index 0 for any enemy, 1 to 3 for ally bases, cannons and oars.
// StartGimmickDestruction calls it too, so that triggers see the loss in the same frame.
void UpdateGimmickPresenceFlags(CArmyBattleData& data) {
    ARMY_BTL_GIMMICK_AREA& area = data.gimmicks;
    if (area.running == 0) return;
    // Collected apart and copied at the end, so the battle's summary is not half filled in
    // between.
    uint8_t presence[4] = {};
    auto mark = [&](bool enemy, uint8_t kind) {
        if (enemy) {
            presence[0] = 1;
        } else if (kind == kArmyGimmickBase) {
            presence[1] = 1;
        } else if (kind == kArmyGimmickCannon) {
            presence[2] = 1;
        } else if (kind == kArmyGimmickOar) {
            presence[3] = 1;
        }
    };
    for (uint32_t i = 0; i < area.placementCount; ++i) {
        const ARMY_BTL_PLACEMENT_STATE& state = area.placements[i];
        // Placements still to come count as present, so a side does not look beaten before they
        // have been created.
        if (state.deferred != 0 && state.created == 0) mark(state.enemy != 0, state.kind);
    }
    for (uint32_t i = 0; i < area.highWater && i < kArmyGimmickSlots; ++i) {
        const ARMY_BTL_GIMMICK& g = area.records[i];
        if (g.handle == 0 || g.objective == 0 || g.destroyed != 0) continue;
        if (g.kind == kArmyGimmickWall || g.kind == kArmyGimmickCharaLike || IsInactiveBase(g)) continue;
        mark((g.side & kArmyGimmickEnemyMask) != 0, g.kind);
    }
    for (uint32_t i = 0; i < 4; ++i) data.gimmickSummary[i] = presence[i];
}

// Stops a soldier that walks into an opposing gimmick. True only when the soldier was marked as
// blocked.
bool GimmickContactCallback(CArmyBattleData& data, uint32_t gimmick, const ArmyContactEntry& other,
                            const varo::TVector3& normal) {
    ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, gimmick);
    ARMY_BTL_SOLDIER* soldier = (other.kindMask & kArmyColOwnerSoldier) != 0 ? GetArmySoldier(data, other.owner) : nullptr;
    if (g == nullptr || soldier == nullptr || g->objective == 0) return false;
    // A gimmick with neither side gets the mask 0 and blocks no one.
    const uint32_t opposing = (g->side & kArmyGimmickSideAlly) != 0   ? kArmyGimmickEnemyMask
                              : (g->side & kArmyGimmickSideEnemy) != 0 ? kArmyGimmickAllyMask
                                                                       : 0u;
    const ARMY_BTL_UNIT* unit = GetArmyUnit(data, soldier->unit);
    if (unit == nullptr || (unit->sideFlags & opposing) == 0) return false;
    varo::TVector3 at;
    if (!GetArmyActorPlace(data, ARMY_CMD_ACTOR_REF{soldier->handle, 0, kArmyActorSoldier, 8}, &at, nullptr)) return false;
    // The unit's goal is its troop's move point.
    const ARMY_BTL_GROUP* troop = GetArmyTroop(data, unit->group);
    const varo::TVector3 goal = troop != nullptr ? troop->movePoint : unit->position;
    // Compares where the soldier wants to go with the direction into the surface, the reverse of
    // the normal. Within 60 degrees it is blocked; one moving along the wall at 90 degrees goes
    // on.
    const float heading = std::atan2(goal.x - at.x, goal.z - at.z);
    const float contact = std::atan2(-normal.x, -normal.z);
    if (std::fabs(varo::WrapAnglePi(heading - contact)) > 1.0471976f) return false;
    soldier->blocked = 1;
    soldier->blockFactor = 1.0f;
    soldier->blockKind = 3;
    soldier->blockGimmick = g->handle;
    soldier->blockedAgain = 1;
    return true;
}

// Weighs one thing touched by the search area as a target. Cannons and other kinds keep a single
// nearest target; an oar gathers several. While a command is out the targets stay as they are.
void GimmickTargetCallback(CArmyBattleData& data, uint32_t gimmick, const ArmyContactEntry& other) {
    ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, gimmick);
    if (g == nullptr || g->destroyed != 0 || g->cmdObject != 0) return;
    ARMY_BTL_TARGET candidate;
    varo::TVector3 at;
    if ((other.kindMask & kArmyColOwnerSoldier) != 0) {
        ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, other.owner);
        if (soldier == nullptr) return;
        const bool part = (other.flags & kArmyColEntryPart) != 0;
        // Part numbers from 8 up are refused, as 8 itself means no part.
        if (part && other.partIndex >= 8) return;
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, soldier->unit);
        const bool solo = unit != nullptr && IsSoloUnit(*unit);
        // A soldier is aimed at on its own when it is solo, specially set up, or the gimmick is an
        // oar. Otherwise the whole unit is the target, measured from the unit's position whichever
        // soldier was touched.
        if (solo || soldier->setupFlag != 0 || g->kind == kArmyGimmickOar) {
            if (!GetArmyActorPlace(data, ARMY_CMD_ACTOR_REF{soldier->handle, 0, kArmyActorSoldier, 8}, &at, nullptr))
                return;
            candidate = ARMY_BTL_TARGET{soldier->handle, 2, part ? other.partIndex : 8u};
        } else {
            if (unit == nullptr || unit->dead != 0) return;
            at = unit->position;
            candidate = ARMY_BTL_TARGET{unit->handle, 1, 8};
        }
    } else if ((other.kindMask & kArmyColOwnerGimmick) != 0) {
        const ARMY_BTL_GIMMICK* target = GetArmyGimmick(data.gimmicks, other.owner);
        if (target == nullptr || target->destroyed != 0) return;
        at = target->position;
        candidate = ARMY_BTL_TARGET{target->handle, 3, 8};
    } else {
        return;
    }
    const float dx = at.x - g->position.x;
    const float dy = at.y - g->position.y;
    const float dz = at.z - g->position.z;
    // A square, like the value in bestTargetDistance: offsets of 3, 0 and 4 give 25. Compare it
    // only with squares.
    const float d = dx * dx + dy * dy + dz * dz;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    int32_t slot = -1;
    if (g->kind == kArmyGimmickCannon || g->kind == kArmyGimmickOar) {
        const float inside = g->kind == kArmyGimmickCannon ? tuning.cannonTargetInsideLength : tuning.oarTargetInsideLength;
        // Too close is refused: with an inside length of 5, a d of 25 or less is out.
        if (!(d > inside * inside)) return;
    }
    if (g->kind == kArmyGimmickOar) {
        // An oar takes the first contact at once and each later one with a chance of one in two,
        // so its targets vary.
        if (g->bestTargetDistance >= 0.0f && varo::NextInt(kArmyGimmickRandomChannel, 2) != 1) return;
        // Searches from the last slot down. With none free slot stays -1 and the candidate is
        // dropped below.
        for (int32_t i = kArmyGimmickTargets - 1; i >= 0 && slot < 0; --i)
            if (g->targets[i].kind == 0) slot = i;
    } else {
        // A target at an equal distance does not replace the one held.
        if (g->bestTargetDistance >= 0.0f && !(d < g->bestTargetDistance)) return;
        slot = 0;
    }
    g->bestTargetDistance = d;
    if (slot < 0) return;
    g->targets[slot] = candidate;
    if (g->kind != kArmyGimmickOar) return;
    for (int32_t i = 0; i < static_cast<int32_t>(kArmyGimmickTargets); ++i) {
        // The same target may be touched many times. Kind and handle decide, not the part, so two
        // parts of one soldier count as one; the older entry stays and the new slot is emptied.
        if (i != slot && g->targets[i].kind == candidate.kind && g->targets[i].handle == candidate.handle) {
            g->targets[slot] = ARMY_BTL_TARGET{};
            return;
        }
    }
}

}  // namespace vesk
