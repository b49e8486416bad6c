// Hit effects over the program's frames: a blow that lands on the far side of an enemy, as the
// battle's hit list applies it, shows its hit effect on the side the blow came from.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/chara/chara_param.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class HitEffectFrames : public test::ProgramFrames {
protected:
    HitEffectFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

struct PlayedHitEffect {
    uint32_t name;
    TVector3 position;
};
std::vector<PlayedHitEffect> g_played;

uint32_t RecordHitEffect(uint32_t nameHash, const float (&position)[3]) {
    g_played.push_back({nameHash, TVector3(position[0], position[1], position[2])});
    return 1;
}

TEST_F(HitEffectFrames, ABlowOnTheFarSideOfAnEnemyShowsItsHitOnTheSideItCameFrom) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && battle != nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    const uint32_t handle = RequestSampleCharacter(objects, "hit_place_foe");
    uint32_t attacker = 0;
    uint32_t target = 0;
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    const vesk::BtlEffectPlayFn previousPlayer = vesk::SetBtlEffectPlayer(&RecordHitEffect);
    // What the test changes goes back however it ends: a hook, a character or a foe left behind
    // would change the hits of the tests that follow (and take the foe's name from the next run).
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] {
        vesk::SetBtlEffectPlayer(previousPlayer);
        g_played.clear();
        if (attacker != 0) battle->DeleteChara(attacker);
        if (target != 0) battle->DeleteChara(target);
        table->m_slots[250] = vesk::BtlCharaData{};
        table->m_slots[251] = vesk::BtlCharaData{};
        vesk::SetBattleGlobalParamDefaults();
        vesk::SetBtlSteffLookup(previousLookup);
        if (handle != 0) objects.DeleteMapObject(handle);
        Frames(1);
    }};
    vesk::MapObject* foe = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(foe, nullptr);
    foe->position = TVector3(40.0f, 30.0f, 40.0f);
    for (int i = 0; i < 600 && foe->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(foe->loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(foe->model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaParam* size = vesk::FindCharaParam(model);
    if (size == nullptr) size = dynamic_cast<vesk::CCharaParam*>(CreateRegisteredObject(model, 0, "CCharaParam"_h));
    ASSERT_NE(size, nullptr);
    size->m_charaId = 0;  // no enemy family: the body width
    size->m_width = 0.8f;
    size->m_height = 2.0f;
    Frames(1);
    const TMatrix34& placed = model->GetWorldMatrix();
    const TVector3 centre(placed.m[0][3], placed.m[1][3], placed.m[2][3]);
    const float width = 0.8f * model->GetLocalScale().x;

    g_played.clear();
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    attacker = battle->AddEnemyChara(0, 0);
    target = battle->AddEnemyChara(handle, 0);
    ASSERT_TRUE(attacker != 0 && target != 0);
    battle->GetChara(attacker)->sideFlags = vesk::kBtlSideParty;
    battle->GetChara(attacker)->dataHandle = 250;
    battle->GetChara(target)->sideFlags = vesk::kBtlSideStandard;
    battle->GetChara(target)->dataHandle = 251;
    for (uint16_t s : {uint16_t(250), uint16_t(251)}) {
        table->m_slots[s] = vesk::BtlCharaData{};
        table->m_slots[s].handle = vesk::SlotHandle{s};
        table->m_slots[s].maxHp = 1000;
        table->m_slots[s].curHp = 1000;
    }
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;  // enemies of the attacker
    // The blow comes from +z (its shape 4 in front) and touches the enemy's far rim.
    vesk::BTL_HIT_INFO hit;
    hit.hitParam.steffs = &entry;
    hit.hitParam.steffCount = 1;
    hit.hitParam.physPower = 1;
    hit.hitParam.level = 1;
    hit.attacker = attacker;
    hit.targetId = target;
    hit.targetKind = vesk::kHitTargetChara;
    const float contact[3] = {centre.x, centre.y + 1.0f, centre.z - width};
    const float source[3] = {centre.x, centre.y + 1.0f, centre.z + 4.0f};
    for (int i = 0; i < 3; ++i) {
        hit.contactPoint[i] = contact[i];
        hit.hitPos[i] = source[i];
    }
    ASSERT_TRUE(battle->m_hitManager.RegisterBtlHit(hit));
    Frames(3);
    EXPECT_LT(table->m_slots[251].curHp, 1000u);
    // The party's default hit, or its critical one: even a critical chance of 0 rolls a critical
    // one draw in 101, and which draw the blow gets depends on the tests run before it.
    const PlayedHitEffect* shown = nullptr;
    for (const PlayedHitEffect& p : g_played) {
        if (p.name == "default_hit"_h || p.name == "default_critical"_h) shown = &p;
    }
    ASSERT_NE(shown, nullptr);
    // On the near rim, within the spread: 10% of the width across, 2% of the height up and down.
    EXPECT_NEAR(shown->position.z, centre.z + width, 1e-3f);
    EXPECT_NEAR(shown->position.x, centre.x, 0.1f * width + 1e-3f);
    EXPECT_NEAR(shown->position.y, contact[1], 0.02f * 2.0f * model->GetLocalScale().y + 1e-3f);
}

}  // namespace
}  // namespace varo
