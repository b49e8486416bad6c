// Sound request handlers and their dispatch table.
#include "engine/sound/sound_request.h"

#include <algorithm>

#include "engine/foundation/allocator.h"

namespace varo {

using SoundPlayObject = CSoundManager::PlayObject;
using SoundCueData = CSoundManager::CueData;

// Runs one queued sound request at a time against the sound controller. FindSoundRequestHandler
// turns a request's kind into a handler, and the handler returns true when the request is finished
// or false when it has to be run again. Handlers for play, pause, volume and send level first ask
// ResourceGate whether the object's bank is usable, while the others go straight to the
// controller. Volume and send level pass their request to the per-object step through one shared
// global, so they must not overlap or nest. Final levels are worked out here from the object, its
// category and the manager's master values.
SOUND_PLAY_PARAM MakeDefaultSoundPlayParam() {
    SOUND_PLAY_PARAM p{};
    p.volume = 1.0f;
    p.secondScale = 1.0f;
    return p;
}

float GetCategoryVolume(const CSoundManager& manager, uint32_t category) {
    const SOUND_CATEGORY* c = manager.GetCategory(category);
    if (c == nullptr) return 1.0f;
    return c->volume * manager.GetExtraVolumeFactor(c->extraIndex);
}

// Frees the source array only when the allocator id lacks the kAreaNotOwned bit. The pointer is
// cleared either way, so a second call on the same request does nothing.
void FreeSoundRequestSources(const CSoundManager& manager, SoundCueData& request) {
    SOUND_PLAY_PARAM& play = request.params.play;
    if (play.sources == nullptr) return;
    if ((manager.GetAllocatorId() & kAreaNotOwned) == 0)
        FreeToAllocator(play.sources, manager.GetAllocatorId());
    play.sources = nullptr;
}

namespace sound_request {

// What the resource gate decided for a request about one object.
enum class Gate { kGo, kDrop, kRetry };

// A null object passes at once, because such a request belongs to no single bank. A missing
// resource drops the request, and a bank still loading asks for another try.
Gate ResourceGate(CSoundManager& manager, const SoundPlayObject* object) {
    if (object == nullptr) return Gate::kGo;
    const CResSound* resource = manager.FindResource(object->resourceHash);
    if (resource == nullptr) return Gate::kDrop;
    ISoundController* controller = manager.GetController();
    if (controller != nullptr && controller->IsLoading(resource->bank)) return Gate::kRetry;
    return Gate::kGo;
}

// The sum is capped at 1: a base of 0.7 with an offset of 0.5 gives 1.0, not 1.2.
float SendLevelOf(const CSoundManager& manager, const SoundPlayObject& object) {
    const SOUND_CATEGORY* c = manager.GetCategory(object.category);
    return std::min(1.0f, (c ? c->baseSendLevel : 0.0f) + object.sendLevelOffset);
}

// The volume and send-level requests copy themselves here for the per-object step.
SoundCueData g_levelScratch;

template <class Fn>
void ForEachTarget(CSoundManager& manager, SoundPlayObject* object, Fn&& fn) {
    if (object != nullptr) {
        fn(*object);
        return;
    }
    for (SoundPlayObject& each : manager.GetPlayObjects()) fn(each);
}

// Reads the filter from g_levelScratch, so the caller must copy its request there first. An object
// without a playback is skipped whole, which leaves its stored level as it was.
bool LevelTargetMatches(const SoundPlayObject& object) {
    if (object.playback == 0) return false;
    return g_levelScratch.categoryFilter == CSoundManager::kAllCategories ||
           g_levelScratch.categoryFilter == object.category;
}

}  // namespace sound_request

bool PlayCueRequest(CSoundManager& manager, SoundPlayObject* object, SoundCueData& request) {
    using namespace sound_request;
    if (object != nullptr) {
        const Gate gate = ResourceGate(manager, object);
        if (gate == Gate::kRetry) return false;
        if (gate == Gate::kDrop) return true;  // the manager frees the sources as it drops it
        // Scaling happens on a copy, so the queued request keeps its own values. The copy still
        // points at the request's source array, which therefore has to outlive the Play call
        // below.
        SOUND_PLAY_PARAM params = request.params.play;
        params.volume *=
            GetCategoryVolume(manager, object->category) * object->volume * manager.GetMasterVolume();
        const SOUND_CATEGORY* category = manager.GetCategory(object->category);
        params.secondScale *= (category ? category->secondScale : 1.0f) * manager.GetMasterSecondScale();
        // Carries over a pause that was requested before the object had a playback.
        if (object->paused) params.startPaused = 1;
        params.sendLevel = SendLevelOf(manager, *object);
        const CResSound* resource = manager.FindResource(object->resourceHash);
        ISoundController* controller = manager.GetController();
        const uint64_t playback = controller ? controller->Play(object->cueId, resource->bank, params) : 0;
        if (playback != 0) {
            object->playback = playback;
            object->state = CSoundManager::kObjectPlaying;
        } else {
            // A refused play, or a missing controller, ends the object here, and the request still
            // counts as finished.
            object->done = 1;
        }
    }
    FreeSoundRequestSources(manager, request);
    return true;
}

// Takes several runs: while the sound is preparing or playing it asks for the stop and returns
// false, then waits through the stopping state. Only when the controller reports neither of these
// is the object marked done and the request finished.
bool StopCueRequest(CSoundManager& manager, SoundPlayObject* object, SoundCueData& request) {
    ISoundController* controller = manager.GetController();
    if (object == nullptr || controller == nullptr) return true;
    switch (controller->GetPlayState(object->playback)) {
        case kSoundStopping:
            return false;
        case kSoundPlaying:
        case kSoundPreparing:
            controller->Stop(object->playback, &request.params.stop);
            return false;
        default:  // ended, or no playback at all
            object->done = 1;
            return true;
    }
}

namespace sound_request {
// With a null object this covers every play object, and the bank check is passed over.
bool PauseOrResume(CSoundManager& manager, SoundPlayObject* object, bool pause) {
    const Gate gate = ResourceGate(manager, object);
    if (gate == Gate::kRetry) return false;
    if (gate == Gate::kDrop) return true;
    ISoundController* controller = manager.GetController();
    ForEachTarget(manager, object, [&](SoundPlayObject& each) {
        if (each.playback != 0 && controller != nullptr) {
            if (pause) {
                controller->Pause(each.playback);
            } else {
                controller->Resume(each.playback);
            }
        }
        // Set even without a playback, since PlayCueRequest reads this flag when it starts the
        // object.
        each.paused = pause ? 1 : 0;
    });
    return true;
}
}  // namespace sound_request

bool PauseCueRequest(CSoundManager& manager, SoundPlayObject* object, SoundCueData&) {
    return sound_request::PauseOrResume(manager, object, true);
}

bool ResumeCueRequest(CSoundManager& manager, SoundPlayObject* object, SoundCueData&) {
    return sound_request::PauseOrResume(manager, object, false);
}

bool ListenerRequest(CSoundManager& manager, SoundPlayObject*, SoundCueData& request) {
    if (ISoundController* controller = manager.GetController())
        controller->SetListener(request.params.listener);
    return true;
}

// Stores the new level, then sends the full product to the controller. With a level of 0.5, a
// category volume of 0.8 and a master of 0.5, the voice gets 0.2.
bool VolumeRequest(CSoundManager& manager, SoundPlayObject* object, SoundCueData& request) {
    using namespace sound_request;
    const Gate gate = ResourceGate(manager, object);
    if (gate == Gate::kRetry) return false;
    if (gate == Gate::kDrop) return true;
    g_levelScratch = request;
    ISoundController* controller = manager.GetController();
    ForEachTarget(manager, object, [&](SoundPlayObject& each) {
        if (!LevelTargetMatches(each)) return;
        // A negative level keeps the object's own volume but still recomputes and sends the
        // product, so a changed category or master volume reaches a running sound.
        if (g_levelScratch.params.level.level >= 0.0f) each.volume = g_levelScratch.params.level.level;
        const float volume =
            GetCategoryVolume(manager, each.category) * each.volume * manager.GetMasterVolume();
        if (controller != nullptr)
            controller->SetVolume(each.playback, volume, g_levelScratch.params.level.fadeTime);
    });
    return true;
}

bool SendLevelRequest(CSoundManager& manager, SoundPlayObject* object, SoundCueData& request) {
    using namespace sound_request;
    const Gate gate = ResourceGate(manager, object);
    if (gate == Gate::kRetry) return false;
    if (gate == Gate::kDrop) return true;
    g_levelScratch = request;
    ISoundController* controller = manager.GetController();
    ForEachTarget(manager, object, [&](SoundPlayObject& each) {
        if (!LevelTargetMatches(each)) return;
        // As with volume, a negative value keeps the stored offset and only sends the current sum
        // again.
        if (g_levelScratch.params.level.level >= 0.0f)
            each.sendLevelOffset = g_levelScratch.params.level.level;
        if (controller != nullptr) controller->SetSendLevel(each.playback, SendLevelOf(manager, each));
    });
    return true;
}

// Acts on one object only; a null object finishes the request without touching any play.
bool SourceParamRequest(CSoundManager& manager, SoundPlayObject* object, SoundCueData& request) {
    ISoundController* controller = manager.GetController();
    if (object == nullptr || controller == nullptr) return true;
    controller->SetSourceParam(object->playback, request.params.source.entry,
                               request.params.source.entryNumber);
    return true;
}

namespace sound_request {
// The position in this table is the request kind, so the order must match the kinds in use: 1 is
// play, 5 the listener, 8 the source parameters. Kind 0 has no handler.
constexpr SoundRequestHandlerFn kHandlers[] = {
    nullptr,         PlayCueRequest, StopCueRequest,   PauseCueRequest,    ResumeCueRequest,
    ListenerRequest, VolumeRequest,  SendLevelRequest, SourceParamRequest,
};
}  // namespace sound_request

// Returns null for kind 0 and for 9 or above, so the caller has to check before calling.
SoundRequestHandlerFn FindSoundRequestHandler(uint32_t kind) {
    constexpr uint32_t n = sizeof sound_request::kHandlers / sizeof sound_request::kHandlers[0];
    return kind < n ? sound_request::kHandlers[kind] : nullptr;
}

}  // namespace varo
