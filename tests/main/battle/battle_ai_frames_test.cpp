// The battle AI over the program's frames, on a field resting in free movement: enemies the
// generator brings in get their bodies and act on what their AI chooses.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/btl_trigger.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/funya/funya_bursts.h"
#include "game/funya/funya_manager.h"
#include "game/data/battle/battle_trigger.h"
#include "game/data/game_data_root.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/object_effects.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_data.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;

class BattleAiFrames : public test::ProgramFrames {
protected:
    BattleAiFrames() : ProgramFrames(test::ProgramRest::kField) {}
    // The generation switch goes back as the test found it, even after a failed ASSERT.
    ~BattleAiFrames() override {
        if (m_generator != nullptr) m_generator->generationEnabled = m_generation;
    }

    // A plain field slot of the generator's own frame brings in a foe with the sample slime's
    // body; its battle character, once the body is loaded, with a party target 2 m away.
    uint32_t SpawnFoeWithATarget(uint32_t groupName, uint32_t foeName) {
        vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        vesk::CBattleManager* battle = vesk::GetBattleManager();
        vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
        if (world == nullptr || battle == nullptr || generator == nullptr) return 0;
        // The field's generation is on while the player walks it; an earlier battle or map jump
        // in the same program may have left it off, and a slot then never leaves the ready state.
        m_generator = generator;
        m_generation = generator->generationEnabled;
        generator->generationEnabled = 1;
        vesk::GENERATE_GROUP_INFO* group = generator->AddGenerateGroup(groupName, vesk::kGenerateGroupField);
        if (group == nullptr) return 0;
        m_group = group->id;
        m_foeName = foeName;
        group->quota = 1;
        group->maxAlive = 1;
        vesk::GENERATE_CHARA_INFO* slot = generator->AddGenerateChara(foeName, group->id);
        if (slot == nullptr) return 0;
        slot->position[0] = 30.0f;
        slot->charaParamId = "para_test_hero"_h;
        slot->charaBaseId = 201;  // the sample slime's body
        slot->level = 1;
        slot->state = vesk::kGenerateReady;
        for (int i = 0; i < 10 && generator->FindChara(m_foeName)->state != vesk::kGenerateSpawned; ++i) {
            Frames(1);
        }
        slot = generator->FindChara(m_foeName);
        EXPECT_EQ(slot->state, vesk::kGenerateSpawned);
        EXPECT_EQ(slot->extra, 0);
        vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(slot->fieldObject);
        if (body == nullptr) return 0;
        for (int i = 0; i < 600 && body->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
        EXPECT_EQ(body->loadState, vesk::kMapObjectLoadReady);
        if (!generator->SetGroupActive(group->id, true)) return 0;
        vesk::MAP_OBJECT_DESC info;
        info.name = "frames_plain_target";
        m_targetObject = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(m_targetObject)->position = TVector3(30.0f, 0.0f, 2.0f);
        m_target = battle->AddEnemyChara(m_targetObject, 0);
        if (m_target == 0) return 0;
        battle->GetChara(m_target)->sideFlags = vesk::kBtlSideParty;
        return slot->battleChara;
    }
    // The foe's AI is made to choose the command at the target; the command it then runs, once
    // running, or null after 30 frames.
    const vesk::BTL_CMD_INFO* ChooseAndRun(uint32_t foe, uint32_t cmdId, uint32_t runningId) {
        vesk::CBattleManager* battle = vesk::GetBattleManager();
        vesk::BtlAiChara* ai = vesk::GetBtlAiManager().GetRecord(foe);
        if (ai == nullptr) return nullptr;
        vesk::BtlAiActionRequest request;
        request.action.id = cmdId;
        request.action.kind = 1;
        request.action.targetHandle = m_target;
        request.action.targetKind = vesk::kBtlAiTargetChara;
        request.forced = 1;
        if (!ai->ReserveAction(request)) return nullptr;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            const vesk::BTL_CMD_INFO* cmd = battle->GetCmdInfo(battle->GetChara(foe)->lastCmd);
            if (cmd != nullptr && cmd->cmdId == runningId && cmd->state >= vesk::kBtlCmdRunning) return cmd;
        }
        return nullptr;
    }
    void RemoveFoe() {
        vesk::CBattleManager* battle = vesk::GetBattleManager();
        vesk::EnemyGenerateManager* generator = vesk::GetEnemyGenerateManager();
        ASSERT_TRUE(generator->SetGroupActive(m_group, false));
        Frames(2);
        ASSERT_TRUE(generator->RemoveChara(m_foeName));
        // The slot and group go, and nothing else of the map's generator (a reset would switch
        // its generation off for the tests that follow).
        generator->FreeGenerateChara(m_foeName);
        generator->FreeGenerateGroup(m_group);
        battle->DeleteChara(m_target);
        vesk::GetScnGameWorld()->GetMapObjects().DeleteMapObject(m_targetObject);
        battle->ResetBattleEscape();
    }

    vesk::EnemyGenerateManager* m_generator = nullptr;
    uint8_t m_generation = 0;
    uint32_t m_foeName = 0;
    uint32_t m_group = 0;
    uint32_t m_target = 0;
    uint32_t m_targetObject = 0;
};

// An enemy the generator's own frame spawns for a plain field slot (not an extra, not ignoring
// the group's state) gets its model without anyone asking, and a command its AI is given starts.
TEST_F(BattleAiFrames, AnEnemyThePlainSpawnBringsInGetsItsBodyAndItsCommandStarts) {
    ASSERT_NE(EnterField(), nullptr);
    const uint32_t foe = SpawnFoeWithATarget("frames_plain_group"_h, "frames_plain_foe"_h);
    ASSERT_NE(foe, 0u);
    const vesk::BTL_CMD_INFO* started = ChooseAndRun(foe, "slime_bump"_h.value, "slime_bump"_h.value);
    ASSERT_NE(started, nullptr);
    EXPECT_NE(started->state, vesk::kBtlCmdHeld);
    RemoveFoe();
}

// The battle trigger table's command rules see every command the AI requests: a rule that
// answers the slime's bump with a changed command has the bite run in its place. The sample
// table (its hit rules) gives way to the test's one rule and is loaded again after it.
TEST_F(BattleAiFrames, ACommandRuleOfTheTriggerTableChangesTheCommandTheAiRequests) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    vesk::GDSBattleTrigger* triggers = root->GetTable<vesk::GDSBattleTrigger>(vesk::GameDataSlot::BattleTrigger);
    ASSERT_NE(triggers, nullptr);
    ASSERT_TRUE(triggers->IsLoaded());
    // Kept for as long as the program may hold the table made of it.
    static std::vector<uint8_t> sample;
    {
        std::ifstream in(test::BuildRootPath() + "/data/common/battle/battle_trigger.cfg.bin", std::ios::binary);
        sample.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(sample.empty());
    triggers->Release();
    ASSERT_FALSE(triggers->IsLoaded());
    cfgw::Writer w;
    w.Entry("TRIGGER_CHECK_LIST_BEG").Int(1);
    w.Entry("TRIGGER_CHECK").Int(static_cast<int32_t>("CheckEventInputCmd"_h.value)).Int(static_cast<int32_t>("slime_bump"_h.value));
    w.Entry("TRIGGER_CHECK_LIST_END");
    w.Entry("TRIGGER_CALL_LIST_BEG").Int(1);
    w.Entry("TRIGGER_CALL").Int(static_cast<int32_t>("PlayChangeCmd"_h.value)).Int(static_cast<int32_t>("bat_bite"_h.value));
    w.Entry("TRIGGER_CALL_LIST_END");
    w.Entry("TRIGGER_DATA_LIST_BEG").Int(1);
    w.Entry("TRIGGER_DATA").Int(1).Int(vesk::kBtlTriggerEventCommand);
    w.Entry("TRIGGER_DATA_REF_CHECK").Int(0).Int(1);
    w.Entry("TRIGGER_DATA_REF_CALL").Int(0).Int(1);
    w.Entry("TRIGGER_DATA_LIST_END");
    std::vector<uint8_t> image = w.Build({});
    ASSERT_TRUE(vesk::GDSBattleTrigger::GetLoadCallback()(12, triggers, image.data(), static_cast<uint32_t>(image.size())));

    const uint32_t foe = SpawnFoeWithATarget("frames_rule_group"_h, "frames_rule_foe"_h);
    ASSERT_NE(foe, 0u);
    const vesk::BTL_CMD_INFO* started = ChooseAndRun(foe, "slime_bump"_h.value, "bat_bite"_h.value);
    EXPECT_NE(started, nullptr);
    RemoveFoe();
    triggers->Release();
    EXPECT_FALSE(triggers->IsLoaded());
    ASSERT_TRUE(vesk::GDSBattleTrigger::GetLoadCallback()(12, triggers, sample.data(), static_cast<uint32_t>(sample.size())));
    EXPECT_TRUE(triggers->IsLoaded());
}


// A command with effects of its own, started in the battle frames by a foe carrying element
// points, makes the foe's funya burst record; the effect object of its hit phase carries the
// record's marker, which keeps the record through the frames after the command.
TEST_F(BattleAiFrames, ACommandWithEffectsBurstsItsCharactersElementPointsAndItsEffectHoldsTheRecord) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    ASSERT_NE(funya, nullptr);
    test::OwnerCmdEffectRecord record("slime_bump"_h, vesk::kCmdEffHitPhase, "frames_burst_fx"_h);
    test::CmdEffectDefineLoan loan(&record.define, 1);
    ASSERT_TRUE(loan.IsLent());
    const uint32_t foe = SpawnFoeWithATarget("frames_burst_group"_h, "frames_burst_foe"_h);
    ASSERT_NE(foe, 0u);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    battle->GetChara(foe)->elementPoints[0][1] = 3;
    vesk::BTL_CMD_INFO* started =
        const_cast<vesk::BTL_CMD_INFO*>(ChooseAndRun(foe, "slime_bump"_h.value, "slime_bump"_h.value));
    ASSERT_NE(started, nullptr);
    const vesk::FUNYA_BURST_DATA* burst = funya->GetBursts().FindBurstByCmd(started->handle);
    ASSERT_NE(burst, nullptr);
    const uint32_t id = burst->burstId;
    EXPECT_EQ(battle->GetChara(foe)->funyaBurstId, id);

    test::ObjectMakingEffects effects("frames_burst_fx", GetEffectController(), "frames_burst_fx"_h);
    {
        test::EffectControllerScope scope(&effects);
        uint32_t made = 0;
        started->phaseEffectStarted[vesk::kCmdEffHitPhase] = 0;
        ASSERT_TRUE(vesk::StartCmdPhaseEffect(*battle, *started, vesk::kCmdEffHitPhase, nullptr, &made, 1.0f));
    }
    ASSERT_NE(effects.lastObject, nullptr);
    const auto* marker = FindComponent<vesk::CFunyaBurstProperty>(effects.lastObject);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_key, id);
    battle->GetChara(foe)->elementPoints[0][1] = 0;
    RemoveFoe();  // the command goes with its character
    Frames(30);
    EXPECT_NE(funya->GetBursts().FindBurst(id), nullptr);  // the effect still holds it
    for (CObject* object : effects.objects) object->RequestDelete();
    Frames(3);
    EXPECT_EQ(funya->GetBursts().FindBurst(id), nullptr);
}

}  // namespace
}  // namespace varo
