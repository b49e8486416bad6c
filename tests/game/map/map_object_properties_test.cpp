// The map object property sets: their order, defaults and unresolved "0" links, and the live
// instance lists of fading lights and gimmick references.
#include "game/map/arrangement/map_object_properties.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(MapObjectProperties, TablesListThePropertiesInOrderWithTheirDefaults) {
    struct Case {
        const varo::PropertyDescTable* table;
        uint32_t count;
        const char* first;
        const char* last;
    } cases[] = {
        {CMapDoor::PropertyTable(), 30, "m_doorTypeName", "m_initOpened"},
        {CFadeMapPointLight::PropertyTable(), 2, "m_InitAlphaRateOff", "m_InitAlphaRateOn"},
        {CMapGimmick::PropertyTable(), 4, "m_gimmickType", "m_targetRange"},
        {CMapGimmickRef::PropertyTable(), 5, "m_charaHdl", "m_luaInstHdl"},
        {CCharaAccelVec::PropertyTable(), 3, "m_accelVec", "m_maxSpeed"},
        {CMapGimmickFloatObj::PropertyTable(), 3, "m_initPos", "m_nowDeltaSin"},
    };
    // The count is asserted before any entry is read, because c.count - 1 would index past the end
    // of a shorter table. A wrong count ends the whole test there, so the tables after it go
    // unchecked.
    for (const Case& c : cases) {
        ASSERT_EQ(c.table->m_count, c.count) << c.first;
        EXPECT_STREQ(c.table->m_entries[0].m_name, c.first);
        EXPECT_STREQ(c.table->m_entries[c.count - 1].m_name, c.last);
        EXPECT_NE(c.table->m_base, nullptr);
        for (uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(c.table->m_entries[i].m_pCountSource, nullptr);
    }
    EXPECT_NE(CMapDoor::PropertyTable()->Find("m_pObject"_h), nullptr);  // through the base table

    CMapDoor door;
    EXPECT_EQ(door.m_distanceOpen, 0.0f);  // a door target of range 0
    EXPECT_EQ(door.m_animeOpenNameCrc, static_cast<uint32_t>("start"_h));
    EXPECT_EQ(door.m_animeCloseLoopNameCrc, static_cast<uint32_t>("stand"_h));
    EXPECT_EQ(door.m_animeRevCloseNameCrc, static_cast<uint32_t>("end2"_h));
    EXPECT_EQ(door.m_charAnimeOpenNameCrc, static_cast<uint32_t>("扉開3"_h));
    EXPECT_EQ(door.m_colCloseMeshName, static_cast<uint32_t>("door_col_close"_h));
    // Writes through the descriptor found by name instead of through the member. The door's range
    // is still 0 here, so reading 4.5 back shows that the name leads to this very field.
    const varo::PropertyDesc* range = CMapDoor::PropertyTable()->Find("m_distanceOpen"_h);
    ASSERT_NE(range, nullptr);
    float stored = 4.5f;
    ASSERT_TRUE(range->m_copyIn(range, &door, &stored, sizeof stored, 0));
    EXPECT_EQ(door.m_distanceOpen, 4.5f);

    CMapGimmick gimmick;
    EXPECT_EQ(gimmick.m_targetRange, 2.0f);
    EXPECT_LE(gimmick.m_targetRot, -1.0f);  // any side
}

TEST(MapObjectProperties, LiveFadingLightsAndReferencesAreListed) {
    // The list belongs to the class and outlives this test, so counts are taken relative to the
    // start. From 0 they would run 2 after both registrations, 1 after the first Detach and still
    // 1 after the second.
    const uint32_t before = CFadeMapPointLight::GetNodeCount();
    CFadeMapPointLight a, b;
    a.Register();
    b.Register();
    EXPECT_EQ(CFadeMapPointLight::GetNodeCount(), before + 2);
    EXPECT_EQ(CFadeMapPointLight::GetTail(), &b);
    a.Detach();
    EXPECT_EQ(CFadeMapPointLight::GetNodeCount(), before + 1);
    a.Detach();  // not listed: nothing
    EXPECT_EQ(CFadeMapPointLight::GetNodeCount(), before + 1);
    {
        // Nothing detaches ref by hand: the inner scope ends its life before the last check, so
        // the null head shows that destruction unlinks it. Unlike the counts above, that check
        // needs the list to be empty beforehand.
        CMapGimmickRef ref;
        ref.Register();
        EXPECT_EQ(CMapGimmickRef::GetHead(), &ref);
    }
    EXPECT_EQ(CMapGimmickRef::GetHead(), nullptr);  // gone with the instance
}

}  // namespace
}  // namespace vesk
