// Reference animation of a mesh's materials and UV transforms: material records sampled from the
// referenced material motion (multiplied onto the mesh's matrix, the first row's fourth value
// weighted) and written into the slot's material matrices; UV offsets set, added and looped by
// mode, read from and written to the chosen component; material bindings never move a motion to
// the upper bank; and a file with UV groups but neither bones nor materials changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/file/res_ref_anime.h"
#include "engine/foundation/hash.h"
#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/model.h"
#include "engine/model/anime/ref_anime_bind.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/model/anime/share_anime_list.h"
#include "tests/engine/render/render_test_support.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/mesh_writer.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo::test {
namespace {

constexpr uint8_t kArea = 3;

// One binding of the image below.
struct BindingSpec {
    uint16_t motion;
    uint16_t reference;
    float weight;
    uint8_t mode;
    uint8_t flags;
};
// One group with one binding.
struct GroupSpec {
    uint16_t target;  // material groups: the material; UV groups: unused
    uint32_t uvName;  // UV groups: the UV transform's name hash
    BindingSpec binding;
};

// A reference animation of one motion set and one track over the given material and UV groups
// (no bones), motions "glow" (0), "scroll" (1) and "slide" (2), materials `materials` and the
// referenced material motions `materialMotions` and UV motions `uvMotions`.
std::vector<uint8_t> MeshRefAnimeImage(const std::vector<std::string>& materials,
                                       const std::vector<GroupSpec>& materialGroups,
                                       const std::vector<GroupSpec>& uvGroups,
                                       const std::vector<std::string>& materialMotions,
                                       const std::vector<std::string>& uvMotions) {
    std::vector<uint8_t> body;
    auto put16 = [&](uint16_t v) { body.insert(body.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2); };
    auto put32 = [&](uint32_t v) { body.insert(body.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    auto putF = [&](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        put32(v);
    };
    auto pad = [&](size_t to) { body.resize(to, 0); };
    std::map<uint32_t, uint16_t> at;
    auto section = [&](uint32_t field) { at[field] = static_cast<uint16_t>(body.size() / 4); };
    const auto materialCount = static_cast<uint16_t>(materialGroups.size());
    const auto uvCount = static_cast<uint16_t>(uvGroups.size());

    section(0x36);  // the motion set: track 0, motions 0-2
    put32(0);
    put16(0);
    put16(1);
    put32(0x1);
    put32(0x7);
    pad(32);
    section(0x38);  // the track record
    const size_t track = body.size();
    put16(0);  // track 0
    put16(0);  // bone groups: none
    put16(0);
    put16(0);  // material groups
    put16(materialCount);
    put16(0);
    put32(0x7);
    put16(0);  // UV groups
    put16(uvCount);
    pad(track + 32);
    section(0x3A);  // groups: material, then UV
    uint16_t entry = 0;
    for (const auto* groups : {&materialGroups, &uvGroups}) {
        for (const GroupSpec& g : *groups) {
            const size_t start = body.size();
            put16(g.target);
            put16(entry++);
            put16(1);
            pad(start + 12);
            put32(g.uvName);
            pad(start + 32);
        }
    }
    section(0x3C);  // bindings: material, then UV
    for (const auto* groups : {&materialGroups, &uvGroups}) {
        for (const GroupSpec& g : *groups) {
            const size_t start = body.size();
            put16(g.binding.motion);
            put16(g.binding.reference);
            put16(0);
            put16(0);  // time offset
            putF(1.0f);  // time scale
            putF(g.binding.weight);
            putF(1.0f);
            putF(1.0f);
            pad(start + 32);
            body.push_back(g.binding.mode);
            body.push_back(1);
            body.push_back(1);
            body.push_back(g.binding.flags);
            pad(start + 48);
        }
    }
    section(0x3E);  // binding index list: numbers count within their kind
    for (uint16_t i = 0; i < materialCount; ++i) put16(i);
    for (uint16_t i = 0; i < uvCount; ++i) put16(i);
    pad((body.size() + 3) & ~size_t{3});
    section(0x40);  // track words
    put32(0);
    section(0x42);  // motion hashes
    for (const char* name : {"glow", "scroll", "slide"}) put32(CalcNameHash(name));
    section(0x44);  // no bones
    section(0x46);  // materials
    for (const std::string& m : materials) put32(CalcNameHash(m.c_str()));
    section(0x48);  // referenced motions: material, then UV
    for (const std::string& m : materialMotions) put32(CalcNameHash(m.c_str()));
    for (const std::string& m : uvMotions) put32(CalcNameHash(m.c_str()));
    section(0x4A);  // motion names
    put16(6);
    put16(11);
    put16(18);
    for (char c : std::string("glow\0scroll\0slide\0", 18)) body.push_back(static_cast<uint8_t>(c));
    pad((body.size() + 3) & ~size_t{3});

    std::vector<uint8_t> image(0x60, 0);
    std::memcpy(image.data(), "Q7RA", 4);
    auto set16 = [&](size_t o, uint16_t v) { std::memcpy(image.data() + o, &v, 2); };
    auto set32 = [&](size_t o, uint32_t v) { std::memcpy(image.data() + o, &v, 4); };
    set16(4, 0x60);
    set16(6, 101);
    image[9] = 1;
    set16(0x0A, 0x60 / 4);
    set32(0x0C, static_cast<uint32_t>(body.size()));
    image[0x20] = 1;  // motion sets
    image[0x21] = 1;  // tracks
    image[0x22] = 3;  // motions
    set16(0x24, 1);
    set16(0x28, static_cast<uint16_t>(materials.size()));
    set16(0x2C, static_cast<uint16_t>(materialMotions.size()));
    set16(0x30, materialCount);
    set16(0x34, materialCount);
    set16(0x4C, static_cast<uint16_t>(uvMotions.size()));
    set16(0x50, uvCount);
    for (const auto& [field, word] : at) set16(field, word);
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

// A triangle of materials "skin" (matrix 1: scale 2, translation (1, 2, 3)) and "cloth", and UV
// transforms "tex_u" (defaults: offset (0.5, 0.25)) and "tex_v" (scale 0.5, no offset).
assetwriter::MeshSpec TexturedTriangle() {
    assetwriter::MeshSpec s;
    s.decls = {{0, {{1, 0, 0, 3}}}};
    s.primitives = {{.name = "tri", .vertexCount = 3, .indexCount = 3, .triangleCount = 1, .nodeBone = 1,
                     .topology = 1, .stride = 12}};
    s.materials = {{.name = "skin", .matrix = 1}, {.name = "cloth", .matrix = 0}};
    s.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3}};
    s.bones = {"root", "arm"};
    s.techniques = {"t"};
    s.uvTransforms = {"tex_u", "tex_v"};
    s.uvDefaults = true;
    s.uvMatrices = {{1, 0, 0.5f, 0, 0, 1, 0.25f, 0}, {2, 0, 0, 0, 0, 2, 0, 0}};
    s.uvParams = {{1, 1, 0, 0.5f, 0.25f}, {0.5f, 0.5f, 0, 0, 0}};
    s.vertexDataSize = 36;
    s.indexDataSize = 8;
    s.indexDataOffset = 36;
    s.vertices = {{0, 0, 12, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}};
    s.indices = {{0, 2, {0, 1, 2}}};
    return s;
}

class MeshPlayEntries final : public IRefAnimeEntries {
public:
    PLAY_MANAGE_INFO* FindEntry(uint32_t handle) override {
        auto it = entries.find(handle);
        return it != entries.end() ? &it->second : nullptr;
    }
    std::map<uint32_t, PLAY_MANAGE_INFO> entries;
};

class RefAnimeMeshTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        const uint32_t caps[4] = {4, 4, 4, 4};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 3, caps, 4, 4));
        // "pulse" (material): the first row's fourth value from 0 at frame 0 to 1 at frame 10.
        assetwriter::AnimeSpec material;
        material.tag = "Q7MA";
        assetwriter::AnimeCurve w{.kind = 19, .times = {0, 10}, .keys = {{0.0}, {1.0}}};
        material.motions = {{.name = "pulse", .start = 0, .end = 10, .rate = 60, .tracks = {{"skin", {w}}}}};
        // "move" (UV): offset u from 0 to 1 and offset v from 0 to 2 over frames 0-10.
        assetwriter::AnimeSpec uv;
        uv.tag = "Q7TP";
        assetwriter::AnimeCurve u{.kind = 10, .times = {0, 10}, .keys = {{0.0}, {1.0}}};
        assetwriter::AnimeCurve v{.kind = 11, .times = {0, 10}, .keys = {{0.0}, {2.0}}};
        uv.motions = {{.name = "move", .start = 0, .end = 10, .rate = 60, .tracks = {{"tex_u", {u, v}}}}};
        m_materialBytes = assetwriter::WriteAnime(material).Emit(false);
        m_uvBytes = assetwriter::WriteAnime(uv).Emit(false);
        ASSERT_TRUE(m_materialAnime.Setup(kAreaNotOwned, m_materialBytes.data(),
                                          static_cast<uint32_t>(m_materialBytes.size())));
        ASSERT_TRUE(m_uvAnime.Setup(kAreaNotOwned, m_uvBytes.data(), static_cast<uint32_t>(m_uvBytes.size())));
        for (uint16_t kind = 0; kind < 3; ++kind) {
            m_handles[kind] = GetShareObjAnimeListManager().Acquire(0x10 + kind, kind, &m_alloc);
            m_lists[kind] = GetShareObjAnimeListManager().Get(m_handles[kind]);
            ASSERT_NE(m_lists[kind], nullptr);
        }
        ASSERT_EQ(GetShareObjAnimeListManager().AddAnime(m_handles[1], &m_materialAnime, 0, 0x1, nullptr), 1);
        ASSERT_EQ(GetShareObjAnimeListManager().AddAnime(m_handles[2], &m_uvAnime, 0, 0x2, nullptr), 1);

        assetwriter::SkeletonSpec skeleton;
        skeleton.bones = {{.name = "root"}, {.name = "arm", .parent = 0}};
        m_skeletonBytes = assetwriter::WriteSkeleton(skeleton).Emit(false);
        ASSERT_TRUE(m_skeleton.Setup(kAreaNotOwned, m_skeletonBytes.data(), static_cast<uint32_t>(m_skeletonBytes.size())));
        const auto header = assetwriter::WriteMesh(TexturedTriangle()).Emit(false);
        const auto companion = assetwriter::WriteMeshCompanion(TexturedTriangle()).Emit(false, -1);
        ASSERT_TRUE(m_mesh.Setup(kArea, Copy(header), static_cast<uint32_t>(header.size())));
        ASSERT_TRUE(m_mesh.SetupGpuData(kArea, Copy(companion), static_cast<uint32_t>(companion.size())));
        ASSERT_TRUE(m_model.Create(kArea, kArea, 1, &m_skeleton, nullptr, 1, nullptr));
        ASSERT_TRUE(m_model.SetMesh(0, &m_mesh));
        ASSERT_NE(m_model.GetPart(0), nullptr);
    }
    void TearDown() override {
        m_bind.Release();
        m_model.Release();
        m_ref.Release();
        m_mesh.Release();
        for (uint32_t handle : m_handles) GetShareObjAnimeListManager().Release(handle);
        GetShareObjAnimeListManager().Term();
    }
    void* Copy(const std::vector<uint8_t>& bytes) {
        void* p = AllocateFromAllocator(bytes.size() + 16, kArea, {16, 0});
        std::memcpy(p, bytes.data(), bytes.size());
        return p;
    }
    void Bind(const std::vector<uint8_t>& image) {
        m_refBytes = image;
        ASSERT_TRUE(m_ref.Setup(kAreaNotOwned, m_refBytes.data(), static_cast<uint32_t>(m_refBytes.size())));
        ASSERT_TRUE(m_bind.Bind(&m_ref, m_model, m_lists, kArea));
    }
    // Plays `motion` on track 0 of set 0 in the bank the binding gives it, at `frame`.
    PLAY_MANAGE_INFO& Play(uint32_t handle, const char* motion, float frame) {
        PLAY_MANAGE_INFO& e = m_entries.entries[handle];
        e.m_motionHash = CalcNameHash(motion);
        e.m_bankOffset = m_bind.BankOffset(e.m_motionHash, 0, 0);
        e.m_track = e.m_bankOffset;
        EXPECT_TRUE(m_bind.AcceptEntry(handle, e)) << motion;
        e.m_frame = frame;
        return e;
    }
    void Frame() {
        m_bind.ApplyPose(m_model, false);
        m_bind.RefreshLinks(m_entries);
        m_bind.Evaluate(m_model, m_entries);
    }

    std::vector<uint8_t> m_materialBytes, m_uvBytes, m_skeletonBytes, m_refBytes;
    CResAnime m_materialAnime{0x1}, m_uvAnime{0x2};
    uint32_t m_handles[3] = {};
    gmdCShareObjAnimeList* m_lists[3] = {};
    CResSkeleton m_skeleton;
    CResMesh m_mesh;
    gmdCObjModel m_model{kArea};
    CResRefAnime m_ref;
    REF_ANIME_BIND m_bind;
    MeshPlayEntries m_entries;
};

TEST_F(RefAnimeMeshTest, MaterialMotionsMultiplyOntoTheMeshMatrixAndWeightTheFirstRowsFourthValue) {
    // "skin" multiplies "pulse" onto its matrix at weight 0.5; "ghost" is not in the mesh.
    Bind(MeshRefAnimeImage({"skin", "ghost"},
                           {{0, 0, {0, 0, 0.5f, 3, 1}}, {1, 0, {0, 0, 1.0f, 1, 1}}}, {}, {"pulse"}, {}));
    // A material binding with translation mode 3 leaves the motion in the lower bank.
    EXPECT_EQ(m_bind.BankOffset("glow"_h, 0, 0), 0u);
    Play(1, "glow", 5.0f);  // samples 0.5
    Frame();

    MESH_PART_INFO& part = *m_model.GetPart(0);
    ASSERT_NE(part.m_pMaterialMatrices, nullptr);
    const int32_t skin = m_model.FindMaterial(0, "skin"_h);
    ASSERT_GE(skin, 0);
    const TMatrix34& m = part.m_pMaterialMatrices[skin];
    EXPECT_FLOAT_EQ(m.m[0][0], 4.0f);  // 2 x 2: the sample kept the mesh's value, then multiplied
    EXPECT_FLOAT_EQ(m.m[1][3], 4.0f);
    EXPECT_FLOAT_EQ(m.m[2][3], 9.0f);
    // The fourth value: 1 (mesh) x 0.5 (sample) = 0.5, weighted: 1 - (1 - 0.5) x 0.5.
    EXPECT_FLOAT_EQ(m.m[0][3], 0.75f);
    const int32_t cloth = m_model.FindMaterial(0, "cloth"_h);
    EXPECT_FLOAT_EQ(part.m_pMaterialMatrices[cloth].m[0][0], 1.0f);  // not bound: the mesh's own

    // The next frame starts again from the mesh's matrix (no compounding).
    Frame();
    EXPECT_FLOAT_EQ(part.m_pMaterialMatrices[skin].m[0][0], 4.0f);
}

TEST_F(RefAnimeMeshTest, UvOffsetsAreSetOrAddedByModeAndOnlyModeOneLoops) {
    // "tex_u": "scroll" sets offset u from the sample's u (mode 1, loops). "tex_v": "slide" adds
    // half the sample's v to offset v (mode 2, flags: target v, source v; holds at the end).
    Bind(MeshRefAnimeImage({"skin"}, {}, {{0, "tex_u"_h, {1, 0, 1.0f, 1, 0}}, {0, "tex_v"_h, {2, 0, 0.5f, 2, 0x22}}},
                           {}, {"move"}));
    EXPECT_EQ(m_bind.BankOffset("scroll"_h, 0, 0), 0u);
    EXPECT_EQ(m_bind.BankOffset("slide"_h, 0, 0), 1u);  // a UV mode other than 1: the upper bank
    Play(1, "scroll", 13.0f);  // loops to frame 3: u = 0.3
    Play(2, "slide", 13.0f);  // holds at frame 10: v = 2
    Frame();

    MESH_PART_INFO& part = *m_model.GetPart(0);
    ASSERT_NE(part.m_pUvParams, nullptr);
    const uint16_t u = m_mesh.FindUvTransform("tex_u"_h);
    const uint16_t v = m_mesh.FindUvTransform("tex_v"_h);
    ASSERT_LT(u, part.m_uvTransformCount);
    ASSERT_LT(v, part.m_uvTransformCount);
    EXPECT_NEAR(part.m_pUvParams[u].offsetU, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(part.m_pUvParams[u].offsetV, 0.25f);  // the other component keeps its default
    EXPECT_FLOAT_EQ(part.m_pUvParams[v].offsetV, 1.0f);  // 0 + 2 x 0.5
    EXPECT_FLOAT_EQ(part.m_pUvParams[v].offsetU, 0.0f);
    EXPECT_FLOAT_EQ(part.m_pUvParams[v].scaleU, 0.5f);
    ASSERT_NE(part.m_pUvTransforms, nullptr);  // the live transform is rebuilt from the parameters
    UV_TRANSFORM expected;
    MakeUvTransform(&expected, part.m_pUvParams[u]);
    EXPECT_EQ(std::memcmp(&part.m_pUvTransforms[u], &expected, sizeof(expected)), 0);

    // Mode 2 adds to the slot's current value, so it builds up from frame to frame.
    Frame();
    EXPECT_FLOAT_EQ(part.m_pUvParams[v].offsetV, 2.0f);
}

TEST_F(RefAnimeMeshTest, UvGroupsWithoutBonesOrMaterialsChangeNothing) {
    Bind(MeshRefAnimeImage({}, {}, {{0, "tex_u"_h, {1, 0, 1.0f, 1, 0}}}, {}, {"move"}));
    Play(1, "scroll", 3.0f);
    Frame();
    MESH_PART_INFO& part = *m_model.GetPart(0);
    const uint16_t u = m_mesh.FindUvTransform("tex_u"_h);
    ASSERT_NE(part.m_pUvParams, nullptr);  // made writable, but not evaluated
    EXPECT_FLOAT_EQ(part.m_pUvParams[u].offsetU, 0.5f);
}

}  // namespace
}  // namespace varo::test
