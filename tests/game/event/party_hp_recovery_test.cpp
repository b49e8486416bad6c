// The party's HP refill of events and scripts: every member with battle data reaches its maximum,
// a member fighting in the running battle has its gauge told of the heal (of a change of 0 when
// it was full), and a member without battle data or a zero maximum changes nothing shown.
#include "game/battle/fighters/party_hp_recovery.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/seq/seq_context.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

TEST(PartyHpRecovery, EveryMemberIsFilledAndAFightingMembersGaugeShowsTheHeal) {
    test::PlayDataRootFixture root;
    ASSERT_TRUE(CreateMenuController(7, 7, 8, 16));
    ASSERT_TRUE(OpenMenuScreen(kCharaStatusMenuName, 0));
    auto table = std::make_unique<CBtlCharaDataTable>();
    CBtlCharaDataTable* previousTable = SetBtlCharaDataTable(table.get());
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());

    struct Member {
        uint32_t dataId, hp, maxHp;
        bool fights;
        uint32_t wantHp;
    };
    const Member members[] = {
        {1, 40, 100, true, 100},  // fights: its gauge is told, full
        {2, 5, 50, false, 50},  // not in the battle: filled, nothing shown
        {3, 0, 0, true, 0},  // no maximum: held at it, nothing shown
        {0, 0, 0, false, 0},  // no battle data: passed over
        {4, 80, 80, true, 80},  // fights, already full: told of a change of 0
    };
    uint32_t fighters[5] = {};
    PartyMemberWork* work = root.Data().partyStatus.work.members;
    for (uint32_t i = 0; i < 5; ++i) {
        const Member& m = members[i];
        work[i].handle = CharaHandle{0x10000u + i + 1};
        work[i].battleDataId = m.dataId;
        if (m.dataId == 0) continue;
        table->m_slots[m.dataId].handle = SlotHandle{m.dataId};
        table->m_slots[m.dataId].maxHp = m.maxHp;
        table->m_slots[m.dataId].curHp = m.hp;
        if (!m.fights) continue;
        fighters[i] = battle->AddEnemyChara(0, 0);
        battle->GetChara(fighters[i])->sideFlags = kBtlSideStandard;
        battle->GetChara(fighters[i])->dataHandle = m.dataId;
    }

    varo::ExprValue result{};
    varo::ExprContext frame{};
    EXPECT_EQ(seq_cmd::RecoverPartyHpCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToUnsigned(&frame), 1u);
    CMenuCharaStatus& panels = *GetCharaStatusMenu();
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        if (members[i].dataId != 0) { EXPECT_EQ(table->m_slots[members[i].dataId].curHp, members[i].wantHp); }
    }
    const CMenuCharaStatus::ENEMY_STATUS_SLOT* healed = panels.FindPanel(fighters[0]);
    ASSERT_NE(healed, nullptr);
    EXPECT_EQ(healed->hp.changes, 1u);
    EXPECT_FLOAT_EQ(healed->hp.after, 1.0f);
    EXPECT_EQ(panels.FindPanel(fighters[2]), nullptr);
    const CMenuCharaStatus::ENEMY_STATUS_SLOT* full = panels.FindPanel(fighters[4]);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->hp.changes, 1u);
    EXPECT_FLOAT_EQ(full->hp.before, 1.0f);
    EXPECT_FLOAT_EQ(full->hp.after, 1.0f);

    SetBattleManager(previousBattle);
    SetBtlCharaDataTable(previousTable);
    DestroyMenuController();
}

}  // namespace
}  // namespace vesk
