// The notice manager: its 16 entries, the per-frame count-down that waits while the manager is
// disabled, and the option byte its enable byte follows.
#include "game/menu/windows/notice_manager.h"

#include <gtest/gtest.h>

#include "game/save/system_save_data.h"

namespace vesk {
namespace {

TEST(NoticeManager, EntriesRunDownWhileEnabledAndWaitWhileDisabled) {
    CNoticeManager notices;
    EXPECT_EQ(notices.PostNotice(0, 1, 1.0f), -1);
    EXPECT_EQ(notices.PostNotice(10, 3, 0.5f), 0);
    EXPECT_EQ(notices.PostNotice(11, 3, -1.0f), 1);  // until cleared
    EXPECT_EQ(notices.PostNotice(10, 2, 1.0f), 0);  // held already: takes its new time
    EXPECT_EQ(notices.FindNotice(10)->kind, 2);

    notices.m_enable = 0;
    notices.UpdateNotices(5.0f);
    EXPECT_EQ(notices.CountNotices(), 2u);
    notices.m_enable = 1;
    notices.UpdateNotices(0.75f);
    EXPECT_FLOAT_EQ(notices.FindNotice(10)->time, 0.25f);
    notices.UpdateNotices(0.25f);
    EXPECT_EQ(notices.FindNotice(10), nullptr);
    EXPECT_NE(notices.FindNotice(11), nullptr);

    for (uint32_t id = 100; notices.CountNotices() < CNoticeManager::kEntryCount; ++id) {
        ASSERT_GE(notices.PostNotice(id, 1, 1.0f), 0);
    }
    EXPECT_EQ(notices.PostNotice(999, 1, 1.0f), -1);
    EXPECT_NE(notices.FindNotice(11), nullptr);  // a full table loses nothing it holds
    notices.ClearEntries();
    EXPECT_EQ(notices.CountNotices(), 0u);
}

TEST(NoticeManager, TheOptionBytesAreReadInTheirSavedOrder) {
    CSystemSaveData options;
    options.m_AntiAliasing = 4;
    options.m_CursorSpeed = 9;
    options.m_LastSaveSlot = 7;
    EXPECT_EQ(GetSystemOptionByte(options, 0), 4);
    EXPECT_EQ(GetSystemOptionByte(options, kNoticeOptionByte), 9);
    EXPECT_EQ(GetSystemOptionByte(options, 34), 7);
    EXPECT_EQ(GetSystemOptionByte(options, 35), 0);
}

}  // namespace
}  // namespace vesk
