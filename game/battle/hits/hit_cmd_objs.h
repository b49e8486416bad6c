// Hit command objects: short-lived battle command objects that carry a hit parameter block and
// take their hit volumes from a model's collision shape set. One object per "OnEventHit" event of
// an effect's motion (the damage shared out between them), a character's own kept hit object, a
// generic object for a character, and the death burst of the "cb00430" family. Each routine returns null, false or 0 for a stale handle, a missing model or shape
// set, or a full command object list; nothing is half made.
#pragma once

#include <cstdint>

#include "game/battle/commands/battle_cmd_obj.h"

namespace varo {
class CObject;
}

namespace vesk {

class CBattleCmdEffParam;
class CBattleManager;
struct BtlCharaWork;

// Most "OnEventHit" objects one effect makes.
inline constexpr uint32_t kEventHitObjMax = 32;

// The request's hit shapes from the model's shape set `setId` (a name hash): its model, set id,
// shape count (at most eight; a larger set is cut and reported) and each shape's kind, size and
// placement by its bone; sets `hasModel`. False without a collection, for id 0 or a missing set.
bool FillCmdObjShapesFromModel(BTL_CMD_OBJ_REQ& request, varo::CObject* model, uint32_t setId);
// The same for the guard shapes (at most four, guard side flags 24, `guardSetId`); neither the
// model nor `hasModel` is set.
bool FillCmdObjGuardShapesFromModel(BTL_CMD_OBJ_REQ& request, varo::CObject* model, uint32_t guardSetId);

// One hit object named "cmdHIT_<owner>_<model>_<index>" with its shapes from the model's set;
// with `split` it is pulsed and starts inactive. The owner may be null (side flags 0x0B then).
BTL_CMD_OBJ* SpawnHitCmdObj(CBattleManager& manager, const BtlCharaWork* owner, const BtlHitParam& block,
                            varo::CObject* model, uint32_t setId, bool split, uint32_t index);
// The effect's "OnEventHit" objects: one per event of its current motion (at most 32), or one
// object open with the motion window when the motion has none. The number made (1 when a single
// object was tried); 0 when the effect, its parameter, hit part, command record or command
// effect definition is missing.
uint32_t CreateEventHitCmdObjs(CBattleManager& manager, const BtlCharaWork* owner, varo::CObject* effect,
                               CBattleCmdEffParam& param);
// The same for a count the caller found (a repeated motion counts its events again).
uint32_t CreateEventHitCmdObjsOfCount(CBattleManager& manager, const BtlCharaWork* owner, varo::CObject* effect,
                                      CBattleCmdEffParam& param, uint32_t count);

// The owner's kept hit object of slot 0-5 (made from the command when the slot is empty), kept
// alive for this frame. False for a bad slot, zero ids or an owner without a model.
bool EnsureCharaHitCmdObj(CBattleManager& manager, uint32_t ownerHandle, uint32_t cmdId, uint32_t setId,
                          uint32_t slot);
// One event object of a command effect object outside a running command, named
// "cmdEff<effect name>_<command>_<index>_<event objects of the command>": owner, command, target
// and block from the effect's parameter, hit shapes from its hit part and guard shapes from its
// guard set. Null when the effect has no such hit shape set or the list is full.
BTL_CMD_OBJ* SpawnCmdEffObj(CBattleManager& manager, varo::CObject* effect, const CBattleCmdEffParam& param,
                            uint32_t index, bool pulsed);
// The side and mask of an event object whose effect has no character any more (nor a Funya
// squad) but its record: the party's side (15) when the effect was cast from it (hit mode 1),
// else the enemies' (112); the mask by the stored target's kind (none counts as 1): kinds 1, 2,
// 4, 6 and 10 strike the other side, 3, 5 and 7 the own side, 8 and 9 both, others nothing.
void CmdEffObjDefaultSide(const CBattleCmdEffParam& param, uint32_t& sideFlags, uint32_t& mask);
// The block a command deals from `shooter`: the command's record, kinds, status-effect run and hit
// record from the loaded battle command table (none of them for an unknown id or without a table).
void BuildCmdHitBlock(BtlHitParam& block, uint32_t shooter, uint32_t cmdId);
// The request's single shape at the first shape of the object's collision shape set `setId`, with
// that shape's kind and size. False without an object, collection, set or a first shape.
bool GetColPartMatrix(BTL_CMD_OBJ_REQ& request, varo::CObject* object, uint32_t setId);
// A manually placed command object of the character's running command (a waiting one when none
// runs): one sphere at the character's field object, kept in the first free of the command's
// hit-object slots so that it goes with the command. It starts switched off: the command's
// "OnEventHit" key of that slot switches it on for the frame. The kind and the two values stay on
// the object. Null without a command, a field object, a free slot or room in the list.
inline constexpr float kManualCmdObjRadius = 1.0f;
BTL_CMD_OBJ* SpawnManualCmdObj(CBattleManager& manager, const BtlCharaWork& chara, const int32_t* value1,
                               const int32_t* value2, uint8_t kind);
// A hit object under a given key for a live character.
BTL_CMD_OBJ* SpawnCmdObjForChara(CBattleManager& manager, uint32_t key, uint32_t ownerHandle, const BtlHitParam& block,
                                 varo::CObject* model, uint32_t setId);

// What a dying character that waits for its death command object asks for: its burst aimed at
// the target (0: the party leader's character), from a place and a 16-byte block, each used
// only with its has-byte.
struct BTL_DEATH_BURST_REQ {
    const BtlCharaWork* owner = nullptr;
    uint32_t target = 0;
    float position[3] = {};
    uint8_t block[16] = {};
    uint8_t hasPosition = 0;
    uint8_t hasBlock = 0;
};
// The burst's spawn request: key "cmdObjDeath<generate id><handle>", the vacuum command for the
// first form of the family and the blow for every other owner, the owner's attacker values in
// the command's block, the side opposite the owner's (0x70 for a party owner, 0x0B for an
// enemy) with its collision group, and the model of the command's object record. False without
// an owner or that record.
bool MakeDeathBurstRequest(const BTL_DEATH_BURST_REQ& death, BTL_CMD_OBJ_REQ& request);
// The burst itself; null when the request cannot be made or the command object list is full.
BTL_CMD_OBJ* SpawnDeathBurstCmdObj(CBattleManager& manager, const BTL_DEATH_BURST_REQ& death);

}  // namespace vesk
