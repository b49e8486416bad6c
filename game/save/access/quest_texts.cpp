// Quest progress, request purpose and target texts over the quest tables and the quest part. Each
// text passes the message grammar once per number tag and once per name tag (in 4,096-byte work
// buffers), then one replacement pass fills the numbers and highlight tags into the line.
#include "game/save/access/quest_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/noun_grammar.h"
#include "game/save/access/item_queries.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/save/access/quest_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/items/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/data/maps/map_name_text.h"
#include "game/save/quest_status.h"
#include "game/system/seam.h"

namespace vesk {
namespace quest_texts_detail {

// Builds the quest lines that menus show: progress, order purposes, target lists and titles. A
// builder picks a template text, gathers names and counts from the quest tables, flags and
// inventory, runs the template through GrammarText and finishes with Replace, which puts in the
// digits and highlight tags. The output is emptied first, so a builder that returns false leaves
// an empty string. The highlight mode is the one piece of state kept here, and it is used only
// while no colour switch is registered; both the setter and the getter ask for the switch on each
// call.
uint8_t g_highlightMode = 0;

using varo::ConstCrc32;

// Holds a number as digits for the replacement table. The largest 32-bit value takes 10 digits and
// a terminator, so 16 bytes are enough. A number never set stays an empty string, and its tag is
// replaced by nothing. The table entries point into this buffer, so it must outlive the Replace
// call.
struct Number {
    char text[16] = {};
    void Set(uint32_t v) { std::snprintf(text, sizeof text, "%u", v); }
};

// A name for the grammar pass: its word entry when it has one, else its plain text; neither
// leaves the name empty.
struct Name {
    const varo::NounInfoRecord* word = nullptr;
    const char* plain = nullptr;
    bool Given() const { return word != nullptr || plain != nullptr; }
};

// Goes from the parameter record to the base record, since the name belongs to the base. Both the
// word entry and the plain string are filled in, and GrammarText::Named prefers the word.
Name CharaName(uint32_t paramId) {
    const CHARA_PARAM_INFO* param = GetCharaParam(paramId);
    const CHARA_BASE_INFO* base = param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
    if (base == nullptr) return {};
    return {GDSCharaBase::GetName(*base), base->nameString};
}

// Items offer only a word entry; there is no plain text to fall back on.
Name ItemName(uint32_t itemId) {
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    return item != nullptr ? Name{GDSItemConfig::GetItemName(*item), nullptr} : Name{};
}

// A text under the message grammar, one number or name tag at a time.
class GrammarText {
public:
    // A text too long for the work buffer is cut at a whole character.
    explicit GrammarText(const char* text) { varo::CopyWholeChars(m_text[0], varo::kGrammarTextCapacity, text); }
    // Gives the grammar the count that belongs to a tag. The digits themselves come later from the
    // replacement table, so a tag used here needs an entry there as well.
    void Count(const char* tag, uint32_t count) {
        varo::ExpandGrammarText(Next(), varo::kGrammarTextCapacity, Text(), tag, nullptr, nullptr, 0, nullptr, tag, count);
        m_current ^= 1;
    }
    // Passes either the word or a plain string, never both. With neither, an empty string goes in,
    // so the tag still gets a defined, empty name.
    void Named(const char* tag, const Name& name) {
        const char* plain = name.word != nullptr ? nullptr : (name.plain != nullptr ? name.plain : "");
        varo::ExpandGrammarText(Next(), varo::kGrammarTextCapacity, Text(), tag, name.word, plain, 0, tag, nullptr, 0);
        m_current ^= 1;
    }
    const char* Text() const { return m_text[m_current]; }

private:
    // The expansion reads one buffer and writes the other, and the index then flips. Writing into
    // the buffer being read would destroy the text during the pass.
    char* Next() { return m_text[m_current ^ 1]; }
    char m_text[2][varo::kGrammarTextCapacity] = {};
    uint32_t m_current = 0;
};

// Opens a highlight in the colour of the current mode; the tables pair it with the closing entry
// for /HL1.
const char* Highlight() {
    return GetQuestTextHighlightMode() == 1 ? "[CL]" : "[CN]";
}

// The replacement pass: every tag of the table replaced, the others kept.
void Replace(char* out, size_t capacity, const char* text, const varo::NamedTagEntry* entries, uint32_t count) {
    const varo::NamedTagTable table{entries, count};
    varo::ReplaceDelimitedText(out, static_cast<uint32_t>(capacity), text, varo::kNamedTagKeepDesc,
                               const_cast<varo::NamedTagTable*>(&table));
}

// A purpose counted by its type: the name it shows, the count it shows and whether it is met.
struct Counted {
    Name name;
    uint32_t count = 0;
    bool showsCount = false;
    bool met = false;
    bool skip = false;
};

// Serves display only: whether a quest really advances is decided by IsQuestRecordPurposeMet,
// which runs its own checks. Here `met` can become true only for kinds 1, 3, 4, 5 and 8; the
// others supply at most a name or a count.
Counted CountPurpose(const QuestProgressRecord& p) {
    Counted c;
    const uint32_t second = static_cast<uint32_t>(p.secondId);
    switch (p.kind) {
        case 1:
            // A character id without a parameter record drops the whole requirement from the text,
            // including its amount and area.
            c.skip = GetCharaParam(p.id) == nullptr;
            c.name = CharaName(p.id);
            c.count = GetGlobalByteFlag(&second);
            c.showsCount = true;
            c.met = c.count >= p.amount;
            break;
        case 2: c.name = CharaName(p.id); break;
        case 3:
        case 8:
            c.name = ItemName(p.id);
            // A flag takes the place of the inventory: with amount 5, a flag at 3 and 9 items
            // held, the count is 3 and the requirement is not met.
            c.count = second != 0 ? GetGlobalByteFlag(&second) : GetItemCountResolved(p.id, false, false, false);
            c.showsCount = true;
            c.met = c.count >= p.amount;
            break;
        case 4: c.met = GetGlobalBitFlag(&p.id); break;
        case 5: c.met = second == 0 && GetGlobalByteFlag(&p.id) >= p.amount; break;
        case 7: {
            const QuestDataRecord* quest = FindQuestRecord(p.id);
            c.name.plain = quest != nullptr ? GetQuestTitleText(quest->nameTextId) : nullptr;
            break;
        }
        case 12: {
            const GameDataTableSet* data = GetGameDataContainer();
            c.count = data != nullptr ? data->playData.m_Permanent.m_clearSubQstNum : 0;
            c.showsCount = true;
            break;
        }
        default: break;
    }
    return c;
}

// Appends `line` after a line feed (none before the first line), whole characters only.
void AppendLine(char (&out)[kQuestTargetListCapacity], const char* line) {
    // `at` is the byte length so far, without the terminator, which is written back only after the
    // new line has been copied.
    size_t at = std::strlen(out);
    auto put = [&](const char* text) {
        uint32_t length = 0;
        while (*text != '\0') {
            varo::GetTextCharCode(text, &length);
            // An undecodable character still advances by one byte, otherwise the loop would never
            // end.
            if (length == 0) length = 1;
            // One byte is kept for the terminator. With 2 bytes left, a single-byte character fits
            // but a 2-byte one stops the copy before any part of it is written.
            if (at + length >= sizeof out) return false;
            std::memcpy(out + at, text, length);
            at += length;
            text += length;
        }
        return true;
    };
    // If even the line feed does not fit, nothing has been copied and the old terminator still
    // ends the text.
    if (at != 0 && !put("\n")) return;
    put(line);
    out[at] = '\0';
}

// The order quest texts take precedence over the system texts when both have the id. The result is
// null when neither has it, so callers must test it.
const char* TemplateText(uint32_t id) {
    const char* text = TextOf(GetZaduzoravQuestText(id));
    return text != nullptr ? text : TextOf(GetSystemTextById(id));
}

}  // namespace quest_texts_detail

using namespace quest_texts_detail;

// Only mode 1 selects the other colour. With a switch registered, any other mode reads back as 0,
// while the local fallback returns the stored value as it was given.
void SetQuestTextHighlightMode(uint8_t mode) {
    if (const IHighlightColorSwitch* colors = Seam<IHighlightColorSwitch>::Get()) {
        colors->SetAnotherColor(mode == 1);
        return;
    }
    g_highlightMode = mode;
}

uint8_t GetQuestTextHighlightMode() {
    if (const IHighlightColorSwitch* colors = Seam<IHighlightColorSwitch>::Get()) return colors->UsesAnotherColor() ? 1 : 0;
    return g_highlightMode;
}

// Steps 0 and 1 give the open text, 2 to 254 the progress text and 255 or more the done text.
// Quests other than story quests have none.
const char* GetDatabasePurposeText(const QuestDataRecord* quest, uint32_t step) {
    if (quest == nullptr || quest->kind != 5) return nullptr;
    const uint32_t id = step < 2     ? varo::CalcNameHash("database_purpose_open")
                        : step < 255 ? varo::CalcNameHash("database_purpose_progress")
                                     : varo::CalcNameHash("database_purpose_done");
    return TextOf(GetDataBaseText(id));
}

// The template has room for a single target, so the requirements are folded together: a later
// name, amount or count replaces an earlier one, while the area comes from the first source whose
// condition holds. Story quests and phases outside 2 to 254 are refused, which also makes the cast
// to a byte lossless.
bool BuildQuestProgressText(char (&out)[kQuestLineCapacity], const QuestDataRecord* quest, uint32_t phase) {
    out[0] = '\0';
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    if (quests == nullptr || quest == nullptr || quest->kind == 5 || phase < 2 || phase > 254) return false;
    const QuestPhaseRecord* record = quests->FindQuestPhase(quest, static_cast<uint8_t>(phase));
    if (record == nullptr) return false;
    // The phase argument only picks the record; whether the alternative text applies is judged on
    // the quest's stored state.
    const bool allMet = record->alternativeTextId != 0 && IsQuestRecordPurposeMet(quest, true);
    const char* text = TextOf(GetQuestPurposeText(allMet ? record->alternativeTextId : record->textId));
    if (text == nullptr) return false;

    Name name, area, areaChara;
    bool areaFound = false;
    Number need, shown, purposes, fulfilled;
    uint32_t needValue = 0, shownValue = 0;
    char reqNum[kQuestLineCapacity] = {};
    uint32_t met = 0;
    for (uint32_t i = 0; i < record->progressCount; ++i) {
        const QuestProgressRecord* p = quests->m_progress.At(static_cast<int32_t>(uint32_t{record->firstProgress} + i));
        if (p == nullptr) continue;
        const Counted c = CountPurpose(*p);
        if (c.skip) continue;
        met += c.met ? 1 : 0;
        // A requirement without a name leaves the name of an earlier one in place.
        if (c.name.Given()) name = c.name;
        for (uint32_t s = 0; !areaFound && s < p->sourceCount; ++s) {
            const QuestPurposeSourceRecord* source =
                quests->m_purposeSources.At(static_cast<int32_t>(uint32_t{p->firstSource} + s));
            if (source == nullptr || source->purposeId == 0 || !EvaluateCondition(source->condition)) continue;
            // The location's caption names the area (its place id) and the character met there.
            const QuestPurposeRecord* caption = quests->FindPurposeRecord(source->purposeId);
            // Set even when the caption is missing, so the first source that holds ends the search
            // for the remaining requirements too.
            areaFound = true;
            if (caption != nullptr) {
                area.word = GetAreaNameWord(static_cast<uint32_t>(caption->placeId));
                areaChara.word = GetCharaWord(static_cast<uint32_t>(caption->value4));
            }
        }
        // An amount of 0 means nothing to show and keeps the amount of an earlier requirement.
        if (p->amount != 0) {
            needValue = p->amount;
            need.Set(p->amount);
        }
        if (c.showsCount) {
            // The shown count stops at the amount: 8 held of 5 needed shows 5.
            shownValue = std::min(c.count, p->amount);
            shown.Set(shownValue);
            // Cleared for each counted requirement, so the extra text always belongs to the latest
            // one.
            reqNum[0] = '\0';
            // Filled only once the count is reached and more than one was asked for: 4 of 3 fills
            // it, 1 of 1 leaves it empty. The digits in `need` were set just above from this same
            // amount.
            if (c.count >= p->amount && p->amount > 1) {
                const char* count = TextOf(GetSystemTextById(ConstCrc32("sysmes_item_count_01")));
                const varo::NamedTagEntry tag[] = {{ConstCrc32("NUM"), need.text}};
                if (count != nullptr) Replace(reqNum, sizeof reqNum, count, tag, 1);
            }
        }
    }
    purposes.Set(record->progressCount);
    fulfilled.Set(met);
    GrammarText grammar(text);
    grammar.Count("TARGET1_NUM", needValue);
    grammar.Count("TARGET1_CNT", shownValue);
    grammar.Count("PROG_NUM", record->progressCount);
    grammar.Count("PROG_CNT", met);
    grammar.Named("TARGET1", name);
    grammar.Named("AREA", area);
    grammar.Named("PPS_CHARA", areaChara);
    // The entries point to the local numbers and to `reqNum`, so these must stay unchanged until
    // Replace has run.
    const varo::NamedTagEntry table[] = {
        {ConstCrc32("TARGET1_NUM"), need.text}, {ConstCrc32("TARGET1_CNT"), shown.text},
        {ConstCrc32("JP_REQNUM"), reqNum},      {ConstCrc32("oc"), "<oc>"},
        {ConstCrc32("PROG_NUM"), purposes.text}, {ConstCrc32("PROG_CNT"), fulfilled.text},
        {ConstCrc32("HL1"), Highlight()},       {ConstCrc32("/HL1"), "[C]"}};
    Replace(out, sizeof out, grammar.Text(), table, static_cast<uint32_t>(std::size(table)));
    return true;
}

// Builds an inner purpose line and, when an outer template is given, places it inside that. The
// accepted order, if there is one, replaces the entry passed in, so its own count and target are
// shown; the entry serves only for an order not yet accepted.
bool BuildZaduzoravPurposeText(char (&out)[kQuestLineCapacity], uint32_t orderId, const VS_QUEST_ZADUZORAV_INFO* entry,
                               uint32_t textId, uint32_t outerTextId) {
    out[0] = '\0';
    CGDDQuestStatus* status = GetQuestStatus();
    if (LoadedGameTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig) == nullptr || status == nullptr) {
        return false;
    }
    const VS_QUEST_ZADUZORAV_INFO* accepted = status->FindAcceptedZaduzoravQuest(orderId);
    const VS_QUEST_ZADUZORAV_INFO* e = accepted != nullptr ? accepted : entry;
    if (e == nullptr) return false;
    const bool complete = status->IsZaduzoravQuestComplete(orderId);
    static constexpr uint32_t kTemplates[3][2] = {
        {ConstCrc32("pps_tsuba_consume"), ConstCrc32("pps_tsuba_consume_rpt")},
        {ConstCrc32("pps_tsuba_equip"), ConstCrc32("pps_tsuba_equip_rpt")},
        {ConstCrc32("pps_tsuba_defeat"), ConstCrc32("pps_tsuba_defeat_rpt")}};
    // Must precede the template choice, where the order type minus 1 is the row index.
    if (e->orderType == 0) return false;
    uint32_t templateId = textId;
    // An explicit text id wins over the built-in templates. Without one, type 2 on a completed
    // order takes row 1, column 1, which is pps_tsuba_equip_rpt.
    if (templateId == 0 && e->orderType <= 3) templateId = kTemplates[e->orderType - 1][complete ? 1 : 0];
    const char* inner = TemplateText(templateId);
    if (inner == nullptr) return false;

    char innerText[kQuestLineCapacity] = {};
    const uint32_t target = e->info.target_id_crc;
    if (target != 0) {
        // Types 1 and 2 name an item and type 3 a character; another type has no name, so its
        // inner text stays empty.
        const bool item = e->orderType == 1 || e->orderType == 2;
        const Name name = item ? ItemName(target) : (e->orderType == 3 ? CharaName(target) : Name{});
        Number need, count;
        need.Set(e->info.need_num);
        uint32_t shown = e->info.count;
        // An item order not yet accepted has no count of its own, so the held items stand in,
        // capped at the need: 8 held of 5 shows 5.
        if (item && accepted == nullptr && e->info.count == 0) {
            shown = std::min<uint32_t>(GetItemCountResolved(target, false, false, false), e->info.need_num);
        } else if (item && accepted != nullptr && entry == nullptr && accepted->phase == 255) {
            // For an accepted order in phase 255, asked for without an entry, the held number is
            // shown uncapped, so 8 held of 5 shows 8.
            shown = GetItemCountResolved(target, false, false, false);
        }
        count.Set(shown);
        if (name.Given()) {
            GrammarText grammar(inner);
            grammar.Count("TARGET1_NUM", e->info.need_num);
            grammar.Count("TARGET1_CNT", shown);
            grammar.Named("TARGET1", name);
            const varo::NamedTagEntry table[] = {{ConstCrc32("TARGET1_NUM"), need.text}, {ConstCrc32("TARGET1_CNT"), count.text},
                                                 {ConstCrc32("oc"), "<oc>"},           {ConstCrc32("Cap"), "<Cap>"},
                                                 {ConstCrc32("HL1"), Highlight()},     {ConstCrc32("/HL1"), "[C]"}};
            Replace(innerText, sizeof innerText, grammar.Text(), table, static_cast<uint32_t>(std::size(table)));
        }
    } else {
        // Without a target there is nothing to fill in, so the template is copied as it stands,
        // cut to the buffer size.
        std::snprintf(innerText, sizeof innerText, "%s", inner);
    }
    const char* outer = outerTextId != 0 ? TemplateText(outerTextId) : nullptr;
    // An outer id whose text is not found is treated like no outer id, and the inner line alone is
    // the result.
    if (outer == nullptr) {
        // Both arrays have the same capacity, so the whole buffer is copied together with its
        // terminator.
        std::memcpy(out, innerText, sizeof out);
        return true;
    }
    const varo::NamedTagEntry table[] = {{ConstCrc32("PURPOSE"), innerText}, {ConstCrc32("oc"), "<oc>"}, {ConstCrc32("Cap"), "<Cap>"}};
    Replace(out, sizeof out, outer, table, static_cast<uint32_t>(std::size(table)));
    return true;
}

// Writes one line per requirement of the current purpose, stopping at the buffer's end through
// AppendLine. A quest whose state has no phase record gives false.
bool BuildQuestTargetList(char (&out)[kQuestTargetListCapacity], uint32_t questId) {
    out[0] = '\0';
    const GDSQuestConfig* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const QuestDataRecord* quest = quests != nullptr ? quests->FindQuestRecord(questId) : nullptr;
    if (quest == nullptr || quest->phaseCount == 0) return false;
    const uint8_t phase = GetQuestState(quest->kind, quest->number);
    const QuestPhaseRecord* record = quests->FindQuestPhase(quest, phase);
    if (record == nullptr) return false;
    const char* line = TextOf(GetSystemTextById(ConstCrc32("sysmes_quest_pps_target")));
    for (uint32_t i = 0; i < record->progressCount; ++i) {
        const QuestProgressRecord* p = quests->m_progress.At(static_cast<int32_t>(uint32_t{record->firstProgress} + i));
        if (p == nullptr) continue;
        // Only item kinds get a name and numbers; the others show 0 for both and an empty name.
        const bool item = p->kind == 3 || p->kind == 8;
        Number need, held;
        need.Set(item ? p->amount : 0);
        // Taken from the inventory even when the requirement has a flag, and not capped at the
        // need, unlike the count in BuildQuestProgressText.
        held.Set(item ? GetItemCountResolved(p->id, false, false, false) : 0);
        char one[kQuestTargetListCapacity] = {};
        if (line != nullptr) {
            // Both number tags take the need in the grammar: the held count is only shown.
            const uint32_t needValue = item ? p->amount : 0;
            GrammarText grammar(line);
            grammar.Count("TARGET1_NUM", needValue);
            grammar.Count("TARGET1_CNT", needValue);
            grammar.Named("TARGET1", item ? ItemName(p->id) : Name{});
            const varo::NamedTagEntry table[] = {{ConstCrc32("TARGET1_NUM"), need.text},
                                                 {ConstCrc32("TARGET1_CNT"), held.text},
                                                 {ConstCrc32("Cap"), "<Cap>"}};
            Replace(one, sizeof one, grammar.Text(), table, static_cast<uint32_t>(std::size(table)));
        }
        AppendLine(out, one);
    }
    return true;
}

// The text must not be the output buffer itself, because that is emptied before the text is read.
// A null text gives an empty string.
void ConvertHighlightTags(char (&out)[kQuestLineCapacity], const char* text) {
    out[0] = '\0';
    if (text == nullptr) return;
    const varo::NamedTagEntry table[] = {{ConstCrc32("HL1"), Highlight()}, {ConstCrc32("/HL1"), "[C]"}};
    Replace(out, sizeof out, text, table, 2);
}

const char* GetQuestTitleText(const QuestDataRecord* quest) {
    return quest != nullptr && quest->nameTextId != 0 ? GetQuestTitleText(quest->nameTextId) : nullptr;
}

// An unknown id gives a null record, which the overload above turns into a null title.
const char* GetQuestTitleTextById(uint32_t questId) {
    return GetQuestTitleText(FindQuestRecord(questId));
}

// May be null while no window is registered, so the result has to be tested on each use.
const IQuestInfoWindow* GetQuestInfoWindow() {
    return Seam<IQuestInfoWindow>::Get();
}

}  // namespace vesk
