// mkseq: compiles a sequence program from its text form (see tools/seqwriter/seq_writer.h) to an
// "XQ32" sequence file. Exit 0 on success; on any error a message per problem on stderr, no
// output file, exit 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/seqwriter/seq_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkseq <input.seq.txt> <output.seq.bin>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkseq: cannot open %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<seqw::SeqError> errors;
    const std::vector<uint8_t> image = seqw::CompileSequenceText(text, &errors);
    if (image.empty()) {
        for (const seqw::SeqError& e : errors) std::fprintf(stderr, "%s:%u: error: %s\n", argv[1], e.line, e.message.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "mkseq: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
