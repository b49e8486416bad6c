// The save flow: game and system files, the request slots and their completion callbacks, the
// memory snapshot and the application of a loaded game.
#include "game/save/game_save_control.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "engine/app/app_init.h"
#include "engine/app/screen_settings.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/fixed_names.h"
#include "engine/object/property/global_param.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/save_block.h"
#include "game/save/save_summary.h"
#include "game/save/system_save_data.h"

namespace vesk {
namespace game_save_detail {

// The control that GetGameSaveControl returns and that ControlOf falls back on. The other
// functions take the control as a parameter, so they work on a separate instance too.
GameSaveControl g_control;
// Null until SetSaveFieldSource is called. PrepareSaveData then fails, which stops a snapshot but
// not SaveGame.
ISaveFieldSource* g_fieldSource = nullptr;
// May be null: OnGameLoaded then keeps the loaded file in its slot without asking for a scene
// restart.
ISaveSceneHost* g_sceneHost = nullptr;

// A member that is a play-data part, or null for a place the game does not fill yet.
template <class T>
CGDDSerialize* AsPart(T& member) {
    // The choice is made at compile time. For a type that does not derive from CGDDSerialize the
    // first return is discarded, so GetPartByTypeId compiles for such a member and yields null.
    if constexpr (std::is_base_of_v<CGDDSerialize, T>) {
        return &member;
    } else {
        return nullptr;
    }
}

GameSaveControl& ControlOf(void* context) {
    // Each request made here passes its control's address as the context, so that control must
    // live until the callback has run.
    return context != nullptr ? *static_cast<GameSaveControl*>(context) : g_control;
}

CPlayData* PlayData() {
    GameDataTableSet* c = GetGameDataContainer();
    return c != nullptr ? &c->playData : nullptr;
}

// The live parts hold a loaded game: the field's start-up brings it up to date and then runs the
// phase update of a loaded game (the phase's commands ran before the game was saved).
void MarkGameLoaded() {
    // The play record and playRun are marked together; ApplyLoadedSave and RestorePlayDataSnapshot
    // both end up here once the parts are filled.
    if (CPlayData* play = PlayData()) play->m_loaded = 1;
    if (GameDataTableSet* data = GetGameDataContainer()) {
        data->playRun.phaseUpdateMode = PlayRunState::kPhaseAfterLoad;
        data->playRun.phaseUpdateRequested = 1;
    }
}

void ClearErrorRecord(GameSaveControl& control) {
    // The record is missing before InitGameSaveControl or when its allocation failed; lastFailure
    // alone then tells of a failure.
    if (control.errorRecord != nullptr) *control.errorRecord = {};
}

// A load that cannot be used: recorded as a failed game load ("failed").
void RecordDamagedLoad(GameSaveControl& control) {
    control.lastFailure = kSaveUseGameLoad;
    if (control.errorRecord != nullptr) {
        *control.errorRecord = {};
        control.errorRecord->kind = kSaveErrorFailed;
    }
}

bool RequestSucceeded(uint32_t id) {
    SAVE_RESULT result;
    // A finished request is not enough: its result code must be 0 too. The order of the tests
    // matters, since result is filled in only by a GetRequestResult that returns true.
    return CSaveRequestManager::GetRequestState(id) == kSaveRequestSucceeded &&
           CSaveRequestManager::GetRequestResult(id, &result) && result.code == 0;
}

uint16_t ReadU16(const uint8_t* at) {
    uint16_t value;
    // Copied byte by byte because block lengths vary and the trailer may lie at an odd address.
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace game_save_detail

using namespace game_save_detail;

void SetSaveFieldSource(ISaveFieldSource* source) {
    g_fieldSource = source;
}

void SetSaveSceneHost(ISaveSceneHost* host) {
    g_sceneHost = host;
}

ISaveSceneHost* GetSaveSceneHost() {
    return g_sceneHost;
}

GameSaveControl& GetGameSaveControl() {
    return g_control;
}

CGDDSerialize* GetPartByTypeId(uint32_t typeId) {
    GameDataTableSet* c = GetGameDataContainer();
    if (c == nullptr) return nullptr;
    // These numbers are stored in the block headers of save files, so giving a number to another
    // part would send old blocks to the wrong place. They also set the order of parts in files and
    // snapshots. The system save data has no number because it goes into a file of its own.
    switch (typeId) {
        case 1: return AsPart(c->playData);
        case 2: return AsPart(c->flagStatus);
        case 3: return AsPart(c->phaseStatus);
        case 4: return AsPart(c->inventoryStatus);
        case 5: return AsPart(c->charaStatus);
        case 6: return AsPart(c->partyStatus);
        case 7: return AsPart(c->questStatus);
        case 8: return AsPart(c->kingdomStatus);
        case 9: return AsPart(c->mapMenuHideMask);
        case 10: return AsPart(c->armyMissionFlagStatus);
        case 11: return AsPart(c->leafBookFlagStatus);
        default: return nullptr;
    }
}

CSystemSaveData* GetSystemSaveDataPart() {
    GameDataTableSet* c = GetGameDataContainer();
    return c != nullptr ? &c->systemSaveData : nullptr;
}

// The property set "CSystemSaveData" is the live system save data: the options screen writes
// each option through it by property name. Without a game-data root the set has no object.
namespace system_save_param_detail {
void* Instance() {
    return GetSystemSaveDataPart();
}
const varo::PropertyDescTable* Table(void*) {
    return CSystemSaveData::PropertyTable();
}
void Bind() {
    // Functions are bound instead of a pointer, so the container need not exist yet when this
    // runs.
    varo::BindGlobalParam(varo::names::kCSystemSaveData, &Instance, &Table);
}
VARO_STARTUP_RECORD(kSystemSaveParamRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame, &Bind, nullptr,
                    nullptr);
}  // namespace system_save_param_detail

// The property set "CPlayData_PERMANENT" is the live play record (its lifetime counters and
// settings), reached by field name the same way; none without a game-data root.
namespace play_data_param_detail {
using varo::operator""_h;
void* Instance() {
    GameDataTableSet* c = GetGameDataContainer();
    // Only the permanent record is exposed; members outside it, such as m_loaded, cannot be
    // reached by name.
    return c != nullptr ? &c->playData.m_Permanent : nullptr;
}
const varo::PropertyDescTable* Table(void* instance) {
    // No instance means no table either, unlike the system set above, which gives its table
    // regardless.
    return instance != nullptr ? CPlayData::PERMANENT::PropertyTable() : nullptr;
}
void Bind() {
    varo::BindGlobalParam("CPlayData_PERMANENT"_h, &Instance, &Table);
}
VARO_STARTUP_RECORD(kPlayDataParamRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame, &Bind, nullptr,
                    nullptr);
}  // namespace play_data_param_detail

bool InitGameSaveControl(GameSaveControl& control) {
    // Buffers from an earlier set-up are freed first, so the call can be repeated. It reads the
    // control's pointers, which must therefore be null or valid.
    TermGameSaveControl(control);
    uint32_t size = 0;
    for (uint32_t type = 1; type <= kSavePartTypeCount; ++type) {
        // The size counts plain part data without block headers or trailers, as SnapshotPlayData
        // writes it; the leaf book, for instance, adds 1604 bytes. The container must already
        // exist, otherwise the sum is 0 and the set-up fails.
        if (CGDDSerialize* part = GetPartByTypeId(type)) size += part->GetDataSize();
    }
    control.snapshotArea = kSnapshotAreaId;
    control.snapshotSize = size;
    control.snapshot = size != 0 ? varo::AllocateZeroedFromAllocator(size, control.snapshotArea, {16}) : nullptr;
    // Each save state has its own error record: a second one made (or made again) never clears
    // the error another still reports.
    void* record = varo::AllocateZeroedFromAllocator(sizeof(SAVE_ERROR_KIND), control.snapshotArea, {16});
    control.errorRecord = record != nullptr ? ::new (record) SAVE_ERROR_KIND() : nullptr;
    // If only one of the two allocations succeeded, it stays in the control until the next
    // TermGameSaveControl.
    return control.snapshot != nullptr && control.errorRecord != nullptr;
}

void ClearGameSaveControl(GameSaveControl& control) {
    for (SaveRequestSlot& slot : control.slots) {
        // Buffers of saves and of loaded games come from the same area, so one free call serves
        // both.
        if (slot.buffer != nullptr) varo::FreeToAllocator(slot.buffer, kSaveBufferAreaId);
        slot = {};
    }
    // The snapshot memory and its size stay; only its content is given up.
    control.snapshotValid = 0;
    control.lastFailure = 0;
    ClearErrorRecord(control);
    control.pendingSlot = 0;
    control.pendingKind = 0;
    control.pendingSet = 0;
}

void TermGameSaveControl(GameSaveControl& control) {
    // This must come before the frees below, because clearing writes into the error record.
    ClearGameSaveControl(control);
    if (control.snapshot != nullptr) varo::FreeToAllocator(control.snapshot, control.snapshotArea);
    // The pointers are nulled after each free, so a second call finds nothing to release.
    control.snapshot = nullptr;
    control.snapshotSize = 0;
    if (control.errorRecord != nullptr) varo::FreeToAllocator(control.errorRecord, control.snapshotArea);
    control.errorRecord = nullptr;
}

bool SerializePlayData(void* destination, uint32_t size, uint32_t& written) {
    written = 0;
    if (destination == nullptr) return false;
    // The capacity is the caller's buffer, never more than a save file may hold.
    uint32_t remaining = size < kGameSaveFileMax ? size : kGameSaveFileMax;
    auto* at = static_cast<uint8_t*>(destination);
    // The blocks lie one after another in type order with no gap, and written ends as their total
    // length. When a part fails, written covers only the parts before it, so the caller must
    // discard the buffer.
    for (uint32_t type = 1; type <= kSavePartTypeCount; ++type) {
        CGDDSerialize* part = GetPartByTypeId(type);
        if (part == nullptr) continue;
        uint32_t length = 0;
        // A part left out would be lost at the next load: the whole save fails instead.
        if (!part->Save(at, remaining, length)) return false;
        at += length;
        // Each part is offered only the room the earlier ones left.
        remaining -= length;
        written += length;
    }
    return true;
}

// Walks the blocks without touching a part, so it can run while a game is live. Fewer blocks than
// there are part types are accepted. Type numbers are not looked up here; LoadPlayDataBlocks
// passes over a number that has no part.
bool CheckPlayDataBlocks(const void* source, uint32_t length) {
    if (source == nullptr || length == 0) return false;
    const auto* at = static_cast<const uint8_t*>(source);
    uint32_t remaining = length;
    for (uint32_t block = 0; block < kSavePartTypeCount && remaining != 0; ++block) {
        // Must precede the header read, which would otherwise run past the end of a short
        // remainder.
        if (remaining < kSaveBlockOverhead) return false;
        const SaveBlockHeader header = ReadSaveBlockHeader(at);
        if (header.magic != kSaveBlockMagic) return false;
        // The length comes from the file, so the sum is taken in 64 bits: in 32 bits a length near
        // 4294967295 would wrap round to a small number and pass.
        if (uint64_t{header.length} + kSaveBlockOverhead > remaining) return false;
        // The trailer: its mark and the copy of the header's version and type word.
        const uint8_t* trailer = at + kSaveBlockHeaderSize + header.length;
        if (ReadU16(trailer) != kSaveBlockTrailer || ReadU16(trailer + 2) != header.versionAndType) return false;
        const uint32_t step = header.length + kSaveBlockOverhead;
        at += step;
        // Cannot go below 0, as the step was just tested against what remains.
        remaining -= step;
    }
    // The blocks must end exactly at the given length. A surplus block after the last allowed one
    // leaves bytes over and fails the check.
    return remaining == 0;
}

// Fills the live parts from a file that CheckPlayDataBlocks has accepted; the magic and trailer
// tests are not repeated in this walk. The result is true even for empty input, and used tells how
// far the walk came.
bool LoadPlayDataBlocks(const void* source, uint32_t length, uint32_t& used) {
    used = 0;
    const auto* at = static_cast<const uint8_t*>(source);
    uint32_t remaining = source != nullptr ? length : 0;
    for (uint32_t block = 0; block < kSavePartTypeCount; ++block) {
        if (remaining < kSaveBlockOverhead) break;
        const SaveBlockHeader header = ReadSaveBlockHeader(at);
        if (uint64_t{header.length} + kSaveBlockOverhead > remaining) break;
        // The part is chosen by the number in the header, so the order of blocks in the file does
        // not matter, and a part without a block keeps what it holds.
        if (CGDDSerialize* part = GetPartByTypeId(header.GetTypeId())) {
            uint32_t partUsed = 0;
            part->Load(at, remaining, partUsed);  // a refused block leaves its part as reset
        }
        // The step is taken from the header and not from partUsed, so a part that refuses its
        // block cannot throw the walk off.
        const uint32_t step = header.length + kSaveBlockOverhead;
        at += step;
        remaining -= step;
        used += step;
    }
    return true;
}

bool PrepareSaveData(GameSaveControl& control, uint8_t mode, const SaveResumePoint* resume) {
    CPlayData* play = PlayData();
    SaveFieldState field;
    // All that can fail is tested before the first write, so a false result leaves the play record
    // unchanged.
    if (play == nullptr || g_fieldSource == nullptr || !g_fieldSource->GetSaveFieldState(&field)) return false;
    CPlayData::PERMANENT& p = play->m_Permanent;
    p.m_saveMode = mode;
    float position[4];
    std::memcpy(position, field.position, sizeof position);
    uint32_t mapId = field.mapId;
    // Mode 3 saves the continue point kept in the control: its position, map and phase. Both the
    // resume point and m_useResumePos are ignored then, and the live phase numbers are changed as
    // well.
    if (mode == 3) {
        std::memcpy(position, control.continuePos, sizeof position);
        mapId = control.continueMapId;
        if (GameDataTableSet* c = GetGameDataContainer()) {
            c->phaseStatus.SetCurrentPhaseNumber(control.continuePhase);
            c->phaseStatus.SetNextPhaseNumber(control.continuePhase);
        }
    } else {
        // Later sources win: the field's position first, then the resume point with its map, then
        // m_resumePos. The last replaces only the position, so the map stays the one chosen before
        // it.
        if (resume != nullptr && resume->usePosition != 0) {
            std::memcpy(position, resume->position, sizeof position);
            mapId = resume->mapId;
        }
        if (play->m_useResumePos != 0) std::memcpy(position, play->m_resumePos, sizeof position);
    }
    std::memcpy(p.m_pos, position, sizeof position);
    p.m_map_id = varo::hash32(mapId);
    p.m_env_id = varo::hash32(field.envId);
    p.m_save_map_field_type = field.fieldType;
    play->MarkPreparedForSave();
    play->UpdatePlayTime();
    StorePartyBattleValues();
    return true;
}

SaveRequestSlot* FindFreeSaveSlot(GameSaveControl& control) {
    for (SaveRequestSlot& slot : control.slots) {
        // Id 0 means no request, which is also what the request manager returns when it refuses
        // one.
        if (slot.requestId == 0) return &slot;
    }
    return nullptr;
}

SaveRequestSlot* FindSaveSlotById(GameSaveControl& control, uint32_t requestId) {
    // Without this test an id of 0 would match the first free slot.
    if (requestId == 0) return nullptr;
    for (SaveRequestSlot& slot : control.slots) {
        if (slot.requestId == requestId) return &slot;
    }
    return nullptr;
}

SaveRequestSlot* FindLoadedSaveSlot(GameSaveControl& control) {
    for (SaveRequestSlot& slot : control.slots) {
        // A save in progress has a buffer too, so the state is what tells a loaded game apart. A
        // load without a buffer has not delivered its data yet.
        if (slot.requestId != 0 && slot.buffer != nullptr && slot.state == kSaveUseGameLoad) return &slot;
    }
    return nullptr;
}

bool StoreLoadedGame(GameSaveControl& control, uint32_t requestId, const void* data, uint32_t size) {
    SaveRequestSlot* slot = FindSaveSlotById(control, requestId);
    if (slot == nullptr || data == nullptr || size == 0) return false;
    // The data belongs to the request, which OnGameLoaded releases next, so the slot needs its own
    // copy. The new buffer is obtained before the old one is freed: if memory runs out, the slot
    // is left as it was.
    void* buffer = varo::AllocateFromAllocator(size, kSaveBufferAreaId, {16});
    if (buffer == nullptr) return false;
    if (slot->buffer != nullptr) varo::FreeToAllocator(slot->buffer, kSaveBufferAreaId);
    std::memcpy(buffer, data, size);
    slot->buffer = buffer;
    slot->bufferSize = size;
    return true;
}

bool FreeSaveSlot(GameSaveControl& control, uint32_t requestId) {
    // The slot's pointer, state and id are all gone after this call, so anything needed from them
    // has to be read before it.
    SaveRequestSlot* slot = FindSaveSlotById(control, requestId);
    if (slot == nullptr) return false;
    if (slot->buffer != nullptr) varo::FreeToAllocator(slot->buffer, kSaveBufferAreaId);
    *slot = {};
    return true;
}

void RecordSaveFailure(GameSaveControl& control, const SaveRequestSlot& slot) {
    // Has to run before the slot is freed and the request released: it takes the state from the
    // one and the error from the other.
    control.lastFailure = slot.state;
    if (control.errorRecord != nullptr) CSaveRequestManager::GetRequestError(slot.requestId, control.errorRecord);
}

void AdvanceKingdomTimeForSave(uint32_t seconds) {
    // The kingdom is brought up to the play clock, so the file carries what its processes earned.
    if (GameDataTableSet* c = GetGameDataContainer()) c->kingdomStatus.AdvanceKingdomTime(seconds);
}

// Prepares the live play record, writes all parts into a buffer and hands that buffer to a save
// request. The request slot is filled only once the request has an id, so until then each early
// return must free the buffer itself. True means the request was accepted; whether the file was
// written is known in OnGameSaved.
bool SaveGame(GameSaveControl& control, int32_t slot, uint8_t mode, bool automatic, const SaveResumePoint* resume) {
    SaveRequestSlot* requestSlot = FindFreeSaveSlot(control);
    CPlayData* play = PlayData();
    if (requestSlot == nullptr || play == nullptr) return false;
    PrepareSaveData(control, mode, resume);  // without a field the play data is saved as it stands
    // The full file size is reserved because the length is known only after the parts are written;
    // the request gets the length actually used.
    void* buffer = varo::AllocateZeroedFromAllocator(kGameSaveFileMax, kSaveBufferAreaId, {16});
    if (buffer == nullptr) return false;
    // Time past kPlayTimeMax is cut off before it reaches the kingdom.
    AdvanceKingdomTimeForSave(play->GetRunningSeconds() < kPlayTimeMax ? play->GetRunningSeconds() : kPlayTimeMax);
    CPlayData::PERMANENT& p = play->m_Permanent;
    play->SetSaveDateTime();
    if (const GameDataTableSet* c = GetGameDataContainer()) p.m_save_story_qid = varo::hash32(c->questStatus.m_storyQuestId);
    // These must be set before SerializePlayData to reach the file. NeedsPartyCollectionRepair
    // reads the first two after a load: files marked 1.2 need no repair.
    p.major_version = 1;
    p.minor_version = 2;
    p.release_app_version = 3;
    p.minor_app_version = 1;
    p.m_vis_map_id = varo::hash32(resume != nullptr && resume->useShownMap != 0 ? resume->shownMapId : 0);
    // With a negative slot, as an automatic save may have, the system data keeps its last slot.
    if (slot >= 0) {
        if (CSystemSaveData* system = GetSystemSaveDataPart()) {
            system->m_LastSaveSlot = static_cast<uint8_t>(slot);
            // 255 stands for the automatic save here, as it does in RequestLoadGame.
            system->m_requestByte = automatic ? 255 : static_cast<uint8_t>(slot);
        }
    }
    control.lastFailure = 0;
    ClearErrorRecord(control);
    uint32_t written = 0;
    if (!SerializePlayData(buffer, kGameSaveFileMax, written)) {
        varo::FreeToAllocator(buffer, kSaveBufferAreaId);
        control.lastFailure = automatic ? kSaveUseAutoSave : kSaveUseGameSave;
        if (control.errorRecord != nullptr) control.errorRecord->kind = kSaveErrorFailed;
        return false;
    }
    const SaveSlotTexts& texts = MakeGameSaveTexts(automatic ? -1 : slot);
    SAVE_WRITE_PARAM param;
    param.slotKind = automatic ? kSaveSlotAutosave : kSaveSlotUser;
    param.confirm = 1;
    // Automatic saves use slot number 0 and are told apart by slotKind.
    param.slotNumber = static_cast<uint16_t>(!automatic && slot >= 0 ? slot : 0);
    param.data = buffer;
    param.size = written;
    param.caption = texts.caption;
    param.subcaption = texts.subcaption;
    param.detail = texts.detail;
    param.context = &control;
    // The buffer must stay valid until this callback, which frees it together with the slot.
    param.callback = &OnGameSaved;
    const uint32_t id = CSaveRequestManager::RequestSave(param, automatic || slot >= 0);
    // A refused request gets no slot, so the buffer has no other owner and is freed here.
    if (id == 0) {
        varo::FreeToAllocator(buffer, kSaveBufferAreaId);
        return false;
    }
    *requestSlot = {id, buffer, kGameSaveFileMax, static_cast<uint8_t>(automatic ? kSaveUseAutoSave : kSaveUseGameSave)};
    // An accepted automatic save withdraws the pending load choice; a user save leaves it.
    if (automatic) control.pendingSet = 0;
    return true;
}

// Follows the same path as SaveGame with a single part: the buffer belongs to this function until
// the request is accepted, and to the slot afterwards.
bool SaveSystemData(GameSaveControl& control) {
    SaveRequestSlot* requestSlot = FindFreeSaveSlot(control);
    CSystemSaveData* system = GetSystemSaveDataPart();
    if (requestSlot == nullptr || system == nullptr) return false;
    void* buffer = varo::AllocateZeroedFromAllocator(kSystemSaveFileMax, kSaveBufferAreaId, {16});
    if (buffer == nullptr) return false;
    // Stored before Save so that the file carries the language now in use.
    system->m_LastLanguageCode = static_cast<uint8_t>(varo::GetGameLanguage());
    control.lastFailure = 0;
    ClearErrorRecord(control);
    uint32_t written = 0;
    if (!system->Save(buffer, kSystemSaveFileMax, written)) {
        varo::FreeToAllocator(buffer, kSaveBufferAreaId);
        return false;
    }
    const SaveSlotTexts& texts = MakeSystemSaveTexts();
    SAVE_WRITE_PARAM param;
    param.slotKind = kSaveSlotSystem;
    param.data = buffer;
    param.size = written;
    param.caption = texts.caption;
    param.subcaption = "";
    param.detail = "";
    param.context = &control;
    param.callback = &OnSystemDataSaved;
    const uint32_t id = CSaveRequestManager::RequestSave(param, true);
    if (id == 0) {
        varo::FreeToAllocator(buffer, kSaveBufferAreaId);
        return false;
    }
    *requestSlot = {id, buffer, kSystemSaveFileMax, kSaveUseSystemSave};
    return true;
}

// Only starts the read. The file arrives in OnGameLoaded, and the live parts change later still,
// in ApplyLoadedSave.
bool RequestLoadGame(GameSaveControl& control, int32_t slot, uint8_t slotKind) {
    SaveRequestSlot* requestSlot = FindFreeSaveSlot(control);
    if (requestSlot == nullptr) return false;
    control.lastFailure = 0;
    ClearErrorRecord(control);
    if (CSystemSaveData* system = GetSystemSaveDataPart())
        system->m_requestByte = slotKind == kSaveSlotAutosave ? 255 : static_cast<uint8_t>(slot);
    SAVE_READ_PARAM param;
    param.slotKind = slotKind;
    param.slotNumber = static_cast<uint16_t>(slot >= 0 ? slot : 0);
    param.reportErrors = 1;
    param.context = &control;
    param.callback = &OnGameLoaded;
    const uint32_t id = CSaveRequestManager::RequestLoad(param, slot >= 0);
    // A refusal leaves the earlier pending choice and the snapshot untouched; both are replaced
    // only after this point.
    if (id == 0) return false;
    *requestSlot = {id, nullptr, 0, kSaveUseGameLoad};
    // The choice is remembered apart from the request slot, so it outlasts that slot.
    control.pendingSlot = static_cast<uint32_t>(slot);
    control.pendingKind = slotKind;
    control.pendingSet = 1;
    // From here on RestorePlayDataSnapshot fails until a new snapshot is taken.
    control.snapshotValid = 0;
    return true;
}

// Unlike a game load, this leaves the pending choice and the snapshot alone, since no play data is
// replaced.
bool RequestLoadSystemData(GameSaveControl& control, bool reportErrors) {
    SaveRequestSlot* requestSlot = FindFreeSaveSlot(control);
    if (requestSlot == nullptr) return false;
    control.lastFailure = 0;
    ClearErrorRecord(control);
    SAVE_READ_PARAM param;
    param.slotKind = kSaveSlotSystem;
    param.reportErrors = reportErrors ? 1 : 0;
    param.context = &control;
    param.callback = &OnSystemDataLoaded;
    const uint32_t id = CSaveRequestManager::RequestLoad(param, true);
    if (id == 0) return false;
    *requestSlot = {id, nullptr, 0, kSaveUseSystemLoad};
    return true;
}

void OnGameSaved(uint32_t requestId, void* context) {
    GameSaveControl& control = ControlOf(context);
    SaveRequestSlot* slot = FindSaveSlotById(control, requestId);
    // The failure is recorded first, while both the slot and the request still exist.
    if (slot != nullptr && !RequestSucceeded(requestId)) RecordSaveFailure(control, *slot);
    // Frees the buffer the request was writing from and makes the slot available again.
    FreeSaveSlot(control, requestId);
    CSaveRequestManager::ReleaseRequest(requestId);
}

void OnSystemDataSaved(uint32_t requestId, void* context) {
    GameSaveControl& control = ControlOf(context);
    SaveRequestSlot* slot = FindSaveSlotById(control, requestId);
    // The screen settings are stored from the live system data only when the system file was
    // written; a failed save leaves the stored settings as they were.
    if (RequestSucceeded(requestId)) {
        if (const CSystemSaveData* system = GetSystemSaveDataPart()) {
            varo::SCREEN_SETTINGS settings;
            settings.mode = system->m_ScreenSize;
            settings.fullScreenWidth = system->m_ResolutionWidth;
            settings.fullScreenHeight = system->m_ResolutionHeight;
            settings.windowWidth = system->m_windowWidth;
            settings.windowHeight = system->m_windowHeight;
            varo::SaveScreenSettings(settings);
        }
    } else if (slot != nullptr) {
        RecordSaveFailure(control, *slot);
    }
    FreeSaveSlot(control, requestId);
    CSaveRequestManager::ReleaseRequest(requestId);
}

void OnGameLoaded(uint32_t requestId, void* context) {
    GameSaveControl& control = ControlOf(context);
    SaveRequestSlot* slot = FindSaveSlotById(control, requestId);
    // There are three ways to fail: the blocks are damaged, no memory is left for the copy, or the
    // request itself failed. Each reports the slot and records a failure before the shared
    // clean-up at the end.
    const void* data = nullptr;
    uint32_t size = 0;
    if (slot != nullptr && CSaveRequestManager::GetRequestState(requestId) == kSaveRequestSucceeded &&
        CSaveRequestManager::GetLoadedData(requestId, data, size)) {
        // A damaged file is a failed load: the game is not restarted into it.
        if (!CheckPlayDataBlocks(data, size)) {
            CSaveRequestManager::ReportRefusedSlot(requestId, "its blocks do not hold whole play data");
            RecordDamagedLoad(control);
        } else if (StoreLoadedGame(control, requestId, data, size)) {
            // The request can go because the slot now has its own copy. The slot itself stays
            // taken, and returning here skips the clean-up that would free it: ApplyLoadedSave
            // looks for it once the scene restarts.
            CSaveRequestManager::ReleaseRequest(requestId);
            if (g_sceneHost != nullptr) g_sceneHost->RestartFieldSceneFromLoadedGame();
            return;
        } else {
            CSaveRequestManager::ReportRefusedSlot(requestId, "its play data does not load");
            RecordSaveFailure(control, *slot);
        }
    } else if (slot != nullptr) {
        CSaveRequestManager::ReportRefusedSlot(requestId, nullptr);
        RecordSaveFailure(control, *slot);
    }
    CSaveRequestManager::ReleaseRequest(requestId);
    FreeSaveSlot(control, requestId);
}

void OnSystemDataLoaded(uint32_t requestId, void* context) {
    GameSaveControl& control = ControlOf(context);
    SaveRequestSlot* slot = FindSaveSlotById(control, requestId);
    const void* data = nullptr;
    uint32_t size = 0;
    CSystemSaveData* system = GetSystemSaveDataPart();
    // The system data is read straight into its live part, with no copy in the slot and no scene
    // restart.
    if (system != nullptr && CSaveRequestManager::GetRequestState(requestId) == kSaveRequestSucceeded &&
        CSaveRequestManager::GetLoadedData(requestId, data, size)) {
        uint32_t used = 0;
        if (system->Load(data, size, used)) {
            system->ApplyLanguageRule(varo::GetGameLanguage());
            system->ApplyOptions(varo::GetGameLanguage());
        } else {
            // An unreadable system file leaves the live data as it was and counts as a failed
            // load, so that the title writes it anew.
            control.lastFailure = kSaveUseSystemLoad;
            if (control.errorRecord != nullptr) {
                *control.errorRecord = {};
                control.errorRecord->kind = kSaveErrorFailed;
            }
        }
    } else if (slot != nullptr) {
        RecordSaveFailure(control, *slot);
    }
    CSaveRequestManager::ReleaseRequest(requestId);
    // The slot is freed on success as well, since nothing is left to apply later.
    FreeSaveSlot(control, requestId);
}

// Moves the file kept by OnGameLoaded into the live parts. It does not reset them itself, so a
// part whose block is missing or refused keeps its present values unless ResetPlayDataParts ran
// before.
bool ApplyLoadedSave(GameSaveControl& control) {
    SaveRequestSlot* slot = FindLoadedSaveSlot(control);
    if (slot == nullptr) return false;
    // Every block whole before any reaches a part: a damaged file changes nothing.
    if (!CheckPlayDataBlocks(slot->buffer, slot->bufferSize)) {
        RecordDamagedLoad(control);
        // The damaged copy is dropped, so HasLoadedGame no longer reports it.
        FreeSaveSlot(control, slot->requestId);
        return false;
    }
    uint32_t used = 0;
    LoadPlayDataBlocks(slot->buffer, slot->bufferSize, used);
    MarkGameLoaded();
    FreeSaveSlot(control, slot->requestId);
    // Must follow the load, because the test reads the version numbers that came from the file.
    if (NeedsPartyCollectionRepair()) RepairPartyCollection();
    return true;
}

bool SnapshotPlayData(GameSaveControl& control, uint8_t mode) {
    // Here a failed preparation ends the call, while SaveGame goes on without one. An earlier
    // snapshot then stays valid.
    if (control.snapshot == nullptr || !PrepareSaveData(control, mode, nullptr)) return false;
    // Each part at the offset the sizes before it give, so a part that fails cannot shift the
    // others; a failed part makes the snapshot unusable.
    auto* at = static_cast<uint8_t*>(control.snapshot);
    uint32_t offset = 0;
    // Cleared before the first copy, so that any early return below leaves the half-written
    // snapshot marked unusable.
    control.snapshotValid = 0;
    for (uint32_t type = 1; type <= kSavePartTypeCount; ++type) {
        CGDDSerialize* part = GetPartByTypeId(type);
        if (part == nullptr) continue;
        const uint32_t size = part->GetDataSize();
        uint32_t written = 0;
        // Sizes are asked for again here, so a part that has grown since InitGameSaveControl is
        // caught before it writes past the end.
        if (offset + size > control.snapshotSize || !part->CopyOut(at + offset, size, written)) return false;
        // Advances by the full size and not by written: after parts of 100 and 40 bytes the third
        // begins at 140.
        offset += size;
    }
    control.snapshotValid = 1;
    return true;
}

// Walks the parts in the same order and with the same sizes as SnapshotPlayData, which is what
// makes the offsets agree. The snapshot stays valid, so it can be restored more than once.
bool RestorePlayDataSnapshot(GameSaveControl& control) {
    if (control.snapshotValid == 0 || control.snapshot == nullptr) return false;
    const auto* at = static_cast<const uint8_t*>(control.snapshot);
    uint32_t offset = 0;
    for (uint32_t type = 1; type <= kSavePartTypeCount; ++type) {
        CGDDSerialize* part = GetPartByTypeId(type);
        if (part == nullptr) continue;
        const uint32_t size = part->GetDataSize();
        // Parts before this one have already been restored when the call stops here.
        if (offset + size > control.snapshotSize) return false;
        uint32_t read = 0;
        part->CopyIn(at + offset, size, read);
        offset += size;
    }
    MarkGameLoaded();
    return true;
}

bool NeedsPartyCollectionRepair() {
    const CPlayData* play = PlayData();
    if (play == nullptr) return false;
    const uint16_t major = play->m_Permanent.major_version;
    // True for every 0.x version and for 1.0; 1.1 and 1.2 give false.
    return major == 0 || (major == 1 && play->m_Permanent.minor_version == 0);
}

// Moves one 4-byte value inside the collection from offset 404 to offset 444 and clears the old
// place. It must run only once on loaded data: a second run would copy the zero over the moved
// value. The version numbers are not raised here, so NeedsPartyCollectionRepair stays true until
// SaveGame writes the new ones.
void RepairPartyCollection() {
    GameDataTableSet* c = GetGameDataContainer();
    if (c == nullptr) return;
    auto* bytes = reinterpret_cast<uint8_t*>(&c->partyStatus.m_FunyaCollection);
    static_assert(sizeof(c->partyStatus.m_FunyaCollection) >= 448);
    // The last byte touched is 447, hence the 448 in the assertion. The copy has to come before
    // the clearing.
    std::memcpy(bytes + 444, bytes + 404, sizeof(uint32_t));
    std::memset(bytes + 404, 0, sizeof(uint32_t));
}

bool IsSaveRequestRunning(const GameSaveControl& control) {
    for (const SaveRequestSlot& slot : control.slots) {
        // Asks the request manager, so a slot that merely holds a loaded game does not count as
        // running.
        if (slot.requestId != 0 && CSaveRequestManager::GetRequestState(slot.requestId) == kSaveRequestRunning)
            return true;
    }
    return false;
}

bool IsAutoSaveInFlight(const GameSaveControl& control) {
    for (const SaveRequestSlot& slot : control.slots) {
        // Goes by the slot alone: an automatic save counts until OnGameSaved has freed its slot,
        // even if the request has already finished.
        if (slot.requestId != 0 && slot.state == kSaveUseAutoSave) return true;
    }
    return false;
}

bool HasLoadedGame(const GameSaveControl& control) {
    for (const SaveRequestSlot& slot : control.slots) {
        // The same test as in FindLoadedSaveSlot, for a control that may not be changed.
        if (slot.requestId != 0 && slot.buffer != nullptr && slot.state == kSaveUseGameLoad) return true;
    }
    return false;
}

bool IsAnySaveSlotBusy(const GameSaveControl& control) {
    for (const SaveRequestSlot& slot : control.slots) {
        // The widest of these tests: it also counts a loaded game waiting for ApplyLoadedSave.
        if (slot.requestId != 0) return true;
    }
    return false;
}

void ClearLastSaveFailure(GameSaveControl& control) {
    // Requests, pending load and snapshot are left alone, unlike in ClearGameSaveControl.
    control.lastFailure = 0;
    ClearErrorRecord(control);
}

void SetPendingLoad(GameSaveControl& control, uint32_t slot, uint8_t slotKind) {
    // Records the choice without making a request, and the snapshot stays valid, unlike in
    // RequestLoadGame.
    control.pendingSlot = slot;
    control.pendingKind = slotKind;
    control.pendingSet = 1;
}

}  // namespace vesk
