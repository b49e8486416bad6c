// The airship scene's states and its take-off and landing transition (see scene_airship.h).
#include "game/scene/scenes/scene_airship.h"

#include <cmath>

#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "game/data/game_system_global_param.h"
#include "game/field/airship_probe.h"
#include "game/field/ship_boarding.h"
#include "game/field/hud/world_hud.h"
#include "game/funya/chara_state_rules.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/books/menu_tutorial.h"
#include "game/scene/scene_manager.h"
#include "game/scene/view_mode_table.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/party/player_control.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
using varo::operator""_h;

namespace airship_detail {

constexpr float kPi = 3.14159265f;
// Height between the ship's low point and its hover point. The low point is itself 1 above the
// ground, so a landing point at y 12 gives 13 and 33.
constexpr float kHoverHeight = 20.0f;
constexpr uint8_t kLandingTrigger = 113;

void PlaySound(uint32_t cue) {
    PlayGameSoundCue(GetGameSoundManager(), nullptr, cue, nullptr);
}

// The handle is resolved again on each call and the result can be null; callers test it before
// touching the ship.
MapObject* FindAirship(CScnGameWorld& world) {
    return world.GetMapObjects().FindMapObjectByHandle(world.GetSceneState().airshipObject);
}

// t is not clamped: 0 gives a and 1 gives b. Any easing is already in the t passed in.
varo::TVector3 Lerp(const varo::TVector3& a, const varo::TVector3& b, float t) {
    return varo::TVector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// The world's airship request byte 2 asks for a landing at once; it is cleared unless the ship
// is ridden.
bool TakeImmediateLanding(CScnGameWorld& world) {
    // While the ship is ridden the request stays at 2, so a later call, also from another state,
    // sees it again. Without a ride it is answered once and cleared.
    if (world.GetAirshipRequest() != 2) return false;
    if (world.GetSceneState().shipRiding == 0) world.SetAirshipRequest(0);
    return true;
}

// Guards both directions of the slow-flight switch, into the landing view and back to normal
// flight, which is why either of the two states is accepted.
bool CanChangeLandingState(const CScnGameWorld& world) {
    const uint8_t state = world.GetSceneState().landingState;
    return varo::GetCamera(0) != nullptr && world.IsAirshipRiding() &&
           (state == kAirshipFlying || state == kAirshipLandingView);
}

// Members farther than 10 from the controlled member fade out over `time` (at once when it is
// not positive) while the airship comes for the party.
void FadeDistantMembers(CScnGameWorld& world, float time) {
    // The comparison is on squared distance, so 100 stands for 10: offsets of 6, 0 and 8 give
    // exactly 100 and the member stays visible. The controlled member is never faded, and without
    // one nobody is.
    const MapObject* leader = FindControlledMember(world);
    if (leader == nullptr) return;
    for (uint32_t i = 0; i < kFieldPartySlotCount; ++i) {
        MapObject* member = world.GetMapObjects().FindMapObjectByHandle(world.GetPartyHandle(i));
        if (member == nullptr || member == leader) continue;
        const float dx = member->position.x - leader->position.x;
        const float dy = member->position.y - leader->position.y;
        const float dz = member->position.z - leader->position.z;
        if (dx * dx + dy * dy + dz * dz > 100.0f) FadeMapObject(*member, 0.0f, time);
    }
}

// The controlled member calls the airship: a motion request with a new action serial (from -1
// or 0 it becomes 1), which the scene keeps.
void PostAirshipCallAction(CScnGameWorld& world, int32_t& keptSerial) {
    // Without a controlled member nothing is posted and keptSerial keeps its old value. Otherwise
    // a serial of 5 becomes 6, so the stored value differs from the last one.
    MapObject* member = FindControlledMember(world);
    if (member == nullptr) return;
    MAP_OBJECT_DRIVE& drive = member->drive;
    drive.actionSerial = drive.actionSerial <= 0 ? 1 : drive.actionSerial + 1;
    keptSerial = drive.actionSerial;
    drive.motionHash = "呼ぶ1"_h;
    drive.actionParameter = 16;
    drive.motionRestart = 1;
    drive.motionPending = 1;
}

// The view-mode table as a state rule: entry i on with its bit word is level i.
CHARA_STATE_RULE AirshipViewModeRule() {
    CHARA_STATE_RULE rule;
    // Table and rule share the index, so the rule needs at least kViewModeEntries levels.
    for (uint32_t i = 0; i < kViewModeEntries; ++i) {
        const VIEW_MODE_ENTRY entry = GetViewMode(i);
        rule.levels[i].present = entry.on;
        rule.levels[i].mask = entry.bits;
    }
    return rule;
}

}  // namespace airship_detail

using namespace airship_detail;
using AirShipSceneContext = StateStepContext<CSceneAirShip>;
using AirShipSceneStateBase = ISceneState<CSceneAirShip>;

// Boarding state: prepares the scene, then plays the transition until the party is aboard and the
// effects have loaded. Without a world the transition reports finished at once, and the main state
// then ends the scene.
class AirShipScnStateInit final : public AirShipSceneStateBase {
public:
    void Enter(AirShipSceneContext& c) override {
        TraceSceneState("CSceneAirShip", kAirShipInit);
        CSceneAirShip& s = *c.scene;
        s.ClearEffects();
        // 1 selects boarding. This has to precede the first Update, which starts running the
        // transition from the record set up here.
        s.ResetTransition(1);
        s.TakeAirshipCamera();
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return;
        for (uint32_t& word : world->GetSceneState().airshipInput) word = 0;
        CloseShownRealtimeHint(*world);
        // Drops a request left from before the ride; otherwise a leftover 2 would make the main
        // state try to land at once.
        if (world->GetSceneState().shipRiding == 0) world->SetAirshipRequest(0);
    }
    bool Update(AirShipSceneContext& c) override {
        c.scene->m_cameraDirty = 1;
        // The transition stands first in the condition so that it advances while effects are still
        // loading. Once finished it keeps returning true without moving anything, so a long load
        // only delays the change of state.
        if (!c.scene->RunAirshipTransition(c.deltaTime) || c.scene->IsAnyEffectLoading()) return false;
        c.nextState = kAirShipMain;
        return true;
    }
    void Leave(AirShipSceneContext&) override {}
};

// Normal flight. It leaves for the landing view on a command, or for the end state when the world
// is gone or an immediate landing succeeds.
class AirShipScnStateMain final : public AirShipSceneStateBase {
public:
    void Enter(AirShipSceneContext&) override {
        TraceSceneState("CSceneAirShip", kAirShipMain);
        if (CScnGameWorld* world = GetScnGameWorld()) {
            ShowRealtimeTutorial("rt_tutorial_airship_01"_h);
            world->GetSceneState().airshipHud = 1;
        }
    }
    bool Update(AirShipSceneContext& c) override {
        CSceneAirShip& s = *c.scene;
        s.m_cameraDirty = 1;
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) {
            c.nextState = kAirShipEnd;
            return true;
        }
        if (TakeImmediateLanding(*world)) {
            // Runs the whole ride sequence in one frame, without the descent. The calls depend on
            // each other in this order, and a failure stops the chain; the frame then goes on as
            // normal flight, and a request still standing is tried again next frame.
            if (StartAirshipRide(*world, false) && EndAirshipRide(*world, false) && FinishAirshipRide(*world, false, false)) {
                c.nextState = kAirShipEnd;
                return true;
            }
        }
        WORLD_SCENE_STATE& bytes = world->GetSceneState();
        if ((s.m_command & kAirShipLandingView) == 0) {
            // Without a landing command the player's camera lock follows the ride's own lock every
            // frame, and is 0 when there is no ride record.
            GetPlayerControl().cameraLock = bytes.airshipRide.present != 0 ? bytes.airshipRide.cameraLocked : 0;
            return false;
        }
        // The view flag and the first probe depend on slow flight being accepted; the change to
        // the landing state does not.
        if (CanChangeLandingState(*world) && SetAirshipSlowFlight(*world, true)) {
            bytes.landingView = 1;
            UpdateAirshipLandingProbe(*world);
        }
        c.nextState = kAirShipLanding;
        return true;
    }
    void Leave(AirShipSceneContext&) override {}
};

// Slow flight with the landing view. The land command only queues a trigger; the descent itself
// begins when the world's airship request becomes 2.
class AirShipScnStateLanding final : public AirShipSceneStateBase {
public:
    void Enter(AirShipSceneContext& c) override {
        TraceSceneState("CSceneAirShip", kAirShipLanding);
        if (GetScnGameWorld() != nullptr) ShowRealtimeTutorial("rt_tutorial_airship_02"_h);
        GetPlayerControl().cameraLock = 1;
        c.scene->SetLandingView(true, false);
    }
    bool Update(AirShipSceneContext& c) override {
        CSceneAirShip& s = *c.scene;
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) {
            c.nextState = kAirShipEnd;
            return true;
        }
        // Cleared on each update and set only when the trigger is queued, so the mark lasts until
        // the next update.
        s.m_landingRequested = 0;
        s.m_cameraDirty = 1;
        if (TakeImmediateLanding(*world)) {
            c.nextState = kAirShipLandingDown;
            return true;
        }
        WORLD_SCENE_STATE& bytes = world->GetSceneState();
        if ((s.m_command & kAirShipLandNow) != 0) {
            // A finished blend alone is not enough, because a blend towards 0 finishes too. The
            // target must also be 1, meaning the landing view is fully in.
            const bool arrived = s.m_landingView.interp.progress == varo::kEaseFinished && s.m_landingView.to == 1.0f;
            if (bytes.landable != 0 && arrived) {
                PlaySound("sy0002"_h);
                // The two landing words go along as the trigger's arguments. The state then stays
                // as it is, returning false, and waits for the request that starts the descent.
                QueueTriggerCommand(*world, kLandingTrigger, bytes.landingWords[0], bytes.landingWords[1]);
                bytes.landingStarted = 1;
                s.m_landingRequested = 1;
                return false;
            }
            PlaySound("sy0003"_h);  // no landing here (or not yet)
        }
        // Also reached after a refused landing, so a land command and a return to normal flight
        // given in the same frame are both handled.
        if ((s.m_command & kAirShipNormalFlight) == 0) return false;
        PlaySound("sy0006"_h);
        if (CanChangeLandingState(*world)) SetAirshipSlowFlight(*world, false);
        c.nextState = kAirShipMain;
        return true;
    }
    void Leave(AirShipSceneContext& c) override {
        GetPlayerControl().cameraLock = 0;
        // The descent is told apart from the other exits because the transition then drives the
        // landing view itself, taking it from 1 down to 0 along with the ship.
        c.scene->SetLandingView(false, c.nextState == kAirShipLandingDown);
    }
};

// The descent: plays the transition in its landing direction, marks the ship as landed and hands
// over to the end state. If the ship cannot be found, the transition counts as finished on the
// first update.
class AirShipScnStateLandingDown final : public AirShipSceneStateBase {
public:
    void Enter(AirShipSceneContext& c) override {
        TraceSceneState("CSceneAirShip", kAirShipLandingDown);
        c.scene->ResetTransition(0);
        if (CScnGameWorld* world = GetScnGameWorld()) {
            WORLD_SCENE_STATE& bytes = world->GetSceneState();
            // Starts the landing only from the landing view of a ridden ship, so entering this
            // state in any other condition leaves the ride's state alone.
            if (world->IsAirshipRiding() && bytes.landingState == kAirshipLandingView) StartAirshipLanding(*world);
            CloseShownRealtimeHint(*world);
        }
        c.scene->m_cameraDirty = 1;
    }
    bool Update(AirShipSceneContext& c) override {
        c.scene->m_cameraDirty = 1;
        if (!c.scene->RunAirshipTransition(c.deltaTime)) return false;
        if (CScnGameWorld* world = GetScnGameWorld()) SetAirshipLanded(*world);
        c.nextState = kAirShipEnd;
        return true;
    }
    // The camera is given back here on the way to the end state. Exits that skip the descent rely
    // on OnEnd for it.
    void Leave(AirShipSceneContext& c) override { c.scene->RestoreChaseCamera(); }
};

// Resting state: Update never finishes, so the machine stays here until the scene is removed from
// outside.
class AirShipScnStateEnd final : public AirShipSceneStateBase {
public:
    void Enter(AirShipSceneContext& c) override {
        TraceSceneState("CSceneAirShip", kAirShipEnd);
        c.scene->ClearEffects();
    }
    bool Update(AirShipSceneContext&) override { return false; }
    void Leave(AirShipSceneContext&) override {}
};

// Every state number used as nextState in this scene needs a case here; an unlisted number yields
// null.
CAirShipStateMachine::State* CAirShipStateMachine::MakeState(uint8_t number) {
    switch (number) {
        case kAirShipInit: return Build<AirShipScnStateInit>();
        case kAirShipMain: return Build<AirShipScnStateMain>();
        case kAirShipLanding: return Build<AirShipScnStateLanding>();
        case kAirShipLandingDown: return Build<AirShipScnStateLandingDown>();
        case kAirShipEnd: return Build<AirShipScnStateEnd>();
        default: return nullptr;
    }
}

// Replaces the whole record, so the step, points and start rate of an earlier transition cannot
// leak into the next. The direction is written after that, as the replacement would wipe it.
void CSceneAirShip::ResetTransition(uint8_t boarding) {
    m_transition = AIRSHIP_TRANSITION{};
    m_transition.boarding = boarding;
    m_transition.blend.Init(0.0f);
}

// Runs at most one step per call. 0 starts the ride, 1 works out the path, 2 lowers the ship until
// the party may move, 3 waits for ship and party, 4 lifts the ship again, and 5 reports finished.
// A missing ship returns true at once, so no state waits for it forever.
bool CSceneAirShip::RunAirshipTransition(float dt) {
    CScnGameWorld* world = GetScnGameWorld();
    MapObject* airship = world != nullptr ? FindAirship(*world) : nullptr;
    if (airship == nullptr) return true;
    const CGameSystemGlobalParam& p = GetGameSystemGlobalParam();
    AIRSHIP_TRANSITION& t = m_transition;
    WORLD_SCENE_STATE& bytes = world->GetSceneState();
    AIRSHIP_RIDE_CONTROL& ride = bytes.airshipRide;
    const bool boarding = t.boarding != 0;
    bool finished = false;
    switch (t.step) {
        case 0:
            StartAirshipRide(*world, boarding);
            t.step = 1;
            if (boarding) PlaySound("sy9000"_h);
            break;
        case 1: {
            if (boarding) {
                ride.takeOff = 1;
                // Set to 0 first so the ship appears gradually from nothing, whatever its alpha
                // was before.
                airship->fade.alpha = 0.0f;
                FadeMapObject(*airship, 1.0f, 0.5f);
                m_minimapBlend = 0.0f;
                PlaySound("sy9001"_h);
            } else {
                m_minimapBlend = 1.0f;
                PlaySound("sy9002"_h);
            }
            // Stays off while this function writes the ship's position itself; step 4 turns it on
            // again when the climb is done.
            ride.follow = 0;
            t.start = airship->position;
            const MapObject* member = FindControlledMember(*world);
            if (!boarding) {
                // The ship comes down from where it is now to 1 above the landing point, and later
                // climbs to kHoverHeight above that.
                t.end = varo::TVector3(bytes.landingPoint[0], bytes.landingPoint[1] + 1.0f, bytes.landingPoint[2]);
                t.partyStartRate = p.airShipPlayerLandingOffRate;
                t.hover = varo::TVector3(t.end.x, t.end.y + kHoverHeight, t.end.z);
            } else {
                // Boarding keeps the ship's x and z and moves only its height. With the member at
                // y 5 and the ship at 60, the end is 6, the start 26 and the hover point 60. The
                // hover point must be copied before start.y is overwritten, or the ship would
                // climb back only to 26.
                t.end = t.start;
                t.end.y = (member != nullptr ? member->position.y : t.start.y) + 1.0f;
                t.partyStartRate = p.airShipPlayerLandingOnRate;
                t.hover = t.start;
                t.start.y = t.end.y + kHoverHeight;
                ride.boardingMember = GetControlledPartyHandle(*world);
                ride.boardingHeight = t.end.y;
            }
            t.blend.Init(0.0f);
            t.blend.interp.kind = 2;
            t.blend.interp.parameter = 2.0f;
            t.blend.StartFade(1.0f, p.airShipLandDownTime);
            if (boarding) PostAirshipCallAction(*world, m_actionSerial);
            // The fade takes 0.8 of the start rate's share of the descent: a rate of 0.5 and a
            // descent time of 2 give 0.8.
            FadeDistantMembers(*world, p.airShipPlayerLandingOnRate * p.airShipLandDownTime * 0.8f);
            t.step = 2;
            break;
        }
        case 2:
        // Both steps keep the ship descending, since the party sets off before the ship has
        // arrived. The position comes from the blend value each time, so frame times add up no
        // error in it.
        case 3: {
            t.blend.interp.Advance(dt);
            const float v = t.blend.GetValue();
            airship->position = Lerp(t.start, t.end, v);
            airship->moveRequest = 1;
            if (!boarding) {
                // On a landing both blends run against the descent: at v 0.25 they stand at 0.75,
                // and they reach 0 with the ship at its low point.
                m_minimapBlend = 1.0f - v;
                m_landingView.Init(1.0f - v);
            }
            if (t.step == 2) {
                // Holds the party back until the ship has covered this share of its path; a rate
                // of 0.5 means half of the way down.
                if (v < t.partyStartRate) break;
                // A landing ends the ride before the members are sent out. Boarding keeps it open
                // until they have all arrived, and ends it at the close of step 3.
                if (!boarding) EndAirshipRide(*world, false);
                for (uint32_t i = 0; i < kMoverCount; ++i) {
                    const uint32_t handle = world->GetPartyHandle(i);
                    const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
                    // An empty party slot starts no mover. The index still counts, so the members
                    // behind it keep their own place and delay.
                    if (object == nullptr) continue;
                    MoveOrder order;
                    order.objectHandle = handle;
                    order.from[0] = object->position.x;
                    order.from[1] = object->position.y;
                    order.from[2] = object->position.z;
                    // Boarding members all head for the ship's low point. On a landing each gets a
                    // place around the landing point from its index and the ship's yaw.
                    varo::TVector3 to = t.end;
                    if (!boarding) {
                        const varo::TVector3 origin(bytes.landingPoint[0], bytes.landingPoint[1], bytes.landingPoint[2]);
                        to = origin;
                        PlacePartyMember(*world, to, origin, bytes.airshipYaw, i, kPartyMemberSpacing);
                    }
                    order.to[0] = to.x;
                    order.to[1] = to.y;
                    order.to[2] = to.z;
                    order.jumpHeight = boarding ? 1.0f : 0.0f;
                    // Staggers the party by slot: with a delay of 0.1, slot 0 starts at once and
                    // slot 2 after 0.2. Movement and fade share the delay, so a member does not
                    // fade before it sets off.
                    order.startDelay = order.fadeDelay = static_cast<float>(i) * p.airShipJumpStartDelay;
                    order.endAlpha = boarding ? 0.0f : 1.0f;
                    order.fadeOn = 1;
                    m_movers[i].Start(order);
                }
                t.step = 3;
                break;
            }
            bool idle = true;
            // Advance is a statement of its own, not part of the && chain, so every mover goes on
            // even after an earlier one was found busy.
            for (CPartyMover& mover : m_movers) {
                mover.Advance(*world, dt);
                idle = idle && mover.IsIdle();
            }
            // Either side can be last, the slowest member or the ship, so both must be done before
            // the climb starts.
            if (!idle || v < 1.0f) break;
            // The climb starts from the ship's present position, so there is no jump, and the same
            // blend is used again from 0.
            t.start = airship->position;
            t.end = t.hover;
            t.blend.Init(0.0f);
            t.blend.interp.kind = 0;
            t.blend.StartFade(1.0f, p.airShipLandingUpTime);
            if (boarding) {
                EndAirshipRide(*world, true);
                PlaySound("sy9002"_h);
            } else {
                ride.follow = 0;
                PlaySound("sy9004"_h);
            }
            t.step = 4;
            break;
        }
        case 4: {
            t.blend.interp.Advance(dt);
            // A quarter sine wave makes the climb fast at first and slow at the top: a blend value
            // of 1/3 already gives 0.5, and 1 gives 1.
            const float s = std::sin(t.blend.GetValue() * kPi * 0.5f);
            airship->position = Lerp(t.start, t.end, s);
            airship->moveRequest = 1;
            if (boarding) m_minimapBlend = s;
            // The airship climbs away from a landing and fades on the way.
            if (!boarding && airship->fade.alpha == 1.0f && s >= 0.5f) FadeMapObject(*airship, 0.0f, 0.5f);
            if (s < 1.0f) break;
            // Closes the ride only with the ship at the top. The blends are then set to their
            // exact end values, and the next call reports the transition finished.
            FinishAirshipRide(*world, boarding, true);
            ride.follow = 1;
            m_minimapBlend = boarding ? 1.0f : 0.0f;
            if (!boarding) m_landingView.Init(0.0f);
            t.step = 5;
            break;
        }
        default:
            finished = true;
            break;
    }
    // Mixes between scale 1 at blend 0 and the airship scale at blend 1: a scale of 2 at 0.25
    // gives 1.25. Each break leaves only the switch, so this runs in every step.
    SetFieldMinimapScale(p.airShipMiniMapScale * m_minimapBlend + (1.0f - m_minimapBlend));
    return finished;
}

void CSceneAirShip::OnStart() {
    m_machine.SetPreviousNumber(0);
    m_machine.Reset();
    m_landingView.Init(0.0f);
    m_hudBlend.Init(0.0f);
}

void CSceneAirShip::OnEnd() {
    // Covers a scene that ends without the descent, whose Leave would have restored the camera.
    if (m_cameraActive != 0) RestoreChaseCamera();
    // These resets come before the world check, so they are made even when the world is already
    // gone.
    SetFieldMinimapScale(1.0f);
    SetDrawDistanceScales(1.0f);
    ClearEffects();
    if (CScnGameWorld* world = GetScnGameWorld()) {
        world->GetSceneState().airshipHud = 0;
        // A landing at once goes from the flight straight to the end, past the descent that
        // closes the flight's hints: they must not stay on the field.
        const uint32_t shown = GetRealtimeTutorialId();
        if (shown == "rt_tutorial_airship_01"_h || shown == "rt_tutorial_airship_02"_h) CloseShownRealtimeHint(*world);
    }
}

void CSceneAirShip::UpdatePhase2(float dt) {
    auto context = CAirShipStateMachine::MakeStepContext(this, nullptr, dt);
    m_machine.Step(context);
    // Cleared after the step, so a command is seen by one step only and must be set before this
    // update.
    m_command = 0;
    // The HUD blend towards 1 waits until the landing view's blend has finished, so the two do not
    // run together.
    const bool waitingForView = m_hudBlend.to == 1.0f && m_landingView.interp.progress != varo::kEaseFinished;
    if (waitingForView) return;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* airship = world != nullptr ? FindAirship(*world) : nullptr;
    // The HUD blend holds while a screen that takes the view over hides the riding airship.
    if (airship == nullptr || (airship->stateWord & kMapObjectStateRiding) == 0) return;
    // Any matching view-mode level stops here, before the advance, so the HUD blend pauses where
    // it is and later goes on from there.
    if (MatchCharaStateRule(AirshipViewModeRule(), airship->stateWord) != 0) return;
    m_hudBlend.interp.Advance(dt);
}

}  // namespace vesk
