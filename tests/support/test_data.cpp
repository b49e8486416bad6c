/*
 * Finds the build folder and the fixtures, reads fixture files and produces system configurations
 * for the engine. The canonical image is made by reading its text form and compiling it, while
 * ParseSystemConfigKeys builds an image directly with the writer and passes it to the engine's
 * parser.
 */
#include "tests/support/test_data.h"

#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "engine/runtime/system_config.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {

std::string BuildRootPath() {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    // readlink writes no terminator, so the length comes from n. Cutting twice at the last slash
    // turns /b/tests/run into /b.
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    return path.substr(0, path.rfind('/'));
}

std::string TestDataDir() { return VARO_TEST_DATA_DIR; }

std::string ReadTestDataFile(const char* relativePath) {
    std::ifstream in(TestDataDir() + "/" + relativePath, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CanonicalSystemConfigText() {
    return ReadTestDataFile("system/vsk_config.cfg.txt");
}

std::vector<uint8_t> CanonicalSystemConfigImage() {
    std::vector<cfgw::TextError> errors;
    return cfgw::CompileTextToImage(CanonicalSystemConfigText(), &errors);
}

bool ParseSystemConfigKeys(const std::vector<std::pair<const char*, int32_t>>& keys) {
    cfgw::Writer w;
    // The opening entry carries the number of VSK_INFO entries that follow: two keys write 2.
    w.Entry("VSK_DEF_LIST_BEG").Int(static_cast<int32_t>(keys.size()));
    for (const auto& [name, value] : keys) w.Entry("VSK_INFO").Str(name).Int(value);
    w.Entry("VSK_DEF_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    return ParseSystemConfig(image.data(), static_cast<uint32_t>(image.size()));
}

}  // namespace varo::test
