// The kingdom screen's presentations: the short scripted sequences it plays when the kingdom
// changes (the camera's wait at a building, a building built or raised, a development finished,
// money or information flying into a panel), each a step counter advanced once per frame. The
// kingdom screen owns one KingdomPresentation and runs StepKingdomPresentation in its frame
// step while a sub-state is set; the arithmetic of the fly effects, the build animation's parts
// and the gold collection's record are plain functions. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CMenuObject;
}

namespace vesk {

struct KingdomGoldReward;
struct KingdomRewardBlock;

// The sub-states a presentation runs in (0: none, the screen's mode handler runs).
enum KingdomSubState : uint8_t {
    kKingdomSubNone = 0,
    kKingdomSubCameraWait = 1,
    kKingdomSubConstruction = 2,
    kKingdomSubCastleLevelUp = 3,
    kKingdomSubAbilityComplete = 4,
    kKingdomSubCharaLevelUp = 5,
    kKingdomSubMainInfoEffect = 6,
    kKingdomSubMoneyEffect = 7,
};

struct KingdomPresentation {
    static constexpr uint32_t kParts = 6;
    uint8_t subState = kKingdomSubNone;
    int32_t subStep = 0;
    float subTimer = 0.0f;
    uint8_t busy = 0;  // set every frame a presentation keeps the screen busy
    uint8_t endRequest = 0;  // the kingdom screen is to close at its next step
    uint32_t building = 0;  // the building slot handle the presentation is about
    uint32_t eventValue = 0;
    uint32_t eventChara = 0;  // the resident (its kingdom handle) a character level-up is about
    uint32_t partCount = 0;  // the building's parts found on the map (at most kParts)
    uint32_t partHandles[kParts] = {};  // their objects' search handles by part index (0: not there)
    uint32_t partTotal = 0;  // the building's parts in the map table (at most kParts; 0: not known)
    uint32_t partNames[kParts] = {};  // each part's object name hash
    uint32_t partExtras[kParts] = {};  // each part's extra id (nonzero: the parts below it are older builds)
    float savedScales[kParts][3] = {};
    uint32_t effect = 0;  // held alive at the start of every frame while kept
    // The gold collection (a mode of the kingdom screen, not a sub-state).
    int32_t modeStep = 0;
    uint8_t modeBusy = 0;  // set every frame the gold collection runs: the screen takes no input
    uint8_t modeDone = 0;  // the screen goes back to its previous mode
    uint32_t modeGroup = 0;
    uint32_t reqMoney = 0;  // money to fly into the panel (0: none)
    uint32_t chara3dHandle = 0;  // search handle of the presentation's menu character object
};

// What a building's construction asks of the field once its animation is over: the map's event
// objects and placed objects set up again for the kingdom's new state. The field links the one
// implementation; without it nothing is refreshed.
class IKingdomMapRefresh {
public:
    virtual void RefreshMapObjects() const = 0;
    // The NPC controller still has set-up work pending (its files loading).
    virtual bool IsNpcWorkPending() const = 0;
    // A changed worker layout of the kingdom put on the map: when the kingdom status says the
    // layout changed, the map's people stand anew by its random NPC layout, the party's equipment
    // models are refreshed and the flag is cleared.
    virtual void ApplyKingdomLayoutChange() const = 0;
    // The current map's own handlers: "OnCreateObject" of the part object named `objectName`
    // (the block map builds that part), "OnCheckValidCondition" (every part checks its
    // conditions). True when the map took the call.
    virtual bool CreateMapPart(uint32_t objectName) const = 0;
    virtual bool CheckMapConditions() const = 0;
    // The part object named `objectName`: "OnSetEnable" with `enable`; RemoveMapPart also
    // "OnDeleteObject" of it. True when the part took the call.
    virtual bool EnableMapPart(uint32_t objectName, bool enable) const = 0;
    virtual bool RemoveMapPart(uint32_t objectName) const = 0;

protected:
    ~IKingdomMapRefresh() = default;
};

// Starts a sub-state from its first step.
void StartKingdomPresentation(KingdomPresentation& p, uint8_t subState, uint32_t building);
// One frame of the running sub-state on the kingdom screen `screen` (may be null); false when
// none runs (or it has no handler here).
bool StepKingdomPresentation(KingdomPresentation& p, float frameTime, varo::CMenuObject* screen = nullptr);

// The camera's one-second wait at the building it flies to.
void StepCameraWait(KingdomPresentation& p, float frameTime);
// The start of a construction: without any part of the building on the map nothing is paid
// and nothing plays; a payment that fails (the money changed since the level-up was reserved)
// ends the sub-state with the menus resumed and nothing played. True when the level-up was paid.
bool BeginKingdomConstruction(KingdomPresentation& p);
// The construction after its payment: the camera's effect; the layer script's build animation
// ("IsSimulateBuildAnime" and the three "SimulateBuildAnime" functions of the kingdom screen's
// current group, asked with the time) moving, scaling and colouring the building's parts, then
// restoring their scales (the party steps to the building's safe position when the leader
// stands inside a part); the
// wait for the effect; the banner of a first build (kind 13) or of a level-up (kind 1) and its
// end; the menus resumed and, for a first build, trigger 143 with the building's id.
void StepConstruction(KingdomPresentation& p, float frameTime);
// A development finished: its banner (kind 4), the menus resumed, trigger 83 with its id.
void StepAbilityComplete(KingdomPresentation& p);
// The castle raised a level: its effect at the camera, a fade to white once the effect's first
// phase is over, then the payment. Paid, the castle's level rises and trigger 145 fires; when a
// trigger row ran the kingdom screen ends and the trigger's script takes over, otherwise (or
// unpaid) the white fades away again. The menus are resumed either way.
void StepCastleLevelUp(KingdomPresentation& p);
// "ee80050" (castle) or "ee80000" at the camera, 0.2 of the way towards its look-at point,
// turned as the camera is; the effect's handle (0 when it could not be played).
uint32_t PlayKingdomCameraEffect(bool castle);

// The presentation's menu 3D character. Create: once `screen` is not busy, a plain object
// "kingdom_chara_3d_obj" from the screen's allocator with a menu character shown over that
// screen; false while waiting. Set up: once its view is shown, model, place (angle in degrees),
// motions and face of the record; false while waiting. Release: hidden, then, once its view has
// ended, the object deleted; false while waiting. A character that is gone counts as done.
bool CreateKingdomPresentationChara(KingdomPresentation& p, varo::CMenuObject* screen);
// The set-up also lights the character with the model light of `screen`'s layer `lightLayer`.
bool SetupKingdomPresentationChara(KingdomPresentation& p, const KingdomRewardBlock& record, uint32_t model,
                                   varo::CMenuObject* screen = nullptr, uint32_t lightLayer = 0);
bool ReleaseKingdomPresentationChara(KingdomPresentation& p);

// A resident levelled up: the common background hidden and the menus suspended while the
// resident's level rises; its menu character (from its rank-up record and character model) shows
// with the banner of kind 14, whose close starts the character's fade-out and closes the talk
// window, and says the record's text; then it goes, the menus resume and the background shows
// again. Without the record or the model no banner and no text, the rest still runs.
void StepCharaLevelUp(KingdomPresentation& p, varo::CMenuObject* screen);
// The level-up banner's close-start: the talk window closed and the menu character of the
// object with search handle `user` given a fade-out of 0.1 s (nothing when it is gone).
void OnKingdomLevelUpTelopCloseStart(uint64_t user);

// One frame of the gold collection on `screen` (the kingdom screen, may be null in tests): the
// character of the last gold record the kingdom point stock reaches says its text with the
// stock, fades out and goes; the screen's text layer is backed out of; then the stock moves into
// the kingdom points (reqMoney = the amount, the money effect follows), trigger 142 fires and
// modeDone is set. Without a record no character shows, and the stock still moves.
void StepGoldMode(KingdomPresentation& p, varo::CMenuObject* screen);

// The flying coin or information effect "ee80100" played at `point` with its trail running; its
// object's search handle (0 when it could not be played). EndEffectTrail stops the trail of the
// effect object `handle` taking new nodes (nothing when it is gone).
uint32_t PlayFlyEffect(const varo::TVector3& point);
void EndEffectTrail(uint32_t handle);
// Sub-states 6 (main information, `money` false) and 7 (money): the effect starts ahead of the
// camera at the building (the origin without a part on the map) or at the money panel's start
// point, flies over 0.4 s into its panel once its first phase is over, plays out its end, and
// the panel's script ("UpdateMainInfo" / "UpdateMoneyInfo" with the panel's name hash) shows the
// new values. The screen stays busy throughout; an effect that vanishes is forgotten.
void StepKingdomFlyEffect(KingdomPresentation& p, float frameTime, varo::CMenuObject* screen, bool money);

// The talk window ("talk_window") as the presentations use it. ShowTalkValueText: when the
// window exists and runs, the text of `textId` with "<VALUE1>" replaced by `value` (at most 255
// bytes) is handed to it with its default settings; the conversion's result, false (nothing
// shown) without the window or the text.
bool ShowTalkValueText(uint32_t textId, int32_t value);
// The window exists and its talk is open or about to open (a request still pending).
bool IsTalkWindowOpen();
// The window's talk ends, when it is open.
void CloseTalkWindow();

// The part a construction shows for the building's new level: the level, at most 5, at most
// the building's last part.
uint32_t KingdomBuildPartIndex(uint32_t level, uint32_t partCount);
// The switch frame of a build animation, for parts L down to 1 (part 0 is never touched): a
// part is enabled while no part with an extra id has been passed, otherwise disabled and
// deleted; part L itself is always enabled. `enable[n]` gets the answer for part n.
void PlanKingdomBuildSwitch(const uint32_t* extraIds, uint32_t partIndex, bool* enable);

// The money fly effect's start (target false) or end point in percent of the render size,
// moved with the display: `aspect` is the image aspect, `fitMode` the display fit mode (1-5),
// `outputScale` the output width over the layout width (fit mode 5), `mappingOff` the screen
// mapping switched off.
struct KingdomScreenPercent {
    float x;
    float y;
};
KingdomScreenPercent KingdomMoneyFlyPercent(bool target, float aspect, uint8_t fitMode, float outputScale,
                                            bool mappingOff);
// The fly effect's share of the way at `timer` seconds (0 to 0.4): an ease-out cubic.
float KingdomFlyShare(float timer);
// The gold collection's character record: the last in list order whose threshold the kingdom
// point stock reaches; null when none does.
const KingdomGoldReward* SelectKingdomGoldRecord(const KingdomGoldReward* records, uint32_t count, int64_t stock);

}  // namespace vesk
