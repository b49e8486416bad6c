// The hit-shape resolvers of the owner kinds that live in the field's tables: a battle
// character, a map object and a hitable object, each through a map object whose model carries a
// collision collection, with stale handles, slots past their tables and the first of several
// hitable objects of one id; the resolver table's empty slots.
#include "game/battle/hits/cmd_target_part.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/collision/col_collection.h"
#include "game/model/model_controller.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CmdHitShapeResolverTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
        previousModels = SetModelController(&world->GetModelController());
        battle = std::make_unique<CBattleManager>();
        ASSERT_TRUE(battle->CreateLists(7));
        previousBattle = SetBattleManager(battle.get());
    }
    void TearDown() override {
        SetBattleManager(previousBattle);
        battle.reset();
        world->GetMapObjects().Reset();
        world->GetModelController().Term();
        SetModelController(previousModels);
        test::FieldWorldFixture::TearDown();
    }
    // A map object with a model; with `shapes` its collection holds the sets "head" and "tail".
    uint32_t Shaped(const char* name, bool shapes) {
        const uint32_t handle = AddObject(name, varo::TVector3());
        MapObject& object = Object(handle);
        MDL_CREATE_INFO info;
        info.name = name;
        info.path = "chr/figure.q7sk";
        info.loadKind = 1;
        info.memoryArea = kMapObjectModelArea;
        object.model = *world->GetModelController().AddModel(info);
        world->GetModelController().ProcessRequests();
        varo::CObject* model = world->GetModelController().GetModelObject(object.model);
        EXPECT_NE(model, nullptr);
        if (!shapes || model == nullptr) return handle;
        auto* collection = dynamic_cast<CColCollection*>(varo::CreateRegisteredObject(model, 7, "CColCollection"_h));
        EXPECT_NE(collection, nullptr);
        if (collection == nullptr) return handle;
        collection->m_ColPartInfo[0].partNameCrc = varo::hash32("bone"_h);
        collection->m_aColGroup[0].groupNameCrc = varo::hash32("head"_h);
        collection->m_aColGroup[0].partNameCrc[0] = {varo::hash32("bone"_h), 0};
        collection->m_aColGroup[1].groupNameCrc = varo::hash32("tail"_h);
        collection->m_aColGroup[1].partNameCrc[0] = {varo::hash32("bone"_h), 0};
        collection->SetUp();
        EXPECT_EQ(collection->m_ColGroupNum, 2u);
        return handle;
    }

    std::unique_ptr<CBattleManager> battle;
    CBattleManager* previousBattle = nullptr;
    CModelController* previousModels = nullptr;
};

TEST_F(CmdHitShapeResolverTest, EachOwnerKindFindsItsShapeOnlyThroughValidHandles) {
    const uint32_t shaped = Shaped("resolver_shaped", true);
    const uint32_t bare = Shaped("resolver_bare", false);
    const uint32_t chara = battle->AddEnemyChara(shaped, 0);
    ASSERT_NE(chara, 0u);
    HitableObjInfo* hitables = Tables().hitables.records;
    hitables[2].id = 77;  // the first of two with id 77: its model has no collection
    hitables[2].intactHandle = bare;
    hitables[5].id = 77;
    hitables[5].intactHandle = shaped;
    hitables[9].id = 78;
    hitables[9].intactHandle = shaped;

    const struct {
        CMD_HIT_SHAPE_REF ref;
        int32_t index;
    } cases[] = {
        {{chara, "tail"_h, kCmdTargetBattleChara}, 1},
        {{chara + 0x10000u, "tail"_h, kCmdTargetBattleChara}, -1},  // stale serial
        {{(chara & 0xFFFF0000u) | kBtlCharaCount, "tail"_h, kCmdTargetBattleChara}, -1},  // slot 195
        {{0, "tail"_h, kCmdTargetBattleChara}, -1},
        {{chara, "wing"_h, kCmdTargetBattleChara}, -1},
        {{shaped, "head"_h, kCmdTargetMapObject}, 0},
        {{shaped, 0, kCmdTargetMapObject}, -1},
        {{shaped + 0x10000u, "head"_h, kCmdTargetMapObject}, -1},
        {{(shaped & 0xFFFF0000u) | 512u, "head"_h, kCmdTargetMapObject}, -1},
        {{bare, "head"_h, kCmdTargetMapObject}, -1},  // no collection
        {{78, "tail"_h, kCmdTargetHitable}, 1},
        {{77, "tail"_h, kCmdTargetHitable}, -1},  // the first entry of the id counts
        {{79, "tail"_h, kCmdTargetHitable}, -1},
        {{0x10001u, "tail"_h, kCmdTargetFunyaUnit}, -1},  // no funya answer
        {{shaped, "head"_h, 0}, -1},
        {{shaped, "head"_h, 7}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindCmdHitShapeIndex(c.ref), c.index) << c.ref.kind << " " << std::hex << c.ref.owner;
    }
    // A resolver answers only for its own kind; kinds 0 and 7 have none.
    EXPECT_EQ(ResolveBattleCharaHitShape({shaped, "head"_h, kCmdTargetMapObject}), -1);
    EXPECT_EQ(ResolveMapObjectHitShape({shaped, "head"_h, kCmdTargetMapObject}), 0);
    EXPECT_EQ(GetCmdHitShapeResolver(0), nullptr);
    EXPECT_EQ(GetCmdHitShapeResolver(7), nullptr);
    // A command target of a hitable object names the object's model.
    const BTL_CMD_TARGET target{78, "tail"_h, kCmdTargetHitable, 0};
    EXPECT_EQ(FindCmdTargetObject(target), world->GetModelController().GetModelObject(Object(shaped).model));
    EXPECT_EQ(ResolveTargetPartIndex(target), 1);
}

}  // namespace
}  // namespace vesk
