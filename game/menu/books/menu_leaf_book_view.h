// CMenuLeafBookView: the leaf book's list, a grid of the news entries that have arrived (title,
// pictures, character, news text, comment count and the player's stamp), always filled up with
// empty slots. The entries are ordered by one of three sorts and kept by one of four refines,
// both chosen in general windows and kept in the play data. The entry under the cursor is shown
// in the news panel of the layer "leaf_book_news_base" and counts as read; deciding on an entry
// toggles its stamp; scrolling the panel's comments to their end clears the entry's new-comment
// mark. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/menu/menu_list_view.h"

namespace vesk {

class CMenuLeafBookNewsView;

// The item a pointer over item copy `slot` stands for, with `copies` item copies in rows of
// `columns` and `top` the first row shown. Too few copies for a whole row leave the slot as it is.
int32_t LeafBookPointerItem(int32_t slot, int32_t copies, int32_t columns, int32_t top);

class CMenuLeafBookView : public varo::TAddPropertyCreator<CMenuLeafBookView, varo::CMenuListView> {
public:
    static constexpr uint32_t kEntryCapacity = 200;  // the flag status's entries
    static constexpr int32_t kMinItemCount = 12;
    static constexpr uint8_t kSortCount = 3;
    static constexpr uint8_t kRefineCount = 4;

    ~CMenuLeafBookView() override;
    // The entry list freed and the new marks hidden before the base closes the item layers.
    void Detach() override;
    // The leaf book's data group asked for (once) when its texts are not there, and the stored
    // sort and refine taken up.
    bool OnSetup(varo::CMenuLayerObject& list) override { (void)list; return SetupList(); }
    bool SetupList();
    // False while the data group loads; then the list rebuilt and reset and the refine text set.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override { (void)list; return SetupData(); }
    bool SetupData();
    // At least 12, else the entry count rounded up to whole rows.
    int32_t GetItemCount() override;
    // Fills the item; a focus change (redraw false) fills only the newly focused item, marks it
    // read and shows it in the news panel.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) override;
    // On an entry: its stamp toggled, then the base decide. An empty slot does nothing.
    bool Decide() override;
    // "refine" and "sort" open their windows; "scroll_y", "scroll_y_up" (+value) and
    // "scroll_y_down" (-value) scroll the news panel.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;
    // The pointer over item copy `slot`: the item it stands for takes the cursor.
    bool SetCursorBySlot(int32_t slot) override;

    // The entry at `index` (none past the list) into copy 0 of the news layer and its panel.
    void ShowNews(int32_t index);
    // The news panel scrolled by x, or by the right stick with x = 0; reaching the end of the
    // comments counts them as read.
    void ScrollLeafBookNews(float x);
    bool OpenLeafBookSortWindow();
    bool OpenLeafBookRefineWindow();
    void OnSortFocus(int32_t index);
    void OnRefineFocus(int32_t index);
    void OnSortDecided(int32_t index);
    void OnRefineDecided(int32_t index);
    void RebuildLeafBookList();
    void ToggleLeafBookStamp(int32_t index);
    void MarkLeafBookCommentsRead();
    // The entry's texts, pictures, stamp and comment count into a layer named like an item.
    void FillLeafBookItem(varo::CMenuLayerObject& layer, uint32_t entryId);
    void UpdateRefineText();

    uint32_t GetEntry(int32_t index) const;
    uint32_t GetEntryCount() const { return m_entryCount; }
    int32_t GetCurrentIndex() const { return m_currentIndex; }
    uint8_t GetSort() const { return m_sort; }
    CMenuLeafBookNewsView* FindNewsPanel() const;

private:
    std::unique_ptr<uint32_t[]> m_entries;
    uint32_t m_entryCount = 0;
    int32_t m_currentIndex = -1;
    uint32_t m_newsLayerName = 0;
    uint8_t m_refine = 0;
    uint8_t m_sort = 0;
    uint8_t m_rebuilt = 0;
    uint8_t m_pointerFocused = 0;
    uint8_t m_holdsResources = 0;
    friend struct MenuLeafBookViewPeek;  // read accessors only tests use
};

}  // namespace vesk
