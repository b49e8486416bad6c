// CParamCursor: the position in one entry's values through which every tag reader takes its
// values, converting each by its 2-bit type code. No getter fails: a value of the wrong kind, or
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

namespace varo {

// The reader a cursor made without one answers through: it has no image, so every string
// lookup on it answers null. It keeps the string getters free of a null test; GetReader never
// hands it out.
extern CfgBinReader g_cursorWithoutReader;

class CParamCursor {
public:
    CParamCursor() = default;
    explicit CParamCursor(const CfgEntryView* view, int32_t index = 0)
        : m_reader(view != nullptr && view->reader != nullptr ? view->reader : &g_cursorWithoutReader),
          m_types(view ? view->types : nullptr),
          m_values(view ? view->values : nullptr),
          m_userData(view ? view->userData : nullptr),
          m_count(view ? view->count : 0),
          m_index(index) {}
    // The same cursor from the view's fields (what a walk builds for every entry).
    CParamCursor(CfgBinReader* reader, const uint8_t* types, const uint8_t* values, uint32_t count,
                 void* userData)
        : m_reader(reader != nullptr ? reader : &g_cursorWithoutReader),
          m_types(types),
          m_values(values),
          m_userData(userData),
          m_count(count) {}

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
        uint8_t type;
        uint32_t word;
        uint32_t v = 0;
        if (ReadRaw(&type, &word) && (type == kCfgString || type == kCfgTextString)) v = word;
        ++m_index;
        return v;
    }

    // Reading without moving.
    int32_t PeekInt() const {
        uint8_t type;
        uint32_t word;
        if (!ReadRaw(&type, &word)) return 0;
        if (type == kCfgInt) return static_cast<int32_t>(word);
        if (type == kCfgFloat) return TruncToI32(std::bit_cast<float>(word));
        return 0;
    }
    float PeekFloat() const {
        uint8_t type;
        uint32_t word;
        if (!ReadRaw(&type, &word)) return 0.0f;
        if (type == kCfgFloat) return std::bit_cast<float>(word);
        if (type == kCfgInt) return static_cast<float>(static_cast<int32_t>(word));
        return 0.0f;
    }
    hash32 PeekHash() const {
        uint8_t type;
        uint32_t word;
        if (!ReadRaw(&type, &word)) return hash32(0);
        return HashOf(type, word);
    }
    const char* PeekString() const {
        uint8_t type;
        uint32_t word;
        if (!ReadRaw(&type, &word)) return nullptr;
        return ResolveString(type, word);
    }

    // Type tests on the value at the index. PeekType is -1 past the last value.
    int32_t PeekType() const {
        uint8_t type;
        uint32_t word;
        return ReadRaw(&type, &word) ? type : -1;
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

    CfgBinReader* GetReader() const { return m_reader != &g_cursorWithoutReader ? m_reader : nullptr; }
    void* GetUserData() const { return m_userData; }
    // The loader context when the loader installed one with CfgBinReader::SetLoadContext.
    CfgLoadContext* GetLoadContext() const {
        return m_reader->UserDataIsLoadContext() ? static_cast<CfgLoadContext*>(m_userData) : nullptr;
    }

private:
    // Type code and raw word of the value at the index; false past the entry's values.
    // A negative index reads as past the end (the unsigned compare covers both); without a view
    // the count is 0.
    bool ReadRaw(uint8_t* type, uint32_t* word) const {
        const auto i = static_cast<uint32_t>(m_index);
        if (i >= m_count) return false;
        *type = CfgTypeCode(m_types, i);
        *word = LoadLe32(m_values + size_t{4} * i);
        return true;
    }
    const char* ResolveString(uint8_t type, uint32_t word) const {
        if (type == kCfgString) return m_reader->GetString(word);
        if (type == kCfgTextString) return m_reader->GetTextString(word);
        return nullptr;
    }
    hash32 HashOf(uint8_t type, uint32_t word) const {
        if (type == kCfgInt) return hash32(word);
        if (type == kCfgString) return hash32(m_reader->GetStringHash(word));
        return HashOfOther(type, word);
    }
    hash32 HashOfOther(uint8_t type, uint32_t word) const;

    // The entry's fields are kept in the cursor: a reader's loop then reads them beside the
    // index it writes, and the compiler need not reload them through a pointer after every step.
    CfgBinReader* m_reader = &g_cursorWithoutReader;  // never null
    const uint8_t* m_types = nullptr;
    const uint8_t* m_values = nullptr;
    void* m_userData = nullptr;
    uint32_t m_count = 0;
    int32_t m_index = 0;
};

// Reports the cursor's entry as bad data (CfgBinReader::ReportBadEntry); nothing without a reader.
void ReportBadEntry(const CParamCursor& cursor, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace varo
