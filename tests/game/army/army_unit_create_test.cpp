// Making an army unit from its set-up: the slots kept for the player's units, the level clamp, the
// hit-point cap (not for solo units), the voice cue ids by character base, the command slots of the
// unit type, the troop's leader and solo marks, and the map marker (none for the empty character).
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_generate.h"
#include "game/army/army_groups.h"
#include "game/army/army_lists.h"
#include "game/army/army_global_param.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_units.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/army/army_common_info.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_tables.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/one_map_actors.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kUnitCreateParamId = 0x4101;
constexpr uint32_t kUnitCreateBaseId = "nc00030"_h;

// Counts the markers added and keeps the probe of the last one placed.
class UnitCreateMapActors : public varo::test::OneMapActors {
public:
    bool AddActor(int32_t* out, uint32_t flags) override {
        kinds.push_back(flags);
        *out = static_cast<int32_t>(kinds.size());
        return true;
    }
    bool RemoveActor(int32_t) override {
        ++removed;
        return true;
    }
    bool SetActorPosition(int32_t, const float (&)[3], const varo::MapActorProbe* p) override {
        if (p != nullptr) probe = *p;
        return true;
    }
    std::vector<uint32_t> kinds;
    uint32_t removed = 0;
    varo::MapActorProbe probe;
};

class ArmyUnitCreateTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        GetArmyBattleGlobalParam() = CArmyBattleGlobalParam{};
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        previousActors = varo::SetMapActorController(&actors);
        root.SetCharaParams({{kUnitCreateParamId, kUnitCreateBaseId, nullptr, nullptr, nullptr}});
        base[0].charaId = kUnitCreateBaseId;
        base[0].nameString = "nc00030";
        bases()->m_records.Init(base, 1);
        bases()->MarkLoaded(nullptr, 0);
        armyChara[0].charaId = kUnitCreateParamId;
        armyCharas()->m_charas[GDSArmyBattleCharaParam::kEnemy].Init(armyChara, 1);
        armyCharas()->MarkLoaded(nullptr, 0);
        unitType[0] = UnitTypeCmdRecord{};
        unitType[0].unitType = kArmyUnitSpear;
        unitType[0].words[0] = 0xC1;
        unitType[0].words[1] = 0xC2;
        unitType[0].words[2] = 0;
        cmds()->m_unitTypes.Init(unitType, 1);
        cmds()->MarkLoaded(nullptr, 0);
        params.hp = 500.0f;
        params.attack1 = 10;
        params.attack99 = 108;
        info.unitType = kArmyUnitSpear;
        setup.armyInfo = &info;
        setup.armyParams = &params;
        setup.charaParamId = kUnitCreateParamId;
        setup.leaderCharaId = "cb00101"_h;
        setup.sideFlags = 0x04;
        setup.level = 50;
        setup.fixedLevel = 1;
    }
    void TearDown() override {
        cmds()->m_unitTypes.Clear();
        cmds()->ClearLoaded();
        armyCharas()->m_charas[GDSArmyBattleCharaParam::kEnemy].Clear();
        armyCharas()->ClearLoaded();
        bases()->m_records.Clear();
        bases()->ClearLoaded();
        root.SetCharaParams({});
        varo::SetMapActorController(previousActors);
        ReleaseArmyBattleData();
        FieldWorldFixture::TearDown();
    }
    GDSCharaBase* bases() { return root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase); }
    GDSArmyBattleCharaParam* armyCharas() {
        return root.Root().GetTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam);
    }
    GDSArmyBattleCmdData* cmds() { return root.Root().GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig); }
    ARMY_BTL_UNIT& Unit(uint32_t handle) { return *GetArmyUnit(*data, handle); }

    CArmyBattleData* data = nullptr;
    UnitCreateMapActors actors;
    varo::IMapActorController* previousActors = nullptr;
    CHARA_BASE_INFO base[1] = {};
    BattleParamRecord armyChara[1] = {};
    UnitTypeCmdRecord unitType[1];
    ArmyUnitParamBlock params;
    ArmyUnitInfo info;
    ARMY_BTL_UNIT_SETUP setup;
};

TEST_F(ArmyUnitCreateTest, EnemyUnitsLeaveTheFirstEightSlotsUnlessTheyAskForLowSlots) {
    const uint32_t enemy = CreateArmyUnit(*data, setup);
    EXPECT_EQ(enemy & 0xFFFFu, 8u);
    setup.lowSlots = 1;
    EXPECT_EQ(CreateArmyUnit(*data, setup) & 0xFFFFu, 0u);
    setup.lowSlots = 0;
    setup.sideFlags = 0x01;
    for (uint32_t i = 1; i < 8; ++i) EXPECT_EQ(CreateArmyUnit(*data, setup) & 0xFFFFu, i);
    // The ninth player unit goes on past the enemy in slot 8.
    EXPECT_EQ(CreateArmyUnit(*data, setup) & 0xFFFFu, 9u);
    // A full table and a request without army info make nothing.
    while (CreateArmyUnit(*data, setup) != 0) {}
    EXPECT_NE(data->unitTable.units[kArmyUnitSlots - 1].handle, 0u);
    data->unitTable.units[20].handle = 0;
    setup.armyInfo = nullptr;
    EXPECT_EQ(CreateArmyUnit(*data, setup), 0u);
    EXPECT_EQ(data->unitTable.units[20].handle, 0u);
}

TEST_F(ArmyUnitCreateTest, TheLevelIsClampedAndTheHitPointsCappedForAllButSoloUnits) {
    struct Case {
        uint8_t level;
        float hp;
        uint32_t side;
        uint8_t wantLevel;
        float wantHp;
    } cases[] = {{0, 0.0f, 0x04, 1, 500.0f}, {120, 0.0f, 0x04, 99, 500.0f},
                 {50, 150000.0f, 0x04, 50, 99999.0f}, {50, 150000.0f, 0x10, 50, 150000.0f}};
    for (const Case& c : cases) {
        setup.level = c.level;
        setup.hp = c.hp;
        setup.sideFlags = c.side;
        const ARMY_BTL_UNIT& unit = Unit(CreateArmyUnit(*data, setup));
        EXPECT_EQ(unit.baseLevel, c.wantLevel) << int(c.level);
        EXPECT_EQ(unit.hp, c.wantHp) << c.hp;
        EXPECT_EQ(unit.maxHp, c.wantHp);
        EXPECT_EQ(unit.idle, 1);
    }
    // The level-50 unit's attack between its level-1 and level-99 values.
    setup.level = 50;
    setup.sideFlags = 0x04;
    EXPECT_EQ(Unit(CreateArmyUnit(*data, setup)).attack, 59.0f);
}

TEST_F(ArmyUnitCreateTest, AUnitWithoutItsCharacterRecordsHasNoHitPointsButStillAStatusRecord) {
    setup.charaParamId = 0x9999;
    const ARMY_BTL_UNIT& unit = Unit(CreateArmyUnit(*data, setup));
    EXPECT_EQ(unit.hp, 0.0f);
    EXPECT_EQ(unit.hasArmyParams, 0);
    EXPECT_EQ(unit.charaBase, nullptr);
    EXPECT_NE(unit.statusRecord, 0u);
    EXPECT_EQ(unit.voices[kArmyVoiceRecovery], 0u);
}

TEST_F(ArmyUnitCreateTest, VoiceCuesFollowTheCharacterBaseAndCommandSlotsTheUnitType) {
    const ARMY_BTL_UNIT& special = Unit(CreateArmyUnit(*data, setup));
    EXPECT_EQ(special.charaBase, &base[0]);
    EXPECT_EQ(special.voices[kArmyVoiceRecovery], "nc00030_0200"_h);
    EXPECT_EQ(special.voices[kArmyVoiceHurt1], "nc00030_0170"_h);
    EXPECT_EQ(special.voices[kArmyVoiceDefeat], "nc00030_0190"_h);
    EXPECT_EQ(special.voices[kArmyVoiceRequest0 + 2], "nc00030_0230"_h);
    // Slot 0 takes the type's second command, slot 1 its first, slot 2 its third (none here).
    EXPECT_EQ(special.cmdSlots[0].cmdId, 0xC2u);
    EXPECT_EQ(special.cmdSlots[1].cmdId, 0xC1u);
    EXPECT_EQ(special.cmdSlots[2].cmdId, 0u);

    uint32_t voices[kArmyUnitVoiceCount] = {};
    MakeArmyUnitVoices("cb00200", "cb00200"_h, voices);
    EXPECT_EQ(voices[kArmyVoiceHurt2], "cb00200_0050"_h);
    EXPECT_EQ(voices[kArmyVoiceRequest0], "cb00200_0080"_h);
    MakeArmyUnitVoices("nc00050", "nc00050"_h, voices);
    EXPECT_EQ(voices[kArmyVoiceRecovery], "nc00050_0250"_h);

    // A solo unit has no command slots.
    info.solo = 1;
    EXPECT_EQ(Unit(CreateArmyUnit(*data, setup)).cmdSlots[0].cmdId, 0u);
}

// The character voice list names the bank a character's voices lie in; a character it does not
// list plays from any bank. The unit also keeps its type's reach (0 for a type with no record).
TEST_F(ArmyUnitCreateTest, AUnitKeepsItsCharactersVoiceBankAndItsTypesReach) {
    auto* common = root.Root().GetTable<GDSArmyBattleCommonInfo>(GameDataSlot::ArmyBattleCommonConfig);
    ASSERT_NE(common, nullptr);
    ArmyCharaVoiceRecord voices[1] = {{kUnitCreateBaseId, "vo_bank_nc00030"_h}};
    common->m_voices.Init(voices, 1);
    common->MarkLoaded(nullptr, 0);
    unitType[0].shape[0] = 4.0f;
    const ARMY_BTL_UNIT& listed = Unit(CreateArmyUnit(*data, setup));
    EXPECT_EQ(listed.voiceBank, "vo_bank_nc00030"_h);
    EXPECT_EQ(listed.typeReach, 4.0f);
    voices[0].id = "nc00099"_h;
    info.unitType = 3;
    const ARMY_BTL_UNIT& unlisted = Unit(CreateArmyUnit(*data, setup));
    EXPECT_EQ(unlisted.voiceBank, 0u);
    EXPECT_EQ(unlisted.typeReach, 0.0f);
    common->m_voices.Clear();
    common->ClearLoaded();
}

// A unit's skill is its command: with a record it has one, whose picture and cost come from the
// menu command of the same id and whose recast, over at the start, is the command's.
TEST_F(ArmyUnitCreateTest, AUnitsSkillTakesItsPictureCostAndRecastFromItsCommand) {
    ArmyCmdRecord command[1] = {};
    command[0].cmdId = "cmd_skill_u"_h;
    command[0].values.v21 = 12.0f;  // recast seconds
    cmds()->m_commands.Init(command, 1);
    ArmyBattleMenuCmdRecord menu[1] = {{"cmd_skill_u"_h, "word"_h, "desc"_h, "skill_pic"_h, 25.0f}};
    auto* menus = root.Root().GetTable<GDSArmyBattleMenuCmdData>(GameDataSlot::ArmyBattleMenuCmdConfig);
    menus->m_commands.Init(menu, 1);
    menus->MarkLoaded(nullptr, 0);
    info.cmdId = "cmd_skill_u"_h;
    const ARMY_BTL_UNIT& skilled = Unit(CreateArmyUnit(*data, setup));
    EXPECT_EQ(skilled.skill, "cmd_skill_u"_h);
    EXPECT_EQ(skilled.skillState.iconId, "skill_pic"_h);
    EXPECT_FLOAT_EQ(skilled.skillState.powerCost, 25.0f);
    EXPECT_FLOAT_EQ(skilled.skillState.recastTotal, 12.0f);
    EXPECT_FLOAT_EQ(skilled.skillState.recastLeft, 0.0f);
    // A recast the data leave negative is none; a command without a record is no skill.
    command[0].values.v21 = -3.0f;
    EXPECT_FLOAT_EQ(Unit(CreateArmyUnit(*data, setup)).skillState.recastTotal, 0.0f);
    info.cmdId = "cmd_unknown"_h;
    const ARMY_BTL_UNIT& plain = Unit(CreateArmyUnit(*data, setup));
    EXPECT_EQ(plain.skill, 0u);
    EXPECT_EQ(plain.skillState.iconId, 0u);
    menus->m_commands.Clear();
    menus->ClearLoaded();
    cmds()->m_commands.Clear();
}

TEST_F(ArmyUnitCreateTest, TheTroopTakesTheLeaderAndSoloMarkAndTheMapMarkerSkipsTheEmptyCharacter) {
    const uint32_t troopHandle = AddArmyGroup(*data, "troop_u"_h, {}, 0.0f);
    setup.troop = troopHandle;
    // The generation entry that made the troop, named by the troop's key.
    ARMY_GENERATE_ADD add;
    add.id = "gen_u"_h;
    add.unitId = 1;
    ASSERT_TRUE(AddArmyGenerate(*data, add));
    ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(*data, "gen_u"_h);
    ASSERT_NE(entry, nullptr);
    GetArmyTroop(*data, troopHandle)->generateKey = entry->key;
    const ARMY_BTL_UNIT& unit = Unit(CreateArmyUnit(*data, setup));
    const ARMY_BTL_TROOP& troop = *GetArmyTroop(*data, troopHandle);
    EXPECT_EQ(troop.leaderCharaId, "cb00101"_h);
    EXPECT_EQ(troop.hasSoloUnit, 0);
    EXPECT_EQ(entry->hasSoloUnit, 0);
    EXPECT_EQ(troop.memberCount, 0);  // the caller adds the unit
    ASSERT_EQ(actors.kinds.size(), 1u);
    EXPECT_EQ(actors.kinds[0], 7u);
    EXPECT_EQ(actors.probe.groupMask, 257u);
    EXPECT_EQ(actors.probe.rayLength, 3.0f);
    EXPECT_EQ(unit.mapActor, 1);

    info.solo = 1;
    setup.leaderCharaId = "cb00000"_h;
    const ARMY_BTL_UNIT& solo = Unit(CreateArmyUnit(*data, setup));
    EXPECT_EQ(troop.hasSoloUnit, 1);
    EXPECT_EQ(entry->hasSoloUnit, 1);
    EXPECT_EQ(troop.leaderCharaId, "cb00101"_h);  // kept from the first unit
    EXPECT_EQ(solo.mapActor, -1);
    EXPECT_EQ(actors.kinds.size(), 1u);
    // A unit's release takes its marker off the map; one without a marker removes none.
    ReleaseArmyUnit(*data, *GetArmyUnit(*data, solo.handle), false);
    EXPECT_EQ(actors.removed, 0u);
    ReleaseArmyUnit(*data, *GetArmyUnit(*data, unit.handle), false);
    EXPECT_EQ(actors.removed, 1u);
    EXPECT_EQ(unit.mapActor, -1);
}

}  // namespace
}  // namespace vesk
