// An enemy added for its parameter: refused without the parameter record or a battle data slot
// (the record given back), otherwise its battle data at its level, its parts from the parameter's
// part set (ids, flags, HP at the level, break, mesh and heal conditions over the parts table's
// check functions), its FP mode set, the request's group, word and bytes, a labyrinth floor's
// passive, and the field object the winged boss carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/hits/parts_hit_checks.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "tests/support/passive_table.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint32_t kParam = 0x7801;
const void* g_checkedChara = nullptr;

bool PartsCheckNever(void* chara, const void*, const void*) {
    g_checkedChara = chara;
    return false;
}
bool PartsCheckAlways(void*, const void*, const void*) {
    return true;
}

class BtlEnemyAddTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousTable = SetBtlCharaDataTable(&table);
        root.SetCharaParams({{kParam, 0, nullptr}, {"para_cb00401"_h, 0, nullptr}, {"para_cb00401_boss"_h, 0, nullptr}});
        // Two parts: "horn" (flags 0x81, HP 100 at level 1 to 1080 at 99, broken only while its
        // plain check holds, which it never does) and "tail" (a mesh check that holds).
        funcs = {{&PartsCheckNever, {}, 0}, {&PartsCheckAlways, {}, 0}};
        parts.assign(3, PartsParamData{});
        parts[0].partId = 0x1000;  // another set's
        parts[1].partId = 0x1001;
        parts[1].flags = 0x81;
        parts[1].values2to5[0] = 100;
        parts[1].values7to10[0] = 1080;
        parts[1].firstFunc = 0;
        parts[1].funcCount = 1;
        parts[2].partId = 0x1002;
        parts[2].values2to5[0] = parts[2].values7to10[0] = 40;
        parts[2].firstMiasmaFunc = 1;
        parts[2].miasmaFuncCount = 5;  // runs past the list: only what lies in it
        parts[2].firstHealFunc = 0;  // its heals wait for a check that never holds
        parts[2].healFuncCount = 1;
        sets = {{static_cast<int32_t>(kParam), 1, 2}};
        GDSCharaPartsParam& partsTable = *root.Root().GetTable<GDSCharaPartsParam>(GameDataSlot::CharaPartsParam);
        partsTable.m_infos.Init(sets.data(), 1);
        partsTable.m_data.Init(parts.data(), 3);
        partsTable.m_funcs.Init(funcs.data(), 1);
        partsTable.m_miasmaFuncs.Init(funcs.data(), 2);
        partsTable.m_healFuncs.Init(funcs.data(), 1);
        partsTable.MarkLoaded(nullptr, 0);
        modes = {{static_cast<int32_t>(kParam), {4, 3}}};
        GDSCharaFpMode& modeTable = *root.Root().GetTable<GDSCharaFpMode>(GameDataSlot::CharaFpMode);
        modeTable.m_infos.Init(modes.data(), 1);
        modeTable.m_infos.SortOnce();
        modeTable.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        SetBtlCharaDataTable(previousTable);
        root.Unload(GameDataSlot::CharaPartsParam);
        root.Unload(GameDataSlot::CharaFpMode);
        GDSCharaPartsParam& partsTable = *root.Root().GetTable<GDSCharaPartsParam>(GameDataSlot::CharaPartsParam);
        partsTable.m_infos.Clear();
        partsTable.m_data.Clear();
        partsTable.m_funcs.Clear();
        partsTable.m_miasmaFuncs.Clear();
        partsTable.m_healFuncs.Clear();
        root.Root().GetTable<GDSCharaFpMode>(GameDataSlot::CharaFpMode)->m_infos.Clear();
    }

    test::PlayDataRootFixture root;
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previousTable = nullptr;
    CBattleManager manager;
    std::vector<PartsCheckFunc> funcs;
    std::vector<PartsParamData> parts;
    std::vector<PartsParamInfo> sets;
    std::vector<FpModeInfo> modes;
};

TEST_F(BtlEnemyAddTest, AnEnemyOfItsParameterGetsItsDataPartsAndModes) {
    BTL_ENEMY_CHARA_REQUEST request{0, 50, kParam, 0x44, 0x55, 0x66, {7, 8}, 1};
    const uint32_t handle = manager.AddEnemyChara(request);
    BtlCharaWork* enemy = manager.GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->charaId, kParam);
    EXPECT_EQ(enemy->generateId, 0x44u);
    EXPECT_EQ(enemy->generateGroup, 0x55u);
    EXPECT_EQ(enemy->generateExtra, 0x66u);
    EXPECT_EQ(enemy->generateBytes[0], 7);
    EXPECT_EQ(enemy->generateBytes[1], 8);
    EXPECT_EQ(enemy->attachObject, 0u);  // neither a field world nor the winged boss
    EXPECT_EQ(enemy->sideFlags, static_cast<uint32_t>(kBtlSideStandard));  // no drop record
    EXPECT_EQ(manager.m_enemyCount, 1u);
    EXPECT_EQ(manager.m_controlledTimeReset, 1);
    const BtlCharaData* data = table.GetBtlCharaData(enemy->dataHandle);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->level, 50);
    EXPECT_EQ(data->curMp, 0.0f);  // an enemy starts without MP
    EXPECT_EQ(enemy->fpFirstRow, 4);
    EXPECT_EQ(enemy->fpModeCount, 3);

    CBattleCharaPartData* horn = manager.FindCharaPartData(handle, 0x1001);
    CBattleCharaPartData* tail = manager.FindCharaPartData(handle, 0x1002);
    ASSERT_TRUE(horn != nullptr && tail != nullptr);
    EXPECT_EQ(manager.FindCharaPartData(handle, 0x1000), nullptr);  // outside the set's run
    EXPECT_EQ(horn->partFlags, 0x81u);
    EXPECT_EQ(horn->breakable, 1);  // its 0x80 bit
    EXPECT_EQ(tail->breakable, 0);
    EXPECT_EQ(horn->hp, 590);  // 100 + 980 x 49 / 98
    EXPECT_EQ(horn->maxHp, 590);
    EXPECT_EQ(tail->hp, 40);
    EXPECT_EQ(horn->conditionLists[kBtlPartBreakConditions].count, 1u);
    EXPECT_FALSE(CheckCharaPartConditions(*enemy, *horn, kBtlPartBreakConditions));
    EXPECT_EQ(g_checkedChara, enemy);  // the check is handed the character
    EXPECT_TRUE(CheckCharaPartConditions(*enemy, *horn, kBtlPartMeshConditions));
    EXPECT_EQ(tail->conditionLists[kBtlPartMeshConditions].count, 1u);
    EXPECT_TRUE(CheckCharaPartConditions(*enemy, *tail, kBtlPartMeshConditions));
    EXPECT_TRUE(CheckCharaPartConditions(*enemy, *horn, kBtlPartHealConditions));  // none: it may heal
    EXPECT_EQ(tail->conditionLists[kBtlPartHealConditions].count, 1u);
    EXPECT_FALSE(CheckCharaPartConditions(*enemy, *tail, kBtlPartHealConditions));
    EXPECT_FALSE(CheckCharaPartConditions(*enemy, *tail, 3));  // no such list

    ASSERT_TRUE(manager.DeleteChara(handle));
    EXPECT_EQ(manager.m_partDataList.GetCount(), 0u);
}

// The character parts data gives a part its hit function: the check runs every frame and its
// answer is the part's active flag (here "CheckHPUnder" 50 on the tail: active only below half
// HP). A part the data does not name, or one whose run is empty, has no hit function.
TEST_F(BtlEnemyAddTest, APartsHitFunctionDecidesEachFrameWhetherThePartIsActive) {
    std::vector<BattlePartsHitFunc> hitFuncs(1);
    hitFuncs[0].check = FindPartHitCheck("CheckHPUnder"_h);
    hitFuncs[0].params[0] = varo::ParamValue::Int(50);
    hitFuncs[0].paramCount = 1;
    ASSERT_NE(hitFuncs[0].check, nullptr);
    std::vector<BattlePartsPart> hitParts(2, BattlePartsPart{});
    hitParts[0].value1 = 0x1001;  // an empty run
    hitParts[0].hitFuncRef[0] = 0;
    hitParts[1].value1 = 0x1002;
    hitParts[1].hitFuncRef[0] = 0;
    hitParts[1].hitFuncRef[1] = 1;
    std::vector<BattlePartsInfo> infos = {{static_cast<int32_t>(kParam), {0, 2}}};
    GDSBattleCharaParts& partsData = *root.Root().GetTable<GDSBattleCharaParts>(GameDataSlot::BattleCharaParts);
    partsData.m_infos.Init(infos.data(), 1);
    partsData.m_parts.Init(hitParts.data(), 2);
    partsData.m_hitFuncs.Init(hitFuncs.data(), 1);
    partsData.MarkLoaded(nullptr, 0);

    BTL_ENEMY_CHARA_REQUEST request{0, 50, kParam, 0x44, 0x55, 0x66, {7, 8}, 1};
    const uint32_t handle = manager.AddEnemyChara(request);
    BtlCharaWork* enemy = manager.GetChara(handle);
    ASSERT_NE(enemy, nullptr);
    CBattleCharaPartData* horn = manager.FindCharaPartData(handle, 0x1001);
    CBattleCharaPartData* tail = manager.FindCharaPartData(handle, 0x1002);
    ASSERT_TRUE(horn != nullptr && tail != nullptr);
    EXPECT_EQ(horn->condition, nullptr);
    ASSERT_NE(tail->condition, nullptr);
    BtlCharaData* data = table.GetBtlCharaData(enemy->dataHandle);
    ASSERT_NE(data, nullptr);
    data->maxHp = 100;
    data->curHp = 100;
    enemy->colMovable = 1;
    const MapObject object;
    UpdateBtlCharaParts(manager, *enemy, object);
    EXPECT_EQ(tail->active, 0);
    data->curHp = 49;
    UpdateBtlCharaParts(manager, *enemy, object);
    EXPECT_EQ(tail->active, 1);
    data->curHp = 50;  // exactly half is not under it
    UpdateBtlCharaParts(manager, *enemy, object);
    EXPECT_EQ(tail->active, 0);

    ASSERT_TRUE(manager.DeleteChara(handle));
    root.Unload(GameDataSlot::BattleCharaParts);
    partsData.ClearLists();
}

// The base type and AI flag byte come from the base record its parameter names; a parameter
// whose base record is missing leaves both 0.
// A part record's named values reach the part: the mesh bits of each byte (64 and above: none),
// the phase group without its reserve bit, the resistances of elements 1-5 clamped to a byte, a
// negative damage rate as 0, and the main and breakable bits.
TEST(BtlPartsParamValues, TheRecordsValuesReachThePart) {
    struct Case {
        uint16_t meshBits;
        uint8_t phaseGroup;
        int32_t resist[5];
        float damageRate;
        uint32_t flags;
        int8_t on, off;
        uint8_t group, reserve;
        uint8_t resistOut[6];
        float rateOut;
        uint8_t main, breakable;
    };
    const Case cases[] = {
        {0xFF02, 0x81, {0, 50, 0, 0, 100}, 0.5f, 0x188, 2, -1, 1, 1, {0, 0, 50, 0, 0, 100}, 0.5f, 1, 1},
        {0x3F00, 0x03, {-5, 300, 7, 0, 0}, -1.0f, 0x000, 0, 63, 3, 0, {0, 0, 255, 7, 0, 0}, 0.0f, 0, 0},
        {0x4040, 0x80, {}, 1.0f, 0x080, -1, -1, 0, 1, {}, 1.0f, 0, 1},
    };
    for (const Case& c : cases) {
        PartsParamData data{};
        data.meshBits = c.meshBits;
        data.phaseGroup = c.phaseGroup;
        std::copy(c.resist, c.resist + 5, data.elementResists);
        data.damageRate = c.damageRate;
        data.flags = c.flags;
        data.category = 4;
        data.targetPriority = 9;
        CBattleCharaPartData part;
        part.elementResist[0] = 30;  // element 0 keeps none
        ApplyPartsParamValues(part, data);
        SCOPED_TRACE(c.meshBits);
        EXPECT_EQ(part.meshBitOn, c.on);
        EXPECT_EQ(part.meshBitOff, c.off);
        EXPECT_EQ(part.phaseGroup, c.group);
        EXPECT_EQ(part.phaseReserve, c.reserve);
        for (uint32_t e = 0; e < 6; ++e) EXPECT_EQ(part.elementResist[e], c.resistOut[e]) << e;
        EXPECT_EQ(part.damageRate, c.rateOut);
        EXPECT_EQ(part.mainPart, c.main);
        EXPECT_EQ(part.breakable, c.breakable);
        EXPECT_EQ(part.category, 4);
        EXPECT_EQ(part.targetPriority, 9);
    }
}

TEST_F(BtlEnemyAddTest, TheBaseRecordGivesItsTypeAndAiFlags) {
    root.SetCharaParams({{kParam, 0x99, nullptr}, {"para_no_base"_h, 0x98, nullptr}});
    std::vector<CHARA_BASE_INFO> bases(1, CHARA_BASE_INFO{});
    bases[0].charaId = 0x99;
    bases[0].baseType = 3;
    bases[0].aiFlags = 0x41;
    GDSCharaBase& baseTable = *root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    baseTable.m_records.Init(bases.data(), 1);
    baseTable.MarkLoaded(nullptr, 0);
    const BtlCharaWork* enemy = manager.GetChara(manager.AddEnemyChara(BTL_ENEMY_CHARA_REQUEST{0, 1, kParam}));
    const BtlCharaWork* bare = manager.GetChara(manager.AddEnemyChara(BTL_ENEMY_CHARA_REQUEST{0, 1, "para_no_base"_h}));
    ASSERT_TRUE(enemy != nullptr && bare != nullptr);
    EXPECT_EQ(enemy->baseType, 3);
    EXPECT_EQ(enemy->aiFlags, 0x41);
    EXPECT_EQ(bare->baseType, 0);
    EXPECT_EQ(bare->aiFlags, 0);
    baseTable.m_records.Clear();
    root.Unload(GameDataSlot::CharaBase);
}

TEST_F(BtlEnemyAddTest, WithoutItsParameterOrABattleDataSlotNoEnemyIsAdded) {
    EXPECT_EQ(manager.AddEnemyChara(BTL_ENEMY_CHARA_REQUEST{0, 1, 0x9999}), 0u);
    EXPECT_EQ(manager.AddEnemyChara(BTL_ENEMY_CHARA_REQUEST{0, 1, 0}), 0u);
    SetBtlCharaDataTable(nullptr);
    EXPECT_EQ(manager.AddEnemyChara(BTL_ENEMY_CHARA_REQUEST{0, 1, kParam}), 0u);
    EXPECT_EQ(manager.m_enemyCount, 0u);
    for (const BtlCharaWork& chara : manager.m_charas) EXPECT_EQ(chara.inUse, 0u);
    EXPECT_EQ(manager.m_partDataList.GetCount(), 0u);
}

// On a labyrinth floor every enemy carries the passive its floor's happening names for battle, as
// its temporary passive; off the floor, or for a word naming no passive, it carries none.
TEST_F(BtlEnemyAddTest, OnALabyrinthFloorAnEnemyCarriesTheFloorsPassive) {
    test::PassiveTableBuilder passives;
    passives.AddSkill({"floor_gloom"_h});
    passives.Install();
    GDSRandomDungeonEnvConfig& env =
        *root.Root().GetTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
    env.m_topicSlots[3].hashes[2] = "floor_gloom"_h;
    env.m_topicSlots[4].hashes[2] = "no_such_passive"_h;
    env.MarkLoaded(nullptr, 0);
    auto tempPassiveOf = [&](uint32_t handle) {
        const BtlCharaWork* chara = manager.GetChara(handle);
        const BtlCharaData* data = chara != nullptr ? table.GetBtlCharaData(chara->dataHandle) : nullptr;
        return data != nullptr ? data->passive[31].passiveId : 0xFFFFFFFFu;
    };
    ConstructRandomDungeonManager();
    const uint32_t outside = manager.AddEnemyChara(BTL_ENEMY_CHARA_REQUEST{0, 1, kParam});
    EXPECT_EQ(tempPassiveOf(outside), 0u);

    const float at[4] = {};
    ASSERT_TRUE(EnterRandomDungeon("entry_map"_h, at));
    GetRandomDungeonState().floor->happening = 3;
    const uint32_t gloomy = manager.AddEnemyChara(BTL_ENEMY_CHARA_REQUEST{0, 1, kParam});
    EXPECT_EQ(tempPassiveOf(gloomy), "floor_gloom"_h);
    GetRandomDungeonState().floor->happening = 4;
    EXPECT_EQ(tempPassiveOf(manager.AddEnemyChara(BTL_ENEMY_CHARA_REQUEST{0, 1, kParam})), 0u);

    ReleaseRandomDungeonFloor();
    ConstructRandomDungeonManager();
    env.m_topicSlots[3] = RandomDungeonTopicSlot{};
    env.m_topicSlots[4] = RandomDungeonTopicSlot{};
    env.ClearLoaded();
    passives.Clear();
}

// The winged boss (in both its forms) carries a second field object of its own model at the
// origin; it goes with the character. Other enemies carry none.
TEST_F(BtlEnemyAddTest, TheWingedBossCarriesAFieldObjectThatGoesWithIt) {
    CScnGameWorld world;
    SetScnGameWorld(&world);
    CMapObjectManager& objects = world.GetMapObjects();
    for (const uint32_t param : {"para_cb00401"_h, "para_cb00401_boss"_h}) {
        const uint32_t handle = manager.AddEnemyChara(BTL_ENEMY_CHARA_REQUEST{0, 1, param});
        const BtlCharaWork* boss = manager.GetChara(handle);
        ASSERT_NE(boss, nullptr);
        char name[40];
        std::snprintf(name, sizeof name, "en_%08x_attach_obj", static_cast<unsigned>(param));
        const MapObject* carried = objects.FindMapObjectByHandle(boss->attachObject);
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(carried, objects.FindMapObjectById(varo::CalcNameHash(name)));
        EXPECT_EQ(carried->modelId, "ns00140"_h);
        EXPECT_EQ(carried->position.x, 0.0f);
        EXPECT_EQ(carried->position.z, 0.0f);
        const uint32_t attach = boss->attachObject;
        ASSERT_TRUE(manager.DeleteChara(handle));
        EXPECT_EQ(objects.FindMapObjectByHandle(attach), nullptr);
    }
    const uint32_t plain = manager.AddEnemyChara(BTL_ENEMY_CHARA_REQUEST{0, 1, kParam});
    EXPECT_EQ(manager.GetChara(plain)->attachObject, 0u);
    SetScnGameWorld(nullptr);
}

// A summon of a parameter stands in its battle idle, free to move, unless it appears at once: then
// it is shown and tracks, and its AI has the emergence action reserved before its first choice.
TEST_F(BtlEnemyAddTest, ASummonStandsInItsIdleOrEntersThroughItsEmergence) {
    CScnGameWorld world;
    SetScnGameWorld(&world);
    CBattleManager* previous = SetBattleManager(&manager);
    BTL_TEMP_CHARA_REQUEST request;
    request.paramId = kParam;
    request.level = 3;
    const BtlCharaWork* standing = manager.GetChara(manager.AddTempChara(request));
    ASSERT_NE(standing, nullptr);
    const MapObject* body = world.GetMapObjects().FindMapObjectByHandle(standing->objectHandle);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->drive.motionHash, "戦1立ち1L"_h);
    EXPECT_EQ(standing->colMovable, 1);
    EXPECT_EQ(standing->tracking, 0);
    const BtlAiChara* ai = manager.m_aiTable.GetRecord(standing->inUse);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->think.reserved.id, 0u);
    for (const uint8_t b : standing->summonState) EXPECT_EQ(b, 0);  // no flags

    request.reserveEmergence = 1;
    request.flags[1] = 1;
    const BtlCharaWork* emerging = manager.GetChara(manager.AddTempChara(request));
    ASSERT_NE(emerging, nullptr);
    EXPECT_EQ(emerging->summonState[0], 0);
    EXPECT_EQ(emerging->summonState[4], 1);  // the second flag
    const MapObject* shown = world.GetMapObjects().FindMapObjectByHandle(emerging->objectHandle);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->drive.motionHash, "戦1立ち1L"_h);
    EXPECT_EQ(emerging->tracking, 1);
    ai = manager.m_aiTable.GetRecord(emerging->inUse);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->think.reserved.id, "ai_emergence_summon"_h);

    manager.DeleteAllCharas();
    manager.m_aiTable.Clear();
    SetBattleManager(previous);
    SetScnGameWorld(nullptr);
}

}  // namespace
}  // namespace vesk
