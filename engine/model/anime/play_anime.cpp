// Animation players and the shared play-entry pool: creation, player lookup and release.
#include "engine/model/anime/play_anime.h"

namespace varo {
namespace play_anime_detail {

PlayAnimeLists g_playAnimeLists;

uint32_t MakePlayerHandle(uint16_t slot) {
    return 1u | (uint32_t{slot} << 16);
}

}  // namespace play_anime_detail

void gmdCObjPlayAnime::PLAY_MANAGE_INFO::Reset() {
    const uint16_t serial = m_serial;
    const uint8_t track = m_track;
    const uint8_t motionSet = m_motionSet;
    const uint8_t bank = m_bankOffset;
    const uint32_t poolKey = m_poolKey;
    *this = PLAY_MANAGE_INFO{};
    m_serial = serial;
    m_track = track;
    m_motionSet = motionSet;
    m_bankOffset = bank;
    m_poolKey = poolKey;
}

void gmdCObjPlayAnime::Init(uint32_t key, EntryList* pool) {
    m_key = key;
    m_pPool = pool;
    m_firstEntry = 0xFFFF;
    m_entryCount = 0;
    m_fadeElapsed = 0.0f;
    m_fadeLength = 0.0f;
    m_advanceDuringBlend = 0;
}

void gmdCObjPlayAnime::Clear() {
    if (m_pPool != nullptr) {
        // Each removal takes one entry of the chain; a chain never holds more than the pool.
        for (uint32_t n = m_pPool->GetCapacity(); n > 0 && m_pPool->RemoveByKey(m_key); --n) {
        }
    }
    m_firstEntry = 0xFFFF;
    m_entryCount = 0;
}

PlayAnimeLists& GetPlayAnimeLists() {
    return play_anime_detail::g_playAnimeLists;
}

bool CreatePlayAnimeLists(uint8_t areaId, uint32_t playerCapacity, uint32_t entryCapacity) {
    PlayAnimeLists& lists = GetPlayAnimeLists();
    if (lists.players.IsCreated() || lists.entries.IsCreated()) return false;
    if (!lists.players.Create(areaId, playerCapacity, true) || !lists.players.IsCreated()) {
        lists.players.Release();
        return false;
    }
    // Every animated object walks its run of the pool each frame, stepping from entry to entry
    // by index position: exact positions keep a step free of searching as the crowd grows (an
    // entry is added or removed only when a motion starts on a new track or is taken out).
    lists.entries.SetKeyPositionsExact(true);
    if (!lists.entries.Create(areaId, entryCapacity, true) || !lists.entries.IsCreated()) {
        lists.entries.Release();
        lists.players.Release();
        return false;
    }
    return true;
}

void ReleasePlayAnimeLists() {
    PlayAnimeLists& lists = GetPlayAnimeLists();
    lists.players.Release();
    lists.entries.Release();
}

uint32_t FindPlayAnime(PlayAnimeList* list, uint32_t* outHandle, uint32_t key) {
    uint32_t handle = 0;
    if (list != nullptr) {
        const ListNode* node = list->FindNodeByKey(key);
        if (node != nullptr) handle = play_anime_detail::MakePlayerHandle(list->GetSlot(node));
    }
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

uint32_t FindOrAddPlayAnime(PlayAnimeList* list, uint32_t* outHandle, uint32_t key) {
    uint32_t handle = FindPlayAnime(list, outHandle, key);
    if (handle != 0 || list == nullptr) return handle;
    ListNode* node = list->InsertKey(key);
    gmdCObjPlayAnime* player = list->GetElement(node);
    if (player != nullptr) {
        player->Init(key, &GetPlayAnimeLists().entries);
        handle = play_anime_detail::MakePlayerHandle(list->GetSlot(node));
    }
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

gmdCObjPlayAnime* GetPlayAnime(PlayAnimeList* list, uint32_t handle) {
    if (list == nullptr || handle == 0) return nullptr;
    gmdCObjPlayAnime* player = list->GetElementAt(static_cast<uint16_t>(handle >> 16));
    return player != nullptr && player->m_pPool != nullptr ? player : nullptr;
}

void RemovePlayAnime(PlayAnimeList* list, uint32_t handle) {
    gmdCObjPlayAnime* player = GetPlayAnime(list, handle);
    if (player != nullptr) list->RemoveElement(player);
}

}  // namespace varo
