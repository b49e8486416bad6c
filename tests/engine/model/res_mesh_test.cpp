// The mesh resource: header and companion in both byte orders (shared vertices converted once),
// the version upgrade, the checks that refuse damaged headers and companions, state conversion,
// techniques and input layouts, skeleton and texture binding, the model's view and drawing.
#include <gtest/gtest.h>

#include <functional>

#include "engine/foundation/hash.h"
#include "engine/model/model.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/render/res_texture.h"
#include "tests/engine/model/asset_test_support.h"
#include "tests/engine/render/draw_test_support.h"
#include "tools/assetwriter/mesh_writer.h"
#include "tools/assetwriter/skeleton_writer.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo::test {
namespace {

using assetwriter::MeshSpec;

// The value is nonzero and has bit 7 clear, so a mesh set up with this area owns its block and
// gives it back on Release. Blocks handed over under this id must therefore come from the
// allocator with the same id, as Copy does.
constexpr uint8_t kMeshArea = 3;

// Four primitives over two declarations: "body" and "hat" share three vertices of declaration
// 0 (float position, 16-bit normal, 16-bit UV; stride 24) with 16-bit indices; "cape" has
// 32-bit indices over declaration 1 (float position, byte colour; stride 16) and "tail" draws
// the same vertices without indices.
MeshSpec SampleMesh(uint16_t version = 104) {
    // The default version 104 loads as it stands, 103 goes through the upgrade and 105 is refused.
    // Tests take a fresh copy and change single fields, so numbers changed here also have to be
    // changed in the expectations further down.
    MeshSpec s;
    s.version = version;
    s.centre = {1, 2, 3};
    s.halfExtent = {0.5f, 1, 2};
    // The elements end exactly at the strides: in declaration 0 the UV starts at 20 and takes 4
    // bytes, giving 24, and in declaration 1 the colour starts at 12 and takes 4, giving 16.
    s.decls = {{0, {{1, 0, 0, 3}, {2, 12, 0, 20}, {10, 20, 0, 14}}}, {1, {{1, 0, 0, 3}, {5, 12, 0, 12}}}};
    // Vertex and index offsets are in bytes. Three vertices of stride 24 fill bytes 0 to 71, so
    // the second run starts at 72. The indices follow each other as 3 x 2 bytes at 0, 3 x 2 at 6
    // and 3 x 4 at 12.
    s.primitives = {
        {.name = "body", .vertexOffset = 0, .indexOffset = 0, .vertexCount = 3, .indexCount = 3, .triangleCount = 1,
         .nodeBone = 1, .firstPalette = 0, .paletteSize = 2, .topology = 1, .stride = 24, .decl = 0, .material = 0,
         .extra = 0x1234},
        {.name = "hat", .vertexOffset = 0, .indexOffset = 6, .vertexCount = 3, .indexCount = 3, .triangleCount = 1,
         .firstPalette = 2, .paletteSize = 1, .topology = 2, .stride = 24, .flags = 1, .decl = 0, .material = 1},
        {.name = "cape", .vertexOffset = 72, .indexOffset = 12, .vertexCount = 3, .indexCount = 3,
         .triangleCount = 1, .topology = 3, .stride = 16, .flags = 2, .decl = 1, .material = 1},
        {.name = "tail", .vertexOffset = 72, .vertexCount = 3, .topology = 0, .stride = 16, .decl = 1, .material = 0},
    };
    // Parameters, render states and sampler groups are ranges in the shared lists below: "skin"
    // takes parameters 0 and 1 and render states 0 to 3, and "cloth" starts at parameter 2 and
    // render state 4. Sampler group 1 belongs to both materials.
    s.materials = {{.name = "skin", .matrix = 0, .firstParam = 0, .firstRenderState = 0, .firstSamplerGroup = 0,
                    .bucket = 5, .paramCount = 2, .renderStateCount = 4, .samplerGroupCount = 2,
                    .firstUvTransform = 0x0102, .extra = 0x5678},
                   {.name = "cloth", .matrix = 1, .firstParam = 2, .firstRenderState = 4, .firstSamplerGroup = 1,
                    .paramCount = 1, .renderStateCount = 1, .samplerGroupCount = 1}};
    s.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3}};
    s.params = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    // Render states: id 2 is never applied; id 9 value 3 (table B: 4); id 8 value 2 (table A: 4);
    // id 7 value 9 is outside table A (disabled); cloth: id 10 value 0 (index 20, table B: 1).
    s.renderStates = {{2, 1}, {9, 3}, {8, 2}, {7, 9}, {10, 0}};
    // Sampler states: id 1 value 4 (table D: 5); id 3 value 0 (table E: 255); id 12 value 7
    // (index 13, kept); id 13 value 9 (index 14, kept).
    s.samplerGroups = {{0, 2, 0}, {1, 2, 2}};
    s.samplerStates = {{1, 4}, {3, 0}, {12, 7}, {13, 9}};
    s.bones = {"root", "spine", "ghost"};
    s.textures = {"tex_a", "missing"};
    s.techniques = {"DrawTest", "Nope"};
    s.uvTransforms = {"skin_tex0", "skin_tex1"};
    s.uvDefaults = true;
    s.uvMatrices = {{1, 0, 0.5f, 0, 0, 1, 0.25f, 0}, {2, 0, 0, 0, 0, 2, 0, 0}};
    s.uvParams = {{1, 1, 0, 0.5f, 0.25f}, {0.5f, 0.5f, 0, 0, 0}};
    // Palette entries index the three bones. "body" uses entries 0 and 1, "hat" uses entry 2,
    // which is "ghost", a bone that the skeleton in the binding test does not have.
    s.palette = {0, 1, 2, 1};
    // The entries are not in material order, and "scale" occurs for both materials with different
    // values, so a lookup that goes by the name alone would return a wrong value for one of them.
    s.materialFloats = {{1, "scale", 0.5f}, {0, "scale", 2.0f}, {1, "gloss", -3.0f}};
    // The vertex data is 3 x 24 + 3 x 16 = 120 bytes and the indices start right behind it. With
    // 24 index bytes the companion is 144 bytes, the size the tests expect from GetGpuSize.
    s.vertexDataSize = 72 + 48;
    s.indexDataSize = 24;
    s.indexDataOffset = 120;
    // Values are listed per vertex in element order: nine for declaration 0 (three position, four
    // normal, two UV) and seven for declaration 1 (three position, four colour). The run shared by
    // "body" and "hat" is given once, and so is the one shared by "cape" and "tail".
    s.vertices = {{0, 0, 24, 3, {0, 0, 0, 0, 32767, 0, 0, 0, 0, 1, 0, 0, 0, 0, 32767, 0, 65535, 0,
                                0, 1, 0, 0, 0, 32767, 0, 0, 65535}},
                  {72, 1, 16, 3, {5, 6, 7, 1, 2, 3, 4, 8, 9, 10, 5, 6, 7, 8, 11, 12, 13, 9, 10, 11, 12}}};
    s.indices = {{0, 2, {0, 1, 2}}, {6, 2, {2, 1, 0}}, {12, 4, {0, 2, 1}}};
    return s;
}

// Adds mesh loading to the drawing fixture, whose allocator, device and context the tests use
// through m_alloc, m_device and m_context.
class MeshTest : public DrawContextTest {
protected:
    // Returns an allocator block that the caller owns until a Setup call takes it. Tests that
    // count live blocks rely on its being freed by the mesh's Release or by the test itself.
    void* Copy(const std::vector<uint8_t>& bytes) {
        void* p = AllocateFromAllocator(bytes.size() + 16, kMeshArea, {16, 0});
        std::memcpy(p, bytes.data(), bytes.size());
        return p;
    }
    // Loads header and companion in the given order into `mesh`.
    void Load(CResMesh& mesh, const MeshSpec& spec, bool swap) {
        const auto header = assetwriter::WriteMesh(spec).Emit(swap);
        const auto companion = assetwriter::WriteMeshCompanion(spec).Emit(swap, -1);
        ASSERT_TRUE(mesh.Setup(kMeshArea, Copy(header), static_cast<uint32_t>(header.size())));
        ASSERT_TRUE(mesh.SetupGpuData(kMeshArea, Copy(companion), static_cast<uint32_t>(companion.size())));
    }
};

TEST_F(MeshTest, ReadsTheSameInBothByteOrders) {
    const MeshSpec spec = SampleMesh();
    CResMesh native;
    // The native mesh is the reference for the comparisons and stays loaded through the loop.
    // Loading it before the block count is taken also means that programs created on first use do
    // not count as leaks later.
    Load(native, spec, false);
    const uint64_t blocks = m_alloc.LiveBlocks();  // the library keeps the programs it made
    const auto headerSize = native.GetDataSize();
    for (const bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        CResMesh mesh;
        Load(mesh, spec, swap);
        EXPECT_TRUE(mesh.IsLoaded());
        EXPECT_TRUE(mesh.HasGpuData());
        EXPECT_EQ(mesh.GetHeaderWord(), kTagQ7MD);
        EXPECT_EQ(mesh.GetDataSize(), headerSize);
        EXPECT_EQ(mesh.GetGpuSize(), 144u);
        // After the conversion the header and the companion read exactly as the native ones.
        EXPECT_EQ(std::memcmp(mesh.GetData(), native.GetData(), headerSize), 0);
        const MESH_RES_DATA* view = mesh.GetMeshData();
        ASSERT_NE(view, nullptr);
        // The 144 bytes run over the vertices and on into the indices. Vertices shared by two
        // primitives must be swapped once: a second swap would bring back the file's order and
        // fail here.
        EXPECT_EQ(std::memcmp(view->geometry.vertexData, native.GetMeshData()->geometry.vertexData, 144), 0);

        EXPECT_EQ(mesh.GetPrimitiveCount(), 4u);
        EXPECT_EQ(mesh.FindPrimitive("cape"_h), 2u);
        // A name that is not found gives the number of entries rather than an error value: 4 for
        // the primitives here, and 2 for the materials in MapMaterials below. Callers have to
        // compare with the count before using the result as an index.
        EXPECT_EQ(mesh.FindPrimitive("wing"_h), 4u);
        EXPECT_EQ(mesh.FindMaterial("cloth"_h), 1u);
        EXPECT_EQ(mesh.FindUvTransform("skin_tex1"_h), 1u);
        const uint32_t names[] = {"skin"_h, "none"_h};
        uint16_t mapped[2];
        mesh.MapMaterials(names, 2, mapped);
        EXPECT_EQ(mapped[0], 0u);
        EXPECT_EQ(mapped[1], 2u);
        ASSERT_NE(mesh.FindVertexDecl(1), nullptr);
        EXPECT_EQ(mesh.FindVertexDecl(1)[1], 2u);
        EXPECT_EQ(mesh.FindVertexDecl(2), nullptr);
        EXPECT_EQ(mesh.GetMaterial(0).firstUvTransform, 0x0102u);
        EXPECT_EQ(mesh.GetPrimitive(1).firstPalette, 2u);
        EXPECT_TRUE(mesh.IsSkinned());

        // The output has a fixed size per material: 12 matrix floats and 32 parameter floats,
        // which is room for eight vectors. Material 1 therefore starts at matrices[12] and
        // params[32], however few vectors material 0 has.
        float matrices[24], params[64];
        mesh.CopyMaterialMatrices(matrices, params);
        EXPECT_EQ(matrices[12 + 3], 1.0f);
        EXPECT_EQ(params[5], 6.0f);  // material 0's second vector
        EXPECT_EQ(params[8], 0.0f);  // zero after its two vectors
        EXPECT_EQ(params[32], 9.0f);  // material 1's first vector
        // Each UV transform takes 8 floats in the matrix form and 5 in the parameter form, so two
        // transforms need 16 and 10.
        float uv[16], uvParams[10];
        mesh.CopyUvTransformDefaults(uv);
        mesh.CopyUvParamDefaults(uvParams);
        EXPECT_EQ(uv[2], 0.5f);
        EXPECT_EQ(uvParams[4], 0.25f);

        // The model's view.
        EXPECT_EQ(view->materialCount, 2u);
        EXPECT_EQ(view->nodeCount, 4u);
        EXPECT_EQ(view->nodeNameHashes[3], "tail"_h);
        EXPECT_EQ(view->materialValues[1].y, 6.0f);
        EXPECT_EQ(view->uvTransforms[0].offsetU, 0.5f);
        // Named material values: found by material and name, in either order.
        float value = 9.0f;
        EXPECT_TRUE(FindMaterialFloat(*view, 1, "scale"_h, &value));
        EXPECT_EQ(value, 0.5f);
        EXPECT_TRUE(FindMaterialFloat(*view, 0, "scale"_h, &value));
        EXPECT_EQ(value, 2.0f);
        EXPECT_TRUE(FindMaterialFloat(*view, 1, "gloss"_h, &value));
        EXPECT_EQ(value, -3.0f);
        // The value is reset to something the file does not contain, to show that a failed lookup
        // leaves the caller's variable alone and a default set beforehand survives.
        value = 9.0f;
        EXPECT_FALSE(FindMaterialFloat(*view, 0, "gloss"_h, &value));
        EXPECT_EQ(value, 9.0f);
        const MESH_GEOMETRY& g = view->geometry;
        EXPECT_EQ(g.primitiveCount, 4u);
        // The view counts indices, not bytes: byte offset 6 divided by 2 gives 3. That is also why
        // indexData[3] below is 2, the first index of "hat".
        EXPECT_EQ(g.primitives[1].indexOffset, 3u);
        EXPECT_EQ(g.primitives[2].indexCount, 0u);  // 32-bit indices are not in the view
        EXPECT_EQ(g.primitives[1].blockFlags, 1u);
        EXPECT_EQ(g.paletteSize, 4u);
        EXPECT_EQ(g.decls[0].header.elementCount, 3u);
        EXPECT_EQ(g.decls[0].elements[2].format, 14);
        // The box corners come from centre and half extent: z is 3 - 2 = 1 at the minimum and x is
        // 1 + 0.5 = 1.5 at the maximum.
        EXPECT_FLOAT_EQ(g.boxMin.z, 1.0f);
        EXPECT_FLOAT_EQ(g.boxMax.x, 1.5f);
        EXPECT_EQ(g.indexData[3], 2u);
        EXPECT_EQ(ValidateMeshGeometry(g, 8), kMeshOk);
        mesh.Release();
        EXPECT_FALSE(mesh.IsLoaded());
        EXPECT_EQ(mesh.GetMeshData(), nullptr);
    }
    // Each mesh in the loop took two blocks, header and companion, and Release must have returned
    // both, since the count is back to where it stood with just the reference mesh loaded.
    EXPECT_EQ(m_alloc.LiveBlocks(), blocks);
    native.Release();
}

TEST_F(MeshTest, StatesAreConvertedToTheDrawContextNumbering) {
    CResMesh mesh;
    Load(mesh, SampleMesh(), true);
    struct Pair {
        uint8_t index, value;
    };
    // Index 0 marks a pair that is not applied. Its value has no meaning then, so the loop below
    // compares values for the other pairs alone; the 1 and 9 here are merely the file's numbers.
    const Pair render[] = {{0, 1}, {19, 4}, {18, 4}, {0, 9}, {20, 1}};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mesh.GetRenderStatePair(i)[0], render[i].index) << i;
        if (render[i].index != 0) {
            EXPECT_EQ(mesh.GetRenderStatePair(i)[1], render[i].value) << i;
        }
    }
    const Pair sampler[] = {{1, 5}, {3, 255}, {13, 7}, {14, 9}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.GetSamplerStatePair(i)[0], sampler[i].index) << i;
        EXPECT_EQ(mesh.GetSamplerStatePair(i)[1], sampler[i].value) << i;
    }
    mesh.Release();
}

TEST_F(MeshTest, TechniquesFallBackAndEveryDeclarationGetsALayout) {
    CResMesh mesh;
    Load(mesh, SampleMesh(), false);
    const uint16_t drawTest = FindShaderEffect("DrawTest"_h);
    ASSERT_NE(drawTest, 0u);
    EXPECT_EQ(mesh.GetTechniqueId(0), drawTest);
    // Declaration 1 names "Nope", for which there is no effect. The mesh still loads and the
    // declaration gets the default technique, so drawing has something to use.
    EXPECT_EQ(mesh.GetTechniqueId(1), CResMesh::GetDefaultTechniqueId());
    EXPECT_NE(mesh.GetInputLayoutId(0), 0u);
    EXPECT_NE(mesh.GetInputLayoutId(1), 0u);
    mesh.Release();
    // A mesh without techniques still looks one up.
    MeshSpec none = SampleMesh();
    none.techniques.clear();
    // Declaration 1 would otherwise keep technique index 1 into a list that is now empty. Index 0
    // is accepted with an empty list and leads to the default technique.
    for (auto& d : none.decls) d.technique = 0;
    CResMesh bare;
    Load(bare, none, false);
    EXPECT_EQ(bare.GetTechniqueCount(), 0u);
    EXPECT_EQ(bare.GetTechniqueId(0), CResMesh::GetDefaultTechniqueId());
    bare.Release();
}

TEST_F(MeshTest, OlderFilesAreUpgraded) {
    for (const bool swap : {false, true}) {
        MeshSpec spec = SampleMesh(103);
        spec.primitives[0].lodWord = 7;
        // With the stored count at zero the upgrade has to derive it from the index count.
        spec.primitives[0].triangleCount = 0;
        spec.primitives[1].lodWord = 6;
        spec.primitives[2].lodWord = 0x30;
        CResMesh mesh;
        Load(mesh, spec, swap);
        // The mask picks out the two bits the upgrade sets from lodWord. It is needed because
        // "hat" and "cape" already carry flags 1 and 2 of their own, which are not part of this
        // check.
        EXPECT_EQ(mesh.GetPrimitive(0).flags & 0x0C, 0x08u);
        EXPECT_EQ(mesh.GetPrimitive(0).lodMask, 0xFFu);
        EXPECT_EQ(mesh.GetPrimitive(0).triangleCount, 1u);  // 3 indices / 3
        EXPECT_EQ(mesh.GetPrimitive(1).flags & 0x0C, 0x04u);
        EXPECT_EQ(mesh.GetPrimitive(2).flags & 0x0C, 0u);
        EXPECT_EQ(mesh.GetPrimitive(2).lodMask, 0xFFu);
        mesh.Release();
    }
}

// A file written without named material values (as every older one is) has none: the header's
// count and position stay 0, it loads as before, and a lookup finds nothing.
TEST_F(MeshTest, AFileWithoutNamedValuesLoadsWithNone) {
    MeshSpec spec = SampleMesh();
    spec.materialFloats.clear();
    for (const bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        const auto bytes = assetwriter::WriteMesh(spec).Emit(swap);
        // The two 16-bit header fields are tested byte by byte, so the check needs no regard for
        // the byte order.
        EXPECT_EQ(bytes[0x8C] | bytes[0x8D] | bytes[0x8E] | bytes[0x8F], 0);
        CResMesh mesh;
        Load(mesh, spec, swap);
        const MESH_RES_DATA* view = mesh.GetMeshData();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->materialFloatCount, 0u);
        float value = 9.0f;
        EXPECT_FALSE(FindMaterialFloat(*view, 1, "scale"_h, &value));
        EXPECT_EQ(value, 9.0f);
        EXPECT_EQ(mesh.FindMaterial("cloth"_h), 1u);
        mesh.Release();
    }
}

struct MeshDamage {
    const char* what;
    // The last argument tells whether the image is in the other byte order, so that a 16-bit or
    // 32-bit value is written the way the header stores it. Changes to single bytes have no use
    // for it.
    std::function<void(std::vector<uint8_t>&, const assetwriter::MeshLayout&, bool)> apply;
};

TEST_F(MeshTest, RefusesDamagedHeadersUntouched) {
    const uint64_t blocks = m_alloc.LiveBlocks();
    assetwriter::MeshLayout l;
    const auto image = assetwriter::WriteMesh(SampleMesh(), &l);
    // The index cases mostly use the first value out of range, which is the number of entries:
    // material, declaration and technique 2 where there are two, bone 3 where there are three.
    // That catches a check that is off by one, which a large number would not.
    const MeshDamage cases[] = {
        {"one byte short", [](auto& b, auto&, bool) { b.pop_back(); }},
        {"a skeleton tag", [](auto& b, auto&, bool) { std::memcpy(b.data(), "Q7SK", 4); }},
        {"primitives past the end", [](auto& b, auto&, bool s) { PutU16(b, 0x20, 0x800, s); }},
        {"material section past the end", [](auto& b, auto&, bool s) { PutU16(b, 0x64, 0xFF00, s); }},
        {"UV defaults past the end", [](auto& b, auto&, bool s) { PutU16(b, 0x88, 0xFF00, s); }},
        {"named values past the end", [](auto& b, auto&, bool s) { PutU16(b, 0x8C, 0x4000, s); }},
        {"named value's material", [](auto& b, auto& l, bool s) { PutU16(b, l.materialFloats + 12, 2, s); }},
        {"declaration elements past the end", [](auto& b, auto& l, bool) { b[l.decls + 1] = 250; }},
        {"technique index", [](auto& b, auto& l, bool s) { PutU32(b, l.decls + 4, 2, s); }},
        {"primitive declaration", [](auto& b, auto& l, bool) { b[l.primitives + 0x42] = 2; }},
        {"primitive material", [](auto& b, auto& l, bool) { b[l.primitives + 0x43] = 2; }},
        {"node bone", [](auto& b, auto& l, bool s) { PutU16(b, l.primitives + 0x38, 3, s); }},
        {"palette entry", [](auto& b, auto& l, bool s) { PutU16(b, l.palette, 3, s); }},
        {"palette past the end", [](auto& b, auto& l, bool s) { PutU16(b, l.primitives + 0x3A, 0x7000, s); }},
        {"material matrix", [](auto& b, auto& l, bool s) { PutU16(b, l.materials, 0x4000, s); }},
        {"sampler pairs", [](auto& b, auto& l, bool s) { PutU16(b, l.samplerGroups + 4, 0x7000, s); }},
        {"render pairs",
         [](auto& b, auto& l, bool) {
             // These are plain byte writes, done the same way for both orders. The 0x70 falls into
             // one half of the 16-bit start index, making it at least 112 in either order, while
             // the sample has five render state pairs.
             b[l.materials + 11] = 255;
             b[l.materials + 5] = 0x70;
         }},
        {"sorted index entry",
         [](auto& b, auto&, bool s) {
             // The header stores the section's position in 4-byte words counted from the end of
             // its 160 bytes, so a stored 5 means byte 160 + 20 = 180. The value must be brought
             // to native order before it can be used to find the entry.
             uint16_t words;
             std::memcpy(&words, b.data() + 0x7C, 2);
             if (s) words = static_cast<uint16_t>((words >> 8) | (words << 8));
             PutU16(b, 160 + 4u * words, 9, s);
         }},
    };
    for (const bool swap : {false, true}) {
        for (const MeshDamage& damage : cases) {
            SCOPED_TRACE(std::string(damage.what) + (swap ? " (other order)" : ""));
            auto bytes = image.Emit(swap);
            damage.apply(bytes, l, swap);
            // Taken after the damage and compared after the refusal: Setup has to finish its
            // checks before it converts anything in place, or the caller would be left with a
            // half-swapped header.
            const auto before = bytes;
            CResMesh mesh;
            // The area is one that owns its blocks, yet the bytes belong to a vector. This works
            // because a damaged header stays with the caller; a version that is too late is
            // handled differently, as the next test shows.
            EXPECT_FALSE(mesh.Setup(kMeshArea, bytes.data(), static_cast<uint32_t>(bytes.size())));
            EXPECT_FALSE(mesh.IsLoaded());
            EXPECT_EQ(bytes, before);
        }
    }
    EXPECT_EQ(m_alloc.LiveBlocks(), blocks);
}

// A version above 104 is refused; the header block goes back to its area when the area owns it
// (ids 1..127) and stays with the caller for id 0 and ids with bit 7 set.
TEST_F(MeshTest, ALaterVersionIsRefusedAndAnOwnedBlockGivenBack) {
    const uint64_t blocks = m_alloc.LiveBlocks();
    const std::pair<uint8_t, bool> cases[] = {
        {kMeshArea, true}, {kMeshArea | kResNotOwnedBit, false}, {0, false}};
    for (const bool swap : {false, true}) {
        for (const auto& [area, freed] : cases) {
            SCOPED_TRACE(testing::Message() << "area " << int{area} << (swap ? " (other order)" : ""));
            const auto bytes = assetwriter::WriteMesh(SampleMesh(105)).Emit(swap);
            void* block = Copy(bytes);
            CResMesh mesh;
            // Starts as the opposite of the expected result, so the check below fails if Setup
            // leaves the flag unwritten in any of the three cases.
            bool givenBack = !freed;
            EXPECT_FALSE(mesh.Setup(area, block, static_cast<uint32_t>(bytes.size()), &givenBack));
            EXPECT_EQ(givenBack, freed);
            EXPECT_FALSE(mesh.IsLoaded());
            EXPECT_EQ(m_alloc.LiveBlocks(), blocks + (freed ? 0u : 1u));
            // The block is returned under the area Copy allocated it from, not under the id passed
            // to Setup, which may be 0 or have bit 7 set.
            if (!freed) FreeToAllocator(block, kMeshArea);
        }
    }
}

TEST_F(MeshTest, SectionsRewrittenInPlaceMayNotShareBytes) {
    // Sampler pairs laid over the primitives: their conversion would rewrite checked primitive
    // fields, in either order. Material hashes laid over primitive hashes: readable as they
    // stand, but converting the order would swap the shared bytes twice.
    struct Case {
        const char* what;
        uint32_t field, over;
        bool swap, accepted;
    };
    const Case cases[] = {
        {"sampler pairs over primitives", 0x6E, 0x60, false, false},
        {"sampler pairs over primitives", 0x6E, 0x60, true, false},
        {"material hashes over primitive hashes", 0x72, 0x70, false, true},
        {"material hashes over primitive hashes", 0x72, 0x70, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.swap ? " (other order)" : ""));
        auto bytes = assetwriter::WriteMesh(SampleMesh()).Emit(c.swap);
        // Copying one section's position over another's makes both start at the same place. Both
        // fields are in the same byte order, so the two bytes can be copied raw.
        std::memcpy(bytes.data() + c.field, bytes.data() + c.over, 2);
        const auto before = bytes;
        CResMesh mesh;
        EXPECT_EQ(mesh.Setup(kMeshArea | kResNotOwnedBit, bytes.data(), static_cast<uint32_t>(bytes.size())),
                  c.accepted);
        // Just the refused headers must be unchanged. An accepted one may differ from the file,
        // because Setup converts the state pairs in place even in native order.
        if (!c.accepted) { EXPECT_EQ(bytes, before); }
        mesh.Release();
    }
}

TEST_F(MeshTest, RefusesCompanionsThatDoNotHoldThePrimitives) {
    struct Case {
        const char* what;
        std::function<void(MeshSpec&)> change;
    };
    // Cape's vertices would end at 72 + 4 x 16 = 136 of 120 bytes, its indices at 12 + 4 x 4 = 28
    // of 24, and its colour at 14 + 4 = 18 in a stride of 16. The last case stays within the data,
    // since 12 + 2 x 24 = 60, but its vertices do not line up with those of "body".
    const Case cases[] = {
        {"vertices past the vertex data", [](MeshSpec& s) { s.primitives[2].vertexCount = 4; }},
        {"indices past the index data", [](MeshSpec& s) { s.primitives[2].indexCount = 4; }},
        {"element past the stride", [](MeshSpec& s) { s.decls[1].elements[1].offset = 14; }},
        {"vertex runs out of step", [](MeshSpec& s) { s.primitives[1].vertexOffset = 12; s.primitives[1].vertexCount = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshSpec spec = SampleMesh();
        c.change(spec);
        // Misaligned runs can be read as they stand, but swapping them would treat the same bytes
        // under two different element layouts. The companion is therefore refused just when its
        // order has to be converted.
        const bool convertOnly = std::string(c.what) == "vertex runs out of step";
        for (const bool swap : {false, true}) {
            const auto header = assetwriter::WriteMesh(spec).Emit(swap);
            // The companion is written from the unchanged sample, so the disagreement lies in the
            // header alone. The header passes Setup by itself, and the mismatch shows when the
            // companion arrives.
            auto companion = assetwriter::WriteMeshCompanion(SampleMesh()).Emit(swap, -1);
            CResMesh mesh;
            ASSERT_TRUE(mesh.Setup(kMeshArea, Copy(header), static_cast<uint32_t>(header.size())));
            void* block = Copy(companion);
            const bool taken = mesh.SetupGpuData(kMeshArea, block, static_cast<uint32_t>(companion.size()));
            EXPECT_EQ(taken, convertOnly && !swap) << swap;
            // A refused companion still belongs to the caller, while one that was taken is freed
            // by the mesh.
            if (!taken) FreeToAllocator(block, kMeshArea);
            mesh.Release();
        }
    }
    // A block shorter than vertex and index sizes, and no block.
    const uint64_t blocks = m_alloc.LiveBlocks();  // the library keeps the programs it made
    CResMesh mesh;
    const auto header = assetwriter::WriteMesh(SampleMesh()).Emit(false);
    ASSERT_TRUE(mesh.Setup(kMeshArea, Copy(header), static_cast<uint32_t>(header.size())));
    std::vector<uint8_t> small(100);
    EXPECT_FALSE(mesh.SetupGpuData(kMeshArea, small.data(), 100));
    // The size of 200 would be enough for the 144 bytes needed, so the refusal here is due to the
    // null pointer and not to the length.
    EXPECT_FALSE(mesh.SetupGpuData(kMeshArea, nullptr, 200));
    // A device that refuses the buffer leaves the mesh without buffers.
    auto companion = assetwriter::WriteMeshCompanion(SampleMesh()).Emit(false, -1);
    // One creation fails and the next succeeds, so the second call with the same bytes shows that
    // a refused buffer leaves the mesh ready for another attempt.
    m_device.FailNextCreates(1);
    EXPECT_FALSE(mesh.SetupGpuData(kAreaNotOwned, companion.data(), static_cast<uint32_t>(companion.size())));
    EXPECT_FALSE(mesh.HasGpuData());
    EXPECT_TRUE(mesh.SetupGpuData(kAreaNotOwned, companion.data(), static_cast<uint32_t>(companion.size())));
    EXPECT_NE(mesh.GetIndexBuffer(), nullptr);
    mesh.Release();
    EXPECT_EQ(m_alloc.LiveBlocks(), blocks);
}

TEST_F(MeshTest, BindsBonesAndTextures) {
    assetwriter::SkeletonSpec skeletonSpec;
    skeletonSpec.bones = {{.name = "root"}, {.name = "spine", .parent = 0}};
    skeletonSpec.bones[1].matrixB = {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0};
    auto skeletonBytes = assetwriter::WriteSkeleton(skeletonSpec).Emit(false);
    CResSkeleton skeleton;
    CResMesh mesh;
    // The link is made before the mesh has any data and must survive Load. It holds a reference to
    // the skeleton, which BindSkeleton(nullptr) uses later.
    mesh.LinkSkeleton(&skeleton, false);
    EXPECT_EQ(skeleton.GetRefCount(), 1u);
    Load(mesh, SampleMesh(), false);
    EXPECT_FALSE(mesh.IsSkeletonBound());  // the skeleton has not loaded yet
    ASSERT_TRUE(skeleton.Setup(kAreaNotOwned, skeletonBytes.data(), static_cast<uint32_t>(skeletonBytes.size())));
    // The result is the number of bone references in the mesh, not of bones found: it is 3
    // although "ghost" has no match. Such a bone is mapped to 0, the same as a real match with the
    // first bone.
    EXPECT_EQ(mesh.BindSkeleton(nullptr), 3u);
    EXPECT_TRUE(mesh.IsSkeletonBound());
    EXPECT_EQ(mesh.GetBoneMap(1), 1u);
    EXPECT_EQ(mesh.GetBoneMap(2), 0u);  // "ghost" is not in the skeleton
    EXPECT_EQ(mesh.GetMeshData()->geometry.bindMatrices[1].m[1][1], 3.0f);

    TexPackWriter writer;
    writer.AddImage("tex_a", 4, 4);
    const auto packBytes = writer.Build();
    void* packData = AllocateFromAllocator(packBytes.size(), 1, {16, 0});
    std::memcpy(packData, packBytes.data(), packBytes.size());
    CResTexture pack;
    // A nonzero load handle means the pack is still on its way. BindTextures then binds nothing
    // but keeps the link, so the later call can pass null.
    pack.SetLoadHandle(5);
    EXPECT_EQ(mesh.BindTextures(&pack), 0u);  // still loading
    EXPECT_FALSE(mesh.AreTexturesBound());
    pack.SetLoadHandle(0);
    ASSERT_TRUE(pack.Setup(1, packData, static_cast<uint32_t>(packBytes.size())));
    // In contrast to the bones, the result counts the textures found: "tex_a" is, "missing" is
    // not. The mesh still counts as bound, with an empty second slot.
    EXPECT_EQ(mesh.BindTextures(nullptr), 1u);
    EXPECT_TRUE(mesh.AreTexturesBound());
    EXPECT_EQ(mesh.GetTextureSlot(0).texture, &pack);
    EXPECT_EQ(mesh.GetTextureSlot(1).texture, nullptr);
    EXPECT_EQ(pack.GetRefCount(), 2u);  // the link and the slot
    mesh.Release();
    EXPECT_EQ(pack.GetRefCount(), 0u);
    EXPECT_EQ(skeleton.GetRefCount(), 0u);
    pack.Release();

    // A mesh without bone references never binds a skeleton.
    MeshSpec noBones = SampleMesh();
    noBones.bones.clear();
    noBones.palette.clear();
    // The primitives have to let go of the bones too: "body" has node bone 1 and a palette range,
    // both of which would point into lists that are now empty.
    for (auto& p : noBones.primitives) p.paletteSize = 0, p.nodeBone = 0;
    CResMesh boneless;
    Load(boneless, noBones, false);
    EXPECT_EQ(boneless.BindSkeleton(&skeleton), 0u);
    EXPECT_FALSE(boneless.IsSkeletonBound());
    EXPECT_EQ(boneless.GetSkeleton(), nullptr);
    boneless.Release();
}

// A mesh whose texture never arrives (its load failed) or that has no texture slot at all is
// built untextured: the slot fills and the model stops being busy. One still loading waits.
TEST_F(MeshTest, AModelSlotBuildsWithoutATexture) {
    assetwriter::SkeletonSpec skeletonSpec;
    skeletonSpec.bones = {{.name = "root"}, {.name = "spine", .parent = 0}};
    auto skeletonBytes = assetwriter::WriteSkeleton(skeletonSpec).Emit(false);
    CResSkeleton skeleton;
    ASSERT_TRUE(skeleton.Setup(kAreaNotOwned, skeletonBytes.data(), static_cast<uint32_t>(skeletonBytes.size())));
    MeshSpec noSlots = SampleMesh();
    noSlots.textures.clear();
    noSlots.samplerGroups.clear();
    noSlots.samplerStates.clear();
    // With the groups removed, the materials must not refer to them any longer, so count and start
    // go back to zero.
    for (auto& m : noSlots.materials) m.samplerGroupCount = 0, m.firstSamplerGroup = 0;
    struct Case {
        const char* name;
        bool textureSlots;
    };
    for (const Case c : {Case{"failed texture", true}, Case{"no texture slot", false}}) {
        CResMesh mesh;
        Load(mesh, c.textureSlots ? SampleMesh() : noSlots, false);
        ASSERT_EQ(mesh.GetTextureSlotCount() != 0, c.textureSlots) << c.name;
        CResTexture texture;
        texture.SetLoadHandle(5);  // on its way
        if (c.textureSlots) mesh.LinkTexturePack(&texture, false);
        gmdCObjModel model;
        ASSERT_TRUE(model.Create(kMeshArea, kMeshArea, 1, &skeleton, nullptr, 1, nullptr)) << c.name;
        model.SetMesh(0, &mesh);
        // With a texture still loading the slot waits; a mesh without texture slots has nothing to
        // wait for and is built at the first call.
        EXPECT_EQ(model.IsSlotBuilt(0), !c.textureSlots) << c.name;
        texture.SetLoadHandle(0);  // the load ended without a texture
        // Setting the same mesh again makes the model try the build once more. The texture has
        // ended its load without data, and this now counts as bound with nothing in the slots.
        model.SetMesh(0, &mesh);
        EXPECT_TRUE(model.IsSlotBuilt(0)) << c.name;
        EXPECT_TRUE(mesh.AreTexturesBound()) << c.name;
        EXPECT_FALSE(model.IsBusy()) << c.name;
        model.Release();
        mesh.Release();
        texture.Release();
    }
}

TEST_F(MeshTest, DrawsAPrimitiveWithItsStates) {
    CResMesh mesh;
    Load(mesh, SampleMesh(), false);
    m_context->SetProgram(m_program);
    m_context->SetTechnique("main"_h, 1);
    // "body": material "skin" sets states 19 and 18, and samplers of slots 0 and 1.
    mesh.DrawPrimitive(*m_context, 0);
    EXPECT_EQ(m_context->GetRenderState(19), 4u);
    EXPECT_EQ(m_context->GetRenderState(18), 4u);
    // The sampler slot is the group's position within the material: the first group of "skin" sets
    // slot 0 from pairs 0 and 1, the second sets slot 1 from pairs 2 and 3.
    EXPECT_EQ(m_context->GetSamplerState(0, 1), 5u);
    EXPECT_EQ(m_context->GetSamplerState(0, 3), 255u);
    EXPECT_EQ(m_context->GetSamplerState(1, 13), 7u);
    // "hat": material "cloth" sets only 20; state mode 2 forces 21 and 22.
    mesh.DrawPrimitive(*m_context, 1, 2);
    EXPECT_EQ(m_context->GetRenderState(20), 1u);
    EXPECT_EQ(m_context->GetRenderState(21), 1u);
    EXPECT_EQ(m_context->GetRenderState(22), 2u);
    mesh.DrawPrimitive(*m_context, 2);  // 32-bit indices
    mesh.DrawPrimitive(*m_context, 3);  // no indices
    mesh.DrawPrimitive(*m_context, 4);  // no such primitive
    m_context->CommitState();
    uint32_t indexed = 0, plain = 0;
    for (const plat::gfx::Command& c : Log()) {
        indexed += c.op == plat::gfx::CommandOp::kDrawIndexed;
        plain += c.op == plat::gfx::CommandOp::kDraw;
    }
    // "body", "hat" and "cape" draw with indices of either width and "tail" without. The call for
    // primitive 4, one past the last, adds no command.
    EXPECT_EQ(indexed, 3u);
    EXPECT_EQ(plain, 1u);
    mesh.Release();
}

TEST_F(MeshTest, FourteenSamplerGroupsApplyTwelve) {
    MeshSpec spec = SampleMesh();
    spec.samplerStates.push_back({4, 1});  // id 4 value 1: table E gives 0
    spec.samplerGroups.clear();
    // Every group is one pair long and starts at pair 4, the one just added behind the sample's
    // four. The slots therefore differ by the group's position alone.
    for (int i = 0; i < 14; ++i) spec.samplerGroups.push_back({0, 1, 4});
    spec.materials[0].samplerGroupCount = 14;
    spec.materials[1].samplerGroupCount = 0;
    CResMesh mesh;
    Load(mesh, spec, false);
    m_context->SetProgram(m_program);
    m_context->SetTechnique("main"_h, 1);
    // The preset 9 differs from the converted value 0, so a slot that was not written can be told
    // apart. Slot 11 changes and slot 12 keeps its 9: groups beyond twelve are ignored, and the
    // mesh still loads and draws.
    for (uint32_t slot = 0; slot < 14; ++slot) m_context->SetSamplerState(slot, 4, 9);
    mesh.DrawPrimitive(*m_context, 0);
    EXPECT_EQ(m_context->GetSamplerState(11, 4), 0u);
    EXPECT_EQ(m_context->GetSamplerState(12, 4), 9u);
    mesh.Release();
}

}  // namespace
}  // namespace varo::test
