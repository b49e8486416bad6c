// The talk characters' motion layers and their fades.
#include "game/event/event_talk_chara.h"

#include "game/event/event_host.h"
#include "game/event/event_player.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace TalkChara {

namespace {

// Looked up by handle on every call instead of keeping a pointer, so a character whose object has
// gone gives null.
MapObject* FindChara(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && handle != 0 ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// Unlike SetLayer this never adds an entry, so starting or stopping a character without a request
// does nothing.
EV_TALK_CHARA_INFO* Find(CEventPlayer& player, uint32_t handle) {
    TalkCharaList& list = player.GetTalkCharas();
    return list.IsCreated() && handle != 0 ? list.FindByKey(handle) : nullptr;
}

// Only forgets the motion and its request. Stopping a live motion is a step of its own, which
// StopLayer and Update take before this call, while the play handle is still known.
void ClearLayer(EV_TALK_LAYER& layer) {
    layer = EV_TALK_LAYER{};
}

void PlayLayer(MapObject& object, EV_TALK_LAYER& layer, IEventHost* host) {
    // A layer without a motion is left as it is, which lets StartFace pass over unfilled layers.
    if (host == nullptr || layer.request.motionId == 0) return;
    layer.playHandle = host->PlayTalkMotion(object, layer.request, layer.layerKind);
    layer.playing = layer.playHandle != 0 ? 1 : 0;
    layer.weight = 1.0f;
    layer.fading = 0;
    layer.fadeStarted = 0;
}

void StartFade(EV_TALK_LAYER& layer) {
    // Update asks for the fade again on every frame its condition holds. Without this test the
    // timer would go back to 0 each time and the fade would never finish.
    if (layer.fadeStarted != 0) return;
    layer.fadeStarted = 1;
    layer.fading = 1;
    layer.fadeStartWeight = 1.0f;
    layer.fadeTimer = 0.0f;
}

bool IsLive(IEventHost* host, MapObject& object, const EV_TALK_LAYER& layer) {
    return host != nullptr && layer.playHandle != 0 && host->IsMotionLive(object, layer.playHandle);
}

// A motion that is no longer live does not count as ended, so it starts neither a next motion nor
// a fade.
bool HasEnded(IEventHost* host, MapObject& object, const EV_TALK_LAYER& layer) {
    return IsLive(host, object, layer) && host->IsMotionAtEnd(object, layer.playHandle);
}

}  // namespace

// With start 1, target 0, timer 0.1 and blend time 0.4, the fraction 0.25 gives progress 16383 and
// a weight of about 0.75001. Once the timer reaches the blend time, progress is 65535 and the
// weight is exactly 0, the value Update needs to end the fade.
float FadeWeight(float start, float target, float timer, float blendTime) {
    uint32_t progress = 65535;
    if (blendTime > 0.0f && timer < blendTime) {
        const float fraction = timer / blendTime;
        progress = fraction <= 0.0f ? 0u : static_cast<uint32_t>(fraction * 65535.0f);
    }
    return start + (target - start) * static_cast<float>(progress) / 65535.0f;
}

bool SetLayer(CEventPlayer& player, uint32_t handle, uint32_t layer, const EV_TALK_MOTION_REQUEST& request) {
    TalkCharaList& list = player.GetTalkCharas();
    if (!list.IsCreated() || handle == 0 || layer >= kTalkCharaLayerCount) return false;
    EV_TALK_CHARA_INFO* entry = list.FindByKey(handle);
    if (entry == nullptr) {
        entry = list.GetElement(list.InsertKey(handle));
        if (entry == nullptr) return false;
        *entry = EV_TALK_CHARA_INFO{};
        // The assignment above also wipes the handle, which is the list's key, so it has to be set
        // again or later lookups would miss the entry.
        entry->handle = handle;
    }
    EV_TALK_LAYER& l = entry->layers[layer];
    ClearLayer(l);
    l.request = request;
    l.layerKind = layer == 2 ? 4 : layer == 3 ? 5 : 0;
    // With flag 0x10 set, layers 2 and 3 get the mark, while layers 0 and 1 ignore the flag. The
    // mark is read only in state 2.
    if (layer >= 2 && (request.flags & 0x10u) != 0) l.waitForEnd = 1;
    return true;
}

void StartBase(CEventPlayer& player, uint32_t handle) {
    EV_TALK_CHARA_INFO* entry = Find(player, handle);
    MapObject* object = FindChara(handle);
    if (entry == nullptr || object == nullptr) return;
    IEventHost* host = GetEventHost();
    PlayLayer(*object, entry->layers[0], host);
    EV_TALK_LAYER& face = entry->layers[1];
    if (IsLive(host, *object, face)) {
        host->StopMotion(*object, face.playHandle);
        // The layer's request is kept, so a later StartFace can play the face motion again.
        face.playHandle = 0;
        face.playing = 0;
    }
    entry->state = 1;
}

void StartFace(CEventPlayer& player, uint32_t handle) {
    EV_TALK_CHARA_INFO* entry = Find(player, handle);
    MapObject* object = FindChara(handle);
    if (entry == nullptr || object == nullptr) return;
    IEventHost* host = GetEventHost();
    for (uint32_t i = 1; i < kTalkCharaLayerCount; ++i) PlayLayer(*object, entry->layers[i], host);
    entry->state = 2;
}

void StopLayer(CEventPlayer& player, uint32_t handle, uint32_t layer) {
    EV_TALK_CHARA_INFO* entry = Find(player, handle);
    if (entry == nullptr) return;
    MapObject* object = FindChara(handle);
    IEventHost* host = GetEventHost();
    for (uint32_t i = 0; i < kTalkCharaLayerCount; ++i) {
        // A layer of 4 or more switches this filter off, and the loop then handles all four
        // layers.
        if (layer < kTalkCharaLayerCount && i != layer) continue;
        EV_TALK_LAYER& l = entry->layers[i];
        if (object != nullptr && IsLive(host, *object, l)) host->StopMotion(*object, l.playHandle);
        // Cleared even when the object is gone, so no old handle stays in the entry.
        ClearLayer(l);
    }
}

void StopAll(CEventPlayer& player) {
    TalkCharaList& list = player.GetTalkCharas();
    if (!list.IsCreated()) return;
    // StopLayer clears layers but neither adds nor removes entries, so calling it inside this loop
    // is allowed. Layers 0 and 1 play on.
    for (EV_TALK_CHARA_INFO& entry : list) {
        StopLayer(player, entry.handle, 2);
        StopLayer(player, entry.handle, 3);
    }
}

// Next motions come first, then running fades, then new fades, so a fade started in this frame
// takes its first step in the next. While a character's object is missing its timers stand still.
void Update(CEventPlayer& player, float dt) {
    TalkCharaList& list = player.GetTalkCharas();
    if (!list.IsCreated()) return;
    IEventHost* host = GetEventHost();
    for (EV_TALK_CHARA_INFO& entry : list) {
        MapObject* object = FindChara(entry.handle);
        if (object == nullptr) continue;
        // A layer whose motion has ended goes on with its next motion (once), before any fade.
        for (EV_TALK_LAYER& layer : entry.layers) {
            if (layer.fading != 0 || layer.request.nextMotionId == 0 || !HasEnded(host, *object, layer)) continue;
            layer.request.motionId = layer.request.nextMotionId;
            // Cleared so that the next motion plays once and is not started again at its own end.
            layer.request.nextMotionId = 0;
            layer.request.startPosition = 0.0f;
            PlayLayer(*object, layer, host);
        }
        for (EV_TALK_LAYER& layer : entry.layers) {
            if (layer.fading == 0) continue;
            layer.fadeTimer += dt;
            layer.weight = FadeWeight(layer.fadeStartWeight, 0.0f, layer.fadeTimer, layer.request.blendTime);
            if (host != nullptr && layer.playHandle != 0) host->SetMotionWeight(*object, layer.playHandle, layer.weight);
            // The motion is stopped before the layer is cleared, because clearing drops the play
            // handle.
            if (layer.weight <= 0.0f) {
                if (IsLive(host, *object, layer)) host->StopMotion(*object, layer.playHandle);
                ClearLayer(layer);
            }
        }
        // After StartBase, layer 2 fades as soon as it is live, while layer 3 first plays to its
        // end. The state stays 1 until layer 3 is at its end or not live.
        if (entry.state == 1) {
            EV_TALK_LAYER& second = entry.layers[2];
            EV_TALK_LAYER& third = entry.layers[3];
            if (IsLive(host, *object, second)) StartFade(second);
            if (HasEnded(host, *object, third)) StartFade(third);
            const bool thirdShort = IsLive(host, *object, third) && !host->IsMotionAtEnd(*object, third.playHandle);
            if (!thirdShort) entry.state = 0;
        } else if (entry.state == 2) {
            for (uint32_t i = 1; i < kTalkCharaLayerCount; ++i) {
                EV_TALK_LAYER& layer = entry.layers[i];
                // A layer with a next motion has already changed over in the first loop, so this
                // test looks at the new motion.
                if (layer.waitForEnd != 0 && HasEnded(host, *object, layer)) StartFade(layer);
            }
        }
    }
}

}  // namespace TalkChara

}  // namespace vesk
