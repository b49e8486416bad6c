// The battle AI file end to end: conditions starting as copies of earlier ones (negative values
// keep the copy's), command ids typed by the move definitions of the table or of the common
// table, command infos with a template's data copied first, rates, move definitions stopping at
// a string, phases with their sets, point moves marking the first command set of their id and
// their typed sets (the fourth an angle unless the kind is 4), lookups, and files cut short
// without harm.
#include "game/data/battle/battle_ai_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "engine/foundation/hash.h"
#include "game/data/table_query.h"
#include "tests/support/condition_text.h"
#include "tests/support/table_file_fixture.h"

namespace vesk {
namespace {

using BattleAiFile = varo::test::TableFile<GDSBattleAI>;

// Gives back the float behind a parameter whose m_data holds raw bits. The low 32 bits are
// reinterpreted, not converted: 1.5f is stored as 0x3FC00000, which a plain cast would turn into
// 1069547520.
float AsFloat(const varo::ParamValue& v) {
    return std::bit_cast<float>(static_cast<uint32_t>(v.m_data));
}

// One file image shared by several tests below, so ids and counts here are tied to the numbers
// they expect. Nested entries carry no parent id: data, rates and sets join the parent entry read
// last, which makes the order of the lines part of the test.
cfgw::Writer BattleAiTableFile() {
    cfgw::Writer w;
    w.Entry("BTL_AI_COND_DATA_LIST_BEG").Int(3);
    // #1 #2 | #3..#8 | #9..#11 | #12 #13 #14 #15 #16 #17 #18 #19
    w.Entry("BTL_AI_COND_DATA").Int(0).Int(100).Float(0.5f).Float(-1).Float(1).Float(2).Float(3).Float(4)
        .Int(1).Int(0).Int(-1).Int(1).Str("").Int(300).Float(1.5f).Int(7).Int(1).Int(0).Float(-1);
    // The first value names the condition to copy, the second is the new id. Traced against 100:
    // #3 is -1 and keeps 0.5, #4 replaces -1 with 0.25, #10 turns 0 into 1, and #19 puts 2.0 in
    // floats[2].
    w.Entry("BTL_AI_COND_DATA").Int(100).Int(101).Float(-1).Float(0.25f).Float(-1).Float(-1).Float(-1).Float(-1)
        .Int(-1).Int(7).Int(0).Int(0).Str("not a condition").Int(0).Float(0).Int(0).Int(0).Int(0).Float(2.0f).Int(1);
    // The values stop after the text at #13, so this record also covers an entry with its tail
    // left out.
    w.Entry("BTL_AI_COND_DATA").Int(999).Int(102).Float(-1).Float(-1).Float(-1).Float(-1).Float(-1).Float(-1)
        .Int(0).Int(0).Int(0).Int(0).Str(test::ConditionTextPushing(1));
    // Ids 50 and 51 are used again as command ids, here and in the character table test, where
    // having a definition decides the kind of the command id.
    w.Entry("BTL_AI_MOVE_DEF_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_AI_MOVE_DEF_DATA").Int(50).Int(1).Int(3).Float(1.5f);
    w.Entry("BTL_AI_MOVE_DEF_DATA").Int(51).Int(2).Str("x").Int(9);  // a string: no parameter read
    // One pool of ids serves all the sets. Its three slots go to 1, 50 and 0 in file order, so 77
    // finds no room and the sets after it own no ids.
    w.Entry("BTL_AI_CMD_SET_DATA_CMDID_NUM").Int(3);
    w.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(1);  // before any set: stored, counted nowhere
    w.Entry("BTL_AI_CMD_SET_DATA_LIST_BEG").Int(3);
    // Two sets carry id 12 on purpose: the point move of that id further down has to pick one of
    // them.
    w.Entry("BTL_AI_CMD_SET_DATA").Int(12).Int(1);
    w.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(50);  // a move definition
    w.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(0);
    w.Entry("BTL_AI_CMD_SET_DATA").Int(12).Int(0);
    w.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(77);  // past the count of 3
    w.Entry("BTL_AI_CMD_SET_DATA").Int(13).Int(0);
    w.Entry("BTL_AI_CMD_INFO_LIST_BEG").Int(2);
    w.Entry("BTL_AI_CMD_INFO").Int(1);
    w.Entry("BTL_AI_CMD_INFO_DATA_LIST_BEG").Int(3);
    w.Entry("BTL_AI_CMD_INFO_DATA_SET_NUM").Int(3);
    // #1 #2(condition id) #3 #4 #5 #6 #7 #8 #9 [#10] [#11]
    w.Entry("BTL_AI_CMD_INFO_DATA").Int(11).Int(101).Float(0.5f).Int(4).Int(70000).Int(1).Int(0).Int(8).Int(9).Int(1);
    // Condition id 0 stands for no condition, while 555 in the next entry is an id that no record
    // has. Both must end as a null pointer.
    w.Entry("BTL_AI_CMD_INFO_DATA").Int(12).Int(0).Float(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    w.Entry("BTL_AI_CMD_INFO_DATA").Int(13).Int(555).Float(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    // No data id is given, so these rates go to the data entry read last, the one with value 13.
    w.Entry("BTL_AI_CMD_INFO_DATA_RATE_LIST_BEG").Int(2);
    w.Entry("BTL_AI_CMD_INFO_DATA_RATE").Int(1).Int(2).Int(3).Float(4.5f).Int(5).Int(1).Int(7);
    w.Entry("BTL_AI_CMD_INFO_DATA_RATE").Int(6).Int(7).Int(8).Float(9);  // no #6 and #7
    w.Entry("BTL_AI_CMD_INFO_DATA_RATE").Int(9);  // past the count
    w.Entry("BTL_AI_CMD_INFO_DATA_RATE_LIST_END");
    w.Entry("BTL_AI_CMD_INFO_DATA_RATE").Int(9);  // after the end: no parent
    w.Entry("BTL_AI_CMD_INFO").Int(2).Int(1);  // template: command info 1
    // Counts only the entries that follow in the file. The three copied from the template come on
    // top, which makes five.
    w.Entry("BTL_AI_CMD_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_AI_CMD_INFO_DATA").Int(21).Int(100);
    w.Entry("BTL_AI_CMD_INFO_DATA").Int(22).Int(0);
    w.Entry("BTL_AI_MOVE_INFO_LIST_BEG").Int(1);
    w.Entry("BTL_AI_MOVE_INFO").Int(9);
    w.Entry("BTL_AI_MOVE_INFO_DATA_LIST_BEG").Int(1);
    // 65536 + 4 does not fit in 16 bits; the low half, 4, is what reads back.
    w.Entry("BTL_AI_MOVE_INFO_DATA").Int(1).Int(102).Int(3).Int(65536 + 4);
    w.Entry("BTL_AI_MOVE_INFO_DATA_RATE_LIST_BEG").Int(1);
    w.Entry("BTL_AI_MOVE_INFO_DATA_RATE").Int(2).Int(3).Int(4).Float(5);
    w.Entry("BTL_AI_MOVE_INFO_DATA_RATE_LIST_END");
    w.Entry("BTL_PHASE_DATA_LIST_BEG").Int(2);
    w.Entry("BTL_PHASE_DATA").Int(5);
    w.Entry("BTL_PHASE_DATA_SET_LIST_BEG").Int(2);
    w.Entry("BTL_PHASE_DATA_SET").Int(1).Int(2).Int(3).Str("");
    // This text decodes and yields false, so the set keeps a condition that does not hold, unlike
    // the set before it, whose empty text leaves none at all.
    w.Entry("BTL_PHASE_DATA_SET").Int(4).Int(5).Int(6).Str(test::ConditionTextPushing(0));
    w.Entry("BTL_PHASE_DATA_SET").Int(7).Int(8).Int(9).Str("");  // past the set count
    w.Entry("BTL_PHASE_DATA_SET_LIST_END");
    w.Entry("BTL_PHASE_DATA").Int(6);
    // An end without an opening: phase 6 must stay in the list with zero sets and must not take
    // over those of phase 5.
    w.Entry("BTL_PHASE_DATA_SET_LIST_END");
    w.Entry("BTL_AI_CMD_BALANCE_TYPE_PARAM_LIST_BEG").Int(2);
    w.Entry("BTL_AI_CMD_BALANCE_TYPE_PARAM").Int(10);
    w.Entry("BTL_AI_CMD_BALANCE_TYPE_PARAM").Int(20);
    w.Entry("BTL_POINT_MOVE_DATA_LIST_BEG").Int(2);
    // The id is that of a command set, not of the point move alone: loading writes this entry's
    // index into the matching set.
    w.Entry("BTL_POINT_MOVE_DATA").Int(12);
    w.Entry("BTL_POINT_MOVE_DATA_SET_LIST_BEG").Int(2);
    // The second value is the kind, and the parameters start at the fourth. Both sets end in 180
    // but differ in kind, 4 here and 1 in the next, to show when the last parameter is turned into
    // radians.
    w.Entry("BTL_POINT_MOVE_DATA_SET").Int(1).Int(4).Int(0).Int(5).Float(2.5f).Str("NAME").Float(180);
    w.Entry("BTL_POINT_MOVE_DATA_SET").Int(2).Int(1).Int(0).Int(1).Int(2).Str("").Float(180);
    w.Entry("BTL_POINT_MOVE_DATA_SET_LIST_END");
    w.Entry("BTL_POINT_MOVE_DATA").Int(13);
    w.Entry("BTL_POINT_MOVE_DATA_SET_LIST_BEG").Int(1);
    // A single parameter, so the other three slots have to read as unset.
    w.Entry("BTL_POINT_MOVE_DATA_SET").Int(3).Int(0).Int(0).Int(8);
    w.Entry("BTL_POINT_MOVE_DATA_SET_LIST_END");
    return w;
}

TEST_F(BattleAiFile, EveryListReadsBackWithItsReferences) {
    ASSERT_TRUE(Load(BattleAiTableFile()));
    ASSERT_TRUE(table.IsLoaded());

    const BattleAiCondition* a = table.FindAiCondition(100);
    const BattleAiCondition* b = table.FindAiCondition(101);
    const BattleAiCondition* c = table.FindAiCondition(102);
    // Fatal on purpose, since the pointers are dereferenced right after it.
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_EQ(a->floats[0], 0.5f);
    EXPECT_EQ(a->floats[1], -1.0f);  // a negative value is not stored
    EXPECT_EQ(a->floats[2], -1.0f);  // #19
    EXPECT_EQ(a->floats[3], 1.0f);
    EXPECT_EQ(a->floats[6], 4.0f);
    EXPECT_EQ(a->flag9, 1);
    EXPECT_EQ(a->flag10, 0);
    // The file has -1 here and there is no template, so the flag keeps the 0 a fresh record starts
    // with.
    EXPECT_EQ(a->flag11, 0);
    EXPECT_EQ(a->flag12, 1);
    // An empty text gives no condition object. That differs from text that fails to decode, which
    // gives an object that never holds, as b shows below.
    EXPECT_EQ(a->condition, nullptr);
    // Only the low 8 bits are kept: 300 - 256 = 44.
    EXPECT_EQ(a->value14, 44);
    EXPECT_EQ(a->value15, 1.5f);
    EXPECT_EQ(a->value16, 7u);
    EXPECT_EQ(a->flag17, 1);
    // b starts as a copy of a: negative values keep a's, others replace them.
    EXPECT_EQ(b->floats[0], 0.5f);
    EXPECT_EQ(b->floats[1], 0.25f);
    EXPECT_EQ(b->floats[3], 1.0f);
    EXPECT_EQ(b->floats[2], 2.0f);
    EXPECT_EQ(b->flag9, 1);  // -1 keeps the copy's flag
    EXPECT_EQ(b->flag10, 1);  // 7 sets it
    // Zero is not negative, so it overwrites the 1 copied from a. Only negative values leave the
    // copy alone.
    EXPECT_EQ(b->flag12, 0);
    EXPECT_EQ(b->flag17, 0);
    EXPECT_EQ(b->flag20, 1);
    ASSERT_NE(b->condition, nullptr);  // a text that does not decode never holds
    EXPECT_FALSE(ConditionHolds(b->condition));
    EXPECT_EQ(c->floats[0], -1.0f);  // template 999 is nowhere: a fresh start
    ASSERT_NE(c->condition, nullptr);
    EXPECT_TRUE(ConditionHolds(c->condition));

    const BattleAiMoveDef* def = table.FindAiMoveDef(50);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->params[0].m_type, varo::kParamInt);
    EXPECT_EQ(def->params[0].m_data, 3u);
    EXPECT_EQ(def->params[1].m_type, varo::kParamFloat);
    EXPECT_EQ(AsFloat(def->params[1]), 1.5f);
    // A count of 0 marks a parameter slot that was never filled; the file gives this definition
    // two.
    EXPECT_EQ(def->params[2].m_count, 0u);
    ASSERT_NE(table.FindAiMoveDef(51), nullptr);
    EXPECT_EQ(table.FindAiMoveDef(51)->params[0].m_count, 0u);

    const BattleAiCmdId* ids = table.m_cmdIds.Data();
    // Id 1 has no move definition and gets kind 1, while 50 is defined above and gets kind 2.
    EXPECT_EQ(ids[0].kind, 1u);
    EXPECT_EQ(ids[1].kind, 2u);
    EXPECT_EQ(ids[2].kind, 1u);  // id 0
    const BattleAiCmdSet* sets = table.m_cmdSets.Data();
    // The set points into the shared pool and starts at its second slot, because id 1 took the
    // first before any set was open.
    EXPECT_EQ(sets[0].cmdIds, &ids[1]);
    EXPECT_EQ(sets[0].cmdIdCount, 2);
    EXPECT_EQ(sets[0].flag2, 1);
    EXPECT_EQ(sets[1].cmdIdCount, 0);
    // The point move of id 12 marks the first set of id 12 only.
    EXPECT_EQ(sets[0].pointMoveIndex, 0);
    EXPECT_EQ(sets[1].pointMoveIndex, -1);
    // The value is the position in the point move list, not an id: 13 is the second point move,
    // hence 1. A set without one holds -1.
    EXPECT_EQ(sets[2].pointMoveIndex, 1);
    EXPECT_EQ(table.FindAiCmdSet(13), &sets[2]);

    const BattleAiCmdInfo* first = table.FindAiCmdInfo(1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->dataCount, 3);
    const BattleAiCmdData& d0 = first->data[0];
    EXPECT_EQ(d0.value1, 11u);
    // References are pointers to the condition record itself, so they are compared by address here
    // and below.
    EXPECT_EQ(d0.condition, b);
    EXPECT_EQ(d0.value3, 0.5f);
    // Cut to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(d0.value5, 70000 & 0xFFFF);
    EXPECT_EQ(d0.flag6, 1);
    EXPECT_EQ(d0.value9, 9);
    EXPECT_EQ(d0.flag10, 1);
    // The entry ends at #10, so the missing eleventh value reads as 0.
    EXPECT_EQ(d0.flag11, 0);
    EXPECT_EQ(first->data[1].condition, nullptr);
    EXPECT_EQ(first->data[2].condition, nullptr);  // 555 is nowhere
    // The third rate came past the count of 2 and the fourth after the end of the list, so neither
    // is added.
    ASSERT_EQ(first->data[2].rateCount, 2);
    const BattleAiRate& rate = first->data[2].rates[0];
    EXPECT_EQ(rate.value1, 1);
    EXPECT_EQ(rate.value2, 2u);
    EXPECT_EQ(rate.value4, 4.5f);
    EXPECT_EQ(rate.flag6, 1);
    EXPECT_EQ(rate.value7, 7);
    EXPECT_EQ(first->data[2].rates[1].flag6, 0);
    // The template's three data come first, copied whole, then the two of the file.
    const BattleAiCmdInfo* second = table.FindAiCmdInfo(2);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->dataCount, 5);
    EXPECT_EQ(second->data[0].value1, 11u);
    // The copy takes the pointer and not the rates behind it, so both command infos read the same
    // rate array.
    EXPECT_EQ(second->data[2].rates, first->data[2].rates);
    EXPECT_EQ(second->data[3].value1, 21u);
    EXPECT_EQ(second->data[3].condition, a);
    EXPECT_EQ(second->data[4].value1, 22u);

    const BattleAiMoveInfo* move = table.FindAiMoveInfo(9);
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(move->dataCount, 1);
    EXPECT_EQ(move->data[0].condition, c);
    EXPECT_EQ(move->data[0].value4, 4);
    ASSERT_EQ(move->data[0].rateCount, 1);
    EXPECT_EQ(move->data[0].rates[0].value4, 5.0f);

    const BattleAiPhase* phase = table.FindAiPhase(5);
    ASSERT_NE(phase, nullptr);
    ASSERT_EQ(phase->setCount, 2u);
    EXPECT_EQ(phase->sets[0].value1, 1);
    EXPECT_EQ(phase->sets[0].value2, 2u);
    EXPECT_EQ(phase->sets[0].value3, 3);
    EXPECT_EQ(phase->sets[0].condition, nullptr);
    ASSERT_NE(phase->sets[1].condition, nullptr);
    EXPECT_FALSE(ConditionHolds(phase->sets[1].condition));
    ASSERT_NE(table.FindAiPhase(6), nullptr);
    EXPECT_EQ(table.FindAiPhase(6)->setCount, 0u);

    // The argument is a position counted from 0, not an id. One past the last entry gives 0, the
    // same answer as a released table.
    EXPECT_EQ(table.GetBalanceTypeParam(1), 20u);
    EXPECT_EQ(table.GetBalanceTypeParam(2), 0u);

    const BattleAiPointMove* point = table.FindAiPointMove(12);
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->setCount, 2u);
    const BattleAiPointMoveSet& kind4 = point->sets[0];
    EXPECT_EQ(kind4.paramCount, 4u);
    EXPECT_EQ(kind4.params[0].m_type, varo::kParamInt);
    EXPECT_EQ(kind4.params[1].m_type, varo::kParamFloat);
    // Text parameters are kept as the hash of the name, typed unsigned; an empty name is stored as
    // 0.
    EXPECT_EQ(kind4.params[2].m_type, varo::kParamUInt);
    EXPECT_EQ(kind4.params[2].m_data, varo::HashName("NAME"));
    EXPECT_EQ(AsFloat(kind4.params[3]), 180.0f);  // kind 4: as given
    const BattleAiPointMoveSet& kind1 = point->sets[1];
    EXPECT_EQ(kind1.params[2].m_type, varo::kParamUInt);
    EXPECT_EQ(kind1.params[2].m_data, 0u);  // the empty name
    // Any kind but 4 takes the fourth parameter as degrees and stores radians, so 180 becomes pi.
    // The tolerance covers float rounding.
    EXPECT_NEAR(AsFloat(kind1.params[3]), 3.14159f, 1e-5f);
    const BattleAiPointMove* other = table.FindAiPointMove(13);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->setCount, 1u);
    EXPECT_EQ(other->sets[0].paramCount, 1u);
    EXPECT_EQ(other->sets[0].params[1].m_count, 0u);

    EXPECT_EQ(table.FindAiCondition(0), nullptr);
    EXPECT_EQ(table.FindAiCmdInfo(3), nullptr);
    table.Release();
    EXPECT_EQ(table.FindAiCondition(100), nullptr);
    EXPECT_EQ(table.GetBalanceTypeParam(0), 0u);
}

// The fixture's table plays the common one and is passed as the last argument of the load. The
// character table keeps pointers into it, so the common table must stay loaded for as long as the
// other is used.
TEST_F(BattleAiFile, ACharacterTableResolvesReferencesInTheCommonTable) {
    ASSERT_TRUE(Load(BattleAiTableFile()));
    cfgw::Writer w;
    w.Entry("BTL_AI_COND_DATA_LIST_BEG").Int(1);
    w.Entry("BTL_AI_COND_DATA").Int(0).Int(101).Float(0.75f);  // same id as a common condition
    w.Entry("BTL_AI_CMD_SET_DATA_CMDID_NUM").Int(2);
    w.Entry("BTL_AI_CMD_SET_DATA_LIST_BEG").Int(1);
    w.Entry("BTL_AI_CMD_SET_DATA").Int(1).Int(0);
    w.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(50);  // a move definition of the common table only
    w.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(51);
    w.Entry("BTL_AI_CMD_INFO_LIST_BEG").Int(1);
    w.Entry("BTL_AI_CMD_INFO").Int(7).Int(1);  // the common table's command info 1
    w.Entry("BTL_AI_CMD_INFO_DATA_LIST_BEG").Int(1);
    w.Entry("BTL_AI_CMD_INFO_DATA").Int(71).Int(101);
    const std::vector<uint8_t> own = w.Build();
    GDSBattleAI chara;
    ASSERT_TRUE(LoadBattleAI(&chara, kArea, own.data(), static_cast<uint32_t>(own.size()), &table));
    EXPECT_EQ(chara.m_cmdIds.Data()[0].kind, 2u);
    EXPECT_EQ(chara.m_cmdIds.Data()[1].kind, 2u);
    const BattleAiCmdInfo* info = chara.FindAiCmdInfo(7);
    ASSERT_NE(info, nullptr);
    // Three data copied from the common table's command info 1, then the one entry of this file.
    ASSERT_EQ(info->dataCount, 4);
    EXPECT_EQ(info->data[0].value1, 11u);
    EXPECT_EQ(info->data[3].condition, table.FindAiCondition(101));  // the common table first
    chara.Release();
}

// Both nested counts are far beyond what the file holds. Such a list is dropped with a null
// pointer and a count of 0, yet the load succeeds and the entries after it are still read.
TEST_F(BattleAiFile, CutFilesAndHugeNestedCountsDoNoHarm) {
    cfgw::Writer w;
    w.Entry("BTL_PHASE_DATA_LIST_BEG").Int(1);
    w.Entry("BTL_PHASE_DATA").Int(1);
    w.Entry("BTL_PHASE_DATA_SET_LIST_BEG").Int(0x7FFFFFFF);
    w.Entry("BTL_PHASE_DATA_SET").Int(1).Int(1).Int(1).Str("");
    w.Entry("BTL_AI_CMD_INFO_LIST_BEG").Int(1);
    w.Entry("BTL_AI_CMD_INFO").Int(1).Int(1);  // its own template: none yet
    w.Entry("BTL_AI_CMD_INFO_DATA_LIST_BEG").Int(0x7FFFFFFF);
    w.Entry("BTL_AI_CMD_INFO_DATA").Int(1);
    ASSERT_TRUE(Load(w));
    ASSERT_NE(table.FindAiPhase(1), nullptr);
    EXPECT_EQ(table.FindAiPhase(1)->sets, nullptr);
    EXPECT_EQ(table.FindAiPhase(1)->setCount, 0u);
    EXPECT_EQ(table.FindAiCmdInfo(1)->dataCount, 0);
    CutEverywhere(BattleAiTableFile());
}

// Compares contents, as each table decodes into buffers of its own. Null equals only null, and the
// lengths are compared before the bytes so that memcmp stays inside both codes.
bool SameCondition(const ConditionBuffer* a, const ConditionBuffer* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->kind == b->kind && a->GetLength() == b->GetLength() &&
           std::memcmp(a->code, b->code, a->GetLength()) == 0;
}

// The text form reads into the same records as the binary form, and the strings the records keep
// (condition texts decoded in place) live in table memory: they outlive the text image and the
// parser's per-statement buffer, also for strings of many statements apart.
TEST_F(BattleAiFile, TheTextFormReadsTheSameAsTheBinaryForm) {
    ASSERT_TRUE(Load(BattleAiTableFile()));
    const std::optional<std::string> text = BattleAiTableFile().BuildText();
    ASSERT_TRUE(text.has_value());
    std::vector<uint8_t> textImage(text->begin(), text->end());
    GDSBattleAI fromText;
    ASSERT_TRUE(GDSBattleAI::GetLoadCallback()(kArea, &fromText, textImage.data(),
                                               static_cast<uint32_t>(textImage.size())));
    // Overwrites the source after loading: a record still pointing into the image would now see x
    // characters and fail the comparisons below.
    std::fill(textImage.begin(), textImage.end(), uint8_t{'x'});
    ASSERT_TRUE(fromText.IsLoaded());
    // Fatal, because the loop indexes both lists with the count of one.
    ASSERT_EQ(fromText.m_conditions.GetCount(), table.m_conditions.GetCount());
    for (uint32_t i = 0; i < table.m_conditions.GetCount(); ++i) {
        const BattleAiCondition& b = table.m_conditions.Data()[i];
        const BattleAiCondition& t = fromText.m_conditions.Data()[i];
        EXPECT_EQ(t.id, b.id);
        // Bitwise, so the floats have to survive the trip through text exactly, not just nearly.
        EXPECT_EQ(std::memcmp(t.floats, b.floats, sizeof b.floats), 0);
        EXPECT_EQ(t.flag9, b.flag9);
        EXPECT_EQ(t.value16, b.value16);
        EXPECT_TRUE(SameCondition(t.condition, b.condition)) << "condition " << b.id;
    }
    // Two nulls count as the same condition, so this makes sure the loop compared real code at
    // least once. The check on the phase set below does the same for the sets.
    EXPECT_NE(table.FindAiCondition(102)->condition, nullptr);
    const BattleAiPhase* phase = fromText.FindAiPhase(5);
    ASSERT_NE(phase, nullptr);
    ASSERT_EQ(phase->setCount, table.FindAiPhase(5)->setCount);
    for (uint32_t i = 0; i < phase->setCount; ++i) {
        EXPECT_TRUE(SameCondition(phase->sets[i].condition, table.FindAiPhase(5)->sets[i].condition)) << "set " << i;
    }
    EXPECT_NE(phase->sets[1].condition, nullptr);
    ASSERT_NE(fromText.FindAiCmdInfo(2), nullptr);
    EXPECT_EQ(fromText.FindAiCmdInfo(2)->dataCount, table.FindAiCmdInfo(2)->dataCount);
    fromText.Release();
    EXPECT_FALSE(fromText.IsLoaded());
}

}  // namespace
}  // namespace vesk
