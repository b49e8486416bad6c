// Animation players and their play entries: one gmdCObjPlayAnime per animated owner name, keyed by
// the owner's name hash, and one pool of PLAY_MANAGE_INFO entries shared by every player, keyed by
// the owning player's key. Both lists live in one process-wide record, created together or not at
// all. A player's chain is the run of pool entries with its key; removing a player (or releasing
// the lists) takes its whole chain out of the pool. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"

namespace varo {

class gmdCObjPlayAnime {
public:
    // One play entry: a motion on a (track, motion set) of a player.
    struct PLAY_MANAGE_INFO {
        const char* m_pMotionName = nullptr;
        uint32_t m_motionHash = 0;
        uint32_t m_kindRef[4] = {};  // per kind "Q7MT", "Q7MA", "Q7TP", "Q7VS"; 0: not resolved
        uint32_t m_syncParent = 0;
        uint32_t m_syncMotionHash = 0;
        uint32_t m_resourceFilter = 0;
        uint32_t m_playFlags = 0;
        float m_frame = 0.0f;
        float m_prevFrame = 0.0f;
        float m_delta = 0.0f;
        float m_lastDifferentFrame = 0.0f;
        float m_savedPosition = 0.0f;
        float m_weight = 1.0f;
        float m_effectiveWeight = 1.0f;
        uint16_t m_startFrame = 0;
        uint16_t m_endFrame = 0;
        float m_frameRate = 60.0f;
        float m_speed = 1.0f;
        uint16_t m_serial = 0;  // kept across resets
        uint8_t m_loopCount = 0;
        uint8_t m_resolvedKinds = 0;
        uint8_t m_pendingKinds = 15;
        uint8_t m_bankOffset = 0;  // kept across resets
        uint8_t m_track = 0;  // kept across resets
        uint8_t m_motionSet = 0;  // kept across resets
        int8_t m_subSortKey = 0;
        uint8_t m_motionLayer = 0;
        uint8_t m_reachedEnd = 0;
        uint8_t m_fromRefAnime = 0;
        uint8_t m_void = 0;
        uint8_t m_phaseClockLeader = 0;
        uint8_t m_invertedWeight = 0;
        uint8_t m_followParent = 0;
        uint8_t m_groupLeader = 0;
        uint8_t m_keepPrevFrame = 0;
        uint8_t m_active = 1;
        uint8_t m_changed = 0;
        uint32_t m_poolKey = 0;  // the owning player's key

        static constexpr auto kListKey = &PLAY_MANAGE_INFO::m_poolKey;

        // Back to the reset state; serial, track, motion set and bank offset stay.
        void Reset();
        // Sets a kind's reference: a reference resolves the kind, 0 drops it; void recomputed.
        void SetChannelHandle(uint32_t reference, uint32_t kind);
        void UpdateVoid() {
            m_void = m_phaseClockLeader == 0 && m_pendingKinds == 0 && m_resolvedKinds == 0 ? 1 : 0;
        }
        // (frame - start) / (end - start); 0 for an empty range.
        float GetNormalizedPosition() const;
        // With a motion: every kind without a reference may resolve again (pending), not void.
        void RequestUnboundChannels();
    };
    using EntryList = CListData<PLAY_MANAGE_INFO, uint32_t, CListDataMemory<1>,
                                CListDataRefIF<PLAY_MANAGE_INFO, uint32_t, 1>>;

    gmdCObjPlayAnime() = default;
    // Leaving the player list takes the player's chain out of its pool.
    ~gmdCObjPlayAnime() { Clear(); }
    gmdCObjPlayAnime(const gmdCObjPlayAnime&) = delete;
    gmdCObjPlayAnime& operator=(const gmdCObjPlayAnime&) = delete;

    // A player with no entries and no delay, keyed `key`, its entries in `pool`.
    void Init(uint32_t key, EntryList* pool);
    // Removes every entry of the chain from the pool; the count becomes 0.
    void Clear();

    // ---- entries (play_anime_entries.cpp); every handle argument is checked by its serial ----
    // Restarts the entry on (track, motion set) when the motion differs or flag 0x20 asks for it
    // (same motion: the old handle, untouched), else adds one at the chain's end. 0 without a
    // pool or with the pool full.
    uint32_t Play(uint32_t* outHandle, uint32_t motionHash, uint32_t flags, uint8_t track, uint8_t motionSet,
                  uint32_t resourceFilter);
    // Gives the entry of the handle the motion (reset; serial kept or incremented); the motion it
    // already plays is left running (the same handle) unless flag 0x20 asks for a restart. 0 when
    // stale.
    uint32_t Restart(uint32_t* outHandle, uint32_t motionHash, uint32_t flags, uint32_t entryHandle,
                     uint32_t resourceFilter, bool newSerial);
    // Plays on the lowest track that has no entry of the motion set.
    uint32_t PlayOnFreeNumber(uint32_t* outHandle, uint32_t motionHash, uint32_t flags, uint8_t motionSet,
                              uint32_t resourceFilter);
    // Resets the entry, or with `remove` takes it out of the chain and the pool.
    void Stop(uint32_t entryHandle, bool remove);
    void ResetAll();
    // Lower layers wait `seconds` before they advance (all of it with `advanceDuringDelay`);
    // entries with flag 0x2 or at the update's layer threshold never wait.
    void SetDelay(float seconds, uint8_t advanceDuringDelay) {
        m_fadeLength = seconds;
        m_fadeElapsed = 0.0f;
        m_advanceDuringBlend = advanceDuringDelay;
    }
    // Every entry back on its start frame (changed set).
    void RewindAll();
    // Moves the entry to `track`; an entry already there (same motion set) makes mode 0 fail,
    // takes the old track (1), is pushed to track + 1, pushing on whatever sits there (2), or is
    // stopped (3). False for a stale handle, another mode, or a push past track 255 (nothing
    // moves then).
    bool SetAnimationNumber(uint32_t entryHandle, uint8_t track, uint8_t mode);
    uint32_t GetFirstEntry() const;
    uint32_t GetNextEntry(uint32_t entryHandle) const;
    PLAY_MANAGE_INFO* GetEntry(uint32_t entryHandle) const;
    // The handle of the entry with the lowest motion set x 256 + track (the first in chain
    // order of equals), or 0 without entries.
    uint32_t GetLowestEntry(uint32_t* outHandle) const;
    // Entries with a resolved kind, in chain order (at most `maximum`); their kinds ORed into
    // `kindMask` when given.
    uint32_t CollectBoundEntries(PLAY_MANAGE_INFO** out, uint32_t maximum, uint32_t* kindMask) const;
    // Kinds of the mask stop waiting in every entry; void recomputed.
    void ClearPending(uint32_t kindMask);
    // PLAY_MANAGE_INFO::RequestUnboundChannels on every entry.
    void RequestUnboundChannels();
    // Advances the cross-fade clock and every entry (see the rules beside the code).
    void Update(float step, float rawStep, uint16_t layerThreshold);

    // The handle of an entry of this player's chain, or 0.
    uint32_t GetHandle(const PLAY_MANAGE_INFO* entry) const;
    // The chain in order: first, then the next of each (null at the end).
    PLAY_MANAGE_INFO* FirstEntry() const;
    PLAY_MANAGE_INFO* NextEntry(const PLAY_MANAGE_INFO* entry) const;
    // The chain in the same order as FirstEntry / NextEntry, for walks that add or remove no
    // entry on the way: one search for the first, then each next is the following key-index
    // position (NextEntry searches the shared pool's index again for every step). `visit`
    // returns false to stop.
    template <class Visit>
    void WalkEntries(Visit&& visit) const {
        if (m_pPool == nullptr) return;
        const uint16_t* index = m_pPool->GetKeyIndex();
        if (index == nullptr) {
            for (PLAY_MANAGE_INFO* e = FirstEntry(); e != nullptr; e = NextEntry(e)) {
                if (!visit(e)) return;
            }
            return;
        }
        const uint32_t count = m_pPool->GetCount();
        for (uint32_t p = m_pPool->FindKeyIndexPos(m_key, nullptr, false); p < count; ++p) {
            PLAY_MANAGE_INFO* e = m_pPool->GetElementAt(index[p]);
            if (e == nullptr || e->m_poolKey != m_key || !visit(e)) return;
        }
    }
    // The entry on (track, motion set), or null.
    PLAY_MANAGE_INFO* FindEntryOn(uint8_t track, uint8_t motionSet) const;
    bool IsBlending() const { return m_fadeElapsed < m_fadeLength; }

    uint32_t m_key = 0;  // the owner object's name hash
    EntryList* m_pPool = nullptr;  // null marks a free element
    uint16_t m_firstEntry = 0xFFFF;
    uint16_t m_entryCount = 0;
    float m_fadeElapsed = 0.0f;
    float m_fadeLength = 0.0f;
    uint8_t m_advanceDuringBlend = 0;
    // Components using the player (objects of the same name share it); it leaves the list when
    // the last of them lets go.
    uint16_t m_users = 0;

    static constexpr auto kListKey = &gmdCObjPlayAnime::m_key;
};

using PLAY_MANAGE_INFO = gmdCObjPlayAnime::PLAY_MANAGE_INFO;
using PlayAnimeList =
    CListData<gmdCObjPlayAnime, uint32_t, CListDataMemory<1>, CListDataRefIF<gmdCObjPlayAnime, uint32_t, 1>>;

// The two lists: players first, the entry pool directly after.
struct PlayAnimeLists {
    PlayAnimeList players;
    gmdCObjPlayAnime::EntryList entries;
};
PlayAnimeLists& GetPlayAnimeLists();

// Creates both lists with a key index in area `areaId`; when the pool cannot be made the player
// list is released again and the answer is false. Lists already created are not re-created.
bool CreatePlayAnimeLists(uint8_t areaId, uint32_t playerCapacity, uint32_t entryCapacity);
// Releases both (players first, so each takes its chain along). Safe when never created.
void ReleasePlayAnimeLists();

// Player handles: {low 16 bits always 1, high 16 bits the player's slot}; 0 is none.
uint32_t FindPlayAnime(PlayAnimeList* list, uint32_t* outHandle, uint32_t key);
// The player with the key, or a new one {key, pool, 0xFFFF, 0, 0, 0, 0}; 0 when the list is full.
uint32_t FindOrAddPlayAnime(PlayAnimeList* list, uint32_t* outHandle, uint32_t key);
// Removes the player when the handle is set and names a live player.
void RemovePlayAnime(PlayAnimeList* list, uint32_t handle);
// The player of a handle, or null (free slot, out of range, 0).
gmdCObjPlayAnime* GetPlayAnime(PlayAnimeList* list, uint32_t handle);
// Advances every player of the list with the layer threshold 0xFFFF.
void AdvanceAllPlayAnimes(PlayAnimeList* list, float step, float rawStep);

// Entry handles: {low 16 bits pool slot + 1, high 16 bits the entry's serial}; 0 is none.
struct PlayEntryHandle {
    static constexpr uint32_t Make(uint16_t slot, uint16_t serial) {
        return (uint32_t{slot} + 1u) | uint32_t{serial} << 16;
    }
    static constexpr uint16_t Slot(uint32_t handle) { return static_cast<uint16_t>((handle & 0xFFFFu) - 1u); }
    static constexpr uint16_t Serial(uint32_t handle) { return static_cast<uint16_t>(handle >> 16); }
};

// The entry of the handle on (track, motion set), or 0.
uint32_t FindMotionPlayEntry(const gmdCObjPlayAnime* player, uint32_t* outHandle, uint8_t track, uint8_t motionSet);
uint32_t GetFirstMotionPlayEntry(const gmdCObjPlayAnime* player, uint32_t* outHandle);
void ResetMotionPlayEntry(PLAY_MANAGE_INFO* entry);

class gmdCShareObjAnimeList;
// Resolves the entry's motion in a list of kind 0-3 (see the rules beside the code); true when
// the kind is resolved afterwards.
bool ResolveEntryMotion(PLAY_MANAGE_INFO* entry, const gmdCShareObjAnimeList* list);

}  // namespace varo
