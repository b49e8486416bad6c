// Funya weapons fired by squad units: the projectile's ballistic launch and refusals, its flight
// and end, the magic entry's wind-up, removal by hit key, and the ranged-or-leap task that fires
// them or leaps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/funya/funya_manager.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FunyaWeaponFlightTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        SetModelArea(&alloc);  // the weapons' models come from area 15
        ASSERT_TRUE(models.Init(3, 16, 16));
        previousModels = SetModelController(&models);
        m_records = {{"mdl_f30099000"_h, {}, "f30099000.objb"}};
        GDSCharaModel& table = *TableOf<GDSCharaModel>(GameDataSlot::CharaModel);
        table.m_models.Init(m_records.data(), static_cast<uint32_t>(m_records.size()));
        table.m_models.SortOnce();
        table.m_pBasePath = "chr/";
        table.MarkLoaded(nullptr, 0);
        squad = PlaceSquad(1, 2);
        funya->UpdatePartyFunyaSquads(false);
        leader = funya->GetSquad(1)->members[0];
        member = funya->GetSquad(1)->members[1];
        ASSERT_NE(GetFunyaUnit(member), nullptr);
        self = ObjectOf(member);
        ASSERT_NE(self, nullptr);
        self->position = varo::TVector3(0.0f, 0.0f, 0.0f);
        self->rotation.y = 0.0f;
        self->scale = varo::TVector3(1.0f, 1.0f, 1.0f);
    }
    void TearDown() override {
        funya->GetWeapons().Clear();
        SetBattleManager(previousBattle);
        battle.reset();
        TableOf<GDSCharaModel>(GameDataSlot::CharaModel)->ClearLists();
        models.DeleteAllModels();
        SetModelController(previousModels);
        models.Term();
        SetModelArea(nullptr);
        FunyaFixture::TearDown();
    }
    static void SetModelArea(varo::IAllocator* allocator) {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (uint8_t i = 0; i < varo::kAreaCount; ++i) entries[i] = varo::GetAllocator(i);
        entries[15] = allocator;
        varo::InstallAllocatorTable(entries);
    }
    MapObject* ObjectOf(uint32_t unit) {
        const FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(GetFunyaUnit(unit)->charaHandle);
        return chara != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
    }
    FUNYA_WEAPON_REQ Shot(int32_t kind, float x, float z) {
        FUNYA_WEAPON_REQ request;
        request.kind = kind;
        request.unitHandle = member;
        request.targetPosition[0] = x;
        request.targetPosition[2] = z;
        request.targetHeight = 0.0f;
        request.targetRadius = 1.0f;
        return request;
    }
    FUNYA_WEAPON* EntryOf(uint32_t unit) { return funya->GetWeapons().GetEntries().FindByKey(unit); }
    // An active battle character standing at `position` on a field object of its own.
    uint32_t AddBattleTarget(const varo::TVector3& position) {
        if (battle == nullptr) {
            battle = std::make_unique<CBattleManager>();
            previousBattle = SetBattleManager(battle.get());
        }
        MAP_OBJECT_DESC info;
        info.name = "target";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(object)->position = position;
        const uint32_t handle = battle->AddEnemyChara(object, 0);
        battle->GetChara(handle)->active = 1;
        return handle;
    }

    CModelController models;
    CModelController* previousModels = nullptr;
    std::unique_ptr<CBattleManager> battle;
    CBattleManager* previousBattle = nullptr;
    std::vector<CharaModelRecord> m_records;
    CharaHandle squad;
    uint32_t leader = 0;
    uint32_t member = 0;
    MapObject* self = nullptr;
};

TEST_F(FunyaWeaponFlightTest, AProjectileLaunchesOnABallisticArcAndIsRefusedTooNearOrTwice) {
    CFunyaWeaponList& weapons = funya->GetWeapons();
    // Half the target's radius is taken off the reach: 1.4 - 0.5 is too near.
    EXPECT_FALSE(weapons.Fire(Shot(kFunyaWeaponProjectile, 0.0f, 1.4f + 0.03f)));
    EXPECT_EQ(EntryOf(member), nullptr);
    EXPECT_FALSE(weapons.Fire(Shot(1, 0.0f, 8.0f)));  // no such kind

    // The launch point is 1.5 heights up and a radius ahead (0.3 and 0.1 without a size): the
    // rise J is below 1.5, so the vertical speed is sqrt(78.4 (1 + 0.25 u) 1.5).
    ASSERT_TRUE(weapons.Fire(Shot(kFunyaWeaponProjectile, 0.0f, 6.1f)));
    const FUNYA_WEAPON* entry = EntryOf(member);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, kFunyaWeaponProjectile);
    EXPECT_FLOAT_EQ(entry->launchHeight, 0.45f);
    EXPECT_GE(entry->verticalSpeed, std::sqrt(117.6f) - 1e-4f);
    EXPECT_LE(entry->verticalSpeed, std::sqrt(147.0f) + 1e-4f);
    const float a = entry->verticalSpeed;
    const float rise = -0.45f * 0.95f;
    const float flight = (a + std::sqrt(a * a - 2.0f * 39.2f * rise)) / 39.2f;
    EXPECT_NEAR(entry->horizontalSpeed, 5.5f / flight, 1e-4f);
    EXPECT_FLOAT_EQ(entry->delay, 0.5f);
    EXPECT_FLOAT_EQ(entry->life, 2.0f);
    EXPECT_EQ(entry->surfaceTest, 1u);
    EXPECT_EQ(entry->fadeOnEnd, 1u);
    // The model stands at the launch point, pitched up along the unit's yaw.
    const varo::CObject* object = models.GetModelObject(entry->model);
    ASSERT_NE(object, nullptr);
    EXPECT_NEAR(object->GetLocalPos().z, 0.1f, 1e-5f);
    EXPECT_NEAR(object->GetLocalPos().y, 0.45f, 1e-5f);
    EXPECT_LT(object->GetLocalRot().x, 0.0f);
    // No battle here, so it flies without a hit; one entry per unit.
    EXPECT_EQ(entry->hitKey, 0u);
    EXPECT_FALSE(weapons.Fire(Shot(kFunyaWeaponProjectile, 0.0f, 6.1f)));
    EXPECT_FALSE(weapons.Fire(Shot(kFunyaWeaponMagic, 0.0f, 6.1f)));

    // A far target is reached no faster than 15 per second: the shot falls short.
    weapons.RemoveOfUnit(member);
    EXPECT_EQ(EntryOf(member), nullptr);
    models.ProcessRequests();  // the model's release frees its name
    ASSERT_TRUE(weapons.Fire(Shot(kFunyaWeaponProjectile, 0.0f, 200.0f)));
    EXPECT_FLOAT_EQ(EntryOf(member)->horizontalSpeed, 15.0f);
}

TEST_F(FunyaWeaponFlightTest, AProjectileWaitsFliesAndEndsTwoSecondsAfterFiring) {
    CFunyaWeaponList& weapons = funya->GetWeapons();
    ASSERT_TRUE(weapons.Fire(Shot(kFunyaWeaponProjectile, 0.0f, 6.1f)));
    const FUNYA_WEAPON before = *EntryOf(member);
    const varo::CObject* object = models.GetModelObject(before.model);
    ASSERT_NE(object, nullptr);
    const float dt = 0.05f;
    float time = 0.0f;
    for (; time < 0.45f; time += dt) weapons.Update(dt);
    EXPECT_FLOAT_EQ(object->GetLocalPos().z, 0.1f);  // still waiting
    weapons.Update(dt);  // the wait ends: the flight starts in the same frame
    time += dt;
    const FUNYA_WEAPON* entry = EntryOf(member);
    ASSERT_NE(entry, nullptr);
    EXPECT_NEAR(entry->flightTime, dt, 1e-5f);
    EXPECT_NEAR(object->GetLocalPos().z, 0.1f + before.horizontalSpeed * dt, 1e-4f);
    EXPECT_NEAR(object->GetLocalPos().y, 0.45f + (before.verticalSpeed - 19.6f * dt) * dt, 1e-4f);
    // Nothing to land on: the entry lives until two seconds after firing, then goes (its model
    // has no model component to fade).
    while (time < 1.9f) {
        weapons.Update(dt);
        time += dt;
    }
    EXPECT_NE(EntryOf(member), nullptr);
    for (int i = 0; i < 4; ++i) weapons.Update(dt);
    EXPECT_EQ(EntryOf(member), nullptr);
    EXPECT_TRUE(models.HasQueuedRequest(before.model, kMdlRequestReleaseModel));
}

TEST_F(FunyaWeaponFlightTest, MagicWindsUpBeforeItsCastAndEndsWithItsUnit) {
    CFunyaWeaponList& weapons = funya->GetWeapons();
    ASSERT_TRUE(weapons.Fire(Shot(kFunyaWeaponMagic, 0.0f, 0.5f)));  // magic has no nearest reach
    const FUNYA_WEAPON* entry = EntryOf(member);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->delay, 0.6942f);
    EXPECT_EQ(entry->model.index, -1);
    weapons.Update(0.69f);
    ASSERT_NE(EntryOf(member), nullptr);
    weapons.Update(0.01f);  // cast (no bullet record here, so nothing flies) and gone
    EXPECT_EQ(EntryOf(member), nullptr);

    // A unit released during the wind-up ends its entry without a cast.
    ASSERT_TRUE(weapons.Fire(Shot(kFunyaWeaponMagic, 0.0f, 4.0f)));
    funya->GetCharaManager().DeleteChara(GetFunyaUnit(member)->charaHandle);
    weapons.Update(0.1f);
    EXPECT_EQ(EntryOf(member), nullptr);
}

TEST_F(FunyaWeaponFlightTest, RemovalByHitKeyTakesOnlyEntriesOfThatKey) {
    CFunyaWeaponList& weapons = funya->GetWeapons();
    ASSERT_TRUE(weapons.Fire(Shot(kFunyaWeaponMagic, 0.0f, 4.0f)));
    FUNYA_WEAPON_REQ second = Shot(kFunyaWeaponMagic, 0.0f, 4.0f);
    second.unitHandle = leader;
    ASSERT_TRUE(weapons.Fire(second));
    EntryOf(leader)->hitKey = 0x1234;
    RemoveFunyaWeaponsByHitKey(0);
    EXPECT_EQ(weapons.GetEntries().GetCount(), 2u);
    RemoveFunyaWeaponsByHitKey(0x1234);
    EXPECT_EQ(EntryOf(leader), nullptr);
    EXPECT_NE(EntryOf(member), nullptr);
}

TEST_F(FunyaWeaponFlightTest, TheRangedTaskTurnsToItsTargetFromAStandAndTheLeapJumpsAtIt) {
    FUNYA_CMD_CTX& context = funya->GetCommandContext();
    MapObject* leaderObject = ObjectOf(leader);
    ASSERT_NE(leaderObject, nullptr);
    leaderObject->position = varo::TVector3(0.0f, 0.0f, -1.2f);
    GetFunyaUnit(member)->present = 1;
    const uint32_t target = AddBattleTarget(varo::TVector3(8.0f, 0.0f, 0.0f));
    FUNYA_TASK_REQ request;
    InitFunyaTaskReq(request);
    request.task = kFunyaTaskRangedOrLeap;
    request.unit = member;
    request.target = FUNYA_TARGET{target, kFunyaTargetBattleChara};
    SetKeyedSlot12(request.params, "ATK_TYPE"_h, 2);
    ASSERT_TRUE(IssueFunyaUnitTask(context, request));
    FUNYA_CHARA& chara = *funya->GetCharaManager().GetChara(GetFunyaUnit(member)->charaHandle);
    FUNYA_TASK_SLOT& slot = *GetFunyaTaskSlot(context, member);
    // Standing near its leader but facing away: it turns in place toward the target first.
    chara.m_lastMoveMode = kFunyaMoveStop;
    RunFunyaUnitTasks(context, 0.05f);
    EXPECT_EQ(chara.m_mode, kFunyaMoveTurn);
    EXPECT_NEAR(chara.m_targetYaw, 1.5707963f, 1e-5f);
    EXPECT_EQ(GetFunyaHeadTask(context, member), kFunyaTaskRangedOrLeap);
    EXPECT_EQ(slot.lastAttackType, 2);
    EXPECT_EQ(EntryOf(member), nullptr);

    // A running leader holds the shot back: the task ends.
    chara.m_lastMoveMode = kFunyaMoveStop;
    funya->GetCharaManager().GetChara(GetFunyaUnit(leader)->charaHandle)->m_lastMoveMode = kFunyaMoveRun;
    slot.actionHandle = 0;
    RunFunyaUnitTasks(context, 0.05f);
    EXPECT_EQ(GetFunyaHeadTask(context, member), kFunyaTaskNone);
    EXPECT_EQ(slot.lastAttackType, 0);
    funya->GetCharaManager().GetChara(GetFunyaUnit(leader)->charaHandle)->m_lastMoveMode = kFunyaMoveStop;

    // The leap jumps toward "POS", its reach cut to 10.
    SetKeyedSlot12(request.params, "ATK_TYPE"_h, 3);
    SetCmdParamVector(request.params, "POS"_h, varo::TVector3(0.0f, 0.0f, 30.0f));
    ASSERT_TRUE(IssueFunyaUnitTask(context, request));
    RunFunyaUnitTasks(context, 0.05f);
    EXPECT_EQ(chara.m_jumpState, kFunyaJumpRequested);
    EXPECT_EQ(chara.m_jumpAttack, 1u);
    EXPECT_NEAR(chara.m_jumpVec[2], 15.0f, 1e-4f);
    EXPECT_NEAR(chara.m_jumpVec[0], 0.0f, 1e-4f);
    EXPECT_GE(chara.m_jumpVec[1], 9.0f / 45.0f - 1e-5f);
    EXPECT_LE(chara.m_jumpVec[1], 12.0f / 45.0f + 1e-5f);
    // It kept its battle distance on the way: the target 8 away is approached.
    EXPECT_NE(chara.m_mode, kFunyaMoveStop);
    EXPECT_GT(chara.m_dir[0], 0.0f);
    EXPECT_EQ(GetFunyaHeadTask(context, member), kFunyaTaskNone);
}

}  // namespace
}  // namespace vesk
