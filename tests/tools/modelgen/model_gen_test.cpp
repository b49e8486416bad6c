// The sample model generator: every model of the sample table builds, and its skeleton, motions,
// mesh and texture pack read back through the engine's own readers; a damaged table is refused
// with its line.
#include "tools/modelgen/model_gen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/foundation/hash.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/render/res_texture.h"
#include "tests/support/test_allocator.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

using modelgen::BuildModel;
using modelgen::ParseModelTable;

modelgen::ModelTable SampleTable() {
    std::ifstream in(TestDataDir() + "/../../data/model/models.txt");
    std::stringstream text;
    text << in.rdbuf();
    return ParseModelTable(text.str());
}

TEST(ModelGenTest, EverySampleModelReadsBackThroughTheEngine) {
    const modelgen::ModelTable table = SampleTable();
    ASSERT_EQ(table.error, "");
    ASSERT_GE(table.models.size(), 20u);
    TestAllocator alloc;
    AllocatorTableScope scope(&alloc, {3});
    for (const modelgen::ModelEntry& entry : table.models) {
        SCOPED_TRACE(entry.name);
        modelgen::ModelFiles files = BuildModel(table, entry);
        ASSERT_EQ(files.error, "");
        CResSkeleton skeleton;
        ASSERT_TRUE(skeleton.Setup(kAreaNotOwned, files.skeleton.data(), static_cast<uint32_t>(files.skeleton.size())));
        EXPECT_EQ(skeleton.GetBoneCount(), files.boneCount);
        // The inverse bind matrix takes the bone's bind place back to the origin: the root's
        // bind place is its own offset.
        EXPECT_FLOAT_EQ(skeleton.GetMatrixB(0).m[1][3], -skeleton.GetBindPose(0).translation.y);

        CResMesh mesh;
        ASSERT_TRUE(mesh.Setup(kAreaNotOwned | 3, files.mesh.data(), static_cast<uint32_t>(files.mesh.size())));
        ASSERT_EQ(mesh.GetPrimitiveCount(), 1u);
        EXPECT_EQ(mesh.GetPrimitive(0).vertexCount, files.vertexCount);
        EXPECT_EQ(files.vertexCount % 24, 0u);  // boxes of four corners a face
        EXPECT_EQ(mesh.GetPrimitive(0).triangleCount, files.vertexCount / 2);
        EXPECT_EQ(mesh.BindSkeleton(&skeleton), files.boneCount);
        EXPECT_EQ(mesh.IsSkinned(), entry.shape != "ground");
        EXPECT_EQ(mesh.GetTextureSlotName(0), CalcNameHash((entry.name + "_tex").c_str()));
        const uint32_t stride = entry.shape == "ground" ? 32 : 44;
        EXPECT_EQ(files.companion.size(), (stride * files.vertexCount + 3) / 4 * 4 + files.vertexCount * 3);
        mesh.Release();

        CResTexture pack;
        ASSERT_TRUE(pack.Setup(kAreaNotOwned | 3, files.texturePack.data(), static_cast<uint32_t>(files.texturePack.size())));
        EXPECT_LT(pack.FindTextureIndex(CalcNameHash((entry.name + "_tex").c_str())), pack.GetTextureCount());
        pack.Release();

        // The object file names the model's own files.
        EXPECT_NE(files.objectText.find("\"#/" + entry.folder + "/" + entry.name + ".q7sk\""), std::string::npos);
        EXPECT_NE(files.objectText.find("\"" + entry.name + ".q7md\""), std::string::npos);
        if (entry.shape == "ground") {
            EXPECT_TRUE(files.motions.empty());
            continue;
        }
        CResAnime anime;
        ASSERT_TRUE(anime.Setup(kAreaNotOwned, files.motions.data(), static_cast<uint32_t>(files.motions.size())));
        if (entry.shape == "box" || entry.shape == "sword") {
            EXPECT_LT(anime.FindMotion(CalcNameHash(entry.shape == "box" ? "立ち2L" : "std")), anime.GetMotionCount());
            anime.Release();
            skeleton.Release();
            continue;
        }
        for (const char* name : {"idle", "walk", "run", "attack", "hit", "fall", "wave", "step"}) {
            EXPECT_LT(anime.FindMotion(CalcNameHash(name)), anime.GetMotionCount()) << name;
        }
        anime.Release();
        skeleton.Release();
    }
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// The humanoid's motions move what they say: the walk swings the legs opposite ways at its
// middle, the step ends half a unit forward, and the wave is the upper body's alone.
// "nodes camera" adds the nodes a camera shot looks at, after the shape's bones (which keep their
// places): the centre at the root's place, the head's a little above the head bone's; a model
// without it has neither.
TEST(ModelGenTest, CameraNodesFollowTheShapesBones) {
    const modelgen::ModelTable table = ParseModelTable(
        "model a chr/a flyer 2 ffffff 000000 nodes camera\nmodel b chr/b flyer 2 ffffff 000000\n");
    ASSERT_EQ(table.error, "");
    TestAllocator alloc;
    AllocatorTableScope scope(&alloc, {3});
    modelgen::ModelFiles with = BuildModel(table, table.models.at(0));
    modelgen::ModelFiles without = BuildModel(table, table.models.at(1));
    ASSERT_EQ(with.error, "");
    ASSERT_EQ(without.boneCount + 2, with.boneCount);
    CResSkeleton skeleton, plain;
    ASSERT_TRUE(skeleton.Setup(kAreaNotOwned, with.skeleton.data(), static_cast<uint32_t>(with.skeleton.size())));
    ASSERT_TRUE(plain.Setup(kAreaNotOwned, without.skeleton.data(), static_cast<uint32_t>(without.skeleton.size())));
    const uint16_t centre = skeleton.FindBone("c_c1"_h), head = skeleton.FindBone("c_head"_h);
    ASSERT_EQ(centre, without.boneCount);
    ASSERT_EQ(head, without.boneCount + 1);
    EXPECT_EQ(skeleton.FindBone("head"_h), plain.FindBone("head"_h));
    // Bind places from the inverse bind matrices: the root's for the centre, 0.2 (at scale 2:
    // 0.4) above the head bone's for the head node.
    EXPECT_FLOAT_EQ(skeleton.GetMatrixB(centre).m[1][3], skeleton.GetMatrixB(0).m[1][3]);
    EXPECT_FLOAT_EQ(skeleton.GetMatrixB(head).m[1][3], skeleton.GetMatrixB(skeleton.FindBone("head"_h)).m[1][3] - 0.4f);
    EXPECT_EQ(plain.FindBone("c_head"_h), 0xFFFFu);
    EXPECT_EQ(ParseModelTable("model a chr/a box 1 ffffff 000000 nodes feet\n").error, "line 1: bad model field nodes");
}

TEST(ModelGenTest, TheHumanoidsMotionsMoveItsBones) {
    const modelgen::ModelTable table = SampleTable();
    ASSERT_EQ(table.error, "");
    const modelgen::ModelEntry* hero = modelgen::FindModel(table, "hero");
    ASSERT_NE(hero, nullptr);
    modelgen::ModelFiles files = BuildModel(table, *hero);
    ASSERT_EQ(files.error, "");
    TestAllocator alloc;
    AllocatorTableScope scope(&alloc, {3});
    CResSkeleton skeleton;
    ASSERT_TRUE(skeleton.Setup(kAreaNotOwned, files.skeleton.data(), static_cast<uint32_t>(files.skeleton.size())));
    CResAnime anime;
    ASSERT_TRUE(anime.Setup(kAreaNotOwned, files.motions.data(), static_cast<uint32_t>(files.motions.size())));
    const uint16_t bones = skeleton.GetBoneCount();
    ASSERT_EQ(bones, 7u);
    uint16_t map[7];
    for (uint16_t t = 0; t < anime.GetTargetCount(); ++t) map[t] = skeleton.FindBone(anime.GetTargetHash(t));
    auto sample = [&](const char* motion, float frame, BONE_POSE* pose) {
        for (uint16_t b = 0; b < bones; ++b) pose[b] = skeleton.GetBindPose(b);
        float weights[7] = {};
        SAMPLE_PARAMS params;
        params.map = map;
        params.motion = anime.FindMotion(CalcNameHash(motion));
        params.frame = frame;
        SampleMotion(anime, pose, weights, bones, params);
    };
    BONE_POSE pose[7];
    sample("walk", 15.0f, pose);
    const BONE_POSE& left = pose[skeleton.FindBone("leg_l"_h)];
    const BONE_POSE& right = pose[skeleton.FindBone("leg_r"_h)];
    EXPECT_NEAR(left.rotation.x, -right.rotation.x, 1e-5f);
    EXPECT_GT(std::abs(left.rotation.x), 0.1f);
    sample("step", 20.0f, pose);
    EXPECT_FLOAT_EQ(pose[skeleton.FindBone("hip"_h)].translation.z, 0.5f);
    EXPECT_EQ(anime.GetMotion(anime.FindMotion("wave"_h)).maskIndex, anime.FindMask("upper"_h));
    anime.Release();
    skeleton.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST(ModelGenTest, ADamagedTableIsRefusedWithItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"model a chr/a cube 1 ffffff 000000\n", "line 1: unknown shape cube"},
        {"# comment\nmodel a chr/a box 1 fffff 000000\n", "line 2: bad colour"},
        {"model a chr/a box 0 ffffff 000000\n", "line 1: bad scale 0"},
        {"model a chr/a box 1 ffffff 000000 collision tail\n", "line 1: bad model field collision"},
        {"model a chr/a box 1 ffffff 000000 events\n", "line 1: no value after events"},
        {"model a chr/a box 1 ffffff 000000\nmodel a chr/b box 1 ffffff 000000\n", "line 2: model a named twice"},
        {"motions box open:dance\n", "line 1: unknown pattern dance"},
        {"motions box open:open open:closed\n", "line 1: motion open named twice"},
        {"motions box open\n", "line 1: expected name:pattern, not open"},
        {"shape box\n", "line 1: expected motions or model"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseModelTable(c.text).error, c.error) << c.text;
    }
    // A comment is a whole line: a path of the data starting with "#/" is a value.
    const modelgen::ModelTable table = ParseModelTable("model a chr/a humanoid 1 ffffff 000000 events #/chr/a/ev.cfg.bin\n");
    ASSERT_EQ(table.error, "");
    EXPECT_EQ(table.models.at(0).events, "#/chr/a/ev.cfg.bin");
    // "status on" puts the status-effect component into the object file; without it there is none.
    const modelgen::ModelTable both = ParseModelTable(
        "model a chr/a box 1 ffffff 000000 status on\nmodel b chr/b box 1 ffffff 000000\n");
    ASSERT_EQ(both.error, "");
    EXPECT_NE(BuildModel(both, both.models.at(0)).objectText.find("PROP_INFO_BGN \"CStatusEffComponent\""), std::string::npos);
    EXPECT_EQ(BuildModel(both, both.models.at(1)).objectText.find("CStatusEffComponent"), std::string::npos);
    EXPECT_EQ(ParseModelTable("model a chr/a box 1 ffffff 000000 status off\n").error, "line 1: bad model field status");
}

}  // namespace
}  // namespace varo::test
