// The door files: door records with their flag name default and template runs, templates in file
// order with their states and conditions, door sounds from model to group, and door types read up
// to their first missing value.
#include "game/data/maps/map_door_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

// This number goes both to the allocator scope and to the load callback. The two must agree, so
// that the blocks a load takes are counted by the fixture's allocator.
constexpr uint8_t kMapDoorArea = 12;

class MapDoorConfigTest : public ::testing::Test {
protected:
    template <class Table>
    bool Load(Table& target, const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        // The image is kept in the fixture, not in a local, so its bytes outlive this call. When
        // the outer vector grows, the inner vectors are moved and keep their buffers, so addresses
        // inside earlier images stay valid.
        images.push_back(w.Build(knobs));
        std::vector<uint8_t>& image = images.back();
        return Table::GetLoadCallback()(kMapDoorArea, &target, image.data(),
                                        static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    // Declared after alloc because it takes its address. Members are destroyed in reverse order,
    // so the scope goes before the allocator it refers to.
    varo::test::AllocatorTableScope scope{&alloc, {kMapDoorArea}};
    std::vector<std::vector<uint8_t>> images;
};

TEST_F(MapDoorConfigTest, DoorsAndTheirTemplates) {
    cfgw::Writer w;
    w.Entry("DOOR_BASE_REF_TEMP").Int(0).Int(1);  // before any door: refused
    w.Entry("DOOR_BASE_LIST_BEG").Int(3);
    w.Entry("DOOR_BASE").Str("door_b").Str("obj_b").Int(0);  // flag name 0: the id
    // The run starts at template 1 and holds three, so it covers type_y, type_x and type_a and
    // leaves out type_z at place 0.
    w.Entry("DOOR_BASE_REF_TEMP").Int(1).Int(3);
    w.Entry("DOOR_BASE").Str("door_a").Str("obj_a");  // no flag name: 0
    w.Entry("DOOR_BASE_REF_TEMP").Int(0);  // no count: stays 0
    w.Entry("DOOR_BASE").Str("door_c").Str("obj_c").Str("flag_c");
    w.Entry("DOOR_BASE_LIST_END");
    w.Entry("DOOR_BASE").Str("door_d");  // past the count: refused
    w.Entry("DOOR_TEMP_LIST_BEG").Int(4);
    w.Entry("DOOR_TEMP").Str("type_z");
    // One state word can set two flags: revOpened gives both opened and reversed.
    w.Entry("DOOR_TEMP").Str("type_y").Str("revOpened").Str(test::ConditionTextPushing(0));
    w.Entry("DOOR_TEMP").Str("type_x").Str("locked").Str("");
    // A state word that matches no flag is accepted and leaves all three at 0.
    w.Entry("DOOR_TEMP").Str("type_a").Str("shut");
    w.Entry("DOOR_TEMP_LIST_END");
    GDSMapDoorConfig doors;
    // Entries that are refused, like the early run and door_d, are dropped without failing the
    // load.
    ASSERT_TRUE(Load(doors, w));

    // Doors are written as b, a, c but come out sorted by id, so the tests must look them up and
    // not count on file places.
    EXPECT_TRUE(doors.m_doors.IsSorted());
    const MapDoorRecord* b = doors.FindMapDoorRecord("door_b"_h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->objectName, "obj_b"_h);
    EXPECT_EQ(b->flagName, "door_b"_h);
    // The start is a place in the template list as the file wrote it. Sorting that list would make
    // each run point at other templates.
    EXPECT_EQ(b->firstTemplate, 1);
    EXPECT_EQ(b->templateCount, 3);
    const MapDoorRecord* a = doors.FindMapDoorRecord("door_a"_h);
    EXPECT_EQ(a->flagName, 0u);
    EXPECT_EQ(a->templateCount, 0);
    EXPECT_EQ(doors.FindMapDoorRecord("door_c"_h)->flagName, "flag_c"_h);
    EXPECT_EQ(doors.FindMapDoorRecord("door_d"_h), nullptr);
    EXPECT_EQ(doors.FindMapDoorRecord(0), nullptr);

    // Templates keep file order; the run is walked through the template list.
    EXPECT_FALSE(doors.m_templates.IsSorted());
    EXPECT_EQ(doors.m_templates.Data()[0].doorType, "type_z"_h);
    EXPECT_EQ(doors.m_templates.Data()[0].condition, nullptr);
    // The index counts from the start of the door's run: 1 + 0 gives template 1, type_y.
    const MapDoorTemplate* reversed = doors.GetDoorTemplate(b, 0);
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->doorType, "type_y"_h);
    EXPECT_EQ(reversed->opened, 1);
    EXPECT_EQ(reversed->reversed, 1);
    EXPECT_EQ(reversed->locked, 0);
    EXPECT_FALSE(EvaluateCondition(reversed->condition));
    const MapDoorTemplate* locked = doors.GetDoorTemplate(b, 1);
    EXPECT_EQ(locked->locked, 1);
    EXPECT_EQ(locked->opened, 0);
    EXPECT_EQ(locked->condition, nullptr);  // an empty text holds
    const MapDoorTemplate* other = doors.GetDoorTemplate(b, 2);
    EXPECT_EQ(other->opened + other->reversed + other->locked, 0);
    // Index 3 equals the run's count, and 1 + 3 = 4 is also past the four templates.
    EXPECT_EQ(doors.GetDoorTemplate(b, 3), nullptr);
    EXPECT_EQ(doors.GetDoorTemplate(a, 0), nullptr);

    // Release comes before the block count, since a loaded table still holds its records.
    // Afterwards a lookup must give null and not a stale record.
    doors.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(doors.FindMapDoorRecord("door_b"_h), nullptr);
}

TEST_F(MapDoorConfigTest, RunsOutsideTheTemplateListAreSkipped) {
    cfgw::Writer w;
    w.Entry("DOOR_BASE_LIST_BEG").Int(1);
    // An id given as a number is used as it stands, so the lookup below passes 5 and no hash.
    w.Entry("DOOR_BASE").Int(5);
    // Start plus count would be 1 + 0x7FFFFFFF, which does not fit a signed 32-bit number. The run
    // must still end with the template list and not wrap to a negative end.
    w.Entry("DOOR_BASE_REF_TEMP").Int(1).Int(0x7FFFFFFF);
    w.Entry("DOOR_TEMP_LIST_BEG").Int(2);
    w.Entry("DOOR_TEMP").Int(1);
    w.Entry("DOOR_TEMP").Int(2);
    GDSMapDoorConfig doors;
    ASSERT_TRUE(Load(doors, w));
    const MapDoorRecord* door = doors.FindMapDoorRecord(5);
    EXPECT_EQ(doors.GetDoorTemplate(door, 0)->doorType, 2u);
    // 1 + 1 = 2 is inside the run but past the two templates, so the bound of the list decides
    // here.
    EXPECT_EQ(doors.GetDoorTemplate(door, 1), nullptr);
    // 1 - 1 = 0 is a real template, of type 1, but it lies before the run. Checking only the list
    // bound would return it.
    EXPECT_EQ(doors.GetDoorTemplate(door, -1), nullptr);
}

TEST_F(MapDoorConfigTest, DoorSoundsFromModelToGroup) {
    cfgw::Writer w;
    w.Entry("DOOR_SE_MODEL_LIST_BEG").Int(2);
    w.Entry("DOOR_SE_MODEL").Str("mdl_gate").Str("grp_heavy");
    w.Entry("DOOR_SE_MODEL").Str("mdl_hut");  // no group
    w.Entry("DOOR_SE_MODEL_LIST_END");
    w.Entry("DOOR_SE_GROUP_LIST_BEG").Int(2);
    w.Entry("DOOR_SE_GROUP").Str("grp_heavy").Str("se_open").Str("se_close").Str("se_lock");
    w.Entry("DOOR_SE_GROUP").Str("grp_light").Str("se_open2");
    w.Entry("DOOR_SE_GROUP_LIST_END");
    GDSMapDoorSoundConfig sounds;
    ASSERT_TRUE(Load(sounds, w));
    // The lookup takes two steps: the model's record gives a group id, and that id finds the group
    // record with the sounds.
    const DoorSeGroupRecord* heavy = sounds.FindDoorSounds("mdl_gate"_h);
    ASSERT_NE(heavy, nullptr);
    EXPECT_EQ(heavy->openSound, "se_open"_h);
    EXPECT_EQ(heavy->closeSound, "se_close"_h);
    EXPECT_EQ(heavy->lockSound, "se_lock"_h);
    EXPECT_EQ(sounds.FindDoorSeModelRecord("mdl_hut"_h)->soundGroup, 0u);
    // The model has a record, but its group id 0 matches no group, so the result is null just as
    // for the unknown model below.
    EXPECT_EQ(sounds.FindDoorSounds("mdl_hut"_h), nullptr);
    EXPECT_EQ(sounds.FindDoorSeGroupRecord("grp_light"_h)->closeSound, 0u);
    EXPECT_EQ(sounds.FindDoorSounds("mdl_none"_h), nullptr);
    sounds.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(MapDoorConfigTest, DoorTypesReadUpToTheFirstMissingValue) {
    // Writes the sixteen values that follow the name, in the order the loader reads them. It
    // returns the builder so that a caller can append the use time as the last value.
    auto full = [](cfgw::EntryBuilder& e, int automatic) -> cfgw::EntryBuilder& {
        e.Float(1.5f).Float(2.5f).Float(3.5f).Float(4.5f);
        e.Str("n1").Str("n2").Str("n3").Str("n4").Str("msg_locked");
        e.Str("a_open").Str("a_rev").Str("a_check").Str("a_revcheck");
        return e.Float(5.5f).Float(6.5f).Int(automatic);
    };
    cfgw::Writer w;
    w.Entry("MAP_DOOR_TYPE_INFO_LIST_BEG").Int(5);
    full(w.Entry("MAP_DOOR_TYPE_INFO").Str("default"), 1).Float(0.25f);
    // With its name this entry has 17 values and ends just before the use time, which therefore
    // stays 0.
    full(w.Entry("MAP_DOOR_TYPE_INFO").Str("seventeen"), 2);
    w.Entry("MAP_DOOR_TYPE_INFO").Str("name_only");
    w.Entry("MAP_DOOR_TYPE_INFO").Str("two").Float(9.0f);
    w.Entry("MAP_DOOR_TYPE_INFO").Str("").Float(1.0f);
    w.Entry("MAP_DOOR_TYPE_INFO_LIST_END");
    GDSMapDoorTypeConfig types;
    ASSERT_TRUE(Load(types, w));

    const MapDoorTypeRecord* def = types.FindMapDoorTypeRecord("default"_h);
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def->name, "default");
    EXPECT_FLOAT_EQ(def->distanceOpen, 1.5f);
    EXPECT_FLOAT_EQ(def->distanceClose, 2.5f);
    EXPECT_FLOAT_EQ(def->closeTime, 3.5f);
    EXPECT_FLOAT_EQ(def->colChangeTiming, 4.5f);
    EXPECT_EQ(def->names[3], "n4"_h);
    EXPECT_EQ(def->lockMessage, "msg_locked"_h);
    EXPECT_EQ(def->charaAnimes[0], "a_open"_h);
    EXPECT_EQ(def->charaAnimes[3], "a_revcheck"_h);
    EXPECT_FLOAT_EQ(def->distanceOpenMotion, 5.5f);
    EXPECT_FLOAT_EQ(def->lookAtHeight, 6.5f);
    EXPECT_EQ(def->isAuto, 1);
    EXPECT_FLOAT_EQ(def->useTime, 0.25f);

    const MapDoorTypeRecord* seventeen = types.FindMapDoorTypeRecord("seventeen"_h);
    EXPECT_EQ(seventeen->isAuto, 0);  // only 1 is true
    EXPECT_FLOAT_EQ(seventeen->useTime, 0.0f);
    // A name alone keeps id 0 and every parameter 0; an empty name hashes to 0 as well.
    const MapDoorTypeRecord* zero = types.FindMapDoorTypeRecord(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_FLOAT_EQ(zero->distanceClose, 0.0f);
    EXPECT_FLOAT_EQ(types.FindMapDoorTypeRecord("two"_h)->distanceOpen, 9.0f);
    // The record exists, but its id is not set from a lone name, so the name's hash does not find
    // it.
    EXPECT_EQ(types.FindMapDoorTypeRecord("name_only"_h), nullptr);
    // An unknown id falls back to the record named "default"; the same pointer comes back, not a
    // copy.
    EXPECT_EQ(types.FindMapDoorTypeOrDefault("unknown"_h), def);
    EXPECT_EQ(types.FindMapDoorTypeOrDefault("two"_h)->id, "two"_h);
    types.Release();
    // After Release there is no default record to fall back to either, so even this lookup can
    // return null.
    EXPECT_EQ(types.FindMapDoorTypeOrDefault("two"_h), nullptr);
}

TEST_F(MapDoorConfigTest, TruncatedFileIsRefusedWithoutLeaks) {
    cfgw::Writer w;
    w.Entry("DOOR_SE_GROUP_LIST_BEG").Int(1);
    w.Entry("DOOR_SE_GROUP").Str("g").Str("o");
    // The size comes from an uncut build, so the cuts below follow the file's layout if it
    // changes.
    const size_t size = w.Build().size();
    for (size_t cut : {size_t{4}, size / 2, size - 1}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        GDSMapDoorSoundConfig sounds;
        EXPECT_FALSE(Load(sounds, w, knobs)) << cut;
        EXPECT_FALSE(sounds.IsLoaded());
        EXPECT_EQ(sounds.FindDoorSeGroupRecord("g"_h), nullptr);
    }
    // Release is not called on these tables. Whatever a refused load took must be back by the time
    // they have gone out of scope.
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
