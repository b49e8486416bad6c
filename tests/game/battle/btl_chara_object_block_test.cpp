// The battle block of a fighting character's field object: made with the battle character and
// cleared with it, kept in step each frame, its requests taken once by the battle frame, and the
// segmented MP gauge written into it.
#include "game/battle/fighters/btl_chara_upkeep.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_hooks.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/chara/action/chara_action.h"
#include "game/world/objects/map_object.h"
#include "tests/game/battle/battle_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BtlCharaObjectBlockTest : public test::BattleWorldFixture {};

TEST_F(BtlCharaObjectBlockTest, TheBlockIsMadeWithTheCharacterKeptInStepAndClearedWhenItGoes) {
    const uint32_t objectHandle = MakeFieldObject("block_enemy");
    MapObject& object = *Object(objectHandle);
    object.battle.frameRequests[0] = 7;  // left over from an earlier fight: a new block drops it
    const uint32_t handle = manager->AddEnemyChara(objectHandle, 0);
    BtlCharaWork& chara = *manager->GetChara(handle);
    EXPECT_EQ(object.battle.present, 1);
    EXPECT_EQ(object.battle.frameRequests[0], 0);
    chara.charaId = 0x1234;
    chara.dying = 1;
    manager->Update(0.1f);
    EXPECT_EQ(object.battle.paramId, 0x1234u);
    EXPECT_EQ(object.battle.deadOrDying, 1);
    object.battle.gaugeSegments = 3;
    ASSERT_TRUE(manager->DeleteChara(handle));
    EXPECT_EQ(object.battle.present, 0);
    EXPECT_EQ(object.battle.paramId, 0u);
    EXPECT_EQ(object.battle.gaugeSegments, 0u);
    // An object that never had a fighter is not written to; a fighter without an object is fine.
    const uint32_t plain = MakeFieldObject("plain_object");
    const uint32_t bodiless = manager->AddEnemyChara(0, 0);
    ASSERT_NE(bodiless, 0u);
    manager->Update(0.1f);
    EXPECT_EQ(Object(plain)->battle.present, 0);
    EXPECT_EQ(Object(plain)->battle.paramId, 0u);
    EXPECT_TRUE(manager->DeleteChara(bodiless));
}

// Each frame the block shows the character's added statuses and its absorbed funya, and the
// character takes what the block tells of its body; the stance is the object's and stays when
// the character goes.
TEST_F(BtlCharaObjectBlockTest, TheFrameShowsStatusesAndFunyaAndTakesTheBodysBytes) {
    test::BattleDataTables tables;
    CBtlCharaDataTable& data = tables.data;
    BtlAddStatusTable& statuses = tables.statuses;
    BtlCharaWork& chara = Chara(kBtlSideStandard, "shown");
    MapObject& object = *Object(chara.objectHandle);
    chara.dataHandle = 2;
    data.m_slots[2].handle = SlotHandle{2};
    data.m_slots[2].addStatusSlot = statuses.AllocChara(2);
    BTL_ADD_STATUS_CHARA& record = *statuses.GetChara(data.m_slots[2].addStatusSlot);
    record.statusSet.word[0] = uint64_t{1} << 3;
    record.statusSet.word[1] = uint64_t{1} << (70 - 64);
    chara.absorbedFunya[0] = 200;
    chara.absorbedFunya[1] = 100;  // summed past a byte
    object.battle.down = 1;
    object.battle.unable = 1;
    object.battle.cmdFlags = 0x20;
    object.battle.stance = 1;
    chara.active = 1;  // in the fight: it keeps its serious stance
    manager->Update(0.1f);
    EXPECT_EQ(object.battle.statusSet.word[0], uint64_t{1} << 3);
    EXPECT_EQ(object.battle.statusSet.word[1], uint64_t{1} << 6);
    EXPECT_EQ(object.battle.absorbedFunya, 300u);
    EXPECT_EQ(chara.down, 1);
    EXPECT_EQ(chara.unable, 1);
    EXPECT_EQ(chara.cmdFlags, 0x20);
    EXPECT_EQ(chara.hidden | chara.awake, 0);
    object.battle.down = 0;
    object.battle.hidden = 1;
    manager->Update(0.1f);
    EXPECT_EQ(chara.down, 0);
    EXPECT_EQ(chara.hidden, 1);
    ASSERT_TRUE(manager->DeleteChara(chara.inUse));
    EXPECT_EQ(object.battle.present, 0);
    EXPECT_EQ(object.battle.hidden, 0);
    EXPECT_EQ(object.battle.stance, 1);
}

TEST_F(BtlCharaObjectBlockTest, TheFrameTakesTheBlocksRequestsOnce) {
    struct Case {
        const char* what;
        uint8_t requests[2];
        uint8_t deleteMark, save, restore, flags1;
        uint8_t movable;  // the slot's after the frame (it starts at 0)
        uint8_t wantFlags1;
        bool savesPosition;
    };
    const Case cases[] = {
        {"nothing asked", {0, 0}, 0, 0, 0, 0, 0, 0, false},
        {"one-frame requests", {1, 2}, 0, 0, 0, 0, 0, 0, false},
        {"a delete mark", {0, 0}, 1, 0, 0, 0, 1, kMapObjectCollision, false},
        {"a save", {0, 0}, 0, 1, 0, 0, 0, kMapObjectContact, false},
        {"a restore", {0, 0}, 0, 0, 1, kMapObjectContact | kMapObjectCollision, 0, kMapObjectCollision, true},
        {"a save and a restore", {0, 0}, 0, 1, 1, kMapObjectContact, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BtlCharaWork& chara = Chara(kBtlSideStandard, c.what);
        MapObject& object = *Object(chara.objectHandle);
        CCharaAction action;
        object.components.action = &action;
        object.position = varo::TVector3(1.0f, 2.0f, 3.0f);
        object.flags1 = c.flags1;
        chara.colMovable = 0;
        object.battle.frameRequests[0] = c.requests[0];
        object.battle.frameRequests[1] = c.requests[1];
        object.battle.deleteMark = c.deleteMark;
        object.battle.saveRequest = c.save;
        object.battle.restoreRequest = c.restore;
        manager->Update(0.1f);
        EXPECT_EQ(chara.frameRequests[0], c.requests[0]);
        EXPECT_EQ(chara.frameRequests[1], c.requests[1]);
        EXPECT_EQ(chara.colMovable, c.movable);
        EXPECT_EQ(object.flags1 & (kMapObjectContact | kMapObjectCollision), c.wantFlags1);
        EXPECT_EQ(object.battle.savedPosition.x, c.savesPosition ? 1.0f : 0.0f);
        EXPECT_EQ(object.battle.savedPosition.z, c.savesPosition ? 3.0f : 0.0f);
        // Taken: the block is empty, and the one-frame requests last that one frame.
        EXPECT_EQ(object.battle.frameRequests[0] | object.battle.frameRequests[1], 0);
        EXPECT_EQ(object.battle.deleteMark | object.battle.saveRequest | object.battle.restoreRequest, 0);
        manager->Update(0.1f);
        EXPECT_EQ(chara.frameRequests[0] | chara.frameRequests[1], 0);
        object.components.action = nullptr;
        ASSERT_TRUE(manager->DeleteChara(chara.inUse));
    }
}

TEST_F(BtlCharaObjectBlockTest, WithoutAnActionTheRequestsWait) {
    BtlCharaWork& chara = Chara(kBtlSideStandard, "no_action");
    MapObject& object = *Object(chara.objectHandle);
    object.battle.frameRequests[1] = 5;
    object.battle.saveRequest = 1;
    manager->Update(0.1f);
    EXPECT_EQ(chara.frameRequests[1], 0);
    EXPECT_EQ(object.battle.frameRequests[1], 5);
    EXPECT_EQ(object.battle.saveRequest, 1);
}

TEST_F(BtlCharaObjectBlockTest, TheMpGaugeShowsMpInSegments) {
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previousTable = GetBtlCharaDataTable();
    SetBtlCharaDataTable(&table);
    table.m_slots[4].handle = SlotHandle{4};
    table.m_slots[4].maxMp = 100;
    struct Case {
        const char* what;
        uint32_t segments;
        float mp;
        bool enabled;
        float gauge;  // starts at -1
    };
    const Case cases[] = {
        {"between two ends", 4, 60.0f, true, 2.0f + 60.0f / 75.0f},
        {"at a segment's end", 4, 50.0f, true, 1.0f + 50.0f / 50.0f},
        {"empty", 4, 0.0f, true, 0.0f},
        {"full", 4, 100.0f, true, 4.0f},
        {"a fraction of a point counts down", 4, 0.5f, true, 0.0f},
        {"no segments", 0, 60.0f, true, -1.0f},
        {"not enabled", 4, 60.0f, false, -1.0f},
    };
    BtlCharaWork& chara = Chara(kBtlSideBoss, "gauge_boss");
    chara.dataHandle = 4;
    MapObject& object = *Object(chara.objectHandle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        object.battle.gaugeSegments = c.segments;
        object.battle.gaugeValue = -1.0f;
        table.m_slots[4].curMp = c.mp;
        UpdateBtlCharaMpGauge(chara, c.enabled);
        EXPECT_FLOAT_EQ(object.battle.gaugeValue, c.gauge);
    }
    // A status that empties its giver's MP empties the giver's gauge with it.
    BtlAddStatusTable statuses;
    statuses.Init();
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(&statuses);
    CBattleManager* previousBattle = SetBattleManager(manager.get());
    object.battle.gaugeSegments = 4;
    table.m_slots[4].curMp = 100.0f;
    UpdateBtlCharaMpGauge(chara, true);
    ASSERT_FLOAT_EQ(object.battle.gaugeValue, 4.0f);
    BTL_ADD_STATUS_ENTRY entry;
    entry.giver = chara.inUse;
    const AddStatusHookArgs args{};
    ASSERT_TRUE(FindStatusStartHook("MpReset"_h)(statuses.AllocChara(4), entry, args));
    EXPECT_FLOAT_EQ(table.m_slots[4].curMp, 0.0f);
    EXPECT_FLOAT_EQ(object.battle.gaugeValue, 0.0f);
    SetBattleManager(previousBattle);
    SetBtlAddStatusTable(previousStatuses);
    statuses.Term();
    // A character whose object carries no block is left alone.
    ClearMapObjectBattle(object.battle);
    object.battle.gaugeSegments = 4;
    UpdateBtlCharaMpGauge(chara, true);
    EXPECT_EQ(object.battle.gaugeValue, 0.0f);
    chara.dataHandle = 0;
    SetBtlCharaDataTable(previousTable);
}

}  // namespace
}  // namespace vesk
