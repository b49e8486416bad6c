// The game sound manager's start and stop (see game_sound_manager.h).
#include "game/sound/game_sound_manager.h"

#include "engine/foundation/allocator.h"
#include "engine/sound/sound_manager.h"
#include "platform/audio/audio.h"

namespace vesk {

bool CGameSoundManager::Start(const GAME_SOUND_INIT& init) {
    Stop();
    plat::audio::MixerDesc mixer;
    mixer.voiceCount = init.voiceNum;
    mixer.streamCount = init.streamNum;
    mixer.categoryCount = init.categoryNum;
    mixer.busCount = init.busNum;
    if (!plat::audio::Start(mixer)) return false;

    varo::CSoundManager& sound = varo::GetSoundManager();
    // The list capacities are 16-bit; larger settings are clamped by the lists themselves.
    auto capacity = [](uint32_t value) { return static_cast<uint16_t>(value > 0xFFFFu ? 0xFFFFu : value); };
    if (!sound.Create(varo::kAreaConstant, capacity(init.resourceNum), capacity(init.playNum),
                      capacity(init.playNum))) {
        plat::audio::End();
        return false;
    }
    if (!sound.StartThread()) {
        sound.Release();
        plat::audio::End();
        return false;
    }
    m_pSoundManager = &sound;
    m_init = init;
    m_playCount = 0;
    m_lastPlay = GAME_SOUND_PLAY{};
    return true;
}

void CGameSoundManager::Stop() {
    if (m_pSoundManager != nullptr) {
        m_pSoundManager->StopRequestsAndThread();
        m_pSoundManager->Release();
        m_pSoundManager = nullptr;
        plat::audio::End();
    }
}

uint32_t CGameSoundManager::Play(uint32_t soundId, const GAME_SOUND_PARAM& params) {
    if (!IsStarted() || soundId == 0) return 0;
    m_lastPlay = GAME_SOUND_PLAY{soundId, params};
    ++m_playCount;
    return m_playCount != 0 ? m_playCount : ++m_playCount;
}

uint32_t PlayGameSound(CGameSoundManager* manager, uint32_t soundId, const GAME_SOUND_PARAM& params) {
    return manager != nullptr ? manager->Play(soundId, params) : 0;
}

void CGameSoundManager::Stop(uint32_t handle, float fadeTime) {
    (void)fadeTime;
    if (handle == 0) return;
    m_lastStopped = handle;
    ++m_stopCount;
}

void StopGameSound(CGameSoundManager* manager, uint32_t handle, float fadeTime) {
    if (manager != nullptr) manager->Stop(handle, fadeTime);
}

CGameSoundManager& GetGameSoundManagerInstance() {
    static CGameSoundManager manager;
    return manager;
}

CGameSoundManager* GetGameSoundManager() {
    CGameSoundManager& manager = GetGameSoundManagerInstance();
    return manager.IsStarted() ? &manager : nullptr;
}

}  // namespace vesk
