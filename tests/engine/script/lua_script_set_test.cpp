/*
 * Checks that setting up a script set from a description registers the main object and the bound
 * sub objects and gives each its source, in slot order, passing over a null slot. Thirteen
 * recording objects append to one shared log, so the order of calls across objects is compared as
 * well as their arguments. The caller's path string is overwritten after set-up, so the last
 * checks pass only if the set holds the text itself.
 */
#include "engine/script/lua_script_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varo {
namespace {

// Records every call in one shared log, in order.
struct RecordingObject : ILuaScriptSetObject {
    int id = 0;
    std::vector<std::string>* log = nullptr;
    const char* lastPath = nullptr;
    void Register(uint8_t scriptAreaId, uint8_t resourceAreaId) override {
        log->push_back(std::to_string(id) + ":reg " + std::to_string(scriptAreaId) + "," +
                       std::to_string(resourceAreaId));
    }
    bool SetSource(const char* path, uint8_t loadFlag) override {
        lastPath = path;
        log->push_back(std::to_string(id) + ":src " + path + "," + std::to_string(loadFlag));
        return true;
    }
};

TEST(LuaScriptSet, SetupCopiesTheDescriptionThenSetsUpEveryObjectInOrder) {
    std::vector<std::string> log;
    RecordingObject objects[13];
    ILuaScriptSetObject* subs[LuaScriptSet::kSubObjectCount];
    for (int i = 0; i < 13; ++i) {
        objects[i].id = i;
        objects[i].log = &log;
        // Object i goes to sub slot i - 1, so the null later put at subs[5] takes out object 6,
        // the id absent from the expected list.
        if (i > 0) subs[i - 1] = &objects[i];
    }
    subs[5] = nullptr;  // an empty slot is skipped
    LuaScriptSet set;
    set.BindObjects(&objects[0], subs);

    std::string path = "script/battle/unit.lua";
    LuaScriptSetDesc desc;
    desc.m_pPath = path.c_str();
    desc.m_scriptAreaId = 18;
    desc.m_resourceAreaId = 16;
    desc.m_loadFlag = 2;
    LuaScriptSet::Setup(set, desc);
    path.assign(40, 'x');  // the caller's text may change or go away after set-up

    // Thirteen objects less the null slot make 12, with two calls each.
    ASSERT_EQ(log.size(), 24u);
    std::vector<std::string> expected;
    for (int i : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}) {
        expected.push_back(std::to_string(i) + ":reg 18,16");
        expected.push_back(std::to_string(i) + ":src script/battle/unit.lua,2");
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(objects[0].lastPath, set.GetDesc().m_pathBuffer);  // the set's own copy
    EXPECT_STREQ(set.GetDesc().m_pPath, "script/battle/unit.lua");
}

}  // namespace
}  // namespace varo
