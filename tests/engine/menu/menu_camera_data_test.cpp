// The menu camera table read from camera files made with the configuration writer: both cameras
// with their settings and vectors, first-wins lookups, out-of-range vectors, lists whose counts
// do not match their records, damaged images, and the release of everything it took.
#include "engine/menu/menu_camera_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/config/config.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_file_tags.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

constexpr float kPi = 3.14159265358979f;

// Writes one camera record. The order of the calls is the file format: name, eye, target, width,
// height, angle in degrees, alternative angle, near and far clip, roll, the perspective flag,
// three extra values and the kind. A value added or moved shifts everything behind it.
void AddCamera(cfgw::Writer& w, const char* name, float eyeX, float fov, float alt, int32_t height = 1080,
               const char* kind = "3d") {
    w.Entry("MENU_CAMERA_INFO")
        .Hash(name)
        .Float(eyeX)
        .Float(2.0f)
        .Float(3.0f)
        .Float(4.0f)
        .Float(5.0f)
        .Float(6.0f)
        .Int(1920)
        .Int(height)
        .Float(fov)
        .Float(alt)
        .Float(0.5f)
        .Float(800.0f)
        .Float(0.25f)
        .Int(1)
        .Float(7.0f)
        .Float(8.0f)
        .Float(9.0f)
        .Hash(kind);
}

// A list of two cameras that take different paths: "status" gives its angle in degrees, "map"
// gives 0 there and so falls back to the alternative 40. The knobs alter the finished image, which
// lets the damage tests reuse the same content.
std::vector<uint8_t> TwoCameraImage(const cfgw::Knobs& knobs = {}) {
    cfgw::Writer w;
    w.Entry("MENU_CAMERA_INFO_LIST_BEG").Int(2);
    AddCamera(w, "status", 10.0f, 90.0f, 0.0f);
    AddCamera(w, "map", 20.0f, 0.0f, 40.0f, 720, "2d");
    w.Entry("MENU_CAMERA_INFO_LIST_END");
    return w.Build(knobs);
}

class MenuCameraData : public ::testing::Test {
protected:
    // The order of these members matters. They are destroyed in reverse, so the camera data goes
    // while its allocator and the area table still exist.
    test::TestAllocator alloc{"MENUCAM"};
    test::AllocatorTableScope areas{&alloc, {kAreaConstant}};
    CResMenuCameraData data;

    // A true result does not mean that cameras were found: an image from which nothing is taken
    // also loads, so the tests check the content separately.
    bool Load(const std::vector<uint8_t>& image) {
        return CResMenuCameraData::Parse(&data, kAreaConstant, image.data(),
                                         static_cast<uint32_t>(image.size()));
    }
    TVector4 Vector(uint16_t index) const {
        // The -1 values show whether GetVector wrote anything, since an index outside the table
        // must give zeros and not leave the vector as it was.
        TVector4 v(-1.0f, -1.0f, -1.0f, -1.0f);
        data.GetVector(index, &v);
        return v;
    }
    void ExpectEmpty() {
        EXPECT_EQ(data.FindCamera(HashName("status").value), nullptr);
        EXPECT_EQ(data.GetCameraCount(), 0u);
        EXPECT_EQ(Vector(0).x, 0.0f);
    }
    // Runs after every test, so each one is also checked for leaked blocks and wrong frees without
    // releasing the data itself.
    void TearDown() override {
        data.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
        EXPECT_EQ(alloc.BadFrees(), 0u);
    }
};

TEST_F(MenuCameraData, BothCamerasKeepTheirSettingsAndPoints) {
    ASSERT_TRUE(Load(TwoCameraImage()));
    EXPECT_TRUE(data.IsLoaded());
    EXPECT_EQ(data.GetCameraCount(), 2u);
    // The points are kept apart from the settings. Each camera adds its eye and then its target,
    // so two cameras give indices 0 and 1, then 2 and 3.
    EXPECT_EQ(data.GetVectorCount(), 4u);
    // Only a lower bound, so the size may also count other memory.
    EXPECT_GE(data.GetDataSize(), 2 * sizeof(MENU_CAMERA_INFO) + 4 * sizeof(TVector4));

    const CAMERA_SETTING* status = data.FindCamera(HashName("status").value);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->width, 1920);
    EXPECT_EQ(status->height, 1080);
    EXPECT_FLOAT_EQ(status->aspect, 1920.0f / 1080.0f);
    EXPECT_FLOAT_EQ(status->angle, kPi / 2.0f);  // degrees converted
    EXPECT_FLOAT_EQ(status->nearClip, 0.5f);
    EXPECT_FLOAT_EQ(status->farClip, 800.0f);
    EXPECT_FLOAT_EQ(status->roll, 0.25f);
    EXPECT_EQ(status->perspective, 1);
    // The record has no field for this value, nor for the reference point and the reserved values
    // checked below; they are set during loading.
    EXPECT_EQ(status->aspectMode, 2);
    EXPECT_EQ(status->extra[0], 7.0f);
    EXPECT_EQ(status->extra[2], 9.0f);
    EXPECT_EQ(status->kindHash, HashName("3d").value);
    EXPECT_EQ(status->reference.x, 0.0f);
    EXPECT_EQ(status->reserved[3], 0.0f);
    EXPECT_EQ(status->eyeIndex, 0);
    EXPECT_EQ(status->targetIndex, 1);

    const CAMERA_SETTING* map = data.FindCamera(HashName("map").value);
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(map->angle, 40.0f);  // no angle in degrees: the alternative as it stands
    EXPECT_EQ(map->kindHash, HashName("2d").value);
    EXPECT_EQ(map->eyeIndex, 2);
    EXPECT_EQ(map->targetIndex, 3);

    const TVector4 eye = Vector(map->eyeIndex);
    const TVector4 target = Vector(map->targetIndex);
    EXPECT_EQ(eye.x, 20.0f);
    EXPECT_EQ(eye.z, 3.0f);
    // The file gives three coordinates per point, and the fourth is filled with 0.
    EXPECT_EQ(eye.w, 0.0f);
    EXPECT_EQ(target.x, 4.0f);
    EXPECT_EQ(target.z, 6.0f);
}

TEST_F(MenuCameraData, LookupsAndVectorsOutsideTheTablesGiveNothing) {
    ExpectEmpty();  // before any load
    ASSERT_TRUE(Load(TwoCameraImage()));
    EXPECT_EQ(data.FindCamera(0), nullptr);
    EXPECT_EQ(data.FindCamera(HashName("absent").value), nullptr);
    // 4 is the first index past the four vectors, and 0xFFFF the largest the parameter can hold.
    for (uint16_t index : {uint16_t{4}, uint16_t{5}, uint16_t{0xFFFF}}) {
        const TVector4 v = Vector(index);
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.w, 0.0f);
    }
    data.GetVector(0, nullptr);  // no out vector: nothing happens
}

TEST_F(MenuCameraData, TheFirstCameraWithANameWins) {
    cfgw::Writer w;
    w.Entry("MENU_CAMERA_INFO_LIST_BEG").Int(2);
    AddCamera(w, "same", 1.0f, 30.0f, 0.0f);
    AddCamera(w, "same", 2.0f, 60.0f, 0.0f);
    const auto image = w.Build();
    ASSERT_TRUE(Load(image));
    const CAMERA_SETTING* found = data.FindCamera(HashName("same").value);
    ASSERT_NE(found, nullptr);
    // Both cameras have the same name hash, so the index and the eye's x of 1 are what tell the
    // first from the second.
    EXPECT_EQ(found->eyeIndex, 0);
    EXPECT_EQ(Vector(found->eyeIndex).x, 1.0f);
}

// Records beyond the announced count, records without values, records before any list head and
// a list head the memory cannot take are dropped; the rest stay.
TEST_F(MenuCameraData, RecordsThatDoNotFitAreDropped) {
    struct Case {
        const char* what;
        // The count in the list head sets how many records are taken: with 1 announced, c0 is kept
        // and the other two are dropped. 0x8000 cameras would need 65536 vectors, a number that no
        // longer fits 16 bits, so that head is refused and every record after it is lost.
        int32_t announced;
        bool emptyRecordFirst;
        bool headFirst;
        uint32_t expectFound;  // cameras "c0".."c2" found
    };
    const Case cases[] = {
        {"fewer announced than given", 1, false, true, 1},
        {"an empty record is skipped", 3, true, true, 3},
        {"no list head", 3, false, false, 0},
        {"zero announced", 0, false, true, 0},
        {"negative announced", -5, false, true, 0},
        {"more than the vector indices hold", 0x8000, false, true, 0},
        {"a camera of height 0 is dropped", 3, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cfgw::Writer w;
        if (c.headFirst) w.Entry("MENU_CAMERA_INFO_LIST_BEG").Int(c.announced);
        // This record has no values. All three cameras are still found with 3 announced, so it
        // does not use up a place.
        if (c.emptyRecordFirst) w.Entry("MENU_CAMERA_INFO");
        // The description of the case decides this branch, so rewording it would switch the
        // zero-height record off. Height 0 has to be refused because the aspect is width divided
        // by height.
        const bool zeroHeight = std::string(c.what).find("height 0") != std::string::npos;
        if (zeroHeight) AddCamera(w, "flat", 9.0f, 10.0f, 0.0f, 0);
        AddCamera(w, "c0", 1.0f, 10.0f, 0.0f);
        AddCamera(w, "c1", 2.0f, 10.0f, 0.0f);
        // Left out when the flat camera is written, which keeps three records for the three
        // announced and leaves two to be found.
        if (!zeroHeight) AddCamera(w, "c2", 3.0f, 10.0f, 0.0f);
        w.Entry("MENU_CAMERA_INFO_LIST_END");
        ASSERT_TRUE(Load(w.Build()));
        uint32_t found = 0;
        for (const char* name : {"c0", "c1", "c2"}) {
            const CAMERA_SETTING* s = data.FindCamera(HashName(name).value);
            if (s == nullptr) continue;
            ++found;
            // c0, c1 and c2 have eyes at x 1, 2 and 3, so the running count equals x only if they
            // were kept without a gap and each points to its own vector.
            EXPECT_EQ(Vector(s->eyeIndex).x, static_cast<float>(found))
                << name;  // the records keep file order
        }
        EXPECT_EQ(found, c.expectFound);
        EXPECT_EQ(data.FindCamera(HashName("flat").value), nullptr);
        data.Release();
    }
}

TEST_F(MenuCameraData, AListHeadTheMemoryRefusesLeavesTheTableEmpty) {
    // The first allocation succeeds and the second is refused. Loading still returns true, but the
    // records already taken must be given back, which TearDown checks.
    alloc.FailAfter(1);  // the records fit, the vectors do not
    ASSERT_TRUE(Load(TwoCameraImage()));
    alloc.SetFailing(false);
    ExpectEmpty();
    EXPECT_EQ(data.GetVectorCount(), 0u);
}

TEST_F(MenuCameraData, DamagedOrMissingImagesLeaveTheTableEmpty) {
    // No data, or a size of 0, is a failure and leaves the table unloaded. This differs from a
    // damaged image, which returns true below.
    EXPECT_FALSE(CResMenuCameraData::Parse(&data, kAreaConstant, nullptr, 16));
    const auto good = TwoCameraImage();
    EXPECT_FALSE(CResMenuCameraData::Parse(&data, kAreaConstant, good.data(), 0));
    EXPECT_FALSE(data.IsLoaded());

    // A cut image is no binary file: true, nothing taken. An entry count past the data reads
    // the entries that lie inside; an entry whose value count runs past the entries stops the
    // walk there, keeping the cameras before it.
    cfgw::Knobs truncated;
    truncated.truncateAt = good.size() / 2;
    cfgw::Knobs tooManyEntries;
    // The image holds four entries: the head, two cameras and the end. The reader has to stop at
    // the data and not trust the 1000.
    tooManyEntries.entryCount = 1000;
    cfgw::Writer lying;
    lying.Entry("MENU_CAMERA_INFO_LIST_BEG").Int(2);
    AddCamera(lying, "status", 10.0f, 90.0f, 0.0f);
    AddCamera(lying, "map", 20.0f, 0.0f, 40.0f);
    // This entry claims 250 values but brings one. It comes after both cameras, so they are
    // already stored when the walk stops.
    lying.Entry("MENU_CAMERA_INFO").CountByte(250).Int(1);
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        bool statusFound;
        bool mapFound;
    };
    const Case cases[] = {
        {"truncated", TwoCameraImage(truncated), false, false},
        {"entry count past the data", TwoCameraImage(tooManyEntries), true, true},
        {"value count past the entries", lying.Build(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Load(c.image));
        EXPECT_EQ(data.FindCamera(HashName("status").value) != nullptr, c.statusFound);
        EXPECT_EQ(data.FindCamera(HashName("map").value) != nullptr, c.mapFound);
        data.Release();
    }
    // The text form is not read here.
    const std::string text = "MENU_CAMERA_INFO_LIST_BEG 1;\n";
    EXPECT_TRUE(
        CResMenuCameraData::Parse(&data, kAreaConstant, text.data(), static_cast<uint32_t>(text.size())));
    ExpectEmpty();
}

TEST_F(MenuCameraData, ReleaseReturnsTheTablesAndIsSafeTwice) {
    data.Release();  // never loaded
    ASSERT_TRUE(Load(TwoCameraImage()));
    // Two blocks make up a loaded table: the records and the vectors.
    EXPECT_EQ(alloc.LiveBlocks(), 2u);
    ASSERT_TRUE(Load(TwoCameraImage()));  // a second load gives the first tables back
    EXPECT_EQ(alloc.LiveBlocks(), 2u);
    data.Release();
    // The second call finds nothing to free; a repeated free would show up as a bad one in
    // TearDown.
    data.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_FALSE(data.IsLoaded());
    EXPECT_EQ(data.GetDataSize(), 0u);
    ExpectEmpty();

    // Memory that is not owned is never freed.
    MenuCameraLoader loader;
    const auto image = TwoCameraImage();
    // Here the caller provides the loader. Parse moves both tables into the data and clears the
    // loader's pointers, so releasing the loader frees nothing and the two blocks still belong to
    // the data.
    ASSERT_TRUE(CResMenuCameraData::Parse(&data, kAreaConstant, image.data(),
                                          static_cast<uint32_t>(image.size()), &loader));
    EXPECT_EQ(loader.infos.records, nullptr);  // taken over
    EXPECT_EQ(loader.vectors.records, nullptr);
    loader.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 2u);
}

// The readers work only on a menu camera loader: another loader's context is refused.
TEST_F(MenuCameraData, ReadersRefuseAForeignLoadContext) {
    cfgw::Writer w;
    w.Entry("MENU_CAMERA_INFO_LIST_BEG").Int(2);
    const auto image = w.Build();
    CfgBinReader reader;
    ASSERT_TRUE(reader.SetTagTable(GetMenuCameraConfigTagTable()));
    ASSERT_TRUE(reader.Open(image.data(), static_cast<uint32_t>(image.size())));
    MenuCameraLoader loader;
    loader.allocatorId = kAreaConstant;
    // The loader behind this context is a real one; only the last field differs from what the
    // readers expect. The refusal therefore rests on that mark and not on the pointer.
    CfgLoadContext foreign{&loader, kAreaConstant, {}, 0x1234};
    reader.SetLoadContext(&foreign);
    // The entry read is the list head, which would normally allocate both tables for two cameras.
    // No allocation at all shows that the reader stopped before using the loader.
    reader.ReadNext(true);
    EXPECT_EQ(loader.infos.records, nullptr);
    EXPECT_EQ(alloc.AllocCalls(), 0u);
}

}  // namespace
}  // namespace varo
