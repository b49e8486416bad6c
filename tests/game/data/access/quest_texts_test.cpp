// Quest progress lines, request purpose lines and target lists from text templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/data/items/quest_config.h"
#include "game/data/items/zaduzorav_quest_config.h"
#include "game/save/access/quest_texts.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Deriving from the play data fixture makes Root(), Data() and SetTexts() callable directly. The
// base is destroyed after the members, so the tables outlive the records they were given.
class QuestTextsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        // The highlight mode is set through a free function and the first test leaves it at 1, so
        // each test starts by putting it back to 0.
        SetQuestTextHighlightMode(0);
        m_gemName.forms[0] = "Gem";
        m_consume.resize(1);
        m_consume[0].header.itemId = "gem"_h;
        m_consume[0].header.kind = kItemConsume;
        m_consume[0].header.stackMax = 99;
        m_consume[0].header.nameText = &m_gemName;
        m_index = {{"gem"_h, 0, kItemConsume}};
        GDSItemConfig& items = *Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(m_consume.data(), 1);
        items.m_lists.index.Init(m_index.data(), 1);
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        // The first text makes the count suffix, so a need of 5 becomes "x5". The second is the
        // line format of the target list.
        SetTexts(GameDataSlot::SystemText, {{"sysmes_item_count_01", "x<NUM>"},
                                            {"sysmes_quest_pps_target", "<TARGET1> <TARGET1_CNT>/<TARGET1_NUM>"}});
        SetTexts(GameDataSlot::QuestPurposeText,
                 {{"qp_gather", "<TARGET1_CNT>/<TARGET1_NUM> <HL1><TARGET1></HL1><JP_REQNUM> <PROG_CNT>/<PROG_NUM><oc>"}});
    }
    // One normal quest (number 1) whose phase 2 has the given purposes.
    const QuestDataRecord* InstallQuest(std::vector<QuestProgressRecord> purposes, int32_t kind = 0) {
        m_progress = std::move(purposes);
        m_phases = {{"qp_gather"_h, 0, 0, static_cast<uint16_t>(m_progress.size()), 2, 0}};
        m_quests.resize(1);
        m_quests[0] = {};
        m_quests[0].questId = "q1"_h;
        m_quests[0].kind = kind;
        m_quests[0].number = 1;
        m_quests[0].phaseCount = 1;
        GDSQuestConfig& quests = *Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
        quests.m_quests.Init(m_quests.data(), 1);
        quests.m_phases.Init(m_phases.data(), 1);
        quests.m_progress.Init(m_progress.data(), static_cast<uint32_t>(m_progress.size()));
        quests.MarkLoaded(nullptr, 0);
        // The stored state has to match the phase record's 2, and the number has to match the
        // quest's 1.
        Data().questStatus.SetQuestPhase(kind, 1, 2);
        return &m_quests[0];
    }
    // The assertion returns from this helper alone, so a failed add is reported while the calling
    // test runs on.
    void Hold(uint32_t count) {
        if (count != 0) { ASSERT_TRUE(Data().inventoryStatus.AddItem("gem"_h, count, nullptr)); }
    }

    varo::NounInfoRecord m_gemName{};
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemIndexRecord> m_index;
    std::vector<QuestDataRecord> m_quests;
    std::vector<QuestPhaseRecord> m_phases;
    std::vector<QuestProgressRecord> m_progress;
};

TEST_F(QuestTextsTest, AGatherPurposeShowsItsCountUpToTheNeed) {
    const QuestDataRecord* quest = InstallQuest({{"gem"_h, 0, 5, 0, 0, 3}});
    Hold(7);
    char out[kQuestLineCapacity];
    ASSERT_TRUE(BuildQuestProgressText(out, quest, 2));
    // With 7 held and 5 needed the count is capped, giving 5/5, while the suffix x5 shows the
    // need. The closing 1/1 counts met purposes. The highlight opens as [CN] in mode 0 and as [CL]
    // in mode 1.
    EXPECT_STREQ(out, "5/5 [CN]Gem</Cap>[C]x5 1/1<oc>");
    SetQuestTextHighlightMode(1);
    ASSERT_TRUE(BuildQuestProgressText(out, quest, 2));
    EXPECT_STREQ(out, "5/5 [CL]Gem</Cap>[C]x5 1/1<oc>");
    EXPECT_FALSE(BuildQuestProgressText(out, quest, 1));  // outside 2..254
    EXPECT_FALSE(BuildQuestProgressText(out, quest, 3));  // no phase record
}

TEST_F(QuestTextsTest, NeedOneShowsNoCountTextAndAFlaggedByteTargetNeverCounts) {
    const QuestDataRecord* quest = InstallQuest({{"gem"_h, 0, 1, 0, 0, 3}, {"some_flag"_h, 7, 2, 0, 0, 5}});
    Hold(2);
    char out[kQuestLineCapacity];
    // The two 1/2 pairs have different sources. The first is the gem count capped at its need of
    // 1, over the flag purpose's need of 2; the second says that one of two purposes is met.
    ASSERT_TRUE(BuildQuestProgressText(out, quest, 2));
    // The gather purpose is met with no count text (need 1); the byte purpose with a second id is
    // not, and its need is the last one given.
    EXPECT_STREQ(out, "1/2 [CN]Gem</Cap>[C] 1/2<oc>");
}

// The grammar picks the plural passage by the need and names the item, the area and the character
// of the location whose condition holds.
TEST_F(QuestTextsTest, TheGrammarChoosesByTheNeedAndNamesTheLocation) {
    // Replaces the fixture's template with one that branches on TARGET1_NUM, the need. Nothing is
    // held in this test, so the held count cannot be what picks the passage.
    SetTexts(GameDataSlot::QuestPurposeText,
             {{"qp_gather", "<IF_SGL TARGET1_NUM><TARGET1><ELSE_NOT_SGL><PLR_TARGET1><ENDIF_SGL> in <AREA>, "
                            "ask <PPS_CHARA>"}});
    m_gemName.forms[1] = "Gems";
    varo::NounInfoRecord forest{};
    forest.forms[0] = "Forest";
    forest.idHash = "area_forest"_h;
    varo::NounInfoRecord bob{};
    bob.forms[0] = "Bob";
    bob.idHash = "chara_bob"_h;
    // The area noun is looked up in the system text and the character noun in the character text.
    // The fixture does not set up the latter, so it is marked loaded here.
    Root().GetTable<varo::CResText>(GameDataSlot::SystemText)->m_nouns.Init(&forest, 1);
    varo::CResText& charaText = *Root().GetTable<varo::CResText>(GameDataSlot::CharaText);
    charaText.m_nouns.Init(&bob, 1);
    charaText.MarkLoaded(nullptr, 0);
    // Of the two sources just 9 has a matching place record, and that record supplies both names
    // through the hashes in placeId and value4.
    std::vector<QuestPurposeSourceRecord> sources = {{0, nullptr}, {9, nullptr}};
    std::vector<QuestPurposeRecord> places(1);
    places[0] = {};
    places[0].purposeId = 9;
    places[0].placeId = static_cast<int32_t>("area_forest"_h);
    places[0].value4 = static_cast<int32_t>("chara_bob"_h);
    QuestProgressRecord gather{"gem"_h, 0, 5, 0, 2, 3};
    const QuestDataRecord* quest = InstallQuest({gather});
    GDSQuestConfig& quests = *Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    // InstallQuest sets up quests, phases and progress but not these two lists, so they are
    // attached separately.
    quests.m_purposeSources.Init(sources.data(), 2);
    quests.m_purposes.Init(places.data(), 1);
    char out[kQuestLineCapacity];
    ASSERT_TRUE(BuildQuestProgressText(out, quest, 2));
    EXPECT_STREQ(out, "Gems</Cap> in Forest</Cap>, ask Bob</Cap>");
    // Changing the need from 5 to 1 in place switches from forms[1], "Gems", to forms[0], "Gem",
    // without installing the quest again.
    m_progress[0].amount = 1;
    ASSERT_TRUE(BuildQuestProgressText(out, quest, 2));
    EXPECT_STREQ(out, "Gem</Cap> in Forest</Cap>, ask Bob</Cap>");
    // A caption naming nothing the tables hold leaves both names empty.
    places[0].placeId = 1;
    // Neither 1 nor 2 is the hash of a noun. The line is still built, and the closing Cap marks
    // stay where the names would have been.
    places[0].value4 = 2;
    ASSERT_TRUE(BuildQuestProgressText(out, quest, 2));
    EXPECT_STREQ(out, "Gem</Cap> in </Cap>, ask </Cap>");
    // Sources, places and both nouns are locals of this test, so the tables must let go of them
    // before it returns.
    quests.m_purposeSources.Init(nullptr, 0);
    quests.m_purposes.Init(nullptr, 0);
    Root().GetTable<varo::CResText>(GameDataSlot::SystemText)->m_nouns.Init(nullptr, 0);
    charaText.m_nouns.Init(nullptr, 0);
}

TEST_F(QuestTextsTest, AStoryQuestHasNoProgressLine) {
    const QuestDataRecord* quest = InstallQuest({{"gem"_h, 0, 5, 0, 0, 3}}, 5);
    char out[kQuestLineCapacity];
    EXPECT_FALSE(BuildQuestProgressText(out, quest, 2));
    // The buffer starts uninitialised, so this also shows that a refused build leaves an empty
    // string behind.
    EXPECT_STREQ(out, "");
}

TEST_F(QuestTextsTest, TheTargetListHasOneLinePerPurpose) {
    InstallQuest({{"gem"_h, 0, 5, 0, 0, 3}, {"x"_h, 0, 2, 0, 0, 4}});
    Hold(3);
    char out[kQuestTargetListCapacity];
    ASSERT_TRUE(BuildQuestTargetList(out, "q1"_h));
    // The gem line reads 3/5 from the held count and the need. The bit purpose has no name and
    // shows 0/0 although its amount is 2. A line break stands between the lines, with none after
    // the last.
    EXPECT_STREQ(out, "Gem</Cap> 3/5\n</Cap> 0/0");
    EXPECT_FALSE(BuildQuestTargetList(out, "nope"_h));
}

TEST_F(QuestTextsTest, RequestPurposesPickTheirTemplateByTypeAndState) {
    // Order type 1 uses the consume template and a finished order of type 3 the defeat report.
    // "outer" is a wrapper whose PURPOSE tag receives the finished purpose line.
    SetTexts(GameDataSlot::ZaduzoravQuestText,
             {{"pps_tsuba_consume", "bring <TARGET1_CNT>/<TARGET1_NUM> <TARGET1>"},
              {"pps_tsuba_defeat_rpt", "done: <TARGET1><Cap>"},
              {"outer", "[<PURPOSE>]"}});
    // The defeat order below targets 77, which needs a parameter and a base record. The base's
    // nameString is the name that appears in the text.
    SetCharaParams({{77, 77}});
    SetCharaBases({77});
    Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase)->m_records.Data()[0].nameString = "Slime";
    std::vector<ZaduzoravOrderRecord> orders(1);
    GDSZaduzoravQuestConfig& table = *Root().GetTable<GDSZaduzoravQuestConfig>(GameDataSlot::ZaduzoravQuestConfig);
    table.m_orders.Init(orders.data(), 1);
    table.MarkLoaded(nullptr, 0);
    Hold(4);

    // A board entry not accepted and without a count shows min(held, need).
    VS_QUEST_ZADUZORAV_INFO board{};
    board.orderId = varo::hash32(1u);
    board.orderType = 1;
    // The fields are target, need and count. With 4 gems held, a need of 3 and a count of 0, the
    // line shows 3/3 instead of 0/3.
    board.info = {varo::hash32("gem"_h), 3, 0, {}};
    char out[kQuestLineCapacity];
    ASSERT_TRUE(BuildZaduzoravPurposeText(out, 1, &board, 0, "outer"_h));
    EXPECT_STREQ(out, "[bring 3/3 Gem</Cap>]");

    // An accepted defeat request that reached its need uses the report template.
    VS_QUEST_ZADUZORAV_INFO& accepted = Data().questStatus.m_Permanent.accept[0];
    accepted = {};
    accepted.orderId = varo::hash32(2u);
    accepted.orderType = 3;
    accepted.phase = 2;
    accepted.info = {varo::hash32(77u), 2, 2, {}};
    // No board entry is passed, so order 2 has to be found among the accepted ones. A last
    // argument of 0 returns the purpose line without a wrapper.
    ASSERT_TRUE(BuildZaduzoravPurposeText(out, 2, nullptr, 0, 0));
    EXPECT_STREQ(out, "done: Slime</Cap><Cap>");
    EXPECT_FALSE(BuildZaduzoravPurposeText(out, 3, nullptr, 0, 0));  // neither accepted nor given
}

}  // namespace
}  // namespace vesk
