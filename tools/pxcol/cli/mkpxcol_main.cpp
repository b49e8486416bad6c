// mkpxcol: writes a serialized collection, or a PXCL collision file around one, from the text
// form of pxcol_writer.h.
//     mkpxcol [--pxcl] [--other-byte-order] <input.txt> <output>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/pxcol/pxcol_writer.h"

// Exit codes: 2 for a wrong command line, 1 when reading, building or writing fails, 0 once the
// output is written. The output is opened only after the build succeeds, so bad input leaves an
// existing file untouched.
int main(int argc, char** argv) {
    bool pxcl = false;
    bool swapped = false;
    const char* paths[2] = {nullptr, nullptr};
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pxcl") == 0) {
            pxcl = true;
        } else if (std::strcmp(argv[i], "--other-byte-order") == 0) {
            swapped = true;
        } else if (count < 2) {
            paths[count++] = argv[i];
        } else {
            // Any value other than 2 fails the check below; 3 also keeps later paths out of the
            // two-element array.
            count = 3;
        }
    }
    if (count != 2) {
        std::fprintf(stderr, "usage: mkpxcol [--pxcl] [--other-byte-order] <input.txt> <output>\n");
        return 2;
    }
    std::ifstream input(paths[0]);
    if (!input) {
        std::fprintf(stderr, "mkpxcol: cannot read %s\n", paths[0]);
        return 1;
    }
    std::stringstream text;
    text << input.rdbuf();
    varo::tools::PxcolBuild build;
    std::string error;
    if (!varo::tools::BuildPxcolFromText(text.str(), &build, &error)) {
        std::fprintf(stderr, "mkpxcol: %s: %s\n", paths[0], error.c_str());
        return 1;
    }
    // The byte-order flag reaches only the PXCL wrapper; without --pxcl the collection is written
    // exactly as built.
    const std::vector<uint8_t> bytes =
        pxcl ? varo::tools::WritePxclImage(build.collection, build.filters, swapped) : build.collection;
    std::ofstream output(paths[1], std::ios::binary);
    output.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open shows up here too, because writing to a failed stream leaves it failed.
    if (!output) {
        std::fprintf(stderr, "mkpxcol: cannot write %s\n", paths[1]);
        return 1;
    }
    return 0;
}
