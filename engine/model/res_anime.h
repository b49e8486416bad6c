// CResAnime, the start of the animation resource: the motion table that follows the asset header
// (read with every offset checked against the bytes held) and track sampling. Sampling itself
// comes with the model code; until it is installed, SampleTrack refuses and leaves the output.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/foundation/math_types.h"

namespace varo {

// A bone transform as sampled: scale, rotation quaternion and translation, each four floats
// whose fourth is unused (except the quaternion's w).
struct AnimeTransform {
    TVector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
    TVector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
    TVector4 translation{};
};

class CResAnime : public CResBase {
public:
    static constexpr uint32_t kMotionEntrySize = 16;

    explicit CResAnime(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResAnime() override { Release(); }

    // The animation data (not owned); the asset header's 16-bit word length at byte 10 gives the
    // motion table's offset in 32-bit words.
    void SetData(const uint8_t* data, uint32_t size) {
        m_data = data;
        m_size = size;
    }
    // The kind's load set-up: takes the file bytes (owned from area `allocatorId` unless bit 7
    // is set). False for an empty file or a resource that holds data.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size);

    void Release() override;
    bool IsLoaded() const override { return m_data != nullptr; }
    uint32_t GetHeaderWord() const override;
    uint32_t GetDataSize() const override { return m_size; }

    struct MotionInfo {
        uint8_t frameRate;  // frames per second
        uint16_t endFrame;
    };
    // False for a motion whose entry does not lie inside the data.
    bool GetMotionInfo(uint16_t motion, MotionInfo* out) const;

    // Writes bone's transform of motion at frame into out; false (out unchanged) when it cannot.
    bool SampleTrack(AnimeTransform* out, uint16_t motion, uint16_t bone, float frame) const;

    using SampleTrackFn = bool (*)(const CResAnime& anime, AnimeTransform* out, uint16_t motion,
                                   uint16_t bone, float frame);
    // The model code's sampler (null: none). Returns the previous one.
    static SampleTrackFn SetSampler(SampleTrackFn sampler);

private:
    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
};

}  // namespace varo
