// Numbered variants of taken names, per search list, and the cut at 31 characters.
#include "engine/effect/unique_object_name.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/object/object_fixture.h"

namespace varo::test {
namespace {

// MakeUniqueObjectName rewrites the buffer in place, so a test calls Set again before each new
// search.
class UniqueObjectNameTest : public ObjectSystemTest {
protected:
    void Set(const char* text) { std::snprintf(m_name, sizeof(m_name), "%s", text); }
    char m_name[kUniqueObjectNameSize] = {};
};

TEST_F(UniqueObjectNameTest, FreeNameIsLeftUnchanged) {
    Make("rootObject");
    Set("eff_00000001_00000002");
    EXPECT_TRUE(MakeUniqueObjectName(m_name, 0));
    EXPECT_STREQ(m_name, "eff_00000001_00000002");
}

TEST_F(UniqueObjectNameTest, TakesFirstFreeVariantInTheGivenListOnly) {
    CObject* root = Make("rootObject");
    // The plain name and its _000 variant are both taken in list 0, so the search goes on to _001.
    Make("lineEff_0000002a", root, 0);
    Make("lineEff_0000002a_000", root, 0);
    Set("lineEff_0000002a");
    EXPECT_TRUE(MakeUniqueObjectName(m_name, 0));
    EXPECT_STREQ(m_name, "lineEff_0000002a_001");
    Set("lineEff_0000002a");
    EXPECT_TRUE(MakeUniqueObjectName(m_name, 1));  // list 1 has none of them
    EXPECT_STREQ(m_name, "lineEff_0000002a");
}

TEST_F(UniqueObjectNameTest, VariantsCutTo31CharactersAllCollide) {
    CObject* root = Make("rootObject");
    const char* taken = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
    ASSERT_EQ(std::strlen(taken), 30u);
    Make(taken, root, 0);
    // A variant adds an underscore and three digits: 30 + 4 = 34 characters. The cut at 31 keeps
    // the underscore and loses the digits, so every number yields this same taken name.
    Make("abcdefghijklmnopqrstuvwxyz0123_", root, 0);  // what every variant is cut to
    Set(taken);
    EXPECT_FALSE(MakeUniqueObjectName(m_name, 0));
    // On failure the buffer holds the last cut variant, not the name passed in.
    EXPECT_STREQ(m_name, "abcdefghijklmnopqrstuvwxyz0123_");
    EXPECT_EQ(m_name[31], '\0');
}

}  // namespace
}  // namespace varo::test
