// What the battle collision list reports about command object shapes: a contact becomes a hit
// range (or a beam contact, or a character standing in a zone), an executed hit on a command
// object strikes it, and command objects block movement and lines of reach. Entries of the battle
// collision list say what they are by their kind (the position source word), their category bits
// (the group word) and, for battle bodies and command object shapes, the owner's handle in
// userWords[0]; a body's secondId names the character's part (0 the body itself).
#pragma once

#include <cstdint>

#include "game/battle/hits/btl_hit_info.h"
#include "game/collision/col_info.h"

namespace vesk {

class CBattleManager;
struct BTL_CMD_OBJ;
struct BtlCharaWork;

// Entry kinds of the battle collision list.
inline constexpr uint32_t kBtlColCharaBody = 1;
inline constexpr uint32_t kBtlColFunyaBody = 2;
inline constexpr uint32_t kBtlColCmdObj = 4;
inline constexpr uint32_t kBtlColHitable = 5;
inline constexpr uint32_t kBtlColCmdObj2 = 7;
inline constexpr uint32_t kBtlColGimmick = 8;
// Category bits: bodies and objects.
inline constexpr uint32_t kBtlColBodyBits = 0x23;
inline constexpr uint32_t kBtlColObjectBits = 0x18;
// Entry flags (flags[0]): the touch does not end the attacking object; the touch hits nothing.
inline constexpr uint8_t kBtlColPassThrough = 0x01;
inline constexpr uint8_t kBtlColNoHit = 0x02;

// The beam contact buffer: the contacts of one collision pass of a beam.
inline constexpr uint32_t kBeamContactMax = 32;
struct BEAM_CONTACT_BUFFER {
    BTL_HIT_INFO contacts[kBeamContactMax];
    uint32_t count = 0;
};
BEAM_CONTACT_BUFFER& GetBeamContactBuffer();

// The hit record of a command object itself (an immediate object's hit): its key, owner, command,
// target, parameter block and funya squad.
BTL_HIT_INFO MakeCmdObjHitInfo(const BTL_CMD_OBJ& object);

// The default contact callback of command object shapes (own entries of kind 4 only).
void OnCmdObjContact(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT* result);
// The beam callbacks: the buffer is emptied before the pass and its contacts registered after it.
// At the end the beam's scene ray (when it has one) and its nearest blocker (a character of a size
// class above the beam's pierce level) cut it: contacts beyond either are dropped, and with a
// blocker the model hears "ForceBeamHitPos" {end x, y, z, stopped by a target}.
void OnBeamBegin(COL_INFO* own);
void OnBeamEnd(COL_INFO* own);

// The scene ray of a beam: from `origin` along the unit `direction` up to `length` against the
// shapes sharing a bit of `filter`; true with the hit point when it hit something.
bool CastBtlBeamRay(const float (&origin)[3], const float (&direction)[3], float length, uint32_t filter,
                    float (&point)[3]);
// The contact callbacks of avoid zones and of script zones: a battle character body standing in
// the zone is marked.
void OnAvoidZoneContact(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT* result);
void OnZoneContact(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT* result);
// The avoid marks of the frame, before its contact pass: every character's avoid-area flags and
// avoid point are cleared, then each active avoid area (a command object of area kind A or B,
// which reports no contact of its own) marks the characters of the side its mask hits that stand
// in its first shape: the area's flag (avoidArea[0] for kind A, [1] for kind B) and its centre
// as the avoid point. An avoid zone's contact (OnAvoidZoneContact) gives its centre as well.
void UpdateBtlAvoidMarks(CBattleManager& manager);

// What an executed hit brings to a struck command object: the value the object remembers it by,
// the striking command, and its attack attribute bytes (protect: the owner's side may strike it
// without destroying it; kill: it is destroyed whatever HP it has left).
struct CMD_OBJ_HIT_VALUES {
    uint32_t value = 0;
    uint32_t cmdHandle = 0;
    uint8_t protect = 0;
    uint8_t kill = 0;
};

// An executed hit of target kind 6 strikes the first command object of the key: true when the
// hit was taken (also when the object ignores it); false when no object has the key. An object
// with battle character data loses `damage` HP and is destroyed at 0 (or at once when struck by
// its own side); one without is destroyed by any hit. A destroyed object is marked `hited` and
// goes at its next update.
bool OnCmdObjHitByAttack(uint32_t objectKey, uint32_t attacker, const CMD_OBJ_HIT_VALUES& values,
                         const BtlHitParam& block, const BTL_CMD_TARGET& target, uint32_t damage,
                         const float (&position)[3]);

// Command objects as walls: the push that takes a character's probe (its map object's radius + 1
// at start + movement) out of the walls of the opposite side, and the wall's owner. False without
// the character's map object or without command objects; a probe that touches no wall gets a zero
// push and true.
struct CMD_OBJ_PUSH {
    float push[3] = {};
    uint32_t owner = 0;
};
bool PushOutOfCmdObjWalls(CBattleManager& manager, const BtlCharaWork& chara, const float (&start)[3],
                          const float (&movement)[3], CMD_OBJ_PUSH& out);

// True when B is out of A's reach: farther apart than `distance`, or (when B has body shapes) a
// probe sphere of that radius at A does not touch B's body. False for a negative distance or a
// character without a map object.
bool CheckCharaReach(CBattleManager& manager, const BtlCharaWork& a, const BtlCharaWork& b, float distance);

}  // namespace vesk
