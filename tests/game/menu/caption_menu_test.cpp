// The caption screen: its timing step over a table of layer reports (display time under the time
// scale, no limit, a held start or close, keepShown, an unfinished loop), the request's copy, the
// start and close gates, the screen made by name and waiting without its layout, a caption
// pushed through the caption info queue handed to the screen, and a caption whose layout could
// not be read.
#include "game/menu/windows/caption_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/menu/res_menu_data.h"
#include "game/menu/menu_layout_check.h"
#include "game/menu/windows/info_queue_windows.h"
#include "game/menu/menu_access.h"
#include "game/world/info_queue.h"
#include "tests/game/menu/menu_controller_scope.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct TimingCase {
    const char* name;
    CAPTION_TIMING timing;
    CAPTION_LAYER_VIEW view;
    float scaledTime;
    int wantCloseAfter;  // calls until the layer is asked to close; -1: not within the run
    uint8_t wantState;  // the state after the run
};

TEST(CaptionTiming, ClosesAfterItsScaledTimeOrHoldsWhereItIsTold) {
    CAPTION_LAYER_VIEW loopRunning;
    loopRunning.loopEnded = false;
    CAPTION_LAYER_VIEW loopRepeating = loopRunning;
    loopRepeating.loopRepeats = true;
    CAPTION_LAYER_VIEW deleting;
    deleting.deleting = true;
    CAPTION_LAYER_VIEW sceneHolds;
    sceneHolds.sceneHolds = true;
    CAPTION_LAYER_VIEW opening;
    opening.openEnded = false;
    CAPTION_LAYER_VIEW closing;
    closing.closeEnded = false;
    // 2 s of display time at a time scale of 0.5 with 0.125 s frames: 32 frames shown (4 s).
    const TimingCase cases[] = {
        {"display time under the time scale", {2.0f}, {}, 0.0625f, 3 + 32, kCaptionClosed},
        {"no display time closes once open", {0.0f}, {}, 0.0625f, 4, kCaptionClosed},
        {"keepShown stays shown", {0.0f, 0.0f, kCaptionCreated, 0, 1, 0}, {}, 0.0625f, -1, kCaptionShown},
        {"waitStart stays waiting", {2.0f, 0.0f, kCaptionCreated, 1, 0, 0}, {}, 0.0625f, -1, kCaptionWaitStart},
        {"waitClose stays after the close", {0.0f, 0.0f, kCaptionCreated, 0, 0, 1}, {}, 0.0625f, 4, kCaptionWaitClose},
        {"an unfinished loop holds the close", {0.5f}, loopRunning, 0.0625f, -1, kCaptionShown},
        {"a repeating loop does not hold it", {0.5f}, loopRepeating, 0.0625f, 3 + 8, kCaptionClosed},
        {"a layer being deleted never starts", {0.5f}, deleting, 0.0625f, -1, kCaptionCreated},
        {"the scene holds the opening", {0.5f}, sceneHolds, 0.0625f, -1, kCaptionOpening},
        {"an open animation that runs holds the shown step", {0.5f}, opening, 0.0625f, -1, kCaptionOpenAnime},
        {"a close animation that runs holds the end", {0.0f}, closing, 0.0625f, 4, kCaptionClosing},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAPTION_TIMING timing = c.timing;
        int closeAfter = -1;
        int destroys = 0;
        for (int call = 1; call <= 400; ++call) {
            const CaptionAction action = StepCaptionTiming(timing, c.view, c.scaledTime);
            if (action == kCaptionCloseLayer && closeAfter < 0) closeAfter = call;
            if (action == kCaptionDestroy) ++destroys;
        }
        EXPECT_EQ(closeAfter, c.wantCloseAfter);
        EXPECT_EQ(timing.state, c.wantState);
        EXPECT_EQ(destroys, c.wantState == kCaptionClosed ? 1 : 0);
    }
}

TEST(CaptionScreen, TheRequestIsCutToItsFieldsAndTheGatesOpenOnlyWhereTheyWait) {
    CMenuCaption caption;
    const std::string longName(40, 'n');
    CAPTION_REQUEST request;
    request.name = longName.c_str();
    request.textPart = 7;  // no text: not taken
    request.displayTime = 3.0f;
    request.flags = 0x1;
    request.waitStart = 1;
    request.waitClose = 1;
    caption.SetCaption(request);
    EXPECT_EQ(std::strlen(caption.GetName()), 31u);
    EXPECT_STREQ(caption.GetText(), "");

    caption.CloseCaption();  // not waiting for its close
    EXPECT_EQ(caption.GetState(), kCaptionCreated);
    caption.SetState(kCaptionWaitStart);
    EXPECT_TRUE(caption.IsWaitingStart());
    EXPECT_FALSE(caption.IsShowing());
    caption.StartCaption();
    EXPECT_EQ(caption.GetState(), kCaptionOpening);
    EXPECT_TRUE(caption.IsShowing());
    caption.SetState(kCaptionShown);
    EXPECT_TRUE(caption.IsCounting());
    caption.RequestClose();  // also without its layer
    EXPECT_EQ(caption.GetState(), kCaptionClosing);
    caption.SetState(kCaptionWaitClose);
    caption.StartCaption();
    EXPECT_EQ(caption.GetState(), kCaptionWaitClose);
    caption.CloseCaption();
    EXPECT_EQ(caption.GetState(), kCaptionFinishing);
}

// Without its layout the screen is made by name, takes the queue's caption and waits; the queue
// keeps it shown until the screen goes.
TEST(CaptionScreen, TheQueuesCaptionReachesTheScreenWhichWaitsWithoutItsLayout) {
    test::MenuControllerScope menus;
    CInfoQueueCaption handler;
    InfoQueue queue;
    BindInfoQueueHandler(queue, &handler);
    CAPTION_MESSAGE message;
    std::strcpy(message.title, "area_name_01");
    std::strcpy(message.body, "a body");
    message.valueA = "_text_body"_h;
    message.time = 2.0f;
    const uint32_t handle = PushInfoMessage(queue, 0, &message, 0);
    ASSERT_NE(handle, 0u);
    ShowInfoMessage(queue, handle, false);

    CMenuCaption* caption = GetCaptionMenu();
    ASSERT_NE(caption, nullptr);
    EXPECT_STREQ(caption->GetName(), "area_name_01");
    EXPECT_STREQ(caption->GetText(), "a body");
    for (int frame = 0; frame < 10; ++frame) menus.controller.UpdatePhase(0x7, 0.1f);
    EXPECT_EQ(caption->GetState(), kCaptionCreated);
    EXPECT_TRUE(IsInfoMessageShowing(queue));
    EXPECT_TRUE(CloseMenuScreen("caption_menu"_h));
    EXPECT_FALSE(IsInfoMessageShowing(queue));
    ClearInfoQueue(queue);
}

// The caption's menu data names a layout that is not in the data: once the layer has set up
// without it, the caption names the file and ends, so the queue that waits on it goes on.
TEST(CaptionScreen, ACaptionWhoseLayoutCannotBeReadNamesItAndEnds) {
    test::MenuControllerScope menus;
    cfgw::Writer w;
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(2);
    w.Entry("MENU_LAYER_INFO").Hash("caption_menu").Str("caption_menu").Str("#/menu/caption/absent.objb").Int(1);
    w.Entry("MENU_LAYER_INFO").Hash("plain").Str("plain").Str("").Int(1);
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(2);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("caption_menu").Int(1).Int(1).Int(0);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("plain").Int(0).Int(1).Int(0);
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_GROUP").Hash("caption_menu").Str("caption_menu").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(2);
    const std::vector<uint8_t> image = w.Build();
    varo::CResMenuData data;
    ASSERT_TRUE(varo::CResMenuData::Parse(&data, 29, image.data(), static_cast<uint32_t>(image.size())));

    ASSERT_TRUE(menus.controller.OpenScreen("caption_menu"_h, 0));
    menus.controller.UpdatePhase(0x1, 0.0f);
    CMenuCaption* caption = GetCaptionMenu();
    ASSERT_NE(caption, nullptr);
    caption->SetMenuData(&data);
    CAPTION_REQUEST request;
    request.name = "area_name_01";
    request.displayTime = 2.0f;
    caption->SetCaption(request);
    const uint32_t reports = varo::GetBadDataReportCount();
    varo::SetBadDataEcho(false);
    for (int frame = 0; frame < 10 && GetCaptionMenu() != nullptr; ++frame) {
        menus.controller.UpdatePhase(0x7, 0.1f);
        // A layer whose data names no layout is never taken for one that lost it.
        if (CMenuCaption* shown = GetCaptionMenu()) EXPECT_FALSE(FindUnreadLayout(*shown, "plain"_h, 0, nullptr, 0));
    }
    varo::SetBadDataEcho(true);
    EXPECT_EQ(GetCaptionMenu(), nullptr);
    ASSERT_EQ(varo::GetBadDataReportCount(), reports + 1);
    char last[256];
    varo::CopyLastBadDataReport(last, sizeof last);
    EXPECT_NE(std::string(last).find("dx11/menu/caption/absent.objb"), std::string::npos) << last;
    EXPECT_NE(std::string(last).find("area_name_01"), std::string::npos) << last;
    menus.controller.UpdatePhase(0x1, 0.0f);
    data.Release();
}

}  // namespace
}  // namespace vesk
