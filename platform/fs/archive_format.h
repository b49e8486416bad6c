// Our archive format: a 32-byte header, a directory of 24-byte entries sorted by name bytes
// (strictly ascending, so names are unique), one block of names, then the files' data. Every
// offset and size is checked against the archive's real byte count before anything is read
// through it; an archive that fails a check is refused whole.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace plat::fs {

inline constexpr char kArchiveMagic[4] = {'V', 'A', 'R', 'C'};
inline constexpr uint32_t kArchiveVersion = 1;

struct ArchiveHeader {
    char magic[4];
    uint32_t version;
    uint32_t entryCount;
    uint32_t headerSize;  // sizeof(ArchiveHeader); the directory follows at this offset
    uint64_t namesOffset;
    uint32_t namesSize;
    uint32_t reserved;
};
static_assert(sizeof(ArchiveHeader) == 32);

struct ArchiveEntry {
    uint32_t nameOffset;  // into the names block
    uint32_t nameLength;  // bytes, no terminator stored
    uint64_t dataOffset;  // from the start of the archive
    uint64_t size;
};
static_assert(sizeof(ArchiveEntry) == 24);

enum class ArchiveError : uint8_t {
    kNone,
    kTooShort,  // the file cannot hold the header or the directory it announces
    kBadMagic,
    kBadVersion,
    kBadLayout,  // header size, names block or directory outside the file or overlapping
    kBadName,  // a name outside the names block, or empty
    kUnsorted,  // names not strictly ascending
    kBadRange,  // an entry's data outside the file
};
const char* GetArchiveErrorText(ArchiveError error);

// The directory of one archive, held in memory after checking.
class ArchiveDirectory {
public:
    // Checks header bytes against fileSize; on success the caller reads DirectoryBytes() bytes
    // at offset sizeof(ArchiveHeader) into the buffer from PrepareDirectory, then calls Finish.
    ArchiveError CheckHeader(const ArchiveHeader& header, uint64_t fileSize);
    uint8_t* PrepareDirectory();
    uint64_t DirectoryBytes() const { return m_directoryBytes; }
    // Checks the directory and names read into the prepared buffer.
    ArchiveError Finish();
    // Whole image in memory (tests, tools).
    ArchiveError LoadImage(const void* image, uint64_t size);

    const ArchiveEntry* Find(std::string_view name) const;
    std::string_view GetName(const ArchiveEntry& entry) const;
    uint32_t GetCount() const { return m_header.entryCount; }
    const ArchiveEntry* GetEntry(uint32_t index) const;
    void Clear();

private:
    ArchiveHeader m_header{};
    uint64_t m_fileSize = 0;
    uint64_t m_directoryBytes = 0;  // from the end of the header to the end of the names block
    std::vector<uint8_t> m_directory;
    bool m_ready = false;
};

}  // namespace plat::fs
