// The event environment, field definition, command and light files: optional values from the
// seventeenth on, command parameters by their type (at most 16), light keys of two joined names,
// and refused counts.
#include "game/data/events/event_data_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Load hands this number to the load callback and the fixture's scope registers the test allocator
// under the same one, so the two must agree for LiveBlocks() to count what a table takes.
constexpr uint8_t kEventDataArea = 12;

class EventDataConfigTest : public ::testing::Test {
protected:
    // Builds the file in memory and runs the table type's own load callback on it, so one helper
    // serves every table of these tests and gives back the callback's verdict.
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w) {
        images.push_back(w.Build());
        // The reference is used only until the return, but a later push_back leaves the bytes of
        // earlier images where they are: growing the outer vector moves the inner ones, and a
        // moved vector keeps its buffer.
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kEventDataArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    // Declared after alloc, whose address it holds, so it is destroyed before it.
    varo::test::AllocatorTableScope scope{&alloc, {kEventDataArea}};
    std::vector<std::vector<uint8_t>> images;
};

// Writes values 1 to 16 of a record and returns the entry, so a caller can chain the optional
// values from the seventeenth on.
cfgw::EntryBuilder& EnvFirst16(cfgw::Writer& w, int32_t id) {
    auto& e = w.Entry("EVENT_ENV_CONFIG").Int(id).Str("res_one").Int(0x103).Int(4);
    // The loop variable is the value's position in the entry; 7 rather than 1 shows that a switch
    // is stored as 1 for a nonzero value.
    for (int i = 5; i <= 15; ++i) e.Int(i % 2 == 0 ? 0 : 7);  // switches 5, 7, 9, ... set
    return e.Str("res_two");
}

TEST_F(EventDataConfigTest, EnvironmentRecords) {
    cfgw::Writer w;
    w.Entry("EVENT_ENV_CONFIG_LIST_BEG").Int(2);
    EnvFirst16(w, 11);  // sixteen values
    EnvFirst16(w, 12).Int(17).Float(18).Float(19).Float(20).Int(1).Int(0).Int(0x117).Int(24).Int(2).Int(0).Int(1)
        .Str("res_three").Int(1);
    w.Entry("EVENT_ENV_CONFIG_LIST_BEG").Int(0);  // refused: the list stays
    w.Entry("EVENT_ENV_CONFIG_LIST_END");
    GDSEventEnvConfig table;
    ASSERT_TRUE(Load(table, w));
    const EventEnvRecord* short16 = table.FindEventEnv(11);
    ASSERT_NE(short16, nullptr);
    EXPECT_STREQ(short16->strings[0], "res_one");
    EXPECT_STREQ(short16->strings[1], "res_two");
    // The third string is value 28, which this record lacks: it reads as null, not as an empty
    // text.
    EXPECT_EQ(short16->strings[2], nullptr);
    // Written as 0x103: only the low 8 bits are kept, 0x03.
    EXPECT_EQ(short16->value3, 3u);
    EXPECT_EQ(short16->value4, 4u);
    EXPECT_EQ(short16->switch5, 1u);
    EXPECT_EQ(short16->switch6to9[0], 0u);
    // Index 1 is value 7, an odd position and therefore set; index 0 above is value 6.
    EXPECT_EQ(short16->switch6to9[1], 1u);
    EXPECT_EQ(short16->switch12to15[3], 1u);
    EXPECT_EQ(short16->value17, 0);
    EXPECT_FLOAT_EQ(short16->floats[2], 0.0f);
    EXPECT_EQ(short16->switch21 + short16->switch22 + short16->switch25 + short16->switch29, 0);
    const EventEnvRecord* full = table.FindEventEnv(12);
    EXPECT_EQ(full->value17, 17);
    EXPECT_FLOAT_EQ(full->floats[1], 19.0f);
    EXPECT_EQ(full->switch21, 1u);
    EXPECT_EQ(full->switch22, 0u);
    // Low 8 bits again, 0x117 giving 0x17, while value 25 below turns from 2 into 1 as a switch
    // does.
    EXPECT_EQ(full->value23, 0x17u);
    EXPECT_EQ(full->value24, 24u);
    EXPECT_EQ(full->switch25, 1u);
    EXPECT_EQ(full->switch26, 0u);
    EXPECT_EQ(full->switch27, 1u);
    EXPECT_STREQ(full->strings[2], "res_three");
    EXPECT_EQ(full->switch29, 1u);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(EventDataConfigTest, FieldDefinitions) {
    cfgw::Writer w;
    w.Entry("EVENT_FLD_DEF_LIST_BEG").Int(2);
    // 258 is 0x102, so the record is found under its low 8 bits, 2.
    w.Entry("EVENT_FLD_DEF").Int(258).Str("two");
    w.Entry("EVENT_FLD_DEF").Int(1).Str("one");
    GDSEventFldDef table;
    ASSERT_TRUE(Load(table, w));
    // The ids stand as 2, 1 after loading, so a lookup cannot count on the array being ordered by
    // id.
    EXPECT_STREQ(table.m_defs.Data()[0].name, "two");  // file order
    EXPECT_STREQ(table.FindFldDef(2)->name, "two");
    EXPECT_STREQ(table.FindFldDef(1)->name, "one");
    table.Release();
}

// Event items by their name's hash, each with its run of variants: the variant of a look part
// is its entry's in the item's run only; a run past the variant list reads what the list has.
TEST_F(EventDataConfigTest, EventItemsAndTheirVariantsByLookPart) {
    cfgw::Writer w;
    w.Entry("EV_ITEM_INFO_LIST_BEG").Int(2);
    w.Entry("EV_ITEM_INFO").Str("lamp").Int(0).Int(2);
    // The run starts at variant 2 and claims 5, but the list ends after 3 entries, so only the
    // last one belongs to it.
    w.Entry("EV_ITEM_INFO").Str("cup").Int(2).Int(5);
    w.Entry("EV_ITEM_VARIANT_LIST_BEG").Int(3);
    w.Entry("EV_ITEM_VARIANT").Int(0x11).Int(1);
    w.Entry("EV_ITEM_VARIANT").Int(0x22).Int(2);
    w.Entry("EV_ITEM_VARIANT").Int(0x11).Int(7);
    GDSEventItemConfig table;
    ASSERT_TRUE(Load(table, w));
    const EventItemRecord* lamp = table.FindEventItem(varo::CalcNameHash("lamp"));
    const EventItemRecord* cup = table.FindEventItem(varo::CalcNameHash("cup"));
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(cup, nullptr);
    EXPECT_STREQ(lamp->name, "lamp");
    EXPECT_EQ(table.GetVariant(*lamp, 0x22), 2u);
    EXPECT_EQ(table.GetVariant(*lamp, 0x11), 1u);
    // A look part missing from the run gives 0, the same as a stored variant of 0 would.
    EXPECT_EQ(table.GetVariant(*lamp, 0x33), 0u);
    EXPECT_EQ(table.GetVariant(*cup, 0x11), 7u);  // its own run, not the lamp's
    // 0x22 is in the variant list, but at index 1, ahead of the cup's run.
    EXPECT_EQ(table.GetVariant(*cup, 0x22), 0u);
    EXPECT_EQ(table.FindEventItem(varo::CalcNameHash("spoon")), nullptr);
    EXPECT_EQ(table.FindEventItem(0), nullptr);
    table.Release();
    EXPECT_EQ(table.FindEventItem(varo::CalcNameHash("lamp")), nullptr);
}

TEST_F(EventDataConfigTest, CommandsAndTheirParameters) {
    cfgw::Writer w;
    w.Entry("EVENT_COMMAND_NUM").Int(4);
    w.Entry("EVENT_COMMAND").Float(1.5f).Int(7).Str("actor").Int(3).Float(2.5f);
    // 18 parameters follow the time and the id; the ones numbered 16 and 17 do not fit.
    auto& many = w.Entry("EVENT_COMMAND").Float(0).Int(8);
    for (int i = 0; i < 18; ++i) many.Int(i);
    w.Entry("EVENT_COMMAND").CountByte(0);  // no values: refused, left at the defaults
    w.Entry("EVENT_COMMAND").Float(1).Int(9);
    w.Entry("EVENT_COMMAND").Float(1).Int(10);  // past the count
    GDSEventPlayConfig table;
    ASSERT_TRUE(Load(table, w));
    const EventCommandRecord* first = table.GetCommandAt(0);
    ASSERT_NE(first, nullptr);
    // The stored time is twice the file's: 1.5 becomes 3.0.
    EXPECT_FLOAT_EQ(first->time, 3.0f);
    EXPECT_EQ(first->commandId, 7);
    EXPECT_EQ(first->paramCount, 3);
    EXPECT_EQ(first->params[0].type, EventCommandParam::kString);
    EXPECT_STREQ(first->params[0].AsString(), "actor");
    EXPECT_EQ(first->params[1].type, EventCommandParam::kInt);
    EXPECT_EQ(first->params[1].AsInt(), 3);
    EXPECT_EQ(first->params[2].type, EventCommandParam::kFloat);
    EXPECT_FLOAT_EQ(first->params[2].AsFloat(), 2.5f);
    // Unused places have a fixed state too: no type, a value of 0, and the field one at 1.
    for (uint32_t i = 3; i < EventCommandRecord::kMaxParams; ++i) {
        EXPECT_EQ(first->params[i].type, EventCommandParam::kNone);
        EXPECT_EQ(first->params[i].one, 1u);
        EXPECT_EQ(first->params[i].value, 0u);
    }
    const EventCommandRecord* many16 = table.GetCommandAt(1);
    EXPECT_EQ(many16->paramCount, 16);
    EXPECT_EQ(many16->params[15].AsInt(), 15);
    // The refused entry still uses up its place, which is why command 9 is found at index 3 and
    // command 10 falls past the count of 4.
    const EventCommandRecord* empty = table.GetCommandAt(2);
    EXPECT_EQ(empty->paramCount, 0);
    EXPECT_EQ(empty->params[0].type, EventCommandParam::kNone);
    EXPECT_EQ(table.GetCommandAt(3)->commandId, 9);
    EXPECT_EQ(table.GetCommandAt(4), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(EventDataConfigTest, LightListsAndKeys) {
    cfgw::Writer w;
    w.Entry("EV_LI_MAP_LIGHT_LIST_BEG").Int(1);
    w.Entry("EV_LI_MAP_LIGHT").Str("sun").Str("noon").Str("extra");
    w.Entry("EV_LI_MAP_LIGHT_LIST_END");
    w.Entry("EV_LI_POINT_LIGHT_ANIME_LIST_BEG").Int(2);
    // Two empty names still join to "_", so the record has a key and can be found.
    w.Entry("EV_LI_POINT_LIGHT_ANIME").Str("").Str("").Str("");
    w.Entry("EV_LI_POINT_LIGHT_ANIME").Str(std::string(100, 'a')).Str(std::string(100, 'b')).Str("");
    w.Entry("EV_LI_CHARA_LIGHT_LIST_BEG").Int(-1);  // refused
    w.Entry("EV_LI_CHARA_LIGHT").Str("x").Str("y").Str("z");
    GDSEventLightConfig table;
    ASSERT_TRUE(Load(table, w));
    // The key is the first two strings with an underscore between them; the third is stored but
    // takes no part in it.
    const EventLightRecord* sun = table.FindLight(0, "sun_noon"_h);
    ASSERT_NE(sun, nullptr);
    EXPECT_STREQ(sun->strings[2], "extra");
    EXPECT_NE(table.FindLight(5, "_"_h), nullptr);
    // The joined text is cut to 127 characters before hashing: of 201, the 100 a's, the underscore
    // and 26 b's remain.
    const std::string joined = (std::string(100, 'a') + "_" + std::string(100, 'b')).substr(0, 127);
    EXPECT_EQ(table.GetLightList(5)->Data()[1].key, varo::CalcNameHash(joined.c_str()));
    // With its count refused the list has no places, so the light entry that follows is dropped.
    EXPECT_EQ(table.GetLightList(2)->GetCount(), 0u);
    // 5 is the last list number; beyond it both the list and the light lookup give null.
    EXPECT_EQ(table.GetLightList(6), nullptr);
    EXPECT_EQ(table.FindLight(6, "sun_noon"_h), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
