// What the seed makers share: a sink that writes one harness's files, the sample data's texts,
// and the list of makers (each seeds_*.cpp registers its own).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varo::fuzz {

class SeedSink {
public:
    explicit SeedSink(std::string root) : m_root(std::move(root)) {}
    // Writes <root>/<harness>/<name>; a failure is remembered and reported.
    void Write(std::string_view harness, std::string_view name, const void* bytes, size_t size);
    void Write(std::string_view harness, std::string_view name, const std::vector<uint8_t>& bytes) {
        Write(harness, name, bytes.data(), bytes.size());
    }
    void WriteText(std::string_view harness, std::string_view name, std::string_view text) {
        Write(harness, name, text.data(), text.size());
    }
    // The configuration text as it stands and compiled to the binary form ("<name>.txt",
    // "<name>.bin"); a text that does not compile is a failure.
    void WriteConfig(std::string_view harness, std::string_view name, std::string_view text);

    uint32_t Written() const { return m_written; }
    bool Failed() const { return m_failed; }
    void Fail(const char* why);

private:
    std::string m_root;
    uint32_t m_written = 0;
    bool m_failed = false;
};

// A file of the sample data folder (data/), or empty.
std::string ReadSampleData(const char* relativePath);

struct SeedMaker {
    void (*make)(SeedSink& sink);
    SeedMaker* next;
};
const SeedMaker* FirstSeedMaker();
bool RegisterSeedMaker(SeedMaker* maker);

#define VARO_SEED_MAKER(name)                                                                  \
    static void VaroSeedMaker_##name(::varo::fuzz::SeedSink& sink);                           \
    static ::varo::fuzz::SeedMaker g_varoSeedMaker_##name{&VaroSeedMaker_##name, nullptr};    \
    [[maybe_unused]] static const bool g_varoSeedRegistered_##name =                          \
        ::varo::fuzz::RegisterSeedMaker(&g_varoSeedMaker_##name);                             \
    static void VaroSeedMaker_##name(::varo::fuzz::SeedSink& sink)

}  // namespace varo::fuzz
