// The skeleton resource: both byte orders, the checks that refuse damaged images untouched, the
// lookups, and the world-matrix pass (plain, no-shear, partial, camera-facing) against values
// computed here in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/model/res_skeleton.h"
#include "tests/engine/model/asset_test_support.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo::test {
namespace {

using assetwriter::SkeletonBone;
using assetwriter::SkeletonSpec;

using SkeletonTest = AssetTest;

// Builds the small skeleton that the loading tests share. Its flags cover both markers and a
// camera-facing kind: in arm's flags of 5 (binary 101), bit 0 is the marker and 5 >> 1 = 2 is the
// kind. Changing a value here means changing the literal expectations in the byte-order test.
SkeletonSpec FourBones() {
    SkeletonSpec spec;
    spec.flags = 0;
    spec.bones = {
        {.name = "root", .flags = 1, .translation = {0, 1, 0}, .tableE = 7},
        {.name = "spine", .parent = 0, .flags = 0, .rotation = {0, 0.38268343f, 0, 0.9238795f}, .translation = {0, 2, 0}},
        {.name = "head", .parent = 1, .flags = 1, .scale = {2, 2, 2}, .translation = {0, 0, 3}},
        {.name = "arm", .parent = 1, .flags = 5, .translation = {1, 0, 0}},
    };
    // Twelve floats fill a 3x4 matrix row by row, so element 7, the 2 in the second row, is read
    // back as m[1][3].
    spec.bones[3].matrixB = {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3};
    // The side tables get values whose bytes differ from one another, such as 0x11223344, so a
    // field that is left unswapped or swapped at the wrong width shows up in the byte-by-byte
    // comparison. Only a few fields are set by hand; the others keep their defaults.
    assetwriter::SkeletonTableF f;
    f.a[0] = 0x11223344;
    f.b[1] = 0x5566;
    f.c[4] = 0x778899AA;
    f.d[0] = 0xBBCC;
    f.bytes[3] = 9;
    spec.tableF = {f};
    spec.tableG = {{0x0102, 0x0304}};
    spec.tableH = {{0x0A0B, 0x0C0D, {1, 2, 0x01020304}}};
    return spec;
}

TEST_F(SkeletonTest, ReadsTheSameInBothByteOrders) {
    assetwriter::SkeletonLayout layout;
    const auto image = assetwriter::WriteSkeleton(FourBones(), &layout);
    const auto native = image.Emit(false);
    for (const bool swap : kBothOrders) {
        SCOPED_TRACE(swap);
        CResSkeleton skeleton;
        // Setup converts the image in place, so this pointer later shows the converted bytes. Both
        // orders have the same length, which is why the native size is passed for either one.
        void* data = Loaded(image.Emit(swap));
        ASSERT_TRUE(skeleton.Setup(kArea, data, static_cast<uint32_t>(native.size())));
        EXPECT_TRUE(skeleton.IsLoaded());
        EXPECT_EQ(skeleton.GetHeaderWord(), kTagQ7SK);
        EXPECT_EQ(skeleton.GetDataSize(), native.size());
        EXPECT_EQ(skeleton.GetBoneCount(), 4u);
        const uint8_t* converted = static_cast<const uint8_t*>(data);
        EXPECT_EQ(converted[8], 0);  // the flag reads 0 once converted
        // Every byte reads as written natively, except the first u16 of each table H record,
        // which the reader leaves as stored.
        for (size_t i = 0; i < native.size(); ++i) {
            const bool hFirst = i >= layout.tableH && i < layout.tableH + 2;
            if (!hFirst) {
                ASSERT_EQ(converted[i], native[i]) << "byte " << i;
            }
        }
        // Checks the two bytes the loop skipped. The table stores 0x0A0B, which reads the same in
        // a native image, but as 0x0B0A in an image of the other order because the reader does not
        // swap it.
        const uint16_t hFirst = LoadU16(converted + layout.tableH);
        EXPECT_EQ(hFirst, swap ? 0x0B0A : 0x0A0B);

        const char* names[] = {"root", "spine", "head", "arm"};
        for (uint16_t b = 0; b < 4; ++b) {
            EXPECT_EQ(skeleton.FindBone(CalcNameHash(names[b])), b);
            EXPECT_EQ(skeleton.GetBoneNameHash(b), CalcNameHash(names[b]));
        }
        // The second argument is the result for a hash that is not found. 77 lies outside the four
        // bones, so it cannot be mistaken for a real index.
        EXPECT_EQ(skeleton.FindBone("leg"_h, 77), 77);
        // The hashes are deliberately not in bone order and include an unknown one: results must
        // follow the order of the query, and a miss fills its own slot with 0xFFFF without
        // shifting the slots after it.
        const uint32_t hashes[] = {"arm"_h, "leg"_h, "root"_h};
        uint16_t found[3];
        skeleton.FindBoneIndices(hashes, 3, found, 0xFFFF);
        EXPECT_EQ(found[0], 3);
        EXPECT_EQ(found[1], 0xFFFF);
        EXPECT_EQ(found[2], 0);
        EXPECT_EQ(skeleton.GetParent(2), 1);
        EXPECT_EQ(skeleton.GetParent(3), 1);
        uint8_t markers[4];
        // The return value is the number of bones, not of set markers: the flags 1, 0, 1 and 5
        // have bit 0 set in three bones, yet 4 comes back.
        EXPECT_EQ(skeleton.CopyBoneMarkers(markers), 4);
        EXPECT_EQ(markers[0], 1);
        EXPECT_EQ(markers[1], 0);
        EXPECT_EQ(markers[3], 1);
        EXPECT_EQ(skeleton.GetCameraFacingKind(3), 2);
        EXPECT_EQ(skeleton.GetBindPose(2).scale.y, 2.0f);
        EXPECT_EQ(skeleton.GetBindPose(1).rotation.y, 0.38268343f);
        EXPECT_EQ(skeleton.GetMatrixB(3).m[1][3], 2.0f);
        EXPECT_EQ(skeleton.GetBindMatrix(1).m[1][3], 3.0f);  // root's y 1 + spine's 2
        skeleton.Release();
        EXPECT_FALSE(skeleton.IsLoaded());
    }
}

TEST_F(SkeletonTest, AnEmptySkeletonReadsAsNoBones) {
    CResSkeleton skeleton;
    EXPECT_FALSE(skeleton.IsLoaded());
    // A skeleton that was never set up still answers its getters like a header without bones: the
    // normal tag, a size of 64 and a count of 0.
    EXPECT_EQ(skeleton.GetDataSize(), 64u);
    EXPECT_EQ(skeleton.GetHeaderWord(), kTagQ7SK);
    EXPECT_EQ(skeleton.GetBoneCount(), 0u);
    EXPECT_EQ(skeleton.FindBone("root"_h, 3), 3);
    TMatrix34 world{};
    // A sentinel: with no bones the update must not write even the first matrix, so the 5 has to
    // survive the call.
    world.m[0][0] = 5.0f;
    BONE_POSE pose;
    skeleton.UpdateAllWorldMatrices(&world, &pose);
    EXPECT_EQ(world.m[0][0], 5.0f);
}

TEST_F(SkeletonTest, ReleaseFreesOnlyOwnedImages) {
    const auto bytes = assetwriter::WriteSkeleton(FourBones()).Emit(false);
    CResSkeleton owned;
    ASSERT_TRUE(owned.Setup(kArea, Loaded(bytes), static_cast<uint32_t>(bytes.size())));
    owned.Release();
    EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    void* lent = Loaded(bytes);
    CResSkeleton borrowed;
    // The extra bit in the area id marks the block as lent, so Release drops the skeleton's use of
    // it but leaves the allocation live.
    ASSERT_TRUE(borrowed.Setup(kArea | kAreaNotOwned, lent, static_cast<uint32_t>(bytes.size())));
    borrowed.Release();
    EXPECT_EQ(m_alloc.LiveBlocks(), 1u);
    // The block still belongs to the test after Release, so it is freed here.
    Free(lent);
}

// Each case damages a written image; the reader must refuse it and leave every byte alone.
struct SkeletonDamage {
    // Label shown in the failure trace, so a failing case can be told from its neighbours in the
    // loop.
    const char* what;
    // Edits the image bytes in place. The layout gives the offsets of tables that move with the
    // content, and the bool tells the edit to write its value in the image's own byte order, so
    // that the reader sees the intended number in both runs.
    std::function<void(std::vector<uint8_t>&, const assetwriter::SkeletonLayout&, bool)> apply;
};

TEST_F(SkeletonTest, RefusesDamagedImagesUntouched) {
    assetwriter::SkeletonLayout layout;
    const auto image = assetwriter::WriteSkeleton(FourBones(), &layout);
    // Each case breaks one rule and leaves the rest of the image valid. Table positions in the
    // header count 4-byte units from the data start, so 0x4000 points 65536 bytes in. Parents are
    // u16, so parents + 4 is bone 2, and giving it parent 3 breaks the rule that a parent comes
    // before its child. Name order entries must stay below the bone count, so 4 is the first bad
    // value for four bones.
    const SkeletonDamage cases[] = {
        {"one byte short", [](auto& b, auto&, bool) { b.pop_back(); }},
        {"another tag", [](auto& b, auto&, bool) { std::memcpy(b.data(), "Q7MT", 4); }},
        {"header size past the file", [](auto& b, auto&, bool s) { PutU16(b, 4, 0xFFF0, s); }},
        {"data size past the file",
         [](auto& b, auto&, bool s) { PutU32(b, 12, static_cast<uint32_t>(b.size()), s); }},
        {"data area inside the header", [](auto& b, auto&, bool s) { PutU16(b, 10, 8, s); }},
        {"bind pose past the end", [](auto& b, auto&, bool s) { PutU16(b, 0x26, 0xFFFF, s); }},
        {"name order past the end", [](auto& b, auto&, bool s) { PutU16(b, 0x2C, 0x4000, s); }},
        {"too many bones", [](auto& b, auto&, bool s) { PutU16(b, 0x20, 400, s); }},
        {"table F count", [](auto& b, auto&, bool) { b[0x23] = 200; }},
        {"table H count", [](auto& b, auto&, bool) { b[0x39] = 200; }},
        {"parent after its bone", [](auto& b, auto& l, bool s) { PutU16(b, l.parents + 4, 3, s); }},
        {"name order entry past the bones",
         [](auto& b, auto& l, bool s) { PutU16(b, l.nameOrder + 2, 4, s); }},
    };
    for (const bool swap : kBothOrders) {
        for (const SkeletonDamage& damage : cases) {
            SCOPED_TRACE(std::string(damage.what) + (swap ? " (other order)" : ""));
            auto bytes = image.Emit(swap);
            damage.apply(bytes, layout, swap);
            // Copied after the damage is applied, so the later comparison catches only changes
            // made by Setup, such as a conversion begun before the checks were finished.
            const std::vector<uint8_t> before = bytes;
            CResSkeleton skeleton;
            const uint32_t reports = GetBadDataReportCount();
            // The id is an owning one, but the buffer belongs to a vector. A damaged image must
            // therefore stay with the caller; only the refusal of a later version gives an owned
            // block back.
            EXPECT_FALSE(skeleton.Setup(kArea, bytes.data(), static_cast<uint32_t>(bytes.size())));
            EXPECT_EQ(GetBadDataReportCount(), reports + 1);  // each refusal is reported once
            EXPECT_FALSE(skeleton.IsLoaded());
            EXPECT_EQ(skeleton.GetAllocatorId(), 0u);
            EXPECT_EQ(bytes, before);
        }
    }
    // A misaligned image is refused too.
    std::vector<uint8_t> shifted(image.Size() + 1);
    const auto bytes = image.Emit(false);
    std::memcpy(shifted.data() + 1, bytes.data(), bytes.size());
    CResSkeleton skeleton;
    EXPECT_FALSE(skeleton.Setup(kArea, shifted.data() + 1, static_cast<uint32_t>(bytes.size())));
}

// A version above 103 is refused; the block goes back to its area when the area owns it
// (ids 1..127) and stays with the caller for id 0 and ids with bit 7 set.
TEST_F(SkeletonTest, ALaterVersionIsRefusedAndAnOwnedBlockGivenBack) {
    const std::pair<uint8_t, bool> cases[] = {{kArea, true}, {kArea | kAreaNotOwned, false}, {0, false}};
    for (const bool swap : kBothOrders) {
        for (const auto& [area, freed] : cases) {
            SCOPED_TRACE(testing::Message() << "area " << int{area} << (swap ? " (other order)" : ""));
            SkeletonSpec spec = FourBones();
            spec.version = 104;
            const auto bytes = assetwriter::WriteSkeleton(spec).Emit(swap);
            void* block = Loaded(bytes);
            CResSkeleton skeleton;
            // Starts as the opposite of the expected answer, so the check below fails if Setup
            // returns without writing the flag.
            bool givenBack = !freed;
            EXPECT_FALSE(skeleton.Setup(area, block, static_cast<uint32_t>(bytes.size()), &givenBack));
            EXPECT_EQ(givenBack, freed);
            EXPECT_FALSE(skeleton.IsLoaded());
            EXPECT_EQ(m_alloc.LiveBlocks(), freed ? 0u : 1u);
            EXPECT_EQ(m_alloc.BadFrees(), 0u);
            // The allocator is shared by the passes of this loop, so a block left behind would
            // make the next LiveBlocks check count one too many.
            if (!freed) Free(block);
        }
    }
}

// The node-name block: the names read back in bone order from either byte order; a block whose
// names run past its length, or a length past the image, refuses the whole image untouched.
TEST_F(SkeletonTest, NodeNamesReadBackAndDamagedNameBlocksAreRefused) {
    SkeletonSpec spec = FourBones();
    spec.withNames = true;
    assetwriter::SkeletonLayout layout;
    const auto image = assetwriter::WriteSkeleton(spec, &layout);
    for (const bool swap : kBothOrders) {
        SCOPED_TRACE(swap);
        CResSkeleton skeleton;
        const auto native = image.Emit(false);
        ASSERT_TRUE(skeleton.Setup(kArea, Loaded(image.Emit(swap)), static_cast<uint32_t>(native.size())));
        // Points at the first name, past the length word. The names lie back to back, each with
        // its terminating zero, so stepping by strlen + 1 reaches the next one; nothing marks the
        // end, and a caller has to stop after the bone count.
        const char* name = skeleton.GetNodeNameBlock();
        ASSERT_NE(name, nullptr);
        for (const char* expected : {"root", "spine", "head", "arm"}) {
            EXPECT_STREQ(name, expected);
            name += std::strlen(name) + 1;
        }
    }
    // The block starts with a u32 length. The four names with their zeros take 5 + 6 + 5 + 4 = 20
    // bytes, so a length of 12 cuts the list short, while 0x10000 runs beyond the file. The last
    // case moves the block itself through its header field at 0x3A.
    const SkeletonDamage cases[] = {
        {"a name past the block", [](auto& b, auto& l, bool s) { PutU32(b, l.names, 12, s); }},
        {"a length past the image", [](auto& b, auto& l, bool s) { PutU32(b, l.names, 0x10000, s); }},
        {"the block past the image", [](auto& b, auto&, bool s) { PutU16(b, 0x3A, 0xFFF0, s); }},
    };
    for (const bool swap : kBothOrders) {
        for (const SkeletonDamage& damage : cases) {
            SCOPED_TRACE(std::string(damage.what) + (swap ? " (other order)" : ""));
            auto bytes = image.Emit(swap);
            damage.apply(bytes, layout, swap);
            const std::vector<uint8_t> before = bytes;
            CResSkeleton skeleton;
            EXPECT_FALSE(skeleton.Setup(kArea, bytes.data(), static_cast<uint32_t>(bytes.size())));
            EXPECT_EQ(bytes, before);
        }
    }
    // A table laid over the names: read as it stands in this order; in the other order its
    // conversion would swap the names' bytes, so the image is refused untouched.
    const uint16_t overNames = static_cast<uint16_t>((layout.names + 4 - layout.dataStart) / 4);
    for (const bool swap : kBothOrders) {
        SCOPED_TRACE(swap ? "table over the names (other order)" : "table over the names");
        auto bytes = image.Emit(swap);
        PutU16(bytes, 0x30, overNames, swap);  // table E
        const std::vector<uint8_t> before = bytes;
        CResSkeleton skeleton;
        void* loaded = Loaded(bytes);
        const bool taken = skeleton.Setup(kArea, loaded, static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(taken, !swap);
        // A refused block was not taken over, so the test compares it and frees it. An accepted
        // one belongs to the skeleton, and freeing it here would free it twice.
        if (!taken) {
            EXPECT_EQ(std::memcmp(loaded, before.data(), before.size()), 0);
            Free(loaded);
        }
    }
    CResSkeleton plain;
    const auto bytes = assetwriter::WriteSkeleton(FourBones()).Emit(false);
    ASSERT_TRUE(plain.Setup(kArea, Loaded(bytes), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(plain.GetNodeNameBlock(), nullptr);
}

TEST_F(SkeletonTest, TablesSharingBytesAreRefusedOnlyWhenConverted) {
    // The name hashes laid over the second matrix table: readable as they stand, but converting
    // the order would swap the shared bytes twice.
    for (const bool swap : kBothOrders) {
        auto bytes = assetwriter::WriteSkeleton(FourBones()).Emit(swap);
        // Copies one table position over the other as raw bytes. Both fields are u16 in the same
        // order, so no swap is needed, whichever order the image has.
        std::memcpy(bytes.data() + 0x28, bytes.data() + 0x24, 2);
        const std::vector<uint8_t> before = bytes;
        CResSkeleton skeleton;
        EXPECT_EQ(skeleton.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())), !swap);
        if (swap) { EXPECT_EQ(bytes, before); }
    }
}

// ---- world matrices ----

struct Dmat {
    double m[3][4];
};

// Builds translation * rotation * scale. The scale multiplies columns, so axis j ends up with
// length s[j]. The quaternion must have unit length, as it is not normalised here. For example, a
// quarter turn about Z with scale (1, 2, 3) gives m[1][0] = 1, m[0][1] = -2 and m[2][2] = 3.
Dmat PoseMatrixD(const BONE_POSE& p) {
    const double x = p.rotation.x, y = p.rotation.y, z = p.rotation.z, w = p.rotation.w;
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    const double s[3] = {p.scale.x, p.scale.y, p.scale.z};
    const double t[3] = {p.translation.x, p.translation.y, p.translation.z};
    Dmat out{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out.m[i][j] = r[i][j] * s[j];
        out.m[i][3] = t[i];
    }
    return out;
}

// Multiplies parent a by child b as if both had a fourth row of 0, 0, 0, 1. That row is why a's
// translation is added in column 3 only: a parent at y 1 without rotation and a child at y 2 give
// 1 + 2 = 3.
Dmat MulD(const Dmat& a, const Dmat& b) {
    Dmat out{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double v = j == 3 ? a.m[i][3] : 0.0;
            for (int k = 0; k < 3; ++k) v += a.m[i][k] * b.m[k][j];
            out.m[i][j] = v;
        }
    }
    return out;
}

void ExpectNear(const TMatrix34& got, const Dmat& want, double tolerance = 1e-5) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], want.m[i][j], tolerance) << i << "," << j;
    }
}

// Length of column c, which is the scale that the matrix applies along that local axis.
float AxisLength(const TMatrix34& m, int c) {
    return std::sqrt(m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c]);
}

// A skeleton loaded from a written image, kept for the test.
struct SkeletonRig {
    explicit SkeletonRig(const SkeletonSpec& spec) : bytes(assetwriter::WriteSkeleton(spec).Emit(false)) {
        // EXPECT is used because the fatal ASSERT macros return from the function and cannot be
        // used in a constructor. A failed load is reported, but the test carries on with an
        // unloaded skeleton.
        EXPECT_TRUE(skeleton.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    std::vector<uint8_t> bytes;
    CResSkeleton skeleton;
};

// Arguments come in the order scale, rotation (x, y, z, w), translation. The unused fourth
// component of scale and translation is set to 0.
BONE_POSE Pose(std::array<float, 3> s, std::array<float, 4> q, std::array<float, 3> t) {
    BONE_POSE p;
    p.scale = TVector4(s[0], s[1], s[2], 0);
    p.rotation = TVector4(q[0], q[1], q[2], q[3]);
    p.translation = TVector4(t[0], t[1], t[2], 0);
    return p;
}

TEST_F(SkeletonTest, OneBoneIsItsPoseMatrix) {
    SkeletonSpec spec;
    spec.bones = {{.name = "only"}};
    SkeletonRig rig(spec);
    const BONE_POSE pose = Pose({1, 2, 3}, {0, 0, 0.70710678f, 0.70710678f}, {4, 5, 6});
    TMatrix34 world[1];
    rig.skeleton.UpdateAllWorldMatrices(world, &pose);
    ExpectNear(world[0], PoseMatrixD(pose));
}

// With flags 1, the scales multiply axis by axis, apart from the rotation: (1, 1, 2) * (1, 1, 1)
// leaves the length 2 on the child's Z. With flags 0 the full matrices multiply, so the root's Z
// scale stretches whichever child axis points along it. After the quarter turn that is the child's
// Y, and the 2 moves there.
TEST_F(SkeletonTest, NonUniformScaleGivesNoShearChildrenOnlyWhenAsked) {
    // Root scale (1, 1, 2); child turned 90 degrees about X with scale 1.
    const BONE_POSE local[2] = {Pose({1, 1, 2}, {0, 0, 0, 1}, {0, 0, 0}),
                                Pose({1, 1, 1}, {0.70710678f, 0, 0, 0.70710678f}, {0, 1, 0})};
    for (const uint8_t flags : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(flags);
        SkeletonSpec spec;
        spec.flags = flags;
        spec.bones = {{.name = "root"}, {.name = "child", .parent = 0}};
        SkeletonRig rig(spec);
        TMatrix34 world[2];
        rig.skeleton.UpdateAllWorldMatrices(world, local);
        if (flags == 1) {
            EXPECT_NEAR(AxisLength(world[1], 0), 1.0f, 1e-6);
            EXPECT_NEAR(AxisLength(world[1], 1), 1.0f, 1e-6);
            EXPECT_NEAR(AxisLength(world[1], 2), 2.0f, 1e-6);
            // The child's Y axis points along the parent's Z, unit length; no shear.
            EXPECT_NEAR(world[1].m[2][1], 1.0f, 1e-6);
        } else {
            ExpectNear(world[1], MulD(PoseMatrixD(local[0]), PoseMatrixD(local[1])));
            EXPECT_NEAR(AxisLength(world[1], 1), 2.0f, 1e-6);
            EXPECT_NEAR(AxisLength(world[1], 2), 1.0f, 1e-6);
        }
        // The child sits at y 1 and the root's Y scale is 1, so the position is the same in both
        // modes.
        EXPECT_NEAR(world[1].m[1][3], 1.0f, 1e-6);
    }
}

// A chain 0-1-2-3-4 with a branch: bone 5 under 2, 6 under 5, 7 under 1.
SkeletonSpec Branching(uint8_t flags) {
    SkeletonSpec spec;
    spec.flags = flags;
    // Parents come before their children, as the reader demands. Bone 7 follows the subtree of
    // bone 5 but hangs under 1, so an update that simply ran from 5 to the end of the list would
    // wrongly touch it.
    const int parents[8] = {-1, 0, 1, 2, 3, 2, 5, 1};
    for (int i = 0; i < 8; ++i) spec.bones.push_back({.name = "b" + std::to_string(i), .parent = parents[i]});
    return spec;
}

std::vector<BONE_POSE> BranchingPose() {
    std::vector<BONE_POSE> local;
    for (int i = 0; i < 8; ++i) {
        const float a = 0.1f * static_cast<float>(i);
        // The sine and cosine of a form a unit quaternion that turns by 2a about X, so bone 3
        // turns by 0.6 radians. Only bone 2 gets a Y scale of 1.5; this uneven scale above bones 3
        // to 6 makes the plain and no-shear modes give different results there.
        local.push_back(Pose({1, 1 + 0.5f * (i == 2), 1}, {std::sin(a), 0, 0, std::cos(a)},
                             {0.5f, static_cast<float>(i), 0}));
    }
    return local;
}

TEST_F(SkeletonTest, PartialRecomputationTouchesOnlyTheDirtySubtree) {
    for (const uint8_t flags : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(flags);
        SkeletonRig rig(Branching(flags));
        std::vector<BONE_POSE> local = BranchingPose();
        TMatrix34 full[8];
        rig.skeleton.UpdateAllWorldMatrices(full, local.data());
        // Move bone 5; from bone 5 only 5 and 6 change.
        local[5].translation.x = 3.0f;
        TMatrix34 expected[8];
        rig.skeleton.UpdateAllWorldMatrices(expected, local.data());
        TMatrix34 world[8];
        // The partial update reads the matrix of bone 5's parent, bone 2, from this array, so the
        // array must already hold a finished full pass.
        for (int i = 0; i < 8; ++i) world[i] = full[i];
        world[7].m[0][0] = 99.0f;  // a stale value outside the subtree stays as it is
        rig.skeleton.UpdateWorldMatrices(world, local.data(), 5);
        for (int i = 0; i < 8; ++i) {
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 4; ++c) {
                    const float want = (i == 5 || i == 6) ? expected[i].m[r][c] : (i == 7 && r == 0 && c == 0) ? 99.0f
                                                                                                  : full[i].m[r][c];
                    EXPECT_NEAR(world[i].m[r][c], want, 1e-5) << "bone " << i;
                }
            }
        }
        // With the root dirty the whole skeleton is recomputed.
        uint32_t dirty[1] = {1};
        rig.skeleton.UpdateWorldMatricesPartial(world, local.data(), 0, dirty);
        for (int i = 0; i < 8; ++i) {
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 4; ++c) EXPECT_NEAR(world[i].m[r][c], expected[i].m[r][c], 1e-5) << i;
            }
        }
    }
}

TEST_F(SkeletonTest, CameraFacingBones) {
    // Bone 1 faces the camera by its kind; the camera sits at (0, 0, 10) looking down -Z, up +Y.
    TMatrix34 camera{};
    camera.m[0][0] = camera.m[1][1] = camera.m[2][2] = 1.0f;
    camera.m[2][3] = 10.0f;
    struct Case {
        uint8_t kind;
        float w;  // local rotation w (about Z)
    };
    // A w of 1 means no local rotation; 0.5 means a turn of 120 degrees about Z. Kinds 1 and 3 run
    // with both, to show that the local rotation is added on top of the facing.
    for (const Case c : {Case{1, 1.0f}, Case{1, 0.5f}, Case{2, 1.0f}, Case{3, 1.0f}, Case{3, 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << " w " << c.w);
        SkeletonSpec spec;
        spec.flags = 2;
        // The kind sits above the marker bit in the bone flags, hence the shift by one.
        spec.bones = {{.name = "root"}, {.name = "sprite", .parent = 0, .flags = static_cast<uint8_t>(c.kind << 1)}};
        SkeletonRig rig(spec);
        // Makes the quaternion unit length: for w = 0.5, s is the square root of 0.75, about
        // 0.866.
        const float s = std::sqrt(1.0f - c.w * c.w);
        const BONE_POSE local[2] = {Pose({1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0}),
                                    Pose({1, 1, 1}, {0, 0, s, c.w}, {2, 0, 0})};
        TMatrix34 world[2];
        rig.skeleton.UpdateAllWorldMatrices(world, local, &camera);
        // Expected basis before the local rotation.
        Dmat basis{};
        if (c.kind == 1) {
            // Z toward the camera, X = up x Z, Y = Z x X.
            const double d[3] = {-2, 0, 10};
            const double len = std::sqrt(104.0);
            const double z[3] = {d[0] / len, d[1] / len, d[2] / len};
            double x[3] = {z[2], 0, -z[0]};  // (0,1,0) x z
            const double lx = std::sqrt(x[0] * x[0] + x[2] * x[2]);
            x[0] /= lx;
            x[2] /= lx;
            const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
            for (int r = 0; r < 3; ++r) {
                basis.m[r][0] = x[r];
                basis.m[r][1] = y[r];
                basis.m[r][2] = z[r];
            }
        } else if (c.kind == 2) {
            // Y stays; X = Y x d (toward -Z from (2,0,0) to (0,0,10)); Z = X x Y.
            const double len = std::sqrt(104.0);
            // The camera and the bone are at the same height here, so turning about Y alone gives
            // the same basis as kind 1.
            const double dn[3] = {-2 / len, 0, 10 / len};
            double x[3] = {dn[2], 0, -dn[0]};
            const double lx = std::sqrt(x[0] * x[0] + x[2] * x[2]);
            x[0] /= lx;
            x[2] /= lx;
            for (int r = 0; r < 3; ++r) basis.m[r][0] = x[r];
            basis.m[1][1] = 1;
            basis.m[0][2] = -x[2];
            basis.m[2][2] = x[0];
        } else {
            // The camera's axes with X and Z reversed, a half turn about Y. Unlike the other two
            // kinds, the bone's offset of 2 along X does not tilt the result.
            basis.m[0][0] = -1;
            basis.m[1][1] = 1;
            basis.m[2][2] = -1;
        }
        if (c.w < 0.9999f && c.kind != 2) {
            const Dmat rot = PoseMatrixD(local[1]);
            Dmat r = rot;
            // Only the rotation may be applied in the facing frame. If the translation stayed,
            // MulD would turn it by the basis and add it to the position that is set below.
            for (int i = 0; i < 3; ++i) r.m[i][3] = 0;
            basis = MulD(basis, r);
        }
        // The root is the identity, so the bone's world position is its local translation (2, 0,
        // 0); facing changes the axes but not the position.
        basis.m[0][3] = 2;
        ExpectNear(world[1], basis);
        // Without a camera the plain product runs.
        rig.skeleton.UpdateAllWorldMatrices(world, local);
        ExpectNear(world[1], PoseMatrixD(local[1]));
    }
}

TEST_F(SkeletonTest, CameraFacingKeepsAxisLengthsAndSkipsADegenerateDirection) {
    TMatrix34 camera{};
    camera.m[0][0] = camera.m[1][1] = camera.m[2][2] = 1.0f;
    camera.m[1][3] = 10.0f;  // straight above the bone: the direction is parallel to up
    SkeletonSpec spec;
    spec.flags = 2;
    spec.bones = {{.name = "root"}, {.name = "sprite", .parent = 0, .flags = 1 << 1}};
    SkeletonRig rig(spec);
    const BONE_POSE local[2] = {Pose({1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0}),
                                Pose({2, 3, 4}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0})};
    TMatrix34 world[2];
    rig.skeleton.UpdateAllWorldMatrices(world, local, &camera);
    // Up crossed with a direction parallel to it is zero and cannot be normalised into an X axis,
    // so the bone keeps its ordinary world matrix.
    ExpectNear(world[1], PoseMatrixD(local[1]));  // left unchanged
    // The direction becomes (5, 10, 0), and its cross product with up is no longer zero, so facing
    // applies. It replaces the axis directions, but each axis must keep its scaled length of 2, 3
    // or 4.
    camera.m[0][3] = 5.0f;  // now off to the side
    rig.skeleton.UpdateAllWorldMatrices(world, local, &camera);
    EXPECT_NEAR(AxisLength(world[1], 0), 2.0f, 1e-5);
    EXPECT_NEAR(AxisLength(world[1], 1), 3.0f, 1e-5);
    EXPECT_NEAR(AxisLength(world[1], 2), 4.0f, 1e-5);
}

}  // namespace
}  // namespace varo::test
