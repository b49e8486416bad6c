// The options screen's pad layout panel (CMenuOptionView::ShowPadLayout): each command of the
// player's control gets its title on the panel row of the pad button it is bound to, in the
// layout the battle pad option chose. A command's entry comes from the layout's key assignment
// record first, then from the input-control set "PLAYER_CTRL". Rows are the numbered copies of
// "option_menu_pad_setting_item"; a missing row, text or entry writes nothing.
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_device_set.h"
#include "engine/input/pad.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/data/game_data_root.h"
#include "game/data/menus/input_key_assign_config.h"
#include "game/menu/menu_input_glyphs.h"
#include "game/menu/options/menu_option_view.h"

namespace vesk {
namespace option_pad_layout_detail {

constexpr uint32_t kPadRowLayer = "option_menu_pad_setting_item"_h;
constexpr uint32_t kPadPart0 = "_text_key_setting00"_h;
constexpr uint32_t kPadPart1 = "_text_key_setting01"_h;
constexpr uint32_t kPadKeyPart = "_text_key01"_h;
constexpr uint32_t kPadConfirmMask = 0x8000000;
constexpr uint32_t kPadCancelMask = 0x10000000;

// Where a command's button puts its title: the first row whose mask the command holds.
struct PadLayoutRow {
    uint32_t mask;
    uint32_t part;
    uint32_t row;
};
constexpr PadLayoutRow kPadLayoutRows[] = {
    {0x2, kPadPart1, 6},       {0x100, kPadPart1, 0},     {0x400, kPadPart1, 1},   {0x10, kPadPart1, 2},
    {0x40, kPadPart1, 2},      {0x80, kPadPart1, 3},      {0x1000, kPadPart0, 12}, {0x4000, kPadPart0, 15},
    {0x8000, kPadPart0, 13},   {0x2000, kPadPart0, 14},   {0x4, kPadPart0, 16},    {0x200, kPadPart0, 10},
    {0x800, kPadPart0, 11},    {0x1, kPadPart0, 8},       {0x8, kPadPart0, 9},
};

// The pad order of the key assignment: the first mask of a combination names its button code.
struct PadOrderCode {
    uint32_t mask;
    uint8_t code;
};
constexpr PadOrderCode kPadOrder[] = {
    {0x400, 10}, {0x800, 11}, {0x200, 9},  {0x100, 8},  {0x2, 1},    {0x4, 2},          {0x10, 4},
    {0x40, 6},   {0x80, 7},   {0x20, 5},   {0x1000, 12}, {0x4000, 14}, {0x8000, 15},     {0x2000, 13},
    {0x1, 0},    {0x8, 3},    {kPadConfirmMask, 27}, {kPadCancelMask, 28},
};

struct PadLayoutSource {
    const INPUT_KEY_ASSIGN_INFO* record;
    const varo::CInputCtrl* set;
};

const varo::INPUT_CMD_INFO* FindPadEntry(const PadLayoutSource& source, uint32_t command) {
    if (source.record != nullptr && source.record->commands != nullptr) {
        for (uint32_t i = 0; i < source.record->commandCount; ++i) {
            if (source.record->commands[i].actionHash == command) return &source.record->commands[i];
        }
    }
    if (source.set != nullptr) {
        uint32_t count = 0;
        const varo::INPUT_CMD_INFO* commands = source.set->GetCommands(&count);
        for (uint32_t i = 0; commands != nullptr && i < count; ++i) {
            if (commands[i].actionHash == command) return &commands[i];
        }
    }
    return nullptr;
}

// The glyph text of an entry: the left stick when it reads axis 0 or 1, and the glyphs of its
// buttons in pad order, at most two parts ("%s+%s"). With `join` the two pairs of direction
// buttons show as one glyph each.
void FormatPadEntryText(char (&out)[64], const varo::INPUT_CMD_INFO& entry, bool join) {
    out[0] = '\0';
    const char* parts[2] = {};
    uint32_t count = 0;
    for (uint32_t i = 0; i < entry.analogCount && i < varo::kInputMaxAnalogConditions; ++i) {
        const varo::INPUT_ANALOG_COND& axis = entry.analog[i];
        if ((axis.axis == 0 || axis.axis == 1) && axis.first != 0.0f) {
            parts[count++] = "[$gaiji_l]";
            break;
        }
    }
    const uint32_t masks = entry.padPressed | entry.padHeld;
    for (const PadOrderCode& pad : kPadOrder) {
        if (count >= 2) break;
        if ((masks & pad.mask) == 0) continue;
        uint8_t code = pad.code;
        if (join && (code == 4 || code == 6)) code = 17;
        if (join && (code == 5 || code == 7)) code = 16;
        parts[count++] = GetPadGlyphText(code);
    }
    if (count == 1) std::snprintf(out, sizeof out, "%s", parts[0]);
    if (count == 2) std::snprintf(out, sizeof out, "%s+%s", parts[0], parts[1]);
}

void FormatPadCommandText(char (&out)[64], const PadLayoutSource& source, uint32_t command, bool join) {
    out[0] = '\0';
    if (const varo::INPUT_CMD_INFO* entry = FindPadEntry(source, command)) FormatPadEntryText(out, *entry, join);
}

}  // namespace option_pad_layout_detail

using namespace option_pad_layout_detail;

void CMenuOptionView::ShowPadLayout(uint32_t layoutHash) {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return;
    GameDataRoot* root = GetGameDataRoot();
    const GDSInputKeyAssign* assigns =
        root != nullptr ? root->GetTable<GDSInputKeyAssign>(GameDataSlot::InputKeyAssignConfig) : nullptr;
    const PadLayoutSource source{assigns != nullptr ? assigns->FindKeyAssign(layoutHash) : nullptr,
                                 varo::GetInputCtrlList().Find("PLAYER_CTRL"_h)};

    // A row's text part gets the title (with the glyph text before it when `prefix`); rows 2 to 5
    // also show the glyph text on their own key part.
    auto setRow = [&](uint32_t row, uint32_t part, uint32_t title, const char* glyphs, bool prefix) {
        varo::CMenuLayerObject* layer = screen->FindLayerInstance(kPadRowLayer, row);
        const char* text = FindOptionText(title, 0);
        if (layer == nullptr || text == nullptr) return;
        if (glyphs == nullptr) {
            varo::SetMenuLayerText(*layer, part, text);
        } else if (prefix) {
            char joined[192];
            std::snprintf(joined, sizeof joined, "%s%s", glyphs, text);
            varo::SetMenuLayerText(*layer, part, joined);
        } else {
            varo::SetMenuLayerText(*layer, part, text);
            if (row >= 2 && row <= 5) varo::SetMenuLayerText(*layer, kPadKeyPart, glyphs);
        }
    };
    auto placeCommand = [&](uint32_t command, uint32_t title, bool join) {
        const varo::INPUT_CMD_INFO* entry = FindPadEntry(source, command);
        if (entry == nullptr) return;
        uint32_t masks = entry->padPressed | entry->padHeld;
        const varo::CPadArray* pads = varo::GetFirstPadArray();
        if ((masks & kPadConfirmMask) != 0) masks = (masks & ~kPadConfirmMask) | (pads != nullptr ? pads->GetDecideMask() : 0);
        if ((masks & kPadCancelMask) != 0) masks = (masks & ~kPadCancelMask) | (pads != nullptr ? pads->GetCancelMask() : 0);
        for (const PadLayoutRow& row : kPadLayoutRows) {
            if ((masks & row.mask) == 0) continue;
            char glyphs[64];
            FormatPadEntryText(glyphs, *entry, join);
            setRow(row.row, row.part, title, glyphs, false);
            return;
        }
    };

    setRow(6, kPadPart1, "option_title_access"_h, nullptr, false);
    setRow(7, kPadPart1, "option_title_move"_h, nullptr, false);
    setRow(8, kPadPart0, "option_title_main_menu"_h, nullptr, false);
    setRow(9, kPadPart0, "option_title_weapon_change_switching"_h, nullptr, false);
    setRow(17, kPadPart0, "option_title_camera"_h, nullptr, false);
    static constexpr struct {
        uint32_t command;
        uint32_t title;
        bool join;
    } kCommands[] = {
        {"CMD_BTL_ORDER_FUNYA_SUPORT"_h, "option_title_check"_h, false},
        {"CMD_SUB_ATTACK"_h, "option_title_shooting_attack"_h, false},
        {"CMD_JUMP"_h, "option_title_jump"_h, false},
        {"CMD_GUARD"_h, "option_title_guard"_h, false},
        {"CMD_ATTACK"_h, "option_title_melee_attack_01"_h, false},
        {"CMD_HARD_ATTACK"_h, "option_title_melee_attack_02"_h, false},
        {"CMD_BTL_PALLET"_h, "option_title_skill"_h, false},
        {"CMD_TARGET_L"_h, "option_title_target_change"_h, true},
        {"CMD_TARGET_LOCK_ON"_h, "option_title_lock_on"_h, false},
        {"CMD_CHANGE_WEAPON_MAIN"_h, "option_title_weapon_change"_h, false},
    };
    for (const auto& c : kCommands) placeCommand(c.command, c.title, c.join);
    char glyphs[64];
    if (source.record != nullptr) {
        placeCommand("CMD_AVOID"_h, "option_title_avoidance"_h, false);
        FormatPadCommandText(glyphs, source, "CMD_CHARA_CHANGE_U"_h, true);
        setRow(4, kPadPart1, "option_title_chara_change"_h, glyphs, true);
    } else {
        FormatPadCommandText(glyphs, source, "CMD_AVOID"_h, false);
        setRow(4, kPadPart1, "option_title_avoidance"_h, glyphs, true);
        placeCommand("CMD_CHARA_CHANGE_U"_h, "option_title_chara_change"_h, true);
    }
}

}  // namespace vesk
