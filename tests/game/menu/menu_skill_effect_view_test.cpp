// The equalizer effect list: the line each pick gives (icon, message, value), picks that share an
// icon summed into one line, entries without an equalizer record left out, and the view built
// from the party's picks into its own allocator (empty without picks or memory), made by class
// name on a list layer's model.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/menu/main/menu_skill_view.h"
#include "game/save/party/party_status.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// One expected line, with icon and message as readable text that is hashed only when compared.
struct EffectLine {
    const char* icon;
    const char* message;
    int32_t value;
};

// Compares the lines in order as well as in content. The count is asserted first so that the loop
// never reads past either list; that assertion leaves only this helper, and the calling test goes
// on.
void ExpectEffectLines(const SKILL_EFFECT_ENTRY* lines, uint32_t count, const std::vector<EffectLine>& expected,
                       const char* what) {
    ASSERT_EQ(count, expected.size()) << what;
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(lines[i].textureFile, "elz00_02.q7tx"_h) << what << " line " << i;
        EXPECT_EQ(lines[i].iconName, varo::CalcNameHash(expected[i].icon)) << what << " line " << i;
        EXPECT_EQ(lines[i].messageId, varo::CalcNameHash(expected[i].message)) << what << " line " << i;
        EXPECT_EQ(lines[i].value, expected[i].value) << what << " line " << i;
    }
}

TEST(SkillEffectLines, EachPickGivesItsIconAndMessageAndSharedIconsAreSummed) {
    // One flag per pick entry, telling whether the entry has an equalizer record; all are set here
    // so that only the picks decide the lines.
    bool listed[kEqualizerPickEntries];
    for (bool& l : listed) l = true;
    const struct {
        const char* what;
        std::vector<std::pair<uint32_t, EQUALIZER_PICK::PICK>> picks;  // entry, {left, right}
        std::vector<EffectLine> lines;
    } cases[] = {
        {"no picks", {}, {}},
        {"first row, both sides", {{0, {3, 0}}, {2, {0, 4}}},
         {{"ic01", "equalizer_select_msg_01", 3}, {"ic06", "equalizer_select_msg_06", 4}}},
        {"left wins over right", {{1, {2, 7}}}, {{"ic03", "equalizer_select_msg_03", 2}}},
        {"second row keeps its own message order",
         {{3, {1, 0}}, {4, {0, 1}}, {5, {1, 0}}, {6, {0, 1}}},
         {{"ic11", "equalizer_select_msg_07", 1},
          {"ic14", "equalizer_select_msg_13", 1},
          {"ic15", "equalizer_select_msg_10", 1},
          {"ic18", "equalizer_select_msg_14", 1}}},
        {"entry 8 is one line for either side", {{8, {0, 6}}}, {{"ic22", "equalizer_select_msg_22", 6}}},
        {"entry 8 left", {{8, {6, 0}}}, {{"ic22", "equalizer_select_msg_22", 6}}},
        {"entry 13 left and 16 right share an icon", {{13, {2, 0}}, {16, {0, 3}}},
         {{"ic31", "equalizer_select_msg_15", 5}}},
    };
    for (const auto& c : cases) {
        EQUALIZER_PICK picks{};
        // The picks start zeroed, so an entry the case does not name has 0 on both sides and gives
        // no line.
        for (const auto& [entry, pick] : c.picks) picks.pick[entry] = pick;
        // Left uninitialized on purpose: only as many lines as the returned count are read.
        SKILL_EFFECT_ENTRY out[kEqualizerPickEntries];
        ExpectEffectLines(out, ComposeEqualizerEffects(picks, listed, out, kEqualizerPickEntries), c.lines, c.what);
    }
    // Entry 14 right and 15 left both give "ic33"; 16 left gives "ic34" with message 17.
    EQUALIZER_PICK picks{};
    // The right side of 14 gives 1 and the left side of 15 gives 2, so their shared line shows 3,
    // while entry 16 keeps a line of its own.
    picks.pick[14] = {0, 1};
    picks.pick[15] = {2, 0};
    picks.pick[16] = {1, 0};
    SKILL_EFFECT_ENTRY out[kEqualizerPickEntries];
    ExpectEffectLines(out, ComposeEqualizerEffects(picks, listed, out, kEqualizerPickEntries),
                      {{"ic33", "equalizer_select_msg_18", 3}, {"ic34", "equalizer_select_msg_17", 1}}, "third row");

    // An entry without its equalizer record is not listed; the lines never pass the capacity.
    listed[0] = false;
    // Entry 0 is skipped without using up the single place, entry 7 takes it, and entry 9 no
    // longer fits.
    picks = {};
    picks.pick[0] = {1, 0};
    picks.pick[7] = {2, 0};
    picks.pick[9] = {3, 0};
    ExpectEffectLines(out, ComposeEqualizerEffects(picks, listed, out, 1), {{"ic21", "equalizer_select_msg_19", 2}},
                      "unlisted entry and capacity 1");
}

// Gives the view a small equalizer table and an allocator of its own, so the tests can count the
// blocks the view holds and make its allocations fail.
class SkillEffectViewTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        // Record ids are one above the pick entry: 1, 14 and 17 serve entries 0, 13 and 16.
        m_records = {{1, {0, 0}, {0, 0, 0, 0}}, {14, {0, 0}, {0, 0, 0, 0}}, {17, {0, 0}, {0, 0, 0, 0}}};
        GDSCharaEqualizer& table = *m_root.Root().GetTable<GDSCharaEqualizer>(GameDataSlot::CharaEqualizer);
        table.m_infos.Init(m_records.data(), static_cast<uint32_t>(m_records.size()));
        table.m_infos.SortOnce();
        table.MarkLoaded(nullptr, 0);
        // Puts the counting allocator at the area the view takes its lines from; without it the
        // block counts below would say nothing about the view.
        m_root.InstallAreas({{CMenuSkillEffectView::kEffectAllocator, &m_effectAlloc}});
    }
    void TearDown() override {
        // The table was set up from m_records, so its lists are cleared while that vector still
        // exists.
        m_root.Root().GetTable<GDSCharaEqualizer>(GameDataSlot::CharaEqualizer)->ClearLists();
        varo::test::CustomParamTest::TearDown();
    }

    test::PlayDataRootFixture m_root;
    varo::test::TestAllocator m_effectAlloc{"EFFECTS"};
    std::vector<EqualizerByteRecord> m_records;
};

TEST_F(SkillEffectViewTest, MadeByNameAndBuiltFromThePartysPicks) {
    varo::CObject* holder = MakeObject("effect_list_model");
    ASSERT_NE(holder, nullptr);
    // Goes through the class registry by name hash; the cast yields null if the name is unknown or
    // makes another type.
    auto* view = dynamic_cast<CMenuSkillEffectView*>(varo::CreateRegisteredObject(holder, 0, "CMenuSkillEffectView"_h));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->GetPropertyTable()->Find("m_skillEffectViewType"_h), nullptr);

    view->BuildEqualizerEffectList();
    EXPECT_EQ(view->GetItemCount(), 0) << "no picks";
    // An empty result takes no memory at all, not even an empty block.
    EXPECT_EQ(m_effectAlloc.GetBlockCount(), 0u);

    // A reference into the party's saved status, so each change below is what the view reads at
    // its next build.
    EQUALIZER_PICK& picks = m_root.Data().partyStatus.m_InfoPermanent.equalizer;
    picks.pick[0] = {1, 0};   // record 1
    picks.pick[5] = {4, 0};   // no record: not listed
    picks.pick[13] = {2, 0};  // record 14
    picks.pick[16] = {0, 3};  // record 17, the same icon as entry 13
    // Entry 0 gives the first line. Entry 5 would need record 6 and drops out. Entries 13 and 16
    // share an icon, so 2 and 3 become one line of 5.
    view->BuildEqualizerEffectList();
    ExpectEffectLines(view->GetEffect(0), view->GetEffectCount(),
                      {{"ic01", "equalizer_select_msg_01", 1}, {"ic31", "equalizer_select_msg_15", 5}}, "party picks");
    // Both lines sit in a single block.
    EXPECT_EQ(m_effectAlloc.GetBlockCount(), 1u);

    // With a list already built, a failed allocation must leave the view empty: the old block is
    // freed and the count is 0, so no stale lines stay on show.
    m_effectAlloc.SetFailing(true);
    view->BuildEqualizerEffectList();
    EXPECT_EQ(view->GetItemCount(), 0) << "no memory for the lines";
    EXPECT_EQ(m_effectAlloc.GetBlockCount(), 0u) << "the old lines were freed";
    m_effectAlloc.SetFailing(false);

    // The picks were not touched by the failure, so building again brings both lines back.
    view->BuildEqualizerEffectList();
    EXPECT_EQ(view->GetItemCount(), 2);
    varo::CObject::Delete(holder);
    // Deletion is deferred: the view goes with its holder only when the pending deletes are
    // flushed, so the block count is read after this.
    varo::FlushPendingDeletes();
    EXPECT_EQ(m_effectAlloc.GetBlockCount(), 0u) << "the view frees its lines as it goes";
    picks = {};
}

// The skill list's type comes from menu data; its data set-up waits (false) until the view has a
// character that names a status entry.
TEST_F(SkillEffectViewTest, SkillListTypeIsAPropertyAndItsSetupWaitsForACharacter) {
    // Built directly and without a holder, as only its property table and set-up answer are looked
    // at.
    CMenuSkillView view;
    EXPECT_NE(view.GetPropertyTable()->Find("m_skillViewType"_h), nullptr);
    varo::CMenuLayerObject list;
    EXPECT_FALSE(view.OnSetupEnd(list)) << "no character";
    // A handle alone is not enough; no status entry matches it, so set-up keeps answering false
    // and the list stays empty.
    view.m_charaHandle = 0x99;
    EXPECT_FALSE(view.OnSetupEnd(list)) << "a handle without a status entry";
    EXPECT_EQ(view.GetItemCount(), 0);
}

}  // namespace
}  // namespace vesk
