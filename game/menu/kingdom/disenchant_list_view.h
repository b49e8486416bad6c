// The curse removal list of "disenchant_menu": the cursed equipment of four tabs with the price of
// removing each curse, the refusal of what cannot be removed here, the sort choice kept in the
// byte flag "sort_dispel", and one removal at a time: the question, the payment, the effect, the
// curse cleared and counted, the telop, the list rebuilt. Callbacks that may come after the view
// has gone (window, effect, telop) find it again through its screen and list layer. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/menu/menu_list_view.h"
#include "game/menu/main/inventory_view.h"
#include "game/save/items/inventory_menu_list.h"

namespace vesk {

struct DISENCHANT_ENTRY {
    ItemHandle handle{};
    uint32_t price = 0;
    uint8_t rarity = 0;
    uint8_t locked = 0;  // the second curse: shown, never removed here
};

class CMenuDisenchantListView
    : public varo::TAddPropertyCreator<CMenuDisenchantListView, varo::CMenuListView> {
public:
    static constexpr uint32_t kTabCount = 4;
    static constexpr uint32_t kSortOptions = 5;
    static constexpr uint32_t kDispelCountMax = 999999999;
    static constexpr uint32_t kListLayer = varo::ConstCrc32("disenchant_list");
    static constexpr uint32_t kMenuName = varo::ConstCrc32("disenchant_menu");
    // The refusal kinds the script's message window tells apart.
    enum Refusal : int32_t { kRefuseMoney = 0, kRefuseRarity = 1, kRefuseLocked = 2 };

    CMenuDisenchantListView();
    // The view on the open screen's list layer, or null once either is gone.
    static CMenuDisenchantListView* FindOpen();
    ~CMenuDisenchantListView() override { ReleaseNumberPrimitive(m_equipPanelDigits); }

    void Detach() override;
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    // The base frame, then the wait before the removal effect.
    void Update(float frameTime) override;
    bool OnSetup(varo::CMenuLayerObject& list) override;
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    bool OnDecide() override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_tabs[m_currentTab].size()); }
    // "sort" opens the sort window while the tab has entries.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;
    bool SelectTab(int32_t index) override;

    // Every tab gathered afresh (the enabled rarity and sort index read first).
    bool SetupTabs();
    // The tab's cursed items in the sort order with their prices.
    void BuildTab(uint32_t tab);
    // After a sort change or a removal; an empty result everywhere says so and ends the screen.
    void RebuildTab(uint32_t tab);
    void RefreshList(bool reset);
    bool IsEligible(const DISENCHANT_ENTRY& entry) const;
    Refusal GetRefusal(const DISENCHANT_ENTRY& entry) const;

    // The general window's answers (0 yes; the window's cancel answers 1).
    void OnConfirmAnswer(int32_t result);
    void OnSortDecided(int32_t index);
    void OnNothingLeftClosed();
    // The wait ended: the effect, or the completion at once when no effect starts.
    void StartEffect();
    // The curse of the paid item cleared and counted, and the telop shown.
    void OnRemovalComplete();
    void OnTelopFinished();

    const std::vector<DISENCHANT_ENTRY>& GetTab(uint32_t tab) const { return m_tabs[tab < kTabCount ? tab : 0]; }
    uint32_t GetCurrentTab() const { return m_currentTab; }
    uint32_t GetCurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(uint32_t index) { m_currentIndex = index; }
    uint8_t GetSortIndex() const { return m_sortIndex; }
    uint8_t GetEnabledRarity() const { return m_enabledRarity; }
    const INVENTORY_VIEW_WINDOW& GetLastWindow() const { return m_lastWindow; }
    int32_t GetLastRefusal() const { return m_lastRefusal; }
    InventoryAggregate& Items() { return m_items; }

protected:
    // The screen's layer script answers (0 without the script or function); tests stand in.
    virtual int32_t AskScriptInt(const char* name, const int32_t* arg);
    virtual float AskScriptFloat(const char* name);
    // The effect id and its playback speed.
    virtual void AskEffectInfo(uint32_t* effectId, float* speed);
    virtual void CallScript(const char* name, const int32_t* args, int32_t count);

private:
    void UpdateGuide();
    void OpenSortWindow();
    void SetInput(bool on);
    void SetPriorities(bool raised);

    InventoryAggregate m_items;
    std::vector<DISENCHANT_ENTRY> m_tabs[kTabCount];
    uint32_t m_currentIndex = 0;
    float m_effectTimer = -1.0f;
    uint8_t m_currentTab = 0;
    uint8_t m_enabledRarity = 0;
    uint8_t m_sortIndex = 2;
    uint8_t m_telopShown = 0;
    int32_t m_lastRefusal = -1;
    ItemHandle m_paidHandle{};  // the item paid for; its curse is the one cleared
    NUMBER_PRIMITIVE_INFO m_equipPanelDigits;  // the info panel's grade
    INVENTORY_VIEW_WINDOW m_lastWindow;
    friend struct MenuDisenchantListViewPeek;  // read accessors only tests use
};

// The sort key of a tab for a sort option (0 outside the table) and its direction.
uint32_t GetDisenchantSortKey(uint32_t tab, uint32_t option);
bool IsDisenchantSortAscending(uint32_t key);

}  // namespace vesk
