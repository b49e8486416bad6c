// CMenuPlayDataMemoryListView: the play records page of the database: a list of records, each a
// title and a value (the play time, distances, counts of what the player has done, the share of
// the pictorial books collected). Which records are listed, in which order and from when on they
// are revealed is the PlayDataMemoryConfig table; each record's name selects one of 82 fixed
// values. The item showing the play time can be refreshed as its layer script asks. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/menu/menu_list_view.h"

namespace vesk {

inline constexpr uint32_t kPlayRecordCount = 82;

// "H : MM" of a play time in seconds (hours not wrapped); the text written, cut to `capacity`.
void FormatPlayTime(uint32_t seconds, char* out, uint32_t capacity);
// A stored distance in the system text "sysmes_count_menu_length" ("<VALUE1>" replaced): miles
// with two decimals in English (language 1), else the stored units rounded. Empty without the text.
void FormatPlayDistance(float distance, int32_t language, char* out, uint32_t capacity);

// The counts the two percentage records and the special monster record read, taken at data
// set-up.
struct PLAY_RECORD_COUNTS {
    uint16_t humanOwned = 0;
    uint16_t humanTotal = 0;
    uint16_t funyaOwned = 0;
    uint16_t funyaTotal = 0;
    uint16_t completedMonsters = 0;
};
// The pictorial entries owned and listed (nothing counted without the pictorial table or the
// party and character status).
void CountPictorialEntriesOwned(PLAY_RECORD_COUNTS& counts);
// Special monsters whose completed flag is set.
uint16_t CountCompletedSpecialMonsters();

// The value text of record `number` (0 to 81); empty for another number, and where its source is
// missing. `unknownText` stands in for a record that names nothing to show.
void FormatPlayRecordValue(uint32_t number, const PLAY_RECORD_COUNTS& counts, const char* unknownText, char* out,
                           uint32_t capacity);

class CMenuPlayDataMemoryListView
    : public varo::TAddPropertyCreator<CMenuPlayDataMemoryListView, varo::CMenuListView> {
public:
    // One reference to the data group of the records.
    CMenuPlayDataMemoryListView();
    ~CMenuPlayDataMemoryListView() override;
    void Detach() override;
    bool OnSetup(varo::CMenuLayerObject& list) override { return SetupList(list); }
    bool SetupList(varo::CMenuLayerObject& list);
    // Retried until true: the data group and the table loaded, the item layer with its naming.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override { (void)list; return SetupData(); }
    bool SetupData();
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_itemCount); }

    // The play data's play time brought up to now and written into the value part of the item
    // showing record 1. Nothing while no item shows it or the table is not loaded.
    void RefreshPlayTimeText();

    // The record number of a name hash (its place among "play_data_000" .. "play_data_081"), -1
    // when none; the name table is made at the first call.
    int32_t FindRecordNumber(uint32_t nameHash);
    const PLAY_RECORD_COUNTS& GetCounts() const { return m_counts; }
    int32_t GetLastHandled() const { return m_lastHandled; }

    int32_t m_playTimeItem = -1;  // the item copy showing record 1, -1 none

private:
    bool BuildNameTable();

    std::unique_ptr<uint32_t[]> m_names;
    PLAY_RECORD_COUNTS m_counts;
    uint32_t m_itemCount = 0;
    int32_t m_lastHandled = 0;
    uint8_t m_holdsResources = 0;
};

}  // namespace vesk
