// Army characters on a field world without a scene camera (so nothing is built unless asked):
// creation into slots with their field objects, requests taken by priority, the leave motions
// with the owner's trigger once its last character has gone, the player's own character kept,
// and a character whose action data never loads left inert instead of holding the battle up.
#include "game/army/units/army_charas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_root.h"
#include "game/data/events/trigger_config.h"
#include "game/world/objects/map_object.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ArmyCharaTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        triggerRows.push_back(TriggerRow{kArmyTriggerOwnerLeft, 0, 1, 0, 0, 0, nullptr});
        Missions().m_rows.Init(triggerRows.data(), static_cast<uint32_t>(triggerRows.size()));
        Missions().MarkLoaded(nullptr, 0);
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        Missions().m_rows.Clear();
        Missions().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSTriggerConfig& Missions() {
        return *root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::ArmyBattleMissionTriggerConfig);
    }
    ARMY_BTL_CHARA& Make(uint32_t owner, uint32_t flags = 0x04, uint32_t charaId = "cb10000"_h) {
        ARMY_CHARA_CREATE_INFO info;
        info.charaId = charaId;
        info.flags = flags;
        info.owner = owner;
        info.position[0] = 3.0f;
        info.yaw = 0.5f;
        const uint32_t handle = CreateArmyChara(*data, nullptr, info);
        EXPECT_NE(handle, 0u);
        return *FindArmyChara(*data, handle);
    }
    void Request(ARMY_BTL_CHARA& chara, uint32_t kind, bool fadeOut = false, float duration = 0.0f) {
        ARMY_CHARA_MOTION_REQUEST request;
        request.kind = kind;
        request.duration = duration;
        request.flags[kArmyMotionFlagFadeOut] = fadeOut ? 1 : 0;
        SetArmyCharaMotionRequest(chara, request);
    }
    uint32_t CountOwnerLeft(uint32_t owner) {
        uint32_t n = 0;
        for (const TRIGGER_SCRIPT_ENTRY& queued : TakeQueued())
            n += queued.kind == kArmyTriggerOwnerLeft && queued.id == owner ? 1 : 0;
        return n;
    }

    std::vector<TriggerRow> triggerRows;
    CArmyBattleData* data = nullptr;
};

// Slots fill in order with generation handles (never a zero high half), each with a field object
// named after its handle where the record stands; a full table gives 0; the player's own
// character is remembered as the player's army object.
TEST_F(ArmyCharaTest, CreationFillsSlotsInOrderWithTheirFieldObjects) {
    ARMY_BTL_CHARA& first = Make(11);
    ARMY_BTL_CHARA& second = Make(12);
    EXPECT_EQ(&first, &data->charas[0]);
    EXPECT_EQ(&second, &data->charas[1]);
    EXPECT_NE(first.handle >> 16, 0u);
    EXPECT_EQ(second.handle & 0xFFFFu, 1u);
    const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(first.objHandle);
    ASSERT_NE(object, nullptr);
    char name[32];
    std::snprintf(name, sizeof name, "army_%08x", first.handle);
    EXPECT_STREQ(object->name, name);
    EXPECT_FLOAT_EQ(object->position.x, 3.0f);
    EXPECT_FLOAT_EQ(object->rotation.y, 0.5f);
    EXPECT_EQ(first.visible, 1);
    EXPECT_FLOAT_EQ(first.motionSpeed, 1.0f);

    ARMY_BTL_CHARA& player = Make(13, 0x01, "cb00000"_h);
    EXPECT_EQ(player.isPlayer, 1);
    EXPECT_EQ(GetArmyBattleManager().m_playerArmyObj, player.objHandle);

    for (uint32_t slot = 0; slot < kArmyCharaSlots; ++slot)
        if (data->charas[slot].handle == 0) data->charas[slot].handle = ArmySlotHandle::Make(1, slot).value;
    uint32_t out = 7;
    EXPECT_EQ(CreateArmyChara(*data, &out, ARMY_CHARA_CREATE_INFO{}), 0u);
    EXPECT_EQ(out, 0u);
    for (uint32_t slot = 3; slot < kArmyCharaSlots; ++slot) data->charas[slot] = ARMY_BTL_CHARA{};
}

// The field object of an army character carries its side and its own-action mark as kind bits
// (0x800 the player's side, 0x1000 the enemy's, 0x800000 actions of its own) in the army units'
// builder group, and the component set its side and actions give as its first word.
TEST_F(ArmyCharaTest, AnArmyCharactersObjectTellsItsSideAndActionsByItsKindBitsInTheUnitsGroup) {
    const struct {
        uint32_t flags;
        uint32_t kind;
        uint32_t set;
    } cases[] = {{0x01, kMapObjectKindArmyPlayerUnit, 110018562u},
                 {0x04, kMapObjectKindArmyEnemyUnit, 110020610u},
                 {0x08, kMapObjectKindArmyEnemyUnit | kMapObjectKindArmyOwnAction, 0x800000u},
                 {0x80 | 0x02, kMapObjectKindArmyPlayerUnit | kMapObjectKindArmyOwnAction, 0x800000u}};
    uint32_t owner = 61;
    for (const auto& c : cases) {
        const ARMY_BTL_CHARA& chara = Make(owner++, c.flags);
        const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(chara.objHandle);
        ASSERT_NE(object, nullptr) << c.flags;
        EXPECT_EQ(object->kind, c.kind) << c.flags;
        EXPECT_EQ(object->group, kArmyUnitGroup) << c.flags;
        EXPECT_EQ(object->createWords[0], c.set) << c.flags;
    }
}

// A summoned creature whose character base names the one specially drawn model asks its field
// object for it (model flag 4, second flag byte bit 0); the same base on a soldier does not.
TEST_F(ArmyCharaTest, ASummonedCreatureOfTheSpecialModelMarksItsObject) {
    std::vector<CHARA_BASE_INFO> bases(1, CHARA_BASE_INFO{});
    bases[0].charaId = "ce00400"_h;
    bases[0].partIds[0] = static_cast<int32_t>("mdl_s30007030"_h);
    GDSCharaBase& table = *root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    table.m_records.Init(bases.data(), static_cast<uint32_t>(bases.size()));
    table.m_records.SortOnce();
    table.MarkLoaded(nullptr, 0);
    const struct {
        uint32_t flags;
        bool special;
    } cases[] = {{0x10, true}, {0x80 | 0x04, true}, {0x04, false}};
    for (const auto& c : cases) {
        const ARMY_BTL_CHARA& chara = Make(51, c.flags, "ce00400"_h);
        const MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(chara.objHandle);
        EXPECT_EQ((object.modelFlags & 0x04u) != 0, c.special) << c.flags;
        EXPECT_EQ((object.flags1 & 0x01) != 0, c.special) << c.flags;
    }
    table.m_records.Clear();
    table.ClearLoaded();
}

// A request takes effect only above the kind playing; leaving wins over all. Fade-out leaves
// once the figure has faded and never reports its owner.
TEST_F(ArmyCharaTest, RequestsActByKindAndAFadeOutLeavesWithoutTellingTheMission) {
    ARMY_BTL_CHARA& chara = Make(21);
    const uint32_t handle = chara.handle;
    Request(chara, kArmyMotionKnockBack, false, 1.0f);
    UpdateArmyCharas(*data, 0.1f);
    EXPECT_EQ(chara.motionKind, kArmyMotionKnockBack);
    EXPECT_EQ(chara.request.kind, 0u);  // cleared after the frame
    Request(chara, kArmyMotionMove);
    UpdateArmyCharas(*data, 0.1f);
    EXPECT_EQ(chara.motionKind, kArmyMotionKnockBack);

    Request(chara, kArmyMotionLeave, true);
    UpdateArmyCharas(*data, 0.1f);
    EXPECT_EQ(chara.leaving, 1);
    EXPECT_EQ(chara.exitMode, kArmyExitFadeOut);
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(chara.objHandle);
    EXPECT_FLOAT_EQ(object.fade.targetAlpha, 0.0f);
    object.fade.alpha = 0.0f;  // the model has faded
    UpdateArmyCharas(*data, 0.1f);
    EXPECT_EQ(FindArmyChara(*data, handle), nullptr);
    EXPECT_EQ(CountOwnerLeft(21), 0u);
}

// Applied at once, a placement lands before any frame runs and its request is gone; a lower
// request than the motion playing does not replace it.
TEST_F(ArmyCharaTest, AMotionAppliedNowTakesTheRequestAndRunsTheMoveForNoTime) {
    ARMY_BTL_CHARA& chara = Make(41);
    ARMY_CHARA_MOTION_REQUEST place;
    place.kind = kArmyMotionPlace;
    place.vector[0] = 2.0f;
    place.yaw = 1.0f;
    SetArmyCharaMotionRequest(chara, place);
    chara.moveWord = 5;
    ApplyArmyCharaMotionNow(*data, chara);
    const MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(chara.objHandle);
    EXPECT_FLOAT_EQ(object.position.x, 5.0f);
    EXPECT_FLOAT_EQ(object.rotation.y, 1.0f);
    EXPECT_EQ(chara.motionKind, kArmyMotionNone);  // the placement is over
    EXPECT_EQ(chara.request.kind, 0u);
    EXPECT_EQ(chara.moveWord, 0u);

    chara.motionKind = kArmyMotionWarp;
    Request(chara, kArmyMotionKnockBack, false, 1.0f);
    ApplyArmyCharaMotionNow(*data, chara);
    EXPECT_EQ(chara.motionKind, kArmyMotionWarp);
    EXPECT_EQ(chara.request.kind, 0u);
}

// Two figures of one owner: the owner's trigger comes when the second has left, once. A figure
// without an action player leaves at once by its blow or its death motion.
TEST_F(ArmyCharaTest, TheOwnersTriggerComesWhenItsLastFigureHasLeft) {
    ARMY_BTL_CHARA& blown = Make(31);
    ARMY_BTL_CHARA& dying = Make(31, 0x10);
    Request(blown, kArmyMotionLeave);
    UpdateArmyCharas(*data, 0.1f);
    EXPECT_EQ(data->charas[0].handle, 0u);
    EXPECT_EQ(CountOwnerLeft(31), 0u);
    Request(dying, kArmyMotionLeave);
    UpdateArmyCharas(*data, 0.1f);
    EXPECT_EQ(data->charas[1].handle, 0u);
    EXPECT_EQ(CountOwnerLeft(31), 1u);
}

// The player's own character is kept when it leaves: finished, no longer updated, its owner
// reported.
TEST_F(ArmyCharaTest, ThePlayersCharacterStaysFinishedWhenItLeaves) {
    ARMY_BTL_CHARA& player = Make(41, 0x01, "cb00000"_h);
    Make(41);  // another figure of the owner does not hold the player's report back
    Request(player, kArmyMotionLeave);
    UpdateArmyCharas(*data, 0.1f);
    EXPECT_NE(player.handle, 0u);
    EXPECT_EQ(player.finished, 1);
    EXPECT_EQ(CountOwnerLeft(41), 1u);
    Request(player, kArmyMotionLeave);
    UpdateArmyCharas(*data, 0.1f);
    EXPECT_EQ(player.motionKind, kArmyMotionNone);
}

// A built character whose model is in but whose action data cannot be had (no file here), or
// whose model failed to load, becomes loaded and inert: the battle's wait for the characters ends
// and the character stays still.
TEST_F(ArmyCharaTest, ACharacterWithoutUsableActionDataIsLeftInert) {
    ARMY_BTL_CHARA& chara = Make(51);
    EXPECT_TRUE(IsAnyArmyCharaLoading(*data));  // its model has not reported built
    BuildArmyChara(*data, chara);
    EXPECT_EQ(chara.buildRequested, 1);
    EXPECT_EQ(chara.actionConfigId, "armyCommonAct"_h);
    // The field object system builds the model and reports it.
    world->GetMapObjects().FindMapObjectByHandle(chara.objHandle)->loadState = kMapObjectLoadReady;
    chara.modelPending = 0;
    for (int i = 0; i < 5 && chara.inert == 0; ++i) UpdateArmyCharas(*data, 0.1f);
    EXPECT_EQ(chara.inert, 1);
    EXPECT_EQ(chara.loaded, 1);
    EXPECT_EQ(chara.ready, 0);
    EXPECT_FALSE(IsAnyArmyCharaLoading(*data));
    Request(chara, kArmyMotionLeave);
    UpdateArmyCharas(*data, 0.1f);
    EXPECT_EQ(chara.motionKind, kArmyMotionNone);

    ARMY_BTL_CHARA& broken = Make(52);
    BuildArmyChara(*data, broken);
    world->GetMapObjects().FindMapObjectByHandle(broken.objHandle)->loadState = kMapObjectLoadFailed;
    UpdateArmyCharas(*data, 0.1f);
    EXPECT_EQ(broken.inert, 1);
    EXPECT_FALSE(IsAnyArmyCharaLoading(*data));
}

// The action services refuse an absent character or player; the flag query counts owned figures.
TEST_F(ArmyCharaTest, AnUnknownActionIsNotRemovedAndAnAbsentCharacterDoesNothing) {
    ARMY_BTL_CHARA& chara = Make(61);
    EXPECT_FALSE(RemoveArmyCharaAction(*data, chara.handle, "建築中"_h));  // no player yet
    EXPECT_FALSE(PushArmyCharaAction(*data, 0, "建築中"_h));
    EXPECT_FALSE(IsArmyCharaActionPlaying(*data, chara.handle, 0));
    EXPECT_TRUE(HasArmyCharaWithFlags(*data, 0x04));
    EXPECT_FALSE(HasArmyCharaWithFlags(*data));
}

}  // namespace
}  // namespace vesk
