/*
 * Checks how a refresh kind is read from an expression argument, which service calls running a
 * kind makes and in what order, and when a kind counts as busy. The fixture installs recording
 * lambdas as the refresh services; each refresh lambda appends its name to one shared string, so a
 * test compares the whole sequence at once. The services found in place are put back after each
 * test.
 */
#include "game/map/map_refresh.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_value.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The lambdas below capture nothing, so what they record and answer lives at namespace scope, and
// SetUp has to reset it for each test.
std::string g_mapRefreshCalls;
bool g_npcBusy = false;

class MapRefreshTest : public testing::Test {
protected:
    void SetUp() override {
        g_mapRefreshCalls.clear();
        g_npcBusy = false;
        MapRefreshServices services;
        services.setupMapNpcs = [] { g_mapRefreshCalls += "npc;"; };
        services.setupMapObjects = [] { g_mapRefreshCalls += "objects;"; };
        services.collectTriggerAreas = [] { g_mapRefreshCalls += "triggers;"; };
        services.refreshMapEffectSlots = [] { g_mapRefreshCalls += "effects;"; };
        services.refreshMapperObjects = [] { g_mapRefreshCalls += "mapper;"; };
        services.refreshQuest = [] { g_mapRefreshCalls += "quest;"; };
        services.npcControllerBusy = [] { return g_npcBusy; };
        // The setter hands back the services it replaces; TearDown needs them to undo the
        // installation.
        m_previous = SetMapRefreshServices(services);
    }
    void TearDown() override { SetMapRefreshServices(m_previous); }
    MapRefreshServices m_previous;
};

TEST_F(MapRefreshTest, ArgumentsNameTheKindByStringOrHash) {
    varo::ExprValue arg{};
    arg.SetString("FUNC_POINT_MAPPER");
    EXPECT_EQ(MapRefreshKindFromArg(arg, nullptr), kMapRefreshFuncPointMapper);
    arg.SetUnsigned("FUNC_POINT_MAPPER"_h);
    EXPECT_EQ(MapRefreshKindFromArg(arg, nullptr), kMapRefreshFuncPointMapper);
    arg.SetInt(4);  // a kind number is not a name
    EXPECT_EQ(MapRefreshKindFromArg(arg, nullptr), kMapRefreshNone);
    // Names match by exact case, so the lowercase spelling gives no kind.
    arg.SetString("func_point_mapper");
    EXPECT_EQ(MapRefreshKindFromArg(arg, nullptr), kMapRefreshNone);
    arg.SetString("");
    EXPECT_EQ(MapRefreshKindFromArg(arg, nullptr), kMapRefreshNone);
    arg.Clear();
    EXPECT_EQ(MapRefreshKindFromArg(arg, nullptr), kMapRefreshNone);
}

TEST_F(MapRefreshTest, EachKindRunsItsRefreshThenRebuildsTriggerAreas) {
    struct Case {
        int32_t kind;
        bool answer;
        const char* calls;
    };
    // Order matters in the strings: trigger areas are collected after the objects, effects or
    // mapper refresh. Kinds 0 and 6 are refused without a call.
    const Case cases[] = {
        {kMapRefreshNpc, true, "npc;"},
        {kMapRefreshOnePlace, true, "objects;triggers;"},
        {kMapRefreshFuncPoint, true, "effects;triggers;"},
        {kMapRefreshFuncPointMapper, true, "mapper;triggers;"},
        {kMapRefreshQuest, true, "quest;"},
        {0, false, ""},
        {6, false, ""},
    };
    for (const Case& c : cases) {
        g_mapRefreshCalls.clear();
        EXPECT_EQ(RunMapRefresh(c.kind), c.answer) << c.kind;
        EXPECT_EQ(g_mapRefreshCalls, c.calls);
    }
}

TEST_F(MapRefreshTest, BusyOnlyForNpcsWhileTheControllerIsPending) {
    EXPECT_FALSE(IsMapRefreshBusy(kMapRefreshNpc));
    g_npcBusy = true;
    EXPECT_TRUE(IsMapRefreshBusy(kMapRefreshNpc));
    EXPECT_FALSE(IsMapRefreshBusy(kMapRefreshQuest));
    // g_npcBusy is still true here, but with no busy callback installed the NPC kind answers not
    // busy.
    SetMapRefreshServices({});
    EXPECT_FALSE(IsMapRefreshBusy(kMapRefreshNpc));
    EXPECT_TRUE(RunMapRefresh(kMapRefreshNpc));  // no services: nothing to call, still a kind
}

}  // namespace
}  // namespace vesk
