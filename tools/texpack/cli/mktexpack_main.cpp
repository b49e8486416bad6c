// mktexpack: writes a small texture pack (".q7tx") for the sample data: one tiny RGBA8 DDS image
// per name given, in the host byte order.
//   mktexpack OUT [--size N] NAME...
// The pack layout is the tested writer's (tools/texpack/texture_pack_writer.h), so the sample
// data and the reader's tests agree on one hand-written layout.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/texpack/texture_pack_writer.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mktexpack OUT [--size N] NAME...\n");
        return 2;
    }
    uint16_t size = 4;
    varo::test::TexPackWriter writer;
    uint32_t images = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (value < 1 || value > 4096) {
                std::fprintf(stderr, "mktexpack: size %ld out of 1..4096\n", value);
                return 2;
            }
            size = static_cast<uint16_t>(value);
            continue;
        }
        writer.AddImage(argv[i], size, size);
        ++images;
    }
    if (images == 0) {
        std::fprintf(stderr, "mktexpack: no texture names\n");
        return 2;
    }
    const std::vector<uint8_t> pack = writer.Build();
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "mktexpack: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(pack.data(), 1, pack.size(), file) == pack.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 0 : 1;
}
