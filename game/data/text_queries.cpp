// Text getters: one table per getter, the loaded test before the id test.
#include "game/data/text_queries.h"

#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/file/res_text.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/language_code.h"
#include "engine/foundation/text/text_format.h"
#include "engine/object/property/system_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/data/record_lookups.h"
#include "game/system/seam.h"
#include "game/timer/timer_list.h"

namespace vesk {
namespace text_queries_detail {

// Folds a missing root, an empty slot and a table that is not loaded into one null, which the
// lookups below turn into an empty result.
const varo::CResText* LoadedText(GameDataSlot slot) {
    const GameDataRoot* root = GetGameDataRoot();
    const varo::CResText* table = root != nullptr ? root->GetTable<varo::CResText>(slot) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

TextEntry Text(const varo::CResText* table, uint32_t id, uint8_t variant) {
    // The loaded test is repeated here because GetEventText passes a table straight from the root,
    // without going through LoadedText.
    if (table == nullptr || !table->IsLoaded() || id == 0) return nullptr;
    return table->Find(id, variant);
}

WordEntry Word(const varo::CResText* table, uint32_t id, uint8_t variant) {
    if (table == nullptr || !table->IsLoaded() || id == 0) return nullptr;
    return table->FindWord(id, variant);
}

TextEntry Text(GameDataSlot slot, uint32_t id, uint8_t variant) {
    return Text(LoadedText(slot), id, variant);
}

WordEntry Word(GameDataSlot slot, uint32_t id, uint8_t variant) {
    return Word(LoadedText(slot), id, variant);
}

// Minutes, seconds and hundredths of a remaining time; a negative or NaN time counts as 0.
struct TimerDigits {
    uint32_t minutes;
    uint32_t seconds;
    uint32_t hundredths;
};

TimerDigits SplitTime(float t) {
    // Written as a negated comparison so that NaN, which fails each ordered comparison, becomes 0
    // as well.
    if (!(t > 0.0f)) t = 0.0f;
    const uint32_t whole = varo::TruncToU32(t);
    const float fraction = t - static_cast<float>(whole);
    // Each part is cut off, not rounded, so the hundredths do not carry into the seconds. A time
    // of 125.5 gives whole 125 and fraction 0.5, hence 2 minutes, 5 seconds and 50 hundredths.
    return {whole / 60, whole % 60, varo::TruncToU32(fraction * 100.0f)};
}

// Each buffer must hold kTimerDigitsCapacity characters. Two digits are the least width, not the
// most: 6000 seconds are 100 minutes, which needs three digits.
void WriteDigits(const TimerDigits& d, char* minutes, char* seconds, char* hundredths) {
    varo::FormatToBuffer(minutes, kTimerDigitsCapacity, "%02d", d.minutes);
    varo::FormatToBuffer(seconds, kTimerDigitsCapacity, "%02d", d.seconds);
    varo::FormatToBuffer(hundredths, kTimerDigitsCapacity, "%02d", d.hundredths);
}

// Blocks come from the one-frame area and nothing here frees them, so a caller that needs the text
// for longer has to copy it. The result can be null.
char* FrameBlock(uint64_t size) {
    return static_cast<char*>(varo::AllocateFromAllocator(size, varo::kAreaOneFrame, {16, 0}));
}

}  // namespace text_queries_detail

using text_queries_detail::Text;
using text_queries_detail::Word;

TextEntry GetSystemTextById(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::SystemText, id, variant);
}
WordEntry GetSystemText(const uint32_t& id, uint8_t variant) {
    return Word(GameDataSlot::SystemText, id, variant);
}
WordEntry GetKingdomNounText(const uint32_t& id, uint8_t variant) {
    return Word(GameDataSlot::KingdomText, id, variant);
}
// Getters without a variant parameter look up variant 0.
WordEntry GetArmyBattleText(const uint32_t& id) {
    return Word(GameDataSlot::ArmyBattleText, id, 0);
}
WordEntry GetBattleSkillWord(const uint32_t& id) {
    return Word(GameDataSlot::BattleSkillText, id, 0);
}
TextEntry GetArmyBattleCommonText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::ArmyBattleCommonText, id, variant);
}
TextEntry GetCommonTalkText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::CommonTalkText, id, variant);
}

TextEntry GetEventText(const uint32_t& id, uint8_t variant) {
    const GameDataRoot* root = GetGameDataRoot();
    const IEventTextSlot* source = Seam<IEventTextSlot>::Get();
    // The slot is chosen as in FindEventTalkTextMapRecord, so a talk's text and its speaker record
    // come from the same event slot. Change both together.
    const uint32_t slot = source != nullptr ? source->GetEventTextSlot() : 0;
    if (root == nullptr || slot >= kEventSlotCount) return nullptr;
    return Text(root->m_eventTexts[slot], id, variant);
}

TextEntry GetItemText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::ItemText, id, variant);
}
WordEntry GetItemWord(const uint32_t& id, uint8_t variant) {
    return Word(GameDataSlot::ItemText, id, variant);
}
TextEntry GetKingdomText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::KingdomText, id, variant);
}
TextEntry GetNpcText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::NpcText, id, variant);
}
WordEntry GetNpcWord(const uint32_t& id) {
    return Word(GameDataSlot::NpcText, id, 0);
}
WordEntry GetCharaWord(const uint32_t& id) {
    return Word(GameDataSlot::CharaText, id, 0);
}
TextEntry GetDataBaseText(const uint32_t& id) {
    return Text(GameDataSlot::DataBaseText, id, 0);
}
WordEntry GetDataBaseWord(const uint32_t& id) {
    return Word(GameDataSlot::DataBaseText, id, 0);
}
TextEntry GetLeafBookText(const uint32_t& id) {
    return Text(GameDataSlot::LeafBookText, id, 0);
}
WordEntry GetShopWord(const uint32_t& id) {
    return Word(GameDataSlot::ShopText, id, 0);
}
TextEntry GetPhaseText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::PhaseText, id, variant);
}
TextEntry GetZozozTalkText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::ZozozTalkText, id, variant);
}
TextEntry GetPurposeText(const uint32_t& id) {
    return Text(GameDataSlot::PurposeText, id, 0);
}
TextEntry GetQuestPurposeText(const uint32_t& id) {
    return Text(GameDataSlot::QuestPurposeText, id, 0);
}
TextEntry GetRandomDungeonCommonText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::RandomDungeonCommonText, id, variant);
}
TextEntry GetRandomDungeonNpcTalkText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::RandomDungeonNpcTalkText, id, variant);
}
WordEntry GetRandomDungeonNpcTalkWord(const uint32_t& id) {
    return Word(GameDataSlot::RandomDungeonNpcTalkText, id, 0);
}
TextEntry GetZaduzoravQuestText(const uint32_t& id) {
    return Text(GameDataSlot::ZaduzoravQuestText, id, 0);
}
WordEntry GetZaduzoravQuestWord(const uint32_t& id) {
    return Word(GameDataSlot::ZaduzoravQuestText, id, 0);
}
TextEntry GetTutorialText(const uint32_t& id, uint8_t variant) {
    return Text(GameDataSlot::TutorialText, id, variant);
}

TextEntry GetTextAnyTable(const uint32_t& id, uint8_t variant) {
    using Getter = TextEntry (*)(const uint32_t&, uint8_t);
    // The first table that holds the id and variant wins, starting with the running event's text.
    // Only getters that take a variant fit this list; those fixed to variant 0 have another
    // signature.
    static constexpr Getter kOrder[] = {
        &GetEventText, &GetRandomDungeonCommonText, &GetRandomDungeonNpcTalkText, &GetNpcText,
        &GetPhaseText, &GetCommonTalkText,          &GetSystemTextById,           &GetTutorialText,
        &GetZozozTalkText, &GetKingdomText,         &GetArmyBattleCommonText,
    };
    for (Getter getter : kOrder) {
        if (TextEntry entry = getter(id, variant)) return entry;
    }
    return nullptr;
}

WordEntry GetArmyUnitName(const CHARA_BASE_INFO& base) {
    if (base.iconFolder == nullptr || base.iconFolder[0] == '\0') return nullptr;
    // The prefix takes 10 characters and the terminator one, which leaves 85 for the folder name.
    char name[96];
    varo::FormatToBuffer(name, sizeof name, "unit_name_%s", base.iconFolder);
    // The name is found by hash: an icon folder "abc" looks up the hash of "unit_name_abc". The
    // override of 0 skips the override search, so the hash goes through the usual talker steps.
    return GetTalkerName(varo::CalcNameHash(name), 0);
}

WordEntry GetTalkerName(const uint32_t& talkerId, const uint32_t& overrideId) {
    // An override that none of these tables holds is not an error: the search goes on with
    // talkerId as if no override had been given.
    if (overrideId != 0) {
        static constexpr GameDataSlot kOverrideOrder[] = {
            GameDataSlot::NpcText, GameDataSlot::CharaText, GameDataSlot::SystemText,
            GameDataSlot::ZozozTalkText, GameDataSlot::RandomDungeonNpcTalkText,
        };
        for (GameDataSlot slot : kOverrideOrder) {
            if (WordEntry word = Word(slot, overrideId, 0)) return word;
        }
    }
    uint32_t id = talkerId;
    if (const GameDataRoot* root = GetGameDataRoot()) {
        const GDSNpcConfig* npcs = root->GetTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
        const NpcBaseRecord* npc = npcs != nullptr ? npcs->FindNpcBase(id) : nullptr;
        // When the id names an NPC base record, its character id replaces it for all the searches
        // below. Otherwise the id is used as given, so callers may pass either kind.
        if (npc != nullptr) id = npc->charaId;
    }
    // The searches run in order of priority, and the first name found is returned. The last one
    // may return null, so callers must allow for a talker without a name.
    if (WordEntry word = GetNpcWord(id)) return word;
    if (WordEntry word = GetCharaBaseName(id)) return word;
    if (WordEntry word = GetCharaNameOfParam(id)) return word;
    return Word(GameDataSlot::ZozozTalkText, id, 0);
}

bool IsVoiceJapanese(const uint8_t* voiceLanguage) {
    // Only 0 and 1 count as an explicit choice, and 1 is Japanese. Null or a larger value, such as
    // 2, falls back to the system language.
    if (voiceLanguage != nullptr && *voiceLanguage <= 1) return *voiceLanguage == 1;
    return varo::GetSystemGlobalParam().languageCode == varo::LANGUAGE_CODE_JA;
}

bool IsVoiceJapanese() {
    return IsVoiceJapanese(nullptr);
}

// There are just two voice codes: any system language other than Japanese gives "en".
const char* GetVoiceLanguageCode() {
    return IsVoiceJapanese() ? "ja" : "en";
}

const char* GetLanguageSuffix() {
    return varo::GetSystemLanguageTag(varo::GetSystemGlobalParam());
}

bool IsRegionSelectorOne() {
    return varo::GetSystemGlobalParam().m_titleMode == 1;
}

// A null timer is written as 00, 00 and 00, and the result is true in that case too, so it does
// not tell whether a timer was there.
bool FormatTimerDigits(const TIMER_INFO* timer, char* minutes, char* seconds, char* hundredths) {
    using namespace text_queries_detail;
    WriteDigits(SplitTime(timer != nullptr ? timer->remaining : 0.0f), minutes, seconds, hundredths);
    return true;
}

const char* BuildTimerText(const TimerTextRequest& request) {
    using namespace text_queries_detail;
    using varo::operator""_h;
    if (request.name == nullptr) return nullptr;
    // A missing timer list, handle or timer is not a failure: the text is still built, with a
    // remaining time of 0. Only a null name or a failed allocation gives null.
    const TIMER_INFO* timer = request.timers != nullptr && request.handle != nullptr
                                  ? request.timers->Get(*request.handle)
                                  : nullptr;
    const float remaining = timer != nullptr ? timer->remaining : 0.0f;
    char minutes[kTimerDigitsCapacity];
    char seconds[kTimerDigitsCapacity];
    char hundredths[kTimerDigitsCapacity];
    WriteDigits(SplitTime(remaining), minutes, seconds, hundredths);

    // The text is expanded locally; only the block that is returned is taken from the area.
    char text[kTimerTextCapacity];
    const char* pattern = TextOf(GetSystemTextById("purpose_common_timer"_h, 0));
    varo::TextTagArgs tags;
    InitTextTagArgs(tags);
    tags.Add("TYPE_TEXT"_h, request.name);
    tags.Add("MIN"_h, minutes);
    tags.Add("SEC"_h, seconds);
    tags.Add("MILLI"_h, hundredths);
    // Built after the last Add because it takes the tag count as it stands here.
    varo::NamedTagTable table{tags.entries, tags.count};
    varo::ReplaceDelimitedText(text, kTimerTextCapacity, pattern != nullptr ? pattern : "", varo::kNamedTagDesc,
                               &table);

    char* block = FrameBlock(kTimerTextCapacity);
    if (block == nullptr) return nullptr;
    // A threshold of 0 or less turns the warning off. The limit itself warns: with a threshold of
    // 10, a remaining time of 10.0 warns and 10.5 does not. A missing timer counts as 0 and so
    // warns under any positive threshold.
    const bool warns = request.warningThreshold > 0.0f && !(remaining > request.warningThreshold);
    if (warns && request.colourTag != nullptr) {
        varo::FormatToBuffer(block, kTimerTextCapacity - 1, "[#%s]%s[#]", request.colourTag, text);
    } else {
        // Copies the full capacity instead of measuring the text; the local buffer and the block
        // are both that large.
        std::memcpy(block, text, kTimerTextCapacity);
    }
    return block;
}

const char* NewFileStem(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // Signed, because the backward scans and the end index can reach -1.
    const int32_t last = static_cast<int32_t>(std::strlen(path)) - 1;
    auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    // The stem ends before the extension's '.', or before a separator that ends the path; a last
    // component without either is taken whole.
    int32_t end = last;
    int32_t i = last;
    // A path that ends in a separator names a folder, and its dots are kept: "data/v1.2/" gives
    // "v1.2".
    if (isSeparator(path[last])) {
        end = last - 1;
        i = last - 1;
    } else {
        // Scanning from the end finds the last dot only, so "a/b/file.tar.gz" gives "file.tar".
        // Stopping at a separator keeps a folder's dot from being taken for an extension:
        // "v1.2/readme" gives "readme".
        for (int32_t j = last; j >= 0 && !isSeparator(path[j]); --j) {
            if (path[j] == '.') {
                end = j - 1;
                i = j - 1;
                break;
            }
        }
    }
    // Stays 0 when no separator precedes the stem, as in "readme.txt", so the stem starts with the
    // path itself.
    int32_t start = 0;
    for (; i >= 0; --i) {
        if (isSeparator(path[i])) {
            start = i + 1;
            break;
        }
    }
    const int32_t length = end - start + 1;
    // Nothing may be left between start and end: for ".cfg" the end is -1 and the length 0, and
    // "/" ends the same way. Null is returned before any memory is taken.
    if (length <= 0) return nullptr;
    // One more byte than the stem, for the terminator that is written by hand after the copy.
    char* stem = text_queries_detail::FrameBlock(static_cast<uint64_t>(length) + 1);
    if (stem == nullptr) return nullptr;
    std::memcpy(stem, path + start, static_cast<size_t>(length));
    stem[length] = '\0';
    return stem;
}

}  // namespace vesk
