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
// pair (both may be null). The first entry of the party member's first weapon's trail id gives
// the weapon's object; an entry of the character's parameter, or a default entry, gives the
// character itself.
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
// 15, seconds), the key's span (at the motion's time per frame) and twice the motion's blend plus 3
// frames (at most 65,535); it is registered in the monitor. Null when nothing runs or can be
// made.
varo::CObject* PlayLocusTrail(varo::CObject* chara, const varo::ParamValue* args, uint32_t count);

// The weapon a party character holds: the first weapon equipped in the party slot whose field
// object's model is the character, while the inventory still holds that piece; 0 for anything
// else (no party, not a member, no weapon, a stale handle). With `outObject` also the engine
// object (search handle) of that weapon's model, 0 when it has none.
uint32_t FindCharaLocusWeaponItem(varo::CObject* chara, uint32_t* outObject = nullptr);

// The element effect of the character's weapon: "ew01100" to "ew01500" for its battle character's
// first element enchant 1 to 5 (0 for enchant 0); without an enchant, the first element passive
// (effect types 41 to 45) among the weapon piece's active passives in slot order (a cursed piece's
// curse in place of its first, none of its second, its third unless under the content curse).
// 0 without a battle manager, a field object, a battle character, an element or a weapon piece.
uint32_t GetLocusElementEffect(uint32_t weaponItem, varo::CObject* chara);

// The element effect of "OnEventLocus" (not before its "LOCUS_START" frame): the one the monitor
// keeps under {0, -1}, shown again from its start, or a new one at the variation's node "trc01"
// on the variation's object with the variation's scale (value 8), set along the blade by the node
// distance times the definition's offset factor (value 16) and the variation's (value 10), and
// registered in the monitor. Null without a monitor, a variation or an element.
varo::CObject* PlayLocusElementEffect(varo::CObject* chara, const varo::ParamValue* args, uint32_t count);

// "OnEventLocus" (the trail, then the element effect; true when either plays) and
// "OnEventLocusSpark".
bool OnMotEventLocus(varo::CObject* owner, const varo::ParamValue* args, uint32_t count);
bool OnMotEventLocusSpark(varo::CObject* owner, const varo::ParamValue* args, uint32_t count);

}  // namespace vesk
