// The battle scene through the field's battle state: a won battle's victory sequence and the jump
// back to the field with triggers 171 and 172, the fanfare's 15-second limit, the caption phase's
// close of the victory caption, a negative post-victory wait, a pick-up shot ended by the victory,
// the escape that waits for its caption and ends the leader's removable statuses, the hold bits a
// main-menu request leaves, the battle camera's event word zeroed by the victory, the intro's
// camera kept on a vehicle's camera offset; and the battle centre's choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/runtime/thread_utility.h"
#include "engine/sound/sound_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_events.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_pickup.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/special_monster_config.h"
#include "game/data/flag_config.h"
#include "game/data/items/quest_tables.h"
#include "game/data/maps/map_config.h"
#include "game/field/hold_flags.h"
#include "game/funya/funya_manager.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/caption_menu.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/info_queue.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/party/ride_records.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/game/scene/hand_over_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_battle_peek.h"
#include "tests/support/peek/game/camera/camera_ctrl_pickup_peek.h"
#include "tests/support/sound_stub.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

class BattleSceneTest : public test::HandOverTest {
protected:
    void SetUp() override {
        HandOverTest::SetUp();
        GetEnemyGenerateManagerInstance().Reset();
        GetBattleGlobalParam() = CBattleGlobalParam{};
    }
    void TearDown() override {
        SetBattleManager(nullptr);
        GetEnemyGenerateManagerInstance().Reset();
        SetBattleGlobalParam();
        HandOverTest::TearDown();
    }
    static void SetBattleGlobalParam() { SetBattleGlobalParamDefaults(); }
    // The jump to a battle map as a field battle files it, with the encounter's id.
    void FileBattleJump(uint32_t encounterId) {
        MapJumpRequest request;
        ClearMapJumpRequest(&request);
        request.destinationMap = "b01"_h;
        request.parameters.jumpKind = 0;
        request.parameters.returnMap = "w01"_h;
        request.parameters.returnPosition[0] = 12.0f;
        request.parameters.returnYaw = 0.5f;
        ASSERT_TRUE(GetScnStateTrg().RequestMapJump(request, false));
        GetScnStateTrg().m_mapJump.state = kRequestRunning;  // the map jump states took it
        GetGameDataContainer()->partyStatus.work.battle.encounterId = encounterId;
    }
    const CSceneBattle* Battle() { return static_cast<const CSceneBattle*>(FindScene("SceneBattle"_h)); }
    // Frames until the battle scene is in `state` (at most `limit`); the frames taken. A caption
    // shown meanwhile closes at once, as its display time would close it.
    int RunUntilBattleState(uint8_t state, int limit = 2000) {
        int n = 0;
        while ((Battle() == nullptr || Battle()->m_machine.GetCurrentNumber() != state) && n < limit) {
            Frame();
            if (closeCaptions) CloseMenuScreen("caption_menu"_h);
            ++n;
        }
        return n;
    }
    bool closeCaptions = true;
};

TEST_F(BattleSceneTest, AWonBattleFilesTheJumpBackAndFiresItsResultTriggers) {
    FireOn({162, 171, 172});
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    ASSERT_NE(Battle(), nullptr);
    // No enemy is left to defeat: the battle is won as soon as it runs.
    EXPECT_LT(RunUntilBattleState(kBattleEndEvent), 10);
    EXPECT_EQ(Battle()->m_result, kBattleWon);
    EXPECT_EQ(GetGameDataContainer()->battleOutcome.won, 1);
    EXPECT_EQ(GetGlobalHoldFlags() & (kHoldBattleCore08 | kHoldBattleCore10), kHoldBattleCore08 | kHoldBattleCore10);
    // The victory runs 0.6 s and the caption phase 4 s before the closing state.
    const int frames = RunUntilBattleState(kBattleEnd);
    EXPECT_NEAR(frames * kFrame, 4.6f, 0.2f);
    EXPECT_LT(RunUntilResumed(), 40);  // the closing fade
    EXPECT_EQ(FindScene("SceneBattle"_h), nullptr);
    const std::vector<Fired> fired = TakeFired();
    EXPECT_EQ(fired, (std::vector<Fired>{{162, 77, 0}, {171, 77, 0}, {172, 77, 0}}));
    const MapJumpRequest& back = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(back.state, kRequestWaiting);
    EXPECT_EQ(back.destinationMap, static_cast<uint32_t>("w01"_h));
    EXPECT_EQ(back.battleAreaId, 77u);
    EXPECT_FLOAT_EQ(back.position[0], 12.0f);
    EXPECT_FLOAT_EQ(back.yaw, 0.5f);
    EXPECT_EQ(GetGameDataContainer()->partyStatus.work.battle.encounterId, 0u);
}

// A battle fought from a dungeon floor returns to the floor its snapshot keeps.
TEST_F(BattleSceneTest, ABattleFromADungeonFloorJumpsBackToTheSnapshotsFloor) {
    FileBattleJump(0);
    GetScnStateTrg().m_mapJump.returnToDungeon = 1;
    RandomDungeonSnapshot& snapshot = GetRandomDungeonState().snapshot;
    snapshot = RandomDungeonSnapshot{};
    snapshot.valid = 1;
    snapshot.mapId = "r01"_h;
    snapshot.position[0] = 4.0f;
    snapshot.position[3] = 1.5f;
    Enter(kFieldStateBattle);
    RunUntilResumed();
    const MapJumpRequest& back = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(back.state, kRequestWaiting);
    EXPECT_EQ(back.destinationMap, static_cast<uint32_t>("r01"_h));
    EXPECT_FLOAT_EQ(back.position[0], 4.0f);
    EXPECT_FLOAT_EQ(back.yaw, 1.5f);
    ConstructRandomDungeonManager();
}

// A fanfare that plays on is waited for only until 15 s after the caption phase began.
TEST_F(BattleSceneTest, TheFanfareWaitEndsFifteenSecondsAfterTheCaptionPhaseBegan) {
    varo::test::PlayingSound music(36);
    ASSERT_TRUE(music.ok);
    const uint32_t handle = music.handle;
    FileBattleJump(0);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleEndEvent);
    for (int i = 0; i < 30; ++i) Frame();  // the victory has started and 0.6 s passed
    GetGameDataContainer()->battleOutcome.musicHandle = handle;
    const int frames = RunUntilBattleState(kBattleEnd);
    EXPECT_NEAR((frames + 30) * kFrame, 15.6f, 0.2f);
    EXPECT_EQ(GetGameDataContainer()->battleOutcome.musicHandle, 0u);
    RunUntilResumed();
}

// At the end of the caption phase the victory caption is closed, unless the caption screen still
// counts its display time down: that one is left to end by itself.
TEST_F(BattleSceneTest, TheCaptionPhaseClosesTheVictoryCaptionUnlessItStillCountsDown) {
    closeCaptions = false;
    for (const float displayTime : {0.0f, 30.0f}) {
        const float centre[3] = {};
        ASSERT_TRUE(GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre));
        GetEnemyGenerateManagerInstance().FindEncounter(77)->noStartTelop = 1;
        FileBattleJump(77);
        Enter(kFieldStateBattle);
        RunUntilBattleState(kBattleEndEvent, 60);
        ASSERT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEndEvent) << displayTime;
        Frame();
        Frame();  // the victory has started: its caption is on screen
        CMenuCaption* shown = GetCaptionMenu();
        ASSERT_NE(shown, nullptr) << displayTime;
        // Shown for `displayTime` (without a layout the screen waits for its layer, its clock
        // standing still).
        CAPTION_REQUEST request;
        request.displayTime = displayTime;
        shown->SetCaption(request);
        shown->SetState(kCaptionShown);
        const int frames = RunUntilBattleState(kBattleEnd, 400);
        EXPECT_NEAR(frames * kFrame, 4.6f, 0.2f) << displayTime;
        const CMenuCaption* caption = GetCaptionMenu();
        if (displayTime > 0.0f) {
            ASSERT_NE(caption, nullptr);
            EXPECT_TRUE(caption->IsCounting());
        } else {
            EXPECT_EQ(caption, nullptr);
        }
        CloseMenuScreen("caption_menu"_h);
        RunUntilResumed();
        GetScnStateTrg().ResetSceneRequests();
        GetEnemyGenerateManagerInstance().Reset();
    }
}

// The victory's music with the game's sound manager running and the battle's temporary flags
// known to the flag table.
class BattleVictoryMusicTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        ASSERT_TRUE(varo::InitThreadSystem());
        ASSERT_TRUE(GetGameSoundManagerInstance().Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
        // The engine manager again, over the stub, whose one bank holds every cue.
        varo::SOUND_MANAGER_INIT init;
        init.allocatorId = varo::kAreaConstant;
        init.playObjects = 8;
        init.requests = 16;
        init.banks = 2;
        varo::SOUND_BANK_REQUEST bank;
        bank.name = "stub";
        ASSERT_TRUE(varo::GetSoundManager().Init(init, &m_controller));
        ASSERT_NE(varo::GetSoundManager().LoadBank(bank), 0u);
        m_bits = {{"is_miasma_btl_temp_bit_flg"_h, 0, 0}};
        m_bytes = {{"end_victory_telop_type"_h, 0, 0}, {"end_victory_bgm_type"_h, 1, 0}};
        GDSFlagConfig* table = TableOf<GDSFlagConfig>(GameDataSlot::FlagConfig);
        for (auto [list, flags] : {std::pair{kFlagListTempBit, &m_bits}, std::pair{kFlagListTempByte, &m_bytes}}) {
            TRecordList<FLAG_INFO_PARAM> staged;
            staged.Init(flags->data(), static_cast<uint32_t>(flags->size()));
            staged.SortOnce();
            table->AdoptFlagList(list, staged);
        }
        table->MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        GetGameSoundManagerInstance().Stop();
        varo::TermThreadSystem();
        BattleSceneTest::TearDown();
    }
    std::vector<FLAG_INFO_PARAM> m_bits;
    std::vector<FLAG_INFO_PARAM> m_bytes;
    varo::test::StubSoundController m_controller;
};

// The encounter's victory music type picks the victory music; only type 0 differs in a miasma
// battle (the temporary flag, which also starts the battle's miasma time at -1), and only type 1
// (the fanfare) is kept as the fanfare handle; another type plays none.
TEST_F(BattleVictoryMusicTest, TheMusicTypePicksTheVictoryMusicAndOnlyTypeZeroDiffersInAMiasmaBattle) {
    auto battle = std::make_unique<CBattleManager>();
    SetBattleManager(battle.get());
    SetWorldMap("b01"_h, 3);
    AddMember(0, true);
    struct Case {
        uint8_t musicType;
        bool miasma;
        uint32_t cue;
        bool kept;
    };
    for (const Case& c : {Case{0, false, "bg2001"_h, false}, Case{0, true, "bg2011"_h, false},
                          Case{1, false, "bg2010"_h, true}, Case{1, true, "bg2010"_h, true},
                          Case{2, true, "bg2002"_h, false}, Case{3, false, 0u, false}}) {
        const float centre[3] = {};
        ASSERT_TRUE(GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre));
        GetEnemyGenerateManagerInstance().FindEncounter(77)->victoryMusicType = c.musicType;
        static constexpr uint32_t kMiasma = "is_miasma_btl_temp_bit_flg"_h;
        SetTempBitFlag(&kMiasma, c.miasma ? 1 : 0);
        ASSERT_EQ(GetTempBitFlag(&kMiasma), c.miasma);
        battle->miasmaTime = 0.0f;
        FileBattleJump(77);
        Enter(kFieldStateBattle);
        RunUntilBattleState(kBattleEndEvent, 60);
        ASSERT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEndEvent);
        EXPECT_FLOAT_EQ(battle->miasmaTime, c.miasma ? -1.0f : 0.0f);
        Frame();
        Frame();  // the victory has started
        const CGameSoundManager* sound = GetGameSoundManager();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->GetBgmCue(), c.cue) << int(c.musicType) << c.miasma;
        EXPECT_EQ(GetGameDataContainer()->battleOutcome.musicHandle != 0, c.kept) << int(c.musicType) << c.miasma;
        static constexpr uint32_t kMusicType = "end_victory_bgm_type"_h;
        EXPECT_EQ(GetTempByteFlag(&kMusicType), 0);  // taken
        RunUntilResumed();
        EXPECT_FALSE(GetTempBitFlag(&kMiasma));  // the battle's end clears it
        GetScnStateTrg().ResetSceneRequests();
        GetEnemyGenerateManagerInstance().Reset();
    }
}

// A victory over a special monster with fifty special monsters in the table, the other
// forty-nine already defeated.
class BattleSpecialRewardTest : public BattleSceneTest {
protected:
    static constexpr uint32_t kMonsters = 50;
    void SetUp() override {
        BattleSceneTest::SetUp();
        for (uint32_t i = 0; i < kMonsters; ++i) {
            std::snprintf(m_names[i], sizeof m_names[i], "sp_monster_flag_%02u", i);
            m_flags.push_back({varo::CalcNameHash(m_names[i]), static_cast<uint16_t>(i), 0});
            SpecialMonsterRecord record{};
            record.id = 100 + i;
            record.flagNameHash = varo::CalcNameHash(m_names[i]);
            m_monsters.push_back(record);
        }
        m_flags.push_back({"flg_masyoki_50win"_h, static_cast<uint16_t>(kMonsters), 0});
        TRecordList<FLAG_INFO_PARAM> staged;
        staged.Init(m_flags.data(), static_cast<uint32_t>(m_flags.size()));
        staged.SortOnce();
        GDSFlagConfig* flags = TableOf<GDSFlagConfig>(GameDataSlot::FlagConfig);
        flags->AdoptFlagList(kFlagListGlobalBit, staged);
        flags->MarkLoaded(nullptr, 0);
        // The battle's monster (the first) is shown, gives 250 money and two of item 901; the
        // fiftieth defeat gives item 902.
        m_monsters[0].value2 = 1;
        m_monsters[0].hash5 = 901;
        m_monsters[0].value6 = 250;
        m_monsters[0].value8 = 2;
        m_rewards = {{49, 903, nullptr}, {50, 902, nullptr}};
        GDSSpecialMonsterConfig& table = GetGameDataContainer()->SpecialMonsterConfig;
        table.m_monsters.Init(m_monsters.data(), kMonsters);
        table.m_monsters.SortOnce();
        table.m_rewards.Init(m_rewards.data(), static_cast<uint32_t>(m_rewards.size()));
        table.MarkLoaded(nullptr, 0);
        for (uint32_t i = 1; i < kMonsters; ++i) SetGlobalBitFlag(&m_monsters[i].flagNameHash, 1);
    }
    void TearDown() override {
        GDSSpecialMonsterConfig& table = GetGameDataContainer()->SpecialMonsterConfig;
        table.m_monsters.Clear();
        table.m_rewards.Clear();
        BattleSceneTest::TearDown();
    }
    char m_names[kMonsters][24] = {};
    std::vector<FLAG_INFO_PARAM> m_flags;
    std::vector<SpecialMonsterRecord> m_monsters;
    std::vector<SpecialMonsterReward> m_rewards;
};

// The caption phase hands over to the special monster's rewards: its flag, the fiftieth defeat's
// flag "flg_masyoki_50win", its money, and the milestone row of fifty; the reward is then marked
// shown on the world and the victory goes on to the closing state.
TEST_F(BattleSpecialRewardTest, TheFiftiethSpecialMonsterGivesItsRewardsAndTheMilestoneFlag) {
    FileBattleJump(0);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleEndEvent, 60);
    ASSERT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEndEvent);
    BattleOutcomeRecord& outcome = GetGameDataContainer()->battleOutcome;
    ASSERT_EQ(outcome.won, 1);
    outcome.scriptIds[1] = m_monsters[0].id;  // the battle's special monster
    const int32_t money = GetGameDataContainer()->playData.m_Permanent.money;
    static constexpr uint32_t kFiftyWins = "flg_masyoki_50win"_h;
    EXPECT_FALSE(GetGlobalBitFlag(&kFiftyWins));
    // The reward windows close as the player reads them.
    int frames = 0;
    for (; frames < 600 && Battle()->m_machine.GetCurrentNumber() != kBattleEnd; ++frames) {
        Frame();
        CloseMenuScreen("caption_menu"_h);
        CloseMenuScreen("general_window_ctrl"_h);
        CloseMenuScreen("general_window"_h);
    }
    ASSERT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEnd);
    EXPECT_TRUE(GetGlobalBitFlag(&m_monsters[0].flagNameHash));
    EXPECT_TRUE(GetGlobalBitFlag(&kFiftyWins));
    EXPECT_EQ(GetGameDataContainer()->playData.m_Permanent.money, money + 250);
    EXPECT_EQ(world->GetSceneState().specialRewardShown, 1);
    EXPECT_EQ(GetGameDataContainer()->SpecialMonsterConfig.GetSpecialMonsterReward(), 902u);
    RunUntilResumed();
}

// The post-victory wait counts from the caption phase's start: one of 4 s or less is already
// over when the messages' turn comes, a longer one holds the victory until it is reached.
TEST_F(BattleSceneTest, ThePostVictoryWaitCountsFromTheCaptionPhasesStart) {
    for (const float wait : {3.0f, 6.0f}) {
        FileBattleJump(0);
        Enter(kFieldStateBattle);
        RunUntilBattleState(kBattleEndEvent);
        BattleOutcomeRecord& outcome = GetGameDataContainer()->battleOutcome;
        outcome.eventWait = 1;
        outcome.eventWaitTime = wait;
        const int frames = RunUntilBattleState(kBattleEnd, 1000);
        EXPECT_NEAR(frames * kFrame, std::max(wait, 4.0f) + 0.6f, 0.3f) << wait;  // a few step frames on top
        EXPECT_EQ(outcome.eventWait, 0);
        RunUntilResumed();
        GetScnStateTrg().ResetSceneRequests();
    }
}

// A negative post-victory wait would never be reached: it counts as none.
TEST_F(BattleSceneTest, ANegativePostVictoryWaitDoesNotHoldTheVictory) {
    FileBattleJump(0);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleEndEvent);
    BattleOutcomeRecord& outcome = GetGameDataContainer()->battleOutcome;
    outcome.eventWait = 1;
    outcome.eventWaitTime = -3.0f;
    EXPECT_LT(RunUntilBattleState(kBattleEnd), 200);
    EXPECT_EQ(outcome.eventWait, 0);
    RunUntilResumed();
}

// A battle with camera 0 up and a pick-up controller on it, made by class name as the field makes it.
class BattlePickUpTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        root = varo::CreateObjectInArea<varo::CObject>(7, "root", nullptr, 0);
        cameras[0] = varo::CreateObjectInArea<varo::CCamera>(varo::CCamera::kAllocatorId, "Main Camera", root, 0);
        varo::SetUpCameraList(cameras);
        pickUp = dynamic_cast<CCameraCtrlPickUp*>(varo::AddMainCameraComponent("CCameraCtrlPickUp"_h));
        ASSERT_NE(pickUp, nullptr);
        pickUp->SetEnable(false);  // the field makes it disabled
    }
    void TearDown() override {
        varo::ClearCameraList();
        varo::CObject::Delete(root);  // the scene manager's objects go with it below
        varo::TermObjectSystem();
        BattleSceneTest::TearDown();
    }
    varo::test::TestAllocator cameraAlloc{"CAMTEST"};
    // The world's areas stay on the world's allocator; the camera's memory comes from its own.
    varo::test::AllocatorTableScope cameraAreas{{{3, &alloc}, {6, &alloc}, {7, &alloc}, {8, &alloc}, {14, &alloc},
                                                 {36, &alloc}, {varo::CCamera::kAllocatorId, &cameraAlloc}}};
    varo::CObject* root = nullptr;
    varo::CCamera* cameras[varo::kCameraListSize] = {};
    CCameraCtrlPickUp* pickUp = nullptr;
};

// A close-up a script left running, under its own owner key, is ended when the victory starts.
TEST_F(BattlePickUpTest, TheVictoryEndsAPickUpShotWhateverItsOwner) {
    FileBattleJump(0);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleEndEvent);
    ASSERT_TRUE(pickUp->Play(6.0f, "boss"_h, 2.0f, "lua_command"_h, true));
    pickUp->SetHeightOffset(0.5f);
    pickUp->SetAlternateCentre("c_spine"_h);
    world->GetSceneState().pickUpCamera = 1;
    world->GetSceneState().listenerOverride = 1;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(pickUp->GetEnable());
    EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetTargetNameCrc(*pickUp), 0u);
    EXPECT_EQ(vesk::CameraCtrlPickUpPeek::GetOwnerKey(*pickUp), 0u);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlPickUpPeek::GetRefInterpRate(*pickUp), 0.1f);
    EXPECT_FLOAT_EQ(pickUp->GetTime(), 0.0f);
    EXPECT_EQ(world->GetSceneState().pickUpCamera, 0);
    EXPECT_EQ(world->GetSceneState().listenerOverride, 0);
    // A new shot from any owner starts afresh.
    EXPECT_TRUE(pickUp->Play(1.0f, "hero"_h, 1.0f, "other"_h, false));
    RunUntilResumed();
}

// The victory's start with end camera event kind 1 clears the battle manager's camera event and
// zeroes the battle camera's event word; with another kind the word stays the camera's.
TEST_F(BattlePickUpTest, TheVictoryZeroesTheBattleCamerasEventWordForEndCameraEventKindOne) {
    auto* camera = dynamic_cast<CCameraCtrlBattle*>(varo::AddMainCameraComponent("CCameraCtrlBattle"_h));
    ASSERT_NE(camera, nullptr);
    camera->SetEnable(false);  // the field makes it disabled
    auto battle = std::make_unique<CBattleManager>();
    SetBattleManager(battle.get());
    SetWorldMap("b01"_h, 3);
    AddMember(0, true);
    for (const uint8_t kind : {uint8_t{1}, uint8_t{0}}) {
        GetBattleGlobalParam().endCameraEventType = kind;
        FileBattleJump(0);
        Enter(kFieldStateBattle);
        RunUntilBattleState(kBattleEndEvent, 60);
        ASSERT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEndEvent);
        battle->cameraEvent = 5;
        camera->SetEventWord(7);
        for (int i = 0; i < 3; ++i) Frame();
        if (kind == 1) { EXPECT_EQ(battle->cameraEvent, 0u); }
        EXPECT_EQ(vesk::CameraCtrlBattlePeek::GetEventWord(*camera), kind == 1 ? 0u : 7u) << int(kind);
        battle->cameraEvent = 0;
        RunUntilResumed();
        GetScnStateTrg().ResetSceneRequests();
    }
}

// The intro's last camera step keeps the chase camera on the controlled member with the camera
// offset of the vehicle it is aboard.
TEST_F(BattlePickUpTest, TheIntroKeepsTheChaseCameraOnTheMemberWithItsRidesCameraOffset) {
    auto* chase = dynamic_cast<CCameraCtrlChase*>(varo::AddMainCameraComponent("CCameraCtrlChase"_h));
    ASSERT_NE(chase, nullptr);
    chase->SetEnable(true);
    SetWorldMap("b01"_h, 3);
    AddMember(0, true);
    SelectFieldPartyMembers(*world);
    ShipInfo* ship = world->GetMapObjects().GetShip();
    ASSERT_NE(ship, nullptr);
    const ShipInfo saved = *ship;
    ship->objectHandle = AddObject("ship", varo::TVector3(0.0f, 0.0f, 0.0f));  // aboard, the party is the ship
    ship->present = 1;
    ship->aboard = 1;
    ship->cameraOffset = varo::TVector3(0.0f, 1.5f, -2.0f);
    FileBattleJump(0);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleMain);
    ASSERT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleMain);
    EXPECT_FLOAT_EQ(chase->GetFieldExtras().offset.y, 1.5f);
    EXPECT_FLOAT_EQ(chase->GetFieldExtras().offset.z, -2.0f);
    *ship = saved;
    RunUntilResumed();
    GetScnStateTrg().ResetSceneRequests();
}

// Two untimed statuses for the escape: 1 may be removed (status id 20), 2 may not (21).
const AddStatusRecord* FindEscapeStatus(uint32_t id) {
    static AddStatusParam rows[2] = {};
    rows[0].value1 = 20;
    rows[1].value1 = 21;
    rows[0].value6 = rows[1].value6 = 100.0f;
    static const AddStatusRecord records[2] = {{1, kAddStatusGroupRemovable, &rows[0], 1}, {2, 0, &rows[1], 1}};
    return id == 1 || id == 2 ? &records[id - 1] : nullptr;
}

TEST_F(BattleSceneTest, TheEscapeWaitsForItsCaptionAndThenForItsTime) {
    CBattleGlobalParam& params = GetBattleGlobalParam();
    params.escapeEventTime = 1.0f;
    params.escapeFadeTime = 0.5f;
    // One enemy to defeat keeps the battle from being won.
    const float centre[3] = {};
    ASSERT_TRUE(GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre));
    GetEnemyGenerateManagerInstance().FindEncounter(77)->quota = 1;
    auto battle = std::make_unique<CBattleManager>();
    SetBattleManager(battle.get());
    SetWorldMap("b01"_h, 3);
    const uint32_t leader = AddMember(0, true);
    // The leader's battle character carries a removable and a lasting status.
    auto statuses = std::make_unique<BtlAddStatusTable>();
    auto data = std::make_unique<CBtlCharaDataTable>();
    statuses->SetSource({&FindEscapeStatus, nullptr});
    BtlAddStatusTable* previousStatuses = SetBtlAddStatusTable(statuses.get());
    CBtlCharaDataTable* previousData = SetBtlCharaDataTable(data.get());
    const uint32_t record = statuses->AllocChara(7);
    data->m_slots[7].handle = SlotHandle{7};
    data->m_slots[7].addStatusSlot = record;
    battle->m_charas[0].inUse = 0x10000;
    battle->m_charas[0].dataHandle = 7;
    for (uint32_t id : {1u, 2u}) {
        BTL_ADD_STATUS_REQ request;
        request.addStatusId = id;
        ASSERT_TRUE(statuses->AddStatus(record, request, false));
    }
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleMain);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleMain);
    EXPECT_TRUE(statuses->HasStatus(record, 20));  // the main state's frames took them in
    EXPECT_TRUE(statuses->HasStatus(record, 21));
    world->GetFieldPartySlot(0).battleCharaHandle = 0x10000;
    closeCaptions = false;
    // Another caption is on screen when the party escapes.
    CAPTION_MESSAGE caption;
    InfoQueue& captions = world->GetInfoQueue(kInfoQueueCaption);
    ShowInfoMessage(captions, PushInfoMessage(captions, 0, &caption, 0), false);
    ASSERT_TRUE(IsMenuScreenOpen("caption_menu"_h));
    battle->escapeFlag = 1;
    Frame();
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEscapeEvent);
    EXPECT_EQ(Battle()->m_result, kBattleEscaped);
    EXPECT_EQ(battle->escaping, 1);
    // The controlled member vanishes, runs off and fades out over the run time.
    Frame();
    const MapObject& runner = Object(leader);
    EXPECT_EQ(runner.modelHidden, 1);
    EXPECT_EQ(runner.escapeRun, 1);
    EXPECT_FLOAT_EQ(runner.fade.targetAlpha, 0.0f);
    EXPECT_FLOAT_EQ(runner.fade.time, 0.5f);
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEscapeEvent);  // the caption waits
    CloseMenuScreen("caption_menu"_h);
    const int frames = RunUntilBattleState(kBattleEnd);
    EXPECT_NEAR(frames * kFrame, 1.5f, 0.15f);
    EXPECT_EQ(runner.escapeRun, 0);  // the run ended after 0.5 s
    // The closing state shows the member again at once.
    Frame();
    EXPECT_EQ(runner.modelHidden, 0);
    EXPECT_FLOAT_EQ(runner.fade.alpha, 1.0f);
    EXPECT_LT(RunUntilResumed(), 40);
    EXPECT_FALSE(GetGameDataContainer()->battleOutcome.FinishedWell());
    // Not won, the battle still files the jump back; the result triggers tell what follows.
    EXPECT_EQ(GetScnStateTrg().m_mapJump.state, kRequestWaiting);
    EXPECT_EQ(GetScnStateTrg().m_mapJump.destinationMap, static_cast<uint32_t>("w01"_h));
    EXPECT_EQ(GetScnStateTrg().m_mapJump.battleAreaId, 77u);
    // The escape ended the removable status (the field's frames released it) and kept the other.
    EXPECT_FALSE(statuses->HasStatusEntry(record, 1));
    EXPECT_TRUE(statuses->HasStatusEntry(record, 2));
    world->GetFieldPartySlot(0) = FieldPartySlot{};
    SetBtlAddStatusTable(previousStatuses);
    SetBtlCharaDataTable(previousData);
}

// Leaving the battle for the main menu leaves only hold bit 0x08; any other way out 0x08 and 0x10.
TEST_F(BattleSceneTest, AMainMenuRequestLeavesOnlyTheFirstBattleHoldBit) {
    const float centre[3] = {};
    GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre);
    GetEnemyGenerateManagerInstance().FindEncounter(77)->quota = 1;
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleMain);
    Frame();
    EXPECT_EQ(GetGlobalHoldFlags() & (kHoldBattleCore08 | kHoldBattleCore10), 0u);
    struct Case {
        uint32_t menuId;
        uint32_t hold;
    };
    for (const Case& c : {Case{"main_menu"_h, kHoldBattleCore08}, Case{"system_menu"_h, kHoldBattleCore08 | kHoldBattleCore10}}) {
        MENU_SCENE_REQUEST request;
        request.words[0] = c.menuId;
        ASSERT_TRUE(GetScnStateTrg().RequestMenuScene(request));
        Frame();
        EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleMenu);
        EXPECT_EQ(GetGlobalHoldFlags() & (kHoldBattleCore08 | kHoldBattleCore10), c.hold);
        for (int i = 0; i < 6; ++i) Frame();
        CloseMenuScreen(c.menuId);
        RunUntilBattleState(kBattleMain, 20);
        Frame();
        EXPECT_EQ(GetGlobalHoldFlags() & (kHoldBattleCore08 | kHoldBattleCore10), 0u);
    }
}

// A battle scene's start clears the last battle's outcome: none of its three flags is left set.
TEST_F(BattleSceneTest, ABattleScenesStartClearsTheLastOutcome) {
    const float centre[3] = {};
    ASSERT_TRUE(GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre));
    GetEnemyGenerateManagerInstance().FindEncounter(77)->quota = 1;
    auto battle = std::make_unique<CBattleManager>();
    SetBattleManager(battle.get());
    SetWorldMap("b01"_h, 3);
    AddMember(0, true);
    BattleOutcomeRecord& outcome = GetGameDataContainer()->battleOutcome;
    outcome.won = outcome.escaped = outcome.defeated = 1;
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleMain);
    ASSERT_NE(Battle(), nullptr);
    EXPECT_EQ(outcome.won + outcome.escaped + outcome.defeated, 0);
    GetScnStateTrg().ResetSceneRequests();
}

// The intro switches the party to battle mode; a member still being built holds the main state
// (no battle time, no event taken) until it is ready; a caption whose screen has closed is
// forgotten by its queue.
TEST_F(BattleSceneTest, TheBattleRunsInBattleModeAndWaitsForAMemberStillBeingBuilt) {
    const float centre[3] = {};
    ASSERT_TRUE(GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre));
    GetEnemyGenerateManagerInstance().FindEncounter(77)->quota = 1;
    auto battle = std::make_unique<CBattleManager>();
    SetBattleManager(battle.get());
    SetWorldMap("b01"_h, 3);
    const uint32_t leader = AddMember(0, true);
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleMain);
    EXPECT_EQ(Object(leader).facial.expression, "SERIOUS"_h);
    Frame();

    CAPTION_MESSAGE caption;
    InfoQueue& captions = world->GetInfoQueue(kInfoQueueCaption);
    ShowInfoMessage(captions, PushInfoMessage(captions, 0, &caption, 0), false);
    ASSERT_NE(captions.shown.data, nullptr);
    CloseMenuScreen("caption_menu"_h);
    Frame();
    EXPECT_EQ(captions.shown.data, nullptr);

    // The leader's battle character stands for an object that is built anew.
    const uint32_t chara = 1u << 16;
    battle->m_charas[0].inUse = chara;
    battle->m_charas[0].objectHandle = leader;
    GetGameDataContainer()->partyStatus.work.members[0].battleCharaHandle = chara;
    const float& battleTime = GetGameDataContainer()->playData.m_Permanent.m_BattleTime;
    Object(leader).loadState = kMapObjectLoadBuilding;
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_in_battle"_h));
    const float before = battleTime;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleMain);
    EXPECT_FLOAT_EQ(battleTime, before);
    Object(leader).loadState = kMapObjectLoadReady;
    Frame();
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEvent);
    GetScnStateTrg().ResetSceneRequests();
}

// The battle's start tells the enemy panels they are in battle; an event taken from the battle's
// main state stops a boss defeat's pulse that still flashes.
TEST_F(BattleSceneTest, AnEventTakenFromTheBattleStopsTheDefeatPulse) {
    const float centre[3] = {};
    ASSERT_TRUE(GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre));
    GetEnemyGenerateManagerInstance().FindEncounter(77)->quota = 1;
    auto battle = std::make_unique<CBattleManager>();
    SetBattleManager(battle.get());
    SetWorldMap("b01"_h, 3);
    AddMember(0, true);
    ASSERT_TRUE(OpenMenuScreen(kCharaStatusMenuName, 0));
    GetCharaStatusMenu()->initValue = 7;
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleMain);
    EXPECT_EQ(GetCharaStatusMenu()->initValue, 1u);  // no chase camera: the intro's later steps are skipped
    StartBtlDefeatPulse(*battle);
    Frame();
    EXPECT_EQ(battle->defeatPulse.active, 1u);
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_in_battle"_h));
    Frame();
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEvent);
    EXPECT_EQ(battle->defeatPulse.active, 0u);
    GetScnStateTrg().ResetSceneRequests();
}

// An event taken from the battle lets the world's pending talk record go and clears the
// talk-follow words.
TEST_F(BattleSceneTest, AnEventTakenFromTheBattleReleasesThePendingTalkAndItsFollowWords) {
    const float centre[3] = {};
    ASSERT_TRUE(GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre));
    GetEnemyGenerateManagerInstance().FindEncounter(77)->quota = 1;
    auto battle = std::make_unique<CBattleManager>();
    SetBattleManager(battle.get());
    SetWorldMap("b01"_h, 3);
    AddMember(0, true);
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    RunUntilBattleState(kBattleMain);
    CScnGameWorld* world = GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    WORLD_SCENE_STATE& scene = world->GetSceneState();
    scene.pendingTalk = 0x20001;
    scene.talkFollow[0] = 5;
    scene.talkFollow[1] = 6;
    ASSERT_TRUE(GetScnStateTrg().RequestEvent("ev_in_battle"_h));
    Frame();
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleEvent);
    EXPECT_FALSE(world->HasPendingTalk());
    EXPECT_EQ(scene.talkFollow[0], 0u);
    EXPECT_EQ(scene.talkFollow[1], 0u);
    GetScnStateTrg().ResetSceneRequests();
}

// The battle's start with a funya squad on the map: its units follow the party and are held
// hidden, the camera intro waits while one of them is still asked to appear, and the first main
// frame sends the leader the appear command with "RESET" 1 and queues the hold of every leader.
class BattleFunyaTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        ClearFunyaUnits();
        ASSERT_TRUE(CreateFunyaManager());
        SetWorldMap("b01"_h, 2);
    }
    void TearDown() override {
        DestroyFunyaManager();
        BattleSceneTest::TearDown();
    }
};

TEST_F(BattleFunyaTest, TheSquadsAreHeldAtTheStartWhichWaitsForThemAndTheBattleHoldsTheirLeaders) {
    CFunyaManager& funya = *GetFunyaManager();
    const CharaHandle squad = CreateCharaStatus(1, 0x5001, 1);
    GetCharaStatus(squad)->status->funyaNum = 1;
    ASSERT_TRUE(GetGameDataContainer()->partyStatus.SetPartyFunya(squad, 1));
    funya.UpdatePartyFunyaSquads(false);  // the field made the squad's units
    const uint32_t leader = funya.GetSquad(1)->members[0];
    ASSERT_NE(GetFunyaUnit(leader), nullptr);
    FUNYA_CHARA* chara = funya.GetCharaManager().GetChara(GetFunyaUnit(leader)->charaHandle);
    chara->m_active = 1;
    const uint32_t body = AddObject("funya_body", varo::TVector3(0.0f, 0.0f, 0.0f));
    chara->m_charaHandle = body;  // its game character still loads
    Object(body).loadState = kMapObjectLoadBuilding;

    const float centre[3] = {};
    GetEnemyGenerateManagerInstance().PlaceEncounter(77, 0.0f, centre);
    GetEnemyGenerateManagerInstance().FindEncounter(77)->quota = 1;  // the battle goes on
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    for (int i = 0; i < 300; ++i) Frame();
    ASSERT_NE(Battle(), nullptr);
    EXPECT_EQ(Battle()->m_machine.GetCurrentNumber(), kBattleInit);
    EXPECT_EQ(funya.GetSquad(1)->members[0], leader);  // the same units, with their follower
    EXPECT_EQ(funya.GetSquad(1)->count, 2);
    EXPECT_EQ(chara->m_showState, kFunyaHideRequested);
    EXPECT_EQ(chara->m_active, 0);
    EXPECT_EQ(CountFunyaCommands(funya.GetCommandContext()), 0u);

    Object(body).loadState = 0;
    EXPECT_LT(RunUntilBattleState(kBattleMain), 300);
    const FUNYA_CMD* command = FindFunyaCommand(funya.GetCommandContext(), kFunyaCmdAppear, leader);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(GetCmdParamInt(command->params, "RESET"_h), 1);
    ASSERT_EQ(funya.GetRequests().GetCount(), 1u);
    EXPECT_EQ(funya.GetRequests().At(0).kind, kFunyaRequestHold);
    EXPECT_EQ(ReadFunyaRequestPayload<FUNYA_HOLD_REQ>(funya.GetRequests().At(0)).hold, 1);
    EXPECT_EQ(GetFunyaRequestQueue().GetCount(), 0u);  // nothing on the event queue
    Frame();  // once per battle
    EXPECT_EQ(funya.GetRequests().GetCount(), 1u);
    chara->m_charaHandle = 0;
}

// The formation rows of encounter 77 (two members) and of the default placement (three), and the
// layout points they name.
class BattleFormationTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        auto* placements = TableOf<GDSPartyPlacementConfig>(GameDataSlot::PartyPlacementConfig);
        Install(placements, placements->m_entries,
                {PartyPlacementEntry{{11, 12, 0}, 0, 2}, PartyPlacementEntry{{21, 22, 23}, 24, 3}});
        PartyPlacementEntry* rows = placements->m_entries.Data();
        Install(placements, placements->m_placements,
                {PartyPlacementRecord{0, 0, 1, rows + 1}, PartyPlacementRecord{0, 77, 1, rows}});
        placements->m_default = placements->m_placements.Data();
        auto* layouts = TableOf<GDSLayoutConfig>(GameDataSlot::PartyLayout);
        Install(layouts, layouts->m_points,
                {LayoutPoint{0, 11, 0, 0.0f, 0.0f, 0.0f, 0.0f}, LayoutPoint{0, 12, 0, 1.0f, 0.0f, -2.0f, 0.5f},
                 LayoutPoint{0, 21, 0, 0.0f, 0.0f, 1.0f, 0.0f}, LayoutPoint{0, 22, 0, -3.0f, 0.0f, 0.0f, 0.25f},
                 LayoutPoint{0, 23, 0, 3.0f, 0.0f, 0.0f, 0.0f}});
        SetWorldMap("b01"_h, 3);
    }
};

TEST_F(BattleFormationTest, TheRowIsTheEncountersForItsMemberCountElseTheDefaultRowOfThree) {
    struct Case {
        uint32_t encounter;
        uint8_t members;
        uint32_t first;
    };
    for (const Case& c : {Case{77, 2, 11}, Case{77, 3, 21}, Case{77, 4, 21}, Case{0, 3, 21}, Case{5, 1, 21}}) {
        uint32_t layouts[4];
        EXPECT_TRUE(battlescene::ChooseFormationRow(c.encounter, c.members, layouts));
        EXPECT_EQ(layouts[0], c.first) << c.encounter << " " << int(c.members);
    }
    uint32_t layouts[4];
    battlescene::ChooseFormationRow(0, 3, layouts);
    EXPECT_EQ(layouts[3], 24u);  // the fourth id is the row's last word
    // Guests of kinds 2 and 3 and members not in the party do not count.
    AddMember(0, true);
    AddMember(1, false, kPartyCharaGuest2);
    AddMember(2, false, kPartyCharaGuest1);
    GetGameDataContainer()->partyStatus.m_InfoPermanent.partyList.m_buffer[3].isDisable = true;
    AddMember(4, false);
    GetGameDataContainer()->partyStatus.m_InfoPermanent.partyList.m_buffer[4].isDisable = true;
    EXPECT_EQ(battlescene::CountFormationMembers(), 2);
}

// Each member stands at its row's layout point turned by the battle's direction w around the
// centre, two units along the facing (sin w, 0, cos w); the controlled member at row 0.
TEST_F(BattleFormationTest, ThePartyStandsInItsRowAroundTheBattlesCentre) {
    const uint32_t leader = AddMember(0, true);
    const uint32_t second = AddMember(1, false);
    FileBattleJump(77);
    Enter(kFieldStateBattle);
    Frame();  // the scene starts and its first state places the party
    ASSERT_NE(Battle(), nullptr);
    const float d = GetBattleGlobalParam().encountOffsetDistance;
    // Row 0 is the origin point: the leader stands at centre + 2 facing = (2 - d) facing.
    const MapObject& a = Object(leader);
    const float fx = a.position.x / (2.0f - d);
    const float fz = a.position.z / (2.0f - d);
    EXPECT_NEAR(fx * fx + fz * fz, 1.0f, 1e-4f);
    const float w = std::atan2(fx, fz);
    EXPECT_NEAR(a.GetYaw(), w < 0.0f ? w + 3.14159265f : w - 3.14159265f, 1e-4f);
    EXPECT_EQ(a.placed, 1);
    EXPECT_FLOAT_EQ(a.placedPosition.x, a.position.x);
    // Row 1 (1, 0, -2) turned by w.
    const MapObject& b = Object(second);
    EXPECT_NEAR(b.position.x - a.position.x, 1.0f * std::cos(w) - 2.0f * std::sin(w), 1e-4f);
    EXPECT_NEAR(b.position.z - a.position.z, -1.0f * std::sin(w) - 2.0f * std::cos(w), 1e-4f);
    EXPECT_NEAR(b.GetYaw() - a.GetYaw(), 0.5f, 1e-4f);
    RunUntilResumed();
}

// The encounter point is the node the jump's entry point names on the active map's object, read
// from the matrix cache; nothing without the map object, its cache entry or a point name.
class EncounterPointTest : public test::FieldWorldFixture {};

TEST_F(EncounterPointTest, IsTheNodeOfTheEntryPointOnTheActiveMapsObject) {
    varo::TVector3 point;
    EXPECT_FALSE(battlescene::FindEncounterPoint(*world, "btlp1"_h, point));  // no active map
    MapTables& tables = world->GetMapTables();
    tables.activeMap = 1;
    tables.entries[1].dataId = "b01"_h;
    EXPECT_FALSE(battlescene::FindEncounterPoint(*world, "btlp1"_h, point));  // no map object
    varo::CObject* map = varo::CreateObjectInArea<varo::CObject>(7, "b01_map", nullptr, 0);
    ASSERT_NE(map, nullptr);
    tables.entries[1].object = map;
    map->SetLocalPos(varo::TVector3(3.0f, 0.0f, -20.0f));
    EXPECT_FALSE(battlescene::FindEncounterPoint(*world, "btlp1"_h, point));  // not in the cache yet
    map->GetWorldMatrix();  // the map's first frame enters it into the cache
    EXPECT_FALSE(battlescene::FindEncounterPoint(*world, 0, point));
    ASSERT_TRUE(battlescene::FindEncounterPoint(*world, "btlp1"_h, point));
    EXPECT_FLOAT_EQ(point.x, 3.0f);
    EXPECT_FLOAT_EQ(point.z, -20.0f);
    tables.entries[1] = MapEntry{};
    tables.activeMap = varo::kInvalidMapIndex;
}

TEST(BattleCentre, IsPushedOutToTheOffsetDistanceOrDrawnFromThirtyTwoDirections) {
    float yaw = 0.0f;
    const varo::TVector3 near(0.0f, 0.0f, 2.0f);
    const varo::TVector3 pushed = battlescene::ChooseBattleCentre(&near, 8.0f, 0, yaw);
    EXPECT_FLOAT_EQ(pushed.z, 8.0f);
    EXPECT_FLOAT_EQ(yaw, std::atan2(-0.0f, -8.0f));
    const varo::TVector3 far(0.0f, 0.0f, 20.0f);
    EXPECT_FLOAT_EQ(battlescene::ChooseBattleCentre(&far, 8.0f, 0, yaw).z, 20.0f);
    // A zero translation: direction (r & 31) + 1 of 32, at the offset distance.
    const varo::TVector3 zero;
    const varo::TVector3 drawn = battlescene::ChooseBattleCentre(&zero, 8.0f, 15, yaw);
    EXPECT_NEAR(yaw, 0.0f, 1e-6f);  // 16 / 32 * 2 pi - pi
    EXPECT_NEAR(drawn.z, -8.0f, 1e-5f);
    EXPECT_NEAR(std::sqrt(drawn.x * drawn.x + drawn.z * drawn.z), 8.0f, 1e-5f);
    battlescene::ChooseBattleCentre(nullptr, 8.0f, 31 + 32, yaw);
    EXPECT_NEAR(yaw, 3.14159265f, 1e-6f);
}

// Without a snapshot the return still leaves the battle map: to the dungeon's own map.
TEST_F(BattleSceneTest, ABattleFromADungeonWithoutASnapshotReturnsToTheDungeonsMap) {
    FileBattleJump(0);
    GetScnStateTrg().m_mapJump.returnToDungeon = 1;
    GetRandomDungeonState().snapshot = RandomDungeonSnapshot{};
    GetRandomDungeonState().dungeonId = "rd_cave"_h;
    Enter(kFieldStateBattle);
    RunUntilResumed();
    const MapJumpRequest& back = GetScnStateTrg().m_mapJump;
    EXPECT_EQ(back.state, kRequestWaiting);
    EXPECT_EQ(back.destinationMap, static_cast<uint32_t>("rd_cave"_h));
    EXPECT_FLOAT_EQ(back.position[0], 0.0f);
    ConstructRandomDungeonManager();
}

}  // namespace
}  // namespace vesk
