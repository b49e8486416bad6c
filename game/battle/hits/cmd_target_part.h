// The hit-collision part a command's target names. A command keeps its targets as references
// {handle, part name hash, kind}; a bullet or an attached effect aimed at one wants the index of
// that part among the target object's collision sets, so that it follows the part rather than
// the object's origin. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

struct BTL_CMD_TARGET;

// Target reference kinds.
enum CmdTargetKind : uint32_t {
    kCmdTargetBattleChara = 1,  // battle character handle
    kCmdTargetFunyaUnit = 2,  // companion creature unit handle
    kCmdTargetMapObject = 3,  // map object handle
    kCmdTargetHitable = 4,  // hitable object id (the map's breakable props)
    kCmdTargetEngineObject = 5,  // engine object search handle
    kCmdTargetCmdObj = 6,  // battle command object key
};

// The engine object a target reference names, or null (another kind, a stale handle, no battle
// for the kinds that live in one).
varo::CObject* FindCmdTargetObject(const BTL_CMD_TARGET& target);
// A command hit's reference to a named collision shape of an owner: {owner handle or id, shape
// name hash, owner kind}.
struct CMD_HIT_SHAPE_REF {
    uint32_t owner = 0;
    uint32_t shapeHash = 0;
    uint32_t kind = 0;
};
using CmdHitShapeResolver = int32_t (*)(const CMD_HIT_SHAPE_REF& ref);

// One resolver per owner kind: the index of the owner's collision shape with the reference's name
// hash, or -1; each answers -1 at once for a reference of another kind, and for a stale or
// out-of-range handle, a missing object, shape set or collision component, or an unknown name.
// 1 battle character (slot below 195 holding the handle, then its map object), 2 funya unit (its
// character's map object), 3 map object (slot below 512 holding the handle), 4 hitable object
// (the first of the map's 128 with the id, then its map object), 5 engine object by search handle,
// 6 battle command object by key (its engine object). Kinds 3 and 5 refuse a name hash of 0.
int32_t ResolveBattleCharaHitShape(const CMD_HIT_SHAPE_REF& ref);
int32_t ResolveFunyaUnitHitShape(const CMD_HIT_SHAPE_REF& ref);
int32_t ResolveMapObjectHitShape(const CMD_HIT_SHAPE_REF& ref);
int32_t ResolveHitableObjectHitShape(const CMD_HIT_SHAPE_REF& ref);
int32_t ResolveEngineObjectHitShape(const CMD_HIT_SHAPE_REF& ref);
int32_t ResolveCmdObjHitShape(const CMD_HIT_SHAPE_REF& ref);
// The resolver of an owner kind: null for kind 0 and kinds above 6.
CmdHitShapeResolver GetCmdHitShapeResolver(uint32_t kind);
// Through the kind's resolver; -1 for a kind without one.
int32_t FindCmdHitShapeIndex(const CMD_HIT_SHAPE_REF& ref);

// The index of the target object's collision set whose name hash is the reference's part hash
// (FindCmdHitShapeIndex of {handle, part, kind}); -1 for no part (hash 0), no object, no collision
// collection or no such set.
int32_t ResolveTargetPartIndex(const BTL_CMD_TARGET& target, int32_t* outIndex = nullptr);
// The part index of a battle character reference (kind 1) when some live battle character has
// the character id `charaId`; -1 (also to outIndex) otherwise.
int32_t FindBattleCharaPartIndex(int32_t* outIndex, uint32_t charaId, const BTL_CMD_TARGET& target);
// The map object handle of a live battle character (also to outHandle); 0 for a stale handle or
// without a battle.
uint32_t GetBattleCharaMapHandle(uint32_t* outHandle, uint32_t btlCharaHandle);

}  // namespace vesk
