// CMenuFunyaDevListView: the laboratory's Funya development list. Each design costs money and up
// to five kinds of material and adds one Funya to the party; the list shows the designs with
// their materials and discounted price, asks for confirmation, checks everything the making
// needs before taking anything, takes the cost, adds the Funya and, 1.2 s later, announces it
// with the Funya development banner. Window and banner answers find the view again through the
// laboratory and the list layer, never through a kept pointer. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/menu/menu_list_view.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"

namespace vesk {

struct FunyaDevMaterial {
    char name[64] = {};
    uint32_t itemId = 0;
    uint16_t count = 0;
};

struct FunyaDevEntry {
    FunyaDevMaterial materials[5];
    char name[64] = {};
    uint32_t charaBaseId = 0;
    uint32_t paramId = 0;
    uint32_t price = 0;  // after the Funya gold discount
    uint8_t materialCount = 0;
    uint8_t owned = 0;  // the party already has this Funya
};

class CMenuFunyaDevListView : public varo::TAddPropertyCreator<CMenuFunyaDevListView, varo::CMenuListView> {
public:
    static constexpr uint32_t kListLayer = varo::ConstCrc32("funya_dev_list");
    static constexpr uint32_t kTelopKind = 7;
    static constexpr float kTelopDelay = 1.2f;
    static constexpr uint16_t kMadeCountMax = 999;
    // What CanMakeFunya answers.
    enum Refusal : uint8_t { kCanMake = 0, kNoMoney = 1, kNoMaterial = 2 };

    static constexpr uint32_t kMotionWarp = varo::ConstCrc32("ワープ1戻");
    static constexpr uint32_t kMotionDance = varo::ConstCrc32("踊り1L");
    static constexpr uint32_t kMotionStand = varo::ConstCrc32("立ち1L");
    static constexpr uint32_t kModelPlace = varo::ConstCrc32("funya_grow_pos_right");
    static constexpr uint32_t kModelObjectValue = 1120;

    // A view that goes without its detach still lets its 3D object go.
    ~CMenuFunyaDevListView() override;

    // Once: the 3D object "funya_dev_menu_chara_3d" made from the laboratory's allocator, with
    // its menu character.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // The menu character hidden as the layer starts to close.
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    // The menu character hidden and its object deleted, then the base detach.
    void Detach() override;

    // The banner's wait, then the base frame.
    void Update(float frameTime) override;
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    bool Decide() override;
    bool OnDecide() override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_entries.size()); }
    bool OnListEvent(uint32_t eventHash, int32_t value) override;

    // The designs whose condition holds, in table order, with their materials and prices.
    void BuildFunyaDevList();
    Refusal CanMakeFunya(const FunyaDevEntry& entry) const;
    // Money, every material and room in the party are checked first; only then are they taken
    // and the Funya added. On any failure nothing is taken, the pushed background is popped and
    // the list takes input again. True when the Funya joined.
    bool MakeFunya(const FunyaDevEntry& entry);
    void OnFunyaMakeConfirm(int32_t answer);
    void ShowFunyaMadeTelop();
    void OnFunyaMadeTelopEnd();
    // The entry's Funya shown through the menu character at the place "funya_grow_pos_right",
    // playing `motion`, then `followUp` (0: none), blended over `blend` seconds.
    void ShowFunyaModel(const FunyaDevEntry& entry, uint32_t motion, uint32_t followUp, float blend);
    void HideFunyaModel();
    // The menu character while its object exists, else null.
    CKingdomMenuChara3D* GetMenuChara() const;

    const FunyaDevEntry* GetSelectedEntry() const {
        return m_selectedIndex < m_entries.size() ? &m_entries[m_selectedIndex] : nullptr;
    }
    bool IsTelopOpen() const;

    std::vector<FunyaDevEntry> m_entries;
    uint32_t m_materialIds[5] = {};
    uint32_t m_currentParamId = 0;
    uint32_t m_selectedIndex = 0;
    uint32_t m_telopCharaBaseId = 0;  // the Funya the pending banner announces
    float m_telopTimer = -1.0f;  // counting down to the banner; below 0: none pending
    uint32_t m_lastMessage = 0;  // the text of the last refusal or question window
    uint32_t m_charaObject = 0;  // search handle of "funya_dev_menu_chara_3d"; 0: none

protected:
    // The laboratory's current layer script (nothing without it); tests stand in.
    virtual void CallScript(const char* name, const int32_t* args, int32_t count);

private:
    void FillFunyaMaterialPanel(const FunyaDevEntry& entry);
    void OpenMessage(uint32_t text, bool question, const uint32_t* values, uint32_t count);
    void SetMakingPriorities(bool raised);
};

}  // namespace vesk
