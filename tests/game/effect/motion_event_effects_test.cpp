// Effects named by motion events: which parameters name effects, one record per file and effect,
// and the records dropped once only the waiting call still holds the file.
#include "game/effect/motion_event_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/file/res_effect_base.h"
#include "engine/file/res_message_queue.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/res_mot_event.h"
#include "game/effect/game_effect_manager.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint8_t kArea = 24;

// Pre-builds succeed for the ids it knows and are counted.
class PreBuildCounter : public CEffectManager {
public:
    varo::CResEffectBase* PreBuildById(uint32_t effectId) override {
        built.push_back(effectId);
        return known.count(effectId) != 0 ? &resource : nullptr;
    }
    std::set<uint32_t> known;
    std::vector<uint32_t> built;
    varo::CResEffectBase resource;
};

class MotionEventEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.GetResGroupList().SetEqualKeyFirst(false);
        ASSERT_TRUE(manager.GetResGroupList().Create(kArea, 8, true));
        ASSERT_TRUE(varo::GetResMessageQueue().Create(4, kArea));
    }
    void TearDown() override {
        varo::GetResMessageQueue().Destroy();
        DropMotionEventEffects(manager, events.GetNameHash());
        manager.GetResGroupList().Release();
        events.Release();
        EXPECT_EQ(heap.LiveBlocks(), 0u);
    }
    void Load(cfgw::Writer& w) {
        const std::vector<uint8_t> image = w.Build();
        file = image;
        ASSERT_TRUE(events.Setup(kArea | varo::kResNotOwnedBit, file.data(), static_cast<uint32_t>(file.size())));
    }
    uint32_t RecordsOf(uint32_t key) {
        uint32_t n = 0;
        auto& list = manager.GetResGroupList();
        for (varo::ListNode* node = list.FindNodeByKey(key); node != nullptr; node = list.FindNextSameKey(node)) ++n;
        return n;
    }
    varo::test::TestAllocator heap{"MOTEVFX"};
    varo::test::AllocatorTableScope areas{{{kArea, &heap}}};
    PreBuildCounter manager;
    varo::CResMotEvent events{"walk.mevbin"_h};
    std::vector<uint8_t> file;
};

TEST_F(MotionEventEffectsTest, EffectEventsNameTheirEffectsOnceAndTheRecordsGoWhenTheFileIsFree) {
    cfgw::Writer w;
    w.Entry("COUNT").Int(1).Int(3);
    w.Entry("MOT").Str("walk");
    // Kind 6 spans three values, so the 0 inside it is no effect kind; kind 3 spans one.
    w.Entry("EVENT").Float(0.1f).Str("OnEventEffect").Int(6).Int(0).Int(77).Int(0).Int(3).Int(0).Int(0).Int(41);
    w.Entry("EVENT").Float(0.2f).Str("OnEventEffect").Int(0).Int(42).Int(0).Int(41).Int(0).Int(50);
    w.Entry("EVENT").Float(0.3f).Str("OnEventSound").Int(0).Int(60);
    Load(w);
    manager.known = {41, 42};
    EXPECT_EQ(PreBuildMotionEventEffects(manager, &events), 2u);
    EXPECT_EQ(manager.built, (std::vector<uint32_t>{41, 42, 50}));  // 41 is recorded already the second time
    EXPECT_EQ(RecordsOf(events.GetNameHash()), 2u);
    EXPECT_EQ(varo::GetResMessageQueue().GetUsedCount(), 1u);
    // Nothing new: no second record and no second dropping call.
    EXPECT_EQ(PreBuildMotionEventEffects(manager, &events), 0u);
    EXPECT_EQ(varo::GetResMessageQueue().GetUsedCount(), 1u);

    // Another holder keeps the records; once it lets go they are dropped.
    events.AddRef();
    varo::GetResMessageQueue().Process();
    EXPECT_EQ(RecordsOf(events.GetNameHash()), 2u);
    events.DecRef();
    // The dropping call runs on the program's manager; this one is dropped by hand.
    varo::GetResMessageQueue().Process();
    EXPECT_EQ(varo::GetResMessageQueue().GetUsedCount(), 0u);
    DropMotionEventEffects(manager, events.GetNameHash());
    EXPECT_EQ(RecordsOf(events.GetNameHash()), 0u);
    EXPECT_EQ(events.GetRefCount(), 0u);
}

TEST_F(MotionEventEffectsTest, AFileNotYetLoadedOrWithoutEffectEventsBuildsNothing) {
    EXPECT_EQ(PreBuildMotionEventEffects(manager, &events), 0u);
    EXPECT_EQ(PreBuildMotionEventEffects(manager, nullptr), 0u);
    cfgw::Writer w;
    w.Entry("COUNT").Int(1).Int(1);
    w.Entry("MOT").Str("walk");
    w.Entry("EVENT").Float(0.1f).Str("OnEventEffect").Int(0);  // a kind without its value
    Load(w);
    manager.known = {0};
    EXPECT_EQ(PreBuildMotionEventEffects(manager, &events), 0u);
    EXPECT_TRUE(manager.built.empty());
    EXPECT_EQ(varo::GetResMessageQueue().GetUsedCount(), 0u);
}

}  // namespace
}  // namespace vesk
