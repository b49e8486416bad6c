// The weapons of a party character's battle commands: the member's equipped weapons found as the
// model objects its field character carries, taken when a command starts, and the command ended
// when an asked-for change leaves it. A guard command sounds its guard. The weapon piece's
// element passive colours the member's trail; a bow's draw motions follow its draw parameter.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/shared_job_queues.h"
#include "engine/runtime/thread_utility.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/chara/action/action_weapon.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/effects/effect_locus_config.h"
#include "game/data/items/item_config.h"
#include "game/data/record_lookups.h"
#include "game/effect/chr_always_eff.h"
#include "game/field/motion/chara_locus_spark.h"
#include "game/model/model_controller.h"
#include "game/save/access/item_queries.h"
#include "game/save/game_data_container.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_component.h"
#include "game/sound/motion_sound_set.h"
#include "tests/game/field/field_party_fixture.h"
#include "tests/support/passive_table.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/sound_stub.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
constexpr uint8_t kWeaponTestArea = 14;

class ActionBattleWeaponsTest : public test::FieldPartyFixture {
protected:
    void SetUp() override {
        FieldPartyFixture::SetUp();
        ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
        previousModels = SetModelController(&world->GetModelController());
        leader = AddMember(0, kPartyCharaRegular, true, true);
        sword = Equip(leader, "sword_a", 0, 0);
        bow = Equip(leader, "bow", 1, 0);
        body = AddObject("hero", varo::TVector3(1.0f, 0.0f, 2.0f));
        Party().work.members[0] = PartyMemberWork{};
        Party().work.members[0].handle = leader;
        Work(leader).words[kMemberObjectHandle] = body;
        GiveModel(body);
        swordObject = Hold(0, sword);
        bowObject = Hold(1, bow);
    }
    void TearDown() override {
        world->GetMapObjects().Reset();
        world->GetModelController().Term();
        SetModelController(previousModels);
        if (m_set != nullptr) m_set->Release();
        m_set.reset();
        FieldPartyFixture::TearDown();
    }
    void GiveModel(uint32_t handle) {
        MapObject& object = Object(handle);
        MDL_CREATE_INFO info;
        info.name = object.name;
        info.path = "chr/figure.q7sk";
        info.loadKind = 1;
        info.memoryArea = kMapObjectModelArea;
        object.model = *world->GetModelController().AddModel(info);
        world->GetModelController().ProcessRequests();
    }
    uint32_t Hold(uint32_t i, ItemHandle item) {
        const uint32_t handle = AddObject(i == 0 ? "weapon_a" : "weapon_b", varo::TVector3());
        GiveModel(handle);
        Work(leader).pairs[i] = {handle, CharaHandle{item.value}};
        return handle;
    }
    varo::CObject* Model(uint32_t handle) { return GetModelObject(Object(handle).model); }
    // The leader's character with an action set of a standing and an attacking action.
    CCharaAction* MakeAction() {
        cfgw::Writer w;
        w.Entry("ACT_LIST_BEGIN").Int(2);
        w.Entry("SET_ACT_BEGIN").Str("STAND");
        w.Entry("MOT_NAME").Str("idle");
        w.Entry("SET_ACT_END");
        w.Entry("SET_ACT_BEGIN").Str("ATTACK");
        w.Entry("MOT_NAME").Str("attack");
        w.Entry("SET_ACT_END");
        w.Entry("ACT_LIST_END");
        return MakeActionOf(w.Build(), "weapon_act"_h);
    }
    // The leader's character holding the set of that image.
    CCharaAction* MakeActionOf(std::vector<uint8_t> image, uint32_t name) {
        m_image = std::move(image);
        m_set = std::make_unique<CActCfg>(name);
        m_set->SetAreaId(kWeaponTestArea);
        EXPECT_TRUE(LoadActCfg(m_set.get(), 0, m_image.data(), static_cast<uint32_t>(m_image.size())));
        m_set->m_loaded = 1;
        CompleteCharaActParamClass();
        CompleteCharaActionClass();
        CCharaAction* action = FindOrAddCharaAction(Model(body));
        if (action == nullptr) return nullptr;
        action->Setup();
        EXPECT_TRUE(action->SetActCfg(m_set.get()));
        action->FrameState().position = varo::TVector3(1.0f, 0.0f, 2.0f);
        return action;
    }
    // The battle command table of those commands (the records are kept until the test ends).
    GDSBattleCmd& InstallCommands(std::vector<BtlCmdRecord> commands) {
        m_commands = std::move(commands);
        for (BtlCmdRecord& command : m_commands) command.baseIndex = command.firstSteffIndex = command.hitIndex = -1;
        m_commandIndex.assign(m_commands.size(), 0);
        GDSBattleCmd& table = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        table.m_commands.Init(m_commands.data(), static_cast<uint32_t>(m_commands.size()));
        table.m_commands.AttachBlock(m_commandIndex.data(), static_cast<uint32_t>(m_commandIndex.size()));
        table.m_commands.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
        return table;
    }
    // A running command of the battle character (its handle; 0 when the list is full).
    uint32_t AddRunningCommand(uint32_t owner) {
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        const uint32_t command = Battle().m_cmdList.AddCmd(request);
        if (BTL_CMD_INFO* running = Battle().m_cmdList.FindBtlCmdInfo(command)) running->owner = owner;
        return command;
    }
    static BtlCmdRecord Command(uint32_t id, uint8_t type = 0) {
        BtlCmdRecord r{};
        r.cmdId = static_cast<int32_t>(id);
        r.cmdType = type;
        return r;
    }
    // The request part asks for a battle command (or, with no handle, to stand).
    static void Ask(CCharaAction& action, uint32_t commandHandle, uint32_t commandName) {
        ActionPart& request = action.RequestPart();
        InitActionPart(request);
        if (commandHandle == 0) {
            action.SetupRequestAction(request, kActIdStand, 0);
            return;
        }
        request.category = kActCategoryBattle;
        request.commandHandle = commandHandle;
        request.battleCommandName = commandName;
        action.SetupRequestAction(request, kActIdAttack, 0);
    }

    CModelController* previousModels = nullptr;
    CharaHandle leader;
    ItemHandle sword;
    ItemHandle bow;
    uint32_t body = 0;
    uint32_t swordObject = 0;
    uint32_t bowObject = 0;
    std::unique_ptr<CActCfg> m_set;
    std::vector<uint8_t> m_image;
    std::vector<BtlCmdRecord> m_commands;
    std::vector<uint16_t> m_commandIndex;
};

TEST_F(ActionBattleWeaponsTest, TheMembersWeaponsAreTheModelObjectsOfItsEquippedItems) {
    const uint32_t name = Object(body).nameHash;
    ASSERT_NE(Model(swordObject), nullptr);
    EXPECT_EQ(GetPartyWeaponObject(name, true), Model(swordObject)->GetSearchHandle());
    EXPECT_EQ(GetPartyWeaponObject(name, false), Model(bowObject)->GetSearchHandle());
    EXPECT_EQ(GetPartyWeaponObject("nobody"_h, true), 0u);
    EXPECT_EQ(GetPartyWeaponObject(0, true), 0u);
    // A weapon no longer equipped, or one whose object carries no model, is none.
    GetGameDataContainer()->charaStatus.UnequipCharaColumn(leader, 1);
    EXPECT_EQ(GetPartyWeaponObject(name, false), 0u);
    Object(swordObject).model = MDL_HANDLE{};
    EXPECT_EQ(GetPartyWeaponObject(name, true), 0u);
}

TEST_F(ActionBattleWeaponsTest, ACommandTakesTheWeaponsAndAnAskedChangeEndsIt) {
    ASSERT_TRUE(varo::InitThreadSystem());
    ASSERT_TRUE(GetGameSoundManagerInstance().Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
    CCharaAction* action = MakeAction();
    ASSERT_NE(action, nullptr);
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.cmdId = "normal_guard"_h;
    const uint32_t command = Battle().m_cmdList.AddCmd(request);
    ASSERT_NE(command, 0u);

    Ask(*action, command, "normal_guard"_h);
    ASSERT_TRUE(action->ChangeAction());
    EXPECT_EQ(action->GetWeaponObject(0), Model(swordObject)->GetSearchHandle());
    EXPECT_EQ(action->GetWeaponObject(1), Model(bowObject)->GetSearchHandle());
    // A command of no battle character takes no hand and draws nothing.
    EXPECT_FALSE(vesk::CharaActionPeek::IsWeaponDrawn(*action));
    const GAME_SOUND_PLAY& sound = vesk::GameSoundManagerPeek::GetLastPlay(GetGameSoundManagerInstance());
    EXPECT_EQ(sound.soundId, static_cast<uint32_t>("c02001010_gd"_h));
    EXPECT_EQ(sound.params.volume, 1.0f);
    EXPECT_EQ(sound.params.pointCount, 1u);
    EXPECT_EQ(vesk::GameSoundManagerPeek::GetLastPoint(GetGameSoundManagerInstance(), 0).position.z, 2.0f);

    // A change asked for out of the command ends it as finished; one not asked for leaves it.
    Ask(*action, 0, 0);
    action->RequestChange();
    ASSERT_TRUE(action->ChangeAction());
    EXPECT_EQ(Battle().m_cmdList.FindBtlCmdInfo(command)->endReason, 2u);
    Battle().m_cmdList.FindBtlCmdInfo(command)->endReason = 0;
    Ask(*action, command, "other"_h);
    ASSERT_TRUE(action->ChangeAction());
    Ask(*action, 0, 0);
    action->RequestPart().serial = 1234;
    ASSERT_TRUE(action->ChangeAction());
    EXPECT_EQ(Battle().m_cmdList.FindBtlCmdInfo(command)->endReason, 0u);
    Battle().m_cmdList.DeleteCmd(command);
    GetGameSoundManagerInstance().Stop();
    varo::TermThreadSystem();
}

// The element of a member's trail: its battle character's enchant first, else the first element
// passive among its weapon piece's active passives.
TEST_F(ActionBattleWeaponsTest, AWeaponsElementPassiveGivesItsTrailItsElementEffect) {
    test::PassiveTableBuilder passives;
    passives.AddEffect({.id = 0x501, .type = 10, .value = 5});
    passives.AddEffect({.id = 0x502, .type = 42, .value = 0});
    passives.AddEffect({.id = 0x503, .type = 44, .value = 0});
    passives.AddSkill({.id = "plain"_h, .effects = {0x501}});
    passives.AddSkill({.id = "fire_edge"_h, .effects = {0x501, 0x502}});
    passives.AddSkill({.id = "wind_edge"_h, .effects = {0x503}});
    passives.Install();
    varo::CObject* chara = Model(body);
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(FindCharaLocusWeaponItem(chara), sword.value);
    EXPECT_EQ(FindCharaLocusWeaponItem(Model(swordObject)), 0u);
    EXPECT_EQ(FindCharaLocusWeaponItem(nullptr), 0u);
    // Without a battle character there is no element at all.
    EXPECT_EQ(GetLocusElementEffect(sword.value, chara), 0u);
    const uint32_t fighter = Battle().AddEnemyChara(body, 0);
    ASSERT_NE(fighter, 0u);
    ITEM_STATUS& status = GetEquipmentRecordOfHandle(sword)->status;
    const struct {
        uint32_t skills[3];
        bool released, cursed, contentCursed;
        uint32_t effect;
    } cases[] = {
        {{"plain"_h, 0, "fire_edge"_h}, false, false, false, "ew01200"_h},
        {{"wind_edge"_h, 0, "fire_edge"_h}, false, false, false, "ew01400"_h},  // slot order
        {{"plain"_h, "wind_edge"_h, 0}, false, false, false, 0},                // slot 1 held back
        {{"plain"_h, "wind_edge"_h, 0}, true, false, false, "ew01400"_h},
        {{"wind_edge"_h, 0, "fire_edge"_h}, false, true, false, "ew01200"_h},   // the curse in slot 0
        {{"wind_edge"_h, 0, "fire_edge"_h}, false, false, true, 0},             // and slot 2 gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        for (uint32_t i = 0; i < 3; ++i) status.skillId[i] = c.skills[i];
        status.releaseSkill = c.released;
        status.bCurce = c.cursed;
        status.bDLCCurce = c.contentCursed;
        EXPECT_EQ(GetLocusElementEffect(sword.value, chara), c.effect);
    }
    // An enchant comes first; a stale or absent piece has no element of its own.
    status = ITEM_STATUS{};
    status.skillId[0] = "fire_edge"_h;
    EXPECT_EQ(GetLocusElementEffect(0, chara), 0u);
    Battle().GetChara(fighter)->enchant[3] = 1;
    EXPECT_EQ(GetLocusElementEffect(sword.value, chara), static_cast<uint32_t>("ew01300"_h));
    Battle().DeleteChara(fighter);
    passives.Clear();
}

// A battle command started by a party member the player does not control marks its start in the
// action parameters, the second mark not for the front avoid step; the controlled member's, an
// enemy's, and a command with a follow-up or a release command mark nothing.
TEST_F(ActionBattleWeaponsTest, APartyAiMembersCommandMarksItsStart) {
    BtlCmdRecord aimed = Command("aimed"_h);
    aimed.followUpCmd = 7;
    GDSBattleCmd& table = InstallCommands({Command("slash"_h), Command("avoid_step_front"_h), aimed});
    CCharaAction* action = MakeAction();
    ASSERT_NE(action, nullptr);
    CCharaActParam* param = action->GetActParam();
    ASSERT_NE(param, nullptr);
    const uint32_t fighter = Battle().AddEnemyChara(body, 0);
    BtlCharaWork* chara = Battle().GetChara(fighter);
    ASSERT_NE(chara, nullptr);
    const uint32_t command = AddRunningCommand(fighter);
    ASSERT_NE(command, 0u);
    BTL_CMD_INFO& running = *Battle().m_cmdList.FindBtlCmdInfo(command);
    const struct {
        uint32_t side;
        uint32_t id;
        uint8_t first, second;
    } cases[] = {
        {kBtlSideParty, "slash"_h, 1, 1},
        {kBtlSidePartyRole1, "avoid_step_front"_h, 1, 0},
        {kBtlSideTemp, "slash"_h, 1, 1},
        {kBtlSideControlled, "slash"_h, 0, 0},
        {kBtlSideStandard, "slash"_h, 0, 0},
        {kBtlSideParty, "aimed"_h, 0, 0},
    };
    uint32_t serial = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        chara->sideFlags = c.side;
        running.cmdId = c.id;
        param->m_cmdStartFlags[0] = param->m_cmdStartFlags[1] = 0;
        Ask(*action, command, c.id);
        action->RequestPart().serial = ++serial;
        ASSERT_TRUE(action->ChangeAction());
        EXPECT_EQ(param->m_cmdStartFlags[0], c.first);
        EXPECT_EQ(param->m_cmdStartFlags[1], c.second);
    }
    // A command that is gone marks nothing.
    chara->sideFlags = kBtlSideParty;
    param->m_cmdStartFlags[0] = 0;
    Ask(*action, command + 1, "slash"_h);
    action->RequestPart().serial = ++serial;
    ASSERT_TRUE(action->ChangeAction());
    EXPECT_EQ(param->m_cmdStartFlags[0], 0);
    Battle().m_cmdList.DeleteCmd(command);
    Battle().DeleteChara(fighter);
    table.ClearLists();
}

// A member's trail: the first variation entry of its first weapon's trail id draws along the
// weapon's own object; without a trail id (or with the weapon's object gone) the character's
// entry, or the default one, draws along the character.
TEST_F(ActionBattleWeaponsTest, AWeaponsTrailIdPicksItsVariationOnTheWeaponsObject) {
    std::vector<LocusDefineRecord> rows(3);
    rows[0].id = 0x61;  // another weapon's
    rows[0].values2to3[1] = 5;
    rows[1].id = 0x62;  // the sword's
    rows[1].values2to3[1] = 5;
    rows[2].id = 0x63;  // the default entry
    GDSEffectLocusConfig& config = *root.Root().GetTable<GDSEffectLocusConfig>(GameDataSlot::EffectLocusConfig);
    config.m_loci.Init(rows.data(), static_cast<uint32_t>(rows.size()));
    config.MarkLoaded(nullptr, 0);
    varo::CObject* chara = Model(body);
    uint32_t handle = 0;
    uint32_t nodes[2] = {};
    EXPECT_EQ(SelectLocusVariation(&handle, nodes, chara), &rows[2]);
    EXPECT_EQ(handle, chara->GetSearchHandle());
    m_items[0].locusId = 0x62;
    EXPECT_EQ(SelectLocusVariation(&handle, nodes, chara), &rows[1]);
    EXPECT_EQ(handle, Model(swordObject)->GetSearchHandle());
    EXPECT_EQ(nodes[0], kLocusNodeFrom);
    EXPECT_EQ(nodes[1], kLocusNodeTo);
    // A trail id no entry names, or a weapon without its object: the character's own.
    m_items[0].locusId = 0x99;
    EXPECT_EQ(SelectLocusVariation(&handle, nullptr, chara), &rows[2]);
    m_items[0].locusId = 0x62;
    Object(swordObject).model = MDL_HANDLE{};
    EXPECT_EQ(SelectLocusVariation(&handle, nullptr, chara), &rows[2]);
    EXPECT_EQ(handle, chara->GetSearchHandle());
    config.m_loci.Clear();
}

// A change asked for out of a command cuts the command's motion sounds off with their fade; a
// change that was not asked for lets them play on.
TEST_F(ActionBattleWeaponsTest, AnAskedChangeOutOfACommandStopsItsMotionSounds) {
    varo::test::PlayingSound sound(kWeaponTestArea);
    ASSERT_TRUE(sound.ok);
    varo::CSoundManager& manager = varo::GetSoundManager();
    manager.Stop(sound.handle);
    manager.Update(0.0f);
    CCharaAction* action = MakeAction();
    ASSERT_NE(action, nullptr);
    MotionSoundEntry cues[1] = {{static_cast<int32_t>("se_swing"_h), 0, 0}};
    MotionSoundMotion motions[1] = {{static_cast<int32_t>("attack"_h), 0, 0, cues, 1}};
    MotionSoundModel set{"#/sound/", "hero", "hero"_h, 0, motions, 1};
    CMotionSoundComponent* sounds = FindOrAddMotionSoundComponent(Model(body), kWeaponTestArea);
    ASSERT_NE(sounds, nullptr);
    sounds->BindSoundSet(&set, "#/sound/hero");
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.cmdId = "attack_cmd"_h;
    const uint32_t command = Battle().m_cmdList.AddCmd(request);
    ASSERT_NE(command, 0u);

    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        Ask(*action, command, "attack_cmd"_h);
        ASSERT_TRUE(action->ChangeAction());
        sounds->PlayMotionSounds("attack"_h, 0.0f, false, 0, 0);
        manager.Update(0.0f);
        ASSERT_TRUE(sounds->IsMotionSoundPlaying("se_swing"_h));
        const uint32_t stopsBefore = sound.controller.stops;
        Ask(*action, 0, 0);
        if (asked) action->RequestChange();
        ASSERT_TRUE(action->ChangeAction());
        manager.Update(0.0f);
        if (!asked) {
            EXPECT_EQ(sound.controller.stops, stopsBefore);
            continue;
        }
        // Both: the sound the first change let play on and this command's.
        ASSERT_EQ(sound.controller.stops, stopsBefore + 2);
        for (size_t i = sound.controller.stopTimes.size() - 2; i < sound.controller.stopTimes.size(); ++i)
            EXPECT_FLOAT_EQ(sound.controller.stopTimes[i], kActCommandSoundStopFade);
    }
    Battle().m_cmdList.DeleteCmd(command);
}

// The character's motions and the sword's: the sword has the attack but not the swing.
class ActionWeaponMotionTest : public ActionBattleWeaponsTest {
protected:
    void SetUp() override {
        ActionBattleWeaponsTest::SetUp();
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kWeaponTestArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(kWeaponTestArea, 16, caps, 16, 16));
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                     &varo::GetShareObjAnimeListManager().GetLists());
        varo::SetAnimationJobPostsEnabled(false);
        Load(m_bodyAnime, m_bodyImage, {"idle", "attack", "swing"}, "body.q7mt"_h);
        Load(m_swordAnime, m_swordImage, {"attack", "立ち1L"}, "sword.q7mt"_h);
    }
    void TearDown() override {
        for (uint32_t handle : {body, swordObject, bowObject}) {
            if (varo::CObject* model = Model(handle)) {
                if (varo::gmdCAnimation* animation = varo::FindAnimation(model)) model->RemoveProperty(animation);
            }
        }
        varo::FlushPendingDeletes();
        varo::GetAnimationJobQueue().Term();
        varo::SetAnimationJobPostsEnabled(true);
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        varo::GetShareObjAnimeListManager().Term();
        m_bodyAnime.Release();
        m_swordAnime.Release();
        ActionBattleWeaponsTest::TearDown();
    }
    static void Load(varo::CResAnime& anime, std::vector<uint8_t>& image, std::vector<const char*> names, uint32_t name) {
        varo::assetwriter::AnimeSpec spec;
        spec.targets = {"root"};
        for (const char* motion : names) {
            varo::assetwriter::AnimeCurve curve;
            curve.kind = 11;
            curve.times = {0, 100};
            curve.keys = {{0.0}, {1.0}};
            spec.motions.push_back(varo::assetwriter::AnimeMotion{
                .name = motion, .start = 0, .end = 100, .rate = 30, .tracks = {{"root", {curve}}}});
        }
        image = varo::assetwriter::WriteAnime(spec).Emit(false);
        ASSERT_TRUE(anime.Setup(varo::kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size())));
        anime.SetNameHash(name);
    }
    varo::gmdCAnimation* Animate(uint32_t handle, varo::CResAnime& anime) {
        varo::gmdCAnimation* animation = varo::FindAnimation(Model(handle), true);
        if (animation == nullptr || !animation->RegisterAnimeResource(0, &anime, 0, anime.GetNameHash())) return nullptr;
        return animation;
    }
    // The motion on the sword's main track.
    uint32_t SwordMotion(varo::gmdCAnimation& sword) {
        const varo::PLAY_MANAGE_INFO* main =
            sword.GetPlayer()->GetEntry(sword.GetPlayer()->GetLowestEntry(nullptr));
        return main != nullptr ? main->m_motionHash : 0;
    }

    varo::CResAnime m_bodyAnime;
    varo::CResAnime m_swordAnime;
    std::vector<uint8_t> m_bodyImage;
    std::vector<uint8_t> m_swordImage;
};

TEST_F(ActionWeaponMotionTest, TheWeaponPlaysTheCommandsMotionOrStandsWithoutIt) {
    ASSERT_NE(Animate(body, m_bodyAnime), nullptr);
    varo::gmdCAnimation* sword = Animate(swordObject, m_swordAnime);
    ASSERT_NE(sword, nullptr);
    CCharaAction* action = MakeAction();
    ASSERT_NE(action, nullptr);
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.cmdId = "slash"_h;
    const uint32_t command = Battle().m_cmdList.AddCmd(request);
    Ask(*action, command, "slash"_h);
    ASSERT_TRUE(action->ChangeAction());
    ASSERT_TRUE(vesk::CharaActionPeek::IsMotionStarted(*action));
    EXPECT_EQ(SwordMotion(*sword), static_cast<uint32_t>("attack"_h));
    EXPECT_FALSE(vesk::CharaActionPeek::AreBowMotionsOn(*action));
    // A command motion the sword does not have: the sword stands.
    ActionPart& next = action->RequestPart();
    InitActionPart(next);
    next.category = kActCategoryBattle;
    next.commandHandle = command;
    next.serial = 77;
    action->SetupRequestAction(next, kActIdAttack, "swing"_h);
    ASSERT_TRUE(action->ChangeAction());
    EXPECT_EQ(SwordMotion(*sword), static_cast<uint32_t>("立ち1L"_h));
    Battle().m_cmdList.DeleteCmd(command);
}

// The same action asked for again with another second motion or weight plays on: its main motion
// keeps running, the second motion (a new one started on its track) takes the new weight, the
// request is used up, the start's set-up runs and no change is answered; the same pair at the same
// weight changes nothing.
TEST_F(ActionWeaponMotionTest, ARequestWithASecondMotionOnlyRetunesTheBlendOfTheActionThatPlays) {
    ASSERT_NE(Animate(body, m_bodyAnime), nullptr);
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(2);
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("MOT_NAME").Str("idle");
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("WALK");
    w.Entry("MOT_NAME").Str("attack");
    w.Entry("MOT_NAME").Str("swing").Float(0.25f);
    w.Entry("ACT_ATTR").Str("LOOP");
    w.Entry("SET_ACT_END");
    w.Entry("ACT_LIST_END");
    CCharaAction* action = MakeActionOf(w.Build(), "blend_act"_h);
    ASSERT_NE(action, nullptr);
    varo::gmdCObjPlayAnime* player = varo::FindAnimation(Model(body))->GetPlayer();
    CCharaActParam* param = action->GetActParam();
    ASSERT_NE(param, nullptr);
    const auto ask = [&](uint32_t second, float weight) {
        ActionPart& request = action->RequestPart();
        InitActionPart(request);
        action->SetupRequestAction(request, kActIdWalk, 0);
        if (second != 0) request.secondMotion = second;
        if (weight >= 0.0f) request.secondMotionWeight = weight;
    };
    ask(0, -1.0f);
    ASSERT_TRUE(action->ChangeAction());
    const uint32_t serial = action->GetCurrentPart().serial;
    const uint32_t main = action->GetMainMotionHandle();
    ASSERT_NE(player->GetEntry(main), nullptr);
    EXPECT_FLOAT_EQ(player->GetEntry(main)->m_weight, 0.75f);
    player->GetEntry(main)->m_frame = 12.0f;

    const struct {
        uint32_t second;
        float weight;
    } steps[] = {{0, 0.6f}, {"idle"_h, -1.0f}, {0, -1.0f}};  // the last: the action's own pair again
    for (const auto& step : steps) {
        SCOPED_TRACE(step.weight);
        ask(step.second, step.weight);
        const float weight = action->RequestPart().secondMotionWeight;
        const uint32_t second = action->RequestPart().secondMotion;
        param->m_oneShotChange = 1;
        EXPECT_FALSE(action->ChangeAction());
        EXPECT_EQ(param->m_oneShotChange, 0);  // the start's set-up ran
        EXPECT_EQ(action->GetCurrentPart().serial, serial);
        EXPECT_EQ(action->GetMainMotionHandle(), main);
        EXPECT_FLOAT_EQ(player->GetEntry(main)->m_frame, 12.0f);  // the main motion plays on
        EXPECT_FLOAT_EQ(player->GetEntry(main)->m_weight, 1.0f - weight);
        const varo::PLAY_MANAGE_INFO* other =
            player->GetEntry(vesk::CharaActionPeek::GetSecondMotionHandle(*action));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->m_motionHash, second);
        EXPECT_FLOAT_EQ(other->m_weight, weight);
        EXPECT_EQ(action->GetCurrentPart().secondMotion, second);
        EXPECT_EQ(vesk::CharaActionPeek::GetRequestPart(*action).actionId, 0);  // used up
    }
    // Asked once more as it plays: nothing runs.
    ask(0, -1.0f);
    param->m_oneShotChange = 1;
    EXPECT_FALSE(action->ChangeAction());
    EXPECT_EQ(param->m_oneShotChange, 1);
    EXPECT_FLOAT_EQ(player->GetEntry(main)->m_weight, 0.75f);
}

// A battle command's record gives the action player its value byte (the record's second value)
// and two style flags (bits 15 and 11 of its detail record's flag word), handed on to the action
// parameters with the next frame; a command without a record, and any change, clear them.
TEST_F(ActionWeaponMotionTest, ACommandsRecordGivesItsValueByteAndStyleFlags) {
    ASSERT_NE(Animate(body, m_bodyAnime), nullptr);
    std::vector<BtlCmdBaseRecord> details(2);
    details[0] = BtlCmdBaseRecord{};
    details[0].flags = (1u << 15) | (1u << 3);
    details[1] = BtlCmdBaseRecord{};
    details[1].flags = 1u << 11;
    BtlCmdRecord first = Command("styled_a"_h);
    first.value2 = 7;
    BtlCmdRecord second = Command("styled_b"_h);
    second.value2 = 9;
    GDSBattleCmd& table = InstallCommands({first, second, Command("bare"_h)});
    m_commands[0].baseIndex = 0;
    m_commands[1].baseIndex = 1;
    table.m_bases.Init(details.data(), static_cast<uint32_t>(details.size()));
    CCharaAction* action = MakeAction();
    ASSERT_NE(action, nullptr);
    CCharaActParam* param = action->GetActParam();
    ASSERT_NE(param, nullptr);
    const struct {
        uint32_t id;
        uint8_t value, flagA, flagB;
    } cases[] = {{"styled_a"_h, 7, 1, 0}, {"styled_b"_h, 9, 0, 1}, {"bare"_h, 0, 0, 0}, {"unknown"_h, 0, 0, 0}};
    uint32_t serial = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Ask(*action, 0x00AA0001u, c.id);
        action->RequestPart().serial = ++serial;
        ASSERT_TRUE(action->ChangeAction());
        EXPECT_EQ(vesk::CharaActionPeek::GetCommandValueByte(*action), c.value);
        EXPECT_EQ(action->GetCommandStyleFlag(0), c.flagA);
        EXPECT_EQ(action->GetCommandStyleFlag(1), c.flagB);
        action->UpdatePhase02();  // the frame hands them on first
        EXPECT_EQ(param->m_cmdValueByte, c.value);
        EXPECT_EQ(param->m_cmdStyleFlags[0], c.flagA);
        EXPECT_EQ(param->m_cmdStyleFlags[1], c.flagB);
    }
    Ask(*action, 0x00AA0001u, "styled_a"_h);
    action->RequestPart().serial = ++serial;
    ASSERT_TRUE(action->ChangeAction());
    Ask(*action, 0, 0);
    action->RequestPart().serial = ++serial;
    ASSERT_TRUE(action->ChangeAction());
    EXPECT_EQ(vesk::CharaActionPeek::GetCommandValueByte(*action), 0);
    EXPECT_EQ(action->GetCommandStyleFlag(0), 0);
    table.m_bases.Clear();
    table.ClearLists();
}

// The bow's three draw motions weighed by its model's draw parameter, and that parameter found in
// the parameter set of the weapon's name.
TEST_F(ActionWeaponMotionTest, ABowsDrawMotionsFollowItsDrawParameter) {
    varo::CResAnime bowAnime;
    std::vector<uint8_t> bowImage;
    Load(bowAnime, bowImage, {"弓_たわみ1L", "弓_t", "弓_引く1L"}, "bow.q7mt"_h);
    varo::gmdCAnimation* animation = Animate(bowObject, bowAnime);
    ASSERT_NE(animation, nullptr);
    varo::gmdCObjPlayAnime* player = animation->GetPlayer();
    // With a motion missing nothing is weighed.
    EXPECT_FALSE(ApplyBowDrawWeights(player, nullptr, true));
    uint32_t handles[3] = {};
    const char* names[3] = {"弓_たわみ1L", "弓_t", "弓_引く1L"};
    for (uint8_t i = 0; i < 3; ++i) {
        animation->PlayAnime(&handles[i], varo::CalcNameHash(names[i]), 0, static_cast<uint8_t>(1 + i), 0, 0);
        ASSERT_NE(player->GetEntry(handles[i]), nullptr);
        player->GetEntry(handles[i])->m_weight = 0.5f;
    }
    const auto weights = [&] {
        return std::vector<float>{player->GetEntry(handles[0])->m_weight, player->GetEntry(handles[1])->m_weight,
                                  player->GetEntry(handles[2])->m_weight};
    };
    const struct {
        float draw;
        bool jumpBlending;
        std::vector<float> expected;
    } cases[] = {
        {-1.0f, false, {0.01f, 1.0f, 0.01f}}, {0.0f, false, {0.01f, 1.0f, 0.01f}},
        {0.5f, false, {0.01f, 1.0f, 0.01f}},  // part-way into the pull: as they were
        {1.0f, false, {1.0f, 0.0f, 0.0f}},    {1.25f, false, {0.75f, 0.25f, 0.0f}},
        {2.5f, false, {0.0f, 0.5f, 0.5f}},    {3.5f, false, {0.0f, 0.0f, 1.0f}},
        {2.5f, true, {0.0f, 1.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        ASSERT_TRUE(ApplyBowDrawWeights(player, &c.draw, c.jumpBlending));
        const std::vector<float> got = weights();
        for (uint32_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6f) << i;
    }

    // The parameter lives in the set named as the weapon's model object.
    varo::ICustomParamCtrl* previous = varo::GetCustomParamCtrl();
    ASSERT_TRUE(varo::InitCustomParamCtrl(8, 4));
    varo::SetCustomParamCtrl(&varo::GetCustomParamCtrlInstance());
    varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl();
    varo::CObject* bowModel = Model(bowObject);
    EXPECT_EQ(FindBowDrawParam(bowModel), 0u);
    const uint32_t set = params->FindOrCreateSet(bowModel->GetName(), 0);
    params->AddParam("param02", set);
    const uint32_t draw = params->AddParam("param01", set);
    EXPECT_EQ(FindBowDrawParam(bowModel), draw);
    EXPECT_EQ(FindBowDrawParam(Model(swordObject)), 0u);
    EXPECT_EQ(FindBowDrawParam(nullptr), 0u);
    varo::SetCustomParamCtrl(previous);
    varo::TermCustomParamCtrl();
    bowModel->RemoveProperty(animation);
    varo::FlushPendingDeletes();
    bowAnime.Release();
}

// A command fought with a weapon takes the hand its battle character holds that weapon in (the
// first weapon's slot is hand 1's), and the weapon of that hand plays the command's motion; a bow
// without it plays its draw motions. A command without a weapon keeps the hand held now; three
// commands always take kind 4 in the first hand. The first hand's weapon shown outside battle
// lights its always-on effect; leaving the commands with the other hand puts the first back.
TEST_F(ActionWeaponMotionTest, AWeaponCommandTakesTheHandHoldingItsWeaponAndThatWeaponPlaysIt) {
    GDSBattleCmd& table = InstallCommands(
        {Command("slash"_h, 2), Command("shot"_h, 6), Command("plain"_h, 0), Command("cp00050_skill05_01"_h, 6)});
    root.SetCharaParams({{.paramId = kFirstChara, .charaBaseId = kFirstBase, .battleParams = &m_params,
                          .weaponKinds = {60, 64}, .weaponsShownOutside = kCharaWeaponShownFirst}});

    varo::CResAnime bowAnime;
    std::vector<uint8_t> bowImage;
    Load(bowAnime, bowImage, {"立ち1L", "弓_たわみ1L", "弓_t", "弓_引く1L"}, "bow.q7mt"_h);
    ASSERT_NE(Animate(body, m_bodyAnime), nullptr);
    varo::gmdCAnimation* sword = Animate(swordObject, m_swordAnime);
    varo::gmdCAnimation* bowAnimation = Animate(bowObject, bowAnime);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(bowAnimation, nullptr);
    CCharaAction* action = MakeAction();
    ASSERT_NE(action, nullptr);
    CChrAlwaysEffComponent* effects = AddChrAlwaysEffComponent(Model(body));
    ASSERT_NE(effects, nullptr);
    const uint32_t fighter = Battle().AddEnemyChara(body, 0);
    BtlCharaWork* chara = Battle().GetChara(fighter);
    ASSERT_NE(chara, nullptr);
    chara->charaId = kFirstChara;
    SetupBtlCharaWeapons(*chara, GetCharaParam(kFirstChara));
    const uint32_t command = AddRunningCommand(fighter);
    ASSERT_NE(command, 0u);
    BTL_CMD_INFO& running = *Battle().m_cmdList.FindBtlCmdInfo(command);

    const struct {
        uint32_t id;
        uint8_t hand, kind;
        bool bow, tag;
    } steps[] = {
        {"shot"_h, 2, 6, true, false},   // no hand yet: the first hand holds no bow
        {"slash"_h, 1, 2, false, true},  // the second hand holds no blade
        {"plain"_h, 1, 2, false, true},  // no weapon: the hand stays
        {"cp00050_skill05_01"_h, 1, 4, false, true},
    };
    uint32_t serial = 100;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.id);
        running.cmdId = step.id;
        Ask(*action, command, step.id);
        action->RequestPart().serial = ++serial;
        ASSERT_TRUE(action->ChangeAction());
        EXPECT_EQ(chara->weapons.choice, step.hand);
        EXPECT_EQ(vesk::CharaActionPeek::GetBattleWeaponKind(*action), step.kind);
        EXPECT_TRUE(vesk::CharaActionPeek::IsWeaponDrawn(*action));
        EXPECT_EQ(vesk::CharaActionPeek::AreBowMotionsOn(*action), step.bow);
        EXPECT_EQ(effects->IsHoldRaised(kActWeaponOutTag), step.tag);
    }
    // The sword plays the attack; the bow, which lacks it, drew with its three motions.
    EXPECT_EQ(SwordMotion(*sword), static_cast<uint32_t>("attack"_h));
    for (uint8_t track = 1; track <= 3; ++track) EXPECT_NE(bowAnimation->GetPlayer()->FindEntryOn(track, 0), nullptr);

    // Out of a command held in the second hand, the first comes back and nothing stays drawn.
    running.cmdId = "shot"_h;
    Ask(*action, command, "shot"_h);
    action->RequestPart().serial = ++serial;
    ASSERT_TRUE(action->ChangeAction());
    ASSERT_EQ(chara->weapons.choice, 2);
    Ask(*action, 0, 0);
    action->RequestPart().serial = ++serial;
    ASSERT_TRUE(action->ChangeAction());
    EXPECT_EQ(chara->weapons.choice, 1);
    EXPECT_FALSE(vesk::CharaActionPeek::IsWeaponDrawn(*action));
    Battle().m_cmdList.DeleteCmd(command);
    Battle().DeleteChara(fighter);
    table.ClearLists();
    Model(bowObject)->RemoveProperty(bowAnimation);
    varo::FlushPendingDeletes();
    bowAnime.Release();
}

}  // namespace
}  // namespace vesk
