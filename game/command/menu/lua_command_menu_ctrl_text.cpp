// The layer scripts' control text commands: the texts of the control text component on the model
// of a named screen's layer (the set-up: of the calling screen's layer). A missing screen does
// nothing and answers true, a missing layer answers false, a missing component does nothing.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/menu_ctrl_text.h"
#include "game/menu/menu_input_glyphs.h"

namespace vesk::cmd_menu {
namespace ctrl_text_cmd_detail {

enum class CtrlTextTarget { kNoScreen, kNoLayer, kFound };

// The target (menu-name hash, layer hash, offset) at arguments 0-2 and its component (may be null).
CtrlTextTarget FindCtrlTextTarget(varo::LuaCommandContext* context, CMenuCtrlTextComponent** out) {
    *out = nullptr;
    varo::CMenuObject* menu = varo::GetMenuObject(context->GetNumber(0));
    if (menu == nullptr) return CtrlTextTarget::kNoScreen;
    varo::CMenuLayerObject* layer = menu->FindLayerObject(context->GetNumber(1), static_cast<uint32_t>(context->GetInt(2)));
    if (layer == nullptr) return CtrlTextTarget::kNoLayer;
    *out = FindMenuCtrlText(layer->GetModelObject());
    return CtrlTextTarget::kFound;
}

constexpr uint32_t kButtonGuideParts[5] = {varo::ConstCrc32("_text_guid_bt00"), varo::ConstCrc32("_text_guid_bt01"),
                                           varo::ConstCrc32("_text_guid_bt02"), varo::ConstCrc32("_text_guid_bt03"),
                                           varo::ConstCrc32("_text_guid_bt04")};

// (menu, layer, offset, up to five text ids): the guide parts take the given ids in order and
// the rest id 0, on the pad texts or the keyboard texts.
bool SetButtonGuideTexts(varo::LuaCommandContext* context, uint32_t argumentCount, bool keyboard) {
    if (argumentCount < 2) return false;
    CMenuCtrlTextComponent* text = nullptr;
    if (FindCtrlTextTarget(context, &text) != CtrlTextTarget::kFound || text == nullptr) return false;
    for (uint32_t j = 0; j < 5; ++j) {
        const int32_t k = static_cast<int32_t>(3 + j);
        const uint32_t textId = argumentCount > static_cast<uint32_t>(k) ? context->GetNumber(k) : 0u;
        text->SetTextId(kButtonGuideParts[j], textId, 0, 1, keyboard, false);
    }
    return true;
}

// The guide part's text on the layer takes the font: a text part through its component (which looks
// the font up), a plain text by its style. Nothing without the text.
void SetButtonGuideFont(varo::CMenuLayerObject& layer, uint32_t partHash, uint32_t fontId) {
    const varo::MENU_LAYER_TEXT* entry = varo::FindMenuLayerText(layer, partHash);
    varo::CMenuTextObject* text = varo::GetMenuText(entry != nullptr ? entry->text : varo::FindMenuText(layer, partHash, 0));
    if (text == nullptr) return;
    if (text->part != nullptr) text->part->SetFontId(fontId);
    else text->style.fontId = fontId;
}

bool OptionalFlag(varo::LuaCommandContext* context, uint32_t argumentCount, int32_t k) {
    return argumentCount > static_cast<uint32_t>(k) && context->GetBool(k);
}

uint8_t OptionalCount(varo::LuaCommandContext* context, uint32_t argumentCount, int32_t k) {
    if (argumentCount <= static_cast<uint32_t>(k)) return 1;
    const int32_t count = context->GetInt(k);
    return static_cast<uint8_t>(count > 0 && count < 256 ? count : 1);
}

}  // namespace ctrl_text_cmd_detail

using namespace ctrl_text_cmd_detail;

// (menu, layer, offset, part, text id, variant = 0, now = false, passes = 1, keyboard = false).
bool CMND_MENU_CTRL_TEXT_REGISTER_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 5) return false;
    CMenuCtrlTextComponent* text = nullptr;
    const CtrlTextTarget target = FindCtrlTextTarget(context, &text);
    if (target == CtrlTextTarget::kNoLayer) return false;
    if (text != nullptr) {
        const uint8_t variant = argumentCount > 5 ? static_cast<uint8_t>(context->GetInt(5)) : 0;
        text->SetTextId(context->GetNumber(3), context->GetNumber(4), variant, OptionalCount(context, argumentCount, 7),
                        OptionalFlag(context, argumentCount, 8), OptionalFlag(context, argumentCount, 6));
    }
    return true;
}

// (menu, layer, offset, part, string, now = false, passes = 1, keyboard = false).
bool CMND_MENU_CTRL_TEXT_REGISTER_INFO_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 5) return false;
    CMenuCtrlTextComponent* text = nullptr;
    const CtrlTextTarget target = FindCtrlTextTarget(context, &text);
    if (target == CtrlTextTarget::kNoLayer) return false;
    if (text != nullptr) {
        text->SetTextString(context->GetNumber(3), context->GetString(4), OptionalCount(context, argumentCount, 6),
                            OptionalFlag(context, argumentCount, 7), OptionalFlag(context, argumentCount, 5));
    }
    return true;
}

// (menu, layer, offset, part, tag name, tag value, tag variant = 0, now = false).
bool CMND_MENU_CTRL_TEXT_REGISTER_ADD_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 6) return false;
    CMenuCtrlTextComponent* text = nullptr;
    const CtrlTextTarget target = FindCtrlTextTarget(context, &text);
    if (target == CtrlTextTarget::kNoLayer) return false;
    if (text != nullptr) {
        const uint8_t variant = argumentCount > 6 ? static_cast<uint8_t>(context->GetInt(6)) : 0;
        text->SetTextTag(context->GetNumber(3), context->GetNumber(4), context->GetNumber(5), variant,
                         OptionalFlag(context, argumentCount, 7));
    }
    return true;
}

// (menu, layer, offset, fixed, mode = the current input mode).
bool CMND_MENU_CTRL_TEXT_SET_TEXTMODE_FIX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    CMenuCtrlTextComponent* text = nullptr;
    FindCtrlTextTarget(context, &text);
    if (text != nullptr) text->SetFixedInputDevice(context->GetBool(3), argumentCount > 4 ? context->GetInt(4) : -1);
    return true;
}

// (layer, offset, up to 8 text parts) on the calling screen.
bool CMND_MENU_CTRL_TEXT_SETUP_OUTER(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::CMenuObject* menu = GetCallingMenu(context);
    if (menu == nullptr) return false;
    const uint32_t layerHash = context->GetNumber(0);
    const uint32_t offset = static_cast<uint32_t>(context->GetInt(1));
    varo::CMenuLayerObject* layer = menu->FindLayerObject(layerHash, offset);
    CMenuCtrlTextComponent* text = layer != nullptr ? FindMenuCtrlText(layer->GetModelObject()) : nullptr;
    if (text == nullptr) return true;
    uint32_t keys[CMenuCtrlTextComponent::kMaxSetupKeys] = {};
    uint32_t count = 0;
    for (uint32_t k = 2; k < argumentCount && count < CMenuCtrlTextComponent::kMaxSetupKeys; ++k)
        keys[count++] = context->GetNumber(static_cast<int32_t>(k));
    text->SetupTexts(menu->m_menuId, layerHash, offset, keys, count);
    return true;
}

// (menu, layer, offset): the texts rebuilt at the next update.
bool CMND_MENU_CTRL_TEXT_REFRESH(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CMenuCtrlTextComponent* text = nullptr;
    FindCtrlTextTarget(context, &text);
    if (text != nullptr) text->RequestRefresh();
    return true;
}

// Whether the menus take the pad's input now.
bool CMND_IS_MENU_INPUT_PAD(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(GetInputMode() == kInputModePad);
}

bool CMND_UPDATE_BUTTON_GUIDE_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetButtonGuideTexts(context, argumentCount, false);
}

bool CMND_UPDATE_BUTTON_GUIDE_TEXT_KB(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetButtonGuideTexts(context, argumentCount, true);
}

// (menu, layer, offset, active font, inactive font, up to five flags): each guide part with a
// flag shows the active or the inactive font (0 picks the usual one of each); false without the
// screen or the layer.
bool CMND_UPDATE_BUTTON_GUIDE_TEXT_ACTIVE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CMenuObject* menu = varo::GetMenuObject(context->GetNumber(0));
    varo::CMenuLayerObject* layer =
        menu != nullptr ? menu->FindLayerObject(context->GetNumber(1), static_cast<uint32_t>(context->GetInt(2))) : nullptr;
    if (layer == nullptr) return false;
    const uint32_t givenActive = argumentCount > 3 ? context->GetNumber(3) : 0u;
    const uint32_t givenInactive = argumentCount > 4 ? context->GetNumber(4) : 0u;
    const uint32_t activeFont = givenActive != 0 ? givenActive : varo::ConstCrc32("info_name03_font");
    const uint32_t inactiveFont = givenInactive != 0 ? givenInactive : varo::ConstCrc32("list_name01_font_gy");
    for (uint32_t j = 0; j < 5 && argumentCount > 5 + j; ++j) {
        const bool active = context->GetBool(static_cast<int32_t>(5 + j));
        SetButtonGuideFont(*layer, kButtonGuideParts[j], active ? activeFont : inactiveFont);
    }
    return true;
}

}  // namespace vesk::cmd_menu
