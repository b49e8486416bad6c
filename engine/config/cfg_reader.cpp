// CfgBinReader, binary side: form detection, the checked entry walk, string lookups and tag
// dispatch. The main section's size is computed in 64 bits, so a header whose offset and size
// wrap 32 bits never passes for binary; every entry is checked whole before it is handed out.
#include "engine/config/cfg_reader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_dispatch.h"
#include "engine/foundation/bad_data.h"

namespace varo {

namespace cfg_reader_detail {

bool HasFooterMarks(const uint8_t* footer) {
    return LoadLe32(footer) == kCfgFooterMark && footer[4] == kCfgFooterByte;
}

CfgBinHeader LoadHeader(const uint8_t* p) {
    CfgBinHeader h;
    h.entryCount = LoadLe32(p);
    h.stringTableOffset = LoadLe32(p + 4);
    h.stringTableSize = LoadLe32(p + 8);
    h.reserved = LoadLe32(p + 12);
    return h;
}

CfgSecondHeader LoadSecondHeader(const uint8_t* p) {
    CfgSecondHeader h;
    h.sectionSize = LoadLe32(p);
    h.keyCount = LoadLe32(p + 4);
    h.stringAreaOffset = LoadLe32(p + 8);
    h.stringAreaSize = LoadLe32(p + 12);
    return h;
}

}  // namespace cfg_reader_detail

const char* CfgBinReader::GetSourceName() const {
    if (m_sourceName != nullptr) return m_sourceName;
    const char* catalogued = FindTagCatalogueName(m_rows);
    return catalogued != nullptr ? catalogued : "configuration image";
}

void CfgBinReader::ReportBadEntry(const char* format, ...) {
    char what[256];
    va_list args;
    va_start(args, format);
    if (format != nullptr) {
        std::vsnprintf(what, sizeof(what), format, args);
    } else {
        what[0] = '\0';
    }
    va_end(args);
    if (m_binary) {
        DataPlace place{GetSourceName()};
        if (m_current != nullptr) {
            place.offset = static_cast<uint64_t>(m_current - m_image);
            place.tag = LoadLe32(m_current);
        }
        ReportBadData(place, "%s", what);
    } else {
        DataPlace place{GetSourceName()};
        place.tag = m_textEntry != nullptr ? m_textEntry->tag : 0;
        ReportBadData(place, "line %u: %s", m_text.stmtLine, what);
    }
}

void CfgBinReader::Init() {
    m_rowCount = 0;
    m_rows = nullptr;
    m_lastHit = nullptr;
    m_userData = nullptr;
    m_userIsContext = false;
    m_defaultReader = GetProcessDefaultTagReader();
    m_sourceName = nullptr;
    m_suppressDefault = false;
    m_bisections = 0;
    m_textErrorHook = nullptr;
    m_textErrorContext = nullptr;
    m_textStrings = m_textOwn.strings;
    m_textStringCapacity = kCfgTextStringCapacity;
    m_textNames = m_textOwn.names;
    m_textNameCapacity = kCfgTextNameCapacity;
    m_textEntry = &m_textOwn.entry;
    m_textTypes = m_textOwn.types;
    m_textValues = m_textOwn.values;
    m_textOwnStrings = true;
    m_textOwnNames = true;
    m_image = nullptr;
    m_size = 0;
    ResetFileState();
}

bool CfgBinReader::SetTagTable(TagDispatchRow* rows, uint16_t* count, uint8_t* sorted) {
    m_rowCount = 0;
    m_rows = nullptr;
    m_lastHit = nullptr;
    for (uint32_t i = 0; i < kTagCacheSize; ++i) {
        m_tagCacheRows[i] = nullptr;
        m_tagCacheHashes[i] = 0;
        m_tagCacheReaders[i] = nullptr;
        m_tagCacheValues[i] = nullptr;
    }
    if (!SortTagDispatchTable(rows, count, sorted)) return false;
    m_rowCount = *count;
    m_rows = rows;
    m_lastHit = m_rowCount != 0 ? rows : nullptr;
    return true;
}

void CfgBinReader::SetUserData(void* userData) {
    m_userData = userData;
    m_userIsContext = false;
}

void CfgBinReader::SetLoadContext(CfgLoadContext* context) {
    m_userData = context;
    m_userIsContext = context != nullptr;
}

void CfgBinReader::ResetFileState() {
    m_header = nullptr;
    m_headerData = {};
    m_firstEntry = nullptr;
    m_stringTable = nullptr;
    m_stringCopy = nullptr;
    m_entriesEnd = 0;
    m_stringLimit = 0;
    m_stringBase = nullptr;
    ClearStringHashes();
    m_current = nullptr;
    m_previous = nullptr;
    m_entriesRead = 0;
    m_walkStopped = false;
    m_pastCountChecked = false;
    m_badEntryOffset = 0;
    m_second = nullptr;
    m_secondData = {};
    m_firstKey = nullptr;
    m_secondStrings = nullptr;
    m_footer = nullptr;
    m_binary = false;
    m_neitherForm = false;
    m_hasSecond = false;
    m_hasFooter = false;
    const CfgTextEncoding encoding = m_text.encoding;
    m_text = {};
    m_text.encoding = encoding;
    m_text.line = 1;
    m_text.lineBegin = 0;
    m_text.blankLine = 0xFFFFFFFFu;
}

bool CfgBinReader::Open(const void* image, uint32_t size) {
    m_image = static_cast<const uint8_t*>(image);
    m_size = image != nullptr ? size : 0;
    ResetFileState();
    m_text.encoding = CfgTextEncoding::kShiftJis;
    DetectForm();
    if (!m_binary && m_image != nullptr) {
        const void* zero = std::memchr(m_image, 0, m_size);
        m_text.end = zero ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - m_image) : m_size;
        // A text ends at its first zero byte. One among the first four bytes, with bytes after
        // it, is no text but a binary header's entry count (a 32-bit number below 2^24): the
        // image is a binary file cut short or overwritten, of neither form. It is reported and
        // yields nothing, so its bytes are not parsed into reports of their own.
        const uint8_t* tail = m_image + m_text.end;
        const uint8_t* end = m_image + m_size;
        if (m_text.end < 4 && tail < end && std::find_if(tail, end, [](uint8_t b) { return b != 0; }) != end) {
            const uint64_t needed = m_size >= kCfgHeaderSize ? CfgRoundUp16(
                                                                   uint64_t{LoadLe32(m_image + 4)} + LoadLe32(m_image + 8))
                                                             : uint64_t{kCfgHeaderSize};
            ReportBadData({GetSourceName(), 0},
                          "neither a whole binary configuration image (its header asks for %llu bytes, the image "
                          "has %u) nor text (a zero byte at offset 0x%X)",
                          static_cast<unsigned long long>(needed), m_size, m_text.end);
            m_text.end = 0;
            m_neitherForm = true;
        }
    }
    return true;
}

void CfgBinReader::DetectForm() {
    using namespace cfg_reader_detail;
    const uint64_t length = m_size;
    if (m_image == nullptr || length < kCfgHeaderSize) return;
    const CfgBinHeader header = LoadHeader(m_image);
    const uint64_t mainSize = CfgRoundUp16(uint64_t{header.stringTableOffset} + header.stringTableSize);
    bool second = false;
    bool footer = false;
    CfgSecondHeader secondHeader{};
    if (mainSize == length) {
    } else if (mainSize + kCfgFooterSize == length) {
        if (!HasFooterMarks(m_image + mainSize)) return;
        footer = true;
    } else if (mainSize + kCfgFooterSize > length) {
        return;
    } else {
        secondHeader = LoadSecondHeader(m_image + mainSize);
        const uint64_t sectionSize =
            CfgRoundUp16(uint64_t{secondHeader.stringAreaOffset} + secondHeader.stringAreaSize);
        if (sectionSize != secondHeader.sectionSize) return;
        if (mainSize + sectionSize == length) {
            second = true;
        } else if (mainSize + sectionSize + kCfgFooterSize == length &&
                   HasFooterMarks(m_image + length - kCfgFooterSize)) {
            second = true;
            footer = true;
        } else {
            return;
        }
    }
    // Binary. Everything below lies inside the image: offset + size <= mainSize <= length.
    m_binary = true;
    m_header = m_image;
    m_headerData = header;
    m_firstEntry = m_image + kCfgHeaderSize;
    m_stringTable = reinterpret_cast<const char*>(m_image + header.stringTableOffset);
    // Entries run from offset 16 up to the string table, which follows them.
    m_entriesEnd = header.stringTableOffset >= kCfgHeaderSize ? header.stringTableOffset
                                                              : static_cast<uint32_t>(mainSize);
    // A string is usable only when a zero byte follows it inside the table.
    for (uint32_t i = header.stringTableSize; i > 0; --i) {
        if (m_stringTable[i - 1] == 0) {
            m_stringLimit = i;
            break;
        }
    }
    m_stringBase = m_stringTable;
    if (second) {
        m_hasSecond = true;
        m_second = m_image + mainSize;
        m_secondData = secondHeader;
        if (kCfgHeaderSize + uint64_t{secondHeader.keyCount} * sizeof(CfgKeyRecord) <=
            secondHeader.sectionSize) {
            m_firstKey = m_second + sizeof(CfgSecondHeader);
        }
        m_secondStrings = m_second + secondHeader.stringAreaOffset;
    }
    if (footer) {
        m_hasFooter = true;
        m_footer = m_image + length - kCfgFooterSize;
    }
}

uint32_t CfgBinReader::FittingEntrySize(const uint8_t* entry) const {
    const uint32_t offset = static_cast<uint32_t>(entry - m_image);
    if (offset > m_entriesEnd || m_entriesEnd - offset < kCfgMinEntrySize) return 0;
    const uint32_t size = CfgEntrySize(entry[4]);
    return size <= m_entriesEnd - offset ? size : 0;
}

const uint8_t* CfgBinReader::NextEntry() const {
    if (m_current == nullptr) return nullptr;
    const uint32_t offset = static_cast<uint32_t>(m_current - m_image);
    // The current entry was checked whole when it was taken, so its count byte is inside.
    const uint64_t next = uint64_t{offset} + CfgEntrySize(m_current[4]);
    if (next + kCfgMinEntrySize > m_entriesEnd) return nullptr;
    return m_image + next;
}

void CfgBinReader::StopAtEntryThatDoesNotFit(uint32_t offset) {
    m_walkStopped = true;
    m_badEntryOffset = offset;
    ReportBadData({GetSourceName(), m_badEntryOffset},
                  "entry %u of the %u the header promises does not fit in the entry area (ends at 0x%X)",
                  m_entriesRead + 1, m_headerData.entryCount, m_entriesEnd);
}

void CfgBinReader::CheckEntriesPastCount(const uint8_t* next) {
    if (m_pastCountChecked || next == nullptr || m_image == nullptr) return;
    m_pastCountChecked = true;
    const uint8_t* const end = m_image + m_entriesEnd;
    if (next >= end || end - next < ptrdiff_t{kCfgMinEntrySize}) return;
    if (std::all_of(next, end, [](uint8_t b) { return b == 0; })) return;
    ReportBadData({GetSourceName(), static_cast<uint64_t>(next - m_image)},
                  "the header counts %u entries, but the entry area goes on to the string table at 0x%X: the "
                  "entries past the count are not read",
                  m_headerData.entryCount, m_entriesEnd);
}

void CfgBinReader::Dispatch(uint32_t tagHash, const uint8_t* types, const uint8_t* values, uint32_t count,
                            bool lookup) {
    if (lookup) {
        DispatchFound(tagHash, types, values, count);
    } else if (!m_suppressDefault && m_defaultReader != nullptr) {
        CParamCursor cursor(this, types, values, count, m_userData);
        m_defaultReader(tagHash, cursor);
    }
}

void CfgBinReader::DispatchFound(uint32_t tagHash, const uint8_t* types, const uint8_t* values, uint32_t count) {
    const TagDispatchRow* row = FindTagReader(tagHash);
    if (row != nullptr && row->values != nullptr) {
        row->values(this, types, values, count);
        return;
    }
    CParamCursor cursor(this, types, values, count, m_userData);
    if (row != nullptr) {
        if (row->reader != nullptr) row->reader(cursor);
        return;
    }
    if (!m_suppressDefault && m_defaultReader != nullptr) m_defaultReader(tagHash, cursor);
}

const uint8_t* CfgBinReader::ReadNext(bool dispatch) {
    if (!m_binary || m_image == nullptr || m_size == 0 || m_header == nullptr || m_walkStopped) return nullptr;
    if (m_entriesRead >= m_headerData.entryCount) {
        // The entry taken last was checked whole, so the one after it starts inside the image.
        if (!m_pastCountChecked)
            CheckEntriesPastCount(m_current == nullptr ? m_firstEntry : m_current + CfgEntrySize(m_current[4]));
        return nullptr;
    }
    const uint8_t* entry = m_current == nullptr ? m_firstEntry : NextEntry();
    if (entry == nullptr || FittingEntrySize(entry) == 0) {
        StopAtEntryThatDoesNotFit(entry ? static_cast<uint32_t>(entry - m_image)
                                        : static_cast<uint32_t>(m_current - m_image) + CfgEntrySize(m_current[4]));
        return nullptr;
    }
    m_previous = m_current;
    m_current = entry;
    if (dispatch) {
        const uint32_t count = entry[4];
        Dispatch(LoadLe32(entry), entry + 5, entry + CfgEntryValueOffset(count), count, true);
    }
    ++m_entriesRead;
    return entry;
}

void CfgBinReader::ResetPosition() {
    m_current = nullptr;
    m_previous = nullptr;
    m_entriesRead = 0;
    m_walkStopped = false;
    m_pastCountChecked = false;
    m_badEntryOffset = 0;
    m_text.pos = 0;
    m_text.line = 1;
    m_text.lineBegin = 0;
    m_text.blankLine = 0xFFFFFFFFu;
    m_text.stringUsed = 0;
}

VARO_CFG_LINE_ALIGNED bool CfgBinReader::Walk() {
    if (!m_binary) return ParseText();
    if (m_rowCount == 0 || m_image == nullptr || m_size == 0) return false;
    ResetPosition();
    // ReadNext(true) until the end, with the checks of one entry done once: the next entry
    // must hold its 8-byte head and then its whole length inside the entry area, else the walk
    // stops there as at the end. A reader that moves the position itself hands the rest of the
    // walk back to ReadNext. The walk steps a pointer and works each entry's layout out once,
    // so what it keeps across the reader call fits in registers.
    const uint8_t* entry = m_image + kCfgHeaderSize;
    const uint8_t* const entriesEnd = m_image + m_entriesEnd;
    const uint32_t total = m_headerData.entryCount;
    // The count read is kept here and written before each reader call (a reader sees the count
    // of the entries before its own, as ReadNext gives it).
    uint32_t read = 0;
    while (read < total) {
        const ptrdiff_t room = entriesEnd - entry;
        if (room < ptrdiff_t{kCfgMinEntrySize}) break;
        const uint32_t count = entry[4];
        const uint32_t valueOffset = CfgEntryValueOffset(count);
        const uint32_t size = valueOffset + 4u * count;
        if (room < ptrdiff_t{size}) break;
        // m_previous is left alone: only FindNext reads it, right after ReadNext has set it.
        m_current = entry;
        m_entriesRead = read;
        // Dispatch, with the reader of a row cached before called at once: a reader of the
        // values kind gets the entry's values by value, with no cursor built in memory.
        const uint32_t tag = LoadLe32(entry);
        const uint32_t slot = TagCacheIndex(tag);
        if (m_tagCacheHashes[slot] == tag) [[likely]] {
            if (const TagEntryValuesFn cachedValues = m_tagCacheValues[slot]; cachedValues != nullptr) [[likely]] {
                cachedValues(this, entry + 5, entry + valueOffset, count);
            } else if (const TagReaderFn cachedReader = m_tagCacheReaders[slot]; cachedReader != nullptr) {
                CParamCursor cursor(this, entry + 5, entry + valueOffset, count, m_userData);
                cachedReader(cursor);
            } else {
                DispatchFound(tag, entry + 5, entry + valueOffset, count);
            }
        } else {
            DispatchFound(tag, entry + 5, entry + valueOffset, count);
        }
        // A reader that stopped the walk without moving (its ReadNext met an entry that does not
        // fit) stopped it at the next entry, where the checks above stop too.
        if (m_current != entry) {
            ++m_entriesRead;
            while (ReadNext(true) != nullptr) {
            }
            return true;
        }
        ++read;
        entry += size;
    }
    m_entriesRead = read;
    if (read < total && !m_walkStopped) StopAtEntryThatDoesNotFit(static_cast<uint32_t>(entry - m_image));
    if (read == total) CheckEntriesPastCount(entry);
    return true;
}

bool CfgBinReader::Walk(bool suppressDefault) {
    m_suppressDefault = suppressDefault;
    return Walk();
}

bool CfgBinReader::FindNext(uint32_t tagHash, bool keep) {
    if (m_binary) {
        while (const uint8_t* entry = ReadNext(false)) {
            if (LoadLe32(entry) != tagHash) continue;
            if (keep) {
                m_current = m_previous;
                m_previous = nullptr;
                --m_entriesRead;
            }
            return true;
        }
        return false;
    }
    while (const CfgTextEntry* entry = ParseStatement(false)) {
        if (entry->tag != tagHash) continue;
        if (keep) {
            TextRewindToStatement();
            --m_entriesRead;
        }
        return true;
    }
    return false;
}

bool CfgBinReader::SkipToEnd() {
    if (m_binary) {
        while (ReadNext(false) != nullptr) {
        }
    } else {
        while (ParseStatement(false) != nullptr) {
        }
    }
    return true;
}

char* CfgBinReader::CopyStringTable(void* buffer, uint32_t capacity, uint32_t* sizeOut) {
    if (buffer == nullptr || !m_binary || m_headerData.stringTableSize == 0 || m_stringTable[0] == 0) {
        return nullptr;
    }
    const uint32_t size = m_headerData.stringTableSize;
    if (sizeOut != nullptr) *sizeOut = size;
    if (size > capacity) return nullptr;
    std::memcpy(buffer, m_stringTable, size);
    m_stringCopy = static_cast<const char*>(buffer);
    m_stringBase = m_stringCopy;
    ClearStringHashes();
    return static_cast<char*>(buffer);
}

void CfgBinReader::ClearStringHashes() {
    for (StringHashSlot& slot : m_stringHashes) slot = {};
}

uint32_t CfgBinReader::GetStringHashUncached(uint32_t offset) const {
    const char* text = GetString(offset);
    const uint32_t hash = text != nullptr ? CalcNameHash(text) : 0u;
    // Only a reader with a table remembers: the shared reader of cursors made without one has
    // none and may be asked from any thread.
    if (text != nullptr && m_stringBase != nullptr) m_stringHashes[StringHashIndex(offset)] = {offset, hash};
    return hash;
}

const TagDispatchRow* CfgBinReader::FindTagReaderUncached(uint32_t tagHash) {
    const uint32_t slot = TagCacheIndex(tagHash);
    if (m_rowCount != 0) {
        ++m_bisections;
        if (const TagDispatchRow* row = FindTagRow(m_rows, m_rowCount, tagHash)) {
            m_lastHit = row;
            m_tagCacheRows[slot] = row;
            m_tagCacheHashes[slot] = tagHash;
            m_tagCacheReaders[slot] = row->reader;
            m_tagCacheValues[slot] = row->binaryValues;
            return row;
        }
    }
    const GlobalTagTableView global = GetGlobalTagTable();
    if (const TagDispatchRow* row = FindTagRow(global.rows, global.count, tagHash)) {
        m_lastHit = row;
        return row;
    }
    return nullptr;
}

}  // namespace varo
