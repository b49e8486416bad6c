// The database's two pictorial books: the Funya book (every Funya kind by book number, known
// while the party holds one of that kind) and the talent book (every person the kingdom can
// recruit, by number, recruited while the character is in the party or resides in the kingdom
// and the talent's condition holds). Both list their records sorted by number with a stable
// bubble sort, show a profile of the kind under the cursor and hand its model to the layer
// script, mark entries whose profile has not been looked at yet, and count how many are known,
// as a number against the total and as a percentage. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/menu/menu_list_view.h"

namespace varo {
struct NounInfoRecord;
}

namespace vesk {

struct PictorialBookEntry;

// One listed book entry. A known entry shows its own name word and profile, an unknown one the
// book's placeholder texts; `hasName` / `hasProfile` are false when the record's own word or
// text is missing, and the item then keeps its name (or the profile panel its texts).
struct PICTORIAL_BOOK_ENTRY {
    const varo::NounInfoRecord* nameWord = nullptr;  // known entries
    const char* placeholderName = nullptr;  // unknown entries
    const char* profile = nullptr;  // the profile or its placeholder
    uint32_t newFlag = 0;  // set once a known entry's profile was shown
    uint32_t charaId = 0;
    uint16_t number = 0;
    uint8_t known = 0;
    uint8_t hasName = 0;
    uint8_t hasProfile = 0;
};

// The record positions of a book's list in display order: ascending by number, equal numbers in
// table order (a bubble pass from the end, exchanging only when the earlier number is greater).
void SortPictorialBookOrder(const PictorialBookEntry* records, uint16_t count, uint16_t* order);
// known / total as a whole percentage, computed in single precision and truncated; 0 for an
// empty book.
uint16_t PictorialBookPercent(uint32_t known, uint32_t total);

// What either book holds: its entries (made at the first build), the counts, the item whose
// profile is shown, and one reference to the books' data group while it holds one.
struct PictorialBookState {
    PictorialBookState() = default;
    PictorialBookState(const PictorialBookState&) = delete;
    PictorialBookState& operator=(const PictorialBookState&) = delete;
    ~PictorialBookState();
    // The reference taken once.
    void HoldResources();
    const PICTORIAL_BOOK_ENTRY* GetEntry(int32_t index) const;

    std::unique_ptr<PICTORIAL_BOOK_ENTRY[]> entries;
    uint16_t entryCount = 0;
    uint16_t knownCount = 0;
    int32_t lastHandled = -1;
    uint8_t holdsResources = 0;
};

class CMenuFunyaPictorialBook : public varo::TAddPropertyCreator<CMenuFunyaPictorialBook, varo::CMenuListView> {
public:
    void Detach() override;
    // One reference to the book's data group.
    bool OnSetup(varo::CMenuLayerObject& list) override { (void)list; return SetupList(); }
    bool SetupList();
    // Retried until true: false while the data group loads, or while the screen or the item,
    // head or background layer is missing or not yet set up; then the entries, the list and the
    // counters.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override { (void)list; return SetupData(); }
    bool SetupData();
    // The entries of the Funya records, known when one of the party's held Funya is of the
    // kind. False without the party or when the array cannot be made.
    bool BuildEntries();
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) override;
    int32_t GetItemCount() override { return m_book.entryCount; }

    const PICTORIAL_BOOK_ENTRY* GetEntry(int32_t index) const { return m_book.GetEntry(index); }
    uint16_t GetKnownCount() const { return m_book.knownCount; }
    int32_t GetLastHandled() const { return m_book.lastHandled; }

private:
    PictorialBookState m_book;
};

class CMenuTalentPictorialBook : public varo::TAddPropertyCreator<CMenuTalentPictorialBook, varo::CMenuListView> {
public:
    void Detach() override;
    bool OnSetup(varo::CMenuLayerObject& list) override { (void)list; return SetupList(); }
    bool SetupList();
    bool OnSetupEnd(varo::CMenuLayerObject& list) override { (void)list; return SetupData(); }
    bool SetupData();
    // The entries of the talent records, recruited when a playable or resident character is the
    // talent and its condition holds. False when the array cannot be made.
    bool BuildTalentList();
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) override;
    int32_t GetItemCount() override { return m_book.entryCount; }

    const PICTORIAL_BOOK_ENTRY* GetEntry(int32_t index) const { return m_book.GetEntry(index); }
    int32_t GetLastHandled() const { return m_book.lastHandled; }

private:
    PictorialBookState m_book;
    friend struct MenuTalentPictorialBookPeek;  // read accessors only tests use
};

}  // namespace vesk
