// Temporary test folders under the system's temporary directory.
#include "tests/support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace varo::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varo_test_XXXXXX").string();
    // mkdtemp fills in the X's in place and creates the folder, so pattern holds the real name
    // only once it succeeds; on failure m_path stays empty.
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
}

bool TempFolder::Write(const std::string& relative, const void* data, size_t size) const {
    const std::filesystem::path path = std::filesystem::path(m_path) / relative;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose runs first so that a short write still closes the file, and a failed flush counts as
    // failure too.
    return std::fclose(file) == 0 && ok;
}

}  // namespace varo::test
