// The save flow: the game file (the blocks of the eleven play-data parts in type order, at most
// 1 MiB) and the system file (one block of the system save data, at most 16 KiB), and
// GameSaveControl, the run's save state: two request slots tying a started save or load to its
// request of the save request manager, the memory snapshot of every part, the continue point,
// the slot to reload and the error of the last failed request. A damaged game file is refused
// whole: nothing of it reaches the live parts. A part that does not fit fails the save rather
// than being left out. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/save_request_manager.h"

namespace vesk {

class CGDDSerialize;
class CSystemSaveData;

inline constexpr uint32_t kGameSaveFileMax = 1048576;
inline constexpr uint32_t kSystemSaveFileMax = 16384;
inline constexpr uint32_t kSavePartTypeCount = 11;
inline constexpr uint8_t kSaveBufferAreaId = 6;
inline constexpr uint8_t kSnapshotAreaId = 7;

enum SaveSlotUse : uint8_t {
    kSaveUseNone = 0,
    kSaveUseSystemSave = 1,
    kSaveUseSystemLoad = 2,
    kSaveUseGameSave = 3,
    kSaveUseGameLoad = 4,  // keeps the loaded file until it is applied
    kSaveUseAutoSave = 5,
};

struct SaveRequestSlot {
    uint32_t requestId = 0;  // 0: free
    void* buffer = nullptr;  // from area 6
    uint32_t bufferSize = 0;
    uint8_t state = kSaveUseNone;
};

struct SaveResumePoint {
    uint8_t usePosition = 0;
    uint32_t mapId = 0;
    float position[4] = {};  // x, y, z, direction in radians
    uint8_t useShownMap = 0;
    uint32_t shownMapId = 0;
};

struct GameSaveControl {
    void* snapshot = nullptr;
    uint32_t snapshotSize = 0;
    uint8_t snapshotArea = kSnapshotAreaId;
    uint8_t snapshotValid = 0;
    uint8_t lastFailure = 0;  // the slot use of the last request that failed
    SAVE_ERROR_KIND* errorRecord = nullptr;
    SaveRequestSlot slots[2];
    float continuePos[4] = {};
    uint32_t continueMapId = 0;
    uint32_t continuePhase = 0;
    uint32_t pendingSlot = 0;
    uint8_t pendingKind = 0;
    uint8_t pendingSet = 0;
};

// Where the field stands, for a save: the controlled character's position and direction, the
// current map and environment, and whether the player is on foot (0), on the ship (1) or on the
// airship (2). The field installs its source; without one a save keeps the play data unchanged.
struct SaveFieldState {
    float position[4] = {};
    uint32_t mapId = 0;
    uint32_t envId = 0;
    uint8_t fieldType = 0;
};
class ISaveFieldSource {
public:
    // False when there is no controlled character or no current map.
    virtual bool GetSaveFieldState(SaveFieldState* out) = 0;

protected:
    ~ISaveFieldSource() = default;
};
void SetSaveFieldSource(ISaveFieldSource* source);

// The scene side of a finished game load: the field scene restarts from the loaded game.
class ISaveSceneHost {
public:
    virtual void RestartFieldSceneFromLoadedGame() = 0;

protected:
    ~ISaveSceneHost() = default;
};
void SetSaveSceneHost(ISaveSceneHost* host);
ISaveSceneHost* GetSaveSceneHost();

// The run's save state (one object, made with the game systems).
GameSaveControl& GetGameSaveControl();
// Takes the snapshot buffer (the sum of the parts' raw sizes) and the error record; false when
// the memory is not there.
bool InitGameSaveControl(GameSaveControl& control);
// Frees the slots' buffers and the snapshot, forgets the pending load.
void ClearGameSaveControl(GameSaveControl& control);
void TermGameSaveControl(GameSaveControl& control);

// The live part of a type 1..11; null for any other type or a part the game does not have yet.
CGDDSerialize* GetPartByTypeId(uint32_t typeId);
CSystemSaveData* GetSystemSaveDataPart();

bool SaveGame(GameSaveControl& control, int32_t slot, uint8_t mode, bool automatic, const SaveResumePoint* resume);
// The kingdom's clock brought up to a save: the whole seconds the game clock has run since the
// play clock's start, at most 3,599,999.
void AdvanceKingdomTimeForSave(uint32_t seconds);
bool SaveSystemData(GameSaveControl& control);
bool RequestLoadGame(GameSaveControl& control, int32_t slot, uint8_t slotKind);
bool RequestLoadSystemData(GameSaveControl& control, bool reportErrors);
bool SnapshotPlayData(GameSaveControl& control, uint8_t mode);
bool RestorePlayDataSnapshot(GameSaveControl& control);
// Loads the game file a finished load holds into the live parts (reset before). A damaged file
// (a block whose header, length or trailer is wrong) loads nothing, records a failed load and
// frees the slot.
bool ApplyLoadedSave(GameSaveControl& control);
bool PrepareSaveData(GameSaveControl& control, uint8_t mode, const SaveResumePoint* resume);
// The blocks of the parts into at most min(size, 1 MiB) bytes; false when a part does not fit.
bool SerializePlayData(void* destination, uint32_t size, uint32_t& written);
// The block loop of a game file: up to 11 blocks, each into the part of its type.
bool LoadPlayDataBlocks(const void* source, uint32_t length, uint32_t& used);
// Whether every block of a game file is whole (header, length within the file, trailer).
bool CheckPlayDataBlocks(const void* source, uint32_t length);

bool IsSaveRequestRunning(const GameSaveControl& control);
bool IsAutoSaveInFlight(const GameSaveControl& control);
bool HasLoadedGame(const GameSaveControl& control);
bool IsAnySaveSlotBusy(const GameSaveControl& control);
void ClearLastSaveFailure(GameSaveControl& control);
void SetPendingLoad(GameSaveControl& control, uint32_t slot, uint8_t slotKind);

SaveRequestSlot* FindFreeSaveSlot(GameSaveControl& control);
SaveRequestSlot* FindSaveSlotById(GameSaveControl& control, uint32_t requestId);
SaveRequestSlot* FindLoadedSaveSlot(GameSaveControl& control);
bool StoreLoadedGame(GameSaveControl& control, uint32_t requestId, const void* data, uint32_t size);
bool FreeSaveSlot(GameSaveControl& control, uint32_t requestId);
void RecordSaveFailure(GameSaveControl& control, const SaveRequestSlot& slot);

void OnGameSaved(uint32_t requestId, void* context);
void OnGameLoaded(uint32_t requestId, void* context);
void OnSystemDataSaved(uint32_t requestId, void* context);
void OnSystemDataLoaded(uint32_t requestId, void* context);

bool NeedsPartyCollectionRepair();
void RepairPartyCollection();

}  // namespace vesk
