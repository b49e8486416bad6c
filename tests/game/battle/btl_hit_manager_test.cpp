// The hit manager: the key order of its lists, ranges kept alive by contacts or by a life, the
// per-key hit and per-object target limits, executed hits with their delays and counts, targeted
// hits on characters that cannot take them, the history's eviction, and the property resolution.
#include "game/battle/hits/btl_hit_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_config.h"
#include "game/data/game_data_root.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

struct HitLog {
    static inline std::vector<BTL_HIT_INFO_EXE> hits;
    static void OnHit(BTL_HIT_INFO_EXE hit, CBattleManager*) { hits.push_back(hit); }
};

class BtlHitManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        HitLog::hits.clear();
        hits().m_onHit = &HitLog::OnHit;
    }
    BtlHitManager& hits() { return manager->m_hitManager; }
    // A contact of command object `key` of attacker 7 with target `target`, under `property`.
    BTL_HIT_INFO Contact(uint32_t target, uint32_t key = 0x100, const BTL_HIT_PROPERTY* property = nullptr) {
        BTL_HIT_INFO hit;
        hit.attacker = 7;
        hit.attackerKey = key;
        hit.targetId = target;
        hit.targetKind = kHitTargetChara;
        hit.hitParam.property = property;
        return hit;
    }
    // `frames` updates of `dt`, each after a contact while `contactFrames` lasts; the hits made.
    size_t Run(const BTL_HIT_INFO& contact, uint32_t frames, uint32_t contactFrames, float dt) {
        for (uint32_t f = 0; f < frames; ++f) {
            if (f < contactFrames) hits().RegisterBtlHitRange(contact);
            hits().Update(dt);
        }
        return HitLog::hits.size();
    }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope areas{&allocator};
    std::unique_ptr<CBattleManager> manager;
};

TEST(UniqueHitHdlTest, KeysOrderByBothHalvesAndTheHistoryCountsAndRemovesAKeyWhole) {
    EXPECT_TRUE((UNIQUE_HIT_HDL{5, 1} < UNIQUE_HIT_HDL{5, 2}));
    EXPECT_TRUE((UNIQUE_HIT_HDL{4, 9} < UNIQUE_HIT_HDL{5, 0}));
    EXPECT_FALSE((UNIQUE_HIT_HDL{5, 1} == UNIQUE_HIT_HDL{5, 2}));
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope areas(&allocator);
    BtlHitManager::HistoryList list;
    ASSERT_TRUE(list.Create(7, 16, true));
    EXPECT_EQ(list.Find(UNIQUE_HIT_HDL{1, 1}), nullptr);  // empty
    // Keys that differ only in their second half, or whose halves would swap the order if the
    // bytes were compared as one little-endian number.
    for (UNIQUE_HIT_HDL key : {UNIQUE_HIT_HDL{5, 2}, UNIQUE_HIT_HDL{5, 1}, UNIQUE_HIT_HDL{4, 9},
                               UNIQUE_HIT_HDL{5, 2}, UNIQUE_HIT_HDL{5, 2}, UNIQUE_HIT_HDL{5, 0}}) {
        BTL_HIT_RANGE_HISTORY entry;
        entry.key = key;
        ASSERT_NE(list.CopyInsert(entry), nullptr);
    }
    const uint16_t* index = list.GetKeyIndex();
    for (uint16_t i = 1; i < list.GetCount(); ++i) {
        EXPECT_FALSE(list.GetElementAt(index[i])->key < list.GetElementAt(index[i - 1])->key) << i;
    }
    uint32_t count = 0;
    for (const varo::ListNode* n = list.Find(UNIQUE_HIT_HDL{5, 2}); n != nullptr; n = list.FindNextSameKey(n)) ++count;
    EXPECT_EQ(count, 3u);
    ASSERT_NE(list.Find(UNIQUE_HIT_HDL{5, 1}), nullptr);
    EXPECT_EQ(list.FindNextSameKey(list.Find(UNIQUE_HIT_HDL{5, 1})), nullptr);
    // A resize below the count keeps every entry findable.
    uint16_t capacity = 4;
    ASSERT_TRUE(list.Resize(capacity));
    EXPECT_EQ(capacity, 6u);
    EXPECT_NE(list.Find(UNIQUE_HIT_HDL{4, 9}), nullptr);
    EXPECT_NE(list.Find(UNIQUE_HIT_HDL{5, 0}), nullptr);
}

TEST_F(BtlHitManagerTest, AContactKeptForTenFramesHitsOnceUnderOneHitAndItsRangeEndsAfterTheContact) {
    BTL_HIT_PROPERTY once;
    once.maxHits = 1;
    const BTL_HIT_INFO swing = Contact(0x20001, 0x100, &once);
    EXPECT_EQ(Run(swing, 10, 10, 1.0f / 60), 1u);
    EXPECT_EQ(hits().m_rangeList.GetCount(), 1u);
    hits().Update(1.0f / 60);  // the first update without a contact ends it
    EXPECT_EQ(hits().m_rangeList.GetCount(), 0u);
    // The history still marks the target: the same object does not hit it again.
    EXPECT_EQ(Run(swing, 3, 3, 1.0f / 60), 1u);
    // A deleted object's entries go, and a new object of the name hits again.
    hits().RemoveCmdEntriesByKey(0x100);
    hits().Update(1.0f / 60);
    EXPECT_EQ(Run(swing, 1, 1, 1.0f / 60), 2u);
    const BTL_HIT_INFO_EXE& hit = HitLog::hits[0];
    EXPECT_EQ(hit.targetId, 0x20001u);
    EXPECT_EQ(hit.key, UNIQUE_HIT_HDL::Serial(1));
    EXPECT_EQ(HitLog::hits[1].key, UNIQUE_HIT_HDL::Serial(2));
}

TEST(BtlHitRequestPoolTest, TheWorkingRequestsStartWithTheRequestDefaults) {
    BtlHitRequest* pool = GetBtlHitRequestPool();
    ASSERT_NE(pool, nullptr);
    for (uint32_t i = 0; i < kBtlHitRequestPoolCount; ++i) {
        EXPECT_EQ(pool[i].cmdId, 0u) << i;
        EXPECT_EQ(pool[i].contactFrame[2][2], 1.0f) << i;
        EXPECT_EQ(pool[i].hitParam.level, 1u) << i;
        EXPECT_EQ(pool[i].hitParam.objectHandle, kBtlHitNoObject) << i;
    }
}

TEST_F(BtlHitManagerTest, AHitRegisteredStraightFromItsRequestDefaultsCarriesTheBlockDefaults) {
    BtlHitRequest request;
    request.cmdId = 99;
    request.hitParam.level = 40;
    InitBtlHitReq(request);
    EXPECT_EQ(request.cmdId, 0u);
    EXPECT_EQ(request.contactFrame[1][1], 1.0f);
    EXPECT_EQ(request.contactFrame[0][3], 0.0f);
    ASSERT_TRUE(hits().RegisterBtlHit(request));
    hits().Update(1.0f / 60);
    ASSERT_EQ(HitLog::hits.size(), 1u);
    const BtlHitParam& block = HitLog::hits[0].hitParam;
    EXPECT_EQ(block.objectHandle, kBtlHitNoObject);
    EXPECT_EQ(block.level, 1u);
    EXPECT_EQ(block.index, -1);
    EXPECT_EQ(block.attackRate, 1.0f);
    EXPECT_EQ(block.finalRate, 1.0f);
    EXPECT_EQ(block.damageRateOverride, 0.0f);

    CmdEffRequest effect;
    effect.holder = 3;
    effect.hitParam.level = 9;
    InitCmdEffReq(effect);
    EXPECT_EQ(effect.holder, 0u);
    EXPECT_EQ(effect.hitParam.level, 1u);
    EXPECT_EQ(effect.hitParam.objectHandle, kBtlHitNoObject);
}

TEST_F(BtlHitManagerTest, HitsPerContactFollowThePropertysHitsAndLife) {
    struct Case {
        const char* name;
        bool withProperty;
        uint8_t maxHits;
        float life;
        uint32_t contactFrames;
        size_t expected;
    };
    const Case cases[] = {
        {"no property: a hit every frame", false, 0, 0.0f, 10, 10},
        {"two hits allowed: two ranges, each executed twice", true, 2, 0.0f, 10, 4},
        {"a life of 0.5 s over 2 s: a hit per expiry", true, 1, 0.5f, 16, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hits().Clear();
        HitLog::hits.clear();
        BTL_HIT_PROPERTY property;
        property.maxHits = c.maxHits;
        BtlCmdHitRecord setting{};
        setting.kinds[0] = 1;
        setting.params[0].f = c.life;
        setting.params[0].type = 2;
        setting.kindCount = 1;
        BTL_HIT_INFO contact = Contact(0x20001, 0x100, c.withProperty ? &property : nullptr);
        contact.hitParam.hit = &setting;
        EXPECT_EQ(Run(contact, c.contactFrames, c.contactFrames, 0.125f), c.expected);
    }
}

TEST_F(BtlHitManagerTest, ALiveRangeFollowsThePartTouchedLast) {
    BTL_HIT_PROPERTY property;
    property.maxHits = 1;
    BTL_HIT_INFO body = Contact(0x20001, 0x100, &property);
    ASSERT_TRUE(hits().RegisterBtlHitRange(body));
    BTL_HIT_INFO arm = body;
    arm.targetSub = 11;
    arm.otherShape = 0xA;
    arm.contactPoint[1] = 2.0f;
    ASSERT_TRUE(hits().RegisterBtlHitRange(arm));
    BTL_HIT_INFO leg = arm;
    leg.targetSub = 12;
    leg.contactPoint[1] = 3.0f;
    ASSERT_TRUE(hits().RegisterBtlHitRange(leg));
    ASSERT_EQ(hits().m_rangeList.GetCount(), 1u);
    const BTL_HIT_INFO_RANGE& range = *hits().m_rangeList.begin();
    EXPECT_EQ(range.targetSub, 12u);
    EXPECT_EQ(range.otherShape, 0xAu);
    EXPECT_FLOAT_EQ(range.contactPoint[1], 3.0f);
    EXPECT_EQ(range.aliveCount, 3);
    hits().Update(0.1f);
    ASSERT_EQ(HitLog::hits.size(), 1u);
    EXPECT_EQ(HitLog::hits[0].targetSub, 12u);
}

TEST_F(BtlHitManagerTest, AnObjectTakesAtMostItsTargetsAndAnExecutedHitWaitsAndRepeats) {
    BTL_HIT_PROPERTY property;
    property.maxTargets = 3;
    BtlCmdHitRecord setting{};  // resolves the property: its delays and counts count
    for (uint32_t t = 1; t <= 3; ++t) EXPECT_TRUE(hits().RegisterBtlHitRange(Contact(t, 0x100, &property)));
    EXPECT_FALSE(hits().RegisterBtlHitRange(Contact(4, 0x100, &property)));
    EXPECT_TRUE(hits().RegisterBtlHitRange(Contact(4, 0x200, &property)));  // another object
    EXPECT_FALSE(hits().RegisterBtlHitRange(BTL_HIT_INFO{}));  // neither attacker nor target

    hits().Clear();
    HitLog::hits.clear();
    BTL_HIT_PROPERTY timed;
    timed.maxHits = 3;
    timed.exeDelay = 0.25f;
    BTL_HIT_INFO hit = Contact(9, 0x300, &timed);
    hit.hitParam.hit = &setting;
    ASSERT_TRUE(hits().RegisterBtlHit(hit));
    std::vector<size_t> delivered;
    for (int f = 0; f < 6; ++f) {
        hits().Update(0.125f);
        delivered.push_back(HitLog::hits.size());
    }
    EXPECT_EQ(delivered, (std::vector<size_t>{0, 1, 2, 3, 3, 3}));
    EXPECT_EQ(hits().m_exeList.GetCount(), 0u);
    // Nobody set to apply them: executed hits are still counted.
    hits().m_onHit = nullptr;
    ASSERT_TRUE(hits().RegisterBtlHit(Contact(9)));
    hits().Update(0.125f);
    EXPECT_EQ(hits().m_executedCount, 1u);
    EXPECT_EQ(HitLog::hits.size(), 3u);
}

TEST_F(BtlHitManagerTest, ARangeWaitsItsFirstDelayAndRegistersOnce) {
    BTL_HIT_PROPERTY property;
    property.maxHits = 1;
    property.firstDelay = 0.25f;
    BtlCmdHitRecord setting{};
    BTL_HIT_INFO contact = Contact(5, 0x100, &property);
    contact.hitParam.hit = &setting;
    std::vector<size_t> delivered;
    for (int f = 0; f < 5; ++f) {
        hits().RegisterBtlHitRange(contact);
        hits().Update(0.125f);
        delivered.push_back(HitLog::hits.size());
    }
    EXPECT_EQ(delivered, (std::vector<size_t>{0, 1, 1, 1, 1}));
}

TEST_F(BtlHitManagerTest, ATargetedHitNeedsACharacterThatCanTakeIt) {
    BTL_HIT_PROPERTY targeted;
    targeted.targeted = 1;
    BtlCmdHitRecord setting{};
    BtlCmdRecord revive{};
    revive.cmdType = 8;
    BtlCmdRecord attack{};
    attack.cmdType = 2;
    const uint32_t chara = manager->AddEnemyChara(0, 1);
    ASSERT_NE(chara, 0u);
    auto hitOn = [&](uint32_t target, uint32_t kind, const BtlCmdRecord* cmd) {
        BTL_HIT_INFO hit = Contact(target, 0x100, &targeted);
        hit.targetKind = kind;
        hit.hitParam.hit = &setting;
        hit.hitParam.cmd = cmd;
        return hits().RegisterBtlHit(hit);
    };
    EXPECT_TRUE(hitOn(chara, kHitTargetChara, &attack));
    EXPECT_FALSE(hitOn(chara, kHitTargetHitable, &attack));
    EXPECT_FALSE(hitOn(chara + 0x10000, kHitTargetChara, &attack));  // stale handle
    manager->GetChara(chara)->dying = 1;
    EXPECT_FALSE(hitOn(chara, kHitTargetChara, &attack));
    EXPECT_TRUE(hitOn(chara, kHitTargetChara, &revive));
    manager->GetChara(chara)->dying = 0;
    manager->GetChara(chara)->down = 1;
    EXPECT_FALSE(hitOn(chara, kHitTargetChara, &revive));
    // Without a hit setting the property is not resolved and does not target.
    BTL_HIT_INFO unresolved = Contact(chara, 0x100, &targeted);
    EXPECT_TRUE(hits().RegisterBtlHit(unresolved));
}

TEST_F(BtlHitManagerTest, TheHistoryDropsItsOldestEntryWhenFullAndFullListsRefuse) {
    for (uint32_t t = 1; t <= BtlHitManager::kHistoryCapacity + 1; ++t) {
        BTL_HIT_INFO hit = Contact(t, t);
        hit.attacker = 1;
        EXPECT_TRUE(hits().RegisterBtlHitRange(hit) || t > BtlHitManager::kRangeCapacity);
    }
    // Ranges stop at 256: only as many history entries as ranges were made.
    EXPECT_EQ(hits().m_rangeList.GetCount(), BtlHitManager::kRangeCapacity);
    EXPECT_EQ(hits().m_historyList.GetCount(), BtlHitManager::kRangeCapacity);
    hits().Clear();
    // A property that caps hits per key lets contacts past the range list into the history.
    BTL_HIT_PROPERTY property;
    property.maxHits = 1;
    for (uint32_t t = 1; t <= BtlHitManager::kHistoryCapacity + 1; ++t) {
        hits().RegisterBtlHitRange(Contact(t, 0x100, &property));
        hits().Update(0.0f);  // ranges end, history entries stay
    }
    EXPECT_EQ(hits().m_historyList.GetCount(), BtlHitManager::kHistoryCapacity);
    EXPECT_EQ(hits().CountHitHistory(7, BTL_CMD_TARGET{1, 0, kHitTargetChara}, 0x100), 0u);
    EXPECT_EQ(hits().CountHitHistory(7, BTL_CMD_TARGET{2, 0, kHitTargetChara}, 0x100), 1u);
    EXPECT_EQ(hits().CountHitHistory(7, BTL_CMD_TARGET{1025, 0, kHitTargetChara}, 0x100), 1u);
    // The executed list refuses its 257th hit.
    hits().Clear();
    for (uint32_t i = 0; i < BtlHitManager::kExeCapacity; ++i) ASSERT_TRUE(hits().RegisterBtlHit(Contact(1)));
    EXPECT_FALSE(hits().RegisterBtlHit(Contact(1)));
}

// A block without a property of its own hits as the BattleHit record its hit setting names: a
// contact held for ten frames under a record of one hit hits once (before, every frame of it hit).
// A setting that names no record keeps the block's defaults.
TEST(ResolveHitPropertyTest, ABlockWithoutItsOwnPropertyHitsAsItsSettingsRecordAllows) {
    test::PlayDataRootFixture data;
    BattleHitRecord once{};
    once.id = 0x5EC0u;
    once.value11 = 1;  // most hits
    GDSBattleHit& table = *data.Root().GetTable<GDSBattleHit>(GameDataSlot::BattleHit);
    table.m_hits.Init(&once, 1);
    table.MarkLoaded(nullptr, 0);
    struct Unload {
        GDSBattleHit& table;
        ~Unload() {
            table.ClearLists();
            table.ClearLoaded();
        }
    } unload{table};
    auto manager = std::make_unique<CBattleManager>();
    ASSERT_TRUE(manager->CreateLists(7));
    BtlHitManager& hits = manager->m_hitManager;
    HitLog::hits.clear();
    hits.m_onHit = &HitLog::OnHit;
    BtlCmdHitRecord setting{};
    BTL_HIT_INFO contact;
    contact.attacker = 7;
    contact.attackerKey = 0x100;
    contact.targetId = 0x20001;
    contact.targetKind = kHitTargetChara;
    contact.hitParam.hit = &setting;
    const auto run = [&](uint32_t key) {
        HitLog::hits.clear();
        contact.attackerKey = key;
        for (int f = 0; f < 10; ++f) {
            hits.RegisterBtlHitRange(contact);
            hits.Update(1.0f / 60);
        }
        return HitLog::hits.size();
    };
    setting.hitId = static_cast<int32_t>(once.id);
    BTL_HIT_PROPERTY resolved;
    ASSERT_TRUE(ResolveHitProperty(contact.hitParam, resolved));
    EXPECT_EQ(resolved.id, once.id);
    EXPECT_EQ(run(0x100), 1u);
    setting.hitId = 0x5EC1;  // no such record
    EXPECT_EQ(run(0x200), 10u);
}

TEST(ResolveHitPropertyTest, OverridesConvertToTheFieldsTypeInOrder) {
    BTL_HIT_PROPERTY base;
    base.id = 77;
    base.maxHits = 4;
    base.life = 2.0f;
    BtlCmdHitRecord setting{};
    auto set = [&](uint32_t slot, uint8_t kind, uint32_t type, int32_t i, float f) {
        setting.kinds[slot] = kind;
        setting.params[slot].type = type;
        if (type == 2) {
            setting.params[slot].f = f;
        } else {
            setting.params[slot].i = i;
        }
    };
    BtlHitParam block;
    BTL_HIT_PROPERTY out;
    block.property = &base;
    EXPECT_FALSE(ResolveHitProperty(block, out));  // no setting: the base, unresolved
    EXPECT_EQ(out.maxHits, 4u);
    block.hit = &setting;
    set(0, 6, 2, 0, 3.9f);  // maxHits from a float: truncated
    set(1, 1, 1, 3, 0.0f);  // life from an integer
    set(2, 9, 0, 250, 0.0f);  // share rate: clamped to 100 percent
    setting.kindCount = 3;
    ASSERT_TRUE(ResolveHitProperty(block, out));
    EXPECT_EQ(out.id, 77u);
    EXPECT_EQ(out.maxHits, 3u);
    EXPECT_FLOAT_EQ(out.life, 3.0f);
    EXPECT_FLOAT_EQ(out.shareRate, 1.0f);
    set(0, 9, 1, -5, 0.0f);
    set(1, 7, 5, 9, 0.0f);  // an unknown type gives 0
    set(2, 8, 2, 0, -2.5f);
    ASSERT_TRUE(ResolveHitProperty(block, out));
    EXPECT_FLOAT_EQ(out.shareRate, 0.0f);
    EXPECT_FLOAT_EQ(out.exeDelay, 0.0f);
    EXPECT_EQ(out.value32, -2);
    // Only the setting's count of overrides apply.
    setting.kindCount = 1;
    set(1, 6, 1, 99, 0.0f);
    ASSERT_TRUE(ResolveHitProperty(block, out));
    EXPECT_EQ(out.maxHits, 4u);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A live range holding a part gives it up only to a part of at least its priority.
TEST_F(BtlHitManagerTest, ALiveRangeKeepsAHigherPriorityPartOverANewlyTouchedOne) {
    struct Case {
        const char* name;
        uint8_t heldPriority, touchedPriority;
        uint32_t kept;  // the part the range holds afterwards
    };
    const Case cases[] = {
        {"a lower part is ignored", 5, 2, 11},
        {"an equal part takes over", 3, 3, 12},
        {"a higher part takes over", 1, 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hits().Clear();
        manager->m_partDataList.RemoveOwner(0x20001);
        CBattleCharaPartData* core = manager->m_partDataList.Add(0x20001);
        CBattleCharaPartData* tail = manager->m_partDataList.Add(0x20001);
        core->partId = 11;
        core->targetPriority = c.heldPriority;
        tail->partId = 12;
        tail->targetPriority = c.touchedPriority;
        BTL_HIT_PROPERTY property;
        property.maxHits = 1;
        BTL_HIT_INFO held = Contact(0x20001, 0x100, &property);
        held.targetSub = 11;
        ASSERT_TRUE(hits().RegisterBtlHitRange(held));
        BTL_HIT_INFO touched = held;
        touched.targetSub = 12;
        ASSERT_TRUE(hits().RegisterBtlHitRange(touched));
        EXPECT_EQ(hits().m_rangeList.begin()->targetSub, c.kept);
    }
}

}  // namespace
}  // namespace vesk
