// The text getters: each asks its own table in its own key form, only once the table is loaded,
// never for id 0; the event getter follows the event controller's data slot; the search over
// every table answers from the first table in its order that holds the key.
#include "game/data/text_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/file/res_data_registry.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/save/game_data_container.h"
#include "game/event/event_controller.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A text table image: plain texts {id, variant, text} and nouns {id, variant, form 0}.
struct TextImage {
    struct Plain {
        const char* id;
        int variant;
        const char* text;
    };
    struct Noun {
        const char* id;
        int variant;
        const char* form0;
    };
    std::vector<Plain> texts;
    std::vector<Noun> nouns;

    std::vector<uint8_t> Build() const {
        cfgw::Writer w;
        w.Entry("TEXT_INFO_BEGIN").Int(static_cast<int32_t>(texts.size()));
        for (const Plain& t : texts) w.Entry("TEXT_INFO").Hash(t.id).Int(t.variant).Str(t.text);
        w.Entry("TEXT_INFO_END");
        w.Entry("NOUN_INFO_BEGIN").Int(static_cast<int32_t>(nouns.size()));
        for (const Noun& n : nouns) {
            w.Entry("NOUN_INFO").Hash(n.id).Int(n.variant).Str("").Str("").Str("").Str(n.form0).Str("").Str("")
                .Str("").Str("").Int(0).Int(0).Int(0).Int(0);
        }
        w.Entry("NOUN_INFO_END");
        return w.Build();
    }
};

class TextQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = varo::SetResDataRegistry(&m_registry);
        m_registry.SetEqualKeyFirst(false);
        ASSERT_TRUE(m_registry.Create(7, 512, true));
        ASSERT_TRUE(SetupGameData());
        m_root = GetGameDataRoot();
    }
    void TearDown() override {
        ShutdownGameData();
        m_registry.Release();
        varo::SetResDataRegistry(m_previous);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    varo::CResText& Table(GameDataSlot slot) { return *m_root->GetTable<varo::CResText>(slot); }
    void Load(varo::CResText& table, const TextImage& image) {
        const std::vector<uint8_t> bytes = image.Build();
        ASSERT_TRUE(varo::LoadTextTable(&table, 13, bytes.data(), static_cast<uint32_t>(bytes.size())));
    }

    varo::test::TestAllocator m_alloc;
    varo::test::AllocatorTableScope m_scope{&m_alloc, {7, 13, 14, 35}};
    varo::CResDataRegistry m_registry;
    varo::CResDataRegistry* m_previous = nullptr;
    GameDataRoot* m_root = nullptr;
};

TEST_F(TextQueriesTest, TextsAndWordsUseTheirOwnKeyFormsAndNeedALoadedTable) {
    const uint32_t title = "TITLE"_h;
    const uint32_t zero = 0;
    EXPECT_EQ(GetSystemTextById(title), nullptr);  // not loaded yet
    Load(Table(GameDataSlot::SystemText),
         {{{"TITLE", 0, "Title"}, {"TITLE", 1, "Title one"}}, {{"TITLE", 1, "noun one"}, {"", 0, "zero id"}}});

    EXPECT_STREQ(TextOf(GetSystemTextById(title)), "Title");
    EXPECT_STREQ(TextOf(GetSystemTextById(title, 1)), "Title one");
    EXPECT_EQ(GetSystemTextById(title, 2), nullptr);
    // The same id and variant as a word: the noun list, keyed with the variant in bits 24-31.
    ASSERT_NE(GetSystemText(title, 1), nullptr);
    EXPECT_STREQ(GetSystemText(title, 1)->forms[0], "noun one");
    EXPECT_EQ(GetSystemText(title, 0), nullptr);
    // Id 0 is never looked up, even where a record carries it.
    EXPECT_EQ(GetSystemText(zero), nullptr);
    EXPECT_EQ(GetSystemTextById(zero), nullptr);
    // Getters of tables that are not loaded answer nothing.
    EXPECT_EQ(GetKingdomNounText(title, 1), nullptr);
    EXPECT_EQ(GetNpcText(title), nullptr);

    // Getters without a variant use variant 0.
    Load(Table(GameDataSlot::PurposeText), {{{"GOAL", 1, "one"}}, {}});
    EXPECT_EQ(GetPurposeText("GOAL"_h), nullptr);

    Table(GameDataSlot::SystemText).Release();
    EXPECT_EQ(GetSystemTextById(title), nullptr);
    Table(GameDataSlot::PurposeText).Release();
}

TEST_F(TextQueriesTest, EventTextFollowsTheEventDataSlot) {
    // No event runs: the texts are those of the first part's slot.
    Load(*m_root->m_eventTexts[0], {{{"LINE", 0, "slot zero"}}, {}});
    Load(*m_root->m_eventTexts[2], {{{"LINE", 0, "slot two"}}, {}});
    const uint32_t line = "LINE"_h;
    ASSERT_EQ(GetEventController().GetEventDataSlot(), 0u);
    EXPECT_STREQ(TextOf(GetEventText(line)), "slot zero");
    m_root->m_eventTexts[0]->Release();
    EXPECT_EQ(GetEventText(line), nullptr);  // slot 2 is not the current part's
    m_root->m_eventTexts[2]->Release();
}

TEST_F(TextQueriesTest, AnyTableAnswersFromTheFirstTableInItsOrder) {
    Load(Table(GameDataSlot::SystemText), {{{"SHARED", 0, "system"}, {"SYS", 0, "system only"}}, {}});
    Load(Table(GameDataSlot::NpcText), {{{"SHARED", 0, "npc"}}, {}});
    Load(Table(GameDataSlot::ArmyBattleCommonText), {{{"ARMY", 3, "army"}}, {}});
    EXPECT_STREQ(TextOf(GetTextAnyTable("SHARED"_h)), "npc");
    EXPECT_STREQ(TextOf(GetTextAnyTable("SYS"_h)), "system only");
    EXPECT_STREQ(TextOf(GetTextAnyTable("ARMY"_h, 3)), "army");
    EXPECT_EQ(GetTextAnyTable("ARMY"_h), nullptr);
    EXPECT_EQ(GetTextAnyTable("NONE"_h), nullptr);
    for (GameDataSlot slot : {GameDataSlot::SystemText, GameDataSlot::NpcText, GameDataSlot::ArmyBattleCommonText})
        Table(slot).Release();
}

}  // namespace
}  // namespace vesk
