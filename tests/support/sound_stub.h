// A sound controller for tests that only need live plays: every bank holds every cue, a play
// sounds until it is stopped, and nothing reaches the mixer. It keeps the last play it was given
// (cue, parameters and a copy of its points) and counts plays and stops (keeping each stop's fade). PlayingSound sets the process-wide
// sound manager up over it with one bank and starts a play.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "engine/sound/sound_manager.h"

namespace varo::test {

class StubSoundController final : public ISoundController {
public:
    SOUND_CUE_SHEET* LoadCueSheet(const SOUND_BANK_REQUEST&) override { return Sheet(); }
    void ReleaseCueSheet(SOUND_CUE_SHEET*) override {}
    bool IsCueSheetLoading(const SOUND_CUE_SHEET*) override { return false; }
    bool IsCueSheetLoaded(const SOUND_CUE_SHEET*) override { return true; }
    bool HasCue(uint32_t cueKey, const SOUND_CUE_SHEET*) override { return cueKey != 0; }
    SOUND_VOICE* Play(uint32_t cueKey, SOUND_CUE_SHEET*, const SOUND_PLAY_PARAM& params) override {
        ++plays;
        lastCue = cueKey;
        lastPlay = params;
        lastPoints.assign(params.points, params.points + (params.points != nullptr ? params.pointCount : 0));
        lastPlay.points = nullptr;
        SOUND_VOICE* voice = reinterpret_cast<SOUND_VOICE*>(&m_voices[m_next++ % 64]);
        m_ended.erase(voice);
        m_paused.erase(voice);
        if (params.startPaused) m_paused.insert(voice);
        return voice;
    }
    void Stop(SOUND_VOICE* voice, const SOUND_STOP_PARAM* params) override {
        ++stops;
        stopTimes.push_back(params != nullptr ? params->stopTime : 0.0f);
        m_ended.insert(voice);
    }
    void Pause(SOUND_VOICE* voice) override { m_paused.insert(voice); }
    void Resume(SOUND_VOICE* voice) override { m_paused.erase(voice); }
    uint32_t GetStatus(const SOUND_VOICE* voice) override {
        return voice == nullptr || m_ended.count(voice) ? kSoundEnded : kSoundPlaying;
    }
    bool IsPaused(const SOUND_VOICE* voice) override { return m_paused.count(voice) != 0; }
    void SetVolume(SOUND_VOICE*, float, float) override {}
    void SetSendLevel(SOUND_VOICE*, float) override {}
    void ResetVoice(SOUND_VOICE*) override {}
    void EndFrame() override {}
    void UpdateVoice(SOUND_VOICE*) override {}
    void UpdateCueSheet(SOUND_CUE_SHEET*) override {}
    void CompleteCueSheet(SOUND_CUE_SHEET*) override {}
    void SetListener(const float (&)[3], const float (&)[3]) override {}
    void SetPoint(SOUND_VOICE*, const SOUND_POINT&, uint32_t) override {}
    void SetPoints(SOUND_VOICE*, const SOUND_POINT*, uint32_t) override {}
    void Set3dSettings(SOUND_VOICE*, const SOUND_3D_SETTINGS&, uint8_t) override {}
    bool GetVoiceInfo(const SOUND_VOICE* voice, SOUND_VOICE_INFO* info) override {
        info->status = static_cast<int32_t>(GetStatus(voice));
        return true;
    }
    void SetCategoryVolume(const char*, float) override {}
    bool GetCategoryVolume(const char*, float*) override { return false; }
    bool GetCategoryCount(uint32_t* count) override {
        *count = 0;
        return true;
    }
    uint32_t SetCategorySend(const uint32_t* nameHash, bool) override { return nameHash ? *nameHash : 0; }

    uint32_t plays = 0;
    uint32_t stops = 0;
    std::vector<float> stopTimes;  // the fade of each stop, in order
    uint32_t lastCue = 0;
    SOUND_PLAY_PARAM lastPlay{};
    std::vector<SOUND_POINT> lastPoints;

private:
    static SOUND_CUE_SHEET* Sheet() {
        static uint64_t sheet;
        return reinterpret_cast<SOUND_CUE_SHEET*>(&sheet);
    }
    uint64_t m_voices[64] = {};
    uint32_t m_next = 0;
    std::set<const SOUND_VOICE*> m_ended;
    std::set<const SOUND_VOICE*> m_paused;
};

// The process-wide sound manager over the stub (memory area `area`) with one bank, for the
// scope; `handle` plays from the first Update on. The manager is taken down at the end.
class PlayingSound {
public:
    explicit PlayingSound(uint8_t area, uint32_t cueKey = 1, uint32_t playObjects = 4) {
        CSoundManager& sound = GetSoundManager();
        SOUND_MANAGER_INIT init;
        init.allocatorId = area;
        init.playObjects = playObjects;
        init.requests = playObjects * 2;
        init.banks = 2;
        ok = sound.Init(init, &controller);
        SOUND_BANK_REQUEST bank;
        bank.name = "stub";
        ok = ok && sound.LoadBank(bank) != 0;
        handle = ok ? sound.Play(cueKey, 0) : 0;
        sound.Update(0.0f);
    }
    ~PlayingSound() { GetSoundManager().Term(); }
    PlayingSound(const PlayingSound&) = delete;
    PlayingSound& operator=(const PlayingSound&) = delete;

    StubSoundController controller;
    bool ok = false;
    PlayHandle handle = 0;
};

}  // namespace varo::test
