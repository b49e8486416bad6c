// Sound over the program's frames, on a field resting in free movement: the standing banks the
// main scene and the field load from the sample data, the map's music chosen by the place and
// kept across frames, and a map jump's set-up switching to the music its map now asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/system_config.h"
#include "engine/sound/cri_sound_controller.h"
#include "engine/sound/sound_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_mot_event.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/effects/effect_config.h"
#include "game/data/game_data_root.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_sound_config.h"
#include "game/event/event_controller.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/field/motion/chara_foot_effects.h"
#include "game/model/model_controller.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_main.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_component.h"
#include "game/sound/motion_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/scene_state_trg.h"
#include "platform/audio/audio.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/sound_writer.h"

namespace varo {
namespace {

using varo::operator""_h;

class SoundFrames : public test::ProgramFrames {
protected:
    SoundFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// The sample map's music entry, for a test to point elsewhere and put back.
vesk::MapSoundEntry* SampleMapMusic() {
    const auto* sounds = vesk::LoadedGameTable<vesk::GDSMapSoundConfig>(vesk::GameDataSlot::MapSoundConfig);
    const vesk::MapSoundRecord* record =
        sounds != nullptr ? sounds->FindMapSoundRecord(vesk::GDSMapSoundConfig::kMapBgm, "sample_map"_h) : nullptr;
    return record != nullptr && record->entryCount != 0 ? record->entries : nullptr;
}

// Lends the loaded root a table in one of its slots for a test's span (the sample data have no
// character motion sets or motion-sound sets); the root's own table is put back at the end.
template <class Table>
struct LentTable {
    explicit LentTable(vesk::GameDataSlot slot)
        : place(vesk::GetGameDataRoot()->m_slots[static_cast<uint32_t>(slot)]), kept(place) {
        place = &table;
    }
    ~LentTable() {
        place = kept;
        table.ClearLoaded();
    }
    Table table;
    varo::CResData*& place;
    varo::CResData* const kept;
};

// The character motion-sound table with its sound folder and, when given, one model record.
struct LentCharaSounds : LentTable<vesk::GDSMotionSoundConfig> {
    explicit LentCharaSounds(const char* folder, vesk::MotionSoundModel* model = nullptr)
        : LentTable(vesk::GameDataSlot::CharaMotionSEConfig) {
        if (model != nullptr) {
            table.m_models.Init(model, 1);
            table.m_models.SortOnce();
        }
        table.m_pBasePath = folder;
        table.MarkLoaded(nullptr, 0);
    }
    ~LentCharaSounds() { table.m_models.Clear(); }
};

// The amplitude of the tone of `frequency` in the louder channel of the last frame's mix (a Hann
// window keeps the other sounds' tones out of it). The sample banks' cues are tones of 0.25, each
// at its own pitch.
float HeardAmplitude(float frequency) {
    uint32_t frames = 0;
    const float* mix = plat::audio::GetMixBuffer(&frames);
    if (mix == nullptr || frames == 0) return 0.0f;
    float loudest = 0.0f;
    for (uint32_t channel = 0; channel < 2; ++channel) {
        double re = 0.0, im = 0.0, weights = 0.0;
        for (uint32_t f = 0; f < frames; ++f) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * f / (frames - 1));
            const double phase = 2.0 * M_PI * frequency * f / plat::audio::kOutputRate;
            re += w * mix[2 * f + channel] * std::cos(phase);
            im -= w * mix[2 * f + channel] * std::sin(phase);
            weights += w;
        }
        loudest = std::max(loudest, static_cast<float>(2.0 * std::sqrt(re * re + im * im) / weights));
    }
    return loudest;
}

// The map's music, an effect and a voice line of the common bank.
const float kMusicTone = assetwriter::SampleCueTone("bg_sample");
const float kEffectTone = assetwriter::SampleCueTone("sy0013");
const float kVoiceTone = assetwriter::SampleCueTone("vc0182");

// The option levels and the master volume as a test found them, put back at its end.
struct KeptSoundLevels {
    ~KeptSoundLevels() {
        vesk::ApplySoundVolumeOptions(static_cast<uint8_t>(bgm), static_cast<uint8_t>(se), static_cast<uint8_t>(voice));
        vesk::SetMasterVolumeLevel(master);
    }
    uint32_t bgm = vesk::GetBgmVolumeLevel();
    uint32_t se = vesk::GetSeVolumeLevel();
    uint32_t voice = vesk::GetVoiceVolumeLevel();
    uint32_t master = vesk::GetMasterVolumeLevel();
};

// The map's music, an effect and a voice line each reach the frame's mix, each at its option
// level (half at level 5, nothing at 0) and all under the master volume.
TEST_F(SoundFrames, MusicEffectsAndVoicesReachTheMixAtTheirOptionLevels) {
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    KeptSoundLevels kept;
    vesk::ApplySoundVolumeOptions(10, 10, 10);
    vesk::SetMasterVolumeLevel(10);
    Frames(2);
    ASSERT_TRUE(vesk::IsSoundPlaying(sound->GetBgmHandle()));
    const float music = HeardAmplitude(kMusicTone);
    EXPECT_GT(music, 0.05f);

    const uint32_t effect = vesk::PlayGameSoundCue(sound, nullptr, "sy0013"_h, nullptr);
    const uint32_t voice = vesk::PlayGameVoice("vc0182"_h);
    ASSERT_NE(effect, 0u);
    ASSERT_NE(voice, 0u);
    Frames(3);  // the plays start, prepare, begin and mix
    const float full[3] = {HeardAmplitude(kMusicTone), HeardAmplitude(kEffectTone), HeardAmplitude(kVoiceTone)};
    EXPECT_NEAR(full[0], music, 0.1f * music);
    EXPECT_GT(full[1], 0.05f);
    EXPECT_GT(full[2], 0.05f);

    struct Case {
        uint8_t bgm, se, voice;
        uint32_t master;
        float expected[3];  // of the full amplitudes
    } cases[] = {
        {5, 10, 10, 10, {0.5f, 1.0f, 1.0f}},
        {10, 5, 10, 10, {1.0f, 0.5f, 1.0f}},
        {10, 10, 0, 10, {1.0f, 1.0f, 0.0f}},
        {10, 10, 10, 5, {0.5f, 0.5f, 0.5f}},
    };
    const float tones[3] = {kMusicTone, kEffectTone, kVoiceTone};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "levels " << int(c.bgm) << " " << int(c.se) << " " << int(c.voice)
                                        << ", master " << c.master);
        vesk::ApplySoundVolumeOptions(c.bgm, c.se, c.voice);
        vesk::SetMasterVolumeLevel(c.master);
        Frames(1);  // the master volume's request runs in the frame's sound update
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(HeardAmplitude(tones[k]), full[k] * c.expected[k], 0.08f * full[k]) << k;
    }
    vesk::StopGameSound(effect);
    vesk::StopGameSound(voice);
    Frames(2);
}

// A placed sound is heard by its distance from the listener: whole inside its minimum distance,
// falling off to nothing at its maximum.
TEST_F(SoundFrames, APlacedSoundFallsOffWithItsDistanceFromTheListener) {
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    Frames(1);
    const float(&listener)[3] = GetCriSoundController().GetListenerPosition();
    auto pointAt = [&](float dx) {
        SOUND_POINT point;
        point.position = TVector4(listener[0] + dx, listener[1], listener[2], 0.0f);
        point.direction = TVector4(0.0f, 0.0f, 1.0f, 0.0f);
        return point;
    };
    const SOUND_POINT near = pointAt(1.0f);
    vesk::GAME_SOUND_PARAM params;
    params.points = &near;
    params.pointCount = 1;
    params.minDistance = 2.0f;
    params.maxDistance = 12.0f;
    params.distanceFlag = 1;
    const uint32_t effect = vesk::PlayGameSoundCue(sound, nullptr, "sy0013"_h, &params);
    ASSERT_NE(effect, 0u);
    Frames(3);  // it starts, prepares, begins and mixes
    const float whole = HeardAmplitude(kEffectTone);
    EXPECT_GT(whole, 0.05f);
    const struct {
        float distance;
        float expected;  // of the whole amplitude
    } cases[] = {{7.0f, 0.5f}, {9.5f, 0.25f}, {20.0f, 0.0f}, {1.5f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        vesk::SetGameSoundPoint(effect, pointAt(c.distance));
        Frames(1);
        EXPECT_NEAR(HeardAmplitude(kEffectTone), whole * c.expected, 0.08f * whole);
    }
    vesk::StopGameSound(effect);
    Frames(2);
}

TEST_F(SoundFrames, TheFieldPlaysItsMapsMusicFromTheStandingBanks) {
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    for (const char* bank : vesk::kBootSoundBanks) EXPECT_TRUE(sound->HasSoundBank(bank)) << bank;
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetObjectBankId(*sound), static_cast<uint32_t>("#/sound/ob"_h));
    EXPECT_TRUE(sound->HasSoundBank("#/sound/ob"));
    EXPECT_FALSE(sound->IsAnySoundBankLoading());

    Frames(2);
    const uint32_t music = sound->GetBgmHandle();
    ASSERT_TRUE(vesk::IsSoundPlaying(music));
    EXPECT_EQ(vesk::GetGameSoundCue(music), static_cast<uint32_t>("bg_sample"_h));
    const CSoundManager::PlayObject* play = GetSoundManager().FindPlayObject(music);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->group, vesk::CGameSoundManager::kMusicGroup);
    // The frames keep the same music: nothing is started again.
    Frames(30);
    EXPECT_EQ(sound->GetBgmHandle(), music);
    EXPECT_TRUE(vesk::IsSoundPlaying(music));
}

// The field's object and battle banks go with the field; the next field loads its object bank
// again (the battle bank follows the map it starts on).
TEST_F(SoundFrames, TheObjectAndBattleBanksAreGivenBackWhenTheFieldEnds) {
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(EnterField(), nullptr);
    sound->LoadBattleSoundBank();
    Frames(20);
    ASSERT_TRUE(sound->HasSoundBank("#/sound/battle"));
    LeaveField();
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetObjectBankId(*sound), 0u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetBattleBankId(*sound), 0u);
    Frames(20);
    EXPECT_FALSE(sound->HasSoundBank("#/sound/ob"));
    EXPECT_FALSE(sound->HasSoundBank("#/sound/battle"));
    ASSERT_NE(EnterField(), nullptr);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetObjectBankId(*sound), static_cast<uint32_t>("#/sound/ob"_h));
    EXPECT_TRUE(sound->HasSoundBank("#/sound/ob"));
}

TEST_F(SoundFrames, AMapJumpSwitchesToTheMusicItsMapNowAsksFor) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    ASSERT_NE(sound, nullptr);
    vesk::MapSoundEntry* entry = SampleMapMusic();
    ASSERT_NE(entry, nullptr);
    Frames(2);
    const uint32_t before = sound->GetBgmHandle();
    ASSERT_EQ(vesk::GetGameSoundCue(before), static_cast<uint32_t>("bg_sample"_h));

    // A script holds the music; the map's record now names another cue.
    sound->m_bgmHold = 1;
    entry->sound = static_cast<int32_t>("bg_sample_2"_h);
    Frames(5);
    EXPECT_EQ(sound->GetBgmHandle(), before);  // held: the place is not asked

    ASSERT_TRUE(StartSampleMapJump(*field));
    RunFieldStates(*field);
    Frames(2);
    const uint32_t after = sound->GetBgmHandle();
    EXPECT_EQ(sound->m_bgmHold, 0);  // the map's set-up let the place choose again
    EXPECT_EQ(vesk::GetGameSoundCue(after), static_cast<uint32_t>("bg_sample_2"_h));
    EXPECT_NE(after, before);
    Frames(70);  // the old music's one-second fade-out
    EXPECT_FALSE(vesk::IsSoundPlaying(before));

    entry->sound = static_cast<int32_t>("bg_sample"_h);
    Frames(2);
    EXPECT_EQ(vesk::GetGameSoundCue(sound->GetBgmHandle()), static_cast<uint32_t>("bg_sample"_h));
}

// A footstep of a field character sounds the footstep record of its lowest ground material, at
// the foot, in the motion sound group (the second foot cue for variant 1); no ground material or
// no record, no sound.
TEST_F(SoundFrames, AFootstepPlaysTheFootCueOfTheLowestGroundMaterial) {
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "frames_footsteps");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;  // a character with actions
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaActParam* act = vesk::FindCharaActParam(model);
    ASSERT_NE(act, nullptr);

    act->m_charaColGroundMat = 0;
    EXPECT_FALSE(vesk::PlayFootSound(sound, model, "l_l4"_h, 0));
    act->m_charaColGroundMat = 0x0005;  // materials 0 and 2: the lowest counts
    const uint32_t plays = sound->GetPlayCount();
    ASSERT_TRUE(vesk::PlayFootSound(sound, model, "l_l4"_h, 0));
    EXPECT_EQ(sound->GetPlayCount(), plays + 1);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).soundId, static_cast<uint32_t>("foot_soil"_h));
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).params.group, 4u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).params.pointCount, 1u);
    ASSERT_TRUE(vesk::PlayFootSound(sound, model, "l_l4"_h, 1));
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).soundId,
              static_cast<uint32_t>("foot_soil_2"_h));
    act->m_charaColGroundMat = 0x0002;  // material 1 has no record
    EXPECT_FALSE(vesk::PlayFootSound(sound, model, "l_l4"_h, 0));

    // The motion's foot key: a foot or a hand steps with the key's sound kind; limbs 4 and 5
    // leave their print only.
    act->m_charaColGroundMat = 0x0005;
    vesk::CCharaMotEvent events;
    events.SetObject(model);
    const float timing[5] = {0.5f, 1.0f, 0.0f, 1.0f, 0.4f};
    const auto foot = [&](int32_t limb, int32_t kind) {
        ParamValue params[3] = {ParamValue::Int(limb), ParamValue::Int(0), ParamValue::Int(kind)};
        ParamValue args[4] = {ParamValue::Values(params, 3), ParamValue::UInt("walk"_h),
                              ParamValue::Array32(varo::kParamFloat, timing, 5), ParamValue::UInt(1)};
        return events.SendEvent("OnEventFoot"_h, args, 4);
    };
    const uint32_t before = sound->GetPlayCount();
    EXPECT_TRUE(foot(0, 1));
    ASSERT_EQ(sound->GetPlayCount(), before + 1);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPlay(*sound).soundId,
              static_cast<uint32_t>("foot_soil_2"_h));
    EXPECT_TRUE(foot(4, 0));
    EXPECT_EQ(sound->GetPlayCount(), before + 1);
    events.SetObject(nullptr);
    objects.DeleteMapObject(handle);
    Frames(30);  // the steps end
}

// A character built for the field holds its own bank, named by its motion set under the
// character motion-sound table's sound folder and listed under its character id, while it has
// its model; deleting the character gives the bank back. (The sample data name no motion sets:
// the test lends the villager one, and a sound folder, for its span.)
TEST_F(SoundFrames, AFieldCharacterHoldsItsOwnBankWhileItHasItsModel) {
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(world, nullptr);
    ASSERT_NE(vesk::GetGameDataRoot(), nullptr);
    std::vector<vesk::CharaMotionRecord> rows{{102, {"chara/<TYPE>/villager_<TYPE>.mot", nullptr, nullptr}}};
    LentTable<vesk::GDSCharaMotion> motions(vesk::GameDataSlot::CharaMotion);
    motions.table.m_motions.Init(rows.data(), 1);
    motions.table.m_motions.SortOnce();
    motions.table.m_pBasePath = "#/mot/";
    motions.table.MarkLoaded(nullptr, 0);
    LentCharaSounds charaSounds("#/sound/chara");

    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "frames_chara_bank");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.charaId = 102;
    EXPECT_FALSE(sound->HasSoundBank(102u));
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    EXPECT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    EXPECT_TRUE(sound->HasSoundBank(102u));
    EXPECT_EQ(sound->GetEngineBankId(102u), static_cast<uint32_t>("#/sound/chara/villager_500"_h));
    for (int i = 0; i < 60 && sound->IsSoundBankLoading(102u); ++i) Frames(1);
    EXPECT_FALSE(sound->IsSoundBankLoading(102u));
    EXPECT_TRUE(varo::GetSoundManager().HasBank("#/sound/chara/villager_500"_h));
    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_FALSE(sound->HasSoundBank(102u));
    EXPECT_FALSE(varo::GetSoundManager().HasBank("#/sound/chara/villager_500"_h));
    motions.table.m_motions.Clear();
}

// A sample event makes its guest from the sample figure and waits for it: the guest's entry
// carries its model's motion-sound id, the field's build binds the set and reads its bank, and
// the event's wait for the build ends only once that bank is in. (The sample data name no
// motion-sound sets: the test lends the figure one for its span.)
TEST_F(SoundFrames, AnEventWaitsForItsGuestsMotionSoundBank) {
    vesk::CGameSoundManager* sound = vesk::GetGameSoundManager();
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(root, nullptr);
    vesk::MotionSoundModel set{"#/sound/chara/", "sample", "sample"_h, 0, nullptr, 0};
    LentCharaSounds charaSounds("#/sound/chara/", &set);

    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::GetScnStateTrg().RequestEvent("ev_chara_sound"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    vesk::CEventPlayer* player = vesk::GetEventPlayer();
    ASSERT_NE(player, nullptr);
    vesk::EvObjInfo* guest = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        guest = player->IsRunning() ? vesk::FindEventObjectByKey(*player, "sound_guest"_h) : nullptr;
        return guest != nullptr;
    }, "the event's guest"));
    EXPECT_EQ(guest->motionSoundId, static_cast<uint32_t>("sample"_h));
    ASSERT_TRUE(RunUntil([&] { return guest->motionSoundDone != 0; }, "the guest's sounds", 600));
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    const vesk::MapObject* body = objects.FindMapObjectByHandle(guest->target);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->loadState, vesk::kMapObjectLoadReady);
    vesk::CMotionSoundComponent* sounds = vesk::FindMotionSoundComponent(vesk::GetModelObject(body->model));
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->GetSoundSet(), &set);
    EXPECT_TRUE(sounds->HoldsSoundBank("#/sound/chara/sample"_h));
    EXPECT_FALSE(sounds->IsSoundBankLoading());
    EXPECT_TRUE(varo::GetSoundManager().HasBank("#/sound/chara/sample"_h));

    vesk::GetEventController().End();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    for (uint32_t i = 0; i < vesk::CMapObjectManager::kObjectCount; ++i) {
        const vesk::MapObject& object = objects.GetTables()->objects.records[i];
        if (object.handle != 0 && object.nameHash == "sound_guest"_h) objects.DeleteMapObject(object.handle);
    }
    Frames(2);
    EXPECT_FALSE(varo::GetSoundManager().HasBank("#/sound/chara/sample"_h));
    SettleField(*field);
}

// The start-up made the one shared motion list ("OBJ_PLAY_ANIME_INFO_NUM" entries): a field
// character's motion events record its current motion per layer there, and the character's end
// gives its entries back. (The test lends the sample figure a motion-sound set.)
TEST_F(SoundFrames, AFieldCharactersMotionsAreRecordedInTheSharedMotionList) {
    vesk::CMostionSoundManager::MotionList& list = vesk::GetMotionSoundManager().GetList();
    ASSERT_TRUE(list.IsCreated());
    EXPECT_EQ(list.GetCapacity(), varo::GetSystemConfigCount("OBJ_PLAY_ANIME_INFO_NUM"_h, 4096));
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(world, nullptr);
    vesk::MotionSoundModel set{"#/sound/chara/", "sample", "sample"_h, 0, nullptr, 0};
    LentCharaSounds charaSounds("#/sound/chara/", &set);

    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "frames_motion_list");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CMotionSoundComponent* sounds = vesk::FindMotionSoundComponent(model);
    ASSERT_NE(sounds, nullptr);
    const uint32_t before = list.GetCount();
    auto start = [&](uint32_t motion, uint16_t layer) {
        float time = 0.0f;
        uint8_t guard = 0;
        void* args[4] = {&motion, &layer, &time, &guard};
        model->SendEvent("gmdCObjectOnMotion"_h, args, 4);
    };
    start("walk"_h, 0);
    start("wave"_h, 1);
    start("run"_h, 0);
    Frames(1);
    EXPECT_EQ(list.GetCount(), before + 2);
    EXPECT_EQ(sounds->GetLayerMotion(0), static_cast<uint32_t>("run"_h));
    EXPECT_EQ(sounds->GetLayerMotion(1), static_cast<uint32_t>("wave"_h));
    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_EQ(list.GetCount(), before);
}

}  // namespace
}  // namespace varo
