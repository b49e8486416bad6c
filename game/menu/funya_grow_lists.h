// The laboratory's funya growth lists (the development list is in funya_dev_list_view.h): the
// growth list of the party's funya that can be fed items (level, experience and the 3D funya beside
// it) and the list of items that can be fed. The growth list counts experience within a level and
// caps the level at 10. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/menu/menu_list_view.h"
#include "game/menu/funya_dev_list_view.h"
#include "game/save/play_handles.h"

namespace vesk {

inline constexpr uint32_t kFunyaGrowMaxLevel = 10;

struct FUNYA_GROW_ENTRY {
    uint32_t level = 1;
    uint32_t exp = 0;  // within the level
    uint32_t levelExp = 0;  // what the current level needed (0 at level 1)
    uint32_t nextLevelExp = 0;
    uint32_t expToMax = 0;  // still needed to reach level 10
    const char* favoText = "";
    uint32_t favoCategory = 0;
    uint32_t charaHandle = 0;
    uint32_t expTableId = 0;  // the first id of the funya's kingdom character record
    uint32_t secondId = 0;
    // What each level needs from the one below, by level (0 and 1 need nothing).
    uint32_t needByLevel[kFunyaGrowMaxLevel + 1] = {};
};

// Where an amount of experience takes an entry: the level reached and what it still needs there.
struct FUNYA_EXP_PREDICTION {
    uint32_t level = 1;
    uint32_t stillNeeded = 0;
    bool leveled = false;
    bool max = false;
};
// The entry's experience plus `gain`, spent level by level up to level 10.
FUNYA_EXP_PREDICTION PredictFunyaExp(const FUNYA_GROW_ENTRY& entry, uint32_t gain);

class CMenuFunyaGrowListView : public varo::TAddPropertyCreator<CMenuFunyaGrowListView, varo::CMenuListView> {
public:
    struct MOTION_REQUEST {
        uint32_t motion = 0;
        float startTime = 0.0f;
        bool loop = false;
        float blendTime = 0.0f;
        float speed = 0.0f;
        uint32_t serial = 0;  // raised by every request
    };
    struct GIVE_ITEM {
        int32_t gain = 0;
        uint32_t itemId = 0;
        float duration = 0.0f;
        bool pending = false;
    };
    // What the experience panel shows.
    struct EXP_PANEL {
        uint32_t level = 0;
        uint32_t stillNeeded = 0;
        bool nextLevelFont = false;  // the previewed level is above the current one
        bool max = false;
        float bar = 0.0f;  // the current experience's share of the level
    };

    int32_t GetItemCount() override { return static_cast<int32_t>(m_entries.size()); }
    // The entry under the cursor; null for an empty list.
    const FUNYA_GROW_ENTRY* GetSelectedEntry() const;
    // The 3D funya plays `motion` from its start with a 0.3 s blend; the speed -1 lets the
    // character component keep the motion's own speed.
    void PlayMotion(uint32_t motion, bool loop);
    // Stores the fed item (its experience, its id and how long the bar animates). One feed at a
    // time: false while one is pending.
    bool DecideItem(int32_t gain, uint32_t itemId, float duration);
    // The panel shows the entry as it is.
    void ShowExpInfo(const FUNYA_GROW_ENTRY& entry);
    // The panel shows where `gain` more experience would take the entry.
    void ShowExpPrediction(uint32_t gain, const FUNYA_GROW_ENTRY& entry);

    std::vector<FUNYA_GROW_ENTRY> m_entries;
    MOTION_REQUEST m_motion;
    GIVE_ITEM m_giveItem;
    EXP_PANEL m_panel;

private:
    void WriteExpPanel() const;
};

class CMenuFunyaGrowItemListView
    : public varo::TAddPropertyCreator<CMenuFunyaGrowItemListView, varo::CMenuListView> {
public:
    struct FOCUSED_ITEM {
        ItemHandle handle;
        int32_t count = 0;
    };
    int32_t GetItemCount() override { return static_cast<int32_t>(m_items.size()); }
    // The list taken again at once; the reservation is cleared and every item redrawn.
    void Rebuild();

    std::vector<FOCUSED_ITEM> m_items;
    FOCUSED_ITEM m_focused;
    uint32_t m_focusedItemId = 0;
    uint32_t m_favoCategory = 0;
    bool m_updateReserved = false;
    uint32_t m_rebuildCount = 0;
};

}  // namespace vesk
