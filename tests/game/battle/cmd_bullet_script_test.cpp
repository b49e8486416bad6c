// Scripted bullets: a kind named in the bullet script table makes a bullet that its script runs.
// The script starts, gets its globals once its source is ready and has its "Step" called each
// frame; a failing "Step" or a chunk that does not run ends it, a missing "Step" leaves it idle,
// and while its source is not there it waits holding its effect. The command callbacks' start of a
// command effect from the same tables.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/cmd_callbacks.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "tests/support/object_effects.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CmdBulletScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        data.emplace();
        varo::test::TestAllocator& d = data->alloc;
        scope.emplace(std::initializer_list<std::pair<uint8_t, varo::IAllocator*>>{
            {3, &d}, {6, &d}, {8, &d}, {10, &d}, {14, &d}, {15, &d}, {19, &d}, {36, &d},
            {7, &d}, {kChunkArea, &areas}, {26, &areas}, {24, &areas}});
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        ASSERT_TRUE(list.CreateResourceList(7, 16));
        previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&list);
        previousManager = varo::CObjLuaManager::SetInstance(&luaManager);
        previousEffects = varo::SetEffectController(&effects);
        table = data->Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        ASSERT_NE(table, nullptr);
        table->m_bulletScriptDefines.Init(scripts, 4);
        table->m_bulletScriptDefines.AttachBlock(scriptIndex, 1);
        table->m_bulletScriptDefines.SortIndexBlock();
        table->MarkLoaded(nullptr, 0);
        def.value3 = static_cast<int32_t>("script_bullet_eff"_h);
        for (uint32_t i = 0; i < 8; ++i) def.floats9to16[i] = static_cast<float>(i + 1);
        InitCmdBulletParam(param);
        param.bulletDef = &def;
        param.ownChara = 0;
        param.targetChara = 0x30004;
        param.useGivenScale = 1;
        param.givenScale = 2.0f;
    }
    void TearDown() override {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        varo::SetEffectController(previousEffects);
        table->m_effectDefines.Reset();
        table->m_bulletScriptDefines.Reset();
        table->m_bulletScriptDefines.AttachBlock(nullptr, 0);
        data->Unload(GameDataSlot::CmdEffConfig);
        varo::CObjLuaManager::SetInstance(previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(previousList);
        list.Release();
        data.reset();
        scope.reset();
    }
    void AddChunk(const char* path, const char* text) {
        varo::CResLua* chunk = list.AddWithKey(varo::CalcNameHash(path));
        ASSERT_NE(chunk, nullptr);
        const uint32_t size = static_cast<uint32_t>(std::strlen(text));
        void* bytes = varo::AllocateFromAllocator(size, kChunkArea);
        ASSERT_NE(bytes, nullptr);
        std::memcpy(bytes, text, size);
        chunk->SetLoadHandle(0);
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        chunk->SetLoadDone();
    }
    // The bullet of a kind named in the script table.
    CCmdBulletComponent* Create(uint32_t kind) {
        def.value8 = static_cast<int32_t>(kind);
        return CreateCmdBullet(param);
    }
    float Global(CCmdBulletComponent& bullet, const char* name) { return bullet.m_script.GetGlobal(name).value.f; }

    static constexpr uint8_t kChunkArea = 37;
    std::optional<test::PlayDataRootFixture> data;
    varo::test::TestAllocator areas;
    std::optional<varo::test::AllocatorTableScope> scope;
    varo::TResList<varo::CResLua> list;
    varo::TResList<varo::CResLua>* previousList = nullptr;
    varo::CObjLuaManager luaManager;
    varo::CObjLuaManager* previousManager = nullptr;
    varo::test::ObjectMakingEffects effects{"script_bullet"};
    varo::IEffectController* previousEffects = nullptr;
    GDSCmdEffConfig* table = nullptr;
    CmdEffScriptDef scripts[4] = {{"bullet/count.lua", 0, static_cast<int32_t>(varo::hash32("CountKind"_h))},
                                  {"bullet/idle.lua", 0, static_cast<int32_t>(varo::hash32("IdleKind"_h))},
                                  {"bullet/broken.lua", 0, static_cast<int32_t>(varo::hash32("BrokenKind"_h))},
                                  {"", 0, static_cast<int32_t>(varo::hash32("Shot"_h))}};
    uint16_t scriptIndex[4] = {};
    CmdEffBulletInfo def{};
    CMD_BULLET_PARAM param;
};

// The kind's script gets the bullet's globals and its "Step" each frame until a call fails; the
// bullet's own motion and time never run.
TEST_F(CmdBulletScriptTest, AScriptedKindRunsItsStepWithTheBulletsGlobalsUntilTheCallFails) {
    AddChunk("bullet/count.lua", "n = 0 function Step() n = n + 1 if n == 3 then error('done') end end");
    CCmdBulletComponent* bullet = Create("CountKind"_h);
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(bullet->m_hasScript);
    EXPECT_FLOAT_EQ(bullet->m_scale, 2.0f);
    EXPECT_FLOAT_EQ(bullet->m_extParams[3], 4.0f);
    bullet->StepScript();
    EXPECT_EQ(bullet->m_scriptPhase, 2);
    EXPECT_FLOAT_EQ(Global(*bullet, "n"), 1.0f);  // the globals' frame calls "Step" at once
    EXPECT_FLOAT_EQ(Global(*bullet, "g_chara_scl"), 2.0f);
    EXPECT_FLOAT_EQ(Global(*bullet, "g_dir_z"), 1.0f);
    EXPECT_FLOAT_EQ(Global(*bullet, "g_ext_param_07"), 8.0f);
    EXPECT_FLOAT_EQ(Global(*bullet, "g_trg_chara_hdl"), float(0x30004));
    EXPECT_FLOAT_EQ(Global(*bullet, "g_eff_hdl"), float(bullet->GetObject()->GetSearchHandle()));
    EXPECT_STREQ(bullet->m_script.GetGlobal("g_eff_name").value.s, "script_bullet");
    bullet->StepScript();
    EXPECT_EQ(bullet->m_scriptPhase, 2);
    bullet->StepScript();  // the third call fails: the script is over
    EXPECT_EQ(bullet->m_scriptPhase, 3);
    bullet->StepScript();
    EXPECT_FLOAT_EQ(Global(*bullet, "n"), 3.0f);
    EXPECT_FLOAT_EQ(bullet->m_elapsed, 0.0f);
}

// Without "Step" the script idles in its running phase; a chunk that fails ends the script rather
// than holding the effect for good; a source not yet there holds the effect and waits; a table row
// naming no script leaves the built-in kind.
TEST_F(CmdBulletScriptTest, ScriptsWithoutStepIdleFailingChunksEndAndMissingSourcesWait) {
    AddChunk("bullet/idle.lua", "x = 1");
    AddChunk("bullet/broken.lua", "this is not lua");
    CCmdBulletComponent* idle = Create("IdleKind"_h);
    CCmdBulletComponent* broken = Create("BrokenKind"_h);
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(broken, nullptr);
    for (int i = 0; i < 3; ++i) {
        idle->StepScript();
        broken->StepScript();
    }
    EXPECT_EQ(idle->m_scriptPhase, 2);
    EXPECT_EQ(broken->m_scriptPhase, 3);

    scripts[1].name = "bullet/not_loaded.lua";
    CCmdBulletComponent* waiting = Create("IdleKind"_h);
    ASSERT_NE(waiting, nullptr);
    waiting->StepScript();
    EXPECT_EQ(waiting->m_scriptPhase, 0);
    EXPECT_TRUE(
        varo::EffectObjComponentPeek::GetHoldFlag(*varo::FindEffectObjComponent(waiting->GetObject())));

    CCmdBulletComponent* shot = Create("Shot"_h);
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(shot->m_hasScript);
}

// A command callback starts phase 4 of its command effect where the bullet is, sized by the
// bullet's scale times its factor, and plays the extra effect scaled on top of what started; a
// bullet without command effect parameters is refused once the effect has started.
TEST_F(CmdBulletScriptTest, ACommandCallbackStartsItsEffectPhaseAtTheBulletWithItsExtraEffect) {
    CmdEffPosDef at{};
    at.values5to8[0] = 3;  // at the given point
    CmdEffDefineInfo define{};
    define.id = "cb_cmd"_h;
    define.phases[4].value2 = static_cast<int32_t>(uint32_t("cb_boom"_h));
    define.phases[4].pos = &at;
    table->m_effectDefines.Init(&define, 1);
    varo::CObject* bullet = varo::CreateObjectInArea<varo::CObject>(7, "cb_bullet", nullptr, 0);
    bullet->SetLocalScale(varo::TVector3(2.0f, 2.0f, 2.0f));
    CMD_CALLBACK_SPAWN spawn;
    spawn.cmdEffId = "cb_cmd"_h;
    spawn.position = varo::TVector3(2.0f, 0.0f, 5.0f);
    spawn.bullet = bullet;
    spawn.param = FindOrAddCmdEffParam(bullet);
    spawn.sizeFactor = 1.5f;
    spawn.playExtraEffect = true;
    spawn.extraEffect = "cb_extra"_h;
    spawn.extraScale = varo::TVector3(2.0f, 2.0f, 2.0f);
    ASSERT_NE(spawn.param, nullptr);
    EXPECT_TRUE(SpawnCmdFromCallback(spawn));
    EXPECT_EQ(effects.made, 2);
    EXPECT_EQ(effects.lastEffect, "cb_extra"_h);
    ASSERT_NE(effects.lastObject, nullptr);
    EXPECT_FLOAT_EQ(effects.lastObject->GetLocalPos().z, 5.0f);
    EXPECT_FLOAT_EQ(effects.lastObject->GetLocalScale().x, 6.0f);  // 2 x (2 x 1.5)

    spawn.param = nullptr;
    EXPECT_FALSE(SpawnCmdFromCallback(spawn));
    EXPECT_EQ(effects.made, 3);  // the phase effect started, then the refusal
}

}  // namespace
}  // namespace vesk
