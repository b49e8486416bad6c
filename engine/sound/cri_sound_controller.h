// CCriSoundController: the one ISoundController, over the headless mixer of platform/audio. It
// owns a fixed pool of voices (a player with its fader and 3D source each), the project's
// category table, and the cue sheets it loads (at once, or read in the background and finished
// on the sound thread). A sound with several points is placed at the point of its polyline
// nearest to the listener.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/file/file_operate.h"
#include "engine/sound/sound_controller.h"

namespace plat::audio {
struct CueSheet;
}

namespace varo {

// One cue of a cue sheet, found by the CRC-32 of its name.
struct SOUND_CUE_ENTRY {
    uint32_t cueKey;
    uint32_t cueId;
    uint32_t categoryIds[4];
    uint16_t categoryCount;
};

struct SOUND_CUE_SHEET {
    char path[256];
    uint8_t* fileData;
    uint32_t fileSize;
    FileHandle file;
    plat::audio::CueSheet* acb;
    SOUND_CUE_ENTRY* cueTable;
    uint32_t cueCount;
    uint32_t attachedCount;
    // 0 idle, 1 file data read and waiting for the sound thread, 2 loaded there and waiting for
    // the main thread. The thread only reads a stage-1 record and sets 2 with release order.
    std::atomic<uint8_t> stage;
    uint8_t background;
};

struct SOUND_VOICE {
    uint32_t player;
    uint32_t cueKey;  // non-zero while in use
    int32_t playback;
    SOUND_POINT* points;
    uint32_t pointCount;
    float position[3];
    float direction[3];
    SOUND_3D_SETTINGS settings;
    uint32_t categoryIds[4];
    uint16_t categoryCount;
    uint8_t stopping;
    uint8_t useDirection;
    uint8_t needsUpdate;
};

struct SOUND_CATEGORY_ENTRY {
    uint32_t id;
    uint32_t nameHash;
    char name[16];
    uint8_t send;
};

struct SOUND_CONTROLLER_INIT {
    uint8_t areaA = 32;
    uint8_t areaB = 33;
    uint8_t areaC = 34;
    const char* projectName = nullptr;  // project file path without ".acf"
    const char* sendBus = "BUS2";
    int32_t standardVoices = 128;
    int32_t hcaMxVoices = 8;
};

class CCriSoundController final : public ISoundController {
public:
    // Set-up failures are not reported: later operations find empty handles and do nothing.
    void Init(const SOUND_CONTROLLER_INIT& init);
    void Term();
    bool IsInitialized() const { return m_voices != nullptr; }

    SOUND_CUE_SHEET* LoadCueSheet(const SOUND_BANK_REQUEST& request) override;
    void ReleaseCueSheet(SOUND_CUE_SHEET* sheet) override;
    bool IsCueSheetLoading(const SOUND_CUE_SHEET* sheet) override;
    bool IsCueSheetLoaded(const SOUND_CUE_SHEET* sheet) override;
    bool HasCue(uint32_t cueKey, const SOUND_CUE_SHEET* sheet) override;
    SOUND_VOICE* Play(uint32_t cueKey, SOUND_CUE_SHEET* sheet, const SOUND_PLAY_PARAM& params) override;
    void Stop(SOUND_VOICE* voice, const SOUND_STOP_PARAM* params) override;
    void Pause(SOUND_VOICE* voice) override;
    void Resume(SOUND_VOICE* voice) override;
    uint32_t GetStatus(const SOUND_VOICE* voice) override;
    bool IsPaused(const SOUND_VOICE* voice) override;
    void SetVolume(SOUND_VOICE* voice, float volume, float fadeTime) override;
    void SetSendLevel(SOUND_VOICE* voice, float level) override;
    void ResetVoice(SOUND_VOICE* voice) override;
    void EndFrame() override;
    void UpdateVoice(SOUND_VOICE* voice) override;
    void UpdateCueSheet(SOUND_CUE_SHEET* sheet) override;
    void CompleteCueSheet(SOUND_CUE_SHEET* sheet) override;
    void SetListener(const float (&position)[3], const float (&front)[3]) override;
    void SetPoint(SOUND_VOICE* voice, const SOUND_POINT& point, uint32_t index) override;
    void SetPoints(SOUND_VOICE* voice, const SOUND_POINT* points, uint32_t count) override;
    void Set3dSettings(SOUND_VOICE* voice, const SOUND_3D_SETTINGS& values, uint8_t flags) override;
    bool GetVoiceInfo(const SOUND_VOICE* voice, SOUND_VOICE_INFO* info) override;
    void SetCategoryVolume(const char* name, float volume) override;
    bool GetCategoryVolume(const char* name, float* volume) override;
    bool GetCategoryCount(uint32_t* count) override;
    uint32_t SetCategorySend(const uint32_t* nameHash, bool flag) override;

    // The cue-table entry of a key (the first of equal keys), null when none.
    static const SOUND_CUE_ENTRY* FindCue(const SOUND_CUE_SHEET* sheet, uint32_t cueKey);
    int32_t GetVoiceCount() const { return m_voiceCount; }
    SOUND_VOICE* GetVoice(int32_t index) const {
        return index >= 0 && index < m_voiceCount ? &m_voices[index] : nullptr;
    }
    const SOUND_CATEGORY_ENTRY* GetCategoryTable() const { return m_categories; }
    const float (&GetListenerPosition() const)[3] { return m_listenerPosition; }

private:
    SOUND_VOICE* TakeFreeVoice();
    void PlaceSource(SOUND_VOICE& voice);
    void AttachWaveBanks(SOUND_CUE_SHEET& sheet);
    void BuildCueTable(SOUND_CUE_SHEET& sheet);
    bool BuildPath(SOUND_CUE_SHEET& sheet, const char* name, bool expand);

    uint8_t m_areaA = 0;
    uint8_t m_areaB = 0;
    uint8_t m_areaC = 0;
    uint8_t m_listenerMoved = 0;
    SOUND_VOICE* m_voices = nullptr;
    int32_t m_voiceCount = 0;
    int32_t m_cursor = 0;
    SOUND_CATEGORY_ENTRY* m_categories = nullptr;
    int32_t m_categoryCount = 0;
    float m_listenerPosition[3] = {};
    float m_listenerFront[3] = {0.0f, 0.0f, 1.0f};
    char m_sendBus[64] = {};
};

// The process-wide controller the sound manager drives.
CCriSoundController& GetCriSoundController();

}  // namespace varo
