// mkasset: compiles the text form of a sample asset (tools/assetwriter/asset_text.h) into its
// engine file: mkasset <in.txt> <out> [--other-order]. A mesh also gets its companion block
// beside the output, its extension's third and fourth letters made "mg" (x.q7md: x.q7mg).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/assetwriter/asset_text.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--other-order") != 0)) {
        std::fprintf(stderr, "usage: mkasset <in.txt> <out> [--other-order]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkasset: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const varo::assetwriter::TextAsset asset = varo::assetwriter::CompileAssetText(text.str(), argc == 4);
    if (!asset.error.empty()) {
        std::fprintf(stderr, "mkasset: %s: %s\n", argv[1], asset.error.c_str());
        return 1;
    }
    const std::string out = argv[2];
    if (!WriteFile(out, asset.file)) {
        std::fprintf(stderr, "mkasset: cannot write %s\n", out.c_str());
        return 1;
    }
    if (!asset.companion.empty()) {
        const size_t dot = out.rfind('.');
        if (dot == std::string::npos || out.size() < dot + 3) {
            std::fprintf(stderr, "mkasset: %s has no extension for the companion block\n", out.c_str());
            return 1;
        }
        const std::string companion = out.substr(0, dot + 3) + "mg";
        if (!WriteFile(companion, asset.companion)) {
            std::fprintf(stderr, "mkasset: cannot write %s\n", companion.c_str());
            return 1;
        }
    }
    return 0;
}
