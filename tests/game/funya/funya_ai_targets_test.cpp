// An enemy's AI aims at the companion creature units (target type 22): the units whose creatures
// pass the condition's distance limits, through the funya side's unit list.
#include <gtest/gtest.h>

#include <memory>

#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_choice.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_hate.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/funya/funya_manager.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/game/funya/funya_fixture.h"

namespace vesk {
namespace {

class FunyaAiTargetsTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        PlaceSquad(1, 2);
        funya->UpdatePartyFunyaSquads(false);
        for (uint32_t i = 0; i < 3; ++i) units[i] = funya->GetSquad(1)->members[i];
        previousBattle = SetBattleManager(battle.get());
        MAP_OBJECT_DESC info;
        info.name = "funya_ai_foe";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3();
        foe = battle->AddEnemyChara(object, 0);
        battle->GetChara(foe)->sideFlags = kBtlSideStandard;
        for (uint32_t i = 0; i < 3; ++i) ObjectOf(units[i]).position = varo::TVector3(0.0f, 0.0f, 2.0f + 4.0f * i);
        for (float& f : cond.floats) f = -1.0f;
        cond.value14 = 22;
        context.charaHandle = foe;
        context.list = 1;  // a move: the opponents
    }
    void TearDown() override {
        SetBattleManager(previousBattle);
        battle.reset();
        FunyaFixture::TearDown();
    }
    MapObject& ObjectOf(uint32_t unit) {
        const FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(GetFunyaUnit(unit)->charaHandle);
        return *world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle);
    }

    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = nullptr;
    uint32_t units[3] = {};
    uint32_t foe = 0;
    BattleAiCondition cond{};
    BtlAiThinkContext context;
};

TEST_F(FunyaAiTargetsTest, TheUnitsWithinTheDistanceLimitsAreTheCandidates) {
    const IFunyaSquadLeaders* seam = Seam<IFunyaSquadLeaders>::Get();
    ASSERT_NE(seam, nullptr);
    uint32_t listed = 0;
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) listed += seam->GetUnitHandleAt(i) != 0 ? 1 : 0;
    EXPECT_EQ(listed, 3u);
    EXPECT_EQ(seam->GetUnitHandleAt(kFunyaUnitCount), 0u);

    BtlAiTarget target;
    cond.floats[3] = 4.0f;  // the unit at 6 alone lies within 4 and 8
    cond.floats[4] = 8.0f;
    ASSERT_TRUE(SelectAiTarget(&target, 0, &cond, context));
    EXPECT_EQ(target.handle, units[1]);
    EXPECT_EQ(target.kind, static_cast<uint32_t>(kBtlAiTargetFunya));
    EXPECT_EQ(target.part, 0u);
    cond.floats[3] = 20.0f;  // none that far
    cond.floats[4] = -1.0f;
    EXPECT_FALSE(SelectAiTarget(&target, 0, &cond, context));
    EXPECT_EQ(target.kind, 0u);
    // Without limits every unit may be drawn.
    cond.floats[3] = -1.0f;
    bool seen[3] = {};
    for (int draw = 0; draw < 60; ++draw) {
        ASSERT_TRUE(SelectAiTarget(&target, 0, &cond, context));
        for (uint32_t i = 0; i < 3; ++i) seen[i] = seen[i] || target.handle == units[i];
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    // A party member's opponents are the enemies: the units are not among them.
    battle->GetChara(foe)->sideFlags = kBtlSideParty;
    EXPECT_FALSE(SelectAiTarget(&target, 0, &cond, context));
}

// The body and two parts, one ahead (+z) and one behind: each set a single sphere there.
uint32_t FrontAndBackParts(const MapObject& object, uint32_t setId, BTL_CHARA_COL_SHAPE* out, uint32_t capacity) {
    using varo::operator""_h;
    if (capacity == 0 || (setId != 0 && setId != "front"_h && setId != "back"_h)) return 0;
    const float z = setId == "front"_h ? 10.0f : setId == "back"_h ? -10.0f : 0.0f;  // 0: the body
    out[0] = BTL_CHARA_COL_SHAPE{};
    out[0].transform = MakeColIdentity();
    out[0].transform.m[0][3] = object.position.x;
    out[0].transform.m[2][3] = object.position.z + z;
    out[0].kind = kColSphere;
    out[0].params[0] = 0.5f;
    return 1;
}

// A funya unit aims at the part nearest to its own character, not to the one asking.
TEST_F(FunyaAiTargetsTest, TheNearestPartIsMeasuredFromTheFunyaUnitWhenOneIsNamed) {
    using varo::operator""_h;
    const BtlCharaColSetFn previous = SetBtlCharaColSetSource(&FrontAndBackParts);
    for (const uint32_t id : {"front"_h, "back"_h}) {
        CBattleCharaPartData* part = battle->m_partDataList.Add(foe);
        ASSERT_NE(part, nullptr);
        part->partId = id;
        part->alwaysActive = 1;
    }
    MAP_OBJECT_DESC info;
    info.name = "funya_ai_member";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3(0.0f, 0.0f, -8.0f);
    const BtlCharaWork* member = battle->GetChara(battle->AddEnemyChara(object, 0));
    ASSERT_NE(member, nullptr);
    uint32_t farUnit = 0;  // the record of the unit standing at z = 10
    for (uint32_t i = 1; i <= 104 && farUnit == 0; ++i) {
        if (Seam<IFunyaSquadLeaders>::Get()->GetUnitHandleAt(i) == units[2]) farUnit = i;
    }
    ASSERT_NE(farUnit, 0u);
    const CBattleCharaPartData* own = FindNearestTargetPart(*battle, *member, foe, false);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->partId, static_cast<uint32_t>("back"_h));
    const CBattleCharaPartData* unit = FindNearestTargetPart(*battle, *member, foe, false, farUnit);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->partId, static_cast<uint32_t>("front"_h));
    uint32_t freeRecord = 0;  // a record no unit holds: nothing to measure from
    for (uint32_t i = 1; i <= 104 && freeRecord == 0; ++i) {
        if (Seam<IFunyaSquadLeaders>::Get()->GetUnitHandleAt(i) == 0) freeRecord = i;
    }
    ASSERT_NE(freeRecord, 0u);
    EXPECT_EQ(FindNearestTargetPart(*battle, *member, foe, false, freeRecord), nullptr);
    SetBtlCharaColSetSource(previous);
}

}  // namespace
}  // namespace vesk
