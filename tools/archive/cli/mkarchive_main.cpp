// mkarchive OUT FOLDER [PREFIX]: packs every file under FOLDER into the archive OUT, each named
// PREFIX followed by its path relative to FOLDER.
#include <cstdio>
#include <string>

#include "tools/archive/archive_writer.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: mkarchive OUT FOLDER [PREFIX]\n");
        return 2;
    }
    varo::archive::Writer writer;
    if (!writer.AddFolder(argv[2], argc == 4 ? argv[3] : "")) {
        std::fprintf(stderr, "mkarchive: cannot read %s\n", argv[2]);
        return 1;
    }
    if (!writer.WriteFile(argv[1])) {
        std::fprintf(stderr, "mkarchive: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("mkarchive: %u files -> %s\n", writer.GetCount(), argv[1]);
    return 0;
}
