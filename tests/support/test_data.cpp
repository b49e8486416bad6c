#include "tests/support/test_data.h"

#include <fstream>
#include <sstream>

#include "tools/cfgwriter/writer.h"

namespace varo::test {

std::string ReadTestDataFile(const char* relativePath) {
    std::ifstream in(std::string(VARO_TEST_DATA_DIR) + "/" + relativePath, std::ios::binary);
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

}  // namespace varo::test
