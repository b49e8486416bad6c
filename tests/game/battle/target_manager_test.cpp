// The target registry: its pool and serial ids across clears, and the proxy's neutral answers.
#include "game/world/objects/target_manager.h"

#include <gtest/gtest.h>

#include <memory>

namespace vesk {
namespace {

struct PoolTarget : ITargetObject {
    uint32_t tag = 0;
    uint8_t GetTargetKind() const override { return 3; }
    const varo::TVector3* GetTargetPosition() const override { return nullptr; }
    bool IsTargetEnabled() const override { return true; }
    bool DoTargetAction(uint8_t) override { return tag != 0; }
};

TEST(TargetRegistry, A257thRegistrationIsRefusedWithoutTakingASlot) {
    auto manager = std::make_unique<CTargetManager>();
    PoolTarget prototype;
    for (int i = 0; i < 256; ++i) ASSERT_NE(manager->Register(prototype), 0u) << i;
    EXPECT_EQ(manager->Register(prototype), 0u);
    EXPECT_EQ(manager->GetCount(), 256);
    EXPECT_EQ(manager->CountUsedSlots(), 256u);
}

TEST(TargetRegistry, IdsKeepRisingAcrossClears) {
    auto manager = std::make_unique<CTargetManager>();
    PoolTarget prototype;
    uint32_t last = 0;
    for (int i = 0; i < 5; ++i) last = manager->Register(prototype);
    manager->SetCurrentId(last);
    manager->Clear();
    EXPECT_EQ(manager->GetCount(), 0);
    EXPECT_EQ(manager->GetCurrentId(), 0u);
    EXPECT_EQ(manager->CountUsedSlots(), 0u);
    EXPECT_EQ(manager->Find(last), nullptr);
    EXPECT_EQ(manager->Register(prototype), last + 1);
}

// A list that refuses after the pool slot was taken gives the slot back and puts the cursor on
// it, so the next registration uses the same slot.
TEST(TargetRegistry, ARefusedAddGivesItsSlotBackForTheNextRegistration) {
    auto manager = std::make_unique<CTargetManager>();
    PoolTarget prototype;
    PoolTarget outside;
    uint32_t lastInPool = 0;
    for (int i = 0; i < 17; ++i) lastInPool = manager->Register(prototype);  // slots 0 to 16
    // The list fills through targets held elsewhere, so the pool keeps free slots.
    while (manager->GetCount() < CTargetManager::kCapacity) ASSERT_NE(manager->Add(&outside), 0u);
    EXPECT_EQ(manager->Register(prototype), 0u);
    EXPECT_EQ(manager->CountUsedSlots(), 17u);
    const auto* slot16 = reinterpret_cast<const unsigned char*>(manager->Find(lastInPool)->GetTarget());
    const auto* next = static_cast<const unsigned char*>(manager->AllocTargetSlot());
    EXPECT_EQ(next - slot16, 144);  // slot 17 again
    EXPECT_TRUE(manager->ReleaseTargetSlot(next));
    EXPECT_FALSE(manager->ReleaseTargetSlot(next));  // no longer used
    EXPECT_FALSE(manager->ReleaseTargetSlot(&outside));  // not in the pool
}

// Ids are never 0: a counter that a frame of additions could carry past 2^32 - 1 restarts at the
// clear; below that it keeps rising.
TEST(TargetRegistry, TheSerialRestartsOnlyWhereItCouldWrap) {
    struct Manager : CTargetManager {
        using CTargetManager::SetSerial;
    };
    auto manager = std::make_unique<Manager>();
    PoolTarget prototype;
    manager->SetSerial(0xFFFFFFFFu - 256u);
    manager->Clear();
    for (int i = 0; i < 255; ++i) ASSERT_NE(manager->Register(prototype), 0u);
    EXPECT_EQ(manager->Register(prototype), 0xFFFFFFFFu);
    manager->Clear();
    EXPECT_EQ(manager->Register(prototype), 1u);
    manager->SetSerial(0xFFFFFFFFu);
    EXPECT_EQ(manager->Add(&prototype), 0u);  // never hands out 0
}

TEST(TargetProxy, AnEmptyProxyAnswersTheNeutralValues) {
    const CTargetProxy proxy;
    EXPECT_EQ(proxy.GetTargetHandle(), 0u);
    EXPECT_EQ(proxy.GetTargetKind(), 255);
    EXPECT_EQ(proxy.GetTargetPosition(), nullptr);
    EXPECT_EQ(proxy.GetTargetYaw(), 0.0f);
    EXPECT_EQ(proxy.GetTargetRootPosition(), nullptr);
    EXPECT_FALSE(const_cast<CTargetProxy&>(proxy).DoTargetAction(0));
    EXPECT_FALSE(proxy.IsTargetEnabled());
    EXPECT_EQ(proxy.GetTargetRange(), -1.0f);
    EXPECT_EQ(proxy.GetApproachCosine(), -2.0f);
    EXPECT_FALSE(proxy.IgnoresApproachAngle());
    EXPECT_TRUE(proxy.CheckTargetHeight(varo::TVector3(0.0f, 100.0f, 0.0f)));
    EXPECT_EQ(proxy.GetFacingCosine(), -2.0f);
}

}  // namespace
}  // namespace vesk
