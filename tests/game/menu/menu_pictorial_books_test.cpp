// The two pictorial books over small book tables: the stable number order, the percentage in
// single precision, a Funya kind known once however many of it are held, a talent known only
// while they are in the party or the kingdom and their condition holds, and the profile or its
// placeholder taken by the known state.
#include "game/menu/books/menu_pictorial_books.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_condition.h"
#include "game/data/menus/menu_tables.h"
#include "game/save/access/chara_status_queries.h"
#include "tests/support/condition_text.h"
#include "tests/support/peek/game/menu/books/menu_pictorial_books_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(PictorialBookOrderTest, NumbersAscendWithEqualNumbersInTableOrder) {
    PictorialBookEntry records[4] = {};
    const uint16_t numbers[4] = {5, 2, 2, 0xFFFF};
    for (uint32_t i = 0; i < 4; ++i) records[i].value5 = numbers[i];
    uint16_t order[4] = {};
    SortPictorialBookOrder(records, 4, order);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 2);
    EXPECT_EQ(order[2], 0);
    EXPECT_EQ(order[3], 3);  // compared unsigned: 0xFFFF is the largest
    SortPictorialBookOrder(records, 1, order);
    EXPECT_EQ(order[0], 0);
}

TEST(PictorialBookOrderTest, PercentTruncatesAndAnEmptyBookIsZero) {
    struct Case {
        uint32_t known, total;
        uint16_t percent;
    } cases[] = {{37, 120, 30}, {100, 100, 100}, {1, 3, 33}, {3, 3, 100}, {0, 0, 0}, {0, 5, 0}};
    for (const Case& c : cases) EXPECT_EQ(PictorialBookPercent(c.known, c.total), c.percent) << c.known << "/" << c.total;
}

class PictorialBooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.SetCharaParams({CHARA_PARAM_INFO{"p_funya_a"_h, "funya_a"_h}, CHARA_PARAM_INFO{"p_funya_b"_h, "funya_b"_h},
                             CHARA_PARAM_INFO{"p_hero"_h, "hero"_h}, CHARA_PARAM_INFO{"p_smith"_h, "smith"_h},
                             CHARA_PARAM_INFO{"p_cook"_h, "cook"_h}});
        data.SetTexts(GameDataSlot::DataBaseText, {{"prof_a", "A's profile"}, {"prof_c", "C's profile"}});
        table = data.Root().GetTable<GDSPictorialBookConfig>(GameDataSlot::PictorialBookConfig);
        ASSERT_NE(table, nullptr);
        fails = DecodeConditionText(failText.data(), failText.data());
        funya[0] = Record("funya_c", "prof_c", 9);
        funya[1] = Record("funya_a", "prof_a", 3);
        funya[2] = Record("funya_b", "prof_b", 3);  // its profile text is missing
        talents[0] = Record("smith", "prof_a", 2);
        talents[1] = Record("cook", "prof_c", 1);
        talents[1].condition = fails;  // resides in the kingdom, condition false
        talents[2] = Record("hero", "prof_a", 3);
        table->m_books[GDSPictorialBookConfig::kFunyaBook].Init(funya, 3);
        table->m_books[GDSPictorialBookConfig::kHumanBook].Init(talents, 3);
        table->MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        for (auto& list : table->m_books) list.Reset();
        data.Unload(GameDataSlot::PictorialBookConfig);
    }
    static PictorialBookEntry Record(const char* chara, const char* profile, uint16_t number) {
        PictorialBookEntry r{};
        r.hashes[0] = varo::CalcNameHash(chara);
        r.hashes[2] = varo::CalcNameHash(profile);
        r.hashes[3] = varo::CalcNameHash(chara) + 1;
        r.value5 = number;
        return r;
    }
    void Hold(uint32_t position, uint32_t paramId) {
        data.Data().partyStatus.m_FunyaCollection.handles[position] = CreateCharaStatus(1, paramId, 1);
    }

    test::PlayDataRootFixture data;
    GDSPictorialBookConfig* table = nullptr;
    std::string failText = test::ConditionTextPushing(0);
    const ConditionBuffer* fails = nullptr;
    PictorialBookEntry funya[3];
    PictorialBookEntry talents[3];
};

TEST_F(PictorialBooksTest, FunyaKindsAreKnownOnceWhateverTheyHold) {
    Hold(0, "p_funya_a"_h);
    Hold(5, "p_funya_a"_h);  // a second of the same kind
    auto book = std::make_unique<CMenuFunyaPictorialBook>();
    ASSERT_TRUE(book->BuildEntries());
    ASSERT_EQ(book->GetItemCount(), 3);
    EXPECT_EQ(book->GetKnownCount(), 1);
    const PICTORIAL_BOOK_ENTRY* a = book->GetEntry(0);
    EXPECT_EQ(a->charaId, "funya_a"_h);
    EXPECT_EQ(a->known, 1);
    ASSERT_EQ(a->hasProfile, 1);
    EXPECT_STREQ(a->profile, "A's profile");
    EXPECT_EQ(book->GetEntry(1)->charaId, "funya_b"_h);  // equal numbers in table order
    EXPECT_EQ(book->GetEntry(1)->hasProfile, 0);
    const PICTORIAL_BOOK_ENTRY* c = book->GetEntry(2);
    EXPECT_EQ(c->known, 0);
    EXPECT_EQ(c->hasProfile, 1);
    EXPECT_EQ(c->profile, nullptr);  // the placeholder of a screen that is not there
    EXPECT_EQ(book->GetEntry(3), nullptr);
    // A second build takes the holdings as they are now and reuses the array.
    Hold(1, "p_funya_b"_h);
    ASSERT_TRUE(book->BuildEntries());
    EXPECT_EQ(book->GetKnownCount(), 2);
}

TEST_F(PictorialBooksTest, TalentsCountOnlyWhenPresentAndTheirConditionHolds) {
    CreateCharaStatus(0, "p_hero"_h, 1);
    CreateCharaStatus(3, "p_smith"_h, 1);
    CreateCharaStatus(3, "p_cook"_h, 1);
    auto book = std::make_unique<CMenuTalentPictorialBook>();
    ASSERT_TRUE(book->BuildTalentList());
    ASSERT_EQ(book->GetItemCount(), 3);
    EXPECT_EQ(vesk::MenuTalentPictorialBookPeek::GetRecruitedCount(*book), 2);
    EXPECT_EQ(book->GetEntry(0)->charaId, "cook"_h);
    EXPECT_EQ(book->GetEntry(0)->known, 0);
    EXPECT_EQ(book->GetEntry(1)->charaId, "smith"_h);
    EXPECT_EQ(book->GetEntry(1)->known, 1);
    EXPECT_EQ(book->GetEntry(2)->known, 1);
}

TEST_F(PictorialBooksTest, AnEmptyBookBuildsNoEntries) {
    table->m_books[GDSPictorialBookConfig::kHumanBook].Reset();
    auto book = std::make_unique<CMenuTalentPictorialBook>();
    EXPECT_TRUE(book->BuildTalentList());
    EXPECT_EQ(book->GetItemCount(), 0);
    EXPECT_EQ(vesk::MenuTalentPictorialBookPeek::GetRecruitedCount(*book), 0);
    EXPECT_EQ(book->GetEntry(0), nullptr);
}

}  // namespace
}  // namespace vesk
