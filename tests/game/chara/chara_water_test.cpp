// A character in water, over a scripted physics scene whose water box (query word 0x40) has its
// surface at y = 0.5: the water probes' enter, leave, standing and moving effects and their gates,
// the jump splash, the data-set probe array and its clamped count, and the wetness profile rising
// and drying on an injected step time, its fallbacks, its light rows and its upload.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/component_type.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "engine/render/device/render_device.h"
#include "engine/runtime/frame_clock.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_param.h"
#include "game/chara/look/chara_water_effect.h"
#include "game/chara/look/chara_water_wet.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/light/chara_light_data.h"
#include "platform/gfx/gfx.h"
#include "platform/physics/clothing.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/chara_water_effect_peek.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/peek/game/chara/look/chara_water_wet_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;
using varo::PropertyValueRecord;
using varo::TVector3;

constexpr uint32_t kDown = "splash_down"_h;
constexpr uint32_t kUp = "splash_up"_h;
constexpr uint32_t kDynamic = "ripple_move"_h;
constexpr uint32_t kStatic = "ripple_stand"_h;
constexpr float kDt = 1.0f / 32.0f;

// Every play makes a plain object with an effect component; plays can be refused; resource
// requests and releases are recorded.
class WaterEffects final : public varo::IEffectController {
public:
    struct Play {
        uint32_t effectId;
        TVector3 position;
        varo::TVector4 rotation;
        TVector3 scale;
    };
    WaterEffects() : m_previous(varo::SetEffectController(this)) {}
    ~WaterEffects() override { varo::SetEffectController(m_previous); }

    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(Play{request.effectId, request.position, request.rotation, request.scale});
        if (refuse) return nullptr;
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "effect", nullptr, 0);
        if (object == nullptr) return nullptr;
        auto component = std::make_unique<varo::CEffectObjComponent>();
        component->SetObject(object);
        varo::CEffectObjComponent* made = component.get();
        m_live[object->GetSearchHandle()] = {object, std::move(component)};
        return made;
    }
    varo::CObject* GetEffectObject(uint32_t handle) override {
        const auto it = m_live.find(handle);
        return it != m_live.end() ? it->second.first : nullptr;
    }
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        const auto it = m_live.find(handle);
        return it != m_live.end() ? it->second.second.get() : nullptr;
    }
    varo::CResEffectBase* PreBuildById(uint32_t effectId) override {
        requested.push_back(effectId);
        // Never read: only whether the request succeeded matters.
        return grant ? reinterpret_cast<varo::CResEffectBase*>(&m_token) : nullptr;
    }
    void ReleaseEffectResource(uint32_t effectId) override { released.push_back(effectId); }

    uint32_t Count(uint32_t effectId) const {
        uint32_t n = 0;
        for (const Play& p : plays) n += p.effectId == effectId ? 1u : 0u;
        return n;
    }
    void Vanish(uint32_t handle) { m_live.erase(handle); }

    std::vector<Play> plays;
    std::vector<uint32_t> requested;
    std::vector<uint32_t> released;
    bool refuse = false;
    bool grant = false;

private:
    varo::IEffectController* m_previous;
    std::map<uint32_t, std::pair<varo::CObject*, std::unique_ptr<varo::CEffectObjComponent>>> m_live;
    alignas(16) unsigned char m_token[16] = {};
};

PropertyValueRecord Rec(uint32_t hash, ParamValue value, uint16_t descendants = 0, uint16_t element = 0) {
    PropertyValueRecord r;
    r.m_nameHash = hash;
    r.m_value = value;
    r.m_descendantCount = descendants;
    r.m_elementIndex = element;
    return r;
}

class CharaWaterTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        ASSERT_TRUE(CompleteCharaWaterEffectClass() || !varo::IsClassCreatorPending(
                                                           varo::FindClassRegistration("CCharaWaterEffectComponent"_h)));
        // The water: a box whose surface lies at y = 0.5.
        AddStatic(plat::physics::Geometry::Box({20.0f, 1.0f, 20.0f}), plat::physics::Pose{{0.0f, -0.5f, 0.0f}},
                  {0x40});
        // A hip one unit above the feet, a toe just above them; "eye" stands on the hip.
        varo::assetwriter::SkeletonBone root;
        root.name = "root";
        varo::assetwriter::SkeletonBone hip;
        hip.name = "hip";
        hip.parent = 0;
        hip.translation = {0.0f, 1.0f, 0.0f};
        varo::assetwriter::SkeletonBone toe;
        toe.name = "toe";
        toe.parent = 0;
        toe.translation = {0.0f, 0.05f, 0.0f};
        varo::assetwriter::SkeletonBone eye;
        eye.name = "eye";
        eye.parent = 1;
        chara = MakeModel("wader", {root, hip, toe, eye});
        ASSERT_NE(chara, nullptr);
        act = FindOrAddCharaActParam(chara);
        ASSERT_NE(act, nullptr);
        act->m_charaColGroundMat = 0x400;
    }
    CCharaWaterEffectComponent* Water(uint32_t probes = 1) {
        auto* water = dynamic_cast<CCharaWaterEffectComponent*>(chara->FindProperty("CCharaWaterEffectComponent"_h, true));
        if (water == nullptr || !water->SetupParams(probes)) return nullptr;
        for (uint32_t i = 0; i < probes; ++i) {
            CCharaWaterEffectComponent::WATER_EFF_INFO& p = water->GetParams()[i];
            p.startNull = "hip"_h;
            p.endNull = "toe"_h;
            p.moveSpeed = 2.0f;
            p.downEffId = kDown;
            p.upEffId = kUp;
            p.dynamicEffId = kDynamic;
            p.staticEffId = kStatic;
        }
        return water;
    }
    void Step(varo::CComponent* component, float dt = kDt) {
        component->SetTimes(dt, 1.0f);
        component->UpdatePhase02();
    }
    void At(float x, float y) { chara->SetLocalPos(TVector3(x, y, 0.0f)); }

    varo::CModelObject* chara = nullptr;
    CCharaActParam* act = nullptr;
};

TEST_F(CharaWaterTest, TheTablesTheTypeAndTheDataSetProbeArrayWithItsClampedCount) {
    const varo::PropertyDescTable* table = CCharaWaterEffectComponent::PropertyTable();
    const char* names[] = {"m_paramsInfoNum", "ParamsNum",        "Param",           "m_jumpDownEffId",
                           "m_jumpUpEffId",   "m_jumpMoveSpeed", "m_isForcedUpdate"};
    ASSERT_EQ(table->m_count, 7u);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_STREQ(table->m_entries[i].m_name, names[i]) << i;
    EXPECT_EQ(CCharaWaterEffectComponent::WATER_EFF_INFO::PropertyTable()->m_count, 8u);
    auto* water = dynamic_cast<CCharaWaterEffectComponent*>(chara->FindProperty("CCharaWaterEffectComponent"_h, true));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->GetComponentType()->GetPhaseMask(), varo::kPhase02);
    EXPECT_FLOAT_EQ(water->m_jumpMoveSpeed, 8.0f);
    EXPECT_EQ(FindCharaWaterEffectComponent(chara), water);

    const auto apply = [water](std::vector<PropertyValueRecord> records) {
        varo::ApplyPropertyValues(water->GetPropertyTable(), water, records.data(), static_cast<uint32_t>(records.size()));
    };
    apply({Rec("m_paramsInfoNum"_h, ParamValue::Int(5))});  // nothing to count yet
    EXPECT_EQ(vesk::CharaWaterEffectComponentPeek::GetParamsInfoNum(*water), 0u);
    apply({Rec("ParamsNum"_h, ParamValue::Int(2)), Rec("Param"_h, ParamValue::Int(0), 2, 1),
           Rec("startNull"_h, ParamValue::UInt("hip"_h)), Rec("radius"_h, ParamValue::Float(0.2f)),
           Rec("m_paramsInfoNum"_h, ParamValue::Int(40)), Rec("m_jumpDownEffId"_h, ParamValue::UInt(kDown))});
    ASSERT_NE(water->GetParams(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(water->GetParams()) % 16, 0u);
    EXPECT_EQ(vesk::CharaWaterEffectComponentPeek::GetParamsInfoNum(*water), 2u);  // clamped to the records taken
    EXPECT_EQ(water->GetParams()[1].startNull, "hip"_h);
    EXPECT_FLOAT_EQ(water->GetParams()[1].radius, 0.2f);
    EXPECT_EQ(water->m_jumpDownEffId, kDown);
    apply({Rec("ParamsNum"_h, ParamValue::Int(6))});  // set up once
    EXPECT_EQ(vesk::CharaWaterEffectComponentPeek::GetParamsCapacity(*water), 2u);
    apply({Rec("m_paramsInfoNum"_h, ParamValue::Int(1)), Rec("Param"_h, ParamValue::Int(0), 1, 1),
           Rec("endNull"_h, ParamValue::UInt("toe"_h))});
    EXPECT_EQ(water->GetParams()[1].endNull, 0u);  // past the lowered count
}

TEST_F(CharaWaterTest, EnterStandMoveAndLeaveEachPlayTheirEffect) {
    WaterEffects effects;
    CCharaWaterEffectComponent* water = Water();
    ASSERT_NE(water, nullptr);
    CCharaWaterEffectComponent::WATER_EFF_INFO& probe = water->GetParams()[0];
    // Placed already in water: no enter splash, but standing from the next frame.
    At(0.0f, 0.0f);
    Step(water);
    EXPECT_EQ(water->GetWaterHitCount(), 1u);
    EXPECT_EQ(probe.state, CCharaWaterEffectComponent::kNothing);
    EXPECT_TRUE(effects.plays.empty());
    EXPECT_NEAR(probe.hitPoint.y, 0.5f, 1e-4f);
    EXPECT_NEAR(probe.hitNormal.y, 1.0f, 1e-4f);
    // Out of the water: the leave splash at the last hit point; back in: the enter splash.
    At(0.0f, 3.0f);
    Step(water);
    EXPECT_EQ(probe.state, CCharaWaterEffectComponent::kLeave);
    EXPECT_EQ(water->GetWaterHitCount(), 0u);
    ASSERT_EQ(effects.Count(kUp), 1u);
    EXPECT_NEAR(effects.plays.back().position.y, 0.5f, 1e-4f);
    // The splash turns only about up on a level surface.
    EXPECT_NEAR(effects.plays.back().rotation.x, 0.0f, 1e-5f);
    EXPECT_NEAR(effects.plays.back().rotation.z, 0.0f, 1e-5f);
    At(0.0f, 0.0f);
    Step(water);
    EXPECT_EQ(probe.state, CCharaWaterEffectComponent::kEnter);
    EXPECT_EQ(effects.Count(kDown), 1u);
    // 1 unit per second against a move speed of 2: standing; the effect made once, then kept.
    for (int i = 1; i <= 3; ++i) {
        At(kDt * static_cast<float>(i), 0.0f);
        Step(water);
        EXPECT_EQ(probe.state, CCharaWaterEffectComponent::kStanding) << i;
    }
    EXPECT_EQ(effects.Count(kStatic), 1u);
    ASSERT_NE(probe.staticHandle, 0u);
    varo::CObject* ripple = effects.GetEffectObject(probe.staticHandle);
    ASSERT_NE(ripple, nullptr);
    EXPECT_NEAR(ripple->GetLocalPos().x, 3.0f * kDt, 1e-5f);
    EXPECT_TRUE(varo::EffectObjComponentPeek::GetHoldFlag(*effects.GetEffectComponent(probe.staticHandle)));
    // 3 units per second: moving.
    At(3.0f * kDt + 3.0f * kDt, 0.0f);
    Step(water);
    EXPECT_EQ(probe.state, CCharaWaterEffectComponent::kMoving);
    EXPECT_EQ(effects.Count(kDynamic), 1u);
    // A running effect that ended is played anew.
    effects.Vanish(probe.staticHandle);
    Step(water);
    EXPECT_EQ(probe.state, CCharaWaterEffectComponent::kStanding);
    EXPECT_EQ(effects.Count(kStatic), 2u);
}

TEST_F(CharaWaterTest, ProbesRunOnlyOnWaterGroundWhileShownAndSkipWhatTheyCannotMeasure) {
    WaterEffects effects;
    CCharaWaterEffectComponent* water = Water(3);
    ASSERT_NE(water, nullptr);
    water->GetParams()[1].endNull = "hip"_h;  // length 0: never in water
    water->GetParams()[2].endNull = "no_such_node"_h;  // skipped
    water->GetParams()[2].state = 77;
    At(0.0f, 0.0f);
    Step(water);
    EXPECT_EQ(water->GetWaterHitCount(), 1u);
    EXPECT_EQ(water->GetParams()[1].inWater, 0u);
    EXPECT_EQ(water->GetParams()[2].state, 77u);
    // Water with another bit is not water ground; the forced flag runs the probes anyway.
    act->m_charaColGroundMat = 0x401;
    Step(water);
    EXPECT_FALSE(vesk::CharaWaterEffectComponentPeek::IsActiveInWater(*water));
    EXPECT_EQ(water->GetWaterHitCount(), 0u);
    water->m_isForcedUpdate = true;
    Step(water);
    EXPECT_EQ(water->GetWaterHitCount(), 1u);
    // A faded model stops the probes, and coming back plays no enter splash.
    chara->GetModel().m_alpha = 0.5f;
    Step(water);
    EXPECT_FALSE(vesk::CharaWaterEffectComponentPeek::IsActiveInWater(*water));
    At(0.0f, 3.0f);
    Step(water);  // left the water while inactive: no leave splash either
    chara->GetModel().m_alpha = 1.0f;
    Step(water);
    At(0.0f, 0.0f);
    chara->SetFlag(varo::kObjectDisplay, false);
    Step(water);
    EXPECT_FALSE(vesk::CharaWaterEffectComponentPeek::IsActiveInWater(*water));
    chara->SetFlag(varo::kObjectDisplay, true);
    Step(water);
    EXPECT_EQ(effects.Count(kUp), 0u);
    // Out then in again while active: the splash of the segment swept as a sphere too.
    water->GetParams()[0].radius = 0.2f;
    At(0.0f, 3.0f);
    Step(water);
    EXPECT_EQ(effects.Count(kUp), 1u);
}

TEST_F(CharaWaterTest, AFailedPlayAsksForTheResourceOnceAndDetachGivesBackWhatWasGranted) {
    WaterEffects effects;
    CCharaWaterEffectComponent* water = Water();
    ASSERT_NE(water, nullptr);
    At(0.0f, 3.0f);
    Step(water);
    effects.refuse = true;
    effects.grant = true;
    At(0.0f, 0.0f);
    Step(water);  // enter: refused, the resource asked for, refused again
    EXPECT_EQ(effects.Count(kDown), 2u);
    EXPECT_EQ(effects.requested, std::vector<uint32_t>{kDown});
    EXPECT_EQ(water->GetParams()[0].loaded[0], 1u);
    At(0.0f, 3.0f);
    Step(water);
    At(0.0f, 0.0f);
    Step(water);  // the resource was granted before: no second request
    EXPECT_EQ(effects.requested.size(), 2u);  // the leave splash's own
    EXPECT_EQ(effects.Count(kDown), 3u);
    chara->RemoveProperty(water);
    EXPECT_EQ(effects.released, (std::vector<uint32_t>{kDown, kUp}));
}

TEST_F(CharaWaterTest, AFastJumpIntoTheWaterPlaysTheJumpSplashAtTheWaterUnderTheCharacter) {
    WaterEffects effects;
    CCharaWaterEffectComponent* water = Water();
    ASSERT_NE(water, nullptr);
    water->m_jumpDownEffId = "jump_in"_h;
    water->m_jumpUpEffId = "jump_out"_h;
    At(0.0f, 3.0f);
    Step(water);
    At(0.2f, 0.0f);  // three units in one step: fast
    Step(water);
    EXPECT_EQ(effects.Count("jump_in"_h), 1u);
    EXPECT_EQ(effects.Count(kDown), 0u);  // the jump stands for the probes' splashes
    EXPECT_NEAR(vesk::CharaWaterEffectComponentPeek::GetJumpPoint(*water).y, 0.5f, 1e-4f);
    EXPECT_NEAR(vesk::CharaWaterEffectComponentPeek::GetJumpPoint(*water).x, 0.2f, 1e-4f);
    At(0.2f, 3.0f);
    Step(water);
    EXPECT_EQ(effects.Count("jump_out"_h), 1u);
    // Slowly in: the probe's own splash.
    At(0.2f, 0.45f);
    Step(water);
    At(0.2f, 0.3f);
    Step(water);
    EXPECT_EQ(effects.Count("jump_in"_h), 1u);
    EXPECT_EQ(effects.Count(kDown), 1u);
}

// The game data outlives the objects (made first, given back last).
class CharaWaterScaleTest : public CharaWaterTest {
protected:
    test::PlayDataRootFixture data;
};

// The splashes take the character's scale from the command-effect data once it exists: the scale
// its foot-smoke rule gives the character; without the rule they keep 1, and the data is asked
// only once.
TEST_F(CharaWaterScaleTest, TheSplashesTakeTheCharactersFootSmokeScaleOnceTheDataExists) {
    WaterEffects effects;
    GDSCmdEffConfig* table = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    ASSERT_NE(table, nullptr);
    CmdEffSclKindItem item{};
    item.scale = 1.5f;
    CmdEffSclKindDef smoke{"foot_smoke_scale"_h, {}};
    smoke.items.Init(&item, 1);
    for (const bool withRule : {false, true}) {
        SCOPED_TRACE(withRule ? "with the rule" : "without it");
        chara->RemoveProperty(chara->FindProperty("CCharaWaterEffectComponent"_h, false));
        CCharaWaterEffectComponent* water = Water();
        ASSERT_NE(water, nullptr);
        At(0.0f, 3.0f);
        Step(water);  // the data does not exist yet: asked again at the next update
        table->m_scaleKinds.Init(withRule ? &smoke : nullptr, withRule ? 1u : 0u);
        table->MarkLoaded(nullptr, 0);
        At(0.0f, 0.0f);
        Step(water);
        const float expected = withRule ? 1.5f : 1.0f;
        EXPECT_FLOAT_EQ(vesk::CharaWaterEffectComponentPeek::GetEffectScale(*water).y, expected);
        ASSERT_FALSE(effects.plays.empty());
        EXPECT_FLOAT_EQ(effects.plays.back().scale.x, expected);
        item.scale = 3.0f;  // asked once: a later answer changes nothing
        At(0.0f, 3.0f);
        Step(water);
        EXPECT_FLOAT_EQ(effects.plays.back().scale.z, expected);
        item.scale = 1.5f;
        table->m_scaleKinds.Reset();
        data.Unload(GameDataSlot::CmdEffConfig);
    }
}

// ---- wetness ----

class CharaWetTest : public CharaWaterTest {
protected:
    void SetUp() override {
        CharaWaterTest::SetUp();
        plat::gfx::CreateFactory(&factory);
        varo::SetRenderDeviceObjects({&device, device.GetImmediateContext(), factory});
        CCharaParam* param = AddCharaParam(chara);
        ASSERT_NE(param, nullptr);
        param->m_height = 1.5f;
        wet = FindOrAddCharaWaterWetComponent(chara);
        ASSERT_NE(wet, nullptr);
    }
    void TearDown() override {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::SetRenderDeviceObjects({});
        if (factory != nullptr) factory->Release();
        CharaWaterTest::TearDown();
    }
    float Band(uint32_t i) const { return vesk::CharaWaterWetComponentPeek::GetProfile(*wet)[i]; }

    plat::gfx::Device device;
    plat::gfx::Factory* factory = nullptr;
    CCharaWaterWetComponent* wet = nullptr;
};

TEST_F(CharaWetTest, StandingInWaterWetsBandsToTheLineWithASoftEdgeAndUploadsThem) {
    EXPECT_EQ(wet->GetComponentType()->GetPhaseMask(), varo::kPhase02 | varo::kPhase08);
    EXPECT_FLOAT_EQ(wet->GetHeight(), 1.5f);
    EXPECT_FLOAT_EQ(wet->m_dryTime, 5.0f);
    At(0.0f, 0.0f);
    Step(wet);
    EXPECT_NEAR(act->m_waterDepth, 0.5f, 1e-4f);
    EXPECT_NEAR(vesk::CharaWaterWetComponentPeek::GetMeasuredLevel(*wet), 0.6f, 1e-4f);
    // Fully wet up to (0.6 - 0.1) / 1.5 of the height, fading to 0.6 / 1.5, dry above.
    for (uint32_t i = 0; i < 64; ++i) {
        const float x = static_cast<float>(i) / 64.0f;
        const float low = 0.5f / 1.5f, top = 0.6f / 1.5f;
        float expected = 0.0f;
        if (x <= low) {
            expected = 1.0f;
        } else if (x <= top) {
            const float h = (x - low) / (top - low);
            expected = 1.0f - h * h;
        }
        EXPECT_NEAR(Band(i), expected, 2e-3f) << i;
    }
    EXPECT_TRUE(vesk::CharaWaterWetComponentPeek::IsStillWet(*wet));
    // The upload: the other buffer becomes current and holds the profile.
    const varo::CUniformBlock* before = wet->GetCurrentWetBuffer();
    ASSERT_NE(before, nullptr);
    wet->UpdatePhase08();
    const varo::CUniformBlock* current = wet->GetCurrentWetBuffer();
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current, before);
    const float* uploaded = reinterpret_cast<const float*>(current->GetDeviceBuffer()->GetBytes());
    ASSERT_NE(uploaded, nullptr);
    for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(uploaded[i], Band(i)) << i;
}

TEST_F(CharaWetTest, OutOfTheWaterEveryBandDriesAtItsRateUntilTheProfileRests) {
    At(0.0f, 0.0f);
    Step(wet);
    act->m_charaColGroundMat = 0;
    At(0.0f, 3.0f);
    Step(wet, 0.5f);
    EXPECT_EQ(wet->GetCurrentLevel(), 0.0f);
    EXPECT_NEAR(act->m_waterDepth, 0.5f, 1e-4f);  // kept off water ground
    EXPECT_NEAR(Band(0), 0.9f, 1e-5f);
    for (int i = 0; i < 9; ++i) Step(wet, 0.5f);
    EXPECT_EQ(Band(0), 0.0f);
    EXPECT_FALSE(vesk::CharaWaterWetComponentPeek::IsStillWet(*wet));
    // A frozen character dries with the frame time even when its own step is 0.
    wet->SetWet(0.28f, 1.0f);
    Step(wet, 0.25f);  // 0.03 s of the forced wetting left
    EXPECT_FLOAT_EQ(Band(63), 1.0f);  // the forced level covers the whole height
    varo::SetFrameTime(0.05f);
    Step(wet, 0.0f);
    EXPECT_FLOAT_EQ(Band(63), 1.0f);  // no step, no drying
    EXPECT_TRUE(wet->OnMessage("CharaStateFreeze"_h, nullptr, 0, nullptr));
    EXPECT_TRUE(wet->IsFrozen());
    Step(wet, 0.0f);
    EXPECT_FALSE(wet->IsFrozen());
    EXPECT_NEAR(Band(63), 1.0f - 0.05f / 5.0f, 1e-5f);
    varo::ResetFrameClock();
}

TEST_F(CharaWetTest, SetWetSoaksADryCharacterFromFeetToTopForItsTimeThenItDries) {
    act->m_charaColGroundMat = 0;
    At(0.0f, 3.0f);
    Step(wet);
    EXPECT_FALSE(vesk::CharaWaterWetComponentPeek::IsStillWet(*wet));  // dry and no level: the profile rests
    wet->SetWet(3.0f, 1.0f);
    for (int i = 0; i < 5; ++i) Step(wet, 0.5f);  // 2.5 of the 3 seconds
    EXPECT_NEAR(wet->GetCurrentLevel(), 1.6f, 1e-5f);
    for (uint32_t i = 0; i < 64; ++i) EXPECT_FLOAT_EQ(Band(i), 1.0f) << i;
    Step(wet, 0.5f);  // the forced time is over
    EXPECT_EQ(wet->GetCurrentLevel(), 0.0f);
    EXPECT_NEAR(Band(10), 0.9f, 1e-5f);
}

TEST_F(CharaWetTest, ValuesThatWouldDivideByZeroFallBack) {
    wet->m_wetFadeLen = 0.0f;
    wet->m_dryTime = 0.0f;
    At(0.0f, 0.0f);
    Step(wet, 0.5f);
    for (uint32_t i = 0; i < 64; ++i) EXPECT_TRUE(std::isfinite(Band(i))) << i;
    act->m_charaColGroundMat = 0;
    Step(wet, 0.5f);
    EXPECT_NEAR(Band(0), 0.9f, 1e-5f);  // dried over 5 seconds, never wetted
    // A height of 0 counts as 1.5: a forced wetting covers every band without a NaN.
    varo::CModelObject* flat = MakeModel("flat", {varo::assetwriter::SkeletonBone{.name = "root"}});
    ASSERT_NE(flat, nullptr);
    CCharaParam* param = AddCharaParam(flat);
    ASSERT_NE(param, nullptr);
    param->m_height = 0.0f;
    CCharaWaterWetComponent* other = FindOrAddCharaWaterWetComponent(flat);
    ASSERT_NE(other, nullptr);
    other->SetWet(1.0f, 1.0f);
    Step(other, 0.5f);
    for (uint32_t i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ(vesk::CharaWaterWetComponentPeek::GetProfile(*other)[i], 1.0f) << i;
}

// Three cloth vertices: a position block (12 bytes each) then the texture block (16 bytes each)
// whose fourth float takes the channel's second float over the height.
TEST_F(CharaWetTest, AWetClothTakesItsVerticesHeightsFromItsNamedChannel) {
    auto data = std::make_shared<plat::physics::ClothingAssetData>();
    plat::physics::ClothingChannel channel;
    channel.name = "height";
    channel.format = plat::physics::kFormatFloat2;
    channel.count = 3;
    const float pairs[6] = {9.0f, 0.0f, 9.0f, 0.75f, 9.0f, 1.5f};
    channel.data.resize(sizeof pairs);
    std::memcpy(channel.data.data(), pairs, sizeof pairs);
    data->channels.push_back(channel);
    plat::physics::ClothingAsset mesh("skirt", data);
    uint8_t elements[2][8] = {{1, 0, 0, 12, 0, 0, 0, 0}, {10, 0, 5, 16, 2, 0, 0, 0}};
    std::vector<float> vertices(3 * 3 + 3 * 4, -1.0f);
    uint32_t vertexCount = 3;
    uint32_t elementCount = 2;
    uint32_t channelHash = "height"_h;
    void* args[6] = {vertices.data(), &vertexCount, elements, &elementCount, &mesh, &channelHash};
    // Dry: nothing is written.
    EXPECT_FALSE(wet->OnMessage("physicsClothVertexUpdate"_h, args, 6, nullptr));
    EXPECT_EQ(vertices[9 + 3], -1.0f);
    wet->SetWet(1.0f, 1.0f);
    Step(wet, 0.1f);
    ASSERT_TRUE(vesk::CharaWaterWetComponentPeek::IsStillWet(*wet));
    EXPECT_FALSE(wet->OnMessage("physicsClothVertexUpdate"_h, args, 5, nullptr));
    ASSERT_TRUE(wet->OnMessage("physicsClothVertexUpdate"_h, args, 6, nullptr));
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(vertices[9 + k * 4 + 3], 0.5f * static_cast<float>(k)) << k;
        EXPECT_EQ(vertices[9 + k * 4 + 2], -1.0f) << k;
    }
    EXPECT_EQ(vertices[0], -1.0f);
    // No such channel, a channel of another count, a height element of another usage or too small.
    channelHash = "other"_h;
    EXPECT_FALSE(wet->OnMessage("physicsClothVertexUpdate"_h, args, 6, nullptr));
    channelHash = "height"_h;
    vertexCount = 2;
    EXPECT_FALSE(wet->OnMessage("physicsClothVertexUpdate"_h, args, 6, nullptr));
    vertexCount = 3;
    elements[1][4] = 1;
    EXPECT_FALSE(wet->OnMessage("physicsClothVertexUpdate"_h, args, 6, nullptr));
    elements[1][4] = 2;
    elements[1][3] = 8;
    EXPECT_FALSE(wet->OnMessage("physicsClothVertexUpdate"_h, args, 6, nullptr));
}

TEST_F(CharaWetTest, TheLightRowsGoToTheLightDataAndItsDrawBindsTheBuffer) {
    EXPECT_FALSE(wet->OnMessage("charaLightUpdateUniform"_h, nullptr, 1, nullptr));  // no light data
    EXPECT_FALSE(wet->OnMessage("physicsClothVertexUpdate"_h, nullptr, 6, nullptr));
    EXPECT_FALSE(wet->OnMessage("anythingElse"_h, nullptr, 0, nullptr));
    auto* light = dynamic_cast<CCharaLightData*>(chara->FindProperty("CCharaLightData"_h, true));
    if (light == nullptr) GTEST_SKIP() << "no character light class";
    wet->m_diffuseMulParam = varo::CVector2{0.5f, 0.25f};
    EXPECT_TRUE(wet->OnMessage("charaLightUpdateUniform"_h, nullptr, 1, nullptr));
    EXPECT_FLOAT_EQ(light->m_params.wetParam.x, 0.5f);
    EXPECT_FLOAT_EQ(light->m_params.wetParam.y, 0.25f);
    EXPECT_FLOAT_EQ(light->m_params.wetParam.z, 1.0f / 1.5f);
    EXPECT_FLOAT_EQ(light->m_params.wetDiffuseColor.x, 0.65f);
    EXPECT_FLOAT_EQ(light->m_params.wetSpecularColor.z, 0.6f);
    // Detach gives both buffers back.
    chara->RemoveProperty(wet);
    wet = nullptr;
}

}  // namespace
}  // namespace vesk
