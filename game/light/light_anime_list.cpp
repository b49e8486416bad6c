// The light animation list's entries and its life as game system 30.
#include "game/light/light_anime_list.h"

#include "game/save/game_system_registry.h"

namespace vesk {

namespace light_anime_list_detail {

// Keeps a fixed table of running light animations, each entry tying a key and a kind to a
// controller. The game system hooks create and release the one shared list, and the getter returns
// null outside that span. An entry's order stamp does two jobs: zero marks a free slot, and among
// used slots the lower stamp is the older entry. Callers hold indices that are the slot plus one,
// so 0 can mean failure.
constexpr uint16_t kGameSystemLightAnime = 30;

LightAnimeList g_lightAnimeList;
bool g_lightAnimeListMade = false;

bool CreateLightAnimeSystem() {
    g_lightAnimeList.Init();
    g_lightAnimeListMade = true;
    return true;
}
void ReleaseLightAnimeSystem() {
    g_lightAnimeList.Term();
    g_lightAnimeListMade = false;
}

const GAME_SYSTEM_HOOKS kLightAnimeHooks{kGameSystemLightAnime, "light animation list", &CreateLightAnimeSystem,
                                         nullptr, &ReleaseLightAnimeSystem};
const CGameSystemRegistrar g_lightAnimeRegistrar(kLightAnimeHooks);

}  // namespace light_anime_list_detail

void LightAnimeList::Init() {
    for (uint32_t i = 0; i < kCapacity; ++i) {
        m_entries[i] = LIGHT_ANIME_INFO{};
        m_order[i] = 0;
    }
    // Stamps start at 1 because 0 stands for a free slot.
    m_nextOrder = 1;
    m_count = 0;
    m_areaId = kAreaId;
}

uint32_t LightAnimeList::Append(LightAnimeCtrl* controller, uint32_t key, uint8_t kind, uint8_t includeAll) {
    if (controller == nullptr || m_count >= kCapacity) return 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        // The lowest free slot is reused, so an index can come back for another entry after a
        // removal, and slot order says nothing about age.
        if (m_order[i] != 0) continue;
        m_entries[i] = LIGHT_ANIME_INFO{key, controller, nullptr, kind, 0, includeAll};
        m_order[i] = m_nextOrder++;
        ++m_count;
        return i + 1;
    }
    return 0;
}

// Only the entry's kind is set here; whether the animation loops depends on the controller's own
// flags, which stay untouched.
uint32_t LightAnimeList::AddLoop(LightAnimeCtrl* controller, uint32_t key) {
    return Append(controller, key, kLightAnimeCharaLight, 0);
}

uint32_t LightAnimeList::Add(LightAnimeCtrl* controller, uint32_t key, bool includeAll) {
    return Append(controller, key, kLightAnimeMapLight, includeAll ? 1 : 0);
}

uint32_t LightAnimeList::AddAllMapLights(LightAnimeCtrl* controller, uint32_t key) {
    return Append(controller, key, kLightAnimeAllMapLights, 0);
}

LIGHT_ANIME_INFO* LightAnimeList::Get(uint32_t index) {
    if (index == 0 || index > kCapacity || m_order[index - 1] == 0) return nullptr;
    return &m_entries[index - 1];
}

LIGHT_ANIME_INFO* LightAnimeList::FindByKey(uint32_t key) {
    LIGHT_ANIME_INFO* found = nullptr;
    uint32_t foundOrder = 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] == 0 || m_entries[i].key != key) continue;
        // The oldest match wins: with stamp 5 in slot 0 and stamp 2 in slot 3, slot 3 is returned.
        if (found == nullptr || m_order[i] < foundOrder) {
            found = &m_entries[i];
            foundOrder = m_order[i];
        }
    }
    return found;
}

// Clears the entry only; the controller is neither stopped nor freed. An index that is out of
// range or already free is ignored, so m_count drops once per entry.
void LightAnimeList::Remove(uint32_t index) {
    if (Get(index) == nullptr) return;
    m_entries[index - 1] = LIGHT_ANIME_INFO{};
    m_order[index - 1] = 0;
    --m_count;
}

void LightAnimeList::RemoveByKey(uint32_t key) {
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_order[i] == 0 || m_entries[i].key != key) continue;
        // Key 0 may be shared by entries of several kinds, so with it only a map light entry can
        // be removed.
        if (key == 0 && m_entries[i].kind != kLightAnimeMapLight) continue;
        if (chosen == 0 || m_order[i] < m_order[chosen - 1]) chosen = i + 1;
    }
    // With no match chosen is still 0, which Remove ignores.
    Remove(chosen);
}

LightAnimeList* GetLightAnimeList() {
    return light_anime_list_detail::g_lightAnimeListMade ? &light_anime_list_detail::g_lightAnimeList : nullptr;
}

}  // namespace vesk
