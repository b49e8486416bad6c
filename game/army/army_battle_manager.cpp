// The process's army battle manager and the army battle data block (see army_battle_manager.h).
#include "game/army/army_battle_manager.h"
#include "game/world/world_scene_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/file/file_access.h"
#include "engine/effect/effect_manager.h"
#include "engine/menu/resource_group.h"
#include "engine/file/preload_manager.h"
#include "engine/file/res_list.h"
#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera_list.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "engine/input/res_input_ctrl.h"
#include "game/save/access/key_assign_queries.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/script/res_script_kinds.h"
#include "engine/script/sequence_runner.h"
#include "game/army/army_actor_services.h"
#include "game/army/army_battle_states.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_unit_targets.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_camera.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/units/army_chara_events.h"
#include "game/army/army_generate.h"
#include "game/army/commands/army_hit_results.h"
#include "game/army/army_progress.h"
#include "game/army/army_purpose.h"
#include "game/army/army_rewards.h"
#include "game/army/army_sensors.h"
#include "game/army/army_global_param.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/world/army_contact.h"
#include "game/camera/field_cameras.h"
#include "engine/camera/camera.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flags/flag_queries.h"
#include "engine/runtime/random_channels.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_common_info.h"
#include "game/data/battle/battle_config.h"
#include "game/effect/screen_fades.h"
#include "game/data/loaded_table.h"
#include "game/army/units/army_unit_damage.h"
#include "game/army/units/army_player_units.h"
#include "game/army/units/army_unit_services.h"
#include "game/data/army/army_mission_enemy.h"
#include "game/sound/game_sound_manager.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/items/trophy_config.h"
#include "game/save/achievement_manager.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/data_groups.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/save/access/chara_status_queries.h"
#include "game/system/seam.h"
#include "game/world/army_battle_view.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/army/army_scene_host.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/trigger_scripts.h"
#include "game/system/game_system_registry.h"
#include "game/object/property_values.h"
#include "game/event/event_light_set.h"
#include "game/light/light_anime_ctrl.h"
#include "game/map/lights/light_anime_list.h"
#include "game/model/model_controller.h"
#include "engine/object/object.h"

namespace vesk {
using varo::operator""_h;

namespace {
// Allocation and free have to name the same area. The battle block and the result table are both
// taken from this area and handed back to it, so changing the id at one end alone would return
// memory to the wrong allocator.
constexpr uint8_t kArmyDataAreaId = 36;
constexpr uint32_t kArmyGroupLatchBytes = 3;
constexpr uint32_t kArmyPreloadCategory = 5;
constexpr uint16_t kArmyRandomChannel = 8;  // the army's draws
constexpr int32_t kArmyInputPriority = 36;
constexpr uint32_t kArmyKeyScheme = 2;  // the army set of the player's key assignments

// Gives null when the data root is absent, the table is absent, or the table is present but has
// not finished loading. The callers below treat all three alike as a mission with no rows, so
// nobody reads a half-loaded table.
const GDSArmyBattleMissionEnemyInfo* LoadedArmyEnemies() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? root->GetTable<GDSArmyBattleMissionEnemyInfo>(GameDataSlot::ArmyBattleMissionEnemyConfig)
                        : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// Adding and removing use the same category, because the manager is asked about loading by
// category in IsArmyPreloadBusy. An id of 0 means the record names nothing and is skipped.
void ChangeArmyPreload(uint32_t id, bool release) {
    if (id == 0) return;
    if (release) {
        varo::GetPreLoadManager().Remove(id, kArmyPreloadCategory);
    } else {
        varo::GetPreLoadManager().Add(id, kArmyPreloadCategory);
    }
}

// The mission's trigger sequence leaves the world's general runner and its reference goes.
void ReleaseArmyTriggerSequence(CArmyBattleData& data) {
    if (data.m_pTriggerSequence == nullptr) return;
    // The runner finds the sequence by its name hash, which is read out of the resource itself.
    // The unbinding therefore has to come before the reference is released, since the release
    // takes the pointer away. Without a world there is no runner to leave and only the reference
    // goes.
    if (CScnGameWorld* world = GetScnGameWorld())
        UnbindTriggerSequence(world->GetGeneralTriggerRunner(), data.m_pTriggerSequence->GetNameHash());
    varo::ReleaseSequenceResource(&data.m_pTriggerSequence);
}

void ReleaseArmyResultTable(CArmyBattleData& data) {
    if (data.m_pResultTable != nullptr) varo::FreeToAllocator(data.m_pResultTable, kArmyDataAreaId);
    // Pointer and count are cleared together, so a reader that bounds its index by the count finds
    // no entries once the memory is gone.
    data.m_pResultTable = nullptr;
    data.m_resultTableCount = 0;
}

// Light animation objects live in memory area 20.
constexpr uint8_t kArmyLightAnimeArea = 20;

// Undoes the placement new in AddArmyBossLight. The resource is let go while the object still
// lives, then the destructor runs, then the memory returns to the area it was taken from. The
// controller must already be out of the light list, or the list would keep a dangling pointer.
void FreeArmyLightAnime(LightAnimeCtrl* controller) {
    if (controller == nullptr) return;
    controller->ClearResource();
    std::destroy_at(controller);
    varo::FreeToAllocator(controller, kArmyLightAnimeArea);
}

// The giant battle's map light of the area "w21_army2" over every map light. Nothing when the
// battle already owns it, without the light list, its file or memory.
void AddArmyBossLight(CArmyBattleData& data) {
    // The owned flag makes repeated calls cheap and harmless. IsArmyBattleLoading calls this each
    // time it finds nothing left to wait for. The early returns below leave the flag at 0, so a
    // later call tries again.
    if (data.lightOwned != 0 || !GetArmyBattleManager().IsArmyMission9600()) return;
    LightAnimeList* list = GetLightAnimeList();
    const IEventLightServices* services = Seam<IEventLightServices>::Get();
    const ILightAnimeSource* source =
        list != nullptr && services != nullptr
            ? services->FindLightAnimeSource("common/map/w/w21/light/w21_army2/w21_army2.q7la")
            : nullptr;
    if (source == nullptr) return;
    void* memory = varo::AllocateFromAllocator(sizeof(LightAnimeCtrl), kArmyLightAnimeArea);
    if (memory == nullptr) return;
    auto* controller = ::new (memory) LightAnimeCtrl();
    controller->Init();
    controller->SetResource(source);
    const uint32_t index = list->Add(controller, 2, true);
    // An index of 0 means the list did not take the controller. Nobody else holds it then, so it
    // is freed here and the battle's fields stay untouched.
    if (index == 0) {
        FreeArmyLightAnime(controller);
        return;
    }
    data.lightAnimId = index;
    data.lightAnime = controller;
    data.lightOwned = 1;
}

// The battle's own light animation leaves the list (when the entry is still the one it added).
void RemoveArmyBossLight(CArmyBattleData& data) {
    if (data.lightOwned == 0) return;
    LightAnimeList* list = GetLightAnimeList();
    const LIGHT_ANIME_INFO* entry = list != nullptr ? list->Get(data.lightAnimId) : nullptr;
    // The id alone is not enough, as the entry under it may by now belong to another controller.
    // Comparing the pointer keeps this battle from removing someone else's light. The controller
    // is freed in either case, after the list has dropped its entry.
    if (entry != nullptr && entry->controller == data.lightAnime) list->Remove(data.lightAnimId);
    FreeArmyLightAnime(data.lightAnime);
    data.lightAnime = nullptr;
    data.lightAnimId = 0;
    data.lightOwned = 0;
}
}  // namespace

bool CArmyBattleManager::IsArmyMission9600() const {
    return m_missionId == "mi9600"_h;
}

CArmyBattleManager& GetArmyBattleManager() {
    // Built on the first call and kept until the process ends. The manager therefore outlives each
    // battle, while m_pData exists only between CreateArmyBattleData and ReleaseArmyBattleData.
    // Code that goes through the manager has to test that pointer.
    static CArmyBattleManager manager;
    return manager;
}

namespace army_mission_clear_detail {
// The name hash of the mission's clear flag; false for 0 or a mission without a record.
bool MissionClearFlagHash(uint32_t missionId, uint32_t* hash) {
    uint32_t number = 0;
    if (!GetArmyMissionNumber(missionId, &number)) return false;
    char name[32];
    // The number is padded to at least four digits, so mission number 12 gives "clear_ab_mi0012".
    // A longer number simply prints more digits, and even ten of them fit the 32 bytes with the
    // terminator.
    std::snprintf(name, sizeof(name), "clear_ab_mi%04u", number);
    *hash = varo::CalcNameHash(name);
    return true;
}
constexpr uint16_t kClearedMissionTrophyKind = 26;
}  // namespace army_mission_clear_detail

// False covers two cases, a mission whose flag is not set and an id that has no mission record. A
// caller cannot tell them apart by the result.
bool IsArmyMissionCleared(uint32_t missionId) {
    uint32_t hash = 0;
    return army_mission_clear_detail::MissionClearFlagHash(missionId, &hash) && GetGlobalBitFlag(&hash);
}

void SetArmyMissionCleared(uint32_t missionId) {
    uint32_t hash = 0;
    if (army_mission_clear_detail::MissionClearFlagHash(missionId, &hash)) SetGlobalBitFlag(&hash, 1);
}

void OnArmyMissionClearedInField() {
    // The flag is set before the count below, so the mission just won is already included in the
    // total that the trophies are measured against.
    SetArmyMissionCleared(GetArmyBattleManager().m_missionId);
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return;
    const auto* missions = root->GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
    const auto* trophies = root->GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
    if (missions == nullptr || !missions->IsLoaded() || trophies == nullptr || !trophies->IsLoaded()) return;
    int64_t cleared = 0;
    // The total is counted afresh from the mission table and the saved flags and is not kept as a
    // running number. Winning the same mission twice therefore counts once.
    for (uint32_t i = 0; i < missions->m_missions.m_count; ++i)
        cleared += IsArmyMissionCleared(missions->m_missions.m_pRecords[i].v1) ? 1 : 0;
    CAchievementManager& achievements = GetAchievementManager();
    for (uint32_t i = 0; i < trophies->m_infos.m_count; ++i) {
        const TrophyGameConfigInfo& trophy = trophies->m_infos.m_pRecords[i];
        if (trophy.kind != army_mission_clear_detail::kClearedMissionTrophyKind || trophy.flagged != 0) continue;
        // A trophy without an id cannot be requested, and one whose state is already 2 is not
        // requested again.
        if (trophy.trophyId == 0 || achievements.GetAchievementState(trophy.trophyId) == 2) continue;
        // Reaching the threshold is enough. With a firstThreshold of 10, nine cleared missions
        // request nothing and ten do. Records that carry a second threshold are passed over here.
        if (trophy.secondThreshold == 0 && cleared >= trophy.firstThreshold)
            achievements.RequestAchievementUnlock(trophy.trophyId);
    }
}

void PlayArmySound(uint32_t soundId) {
    if (soundId != 0) PlayGameSoundCue(GetGameSoundManager(), nullptr, soundId, nullptr);
}

// Draws one sound from a weighted lottery and plays it. With cooldown set, the call is dropped
// while the interval of an earlier announcement still runs. Without it, the sound neither waits
// for the interval nor starts a new one.
void PlayArmyVoiceLot(uint32_t lotteryId, bool cooldown) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (cooldown && data != nullptr && data->announceCooldown > 0.0f) return;
    GameDataRoot* root = GetGameDataRoot();
    const auto* common =
        root != nullptr ? root->GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig) : nullptr;
    const ArmyRandomSoundRecord* lottery =
        common != nullptr && common->IsLoaded() ? common->FindArmyRandomSound(lotteryId) : nullptr;
    if (lottery == nullptr || lottery->weightTotal == 0 || lottery->entries == nullptr) return;
    // When v2 is 1 the weights act as percentages and may leave a gap. With weights 30 and 20, a
    // draw of 35 falls to the second entry and a draw of 70 matches none, so nothing plays.
    // Otherwise the draw is scaled to the weights' total.
    const uint32_t r = varo::NextInt(kArmyRandomChannel, lottery->v2 == 1 ? 100u : lottery->weightTotal);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < lottery->count; ++i) {
        const ArmyWeightedEntry& entry = lottery->entries[i];
        // Each entry owns the half-open range from the sum so far up to the sum plus its weight,
        // so an entry of weight 0 can never be hit. The 64-bit sum keeps the addition from
        // wrapping with large weights.
        if (r < sum || r >= sum + entry.weight) {
            sum += entry.weight;
            continue;
        }
        // Leaving here also skips the cooldown, so a draw of silence does not hold back the next
        // announcement.
        if (entry.value == 0) return;  // silence
        PlayArmySound(entry.value);
        if (cooldown && data != nullptr) data->announceCooldown = GetArmyBattleGlobalParam().continuousVoiceInterval;
        return;
    }
}

// Walks from the player's troop in group 0 to its leading soldier and on to that soldier's figure.
// When a link is missing or the figure has no object yet, the handle stored in the block answers
// instead, so the result can be 0 only when that one is 0 too.
uint32_t GetArmyPlayerChara(CArmyBattleData& data) {
    const ARMY_BTL_GROUP& group = data.groups[0];
    const ARMY_BTL_SOLDIER* soldier = group.handle != 0 ? GetArmySoldier(data, group.leaderSoldier) : nullptr;
    const ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
    if (chara != nullptr && chara->objHandle != 0) return chara->objHandle;
    return data.playerObjectHandle;
}

uint32_t GetArmyPlayerChara() {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    return data != nullptr ? GetArmyPlayerChara(*data) : 0;
}

void WarpArmyPlayerNow(CArmyBattleData& data) {
    const ArmyStartRequest& start = data.m_playerStart;
    ARMY_BTL_GROUP& troop = data.groups[0];
    // Nothing moves until a start point has been set and the player's troop exists. An earlier
    // call is simply lost, as nothing here remembers it for later.
    if (start.set == 0 || troop.handle == 0) return;
    // The troop stands at its new home even before its figure is made; the warp places the
    // figure and (at once) its units and soldiers there.
    troop.position = troop.movePoint = troop.homePoint = start.position;
    troop.yaw = troop.moveYaw = troop.homeYaw = start.yaw;
    RequestPlayerWarp(data, start.position, start.yaw, true);
}

bool CreateArmyBattleData() {
    CArmyBattleManager& manager = GetArmyBattleManager();
    // A block from an earlier battle goes first. Its release needs m_pData, and the resets below
    // would otherwise wipe values while the old battle still stood. After this call the pointer is
    // null, which is also what remains when the allocation below fails.
    ReleaseArmyBattleData();
    // These values sit in the manager and not in the battle block, so constructing a new block
    // does not clear them. A new per-battle field in the manager needs its own reset here, or it
    // carries over from the battle before.
    for (uint32_t& word : manager.m_stateWords) word = 0;
    manager.m_won = 0;
    // A new battle starts with an empty item list and grants nothing until it is cleared.
    for (ArmyItemPickup& entry : manager.m_itemPickups) entry = ArmyItemPickup{};
    manager.m_cleared = 0;
    manager.m_itemsGranted = 0;
    manager.m_flashTime = 0.0f;
    manager.m_flashActive = 0;
    manager.m_flashLit = 0;
    manager.m_flashIndex = 0;
    manager.m_playerArmyObj = 0;
    manager.m_mostEnemyUnits = 0;
    manager.m_closestEnemyApproach = -1.0f;
    manager.m_unitTargetsTaken = 0;
    manager.m_playerUnitsTargeting = 0;
    manager.m_soldiersLost[0] = manager.m_soldiersLost[1] = 0;
    manager.m_enemyTroopsBeaten = 0;
    manager.m_noEnemyForcesLeft = 0;
    manager.m_missionTimerEnded = 0;
    void* memory = varo::AllocateFromAllocator(sizeof(CArmyBattleData), kArmyDataAreaId, {16, 0});
    if (memory == nullptr) return false;
    // The pointer is stored before the set-up runs, so helpers that look the battle up through the
    // manager already find the block.
    manager.m_pData = ::new (memory) CArmyBattleData();
    InitArmyBattleData(*manager.m_pData);
    // Installed only after the block is fully set up, so a contact reported by the field cannot
    // reach tables that have not been initialised yet. ReleaseArmyBattleData takes the handler out
    // again.
    SetArmyContactHandler(&OnArmySoldierContact);
    // The battle's heads-up screen: made, reset and started; it waits for the "army" group and
    // the briefing's end before it shows anything.
    CreateArmyBattleHud();
    return true;
}

// Brings a freshly constructed block to the briefing state. The unit, item and gimmick areas are
// constructed first because the resets and tables after them work on those areas. What is built or
// created here has its counterpart in TermArmyBattleData or ReleaseArmyBattleData, so an addition
// at this end needs one at the other.
void InitArmyBattleData(CArmyBattleData& data) {
    ConstructArmyUnitArea(data);
    ConstructArmyItemArea(data.items);
    ConstructArmyGimmickArea(data.gimmicks);
    ResetArmyUnitArea(data);
    InitArmyStatusTable(data.statuses);
    InitArmyCharaTable(data);
    StartArmyAiJobs(data.ai);
    data.run = ArmyRunSwitches{};
    InitArmyCmdPool(data.cmdPool);
    // Before the hit lists are made: no shape of a former battle can be left in them.
    ReleaseArmyCmdObjs(data);
    data.m_specialGauge = 0.0f;
    data.m_inputEnabled = 0;
    // The start display stands from the set-up until the start sequence has placed the player.
    GetGlobalDisplayFlags().startDisplay = 1;
    // A list that cannot be made keeps its created flag clear; its users skip it.
    data.hitResults.counter = 0;
    data.hitResults.created = data.hitResults.list.Create(kArmyDataAreaId, kArmyHitResultCapacity, true) ? 1 : 0;
    data.generations.counter = 0;
    data.generations.created = data.generations.list.Create(kArmyDataAreaId, kArmyGenerateCapacity, true) ? 1 : 0;
    // A hit list that cannot be made stays unmade; registrations into it answer false.
    if (!data.hitListA.IsCreated()) data.hitListA.Create(kArmyDataAreaId, kArmyHitListCapacity);
    if (!data.hitListB.IsCreated()) data.hitListB.Create(kArmyDataAreaId, kArmyHitListCapacity);
    InitArmyGimmickArea(data.gimmicks);
    data.routes.InitEaRouteManager({kArmyRouteCapacity, kArmyRouteCapacity, kArmyRouteMinimumRadius});
    data.currentState = kArmyStateBriefing;
    data.previousState = kArmyStateBriefing;
    data.m_result = kArmyResultRunning;
    for (uint8_t& latch : data.m_edgeLatches) latch = 0;
    for (uint8_t& latch : data.m_fieldLatches) latch = 0;
    // The command gauge: 100, plus each learned kingdom research of the army's gauge.
    float gauge = 100.0f;
    // Each learned ability adds its effect value to the base. With values of 20 and 30, both
    // learned gives 150, and only the first gives 120. An ability without a record or without a
    // learned flag adds nothing.
    for (const uint32_t ability : {"ktech1105_01"_h, "ktech1105_02"_h}) {
        const KingdomAbilityRecord* record = FindAbilityConfig(ability);
        const uint32_t learned = record != nullptr ? kingdom::LearnedFlag(*record) : 0;
        if (learned != 0 && GetGlobalBitFlag(&learned)) gauge += static_cast<float>(kingdom::EffectValue(*record));
    }
    data.m_commandGauge = gauge;
    // The maximum takes the same raised value, so the battle begins with a full gauge.
    data.m_commandGaugeMax = gauge;
    data.m_commandEnabled = 0;
    ResetArmyMarkers(data);
    InitArmyPurpose(data);
    static constexpr uint32_t kFeatureFlags[5] = {"ab_open_skill"_h, "ab_open_shingun_gauge"_h,
                                                  "ab_open_shock_command"_h, "ab_open_rebuild"_h,
                                                  "ab_open_come_back"_h};
    // The unlock flags are copied once, at set-up. A flag that changes later does not reach
    // m_features from here until the next battle is created.
    for (uint32_t i = 0; i < 5; ++i) data.m_features[i] = GetGlobalBitFlag(&kFeatureFlags[i]) ? 1 : 0;
    // The army's own controls, active with the player's keys of the army set (or its defaults).
    varo::CInputCtrlList& controls = varo::GetInputCtrlList();
    // The list may still hold this control, so it is looked up before one is inserted. If its
    // resource is not in the global list either, the control stays null and the battle is set up
    // without it.
    varo::CInputCtrl* control = controls.Find(kArmyBattleCtrl);
    if (control == nullptr) {
        if (varo::CResInputCtrl* resource =
                varo::TResListRegistry<varo::CResInputCtrl>::GetGlobalList().FindByHash(kArmyBattleCtrl))
            control = controls.Insert(varo::CInputCtrlList::kTimerAllocatorId, kArmyBattleCtrl, resource,
                                      kArmyInputPriority);
    }
    if (control != nullptr) {
        control->SetEnabled(true);
        ApplySavedKeyAssign(kArmyKeyScheme);
    }
    data.colCycle[0] = data.colCycle[1] = 0;
    data.announceCooldown = 0.0f;
    data.m_victoryTalkPending = 0;
    data.m_paused = 0;
    const CCameraCtrlChase* chase = FindChaseCamera();
    const varo::CCamera* camera = chase != nullptr ? chase->GetCamera() : nullptr;
    // Without a chase camera or its camera object a fixed angle stands in, so m_chaseFov always
    // holds a usable value.
    data.m_chaseFov = camera != nullptr ? camera->GetFov() : 1.0471976f;
    data.m_endWait = 0.0f;
    data.m_eventReturned = 0;
    data.m_menuLocked = 0;
}

// Gives back what the set-up and LoadArmyBattleResources took. The held flags and null checks
// decide which of the optional resources are returned, so a battle left halfway through loading
// gives back only what it really acquired. The block's own memory stays; ReleaseArmyBattleData
// frees it afterwards.
void TermArmyBattleData(CArmyBattleData& data) {
    ReleaseArmyCamera(data);
    ReleaseArmyResultTable(data);
    ReleaseAllArmyCharas(data);
    StopArmyAiJobs(data.ai);
    TermArmyPurpose(data);
    TermArmyCmdPool(data.cmdPool);
    ReleaseArmyScripts(data.scripts);
    ReleaseArmyCmdObjs(data);
    ClearArmyUnitArea(data);
    ResetArmyStatusTable(data.statuses);
    ReleaseArmyItems(data.items);
    ClearArmyItemArea(data.items);
    data.hitResults.list.Release();
    data.hitResults.created = 0;
    data.generations.list.Release();
    data.generations.created = 0;
    ReleaseArmyGimmickArea(data.gimmicks);
    data.hitListA.Release();
    data.hitListB.Release();
    data.routes.TermEaRouteManager();
    ReleaseArmyTriggerSequence(data);
    // The troops' preload entries go while the mission's tables still name them.
    SetArmyPreload(data, true);
    // The data group goes only after the trigger sequence and the preload entries have been let
    // go. SetArmyPreload reads the mission's enemy table, and it would find no ids to remove once
    // that table was unloaded.
    if (data.dataGroupRequested != 0) ReleaseGameDataArmyBattle();
    data.dataGroupRequested = 0;
    varo::GetInputCtrlList().Remove(kArmyBattleCtrl);
    // A mission's own victory texts end with it, so the next mission shows its own.
    PropertyValues::Remove("army_victory_condition_overwrite"_h);
    PropertyValues::Remove("army_victory_condition_overwrite2"_h);
    if (data.effectsPrebuilt != 0) varo::ReleaseEffectGroup(kArmyEffectGroup);
    data.effectsPrebuilt = 0;
    if (data.resourceGroupHeld != 0) varo::ReleaseResourceGroup(varo::GetResourceGroupRef(), kArmyResourceGroup);
    data.resourceGroupHeld = 0;
    RemoveArmyBossLight(data);
    // The main menu's army marks end with the battle: the next menu opened finds it over and no
    // briefing or close mark of this one.
    ArmyBattleMenuRecord& menu = GetArmyBattleMenuRecord();
    menu = ArmyBattleMenuRecord{};
    menu.battleEnded = 1;
    // A message the battle left waiting for the field's info window comes up as the field returns.
    if (CScnGameWorld* world = GetScnGameWorld()) {
        InfoQueue& general = world->GetInfoQueue(kInfoQueueGeneralWindow);
        if (general.handler != nullptr) ShowNextInfoMessage(general, false);
    }
}

// Does nothing without a block, so it can be called at any time and more than once. The screen is
// taken down first, while the data it shows still exists. The explicit destructor call answers the
// placement new in CreateArmyBattleData, and the pointer is cleared only after the memory has been
// returned.
void ReleaseArmyBattleData() {
    CArmyBattleManager& manager = GetArmyBattleManager();
    if (manager.m_pData == nullptr) return;
    DestroyArmyBattleHud();
    TermArmyBattleData(*manager.m_pData);
    DestroyArmyUnitArea(*manager.m_pData);
    DestroyArmyGimmickArea(manager.m_pData->gimmicks);
    manager.m_pData->~CArmyBattleData();
    varo::FreeToAllocator(manager.m_pData, kArmyDataAreaId);
    manager.m_pData = nullptr;
    SetArmyContactHandler(nullptr);
}

namespace army_battle_detail {
// Game system 29: the holder; a field scene's end gives a block still held back.
bool Made() {
    // Making the system drops any block as well, so it starts without a battle whatever ran
    // before.
    ReleaseArmyBattleData();
    return true;
}
const GAME_SYSTEM_HOOKS kArmyHolder{29, "army battle holder", &Made, &ReleaseArmyBattleData, &ReleaseArmyBattleData};
// Registers the hooks during static initialisation. It stands below kArmyHolder because it takes
// that object at construction, and objects in one source file are initialised in the order they
// are written.
const CGameSystemRegistrar g_registrar(kArmyHolder);
}  // namespace army_battle_detail

void SummarizeArmyParty(CArmyBattleData& data) {
    const GameDataTableSet* container = GetGameDataContainer();
    data.partySummary = container != nullptr ? container->partyStatus.CountPartyMembers() : 0;
    // Hard mode scales the mission's levels by this level, taken as the battle starts. The
    // members' battle count waits for the briefing's start: a briefing left is no battle.
    data.m_partyLevel = CalcArmyPartyLevel();
}

namespace army_briefing_detail {
// The military force the briefing's choice gives; nothing without the mission's record.
void ApplyArmyBriefingForce(CArmyBattleData& data) {
    // The mission record keeps its base force in #9 and the three options' bonuses in #10-#12.
    const ArmyBattleMissionRecord* mission = GetArmyCurrentMission();
    if (mission == nullptr) return;
    // The sum starts from the mission's record on every call, so choosing another option replaces
    // the former bonus and does not stack on it. For example, a base of 1000, a bonus of 200 for
    // option 2 and a difficulty rate of 0.8 give 960. Option 0 or an unlisted one adds nothing.
    float force = mission->v9;
    if (data.m_briefingOption == 1) force += mission->v10;
    if (data.m_briefingOption == 2) force += mission->v11;
    if (data.m_briefingOption == 3) force += mission->v12;
    const GameDataTableSet* container = GetGameDataContainer();
    const uint8_t difficulty = container != nullptr ? container->playData.m_Permanent.m_GameDifficulty : 0;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    // A difficulty the rates do not cover keeps the force as it is.
    if (difficulty < 3) force *= tuning.millitaryForceDiffRate[difficulty];
    constexpr float kArmyMilitaryForceCap = 99999.0f;
    // Never below 0 and never above the cap (a NaN from the data counts as 0).
    force = force > 0.0f ? std::min(force, kArmyMilitaryForceCap) : 0.0f;
    data.m_militaryForce = force;
    data.m_militaryForceStart = force;
    data.m_militaryForceCap = kArmyMilitaryForceCap;
}

// The statistics of every gimmick and of every troop's member unit above level 1 worked out
// again (a changed option, hard mode or the briefing's hit points weigh in).
void RecomputeArmyBriefingStats(CArmyBattleData& data) {
    // The high-water mark ends the walk early, and the fixed slot count keeps it inside the array
    // whatever the mark says. Slots below the mark can be empty, hence the handle test.
    for (uint32_t slot = 0; slot < data.gimmicks.highWater && slot < kArmyGimmickSlots; ++slot) {
        ARMY_BTL_GIMMICK& gimmick = data.gimmicks.records[slot];
        if (gimmick.handle != 0 && gimmick.level > 1) CalcArmyGimmickStats(gimmick);
    }
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0) continue;
        // A troop of kind 2 has up to four member units, while other kinds use only the first
        // entry. A member handle that no longer resolves is skipped.
        const uint32_t members = group.kind == 2 ? 4u : 1u;
        for (uint32_t k = 0; k < members; ++k) {
            ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[k]);
            if (unit != nullptr && unit->level > 1) CalcArmyUnitStats(data, *unit);
        }
    }
}
}  // namespace army_briefing_detail

void ApplyArmyBriefingSetting(CArmyBattleData& data, bool recompute) {
    // The force comes first, then the statistics if asked for, and the player's units last. In
    // that order the party's values are written over whatever the general recalculation gave those
    // units.
    army_briefing_detail::ApplyArmyBriefingForce(data);
    if (recompute) army_briefing_detail::RecomputeArmyBriefingStats(data);
    // The party's units stand for the party whatever the mission's record holds.
    SetUpPlayerUnits(data);
}

void BlackOutForBattle(CArmyBattleData& data) {
    // The flag turns further calls into no-ops, so several steps may ask for the black screen
    // without restarting it.
    if (data.m_fadeClosed != 0) return;
    data.m_fadeClosed = 1;
    SetScreenFadeAtOnce(false);
    SetScreenFadeAtOnce(true);
}

void CountPartyBattles() {
    GameDataTableSet* container = GetGameDataContainer();
    if (container == nullptr) return;
    auto& members = container->partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    // All marks are cleared before any is set, so a member who has left the line-up does not keep
    // the mark of an earlier battle.
    for (PARTY_ARMY_INFO_P& member : members) member.lastBattleMark = 0;
    for (uint8_t slot = 0; slot < 4; ++slot) {
        for (PARTY_ARMY_INFO_P& member : members) {
            // The first member found in a slot settles it, and the break below ends the search
            // even when that member has no status. If two entries carried the same slot number,
            // only the first would be considered.
            if (member.mainNo != slot) continue;
            if (GetCharaStatus(member.charaHdl) != nullptr) {
                member.lastBattleMark = 1;
                // The count stops at 999999999. A member already there stays there, since the
                // raised value is cut back to the limit.
                member.sortieCount = std::min<uint32_t>(member.sortieCount + 1u, 999999999u);
            }
            break;
        }
    }
}

bool GetArmyMissionNumber(uint32_t missionId, uint32_t* number) {
    *number = 0;
    // The output was set to 0 above, so it is defined even on failure. The pointer itself must be
    // valid. An id of 0 is treated like an unknown mission without searching the table.
    GameDataRoot* root = GetGameDataRoot();
    const auto* missions =
        root != nullptr && missionId != 0 ? root->GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig)
                                          : nullptr;
    const ArmyBattleMissionRecord* record = missions != nullptr ? missions->FindArmyBattleMissionRecord(missionId) : nullptr;
    if (record == nullptr) return false;
    *number = record->number;
    return true;
}

void LoadArmyBattleResources(CArmyBattleData& data, uint32_t missionId) {
    data.missionId = missionId;
    uint32_t number = 0;
    // Without a mission record there is no number to build file names from, so nothing is
    // requested at all. The mission id has been stored by then all the same.
    if (!GetArmyMissionNumber(missionId, &number)) return;
    char mission[16];
    // The tag fills the mission's place in file names, always with at least four digits: number 7
    // becomes "0007".
    std::snprintf(mission, sizeof(mission), "%04u", number);
    TextTagArgs tags;
    InitTextTagArgs(tags).Add("MISSION"_h, mission);
    // The flag makes a repeated call keep the first request, and TermArmyBattleData releases the
    // group only if it is set. The sequence, the resource group and the effects below are guarded
    // in the same way.
    if (data.dataGroupRequested == 0) {
        RequestGameDataArmyBattle(&tags);
        data.dataGroupRequested = 1;
    }
    if (data.m_pTriggerSequence == nullptr)
        LoadNamedScript(&data.m_pTriggerSequence, "ArmyBattleMissionTriggerSequence"_h, &tags);
    LoadArmyGimmickActConfig(data.gimmicks);
    if (data.resourceGroupHeld == 0) {
        varo::AcquireResourceGroup(varo::GetResourceGroupRef(), kArmyResourceGroup);
        data.resourceGroupHeld = 1;
    }
    // The army's own effects are built before the fight asks for them; the tear-down gives them back.
    if (data.effectsPrebuilt == 0) {
        varo::PreBuildEffectGroup(kArmyEffectGroup);
        data.effectsPrebuilt = 1;
    }
}


// Asked repeatedly while the battle loads, and true as long as something is still on its way. It
// also does work: the answer false comes only after the map light has been tried, once the other
// resources have settled.
bool IsArmyBattleLoading(CArmyBattleData& data) {
    if (IsGameDataArmyBattleLoading()) return true;
    // A sequence that is neither loaded nor pending has failed, and it does not count as loading.
    // Otherwise a missing file would hold the loading step forever. FindArmyTriggerSequenceFault
    // names the file in that case.
    if (data.m_pTriggerSequence != nullptr && !data.m_pTriggerSequence->IsLoaded() &&
        data.m_pTriggerSequence->IsLoadPending())
        return true;
    if (IsArmyGimmickActLoading(data.gimmicks)) return true;
    if (data.resourceGroupHeld != 0 && varo::IsResourceGroupLoading(varo::GetResourceGroupRef(), kArmyResourceGroup))
        return true;
    AddArmyBossLight(data);
    return false;
}

// Returns the data path of a trigger sequence that is not loaded, or null. A sequence still
// loading also counts as not loaded, so the answer means something only after IsArmyBattleLoading
// has turned false. Null does not prove success, as it is also returned when the mission or the
// script path cannot be resolved.
const char* FindArmyTriggerSequenceFault(const CArmyBattleData& data) {
    // The result points into this static buffer. The next call that finds a fault overwrites it,
    // so a caller that wants to keep the text has to copy it.
    static char shown[varo::kDataPathCapacity];
    const varo::vrqCSequence_Res* sequence = data.m_pTriggerSequence;
    if (sequence != nullptr && sequence->IsLoaded()) return nullptr;
    uint32_t number = 0;
    if (!GetArmyMissionNumber(data.missionId, &number)) return nullptr;
    char mission[16];
    std::snprintf(mission, sizeof(mission), "%04u", number);
    TextTagArgs tags;
    InitTextTagArgs(tags).Add("MISSION"_h, mission);
    char path[varo::kDataPathCapacity];
    if (!GetNamedScriptPath("ArmyBattleMissionTriggerSequence"_h, &tags, path, sizeof(path))) return nullptr;
    varo::GetDataFilePath(path, shown);
    return shown;
}

uint32_t GetArmyTriggerSequenceId(const CArmyBattleData& data) {
    const varo::vrqCSequence_Res* sequence = data.m_pTriggerSequence;
    return sequence != nullptr && sequence->IsLoaded() ? sequence->GetNameHash() : 0;
}

void SetArmyPreload(CArmyBattleData& data, bool release) {
    // The flag remembers which way the last call went. Adding twice in a row, or releasing what
    // was never added, ends here.
    if (data.preloadsAdded == (release ? 0 : 1)) return;
    // The flag changes before the table is looked at. Adding therefore has to wait until the enemy
    // table is loaded, because a call made too early counts as done and the next one returns at
    // once.
    data.preloadsAdded = release ? 0 : 1;
    const GDSArmyBattleMissionEnemyInfo* enemies = LoadedArmyEnemies();
    if (enemies == nullptr) return;
    // Adding and releasing take the same walk over the same rows. An id named by several troops is
    // thus removed as many times as it was added.
    for (uint32_t r = 0; r < enemies->m_generates.GetCount(); ++r) {
        const ArmyGenerateRecord& row = *enemies->m_generates.At(static_cast<int32_t>(r));
        if (row.groups == nullptr) continue;
        for (uint32_t i = 0; i < row.groupCount; ++i) {
            const ArmyGroupRecord* troop = enemies->FindMissionGroup(row.groups[i].troopId);
            if (troop == nullptr) continue;
            ChangeArmyPreload(troop->modelId, release);
            for (uint32_t m = 0; troop->data != nullptr && m < troop->dataCount; ++m) {
                const CHARA_PARAM_INFO* param = GetCharaParam(troop->data[m].charaParamId);
                const CHARA_BASE_INFO* base = param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
                // A base record can only have been found through a parameter record, so this one
                // test covers both pointers used below.
                if (base == nullptr) continue;
                ChangeArmyPreload(param->charaBaseId, release);
                ChangeArmyPreload(static_cast<uint32_t>(base->partIds[1]), release);
            }
        }
    }
}

bool IsArmyPreloadBusy() {
    // Answers for the whole preload category, so any other entry placed under the same category
    // would be waited for too.
    return varo::GetPreLoadManager().IsLoading(kArmyPreloadCategory);
}

void SetupArmyAi(CArmyBattleData& data) {
    InitArmyAiChoiceBuffer(data.ai);
    data.aiReady = 1;
}

void LoadArmyMissionPaths(CArmyBattleData& data) {
    uint32_t number = 0;
    const GDSArmyBattleMissionEnemyInfo* enemies = LoadedArmyEnemies();
    if (enemies == nullptr || !GetArmyMissionNumber(data.missionId, &number)) return;
    auto registerPath = [&](const char* name) {
        if (name == nullptr || name[0] == '\0') return;
        char path[255];
        // With mission number 12 and the name "a01" the file is
        // "common/army_battle/mission/mi0012/path/a01.path.bin". The route is registered under the
        // hash of the bare name, not of the path, so lookups must hash "a01". An empty name was
        // dropped above.
        std::snprintf(path, sizeof(path), "common/army_battle/mission/mi%04u/path/%s.path.bin", number, name);
        data.routes.RegisterEaRouteData(varo::CalcNameHash(name), path);
    };
    // Route names come from two places, the groups of each generate row and the separate route
    // table. Both go through the same helper, so they share one set of keys.
    for (uint32_t r = 0; r < enemies->m_generates.GetCount(); ++r) {
        const ArmyGenerateRecord& row = *enemies->m_generates.At(static_cast<int32_t>(r));
        for (uint32_t i = 0; row.groups != nullptr && i < row.groupCount; ++i) registerPath(row.groups[i].pathName);
    }
    for (uint32_t r = 0; r < enemies->m_routes.GetCount(); ++r) registerPath(enemies->m_routes.At(static_cast<int32_t>(r))->name);
}

bool IsArmyPathLoading(const CArmyBattleData& data) {
    return data.routes.IsAnyEaRoutePending();
}

void ResetArmyMarkers(CArmyBattleData& data) {
    for (ARMY_BTL_MARKER& marker : data.m_markers) marker = ARMY_BTL_MARKER{};
}

void PlaceArmyUnits(CArmyBattleData& data, uint32_t) {
    if (const GDSArmyBattleMissionEnemyInfo* enemies = LoadedArmyEnemies()) {
        for (uint32_t r = 0; r < enemies->m_generates.GetCount(); ++r) {
            ARMY_GENERATE_ADD add;
            add.row = enemies->m_generates.At(static_cast<int32_t>(r));
            // The side is derived from the row's v2 at this point and travels with the entry, next
            // to a pointer to the row. The enemy table must therefore stay loaded while the list
            // is in use.
            add.side = ArmyGenerateSideBit(add.row->v2);
            if (!AddArmyGenerate(data, add)) break;  // a full list keeps what it holds
        }
    }
    // Both flags are set even when no enemy table is loaded or the list ran full. From here on the
    // unit table runs, and RefreshFrozenTables no longer steps it in its place.
    data.unitTable.running = 1;
    data.unitsPlaced = 1;
}

void LockArmyUnitCreation(CArmyBattleData& data) {
    // Locks are counted, so two locks need two unlocks before the count is back at 0. The count
    // stops at 255 and does not wrap round to 0, which would read as unlocked.
    if (data.unitCreationLock != 0xFF) ++data.unitCreationLock;
}

void UnlockArmyUnitCreation(CArmyBattleData& data) {
    // An unlock without a matching lock leaves the count at 0. Wrapping to 255 would shut unit
    // creation for good.
    if (data.unitCreationLock != 0) --data.unitCreationLock;
}

void UpdateArmyCharacters(CArmyBattleData& data, uint32_t) {
    // The loading steps: the characters' players step with a still frame while their data loads.
    UpdateArmyCharas(data, 0.0f);
}

bool IsAnyArmyCharaLoading(const CArmyBattleData& data) {
    for (const ARMY_BTL_CHARA& chara : data.charas) {
        // Empty slots and inert figures are passed over, so stale loading marks on them cannot
        // hold up the battle's start.
        if (chara.handle == 0 || chara.inert != 0) continue;
        if (chara.modelPending != 0 || chara.modelLoading != 0 || chara.actionLoading != 0) return true;
    }
    return false;
}

void FinishArmySquadSetup(CArmyBattleData& data) {
    data.squadsSetUp = 1;
    data.placing = 0;
}

void BuildArmyResultTable(CArmyBattleData& data) {
    // The old table goes first, and its count becomes 0 with it. The early returns below then
    // leave a consistent empty table.
    ReleaseArmyResultTable(data);
    // Set before anything can fail. A mission without groupings or a failed allocation still
    // counts as built, so the flag says that the step ran and not that a table exists.
    data.resultTableBuilt = 1;
    static constexpr uint32_t kDefaultHitEffects[4] = {"default_army_melee"_h, "default_army_critical"_h,
                                                       "default_army_hit"_h, "default_army_guard"_h};
    static constexpr uint32_t kForceCmds[2] = {kArmyCmdForceHeal, "cmd_millitary_force_revive"_h};
    const auto* effects = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    // An entry becomes null when its table is not loaded or has no such record, so users of these
    // pointers have to test them.
    for (uint32_t i = 0; i < 4; ++i)
        data.m_defaultHitEffects[i] = effects != nullptr ? effects->FindArmyEffectDefine(kDefaultHitEffects[i]) : nullptr;
    const auto* commands = LoadedGameTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig);
    for (uint32_t i = 0; i < 2; ++i)
        data.m_forceCmdRecords[i] = commands != nullptr ? commands->FindArmyBattleCmdRecord(kForceCmds[i]) : nullptr;
    const GDSArmyBattleMissionEnemyInfo* enemies = LoadedArmyEnemies();
    const uint32_t count = enemies != nullptr ? enemies->m_groupings.GetCount() : 0;
    if (count == 0) return;
    void* memory = varo::AllocateFromAllocator(uint64_t{count} * kArmyGroupLatchBytes, kArmyDataAreaId);
    if (memory == nullptr) return;
    // Each grouping row gets three bytes, all starting at 0; five rows take 15 bytes. The count is
    // stored only once the memory exists, so the two never disagree.
    std::memset(memory, 0, count * kArmyGroupLatchBytes);
    data.m_pResultTable = static_cast<uint8_t*>(memory);
    data.m_resultTableCount = count;
}

// The ids are hashes of short texts and do not follow the class number: class 5 answers to "2",
// while class 3 answers to "3". Scripts are matched by these hashes, so the cases cannot be tidied
// into a formula. Other classes give 0.
uint32_t ArmyGimmickClassTriggerId(uint8_t gimmickClass) {
    switch (gimmickClass) {
        case 1: return "1"_h;
        case 3: return "3"_h;
        case 5: return "2"_h;
        default: return 0;
    }
}

// Reports when something that was there is gone. For a count that reads 0, 2, 1, 0, 0 over five
// frames, the trigger is queued once, in the fourth. The first 0 reports nothing because the latch
// has not been set yet, so a battle that never had enemies does not announce their end.
void StepArmyTriggerEdges(CArmyBattleData& data) {
    CScnGameWorld* world = GetScnGameWorld();
    // A watched flag sets its latch; found clear with the latch set, the latch goes and the
    // trigger is queued once.
    auto edge = [&](uint32_t latch, bool flag, uint8_t kind, uint32_t id) {
        uint8_t& held = data.m_edgeLatches[latch];
        if (flag) {
            held = 1;
        } else if (held != 0) {
            // The latch is dropped even without a world, so the event is not kept for a later
            // frame. It can fire again only after the flag has been seen set once more.
            held = 0;
            if (world != nullptr) QueueTriggerCommand(*world, kind, id, 0);
        }
    };
    edge(0, data.generationSummary[0] != 0, kArmyTriggerEnemyGenerationsGone, 0);
    edge(1, data.generationSummary[1] != 0, kArmyTriggerSpecialGenerationsGone, 0);
    edge(2, data.gimmickSummary[0] != 0, kArmyTriggerEnemyGimmicksGone, 0);
    // This flag stays set while either enemy generations or enemy gimmicks remain. If the
    // generations end first, latch 0 fires at that moment and this one waits for the last gimmick.
    edge(3, data.generationSummary[0] != 0 || data.gimmickSummary[0] != 0, kArmyTriggerAllEnemiesGone, 0);
    // The summary slots 1, 2 and 3 stand for the gimmick classes 1, 3 and 5, so slot number and
    // class number must not be mixed up.
    edge(4, data.gimmickSummary[1] != 0, kArmyTriggerGimmickClassGone, ArmyGimmickClassTriggerId(1));
    edge(5, data.gimmickSummary[2] != 0, kArmyTriggerGimmickClassGone, ArmyGimmickClassTriggerId(3));
    edge(6, data.gimmickSummary[3] != 0, kArmyTriggerGimmickClassGone, ArmyGimmickClassTriggerId(5));
}

namespace {
// The giant battle keeps the player's own figure on its group: the first group led by "cb00000"
// gives its position to that leader's field object.
void SyncArmyBossLeader(CArmyBattleData& data) {
    if (!GetArmyBattleManager().IsArmyMission9600() || data.groupHighWater == 0) return;
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0 || group.leaderCharaId != "cb00000"_h) continue;
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[0]);
        const ARMY_BTL_SOLDIER* soldier = unit != nullptr ? GetArmySoldier(data, unit->soldiers[0]) : nullptr;
        const ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
        if (chara != nullptr) {
            CMapObjectManager* objects = GetMapObjectManager();
            if (MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara->objHandle) : nullptr) {
                if (object->position.x != group.position.x || object->position.y != group.position.y ||
                    object->position.z != group.position.z) {
                    object->position = group.position;
                    // The model follows at once (its setter marks the transform changed only on a move).
                    if (varo::CObject* model = GetModelObject(object->model)) model->SetLocalPos(group.position);
                }
            }
        }
        // Only the first group with this leader is followed. The search ends here even if its
        // figure or field object was not found; the next frame starts it again.
        return;
    }
}
}  // namespace

// One frame of the battle. The state machine goes first, then timers and generation, the player's
// command, the AI, and the tables that act on its results. Characters follow the tables, and the
// camera comes near the end, so it sees this frame's positions. Moving a step changes which
// frame's data the others read.
void StepArmyBattleData(CArmyBattleData& data, float dt) {
    // Until the state machine has started, the scene is still loading or placing units, and
    // nothing here may step them.
    if (data.m_pState == nullptr) return;
    ResolveArmyUnitSoldiers(data);  // the frame's walks of a unit's soldiers start from it
    SyncArmyBossLeader(data);
    // A pause is recognised only by a time step of exactly 0. The flag is worked out anew each
    // frame, so nobody has to clear it when play resumes.
    data.m_paused = dt == 0.0f ? 1 : 0;
    ClearArmyCharaMarks(data);
    StepArmyBattleStates(data, dt);
    if (data.m_paused == 0) {
        StepArmyTimers(data, dt);
        UpdateArmyGenerateList(data, dt);
        UpdateArmyHitResults(data);
    }
    // The player's command is read every frame, paused ones too, before the AI frame reads it.
    StepPlayerCommand(data, dt, data.playerCmd);
    // The skill command panel lights up while the skill mode opens or is open.
    SetArmySkillHighlight(data.player.m_skillMode == kArmySkillModeOpening || data.player.m_skillMode == kArmySkillModeOpen);
    // The player units' command areas follow the leader before the AI jobs read anything.
    if (data.groups[0].handle != 0) {
        for (const uint32_t handle : data.m_playerUnit) {
            if (const ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle)) UpdateArmyPlayerUnitArea(data, *unit, data.groups[0]);
        }
    }
    if (data.m_paused == 0) {
        // The pool's own switch is refreshed from the battle's switch each running frame. Setting
        // cmdObjs.running elsewhere lasts only until this line runs again.
        data.cmdObjs.running = data.m_battleRunning;
        FlushArmyCmdObjHits(data);  // follow-up hits due from the last frame start before anything moves
        RunArmyAiFrame(data.ai, dt, data.playerCmd);  // steps the command objects too
        UpdateArmyScripts(data.scripts);
        UpdateArmyCmds(data, dt);
        UpdateArmyStatuses(data, dt);
        UpdateArmyTroops(data, dt);
        UpdateUnitTargets(data, dt);
        UpdateArmyItems(data, dt);
        data.gimmicks.running = data.m_battleRunning;
        UpdateArmyGimmicks(data, dt);
        UpdateArmySoldierPartShapes(data);
        // The hit lists test their shapes once the gimmicks and the soldiers' parts have moved theirs.
        if (data.hitListA.IsCreated()) data.hitListA.UpdateHits(dt);
        if (data.hitListB.IsCreated()) data.hitListB.UpdateHits(dt);
        PlayUnitVoices(data);
        UpdateArmyCharas(data, dt);  // the players step whenever the frame runs (the end's motions too)
        UpdateArmyUnitShieldEffects(data, dt);
    } else {
        // A paused frame still visits these three with no time passing, so they stay up to date
        // without moving on.
        UpdateArmyCmdObjs(data, 0.0f);
        UpdateArmyItems(data, 0.0f);
        UpdateArmyGimmicks(data, 0.0f);
        for (ARMY_BTL_UNIT& unit : data.unitTable.units) {
            // The troop and target updates do not run in this branch. The units' per-frame values
            // are cleared here so that contacts gathered during the pause do not pile up until the
            // next running frame.
            unit.frameWord = 0;
            std::memset(unit.areaContact, 0, sizeof unit.areaContact);
        }
    }
    if (data.m_paused == 0) {
        // Edges are watched only in the main state, and the latches keep their value in the
        // others. Something that disappears during an event is therefore reported on the first
        // main frame afterwards.
        if (data.currentState == kArmyStateMain) StepArmyTriggerEdges(data);
        RefreshArmyPurpose(data);
        ClearArmyCharaFrameFlags(data);
        const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
        const uint32_t cycles[2] = {tuning.soldierAtkColCycle, tuning.meleeColCycle};
        for (uint32_t i = 0; i < 2; ++i) {
            // Each counter runs from 0 up to one below its cycle: with a cycle of 3 it goes 0, 1,
            // 2, 0. A cycle of 0 leaves the counter alone, which also avoids a division by zero.
            if (cycles[i] != 0) data.colCycle[i] = static_cast<uint8_t>((data.colCycle[i] + 1u) % cycles[i]);
        }
        // Runs down to 0 and stops there. PlayArmyVoiceLot holds back its cooldown announcements
        // while the value is above 0.
        data.announceCooldown = std::max(data.announceCooldown - dt, 0.0f);
    }
    data.m_endWait = std::max(data.m_endWait - dt, 0.0f);
    if (data.currentState != kArmyStateMenu && data.currentState != kArmyStateBriefing) UpdateArmyMapMarks(true, false);
    UpdateArmyCamera(data, dt);
    UpdateSkillDepthOfField(data);
    data.battleTime += dt;
}

void UpdateArmyBattleManager(float dt) {
    if (CArmyBattleData* data = GetArmyBattleManager().m_pData) StepArmyBattleData(*data, dt);
    // Stands outside the test for a battle block on purpose: the flash state lives in the manager,
    // so the sequence plays on even after the block has been released.
    UpdateArmyFinishFlashes(dt);
}

// Gives each table whose run switch is off a step of zero time, so its contents are brought up to
// date while its clocks stand still. Tables that are running are left out. Outside the main, event
// and menu states nothing is touched.
void RefreshFrozenTables(CArmyBattleData& data) {
    const int32_t state = data.currentState;
    if (state != kArmyStateMain && state != kArmyStateEvent && state != kArmyStateMenu) return;
    if (data.run.skillTable == 0) UpdateArmyStatuses(data, 0.0f);
    if (data.unitTable.running == 0) UpdateArmyTroops(data, 0.0f);
    if (data.run.gimmickTable == 0) UpdateArmyGimmicks(data, 0.0f);
    if (data.run.itemList == 0) UpdateArmyItems(data, 0.0f);
    if (data.m_inputEnabled == 0) UpdateArmyCmdObjs(data, 0.0f);
}

namespace {
struct ArmyFlashStep {
    float start;  // seconds of real time after the sequence started
    float fade;  // seconds the screen takes back from white
};
// The starts must rise, because the sequence moves forward one entry at a time. The entry count is
// also written as 4 in UpdateArmyFinishFlashes and has to change along with the table. The first
// start is never waited for, since StartArmyFinishFlashes begins in the lit state.
constexpr ArmyFlashStep kArmyFlashSteps[4] = {{0.0f, 0.9f}, {2.2f, 0.9f}, {4.1f, 0.9f}, {7.0f, 1.2f}};
}  // namespace

void StartArmyFinishFlashes() {
    CArmyBattleManager& manager = GetArmyBattleManager();
    manager.m_flashTime = 0.0f;
    manager.m_flashActive = 1;
    // Beginning as lit makes the next update start the first fade at once, without setting the
    // screen white or playing a sound itself. Calling this during a running sequence starts it
    // over.
    manager.m_flashLit = 1;
    manager.m_flashIndex = 0;
}

void UpdateArmyFinishFlashes(float dt) {
    CArmyBattleManager& manager = GetArmyBattleManager();
    // Written as a negated comparison so that a paused frame, a negative step and a NaN all leave
    // the sequence where it is.
    if (manager.m_flashActive == 0 || !(dt > 0.0f)) return;
    if (manager.m_flashIndex >= 4) {
        manager.m_flashActive = 0;
        return;
    }
    const float scale = varo::GetGlobalTimeScale();
    const bool scaled = scale > 0.0f;
    // Turns the scaled step back into real time. At a time scale of 0.25, a step of 0.004 counts
    // as 0.016 seconds, so slow motion does not stretch the gaps between flashes. A scale of 0
    // cannot be divided by, and the step is then taken as it is.
    manager.m_flashTime += scaled ? dt / scale : dt;
    const ArmyFlashStep& step = kArmyFlashSteps[manager.m_flashIndex];
    varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    if (manager.m_flashLit != 0) {
        float current[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        varo::GetFadeColor(fades, varo::kFadeSlotMain, current);
        // A clear screen fades from white at its own alpha, so no other colour shows through.
        if (!(current[3] > 0.0f)) current[0] = current[1] = current[2] = 1.0f;
        const float clear[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        // The length is converted the other way: a fade of 0.9 real seconds at a scale of 0.25 is
        // asked for as 0.225. The scale is read only at this moment, so a later change of it is
        // not followed.
        varo::StartFade(fades, varo::kFadeSlotMain, current, clear, step.fade * (scaled ? scale : 1.0f), true);
        manager.m_flashLit = 0;
        // The sequence is over as soon as the last fade has been started; the fade slot finishes
        // it alone. The time and index go back to 0 for the next use.
        if (++manager.m_flashIndex >= 4) {
            manager.m_flashActive = 0;
            manager.m_flashTime = 0.0f;
            manager.m_flashIndex = 0;
        }
        return;
    }
    // At most one change happens per update, either to white or into the fade. A white screen
    // therefore stands until the next update with time passing, even if that step is long.
    if (!(manager.m_flashTime > step.start)) return;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A fade from white to white over no time sets the colour at once.
    varo::StartFade(fades, varo::kFadeSlotMain, white, white, 0.0f, true);
    manager.m_flashLit = 1;
    // The index has not moved on yet, so it still names the flash being lit. Flashes 1 and 2 use
    // the first sound and flash 3, the last, uses the second.
    PlayArmySound(manager.m_flashIndex < 3 ? "sy0033"_h : "sy0034"_h);
}

void PlayArmyPickUpCamera(uint32_t target, const ArmyPickUpCameraSettings& settings) {
    // The event takes 64-bit words, so each float travels as its bit pattern in the low half and
    // not as a converted number. The receiver has to read the words back in the same way.
    const auto floatWord = [](float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return uint64_t{bits};
    };
    uint64_t words[9] = {floatWord(30.0f), target};
    int32_t count = 2;
    // Two leading words and at most seven values fill the nine words exactly. A further value
    // needs a larger array. Without sendLast the event is sent with eight words, and the count
    // tells the receiver so.
    const uint32_t values = settings.sendLast != 0 ? 7u : 6u;
    for (uint32_t i = 0; i < values; ++i) words[count++] = floatWord(settings.values[i]);
    varo::SendMainCameraEvent("PlayPickUpCamera"_h, words, count);
    // Without a hold time the camera plays at normal speed, and the global time scale is not
    // touched.
    if (!(settings.holdTime > 0.0f)) return;
    varo::SetGlobalTimeScale(settings.slowScale);
    if (varo::TimeScaleFade* fade = varo::GetTimeScaleFadeRecord())
        varo::SetTimeScaleFade(fade, settings.slowScale, 1.0f, settings.fadeTime, settings.holdTime, 0);
}

void EndArmyUnitMode(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    if (unit.building != 0 || unit.summoning != 0) {
        // The mode's action leaves the soldiers and the unit asks to merge back; its mode words go
        // too, or a unit merged back into the player's group would start no command again until
        // a build it has left behind ended.
        EndUnitBuildState(data, unit.handle, true);
    } else {
        unit.mergeRequest = 1;
    }
}

void ApplyArmyMissionResult(CArmyBattleData& data) {
    data.SetResult(kArmyResultCleared);
    // The reward draw empties the list and both flags first; the field grants the list once the
    // battle is over.
    RollArmyBattleRewards();
    GetArmyBattleManager().m_cleared = 1;
}

void ReleaseArmyCharacters(CArmyBattleData& data) {
    ReleaseAllArmyCharas(data);
    data.charactersReleased = 1;
    // The stored handle is the fallback of GetArmyPlayerChara. Clearing it keeps that function
    // from answering with an object that belonged to the released figures.
    data.playerObjectHandle = 0;
}

uint8_t ArmyBattleControlMode(const CArmyBattleData& data) {
    // The machine has not started while the scene still sets the battle up: nothing holds the game.
    if (data.m_pState == nullptr) return kArmyControlNone;
    switch (data.currentState) {
        case kArmyStateBriefing:
        case kArmyStateMenu:
            return kArmyControlMenu;
        case kArmyStateMain:
            // The main state alone does not hand over the controls. While m_battleRunning is 0,
            // for instance before the fight is switched on, the game is held by nobody.
            return data.m_battleRunning != 0 ? kArmyControlBattle : kArmyControlNone;
        default:
            return kArmyControlNone;
    }
}

uint8_t ArmyBattleControlMode() {
    const CArmyBattleData* data = GetArmyBattleManager().m_pData;
    return data != nullptr ? ArmyBattleControlMode(*data) : kArmyControlNone;
}

namespace army_battle_view_detail {

// The field world reads the running army battle through this view.
class CArmyBattleView final : public IArmyBattleView {
public:
    // True means that a battle block exists, which includes loading, the briefing and a battle
    // already decided. Whether it has been decided is read from the result, which is written only
    // on true and may be left out by passing null.
    bool IsBattleRunning(uint8_t* result) const override {
        const CArmyBattleData* data = GetArmyBattleManager().m_pData;
        if (data == nullptr) return false;
        if (result != nullptr) *result = data->m_result;
        return true;
    }
    uint32_t GetPlayerChara() const override { return GetArmyPlayerChara(); }
    uint32_t GetUnitObject(uint32_t unitHandle) const override {
        // Follows the unit to its leader, the leader's figure and that figure's field object. Any
        // missing link gives 0, so callers need no checks of their own for a unit that has just
        // been lost.
        CArmyBattleData* data = GetArmyBattleManager().m_pData;
        const ARMY_BTL_UNIT* unit = data != nullptr ? GetArmyUnit(*data, unitHandle) : nullptr;
        const ARMY_BTL_SOLDIER* leader = unit != nullptr ? GetArmyUnitLeader(*data, *unit) : nullptr;
        const ARMY_BTL_CHARA* figure = leader != nullptr ? FindArmyChara(*data, leader->chara) : nullptr;
        return figure != nullptr ? figure->objHandle : 0;
    }
    uint8_t GetControlMode() const override { return ArmyBattleControlMode(); }
    uint32_t SpawnHitCmdFromEffect(const CArmyHitCmdObj& carrier) const override {
        CArmyBattleData* data = GetArmyBattleManager().m_pData;
        return data != nullptr ? SpawnArmyHitCmdFromEffect(*data, carrier) : 0;
    }
};

// The view holds no state and looks the battle up anew on each call, so one constant object serves
// all battles and never keeps a pointer to a released block. It is defined before the link that
// takes it, which fixes their order of initialisation.
const CArmyBattleView g_armyBattleView;
const SeamLink<IArmyBattleView> g_armyBattleViewLink(g_armyBattleView);

}  // namespace army_battle_view_detail

}  // namespace vesk
