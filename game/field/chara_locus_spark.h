// A character's weapon trail variation and the sparks its weapon strikes from the ground. The
// variation is the first entry of the locus configuration's list that names the character (by its
// parameter id) or is the default entry; the trail runs between the nodes "trc00" and "trc01" of
// the object the variation belongs to. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"

namespace varo {
class CObject;
struct ParamValue;
}  // namespace varo

namespace vesk {

struct LocusDefineRecord;

inline constexpr uint32_t kLocusNodeFrom = varo::ConstCrc32("trc00");
inline constexpr uint32_t kLocusNodeTo = varo::ConstCrc32("trc01");

// The character's variation entry, or null (no character, no loaded list, no entry for it).
// `outHandle` gets the search handle of the object the trail belongs to and `outNodes` the node
// pair (both may be null). The party's weapons carry no trail id of their own, so the entry is
// always the character's.
const LocusDefineRecord* SelectLocusVariation(uint32_t* outHandle, uint32_t* outNodes, varo::CObject* chara);

// The character's spark: the one its locus monitor keeps, restarted, or a new spark object
// ("spk_<id>_<counter>", memory area 23, tag 5) on the variation's object with the variation's
// spark effect. Null without a monitor, without a variation or when the spark cannot be made.
varo::CObject* PlayLocusSpark(varo::CObject* chara);

// The weapon trail of "OnEventLocus" (arguments: the key's parameters with "LOCUS_START" and
// "LOCUS_LINK" each followed by its value, the motion's name hash, the four timing floats, the
// event's index). The character's locus monitor is found, or added with its list made. A trail
// registered under {motion hash, link id} whose object still has its trail is fed on (and delayed
// while its start frame lies ahead). Otherwise a variation with its has-trail flag and the system
// locus definition of the variation's trail id make a new trail "lcs_<id>_<counter>" through the
// game's locus controller, between the variation's two nodes, living the definition's life (value
// 15, seconds), the key's span and twice the motion's blend plus 3 frames; it is registered in the
// monitor. Null when nothing runs or can be made.
varo::CObject* PlayLocusTrail(varo::CObject* chara, const varo::ParamValue* args, uint32_t count);

// "OnEventLocus" and "OnEventLocusSpark".
bool OnMotEventLocus(varo::CObject* owner, const varo::ParamValue* args, uint32_t count);
bool OnMotEventLocusSpark(varo::CObject* owner, const varo::ParamValue* args, uint32_t count);

}  // namespace vesk
