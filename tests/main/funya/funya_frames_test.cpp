// Funya squads over the program's frames, on a field resting in free movement: a squad placed in
// the party's funya slots gets its units when a map that allows funya is set up, each unit with
// its game character in the world's object table, and the field's funya step drives them frame
// by frame, working off the requests left for them between frames; a map without funya releases
// them again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/effect/effect_controller.h"
#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/easy_action.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_config.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/event/event_controller.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/field/party/field_party_dress.h"
#include "game/funya/funya_bursts.h"
#include "game/funya/funya_manager.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/scene_state_trg.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/main/event_play_on.h"
#include "tests/support/party_member_loan.h"
#include "tests/support/peek/game/funya/funya_chara_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class FunyaFrames : public test::ProgramFrames {
protected:
    FunyaFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // The sample map's record, its kind set for the test (and put back by SetMapKind(old)).
    static uint8_t SetMapKind(uint32_t mapId, uint8_t kind) {
        auto* maps = vesk::GetGameDataRoot()->GetTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig);
        auto* record = const_cast<vesk::MAP_DATA_INFO*>(maps->FindMapRecord(mapId));
        if (record == nullptr) return 0;
        const uint8_t old = record->kind;
        record->kind = kind;
        return old;
    }
};

TEST_F(FunyaFrames, APlacedSquadStandsOnAFunyaMapWithItsGameCharactersAndLeavesWithTheMap) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(funya, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const uint32_t mapId = world->GetWorldMapId();
    const vesk::CharaHandle squad = vesk::CreateCharaStatus(1, "para_test_hero"_h, 1);
    ASSERT_TRUE(squad);
    vesk::GetCharaStatus(squad)->status->funyaNum = 2;
    ASSERT_TRUE(party.SetPartyFunya(squad, 1));

    const uint8_t oldKind = SetMapKind(mapId, 2);  // a map where funya stand
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);
    const vesk::FUNYA_SQUAD& record = *funya->GetSquad(1);
    EXPECT_EQ(record.count, 3u);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    uint32_t characters[vesk::kFunyaSquadMemberCount] = {};
    for (uint32_t i = 0; i < record.count; ++i) {
        const vesk::FUNYA_UNIT* unit = vesk::GetFunyaUnit(record.members[i]);
        ASSERT_NE(unit, nullptr) << i;
        const vesk::FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(unit->charaHandle);
        ASSERT_NE(chara, nullptr) << i;
        const vesk::MapObject* object = objects.FindMapObjectByHandle(chara->m_charaHandle);
        ASSERT_NE(object, nullptr) << i;
        char name[32];
        std::snprintf(name, sizeof name, "funya_%08x", chara->m_handle);
        EXPECT_STREQ(object->name, name);
        EXPECT_EQ(object->kind, i == 0 ? vesk::CFunyaCharaManager::kObjectKindLarge : vesk::CFunyaCharaManager::kObjectKind);
        EXPECT_EQ(funya->GetCharaManager().FindByCharaHandle(object->handle), chara);
        characters[i] = object->handle;
    }
    // The field's funya step runs the characters' frame once a frame.
    const uint8_t phase = vesk::FunyaCharaManagerPeek::GetFramePhase(funya->GetCharaManager());
    Frames(3);
    EXPECT_EQ(vesk::FunyaCharaManagerPeek::GetFramePhase(funya->GetCharaManager()), (phase + 3) & 3);
    // Each character's easy-action player plays the base motion of the frame's move mode; a hold
    // put on the list lasts one frame.
    {
        vesk::CFunyaCharaManager& charas = funya->GetCharaManager();
        const vesk::FUNYA_CHARA& first = *charas.GetChara(vesk::GetFunyaUnit(record.members[0])->charaHandle);
        vesk::EA_ACT_PLAYER* player = charas.GetEaSet().FindPlayer(first.m_eaObject);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->variant, first.m_lastMoveMode);
        ASSERT_NE(player->priority, nullptr);
        const uint32_t head = player->priority[0].typeId;
        vesk::EA_ACT_INFO hold{};
        for (uint32_t i = vesk::kEaActPriorityEntries - 1; i > 0; --i) player->priority[i] = player->priority[i - 1];
        player->priority[0] = vesk::EA_ACT_PRIORITY{"つかまり"_h, &hold};
        player->priority[vesk::kEaActPriorityEntries - 1] = vesk::EA_ACT_PRIORITY{};
        Frames(1);
        EXPECT_EQ(player->priority[0].typeId, head);
        EXPECT_NE(player->priority[0].info, &hold);
    }

    // Requests left between frames are worked off by the next funya step: the squad's leader
    // takes the squad motion order, the player's order reaches the squad's order record.
    const uint32_t leader = record.members[0];
    // The squad's leader was sent to follow the party's leading member at the map's entry, and
    // following runs on frame after frame.
    EXPECT_EQ(vesk::GetFunyaHeadTask(funya->GetCommandContext(), leader), vesk::kFunyaTaskFollow);
    vesk::FUNYA_SQUAD_MOTION_REQ motion;
    motion.squad = 1;
    motion.orderId = 7;
    ASSERT_TRUE(funya->GetRequests().Push(vesk::kFunyaRequestSquadMotion, 0, motion));
    vesk::FunyaOrderRequest order;
    order.kind = 2;
    order.squad = 1;
    order.target = 0x31;
    ASSERT_TRUE(funya->GetRequests().Push(vesk::kFunyaRequestSquadOrder, leader, order));
    Frames(1);
    EXPECT_EQ(funya->GetRequests().GetCount(), 0u);
    // The squad motion's task took the order up at once and sent the members to their places.
    EXPECT_EQ(vesk::GetFunyaUnit(leader)->motionOrderState, 2u);
    EXPECT_EQ(vesk::GetFunyaUnit(leader)->motionOrderId, 7u);
    EXPECT_EQ(funya->GetSquadOrder(1)->order, 2);
    // The order goes at its second target; no one gave this one (its first target is empty).
    EXPECT_EQ(funya->GetSquadOrder(1)->second.value, 0x31u);
    EXPECT_EQ(funya->GetSquadOrder(1)->first.value, 0u);
    motion.cancel = 1;
    ASSERT_TRUE(funya->GetRequests().Push(vesk::kFunyaRequestSquadMotion, 0, motion));
    order.kind = 0;
    ASSERT_TRUE(funya->GetRequests().Push(vesk::kFunyaRequestSquadOrder, leader, order));
    Frames(1);
    EXPECT_EQ(vesk::GetFunyaUnit(leader)->motionOrderState, 0u);
    EXPECT_EQ(funya->GetSquadOrder(1)->order, 0);
    EXPECT_FALSE(vesk::HasFunyaTask(funya->GetCommandContext(), leader, vesk::kFunyaTaskSquadMotion));
    Frames(1);  // the members let go of the cancelled motion
    EXPECT_FALSE(vesk::HasFunyaTask(funya->GetCommandContext(), record.members[1], vesk::kFunyaTaskSquadMotion));

    // A command issued between frames becomes the unit's task in the next step: a follower
    // asked to hop up starts its jump.
    const uint32_t follower = record.members[1];
    vesk::FUNYA_CHARA& hopper = *funya->GetCharaManager().GetChara(vesk::GetFunyaUnit(follower)->charaHandle);
    ASSERT_EQ(hopper.m_jumpState, vesk::kFunyaJumpNone);
    vesk::FUNYA_CMD hop;
    hop.index = vesk::kFunyaCmdHeight;
    hop.unit = follower;
    vesk::SetCmdParamFloat(hop.params, "HEIGHT"_h, 12.0f);
    ASSERT_TRUE(vesk::IssueFunyaCommand(funya->GetCommandContext(), hop));
    Frames(1);
    EXPECT_NE(hopper.m_jumpState, vesk::kFunyaJumpNone);
    EXPECT_FLOAT_EQ(hopper.m_jumpVec[1], 12.0f);
    // A jump attack carries a hit volume among the battle's command objects from the next frame.
    const uint32_t hopIndex = hopper.m_handle & 0xFFFFu;
    hopper.m_jumpAttack = 1;
    Frames(1);
    const vesk::FUNYA_JUMP_HIT& volume = funya->GetCharaManager().GetJumpHit(hopIndex);
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(battle, nullptr);
    EXPECT_NE(volume.hitHandle, 0u);
    const uint32_t volumeName = volume.nameHash;
    EXPECT_NE(battle->m_cmdObjList.FindBtlCmdObj(volumeName), nullptr);
    hopper.m_jumpAttack = 0;  // the attack ends: the volume goes with it
    Frames(1);
    EXPECT_EQ(volume.hitHandle, 0u);
    EXPECT_EQ(battle->m_cmdObjList.FindBtlCmdObj(volumeName), nullptr);

    // A magic shot waits out its wind-up over the frames and is cast and gone.
    vesk::FUNYA_WEAPON_REQ shot;
    shot.kind = vesk::kFunyaWeaponMagic;
    shot.unitHandle = follower;
    ASSERT_TRUE(funya->GetWeapons().Fire(shot));
    Frames(2);
    EXPECT_NE(funya->GetWeapons().GetEntries().FindByKey(follower), nullptr);
    Frames(40);
    EXPECT_EQ(funya->GetWeapons().GetEntries().FindByKey(follower), nullptr);

    // An absorb shot started between frames waits, flies to its target and ends in the frames
    // that follow (its effect does not play here, so it ends as it arrives).
    vesk::FUNYA_ABSORB_REQ absorb;
    absorb.unitHandle = follower;
    absorb.target = characters[0];
    ASSERT_TRUE(vesk::StartFunyaAbsorb(funya->GetAbsorbs(), absorb));
    const vesk::FUNYA_ABSORB& absorbing = *vesk::GetFunyaAbsorb(funya->GetAbsorbs(), follower);
    Frames(1);
    EXPECT_EQ(absorbing.state, vesk::kFunyaAbsorbWait);
    Frames(90);
    EXPECT_EQ(absorbing.unitHandle, 0u);

    // A follower left far behind is noticed by the think step and vanishes to come back.
    vesk::FUNYA_UNIT& straggler = *vesk::GetFunyaUnit(record.members[2]);
    straggler.present = 1;
    vesk::MapObject* far = objects.FindMapObjectByHandle(characters[2]);
    ASSERT_NE(far, nullptr);
    far->position.y -= 2000.0f;
    Frames(2);
    EXPECT_TRUE(vesk::HasFunyaTask(funya->GetCommandContext(), straggler.unitHandle, vesk::kFunyaTaskAppear));

    // The squad's leader stands in the behaviour world as a body that follows it; the squad made
    // the party's guide by the sequence command walks off, and stops when the guide is cleared.
    {
        const uint32_t lead = record.members[0];
        const uint32_t body = vesk::GetFunyaUnit(lead)->worldObject;
        vesk::CBehaviorWorld* behavior = vesk::GetBehaviorWorld();
        ASSERT_NE(behavior, nullptr);
        ASSERT_NE(behavior->FindBody(body), nullptr);
        Frames(1);
        EXPECT_FLOAT_EQ(behavior->FindBody(body)->position.x, funya->GetCharaManager().GetChara(vesk::GetFunyaUnit(lead)->charaHandle)->m_pos[0]);
        auto* guides = vesk::GetGameDataRoot()->GetTable<vesk::GDSGuideInfo>(vesk::GameDataSlot::GuideInfo);
        ASSERT_NE(guides, nullptr);
        ASSERT_FALSE(guides->IsLoaded());
        vesk::GuideInfoRecord row{};
        row.nameHash = varo::CalcNameHash("guide_funya");
        row.value3 = "para_test_funya"_h;
        guides->m_guides.Init(&row, 1);
        guides->MarkLoaded(nullptr, 0);
        // A second squad, a held funya the guide row names.
        const vesk::CharaHandle guideSquad = vesk::CreateCharaStatus(1, "para_test_funya"_h, 1);
        ASSERT_TRUE(guideSquad);
        ASSERT_TRUE(party.m_FunyaCollection.Add(guideSquad));
        ASSERT_TRUE(party.SetPartyFunya(guideSquad, 2));
        funya->UpdatePartyFunyaSquads(false);
        const uint32_t guide = funya->GetSquad(2)->members[0];
        ASSERT_NE(vesk::GetFunyaUnit(guide), nullptr);
        vesk::test::SeqCommandHarness seq;
        EXPECT_EQ(seq.Run(vesk::seq_cmd::SetPartyCompanionCmd,
                          {vesk::test::SeqText("guide_funya"), vesk::test::SeqUInt(mapId), vesk::test::SeqInt(0), vesk::test::SeqInt(1)}),
                  1);
        Frames(1);
        EXPECT_TRUE(vesk::HasFunyaTask(funya->GetCommandContext(), guide, vesk::kFunyaTaskWalk));
        EXPECT_EQ(seq.Run(vesk::seq_cmd::ClearPartyCompanionCmd, {vesk::test::SeqInt(1)}), 1);
        Frames(1);
        EXPECT_FALSE(vesk::HasFunyaTask(funya->GetCommandContext(), guide, vesk::kFunyaTaskWalk));
        guides->ClearLists();
        guides->ClearLoaded();
        party.RemovePartyFunya(guideSquad);
        party.m_FunyaCollection.Remove(guideSquad, -1);
        funya->UpdatePartyFunyaSquads(false);
        EXPECT_EQ(funya->GetSquad(2)->count, 0u);
        vesk::FreeCharaStatus(guideSquad);
        characters[vesk::kFunyaSquadMemberCount - 1] = body;
    }

    // Back to the sample map as it is: no funya there, the units and their characters go.
    SetMapKind(mapId, oldKind);
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);
    EXPECT_EQ(funya->GetSquad(1)->count, 0u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(objects.FindMapObjectByHandle(characters[i]), nullptr) << i;
    EXPECT_EQ(vesk::GetBehaviorWorld()->FindEntity(characters[vesk::kFunyaSquadMemberCount - 1]), nullptr);
    party.RemovePartyFunya(squad);
    funya->UpdatePartyFunyaSquads(false);
    vesk::FreeCharaStatus(squad);
}

// A squad summoned by the sequence command between frames joins the party's summon slot, gets
// its units at once, and the next funya step sends its leader to appear; the disband command
// takes it away again.
TEST_F(FunyaFrames, ASummonedSquadJoinsBetweenFramesAppearsInTheNextStepAndIsDisbanded) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(funya, nullptr);
    const uint32_t mapId = world->GetWorldMapId();
    const uint8_t oldKind = SetMapKind(mapId, 2);
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);

    vesk::test::SeqCommandHarness seq;
    EXPECT_EQ(seq.Run(vesk::seq_cmd::CallFunyaSquadCmd, {vesk::test::SeqUInt("para_test_hero"_h), vesk::test::SeqInt(1)}), 1);
    const vesk::FUNYA_SQUAD& squad = *funya->GetSquad(vesk::kFunyaSummonSlot);
    const vesk::FUNYA_UNIT* leader = vesk::GetFunyaUnit(squad.members[0]);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->wild, 1);
    EXPECT_EQ(leader->called, 1);
    EXPECT_EQ(funya->GetRequests().GetCount(), 1u);
    Frames(1);
    EXPECT_EQ(funya->GetRequests().GetCount(), 0u);
    EXPECT_TRUE(vesk::HasFunyaTask(funya->GetCommandContext(), leader->unitHandle, vesk::kFunyaTaskAppear));
    const uint32_t characterHandle = funya->GetCharaManager().GetChara(leader->charaHandle)->m_charaHandle;
    EXPECT_NE(world->GetMapObjects().FindMapObjectByHandle(characterHandle), nullptr);

    EXPECT_EQ(seq.Run(vesk::seq_cmd::DisbandFunyaSquadCmd, {vesk::test::SeqInt(0)}), 1);
    EXPECT_EQ(squad.count, 0u);
    EXPECT_EQ(vesk::GetGameDataContainer()->partyStatus.FindPartyFunyaByTeam(vesk::kFunyaSummonSlot), nullptr);
    Frames(1);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(characterHandle), nullptr);
    SetMapKind(mapId, oldKind);
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);
}

// An enemy that carries a funya squad gives it to the party when its death has run in the
// battle frames: the squad joins as the summoned one, its leader called where the enemy fell.
TEST_F(FunyaFrames, TheSquadADefeatedEnemyCarriedJoinsThePartyWhereItFell) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_TRUE(world != nullptr && funya != nullptr && battle != nullptr);
    const uint32_t mapId = world->GetWorldMapId();
    const uint8_t oldKind = SetMapKind(mapId, 2);
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);

    vesk::MAP_OBJECT_DESC info;
    info.name = "frames_funya_carrier";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(object)->position = TVector3(4.0f, 0.0f, -3.0f);
    const uint32_t handle = battle->AddEnemyChara(object, 0);
    vesk::BtlCharaWork* enemy = battle->GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    enemy->sideFlags = vesk::kBtlSideStandard;
    enemy->noDisappear = 1;
    enemy->deathSummonFunya = "para_test_hero"_h;
    enemy->dying = 1;
    world->GetMapObjects().FindMapObjectByHandle(object)->battle.deathState = 1;  // its body's death moved on
    for (int i = 0; i < 10 && enemy->deathHandled == 0; ++i) Frames(1);
    ASSERT_EQ(enemy->deathHandled, 1);
    const vesk::FUNYA_SQUAD& squad = *funya->GetSquad(vesk::kFunyaSummonSlot);
    const vesk::FUNYA_UNIT* leader = vesk::GetFunyaUnit(squad.members[0]);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->called, 1);
    EXPECT_NE(vesk::GetGameDataContainer()->partyStatus.FindPartyFunyaByTeam(vesk::kFunyaSummonSlot), nullptr);

    battle->DeleteChara(handle);
    world->GetMapObjects().DeleteMapObject(object);
    vesk::test::SeqCommandHarness seq;
    EXPECT_EQ(seq.Run(vesk::seq_cmd::DisbandFunyaSquadCmd, {vesk::test::SeqInt(0)}), 1);
    Frames(1);
    SetMapKind(mapId, oldKind);
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);
}

// While the party fights (its battle mode, which a battle area starts), a squad summoned joins
// the battle held with its battle movement, and a hold meant for the battle reaches the leaders;
// outside battle that hold does nothing. An event blocks the funya's attacks while it plays.
TEST_F(FunyaFrames, ASquadSummonedInBattleIsHeldForItAndAnEventBlocksTheFunyasAttacks) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(funya, nullptr);
    const uint32_t mapId = world->GetWorldMapId();
    const uint8_t oldKind = SetMapKind(mapId, 2);
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);

    ASSERT_TRUE(vesk::SetPartyBattleMode(*world, true, false, 0, 0));
    EXPECT_NE(funya->GetPlayModeValue(), 0u);
    vesk::test::SeqCommandHarness seq;
    EXPECT_EQ(seq.Run(vesk::seq_cmd::CallFunyaSquadCmd, {vesk::test::SeqUInt("para_test_hero"_h), vesk::test::SeqInt(1)}), 1);
    vesk::FUNYA_UNIT* leader = vesk::GetFunyaUnit(funya->GetSquad(vesk::kFunyaSummonSlot)->members[0]);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->hold, 1);
    EXPECT_TRUE(vesk::HasFunyaTask(funya->GetCommandContext(), leader->unitHandle, vesk::kFunyaTaskHeldAttack));
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(0, 0));
    Frames(1);
    EXPECT_EQ(leader->hold, 0);
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, vesk::kFunyaSummonSlot));
    Frames(1);
    EXPECT_EQ(leader->hold, 1);
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(0, 0));
    ASSERT_TRUE(vesk::SetPartyBattleMode(*world, false, false, 0, 0));
    EXPECT_EQ(funya->GetPlayModeValue(), 0u);
    Frames(1);
    ASSERT_TRUE(funya->QueueFunyaSceneRequest(1, vesk::kFunyaSummonSlot));
    Frames(1);
    EXPECT_EQ(leader->hold, 0);
    EXPECT_EQ(seq.Run(vesk::seq_cmd::DisbandFunyaSquadCmd, {vesk::test::SeqInt(0)}), 1);

    vesk::CRpgStateMachine& machine = field->GetMachine();
    EXPECT_EQ(funya->attackBlocked, 0);
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    EXPECT_EQ(funya->attackBlocked, 1);
    ASSERT_TRUE(vesk::test::KeepEventPlaying([&](int n) { Frames(static_cast<uint32_t>(n)); }));
    Frames(5);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    EXPECT_EQ(funya->attackBlocked, 1);
    vesk::GetEventController().End();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    EXPECT_NE(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    EXPECT_EQ(funya->attackBlocked, 0);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SetMapKind(mapId, oldKind);
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);
}

vesk::StatusEffectHook BurstFramesSteffLookup(uint32_t id) {
    return id == 1000 ? &vesk::BtlStEffHpDamage : nullptr;
}

// The bomber's hit, executed in the field's battle frame, sets off the burst its command carries;
// over the funya step's next frames the bomb delay hands its points out and ends.
TEST_F(FunyaFrames, ABombersHitInTheBattleFrameSetsOffItsBurstWhichTheFunyaStepHandsOut) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    ASSERT_NE(funya, nullptr);
    ASSERT_NE(table, nullptr);
    auto battle = std::make_unique<vesk::CBattleManager>();
    ASSERT_TRUE(battle->CreateLists(7));
    vesk::CBattleManager* previous = vesk::SetBattleManager(battle.get());
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&BurstFramesSteffLookup);
    const auto addFighter = [&](uint16_t slot, uint32_t side) {
        const uint32_t handle = battle->AddEnemyChara(0, 0);
        vesk::BtlCharaWork* work = battle->GetChara(handle);
        work->sideFlags = side;
        work->dataHandle = slot;
        table->m_slots[slot] = vesk::BtlCharaData{};
        table->m_slots[slot].handle = vesk::SlotHandle{slot};
        table->m_slots[slot].maxHp = table->m_slots[slot].curHp = 1000;
        return handle;
    };
    const uint32_t bomber = addFighter(250, vesk::kBtlSideParty);
    const uint32_t target = addFighter(251, vesk::kBtlSideStandard);
    vesk::BtlCharaWork& work = *battle->GetChara(bomber);
    work.charaId = "para_cp00020"_h;
    work.elementPoints[0][1] = 4;
    // A command whose record outlives it for 3 s.
    vesk::FUNYA_BURST_DATA* burst = funya->GetBursts().CreateBurstForCmd(work, "cp00050_skill05_01"_h);
    ASSERT_NE(burst, nullptr);
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;
    vesk::BTL_HIT_INFO hit;
    hit.hitParam.steffs = &entry;
    hit.hitParam.steffCount = 1;
    hit.hitParam.physPower = 10;
    hit.hitParam.level = 1;
    hit.attacker = bomber;
    hit.targetId = target;
    hit.targetKind = vesk::kHitTargetChara;
    hit.contactPoint[0] = 3.0f;
    ASSERT_TRUE(battle->m_hitManager.RegisterBtlHit(hit));
    Frames(3);
    ASSERT_NE(burst->flags & vesk::kFunyaBurstBombStarted, 0u);
    EXPECT_FLOAT_EQ(burst->origin[0], 3.0f);
    for (int i = 0; i < 120 && funya->GetBursts().CountBombDelays() != 0; ++i) Frames(1);
    EXPECT_EQ(funya->GetBursts().CountBombDelays(), 0u);
    EXPECT_EQ(burst->poolATotal, 0u);  // every point went out as a funya event
    for (int i = 0; i < 400 && funya->GetBursts().FindBurst(work.funyaBurstId) != nullptr; ++i) Frames(1);
    EXPECT_EQ(funya->GetBursts().FindBurst(work.funyaBurstId), nullptr);  // its life ran out
    table->m_slots[250] = vesk::BtlCharaData{};
    table->m_slots[251] = vesk::BtlCharaData{};
    vesk::SetBattleGlobalParamDefaults();
    vesk::SetBtlSteffLookup(previousLookup);
    vesk::SetBattleManager(previous);
}


// A Funya's own hit and command effect keys, on the frames of a funya map: they work on the
// command its unit holds (none: refused); the hit key switches on that command's hit object of
// the key's slot (a slot past 3 is refused) and counts the hit once per key.
TEST_F(FunyaFrames, AFunyasHitKeyWorksOnItsUnitsCommand) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CFunyaManager* funya = vesk::GetFunyaManager();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(funya, nullptr);
    ASSERT_NE(battle, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const uint32_t mapId = world->GetWorldMapId();
    const vesk::CharaHandle squad = vesk::CreateCharaStatus(1, "para_test_hero"_h, 1);
    ASSERT_TRUE(squad);
    vesk::GetCharaStatus(squad)->status->funyaNum = 1;
    ASSERT_TRUE(party.SetPartyFunya(squad, 1));
    const uint8_t oldKind = SetMapKind(mapId, 2);
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);
    const vesk::FUNYA_SQUAD& record = *funya->GetSquad(1);
    ASSERT_GE(record.count, 1u);
    vesk::FUNYA_UNIT* unit = vesk::GetFunyaUnit(record.members[0]);
    ASSERT_NE(unit, nullptr);
    const vesk::FUNYA_CHARA* chara = funya->GetCharaManager().GetChara(unit->charaHandle);
    ASSERT_NE(chara, nullptr);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->kind & 0x60u, 0u);
    // The sample Funya have no model: the key's owner is an object under the Funya's name.
    CObject* model = CreatePooledObject(kAreaEffectObj, object->name, nullptr, 0);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(vesk::FindMotEventFieldObject(model), object);

    const float timing[5] = {0.5f, 1.0f, 0.45f, 0.45f, 0.4f};
    ParamValue slot[1] = {ParamValue::Int(1)};
    ParamValue hitArgs[4] = {ParamValue::Values(slot, 1), ParamValue::UInt("attack"_h),
                             ParamValue::Array32(kParamFloat, timing, 5), ParamValue::UInt(1)};
    EXPECT_FALSE(vesk::OnMotEventHit(model, hitArgs, 4));  // the unit holds no command
    EXPECT_FALSE(vesk::OnMotEventPlayCmdObjModel(model, hitArgs, 4));
    EXPECT_FALSE(vesk::OnMotEventPlayCmdBulletEffect(model, hitArgs, 4));
    const uint32_t owner = battle->AddEnemyChara(0, 0);
    ASSERT_NE(owner, 0u);
    {
        test::RunningCommandLoan running(*battle, 0x000B0009u, "normal_attack"_h, owner);
        ASSERT_NE(running.Get(), nullptr);
        vesk::BTL_CMD_INFO& command = *running.Get();
        unit->pendingCmdHandle = command.handle;
        EXPECT_TRUE(vesk::OnMotEventHit(model, hitArgs, 4));
        EXPECT_EQ(command.hitKeyCount, 1u);
        // Its command effect keys play the command's bullet in the Funya slot.
        EXPECT_TRUE(vesk::OnMotEventPlayCmdBulletEffect(model, hitArgs, 4));
        if (const vesk::BTL_CMD_OBJ* hit = battle->m_cmdObjList.Get(command.objects[1])) {
            EXPECT_EQ(hit->active, 1);  // made where the Funya has "cmd_hit" shapes
            EXPECT_EQ(hit->cmdHandle, command.handle);
        }
        slot[0] = ParamValue::Int(4);
        EXPECT_FALSE(vesk::OnMotEventHit(model, hitArgs, 4));
        EXPECT_EQ(command.hitKeyCount, 1u);
        for (uint32_t& made : command.objects) {
            if (vesk::BTL_CMD_OBJ* hit = battle->m_cmdObjList.Get(made)) vesk::DeleteCmdObj(*battle, hit);
            made = 0;
        }
        unit->pendingCmdHandle = 0;
    }
    EXPECT_TRUE(battle->DeleteChara(owner));
    CObject::Delete(model);

    SetMapKind(mapId, oldKind);
    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);
    party.RemovePartyFunya(squad);
    funya->UpdatePartyFunyaSquads(false);
    vesk::FreeCharaStatus(squad);
}

}  // namespace
}  // namespace varo
