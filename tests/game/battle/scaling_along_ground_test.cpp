// Ground beams: the component made by class name with its defaults and data written by name; the
// beam cast from two bones onto a ground box, the puts at equal intervals (a jump of the hit
// point, a long teleport, the ground material rates), a forced hit by event, and the spark
// creator's choice of spark by ground material and its life.
#include "game/battle/bullets/scaling_along_ground.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/chara/army_hit_cmd_obj.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/effect_obj_components.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/one_particle_set.h"
#include "tests/support/peek/game/battle/bullets/scaling_along_ground_peek.h"
#include "tests/support/play_data_root.h"

#include <memory>
#include <vector>

namespace vesk {
namespace {

using varo::operator""_h;

class ScalingAlongGroundTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ObjectSystemTest::SetUp();
    }
};

template <class T>
T ReadNested(const varo::PropertyDescTable* table, const void* record, uint32_t name) {
    T value{};
    EXPECT_TRUE(table->GetRawByHash(name, record, &value, sizeof value)) << name;
    return value;
}

TEST_F(ScalingAlongGroundTest, ANewBeamCarriesItsDefaultsAndTakesDataByName) {
    varo::CObject* beam = Make("beam_cmd_obj");
    ASSERT_NE(beam, nullptr);
    auto* component =
        dynamic_cast<CScalingAlongGroundComponent*>(varo::CreateRegisteredObject(beam, 0, "CScalingAlongGroundComponent"_h));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetComponentType()->GetPhaseMask(), 0x4u);
    const varo::PropertyDescTable* table = component->GetPropertyTable();
    ASSERT_NE(table, nullptr);

    uint8_t through = 0;
    ASSERT_TRUE(table->GetRawByHash("ThroughType"_h, component, &through, 1));
    EXPECT_EQ(through, 5);
    CScalingAlongGround bone;
    ASSERT_TRUE(table->GetRawByHash("BoneInfo"_h, component, &bone, sizeof bone));
    const varo::PropertyDescTable* boneTable = CScalingAlongGround::PropertyTable();
    EXPECT_EQ(ReadNested<uint32_t>(boneTable, &bone, "ColAttrWord0"_h), 0x442u);
    EXPECT_EQ(ReadNested<uint32_t>(boneTable, &bone, "ColAttrWord1"_h), 0u);
    EXPECT_FALSE(ReadNested<bool>(boneTable, &bone, "EndBone_OnGroundFlag"_h));
    CPutEffectEqualInterval put;
    ASSERT_TRUE(table->GetRawByHash("EffectInfo"_h, component, &put, sizeof put));
    const varo::PropertyDescTable* putTable = CPutEffectEqualInterval::PropertyTable();
    struct FloatCase {
        uint32_t name;
        float value;
    };
    const FloatCase floats[] = {{"PutEffect_LengthSpan"_h, 0.5f},         {"PutEffect_ScaleRandMin"_h, 1.0f},
                                {"PutEffect_ScaleRandMax"_h, 1.0f},       {"PutEffect_GroundDurationRate"_h, 1.0f},
                                {"PutEffect_GroundScaleRate"_h, 1.0f},    {"PutEffect_PosOfsRandMax"_h, 0.0f}};
    for (const FloatCase& c : floats) EXPECT_EQ(ReadNested<float>(putTable, &put, c.name), c.value) << c.name;
    EXPECT_EQ(ReadNested<uint8_t>(putTable, &put, "PutEffect_GroundAtr"_h), 255);
    EXPECT_TRUE(ReadNested<bool>(putTable, &put, "PutEffect_HoldFlag"_h));

    // Written by name, as the command object's data does.
    const uint8_t rank = 6;
    ASSERT_TRUE(table->SetRawByHash("ThroughType"_h, component, &rank, 1));
    ASSERT_TRUE(table->GetRawByHash("ThroughType"_h, component, &through, 1));
    EXPECT_EQ(through, 6);
    bone = CScalingAlongGround{};
    const uint32_t endBone = "end_bone"_h;
    ASSERT_TRUE(boneTable->SetRawByHash("EndBoneCRC"_h, &bone, &endBone, 4));
    ASSERT_TRUE(table->SetRawByHash("BoneInfo"_h, component, &bone, sizeof bone));
    CScalingAlongGround read;
    ASSERT_TRUE(table->GetRawByHash("BoneInfo"_h, component, &read, sizeof read));
    EXPECT_EQ(ReadNested<uint32_t>(boneTable, &read, "EndBoneCRC"_h), endBone);
}

// Every play makes an object with an effect component, so holds can be read back.
class BeamEffects final : public varo::IEffectController {
public:
    BeamEffects() : m_previous(varo::SetEffectController(this)) {}
    ~BeamEffects() override { varo::SetEffectController(m_previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request);
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "fx", nullptr, 0);
        if (object == nullptr) return nullptr;
        object->SetLocalPos(request.position);
        auto* effect = dynamic_cast<varo::CEffectObjComponent*>(
            varo::CreateRegisteredObject(object, 0, "CEffectObjComponent"_h));
        objects.push_back(object->GetSearchHandle());
        return effect;
    }
    varo::CResEffectBase* PreBuildById(uint32_t effectId) override {
        prebuilt.push_back(effectId);
        return nullptr;
    }
    void ReleaseEffectResource(uint32_t effectId) override { released.push_back(effectId); }
    float HoldOf(size_t i) const {
        varo::CEffectObjComponent* effect =
            varo::FindEffectObjComponent(varo::FindObjectBySearchHandle(objects.at(i)));
        return effect != nullptr ? effect->GetHoldTime() : -1.0f;
    }
    std::vector<varo::EFFECT_PLAY_PARAM> plays;
    std::vector<uint32_t> objects, prebuilt, released;

private:
    varo::IEffectController* m_previous;
};

constexpr uint32_t kBeamPut = 0x5001, kBeamAttach = 0x5002, kBeamSpark = 0x5003, kBeamDirtSpark = 0x5004;

class GroundBeamTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        // Rows by material bit: 0 dirt with its own spark, 1 "s06" (no sparks), 2 plain.
        rows = {EffectGroundAttribute{{static_cast<int32_t>("dirt"_h), static_cast<int32_t>(kBeamDirtSpark), 0, 0, 0, 0}},
                EffectGroundAttribute{{static_cast<int32_t>("s06"_h), 0, 0, 0, 0, 0}},
                EffectGroundAttribute{{static_cast<int32_t>("rock"_h), 0, 0, 0, 0, 0}}};
        GDSEffectConfig* config = data.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
        config->m_groundAttributes.Init(rows.data(), static_cast<uint32_t>(rows.size()));
        config->MarkLoaded(nullptr, 0);
        // A wand: the beam runs from "top" (y 2) down through "tip" (y 1).
        wand = MakeModel("wand", {varo::assetwriter::SkeletonBone{.name = "root"},
                                  varo::assetwriter::SkeletonBone{.name = "top", .parent = 0,
                                                                  .translation = {0.0f, 2.0f, 0.0f}},
                                  varo::assetwriter::SkeletonBone{.name = "tip", .parent = 1,
                                                                  .translation = {0.0f, -1.0f, 0.0f}}});
        ASSERT_NE(wand, nullptr);
    }
    void TearDown() override {
        data.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig)->m_groundAttributes.Clear();
        ObjectPhysicsFixture::TearDown();
    }
    // Ground whose top lies at y = 0 and whose filter word 1 holds `material` (word 0: `word0`).
    void Ground(uint32_t material, float centreX = 0.0f, float half = 200.0f, uint32_t word0 = 0x2) {
        AddStatic(plat::physics::Geometry::Box({half, 0.5f, half}), plat::physics::Pose{{centreX, -0.5f, 0.0f}},
                  {word0, material});
    }
    CScalingAlongGroundComponent* Beam(uint32_t put, float extra) {
        CompleteScalingAlongGroundClass();
        auto* beam = dynamic_cast<CScalingAlongGroundComponent*>(
            varo::CreateRegisteredObject(wand, 0, "CScalingAlongGroundComponent"_h));
        if (beam == nullptr) return nullptr;
        beam->GetBoneInfo().startBoneCrc = varo::hash32{"top"_h};
        beam->GetBoneInfo().endBoneCrc = varo::hash32{"tip"_h};
        beam->GetBoneInfo().extraLength = extra;
        beam->GetEffectInfo().putEffect = varo::hash32{put};
        return beam;
    }
    std::vector<EffectGroundAttribute> rows;
    test::PlayDataRootFixture data;
    varo::CModelObject* wand = nullptr;
};

TEST_F(GroundBeamTest, TheBeamMeetsTheGroundOnlyWhenLongEnough) {
    Ground(0x4);
    CScalingAlongGround beam;
    beam.startBoneCrc = varo::hash32{"top"_h};
    beam.endBoneCrc = varo::hash32{"tip"_h};
    varo::TVector3 hit, direction;
    uint32_t material = 0;
    EXPECT_FALSE(beam.Calc(&hit, &direction, &material, wand));  // ends at y 1, above the ground
    beam.extraLength = 1.5f;
    beam.endBoneOnGround = true;
    ASSERT_TRUE(beam.Calc(&hit, &direction, &material, wand));
    EXPECT_NEAR(hit.y, 0.0f, 1e-4f);
    EXPECT_NEAR(direction.y, 1.0f, 1e-4f);
    EXPECT_EQ(material, 0x4u);
    EXPECT_NEAR(beam.reverseDir.y, 1.0f, 1e-4f);
    EXPECT_NEAR(beam.hitPos.y, 0.0f, 1e-4f);
    // A bone the model lacks, or a beam of no length, casts nothing.
    beam.endBoneCrc = varo::hash32{"nose"_h};
    EXPECT_FALSE(beam.Calc(&hit, &direction, &material, wand));
    beam.endBoneCrc = varo::hash32{"top"_h};
    EXPECT_FALSE(beam.Calc(&hit, &direction, &material, wand));
}

TEST_F(GroundBeamTest, ARayReportsTheShapesAttributeOrTheMarkedGroundAndWritesNothingOnAMiss) {
    struct Case {
        uint32_t word0, word1, attribute;
    } cases[] = {
        {0x2, 0x12345678u, 0x345678u},  // the low 24 bits of word 1
        {0x42, 0x12345678u, 0x400u},  // bit 6 of word 0 marks the ground whatever word 1 says
        {0x40 | 0x2, 0, 0x400u},
    };
    CScalingAlongGround beam;
    for (const Case& c : cases) {
        Ground(c.word1, 0.0f, 200.0f, c.word0);
        varo::TVector3 pos, normal;
        uint32_t attribute = 0;
        const SCALING_ALONG_GROUND_RAY ray{beam, pos, normal, attribute};
        ASSERT_TRUE(CastScalingAlongGroundRay(ray, varo::TVector3(0.0f, 2.0f, 0.0f), varo::TVector3(0.0f, -1.0f, 0.0f),
                                              5.0f));
        EXPECT_EQ(attribute, c.attribute) << c.word0 << " " << c.word1;
        EXPECT_NEAR(pos.y, 0.0f, 1e-4f);
        EXPECT_NEAR(normal.y, 1.0f, 1e-4f);
        for (plat::physics::RigidActor* actor : actors) actor->Release();
        actors.clear();
    }
    Ground(0x4);
    varo::TVector3 pos(7.0f, 7.0f, 7.0f), normal(7.0f, 7.0f, 7.0f);
    uint32_t attribute = 99;
    const SCALING_ALONG_GROUND_RAY ray{beam, pos, normal, attribute};
    // No length, or a ray that stops short of the ground: false, outputs as they were.
    EXPECT_FALSE(CastScalingAlongGroundRay(ray, varo::TVector3(0.0f, 2.0f, 0.0f), varo::TVector3(0.0f, -1.0f, 0.0f),
                                           0.0f));
    EXPECT_FALSE(CastScalingAlongGroundRay(ray, varo::TVector3(0.0f, 2.0f, 0.0f), varo::TVector3(0.0f, -1.0f, 0.0f),
                                           1.0f));
    EXPECT_EQ(attribute, 99u);
    EXPECT_EQ(pos.x, 7.0f);
    EXPECT_EQ(normal.y, 7.0f);
}

TEST_F(GroundBeamTest, PutsFollowTheHitPointAtEqualIntervalsAndATeleportIsCapped) {
    Ground(0x1);
    BeamEffects effects;
    CScalingAlongGroundComponent* beam = Beam(kBeamPut, 2.0f);
    ASSERT_NE(beam, nullptr);
    beam->GetEffectInfo().attachEffect = varo::hash32{kBeamAttach};
    beam->Step();
    // The first hit makes the attach effect and one put.
    ASSERT_EQ(effects.plays.size(), 2u);
    EXPECT_EQ(effects.plays[0].effectId, kBeamAttach);
    EXPECT_EQ(effects.plays[1].effectId, kBeamPut);
    beam->Step();  // not moved: nothing more
    EXPECT_EQ(effects.plays.size(), 2u);
    // A jump of 1.6 with an interval of 0.5: three puts at 0, 1/3 and 2/3 of the way.
    wand->SetLocalPos(varo::TVector3(1.6f, 0.0f, 0.0f));
    beam->Step();
    ASSERT_EQ(effects.plays.size(), 5u);
    const float expected[3] = {0.0f, 1.6f / 3.0f, 3.2f / 3.0f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(effects.plays[2 + i].position.x, expected[i], 1e-3f) << i;
    // The attach effect stays on the hit point, with its out-animation switch.
    varo::CObject* attached = varo::FindObjectBySearchHandle(effects.objects[0]);
    EXPECT_NEAR(attached->GetLocalPos().x, 1.6f, 1e-3f);
    EXPECT_NE(attached->FindProperty("CEffectObjOutAnimProperty"_h), nullptr);
    // A teleport of 150 would put 300: capped, and the next interval starts from its end.
    wand->SetLocalPos(varo::TVector3(151.6f, 0.0f, 0.0f));
    beam->Step();
    EXPECT_EQ(vesk::PutEffectEqualIntervalPeek::GetLastPutCount(beam->GetEffectInfo()),
              CPutEffectEqualInterval::kMaxPutsPerUpdate);
    wand->SetLocalPos(varo::TVector3(152.2f, 0.0f, 0.0f));
    beam->Step();
    EXPECT_EQ(vesk::PutEffectEqualIntervalPeek::GetLastPutCount(beam->GetEffectInfo()), 1u);
}

TEST_F(GroundBeamTest, AMatchingGroundMaterialScalesSizeAndHold) {
    Ground(0x6);
    BeamEffects effects;
    CScalingAlongGroundComponent* beam = Beam(kBeamPut, 2.0f);
    ASSERT_NE(beam, nullptr);
    CPutEffectEqualInterval& put = beam->GetEffectInfo();
    put.durationRandMin = put.durationRandMax = 2.0f;
    put.lengthSpan = 0.9f;  // one put per unit step
    put.groundScaleRate = 3.0f;
    put.groundDurationRate = 0.5f;
    struct Case {
        uint8_t atr;
        float scale, hold;
    };
    const Case cases[] = {{0x2, 3.0f, 1.0f}, {0x8, 1.0f, 2.0f}, {0xFF, 1.0f, 2.0f}};  // 0xFF: -1, never
    float x = 0.0f;
    for (const Case& c : cases) {
        put.groundAtr = c.atr;
        effects.plays.clear();
        effects.objects.clear();
        x += 1.0f;
        wand->SetLocalPos(varo::TVector3(x, 0.0f, 0.0f));
        beam->Step();
        ASSERT_EQ(effects.plays.size(), 1u) << int(c.atr);
        EXPECT_FLOAT_EQ(effects.plays[0].scale.x, c.scale) << int(c.atr);
        EXPECT_FLOAT_EQ(effects.HoldOf(0), c.hold) << int(c.atr);
    }
}

TEST_F(GroundBeamTest, AForcedHitLastsOneUpdateAndRegistrationPreBuilds) {
    Ground(0x1);
    BeamEffects effects;
    CScalingAlongGroundComponent* beam = Beam(kBeamPut, 0.0f);  // too short to reach the ground
    ASSERT_NE(beam, nullptr);
    beam->GetBoneInfo().endBoneOnGround = true;
    beam->Step();
    EXPECT_TRUE(effects.plays.empty());
    const float point[3] = {0.3f, 1.25f, 0.0f};
    varo::ParamValue values[2] = {varo::ParamValue::Pointer(point), varo::ParamValue::Int(1)};
    EXPECT_TRUE(beam->OnMessage("ForceBeamHitPos"_h, values, 2, nullptr));
    EXPECT_TRUE(beam->OnMessage("ForceBeamHitPos"_h, values, 1, nullptr));  // too few: ignored
    beam->Step();
    ASSERT_EQ(effects.plays.size(), 1u);
    // The point's projection on the beam's line, lifted along -d.
    EXPECT_NEAR(effects.plays[0].position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(effects.plays[0].position.y, 1.25f + 0.0001f, 5e-5f);
    EXPECT_EQ(beam->GetBoneInfo().forced, 0u);
    beam->Step();  // the force is gone: a miss again
    EXPECT_EQ(effects.plays.size(), 1u);

    // What registration and detach do: the named effects are built and released, and the
    // first change point is drawn from its range.
    CPutEffectEqualInterval put;
    put.putEffect = varo::hash32{kBeamPut};
    put.putChangeEffect = varo::hash32{kBeamSpark};
    put.posChangeRandMin = 3;
    put.posChangeRandMax = 5;
    put.PreBuild();
    EXPECT_EQ(effects.prebuilt, (std::vector<uint32_t>{kBeamPut, kBeamSpark}));
    EXPECT_GE(put.nextChangeCount, 3u);
    EXPECT_LE(put.nextChangeCount, 5u);
    put.Release();
    EXPECT_EQ(effects.released, (std::vector<uint32_t>{kBeamPut, kBeamSpark}));
}

TEST_F(GroundBeamTest, ChangeBulletsComeEveryThreeToFiveBulletsAndNeverWithoutARange) {
    using varo::operator""_h;
    constexpr uint32_t kBullet = "put_bullet"_h, kChange = "put_change_bullet"_h;
    // Both commands have bullets: the put one flies 0x5006 and starts with 0x5007, the change
    // one flies 0x5008 and plays no start effect (its switch is off).
    CmdEffBulletInfo bullets[2]{};
    bullets[0].value3 = 0x5006;
    bullets[0].ints[1] = 0x5007;
    bullets[1].value3 = 0x5008;
    bullets[1].ints[1] = 0x5009;
    bullets[1].flag54 = 1;
    std::vector<CmdEffDefineInfo> defines(2);
    defines[0].id = kBullet;
    defines[0].bullet = &bullets[0];
    defines[1].id = kChange;
    defines[1].bullet = &bullets[1];
    if (defines[1].id < defines[0].id) std::swap(defines[0], defines[1]);
    auto* table = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    table->m_effectDefines.Init(defines.data(), 2);
    table->MarkLoaded(nullptr, 0);
    {
        BeamEffects effects;
        CPutEffectEqualInterval put;
        put.putCmdBullet = varo::hash32{kBullet};
        put.putCmdChangeBullet = varo::hash32{kChange};
        put.PreBuild();
        EXPECT_EQ(effects.prebuilt, (std::vector<uint32_t>{0x5006, 0x5007, 0x5008}));
        put.Release();
        EXPECT_EQ(effects.released, (std::vector<uint32_t>{0x5006, 0x5007, 0x5008}));
    }
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        CPutEffectEqualInterval put;
        put.putCmdBullet = varo::hash32{kBullet};
        put.putCmdChangeBullet = varo::hash32{kChange};
        put.posChangeRandMin = 3;
        put.posChangeRandMax = 5;
        put.PreBuild();
        std::vector<uint32_t> changes;  // the bullet numbers (0 the first) that were change bullets
        for (uint32_t made = 0; made < 40; ++made) {
            if (put.NextPutBullet(false) == kChange) changes.push_back(made);
            ++put.putCount;  // as a made bullet counts
        }
        ASSERT_GE(changes.size(), 7u);
        EXPECT_GE(changes[0], 3u);  // the fourth, fifth or sixth bullet
        EXPECT_LE(changes[0], 5u);
        for (size_t i = 1; i < changes.size(); ++i) {
            EXPECT_GE(changes[i] - changes[i - 1], 3u);
            EXPECT_LE(changes[i] - changes[i - 1], 5u);
        }
    }
    CPutEffectEqualInterval plain;
    plain.putCmdBullet = varo::hash32{kBullet};
    plain.putCmdChangeBullet = varo::hash32{kChange};
    plain.PreBuild();
    for (uint32_t made = 0; made < 10; ++made, ++plain.putCount) EXPECT_EQ(plain.NextPutBullet(false), kBullet);
    EXPECT_EQ(plain.NextPutBullet(true), "cb00010_ice_pillar"_h);
    // No command parameter on the owner (or no battle): no bullet, nothing counted.
    EXPECT_FALSE(plain.PutCmdBulletAt(varo::TVector3(0.0f, 0.0f, 0.0f), wand));
    EXPECT_EQ(plain.putCount, 10u);
    // A change command whose record has no bullet never takes the change point.
    bullets[0].value3 = 0;
    for (CmdEffDefineInfo& define : defines) {
        if (define.id == kChange) define.bullet = nullptr;
    }
    CPutEffectEqualInterval bare;
    bare.putCmdBullet = varo::hash32{kBullet};
    bare.putCmdChangeBullet = varo::hash32{kChange};
    bare.posChangeRandMin = bare.posChangeRandMax = 1;
    bare.PreBuild();
    for (uint32_t made = 0; made < 6; ++made, ++bare.putCount) EXPECT_EQ(bare.NextPutBullet(false), kBullet);
    table->m_effectDefines.Reset();
    table->ClearLoaded();
}

// "PutCmd" at each put: its record's effect where the put lands carries the command's hit for
// the owner's character; the put effect carries it when that effect cannot be made; nothing
// without a live character; without a command parameter and no army battle the owner is left
// alone.
TEST_F(GroundBeamTest, PutsCarryThePutCommandsHitOnItsEffectOrThePutEffect) {
    Ground(0x1);
    BeamEffects effects;
    constexpr uint32_t kPutCmdEffect = 0x5005;
    CmdEffPosDef pos{};
    std::vector<CmdEffDefineInfo> defines(1);
    defines[0].id = "put_cmd"_h;
    defines[0].phases[0].pos = &pos;
    defines[0].phases[0].value2 = static_cast<int32_t>(kPutCmdEffect);
    auto* table = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    table->m_effectDefines.Init(defines.data(), 1);
    table->MarkLoaded(nullptr, 0);
    auto manager = std::make_unique<CBattleManager>();
    ASSERT_TRUE(manager->CreateLists(7));
    CBattleManager* previous = SetBattleManager(manager.get());
    const uint32_t chara = manager->AddEnemyChara(0, 0);
    ASSERT_NE(chara, 0u);

    CScalingAlongGroundComponent* beam = Beam(kBeamPut, 2.0f);
    ASSERT_NE(beam, nullptr);
    CPutEffectEqualInterval& put = beam->GetEffectInfo();
    put.putCmd = varo::hash32{"put_cmd"_h};
    put.PreBuild();  // as registration does with the data in place
    EXPECT_NE(std::find(effects.prebuilt.begin(), effects.prebuilt.end(), kPutCmdEffect), effects.prebuilt.end());
    // Without a command parameter (and no army battle) the puts leave the owner as it was.
    beam->Step();
    ASSERT_EQ(effects.plays.size(), 1u);
    EXPECT_EQ(FindArmyHitCmdObj(wand), nullptr);

    FindOrAddCmdEffParam(wand)->m_owner = chara;
    const auto hitOf = [&](size_t i) {
        varo::CObject* object = varo::FindObjectBySearchHandle(effects.objects.at(i));
        return object != nullptr ? static_cast<const CBattleCmdEffParam*>(object->FindProperty("CBattleCmdEffParam"_h))
                                 : nullptr;
    };
    wand->SetLocalPos(varo::TVector3(0.6f, 0.0f, 0.0f));
    beam->Step();
    ASSERT_EQ(effects.plays.size(), 3u);
    EXPECT_EQ(effects.plays[1].effectId, kBeamPut);
    EXPECT_EQ(effects.plays[2].effectId, kPutCmdEffect);
    EXPECT_NEAR(effects.plays[2].position.x, effects.plays[1].position.x, 1e-4f);
    EXPECT_EQ(hitOf(1), nullptr);
    const CBattleCmdEffParam* hit = hitOf(2);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_owner, chara);
    EXPECT_EQ(hit->m_cmdId, "put_cmd"_h);
    EXPECT_EQ(hit->m_cmdDefine, &defines[0]);
    EXPECT_EQ(hit->m_hitPart, "cmn_hit"_h);

    // A record whose effect cannot be made: the put effect carries the hit.
    defines[0].phases[0].value2 = 0;
    wand->SetLocalPos(varo::TVector3(1.2f, 0.0f, 0.0f));
    beam->Step();
    ASSERT_EQ(effects.plays.size(), 4u);
    ASSERT_NE(hitOf(3), nullptr);
    EXPECT_EQ(hitOf(3)->m_cmdId, "put_cmd"_h);

    // The character gone: no hit.
    manager->DeleteChara(chara);
    wand->SetLocalPos(varo::TVector3(1.8f, 0.0f, 0.0f));
    beam->Step();
    ASSERT_EQ(effects.plays.size(), 5u);
    EXPECT_EQ(hitOf(4), nullptr);

    SetBattleManager(previous);
    table->m_effectDefines.Reset();
    table->ClearLoaded();
}

// A put's bullet hangs on the put effect's object, at its place; one whose carrier is gone
// stays where it was made.
TEST_F(GroundBeamTest, APutBulletHangsOnThePutEffect) {
    BeamEffects effects;
    CmdEffBulletInfo bullet{};
    bullet.value3 = 0x5006;
    bullet.value8 = static_cast<int32_t>("Shot"_h);
    std::vector<CmdEffDefineInfo> defines(1);
    defines[0].id = "put_bullet"_h;
    defines[0].bullet = &bullet;
    auto* table = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    table->m_effectDefines.Init(defines.data(), 1);
    table->MarkLoaded(nullptr, 0);
    CBattleManager manager;
    ASSERT_TRUE(manager.CreateLists(7));
    BTL_CMD_INFO cmd{};
    varo::CObject* carrier = varo::CreateObjectInArea<varo::CObject>(7, "put_carrier", nullptr, 0);
    ASSERT_NE(carrier, nullptr);
    carrier->SetLocalPos(varo::TVector3(2.0f, 0.0f, 3.0f));
    CMD_HIT_EFFECT_VALUES values;
    values.position = varo::TVector3(2.0f, 0.0f, 3.0f);
    values.placeAtPosition = 1;
    values.attachTo = carrier->GetSearchHandle();
    CCmdBulletComponent* made = CreateCmdHitEffect(manager, "put_bullet"_h, cmd, values);
    ASSERT_NE(made, nullptr);
    varo::CObject* object = made->GetObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetParent(), carrier);
    EXPECT_FLOAT_EQ(object->GetLocalPos().x, 0.0f);
    values.attachTo = 0x7FFF1234u;  // no such object
    made = CreateCmdHitEffect(manager, "put_bullet"_h, cmd, values);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetObject()->GetParent(), carrier);
    table->m_effectDefines.Reset();
    table->ClearLoaded();
}

TEST_F(GroundBeamTest, SparksTakeTheGroundsEffectAndTheCreatorEndsWithItsLife) {
    CompleteScalingAlongGroundClass();
    BeamEffects effects;
    struct Case {
        uint32_t material;
        uint32_t spark;  // 0: none
    };
    const Case cases[] = {{0x1, kBeamDirtSpark}, {0x2, 0}, {0x4, kBeamSpark}, {0x0, kBeamSpark}};
    float x = 0.0f;
    for (const Case& c : cases) {
        x += 10.0f;
        Ground(c.material, x, 2.0f);
        varo::CObject* holder = MakeObject("spark");
        auto* spark = dynamic_cast<CSparkCreaterComponent*>(
            varo::CreateRegisteredObject(holder, 0, "CSparkCreaterComponent"_h));
        ASSERT_NE(spark, nullptr);
        spark->Setup(SPARK_CREATE_INFO{wand->GetSearchHandle(), "top"_h, "tip"_h, 0}, kBeamSpark);
        spark->GetBeam().extraLength = 1.5f;
        wand->SetLocalPos(varo::TVector3(x, 0.0f, 0.0f));
        effects.plays.clear();
        spark->Step(0.1f);
        if (c.spark == 0) {
            EXPECT_TRUE(effects.plays.empty()) << c.material;
        } else {
            ASSERT_EQ(effects.plays.size(), 1u) << c.material;
            EXPECT_EQ(effects.plays[0].effectId, c.spark) << c.material;
        }
        // No life time: the first update keeps the object, the next deletes it.
        EXPECT_FALSE(holder->HasFlag(varo::kObjectPendingDelete));
        spark->Step(0.1f);
        EXPECT_TRUE(holder->HasFlag(varo::kObjectPendingDelete));
    }
    varo::CObject* holder = MakeObject("timed");
    auto* timed =
        dynamic_cast<CSparkCreaterComponent*>(varo::CreateRegisteredObject(holder, 0, "CSparkCreaterComponent"_h));
    ASSERT_NE(timed, nullptr);
    timed->Setup(SPARK_CREATE_INFO{wand->GetSearchHandle(), "top"_h, "tip"_h, 0}, kBeamSpark);
    timed->SetLifeTime(0.15f);
    timed->Step(0.1f);
    EXPECT_FALSE(holder->HasFlag(varo::kObjectPendingDelete));
    timed->Step(0.1f);
    EXPECT_TRUE(holder->HasFlag(varo::kObjectPendingDelete));
    EXPECT_EQ(vesk::SparkCreaterComponentPeek::GetLifeTime(*timed), 0.0f);
    // A creator whose owner is gone makes nothing and still ends with its life.
    varo::CObject* orphanHolder = MakeObject("orphan");
    auto* orphan = dynamic_cast<CSparkCreaterComponent*>(
        varo::CreateRegisteredObject(orphanHolder, 0, "CSparkCreaterComponent"_h));
    ASSERT_NE(orphan, nullptr);
    orphan->Setup(SPARK_CREATE_INFO{0xDEAD0001u, "top"_h, "tip"_h, 0}, kBeamSpark);
    orphan->SetLifeTime(0.15f);
    effects.plays.clear();
    orphan->Step(0.1f);
    orphan->Step(0.1f);
    EXPECT_TRUE(effects.plays.empty());
    EXPECT_TRUE(orphanHolder->HasFlag(varo::kObjectPendingDelete));
}

// With the beam ending on the ground, the wand's light data takes the beam rows and so do its
// particle object and that object's particle children, in the wand's beam mode.
TEST_F(GroundBeamTest, BeamLightReachesTheOwnersParticles) {
    varo::test::OneParticleSet controller;
    Ground(0x1);
    BeamEffects effects;
    CScalingAlongGroundComponent* beam = Beam(kBeamPut, 1.5f);
    ASSERT_NE(beam, nullptr);
    beam->GetBoneInfo().endBoneOnGround = true;
    auto* light = dynamic_cast<CEffectLightData*>(varo::CreateRegisteredObject(wand, 0, "CEffectLightData"_h));
    ASSERT_NE(light, nullptr);
    light->m_useEffBeam = 1;
    varo::CObject* set = varo::CreateObjectInArea<varo::CObject>(7, "ptl_set", nullptr, 0);
    varo::CObject* emitter = varo::CreateObjectInArea<varo::CObject>(7, "ptl_emitter", set, 0);
    ASSERT_NE(varo::CreateRegisteredObject(emitter, 0, "CParticleObjComponent"_h), nullptr);
    controller.owner = wand->GetSearchHandle();
    controller.set = set;
    beam->Step();
    for (varo::CObject* o : {static_cast<varo::CObject*>(wand), set, emitter}) {
        auto* lit = dynamic_cast<CEffectLightData*>(o->FindProperty("CEffectLightData"_h));
        ASSERT_NE(lit, nullptr) << o->GetName();
        EXPECT_EQ(lit->m_useEffBeam, 1u);
        EXPECT_NEAR(lit->m_rows[1].y, 1.0f, 1e-4f) << o->GetName();  // the ground's normal
        EXPECT_NEAR(lit->m_rows[2].y, 0.0f, 1e-4f) << o->GetName();  // the hit on the ground
    }
}

}  // namespace
}  // namespace vesk
