// The layer scripts' text commands: the strings, fonts, measures, visibility, reveal, fade, line
// breaks, priority and depth test of the text parts of a layer of the calling screen. A text part
// is found by its name hash (0 finds none): the layout's own text of the name, or a menu text
// component that joined the layer under it. Strings a script or a formatter makes are copied, so
// a text never points at a script's string or a stack buffer.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/app/app_init.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "engine/object/type_desc.h"
#include "engine/foundation/float_convert.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/game_data_root.h"
#include "game/menu/menu_text_resolve.h"

namespace vesk::cmd_menu {
namespace menu_text_cmd_detail {

constexpr uint32_t kMenuTextFormatCapacity = 256;
constexpr uint32_t kMenuLineTextCapacity = 1024;
constexpr uint32_t kMenuLineMarkLimit = 16;
constexpr const char* kMenuLineMark = "<oc>";
constexpr uint32_t kMenuLineMarkLength = 4;

// The text of a layer: its pool entry and, for a joined menu text component, the component.
struct MenuTextPartRef {
    varo::CMenuTextObject* object = nullptr;
    varo::CMenuText* part = nullptr;
};

MenuTextPartRef FindMenuTextPartRef(varo::CMenuLayerObject* layer, uint32_t partHash) {
    MenuTextPartRef ref;
    if (layer == nullptr || partHash == 0) return ref;
    const varo::MENU_LAYER_TEXT* entry = varo::FindMenuLayerText(*layer, partHash);
    ref.object = varo::GetMenuText(entry != nullptr ? entry->text : varo::FindMenuText(*layer, partHash, 0));
    ref.part = ref.object != nullptr ? ref.object->part : nullptr;
    return ref;
}

uint32_t OptionalMenuTextOffset(varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t k) {
    return argumentCount > k ? static_cast<uint32_t>(context->GetInt(static_cast<int32_t>(k))) : 0u;
}

const varo::CResText* LoadedMenuTextTable(GameDataSlot slot) {
    const GameDataRoot* root = GetGameDataRoot();
    const varo::CResText* table = root != nullptr ? root->GetTable<varo::CResText>(slot) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// The language's one-tag pattern a noun is written through.
const char* MenuNounPattern() {
    switch (varo::GetGameLanguage()) {
        case 6: return "<INDEF_SGL_NOM_*>";
        case 12: return "<SGL_N_*>";
        default: return "<*>";
    }
}

void SetMenuTextOnLayer(varo::LuaCommandContext* context, uint32_t layerHash, uint32_t offset, uint32_t partHash,
                        const char* text) {
    if (partHash == 0) return;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, layerHash, offset);
    if (layer != nullptr) CopyMenuLayerText(*layer, partHash, text != nullptr ? text : "");
}

// Commands 114 and 115: the text or word of `id` in the shop or kingdom text table chosen by the
// type (0 both, shop first; 1 shop; 2 kingdom; a chosen table that is not loaded, or any other
// type, searches both).
template <class Find>
bool FindInShopOrKingdomText(int32_t type, Find&& find) {
    const varo::CResText* shop = LoadedMenuTextTable(GameDataSlot::ShopText);
    const varo::CResText* kingdom = LoadedMenuTextTable(GameDataSlot::KingdomText);
    if (type == 1 && shop != nullptr) return find(*shop);
    if (type == 2 && kingdom != nullptr) return find(*kingdom);
    if (shop != nullptr && find(*shop)) return true;
    return kingdom != nullptr && find(*kingdom);
}

// The measured width of `text` in the font, a line alone.
uint16_t MenuTextWidth(const varo::CSystemFont& font, const char* text) {
    uint16_t width = 0, height = 0;
    font.Measure(text, &width, &height, font.GetSizeX(), font.GetSizeY(), false, 0.0f, 0.0f);
    return width;
}

// Copies `source` without its line marks into `out` (capacity bytes).
void StripMenuLineMarks(const char* source, char* out, uint32_t capacity) {
    uint32_t n = 0;
    for (const char* c = source; *c != '\0' && n + 1 < capacity;) {
        if (std::strncmp(c, kMenuLineMark, kMenuLineMarkLength) == 0) {
            c += kMenuLineMarkLength;
            continue;
        }
        out[n++] = *c++;
    }
    out[n] = '\0';
}

// The marks "<oc>" of `source` (the first 16) are where a line may break. When the whole string
// (marks removed) is at least as wide as the box, the text is walked mark by mark: at the first
// mark where the current line would reach the box, the mark before it (the mark itself for the
// first and the last mark) becomes a newline and a new line starts there. Every other mark is
// removed. A string that fits, or no font, leaves the source as it is, marks included. The result
// holds at most 1024 bytes.
void ResolveTextLineBreaks(const varo::CSystemFont* font, float boxWidth, const char* source, char* out,
                           uint32_t capacity) {
    if (capacity == 0) return;
    std::strncpy(out, source != nullptr ? source : "", capacity - 1);
    out[capacity - 1] = '\0';
    if (font == nullptr || source == nullptr) return;
    char plain[kMenuLineTextCapacity];
    StripMenuLineMarks(source, plain, sizeof plain);
    if (static_cast<float>(MenuTextWidth(*font, plain)) < boxWidth) return;

    const char* marks[kMenuLineMarkLimit];
    uint32_t markCount = 0;
    for (const char* c = std::strstr(source, kMenuLineMark); c != nullptr && markCount < kMenuLineMarkLimit;
         c = std::strstr(c + kMenuLineMarkLength, kMenuLineMark)) {
        marks[markCount++] = c;
    }
    bool breakAt[kMenuLineMarkLimit] = {};
    const char* lineStart = source;
    for (uint32_t i = 0; i < markCount; ++i) {
        char line[kMenuLineTextCapacity];
        const size_t bytes = static_cast<size_t>(marks[i] - lineStart);
        char raw[kMenuLineTextCapacity];
        const size_t kept = bytes < sizeof raw - 1 ? bytes : sizeof raw - 1;
        std::memcpy(raw, lineStart, kept);
        raw[kept] = '\0';
        StripMenuLineMarks(raw, line, sizeof line);
        if (static_cast<float>(MenuTextWidth(*font, line)) < boxWidth) continue;
        const uint32_t chosen = (i == 0 || i + 1 == markCount) ? i : i - 1;
        if (breakAt[chosen]) continue;
        breakAt[chosen] = true;
        lineStart = marks[chosen] + kMenuLineMarkLength;
    }
    uint32_t n = 0, mark = 0;
    for (const char* c = source; *c != '\0' && n + 1 < capacity;) {
        if (std::strncmp(c, kMenuLineMark, kMenuLineMarkLength) == 0) {
            const bool isBreak = mark < markCount && c == marks[mark] && breakAt[mark];
            if (mark < markCount && c == marks[mark]) ++mark;
            if (isBreak) out[n++] = '\n';
            c += kMenuLineMarkLength;
            continue;
        }
        out[n++] = *c++;
    }
    out[n] = '\0';
}


// A named parameter of a text part: the part's own property of the name, else one of the object
// it belongs to. Null for class-valued and array-flagged members, which are not script values.
struct MenuTextParam {
    const varo::PropertyDesc* desc = nullptr;
    void* owner = nullptr;
};

MenuTextParam FindMenuTextParam(varo::CMenuText* part, uint32_t nameHash) {
    MenuTextParam param;
    if (part == nullptr || nameHash == 0) return param;
    if (const varo::PropertyDescTable* own = part->GetPropertyTable()) {
        param.desc = own->Find(nameHash);
        param.owner = part;
    }
    if (param.desc == nullptr && part->GetObject() != nullptr) {
        varo::CObjectLink* link = nullptr;
        param.desc = part->GetObject()->FindPropertyByName(nameHash, 0, &link);
        param.owner = link != nullptr ? static_cast<void*>(dynamic_cast<varo::CProperty*>(link))
                                      : static_cast<void*>(part->GetObject());
    }
    if (param.desc == nullptr || param.owner == nullptr || param.desc->m_type == nullptr ||
        param.desc->m_type->Has(varo::kTypeClass) || param.desc->m_type->Has(varo::kTypeArray)) {
        return {};
    }
    return param;
}

bool IsMenuTextStringParam(const varo::PropertyDesc& desc) {
    return desc.m_type->Has(varo::kTypePointer) && desc.m_type->m_elementSize == 1;
}

}  // namespace menu_text_cmd_detail

using namespace menu_text_cmd_detail;

// (layer, part, string or number, offset = 0): a number shows as its unsigned 32-bit decimal.
bool CMND_SET_MENU_TEXT_STRING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    // The type is read first: reading a number as a string turns it into one on the stack.
    char number[16];
    const char* text = number;
    if (context->IsString(2)) text = context->GetString(2);
    else std::snprintf(number, sizeof number, "%u", static_cast<uint32_t>(context->GetInt64(2)));
    SetMenuTextOnLayer(context, context->GetNumber(0), OptionalMenuTextOffset(context, argumentCount, 3),
                       context->GetNumber(1), text);
    return true;
}

// (layer, part, text id, offset = 0): the system text of the id.
bool CMND_SET_MENU_SYSTEM_TEXT_STRING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const varo::CResText* table = LoadedMenuTextTable(GameDataSlot::SystemText);
    const char* const* entry = table != nullptr ? table->Find(context->GetNumber(2), 0) : nullptr;
    if (entry == nullptr) return true;
    SetMenuTextOnLayer(context, context->GetNumber(0), OptionalMenuTextOffset(context, argumentCount, 3),
                       context->GetNumber(1), *entry);
    return true;
}

// (layer, offset, part, noun id, form = 0): the system table's word, as the grammar names it.
bool CMND_SET_MENU_SYSTEM_NOUN_STRING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    const varo::CResText* table = LoadedMenuTextTable(GameDataSlot::SystemText);
    const uint8_t form = argumentCount > 4 ? static_cast<uint8_t>(context->GetNumber(4) & 0xFFu) : 0;
    const varo::NounInfoRecord* word = table != nullptr ? table->FindWord(context->GetNumber(3), form) : nullptr;
    if (word == nullptr) return true;
    char text[kMenuTextFormatCapacity];
    if (!varo::FormatNameByGrammar(text, sizeof text, word, nullptr)) return true;
    text[sizeof text - 1] = '\0';
    SetMenuTextOnLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)),
                       context->GetNumber(2), text);
    return true;
}

// (layer, part, text id, offset = 0): the calling screen's own text of the id.
bool CMND_SET_MENU_TEXT_FROM_TEXTRES(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::CMenuObject* menu = GetCallingMenu(context);
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    const uint32_t id = context->GetNumber(2);
    if (menu == nullptr || controller == nullptr || id == 0) return true;
    const char* text = controller->GetMenuText(menu->m_menuId, id, 0);
    if (text == nullptr) return true;
    SetMenuTextOnLayer(context, context->GetNumber(0), OptionalMenuTextOffset(context, argumentCount, 3),
                       context->GetNumber(1), text);
    return true;
}

// (layer, part, noun id, text type, offset = 0): whether the word was found in the shop or
// kingdom text table; it is shown through the language's noun pattern.
bool CMND_SET_MENU_NOUN_SELECT_TEXTTYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) {
        context->PushBool(false);
        return false;
    }
    const uint32_t id = context->GetNumber(2);
    const varo::NounInfoRecord* word = nullptr;
    if (GetGameDataRoot() == nullptr || id == 0 ||
        !FindInShopOrKingdomText(context->GetInt(3), [&](const varo::CResText& table) {
            word = table.FindWord(id, 0);
            return word != nullptr;
        })) {
        return context->PushBool(false);
    }
    char text[kMenuTextFormatCapacity];
    if (varo::ExpandGrammarText(text, sizeof text, MenuNounPattern(), "*", word, nullptr, 1, nullptr, nullptr, 0)) {
        text[sizeof text - 1] = '\0';
        SetMenuTextOnLayer(context, context->GetNumber(0), OptionalMenuTextOffset(context, argumentCount, 4),
                           context->GetNumber(1), text);
    }
    return context->PushBool(true);
}

// (layer, part, text id, text type, offset = 0): as the noun command, with the plain text.
bool CMND_SET_MENU_TEXT_SELECT_TEXTTYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) {
        context->PushBool(false);
        return false;
    }
    const uint32_t id = context->GetNumber(2);
    const char* const* entry = nullptr;
    if (GetGameDataRoot() == nullptr || id == 0 ||
        !FindInShopOrKingdomText(context->GetInt(3), [&](const varo::CResText& table) {
            entry = table.Find(id, 0);
            return entry != nullptr;
        })) {
        return context->PushBool(false);
    }
    SetMenuTextOnLayer(context, context->GetNumber(0), OptionalMenuTextOffset(context, argumentCount, 4),
                       context->GetNumber(1), *entry != nullptr ? *entry : "");
    return context->PushBool(true);
}

// (layer, part, parameter, element, value): whether the text part's named parameter took the
// value. With three arguments the element is 0 and the value absent (0, or no string). A string
// is taken only by a parameter that copies it: a plain text pointer would keep the script's
// string past the call.
bool CMND_SET_MENU_TEXT_BINDPARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const uint32_t index = argumentCount >= 4 ? static_cast<uint32_t>(context->GetInt(3)) : 0u;
    const int32_t valueArg = argumentCount >= 4 ? 4 : 3;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    varo::CMenuText* part = layer != nullptr ? varo::FindMenuLayerTextPart(*layer, context->GetNumber(1)) : nullptr;
    const MenuTextParam param = FindMenuTextParam(part, context->GetNumber(2));
    if (param.desc == nullptr || param.desc->IsReadOnly()) return context->PushBool(false);
    const varo::TypeDesc& type = *param.desc->m_type;
    varo::ParamValue value;
    if (IsMenuTextStringParam(*param.desc)) {
        if (param.desc->m_copyIn == &varo::CopyFieldIn) return context->PushBool(false);
        const char* text = context->IsString(valueArg) ? context->GetString(valueArg) : nullptr;
        value = varo::ParamValue::Text(text != nullptr ? text : "");
    } else if (type.m_elementSize != 4) {
        return context->PushBool(false);
    } else if (type.Has(varo::kTypeFloat)) {
        value = varo::ParamValue::Float(context->GetFloat(valueArg));
    } else if (type.Has(varo::kTypeSigned)) {
        value = varo::ParamValue::Int(context->GetInt(valueArg));
    } else {
        value = varo::ParamValue::UInt(context->GetNumber(valueArg));
    }
    return context->PushBool(param.desc->SetValue(param.owner, value, index));
}

// (layer, part, parameter, element = 0): the text part's named parameter (a string, or a 4-byte
// float, signed or unsigned number); false for anything else.
bool CMND_GET_MENU_TEXT_BINDPARAM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const uint32_t index = argumentCount >= 4 ? static_cast<uint32_t>(context->GetInt(3)) : 0u;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    varo::CMenuText* part = layer != nullptr ? varo::FindMenuLayerTextPart(*layer, context->GetNumber(1)) : nullptr;
    const MenuTextParam param = FindMenuTextParam(part, context->GetNumber(2));
    if (param.desc == nullptr) return context->PushBool(false);
    if (IsMenuTextStringParam(*param.desc)) {
        if (index != 0) return context->PushBool(false);
        // The member itself holds the text's address.
        const char* text = *reinterpret_cast<const char* const*>(static_cast<const char*>(param.owner) +
                                                                 param.desc->m_offset);
        return context->PushString(text != nullptr ? text : "");
    }
    const void* element = param.desc->GetElementPtr(param.owner, index);
    const varo::TypeDesc& type = *param.desc->m_type;
    if (element == nullptr || type.m_elementSize != 4) return context->PushBool(false);
    if (type.Has(varo::kTypeFloat)) return context->PushFloat(*static_cast<const float*>(element));
    if (type.Has(varo::kTypeSigned)) return context->PushInt(*static_cast<const int32_t*>(element));
    return context->PushUnsigned(*static_cast<const uint32_t*>(element));
}

// (layer, part): the part's later strings are laid out without the automatic capitalisation; true
// also for a part the layer lacks, false without the layer.
bool CMND_SET_REPLACE_CAP_AUTO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    if (layer == nullptr) return false;
    if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, context->GetNumber(1))) part->m_convertText = 0;
    return true;
}

// (layer, offset, part, font id): the text's font style.
bool CMND_SET_MENU_TEXT_FONTSTYLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    const MenuTextPartRef ref = FindMenuTextPartRef(layer, context->GetNumber(2));
    const uint32_t fontId = context->GetNumber(3);
    if (ref.part != nullptr) ref.part->SetFontId(fontId);
    else if (ref.object != nullptr) varo::SetMenuLayerTextFont(*layer, context->GetNumber(2), fontId);
    return true;
}

// (layer, offset, part): the widest line in characters times the glyph size, and the line count;
// (0, 1) without the part, its font or a glyph size.
bool CMND_GET_MENU_TEXT_RECT_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    const MenuTextPartRef ref = FindMenuTextPartRef(layer, context->GetNumber(2));
    uint32_t width = 0, lines = 1;
    if (ref.part != nullptr && ref.part->GetFont() != nullptr && ref.part->GetFontSizeX() != 0) {
        int32_t counted = 0;
        const int32_t columns = ref.part->CountLinesAndColumns(&counted);
        width = static_cast<uint32_t>(columns > 0 ? columns : 0) * ref.part->GetFontSizeX();
        lines = static_cast<uint32_t>(counted > 0 ? counted : 1);
    }
    return context->PushUnsigned(width) && context->PushUnsigned(lines);
}

// (layer, offset, part, string = the part's own): the string's width and height in the part's
// font; (0, 0) without the part or its font.
bool CMND_GET_MENU_TEXT_RECT_SIZE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    const MenuTextPartRef ref = FindMenuTextPartRef(layer, context->GetNumber(2));
    uint16_t width = 0, height = 0;
    if (ref.part != nullptr && ref.part->GetFont() != nullptr) {
        const char* text = argumentCount > 3 && context->IsString(3) ? context->GetString(3) : ref.part->GetMessage();
        if (!ref.part->CalcStringSize(&width, &height, text != nullptr ? text : "", false, 0.0f, 0.0f, false))
            width = height = 0;
    }
    return context->PushInt(width) && context->PushInt(height);
}

// (menu id, window layer, reveal): whether the talk window's text was set to reveal itself (or
// not). More than three arguments are refused.
bool CMND_SET_MENU_TEXT_START_STRING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using varo::operator""_h;
    if (argumentCount > 3) {
        context->PushBool(false);
        return false;
    }
    varo::CMenuObject* menu = varo::GetMenuObject(context->GetNumber(0));
    if (menu == nullptr) {
        context->PushBool(false);
        return true;
    }
    const uint32_t window = context->GetNumber(1);
    varo::CMenuLayerObject* layer = menu->FindLayerObject(window, 0);
    uint32_t partHash = 0;
    switch (window) {
        case "talk_window"_h:
        case "general_reception_talkwin"_h: partHash = "_text_win00_talk00"_h; break;
        case "talk_window_wevent"_h: partHash = "_text_win01_talk00"_h; break;
        case "talk_window_subtitle"_h: partHash = "_text_win10"_h; break;
        default: break;
    }
    const MenuTextPartRef ref = FindMenuTextPartRef(layer, partHash);
    if (ref.part == nullptr) return context->PushBool(false);
    ref.part->SetShowAnimation(context->GetBool(2));
    return context->PushBool(true);
}

// (layer, part, visible, offset = 0): the text's draw flag.
bool CMND_SET_MENU_TEXT_VISIBLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) {
        context->PushBool(false);
        return false;
    }
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), OptionalMenuTextOffset(context, argumentCount, 3));
    const MenuTextPartRef ref = FindMenuTextPartRef(layer, context->GetNumber(1));
    const bool visible = context->GetBool(2);
    if (ref.part != nullptr) ref.part->SetVisible(visible);
    if (ref.object != nullptr) ref.object->visible = visible ? 1 : 0;
    return context->PushBool(true);
}

// (layer, node, visible, offset = 0): every text of the node's subtree.
bool CMND_SEARCH_BONE_SET_TEXT_VISIBLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), OptionalMenuTextOffset(context, argumentCount, 3));
    if (layer != nullptr) varo::SetMenuTextVisibleInTree(*layer, context->GetNumber(1), context->GetBool(2));
    return true;
}

// (layer, offset, part, rate): how far the text's colour is faded, within [0, 1] (not a number: 0).
bool CMND_SET_TEXT_HIDE_COLOR_RATE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    const MenuTextPartRef ref = FindMenuTextPartRef(layer, context->GetNumber(2));
    if (ref.part == nullptr) return true;
    const float rate = context->IsNumber(3) ? context->GetFloat(3) : 0.0f;
    ref.part->SetFade(rate >= 0.0f ? rate : 0.0f);  // NaN reads as 0
    return true;
}

// (layer, part, string, offset = 0): the string with its "<oc>" marks resolved for the part's box.
bool CMND_MENU_RESOLVE_TEXT_LINE_OC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) {
        context->PushString("");
        return false;
    }
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), OptionalMenuTextOffset(context, argumentCount, 3));
    const MenuTextPartRef ref = FindMenuTextPartRef(layer, context->GetNumber(1));
    const char* source = context->GetString(2);
    static char s_resolved[kMenuLineTextCapacity];
    ResolveTextLineBreaks(ref.part != nullptr ? ref.part->GetFont() : nullptr,
                          ref.object != nullptr ? ref.object->boxWidth : 0.0f, source != nullptr ? source : "",
                          s_resolved, sizeof s_resolved);
    return context->PushString(s_resolved);
}

// (layer, offset, part, priority): the text's draw priority.
bool CMND_SET_MENU_TEXT_PRIORITY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    const MenuTextPartRef ref = FindMenuTextPartRef(layer, context->GetNumber(2));
    if (ref.part != nullptr) ref.part->SetPriority(context->GetInt(3));
    return true;
}

// (layer, offset, part): the lines the part's string takes in its box; 0 without part or font.
bool CMND_GET_MENU_TEXT_LINE_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) {
        context->PushUnsigned(0);
        return false;
    }
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    const MenuTextPartRef ref = FindMenuTextPartRef(layer, context->GetNumber(2));
    uint32_t lines = 0;
    if (ref.part != nullptr && ref.part->GetFont() != nullptr) {
        varo::TextDrawSetting setting = ref.part->GetFont()->GetStyle();
        setting.drawAreaWidth = ref.object->boxWidth;
        setting.codeFlag1 = 1;  // wrap at the box
        uint16_t width = 0, height = 0;
        const char* text = ref.part->GetMessage();
        lines = ref.part->GetFont()->MeasureLines(text != nullptr ? text : "", setting, &width, &height);
    }
    return context->PushUnsigned(lines);
}

// (layer, offset, part, enable): whether the text is depth tested.
bool CMND_SET_MENU_TEXT_DEPTH_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    varo::CMenuLayerObject* layer =
        FindCallingLayer(context, context->GetNumber(0), static_cast<uint32_t>(context->GetInt(1)));
    const MenuTextPartRef ref = FindMenuTextPartRef(layer, context->GetNumber(2));
    if (ref.part != nullptr) ref.part->m_depthTest = context->GetBool(3) ? 1 : 0;
    return true;
}

}  // namespace vesk::cmd_menu
