// The game sound manager's start and stop (see game_sound_manager.h).
#include "game/sound/game_sound_manager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/file/file_access.h"
#include "engine/sound/cri_sound_controller.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_request.h"
#include "game/system/game_system_registry.h"
#include "platform/audio/audio.h"

namespace vesk {

namespace game_sound_detail {
// The sound memory areas (objects, resources, streaming), or the constant area where a set-up
// has none of them.
uint8_t SoundArea(uint8_t area) {
    return varo::GetAllocator(area) != nullptr ? area : varo::kAreaConstant;
}
}  // namespace game_sound_detail

bool CGameSoundManager::Start(const GAME_SOUND_INIT& init) {
    using game_sound_detail::SoundArea;
    Stop();
    plat::audio::MixerDesc mixer;
    mixer.voiceCount = init.voiceNum;
    mixer.streamCount = init.streamNum;
    mixer.categoryCount = init.categoryNum;
    mixer.busCount = init.busNum;
    if (!plat::audio::Start(mixer)) return false;

    varo::SOUND_CONTROLLER_INIT controllerInit;
    controllerInit.areaA = SoundArea(32);
    controllerInit.areaB = SoundArea(33);
    controllerInit.areaC = SoundArea(34);
    char project[varo::kDataPathCapacity];
    controllerInit.projectName = varo::ExpandDataPath("#/sound/vsk", project, 0, true) ? project : nullptr;
    controllerInit.standardVoices = static_cast<int32_t>(init.voiceNum > 8 ? init.voiceNum - 8 : init.voiceNum);
    controllerInit.hcaMxVoices = init.voiceNum > 8 ? 8 : 0;
    varo::CCriSoundController& controller = varo::GetCriSoundController();
    controller.Init(controllerInit);

    varo::SOUND_MANAGER_INIT managerInit;
    managerInit.playObjects = init.playNum;
    managerInit.requests = init.playNum * 2;
    managerInit.allocatorId = SoundArea(32);
    managerInit.banks = init.resourceNum;
    managerInit.soundGroups = 8;
    managerInit.volumeCategories = init.categoryNum;
    varo::CSoundManager& sound = varo::GetSoundManager();
    if (!sound.Init(managerInit, &controller)) {
        controller.Term();
        plat::audio::End();
        return false;
    }
    // Music (1), ambient sound (2) and groups 3 and 4 (motion sounds) under the two volume
    // categories; then the project's categories that take the area's send level.
    if (managerInit.volumeCategories >= 1 && managerInit.soundGroups > 1) sound.SetGroupCategory(1, 0);
    if (managerInit.volumeCategories > 1)
        for (uint32_t group = 2; group <= 4 && group < managerInit.soundGroups; ++group) sound.SetGroupCategory(group, 1);
    for (const char* name : {"BTL", "SKL", "VCP", "VCM", "FOTM", "FOTP", "EVSE", "VCEV", "UPBDY", "LOBDY", "OB"}) {
        const uint32_t hash = varo::CalcNameHash(name);
        controller.SetCategorySend(&hash, true);
    }
    m_pSoundManager = &sound;
    m_init = init;
    m_playCount = 0;
    m_lastPlay = GAME_SOUND_PLAY{};
    return true;
}

void CGameSoundManager::Stop() {
    if (m_pSoundManager != nullptr) {
        m_pSoundManager->Term();
        varo::GetCriSoundController().Term();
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

uint32_t CGameSoundManager::PlayAtPoints(const GAME_SOUND_POINTS_PLAY& request) {
    if (request.points == nullptr || request.pointCount == 0) return 0;
    const uint32_t handle = Play(request.soundId, GAME_SOUND_PARAM{{request.values[0], request.values[1], request.values[2]}, 0.0f, 0.0f, 0});
    if (handle == 0) return 0;
    m_lastPointsPlay = request;
    const uint32_t kept = request.pointCount < kRecordedPoints ? request.pointCount : kRecordedPoints;
    for (uint32_t i = 0; i < kept; ++i) m_lastPoints[i] = request.points[i];
    m_lastPointsPlay.points = m_lastPoints;  // the caller's buffer is not ours to keep
    return handle;
}

namespace game_sound_detail {
using varo::operator""_h;
constexpr const char* kVoiceTag = "<VLG>";

// The path with its voice tag replaced by `voice`; false when it does not fit.
bool ExpandVoice(char (&out)[CGameSoundManager::kBankPathLength], const char* path, const char* voice) {
    const char* tag = std::strstr(path, kVoiceTag);
    if (tag == nullptr) return std::snprintf(out, sizeof out, "%s", path) < static_cast<int>(sizeof out);
    const int n = std::snprintf(out, sizeof out, "%.*s%s%s", static_cast<int>(tag - path), path, voice,
                                tag + std::strlen(kVoiceTag));
    return n >= 0 && n < static_cast<int>(sizeof out);
}
}  // namespace game_sound_detail

bool CGameSoundManager::IsResidentBank(const char* path) {
    static constexpr const char* kResident[] = {"#/sound/eb05000", "#/sound/eb05400", "#/sound/eb05500",
                                                "#/sound/es00000", "#/sound/es00200", "#/sound/es10100"};
    for (const char* resident : kResident) {
        if (std::strcmp(path, resident) == 0) return true;
    }
    return false;
}

bool CGameSoundManager::AddBank(const char* path, uint32_t nameHash, const char* voice) {
    if (m_bankCount >= kBankCapacity || std::strlen(path) >= kBankPathLength) return false;
    Bank& bank = m_banks[m_bankCount++];
    bank = {};
    bank.nameHash = nameHash;
    bank.references = 1;
    std::snprintf(bank.path, sizeof bank.path, "%s", path);
    std::snprintf(bank.voice, sizeof bank.voice, "%s", voice != nullptr ? voice : "");
    return true;
}

void CGameSoundManager::RemoveBankAt(uint32_t index) {
    for (uint32_t i = index; i + 1 < m_bankCount; ++i) m_banks[i] = m_banks[i + 1];
    --m_bankCount;
}

int32_t CGameSoundManager::FindBankIndex(const char* path, uint32_t* hash) const {
    const char* voice = std::strstr(path, game_sound_detail::kVoiceTag) != nullptr ? m_voice : "";
    char name[kBankPathLength];
    if (!game_sound_detail::ExpandVoice(name, path, voice)) return -2;
    *hash = varo::CalcNameHash(name);
    for (uint32_t i = 0; i < m_bankCount; ++i) {
        if (m_banks[i].nameHash == *hash) return static_cast<int32_t>(i);
    }
    return -1;
}

bool CGameSoundManager::LoadSoundBank(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    if (IsResidentBank(path)) return true;
    uint32_t hash = 0;
    const int32_t index = FindBankIndex(path, &hash);
    if (index == -2) return false;
    if (index >= 0) {
        Bank& bank = m_banks[index];
        if (bank.references != 0xFFFF) ++bank.references;
        return true;
    }
    return AddBank(path, hash, std::strstr(path, game_sound_detail::kVoiceTag) != nullptr ? m_voice : "");
}

bool CGameSoundManager::UnloadSoundBank(const char* path) {
    uint32_t hash = 0;
    const int32_t index = path != nullptr ? FindBankIndex(path, &hash) : -1;
    if (index < 0) return false;
    if (--m_banks[index].references == 0) RemoveBankAt(static_cast<uint32_t>(index));
    return true;
}

bool CGameSoundManager::IsSoundBankLoaded(const char* path) const {
    if (path == nullptr) return false;
    uint32_t hash = 0;
    return FindBankIndex(path, &hash) >= 0 || IsResidentBank(path);
}

bool CGameSoundManager::IsSoundBankLoading() const {
    return false;  // a listed bank is ready at once
}

bool CGameSoundManager::CheckVoiceBanks(const char* voiceLanguage) {
    if (voiceLanguage == nullptr) return false;
    bool started = false;
    for (uint32_t i = 0; i < m_bankCount; ++i) {
        Bank& bank = m_banks[i];
        if (std::strstr(bank.path, game_sound_detail::kVoiceTag) == nullptr) continue;
        if (std::strcmp(bank.voice, voiceLanguage) == 0) continue;
        char name[kBankPathLength];
        if (!game_sound_detail::ExpandVoice(name, bank.path, voiceLanguage)) continue;
        // The other language's variant goes; the bank keeps its references under the new one.
        bank.nameHash = varo::CalcNameHash(name);
        std::snprintf(bank.voice, sizeof bank.voice, "%s", voiceLanguage);
        started = true;
    }
    std::snprintf(m_voice, sizeof m_voice, "%s", voiceLanguage);
    return started;
}

void CGameSoundManager::SetGroupVolume(uint32_t groupHash, float volume) {
    for (uint32_t i = 0; i < m_groupCount; ++i) {
        if (m_groups[i].hash == groupHash) {
            m_groups[i].volume = volume;
            return;
        }
    }
    if (m_groupCount < kGroupCapacity) m_groups[m_groupCount++] = {groupHash, volume};
}

float CGameSoundManager::GetGroupVolume(uint32_t groupHash) const {
    for (uint32_t i = 0; i < m_groupCount; ++i) {
        if (m_groups[i].hash == groupHash) return m_groups[i].volume;
    }
    return 1.0f;
}

uint32_t CGameSoundManager::PlayBgm(uint32_t cueHash, float, bool force) {
    if (cueHash == 0) return 0;
    if (cueHash == m_bgmCue && m_bgmHandle != 0 && !force) return m_bgmHandle;
    m_bgmCue = cueHash;
    m_bgmStopFade = 0.0f;
    m_bgmHandle = Play(cueHash, GAME_SOUND_PARAM{{1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 0});
    return m_bgmHandle;
}

void CGameSoundManager::StopBgm(float fade) {
    m_bgmCue = 0;
    m_bgmHandle = 0;
    m_bgmStopFade = fade;
}

uint8_t CGameSoundManager::TakeBgmUpdate() {
    const uint8_t update = m_bgmUpdate;
    m_bgmUpdate = 0;
    return update;
}

void CGameSoundManager::UpdateBgm(uint8_t, uint32_t) {
    if (m_bgmUpdateSuppressed == 0) ++m_bgmUpdates;
}

void CGameSoundManager::UpdateAreaSound(uint8_t, uint32_t) {
    if (m_areaSoundUpdateSuppressed == 0) ++m_areaSoundUpdates;
}

void CGameSoundManager::ForceSoundUpdate() {
    const uint8_t bgm = m_bgmUpdateSuppressed;
    const uint8_t area = m_areaSoundUpdateSuppressed;
    m_bgmUpdateSuppressed = 0;
    m_areaSoundUpdateSuppressed = 0;
    UpdateBgm(1, 0);
    UpdateAreaSound(1, 0);
    m_bgmUpdateSuppressed = bgm;
    m_areaSoundUpdateSuppressed = area;
}

uint32_t CGameSoundManager::PlayAmbient(uint32_t cueHash, float, bool force) {
    if (cueHash == 0) return 0;
    if (cueHash == m_ambientCue && m_ambientHandle != 0 && !force) return m_ambientHandle;
    m_ambientCue = cueHash;
    m_ambientStopFade = 0.0f;
    m_ambientHandle = Play(cueHash, GAME_SOUND_PARAM{{1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 0});
    return m_ambientHandle;
}

void CGameSoundManager::StopAmbient(float fade) {
    m_ambientCue = 0;
    m_ambientHandle = 0;
    m_ambientStopFade = fade;
}

void CGameSoundManager::SetListener(const float (&from)[3], const float (&to)[3], float factor) {
    for (int i = 0; i < 3; ++i) {
        m_listener.from[i] = from[i];
        m_listener.to[i] = to[i];
    }
    m_listener.factor = factor;
    ++m_listenerCount;
}

namespace game_sound_detail {
// True while the handle names a play object that has started.
bool IsPlaying(varo::CSoundManager& sound, uint32_t handle) {
    const varo::CSoundManager::PlayObject* object = sound.FindPlayObject(handle);
    return object != nullptr && object->state == varo::CSoundManager::kObjectPlaying && object->cancelled == 0;
}

void StopPlayObject(uint32_t handle, float fade) {
    varo::GetSoundManager().Stop(handle, varo::SOUND_STOP_PARAM{fade, static_cast<uint8_t>(fade > 0.0f ? 0 : 1)});
}
}  // namespace game_sound_detail

void StopGameSound(uint32_t handle, float fade) {
    if (handle == 0) return;
    if (CGameSoundManager* manager = GetGameSoundManager()) {
        manager->Stop(handle, fade);
        return;
    }
    game_sound_detail::StopPlayObject(handle, fade);
}

bool IsGameSoundPlaying(uint32_t handle) {
    return game_sound_detail::IsPlaying(varo::GetSoundManager(), handle);
}

bool DoesGameSoundExist(uint32_t handle) {
    const varo::CSoundManager::PlayObject* object = varo::GetSoundManager().FindPlayObject(handle);
    return object != nullptr && object->cancelled == 0;
}

bool IsGameSoundStarting(uint32_t handle) {
    const varo::CSoundManager::PlayObject* object = varo::GetSoundManager().FindPlayObject(handle);
    return object != nullptr && object->cancelled == 0 && object->state < varo::CSoundManager::kObjectPlaying;
}

bool RequestGameSoundVolume(uint32_t handle, float volume, float time) {
    varo::CSoundManager& sound = varo::GetSoundManager();
    if (!game_sound_detail::IsPlaying(sound, handle)) return false;
    const uint32_t queued = sound.GetQueuedCount();
    sound.SetVolume(handle, volume, time);
    return sound.GetQueuedCount() > queued;
}

uint32_t PlayGameVoice(uint32_t cueHash) {
    const GAME_SOUND_PARAM params{{1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 0};
    return PlayGameSound(GetGameSoundManager(), cueHash, params);
}

namespace game_sound_detail {
// Runs `queue` for a play the sound manager still knows; true when it queued a request.
template <class Fn>
bool RequestForKnownPlay(uint32_t handle, Fn&& queue) {
    if (handle == 0 || !DoesGameSoundExist(handle)) return false;
    varo::CSoundManager& sound = varo::GetSoundManager();
    const uint32_t queued = sound.GetQueuedCount();
    queue(sound);
    return sound.GetQueuedCount() > queued;
}
}  // namespace game_sound_detail

bool RequestGameSoundPause(uint32_t handle) {
    return game_sound_detail::RequestForKnownPlay(handle, [&](varo::CSoundManager& s) { s.Pause(handle); });
}

bool RequestGameSoundResume(uint32_t handle) {
    return game_sound_detail::RequestForKnownPlay(handle, [&](varo::CSoundManager& s) { s.Resume(handle); });
}

bool RequestGameSoundPosition(uint32_t handle, const float (&position)[3]) {
    varo::SOUND_POINT point{};
    point.position = varo::TVector4(position[0], position[1], position[2], 0.0f);
    return game_sound_detail::RequestForKnownPlay(handle, [&](varo::CSoundManager& s) { s.SetPlayPoint(handle, point); });
}

void SetSoundListener(const float (&from)[3], const float (&to)[3], float factor) {
    if (CGameSoundManager* manager = GetGameSoundManager()) manager->SetListener(from, to, factor);
}

void ApplySoundVolumeOptions(CGameSoundManager& manager, uint8_t bgm, uint8_t se, uint8_t voice) {
    using namespace game_sound_detail;
    manager.SetGroupVolume("grp_BG"_h, static_cast<float>(bgm) * 0.1f);
    manager.SetGroupVolume("grp_SE"_h, static_cast<float>(se) * 0.1f);
    manager.SetGroupVolume("grp_VC"_h, static_cast<float>(voice) * 0.1f);
}

uint32_t GetBgmVolumeLevel() {
    using namespace game_sound_detail;
    const CGameSoundManager* manager = GetGameSoundManager();
    if (manager == nullptr) return 10;
    // Rounded down, with room for the float error of levels such as 0.7.
    const float level = std::floor(manager->GetGroupVolume("grp_BG"_h) * 10.0f + 1e-3f);
    return level <= 0.0f ? 0 : (level >= 10.0f ? 10 : static_cast<uint32_t>(level));
}

uint32_t PlayGameSound(CGameSoundManager* manager, uint32_t soundId, const GAME_SOUND_PARAM& params) {
    return manager != nullptr ? manager->Play(soundId, params) : 0;
}

uint32_t PlayGameSound(CGameSoundManager* manager, const GAME_SOUND_POINTS_PLAY& request) {
    return manager != nullptr ? manager->PlayAtPoints(request) : 0;
}

void CGameSoundManager::Stop(uint32_t handle, float fadeTime) {
    if (handle == 0) return;
    m_lastStopped = handle;
    ++m_stopCount;
    if (GetBgmHandle() == handle) StopBgm(fadeTime);
    if (GetAmbientHandle() == handle) StopAmbient(fadeTime);
    game_sound_detail::StopPlayObject(handle, fadeTime);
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

// Game system 18: the bank list is made when the sound start-up step starts the manager (before
// the game systems) and released by its teardown step. Between field scenes the field's two
// running sounds are forgotten; the banks stay with the references their users hold.
namespace game_sound_detail {
bool SoundBankListMade() {
    return GetGameSoundManager() != nullptr;
}
void ForgetFieldSounds() {
    CGameSoundManager& manager = GetGameSoundManagerInstance();
    for (uint32_t i = 0; i < CGameSoundManager::kFieldSoundCount; ++i) {
        manager.m_fieldSounds[i] = 0;
        manager.m_fieldSoundStopped[i] = 0;
    }
}
const GAME_SYSTEM_HOOKS kSoundBankHooks{18, "game sound resource list", &SoundBankListMade, &ForgetFieldSounds,
                                        nullptr};
const CGameSystemRegistrar g_soundBankRegistrar(kSoundBankHooks);
}  // namespace game_sound_detail

}  // namespace vesk
