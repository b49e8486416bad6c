// The control input state: the one record the player's control action reads its input from,
// one pressed byte and one command entry per input command in the order of the 37-command list,
// three stick vectors and two input records. Made with the game data; main thread only.
// PlayerInputState is the same input as the player's control reads it: the 37 named actions
// sampled once per frame from "PLAYER_CTRL" (pressed, on, off, released), the move vector, the
// camera turn of the stick or the mouse, the analog triggers as buttons and the palette state.
// Its per-frame bytes hold from one sample to the next.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"

namespace varo {
class CInputCtrl;
}

namespace vesk {

inline constexpr uint32_t kInputCommandCount = 37;

struct CONTROL_INPUT_COMMAND {
    uint32_t nameHash = 0;
    uint8_t state = 0;
};

struct CONTROL_INPUT_RECORD {
    uint32_t word = 0;
    uint8_t flag = 0;
    uint8_t data[240] = {};
    uint32_t value = 0;
    float first = -1.0f;
    float second = -1.0f;
};

struct ControlInputState {
    // Clears the command entries, makes the two input records (their floats -1.0) and the
    // trailing values, then resets.
    ControlInputState();
    // Everything back to zero: the pressed bytes, the value, the three vectors, the trailing
    // values, the command entries and both input records (their floats too).
    void Reset();

    uint8_t pressed[kInputCommandCount] = {};
    uint32_t value = 0;
    float vectors[3][2] = {};
    CONTROL_INPUT_COMMAND commands[kInputCommandCount];
    CONTROL_INPUT_RECORD records[2];
    uint32_t tailValue = 0;
    uint64_t tailLong = 0;
};

// One named player input action: its name, the name's hash and its index (entry k has index k).
struct PLAYER_INPUT_ACTION_ENTRY {
    const char* name;
    uint32_t nameHash;
    uint32_t index;
};

// The player's 37 input actions in index order, fixed at compile time.
inline constexpr PLAYER_INPUT_ACTION_ENTRY PlayerInputActionTable[kInputCommandCount] = {
    {"CMD_MOVE_X", varo::ConstCrc32("CMD_MOVE_X"), 0},
    {"CMD_MOVE_Y", varo::ConstCrc32("CMD_MOVE_Y"), 1},
    {"CMD_MOVE_FRONT", varo::ConstCrc32("CMD_MOVE_FRONT"), 2},
    {"CMD_MOVE_BACK", varo::ConstCrc32("CMD_MOVE_BACK"), 3},
    {"CMD_MOVE_LEFT", varo::ConstCrc32("CMD_MOVE_LEFT"), 4},
    {"CMD_MOVE_RIGHT", varo::ConstCrc32("CMD_MOVE_RIGHT"), 5},
    {"CMD_MOVE_WALK", varo::ConstCrc32("CMD_MOVE_WALK"), 6},
    {"CMD_CAMERA_RESET", varo::ConstCrc32("CMD_CAMERA_RESET"), 7},
    {"CMD_CAMERA_REVERSE", varo::ConstCrc32("CMD_CAMERA_REVERSE"), 8},
    {"CMD_JUMP", varo::ConstCrc32("CMD_JUMP"), 9},
    {"CMD_BTL_PALLET", varo::ConstCrc32("CMD_BTL_PALLET"), 10},
    {"CMD_BTL_SWITCH_PALLET", varo::ConstCrc32("CMD_BTL_SWITCH_PALLET"), 11},
    {"CMD_TARGET_LOCK_ON", varo::ConstCrc32("CMD_TARGET_LOCK_ON"), 12},
    {"CMD_TARGET_LOCK_DOWN", varo::ConstCrc32("CMD_TARGET_LOCK_DOWN"), 13},
    {"CMD_TARGET_L", varo::ConstCrc32("CMD_TARGET_L"), 14},
    {"CMD_TARGET_R", varo::ConstCrc32("CMD_TARGET_R"), 15},
    {"CMD_CHARA_CHANGE_U", varo::ConstCrc32("CMD_CHARA_CHANGE_U"), 16},
    {"CMD_CHARA_CHANGE_D", varo::ConstCrc32("CMD_CHARA_CHANGE_D"), 17},
    {"CMD_ATTACK", varo::ConstCrc32("CMD_ATTACK"), 18},
    {"CMD_HARD_ATTACK", varo::ConstCrc32("CMD_HARD_ATTACK"), 19},
    {"CMD_SUB_ATTACK", varo::ConstCrc32("CMD_SUB_ATTACK"), 20},
    {"CMD_GUARD", varo::ConstCrc32("CMD_GUARD"), 21},
    {"CMD_AVOID", varo::ConstCrc32("CMD_AVOID"), 22},
    {"CMD_CHANGE_WEAPON_MAIN", varo::ConstCrc32("CMD_CHANGE_WEAPON_MAIN"), 23},
    {"CMD_WEAPON_CHANGE_TYPE", varo::ConstCrc32("CMD_WEAPON_CHANGE_TYPE"), 24},
    {"CMD_BTL_SKILL_UP", varo::ConstCrc32("CMD_BTL_SKILL_UP"), 25},
    {"CMD_BTL_SKILL_DOWN", varo::ConstCrc32("CMD_BTL_SKILL_DOWN"), 26},
    {"CMD_BTL_SKILL_LEFT", varo::ConstCrc32("CMD_BTL_SKILL_LEFT"), 27},
    {"CMD_BTL_SKILL_RIGHT", varo::ConstCrc32("CMD_BTL_SKILL_RIGHT"), 28},
    {"CMD_BTL_SKILL_01", varo::ConstCrc32("CMD_BTL_SKILL_01"), 29},
    {"CMD_BTL_SKILL_02", varo::ConstCrc32("CMD_BTL_SKILL_02"), 30},
    {"CMD_BTL_SKILL_03", varo::ConstCrc32("CMD_BTL_SKILL_03"), 31},
    {"CMD_BTL_SKILL_04", varo::ConstCrc32("CMD_BTL_SKILL_04"), 32},
    {"CMD_BTL_ORDER_FUNYA_SUPORT", varo::ConstCrc32("CMD_BTL_ORDER_FUNYA_SUPORT"), 33},
    {"CMD_AIR_SHIP_DASH", varo::ConstCrc32("CMD_AIR_SHIP_DASH"), 34},
    {"CMD_BTL_PALLET_CHANGE_U", varo::ConstCrc32("CMD_BTL_PALLET_CHANGE_U"), 35},
    {"CMD_BTL_PALLET_CHANGE_D", varo::ConstCrc32("CMD_BTL_PALLET_CHANGE_D"), 36},
};
static_assert([] {
    for (uint32_t i = 0; i < kInputCommandCount; ++i) {
        if (PlayerInputActionTable[i].index != i || PlayerInputActionTable[i].nameHash == 0) return false;
    }
    return true;
}());

// The 37 input command names' hashes in the command list's order ("CMD_MOVE_X" first,
// "CMD_BTL_PALLET_CHANGE_D" last).
void CopyInputCommandHashes(uint32_t (&out)[kInputCommandCount]);
// The index of a command in the list, or -1.
int32_t FindInputCommandIndex(uint32_t nameHash);

// ---- The player input state ----------------------------------------------------------------

// The action indexes, in the order of the command list.
enum PlayerInputAction : uint32_t {
    kCmdMoveX = 0,
    kCmdMoveY = 1,
    kCmdMoveFront = 2,
    kCmdMoveBack = 3,
    kCmdMoveLeft = 4,
    kCmdMoveRight = 5,
    kCmdMoveWalk = 6,
    kCmdCameraReset = 7,
    kCmdCameraReverse = 8,
    kCmdJump = 9,
    kCmdBtlPallet = 10,
    kCmdBtlSwitchPallet = 11,
    kCmdCharaChangeU = 16,
    kCmdCharaChangeD = 17,
    kCmdAttack = 18,
    kCmdHardAttack = 19,
    kCmdSubAttack = 20,
    kCmdAvoid = 22,
    kCmdBtlOrderFunyaSuport = 33,
    kCmdAirShipDash = 34,
    kCmdBtlPalletChangeU = 35,
    kCmdBtlPalletChangeD = 36,
};

inline constexpr uint8_t kInputActionUnmapped = 255;

struct ActionState {
    uint8_t wasOn = 0;  // on in the previous frame
    uint8_t pressed = 0;  // went on this frame
    uint8_t on = 0;
    uint8_t off = 1;
    uint8_t released = 0;  // went off this frame
};
static_assert(sizeof(ActionState) == 5);

// An analog trigger read as a button: it presses when it leaves 0 or rises by more than 0.5
// within its last ten samples, and releases at 0 or after falling by more than 0.5.
struct TriggerButton {
    static constexpr uint32_t kHistory = 60;
    static constexpr uint32_t kWindow = 10;
    static constexpr float kSwing = 0.5f;
    ActionState state;
    float history[kHistory] = {};  // newest first
    uint32_t count = 0;
    float windowMin = -1.0f;  // -1: unset
    float windowMax = -1.0f;

    void Update(float value);
};

// What the devices give one sample: the control's state mask and the axes behind "CMD_MOVE_X"
// and "CMD_MOVE_Y", the active pad's right stick and triggers, and the mouse (when there is one
// with a position: the position and this frame's motion).
struct PlayerInputDevices {
    uint64_t onBits = 0;
    float moveAxisX = 0.0f;
    float moveAxisY = 0.0f;
    float rightStickX = 0.0f;
    float rightStickY = 0.0f;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    bool hasMouse = false;
    int16_t mouseX = -1;
    int16_t mouseY = -1;
    int16_t mouseMotionX = 0;
    int16_t mouseMotionY = 0;
};

// The settings a sample reads: the camera speed options (0..10, 5 neutral) with their tuning
// steps, the inversion options, mouse look, whether an encounter runs, and where the palette's
// open byte is kept (null: nowhere).
struct PlayerInputSettings {
    uint8_t mouseCameraSpeed = 5;
    uint8_t padCameraSpeed = 5;
    float mouseCameraRate = 0.8f;
    float padCameraRate = 0.8f;
    bool invertHorizontal = false;
    bool invertVertical = false;
    bool mouseLook = true;
    bool inEncounter = false;
    bool* palletOpenStore = nullptr;
};

// What the battle's heads-up reads of the controlled character's input each frame: the palette
// shown (0 the skills, 1 the second fighting style), whether the palette button holds it up,
// whether input is held back, whether the second style's command set is in use, and the aim of
// the funya turret (the move stick, -1..1).
// The player's battle control adds what it asks of the two command palettes this frame (the
// screen takes it at its next step, TakeBtlPalletRequests): each palette's mode (2 expanded while
// its page is shown and input is not held back, else 0), the slot of a held palette command
// waiting for its release (255 none) with its charge flag (0 while a button of the slot is held,
// 1 once both are up), and the slot the palettes decide (-1 none): a slot pressed on the shown
// palette, or the slot of a released command that lights it.
struct BTL_PLAYER_INPUT {
    static constexpr uint8_t kPalletExpanded = 2;
    static constexpr uint8_t kNoChargeSlot = 0xFF;
    uint8_t paletteKind = 0;
    uint8_t paletteHeld = 0;
    uint8_t inputSuppressed = 0;
    uint8_t subSetActive = 0;
    float turretX = 0.0f;
    float turretY = 0.0f;
    uint8_t palletMode[2] = {};
    uint8_t chargeSlot = kNoChargeSlot;
    uint8_t chargeFlag = 0;
    // The held command is of kind 1 and still held: the slot's click stops on both palettes.
    uint8_t chargeStopClick = 0;
    int8_t decidedSlot = -1;
    // The battle control's requests forgotten (each battle frame starts so; off battle maps the
    // palettes rest).
    void ClearPalletRequests() {
        palletMode[0] = palletMode[1] = 0;
        chargeSlot = kNoChargeSlot;
        chargeFlag = 0;
        chargeStopClick = 0;
        decidedSlot = -1;
    }
};

struct PlayerInputState {
    static constexpr uint32_t kActions = kInputCommandCount;
    static constexpr float kStickDeadZone = 0.15f;  // squared length

    // Every action state, both triggers, the flags, the camera devices and the palette cleared;
    // all vectors zero; the mapping is looked up again at the next sample.
    void Init();
    // The frame's sample from the control (null: no input this frame) and the devices.
    void Sample(const varo::CInputCtrl* control, const PlayerInputSettings& settings);
    // The same from given device values (the mapping must have been resolved or given).
    void SampleDevices(const PlayerInputDevices& devices, const PlayerInputSettings& settings);
    // Each action's bit number in the control's state mask (255 when the control lacks it).
    void ResolveMapping(const varo::CInputCtrl& control);
    void SetActionBits(const uint8_t (&bits)[kActions]);

    bool IsPressed(uint32_t i) const { return i < kActions && actions[i].pressed != 0; }
    bool IsOn(uint32_t i) const { return i < kActions && actions[i].on != 0; }
    bool IsOff(uint32_t i) const { return i >= kActions || actions[i].off != 0; }
    bool IsReleased(uint32_t i) const {
        return i < kActions && (actions[i].released != 0 || (actions[i].wasOn != 0 && actions[i].off != 0));
    }
    ActionState GetState(uint32_t i) const { return i < kActions ? actions[i] : ActionState{}; }
    // Both off; j = 37 asks about i alone.
    bool IsOffBoth(uint32_t i, uint32_t j) const { return IsOff(i) && (j == kActions || IsOff(j)); }
    bool IsAnyMoveOn() const;
    bool IsAnyMoveOrCameraInput() const;
    bool IsAnyActionPressed() const;
    bool IsCharaChangeDown() const { return IsCharaChange(kCmdCharaChangeD, kCmdBtlPalletChangeD); }
    bool IsCharaChangeUp() const { return IsCharaChange(kCmdCharaChangeU, kCmdBtlPalletChangeU); }
    bool IsPalletPageDown() const { return IsPalletPage(kCmdCharaChangeD, kCmdBtlPalletChangeD); }
    bool IsPalletPageUp() const { return IsPalletPage(kCmdCharaChangeU, kCmdBtlPalletChangeU); }

    // The field state's own move vector: kept at the length of the move input when there is one.
    void SetOverrideMove(bool on, float x, float y);
    void SetInputBlocked(bool blocked) { inputBlocked = blocked ? 1 : 0; }
    void SetCursorMode(uint8_t mode, bool used) {
        cursorMode = mode;
        if (mode != 0) cursorUsed = used ? 1 : 0;
    }
    uint8_t GetCursorMode() const { return cursorMode; }
    void ResetPalletPage() {
        if (palletPage == 1) palletPage = 0;
    }
    // Stores the position and moves the mouse's cursor there.
    void SetCursorPosition(int16_t x, int16_t y);
    void ReadCursorPosition(int16_t& x, int16_t& y) const {
        x = cursorX;
        y = cursorY;
    }
    // Another state mask; the per-frame bytes are cleared.
    void BindControl(uint64_t mask);
    void GetMoveVector(bool negate, float& x, float& y) const {
        x = negate ? -moveX : moveX;
        y = negate ? -moveY : moveY;
    }
    // The action bit numbers, the mask, the vectors, the flags and every action state cleared.
    void Clear();

    uint8_t actionBit[kActions] = {};
    uint64_t onBits = 0;
    float moveX = 0.0f, moveY = 0.0f;
    float stickCamX = 0.0f, stickCamY = 0.0f;
    int16_t cursorX = -1, cursorY = -1;  // the mouse's position of the previous frame
    float mouseCamX = 0.0f, mouseCamY = 0.0f;
    ActionState actions[kActions];
    TriggerButton leftTrigger, rightTrigger;
    uint8_t mappingResolved = 0;
    uint8_t moveStickActive = 0;
    uint32_t cameraDevice = 0;  // 0 none, 1 stick, 2 mouse
    uint32_t lastCameraDevice = 0;
    float cameraTurnX = 0.0f, cameraTurnY = 0.0f;
    float prevMoveX = 0.0f, prevMoveY = 0.0f;
    float overrideMoveX = 0.0f, overrideMoveY = 0.0f;
    uint8_t overrideMove = 0;
    uint8_t cameraHold = 0;
    uint8_t inputBlocked = 0;
    uint8_t pedigreeStyle = 0;
    uint8_t cursorMode = 0;
    uint8_t cursorUsed = 0;
    uint8_t palletOpen = 0;
    uint8_t palletShown = 0;
    uint8_t palletPage = 0;
    // The battle input of this frame's sample, and whether an encounter ran at the sample.
    BTL_PLAYER_INPUT battle;
    uint8_t inBattle = 0;

private:
    void StartFrame();
    void ReadDevices(const PlayerInputDevices& devices, const PlayerInputSettings& settings);
    void UpdatePallet(const PlayerInputSettings& settings);
    bool IsCharaChange(uint32_t change, uint32_t palletChange) const;
    bool IsPalletPage(uint32_t change, uint32_t palletChange) const;
};

// The cursor menu's flag setter as the sample reaches it (the menus install it): each sample
// hands on the cursor-used byte.
class ICursorMenuFlag {
public:
    virtual void SetCursorMenuFlag(uint8_t flag) const = 0;

protected:
    ~ICursorMenuFlag() = default;
};

// The one player input state of the run.
PlayerInputState& GetPlayerInputState();
// The controlled character's battle input of this frame; null outside an encounter (the readers
// then take palette kind 0, nothing held back and no second set).
const BTL_PLAYER_INPUT* GetBtlPlayerInput();
// The palette requests the player's battle control wrote since they were last taken, taken: the
// palettes apply each once, and a frame whose battle control does not run asks them to rest.
// Outside an encounter the palettes rest (the record's defaults).
BTL_PLAYER_INPUT TakeBtlPalletRequests();
// The field's end: every player action released and forgotten (nothing held or pressed carries
// into the next field) and the mapping looked up again at the next sample.
void EndPlayerControlActions();
// The sample settings of this moment: the system options' camera speeds and inversion, the
// encounter of the party and the play data's palette byte.
PlayerInputSettings GetPlayerInputSettings();

// Makes (or makes again) the one state at game-data set-up; GetControlInputState is null before.
// The player input state is initialised with it.
ControlInputState* CreateControlInputState();
ControlInputState* GetControlInputState();

}  // namespace vesk
