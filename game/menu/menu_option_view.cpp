/*
 * Edits option values in memory and moves them to and from the system save data. Lines are added
 * with a value that is both current and old; a difference between the two marks an edit. For the
 * screen options the stages are separate: StoreScreenSystemData writes the edits into the save
 * data, ApplyScreenConfig requests the screen mode from that save data, and then
 * AcceptScreenConfig or RevertScreenSystemData settles the trial. Key maps are compared with the
 * save data itself, as they have no old value. Most steps do nothing when the save data is absent.
 */
#include "game/menu/menu_option_view.h"

#include <cstring>

#include "engine/app/screen_settings.h"
#include "engine/object/fixed_names.h"
#include "engine/object/param_value.h"
#include "engine/object/system_global_param.h"
#include "game/data/menu_tables.h"
#include "game/menu/menu_access.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_save_control.h"
#include "game/save/play_data.h"

namespace vesk {

namespace {

constexpr uint32_t kOptionTitleMenuWindow = "title_menu_win"_h;

bool IsBind(const OptionItem& item, uint32_t bindName) {
    return item.bind != nullptr && item.bind->id == bindName;
}

}  // namespace

// The lines live in a fixed array, so a returned pointer stays good as further lines are added.
// With 64 lines present the next call returns null and adds nothing.
OptionItem* CMenuOptionView::AddItem(const MenuBindRecord* bind, uint8_t value) {
    if (m_itemCount >= kItemCapacity) return nullptr;
    OptionItem& item = m_items[m_itemCount++];
    item = OptionItem{value, value, bind};
    return &item;
}

const OptionItem* CMenuOptionView::FindItemByBind(uint32_t bindName) const {
    for (uint32_t i = 0; i < m_itemCount; ++i) {
        if (IsBind(m_items[i], bindName)) return &m_items[i];
    }
    return nullptr;
}

// The cast to const picks the const overload; without it this function would call itself without
// end. Casting the result back is sound because the object itself is not const.
OptionItem* CMenuOptionView::FindItemByBind(uint32_t bindName) {
    return const_cast<OptionItem*>(static_cast<const CMenuOptionView*>(this)->FindItemByBind(bindName));
}

void CMenuOptionView::BuildSizeList(uint8_t screenMode) {
    const varo::DisplaySizeList& list = varo::GetScreenSizeList(screenMode);
    // The count is capped at the capacity so that the copy can't run past m_sizes. Entries beyond
    // m_sizeCount may be left from an earlier mode, so readers must check the count.
    m_sizeCount = list.count <= varo::DisplaySizeList::kCapacity ? list.count : varo::DisplaySizeList::kCapacity;
    std::memcpy(m_sizes, list.sizes, sizeof(varo::DisplaySize) * m_sizeCount);
}

void CMenuOptionView::RememberScreenSizes() {
    const CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return;
    m_savedSizes[0] = save->m_ResolutionWidth;
    m_savedSizes[1] = save->m_ResolutionHeight;
    m_savedSizes[2] = save->m_windowWidth;
    m_savedSizes[3] = save->m_windowHeight;
}

void CMenuOptionView::CopyKeyMapsFromSystemData() {
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return;
    // Whole maps are copied, so later edits to m_keyMaps leave the save data alone until
    // StoreKeyConfig.
    for (uint32_t kind = 0; kind < CSystemSaveData::kMapKinds; ++kind) m_keyMaps[kind] = *save->GetKeyConfigMap(kind);
}

bool CMenuOptionView::CanChangeOption(uint32_t bindName) const {
    if (bindName == kBindHdr) return varo::GetSystemGlobalParam().isCanHdr;
    if (bindName == kBindGameDifficulty) return !IsMenuScreenOpen(kOptionTitleMenuWindow);
    return true;
}

bool CMenuOptionView::IsChangeData() const {
    for (uint32_t i = 0; i < m_itemCount; ++i) {
        if (m_items[i].IsChanged()) return true;
    }
    if (m_padItem.IsChanged()) return true;
    // Edited lines are reported even without the save data; only the key map comparison needs it.
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return false;
    for (uint32_t kind = 0; kind < CSystemSaveData::kMapKinds; ++kind) {
        if (std::memcmp(&m_keyMaps[kind], save->GetKeyConfigMap(kind), sizeof(SYS_KEY_CONFIG_MAP)) != 0) return true;
    }
    return false;
}

bool CMenuOptionView::IsChangeScreenConfig() const {
    for (uint32_t bind : kScreenBinds) {
        const OptionItem* item = FindItemByBind(bind);
        if (item != nullptr && item->IsChanged()) return true;
    }
    return false;
}

// The values come from the save data, not from the option lines, so edits must have been stored
// first or the old settings are requested again.
void CMenuOptionView::ApplyScreenConfig() {
    const CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return;
    varo::GetSystemGlobalParam().isHdr = save->m_HDRMode;
    const uint8_t mode = save->m_ScreenSize;
    const varo::DisplaySize size = mode != 0 ? varo::DisplaySize{save->m_ResolutionWidth, save->m_ResolutionHeight}
                                             : varo::DisplaySize{save->m_windowWidth, save->m_windowHeight};
    const int32_t index = varo::FindScreenSizeIndex(mode, size);
    varo::RequestScreenMode(mode, static_cast<int16_t>(index), true);
    m_refreshForced = 1;
}

// The line's value is an index into m_sizes: with 3 sizes, value 2 stores the third and value 3
// stores nothing. The edited screen mode, not the saved one, picks which pair is written; with no
// screen mode line the window pair is used.
void CMenuOptionView::StoreResolutionSize(const OptionItem& resolution) {
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr || resolution.value >= m_sizeCount) return;
    const OptionItem* screenSize = FindItemByBind(kBindScreenSize);
    const varo::DisplaySize size = m_sizes[resolution.value];
    if (screenSize != nullptr && screenSize->value != 0) {
        save->m_ResolutionWidth = size.width;
        save->m_ResolutionHeight = size.height;
    } else {
        save->m_windowWidth = size.width;
        save->m_windowHeight = size.height;
    }
}

void CMenuOptionView::WriteItem(const OptionItem& item) {
    GDSMenuBindConfig::ApplyBinding(item.bind, varo::names::kCSystemSaveData, varo::ParamValue::Int(item.value));
}

void CMenuOptionView::StoreScreenSystemData() {
    if (GetSystemSaveDataPart() == nullptr) return;
    for (uint32_t bind : kScreenBinds) {
        const OptionItem* item = FindItemByBind(bind);
        if (item == nullptr) continue;
        if (bind == kBindResolution) StoreResolutionSize(*item);
        WriteItem(*item);
    }
}

void CMenuOptionView::RevertScreenSystemData() {
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return;
    // Each value is put back before it is written: a line read as 0 and edited to 2 writes 0. The
    // remembered sizes return only when a resolution line exists.
    for (uint32_t bind : kScreenBinds) {
        OptionItem* item = FindItemByBind(bind);
        if (item == nullptr) continue;
        item->value = item->oldValue;
        if (bind == kBindResolution) {
            save->m_ResolutionWidth = m_savedSizes[0];
            save->m_ResolutionHeight = m_savedSizes[1];
            save->m_windowWidth = m_savedSizes[2];
            save->m_windowHeight = m_savedSizes[3];
        }
        WriteItem(*item);
    }
    // This comes after the loop so that the size list is built for the reverted screen mode, not
    // the one being tried.
    const OptionItem* screenSize = FindItemByBind(kBindScreenSize);
    BuildSizeList(screenSize != nullptr ? screenSize->value : save->m_ScreenSize);
    m_refreshForced = 1;
}

void CMenuOptionView::AcceptScreenConfig() {
    for (uint32_t bind : kScreenBinds) {
        OptionItem* item = FindItemByBind(bind);
        if (item == nullptr) continue;
        item->oldValue = item->value;
        // The sizes are read from the save data, so the new resolution must already be stored
        // there; otherwise a later revert would bring back the older size.
        if (bind == kBindResolution) RememberScreenSizes();
    }
}

void CMenuOptionView::StoreSystemData() {
    if (GetSystemSaveDataPart() == nullptr) return;
    for (uint32_t i = 0; i < m_itemCount; ++i) {
        const OptionItem& item = m_items[i];
        // Game difficulty belongs to the play data, so its line skips WriteItem even when the
        // change is not allowed or there is no play data.
        if (IsBind(item, kBindGameDifficulty)) {
            CGDDPlayData* play = GetPlayData();
            if (play != nullptr && CanChangeOption(kBindGameDifficulty)) play->m_Permanent.m_GameDifficulty = item.value;
            continue;
        }
        if (IsBind(item, kBindResolution)) StoreResolutionSize(item);
        WriteItem(item);
    }
    WriteItem(m_padItem);
}

void CMenuOptionView::StoreKeyConfig() {
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return;
    // After this copy the maps match the save data, so IsChangeData no longer reports them as
    // edited.
    for (uint32_t kind = 0; kind < CSystemSaveData::kMapKinds; ++kind) *save->GetKeyConfigMap(kind) = m_keyMaps[kind];
}

}  // namespace vesk
