// CMenuSpecialMonsterView: the database's list of special monsters: number, name, level and a
// completed mark per monster, a detail panel of the monster under the cursor (picture, where it
// was seen, rank icons, experience, money and reward item), the counts known and listed, and the
// rewards for completing a number of them with the next one still to earn. Unrevealed monsters
// show placeholders. The list is built at data set-up and sorted by number, name or level, with
// completed monsters optionally last; both choices are kept in the play data. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/menu/menu_list_view.h"
#include "game/menu/main/equip_status_panel.h"

namespace varo {
class CResTexture;
}

namespace vesk {

struct SPECIAL_MONSTER_ENTRY {
    static constexpr uint32_t kTextCapacity = 256;
    char name[kTextCapacity];
    uint8_t known;
    uint8_t completed;
    uint8_t level;  // 255 unrevealed
    uint8_t rankIcons;  // 0 unrevealed
    uint8_t number;
    uint8_t rewardCount;
    uint16_t nameSort;  // 0xFFFF unrevealed
    uint32_t seenFlag;
    uint32_t pictureId;
    char witness[kTextCapacity];
    uint32_t experience;
    uint32_t money;
    uint32_t rewardItem;
    char rewardName[kTextCapacity];
};

// The experience shown for a monster: (int)((L^2.1 + L x 2000) x E x 0.002 + 200).
uint32_t SpecialMonsterExperience(uint32_t level, uint32_t factor);

class GDSSpecialMonsterConfig;
// The reward still to earn with `completed` monsters completed: among the rewards whose condition
// holds, in table order, the first with an item that is not reached while the one listed before
// it was (or that is listed first); -1 for none.
int32_t FindNextSpecialMonsterReward(const GDSSpecialMonsterConfig& table, int32_t completed);

class CMenuSpecialMonsterView : public varo::TAddPropertyCreator<CMenuSpecialMonsterView, varo::CMenuListView> {
public:
    static constexpr uint8_t kSortCount = 3;

    // One reference to the resource group "masyoki".
    CMenuSpecialMonsterView();
    ~CMenuSpecialMonsterView() override;
    void Detach() override;
    bool OnSetup(varo::CMenuLayerObject& list) override { return SetupList(list); }
    bool SetupList(varo::CMenuLayerObject& list);
    // Retried until true: the group and the digit texture loaded, the four layers there.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override { (void)list; return SetupData(); }
    bool SetupData();
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) override;
    int32_t GetItemCount() override { return m_entryCount; }
    // "sort" opens the sort window; "bundle" toggles completed-last.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;

    // The entries of the listed monsters, then sorted. False while the system text is missing.
    bool BuildSpecialMonsterList();
    void SortSpecialMonsterList();
    void FillSpecialMonsterDetail(const SPECIAL_MONSTER_ENTRY& entry);
    // The reward panel for the completed count; the index of the next reward, -1 for none.
    int32_t FillSpecialMonsterRewards();
    bool OpenSpecialMonsterSortWindow();
    void OnSortFocus(int32_t index);
    void OnSortDecided(int32_t index);
    void SetSort(uint8_t sort) { m_sort = sort; }
    void SetCompletedLast(bool on) { m_completedLast = on ? 1 : 0; }

    const SPECIAL_MONSTER_ENTRY* GetEntry(int32_t index) const;
    uint16_t GetKnownCount() const { return m_knownCount; }
    uint8_t GetSort() const { return m_sort; }
    bool IsCompletedLast() const { return m_completedLast != 0; }

private:
    void Relayout();

    std::unique_ptr<SPECIAL_MONSTER_ENTRY[]> m_entries;
    uint16_t m_entryCount = 0;
    uint16_t m_knownCount = 0;
    uint16_t m_completedCount = 0;
    int32_t m_lastHandled = -1;
    int32_t m_lastItemCopy = -1;
    const char* m_levelLabel = nullptr;
    uint32_t m_listLayer = 0;
    uint8_t m_sort = 0;
    uint8_t m_completedLast = 0;
    varo::CResTexture* m_digits = nullptr;
    NUMBER_PRIMITIVE_INFO m_completedDigits{};  // the completed count on the second info panel

public:
    friend struct MenuSpecialMonsterViewPeek;  // read accessors only tests use
};

}  // namespace vesk
