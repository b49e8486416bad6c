// Golden balls in the field's battle frames: the event pass acts on one per pass for a character
// whose built model can break into its action, and the last battle's ball changes the music.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_events.h"
#include "game/data/battle/battle_global_param.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/main/battle/battle_frames.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::BattleFrames;

// Builds a sample character with an action component, enlists it as a party fighter on data slot
// 250 and posts the same golden ball event for it twice before a frame runs. Frames then run until
// the event list is empty, and the checks compare tension, trance charge, flag and music with
// values set beforehand. The shared state is put back at the end.
TEST_F(BattleFrames, TheLastBattlesGoldenBallIsActedOnOncePerPassAndChangesTheMusic) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CBattleManager* battle = vesk::GetBattleManager();
    vesk::CBtlCharaDataTable* table = vesk::GetBtlCharaDataTable();
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_TRUE(world != nullptr && battle != nullptr && table != nullptr && data != nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t object = RequestSampleCharacter(objects, "golden_ball_hero");
    vesk::MapObject* hero = objects.FindMapObjectByHandle(object);
    ASSERT_NE(hero, nullptr);
    hero->buildFlags[0] |= 0x02;  // with actions
    hero->modelFile[0] = '\0';
    hero->modelId = 102;
    // The cap of 600 frames makes a model that never loads fail at the next assert instead of
    // hanging the test.
    for (int i = 0; i < 600 && hero->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(hero->loadState, vesk::kMapObjectLoadReady);
    ASSERT_NE(hero->components.action, nullptr);
    const uint32_t member = test::AddPartyFighterOnSlot250(*battle, *table, object, 1000);
    ASSERT_NE(member, 0u);

    // Flag, music and trance charge start at values opposite to the expected ones, so the checks
    // can't pass on leftovers.
    const uint32_t flag = "gora_bgm_change"_h;
    vesk::SetTempBitFlag(&flag, 0);
    const uint32_t previousMusic = data->playRun.eventMusic;
    data->playRun.eventMusic = "frames_event_music"_h;
    const int32_t step = vesk::GetBattleGlobalParam().tensionPointPerLv;
    const int32_t tensionBefore = vesk::GetTensionPoints();
    // Three steps leave enough for both balls, so a second one taking effect would show: with a
    // step of 100 and 300 points, one ball leaves 200, two would leave 100.
    vesk::AddTensionPoints(3 * step);
    const int32_t tension = vesk::GetTensionPoints();
    battle->tranceCharge = 5.0f;
    const vesk::BTL_EVENT_VALUE ball{"golden_ball_last_battle"_h, varo::kParamInt, 1};
    // Both events are queued with no frame between them, so the same pass meets them.
    ASSERT_TRUE(vesk::PostBtlEvent(*battle, vesk::kBtlEventGoldenBall, member, 0, ball));
    ASSERT_TRUE(vesk::PostBtlEvent(*battle, vesk::kBtlEventGoldenBall, member, 0, ball));
    for (int i = 0; i < 10 && battle->m_eventList.GetCount() != 0; ++i) Frames(1);
    EXPECT_EQ(battle->m_eventList.GetCount(), 0u) << "acted on, not kept waiting for an action";
    EXPECT_EQ(vesk::GetTensionPoints(), tension - step) << "the second ball of the pass goes without effect";
    EXPECT_EQ(battle->tranceCharge, 0.0f);
    EXPECT_TRUE(vesk::GetTempBitFlag(&flag));
    EXPECT_EQ(data->playRun.eventMusic, 0u);

    vesk::SetTempBitFlag(&flag, 0);
    data->playRun.eventMusic = previousMusic;
    // Adds the difference, negative if points are left over: from 0 before to 200 now, it adds
    // -200.
    vesk::AddTensionPoints(tensionBefore - vesk::GetTensionPoints());
    battle->DeleteChara(member);
    table->m_slots[250] = vesk::BtlCharaData{};
    objects.DeleteMapObject(object);
    Frames(2);
}

}  // namespace
}  // namespace varo
