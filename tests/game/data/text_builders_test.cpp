// The texts built from the text tables and the system settings: the countdown timer text and its
// digits, the language and voice codes the tag lists start with, the stem of a file path and the
// talker name searched through the NPC and text tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/class_path_resources.h"
#include "engine/file/res_text.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/system_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/data_groups.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/text_queries.h"
#include "game/timer/timer_list.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Language settings restored when a test ends.
// A text from the per-frame area, copied out and its block given back (as the area's reset would).
std::string TakeFrameText(const char* text) {
    if (text == nullptr) return "(null)";
    std::string copy = text;
    // The copy has to be finished before this, since the text lives in the block being freed. The
    // cast is needed because the builders hand the block out as const.
    varo::FreeToAllocator(const_cast<char*>(text), varo::kAreaOneFrame);
    return copy;
}

// Saves the whole parameter object and writes it back on destruction, so a test may also change
// fields that Set does not touch, such as m_titleMode.
class LanguageScope {
public:
    LanguageScope() : m_saved(varo::GetSystemGlobalParam()) {}
    ~LanguageScope() { varo::GetSystemGlobalParam() = m_saved; }
    // Takes plain numbers and casts them, which lets a test pass -1 for no region.
    void Set(int32_t language, int32_t region, bool useRegion) {
        varo::CSystemGlobalParam& p = varo::GetSystemGlobalParam();
        p.languageCode = static_cast<varo::LANGUAGE_CODE>(language);
        p.regionCode = static_cast<varo::REGION_CODE>(region);
        p.useRegion = useRegion;
    }

private:
    varo::CSystemGlobalParam m_saved;
};

class TextBuildersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_timers.Create(14, 4)); }
    void TearDown() override { m_timers.Release(); }

    // The remaining time is written again after Set, so the text is built from exactly the value
    // the test passed.
    TimerHandle StartTimer(float remaining) {
        TIMER_PARAM param;
        param.handle.id = "quest_timer"_h;
        param.duration = remaining;
        const TimerHandle handle = m_timers.Set(param, false);
        m_timers.SetRemaining(handle, remaining);
        return handle;
    }
    // Builds the text for a fixed name and takes it out of the frame area at once. The handle is
    // passed by address, and a temporary from StartTimer lives long enough because the text is
    // built before the full expression ends.
    std::string Timer(const TimerHandle& handle, float threshold = 0.0f, const char* colour = nullptr) {
        TimerTextRequest request;
        request.name = "Escort";
        request.colourTag = colour;
        request.timers = &m_timers;
        request.handle = &handle;
        request.warningThreshold = threshold;
        return TakeFrameText(BuildTimerText(request));
    }

    // Declared first and so destroyed last, after the language settings are restored and the timer
    // list is gone.
    test::PlayDataRootFixture m_data;
    LanguageScope m_language;
    TimerList m_timers;
};

TEST_F(TextBuildersTest, LanguageSuffixPutsTheRegionFirstOnlyWhenOneIsSet) {
    m_language.Set(6, 1, true);
    EXPECT_STREQ(GetLanguageSuffix(), "eu_de");
    // The region is used only when it is switched on and also valid. Here it is on but -1; in the
    // next case it is a valid 0 but switched off. Both leave the language code alone.
    m_language.Set(6, -1, true);
    EXPECT_STREQ(GetLanguageSuffix(), "de");
    m_language.Set(1, 0, false);
    EXPECT_STREQ(GetLanguageSuffix(), "en");

    varo::GetSystemGlobalParam().m_titleMode = 1;
    EXPECT_TRUE(IsRegionSelectorOne());
    varo::GetSystemGlobalParam().m_titleMode = 3;
    EXPECT_FALSE(IsRegionSelectorOne());
}

TEST_F(TextBuildersTest, VoiceLanguageFollowsTheSettingElseTheTextLanguage) {
    // 0 and 1 choose a voice outright, while 2 leaves the choice to the text language, as the same
    // value gives false under French and true under Japanese.
    const uint8_t english = 0, japanese = 1, other = 2;
    m_language.Set(2, -1, true);  // fr
    EXPECT_FALSE(IsVoiceJapanese(&other));
    EXPECT_TRUE(IsVoiceJapanese(&japanese));
    EXPECT_FALSE(IsVoiceJapanese(nullptr));
    // There are only English and Japanese answers here: French text gets the English voice.
    EXPECT_STREQ(GetVoiceLanguageCode(), "en");
    m_language.Set(0, -1, true);  // ja
    EXPECT_TRUE(IsVoiceJapanese(&other));
    EXPECT_FALSE(IsVoiceJapanese(&english));
    EXPECT_STREQ(GetVoiceLanguageCode(), "ja");

    // The tag list starts with the two language tags.
    m_language.Set(6, 1, true);
    varo::TextTagArgs tags;
    // An entry from earlier use, which must be gone afterwards: the count is 2, not 3.
    tags.Add("OLD"_h, "x");
    InitTextTagArgs(tags);
    ASSERT_EQ(tags.count, 2u);
    EXPECT_EQ(tags.entries[0].nameHash, "LG"_h);
    EXPECT_STREQ(tags.entries[0].text, "eu_de");
    EXPECT_EQ(tags.entries[1].nameHash, "VLG"_h);
    EXPECT_STREQ(tags.entries[1].text, "en");
}

TEST_F(TextBuildersTest, TimerTextSplitsTheRemainingTimeAndWarnsWithItsColour) {
    m_data.SetTexts(GameDataSlot::SystemText, {{"purpose_common_timer", "<TYPE_TEXT> <MIN>:<SEC>.<MILLI>"}});
    // 125.37 s is 2 * 60 + 5.37, so 2 minutes, 5 seconds and 37 hundredths.
    EXPECT_EQ(Timer(StartTimer(125.37f)), "Escort 02:05.37");

    // The id is that of a started timer but the second value is not, so no timer is found and the
    // time reads as zero.
    const TimerHandle stale{"quest_timer"_h, 77, 0};
    EXPECT_EQ(Timer(stale), "Escort 00:00.00");

    EXPECT_EQ(Timer(StartTimer(12.0f), 10.0f, "cd0000"), "Escort 00:12.00");
    // The threshold itself is included: 10 s left with a threshold of 10 warns, 12 s does not.
    EXPECT_EQ(Timer(StartTimer(10.0f), 10.0f, "cd0000"), "[#cd0000]Escort 00:10.00[#]");
    EXPECT_EQ(Timer(StartTimer(5.0f), 10.0f), "Escort 00:05.00");  // no colour tag: plain
    // A timer that is not found counts as having 0 s left, which is within the threshold.
    EXPECT_EQ(Timer(stale, 10.0f, "cd0000"), "[#cd0000]Escort 00:00.00[#]");
    EXPECT_EQ(Timer(stale, 0.0f, "cd0000"), "Escort 00:00.00");  // threshold 0 never warns

    // A request left at its defaults gives null, not an empty text, so there is no block to give
    // back and TakeFrameText is not used.
    TimerTextRequest nameless;
    EXPECT_EQ(BuildTimerText(nameless), nullptr);
}

TEST_F(TextBuildersTest, TimerTextWithoutItsTemplateIsEmptyAndDigitsNeverGoNegative) {
    // No template was set in this test. The result is an empty text and not null, which
    // TakeFrameText would have turned into "(null)".
    EXPECT_EQ(Timer(StartTimer(3.0f)), "");

    char minutes[16], seconds[16], hundredths[16];
    EXPECT_TRUE(FormatTimerDigits(nullptr, minutes, seconds, hundredths));
    EXPECT_STREQ(minutes, "00");
    EXPECT_STREQ(hundredths, "00");
    TIMER_INFO overrun;
    overrun.remaining = -3.5f;
    FormatTimerDigits(&overrun, minutes, seconds, hundredths);
    EXPECT_STREQ(seconds, "00");
    // Minutes are not carried into hours: 3725.5 s is 62 * 60 + 5.5, giving 62, 05 and 50.
    overrun.remaining = 3725.5f;
    FormatTimerDigits(&overrun, minutes, seconds, hundredths);
    EXPECT_STREQ(minutes, "62");
    EXPECT_STREQ(seconds, "05");
    EXPECT_STREQ(hundredths, "50");
}

TEST_F(TextBuildersTest, FileStemDropsFoldersAndExtension) {
    struct Case {
        const char* path;
        const char* stem;  // null: no stem
    };
    // A slash at the end is ignored, a dot in a folder name is not taken for an extension, and
    // only the last dot of the name cuts. Where nothing is left before that dot, as in ".hidden",
    // the result is null.
    const Case cases[] = {
        {"a/b/c.ext", "c"},       {"dir/name/", "name"}, {"c.ext", "c"},          {"a\\b\\pc001.mdl", "pc001"},
        {"dir.v2/name", "name"},  {"plain", "plain"},    {"x/plain", "plain"},    {"arc.tar.gz", "arc.tar"},
        {".hidden", nullptr},     {"/", nullptr},        {"", nullptr},           {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A null stem is compared as "(null)", the text TakeFrameText gives for null, so it cannot
        // be mistaken for an empty stem.
        EXPECT_EQ(TakeFrameText(NewFileStem(c.path)), c.stem != nullptr ? c.stem : "(null)")
            << (c.path != nullptr ? c.path : "null");
    }
}

// Noun records of a text table, marked loaded; the fixture keeps the records.
class TalkerNameTest : public ::testing::Test {
protected:
    // The table gets a pointer to the records, not a copy, so they are built in m_nouns, which
    // outlives this call. The list is handed over and sorted only once it is complete.
    void SetNouns(GameDataSlot slot, const std::vector<std::pair<const char*, const char*>>& nouns) {
        std::vector<varo::NounInfoRecord>& records = m_nouns.emplace_back();
        for (const auto& [id, name] : nouns) {
            varo::NounInfoRecord r{};
            r.forms[0] = name;
            r.idHash = varo::CalcNameHash(id);
            records.push_back(r);
        }
        varo::CResText* table = m_data.Root().GetTable<varo::CResText>(slot);
        table->m_nouns.Init(records.data(), static_cast<uint32_t>(records.size()));
        table->m_nouns.SortOnce();
        // No release function is given, because the records belong to the fixture. The mark itself
        // is needed, since the text getters answer nothing for a table that is not loaded.
        table->MarkLoaded(nullptr, 0);
    }
    void SetNpcs(const std::vector<NpcBaseRecord>& npcs) {
        // Copied first, because the table will point into m_npcs and the caller's list may be a
        // temporary.
        m_npcs = npcs;
        GDSNpcConfig* table = m_data.Root().GetTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
        table->m_bases.Init(m_npcs.data(), static_cast<uint32_t>(m_npcs.size()));
        table->MarkLoaded(nullptr, 0);
    }
    // Makes a missing word readable in a failed comparison instead of reading through null.
    static const char* Name(WordEntry word) { return word != nullptr ? word->forms[0] : "(null)"; }

    test::PlayDataRootFixture m_data;
    std::vector<std::vector<varo::NounInfoRecord>> m_nouns;
    std::vector<NpcBaseRecord> m_npcs;
};

TEST_F(TalkerNameTest, OverrideFirstThenTheNpcNameIdThenTheTalkerItself) {
    // Room for the three noun lists below, so m_nouns does not have to grow while tables point at
    // their records.
    m_nouns.reserve(4);
    SetNouns(GameDataSlot::NpcText, {{"npc_baker_name", "Baker"}, {"talker_plain", "Plain NPC word"}});
    SetNouns(GameDataSlot::CharaText, {{"hero_alias", "Alias"}});
    SetNouns(GameDataSlot::ZozozTalkText, {{"zozoz", "Zozoz"}});
    // The third value is the name id. No noun exists under "npc_baker" itself, so "Baker" can only
    // be reached through this record.
    SetNpcs({{"npc_baker"_h, 0, "npc_baker_name"_h, 0, 0}});

    const uint32_t baker = "npc_baker"_h, alias = "hero_alias"_h, none = 0;
    EXPECT_STREQ(Name(GetTalkerName(baker, alias)), "Alias");  // the override wins over the NPC
    EXPECT_STREQ(Name(GetTalkerName(baker, none)), "Baker");  // under the NPC's name id
    const uint32_t unknownOverride = "nobody"_h;
    EXPECT_STREQ(Name(GetTalkerName(baker, unknownOverride)), "Baker");
    // Neither id has an NPC record, so the id itself is looked up as a noun, first found in the
    // NPC texts for one and in the Zozoz talk texts for the other.
    const uint32_t plain = "talker_plain"_h, zozoz = "zozoz"_h;
    EXPECT_STREQ(Name(GetTalkerName(plain, none)), "Plain NPC word");
    EXPECT_STREQ(Name(GetTalkerName(zozoz, none)), "Zozoz");
    EXPECT_EQ(GetTalkerName(none, none), nullptr);
    EXPECT_EQ(GetTalkerName(unknownOverride, none), nullptr);

    m_data.Unload(GameDataSlot::NpcConfig);  // without the NPC table the talker id is used as is
    EXPECT_EQ(GetTalkerName(baker, none), nullptr);

    // Characters: the base record's name, else the name of a parameter record's base record.
    varo::NounInfoRecord heroName{};
    heroName.forms[0] = "Hero";
    std::vector<CHARA_BASE_INFO> bases(1);
    bases[0].charaId = 0x2001;
    bases[0].nameText = &heroName;
    GDSCharaBase& baseTable = *m_data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    baseTable.m_records.Init(bases.data(), 1);
    baseTable.MarkLoaded(nullptr, 0);
    // Links parameter id 0x1001 to base id 0x2001. The parameter record has no name of its own, so
    // the lookup goes 0x1001, 0x2001, "Hero".
    m_data.SetCharaParams({{0x1001, 0x2001, nullptr}});
    const uint32_t base = 0x2001, param = 0x1001;
    EXPECT_STREQ(Name(GetTalkerName(base, none)), "Hero");
    EXPECT_STREQ(Name(GetTalkerName(param, none)), "Hero");
    // The records are local to this test and are destroyed before m_data, so the table has to let
    // go of them here.
    baseTable.m_records.Clear();
}

}  // namespace
}  // namespace vesk
