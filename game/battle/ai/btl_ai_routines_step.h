// The short behaviour routines of the move unit: a reserved step to the side, backwards or
// forwards after a clearance probe, a wait, and one turn toward the target; and the current
// target of a battle character that they and the steering routines fall back on. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/battle/ai/btl_ai_routines.h"

namespace varo {
class CObject;
}

namespace vesk {

struct BtlAiMove;
struct BtlCharaWork;
struct MapObject;

// The live battle character `chara` aims at (its target record naming a character or one of its
// parts), or null.
BtlCharaWork* GetBtlCharaCurrentTarget(const BtlCharaWork& chara);

// The field object of a companion creature unit (a move target of kind 2): the unit's creature's
// object, null when the unit, its creature or the object is gone.
MapObject* FindAiMoveFunyaTarget(uint32_t unitHandle);
// The target of the current move as the routines look it up: for kind 2 the companion creature
// unit's object (no battle character then); else, or when that unit is gone, the battle
// character of the move's target handle when its kind is 1, else the character's own current
// target; the battle character (optional out) and its field object, or null.
MapObject* FindAiMoveTargetObject(const BtlAiMove& move, const BtlCharaWork& chara, BtlCharaWork** outChara = nullptr);
// Where the routines aim at `target`: its position, with the horizontal place of the first shape
// of the collision set the move's target part names when the target's model has that set.
varo::TVector3 AiMoveTargetPoint(const BtlAiMove& move, const MapObject& target, const BtlCharaWork* targetChara);
// Whether a movement request may go to the model object now: active and flagged up its chain.
bool MayRequestAiMove(const varo::CObject* model);
// Party side: any of the side bits 0, 1 and 3.
bool IsAiMovePartySide(const BtlCharaWork& chara);
// The character is in contact: its collision body's last move touched something at its sides
// (bit 1 of the body's flag word). False without a body.
bool IsAiMoveCharaInContact(const BtlCharaWork& chara);

// A step command reserved (not forced) on the character's AI record: aimed at the move's target
// (its handle, part, kind and the low byte of its parameter) or, when the move has none, at the
// character's own current target; `angle` from the facing goes with it. A party member's step
// is marked not to be replaced. Nothing for a character without an AI record.
void ReserveBtlAiStep(const BtlAiMove& move, const BtlCharaWork& chara, uint32_t actionId, float angle, bool party);

// Types 2, 3 and 4: one step reserved on the character's AI record when a ray 2.0 above the feet,
// of the capsule radius + 3.0, finds the way clear (the side step tries the other side when the
// drawn one is blocked). Party-side characters step with "avoid_step_front" at the step's angle,
// the others with their own step command. 0 without a battle character or field object, else 2.
int32_t AiMoveSideStep(BtlAiRoutineContext* context, varo::ParamValue* parameters);
int32_t AiMoveBackStep(BtlAiRoutineContext* context, varo::ParamValue* parameters);
int32_t AiMoveFrontStep(BtlAiRoutineContext* context, varo::ParamValue* parameters);
// Type 5: waits P0 seconds (2.0 when not above 0) times a draw in [0.5, 1.5); 1 while waiting,
// then 2; 0 without a battle character or field object. With P1 above 0 it turns to the target
// every call (AiMoveTurnToTarget with the turn limit, held for the plain wait).
int32_t AiMoveWait(BtlAiRoutineContext* context, varo::ParamValue* parameters);
// Type 8: one turn request toward the target, then 2; 0 without the character's control-action
// or action component or without a target.
int32_t AiMoveLookAt(BtlAiRoutineContext* context, varo::ParamValue* parameters);

}  // namespace vesk
