// The battle manager's life (game system 12: made and set up with the game systems, reset when a
// field scene ends, released at the teardown), its frame and its record accessors.
#include "game/battle/battle_manager.h"

#include <algorithm>

#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/battle/btl_orb_watch.h"
#include "game/battle/btl_services_miasma.h"
#include "game/battle/enemies/btl_summons.h"

#include <cmath>

#include "engine/camera/camera_list.h"
#include "engine/foundation/float_convert.h"
#include "engine/file/class_path_resources.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "game/data/data_groups.h"
#include "game/data/effects/effect_define_config.h"
#include "engine/render/device/device_unit.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/hits/btl_avoid_counter.h"
#include "game/battle/enemies/btl_defeat.h"
#include "game/battle/fighters/btl_chara_life.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_item_use.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/btl_events.h"
#include "game/battle/btl_frame_passes.h"
#include "game/battle/hits/btl_fp_modes.h"
#include "game/battle/fighters/btl_hate.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_chara_upkeep.h"
#include "game/battle/hits/btl_hit_apply.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/bullets/cmd_eff_resources.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/effect/effect_hit_callback.h"
#include "game/system/seam.h"
#include "game/camera/camera_ctrl_super_saiyan.h"
#include "game/save/access/chara_status_queries.h"
#include "game/data/chara/chara_tables.h"
#include "game/save/game_data_container.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_act_param.h"
#include "game/world/party/field_party.h"
#include "game/data/game_system_global_param.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/system/game_system_registry.h"

namespace vesk {
using varo::operator""_h;

namespace battle_manager_detail {

CBattleManager* g_manager = nullptr;
CBattleManager g_instance;

bool MakeBattleManager() {
    g_instance.Init();
    g_manager = &g_instance;
    return true;
}
void ResetBattleManager() {
    g_instance.Reset();
}
void ReleaseBattleManager() {
    g_instance.Term();
    if (g_manager == &g_instance) g_manager = nullptr;
}
const GAME_SYSTEM_HOOKS kBattleManagerHooks{12, "battle command data", &MakeBattleManager, &ResetBattleManager,
                                            &ReleaseBattleManager};
const CGameSystemRegistrar g_battleManagerRegistrar(kBattleManagerHooks);

// Pass 1, the super-mode camera shot: while it plays with a request pending, the request's sides
// are held by the camera and every record's protection bytes are saved (and raised when asked);
// the first frame it no longer plays gives every saved copy back once.
void UpdateSuperModeCameraPass(CBattleManager& m) {
    auto* camera = dynamic_cast<CCameraCtrlSuperSaiyan*>(varo::FindCameraComponent("CCameraCtrlSuperSaiyan"_h));
    if (camera == nullptr) return;
    const bool playing = camera->IsRunningShot();
    if (playing && m.m_superMode.pending != 0) {
        for (BtlCharaWork& chara : m.m_charas) {
            if (chara.inUse == 0) continue;
            if ((chara.sideFlags & m.m_superMode.sideMask) != 0) chara.cameraHold = 1;
            if (chara.protectSaved == 0) {
                for (uint32_t i = 0; i < 5; ++i) chara.savedProtect[i] = chara.protect[i];
                chara.protectSaved = 1;
            }
            if (m.m_superMode.protect != 0) {
                for (uint8_t& b : chara.protect) b = 1;
            }
        }
        m.m_superModeActive = 1;
        m.m_superMode = CBattleManager::SUPER_MODE_REQUEST{};
    }
    if (playing || m.m_superModeActive == 0) return;
    for (BtlCharaWork& chara : m.m_charas) {
        if (chara.inUse == 0) continue;
        chara.cameraHold = 0;
        if (chara.protectSaved != 0) {
            for (uint32_t i = 0; i < 5; ++i) chara.protect[i] = chara.savedProtect[i];
            chara.protectSaved = 0;
        }
    }
    m.m_superModeActive = 0;
}

// The special-command stock of party AI members: in mode 2 one more each period up to the
// maximum; in the other modes an empty stock refills to the maximum after a whole period.
void UpdateBtlCmdStock(BtlCharaWork& chara, float dt) {
    if (chara.cmdStockMode == 2) {
        if (chara.cmdStock >= chara.cmdStockMax) return;
        chara.cmdStockTimer += dt;
        while (chara.cmdStockPeriod > 0.0f && chara.cmdStockTimer >= chara.cmdStockPeriod &&
               chara.cmdStock < chara.cmdStockMax) {
            ++chara.cmdStock;
            chara.cmdStockTimer -= chara.cmdStockPeriod;
        }
        if (chara.cmdStock >= chara.cmdStockMax) chara.cmdStockTimer = 0.0f;
    } else if (chara.cmdStock == 0) {
        chara.cmdStockTimer += dt;
        if (chara.cmdStockTimer >= chara.cmdStockPeriod) {
            chara.cmdStock = chara.cmdStockMax;
            chara.cmdStockTimer = chara.cmdStockPeriod;
        }
    }
}

// The flag word of the base record of the command the character runs, 0 when it runs none.
uint32_t RunningCmdBaseFlags(CBattleManager& m, const BtlCharaWork& chara) {
    const uint32_t running = GetBtlCharaRunningCmd(m, chara.inUse);
    const BTL_CMD_INFO* cmd = running != 0 ? m.GetCmdInfo(running) : nullptr;
    return cmd != nullptr && cmd->effectEntry != nullptr ? cmd->effectEntry->flags : 0u;
}

// An enemy under status 29 may not hold funya while its command's base record seals them.
bool IsBtlEnemyFunyaSealed(CBattleManager& m, const BtlCharaWork& chara) {
    if ((chara.sideFlags & kBtlSidePartyMask) != 0) return false;
    if ((RunningCmdBaseFlags(m, chara) & kBtlCmdBaseFunyaSeal) == 0) return false;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return statuses != nullptr && statuses->HasStatus(GetBtlCharaStatusSlot(chara), kBtlFunyaSealStatus);
}

// The lock state the AI set: 1 lasts one frame; 2 holds until the running command releases it.
void AdvanceBtlLockState(CBattleManager& m, BtlCharaWork& chara) {
    if (chara.lockState == 1) {
        chara.lockState = 0;
    } else if (chara.lockState == 2 && (RunningCmdBaseFlags(m, chara) & kBtlCmdBaseLockRelease) != 0) {
        chara.lockState = 3;
    }
}

// The notice hold of the character's record counted down; once it has run out a raised notice
// of a party member is taken (cleared): true then.
bool TakeBtlCharaNotice(const BtlCharaWork& chara, float dt) {
    CBtlCharaDataTable* table = chara.dataHandle != 0 ? GetBtlCharaDataTable() : nullptr;
    BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
    if (data == nullptr) return false;
    data->noticeTimer = data->noticeTimer > dt ? data->noticeTimer - dt : 0.0f;
    if (data->notice == 0 || data->noticeTimer > 0.0f || (chara.sideFlags & kBtlSidePartyMask) == 0) return false;
    const uint32_t handle = chara.dataHandle;
    ClearBtlCharaNoticeFlag(*table, &handle);
    return true;
}

// Pass 2, the character upkeep: the tracking enemies' distances, the hold of each character,
// battle time of active enemies and of the controlled character (restarted from 0 on the
// manager's request), the party AI members' special-command stock (the others' lock state), the data timers, the funya
// messages and absorb range, the FP mode's state bits, then the countdown.
void UpdateCharaUpkeepPass(CBattleManager& m, float dt) {
    bool statusNoticed = false;
    for (BtlCharaWork& chara : m.m_charas) {
        if (chara.inUse == 0) continue;
        UpdateBtlTrackedDistance(m, chara);
        MapObject* object = GetBtlCharaMapObject(chara);
        if (object != nullptr) SyncBtlCharaObject(m, chara, *object);
        UpdateBtlCharaHold(chara, object);
        if ((chara.sideFlags & kBtlSideEnemyMask) != 0) {
            if (chara.active != 0 && chara.parked == 0) chara.battleTime += dt;
        } else if ((chara.sideFlags & kBtlSideControlled) != 0) {
            if (chara.active != 0) chara.battleTime += dt;
            if (m.m_controlledTimeReset != 0) {
                chara.battleTime = 0.0f;
                m.m_controlledBattleTime = 0.0f;
                m.m_controlledTimeReset = 0;
            }
        }
        if ((chara.sideFlags & kBtlSidePartyAiMask) != 0) {
            UpdateBtlCmdStock(chara, dt);
        } else {
            AdvanceBtlLockState(m, chara);
        }
        UpdateBtlCharaDataTimers(chara, dt);  // skill cooldowns and dodiv charges
        // What the funya are told, and its absorb range.
        UpdateBtlCharaFunya(chara, object, dt, IsBtlEnemyFunyaSealed(m, chara));
        if (TakeBtlCharaNotice(chara, dt)) statusNoticed = true;
    }
    // A party member's points changed by a blow: its panels are drawn again once its hold ended.
    if (statusNoticed) RefreshBattleStatusHud();
    m.m_countdown = m.m_countdown > dt ? m.m_countdown - dt : 0.0f;
}

bool IsFieldBattleGroupNamed() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && data->partyStatus.work.battle.encounterId != 0;
}

// A member who joins a running battle aims where the controlled character aims: a character
// target (kind 1) is taken with one more hate for that character, any other target's part only;
// nothing while the controlled character aims at nothing.
void JoinControlledTarget(CBattleManager& manager, BtlCharaWork& member) {
    const BtlCharaWork* controlled = manager.FindCharaBySide(kBtlSideControlled);
    if (controlled == nullptr || controlled == &member || controlled->target.kind == 0) return;
    const BTL_CHARA_TARGET& source = controlled->target;
    const bool chara = source.kind == 1;
    member.target = BTL_CHARA_TARGET{chara ? source.handle : 0u, source.part, 1};
    const uint32_t index = source.handle & 0xFFFFu;
    if (chara && index < kBtlCharaCount) member.hate[index] = std::max(member.hate[index] + 1.0f, 0.0f);
}

// Pass 6, the escape gauge: the enemy generator's range state of the current battle group at
// the controlled character (0 no active group, 1 a fixed territory, 2 inside or no range, 3
// outside) fills or drains the gauge; standing outside the group's encounter area fills it at
// once and allows the escape. (The party record keeps no escape percentage: it counts as 0.)
void UpdateEscapeGaugePass(CBattleManager& m, float dt) {
    m.gaugeEscaping = 0;
    if (m.escapeDisabled != 0) return;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* player = world != nullptr ? FindControlledMember(*world) : nullptr;
    if (player == nullptr) return;
    const GameDataTableSet* data = GetGameDataContainer();
    const uint32_t group = data != nullptr ? data->partyStatus.work.battle.encounterId : 0;
    const float point[3] = {player->position.x, player->position.y, player->position.z};
    const EnemyGenerateManager* enemies = GetEnemyGenerateManager();
    const auto state = static_cast<uint8_t>(enemies != nullptr ? enemies->GetTerritoryState(group, point) : 0);
    StepEscapeGauge(m, state, 0.0f, dt);
    if (enemies != nullptr && enemies->IsOutsideTerritory(group, point)) {
        m.escapeGauge = GetBattleGlobalParam().encountEscapeCount;
        m.gaugeEscaping = 1;
        m.escapeAllowed = 1;
    }
}

// Pass 10: the battle timers count down (their fire and end callbacks run) only while enabled.
void UpdateBattleTimersPass(CBattleManager& m, float dt) {
    TimerList& timers = m.GetTimers();
    if (timers.IsCreated() && timers.IsUpdateEnabled()) timers.UpdateTimers(dt);
}

template <uint32_t N>
void EmptySummonQueue(BTL_SUMMON_QUEUE<N>& queue) {
    for (uint32_t i = 0; i < N; ++i) {
        queue.handles[i] = 0;
        queue.timers[i] = TimerHandle{0, 0xFFFF, 0xFFFF};
    }
}

// The scene words, the escape and the super-mode state as set-up leaves them.
void ClearSceneWords(CBattleManager& m) {
    m.escaping = 0;
    m.escapeDisabled = m.gaugeEscaping = m.escapeAllowed = m.lastRangeState = 0;
    m.escapeGauge = m.escapeWait = 0.0f;
    m.escapeTimer = 0.0f;
    m.escapeStep = 0;
    m.escapeFlag = 0;
    m.m_superMode = CBattleManager::SUPER_MODE_REQUEST{};
    m.m_superModeActive = 0;
    m.m_countdown = 0.0f;
    m.m_controlledTimeReset = 0;
    m.ClearSummonRegistry();
}
// One generation for every record the managers hand out; never 0 when used.
uint16_t g_generation = 0;

// The added-status record of a battle character's data follows it into and out of its slot
// (only a record that still names this slot is cleared).
void TellAddStatusSlot(uint32_t dataHandle, uint32_t battleHandle, bool entering) {
    const CBtlCharaDataTable* data = GetBtlCharaDataTable();
    const BtlCharaData* slot = data != nullptr ? data->GetBtlCharaData(dataHandle) : nullptr;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    BTL_ADD_STATUS_CHARA* record = slot != nullptr && statuses != nullptr ? statuses->GetChara(slot->addStatusSlot) : nullptr;
    if (record == nullptr) return;
    if (entering) {
        record->battleHandle = battleHandle;
    } else if (record->battleHandle == battleHandle) {
        record->battleHandle = 0;
    }
}

uint32_t NextHandle(uint32_t index) {
    if (g_generation == 0) g_generation = 1;
    const uint32_t handle = static_cast<uint32_t>(g_generation) << 16 | index;
    ++g_generation;
    return handle;
}

}  // namespace battle_manager_detail

CBattleManager* GetBattleManager() {
    return battle_manager_detail::g_manager;
}

BtlCharaWork* FindLeaderBattleActor() {
    CBattleManager* battle = GetBattleManager();
    CScnGameWorld* world = battle != nullptr ? GetScnGameWorld() : nullptr;
    const MapObject* member = world != nullptr ? FindControlledMember(*world) : nullptr;
    return member != nullptr ? battle->FindCharaByObject(member->handle) : nullptr;
}

CBattleManager* SetBattleManager(CBattleManager* manager) {
    CBattleManager* previous = battle_manager_detail::g_manager;
    battle_manager_detail::g_manager = manager;
    return previous;
}

CBattleManager::~CBattleManager() {
    DestroyCmdObjList(*this);
    if (m_colList.IsCreated()) m_colList.Release();
    if (m_eventList.IsCreated()) m_eventList.Release();
    m_timerList.Release();
    if (m_footings.GetFootings().IsCreated()) m_footings.GetFootings().Release();
}

bool CBattleManager::Init() {
    using namespace battle_manager_detail;
    for (BtlCharaWork& chara : m_charas) ResetBtlCharaWork(chara);
    m_cmdList.Clear();
    m_partyCount = m_enemyCount = 0;
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    bool sound = CreateLists(kAreaId);
    m_colReady = m_colList.IsCreated() ? 1 : 0;
    if (!m_timerList.IsCreated()) {
        if (m_timerList.Create(kAreaId, tuning.timeEventMaxNum)) {
            m_timerList.SetUpdateEnabled(true);
            m_timerSerial = 0;
        } else {
            sound = false;
        }
    }
    if (!m_eventList.IsCreated()) sound = m_eventList.Create(kAreaId, tuning.eventListMaxNum, false) && sound;
    if (!m_footings.GetFootings().IsCreated()) sound = m_footings.InitFootingManager() && sound;
    m_eventSerial = 0;
    ClearSceneWords(*this);
    targetRange = tuning.targetEnableRange;
    // The AI records and what they call back.
    sound = m_aiTable.Init() && sound;
    m_aiTable.SetCallbacks(&CanCharaAct, &IssueAiCommand);
    m_aiTable.SetCmdLookup(&LookUpBtlAiCmdInTable);
    // Command effect instances: their table lives from the battle's set-up to its teardown.
    if (GetCmdEffectInstanceManager().m_capacity == 0) sound = GetCmdEffectInstanceManager().Init(7, 24, 23, 256) && sound;
    // The default hit effects of this battle's configuration (what is missing is retried at use).
    ResolveDefaultHitEffects();
    return sound;
}

void CBattleManager::DeleteAllCharas() {
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0) DeleteChara(chara.inUse);
    }
    m_partyCount = m_enemyCount = 0;
}

namespace battle_manager_detail {

bool IsEffectTextureHeld(const BTL_EFFECT_TEXTURES& held, const varo::CResTexture* texture) {
    for (uint32_t i = 0; i < held.count; ++i) {
        if (held.textures[i] == texture) return true;
    }
    return false;
}

}  // namespace battle_manager_detail


uint32_t CBattleManager::PreloadEffectTextures(const GDSEffectConfig* table) {
    BTL_EFFECT_TEXTURES& held = m_effectTextures;
    if (table == nullptr || !table->IsLoaded()) return 0;
    uint32_t added = 0;
    const TRecordList<EffectTextureRecord>& records = table->m_textures;
    for (uint32_t i = 0; i < records.GetCount(); ++i) {
        const char* name = records.Data()[i].name;
        if (name == nullptr || name[0] == '\0') continue;
        char path[256];
        TextTagArgs tags;
        if (!varo::ExpandPathTemplate(path, sizeof path, name, &InitTextTagArgs(tags))) {
            varo::ReportBadData({.source = "EffectConfig", .record = "EFF_TEX_DEF_INFO"},
                                "texture name \"%s\" does not fit a path", name);
            continue;
        }
        varo::CResTexture* texture = varo::RequestTextureLoad(BTL_EFFECT_TEXTURES::kAreaId, path, false);
        if (texture == nullptr || battle_manager_detail::IsEffectTextureHeld(held, texture)) continue;
        if (held.count == BTL_EFFECT_TEXTURES::kCapacity) {
            varo::ReportBadData({.source = "EffectConfig", .record = "EFF_TEX_DEF_INFO"},
                                "more than %u effect textures; \"%s\" and the rest are not held",
                                BTL_EFFECT_TEXTURES::kCapacity, name);
            break;
        }
        texture->AddRef();
        held.textures[held.count++] = texture;
        ++added;
    }
    return added;
}

void CBattleManager::ReleaseEffectTextures() {
    BTL_EFFECT_TEXTURES& held = m_effectTextures;
    for (uint32_t i = 0; i < held.count; ++i) {
        if (held.textures[i] != nullptr && held.textures[i]->GetRefCount() != 0) held.textures[i]->DecRef();
        held.textures[i] = nullptr;
    }
    held.count = 0;
}

void CBattleManager::RefreshCameraTargets() {
    for (BTL_CAMERA_TARGET& target : m_cameraTargets) {
        if (target.id == 0 || target.chara == 0) continue;
        const uint32_t slot = target.chara & 0xFFFFu;
        if (slot >= kBtlCharaCount || m_charas[slot].inUse != target.chara) target = BTL_CAMERA_TARGET{};
    }
}

void CBattleManager::EndFieldBattleState() {
    fieldWord = 0;
    cmdHold[0] = cmdHold[1] = 1;
    for (uint8_t& byte : mapChange) byte = 0;
    for (float& c : areaCentre) c = 0.0f;
    areaRadius = 0.0f;
    areaBattleFactor = 0.0f;
}

void CBattleManager::StartAreaBattle(const float (&centre)[3], float radius, float factor) {
    for (uint32_t i = 0; i < 3; ++i) areaCentre[i] = centre[i];
    areaRadius = radius;
    areaBattleFactor = factor;
}

void CBattleManager::StopAreaBattle(float factor) {
    for (float& c : areaCentre) c = 0.0f;
    areaRadius = 0.0f;
    areaBattleFactor = factor;
}

void CBattleManager::Reset() {
    // The field's objects outlive the battle characters that stood for them.
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0) chara.objectHandle = 0;
    }
    DeleteAllCharas();
    ClearLists();
    if (m_timerList.IsCreated()) m_timerList.RemoveAll();
    if (m_colList.IsCreated()) m_colList.Clear();
    if (m_eventList.IsCreated()) m_eventList.Clear();
    m_footings.DeleteAllFootings();
    battle_manager_detail::ClearSceneWords(*this);
}

void CBattleManager::Term() {
    ReleaseEffectTextures();
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0) chara.objectHandle = 0;
    }
    DeleteAllCharas();
    DestroyCmdObjList(*this);
    m_cmdList.Clear();
    m_bulletRequests.Clear();
    m_timerList.Release();
    if (m_eventList.IsCreated()) m_eventList.Release();
    if (m_colList.IsCreated()) m_colList.Release();
    m_footings.TermFootingManager();
    m_aiTable.Clear();
    m_hitManager.Term();
    m_colReady = 0;
    // Command effect instances: one table for the program, given back by the published manager
    // only (a second manager of a test leaves it alone).
    if (GetBattleManager() == this) {
        TermCmdEffectInstances();
        ClearDefaultHitEffects();
    }
}

bool CBattleManager::AddBtlEvent(uint32_t type, uint32_t chara, uint32_t second, uint64_t value) {
    if (!m_eventList.IsCreated() || m_eventList.IsFull()) return false;
    if (m_eventSerial == 0) m_eventSerial = 1;
    BTL_EVENT_DATA event;
    event.serial = m_eventSerial;
    event.type = type;
    event.chara = chara;
    event.second = second;
    event.values[0] = BTL_EVENT_VALUE{value, 1, 1};
    event.valid = 1;
    if (m_eventList.CopyInsert(event) == nullptr) return false;
    ++m_eventSerial;
    return true;
}

void CBattleManager::UpdateNaturalRecovery(float dt) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (table == nullptr) return;
    const bool inBattle = battle_manager_detail::IsFieldBattleGroupNamed();
    const float mpPerSecond = GetBattleGlobalParam().mpRecoveryAmountAuto;
    const float alertPercent = GetGameSystemGlobalParam().dyingAlertHP;
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSidePartyAiMask) == 0) continue;
        BtlCharaData* data = table->GetBtlCharaData(chara.dataHandle);
        if (data == nullptr) continue;
        if (inBattle) {
            const float mp = data->curMp + mpPerSecond * dt;
            data->curMp = mp < static_cast<float>(data->maxMp) ? mp : static_cast<float>(data->maxMp);
            continue;
        }
        const float cap = alertPercent * static_cast<float>(data->maxHp) / 100.0f;
        const float hp = static_cast<float>(data->curHp);
        if (data->curHp == 0 || hp > cap || chara.down != 0 || chara.dead != 0 || chara.dying != 0) {
            chara.hpRecoveryFraction = 0.0f;
            continue;
        }
        chara.hpRecoveryFraction += cap * 0.2f * dt;
        const float whole = std::floor(chara.hpRecoveryFraction);
        chara.hpRecoveryFraction -= whole;
        // At most what is missing to the cap, and 1 while the cap is less than 1 above the HP.
        const float missing = cap - hp;
        const float allowed = missing >= 1.0f ? std::floor(missing) : missing > 0.0f ? 1.0f : 0.0f;
        const uint32_t gain = varo::TruncToU32(whole < allowed ? whole : allowed);
        const uint32_t room = data->maxHp > data->curHp ? data->maxHp - data->curHp : 0u;
        data->curHp += gain < room ? gain : room;
        // The party panel's gauge shows the new share (at least the least share while alive).
        if (data->maxHp != 0) {
            float rate = GetBtlCharaDataRatio(*data);
            const float least = GetBattleGlobalParam().hpBarViewMinRate;
            if (data->curHp != 0 && rate < least) rate = least;
            UpdateHpGauge(rate, rate, chara.inUse);
        }
    }
}

BtlCharaWork* CBattleManager::GetCharaByIndex(uint32_t index) {
    return index < kCharaCount && m_charas[index].inUse != 0 ? &m_charas[index] : nullptr;
}

BtlCharaWork* CBattleManager::FindCharaByParam(uint32_t paramId) {
    if (paramId == 0) return nullptr;
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0 && chara.charaId == paramId) return &chara;
    }
    return nullptr;
}

BtlCharaWork* CBattleManager::FindCharaByGenerateId(uint32_t generateId) {
    if (generateId == 0) return nullptr;
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0 && chara.generateId == generateId) return &chara;
    }
    return nullptr;
}

BtlCharaWork* CBattleManager::FindCharaBySide(uint32_t mask) {
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0 && (chara.sideFlags & mask) != 0) return &chara;
    }
    return nullptr;
}

uint32_t CBattleManager::MarkCharaCmdSlots(uint32_t sideMask) {
    uint32_t marked = 0;
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & sideMask) == 0) continue;
        for (uint8_t& mark : chara.cmdSlotMarks) mark = 1;
        ++marked;
    }
    return marked;
}

template <uint32_t N>
void CBattleManager::PushSummon(BTL_SUMMON_QUEUE<N>& queue, uint32_t handle, const TimerHandle& timer) {
    uint32_t free = 0;
    while (free < N && queue.handles[free] != 0) ++free;
    if (free == N) {
        if (m_timerList.IsCreated()) m_timerList.End(queue.timers[0], true);
        for (uint32_t i = 1; i < N; ++i) {
            queue.handles[i - 1] = queue.handles[i];
            queue.timers[i - 1] = queue.timers[i];
        }
        free = N - 1;
    }
    queue.handles[free] = handle;
    queue.timers[free] = timer;
}
template void CBattleManager::PushSummon<3>(BTL_SUMMON_QUEUE<3>&, uint32_t, const TimerHandle&);
template void CBattleManager::PushSummon<8>(BTL_SUMMON_QUEUE<8>&, uint32_t, const TimerHandle&);

void CBattleManager::SetSingleSummon(uint32_t handle, const TimerHandle& timer) {
    if (m_singleSummon.handles[0] != 0 && m_timerList.IsCreated()) m_timerList.End(m_singleSummon.timers[0], true);
    m_singleSummon.handles[0] = handle;
    m_singleSummon.timers[0] = timer;
}

void CBattleManager::ClearSummonRegistry() {
    using namespace battle_manager_detail;
    EmptySummonQueue(m_summonQueue);
    EmptySummonQueue(m_singleSummon);
    for (auto& queue : m_summonQueues) EmptySummonQueue(queue);
}

void CBattleManager::DeleteTempCharas() {
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0 && chara.sideFlags == kBtlSideTemp) DeleteChara(chara.inUse);
    }
}

void CBattleManager::DeleteTempCharasOfParam(uint32_t paramId) {
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0 && chara.sideFlags == kBtlSideTemp && chara.charaId == paramId) DeleteChara(chara.inUse);
    }
}

void CBattleManager::SetBattleObjectsStopped(bool stop) {
    for (const BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0) continue;
        if (MapObject* object = GetBtlCharaMapObject(chara)) object->battleStopped = stop ? 1 : 0;
    }
}

bool CBattleManager::IsAnyCharaLoading() const {
    auto loading = [](int64_t state) {
        return state == kMapObjectLoadRequested || state == kMapObjectLoadBuilding || state == kMapObjectLoadStaging;
    };
    for (const BtlCharaWork& chara : m_charas) {
        const MapObject* object = chara.inUse != 0 ? GetBtlCharaMapObject(chara) : nullptr;
        if (object == nullptr) continue;
        if (loading(object->loadState)) return true;
        for (const MAP_OBJECT_PART_SLOT& part : object->parts.records) {
            if (loading(part.LoadState())) return true;
        }
        for (const MAP_OBJECT_RES_SLOT& resource : object->resources.records) {
            if (loading(resource.LoadState())) return true;
        }
    }
    return false;
}

bool CBattleManager::IsAvoidCounterActive(const BtlCharaWork& chara) const {
    const TIMER_INFO* timer = m_timerList.IsCreated() ? m_timerList.Get(chara.avoidCounterTimer) : nullptr;
    return timer != nullptr && (timer->flags & kTimerRunning) != 0;
}

bool CBattleManager::DropAtChara(uint32_t handle, int32_t kind) {
    if (kind != DROP_KIND_PINK_SOUL && kind != DROP_KIND_NICE_BALL) return false;
    const BtlCharaWork* chara = GetChara(handle);
    CDropItemManager* drops = GetDropItemManager();
    const MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr || drops == nullptr) return false;
    DROP_ITEM_SPAWN_INFO request;
    request.owner = object->handle;
    request.position = object->position;
    request.lifetime = GetBattleGlobalParam().niceBallLifeTime;
    request.kind = kind;
    return drops->SpawnDropItem(request);
}

bool CBattleManager::CreateLists(uint8_t areaId) {
    // The hit lists come with the collision list: contacts register into them.
    const bool hits = m_hitManager.Init(this);
    m_hitManager.m_onHit = &ApplyBtlHitEvent;  // every executed hit is applied, with this manager
    return (m_colList.IsCreated() || m_colList.Create(areaId, kColListCapacity)) && hits;
}

void CBattleManager::ClearLists() {
    m_cmdList.Clear();
    ClearCmdObjs(*this, false);
    m_hitManager.Clear();
}

void CBattleManager::Update(float dt) {
    using namespace battle_manager_detail;
    ++fieldUpdates;
    // Reactions asked between frames (items, scripts) reach their characters' actions first; the
    // frame's own hits hand theirs over after the hit pass.
    DeliverBtlReactionQueues(*this);
    // The sixteen passes in their fixed order; later passes see what earlier ones wrote this
    // frame.
    UpdateSuperModeCameraPass(*this);  // 1 super-mode camera
    m_aiTable.UpdateTokens(dt);  // the attack tokens pass on before the characters move
    UpdateCharaUpkeepPass(*this, dt);  // 2 character upkeep, then the AI of every character
    UpdateBtlAiPass(*this, dt);
    UpdateAutoWeaponSwitchPass(*this, dt);  // 3 automatic weapon switch
    m_footings.UpdateFootings(dt);  // 4 footings
    UpdateBtlHatePass(*this, dt);  // 5 hate and targets, then the target table the player aims with
    UpdateTargets(dt);
    UpdateEscapeGaugePass(*this, dt);  // 6 escape gauge
    UpdateBtlCharaLifePass(*this, dt);  // 7 character life cycle
    UpdateBtlEventPass(*this, dt);  // 8 battle events and the defeat pulse
    m_cmdList.Update(dt);  // 9 commands
    UpdateBattleTimersPass(*this, dt);  // 10 battle timers
    UpdateMiasmaPhases(*this, dt);  // 11 miasma phases, then the character collision shapes
    UpdateBtlCharaShapes(*this);
    UpdateAllCmdObjHitWindows(*this);  // 12 command objects
    UpdateCmdObjs(*this, dt);
    UpdateBtlAvoidMarks(*this);  // 13 the avoid marks, then the collision tests
    if (m_colList.IsCreated()) m_colList.UpdateHits(dt);
    m_hitManager.Update(dt);  // 14 hits
    UpdateBtlHudPass(*this);  // 15 heads-up bridge
    UpdateFullForceVisualPass(*this);  // 16 full-force visual
    WatchOrbArenaEnd(*this);  // the arena's end, for its orb mission
    DeliverBtlReactionQueues(*this);
}

bool CBattleManager::UpdateOncePerFrame(float dt) {
    const uint32_t frame = varo::GetFrameCounter();
    if (m_passFrameSet != 0 && m_passFrame == frame) return false;
    m_passFrame = frame;
    m_passFrameSet = 1;
    Update(dt);
    return true;
}

void UpdateBattleFrame(CBattleManager& manager, float dt) {
    manager.battleTime += dt;
    manager.UpdateOncePerFrame(dt);
}

void UpdateBattleLate(CBattleManager& manager, float) {
    ++manager.lateUpdates;
}

void StepEscapeGauge(CBattleManager& m, uint8_t rangeState, float escapePercent, float dt) {
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    m.lastRangeState = rangeState;
    m.gaugeEscaping = rangeState == 3 ? 1 : 0;
    if (m.gaugeEscaping != 0 && m.escapeAllowed != 0) {
        if (m.escapeWait < tuning.enableEscapeCount) {
            m.escapeWait += dt;
        } else {
            m.escapeGauge += (1.0f - escapePercent / 100.0f) * dt;
        }
        return;
    }
    m.escapeGauge -= dt;
    if (m.escapeGauge <= 0.0f) m.escapeGauge = m.escapeWait = 0.0f;
}

bool IsBattleLeft(const CBattleManager& manager, const float (&p)[3]) {
    if (manager.escapeFlag != 0) return true;
    if (manager.gaugeEscaping != 0 && manager.escapeAllowed != 0 &&
        manager.escapeGauge >= GetBattleGlobalParam().encountEscapeCount)
        return true;
    if (manager.areaRadius <= 0.0f) return false;
    const float dx = p[0] - manager.areaCentre[0];
    const float dz = p[2] - manager.areaCentre[2];
    const float limit = manager.areaRadius + 1.0f;
    return dx * dx + dz * dz > limit * limit;
}

void EndBattleActions(CBattleManager& manager) {
    for (uint32_t i = 0; i < CBattleManager::kCharaCount; ++i) {
        const BtlCharaWork& chara = manager.m_charas[i];
        if (chara.inUse == 0 || chara.dead != 0) continue;
        const MapObject* object = GetBtlCharaMapObject(chara);
        CCharaAction* action = object != nullptr ? FindMapObjectAction(*object) : nullptr;
        const uint8_t category = action != nullptr ? action->GetCurrentPart().category : 0;
        const bool busy = manager.actionRunning[i] != 0 || GetBtlCharaRunningCmd(manager, chara.inUse) != 0 ||
                          category == kActCategoryBattle || category == kActCategoryNamed;
        if (!busy) continue;
        manager.standRequests[i] = 1;
        // The fight is over: whatever it was doing, it goes back to standing.
        if (action != nullptr) action->RequestNamedAction(kActIdIdle, false, false);
    }
}

void IdleBattleCharas(CBattleManager& manager) {
    for (uint32_t i = 0; i < CBattleManager::kCharaCount; ++i) {
        BtlCharaWork& chara = manager.m_charas[i];
        if (chara.inUse == 0 || chara.reservedPending == 0) continue;
        chara.reservedPending = 0;
        InitBtlCmdRequest(chara.reservedRequest);
        BTL_REACTION_REQUEST idle;
        idle.reactionClass = 3;
        idle.value = 1.0f;
        idle.playerSide = (chara.sideFlags & kBtlSidePartyMask) != 0 ? 1 : 0;
        QueueBtlReactionRequest(manager.m_reactionQueues[i], idle);
    }
}

void CloseBattle(CBattleManager& manager) {
    manager.closed = 1;
    // A counter still running ends here (its timer will not fire now) and gives the menus their
    // input back, also when its character is already gone.
    for (BtlCharaWork& chara : manager.m_charas) {
        if (chara.inUse != 0 && manager.IsAvoidCounterActive(chara)) EndAvoidCounterMode(manager, chara);
    }
    if (manager.avoidCounter.menuInputSuspended != 0) {
        SetMenuInputLock(false);
        manager.avoidCounter.menuInputSuspended = 0;
    }
    ReviveFallenParty(manager);  // the fallen AI members stand up with 1 HP before it is saved
    SaveBattlePartyData(manager);  // HP, MP and lasting statuses back into the statuses
}

bool GetBtlRecordHitPoints(const BtlCharaWork& record, uint32_t& maxHp, uint32_t& hp) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(record.dataHandle) : nullptr;
    if (data == nullptr) return false;
    maxHp = data->maxHp;
    hp = data->curHp;
    return true;
}

bool AddBtlCharaExp(const CBattleManager& manager, uint32_t handle, uint32_t amount) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (handle == 0 || table == nullptr) return false;
    for (const BtlCharaWork& record : manager.m_charas) {
        if (record.inUse == handle) return table->AddBtlCharaExp(record.dataHandle, amount);
    }
    return false;
}

void CBattleManager::SetPartyActive(bool active) {
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0 && (chara.sideFlags & kBtlSidePartyMask) != 0) chara.active = active ? 1 : 0;
    }
}

uint32_t CBattleManager::AddPartyChara(const BTL_PARTY_CHARA_REQUEST& request) {
    uint32_t index = 0;
    while (index < kCharaCount && m_charas[index].inUse != 0) ++index;
    const CHARA_PARAM_INFO* param = index < kCharaCount ? GetCharaStatusParam(request.charaHandle) : nullptr;
    if (param == nullptr) return 0;
    BtlCharaWork& chara = m_charas[index];
    ResetBtlCharaWork(chara);
    m_aiTable.ForgetRoster();  // an AI pass that is running sees the newcomer at its next choice
    chara.inUse = battle_manager_detail::NextHandle(index);
    chara.charaHandle = request.charaHandle;
    chara.objectHandle = request.objectHandle;
    chara.dataHandle = request.dataHandle;
    chara.charaId = param->paramId;
    chara.sideFlags = request.controlled != 0 ? kBtlSideControlled : request.role1 != 0 ? kBtlSidePartyRole1 : kBtlSideParty;
    // The controlled character's battle time outlives its record.
    if (request.controlled != 0) chara.battleTime = m_controlledBattleTime;
    // Its special-command stock: full, one more each 3 s for most characters, all at once for
    // two of them.
    chara.cmdStock = chara.cmdStockMax = 5;
    chara.cmdStockPeriod = 3.0f;
    const bool allAtOnce = chara.charaId == "para_cp00020"_h || chara.charaId == "para_cp00030"_h;
    chara.cmdStockMode = allAtOnce ? 1 : 2;
    // A fallen member stays in the world (its model neither fades nor is handed back), it has its
    // AI record, and joins a battle already running.
    chara.noDisappear = 1;
    // The reach within which it draws funya to itself.
    chara.funyaAbsorbRange = GetBattleGlobalParam().funyaAbsorbRange;
    chara.funyaAbsorbHeight = 3.0f;
    // Its basic commands: the eight words and the two after them of its parameter record.
    if (const BattleParamRecord* params = param->battleParams) {
        for (uint32_t i = 0; i < 8; ++i) chara.cmdWords[i] = static_cast<uint32_t>(params->extValues8[i]);
        for (uint32_t i = 0; i < 2; ++i) chara.cmdWords[8 + i] = static_cast<uint32_t>(params->extValues2[i]);
    }
    chara.aiHandle = m_aiTable.Create(BtlAiCreateRequest{chara.objectHandle, chara.inUse, chara.charaId, 0});
    if (battle_manager_detail::IsFieldBattleGroupNamed()) {
        chara.active = 1;
        battle_manager_detail::JoinControlledTarget(*this, chara);
    }
    chara.stolenFrom = 1;  // nothing is stolen from the party
    CopyCharaBaseBytes(chara, param, false);
    SetupBtlCharaWeapons(chara, param);
    ++m_partyCount;
    battle_manager_detail::TellAddStatusSlot(chara.dataHandle, chara.inUse, true);
    AttachBtlCharaObject(chara);
    return chara.inUse;
}

uint32_t CBattleManager::AddEnemyChara(uint32_t objectHandle, uint32_t generateId) {
    uint32_t index = 0;
    while (index < kCharaCount && m_charas[index].inUse != 0) ++index;
    if (index >= kCharaCount) return 0;
    BtlCharaWork& chara = m_charas[index];
    ResetBtlCharaWork(chara);
    m_aiTable.ForgetRoster();  // an AI pass that is running sees the newcomer at its next choice
    chara.inUse = battle_manager_detail::NextHandle(index);
    chara.objectHandle = objectHandle;
    chara.generateId = generateId;
    chara.sideFlags = kBtlSideStandard;
    ++m_enemyCount;
    AttachBtlCharaObject(chara);
    return chara.inUse;
}

bool CBattleManager::DeleteChara(uint32_t handle) {
    BtlCharaWork* chara = GetChara(handle);
    if (chara == nullptr) return false;
    RemoveTurretSummon(*this, handle);  // the summon registry forgets it (timers left running)
    RemoveDodivTurret030(*this, handle);
    RemoveDodivTurret040(*this, handle);
    if ((chara->sideFlags & kBtlSidePartyMask) != 0) {
        if (m_partyCount > 0) --m_partyCount;
    } else if ((chara->sideFlags & kBtlSideEnemyMask) != 0) {
        if (m_enemyCount > 0) --m_enemyCount;
    }
    if ((chara->sideFlags & kBtlSideControlled) != 0) m_controlledBattleTime = chara->battleTime;
    battle_manager_detail::TellAddStatusSlot(chara->dataHandle, handle, false);
    ReleaseBtlCharaCollision(*this, *chara);
    ResetBattleCmdPallets();  // the palettes may show the character's commands
    EndCharaCmds(handle, 0);  // its commands end with the next command update (result 0)
    ReleaseBtlCharaBattleData(*this, *chara);  // its AI record and the data slot it owns
    DetachBtlCharaObject(*chara);
    ReleaseTempSummonObject(*chara);  // a temporary summon's map object goes with it
    ReleaseEnemyAttachObject(*chara);
    const uint32_t index = handle & 0xFFFFu;
    actionRunning[index] = 0;
    standRequests[index] = 0;
    ResetBtlCharaWork(*chara);
    m_aiTable.ForgetRoster();
    return true;
}

BtlCharaWork* CBattleManager::GetChara(uint32_t handle) {
    const uint32_t index = handle & 0xFFFFu;
    if (handle == 0 || index >= kCharaCount || m_charas[index].inUse != handle) return nullptr;
    return &m_charas[index];
}

bool CBattleManager::IsCharaTargetValid(uint32_t handle) {
    const BtlCharaWork* chara = GetChara(handle);
    return chara != nullptr && chara->unable != 0;
}

BtlCharaWork* CBattleManager::FindCharaByObject(uint32_t objectHandle) {
    if (objectHandle == 0) return nullptr;
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse != 0 && chara.objectHandle == objectHandle) return &chara;
    }
    return nullptr;
}

bool QueueBattleDropEffect(CBattleManager* manager, const BtlCharaWork* chara, uint32_t kind, uint32_t itemId) {
    if (manager == nullptr || chara == nullptr || chara->inUse == 0) return false;
    return PostBtlEvent(*manager, kind, chara->inUse, 0, BTL_EVENT_VALUE{itemId, varo::kParamInt, 1});
}

namespace battle_manager_detail {
// An effect projectile's hit test asks which field object the struck battle character is.
class BattleHitCharaLookup final : public IEffectHitCharaLookup {
public:
    uint32_t FindBattleCharaObject(uint32_t charaHandle) const override {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(charaHandle) : nullptr;
        return chara != nullptr ? chara->objectHandle : 0;
    }
};
const BattleHitCharaLookup kBattleHitCharaLookup;
const SeamLink<IEffectHitCharaLookup> kBattleHitCharaLookupLink{kBattleHitCharaLookup};
}  // namespace battle_manager_detail

}  // namespace vesk
