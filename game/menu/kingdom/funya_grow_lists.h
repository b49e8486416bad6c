// The laboratory's funya growth lists (the development list is in funya_dev_list_view.h): the
// growth list of the party's funya that can be fed items (level, experience and the 3D funya beside
// it) and the list of items that can be fed. The growth list counts experience within a level and
// caps the level at 10. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/menu/menu_list_view.h"
#include "game/menu/kingdom/funya_dev_list_view.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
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
    uint32_t typeId = 0;  // the funya's character id
    uint32_t modelHash = 0;  // its character base record, the model the 3D funya shows
    // What each level needs from the one below, by level (0 and 1 need nothing).
    uint32_t needByLevel[kFunyaGrowMaxLevel + 1] = {};
};

// Where an amount of experience takes an entry: the level reached and what it still needs there.
struct FUNYA_EXP_PREDICTION {
    uint32_t level = 1;
    uint32_t stillNeeded = 0;
    bool leveled = false;
    bool max = false;
    // The previewed experience's share of the previewed level's requirement (the bar's second
    // track): full past level 10, empty when the gain lands exactly on a requirement.
    float previewRate = 0.0f;
};
// The entry's experience plus `gain`, spent level by level up to level 10.
FUNYA_EXP_PREDICTION PredictFunyaExp(const FUNYA_GROW_ENTRY& entry, uint32_t gain);
// The entry's experience fields for a funya of type `typeId` at `level` with `exp` within it:
// what each level needs (the development experience of the type), the current and next
// requirements and what is still needed to reach level 10 (0 once there).
void FillFunyaGrowExp(FUNYA_GROW_ENTRY& entry, uint32_t typeId, uint32_t level, uint32_t exp);
// The items for which `isFavourite` holds moved to the front, each group keeping its order.
template <class T, class Pred>
void MoveFavouritesFirst(std::vector<T>& items, Pred isFavourite) {
    std::stable_partition(items.begin(), items.end(), isFavourite);
}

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
        float bar = 0.0f;  // the current experience's share of the level (track 0)
        float preview = 0.0f;  // the previewed experience's share (track 1)
        float range = 0.0f;  // the requirement the bar runs up to
        bool preBarShown = false;  // "_205_exp_pre_bar01": the preview reaches another level
        bool gainBarShown = false;  // "_230_exp_bar00a": a fed item's gain is running
    };
    static constexpr uint32_t kExpBarEntry = varo::ConstCrc32("funya_exp_bar");
    static constexpr uint32_t kPreBarNode = varo::ConstCrc32("_205_exp_pre_bar01");
    static constexpr uint32_t kGainBarNode = varo::ConstCrc32("_230_exp_bar00a");

    static constexpr uint32_t kMotionWarp = varo::ConstCrc32("ワープ1戻");
    static constexpr uint32_t kModelPlace = varo::ConstCrc32("funya_grow_pos_left");
    static constexpr uint32_t kModelObjectValue = 1120;

    ~CMenuFunyaGrowListView() override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_entries.size()); }
    // The base's handling; as the layer starts closing the 3D funya is hidden.
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    // The 3D funya's object is deleted and forgotten before the base detach.
    void Detach() override;
    // The character component of the 3D funya; null without one.
    CKingdomMenuChara3D* GetMenuChara() const;
    // The 3D funya becomes the entry's: shown again at "funya_grow_pos_left" (the origin when the
    // place is missing), warping in.
    void ShowFunyaModel(const FUNYA_GROW_ENTRY& entry);
    // The entry under the cursor; null for an empty list.
    const FUNYA_GROW_ENTRY* GetSelectedEntry() const;
    // The 3D funya plays `motion` from its start with a 0.3 s blend; the speed -1 lets the
    // character component keep the motion's own speed. Without `loop` it returns to standing.
    void PlayMotion(uint32_t motion, bool loop);
    // Stores the fed item (its experience, its id and how long the bar animates). One feed at a
    // time: false while one is pending.
    bool DecideItem(int32_t gain, uint32_t itemId, float duration);
    // The panel shows the entry as it is.
    void ShowExpInfo(const FUNYA_GROW_ENTRY& entry);
    // The panel shows where `gain` more experience would take the entry.
    void ShowExpPrediction(uint32_t gain, const FUNYA_GROW_ENTRY& entry);

    // The party's funya (the funya collection in order, those whose status and type with its
    // development parameters exist), built anew: the array follows the count.
    void RebuildFunyaList();
    // The selected entry's level and experience read again from its live status.
    void RefreshFocusedFunya();
    // One frame of the fed item's bar: the levels the gain crosses are worked out on the first
    // frame, then the bar fills over the duration, restarting at each level crossed. When the
    // duration has run the feed ends: the screen's scripts hear "CallBack_GiveItem" (item, gain),
    // the entry is read again and "CallBack_GiveItem_and_UpdateFunyaData" runs.
    void StepGiveItem(float frameTime);
    bool OnSetup(varo::CMenuLayerObject& list) override;
    void Update(float frameTime) override;
    // Nothing while a feed animates or past the entries; the cursor moving onto an entry shows
    // its experience, tells the screen's script ("FunyaGrow_ChangeFocusUpdate") and switches the
    // 3D funya to it.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;

    // The bar animation of a feed.
    struct GIVE_ITEM_ANIM {
        float elapsed = 0.0f;
        float running = 0.0f;  // the experience the bar starts from within the level shown
        uint8_t animating = 0;
        uint8_t firstFrame = 0;
        uint8_t levelsGained = 0;
        uint32_t need[kFunyaGrowMaxLevel] = {};  // requirement of each level crossed, by level - 1
        float barMax = 0.0f;
    };

    std::vector<FUNYA_GROW_ENTRY> m_entries;
    MOTION_REQUEST m_motion;
    GIVE_ITEM m_giveItem;
    GIVE_ITEM_ANIM m_anim;
    int32_t m_lastFocused = -1;  // the entry whose experience the panel last showed by focus
    uint32_t m_charaObject = 0;  // search handle of "funya_grow_menu_chara_3d"; 0: none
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
    // The inventory's consumables and equipment that can be fed, by the growth sort, with the
    // items of the growth list's selected funya's favourite category first (in their order).
    void RebuildItemList();
    // The favourite category of the funya the growth list on the same screen has selected (0
    // without one).
    uint32_t GetFocusedFunyaFavourite() const;
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // A reserved update is done first; false past the list. Every row marks the items of the
    // favourite category; with `refresh` every row (else only a cursor row not yet detailed)
    // shows its name and count, and the cursor row fills the detail panel, asks the screen's
    // script ("CalcExpFromSelectFunyaAndItem") for the experience it gives and previews it on
    // the growth list's selected funya.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) override;

    std::vector<FOCUSED_ITEM> m_items;
    FOCUSED_ITEM m_focused;
    uint32_t m_focusedItemId = 0;
    uint32_t m_favoCategory = 0;
    bool m_updateReserved = false;
    uint32_t m_rebuildCount = 0;
    int32_t m_lastDetailed = -1;  // the cursor row the detail panel last showed
    int32_t m_lastGain = 0;  // the experience the detailed item gives

private:
    void ShowNode(varo::CMenuLayerObject& layer, uint32_t node, bool on) const;
};

}  // namespace vesk
