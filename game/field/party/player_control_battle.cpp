// The battle control of FieldPlayerCtrl (see player_control.h): the weapon type and switch, the
// lock and its side keys, the character change, the guard and avoid, the support gauge and the
// surfing and funya orders, the attacks and the palette skills. Everything it starts is a
// command request the battle manager accepts or refuses; a refused request leaves all as it was.
#include "game/field/party/player_control.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/save/control_input_state.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/field/party/player_control_internal.h"
#include "game/save/access/chara_skills.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/record_lookups.h"
#include "game/data/battle/battle_config.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/status_eff_visuals.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/funya/funya_manager.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/model/model_controller.h"
#include "game/save/party/chara_status.h"
#include "game/save/orb_mission_state.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

namespace {
uint8_t g_playerWeaponMode = kWeaponModeManual;
}  // namespace

namespace player_control_detail {

// The control flag that forbids the character change.
constexpr uint32_t kCharaChangeLockFlag = 1u << 5;
// A change goes only to a member within 50 units standing over ground within 10 units below.
constexpr float kCharaChangeRangeSq = 2500.0f;
constexpr float kCharaChangeGroundRise = 1.0f;
constexpr float kCharaChangeGroundDepth = 10.0f;
constexpr uint32_t kCharaChangeGroundFilter = 0x101;
constexpr uint8_t kCharaChangeUp = 1;
constexpr uint8_t kCharaChangeDown = 2;
// Actions of the player's list the battle control reads beyond those the input state names.
constexpr uint32_t kCmdTargetLockOn = 12;
constexpr uint32_t kCmdTargetLockDown = 13;
constexpr uint32_t kCmdTargetL = 14;
constexpr uint32_t kCmdTargetR = 15;
constexpr uint32_t kBattleCmdGuard = 21;
constexpr uint32_t kCmdChangeWeaponMain = 23;
// The palette buttons of slots 0-3: the directions up, right, down, left and the numbers 1-4.
constexpr uint32_t kCmdBtlSkillDirection[4] = {25, 28, 26, 27};
constexpr uint32_t kCmdBtlSkillNumber[4] = {29, 30, 31, 32};
constexpr uint32_t kCmdWeaponChangeType = 24;
// The control flags that forbid attacks (the guard and the avoid with them), skills, funya
// orders and the weapon type change.
constexpr uint32_t kAttackLockFlag = 1u << 1;
constexpr uint32_t kSkillLockFlag = 1u << 2;
constexpr uint32_t kFunyaOrderLockFlag = 1u << 3;
constexpr uint32_t kWeaponTypeLockFlag = 1u << 12;
constexpr uint32_t kLockOnLockFlag = 1u << 13;
// Attack request modes.
constexpr uint32_t kAttackModeSub = 0x1;  // not an attack press (the held sub attack)
constexpr uint32_t kAttackModeRanged = 0x2;
constexpr uint32_t kAttackModeHard = 0x4;
constexpr uint32_t kAttackModeTask = 0x8;
// Stick deflections below these do not point an attack; a stick this far from the target's way
// turns the attack away.
constexpr float kAttackStickDead = 0.65f;
constexpr float kAttackStickDeadHeld = 0.5f;
constexpr float kTurnAwayDot = -0.8f;
// A surfing partner with one of these statuses may not move.
constexpr uint64_t kPartnerBoundBits = 0x70;
// A funya order of this command type is aimed at a target, the nearest within 200 units when the
// player has none.
constexpr uint8_t kFunyaAimedOrderType = 26;
constexpr float kFunyaOrderRangeSq = 40000.0f;
// The squad slot state bits an order needs: near the party leader (0), attack request started
// (3) and the funya step's input flag (4).
constexpr uint32_t kPlayerFunyaSquadBits = 0x19;
// The kind of battle character a funya order without a target class of 2-7 takes: an enemy.
constexpr uint32_t kFunyaOrderTargetKind = 1;
constexpr uint32_t kGuardStateWord = 0;
constexpr uint32_t kGuardStateBit = 1u << 23;
constexpr float kPi = 3.14159265f;

// The stick turned into the world by the camera's horizontal view (stick forward along it, stick
// right to its right), negated while the controls are reversed.
varo::TVector3 CameraStickVector(const PlayerInputState& input, bool reversed) {
    const float sx = reversed ? -input.moveX : input.moveX;
    const float sy = reversed ? -input.moveY : input.moveY;
    varo::TVector3 forward(0.0f, 0.0f, 1.0f);
    if (const varo::CCamera* camera = varo::GetCamera(0)) {
        varo::TVector3 view = varo::SubVec3(camera->GetRef(), camera->GetEye());
        view.y = 0.0f;
        const float length = varo::LengthVec3(view);
        if (length > 1e-6f && std::isfinite(length)) forward = varo::ScaleVec3(view, 1.0f / length);
    }
    const varo::TVector3 right(forward.z, 0.0f, -forward.x);
    return varo::AddVec3(varo::ScaleVec3(right, sx), varo::ScaleVec3(forward, sy));
}

// An angle brought into [-pi, pi].
float WrapBattleAngle(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    angle = std::remainder(angle, 2.0f * kPi);
    return angle;
}

// How the player's commands meet the command their character already runs. The avoid and the
// guard may cancel it: they chain onto it and cut in once the combo opens its avoid or guard
// cancel (until then they wait to start). Attacks are combo steps that chain onto the running
// one: they cut in where the combo reserves or allows them next and otherwise wait for its end.
void SetPlayerCancelCutIn(BtlCmdRequest& request) {
    request.chain = 1;
    request.guardCancel = 1;
}

void SetPlayerComboCutIn(BtlCmdRequest& request) {
    request.chain = 1;
    request.comboStep = 1;
}

// The cancelling command (the avoid, the guard) of the player's battle character aimed `angle`
// off its facing, with its option byte and request flag; false when the manager refuses it.
bool RequestPlayerCommand(CBattleManager& battle, const BtlCharaWork& chara, uint32_t cmdId, float angle,
                          uint8_t option, uint8_t flag) {
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = chara.inUse;
    request.cmdId = cmdId;
    request.angle = angle;
    request.option = option;
    request.reqFlag = flag;
    SetPlayerCancelCutIn(request);
    uint32_t cmd = 0;
    return battle.CheckCmdRequest(&cmd, request);
}

// The palette command `cmdId` of the slot, at the player's target; false when the manager
// refuses it.
bool RequestPaletteCommand(CBattleManager& battle, const BtlCharaWork& chara, uint32_t cmdId, int32_t slot) {
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = chara.inUse;
    request.cmdId = cmdId;
    request.target = FieldPlayerCtrl::GetTargetRecord(chara, false);
    request.slot = slot;
    request.flags = kBtlCmdRequestPalette;
    uint32_t handle = 0;
    return battle.CheckCmdRequest(&handle, request);
}

// The ground straight under `from` raised by `rise`, within `depth`; false when there is none.
bool FindGroundBelow(const varo::TVector3& from, float rise, float depth, varo::TVector3& ground) {
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQueryDefault(query);
    query.origin = varo::TVector4(from.x, from.y + rise, from.z, 1.0f);
    query.direction = varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f);
    query.distance = depth;
    query.filterWords[0] = kCharaChangeGroundFilter;
    query.outputFlags = varo::kRayOutDistance | varo::kRayOutPosition;
    varo::RAY_HIT_RESULT hit;
    if (varo::RaycastQuery(query, &hit, 1) == 0) return false;
    ground = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
    return true;
}

// The encounter the party fights (0: none).
uint32_t CurrentPlayerEncounter() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? data->partyStatus.work.battle.encounterId : 0;
}

// Whether the battle character's character holds a weapon of the kind (0 main, 1 second). A
// battle character without a character status (one the program built) has no weapon sets to
// check and counts as armed.
bool HasPlayerWeapon(const BtlCharaWork& chara, uint32_t kind) {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return false;
    if (data->charaStatus.GetCharaStatus(chara.charaHandle) == nullptr) return true;
    return data->charaStatus.GetCharaEquipSlotIndex(chara.charaHandle, kind) < 3;
}

// Whether the battle character carries one of the status bits (of the first 64).
bool HasBtlStatusBits(uint32_t handle, uint64_t bits) {
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    varo::Bits128 mask;
    mask.word[0] = bits;
    return table != nullptr && table->HasStatusMask(handle, mask);
}

// The guard the battle character holds (its "normal_guard", also one still waiting behind the
// command it cuts into) ends; false when it holds none.
bool EndPlayerGuard(CBattleManager& battle, const BtlCharaWork& chara) {
    const BTL_CMD_INFO* guard = FindBtlCmdOfCharaById(battle, chara.inUse, "normal_guard"_h, false);
    return guard != nullptr && battle.EndCmd(guard->handle, 0);
}

// The battle command table's record of a command, or null.
const BtlCmdRecord* FindPlayerCmdRecord(uint32_t cmdId) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSBattleCmd* table = root != nullptr ? root->GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd) : nullptr;
    return table != nullptr && table->IsLoaded() && cmdId != 0 ? table->FindBattleCmdRecord(cmdId) : nullptr;
}

// The command type of a battle command (0 when the table does not list it).
uint8_t GetBtlCmdType(uint32_t cmdId) {
    const BtlCmdRecord* cmd = FindPlayerCmdRecord(cmdId);
    return cmd != nullptr ? cmd->cmdType : 0;
}

// The two characters whose aim marks one target at a time.
bool AimsOneAtATime(const BtlCharaWork& chara) {
    return chara.charaId == "para_cp00030"_h || chara.charaId == "para_cp00060"_h;
}

// An action that takes a hit or lies down holds the aim back.
bool BlocksAim(const CCharaAction& action) {
    const uint8_t id = action.GetCurrentPart().actionId;
    return id == kActIdDamage || id == kActIdDown || id == kActIdDownOut;
}

// The battle command of a funya order's value: a squad ordered as a support carries the technique
// it gives, which names its battle command; any other value is a battle command itself.
uint32_t GetFunyaOrderCmdId(uint32_t value) {
    const GDSBattleTechnic* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    const TechnicRecord* technic = technics != nullptr && value != 0 ? technics->FindBattleTechnicRecord(value) : nullptr;
    return technic != nullptr ? technic->secondKey : value;
}

void RefreshBattlePallets(PlayerInputState& input) {
    input.battle.ClearPalletRequests();
    const bool palletUp = input.inputBlocked == 0 && input.palletShown != 0;
    input.battle.palletMode[0] = palletUp && input.palletPage == 0 ? BTL_PLAYER_INPUT::kPalletExpanded : 0;
    input.battle.palletMode[1] = palletUp && input.palletPage == 1 ? BTL_PLAYER_INPUT::kPalletExpanded : 0;
}

}  // namespace player_control_detail

uint32_t GetFunyaOrderTargetKind(uint32_t orderValue) {
    uint8_t targetClass = 0;
    if (!GetCmdTargetClass(player_control_detail::GetFunyaOrderCmdId(orderValue), &targetClass)) targetClass = 0;
    return targetClass >= 2 && targetClass <= 7 ? targetClass : player_control_detail::kFunyaOrderTargetKind;
}

uint32_t FindNearestFunyaOrderTarget(CScnGameWorld& world, CBattleManager& battle, const varo::TVector3& from,
                                     uint32_t targetKind) {
    uint32_t best = 0;
    float bestSq = player_control_detail::kFunyaOrderRangeSq;
    for (const BtlCharaWork& chara : battle.m_charas) {
        if (chara.inUse == 0 || chara.dead != 0 || chara.dying != 0 || IsBtlCharaIncapacitated(chara) ||
            chara.untargetable != 0 || !TestTargetKindFlags(chara, targetKind))
            continue;
        const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(chara.objectHandle);
        if (object == nullptr) continue;
        const varo::TVector3 apart = varo::SubVec3(object->position, from);
        const float sq = varo::DotVec3(apart, apart);
        if (sq <= bestSq) {
            best = chara.inUse;
            bestSq = sq;
        }
    }
    return best;
}

// ---- FieldPlayerCtrl: the battle control ---------------------------------------------------


bool IsCharaChangeBlocked(const CharaChangeState& state) {
    if ((state.controlFlags & player_control_detail::kCharaChangeLockFlag) != 0 || !state.memberLive ||
        state.objectForbids)
        return true;
    if (state.runningCmdKind >= 0 && state.runningCmdKind != 0 && state.runningCmdKind != 3) return true;
    return state.liftActive;
}

bool IsFollowUpAction(const FollowUpState& state) {
    const bool action = state.actionId == kActIdDown || state.actionId == kActIdDownOut ||
                        (state.actionId == kActIdDamage && state.stepIndex == 4);
    return action && !state.held && state.windowOpen;
}

uint32_t FieldPlayerCtrl::UpdateBattle(CScnGameWorld& world, PlayerInputState& input, float dt) {
    using namespace player_control_detail;
    CBattleManager* battle = GetBattleManager();
    MapObject* member = FindControlledMember(world);
    BtlCharaWork* chara = FindPlayerBattleChara(world);
    if (battle == nullptr || member == nullptr || chara == nullptr) return kBattleResultNone;
    const uint32_t flags = GetFunyaCtrlFlagWord();
    // 1. What this frame forbids: a character held by a task attacks with the task's mode only.
    const bool heldByTask = chara->unable != 0;
    const bool inEncounter = CurrentPlayerEncounter() != 0;
    const bool attacksAllowed = (flags & kAttackLockFlag) == 0;
    const bool skillsAllowed = (flags & kSkillLockFlag) == 0 && !heldByTask && inEncounter;
    const bool funyaAllowed = (flags & kFunyaOrderLockFlag) == 0 && !heldByTask;
    // 2. The palette whose commands the buttons choose expands while it is shown.
    RefreshBattlePallets(input);
    // 3. The weapon type, during encounters.
    if (inEncounter && (flags & kWeaponTypeLockFlag) == 0 && input.IsPressed(kCmdWeaponChangeType)) {
        SetPlayerWeaponMode(static_cast<uint8_t>((GetPlayerWeaponMode() + 1) % 3));
        PushWorldInfoMessage(kWeaponModeInfoMessage, GetPlayerWeaponMode(), 0);
    }
    // 4. The lock follows "CMD_TARGET_LOCK_ON": held, the automatic target is locked; up, the
    // lock is let go.
    const bool lockAllowed = (flags & kLockOnLockFlag) == 0;
    float stickX = 0.0f;
    float stickY = 0.0f;
    input.GetMoveVector(false, stickX, stickY);
    battle->m_targetManager.SetMoveInput(stickX, stickY,
                                         stickX * stickX + stickY * stickY > PlayerInputState::kStickDeadZone);
    if (lockAllowed) {
        const bool locked = IsBtlTargetLocked(*battle);
        const uint32_t encounter = CurrentPlayerEncounter();
        const GENERATE_GROUP_INFO* group =
            encounter != 0 ? GetEnemyGenerateManagerInstance().FindEncounter(encounter) : nullptr;
        bool manual = true;
        if (group != nullptr && group->lockOnMode == GENERATE_GROUP_INFO::kLockOnAuto) {
            if (!kBattleAutoLockOn) {
                // The group's battle keeps the lock for the player.
                if (locked) SearchBattleTarget(*battle, kBtlSearchRelease);
                autoLocked = 1;
                manual = false;
            } else if (autoLocked != 0) {
                if (locked) SearchBattleTarget(*battle, kBtlSearchDecide);
                autoLocked = 0;
            }
        }
        if (manual) {
            const CSystemSaveData* system = GetSystemSaveDataPart();
            if (system != nullptr && system->m_TargetSwitch) {
                // The lock toggles with each press of its key.
                if (input.IsPressed(kCmdTargetLockDown)) {
                    SearchBattleTarget(*battle, kBtlSearchDecide);
                    autoLocked = 0;
                }
            } else if (input.IsOn(kCmdTargetLockOn)) {
                if (!locked) {
                    SearchBattleTarget(*battle, kBtlSearchDecide);
                    autoLocked = 0;
                }
            } else if (locked) {
                SearchBattleTarget(*battle, kBtlSearchRelease);
            }
        }
    }
    // 5. The character change ends the frame.
    if (ChangeChara(world, input)) return kBattleResultCharaChanged;
    // 6. A lock moves to its neighbour on screen.
    if (lockAllowed && IsBtlTargetLocked(*battle)) {
        if (input.IsPressed(kCmdTargetR)) {
            SearchBattleTarget(*battle, kBtlSearchRight);
        } else if (input.IsPressed(kCmdTargetL)) {
            SearchBattleTarget(*battle, kBtlSearchLeft);
        }
    }
    // 7. A choice made for a member no longer controlled is forgotten, then the switch runs.
    member = FindControlledMember(world);
    chara = FindPlayerBattleChara(world);
    if (member == nullptr || chara == nullptr) return kBattleResultNone;
    if (weaponMember != 0 && weaponMember != member->handle) {
        weaponSlot = -1;
        weaponPending = 0;
        weaponChanged = 0;
    }
    UpdateWeapon(world, input, dt);
    // 8. The aimed follow-up, 9. the release of a held palette command.
    if (UpdateAimedFollowUp(world, input)) return kBattleResultCommand;
    if (UpdateSkillRelease(world, input)) return kBattleResultCommand;
    // 10. The guard ends once its button is up.
    CCharaActParam* param = FindMapObjectActParam(*member);
    if (input.IsOff(kBattleCmdGuard)) {
        if (param != nullptr && (param->m_guardFlag != 0 || (param->m_stateFlags[kGuardStateWord] & kGuardStateBit) != 0))
            param->m_guardEndRequest = 1;
        EndPlayerGuard(*battle, *chara);
    }
    // 11. The avoid first, then the guard.
    const bool mainWeapon = HasPlayerWeapon(*chara, 0);
    const bool attackInput = input.IsPressed(kCmdAttack) || input.IsPressed(kCmdHardAttack) ||
                             input.IsPressed(kCmdSubAttack);
    if (attacksAllowed && mainWeapon && !heldByTask) {
        if (input.IsPressed(kCmdAvoid) && RequestAvoid(world, input, false)) return kBattleResultAvoid;
        if (attackInput && CanFollowUp(*member)) return kBattleResultNone;
        // An avoid the character's actions asked for by themselves goes in as a forced one.
        if (param != nullptr && param->m_autoAvoidPending != 0 && RequestAvoid(world, input, true)) {
            param->m_autoAvoidPending = 0;
            return kBattleResultAvoid;
        }
        const bool guardPressed = input.IsPressed(kBattleCmdGuard);
        if ((guardPressed || input.IsOn(kBattleCmdGuard)) && RequestGuard(world, input)) {
            if (param != nullptr) param->m_guardEndRequest = 0;
            return guardPressed ? kBattleResultGuardPressed : kBattleResultGuardHeld;
        }
    }
    // 12. The party panels are held no longer.
    battle->m_hudBridge.playerStatusHold = 0;
    // 13. The support gauge and the surfing support order; either keeps the funya order back.
    bool funyaHeld = UpdateSupportGauge(input, dt);
    if (battle->surfingPartnerOn != 0 && input.IsPressed(kCmdBtlOrderFunyaSuport)) {
        if (const BtlCharaWork* partner = battle->GetChara(battle->surfingPartner); partner != nullptr && partner->down == 0)
            funyaHeld = true;
        if (RequestSurfingSupport(world, input)) return kBattleResultCommand;
    }
    // 14. The attacks, while no palette is shown. The combo window of the last attack runs down.
    if (param != nullptr && param->m_comboTimer > 0.0f)
        param->m_comboTimer = std::isfinite(dt) && dt > 0.0f ? std::fmax(param->m_comboTimer - dt, 0.0f) : param->m_comboTimer;
    if (attacksAllowed && input.palletShown == 0) {
        const uint32_t baseMode = heldByTask ? kAttackModeTask : 0;
        bool accepted = false;
        const bool subAttack = HasPlayerWeapon(*chara, 1) && input.IsOn(kCmdSubAttack);
        if (subAttack) {
            accepted = RequestAttack(world, input, kAttackModeSub);
        } else if (mainWeapon) {
            const bool running = FindRunningBtlCmd(*battle, chara->inUse) != nullptr;
            if (input.IsPressed(kCmdAttack) && !running) {
                accepted = RequestAttack(world, input, baseMode);
            } else if (input.IsPressed(kCmdHardAttack)) {
                accepted = RequestAttack(world, input, baseMode | kAttackModeHard);
            }
        }
        if (accepted) {
            if (param != nullptr && !subAttack) param->m_comboTimer = kComboWindowTime;
            return kBattleResultCommand;
        }
        // A press too early for the combo shortens its window.
        if (input.IsPressed(kCmdAttack) && param != nullptr && param->m_comboTimer > 0.0f)
            param->m_comboTimer = std::fmax(param->m_comboTimer - kComboMissPenalty, kComboMinTime);
    }
    // 15. The palette's skills: the number buttons win over the direction buttons. The palettes
    // answer every press of a slot, whether or not its command can start: the slot's click, or
    // the refusal sound.
    if (skillsAllowed && input.palletShown != 0 && input.palletPage <= 1) {
        if (const int32_t slot = ChoosePaletteSlot(input); slot >= 0) input.battle.decidedSlot = static_cast<int8_t>(slot);
        if (RequestPaletteSkill(world, input)) return kBattleResultCommand;
    }
    // 16. The funya order.
    if (funyaAllowed && !funyaHeld && RequestFunyaOrder(world, input)) return kBattleResultCommand;
    return kBattleResultNone;
}

bool FieldPlayerCtrl::UpdateAimedFollowUp(CScnGameWorld& world, PlayerInputState& input) {
    using namespace player_control_detail;
    CBattleManager* battle = GetBattleManager();
    const MapObject* member = FindControlledMember(world);
    const BtlCharaWork* chara = FindPlayerBattleChara(world);
    if (battle == nullptr || member == nullptr || chara == nullptr || !HasPlayerWeapon(*chara, 1)) return false;
    if (const CCharaAction* action = FindCharaAction(GetModelObject(member->model)); action != nullptr && BlocksAim(*action))
        return false;
    const BTL_CMD_INFO* running = FindRunningBtlCmd(*battle, chara->inUse);
    if (running == nullptr || running->state != kBtlCmdRunning || running->handle == followUpCmdAsked) return false;
    const BtlCmdRecord* record = FindPlayerCmdRecord(running->cmdId);
    if (record == nullptr || record->followUpCmd == 0) return false;
    battle->m_targetManager.SetMultiLockLimit(GetBtlCmdAimLevel(record->aimIndex));
    const bool marking = record->aimIndex != 0 && !AimsOneAtATime(*chara);
    SearchBattleTarget(*battle, marking ? kBtlSearchAimSubLevel : kBtlSearchAimSub);
    if (input.IsOn(kCmdSubAttack)) return false;
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = chara->inUse;
    request.cmdId = static_cast<uint32_t>(record->followUpCmd);
    request.target = GetTargetRecord(*chara, false);
    BTL_MULTI_LOCK_ROW rows[BtlCmdRequest::kSubEntryCount];
    const uint32_t count = battle->m_targetManager.ExportMultiLock(rows, BtlCmdRequest::kSubEntryCount);
    for (uint32_t i = 0; i < count; ++i) {
        request.targets[i].kind = rows[i].kind;
        request.targets[i].handle = rows[i].id;
        request.targets[i].part = rows[i].subId;
    }
    request.targetCount = count;
    // The aiming command ends with its button; the follow-up takes its place.
    followUpCmdAsked = running->handle;
    battle->EndCmd(running->handle, 0);
    uint32_t handle = 0;
    return battle->CheckCmdRequest(&handle, request);
}

bool FieldPlayerCtrl::UpdateSkillRelease(CScnGameWorld& world, PlayerInputState& input) {
    using namespace player_control_detail;
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = FindPlayerBattleChara(world);
    if (battle == nullptr || chara == nullptr) return false;
    const BTL_CMD_INFO* running = FindRunningBtlCmd(*battle, chara->inUse);
    if (running == nullptr || running->menuSlot < 0 || running->menuSlot > 3 || running->handle == releaseCmdAsked)
        return false;
    const BtlCmdRecord* record = FindPlayerCmdRecord(running->cmdId);
    if (record == nullptr || record->releaseCmd == 0) return false;
    const int32_t slot = running->menuSlot;
    input.battle.chargeSlot = static_cast<uint8_t>(slot);
    if (input.IsOn(kCmdBtlSkillDirection[slot]) || input.IsOn(kCmdBtlSkillNumber[slot])) {
        input.battle.chargeFlag = 0;  // still charging
        input.battle.chargeStopClick = record->cmdType == kHeldCmdStopsClickType ? 1 : 0;
        return false;
    }
    input.battle.chargeFlag = 1;
    const uint32_t release = static_cast<uint32_t>(record->releaseCmd);
    if (uint8_t targetClass = 0; GetCmdTargetClass(release, &targetClass) && (targetClass == 1 || targetClass == 3))
        SearchBattleTarget(*battle, kBtlSearchAimRelease);
    // The held command ends with its buttons; the release takes its place.
    releaseCmdAsked = running->handle;
    battle->EndCmd(running->handle, 0);
    if (!RequestPaletteCommand(*battle, *chara, release, slot)) return false;
    if (record->releaseHighlight != 0) input.battle.decidedSlot = static_cast<int8_t>(slot);
    return true;
}

int32_t FieldPlayerCtrl::ChoosePaletteSlot(const PlayerInputState& input) {
    using namespace player_control_detail;
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (input.IsPressed(kCmdBtlSkillNumber[slot])) return slot;
    }
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (input.IsPressed(kCmdBtlSkillDirection[slot])) return slot;
    }
    return -1;
}

bool PaletteCommandMayStart(const BtlCharaWork& chara, const BTL_CMD_INFO* running, uint32_t cmdId) {
    if (running == nullptr) return true;
    return running->comboStep != 0 && running->endRequested == 0 && chara.combo.present != 0 &&
           CmdComboAllows(chara.combo, cmdId);
}

bool FieldPlayerCtrl::RequestPaletteSkill(CScnGameWorld& world, const PlayerInputState& input) {
    using namespace player_control_detail;
    CBattleManager* battle = GetBattleManager();
    const MapObject* member = FindControlledMember(world);
    const BtlCharaWork* chara = FindPlayerBattleChara(world);
    const int32_t slot = ChoosePaletteSlot(input);
    if (battle == nullptr || member == nullptr || chara == nullptr || slot < 0) return false;
    // The command the slot shows: page 1 holds the fighting style's commands, page 0 the
    // character's skills.
    const uint32_t cmd = GetBattleCmdPalletCommand(input.palletPage, static_cast<uint32_t>(slot));
    if (cmd == 0 || !PaletteCommandMayStart(*chara, FindRunningBtlCmd(*battle, chara->inUse), cmd)) return false;
    if (CCharaAction* action = FindCharaAction(GetModelObject(member->model)); action != nullptr && !action->CanBeControlled())
        return false;
    if (!RequestPaletteCommand(*battle, *chara, cmd, slot)) return false;
    MarkOrbPaletteCommand(GetOrbMissionState());
    palletSlot = static_cast<int8_t>(slot);
    weaponCmd = cmd;
    return true;
}

bool FieldPlayerCtrl::RequestSurfingSupport(CScnGameWorld& world, const PlayerInputState& input) {
    using namespace player_control_detail;
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || battle->surfingPartnerOn == 0 || !input.IsPressed(kCmdBtlOrderFunyaSuport)) return false;
    const BtlCharaWork* partner = battle->GetChara(battle->surfingPartner);
    const BtlCharaWork* chara = FindPlayerBattleChara(world);
    if (partner == nullptr || partner->down != 0 || chara == nullptr) return false;
    const MapObject* member = FindControlledMember(world);
    if (CCharaAction* own = member != nullptr ? FindCharaAction(GetModelObject(member->model)) : nullptr;
        own != nullptr && !own->CanBeControlled())
        return false;
    // A partner that may not move (any of the status bits 0x70) is ordered without its motion.
    const bool partnerBound = HasBtlStatusBits(partner->inUse, kPartnerBoundBits);
    const uint32_t cmd = partnerBound ? "surfing_support_order_no_motion"_h : "surfing_support_order"_h;
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = chara->inUse;
    request.cmdId = cmd;
    request.target = GetTargetRecord(*chara, false);
    uint32_t handle = 0;
    if (!battle->CheckCmdRequest(&handle, request)) return false;
    // The partner breaks off what it does and plays its support motion where it stands.
    if (!partnerBound) {
        const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(partner->objectHandle);
        if (CCharaAction* action = object != nullptr ? FindCharaAction(GetModelObject(object->model)) : nullptr) {
            action->RequestChange();
            action->RequestNamedAction("ai_cp39001000_idling_03"_h, true, false);
        }
    }
    return true;
}

BtlCmdTarget FieldPlayerCtrl::GetTargetRecord(const BtlCharaWork& chara, bool ignoreLock) {
    BtlCmdTarget record;
    if (!ignoreLock && chara.target.kind != 0 && chara.target.handle != 0) {
        record.kind = chara.target.kind;
        record.handle = chara.target.handle;
        record.part = chara.target.part;
        return record;
    }
    // The automatic target: the battle target table's choice of this frame.
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || battle->m_targetManager.controlled == nullptr ||
        battle->m_targetManager.controlled->inUse != chara.inUse)
        return record;
    const CTargetProxy* entry = battle->m_targetManager.Find(battle->m_targetManager.autoTarget);
    const auto* target = entry != nullptr ? dynamic_cast<const CTargetObjectBtlChara*>(entry->GetTarget()) : nullptr;
    if (target == nullptr || target->battleHandle == 0) return record;
    record.kind = 1;
    record.handle = target->battleHandle;
    record.part = target->partId;
    return record;
}

bool FieldPlayerCtrl::RequestAttack(CScnGameWorld& world, const PlayerInputState& input, uint32_t mode) {
    using namespace player_control_detail;
    CBattleManager* battle = GetBattleManager();
    MapObject* member = FindControlledMember(world);
    const BtlCharaWork* chara = FindPlayerBattleChara(world);
    if (battle == nullptr || member == nullptr || chara == nullptr || IsBtlCharaIncapacitated(*chara)) return false;
    CCharaAction* action = FindCharaAction(GetModelObject(member->model));
    if (action != nullptr && !action->CanBeControlled()) return false;
    // In the air an attack starts only where no ground lies within the probe below, and only for
    // characters that may attack there.
    const CCharaActParam* param = FindMapObjectActParam(*member);
    if (param != nullptr && param->m_charaColState == 2) {
        varo::TVector3 ground;
        if (attackTable.airAttack == 0 || FindGroundBelow(member->position, 0.0f, kAttackGroundProbe, ground))
            return false;
    }
    // Small stick deflections do not point the attack.
    const float dead = (mode & kAttackModeSub) != 0 ? kAttackStickDeadHeld : kAttackStickDead;
    PlayerInputState stick = input;
    if (std::fabs(stick.moveX) < dead) stick.moveX = 0.0f;
    if (std::fabs(stick.moveY) < dead) stick.moveY = 0.0f;
    const varo::TVector3 v = CameraStickVector(stick, reverseStick != 0);
    const float length = varo::LengthVec3(v);
    const bool hasInput = length > 0.0f && std::isfinite(length);
    // The character's own basic command of the attack (word A, B for the hard attack, G for the
    // ranged one) in place of the table's, when it names one.
    uint32_t cmd = attackTable.attack;
    uint32_t selector = 0;
    if ((mode & kAttackModeRanged) != 0) {
        cmd = attackTable.ranged;
        selector = kCharaCmdSelG;
    } else if ((mode & kAttackModeHard) != 0) {
        cmd = attackTable.hard;
        selector = kCharaCmdSelB;
    }
    if (const uint32_t own = GetCharaCmdId(*chara, selector); own != 0) cmd = own;
    const BtlCmdTarget target = GetTargetRecord(*chara, false);
    // Pointed away from the target, the attack turns away from it.
    if (hasInput && (target.kind == 1 || target.kind == 5) && attackTable.turnAwayAllowed != 0 &&
        attackTable.turnAway != 0) {
        const BtlCharaWork* aimed = battle->GetChara(target.handle);
        const MapObject* object =
            aimed != nullptr ? world.GetMapObjects().FindMapObjectByHandle(aimed->objectHandle) : nullptr;
        if (object != nullptr) {
            varo::TVector3 toTarget = varo::SubVec3(object->position, member->position);
            toTarget.y = 0.0f;
            const float far = varo::LengthVec3(toTarget);
            if (far > 1e-6f && varo::DotVec3(varo::ScaleVec3(toTarget, 1.0f / far), varo::ScaleVec3(v, 1.0f / length)) <
                                   kTurnAwayDot)
                cmd = attackTable.turnAway;
        }
    }
    const float facing = member->rotation.y;
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = chara->inUse;
    request.cmdId = cmd;
    request.target = target;
    request.angle = hasInput ? WrapBattleAngle(std::atan2(v.x, v.z) - facing) : 0.0f;
    SetPlayerComboCutIn(request);
    uint32_t handle = 0;
    if (!battle->CheckCmdRequest(&handle, request)) return false;
    if ((mode & kAttackModeTask) != 0) battle->taskAttack = 1;
    return true;
}

bool FieldPlayerCtrl::RequestAvoid(CScnGameWorld& world, const PlayerInputState& input, bool forced) {
    using namespace player_control_detail;
    CBattleManager* battle = GetBattleManager();
    const MapObject* member = FindControlledMember(world);
    const BtlCharaWork* chara = FindPlayerBattleChara(world);
    if (battle == nullptr || member == nullptr || chara == nullptr) return false;
    CCharaActParam* param = FindMapObjectActParam(*member);
    if (!forced) {
        if (IsBtlCharaIncapacitated(*chara) || (param != nullptr && param->m_avoidForbidden != 0)) return false;
        if (CCharaAction* action = FindCharaAction(GetModelObject(member->model));
            action != nullptr && !action->CanBeControlled())
            return false;
    }
    const float facing = member->rotation.y;
    const varo::TVector3 v = CameraStickVector(input, reverseStick != 0);
    const bool hasInput = varo::LengthVec3(v) > 0.0f;
    const float direction = hasInput ? std::atan2(v.x, v.z) : facing;
    // The maid style steps with its own avoid where its style names one.
    uint32_t cmd = "avoid_step_front"_h;
    if (!forced && styleAvoidCmd != 0 && GetCharaDodivStyle(chara->charaHandle) == "dodiv_01_maid"_h)
        cmd = styleAvoidCmd;
    // An avoid still waiting to cut in is the one the press asked for: no second one queues up.
    if (FindBtlCmdOfCharaById(*battle, chara->inUse, cmd, true) != nullptr) return false;
    const uint8_t option = param != nullptr ? param->m_avoidOption : 0;
    if (!RequestPlayerCommand(*battle, *chara, cmd, WrapBattleAngle(direction - facing), option, 0)) return false;
    if (param != nullptr) param->m_avoidOption = 0;  // spent with the accepted avoid
    return true;
}

bool FieldPlayerCtrl::RequestGuard(CScnGameWorld& world, const PlayerInputState& input) {
    using namespace player_control_detail;
    CBattleManager* battle = GetBattleManager();
    MapObject* member = FindControlledMember(world);
    const BtlCharaWork* chara = FindPlayerBattleChara(world);
    if (battle == nullptr || member == nullptr || chara == nullptr || IsBtlCharaIncapacitated(*chara)) return false;
    const CCharaActParam* param = FindMapObjectActParam(*member);
    if (param != nullptr && (param->m_stateFlags[kGuardStateWord] & kGuardStateBit) != 0) return false;  // already guarding
    // A guard of its own, running or still waiting to cut into another command, is guard enough:
    // the held button asks again each frame and must not queue guards up.
    if (FindBtlCmdOfCharaById(*battle, chara->inUse, "normal_guard"_h, false) != nullptr) return false;
    const CCharaAction* action = FindCharaAction(GetModelObject(member->model));
    if (action != nullptr && !action->CanBeControlled()) return false;  // busy
    const float facing = member->rotation.y;
    const varo::TVector3 v = CameraStickVector(input, reverseStick != 0);
    const float angle = varo::LengthVec3(v) > 0.0f ? WrapBattleAngle(std::atan2(v.x, v.z) - facing) : 0.0f;
    // With the tuning flag the guard also tells whether the character can step away from it.
    const uint8_t canAvoid =
        guardTellsAvoidStep != 0 && action != nullptr && action->FindActionData("avoid_step_front"_h) != nullptr ? 1 : 0;
    return RequestPlayerCommand(*battle, *chara, "normal_guard"_h, angle, param != nullptr ? param->m_guardOption : 0,
                                canAvoid);
}

bool FieldPlayerCtrl::CanFollowUp(MapObject& member) {
    CCharaAction* action = FindCharaAction(GetModelObject(member.model));
    if (action == nullptr) return false;
    const ActionPart& part = action->GetCurrentPart();
    FollowUpState state;
    state.actionId = part.actionId;
    state.stepIndex = part.stepIndex;
    state.held = (part.stepFlags & kActStepHeld) != 0;
    if (const CCharaActParam* param = action->GetActParam()) {
        for (uint8_t b : param->m_moveBlock.recovery) state.windowOpen = state.windowOpen || b != 0;
    }
    if (IsFollowUpAction(state)) {
        if (followUpUsed != 0) return false;
        followUpUsed = 1;
        return true;
    }
    // The window was used and its action is over: the action starts anew.
    if (followUpUsed != 0 && !state.windowOpen) {
        followUpUsed = 0;
        action->ResetCharaActionState();
    }
    return false;
}

int32_t ChooseCommandWeaponSet(const WeaponSetChoice (&sets)[3], uint8_t commandKind, uint32_t equipped) {
    if (commandKind == 0) return -1;
    if (equipped < 3 && sets[equipped].kind == commandKind) return -1;
    for (int32_t set = 0; set < 3; ++set) {
        if (sets[set].kind == commandKind && sets[set].full) return set;
    }
    return -1;
}

bool IsCommandWeaponCharging(const WeaponSetChoice (&sets)[3], uint8_t commandKind, uint32_t equipped) {
    if (commandKind == 0 || (equipped < 3 && sets[equipped].kind == commandKind)) return false;
    for (const WeaponSetChoice& set : sets) {
        if (set.kind == commandKind && !set.full) return true;
    }
    return false;
}

void FieldPlayerCtrl::UpdateWeapon(CScnGameWorld& world, const PlayerInputState& input, float dt) {
    using namespace player_control_detail;
    CBattleManager* battle = GetBattleManager();
    const MapObject* member = FindControlledMember(world);
    const BtlCharaWork* chara = FindPlayerBattleChara(world);
    GameDataTableSet* data = GetGameDataContainer();
    if ((GetFunyaCtrlFlagWord() & kWeaponTypeLockFlag) != 0) return;
    // The weapon stays while its change recast runs.
    if (const CBtlCharaDataTable* table = GetBtlCharaDataTable(); table != nullptr && chara != nullptr) {
        if (const BtlCharaData* own = table->GetBtlCharaData(chara->dataHandle); own != nullptr && own->weaponRecast > 0.0f)
            return;
    }
    const int32_t runningKind = battle != nullptr && chara != nullptr ? GetRunningBtlCmdKind(*battle, chara->inUse) : -1;
    if (battle == nullptr || member == nullptr || chara == nullptr || data == nullptr ||
        (runningKind >= 0 && runningKind != 0 && runningKind != 3)) {
        weaponSlot = -1;
        weaponPending = 0;
        SetSelectedWeaponSlot(0xFF);
        return;
    }
    CGDDCharaStatus& status = data->charaStatus;
    CGDDInventoryStatus& inventory = data->inventoryStatus;
    const CharaHandle hero = chara->charaHandle;
    int32_t chosen = -1;
    const uint32_t equipped = status.GetCharaEquipSlotIndex(hero, 0);
    const uint8_t mode = GetPlayerWeaponMode();
    if (mode == kWeaponModeAuto) {
        // The strongest weapon whose charge is full, unless the one in hand is full itself.
        const ItemHandle current = status.GetCharaWeaponSetItem(hero, 0, -1);
        if (!(current && inventory.IsItemPowerFull(current))) {
            int32_t best = -1;
            float bestAttack = 0.0f;
            for (int8_t set = 0; set < 3; ++set) {
                const ItemHandle item = status.GetCharaWeaponSetItem(hero, 0, set);
                if (!item || !inventory.IsItemPowerFull(item)) continue;
                const float attack = inventory.GetItemDamagePower(item);
                if (best < 0 || attack > bestAttack) {
                    best = set;
                    bestAttack = attack;
                }
            }
            if (best >= 0 && static_cast<uint32_t>(best) != equipped) chosen = best;
        }
    } else {
        // The command mode takes up the weapon the last palette command fights with, once it
        // is charged, and only once: a set of that kind still charging keeps it waiting, the
        // change button (which steps on as in the manual mode) lets it go.
        if (mode == kWeaponModeCommand && weaponCmd != 0) {
            const uint8_t kind = GetBattleCmdWeaponKind(weaponCmd);
            WeaponSetChoice sets[3];
            for (int8_t set = 0; set < 3; ++set) {
                const ItemHandle item = status.GetCharaWeaponSetItem(hero, 0, set);
                if (!item) continue;
                const CIGDDInventory* entry = inventory.FindEntry(item);
                sets[set].kind = GetItemWeaponKind(entry != nullptr ? entry->GetItemId() : 0);
                sets[set].full = inventory.IsItemPowerFull(item);
            }
            chosen = ChooseCommandWeaponSet(sets, kind, equipped);
            if (chosen >= 0 || !IsCommandWeaponCharging(sets, kind, equipped)) weaponCmd = 0;
        }
    }
    if (chosen < 0 && mode != kWeaponModeAuto && input.IsPressed(kCmdChangeWeaponMain)) {
        weaponCmd = 0;
        const int32_t from = weaponSlot >= 0 ? weaponSlot : (equipped < 3 ? static_cast<int32_t>(equipped) : 0);
        for (int32_t step = 1; step <= 3; ++step) {
            const int32_t set = (from + step) % 3;
            if (set != from && status.GetCharaWeaponSetItem(hero, 0, static_cast<int8_t>(set))) {
                chosen = set;
                break;
            }
        }
    }
    if (chosen >= 0 && status.SelectCharaWeaponSet(hero, 0, static_cast<uint32_t>(chosen))) {
        weaponSlot = static_cast<int8_t>(chosen);
        weaponMember = member->handle;
        weaponPending = 1;
        weaponChanged = 0;
        weaponTimer = kWeaponDisplayTime;
        SetSelectedWeaponSlot(static_cast<uint8_t>(chosen));
        // The controlled member's weapon slots move their focus to the new weapon.
        if (CMenuPlayerStatus* panels = GetPlayerStatusMenu())
            panels->FocusWeaponSlot(static_cast<uint32_t>(chosen), false, true, true);
        return;
    }
    if (weaponPending != 0) {
        weaponTimer -= dt;
        if (!(weaponTimer > 0.0f)) {
            weaponTimer = 0.0f;
            weaponPending = 0;
            weaponChanged = 1;  // the weapon display refreshes once
            world.GetSceneState().weaponGaugeScale = 1.0f;
        }
    }
}

bool FieldPlayerCtrl::UpdateSupportGauge(const PlayerInputState& input, float dt) {
    CBattleManager* battle = GetBattleManager();
    CScnGameWorld* world = GetScnGameWorld();
    if (battle == nullptr || world == nullptr) return false;
    battle->supportCharging = 0;
    if (battle->supportGaugeOn == 0 || !input.IsOn(kCmdBtlOrderFunyaSuport)) return false;
    const BtlCharaWork* chara = player_control_detail::FindPlayerBattleChara(*world);
    if (chara == nullptr || IsBtlCharaIncapacitated(*chara) || FindRunningBtlCmd(*battle, chara->inUse) != nullptr)
        return false;
    const float rise = battle->supportBoost != 0 ? dt * kSupportGaugeBoost : dt;
    battle->supportGauge = std::fmin(std::fmax(battle->supportGauge + rise, 0.0f), kSupportGaugeMax);
    NoteSupportGaugeFilling(*battle, chara->inUse);
    // The character's always-on effects show the charge while the gauge fills.
    if (const MapObject* member = FindControlledMember(*world)) {
        if (CChrAlwaysEffComponent* always = FindChrAlwaysEffComponent(GetModelObject(member->model)))
            always->SetFlagBit(kSupportChargeFlagBit);
    }
    return true;
}

bool FieldPlayerCtrl::RequestFunyaOrder(CScnGameWorld& world, const PlayerInputState& input) {
    using namespace player_control_detail;
    CBattleManager* battle = GetBattleManager();
    CFunyaManager* funya = GetFunyaManager();
    const MapObject* member = FindControlledMember(world);
    const BtlCharaWork* chara = FindPlayerBattleChara(world);
    if (battle == nullptr || funya == nullptr || member == nullptr || chara == nullptr ||
        !input.IsPressed(kCmdBtlOrderFunyaSuport) || IsBtlCharaIncapacitated(*chara) ||
        FindRunningBtlCmd(*battle, chara->inUse) != nullptr)
        return false;
    // The squad the order goes to: the nearest one beside the leader whose attack request has
    // started while the funya step takes input (its marker shows), with its leading unit.
    const uint16_t squadSlot = funya->PickFunyaSquadSlotByBits(kPlayerFunyaSquadBits);
    const FUNYA_SQUAD* squad = squadSlot != 0 ? funya->GetSquad(squadSlot) : nullptr;
    const FUNYA_UNIT* leader = squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
    if (leader == nullptr || leader->unitHandle == 0) return false;
    FunyaOrderRequest order;
    order.orderer = chara->inUse;
    order.squad = static_cast<uint8_t>(squadSlot);
    if (const FUNYA_SQUAD_SLOT* slot = funya->GetFunyaSquadSlot(squadSlot)) order.command = slot->orderValue;
    // An order aimed at a target takes the player's, else the nearest fitting battle character.
    if (GetBtlCmdType(GetFunyaOrderCmdId(order.command)) == kFunyaAimedOrderType) {
        // An order of target class 2-7 takes only a battle character of its class.
        const uint32_t kind = GetFunyaOrderTargetKind(order.command);
        const BtlCmdTarget target = GetTargetRecord(*chara, false);
        const BtlCharaWork* aimed = target.kind == 1 ? battle->GetChara(target.handle) : nullptr;
        if (aimed != nullptr && (kind == kFunyaOrderTargetKind || TestTargetKindFlags(*aimed, kind))) {
            order.target = target.handle;
        } else {
            order.target = FindNearestFunyaOrderTarget(world, *battle, member->position, kind);
        }
        order.found = order.target != 0 ? 1 : 0;
    }
    if (!funya->GetRequests().Push(kFunyaRequestSquadOrder, leader->unitHandle, order)) return false;
    if (GameDataTableSet* data = GetGameDataContainer()) {
        IncSaturatedCount32(data->playData.m_Permanent.m_OrderFunyaCnt);
    }
    // The player's own order motion; a guard it cannot break off ends instead.
    CCharaAction* action = FindCharaAction(GetModelObject(member->model));
    if (action == nullptr || action->CanBeControlled()) {
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        request.actor = chara->inUse;
        request.cmdId = "funya_order"_h;
        request.target = GetTargetRecord(*chara, false);
        uint32_t handle = 0;
        battle->CheckCmdRequest(&handle, request);
    } else {
        EndPlayerGuard(*battle, *chara);
    }
    return true;
}

bool FieldPlayerCtrl::ChangeChara(CScnGameWorld& world, const PlayerInputState& input) {
    using namespace player_control_detail;
    const MapObject* member = FindControlledMember(world);
    CharaChangeState state;
    state.controlFlags = GetFunyaCtrlFlagWord();
    state.memberLive = member != nullptr;
    if (member != nullptr) {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* chara = battle != nullptr ? battle->FindCharaByObject(member->handle) : nullptr;
        if (chara != nullptr) state.runningCmdKind = GetRunningBtlCmdKind(*battle, chara->inUse);
        if (const CCharaCollision* body = FindMapObjectBody(*member)) state.liftActive = body->IsLiftActive();
    }
    uint8_t direction = 0;
    if (input.IsCharaChangeUp()) {
        direction = kCharaChangeUp;
    } else if (input.IsCharaChangeDown()) {
        direction = kCharaChangeDown;
    }
    if (direction == 0 || IsCharaChangeBlocked(state) || !ChangeCharaTo(world, direction)) return false;
    if (GameDataTableSet* data = GetGameDataContainer()) {
        IncSaturatedCount16(data->playData.m_Permanent.m_ChangeChara);
    }
    // The member taking over shows that it does.
    if (const MapObject* now = FindControlledMember(world)) StartCharaStatusEffVisual(now->handle, "chrChange"_h);
    PlayGameSoundCue(GetGameSoundManager(), nullptr, "bt0036"_h, nullptr);
    ClearWeaponChoice();
    return true;
}

void FieldPlayerCtrl::ChangeCharaAfterFall(CScnGameWorld& world) {
    using namespace player_control_detail;
    if ((GetFunyaCtrlFlagWord() & kCharaChangeLockFlag) != 0) return;
    if (!ChangeCharaTo(world, kCharaChangeDown)) memberLostRequest = 1;
}

bool FieldPlayerCtrl::ChangeCharaTo(CScnGameWorld& world, uint8_t direction) {
    using namespace player_control_detail;
    const MapObject* before = FindControlledMember(world);
    if (before == nullptr || (direction != kCharaChangeUp && direction != kCharaChangeDown)) return false;
    const uint32_t oldHandle = before->handle;
    // The party's own selection; it may trade the two members' places, so both are read after it.
    SwitchControlledMember(world, direction == kCharaChangeUp);
    const MapObject* now = FindControlledMember(world);
    before = world.GetMapObjects().FindMapObjectByHandle(oldHandle);
    if (now == nullptr || before == nullptr || now->handle == oldHandle) return false;
    const varo::TVector3 apart = varo::SubVec3(now->position, before->position);
    if (!(varo::DotVec3(apart, apart) <= kCharaChangeRangeSq)) return false;
    varo::TVector3 ground;
    if (!FindGroundBelow(now->position, kCharaChangeGroundRise, kCharaChangeGroundDepth, ground)) return false;
    if (CBattleManager* battle = GetBattleManager())
        HandOverBattleControl(*battle, direction, ground, oldHandle, now->handle);
    // The new member's palettes start at rest.
    ResetBattleCmdPalletFocus();
    return true;
}

void FieldPlayerCtrl::ClearWeaponChoice() {
    weaponChanged = 0;
    weaponPending = 0;
    weaponTimer = 0.0f;
    weaponSlot = -1;
    weaponMember = 0;
    SetSelectedWeaponSlot(0xFF);
}

uint8_t GetPlayerWeaponSlot() {
    return GetSelectedWeaponSlot();
}

uint8_t GetPlayerWeaponMode() {
    const GameDataTableSet* data = GetGameDataContainer();
    const uint8_t mode = data != nullptr ? data->playData.m_Permanent.m_changeWeaponType : g_playerWeaponMode;
    return mode <= kWeaponModeAuto ? mode : kWeaponModeManual;
}

void SetPlayerWeaponMode(uint8_t mode) {
    // The play data keeps the mode with the save; without it the run keeps its own.
    mode = mode <= kWeaponModeAuto ? mode : kWeaponModeManual;
    if (GameDataTableSet* data = GetGameDataContainer()) {
        data->playData.m_Permanent.m_changeWeaponType = mode;
    } else {
        g_playerWeaponMode = mode;
    }
}

}  // namespace vesk
