// The script screen's group scripts and callback timer on a controller of its own: the open
// groups' calls and the current group's input answers, the timer that holds the input and
// freezes while the screen is suspended, a group whose script never came, and the layers the
// common limit table keeps from coming back with a resume.
#include "game/menu/lua_menu_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/limit_config.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "tests/support/peek/game/menu/lua_menu_object_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Each group script counts what reaches it; "OnBack" answers the global `answer`.
constexpr const char* kGroupChunk =
    "inits = 0 steps = 0 posts = 0 opens = 0 backs = 0 marks = 0 fired = 0\n"
    "function OnInit() inits = inits + 1 end\n"
    "function Step() steps = steps + 1 end\n"
    "function PostStep() posts = posts + 1 end\n"
    "function OnOpenLayer(l, i) opens = opens + 1 end\n"
    "function OnBack(l) backs = backs + 1 return answer end\n"
    "function Mark() marks = marks + 1 end\n"
    "function OnCallbackTimer(a, b, c) fired = fired + a + b + c end\n";

uint32_t g_nativeValues[4] = {};
int g_nativeCalls = 0;
void RecordNativeTimer(const uint32_t* values) {
    ++g_nativeCalls;
    std::memcpy(g_nativeValues, values, sizeof g_nativeValues);
}

class LuaMenuScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_chunks.CreateResourceList(7, 16));
        m_previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&m_chunks);
        m_previousManager = varo::CObjLuaManager::SetInstance(&m_luaManager);
        // "list" in "top", "bar" in "common"; "other" has no layer and is never open; the script
        // of "broken" arrives without data.
        cfgw::Writer w;
        w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(2);
        w.Entry("MENU_LAYER_INFO").Hash("list").Str("list").Str("list.objb").Int(1);
        w.Entry("MENU_LAYER_INFO").Hash("bar").Str("bar").Str("bar.objb").Int(1);
        w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(2);
        w.Entry("MENU_LAYER_GROUP_BASE").Hash("list").Int(1).Int(1).Int(0);
        w.Entry("MENU_LAYER_GROUP_BASE").Hash("bar").Int(1).Int(1).Int(0);
        w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(4);
        w.Entry("MENU_LAYER_GROUP").Hash("top").Str("top").Int(1);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(1);
        w.Entry("MENU_LAYER_GROUP").Hash("common").Str("common").Int(1);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(1).Int(1);
        w.Entry("MENU_LAYER_GROUP").Hash("other").Str("other").Int(1);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(0);
        w.Entry("MENU_LAYER_GROUP").Hash("broken").Str("broken").Int(1);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(0);
        const std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(varo::CResMenuData::Parse(&m_data, 29, image.data(), static_cast<uint32_t>(image.size())));
        for (const char* group : {"top", "common", "other"}) AddChunk(group, kGroupChunk);
        AddChunk("broken", nullptr);

        ASSERT_TRUE(m_menus.controller.OpenScreen("menu"_h, 0));
        // The broken group's screen stays for these tests: they look at it as its owner would.
        ASSERT_TRUE(m_menus.controller.SetBrokenScreenWatched("menu"_h, true));
        m_screen = m_menus.controller.FindScreen("menu"_h);
        ASSERT_NE(m_screen, nullptr);
        m_screen->SetStartGroup("top"_h);
        m_screen->SetMenuData(&m_data);
        for (int i = 0; i < 6; ++i) Frame();
        ASSERT_TRUE(m_screen->IsRunning());
        ASSERT_EQ(m_screen->GetTopGroup(), "top"_h);
    }
    void TearDown() override {
        m_menus.controller.RemoveAllMenus();
        m_menus.controller.UpdatePhase(0x1, 0.0f);
        m_data.Release();
        varo::CObjLuaManager::SetInstance(m_previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(m_previousList);
        m_chunks.Release();
    }
    void AddChunk(const char* group, const char* text) {
        char path[96];
        std::snprintf(path, sizeof path, "common/script/lua/menu/%s.lua.bin", group);
        varo::CResLua* chunk = m_chunks.AddWithKey(varo::CalcNameHash(path));
        ASSERT_NE(chunk, nullptr);
        chunk->SetLoadHandle(0);
        if (text != nullptr) {
            const uint32_t size = static_cast<uint32_t>(std::strlen(text));
            void* bytes = varo::AllocateFromAllocator(size, 28);
            std::memcpy(bytes, text, size);
            ASSERT_TRUE(chunk->SetData(28, bytes, size));
        }
        chunk->SetLoadDone();
    }
    void Frame(float dt = 0.0f) { m_menus.controller.UpdatePhase(0x1 | 0x2 | 0x4, dt); }
    float Global(uint32_t group, const char* name) {
        const MENU_LUA_INFO* info = m_screen->GetLayerLua(group);
        return info != nullptr ? info->script.GetGlobal(name).value.f : -1.0f;
    }
    void SetAnswer(uint32_t group, int32_t value) {
        MENU_LUA_INFO* info = m_screen->GetLayerLua(group);
        ASSERT_NE(info, nullptr);
        info->script.SetGlobal("answer", varo::ScriptValue::Int(value));
    }

    // The controller's and the scripts' areas in one table.
    varo::test::TestAllocator m_area{"MENU_SCRIPTS"};
    varo::test::AllocatorTableScope m_areas{&m_area, {7, 27, 28, 29, 31}};
    struct Controller {
        Controller() {
            EXPECT_TRUE(controller.Init(27, 29, 4, 32));
            SetMenuController(&controller);
        }
        ~Controller() {
            SetMenuController(nullptr);
            controller.Shutdown();
        }
        CMenuController controller;
    } m_menus;
    varo::TResList<varo::CResLua> m_chunks;
    varo::TResList<varo::CResLua>* m_previousList = nullptr;
    varo::CObjLuaManager m_luaManager;
    varo::CObjLuaManager* m_previousManager = nullptr;
    varo::CResMenuData m_data;
    CLuaMenuObject* m_screen = nullptr;
};

TEST_F(LuaMenuScreen, OpenGroupsHearTheFrameAndLayerEventsAndInputGoesToTheCurrentGroup) {
    Frame();
    for (uint32_t group : {"top"_h, "common"_h, "other"_h}) EXPECT_EQ(Global(group, "inits"), 1.0f) << group;
    EXPECT_GT(Global("top"_h, "steps"), 0.0f);
    EXPECT_GT(Global("common"_h, "steps"), 0.0f);
    EXPECT_GT(Global("common"_h, "posts"), 0.0f);
    EXPECT_EQ(Global("other"_h, "steps"), 0.0f);  // never open
    EXPECT_EQ(Global("top"_h, "opens"), 2.0f);  // both layers opened in the open groups
    EXPECT_EQ(Global("other"_h, "opens"), 0.0f);

    EXPECT_TRUE(m_screen->CallGroupScripts("Mark", nullptr, 0));
    EXPECT_TRUE(m_screen->CallAllGroupScripts("Mark", nullptr, 0));
    EXPECT_EQ(Global("top"_h, "marks"), 2.0f);
    EXPECT_EQ(Global("other"_h, "marks"), 1.0f);
    EXPECT_TRUE(m_screen->CallScriptFunction("Mark", nullptr, 0));
    EXPECT_EQ(Global("top"_h, "marks"), 3.0f);
    EXPECT_EQ(Global("common"_h, "marks"), 2.0f);

    // "OnBack" answering 1 keeps the engine's back (which would close a one-group screen) away;
    // 0 lets it run. Only the current group's script is asked.
    SetAnswer("top"_h, 1);
    ASSERT_TRUE(m_menus.controller.QueueCommand("menu"_h, "list"_h, varo::kCmdBack));
    Frame();
    Frame();
    EXPECT_EQ(Global("top"_h, "backs"), 1.0f);
    EXPECT_EQ(Global("common"_h, "backs"), 0.0f);
    EXPECT_TRUE(m_menus.controller.IsScreenOpen("menu"_h));
    SetAnswer("top"_h, 0);
    ASSERT_TRUE(m_menus.controller.QueueCommand("menu"_h, "list"_h, varo::kCmdBack));
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_FALSE(m_menus.controller.IsScreenOpen("menu"_h));
}

TEST_F(LuaMenuScreen, TheCallbackTimerHoldsTheInputAndFreezesWhileSuspended) {
    g_nativeCalls = 0;
    SetAnswer("top"_h, 1);
    const MENU_CALLBACK_TIMER_REQUEST request{&RecordNativeTimer, {7, 8, 9}, 1.0f};
    ASSERT_TRUE(m_screen->StartCallbackTimer(request));
    EXPECT_FALSE(m_screen->StartCallbackTimer({nullptr, {1, 1, 1}, 5.0f}));  // the first stays
    ASSERT_TRUE(m_menus.controller.QueueCommand("menu"_h, "list"_h, varo::kCmdBack));
    Frame(0.25f);
    EXPECT_EQ(Global("top"_h, "backs"), 0.0f);  // refused while waiting

    m_screen->OnSuspendMenu(1);
    Frame(5.0f);
    EXPECT_TRUE(vesk::LuaMenuObjectPeek::HasCallbackTimer(*m_screen));
    m_screen->OnResumeMenu(1);
    Frame(0.5f);
    EXPECT_TRUE(vesk::LuaMenuObjectPeek::HasCallbackTimer(*m_screen));
    Frame(0.5f);
    EXPECT_TRUE(m_screen->IsTimerFree());
    EXPECT_EQ(g_nativeCalls, 1);
    const uint32_t expected[4] = {7, 8, 9, "menu"_h};
    EXPECT_EQ(std::memcmp(g_nativeValues, expected, sizeof expected), 0);
    EXPECT_EQ(Global("top"_h, "fired"), 24.0f);
    EXPECT_EQ(Global("common"_h, "fired"), 0.0f);
    Frame();  // the suspend's layers come back
    ASSERT_TRUE(m_menus.controller.QueueCommand("menu"_h, "list"_h, varo::kCmdBack));
    Frame();
    EXPECT_EQ(Global("top"_h, "backs"), 1.0f);

    // With the controller's four timers in use a start fails and changes nothing.
    for (uint32_t id = 1; id <= 4; ++id) {
        TIMER_PARAM param;
        param.handle.id = id;
        param.duration = 10.0f;
        EXPECT_NE(m_menus.controller.AddTimer(param), kInvalidTimerHandle);
    }
    EXPECT_FALSE(m_screen->StartCallbackTimer(request));
    EXPECT_TRUE(m_screen->IsTimerFree());
}

std::vector<uint32_t> g_luaMenuHookEvents;
void RecordLuaMenuHookEvent(varo::CMenuObject*, varo::CMenuLayerObject*, uint32_t eventHash, uint32_t, int32_t) {
    g_luaMenuHookEvents.push_back(eventHash);
}

// Screens the controller makes sound their commands through the command callback; a focus
// that moves is told to it once, one that stays is not.
TEST_F(LuaMenuScreen, AFocusThatMovesIsToldToTheCommandCallback) {
    EXPECT_EQ(m_screen->m_commandCallback, &PlayMenuEventSound);
    varo::CMenuLayerObject* list = m_screen->FindLayerInstance("list"_h, 0);
    ASSERT_NE(list, nullptr);
    PlayMenuEventSound(m_screen, list, "CMD_FCS_NEXT"_h, 0, 0);  // a layer without a model: nothing
    PlayMenuEventSound(m_screen, nullptr, "CMD_FCS_NEXT"_h, 0, 0);
    list->m_focusGroup = "list"_h;
    list->m_focusCount = 3;
    g_luaMenuHookEvents.clear();
    m_screen->m_commandCallback = &RecordLuaMenuHookEvent;
    m_screen->MoveFocus(1, "list"_h, 0);
    m_screen->MoveFocus(1, "list"_h, 0);
    m_screen->MoveFocus(7, "list"_h, 0);  // past the entries: wraps to the first
    EXPECT_EQ(list->m_cursor, 0u);
    EXPECT_EQ(g_luaMenuHookEvents, (std::vector<uint32_t>{"CMD_FCS_NEXT"_h, "CMD_FCS_NEXT"_h}));
    m_screen->m_commandCallback = nullptr;
}

TEST_F(LuaMenuScreen, AGroupWhoseScriptArrivedWithoutDataRunsWithout) {
    char path[128] = {};
    EXPECT_TRUE(m_screen->FindFailedGroupScript(path, sizeof path));
    EXPECT_STREQ(path, "common/script/lua/menu/broken.lua.bin");
    const MENU_LUA_INFO* broken = m_screen->GetLayerLua("broken"_h);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->started, 0);
    EXPECT_EQ(m_screen->GetLayerLua("list"_h), nullptr);
    // All group calls skip it.
    EXPECT_TRUE(m_screen->CallAllGroupScripts("Mark", nullptr, 0));
    EXPECT_EQ(Global("other"_h, "marks"), 1.0f);
}


// A screen that keeps the close ends it is told.
class CloseEndRecordingScreen final : public CLuaMenuObject {
public:
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override {
        closeEnds.push_back(layerHash);
        CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
    }
    std::vector<uint32_t> closeEnds;
};

class LockedLayerResume : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
        // The three "locked_" layers are restricted: a permitting condition that never holds.
        m_records = {{"locked_active"_h, 0, 1}, {"locked_bare"_h, 0, 1}, {"locked_idle"_h, 0, 1}};
        std::sort(m_records.begin(), m_records.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        m_limits = Root().GetTable<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
        ASSERT_NE(m_limits, nullptr);
        m_limits->m_disclosures.Init(m_records.data(), static_cast<uint32_t>(m_records.size()));
        m_limits->m_disclosureData.Init(m_entries, 1);
        m_limits->MarkLoaded(nullptr, 0);
        m_screen.Reset("menu"_h);
    }
    void TearDown() override {
        for (varo::CMenuLayerObject& layer : m_screen.m_layers) {
            if (layer.m_model == nullptr) continue;
            varo::CObject::Delete(layer.m_model);
            layer.m_model = nullptr;
        }
        m_screen.Reset(0);
        m_limits->ClearLists();
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
    }
    // A suspended layer of the name; with `model` it has a model object, active or not.
    varo::CMenuLayerObject* Suspended(uint32_t nameHash, bool model, bool active) {
        varo::CMenuLayerObject* layer = m_screen.AddLayerObject(nameHash);
        EXPECT_NE(layer, nullptr);
        if (layer == nullptr) return nullptr;
        if (model) {
            layer->m_model = varo::CreateObjectInArea<varo::CObject>(7, "layout", nullptr, 0);
            if (!active) layer->m_model->SetFlag(varo::kObjectEnabled, false);
        }
        layer->m_suspended = 1;
        return layer;
    }

    std::vector<LimitRangeRecord> m_records;
    LimitConditionEntry m_entries[1] = {{1, nullptr}};
    GDSCommonLimitConfig* m_limits = nullptr;
    CloseEndRecordingScreen m_screen;
};

// A free layer comes back; a locked one stays away, and is told its close end only while its
// model object is active.
TEST_F(LockedLayerResume, ALockedLayerIsToldItsCloseEndInsteadOfComingBack) {
    varo::CMenuLayerObject* free = Suspended("free"_h, true, true);
    varo::CMenuLayerObject* active = Suspended("locked_active"_h, true, true);
    varo::CMenuLayerObject* idle = Suspended("locked_idle"_h, true, false);
    varo::CMenuLayerObject* bare = Suspended("locked_bare"_h, false, false);
    ASSERT_TRUE(free != nullptr && active != nullptr && idle != nullptr && bare != nullptr);
    ASSERT_TRUE(active->m_model->IsActiveInHierarchy());
    m_screen.OnResumeMenu(1);
    EXPECT_EQ(free->m_suspended, 0);
    for (const varo::CMenuLayerObject* locked : {active, idle, bare}) EXPECT_EQ(locked->m_suspended, 1);
    EXPECT_EQ(m_screen.closeEnds, std::vector<uint32_t>{"locked_active"_h});

    // Without the table nothing is locked: every layer comes back.
    m_screen.closeEnds.clear();
    Unload(GameDataSlot::CommonLimitConfig);
    m_screen.OnResumeMenu(1);
    for (const varo::CMenuLayerObject* layer : {active, idle, bare}) EXPECT_EQ(layer->m_suspended, 0);
    EXPECT_TRUE(m_screen.closeEnds.empty());
}

}  // namespace
}  // namespace vesk
