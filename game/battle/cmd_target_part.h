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
    kCmdTargetArmyUnit = 4,  // army unit handle
    kCmdTargetEngineObject = 5,  // engine object search handle
    kCmdTargetCmdObj = 6,  // battle command object key
};

// The engine object a target reference names, or null (another kind, a stale handle, no battle
// for the kinds that live in one).
varo::CObject* FindCmdTargetObject(const BTL_CMD_TARGET& target);
// The index of the target object's collision set whose name hash is the reference's part hash;
// -1 for no part (hash 0), no object, no collision collection or no such set.
int32_t ResolveTargetPartIndex(const BTL_CMD_TARGET& target, int32_t* outIndex = nullptr);
// The part index of a battle character reference (kind 1) when some live battle character has
// the character id `charaId`; -1 (also to outIndex) otherwise.
int32_t FindBattleCharaPartIndex(int32_t* outIndex, uint32_t charaId, const BTL_CMD_TARGET& target);
// The map object handle of a live battle character (also to outHandle); 0 for a stale handle or
// without a battle.
uint32_t GetBattleCharaMapHandle(uint32_t* outHandle, uint32_t btlCharaHandle);

}  // namespace vesk
