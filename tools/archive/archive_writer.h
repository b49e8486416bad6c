// The archive writer: collects named files and lays out our archive format (header, directory
// sorted by name bytes, names, data aligned to 16 bytes). Used by tests, benchmarks and the
// data build; the command-line front end is mkarchive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varo::archive {

class Writer {
public:
    // Adds (or replaces) a file. Names are stored as given; a leading '/' is dropped.
    void Add(std::string name, const void* data, uint64_t size);
    void Add(std::string name, const std::string& text) { Add(std::move(name), text.data(), text.size()); }
    // Adds every regular file under folder, named prefix + its path relative to folder.
    bool AddFolder(const std::string& folder, const std::string& prefix);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_files.size()); }
    std::vector<uint8_t> Build() const;
    bool WriteFile(const std::string& path) const;

private:
    struct File {
        std::string name;
        std::vector<uint8_t> data;
    };
    std::vector<File> m_files;
};

}  // namespace varo::archive
