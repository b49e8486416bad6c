// The battle event pass and the defeat pulse.
#include "game/battle/btl_events.h"
#include "game/battle/fighters/btl_chara_slots.h"

#include "engine/app/time_scale_fade.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/cmd_eff_resources.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/data/battle/battle_cmd.h"
#include "game/menu/battle/battle_popups.h"
#include "game/model/model_controller.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_upkeep.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/enemies/btl_defeat_drops.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/battle/enemies/drop_items.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
namespace btl_events_detail {

using varo::operator""_h;

constexpr uint8_t kTrophyKindGoldenBalls = 14;
constexpr uint8_t kTriggerKindPickUpCmd = 170;

struct DefeatPulseStep {
    float start;
    float fade;
};
constexpr DefeatPulseStep kDefeatPulseSteps[4] = {{0.0f, 0.9f}, {1.0f, 0.9f}, {1.4f, 0.9f}, {2.5f, 1.2f}};

BtlCharaData* EventCharaData(const BtlCharaWork* chara) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return chara != nullptr && table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
}

// The rewards of a defeated enemy, thrown from where it fell by its drop record (an enemy without
// one, or whose record is disabled, throws nothing). The party picks them up (the leader near
// them, or the stash a won battle carries back to the field), and the pick-up grants them. The
// party's drop bonuses are read as the enemy falls.
void HandleDefeatEvent(CBattleManager& manager, const BtlEventData& event) {
    if ((GetScriptFlagWord() & kScriptFlagNoDrops) != 0) return;
    CDropItemManager* drops = GetDropItemManager();
    const BtlCharaWork* chara = manager.GetChara(event.chara);
    const BtlCharaData* data = EventCharaData(chara);
    // A script's "CMND_BTL_SET_DISABLE_ITEM_DROP" keeps the character's rewards in as well.
    if (drops == nullptr || data == nullptr || chara->noDrop != 0 || chara->disableItemDrop != 0) return;
    const CHARA_PARAM_INFO* param = GetCharaParam(data->paramHash);
    if (param == nullptr || GetCharaBase(param->charaBaseId) == nullptr) return;
    if (param->dropRecord == nullptr || param->dropRecord->disabled != 0) return;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* object = world != nullptr && chara->objectHandle != 0
                                  ? world->GetMapObjects().FindMapObjectByHandle(chara->objectHandle)
                                  : nullptr;
    if (object == nullptr) return;
    ThrowDefeatDrops(*drops, *chara, *data, *param->dropRecord, *object, GetPartyDropBonuses());
}

// A regeneration hit of the character on itself: `amount` percent of its maximum, carried as the
// hit's heal rate.
void RegisterRegeneHit(CBattleManager& manager, uint32_t chara, uint32_t hitName, float amount) {
    BtlHitRequest hit;
    InitBtlHitReq(hit);
    hit.cmdId = hitName;
    hit.attacker = chara;
    hit.targetId = chara;
    hit.targetKind = kHitTargetChara;
    hit.hitParam.healRateOverride = amount;
    BuildBtlHitParam(hitName, hit.hitParam, hit.hitParam);
    manager.m_hitManager.RegisterBtlHit(hit);
}

// A nice ball: every placed squad 1-4 counts one more funya (two when its leader's double chance
// wins the draw), the funya follow the grown squads, and the collector regenerates by what its
// passives give a nice ball. The summoned squad (5) is not counted.
void HandleNiceBallEvent(CBattleManager& manager, const BtlEventData& event) {
    if (const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get()) {
        bool rose = false;
        for (int16_t squad = 1; squad <= 4; ++squad) {
            float chance = 0.0f;
            if (!funya->GetPlacedSquad(squad, chance)) continue;
            uint32_t steps = 1;
            if (chance > 0.0f) {
                varo::IRand* rand = varo::GetRandomChannel(0);
                const float r = rand != nullptr ? rand->RandFloat() : 1.0f;
                if (r <= chance) steps = 2;
            }
            for (uint32_t step = 0; step < steps; ++step) rose = funya->CountSquadFunya(squad) || rose;
        }
        if (rose) funya->SyncPartySquads();
    }
    const BtlCharaData* data = EventCharaData(manager.GetChara(event.chara));
    if (data == nullptr) return;
    if (data->totals.regeneHp > 0.0f) RegisterRegeneHit(manager, event.chara, "regene_hp"_h, data->totals.regeneHp);
    if (data->totals.regeneMp > 0.0f) RegisterRegeneHit(manager, event.chara, "regene_mp"_h, data->totals.regeneMp);
}

// Experience for a living character's battle data.
void HandleExpEvent(CBattleManager& manager, const BtlEventData& event) {
    BtlCharaWork* chara = manager.GetChara(event.chara);
    if (chara == nullptr || chara->dead != 0 || chara->dying != 0) return;
    const int32_t amount = ReadBtlEventInt(event.values[0]);
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (amount <= 0 || table == nullptr || EventCharaData(chara) == nullptr) return;
    if (!table->AddBtlCharaExp(chara->dataHandle, static_cast<uint32_t>(amount))) return;
    // A level gained: the party panels redraw, the effects of its new commands load, and a
    // level-up popup rises over the head unless the last one still shows.
    RequestPlayerStatusRefresh();
    ReloadCharaEffectResources(chara->dataHandle);
    if (FindBattlePopup(GetBattlePopupTable(), SlotHandle{chara->levelPopup}) != nullptr) return;
    const SlotHandle popup = AddBattlePopup(kPopupLevelUp, MakeBonePopupRequest(chara->objectHandle, "c_head"_h, 0.0f));
    chara->levelPopup = popup.value;
}

// An item's battle command applied by the character to itself at once, as a hit with its own
// attack values and level.
void HandleItemCmdEvent(CBattleManager& manager, const BtlEventData& event) {
    if (manager.GetChara(event.chara) == nullptr) return;
    const uint32_t itemId = static_cast<uint32_t>(ReadBtlEventInt(event.values[0]));
    const BtlCmdRecord* command = FindBattleCmdForItem(itemId);
    if (command == nullptr) return;
    const uint32_t cmdId = static_cast<uint32_t>(command->cmdId);
    BtlHitRequest hit;
    InitBtlHitReq(hit);
    hit.cmdId = cmdId;
    SetBtlHitParamCommand(hit.hitParam, cmdId);
    CalcAttackerParams(cmdId, event.chara, hit.hitParam);
    hit.attacker = event.chara;
    hit.targetId = event.chara;
    hit.targetKind = kHitTargetChara;
    manager.m_hitManager.RegisterBtlHit(hit);
}

// Phase 6 of the command effect definition the value names, from the character and its object.
void HandleCmdEffectEvent(CBattleManager& manager, const BtlEventData& event) {
    const BtlCharaWork* chara = manager.GetChara(event.chara);
    if (chara == nullptr) return;
    const CmdEffDefineInfo* define = FindCmdEffectData(static_cast<uint32_t>(ReadBtlEventInt(event.values[0])));
    if (define == nullptr) return;
    CMD_EFF_PHASE_PLAY record;
    record.cmdEffDef = define;
    record.phase = 6;
    record.ownBattleChara = chara->inUse;
    record.ownChara = chara->objectHandle;
    PlayCmdEffectPhase(record);
}

// The character's field object can take a new command now: its object and action exist and its
// action lets control break in. False keeps a pick-up event waiting.
bool CanActOnPickUp(const BtlCharaWork& chara) {
    const MapObject* object = GetBtlCharaMapObject(chara);
    const CCharaAction* action = object != nullptr ? object->components.action : nullptr;
    return action != nullptr && action->CanControlInterrupt();
}

// The controlled character can use an item on another now: its object's action exists and does
// not hold it (down, getting up, struck to the ground) and its model is active.
bool CanTakePlayerItemCmd(const BtlCharaWork& chara) {
    const MapObject* object = GetBtlCharaMapObject(chara);
    const CCharaAction* action = object != nullptr ? object->components.action : nullptr;
    if (action == nullptr || IsBtlCharaActionHeld(*action)) return false;
    const varo::CObject* model = object->HasModel() ? GetModelObject(object->model) : nullptr;
    return model != nullptr && model->IsActiveInHierarchy();
}

// A command request of the character on itself, through the command list's door.
void RequestSelfCmd(CBattleManager& manager, uint32_t chara, uint32_t cmdId) {
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = chara;
    request.cmdId = cmdId;
    request.target = BtlCmdTarget{kHitTargetChara, chara, 0, 0};
    uint32_t handle = 0;
    manager.CheckCmdRequest(&handle, request);
}

// The last battle's golden ball changes the music: the flag marks it, the event music gives way
// and the place's music is chosen again.
void StartLastBattleMusic() {
    const uint32_t flag = "gora_bgm_change"_h;
    SetTempBitFlag(&flag, 1);
    if (GameDataTableSet* data = GetGameDataContainer()) data->playRun.eventMusic = 0;
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->UpdateBgm(true, false);
}

// An item picked up with a battle command (type 5) or a golden ball (type 6): one per pass, by a
// living character free of command flags, never while the battle ends by escape; it waits while
// the character cannot be interrupted.
bool HandlePickUpCmdEvent(CBattleManager& manager, const BtlEventData& event, bool& actedOn) {
    BtlCharaWork* chara = manager.GetChara(event.chara);
    if (chara == nullptr || chara->dead != 0 || chara->dying != 0 || GetBtlCharaCmdFlags(*chara) != 0 || actedOn ||
        manager.escaping != 0)
        return true;
    if (!CanActOnPickUp(*chara)) return false;
    // The pick-up itself was counted when the ball was collected; a golden ball from the ground
    // may now have reached a collector's achievement.
    if (event.type == kBtlEventItemDrop) {
        if (const CGDDPlayData* play = GetPlayData())
            CheckTrophyConditions(kTrophyKindGoldenBalls, false, play->m_Permanent.m_GetSoulGold, 0, false);
    }
    if (BtlAddStatusTable* statuses = GetBtlAddStatusTable()) {
        statuses->RemoveStatusIdByHandle(event.chara, 10, false);
        statuses->RemoveStatusIdByHandle(event.chara, 6, false);
    }
    uint32_t cmdId = 0;
    if (event.type == kBtlEventGoldenBall) {
        cmdId = static_cast<uint32_t>(ReadBtlEventInt(event.values[0]));
        if (cmdId == "golden_ball_last_battle"_h) StartLastBattleMusic();
    } else {
        if (const BtlCmdRecord* command = FindBattleCmdForItem(static_cast<uint32_t>(ReadBtlEventInt(event.values[0]))))
            cmdId = static_cast<uint32_t>(command->cmdId);
        ResetBattleCmdPallets();
    }
    if (cmdId == 0) return true;
    RequestSelfCmd(manager, event.chara, cmdId);
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kTriggerKindPickUpCmd, chara->charaId, 0);
    AddTensionPoints(-GetBattleGlobalParam().tensionPointPerLv);
    actedOn = true;
    manager.tranceCharge = 0.0f;
    return true;
}

// An item command of the controlled character on the event's character: at once as an item hit
// while the controlled character's add-status flag byte is set, else as its command request. It
// waits while the controlled character is held or its model inactive.
bool HandlePlayerItemCmdEvent(CBattleManager& manager, const BtlEventData& event) {
    BtlCharaWork* controlled = nullptr;
    for (BtlCharaWork& slot : manager.m_charas) {
        if (slot.inUse != 0 && (slot.sideFlags & kBtlSideControlled) != 0) {
            controlled = &slot;
            break;
        }
    }
    if (controlled == nullptr) return true;
    if (!CanTakePlayerItemCmd(*controlled)) return false;
    const BtlCmdRecord* command = FindBattleCmdForItem(static_cast<uint32_t>(ReadBtlEventInt(event.values[0])));
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (command == nullptr || statuses == nullptr) return true;
    const uint32_t cmdId = static_cast<uint32_t>(command->cmdId);
    if (statuses->GetFlagByte(controlled->inUse) != 0) {
        BtlHitRequest hit;
        InitBtlHitReq(hit);
        hit.cmdId = cmdId;
        SetBtlHitParamCommand(hit.hitParam, cmdId);
        CalcAttackerParams(cmdId, controlled->inUse, hit.hitParam);
        hit.attacker = controlled->inUse;
        hit.targetId = event.chara;
        hit.targetKind = kHitTargetChara;
        manager.m_hitManager.RegisterBtlHit(hit);
        return true;
    }
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = controlled->inUse;
    request.cmdId = cmdId;
    request.target = BtlCmdTarget{kHitTargetChara, event.chara, 0, 0};
    uint32_t handle = 0;
    manager.CheckCmdRequest(&handle, request);
    return true;
}

// True when the event is done with (removed); false keeps it for a later frame.
bool HandleBtlEvent(CBattleManager& manager, const BtlEventData& event, bool& actedOn) {
    switch (event.type) {
        case kBtlEventNiceBall:
            HandleNiceBallEvent(manager, event);
            return true;
        case kBtlEventItemDrop:
        case kBtlEventGoldenBall:
            return HandlePickUpCmdEvent(manager, event, actedOn);
        case kBtlEventPlayerItemCmd:
            return HandlePlayerItemCmdEvent(manager, event);
        case kBtlEventExp:
            HandleExpEvent(manager, event);
            return true;
        case kBtlEventDefeat:
            HandleDefeatEvent(manager, event);
            return true;
        case kBtlEventItemCmd:
            HandleItemCmdEvent(manager, event);
            return true;
        case kBtlEventCmdEffect:
            HandleCmdEffectEvent(manager, event);
            return true;
        default:
            // Flags and unknown types are done with at once: a kept event would wait for ever.
            return true;
    }
}

// The main fade layer opaque white at once.
void StartPulseFlash() {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    varo::StartFade(varo::GetFadeSlotSet(), varo::kFadeSlotMain, white, white, 0.0f, true);
}

}  // namespace btl_events_detail

using namespace btl_events_detail;

bool PostBtlEvent(CBattleManager& manager, uint32_t type, uint32_t chara, uint32_t second, const BTL_EVENT_VALUE& value) {
    CBattleManager::EventList& list = manager.m_eventList;
    if (!list.IsCreated() || list.IsFull()) return false;
    if (manager.m_eventSerial == 0) manager.m_eventSerial = 1;
    BtlEventData event;
    event.serial = manager.m_eventSerial;
    event.type = type;
    event.chara = chara;
    event.second = second;
    event.values[0] = value;
    for (int i = 1; i < 4; ++i) event.values[i] = BTL_EVENT_VALUE{0, varo::kParamNone, 1};
    event.valid = 1;
    if (list.CopyInsert(event) == nullptr) return false;
    if (++manager.m_eventSerial == 0) manager.m_eventSerial = 1;
    return true;
}

bool PostBtlEventFlag(CBattleManager& manager, uint32_t chara, bool flag) {
    return PostBtlEvent(manager, kBtlEventFlag, chara, 0, BTL_EVENT_VALUE{flag ? 1u : 0u, varo::kParamInt, 1});
}

bool PostBtlEventDefeat(CBattleManager& manager, uint32_t chara) {
    return PostBtlEvent(manager, kBtlEventDefeat, chara, 0, BTL_EVENT_VALUE{0, varo::kParamInt, 1});
}

bool PostBtlEventExp(CBattleManager& manager, uint32_t chara, uint32_t amount) {
    return PostBtlEvent(manager, kBtlEventExp, chara, 0, BTL_EVENT_VALUE{amount, varo::kParamInt, 1});
}

int32_t ReadBtlEventInt(const BTL_EVENT_VALUE& value) {
    varo::ParamValue param;
    param.m_data = value.data;
    param.m_type = value.type;
    param.m_count = value.count;
    if (value.type == varo::kParamArray && (value.data == 0 || value.count == 0)) return 0;
    return param.GetInt(0);
}

void UpdateBtlEventPass(CBattleManager& manager, float dt) {
    CBattleManager::EventList& list = manager.m_eventList;
    if (list.IsCreated()) {
        bool actedOn = false;  // a pick-up command was issued this pass
        varo::ListNode* node = list.GetHeadNode();
        while (node != nullptr) {
            varo::ListNode* next = list.GetNextNode(node);
            const BtlEventData* event = list.GetElement(node);
            if (event == nullptr || HandleBtlEvent(manager, *event, actedOn)) list.Remove(node);
            node = next;
        }
    }
    UpdateBtlDefeatPulse(manager, dt);
}

void StartBtlDefeatPulse(CBattleManager& manager) {
    manager.defeatPulse = CBattleManager::DEFEAT_PULSE{};
    manager.defeatPulse.active = 1;
}

void StopBtlDefeatPulse(CBattleManager& manager) {
    manager.defeatPulse = CBattleManager::DEFEAT_PULSE{};
    EndPickUpCamera(&manager, 0);
    if (CScnGameWorld* world = GetScnGameWorld()) {
        varo::SetTimeScaleFade(&world->GetTimeScaleFade(), 1.0f, 1.0f, 0.0f, 0.0f, 0);
    }
}

void UpdateBtlDefeatPulse(CBattleManager& manager, float dt) {
    CBattleManager::DEFEAT_PULSE& pulse = manager.defeatPulse;
    if (pulse.active == 0 || !(dt > 0.0f) || pulse.step >= 4) return;
    // A paused world (scale 0) would make real time infinite; the frame time stands in for it.
    const float scale = varo::GetGlobalTimeScale();
    pulse.time += scale > 0.0f ? dt / scale : dt;
    const DefeatPulseStep& step = kDefeatPulseSteps[pulse.step];
    varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    if (pulse.waiting != 0) {
        float current[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        varo::GetFadeColor(fades, varo::kFadeSlotMain, current);
        const float clear[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        varo::StartFade(fades, varo::kFadeSlotMain, current, clear, (scale > 0.0f ? scale : 1.0f) * step.fade, true);
        pulse.waiting = 0;
        if (++pulse.step >= 4) pulse = CBattleManager::DEFEAT_PULSE{};
        return;
    }
    if (pulse.time > step.start) {
        StartPulseFlash();
        pulse.waiting = 1;
        const uint32_t sound = pulse.step < 3 ? "sy0033"_h : "sy0034"_h;
        PlayGameSoundCue(GetGameSoundManager(), nullptr, sound, nullptr);
    }
}

}  // namespace vesk
