// mktexpack: writes a small texture pack (".q7tx") for the sample data: one tiny RGBA8 DDS image
// per name given, in the host byte order, and atlas entries over them.
//   mktexpack OUT [--size N] NAME... [--rect NAME IMAGE X Y W H [FLAGS LEFT RIGHT TOP BOTTOM]]...
// A rect names its image by its place among the names (0 first); the five optional values are its
// slice information (flags bit 0 sliced, bit 1 horizontal, bit 2 vertical; the bands in texels).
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
        std::fprintf(stderr, "usage: mktexpack OUT [--size N] NAME... [--rect NAME IMAGE X Y W H [FLAGS L R T B]]...\n");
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
        if (std::strcmp(argv[i], "--rect") == 0) {
            // NAME and six or eleven numbers, each 0..65535.
            uint16_t v[10] = {};
            int count = 0;
            if (i + 1 >= argc) break;
            const char* name = argv[++i];
            while (count < 10 && i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') {
                char* end = nullptr;
                const long value = std::strtol(argv[++i], &end, 10);
                if (*end != '\0' || value < 0 || value > 65535) {
                    std::fprintf(stderr, "mktexpack: rect %s: bad value %s\n", name, argv[i]);
                    return 2;
                }
                v[count++] = static_cast<uint16_t>(value);
            }
            if ((count != 5 && count != 10) || v[0] >= images) {
                std::fprintf(stderr, "mktexpack: rect %s needs an image index below %u and 4 or 9 more values\n",
                             name, images);
                return 2;
            }
            writer.AddSlicedRect(name, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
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
