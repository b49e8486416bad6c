// The battle target objects and their actions, the battle target manager's admission, its
// per-frame choice of candidates and the target commands, and the battle manager's frame that
// rebuilds its target table.
#include "game/battle/commands/btl_targets.h"

#include <cmath>
#include <utility>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"

#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/commands/btl_cmd_obj_target.h"
#include "game/battle/hits/btl_fp_modes.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/commands/btl_target_property.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/battle_global_param.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {

namespace btl_targets_detail {

// Targets keep a handle and look the object up at each use, so an object that has gone since the
// target was listed shows up as null. Callers have to test for it.
const MapObject* BtlTargetObjectOf(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && handle != 0 ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// Half of the character's height, or 0.5 when no usable height is known, as if the object were 1
// tall. A height of 1.8 gives 0.9.
float BtlTargetHalfHeight(const MapObject& object) {
    return object.charaSize.valid != 0 && object.charaSize.height > 0.0f ? object.charaSize.height * 0.5f : 0.5f;
}

// The model's root node while the object has one, else the object's place.
const varo::TVector3& BtlTargetRootOf(const MapObject& object) {
    return object.HasModel() ? object.rootPosition : object.position;
}

// The object's place (or its root point) copied into `keep`; null when the object is gone.
const varo::TVector3* BtlTargetPlaceOf(uint32_t handle, bool root, varo::TVector3& keep) {
    // The position is copied because the caller hands out a pointer to it. The targets pass their
    // own m_place or m_root, so the pointer lasts as long as the target does, and the next call of
    // the same kind overwrites the value behind it.
    const MapObject* object = BtlTargetObjectOf(handle);
    if (object == nullptr) return nullptr;
    keep = root ? BtlTargetRootOf(*object) : object->position;
    return &keep;
}

// Whether the player stands within 2 of the target's height.
bool BtlTargetHeightClose(const varo::TVector3* place, const varo::TVector3& playerPosition) {
    if (place == nullptr) return false;
    // Both limits are exclusive: a difference of exactly 2 up or down is not close.
    const float dy = place->y - playerPosition.y;
    return dy < 2.0f && dy > -2.0f;
}

// The world place of the model's centre bone; false when the object has no model or the model
// no such bone.
bool BtlTargetCentreBone(const MapObject& object, varo::TVector3* out) {
    using varo::operator""_h;
    constexpr uint32_t kCentreBone = "c_c2"_h;
    varo::CObject* model = object.HasModel() ? GetModelObject(object.model) : nullptr;
    if (model == nullptr) return false;
    // Index 0 counts as "no such bone" just like 0xFFFF. The caller then falls back to the
    // object's place plus half its height.
    const uint32_t node = model->FindNode(kCentreBone) & 0xFFFFu;
    if (node == 0 || node == 0xFFFFu) return false;
    uint32_t cell = 0;
    const varo::TMatrix34* m = model->GetNodeWorldMatrix(&cell, kCentreBone);
    if (m == nullptr) return false;
    *out = varo::TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
    return true;
}

// Height is ignored and the root is not taken, so results have to be compared with squared ranges:
// 5 apart on the ground reads as 25.
float BtlTargetGroundDistanceSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace btl_targets_detail

using namespace btl_targets_detail;

const varo::TVector3* CTargetObjectBtlChara::GetTargetPosition() const {
    // A part's place is the copy stored when the target was registered this frame, while a whole
    // character's place is read from its map object at the time of the call.
    if (UsesPart()) return &partPosition;
    return BtlTargetPlaceOf(objectHandle, false, m_place);
}

float CTargetObjectBtlChara::GetTargetYaw() const {
    if (UsesPart()) return partYaw;
    const MapObject* object = BtlTargetObjectOf(objectHandle);
    return object != nullptr ? object->GetYaw() : 0.0f;
}

const varo::TVector3* CTargetObjectBtlChara::GetTargetRootPosition() const {
    if (UsesPart()) return &partPosition;
    return BtlTargetPlaceOf(objectHandle, true, m_root);
}

bool CTargetObjectBtlChara::CheckTargetHeight(const varo::TVector3& playerPosition) const {
    return BtlTargetHeightClose(GetTargetPosition(), playerPosition);
}

varo::TVector3* CTargetObjectBtlChara::GetAimPoint(varo::TVector3* out) const {
    // A part is aimed at where its cursor was put at registration. A whole character is aimed at
    // its centre bone, or else at half its height above its place: standing at y 10 with a height
    // of 1.8 gives 10.9. A character that has gone gives the origin, so `out` is filled in on each
    // path.
    if (partId != 0) {
        *out = cursorPosition;
        return out;
    }
    const MapObject* object = BtlTargetObjectOf(objectHandle);
    if (object == nullptr) {
        *out = varo::TVector3();
        return out;
    }
    if (BtlTargetCentreBone(*object, out)) return out;
    *out = object->position;
    out->y += BtlTargetHalfHeight(*object);
    return out;
}

namespace btl_targets_detail {

// The object's model object, the node its marker hangs on; null while it has none.
varo::CObject* BtlTargetModelOf(uint32_t handle) {
    const MapObject* object = BtlTargetObjectOf(handle);
    return object != nullptr && object->HasModel() ? GetModelObject(object->model) : nullptr;
}

}  // namespace btl_targets_detail

uint32_t CTargetObjectHitableObj::GetTargetHandle() const {
    // A prop is identified by its model object's search handle, not by its map object handle.
    // Without a model the result is 0, which the decision and the multi-lock export both treat as
    // nothing to name.
    const varo::CObject* model = BtlTargetModelOf(objectHandle);
    return model != nullptr ? model->GetSearchHandle() : 0;
}

const varo::TVector3* CTargetObjectHitableObj::GetTargetPosition() const {
    return BtlTargetPlaceOf(objectHandle, false, m_place);
}

float CTargetObjectHitableObj::GetTargetYaw() const {
    const MapObject* object = BtlTargetObjectOf(objectHandle);
    return object != nullptr ? object->GetYaw() : 0.0f;
}

const varo::TVector3* CTargetObjectHitableObj::GetTargetRootPosition() const {
    return BtlTargetPlaceOf(objectHandle, true, m_root);
}

bool CTargetObjectHitableObj::CheckTargetHeight(const varo::TVector3& playerPosition) const {
    return BtlTargetHeightClose(GetTargetPosition(), playerPosition);
}

varo::TVector3* CTargetObjectHitableObj::GetAimPoint(varo::TVector3* out) const {
    // Props have no centre bone step: the aim point is the place raised by half the height. A prop
    // that has gone gives the origin, not raised.
    const MapObject* object = BtlTargetObjectOf(objectHandle);
    *out = object != nullptr ? object->position : varo::TVector3();
    if (object != nullptr) out->y += BtlTargetHalfHeight(*object);
    return out;
}

namespace btl_targets_detail {

constexpr float kBtlTgtDegree = varo::kPi / 180.0f;
constexpr float kBtlTgtCandidateRangeSq = 10000.0f;  // candidates stand within 100 of the player
// Used with two units: as a squared ground distance in a fresh candidate, and as a distance in
// logical screen pixels in the left and right search.
constexpr float kBtlTgtNoDistance = 9999.0f;
constexpr float kBtlTgtMaxHeight = 200.0f;
constexpr float kBtlTgtMultiLockCosine = 0.76604444f;  // 40 degrees off the main target's direction
constexpr float kBtlTgtMarkInterval = 0.2f;
constexpr float kBtlTgtFarCursor = 4.0f;  // a cursor this far off the character's feet is far
constexpr uint32_t kBtlTgtHideFilter = 0x2002;
// Only the ratios of the screen matter to the choice (inside or outside, left or right), so a
// fixed logical screen stands in for the device's.
constexpr float kBtlTgtScreenWidth = 1280.0f;
constexpr float kBtlTgtScreenHeight = 720.0f;

// The camera as the choice sees it: its eye, its ground forward and heading, and the camera
// itself for the projection (null: the player's own view).
struct BtlTgtView {
    varo::CCamera* camera = nullptr;
    varo::TVector3 eye;
    varo::TVector3 look{0.0f, 0.0f, 1.0f};  // unit, 3D
    varo::TVector3 forward{0.0f, 0.0f, 1.0f};  // unit, on the ground
    float heading = 0.0f;
};

// Heading 0 runs along +z and grows towards +x, so (0, 1) gives 0 and (1, 0) gives pi / 2. The
// arguments go to atan2 as x, z for that reason; swapping them would break every comparison with a
// yaw.
float BtlTgtHeading(float dx, float dz) {
    return std::atan2(dx, dz);
}

// The difference is wrapped before its sign is dropped, so 170 and -170 degrees are 20 apart and
// not 340. The result lies between 0 and pi.
float BtlTgtAngleBetween(float a, float b) {
    return std::fabs(varo::WrapAnglePi(a - b));
}

BtlTgtView BtlTgtCameraView(const MapObject* player) {
    BtlTgtView view;
    varo::CCamera* camera = varo::GetCurrentCamera();
    // The first camera of the list stands in when none is current. Only when that is missing too
    // does the view come from the player, and without a player it keeps its defaults at the
    // origin, looking along +z.
    if (camera == nullptr) camera = varo::GetCamera(0);
    if (camera == nullptr) {
        // No camera: the player's eyes.
        if (player != nullptr) {
            view.eye = player->position;
            view.heading = player->GetYaw();
            view.forward = view.look = varo::TVector3(std::sin(view.heading), 0.0f, std::cos(view.heading));
        }
        return view;
    }
    view.camera = camera;
    view.eye = camera->GetEye();
    varo::TVector3 look = varo::SubVec3(camera->GetRef(), view.eye);
    const float length = varo::LengthVec3(look);
    // An eye and look-at point in the same place have no direction to normalise; the default +z
    // stays, which avoids a division by zero.
    if (length > 1e-6f && std::isfinite(length)) view.look = varo::ScaleVec3(look, 1.0f / length);
    look.y = 0.0f;
    const float ground = varo::LengthVec3(look);
    // A camera looking straight down has nothing left once y is dropped, so the ground forward
    // keeps its default while `look` still points down.
    if (ground > 1e-6f && std::isfinite(ground)) view.forward = varo::ScaleVec3(look, 1.0f / ground);
    view.heading = BtlTgtHeading(view.forward.x, view.forward.z);
    return view;
}

// The point's screen place; false when it lies behind the eye. Without a camera the player's
// eyes see a 90-degree view along its facing.
bool BtlTgtProject(const BtlTgtView& view, const varo::TVector3& point, float* x, float* y) {
    const varo::TVector3 to = varo::SubVec3(point, view.eye);
    const float depth = varo::DotVec3(to, view.look);
    // Written as a negated comparison so that a NaN depth is refused too. Past this line the depth
    // can be divided by.
    if (!(depth > 0.0f)) return false;
    if (view.camera == nullptr) {
        const varo::TVector3 side(-view.forward.z, 0.0f, view.forward.x);  // forward x up, as the camera's right
        // Both axes use half the width, which gives 45 degrees to each side. A point 10 deep, 5 to
        // the right and 2.5 up lands at x = 640 + 0.5 * 640 = 960 and y = 360 - 0.25 * 640 = 200.
        const float half = kBtlTgtScreenWidth * 0.5f;
        *x = half + varo::DotVec3(to, side) / depth * half;
        *y = kBtlTgtScreenHeight * 0.5f - to.y / depth * half;
        return std::isfinite(*x) && std::isfinite(*y);
    }
    const varo::CVector2 at = varo::ProjectToScreen(point, kBtlTgtScreenWidth, kBtlTgtScreenHeight,
                                                    view.camera->UpdateView(), view.camera->GetProjection());
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return false;
    *x = at.x;
    *y = at.y;
    return true;
}

// The dot product of the target's and the look-at's directions from the eye on the ground.
bool BtlTgtInFrontOfCamera(const BtlTgtView& view, const varo::TVector3& point) {
    const varo::TVector3 to = varo::SubVec3(point, view.eye);
    // Only the sign is used: a point exactly to the side of the eye still counts as in front.
    // Height plays no part.
    return to.x * view.forward.x + to.z * view.forward.z >= 0.0f;
}

const CTargetObjectBtlBase* BtlTgtBattleObject(const CTargetProxy& proxy) {
    // Null both for an empty entry and for a target that is not a battle target, so callers need a
    // single test.
    return dynamic_cast<const CTargetObjectBtlBase*>(proxy.GetTarget());
}

// The sub id is 0 for a target without parts. Together with the target handle it forms the
// identity that outlives a frame; a serial only names an entry of the present table, which
// UpdateTargets clears and fills again each frame.
uint32_t BtlTgtSubIdOf(const CTargetProxy& proxy) {
    uint32_t sub = 0;
    if (const CTargetObjectBtlBase* target = BtlTgtBattleObject(proxy)) target->GetTargetSubId(&sub);
    return sub;
}

// The working record of the choice; a fresh one is the best nothing beats by distance or angle.
struct BTL_TARGET_CANDIDATE {
    float distanceSq = kBtlTgtNoDistance;
    const CTargetProxy* proxy = nullptr;
    uint8_t onScreen = 0;
    uint8_t inputPresent = 0;
    float cameraAngle = varo::kPi;
    float facingAngle = varo::kPi;
    float inputAngle = varo::kPi;
    uint8_t excluded = 0;
    // From here on the fields describe how a kept best won its place. The rules set them on the
    // best after BtlTgtTake, and later candidates of the same pass are judged by them.
    uint8_t closeFront = 0;
    uint8_t wideAngle = 0;
    uint8_t inputChosen = 0;
    uint8_t sticky = 0;
    float bestFrontDistance = kBtlTgtNoDistance;
};

bool BtlTgtIsHitable(const BTL_TARGET_CANDIDATE& c) {
    return c.proxy != nullptr && c.proxy->GetTargetKind() == kBtlTargetHitable;
}

// Copies the candidate's own values into a kept best, leaving the best's marks alone.
void BtlTgtTake(BTL_TARGET_CANDIDATE& best, const BTL_TARGET_CANDIDATE& c) {
    best.distanceSq = c.distanceSq;
    best.proxy = c.proxy;
    best.onScreen = c.onScreen;
    best.inputPresent = c.inputPresent;
    best.cameraAngle = c.cameraAngle;
    best.facingAngle = c.facingAngle;
    best.inputAngle = c.inputAngle;
    best.excluded = c.excluded;
}

// The automatic candidate: close in front of the player first, then on screen, then by camera
// angle and distance.
void BtlTgtRuleAuto(BTL_TARGET_CANDIDATE& best, const BTL_TARGET_CANDIDATE& c) {
    // The close zone is within 50 degrees of the player's facing and 8 units (64 squared). There a
    // smaller facing angle wins, and under 30 degrees being nearer is enough: against a best at 20
    // degrees and 5 units, one at 25 degrees and 3 units wins, one at 40 degrees and 3 units does
    // not.
    if (c.facingAngle < 50.0f * kBtlTgtDegree && c.distanceSq <= 64.0f) {
        if ((c.facingAngle < 30.0f * kBtlTgtDegree && c.distanceSq < best.distanceSq) ||
            c.facingAngle < best.facingAngle) {
            BtlTgtTake(best, c);
            best.closeFront = 1;
        }
        // A close candidate that lost is done; it gets no second chance by the screen and camera
        // rules below.
        return;
    }
    if (best.closeFront != 0) return;
    // Being on screen outranks angle and distance: an off-screen candidate cannot displace an
    // on-screen best, and the first on-screen one displaces an off-screen best at once.
    if (best.onScreen != 0 && c.onScreen == 0) return;
    if (c.onScreen != 0 && best.onScreen == 0) {
        BtlTgtTake(best, c);
        best.wideAngle = 1;
        return;
    }
    bool wins;
    // A smaller or equal camera angle wins unless the candidate is farther and the best is already
    // within 30 degrees. A larger angle wins only when the candidate is no farther and stays
    // within 30 degrees, or the best carries the wideAngle mark. Against a best at 20 degrees and
    // 10 units: 10 degrees at 20 units loses, 25 degrees at 7 units wins, 35 degrees at 7 units
    // needs the mark.
    if (best.cameraAngle >= c.cameraAngle)
        wins = !(c.distanceSq > best.distanceSq && best.cameraAngle < 30.0f * kBtlTgtDegree);
    else
        wins = !(c.distanceSq > best.distanceSq) && (c.cameraAngle <= 30.0f * kBtlTgtDegree || best.wideAngle != 0);
    if (!wins) return;
    BtlTgtTake(best, c);
    best.wideAngle = 0;
}

void BtlTgtRuleFront(BTL_TARGET_CANDIDATE& best, const BTL_TARGET_CANDIDATE& c, bool previous, float autoTimer) {
    if (c.onScreen == 0 || c.excluded != 0 || BtlTgtIsHitable(c) || best.sticky != 0) return;
    // While its timer runs, the previous automatic target wins outright and the sticky mark shuts
    // out the rest of the list. Without this the front target could change from frame to frame
    // between two targets of nearly equal angle.
    if (previous && autoTimer > 0.0f) {
        BtlTgtTake(best, c);
        best.sticky = 1;
        return;
    }
    const float wide = 15.0f * kBtlTgtDegree;
    // Within 15 degrees of the camera's heading the nearer target wins; as soon as one of the two
    // is outside, the smaller angle decides. Targets at 10 degrees and 20 units and at 12 degrees
    // and 5 units: the second wins. A fresh best has an angle of pi, so the first candidate is
    // judged by angle.
    const bool wins = c.cameraAngle >= wide || best.cameraAngle >= wide ? c.cameraAngle <= best.cameraAngle
                                                                        : c.distanceSq <= best.distanceSq;
    if (wins) BtlTgtTake(best, c);
}

void BtlTgtRuleNearAttack(BTL_TARGET_CANDIDATE& best, const BTL_TARGET_CANDIDATE& c, bool prefer, const CBattleGlobalParam& g) {
    // A target off screen can still be chosen when the stick is pushed, since the stick then gives
    // the direction.
    if (c.excluded != 0 || (c.onScreen == 0 && c.inputPresent == 0) || best.sticky != 0) return;
    const bool hitable = BtlTgtIsHitable(c);
    const bool bestHitable = BtlTgtIsHitable(best);
    // Props rank below characters: a prop does not replace a character already held, and a
    // character replaces a held prop without the usual comparison (`favoured`). A preferred
    // previous target passes this order.
    if (!prefer && hitable && best.proxy != nullptr && !bestHitable) return;
    const bool favoured = !prefer && !hitable && bestHitable;
    // Stick input is worked out once per pass, so all candidates of that pass go through the same
    // branch. With input, one outside the input range or cone is dropped, not judged by facing
    // instead.
    if (c.inputPresent != 0) {
        const float rangeSq = g.nearAutoAtkRangeInput * g.nearAutoAtkRangeInput;
        if (c.distanceSq > rangeSq || c.inputAngle > g.nearAutoAtkRadInput * kBtlTgtDegree) return;
        bool wins = true;
        bool sticky = false;
        if (best.inputPresent != 0) {
            if (prefer) {
                sticky = true;
            } else if (!favoured) {
                // A candidate has to point at least as close to the stick's direction as the best.
                // When both lie inside the suit cone it must also be no farther. With a cone of 20
                // degrees and a best at 15 degrees and 5 units, 10 degrees at 8 units loses and 10
                // degrees at 4 units wins.
                const float suit = g.nearAutoAtkSuitRadInput * kBtlTgtDegree;
                if (c.inputAngle < suit && best.inputAngle < suit && c.distanceSq > best.distanceSq) wins = false;
                if (c.inputAngle > best.inputAngle) wins = false;
            }
        }
        if (!wins) return;
        BtlTgtTake(best, c);
        best.inputChosen = 1;
        if (sticky) best.sticky = 1;
        return;
    }
    if (best.inputChosen != 0) return;
    if (c.distanceSq > g.nearAutoAtkRange * g.nearAutoAtkRange) return;
    if (hitable && !(c.facingAngle < 70.0f * kBtlTgtDegree)) return;
    // Without input, targets in the front cone and front range come before those around the
    // player. The first one found replaces a nearer best that stands outside the cone.
    const bool inFront = c.facingAngle < g.nearAutoAtkRadFront * kBtlTgtDegree &&
                         c.distanceSq < g.nearAutoAtkRangeFront * g.nearAutoAtkRangeFront;
    if (inFront) {
        // Front candidates are measured against the nearest front one only. The best's own
        // distanceSq may belong to a target beside or behind the player and would wrongly keep a
        // front one out.
        if (!prefer && !favoured && c.distanceSq > best.bestFrontDistance) return;
        BtlTgtTake(best, c);
        best.bestFrontDistance = c.distanceSq;
        best.closeFront = 1;  // the best stands in front
        if (prefer) best.sticky = 1;
        return;
    }
    if (best.closeFront != 0) return;
    if (c.distanceSq <= best.distanceSq || favoured) BtlTgtTake(best, c);
}

void BtlTgtRuleNearFacing(BTL_TARGET_CANDIDATE& best, const BTL_TARGET_CANDIDATE& c, const CBattleGlobalParam& g) {
    if (c.excluded != 0 || c.distanceSq > g.nearAutoAtkRange * g.nearAutoAtkRange) return;
    if (BtlTgtIsHitable(c) && !(c.facingAngle < 70.0f * kBtlTgtDegree)) return;
    // Same pattern as the front rule, but measured from the player's facing with a limit of 30
    // degrees. Screen and stick are not consulted, which lets it serve as the fallback when the
    // near attack choice finds nothing.
    const float wide = 30.0f * kBtlTgtDegree;
    const bool wins = c.facingAngle >= wide || best.facingAngle >= wide ? c.facingAngle <= best.facingAngle
                                                                        : c.distanceSq <= best.distanceSq;
    if (wins) BtlTgtTake(best, c);
}

uint32_t BtlTgtSerialOf(const BTL_TARGET_CANDIDATE& best) {
    return best.proxy != nullptr ? best.proxy->GetId() : 0;
}

}  // namespace btl_targets_detail

// ---- Target actions ------------------------------------------------------------------------

namespace btl_targets_detail {

// The controlled character's slot with its map object, or null.
BtlCharaWork* BtlTgtControlledSlot() {
    // The slot comes from the target manager, so an action writes its decision into the same
    // character the candidates were measured for.
    CBattleManager* manager = GetBattleManager();
    BtlCharaWork* slot = manager != nullptr ? manager->m_targetManager.controlled : nullptr;
    return slot != nullptr && slot->inUse != 0 && BtlTargetObjectOf(slot->objectHandle) != nullptr ? slot : nullptr;
}

// Whether the controlled character's model is built: a lock is only decided on once the body
// that turns to it and swings at it exists.
bool BtlTgtControlledModelBuilt(const BtlCharaWork& slot) {
    const MapObject* object = BtlTargetObjectOf(slot.objectHandle);
    return object != nullptr && object->loadState == kMapObjectLoadReady && object->HasModel() &&
           GetModelObject(object->model) != nullptr;
}

}  // namespace btl_targets_detail

bool CTargetObjectBtlChara::DoTargetAction(uint8_t mode) {
    // The mode selects what the target does: 5 and 7 show a cursor, 0 writes the controlled
    // character's target, 6 its counter target. The result matters to SearchBattleTarget, which
    // records a lock only when the action returned true.
    if (mode == 5 || mode == 7) {
        // The cursor on the battle screen: main (5) or multi-lock (7), at the aim point, sized by
        // the part or the character's height.
        varo::TVector3 cursor;
        GetAimPoint(&cursor);
        float cursorSize = size;
        // A whole character is registered with size -1, so its cursor size is taken from its
        // height here: 1.8 tall gives 1.8, and no known height gives 1. A part passes its
        // registered size on.
        if (partId == 0) {
            const MapObject* object = BtlTargetObjectOf(objectHandle);
            cursorSize = object != nullptr ? 2.0f * BtlTargetHalfHeight(*object) : 1.0f;
        }
        ShowBtlTargetCursor(cursor, cursorSize, partId, mode == 5 ? 1 : 2, objectHandle);
        return mode == 5 || GetBattleManager() != nullptr;
    }
    // Answered before the controlled slot is looked up: these modes succeed without one and leave
    // both of its targets as they are.
    if (mode >= 9 && mode <= 11) return true;
    BtlCharaWork* slot = BtlTgtControlledSlot();
    if (slot == nullptr) return false;
    switch (mode) {
    case 0: {
        const MapObject* object = BtlTargetObjectOf(objectHandle);
        // Refused before anything is written, so a decision made too early leaves the slot
        // untouched and the caller can tell that no lock came of it.
        if (object == nullptr || !BtlTgtControlledModelBuilt(*slot)) return false;
        // A character in battle is named by its battle handle and part with 1 as the last value;
        // one without a battle handle by its map object handle with 3.
        slot->target = battleHandle != 0 ? BTL_CHARA_TARGET{battleHandle, partId, 1}
                                         : BTL_CHARA_TARGET{object->handle, 0, 3};
        return true;
    }
    case 6: {
        CBattleManager* manager = GetBattleManager();
        if (manager == nullptr) return false;
        slot->counterTarget = BTL_CHARA_TARGET{battleHandle, partId, 1};
        BtlCharaWork* chara = battleHandle != 0 ? manager->GetChara(battleHandle) : nullptr;
        const MapObject* object = BtlTargetObjectOf(objectHandle);
        // Characters that ask for the check are far when the cursor is more than 4 from their
        // feet: 5 away gives 25 > 16, exactly 4 stays near.
        if (chara != nullptr && chara->targetFarCheck != 0 && object != nullptr) {
            varo::TVector3 cursor;
            GetAimPoint(&cursor);
            const varo::TVector3 off = varo::SubVec3(cursor, object->position);
            far = varo::DotVec3(off, off) > kBtlTgtFarCursor * kBtlTgtFarCursor ? 1 : 0;
            // The character's own far mark follows the counter target only while nothing is
            // locked; during a lock it keeps its value.
            if (manager->m_targetManager.GetCurrentId() == 0) chara->targetFar = far;
        }
        return true;
    }
    default:
        return false;
    }
}

bool CTargetObjectBtlCmdObj::DoTargetAction(uint8_t mode) {
    if (mode >= 9 && mode <= 11) return true;
    const bool there = GetTargetPosition() != nullptr;
    if (mode == 5 || mode == 7) {
        if (!there) return false;
        ShowBtlTargetCursor(cursorPosition, size, subId, mode == 5 ? 1 : 2, objectHandle);
        return mode == 5 || GetBattleManager() != nullptr;
    }
    if (mode != 0 && mode != 6) return false;
    BtlCharaWork* slot = BtlTgtControlledSlot();
    if (slot == nullptr || !there) return false;
    // Only the decision waits for the player's model. The counter target can be set before the
    // body is built.
    if (mode == 0 && !BtlTgtControlledModelBuilt(*slot)) return false;
    (mode == 0 ? slot->target : slot->counterTarget) = BTL_CHARA_TARGET{objectHandle, subId, 5};
    return true;
}

bool CTargetObjectHitableObj::DoTargetAction(uint8_t mode) {
    if (mode >= 9 && mode <= 11) return true;
    if (mode == 5 || mode == 7) {
        varo::TVector3 cursor;
        GetAimPoint(&cursor);
        const uint32_t marker =
            SetHitableObjMarker(BtlTargetModelOf(objectHandle), cursor, size, mode == 5 ? 1 : 2, objectHandle);
        return mode == 5 || marker != 0;
    }
    if (mode != 0 && mode != 6) return false;
    BtlCharaWork* slot = BtlTgtControlledSlot();
    // The id is taken from the model, so a prop whose model is missing gives 0 and is refused;
    // otherwise the slot would hold a target that names nothing.
    const uint32_t id = GetTargetHandle();
    if (slot == nullptr || id == 0) return false;
    (mode == 0 ? slot->target : slot->counterTarget) = BTL_CHARA_TARGET{id, 0, 5};
    return true;
}

// ---- The battle target manager -------------------------------------------------------------

void CBattleTargetManager::SetMoveInput(float x, float y, bool present) {
    moveX = x;
    moveY = y;
    // Kept apart from the axes: SelectAutoTargets uses the stick only when this is set and at
    // least one axis is not 0.
    movePresent = present ? 1 : 0;
}

uint32_t CBattleTargetManager::TargetIdOf(uint32_t serial) const {
    const CTargetProxy* proxy = serial != 0 ? Find(serial) : nullptr;
    return proxy != nullptr ? proxy->GetTargetHandle() : 0;
}

uint32_t CBattleTargetManager::TargetSubIdOf(uint32_t serial) const {
    const CTargetProxy* proxy = serial != 0 ? Find(serial) : nullptr;
    return proxy != nullptr ? BtlTgtSubIdOf(*proxy) : 0;
}

// The position may lie inside the target itself, so the pointer should be used at once and not
// kept past the next rebuild of the table.
const varo::TVector3* CBattleTargetManager::GetTargetPos(uint32_t serial) const {
    const CTargetProxy* proxy = Find(serial);
    return proxy != nullptr ? proxy->GetTargetPosition() : nullptr;
}

const varo::TVector3* CBattleTargetManager::GetTargetRootPos(uint32_t serial) const {
    const CTargetProxy* proxy = Find(serial);
    return proxy != nullptr ? proxy->GetTargetRootPosition() : nullptr;
}

uint8_t CBattleTargetManager::GetTargetType(uint32_t serial) const {
    const CTargetProxy* proxy = Find(serial);
    return proxy != nullptr ? proxy->GetTargetKind() : kTargetKindNone;
}

bool CBattleTargetManager::CanRegisterTarget(const CTargetObjectBtlBase& target) const {
    const MapObject* player = controlled != nullptr ? BtlTargetObjectOf(controlled->objectHandle) : nullptr;
    varo::TVector3 cursor;
    target.GetAimPoint(&cursor);
    // A negative range turns the distance tests off, and then no player is needed. Otherwise the
    // aim point must lie within 200 in height and strictly inside the range on the ground.
    if (range >= 0.0f) {
        if (player == nullptr) return false;
        if (!(std::fabs(cursor.y - player->position.y) <= kBtlTgtMaxHeight)) return false;
        if (!(BtlTargetGroundDistanceSq(cursor, player->position) < range * range)) return false;
    }
    uint32_t sub = 0;
    target.GetTargetSubId(&sub);
    // The locked target skips the hiding test but not the range test above: a lock survives the
    // target stepping behind a wall and ends when it gets out of range.
    if (currentId != 0 && target.GetTargetHandle() == currentId && sub == currentSubId) return true;
    if (target.IsSeeThrough()) return true;
    // Hidden from the camera: anything on the way from the eye to just above the cursor.
    const BtlTgtView view = BtlTgtCameraView(player);
    if (view.camera == nullptr) return true;
    const varo::TVector3 to(cursor.x, cursor.y + 0.5f, cursor.z);
    const varo::TVector3 ray = varo::SubVec3(to, view.eye);
    const float length = varo::LengthVec3(ray);
    // The direction is divided by this length below, so a zero or broken length must not go on.
    // The target then counts as visible. With a unit direction the hit distance is in world units
    // and can be compared with the length.
    if (!(length > 0.0f) || !std::isfinite(length)) return true;
    const uint32_t filter[4] = {kBtlTgtHideFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(view.eye.x, view.eye.y, view.eye.z, 1.0f),
                           varo::TVector4(ray.x / length, ray.y / length, ray.z / length, 0.0f), length, filter,
                           varo::kRayOutDistance, 0.0f);
    varo::RAY_HIT_RESULT hit;
    // Only the hiding groups hide: the query also reports every other shape on the way as a
    // touch (a character's body, the target's own or the player's standing at the cursor), and
    // those do not count. A hit at distance 0 is the eye standing inside a shape (the player's
    // own body while the camera closes in), not something between the eye and the target.
    return !(varo::RaycastNearestBlock(query, &hit) && hit.distance > 0.0f && hit.distance < length);
}

void CBattleTargetManager::Update(float dt) {
    if (controlled == nullptr) return;
    frameTime = dt;
    // These are serials of the present table. They start at 0 each frame so that a rule which
    // finds nothing leaves "no target" and not a serial from the last frame.
    leftTarget = rightTarget = autoTarget = lockedTarget = 0;
    frontTarget = nearAtkTarget = nearFacingTarget = nearestTarget = 0;
    // The limit holds for one frame: it has to be set again between two updates. An update that
    // finds it at 0 drops the list, the marks and the mark timer.
    if (multiLockLimit == 0) {
        for (BTL_MULTI_LOCK_ENTRY& entry : multiLock) entry = BTL_MULTI_LOCK_ENTRY{};
        multiLockCount = 0;
        markTimer = 0.0f;
    }
    multiLockLimit = 0;

    // The current target keeps its identity; the last automatic one is only looked for.
    uint32_t current = 0;
    bool metAuto = false;
    for (int16_t i = 0; i < GetCount(); ++i) {
        const CTargetProxy& proxy = GetEntry(i);
        if (proxy.GetTarget() == nullptr || proxy.GetTargetPosition() == nullptr) continue;
        const uint32_t id = proxy.GetTargetHandle();
        const uint32_t sub = BtlTgtSubIdOf(proxy);
        if (currentId != 0 && id == currentId) {
            if (sub == currentSubId) {
                current = proxy.GetId();
                break;
            }
            continue;
        }
        if (autoId != 0 && id == autoId && sub == autoSubId) metAuto = true;
    }
    // Forgetting the automatic target also ends both timers, so a later target does not inherit
    // the preference that was granted to this one.
    if (!metAuto) {
        autoId = autoSubId = 0;
        nearPriorityTimer = autoTargetTimer = 0.0f;
    }
    if (nearPriorityTimer > 0.0f) nearPriorityTimer -= dt;
    if (autoTargetTimer > 0.0f) autoTargetTimer -= dt;
    // The lock stays current for the whole frame while its target is listed.
    SetCurrentId(current);

    // With the parameter set, the automatic choices are made during a lock too; without it they
    // stay 0 while a target is locked. SelectAutoTargets has to run first because it writes
    // autoTarget, which FindScreenNeighbours then replaces with the neighbour closest on screen.
    if (GetBattleGlobalParam().isNearAtkUseAutoTrg != 0) {
        SelectAutoTargets(autoId, autoSubId, false, 0);
        if (current != 0) {
            lockedTarget = current;
            FindScreenNeighbours(current);
        }
    } else if (current != 0) {
        lockedTarget = current;
        FindScreenNeighbours(current);
    } else {
        SelectAutoTargets(autoId, autoSubId, false, 0);
    }
}

void CBattleTargetManager::SelectAutoTargets(uint32_t previousId, uint32_t previousSubId, bool enabledOnly,
                                             uint32_t idFilter) {
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    const MapObject* player = controlled != nullptr ? BtlTargetObjectOf(controlled->objectHandle) : nullptr;
    // One walk over the table feeds five independent choices. Without a player the walk is skipped
    // and all five serials come out as 0.
    BTL_TARGET_CANDIDATE bestAuto, bestFront, bestNearAtk, bestNearFacing, bestNearest;
    if (player != nullptr) {
        const BtlTgtView view = BtlTgtCameraView(player);
        const float playerYaw = player->GetYaw();
        // The stick turned by the camera heading: y along the camera's forward, x along its right
        // (forward x up: -x while it looks along +z).
        const float ch = std::cos(view.heading);
        const float sh = std::sin(view.heading);
        const bool input = movePresent != 0 && (moveX != 0.0f || moveY != 0.0f);
        // With the camera looking along +z, stick up gives (0, 1), heading 0, and stick right
        // gives (-1, 0), heading -90 degrees. With the camera looking along +x, stick up gives (1,
        // 0), heading 90 degrees.
        const float inputHeading = BtlTgtHeading(-moveX * ch + moveY * sh, moveX * sh + moveY * ch);
        for (int16_t i = 0; i < GetCount(); ++i) {
            const CTargetProxy& proxy = GetEntry(i);
            const CTargetObjectBtlBase* target = BtlTgtBattleObject(proxy);
            const varo::TVector3* at = proxy.GetTargetPosition();
            if (target == nullptr || at == nullptr) continue;
            const uint32_t id = proxy.GetTargetHandle();
            const uint32_t sub = BtlTgtSubIdOf(proxy);
            // A previous sub id of 0 accepts any part of the previous target. The retry at the end
            // of this method relies on that.
            const bool previous = previousId != 0 && id == previousId && (previousSubId == 0 || previousSubId == sub);
            if (enabledOnly && !proxy.IsTargetEnabled()) continue;
            if (idFilter != 0 && id != idFilter) continue;
            BTL_TARGET_CANDIDATE c;
            c.proxy = &proxy;
            c.distanceSq = BtlTargetGroundDistanceSq(*at, player->position);
            if (!(c.distanceSq < kBtlTgtCandidateRangeSq)) continue;
            // Measured from the camera's eye, while the facing and input angles below are measured
            // from the player. The same target can be in the middle of the view and still behind
            // the player.
            c.cameraAngle = BtlTgtAngleBetween(BtlTgtHeading(at->x - view.eye.x, at->z - view.eye.z), view.heading);
            float sx = 0.0f;
            float sy = 0.0f;
            // The test uses the target's place, not its aim point, and the screen edges count as
            // inside.
            c.onScreen = BtlTgtProject(view, *at, &sx, &sy) && sx >= 0.0f && sx <= kBtlTgtScreenWidth && sy >= 0.0f &&
                                 sy <= kBtlTgtScreenHeight
                             ? 1
                             : 0;
            const float toTarget = BtlTgtHeading(at->x - player->position.x, at->z - player->position.z);
            c.facingAngle = BtlTgtAngleBetween(toTarget, playerYaw);
            if (input) {
                c.inputPresent = 1;
                c.inputAngle = BtlTgtAngleBetween(inputHeading, toTarget);
            }
            c.excluded = target->IsAutoExcluded() ? 1 : 0;

            BtlTgtRuleAuto(bestAuto, c);
            BtlTgtRuleFront(bestFront, c, previous, autoTargetTimer);
            BtlTgtRuleNearAttack(bestNearAtk, c, previous && nearPriorityTimer > 0.0f, g);
            BtlTgtRuleNearFacing(bestNearFacing, c, g);
            // Nearest looks at distance alone, apart from targets left out of the automatic
            // choice. On a tie the later entry wins.
            if (c.excluded == 0 && c.distanceSq <= bestNearest.distanceSq) BtlTgtTake(bestNearest, c);
        }
    }
    autoTarget = BtlTgtSerialOf(bestAuto);
    frontTarget = BtlTgtSerialOf(bestFront);
    nearAtkTarget = BtlTgtSerialOf(bestNearAtk);
    nearFacingTarget = BtlTgtSerialOf(bestNearFacing);
    nearestTarget = BtlTgtSerialOf(bestNearest);
    if (frontTarget != 0) {
        // The front target takes precedence over the general automatic one, which therefore stands
        // only when the front rule found nothing, for example with props alone or nothing on
        // screen. The timer starts again only when the target changes, so a target is held for one
        // interval and then has to win again.
        autoTarget = frontTarget;
        if (TargetIdOf(frontTarget) != previousId || TargetSubIdOf(frontTarget) != previousSubId)
            autoTargetTimer = g.autoTrgInterval;
    }
    // When the filtered target offers nothing, the search runs once more over all targets. The
    // filter is 0 in that call, so it cannot repeat itself again.
    if (idFilter != 0 && autoTarget == 0) SelectAutoTargets(previousId, 0, enabledOnly, 0);
}

void CBattleTargetManager::FindScreenNeighbours(uint32_t mainSerial) {
    const CTargetProxy* main = Find(mainSerial);
    const MapObject* player = controlled != nullptr ? BtlTargetObjectOf(controlled->objectHandle) : nullptr;
    const varo::TVector3* mainAt = main != nullptr ? main->GetTargetPosition() : nullptr;
    if (mainAt == nullptr || player == nullptr) return;
    const BtlTgtView view = BtlTgtCameraView(player);
    float mainX = 0.0f;
    float mainY = 0.0f;
    // A main target behind the eye has no screen place to measure from, so both sides stay empty.
    if (!BtlTgtProject(view, *mainAt, &mainX, &mainY)) return;
    const uint32_t mainId = main->GetTargetHandle();
    const uint32_t mainSub = BtlTgtSubIdOf(*main);
    float bestRight = kBtlTgtNoDistance;
    float bestLeft = kBtlTgtNoDistance;
    for (int16_t i = 0; i < GetCount(); ++i) {
        const CTargetProxy& proxy = GetEntry(i);
        const varo::TVector3* at = proxy.GetTargetPosition();
        if (proxy.GetTarget() == nullptr || at == nullptr) continue;
        // Only the same part is skipped; other parts of the locked character remain possible
        // neighbours.
        if (proxy.GetTargetHandle() == mainId && BtlTgtSubIdOf(proxy) == mainSub) continue;
        if (controlled->targetEnabledOnly != 0 && !proxy.IsTargetEnabled()) continue;
        if (!(BtlTargetGroundDistanceSq(*at, player->position) < kBtlTgtCandidateRangeSq)) continue;
        if (!BtlTgtInFrontOfCamera(view, *at)) continue;
        float x = 0.0f;
        float y = 0.0f;
        if (!BtlTgtProject(view, *at, &x, &y)) continue;
        // Only the horizontal distance counts, and a target exactly above or below the main one
        // belongs to the right. With the main one at x 600 and others at 700 and 560, right is 100
        // away and left 40, so the left one also becomes autoTarget.
        const float d = x - mainX;
        if (d >= 0.0f) {
            if (d < bestRight) {
                bestRight = d;
                rightTarget = proxy.GetId();
            }
        } else if (-d < bestLeft) {
            bestLeft = -d;
            leftTarget = proxy.GetId();
        }
    }
    // A side without a target keeps the large start value and loses to the other. Equal distances
    // go to the right, and with both sides empty autoTarget keeps what it had.
    if (rightTarget != 0 || leftTarget != 0) autoTarget = bestRight <= bestLeft ? rightTarget : leftTarget;
}

void CBattleTargetManager::BuildMultiLockList(uint32_t mainSerial) {
    const CTargetProxy* main = Find(mainSerial);
    const MapObject* player = controlled != nullptr ? BtlTargetObjectOf(controlled->objectHandle) : nullptr;
    const varo::TVector3* mainAt = main != nullptr ? main->GetTargetPosition() : nullptr;
    if (mainAt == nullptr || player == nullptr) return;
    const BtlTgtView view = BtlTgtCameraView(player);
    float mainX = 0.0f;
    float mainY = 0.0f;
    // When the main target is behind the eye the loop below does not run, and the list holds the
    // main target alone.
    const bool mainOnScreen = BtlTgtProject(view, *mainAt, &mainX, &mainY);
    varo::TVector3 mainDir(mainAt->x - player->position.x, 0.0f, mainAt->z - player->position.z);
    const float mainLength = varo::LengthVec3(mainDir);
    if (mainLength > 1e-6f) mainDir = varo::ScaleVec3(mainDir, 1.0f / mainLength);

    // Built apart from the member list because the old entries are still needed to carry their
    // marks over.
    BTL_MULTI_LOCK_ENTRY list[kMultiLockCapacity];
    uint32_t count = 1;
    // The main target leads the list with a screen distance of 0 and is marked from the start. No
    // later entry can be sorted before it, since none has a distance below 0.
    list[0] = BTL_MULTI_LOCK_ENTRY{mainSerial, main->GetTargetHandle(), BtlTgtSubIdOf(*main), 0.0f,
                                   BtlTargetGroundDistanceSq(*mainAt, player->position), 1.0f, 1};
    for (int16_t i = 0; i < GetCount() && mainOnScreen; ++i) {
        const CTargetProxy& proxy = GetEntry(i);
        const varo::TVector3* at = proxy.GetTargetPosition();
        if (proxy.GetTarget() == nullptr || at == nullptr) continue;
        const uint32_t id = proxy.GetTargetHandle();
        const uint32_t sub = BtlTgtSubIdOf(proxy);
        if (id == list[0].id && sub == list[0].subId) continue;
        if (controlled->targetEnabledOnly != 0 && !proxy.IsTargetEnabled()) continue;
        const float distanceSq = BtlTargetGroundDistanceSq(*at, player->position);
        if (!(distanceSq < kBtlTgtCandidateRangeSq) || !BtlTgtInFrontOfCamera(view, *at)) continue;
        const float length = std::sqrt(distanceSq);
        const float cosine =
            length > 1e-6f ? ((at->x - player->position.x) * mainDir.x + (at->z - player->position.z) * mainDir.z) / length
                           : 1.0f;
        if (!(cosine > kBtlTgtMultiLockCosine)) continue;
        float x = 0.0f;
        float y = 0.0f;
        if (!BtlTgtProject(view, *at, &x, &y)) continue;
        const float screenDistance = std::fabs(x - mainX);
        // Finds the sorted position by walking back past larger distances; equal ones keep table
        // order. With 0, 30, 80 listed, a new 50 goes to index 2 and 80 moves to index 3.
        uint32_t at_index = count;
        while (at_index > 0 && list[at_index - 1].screenDistance > screenDistance) --at_index;
        if (at_index >= kMultiLockCapacity) continue;  // beyond the last of a full list
        // Lowering the count first makes room, so the shift below does not write past the array.
        if (count == kMultiLockCapacity) --count;  // the last entry gives way
        for (uint32_t k = count; k > at_index; --k) list[k] = list[k - 1];
        list[at_index] = BTL_MULTI_LOCK_ENTRY{proxy.GetId(), id, sub, screenDistance, distanceSq, cosine, 0};
        ++count;
    }
    // The marks of the counted entries of the old list carry over by identity.
    const uint32_t counted = GetMultiLockCount();
    for (uint32_t k = 0; k < counted; ++k) {
        if (multiLock[k].marked == 0) continue;
        for (uint32_t n = 0; n < count; ++n)
            if (list[n].id == multiLock[k].id && list[n].subId == multiLock[k].subId) list[n].marked = 1;
    }
    for (uint32_t k = 0; k < kMultiLockCapacity; ++k) multiLock[k] = k < count ? list[k] : BTL_MULTI_LOCK_ENTRY{};
    multiLockCount = count;
}

uint32_t CBattleTargetManager::GetMultiLockCount() const {
    // The smaller of what was found and what is allowed: 5 found with a limit of 3 gives 3. With
    // the limit at 0 the list reads as empty.
    return multiLockCount < multiLockLimit ? multiLockCount : multiLockLimit;
}

const BTL_MULTI_LOCK_ENTRY* CBattleTargetManager::GetMultiLockEntry(uint32_t index) const {
    return index < GetMultiLockCount() && index < kMultiLockCapacity ? &multiLock[index] : nullptr;
}

uint32_t CBattleTargetManager::ExportMultiLock(BTL_MULTI_LOCK_ROW* rows, uint32_t capacity) const {
    if (rows == nullptr) return 0;
    const uint32_t limit = capacity < kMultiLockRows ? capacity : kMultiLockRows;
    uint32_t written = 0;
    const uint32_t counted = GetMultiLockCount();
    for (uint32_t k = 0; k < counted && written < limit; ++k) {
        const BTL_MULTI_LOCK_ENTRY& entry = multiLock[k];
        // Unmarked entries and those whose target has left the table take no row. Rows are filled
        // without gaps, so a row's index need not match the entry's index in the list.
        const CTargetProxy* proxy = entry.marked != 0 ? Find(entry.serial) : nullptr;
        if (proxy == nullptr || proxy->GetTarget() == nullptr) continue;
        BTL_MULTI_LOCK_ROW row;
        // The values match those the targets write on a decision: 1 as the last value for a
        // character or its part, 5 for command objects and props.
        switch (proxy->GetTargetKind()) {
        case kBtlTargetChara: row = BTL_MULTI_LOCK_ROW{entry.id, 0, 1}; break;
        case kBtlTargetCharaPart: row = BTL_MULTI_LOCK_ROW{entry.id, entry.subId, 1}; break;
        case kBtlTargetCmdObj: row = BTL_MULTI_LOCK_ROW{entry.id, entry.subId, 5}; break;
        case kBtlTargetHitable:
            // Named by its model object, as its decision names it; a prop whose model has gone
            // names nothing, so it takes no row.
            row = BTL_MULTI_LOCK_ROW{proxy->GetTargetHandle(), 0, 5};
            if (row.id == 0) continue;
            break;
        default: continue;
        }
        rows[written++] = row;
    }
    return written;
}

bool CBattleTargetManager::ActOn(uint32_t serial, uint8_t mode) {
    // Serial 0 and a serial no longer listed both give false, so callers can pass "no target"
    // without a test of their own.
    CTargetProxy* proxy = serial != 0 ? Find(serial) : nullptr;
    return proxy != nullptr && proxy->GetTarget() != nullptr && proxy->DoTargetAction(mode);
}

bool CBattleTargetManager::SearchBattleTarget(uint32_t command) {
    BtlCharaWork* slot = controlled;
    if (slot == nullptr || slot->inUse == 0) return false;
    const bool locked = lockedTarget != 0;
    uint32_t current = GetCurrentId();
    uint8_t mode = 0;
    switch (command) {
    case kBtlTargetDecide:
        // Deciding while locked releases the lock. Serial 0 makes the action below fail, and that
        // path clears the slot's target and the stored identity. A release therefore returns
        // false.
        current = locked ? 0 : autoTarget;
        break;
    case kBtlTargetRelease:
        current = 0;
        break;
    case kBtlTargetLeft:
    case kBtlTargetRight:
        if (locked) {
            const uint32_t side = command == kBtlTargetLeft ? leftTarget : rightTarget;
            if (side == 0) return false;  // nothing on that side: the lock stays
            current = side;
        } else {
            current = autoTarget;
        }
        break;
    case kBtlTargetAuto:
        // With a lock and nothing else to go to, the lock stays. During a lock autoTarget is
        // normally the closest neighbour on screen, so this command moves the lock there.
        if (locked && autoTarget == 0) return false;
        current = autoTarget;
        break;
    case kBtlTargetKeep:
        current = lockedTarget;
        // Action 6 writes the counter target itself. If there is no front target or it refuses,
        // the old counter target must be cleared, or it would keep naming an earlier choice.
        if (frontTarget == 0 || !ActOn(frontTarget, 6)) slot->counterTarget = BTL_CHARA_TARGET{};
        mode = kBtlTargetKeep;
        break;
    case kBtlTargetMultiLock:
    case kBtlTargetMultiLockMark: {
        // Both multi-lock commands return from inside the switch, so they leave the lock and the
        // automatic target as they are.
        const uint32_t main = lockedTarget != 0 ? lockedTarget : frontTarget;
        if (main == 0) {
            for (BTL_MULTI_LOCK_ENTRY& entry : multiLock) entry = BTL_MULTI_LOCK_ENTRY{};
            multiLockCount = 0;
            return false;
        }
        BuildMultiLockList(main);
        const uint32_t counted = GetMultiLockCount();
        if (command == kBtlTargetMultiLockMark) {
            // The timer gathers frame time over successive calls, and each full 0.2 seconds marks
            // one more entry, the unmarked one closest to the main target on screen. At 0.1
            // seconds per frame that is every second call. A long frame still adds a single mark,
            // because the timer restarts at 0.
            markTimer += frameTime;
            if (markTimer >= kBtlTgtMarkInterval) {
                markTimer = 0.0f;
                for (uint32_t k = 0; k < counted; ++k) {
                    if (multiLock[k].marked == 0) {
                        multiLock[k].marked = 1;
                        break;
                    }
                }
            }
        }
        for (uint32_t k = 0; k < counted; ++k)
            if (multiLock[k].marked != 0) ActOn(multiLock[k].serial, kBtlTargetMultiLock);
        return true;
    }
    case kBtlTargetAsk:
        return ActOn(GetCurrentId(), kBtlTargetAsk);
    case kBtlTargetNearAttack:
    case kBtlTargetNearFacing: {
        // Cleared first, so that when both candidates refuse no counter target is left over. A
        // near attack falls back to the facing choice; the facing command has no fallback.
        slot->counterTarget = BTL_CHARA_TARGET{};
        current = lockedTarget;
        uint32_t candidate = command == kBtlTargetNearAttack ? nearAtkTarget : nearFacingTarget;
        bool chosen = ActOn(candidate, 6);
        if (!chosen && command == kBtlTargetNearAttack) {
            candidate = nearFacingTarget;
            chosen = ActOn(candidate, 6);
        }
        if (chosen) {
            // The chosen target becomes the front target so that its identity is stored as the
            // automatic one below. With the timer running, the near attack rule then prefers that
            // same target in the following frames.
            frontTarget = candidate;
            nearPriorityTimer = GetBattleGlobalParam().nearPriorityTrgInterval;
        }
        mode = static_cast<uint8_t>(command);
        break;
    }
    default:
        return false;
    }

    bool result = ActOn(current, mode);
    // Reached when a lock existed and the action failed, which includes a deliberate release. The
    // new search also replaces frontTarget, which is stored as the automatic identity further
    // down.
    if (!result && currentId != 0) {
        // The lock is gone or refused: another part of the same target, else any target.
        SelectAutoTargets(autoId, autoSubId, true, currentId);
        // Only keeping a lock moves on to a replacement by itself, with action 0 to write it into
        // the slot. For the other commands the slot's target is cleared.
        if (command == kBtlTargetKeep) {
            current = autoTarget;
            result = ActOn(current, 0);
        }
        if (!result) {
            slot->target = BTL_CHARA_TARGET{};
            current = 0;
        }
    }
    // A target whose action refused (a decision before the player's body is built) does not
    // become the lock: the slot names nothing, so neither does the table.
    if (!result) current = 0;
    // The serial serves the rest of this frame; the handle and sub id are stored beside it so that
    // the next Update can find the same target in the rebuilt table.
    SetCurrentId(current);
    currentId = TargetIdOf(current);
    currentSubId = TargetSubIdOf(current);
    lockedTarget = current;
    autoId = TargetIdOf(frontTarget);
    autoSubId = TargetSubIdOf(frontTarget);
    return result;
}

namespace btl_targets_detail {

constexpr uint8_t kBtlPartTargetWhileActive = 0x08;

// The cursor offset a model keeps for one of its collision sets (zero without one).
varo::TVector3 PartCursorOffset(const MapObject& object, uint32_t partId) {
    varo::CObject* model = object.HasModel() ? GetModelObject(object.model) : nullptr;
    const auto* property = model != nullptr
                               ? dynamic_cast<const CBattleTargetProperty*>(model->FindProperty(varo::CalcNameHash("CBattleTargetProperty")))
                               : nullptr;
    // The part id is looked up as a group name hash, so a part gets an offset only when the
    // model's property holds a record with that value.
    const TARGET_PROPETY_INFO* info = FindTargetPropertyInfo(property, partId);
    return info != nullptr ? varo::TVector3(info->cursorOffsetPos.x, info->cursorOffsetPos.y, info->cursorOffsetPos.z)
                           : varo::TVector3();
}

// A character's parts as targets, in list order: a part that is always active, active this frame
// or a target-only one, of at least the highest priority a part of it has raised so far, stands at
// the first shape of its collision set. A part targetable only while active that is not shown is
// left out of the automatic choice. True when a part that is not left out qualified: the whole
// character is then not listed.
// A part is a far target when its character's parts are (and it is not a near part); an enemy
// made with an extra word is aimed at through walls, whole or by its parts.
bool RegisterBtlCharaPartTargets(CBattleManager& m, CBattleTargetManager& targets, const BtlCharaWork& chara,
                                 const MapObject& object) {
    bool found = false;
    // Starts below 0 so that priority 0 qualifies. With priorities 1, 3, 2 in list order, the
    // first is taken, the second raises the floor to 3 and the third is skipped; the first stays
    // listed.
    int32_t floor = -1;
    for (CBattleCharaPartData* part = m.m_partDataList.First(chara.inUse); part != nullptr;
         part = m.m_partDataList.Next(part)) {
        const bool on = part->alwaysActive != 0 || part->active != 0;
        if ((!on && part->targetOnly == 0) || static_cast<int32_t>(part->targetPriority) < floor) continue;
        const bool excluded = (part->targetFlags & kBtlPartTargetWhileActive) != 0 && part->meshOn == 0;
        if (!excluded) {
            // Set before the shape and range tests. A character whose parts qualify but are out of
            // range or hidden is therefore not listed as a whole either.
            found = true;
            floor = part->targetPriority;
        }
        BTL_CHARA_COL_SHAPE shape;
        // A part without an id or without a shape in its collision set has no place to aim at.
        if (part->partId == 0 || GetBtlCharaColSet(object, part->partId, &shape, 1) == 0) continue;
        CTargetObjectBtlChara target;
        target.objectHandle = chara.objectHandle;
        target.battleHandle = chara.inUse;
        target.partId = part->partId;
        const varo::TMatrix34& t = shape.transform;
        target.partPosition = varo::TVector3(t.m[0][3], t.m[1][3], t.m[2][3]);
        // The ground heading of the shape's z axis, with the same x, z order as the other headings
        // here.
        target.partYaw = std::atan2(t.m[0][2], t.m[2][2]);
        target.cursorPosition = varo::AddVec3(target.partPosition, PartCursorOffset(object, part->partId));
        target.size = -1.0f;
        target.enabled = chara.active;
        target.exclude = excluded ? 1 : 0;
        // Marks a part that is here only because it is target-only, and not active itself.
        target.followsChara = on ? 0 : 1;
        target.seeThrough = chara.generateExtra != 0 ? 1 : 0;
        target.far = chara.farTarget != 0 && part->nearTarget == 0 ? 1 : 0;
        if (targets.CanRegisterTarget(target)) targets.AddBtlCharaTarget(target);
    }
    return found;
}

}  // namespace btl_targets_detail

void CBattleManager::UpdateTargets(float dt) {
    CBattleTargetManager& targets = m_targetManager;
    // The table is rebuilt from nothing each frame. The controlled slot and the range have to be
    // set before the first registration, because CanRegisterTarget reads both.
    targets.Clear();
    targets.SetControlledSlot(FindCharaBySide(kBtlSideControlled));
    targets.SetRegisterRange(targetRange > 0.0f ? targetRange : -1.0f);

    // The command objects' guard shapes come first, under the same range as everything else; a
    // character whose FP mode gives state bit 0x1 is not aimed at while one of them is listed,
    // one with state bit 0x2 never.
    const bool guardListed =
        RegisterCmdObjTargets(*this, targets, [](const CTargetManager& registry, const CTargetObjectBtlCmdObj& target) {
            // The cast is valid because the registry handed to this function is the `targets`
            // object passed in just above.
            return static_cast<const CBattleTargetManager&>(registry).CanRegisterTarget(target);
        });
    for (const BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSideEnemyMask) == 0 || chara.untargetable != 0) continue;
        if (TestBtlCharaStateBits(chara, kBtlStateBitB) || (guardListed && TestBtlCharaStateBits(chara, kBtlStateBitA)))
            continue;
        // A fallen or dying character is dropped from the table unless it is marked as targetable
        // while down.
        if ((chara.dead != 0 || chara.dying != 0) && chara.targetableDown == 0) continue;
        // A waiting enemy of a generate group counts once that group is engaged; one whose group
        // is gone counts as any other.
        if (chara.generateId != 0 && chara.active == 0) {
            const EnemyGenerateManager* enemies = GetEnemyGenerateManager();
            const GENERATE_GROUP_INFO* group = enemies != nullptr ? enemies->FindEncounter(chara.generateGroup) : nullptr;
            if (group != nullptr && group->groupActive == 0) continue;
        }
        const MapObject* object = BtlTargetObjectOf(chara.objectHandle);
        if (object == nullptr || object->untargetableMark != 0) continue;
        // When parts qualified they stand in for the character; adding the whole as well would
        // offer two targets for one body.
        if (btl_targets_detail::RegisterBtlCharaPartTargets(*this, targets, chara, *object)) continue;
        CTargetObjectBtlChara target;
        target.objectHandle = chara.objectHandle;
        target.battleHandle = chara.inUse;
        target.size = -1.0f;
        target.enabled = chara.active;
        target.seeThrough = chara.generateExtra != 0 ? 1 : 0;
        if (targets.CanRegisterTarget(target)) targets.AddBtlCharaTarget(target);
    }
    // The map's hitable props that stand whole (their intact object) can be aimed at by hand.
    CScnGameWorld* world = GetScnGameWorld();
    const MapObjectTables* tables = world != nullptr ? std::as_const(world->GetMapObjects()).GetTables() : nullptr;
    if (tables != nullptr) {
        // At most the first 128 records are looked at, whatever the count says.
        const uint32_t count = tables->hitables.count < 128 ? tables->hitables.count : 128;
        for (uint32_t i = 0; i < count; ++i) {
            const HitableObjInfo& prop = tables->hitables.records[i];
            if (prop.active == 0 || prop.broken != 0 || BtlTargetObjectOf(prop.intactHandle) == nullptr) continue;
            CTargetObjectHitableObj target;
            target.objectHandle = prop.intactHandle;
            if (targets.CanRegisterTarget(target)) targets.AddHitableTarget(target);
        }
    }
    // Runs last, since it looks for the lock and makes its choices among the entries registered
    // above.
    targets.Update(dt);
}

uint8_t CBattleManager::GetNearestTargetType() const {
    return m_targetManager.GetTargetType(m_targetManager.nearestTarget);
}

const varo::TVector3* CBattleManager::GetCurrentTargetPos() const {
    // Null while nothing is locked or when the locked target no longer has a place.
    return m_targetManager.GetTargetPos(m_targetManager.GetCurrentId());
}

uint32_t CBattleManager::GetCurrentTargetId() const {
    return m_targetManager.GetCurrentTargetId();
}

}  // namespace vesk
