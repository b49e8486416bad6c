// An enemy's components: which ones its model gets, and the script component running a Lua
// script that defines some of the hooks "Setup", "Update", "PostStep" and "End".
#include "game/battle/enemies/enemy_components.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_special_components.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/effect/put_ground_component.h"
#include "tests/engine/script/obj_lua_fixture.h"
#include "tests/support/peek/game/battle/enemies/enemy_components_peek.h"
#include "tests/support/peek/game/battle/enemies/enemy_special_components_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

int g_enemyEndCalls = 0;
int CountEnemyEnd(lua_State*) {
    ++g_enemyEndCalls;
    return 0;
}

class EnemyComponentsTest : public varo::test::ObjLuaFixture {
protected:
    void SetUp() override {
        ObjLuaFixture::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ASSERT_TRUE(varo::InitObjectSystem(64, 64, 64));
        varo::CreateObjectInArea<varo::CObject>(kListArea, "world", nullptr, 0);
        enemy = varo::CreateObjectInArea<varo::CObject>(kListArea, "enemy", nullptr, 0);
        ASSERT_NE(enemy, nullptr);
    }
    void TearDown() override {
        if (varo::CObject* r = varo::GetRootObject()) varo::CObject::Delete(r);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        ObjLuaFixture::TearDown();
    }
    template <class T>
    T* Find(const char* name) {
        return dynamic_cast<T*>(enemy->FindProperty(varo::CalcNameHash(name), false));
    }
    // A script component on `object` running `text` from a chunk under `path`.
    CEnemyScriptComponent* Run(varo::CObject* object, const char* path, const char* text, bool* hooks = nullptr) {
        AddChunk(path, text);
        CEnemyScriptComponent* script = FindOrAddEnemyScriptComponent(object);
        if (script == nullptr) return nullptr;
        const bool result = script->Setup(ENEMY_COMPONENT_IDENTITY{"mdl_e1"_h, 0x10005u, 0x20003u}, path);
        if (hooks != nullptr) *hooks = result;
        return script;
    }
    double Number(CEnemyScriptComponent& script, const char* name) {
        lua_State* L = script.GetScript().GetState();
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    varo::CObject* enemy = nullptr;
};

// The model names pick the special components; only models without one (and the stomping
// boss) get a script, and only with a character base id whose action path resolves.
TEST_F(EnemyComponentsTest, ModelsPickTheirComponents) {
    const ENEMY_COMPONENT_REQUEST withBase{0x30001u, 77};
    AttachEnemyComponentsByModel(withBase, 5, "mdl_e30017020"_h, enemy);
    EXPECT_EQ(Find<CEnemyScriptComponent>("CEnemyScriptComponent"), nullptr);
    EXPECT_EQ(Find<CEnemyMandla>("CEnemyMandla"), nullptr);

    AttachEnemyComponentsByModel(withBase, 5, "mdl_e30008010"_h, enemy);
    CEnemyHihidori* hihidori = Find<CEnemyHihidori>("CEnemyHihidori");
    ASSERT_NE(hihidori, nullptr);
    EXPECT_EQ(hihidori->GetIdentity().modelNameHash, "mdl_e30008010"_h);
    EXPECT_EQ(hihidori->GetIdentity().fieldObject, 5u);
    EXPECT_EQ(hihidori->GetIdentity().battleChara, 0x30001u);

    AttachEnemyComponentsByModel(ENEMY_COMPONENT_REQUEST{0x30001u, 0}, 5, "mdl_x30500000"_h, enemy);
    CEnemyUruderacon* boss = Find<CEnemyUruderacon>("CEnemyUruderacon");
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->GetEruption(2).position[0], 0.0f);  // no arena object
    // Attaching again reuses what is there.
    AttachEnemyComponentsByModel(ENEMY_COMPONENT_REQUEST{0x30001u, 0}, 6, "mdl_x30500000"_h, enemy);
    EXPECT_EQ(Find<CEnemyUruderacon>("CEnemyUruderacon"), boss);
    EXPECT_EQ(boss->GetIdentity().fieldObject, 6u);
    // Without the character tables the action path cannot be composed: no script.
    AttachEnemyComponentsByModel(withBase, 5, "mdl_other"_h, enemy);
    EXPECT_EQ(Find<CEnemyScriptComponent>("CEnemyScriptComponent"), nullptr);

    AttachEnemyComponentsByModel(withBase, 5, "mdl_e30017030"_h, enemy);
    ASSERT_NE(Find<CEnemyMandla>("CEnemyMandla"), nullptr);
    EXPECT_EQ(Find<CEnemyMandla>("CEnemyMandla")->GetPositionDef(0), nullptr);  // no effect table
}

// The hooks a script defines are the ones called: "Update" in phase 0x2, "PostStep" in 0x4;
// "Setup" runs once with the four globals set; a script that does not start disables the
// component.
TEST_F(EnemyComponentsTest, TheScriptRunsTheHooksItDefines) {
    struct Case {
        const char* text;
        uint32_t flags;
    };
    const Case cases[] = {
        {"updates = 0\nfunction Update() updates = updates + 1 end\n", CEnemyScriptComponent::kHookUpdate},
        {"posts = 0\nfunction PostStep() posts = posts + 1 end\n", CEnemyScriptComponent::kHookPostStep},
        {"function Update() end\nfunction PostStep() end\n", CEnemyScriptComponent::kHookUpdate | CEnemyScriptComponent::kHookPostStep},
        {"x = 1\n", 0},
    };
    const char* const paths[] = {"enemy/a.lua", "enemy/b.lua", "enemy/c.lua", "enemy/d.lua"};
    for (uint32_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(kListArea, "scripted", nullptr, 0);
        bool hooks = false;
        CEnemyScriptComponent* script = Run(object, paths[i], c.text, &hooks);
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(vesk::EnemyScriptComponentPeek::GetHookFlags(*script), c.flags) << c.text;
        EXPECT_EQ(hooks, c.flags != 0) << c.text;
        script->UpdatePhase02();
        script->UpdatePhase04();
        script->UpdatePhase02();
        if (c.flags == CEnemyScriptComponent::kHookUpdate) EXPECT_EQ(Number(*script, "updates"), 2.0);
        if (c.flags == CEnemyScriptComponent::kHookPostStep) EXPECT_EQ(Number(*script, "posts"), 1.0);
        EXPECT_TRUE(script->GetEnable());
    }

    // "Setup" sees the globals; "End" runs at detach.
    CEnemyScriptComponent* script =
        Run(enemy, "enemy/e.lua", "function Setup() seen = g_enemy_btl_hdl + g_enemy_scn_chara_hdl end\n"
            "function End() Ended() end\n");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(Number(*script, "seen"), double{0x20003u} + double{0x10005u});
    EXPECT_EQ(Number(*script, "g_enemy_chara_id"), double{"mdl_e1"_h});
    EXPECT_EQ(Number(*script, "g_enemy_obj_hdl"), static_cast<double>(enemy->GetSearchHandle()));
    script->GetScript().RegisterFunction("Ended", &CountEnemyEnd);
    g_enemyEndCalls = 0;
    varo::CObject::Delete(enemy);  // its components are detached with it
    varo::FlushPendingDeletes();
    enemy = nullptr;
    EXPECT_EQ(g_enemyEndCalls, 1);
}

TEST_F(EnemyComponentsTest, AScriptThatDoesNotStartDisablesTheComponent) {
    bool hooks = true;
    CEnemyScriptComponent* script = Run(enemy, "enemy/bad.lua", "function Update( end\n", &hooks);
    ASSERT_NE(script, nullptr);
    EXPECT_FALSE(hooks);
    EXPECT_FALSE(script->GetEnable());
    EXPECT_EQ(vesk::EnemyScriptComponentPeek::GetHookFlags(*script), 0u);
}

// Ground placement is find-or-add: a second call finds the first component; the pose
// component starts with its defaults.
TEST_F(EnemyComponentsTest, GroundPlacementIsFindOrAdd) {
    CPutGroundComponent* ground = FindOrAddPutGroundComponent(enemy);
    ASSERT_NE(ground, nullptr);
    EXPECT_FLOAT_EQ(ground->m_rayUpMax, 1.5f);
    EXPECT_FLOAT_EQ(ground->m_rayMax, 10.0f);
    EXPECT_EQ(FindOrAddPutGroundComponent(enemy), ground);
    auto* pose = dynamic_cast<CPutGroundPoseComponent*>(varo::CreateRegisteredObject(enemy, 0, "CPutGroundPoseComponent"_h));
    ASSERT_NE(pose, nullptr);
    EXPECT_FLOAT_EQ(pose->m_rayUpMax, 1.5f);
    EXPECT_FLOAT_EQ(pose->m_rayMax, 10.0f);
    EXPECT_EQ(pose->placed, 0);
    EXPECT_EQ(FindOrAddPutGroundComponent(nullptr), nullptr);
}

// Plays make plain objects carrying an effect component, found again by their handles.
class EnemyAuraEffects final : public varo::IEffectController {
public:
    EnemyAuraEffects() { m_previous = varo::SetEffectController(this); }
    ~EnemyAuraEffects() override { varo::SetEffectController(m_previous); }
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        plays.push_back(request);
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "aura", nullptr, 0);
        if (object == nullptr) return nullptr;
        return dynamic_cast<varo::CEffectObjComponent*>(varo::CreateRegisteredObject(object, 7, "CEffectObjComponent"_h));
    }
    varo::CEffectObjComponent* GetEffectComponent(uint32_t handle) override {
        varo::CObject* object = varo::FindObjectBySearchHandle(handle);
        return object != nullptr ? dynamic_cast<varo::CEffectObjComponent*>(object->FindProperty("CEffectObjComponent"_h))
                                 : nullptr;
    }

    std::vector<varo::EFFECT_PLAY_PARAM> plays;

private:
    varo::IEffectController* m_previous = nullptr;
};

const AddStatusRecord* FindAuraStatusRecord(uint32_t id) {
    static AddStatusParam row = [] {
        AddStatusParam r;
        std::memset(static_cast<void*>(&r), 0, sizeof(r));
        r.value1 = CEnemyHihidori::kAuraStatus;
        r.value2 = kAddStatusStackSeparate;
        r.value3 = 1;  // timed by its duration
        r.value4 = 30.0f;
        return r;
    }();
    static const AddStatusRecord record{"aura_status"_h, 0, &row, 1};
    return id == record.id ? &record : nullptr;
}

// The aura shows while the enemy carries status 29, grounded with a ray reaching 4 up; it lapses
// without the status and a new one is played when the status returns.
TEST_F(EnemyComponentsTest, TheAuraFollowsItsStatus) {
    EnemyAuraEffects effects;
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previousTable = SetBtlCharaDataTable(&table);
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({&FindAuraStatusRecord, nullptr});
    statuses->Init();
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    const uint32_t handle = battle->AddEnemyChara(0, 0);
    battle->GetChara(handle)->dataHandle = 9;
    table.m_slots[9].handle = SlotHandle{9};
    const uint32_t slot = statuses->AllocChara(9);
    table.m_slots[9].addStatusSlot = slot;

    CEnemyHihidori* hihidori = FindOrAddEnemyHihidori(enemy);
    ASSERT_NE(hihidori, nullptr);
    hihidori->SetIdentity(ENEMY_COMPONENT_IDENTITY{"mdl_e30008000"_h, 0, handle});
    hihidori->UpdatePhase02();
    EXPECT_TRUE(effects.plays.empty());
    EXPECT_EQ(vesk::EnemyHihidoriPeek::GetAura(*hihidori), 0u);

    BTL_ADD_STATUS_REQ request;
    request.addStatusId = "aura_status"_h;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(statuses->AddStatus(slot, request, true));
        statuses->Update(0.0f);
        ASSERT_TRUE(statuses->HasStatus(slot, CEnemyHihidori::kAuraStatus));
        hihidori->UpdatePhase02();
        hihidori->UpdatePhase02();  // kept, not played again
        ASSERT_EQ(effects.plays.size(), static_cast<size_t>(round + 1));
        EXPECT_EQ(effects.plays.back().effectId, "e3000800021"_h);
        EXPECT_EQ(effects.plays.back().attachBone, "c_gbl"_h);
        varo::CObject* aura = varo::FindObjectBySearchHandle(vesk::EnemyHihidoriPeek::GetAura(*hihidori));
        ASSERT_NE(aura, nullptr);
        auto* ground = dynamic_cast<CPutGroundComponent*>(aura->FindProperty("CPutGroundComponent"_h));
        ASSERT_NE(ground, nullptr);
        EXPECT_FLOAT_EQ(ground->m_rayUpMax, 4.0f);
        statuses->RemoveStatusIdByHandle(slot, CEnemyHihidori::kAuraStatus, true);
        statuses->Update(0.0f);
        hihidori->UpdatePhase02();
        EXPECT_EQ(vesk::EnemyHihidoriPeek::GetAura(*hihidori), 0u);
    }
    SetBtlAddStatusTable(previousStatuses);
    statuses->Term();
    SetBtlCharaDataTable(previousTable);
    SetBattleManager(previousBattle);
}

// Every draw answers the middle of its range.
class EnemyHalfRandom final : public varo::IRand {
public:
    uint32_t Rand(uint32_t n) override { return n / 2; }
    float RandFloat() override {
        ++draws;
        return 0.5f;
    }
    uint32_t GetDrawCount() const override { return draws; }
    uint32_t draws = 0;
};

// Feet with three standing and one lifted leave the stomp as it was; once all four were off the
// ground, every landing throws four debris effects until all four stand again.
TEST_F(EnemyComponentsTest, TheStompIsArmedOnceAllFourFeetWereLifted) {
    EnemyAuraEffects effects;
    EnemyHalfRandom random;
    varo::IRand* previous = CEnemyUruderacon::SetRandom(&random);
    CEnemyUruderacon* boss = FindOrAddEnemyUruderacon(enemy);
    ASSERT_NE(boss, nullptr);
    using Sample = CEnemyUruderacon::FOOT_SAMPLE;
    // Foot i stands at x = i + 1 on ground at height 0; a lifted foot is 1 above it.
    auto frame = [&](bool l0, bool l1, bool l2, bool l3) {
        const bool lifted[4] = {l0, l1, l2, l3};
        Sample samples[CEnemyUruderacon::kFootCount];
        for (uint32_t i = 0; i < 4; ++i) {
            samples[i].found = 1;
            samples[i].bone[0] = samples[i].ground[0] = static_cast<float>(i + 1);
            samples[i].bone[1] = lifted[i] ? 1.0f : 0.0f;
        }
        const size_t before = effects.plays.size();
        boss->StepFeet(samples);
        return effects.plays.size() - before;
    };
    EXPECT_EQ(frame(false, false, false, false), 4u);  // four landings
    EXPECT_FALSE(vesk::EnemyUruderaconPeek::IsStompArmed(*boss));
    EXPECT_EQ(frame(false, false, false, true), 1u);  // one lift
    EXPECT_FALSE(vesk::EnemyUruderaconPeek::IsStompArmed(*boss));
    EXPECT_EQ(frame(true, true, true, true), 3u);  // the fourth foot's lift effect is kept
    EXPECT_TRUE(vesk::EnemyUruderaconPeek::IsStompArmed(*boss));
    EXPECT_EQ(frame(false, true, true, true), 4u);  // debris
    const varo::EFFECT_PLAY_PARAM& debris = effects.plays.back();
    EXPECT_EQ(debris.effectId, "x30500000a0"_h);
    EXPECT_FLOAT_EQ(debris.scale.x, 1.3f);
    EXPECT_FLOAT_EQ(debris.position.x, 1.0f + 1.75f);  // thrown outwards, not turned
    EXPECT_EQ(frame(false, false, true, true), 4u);
    EXPECT_TRUE(vesk::EnemyUruderaconPeek::IsStompArmed(*boss));
    EXPECT_EQ(frame(false, false, false, false), 8u);  // both land armed, then it is disarmed
    EXPECT_FALSE(vesk::EnemyUruderaconPeek::IsStompArmed(*boss));
    // A foot without bone or ground is skipped and counts as not standing.
    Sample none[CEnemyUruderacon::kFootCount];
    boss->StepFeet(none);
    EXPECT_TRUE(vesk::EnemyUruderaconPeek::IsStompArmed(*boss));
    CEnemyUruderacon::SetRandom(previous);
}

}  // namespace
}  // namespace vesk
