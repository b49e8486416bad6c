// mksmaa: writes the antialiasing pass's lookup file (the area and search images behind a short
// header, engine/pipeline/passes/smaa_tables.h) for the data build, so that start-up copies the images
// instead of computing them.
//     mksmaa <output>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/pipeline/passes/smaa_tables.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksmaa <output>\n");
        return 2;
    }
    std::vector<uint8_t> bytes(varo::kSmaaLookupFileBytes);
    varo::BuildSmaaLookupFile(bytes.data());
    std::ofstream output(argv[1], std::ios::binary);
    output.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!output) {
        std::fprintf(stderr, "mksmaa: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
