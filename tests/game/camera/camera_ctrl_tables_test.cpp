// The property tables of the controllers, read by name from data and scripts: their length and
// their first and last entries in order, and a degree property written in degrees.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/object/property/property.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_gimmick.h"
#include "game/camera/camera_ctrl_interpolate.h"
#include "game/camera/camera_ctrl_pickup.h"
#include "game/camera/camera_ctrl_special_attack.h"

namespace vesk {
namespace {

using namespace varo;

TEST(CameraCtrlTables, EveryTableListsItsEntriesInOrder) {
    struct Case {
        const PropertyDescTable* table;
        uint32_t count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {CCameraCtrlBattle::PropertyTable(), 34, "m_vCharaPos", "m_fNowLength"},
        {CCameraCtrlInterPolate::PropertyTable(), 10, "m_fStepTimeMag", "m_bReferenceNowCam"},
        {CCameraCtrlPickUp::PropertyTable(), 12, "m_targetNameCrc", "m_reset"},
        {CCameraCtrlSpecialAttack::PropertyTable(), 27, "m_targetNameCrc", "m_isPlaying"},
        {CCameraCtrlGimmick::PropertyTable(), 15, "m_basePos", "m_isControll"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.table, nullptr);
        ASSERT_EQ(c.table->m_count, c.count) << c.first;
        EXPECT_STREQ(c.table->m_entries[0].m_name, c.first);
        EXPECT_STREQ(c.table->m_entries[c.count - 1].m_name, c.last);
        EXPECT_NE(c.table->Find("m_enable"_h), nullptr) << c.first;  // chained to the component's
    }
}

TEST(CameraCtrlTables, BattleLimitsAreWrittenInDegrees) {
    CCameraCtrlBattle battle;
    const float degrees = 45.0f;
    ASSERT_TRUE(CCameraCtrlBattle::PropertyTable()->SetRawByHash("m_fRotMaxX"_h, &battle, &degrees, 4));
    float back = 0.0f;
    ASSERT_TRUE(CCameraCtrlBattle::PropertyTable()->GetRawByHash("m_fRotMaxX"_h, &battle, &back, 4));
    EXPECT_NEAR(back, 45.0f, 1e-4f);
}

}  // namespace
}  // namespace vesk
