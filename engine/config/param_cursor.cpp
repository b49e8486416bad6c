// CParamCursor: conversions by type code; every read is checked against the entry's count.
#include "engine/config/param_cursor.h"

#include <bit>
#include <cstdarg>
#include <cstdio>

#include "engine/config/cfg_format.h"
#include "engine/config/cfg_reader.h"
#include "engine/foundation/float_convert.h"

namespace varo {

bool CParamCursor::ReadRaw(uint8_t* type, uint32_t* word) const {
    if (m_view == nullptr || m_index < 0 || static_cast<uint32_t>(m_index) >= m_view->count) return false;
    const uint32_t i = static_cast<uint32_t>(m_index);
    *type = CfgTypeCode(m_view->types, i);
    *word = LoadLe32(m_view->values + 4u * i);
    return true;
}

const char* CParamCursor::ResolveString(uint8_t type, uint32_t word) const {
    if (m_view->reader == nullptr) return nullptr;
    if (type == kCfgString) return m_view->reader->GetString(word);
    if (type == kCfgTextString) return m_view->reader->GetTextString(word);
    return nullptr;
}

hash32 CParamCursor::HashOf(uint8_t type, uint32_t word) const {
    if (type == kCfgInt) return hash32(word);
    if (type == kCfgFloat) return hash32(0);
    const char* s = ResolveString(type, word);
    return hash32(s ? CalcNameHash(s) : 0u);
}

int32_t CParamCursor::PeekInt() const {
    uint8_t type;
    uint32_t word;
    if (!ReadRaw(&type, &word)) return 0;
    if (type == kCfgInt) return static_cast<int32_t>(word);
    if (type == kCfgFloat) return TruncToI32(std::bit_cast<float>(word));
    return 0;
}

float CParamCursor::PeekFloat() const {
    uint8_t type;
    uint32_t word;
    if (!ReadRaw(&type, &word)) return 0.0f;
    if (type == kCfgFloat) return std::bit_cast<float>(word);
    if (type == kCfgInt) return static_cast<float>(static_cast<int32_t>(word));
    return 0.0f;
}

hash32 CParamCursor::PeekHash() const {
    uint8_t type;
    uint32_t word;
    if (!ReadRaw(&type, &word)) return hash32(0);
    return HashOf(type, word);
}

const char* CParamCursor::PeekString() const {
    uint8_t type;
    uint32_t word;
    if (!ReadRaw(&type, &word)) return nullptr;
    return ResolveString(type, word);
}

int32_t CParamCursor::PeekType() const {
    uint8_t type;
    uint32_t word;
    return ReadRaw(&type, &word) ? type : -1;
}

int32_t CParamCursor::GetInt() {
    int32_t v = PeekInt();
    ++m_index;
    return v;
}

float CParamCursor::GetFloat() {
    float v = PeekFloat();
    ++m_index;
    return v;
}

hash32 CParamCursor::GetHash() {
    hash32 v = PeekHash();
    ++m_index;
    return v;
}

const char* CParamCursor::GetString() {
    const char* v = PeekString();
    ++m_index;
    return v;
}

uint32_t CParamCursor::GetStringOffset() {
    uint8_t type;
    uint32_t word;
    uint32_t v = 0;
    if (ReadRaw(&type, &word) && (type == kCfgString || type == kCfgTextString)) v = word;
    ++m_index;
    return v;
}

uint32_t CParamCursor::GetRemaining() const {
    if (m_view == nullptr) return 0;
    if (m_index < 0) return 0;
    uint32_t i = static_cast<uint32_t>(m_index);
    return i < m_view->count ? m_view->count - i : 0;
}

CfgLoadContext* CParamCursor::GetLoadContext() const {
    if (m_view == nullptr || m_view->reader == nullptr || !m_view->reader->UserDataIsLoadContext()) {
        return nullptr;
    }
    return static_cast<CfgLoadContext*>(m_view->userData);
}

void ReportBadEntry(const CParamCursor& cursor, const char* format, ...) {
    CfgBinReader* reader = cursor.GetReader();
    if (reader == nullptr) return;
    char what[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof(what), format != nullptr ? format : "", args);
    va_end(args);
    reader->ReportBadEntry("%s", what);
}

}  // namespace varo
