// Seeds of the model asset harness (a 32-bit file length, the file, then a mesh's companion
// block): a skinned mesh of two primitives with states, bones, textures and UV transforms in both
// byte orders and an older version, a lip-sync track, a light probe file and a motion-event file,
// all from our own writers; and the simple animation setting files.
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/seeds/seed_writers.h"
#include "tools/assetwriter/mesh_writer.h"
#include "tools/assetwriter/small_writers.h"
#include "tools/cfgwriter/writer.h"

namespace {

using namespace varo::assetwriter;

// Puts the file's length in front of it so that a reader can tell where the companion starts; the
// companion has no length of its own and runs to the end of the input. A file of 100 bytes with a
// companion of 20 gives 124 bytes. With the default empty companion the input ends with the file.
std::vector<uint8_t> Framed(const std::vector<uint8_t>& file, const std::vector<uint8_t>& companion = {}) {
    std::vector<uint8_t> out(4);
    const uint32_t size = static_cast<uint32_t>(file.size());
    // Copied in the host's byte order, also when the file behind it was emitted in the other
    // order.
    std::memcpy(out.data(), &size, 4);
    out.insert(out.end(), file.begin(), file.end());
    out.insert(out.end(), companion.begin(), companion.end());
    return out;
}

// Builds a small mesh whose tables refer to each other by index and count, so a change to one
// table usually needs a change in those that point into it. Only the version varies between calls.
MeshSpec SampleMesh(uint16_t version) {
    MeshSpec s;
    s.version = version;
    s.decls = {{0, {{1, 0, 0, 3}, {2, 12, 0, 20}}}};
    s.primitives = {
        {.name = "body", .vertexCount = 3, .indexCount = 3, .triangleCount = 1, .nodeBone = 1, .firstPalette = 0,
         .paletteSize = 2, .topology = 1, .stride = 16, .decl = 0, .material = 0},
        {.name = "tail", .vertexCount = 3, .topology = 0, .stride = 16, .flags = 1, .decl = 0, .material = 1},
    };
    // The ranges overlap on purpose of coverage: skin takes parameters 0 and 1 and cloth starts at
    // 1 with a count of 1, so both use the second one, and the render states are laid out the same
    // way. Cloth names no sampler group.
    s.materials = {{.name = "skin", .matrix = 0, .firstParam = 0, .firstRenderState = 0, .firstSamplerGroup = 0,
                    .paramCount = 2, .renderStateCount = 2, .samplerGroupCount = 1},
                   {.name = "cloth", .matrix = 0, .firstParam = 1, .firstRenderState = 1, .paramCount = 1,
                    .renderStateCount = 1}};
    s.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    s.params = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    s.renderStates = {{9, 3}, {8, 2}};
    s.samplerGroups = {{0, 2, 0}};
    s.samplerStates = {{1, 4}, {3, 0}};
    s.bones = {"root", "spine"};
    s.textures = {"tex_a"};
    s.techniques = {"DrawTest"};
    s.uvTransforms = {"skin_tex0"};
    s.uvDefaults = true;
    s.uvMatrices = {{1, 0, 0.5f, 0, 0, 1, 0.25f, 0}};
    s.uvParams = {{1, 1, 0, 0.5f, 0.25f}};
    s.palette = {0, 1};
    // Three vertices of stride 16 make 48 bytes, so there is room for one set of three and not for
    // one set per primitive.
    s.vertexDataSize = 48;
    s.indexDataSize = 8;
    s.indexDataOffset = 48;
    s.vertices = {{0, 0, 16, 3, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}};
    s.indices = {{0, 2, {0, 1, 2}}};
    return s;
}

}  // namespace

VARO_SEED_MAKER(model_assets) {
    for (const uint16_t version : {uint16_t{104}, uint16_t{103}}) {
        for (const bool otherOrder : {false, true}) {
            const MeshSpec spec = SampleMesh(version);
            const std::string name = "mesh_" + std::to_string(version) + (otherOrder ? "_other.bin" : ".bin");
            // The mesh and its companion must come from the same spec and the same byte order,
            // since they describe one model.
            sink.Write("model_assets", name,
                       Framed(WriteMesh(spec).Emit(otherOrder), WriteMeshCompanion(spec).Emit(otherOrder, -1)));
        }
    }
    LipSyncSpec lip;
    lip.duration = 3.0f;
    lip.keys = {{1.0f, 0, 0}, {2.0f, 3, 32767}, {2.5f, 12, 5}, {3.0f, 1, 0}};
    sink.Write("model_assets", "lip_sync.bin", Framed(WriteLipSync(lip).Emit(false, -1)));
    ShmSpec shm;
    shm.names = {"room_a", "room_b"};
    shm.candidates = {0, 1};
    shm.positions = {{0, 0, 0, 1}, {1, 2, 3, 1}};
    // Keeps one coefficient entry per position; the entries hold only their default values.
    shm.coefficients.resize(2);
    sink.Write("model_assets", "light_probes.bin", Framed(WriteShm(shm).Emit(false)));
    cfgw::Writer events;
    // The first two counts match the entries below: two MOT and three EVENT. Adding an entry means
    // raising its count here.
    events.Entry("COUNT").Int(2).Int(3).Int(2);
    events.Entry("MOT").Str("walk");
    events.Entry("EVENT").Float(0.0f).Float(0.5f).Str("step").Int(7).Float(1.5f);
    events.Entry("EVENT").Float(1.0f).Str("land").Str("se_land");
    events.Entry("MOT").Str("run");
    events.Entry("EVENT").Float(0.75f).Float(0.25f).Str("kick");
    sink.Write("model_assets", "motion_events.bin", Framed(events.Build()));
}

// Simple animation setting files: two animations (written out of name order, so the reader sorts
// them) over three channels of bone, unknown and material targets, and four keys of each
// interpolation; rows past each count.
VARO_SEED_MAKER(simple_anime) {
    cfgw::Writer w;
    w.Entry("SIMPLE_ANIME_INFO_LIST_BEG").Int(2);
    w.Entry("SIMPLE_ANIME_INFO").Str("tint");
    w.Entry("SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO").Int(2).Int(1);
    w.Entry("SIMPLE_ANIME_INFO").Str("move");
    w.Entry("SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO").Int(0).Int(2);
    // The third animation under a declared count of two, so this row and its reference row lie
    // past the count.
    w.Entry("SIMPLE_ANIME_INFO").Str("extra");
    w.Entry("SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO").Int(0).Int(1);
    w.Entry("SIMPLE_ANIME_INFO_LIST_END");
    w.Entry("SIMPLE_ANIME_CFG_INFO_LIST_BEG").Int(3);
    w.Entry("SIMPLE_ANIME_CFG_INFO").Int(7).Int(1);
    w.Entry("SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO").Int(0).Int(2);
    w.Entry("SIMPLE_ANIME_CFG_INFO").Int(0).Int(20);
    w.Entry("SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO").Int(2).Int(1);
    w.Entry("SIMPLE_ANIME_CFG_INFO").Int(0).Int(11);
    // Read as a start and a count, 2 and 3 cover keys 2 to 4, while the key list declares four
    // keys (0 to 3) and holds five rows. The range thus ends on the row past the count.
    w.Entry("SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO").Int(2).Int(3);
    w.Entry("SIMPLE_ANIME_CFG_INFO_LIST_END");
    w.Entry("SIMPLE_FRAME_INFO_LIST_BEG").Int(4);
    w.Entry("SIMPLE_FRAME_INFO").Int(0).Float(5.0f).Float(0.0f).Int(1);
    w.Entry("SIMPLE_FRAME_INFO").Int(10).Float(15.0f).Float(0.0f).Int(1);
    w.Entry("SIMPLE_FRAME_INFO").Int(4).Float(8.0f).Float(0.0f).Int(2);
    w.Entry("SIMPLE_FRAME_INFO").Int(4).Float(0.0f).Float(0.0f).Int(3);
    w.Entry("SIMPLE_FRAME_INFO").Int(4).Float(1.0f).Float(0.0f).Int(1);
    w.Entry("SIMPLE_FRAME_INFO_LIST_END");
    sink.Write("simple_anime", "three_channels.bin", w.Build());
    // The text form is optional: when the writer can't give one, only the binary seed is written
    // and the maker does not fail.
    if (const std::optional<std::string> text = w.BuildText()) sink.WriteText("simple_anime", "three_channels.txt", *text);
}
