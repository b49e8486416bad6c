// CResLipSync: the mouth-shape track of one voice line: a header ("lip" and a zero byte, its own
// size, the duration, where the keys are and how many) and timed keys naming a mouth shape (0-9)
// and an intensity. The voice component asks it for the two shapes around a time and their blend
// weights. Files are in this machine's byte order. The header's size is a field of the file (112
// in the built-in empty data): any header that holds the fields read is taken; a file whose keys
// do not lie inside it, past those fields and in time order, is refused.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/model/asset_header.h"

namespace varo {

struct LIP_SYNC_KEY {
    float time;  // seconds
    uint8_t shape;  // above 9: none
    uint8_t unused;
    uint16_t intensity;  // / 32767
};
static_assert(sizeof(LIP_SYNC_KEY) == 8);

struct LIP_SYNC_SHAPE {
    uint8_t shape = 0;
    float weight = 0.0f;
    float intensity = 0.0f;
};

class CResLipSync : public CResBase {
public:
    static constexpr uint16_t kHeaderSize = 112;  // the built-in empty data's
    static constexpr uint16_t kFieldBytes = 0x26;  // the header's fields read: tag to key count
    static constexpr uint32_t kTag = MakeAssetTag("lip\0");

    explicit CResLipSync(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResLipSync() override { Release(); }

    // Keeps the file (owned from area `allocatorId` unless bit 7 is set or it is 0). False,
    // keeping nothing, for a file that is not a whole lip-sync file.
    bool SetData(uint8_t allocatorId, void* data, uint32_t size);
    bool Setup(uint8_t allocatorId, void* data, uint32_t size) { return SetData(allocatorId, data, size); }

    void Release() override;
    bool IsLoaded() const override { return m_pData != s_template.bytes; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return LoadU32(m_pData + 0x08); }

    float GetDuration() const;
    uint16_t GetKeyCount() const { return LoadU16(m_pData + 0x24); }
    // The shapes around `time`: next (the key after it) and previous, with their weights.
    void Sample(float time, LIP_SYNC_SHAPE* next, LIP_SYNC_SHAPE* previous) const;

private:
    struct Template {
        alignas(16) uint8_t bytes[kHeaderSize] = {};
        constexpr Template() {
            bytes[0] = 'l', bytes[1] = 'i', bytes[2] = 'p';
            bytes[4] = kHeaderSize;
            bytes[8] = kHeaderSize;
        }
    };
    static inline Template s_template;

    LIP_SYNC_KEY Key(uint32_t i) const;

    uint8_t* m_pData = s_template.bytes;
};

}  // namespace varo
