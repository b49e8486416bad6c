// The loop-flight routine and its gate candidates.
#include "game/battle/ai/btl_ai_routines_flight.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_routines_steer.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/world/behavior_geometry.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_routines_flight_detail {

// Flies a character in a circular swing through a gate picked from a layout group. The first call
// gathers circles that touch a gate on either side, picks one at random and stores it in the move
// state. Each call then aims along that circle, limits the turn to what its radius allows and
// sends one heading. Near the gate, speed and height blend toward the gate's values, and the blend
// written to the flight record feeds the next call's step length.
constexpr float kFlightPi = 3.14159265f;
constexpr float kFlightRunTime = 60.0f;
constexpr float kFlightDefaultSpeed = 5.7f;
constexpr float kFlightPassAngle = 0.7853982f;  // 45 degrees
constexpr float kFlightPassSteps = 5.0f;
// Room for both sides of this many gates; a record listing more offers its first ones.
constexpr uint32_t kFlightMaxGates = 64;
constexpr uint32_t kFlightMaxCandidates = 2 * kFlightMaxGates;

// Rounding can push a dot product of unit vectors just past 1, where acos and asin return NaN; the
// clamp prevents that.
float ClampUnit(float x) {
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}

// Uses w 0 so that the vector is only rotated. Own side, gate side and swing direction must all
// use the same matrix, or the stored side sign would lose its meaning.
varo::TVector3 QuarterTurn(const varo::TMatrix44& q, const varo::TVector3& v) {
    varo::TVector4 out;
    varo::TransformVec4ByMatrix44T(out, q, varo::TVector4(v.x, v.y, v.z, 0.0f));
    return varo::TVector3(out.x, out.y, out.z);
}

// Built once on first use and kept for the rest of the program, so the returned reference stays
// valid.
const varo::TMatrix44& FlightQuarterTurn() {
    static const varo::TMatrix44 q = [] {
        varo::TMatrix44 m;
        varo::MakeRotationYMatrix44(m, kFlightPi * 0.5f);
        return m;
    }();
    return q;
}

}  // namespace btl_ai_routines_flight_detail

using namespace btl_ai_routines_flight_detail;

// Writes up to two circles per gate to out and returns their number; a null out gives 0. The
// facing must be a horizontal unit vector for the cone test to hold.
uint32_t BuildLoopFlightCandidates(const LayoutGroupInfo& record, const GDSLayoutConfig& layout,
                                   const varo::TMatrix44& quarterTurn, LoopFlightCandidate* out,
                                   uint32_t capacity, const varo::TVector3& position,
                                   const varo::TVector3& facing, float radius, float halfCone) {
    uint32_t count = 0;
    const varo::TVector3 own(position.x, 0.0f, position.z);
    const varo::TVector3 ownSide = Scale3(QuarterTurn(quarterTurn, facing), radius);
    for (uint32_t i = 0; i < record.count && out != nullptr; ++i) {
        const LayoutGroupPoint* id = layout.GetGroupPoint(&record, i);
        const LayoutPoint* point = id != nullptr ? layout.FindLayoutRecord(id->id) : nullptr;
        if (point == nullptr) continue;
        const varo::TVector3 gate(point->x, point->y, point->z);
        const varo::TVector3 toGate = Horizontal(Sub3(gate, own));
        const float d2 = LengthSq3(toGate);
        // Gates inside the turning radius are dropped. With a positive radius this also keeps the
        // division below away from zero.
        if (d2 <= radius * radius) continue;
        const varo::TVector3 way = Scale3(toGate, 1.0f / std::sqrt(d2));
        // The limit is half the cone, measured to either side of the facing.
        if (std::acos(ClampUnit(DotXZ(facing, way))) > halfCone) continue;
        const varo::TVector3 g = FacingDirection(point->yaw);
        const varo::TVector3 across = Scale3(QuarterTurn(quarterTurn, g), radius);
        // The gate lies on the rim of both circles, one centred a radius to each side of it.
        for (float side : {1.0f, -1.0f}) {
            const varo::TVector3 centre = Add3(gate, Scale3(across, side));
            const varo::TVector3 ownCentre = Sub3(own, Scale3(ownSide, side));
            // The character's own turning circle is taken on the opposite side, and overlapping
            // circles are rejected. With radius 10 and a gate straight ahead facing back at the
            // character, the centres are as far apart as the gate is: 12 units is below 20 and
            // fails, 30 passes.
            if (DistSqXZ(centre, ownCentre) < 4.0f * radius * radius) continue;
            // The capacity counts accepted circles, not gates, so rejected gates use up no room.
            if (count >= capacity) return count;
            out[count].centre = centre;
            out[count].gate = gate;
            out[count].gateDir = g;
            out[count].side = side;
            ++count;
        }
    }
    return count;
}

int32_t AiMoveLoopFlight(BtlAiRoutineContext* context, varo::ParamValue* parameters) {
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(context->charaHandle) : nullptr;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr || context->move == nullptr) return kAiMoveFailed;
    varo::CObject* model = nullptr;
    CCharaCtrlAction* control = FindAiMoveControl(*chara, &model);
    CCharaAction* action = model != nullptr ? FindCharaAction(model) : nullptr;
    // The movement component carries the flight record.
    CCharaMoveCtrl* movement = model != nullptr ? FindCharaMoveCtrl(model) : nullptr;
    if (control == nullptr || action == nullptr || movement == nullptr) return kAiMoveFailed;
    CharaFlightRecord& flight = movement->GetFlightRecord();
    // In the air and hovering, the character's own flight speeds the swing by the blend.
    const bool flying = flight.switches[0] == 0 && flight.switches[2] != 0;
    BtlAiMove& move = *context->move;
    // A loop of no radius has no circle to swing along.
    const float a = GetAiMoveParamFloat(parameters, 1);
    // Written as a negation so that NaN fails too; the radius is a divisor further down.
    if (!(a > 0.0f)) return kAiMoveFailed;
    const varo::TMatrix44& q = FlightQuarterTurn();
    const varo::TVector3 position = object->position;
    const float yaw = object->GetYaw();
    const varo::TVector3 facing = FacingDirection(yaw);

    // The chosen gate and circle are stored here, so later calls no longer read the layout or the
    // cone parameter. The radius and the end speed are read on each call.
    if (context->started != 0) {
        const uint32_t layoutId = static_cast<uint32_t>(GetAiMoveParamInt(parameters, 0));
        const GDSLayoutConfig* layout = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
        const LayoutGroupInfo* record =
            layout != nullptr && layoutId != 0 ? layout->FindLayoutDataRecord(layoutId) : nullptr;
        if (record == nullptr) return kAiMoveFailed;
        move.side = action->GetCurrentPart().moveSpeed;  // the top speed seen
        move.moveTimer = kFlightRunTime;
        LoopFlightCandidate candidates[kFlightMaxCandidates];
        const varo::TVector3 flat(position.x, 0.0f, position.z);
        // The parameter is the full cone in degrees: 90 gives 0.785 radians, or 45 degrees to each
        // side.
        const float halfCone = GetAiMoveParamFloat(parameters, 3) * kFlightPi / 360.0f;
        uint32_t count = BuildLoopFlightCandidates(*record, *layout, q, candidates, kFlightMaxCandidates,
                                                   flat, facing, a, halfCone);
        // With no gate in the cone the search runs again with a half cone of pi, which lets any
        // direction through; the distance and overlap tests still apply.
        if (count == 0)
            count = BuildLoopFlightCandidates(*record, *layout, q, candidates, kFlightMaxCandidates, flat,
                                              facing, a, kFlightPi);
        if (count == 0) return kAiMoveFailed;
        uint32_t pick = 0;
        if (count >= 2) {
            varo::IRand* random = varo::GetRandomChannel(0);
            // The modulo keeps the index inside the array whatever the generator returns.
            pick = random != nullptr ? random->Rand(count) % count : 0;
        }
        const LoopFlightCandidate& chosen = candidates[pick];
        move.flightStart = position;
        move.flightCentre = chosen.centre;
        move.flightSide = chosen.side;
        move.flightGate = chosen.gate;
        move.flightGateFlat = varo::TVector3(chosen.gate.x, 0.0f, chosen.gate.z);
        move.flightGateDir = chosen.gateDir;
    }

    const float speed = action->GetCurrentPart().moveSpeed;
    // The top speed is held apart because the blend below overwrites the part's moveSpeed.
    // Blending from that value again would compound the change on each call.
    if (speed > move.side) move.side = speed;
    const float c = DistXZ(position, move.flightGate);
    // Distance to the gate as a share of the circle's diameter: 1 at a diameter or more, falling
    // to 0 at the gate.
    float s = c / (2.0f * a);
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    float step = (move.side > 0.0f ? move.side : kFlightDefaultSpeed) * context->dt;
    if (flying) {
        const float scale = model->GetLocalScale().x;
        step += std::sqrt(LengthSq3(movement->GetVelocity())) * scale * flight.blend;
    }
    // The angle that a chord of length step spans on the circle. With radius 10 and a step of 0.19
    // it is about 0.019 radians, or 1.1 degrees.
    const float maxTurn = 2.0f * std::asin(ClampUnit(step / (2.0f * a)));
    // The pass distance grows with the step, so a fast character does not jump over the gate
    // between two calls: a step of 0.19 gives 0.95 units. The facing must also agree with the
    // gate's direction.
    if (c <= kFlightPassSteps * step &&
        std::acos(ClampUnit(Dot3(move.flightGateDir, facing))) <= kFlightPassAngle)
        return kAiMoveFinished;
    // Running out of time gives the same result as passing the gate, so the caller cannot tell
    // them apart.
    if (move.moveTimer <= 0.0f) return kAiMoveFinished;

    const varo::TVector3 flat(position.x, 0.0f, position.z);
    const varo::TVector3 centre(move.flightCentre.x, 0.0f, move.flightCentre.z);
    const varo::TVector3 v = Sub3(flat, centre);
    const float l = std::sqrt(LengthSq3(v));
    // Stays the target only when the character is exactly on the centre, where no radial direction
    // exists.
    varo::TVector3 aim = move.flightGateFlat;
    // Inside the circle no tangent point exists, so the aim goes at right angles to the radius, in
    // the swing's direction.
    if (l > 0.0f && a / l > 1.0f) {
        aim = Add3(flat, Scale3(QuarterTurn(q, v), move.flightSide));
    } else if (l > 0.0f) {
        // From outside, the aim is the point where a tangent touches the circle. With radius 10
        // and distance 20 the radial turns by acos(0.5), 60 degrees, toward the chosen side.
        const varo::TVector3 radial =
            TurnAiMoveVector(Scale3(v, 1.0f / l), std::acos(ClampUnit(a / l)) * move.flightSide);
        aim = Add3(centre, Scale3(radial, a));
    }
    float vertical = 0.0f;
    const varo::TVector3 ahead = Scale3(QuarterTurn(q, v), move.flightSide);
    // Blending starts only when the gate lies in the half turn ahead and within a diameter.
    // Otherwise the heading stays level and moveSpeed is left alone.
    if (DotXZ(Sub3(move.flightGateFlat, centre), ahead) >= 0.0f && c <= 2.0f * a) {
        // Runs from the top speed at s 1 to the end speed at s 0: a top of 10, an end of 4 and s
        // 0.25 give 5.5.
        action->CurrentPart().moveSpeed =
            (GetAiMoveParamFloat(parameters, 2) - move.side) * (1.0f - s) + move.side;
        // The climb grows on approach: a gate 6 units higher gives 3 at s 0.5.
        vertical = (move.flightGate.y - position.y) * (1.0f - s);
        if (flying) flight.blend = s;
    }
    const varo::TVector3 d = UnitXZ(Sub3(aim, flat));
    float turn = std::acos(ClampUnit(DotXZ(facing, d)));
    // acos gives no sign, so the side of the facing on which the aim lies supplies it. An aim
    // exactly behind keeps the positive turn.
    if (DotXZ(d, QuarterTurn(q, facing)) < 0.0f) turn = -turn;
    // This limit keeps the flown curve from getting tighter than the circle. It covers the
    // horizontal turn only, not the vertical part.
    if (turn > maxTurn) turn = maxTurn;
    if (turn < -maxTurn) turn = -maxTurn;
    const varo::TVector3 heading = TurnAiMoveVector(facing, turn);
    SendAiMoveVector(model, *control, varo::TVector3(heading.x, vertical, heading.z), 0);
    return kAiMoveRunning;
}

}  // namespace vesk
