// The general commands that give scripts texts of the game's tables, nouns in the base form of
// the current language, texts with named tags replaced, and the language. Every text result is a
// Lua string built in a bounded buffer; a missing text is the empty text unless a command says
// otherwise. A tag list holds at most 8 tags and starts with the language tag.
#include <cstdio>
#include <cstring>

#include "engine/app/app_init.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/text/grammar_text.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/data/data_groups.h"
#include "game/data/text_map.h"
#include "game/data/text_map_lookup.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_item_name.h"

namespace vesk::cmd_general {

namespace {

constexpr uint32_t kScriptTagCapacity = 8;
constexpr uint32_t kTagTextSize = 1024;
constexpr uint32_t kNounTextSize = 256;

// A tag list of at most 8 entries, the language tag first.
struct ScriptTagList {
    varo::NamedTagEntry entries[kScriptTagCapacity];
    uint32_t count = 0;

    ScriptTagList() {
        TextTagArgs args;
        InitTextTagArgs(args);
        entries[count++] = args.entries[0];  // "LG"
    }
    bool Add(uint32_t nameHash, const char* text) {
        if (count >= kScriptTagCapacity) return false;
        entries[count++] = {nameHash, text};
        return true;
    }
    bool Replace(char* out, uint32_t capacity, const char* text) const {
        const varo::NamedTagTable table{entries, count};
        return varo::ReplaceDelimitedText(out, capacity, text, varo::kNamedTagDesc, const_cast<varo::NamedTagTable*>(&table));
    }
};

uint8_t VariantArg(varo::LuaCommandContext* context, uint32_t argumentCount, int32_t k) {
    return argumentCount > static_cast<uint32_t>(k) ? static_cast<uint8_t>(context->GetNumber(k)) : 0;
}

bool PushTextEntry(varo::LuaCommandContext* context, TextEntry entry) {
    return context->PushString(entry != nullptr && *entry != nullptr ? *entry : "");
}

// The base-form template of a noun in the current language.
const char* NounTemplate() {
    switch (varo::GetGameLanguage()) {
        case 6: return "<INDEF_SGL_NOM_*>";
        case 12: return "<SGL_N_*>";
        default: return "<*>";
    }
}

// The noun (a word of a table, or a plain text) written into the language's base-form template.
bool PushNounText(varo::LuaCommandContext* context, const varo::NounInfoRecord* word, const char* plain) {
    char out[kNounTextSize] = {};
    varo::ExpandGrammarText(out, sizeof out, NounTemplate(), "*", word, plain != nullptr ? plain : "", 1, nullptr,
                            nullptr, 0);
    out[sizeof out - 1] = '\0';
    return context->PushString(out);
}

const char* WordText(const varo::NounInfoRecord* word) {
    return word != nullptr && word->forms[0] != nullptr ? word->forms[0] : "";
}

}  // namespace

bool CMND_TEXT_GET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return PushTextEntry(context, GetTextAnyTable(context->GetNumber(0), VariantArg(context, argumentCount, 1)));
}

bool CMND_IS_TEXT_AVAILABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    return context->PushBool(GetTextAnyTable(context->GetNumber(0), VariantArg(context, argumentCount, 1)) != nullptr);
}

bool CMND_SYSTEM_TEXT_GET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    return PushTextEntry(context, GetSystemTextById(context->GetNumber(0), VariantArg(context, argumentCount, 1)));
}

bool CMND_SYSTEM_NOUN_GET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    return context->PushString(WordText(GetSystemText(context->GetNumber(0), VariantArg(context, argumentCount, 1))));
}

bool CMND_KINGDOM_NOUN_GET(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    const varo::NounInfoRecord* word = GetKingdomNounText(context->GetNumber(0), VariantArg(context, argumentCount, 1));
    return PushNounText(context, word, WordText(word));
}

bool CMND_MAKE_NOUN_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) {
        context->PushString("");
        return false;
    }
    const char* noun = context->GetString(0);
    return PushNounText(context, nullptr, noun != nullptr ? noun : "");
}

bool CMND_GET_TALKER_CHARA_NAME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return context->PushBool(false);
    const uint32_t talker = context->GetNumber(0);
    return context->PushString(WordText(GetTalkerName(talker, 0)));
}

// Who speaks the talk text: the talker's name id, the second id and the talker flag; 0, 0, false
// when no text map holds it.
bool CMND_GET_TALKER_NAME_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return context->PushBool(false);
    const uint8_t variant = static_cast<uint8_t>(context->GetNumber(1) & 0xFFu);
    const TextMapRecord* record = FindTalkTextMapRecord(context->GetNumber(0), variant);
    return context->ReserveResults(3) && context->PushUnsigned(record != nullptr ? record->speakerCharaId : 0) &&
           context->PushUnsigned(record != nullptr ? record->talkerNameId : 0) &&
           context->PushBool(record != nullptr && record->talkerFlag != 0);
}

// The text with its tags replaced: the language tag, the pairs from argument 3 on in order while
// the list has room, then "Cap" kept as the font's capital tag when room is left.
bool CMND_TEXT_CONVERT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    const char* text = context->GetString(0);
    if (text == nullptr) return false;
    ScriptTagList tags;
    for (uint32_t k = 2; k + 1 < argumentCount; k += 2) {
        const char* replacement = context->GetString(static_cast<int32_t>(k + 1));
        if (!tags.Add(context->GetNumber(static_cast<int32_t>(k)), replacement != nullptr ? replacement : "")) break;
    }
    tags.Add(varo::ConstCrc32("Cap"), "<Cap>");
    char out[kTagTextSize];
    tags.Replace(out, sizeof out, text);
    return context->PushString(out);
}

// The text expanded by the grammar for the number under the tag name, then (unless told not to)
// the tag replaced by the number.
bool CMND_MAKE_NUM_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) {
        context->PushString("");
        return false;
    }
    const char* text = context->GetString(0);
    const char* tagName = context->GetString(1);
    const int32_t number = context->GetInt(2);
    const bool replace = argumentCount < 4 || context->GetBool(3);
    if (text == nullptr || tagName == nullptr) {
        context->PushString("");
        return false;
    }
    char expanded[kTagTextSize] = {};
    varo::ExpandGrammarText(expanded, sizeof expanded, text, tagName, nullptr, nullptr, 0, nullptr, tagName,
                            static_cast<uint32_t>(number));
    expanded[sizeof expanded - 1] = '\0';
    if (!replace) return context->PushString(expanded);
    char printed[16];
    std::snprintf(printed, sizeof printed, "%d", number);
    ScriptTagList tags;
    tags.Add(varo::CalcNameHash(tagName), printed);
    tags.Add(varo::ConstCrc32("Cap"), "<Cap>");
    char out[kTagTextSize];
    tags.Replace(out, sizeof out, expanded);
    return context->PushString(out);
}

// The text with the name of a game object (kind and id) under the tag name: the optional second
// name chooses the grammar blocks, the count (default 1) fills the count tag, the number is the
// capitalisation and the further text overrides the kind's count tag. An object that is not found
// leaves the text as it is.
bool CMND_GAMEDATA_NOUN_TYPE_CONVERT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) {
        context->PushString("");
        return false;
    }
    const char* text = context->GetString(0);
    const char* tagName = context->GetString(2);
    if (text == nullptr || tagName == nullptr) return false;
    const char* conditionName = argumentCount > 4 ? context->GetString(4) : nullptr;
    const uint32_t count = argumentCount > 5 ? context->GetNumber(5) : 1;
    const uint8_t capitalise = argumentCount > 6 ? static_cast<uint8_t>(context->GetNumber(6)) : 0;
    const char* countTag = argumentCount > 7 ? context->GetString(7) : nullptr;
    char out[kItemNameTextCapacity];
    FormatItemNameText(out, sizeof out, text, static_cast<uint32_t>(context->GetInt(1)), tagName,
                       context->GetNumber(3), capitalise, conditionName, countTag, count);
    return context->PushString(out);
}

// The text with the word of a system text entry (id and variant) under the noun tag: the optional
// tag name chooses the grammar blocks, the count (default 1) fills the count tag, the number is the
// capitalisation and the further text names the count tag.
bool CMND_NOUN_INFO_CONVERT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) {
        context->PushString("");
        return false;
    }
    const char* text = context->GetString(0);
    const char* noun = context->GetString(1);
    if (text == nullptr || noun == nullptr) return false;
    const varo::NounInfoRecord* word =
        GetSystemText(context->GetNumber(2), static_cast<uint8_t>(context->GetNumber(3)));
    if (word == nullptr) {
        context->PushString("");
        return false;
    }
    const char* conditionName = argumentCount > 4 ? context->GetString(4) : nullptr;
    const uint32_t count = argumentCount > 5 ? context->GetNumber(5) : 1;
    const uint8_t capitalise = argumentCount > 6 ? static_cast<uint8_t>(context->GetNumber(6)) : 0;
    const char* countTag = argumentCount > 7 ? context->GetString(7) : nullptr;
    char out[kItemNameTextCapacity];
    varo::ExpandGrammarTextWithCount(out, sizeof out, text, noun, word, nullptr, capitalise, conditionName,
                                     countTag != nullptr ? countTag : "", count);
    out[sizeof out - 1] = '\0';
    return context->PushString(out);
}

// A number text in the language's decimal mark: a comma except in Japanese and English.
bool CMND_RESOLVE_NUMBER_TEXT_DECIMAL_COMMA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || !context->IsString(0)) return false;
    const char* text = context->GetString(0);
    if (text == nullptr) return false;
    char out[256] = {};
    std::strncpy(out, text, sizeof out - 1);
    if (varo::GetGameLanguage() > 1) {
        for (char* c = out; *c != '\0'; ++c) {
            if (*c == '.') *c = ',';
        }
    }
    return context->PushString(out);
}

bool CMND_GET_LANGUAGE_CODE(varo::LuaCommandContext* context, uint32_t) {
    return context->PushInt(varo::GetGameLanguage());
}

bool CMND_GET_REGION_CODE(varo::LuaCommandContext* context, uint32_t) {
    return context->PushInt(varo::GetGameLanguageVariant());
}

}  // namespace vesk::cmd_general
