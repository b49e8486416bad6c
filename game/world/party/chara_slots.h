// Services of a field character that its builder runs each frame: polling its five part slots
// and twenty extra resource slots through their load states (negative or 0 idle, 1 requested,
// 2 and 3 loading, 4 done), two-stage motion requests on its motion layers and reading the layers
// back, and the party leader's look-ahead, which points the head at a step ahead or into a turn.
// A full model-controller queue leaves a request unposted; nothing else is allocated. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct MapObject;
struct MDL_HANDLE;

inline constexpr int32_t kCharaSlotRequested = 1;
inline constexpr int32_t kCharaSlotLoading = 2;
inline constexpr int32_t kCharaSlotStaging = 3;
inline constexpr int32_t kCharaSlotDone = 4;

// Advance the slot(s); true while any is still busy.
bool PollExtraSlot(MapObject& character, uint32_t index);
bool PollExtraSlots(MapObject& character);
bool PollPartSlot(MapObject& character, uint32_t index);
bool PollPartSlots(MapObject& character);

struct CHARA_MOTION_STAGE {
    uint32_t motionHash = 0;
    int32_t flags = 0;
    float blend = 0.0f;
    int32_t startFrame = -1;  // negative: none
};

// A motion for a layer and the one that follows it once the first has played a cycle.
struct CHARA_MOTION_LAYER_REQUEST {
    CHARA_MOTION_STAGE first;
    uint8_t pending = 0;
    CHARA_MOTION_STAGE followUp;  // motion 0: none
    uint8_t armed = 0;
};

struct CHARA_MOTION_LAYER_STATE {
    uint32_t playHandle = 0;
    uint32_t motionHash = 0;
    float normalizedTime = 0.0f;
    uint8_t cycleCompleted = 0;
};

inline constexpr int32_t kCharaMotionLoop = 0x10;

// Plays the pending requests of the layers and starts armed follow-ups.
void ApplyMotionLayers(const MDL_HANDLE& model, CHARA_MOTION_LAYER_REQUEST* requests, CHARA_MOTION_LAYER_STATE* states,
                       uint32_t count);
// Fills the layer states from the plays of the character's animation.
void ReadMotionLayers(const MDL_HANDLE& model, CHARA_MOTION_LAYER_STATE* states, uint32_t count);

// The leader's look-ahead for a frame of `velocity`; true when a look point was set (look-at
// mode 2 and the point in the character's drive record).
bool UpdateLookAhead(MapObject& character, const varo::TVector3& velocity, float dt);

}  // namespace vesk
