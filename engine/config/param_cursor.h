// CParamCursor and CParamValues: the two ways a tag reader takes one entry's values, converting
// each by its 2-bit type code (a cursor by reference; the values kind by value, see CParamValues). No getter fails: a value of the wrong kind, or
// an index at or past the entry's value count, reads as 0 / 0.0 / hash 0 / null, and the
// advancing getters still advance, so a reader stays aligned with the values that follow.
// The getters are inline: readers call them for every value of every entry.
#pragma once

#include <cstdint>

#include <bit>

#include "engine/config/cfg_format.h"
#include "engine/config/cfg_reader.h"
#include "engine/config/cfg_types.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"

// Tells the optimiser a fact the callers guarantee; the condition has no side effects.
#if defined(__clang__)
#define VARO_CFG_ASSUME(cond) __builtin_assume(cond)
#else
#define VARO_CFG_ASSUME(cond) ((cond) ? void(0) : __builtin_unreachable())
#endif

// Starts a function of the walk's per-entry path on a cache line. Left to the linker, where such
// a function falls moves its loops across the processor's fetch windows, and the walk's speed by
// several percent from one build to the next for no change of its own.
#define VARO_CFG_LINE_ALIGNED __attribute__((aligned(64)))

namespace varo {

// The reader a cursor made without one answers through: it has no image, so every string
// lookup on it answers null. It keeps the string getters free of a null test; GetReader never
// hands it out.
extern CfgBinReader g_cursorWithoutReader;

namespace param_detail {

// The getters both reader kinds share, over one entry's values from an index on: `Strings` turns
// a string value's word into its text and hash (through the reader, or through the string table's
// base and limit copied beside the values), so every conversion, type test and read past the end
// is one piece of code for both kinds.
template <class Strings>
class ParamValueReads {
public:
    // Advancing getters.
    int32_t GetInt() {
        const int32_t v = PeekInt();
        ++m_index;
        return v;
    }
    float GetFloat() {
        const float v = PeekFloat();
        ++m_index;
        return v;
    }
    hash32 GetHash() {
        const hash32 v = PeekHash();
        ++m_index;
        return v;
    }
    const char* GetString() {  // null for numbers, bad offsets and past the end
        const char* v = PeekString();
        ++m_index;
        return v;
    }
    const char* GetStringOrEmpty() {
        const char* s = GetString();
        return s ? s : "";
    }
    uint32_t GetStringOffset() {  // raw word of a string value, 0 for numbers
        uint32_t type;
        uint32_t word;
        uint32_t v = 0;
        if (ReadRaw(&type, &word) && (type == kCfgString || type == kCfgTextString)) v = word;
        ++m_index;
        return v;
    }

    // Reading without moving.
    int32_t PeekInt() const {
        uint32_t type;
        uint32_t word;
        if (!ReadRaw(&type, &word)) return 0;
        if (type == kCfgInt) return static_cast<int32_t>(word);
        if (type == kCfgFloat) return TruncToI32(std::bit_cast<float>(word));
        return 0;
    }
    float PeekFloat() const {
        uint32_t type;
        uint32_t word;
        if (!ReadRaw(&type, &word)) return 0.0f;
        if (type == kCfgFloat) return std::bit_cast<float>(word);
        if (type == kCfgInt) return static_cast<float>(static_cast<int32_t>(word));
        return 0.0f;
    }
    hash32 PeekHash() const {
        uint32_t type;
        uint32_t word;
        if (!ReadRaw(&type, &word)) return hash32(0);
        if (type == kCfgInt) return hash32(word);
        if (type == kCfgString) return hash32(m_strings.TableHash(word));
        if (type == kCfgFloat) return hash32(0);
        // Text-form strings are hashed as they are met (the text parser's buffer is reused by
        // every statement).
        return hash32(HashOfText(m_strings.Text(word)));
    }
    const char* PeekString() const {
        uint32_t type;
        uint32_t word;
        if (!ReadRaw(&type, &word)) return nullptr;
        if (type == kCfgString) return m_strings.Table(word);
        // Only a text file's values are text strings: a binary walk's value loop keeps the lookup
        // out of its way.
        if (type == kCfgTextString) [[unlikely]] return m_strings.Text(word);
        return nullptr;
    }

    // Type tests on the value at the index. PeekType is -1 past the last value.
    int32_t PeekType() const {
        uint32_t type;
        uint32_t word;
        return ReadRaw(&type, &word) ? static_cast<int32_t>(type) : -1;
    }
    bool IsInt() const { return PeekType() == 1; }
    bool IsFloat() const { return PeekType() == 2; }
    bool IsNumber() const { return PeekType() == 1 || PeekType() == 2; }
    bool IsStringValue() const { return PeekType() == 0 || PeekType() == 3; }
    int32_t PeekNumericType() const {
        int32_t t = PeekType();
        return t == 3 ? 0 : t;
    }

    void Skip(int32_t n = 1) { m_index += n; }
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    uint32_t GetCount() const { return m_count; }
    // Values left: the count less the index, 0 once the index has passed the count.
    uint32_t GetRemaining() const {
        if (m_index < 0) return 0;
        const auto i = static_cast<uint32_t>(m_index);
        return i < m_count ? m_count - i : 0;
    }
    bool HasValue() const { return static_cast<uint32_t>(m_index) < m_count; }

    CfgBinReader* GetReader() const { return m_strings.reader != &g_cursorWithoutReader ? m_strings.reader : nullptr; }

protected:
    ParamValueReads() = default;
    ParamValueReads(const uint8_t* types, const uint8_t* values, uint32_t count, int32_t index, Strings strings)
        : m_types(types), m_values(values), m_count(count), m_index(index), m_strings(strings) {}

    // Type code and raw word of the value at the index; false past the entry's values.
    // A negative index reads as past the end (the unsigned compare covers both); without values
    // the count is 0.
    bool ReadRaw(uint32_t* type, uint32_t* word) const {
        const auto i = static_cast<uint32_t>(m_index);
        if (i >= m_count) return false;
        *type = CfgTypeCode(m_types, i);
        *word = LoadLe32(m_values + size_t{4} * i);
        return true;
    }
    static uint32_t HashOfText(const char* s) { return s ? CalcNameHash(s) : 0u; }

    // The entry's fields are kept in the object: a reader's loop then reads them beside the
    // index it writes.
    const uint8_t* m_types = nullptr;
    const uint8_t* m_values = nullptr;
    uint32_t m_count = 0;
    int32_t m_index = 0;
    Strings m_strings;
};

// Strings looked up through the reader.
struct ReaderStrings {
    CfgBinReader* reader = &g_cursorWithoutReader;  // never null
    const char* Table(uint32_t word) const { return reader->GetString(word); }
    const char* Text(uint32_t word) const { return reader->GetTextString(word); }
    uint32_t TableHash(uint32_t word) const { return reader->GetStringHash(word); }
};

// The strings the reader's file has, copied once per entry: a binary image's table (or its copy)
// with its limit, or a text file's strings of the current statement with their used size (the
// other kind of string value reads as null in either). Strings are then found without going
// through the reader; table hashes still go through it (its cache).
struct CopiedStrings {
    const char* base = nullptr;
    CfgBinReader* reader = &g_cursorWithoutReader;  // never null
    uint32_t limit = 0;
    uint32_t kind = kCfgString;  // the type code of the string values base and limit answer
    // CfgBinReader::GetString and GetTextString, each with its base and limit.
    const char* Find(uint32_t word) const {
        if (word < limit) {
            VARO_CFG_ASSUME(base != nullptr);  // a limit above 0 comes with strings
            return base + word;
        }
        if (word == kCfgEmptyString && base != nullptr) return "";
        return nullptr;
    }
    const char* Table(uint32_t word) const { return kind == kCfgString ? Find(word) : nullptr; }
    const char* Text(uint32_t word) const { return kind == kCfgTextString ? Find(word) : nullptr; }
    uint32_t TableHash(uint32_t word) const { return reader->GetStringHash(word); }
};

}  // namespace param_detail

class CParamValues;

class CParamCursor : public param_detail::ParamValueReads<param_detail::ReaderStrings> {
public:
    CParamCursor() = default;
    explicit CParamCursor(const CfgEntryView* view, int32_t index = 0)
        : ParamValueReads(view ? view->types : nullptr, view ? view->values : nullptr, view ? view->count : 0,
                          index,
                          {view != nullptr && view->reader != nullptr ? view->reader : &g_cursorWithoutReader}),
          m_userData(view ? view->userData : nullptr) {}
    // The same cursor from the view's fields (what a walk builds for every entry).
    CParamCursor(CfgBinReader* reader, const uint8_t* types, const uint8_t* values, uint32_t count,
                 void* userData)
        : ParamValueReads(types, values, count, 0, {reader != nullptr ? reader : &g_cursorWithoutReader}),
          m_userData(userData) {}
    // A cursor at the values' position (for helpers that take a cursor).
    explicit CParamCursor(const CParamValues& values);

    void* GetUserData() const { return m_userData; }
    // The loader context when the loader installed one with CfgBinReader::SetLoadContext.
    CfgLoadContext* GetLoadContext() const {
        return m_strings.reader->UserDataIsLoadContext() ? static_cast<CfgLoadContext*>(m_userData) : nullptr;
    }

private:
    friend class CParamValues;
    void* m_userData = nullptr;
};

// One entry's values handed to a reader of the values kind by value: the reader owns its copy,
// so its index and fields stay in registers instead of going back to memory after every read.
// The getters are CParamCursor's own (one template), so both kinds read and refuse alike.
class CParamValues : public param_detail::ParamValueReads<param_detail::CopiedStrings> {
public:
    CParamValues() = default;
    CParamValues(CfgBinReader* reader, const uint8_t* types, const uint8_t* values, uint32_t count,
                 void* userData)
        : ParamValueReads(types, values, count, 0, MakeStrings(reader)), m_userData(userData) {}
    // The values at a cursor's position.
    explicit CParamValues(const CParamCursor& cursor)
        : ParamValueReads(cursor.m_types, cursor.m_values, cursor.m_count, cursor.m_index,
                          MakeStrings(cursor.m_strings.reader)),
          m_userData(cursor.m_userData) {}

    // The values of an entry of a binary image: its strings are the image's table (what the
    // constructor finds out for itself, with no look for a text file's strings).
    static CParamValues OfBinaryEntry(CfgBinReader& reader, const uint8_t* types, const uint8_t* values,
                                      uint32_t count) {
        return CParamValues(types, values, count,
                            {reader.GetStringBase(), &reader, reader.GetStringLimit(), kCfgString},
                            reader.GetUserData());
    }

    void* GetUserData() const { return m_userData; }
    CfgLoadContext* GetLoadContext() const {
        return m_strings.reader->UserDataIsLoadContext() ? static_cast<CfgLoadContext*>(m_userData) : nullptr;
    }

private:
    friend class CParamCursor;
    CParamValues(const uint8_t* types, const uint8_t* values, uint32_t count, param_detail::CopiedStrings strings,
                 void* userData)
        : ParamValueReads(types, values, count, 0, strings), m_userData(userData) {}
    static param_detail::CopiedStrings MakeStrings(CfgBinReader* reader) {
        CfgBinReader* r = reader != nullptr ? reader : &g_cursorWithoutReader;
        if (const char* text = r->GetTextStringBase()) return {text, r, r->GetTextStringUsed(), kCfgTextString};
        return {r->GetStringBase(), r, r->GetStringLimit(), kCfgString};
    }
    void* m_userData = nullptr;
};

inline CParamCursor::CParamCursor(const CParamValues& values)
    : ParamValueReads(values.m_types, values.m_values, values.m_count, values.m_index, {values.m_strings.reader}),
      m_userData(values.m_userData) {}

// A row's reader of the values kind, reached through a cursor by everything that holds one (the
// default path, delegating readers, tests): the values at the cursor's position, the cursor left
// where it was.
template <TagValuesReaderFn Fn>
int32_t ReadValuesThroughCursor(CParamCursor& cursor) {
    return Fn(CParamValues(cursor));
}
// The reader as a walk calls it: the values made here, from the entry's fields, with the reader
// inlined into this function, so the values never go through memory.
template <TagValuesReaderFn Fn>
VARO_CFG_LINE_ALIGNED int32_t ReadEntryValues(CfgBinReader* reader, const uint8_t* types, const uint8_t* values, uint32_t count) {
    VARO_CFG_ASSUME(reader != nullptr);  // the walk and the dispatch pass themselves
    return Fn(CParamValues(reader, types, values, count, reader->GetUserData()));
}
// The same for the binary walk, whose reader is open on a binary image: the strings are taken as
// the image's table without the look for a text file's, which keeps that look and the loop
// specialised for text strings out of the walk's path.
template <TagValuesReaderFn Fn>
VARO_CFG_LINE_ALIGNED int32_t ReadBinaryEntryValues(CfgBinReader* reader, const uint8_t* types, const uint8_t* values,
                                                    uint32_t count) {
    VARO_CFG_ASSUME(reader != nullptr);  // the binary walk passes itself
    return Fn(CParamValues::OfBinaryEntry(*reader, types, values, count));
}
// What a table row of the values kind is written with: {"TAG"_h, ByValues<&ReadTag>}.
template <TagValuesReaderFn Fn>
inline constexpr TagValuesBinding ByValues{&ReadValuesThroughCursor<Fn>, &ReadEntryValues<Fn>,
                                           &ReadBinaryEntryValues<Fn>};

// Reports the cursor's entry as bad data (CfgBinReader::ReportBadEntry); nothing without a reader.
void ReportBadEntry(const CParamCursor& cursor, const char* format, ...) __attribute__((format(printf, 2, 3)));
// By value, as the values kind's readers hold their values: passing them on by reference would
// send the reader's own copy to memory.
void ReportBadEntry(CParamValues values, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace varo
