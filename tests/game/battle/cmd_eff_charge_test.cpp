// Charge effects: what a start refuses and what it records; levels that change motions, play
// their level-up effect and hold the effects; firing by a fire effect or by hand-over, once; and
// releasing or cancelling some or all of the three effects.
#include <gtest/gtest.h>

#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/sound/motion_sound_component.h"
#include "game/sound/motion_sound_set.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/game/battle/charge_effects_fake.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/sound_stub.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CmdEffChargeTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        TermCmdEffectInstances();
        ASSERT_TRUE(GetCmdEffectInstanceManager().Init(7, 0, 7, 4));
        // Level 0 starts with "grow", level 1 loops "glow" and plays "lv_up" with "lv_mot"; level
        // 2 names "none" and changes no motion.
        const int32_t names[3][3] = {{static_cast<int32_t>("in0"_h), static_cast<int32_t>("grow"_h),
                                      static_cast<int32_t>("out0"_h)},
                                     {static_cast<int32_t>("in1"_h), static_cast<int32_t>("glow"_h),
                                      static_cast<int32_t>("out1"_h)},
                                     {static_cast<int32_t>("in2"_h), static_cast<int32_t>("none"_h),
                                      static_cast<int32_t>("out2"_h)}};
        for (uint32_t i = 0; i < 3; ++i) {
            levels[i] = CmdEffChargeItem{};
            for (uint32_t n = 0; n < 3; ++n) levels[i].values[n] = names[i][n];
            levels[i].values[3] = static_cast<int32_t>("lv_up"_h) + static_cast<int32_t>(i);
            levels[i].values[4] = static_cast<int32_t>("lv_mot"_h);
        }
        charge = CmdEffChargeDef{};
        charge.items = levels;
        charge.itemCount = 3;
        charge.slots[0].value = static_cast<int32_t>("main_eff"_h);
        charge.slots[1].value = static_cast<int32_t>("second_eff"_h);
        charge.slots[2].value = static_cast<int32_t>("fire_eff"_h);
        charge.floats[0] = 0.5f;  // hold time
        charge.floats[1] = 2.0f;  // release life
        define = CmdEffDefineInfo{};
        define.charge = &charge;
        record.cmdEffDef = &define;
        record.phase = 2;
        record.ownChara = 11;
        record.targetChara = 12;
        record.playCmd = (uint64_t{7} << 32) | 0x00050003u;
    }
    void TearDown() override {
        TermCmdEffectInstances();
        ObjectPhysicsFixture::TearDown();
    }
    CMD_EFF_INSTANCE& Instance(uint32_t handle) { return *FindCmdEffectInstance(handle); }
    varo::CEffectObjComponent* Effect(uint32_t handle) { return effects.GetEffectComponent(handle); }
    uint32_t Start() { return StartChargeEffects(nullptr, record, 0); }

    test::ChargeEffectsFake effects;
    CmdEffChargeItem levels[3]{};
    CmdEffChargeDef charge{};
    CmdEffDefineInfo define{};
    CMD_EFF_PHASE_PLAY record;
};

TEST_F(CmdEffChargeTest, AStartRefusesWhatItCannotPlayAndRecordsTheEffectsItStarted) {
    struct Case {
        const char* what;
        uint16_t level;
        int32_t mainId;
        bool hasCharge;
    };
    for (const Case& c : {Case{"level 2 names none", 2, static_cast<int32_t>("main_eff"_h), true},
                          Case{"no level 3", 3, static_cast<int32_t>("main_eff"_h), true},
                          Case{"no main effect", 0, 0, true}, Case{"no charge definition", 0, 1, false}}) {
        charge.slots[0].value = c.mainId;
        define.charge = c.hasCharge ? &charge : nullptr;
        uint32_t out = 99;
        EXPECT_EQ(StartChargeEffects(&out, record, c.level), 0u) << c.what;
        EXPECT_EQ(out, 0u) << c.what;
        EXPECT_TRUE(effects.played.empty()) << c.what;
    }
    charge.slots[0].value = static_cast<int32_t>("main_eff"_h);
    define.charge = &charge;

    uint32_t out = 0;
    const uint32_t handle = StartChargeEffects(&out, record, 0);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(out, handle);
    ASSERT_EQ(effects.played.size(), 2u);
    EXPECT_EQ(effects.played[0].effectId, "main_eff"_h);
    EXPECT_EQ(effects.played[1].effectId, "second_eff"_h);
    const CMD_EFF_INSTANCE& r = Instance(handle);
    EXPECT_EQ(r.kind, kCmdEffInstCharge);
    EXPECT_EQ(r.cmdEffDef, &define);
    EXPECT_EQ(r.phase, 2);
    EXPECT_EQ(r.ownChara, 11u);
    EXPECT_EQ(r.targetChara, 12u);
    EXPECT_EQ(r.playCmd, 0x00050003u);  // the low half of the command handle
    EXPECT_FLOAT_EQ(r.releaseLife, 2.0f);
    EXPECT_EQ(r.effects[2], 0u);
    for (uint32_t i = 0; i < 2; ++i) {
        varo::CEffectObjComponent* effect = Effect(r.effects[i]);
        ASSERT_NE(effect, nullptr) << i;
        EXPECT_EQ(effect->GetStage(0).motionHash, "in0"_h);
        EXPECT_EQ(effect->GetStage(1).motionHash, "grow"_h);
        EXPECT_EQ(effect->GetStage(1).kind, 1);  // the modes stay
        EXPECT_EQ(effect->GetStage(2).motionHash, "out0"_h);
        EXPECT_EQ(effect->GetCurrentStage(), 0);
    }

    // Without a second effect only the main one plays; a full table keeps the effects playing.
    charge.slots[1].value = 0;
    const uint32_t single = Start();
    ASSERT_NE(single, 0u);
    EXPECT_EQ(Instance(single).effects[1], 0u);
    ASSERT_NE(Start(), 0u);
    ASSERT_NE(Start(), 0u);
    const size_t played = effects.played.size();
    EXPECT_EQ(Start(), 0u);  // the fifth of four records
    EXPECT_EQ(effects.played.size(), played + 1);
    EXPECT_FALSE(effects.Deleting(effects.objects.back()));
}

TEST_F(CmdEffChargeTest, LevelsChangeTheMotionsPlayTheirLevelUpAndHoldTheEffects) {
    const uint32_t handle = Start();
    ASSERT_NE(handle, 0u);
    CMD_EFF_INSTANCE& r = Instance(handle);
    varo::CEffectObjComponent* main = Effect(r.effects[0]);
    varo::CEffectObjComponent* second = Effect(r.effects[1]);
    main->GetObject()->SetLocalPos(varo::TVector3(1.0f, 2.0f, 3.0f));
    const size_t started = effects.played.size();

    // A level the definition lacks neither levels nor holds.
    UpdateChargeLevel(handle, &define, 0, 3, true);
    EXPECT_EQ(r.chargeLevel, 0);
    EXPECT_FLOAT_EQ(main->GetHoldTime(), 0.0f);

    // Without apply the new level waits; every call holds the unreleased effects.
    UpdateChargeLevel(handle, &define, 0, 1, false);
    EXPECT_EQ(r.chargeLevel, 1);
    EXPECT_EQ(r.levelChanged, 1);
    EXPECT_EQ(effects.played.size(), started);
    EXPECT_FLOAT_EQ(main->GetHoldTime(), 0.5f);
    EXPECT_FLOAT_EQ(second->GetHoldTime(), 0.5f);

    main->SetCurrentStage(1);
    r.released[1] = 1;  // a released effect keeps its motions and is no longer held
    second->SetHold(0.0f);
    UpdateChargeLevel(handle, &define, 0, 0, true);  // a lower level keeps the higher one
    EXPECT_EQ(r.chargeLevel, 1);
    EXPECT_EQ(r.levelChanged, 0);
    EXPECT_EQ(main->GetStage(1).motionHash, "glow"_h);
    EXPECT_EQ(main->GetCurrentStage(), 0);  // its loop changed: started again
    EXPECT_EQ(second->GetStage(1).motionHash, "grow"_h);
    EXPECT_FLOAT_EQ(second->GetHoldTime(), 0.0f);
    ASSERT_EQ(effects.played.size(), started + 1);
    const varo::EFFECT_PLAY_PARAM& up = effects.played.back();
    EXPECT_EQ(up.effectId, "lv_up"_h + 1u);
    EXPECT_FLOAT_EQ(up.position.z, 3.0f);  // no placement: at the main effect
    EXPECT_EQ(up.flagB, 5);
    EXPECT_EQ(up.stages[1].motionHash, "lv_mot"_h);
    EXPECT_EQ(up.stages[1].kind, 2);

    // A level naming "none" keeps the motions but still plays its level-up.
    main->SetCurrentStage(1);
    UpdateChargeLevel(handle, &define, 0, 2, true);
    EXPECT_EQ(main->GetStage(1).motionHash, "glow"_h);
    EXPECT_EQ(main->GetCurrentStage(), 1);
    EXPECT_EQ(effects.played.back().effectId, "lv_up"_h + 2u);
}

TEST_F(CmdEffChargeTest, AChargeFiresOnceByItsFireEffectOrByHandingTheMainOneOver) {
    for (const bool handOver : {false, true}) {
        charge.flag9 = handOver ? 1 : 0;
        const uint32_t handle = Start();
        ASSERT_NE(handle, 0u);
        CMD_EFF_INSTANCE& r = Instance(handle);
        const uint32_t main = r.effects[0];
        UpdateChargeLevel(handle, &define, 0, 1, true);
        ASSERT_TRUE(FireChargeEffect(handle, record)) << handOver;
        ASSERT_NE(r.effects[2], 0u);
        EXPECT_EQ(r.released[2], 0);
        varo::CEffectObjComponent* fired = Effect(r.effects[2]);
        EXPECT_FLOAT_EQ(fired->GetHoldTime(), 0.5f);
        if (handOver) {
            EXPECT_EQ(r.effects[2], main);
            EXPECT_EQ(r.effects[0], 0u);
            EXPECT_EQ(r.released[0], 1);
        } else {
            EXPECT_EQ(effects.played.back().effectId, "fire_eff"_h);
            EXPECT_EQ(fired->GetStage(0).motionHash, "in1"_h);  // the level's first name starts it
            EXPECT_EQ(fired->GetStage(1).motionHash, "glow"_h);
            EXPECT_EQ(fired->GetStage(2).motionHash, "out1"_h);
            EXPECT_EQ(r.effects[0], main);
        }
        const uint32_t firedHandle = r.effects[2];
        EXPECT_FALSE(FireChargeEffect(handle, record)) << handOver;  // the third handle is taken
        EXPECT_EQ(r.effects[2], firedHandle);
    }
    // A level naming "none" fires nothing.
    charge.flag9 = 0;
    const uint32_t handle = Start();
    UpdateChargeLevel(handle, &define, 0, 2, true);
    EXPECT_FALSE(FireChargeEffect(handle, record));
    EXPECT_FALSE(FireChargeEffect(0, record));
}

TEST_F(CmdEffChargeTest, ReleasingEndsTheChosenEffectsByTheReleaseLifeAndCancellingFadesAllOut) {
    struct Case {
        uint8_t index;
        bool released[3];
    };
    charge.slots[2].value = static_cast<int32_t>("fire_eff"_h);
    for (const Case& c : {Case{1, {false, true, false}}, Case{255, {true, true, true}}, Case{0x80, {true, true, true}},
                          Case{3, {false, false, false}}}) {
        const uint32_t handle = Start();
        ASSERT_TRUE(FireChargeEffect(handle, record));
        TerminateChargeEffects(handle, false, c.index);
        const CMD_EFF_INSTANCE& r = Instance(handle);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(r.released[i] != 0, c.released[i]) << int{c.index} << " " << i;
            const varo::CEffectObjComponent* effect = Effect(r.effects[i]);
            EXPECT_EQ(effect->GetCurrentStage() == 2, c.released[i]) << int{c.index} << " " << i;  // its end motion
            EXPECT_FLOAT_EQ(varo::EffectObjComponentPeek::GetLife(*effect), c.released[i] ? 2.0f : -1.0f);
        }
        if (c.index == 1) {  // its life runs out: it is stopped
            Effect(r.effects[1])->Step(2.5f);
            EXPECT_TRUE(effects.Deleting(r.effects[1]));
        }
        ClearCmdEffectInstances();
        effects.DeleteAll();
    }
    // A release life of 0 stops at once; a negative one leaves the end motion to run.
    for (const float life : {0.0f, -1.0f}) {
        charge.floats[1] = life;
        const uint32_t handle = Start();
        TerminateChargeEffects(handle, false, 0);
        const uint32_t main = Instance(handle).effects[0];
        EXPECT_EQ(effects.Deleting(main), life == 0.0f);
        ClearCmdEffectInstances();
        effects.DeleteAll();
    }

    // Cancelling: every effect fades out and is stopped, and the fade ends it; a cancelled instance
    // takes no more changes.
    const uint32_t handle = Start();
    CMD_EFF_INSTANCE& r = Instance(handle);
    auto* fade = varo::FindOrAddEffectObjFadeProperty(effects.GetEffectObject(r.effects[0]), true);
    ASSERT_NE(fade, nullptr);
    fade->m_fadeOutTime = 1.0f;
    TerminateChargeEffects(handle, true, 1);  // the index does not matter
    EXPECT_EQ(r.cancelled, 1);
    EXPECT_TRUE(fade->IsStarted());
    EXPECT_EQ(r.released[0], 1);
    EXPECT_EQ(r.released[1], 1);
    EXPECT_TRUE(Effect(r.effects[0])->IsStopped());
    EXPECT_FLOAT_EQ(varo::EffectObjComponentPeek::GetLife(*Effect(r.effects[0])), 0.0f);
    EXPECT_FALSE(effects.Deleting(r.effects[0]));  // its fade runs first
    EXPECT_TRUE(effects.Deleting(r.effects[1]));
    fade->Step(1.0f);
    EXPECT_TRUE(effects.Deleting(r.effects[0]));
    UpdateChargeLevel(handle, &define, 0, 1, true);
    EXPECT_EQ(r.chargeLevel, 0);
    EXPECT_FALSE(FireChargeEffect(handle, record));
}

// A cancel stops the motion sounds of each effect with its fade-out, never quicker than 0.4 s.
TEST_F(CmdEffChargeTest, ACancelStopsTheEffectsMotionSoundsWithTheirFade) {
    varo::test::PlayingSound sound(7);
    ASSERT_TRUE(sound.ok);
    varo::CSoundManager& manager = varo::GetSoundManager();
    manager.Stop(sound.handle);
    manager.Update(0.0f);
    const uint32_t handle = Start();
    CMD_EFF_INSTANCE& r = Instance(handle);
    MotionSoundEntry cues[1] = {{static_cast<int32_t>("se_charge"_h), 0, 0}};
    MotionSoundMotion motions[1] = {{static_cast<int32_t>("grow"_h), 0, 0, cues, 1}};
    MotionSoundModel set{"#/sound/", "charge", "charge"_h, 0, motions, 1};
    for (uint32_t i = 0; i < 2; ++i) {
        CMotionSoundComponent* sounds = FindOrAddMotionSoundComponent(effects.GetEffectObject(r.effects[i]), 7);
        ASSERT_NE(sounds, nullptr);
        sounds->BindSoundSet(&set, "#/sound/charge");
        sounds->PlayMotionSounds("grow"_h, 0.0f, false, 0, 0);
    }
    manager.Update(0.0f);
    auto* fade = varo::FindOrAddEffectObjFadeProperty(effects.GetEffectObject(r.effects[0]), true);
    ASSERT_NE(fade, nullptr);
    fade->m_fadeOutTime = 1.5f;  // the second effect has no fade: the least applies
    const uint32_t stopsBefore = sound.controller.stops;
    TerminateChargeEffects(handle, true, kChargeEffectsAll);
    manager.Update(0.0f);
    ASSERT_EQ(sound.controller.stops, stopsBefore + 2);
    const std::vector<float> fades(sound.controller.stopTimes.end() - 2, sound.controller.stopTimes.end());
    EXPECT_EQ(fades, (std::vector<float>{1.5f, 0.4f}));
}

}  // namespace
}  // namespace vesk
