/*
 * Puts seed bytes on disk for the makers and keeps the list those makers are linked into.
 * WriteConfig compiles a text first, then passes both forms on to Write, which creates and counts
 * the files. A failed write or compile prints a line and sets m_failed, which stays set while
 * later seeds are still tried.
 */
#include "fuzz/seeds/seed_writers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/cfgwriter/writer.h"

namespace varo::fuzz {

void SeedSink::Write(std::string_view harness, std::string_view name, const void* bytes, size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(m_root) / std::string(harness);
    std::error_code error;
    // `error` is not read: if the folder is missing, the open below fails and the check after the
    // write reports it.
    fs::create_directories(dir, error);
    std::ofstream out(dir / std::string(name), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s/%.*s\n", dir.c_str(), static_cast<int>(name.size()),
                     name.data());
        m_failed = true;
        return;
    }
    ++m_written;
}

void SeedSink::WriteConfig(std::string_view harness, std::string_view name, std::string_view text) {
    std::vector<cfgw::TextError> errors;
    const std::vector<uint8_t> image = cfgw::CompileTextToImage(text, &errors);
    // Tested before either write, so a text that fails to compile adds neither form.
    if (image.empty()) {
        std::fprintf(stderr, "fuzz_seeds: %.*s/%.*s does not compile\n", static_cast<int>(harness.size()),
                     harness.data(), static_cast<int>(name.size()), name.data());
        for (const cfgw::TextError& e : errors)
            std::fprintf(stderr, "  line %u column %u: %s\n", e.line, e.column, e.message.c_str());
        m_failed = true;
        return;
    }
    WriteText(harness, std::string(name) + ".txt", text);
    Write(harness, std::string(name) + ".bin", image);
}

void SeedSink::Fail(const char* why) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", why);
    m_failed = true;
}

std::string ReadSampleData(const char* relativePath) {
    std::ifstream in(std::string(VARO_SAMPLE_DATA_DIR) + "/" + relativePath, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {
SeedMaker* g_firstMaker = nullptr;
}

const SeedMaker* FirstSeedMaker() {
    return g_firstMaker;
}

// Links the node itself in at the front, so the last registered runs first; adding a node twice
// would make the list loop.
bool RegisterSeedMaker(SeedMaker* maker) {
    maker->next = g_firstMaker;
    g_firstMaker = maker;
    return true;
}

}  // namespace varo::fuzz
