// The army battle's heads-up screen on a recording menu engine: the start sequence, bars written
// only when their values change (and again after a menu scene or an event), the special gauge's
// full mark, the leaders' revive bars, the skill panel's slots and recasts, the boss bar through
// a defeat and a revival, and the bounded boss name.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_briefing_list_view.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/menu_icon_swap.h"
#include "game/save/party/party_status.h"
#include "game/world/scene_state_trg.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/game/army/army_battle_hud_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The part names the double's naming tables give: entry n of a group is its hash plus n + 1.
uint32_t Part(const char* group, uint32_t n = 0) {
    // Entry 0 is already the hash plus 1, so no part shares the number of its bare group name.
    // PartName of the recording HUD does the same sum on an already hashed group; the two have to
    // stay in step or the expectations look up the wrong nodes.
    return varo::CalcNameHash(group) + n + 1;
}

// Stands in for the drawing side of CMenuArmyBattle. The overrides log what the battle HUD asks
// for or answer its questions from plain fields, so the HUD's own logic runs without a real panel,
// camera or figure. Vectors keep every call in order, while maps keep the last value per key.
class RecordingArmyHud final : public CMenuArmyBattle {
public:
    struct RateWrite {
        uint32_t entry;
        int32_t track;
        float rate;
    };
    // A play by name is stored with n at 0, a play from a motion set with the set as its name. The
    // defaulted comparison lets std::count and std::find match a whole record.
    struct Anim {
        uint32_t name;  // the animation name or the motion set
        uint32_t n;
        uint32_t track;
        bool operator==(const Anim&) const = default;
    };
    std::vector<RateWrite> rates;
    std::vector<Anim> anims;
    // Keyed by the node alone, so when several layer copies hold the same node the last write
    // wins; layerNodes tells the copies apart. Reading a key that was not written through
    // operator[] gives false, so a "not shown" check also holds for a node the HUD did not touch.
    std::map<uint32_t, bool> nodes;
    std::map<std::pair<const varo::CMenuLayerObject*, uint32_t>, bool> layerNodes;
    std::map<uint32_t, bool> textsShown;
    // Numbers land here as decimal text beside the real strings, so a cost of 30 is compared with
    // "30".
    std::map<uint32_t, std::string> texts;
    std::vector<ICON_SWAP_REQUEST> icons;
    std::map<const varo::CMenuLayerObject*, varo::TVector3> placed;
    std::map<const varo::CMenuLayerObject*, float> scales;
    std::vector<std::pair<uint32_t, uint32_t>> events;  // (event, layer)
    // Makes WriteRate fail without logging, as if the bar could not take its value yet.
    bool refuseRates = false;
    float depth = 5.0f;  // every point's depth in front of the camera
    varo::TVector3 player;
    bool groupLoading = false;
    // One answer for every animation the HUD asks about, whatever the layer, number or track.
    bool issueEnded = false;

    // Counts the accepted writes over all tracks of the entry, so a bar driven on two tracks
    // counts twice per update.
    uint32_t Writes(uint32_t entry) const {
        uint32_t n = 0;
        for (const RateWrite& w : rates) n += w.entry == entry ? 1 : 0;
        return n;
    }
    // Walks from the newest write back, so it gives the current rate of that track. The fallback
    // of -2 lies outside the bar range and also differs from the -1 that the HUD keeps for a rate
    // still to be written.
    float Last(uint32_t entry, int32_t track = 0) const {
        for (auto it = rates.rbegin(); it != rates.rend(); ++it)
            if (it->entry == entry && it->track == track) return it->rate;
        return -2.0f;
    }

protected:
    uint32_t PartName(const varo::CMenuLayerObject&, uint32_t group, uint32_t n) const override { return group + n + 1; }
    // There are no naming tables or panel models behind these layers, so this check and the next
    // answer yes and the HUD goes on to its set-up.
    bool HasNames(const varo::CMenuLayerObject&) const override { return true; }
    bool HasPanelParts(varo::CMenuLayerObject&, bool) override { return true; }
    bool WriteRate(varo::CMenuLayerObject&, uint32_t entry, int32_t track, float rate) override {
        // The refusal comes before the push, so a refused write leaves no trace in the log. The
        // false result is what tells the HUD to keep its old cached rate and try again on a later
        // step.
        if (refuseRates) return false;
        rates.push_back({entry, track, rate});
        return true;
    }
    void SetupRateEntry(varo::CMenuLayerObject&, uint32_t) override {}
    void PlayNamedAnimation(varo::CMenuLayerObject&, uint32_t name, uint32_t track) override {
        anims.push_back({name, 0, track});
    }
    void PlayAnimationOf(varo::CMenuLayerObject&, uint32_t n, uint32_t track, uint32_t set) override {
        anims.push_back({set, n, track});
    }
    void StopAnimationOf(varo::CMenuLayerObject&, uint32_t, uint32_t) override {}
    bool IsAnimationOfEnded(varo::CMenuLayerObject&, uint32_t, uint32_t, uint32_t) override { return issueEnded; }
    // A set of 0 means the layer has no such motions; any other value counts as present.
    bool HasMotionSet(varo::CMenuLayerObject&, uint32_t set) override { return set != 0; }
    void SetNodeShown(varo::CMenuLayerObject& layer, uint32_t node, bool on) override {
        // Written to both maps: the first serves the panels with a single copy, the second the
        // icon and bar layers that have several.
        nodes[node] = on;
        layerNodes[{&layer, node}] = on;
    }
    void SetNodeTreeShown(varo::CMenuLayerObject&, uint32_t node, bool on) override { nodes[node] = on; }
    void SetTextTreeShown(varo::CMenuLayerObject&, uint32_t node, bool on) override { textsShown[node] = on; }
    void SetText(varo::CMenuLayerObject&, uint32_t text, const char* value) override { texts[text] = value; }
    void SetTextShown(varo::CMenuLayerObject&, uint32_t text, bool on) override { textsShown[text] = on; }
    void SetNumber(varo::CMenuLayerObject&, uint32_t text, uint32_t value) override { texts[text] = std::to_string(value); }
    void SetIcon(varo::CMenuLayerObject&, const ICON_SWAP_REQUEST& request) override { icons.push_back(request); }
    // The owner answers the events as the controller does: the layer opens or closes.
    void SendLayerEvent(uint32_t event, uint32_t layer) override {
        // The event is logged even when no such layer exists. Just copy 0 changes state, and any
        // event other than opening puts it back to idle.
        events.emplace_back(event, layer);
        if (varo::CMenuLayerObject* copy = FindLayerInstance(layer, 0))
            copy->m_tracks[0].state = event == varo::kMevOpenLayer ? varo::MENU_LAYER_TRACK::kHeld : varo::MENU_LAYER_TRACK::kIdle;
    }
    void OpenLayer(varo::CMenuLayerObject& layer) override {
        // Acts on the very copy it is given, unlike SendLayerEvent, but logs the same kind of pair
        // so that a test can count openings from both routes in one list.
        layer.m_tracks[0].state = varo::MENU_LAYER_TRACK::kHeld;
        events.emplace_back(varo::kMevOpenLayer, layer.m_nameHash);
    }
    void CloseLayer(varo::CMenuLayerObject& layer) override {
        layer.m_tracks[0].state = varo::MENU_LAYER_TRACK::kIdle;
        events.emplace_back(varo::kMevCloseLayer, layer.m_nameHash);
    }
    // The sense is turned round here: hidden true gives m_visible 0, which is the field the tests
    // read.
    void SetLayerHidden(varo::CMenuLayerObject& layer, bool hidden) override { layer.m_visible = hidden ? 0 : 1; }
    void PlaceLayer(varo::CMenuLayerObject& layer, const varo::TVector3& at) override { placed[&layer] = at; }
    void ScaleLayer(varo::CMenuLayerObject& layer, float scale) override { scales[&layer] = scale; }
    bool CameraDepth(const varo::TVector3&, float& d) const override {
        // The position is ignored, so one field moves all markers at once; a negative depth puts
        // every one of them behind the camera.
        d = depth;
        return true;
    }
    bool PlayerPosition(CArmyBattleData&, varo::TVector3& at) const override {
        at = player;
        return true;
    }
    bool IsArmyGroupLoading() const override { return groupLoading; }
    bool HasIconSwap(varo::CMenuLayerObject&) override { return true; }
    // Gives the camera's place and the distance to its look-at point. The enemy icons' reach
    // follows from that distance.
    bool CameraPlace(varo::TVector3& at, float& look) const override {
        at = eye;
        look = lookDistance;
        return true;
    }
    // Every soldier stands in the field where it is told to, unless a figure says otherwise.
    void SoldierFigure(CArmyBattleData&, uint32_t soldier, ARMY_MARKER_FIGURE& out) const override {
        // Looked up with find, so asking about an unlisted soldier adds no entry. The default
        // figure is in the field, not dead, with height 0, which leaves a marker at the unit's own
        // position.
        const auto it = figures.find(soldier);
        out = it != figures.end() ? it->second : ARMY_MARKER_FIGURE{true, false, {}, 0.0f};
    }

public:
    varo::TVector3 eye;
    float lookDistance = 5.0f;
    // Keyed by the soldier's handle, not by the unit's.
    std::map<uint32_t, ARMY_MARKER_FIGURE> figures;
};

// Puts a fresh battle record behind the global manager and gives the HUD its seven panel layers.
// The icon and bar layers are left to the tests that need them. Run brings the HUD to the running
// state, after which each StepHud call is one frame.
class ArmyBattleHudTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        data = std::make_unique<CArmyBattleData>();
        // The manager is global and outlives the test, so its old pointer is kept here and put
        // back in TearDown, before the battle record of this fixture is destroyed.
        previous = GetArmyBattleManager().m_pData;
        GetArmyBattleManager().m_pData = data.get();
        // The parameters are global too; resetting them keeps values set by another test out of
        // this one.
        GetArmyBattleGlobalParam() = CArmyBattleGlobalParam{};
        hud.Reset(CMenuArmyBattle::kName);
        for (uint32_t layer : {CMenuArmyBattle::kGaugeLayer, CMenuArmyBattle::kSkillLayer, CMenuArmyBattle::kGuideLayer,
                               CMenuArmyBattle::kForceLayer, CMenuArmyBattle::kChartLayer, CMenuArmyBattle::kRebuildLayer,
                               CMenuArmyBattle::kBossLayer}) {
            varo::CMenuLayerObject* made = hud.AddLayerObject(layer);
            ASSERT_NE(made, nullptr);
            // Cleared by hand because no real layer set-up runs here; the HUD then finds the panel
            // ready on its first step.
            made->m_setupPending = 0;
        }
        // Both are 100, so the gauge starts full and a later value reads directly as a percentage:
        // 25 gives a rate of 0.25.
        data->m_commandGauge = data->m_commandGaugeMax = 100.0f;
        data->m_features[kArmyFeatureGauge] = 1;
        data->m_features[kArmyFeatureSkill] = 1;
    }
    void TearDown() override {
        // The layers go first, while the base fixture is still up, and the global pointer and the
        // scene requests are put back before the base class is torn down.
        hud.Reset(0);
        GetArmyBattleManager().m_pData = previous;
        // One test sets a menu request by hand; clearing the requests keeps such a state from
        // reaching the next test.
        GetScnStateTrg().ResetSceneRequests();
        varo::test::CustomParamTest::TearDown();
    }
    // A player unit in slot `slot` of the battle (and of the unit table).
    ARMY_BTL_UNIT& PlayerUnit(uint32_t slot, uint32_t statusHandle = 0) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(1, slot).value;
        unit.leaderCharaId = 0x100 + slot;
        unit.charaStatus = statusHandle;
        data->m_playerUnit[slot] = unit.handle;
        return unit;
    }
    // Started, loaded and past the briefing: running.
    void Run() {
        hud.Start();
        hud.SetBriefingDone();
        // The bound of four steps turns a start sequence that gets stuck into a failed check
        // instead of an endless loop. A failing ASSERT in a helper leaves just the helper, not the
        // calling test.
        for (int i = 0; i < 4 && hud.GetHudState() != CMenuArmyBattle::kHudRunning; ++i) hud.StepHud(*data, 1.0f / 30.0f);
        ASSERT_EQ(hud.GetHudState(), CMenuArmyBattle::kHudRunning);
    }

    test::PlayDataRootFixture root;
    std::unique_ptr<CArmyBattleData> data;
    CArmyBattleData* previous = nullptr;
    RecordingArmyHud hud;
};

TEST_F(ArmyBattleHudTest, NothingShowsBeforeTheBriefingEndsThenTheTypeChartOpensOnce) {
    hud.Start();
    // With the group still loading, repeated steps must not advance the state. Once the flag
    // drops, the HUD goes on to the briefing state and waits there, writing no bar and sending no
    // event.
    hud.groupLoading = true;
    for (int i = 0; i < 3; ++i) hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(hud.GetHudState(), CMenuArmyBattle::kHudLoading);  // the "army" group still loads
    hud.groupLoading = false;
    for (int i = 0; i < 3; ++i) hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(hud.GetHudState(), CMenuArmyBattle::kHudBriefing);
    EXPECT_TRUE(hud.rates.empty());
    EXPECT_TRUE(hud.events.empty());
    EXPECT_FALSE(vesk::MenuArmyBattlePeek::IsTypeChartOpened(hud));

    hud.SetBriefingDone();
    // The first step after the briefing enters the opening state; the second opens the chart and
    // reaches running.
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(hud.GetHudState(), CMenuArmyBattle::kHudOpening);
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(hud.GetHudState(), CMenuArmyBattle::kHudRunning);  // the chart opened and running in one frame
    EXPECT_TRUE(vesk::MenuArmyBattlePeek::IsTypeChartOpened(hud));
    // Counts the openings of the chart layer in the log so far, so calling it again after another
    // step shows whether a second opening was sent.
    const auto chartOpens = [&] {
        uint32_t n = 0;
        for (const auto& [event, layer] : hud.events) n += event == varo::kMevOpenLayer && layer == CMenuArmyBattle::kChartLayer;
        return n;
    };
    EXPECT_EQ(chartOpens(), 1u);
    EXPECT_EQ(hud.Writes("army_bar"_h), 1u);  // the panels update from the opening frame on
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(chartOpens(), 1u);
}

TEST_F(ArmyBattleHudTest, BarsAreWrittenOnlyWhenTheirValuesChangeAndAgainAfterAMenuScene) {
    Run();
    data->m_commandGauge = 25.0f;
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(hud.Last("army_bar"_h), 0.25f);
    // The total over all bars is compared, so an unneeded write to any of them would show, not
    // just one to the gauge being changed.
    const size_t written = hud.rates.size();
    for (int i = 0; i < 5; ++i) hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(hud.rates.size(), written) << "nothing changed: nothing written";

    // A refused write leaves the cache, so it is tried again until it takes.
    hud.refuseRates = true;
    data->m_commandGauge = 50.0f;
    hud.StepHud(*data, 1.0f / 30.0f);
    // The cached rate still holds the last value that was accepted. If the cache took 0.5 despite
    // the refusal, the next step would see no change and the bar would stay at 0.25. Both values
    // are exact in binary, so a plain comparison does.
    EXPECT_EQ(vesk::MenuArmyBattlePeek::GetArmyRate(hud), 0.25f);
    hud.refuseRates = false;
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(vesk::MenuArmyBattlePeek::GetArmyRate(hud), 0.5f);

    // Under a menu scene nothing is updated; afterwards every bar is written again.
    hud.m_screenState = varo::CMenuObject::kRunning;
    GetScnStateTrg().m_menu.state = kRequestRunning;
    const uint32_t before = hud.Writes("army_bar"_h);
    hud.Step();
    EXPECT_EQ(hud.Writes("army_bar"_h), before);
    GetScnStateTrg().m_menu.state = kRequestNone;
    hud.Step();
    EXPECT_EQ(hud.Writes("army_bar"_h), before + 1);
    // One write as the panels opened and one after the menu scene, although this bar's value did
    // not change in between.
    EXPECT_EQ(hud.Writes("cmd_bar"_h), 2u);
}

TEST_F(ArmyBattleHudTest, AFullSpecialGaugeShowsItsMarkOnceAndPlaysItOutOnceAsItDrops) {
    Run();
    data->m_specialGauge = 100.0f;
    hud.StepHud(*data, 1.0f / 30.0f);
    // The second step at a full gauge is the point of the check: the mark must start as the gauge
    // becomes full, not on every frame it stays full.
    hud.StepHud(*data, 1.0f / 30.0f);
    using Anim = RecordingArmyHud::Anim;
    const auto count = [&](Anim a) { return std::count(hud.anims.begin(), hud.anims.end(), a); };
    // Track 0 carries the mark's appearance and track 2 its way out; both use the same animation
    // name, so the track tells them apart.
    EXPECT_EQ(count(Anim{"sp_MAX"_h, 0, 0}), 1);
    EXPECT_TRUE(hud.nodes["mesh_lt"_h]);
    data->m_specialGauge = 99.0f;
    hud.StepHud(*data, 1.0f / 30.0f);
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(count(Anim{"sp_MAX"_h, 0, 2}), 1);
    EXPECT_FALSE(hud.nodes["mesh_lt"_h]);
    // The special gauge drives "cmd_bar", while m_commandGauge drives "army_bar": 99 of 100 gives
    // 0.99 here.
    EXPECT_FLOAT_EQ(hud.Last("cmd_bar"_h), 0.99f);
}

TEST_F(ArmyBattleHudTest, ReviveBars) {
    // One row of input for ArmyReviveBarRate with the expected rate last. With a gauge of 50, 30
    // of 60 seconds give 0.5 + 0.5 * 30 / 60 = 0.75; 90 of 60 would give 1.25 and is held at 1.
    // The last row shows that a revive time of 0 or less decides before the defeat does, since a
    // standing leader gets a full bar there too.
    struct Case {
        bool defeated;
        float counter, reviveTime, gauge, rate;
    };
    const Case cases[] = {
        {true, 0.0f, 60.0f, 50.0f, 0.5f},  // a fresh fall shows the enabled half
        {true, 30.0f, 60.0f, 50.0f, 0.75f},
        {true, 90.0f, 60.0f, 50.0f, 1.0f},  // clamped
        {false, 10.0f, 60.0f, 50.0f, 0.0f},  // standing: empty
        {true, 0.0f, 0.0f, 50.0f, 1.0f},  // no revive time: full
        {false, 0.0f, -1.0f, 50.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ArmyReviveBarRate(c.defeated, c.counter, c.reviveTime, c.gauge), c.rate)
            << c.defeated << " " << c.counter << " " << c.reviveTime;

    // On the panel: only the slots with a unit show, each with its face and its bar.
    ARMY_BTL_UNIT& fallen = PlayerUnit(1);
    fallen.dead = 1;
    Run();
    EXPECT_FLOAT_EQ(hud.GetLeaderRate(1), 0.5f);
    EXPECT_FLOAT_EQ(hud.Last(Part("bar_recast", 1)), 0.5f);
    EXPECT_TRUE(hud.nodes[Part("mesh_leader", 1)]);
    EXPECT_FALSE(hud.nodes[Part("mesh_leader", 0)]);
    // The log holds icon requests of several kinds; this picks out the faces. It builds a new list
    // per call, so it reflects the log at that moment.
    const auto faces = [&] {
        std::vector<ICON_SWAP_REQUEST> found;
        for (const ICON_SWAP_REQUEST& icon : hud.icons)
            if (icon.kind == CMenuIconSwapComponent::kCharaFace) found.push_back(icon);
        return found;
    };
    ASSERT_EQ(faces().size(), 1u);
    EXPECT_EQ(faces()[0].node, Part("mesh_leader", 1));
    // The face request carries the leader's character in its first value: 0x100 plus slot 1.
    EXPECT_EQ(faces()[0].a, 0x101u);
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(faces().size(), 1u) << "the face is set once";
}

TEST_F(ArmyBattleHudTest, SkillSlotsFollowTheFormationAndAnUnaffordableSkillShowsEmpty) {
    auto& formation = root.Data().partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    // The formation buffer is emptied first so that just the two entries below can fill panel
    // slots.
    for (auto& entry : formation) entry = PARTY_ARMY_INFO_P{};
    // The character handle is matched with the unit's status handle, and mainNo gives the place in
    // the formation.
    formation[0].charaHdl = CharaHandle{0x0A01};
    formation[0].mainNo = 0;
    formation[1].charaHdl = CharaHandle{0x0A02};
    formation[1].mainNo = 1;
    ARMY_BTL_UNIT& first = PlayerUnit(0, 0x0A01);
    first.skill = 7;
    // The state reads as icon, cost, recast time left and full recast time. The recast is over
    // here, but the cost of 30 is above the military force of 20, so the bar must show 0.
    first.skillState = {"icon_a"_h, 30.0f, 0.0f, 10.0f};  // recast over, costs more than the force
    ARMY_BTL_UNIT& second = PlayerUnit(1, 0x0A02);
    second.skill = 8;
    // Affordable at 5, with 2.5 of 10 seconds left: 1 - 2.5 / 10 gives the 0.75 expected below.
    second.skillState = {"icon_b"_h, 5.0f, 2.5f, 10.0f};
    data->m_militaryForce = 20.0f;
    Run();

    // Formation slot 0 in panel slot 3, slot 1 in panel slot 0.
    EXPECT_EQ(hud.texts[Part("text_power", 3)], "30");
    EXPECT_EQ(hud.texts[Part("text_power", 0)], "5");
    EXPECT_TRUE(hud.nodes[Part("mesh_skill", 3)]);
    EXPECT_TRUE(hud.nodes[Part("mesh_skill", 0)]);
    EXPECT_FALSE(hud.nodes[Part("mesh_skill", 1)]);
    EXPECT_FALSE(hud.textsShown[Part("bone_skill_hide", 2)]);
    EXPECT_FLOAT_EQ(hud.GetSkillRate(3), 0.0f);
    EXPECT_FLOAT_EQ(hud.GetSkillRate(0), 0.75f);

    const size_t icons = hud.icons.size();
    // Now 40 covers the cost of 30, and with no recast left the bar jumps from 0 to full. The icon
    // count is taken before the step to show that a change of force alone requests no icon.
    data->m_militaryForce = 40.0f;
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(hud.GetSkillRate(3), 1.0f);
    EXPECT_EQ(hud.icons.size(), icons) << "icons are set once per set-up";

    // An issued skill plays its slot's issue motion and holds the highlight until it ends.
    hud.PlaySkillIssue(0);
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_TRUE(vesk::MenuArmyBattlePeek::IsSkillHighlightOn(hud));
    using Anim = RecordingArmyHud::Anim;
    EXPECT_NE(std::find(hud.anims.begin(), hud.anims.end(), Anim{Part("group_skill_issue", 3), 3, 2}), hud.anims.end());
    // The double now reports the motion as over, and one further step must drop both the playing
    // flag and the highlight.
    hud.issueEnded = true;
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_FALSE(vesk::MenuArmyBattlePeek::IsSkillIssuePlaying(hud));
    EXPECT_FALSE(vesk::MenuArmyBattlePeek::IsSkillHighlightOn(hud));
}

TEST_F(ArmyBattleHudTest, ADefeatedBossHidesItsBarAndARevivedOneOpensItAgain) {
    ARMY_BTL_UNIT& boss = data->unitTable.units[5];
    boss.handle = ArmySlotHandle::Make(1, 5).value;
    // 0x08 is the flag that makes a unit eligible for the boss bar; the second unit lacks it and
    // is refused.
    boss.sideFlags = 0x08;
    boss.hp = 50.0f;
    boss.maxHp = 200.0f;
    ARMY_BTL_UNIT& plain = data->unitTable.units[6];
    plain.handle = ArmySlotHandle::Make(1, 6).value;
    Run();
    hud.SetBossUnit(plain.handle);
    EXPECT_EQ(vesk::MenuArmyBattlePeek::GetBossUnit(hud), 0u) << "only a boss unit takes the bar";
    hud.SetBossUnit(boss.handle);
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(vesk::MenuArmyBattlePeek::GetBossState(hud), 2);
    EXPECT_FLOAT_EQ(hud.Last("boss_hp_bar"_h, 0), 0.25f);
    // Track 0 takes the true rate at once, 50 / 200 = 0.25. Track 1 follows in time: after a first
    // step of 1/30 second it has reached 0.25 / 30, about 0.0083.
    EXPECT_FLOAT_EQ(hud.Last("boss_hp_bar"_h, 1), 0.25f / 30.0f);
    varo::CMenuLayerObject* layer = hud.FindLayerInstance(CMenuArmyBattle::kBossLayer, 0);
    EXPECT_EQ(layer->m_visible, 1);

    boss.dead = 1;
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(layer->m_visible, 0);
    // State 1 means the bar still belongs to the unit but has to be set up before it shows again;
    // state 2 means it is up. A defeat therefore keeps the boss, and standing up again needs no
    // new SetBossUnit call.
    EXPECT_EQ(vesk::MenuArmyBattlePeek::GetBossState(hud), 1);
    boss.dead = 0;
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(layer->m_visible, 1);
    EXPECT_EQ(vesk::MenuArmyBattlePeek::GetBossState(hud), 2);

    // A gone unit clears the bar.
    boss.handle = 0;
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(vesk::MenuArmyBattlePeek::GetBossUnit(hud), 0u);
    EXPECT_EQ(layer->m_visible, 0);
}

TEST_F(ArmyBattleHudTest, AnEventClosesTheFourPanelsAndTheMainStateSetsEverythingUpAgain) {
    ARMY_BTL_UNIT& own = PlayerUnit(0);
    own.sideFlags = 0x01;
    // This layer is not among those of SetUp; without it the soldier icon would have no panel
    // whose nodes could be hidden.
    varo::CMenuLayerObject* icon = hud.AddLayerObject(CMenuArmyBattle::kFriendIconLayer);
    ASSERT_NE(icon, nullptr);
    icon->m_setupPending = 0;
    Run();
    hud.AddSoldierIcon(own.handle);
    hud.StepHud(*data, 1.0f / 30.0f);
    // Drops the openings of the start sequence so that the log holds just what HideForEvent sends.
    hud.events.clear();
    hud.HideForEvent();
    EXPECT_EQ(hud.GetHudState(), CMenuArmyBattle::kHudHidden);
    std::vector<uint32_t> closed;
    for (const auto& [event, layer] : hud.events)
        if (event == varo::kMevCloseLayer) closed.push_back(layer);
    // The whole list is compared, so the order of the closings counts, and an extra closing of the
    // skill, rebuild or boss panel would fail as well.
    EXPECT_EQ(closed, (std::vector<uint32_t>{CMenuArmyBattle::kGaugeLayer, CMenuArmyBattle::kChartLayer,
                                              CMenuArmyBattle::kForceLayer, CMenuArmyBattle::kGuideLayer}));
    // The extra parentheses are needed: the comma inside the braces would otherwise split the
    // macro's argument, since the preprocessor groups by round brackets alone.
    EXPECT_FALSE((hud.layerNodes[{icon, Part("mesh_typeicon")}])) << "the icons' panel nodes hide too";
    EXPECT_FALSE((hud.layerNodes[{icon, Part("mesh_purpose3")}]));
    const size_t written = hud.rates.size();
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(hud.rates.size(), written) << "hidden: no panel is updated";
    hud.HideForEvent();  // only from the running states
    EXPECT_EQ(hud.GetHudState(), CMenuArmyBattle::kHudHidden);

    hud.ShowAfterEvent();
    EXPECT_EQ(hud.GetHudState(), CMenuArmyBattle::kHudRunning);
    EXPECT_TRUE((hud.layerNodes[{icon, Part("mesh_typeicon")}]));
    EXPECT_EQ(hud.GetFriendIcon(0).state, 1) << "set up again when next shown";
    // -1 is a rate no bar can have, so the next step sees a difference and writes the bar even
    // though the gauge stood still.
    EXPECT_EQ(vesk::MenuArmyBattlePeek::GetCommandRate(hud), -1.0f);
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(hud.Writes("cmd_bar"_h), 2u);
    EXPECT_EQ(hud.Writes(Part("bar_recast", 0)), 2u) << "the unchanged revive bar is written again";
}

TEST_F(ArmyBattleHudTest, SoldierIconListsRefuseWhenFullAndFreeTheEntriesOfGoneUnits) {
    Run();
    // One more than the list can hold: units 8 to 23 fill the sixteen entries 0 to 15, and unit 24
    // is turned away.
    for (uint32_t i = 0; i < 17; ++i) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[8 + i];
        unit.handle = ArmySlotHandle::Make(1, 8 + i).value;
        unit.sideFlags = 0x02;
        hud.AddSoldierIcon(unit.handle);
    }
    EXPECT_EQ(hud.GetFriendIcon(15).unit, data->unitTable.units[23].handle);
    for (uint32_t i = 0; i < CMenuArmyBattle::kFriendIcons; ++i)
        EXPECT_NE(hud.GetFriendIcon(i).unit, data->unitTable.units[24].handle) << "the 17th gets none";
    // Unit 10 was the third one added and so sits in entry 2. The entry is freed on the next step,
    // not at the moment the unit goes, which is why a step comes before the check.
    data->unitTable.units[10].handle = 0;  // a unit gone
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(hud.GetFriendIcon(2).unit, 0u);
    hud.AddSoldierIcon(data->unitTable.units[24].handle);
    EXPECT_EQ(hud.GetFriendIcon(2).unit, data->unitTable.units[24].handle);
    // Announced again, a unit keeps its one icon (the freed entry stays free).
    data->unitTable.units[11].handle = 0;
    hud.StepHud(*data, 1.0f / 30.0f);
    hud.AddSoldierIcon(data->unitTable.units[24].handle);
    EXPECT_EQ(hud.GetFriendIcon(3).unit, 0u);

    // An enemy solo unit of the boss flag takes the boss bar instead.
    ARMY_BTL_UNIT& boss = data->unitTable.units[40];
    boss.handle = ArmySlotHandle::Make(1, 40).value;
    boss.sideFlags = 0x08;
    hud.AddSoldierIcon(boss.handle);
    EXPECT_EQ(vesk::MenuArmyBattlePeek::GetBossUnit(hud), boss.handle);
    EXPECT_EQ(hud.GetEnemyIcon(0).unit, 0u);
}

TEST_F(ArmyBattleHudTest, SoldierIconsShowTypeSkillReadinessAndObjectiveAndEnemiesOnlyNearTheCamera) {
    // Builds n copies of a layer numbered from 0; the HUD finds the copy for an icon by that
    // number, so friends[0] below belongs to friend icon 0.
    const auto copies = [&](uint32_t layer, uint32_t n) {
        std::vector<varo::CMenuLayerObject*> made;
        for (uint32_t i = 0; i < n; ++i) {
            varo::CMenuLayerObject* copy = hud.AddLayerObject(layer);
            copy->m_instance = static_cast<uint16_t>(i);
            copy->m_setupPending = 0;
            made.push_back(copy);
        }
        return made;
    };
    const std::vector<varo::CMenuLayerObject*> friends = copies(CMenuArmyBattle::kFriendIconLayer, 2);
    const std::vector<varo::CMenuLayerObject*> enemies = copies(CMenuArmyBattle::kEnemyIconLayer, 1);
    ARMY_BTL_GROUP& troop = data->groups[3];
    troop.handle = ArmySlotHandle::Make(1, 3).value;
    // The reference return type matters: without it the lambda would hand back a copy, and later
    // changes to the unit would not reach the battle record. Each soldier handle is made from 100
    // plus the slot and serves as the key into figures.
    const auto unitAt = [&](uint32_t slot, uint32_t side, uint8_t type) -> ARMY_BTL_UNIT& {
        ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
        unit.handle = ArmySlotHandle::Make(1, slot).value;
        unit.sideFlags = side;
        unit.type = type;
        unit.group = troop.handle;
        unit.soldiers[0] = ArmySlotHandle::Make(1, 100 + slot).value;
        return unit;
    };
    ARMY_BTL_UNIT& own = unitAt(0, 0x01, kArmyUnitHammer);
    own.leader = 1;
    own.skill = 9;
    own.skillState = {"skill_icon"_h, 0.0f, 2.0f, 10.0f};  // recasting
    ARMY_BTL_UNIT& fixed = unitAt(8, 0x02, kArmyUnitSword);
    fixed.skill = 9;  // a fixed-type unit shows no skill
    ARMY_BTL_UNIT& enemy = unitAt(9, 0x04, kArmyUnitArcher);
    enemy.position = varo::TVector3(12.0f, 0.0f, 0.0f);
    data->m_features[kArmyFeatureSkill] = 1;
    hud.lookDistance = 13.0f;
    Run();
    // The order of adding sets the entries: the own unit gets friend icon 0, the fixed one friend
    // icon 1 and the enemy the first enemy icon.
    for (const ARMY_BTL_UNIT* unit : {&own, &fixed, &enemy}) hud.AddSoldierIcon(unit->handle);
    hud.StepHud(*data, 1.0f / 30.0f);

    const auto iconsOn = [&](uint32_t node) {
        std::vector<uint32_t> textures;
        // The third value of a request is the texture. The results stay in request order, so the
        // list also shows which icon was set up first.
        for (const ICON_SWAP_REQUEST& icon : hud.icons)
            if (icon.node == node) textures.push_back(icon.c);
        return textures;
    };
    // Two entries, not three: the enemy is out of reach at this point and so asks for no type icon
    // yet.
    EXPECT_EQ(iconsOn(Part("mesh_typeicon")), (std::vector<uint32_t>{Part("tex_unit3"), Part("tex_unit10")}));
    EXPECT_EQ(iconsOn(Part("mesh_skillicon")), (std::vector<uint32_t>{"skill_icon"_h})) << "only the own unit's skill";
    EXPECT_FALSE((hud.layerNodes[{friends[0], Part("mesh_skill_max")}])) << "still recasting";
    EXPECT_FALSE((hud.layerNodes[{friends[0], Part("mesh_purpose1")}]));
    EXPECT_FLOAT_EQ(hud.placed[friends[0]].y, 0.25f);
    // 12 from the camera with its look-at 13 away: beyond 10; at 26 away the reach is 20.
    EXPECT_EQ(enemies[0]->m_visible, 0);
    // Three changes are made before one step, each with its own check below: the reach grows past
    // the enemy, the recast ends, and the troop becomes an objective.
    hud.lookDistance = 26.0f;
    own.skillState.recastLeft = 0.0f;
    troop.objectiveMarker = 1;
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(enemies[0]->m_visible, 1);
    EXPECT_TRUE((hud.layerNodes[{friends[0], Part("mesh_skill_max")}]));
    // The fixed-type unit has a skill number too, but its icon must not show the ready mark.
    EXPECT_FALSE((hud.layerNodes[{friends[1], Part("mesh_skill_max")}]));
    EXPECT_TRUE((hud.layerNodes[{friends[0], Part("mesh_purpose3")}]));

    // A figure out of the field hides its icon, and it is set up again when back.
    hud.figures[own.soldiers[0]] = ARMY_MARKER_FIGURE{};
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(friends[0]->m_visible, 0);
    EXPECT_EQ(hud.GetFriendIcon(0).state, 1);

    // In an event a leader's icon follows its figure, without type, skill or objective.
    hud.figures[own.soldiers[0]] = ARMY_MARKER_FIGURE{true, false, varo::TVector3(0.0f, 0.0f, 4.0f), 0.0f};
    hud.HideForEvent();
    for (int i = 0; i < 4; ++i) hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(friends[0]->m_visible, 1);
    EXPECT_NEAR(hud.placed[friends[0]].z, 4.0f, 1e-3f);
    EXPECT_FALSE((hud.layerNodes[{friends[0], Part("mesh_typeicon")}]));
    EXPECT_FALSE((hud.layerNodes[{friends[0], Part("mesh_skill_max")}]));
    EXPECT_FALSE((hud.layerNodes[{friends[0], Part("mesh_purpose1")}]));
    // A solo unit whose figure fell shows nothing.
    enemy.sideFlags = 0x10;
    hud.figures[enemy.soldiers[0]] = ARMY_MARKER_FIGURE{true, true, {}, 0.0f};
    hud.StepHud(*data, 1.0f / 30.0f);
    EXPECT_EQ(enemies[0]->m_visible, 0);
}

// Only the skill command panel runs on its own clock once opened; the other panels keep the
// battle's time.
TEST_F(ArmyBattleHudTest, TheSkillPanelAloneRunsOnItsOwnClockOnceOpened) {
    varo::CMenuLayerObject* skill = hud.FindLayerInstance(CMenuArmyBattle::kSkillLayer, 0);
    varo::CMenuLayerObject* gauge = hud.FindLayerInstance(CMenuArmyBattle::kGaugeLayer, 0);
    ASSERT_TRUE(skill != nullptr && gauge != nullptr);
    skill->m_model = MakeObject("skill_panel");
    gauge->m_model = MakeObject("gauge_panel");
    ASSERT_TRUE(skill->m_model != nullptr && gauge->m_model != nullptr);
    // The opening hook is called directly for both layers. The gauge serves as the counter-check
    // that opening a layer does not by itself set the flag.
    hud.OnOpenLayer(CMenuArmyBattle::kGaugeLayer, 0);
    hud.OnOpenLayer(CMenuArmyBattle::kSkillLayer, 0);
    EXPECT_TRUE(skill->m_model->HasFlag(varo::kObjectTimeIndependent));
    EXPECT_FALSE(gauge->m_model->HasFlag(varo::kObjectTimeIndependent));
    skill->m_model = gauge->m_model = nullptr;  // the fixture deletes the objects
}

TEST(ArmyBattleHudText, GimmickAndTroopPopupsShowASecondAtTheirPlaceAndNoneForAWall) {
    BattlePopupTable& table = GetBattlePopupTable();
    // The popup table is global, so it is emptied before the test and again at the end; entries
    // left over would change the count of four.
    ResetBattlePopups(table);
    ARMY_BTL_GIMMICK base;
    base.kind = kArmyGimmickBase;
    base.position = varo::TVector3(1.0f, 2.0f, 3.0f);
    // A copy that differs in its kind alone, so the kind has to be what suppresses the popup.
    ARMY_BTL_GIMMICK wall = base;
    wall.kind = kArmyGimmickWall;
    ARMY_BTL_GROUP troop;
    troop.position = varo::TVector3(-4.0f, 0.0f, 6.0f);
    ShowArmyGimmickPopup(base, 7);
    ShowArmyGimmickHitPopup(wall);
    ShowArmyGimmickHitPopup(base);
    ShowArmyTroopHitPopup(troop);
    ShowArmyTroopHitPopup(troop);  // no merge group: a popup each
    std::vector<const BattlePopup*> shown;
    for (const BattlePopup& popup : table.popups)
        if (popup.handle) shown.push_back(&popup);
    // Five calls give four popups: the wall adds none, and the two identical troop hits are not
    // merged.
    ASSERT_EQ(shown.size(), 4u);
    // Sorting by handle value puts the popups in the order of the calls, so the checks do not
    // depend on which table places they took.
    std::sort(shown.begin(), shown.end(), [](const BattlePopup* a, const BattlePopup* b) { return a->handle.value < b->handle.value; });
    EXPECT_EQ(shown[0]->kind, kPopupArmyRecovery);
    EXPECT_EQ(shown[0]->value, 7);
    // The recovery number stands 2.5 above the gimmick, at 2 + 2.5 = 4.5, while the hit popup
    // further down stays at the gimmick's own height of 2.
    EXPECT_FLOAT_EQ(shown[0]->basePosition.y, 4.5f);
    EXPECT_EQ(shown[1]->kind, kPopupCrush);
    EXPECT_FLOAT_EQ(shown[1]->basePosition.y, 2.0f);
    EXPECT_FLOAT_EQ(shown[2]->basePosition.x, -4.0f);
    for (const BattlePopup* popup : shown) {
        EXPECT_FLOAT_EQ(popup->displayTime, 1.0f);
        EXPECT_EQ(popup->group, -1);
    }
    ResetBattlePopups(table);
}

TEST_F(ArmyBattleHudTest, MapMarksNameTroopsBySideAndLeaderAndGimmicksByKind) {
    // A real unit with its leader flag set. A troop refers to it by handle, so the icon function
    // has to look it up in the battle record to tell a leader's troop from a plain one.
    ARMY_BTL_UNIT& leader = data->unitTable.units[9];
    leader.handle = ArmySlotHandle::Make(1, 9).value;
    leader.leader = 1;
    struct TroopCase {
        uint8_t side;
        uint32_t leaderChara;
        bool leaderUnit, objective;
        uint32_t icon;
    };
    // The rows build up the precedence on one side: plain troop, leader, the player's character,
    // then the objective mark above them all. Sides 0x04 and 0x40 both count as enemies, and a
    // side of 0 gets no mark.
    const TroopCase troops[] = {
        {0x02, 0, false, false, "mm_army_friend"_h},
        {0x02, 0, true, false, "mm_army_friend_leader"_h},
        {0x02, "cb00000"_h, true, false, "mm_army_gola"_h},  // the player's own character over a friend leader
        {0x02, "cb00000"_h, true, true, "mm_quest_main"_h},  // and the objective over that
        {0x04, 0, false, false, "mm_army_enemy"_h},
        {0x40, 0, true, false, "mm_army_enemy_leader"_h},
        {0x00, 0, false, false, 0u},
    };
    for (const TroopCase& c : troops) {
        ARMY_BTL_GROUP troop;
        troop.side = c.side;
        troop.leaderCharaId = c.leaderChara;
        troop.members[0] = c.leaderUnit ? leader.handle : 0u;
        troop.objectiveMarker = c.objective ? 1 : 0;
        // The cast to int makes the failure message print a number; a uint8_t would be streamed as
        // a character.
        EXPECT_EQ(ArmyTroopMapIcon(*data, troop), c.icon) << int{c.side} << " " << c.leaderUnit;
    }
    struct GimmickCase {
        uint8_t kind;
        uint32_t side;
        uint8_t active;
        uint32_t icon;
    };
    // Bases and kind 0 choose by side, and a base of no side gets no mark. The cannon shows
    // without a side, and the gate chooses by its active flag: the open mark stands for an
    // inactive gate.
    const GimmickCase gimmicks[] = {
        {kArmyGimmickBase, 0x20, 0, "mm_base_friend"_h}, {kArmyGimmickBase, 0x40, 0, "mm_base_enemy"_h},
        {kArmyGimmickBase, 0x00, 0, 0u},                 {kArmyGimmickCannon, 0x00, 0, "mm_cannon"_h},
        {kArmyGimmickOar, 0x40, 0, "mm_oar_enemy"_h},    {kArmyGimmickGate, 0x40, 1, "mm_gate"_h},
        {kArmyGimmickGate, 0x40, 0, "mm_gate_open"_h},   {kArmyGimmickWall, 0x40, 0, 0u},  // not on the minimap
        {0, 0x20, 0, "mm_npc"_h}, {0, 0x40, 0, "mm_enemy_m"_h},
    };
    for (const GimmickCase& c : gimmicks) {
        ARMY_BTL_GIMMICK g;
        g.kind = c.kind;
        g.side = c.side;
        g.active = c.active;
        EXPECT_EQ(ArmyGimmickMapIcon(g), c.icon) << int{c.kind} << " " << c.side;
    }
}

TEST(ArmyBattleHudText, FormationMarksStandInRowsOfTwoAboveTheTroopsMark) {
    struct OffsetCase {
        uint32_t count, index;
        float x, y;
    };
    // Rows are 32 apart and the marks of a pair stand 16 to each side. Index 0 begins in the top
    // row: with three marks it stands alone at height 64, and the other two share the row at 32.
    const OffsetCase cases[] = {
        {1, 0, 0, 32},   {2, 0, -16, 32}, {2, 1, 16, 32},  {3, 0, 0, 64},   {3, 1, -16, 32},
        {3, 2, 16, 32},  {4, 0, -16, 64}, {4, 1, 16, 64},  {4, 2, -16, 32}, {4, 3, 16, 32},
        {0, 0, 7, 7},    {5, 0, 7, 7},    {2, 2, 7, 7},  // not listed: left as they were
    };
    for (const OffsetCase& c : cases) {
        // Starting at 7, a value no row of the layout uses, shows whether the function left the
        // outputs untouched for a count or index it does not list.
        float x = 7.0f, y = 7.0f;
        GetArmyMapMarkOffset(c.count, c.index, &x, &y);
        EXPECT_EQ(x, c.x) << c.count << " " << c.index;
        EXPECT_EQ(y, c.y) << c.count << " " << c.index;
    }
    EXPECT_EQ(ArmyUnitTypeMapIcon(kArmyUnitNone), "mm_army_type_none"_h);
    EXPECT_EQ(ArmyUnitTypeMapIcon(kArmyUnitShield), "mm_army_type_shield"_h);
    EXPECT_EQ(ArmyUnitTypeMapIcon(8), 0u);
    ARMY_BTL_GIMMICK wall;
    wall.kind = kArmyGimmickWall;
    // The second argument says whether the mark is for the minimap. A wall is left out there but
    // has its fence mark on the other maps.
    EXPECT_EQ(ArmyGimmickMapIcon(wall, true), 0u);
    EXPECT_EQ(ArmyGimmickMapIcon(wall, false), "mm_strong_fence"_h);
}

// The briefing map's marks read only the battle's records (the icon table's reader keeps a cache
// of its own, so this test runs outside the play-data fixture's leak check).
TEST(ArmyBattleHudMap, TheBriefingMapShowsTroopsWallsTargetsAndTheFormationRoundTheChosenUnit) {
    // The scope installs the allocator for id 12, the same id that is passed to the icon table's
    // load callback below.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {12}};
    auto data = std::make_unique<CArmyBattleData>();
    // Puts the manager's pointer back on every way out, including a failed ASSERT. It has to be
    // created before the pointer is replaced, and it stands after data so that it is destroyed
    // first, while the battle record still exists.
    struct ManagerScope {
        CArmyBattleData* previous = GetArmyBattleManager().m_pData;
        ~ManagerScope() { GetArmyBattleManager().m_pData = previous; }
    } manager;
    GetArmyBattleManager().m_pData = data.get();
    const char* icons[] = {"mm_army_enemy", "mm_army_gola", "mm_army_type_sword", "mm_army_type_spear",
                           "mm_army_type_archer", "mm_army_type_light01", "mm_strong_fence", "mm_quest_main"};
    cfgw::Writer t;
    // The count has to match the number of names in the list above.
    t.Entry("MENU_MINIMAP_ICON_LIST_BEG").Int(8);
    for (const char* icon : icons) {
        // The name's hash fills both of the first two values, so each icon draws under its own
        // name and the checks can compare textureEntry directly. The 5 at the end returns as the
        // priority of the ordinary marks.
        t.Entry("MENU_MINIMAP_ICON").Int(static_cast<int32_t>(varo::CalcNameHash(icon)))
            .Int(static_cast<int32_t>(varo::CalcNameHash(icon))).Int(0).Int(0).Int(0).Int(0).Str("")
            .Float(10).Float(10).Int(0).Int(5);
    }
    t.Entry("MENU_MINIMAP_ICON_LIST_END");
    std::vector<uint8_t> image = t.Build();
    GDSMinimapTypeConfig types;
    ASSERT_TRUE(GDSMinimapTypeConfig::GetLoadCallback()(12, &types, image.data(), static_cast<uint32_t>(image.size())));
    CMenuMap map;
    map.SetIconTypes(&types);
    map.SetGroup("army_briefing_in_mission"_h);
    map.m_imageW = map.m_screenW = 1920.0f;
    map.m_imageH = map.m_screenH = 1080.0f;
    map.m_textureW = 2048.0f, map.m_textureH = 1024.0f;
    map.m_mapScale = 1.0f, map.m_zoom = 1.0f;
    // Called after the sizes are set, since the aspect depends on them.
    map.UpdateAspect();

    // An enemy troop of three units (the spear chosen in the briefing list), the player's own
    // troop, a wall and a target a script marked.
    const uint8_t kinds[3] = {kArmyUnitSword, kArmyUnitSpear, kArmyUnitArcher};
    ARMY_BTL_GROUP& enemy = data->groups[3];
    enemy.handle = ArmySlotHandle::Make(1, 3).value;
    enemy.side = 0x04;
    enemy.position = varo::TVector3(10.0f, 0.0f, 20.0f);
    enemy.memberCount = 3;
    for (uint32_t k = 0; k < 3; ++k) {
        ARMY_BTL_UNIT& unit = data->unitTable.units[20 + k];
        unit.handle = ArmySlotHandle::Make(2, 20 + k).value;
        unit.type = kinds[k];
        enemy.members[k] = unit.handle;
    }
    ARMY_BTL_GROUP& own = data->groups[4];
    own.handle = ArmySlotHandle::Make(1, 4).value;
    own.side = 0x02;
    own.leaderCharaId = "cb00000"_h;
    own.position = varo::TVector3(-10.0f, 0.0f, -20.0f);
    own.memberCount = 1;
    // The own troop shares a sword unit with the enemy troop, so a type mark would be possible;
    // none may appear because the player's own troop is drawn without them.
    own.members[0] = data->unitTable.units[20].handle;
    ARMY_BTL_GIMMICK& wall = data->gimmicks.records[0];
    wall.handle = 1;
    wall.kind = kArmyGimmickWall;
    wall.side = 0x04;
    wall.position = varo::TVector3(5.0f, 0.0f, 5.0f);
    data->m_markers[2].key = "default"_h;
    const float target[3] = {30.0f, 0.0f, 40.0f};
    // Marker positions are stored as raw 32-bit words, so the bits of each float are copied; an
    // ordinary conversion would store whole numbers instead.
    for (uint32_t i = 0; i < 3; ++i) data->m_markers[2].position[i] = std::bit_cast<uint32_t>(target[i]);
    CMenuArmyBriefingChrListView list;
    // A counter of 30 with a period of 60 is the peak of the pulse: 1.75 + 0.75 * sin(pi * 0.5) =
    // 2.5. Over the whole cycle of 120 steps the scale runs between 1.0 and 2.5.
    list.m_pulsePeriod = 60;
    list.m_pulseCounter = 30;
    list.m_selectedUnit = &data->unitTable.units[21];

    varo::CMenuIconDraw drawer;
    map.SetIconDrawer(&drawer);
    map.m_armyTypeIconView = true;
    UpdateArmyMapMarks(false, true, &map, &list);
    // The ground plane is x and z, so the height is ignored. The offset is added after the
    // conversion and is therefore in image units, not world units.
    const auto at = [&map](const varo::TVector3& p, float dx, float dy) {
        float x = 0.0f, y = 0.0f;
        map.WorldToImage(p.x, p.z, &x, &y);
        return std::pair<float, float>(x + dx, y + dy);
    };
    struct Drawn {
        uint32_t icon;
        std::pair<float, float> at;
        int32_t priority;
        float scale;
    };
    // Listed in the order of drawing. The three type marks take the offsets for a count of three:
    // (0, 64), (-16, 32) and (16, 32). The chosen spear is raised to priority 30, with its pulsing
    // light at the same place one below, at 29.
    const Drawn expected[] = {
        {"mm_army_enemy"_h, at(enemy.position, 0, 0), 5, 1.0f},
        {"mm_army_type_sword"_h, at(enemy.position, 0, 64), 5, 1.0f},
        {"mm_army_type_spear"_h, at(enemy.position, -16, 32), 30, 1.0f},
        {"mm_army_type_light01"_h, at(enemy.position, -16, 32), 29, 1.75f + 0.75f * std::sin(3.14159265f * 0.5f)},
        {"mm_army_type_archer"_h, at(enemy.position, 16, 32), 5, 1.0f},
        {"mm_army_gola"_h, at(own.position, 0, 0), 5, 1.0f},  // the player's own troop: no type marks
        {"mm_strong_fence"_h, at(wall.position, 0, 0), 5, 1.0f},
        {"mm_quest_main"_h, at(varo::TVector3(30.0f, 0.0f, 40.0f), 0, 0), 5, 1.0f},
    };
    ASSERT_EQ(drawer.GetIconCount(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i) {
        const varo::IconDrawEntry& icon = drawer.GetIcon(i);
        EXPECT_EQ(icon.textureEntry, expected[i].icon) << i;
        EXPECT_NEAR(icon.x, expected[i].at.first, 1e-3f) << i;
        EXPECT_NEAR(icon.y, expected[i].at.second, 1e-3f) << i;
        EXPECT_EQ(icon.priority, expected[i].priority) << i;
        EXPECT_NEAR(icon.scale, expected[i].scale, 1e-5f) << i;
    }
    EXPECT_EQ(list.m_pulseCounter, 31u);  // one step a drawing, back to 0 after 2P - 1
    // The last step of the cycle, 2 * 60 - 1, so this drawing must wrap the counter to 0 instead
    // of reaching 120.
    list.m_pulseCounter = 119;
    drawer.ClearIcons();
    UpdateArmyMapMarks(false, true, &map, &list);
    EXPECT_EQ(list.m_pulseCounter, 0u);

    // The army map's own collection asks for the same marks, the type marks only while the
    // briefing shows them; the minimap shows no wall and the target without turning it.
    drawer.ClearIcons();
    map.m_active = true;
    // With the view off, the map's own collection still has to draw the enemy troop once but none
    // of the type marks over it.
    map.m_armyTypeIconView = false;
    map.CollectMarkers(drawer);
    uint32_t typeMarks = 0, enemies = 0;
    for (uint32_t i = 0; i < drawer.GetIconCount(); ++i) {
        typeMarks += drawer.GetIcon(i).textureEntry == "mm_army_type_sword"_h;
        enemies += drawer.GetIcon(i).textureEntry == "mm_army_enemy"_h;
    }
    EXPECT_EQ(enemies, 1u);
    EXPECT_EQ(typeMarks, 0u);
    // The map is declared before the drawer and so outlives it; detaching leaves no pointer to a
    // destroyed object.
    map.SetIconDrawer(nullptr);
    types.Release();
}

TEST(ArmyBattleHudText, AMarkerStandsOverItsFigureByItsHeightAtTheBaseScale) {
    CHARA_BASE_INFO base{};
    base.scales[0] = 1.5f;
    const varo::TVector3 at(1.0f, 2.0f, 3.0f);
    // The figure's height is multiplied by the first base scale and added to the position: 2 + 2 *
    // 1.5 = 5. Without a base record, or with a height of 0, the anchor stays at 2.
    EXPECT_FLOAT_EQ(GetArmyMarkerAnchor(at, ARMY_MARKER_FIGURE{true, false, {}, 2.0f}, &base).y, 5.0f);
    EXPECT_FLOAT_EQ(GetArmyMarkerAnchor(at, ARMY_MARKER_FIGURE{true, false, {}, 2.0f}, nullptr).y, 2.0f);
    EXPECT_FLOAT_EQ(GetArmyMarkerAnchor(at, ARMY_MARKER_FIGURE{true, false, {}, 0.0f}, &base).y, 2.0f);
}

TEST_F(ArmyBattleHudTest, HitPointBarsFollowTheirTargetsNearThePlayerAndFlashWhenHit) {
    for (uint32_t i = 0; i < 2; ++i) {
        varo::CMenuLayerObject* copy = hud.AddLayerObject(CMenuArmyBattle::kEnemyBarLayer);
        ASSERT_NE(copy, nullptr);
        copy->m_instance = static_cast<uint16_t>(i);
        copy->m_setupPending = 0;
    }
    ARMY_BTL_UNIT& enemy = data->unitTable.units[9];
    enemy.handle = ArmySlotHandle::Make(1, 9).value;
    enemy.sideFlags = 0x04;
    enemy.hp = 30.0f;
    enemy.maxHp = 60.0f;
    enemy.position = varo::TVector3(3.0f, 0.0f, 0.0f);
    ARMY_BTL_UNIT& empty = data->unitTable.units[10];
    empty.handle = ArmySlotHandle::Make(1, 10).value;
    empty.sideFlags = 0x04;
    // The rate must not come from a division by the maximum of 0; the bar is expected to be empty
    // although hit points remain.
    empty.hp = 5.0f;  // above 0 with a maximum of 0
    Run();
    hud.AddUnitHpBar(enemy.handle);
    hud.AddUnitHpBar(empty.handle);
    const float dt = 1.0f / 30.0f;
    hud.StepHud(*data, dt);
    varo::CMenuLayerObject* bar = hud.FindLayerInstance(CMenuArmyBattle::kEnemyBarLayer, 0);
    EXPECT_EQ(bar->m_visible, 1);
    EXPECT_FLOAT_EQ(hud.placed[bar].y, 0.35f);  // 0.25 and 0.1 above a unit that leads nothing
    EXPECT_NEAR(hud.scales[bar], 0.643f, 1e-3f);
    EXPECT_FLOAT_EQ(hud.GetEnemyBar(0).rate, 0.5f);
    EXPECT_FLOAT_EQ(hud.GetEnemyBar(1).rate, 0.0f) << "no maximum: an empty bar";

    // A hit flashes the bar for three seconds; a second hit starts them again.
    hud.FlashHpBar({enemy.handle, 1});
    for (int i = 0; i < 60; ++i) hud.StepHud(*data, dt);
    EXPECT_TRUE((hud.layerNodes[{bar, Part("mesh_bar1")}]));
    // Sixty steps are 2 seconds. After the second hit and sixty more, 4 seconds have passed since
    // the first hit but 2 since the second, so the flash is still on only if the time was
    // restarted. Forty further steps make 100, or 3.33 seconds, and end it.
    hud.FlashHpBar({enemy.handle, 1});
    for (int i = 0; i < 60; ++i) hud.StepHud(*data, dt);
    EXPECT_TRUE((hud.layerNodes[{bar, Part("mesh_bar2")}]));
    for (int i = 0; i < 40; ++i) hud.StepHud(*data, dt);
    EXPECT_FALSE((hud.layerNodes[{bar, Part("mesh_bar1")}]));

    // Down, far from the player or behind the camera: hidden; back when it stands again.
    enemy.dead = 1;
    hud.StepHud(*data, dt);
    EXPECT_EQ(bar->m_visible, 0);
    EXPECT_EQ(hud.GetEnemyBar(0).state, 1);
    enemy.dead = 0;
    hud.StepHud(*data, dt);
    EXPECT_EQ(bar->m_visible, 1);
    // Each condition is changed alone, and the bar is seen standing again in between where
    // possible, so that every hiding has one cause.
    enemy.position.x = 11.0f;
    hud.StepHud(*data, dt);
    EXPECT_EQ(bar->m_visible, 0);
    enemy.position.x = 3.0f;
    hud.depth = -1.0f;
    hud.StepHud(*data, dt);
    EXPECT_EQ(bar->m_visible, 0);
    EXPECT_NE(hud.scales[bar], 0.0f) << "never a zero scale";
    // Over its figure by the figure's height; a solo unit whose figure fell shows none.
    hud.depth = 5.0f;
    CHARA_BASE_INFO base{};
    base.scales[0] = 1.0f;
    enemy.charaBase = &base;
    enemy.soldiers[0] = ArmySlotHandle::Make(1, 50).value;
    hud.figures[enemy.soldiers[0]] = ARMY_MARKER_FIGURE{true, false, {}, 1.5f};
    hud.StepHud(*data, dt);
    EXPECT_EQ(bar->m_visible, 1);
    // The figure's height of 1.5 at scale 1 is added to the usual 0.35.
    EXPECT_FLOAT_EQ(hud.placed[bar].y, 1.85f);
    enemy.sideFlags = 0x10;
    hud.figures[enemy.soldiers[0]].dead = true;
    hud.StepHud(*data, dt);
    EXPECT_EQ(bar->m_visible, 0);
    // The base record is a local of this test, while the unit lives in the fixture, so the pointer
    // is cleared before the record goes out of scope.
    enemy.charaBase = nullptr;
    enemy.handle = 0;
    hud.StepHud(*data, dt);
    EXPECT_EQ(hud.GetEnemyBar(0).target.kind, 0) << "a gone target frees its entry";
}

TEST(ArmyBattleHudText, MarkerScale) {
    // The scale grows with depth: 0.5 right at the camera, 1.0 at both 11.5 and 12, and 1.6 at 30.
    // The first sample is the depth the recording HUD reports by default, which is where the 0.643
    // of the bar test comes from.
    const float depths[] = {5.0f, 30.0f, 0.0f, 11.5f, 12.0f};
    const float scales[] = {0.6429752f, 1.6f, 0.5f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(ArmyMarkerScale(depths[i]), scales[i], 1e-5f) << depths[i];
}

TEST(ArmyBattleHudText, TheBossNameIsCutOnCharacterBoundaries) {
    char out[512];
    // Without a prefix text the function falls back to "Lv.".
    FormatArmyBossName(out, sizeof out, nullptr, 12, "Golem");
    EXPECT_STREQ(out, "Lv.12 Golem");
    // Six three-byte characters (18 bytes): the name keeps five (15 bytes), never half of one.
    FormatArmyBossName(out, sizeof out, "Lv.", 3, "\xE5\xB7\xA8\xE5\xB7\xA8\xE5\xB7\xA8\xE5\xB7\xA8\xE5\xB7\xA8\xE5\xB7\xA8");
    EXPECT_STREQ(out, "Lv.3 \xE5\xB7\xA8\xE5\xB7\xA8\xE5\xB7\xA8\xE5\xB7\xA8\xE5\xB7\xA8");
    // A small buffer cuts the whole as well.
    char small[8];
    // Eight bytes leave seven for text. "Lv.3 " takes five, and the two that remain cannot hold a
    // three-byte character, so the name is dropped entirely instead of being cut in half.
    FormatArmyBossName(small, sizeof small, "Lv.", 3, "\xE5\xB7\xA8\xE5\xB7\xA8");
    EXPECT_STREQ(small, "Lv.3 ");
}

TEST(ArmyBattleHudText, TheBriefingRequestClosesOnTheMenuKeyOnlyWithKeyboardAndMouse) {
    for (uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
        MENU_SCENE_REQUEST request;
        FillArmyBriefingMenuRequest(request, mode);
        // The seven words are compared one by one. Only the fourth depends on the mode: the menu
        // key's hash for mode 1, and 0, meaning no closing key, for mode 0.
        const uint32_t expected[7] = {"main_menu"_h, "army_briefing_in_mission"_h, "army_briefing_title"_h,
                                      mode == 1 ? "CMD_MENU"_h : 0u, 1, 0, 1};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(request.words[i], expected[i]) << int{mode} << " word " << i;
    }
    MENU_SCENE_REQUEST untouched;
    // With a null second argument the request is refused and its words stay as they were, so no
    // half-filled request can remain.
    EXPECT_FALSE(RequestArmyBriefingMenu(untouched, nullptr));
    EXPECT_EQ(untouched.words[0], 0u);
}

TEST(ArmyBattleHudText, MapSkillSlotAndRebuildScale) {
    // Formation slots 0 to 3 map to panel slots 3, 0, 2 and 1; anything outside that range falls
    // back to 0, which is also a real panel slot, so the result does not reveal a bad input.
    const int32_t slots[] = {0, 1, 2, 3, 4, -1};
    const uint32_t panels[] = {3, 0, 2, 1, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(MapSkillSlot(slots[i]), panels[i]) << slots[i];
    EXPECT_FLOAT_EQ(ArmyRebuildGaugeScale(0.05f), 0.015f);
    EXPECT_FLOAT_EQ(ArmyRebuildGaugeScale(25.0f), 3.0f);
    EXPECT_FLOAT_EQ(ArmyRebuildGaugeScale(100.0f), 3.0f);
    // 12.55 is halfway between 0.1 and 25, so the factor is 0.005 + 0.995 * 0.5 = 0.5025, and
    // times 3 it gives 1.5075. Below that range the factor stays at 0.005, which gives 0.015, and
    // above it at 1, which gives 3.
    EXPECT_NEAR(ArmyRebuildGaugeScale(12.55f), (0.005f + 0.995f * 0.5f) * 3.0f, 1e-5f);
}

}  // namespace
}  // namespace vesk
