// The kingdom screen's end on the kingdom map: the map's people are laid out again only when the
// kingdom's menus moved residents while the screen was up, and then only those whose place no
// longer holds leave their spot.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/flag_config.h"
#include "game/field/npc/npc_controller.h"
#include "game/menu/menu_access.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/scene/scenes/scene_kingdom.h"
#include "game/world/party/field_party.h"
#include "game/world/objects/map_object.h"
#include "tests/game/scene/hand_over_fixture.h"

namespace vesk {
namespace {
using varo::CHandle;
using varo::operator""_h;

class SceneKingdomTest : public test::HandOverTest {
protected:
    void SetUp() override {
        HandOverTest::SetUp();
        FireOn({140, 141});
        AddMember(0, true);
        SelectFieldPartyMembers(*world);
        SetWorldMap("k01"_h, 7);
        npcs = std::make_unique<CCharaNpcController>();
        ASSERT_TRUE(npcs->InitNpcController());
        previousNpcs = SetNpcController(npcs.get());
        // Two residents at the hall, each standing at one of its spots.
        CGDDKingdomStatus& k = K();
        hall = k.CreateBuilding("hall"_h);
        ASSERT_TRUE(k.SetUpNpcList());
        for (uint32_t i = 0; i < 2; ++i) {
            KINGDOM_CHARA_DATA_P& r = k.m_Parmanent.m_charaData[i];
            r.hdl = CHandle::Make(i, 1);
            r.paramID = varo::hash32(kIds[i]);
            ASSERT_TRUE(k.SetBuildingWorker(hall, i, r.hdl));
            k.m_charaWork[i].lastBuilding = "hall"_h;
            DATA_EXIST_KINGDOM_NPC* e = k.GetOrAddNpcEntry(kIds[i], kSpots[i], 0, false);
            ASSERT_NE(e, nullptr);
            e->present = 1;
            NpcCreateInfo info;
            info.npcId = kIds[i];
            info.source.mode = kNpcSourcePlacement;
            ASSERT_NE(npcs->AddNpcData(info), nullptr);
        }
        npcs->layoutMark = 1;
    }
    void TearDown() override {
        SetNpcController(previousNpcs);
        npcs.reset();
        HandOverTest::TearDown();
    }
    CGDDKingdomStatus& K() { return GetGameDataContainer()->kingdomStatus; }
    // The kingdom screen up, `whileUp` run there, then closed; the field back in free movement.
    template <class F>
    void VisitKingdom(F whileUp) {
        Enter(kFieldStateKingdom);
        for (int i = 0; i < 10; ++i) Frame();
        ASSERT_TRUE(SetMenuLayerOpen("kingdom_menu"_h, "kingdom_menu_text"_h, 0, true));
        for (int i = 0; i < 4; ++i) Frame();
        const auto* scene = static_cast<const CSceneKingdom*>(FindScene("SceneKingdom"_h));
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->m_machine.GetCurrentNumber(), kKingdomMain);
        whileUp();
        CloseMenuScreen("kingdom_menu"_h);
        EXPECT_LT(RunUntilResumed(), 30);
        EXPECT_EQ(FindScene("SceneKingdom"_h), nullptr);
    }

    static constexpr uint32_t kIds[2] = {11, 12};
    static constexpr uint32_t kSpots[2] = {"hall_spot_a"_h, "hall_spot_b"_h};
    std::unique_ptr<CCharaNpcController> npcs;
    CCharaNpcController* previousNpcs = nullptr;
    CHandle hall;
};

TEST_F(SceneKingdomTest, MovedResidentsLeaveTheirSpotsWhenTheScreenCloses) {
    // Nothing moved (the workers placed before the screen opened do not count): nobody is laid
    // out again.
    VisitKingdom([] {});
    EXPECT_EQ(npcs->layoutMark, 1);
    EXPECT_FALSE(npcs->IsNpcReloadPending());
    EXPECT_EQ(K().FindNpcEntry(12)->spotHash, kSpots[1]);

    // The menus take resident 12 out of the hall: it leaves its spot and the map; 11 stays.
    VisitKingdom([&] { ASSERT_TRUE(K().SetBuildingWorker(hall, 1, CHandle{})); });
    EXPECT_EQ(npcs->layoutMark, 0);
    EXPECT_TRUE(npcs->IsNpcReloadPending());
    EXPECT_EQ(K().m_placementChanged, 0);
    const DATA_EXIST_KINGDOM_NPC* stays = K().FindNpcEntry(11);
    EXPECT_EQ(stays->spotHash, kSpots[0]);
    EXPECT_EQ(stays->assigned, 1);
    EXPECT_EQ(stays->present, 1);
    EXPECT_NE(npcs->FindNpcData(11), nullptr);
    const DATA_EXIST_KINGDOM_NPC* moved = K().FindNpcEntry(12);
    EXPECT_EQ(moved->spotHash, 0u);
    EXPECT_EQ(moved->assigned, 0);
    EXPECT_EQ(npcs->FindNpcData(12), nullptr);
}

// With the temporary map bit "tmp_return_k01" set the controlled member is not faded back in when
// the screen closes (a script takes the party elsewhere); without it the member shows again.
TEST_F(SceneKingdomTest, TheReturnFlagKeepsTheMemberHiddenAfterTheScreen) {
    static constexpr uint32_t kReturnFlag = "tmp_return_k01"_h;
    const MapObject* leader = FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    // The map's flag table names the bit.
    FLAG_INFO_PARAM flag{kReturnFlag, 3, 0};
    TRecordList<FLAG_INFO_PARAM> staged;
    staged.Init(&flag, 1);
    auto* flags = TableOf<GDSFlagConfig>(GameDataSlot::MapFlagConfig);
    flags->AdoptFlagList(kFlagListTempMapBit, staged);
    flags->MarkLoaded(nullptr, 0);
    SetTempMapBitFlag(&kReturnFlag, 1);
    ASSERT_TRUE(GetTempMapBitFlag(&kReturnFlag));
    VisitKingdom([] {});
    EXPECT_FLOAT_EQ(leader->fade.targetAlpha, 0.0f);
    SetTempMapBitFlag(&kReturnFlag, 0);
    VisitKingdom([] {});
    EXPECT_FLOAT_EQ(leader->fade.targetAlpha, 1.0f);
    TRecordList<FLAG_INFO_PARAM> none;
    flags->AdoptFlagList(kFlagListTempMapBit, none);
}

// Once the screen has closed the scene runs its end state until it has gone: it never goes back
// to its main state for its last frames, and the return trigger fires once.
TEST_F(SceneKingdomTest, TheEndStateHoldsUntilTheSceneHasGone) {
    Enter(kFieldStateKingdom);
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_TRUE(SetMenuLayerOpen("kingdom_menu"_h, "kingdom_menu_text"_h, 0, true));
    for (int i = 0; i < 4; ++i) Frame();
    (void)TakeFired();
    CloseMenuScreen("kingdom_menu"_h);
    std::vector<uint8_t> states;
    for (int i = 0; i < 60 && FindScene("SceneKingdom"_h) != nullptr; ++i) {
        Frame();
        if (const auto* scene = static_cast<const CSceneKingdom*>(FindScene("SceneKingdom"_h)))
            states.push_back(scene->m_machine.GetCurrentNumber());
    }
    EXPECT_EQ(FindScene("SceneKingdom"_h), nullptr);
    ASSERT_FALSE(states.empty());
    for (uint8_t state : states) EXPECT_EQ(state, kKingdomEnd);
    EXPECT_LT(RunUntilResumed(), 30);
    uint32_t returns = 0;
    for (const Fired& fired : TakeFired()) returns += std::get<0>(fired) == 141 ? 1u : 0u;
    EXPECT_EQ(returns, 1u);
}

}  // namespace
}  // namespace vesk
