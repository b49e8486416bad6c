/*
 * Runs small tag images, built with the config writer, through LoadTagTableImage and checks what
 * the row functions receive. The rows for LIST_BEG and ITEM write to two globals, a depth counter
 * and a list of strings, which SetUp resets before each test. The sort-index hooks give the loader
 * access to the same counter, so it can note the depth before a load and put it back afterwards.
 * The cases cover the binary and text forms, loads with and without a context or hooks, and
 * refused input.
 */
#include "engine/config/tag_table_load.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/config/config.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// A stand-in for the game's builder stack: "LIST_BEG" pushes one builder per value it announces
// ("__SORT_INDEX" entries would pop them as they fill; the file below gives none).
uint32_t g_loadTestDepth = 0;
std::vector<std::string> g_loadTestSeen;

uint32_t LoadTestDepth() {
    return g_loadTestDepth;
}
// The argument is the depth to end at, not a number of builders to remove.
void LoadTestPopTo(uint32_t depth) {
    g_loadTestDepth = depth;
}
const SortIndexStackHooks kLoadTestHooks{&LoadTestDepth, &LoadTestPopTo};

int32_t LoadTestListBeg(CParamCursor& cursor) {
    g_loadTestDepth += static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t LoadTestItem(CParamCursor& cursor) {
    const CfgLoadContext* context = cursor.GetLoadContext();
    g_loadTestSeen.push_back(std::string(context ? static_cast<const char*>(context->object) : "<none>") +
                             ":" + std::to_string(context ? context->allocatorId : 0) + ":" +
                             std::to_string(cursor.GetInt()));
    return 1;
}

TagDispatchRow g_loadTestRows[] = {
    {"LIST_BEG"_h, &LoadTestListBeg},
    {"ITEM"_h, &LoadTestItem},
    {0, nullptr},
};
TagDispatchTable g_loadTestTable{g_loadTestRows, 0, 0};

class TagTableLoadTest : public testing::Test {
protected:
    void SetUp() override {
        SetSortIndexStackHooks(&kLoadTestHooks);
        g_loadTestDepth = 0;
        g_loadTestSeen.clear();
    }
    // The hooks stay installed beyond one load, so they are taken out here to keep them from
    // acting on loads in other tests.
    void TearDown() override { SetSortIndexStackHooks(nullptr); }
};

TEST_F(TagTableLoadTest, BothFormsReachTheReadersWithTheLoaderContext) {
    cfgw::Writer w;
    w.Entry("ITEM").Int(1);
    // No row has this tag. The entry is passed over and the load still succeeds, so only the
    // values 1 and 2 are recorded.
    w.Entry("UNKNOWN").Int(5);
    w.Entry("ITEM").Int(2);
    const std::optional<std::string> text = w.BuildText();
    ASSERT_TRUE(text.has_value());
    char object[] = "table";
    CfgLoadContext context{object, 12, {}, 0};
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        g_loadTestSeen.clear();
        const cfgtest::ExactImage image =
            binary ? cfgtest::ExactImage(w.Build()) : cfgtest::ExactImage(*text);
        EXPECT_TRUE(LoadTagTableImage(g_loadTestTable, image.data(), image.size, &context));
        EXPECT_EQ(g_loadTestSeen, (std::vector<std::string>{"table:12:1", "table:12:2"}));
    }
    g_loadTestSeen.clear();
    const cfgtest::ExactImage image(w.Build());
    EXPECT_TRUE(LoadTagTableImage(g_loadTestTable, image.data(), image.size, nullptr));
    EXPECT_EQ(g_loadTestSeen, (std::vector<std::string>{"<none>:0:1", "<none>:0:2"}));
}

TEST_F(TagTableLoadTest, BuildersALoadLeavesPendingArePoppedBackToTheDepthBeforeIt) {
    cfgw::Writer w;
    w.Entry("LIST_BEG").Int(3);  // announces three sort orders and gives none
    w.Entry("ITEM").Int(1);
    const cfgtest::ExactImage image(w.Build());
    // The load raises the depth from 2 to 5 and then pops it to 2, not to 0.
    g_loadTestDepth = 2;  // builders of an enclosing load stay
    EXPECT_TRUE(LoadTagTableImage(g_loadTestTable, image.data(), image.size, nullptr));
    EXPECT_EQ(g_loadTestDepth, 2u);
    // Without hooks the stack is not touched.
    SetSortIndexStackHooks(nullptr);
    // Starts again from 2, and with no hooks to pop the three announced builders the depth stays
    // at 2 + 3 = 5.
    EXPECT_TRUE(LoadTagTableImage(g_loadTestTable, image.data(), image.size, nullptr));
    EXPECT_EQ(g_loadTestDepth, 5u);
}

TEST_F(TagTableLoadTest, RefusedInput) {
    const char text[] = "ITEM 1;";
    // Three refusals: a null image with a size, an image of size 0, and a table without rows. In
    // the last one the text itself is good, and the size leaves out the terminating null.
    EXPECT_FALSE(LoadTagTableImage(g_loadTestTable, nullptr, 4, nullptr));
    EXPECT_FALSE(LoadTagTableImage(g_loadTestTable, text, 0, nullptr));
    TagDispatchTable none{nullptr, 0, 0};
    EXPECT_FALSE(LoadTagTableImage(none, text, sizeof text - 1, nullptr));
    EXPECT_TRUE(g_loadTestSeen.empty());
}

}  // namespace
}  // namespace varo
