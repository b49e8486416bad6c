// The battle target manager's choice and commands on a small scene: a player at the origin
// facing +z, a camera behind it looking the same way, and enemies placed around it. The frame
// runs as the battle runs it (clear, register, update) followed by the player's keep command.
#include "game/battle/commands/btl_targets.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/camera/camera.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_obj_target.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/data/battle/battle_global_param.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/built_model.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

class BtlTargetsTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        manager = std::make_unique<CBattleManager>();
        previousManager = SetBattleManager(manager.get());
        ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
        previousModels = SetModelController(&world->GetModelController());
        camera = std::make_unique<varo::CCamera>("targets_camera");
        camera->SetEye(varo::TVector3(0.0f, 2.0f, -6.0f));
        camera->SetRef(varo::TVector3(0.0f, 1.0f, 4.0f));
        previousCamera = varo::SetCurrentCamera(camera.get());
        player = &Add(kBtlSideParty | kBtlSideControlled, 0.0f, 0.0f);
        test::BuildFieldObjectModel(*world, *world->GetMapObjects().FindMapObjectByHandle(player->objectHandle), "obj/targets_player.q7sk");
    }
    void TearDown() override {
        varo::SetCurrentCamera(previousCamera);
        camera.reset();
        SetBattleManager(previousManager);
        manager.reset();
        world->GetMapObjects().Reset();
        world->GetModelController().Term();
        SetModelController(previousModels);
        SetScnGameWorld(previousWorld);
        world.reset();
        SetBattleGlobalParamDefaults();
        ObjectPhysicsFixture::TearDown();
    }
    BtlCharaWork& Add(uint32_t side, float x, float z) {
        MAP_OBJECT_DESC info;
        info.name = "targets_chara";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3(x, 0.0f, z);
        BtlCharaWork* chara = manager->GetChara(manager->AddEnemyChara(object, 0));
        chara->sideFlags = side;
        chara->active = 1;
        return *chara;
    }
    void Move(const BtlCharaWork& chara, float x, float z) {
        world->GetMapObjects().FindMapObjectByHandle(chara.objectHandle)->position = varo::TVector3(x, 0.0f, z);
    }
    CBattleTargetManager& Targets() { return manager->m_targetManager; }
    // A map prop; with a model, the model object's search handle (0 without one).
    uint32_t Prop(varo::TVector3 at, bool modelled, uint32_t* modelId = nullptr) {
        MAP_OBJECT_DESC info;
        info.name = "targets_prop";
        const uint32_t prop = world->GetMapObjects().CreateMapObject(info);
        MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(prop);
        object.position = at;
        if (modelled) test::BuildFieldObjectModel(*world, object, "obj/targets_prop.q7sk");
        const varo::CObject* node = GetModelObject(object.model);
        if (modelId != nullptr) *modelId = node != nullptr ? node->GetSearchHandle() : 0;
        return prop;
    }
    // One battle frame and the player's keep command after it.
    void Frame(float dt = 0.1f) {
        manager->UpdateTargets(dt);
        Targets().SearchBattleTarget(kBtlTargetKeep);
    }
    bool IsBtlTargetLockedHere() const { return player->target.kind != 0; }
    uint32_t IdOf(uint32_t serial) {
        const CTargetProxy* proxy = Targets().Find(serial);
        return proxy != nullptr ? proxy->GetTargetHandle() : 0;
    }

    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
    CModelController* previousModels = nullptr;
    // The physics fixture's areas again, with the model list's requests and the props' models.
    varo::test::TestAllocator modelArea;
    varo::test::AllocatorTableScope modelScope{
        {{7, &area}, {10, &area}, {CModelController::kRequestArea, &modelArea}, {kMapObjectModelArea, &modelArea}}};
    std::unique_ptr<varo::CCamera> camera;
    varo::CCamera* previousCamera = nullptr;
    BtlCharaWork* player = nullptr;
};

// Which enemy each rule picks, by index (-1 none). The camera looks along +z from behind the
// player, which faces +z too.
TEST_F(BtlTargetsTest, EachRulePicksItsCandidate) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> enemies;
        int front, nearest, nearAtk, nearFacing;
    } cases[] = {
        {"exactly 100 away is never a candidate", {{0.0f, 100.0f}}, -1, -1, -1, -1},
        {"just inside 100 is", {{0.0f, 99.5f}}, 0, 0, -1, -1},
        {"both within 15 degrees of the camera: the nearer is in front", {{0.5f, 10.0f}, {-0.3f, 5.0f}}, 1, 1, 1, 1},
        {"one wide of the camera: the smaller camera angle is in front", {{3.0f, 5.0f}, {0.0f, 20.0f}}, 1, 0, 0, 0},
        {"near but behind the player's facing: only the nearest", {{0.0f, 4.0f}, {2.0f, -1.0f}}, 0, 1, 0, 0},
        {"behind the camera: off screen, never in front", {{0.0f, -8.0f}}, -1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        std::vector<BtlCharaWork*> enemies;
        for (const auto& [x, z] : c.enemies) enemies.push_back(&Add(kBtlSideStandard, x, z));
        Frame();
        const auto idOf = [&](int index) { return index < 0 ? 0u : enemies[index]->inUse; };
        EXPECT_EQ(IdOf(Targets().frontTarget), idOf(c.front)) << c.name;
        EXPECT_EQ(Targets().GetFrontTargetId(), idOf(c.front)) << c.name;
        EXPECT_EQ(Targets().GetNearestTargetId(), idOf(c.nearest)) << c.name;
        EXPECT_EQ(IdOf(Targets().nearAtkTarget), idOf(c.nearAtk)) << c.name;
        EXPECT_EQ(IdOf(Targets().nearFacingTarget), idOf(c.nearFacing)) << c.name;
        if (c.front >= 0) { EXPECT_EQ(IdOf(Targets().autoTarget), idOf(c.front)) << c.name; }
        EXPECT_EQ(Targets().GetCurrentId(), 0u) << c.name;  // nothing is current without a lock
        for (BtlCharaWork* enemy : enemies) manager->DeleteChara(enemy->inUse);
    }
}

// The automatic rule (what stands when nothing is in front: here every target is left out of the
// front rule) and the near-attack rule with the stick, over targets registered in the order
// listed: close in front of the player first, then on screen, then camera angle against
// distance; the stick's cone and range, and a character beats a hitable object either way round.
TEST_F(BtlTargetsTest, TheAutomaticAndNearAttackRulesTakeTheirCandidatesInOrder) {
    struct Spot {
        float x, z;
        bool hitable;
    };
    struct Case {
        const char* name;
        std::vector<Spot> spots;
        bool excluded;  // every target left out of the automatic choices but rule A
        float stickX, stickY;
        bool stick;
        int automatic;  // index, -1 none, -2 not looked at
        int nearAtk;
    } cases[] = {
        {"close in front of the player beats the screen's centre", {{0, 20, false}, {1, 4, false}}, true, 0, 0, false, 1, -2},
        {"on screen beats off screen", {{0, -8, false}, {4, 10, false}}, true, 0, 0, false, 1, -2},
        {"both on screen: the smaller camera angle when not farther", {{4, 10, false}, {0, 9, false}}, true, 0, 0, false, 1, -2},
        {"a nearer, wider one wins within 30 degrees of the camera", {{2, 40, false}, {0, 30, false}, {6, 6, false}}, true, 0, 0, false, 2, -2},
        {"and loses beyond them", {{2, 40, false}, {0, 30, false}, {8, 6, false}}, true, 0, 0, false, 1, -2},
        {"the first on screen after an off-screen best is wide: a nearer, wider one beats it",
         {{0, -8, false}, {0, 30, false}, {8, 6, false}}, true, 0, 0, false, 2, -2},
        {"the stick picks what it points at; ahead is outside its cone", {{0, 3, false}, {-3, 0.5f, false}}, false, 1, 0, true, -2, 1},
        {"beyond the stick's range: none", {{-7, 0, false}}, false, 1, 0, true, -2, -1},
        {"within the stick's cone the nearer and better aimed", {{1.5f, 5, false}, {0.3f, 3, false}}, false, 0, 1, true, -2, 1},
        {"a character beats a hitable object ahead of it", {{0, 2, true}, {0.5f, 4, false}}, false, 0, 0, false, -2, 1},
        {"and a hitable object never replaces a character", {{0.5f, 4, false}, {0, 2, true}}, false, 0, 0, false, -2, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> charas;
        std::vector<uint32_t> props;
        std::vector<uint32_t> serials;
        manager->UpdateTargets(0.1f);
        Targets().Clear();
        for (const Spot& at : c.spots) {
            if (at.hitable) {
                CTargetObjectHitableObj target;
                target.objectHandle = Prop(varo::TVector3(at.x, 0.0f, at.z), true);
                props.push_back(target.objectHandle);
                serials.push_back(Targets().AddHitableTarget(target));
                continue;
            }
            BtlCharaWork& enemy = Add(kBtlSideStandard, at.x, at.z);
            charas.push_back(enemy.inUse);
            CTargetObjectBtlChara target;
            target.objectHandle = enemy.objectHandle;
            target.battleHandle = enemy.inUse;
            target.enabled = 1;
            target.exclude = c.excluded ? 1 : 0;
            serials.push_back(Targets().AddBtlCharaTarget(target));
        }
        Targets().SetMoveInput(c.stickX, c.stickY, c.stick);
        Targets().Update(0.1f);
        const auto serialOf = [&](int index) { return index < 0 ? 0u : serials[static_cast<size_t>(index)]; };
        if (c.automatic != -2) {
            EXPECT_EQ(Targets().frontTarget, 0u) << c.name;
            EXPECT_EQ(Targets().autoTarget, serialOf(c.automatic)) << c.name;
        }
        if (c.nearAtk != -2) { EXPECT_EQ(Targets().nearAtkTarget, serialOf(c.nearAtk)) << c.name; }
        Targets().SetMoveInput(0.0f, 0.0f, false);
        Targets().autoId = Targets().autoSubId = 0;
        Targets().autoTargetTimer = Targets().nearPriorityTimer = 0.0f;
        for (uint32_t chara : charas) manager->DeleteChara(chara);
        for (uint32_t prop : props) world->GetMapObjects().DeleteMapObject(prop);
    }
}

// The near-attack command makes its pick the automatic target (kind 1 in the slot's second record)
// and the front target, and the pick stays the near-attack choice for the near-priority interval
// even when another comes nearer; without a near-attack pick it falls back on the near-facing one.
TEST_F(BtlTargetsTest, TheNearAttackCommandKeepsItsPickForTheNearPriorityInterval) {
    BtlCharaWork& first = Add(kBtlSideStandard, 0.0f, 3.0f);
    BtlCharaWork& second = Add(kBtlSideStandard, 0.0f, 5.0f);
    Frame();
    ASSERT_EQ(IdOf(Targets().nearAtkTarget), first.inUse);
    EXPECT_FALSE(Targets().SearchBattleTarget(kBtlTargetNearAttack));  // nothing locked to act on
    EXPECT_EQ(player->counterTarget.handle, first.inUse);
    EXPECT_EQ(player->counterTarget.kind, 1);
    EXPECT_EQ(IdOf(Targets().frontTarget), first.inUse);
    EXPECT_FLOAT_EQ(Targets().nearPriorityTimer, GetBattleGlobalParam().nearPriorityTrgInterval);
    EXPECT_EQ(Targets().autoId, first.inUse);
    Move(second, 0.0f, 2.0f);
    manager->UpdateTargets(0.1f);
    EXPECT_EQ(IdOf(Targets().nearAtkTarget), first.inUse);  // kept: 0.6 s left
    manager->UpdateTargets(0.7f);
    EXPECT_EQ(IdOf(Targets().nearAtkTarget), second.inUse);  // the interval is over

    // Off screen and with no stick there is no near-attack pick; the near-facing one stands in.
    manager->DeleteChara(first.inUse);
    Move(second, 6.0f, -1.0f);
    Frame();
    ASSERT_EQ(Targets().nearAtkTarget, 0u);
    ASSERT_EQ(IdOf(Targets().nearFacingTarget), second.inUse);
    player->counterTarget = BTL_CHARA_TARGET{};
    Targets().SearchBattleTarget(kBtlTargetNearAttack);
    EXPECT_EQ(player->counterTarget.handle, second.inUse);
    EXPECT_EQ(IdOf(Targets().frontTarget), second.inUse);
}

TEST_F(BtlTargetsTest, ThePreviousFrontTargetKeepsWinningForTheAutomaticInterval) {
    BtlCharaWork& wide = Add(kBtlSideStandard, 5.0f, 8.0f);  // about 20 degrees off the camera
    Frame();
    ASSERT_EQ(Targets().GetFrontTargetId(), wide.inUse);
    BtlCharaWork& centred = Add(kBtlSideStandard, 0.0f, 10.0f);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Targets().GetFrontTargetId(), wide.inUse);  // 0.5 s on
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_EQ(Targets().GetFrontTargetId(), centred.inUse);  // 1.2 s on
    // Without the automatic choice for the near attack, a lock runs the neighbour search alone.
    GetBattleGlobalParam().isNearAtkUseAutoTrg = 0;
    ASSERT_TRUE(Targets().SearchBattleTarget(kBtlTargetDecide));
    Frame();
    EXPECT_EQ(Targets().frontTarget, 0u);
    EXPECT_EQ(Targets().GetCurrentTargetId(), centred.inUse);
    EXPECT_EQ(IdOf(Targets().autoTarget), wide.inUse);  // the only neighbour
}

TEST_F(BtlTargetsTest, TheLockMovesAmongTheScreenNeighboursAndIsReleased) {
    BtlCharaWork& screenLeft = Add(kBtlSideStandard, 3.0f, 6.0f);  // +x is the screen's left
    BtlCharaWork& centre = Add(kBtlSideStandard, 0.0f, 6.0f);
    Frame();
    EXPECT_FALSE(IsBtlTargetLockedHere());
    ASSERT_TRUE(Targets().SearchBattleTarget(kBtlTargetDecide));
    EXPECT_EQ(Targets().GetCurrentTargetId(), centre.inUse);
    EXPECT_EQ(player->target.handle, centre.inUse);
    EXPECT_EQ(player->target.kind, 1);
    Frame();
    EXPECT_EQ(Targets().GetCurrentTargetId(), centre.inUse);  // kept across the frame by identity
    EXPECT_EQ(IdOf(Targets().leftTarget), screenLeft.inUse);
    EXPECT_EQ(Targets().rightTarget, 0u);
    // Nothing to the right: false, and the lock stays.
    EXPECT_FALSE(Targets().SearchBattleTarget(kBtlTargetRight));
    EXPECT_EQ(Targets().GetCurrentTargetId(), centre.inUse);
    EXPECT_TRUE(Targets().SearchBattleTarget(kBtlTargetLeft));
    EXPECT_EQ(player->target.handle, screenLeft.inUse);
    Frame();
    EXPECT_EQ(IdOf(Targets().rightTarget), centre.inUse);
    EXPECT_TRUE(Targets().SearchBattleTarget(kBtlTargetRight));
    EXPECT_EQ(player->target.handle, centre.inUse);
    // Release, then decide: the automatic target again.
    Targets().SearchBattleTarget(kBtlTargetRelease);
    EXPECT_EQ(player->target.kind, 0);
    EXPECT_EQ(Targets().GetCurrentTargetId(), 0u);
    Frame();
    EXPECT_EQ(Targets().lockedTarget, 0u);
    EXPECT_TRUE(Targets().SearchBattleTarget(kBtlTargetDecide));
    EXPECT_EQ(Targets().GetCurrentTargetId(), centre.inUse);
    // Deciding while locked lets go.
    Frame();
    Targets().SearchBattleTarget(kBtlTargetDecide);
    EXPECT_EQ(player->target.kind, 0);
    EXPECT_TRUE(Targets().SearchBattleTarget(kBtlTargetAsk) == false);
}

TEST_F(BtlTargetsTest, TheMultiLockMarksOneMoreTargetEveryFifthOfASecondByScreenDistance) {
    BtlCharaWork& main = Add(kBtlSideStandard, 0.0f, 10.0f);
    BtlCharaWork& second = Add(kBtlSideStandard, 1.0f, 10.0f);
    BtlCharaWork& fourth = Add(kBtlSideStandard, 3.0f, 10.0f);
    BtlCharaWork& third = Add(kBtlSideStandard, -2.0f, 10.0f);
    Add(kBtlSideStandard, 10.0f, 5.0f);  // more than 40 degrees off the main target's direction
    const auto markFrame = [&] {
        Frame(0.1f);
        Targets().SetMultiLockLimit(10);
        return Targets().SearchBattleTarget(kBtlTargetMultiLockMark);
    };
    const auto marked = [&] {
        std::vector<uint32_t> ids;
        BTL_MULTI_LOCK_ROW rows[CBattleTargetManager::kMultiLockRows];
        const uint32_t count = Targets().ExportMultiLock(rows, CBattleTargetManager::kMultiLockRows);
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(rows[i].kind, 1u);
            ids.push_back(rows[i].id);
        }
        return ids;
    };
    ASSERT_TRUE(markFrame());
    EXPECT_EQ(Targets().GetMultiLockCount(), 4u);
    ASSERT_NE(Targets().GetMultiLockEntry(0), nullptr);
    EXPECT_EQ(Targets().GetMultiLockEntry(0)->id, main.inUse);
    EXPECT_EQ(Targets().GetMultiLockEntry(1)->id, second.inUse);
    EXPECT_EQ(Targets().GetMultiLockEntry(4), nullptr);
    EXPECT_EQ(marked(), std::vector<uint32_t>{main.inUse});
    markFrame();
    EXPECT_EQ(marked(), (std::vector<uint32_t>{main.inUse, second.inUse}));
    markFrame();
    markFrame();
    EXPECT_EQ(marked(), (std::vector<uint32_t>{main.inUse, second.inUse, third.inUse}));
    markFrame();
    markFrame();
    EXPECT_EQ(marked(), (std::vector<uint32_t>{main.inUse, second.inUse, third.inUse, fourth.inUse}));
    // The limit counts: two asked, two read.
    Frame(0.1f);
    Targets().SetMultiLockLimit(2);
    Targets().SearchBattleTarget(kBtlTargetMultiLock);
    EXPECT_EQ(marked(), (std::vector<uint32_t>{main.inUse, second.inUse}));
    // A frame without the command forgets the list.
    Frame(0.1f);
    Frame(0.1f);
    Targets().SetMultiLockLimit(10);
    EXPECT_EQ(Targets().GetMultiLockCount(), 0u);
}

// Marked props are handed on by their model object, the way their decision names them; a prop
// whose model is not there names nothing and takes no row.
TEST_F(BtlTargetsTest, TheMultiLockHandsOnAMarkedPropByItsModel) {
    BtlCharaWork& main = Add(kBtlSideStandard, 0.0f, 10.0f);
    uint32_t modelId = 0;
    const uint32_t modelled = Prop(varo::TVector3(1.0f, 0.0f, 10.0f), true, &modelId);
    const uint32_t bare = Prop(varo::TVector3(-2.0f, 0.0f, 10.0f), false);
    ASSERT_NE(modelId, 0u);
    MapObjectTables* tables = world->GetMapObjects().GetTables();
    ASSERT_NE(tables, nullptr);
    tables->hitables.count = 2;
    tables->hitables.records[0].intactHandle = modelled;
    tables->hitables.records[1].intactHandle = bare;
    for (uint32_t i = 0; i < 2; ++i) tables->hitables.records[i].active = 1;
    Frame();
    ASSERT_TRUE(Targets().SearchBattleTarget(kBtlTargetDecide));
    ASSERT_EQ(Targets().GetCurrentTargetId(), main.inUse);
    for (int i = 0; i < 8; ++i) {
        Frame(0.1f);
        Targets().SetMultiLockLimit(10);
        ASSERT_TRUE(Targets().SearchBattleTarget(kBtlTargetMultiLockMark));
    }
    ASSERT_EQ(Targets().GetMultiLockCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Targets().GetMultiLockEntry(i)->marked, 1) << i;
    BTL_MULTI_LOCK_ROW rows[CBattleTargetManager::kMultiLockRows];
    for (BTL_MULTI_LOCK_ROW& row : rows) row = BTL_MULTI_LOCK_ROW{0xDEAD, 0xDEAD, 0xDEAD};
    ASSERT_EQ(Targets().ExportMultiLock(rows, CBattleTargetManager::kMultiLockRows), 2u);
    EXPECT_EQ(rows[0].id, main.inUse);
    EXPECT_EQ(rows[0].kind, 1u);
    EXPECT_EQ(rows[1].id, modelId);
    EXPECT_EQ(rows[1].subId, 0u);
    EXPECT_EQ(rows[1].kind, 5u);
    EXPECT_EQ(rows[2].id, 0xDEADu);  // nothing written past the count
}

TEST_F(BtlTargetsTest, RegistrationNeedsThePlayerWithinTheRange) {
    BtlCharaWork& enemy = Add(kBtlSideStandard, 0.0f, 0.0f);
    struct Case {
        float range, x, y, z;
        bool admitted;
    } cases[] = {
        {25.0f, 0.0f, 0.0f, 24.0f, true},   {25.0f, 0.0f, 0.0f, 26.0f, false},
        {25.0f, 0.0f, 250.0f, 1.0f, false}, {-1.0f, 0.0f, 0.0f, 500.0f, true},
    };
    for (const Case& c : cases) {
        world->GetMapObjects().FindMapObjectByHandle(enemy.objectHandle)->position = varo::TVector3(c.x, c.y, c.z);
        Targets().SetControlledSlot(player);
        Targets().SetRegisterRange(c.range);
        CTargetObjectBtlChara target;
        target.objectHandle = enemy.objectHandle;
        target.battleHandle = enemy.inUse;
        EXPECT_EQ(Targets().CanRegisterTarget(target), c.admitted) << c.range << " " << c.z;
        // Without the player a range cannot be measured.
        Targets().SetControlledSlot(nullptr);
        if (c.range >= 0.0f) { EXPECT_FALSE(Targets().CanRegisterTarget(target)); }
    }
}

// Hidden from the camera is what a shape of the hiding groups stands in front of; a body of any
// other group on the line from the eye (a character's capsule at the target, the player's) only
// touches the ray and hides nothing.
TEST_F(BtlTargetsTest, OnlyTheHidingGroupsHideATargetFromTheCamera) {
    using plat::physics::Geometry;
    using plat::physics::Pose;
    BtlCharaWork& enemy = Add(kBtlSideStandard, 0.0f, 8.0f);
    Targets().SetControlledSlot(player);
    Targets().SetRegisterRange(-1.0f);
    CTargetObjectBtlChara target;
    target.objectHandle = enemy.objectHandle;
    target.battleHandle = enemy.inUse;
    AddStatic(Geometry::Capsule(0.4f, 0.8f), Pose{{0.0f, 1.0f, 8.0f}}, {0x1});   // the enemy's own body
    AddStatic(Geometry::Sphere(0.8f), Pose{{0.0f, 1.6f, 0.0f}}, {0x10});  // the player's
    EXPECT_TRUE(Targets().CanRegisterTarget(target));
    AddStatic(Geometry::Box({3.0f, 3.0f, 0.2f}), Pose{{0.0f, 0.0f, 4.0f}}, {0x2});  // a wall
    EXPECT_FALSE(Targets().CanRegisterTarget(target));
    // Behind the wall: the current target stays (by its identity, another part of it does not),
    // and so does an enabled see-through one.
    Targets().currentId = enemy.inUse;
    EXPECT_TRUE(Targets().CanRegisterTarget(target));
    target.partId = 3;
    target.cursorPosition = varo::TVector3(0.0f, 1.0f, 8.0f);
    EXPECT_FALSE(Targets().CanRegisterTarget(target));
    Targets().currentId = 0;
    target.seeThrough = 1;
    EXPECT_FALSE(Targets().CanRegisterTarget(target));  // not enabled
    target.enabled = 1;
    EXPECT_TRUE(Targets().CanRegisterTarget(target));
}

TEST_F(BtlTargetsTest, AHitableObjectIsNeverInFrontAndItsDecisionNamesItsObject) {
    BtlCharaWork& enemy = Add(kBtlSideStandard, 4.0f, 8.0f);
    uint32_t modelId = 0;
    const uint32_t prop = Prop(varo::TVector3(0.0f, 0.0f, 3.0f), true, &modelId);
    ASSERT_NE(modelId, 0u);
    ASSERT_NE(modelId, prop);
    manager->UpdateTargets(0.1f);
    CTargetObjectHitableObj target;
    target.objectHandle = prop;
    const uint32_t serial = Targets().AddHitableTarget(target);
    ASSERT_NE(serial, 0u);
    Targets().Update(0.1f);
    EXPECT_EQ(Targets().GetFrontTargetId(), enemy.inUse);
    EXPECT_EQ(Targets().GetNearestTargetId(), modelId);
    EXPECT_EQ(Targets().GetTargetType(serial), kBtlTargetHitable);
    EXPECT_EQ(Targets().GetTargetType(serial + 100), kTargetKindNone);
    EXPECT_EQ(Targets().GetTargetPos(serial + 100), nullptr);
    EXPECT_FALSE(Targets().SearchBattleTarget(kBtlTargetNearFacing));  // nothing is locked to act on
    EXPECT_EQ(player->counterTarget.kind, 5);  // the near-facing pick: the prop right ahead
    EXPECT_EQ(player->counterTarget.handle, modelId);
    EXPECT_EQ(Targets().frontTarget, serial);
}

// A hitable object is known by its model: without one it has no id and its decision names
// nothing (showing it as the main target still answers true).
TEST_F(BtlTargetsTest, AHitableObjectWithoutItsModelHasNoIdAndCannotBeDecidedOn) {
    uint32_t modelId = 0;
    const uint32_t modelled = Prop(varo::TVector3(1.0f, 0.0f, 3.0f), true, &modelId);
    const uint32_t bare = Prop(varo::TVector3(-1.0f, 0.0f, 3.0f), false);
    manager->UpdateTargets(0.1f);  // the controlled slot
    struct Case {
        uint32_t object;
        uint32_t id;
    } cases[] = {{modelled, modelId}, {bare, 0}, {bare + 1000, 0}};
    for (const Case& c : cases) {
        player->target = BTL_CHARA_TARGET{};
        player->counterTarget = BTL_CHARA_TARGET{};
        CTargetObjectHitableObj target;
        target.objectHandle = c.object;
        const bool known = c.id != 0;
        EXPECT_EQ(target.GetTargetHandle(), c.id) << c.object;
        EXPECT_EQ(target.DoTargetAction(0), known) << c.object;
        EXPECT_EQ(target.DoTargetAction(6), known) << c.object;
        EXPECT_EQ(player->target.handle, c.id) << c.object;
        EXPECT_EQ(player->target.kind, known ? 5 : 0) << c.object;
        EXPECT_EQ(player->counterTarget.handle, c.id) << c.object;
        EXPECT_TRUE(target.DoTargetAction(5)) << c.object;
    }
}

// Places, root points and the height test of a character, one of its parts and a hitable object;
// a target whose object is gone answers no place and fails the height test.
TEST_F(BtlTargetsTest, EachKindAnswersItsPlacesAndItsHeightTest) {
    BtlCharaWork& enemy = Add(kBtlSideStandard, 1.0f, 5.0f);
    const uint32_t prop = Prop(varo::TVector3(-2.0f, 0.5f, 3.0f), false);
    CTargetObjectBtlChara whole;
    whole.objectHandle = enemy.objectHandle;
    whole.battleHandle = enemy.inUse;
    CTargetObjectBtlChara part = whole;
    part.partId = 3;
    part.partPosition = varo::TVector3(1.0f, 4.0f, 6.0f);
    part.cursorPosition = varo::TVector3(1.0f, 4.5f, 6.0f);
    CTargetObjectBtlChara following = part;
    following.followsChara = 1;
    CTargetObjectHitableObj hitable;
    hitable.objectHandle = prop;
    CTargetObjectHitableObj gone;
    gone.objectHandle = prop + 1000;
    struct Case {
        const char* name;
        const CTargetObjectBtlBase* target;
        bool placed;
        varo::TVector3 place, cursor;
        float playerY;
        bool height;
    } cases[] = {
        {"whole character", &whole, true, {1.0f, 0.0f, 5.0f}, {1.0f, 0.5f, 5.0f}, 1.9f, true},
        {"whole character, 2 below", &whole, true, {1.0f, 0.0f, 5.0f}, {1.0f, 0.5f, 5.0f}, 2.0f, false},
        {"part", &part, true, {1.0f, 4.0f, 6.0f}, {1.0f, 4.5f, 6.0f}, 3.0f, true},
        {"part following the character", &following, true, {1.0f, 0.0f, 5.0f}, {1.0f, 4.5f, 6.0f}, 3.0f, false},
        {"hitable object", &hitable, true, {-2.0f, 0.5f, 3.0f}, {-2.0f, 1.0f, 3.0f}, -1.0f, true},
        {"hitable object, 2 above", &hitable, true, {-2.0f, 0.5f, 3.0f}, {-2.0f, 1.0f, 3.0f}, 2.5f, false},
        {"hitable object gone", &gone, false, {}, {}, 0.0f, false},
    };
    for (const Case& c : cases) {
        const varo::TVector3* place = c.target->GetTargetPosition();
        const varo::TVector3* root = c.target->GetTargetRootPosition();
        ASSERT_EQ(place != nullptr, c.placed) << c.name;
        ASSERT_EQ(root != nullptr, c.placed) << c.name;
        EXPECT_EQ(c.target->CheckTargetHeight(varo::TVector3(0.0f, c.playerY, 0.0f)), c.height) << c.name;
        if (!c.placed) continue;
        for (const varo::TVector3* at : {place, root}) {
            EXPECT_FLOAT_EQ(at->x, c.place.x) << c.name;
            EXPECT_FLOAT_EQ(at->y, c.place.y) << c.name;
            EXPECT_FLOAT_EQ(at->z, c.place.z) << c.name;
        }
        varo::TVector3 cursor;
        c.target->GetAimPoint(&cursor);
        EXPECT_FLOAT_EQ(cursor.y, c.cursor.y) << c.name;
        EXPECT_FLOAT_EQ(cursor.z, c.cursor.z) << c.name;
    }
}

// With the controlled character's enabled-only byte, a disabled target is neither a neighbour of
// the lock nor in the multi-lock list.
TEST_F(BtlTargetsTest, TheEnabledOnlyByteKeepsDisabledTargetsOutOfTheNeighboursAndTheMultiLock) {
    BtlCharaWork& screenLeft = Add(kBtlSideStandard, 3.0f, 10.0f);
    BtlCharaWork& centre = Add(kBtlSideStandard, 0.0f, 10.0f);
    screenLeft.active = 0;
    Frame();
    ASSERT_TRUE(Targets().SearchBattleTarget(kBtlTargetDecide));
    ASSERT_EQ(Targets().GetCurrentTargetId(), centre.inUse);
    for (const uint8_t enabledOnly : {0, 1}) {
        player->targetEnabledOnly = enabledOnly;
        Frame();
        EXPECT_EQ(IdOf(Targets().leftTarget), enabledOnly != 0 ? 0u : screenLeft.inUse) << int(enabledOnly);
        Targets().SetMultiLockLimit(10);
        ASSERT_TRUE(Targets().SearchBattleTarget(kBtlTargetMultiLock));
        EXPECT_EQ(Targets().GetMultiLockCount(), enabledOnly != 0 ? 1u : 2u) << int(enabledOnly);
    }
}

// Choosing a character as the automatic target writes the controlled slot's second record and,
// when the character asks, whether its cursor stands more than 4 off its feet.
TEST_F(BtlTargetsTest, TheAutomaticChoiceMeasuresATallCharactersCursor) {
    BtlCharaWork& enemy = Add(kBtlSideStandard, 0.0f, 6.0f);
    manager->UpdateTargets(0.1f);
    struct Case {
        uint8_t asks;
        float cursorY;
        uint8_t far;
    } cases[] = {{1, 4.5f, 1}, {1, 3.5f, 0}, {0, 9.0f, 0}};
    for (const Case& c : cases) {
        enemy.targetFarCheck = c.asks;
        enemy.targetFar = 0;
        CTargetObjectBtlChara target;
        target.objectHandle = enemy.objectHandle;
        target.battleHandle = enemy.inUse;
        target.partId = 2;
        target.cursorPosition = varo::TVector3(0.0f, c.cursorY, 6.0f);
        ASSERT_TRUE(target.DoTargetAction(6)) << c.cursorY;
        EXPECT_EQ(player->counterTarget.handle, enemy.inUse);
        EXPECT_EQ(player->counterTarget.part, 2u);
        EXPECT_EQ(target.far, c.far) << c.cursorY;
        EXPECT_EQ(enemy.targetFar, c.far) << c.cursorY;
    }
}

TEST_F(BtlTargetsTest, WithoutTheControlledSlotNothingIsChosen) {
    Add(kBtlSideStandard, 0.0f, 5.0f);
    manager->UpdateTargets(0.1f);
    Targets().SetControlledSlot(nullptr);
    Targets().nearestTarget = 77;
    Targets().Update(0.1f);
    EXPECT_EQ(Targets().nearestTarget, 77u);  // untouched
    for (uint32_t command : {0u, 1u, 5u, 8u, 10u})
        EXPECT_FALSE(Targets().SearchBattleTarget(command)) << command;
    EXPECT_EQ(Targets().GetCurrentTargetId(), 0u);
}

// A lock is decided on only once the controlled character's model is built; the automatic choice
// does not wait for it.
TEST_F(BtlTargetsTest, ADecisionWaitsForTheControlledCharactersBuiltModel) {
    BtlCharaWork& enemy = Add(kBtlSideStandard, 0.0f, 5.0f);
    MapObject& body = *world->GetMapObjects().FindMapObjectByHandle(player->objectHandle);
    const MDL_HANDLE built = body.model;
    struct Case {
        const char* what;
        int32_t loadState;
        bool modelled;
        bool decides;
    } cases[] = {
        {"built", kMapObjectLoadReady, true, true},
        {"still building", kMapObjectLoadBuilding, true, false},
        {"no model", kMapObjectLoadReady, false, false},
    };
    for (const Case& c : cases) {
        body.loadState = c.loadState;
        body.model = c.modelled ? built : MDL_HANDLE{};
        player->target = BTL_CHARA_TARGET{};
        player->counterTarget = BTL_CHARA_TARGET{};
        Frame();
        EXPECT_EQ(player->counterTarget.handle, enemy.inUse) << c.what;
        EXPECT_EQ(Targets().SearchBattleTarget(kBtlTargetDecide), c.decides) << c.what;
        EXPECT_EQ(player->target.handle, c.decides ? enemy.inUse : 0u) << c.what;
        EXPECT_EQ(Targets().GetCurrentTargetId(), c.decides ? enemy.inUse : 0u) << c.what;
        Targets().SearchBattleTarget(kBtlTargetRelease);
    }
    body.model = built;
    body.loadState = kMapObjectLoadReady;
}

// A command object's guard is aimed at as kind 5 with its set's id, while its model object is
// there; its cursor is the point stored at registration; the multi-lock exports it as kind 5.
TEST_F(BtlTargetsTest, ACommandObjectIsLockedAsKindFiveWithItsSetWhileItsModelIsThere) {
    uint32_t modelId = 0;
    Prop(varo::TVector3(0.0f, 0.0f, 6.0f), true, &modelId);
    ASSERT_NE(modelId, 0u);
    manager->UpdateTargets(0.1f);
    CTargetObjectBtlCmdObj guard;
    guard.objectHandle = modelId;
    guard.subId = 0x77;
    guard.cursorPosition = varo::TVector3(0.0f, 1.5f, 6.0f);
    guard.size = 2.0f;
    guard.enabled = 1;
    varo::TVector3 cursor;
    EXPECT_FLOAT_EQ(guard.GetAimPoint(&cursor)->y, 1.5f);
    const uint32_t serial = AddCmdObjTarget(Targets(), guard);
    ASSERT_NE(serial, 0u);
    Targets().Update(0.1f);
    EXPECT_EQ(Targets().GetFrontTargetId(), modelId);
    ASSERT_TRUE(Targets().SearchBattleTarget(kBtlTargetDecide));
    EXPECT_EQ(player->target.handle, modelId);
    EXPECT_EQ(player->target.part, 0x77u);
    EXPECT_EQ(player->target.kind, 5);
    EXPECT_EQ(Targets().GetCurrentTargetSubId(), 0x77u);
    Targets().SetMultiLockLimit(2);
    ASSERT_TRUE(Targets().SearchBattleTarget(kBtlTargetMultiLock));
    BTL_MULTI_LOCK_ROW rows[CBattleTargetManager::kMultiLockRows];
    ASSERT_EQ(Targets().ExportMultiLock(rows, CBattleTargetManager::kMultiLockRows), 1u);
    EXPECT_EQ(rows[0].id, modelId);
    EXPECT_EQ(rows[0].subId, 0x77u);
    EXPECT_EQ(rows[0].kind, 5u);

    // Each mode with the command object there and gone, and with the player's body not built.
    MapObject& body = *world->GetMapObjects().FindMapObjectByHandle(player->objectHandle);
    struct Case {
        const char* what;
        bool there;
        bool bodyBuilt;
        bool answers[8];  // modes 0, 1, 5, 6, 7, 9, 10, 11
    } cases[] = {
        {"there", true, true, {true, false, true, true, true, true, true, true}},
        {"gone", false, true, {false, false, false, false, false, true, true, true}},
        {"body not built", true, false, {false, false, true, true, true, true, true, true}},
    };
    const uint8_t modes[8] = {0, 1, 5, 6, 7, 9, 10, 11};
    for (const Case& c : cases) {
        CTargetObjectBtlCmdObj target = guard;
        if (!c.there) target.objectHandle = modelId + 1000;
        body.loadState = c.bodyBuilt ? kMapObjectLoadReady : kMapObjectLoadBuilding;
        for (uint32_t m = 0; m < 8; ++m) {
            player->target = player->counterTarget = BTL_CHARA_TARGET{};
            EXPECT_EQ(target.DoTargetAction(modes[m]), c.answers[m]) << c.what << " mode " << int(modes[m]);
            const BTL_CHARA_TARGET& written = modes[m] == 0 ? player->target : player->counterTarget;
            if (modes[m] == 0 || modes[m] == 6)
                EXPECT_EQ(written.kind, c.answers[m] ? 5 : 0) << c.what << " mode " << int(modes[m]);
        }
    }
    body.loadState = kMapObjectLoadReady;
}

}  // namespace
}  // namespace vesk
