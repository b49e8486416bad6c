// A field world of the test's own with a battle manager, the world published while the test
// runs and the previous one given back after it; battle characters stand on new field objects.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/built_model.h"

namespace vesk::test {

// A battle character data table and an added-status table of the test's own, published while it
// lives; the previous ones given back after it.
struct BattleDataTables {
    BattleDataTables() : previousData(SetBtlCharaDataTable(&data)) {
        statuses.Init();
        previousStatuses = SetBtlAddStatusTable(&statuses);
    }
    ~BattleDataTables() {
        SetBtlAddStatusTable(previousStatuses);
        statuses.Term();
        SetBtlCharaDataTable(previousData);
    }
    BattleDataTables(const BattleDataTables&) = delete;
    BattleDataTables& operator=(const BattleDataTables&) = delete;
    CBtlCharaDataTable data;
    CBtlCharaDataTable* previousData;
    BtlAddStatusTable statuses;
    BtlAddStatusTable* previousStatuses = nullptr;
};

class BattleWorldFixture : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        world = std::make_unique<CScnGameWorld>();
        previous = SetScnGameWorld(world.get());
        manager = std::make_unique<CBattleManager>();
    }
    void TearDown() override {
        manager.reset();
        if (modelsRunning) {
            world->GetMapObjects().Reset();
            world->GetModelController().Term();
            SetModelController(previousModels);
        }
        SetScnGameWorld(previous);
        world.reset();
        ObjectPhysicsFixture::TearDown();
    }
    MapObject* Object(uint32_t handle) { return world->GetMapObjects().FindMapObjectByHandle(handle); }
    // A field object of that name at the point, with no model asked for.
    uint32_t MakeFieldObject(const char* name, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
        MAP_OBJECT_DESC info;
        info.name = name;
        const uint32_t handle = world->GetMapObjects().CreateMapObject(info);
        MapObject* object = Object(handle);
        object->loadState = kMapObjectLoadNone;
        object->position = varo::TVector3(x, y, z);
        return handle;
    }
    // A battle character of `side` on a new field object at the origin.
    BtlCharaWork& Chara(uint32_t side, const char* name) {
        BtlCharaWork* work = manager->GetChara(manager->AddEnemyChara(MakeFieldObject(name), 0));
        work->sideFlags = side;
        return *work;
    }
    // The character is dying and its body's death has moved on a stage (as the field shows it in
    // the object's battle block): the battle takes it as dead from its next frame.
    void BodyDies(BtlCharaWork& chara) {
        chara.dying = 1;
        if (MapObject* object = Object(chara.objectHandle)) object->battle.deathState = chara.deathState + 1;
    }

    // The character's field object with a built model (the world's model list started on first
    // use, over areas of the fixture's own).
    void BuildModel(const BtlCharaWork& chara, const char* path = "obj/battle_fixture_body.q7sk") {
        if (!modelsRunning) {
            const std::initializer_list<std::pair<uint8_t, varo::IAllocator*>> areas = {
                {7, &area}, {10, &area}, {CModelController::kRequestArea, &modelArea}, {kMapObjectModelArea, &modelArea}};
            modelScope.emplace(areas);
            ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
            previousModels = SetModelController(&world->GetModelController());
            modelsRunning = true;
        }
        MapObject* object = Object(chara.objectHandle);
        ASSERT_NE(object, nullptr);
        BuildFieldObjectModel(*world, *object, path);
        ASSERT_NE(GetModelObject(object->model), nullptr);
    }

    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previous = nullptr;
    std::unique_ptr<CBattleManager> manager;
    varo::test::TestAllocator modelArea;
    std::optional<varo::test::AllocatorTableScope> modelScope;
    CModelController* previousModels = nullptr;
    bool modelsRunning = false;
};

}  // namespace vesk::test
