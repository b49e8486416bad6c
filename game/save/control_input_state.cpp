// The control input state and the input command list (see control_input_state.h).
#include "game/save/control_input_state.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_device_set.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "game/system/game_system_registry.h"
#include "game/system/seam.h"
#include "game/save/game_data_container.h"
#include "game/data/game_system_global_param.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"

namespace vesk {

using varo::operator""_h;

namespace control_input_state_detail {

// Turns raw device readings into per-frame player actions, and holds the plain control input state
// in static memory. Sample collects pad, mouse and mapped actions into one device record and
// SampleDevices works on that: it starts a new frame, reads the devices, derives the camera turn,
// updates the pallet and copies the outcome into the battle input. Edges such as pressed and
// released come from comparing with the previous frame, so sampling is meant to happen once a
// frame. The game system hooks create the state and release the actions.
alignas(ControlInputState) unsigned char g_controlInputMemory[sizeof(ControlInputState)];
ControlInputState* g_controlInputState = nullptr;
PlayerInputState g_playerInputState;

// Mouse counts become stick-like values: 10 counts give 0.167 and pass the 0.15 threshold, while 8
// give 0.133 and do not. Under the lower steering threshold 2 counts (0.033) are enough, but 1
// (0.0167) is not.
constexpr float kMouseMotionScale = 1.0f / 60.0f;
constexpr float kMouseThreshold = 0.15f;
constexpr float kMouseThresholdSteering = 0.017f;  // while the mouse already steers the camera

// Option 5 is neutral and gives 1 at any rate. With a rate of 0.5, option 10 gives 1.5 and option
// 0 gives 0.5.
float InputCameraFactor(uint8_t speedOption, float rate) {
    return 1.0f + (static_cast<float>(speedOption) - 5.0f) * rate * 0.2f;
}

}  // namespace control_input_state_detail

ControlInputState::ControlInputState() {
    for (CONTROL_INPUT_COMMAND& command : commands) command = CONTROL_INPUT_COMMAND{};
    records[0] = records[1] = CONTROL_INPUT_RECORD{};
    tailValue = 0;
    tailLong = 0;
    Reset();
}

void ControlInputState::Reset() {
    std::memset(pressed, 0, sizeof pressed);
    value = 0;
    for (float(&v)[2] : vectors) v[0] = v[1] = 0.0f;
    tailValue = 0;
    tailLong = 0;
    for (CONTROL_INPUT_COMMAND& command : commands) command = CONTROL_INPUT_COMMAND{};
    for (CONTROL_INPUT_RECORD& record : records) {
        record = CONTROL_INPUT_RECORD{};
        // Set by hand so that both values are 0 after a reset, whatever defaults the record type
        // has.
        record.first = record.second = 0.0f;
    }
}

void CopyInputCommandHashes(uint32_t (&out)[kInputCommandCount]) {
    for (uint32_t i = 0; i < kInputCommandCount; ++i) out[i] = PlayerInputActionTable[i].nameHash;
}

// Returns the row's own index field, not its position in the table. Hash 0 is refused before the
// search, so it cannot match a row.
int32_t FindInputCommandIndex(uint32_t nameHash) {
    if (nameHash == 0) return -1;
    for (uint32_t i = 0; i < kInputCommandCount; ++i) {
        if (PlayerInputActionTable[i].nameHash == nameHash) return static_cast<int32_t>(PlayerInputActionTable[i].index);
    }
    return -1;
}

// A second call destroys the old state and builds a new one in the same static memory, so the
// address stays but the contents are reset. The player input state is reset along with it.
ControlInputState* CreateControlInputState() {
    using namespace control_input_state_detail;
    if (g_controlInputState != nullptr) g_controlInputState->~ControlInputState();
    g_controlInputState = ::new (g_controlInputMemory) ControlInputState();
    g_playerInputState.Init();
    return g_controlInputState;
}

ControlInputState* GetControlInputState() {
    return control_input_state_detail::g_controlInputState;
}

// ---- The player input state ----------------------------------------------------------------

void TriggerButton::Update(float value) {
    state.wasOn = state.on;
    state.pressed = state.off = 0;
    // A release is a frame's news only.
    state.released = 0;
    // -1 marks both bounds as unset until the first sample of the window is looked at.
    windowMin = windowMax = -1.0f;
    // Read before the shift below, which overwrites history[0] with the new value.
    const float previous = count > 0 ? history[0] : 0.0f;
    std::memmove(&history[1], &history[0], (kHistory - 1) * sizeof(float));
    history[0] = value;
    count = count + 1 < kHistory ? count + 1 : kHistory;
    const uint32_t window = count < kWindow ? count : kWindow;
    bool detected = false;
    // Runs from the oldest sample in the window to the newest, since history[0] is the latest.
    // While on, a new maximum restarts the minimum, so only a fall after the peak counts; while
    // off it is the reverse, a rise after the lowest point.
    for (uint32_t k = window; k-- > 0;) {
        const float p = history[k];
        if (state.on != 0) {
            if (windowMax < 0.0f || p > windowMax) windowMax = windowMin = p;
            if (windowMin < 0.0f || p < windowMin) {
                windowMin = p;
                detected = windowMax - windowMin > kSwing;
            }
        } else {
            if (windowMin < 0.0f || p < windowMin) windowMin = windowMax = p;
            if (windowMax < 0.0f || p > windowMax) {
                windowMax = p;
                detected = windowMax - windowMin > kSwing;
            }
        }
        if (detected) {
            // The swing is used up: older samples no longer count.
            count = k + 1;
            break;
        }
    }
    if (state.on != 0) {
        if (value == 0.0f || detected) {
            state.on = 0;
            state.off = 1;
            state.released = state.wasOn;
        }
    } else {
        state.off = 1;
        if (value > 0.0f && (previous == 0.0f || detected)) {
            state.pressed = state.on = 1;
            state.off = 0;
        }
    }
}

// Resets more than Clear does: the trigger buttons, the cursor position, the camera devices and
// the pallet page go too.
void PlayerInputState::Init() {
    for (ActionState& a : actions) a = ActionState{};
    leftTrigger = rightTrigger = TriggerButton{};
    onBits = 0;
    moveX = moveY = stickCamX = stickCamY = mouseCamX = mouseCamY = 0.0f;
    cameraTurnX = cameraTurnY = prevMoveX = prevMoveY = overrideMoveX = overrideMoveY = 0.0f;
    cursorX = cursorY = -1;
    mappingResolved = moveStickActive = 0;
    cameraDevice = lastCameraDevice = 0;
    overrideMove = cameraHold = inputBlocked = pedigreeStyle = cursorMode = cursorUsed = 0;
    palletOpen = palletShown = palletPage = 0;
    battle = BTL_PLAYER_INPUT{};
    inBattle = 0;
}

// Dropping the mapping makes the next Sample look up the action bits again. The pallet page, the
// cursor position and the last camera device survive.
void PlayerInputState::Clear() {
    std::memset(actionBit, 0, sizeof actionBit);
    mappingResolved = 0;
    onBits = 0;
    moveX = moveY = stickCamX = stickCamY = mouseCamX = mouseCamY = 0.0f;
    cameraTurnX = cameraTurnY = prevMoveX = prevMoveY = overrideMoveX = overrideMoveY = 0.0f;
    moveStickActive = overrideMove = cameraHold = inputBlocked = pedigreeStyle = cursorMode = cursorUsed = 0;
    palletOpen = palletShown = 0;
    battle = BTL_PLAYER_INPUT{};
    inBattle = 0;
    for (ActionState& a : actions) a = ActionState{};
}

void PlayerInputState::ResolveMapping(const varo::CInputCtrl& control) {
    // The names are in table order, so actionBit[i] belongs to actions[i].
    uint32_t names[kActions];
    CopyInputCommandHashes(names);
    control.MapActions(names, actionBit);
    mappingResolved = 1;
}

void PlayerInputState::SetActionBits(const uint8_t (&bits)[kActions]) {
    std::memcpy(actionBit, bits, sizeof actionBit);
    mappingResolved = 1;
}

// Moves on to wasOn and then assumes off, so an action without a mapping, or a frame in which the
// devices are not read, shows as off without a release edge.
void PlayerInputState::StartFrame() {
    for (ActionState& a : actions) {
        a.wasOn = a.on;
        a.pressed = 0;
        a.on = 0;
        a.off = 1;
        a.released = 0;
    }
}

void PlayerInputState::BindControl(uint64_t mask) {
    onBits = mask;
    StartFrame();
}

void PlayerInputState::Sample(const varo::CInputCtrl* control, const PlayerInputSettings& settings) {
    PlayerInputDevices devices;
    if (control != nullptr) {
        if (mappingResolved == 0) ResolveMapping(*control);
        // An inactive control reports no bits, so whatever was held is seen as released in this
        // frame.
        devices.onBits = control->IsActive() ? control->GetCurrentActions() : 0;
        devices.moveAxisX = control->GetActionAxis(PlayerInputActionTable[kCmdMoveX].nameHash);
        devices.moveAxisY = control->GetActionAxis(PlayerInputActionTable[kCmdMoveY].nameHash);
    }
    if (const varo::CPad* pad = varo::GetFirstPadArray()) {
        devices.rightStickX = pad->GetAxis(varo::kPadAxisRightX);
        devices.rightStickY = pad->GetAxis(varo::kPadAxisRightY);
        devices.leftTrigger = pad->GetAxis(varo::kPadAxisLeftTrigger);
        devices.rightTrigger = pad->GetAxis(varo::kPadAxisRightTrigger);
    }
    if (const varo::CMouse* mouse = varo::GetMouse()) {
        const varo::MouseCursorPos* position = mouse->GetCursorPosition();
        const varo::MouseCursorPos* motion = mouse->GetCursorMotion();
        // A negative coordinate counts as no mouse at all, and its motion is left out as well.
        if (position != nullptr && position->x >= 0 && position->y >= 0) {
            devices.hasMouse = true;
            devices.mouseX = position->x;
            devices.mouseY = position->y;
            if (motion != nullptr) {
                devices.mouseMotionX = motion->x;
                devices.mouseMotionY = motion->y;
            }
        }
    }
    SampleDevices(devices, settings);
}

void PlayerInputState::SampleDevices(const PlayerInputDevices& devices, const PlayerInputSettings& settings) {
    using namespace control_input_state_detail;
    cameraTurnX = cameraTurnY = 0.0f;
    palletShown = 0;
    onBits = devices.onBits;
    StartFrame();
    // While a move override is on the devices are not read: the actions stay off as StartFrame
    // left them, moveX and moveY keep their last values, and the camera does not turn.
    if (overrideMove == 0) {
        prevMoveX = moveX;
        prevMoveY = moveY;
        ReadDevices(devices, settings);
        // A camera hold or cursor mode stops just the turn; the device readings above are still
        // taken.
        if (cameraHold == 0 && cursorMode == 0) {
            float x, y;
            // Mouse and stick are not added together: if the mouse passed its threshold this
            // frame, the stick's camera input is ignored.
            if (mouseCamX != 0.0f || mouseCamY != 0.0f) {
                const float f = InputCameraFactor(settings.mouseCameraSpeed, settings.mouseCameraRate);
                x = f * mouseCamX;
                y = f * mouseCamY;
            } else {
                const float f = InputCameraFactor(settings.padCameraSpeed, settings.padCameraRate);
                x = f * stickCamX;
                y = f * stickCamY;
            }
            cameraTurnX = settings.invertHorizontal ? -x : x;
            cameraTurnY = settings.invertVertical ? -y : y;
        }
        const bool mouseMoved = devices.hasMouse && (devices.mouseMotionX != 0 || devices.mouseMotionY != 0);
        // Latches on the first mouse movement in cursor mode. Resting the mouse does not undo it;
        // Init and Clear do.
        if (cursorMode != 0 && mouseMoved && cursorUsed == 0) cursorUsed = 1;
        if (const ICursorMenuFlag* cursorMenu = Seam<ICursorMenuFlag>::Get()) cursorMenu->SetCursorMenuFlag(cursorUsed);
    }
    // Needs the action edges that ReadDevices has just set, and must come before the battle copy
    // below, which takes its results.
    UpdatePallet(settings);
    inBattle = settings.inEncounter ? 1 : 0;
    battle.paletteKind = palletPage;
    battle.paletteHeld = palletShown;
    battle.inputSuppressed = inputBlocked;
    battle.subSetActive = pedigreeStyle;
    battle.turretX = moveX;
    battle.turretY = moveY;
}

void PlayerInputState::ReadDevices(const PlayerInputDevices& devices, const PlayerInputSettings& settings) {
    using namespace control_input_state_detail;
    stickCamX = devices.rightStickX;
    stickCamY = devices.rightStickY;
    mouseCamX = mouseCamY = 0.0f;
    moveX = devices.moveAxisX;
    moveY = devices.moveAxisY;
    // The dead zone is compared with the squared length: a stick at (0.3, 0.4) is tested as 0.25.
    // The direction keys are applied further down and do not set this flag.
    moveStickActive = moveX * moveX + moveY * moveY > kStickDeadZone ? 1 : 0;
    cameraDevice = stickCamX * stickCamX + stickCamY * stickCamY > kStickDeadZone ? 1 : 0;
    if (devices.hasMouse) {
        // The stored cursor is negative until a first mouse sample has been taken, so that sample
        // records a position without turning the camera.
        if (cursorX >= 0 && cursorY >= 0 && settings.mouseLook) {
            const float a = -static_cast<float>(devices.mouseMotionX) * kMouseMotionScale;
            const float b = static_cast<float>(devices.mouseMotionY) * kMouseMotionScale;
            // Once the mouse steers, small movements keep steering. lastCameraDevice changes only
            // when some device is in use, so a pause keeps the low threshold until the stick takes
            // over.
            const float threshold = lastCameraDevice == 2 ? kMouseThresholdSteering : kMouseThreshold;
            if (std::fabs(a) > threshold) {
                // The signs work out so that a motion of (30, 30) gives mouseCamX 0.5 and
                // mouseCamY -0.5.
                mouseCamX = -a;
                cameraDevice = 2;
            }
            if (std::fabs(b) > threshold) {
                mouseCamY = -b;
                cameraDevice = 2;
            }
        }
        cursorX = devices.mouseX;
        cursorY = devices.mouseY;
    }
    leftTrigger.Update(devices.leftTrigger);
    rightTrigger.Update(devices.rightTrigger);
    for (uint32_t i = 0; i < kActions; ++i) {
        const uint8_t bit = actionBit[i];
        if (bit == kInputActionUnmapped) continue;
        ActionState& a = actions[i];
        // Masking the bit number keeps the shift below 64, as a 64-bit shift requires.
        if ((onBits >> (bit & 63u)) & 1u) {
            a.on = 1;
            a.off = 0;
            if (a.wasOn == 0) a.pressed = 1;
        } else {
            a.on = 0;
            a.off = 1;
            if (a.wasOn == 1) a.released = 1;
        }
    }
    // Direction keys replace the analog axis with a full value. With opposite keys held, front
    // wins over back and left over right; a diagonal stays (1, 1) and is not normalised.
    if (actions[kCmdMoveFront].on != 0) {
        moveY = 1.0f;
    } else if (actions[kCmdMoveBack].on != 0) {
        moveY = -1.0f;
    }
    if (actions[kCmdMoveLeft].on != 0) {
        moveX = -1.0f;
    } else if (actions[kCmdMoveRight].on != 0) {
        moveX = 1.0f;
    }
    if (cameraDevice != 0) lastCameraDevice = cameraDevice;
}

// Holding the pallet button shows the pallet during an encounter, and releasing it closes it. The
// switch button toggles the open state and is the one that writes it to the store. Pressing switch
// while the pallet button is held therefore turns palletOpen from 1 to 0 and hides the pallet
// although the button is still down.
void PlayerInputState::UpdatePallet(const PlayerInputSettings& settings) {
    palletShown = settings.inEncounter && actions[kCmdBtlPallet].on != 0 ? 1 : 0;
    if (actions[kCmdBtlPallet].pressed != 0) palletOpen = 1;
    if (IsReleased(kCmdBtlPallet)) palletOpen = 0;
    if (inputBlocked == 0 && actions[kCmdBtlSwitchPallet].pressed != 0) {
        palletOpen = palletOpen != 0 ? 0 : 1;
        if (settings.palletOpenStore != nullptr) *settings.palletOpenStore = palletOpen != 0;
    }
    if (palletOpen == 0) palletShown = 0;
    if (inputBlocked == 0 && pedigreeStyle != 0) {
        const bool switchOn = actions[kCmdBtlSwitchPallet].on != 0;
        // The character change buttons count as page buttons while switch is held. Up and down
        // both flip between pages 0 and 1, and several presses in one frame flip once.
        if (actions[kCmdBtlPalletChangeU].pressed != 0 || (switchOn && actions[kCmdCharaChangeU].pressed != 0) ||
            actions[kCmdBtlPalletChangeD].pressed != 0 || (switchOn && actions[kCmdCharaChangeD].pressed != 0)) {
            palletPage = palletPage != 0 ? 0 : 1;
        }
    }
}

bool PlayerInputState::IsAnyMoveOn() const {
    // Relies on the move commands from kCmdMoveX to kCmdMoveRight being consecutive; a command
    // placed between them would count as movement.
    for (uint32_t i = kCmdMoveX; i <= kCmdMoveRight; ++i) {
        if (actions[i].on != 0) return true;
    }
    return overrideMove != 0 && (overrideMoveX != 0.0f || overrideMoveY != 0.0f);
}

bool PlayerInputState::IsAnyMoveOrCameraInput() const {
    for (uint32_t i = kCmdMoveX; i <= kCmdMoveRight; ++i) {
        if (actions[i].on != 0) return true;
    }
    // Device 1 is the stick, so turning the camera with the mouse does not count, nor does an
    // override move.
    return cameraDevice == 1;
}

bool PlayerInputState::IsAnyActionPressed() const {
    return IsPressed(kCmdAttack) || IsPressed(kCmdHardAttack) || IsPressed(kCmdSubAttack) ||
           IsPressed(kCmdBtlOrderFunyaSuport) || IsPressed(kCmdJump) || IsPressed(kCmdAvoid);
}

// In pedigree style the same press can mean a page change, and that takes precedence: with the
// pallet button pressed or switch held, the character change is refused.
bool PlayerInputState::IsCharaChange(uint32_t change, uint32_t palletChange) const {
    if (inputBlocked != 0) return false;
    if (pedigreeStyle == 0) return IsPressed(change);
    if (IsPressed(palletChange)) return false;
    return IsPressed(change) && !IsOn(kCmdBtlSwitchPallet);
}

// The other side of IsCharaChange for the same pair of commands. It does not look at inputBlocked
// itself.
bool PlayerInputState::IsPalletPage(uint32_t change, uint32_t palletChange) const {
    if (pedigreeStyle == 0) return false;
    return IsPressed(palletChange) || (IsOn(kCmdBtlSwitchPallet) && IsPressed(change));
}

// Takes the direction from x and y but keeps the strength the player was giving. With a move of
// (0.3, 0.4), length 0.5, an override of (0, 2) becomes (0, 0.5). Without any move input the given
// vector is used unchanged.
void PlayerInputState::SetOverrideMove(bool on, float x, float y) {
    overrideMove = on ? 1 : 0;
    if (!on) return;
    const float c = std::sqrt(moveX * moveX + moveY * moveY);
    if (!(c > 0.0f)) {
        overrideMoveX = x;
        overrideMoveY = y;
        return;
    }
    const float given = std::sqrt(x * x + y * y);
    overrideMoveX = given > 0.0f ? x / given * c : 0.0f;
    overrideMoveY = given > 0.0f ? y / given * c : 0.0f;
}

// Stores the position as well as moving the real cursor, so both agree before the next sample.
void PlayerInputState::SetCursorPosition(int16_t x, int16_t y) {
    cursorX = x;
    cursorY = y;
    if (varo::CMouse* mouse = varo::GetMouse()) mouse->SetCursorPosition(x, y);
}

PlayerInputState& GetPlayerInputState() {
    return control_input_state_detail::g_playerInputState;
}

// Points into the global state, so the contents change with each sample; null outside an
// encounter.
const BTL_PLAYER_INPUT* GetBtlPlayerInput() {
    const PlayerInputState& input = control_input_state_detail::g_playerInputState;
    return input.inBattle != 0 ? &input.battle : nullptr;
}

// Hands the requests over once: the copy keeps them and the state drops them. Outside an encounter
// the caller gets a default input, and pending requests are still dropped.
BTL_PLAYER_INPUT TakeBtlPalletRequests() {
    PlayerInputState& input = control_input_state_detail::g_playerInputState;
    BTL_PLAYER_INPUT taken;
    if (input.inBattle != 0) taken = input.battle;
    input.battle.ClearPalletRequests();
    return taken;
}

void EndPlayerControlActions() {
    PlayerInputState& input = control_input_state_detail::g_playerInputState;
    input.Clear();
    for (ActionState& action : input.actions) action = ActionState{};
    // Clear leaves the triggers alone. Resetting them here drops their history, so samples from
    // before the break cannot form a swing with later ones.
    input.leftTrigger = input.rightTrigger = TriggerButton{};
}

PlayerInputSettings GetPlayerInputSettings() {
    PlayerInputSettings settings;
    const CGameSystemGlobalParam& params = GetGameSystemGlobalParam();
    settings.mouseCameraRate = params.cameraSpeedMouseRate;
    settings.padCameraRate = params.cameraSpeedPadRate;
    if (const CSystemSaveData* system = GetSystemSaveDataPart()) {
        // Capped at 10, which keeps InputCameraFactor at or below 1 + rate.
        settings.mouseCameraSpeed = system->m_CameraSpeedMouse <= 10 ? system->m_CameraSpeedMouse : 10;
        settings.padCameraSpeed = system->m_CameraSpeedPad <= 10 ? system->m_CameraSpeedPad : 10;
        settings.invertHorizontal = system->m_CameraRevrseLR;
        settings.invertVertical = system->m_CameraRevrseUD;
    }
    if (GameDataTableSet* data = GetGameDataContainer()) {
        settings.inEncounter = data->partyStatus.work.battle.encounterId != 0;
        // Points into the live game data, where UpdatePallet writes through it, so fetch the
        // settings afresh instead of keeping them. Without game data the pointer is not set here.
        settings.palletOpenStore = &data->playData.m_Permanent.m_bOpenPallet;
    }
    return settings;
}

// Game system 40, the characters' control actions: the control state is made with the game data
// (in static memory) and every player action is released between field scenes.
namespace control_input_state_detail {
// An existing state is left as it is, since CreateControlInputState would reset it.
bool ControlActionsMade() {
    return GetControlInputState() != nullptr || CreateControlInputState() != nullptr;
}
const GAME_SYSTEM_HOOKS kControlActionHooks{40, "character control actions", &ControlActionsMade,
                                            &EndPlayerControlActions, &EndPlayerControlActions};
const CGameSystemRegistrar g_controlActionRegistrar(kControlActionHooks);
}  // namespace control_input_state_detail

}  // namespace vesk
