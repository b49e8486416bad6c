// cfgc: compiles a configuration file from its text form (UTF-8) to the binary form.
// Exit 0 on success; on any error a message per problem on stderr, no output file, exit 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/cfgwriter/writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cfgc <input.cfg.txt> <output.cfg.bin>\n");
        return 2;
    }
    const char* input = argv[1];
    const char* output = argv[2];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cfgc: cannot open %s\n", input);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > 0xFFFFFFFFu) {
        std::fprintf(stderr, "cfgc: %s is too large\n", input);
        return 1;
    }
    std::vector<cfgw::TextError> errors;
    const std::vector<uint8_t> image = cfgw::CompileTextToImage(text, &errors);
    if (!errors.empty()) {
        for (const cfgw::TextError& e : errors) {
            std::fprintf(stderr, "%s:%u:%u: error: %s\n", input, e.line, e.column, e.message.c_str());
        }
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cfgc: cannot write %s\n", output);
        std::remove(output);
        return 1;
    }
    return 0;
}
