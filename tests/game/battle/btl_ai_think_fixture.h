// A battle for the AI's think cycle: a field world with a published battle manager whose AI
// records call back into recording fakes (the character may act while `canAct` is set; every
// issued command block is kept), command facts from a small table, and the common BattleAI table
// built in memory from the arrays below. Characters are field objects with a battle record and
// an AI record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/game_data_root.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/condition_assembler.h"

namespace vesk::test {

struct AiFakes {
    static inline bool canAct = true;
    static inline std::vector<BtlAiCmdRequestBlock> issued;
    static inline uint32_t nextCmd = 0x100;
    static inline std::vector<std::pair<uint32_t, BtlAiCmdFacts>> cmds;
    static bool CanAct(uint32_t) { return canAct; }
    static uint32_t Issue(const BtlAiCmdRequestBlock* block) {
        issued.push_back(*block);
        return ++nextCmd;
    }
    static bool Lookup(uint32_t id, BtlAiCmdFacts* out) {
        for (const auto& [cmd, facts] : cmds) {
            if (cmd == id) {
                *out = facts;
                return true;
            }
        }
        return false;
    }
};

class BtlAiThinkFixture : public FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        AiFakes::canAct = true;
        AiFakes::issued.clear();
        AiFakes::cmds.clear();
        battle = std::make_unique<CBattleManager>();
        previousBattle = SetBattleManager(battle.get());
        ASSERT_TRUE(battle->m_aiTable.Init());
        battle->m_aiTable.SetCallbacks(&AiFakes::CanAct, &AiFakes::Issue);
        battle->m_aiTable.SetCmdLookup(&AiFakes::Lookup);
        varo::SeedRandomChannels(7);
    }
    void TearDown() override {
        battle->m_aiTable.Clear();
        GDSBattleAI& c = Common();
        c.m_cmdInfos.Init(nullptr, 0);
        c.m_cmdSets.Init(nullptr, 0);
        c.m_phases.Init(nullptr, 0);
        c.m_balanceParams.Init(nullptr, 0);
        c.ClearLoaded();
        SetBattleManager(previousBattle);
        battle.reset();
        FieldWorldFixture::TearDown();
    }

    GDSBattleAI& Common() { return *root.Root().GetTable<GDSBattleAI>(GameDataSlot::BattleAI); }
    // The arrays below become the common table's think sets, action records, phases and hate
    // weights.
    void Publish() {
        GDSBattleAI& c = Common();
        c.m_cmdInfos.Init(thinkSets.data(), static_cast<uint32_t>(thinkSets.size()));
        c.m_cmdSets.Init(actions.data(), static_cast<uint32_t>(actions.size()));
        c.m_phases.Init(phases.data(), static_cast<uint32_t>(phases.size()));
        c.m_balanceParams.Init(hateWeights.data(), static_cast<uint32_t>(hateWeights.size()));
        c.MarkLoaded(nullptr, 0);
    }
    // A think set of `count` entries from `entries` (kept alive by the caller).
    void AddThinkSet(uint32_t id, BattleAiCmdData* entries, uint8_t count) {
        thinkSets.push_back(BattleAiCmdInfo{id, entries, count});
    }
    static BattleAiCmdData Entry(uint32_t id, uint16_t weight, float interval = 0.0f) {
        BattleAiCmdData e{};
        e.value1 = id;
        e.value3 = interval;
        e.value5 = weight;
        return e;
    }
    // Target class 1: the actor itself, so a choice needs no opponent.
    static void AddCmd(uint32_t id, uint8_t category = 0, uint32_t infoFlags = 0, uint8_t targetClass = 1) {
        BtlAiCmdFacts facts;
        facts.found = 1;
        facts.category = category;
        facts.infoFlags = infoFlags;
        facts.targetClass = targetClass;
        AiFakes::cmds.emplace_back(id, facts);
    }

    // A battle character of `side` standing at `position` with an AI record on `thinkSet`.
    uint32_t AddAiChara(uint32_t side, const varo::TVector3& position, uint32_t thinkSet = 0) {
        const uint32_t object = AddObject("chara", position);
        const uint32_t handle = battle->AddEnemyChara(object, 0);
        BtlCharaWork& chara = *battle->GetChara(handle);
        chara.sideFlags = side;
        chara.aiHandle = battle->m_aiTable.Create(BtlAiCreateRequest{object, handle, 0, 0});
        if (thinkSet != 0) {
            BtlAiChara& record = Ai(handle);
            record.thinkSetIds[0] = thinkSet;
            record.SelectThinkSet();
        }
        return handle;
    }
    BtlAiChara& Ai(uint32_t handle) { return *battle->m_aiTable.GetRecord(handle); }
    // One frame of the record's think cycle, active and allowed to choose.
    void Think(uint32_t handle, float dt = 1.0f / 30.0f, bool active = true) {
        BtlAiThinkBlock block;
        block.aiHandle = Ai(handle).handle;
        block.dt = dt;
        block.aiActive = active ? 1 : 0;
        block.choiceAllowed = 1;
        battle->m_aiTable.Think(block);
    }
    static const ConditionBuffer* Code(const CondBytes& bytes) {
        return reinterpret_cast<const ConditionBuffer*>(bytes.data());
    }

    std::unique_ptr<CBattleManager> battle;
    CBattleManager* previousBattle = nullptr;
    std::vector<BattleAiCmdInfo> thinkSets;
    std::vector<BattleAiCmdSet> actions;
    std::vector<BattleAiPhase> phases;
    std::vector<uint32_t> hateWeights;
};

}  // namespace vesk::test
