// CfgBinReader: reads one configuration image of either form and hands each entry, in file
// order, to the reader its tag table binds to the entry's tag. It owns nothing: the image, the
// string table copy and the destination belong to the caller. Every count, offset and string of
// a binary image is checked against the image; a walk stops, as at the end, at the first entry
// that does not fit, and no read ever leaves the image.
#pragma once

#include <cstdint>

#include "engine/config/cfg_format.h"
#include "engine/config/cfg_text.h"
#include "engine/config/cfg_types.h"

namespace varo {

class CfgBinReader {
public:
    CfgBinReader() { Init(); }
    CfgBinReader(const CfgBinReader&) = delete;
    CfgBinReader& operator=(const CfgBinReader&) = delete;

    // Everything zero or null; the default reader is the process-wide one as it stands now.
    void Init();
    // Sorts the table once and uses it; false (and an empty table) for a null table.
    bool SetTagTable(TagDispatchRow* rows, uint16_t* count, uint8_t* sorted);
    bool SetTagTable(TagDispatchTable& table) { return SetTagTable(table.rows, &table.count, &table.sorted); }
    void SetUserData(void* userData);
    // User data that readers may take as a CfgLoadContext (CParamCursor::GetLoadContext).
    void SetLoadContext(CfgLoadContext* context);
    void SetDefaultReader(DefaultTagReaderFn reader) { m_defaultReader = reader; }
    // The name bad-data reports give the image (a file name; kept by pointer). Without one they
    // use the name the tag table is catalogued under, else "configuration image".
    void SetSourceName(const char* name) { m_sourceName = name; }
    const char* GetSourceName() const;
    // Reports the entry being read as bad data: the source, the entry's offset (binary) or
    // statement line (text), its tag, and what the format says. Readers call it (through
    // ReportBadEntry on their cursor) where they refuse an entry's values.
    void ReportBadEntry(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetSuppressDefault(bool suppress) { m_suppressDefault = suppress; }

    // Resets the file state and decides the form from the layout alone. Always true: an image
    // that is not a sound binary file is text (which yields nothing when it is not text either).
    bool Open(const void* image, uint32_t size);

    // Next binary entry (dispatched first when asked), or null at the end, on a text image, or
    // at the first entry that does not lie whole inside the entry area.
    const uint8_t* ReadNext(bool dispatch);
    // The entry after the current one, or null when there is none or it starts past the entries.
    const uint8_t* NextEntry() const;
    // Walks the whole image with dispatch (binary or text). False without tag table or image.
    bool Walk();
    bool Walk(bool suppressDefault);
    // Moves without dispatch to the next entry with the tag; with keep, the next ReadNext (binary)
    // or ParseStatement (text) returns it again. False at the end.
    bool FindNext(uint32_t tagHash, bool keep);
    bool SkipToEnd();
    // Current entry none, count 0 (binary); text position back to the start (text).
    void ResetPosition();

    // Copies the string table into buffer, which then serves every string lookup. Null for a
    // null buffer, a text image, an empty table or one whose first byte is 0; with the table
    // larger than capacity null too, but *sizeOut still tells the size needed.
    char* CopyStringTable(void* buffer, uint32_t capacity, uint32_t* sizeOut);
    // String of the binary string table: "" for 0xFFFFFFFF; null for other forms, offsets at or
    // past the size (or negative), and offsets whose string has no terminator in the table.
    // (Every offset below the limit lies inside the table; the limit is 0 without a table.)
    // The limit is 0 without a table and never reaches 0xFFFFFFFF, so the common case (an offset
    // inside the table) is one compare.
    const char* GetString(uint32_t offset) const {
        if (offset < m_stringLimit) return m_stringBase + offset;
        if (offset == kCfgEmptyString && m_stringBase != nullptr) return "";
        return nullptr;
    }
    // What GetString works from: the copy or the table of a binary image (null otherwise), and
    // the limit below which every offset is a string inside it. A reader of the values kind gets
    // both copied (CParamValues).
    const char* GetStringBase() const { return m_stringBase; }
    uint32_t GetStringLimit() const { return m_stringLimit; }
    // The name hash of GetString(offset) (0 where that is null or empty), through a cache by
    // offset: a file names the same motions, states and conditions entry after entry, and most
    // values are hashed, not read as text. Emptied whenever the table or its copy changes.
    uint32_t GetStringHash(uint32_t offset) const {
        const StringHashSlot& slot = m_stringHashes[StringHashIndex(offset)];
        if (slot.offset == offset) return slot.hash;
        return GetStringHashUncached(offset);
    }
    // The text parser's strings GetTextString answers from (below GetTextStringUsed); null where
    // it answers null for every offset (a binary image, no image).
    const char* GetTextStringBase() const {
        return m_binary || m_image == nullptr || m_size == 0 ? nullptr : m_textStrings;
    }
    // String of the text parser's current statement; null unless the offset is inside it.
    const char* GetTextString(uint32_t offset) const {
        if (m_binary || m_image == nullptr || m_size == 0 || m_textStrings == nullptr) return nullptr;
        if (offset == kCfgEmptyString) return "";
        if (static_cast<int32_t>(offset) < 0 || offset >= m_text.stringUsed) return nullptr;
        return m_textStrings + offset;
    }
    // The cache of the table's rows found before, the last hit (rows of the global table), the
    // table's bisection, then the global fallback table. The two looks are inline: a walk asks
    // for every entry.
    const TagDispatchRow* FindTagReader(uint32_t tagHash) {
        const uint32_t slot = TagCacheIndex(tagHash);
        const TagDispatchRow* cached = m_tagCacheRows[slot];
        if (cached != nullptr && m_tagCacheHashes[slot] == tagHash) return cached;
        if (m_lastHit != nullptr && m_lastHit->hash == tagHash) return m_lastHit;
        return FindTagReaderUncached(tagHash);
    }

    // Text form (cfg_text.cpp).
    bool ParseText();
    // Parses statements from the current position up to the next good one and returns its
    // header (dispatched first when asked); null at the end of the text. Bad statements are
    // skipped up to their semicolon and counted in GetTextErrorCount.
    const CfgTextEntry* ParseStatement(bool dispatch);
    void SetTextStringBuffer(uint32_t capacity, char* buffer);
    void SetTextNameBuffer(uint32_t capacity, char* buffer);
    // Installs every work area at once (null: back to the reader's own).
    void SetTextWorkAreas(CfgTextWorkAreas* areas);
    void SetTextEncoding(CfgTextEncoding encoding) { m_text.encoding = encoding; }
    CfgTextEncoding GetTextEncoding() const { return m_text.encoding; }
    const uint8_t* GetTextTypes() const { return m_textTypes; }
    const uint32_t* GetTextValues() const { return m_textValues; }
    const char* GetTextName() const { return m_textNames; }  // name of the latest statement
    uint32_t GetTextErrorCount() const { return m_text.errorCount; }
    // Bytes of the string buffer the latest statement used.
    uint32_t GetTextStringUsed() const { return m_text.stringUsed; }
    // Called for every statement error (tools report them; the engine installs none).
    using TextErrorHook = void (*)(void* context, const CfgTextErrorInfo& error);
    void SetTextErrorHook(TextErrorHook hook, void* context) {
        m_textErrorHook = hook;
        m_textErrorContext = context;
    }

    // State.
    bool IsBinary() const { return m_binary; }
    // The image was neither form (a zero byte among its first four, with bytes after it, so not
    // text; not a whole binary image either): Open reported it, and it reads as an empty text.
    bool IsNeitherForm() const { return m_neitherForm; }
    bool HasStringTableCopy() const { return m_stringCopy != nullptr; }
    uint32_t GetEntryCount() const { return m_header ? m_headerData.entryCount : 0; }
    uint32_t GetStringTableSize() const { return m_header ? m_headerData.stringTableSize : 0; }
    const uint8_t* GetCurrentEntry() const { return m_current; }
    const uint8_t* GetFirstEntry() const { return m_firstEntry; }
    const CfgSecondHeader* GetSecondHeader() const { return m_hasSecond ? &m_secondData : nullptr; }
    // Offset of the entry that stopped a walk because it did not fit (reported as bad data); 0
    // when none did.
    void* GetUserData() const { return m_userData; }
    bool UserDataIsLoadContext() const { return m_userIsContext; }
    uint32_t GetTagRowCount() const { return m_rowCount; }

private:
    const TagDispatchRow* FindTagReaderUncached(uint32_t tagHash);
    void ResetFileState();
    void DetectForm();
    uint32_t FittingEntrySize(const uint8_t* entry) const;
    // The header promises more entries than the entry area holds: the walk stops at `offset`
    // as at the end, and the fault is reported once.
    void StopAtEntryThatDoesNotFit(uint32_t offset);
    // The header's count was read to its end at `next`, the entry that would follow: bytes other
    // than padding between there and the string table are entries the count leaves out (a count
    // overwritten smaller), reported once a walk, since they are dropped without a fault otherwise.
    void CheckEntriesPastCount(const uint8_t* next);
    void Dispatch(uint32_t tagHash, const uint8_t* types, const uint8_t* values, uint32_t count, bool lookup);
    // The entry's row found by FindTagReader, its reader called (a row of the values kind gets
    // the values by value, any other reader a cursor over them), else the default reader.
    void DispatchFound(uint32_t tagHash, const uint8_t* types, const uint8_t* values, uint32_t count);

    // Text helpers (cfg_text.cpp).
    int32_t TextPeek(uint32_t ahead) const {
        const uint64_t at = uint64_t{m_text.pos} + ahead;
        return at < m_text.end ? m_image[at] : -1;
    }
    // Moves on, counting lines. Inline for the common step over one byte that is no line break.
    void TextAdvance(uint32_t bytes) {
        if (bytes == 1 && m_text.pos < m_text.end && m_image[m_text.pos] != '\n' && m_image[m_text.pos] != '\r') {
            ++m_text.pos;
            return;
        }
        TextAdvanceSlow(bytes);
    }
    void TextAdvanceSlow(uint32_t bytes);
    // Moves over `bytes` bytes known to hold no line break.
    void TextAdvanceInLine(uint32_t bytes) { m_text.pos += bytes; }
    // Column of the position (from 1; bytes since the line began).
    uint32_t TextColumn() const { return m_text.pos - m_text.lineBegin + 1; }
    // True while only blanks stand between the start of the line and the position.
    bool TextAtLineStart();
    // Skips blanks, line breaks and comments; true when it skipped any. The test for the common
    // case (a value or tag right here) is inline.
    bool TextSkipSpace() {
        if (m_text.pos < m_text.end) {
            const uint8_t c = m_image[m_text.pos];
            if (c > ' ' && c != '/' && c != '#') return false;
            // One blank before a value or tag.
            if (c == ' ' && m_text.pos + 1 < m_text.end) {
                const uint8_t next = m_image[m_text.pos + 1];
                if (next > ' ' && next != '/' && next != '#') {
                    ++m_text.pos;
                    return true;
                }
            }
        }
        return TextSkipSpaceSlow();
    }
    bool TextSkipSpaceSlow();
    void TextSkipStatement();
    void TextError(CfgTextError error, uint32_t line, uint32_t column);
    int32_t TextParseOne(bool dispatch);
    // The common statement in one pass over its bytes (cfg_text.cpp); false, with nothing
    // moved, for anything the general parser must see.
    bool TextParseSimple(bool dispatch);
    // Copies a statement's tag name into the name buffer (room checked by the caller) and gives
    // its hash; `available` is the bytes of text from the name on.
    uint32_t TextTakeTagName(const uint8_t* name, uint32_t length, uint32_t available);
    // The name hash of `length` (<= 16) bytes with 16 readable from `bytes`, through the cache of
    // hashes met before; the bytes as two words (zero past the length) for the caller.
    uint32_t TextCachedHash(const uint8_t* bytes, uint32_t length, uint64_t* head, uint64_t* tail);
    int32_t TextReadValue(uint32_t slot, uint32_t* produced, bool inCall);
    int32_t TextReadNumber(uint32_t slot);
    bool TextReadPlainNumber(uint32_t slot);
    int32_t TextReadString(uint32_t slot);
    bool TextReadPlainString(uint32_t slot);
    int32_t TextReadCall(uint32_t slot);
    bool TextAtEnd() const { return m_text.pos >= m_text.end; }
    void TextRewindToStatement();

    // Tag table.
    uint32_t m_rowCount = 0;
    const TagDispatchRow* m_rows = nullptr;
    const TagDispatchRow* m_lastHit = nullptr;
    void* m_userData = nullptr;
    DefaultTagReaderFn m_defaultReader = nullptr;
    const char* m_sourceName = nullptr;
    // Image.
    const uint8_t* m_image = nullptr;
    uint32_t m_size = 0;
    const uint8_t* m_header = nullptr;
    CfgBinHeader m_headerData{};
    const uint8_t* m_firstEntry = nullptr;
    const char* m_stringTable = nullptr;
    const char* m_stringCopy = nullptr;
    uint32_t m_entriesEnd = 0;  // offset where the entry area ends
    uint32_t m_stringLimit = 0;  // offsets below this have a terminator inside the table
    const char* m_stringBase = nullptr;  // the copy or the table of a binary image; null otherwise
    // Text-form string buffer in use.
    char* m_textStrings = nullptr;
    uint32_t m_textStringCapacity = 0;
    char* m_textNames = nullptr;
    uint32_t m_textNameCapacity = 0;
    CfgTextEntry* m_textEntry = nullptr;
    uint8_t* m_textTypes = nullptr;
    uint32_t* m_textValues = nullptr;
    bool m_textOwnStrings = true;
    bool m_textOwnNames = true;
    // Position.
    const uint8_t* m_current = nullptr;
    const uint8_t* m_previous = nullptr;
    uint32_t m_entriesRead = 0;
    bool m_walkStopped = false;
    bool m_pastCountChecked = false;
    uint32_t m_badEntryOffset = 0;
    // Second section and footer.
    const uint8_t* m_second = nullptr;
    CfgSecondHeader m_secondData{};
    const uint8_t* m_firstKey = nullptr;
    const uint8_t* m_secondStrings = nullptr;
    const uint8_t* m_footer = nullptr;
    // Flags.
    bool m_suppressDefault = false;
    bool m_binary = false;
    bool m_neitherForm = false;
    bool m_hasSecond = false;
    bool m_hasFooter = false;
    bool m_userIsContext = false;
    uint32_t m_bisections = 0;
    // Rows of the reader's own table found before, by a few bits of the tag (readers take turns
    // far more often than the last hit alone can catch).
    static constexpr uint32_t kTagCacheSize = 16;
    // Rows and their tags in two arrays, so that a look indexes both without a multiply; beside
    // them each row's reader (null for a row without one), which the walk calls straight away:
    // a row of the values kind by its binary walk's values reader, any other by its cursor reader.
    const TagDispatchRow* m_tagCacheRows[kTagCacheSize]{};
    uint32_t m_tagCacheHashes[kTagCacheSize]{};
    TagReaderFn m_tagCacheReaders[kTagCacheSize]{};
    TagEntryValuesFn m_tagCacheValues[kTagCacheSize]{};
    // The low bits of a name hash (a CRC-32) are as mixed as any.
    static uint32_t TagCacheIndex(uint32_t hash) { return hash & (kTagCacheSize - 1); }
    // String hashes by string-table offset. An empty slot holds the empty-string offset with
    // hash 0, which is that offset's true answer, so a look needs no separate "used" test.
    struct StringHashSlot {
        uint32_t offset = kCfgEmptyString;
        uint32_t hash = 0;
    };
    static constexpr uint32_t kStringHashSlots = 128;
    // Offsets of neighbouring strings differ by a few bytes: a multiplicative spread.
    static uint32_t StringHashIndex(uint32_t offset) { return (offset * 0x9E3779B1u) >> 25; }
    static_assert(kStringHashSlots == 1u << (32 - 25));
    uint32_t GetStringHashUncached(uint32_t offset) const;
    void ClearStringHashes();
    mutable StringHashSlot m_stringHashes[kStringHashSlots]{};
    // Text parser.
    CfgTextState m_text{};
    TextErrorHook m_textErrorHook = nullptr;
    void* m_textErrorContext = nullptr;
    CfgTextWorkAreas m_textOwn;
    // Hashes of tag names and hashed texts up to 16 bytes met before, by their bytes (length 0
    // with hash 0: an empty slot, which is also the right answer for the empty text).
    struct TextTagHashSlot {
        uint64_t head;
        uint64_t tail;
        uint32_t length;
        uint32_t hash;
    };
    TextTagHashSlot m_textTagHashes[8][2]{};
    friend struct CfgBinReaderPeek;  // read accessors only tests use
};

}  // namespace varo
