// The small effects of a character's feet: a footprint where a foot touches the ground, and the
// dust or splash of a jump and of a landing. Each depends on the ground material under the
// character: the lowest set bit of its 16 material bits selects a row of the effect table's
// ground attribute list ({name hash, footprint, jump, jump of size class 10, landing, landing of
// size class 10}). A row named "s11" plays nothing while the character's water probes touch water.
// Jumps and landings on ground without material bits play "ee01000" and "ee01010". Main thread;
// every missing piece (component, table, node, failed play) gives null and plays nothing.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
struct ParamValue;
}  // namespace varo

namespace vesk {

class CGameSoundManager;

// The two nodes of a foot: the effect stands at the first, else at the second.
struct FootNodes {
    uint32_t first = 0;
    uint32_t second = 0;
};

// The foot nodes of a motion event's limb number (0 "l_l4"/"l_l3", 1 "r_l4"/"r_l3", 2 "l_a5",
// 3 "r_a5", 4 "l_l6", 5 "r_l6"); none for another limb.
FootNodes GetLimbFootNodes(int32_t limb);

// Bit 0 of `force` plays the footprint without the movement test (a moving character running one
// of the run motions, in movement state 3, or with its forced-footprint flag).
varo::CObject* PlayFootprintEffect(varo::CObject* chara, const FootNodes& nodes, uint32_t motionHash, uint32_t force);
// `values`: the event's optional code/value list (code 2 attach node, 6 offset, 7 attach mode,
// 9 scale factors; any other code, or one whose values the list lacks, ends the reading).
varo::CObject* PlayJumpEffect(varo::CObject* chara, const varo::ParamValue* values, uint32_t count);
varo::CObject* PlayLandingEffect(varo::CObject* chara, const varo::ParamValue* values, uint32_t count);

// A footstep's sound at the foot bone, in the motion sound group: the sounds of the object's
// motion sound set entry "foot" (selectors 0, 0; a sound without a bone at the foot), else the
// foot cue of the footstep record of the lowest ground material of the character (the second
// foot cue for variant 1). Others than the focus object play at the focus volume. False without
// a controlled party member, for another object while an army battle runs, without a record or
// bone matrix.
bool PlayFootSound(CGameSoundManager* manager, varo::CObject* object, uint32_t footBone, uint32_t variant);

}  // namespace vesk
