// Tags that several tables bind reach the reader of the table a file is loaded with, and the
// extra spellings of a frame read exactly like the frame they stand for.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/data/battle/act_cfg.h"
#include "game/data/tags/action_tags.h"
#include "game/data/tags/battle_ai_tags.h"
#include "game/data/chara/easy_action.h"
#include "game/field/npc/npc_config.h"
#include "tests/engine/config/tag_table_check.h"

namespace vesk {
namespace {

using varo::tagtest::PendingCall;
using varo::tagtest::PendingCalls;

// Loads the tags (entry i carries i) through `table` in both forms; the calls of each form.
std::vector<std::vector<PendingCall>> LoadTags(varo::TagDispatchTable& table,
                                               const std::vector<const char*>& tags) {
    // Each entry carries its own position in the list as its only value, so a recorded call can be
    // traced back to the tag that caused it.
    cfgw::Writer writer;
    for (size_t i = 0; i < tags.size(); ++i) writer.Entry(tags[i]).Int(static_cast<int32_t>(i));
    std::vector<std::vector<PendingCall>> forms;
    // The binary form goes first, so forms[0] holds the binary calls and forms[1] the text calls.
    // Both are built from the same writer and therefore describe the same entries.
    for (const bool binary : {true, false}) {
        const varo::cfgtest::ExactImage image = binary ? varo::cfgtest::ExactImage(writer.Build())
                                                       : varo::cfgtest::ExactImage(*writer.BuildText());
        // The hook covers a single pass, so each form is recorded on its own. The calls have to be
        // collected before this scope ends.
        varo::tagtest::PendingHookScope hook;
        varo::tagtest::LoadThroughTable(table, image);
        EXPECT_TRUE(varo::tagtest::DefaultCalls().empty());
        forms.push_back(PendingCalls());
    }
    return forms;
}

TEST(SharedTagRouting, TheFilesTableDecidesTheReaderNotTheTagText) {
    // One tag bound by two tables, with the reader expected from each. The tables are given as
    // getter functions, so a table is fetched when its case runs and not while the array is built.
    struct Case {
        const char* tag;
        varo::TagDispatchTable& (*first)();
        varo::TagReaderFn firstReader;  // the NPC file's own reader of the tag
        varo::TagDispatchTable& (*second)();
        const char* secondName;
        varo::TagReaderFn secondReader;  // a table with real readers: the reader the tag must reach
    };
    // The first table is the NPC file's in each case. The second is the easy route's for three
    // tags, the easy action's for four and the action config's for two. ROUTE_TYPE, for example,
    // has to give ReadNpcFile_ROUTE_TYPE in one table and ReadEasyRoute_ROUTE_TYPE in the other.
    const Case cases[] = {
        {"ROUTE_TYPE", &GetNpcFileTagTable, &ReadNpcFile_ROUTE_TYPE, &GetEasyRouteTagTable, "vesk::RES_EASY_ROUTE_DATA", &ReadEasyRoute_ROUTE_TYPE},
        {"POINT_MAX", &GetNpcFileTagTable, &ReadNpcFile_POINT_MAX, &GetEasyRouteTagTable, "vesk::RES_EASY_ROUTE_DATA", &ReadEasyRoute_POINT_MAX},
        {"POINT", &GetNpcFileTagTable, &ReadNpcFile_POINT, &GetEasyRouteTagTable, "vesk::RES_EASY_ROUTE_DATA", &ReadEasyRoute_POINT},
        {"ACT_TYPE_NUM", &GetNpcFileTagTable, &ReadNpcFile_ACT_TYPE_NUM, &GetEasyActionTagTable, "vesk::RES_EA_ACT_DATA", &ReadEasyAction_ACT_TYPE_NUM},
        {"ACT_TYPE_BEGIN", &GetNpcFileTagTable, &ReadNpcFile_ACT_TYPE_BEGIN, &GetEasyActionTagTable, "vesk::RES_EA_ACT_DATA", &ReadEasyAction_ACT_TYPE_BEGIN},
        {"ACT_TYPE", &GetNpcFileTagTable, &ReadNpcFile_ACT_TYPE, &GetEasyActionTagTable, "vesk::RES_EA_ACT_DATA", &ReadEasyAction_ACT_TYPE},
        {"ACT_TYPE_END", &GetNpcFileTagTable, &ReadNpcFile_ACT_TYPE_END, &GetEasyActionTagTable, "vesk::RES_EA_ACT_DATA", &ReadEasyAction_ACT_TYPE_END},
        {"MOVE_SPEED", &GetNpcFileTagTable, &ReadNpcFile_MOVE_SPEED, &GetActCfgTagTable, "vesk::CActCfg", &ReadActCfg_MOVE_SPEED},
        {"SET_LOOK_AT", &GetNpcFileTagTable, &ReadNpcFile_SET_LOOK_AT, &GetActCfgTagTable, "vesk::CActCfg", &ReadActCfg_SET_LOOK_AT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The same hash is used for both lookups, so a different result can only come from the
        // table that is asked.
        const uint32_t hash = varo::CalcNameHash(c.tag);
        // Being different is not enough, because this would also hold if just one of the tables
        // bound the tag. The exact comparisons below settle which reader each table gives.
        EXPECT_NE(varo::tagtest::ReaderOf(c.first(), hash), varo::tagtest::ReaderOf(c.second(), hash));
        EXPECT_EQ(varo::tagtest::ReaderOf(c.first(), hash), c.firstReader);
        if (c.secondReader != nullptr) {
            EXPECT_EQ(varo::tagtest::ReaderOf(c.second(), hash), c.secondReader);
            continue;
        }
        for (const auto& calls : LoadTags(c.second(), {c.tag})) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].table, c.secondName);
            EXPECT_EQ(calls[0].readerTag, hash);
        }
    }
}

TEST(SharedTagRouting, ShortActionListFramesReadLikeTheLongOnes) {
    // Each pair frames the same list: the short spelling binds the long spelling's reader.
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"ACT_LIST_", "ACT_LIST_BEGIN"},         {"_ACT_LIST", "ACT_LIST_END"},
        {"ACT_SEQ_LIST_", "ACT_SEQ_LIST_BEGIN"}, {"_ACT_SEQ_LIST", "ACT_SEQ_LIST_END"},
        {"ACT_INTERP_LIST_", "ACT_INTERP_LIST_BEGIN"}, {"_ACT_INTERP_LIST", "ACT_INTERP_LIST_END"}};
    // The underscore stands at the end of a spelling that opens a list and at the start of one
    // that closes it, so ACT_LIST_ pairs with ACT_LIST_BEGIN and _ACT_LIST with ACT_LIST_END.
    for (const auto& [shortTag, longTag] : pairs) {
        const varo::TagReaderFn reader = varo::tagtest::ReaderOf(GetActCfgTagTable(), varo::CalcNameHash(longTag));
        // This has to come before the comparison: if neither spelling were bound, both lookups
        // could give null and would compare equal.
        ASSERT_NE(reader, nullptr) << longTag;
        EXPECT_EQ(varo::tagtest::ReaderOf(GetActCfgTagTable(), varo::CalcNameHash(shortTag)), reader) << shortTag;
    }
    // The loop only shows that the two spellings agree with each other. This ties one pair to a
    // reader by name, so ACT_LIST_ is known to reach ReadActCfg_ACT_LIST_BEGIN as well.
    EXPECT_EQ(varo::tagtest::ReaderOf(GetActCfgTagTable(), varo::CalcNameHash("ACT_LIST_BEGIN")), &ReadActCfg_ACT_LIST_BEGIN);
}

TEST(SharedTagRouting, TheFourEncounterParameterTagsShareOneReader) {
    // The member entries fill records (their file test covers that); here they bind one reader.
    const varo::TagReaderFn reader =
        varo::tagtest::ReaderOf(GetEncountConfigTagTable(), varo::CalcNameHash("ENCOUNT_CONFIG_INFO_PARAM1"));
    // A null here would let the loop pass for tags that are not bound at all.
    ASSERT_NE(reader, nullptr);
    for (const char* tag : {"ENCOUNT_CONFIG_INFO_PARAM2", "ENCOUNT_CONFIG_INFO_PARAM3", "ENCOUNT_CONFIG_INFO_PARAM4"}) {
        EXPECT_EQ(varo::tagtest::ReaderOf(GetEncountConfigTagTable(), varo::CalcNameHash(tag)), reader) << tag;
    }
    // The entry that carries the record itself must keep a reader of its own. Without this check
    // the test would also pass if all five tags led to the same function.
    EXPECT_NE(varo::tagtest::ReaderOf(GetEncountConfigTagTable(), varo::CalcNameHash("ENCOUNT_CONFIG_INFO")), reader);
}

}  // namespace
}  // namespace vesk
