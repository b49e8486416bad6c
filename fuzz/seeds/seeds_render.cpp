// Seeds of the render readers: DDS images, texture packs in both byte orders and both name
// layouts, pack images, compiled shader blobs and shader effect descriptions, skeletons,
// animations and reference animations, all from our own writers and the sample data.
#include <cstring>

#include "fuzz/seeds/seed_writers.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/engine/model/ref_anime_image.h"
#include "tests/support/pack_writer.h"
#include "tools/cfgwriter/writer.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/skeleton_writer.h"
#include "tools/texpack/texture_pack_writer.h"

// Builds small inputs, mostly with the project's writers, and passes them to the sink, each maker
// filing its seeds under its own name. The makers share no state, so each can be changed alone.
// Where a seed has a swapped twin, both come from the same description with only the order flag
// changed. Two makers also read sample data and give up when it is empty.
VARO_SEED_MAKER(dds) {
    sink.Write("dds", "rgba_4x2.dds", varo::test::MakeDdsImage(4, 2));
    sink.Write("dds", "dx10_2x2.dds", varo::test::MakeDdsImage(2, 2, true));
}

VARO_SEED_MAKER(texture_pack) {
    for (const bool otherOrder : {false, true}) {
        for (const uint16_t version : {uint16_t{100}, uint16_t{101}}) {
            // A fresh writer for each of the four combinations, since the Add calls below build up
            // its content.
            varo::test::TexPackWriter w;
            w.version = version;
            w.otherOrder = otherOrder;
            w.imageGpuSize = 64;
            w.AddImage("tex_a", 4, 2).AddImage("tex_b", 2, 2, true);
            w.AddTarget("anim_rt", 8, 4);
            w.AddRect("atlas_1", 0, 1, 0, 2, 2);
            varo::test::TexPackKey key;
            key.duration = 2;
            key.speedU = 0.5f;
            w.AddAnim("scroll", {key, key});
            const std::string name = std::string("full_v") + std::to_string(version) + (otherOrder ? "_swapped" : "") + ".q7tx";
            sink.Write("texture_pack", name, w.Build());
        }
    }
}

VARO_SEED_MAKER(pack) {
    // The keys are out of order, and 0x90000000 has its top bit set: it sorts last as an unsigned
    // number but first as a signed one.
    const std::vector<varo::test::PackWriterEntry> entries = {
        {0x90000000u, "ninety"}, {0x00000005u, "five"}, {0x7FFFFFFFu, "max"}, {0x12345678u, "mid"}};
    sink.Write("pack", "four.q7pk", varo::test::WritePackImage(entries, false));
    sink.Write("pack", "four_swapped.q7pk", varo::test::WritePackImage(entries, true));
    sink.Write("pack", "empty.q7pk", varo::test::WritePackImage({}, false));
}

VARO_SEED_MAKER(shader_blob) {
    using namespace plat::gfx;
    sink.Write("shader_blob", "vs_2d.vso",
               ShaderBlobWriter(Stage::kVertex, "2d_direct").Input("POSITION").Input("TEXCOORD", 0, 2)
                   .ConstantBuffer(0, 256).Payload("code").Build());
    sink.Write("shader_blob", "ps_2d.pso", ShaderBlobWriter(Stage::kPixel, "2d_direct").Build());
}

VARO_SEED_MAKER(shader_effect) {
    const std::string sample = varo::fuzz::ReadSampleData("dx11/shader/fx/Error.cfxo.txt");
    if (sample.empty()) return sink.Fail("no sample effect");
    sink.WriteConfig("shader_effect", "error", sample);
    // The pass name p0 occurs in both techniques, and the passes differ in shape: the first has
    // three shaders and two states, the second no GS and no state. 2d_direct serves once as PS and
    // once as VS.
    sink.WriteConfig("shader_effect", "two_techniques",
                     "SHADERFX_MEMB_NUM 2, 7, 9, 4, 4, 4;\n"
                     "TEC_BGN \"opaque\";\n"
                     "PASS_BGN \"p0\";\nVS \"vs_a\";\nPS \"ps_a\";\nGS \"gs_a\";\nSTATE 3, 511;\nSTATE 5, 1;\nPASS_END;\n"
                     "PASS_BGN \"p1\";\nVS \"vs_b\";\nPS \"2d_direct\";\nPASS_END;\n"
                     "TEC_END;\n"
                     "TEC_BGN \"shadow\";\n"
                     "PASS_BGN \"p0\";\nVS \"2d_direct\";\nPS \"ps_a\";\nSTATE 7, 2;\nPASS_END;\n"
                     "TEC_END;\n");
}

VARO_SEED_MAKER(anime) {
    using namespace varo::assetwriter;
    // Two motions over three targets: curves of every width and encoding, one sharing another's
    // keys, a mask; written in both byte orders, as an older version and as a camera animation.
    AnimeSpec spec;
    spec.shift = 1;
    spec.scales = {1.0f, 2.5f};
    const AnimeCurve bytes{.kind = 10, .encoding = 3, .width = 1, .components = 3, .scaleIndex = 1,
                           .times = {0, 5, 9}, .keys = {{-127, 0, 127}, {1, 2, 3}, {4, 5, 6}}};
    // As fractions of 32767 the keys are (0, 0, 0, 1) and about (0, 0.7071, 0, 0.7071), both of
    // length 1.
    const AnimeCurve shorts{.kind = 9, .encoding = 3, .width = 2, .components = 4,
                            .times = {0, 9}, .keys = {{0, 0, 0, 32767}, {0, 23170, 0, 23170}}};
    // The keys cover only frames 2 to 6, while walk (0 to 9) and cam (0 to 20) reach beyond them
    // on both sides.
    const AnimeCurve floats{.kind = 11, .width = 4, .times = {2, 4, 6}, .keys = {{1.5}, {-2.5}, {3}}};
    AnimeCurve shared{.kind = 9, .encoding = 3, .width = 2, .components = 4};
    // Curves are counted from 0 in the order of the motions: bytes is 0 and shorts is 1, whose
    // layout shared repeats. Putting another curve before shorts would change the index needed
    // here.
    shared.shareKeysWith = 1;
    spec.motions = {
        {.name = "walk", .start = 0, .end = 9, .flags = 0, .rate = 30, .mask = "upper",
         .tracks = {{"hip", {bytes, shorts}}, {"leg", {floats}}}},
        {.name = "idle", .start = 10, .end = 40, .flags = 1, .rate = 24, .tracks = {{"arm", {shared}}}},
    };
    // The name has to match the mask of walk; there are as many values as targets: hip, leg and
    // arm.
    spec.masks = {{"upper", {0.0f, 0.5f, 1.0f}}};
    sink.Write("anime", "motion.q7mt", WriteAnime(spec).Emit(false));
    sink.Write("anime", "motion_swapped.q7mt", WriteAnime(spec).Emit(true));
    AnimeSpec older = spec;
    older.version = 102;
    sink.Write("anime", "motion_v102.q7mt", WriteAnime(older).Emit(false));
    AnimeSpec camera;
    camera.tag = "Q7CM";
    camera.motions = {{.name = "cam", .start = 0, .end = 20, .tracks = {{"camera", {floats, bytes}}}}};
    sink.Write("anime", "camera.q7cm", WriteAnime(camera).Emit(false));
    // A reference animation: "Q7RA", header size 16, version 101, body of 16 bytes.
    std::vector<uint8_t> reference(32, 0);
    std::memcpy(reference.data(), "Q7RA", 4);
    // Only low bytes are set and the rest stay zero, which makes the fields little-endian. Header
    // 16 plus body 16 gives the 32 bytes of the vector, so these numbers must change together.
    reference[4] = 16;
    reference[6] = 101;
    reference[10] = 4;
    reference[12] = 16;
    sink.Write("anime", "reference.q7ra", reference);
}

VARO_SEED_MAKER(skeleton) {
    using namespace varo::assetwriter;
    SkeletonSpec spec;
    spec.flags = 2;
    // A parent is an index into this list and comes before its children: head and arm both hang on
    // bone 1, spine.
    spec.bones = {{.name = "root"},
                  {.name = "spine", .parent = 0, .translation = {0, 1, 0}},
                  {.name = "head", .parent = 1, .flags = 1 | (2 << 1), .rotation = {0, 0.7071f, 0, 0.7071f}},
                  {.name = "arm", .parent = 1, .scale = {1, 2, 1}}};
    spec.tableF.resize(1);
    spec.tableG.resize(2);
    spec.tableH.resize(1);
    sink.Write("skeleton", "four_bones.q7sk", WriteSkeleton(spec).Emit(false));
    sink.Write("skeleton", "four_bones_swapped.q7sk", WriteSkeleton(spec).Emit(true));
    // Set only after the nameless files are written, since the same spec is used for all four.
    spec.withNames = true;
    sink.Write("skeleton", "four_named_bones.q7sk", WriteSkeleton(spec).Emit(false));
    sink.Write("skeleton", "four_named_bones_swapped.q7sk", WriteSkeleton(spec).Emit(true));
}

VARO_SEED_MAKER(shader_list) {
    const std::string sample = varo::fuzz::ReadSampleData("dx11/shader/shader_list.cfg.txt");
    if (sample.empty()) return sink.Fail("no sample shader list");
    sink.WriteConfig("shader_list", "shader_list", sample);
    // Every entry kind: shaders of the three stages (one unreadable, one twice by base name), a
    // semantics mask given as numbers, effects past the declared count, and asynchronous loads.
    cfgw::Writer w;
    // The counts agree with the entries below: three LOAD_VS, two LOAD_PS and one LOAD_GS.
    w.Entry("SHADER_NUM").Int(3).Int(2).Int(1);
    w.Entry("LOAD_VS").Str("#/shader/vs/basic.vso").Int(1);
    w.Entry("LOAD_VS").Str("#/shader/vs/skin_vb.vso").Int(1).Float(2.0f);
    w.Entry("LOAD_VS").Str("#/shader/other/skin_vb.vso").Int(7);
    w.Entry("LOAD_PS").Str("#/shader/ps/flat.pso");
    w.Entry("LOAD_PS").Str("#/shader/ps/missing.txt");
    w.Entry("LOAD_GS").Str("#/shader/gs/expand.gso");
    w.Entry("SHADERFX_NUM").Int(2).Int(2);
    w.Entry("SHADERFX").Str("Error").Str("#/shader/fx/Error.cfxo");
    w.Entry("SHADERFX").Str("Water").Str("#/shader/fx/Water.cfxo");
    // The third effect against a declared 2; it points to the same file as Water under another
    // name.
    w.Entry("SHADERFX").Str("Extra").Str("#/shader/fx/Water.cfxo");
    sink.Write("shader_list", "every_entry.bin", w.Build());
    // A writer of its own, as entries gather in the writer; here the counts match the entries.
    cfgw::Writer async;
    async.Entry("ASYNC_LOAD").Int(1);
    async.Entry("SHADER_NUM").Int(1).Int(1).Int(0);
    async.Entry("LOAD_VS").Str("#/shader/vs/basic.vso").Int(1);
    async.Entry("LOAD_PS").Str("#/shader/ps/flat.pso");
    async.Entry("SHADERFX_NUM").Int(1).Int(1);
    async.Entry("SHADERFX").Str("Error").Str("#/shader/fx/Error.cfxo");
    sink.Write("shader_list", "async.bin", async.Build());
}

// A reference animation of one motion set with two bone groups (one names a bone the harness's
// model lacks), in both byte orders, as the binding's tests write it.
VARO_SEED_MAKER(ref_anime) {
    // These go to a corpus of their own, apart from the reference animation that the anime maker
    // lays out by hand.
    sink.Write("ref_anime", "two_groups.q7ra", varo::test::RefAnimeImage(false));
    sink.Write("ref_anime", "two_groups_swapped.q7ra", varo::test::RefAnimeImage(true));
}
