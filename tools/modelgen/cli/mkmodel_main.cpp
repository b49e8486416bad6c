// mkmodel: writes one model of the sample model table (tools/modelgen/model_gen.h) into a folder:
//   mkmodel TABLE NAME OUT_DIR OBJECT_TEXT
// OUT_DIR gets NAME.q7sk, NAME.q7mt (when the shape has motions), NAME.q7md, NAME.q7mg and
// NAME.q7tx; OBJECT_TEXT the text form of the model's object file, which cfgc compiles.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/modelgen/model_gen.h"

namespace {

// A failed open needs no test of its own: the stream is then in a failed state, write does nothing
// and the result is false.
bool WriteFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: mkmodel TABLE NAME OUT_DIR OBJECT_TEXT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkmodel: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    // An empty table file is no parse error: it yields a table without models and ends at the
    // FindModel message.
    text << in.rdbuf();
    const varo::modelgen::ModelTable table = varo::modelgen::ParseModelTable(text.str());
    if (!table.error.empty()) {
        std::fprintf(stderr, "mkmodel: %s: %s\n", argv[1], table.error.c_str());
        return 1;
    }
    // The entry points into table, which must therefore stay alive and unchanged while BuildModel
    // and the output paths use it.
    const varo::modelgen::ModelEntry* entry = varo::modelgen::FindModel(table, argv[2]);
    if (entry == nullptr) {
        std::fprintf(stderr, "mkmodel: %s names no model %s\n", argv[1], argv[2]);
        return 1;
    }
    const varo::modelgen::ModelFiles files = varo::modelgen::BuildModel(table, *entry);
    if (!files.error.empty()) {
        std::fprintf(stderr, "mkmodel: %s: %s\n", argv[2], files.error.c_str());
        return 1;
    }
    const std::string base = std::string(argv[3]) + "/" + entry->name;
    // The file names must match those BuildModel writes into the object text, which refers to the
    // .q7sk, .q7md and .q7mt files by entry name. The list borrows the byte vectors of files.
    const struct {
        std::string path;
        const std::vector<uint8_t>* bytes;
    } outputs[] = {{base + ".q7sk", &files.skeleton},
                   {base + ".q7mt", &files.motions},
                   {base + ".q7md", &files.mesh},
                   {base + ".q7mg", &files.companion},
                   {base + ".q7tx", &files.texturePack}};
    for (const auto& o : outputs) {
        // A shape without motions leaves files.motions empty, and the object text then has no
        // Anime line, so no .q7mt is expected.
        if (o.bytes->empty()) continue;
        if (!WriteFile(o.path, o.bytes->data(), o.bytes->size())) {
            std::fprintf(stderr, "mkmodel: cannot write %s\n", o.path.c_str());
            return 1;
        }
    }
    if (!WriteFile(argv[4], files.objectText.data(), files.objectText.size())) {
        std::fprintf(stderr, "mkmodel: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
