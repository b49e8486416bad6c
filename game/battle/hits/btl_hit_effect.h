// The visible and felt side of a hit: which hit effects play at the contact (spark by source,
// element and critical, guard flashes, heal glitter) and the attacker's hit stop by level. The
// effects go through one player function (a recording one until effects are played by name), so
// the choice of names is what this module fixes.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CObject;
}

namespace vesk {

struct BTL_DAMAGE_RESULT;
struct BtlHitParam;
struct BtlCharaWork;
struct BtlCharaData;
struct BTL_HIT_ATTR;

// Plays a named effect at a position; the started effect's id, 0 when it did not start.
using BtlEffectPlayFn = uint32_t (*)(uint32_t nameHash, const float (&position)[3]);
// The player in use (null restores the effect manager's); returns the previous.
BtlEffectPlayFn SetBtlEffectPlayer(BtlEffectPlayFn player);
// Notes the request in the effect log, then plays it through the player in use.
uint32_t PlayBtlEffect(uint32_t nameHash, const float (&position)[3]);
// The same at a size: a started effect whose object is found takes the scale on all three axes.
uint32_t PlayBtlEffect(uint32_t nameHash, const float (&position)[3], float scale);

// Plays a named effect that follows a bone of a model (no bone: the model itself), its loop stage
// playing the effect's motion `motion` (0: the effect's own), at a play speed: its object steps
// `speed` times as fast as the world around it, and its speed word carries the value. Noted in
// the effect log. The started effect's object search handle; 0 without a model or when the
// effect did not start.
uint32_t PlayBtlEffectOnBone(uint32_t nameHash, const varo::CObject* model, uint32_t bone, uint32_t motion, float speed);

// The last 32 effects the hits asked for, oldest first (whether or not they started).
struct BTL_EFFECT_LOG {
    static constexpr uint32_t kCapacity = 32;
    uint32_t names[kCapacity] = {};
    uint32_t count = 0;
    uint32_t serial = 0;
};
BTL_EFFECT_LOG& GetBtlEffectLog();
bool BtlEffectLogHas(uint32_t nameHash);

struct BTL_HIT_EFFECT_CONTEXT {
    const BTL_DAMAGE_RESULT* result = nullptr;
    const BtlHitParam* block = nullptr;
    uint32_t cmdHash = 0;
    uint32_t targetId = 0;
    uint32_t targetKind = 0;
    const BtlCharaWork* attacker = nullptr;
    const BtlCharaWork* target = nullptr;
    const BtlCharaData* targetData = nullptr;
    const void* part = nullptr;
    const BTL_HIT_ATTR* attr = nullptr;
    float contact[3] = {};
    float second[3] = {};
    uint32_t cmdObjPart = 0;
    uint8_t forceShown = 0;
    uint8_t hardHit = 0;  // the target is hard against the hit (status 22 contact or sphere mode)
};

// Where a hit effect shows around a struck character, so that it lands on the side the blow came
// from: the contact where the shapes met, the point of the attacking shape, the target's centre
// (its feet), its hit width (GetHitEffectWidth) and height, and two uniform draws in [0, 1) that
// pick the spot within the effect's spread.
struct HIT_EFFECT_PLACE {
    varo::TVector3 contact{0.0f, 0.0f, 0.0f};
    varo::TVector3 source{0.0f, 0.0f, 0.0f};
    varo::TVector3 centre{0.0f, 0.0f, 0.0f};
    float width = 0.0f;
    float height = 0.0f;
    float draws[2] = {0.5f, 0.5f};
};
// On the ground plane about the centre: a contact behind the target, or closer to its centre
// than the hit width, is pushed out towards the source; one still 80 degrees or more round from
// the source falls back to the target's rim facing it. The spot then spreads sideways by up to
// "hit_effect_rand_width_rev" percent of the width and up and down by up to
// "hit_effect_rand_height_rev" percent of the height about the contact's height (no spread at the
// fall-back rim). The contact as it is with "hit_effect_sword_pos" off, no width, or a source
// straight above or below the centre.
varo::TVector3 PlaceHitEffect(const HIT_EFFECT_PLACE& place);
// The same for a blow on a battle character whose field model carries its size: the contact as it
// is when the character, its model or its size is missing. Draws from random channel 2.
varo::TVector3 PlaceBtlHitEffect(const BtlCharaWork* target, const float (&contact)[3], const float (&source)[3]);

// Plays the hit's effects; `effectId` takes the last hit effect started (0 none).
void PlayBtlHitEffect(const BTL_HIT_EFFECT_CONTEXT& context, uint32_t* effectId);

// The stop and reset of a hit-stop level: levels above 5 stop nothing; with `shift` levels 2-5
// are lowered by one first.
void GetBtlHitStopTime(uint32_t level, float* stop, float* reset, bool shift);
// The attacker's animation holds still for the level of the hit: the attribute's hit-stop level,
// or (with `useReaction`) the reaction level shifted; two commands never stop.
void ApplyBtlHitStop(BtlCharaWork* attacker, const BtlHitParam& block, uint32_t cmdHash, uint8_t reactionLevel,
                     uint8_t attrHitStopLevel, bool useReaction);

}  // namespace vesk
