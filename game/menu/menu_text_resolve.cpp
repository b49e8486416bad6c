// The menu text resolver and its string store (see menu_text_resolve.h).
#include "game/menu/menu_text_resolve.h"

#include <cstring>

#include "engine/app/app_init.h"
#include "engine/file/res_text.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"

namespace vesk {
namespace menu_text_resolve_detail {

struct ResolvedTextSlot {
    varo::MenuTextHandle handle = 0;
    char text[kResolvedMenuTextSize] = {};
};
ResolvedTextSlot g_resolvedTexts[kResolvedMenuTextCapacity];

// The slot the text already has, else one whose text has gone; null when every slot is held.
ResolvedTextSlot* ResolvedTextSlotFor(varo::MenuTextHandle handle) {
    ResolvedTextSlot* free = nullptr;
    for (ResolvedTextSlot& slot : g_resolvedTexts) {
        if (slot.handle == handle) return &slot;
        if (free == nullptr && (slot.handle == 0 || varo::GetMenuText(slot.handle) == nullptr)) free = &slot;
    }
    return free;
}

// The one-tag pattern a plain text is expanded through, by the game's language.
const char* ResolvedTextPattern() {
    switch (varo::GetGameLanguage()) {
        case 6: return "<INDEF_SGL_NOM_*>";
        case 12: return "<SGL_N_*>";
        default: return "<*>";
    }
}

// A plain text written through the grammar: the entry's string as the name of the one tag.
bool ExpandResolvedText(char* out, uint32_t capacity, const char* text) {
    return varo::ExpandGrammarText(out, capacity, ResolvedTextPattern(), "*", nullptr, text != nullptr ? text : "", 1,
                                   nullptr, nullptr, 0);
}
bool ExpandResolvedText(char* out, const char* text) {
    return ExpandResolvedText(out, kResolvedMenuTextSize, text);
}

}  // namespace menu_text_resolve_detail

const char* LanguageNounPattern() {
    return menu_text_resolve_detail::ResolvedTextPattern();
}

bool ExpandLanguageNounText(char* out, const char* text) {
    return menu_text_resolve_detail::ExpandResolvedText(out, text);
}

bool ExpandLanguageNounText(char* out, uint32_t capacity, const char* text) {
    return menu_text_resolve_detail::ExpandResolvedText(out, capacity, text);
}

void ResolveMenuText(varo::CMenuObject* screen, const uint32_t* layerHash, uint32_t instance,
                     varo::MenuTextHandle text) {
    (void)layerHash, (void)instance;
    ResolveMenuTextFrom(screen != nullptr ? static_cast<const CLuaMenuObject*>(screen)->GetTextResource() : nullptr,
                        text);
}

void ResolveMenuTextFrom(const varo::CResText* own, varo::MenuTextHandle text) {
    using namespace menu_text_resolve_detail;
    varo::CMenuTextObject* object = varo::GetMenuText(text);
    const uint32_t id = object != nullptr ? object->nameHash : 0;
    if (id == 0) return;
    static char s_resolved[kResolvedMenuTextSize];
    s_resolved[0] = '\0';
    bool hit = false;
    if (const varo::NounInfoRecord* word = own != nullptr ? own->FindWord(id, 0) : nullptr) {
        hit = varo::FormatNameByGrammar(s_resolved, kResolvedMenuTextSize, word, nullptr);
    } else if (const char* const* entry = own != nullptr ? own->Find(id, 0) : nullptr) {
        hit = ExpandResolvedText(s_resolved, *entry);
    } else if (TextEntry any = GetTextAnyTable(id)) {
        hit = ExpandResolvedText(s_resolved, *any);
    } else if (WordEntry system = GetSystemText(id)) {
        hit = varo::FormatNameByGrammar(s_resolved, kResolvedMenuTextSize, system, nullptr);
    }
    if (!hit) return;
    s_resolved[kResolvedMenuTextSize - 1] = '\0';
    if (object->part != nullptr) {
        object->part->SetString(s_resolved);  // the component keeps its own copy
        if (const char* kept = object->part->GetMessage()) {
            object->text = kept;
            object->textLength = static_cast<uint32_t>(std::strlen(kept));
            return;
        }
        // A part without a font keeps nothing: the plain text holds the resolved copy.
    }
    ResolvedTextSlot* slot = ResolvedTextSlotFor(text);
    if (slot == nullptr) return;
    slot->handle = text;
    std::memcpy(slot->text, s_resolved, kResolvedMenuTextSize);
    object->text = slot->text;
    object->textLength = static_cast<uint32_t>(std::strlen(slot->text));
}

bool CopyMenuLayerText(const varo::CMenuLayerObject& layer, uint32_t nameHash, const char* text) {
    using namespace menu_text_resolve_detail;
    const varo::MENU_LAYER_TEXT* entry = varo::FindMenuLayerText(layer, nameHash);
    const varo::MenuTextHandle handle = entry != nullptr ? entry->text : varo::FindMenuText(layer, nameHash, 0);
    varo::CMenuTextObject* object = varo::GetMenuText(handle);
    if (object == nullptr) return false;
    if (object->part != nullptr) {
        object->part->SetString(text);  // the component keeps its own copy
        // Readers of the plain text see the part's copy; a part without a font keeps nothing,
        // so the plain text holds a copy of its own.
        if (const char* kept = object->part->GetMessage()) {
            object->text = kept;
            object->textLength = static_cast<uint32_t>(std::strlen(kept));
            return true;
        }
    }
    ResolvedTextSlot* slot = ResolvedTextSlotFor(handle);
    if (slot == nullptr) return false;
    slot->handle = handle;
    std::strncpy(slot->text, text != nullptr ? text : "", kResolvedMenuTextSize - 1);
    slot->text[kResolvedMenuTextSize - 1] = '\0';
    object->text = slot->text;
    object->textLength = static_cast<uint32_t>(std::strlen(slot->text));
    return true;
}

uint32_t CountResolvedMenuTexts() {
    uint32_t count = 0;
    for (const auto& slot : menu_text_resolve_detail::g_resolvedTexts) {
        if (slot.handle != 0 && varo::GetMenuText(slot.handle) != nullptr) ++count;
    }
    return count;
}

}  // namespace vesk
