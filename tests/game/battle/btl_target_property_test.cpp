// The battle target property: live instances are listed from registration to destruction in any
// order, and a group's cursor offset is found by its non-zero name hash.
#include "game/battle/commands/btl_target_property.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {

using varo::operator""_h;

int CountLiveTargetProperties() {
    int count = 0;
    for (CBattleTargetProperty* p = CBattleTargetProperty::First(); p != nullptr; p = p->Next()) ++count;
    return count;
}

TEST(BtlTargetPropertyTest, LiveInstancesAreListedUntilDestroyed) {
    const int before = CountLiveTargetProperties();
    auto a = std::make_unique<CBattleTargetProperty>();
    auto b = std::make_unique<CBattleTargetProperty>();
    auto c = std::make_unique<CBattleTargetProperty>();
    EXPECT_EQ(CountLiveTargetProperties(), before);  // listed only once registered
    a->Register();
    b->Register();
    c->Register();
    b->Register();  // twice is once
    EXPECT_EQ(CountLiveTargetProperties(), before + 3);
    b.reset();  // from the middle
    EXPECT_EQ(CountLiveTargetProperties(), before + 2);
    c.reset();  // the head
    a.reset();
    EXPECT_EQ(CountLiveTargetProperties(), before);
}

TEST(BtlTargetPropertyTest, AGroupsOffsetIsFoundByItsNonZeroHash) {
    CBattleTargetProperty property;
    EXPECT_EQ(property.m_TargetPropertyInfo[31].groupNameCrc, 0u);
    property.m_TargetPropertyInfo[3].groupNameCrc = "head"_h;
    property.m_TargetPropertyInfo[3].cursorOffsetPos = varo::TVector4(0.0f, 1.5f, 0.0f, 0.0f);
    property.m_TargetPropertyInfo[7].groupNameCrc = "head"_h;  // a later duplicate is not reached
    const TARGET_PROPETY_INFO* found = FindTargetPropertyInfo(&property, "head"_h);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &property.m_TargetPropertyInfo[3]);
    EXPECT_FLOAT_EQ(found->cursorOffsetPos.y, 1.5f);
    EXPECT_EQ(FindTargetPropertyInfo(&property, "tail"_h), nullptr);
    EXPECT_EQ(FindTargetPropertyInfo(&property, 0), nullptr);  // unused records never match
    EXPECT_EQ(FindTargetPropertyInfo(nullptr, "head"_h), nullptr);
    ASSERT_NE(CBattleTargetProperty::PropertyTable()->Find("m_TargetPropertyInfo"_h), nullptr);
}

}  // namespace
}  // namespace vesk
