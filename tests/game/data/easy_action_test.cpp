/*
 * Feeds small documents to the easy-action and route readers and checks the lists, points and
 * entry counts that result. Most documents are built once and read in both binary and text form,
 * and both results must meet the same expectations. The order of entries matters throughout: a
 * list or point array has a capacity, and detail entries apply to the type, set or point opened
 * before them. Blocks come from a counting test allocator, so a test has to release its results
 * before the fixture's final check. The remaining tests cover damaged images, the reset and handle
 * of the player entry, and tag tables run without their own context.
 */
#include "game/data/chara/easy_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/config.h"
#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
constexpr uint8_t kEasyActionArea = 14;

// Shared base of the reader tests. TearDown runs after the test body but does not release anything
// itself, so a test that leaves lists or points allocated fails there.
class EasyActionTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(alloc.LiveBlocks(), 0u); }

    // Reads the document in both forms; each gets a fresh resource.
    struct Result {
        // Held by pointer, so the resource keeps its address when a Result or the whole vector is
        // moved.
        std::unique_ptr<RES_EA_ACT_DATA> res = std::make_unique<RES_EA_ACT_DATA>();
        EaReadStats stats{};
    };
    // Element 0 comes from the binary image and element 1 from the text. Both buffers are locals
    // and are gone on return, so the tests look only at what the resources hold. The caller has to
    // pass the results to ReleaseAll.
    std::vector<Result> ReadBothForms(const cfgw::Writer& w) {
        std::vector<Result> out(2);
        const std::vector<uint8_t> image = w.Build();
        const std::optional<std::string> text = w.BuildText();
        EXPECT_TRUE(text.has_value());
        EXPECT_TRUE(ReadEasyActionData(out[0].res.get(), image.data(), static_cast<uint32_t>(image.size()),
                                       kEasyActionArea, &out[0].stats));
        EXPECT_TRUE(ReadEasyActionData(out[1].res.get(), text->data(), static_cast<uint32_t>(text->size()),
                                       kEasyActionArea, &out[1].stats));
        return out;
    }
    static void ReleaseAll(std::vector<Result>& results) {
        for (Result& r : results) r.res->ReleaseLists();
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kEasyActionArea}};
};

TEST_F(EasyActionTest, ReadersFillEveryList) {
    cfgw::Writer w;
    w.Entry("ACT_TYPE_NUM").Int(2);
    w.Entry("ACT_TYPE_BEGIN").Str("walk");
    // An index into the values of the open type, then the value: "a0" goes to values[0], and the
    // next entry puts 77 in values[3]. Slots in between can be left out.
    w.Entry("ACT_TYPE").Int(0).Str("a0");
    w.Entry("ACT_TYPE").Int(3).Int(77);  // a hash field may be written as a number
    w.Entry("ACT_TYPE_WEIGHT").Int(5);
    w.Entry("ACT_TYPE_END");
    w.Entry("ACT_TYPE_BEGIN").Str("run").Int(4);
    w.Entry("ACT_TYPE_END");
    w.Entry("ACT_SET_BEGIN").Int(2);
    w.Entry("ACT_SET").Str("set1").Str("n0").Str("n1").Str("n2").Float(2.5f);
    // The numeric values are joined with OR into one mask. 3.9 is cut to 3, and the string is
    // skipped without the entry being rejected: 0x10 | 3 | 0x100 = 0x113.
    w.Entry("ACT_ADD_ATTR").Int(0x10).Float(3.9f).Str("ignored").Int(0x100);
    w.Entry("ACT_ADD_WEIGHT").Int(8);
    w.Entry("ACT_ADD_MOT").Int(12).Str("m0").Str("m1");
    w.Entry("ACT_ADD_INTERP").Float(0.25f).Int(0);
    // The name has to belong to a type declared earlier; the next test shows an undeclared one
    // being refused.
    w.Entry("ACT_CHANGE_ACT_TYPE").Str("run");
    w.Entry("ACT_SET_END");
    // A single name is enough. The other names stay 0, and the loop time, which "set1" gave
    // inline, comes from the ACT_LOOP_TIME entry that follows.
    w.Entry("ACT_SET").Str("set2").Str("only");
    w.Entry("ACT_LOOP_TIME").Float(4.0f);
    w.Entry("ACT_SET_END");
    w.Entry("ACT_LINK_BEGIN").Int(1);
    w.Entry("ACT_LINK").Str("link").Str("l0").Str("l1").Str("l2").Str("l3").Str("l4");
    w.Entry("ACT_LINK_END");
    w.Entry("ACT_EXCLUSIVE_BEGIN").Int(2);
    w.Entry("ACT_EXCLUSIVE").Int(1).Str("ex").Str("e0");
    // The flag is read back as 1 for 1 but as 0 for -3, so a negative number does not count as
    // set.
    w.Entry("ACT_EXCLUSIVE").Int(-3).Str("ex2");
    w.Entry("ACT_EXCLUSIVE_END");
    // These entries add up over the whole document: 1 | 2 from this one and 8 from the next give
    // 11. The float 2.0 is converted to an integer first.
    w.Entry("ACT_ADD_GENERAL_ACT_ATTR").Int(1).Float(2.0f);
    w.Entry("ACT_ADD_GENERAL_ACT_ATTR").Int(8);

    auto results = ReadBothForms(w);
    for (const Result& r : results) {
        const RES_EA_ACT_DATA& d = *r.res;
        // Extra or unusable values do not make an entry rejected: the skipped string and the fifth
        // link name are both in this document, and the count is still 0.
        EXPECT_EQ(r.stats.rejected, 0u);
        ASSERT_EQ(d.types.GetCount(), 2);
        const EA_ACT_INFO* walk = d.types.FindByKey("walk"_h);
        ASSERT_NE(walk, nullptr);
        EXPECT_EQ(walk->values[0], "a0"_h);
        EXPECT_EQ(walk->values[3], 77u);
        EXPECT_EQ(walk->weight, 5);
        EXPECT_EQ(walk->beginValue, 1u);  // not given: 1
        EXPECT_EQ(d.types.FindByKey("run"_h)->beginValue, 4u);
        // No ACT_TYPE_WEIGHT was given for "run", so the weight stays at its default of -1, which
        // differs from a written 0.
        EXPECT_EQ(d.types.FindByKey("run"_h)->weight, -1);

        const EA_ACT_EX_INFO* s1 = d.sets.FindByKey("set1"_h);
        ASSERT_NE(s1, nullptr);
        EXPECT_EQ(s1->names[2], "n2"_h);
        EXPECT_EQ(s1->loopTime, 2.5f);
        EXPECT_EQ(s1->attributes, 0x10u | 3u | 0x100u);
        EXPECT_EQ(s1->weight, 8);
        EXPECT_EQ(s1->motionId, 12u);
        EXPECT_EQ(s1->motionNames[1], "m1"_h);
        EXPECT_EQ(s1->motionNames[2], 0u);
        EXPECT_EQ(s1->interpTime, 0.25f);
        EXPECT_EQ(s1->interpFlag, 0);
        EXPECT_EQ(s1->nextActType, "run"_h);
        // The document never sets a scale, so this is the default.
        EXPECT_EQ(s1->scale, 1.0f);
        const EA_ACT_EX_INFO* s2 = d.sets.FindByKey("set2"_h);
        ASSERT_NE(s2, nullptr);
        EXPECT_EQ(s2->names[0], "only"_h);
        EXPECT_EQ(s2->names[1], 0u);
        EXPECT_EQ(s2->loopTime, 4.0f);
        // "set2" has no ACT_ADD_INTERP entry, so it shows the defaults, -1 for the time and 1 for
        // the flag, where "set1" was given 0.25 and 0.
        EXPECT_EQ(s2->interpTime, -1.0f);
        EXPECT_EQ(s2->interpFlag, 1);

        const EA_ACT_LINK_INFO* link = d.links.FindByKey("link"_h);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->names[3], "l3"_h);  // the fifth name has no field
        EXPECT_EQ(d.exclusives.FindByKey("ex"_h)->flag, 1);
        EXPECT_EQ(d.exclusives.FindByKey("ex"_h)->names[0], "e0"_h);
        EXPECT_EQ(d.exclusives.FindByKey("ex2"_h)->flag, 0);
        EXPECT_EQ(d.generalAttributes, 1u | 2u | 8u);
    }
    ReleaseAll(results);
}

// Runs entries out of order or past capacity and checks by the two counters which were refused. A
// refused entry must leave the state built by earlier ones alone, so later entries still land
// where expected.
TEST_F(EasyActionTest, TypeRecordsFollowTheirOrder) {
    cfgw::Writer w;
    w.Entry("ACT_TYPE").Int(0).Int(1);  // no current type
    w.Entry("ACT_TYPE_BEGIN").Str("a");  // makes a list of capacity 1
    w.Entry("ACT_TYPE_BEGIN").Str("b");  // a type is open
    w.Entry("ACT_TYPE").Int(4).Int(9);  // index past the values: taken, no effect
    w.Entry("ACT_TYPE").Int(-1).Int(9);
    w.Entry("ACT_TYPE").Int(1);  // one value only
    w.Entry("ACT_TYPE_WEIGHT");
    // Closes type "a". From here on there is no current type, which is why the later
    // ACT_TYPE_WEIGHT is refused.
    w.Entry("ACT_TYPE_END");
    w.Entry("ACT_TYPE_BEGIN").Str("c");  // the list is full
    w.Entry("ACT_TYPE_NUM").Int(8);  // the list exists
    w.Entry("ACT_TYPE_WEIGHT").Int(3);  // no current type
    w.Entry("ACT_SET_BEGIN").Int(1);
    w.Entry("ACT_ADD_WEIGHT").Int(1);  // no current set
    w.Entry("ACT_SET").Str("s");
    // Being refused does not close "s": the ACT_CHANGE_ACT_TYPE entries below still apply to it,
    // and "a" ends up as its next type.
    w.Entry("ACT_SET").Str("t");  // full
    w.Entry("ACT_CHANGE_ACT_TYPE").Str("undeclared");
    w.Entry("ACT_CHANGE_ACT_TYPE").Str("a");
    w.Entry("ACT_LINK").Str("no list");
    w.Entry("ACT_EXCLUSIVE").Int(1).Str("no list");
    auto results = ReadBothForms(w);
    for (const Result& r : results) {
        const RES_EA_ACT_DATA& d = *r.res;
        // 7 accepted and 12 rejected make up all 19 entries, so each one is counted exactly once.
        // Adding an entry above means changing one of these two numbers.
        EXPECT_EQ(r.stats.accepted, 7u);
        EXPECT_EQ(r.stats.rejected, 12u);
        EXPECT_EQ(d.types.GetCapacity(), 1);
        const EA_ACT_INFO* a = d.types.FindByKey("a"_h);
        ASSERT_NE(a, nullptr);
        // The index entries 4 and -1 and the entry with a missing value must not have written to a
        // neighbouring slot.
        for (uint32_t v : a->values) EXPECT_EQ(v, 0u);
        EXPECT_EQ(d.sets.FindByKey("s"_h)->nextActType, "a"_h);
        EXPECT_EQ(d.sets.FindByKey("t"_h), nullptr);
    }
    ReleaseAll(results);
}

// Mended fault: a list is declared once; a repeat would re-create it over its contents.
TEST_F(EasyActionTest, RepeatedAndOutOfRangeDeclarationsAreRefused) {
    // Each tag is tried alone: four unusable declarations, one valid count of 2, one item of each
    // kind, then the repeat. Items of the other kinds are there so that one loop body serves all
    // four tags.
    for (const char* tag : {"ACT_TYPE_NUM", "ACT_SET_BEGIN", "ACT_LINK_BEGIN", "ACT_EXCLUSIVE_BEGIN"}) {
        SCOPED_TRACE(tag);
        cfgw::Writer w;
        w.Entry(tag).Int(0);
        w.Entry(tag).Int(-5);
        // Does not fit in 16 bits. Cut down it would be 4464 and look like a usable count, so it
        // has to be refused before any narrowing.
        w.Entry(tag).Int(70000);
        w.Entry(tag);
        w.Entry(tag).Int(2);
        w.Entry("ACT_TYPE_BEGIN").Str("x");
        w.Entry("ACT_SET").Str("x");
        w.Entry("ACT_LINK").Str("x");
        w.Entry("ACT_EXCLUSIVE").Int(0).Str("x");
        w.Entry(tag).Int(3);  // the repeat
        auto results = ReadBothForms(w);
        for (const Result& r : results) {
            const RES_EA_ACT_DATA& d = *r.res;
            // The order must match the numbers chosen from the tag below: types, sets, links,
            // exclusives.
            const varo::CListDataBase* lists[] = {&d.types, &d.sets, &d.links, &d.exclusives};
            const std::string t(tag);
            const int which = t == "ACT_TYPE_NUM" ? 0 : t == "ACT_SET_BEGIN" ? 1 : t == "ACT_LINK_BEGIN" ? 2 : 3;
            // The capacity of 2 shows that neither the bad counts before it nor the 3 after it
            // took effect, and the count of 1 that the item survived the repeat.
            EXPECT_EQ(lists[which]->GetCapacity(), 2);
            EXPECT_EQ(lists[which]->GetCount(), 1);
        }
        // Released and checked inside the loop, so a leaked block is reported under the tag that
        // caused it.
        ReleaseAll(results);
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
}

TEST_F(EasyActionTest, CorruptImagesNeverReadPastTheirEnd) {
    cfgw::Writer w;
    w.Entry("ACT_SET_BEGIN").Int(4);
    w.Entry("ACT_SET").Str("set").Str("n0").Str("n1").Str("n2").Float(1.0f);
    w.Entry("ACT_ADD_MOT").Int(3).Str("m0").Str("m1").Str("m2");
    w.Entry("ACT_EXCLUSIVE_BEGIN").Int(1);
    w.Entry("ACT_EXCLUSIVE")
        .Int(1)
        .Str("e")
        .Str("a")
        .Str("b")
        .Str("c")
        .Str("d")
        .Str("e")
        .Str("f")
        .Str("g")
        .Str("h");
    // The length of the undamaged image, from which the truncated variant is derived.
    const size_t size = w.Build().size();
    std::vector<cfgw::Knobs> knobs(5);
    // Each variant spoils one thing: an image seven bytes short, a count of 99 for five entries,
    // string offsets moved back by 3, strings without an end, and a string table size far larger
    // than the image.
    knobs[0].truncateAt = size - 7;
    knobs[1].entryCount = 99;
    knobs[2].stringOffsetBias = -3;
    knobs[3].unterminatedStrings = true;
    knobs[4].stringTableSize = 0xFFFFFF;
    for (const cfgw::Knobs& k : knobs) {
        const std::vector<uint8_t> bad = w.Build(k);
        RES_EA_ACT_DATA d;
        // Damage does not make the reader return false; what cannot be read is simply missing. The
        // document has one ACT_SET, so more than one set would mean that entries were made up.
        EXPECT_TRUE(ReadEasyActionData(&d, bad.data(), static_cast<uint32_t>(bad.size()), kEasyActionArea));
        EXPECT_LE(d.sets.GetCount(), 1);
        d.ReleaseLists();
    }
    cfgw::Writer lying;
    lying.Entry("ACT_SET_BEGIN").CountByte(3).Int(4);  // says 3 values, has 1
    const std::vector<uint8_t> image = lying.Build();
    RES_EA_ACT_DATA d;
    // Neither the result nor the contents are checked: the read must stay inside the image, and
    // ReleaseLists must give back whatever was made.
    ReadEasyActionData(&d, image.data(), static_cast<uint32_t>(image.size()), kEasyActionArea);
    d.ReleaseLists();
}

// Inherits the allocator, the scope and the check for live blocks from the action fixture, and
// adds the same two-form reading for routes.
class EasyRouteTest : public EasyActionTest {
protected:
    // Returns the binary result first and the text result second, with stats in the same order.
    // The routes are plain data that start out zeroed and own their point arrays, so the caller
    // has to release each one with ReleaseEasyRoute.
    std::vector<EA_ROUTE_DATA> ReadRoutes(const cfgw::Writer& w, std::vector<EaReadStats>* stats) {
        std::vector<EA_ROUTE_DATA> out(2, EA_ROUTE_DATA{});
        stats->assign(2, {});
        const std::vector<uint8_t> image = w.Build();
        const std::optional<std::string> text = w.BuildText();
        EXPECT_TRUE(text.has_value());
        ReadEasyRouteData(&out[0], image.data(), static_cast<uint32_t>(image.size()), kEasyActionArea,
                          &(*stats)[0]);
        ReadEasyRouteData(&out[1], text->data(), static_cast<uint32_t>(text->size()), kEasyActionArea,
                          &(*stats)[1]);
        return out;
    }
};

TEST_F(EasyRouteTest, PointsFillUpToTheDeclaredCount) {
    cfgw::Writer w;
    w.Entry("POINT_LOCK").Int(1);  // no point yet
    w.Entry("ROUTE_TYPE").Int(2);
    w.Entry("POINT_MAX").Int(4);
    w.Entry("POINT_MAX").Int(8);  // declared already
    // Three values leave w at 0; the next point gives a fourth and gets w = 7.
    w.Entry("POINT").Float(1).Float(2).Float(3);
    w.Entry("POINT").Float(4).Float(5).Float(6).Float(7);
    // Applies to the latest point, here points[1]: it stores 9 and sets the flag, while points[0]
    // keeps a flag of 0.
    w.Entry("POINT_LOCK").Int(9);
    w.Entry("POINT").Int(1).Int(2).Int(3);
    w.Entry("POINT").Float(0).Float(0).Float(1);
    w.Entry("POINT").Float(0).Float(0).Float(2);  // fifth of four
    // Comes with the array full and has no values; the count must stay at 4.
    w.Entry("POINT");
    std::vector<EaReadStats> stats;
    auto routes = ReadRoutes(w, &stats);
    for (size_t i = 0; i < routes.size(); ++i) {
        EA_ROUTE_DATA& r = routes[i];
        // The 11 entries split into 7 and 4. Refused are the lock before any point, the second
        // POINT_MAX, the fifth point and the empty one.
        EXPECT_EQ(stats[i].accepted, 7u);
        EXPECT_EQ(stats[i].rejected, 4u);
        EXPECT_EQ(r.routeType, 2);
        EXPECT_EQ(r.capacity, 4u);
        ASSERT_EQ(r.count, 4u);
        EXPECT_EQ(r.points[0].z, 3.0f);
        EXPECT_EQ(r.points[0].w, 0.0f);
        EXPECT_EQ(r.points[0].lockFlag, 0u);
        EXPECT_EQ(r.points[1].w, 7.0f);
        EXPECT_EQ(r.points[1].lockValue, 9u);
        EXPECT_EQ(r.points[1].lockFlag, 1u);
        EXPECT_EQ(r.points[2].y, 2.0f);  // ints convert
        ReleaseEasyRoute(&r);
    }
}

// Mended fault: counts of 0 or less, or too many to be a route, allocate nothing.
TEST_F(EasyRouteTest, PointCountsOutOfRangeAreRefused) {
    // The last two values are positive but too large. 0x40000000 times a point size that is a
    // multiple of 4 gives 0 in 32 bits, so an unchecked product could ask for a tiny block.
    for (int32_t count : {0, -1, INT32_MIN, kEaRouteMaxPoints + 1, 0x40000000}) {
        SCOPED_TRACE(count);
        cfgw::Writer w;
        w.Entry("POINT_MAX").Int(count);
        w.Entry("POINT").Float(1).Float(1).Float(1);  // no array yet: one point is made
        w.Entry("POINT").Float(2).Float(2).Float(2);
        std::vector<EaReadStats> stats;
        auto routes = ReadRoutes(w, &stats);
        for (size_t i = 0; i < routes.size(); ++i) {
            // The POINT_MAX and the second POINT. The first POINT made an array for itself alone,
            // which is full at once.
            EXPECT_EQ(stats[i].rejected, 2u);
            EXPECT_EQ(routes[i].capacity, 1u);
            EXPECT_EQ(routes[i].count, 1u);
            // The last request was for the point array, which has to be aligned to 16 bytes.
            EXPECT_EQ(alloc.LastRequestAlignment(), 16u);
            ReleaseEasyRoute(&routes[i]);
        }
    }
    // With no memory, POINT_MAX is refused although its count is valid. The POINT then tries to
    // make its own single-point array and fails too, so both entries count as rejected and there
    // is nothing to release.
    alloc.SetFailing(true);
    cfgw::Writer w;
    w.Entry("POINT_MAX").Int(4);
    w.Entry("POINT").Float(1).Float(1).Float(1);
    std::vector<EaReadStats> stats;
    auto routes = ReadRoutes(w, &stats);
    EXPECT_EQ(stats[0].rejected, 2u);
    EXPECT_EQ(routes[0].points, nullptr);
    alloc.SetFailing(false);
}

TEST(EaActPlayerTest, ResetLetsGoOfOneReferenceOnce) {
    RES_EA_ACT_DATA data;
    // Two references are taken so that dropping one leaves 1. A second drop by a repeated Reset
    // would then show as 0.
    data.AddRef();
    data.AddRef();
    EA_ACT_PLAYER entry;
    // Fills the whole object with a visible pattern, so a field that Reset fails to set keeps 0xAB
    // bytes instead of passing by luck. The pointer actData is garbage too until the next line, so
    // nothing may be called on entry before that.
    std::memset(static_cast<void*>(&entry), 0xAB, sizeof entry);
    entry.actData = &data;
    entry.main.motionId = 42;
    entry.queue[3].info.motionNames[2] = 7;
    entry.flags2 = 0xFF;
    const uint32_t kept = entry.keptValue;

    EXPECT_EQ(entry.GetActData(), &data);
    // A non-zero load handle means the data is still pending. GetActData then gives null although
    // two references are held, so callers have to expect null.
    data.SetLoadHandle(1);
    EXPECT_EQ(entry.GetActData(), nullptr);  // pending, though referenced
    data.SetLoadHandle(0);

    entry.Reset();
    EXPECT_EQ(data.GetRefCount(), 1u);
    // The first Reset also cleared actData, so this one finds no reference to drop and the count
    // stays at 1.
    entry.Reset();
    EXPECT_EQ(data.GetRefCount(), 1u);
    EXPECT_EQ(entry.GetActData(), nullptr);
    EXPECT_EQ(entry.handle, 0u);
    // The pointer leads into the object itself, so a byte-wise copy of the entry would still point
    // at the array of its source.
    EXPECT_EQ(entry.priority, entry.priorityArea);
    EXPECT_EQ(entry.priorityArea[7].info, nullptr);
    // Reset passes over this field; it still holds the fill pattern.
    EXPECT_EQ(entry.keptValue, kept);
    EXPECT_EQ(entry.main.nameHash, 0u);
    EXPECT_EQ(entry.main.loopTime, -1.0f);
    EXPECT_EQ(entry.main.weight, -1);
    EXPECT_EQ(entry.main.interpFlag, 1);
    EXPECT_EQ(entry.main.motionId, 42u);  // motions are kept
    EXPECT_EQ(entry.queue[3].info.motionNames[2], 7u);
    EXPECT_EQ(entry.queue[3].info.scale, 1.0f);
    EXPECT_EQ(entry.queue[3].serial, 0u);
    EXPECT_EQ(entry.phase, 3u);
    EXPECT_EQ(entry.blendOverride, -1.0f);
    EXPECT_EQ(entry.flags, 0);
    // Only bit 0 is cleared: 0xFF becomes 0xFE. The other bits outlive a Reset, while flags is
    // zeroed entirely.
    EXPECT_EQ(entry.flags2, 0xFE);
    EXPECT_EQ(entry.play, nullptr);
    EXPECT_EQ(entry.userParam[15], 0);

    // A referenced resource whose count has fallen to 0 is not handed out.
    RES_EA_ACT_DATA unreferenced;
    entry.actData = &unreferenced;
    EXPECT_EQ(entry.GetActData(), nullptr);
    // Cleared by hand because no reference was taken, and because unreferenced, declared after
    // entry, is destroyed first and would leave the pointer dangling.
    entry.actData = nullptr;

    // The generation sits in the upper 16 bits and the slot in the lower ones: 3 << 16 is 0x30000,
    // plus 17 (0x11) gives 0x00030011.
    const EaActPlayerHandle h = EaActPlayerHandle::Make(3, 17);
    EXPECT_EQ(h.value, 0x00030011u);
    EXPECT_EQ(h.Slot(), 17);
    EXPECT_EQ(h.Generation(), 3);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A loader that hands the table its entries without the easy-action context (another file kind's
// loader, or none) gets every entry refused, and nothing is touched.
TEST(EasyActionReaders, RefuseEntriesWithoutTheirOwnContext) {
    cfgw::Writer w;
    // One entry for each of the two tables, so each walk meets a tag that its table handles.
    w.Entry("ACT_TYPE_NUM").Int(4);
    w.Entry("POINT_MAX").Int(2);
    const std::vector<uint8_t> image = w.Build();
    for (varo::TagDispatchTable* table : {&GetEasyActionTagTable(), &GetEasyRouteTagTable()}) {
        for (bool withContext : {false, true}) {
            int dummy = 0;
            // Its data pointer leads to a lone int. A handler that took this context for its own
            // would write there, and dummy would no longer be 0.
            varo::CfgLoadContext foreign{&dummy, 8, {}, 0x12345678u};
            varo::CfgBinReader reader;
            reader.SetTagTable(*table);
            if (withContext) reader.SetLoadContext(&foreign);
            reader.Open(image.data(), static_cast<uint32_t>(image.size()));
            // A refused entry does not stop the walk, which still runs to the end and reports
            // success.
            EXPECT_TRUE(reader.Walk());
            EXPECT_EQ(dummy, 0);
        }
    }
}

}  // namespace
}  // namespace vesk
