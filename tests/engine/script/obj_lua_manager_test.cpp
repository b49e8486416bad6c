// The script object table (handles, serials, slot reuse) and its memory watch.
#include <gtest/gtest.h>

#include <memory>

#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/script/obj_lua.h"
#include "tests/engine/script/obj_lua_fixture.h"
#include "tests/support/peek/engine/script/obj_lua_peek.h"

namespace varo::test {
namespace {

using ObjLuaManagerTest = ObjLuaFixture;

TEST_F(ObjLuaManagerTest, SlotsRunOutAtTheTwoHundredFiftySeventh) {
    auto objects = std::make_unique<CObjLua[]>(CObjLuaManager::kSlotCount + 1);
    for (uint32_t i = 0; i < CObjLuaManager::kSlotCount; ++i) {
        objects[i].Register(kStateArea, kChunkArea);
        ASSERT_TRUE(objects[i].GetHandle()) << i;
        EXPECT_EQ(CObjLuaManager::Find(objects[i].GetHandle()), &objects[i]);
    }
    CObjLua& extra = objects[CObjLuaManager::kSlotCount];
    extra.Register(kStateArea, kChunkArea);
    EXPECT_FALSE(extra.GetHandle());
    // Register goes through even when the table is full. The object keeps its areas and only lacks
    // a handle, so Find cannot reach it.
    EXPECT_EQ(varo::ObjLuaPeek::GetStateAreaId(extra), kStateArea);  // it works without a slot
    EXPECT_EQ(CObjLuaManager::GetUsedCount(), CObjLuaManager::kSlotCount);
    // One released, one taken: the free slot goes to the next registration.
    objects[17].Release();
    extra.Register(kStateArea, kChunkArea);
    EXPECT_TRUE(extra.GetHandle());
    // The objects registered in order, so object 17 held slot 17. Registering the same extra
    // object a second time is what gives it that slot.
    EXPECT_EQ(extra.GetHandle().Slot(), 17u);
}

// Free slots work as a stack. Slots 0 and 1 are released in that order, so the next registration
// gets 1 and the one after it gets 0.
TEST_F(ObjLuaManagerTest, ReleasedSlotsAreReusedLastFirstUnderANewSerial) {
    CObjLua a, b, c;
    a.Register(kStateArea, kChunkArea);
    b.Register(kStateArea, kChunkArea);
    c.Register(kStateArea, kChunkArea);
    const ObjLuaHandle ha = a.GetHandle(), hb = b.GetHandle();
    EXPECT_EQ(ha.Slot(), 0u);
    EXPECT_EQ(hb.Slot(), 1u);
    a.Release();
    b.Release();
    EXPECT_FALSE(CObjLuaManager::IsCurrent(ha));
    EXPECT_EQ(CObjLuaManager::Find(hb), nullptr);

    CObjLua d;
    d.Register(kStateArea, kChunkArea);  // b's slot: released last
    EXPECT_EQ(d.GetHandle().Slot(), hb.Slot());
    EXPECT_GT(d.GetHandle().Serial(), hb.Serial());
    EXPECT_FALSE(CObjLuaManager::IsCurrent(hb));  // the old handle no longer names the slot
    // A stale handle changes nothing, neither does a forged one.
    const uint32_t used = CObjLuaManager::GetUsedCount();
    CObjLuaManager::ReleaseHandle(hb);
    // The slot part is 300, beyond the last slot 255, so it has to be rejected before it is used
    // as an index. The empty handle on the next line is ignored as well.
    CObjLuaManager::ReleaseHandle(ObjLuaHandle{0xFFFF0000u | 300u});
    CObjLuaManager::ReleaseHandle(ObjLuaHandle{});
    EXPECT_EQ(CObjLuaManager::GetUsedCount(), used);
    EXPECT_EQ(CObjLuaManager::Find(d.GetHandle()), &d);
    CObjLua e;
    e.Register(kStateArea, kChunkArea);
    EXPECT_EQ(e.GetHandle().Slot(), ha.Slot());
}

// Each release puts the slot on top of the free ones, so every allocation here takes the same slot
// and moves its serial on by one. There are 65535 serials, 1 to 65535. Starting from 1, the loop
// reaches 65535 in its last pass but one and 1 in its last.
TEST_F(ObjLuaManagerTest, SerialWrapsFrom65535ToOneNeverZero) {
    CObjLua object;
    const ObjLuaHandle first = CObjLuaManager::AllocHandle(&object);
    ASSERT_TRUE(first);
    CObjLuaManager::ReleaseHandle(first);
    bool sawWrap = false;
    ObjLuaHandle last = first;
    for (uint32_t i = 0; i < 65535; ++i) {
        const ObjLuaHandle h = CObjLuaManager::AllocHandle(&object);
        ASSERT_NE(h.Serial(), 0u);
        if (last.Serial() == 0xFFFF) {
            EXPECT_EQ(h.Serial(), 1u);
            sawWrap = true;
        }
        CObjLuaManager::ReleaseHandle(h);
        last = h;
    }
    EXPECT_TRUE(sawWrap);
    EXPECT_EQ(last.Serial(), first.Serial());  // 65535 allocations later the serial is back
}

class ObjLuaWatchTest : public ObjLuaFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because AddChunk needs the resource list it creates.
        ObjLuaFixture::SetUp();
        ResetObjLuaCursor();
        // The chunk is already loaded when the objects ask for it, so Start can succeed at once.
        AddChunk("script/w.lua.bin", "t = {} for i = 1, 200 do t[i] = tostring(i) end\n");
    }
    void TearDown() override {
        // The component types are destroyed while the test's manager is still installed; the base
        // TearDown puts the previous one back.
        DestroyManagerComponentTypes();
        ObjLuaFixture::TearDown();
    }
    void StartObject(CObjLua& obj) {
        obj.Register(kStateArea, kChunkArea);
        obj.SetSource("script/w.lua.bin", 1);
        ASSERT_TRUE(obj.Start());
    }
};

// The limit itself is not over: a baseline of 500 allows 550, and 551 is the first value above it.
// A baseline of 0 allows nothing, so 1 is over. For 0xF0000000 the limit is 4429185024, which does
// not fit in 32 bits; cut to 32 bits it would be 134217728, and the last case would wrongly count
// as over.
TEST_F(ObjLuaWatchTest, LimitIsTenPercentAboveTheBaselineTruncated) {
    struct Case {
        uint32_t used, baseline;
        bool over;
    };
    const Case cases[] = {
        {550, 500, false}, {551, 500, true}, {0, 0, false},  {1, 0, true},
        {10, 10, false},   {11, 10, false},  {12, 10, true}, {0xFFFFFFFFu, 0xF0000000u, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(CObjLua::IsOverBaseline(c.used, c.baseline), c.over) << c.used << " / " << c.baseline;
    }
}

TEST_F(ObjLuaWatchTest, PhaseTwoStepsOneSlotPerFrameAndCollectsOnlyWatchedGrownScripts) {
    CObjLua grown, unwatched, settled;
    StartObject(grown);
    StartObject(unwatched);
    StartObject(settled);
    // A baseline of 1 gives a limit of 1, so any running script counts as grown. The unwatched
    // object gets the same baseline, which leaves the watch flag as the only difference between
    // the two.
    grown.SetMemoryBaseline(1);
    unwatched.SetMemoryBaseline(1);
    unwatched.SetMemoryWatch(false);
    const uint32_t settledBaseline = varo::ObjLuaPeek::GetMemoryBaseline(settled);

    CComponentType* type = GetManagerComponentType(ManagerType::kObjLuaManager, 0x2);
    ASSERT_NE(type, nullptr);
    type->UpdatePhase(0x4);  // another phase: no step
    EXPECT_EQ(CObjLuaManager::GetWatchCursor(), 0u);
    type->UpdatePhase(0x2);  // slot 0: the grown script is collected and re-baselined
    EXPECT_EQ(CObjLuaManager::GetWatchCursor(), 1u);
    EXPECT_GT(varo::ObjLuaPeek::GetMemoryBaseline(grown), 1u);
    // The new baseline is the usage left after the collection, so later growth is measured from
    // there.
    EXPECT_EQ(varo::ObjLuaPeek::GetMemoryBaseline(grown), grown.GetMemoryUsage());
    // With the step above this makes 256, one full turn. It passes the other two objects in slots
    // 1 and 2 and then the empty slots.
    for (int i = 0; i < 255; ++i) type->UpdatePhase(0x2);
    EXPECT_EQ(CObjLuaManager::GetWatchCursor(), 0u);  // wrapped from 255
    EXPECT_EQ(varo::ObjLuaPeek::GetMemoryBaseline(unwatched), 1u);
    // This script is watched, but its use is still within ten percent of its own baseline, so its
    // turn changes nothing.
    EXPECT_EQ(varo::ObjLuaPeek::GetMemoryBaseline(settled), settledBaseline);

    // CollectAll takes every script with a script, watched or not, and restarts the rotation.
    type->UpdatePhase(0x2);
    CObjLuaManager::CollectAll();
    // The step just before moved the cursor to 1, so 0 here can only come from CollectAll.
    EXPECT_EQ(CObjLuaManager::GetWatchCursor(), 0u);
    EXPECT_EQ(varo::ObjLuaPeek::GetMemoryBaseline(unwatched), unwatched.GetMemoryUsage());
}

}  // namespace
}  // namespace varo::test
