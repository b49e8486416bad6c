// Sound request handlers: what the sound manager does with each kind of queued request, and the
// default play parameters. A handler answers true when it has finished with the request (the
// manager drops it) and false to have it offered again at the next update. Handlers run on the
// sound manager's thread only; the scratch record of the volume and send-level kinds is theirs.
#pragma once

#include <cstdint>

#include "engine/sound/sound_manager.h"

namespace varo {

enum SoundRequestKind : uint32_t {
    kSoundRequestPlay = 1,
    kSoundRequestStop = 2,
    kSoundRequestPause = 3,
    kSoundRequestResume = 4,
    kSoundRequestListener = 5,
    kSoundRequestVolume = 6,
    kSoundRequestSendLevel = 7,
    kSoundRequestSourceParam = 8,
};

using SoundRequestHandlerFn = bool (*)(CSoundManager& manager, CSoundManager::PlayObject* object,
                                       CSoundManager::CueData& request);

bool PlayCueRequest(CSoundManager& manager, CSoundManager::PlayObject* object,
                    CSoundManager::CueData& request);
bool StopCueRequest(CSoundManager& manager, CSoundManager::PlayObject* object,
                    CSoundManager::CueData& request);
bool PauseCueRequest(CSoundManager& manager, CSoundManager::PlayObject* object,
                     CSoundManager::CueData& request);
bool ResumeCueRequest(CSoundManager& manager, CSoundManager::PlayObject* object,
                      CSoundManager::CueData& request);
bool ListenerRequest(CSoundManager& manager, CSoundManager::PlayObject* object,
                     CSoundManager::CueData& request);
bool VolumeRequest(CSoundManager& manager, CSoundManager::PlayObject* object,
                   CSoundManager::CueData& request);
bool SendLevelRequest(CSoundManager& manager, CSoundManager::PlayObject* object,
                      CSoundManager::CueData& request);
bool SourceParamRequest(CSoundManager& manager, CSoundManager::PlayObject* object,
                        CSoundManager::CueData& request);

// The handler of a request kind (1 to 8), or null for any other kind.
SoundRequestHandlerFn FindSoundRequestHandler(uint32_t kind);

// Category volume: the category's volume times its extra factor (1.0 for an index past the
// factor table); 1.0 for a category past the table.
float GetCategoryVolume(const CSoundManager& manager, uint32_t category);

// Frees the source entries a play request owns (unless bit 7 of the manager's allocator id is
// set) and clears the pointer.
void FreeSoundRequestSources(const CSoundManager& manager, CSoundManager::CueData& request);

// Default records: play parameters all zero with volume and second scale 1.0, and the two
// further defaults of the play set-up.
SOUND_PLAY_PARAM MakeDefaultSoundPlayParam();
inline constexpr float kSoundDefaultQuad[4] = {1.0f, 1.0f, -1.0f, 0.0f};
inline constexpr float kSoundDefaultSingle[1] = {1.0f};

}  // namespace varo
