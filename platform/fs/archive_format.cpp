// Archive directory checks: the header against the file size, then every name and data range
// against the names block and the file. Nothing is looked up until every entry passed.
#include "platform/fs/archive_format.h"

#include <cstring>

namespace plat::fs {

namespace {

// Loading runs in a fixed order: CheckHeader validates the header and records how many bytes the
// entries and names take, PrepareDirectory sizes one buffer for them, the caller fills it, and
// Finish checks it entry by entry. Entries and names stay in that raw buffer, whose byte 0 is the
// archive byte right after the header, so header-based offsets are reduced by the header size
// before use. Find is a binary search that relies on the strict name order Finish enforced.
// LoadImage runs the same steps on an image already in memory.
constexpr uint64_t kArchiveDirectoryLimit = 256ull << 20;  // refuse absurd directories before allocating

// Bytes decide first, then length, so a prefix sorts before the longer name: "ab" comes before
// "abc". The n == 0 test keeps memcmp away from the null data pointer an empty view may carry.
int CompareArchiveNames(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

const char* GetArchiveErrorText(ArchiveError error) {
    switch (error) {
        case ArchiveError::kNone:
            return "ok";
        case ArchiveError::kTooShort:
            return "too short";
        case ArchiveError::kBadMagic:
            return "bad magic";
        case ArchiveError::kBadVersion:
            return "bad version";
        case ArchiveError::kBadLayout:
            return "bad layout";
        case ArchiveError::kBadName:
            return "bad name";
        case ArchiveError::kUnsorted:
            return "unsorted directory";
        case ArchiveError::kBadRange:
            return "data out of range";
    }
    return "?";
}

void ArchiveDirectory::Clear() {
    m_header = {};
    m_fileSize = 0;
    m_directoryBytes = 0;
    m_directory.clear();
    m_directory.shrink_to_fit();
    m_ready = false;
}

ArchiveError ArchiveDirectory::CheckHeader(const ArchiveHeader& header, uint64_t fileSize) {
    Clear();
    if (fileSize < sizeof(ArchiveHeader)) return ArchiveError::kTooShort;
    if (std::memcmp(header.magic, kArchiveMagic, 4) != 0) return ArchiveError::kBadMagic;
    if (header.version != kArchiveVersion) return ArchiveError::kBadVersion;
    if (header.headerSize != sizeof(ArchiveHeader)) return ArchiveError::kBadLayout;
    // The count is widened before multiplying so a large one cannot wrap. With 3 entries this is
    // 32 + 3 * 24 = 104, and namesOffset must then be exactly 104.
    const uint64_t entriesEnd = sizeof(ArchiveHeader) + uint64_t{header.entryCount} * sizeof(ArchiveEntry);
    if (entriesEnd > fileSize) return ArchiveError::kTooShort;
    // The names block follows the directory directly.
    if (header.namesOffset != entriesEnd) return ArchiveError::kBadLayout;
    // This sum cannot wrap: namesOffset was just shown to equal entriesEnd, and namesSize has only
    // 32 bits.
    const uint64_t namesEnd = header.namesOffset + header.namesSize;
    if (namesEnd > fileSize) return ArchiveError::kTooShort;
    if (namesEnd - sizeof(ArchiveHeader) > kArchiveDirectoryLimit) return ArchiveError::kBadLayout;
    m_header = header;
    m_fileSize = fileSize;
    m_directoryBytes = namesEnd - sizeof(ArchiveHeader);
    return ArchiveError::kNone;
}

uint8_t* ArchiveDirectory::PrepareDirectory() {
    m_directory.assign(m_directoryBytes + 1, 0);  // never empty, so data() is usable
    return m_directory.data();
}

ArchiveError ArchiveDirectory::Finish() {
    // Holds only if PrepareDirectory ran after the last successful CheckHeader; without it the
    // buffer is empty and even a zero-byte directory expects one byte.
    if (m_directory.size() != m_directoryBytes + 1) return ArchiveError::kBadLayout;
    const uint64_t namesStart = m_header.namesOffset - sizeof(ArchiveHeader);
    std::string_view previous;
    for (uint32_t i = 0; i < m_header.entryCount; ++i) {
        ArchiveEntry entry;
        // Copied out so the checks work on a properly typed entry rather than on raw bytes.
        std::memcpy(&entry, m_directory.data() + uint64_t{i} * sizeof(ArchiveEntry), sizeof entry);
        // The sum is taken in 64 bits; in 32 bits an offset of 0xFFFFFFFF with length 2 would wrap
        // to 1 and pass.
        if (entry.nameLength == 0 || uint64_t{entry.nameOffset} + entry.nameLength > m_header.namesSize) {
            Clear();
            return ArchiveError::kBadName;
        }
        // Subtracting after the first test avoids an overflowing dataOffset + size. In a 1000-byte
        // file, offset 900 allows size 100 but not 101.
        if (entry.dataOffset > m_fileSize || entry.size > m_fileSize - entry.dataOffset) {
            Clear();
            return ArchiveError::kBadRange;
        }
        const std::string_view name(
            reinterpret_cast<const char*>(m_directory.data() + namesStart + entry.nameOffset),
            entry.nameLength);
        // Equality fails too, so a duplicate name is refused and Find has at most one match.
        if (i != 0 && CompareArchiveNames(previous, name) >= 0) {
            Clear();
            return ArchiveError::kUnsorted;
        }
        previous = name;
    }
    m_ready = true;
    return ArchiveError::kNone;
}

ArchiveError ArchiveDirectory::LoadImage(const void* image, uint64_t size) {
    Clear();
    if (image == nullptr || size < sizeof(ArchiveHeader)) return ArchiveError::kTooShort;
    ArchiveHeader header;
    std::memcpy(&header, image, sizeof header);
    const ArchiveError error = CheckHeader(header, size);
    if (error != ArchiveError::kNone) return error;
    std::memcpy(PrepareDirectory(), static_cast<const uint8_t*>(image) + sizeof(ArchiveHeader),
                m_directoryBytes);
    return Finish();
}

// The pointer leads into m_directory, so it lasts only until Clear or the next CheckHeader or
// LoadImage.
const ArchiveEntry* ArchiveDirectory::GetEntry(uint32_t index) const {
    if (!m_ready || index >= m_header.entryCount) return nullptr;
    return reinterpret_cast<const ArchiveEntry*>(m_directory.data() + uint64_t{index} * sizeof(ArchiveEntry));
}

// Does no checks of its own: the entry must come from this directory after Finish accepted it.
std::string_view ArchiveDirectory::GetName(const ArchiveEntry& entry) const {
    const uint64_t namesStart = m_header.namesOffset - sizeof(ArchiveHeader);
    return {reinterpret_cast<const char*>(m_directory.data() + namesStart + entry.nameOffset),
            entry.nameLength};
}

const ArchiveEntry* ArchiveDirectory::Find(std::string_view name) const {
    if (!m_ready) return nullptr;
    uint32_t lo = 0;
    uint32_t hi = m_header.entryCount;
    // The match, if there is one, stays within [lo, hi). With 5 entries the first probe is index
    // 2; a smaller name there moves lo to 3, a larger one moves hi to 2.
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const ArchiveEntry* entry = GetEntry(mid);
        const int c = CompareArchiveNames(GetName(*entry), name);
        if (c == 0) return entry;
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return nullptr;
}

}  // namespace plat::fs
