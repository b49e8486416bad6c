// Menu screen and layer objects: layer lookup by name and offset, a full layer table, opening and
// closing layers through the screen's steps, the busy test; the layer tracks and their events;
// and the object set-up hook's menu step, which reaches the installed controller only after a
// model set-up that worked.
#include "engine/menu/menu_object.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/setup_callbacks.h"
#include "tests/support/peek/engine/menu/menu_object_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

TEST(MenuObject, LayersAreFoundByNameAndOffsetAndLeaveWhenClosed) {
    CMenuObject menu;
    menu.Reset("menu"_h);
    ASSERT_NE(menu.AddLayerObject("a"_h), nullptr);
    ASSERT_NE(menu.AddLayerObject("b"_h), nullptr);
    ASSERT_NE(menu.AddLayerObject("a"_h), nullptr);
    EXPECT_EQ(menu.FindLayerObject("a"_h, 0), &menu.m_layers[0]);
    EXPECT_EQ(menu.FindLayerObject("a"_h, 1), &menu.m_layers[1]);  // the layer after the first "a"
    EXPECT_EQ(menu.FindLayerObject("a"_h, 3), nullptr);
    EXPECT_EQ(menu.FindLayerObject(0, 0), nullptr);
    EXPECT_EQ(menu.AddLayerObject(0), nullptr);
    for (uint32_t i = 3; i < CMenuObject::kLayerCapacity; ++i) ASSERT_NE(menu.AddLayerObject(i + 100), nullptr);
    EXPECT_EQ(menu.AddLayerObject("full"_h), nullptr);
    EXPECT_FALSE(menu.SetLayerOpen("full"_h, 0, true));
    EXPECT_TRUE(menu.IsBusy());
    menu.Update();  // the screen takes its data; the layers were asked for in this step
    EXPECT_TRUE(menu.IsSettingUpLayers());
    EXPECT_TRUE(menu.IsAnyLayerLoading());
    menu.Update();
    EXPECT_TRUE(menu.IsRunning());
    EXPECT_FALSE(menu.IsBusy());
    EXPECT_TRUE(menu.SetLayerOpen("b"_h, 0, false));
    EXPECT_TRUE(menu.IsBusy());
    menu.Update();
    EXPECT_EQ(menu.FindLayerObject("b"_h, 0), nullptr);
    EXPECT_FALSE(menu.SetLayerOpen("b"_h, 0, false));
}

// A layer without a model on a screen with menu data, its events recorded. Without a menu
// animation every phase of a track counts as ended, so each takes one step.
struct LayerEvent {
    uint32_t event;
    uint32_t a;
    uint32_t b;
    bool operator==(const LayerEvent&) const = default;
};
std::vector<LayerEvent> g_layerEvents;

class MenuLayerTracks : public ::testing::Test {
protected:
    static constexpr uint8_t kArea = 28;
    void SetUp() override {
        cfgw::Writer w;
        w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(1);
        w.Entry("MENU_LAYER_INFO").Hash("l").Str("l").Str("").Int(1);
        w.Entry("MENU_LAYER_INFO_LIST_END");
        const std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(CResMenuData::Parse(&data, kArea, image.data(), static_cast<uint32_t>(image.size())));
        menu.Reset("menu"_h);
        menu.SetMenuData(&data);
        menu.m_eventCallback = [](uint32_t event, CMenuObject*, uint32_t, uint32_t a, uint32_t b) {
            g_layerEvents.push_back({event, a, b});
        };
        layer = menu.AddLayerObject("l"_h);
        ASSERT_NE(layer, nullptr);
        layer->m_instance = 2;
        g_layerEvents.clear();
    }
    void TearDown() override {
        menu.Reset(0);
        data.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // Steps until nothing changes any more, the events of those steps.
    std::vector<LayerEvent> Steps(int count) {
        g_layerEvents.clear();
        for (int i = 0; i < count; ++i) layer->PostStep();
        return g_layerEvents;
    }
    LayerEvent Event(uint32_t id) const { return {id, "l"_h, 2}; }

    test::TestAllocator alloc{"MENULAYER"};
    test::AllocatorTableScope areas{&alloc, {7, kArea}};  // 7: the object system's tables
    CResMenuData data;
    CMenuObject menu;
    CMenuLayerObject* layer = nullptr;
};

// Records the close ends its object hears, with their {menu id, layer hash, instance}.
class CloseEndListener final : public CProperty {
public:
    CloseEndListener() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void*) override {
        if (hash != "CMenuLayerObjectCloseEnd"_h || count != 3) return false;
        const auto* ids = static_cast<const uint32_t*>(argument);
        heard.push_back({ids[0], ids[1], ids[2]});
        return true;
    }
    std::vector<LayerEvent> heard;
};

TEST_F(MenuLayerTracks, TheModelsComponentsHearTheCloseEnd) {
    ASSERT_TRUE(InitObjectSystem(64, 16, 16));
    CObject* object = CreateObjectInArea<CObject>(7, "l", nullptr, 0);
    ASSERT_NE(object, nullptr);
    auto* listener = new (AllocateFromAllocator(sizeof(CloseEndListener), 7, ALLOC_ALIGN{16, 0})) CloseEndListener();
    listener->SetMemHandle(7);
    object->PushProperty(listener);
    layer->m_model = object;
    layer->RequestOpen(0);
    Steps(2);
    EXPECT_TRUE(listener->heard.empty());  // the open end is not theirs
    layer->RequestClose(0);
    Steps(2);
    EXPECT_EQ(listener->heard, (std::vector<LayerEvent>{{layer->GetMenuId(), "l"_h, 2}}));
    layer->m_model = nullptr;
    CObject::Delete(object);
    if (CObject* root = GetRootObject()) CObject::Delete(root);
    FlushPendingDeletes();
    TermObjectSystem();
    ResetObjectRoots();
}

TEST_F(MenuLayerTracks, OpenAndCloseRunThroughTheirPhasesAndTellTheirEnds) {
    EXPECT_TRUE(layer->IsClosed());
    layer->RequestOpen(0);
    EXPECT_TRUE(Steps(1).empty());  // playing in
    EXPECT_EQ(layer->m_tracks[0].state, MENU_LAYER_TRACK::kPlayingIn);
    EXPECT_EQ(Steps(1), std::vector<LayerEvent>{Event(kMevOpenEndLayer)});
    EXPECT_TRUE(layer->IsOpened());
    EXPECT_EQ(layer->m_drawOffBits & CMenuLayerObject::kBitNotOpened, 0u);
    EXPECT_TRUE(Steps(3).empty());  // held stays held
    layer->RequestClose(0);
    EXPECT_EQ(layer->m_closedMark, 1);
    EXPECT_EQ(Steps(2), std::vector<LayerEvent>{Event(kMevCloseEndLayer)});
    EXPECT_TRUE(layer->IsClosed());
    EXPECT_EQ(layer->m_tracks[0].playOut, 0);
}

TEST_F(MenuLayerTracks, AnOpenDuringTheCloseOfAnImmediateLayerCutsTheCloseShort) {
    layer->m_immediate = 1;
    layer->RequestOpen(0);
    Steps(2);
    ASSERT_TRUE(layer->IsOpened());
    layer->RequestClose(0);
    Steps(1);
    ASSERT_EQ(layer->m_tracks[0].state, MENU_LAYER_TRACK::kPlayingOut);
    layer->RequestOpen(0);
    // No close end: the layer went idle and opens again.
    EXPECT_EQ(Steps(2), std::vector<LayerEvent>{Event(kMevOpenEndLayer)});
    EXPECT_TRUE(layer->IsOpened());
}

TEST_F(MenuLayerTracks, DeactivationHidesTheLayerUntilItIsReactivated) {
    layer->RequestDeactivate();
    EXPECT_EQ(Steps(2), std::vector<LayerEvent>{Event(kMevDeactiveLayer)});
    EXPECT_NE(layer->m_drawOffBits & CMenuLayerObject::kBitDeactivated, 0u);
    layer->RequestDeactivate();  // fully deactivated already: nothing asked again
    EXPECT_EQ(layer->m_tracks[1].request, 0);
    layer->RequestActivate();
    EXPECT_EQ(Steps(2), std::vector<LayerEvent>{Event(kMevActiveLayer)});
    EXPECT_EQ(layer->m_drawOffBits & CMenuLayerObject::kBitDeactivated, 0u);
    EXPECT_EQ(layer->m_tracks[1].state, MENU_LAYER_TRACK::kIdle);
}

TEST_F(MenuLayerTracks, FocusRangeChangesAreToldAtTheNextStep) {
    struct Case {
        uint32_t group;
        int16_t count;
        std::vector<LayerEvent> events;
    };
    const Case cases[] = {
        {"g"_h, 3, {Event(kMevPreloadCtrl), Event(kMevPreloadFocus)}},  // a new group
        {"g"_h, 5, {Event(kMevPreloadFocus)}},  // only a new count
        {"g"_h, 5, {}},  // no change
    };
    for (const Case& c : cases) {
        layer->SetFocusRange(c.group, c.count);
        EXPECT_EQ(Steps(1), c.events) << c.count;
    }
    // A position past a smaller count is pulled back onto its last entry.
    ASSERT_TRUE(layer->SetFocusPos(4, false));
    Steps(1);
    layer->SetFocusRange("g"_h, 2);
    EXPECT_EQ(layer->m_cursor, 1u);
    EXPECT_FALSE(layer->SetFocusPos(7, false));  // held at the end: unchanged
    EXPECT_TRUE(layer->SetFocusPos(2, true));  // wraps to 0
    EXPECT_EQ(layer->m_cursor, 0u);
    EXPECT_TRUE(layer->MoveFocusBy(-1, true));
    EXPECT_EQ(layer->m_cursor, 1u);
}

TEST_F(MenuLayerTracks, TheScreenSwitchesSetTheirOwnBitBesideTheLayersReasons) {
    menu.SetVisible(false);
    menu.SetActive(false);
    EXPECT_EQ(layer->m_drawOffBits, CMenuLayerObject::kBitScreenOff);
    EXPECT_EQ(layer->m_updateOffBits, CMenuLayerObject::kBitScreenOff);
    layer->SetHidden(false, CMenuLayerObject::kBitDeactivated);
    menu.SetVisible(true);
    menu.SetActive(true);
    EXPECT_EQ(layer->m_drawOffBits, CMenuLayerObject::kBitDeactivated);  // its own reason stays
    EXPECT_EQ(layer->m_updateOffBits, 0u);
    // The screen's draw type waits on every layer for the next layer update; a reset cancels it.
    menu.SetDrawType(3);
    EXPECT_EQ(layer->m_pendingDrawType, 3);
    EXPECT_EQ(layer->m_resetDrawType, 0);
    menu.ResetDrawType();
    EXPECT_EQ(layer->m_pendingDrawType, 0);
    EXPECT_EQ(layer->m_resetDrawType, 1);
}

TEST_F(MenuLayerTracks, ADecideRunsOnlyOnAnOpenLayerWithAStateSetAndEndsOnce) {
    layer->m_stateSet = "state"_h;
    layer->RequestDecide();  // closed
    EXPECT_EQ(layer->m_tracks[3].request, 0);
    layer->RequestOpen(0);
    Steps(2);
    layer->m_stateSet = 0;
    layer->RequestDecide();  // no state set
    EXPECT_EQ(layer->m_tracks[3].request, 0);
    layer->m_stateSet = "state"_h;
    layer->RequestDecide();
    EXPECT_FALSE(layer->MoveFocusBy(1, true));  // no focus moves while a decide is asked for
    EXPECT_EQ(Steps(4), std::vector<LayerEvent>{Event(kMevDecideFocus)});
    EXPECT_EQ(layer->m_tracks[3].state, MENU_LAYER_TRACK::kIdle);
    EXPECT_EQ(layer->m_tracks[4].state, MENU_LAYER_TRACK::kIdle);
}

class RecordingController final : public IMenuController {
public:
    CMenuObject* GetMenuObject(uint32_t) override { return nullptr; }
    void OnSetupMenuObject(CObject* object, const void*) override { told = object; }
    CObject* told = nullptr;
};

TEST(MenuObject, TheSetUpHookTellsTheControllerAfterAWorkingModelSetUp) {
    RunStartupRegistration();
    const SetupCallbackFn menuSetUp = FindSetupCallback("gmdMenuObj"_h);
    ASSERT_NE(menuSetUp, nullptr);
    static bool s_modelWorks = false;
    SetupCallbackServices kept = SetSetupCallbackServices(SetupCallbackServices{});
    SetupCallbackServices services = kept;
    services.genericObjectSetup = [](CObject*, const void*, uintptr_t) { return s_modelWorks; };
    SetSetupCallbackServices(services);
    RecordingController controller;
    SetCurrentMenuController(&controller);
    auto* object = reinterpret_cast<CObject*>(&controller);  // never dereferenced
    EXPECT_FALSE(menuSetUp(object, nullptr, 0));
    EXPECT_EQ(controller.told, nullptr);
    s_modelWorks = true;
    EXPECT_TRUE(menuSetUp(object, nullptr, 0));
    EXPECT_EQ(controller.told, object);
    SetCurrentMenuController(nullptr);
    EXPECT_EQ(SetSetupCallbackServices(kept).menuObjectSetUp, nullptr);  // cleared with the controller
}

// Menu data of one group "top" whose members (each a layer of one copy without a model) open with
// it at their stage.
std::vector<uint8_t> OneGroupImage(const std::vector<std::pair<const char*, int32_t>>& members) {
    const int32_t count = static_cast<int32_t>(members.size());
    cfgw::Writer w;
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(count);
    for (const auto& member : members) w.Entry("MENU_LAYER_INFO").Hash(member.first).Str(member.first).Str("").Int(1);
    w.Entry("MENU_LAYER_INFO_LIST_END");
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(count);
    for (const auto& member : members) w.Entry("MENU_LAYER_GROUP_BASE").Hash(member.first).Int(0).Int(1).Int(member.second);
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_GROUP").Hash("top").Str("top").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(count);
    return w.Build();
}

// A group whose members carry opening stages: stage 0 opens with the group, then stage 1 and
// stage 2 one step after the other.
TEST(MenuObject, AGroupOpensItsMembersStageByStage) {
    test::TestAllocator alloc{"STAGES"};
    test::AllocatorTableScope areas{&alloc, {7, 28}};
    const std::vector<uint8_t> image = OneGroupImage({{"a", 0}, {"b", 2}, {"c", 1}});
    CResMenuData data;
    ASSERT_TRUE(CResMenuData::Parse(&data, 28, image.data(), static_cast<uint32_t>(image.size())));
    CMenuObject menu;
    menu.Reset("menu"_h);
    menu.SetMenuData(&data);
    auto opened = [&](const char* name) {
        const CMenuLayerObject* layer = menu.FindLayerInstance(CalcNameHash(name), 0);
        return layer != nullptr && layer->m_activated != 0;
    };
    menu.Update();  // the group: every member made, "a" asked to open
    ASSERT_NE(menu.FindLayerInstance("b"_h, 0), nullptr);
    EXPECT_EQ(varo::MenuObjectPeek::GetOpenStage(menu), 1);
    menu.Update();
    ASSERT_TRUE(menu.IsRunning());
    EXPECT_TRUE(opened("a"));
    EXPECT_FALSE(opened("b") || opened("c"));
    menu.Update();
    EXPECT_TRUE(opened("c"));
    EXPECT_FALSE(opened("b"));
    menu.Update();
    EXPECT_TRUE(opened("b"));
    EXPECT_EQ(varo::MenuObjectPeek::GetOpenStage(menu), 0);
    menu.Reset(0);
    data.Release();
}

// A kept-when-empty screen whose last layer leaves is parked: back in set-up, held, taking no
// input; its own step still runs. Making a layer again wakes it and it runs once that is set up.
TEST(MenuObject, AKeptScreenLeftEmptyParksUntilItMakesALayerAgain) {
    test::TestAllocator alloc{"PARK"};
    test::AllocatorTableScope areas{&alloc, {7, 28}};
    const std::vector<uint8_t> image = OneGroupImage({{"a", 0}});
    CResMenuData data;
    ASSERT_TRUE(CResMenuData::Parse(&data, 28, image.data(), static_cast<uint32_t>(image.size())));
    CMenuObject menu;
    menu.Reset("menu"_h);
    menu.SetMenuData(&data);
    menu.Update();
    menu.Update();
    ASSERT_TRUE(menu.IsRunning());
    menu.m_keepWhenEmpty = 1;
    ASSERT_TRUE(menu.SetLayerOpen("a"_h, 0, false));
    menu.Update();
    EXPECT_EQ(menu.FindLayerObject("a"_h, 0), nullptr);
    EXPECT_EQ(menu.m_parked, 1);
    EXPECT_TRUE(menu.IsSettingUpLayers());
    EXPECT_EQ(menu.m_holdOpen, 1);
    EXPECT_FALSE(menu.CanAcceptCommand());
    menu.Update();
    EXPECT_EQ(menu.m_parked, 1) << "it stays parked while it shows nothing";
    ASSERT_TRUE(menu.SetLayerOpen("a"_h, 0, true));
    EXPECT_EQ(menu.m_parked, 0);
    EXPECT_EQ(menu.m_holdOpen, 0);
    menu.Update();
    menu.Update();
    EXPECT_TRUE(menu.IsRunning());
    menu.Reset(0);
    data.Release();
}

// A layer opened and closed before its set-up ended keeps the close: once activated it is told
// it opened, then that it closes, and its close plays out; an open after the close cancels it.
class CloseCountingMenu final : public CMenuObject {
public:
    void OnCloseLayer(uint32_t layerHash, uint32_t) override { closes.push_back(layerHash); }
    std::vector<uint32_t> closes;
};

TEST(MenuObject, ACloseAskedForBeforeActivationIsCarriedOut) {
    test::TestAllocator alloc{"EARLYCLOSE"};
    test::AllocatorTableScope areas{&alloc, {7, 28}};
    cfgw::Writer w;
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(3);
    for (const char* name : {"a", "w", "v"}) w.Entry("MENU_LAYER_INFO").Hash(name).Str(name).Str("").Int(1);
    w.Entry("MENU_LAYER_INFO_LIST_END");
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("a").Int(0).Int(1).Int(0);
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_GROUP").Hash("top").Str("top").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(1);
    const std::vector<uint8_t> image = w.Build();
    CResMenuData data;
    ASSERT_TRUE(CResMenuData::Parse(&data, 28, image.data(), static_cast<uint32_t>(image.size())));
    CloseCountingMenu menu;
    menu.Reset("menu"_h);
    menu.SetMenuData(&data);
    menu.Update();
    menu.Update();
    ASSERT_TRUE(menu.IsRunning());
    // "w" opened and closed in one frame; "v" opened, closed and opened again.
    for (const uint32_t name : {"w"_h, "v"_h}) {
        ASSERT_TRUE(menu.SetLayerOpen(name, 0, true));
        menu.NotifyEvent(kMevOpenLayer, name, name, 0);
        menu.NotifyEvent(kMevCloseLayer, name, name, 0);
    }
    menu.NotifyEvent(kMevOpenLayer, "v"_h, "v"_h, 0);
    for (int i = 0; i < 3; ++i) menu.Update();
    CMenuLayerObject* early = menu.FindLayerInstance("w"_h, 0);
    CMenuLayerObject* reopened = menu.FindLayerInstance("v"_h, 0);
    ASSERT_NE(early, nullptr);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(early->m_activated, 1);
    EXPECT_EQ(menu.closes, std::vector<uint32_t>{"w"_h});
    EXPECT_EQ(early->m_tracks[0].playOut, 1) << "its close plays";
    for (int i = 0; i < 3; ++i) early->PostStep();
    EXPECT_TRUE(early->IsClosed());
    EXPECT_EQ(reopened->m_activated, 1);
    EXPECT_FALSE(reopened->IsClosed()) << "the later open wins";
    EXPECT_EQ(reopened->m_tracks[0].playOut, 0);
    menu.Reset(0);
    data.Release();
}

// A model path's tags are replaced by the options' texts; a tag no entry names is dropped, and a
// path without tag options (or an open "<") stays as it is; a result past the room is cut.
TEST(MenuObject, ModelPathTagsTakeTheirReplacementTexts) {
    const MENU_PATH_TAG tags[] = {{"chara"_h, "c001"}, {"no"_h, "07"}};
    MENU_CREATE_OPTIONS options;
    options.tags = tags;
    options.tagCount = 2;
    struct Case {
        const char* path;
        const MENU_CREATE_OPTIONS* options;
        const char* expected;
    } cases[] = {
        {"menu/<chara>/icon_<no>.objb", &options, "menu/c001/icon_07.objb"},
        {"a<unknown>b", &options, "ab"},
        {"a<chara>b", nullptr, "a<chara>b"},
        {"a<chara", &options, "a<chara"},
        {"", &options, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_TRUE(ReplaceMenuPathTags(c.path, c.options, out, sizeof out)) << c.path;
        EXPECT_STREQ(out, c.expected) << c.path;
    }
    char small[8];
    EXPECT_FALSE(ReplaceMenuPathTags("menu/<chara>/x.objb", &options, small, sizeof small));
    EXPECT_STREQ(small, "menu/c0");
}

}  // namespace
}  // namespace varo
