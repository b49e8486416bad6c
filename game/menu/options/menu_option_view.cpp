// The option view's rows: building them from the option tables, stepping and resetting them,
// drawing them, and the layer scripts' commit, change and screen-config commands (see
// menu_option_view.h; the effects of the values are in option_effects.cpp).
#include "game/menu/options/menu_option_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/screen_settings.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/resource_group.h"
#include "engine/object/fixed_names.h"
#include "engine/object/property/global_param.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/system_global_param.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_input_glyphs.h"
#include "game/menu/options/option_presets.h"
#include "game/menu/options/option_runtime.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_save_control.h"
#include "game/save/play_data.h"

namespace vesk {
namespace option_view_detail {

// The two step commands and the reset arrive in OnListEvent as name hashes. StepCurrentItem and
// ResetAllItems handle them for option rows, OnKeyListEvent for key rows.
constexpr uint32_t kOptionCmdNext = "next"_h;
constexpr uint32_t kOptionCmdPrev = "prev"_h;
constexpr uint32_t kOptionCmdResetAll = "reset_all"_h;
constexpr uint32_t kOptionDefaultSet = "Default"_h;
constexpr uint32_t kOptionKnobLayer = "option_menu_bar_knob"_h;
constexpr uint32_t kOptionKnobNode = "_pos_op_vol_csr00"_h;
constexpr uint32_t kOptionBarEntry = "vol_bar"_h;
// Length of the bar in the knob's local units. PlaceOptionBar multiplies by it and
// SetBarFromPointer divides by it, so both must keep using the same constant or the knob drifts
// from the pointer.
constexpr float kOptionBarWidth = 400.0f;
// Values of MenuBindRecord::kind, next to MenuBindRecord::kNegated: a choice shows a text and
// wraps at its ends, a bar shows a knob and stops there. A negated row is drawn and stepped like a
// choice.
constexpr uint8_t kBindKindChoice = 0;
constexpr uint8_t kBindKindBar = 1;

bool IsOptionBind(const OptionItem& item, uint32_t bindName) {
    return item.bind != nullptr && item.bind->id == bindName;
}

// Null covers a missing root, a missing table and one that has not finished loading, so callers
// need a single check.
const GDSOptionConfig* OptionTable() {
    GameDataRoot* root = GetGameDataRoot();
    const GDSOptionConfig* table = root != nullptr ? root->GetTable<GDSOptionConfig>(GameDataSlot::OptionConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

const GDSMenuBindConfig* OptionBindTable() {
    GameDataRoot* root = GetGameDataRoot();
    const GDSMenuBindConfig* table =
        root != nullptr ? root->GetTable<GDSMenuBindConfig>(GameDataSlot::OptionBindConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// The system save data's property read as an unsigned integer (members of up to four bytes);
// false when the class or the property is not there.
bool ReadOptionProperty(uint32_t propertyHash, uint32_t* out) {
    void* object = nullptr;
    const varo::PropertyDesc* desc = varo::FindGlobalParamValue(varo::names::kCSystemSaveData, propertyHash, &object);
    if (desc == nullptr || desc->m_copyOut == nullptr) return false;
    // Starts at zero because a member shorter than four bytes fills only the first bytes. A
    // one-byte 3 then reads as 3 on a little-endian machine instead of carrying leftovers in the
    // upper bytes.
    uint32_t value = 0;
    const uint32_t length = desc->m_size < sizeof value ? desc->m_size : sizeof value;
    // A zero-sized property counts as a failure. On every failing path `out` keeps what the caller
    // put in it, so the result has to be tested before the value is used.
    if (length == 0 || !desc->m_copyOut(desc, object, &value, length, 0)) return false;
    *out = value;
    return true;
}

bool IsVoiceLanguageBind(uint32_t bindName) {
    return bindName == CMenuOptionView::kBindVoiceLanguageJa || bindName == CMenuOptionView::kBindVoiceLanguageNotJa;
}

varo::CMenuRateAnimeCtrl* OptionRateCtrl(varo::CMenuLayerObject& layer) {
    varo::CObject* model = layer.GetModelObject();
    return model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                            : nullptr;
}

// The bar's rate entry set and its knob moved along the bar to `ratio`.
void PlaceOptionBar(varo::CMenuLayerObject& item, varo::CMenuLayerObject* knob, float ratio) {
    // The rate entry and the knob are handled independently: a row layer without the control or
    // the entry still gets its knob moved, and a null knob still lets the bar fill.
    if (varo::CMenuRateAnimeCtrl* rate = OptionRateCtrl(item)) {
        if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = rate->FindEntry(kOptionBarEntry)) rate->SetRate(entry, 0, ratio);
    }
    if (knob == nullptr) return;
    // 0xFFFF means the knob layer has no such bone, in which case the pose is never asked for.
    const uint16_t bone = varo::FindMenuLayerBone(*knob, kOptionKnobNode);
    if (varo::BONE_POSE* pose = bone != 0xFFFF ? varo::GetMenuLayerBonePose(*knob, bone) : nullptr) {
        // Ratio 0 puts the knob at the start of the bar and 1 at its end; 0.25 gives x = 100.
        pose->translation.x = ratio * kOptionBarWidth;
        pose->translation.y = 0.0f;
        pose->translation.z = 0.0f;
    }
}

}  // namespace option_view_detail

using namespace option_view_detail;

// ---- Rows ---------------------------------------------------------------------------------------

const char* CMenuOptionView::FindOptionText(uint32_t textId, uint32_t variant) {
    // Null when there is no controller, the option screen is not found, or the text id is 0. Each
    // caller picks its own fallback: an empty title, the system text, or keeping the text already
    // on screen.
    CMenuController* controller = GetMenuController();
    const CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen("option_menu"_h) : nullptr;
    return screen != nullptr && textId != 0 ? screen->FindMenuText(textId, variant) : nullptr;
}

// True only when the value moved. The sum is computed as int, so 255 + 1 is 256 and fails the test
// instead of becoming 0. With min 0 and upper 2, a wrapping row goes 0, 1, 2, 0.
bool OptionItem::StepUp(bool wrap, uint8_t upper, uint8_t min) {
    if (value + 1 <= upper) {
        ++value;
        return true;
    }
    // A range with a single entry has nowhere to wrap to, so it reports no change rather than a
    // step onto itself.
    if (!wrap || value == min) return false;
    value = min;
    return true;
}

// Mirror of StepUp: with min 0 and upper 2, a wrapping row goes 2, 1, 0, 2. A value below min also
// wraps to upper, since it cannot step down inside the range.
bool OptionItem::StepDown(bool wrap, uint8_t upper, uint8_t min) {
    if (value != 0 && min < value) {
        --value;
        return true;
    }
    if (!wrap || value == upper) return false;
    value = upper;
    return true;
}

// Maps a bar's value to 0-1 for drawing: 3 in a range of 0 to 10 gives 0.3. An empty range gives 0
// instead of dividing by zero, and a stored value outside the range is clamped to an end.
float OptionBarRatio(int32_t value, int32_t min, int32_t max) {
    if (max == min) return 0.0f;
    const float ratio = static_cast<float>(value - min) / static_cast<float>(max - min);
    return ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
}

// Inverse of OptionBarRatio, rounded to the nearest step: 0.34 over 0 to 10 gives trunc(3.9) = 3.
// The ratio must already be within 0-1, and max - min must fit a byte because the range is kept in
// one.
uint8_t OptionBarValue(float ratio, int32_t min, int32_t max) {
    const uint8_t range = static_cast<uint8_t>(max - min);
    return static_cast<uint8_t>(static_cast<int32_t>(std::trunc(range * ratio + 0.5f)) + min);
}

CMenuOptionView::CMenuOptionView() {
    // The screen's pictures stay while the view lives.
    varo::AcquireResourceGroup(varo::GetResourceGroupRef(), kResourceGroup);
}

// The one place that turns the tab into rows: tab 0 is the option list, and tabs 1 to kKeyTabs use
// the key lists at index tab - 1. `count` is written on every path, and is 0 with a null result
// for other tabs.
OptionItem* CMenuOptionView::CurrentRows(uint32_t* count) {
    if (m_tabIndex == 0) {
        *count = m_itemCount;
        return m_items;
    }
    if (m_tabIndex >= 1 && m_tabIndex <= static_cast<int32_t>(kKeyTabs)) {
        *count = m_keyRowCounts[m_tabIndex - 1];
        return m_keyRows[m_tabIndex - 1];
    }
    *count = 0;
    return nullptr;
}

int32_t CMenuOptionView::GetItemCount() {
    uint32_t count = 0;
    CurrentRows(&count);
    return static_cast<int32_t>(count);
}

// Null for a negative index or one past the list. SetupItem depends on this to blank the list
// lines that have no row behind them.
OptionItem* CMenuOptionView::GetItem(int32_t index) {
    uint32_t count = 0;
    OptionItem* rows = CurrentRows(&count);
    return rows != nullptr && index >= 0 && static_cast<uint32_t>(index) < count ? &rows[index] : nullptr;
}

// Looks through the option rows whatever tab is shown, and only through the first m_itemCount.
// While BuildItems is filling the list, that means only rows already accepted can be found.
const OptionItem* CMenuOptionView::FindItemByBindConst(uint32_t bindName) const {
    for (uint32_t i = 0; i < m_itemCount; ++i) {
        if (IsOptionBind(m_items[i], bindName)) return &m_items[i];
    }
    return nullptr;
}

OptionItem* CMenuOptionView::FindItemByBind(uint32_t bindName) {
    return const_cast<OptionItem*>(FindItemByBindConst(bindName));
}

// Whether the player may alter the option right now; a bind not named here may always be altered.
// Voice language is locked in the game context. Difficulty is locked while the title menu is open
// or the "r10" dungeon runs, and stays open when no runtime is registered.
bool CMenuOptionView::IsChangeable(uint32_t bindName) const {
    if (bindName == kBindHdr) return varo::GetSystemGlobalParam().isCanHdr;
    if (IsVoiceLanguageBind(bindName)) return m_context != kContextGame;
    if (bindName == kBindGameDifficulty) {
        if (IsMenuScreenOpen(kTitleMenuWindow)) return false;
        const IOptionRuntime* runtime = Seam<IOptionRuntime>::Get();
        return runtime == nullptr || !runtime->IsGeneratedDungeonRunning("r10"_h);
    }
    return true;
}

// Rebuilds the option rows, the pad item and the key rows from the tables. If the option table or
// the system save data is missing it returns before clearing anything, so the previous rows
// remain.
void CMenuOptionView::BuildItems(uint32_t listIndex) {
    const GDSOptionConfig* options = OptionTable();
    if (options == nullptr || varo::FindGlobalParam(varo::names::kCSystemSaveData) == nullptr) return;
    for (OptionItem& item : m_items) item = OptionItem{};
    m_itemCount = 0;
    m_padItem = OptionItem{};
    // `position` walks the table while m_itemCount counts accepted rows, so an option that
    // ReadItem refuses leaves no gap. If position 1 of 0-2 is refused, positions 0 and 2 become
    // rows 0 and 1.
    for (uint32_t position = 0; listIndex < GDSOptionConfig::kMenuLists && m_itemCount < kItemCapacity; ++position) {
        const OptionMenuRecord* entry = options->GetMenuItem(listIndex, position);
        if (entry == nullptr || entry->optionId == 0) break;
        const OptionDataRecord* record = options->FindOption(entry->optionId);
        if (record == nullptr) break;  // the list ends at an option the table does not know
        if (ReadItem(m_items[m_itemCount], *record)) ++m_itemCount;
        else m_items[m_itemCount] = OptionItem{};
    }
    // The pad option is kept outside m_items, so it is not a row of the list. IsDataChanged and
    // CommitSystemData therefore have to handle m_padItem separately.
    if (const OptionDataRecord* pad = options->FindOption(kPadOption)) ReadItem(m_padItem, *pad);
    // The assignment object keeps plain pointers to the option table and to this view's m_keyUi,
    // so it is made anew with the table that the rows were just built from.
    m_keyAssign = KeyAssignment(options, &m_keyUi);
    BuildKeyRows();
}

// Fills one row from its option record and the current save data. False drops the option from the
// list; true with a null bind gives a row that has a title but no value to show, step or write.
bool CMenuOptionView::ReadItem(OptionItem& item, const OptionDataRecord& record) {
    if (record.defaultOn == 0) return false;
    item.title = FindOptionText(record.value2, 0);
    const GDSMenuBindConfig* binds = OptionBindTable();
    item.bind = binds != nullptr ? binds->FindMenuBindRecord(record.value3) : nullptr;
    item.value = item.oldValue = 0;
    if (item.bind == nullptr) return true;
    const MenuBindRecord& bind = *item.bind;
    uint32_t stored = 0;
    if (ReadOptionProperty(bind.propertyHash, &stored)) {
        if (bind.id == kBindResolution) {
            // Resolution is stored as a size but shown as an index into m_sizes, and the mode
            // decides which stored pair is wanted. The screen size row must stand earlier in the
            // list, because the search sees only rows already built; without it the index stays 0.
            const OptionItem* screen = FindItemByBindConst(kBindScreenSize);
            item.value = 0;
            const CSystemSaveData* save = GetSystemSaveDataPart();
            if (screen != nullptr && save != nullptr) {
                const uint8_t mode = screen->value;
                const varo::DisplaySize wanted = mode != 0 ? varo::DisplaySize{save->m_ResolutionWidth, save->m_ResolutionHeight}
                                                           : varo::DisplaySize{save->m_windowWidth, save->m_windowHeight};
                varo::DisplaySize found;
                // The stored size may not be offered on this display, so the nearest available one
                // is taken and then looked up in m_sizes. An empty size list, or one without that
                // size, leaves index 0.
                if (varo::FindNearestScreenSize(mode, wanted, &found) != varo::kDisplaySizeNone) {
                    for (uint32_t i = 0; i < m_sizeCount; ++i) {
                        if (m_sizes[i] == found) {
                            item.value = static_cast<uint8_t>(i);
                            break;
                        }
                    }
                }
            }
        } else if ((bind.id == kBind4k || bind.id == kBindHdr) && !IsChangeable(bind.id)) {
            // A locked option shows the table's value5, the same value ResetAllItems uses, instead
            // of the stored one.
            item.value = static_cast<uint8_t>(bind.value5);
        } else if (bind.kind == MenuBindRecord::kNegated) {
            // The row shows the opposite of the stored flag: stored 0 becomes 1, and any other
            // number becomes 0.
            item.value = stored == 0 ? 1 : 0;
        } else {
            item.value = static_cast<uint8_t>(stored & 0xFFu);
        }
    } else if (bind.id == kBindGameDifficulty) {
        // Difficulty belongs to the play data, so it is read here when the system save data has no
        // such property. With the title menu open the table's value5 is shown instead of a running
        // game's setting.
        const CGDDPlayData* play = GetPlayData();
        if (IsMenuScreenOpen(kTitleMenuWindow)) item.value = static_cast<uint8_t>(bind.value5);
        else if (play != nullptr) item.value = play->m_Permanent.m_GameDifficulty;
    }
    // The baseline for this visit: RevertScreenConfig goes back to it and AcceptScreenConfig moves
    // it forward.
    item.oldValue = item.value;
    return true;
}

// Every bar knob hidden: a row's drawing shows its own again, so a knob never stands where no
// row is drawn.
void CMenuOptionView::HideBarKnobs() {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return;
    // The number of knobs is not known here, so the loop runs until an instance is missing. Knob
    // instances must therefore be numbered from 0 without gaps.
    for (uint32_t n = 0;; ++n) {
        varo::CMenuLayerObject* knob = screen->FindLayerInstance(kOptionKnobLayer, n);
        if (knob == nullptr) break;
        knob->m_visible = 0;
    }
}

// The tab index has to be set before ResetList and GetItemCount, because both work on the rows
// that CurrentRows picks by it.
bool CMenuOptionView::ChangeTab(int32_t tab) {
    m_tabIndex = tab;
    m_column = 0;
    UpdateCursorNode();
    HideBarKnobs();
    if (varo::CMenuObject* screen = GetOwnerScreen()) {
        static constexpr uint32_t kTabTitles[4] = {"option_tab_title_01"_h, "option_tab_title_04"_h,
                                                   "option_tab_title_05"_h, "option_tab_title_06"_h};
        if (varo::CMenuLayerObject* title = screen->FindLayerObject("option_menu_list_title"_h, 0)) {
            // A tab outside 0-3 or a missing text leaves the previous title on the layer.
            const char* text = tab >= 0 && tab < 4 ? FindOptionText(kTabTitles[tab], 0) : nullptr;
            if (text != nullptr) varo::SetMenuLayerText(*title, "_text_tab_title"_h, text);
        }
        if (varo::CMenuLayerObject* sub = screen->FindLayerObject("option_menu_list_sub_title"_h, 0))
            sub->m_visible = tab >= 1 && tab <= 3 ? 1 : 0;
    }
    ResetList();
    // One past the last row, an index no row has. SetupItem skips a cursor row equal to
    // m_currentIndex, so without this the row under the cursor could miss its highlight and guide
    // text after a tab change.
    m_currentIndex = static_cast<uint16_t>(GetItemCount());
    return true;
}

// ---- Set-up and frames -----------------------------------------------------------------------------

bool CMenuOptionView::OnSetup(varo::CMenuLayerObject& list) {
    (void)list;
    SetupList(IsMenuScreenOpen(kTitleMenuWindow));
    return true;
}

bool CMenuOptionView::OnSetupEnd(varo::CMenuLayerObject& list) {
    (void)list;
    // The constructor only requests the pictures; here set-up reports false until they and the
    // option data have loaded. The same answer is given while the pad setting layer is missing or
    // closing, and nothing is built before these checks pass.
    if (IsGameDataOptionLoading() || varo::IsResourceGroupLoading(varo::GetResourceGroupRef(), kResourceGroup))
        return false;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* pad = screen != nullptr ? screen->FindLayerObject("option_menu_pad_setting"_h, 0) : nullptr;
    if (pad == nullptr || pad->m_closing != 0) return false;
    screen->NotifyEvent(varo::kMevOpenLayer, "option_menu_listhead_1"_h, "option_menu_listhead_1"_h, 0);
    pad->m_visible = 0;
    HideBarKnobs();
    // The context doubles as the index of the option list to build. The rows must exist before
    // ResetList and the count below.
    BuildItems(m_context);
    ResetList();
    m_currentIndex = static_cast<uint16_t>(GetItemCount());
    return true;
}

void CMenuOptionView::Update(float frameTime) {
    CMenuListView::Update(frameTime);
    UpdatePendingWindow();
    UpdateKeyCapture();
    UpdateTitleBgEffect();
}

// ---- Drawing --------------------------------------------------------------------------------------

bool CMenuOptionView::DrawOptionRow(varo::CMenuLayerObject& layer, const OptionItem& item) {
    // The caller must have checked that item.bind is not null, as SetupItem does.
    const MenuBindRecord& bind = *item.bind;
    const bool changeable = IsChangeable(bind.id);
    varo::SetMenuAreaEnable(layer, "_touch_bt00"_h, 1);
    varo::SetMenuAreaEnable(layer, "_touch_bt01"_h, 1);
    const bool graphics = IsGraphicsPresetOption(bind.propertyHash);
    const uint32_t titlePart = GetOptionNamePart(bind.propertyHash);
    // Row layers are reused for different options, so the title part belonging to the other group
    // is hidden before this row's own part is shown and filled.
    varo::SetMenuLayerTextVisible(layer, graphics ? "_text_name"_h : "_text_name2"_h, false);
    varo::SetMenuLayerTextVisible(layer, titlePart, true);
    varo::SetMenuLayerText(layer, titlePart, item.title != nullptr ? item.title : "");
    varo::SetMenuLayerTextFont(layer, titlePart, changeable ? "list_name01_font"_h : "list_name01_font_gy"_h);
    varo::CMenuObject* screen = GetOwnerScreen();
    // Each row layer is paired with the knob of the same instance number. Rows without a bar need
    // it as well, since their knob node is hidden through it further down.
    varo::CMenuLayerObject* knob = screen != nullptr ? screen->FindLayerInstance(kOptionKnobLayer, layer.m_instance) : nullptr;
    if (knob == nullptr) return false;
    knob->m_visible = 1;
    bool hasText = false;
    if (bind.kind == kBindKindChoice || bind.kind == MenuBindRecord::kNegated) {
        varo::SetMenuLayerTextFont(layer, "_text_setting"_h, changeable ? "opt_info02_font"_h : "list_name02_font_gy"_h);
        char sizeText[32];
        const char* text = nullptr;
        if (bind.id == kBindResolution) {
            // An index outside the size list gives no text, and hasText then hides both the
            // setting text and its background.
            if (item.value < m_sizeCount) {
                std::snprintf(sizeText, sizeof sizeText, "%u x %u", m_sizes[item.value].width, m_sizes[item.value].height);
                text = sizeText;
            }
        } else {
            // The row's value selects the variant of the setting's text. The option screen's own
            // texts come first and the system texts serve as the fallback.
            text = FindOptionText(bind.value4, item.value);
            if (text == nullptr) {
                const TextEntry system = GetSystemTextById(bind.value4, item.value);
                text = system != nullptr ? *system : nullptr;
            }
        }
        if (text != nullptr) {
            varo::SetMenuLayerText(layer, "_text_setting"_h, text);
            hasText = true;
        }
    } else if (bind.kind == kBindKindBar) {
        PlaceOptionBar(layer, knob, OptionBarRatio(item.value, bind.value6, bind.value7));
    }
    const bool bar = bind.kind == kBindKindBar;
    // Both states are written for every node below, since the layer may last have shown a key row,
    // a bar or a locked option and would keep those parts otherwise.
    layer.SetNodeVisibleInTree("_pos_list_set00"_h, true);
    layer.SetNodeVisibleInTree("_pos_keylist_set00"_h, false);
    varo::SetMenuLayerTextVisible(layer, "_text_setting"_h, hasText);
    layer.SetNodeVisible("_240_list01_bg01"_h, hasText);
    knob->SetNodeVisible(kOptionKnobNode, bar);
    layer.SetNodeVisible("_245_op_vol_bar00"_h, bar);
    layer.SetNodeVisible("_240_op_vol_barbg00"_h, bar);
    layer.SetNodeVisible("_250_deactive01"_h, !changeable);
    return true;
}

bool CMenuOptionView::SetupItem(varo::CMenuLayerObject& layer, int32_t index, bool changed) {
    const bool cursorRow = index == GetCursorIndex();
    // An unchanged row needs work only when the cursor has just reached it. Moving from row 2 to
    // row 3 draws row 3 and skips row 2, whose cursor parts are removed through m_currentItemLayer
    // below.
    if (!changed && (!cursorRow || m_currentIndex == index)) return true;
    const OptionItem* item = GetItem(index);
    // A list line with no row behind it. In the key tabs it keeps its background, and is dimmed
    // like the rest while a cell waits for input.
    if (item == nullptr) {
        layer.SetNodeVisibleInTree("_pos_list_set00"_h, false);
        layer.SetNodeVisibleInTree("_pos_keylist_set00"_h, false);
        if (m_tabIndex >= 1 && m_tabIndex <= 3) {
            layer.SetNodeVisible("_230_list01_bg00"_h, true);
            if (m_capture.waiting != 0) layer.SetNodeVisible("_250_deactive01"_h, true);
        }
        return false;
    }
    // Touch areas left from the layer's previous row are switched off first; the row then enables
    // only those it uses.
    varo::SetMenuAllAreasEnable(layer, 0);
    varo::SetMenuAreaEnable(layer, "_touch_list01_bg00"_h, 1);
    bool changeable = true;
    if (item->bind != nullptr) {
        changeable = IsChangeable(item->bind->id);
        if (!DrawOptionRow(layer, *item)) return false;
        // The step controls appear only on the cursor's row, and only when its option can be
        // altered.
        layer.SetNodeVisibleInTree("input_set"_h, cursorRow && changeable);
    } else if (m_tabIndex != 0) {
        DrawKeyRow(layer, *item, cursorRow);
    }
    if (cursorRow) {
        // The old cursor layer is cleared before the pointer is replaced. When the same layer is
        // drawn again this is skipped, or it would hide the controls just shown.
        if (m_currentItemLayer != nullptr && m_currentItemLayer != &layer) {
            m_currentItemLayer->SetNodeVisibleInTree("input_set"_h, false);
            m_currentItemLayer->SetNodeVisible("_235_list02_sub_csr00"_h, false);
        }
        UpdateGuideText(*item, changeable);
        m_currentIndex = static_cast<uint16_t>(index);
        m_currentItemLayer = &layer;
    }
    return true;
}

void CMenuOptionView::UpdateGuideText(const OptionItem& item, bool changeable) {
    uint32_t textId = "option_guide_msg_01"_h;
    const uint32_t bind = item.bind != nullptr ? item.bind->id : 0;
    if (m_tabIndex != 0) {
        textId = GetKeyGuideTextId(m_tabIndex, m_capture.waiting != 0, m_column, m_column == 0 ? item.keyboardSlot : item.padSlot);
        // A text id of 0 keeps the guide line as it is.
        if (textId == 0) return;
    } else if (bind == kBindGameDifficulty) {
        const IOptionRuntime* runtime = Seam<IOptionRuntime>::Get();
        const bool dungeon = runtime != nullptr && runtime->IsGeneratedDungeonRunning("r10"_h);
        // A locked difficulty row explains itself: text 03 when the dungeon is the reason,
        // otherwise 02, which leaves the open title menu.
        textId = changeable ? "option_guide_difficulty_01"_h
                            : (dungeon ? "option_guide_difficulty_03"_h : "option_guide_difficulty_02"_h);
    } else if (!changeable && (bind == kBind4k || bind == kBindHdr)) {
        textId = "option_guide_msg_06"_h;
    } else if (!changeable && IsVoiceLanguageBind(bind)) {
        textId = "option_guide_msg_05"_h;
    }
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* guide = screen != nullptr ? screen->FindLayerObject("option_menu_text"_h, 0) : nullptr;
    const char* text = FindOptionText(textId, 0);
    if (guide != nullptr && text != nullptr) varo::SetMenuLayerText(*guide, "_text_guid_mess00"_h, text);
}

// Moves a bar to the pointer's x. During a drag only the picture follows; with `final` the row's
// value changes too, but it is neither applied nor written to the save data here.
void CMenuOptionView::SetBarFromPointer(int32_t layerNumber, float x, bool final) {
    // At least 1, because it is the divisor in the row calculation below.
    const int32_t slots = m_scroll.locatorNum > 0 ? m_scroll.locatorNum : 1;
    const int32_t first = GetFirstShownRow();
    // Finds the row a layer shows, given that layers repeat every `slots` rows. With 10 slots and
    // first row 13, layer 5 is row 15, while layer 2 gives (2 - 3) % 10 = -1, then 9, so row 22.
    // Adding `slots` is needed because % keeps the minus sign.
    const int32_t index = first + ((layerNumber - first % slots) % slots + slots) % slots;
    OptionItem* item = GetItem(index);
    if (item == nullptr || item->bind == nullptr || item->bind->kind != kBindKindBar) return;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* layer = GetItemLayerObject(layerNumber);
    varo::CMenuLayerObject* knob = screen != nullptr ? screen->FindLayerInstance(kOptionKnobLayer, layerNumber) : nullptr;
    if (layer == nullptr || knob == nullptr) return;
    float knobX = 0.0f;
    if (varo::CObject* model = knob->GetModelObject()) knobX = model->GetLocalPos().x;
    // Distance from the knob model's own x as a share of the bar: x = 250 with the knob model at
    // 50 gives 0.5. A pointer beyond either end is clamped on the next line.
    float ratio = (x - knobX) * (1.0f / kOptionBarWidth);
    ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
    if (final) {
        item->value = OptionBarValue(ratio, item->bind->value6, item->bind->value7);
        // The ratio is taken back from the rounded value so that the knob rests on a real step:
        // over 0 to 10, a pointer at 0.34 stores 3 and the knob settles at 0.3.
        ratio = OptionBarRatio(item->value, item->bind->value6, item->bind->value7);
    }
    PlaceOptionBar(*layer, knob, ratio);
}

// ---- List events ------------------------------------------------------------------------------------

bool CMenuOptionView::StepCurrentItem(OptionItem& item, bool next) {
    // Needs a row with a bind, which OnListEvent checks. False means only that the option is
    // locked; a bar already at its end still returns true and gets redrawn.
    const MenuBindRecord& bind = *item.bind;
    if (!IsChangeable(bind.id)) return false;
    uint8_t upper = static_cast<uint8_t>(bind.value7 & 0xFF);
    // The number of sizes depends on the display and the mode, so the limit comes from the current
    // size list rather than the table. An empty list gives 0.
    if (bind.id == kBindResolution) upper = static_cast<uint8_t>(m_sizeCount > 0 ? m_sizeCount - 1 : 0);
    const bool wrap = bind.kind != kBindKindBar;
    const uint8_t min = static_cast<uint8_t>(bind.value6 & 0xFF);
    // Kept because BuildSizeList needs the mode being left as well as the new one.
    const uint8_t before = item.value;
    const bool changed = next ? item.StepUp(wrap, upper, min) : item.StepDown(wrap, upper, min);
    if (changed && m_currentItemLayer != nullptr)
        m_currentItemLayer->PlayAnimation(next ? "OK2_dwn"_h : "OK2_up"_h, 0, kOptionDefaultSet);
    if (bind.id == kBindScreenSize) {
        // Without full screen the mode is forced back to 0, the windowed one. This must come
        // before the size list is rebuilt, or the list would be made for an unavailable mode.
        if (!varo::IsFullScreenAvailable()) item.value = 0;
        if (OptionItem* resolution = FindItemByBind(kBindResolution))
            BuildSizeList(item.value, before, resolution->value);
    }
    // The overall graphics row applies its preset to the options it covers. In the other
    // direction, when ApplyOptionValue returns false for an option covered by the presets, the
    // overall row is set to custom, since it may no longer match a preset.
    if (bind.id == kBindAllGraphic) {
        ApplyGraphicsPreset(item.value);
    } else if (!ApplyOptionValue(bind.id, item.value, changed) && IsGraphicsPresetOption(bind.propertyHash)) {
        OptionItem* all = FindItemByBind(kBindAllGraphic);
        if (all != nullptr) all->value = kAllGraphicCustom;
    }
    return true;
}

void CMenuOptionView::ResetAllItems() {
    const bool japanese = varo::GetSystemGlobalParam().languageCode == varo::LANGUAGE_CODE_JA;
    for (uint32_t i = 0; i < m_itemCount; ++i) {
        OptionItem& item = m_items[i];
        // Locked options keep their value, and so does a row that has nothing to write.
        if (item.bind == nullptr || !IsChangeable(item.bind->id)) continue;
        const uint32_t bind = item.bind->id;
        // The voice rows follow the current language, 1 for Japanese and 0 otherwise, instead of
        // the table. Screen size and resolution keep their values, so a reset does not change the
        // display mode.
        if (IsVoiceLanguageBind(bind)) item.value = japanese ? 1 : 0;
        else if (bind != kBindScreenSize && bind != kBindResolution) item.value = static_cast<uint8_t>(item.bind->value5);
        // Every reset value takes effect at once, while oldValue stays untouched, so the reset is
        // still an edit that has not been accepted.
        ApplyOptionValue(bind, item.value, false);
    }
}

bool CMenuOptionView::OnListEvent(uint32_t eventHash, int32_t value) {
    (void)value;
    if (eventHash == kOptionCmdNext || eventHash == kOptionCmdPrev) {
        OptionItem* item = GetItem(GetCursorIndex());
        if (item == nullptr) return false;
        // A row without a bind is a key row when a key tab is open; on tab 0 it has nothing to
        // step and the event is refused.
        if (item->bind == nullptr) return m_tabIndex != 0 && OnKeyListEvent(eventHash);
        if (!StepCurrentItem(*item, eventHash == kOptionCmdNext)) return false;
    } else if (eventHash == kOptionCmdResetAll) {
        if (m_tabIndex != 0) return OnKeyListEvent(eventHash);
        ResetAllItems();
    } else {
        // Other events are accepted without a redraw.
        return true;
    }
    // SetupItem would skip rows it considers unchanged, so a full redraw is requested; a step or a
    // reset can alter several rows at once.
    ForceRedraw();
    RefreshSelect(false);
    return true;
}

// ---- Commands of the layer scripts -------------------------------------------------------------------

bool CMenuOptionView::IsDataChanged() const {
    for (uint32_t i = 0; i < m_itemCount; ++i) {
        if (m_items[i].IsChanged()) return true;
    }
    if (m_padItem.IsChanged()) return true;
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return false;
    // Assignments go straight into the save data's key maps, so a change shows as a difference in
    // bytes from the copies in m_keyMaps.
    for (uint32_t kind = 0; kind < CSystemSaveData::kMapKinds; ++kind) {
        if (std::memcmp(&m_keyMaps[kind], save->GetKeyConfigMap(kind), sizeof(SYS_KEY_CONFIG_MAP)) != 0) return true;
    }
    return false;
}

// Limited to the options in kScreenBinds; one that has no row in this list counts as unchanged.
bool CMenuOptionView::IsScreenConfigChanged() const {
    for (uint32_t bind : kScreenBinds) {
        const OptionItem* item = FindItemByBindConst(bind);
        if (item != nullptr && item->IsChanged()) return true;
    }
    return false;
}

// Works from the save data, not from the rows, so WriteScreenConfig or RevertScreenConfig has to
// run first for their values to take effect.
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

// Turns the row's index back into a width and height. An index outside the size list stores
// nothing, so the saved sizes survive an empty list.
void CMenuOptionView::StoreResolutionSize(const OptionItem& resolution) {
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr || resolution.value >= m_sizeCount) return;
    const OptionItem* screenSize = FindItemByBindConst(kBindScreenSize);
    const varo::DisplaySize size = m_sizes[resolution.value];
    // The mode is read from the row, not from the save data, so the order in which the two rows
    // are written does not matter. Only that mode's pair changes; without a screen size row the
    // window pair is used.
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

// Puts the screen rows into the save data but leaves oldValue and m_savedSizes alone, which is
// what lets RevertScreenConfig undo it.
void CMenuOptionView::WriteScreenConfig() {
    if (GetSystemSaveDataPart() == nullptr) return;
    for (uint32_t bind : kScreenBinds) {
        const OptionItem* item = FindItemByBindConst(bind);
        if (item == nullptr) continue;
        // The resolution needs two writes: the real width and height here, and the row's own value
        // through its binding below.
        if (bind == kBindResolution) StoreResolutionSize(*item);
        WriteItem(*item);
    }
}

void CMenuOptionView::RevertScreenConfig() {
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return;
    uint8_t modeBefore = 0;
    for (uint32_t bind : kScreenBinds) {
        OptionItem* item = FindItemByBind(bind);
        if (item == nullptr) continue;
        // Must be read before the next line overwrites it; BuildSizeList is later told which mode
        // is being left.
        if (bind == kBindScreenSize) modeBefore = item->value;
        item->value = item->oldValue;
        // The sizes come back from their saved copies, not through StoreResolutionSize, because
        // m_sizes still belongs to the mode being given up and the old index could point at a
        // different size in it.
        if (bind == kBindResolution) {
            save->m_ResolutionWidth = m_savedSizes[0];
            save->m_ResolutionHeight = m_savedSizes[1];
            save->m_windowWidth = m_savedSizes[2];
            save->m_windowHeight = m_savedSizes[3];
        }
        WriteItem(*item);
    }
    OptionItem* screenSize = FindItemByBind(kBindScreenSize);
    OptionItem* resolution = FindItemByBind(kBindResolution);
    // Rebuilt only after the loop has restored both rows, so that the size list matches the mode
    // that is back in force.
    if (screenSize != nullptr && resolution != nullptr) BuildSizeList(screenSize->value, modeBefore, resolution->value);
    m_refreshForced = 1;
}

// Makes the current screen values the new baseline, so a later revert returns to them. It writes
// nothing to the save data itself.
void CMenuOptionView::AcceptScreenConfig() {
    for (uint32_t bind : kScreenBinds) {
        OptionItem* item = FindItemByBind(bind);
        if (item == nullptr) continue;
        item->oldValue = item->value;
        if (bind == kBindResolution) RememberScreenSizes();
    }
}

// Writes the option rows and the pad item to their stores. Key maps need no step here, as
// assignments already changed them in the save data; RestoreKeyMapping is the way to undo those.
void CMenuOptionView::CommitSystemData() {
    if (GetSystemSaveDataPart() == nullptr) return;
    for (uint32_t i = 0; i < m_itemCount; ++i) {
        const OptionItem& item = m_items[i];
        if (item.bind == nullptr) break;  // the rows after one that writes nothing stay unwritten
        // Difficulty goes to the play data, and only while it may be altered. The `continue` keeps
        // it away from WriteItem, which targets the system save data.
        if (item.bind->id == kBindGameDifficulty) {
            CGDDPlayData* play = GetPlayData();
            if (play != nullptr && IsChangeable(kBindGameDifficulty)) play->m_Permanent.m_GameDifficulty = item.value;
            continue;
        }
        if (item.bind->id == kBindResolution) {
            // Stores the width and height for the chosen mode; the shared WriteItem below then
            // writes the row's own value as well.
            StoreResolutionSize(item);
            // The pad's own confirm and cancel buttons follow the flip only when it is kept.
            SetDecideCancelButtons(varo::GetSystemGlobalParam().isFlipEnterCancel);
            ApplyConfirmFlip(varo::GetSystemGlobalParam().isFlipEnterCancel, true);
        }
        WriteItem(item);
    }
    WriteItem(m_padItem);
}

void CMenuOptionView::RestoreKeyMapping() {
    CSystemSaveData* save = GetSystemSaveDataPart();
    if (save == nullptr) return;
    // Puts back all maps whole from m_keyMaps, dropping every assignment and key reset made since
    // those copies were taken. Without save data there is nothing to restore.
    for (uint32_t kind = 0; kind < CSystemSaveData::kMapKinds; ++kind) *save->GetKeyConfigMap(kind) = m_keyMaps[kind];
}

}  // namespace vesk
