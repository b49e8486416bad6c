// Funya expressions on any character of the game world: a face (a motion of the funya common act
// data, chosen by facial type when none is named) over the base motion "フニャフニャ1L", and up
// to two weighted facial positions, written to the character's motion entries 2 (base), 3 (face)
// and the following ones (positions). Random picks use random channel 5. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

enum FunyaFacialType : uint8_t {
    kFunyaFacialNormal = 0,
    kFunyaFacialHappy = 1,
    kFunyaFacialAngry = 2,
    kFunyaFacialSad = 3,
    kFunyaFacialRandom = 4,  // and every type above
};

struct FUNYA_FACE_REQ {
    uint8_t type = kFunyaFacialNormal;
    uint32_t face = 0;  // 0: chosen by type
    uint32_t positionA = 0;  // both positions 0: a random pair
    float weightA = 0.0f;
    uint32_t positionB = 0;
    float weightB = 0.0f;
};

struct FUNYA_FACE_RESULT {
    uint32_t face = 0;  // 0: the face was not found (or the act data still loads)
    uint32_t positionA = 0;
    float weightA = 0.0f;
    uint32_t positionB = 0;
    float weightB = 0.0f;
    uint32_t requestPairs[4] = {};  // the positions the caller passed, as passed
};
static_assert(sizeof(FUNYA_FACE_RESULT) == 9 * sizeof(uint32_t));

// The face of a type; a type of 4 or above is drawn at random below 4.
uint32_t GetFunyaFaceName(uint8_t type);
// Plays the expression on the game character (a field object handle).
FUNYA_FACE_RESULT PlayFunyaFacialMotion(uint32_t charaHandle, const FUNYA_FACE_REQ& request);
// A funya's own expression (its facial record's face and positions, else "楽01" at "表情位置1L"),
// a random one for any other character; all zero for a stale handle.
FUNYA_FACE_RESULT PlayFunyaFacialMotionAuto(uint32_t charaHandle);

}  // namespace vesk
