// CCriSoundController: voices, 3D paths, categories and cue sheets (see cri_sound_controller.h).
#include "engine/sound/cri_sound_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/file/file_access.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/frame_clock.h"
#include "platform/audio/audio.h"

namespace varo {
namespace cri_sound_detail {

// Null is skipped here, so the release paths can pass members that were never allocated. The area
// must be the one the block was allocated from.
void Free(void* block, uint8_t area) {
    if (block != nullptr) FreeToAllocator(block, area);
}

// Drops the w component; the mixer calls and the segment arithmetic work on three floats.
void ToArray(const TVector4& v, float (&out)[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The comparison is case-sensitive and needs at least four characters, so "x.ACB" and "acb" both
// fail.
bool EndsWithAcb(const char* path) {
    const size_t n = std::strlen(path);
    return n >= 4 && std::strcmp(path + n - 4, ".acb") == 0;
}

// The same path with ".awb" for ".acb" (false when it does not end in ".acb").
bool ToAwbPath(const char* acb, char (&out)[256]) {
    if (!EndsWithAcb(acb) || std::snprintf(out, sizeof out, "%s", acb) >= static_cast<int>(sizeof out)) return false;
    // The second character from the end is the 'c' of ".acb": "bgm.acb" has 7 characters, so index
    // 5 changes and the result is "bgm.awb".
    out[std::strlen(out) - 2] = 'w';
    return true;
}

// The folder of a path up to and including its last separator ("" without one).
size_t FolderLength(const char* path) {
    // Both separators are looked for and the later one wins. "snd/bgm.acb" gives 4, which keeps
    // the slash, so a file name can be appended directly.
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    const char* last = slash > back ? slash : back;
    return last ? static_cast<size_t>(last - path) + 1 : 0;
}

// Tells an absent file from a present one that failed to load; only the second is reported as bad
// data.
bool IsReadableFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

}  // namespace cri_sound_detail

CCriSoundController& GetCriSoundController() {
    // Built on the first call and shared by all callers afterwards.
    static CCriSoundController controller;
    return controller;
}

void CCriSoundController::Init(const SOUND_CONTROLLER_INIT& init) {
    using namespace cri_sound_detail;
    // Must come before the areas are overwritten, since Term frees the old tables with the old
    // m_areaA.
    Term();
    m_areaA = init.areaA;
    m_areaB = init.areaB;
    m_areaC = init.areaC;
    std::snprintf(m_sendBus, sizeof m_sendBus, "%s", init.sendBus ? init.sendBus : "");
    if (init.projectName != nullptr) {
        char path[256];
        // A project path that does not fit is not registered, so a cut-off name never reaches the
        // mixer.
        if (std::snprintf(path, sizeof path, "%s.acf", init.projectName) < static_cast<int>(sizeof path))
            plat::audio::RegisterProjectFile(path);
    }
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    const float front[3] = {0.0f, 0.0f, 1.0f};
    SetListener(zero, front);

    // A negative count is taken as 0, so -1 and 8 give 8 voices. Both kinds share one pool.
    const int32_t count = std::max(0, init.standardVoices) + std::max(0, init.hcaMxVoices);
    if (count > 0)
        m_voices = static_cast<SOUND_VOICE*>(AllocateZeroedFromAllocator(sizeof(SOUND_VOICE) * count, m_areaA));
    // m_voiceCount stays 0 if the allocation failed. TakeFreeVoice then finds nothing and Play
    // returns null, while the rest of the set-up goes on.
    if (m_voices != nullptr) {
        m_voiceCount = count;
        for (int32_t i = 0; i < count; ++i) m_voices[i].player = plat::audio::CreatePlayer();
    }
    m_cursor = 0;

    // Asked after the project file has been registered above. With no categories the table stays
    // null and SetSendLevel does nothing.
    const int32_t categories = static_cast<int32_t>(plat::audio::GetCategoryCount());
    if (categories <= 0) return;
    m_categories = static_cast<SOUND_CATEGORY_ENTRY*>(
        AllocateZeroedFromAllocator(sizeof(SOUND_CATEGORY_ENTRY) * categories, m_areaA));
    if (m_categories == nullptr) return;
    m_categoryCount = categories;
    for (int32_t i = 0; i < categories; ++i) {
        uint32_t id = 0;
        const char* name = nullptr;
        // A category that cannot be read keeps its zeroed entry, and the sort below moves it to
        // the front with id 0.
        if (!plat::audio::GetCategoryInfo(static_cast<uint32_t>(i), &id, &name)) continue;
        m_categories[i].id = id;
        // A nameless category gets hash 0 instead of the hash of an empty name.
        m_categories[i].nameHash = name && name[0] ? CalcNameHash(name) : 0;
        std::snprintf(m_categories[i].name, sizeof m_categories[i].name, "%s", name ? name : "");
    }
    // Equal ids keep their project order.
    std::stable_sort(m_categories, m_categories + categories,
                     [](const SOUND_CATEGORY_ENTRY& a, const SOUND_CATEGORY_ENTRY& b) { return a.id < b.id; });
}

// Pointers and counts are reset along with the memory, so a second call finds nothing left to
// free. Cue sheets are not touched here; their owners return them through ReleaseCueSheet.
void CCriSoundController::Term() {
    using namespace cri_sound_detail;
    Free(m_categories, m_areaA);
    m_categories = nullptr;
    m_categoryCount = 0;
    for (int32_t i = 0; i < m_voiceCount; ++i) {
        plat::audio::DestroyPlayer(m_voices[i].player);
        // The point array belongs to the voice, so it has to go before the voice table that holds
        // the pointer.
        Free(m_voices[i].points, m_areaA);
    }
    Free(m_voices, m_areaA);
    m_voices = nullptr;
    m_voiceCount = 0;
    m_cursor = 0;
    plat::audio::UnregisterProject();
}

// ---- Cue sheets ----------------------------------------------------------------------------

bool CCriSoundController::BuildPath(SOUND_CUE_SHEET& sheet, const char* name, bool expand) {
    char base[256];
    if (expand) {
        // An immediate load needs the expanded path at once. A background load keeps the caller's
        // form for the file loader, and UpdateCueSheet expands it once the data has been read.
        if (!ExpandDataPath(name, base, 0, true)) return false;
    } else if (std::snprintf(base, sizeof base, "%s", name) >= static_cast<int>(sizeof base)) {
        return false;
    }
    // An overlong path fails the load rather than naming some other file.
    return std::snprintf(sheet.path, sizeof sheet.path, "%s.acb", base) < static_cast<int>(sizeof sheet.path) &&
           std::strlen(sheet.path) > 2;
}

SOUND_CUE_SHEET* CCriSoundController::LoadCueSheet(const SOUND_BANK_REQUEST& request) {
    using namespace cri_sound_detail;
    if (request.name == nullptr) return nullptr;
    void* block = AllocateZeroedFromAllocator(sizeof(SOUND_CUE_SHEET), m_areaA);
    if (block == nullptr) return nullptr;
    // The block is raw zeroed memory, so the record is constructed in place. ReleaseCueSheet
    // matches this with an explicit destructor call before freeing it.
    auto* sheet = new (block) SOUND_CUE_SHEET{};
    sheet->background = request.background;
    if (!BuildPath(*sheet, request.name, request.background == 0)) {
        ReleaseCueSheet(sheet);
        return nullptr;
    }
    // Only the file is opened here. The caller gets a sheet that is still loading and must keep
    // calling UpdateCueSheet, with CompleteCueSheet run on the sound thread, before Play accepts
    // it.
    if (request.background != 0) {
        sheet->file = OpenExpandedPathFile(sheet->path, 1, 0);
        if (sheet->file == nullptr) {
            ReleaseCueSheet(sheet);
            return nullptr;
        }
        return sheet;
    }
    char awb[256];
    if (!ToAwbPath(sheet->path, awb) || (sheet->acb = plat::audio::LoadCueSheetFile(sheet->path, awb)) == nullptr) {
        // A sheet that is there but whose waves are not is bad data, not a missing bank.
        if (IsReadableFile(sheet->path))
            ReportBadData({sheet->path}, "damaged, or its wave bank %s is missing or damaged: the bank is not loaded",
                          awb);
        ReleaseCueSheet(sheet);
        return nullptr;
    }
    // The extra banks and the cue table need a parsed sheet, so they come last. The background
    // route does the same two steps in stage 2 of UpdateCueSheet.
    AttachWaveBanks(*sheet);
    BuildCueTable(*sheet);
    return sheet;
}

void CCriSoundController::ReleaseCueSheet(SOUND_CUE_SHEET* sheet) {
    using namespace cri_sound_detail;
    if (sheet == nullptr) return;
    // Works for a sheet in any state of construction, which is why the failure paths of
    // LoadCueSheet use it too.
    Free(sheet->cueTable, m_areaA);
    if (sheet->file != nullptr) CloseFile(&sheet->file);
    plat::audio::ReleaseCueSheet(sheet->acb);
    // The buffer goes after the mixer's sheet, which in a background load was made from this data.
    // It came from m_areaB, unlike the record and its cue table.
    Free(sheet->fileData, m_areaB);
    sheet->~SOUND_CUE_SHEET();
    Free(sheet, m_areaA);
}

bool CCriSoundController::IsCueSheetLoading(const SOUND_CUE_SHEET* sheet) {
    // Stage 0 with an open file means the data is still being read; any other stage means parsing
    // or finishing is under way. A failed load ends with neither, so it counts as not loading and
    // not loaded.
    return sheet != nullptr && (sheet->stage.load(std::memory_order_acquire) != 0 || sheet->file != nullptr);
}

bool CCriSoundController::IsCueSheetLoaded(const SOUND_CUE_SHEET* sheet) {
    // Stage 0 is required as well as acb: CompleteCueSheet sets acb while the stage is still 1,
    // before the cue table exists.
    return sheet != nullptr && sheet->stage.load(std::memory_order_acquire) == 0 && sheet->acb != nullptr;
}

const SOUND_CUE_ENTRY* CCriSoundController::FindCue(const SOUND_CUE_SHEET* sheet, uint32_t cueKey) {
    if (sheet == nullptr || sheet->cueTable == nullptr || sheet->cueCount == 0) return nullptr;
    const SOUND_CUE_ENTRY* begin = sheet->cueTable;
    const SOUND_CUE_ENTRY* end = begin + sheet->cueCount;
    // Relies on the ascending cueKey order made by BuildCueTable. Among equal keys the search
    // lands on the first one.
    const SOUND_CUE_ENTRY* hit = std::lower_bound(
        begin, end, cueKey, [](const SOUND_CUE_ENTRY& e, uint32_t key) { return e.cueKey < key; });
    // The search returns the first key not below the one asked for. With keys 10, 20 and 30,
    // asking for 15 lands on 20, so equality has to be checked.
    return hit != end && hit->cueKey == cueKey ? hit : nullptr;
}

bool CCriSoundController::HasCue(uint32_t cueKey, const SOUND_CUE_SHEET* sheet) {
    // Nameless cues are stored under key 0, so 0 would match one of them; it is answered as no
    // cue.
    if (cueKey == 0) return false;
    const SOUND_CUE_ENTRY* entry = FindCue(sheet, cueKey);
    return entry != nullptr && entry->cueId != 0;
}

void CCriSoundController::AttachWaveBanks(SOUND_CUE_SHEET& sheet) {
    using namespace cri_sound_detail;
    const uint32_t slots = plat::audio::GetWaveSlotCount(sheet.acb);
    sheet.attachedCount = 0;
    // A single slot is the main wave bank, which the load itself has dealt with, so there is
    // nothing more to attach.
    if (slots < 2) return;
    const size_t folder = FolderLength(sheet.path);
    // The main bank takes one slot, so at most slots - 1 extra banks can be attached; with 3 slots
    // the loop ends early after 2.
    for (uint32_t slot = 0; slot < slots && sheet.attachedCount < slots - 1; ++slot) {
        const char* name = plat::audio::GetWaveSlotName(sheet.acb, slot);
        // The first slot without a name ends the search, so later slots are not looked at.
        if (name == nullptr || name[0] == '\0') break;
        if (plat::audio::IsWaveSlotAttached(sheet.acb, slot)) continue;
        char path[256];
        // The extra banks are looked for beside the sheet: "snd/bgm.acb" with a slot named "extra"
        // gives "snd/extra.awb". A path that is too long skips that slot only.
        if (std::snprintf(path, sizeof path, "%.*s%s.awb", static_cast<int>(folder), sheet.path, name) >=
            static_cast<int>(sizeof path))
            continue;
        // A bank that fails to attach is not counted and does not fail the sheet.
        if (plat::audio::AttachWaveFile(sheet.acb, slot, path)) ++sheet.attachedCount;
    }
}

void CCriSoundController::BuildCueTable(SOUND_CUE_SHEET& sheet) {
    // Any earlier table is dropped first, so a rebuild does not leak and a failure below leaves an
    // empty table rather than a stale one.
    cri_sound_detail::Free(sheet.cueTable, m_areaA);
    sheet.cueTable = nullptr;
    sheet.cueCount = 0;
    if (sheet.acb == nullptr) return;
    const uint32_t count = plat::audio::GetCueCount(sheet.acb);
    if (count == 0) return;
    sheet.cueTable = static_cast<SOUND_CUE_ENTRY*>(AllocateZeroedFromAllocator(sizeof(SOUND_CUE_ENTRY) * count, m_areaA));
    if (sheet.cueTable == nullptr) return;
    uint32_t filled = 0;
    for (uint32_t i = 0; i < count; ++i) {
        plat::audio::CueInfo info{};
        if (!plat::audio::GetCueInfoByIndex(sheet.acb, i, &info)) continue;
        // The index moves only for cues that could be read, so the used entries stay together: 10
        // cues with 2 unreadable fill entries 0 to 7.
        SOUND_CUE_ENTRY& entry = sheet.cueTable[filled++];
        entry.cueKey = info.name && info.name[0] ? CalcNameHash(info.name) : 0;
        entry.cueId = info.id;
        for (uint32_t k = 0; k < 4 && k < info.categoryCount; ++k) {
            uint32_t id = 0;
            if (plat::audio::GetCategoryInfo(info.categoryIndexes[k], &id, nullptr)) {
                entry.categoryIds[k] = id;
                ++entry.categoryCount;
            }
        }
    }
    // Set to the filled part, not the allocated size, so searches never reach the zeroed tail,
    // which would break the key order.
    sheet.cueCount = filled;
    // Cues whose names hash alike keep their table order: lookups answer the first.
    std::stable_sort(sheet.cueTable, sheet.cueTable + filled,
                     [](const SOUND_CUE_ENTRY& a, const SOUND_CUE_ENTRY& b) { return a.cueKey < b.cueKey; });
}

void CCriSoundController::UpdateCueSheet(SOUND_CUE_SHEET* sheet) {
    using namespace cri_sound_detail;
    if (sheet == nullptr) return;
    // The stage says which thread owns the sheet: 0 and 2 are this caller's, 1 is the sound
    // thread's. The acquire load pairs with the release store in CompleteCueSheet, so acb is
    // visible once 2 is seen.
    const uint8_t stage = sheet->stage.load(std::memory_order_acquire);
    if (stage == 1) return;  // the sound thread's
    if (stage == 2) {
        // The stage reaches 2 after a failed parse as well. acb is then null, and going back to 0
        // leaves the sheet neither loading nor loaded.
        if (sheet->acb != nullptr) {
            AttachWaveBanks(*sheet);
            BuildCueTable(*sheet);
        }
        sheet->stage.store(0, std::memory_order_release);
        return;
    }
    if (sheet->file == nullptr) return;
    IFileOperate* files = GetFileOperate();
    // The load is spread over calls: one that learns the size and allocates the buffer, then calls
    // that read until the data is in. A pending status simply returns and is asked again next
    // time.
    if (sheet->fileData == nullptr) {
        uint32_t size = 0;
        const uint32_t status = files ? files->GetFileSize(sheet->file, &size) : kFileStatusFailed;
        if (status == kFileStatusPending) return;
        if (status != kFileStatusDone || size == 0) {  // a zero-size file fails cleanly
            CloseFile(&sheet->file);
            return;
        }
        // One buffer for the whole file. It stays with the sheet until ReleaseCueSheet, also when
        // a later step fails.
        sheet->fileData = static_cast<uint8_t*>(AllocateFromAllocator(size, m_areaB));
        if (sheet->fileData == nullptr) {
            CloseFile(&sheet->file);
            return;
        }
        sheet->fileSize = size;
        return;
    }
    const int32_t read = ReadFileData(sheet->file, sheet->fileData, sheet->fileSize);
    // 1 means still reading, so the same request is repeated on the next call; 0 means complete,
    // and any other value fails the load.
    if (read == 1) return;
    CloseFile(&sheet->file);
    if (read != 0) return;
    // The record's path was kept as the caller named it ("#/sound/..."), which only the file
    // loader understands; the wave banks are opened by the mixer, so from here on the path is the
    // expanded one, for the main bank and for the extra banks beside it. A path that does not
    // expand fails the load rather than opening some other file.
    char expanded[kDataPathCapacity];
    if (!ExpandDataPath(sheet->path, expanded, 0, true) ||
        std::snprintf(sheet->path, sizeof sheet->path, "%s", expanded) >= static_cast<int>(sizeof sheet->path))
        return;
    // The data is complete: the sound thread parses it.
    sheet->stage.store(1, std::memory_order_release);
}

void CCriSoundController::CompleteCueSheet(SOUND_CUE_SHEET* sheet) {
    // Stage 1 is the only one this thread may act on, so the call can be repeated for sheets that
    // are still reading or already finished.
    if (sheet == nullptr || sheet->stage.load(std::memory_order_acquire) != 1) return;
    sheet->acb = plat::audio::LoadCueSheet(sheet->fileData, sheet->fileSize);
    if (sheet->acb == nullptr) {
        ReportBadData({sheet->path}, "not a cue sheet, or a damaged one: the bank is not loaded");
    } else {
        // The main wave bank comes by path, as in the immediate load. Without it every cue would
        // start and play nothing, so a bank whose wave bank is missing or damaged fails as bad
        // data. Attaching touches only this sheet, so it may run here on the sound thread.
        char awb[256];
        if (!cri_sound_detail::ToAwbPath(sheet->path, awb) || !plat::audio::AttachWaveFile(sheet->acb, 0, awb)) {
            ReportBadData({sheet->path}, "its wave bank %s is missing or damaged: the bank is not loaded", awb);
            plat::audio::DiscardCueSheet(sheet->acb);  // no player has it yet
            sheet->acb = nullptr;
        }
    }
    // Stored on success and failure alike; without it a failed sheet would stay in stage 1 and
    // count as loading for good.
    sheet->stage.store(2, std::memory_order_release);
}

// ---- Voices --------------------------------------------------------------------------------

SOUND_VOICE* CCriSoundController::TakeFreeVoice() {
    // Each voice is looked at no more than once, starting where the last search stopped. With 4
    // voices and the cursor at 3 the order is 3, 0, 1, 2, which spreads use over the pool. With no
    // voices the loop never runs, so the modulo never divides by zero.
    for (int32_t looked = 0; looked < m_voiceCount; ++looked) {
        SOUND_VOICE* voice = &m_voices[m_cursor];
        m_cursor = (m_cursor + 1) % m_voiceCount;
        // A cueKey of 0 marks a free voice. Play sets the key only after a successful start, and
        // ResetVoice clears it.
        if (voice->cueKey == 0) return voice;
    }
    return nullptr;
}

SOUND_VOICE* CCriSoundController::Play(uint32_t cueKey, SOUND_CUE_SHEET* sheet, const SOUND_PLAY_PARAM& params) {
    using namespace cri_sound_detail;
    if (sheet == nullptr || !IsCueSheetLoaded(sheet)) return nullptr;
    const SOUND_CUE_ENTRY* cue = FindCue(sheet, cueKey);
    if (cue == nullptr || cue->cueId == 0) return nullptr;
    // Look for a voice only after the cue is known, so an unknown cue moves no cursor.
    SOUND_VOICE* voice = TakeFreeVoice();
    // A voice whose player could not be made cannot sound.
    if (voice == nullptr || voice->player == 0) return nullptr;
    const uint32_t player = voice->player;
    const bool withPoints = params.points != nullptr && params.pointCount > 0;
    // Chosen before the start: a sound given points goes through the 3D source, and one without
    // plays with the source off.
    plat::audio::SetSourceEnabled(player, withPoints);
    plat::audio::SetPlayerCue(player, sheet->acb, cue->cueId);
    // Times come in seconds and the mixer takes whole milliseconds, so 1.25 becomes 1250.
    if (params.startTime > 0.0f) plat::audio::SetPlayerStartTime(player, static_cast<uint32_t>(params.startTime * 1000.0f));
    voice->categoryCount = std::min<uint16_t>(cue->categoryCount, 4);
    // The categories must be in the voice before SetSendLevel below, which searches them for one
    // that allows the send.
    std::memcpy(voice->categoryIds, cue->categoryIds, sizeof voice->categoryIds);
    plat::audio::SetPlayerVolume(player, std::min(params.volume, 1.0f));
    if (params.sendLevel > 0.0f) SetSendLevel(voice, params.sendLevel);
    const int32_t playback =
        params.startPaused ? plat::audio::PreparePlayer(player) : plat::audio::StartPlayer(player);
    // cueKey has not been set yet, so a voice that failed to start is still free for the next
    // search.
    if (playback == -1) {
        plat::audio::SetSourceEnabled(player, false);
        voice->categoryCount = 0;
        return nullptr;
    }
    voice->playback = playback;
    voice->cueKey = cueKey;
    voice->useDirection = params.useDirection;
    plat::audio::CueInfo info{};
    // The cue's own cone and distances are the starting values; overrides from the caller are laid
    // over them at the end.
    if (plat::audio::GetCueInfoById(sheet->acb, cue->cueId, &info)) {
        voice->settings.coneInside = info.coneInside;
        voice->settings.coneOutside = info.coneOutside;
        voice->settings.coneOutsideLevel = 0.0f;
        voice->settings.minDistance = info.minDistance;
        voice->settings.maxDistance = info.maxDistance;
        plat::audio::SetSourceDistance(player, info.minDistance, info.maxDistance);
        plat::audio::SetSourceCone(player, info.coneInside, info.coneOutside, 0.0f);
    }
    if (withPoints) {
        // The voice keeps its own copy, so the caller's array is not needed after the call. If the
        // allocation fails the sound still plays, but it is not placed.
        voice->points = static_cast<SOUND_POINT*>(AllocateFromAllocator(sizeof(SOUND_POINT) * params.pointCount, m_areaA));
        if (voice->points != nullptr) {
            std::memcpy(voice->points, params.points, sizeof(SOUND_POINT) * params.pointCount);
            voice->pointCount = params.pointCount;
            PlaceSource(*voice);
        }
    }
    // Comes after the points are stored because Set3dSettings ignores a voice without them;
    // overrides for a sound without points therefore have no effect.
    if (params.overrideFlags != 0) Set3dSettings(voice, params.settings, params.overrideFlags);
    return voice;
}

void CCriSoundController::Stop(SOUND_VOICE* voice, const SOUND_STOP_PARAM* params) {
    if (voice == nullptr || voice->player == 0) return;
    // A fade only starts the fader towards 0, with 0.5 seconds given as 500 ms. UpdateVoice stops
    // the player once the fader gets there, so the voice has to keep being updated.
    if (params != nullptr && params->immediate == 0 && params->stopTime > 0.0f) {
        plat::audio::MoveFader(voice->player, 0.0f, static_cast<uint32_t>(params->stopTime * 1000.0f));
    } else {
        plat::audio::StopPlayer(voice->player);
    }
    // Set for both kinds of stop. GetStatus reports stopping until the player itself has ended,
    // and SetVolume reads it to leave the fade alone.
    voice->stopping = 1;
}

void CCriSoundController::Pause(SOUND_VOICE* voice) {
    if (voice != nullptr) plat::audio::PausePlayer(voice->player, true);
}

void CCriSoundController::Resume(SOUND_VOICE* voice) {
    if (voice != nullptr) plat::audio::PausePlayer(voice->player, false);
}

uint32_t CCriSoundController::GetStatus(const SOUND_VOICE* voice) {
    if (voice == nullptr || voice->player == 0) return kSoundEnded;
    const plat::audio::PlayerState state = plat::audio::GetPlayerState(voice->player);
    // The player's state is tested before the stopping flag, so a voice that has finished its fade
    // reads as ended, not as stopping for good.
    if (state != plat::audio::kPlayerPrep && state != plat::audio::kPlayerPlaying) return kSoundEnded;
    if (voice->stopping) return kSoundStopping;
    return state == plat::audio::kPlayerPrep ? kSoundPreparing : kSoundPlaying;
}

bool CCriSoundController::IsPaused(const SOUND_VOICE* voice) {
    return voice != nullptr && plat::audio::IsPlayerPaused(voice->player);
}

void CCriSoundController::SetVolume(SOUND_VOICE* voice, float volume, float fadeTime) {
    if (voice == nullptr || voice->player == 0) return;
    // A voice fading out to its stop keeps its fade: the mixer's player volume is the fader, so
    // setting it at once (the layers' volume applied again to every sound, for one) would put it
    // back at full and the sound would play on, stopping for ever.
    if (fadeTime > 0.0f) {
        plat::audio::MoveFader(voice->player, volume, static_cast<uint32_t>(fadeTime * 1000.0f));
    } else if (voice->stopping == 0) {
        // A volume above 1 is held at 1, so 1.4 is set as 1.0.
        plat::audio::SetPlayerVolume(voice->player, std::min(volume, 1.0f));
        voice->needsUpdate = 1;
    }
}

void CCriSoundController::SetSendLevel(SOUND_VOICE* voice, float level) {
    // Without a bus name or a category table no send can be made, so the level is ignored.
    if (voice == nullptr || voice->player == 0 || m_sendBus[0] == '\0' || m_categories == nullptr) return;
    for (uint16_t k = 0; k < voice->categoryCount && k < 4; ++k) {
        const uint32_t id = voice->categoryIds[k];
        const SOUND_CATEGORY_ENTRY* begin = m_categories;
        const SOUND_CATEGORY_ENTRY* end = begin + m_categoryCount;
        const SOUND_CATEGORY_ENTRY* hit = std::lower_bound(
            begin, end, id, [](const SOUND_CATEGORY_ENTRY& e, uint32_t key) { return e.id < key; });
        // Equal ids lie side by side after the sort in Init, so the walk covers all entries for
        // this id, not just the first.
        for (; hit != end && hit->id == id; ++hit) {
            if (hit->send == 0) continue;
            plat::audio::SetPlayerBusSend(voice->player, m_sendBus, level);
            voice->needsUpdate = 1;
            // The send is set on the player as a whole, so the first category that allows it is
            // enough.
            return;
        }
    }
}

void CCriSoundController::ResetVoice(SOUND_VOICE* voice) {
    if (voice == nullptr) return;
    const uint32_t player = voice->player;
    // Stops the player only if its playback still exists, before the player is destroyed below.
    if (!plat::audio::IsPlaybackRemoved(voice->playback)) plat::audio::StopPlayer(player);
    cri_sound_detail::Free(voice->points, m_areaA);
    plat::audio::ResetFader(player);
    plat::audio::DestroyPlayer(player);
    *voice = SOUND_VOICE{};
    // The reset above cleared every field, including the player handle and the cueKey that marked
    // the voice as taken. The new player makes the voice usable again.
    voice->player = plat::audio::CreatePlayer();
}

void CCriSoundController::EndFrame() {
    // The mixer's step is the frame's own time, so that the sound keeps pace with a device
    // whatever the frame rate; outside the frame loop (no frame time yet) it keeps its own step.
    if (const float frameTime = GetFrameTime(); frameTime > 0.0f) plat::audio::SetStepSeconds(frameTime);
    plat::audio::ExecuteMain();
    // Cleared at the end of the frame, so UpdateVoice must run between SetListener and this call
    // to notice that the listener moved.
    m_listenerMoved = 0;
}

void CCriSoundController::UpdateVoice(SOUND_VOICE* voice) {
    if (voice == nullptr || voice->player == 0) return;
    // A single point does not depend on the listener, so only paths of two or more points are
    // placed again.
    if (m_listenerMoved && voice->pointCount > 1) PlaceSource(*voice);
    voice->needsUpdate = 0;
    // The end of a fading stop: compared with a tiny threshold instead of exactly 0, so a rounding
    // remainder cannot keep the player running.
    if (voice->stopping && plat::audio::GetFaderValue(voice->player) <= 0.000001f) plat::audio::StopPlayer(voice->player);
}

void CCriSoundController::SetListener(const float (&position)[3], const float (&front)[3]) {
    float f[3] = {front[0], front[1], front[2]};
    // A zero front vector has no direction, so it becomes (0, 0, 1), the same front that Init
    // uses.
    if (f[0] * f[0] + f[1] * f[1] + f[2] * f[2] == 0.0f) f[2] = 1.0f;
    const float up[3] = {0.0f, 1.0f, 0.0f};
    plat::audio::SetListener(position, f, up);
    std::memcpy(m_listenerPosition, position, sizeof m_listenerPosition);
    std::memcpy(m_listenerFront, f, sizeof m_listenerFront);
    // Makes UpdateVoice place path sounds again before the flag is cleared in EndFrame.
    m_listenerMoved = 1;
}

void CCriSoundController::PlaceSource(SOUND_VOICE& voice) {
    using namespace cri_sound_detail;
    if (voice.points == nullptr || voice.pointCount == 0) return;
    if (voice.pointCount == 1) {
        ToArray(voice.points[0].position, voice.position);
        ToArray(voice.points[0].direction, voice.direction);
    } else {
        // Treats the points as a connected line and puts the source at the spot nearest the
        // listener, so a long sound such as a river seems to come from its closest part.
        const float* l = m_listenerPosition;
        float best = 4294967295.0f;
        for (uint32_t i = 0; i + 1 < voice.pointCount; ++i) {
            float p[3], q[3], dp[3], dq[3];
            ToArray(voice.points[i].position, p);
            ToArray(voice.points[i + 1].position, q);
            ToArray(voice.points[i].direction, dp);
            ToArray(voice.points[i + 1].direction, dq);
            const float d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
            // The dot product of the segment and the vector from p to the listener. Zero or less
            // means the listener is before p, so t stays 0. Two equal points also give 0, which
            // keeps the division below from seeing a zero length.
            const float a = d[0] * (l[0] - p[0]) + d[1] * (l[1] - p[1]) + d[2] * (l[2] - p[2]);
            float t = 0.0f;
            if (a > 0.0f) {
                const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // a / length is the distance along the segment. With p at x 0, q at x 10 and the
                // listener at (3, 4, 0), a is 30, the distance is 3 and t is 0.3. At x 15 the
                // distance passes the length, so t is held at 1.
                t = length <= a / length ? 1.0f : (a / length) / length;
            }
            const float c[3] = {p[0] + d[0] * t, p[1] + d[1] * t, p[2] + d[2] * t};
            const float e[3] = {c[0] - l[0], c[1] - l[1], c[2] - l[2]};
            const float distance = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            // Strictly less, so of two equally near segments the earlier one wins.
            if (distance < best) {
                best = distance;
                for (int k = 0; k < 3; ++k) {
                    voice.position[k] = c[k];
                    // The direction is blended with the same t as the position, so it turns
                    // gradually along the path; it is not normalised again.
                    voice.direction[k] = dp[k] + (dq[k] - dp[k]) * t;
                }
            }
        }
    }
    plat::audio::SetSourcePosition(voice.player, voice.position);
    // The direction is always stored for GetVoiceInfo but reaches the mixer only when the sound
    // was started with useDirection.
    if (voice.useDirection) plat::audio::SetSourceOrientation(voice.player, voice.direction);
}

void CCriSoundController::SetPoint(SOUND_VOICE* voice, const SOUND_POINT& point, uint32_t index) {
    // Replaces a point that already exists; the path is made longer or shorter only through
    // SetPoints.
    if (voice == nullptr || voice->points == nullptr || index >= voice->pointCount) return;
    voice->points[index] = point;
    PlaceSource(*voice);
}

void CCriSoundController::SetPoints(SOUND_VOICE* voice, const SOUND_POINT* points, uint32_t count) {
    // Only a voice that already has points can be given new ones; a sound started without them
    // stays unplaced.
    if (voice == nullptr || voice->player == 0 || voice->points == nullptr || points == nullptr || count == 0) return;
    // A count that fits reuses the array. A larger one replaces it without copying the old points,
    // since all of them are overwritten below.
    if (count > voice->pointCount) {
        cri_sound_detail::Free(voice->points, m_areaA);
        voice->points = static_cast<SOUND_POINT*>(AllocateFromAllocator(sizeof(SOUND_POINT) * count, m_areaA));
    }
    if (voice->points == nullptr) {
        // A failed reallocation leaves no array behind, and the sound unplaced.
        voice->pointCount = 0;
        plat::audio::SetSourceEnabled(voice->player, false);
        return;
    }
    voice->pointCount = count;
    std::memcpy(voice->points, points, sizeof(SOUND_POINT) * count);
    PlaceSource(*voice);
}

void CCriSoundController::Set3dSettings(SOUND_VOICE* voice, const SOUND_3D_SETTINGS& values, uint8_t flags) {
    if (voice == nullptr || voice->player == 0 || voice->points == nullptr || flags == 0) return;
    // Each bit picks one field to take over: flags 0x18 change the two distances and keep the cone
    // as it was.
    SOUND_3D_SETTINGS& s = voice->settings;
    if (flags & 0x01) s.coneInside = values.coneInside;
    if (flags & 0x02) s.coneOutside = values.coneOutside;
    if (flags & 0x04) s.coneOutsideLevel = values.coneOutsideLevel;
    if (flags & 0x08) s.minDistance = values.minDistance;
    if (flags & 0x10) s.maxDistance = values.maxDistance;
    // Both groups are sent in full from the merged settings, so fields that were not picked go out
    // with their stored values.
    plat::audio::SetSourceCone(voice->player, s.coneInside, s.coneOutside, s.coneOutsideLevel);
    plat::audio::SetSourceDistance(voice->player, s.minDistance, s.maxDistance);
}

bool CCriSoundController::GetVoiceInfo(const SOUND_VOICE* voice, SOUND_VOICE_INFO* info) {
    if (voice == nullptr || info == nullptr) return false;
    info->position = TVector4(voice->position[0], voice->position[1], voice->position[2], 0.0f);
    info->direction = TVector4(voice->direction[0], voice->direction[1], voice->direction[2], 0.0f);
    info->settings = voice->settings;
    info->status = static_cast<int32_t>(GetStatus(voice));
    // wantTime is set by the caller before the call. Without it playTime is left untouched; with
    // it 2500 ms becomes 2.5 seconds.
    if (info->wantTime) info->playTime = static_cast<float>(plat::audio::GetPlaybackTimeMs(voice->playback)) * 0.001f;
    return true;
}

void CCriSoundController::SetCategoryVolume(const char* name, float volume) {
    plat::audio::SetCategoryVolume(name, volume);
}

bool CCriSoundController::GetCategoryVolume(const char* name, float* volume) {
    return plat::audio::GetCategoryVolume(name, volume);
}

bool CCriSoundController::GetCategoryCount(uint32_t* count) {
    if (count != nullptr) *count = static_cast<uint32_t>(m_categoryCount);
    return true;
}

// Marks whether sounds of this category may feed the send bus. SetSendLevel reads the mark when a
// level is set, so a send already made on a playing voice does not change here.
uint32_t CCriSoundController::SetCategorySend(const uint32_t* nameHash, bool flag) {
    if (nameHash == nullptr) return 0;
    for (int32_t i = 0; i < m_categoryCount; ++i)
        if (m_categories[i].nameHash == *nameHash) {
            m_categories[i].send = flag ? 1 : 0;
            break;
        }
    // The hash comes back whether or not a category matched, so the result does not tell if the
    // mark was set; 0 is also the answer for a null pointer.
    return *nameHash;
}

}  // namespace varo
