// A party member's weapons over the program's field frames: the action player takes the motion
// events' weapon hide request and puts the weapons away, then draws them again, a guard's weapon
// switch brings the weapon back after its blend, a battle command's put-away weapon waits for the
// attack mode and its hold draws both weapons, and the weapon refresh puts away the weapons of a
// member whose weapon object is hidden.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/battle/battle_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_queries.h"
#include "game/data/battle/act_cfg.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/party_member_loan.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class CharaWeaponFrames : public test::ProgramFrames {
protected:
    CharaWeaponFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // A sample character built by the field's frames (with actions when asked).
    vesk::MapObject* BuildSample(vesk::CMapObjectManager& objects, const char* name, bool actions) {
        const uint32_t handle = RequestSampleCharacter(objects, name);
        vesk::MapObject* object = objects.FindMapObjectByHandle(handle);
        if (object == nullptr) return nullptr;
        if (actions) object->buildFlags[0] |= 0x02;
        object->modelFile[0] = '\0';
        object->modelId = 102;
        for (int i = 0; i < 600 && object->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
        return object->loadState == vesk::kMapObjectLoadReady ? object : nullptr;
    }
};

TEST_F(CharaWeaponFrames, TheMotionEventsHideRequestPutsAMembersWeaponAwayAndTheFramesDrawItAgain) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* body = BuildSample(objects, "weapon_stance_wielder", true);
    ASSERT_NE(body, nullptr);
    vesk::MapObject* weapon = BuildSample(objects, "weapon_stance_sword", false);
    ASSERT_NE(weapon, nullptr);
    const uint32_t bodyHandle = body->handle;
    const uint32_t weaponHandle = weapon->handle;
    CObject* bodyModel = vesk::GetModelObject(body->model);
    vesk::CCharaAction* action = vesk::FindCharaAction(bodyModel);
    vesk::CCharaActParam* param = vesk::FindCharaActParam(bodyModel);
    ASSERT_NE(action, nullptr);
    ASSERT_NE(param, nullptr);

    // The first member's entry stands for this character, holding the sword object.
    test::PartyMemberLoan loan(bodyHandle, weaponHandle, 3001);
    ASSERT_TRUE(loan.IsLent());
    auto drawn = [&] { return (weapon->flags0 & vesk::kMapObjectWeaponShownNow) != 0; };
    auto drawWeapon = [&] { weapon->flags0 = static_cast<uint8_t>(weapon->flags0 | vesk::kMapObjectWeaponShownNow); };

    // A drawn weapon needs no refresh; a hidden one puts the member's weapons away.
    Frames(1);
    ASSERT_TRUE(vesk::GetModelObject(weapon->model)->HasFlag(kObjectDisplay));
    drawWeapon();
    EXPECT_FALSE(vesk::RefreshPartyMemberWeapons(body->nameHash));
    EXPECT_TRUE(drawn());
    weapon->modelHidden = 1;
    EXPECT_TRUE(vesk::RefreshPartyMemberWeapons(body->nameHash));
    EXPECT_FALSE(drawn());
    weapon->modelHidden = 0;

    // Outside a battle command a living character leaves the request for the command to come.
    drawWeapon();
    param->m_motEvent.weaponHide.request = 1;
    param->m_motEvent.weaponHide.flag = 1;  // no transition
    Frames(1);
    EXPECT_TRUE(drawn());
    EXPECT_EQ(param->m_motEvent.weaponHide.request, 1);
    EXPECT_EQ(param->m_weaponRedrawPending, 0);

    // A dead character's request puts the weapon away in its frame and draws it in the next,
    // without waiting for the blend or the attack mode.
    action->CurrentPart().condition.flags[vesk::kActFlagDeath] = 2;
    Frames(1);
    EXPECT_FALSE(drawn());
    EXPECT_EQ(param->m_motEvent.weaponHide.request, 0);
    EXPECT_EQ(param->m_weaponRedrawPending, 1);
    Frames(1);
    EXPECT_TRUE(drawn());
    EXPECT_EQ(param->m_weaponRedrawPending, 0);
    action->CurrentPart().condition.flags[vesk::kActFlagDeath] = 0;

    // A guard's weapon switch, its blend over: the weapon comes back in only in attack mode.
    for (const bool attackMode : {false, true}) {
        SCOPED_TRACE(attackMode);
        weapon->flags0 = static_cast<uint8_t>(weapon->flags0 & ~vesk::kMapObjectWeaponShownNow);
        param->m_isAttackMode = attackMode;
        vesk::ActionPart& part = action->CurrentPart();
        part.weaponSwitch = 1;
        part.weaponSwitchedOut = 1;
        Frames(1);
        EXPECT_EQ(drawn(), attackMode);
        EXPECT_EQ(action->GetCurrentPart().weaponSwitchedOut, 0);
        action->CurrentPart().weaponSwitch = 0;
    }
    param->m_isAttackMode = false;

    // In a battle command of the character's battle character the put-away weapon waits for the
    // attack mode before it is drawn again; a hold draws both weapons, then its follow-up the first.
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    const uint32_t battleChara = battle->AddEnemyChara(bodyHandle, 0);
    ASSERT_NE(battleChara, 0u);
    test::RunningCommandLoan running(*battle, 0x00090006u, "cmd_weapon_stance"_h, battleChara);
    ASSERT_NE(running.Get(), nullptr);
    const vesk::BTL_CMD_INFO& command = *running.Get();
    const uint8_t keptCategory = action->GetCurrentPart().category;
    action->CurrentPart().category = vesk::kActCategoryBattle;
    action->CurrentPart().commandHandle = command.handle;
    drawWeapon();
    param->m_motEvent.weaponHide.request = 1;
    Frames(1);
    EXPECT_FALSE(drawn());
    EXPECT_EQ(param->m_weaponRedrawPending, 1);
    Frames(2);
    EXPECT_FALSE(drawn());  // not in attack mode
    EXPECT_EQ(param->m_weaponRedrawPending, 1);
    param->m_isAttackMode = true;
    Frames(1);
    EXPECT_TRUE(drawn());
    EXPECT_EQ(param->m_weaponRedrawPending, 0);
    param->m_isAttackMode = false;
    weapon->flags0 = static_cast<uint8_t>(weapon->flags0 & ~vesk::kMapObjectWeaponShownNow);
    param->m_motEvent.weaponHold.request = 1;
    Frames(1);
    EXPECT_TRUE(drawn());
    EXPECT_EQ(param->m_weaponHoldFollowUp, 1);
    Frames(1);
    EXPECT_EQ(param->m_weaponHoldFollowUp, 0);
    EXPECT_EQ(param->m_motEvent.weaponHold.request, 0);
    action->CurrentPart().category = keptCategory;
    action->CurrentPart().commandHandle = 0;
    EXPECT_TRUE(battle->DeleteChara(battleChara));

    objects.DeleteMapObject(weaponHandle);
    objects.DeleteMapObject(bodyHandle);
    Frames(2);
}

}  // namespace
}  // namespace varo
