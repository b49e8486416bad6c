/*
 * Checks that assigning a script set description gives the destination its own bounded copy of the
 * path, so it never depends on the lifetime of the source text. MakeDesc builds sources that
 * merely point at outside text, and ExpectOwnCopy checks what comes out. The cases run from plain
 * and overlong paths, through null, self and overlapping sources, to text owned by a configuration
 * reader that is destroyed before the check.
 */
#include "engine/object/script_set_desc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/config.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

// Stores the pointer without copying, so the caller must keep the text alive while the result is
// in use. The three numbers differ from each other, so swapped fields would show; ExpectOwnCopy
// and the configuration entry below repeat them and must change with them.
LuaScriptSetDesc MakeDesc(const char* path) {
    LuaScriptSetDesc desc;
    desc.m_pPath = path;
    desc.m_scriptAreaId = 18;
    desc.m_resourceAreaId = 16;
    desc.m_loadFlag = 3;
    return desc;
}

// The first check compares addresses, not text: the path must point into this object's own buffer.
// A copied source pointer would read the same but fail here.
void ExpectOwnCopy(const LuaScriptSetDesc& copy, const std::string& path) {
    EXPECT_EQ(copy.m_pPath, copy.m_pathBuffer);
    EXPECT_EQ(std::string(copy.m_pPath), path);
    EXPECT_EQ(copy.m_scriptAreaId, 18);
    EXPECT_EQ(copy.m_resourceAreaId, 16);
    EXPECT_EQ(copy.m_loadFlag, 3);
}

TEST(LuaScriptSetDesc, CopyOwnsAtMost255Characters) {
    const std::string cases[] = {"", "script/chara/npc_common.lua", std::string(255, 'a'),
                                 std::string(300, 'b')};
    for (const std::string& path : cases) {
        auto text = std::make_unique<char[]>(path.size() + 1);  // exact size: no read past it
        std::memcpy(text.get(), path.c_str(), path.size() + 1);
        const LuaScriptSetDesc source = MakeDesc(text.get());
        LuaScriptSetDesc copy;
        // With the buffer full of 'x', the terminator has to come from Assign. The 300-character
        // path must come out as 255 characters followed by a zero.
        std::memset(copy.m_pathBuffer, 'x', sizeof copy.m_pathBuffer);
        EXPECT_EQ(&LuaScriptSetDesc::Assign(copy, source), &copy);
        ExpectOwnCopy(copy, path.substr(0, 255));

        text[0] = 'Z';  // later changes of the outside text do not reach the copy
        EXPECT_EQ(std::string(copy.m_pPath), path.substr(0, 255));

        LuaScriptSetDesc copyOfCopy;
        // Here the source path points into the buffer of copy, so the address check proves the
        // pointer was redirected to the new object.
        LuaScriptSetDesc::Assign(copyOfCopy, copy);
        ExpectOwnCopy(copyOfCopy, path.substr(0, 255));
        EXPECT_EQ(0, std::memcmp(copyOfCopy.m_pathBuffer, copy.m_pathBuffer, path.substr(0, 255).size() + 1));
    }
}

TEST(LuaScriptSetDesc, NullSelfAndOverlappingPaths) {
    LuaScriptSetDesc copy;
    LuaScriptSetDesc::Assign(copy, MakeDesc(nullptr));
    ExpectOwnCopy(copy, "");

    LuaScriptSetDesc::Assign(copy, MakeDesc("script/a.lua"));
    // Source and destination text are the same bytes here, so clearing the buffer before reading
    // it would lose the path.
    LuaScriptSetDesc::Assign(copy, copy);
    ExpectOwnCopy(copy, "script/a.lua");

    // A source whose path points into the destination's own buffer.
    LuaScriptSetDesc tail = MakeDesc(copy.m_pathBuffer + 7);
    LuaScriptSetDesc::Assign(copy, tail);
    ExpectOwnCopy(copy, "a.lua");
}

// A description read from a configuration entry points into the reader's strings; the set's
// copy keeps the path after the image is gone. Binary and text form.
TEST(LuaScriptSetDesc, CopyOutlivesTheConfigurationItWasReadFrom) {
    cfgw::Writer writer;
    writer.Entry("SCRIPT_SET").Str("script/field/town_a.lua").Int(18).Int(16).Int(3);
    const std::vector<uint8_t> binary = writer.Build();
    const std::string text = writer.BuildText().value_or("");
    ASSERT_FALSE(text.empty());

    for (bool textForm : {false, true}) {
        SCOPED_TRACE(textForm);
        LuaScriptSetDesc kept;
        {
            auto image = std::make_unique<uint8_t[]>(textForm ? text.size() : binary.size());
            const uint32_t size = static_cast<uint32_t>(textForm ? text.size() : binary.size());
            std::memcpy(image.get(), textForm ? static_cast<const void*>(text.data()) : binary.data(), size);
            // The handler reads its values in the order the writer added them: string first, then
            // three integers. The row with a null handler ends the table.
            TagDispatchRow rows[] = {{"SCRIPT_SET"_h,
                                      [](CParamCursor& c) {
                                          LuaScriptSetDesc read;
                                          read.m_pPath = c.GetString();
                                          read.m_scriptAreaId = static_cast<uint8_t>(c.GetInt());
                                          read.m_resourceAreaId = static_cast<uint8_t>(c.GetInt());
                                          read.m_loadFlag = static_cast<uint8_t>(c.GetInt());
                                          if (read.m_pPath == nullptr) return 0;
                                          auto* out = static_cast<LuaScriptSetDesc*>(c.GetUserData());
                                          LuaScriptSetDesc::Assign(*out, read);
                                          return 1;
                                      }},
                                     {0, nullptr}};
            TagDispatchTable table{rows, 0, 0};
            CfgBinReader reader;
            reader.SetTagTable(table);
            reader.SetUserData(&kept);
            // The text image is copied without a terminating zero, so the reader has only the size
            // to tell it where the input ends.
            reader.Open(image.get(), size);
            EXPECT_EQ(reader.IsBinary(), !textForm);
            ASSERT_TRUE(reader.Walk());
        }
        // The reader and the image went out of scope with the inner block, so a path still
        // pointing into either would dangle here.
        ExpectOwnCopy(kept, "script/field/town_a.lua");
    }
}

}  // namespace
}  // namespace varo
