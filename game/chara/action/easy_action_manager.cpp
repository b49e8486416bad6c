// The easy-action registry, the shared data resources, the player pool and the data lookups.
#include "game/chara/action/easy_action_manager.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "game/chara/action/easy_action_player.h"
#include "game/chara/action/easy_resource.h"

namespace vesk {

// Returns the part after the last separator, for example "run.bin" for "ea/run.bin". The result
// points into the given path and lives only as long as that does.
const char* EaResourceBaseName(const char* path) {
    if (path == nullptr) return "";
    const size_t length = std::strlen(path);
    if (length < 3) return path;
    // Starts at the second last character, so a separator at the very end does not yield an empty
    // name: "a/b/" gives "b/". The length check above keeps the unsigned subtraction from
    // wrapping.
    for (size_t i = length - 2; i >= 1; --i) {
        if (path[i] == '/' || path[i] == '\\') return path + i + 1;
    }
    return path;
}

namespace easy_action_manager_detail {

// The resource's bytes: read with the easy-action tags, then given back (unless not owned).
bool SetupEaActData(varo::CResBase* resource, uint8_t allocatorId, void* data, uint32_t size) {
    // allocatorId carries two things, the area id and the not-owned bit, so it is masked before it
    // is used as an allocator. The read must be finished before the next line, which may free the
    // bytes.
    ReadEasyActionData(static_cast<RES_EA_ACT_DATA*>(resource), data, size, allocatorId & varo::kAreaIdMask);
    if ((allocatorId & varo::kResNotOwnedBit) == 0) varo::FreeToAllocator(data, allocatorId & varo::kAreaIdMask);
    return true;
}

}  // namespace easy_action_manager_detail

// Completion callback of the load request; user is the resource being filled, and SetupEaActData
// is the step that parses its bytes.
bool OnEaActDataLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* resource = static_cast<varo::CResBase*>(user);
    const bool result =
        varo::CompleteResourceLoad(requestId, buffer, size, resource, &easy_action_manager_detail::SetupEaActData);
    // The done mark comes after the setup and only for a resource that reports itself loaded.
    if (resource != nullptr && resource->IsLoaded()) resource->SetLoadDone();
    return result;
}

// ---- lookups ----

bool IsEaActDataReady(const RES_EA_ACT_DATA* data) {
    // All four lookups below go through this test. They return null both for data that is not
    // ready and for an unknown key, so a caller cannot tell the two apart by the result.
    return data != nullptr && !data->IsLoadPending() && data->IsLoaded();
}

const EA_ACT_INFO* FindEaActType(const RES_EA_ACT_DATA* data, uint32_t typeId) {
    return IsEaActDataReady(data) ? data->types.FindByKey(typeId) : nullptr;
}

const EA_ACT_EX_INFO* FindEaActSet(const RES_EA_ACT_DATA* data, uint32_t setName) {
    return IsEaActDataReady(data) ? data->sets.FindByKey(setName) : nullptr;
}

const EA_ACT_LINK_INFO* FindEaActLink(const RES_EA_ACT_DATA* data, uint32_t setName) {
    return IsEaActDataReady(data) ? data->links.FindByKey(setName) : nullptr;
}

const EA_ACT_EXCLUSIVE_INFO* FindEaActExclusive(const RES_EA_ACT_DATA* data, uint32_t setName) {
    return IsEaActDataReady(data) ? data->exclusives.FindByKey(setName) : nullptr;
}

// ---- registry ----

bool EaActManager::InitEaActDataList(uint8_t areaId, uint32_t registryCapacity, uint32_t playerCount) {
    // Must come before m_areaId changes, because the old player array is freed to the area it was
    // allocated from.
    ClearEaActDataList();
    m_areaId = areaId;
    if (registryCapacity == 0 || !m_registry.Create(areaId, registryCapacity, true)) return false;
    // A count of 0 is valid: the registry works, but FindOrAddEaActData then finds no slot and
    // returns 0.
    if (playerCount != 0) {
        m_players = static_cast<EA_ACT_PLAYER*>(
            varo::AllocateZeroedFromAllocator(uint64_t{playerCount} * sizeof(EA_ACT_PLAYER), areaId, {16}));
        if (m_players == nullptr) {
            // A failed player allocation undoes the registry too, so a false result leaves the
            // manager empty.
            m_registry.Release();
            return false;
        }
        m_playerCount = playerCount;
        for (uint32_t i = 0; i < playerCount; ++i) {
            ClearSlotEntry(&m_players[i]);
            m_players[i].keptValue = 0;
        }
    }
    return true;
}

void EaActManager::ClearEaActDataList() {
    // Players go first, as each active one holds its own reference to the data, and their slots
    // must still exist to be cleared.
    StopAllPlayers();
    m_registry.Release();  // its entries drop their references
    if (m_players != nullptr) varo::FreeToAllocator(m_players, m_areaId);
    m_players = nullptr;
    m_playerCount = 0;
}

uint32_t EaActManager::RegisterEaActData(uint32_t id, const char* path) {
    return RegisterEaEntry<RES_EA_ACT_DATA>(m_registry, id, path, m_areaId, &OnEaActDataLoaded);
}

EA_ACT_DATA* EaActManager::FindEaActData(uint32_t id) const {
    return id != 0 ? m_registry.FindByKey(id) : nullptr;
}

void EaActManager::ReleaseEaActDataRefs() {
    m_registry.Clear();
}

// Unlike ClearEaActDataList this keeps the player array, so players can be started again without a
// new InitEaActDataList.
void EaActManager::ResetEaActData() {
    StopAllPlayers();
    ReleaseEaActDataRefs();
}

bool EaActManager::IsAnyEaActDataPending() const {
    for (const EA_ACT_DATA& entry : m_registry) {
        if (entry.data != nullptr && entry.data->IsLoadPending()) return true;
    }
    return false;
}

// ---- players ----

uint32_t EaActManager::FindOrAddEaActData(const EaActStartDesc& desc) {
    EA_ACT_DATA* entry = FindEaActData(desc.dataId);
    // Data not yet known is registered on demand and then looked up again, since registering
    // returns a number and not the entry.
    if (entry == nullptr && RegisterEaActData(desc.dataId, desc.path) != 0) entry = FindEaActData(desc.dataId);
    // Only the resource object has to exist. Its load may still be pending when the player is
    // created.
    if (entry == nullptr || entry->data == nullptr) return 0;
    for (uint32_t slot = 0; slot < m_playerCount; ++slot) {
        EA_ACT_PLAYER& player = m_players[slot];
        if (player.handle != 0) continue;
        ClearSlotEntry(&player);
        // The serial skips 0 when it wraps from 65535, so that even slot 0 gets a non-zero handle;
        // 0 marks a free slot.
        m_playerSerial = static_cast<uint16_t>(m_playerSerial + 1);
        if (m_playerSerial == 0) m_playerSerial = 1;
        player.handle = EaActPlayerHandle::Make(m_playerSerial, static_cast<uint16_t>(slot)).value;
        player.owner = desc.owner;
        // The player's own reference keeps the data alive if the registry drops its entry while
        // the player still runs.
        entry->data->AddRef();
        player.actData = entry->data;
        player.play = desc.play;
        player.query = desc.query;
        player.userData = desc.userData;
        // Copies the full size of the player's array, so the caller's block must be at least that
        // large.
        if (desc.userParam != nullptr) std::memcpy(player.userParam, desc.userParam, sizeof player.userParam);
        return player.handle;
    }
    // Every slot is taken. Data registered above stays in the registry.
    return 0;
}

EA_ACT_PLAYER* EaActManager::FindPlayer(uint32_t handle) const {
    const uint32_t slot = handle & 0xFFFFu;
    // The low 16 bits give the slot, and the whole handle must then match. A handle kept from an
    // earlier player thus finds nothing once its slot holds one with another serial.
    if (handle == 0 || slot >= m_playerCount || m_players[slot].handle != handle) return nullptr;
    return &m_players[slot];
}

void EaActManager::StopPlayer(uint32_t handle) {
    // A stale or zero handle does nothing, so stopping a player twice is harmless.
    if (EA_ACT_PLAYER* player = FindPlayer(handle)) ClearSlotEntry(player);
}

void EaActManager::StopAllPlayers() {
    for (uint32_t slot = 0; slot < m_playerCount; ++slot) {
        if (m_players[slot].handle != 0) ClearSlotEntry(&m_players[slot]);
    }
}

void EaActManager::UpdatePlayers(float seconds) {
    for (uint32_t slot = 0; slot < m_playerCount; ++slot) {
        if (m_players[slot].handle != 0) UpdateEaActPlayer(&m_players[slot], seconds);
    }
}

}  // namespace vesk
