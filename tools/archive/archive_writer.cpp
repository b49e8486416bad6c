// The archive writer's layout: the directory is sorted here, so every archive we write can be
// searched by bisection, and names are unique (a later Add replaces an earlier one).
#include "tools/archive/archive_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/fs/archive_format.h"

namespace varo::archive {

// Gathers files in memory and turns them into one archive image. Add drops leading slashes before
// it compares names, so "/a" and "a" are the same file; AddFolder feeds it from disk. Build fixes
// all offsets before it copies a byte, and WriteFile saves the result. Building leaves m_files
// untouched, so more files can be added afterwards.
void Writer::Add(std::string name, const void* data, uint64_t size) {
    while (!name.empty() && name.front() == '/') name.erase(name.begin());
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The caller's buffer is free once Add returns. Null data gives an empty file, whatever size
    // says.
    std::vector<uint8_t> copy(bytes, bytes + (data != nullptr ? size : 0));
    for (File& file : m_files) {
        if (file.name == name) {
            file.data = std::move(copy);
            return;
        }
    }
    m_files.push_back({std::move(name), std::move(copy)});
}

// After a failure the files already added stay. The prefix is joined without a separator, so it
// must bring its own '/'.
bool Writer::AddFolder(const std::string& folder, const std::string& prefix) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, error);
    if (error) return false;
    for (const auto& entry : it) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        if (!in) return false;
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        const std::string relative = std::filesystem::relative(entry.path(), folder).generic_string();
        Add(prefix + relative, data.data(), data.size());
    }
    return true;
}

std::vector<uint8_t> Writer::Build() const {
    std::vector<const File*> order;
    for (const File& file : m_files) order.push_back(&file);
    // std::string compares chars as unsigned bytes.
    std::sort(order.begin(), order.end(), [](const File* a, const File* b) { return a->name < b->name; });

    plat::fs::ArchiveHeader header{};
    std::memcpy(header.magic, plat::fs::kArchiveMagic, 4);
    header.version = plat::fs::kArchiveVersion;
    header.entryCount = static_cast<uint32_t>(order.size());
    header.headerSize = sizeof header;
    header.namesOffset = sizeof header + order.size() * sizeof(plat::fs::ArchiveEntry);
    std::string names;
    for (const File* file : order) names += file->name;
    header.namesSize = static_cast<uint32_t>(names.size());

    // Rounds up to 16: names ending at 100 put the data at 115 & ~15 = 112.
    uint64_t offset = (header.namesOffset + names.size() + 15) & ~uint64_t{15};
    std::vector<plat::fs::ArchiveEntry> entries;
    uint32_t nameOffset = 0;
    // Name offsets count from the names block, data offsets from the image start.
    for (const File* file : order) {
        entries.push_back({nameOffset, static_cast<uint32_t>(file->name.size()), offset, file->data.size()});
        nameOffset += static_cast<uint32_t>(file->name.size());
        offset = (offset + file->data.size() + 15) & ~uint64_t{15};
    }
    // By now offset is the padded end; zero filling keeps the gaps the same in each build.
    std::vector<uint8_t> image(offset, 0);
    std::memcpy(image.data(), &header, sizeof header);
    if (!entries.empty()) {
        std::memcpy(image.data() + sizeof header, entries.data(),
                    entries.size() * sizeof(plat::fs::ArchiveEntry));
    }
    std::memcpy(image.data() + header.namesOffset, names.data(), names.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // An empty vector's data() may be null, which memcpy must not get.
        if (!order[i]->data.empty()) {
            std::memcpy(image.data() + entries[i].dataOffset, order[i]->data.data(), order[i]->data.size());
        }
    }
    return image;
}

bool Writer::WriteFile(const std::string& path) const {
    const std::vector<uint8_t> image = Build();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    // fclose stands first so that a short write cannot skip it; buffered bytes may also fail only
    // here.
    return std::fclose(file) == 0 && ok;
}

}  // namespace varo::archive
