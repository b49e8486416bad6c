// The general window's number and sort forms: the number's steps, wraps and typed digits as a
// table, and a sort window on "general_window_ctrl" whose selection wraps round its entries,
// whose cancel reports the entry count and whose size must be 2 to 9 entries; the pointer's item
// and the sort cursor's row attachment.
#include "game/menu/windows/menu_general_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/property/res_property.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/world/party/player_control.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/game/menu/windows/menu_general_window_peek.h"
#include "tests/support/play_data_root.h"
#include "tools/assetwriter/anime_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// One row of the table below. The rows are filled by position, so moving a field here silently
// shifts the values of the rows.
struct NumberCase {
    const char* name;
    // The hashed name of a function, in the same form that a layer hands to OnFunction.
    uint32_t function;
    uint32_t v, lo, hi;
    // Either flag alone stops a step at the bound: the third row shows it for held, the fourth for
    // noWrap.
    bool noWrap, held;
    uint32_t want;
};

TEST(GeneralWindowNumber, StepsWrapsAndTypedDigitsKeepTheirBounds) {
    // A step of ten that overshoots is cut to the bound first and wraps only when it starts on the
    // bound: 18 + 10 = 28 gives 20, 12 - 10 = 2 gives 5, but left2 from 0 gives 20. Typing 7 after
    // 3 makes 37, cut to 20; back turns 37 into 3, raised to 5. The row with 0xFFFFFFF0 would
    // overflow 32 bits when multiplied by ten, so the result has to saturate.
    const NumberCase cases[] = {
        {"right steps up", "right"_h, 3, 1, 5, false, false, 4},
        {"right at the maximum wraps on a fresh press", "right"_h, 5, 1, 5, false, false, 1},
        {"right at the maximum stays while held", "right"_h, 5, 1, 5, false, true, 5},
        {"right at the maximum stays without wrap", "value_right"_h, 5, 1, 5, true, false, 5},
        {"left at the minimum wraps to the maximum", "left"_h, 1, 1, 5, false, false, 5},
        {"left2 stops at the minimum", "left2"_h, 12, 5, 99, false, false, 5},
        {"right2 stops at the maximum", "right2"_h, 18, 0, 20, false, false, 20},
        {"right2 steps by ten", "right2"_h, 3, 0, 20, false, false, 13},
        {"left2 at the minimum wraps", "left2"_h, 0, 0, 20, false, false, 20},
        {"a typed digit appends", "3"_h, 0, 0, 20, false, false, 3},
        {"a typed digit is held to the maximum", "7"_h, 3, 0, 20, false, false, 20},
        {"a huge typed number cannot wrap", "9"_h, 0xFFFFFFF0u, 0, 0xFFFFFFFFu, false, false, 0xFFFFFFFFu},
        {"back drops the last digit, held to the minimum", "back"_h, 37, 5, 99, false, false, 5},
        {"a number given outside its bounds is brought in", "down"_h, 120, 0, 20, false, false, 20},
        {"down leaves the number", "down"_h, 7, 0, 20, false, false, 7},
    };
    for (const NumberCase& c : cases) {
        // The row's name is added to a failure's message; without it a failed row would show only
        // its numbers.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepGeneralWindowNumber(c.function, c.v, c.lo, c.hi, c.noWrap, c.held), c.want);
    }
}

// Opens the screen in a controller of its own and then drives the window directly, without
// updating the controller. The callbacks record into the fixture's vectors, so a test can check
// both the values and how often they were reported.
class GeneralWindowScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(menus.Init(7, 7, 8, 8));
        // The calls that open and fetch the screen take no controller, so this one has to be set
        // before them. A failed assertion in here skips the test's body, but TearDown still runs.
        SetMenuController(&menus);
        ASSERT_TRUE(OpenMenuScreen("general_window_ctrl"_h, 1));
        window = GetGeneralWindowMenu(true);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // Unset before the shutdown, so the global pointer does not refer to a controller that is
        // being taken down.
        SetMenuController(nullptr);
        menus.Shutdown();
    }
    // One frame is Update followed by PostStep. Opening and closing are given a few frames before
    // their results are checked.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            window->Update();
            window->PostStep();
        }
    }
    // A plain function with a user pointer, so it can be stored as a callback. The cast is
    // unchecked: head.user must be the fixture itself whenever this or OnMoved is set.
    static void OnClosed(int32_t result, void* user) { static_cast<GeneralWindowScreen*>(user)->closed.push_back(result); }
    static void OnMoved(int32_t index, void* user) { static_cast<GeneralWindowScreen*>(user)->moved.push_back(index); }

    // Declared before the controller, so it is built first and destroyed last.
    test::PlayDataRootFixture data;
    CMenuController menus;
    // Borrowed from the open screen; the fixture does not delete it.
    CMenuGeneralWindow* window = nullptr;
    std::vector<int32_t> closed;
    std::vector<int32_t> moved;
};

TEST_F(GeneralWindowScreen, ASortWindowWrapsItsSelectionAndItsCancelReportsTheCount) {
    GENERAL_WINDOW_SORT sort;
    sort.head.closeCallback = &OnClosed;
    sort.head.user = this;
    sort.cursorMoved = &OnMoved;
    sort.entryCount = 10;
    EXPECT_FALSE(window->OpenSort(sort));  // no sort layer of ten entries
    sort.entryCount = 1;
    EXPECT_FALSE(window->OpenSort(sort));
    // The two refused counts, one just above and one just below the range, leave no window behind.
    EXPECT_FALSE(window->IsWindowOpen());

    sort.entryCount = 4;
    // The screen's menu data would bring the sort layers.
    ASSERT_NE(window->AddLayerObject("general_win_sort4"_h), nullptr);
    GENERAL_WINDOW_REQUEST request;
    // The pointer that is set picks the form: sort here, number or message in other tests. The
    // request refers to the sort data, so that data must live through the call.
    request.sort = &sort;
    ASSERT_TRUE(OpenGeneralWindow(request));
    ASSERT_TRUE(window->IsWindowOpen());
    // The layer follows from the entry count: four entries give "general_win_sort4", which is why
    // that layer was added beforehand.
    EXPECT_EQ(window->GetWindowLayer(), "general_win_sort4"_h);
    EXPECT_TRUE(window->IsSortWindow("general_win_sort4"_h));
    EXPECT_EQ(window->GetKind(), CMenuGeneralWindow::kKindSort);
    EXPECT_FALSE(window->CanOpen());  // a waiting window: later requests are refused
    EXPECT_FALSE(OpenGeneralWindow(request));
    Step(3);
    moved.clear();  // the open reports the first selection

    window->MoveFocusDec("general_win_sort4"_h, false);
    EXPECT_EQ(window->GetNumber(), 3u);  // 0 wraps to the last entry
    window->MoveFocusInc("general_win_sort4"_h, false);
    EXPECT_EQ(window->GetNumber(), 0u);
    // The two wraps are reported once each, with the index after the move.
    EXPECT_EQ(moved, (std::vector<int32_t>{3, 0}));

    // Back starts the cancel, and the frames after it let the close finish. The result 4 lies
    // outside the valid indices 0 to 3, so a callback can tell a cancel from a choice.
    window->OnBack("general_win_sort4"_h);
    Step(3);
    EXPECT_FALSE(window->IsWindowOpen());
    EXPECT_EQ(closed, std::vector<int32_t>{4});  // cancelled: the entry count
}

// The pointer's item: the sort selection (past the entries: the first), and elsewhere the button
// it stands for, reached one focus step at a time and held to the layer's entries.
TEST_F(GeneralWindowScreen, ThePointersItemSetsTheSortSelectionAndStepsTheButtons) {
    ASSERT_NE(window->AddLayerObject("general_win_sort4"_h), nullptr);
    GENERAL_WINDOW_SORT sort;
    sort.head.user = this;
    sort.cursorMoved = &OnMoved;
    sort.entryCount = 4;
    ASSERT_TRUE(window->OpenSort(sort));
    Step(3);
    moved.clear();
    // The cases run on from one another. From 0, item 2 selects 2 and is reported; the second 2
    // changes nothing; 7 is past the end and falls to 0, reported; -1 also gives 0, so it is
    // silent; 3 is reported. Five calls therefore make three reports.
    const struct {
        int32_t item;
        uint32_t selection;
    } sortCases[] = {{2, 2}, {2, 2}, {7, 0}, {-1, 0}, {3, 3}};
    for (const auto& c : sortCases) {
        window->MoveFocus(c.item, "general_win_sort4"_h, 0);
        EXPECT_EQ(window->GetNumber(), c.selection) << c.item;
    }
    EXPECT_EQ(moved, (std::vector<int32_t>{2, 0, 3}));  // only changes are told

    // The sort window is still open on its own layer. MoveFocus is told which layer it works on,
    // so this other name takes the path for buttons.
    varo::CMenuLayerObject* buttons = window->AddLayerObject("buttons"_h);
    ASSERT_NE(buttons, nullptr);
    buttons->m_focusGroup = "buttons"_h;
    // Three entries hold the cursor to 0 to 2.
    buttons->m_focusCount = 3;
    // The cursor moves one step per call, whatever the distance. Item 1 steps it forward: 1, 2,
    // then held at 2. Item 5 counts as button 0 and steps it back to 1, item 0 takes it to 0, and
    // the last call is held there. Reordering the rows changes the expected cursors.
    const struct {
        int32_t item;
        uint8_t button;
        uint32_t cursor;
    } buttonCases[] = {{1, 1, 1}, {1, 1, 2}, {1, 1, 2}, {5, 0, 1}, {0, 0, 0}, {0, 0, 0}};
    for (const auto& c : buttonCases) {
        window->MoveFocus(c.item, "buttons"_h, 0);
        EXPECT_EQ(vesk::MenuGeneralWindowPeek::GetFocusedButton(*window), c.button) << c.item;
        EXPECT_EQ(buttons->m_cursor, c.cursor) << c.item;
    }
}

// The sort cursor is the window model's attachment of the selected row: only that link traces.
TEST_F(GeneralWindowScreen, TheSortCursorFollowsTheSelectedRowsAttachment) {
    // Registration comes before the object system and the objects, because the locator is created
    // from its class name's hash.
    varo::RunStartupRegistration();
    ASSERT_TRUE(varo::InitObjectSystem(64, 16, 16));
    varo::CObject* model = varo::CreateObjectInArea<varo::CObject>(7, "sort_model", nullptr, 0);
    ASSERT_NE(model, nullptr);
    auto* locator = static_cast<varo::CMenuAttachLocator*>(varo::CreateRegisteredObject(model, 7, "CMenuAttachLocator"_h));
    ASSERT_NE(locator, nullptr);
    // One "Local" link per row, keyed by the row's name.
    const char* rows[3] = {"list00_01", "list00_02", "list00_03"};
    // Owns the pairs that the records point into, so these vectors must not be resized or
    // destroyed while the resource is in use.
    std::vector<int32_t> values[3];
    std::vector<varo::PropertyValueRecord> records(3);
    for (int i = 0; i < 3; ++i) {
        values[i] = {static_cast<int32_t>(varo::CalcNameHash(rows[i])), static_cast<int32_t>("cursor"_h)};
        records[i].m_nameHash = "Local"_h;
        records[i].m_value = varo::ParamValue::Array32(varo::kParamInt, values[i].data(), 2);
    }
    varo::CResProperty resource;
    resource.m_ownValues.m_allocatorId = 0x80;
    // The table borrows the records instead of copying them; it is emptied again at the end of the
    // test.
    resource.m_ownValues.m_pRecords = records.data();
    resource.m_ownValues.m_count = 3;
    locator->ApplyResProperty(&resource);
    window->m_layerHeapId = 7;  // the links' memory
    locator->Setup(window->m_menuId, "general_win_sort3"_h, 0);
    ASSERT_EQ(locator->GetLinkCount(), 3u);

    varo::CMenuLayerObject* layer = window->AddLayerObject("general_win_sort3"_h);
    ASSERT_NE(layer, nullptr);
    // The window is handed no locator directly. Its layer gets the model that the locator was
    // created on, and this must be in place before the window opens.
    layer->m_model = model;
    GENERAL_WINDOW_SORT sort;
    sort.entryCount = 3;
    sort.initialSelection = 1;
    ASSERT_TRUE(window->OpenSort(sort));
    window->OnOpenLayer("general_win_sort3"_h, 0);  // the open shows the first selection
    // Lists the trace flag of the links in row order, as the records were written in that order.
    // Comparing the whole list also shows that the previous row's link was switched off.
    const auto tracing = [&] {
        std::vector<int> on;
        for (uint32_t i = 0; i < locator->GetLinkCount(); ++i) on.push_back(locator->GetLink(i)->trace);
        return on;
    };
    EXPECT_EQ(tracing(), (std::vector<int>{0, 1, 0}));
    // From the initial selection 1 this goes to 2, the last row; the pointer's item 0 then jumps
    // straight to the first.
    window->MoveFocusInc("general_win_sort3"_h, false);
    EXPECT_EQ(tracing(), (std::vector<int>{0, 0, 1}));
    window->MoveFocus(0, "general_win_sort3"_h, 0);
    EXPECT_EQ(tracing(), (std::vector<int>{1, 0, 0}));

    window->CloseWindow();
    // The layer lives until the fixture's TearDown, but the model is deleted here, so the layer
    // has to let go of it first.
    layer->m_model = nullptr;
    resource.m_ownValues = varo::ParamValueTable{};
    varo::CObject::Delete(model);
    // Pending deletions are finished while the object system still exists.
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

TEST_F(GeneralWindowScreen, ANumberRequestOpensTheNumberForm) {
    GENERAL_WINDOW_NUM number;
    number.minimum = 2;
    number.maximum = 9;
    number.noWrap = true;
    GENERAL_WINDOW_REQUEST request;
    request.number = &number;
    ASSERT_TRUE(OpenGeneralWindow(request));
    EXPECT_EQ(window->GetKind(), CMenuGeneralWindow::kKindNumber);
    // The request gives no starting value, only its bounds.
    EXPECT_EQ(window->GetNumber(), 2u);  // starts on the minimum
    EXPECT_EQ(vesk::MenuGeneralWindowPeek::GetMaximum(*window), 9u);
    EXPECT_FALSE(vesk::MenuGeneralWindowPeek::IsSingle(*window));
}

// A yes/no question that no script gave a layer is no window: it must not hold the field.
TEST_F(GeneralWindowScreen, AYesNoWithoutAWindowLayerLeavesTheFieldWindowLockAlone) {
    // The lock is shared state outside the window, so a value left by an earlier test would spoil
    // the check below.
    FieldWindowLock() = 0;
    GENERAL_WINDOW_MSG message;
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    request.yesNo = true;
    // True means that the request was accepted, not that a window is showing, as the next check
    // proves.
    EXPECT_TRUE(OpenGeneralWindow(request));
    EXPECT_FALSE(window->IsWindowOpen());
    EXPECT_EQ(FieldWindowLock(), 0);
}

TEST_F(GeneralWindowScreen, ForgettingAWindowCallsItsCallbackWithTheCancelResult) {
    FieldWindowLock() = 0;
    ASSERT_NE(window->AddLayerObject("general_win_sort3"_h), nullptr);
    GENERAL_WINDOW_SORT sort;
    sort.head.closeCallback = &OnClosed;
    sort.head.user = this;
    sort.entryCount = 3;
    ASSERT_TRUE(window->OpenSort(sort));
    ASSERT_TRUE(window->IsWindowOpen());

    // A request that may not replace it is refused; one that may replaces it, and the forgotten
    // window answers as cancelled (the entry count) at once.
    GENERAL_WINDOW_NUM number;
    number.minimum = 1;
    number.maximum = 3;
    GENERAL_WINDOW_REQUEST request;
    request.number = &number;
    EXPECT_FALSE(OpenGeneralWindow(request));
    EXPECT_TRUE(closed.empty());
    request.replace = true;
    EXPECT_TRUE(OpenGeneralWindow(request));
    EXPECT_EQ(closed, std::vector<int32_t>{3});
    Step(3);
    EXPECT_EQ(closed, std::vector<int32_t>{3});  // the close's end does not answer twice

    // A request whose open fails is reported as failed.
    GENERAL_WINDOW_SORT tooBig;
    tooBig.entryCount = 12;
    GENERAL_WINDOW_REQUEST bad;
    bad.sort = &tooBig;
    // With replace set, a window still waiting cannot be the reason for the refusal; the count of
    // 12 is.
    bad.replace = true;
    EXPECT_FALSE(OpenGeneralWindow(bad));
    EXPECT_EQ(FieldWindowLock(), 0);
}

// An owner going away while its window is up: the window forgets that owner (another owner's
// window is left alone), and closing it later calls nothing back.
TEST_F(GeneralWindowScreen, AWindowForgetsTheOwnerThatWentAway) {
    ASSERT_NE(window->AddLayerObject("general_win_sort3"_h), nullptr);
    GENERAL_WINDOW_SORT sort;
    sort.head.closeCallback = &OnClosed;
    sort.head.user = this;
    sort.cursorMoved = &OnMoved;
    sort.entryCount = 3;
    ASSERT_TRUE(window->OpenSort(sort));
    // Only its address matters: a user that differs from the window's own.
    int other = 0;
    ForgetGeneralWindowUser(&other);
    ForgetGeneralWindowUser(nullptr);
    window->CloseWindow();
    EXPECT_EQ(closed, std::vector<int32_t>{3}) << "another owner: still called back";
    closed.clear();
    ASSERT_TRUE(window->OpenSort(sort));
    // Matched by the pointer in head.user. The callbacks are dropped, but the window itself is not
    // closed.
    ForgetGeneralWindowUser(this);
    EXPECT_TRUE(window->IsWindowOpen()) << "the window stays up";
    window->CloseWindow();
    EXPECT_TRUE(closed.empty());
}

// The number window's arrows: a step plays its arrow from the start and plays out the other arrows
// still showing; once the arrow's 0.1 s have passed, it is played out too.
class GeneralWindowArrows : public varo::test::CustomParamTest {
protected:
    static constexpr uint8_t kStateArea = 19;
    static constexpr uint8_t kChunkArea = 15;
    // Must equal the number that the Lua function in SetUp returns, since the window takes its
    // layer from that result.
    static constexpr uint32_t kNumberLayer = 0x77;

    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                     &varo::GetShareObjAnimeListManager().GetLists());
        // A global switch, turned back on in TearDown so that later tests are not affected.
        varo::SetAnimationJobPostsEnabled(false);
        varo::assetwriter::AnimeSpec spec;
        spec.targets = {"root"};
        for (const char* name : {"OK_up", "OK_up2", "OK_dwn", "OK_dwn2", "in", "loop", "out"})
            spec.motions.push_back(
                varo::assetwriter::AnimeMotion{.name = name, .start = 0, .end = 30, .rate = 30});
        image = varo::assetwriter::WriteAnime(spec).Emit(false);
        // The motions are read from the image without owning it, so the vector must stay unchanged
        // until motions.Release().
        ASSERT_TRUE(motions.Setup(varo::kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size())));
        motions.SetNameHash("arrows.q7mt"_h);

        ASSERT_TRUE(menus.Init(7, 7, 8, 8));
        SetMenuController(&menus);
        ASSERT_TRUE(scripts.CreateResourceList(7, 8));
        // The current list and the Lua manager are global; the previous ones are kept so that
        // TearDown can put them back.
        previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&scripts);
        previousManager = varo::CObjLuaManager::SetInstance(&luaManager);
        varo::CResLua* chunk = scripts.AddWithKey("window.lua"_h);
        ASSERT_NE(chunk, nullptr);
        // Stands in for the real window script: it ignores its arguments and names the layer that
        // the number window is to use.
        const char* source = "function OpenWindowNumSelect(...) return 0x77 end";
        const uint32_t size = static_cast<uint32_t>(std::strlen(source));
        void* bytes = varo::AllocateFromAllocator(size, kChunkArea);
        std::memcpy(bytes, source, size);
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        // The bytes were supplied by hand, so the chunk is marked as loaded without a file being
        // read.
        chunk->SetLoadDone();
        ASSERT_TRUE(OpenMenuScreen("general_window_ctrl"_h, 1));
        window = GetGeneralWindowMenu(true);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->StartLayerScript("window.lua", kStateArea, kChunkArea));

        model = MakeModel("number_window");
        ASSERT_NE(model, nullptr);
        animation = varo::FindAnimation(model, true);
        ASSERT_NE(animation, nullptr);
        ASSERT_TRUE(animation->RegisterAnimeResource(0, &motions, 0, motions.GetNameHash()));
        ASSERT_NE(varo::CreateRegisteredObject(model, 0, "CMenuAnimation"_h), nullptr);
        layer = window->AddLayerObject(kNumberLayer);
        ASSERT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        layer->m_model = model;
    }
    void TearDown() override {
        if (layer != nullptr) layer->m_model = nullptr;  // the fixture owns the model
        // The window ends while its script list and Lua manager are still the current ones. The
        // null checks matter because SetUp may have stopped early.
        if (window != nullptr) window->Term();
        SetMenuController(nullptr);
        menus.Shutdown();
        varo::CObjLuaManager::SetInstance(previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(previousList);
        scripts.Release();
        // Deleting the root takes the model with it. This and the flush come before the animation
        // context, the lists and the motions are released, so no object is left using them.
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::SetAnimationJobPostsEnabled(true);
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        varo::GetShareObjAnimeListManager().Term();
        motions.Release();
        CustomParamTest::TearDown();
    }
    // The track whose motion the arrow's play entry plays: 0, 1, 2, or -1 when none plays it.
    int ArrowTrack(uint32_t arrow) {
        const uint16_t n = layer->FindAnimationIndex(arrow);
        varo::CMenuAnimation* menu = layer->GetMenuAnimation();
        // Checked from the highest track down, so an arrow whose first motion is still running
        // while its last one plays is reported as 2, played out.
        for (int track : {2, 1, 0}) {
            if (!menu->IsEnd(n, static_cast<uint32_t>(track), 0)) return track;
        }
        return -1;
    }

    test::PlayDataRootFixture data;
    CMenuController menus;
    varo::TResList<varo::CResLua> scripts;
    varo::TResList<varo::CResLua>* previousList = nullptr;
    varo::CObjLuaManager luaManager;
    varo::CObjLuaManager* previousManager = nullptr;
    std::vector<uint8_t> image;
    varo::CResAnime motions;
    varo::CModelObject* model = nullptr;
    varo::gmdCAnimation* animation = nullptr;
    CMenuGeneralWindow* window = nullptr;
    varo::CMenuLayerObject* layer = nullptr;
};

TEST_F(GeneralWindowArrows, AStepLightsItsArrowAndTheOthersGoOut) {
    GENERAL_WINDOW_NUM number;
    number.minimum = 1;
    number.maximum = 50;
    ASSERT_TRUE(window->OpenNumSelect(number));
    ASSERT_EQ(window->GetWindowLayer(), kNumberLayer);
    // If both lookups gave the same index, the later checks could not tell one arrow from the
    // other.
    ASSERT_NE(layer->FindAnimationIndex("OK_up"_h), layer->FindAnimationIndex("OK_dwn"_h));

    window->OnFunction(kNumberLayer, "right"_h, 0);
    EXPECT_EQ(ArrowTrack("OK_dwn"_h), 0);
    window->OnFunction(kNumberLayer, "right2"_h, 0);
    // From the minimum 1, right makes 2 and right2 adds ten.
    EXPECT_EQ(window->GetNumber(), 12u);
    EXPECT_EQ(ArrowTrack("OK_dwn2"_h), 0);
    EXPECT_EQ(ArrowTrack("OK_dwn"_h), 2) << "the arrow still showing is played out";
    EXPECT_EQ(ArrowTrack("OK_up"_h), -1) << "an arrow not showing is left alone";

    window->Step();  // 1/30 s a step
    window->Step();
    EXPECT_EQ(ArrowTrack("OK_dwn2"_h), 0) << "still lit";
    // Two steps are about 0.067 s, under the limit, and four are about 0.133 s, over it. The third
    // lands almost exactly on 0.1 s, where rounding decides, so nothing is checked there.
    window->Step();
    window->Step();
    EXPECT_EQ(ArrowTrack("OK_dwn2"_h), 2) << "out after 0.1 s";
    window->OnFunction(kNumberLayer, "5"_h, 0);  // typing lights no arrow
    EXPECT_EQ(ArrowTrack("OK_dwn2"_h), 2);
    window->CloseWindow();
}

}  // namespace
}  // namespace vesk
