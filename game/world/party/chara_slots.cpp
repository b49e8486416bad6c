// Slot polling, motion layers and the leader's look-ahead of a field character.
#include "game/world/party/chara_slots.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "game/model/model_controller.h"
#include "game/world/behavior_geometry.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace chara_slots_detail {

// Radians per degree; the angles of the look-ahead are written in degrees and multiplied by this.
constexpr float kDegree = 0.017453292f;

int32_t StateOf(uint32_t loadState) {
    return static_cast<int32_t>(loadState);
}

// Without a world or a controlled member the leader is null, which cannot equal the address of a
// character, so the answer is false.
bool IsLeader(const MapObject& character) {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* leader = world != nullptr ? FindControlledMember(*world) : nullptr;
    return leader == &character;
}

// A positive tallness wins over the collision height, and 1.5 serves a character that has neither.
float HeadHeight(const MapObject& character) {
    if (character.drive.tallness > 0.0f) return character.drive.tallness;
    return character.charaSize.valid != 0 ? character.charaSize.height : 1.5f;
}

// Starts one stage on a track. When the controller refuses (handle 0), the state is left alone, so
// the caller can keep its request and try again. A negative start frame plays from 0.
bool PlayStage(CModelController& models, const MDL_HANDLE& model, const CHARA_MOTION_STAGE& stage, bool loop,
               uint8_t track, CHARA_MOTION_LAYER_STATE& state) {
    const int32_t flags = stage.flags | (loop ? kCharaMotionLoop : 0);
    const uint32_t play = models.PlayAnime(model, stage.motionHash, flags, stage.blend, track,
                                           stage.startFrame >= 0 ? stage.startFrame : 0);
    if (play == 0) return false;
    state.playHandle = play;
    state.motionHash = stage.motionHash;
    state.normalizedTime = 0.0f;
    state.cycleCompleted = 0;
    return true;
}

}  // namespace chara_slots_detail

using namespace chara_slots_detail;

// ---- slots ----

bool PollExtraSlot(MapObject& character, uint32_t index) {
    // Moves one slot along from requested through loading to done, one step per call, and answers
    // whether it is still busy. A requested slot therefore needs at least one further poll to
    // finish. An index out of range counts as not busy.
    if (index >= MapObject::kResourceSlots) return false;
    MAP_OBJECT_RES_SLOT& slot = character.resources.records[index];
    const int32_t state = StateOf(slot.LoadState());
    CModelController* models = GetModelController();
    if (state == kCharaSlotLoading || state == kCharaSlotStaging) {
        // Busy while the file still loads (or waits in the queue) and while the character's
        // animation plays.
        const bool loading = models != nullptr && (models->IsAnimeLoading(character.model) ||
                                                   models->HasQueuedRequest(character.model, kMdlRequestLoadAnime) ||
                                                   models->IsAnimePlaying(character.model));
        if (loading) return true;
        character.SetResourceLoadState(index, kCharaSlotDone);
        return false;
    }
    if (state == kCharaSlotRequested) {
        // A model whose file another character had loaded already is ready at once: its slots
        // are posted all the same, or the character would count as loading for good.
        if (character.HasModel() && models != nullptr) {
            // The slot moves to loading whether or not the load is accepted; a refused one is
            // finished by a later poll once nothing is loading, queued or playing.
            character.SetResourceLoadState(index, kCharaSlotLoading);
            slot.posted = models->LoadAnime(character.model, slot.name, 0) ? 1 : 0;
        }
        // Without a model the slot stays requested and keeps reporting busy until one exists.
        return true;
    }
    return false;
}

bool PollExtraSlots(MapObject& character) {
    bool busy = false;
    // The compound assignment does not short-circuit, so every slot is advanced even after an
    // earlier one has reported busy.
    for (uint32_t i = 0; i < MapObject::kResourceSlots; ++i) busy |= PollExtraSlot(character, i);
    return busy;
}

bool PollPartSlot(MapObject& character, uint32_t index) {
    if (index >= MapObject::kPartSlots) return false;
    const MAP_OBJECT_PART_SLOT& slot = character.parts.records[index];
    const int32_t state = StateOf(slot.LoadState());
    CModelController* models = GetModelController();
    if (state == kCharaSlotLoading || state == kCharaSlotStaging) {
        // Setting the mesh has to wait until the queued load has left the queue. Without a
        // controller there is nothing to wait for and the slot simply becomes done.
        if (models != nullptr && models->HasQueuedRequest(character.model, kMdlRequestLoadMesh)) return true;
        // The part's mesh goes into its slot: the builder's slots name it by the file's base name.
        const uint32_t mesh = slot.nameHash != 0 ? slot.nameHash : static_cast<uint32_t>(slot.partId);
        if (models != nullptr) models->SetMesh(character.model, mesh, static_cast<int32_t>(index));
        character.SetPartLoadState(index, kCharaSlotDone);
        return false;
    }
    if (state == kCharaSlotRequested) {
        if (character.HasModel() && models != nullptr && !models->IsModelReady(character.model)) {
            character.SetPartLoadState(index, kCharaSlotLoading);
            models->LoadMesh(character.model, slot.name, static_cast<int32_t>(index), 0);
        }
        return true;
    }
    return false;
}

bool PollPartSlots(MapObject& character) {
    bool busy = false;
    for (uint32_t i = 0; i < MapObject::kPartSlots; ++i) busy |= PollPartSlot(character, i);
    return busy;
}

// ---- motion layers ----

void ApplyMotionLayers(const MDL_HANDLE& model, CHARA_MOTION_LAYER_REQUEST* requests, CHARA_MOTION_LAYER_STATE* states,
                       uint32_t count) {
    // Each layer runs on the track of its own index and goes through two phases: a pending request
    // starts its first stage, and an armed one waits for that stage to complete a cycle before the
    // follow-up starts.
    CModelController* models = GetModelController();
    if (models == nullptr || requests == nullptr || states == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) {
        CHARA_MOTION_LAYER_REQUEST& request = requests[i];
        CHARA_MOTION_LAYER_STATE& state = states[i];
        const auto track = static_cast<uint8_t>(i);
        const bool hasFollowUp = request.followUp.motionHash != 0;
        if (request.pending != 0) {
            // A first stage with a follow-up is started looping, so it keeps playing until the
            // switch below. If the start is refused, pending stays set and the next call tries
            // again.
            if (PlayStage(*models, model, request.first, hasFollowUp, track, state)) {
                request.pending = 0;
                request.armed = hasFollowUp ? 1 : 0;
            }
            continue;
        }
        if (request.armed == 0) continue;
        MDL_PLAY_STATE play;
        // The layer stays armed when its play state cannot be read, so the follow-up is delayed,
        // not lost.
        if (!models->GetPlayState(&play, model, state.playHandle)) continue;
        const bool cycled = play.loopCount > 0 || play.endFlag != 0;
        // The hash check keeps the follow-up from starting after some motion other than the first
        // stage. Armed is cleared only once the follow-up really plays; a refused start is
        // repeated on the next call.
        if (cycled && play.motionHash == request.first.motionHash &&
            PlayStage(*models, model, request.followUp, false, track, state)) {
            request.armed = 0;
        }
    }
}

// Refreshes the layer states from what the controller is playing, including the handle that
// ApplyMotionLayers uses to watch for the end of a cycle.
void ReadMotionLayers(const MDL_HANDLE& model, CHARA_MOTION_LAYER_STATE* states, uint32_t count) {
    CModelController* models = GetModelController();
    for (uint32_t i = 0; states != nullptr && i < count; ++i) {
        CHARA_MOTION_LAYER_STATE& state = states[i];
        MDL_PLAY_STATE play;
        bool found = false;
        if (models != nullptr) {
            // A known handle is followed directly; without one, the motion is looked up by the
            // layer's index and its handle is adopted below.
            found = state.playHandle != 0 ? models->GetPlayState(&play, model, state.playHandle)
                                          : models->GetMotionState(&play, model, i);
        }
        // The found test comes first because play holds nothing usable after a failed query. A
        // layer whose motion has ended is reset to defaults instead of keeping its last time.
        if (!found || play.motionHash == 0 || play.endFlag != 0) {
            state = CHARA_MOTION_LAYER_STATE();
            continue;
        }
        state.playHandle = play.playHandle;
        state.motionHash = play.motionHash;
        // A negative or NaN progress is stored as 0.
        state.normalizedTime = play.progress > 0.0f ? play.progress : 0.0f;
        state.cycleCompleted = play.loopCount > 0 ? 1 : 0;
    }
}

// ---- the leader's look-ahead ----

bool UpdateLookAhead(MapObject& character, const varo::TVector3& velocity, float dt) {
    // Answers whether a look point was set. Two sources compete: the turn prepares a candidate,
    // but a step in the ground ahead is written first and returns at once, so the candidate is
    // used only when the probe finds nothing.
    MAP_OBJECT_DRIVE& drive = character.drive;
    const float yaw = character.GetYaw();
    const varo::TVector3 facing = FacingDirection(yaw);
    const varo::TVector3 head(character.position.x, character.position.y + HeadHeight(character), character.position.z);
    bool turning = false;
    varo::TVector3 candidate;
    if (IsLeader(character) && !IsZero3(Horizontal(velocity))) {
        const varo::TVector3 way = UnitXZ(velocity);
        const float cosine = DotXZ(way, facing);
        // Rounding can carry the product of two unit vectors slightly past 1, where acos would
        // give NaN, so it is clamped first.
        const float angle = std::acos(cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine));
        // Up to 5 degrees between way and facing counts as walking straight.
        if (angle > 5.0f * chara_slots_detail::kDegree) {
            turning = true;
            // For example, facing (0,0,1) and way (1,0,0) give 1*1 - 0*0 = 1, hence side 1, and
            // the look angle is added to the yaw.
            const float cross = facing.z * way.x - facing.x * way.z;  // > 0: the way lies on the yaw's growing side
            const uint8_t side = cross > 0.0f ? 1 : 2;
            // A new side starts at 50 degrees; while it lasts, the angle grows by 15 degrees per
            // unit of dt up to 80, which takes a summed dt of 2.
            if (side != drive.turnSide) drive.turnAngle = 50.0f * chara_slots_detail::kDegree;
            drive.turnSide = side;
            drive.turnAngle = std::fmin(drive.turnAngle + 15.0f * chara_slots_detail::kDegree * dt, 80.0f * chara_slots_detail::kDegree);
            candidate = Add3(head, FacingDirection(yaw + (side == 1 ? drive.turnAngle : -drive.turnAngle)));
        }
    }
    if (!turning) {
        // Side 0 matches neither turn side, so the next turn starts from 50 degrees again even if
        // it goes the same way as the last.
        drive.turnSide = 0;
        drive.turnAngle = std::fmax(drive.turnAngle - 30.0f * chara_slots_detail::kDegree * dt, 0.0f);
    }
    // The step probe: a ray along the way ahead at the collision height less 0.2.
    const float height = character.charaSize.valid != 0 ? character.charaSize.height : HeadHeight(character);
    // A standing character is probed along its facing, since a zero velocity has no direction.
    const varo::TVector3 ahead = IsZero3(velocity) ? facing : UnitOrZero3(velocity);
    const varo::TVector3 origin(character.position.x, character.position.y + height - 0.2f, character.position.z);
    BehaviorRayHit forward;
    const bool forwardHit = CastBehaviorRay(origin, ahead, 5.0f, &forward);
    const float horizontalShare = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
    // Compares the hit distance with its horizontal part. On a level way the share is 1 and the
    // difference 0, so a hit is a wall and the ground is not probed. On a 45 degree way a hit at 2
    // gives 2 - 1.41 = 0.59, which is taken as sloping ground.
    const bool wall = forwardHit && std::fabs(forward.distance - forward.distance * horizontalShare) < 0.2f;
    if (!wall) {
        const varo::TVector3 flat = UnitXZ(ahead);
        float previous = character.position.y;
        uint32_t steps = 0;
        // Probes the ground at 1 to 5 units ahead and gives up after two uneven spots.
        for (int k = 1; k <= 5 && steps < 2; ++k) {
            // With something ahead the ray starts 2.1 above the feet and reaches 1.5 below them;
            // otherwise it starts at the character's height and reaches 1.3 below.
            const float top = forwardHit ? 2.1f : height;
            const float length = forwardHit ? 3.6f : height + 1.3f;
            const varo::TVector3 from(character.position.x + flat.x * static_cast<float>(k), character.position.y + top,
                                      character.position.z + flat.z * static_cast<float>(k));
            BehaviorRayHit down;
            if (!CastBehaviorRay(from, varo::TVector3(0.0f, -1.0f, 0.0f), length, &down)) break;  // a drop
            // Measured from the character's feet, not from the previous probe, so a gentle slope
            // adds up with distance.
            const float rise = down.position.y - character.position.y;
            if (!forwardHit && std::fabs(down.position.y - previous) > 0.4f && k > 1) break;  // a reversal
            previous = down.position.y;
            // Ground within 0.1 of the feet is level and does not use up one of the two steps.
            if (std::fabs(rise) < 0.1f) continue;
            ++steps;
            // Up or down, only a difference above 0.5 draws the look. Rises of 0.3 and then 0.45
            // count as two steps and end the loop without a look point.
            if (std::fabs(rise) > 0.5f) {
                drive.lookAtMode = kCharaLookAtPoint;
                drive.lookAtPoint = down.position;
                return true;
            }
        }
    }
    // With neither a step nor a turn, the look mode and point are left as they were; the false
    // answer tells the caller that nothing was set here.
    if (!turning) return false;
    drive.lookAtMode = kCharaLookAtPoint;
    drive.lookAtPoint = candidate;
    return true;
}

}  // namespace vesk
