// The text form of the sample assets: the sample data's skeleton, motions and mesh compile and
// load through the engine's readers in both byte orders, and bad statements name their line.
#include "tools/assetwriter/asset_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/foundation/hash.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"
#include "tests/support/test_allocator.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

using assetwriter::CompileAssetText;

// The sample data lies outside the fixtures folder, two levels above it. A file that cannot be
// opened gives an empty string, which the compiler answers with "empty asset text", so the error
// checks in the test catch a wrong path.
std::string ReadSample(const char* name) {
    std::ifstream in(TestDataDir() + "/../../data/dx11/chr/sample/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AssetTextTest, TheSampleFigureLoadsInBothByteOrders) {
    TestAllocator alloc;
    // Only area 3 gets an allocator here. The scope is declared after alloc and so is destroyed
    // first, which resets the table while the allocator still exists.
    AllocatorTableScope scope(&alloc, {3});
    for (const bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder);
        // The compiled files are declared before the resources set up on them. The resources do
        // not own these bytes, so the buffers have to live longer than skeleton, anime and mesh.
        auto skeletonFile = CompileAssetText(ReadSample("sample.q7sk.txt"), otherOrder);
        auto motionFile = CompileAssetText(ReadSample("sample.q7mt.txt"), otherOrder);
        auto meshFile = CompileAssetText(ReadSample("sample.q7md.txt"), otherOrder);
        ASSERT_EQ(skeletonFile.error, "");
        ASSERT_EQ(motionFile.error, "");
        ASSERT_EQ(meshFile.error, "");
        CResSkeleton skeleton;
        ASSERT_TRUE(skeleton.Setup(kAreaNotOwned, skeletonFile.file.data(), static_cast<uint32_t>(skeletonFile.file.size())));
        EXPECT_EQ(skeleton.GetBoneCount(), 5u);
        // Parents are compared by looked-up index, so the check does not depend on the order in
        // which the sample lists its bones.
        EXPECT_EQ(skeleton.GetParent(skeleton.FindBone("arm_r"_h)), skeleton.FindBone("spine"_h));
        CResAnime anime;
        ASSERT_TRUE(anime.Setup(kAreaNotOwned, motionFile.file.data(), static_cast<uint32_t>(motionFile.file.size())));
        const uint16_t wave = anime.FindMotion("wave"_h);
        // The index must be below the motion count before GetMotion may use it.
        ASSERT_LT(wave, anime.GetMotionCount());
        EXPECT_EQ(anime.GetMotion(wave).maskIndex, anime.FindMask("upper"_h));
        // The step moves the hip half a unit forward by its last frame.
        uint16_t map[5];
        // The motion file lists its targets in its own order. This table leads from target t to
        // the skeleton bone with the same name hash, and the sampler gets it through params.map.
        for (uint16_t t = 0; t < anime.GetTargetCount(); ++t) map[t] = skeleton.FindBone(anime.GetTargetHash(t));
        // Poses and weights have one entry per skeleton bone, five in the sample, and are read
        // back by bone index.
        BONE_POSE pose[5];
        float weights[5] = {};
        SAMPLE_PARAMS params;
        params.map = map;
        params.motion = anime.FindMotion("step"_h);
        params.frame = 20.0f;
        SampleMotion(anime, pose, weights, 5, params);
        EXPECT_FLOAT_EQ(pose[skeleton.FindBone("hip"_h)].translation.z, 0.5f);
        CResMesh mesh;
        // Area 3 is combined with the not-owned flag: the file bytes stay the test's, while blocks
        // the mesh takes from area 3 are counted by alloc.
        ASSERT_TRUE(mesh.Setup(kAreaNotOwned | 3, meshFile.file.data(), static_cast<uint32_t>(meshFile.file.size())));
        EXPECT_EQ(mesh.GetPrimitiveCount(), 1u);
        EXPECT_EQ(mesh.GetPrimitive(0).triangleCount, 2u);
        EXPECT_EQ(mesh.BindSkeleton(&skeleton), 2u);
        // The mesh numbers its bones separately from the skeleton. After binding, mesh bone 1 has
        // to lead to the skeleton's spine, whatever index that has there.
        EXPECT_EQ(mesh.GetBoneMap(1), skeleton.FindBone("spine"_h));
        // Four vertices of a float position and texture coordinate, and six 16-bit indices.
        EXPECT_EQ(mesh.GetPrimitive(0).stride, 20u);
        // The vertices take 4 * 20 = 80 bytes and the six indices 12 more, 92 in all.
        EXPECT_EQ(meshFile.companion.size(), 4u * 20u + 12u);
        float uv[2] = {};
        // Two whole vertices (40 bytes) and the third one's position (12 bytes) are skipped, so
        // the copy starts at byte 52.
        std::memcpy(uv, meshFile.companion.data() + 2 * 20 + 12, sizeof uv);  // the third vertex's
        // The companion bytes are read here as host floats without any turning, so the values are
        // compared only for the file written in native order.
        if (!otherOrder) {
            EXPECT_EQ(uv[0], 1.0f);
            EXPECT_EQ(uv[1], 0.0f);
        }
        mesh.Release();
    }
    // Checked after the loop, so a block left over from either byte order shows up here.
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// Primitive statements split a mesh into named primitives (the model's nodes), each with its
// own vertices, triangles counted from its first vertex, node bone and material.
TEST(AssetTextTest, PrimitiveStatementsMakeOneNamedPrimitiveEach) {
    // alloc and its scope come before the mesh, so the mesh is destroyed while area 3 still has
    // its allocator.
    TestAllocator alloc;
    AllocatorTableScope scope(&alloc, {3});
    const char* text =
        "mesh\nbone frame\nbone icon\nmaterial frame_mat\nmaterial icon_mat\n"
        "primitive frame\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\ntriangle 0 1 2\n"
        "primitive icon node 1 material 1\nvertex 0 0 0\nvertex 2 0 0\nvertex 0 2 0\nvertex 2 2 0\n"
        "triangle 0 1 2\ntriangle 1 3 2\n";
    assetwriter::TextAsset file = CompileAssetText(text, false);
    ASSERT_EQ(file.error, "");
    CResMesh mesh;
    ASSERT_TRUE(mesh.Setup(kAreaNotOwned | 3, file.file.data(), static_cast<uint32_t>(file.file.size())));
    ASSERT_EQ(mesh.GetPrimitiveCount(), 2u);
    const MESH_RES_DATA* data = mesh.GetMeshData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->nodeCount, 2u);
    EXPECT_EQ(data->nodeNameHashes[0], "frame"_h);
    EXPECT_EQ(data->nodeNameHashes[1], "icon"_h);
    const MESH_FILE_PRIMITIVE& icon = mesh.GetPrimitive(1);
    // Three positions of three floats each: 3 * 12 = 36 bytes.
    EXPECT_EQ(icon.vertexOffset, 36u);  // after the frame's three positions
    // The frame's single triangle has three 16-bit indices, which take 6 bytes.
    EXPECT_EQ(icon.indexOffset, 6u);
    EXPECT_EQ(icon.vertexCount, 4u);
    EXPECT_EQ(icon.triangleCount, 2u);
    EXPECT_EQ(icon.nodeBone, 1u);
    EXPECT_EQ(icon.material, 1u);
    // The frame's statement names no node, so its node bone falls back to 0.
    EXPECT_EQ(mesh.GetPrimitive(0).nodeBone, 0u);
    // The mesh is still in scope at the leak check, so it has to give its blocks back explicitly
    // first.
    mesh.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// Named primitives after the body: each its own vertices, triangles and node name, so that a
// layout can show or hide it by name.
TEST(AssetTextTest, NamedPrimitivesFollowTheBody) {
    // One square as two triangles. The same text serves for the body and for a named primitive,
    // because triangle numbers start again at 0 in each primitive.
    const std::string quad = "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\ntriangle 0 1 2\ntriangle 0 2 3\n";
    const std::string text = "mesh\nbone root\nbone pip\n" + quad + "primitive pip_01 node 1\n" + quad +
                             "primitive pip_02 node 1\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\ntriangle 0 1 2\n";
    auto file = CompileAssetText(text, false);
    ASSERT_EQ(file.error, "");
    TestAllocator alloc;
    AllocatorTableScope scope(&alloc, {3});
    CResMesh mesh;
    ASSERT_TRUE(mesh.Setup(kAreaNotOwned | 3, file.file.data(), static_cast<uint32_t>(file.file.size())));
    ASSERT_EQ(mesh.GetPrimitiveCount(), 3u);
    const MESH_RES_DATA* data = mesh.GetMeshData();
    ASSERT_NE(data, nullptr);
    // Vertices given before any primitive statement form a first primitive that is named "body".
    const uint32_t names[3] = {"body"_h, "pip_01"_h, "pip_02"_h};
    const uint32_t triangles[3] = {2, 2, 1};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(data->nodeNameHashes[i], names[i]) << i;
        EXPECT_EQ(mesh.GetPrimitive(i).triangleCount, triangles[i]) << i;
    }
    mesh.Release();
    // A named primitive's triangles count its own vertices; one without vertices is refused.
    EXPECT_EQ(CompileAssetText("mesh\nbone a\n" + quad + "primitive p node 0\nvertex 0 0 0\ntriangle 0 1 2\n", false).error,
              "a triangle names a vertex that is not there");
    // The node is valid here, so the missing vertices are what gets refused.
    EXPECT_EQ(CompileAssetText("mesh\nbone a\n" + quad + "primitive p node 0\n", false).error, "primitive p has no vertices");
    // There is only one bone, so 0 is the only valid node. The primitive has its vertices and
    // triangles, which leaves the node number as the error.
    EXPECT_EQ(CompileAssetText("mesh\nbone a\n" + quad + "primitive p node 1\n" + quad, false).error,
              "the node bone is not there");
}

// A sampler statement gives the last material a sampler group on the named texture's slot, which
// is how a model finds the materials that sample a texture it replaces.
TEST(AssetTextTest, ASamplerStatementPointsTheLastMaterialAtItsTexture) {
    // The sampler line follows picture, so frame gets no sampler. The texture plate is declared
    // first to put sample_tex in slot 1, which tells a real lookup by name from a default of 0.
    const char* text =
        "mesh\nbone root\ntexture plate\ntexture sample_tex\nmaterial frame\nmaterial picture\nsampler sample_tex\n"
        "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\ntriangle 0 1 2\n";
    assetwriter::TextAsset file = CompileAssetText(text, false);
    ASSERT_EQ(file.error, "");
    TestAllocator alloc;
    AllocatorTableScope scope(&alloc, {3});
    CResMesh mesh;
    ASSERT_TRUE(mesh.Setup(kAreaNotOwned | 3, file.file.data(), static_cast<uint32_t>(file.file.size())));
    ASSERT_EQ(mesh.GetMaterialCount(), 2u);
    EXPECT_EQ(mesh.GetMaterial(0).uvTransformCount, 0u);
    // The text has no uvtransform statement; the sampler alone brings the count to 1.
    ASSERT_EQ(mesh.GetMaterial(1).uvTransformCount, 1u);
    EXPECT_EQ(mesh.GetSamplerGroup(mesh.GetMaterial(1).firstSamplerGroup)[0], 1u);  // "sample_tex"
    EXPECT_EQ(mesh.GetTextureSlotName(1), "sample_tex"_h);
    mesh.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// A uvtransform statement names a texture-coordinate transform of the last material: a
// material's transforms start at the first named after it, and a model finds them by name.
TEST(AssetTextTest, AUvTransformStatementNamesTheLastMaterialsTransforms) {
    // Both materials sample the same texture, so only the names and start indices of their
    // transforms tell them apart.
    const char* text =
        "mesh\nbone root\ntexture sample_tex\nmaterial frame\nsampler sample_tex\nuvtransform frame_uv\n"
        "material picture\nsampler sample_tex\nuvtransform picture_uv\n"
        "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\ntriangle 0 1 2\n";
    assetwriter::TextAsset file = CompileAssetText(text, false);
    ASSERT_EQ(file.error, "");
    TestAllocator alloc;
    AllocatorTableScope scope(&alloc, {3});
    CResMesh mesh;
    ASSERT_TRUE(mesh.Setup(kAreaNotOwned | 3, file.file.data(), static_cast<uint32_t>(file.file.size())));
    ASSERT_EQ(mesh.GetUvTransformCount(), 2u);
    EXPECT_EQ(mesh.GetMaterial(0).firstUvTransform, 0u);
    // frame_uv was named before picture and takes index 0, so picture's own transforms start at 1.
    EXPECT_EQ(mesh.GetMaterial(1).firstUvTransform, 1u);
    EXPECT_EQ(mesh.FindUvTransform("frame_uv"_h), 0u);
    EXPECT_EQ(mesh.FindUvTransform("picture_uv"_h), 1u);
    // A name that is not there gives an index at or past the count of 2, so callers have to
    // compare the result with the count before using it.
    EXPECT_GE(mesh.FindUvTransform("none"_h), 2u);
    mesh.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// A float statement gives the last material a named value, read back through the mesh's view.
TEST(AssetTextTest, AFloatStatementNamesAValueOfTheLastMaterial) {
    // Both materials carry a "scale" with different values, and only picture has a "tint". A
    // lookup that ignored the material would return the wrong number or find a tint on frame.
    const char* text =
        "mesh\nbone root\nmaterial frame\nfloat scale 0.75\nmaterial picture\nfloat scale 2\nfloat tint -1\n"
        "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\ntriangle 0 1 2\n";
    // Both byte orders are run because the values are multi-byte floats that the reader must turn
    // back.
    for (const bool otherOrder : {false, true}) {
        assetwriter::TextAsset file = CompileAssetText(text, otherOrder);
        ASSERT_EQ(file.error, "");
        TestAllocator alloc;
        AllocatorTableScope scope(&alloc, {3});
        CResMesh mesh;
        ASSERT_TRUE(mesh.Setup(kAreaNotOwned | 3, file.file.data(), static_cast<uint32_t>(file.file.size())));
        const MESH_RES_DATA& view = *mesh.GetMeshData();
        float value = 0.0f;
        EXPECT_TRUE(FindMaterialFloat(view, mesh.FindMaterial("frame"_h), "scale"_h, &value));
        // 0.75, 2 and -1 are exact in binary floating point, so plain equality is enough.
        EXPECT_EQ(value, 0.75f);
        EXPECT_TRUE(FindMaterialFloat(view, mesh.FindMaterial("picture"_h), "scale"_h, &value));
        EXPECT_EQ(value, 2.0f);
        EXPECT_TRUE(FindMaterialFloat(view, mesh.FindMaterial("picture"_h), "tint"_h, &value));
        EXPECT_EQ(value, -1.0f);
        // The same name exists on the other material, yet the lookup has to fail for frame.
        EXPECT_FALSE(FindMaterialFloat(view, mesh.FindMaterial("frame"_h), "tint"_h, &value));
        mesh.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
}

TEST(AssetTextTest, BadStatementsNameTheirLine) {
    // The expected error is the complete message, compared exactly, with line numbers counted from
    // 1.
    struct Case {
        const char* text;
        const char* error;
    };
    // Errors found in a single statement carry its line. Those that depend on the mesh as a whole,
    // such as a triangle's vertices or a primitive's node and material, come without one. The
    // curve case gives two values, 1 and 2, where comps 4 asks for four.
    const Case cases[] = {
        {"", "empty asset text"},
        {"model\n", "line 1: expected skeleton, anime <tag> or mesh"},
        {"skeleton\nbone a -\nbone b c\n", "line 3: unknown parent c"},
        {"skeleton\nbone a - t 1 2\n", "line 2: bad bone field"},
        {"anime Q7MT\ntrack a\n", "line 2: track before any motion"},
        {"anime Q7MT\nmotion m 0 10\ntrack a\ncurve 9 comps 4 keys 0:1,2\n",
         "line 4: key 0:1,2 has the wrong component count"},
        {"mesh\nbone a\nvertex 0 0 0\ntriangle 0 1 2\n", "a triangle names a vertex that is not there"},
        // A primitive's triangles reach only its own vertices.
        {"mesh\nbone a\nprimitive p\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nprimitive q\nvertex 0 0 0\n"
         "triangle 0 1 2\n",
         "a triangle names a vertex that is not there"},
        {"mesh\nbone a\nprimitive p material 1\nvertex 0 0 0\n", "the primitive's material is not there"},
        {"mesh\nbone a\nprimitive p node 1\nvertex 0 0 0\n", "the node bone is not there"},
        {"mesh\nbone a\nprimitive p\nprimitive q\nvertex 0 0 0\n", "primitive p has no vertices"},
        {"mesh\nbone a\nprimitive p node\n", "line 3: bad primitive field node"},
        {"mesh\nbone a\ntexture t\nsampler t\n", "line 4: a sampler needs a material before it"},
        {"mesh\nbone a\nmaterial m\nsampler t\n", "line 4: the sampler's texture t is not there"},
        {"mesh\nbone a\nuvtransform u\n", "line 3: a uvtransform needs a material before it"},
        {"mesh\nbone a\nfloat scale 1\n", "line 3: a float needs a material before it"},
        {"mesh\nbone a\nmaterial m\nfloat scale big\n", "line 4: bad float value big"},
    };
    // The source text is printed on a mismatch, since the loop alone would not show which case
    // failed.
    for (const Case& c : cases) EXPECT_EQ(CompileAssetText(c.text, false).error, c.error) << c.text;
}

}  // namespace
}  // namespace varo::test

namespace varo::assetwriter {
namespace {

// Texture coordinates come one after each vertex, for every vertex or none.
TEST(AssetTextTest, UvStatementsFollowEveryVertexOrNone) {
    // The head ends before any primitive statement, so the vertices of each case go to the unnamed
    // body.
    const std::string head = "mesh\nbone root\n";
    // An empty error means the text must compile: a uv after each vertex, or none at all. The
    // refused cases are a uv before any vertex, a second uv for one vertex, a value that is not a
    // number, and a mesh where only the first of three vertices has a uv.
    const struct {
        const char* body;
        const char* error;
    } cases[] = {
        {"vertex 0 0 0\nuv 0 0\nvertex 1 0 0\nuv 1 0\nvertex 1 1 0\nuv 1 1\ntriangle 0 1 2\n", ""},
        {"vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\ntriangle 0 1 2\n", ""},
        {"uv 0 0\nvertex 0 0 0\n", "a uv follows its vertex, one each"},
        {"vertex 0 0 0\nuv 0 0\nuv 1 1\n", "a uv follows its vertex, one each"},
        {"vertex 0 0 0\nuv 0 x\n", "bad uv"},
        {"vertex 0 0 0\nuv 0 0\nvertex 1 0 0\nvertex 1 1 0\ntriangle 0 1 2\n",
         "every vertex needs a uv once one has one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const TextAsset file = CompileAssetText(head + c.body, false);
        // The message is searched for the expected words, so a line number in front of them does
        // not matter.
        EXPECT_NE(file.error.find(c.error), std::string::npos) << file.error;
        // Searching for an empty string always succeeds, so the cases meant to compile need this
        // exact check to notice an error.
        if (c.error[0] == '\0') EXPECT_EQ(file.error, "");
    }
}

}  // namespace
}  // namespace varo::assetwriter
