// Talk characters: per speaking character (16 at most, keyed by its field object handle) up to
// four motion layers that the event's talk commands fill and start (layer 0 the body, layers 1-3
// the face; layers 2 and 3 play as face layers 1 and 2), and that blend out over their blend time
// once their motion has ended. The motions play through the event host; a character whose model
// is gone is passed over. Emptied at every part reset. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "game/event/event_records.h"

namespace vesk {

class CEventPlayer;

inline constexpr uint32_t kTalkCharaCapacity = 16;
inline constexpr uint32_t kTalkCharaLayerCount = 4;

// A motion request of a layer, as a talk command gives it.
struct EV_TALK_MOTION_REQUEST {
    uint32_t motionId = 0;
    uint32_t flags = 0;  // bit 4: layers 2 and 3 wait for their motion's end before fading
    float blendTime = 0.0f;
    float speed = 1.0f;
    float startPosition = 0.0f;  // a fraction of the motion
    float second = 0.0f;
    // Played on the layer in its place once its motion has come to its end (0: none).
    uint32_t nextMotionId = 0;
};

struct EV_TALK_LAYER {
    uint32_t playHandle = 0;
    EV_TALK_MOTION_REQUEST request;
    uint8_t layerKind = 0;  // layer 2: 4, layer 3: 5, others 0
    uint8_t playing = 0;
    uint8_t waitForEnd = 0;
    uint8_t fadeStarted = 0;
    uint8_t fading = 0;
    float fadeStartWeight = 1.0f;
    float fadeTimer = 0.0f;
    float weight = 1.0f;
};

struct EV_TALK_CHARA_INFO {
    uint32_t handle = 0;  // field object handle
    uint8_t state = 0;  // 0 idle, 1 base layer started, 2 face layers started
    EV_TALK_LAYER layers[kTalkCharaLayerCount];

    static constexpr auto kListKey = &EV_TALK_CHARA_INFO::handle;
};

using TalkCharaList = EventRecordList<EV_TALK_CHARA_INFO, uint32_t>;

namespace TalkChara {
// Finds or adds the character's entry, clears the layer and takes the request; false when the
// list is full, the handle 0 or the layer above 3.
bool SetLayer(CEventPlayer& player, uint32_t handle, uint32_t layer, const EV_TALK_MOTION_REQUEST& request);
// Plays layer 0 (a running layer-1 motion stops); state 1.
void StartBase(CEventPlayer& player, uint32_t handle);
// Plays layers 1, 2 and 3; state 2.
void StartFace(CEventPlayer& player, uint32_t handle);
// Stops the layer's motion when it is live and clears it; a layer above 3 stops all four.
void StopLayer(CEventPlayer& player, uint32_t handle, uint32_t layer);
// Layers 2 and 3 of every entry.
void StopAll(CEventPlayer& player);
// The fades of one frame.
void Update(CEventPlayer& player, float dt);
// The fade's weight: start + (target - start) x progress / 65535, progress the 16-bit fraction of
// the time over the blend time (the whole way at once for a blend time not above 0).
float FadeWeight(float start, float target, float timer, float blendTime);
}  // namespace TalkChara

}  // namespace vesk
