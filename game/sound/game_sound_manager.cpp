// The game sound manager's start and stop (see game_sound_manager.h).
#include "game/sound/game_sound_manager.h"

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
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

CGameSoundManager& GetGameSoundManagerInstance() {
    static CGameSoundManager manager;
    return manager;
}

CGameSoundManager* GetGameSoundManager() {
    CGameSoundManager& manager = GetGameSoundManagerInstance();
    return manager.IsStarted() ? &manager : nullptr;
}

bool CGameSoundManager::SetGroupVolume(uint32_t groupHash, float volume) {
    GroupVolume* free = nullptr;
    for (GroupVolume& group : m_groups) {
        if (group.groupHash == groupHash) {
            group.volume = volume;
            return true;
        }
        if (group.groupHash == 0 && free == nullptr) free = &group;
    }
    if (groupHash == 0 || free == nullptr) return false;
    *free = GroupVolume{groupHash, volume};
    return true;
}

float CGameSoundManager::GetGroupVolume(uint32_t groupHash) const {
    for (const GroupVolume& group : m_groups) {
        if (group.groupHash == groupHash && groupHash != 0) return group.volume;
    }
    return 1.0f;
}

bool CGameSoundManager::LoadBank(const char* path) {
    const uint32_t hash = path != nullptr && path[0] != '\0' ? varo::CalcNameHash(path) : 0;
    if (hash == 0) return false;
    if (IsBankLoaded(hash)) return true;
    for (uint32_t& bank : m_banks) {
        if (bank != 0) continue;
        bank = hash;
        return true;
    }
    return false;
}

bool CGameSoundManager::ReleaseBank(uint32_t nameHash) {
    for (uint32_t& bank : m_banks) {
        if (bank != nameHash || nameHash == 0) continue;
        bank = 0;
        return true;
    }
    return false;
}

bool CGameSoundManager::IsBankLoaded(uint32_t nameHash) const {
    if (nameHash == 0) return false;
    for (uint32_t bank : m_banks) {
        if (bank == nameHash) return true;
    }
    return false;
}

}  // namespace vesk
