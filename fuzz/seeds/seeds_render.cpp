// Seeds of the render readers: DDS images, texture packs in both byte orders and both name
// layouts, pack images, compiled shader blobs and shader effect descriptions, all from our own
// writers and the sample data.
#include <cstring>

#include "fuzz/seeds/seed_writers.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/support/pack_writer.h"
#include "tools/texpack/texture_pack_writer.h"

VARO_SEED_MAKER(dds) {
    sink.Write("dds", "rgba_4x2.dds", varo::test::MakeDdsImage(4, 2));
    sink.Write("dds", "dx10_2x2.dds", varo::test::MakeDdsImage(2, 2, true));
}

VARO_SEED_MAKER(texture_pack) {
    for (const bool otherOrder : {false, true}) {
        for (const uint16_t version : {uint16_t{100}, uint16_t{101}}) {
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
    // An animation: asset header (16 bytes, word length 4), then two motion entries: rate 30 and
    // end frame 60, rate 24 and end frame 0.
    std::vector<uint8_t> anime(16 + 2 * 16, 0);
    anime[10] = 4;
    anime[16 + 2] = 60;
    anime[16 + 9] = 30;
    anime[32 + 9] = 24;
    sink.Write("anime", "two_motions.anim", anime);
    // A reference animation: "Q7RA", header size 16, version 101, body of 16 bytes.
    std::vector<uint8_t> reference(32, 0);
    std::memcpy(reference.data(), "Q7RA", 4);
    reference[4] = 16;
    reference[6] = 101;
    reference[10] = 4;
    reference[12] = 16;
    sink.Write("anime", "reference.q7ra", reference);
}
