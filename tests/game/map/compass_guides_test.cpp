// The compass guides: the pointer's frame by distance and range, the fades, which pointers are
// made (at most 70 for boxes), the switch off and on, re-attachment to a new player, and
// pointers whose box or effect is gone.
#include "game/map/compass_guides.h"

#include <memory>
#include <gtest/gtest.h>

#include "engine/effect/effect_controller.h"
#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/game/map/fake_effects.h"
#include "tests/game/map/random_dungeon_fixture.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {
namespace {

TEST(CompassGuideFrames, TheFrameFollowsDistanceAndRange) {
    struct Case {
        float distance;
        uint32_t range;
        float fraction;
        bool visible;
    };
    const Case cases[] = {
        {3.0f, 60, 0.0f, true},   {100.0f, 60, 1.0f, false},  {60.0f, 999, 55.0f / 95.0f, true},
        {71.5f, 999, 0.7f, true}, {200.0f, 1500, 0.7f, true}, {50.0f, 60, 45.0f / 95.0f, true},
        {60.0f, 60, 1.0f, false}, {5.0f, 0, 0.0f, true},
    };
    for (const Case& c : cases) {
        bool visible = !c.visible;
        EXPECT_NEAR(GuideFrameFraction(c.distance, c.range, visible), c.fraction, 1e-5f) << c.distance;
        EXPECT_EQ(visible, c.visible) << c.distance << " " << c.range;
    }
}

TEST(CompassGuideFrames, FadesTakeAFifthOfASecond) {
    GuideEffectSlot slot;
    EXPECT_FLOAT_EQ(FadeGuideEffect(slot, true, 0.05f), 0.25f);
    EXPECT_FLOAT_EQ(FadeGuideEffect(slot, true, 0.1f), 0.75f);
    EXPECT_FLOAT_EQ(FadeGuideEffect(slot, true, 0.1f), 1.0f);  // capped at 0.2 s
    EXPECT_FLOAT_EQ(slot.fadeTime, kGuideFadeTime);
    EXPECT_FLOAT_EQ(FadeGuideEffect(slot, false, 0.1f), 0.5f);
    EXPECT_FLOAT_EQ(FadeGuideEffect(slot, false, 0.3f), 0.0f);
    EXPECT_FLOAT_EQ(FadeGuideEffect(slot, false, 0.1f), 0.0f);
}

// The particles of a guide fade with the square of its alpha, through the particle controller,
// which refuses an effect that no longer lives.
TEST(CompassGuideFrames, TheParticlesFadeWithTheAlphaSquared) {
    PlayDataRootFixture data;
    FakeEffects effects;
    varo::CParticleControllerBase particles;
    varo::SetParticleController(&particles);
    varo::EFFECT_PLAY_PARAM request;
    request.effectId = "ee_guide"_h;
    varo::CEffectObjComponent* effect = effects.CreateEffect(request);
    ASSERT_NE(effect, nullptr);
    GuideEffectSlot slot;
    slot.effectHandle = effect->GetObject()->GetSearchHandle();
    FadeGuideEffect(slot, true, 0.1f);
    EXPECT_FLOAT_EQ(effect->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(varo::EffectObjComponentPeek::GetParticleAlpha(*effect), 0.25f);
    FadeGuideEffect(slot, true, 0.1f);
    EXPECT_FLOAT_EQ(varo::EffectObjComponentPeek::GetParticleAlpha(*effect), 1.0f);
    effects.Vanish(slot.effectHandle);
    EXPECT_FALSE(particles.SetEffectParticleAlpha(slot.effectHandle, 0.5f));
    EXPECT_FALSE(particles.SetEffectParticleAlpha(0, 0.5f));
    varo::SetParticleController(nullptr);
}

class CompassGuidesTest : public RandomDungeonFixture {
protected:
    void SetUp() override {
        RandomDungeonFixture::SetUp();
        SetScnGameWorld(&world);
        data.Data().playData.m_controlledCharaIndex = 0;
        player = AddObject("player");
        world.GetFieldPartySlot(0).objectHandle = player;
        floor = &Enter("rd"_h, 2);
        floor->compassOn = 1;
    }
    void TearDown() override {
        SetScnGameWorld(nullptr);
        RandomDungeonFixture::TearDown();
    }
    uint32_t AddObject(const char* name) {
        MAP_OBJECT_DESC desc;
        desc.name = name;
        const uint32_t handle = world.GetMapObjects().CreateMapObject(desc);
        world.GetMapObjects().FindMapObjectByHandle(handle)->nameHash = varo::CalcNameHash(name);
        return handle;
    }
    // Box record i, the table's count raised to take it.
    TBoxInfo& Box(uint32_t i) {
        TBoxTable& boxes = world.GetMapObjects().GetTables()->tboxes;
        if (boxes.count <= i) boxes.count = i + 1;
        return boxes.At(i);
    }
    void AddBox(uint32_t i, float x) {
        TBoxInfo& box = Box(i);
        box.boxType = 1;
        box.objectHandle = 100 + i;
        box.position = varo::TVector3(x, 0.0f, 0.0f);
    }
    uint32_t ActiveBoxPointers() const {
        uint32_t n = 0;
        for (const GuideEffectSlot& slot : floor->boxGuides) n += slot.active;
        return n;
    }

    FakeEffects effects;
    CScnGameWorld world;
    uint32_t player = 0;
    RandomDungeonFloor* floor = nullptr;
};

TEST_F(CompassGuidesTest, StartMakesOnePointerPerBoxUpTo70AndTheExitStatueAndBase) {
    for (uint32_t i = 0; i < 71; ++i) AddBox(i * 3, 10.0f);
    Box(1).boxType = 1;  // no object: not a target
    floor->boxGuideRange = 50;
    floor->exitGuideRange = 999;
    floor->statueGuideRange = 30;
    floor->layout.statueCount = 1;
    StartCompassGuides(*floor);
    EXPECT_EQ(ActiveBoxPointers(), 70u);
    EXPECT_EQ(effects.LiveOf("ee02520"_h).size(), 70u);
    EXPECT_EQ(floor->exitGuide.active, 1);
    EXPECT_EQ(floor->statueGuide.active, 1);
    EXPECT_EQ(floor->baseGuide.active, 1);
    EXPECT_EQ(floor->lastPlayerHandle, player);
    const size_t plays = effects.played.size();
    StartCompassGuides(*floor);  // everything still plays: nothing new
    EXPECT_EQ(effects.played.size(), plays);
    // A box pointer whose effect ended is made again.
    effects.Vanish(floor->boxGuides[5].effectHandle);
    StartCompassGuides(*floor);
    EXPECT_EQ(effects.played.size(), plays + 1);
    EXPECT_EQ(ActiveBoxPointers(), 70u);
}

TEST_F(CompassGuidesTest, NoGuideWhileTheCompassIsOffOrTheGuidesAreNotResearched) {
    floor->compassOn = 0;
    floor->exitGuideRange = 40;
    StartCompassGuides(*floor);
    EXPECT_TRUE(effects.played.empty());
    floor->compassOn = 1;
    floor->exitGuideRange = 0;
    StartCompassGuides(*floor);  // no guide researched: not even the base ring
    EXPECT_TRUE(effects.played.empty());
}

TEST_F(CompassGuidesTest, SwitchingOffFadesEveryGuideAndSwitchingOnRestartsThemAtFadeZero) {
    floor->exitGuideRange = 999;
    StartCompassGuides(*floor);
    UpdateCompassGuides(*floor, 0.1f);
    UpdateCompassGuides(*floor, 0.1f);
    EXPECT_FLOAT_EQ(effects.GetEffectComponent(floor->exitGuide.effectHandle)->GetAlpha(), 1.0f);
    ToggleCompassGuide(false);
    EXPECT_EQ(floor->compassOn, 0);
    EXPECT_EQ(effects.fadedOut.size(), 2u);
    EXPECT_EQ(floor->exitGuide.faded, 1);
    UpdateCompassGuides(*floor, 0.1f);
    UpdateCompassGuides(*floor, 0.1f);
    EXPECT_FLOAT_EQ(effects.GetEffectComponent(floor->exitGuide.effectHandle)->GetAlpha(), 0.0f);
    // The faded effects end; turned on again, the guides start over.
    effects.Vanish(floor->exitGuide.effectHandle);
    effects.Vanish(floor->baseGuide.effectHandle);
    ToggleCompassGuide(false);
    EXPECT_EQ(floor->compassOn, 1);
    EXPECT_EQ(floor->exitGuide.active, 1);
    EXPECT_EQ(floor->exitGuide.faded, 0);
    EXPECT_EQ(floor->exitGuide.fadeTime, 0.0f);
}

// A field battle (the party in a battle area) fades the guides out and keeps new ones from
// starting; its end makes the ended ones again.
TEST_F(CompassGuidesTest, AFieldBattleHidesTheGuidesAndItsEndBringsThemBack) {
    floor->exitGuideRange = 999;
    PartyBattleStatus& battle = data.Data().partyStatus.work.battle;
    battle.encounterId = 101;
    EXPECT_TRUE(IsFieldBattleRunning());
    StartCompassGuides(*floor);
    EXPECT_TRUE(effects.played.empty());
    battle.encounterId = 0;
    EXPECT_FALSE(IsFieldBattleRunning());
    // The battle manager lives for the whole run: published outside a battle area it is no battle.
    auto manager = std::make_unique<CBattleManager>();
    CBattleManager* previous = SetBattleManager(manager.get());
    EXPECT_FALSE(IsFieldBattleRunning());
    SetBattleManager(previous);
    RestartCompassGuidesAfterBattle();
    ASSERT_EQ(floor->exitGuide.active, 1);
    HideCompassGuidesForBattle();
    EXPECT_EQ(effects.fadedOut.size(), 2u);
    EXPECT_EQ(floor->exitGuide.faded, 1);
    effects.Vanish(floor->exitGuide.effectHandle);
    effects.Vanish(floor->baseGuide.effectHandle);
    RestartCompassGuidesAfterBattle();
    EXPECT_EQ(floor->exitGuide.faded, 0);
    EXPECT_EQ(effects.LiveOf("ee02510"_h).size(), 1u);
    EXPECT_EQ(effects.LiveOf("ee02500"_h).size(), 1u);
}

// The guides sit at half the character's height (1 without one) and move to a new leader's.
TEST_F(CompassGuidesTest, ANewPlayerTakesEveryGuideInTheSameFrame) {
    floor->exitGuideRange = 999;
    StartCompassGuides(*floor);
    UpdateCompassGuides(*floor, 0.0f);
    EXPECT_FLOAT_EQ(effects.GetEffectObject(floor->exitGuide.effectHandle)->GetLocalPos().y, 1.0f);
    const uint32_t other = AddObject("other");
    MapObject* tall = world.GetMapObjects().FindMapObjectByHandle(other);
    tall->charaSize.valid = 1;
    tall->charaSize.height = 3.0f;
    world.GetFieldPartySlot(0).objectHandle = other;
    UpdateCompassGuides(*floor, 0.0f);
    EXPECT_EQ(floor->lastPlayerHandle, other);
    for (const GuideEffectSlot* slot : {&floor->exitGuide, &floor->baseGuide}) {
        EXPECT_EQ(effects.GetEffectObject(slot->effectHandle)->GetAttachTargetCrc(), "other"_h);
        EXPECT_FLOAT_EQ(effects.GetEffectObject(slot->effectHandle)->GetLocalPos().y, 1.5f);
    }
}

TEST_F(CompassGuidesTest, PointersTurnTowardTheirTargetAndLeaveWithTheirBox) {
    AddBox(7, 0.0f);
    Box(7).position = varo::TVector3(10.0f, 0.0f, 0.0f);
    floor->boxGuideRange = 20;
    floor->exitGuideRange = 999;
    floor->layout.points[kFloorExit].position[2] = 30.0f;
    StartCompassGuides(*floor);
    UpdateCompassGuides(*floor, 0.1f);
    const GuideEffectSlot& box = floor->boxGuides[0];
    ASSERT_EQ(box.active, 1);
    EXPECT_EQ(box.objectIndex, 7);
    EXPECT_NEAR(effects.GetEffectObject(box.effectHandle)->GetLocalRot().y, 1.5707964f, 1e-5f);
    EXPECT_NEAR(effects.GetEffectObject(floor->exitGuide.effectHandle)->GetLocalRot().y, 0.0f, 1e-5f);
    EXPECT_GT(effects.GetEffectComponent(box.effectHandle)->GetAlpha(), 0.0f);
    Box(7).opened = 1;
    UpdateCompassGuides(*floor, 0.1f);
    EXPECT_EQ(floor->boxGuides[0].active, 0);
    effects.Vanish(floor->exitGuide.effectHandle);
    UpdateCompassGuides(*floor, 0.1f);
    EXPECT_EQ(floor->exitGuide.active, 0);
}

// A floor whose healing statue has been used gets no statue pointer; a statue not yet used, or
// a used record without an object, leaves the pointer to be made.
TEST_F(CompassGuidesTest, AUsedHealingStatueGetsNoPointer) {
    RandomDungeonObjTable& objects = world.GetMapObjects().GetTables()->dungeonObjects;
    EXPECT_EQ(GetRandomDungeonObjKind5Flag(objects), 0);
    RandomDungeonObjInfo& door = objects.At(0);
    door.objectType = RandomDungeonObjInfo::kNextFloorDoor;
    door.objectHandle = 40;
    door.used = 1;
    RandomDungeonObjInfo& gone = objects.At(1);
    gone.objectType = RandomDungeonObjInfo::kHealStation;
    gone.used = 1;  // no object: not on this floor
    RandomDungeonObjInfo& statue = objects.At(2);
    statue.objectType = RandomDungeonObjInfo::kHealStation;
    statue.objectHandle = 41;
    EXPECT_EQ(GetRandomDungeonObjKind5Flag(objects), 0);
    floor->statueGuideRange = 30;
    floor->layout.statueCount = 1;
    statue.used = 1;
    EXPECT_EQ(GetRandomDungeonObjKind5Flag(objects), 1);
    StartCompassGuides(*floor);
    EXPECT_EQ(floor->statueGuide.active, 0);
    EXPECT_EQ(floor->baseGuide.active, 1);  // the statue is still researched and counted
    statue.used = 0;
    StartCompassGuides(*floor);
    EXPECT_EQ(floor->statueGuide.active, 1);
}

}  // namespace
}  // namespace vesk::test
