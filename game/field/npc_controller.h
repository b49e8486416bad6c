// The NPC controller's records and lists: the NPC list (256 records keyed by NPC id), the
// pending file loads (256, keyed by NPC id), the NPC event list ("NPC_EVENT_MAX_NUM" events), the
// common record every NPC file builds on, the default action type, and the two file-load
// completions. All lists come from memory area 36. The controller's per-frame NPC work (states,
// movement, perception, characters) builds on these. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "game/field/npc_data.h"
#include "game/field/npc_events.h"

namespace vesk {

inline constexpr uint32_t kNpcListCapacity = 256;
inline constexpr uint32_t kNpcLoadCapacity = 256;
inline constexpr uint32_t kNpcEventDefaultCapacity = 256;
inline constexpr uint8_t kNpcControllerAreaId = 36;
inline constexpr const char* kCommonNpcFile = "common/res/map/common/npc_common.cfg.bin";

struct FIL_LOAD_HDL {
    uint32_t loadHandle = 0;
    uint32_t npcId = 0;
    uint32_t params[3] = {0, 1, 0};  // the three creation parameters
    static constexpr auto kListKey = &FIL_LOAD_HDL::npcId;
};
static_assert(sizeof(FIL_LOAD_HDL) == 20);

// A loaded file as the loader hands it over: its slot (1-based; the slot's allocator id frees
// the image, bit 7 set: not owned), the image and its size (0: the load failed).
struct NpcLoadedFile {
    uint32_t npcId = 0;  // of the pending load it completes
    uint32_t loaderSlot = 0;
    uint8_t allocatorId = 0;
    void* image = nullptr;
    uint32_t size = 0;
};

// What creates an NPC from its loaded configuration image.
struct NpcCreateRequest {
    uint32_t npcId = 0;
    uint32_t npcType = 0;  // the second creation parameter
    uint32_t baseState = 0;  // the first
    const void* image = nullptr;
    uint32_t size = 0;
};

using NpcDataList =
    varo::CListData<CNpcData, unsigned int, varo::CListDataMemory<1>, varo::CListDataRefIF<CNpcData, unsigned int, 1>>;
using NpcLoadList =
    varo::CListData<FIL_LOAD_HDL, unsigned int, varo::CListDataMemory<1>, varo::CListDataDataIF<FIL_LOAD_HDL, unsigned int>>;

class CCharaNpcController {
public:
    CCharaNpcController();
    ~CCharaNpcController() { Release(); }
    CCharaNpcController(const CCharaNpcController&) = delete;
    CCharaNpcController& operator=(const CCharaNpcController&) = delete;

    bool Create(uint32_t eventCapacity = kNpcEventDefaultCapacity);
    void Release();
    // Every NPC, event and pending load goes; the common record stays.
    void Reset();

    // ---- NPC records ----
    CNpcData* FindNpcData(uint32_t npcId) const { return m_npcs.FindByKey(npcId); }
    void RemoveNpcData(uint32_t npcId);
    // The record moved into a new node at the tail; null when the list is full.
    CNpcData* AddNpcData(CNpcData& record);
    // A record for the id (an older one is removed first), built from the request's image on the
    // common record; null when the list is full, the image is missing or empty, or the build fails.
    CNpcData* AddNpc(const NpcCreateRequest& request);
    NpcDataList& GetNpcs() { return m_npcs; }
    const NpcDataList& GetNpcs() const { return m_npcs; }

    // ---- pending loads ----
    FIL_LOAD_HDL* FindFileLoadHandle(uint32_t npcId) const { return m_loads.FindByKey(npcId); }
    bool RemoveFileLoadHandle(uint32_t npcId) { return m_loads.RemoveByKey(npcId); }
    FIL_LOAD_HDL* AddFileLoadHandle(const FIL_LOAD_HDL& handle);
    bool IsLoading() const { return m_loads.GetCount() != 0; }
    const NpcLoadList& GetLoads() const { return m_loads; }

    // ---- the common record and the default action type ----
    CNpcData& GetCommonRecord() { return m_common; }
    bool IsCommonLoaded() const { return (m_commonFlags & 0x1u) != 0; }
    // Marks the common data loaded, keeps the id and reads the image into the common record;
    // the default action type is rebuilt from it.
    CNpcData* ReadCommonNpcData(uint32_t npcId, const void* image, uint32_t size);
    const NpcActTypeEntry& GetDefaultActType() const { return m_defaultActType; }

    // Requests an NPC file through the file loader under the NPC id, keeping one pending load
    // per id (an older load of the id is cancelled first); its completion runs in the loader's
    // frame. False when the request cannot be made.
    bool RequestNpcFileLoad(uint32_t npcId, const char* path, bool common, const uint32_t* params = nullptr);
    // "common/res/map/common/npc_common.cfg.bin", while the common record is not loaded.
    bool LoadCommonNpcFile();
    // The common record goes (a later LoadCommonNpcFile reads it again).
    void ReleaseCommonNpcData();

    // The completion of "common/res/map/common/npc_common.cfg.bin". False for a failed load.
    bool OnCommonNpcDataLoaded(const NpcLoadedFile& file);
    // The completion of one NPC's file: the NPC is created from it.
    bool OnNpcDataLoaded(const NpcLoadedFile& file);

    // ---- events ----
    NpcEventList& GetEvents() { return m_events; }

    // Bytes other code reads.
    uint8_t talkPending = 0;
    uint32_t talkingNpcIds[2] = {};
    uint8_t keepModels = 0;
    uint8_t hiddenMark = 0;  // the NPCs are hidden for an event
    uint8_t layoutMark = 0;  // the map's random NPC layout is applied
    uint8_t loadBytes[2] = {};  // the NPCs are to be loaded again (an event left enemies pending)
    // The kingdom view: the camera position the NPCs are placed around while it is set.
    uint8_t kingdomView = 0;
    float kingdomViewPosition[3] = {};

private:
    NpcDataList m_npcs;
    NpcLoadList m_loads;
    NpcEventList m_events;
    CNpcData m_common;
    uint32_t m_commonFlags = 0;
    NpcActTypeEntry m_defaultActType;
};

// The controller of the run (null before the game systems make it and after they release it).
CCharaNpcController* GetNpcController();
CCharaNpcController* SetNpcController(CCharaNpcController* controller);
// True while the controller has file loads in progress (false without a controller).
bool IsNpcControllerLoading();

}  // namespace vesk
