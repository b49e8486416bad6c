// Seeds of the whole-model harness (skeleton, motions and mesh each as a 32-bit length and the
// bytes, then the mesh's companion block): the sample figure of the data folder in both byte
// orders, compiled by the asset tool from its text form, and the figure without its motions.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writers.h"
#include "tools/assetwriter/asset_text.h"

namespace {

void AppendSized(std::vector<uint8_t>& out, const std::vector<uint8_t>& file) {
    const uint32_t size = static_cast<uint32_t>(file.size());
    uint8_t bytes[4];
    std::memcpy(bytes, &size, 4);
    out.insert(out.end(), bytes, bytes + 4);
    out.insert(out.end(), file.begin(), file.end());
}

}  // namespace

VARO_SEED_MAKER(model_files) {
    using varo::assetwriter::CompileAssetText;
    const std::string skeletonText = varo::fuzz::ReadSampleData("dx11/chr/sample/sample.q7sk.txt");
    const std::string motionText = varo::fuzz::ReadSampleData("dx11/chr/sample/sample.q7mt.txt");
    const std::string meshText = varo::fuzz::ReadSampleData("dx11/chr/sample/sample.q7md.txt");
    for (const bool otherOrder : {false, true}) {
        const auto skeleton = CompileAssetText(skeletonText, otherOrder);
        const auto motions = CompileAssetText(motionText, otherOrder);
        const auto mesh = CompileAssetText(meshText, otherOrder);
        if (!skeleton.error.empty() || !motions.error.empty() || !mesh.error.empty())
            return sink.Fail("the sample figure does not compile");
        std::vector<uint8_t> figure;
        AppendSized(figure, skeleton.file);
        AppendSized(figure, motions.file);
        AppendSized(figure, mesh.file);
        figure.insert(figure.end(), mesh.companion.begin(), mesh.companion.end());
        sink.Write("model_files", otherOrder ? "figure_other.bin" : "figure.bin", figure);
        std::vector<uint8_t> still;
        AppendSized(still, skeleton.file);
        AppendSized(still, {});
        AppendSized(still, mesh.file);
        still.insert(still.end(), mesh.companion.begin(), mesh.companion.end());
        sink.Write("model_files", otherOrder ? "still_other.bin" : "still.bin", still);
    }
}
