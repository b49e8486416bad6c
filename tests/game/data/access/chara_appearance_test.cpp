// Character appearance: look parts after changes and pair fallbacks, names and size classes,
// weapon scales, icon names and paths (and the script's face icon of an NPC or character), colours
// and the action file paths.
#include "game/save/access/chara_appearance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_condition.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/items/item_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/save/access/chara_status_queries.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Appearance lookups run here against small tables that each test builds by hand. Install hands a
// list the address of a vector owned by the test, sorts it if asked and marks the table loaded.
// The list reads those records in place, so the vector must stay alive and must not be resized
// while lookups run, but a field edited later takes effect at once. Most lookups start from a
// character's base record, then apply conditional changes from the model and costume tables.
template <class T>
void Install(varo::CResData& table, TRecordList<T>& list, std::vector<T>& records, bool sort = true) {
    list.Init(records.data(), static_cast<uint32_t>(records.size()));
    if (sort) list.SortOnce();
    table.MarkLoaded(nullptr, 0);
}

// Parts fill from the front and the rest stay 0, which means no part. The list must not be longer
// than partIds.
CHARA_BASE_INFO Base(uint32_t id, std::initializer_list<int32_t> parts, uint8_t sizeClass = 50) {
    CHARA_BASE_INFO r{};
    r.charaId = id;
    int i = 0;
    for (int32_t p : parts) r.partIds[i++] = p;
    r.sizeClass = sizeClass;
    return r;
}

class CharaAppearanceTest : public ::testing::Test {
protected:
    template <class T>
    T& Table(GameDataSlot slot) {
        return *m_data.Root().GetTable<T>(slot);
    }
    // The records sit in a fixture member, so m_bases has to be complete before this call; adding
    // to it later could move the records away from the list.
    void InstallBases() { Install(Table<GDSCharaBase>(GameDataSlot::CharaBase), Table<GDSCharaBase>(GameDataSlot::CharaBase).m_records, m_bases); }
    // A change table with one run per character: {character, changes}.
    void InstallChanges(GameDataSlot slot, std::vector<CharaModelChangeInfo>& infos, std::vector<CharaModelChangeData>& data) {
        GDSCharaModelChange& table = Table<GDSCharaModelChange>(slot);
        Install(table, table.m_infos, infos);
        // The data rows keep their order because each info row addresses them by first row and
        // count. Sorting them would hand characters each other's changes.
        Install(table, table.m_data, data, false);
    }

    test::PlayDataRootFixture m_data;
    std::vector<CHARA_BASE_INFO> m_bases;
};

TEST_F(CharaAppearanceTest, LookPartsTakeTheFirstChangeThatHoldsThenFillPairs) {
    m_bases = {Base(1, {5, 0, 0, 9}), Base(2, {0, 0, 0, 0}), Base(3, {1, 2, 3, 4})};
    InstallBases();
    uint32_t parts[4];
    GetCharaLookParts(parts, 1);
    // Parts pair up as 0 with 1 and 2 with 3, and an empty part copies its partner: {5, 0, 0, 9}
    // becomes {5, 5, 9, 9}. A pair with both parts empty stays 0.
    EXPECT_EQ(std::vector<uint32_t>(parts, parts + 4), (std::vector<uint32_t>{5, 5, 9, 9}));
    GetCharaLookParts(parts, 2);
    EXPECT_EQ(std::vector<uint32_t>(parts, parts + 4), (std::vector<uint32_t>{0, 0, 0, 0}));
    GetCharaLookParts(parts, 77);
    EXPECT_EQ(std::vector<uint32_t>(parts, parts + 4), (std::vector<uint32_t>{0, 0, 0, 0}));

    // Character 3: a model change whose condition never holds, then one replacing part 1 only;
    // the costume table is consulted only when no model change holds.
    static const ConditionBuffer never{1, 0, 0, {0}};
    // Character 3 owns two rows from row 0, tried in order until one holds. A row with a null
    // condition holds.
    std::vector<CharaModelChangeInfo> modelInfos{{3, 0, 2}};
    std::vector<CharaModelChangeData> modelData{{{70, 71}, {72, 73}, &never, "never"},
                                                {{0, 7}, {0, 0}, nullptr, nullptr}};
    // The rows are given out of id order, which Install sorts. Character 1's run starts at row 1,
    // so its costume change is {0, 6, 0, 0}.
    std::vector<CharaModelChangeInfo> clothInfos{{3, 0, 1}, {1, 1, 1}};
    std::vector<CharaModelChangeData> clothData{{{80, 81}, {82, 83}, nullptr, nullptr}, {{0, 6}, {0, 0}, nullptr, "cloth"}};
    InstallChanges(GameDataSlot::CharaModelChange, modelInfos, modelData);
    InstallChanges(GameDataSlot::CharaClothChange, clothInfos, clothData);
    GetCharaLookParts(parts, 3);
    // A 0 in a change keeps the base part: {0, 7, 0, 0} over {1, 2, 3, 4} gives {1, 7, 3, 4}.
    EXPECT_EQ(std::vector<uint32_t>(parts, parts + 4), (std::vector<uint32_t>{1, 7, 3, 4}));
    GetCharaLookParts(parts, 1);  // costume change of part 1, then the pair fallback
    // The change first makes {5, 6, 0, 9}; then part 2 is still empty and copies part 3. Filling
    // pairs before the change would give the same result here, but the fallback must see the
    // changed parts.
    EXPECT_EQ(std::vector<uint32_t>(parts, parts + 4), (std::vector<uint32_t>{5, 6, 9, 9}));
    // Editing the vector is enough, since the table reads it in place. With both model rows
    // failing, costume row 0 now replaces all four parts.
    modelData[1].condition = &never;
    GetCharaLookParts(parts, 3);
    EXPECT_EQ(std::vector<uint32_t>(parts, parts + 4), (std::vector<uint32_t>{80, 81, 82, 83}));
}

TEST_F(CharaAppearanceTest, CostumesTakeTheirChangeWhole) {
    std::vector<ItemEquipmentRecord> equipment(1);
    equipment[0].header.itemId = "coat"_h;
    equipment[0].header.kind = kItemEquipment;
    for (int i = 0; i < 4; ++i) equipment[0].modelValues[i] = i + 1;
    std::vector<ItemConsumeRecord> consume(1);
    consume[0].header.itemId = "potion"_h;
    consume[0].header.kind = kItemConsume;
    // Both rows hold position 0 because each item is the first in the list for its own kind.
    std::vector<ItemIndexRecord> index{{"coat"_h, 0, kItemEquipment}, {"potion"_h, 0, kItemConsume}};
    GDSItemConfig& items = Table<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.equipment.Init(equipment.data(), 1);
    items.m_lists.consume.Init(consume.data(), 1);
    Install(items, items.m_lists.index, index);

    uint32_t parts[4] = {};
    ASSERT_TRUE(GetOutfitLookParts("coat"_h, parts));
    EXPECT_EQ(std::vector<uint32_t>(parts, parts + 4), (std::vector<uint32_t>{1, 2, 3, 4}));
    // The potion is found, but a consumable has no model values to give.
    EXPECT_FALSE(GetOutfitLookParts("potion"_h, parts));
    // The change table is keyed here by an item id instead of a character id.
    std::vector<CharaModelChangeInfo> infos{{"coat"_h, 0, 1}};
    std::vector<CharaModelChangeData> data{{{0, 9}, {0, 0}, nullptr, nullptr}};
    InstallChanges(GameDataSlot::CharaModelChange, infos, data);
    ASSERT_TRUE(GetOutfitLookParts("coat"_h, parts));
    // A 0 in this change does not keep the item's own value, unlike a character's change: 1, 3 and
    // 4 are dropped, and part 0 does not copy the 9 beside it.
    EXPECT_EQ(std::vector<uint32_t>(parts, parts + 4), (std::vector<uint32_t>{0, 9, 0, 0}));  // no fallback
    // The records are local to this test, so the lists are cleared before the vectors go away.
    items.ClearLists();
}

TEST_F(CharaAppearanceTest, NamesSizeClassesAndWeaponScales) {
    varo::NounInfoRecord name{};
    name.forms[0] = "Hero";
    m_bases = {Base(1, {}, 50), Base(2, {}, 55)};
    m_bases[0].nameText = &name;
    InstallBases();
    BattleParamRecord battle{};
    // Parameter id 0x100 belongs to character 1. The name lookups go from status to parameter to
    // character to base record, and an unknown id such as 0x101 ends in null.
    m_data.SetCharaParams({{0x100, 1, &battle}});
    EXPECT_EQ(GetCharaBaseName(1), &name);
    EXPECT_EQ(GetCharaNameOfParam(0x100), &name);
    EXPECT_EQ(GetCharaNameOfParam(0x101), nullptr);
    const CharaHandle hero = CreateCharaStatus(0, 0x100, 1);
    EXPECT_EQ(GetCharaNameOfStatus(hero), &name);
    EXPECT_EQ(GetCharaSizeClassOfStatus(hero), 50);
    EXPECT_EQ(GetCharaSizeClass(2), 55);
    // A character without a base record has size class 0, not the default of 50 that Base uses.
    EXPECT_EQ(GetCharaSizeClass(3), 0);

    // Nine different values make a wrong column visible: size class 50 with weapon kind 63 must
    // read the fifth, 5.5.
    std::vector<CharaScaleRecord> scales{{"scl_wand"_h, {1, 2, 3, 4, 5.5f, 6, 7, 8, 9}}};
    GDSCharaScale& table = Table<GDSCharaScale>(GameDataSlot::CharaScale);
    Install(table, table.m_scales, scales);
    EXPECT_FLOAT_EQ(GetWeaponScale(50, 63), 5.5f);
    // When no scale can be found the answer is 1, which leaves the weapon at its own size, where 0
    // would make it vanish.
    EXPECT_FLOAT_EQ(GetWeaponScale(55, 63), 1.0f);
    EXPECT_FLOAT_EQ(GetWeaponScale(50, 66), 1.0f);
    EXPECT_FLOAT_EQ(GetWeaponScale(50, 60), 1.0f);  // no "scl_sword" record
    EXPECT_FLOAT_EQ(GetWeaponScaleOfStatus(hero, 0x999), 1.0f);  // no item record
}

TEST_F(CharaAppearanceTest, IconsBorrowTheirSourceAndTakeChangedNames) {
    m_bases = {Base(12, {}), Base(13, {}), Base(14, {})};
    m_bases[0].iconFolder = "f12";
    m_bases[0].nameString = "icon12";
    m_bases[1].iconFolder = "f13";
    m_bases[1].nameSourceId = 12;  // no name of its own: borrows character 12's
    m_bases[2].iconFolder = "f14";
    m_bases[2].nameSourceId = 99;  // a missing source
    InstallBases();
    char path[kCharaIconPathCapacity];
    ASSERT_TRUE(BuildCharaIconPathById(path, 13));
    // The folder is borrowed along with the name: character 13's own f13 does not appear in the
    // path.
    EXPECT_STREQ(path, "#/menu/icom/ic_chara/f12/icon12.q7tx");
    EXPECT_EQ(GetCharaIconNameById(14), nullptr);
    ASSERT_TRUE(BuildCharaIconPathById(path, 14));
    // With its name source missing, character 14 keeps its own folder and gets an empty file name,
    // and the builder still returns true. Only a missing base record makes it fail.
    EXPECT_STREQ(path, "#/menu/icom/ic_chara/f14/.q7tx");
    EXPECT_FALSE(BuildCharaIconPathById(path, 15));
    // The file a loader asks for: none for a record without an icon name (the path above names no
    // file) or without a record.
    ASSERT_TRUE(BuildCharaIconFileById(path, 13));
    EXPECT_STREQ(path, "#/menu/icom/ic_chara/f12/icon12.q7tx");
    for (const uint32_t id : {14u, 15u}) {
        EXPECT_FALSE(BuildCharaIconFileById(path, id)) << id;
        // The buffer held character 13's path before the loop, so the empty string shows that a
        // failed call clears it.
        EXPECT_STREQ(path, "") << id;
    }

    // The script's face icon: an NPC id stands for its character; without a calling screen no
    // texture is asked for, but the names come.
    std::vector<NpcBaseRecord> npcs{{0x500, 0, 13, 0, 0}};
    GDSNpcConfig& npcTable = Table<GDSNpcConfig>(GameDataSlot::NpcConfig);
    Install(npcTable, npcTable.m_bases, npcs);
    test::LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    // 1280 is 0x500, the NPC above. Its record leads to character 13, whose icon is in turn
    // borrowed from character 12.
    EXPECT_EQ(runner.Run("CMND_WEVENT_LOAD_FACE_TEXTURE", ", 1280"), "ud 'f12' 'icon12'") << "the NPC's character";
    // The texture result is a null pointer, yet it still takes its place before the folder and the
    // name.
    EXPECT_EQ(runner.FirstPointer(), nullptr);
    EXPECT_EQ(runner.Run("CMND_WEVENT_LOAD_FACE_TEXTURE", ", 14"), "ud 'f14' ''") << "a character id";
    EXPECT_EQ(runner.Run("CMND_WEVENT_LOAD_FACE_TEXTURE", ", 15"), "false") << "no base record";
    EXPECT_EQ(runner.Run("CMND_WEVENT_LOAD_FACE_TEXTURE", ", 0"), "false");
    EXPECT_EQ(runner.Run("CMND_WEVENT_LOAD_FACE_TEXTURE", ", 12, 1"), "false") << "two arguments";

    std::vector<CharaModelChangeInfo> infos{{12, 0, 1}};
    // All parts are 0 and there is no condition, so this row always applies and changes nothing
    // but the icon name.
    std::vector<CharaModelChangeData> data{{{0, 0}, {0, 0}, nullptr, "icon12b"}};
    InstallChanges(GameDataSlot::CharaModelChange, infos, data);
    EXPECT_STREQ(GetCharaIconNameById(13), "icon12b");  // after character 12's own change
    EXPECT_STREQ(GetCharaIconNameById(12), "icon12b");
}

TEST_F(CharaAppearanceTest, ColoursModelsAndActionFiles) {
    m_bases = {Base(1, {40, 41, 0, 0})};
    m_bases[0].actionSet = 3;
    InstallBases();
    // The cast is needed because 0xFF800000 does not fit a signed 32-bit field, and braces reject
    // a narrowing constant.
    std::vector<CharaModelRecord> models{{1, {0, 0, 0}, "self.mdl"}, {41, {int32_t(0xFF800000u), 0x000000FF, 0}, "m41.mdl"}};
    GDSCharaModel& modelTable = Table<GDSCharaModel>(GameDataSlot::CharaModel);
    Install(modelTable, modelTable.m_models, models);
    // Part 1 of this character is model 41, but a model whose id equals the character id comes
    // first.
    EXPECT_EQ(GetCharaModelRecord(1, 1), &models[0]);  // the character id is a model id itself
    models[0].modelId = 2;
    // The key has just changed, so the sorted flag is cleared to let SortOnce order the list
    // again.
    modelTable.m_models.m_sorted = 0;
    modelTable.m_models.SortOnce();
    EXPECT_STREQ(GetCharaModelRecord(1, 1)->fileName, "m41.mdl");
    // Part indexes run from 0 to 3, and an index past them gives null.
    EXPECT_EQ(GetCharaModelRecord(1, 4), nullptr);
    float colours[3][4];
    ASSERT_TRUE(GetCharaModelColours(1, 1, colours));
    EXPECT_FLOAT_EQ(colours[0][0], 1.0f);
    // The second byte of 0xFF800000 is 0x80, and 128 / 255 is about 0.502.
    EXPECT_NEAR(colours[0][1], 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(colours[1][3], 1.0f);
    EXPECT_FALSE(GetCharaModelColours(1, 2, colours));  // part 2 has no model
    // The earlier call left 1.0 here, so the 0 shows that a failed call clears the output.
    EXPECT_FLOAT_EQ(colours[0][0], 0.0f);

    std::vector<CharaActionRecord> actions{{3, "act3.bin", nullptr}};
    GDSCharaAction& actionTable = Table<GDSCharaAction>(GameDataSlot::CharaAction);
    Install(actionTable, actionTable.m_actions, actions);
    // The base path is joined in front of the file name as it stands, so it has to carry its own
    // slash.
    actionTable.m_pBasePath = "act/";
    char out[64];
    ASSERT_TRUE(BuildCharaActionFileName(out, sizeof(out), 1));
    EXPECT_STREQ(out, "act/act3.bin");
    EXPECT_FALSE(BuildCharaActionSecondFileName(out, sizeof(out), 1));  // the set has no second file
    actionTable.ClearLists();
    modelTable.ClearLists();
}

TEST_F(CharaAppearanceTest, PartsParamsInterpolateByLevel) {
    // Set 7 covers two part rows from row 0. The part asked for is the second, so the search has
    // to go past the first.
    std::vector<PartsParamInfo> sets = {{7, 0, 2}};
    std::vector<PartsParamData> parts(2);
    parts[0].partId = 0x31;
    parts[1].partId = 0x32;
    for (int i = 0; i < 4; ++i) {
        parts[1].values2to5[i] = 100;
        // The two value groups are the ends for levels 1 and 99. From 100 to 1080 is 980 over 98
        // steps, or 10 a level, so level 2 gives 110.
        parts[1].values7to10[i] = 1080 + i;
    }
    GDSCharaPartsParam& table = *m_data.Root().GetTable<GDSCharaPartsParam>(GameDataSlot::CharaPartsParam);
    table.m_infos.Init(sets.data(), 1);
    table.m_data.Init(parts.data(), 2);
    table.MarkLoaded(nullptr, 0);
    int32_t out[4] = {5, 5, 5, 5};
    GetCharaPartsParamAtLevel(out, 1, 0x32, 7);
    EXPECT_EQ(out[0], 100);  // the level-1 values exactly
    GetCharaPartsParamAtLevel(out, 99, 0x32, 7);
    EXPECT_EQ(out[3], 1083);
    GetCharaPartsParamAtLevel(out, 2, 0x32, 7);
    EXPECT_EQ(out[0], 110);
    // The two failures differ: an unknown part leaves the caller's array as it was, while an
    // unknown set overwrites it with zeros.
    GetCharaPartsParamAtLevel(out, 2, 0x99, 7);  // no such part: unchanged
    EXPECT_EQ(out[0], 110);
    GetCharaPartsParamAtLevel(out, 2, 0x32, 8);  // no such set: zeros
    EXPECT_EQ(out[0], 0);
    table.ClearLists();
}

TEST(CharaAppearanceColourTest, ColourChannelsRunFromTheHighByte) {
    float rgba[4];
    // Channel 0 is the highest byte and channel 3 the lowest, so FF 80 00 00 reads as 1, 0.502, 0
    // and 0.
    ColourToFloats(0xFF800000u, rgba);
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_NEAR(rgba[1], 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(rgba[2], 0.0f);
    EXPECT_FLOAT_EQ(rgba[3], 0.0f);
    EXPECT_FLOAT_EQ(GetColourChannel(0x000000FFu, 3), 1.0f);
    // Every bit is set, so the 0 comes from the channel index being past 3 and not from the
    // colour.
    EXPECT_FLOAT_EQ(GetColourChannel(0xFFFFFFFFu, 4), 0.0f);
}

TEST(CharaAppearanceArmyTest, LinkedArmyValuesNeedTheArmyTable) {
    test::PlayDataRootFixture data;
    ArmyParamRecord army{};
    // Different numbers in the two fields would expose a swap: A reads value5 and B reads value4.
    army.value5 = 11;
    army.value4 = 22;
    data.SetCharaParams({{0x100, 1, nullptr, nullptr, nullptr, nullptr, &army}, {0x200, 2, nullptr}});
    int32_t a = -1;
    int32_t b = -1;
    const uint32_t linked = 0x100, bare = 0x200, none = 0;
    GetCharaParamLinkedValueA(a, linked);
    // The parameter already links to the army record, but the value stays 0 until the army table
    // counts as loaded. The -1 set before shows that the 0 was written.
    EXPECT_EQ(a, 0);  // the army table is not loaded
    // Marking the table loaded is enough, without any records in it, because the values come
    // through the parameter's own link.
    data.Root().GetTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam)->MarkLoaded(nullptr, 0);
    GetCharaParamLinkedValueA(a, linked);
    GetCharaParamLinkedValueB(b, linked);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 22);
    GetCharaParamLinkedValueA(a, bare);
    GetCharaParamLinkedValueB(b, none);
    // A parameter without an army record and parameter id 0 both overwrite the earlier 11 and 22
    // with 0.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace vesk
