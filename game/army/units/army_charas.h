// The army characters' easy-action block: the action data files of the battle (16, shared by the
// characters that use the same file) and 492 easy-action players, one per army character, all in
// memory area 36. The army characters' frame update steps every player in use first; the AI jobs
// play, push and test actions on their own units' players between the frames. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/army/units/army_chara_move.h"

namespace vesk {

struct CArmyBattleData;
struct ARMY_BTL_SOLDIER;

inline constexpr uint32_t kArmyCharaSlots = 492;
inline constexpr uint32_t kArmyCharaActDataCapacity = 16;
inline constexpr uint8_t kArmyCharaAreaId = 36;

// The motion kinds of a character, also its requests' priorities: a request takes effect only
// when its kind is above the one playing (leave > place > warp > knock-back > move).
inline constexpr uint32_t kArmyMotionNone = 0;
inline constexpr uint32_t kArmyMotionMove = 1;
inline constexpr uint32_t kArmyMotionKnockBack = 2;
inline constexpr uint32_t kArmyMotionWarp = 3;
inline constexpr uint32_t kArmyMotionPlace = 4;
inline constexpr uint32_t kArmyMotionLeave = 5;
// How a leaving character goes.
inline constexpr uint32_t kArmyExitBlownAway = 0;
inline constexpr uint32_t kArmyExitDeath = 1;
inline constexpr uint32_t kArmyExitFadeOut = 2;
inline constexpr uint32_t kArmyExitSummonEnd = 3;
// The request's flag bytes read here: the fifth (a strong blow) and the ninth (leave by fading).
inline constexpr uint32_t kArmyMotionFlagStrongBlow = 4;
inline constexpr uint32_t kArmyMotionFlagFadeOut = 8;

// This frame's motion request of a character (cleared after every frame): a direction, a
// displacement or a target position by kind, a heading, speeds, a duration and ten flag bytes.
struct ARMY_CHARA_MOTION_REQUEST {
    float vector[3] = {};
    float yaw = 0.0f;
    float targetSpeed = 0.0f;
    float duration = 0.0f;
    float speedOverride = 0.0f;
    uint8_t flags[10] = {};
    uint32_t kind = 0;
};

// The work of the motion playing, cleared whenever the motion kind changes.
struct ARMY_CHARA_MOTION_WORK {
    uint8_t firstFrame = 0;
    uint8_t subState = 0;
    float direction[3] = {};
    float verticalSpeed = 0.0f;
    // A blown figure's fall once its launch is spent (its field object has no body to pull it
    // down), and the ground contact its last move ended in.
    float fallSpeed = 0.0f;
    uint8_t grounded = 0;
    ARMY_CHARA_MOVE_WORK move;
};

// One army character: the figure a soldier shows, played by a field object of the field object
// table and driven by an easy-action player of the block. Slot handles as the other army tables
// (army_units.h).
struct ARMY_BTL_CHARA {
    uint32_t handle = 0;  // 0: free slot
    uint32_t objHandle = 0;  // its field object
    uint32_t actionPlayer = 0;  // its easy-action player
    uint32_t motionPlay = 0;  // the last motion its player started on the model
    // The side and kind bits of its owner (`flags` follows a side change, `baseFlags` stays).
    uint32_t flags = 0;
    uint32_t baseFlags = 0;
    uint32_t userValue = 0;  // handed to the model's set-up
    ARMY_CHARA_MOTION_REQUEST request;
    uint32_t motionKind = kArmyMotionNone;
    uint32_t actionInstance = 0;  // the start action or a command's action while it plays
    // Bits 0-2 of its action data's flags, read once the player is ready.
    uint8_t dataFlag0 = 0;
    uint8_t dataFlag1 = 0;
    uint8_t dataFlag2 = 0;
    uint8_t warpDone = 0;
    ARMY_CHARA_MOVE_STATE move;
    uint32_t charaId = 0;
    uint32_t variantId = 0;
    uint32_t owner = 0;  // the soldier or figure it shows
    float speed = 0.0f;
    uint8_t moving = 0;  // cleared after every frame
    uint64_t moveWord = 0;  // cleared after every frame
    ARMY_CHARA_MOTION_WORK work;
    // A fade the next update hands to the model: to `fadeAlpha` over `fadeTime` (0: none).
    float fadeAlpha = 1.0f;
    float fadeTime = 0.0f;
    float motionSpeed = 1.0f;  // set back to 1.0 after every frame
    uint32_t startAction = 0;  // played once when it becomes ready
    uint8_t buildRequested = 0;
    uint8_t hasFlag09 = 0;
    uint8_t modelPending = 0;  // its field object has not reported its model built
    uint8_t modelLoading = 0;
    uint8_t actionLoading = 0;
    uint8_t loaded = 0;
    uint8_t fadeInOnBuild = 0;
    uint8_t leaving = 0;
    uint8_t frozen = 0;  // no motion update at all
    uint8_t bit3Flag = 0;
    uint8_t ready = 0;
    uint8_t visible = 1;
    uint8_t frameFlag = 0;  // cleared for every character once a frame
    uint8_t isPlayer = 0;  // the player's own character
    // The windows its motion events open (the movement reads them): it may move, turn, cancel or
    // chain its next attack; a turn event may give its own turn rate (radians).
    uint8_t moveWindow = 0;
    uint8_t turnWindow = 0;
    uint8_t cancelWindow = 0;
    uint8_t attackNextWindow = 0;
    float turnRateOverride = 0.0f;
    uint8_t finished = 0;  // the player's character has left; no longer updated
    // Its action file never became usable: it counts as loaded (nothing waits for it) but is
    // never updated.
    uint8_t inert = 0;
    float loadDelay = 0.0f;
    float exitTimer = 0.0f;
    float blowTimer = 0.0f;
    uint32_t actionConfigId = 0;
    uint32_t exitMode = kArmyExitBlownAway;
    // Its action state (5: blown away, the soldier it showed released) and the blow that threw it.
    uint8_t actionState = 0;
    float blow[3] = {};
    uint8_t blowBig = 0;
    uint8_t blowSecond = 0;
    float appearWait = 0.0f;  // seconds before it shows
    // The fade of a soldier rejoining its unit: 2 start, 3 fading out, 4 erased, 5 fading in,
    // 0 none; the fade itself goes through `fadeAlpha` and `fadeTime`.
    uint8_t gatherState = 0;
    float gatherTimer = 0.0f;
    uint8_t hideMenuIcon = 0;  // a motion asked to hide its menu icon this frame
    uint32_t auraEffect = 0;  // the effect attached to it (0: none); it shows while the character does
};

// What a character is made from.
struct ARMY_CHARA_CREATE_INFO {
    uint32_t charaId = 0;
    uint32_t variantId = 0;
    uint32_t flags = 0;
    float position[3] = {};
    float yaw = 0.0f;
    uint32_t userValue = 0;
    uint32_t startAction = 0;
    uint8_t fadeInOnBuild = 0;
    uint8_t frozen = 0;
    uint32_t owner = 0;
    uint32_t extraValue = 0;
    uint8_t useExtraValue = 0;
};

// The trigger a mission hears when the last character of an owner has left (id: the owner).
inline constexpr uint8_t kArmyTriggerOwnerLeft = 229;
inline constexpr uint8_t kArmyCharaBlownAway = 5;

// An action started on a character's easy-action player: the action's id, its blend time (-1:
// the data's own) and its tag byte.
struct ARMY_CHARA_ACTION {
    uint32_t actionId = 0;
    float blend = -1.0f;
    uint8_t flag = 0;
};
// Starts the action on the character's player (it interrupts what plays); the action's instance,
// also written to `outInstance` when given; 0 for an absent character or player, or a refused
// action.
uint32_t PlayArmyCharaAction(CArmyBattleData& data, uint32_t* outInstance, uint32_t chara,
                             const ARMY_CHARA_ACTION& action);

// The action queued to play once the one playing ends (its instance, as PlayArmyCharaAction).
uint32_t StartArmyCharaActionOnce(CArmyBattleData& data, uint32_t* outInstance, uint32_t chara,
                                  const ARMY_CHARA_ACTION& action);

// The character of `handle`, or null when the slot no longer holds it.
ARMY_BTL_CHARA* FindArmyChara(CArmyBattleData& data, uint32_t handle);
// The army character that plays a soldier; null when it has none (or it has gone).
ARMY_BTL_CHARA* GetArmyUnitChara(CArmyBattleData& data, const ARMY_BTL_SOLDIER& soldier);
// Where the character stands and which way it faces: those of its field object; the zero vector
// and 0 when that object's handle is stale.
varo::TVector3 GetArmyCharaPos(const ARMY_BTL_CHARA& chara);
float GetArmyCharaYaw(const ARMY_BTL_CHARA& chara);
// Clears the per-frame byte and the menu-icon request of every character.
void ClearArmyCharaFrameFlags(CArmyBattleData& data);

// A character in the first free slot (a field object named "army_%08x" of its handle, registered
// but not built; the first update asks for its model and its action player), written to
// `outHandle` when given; 0 when all 492 slots are in use.
uint32_t CreateArmyChara(CArmyBattleData& data, uint32_t* outHandle, const ARMY_CHARA_CREATE_INFO& info);
// The action configuration a character plays: "armyCommonAct" unless it is one of the 0x98
// figures whose appearance or character base names its own "act_army_%s"; the file's path when
// `path` is given (255 characters).
uint32_t GetArmyCharaActionConfig(uint32_t charaId, uint32_t variantId, uint32_t flags, char* path, uint32_t pathSize);
// The build step of the update at once, unless it was asked for already.
void BuildArmyChara(CArmyBattleData& data, ARMY_BTL_CHARA& chara);
// The request step: a request above the kind playing starts its motion afresh (a leave picks
// how the figure goes); any other request leaves the motion playing past its first frame.
void ApplyArmyCharaMotionRequest(ARMY_BTL_CHARA& chara);
// The pending request taken at once and the move controller run for no time (a placement lands
// where it asks), then the request and the move output cleared; the rest of the frame's update
// does not run.
void ApplyArmyCharaMotionNow(CArmyBattleData& data, ARMY_BTL_CHARA& chara);
// A motion request, taken by the next update when its kind is above the kind playing.
void SetArmyCharaMotionRequest(ARMY_BTL_CHARA& chara, const ARMY_CHARA_MOTION_REQUEST& request);
void SetArmyCharaVisible(CArmyBattleData& data, uint32_t chara, uint8_t visible);
// The action services on a character's player; an absent character or player does nothing
// (false, 0).
bool IsArmyCharaActionPlaying(CArmyBattleData& data, uint32_t chara, uint32_t instance);
bool PushArmyCharaAction(CArmyBattleData& data, uint32_t chara, uint32_t actionId);
// The id taken out of the player's priority list (the rest moves up); false when not in it.
bool RemoveArmyCharaAction(CArmyBattleData& data, uint32_t chara, uint32_t actionId);
// The player's state value (the locomotion state of the movement), marked changed when it differs.
void SetArmyCharaActionState(CArmyBattleData& data, uint32_t chara, uint32_t value);
// The phase of the action its player runs: 0 start, 1 loop, 2 end; 3 when none runs, while its
// data loads, or for an absent character or player.
uint32_t GetArmyCharaRouteState(CArmyBattleData& data, uint32_t chara);
// Asks the action its player runs to end through its end motion (what it queued follows); false
// when nothing runs.
bool CancelArmyCharaAction(CArmyBattleData& data, uint32_t chara);
// Whether the action its player runs, or one it has queued, is `actionId`.
bool IsArmyCharaActionCurrent(CArmyBattleData& data, uint32_t chara, uint32_t actionId);
// True when any character with an owner has any of `mask` (0x98: the special figures).
bool HasArmyCharaWithFlags(CArmyBattleData& data, uint32_t mask = 0x98);

// The easy-action block made; false (the battle goes on without players) when it cannot be.
bool InitArmyCharaTable(CArmyBattleData& data);
// A character ended: its field object's model released and the record reset, its player stopped,
// the slot freed.
void ReleaseArmyChara(CArmyBattleData& data, ARMY_BTL_CHARA& chara);
// Once per battle: every character ended, every player reset, the data references dropped, the
// block released.
void ReleaseAllArmyCharas(CArmyBattleData& data);
// The per-frame update of the army characters: every easy-action player in use is stepped, then
// each character is built once the scene's camera is up and no menu camera shows, waits for its
// model and action data, and once ready plays its pending fade and its motions; a character that
// has left is released (the player's own is kept, finished) and, when it was its owner's last,
// the mission hears of the owner (trigger 229, the mission groups).
void UpdateArmyCharas(CArmyBattleData& data, float dt);

}  // namespace vesk
