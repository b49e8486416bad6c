// The save flow end to end over the store layer: a game saved to a slot and loaded back into the
// live parts equal, the autosave slot, busy slots, damaged and truncated files refused whole, a
// failing store retried and then reported, the party collection repair, the memory snapshot and
// the system data round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_main.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/object/property/system_global_param.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "engine/save/save_controller_steam.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/input/pad_vibration.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"
#include "platform/store/store.h"
#include "tests/support/error_capture.h"
#include "tests/support/play_data_root.h"
#include "tests/support/temp_folder.h"

namespace vesk {
namespace {

using varo::operator""_h;

class FieldHere final : public ISaveFieldSource {
public:
    bool GetSaveFieldState(SaveFieldState* out) override {
        *out = state;
        return true;
    }
    SaveFieldState state;
};

class Restarts final : public ISaveSceneHost {
public:
    void RestartFieldSceneFromLoadedGame() override { ++count; }
    int count = 0;
};

class GameSaveFlow : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        plat::store::ResetStore();
        plat::store::StoreSetting setting;
        setting.saveFolder = folder.Join("remote");
        plat::store::SetStoreSetting(setting);
        ASSERT_TRUE(plat::store::StartStore());
        varo::ISaveController* controllers[] = {&controller};
        ASSERT_TRUE(files.Init(7, controllers, 1));
        ASSERT_TRUE(CSaveRequestManager::Init({&files, &GetSaveDataDialogWin(), 7, 6}));
        ASSERT_TRUE(InitGameSaveControl(control));
        field.state = {{1, 2, 3, 0.5f}, "map_a"_h.value, "env_a"_h.value, 1};
        SetSaveFieldSource(&field);
        SetSaveSceneHost(&restarts);
    }
    void TearDown() override {
        SetSaveFieldSource(nullptr);
        SetSaveSceneHost(nullptr);
        TermGameSaveControl(control);
        CSaveRequestManager::Term();
        files.Term();
        plat::store::ResetStore();
    }
    void Frames() {
        for (int i = 0; i < 60 && (CSaveRequestManager::IsAnyRequestRunning() || IsSaveRequestRunning(control)); ++i) {
            plat::store::RunStoreCallbacks();
            CSaveRequestManager::Update();
        }
    }
    std::vector<uint8_t> SlotFile(const char* name) {
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max(plat::store::RemoteSize(name), 0)));
        plat::store::RemoteRead(name, bytes.data(), static_cast<uint32_t>(bytes.size()));
        return bytes;
    }
    // Changes every part a save holds in a way the test can see.
    void Play(int32_t money) {
        Data().playData.m_Permanent.money = money;
        Data().flagStatus.SetIntFlag(3, money + 1);
        Data().leafBookFlagStatus.m_Permanent.InstData[0].newsID = varo::hash32(static_cast<uint32_t>(money));
        Data().phaseStatus.SetCurrentPhaseNumber(20003);
    }
    void ExpectPlayed(int32_t money) {
        EXPECT_EQ(Data().playData.m_Permanent.money, money);
        EXPECT_EQ(Data().flagStatus.GetIntFlag(3), money + 1);
        EXPECT_EQ(Data().leafBookFlagStatus.m_Permanent.InstData[0].newsID, varo::hash32(static_cast<uint32_t>(money)));
    }
    varo::test::TempFolder folder;
    varo::test::ErrorCapture errors;
    varo::CSaveControllerSteam controller;
    varo::CSaveManager files;
    GameSaveControl control;
    FieldHere field;
    Restarts restarts;
};

TEST_F(GameSaveFlow, AGameSavedToASlotLoadsBackEqual) {
    Play(1234);
    ASSERT_TRUE(SaveGame(control, 4, 0, false, nullptr));
    EXPECT_TRUE(IsAnySaveSlotBusy(control));
    Frames();
    EXPECT_EQ(control.lastFailure, 0);
    EXPECT_FALSE(IsAnySaveSlotBusy(control));
    EXPECT_GT(plat::store::RemoteSize("USERDATA04/data.bin"), 0);
    EXPECT_EQ(GetSystemSaveDataPart()->m_LastSaveSlot, 4);
    EXPECT_EQ(Data().playData.m_Permanent.m_map_id, "map_a"_h);
    EXPECT_EQ(Data().playData.m_Permanent.m_save_map_field_type, 1);
    EXPECT_EQ(Data().playData.m_Permanent.minor_version, 2);

    Play(99);  // the game goes on
    ASSERT_TRUE(RequestLoadGame(control, 4, kSaveSlotUser));
    EXPECT_EQ(control.pendingSet, 1);
    Frames();
    ASSERT_TRUE(HasLoadedGame(control));
    EXPECT_EQ(restarts.count, 1);
    ExpectPlayed(99);  // nothing applied before the field asks
    ASSERT_TRUE(ApplyLoadedSave(control));
    ExpectPlayed(1234);
    EXPECT_EQ(Data().phaseStatus.GetCurrentPhaseNumber(), 20003u);
    EXPECT_EQ(Data().playData.m_loaded, 1);
    EXPECT_FALSE(HasLoadedGame(control));
    EXPECT_FALSE(ApplyLoadedSave(control));  // nothing left to apply
}

TEST_F(GameSaveFlow, TheKingdomIsBroughtUpToThePlayClockAndSavedWithTheGame) {
    // A closed kingdom at play second 500: the income process catches up (its carry is dropped,
    // its clock moves) before the file is written, and the kingdom comes back with the load.
    CGDDKingdomStatus& kingdom = Data().kingdomStatus;
    kingdom.m_Parmanent.m_kgStockTimeStart = 7;
    kingdom.m_Parmanent.m_kgStock = 42;
    kingdom.CreateBuilding("kb100_01"_h);
    Data().playData.SetRunningSeconds(500);
    ASSERT_TRUE(SaveGame(control, 2, 0, false, nullptr));
    EXPECT_EQ(kingdom.m_kgClock, Data().playData.GetRunningSeconds());
    EXPECT_EQ(kingdom.m_Parmanent.m_kgStockTimeStart, 0u);
    Frames();
    ASSERT_EQ(control.lastFailure, 0);

    kingdom.Clear();
    ASSERT_TRUE(RequestLoadGame(control, 2, kSaveSlotUser));
    Frames();
    ASSERT_TRUE(ApplyLoadedSave(control));
    EXPECT_EQ(kingdom.m_Parmanent.m_kgStock, 42u);
    EXPECT_NE(kingdom.FindBuildingById("kb100_01"_h), nullptr);
}

TEST_F(GameSaveFlow, AnAutosaveWritesItsOwnSlotAndKeepsTheLastSlot) {
    GetSystemSaveDataPart()->m_LastSaveSlot = 7;
    SetPendingLoad(control, 7, kSaveSlotUser);
    ASSERT_TRUE(SaveGame(control, -1, 0, true, nullptr));
    EXPECT_TRUE(IsAutoSaveInFlight(control));
    EXPECT_EQ(control.pendingSet, 0);
    Frames();
    EXPECT_GT(plat::store::RemoteSize("AUTOSAVE/data.bin"), 0);
    EXPECT_EQ(GetSystemSaveDataPart()->m_LastSaveSlot, 7);
    // Both slots busy: the third start fails and changes nothing.
    ASSERT_TRUE(SaveGame(control, 1, 0, false, nullptr));
    ASSERT_TRUE(SaveSystemData(control));
    EXPECT_FALSE(SaveGame(control, 2, 0, false, nullptr));
    EXPECT_FALSE(RequestLoadGame(control, 2, kSaveSlotUser));
    EXPECT_EQ(GetSystemSaveDataPart()->m_LastSaveSlot, 1);
    Frames();
    EXPECT_FALSE(IsAnySaveSlotBusy(control));
}

// A damaged or cut file shows as a failed load: the field is not restarted into it and not one
// part changes.
TEST_F(GameSaveFlow, ADamagedOrTruncatedSaveIsRefusedWhole) {
    Play(500);
    ASSERT_TRUE(SaveGame(control, 2, 0, false, nullptr));
    Frames();
    const std::vector<uint8_t> good = SlotFile("USERDATA02/data.bin");
    ASSERT_GT(good.size(), 100u);
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> cases = {{"cut short", {good.begin(), good.end() - 5}},
                                 {"bad magic", good},
                                 {"bad last trailer", good},
                                 {"bad trailer copy", good},
                                 {"bytes after the blocks", good}};
    cases[1].bytes[0] ^= 0xFF;
    cases[2].bytes[good.size() - 4] ^= 0xFF;
    cases[3].bytes[good.size() - 1] ^= 0xFF;
    cases[4].bytes.insert(cases[4].bytes.end(), {1, 2, 3});
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(plat::store::RemoteWrite("USERDATA02/data.bin", d.bytes.data(), static_cast<uint32_t>(d.bytes.size())));
        Play(77);
        ASSERT_TRUE(RequestLoadGame(control, 2, kSaveSlotUser));
        Frames();
        EXPECT_EQ(control.lastFailure, kSaveUseGameLoad);
        EXPECT_EQ(control.errorRecord->kind, kSaveErrorFailed);
        EXPECT_FALSE(HasLoadedGame(control));
        EXPECT_FALSE(IsAnySaveSlotBusy(control));
        EXPECT_EQ(restarts.count, 0);
        ExpectPlayed(77);
        ClearLastSaveFailure(control);
        EXPECT_EQ(control.errorRecord->kind, kSaveErrorNone);
    }
    // The same check guards a file that reached the slot another way.
    EXPECT_FALSE(CheckPlayDataBlocks(cases[0].bytes.data(), static_cast<uint32_t>(cases[0].bytes.size())));
    EXPECT_TRUE(CheckPlayDataBlocks(good.data(), static_cast<uint32_t>(good.size())));
}

TEST_F(GameSaveFlow, AMissingSlotAndAFailingStoreAreReported) {
    ASSERT_TRUE(RequestLoadGame(control, 9, kSaveSlotUser));
    Frames();
    EXPECT_EQ(control.lastFailure, kSaveUseGameLoad);
    EXPECT_EQ(control.errorRecord->kind, kSaveErrorNone);  // no file: state failed, kind none
    plat::store::RemoteFaults faults;
    faults.failCompletions = 10;
    faults.failCode = 2;
    plat::store::SetRemoteFaults(faults);
    ASSERT_TRUE(SaveGame(control, 3, 0, false, nullptr));
    Frames();
    EXPECT_EQ(control.lastFailure, kSaveUseGameSave);
    EXPECT_EQ(control.errorRecord->kind, kSaveErrorFailed);
    EXPECT_EQ(errors.Errors().size(), static_cast<size_t>(CSaveRequestManager::kMaxSaveRuns));
    EXPECT_TRUE(errors.Saw("ErrorCode_SaveLoad_SaveError"_h, false));
    EXPECT_FALSE(plat::store::RemoteExists("USERDATA03/data.bin"));
    EXPECT_FALSE(IsAnySaveSlotBusy(control));
}

// Every save state keeps its own error record, taken with it from its memory area and given back
// with it: making a second one leaves the first one's reported error as it was.
TEST_F(GameSaveFlow, EachSaveStateKeepsItsOwnErrorRecord) {
    ASSERT_NE(control.errorRecord, nullptr);
    control.errorRecord->kind = kSaveErrorFailed;
    GameSaveControl other;
    ASSERT_TRUE(InitGameSaveControl(other));
    ASSERT_NE(other.errorRecord, nullptr);
    EXPECT_NE(other.errorRecord, control.errorRecord);
    EXPECT_EQ(other.errorRecord->kind, kSaveErrorNone);
    EXPECT_EQ(control.errorRecord->kind, kSaveErrorFailed);
    TermGameSaveControl(other);
    EXPECT_EQ(other.errorRecord, nullptr);
    EXPECT_EQ(control.errorRecord->kind, kSaveErrorFailed);
    ClearLastSaveFailure(control);
}

TEST_F(GameSaveFlow, OldSavesHaveTheirPartyCollectionRepaired) {
    const struct {
        uint16_t major, minor;
        bool moved;
    } cases[] = {{1, 0, true}, {0, 5, true}, {1, 2, false}};
    for (const auto& c : cases) {
        auto* bytes = reinterpret_cast<uint8_t*>(&Data().partyStatus.m_FunyaCollection);
        const uint32_t value = 0x1234567;
        std::memcpy(bytes + 404, &value, 4);
        std::memset(bytes + 444, 0, 4);
        Data().playData.m_Permanent.major_version = c.major;
        Data().playData.m_Permanent.minor_version = c.minor;
        EXPECT_EQ(NeedsPartyCollectionRepair(), c.moved);
        if (NeedsPartyCollectionRepair()) RepairPartyCollection();
        uint32_t at404 = 0, at444 = 0;
        std::memcpy(&at404, bytes + 404, 4);
        std::memcpy(&at444, bytes + 444, 4);
        EXPECT_EQ(at444, c.moved ? value : 0u);
        EXPECT_EQ(at404, c.moved ? 0u : value);
    }
}

TEST_F(GameSaveFlow, TheSnapshotRestoresEveryPartAndAFileOfTwoBlocksLoadsTwo) {
    EXPECT_FALSE(RestorePlayDataSnapshot(control));  // none taken
    Play(42);
    ASSERT_TRUE(SnapshotPlayData(control, 0));
    Play(43);
    ASSERT_TRUE(RestorePlayDataSnapshot(control));
    ExpectPlayed(42);
    SetSaveFieldSource(nullptr);
    EXPECT_FALSE(SnapshotPlayData(control, 0));  // no field to stand in
    SetSaveFieldSource(&field);

    // Only the play data and flag blocks: those two load, the rest keeps what it has.
    Play(10);
    std::vector<uint8_t> file(4096 * 64);
    uint32_t first = 0, second = 0;
    ASSERT_TRUE(Data().playData.Save(file.data(), static_cast<uint32_t>(file.size()), first));
    ASSERT_TRUE(Data().flagStatus.Save(file.data() + first, static_cast<uint32_t>(file.size() - first), second));
    Play(11);
    uint32_t used = 0;
    ASSERT_TRUE(LoadPlayDataBlocks(file.data(), first + second, used));
    EXPECT_EQ(used, first + second);
    EXPECT_EQ(Data().playData.m_Permanent.money, 10);
    EXPECT_EQ(Data().flagStatus.GetIntFlag(3), 11);
    EXPECT_EQ(Data().leafBookFlagStatus.m_Permanent.InstData[0].newsID, varo::hash32(11u));
    // A buffer smaller than the parts fails the save rather than leaving parts out.
    EXPECT_FALSE(SerializePlayData(file.data(), first + 4, used));
}

TEST_F(GameSaveFlow, TheSystemDataRoundTripsThroughItsSlot) {
    CSystemSaveData& system = *GetSystemSaveDataPart();
    system.m_BGMVol = 3;
    system.m_IsFlipEnterCancel = true;
    system.m_FrameRate = 0;
    system.m_Bloom = false;
    system.m_AntiAliasing = 7;  // no such mode: the render settings keep theirs
    system.m_SSAO = 2;
    system.m_TextureQuality = 2;
    system.m_ShadowQuality = 7;  // no such setting: the first
    system.m_Vibration = false;
    ASSERT_TRUE(SaveSystemData(control));
    Frames();
    EXPECT_EQ(control.lastFailure, 0);
    EXPECT_GT(plat::store::RemoteSize("SYSTEM/data.bin"), 0);
    system.m_BGMVol = 9;
    system.m_IsFlipEnterCancel = false;
    const varo::FrameRateSettings pacing = varo::GetFrameRateSettings();
    const varo::AppDisplaySettings display = varo::GetAppDisplaySettings();
    varo::SetAppDisplaySettings({0, 2});
    varo::CSystemGlobalParam& options = varo::GetSystemGlobalParam();
    const varo::CSystemGlobalParam optionsBefore = options;
    options.m_renderTargetGroupSize = 2048;
    varo::CPostEffectGlobalParam& render = varo::ResetRenderSettings();
    render.aaType = 2;
    ASSERT_TRUE(RequestLoadSystemData(control, true));
    Frames();
    EXPECT_EQ(system.m_BGMVol, 3);
    EXPECT_TRUE(system.m_IsFlipEnterCancel);
    EXPECT_FALSE(IsAnySaveSlotBusy(control));
    // The loaded options reach the program: 30 frames a second, and the render settings.
    EXPECT_TRUE(varo::GetFrameRateSettings().limiting);
    EXPECT_EQ(varo::GetFrameRateSettings().interval, 2);
    EXPECT_EQ(varo::GetAppDisplaySettings().textureQuality, 2);
    EXPECT_EQ(varo::GetAppDisplaySettings().shadowSetting, 0);
    EXPECT_EQ(options.textureFiltering, 2);
    EXPECT_EQ(options.m_renderTargetGroupSize, 0);  // an unknown level leaves the shadow targets be
    EXPECT_EQ(render.settingBloom, 0);
    EXPECT_EQ(render.qualitySSAO, 2);
    EXPECT_EQ(render.aaType, 2);
    EXPECT_TRUE(vesk::GetPadVibrationRequests().IsOff());  // the pads keep still
    vesk::GetPadVibrationRequests().SetOffSwitch(false);
    varo::SetFrameRateSettings(pacing);
    varo::SetAppDisplaySettings(display);
    options = optionsBefore;
    varo::ResetRenderSettings();
}

// A save takes the story quest the quest pass ranked first and the party's current HP and MP
// from its battle records (kept within the character's maxima).
TEST_F(GameSaveFlow, ASaveStoresTheStoryQuestAndThePartysBattleValues) {
    const CharaHandle hero = Data().charaStatus.AddChara(0, "cp00010"_h.value);
    ASSERT_NE(hero.value, 0u);
    const CharaListEntry* entry = Data().charaStatus.GetCharaStatusEntryOfHandle(hero);
    ASSERT_NE(entry, nullptr);
    entry->work->stats[0][0] = 500;  // max HP
    entry->work->stats[0][1] = 40;  // max MP
    Data().partyStatus.m_Collection.handles[0] = hero;
    Data().questStatus.m_storyQuestId = "qs_story_07"_h.value;
    CBattleManager battle;
    battle.m_charas[4] = BtlCharaWork{1, hero, 0, 0, 0, 0, 1, 9};
    auto table = std::make_unique<CBtlCharaDataTable>();
    BtlCharaData& slot = table->m_slots[9];
    slot.handle = SlotHandle{9};
    slot.maxHp = 500;
    slot.maxMp = 40;
    slot.curHp = 321;
    slot.curMp = 90.5f;
    CBtlCharaDataTable* const previousTable = SetBtlCharaDataTable(table.get());
    CBattleManager* const previous = SetBattleManager(&battle);
    ASSERT_TRUE(SaveGame(control, 2, 0, false, nullptr));
    Frames();
    SetBattleManager(previous);
    SetBtlCharaDataTable(previousTable);
    EXPECT_EQ(Data().playData.m_Permanent.m_save_story_qid, "qs_story_07"_h);
    EXPECT_EQ(entry->status->nowHp, 321u);
    EXPECT_EQ(entry->status->nowMp, 40u);  // 90 lowered to the maximum
    Data().partyStatus.m_Collection.handles[0] = CharaHandle{};
}

}  // namespace
}  // namespace vesk
