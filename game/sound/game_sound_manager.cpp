// The game sound manager: start and stop, banks, the play interface, music and ambient sound.
#include "game/sound/game_sound_manager.h"

#include <cstring>
#include <initializer_list>

#include "engine/file/file_access.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/sound/cri_sound_controller.h"
#include "engine/sound/sound_manager.h"
#include "game/system/game_system_registry.h"
#include "game/system/seam.h"
#include "platform/audio/audio.h"

namespace vesk {

namespace game_sound_detail {
// The sound memory areas (objects, resources, streaming), or the constant area where a set-up
// has none of them.
uint8_t SoundArea(uint8_t area) {
    return varo::GetAllocator(area) != nullptr ? area : varo::kAreaConstant;
}

// 0 stands for "no path" in this file: FindBank, UnloadSoundBank and LoadSoundBank turn an id or
// hash of 0 away, so a null or empty path needs no test of its own in the callers.
uint32_t PathHash(const char* path) {
    return path != nullptr && path[0] != '\0' ? varo::CalcNameHash(path) : 0;
}

// A level 0..10 from a volume, truncated toward zero (with room for the float error of 0.7).
uint32_t LevelOf(float volume) {
    // For example 0.75 gives 7.5001 and level 7, and 1.2 gives 12.0001 and is capped at 10. A
    // negative volume is caught before the cast, because converting a negative float of -1 or
    // below to an unsigned type is undefined.
    const float level = volume * 10.0f + 1e-4f;
    return level <= 0.0f ? 0 : (level >= 10.0f ? 10 : static_cast<uint32_t>(level));
}

// Null while the engine manager is not initialized. The wrappers below test this pointer, so a
// call made too early or too late does nothing or returns a neutral value such as 0, false or
// volume 1.
varo::CSoundManager* Engine() {
    varo::CSoundManager& sound = varo::GetSoundManager();
    return sound.IsInitialized() ? &sound : nullptr;
}

// The callers allow for null here: the override ids are then played as cue ids themselves, and no
// cue is found for the area.
const IAreaSoundChoice* AreaChoice() {
    return Seam<IAreaSoundChoice>::Get();
}
}  // namespace game_sound_detail

// ---- Start and stop -------------------------------------------------------------------------

bool CGameSoundManager::Start(const GAME_SOUND_INIT& init) {
    using game_sound_detail::SoundArea;
    // A second Start is a restart: whatever runs is taken down first. On a stopped manager this
    // call does nothing.
    Stop();
    plat::audio::MixerDesc mixer;
    mixer.voiceCount = init.voiceNum;
    mixer.streamCount = init.streamNum;
    mixer.categoryCount = init.categoryNum;
    mixer.busCount = init.busNum;
    // The parts come up in the order mixer, controller, engine manager, since each one is handed
    // to or used by the next. A failure at this point leaves nothing to undo.
    if (!plat::audio::Start(mixer)) return false;

    varo::SOUND_CONTROLLER_INIT controllerInit;
    controllerInit.areaA = SoundArea(32);
    controllerInit.areaB = SoundArea(33);
    controllerInit.areaC = SoundArea(34);
    // The project name points into this local buffer, so controller.Init has to run before Start
    // returns. When the path cannot be expanded the name is null.
    char project[varo::kDataPathCapacity];
    controllerInit.projectName = varo::ExpandDataPath("#/sound/vsk", project, 0, true) ? project : nullptr;
    // The voices are shared out between two pools whose sum stays voiceNum: 32 gives 24 standard
    // and 8 HCA-MX voices. With 8 or fewer all go to the standard pool, which therefore never gets
    // 0 unless voiceNum is 0.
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
    // The manager works on top of the controller, so when it fails the controller and then the
    // mixer are ended here, in reverse order. Stop would not do it, because m_pSoundManager is
    // still null.
    if (!sound.Init(managerInit, &controller)) {
        controller.Term();
        plat::audio::End();
        return false;
    }
    // Music (1) under the first volume category, ambient sound (2) and groups 3 and 4 (motion
    // sounds) under the second; then the project's categories that take the area's send level.
    if (managerInit.volumeCategories >= 1 && managerInit.soundGroups > 1) sound.SetGroupCategory(1, 0);
    // Both bounds are needed because the category count comes from the caller. With one category
    // only the music group is assigned; with two or more, groups 2, 3 and 4 go under category 1.
    if (managerInit.volumeCategories > 1)
        for (uint32_t group = 2; group <= 4 && group < managerInit.soundGroups; ++group) sound.SetGroupCategory(group, 1);
    for (const char* name : {"BTL", "SKL", "VCP", "VCM", "FOTM", "FOTP", "EVSE", "VCEV", "UPBDY", "LOBDY", "OB"}) {
        const uint32_t hash = varo::CalcNameHash(name);
        controller.SetCategorySend(&hash, true);
    }
    // Set only after everything above has succeeded, since Stop takes a non-null pointer as the
    // sign that there is something to tear down.
    m_pSoundManager = &sound;
    m_init = init;
    m_playCount = 0;
    m_lastPlay = GAME_SOUND_PLAY{};
    Init();
    return true;
}

// Term comes first because it still needs a running engine to stop sounds and release banks. The
// pointer is cleared afterwards, so a second Stop does nothing.
void CGameSoundManager::Stop() {
    if (m_pSoundManager != nullptr) {
        Term();
        m_pSoundManager->Term();
        varo::GetCriSoundController().Term();
        m_pSoundManager = nullptr;
        plat::audio::End();
    }
}

// Resets the holds, the suppression flags, the saved music position and the bank list. The music
// and ambient handles and their cues are cleared in Term, so both functions have to be kept in
// step when a member is added.
void CGameSoundManager::Init() {
    m_objectBankId = m_battleBankId = 0;
    m_bgmHold = m_ambientHold = m_bgmUpdateSuppressed = m_areaSoundUpdateSuppressed = 0;
    m_refreshPending = 0;
    m_savedMusicCue = 0;
    m_savedMusicTime = 0.0f;
    m_bankCount = 0;
}

// Sounds are stopped before their banks are forced out. Entries the engine has not let go of yet
// would normally wait for SweepSoundBanks; the count is set to 0 afterwards because no sweep
// follows a teardown.
void CGameSoundManager::Term() {
    StopAllGameSounds();
    UnloadAllSoundBanks();
    ClearSoundFocus();  // the focus object goes with the game's objects
    SetSlowMode(false, 1.0f);
    m_bankCount = 0;
    m_bgmHold = m_ambientHold = m_bgmUpdateSuppressed = m_areaSoundUpdateSuppressed = 0;
    m_bgmHandle = m_ambientHandle = 0;
    m_bgmCue = m_ambientCue = 0;
}

// otherVolume only counts while the mode is on. Switching it off restores 1.0 whatever is passed,
// which is why Term can call this with no knowledge of the earlier volume.
void CGameSoundManager::SetSlowMode(bool on, float otherVolume) {
    m_slowMode = on ? 1 : 0;
    m_slowModeVolume = on ? otherVolume : 1.0f;
    // The engine's duck is the slow mode's volume: the sounds keep their own volumes under it.
    if (m_pSoundManager != nullptr) m_pSoundManager->SetDuckVolume(m_slowModeVolume);
}

// Keeps a record of the latest request. PlayGameSound calls this before it looks at the engine or
// the screen fade, so requests that end up silent are counted too.
void CGameSoundManager::NotePlay(uint32_t cue, const GAME_SOUND_PARAM& params) {
    ++m_playCount;
    m_lastPlay = GAME_SOUND_PLAY{cue, params};
    const uint32_t kept = params.points != nullptr ? (params.pointCount < kRecordedPoints ? params.pointCount : kRecordedPoints) : 0;
    for (uint32_t i = 0; i < kept; ++i) m_lastPoints[i] = params.points[i];
    m_lastPlay.params.points = kept != 0 ? m_lastPoints : nullptr;  // the caller's buffer is not ours to keep
}

void CGameSoundManager::NoteStop(uint32_t handle) {
    m_lastStopped = handle;
    ++m_stopCount;
}

// ---- Banks ----------------------------------------------------------------------------------

bool CGameSoundManager::IsResidentBank(const char* path) {
    // The hashes are worked out once, at the first call. LoadSoundBank refuses these paths, so
    // they never get a list entry through it.
    static const uint32_t kRefused[] = {
        varo::CalcNameHash("#/sound/eb05000"), varo::CalcNameHash("#/sound/eb05400"),
        varo::CalcNameHash("#/sound/eb05500"), varo::CalcNameHash("#/sound/es00000"),
        varo::CalcNameHash("#/sound/es00200"), varo::CalcNameHash("#/sound/es10100")};
    const uint32_t hash = game_sound_detail::PathHash(path);
    if (hash == 0) return false;
    for (uint32_t refused : kRefused)
        if (refused == hash) return true;
    return false;
}

// The returned pointer points into m_banks. RemoveBankAt moves later entries down, so a pointer
// kept across a removal may show another bank.
CGameSoundManager::ResouceData* CGameSoundManager::FindBank(uint32_t id) {
    if (id == 0) return nullptr;
    for (uint32_t i = 0; i < m_bankCount; ++i)
        if (ListId(m_banks[i]) == id) return &m_banks[i];
    return nullptr;
}

const CGameSoundManager::ResouceData* CGameSoundManager::FindBank(uint32_t id) const {
    // The cast only lets both overloads share one search, which changes nothing in the list.
    return const_cast<CGameSoundManager*>(this)->FindBank(id);
}

// Closes the gap and keeps the order: removing index 1 from A, B, C leaves A, C. The index must be
// below m_bankCount, because the count is lowered without a test.
void CGameSoundManager::RemoveBankAt(uint32_t index) {
    for (uint32_t i = index; i + 1 < m_bankCount; ++i) m_banks[i] = m_banks[i + 1];
    --m_bankCount;
}

// Keeps one counted entry per id. The first load takes a reference from the engine, and later
// loads of the same id normally only raise the count here. The load runs in the background, so
// true means accepted, not ready to play; IsSoundBankLoading tells the rest.
bool CGameSoundManager::LoadSoundBank(const char* path, uint32_t alias) {
    const uint32_t hash = game_sound_detail::PathHash(path);
    if (hash == 0 || IsResidentBank(path)) return false;
    // While an entry for this id holds references, the path is not compared with it. An alias must
    // therefore stand for one bank only, as the character id does in LoadCharaSoundBank.
    const uint32_t id = alias != 0 ? alias : hash;
    varo::CSoundManager* sound = game_sound_detail::Engine();
    varo::SOUND_BANK_REQUEST request;
    request.name = path;
    request.background = 1;
    if (ResouceData* bank = FindBank(id)) {
        // An entry whose engine reference was given back (kept only until the engine lets the
        // bank go) takes a new one, or the engine would drop the bank under its new user.
        if (bank->references < 1 && sound != nullptr && sound->LoadBank(request) != bank->engineBankId) return false;
        // A revived entry starts again at exactly 1, even from a count below 0: plain counting
        // would turn -1 into 0 and leave the new user without a reference. A live count of 2
        // becomes 3.
        bank->references = bank->references < 1 ? 1 : bank->references + 1;
        return true;
    }
    if (sound == nullptr) return false;
    // The list relies on the engine naming a bank by its path hash, so any other id returned here
    // counts as a failed load.
    if (sound->LoadBank(request) != hash) return false;
    if (m_bankCount >= kBankCapacity) {
        // Nothing would ever give the engine reference back: give it back now.
        sound->ReleaseBank(hash, false);
        return false;
    }
    // With no alias the stored alias is 0. The hash is kept as the engine id as well, because an
    // entry found by its alias must still lead to the engine's bank.
    m_banks[m_bankCount++] = ResouceData{hash, alias, 1, hash};
    return true;
}

// Builds a bank path from the sound folder and the bare name of the character's motion file, then
// loads it under the character id. Folder "#/sound" and motion file "mot/a/mot01.bin" give
// "#/sound/mot01". The id then serves for later queries and the unload.
bool CGameSoundManager::LoadCharaSoundBank(uint32_t charaId, uint32_t motionSetIndex) {
    const ICharaSoundBankNames* names = Seam<ICharaSoundBankNames>::Get();
    if (charaId == 0 || names == nullptr) return false;
    const char* folder = names->GetCharaSoundFolder();
    char motion[256];
    if (folder == nullptr || folder[0] == '\0' ||
        !names->BuildCharaMotionFileName(motion, sizeof motion, charaId, motionSetIndex))
        return false;
    // The name part: no folders, nothing from the first '.' of the file name on.
    const char* name = motion;
    for (const char* p = motion; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    // The cut is at the first dot, so "a.b.c" becomes "a". A name that is empty or starts with a
    // dot has length 0 and is refused, as it would leave only the folder.
    const size_t nameLength = std::strcspn(name, ".");
    if (nameLength == 0) return false;
    // A folder that already ends in a slash takes none more: "#/sound/" and "#/sound" name the
    // same bank.
    size_t folderLength = std::strlen(folder);
    // Reading the last character is in bounds because an empty folder was refused above.
    const bool slashed = folder[folderLength - 1] == '/';
    // The 2 covers the added slash and the terminator: "#/sound" (7) and "mot01" (5) need 14
    // bytes. One byte stays unused when the folder brings its own slash.
    const size_t size = folderLength + nameLength + 2;
    char* path = static_cast<char*>(varo::AllocateFromAllocator(size, varo::kAreaOneFrame));
    if (path == nullptr) return false;
    std::memcpy(path, folder, folderLength);
    if (!slashed) path[folderLength++] = '/';
    std::memcpy(path + folderLength, name, nameLength);
    path[folderLength + nameLength] = '\0';
    // The path only serves the load: the lists keep its hash.
    const bool loaded = LoadSoundBank(path, charaId);
    varo::FreeToAllocator(path, varo::kAreaOneFrame);
    return loaded;
}

// Gives back one reference, or with force drops the bank whatever the count. Three loads take
// three plain unloads before the engine is told. False is returned only for id 0; an unknown id
// returns true, so true does not prove that a bank was released.
bool CGameSoundManager::UnloadSoundBank(uint32_t id, bool force) {
    if (id == 0) return false;
    ResouceData* bank = FindBank(id);
    if (bank == nullptr) return true;
    --bank->references;
    if (bank->references >= 1 && !force) return true;
    varo::CSoundManager* sound = game_sound_detail::Engine();
    if (sound != nullptr) {
        sound->ReleaseBank(bank->engineBankId, force);
        // The engine can still hold the bank after the release. The entry then stays, so that a
        // new load can revive it, until SweepSoundBanks sees that the engine bank is gone.
        if (sound->HasBank(bank->engineBankId)) return true;  // the sweep removes it later
    }
    RemoveBankAt(static_cast<uint32_t>(bank - m_banks));
    return true;
}

bool CGameSoundManager::UnloadSoundBankByName(const char* path) {
    return UnloadSoundBank(game_sound_detail::PathHash(path), false);
}

void CGameSoundManager::UnloadAllSoundBanks() {
    // Each forced unload removes its entry or leaves it for the sweep; walk from the back so the
    // removals do not skip entries.
    for (uint32_t i = m_bankCount; i-- > 0;) {
        if (i < m_bankCount) UnloadSoundBank(ListId(m_banks[i]), true);
    }
}

// Tells only whether the id is listed. That includes a bank still loading and one already given
// back that waits for the sweep.
bool CGameSoundManager::HasSoundBank(uint32_t id) const {
    return FindBank(id) != nullptr;
}

bool CGameSoundManager::HasSoundBank(const char* path) const {
    return HasSoundBank(game_sound_detail::PathHash(path));
}

// An id that is not listed gives false, so "not loading" alone does not mean loaded; combine it
// with HasSoundBank.
bool CGameSoundManager::IsSoundBankLoading(uint32_t id) const {
    const ResouceData* bank = FindBank(id);
    const varo::CSoundManager* sound = game_sound_detail::Engine();
    return bank != nullptr && sound != nullptr && sound->IsBankLoading(bank->engineBankId);
}

bool CGameSoundManager::IsSoundBankLoading(const char* path) const {
    return IsSoundBankLoading(game_sound_detail::PathHash(path));
}

// Asks the engine as a whole, so banks requested outside this list count too.
bool CGameSoundManager::IsAnySoundBankLoading() const {
    const varo::CSoundManager* sound = game_sound_detail::Engine();
    return sound != nullptr && sound->IsAnyBankLoading();
}

void CGameSoundManager::SweepSoundBanks() {
    const varo::CSoundManager* sound = game_sound_detail::Engine();
    if (sound == nullptr) return;
    // The index moves on only when nothing was removed, because a removal puts the next entry into
    // the same slot.
    for (uint32_t i = 0; i < m_bankCount;) {
        if (!sound->HasBank(m_banks[i].engineBankId)) {
            RemoveBankAt(i);  // a forced unload of an entry whose engine bank is gone
        } else {
            ++i;
        }
    }
}

// The 0 for an unknown id makes PlayGameSound search every loaded bank.
uint32_t CGameSoundManager::GetEngineBankId(uint32_t id) const {
    const ResouceData* bank = FindBank(id);
    return bank != nullptr ? bank->engineBankId : 0;
}

void CGameSoundManager::LoadBattleSoundBank() {
    // The id doubles as the "already asked for" mark. Repeated calls take no further reference, so
    // a single unload balances them.
    if (m_battleBankId != 0) return;
    LoadSoundBank("#/sound/battle");
    m_battleBankId = varo::CalcNameHash("#/sound/battle");
}

// Returns false when no battle bank was asked for, since the id is then 0. Clearing the id lets
// the next LoadBattleSoundBank request it again.
bool CGameSoundManager::UnloadBattleSoundBank() {
    const bool done = UnloadSoundBank(m_battleBankId, false);
    m_battleBankId = 0;
    return done;
}

// Gives back the reference from the previous call before taking a new one, so repeated calls do
// not pile up references. At the first call the id is 0 and the unload does nothing.
void CGameSoundManager::ReloadObjectSoundBank() {
    UnloadSoundBank(m_objectBankId, false);
    m_objectBankId = 0;
    LoadSoundBank("#/sound/ob");
    m_objectBankId = varo::CalcNameHash("#/sound/ob");
}

bool CGameSoundManager::UnloadObjectSoundBank() {
    const bool done = UnloadSoundBank(m_objectBankId, false);
    m_objectBankId = 0;
    return done;
}

void CGameSoundManager::ReleaseObjectAndBattleSoundBanks() {
    // A music refresh asked for before the teardown has nothing left to refresh.
    m_refreshPending = 0;
    UnloadObjectSoundBank();
    UnloadBattleSoundBank();
}

bool CGameSoundManager::IsBattleSoundBankLoading() const {
    return m_battleBankId != 0 && IsSoundBankLoading(m_battleBankId);
}

bool CGameSoundManager::IsObjectSoundBankLoading() const {
    return m_objectBankId != 0 && IsSoundBankLoading(m_objectBankId);
}

// ---- Music and ambient sound ----------------------------------------------------------------

uint32_t CGameSoundManager::GetAreaMusicCue(bool* special) const {
    // Picks the cue in the order override, special music, map. special is set only when a special
    // music id decides, never for an override, and UpdateBgm uses it to know that the music it
    // replaces may come back.
    if (special != nullptr) *special = false;
    const IAreaSoundChoice* choice = game_sound_detail::AreaChoice();
    uint32_t cue = 0;
    if (m_bgmOverrideId != 0) {
        // An override id without a record is taken as the cue id itself.
        if (choice == nullptr || !choice->FindRecordCue(0, m_bgmOverrideId, &cue)) cue = m_bgmOverrideId;
        return cue;
    }
    if (choice == nullptr) return 0;
    const uint32_t mapId = choice->GetMapSoundId();
    if (mapId == 0 || !choice->FindRecordCue(0, mapId, &cue)) cue = 0;
    if (const uint32_t specialId = choice->GetSpecialMusicId(); specialId != 0) {
        // A special id without a record gives 0, and so silence, instead of falling back to the
        // map's music found above.
        if (!choice->FindRecordCue(2, specialId, &cue)) cue = 0;
        if (special != nullptr) *special = true;
    }
    return cue;
}

// Picks the cue in the order override, ambient set, map. The send level comes from the ambient set
// whichever cue wins: a set with cue 0 and level 0.4 plays the map's cue with level 0.4.
uint32_t CGameSoundManager::GetAreaAmbient(float* sendLevel) const {
    float level = 0.0f;
    uint32_t cue = 0;
    const IAreaSoundChoice* choice = game_sound_detail::AreaChoice();
    if (choice != nullptr && !choice->FindAmbientSet(&cue, &level)) {
        cue = 0;
        level = 0.0f;
    }
    if (m_ambientOverrideId != 0) {
        // A record that exists but holds cue 0 is treated like a missing one, and the override id
        // itself becomes the cue.
        if (choice == nullptr || !choice->FindRecordCue(1, m_ambientOverrideId, &cue) || cue == 0)
            cue = m_ambientOverrideId;
    }
    if (cue == 0 && choice != nullptr) {
        const uint32_t mapId = choice->GetMapSoundId();
        if (mapId == 0 || !choice->FindRecordCue(1, mapId, &cue)) cue = 0;
    }
    if (sendLevel != nullptr) *sendLevel = level;
    return cue;
}

bool CGameSoundManager::IsAreaMusicPlaying() const {
    const uint32_t area = GetAreaMusicCue(nullptr);
    // Where the area has no music, silence is the right state, so the answer is true when nothing
    // was asked for or the sound has ended.
    if (area == 0) return m_bgmCue == 0 || !IsGameSoundValid(m_bgmHandle);
    // What plays, not what was asked for: a cue no bank held leaves no music.
    return m_bgmHandle != 0 && GetGameSoundCue(m_bgmHandle) == area;
}

// Takes the member by reference and zeroes it, so the old sound can fade out in the engine while
// the member is free for its successor.
void CGameSoundManager::StopHandle(uint32_t& handle, float fade) {
    if (handle != 0) StopGameSound(handle, fade);
    handle = 0;
}

// Brings the music in line with the area. A hold, set by PlayBgm and StopBgm, or the suppression
// flag keeps the present state; clearHold lifts only the hold. force also resumes matching music
// and lets a new one start behind a faded-out screen.
void CGameSoundManager::UpdateBgm(bool clearHold, bool force) {
    if (clearHold) m_bgmHold = 0;
    if (m_bgmHold != 0 || m_bgmUpdateSuppressed != 0) return;
    bool special = false;
    const uint32_t want = GetAreaMusicCue(&special);
    if (m_bgmHandle != 0) {
        // Compares with the cue the engine reports, not with m_bgmCue, so music that has ended
        // differs from the wanted cue and is started again.
        const uint32_t current = GetGameSoundCue(m_bgmHandle);
        if (want == current) {
            if (force) ResumeGameSound(m_bgmHandle);
            return;
        }
        if (special && !IsGameSoundStarting(m_bgmHandle)) {
            varo::SOUND_VOICE_INFO info;
            // The -1 makes an unanswered time request recognizable: only a position above 0 is
            // saved. Music that is still starting was excluded above for the same reason.
            info.playTime = -1.0f;
            info.wantTime = 1;
            if (GetGameSoundInfo(m_bgmHandle, &info) && info.playTime > 0.0f) {
                m_savedMusicCue = current;
                // The extra second matches the fade-out below, during which the old music keeps
                // running. Music interrupted at 42.5 s is saved as 43.5 and later goes on from
                // there.
                m_savedMusicTime = info.playTime + 1.0f;
            }
        }
        StopHandle(m_bgmHandle, 1.0f);
    }
    if (want == 0) {
        m_bgmCue = 0;
        return;
    }
    GAME_SOUND_PARAM params;
    params.group = kMusicGroup;
    params.playWhileFadedOut = force ? 1 : 0;
    // want is not 0 here, so an empty save (cue 0) never matches. This test must come before the
    // reset below, or the start time would be lost just when the earlier music returns.
    if (want == m_savedMusicCue) {
        params.startTime = m_savedMusicTime;
        params.fadeInTime = 3.0f;
    }
    // While special music plays the saved position is kept; the first ordinary choice uses it up
    // or drops it.
    if (!special) {
        m_savedMusicCue = 0;
        m_savedMusicTime = 0.0f;
    }
    m_bgmCue = want;
    // If nothing starts, the handle is 0 and the next update tries again.
    PlayGameSoundCue(this, &m_bgmHandle, want, &params);
}

// The ambient counterpart of UpdateBgm, without a saved position. It compares, fades out and
// starts in the same way, but force does not resume a matching sound.
void CGameSoundManager::UpdateAmbient(bool clearHold, bool force) {
    float level = 0.0f;
    const uint32_t cue = GetAreaAmbient(&level);
    // The send level follows the place even while the ambient sound is held.
    if (level != m_areaSendLevel) {
        SetAllGroupsSendLevel(level);
        m_areaSendLevel = level;
    }
    if (clearHold) m_ambientHold = 0;
    if (m_ambientHold != 0 || m_areaSoundUpdateSuppressed != 0) return;
    const IAreaSoundChoice* choice = game_sound_detail::AreaChoice();
    const float fade = choice != nullptr ? choice->GetAmbientFadeTime() : kAmbientFadeTime;
    if (cue == 0) {
        StopHandle(m_ambientHandle, fade);
        m_ambientCue = 0;
        return;
    }
    // The right sound goes on untouched; restarting it at each refresh would be heard.
    if (m_ambientHandle != 0 && GetGameSoundCue(m_ambientHandle) == cue) return;
    StopHandle(m_ambientHandle, fade);
    GAME_SOUND_PARAM params;
    params.group = kAmbientGroup;
    params.sendLevel = level;
    params.playWhileFadedOut = force ? 1 : 0;
    // The new sound fades in over the same time as the old one fades out, which gives a crossfade.
    params.fadeInTime = fade;
    m_ambientCue = cue;
    PlayGameSoundCue(this, &m_ambientHandle, cue, &params);
}

void CGameSoundManager::RefreshAreaSound() {
    // Read once before both updates and cleared after them, so a pending request lifts the music
    // hold and the ambient hold alike.
    const bool clearHold = m_refreshPending != 0;
    UpdateBgm(clearHold, false);
    UpdateAmbient(clearHold, false);
    m_refreshPending = 0;
}

// Runs both updates as if nothing suppressed them, then puts the suppression flags back. The holds
// are not restored: they stay lifted.
void CGameSoundManager::ForceSoundUpdate() {
    const uint8_t bgm = m_bgmUpdateSuppressed;
    const uint8_t area = m_areaSoundUpdateSuppressed;
    m_bgmUpdateSuppressed = 0;
    m_areaSoundUpdateSuppressed = 0;
    UpdateBgm(true, true);
    UpdateAmbient(true, true);
    m_bgmUpdateSuppressed = bgm;
    m_areaSoundUpdateSuppressed = area;
}

// Plays a cue on request and holds it, so that UpdateBgm leaves it alone until the hold is lifted.
// Only volume and startPaused are taken from params. While an override is set nothing changes and
// the handle returned is 0.
uint32_t CGameSoundManager::PlayBgm(uint32_t* outHandle, uint32_t cue, const GAME_SOUND_PARAM* params,
                                    const float* fadeOut, bool force) {
    if (m_bgmOverrideId != 0) {  // scripted music wins
        if (outHandle != nullptr) *outHandle = 0;
        return 0;
    }
    if (m_bgmHandle != 0) {
        // The same cue goes on playing under its old handle, with params ignored, but it is now
        // held. force restarts it instead.
        if (!force && cue == GetGameSoundCue(m_bgmHandle)) {
            m_bgmHold = 1;
            if (outHandle != nullptr) *outHandle = m_bgmHandle;
            return m_bgmHandle;
        }
        StopHandle(m_bgmHandle, fadeOut != nullptr ? *fadeOut : 0.0f);
    }
    m_bgmHold = 1;
    GAME_SOUND_PARAM play;
    play.volume = params != nullptr ? params->volume : 1.0f;
    play.startPaused = params != nullptr ? params->startPaused : 0;
    play.group = kMusicGroup;
    play.playWhileFadedOut = 1;
    m_bgmCue = cue;
    PlayGameSoundCue(this, &m_bgmHandle, cue, &play);
    if (outHandle != nullptr) *outHandle = m_bgmHandle;
    return m_bgmHandle;
}

// Works like PlayBgm, but the current ambient sound is always stopped first, so asking for the cue
// already playing restarts it.
uint32_t CGameSoundManager::PlayAmbient(uint32_t* outHandle, uint32_t cue, const GAME_SOUND_PARAM* params,
                                        const float* fadeOut) {
    if (m_ambientOverrideId != 0) {
        if (outHandle != nullptr) *outHandle = 0;
        return 0;
    }
    StopHandle(m_ambientHandle, fadeOut != nullptr ? *fadeOut : 0.0f);
    m_ambientHold = 1;
    GAME_SOUND_PARAM play;
    play.volume = params != nullptr ? params->volume : 1.0f;
    play.startPaused = params != nullptr ? params->startPaused : 0;
    play.group = kAmbientGroup;
    play.playWhileFadedOut = 1;
    m_ambientCue = cue;
    PlayGameSoundCue(this, &m_ambientHandle, cue, &play);
    if (outHandle != nullptr) *outHandle = m_ambientHandle;
    return m_ambientHandle;
}

void CGameSoundManager::StopBgm(float fade) {
    StopHandle(m_bgmHandle, fade);
    m_bgmCue = 0;
    // The hold keeps the silence: without it the next UpdateBgm would start the area's music
    // again.
    m_bgmHold = 1;
}

void CGameSoundManager::StopAmbient(float fade) {
    StopHandle(m_ambientHandle, fade);
    m_ambientCue = 0;
    m_ambientHold = 1;
}

// ---- Play -----------------------------------------------------------------------------------

uint32_t PlayGameSound(CGameSoundManager* manager, uint32_t* outHandle, uint32_t cueId, uint32_t bankId,
                       const GAME_SOUND_PARAM* params) {
    // The path shared by the play functions: note the request, check the screen fade, start the
    // sound, then fade it in. The handle is 0 when nothing was started, and outHandle is written
    // in every case.
    const GAME_SOUND_PARAM defaults;
    const GAME_SOUND_PARAM& p = params != nullptr ? *params : defaults;
    uint32_t handle = 0;
    varo::CSoundManager* sound = game_sound_detail::Engine();
    if (manager != nullptr && cueId != 0) manager->NotePlay(cueId, p);
    const varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    // Once the screen has fully faded out, new sounds are dropped unless the request sets
    // playWhileFadedOut.
    const bool fadedOut = p.playWhileFadedOut == 0 && fades != nullptr && varo::IsFadeOutComplete(fades);
    if (sound != nullptr && cueId != 0 && !fadedOut) {
        // Without the game's bank list every loaded bank is searched for the cue.
        const uint32_t engineBank = manager != nullptr ? manager->GetEngineBankId(bankId) : 0;
        varo::CSoundManager::PlayParam play;
        play.group = p.group;
        play.volume = p.volume;
        play.pitch = p.pitch;
        play.stopTime = p.stopTime;
        play.startTime = p.startTime;
        play.sendLevel = p.sendLevel;
        play.points = p.points;
        play.pointCount = p.points != nullptr ? p.pointCount : 0;
        play.useDirection = p.useDirection;
        play.startPaused = p.startPaused;
        play.timedStop = p.timedStop;
        play.keepOutOfDuck = p.keepSlowModeVolume;
        play.settings = varo::SOUND_3D_SETTINGS{p.coneInside, p.coneOutside, 0.0f, p.minDistance, p.maxDistance};
        // Each flag sets a pair of bits: cone gives 0x03, distance 0x18, both 0x1B.
        // SetGameSoundCone and SetGameSoundDistance use the same masks, so the three have to
        // change together.
        play.overrideFlags = static_cast<uint8_t>((p.coneFlag ? 0x03 : 0) | (p.distanceFlag ? 0x18 : 0));
        handle = sound->Play(cueId, engineBank, play);
        if (p.fadeInTime > 0.0f && sound->FindPlayObject(handle) != nullptr) {
            // The sound starts at its full volume, so it is first brought to 0 almost at once and
            // then raised to p.volume over fadeInTime. The handle is looked up again in between,
            // in case the object is gone.
            sound->SetVolume(handle, 0.0f, 0.0001f);
            if (sound->FindPlayObject(handle) != nullptr) sound->SetVolume(handle, p.volume, p.fadeInTime);
        }
    }
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

uint32_t PlayGameSoundCue(CGameSoundManager* manager, uint32_t* outHandle, uint32_t cueId,
                          const GAME_SOUND_PARAM* params) {
    // Bank id 0 matches no list entry, so the cue is looked for in every loaded bank.
    return PlayGameSound(manager, outHandle, cueId, 0, params);
}

uint32_t PlayGameSoundInBank(CGameSoundManager* manager, uint32_t* outHandle, uint32_t cueId, uint32_t bankId,
                             const GAME_SOUND_PARAM* params) {
    return PlayGameSound(manager, outHandle, cueId, bankId, params);
}

uint32_t PlayGameVoice(uint32_t cueHash) {
    // The handle is returned but not stored, so the caller must keep it to stop the voice early.
    return PlayGameSoundCue(GetGameSoundManager(), nullptr, cueHash, nullptr);
}

// ---- One sound ------------------------------------------------------------------------------

void StopGameSound(uint32_t handle, float fadeOut) {
    if (handle == 0) return;
    if (CGameSoundManager* manager = GetGameSoundManager()) manager->NoteStop(handle);
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->Stop(handle, varo::SOUND_STOP_PARAM{fadeOut, 0});
}

void PauseGameSound(uint32_t handle) {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->Pause(handle);
}

void ResumeGameSound(uint32_t handle) {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->Resume(handle);
}

void SetGameSoundVolume(uint32_t handle, float volume, float fadeTime) {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->SetVolume(handle, volume, fadeTime);
}

void SetGameSoundPoint(uint32_t handle, const varo::SOUND_POINT& point) {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->SetPlayPoint(handle, point);
}

void SetGameSoundPoints(uint32_t handle, const varo::SOUND_POINT* points, uint32_t count) {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->SetPlayPoints(handle, points, count);
}

void SetGameSoundSendLevel(uint32_t handle, float level) {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->SetSendLevel(handle, level);
}

void SetGameSoundDistance(uint32_t handle, float minDistance, float maxDistance) {
    // Only the two distance fields are filled in; mask 0x18 tells the engine to take just those
    // and leave the cone as it is.
    varo::SOUND_3D_SETTINGS settings;
    settings.minDistance = minDistance;
    settings.maxDistance = maxDistance;
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->SetPlay3dSettings(handle, settings, 0x18);
}

void SetGameSoundCone(uint32_t handle, float coneInside, float coneOutside) {
    varo::SOUND_3D_SETTINGS settings;
    settings.coneInside = coneInside;
    settings.coneOutside = coneOutside;
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->SetPlay3dSettings(handle, settings, 0x03);
}

void SetGameSoundStopTimer(uint32_t handle, float seconds) {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->SetStopTimer(handle, seconds);
}

void StopAllGameSounds() {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->StopAll(varo::SOUND_STOP_PARAM{0.0f, 1});
}

void PauseAllGameSounds() {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->PauseAll();
}

void ResumeAllGameSounds() {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->ResumeAll();
}

// ---- Queries --------------------------------------------------------------------------------

bool IsGameSoundValid(uint32_t handle) {
    const varo::CSoundManager* sound = game_sound_detail::Engine();
    return sound != nullptr && sound->FindPlayObject(handle) != nullptr;
}

bool IsSoundPlaying(uint32_t handle) {
    return GetGameSoundCue(handle) != 0;
}

// True for a sound accepted but not yet playing. UpdateBgm relies on it, as such a sound has no
// useful position to save.
bool IsGameSoundStarting(uint32_t handle) {
    const varo::CSoundManager* sound = game_sound_detail::Engine();
    const varo::CSoundManager::PlayObject* play = sound != nullptr ? sound->FindPlayObject(handle) : nullptr;
    return play != nullptr && play->cancelled == 0 && play->state < varo::CSoundManager::kObjectPlaying;
}

bool IsGameSoundPaused(uint32_t handle) {
    const varo::CSoundManager* sound = game_sound_detail::Engine();
    return sound != nullptr && sound->IsPaused(handle);
}

uint32_t GetGameSoundCue(uint32_t handle) {
    const varo::CSoundManager* sound = game_sound_detail::Engine();
    return sound != nullptr ? sound->GetCueKey(handle) : 0;
}

// Returns 1.0 for an unknown handle and for a sound not yet playing, so 1.0 does not prove that
// the sound exists.
float GetGameSoundVolume(uint32_t handle) {
    const varo::CSoundManager* sound = game_sound_detail::Engine();
    const varo::CSoundManager::PlayObject* play = sound != nullptr ? sound->FindPlayObject(handle) : nullptr;
    return play != nullptr && play->state == varo::CSoundManager::kObjectPlaying ? play->volume : 1.0f;
}

// The caller fills in what it wants before the call, as UpdateBgm does with wantTime. Without an
// engine info is not touched.
bool GetGameSoundInfo(uint32_t handle, varo::SOUND_VOICE_INFO* info) {
    const varo::CSoundManager* sound = game_sound_detail::Engine();
    return sound != nullptr && sound->GetPlayInfo(handle, info);
}

// ---- Listener, groups and levels ------------------------------------------------------------

void SetSoundListener(const float (&a)[3], const float (&b)[3], const float (&front)[3], float t) {
    float at[3];
    // Blends the position from a to b and clamps at the ends: 2 and 6 with t 0.25 give 3, and t
    // 1.5 gives exactly 6. The front direction is passed on unblended.
    for (int i = 0; i < 3; ++i) at[i] = t >= 1.0f ? b[i] : (t <= 0.0f ? a[i] : a[i] + (b[i] - a[i]) * t);
    SetSoundListenerAt(at, front);
}

void SetSoundListenerAt(const float (&position)[3], const float (&front)[3]) {
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->SetListener(position, front);
}

void SetGroupSendLevel(uint32_t group, float level) {
    if (varo::CSoundManager* sound = game_sound_detail::Engine())
        sound->SetGroupSendBase(static_cast<int32_t>(group), level);
}

uint32_t GetMasterVolumeLevel() {
    const varo::CSoundManager* sound = game_sound_detail::Engine();
    // 0 means either silence or no running engine.
    return sound != nullptr ? game_sound_detail::LevelOf(sound->GetMasterVolume()) : 0;
}

void SetMasterVolumeLevel(uint32_t level) {
    // Level 7 becomes about 0.7. The product can fall slightly off the exact tenth, which the
    // small addition in LevelOf makes up for when the level is read back.
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->SetMasterVolume(static_cast<float>(level) * 0.1f);
}

void SetAllGroupsSendLevel(float level) {
    // Group -1 addresses all groups in one call. UpdateAmbient uses this to make the send level
    // follow the place.
    if (varo::CSoundManager* sound = game_sound_detail::Engine()) sound->SetGroupSendBase(-1, level);
}

namespace game_sound_detail {
// The controller's category volumes, straight through (no request); 0 when it has no such one.
uint32_t CategoryLevel(const char* name) {
    const varo::CSoundManager* sound = Engine();
    return sound != nullptr ? LevelOf(sound->GetAcfCategoryVolume(name)) : 0;
}
void SetCategoryLevel(const char* name, uint32_t level) {
    if (varo::CSoundManager* sound = Engine()) sound->SetAcfCategoryVolume(name, static_cast<float>(level) * 0.1f);
}
}  // namespace game_sound_detail

uint32_t GetBgmVolumeLevel() {
    return game_sound_detail::CategoryLevel("grp_BG");
}
uint32_t GetSeVolumeLevel() {
    return game_sound_detail::CategoryLevel("grp_SE");
}
uint32_t GetVoiceVolumeLevel() {
    return game_sound_detail::CategoryLevel("grp_VC");
}
void SetBgmVolumeLevel(uint32_t level) {
    game_sound_detail::SetCategoryLevel("grp_BG", level);
}
void SetSeVolumeLevel(uint32_t level) {
    game_sound_detail::SetCategoryLevel("grp_SE", level);
}
void SetVoiceVolumeLevel(uint32_t level) {
    game_sound_detail::SetCategoryLevel("grp_VC", level);
}

void ApplySoundVolumeOptions(uint8_t bgm, uint8_t se, uint8_t voice) {
    SetBgmVolumeLevel(bgm);
    SetSeVolumeLevel(se);
    SetVoiceVolumeLevel(voice);
}

CGameSoundManager& GetGameSoundManagerInstance() {
    // Built at the first call, so it can be used during static initialization whatever the order
    // of the source files.
    static CGameSoundManager manager;
    return manager;
}

// Null until Start has succeeded. Use this to work with a running manager, and
// GetGameSoundManagerInstance to reach the object in any state, for instance to start it.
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
    // Uses the instance directly, so it works with the sound stopped as well. The handles are only
    // dropped here; no stop is sent to the engine.
    CGameSoundManager& manager = GetGameSoundManagerInstance();
    for (uint32_t i = 0; i < CGameSoundManager::kFieldSoundCount; ++i) {
        manager.m_fieldSounds[i] = 0;
        manager.m_fieldSoundStopped[i] = 0;
    }
}
const GAME_SYSTEM_HOOKS kSoundBankHooks{18, "game sound resource list", &SoundBankListMade, &ForgetFieldSounds,
                                        nullptr};
// Registers the hooks during static initialization. It must stay below kSoundBankHooks, as objects
// in one source file are initialized in the order they are defined.
const CGameSystemRegistrar g_soundBankRegistrar(kSoundBankHooks);
}  // namespace game_sound_detail

}  // namespace vesk
