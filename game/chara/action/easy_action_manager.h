// The easy-action manager of one user (army battle, companion creatures, events): a registry of
// easy-action data by id, each entry holding one reference to a shared data resource, and a pool
// of players (easy_action_player.h). Registration, release and players' start, update and stop
// run on the main thread; the data lookups below only read loaded data and are also made from
// the army battle's AI jobs.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "game/data/chara/easy_action.h"

namespace vesk {

struct EA_ACT_DATA {
    uint32_t id = 0;
    RES_EA_ACT_DATA* data = nullptr;  // one counted reference
    static constexpr auto kListKey = &EA_ACT_DATA::id;
};
// The registry's element policy: a leaving entry drops its reference.
struct EaActDataIF : varo::CListDataDataIF<EA_ACT_DATA, unsigned int> {
    static void Destroy(EA_ACT_DATA* entry) {
        if (entry->data != nullptr) entry->data->DecRef();
        entry->data = nullptr;
    }
};
using EaActRegistry = varo::CListData<EA_ACT_DATA, unsigned int, varo::CListDataMemory<1>, EaActDataIF>;

// What a player starts with.
struct EaActStartDesc {
    uint32_t owner = 0;
    uint32_t dataId = 0;
    void* userData = nullptr;
    const void* userParam = nullptr;  // 16 bytes, copied
    EaActPlayFunc play = nullptr;
    EaActQueryFunc query = nullptr;
    const char* path = nullptr;  // registers the data when its id is not registered
};

class EaActManager {
public:
    EaActManager() = default;
    ~EaActManager() { ClearEaActDataList(); }
    EaActManager(const EaActManager&) = delete;
    EaActManager& operator=(const EaActManager&) = delete;

    // The keyed registry and a zeroed pool of players; false when the registry cannot be made.
    bool InitEaActDataList(uint8_t areaId, uint32_t registryCapacity, uint32_t playerCount);
    // Stops every player, releases the registry's references and the registry, frees the pool.
    void ClearEaActDataList();

    // The id, or 0: a registered id returns at once; else, with a path, an entry bound to the
    // file's shared resource.
    uint32_t RegisterEaActData(uint32_t id, const char* path);
    EA_ACT_DATA* FindEaActData(uint32_t id) const;
    // Drops every registry reference and empties the registry (players keep theirs).
    void ReleaseEaActDataRefs();
    // Stops every player, then drops the registry's references.
    void ResetEaActData();
    bool IsAnyEaActDataPending() const;

    // ---- players ----
    // A player of the data (registered from the path when absent) in the first free slot; 0
    // when the data is not registered and cannot be, or the pool is full.
    uint32_t FindOrAddEaActData(const EaActStartDesc& desc);
    EA_ACT_PLAYER* FindPlayer(uint32_t handle) const;
    void StopPlayer(uint32_t handle);
    void StopAllPlayers();
    // The per-frame step of every player in use.
    void UpdatePlayers(float seconds);
    uint32_t GetPlayerCount() const { return m_playerCount; }
    EA_ACT_PLAYER* GetPlayerAt(uint32_t slot) const { return slot < m_playerCount ? &m_players[slot] : nullptr; }
    EaActRegistry& GetRegistry() { return m_registry; }

private:
    uint8_t m_areaId = 0;
    EaActRegistry m_registry;
    EA_ACT_PLAYER* m_players = nullptr;
    uint32_t m_playerCount = 0;
    uint16_t m_playerSerial = 0;  // player handles: serial << 16 | slot, serial never 0
};

// Data lookups, each answering only while the data is loaded (null while pending or unloaded).
bool IsEaActDataReady(const RES_EA_ACT_DATA* data);
const EA_ACT_INFO* FindEaActType(const RES_EA_ACT_DATA* data, uint32_t typeId);
const EA_ACT_EX_INFO* FindEaActSet(const RES_EA_ACT_DATA* data, uint32_t setName);
const EA_ACT_LINK_INFO* FindEaActLink(const RES_EA_ACT_DATA* data, uint32_t setName);
const EA_ACT_EXCLUSIVE_INFO* FindEaActExclusive(const RES_EA_ACT_DATA* data, uint32_t setName);

// The completion of an easy-action file: read into the resource, the image freed.
bool OnEaActDataLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user);

}  // namespace vesk
