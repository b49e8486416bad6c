// The weight handlers of a character's permanent extra motion layers. Motion i of a multi-motion
// set plays on track 31 + i; the set's handler name picks one rule that sets the layers' weights
// each frame from the character's state (an angry face, a core that opens and closes, a timer, a
// position value). A handler only writes weights, play flags and (once) a rewind; it never starts
// or stops a motion, and it never touches a track at or past 31 + the set's motion count.
#pragma once

#include <cstdint>

#include "game/data/battle/act_cfg.h"

namespace varo {
class gmdCObjPlayAnime;
}

namespace vesk {

class CCharaActParam;

// Layer i of a set plays on this track.
inline constexpr uint8_t kActLayerFirstTrack = 31;

// (set, the character's animation player, its action parameters) -> false when an argument is
// missing (or the rule refuses the set), else true after setting the weights.
using LayerWeightHandler = bool (*)(const ACT_MULTI_MOT_INFO* info, varo::gmdCObjPlayAnime* player,
                                    CCharaActParam* param);

// The handler of a name hash, or null for a name the table does not know (the layers then keep
// the weights they were started with).
LayerWeightHandler FindLayerWeightHandler(uint32_t nameHash);

// What the battle answers for the "RAMIKIRU_CHANGE" rule: the battle character of a parameter id.
class ILayerWeightBattle {
public:
    // The phase byte of the battle character with that parameter id and whether its current HP is
    // 0; false when no battle character has the id.
    virtual bool FindBattleCharaPhase(uint32_t paramIdHash, uint8_t* outPhase, bool* outHpZero) const = 0;

protected:
    ~ILayerWeightBattle() = default;
};

}  // namespace vesk
