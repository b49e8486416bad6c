// CMenuOptionView: the list view of the options screen ("option_menu"). Each option line keeps
// the value being edited beside the value it had when read, and writes through its bind record
// into the system save data (the property set "CSystemSaveData"); the screen's scripts ask
// whether anything changed and tell the view when to apply, store, accept or revert. The three
// screen options ("bind_hdr", "bind_screen_size", "bind_resolution") can be tried and reverted
// on their own: the view remembers the four screen sizes of the system save data at the last
// acceptance. Key assignments are edited in working copies of the three key maps and copied into
// the system save data only when stored. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/display_mode_list.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_list_view.h"
#include "game/save/system_save_data.h"

namespace vesk {

using varo::operator""_h;

struct MenuBindRecord;

// One option line: the edited value, the value when read, and the bind record it writes through
// (null: a line that writes nothing).
struct OptionItem {
    uint8_t value = 0;
    uint8_t oldValue = 0;
    const MenuBindRecord* bind = nullptr;

    bool IsChanged() const { return value != oldValue; }
};

class CMenuOptionView : public varo::TAddPropertyCreator<CMenuOptionView, varo::CMenuListView> {
public:
    static constexpr uint32_t kItemCapacity = 64;
    static constexpr uint32_t kBindHdr = "bind_hdr"_h;
    static constexpr uint32_t kBindScreenSize = "bind_screen_size"_h;
    static constexpr uint32_t kBindResolution = "bind_resolution"_h;
    static constexpr uint32_t kBindGameDifficulty = "bind_game_difficulty"_h;
    // The screen options, in the order they are written.
    static constexpr uint32_t kScreenBinds[3] = {kBindHdr, kBindScreenSize, kBindResolution};

    // An option line read with `value` (its saved value too); null when the list is full.
    OptionItem* AddItem(const MenuBindRecord* bind, uint8_t value);
    // The line kept outside the list (the pad layout).
    OptionItem& PadItem() { return m_padItem; }
    // The first line whose bind record is named `bindName`, or null.
    OptionItem* FindItemByBind(uint32_t bindName);
    int32_t GetItemCount() override { return static_cast<int32_t>(m_itemCount); }

    // The set-up's part of the screen state: the size choices of a screen mode (the window sizes
    // for mode 0, the full-screen sizes otherwise), and the system save data's four screen sizes
    // and three key maps as they are now. Without the system save data nothing is taken.
    void BuildSizeList(uint8_t screenMode);
    void RememberScreenSizes();
    void CopyKeyMapsFromSystemData();
    SYS_KEY_CONFIG_MAP* GetKeyMapCopy(uint32_t kind) { return kind < 3 ? &m_keyMaps[kind] : nullptr; }
    uint32_t GetSizeCount() const { return m_sizeCount; }

    // Whether the line of `bindName` may be changed here: not HDR on a display without it, not
    // the game difficulty while the title screen's menu window is open.
    bool CanChangeOption(uint32_t bindName) const;

    // Any line, the pad line, or a key map copy that differs from the system save data.
    bool IsChangeData() const;
    // Any of the three screen options edited.
    bool IsChangeScreenConfig() const;
    // The system save data's HDR, screen mode and size become the program's requested screen
    // settings (a size not in the mode's list requests index -1); the list redraws.
    void ApplyScreenConfig();
    // The edited screen options written: the chosen resolution as the full-screen size (screen
    // mode other than 0) or the window size, then every screen option through its bind.
    void StoreScreenSystemData();
    // The screen options back to their saved values, the remembered sizes put back into the
    // system save data, each value written through its bind, the size choices rebuilt for the
    // screen mode; the list redraws.
    void RevertScreenSystemData();
    // The edited screen options become the saved ones; the sizes of now are remembered.
    void AcceptScreenConfig();
    // Every line written: the game difficulty into the play data (when it may change), the
    // others through their binds (the resolution's size first), then the pad line.
    void StoreSystemData();
    // The three edited key maps copied into the system save data.
    void StoreKeyConfig();

private:
    const OptionItem* FindItemByBind(uint32_t bindName) const;
    // The chosen resolution stored as the full-screen or window size, when it names a choice.
    void StoreResolutionSize(const OptionItem& resolution);
    static void WriteItem(const OptionItem& item);

    OptionItem m_items[kItemCapacity];
    OptionItem m_padItem;
    uint8_t m_itemCount = 0;
    varo::DisplaySize m_sizes[varo::DisplaySizeList::kCapacity] = {};
    uint16_t m_sizeCount = 0;  // 16 bits: a full list of 256 sizes still counts
    uint16_t m_savedSizes[4] = {};  // full-screen width and height, window width and height
    SYS_KEY_CONFIG_MAP m_keyMaps[CSystemSaveData::kMapKinds] = {};
};

}  // namespace vesk
