// The battle popups over the program's frames: a hit the battle frame executes files a damage
// number, which borrows a layout instance of the popup screen, is filled and shown, and gives the
// instance back once its display time has run.

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/fighters/btl_status_effects.h"
#include "game/data/battle/battle_global_param.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_popup.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class BattlePopupFrames : public test::ProgramFrames {
protected:
    BattlePopupFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(BattlePopupFrames, AHitsDamageNumberIsShownOnAPopupLayoutAndGivesItBackAfterItsTime) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::CMenuController* menus = vesk::GetMenuController();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(menus, nullptr);

    // Popups of earlier frames may still hold copies: the test starts from none, as a new field
    // does.
    vesk::ClearBattlePopups(vesk::GetBattlePopupTable());

    // The popup screen is one of the field's resident menus: the program made it with its
    // layer copies, and the pool lends the copies its menu data declares.
    CMenuObject* screen = GetMenuObject("popup_menu"_h);
    ASSERT_NE(screen, nullptr);
    vesk::CMenuPopup* pool = vesk::GetMenuPopup();
    ASSERT_NE(pool, nullptr);
    const vesk::CMenuPopup::POPUP_LAYER_DATA* damageLayer = pool->FindLayer("battle_damage"_h);
    ASSERT_NE(damageLayer, nullptr);
    EXPECT_GE(damageLayer->instanceCount, 2u);
    CMenuLayerObject* layers[2] = {};
    for (uint32_t i = 0; i < 2; ++i) {
        layers[i] = screen->FindLayerObject("battle_damage"_h, i);
        ASSERT_NE(layers[i], nullptr);
        EXPECT_NE(layers[i]->m_disableBits & 0x1, 0u) << "a copy no popup uses is off";
    }
    EXPECT_EQ(pool->GetOwner(damageLayer->firstSlot), 0u);

    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&FramesTestSteffLookup);
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const auto addFighter = [&](uint16_t slot, uint32_t side) {
        const uint32_t handle = battle->AddEnemyChara(0, 0);
        vesk::BtlCharaWork* work = battle->GetChara(handle);
        work->sideFlags = side;
        work->dataHandle = slot;
        vesk::BtlCharaData& data = table->m_slots[slot];
        data = vesk::BtlCharaData{};
        data.handle = vesk::SlotHandle{slot};
        data.maxHp = 1000;
        data.curHp = 1000;
        return handle;
    };
    const uint32_t member = addFighter(250, vesk::kBtlSideParty);
    const uint32_t foe = addFighter(251, vesk::kBtlSideStandard);

    vesk::BattlePopupTable& popups = vesk::GetBattlePopupTable();
    const uint16_t usedBefore = popups.usedCount;
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;  // enemies of the attacker
    vesk::BTL_HIT_INFO hit;
    hit.hitParam.steffs = &entry;
    hit.hitParam.steffCount = 1;
    hit.hitParam.physPower = 10;
    hit.hitParam.level = 1;
    hit.attacker = member;
    hit.targetId = foe;
    hit.targetKind = vesk::kHitTargetChara;
    // The critical roll draws from a device-seeded channel (a roll of 0 is a critical even at
    // chance 0): a fixed seed keeps this hit a plain one.
    GetRandomChannel(0)->Seed(7);
    ASSERT_TRUE(battle->m_hitManager.RegisterBtlHit(hit));
    Frames(3);
    const uint32_t damage = 1000 - table->m_slots[251].curHp;
    ASSERT_GT(damage, 0u);
    ASSERT_EQ(popups.usedCount, usedBefore + 1);

    // The number on the first instance: filled with its digits, switched on and drawn.
    const vesk::BattlePopup* shown = nullptr;
    for (const vesk::BattlePopup& popup : popups.popups) {
        if (popup.handle && popup.kind == vesk::kPopupDamage) shown = &popup;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->layerHash, "battle_damage"_h);
    EXPECT_EQ(shown->layerInstance, 0u);
    EXPECT_GE(shown->state, static_cast<uint32_t>(vesk::kPopupStateShown));
    EXPECT_EQ(std::to_string(damage), shown->text);
    EXPECT_EQ(layers[0]->m_disableBits & 0x1, 0u);
    EXPECT_EQ(layers[0]->m_hideBits & 0x40, 0u);
    EXPECT_NE(pool->GetOwner(damageLayer->firstSlot), 0u);

    // After its second of display (and the closing), the instance is free and off again.
    Frames(90);
    EXPECT_EQ(popups.usedCount, usedBefore);
    EXPECT_EQ(pool->GetOwner(damageLayer->firstSlot), 0u);
    EXPECT_NE(layers[0]->m_disableBits & 0x1, 0u);

    battle->DeleteChara(member);
    battle->DeleteChara(foe);
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
}

// The controlled member of the field, as the program adds it: its funya absorb range starts at
// the battle tuning's reach and 3 units of height and counts once switched on; a balloon shown
// over it is kept in its slot and ended through it; it is neither down nor dead until it dies.
TEST_F(BattlePopupFrames, ThePartyLeadersSlotShowsAndEndsItsBalloonAndKnowsItsAbsorbRange) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(world, nullptr);
    vesk::BtlCharaWork* leader = battle->FindCharaBySide(vesk::kBtlSideControlled);
    ASSERT_NE(leader, nullptr);
    const vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(leader->objectHandle);
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(leader->funyaAbsorbRange, vesk::GetBattleGlobalParam().funyaAbsorbRange);
    EXPECT_FLOAT_EQ(leader->funyaAbsorbHeight, 3.0f);
    const float r = leader->funyaAbsorbRange;
    const float near[3] = {object->position.x + 0.6f * r, object->position.y + 2.5f, object->position.z + 0.6f * r};
    const float high[3] = {object->position.x, object->position.y + 3.5f, object->position.z};
    const float far[3] = {object->position.x + 0.8f * r, object->position.y, object->position.z + 0.8f * r};
    EXPECT_FALSE(vesk::IsInFunyaAbsorbRange(*leader, near));  // off until switched on
    vesk::SetFunyaAbsorbEnabled(*leader, true);
    EXPECT_TRUE(vesk::IsInFunyaAbsorbRange(*leader, near));
    EXPECT_FALSE(vesk::IsInFunyaAbsorbRange(*leader, high));
    EXPECT_FALSE(vesk::IsInFunyaAbsorbRange(*leader, far));
    vesk::SetFunyaAbsorbEnabled(*leader, false);

    vesk::ClearBattlePopups(vesk::GetBattlePopupTable());
    ASSERT_TRUE(vesk::ShowBtlCharaPopup(*leader, 12, 3));
    const vesk::BattlePopup* balloon = vesk::FindBattlePopup(vesk::GetBattlePopupTable(), vesk::SlotHandle{leader->popupHandle});
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->kind, vesk::kPopupBalloon);
    EXPECT_EQ(balloon->target, object->handle);
    Frames(2);
    vesk::EndBtlCharaPopup(*leader);
    Frames(60);
    EXPECT_EQ(vesk::FindBattlePopup(vesk::GetBattlePopupTable(), vesk::SlotHandle{leader->popupHandle}), nullptr);
    leader->popupHandle = 0;

    EXPECT_FALSE(vesk::IsBtlCharaDownOrDead(*leader));
    leader->dead = 1;
    EXPECT_TRUE(vesk::IsBtlCharaDownOrDead(*leader));
    leader->dead = 0;
    vesk::ClearBattlePopups(vesk::GetBattlePopupTable());
}

}  // namespace
}  // namespace varo
