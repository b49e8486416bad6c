// Seeds of the render readers: DDS images, texture packs in both byte orders and both name
// layouts, pack images, and compiled shader blobs, all from our own writers.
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
