// A temporary folder for a test, removed with everything in it when the test ends, and small
// helpers to write files into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varo::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Join(const std::string& relative) const { return m_path + "/" + relative; }
    // Writes the file (creating its folders); false on failure.
    bool Write(const std::string& relative, const void* data, size_t size) const;
    bool Write(const std::string& relative, const std::string& text) const {
        return Write(relative, text.data(), text.size());
    }
    bool Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        return Write(relative, bytes.data(), bytes.size());
    }

private:
    std::string m_path;
};

}  // namespace varo::test
