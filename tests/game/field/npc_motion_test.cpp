// NPC motion sets in use: the names bound on the character (the default set, a file's set on the
// running template, slots taken from the base set), rebinding, changing among usable sets and
// back to the base set, and a route point's temporary set saved once and restored.
#include "game/field/npc/npc_motion.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/world/behavior_types.h"
#include "tests/engine/config/cfg_test_util.h"
#include "tests/game/field/field_world_fixture.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class NpcMotionTest : public test::FieldWorldFixture {
protected:
    // An NPC with a character whose model counts as made, read from the file.
    CNpcData* Npc(uint32_t id, const cfgw::Writer& file) {
        const varo::cfgtest::ExactImage image(file.Build());
        NpcCreateInfo info;
        info.npcId = id;
        info.source.image = image.data();
        info.source.size = image.size;
        if (npcs->CreateNpc(info, 0) == 0) return nullptr;
        CNpcData* npc = npcs->FindNpcData(id);
        Object(npc->mapObjectHandle).model.serial = 1;
        return npc;
    }
    const MAP_OBJECT_DRIVE& Drive(const CNpcData* npc) { return Object(npc->mapObjectHandle).drive; }
};

TEST_F(NpcMotionTest, WithoutSetsTheDefaultSetIsBound) {
    CNpcData* npc = Npc(1, cfgw::Writer());
    ASSERT_NE(npc, nullptr);
    ASSERT_TRUE(BindNpcMotions(*npcs, *npc, false));
    const MAP_OBJECT_DRIVE& drive = Drive(npc);
    ASSERT_EQ(drive.motionNameCount, kNpcBoundNames);
    const uint32_t expected[kNpcBoundNames] = {"std1"_h, "walk"_h, "walk"_h, "run"_h, 0, 0, 0, 0};
    for (uint32_t i = 0; i < kNpcBoundNames; ++i) {
        EXPECT_EQ(drive.motionNames[i].name, kNpcBoundNameHashes[i]) << i;
        EXPECT_EQ(drive.motionNames[i].motion, expected[i]) << i;
    }
    EXPECT_EQ(GetSlotMotion(*npc, kNpcSlotTalk, npcs->GetDefaultActType()), "tlk2"_h);
    EXPECT_EQ(GetSlotMotion(*npc, kNpcSlotIdle, npcs->GetDefaultActType()), "idol"_h);
    // Without a model nothing is bound.
    Object(npc->mapObjectHandle).model.serial = 0;
    EXPECT_FALSE(BindNpcMotions(*npcs, *npc, true));
}

TEST_F(NpcMotionTest, AFilesSetKeepsTheRunningTemplateAndTakesEmptySlotsFromItsBase) {
    cfgw::Writer file;
    file.Entry("ACT_TYPE_NUM").Int(2);
    file.Entry("ACT_TYPE_BEGIN").Str("calm");
    file.Entry("ACT_TYPE").Int(3).Str("chat");
    file.Entry("ACT_TYPE").Int(7).Str("turnl");
    file.Entry("ACT_TYPE_END");
    file.Entry("ACT_TYPE_BEGIN").Str("busy").Str("calm");
    file.Entry("ACT_TYPE_END");
    file.Entry("SET_ACT_TYPE").Str("busy");
    CNpcData* npc = Npc(1, file);
    ASSERT_NE(npc, nullptr);
    const NpcActType& defaults = npcs->GetDefaultActType();
    // "busy" starts as a copy of the running template (the default set): its talk is not its
    // base's, its stand and run are the default's.
    EXPECT_EQ(GetSlotMotion(*npc, kNpcSlotTalk, defaults), "tlk2"_h);
    EXPECT_EQ(GetSlotMotion(*npc, kNpcSlotStand, defaults), "std1"_h);
    EXPECT_EQ(GetSlotMotion(*npc, kNpcSlotRun, defaults), "run"_h);
    ASSERT_TRUE(BindNpcMotions(*npcs, *npc, false));
    // "busy" copied the template's empty turn slots; slot 7 comes from its base "calm"; slot 8
    // is empty all along the chain: the default set's empty value.
    EXPECT_EQ(Drive(npc).motionNames[4].motion, "turnl"_h);
    EXPECT_EQ(Drive(npc).motionNames[5].motion, 0u);
    npc->actType = "calm"_h;
    npc->actTypeIndex = 0;
    EXPECT_EQ(GetSlotMotion(*npc, kNpcSlotTalk, defaults), "chat"_h);
}

TEST_F(NpcMotionTest, ChangingTheSetPrefersTheBaseThenAUsableSetAndRebinds) {
    cfgw::Writer file;
    file.Entry("ACT_TYPE_NUM").Int(3);
    file.Entry("ACT_TYPE_BEGIN").Str("plain");
    file.Entry("ACT_TYPE").Int(0).Str("std_a");
    file.Entry("ACT_TYPE_END");
    file.Entry("ACT_TYPE_BEGIN").Str("tired").Str("plain");
    file.Entry("ACT_TYPE").Int(0).Str("std_b");
    file.Entry("ACT_TYPE_END");
    file.Entry("ACT_TYPE_BEGIN").Str("proud");
    file.Entry("ACT_TYPE").Int(0).Str("std_c");
    file.Entry("ACT_TYPE_END");
    file.Entry("SET_ACT_TYPE").Str("tired");
    file.Entry("USE_ACT_TYPE").Str("proud");
    CNpcData* npc = Npc(1, file);
    ASSERT_NE(npc, nullptr);
    ASSERT_TRUE(BindNpcMotions(*npcs, *npc, false));
    EXPECT_EQ(Drive(npc).motionNames[0].motion, "std_b"_h);
    ChangeNpcActType(*npcs, *npc);
    EXPECT_EQ(npc->actType, "plain"_h);  // the base, though a usable set exists
    EXPECT_EQ(Drive(npc).motionNames[0].motion, "std_a"_h);
    ChangeNpcActType(*npcs, *npc);
    EXPECT_EQ(npc->actType, "proud"_h);  // no base: the one usable set
    EXPECT_EQ(npc->actTypeIndex, 2);
    EXPECT_EQ(Drive(npc).motionNames[0].motion, "std_c"_h);
}

TEST_F(NpcMotionTest, ARoutePointsSetIsSavedOnceAndRestored) {
    cfgw::Writer file;
    file.Entry("ACT_TYPE_NUM").Int(3);
    for (const char* name : {"home", "market", "dance"}) {
        file.Entry("ACT_TYPE_BEGIN").Str(name);
        file.Entry("ACT_TYPE").Int(0).Str(name);
        file.Entry("ACT_TYPE_END");
    }
    CNpcData* npc = Npc(1, file);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->actType, "home"_h);  // the first set opened
    EXPECT_FALSE(SwitchNpcActType(*npcs, *npc, "nowhere"_h));
    EXPECT_FALSE(SwitchNpcActType(*npcs, *npc, "home"_h));  // already current
    EXPECT_TRUE(SwitchNpcActType(*npcs, *npc, "market"_h));
    EXPECT_TRUE(SwitchNpcActType(*npcs, *npc, "dance"_h));
    EXPECT_EQ(npc->savedActType, "home"_h);  // never overwritten
    EXPECT_EQ(Drive(npc).motionNames[0].motion, "dance"_h);
    EXPECT_TRUE(RestoreNpcActType(*npcs, *npc));
    EXPECT_EQ(npc->actType, "home"_h);
    EXPECT_EQ(npc->savedActType, 0u);
    EXPECT_EQ(Drive(npc).motionNames[0].motion, "home"_h);
    EXPECT_FALSE(RestoreNpcActType(*npcs, *npc));

    // The object world's route ring reports a reached point with a set.
    BEHAVIOR_WAYPOINT waypoint;
    waypoint.actionSet = "market"_h;
    OnNpcRoutePointReached(npc, waypoint, 0.0f, 1.0f);
    EXPECT_EQ(npc->actType, "market"_h);
}

}  // namespace
}  // namespace vesk
