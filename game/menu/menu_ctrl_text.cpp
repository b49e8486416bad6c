// The control text component of menu layers (see menu_ctrl_text.h).
#include "game/menu/menu_ctrl_text.h"

#include <cstring>

#include "engine/file/res_list.h"
#include "engine/file/res_text.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/text/text_chars.h"
#include "engine/foundation/text/text_format.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/res_property.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_input_glyphs.h"

namespace vesk {

using varo::operator""_h;

namespace ctrl_text_detail {

// Fills the text parts of a menu layer and replaces tags in angle brackets with input glyphs or
// names. Setup or SetupTexts first makes the table of texts; the setters find an entry by key,
// ignore an unknown one, and mark a refresh. UpdatePhase02 runs Rebuild when a refresh is pending
// or the input device has changed. Rebuild picks each text's source and expands it through
// ReplaceTag, which learns the current entry from m_building and gets a command's bindings from
// FindCommandInputs.
void CompleteCtrlTextClass() {
    varo::CompleteAndBindClass<CMenuCtrlTextComponent>("CMenuCtrlTextComponent"_h);
}
VARO_STARTUP_RECORD(kCtrlTextClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCtrlTextClass, nullptr, nullptr);

// Bits 0 to 28 are searched as buttons; 29 and 30 are the results given for analog axes.
constexpr uint32_t kPadTimedBits = 29;
constexpr int32_t kKeyCount = 105;

// Returns the full length even when the copy is cut, and writes no terminator: a text of 5 bytes
// with room for 3 copies 3 and returns 5.
uint32_t WriteTagText(const char* text, char* output, uint32_t room) {
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    std::memcpy(output, text, length < room ? length : room);
    return length;
}

}  // namespace ctrl_text_detail

using namespace ctrl_text_detail;

COMMAND_INPUTS FindCommandInputs(uint32_t commandHash) {
    COMMAND_INPUTS found;
    if (commandHash == 0) return found;
    // The search does not stop at a match, so a later command with the same hash replaces the
    // bindings of an earlier one, device by device.
    for (const varo::CResInputCtrl& resource : varo::TResListRegistry<varo::CResInputCtrl>::GetGlobalList()) {
        const varo::INPUT_CTRL_DATA* data = resource.GetData();
        for (uint32_t i = 0; data != nullptr && data->commands != nullptr && i < data->commandCount; ++i) {
            const varo::INPUT_CMD_INFO& command = data->commands[i];
            if (command.actionHash != commandHash) continue;
            if ((command.flags & varo::INPUT_CMD_HAS_PAD) != 0) {
                const uint32_t buttons = command.padPressed | command.padHeld;
                int32_t pad = -1;
                // The lowest set bit wins: buttons 0x30 give 4.
                for (uint32_t bit = 0; bit < kPadTimedBits && pad < 0; ++bit) {
                    if ((buttons & (1u << bit)) != 0) pad = static_cast<int32_t>(bit);
                }
                // Axes count only for a command without a button. Axes 0 and 1 give 29, axes 2 and
                // 3 give 30, and the first match ends the loop.
                for (uint32_t a = 0; pad < 0 && a < command.analogCount && a < varo::kInputMaxAnalogConditions; ++a) {
                    const int32_t axis = command.analog[a].axis;
                    if (axis == 0 || axis == 1) pad = 29;
                    if (axis == 2 || axis == 3) pad = 30;
                }
                // Written only when something was found, so a command without a usable pad input
                // keeps the earlier result.
                if (pad >= 0) found.pad = pad;
            }
            if ((command.flags & varo::INPUT_CMD_HAS_KEYBOARD) != 0) {
                for (int32_t key = 0; key < kKeyCount; ++key) {
                    if (command.keyHeld.Test(key) || command.keyPressed.Test(key)) {
                        found.key = key;
                        // Key and mouse exclude each other. ReplaceTag looks at the mouse first,
                        // so a mouse binding left here would hide this key.
                        found.mouse = -1;
                        break;
                    }
                }
            }
            // Comes after the keyboard, so a command bound to both ends up with the mouse.
            if ((command.flags & varo::INPUT_CMD_HAS_MOUSE) != 0) {
                const uint8_t buttons = command.mouseHeld | command.mousePressed;
                int32_t mouse = -1;
                for (int32_t bit = 0; bit < 5 && mouse < 0; ++bit) {
                    if ((buttons & (1u << bit)) != 0) mouse = bit;
                }
                // Buttons take 0 to 4 and the wheel follows with 5 to 7: comparator 1 gives 6. A
                // button goes before the wheel.
                if (mouse < 0 && command.hasWheel != 0 && command.wheel.comparator <= 2)
                    mouse = 5 + command.wheel.comparator;
                if (mouse >= 0) {
                    found.mouse = mouse;
                    found.key = -1;
                }
            }
        }
    }
    return found;
}

varo::CComponentType* CMenuCtrlTextComponent::StaticComponentType() {
    static varo::CComponentType s_type("CMenuCtrlTextComponent", varo::kPhase02);
    return &s_type;
}

bool CMenuCtrlTextComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    // The message is answered true even when its arguments are too few and nothing is set up.
    if (args != nullptr && count >= 2) Setup(args[0], args[1], count >= 3 ? args[2] : 0);
    return true;
}

// The old table goes first, so earlier texts are lost even when the call fails. A capacity of 0
// succeeds without a table, which lets an empty property list count as set up.
bool CMenuCtrlTextComponent::AllocTexts(uint32_t capacity) {
    FreeTexts();
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    if (menu == nullptr || capacity == 0) return capacity == 0;
    m_textsAllocator = menu->m_layerHeapId;
    m_texts = static_cast<CTRL_TEXT_DATA*>(varo::AllocateZeroedFromAllocator(
        uint64_t{capacity} * sizeof(CTRL_TEXT_DATA), m_textsAllocator & varo::kAreaIdMask, {16, 0}));
    m_capacity = m_texts != nullptr ? capacity : 0;
    return m_texts != nullptr;
}

void CMenuCtrlTextComponent::FreeTexts() {
    // The stored id still carries its flag bits. A table from an area marked as not owned is
    // dropped without being freed; otherwise the flags are masked off for the allocator.
    if (m_texts != nullptr && (m_textsAllocator & varo::kAreaNotOwned) == 0)
        varo::FreeToAllocator(m_texts, m_textsAllocator & varo::kAreaIdMask);
    m_texts = nullptr;
    m_count = 0;
    m_capacity = 0;
}

void CMenuCtrlTextComponent::Detach() {
    FreeTexts();
    varo::CComponent::Detach();
}

void CMenuCtrlTextComponent::Setup(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset) {
    // The flag is set only at the end, so a call that came before the menu or the property can be
    // repeated. Once set, it also keeps this method from replacing a table made by SetupTexts.
    if (m_setUp) return;
    m_menuId = menuId;
    m_layerHash = layerHash;
    m_layerOffset = layerOffset;
    if (varo::GetMenuObject(menuId) == nullptr || m_pResProperty == nullptr) return;
    const varo::ParamValueTable& table = m_pResProperty->GetAppliedValues();
    // One entry per record is enough room, since a record adds at most one text.
    if (!AllocTexts(table.m_count)) return;
    for (uint32_t i = 0; table.m_pRecords != nullptr && i < table.m_count && m_count < m_capacity; ++i) {
        const varo::PropertyValueRecord& record = table.m_pRecords[i];
        if (record.m_value.m_count < 1 || record.m_value.m_type == varo::kParamNone) continue;
        CTRL_TEXT_DATA& text = m_texts[m_count++];
        text = CTRL_TEXT_DATA{};
        text.key = record.m_nameHash;
        text.textMenuId = static_cast<uint32_t>(record.m_value.GetInt64(0));
        text.fit = record.m_value.m_count >= 2 && record.m_value.GetInt64(1) != 0;
        text.repeat = 1;
        // Descendants follow their parent in the flat table and are not texts of their own. A
        // record at 2 with 3 descendants makes the loop go on at 6.
        i += record.m_descendantCount;
    }
    m_setUp = true;
}

// Does not look at m_setUp, so it can replace an existing table; texts set before are then gone.
// Keys past kMaxSetupKeys are ignored and zero keys take no entry.
bool CMenuCtrlTextComponent::SetupTexts(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset,
                                        const uint32_t* keys, uint32_t count) {
    if (menuId == 0 || layerHash == 0 || varo::GetMenuObject(menuId) == nullptr) return false;
    m_menuId = menuId;
    m_layerHash = layerHash;
    m_layerOffset = layerOffset;
    const uint32_t capacity = count < kMaxSetupKeys ? count : kMaxSetupKeys;
    if (!AllocTexts(capacity)) return false;
    for (uint32_t i = 0; keys != nullptr && i < capacity; ++i) {
        if (keys[i] == 0) continue;
        CTRL_TEXT_DATA& text = m_texts[m_count++];
        text = CTRL_TEXT_DATA{};
        text.key = keys[i];
        text.repeat = 1;
    }
    m_setUp = true;
    return true;
}

// The first entry with the key wins. The pointer holds until the table is next allocated or freed.
CMenuCtrlTextComponent::CTRL_TEXT_DATA* CMenuCtrlTextComponent::Text(uint32_t key) {
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_texts[i].key == key) return &m_texts[i];
    }
    return nullptr;
}

const CMenuCtrlTextComponent::CTRL_TEXT_DATA* CMenuCtrlTextComponent::FindText(uint32_t key) const {
    return const_cast<CMenuCtrlTextComponent*>(this)->Text(key);
}

// The key is not used: one flag covers the whole table, so several changes before the next update
// cost one Rebuild.
void CMenuCtrlTextComponent::Apply(uint32_t, bool refreshNow) {
    m_refresh = true;
    if (refreshNow) UpdatePhase02();
}

void CMenuCtrlTextComponent::SetTextId(uint32_t key, uint32_t textId, uint8_t variant, uint8_t repeat, bool useB,
                                       bool refreshNow) {
    CTRL_TEXT_DATA* text = Text(key);
    if (text == nullptr) return;
    // Source b is shown for keyboard and mouse when it is filled, source a otherwise.
    CTRL_TEXT_SOURCE& source = useB ? text->b : text->a;
    source = CTRL_TEXT_SOURCE{};
    source.textId = textId;
    source.variant = variant;
    // The number of tag replacement passes; 0 becomes 1.
    text->repeat = repeat != 0 ? repeat : 1;
    Apply(key, refreshNow);
}

void CMenuCtrlTextComponent::SetTextString(uint32_t key, const char* string, uint8_t repeat, bool useB,
                                           bool refreshNow) {
    CTRL_TEXT_DATA* text = Text(key);
    if (text == nullptr) return;
    CTRL_TEXT_SOURCE& source = useB ? text->b : text->a;
    // Rebuild checks the text id before the string, so an id left in the source would hide the new
    // string.
    source = CTRL_TEXT_SOURCE{};
    // A long text never ends in half a character.
    varo::CopyTextCutUtf8(source.string, kStringCapacity, string != nullptr ? string : "");
    text->repeat = repeat != 0 ? repeat : 1;
    Apply(key, refreshNow);
}

void CMenuCtrlTextComponent::SetTextTag(uint32_t key, uint32_t tagHash, uint32_t tagValue, uint8_t tagVariant,
                                        bool refreshNow) {
    CTRL_TEXT_DATA* text = Text(key);
    if (text == nullptr) return;
    text->tagHash = tagHash;
    text->tagValue = tagValue;
    text->tagVariant = tagVariant;
    Apply(key, refreshNow);
}

void CMenuCtrlTextComponent::SetFixedInputDevice(bool fixed, int32_t device) {
    m_fixed = fixed;
    // Releasing the device needs no refresh: the next update compares the current mode with
    // m_device and rebuilds if they differ.
    if (!fixed) return;
    // A negative device freezes the mode in use now.
    m_device = device >= 0 ? static_cast<uint32_t>(device) : GetInputMode();
    m_refresh = true;
}

void CMenuCtrlTextComponent::UpdatePhase02() {
    const bool refresh = m_refresh;
    m_refresh = false;
    // A device change takes in a pending refresh, so both together rebuild once.
    if (!m_fixed && GetInputMode() != m_device) {
        m_device = GetInputMode();
        Rebuild();
    } else if (refresh) {
        Rebuild();
    }
}

uint32_t CMenuCtrlTextComponent::ReplaceTag(const char* tag, uint32_t length, char* output, uint32_t room,
                                            void* context) {
    const auto* self = static_cast<const CMenuCtrlTextComponent*>(context);
    char name[256];
    const uint32_t n = length < sizeof name - 1 ? length : sizeof name - 1;
    // The tag comes with a length, so it is copied to get a terminator for hashing. A name over
    // 255 bytes is cut and hashed in its cut form.
    std::memcpy(name, tag, n);
    name[n] = '\0';
    const uint32_t hash = n != 0 ? varo::CalcNameHash(name) : 0;
    const CTRL_TEXT_DATA* text = self->m_building;
    // The zero check keeps an empty tag from matching an entry that has no tag set.
    if (text != nullptr && hash != 0 && hash == text->tagHash) {
        const char* result = " ";
        if (const varo::NounInfoRecord* noun = GetKingdomNounText(text->tagValue, text->tagVariant))
            result = noun->forms[0] != nullptr ? noun->forms[0] : "";
        // A text table entry goes before the noun's first form. The single space stays when
        // neither is found.
        if (TextEntry entry = GetTextAnyTable(text->tagValue, text->tagVariant)) result = *entry != nullptr ? *entry : "";
        return WriteTagText(result, output, room);
    }
    // Written back with its brackets, so it outlasts the repeated passes and is still in the
    // string given to the part.
    if (hash == "Cap"_h) return WriteTagText("<Cap>", output, room);
    // Other tags are taken as command names. Without a binding for the current device the tag
    // becomes a space.
    const COMMAND_INPUTS inputs = FindCommandInputs(hash);
    const char* glyph = " ";
    if (self->m_device == kInputModePad) {
        if (inputs.pad >= 0) glyph = GetPadGlyphText(static_cast<uint32_t>(inputs.pad));
    } else if (self->m_device == kInputModeKeyboardMouse) {
        if (inputs.mouse >= 0) {
            glyph = GetMouseGlyphText(static_cast<uint32_t>(inputs.mouse));
        } else if (inputs.key >= 0) {
            glyph = GetKeyGlyphText(inputs.key);
        }
    }
    return WriteTagText(glyph, output, room);
}

void CMenuCtrlTextComponent::Rebuild() {
    varo::CMenuObject* menu = m_menuId != 0 ? varo::GetMenuObject(m_menuId) : nullptr;
    varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject(m_layerHash, m_layerOffset) : nullptr;
    if (layer == nullptr) return;
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    float offset = 0.0f;
    bool firstFitted = true;
    char buffers[2][kTextBufferSize];
    for (uint32_t i = 0; i < m_count; ++i) {
        const CTRL_TEXT_DATA& text = m_texts[i];
        varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, text.key);
        if (part == nullptr) continue;
        // The entry's own text menu counts only while that menu exists; otherwise this component's
        // menu is used.
        const uint32_t textMenu =
            text.textMenuId != 0 && varo::GetMenuObject(text.textMenuId) != nullptr ? text.textMenuId : m_menuId;
        const CTRL_TEXT_SOURCE& source =
            m_device == kInputModeKeyboardMouse && (text.b.textId != 0 || text.b.string[0] != '\0') ? text.b : text.a;
        const char* base = nullptr;
        if (source.textId != 0) {
            if (controller != nullptr) base = controller->GetMenuText(textMenu, source.textId, source.variant);
            if (base == nullptr) {
                TextEntry entry = GetTextAnyTable(source.textId, source.variant);
                base = entry != nullptr ? *entry : nullptr;
            }
        } else if (source.string[0] != '\0') {
            base = source.string;
        }
        if (base == nullptr) {
            // Clears what the part showed before. The entry also takes no space in the fitted row.
            part->SetString("");
            continue;
        }
        if (text.tagHash == "BUILDING_NAME"_h) {
            if (const varo::NounInfoRecord* noun = GetKingdomNounText(text.tagValue, text.tagVariant)) {
                // Grammar needs the noun itself, so this runs before the plain tag pass. It writes
                // to buffers[1] because the first pass reads base while it fills buffers[0].
                varo::ExpandGrammarText(buffers[1], kTextBufferSize, base, "BUILDING_NAME", noun, nullptr, 0,
                                        "BUILDING_NAME", nullptr, 0);
                base = buffers[1];
            }
        }
        m_building = &text;
        const varo::DelimitedTagDesc desc{&ReplaceTag, '<', '>'};
        varo::ReplaceDelimitedText(buffers[0], kTextBufferSize, base, desc, this);
        uint32_t current = 0;
        // Further passes expand tags that a replacement brought in, swapping buffers so that input
        // and output differ. With repeat 3 the text goes from 0 to 1 and back to 0.
        for (uint8_t pass = 1; pass < text.repeat; ++pass) {
            varo::ReplaceDelimitedText(buffers[1 - current], kTextBufferSize, buffers[current], desc, this);
            current = 1 - current;
        }
        m_building = nullptr;
        part->SetString(buffers[current]);
        if (!text.fit) continue;
        uint16_t width = 0;
        uint16_t height = 0;
        // Measures the part's own message, so it must follow SetString.
        part->CalcStringSize(&width, &height, part->GetMessage(), false, 0.0f, 0.0f, true);
        const varo::CSystemFont* font = part->GetFont();
        // Two character widths are added as a gap: a text of 100 in a font of 20 takes 140.
        const float w = static_cast<float>(width) + (font != nullptr ? 2.0f * font->GetSizeX() : 0.0f);
        const uint32_t align = font != nullptr ? (font->GetAlign() & 0x3u) : 0u;
        // Fitted texts line up towards lower x in table order. With widths 100 and 60 the first
        // stands at 0 and the second at -60 for alignment 0, -80 for 1 and -100 for 2. Alignment 0
        // subtracts the text's own width before placing it, 2 subtracts it afterwards for the next
        // one, and 1 subtracts half each time.
        if (!firstFitted) {
            if (align == 0) offset -= w;
            if (align == 1) offset -= static_cast<float>(static_cast<int32_t>(w) / 2);
        }
        firstFitted = false;
        float* at = part->GetOffset();
        at[0] = offset;
        at[1] = 0.0f;
        at[2] = 0.0f;
        if (align == 2) offset -= w;
        if (align == 1) offset -= static_cast<float>(static_cast<int32_t>(w) / 2);
    }
}

CMenuCtrlTextComponent* FindMenuCtrlText(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // A property of another class gives null as well.
    return dynamic_cast<CMenuCtrlTextComponent*>(object->FindProperty("CMenuCtrlTextComponent"_h, false));
}

}  // namespace vesk
