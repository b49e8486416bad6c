// Object names inside sentences (see menu_item_name.h).
#include "game/menu/menu_item_name.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/noun_grammar.h"
#include "engine/menu/text/system_font.h"
#include "game/data/army/army_mission_info.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/items/item_config.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"

namespace vesk {
namespace item_name_detail {

// What a kind names: its word and the count tag it writes by default (null: the empty name).
struct ItemNameLookup {
    // Null means nothing was found, whatever the other fields say; FormatItemNameText tests this
    // field first.
    const varo::NounInfoRecord* word = nullptr;
    const char* countTag = nullptr;
    // Set for kind 15 alone; it asks for the name to be wrapped in the colour of rarity 0.
    bool colourCommon = false;
};

const varo::NounInfoRecord* ItemWord(uint32_t id) {
    const ItemHeader* item = id != 0 ? GetItemRecord(id) : nullptr;
    return item != nullptr ? GDSItemConfig::GetItemName(*item) : nullptr;
}

// Resolves kind and id to a word in two steps for most kinds: find the record, then the text it
// names. A miss at either step leaves the word null. The count tag may already be set by then,
// which is harmless because callers look at the word first.
ItemNameLookup LookUpKind(uint32_t kind, uint32_t id) {
    ItemNameLookup found;
    if (id == 0) return found;
    switch (kind) {
        case 0:
        case 15:
            found.word = ItemWord(id);
            found.countTag = "ITEM_NUM";
            found.colourCommon = kind == 15;
            break;
        case 1:
            found.word = GetCharaBaseName(id);
            found.countTag = "CHARA_NUM";
            break;
        case 2:
            found.word = GetCharaNameOfParam(id);
            found.countTag = "CHARA_NUM";
            break;
        case 3: {
            const auto* missions = LoadedGameTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig);
            const ArmyBattleMissionRecord* mission = missions != nullptr ? missions->FindArmyBattleMissionRecord(id) : nullptr;
            found.word = mission != nullptr ? GetArmyBattleText(mission->v3) : nullptr;
            found.countTag = "MISSION_LV";
            break;
        }
        case 4: {
            const KingdomBuildingRecord* building = FindBuildingConfig(id);
            // Buildings, and likewise abilities, passive skills and skill words, set no count tag,
            // so their count goes under the empty name unless the caller overrides it.
            found.word = building != nullptr ? GetKingdomNounText(kingdom::NameTextId(*building)) : nullptr;
            break;
        }
        case 5: {
            const KingdomAbilityRecord* ability = FindAbilityConfig(id);
            found.word = ability != nullptr ? GetKingdomNounText(kingdom::NameTextId(*ability)) : nullptr;
            break;
        }
        case 11: {
            const auto* passives = LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
            const PassiveSkillRecord* skill = passives != nullptr ? passives->FindBattlePassiveSkillRecord(id) : nullptr;
            // A missing skill and a skill whose text id is 0 are treated alike, and the word
            // lookup is skipped for both.
            const uint32_t text = skill != nullptr ? passive_fields::NameTextId(*skill) : 0;
            found.word = text != 0 ? GetBattleSkillWord(text) : nullptr;
            break;
        }
        // Here the id is already the text id, so no record is looked up.
        case 22: found.word = GetBattleSkillWord(id); break;
        default: break;
    }
    return found;
}

// "TAG" or a prefixed "..._TAG", but not the grammar block tags, which also end in the name.
bool IsNounTagOf(const char* inner, size_t length, const char* tagBase, size_t baseLength) {
    // The length test comes first so that the suffix pointer cannot fall before the start of the
    // tag. `inner` is not terminated at the tag's end, hence the bounded compare.
    if (length < baseLength || std::strncmp(inner + length - baseLength, tagBase, baseLength) != 0) return false;
    if (length == baseLength) return true;
    // With the base "ITEM", "DEF_ITEM" is accepted and "XITEM" is not.
    if (inner[length - baseLength - 1] != '_') return false;
    // "IF_ITEM" and "ENDIF_ITEM" pass the suffix and underscore tests, so they are ruled out by
    // how they begin. Wrapping them would put colour tags around a condition instead of a name.
    for (const char* block : {"IF_", "ELSE", "ENDIF_"}) {
        if (std::strncmp(inner, block, std::strlen(block)) == 0) return false;
    }
    return true;
}

// Every noun tag of `tagBase` ("<...TAG>") wrapped in the colour tag, so the name alone is
// coloured whatever article and case the tag asks for.
void WrapNounTags(char* out, uint32_t capacity, const char* message, const char* tagBase, const char (&colour)[7]) {
    const size_t baseLength = std::strlen(tagBase);
    uint32_t used = 0;
    // Appends all n bytes or none and reports which. Since `used` always stays below the capacity,
    // the terminator written after the loop has a place.
    const auto put = [&](const char* text, size_t n) {
        // Leave room for the terminator; only whole tags and whole characters are written.
        if (used + n >= capacity) return false;
        std::memcpy(out + used, text, n);
        used += static_cast<uint32_t>(n);
        return true;
    };
    bool room = true;
    for (const char* p = message; *p != '\0' && room;) {
        // A '<' with no '>' after it is no tag and is copied like an ordinary character.
        const char* close = *p == '<' ? std::strchr(p, '>') : nullptr;
        const size_t inner = close != nullptr ? static_cast<size_t>(close - p - 1) : 0;
        if (close != nullptr && IsNounTagOf(p + 1, inner, tagBase, baseLength)) {
            char open[12];
            std::snprintf(open, sizeof open, "[#%s]", colour);
            // With the colour "ffffff", "<ITEM>" becomes "[#ffffff]<ITEM>[#]", 12 bytes longer.
            // The first piece that does not fit ends the walk.
            room = put(open, std::strlen(open)) && put(p, static_cast<size_t>(close + 1 - p)) && put("[#]", 3);
            p = close + 1;
            continue;
        }
        // A byte that starts no sequence (0xFE, 0xFF) still moves the walk on by one.
        const uint32_t lead = varo::Utf8Length(static_cast<uint8_t>(*p));
        const size_t n = lead > 1 ? lead : 1;
        // Counts only the bytes present before the terminator, so a multi-byte character cut off
        // at the message's end does not carry the read past it.
        size_t whole = 0;
        while (whole < n && p[whole] != '\0') ++whole;
        room = put(p, whole);
        p += whole;
    }
    out[used] = '\0';
}

}  // namespace item_name_detail

const char* RarityFontName(uint32_t rarity) {
    static constexpr const char* kNames[] = {"rare01_01_font", "rare04_01_font", "rare05_01_font",
                                             "rare03_01_font", "rare06_01_font", "rare07_01_font"};
    return rarity < 6 ? kNames[rarity] : kNames[0];
}

bool FormatRarityColour(char (&out)[7], const char* fontName) {
    out[0] = '\0';
    const varo::CSystemFont* font = fontName != nullptr ? varo::FindFont(varo::CalcNameHash(fontName)) : nullptr;
    if (font == nullptr) return false;
    // The mask drops the top byte, which keeps the text to six digits and the terminator in seven
    // bytes: 0xFF00A0FF gives "00a0ff".
    std::snprintf(out, sizeof out, "%06x", font->GetColor() & 0xFFFFFFu);
    return true;
}

// Looks the word up, colours the noun tags if the kind asks for it, then lets the grammar
// expansion write the result. The return value tells whether a word was found, so false can still
// come with usable text in `out`.
bool FormatItemNameText(char* out, uint32_t capacity, const char* message, uint32_t kind, const char* tagBase,
                        uint32_t id, uint8_t capitalise, const char* conditionOverride, const char* countTagOverride,
                        uint32_t count) {
    using namespace item_name_detail;
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (message == nullptr) return false;
    // A null tag base skips the lookup and so ends in the plain copy below; past that point
    // tagBase is known to be non-null.
    const ItemNameLookup found = tagBase != nullptr ? LookUpKind(kind, id) : ItemNameLookup{};
    if (found.word == nullptr) {
        varo::CopyWholeChars(out, capacity, message);
        return false;
    }
    const char* source = message;
    char coloured[kItemNameTextCapacity];
    char colour[7];
    // Colouring has to come before the expansion, while the tags that mark the name are still in
    // the message. If the font is not loaded, the name is written uncoloured.
    if (found.colourCommon && FormatRarityColour(colour, RarityFontName(0))) {
        WrapNounTags(coloured, sizeof coloured, message, tagBase, colour);
        source = coloured;
    }
    // The count conditions are resolved also without a count tag, under the empty name.
    const char* countTag =
        countTagOverride != nullptr ? countTagOverride : found.countTag != nullptr ? found.countTag : "";
    varo::ExpandGrammarTextWithCount(out, capacity, source, tagBase, found.word, nullptr, capitalise, conditionOverride,
                                     countTag, count);
    return true;
}

}  // namespace vesk
