// mkshaderblob: writes one of our compiled-shader blobs for the sample data.
//   mkshaderblob OUT vs|gs|ps|cs NAME [--spirv FILE [--describe]] [--input SEMANTIC[:INDEX[:COMPONENTS]]]...
//                [--cbuffer SLOT:BYTES]...
// Without --spirv the blob has the header given and no code. With --spirv the module is the
// payload and the header comes from the module itself (inputs named by their semantics); with
// --describe the --input and --cbuffer values are the whole header instead, and a module that
// disagrees with them fails the tool with the shader's name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <optional>
#include <vector>

#include "platform/gfx/shader_blob_writer.h"
#include "tools/shaderblob/spirv_reflect.h"

namespace {

// Builds one shader blob from the command line and writes it to a file. main gathers the options
// into both a ShaderBlobWriter and a ShaderDescription, because only after the last argument is it
// known which route applies. Without a module the writer makes the blob; with one,
// BuildSpirvShaderBlob does, taking the description only if --describe was given. Bad arguments
// exit with 2, failures to read, build or write with 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: mkshaderblob OUT vs|gs|ps|cs NAME [--spirv FILE [--describe]] "
                 "[--input SEMANTIC[:INDEX[:COMPONENTS]]]... [--cbuffer SLOT:BYTES]...\n");
    return 2;
}

// Matches the whole word, case included, and leaves *stage alone when nothing fits.
bool ParseStage(const char* text, plat::gfx::Stage* stage) {
    struct Row {
        const char* name;
        plat::gfx::Stage stage;
    } const rows[] = {{"vs", plat::gfx::Stage::kVertex},
                      {"gs", plat::gfx::Stage::kGeometry},
                      {"ps", plat::gfx::Stage::kPixel},
                      {"cs", plat::gfx::Stage::kCompute}};
    for (const Row& row : rows) {
        if (std::strcmp(text, row.name) == 0) {
            *stage = row.stage;
            return true;
        }
    }
    return false;
}

// Reads an unsigned number that must fit `limit`; false for anything else.
bool ParseNumber(const std::string& text, unsigned long limit, unsigned long* out) {
    // strtoul would turn an empty text into 0 with *end at the terminator, so "POSITION:" would
    // pass as index 0.
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 10 only: "0x10" stops at 'x' and is refused.
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (*end != '\0' || value > limit) return false;
    *out = value;
    return true;
}

// Replaces *out with the file's bytes. An empty file succeeds with an empty vector; after a read
// error *out may hold the part read so far.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    out->clear();
    uint8_t chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) out->insert(out->end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart, and
    // before the file is closed.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    plat::gfx::Stage stage{};
    if (!ParseStage(argv[2], &stage)) return Usage();
    plat::gfx::ShaderBlobWriter writer(stage, argv[3]);
    const char* spirvPath = nullptr;
    bool describe = false;
    varo::shaderblob::ShaderDescription description;
    for (int i = 4; i < argc; ++i) {
        // A --spirv without a path after it falls through to the check below and ends in the usage
        // text.
        if (std::strcmp(argv[i], "--spirv") == 0 && i + 1 < argc) {
            spirvPath = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--describe") == 0) {
            describe = true;
            continue;
        }
        const bool input = std::strcmp(argv[i], "--input") == 0;
        const bool cbuffer = std::strcmp(argv[i], "--cbuffer") == 0;
        if ((!input && !cbuffer) || i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        // When there is no colon, substr up to npos takes the whole value as the semantic.
        const size_t colon = value.find(':');
        if (input) {
            const std::string semantic = value.substr(0, colon);
            // Defaults for the parts left out: "POSITION" means index 0 with 4 components, while
            // "TEXCOORD:1:2" means index 1 with 2.
            unsigned long index = 0, components = 4;
            if (colon != std::string::npos) {
                const std::string rest = value.substr(colon + 1);
                const size_t second = rest.find(':');
                if (!ParseNumber(rest.substr(0, second), 255, &index)) return Usage();
                if (second != std::string::npos && !ParseNumber(rest.substr(second + 1), 4, &components)) {
                    return Usage();
                }
            }
            if (semantic.empty()) return Usage();
            // The limits passed to ParseNumber make the narrowing to 8 bits lossless.
            writer.Input(semantic, static_cast<uint8_t>(index), static_cast<uint8_t>(components));
            description.inputs.push_back({semantic, static_cast<uint32_t>(index), static_cast<uint32_t>(components)});
        } else {
            unsigned long slot = 0, bytes = 0;
            // Unlike an input, a constant buffer needs both parts: "0:64" is slot 0 with 64 bytes.
            if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), 255, &slot) ||
                !ParseNumber(value.substr(colon + 1), 0xFFFFFFFFul, &bytes)) {
                return Usage();
            }
            writer.ConstantBuffer(static_cast<uint8_t>(slot), static_cast<uint32_t>(bytes));
            description.constantBuffers.push_back({static_cast<uint32_t>(slot), static_cast<uint32_t>(bytes)});
        }
    }
    // These checks wait until the loop is done, so the options may come in any order.
    if (describe && spirvPath == nullptr) return Usage();
    if (spirvPath != nullptr && !describe && (!description.inputs.empty() || !description.constantBuffers.empty())) {
        std::fprintf(stderr, "mkshaderblob: %s: --input and --cbuffer with --spirv need --describe\n", argv[3]);
        return 2;
    }
    std::vector<uint8_t> blob;
    if (spirvPath != nullptr) {
        std::vector<uint8_t> module;
        if (!ReadWholeFile(spirvPath, &module)) {
            std::fprintf(stderr, "mkshaderblob: %s: cannot read %s\n", argv[3], spirvPath);
            return 1;
        }
        std::string error;
        // An empty optional asks for the header to come from the module; a filled one gives the
        // whole header, even if it lists no inputs or buffers.
        const std::optional<varo::shaderblob::ShaderDescription> given =
            describe ? std::optional(description) : std::nullopt;
        if (!varo::shaderblob::BuildSpirvShaderBlob(stage, argv[3], module.data(), module.size(), given, &blob,
                                                    &error)) {
            std::fprintf(stderr, "mkshaderblob: %s (%s)\n", error.c_str(), spirvPath);
            return 1;
        }
    } else {
        blob = writer.Build();
    }
    // Opened only once the blob is complete, so an earlier failure leaves an existing output file
    // untouched.
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "mkshaderblob: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(blob.data(), 1, blob.size(), out) == blob.size();
    // fclose comes first in the test so that the file is closed even after a short write. It also
    // flushes buffered data, so a full disk may show up only here.
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "mkshaderblob: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
