// NPC presence and current talks over small NPC and talk tables: a random layout group shows one
// variant (weights 1, 0, 3) and hides the others, the per-NPC pass leaves layout-decided NPCs
// alone once, changed flags, and the current talk with its "new" mark.
#include <gtest/gtest.h>

#include "engine/foundation/random.h"
#include "engine/runtime/random_channels.h"
#include "game/data/events/npc_talk_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/npc_state_lists.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class NpcStates : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        for (uint32_t i = 0; i < 4; ++i) {
            appears[i] = {nullptr, "", 0.0f, 10 + i};
            presets[i] = {ids[i], i, 1};
        }
        cellIds[0] = ids[0];
        cellIds[1] = ids[1];
        cellIds[2] = ids[2];
        cells[0] = {&cellIds[0], nullptr, 1, 1};
        cells[1] = {&cellIds[1], nullptr, 1, 0};
        cells[2] = {&cellIds[2], nullptr, 1, 3};
        groups[0] = {cells, nullptr, 0x77, 3};
        npcs = Root().GetTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
        npcs->m_appears.Init(appears, 4);
        npcs->m_presets.Init(presets, 4);
        npcs->m_presets.SortOnce();
        npcs->m_groups.Init(groups, 1);
        npcs->MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        ReleaseNpcStateLists(Data().npcLists);
        npcs->m_appears.Reset();
        npcs->m_presets.Reset();
        npcs->m_groups.Reset();
        Unload(GameDataSlot::NpcConfig);
    }
    const DATA_EXIST_NPC* Entry(uint32_t i) { return Data().npcLists.present.FindByKey(ids[i]); }

    const uint32_t ids[4] = {0x101, 0x102, 0x103, 0x104};
    NpcAppearRecord appears[4];
    NpcPresetRecord presets[4];
    uint32_t cellIds[3];
    NpcGroupCell cells[3];
    NpcGroupRecord groups[1];
    GDSNpcConfig* npcs = nullptr;
};

TEST_F(NpcStates, ALayoutGroupShowsOneVariantAndTheRestFollowTheirRecords) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        varo::SeedRandomChannels(seed);
        varo::CRand same;
        same.Seed(seed);
        const uint32_t r = same.Rand(4);  // the group's draw on channel 0
        const uint32_t shown = r == 0 ? 0 : 2;
        ApplyNpcPresence(Data().npcLists.present);
        for (uint32_t i = 0; i < 3; ++i) {
            ASSERT_NE(Entry(i), nullptr);
            EXPECT_EQ(Entry(i)->presence != nullptr, i == shown) << i;
            EXPECT_EQ(Entry(i)->decidedByLayout, 0);  // cleared by the per-NPC pass
        }
        EXPECT_EQ(Entry(3)->presenceId, 13u);  // in no group: its own record
    }
    // The same draw again: nothing changed.
    varo::SeedRandomChannels(9);
    ApplyNpcPresence(Data().npcLists.present);
    varo::SeedRandomChannels(9);
    ApplyNpcPresence(Data().npcLists.present);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Entry(i)->changed, 0) << i;
    // Hidden, then shown again: changed both times.
    DATA_EXIST_NPC* d = Data().npcLists.present.FindByKey(ids[3]);
    UpdateNpcPresence(Data().npcLists.present, presets[3], d, 0, true);
    EXPECT_EQ(d->changed, 1);
    EXPECT_EQ(d->presence, nullptr);
    UpdateNpcPresence(Data().npcLists.present, presets[3], d, 0, false);
    EXPECT_EQ(d->changed, 1);
}

TEST_F(NpcStates, TheCurrentTalkIsTheFirstSelectableOneAndKnowsWhetherItWasHeard) {
    TalkLine lines[2] = {};
    lines[0].kind = 2;  // a branch, never chosen
    lines[0].textId = 0x54;
    lines[1].kind = 1;
    lines[1].textId = 0x55;
    TalkInfo infos[1] = {{ids[0], 0, 2}};
    auto* talks = Root().GetTable<GDSNpcTalkConfig>(GameDataSlot::NpcTalkConfig);
    talks->m_lines.Init(lines, 2);
    talks->m_infos.Init(infos, 1);
    talks->m_infos.SortOnce();
    talks->MarkLoaded(nullptr, 0);
    UpdateCurrentNpcTalks(Data().npcLists);
    CURRENT_NPC_TALK* talk = FindCurrentNpcTalk(Data().npcLists, ids[0]);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->number, 1);
    EXPECT_EQ(GetCurrentNpcTalkTextId(talk), 0x55u);
    EXPECT_EQ(talk->isNew, 1);
    Data().phaseStatus.AddNpcTalked(0x55);
    UpdateCurrentNpcTalks(Data().npcLists);
    EXPECT_EQ(FindCurrentNpcTalk(Data().npcLists, ids[0])->isNew, 0);
    EXPECT_EQ(FindCurrentNpcTalk(Data().npcLists, ids[1]), nullptr);
    EXPECT_EQ(GetCurrentNpcTalkTextId(nullptr), 0u);
    talks->m_lines.Reset();
    talks->m_infos.Reset();
    Unload(GameDataSlot::NpcTalkConfig);
}

// On a random dungeon floor the per-NPC pass recomputes only the NPCs of the floor's slots.
TEST_F(NpcStates, OnADungeonFloorOnlyTheFloorsNpcsAreRecomputed) {
    ApplyNpcPresence(Data().npcLists.present);
    DATA_EXIST_NPC* outside = Data().npcLists.present.FindByKey(ids[3]);
    ASSERT_NE(outside, nullptr);
    UpdateNpcPresence(Data().npcLists.present, presets[3], outside, 0, true);
    RandomDungeonFloor floor;
    GetRandomDungeonState().floor = &floor;
    ApplyNpcPresence(Data().npcLists.present);
    EXPECT_EQ(Entry(3)->presence, nullptr);  // not on the floor: kept as it was
    floor.layout.npcs[0].objectId = ids[3];
    floor.layout.counts[kFloorNpcs] = 1;
    ApplyNpcPresence(Data().npcLists.present);
    EXPECT_EQ(Entry(3)->presenceId, 13u);
    GetRandomDungeonState().floor = nullptr;
}

}  // namespace
}  // namespace vesk
