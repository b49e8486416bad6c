// GDSTextMap: who speaks each talk text, with which voice cue and facial expression. Records are
// keyed (text id hash << 32) | variant and sorted once at the list end; every text points into
// the table's copy of its file's string table. The loader parses into a stage and hands the
// list over only when the whole file was read; a failed load gives back what it took.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// One "TEXT_WASHA_MAP" record.
struct TextMapRecord {
    uint32_t speakerCharaId;
    uint32_t talkerNameId;
    uint32_t textIdHash;
    uint8_t variant;
    uint8_t talkerFlag;
    const char* voiceCue;  // "mute": no voice
    const char* secondVoiceCue;  // the first cue when the file gives "", null when it omits it
    uint32_t facialId;
    static uint64_t GetKey(const TextMapRecord& r) { return varo::MakeKey64(r.textIdHash, r.variant); }
};

class GDSTextMap : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSTextMap";

    GDSTextMap() = default;
    ~GDSTextMap() override;

    // The record of (text id, variant), or null (id 0, not loaded, not held).
    const TextMapRecord* Find(uint32_t textIdHash, uint8_t variant) const;
    const TextMapRecord* FindTextMapEntry(uint32_t textIdHash, uint8_t variant) const {
        return Find(textIdHash, variant);
    }
    // Forgets the list (freeing what it owns) and the string block.
    void Clear();
    void ClearLists() override { Clear(); }

    // Install: moves a parsed list and its string block into the table.
    void AdoptLoadedLists(varo::TRecordList<TextMapRecord>& list, char* strings);

    static varo::ResDataLoadFn GetLoadCallback();

    varo::TRecordList<TextMapRecord> m_records;
    char* m_pStrings = nullptr;
};

// The text map loader: false (nothing changed) for a null table, area id 0, no data, a text-form
// image or a loaded table.
bool LoadTextMap(GDSTextMap* table, uint8_t areaId, const void* data, uint32_t size);
void ReleaseTextMap(uint8_t areaId, varo::CResData* table);

// The readers of the text map file (bound in its tag table).
int32_t ReadTextMap_TEXT_WASHA_MAP_BEGIN(varo::CParamCursor& cursor);
int32_t ReadTextMap_TEXT_WASHA_MAP(varo::CParamCursor& cursor);
int32_t ReadTextMap_TEXT_WASHA_MAP_END(varo::CParamCursor& cursor);

}  // namespace vesk
