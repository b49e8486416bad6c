// CMainMenu: the screen behind "main_menu", a script-driven screen whose group scripts get the
// main menu commands ("funcLuaMainMenuCommand") beside the general ones. It keeps the selection
// the pages share, opens with "main_bg" (the open sound, unless one open asked for silence) and
// closes in steps: StartClose, then one step a frame until step 4, where the menu scene brings
// the field back and answers with FinishClose; step 5 closes the screen. The closing step lives in
// the main menu screen's record (main_menu_screen.h), which the menu scene reads. While a close
// runs the screen takes no input. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/menu/lua_menu_object.h"

namespace vesk {

inline constexpr uint32_t kMainMenuName = varo::ConstCrc32("main_menu");

// What an item selection asks for; the inventory view reads it under the property value
// "INVENTORY_SELECT_SINGLE_ITEMID" (owner "main_menu") and removes that entry.
struct ITEM_SELECT_REQUEST {
    uint32_t itemId = 0;  // 0: none
    uint8_t selectKind = 0;
    int32_t minLevel = -1;  // -1: none
    int32_t maxLevel = -1;
    int32_t requiredValue = 0;
    uint32_t requestId = 0;  // a request record naming the wanted items; 0: none
    int32_t argument = 0;
    uint8_t skipSpecial = 0;
    uint8_t strict = 0;
};

// Called once with the chosen entry: (item handle, item id, user data).
using ItemSelectCallback = void (*)(const uint32_t* itemHandle, const uint32_t* itemId, void* user);

class CMainMenu final : public CLuaMenuObject {
public:
    static constexpr uint8_t kCloseIdle = 0;
    static constexpr uint8_t kCloseWaitParty = 1;
    static constexpr uint8_t kCloseFadeOut = 2;
    static constexpr uint8_t kCloseWaitFade = 3;
    static constexpr uint8_t kCloseWaitScene = 4;  // the menu scene restores the field here
    static constexpr uint8_t kCloseFinish = 5;

    CMainMenu();
    ~CMainMenu() override;

    // Releases what the screen holds (its published request included), then the script screen.
    void Term() override;
    // The scripts' step, then the closing step while closing.
    void Step() override;
    // The script screen's initialisation; once it is done, every group script gets the main
    // menu commands.
    bool OnInit() override;
    // The group the screen was asked to show first (the menu scene's page) opens, else the menu
    // data's start group.
    void OnSetupMenu() override;
    // "main_back" closes the menu unless disabled or the script handles it.
    void OnFunction(uint32_t layerHash, uint32_t a, uint32_t b) override;
    // Back on "main_cmd" closes the menu without asking the script.
    void OnBack(uint32_t layerHash) override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;

    // ---- Close ----
    // The close sound, the field party refreshed when asked for, step 1, no input.
    void StartClose();
    void StepClose();
    // The menu scene's answer to step 4.
    void FinishClose();
    uint8_t GetCloseState() const;
    bool IsClosing() const { return m_closing != 0; }

    // ---- Item selection ----
    // Stores the request (when it asks for anything) and publishes it, arms the callback. False
    // when the request could not be published (the callback is then not armed).
    bool BeginItemSelect(const ITEM_SELECT_REQUEST& request, ItemSelectCallback callback, void* user);
    // The inventory view's result: stored, and handed once to the armed callback.
    void SetItemSelectResult(uint32_t itemHandle, uint32_t itemId);
    bool IsItemSelectActive() const { return m_itemSelectActive != 0; }
    const ITEM_SELECT_REQUEST& GetItemSelectRequest() const { return m_itemSelectRequest; }
    uint32_t GetItemSelectResultId() const { return m_itemSelectResultId; }
    uint32_t GetItemSelectResultHandle() const { return m_itemSelectResultHandle; }

    // ---- Selection the pages share ----
    // The character at party order [selected member] and that member's battle character; 0
    // without party data.
    uint32_t GetSelectedMemberHandle() const;
    uint32_t GetSelectedMemberBattleHandle() const;

    uint16_t m_selectedMember = 0;  // 0-6, into the party order
    uint16_t m_headTypeIndex = 0;
    uint16_t m_selectedEquipSlot = 0;  // 0 main weapon, 1 second weapon, 2-5 the others
    uint16_t m_selectedSkillSlot = 0;  // 0-3
    uint16_t m_selectedDodivSlot = 0;  // 0-4
    uint32_t m_selectedItem = 0;  // item handle the equipment pages preview
    uint32_t m_compareItem = 0;  // item handle they compare against
    uint32_t m_bgEffectHandle = 0;  // 0: no background effect
    uint8_t m_updatePartyOnClose = 1;
    uint8_t m_saveDataLoaded = 0;
    uint8_t m_playOpenSound = 1;
    uint8_t m_mainBackEnabled = 1;
    uint8_t m_partyModelsChanged = 0;

private:
    // The field party rebuilt from what the menu changed.
    void RefreshFieldParty();
    // Takes the published request out of the property values when it is still ours.
    void WithdrawItemSelectRequest();

    ITEM_SELECT_REQUEST m_itemSelectRequest;
    ItemSelectCallback m_itemSelectCallback = nullptr;
    void* m_itemSelectUser = nullptr;
    uint32_t m_itemSelectResultId = 0;
    uint32_t m_itemSelectResultHandle = 0;
    uint8_t m_itemSelectActive = 0;
    uint8_t m_closing = 0;
};

// The main menu screen of the menu controller, or null.
CMainMenu* FindMainMenu();

// Arms an item selection on the main menu screen (which the caller then opens at the group
// "inventory_itemsel"); false without the screen or when the request cannot be published. Kind
// 1 plays "sy0029" at once and skips the next open sound; kind 20 skips it silently.
bool OpenItemSelectMenu(uint32_t itemId, ItemSelectCallback callback, void* user, uint8_t selectKind,
                        int32_t minLevel, int32_t maxLevel, int32_t requiredValue, uint8_t skipSpecial,
                        uint32_t requestId, int32_t argument, uint8_t strict);
// 1 when the main menu took the result, 0 without it.
int32_t SetItemSelectResult(uint32_t itemHandle, uint32_t itemId);

}  // namespace vesk
