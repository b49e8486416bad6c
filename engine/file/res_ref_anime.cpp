// The reference animation resource: file checks, byte-order conversion of the header, release.
#include "engine/file/res_ref_anime.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <initializer_list>

#include "engine/file/empty_data_headers.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/pack_header.h"

namespace varo {
namespace {

// The tables a file in the other byte order needs converted for the binding's reader: the
// extended header's 16-bit fields and every section's 16- and 32-bit values. Planned first
// (every table inside the file, no two overlapping) and applied only when the whole plan holds,
// so a refused file keeps its bytes.
constexpr uint32_t kExtendedHeaderEnd = 0x54;

uint16_t Other16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return __builtin_bswap16(v);
}
void Swap16At(uint8_t* p) {
    std::swap(p[0], p[1]);
}
void Swap32At(uint8_t* p) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

struct Table {
    uint64_t start = 0;
    uint64_t count = 0;  // elements
    uint32_t stride = 0;
    uint8_t half[8] = {};  // offsets of 16-bit values in an element
    uint8_t halfCount = 0;
    uint8_t word[4] = {};  // offsets of 32-bit values
    uint8_t wordCount = 0;
};
constexpr uint32_t kTableCount = 11;
using Tables = std::array<Table, kTableCount>;

Table MakeTable(uint64_t start, uint64_t count, uint32_t stride, std::initializer_list<uint8_t> half,
                std::initializer_list<uint8_t> word) {
    Table t{start, count, stride};
    for (uint8_t o : half) t.half[t.halfCount++] = o;
    for (uint8_t o : word) t.word[t.wordCount++] = o;
    return t;
}

// Fills `tables`; false with `why` when a table lies outside the file or two overlap.
bool PlanConversion(const uint8_t* bytes, uint32_t size, Tables* tables, const char** why) {
    uint8_t h[kExtendedHeaderEnd];
    std::memcpy(h, bytes, sizeof h);
    for (uint32_t o = 0x24; o <= 0x50; o += 2) Swap16At(h + o);
    auto u16 = [&](uint32_t o) {
        uint16_t v;
        std::memcpy(&v, h + o, 2);
        return v;
    };
    const uint64_t dataStart = 4ull * Other16(bytes + 0x0A);
    uint32_t used = 0;
    auto table = [&](uint32_t field, uint64_t count, uint32_t stride, std::initializer_list<uint8_t> half,
                     std::initializer_list<uint8_t> word) {
        (*tables)[used++] = MakeTable(dataStart + 4ull * u16(field), count, stride, half, word);
    };
    const uint64_t groups = uint64_t{u16(0x32)} + u16(0x34) + u16(0x50);
    const uint64_t refs = uint64_t{u16(0x2A)} + u16(0x2C) + u16(0x4C);
    table(0x36, h[0x20], 32, {4, 6}, {0, 8, 12});
    table(0x38, u16(0x24), 32, {0, 2, 4, 6, 8, 16, 18}, {12});
    table(0x3A, groups, 32, {0, 2, 4}, {12});
    table(0x40, h[0x21], 4, {}, {0});
    table(0x42, h[0x22], 4, {}, {0});
    table(0x44, u16(0x26), 4, {}, {0});
    table(0x46, u16(0x28), 4, {}, {0});
    table(0x48, refs, 4, {}, {0});
    table(0x4A, h[0x22], 2, {0}, {});
    for (uint32_t i = 0; i < used; ++i) {
        const Table& t = (*tables)[i];
        if (t.start + t.count * t.stride > size) {
            *why = "a table lies outside the file";
            return false;
        }
    }
    // The binding index list runs as far as the groups point into it, and the bindings as far as
    // the list names them (UV bindings have no count of their own); entries past the file's end
    // are never read, so they are not converted.
    const Table& groupTable = (*tables)[2];
    const uint64_t listStart = dataStart + 4ull * u16(0x3E);
    const uint64_t bindStart = dataStart + 4ull * u16(0x3C);
    uint64_t listCount = 0;
    uint64_t bindCount = uint64_t{u16(0x2E)} + u16(0x30);
    for (uint64_t g = 0; g < groups; ++g) {
        const uint8_t* p = bytes + groupTable.start + 32 * g;
        const uint64_t first = Other16(p + 2), n = Other16(p + 4);
        uint64_t end = first + n;
        if (listStart + 2 * end > size) end = listStart < size ? (size - listStart) / 2 : 0;
        listCount = std::max(listCount, end);
        if (g < uint64_t{u16(0x32)} + u16(0x34)) continue;
        for (uint64_t i = first; i < end; ++i) {
            const uint64_t index = uint64_t{u16(0x2E)} + u16(0x30) + Other16(bytes + listStart + 2 * i);
            if (bindStart + 48 * (index + 1) <= size) bindCount = std::max(bindCount, index + 1);
        }
    }
    if (listStart > size || bindStart + 48 * (uint64_t{u16(0x2E)} + u16(0x30)) > size) {
        *why = "a table lies outside the file";
        return false;
    }
    (*tables)[used++] = MakeTable(listStart, listCount, 2, {0}, {});
    (*tables)[used++] = MakeTable(bindStart, bindCount, 48, {0, 2, 4, 6}, {8, 12, 16, 20});
    // Converting a byte twice would undo it: tables must not share bytes.
    std::array<std::pair<uint64_t, uint64_t>, kTableCount + 1> spans;
    size_t spanCount = 0;
    spans[spanCount++] = {0, kExtendedHeaderEnd};
    for (const Table& t : *tables) {
        if (t.count != 0) spans[spanCount++] = {t.start, t.start + t.count * t.stride};
    }
    std::sort(spans.begin(), spans.begin() + spanCount);
    for (size_t i = 1; i < spanCount; ++i) {
        if (spans[i].first < spans[i - 1].second) {
            *why = "two tables share bytes, so the file cannot be converted in place";
            return false;
        }
    }
    return true;
}

void ApplyConversion(uint8_t* bytes, const Tables& tables) {
    for (uint32_t o = 0x24; o <= 0x50; o += 2) Swap16At(bytes + o);
    for (const Table& t : tables) {
        for (uint64_t e = 0; e < t.count; ++e) {
            uint8_t* p = bytes + t.start + e * t.stride;
            for (uint32_t i = 0; i < t.halfCount; ++i) Swap16At(p + t.half[i]);
            for (uint32_t i = 0; i < t.wordCount; ++i) Swap32At(p + t.word[i]);
        }
    }
}

}  // namespace

const uint8_t* CResRefAnime::EmptyHeader() {
    return kEmptyRefAnimeHeader.data();
}

bool CResRefAnime::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    if (IsLoaded() || data == nullptr || size < 16) return false;
    auto* bytes = static_cast<uint8_t*>(data);
    if (std::memcmp(bytes, "Q7RA", 4) != 0) return false;
    const bool swap = bytes[8] == 1;
    uint8_t header[16];
    std::memcpy(header, bytes, sizeof header);
    if (swap) SwapAssetHeaderInPlace(header);
    uint16_t headerSize, version, bodyWords;
    uint32_t bodySize;
    std::memcpy(&headerSize, header + 4, 2);
    std::memcpy(&version, header + 6, 2);
    std::memcpy(&bodyWords, header + 10, 2);
    std::memcpy(&bodySize, header + 12, 4);
    if (version > kMaxVersion) return false;
    if (headerSize < 16 || uint64_t{headerSize} + bodySize > size || uint64_t{bodyWords} * 4 > size)
        return false;
    if (swap) {
        // Files too short for the tables are never bound; only their head is converted.
        Tables tables{};
        const char* why = nullptr;
        if (size >= kExtendedHeaderEnd && !PlanConversion(bytes, size, &tables, &why)) {
            ReportBadData(DataPlace{.source = "reference animation", .tag = GetNameHash()},
                          "other byte order: %s; not loaded", why);
            return false;
        }
        std::memcpy(bytes, header, sizeof header);
        if (size >= kExtendedHeaderEnd) ApplyConversion(bytes, tables);
    }
    m_pData = bytes;
    m_fileSize = size;
    m_allocatorId = allocatorId;
    return true;
}

void CResRefAnime::Release() {
    if (IsLoaded() && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0) {
        FreeToAllocator(const_cast<uint8_t*>(m_pData), m_allocatorId & kAreaIdMask);
    }
    m_pData = EmptyHeader();
    m_fileSize = 0;
    m_allocatorId = 0;
}

bool CResRefAnime::IsLoaded() const {
    return m_pData != EmptyHeader();
}

uint32_t CResRefAnime::GetHeaderWord() const {
    uint32_t word;
    std::memcpy(&word, m_pData, 4);
    return word;
}

uint32_t CResRefAnime::GetDataSize() const {
    uint16_t headerSize;
    uint32_t bodySize;
    std::memcpy(&headerSize, m_pData + 4, 2);
    std::memcpy(&bodySize, m_pData + 12, 4);
    return uint32_t{headerSize} + bodySize;
}

namespace res_ref_anime_detail {
uint32_t g_refAnimeLoadRequestValue = 0;
}  // namespace res_ref_anime_detail

void SetRefAnimeLoadRequestValue(uint32_t value) {
    res_ref_anime_detail::g_refAnimeLoadRequestValue = value;
}

uint32_t GetRefAnimeLoadRequestValue() {
    return res_ref_anime_detail::g_refAnimeLoadRequestValue;
}

}  // namespace varo
