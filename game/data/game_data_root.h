// The game-data root. GameDataRoot names a slot for each table (slot i = container table i, in
// game_data_slots.def order), holds the 280 quest trigger tables, and remembers every resource it
// entered in the named-resource list so that the shutdown removes exactly those entries, by
// identity, whatever else registered since. The container that holds the tables and the play
// parts (GameDataTableSet) belongs to the play data (game/save/game_data_container.h); the root
// only points at it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_text.h"
#include "game/data/game_data_tables.h"

namespace vesk {

struct GameDataTableSet;

enum class GameDataSlot : uint16_t {
#define GAME_DATA_SLOT(Name, Class) Name,
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
    kCount
};
inline constexpr uint32_t kRootSlotCount = static_cast<uint32_t>(GameDataSlot::kCount);
static_assert(kRootSlotCount == 196);

inline constexpr uint32_t kEventSlotCount = 4;
inline constexpr uint32_t kEventKindCount = 5;
inline constexpr uint32_t kQuestTriggerCount = 280;
inline constexpr uint8_t kGameDataRootAreaId = 7;

class GameDataRoot {
public:
    // Quest trigger tables by quest kind: {first table, count}.
    static constexpr uint32_t kQuestKindBase[3] = {0, 100, 210};
    static constexpr uint32_t kQuestKindCount[3] = {100, 110, 70};
    // Every entry the root may register: the slots, the event resources and the quest tables.
    static constexpr uint32_t kMaxBindings = kRootSlotCount + kEventSlotCount * kEventKindCount + kQuestTriggerCount;

    GameDataRoot() = default;
    GameDataRoot(const GameDataRoot&) = delete;
    GameDataRoot& operator=(const GameDataRoot&) = delete;

    varo::CResData* GetSlot(GameDataSlot slot) const { return m_slots[static_cast<uint32_t>(slot)]; }
    template <class T>
    T* GetTable(GameDataSlot slot) const {
        return static_cast<T*>(m_slots[static_cast<uint32_t>(slot)]);
    }
    GameDataTableSet* GetContainer() const { return m_pContainer; }
    // Quest trigger table i (0-279), or null past the end.
    GDSTriggerConfig* GetQuestTrigger(uint32_t index) {
        return index < kQuestTriggerCount ? &m_questTriggers[index] : nullptr;
    }
    uint32_t GetBindingCount() const { return m_bindingCount; }

    // Registers `resource` under `nameHash` in the named-resource list and counts it; the last
    // bound index follows the list. False when the list refused it.
    bool Bind(varo::CResData* resource, uint32_t nameHash);
    // Removes every entry the root registered, by identity, and zeroes the count and the index.
    void UnbindAll() { UnbindAfter(0); }
    // Removes the entries registered after the first `count`, last bound first, by identity; the
    // earlier ones stay. The last bound index is kept while entries remain (0 when none do).
    void UnbindAfter(uint32_t count);

    varo::CResData* m_slots[kRootSlotCount] = {};
    GameDataTableSet* m_pContainer = nullptr;
    GDSTriggerConfig m_questTriggers[kQuestTriggerCount];
    GDSEventPlayConfig* m_eventData[kEventSlotCount] = {};
    varo::CResText* m_eventTexts[kEventSlotCount] = {};
    GDSTextMap* m_eventTextMaps[kEventSlotCount] = {};
    GDSEventSubtitleConfig* m_eventSubtitles[kEventSlotCount] = {};
    GDSEventMotionByLanguage* m_eventMotions[kEventSlotCount] = {};
    void* m_playParts[16] = {};
    uint32_t m_bindingCount = 0;
    uint16_t m_lastBoundIndex = 0;

private:
    varo::CResData* m_bound[kMaxBindings] = {};
    friend struct GameDataRootPeek;  // read accessors only tests use
};

// The registered names of the event slot resources, by kind and slot:
// "RES_DATA_MULTI_NAME(EventData, 0)" ... "RES_DATA_MULTI_NAME(EventMotByLanguage, 3)".
const char* GetEventResourceName(uint32_t kind, uint32_t slot);
uint32_t GetEventResourceHash(uint32_t kind, uint32_t slot);
// The event slot's resource of a kind (0 data, 1 text, 2 text map, 3 subtitles, 4 motions).
varo::CResData* GetEventResource(GameDataRoot& root, uint32_t kind, uint32_t slot);

namespace game_data_root_detail {
extern GameDataRoot* g_root;
}  // namespace game_data_root_detail
// The global root reference (null before SetupGameData and after ShutdownGameData). Inline: the
// per-frame and per-request look-ups of the tables all start here.
inline GameDataRoot* GetGameDataRoot() {
    return game_data_root_detail::g_root;
}
// Publishes the root (null: none); the game-data set-up and shutdown call it.
void SetGameDataRoot(GameDataRoot* root);

// A resource registered for the root at run time: entered in the named-resource list under
// `nameHash` and counted by the root (so the release removes it again), and, once entered, given
// its table's load callback. False (nothing changed) when the list refused it.
bool RegisterRootResource(GameDataRoot& root, varo::CResData* resource, uint32_t nameHash,
                          varo::ResDataLoadFn loader);
// The file of the first of `slots` whose table a group load found missing or empty and which
// holds nothing since (as the data folder names it), or null when each loaded or was never
// found absent: what cannot go on without those tables names the file that emptied them.
const char* FindAbsentTableFile(const GameDataSlot* slots, uint32_t count);

// One of the root's quest trigger tables, registered with the trigger-table load callback.
bool BindQuestTriggerTable(GameDataRoot& root, GDSTriggerConfig* table, uint32_t nameHash);

}  // namespace vesk
