// The engine's video decoder over the headless movie kit: a fixed number of player slots (one
// in the game), movies on the decoder's manual clock advanced by the frame time, and each due
// frame uploaded straight into four R8 dynamic textures (luma W x H, Cb and Cr (W >> 1) x
// (H >> 1), alpha W x H when the movie has one) made on the movie's first frame. Colour
// conversion is the drawing shader's. Main thread only.
#pragma once

#include <cstdint>

#include "engine/movie/video_decoder.h"
#include "platform/movie/video_decoder.h"

namespace varo {

struct VIDEO_DECODER_SETUP {
    uint8_t tableArea = 7;  // the slots and frame records
    uint8_t kitArea = 5;  // the kit's memory (ours keeps its own)
    uint8_t ownerId = 21;  // given to the planes' texture views
    uint32_t slotCount = 1;
    uint64_t clockNumerator = 1;
    uint64_t clockDenominator = 60;
};

// Where the decoder makes and maps its textures: the render module installs its device and
// immediate context (null: planes stay without textures).
struct VideoDeviceSource {
    plat::gfx::Device* (*device)() = nullptr;
    plat::gfx::Context* (*context)() = nullptr;
};
void SetVideoDeviceSource(const VideoDeviceSource& source);

// A plane's device objects as the decoder keeps them.
struct VIDEO_PLANE_VIEW {
    plat::gfx::Texture* texture = nullptr;
    plat::gfx::ShaderResourceView* view = nullptr;
    plat::gfx::UnorderedAccessView* third = nullptr;
    uint8_t ownerId = 0;
    void Release();
};

class CCriSofdecDecoder final : public IVideoDecoder {
public:
    struct PLAYER_SLOT {
        VIDEO_TEXTURE_HOLDER* holders[kVideoPlaneCount];
        VIDEO_PLANE_VIEW planes[kVideoPlaneCount];
        double clock;
        plat::movie::Player* player;
        plat::movie::FrameInfo* frameInfo;
        uint32_t handle;
        uint32_t state;
        char path[256];
        uint8_t manualClock;
    };

    // Start-up: false when the slot block cannot be had (nothing kept) or it already runs.
    bool StartVideoDecoder(const VIDEO_DECODER_SETUP& setup);
    void StopVideoDecoder();
    bool IsStarted() const { return m_pSlots != nullptr; }
    uint32_t GetSlotCount() const { return m_slotCount; }

    void OpenPrepared(MovieHandle* out, const char* path) override;
    void Start(MovieHandle movie) override;
    void OpenAndStart(MovieHandle* out, const char* path) override;
    void Close(MovieHandle movie) override;
    void Pause(MovieHandle movie) override;
    void PauseAll() override;
    void Resume(MovieHandle movie) override;
    void ResumeAll() override;
    double GetTime(MovieHandle movie) override;
    bool IsReadyOrPlaying(MovieHandle movie) override;
    bool IsShowable(MovieHandle movie) override;
    bool IsEnded(MovieHandle movie) override;
    void SetOutputTextures(MovieHandle movie, VIDEO_TEXTURE_HOLDER* holders, uint32_t count) override;
    double GetDuration(MovieHandle movie) override;
    void Update(float frameTime) override;
    uint32_t GetState(MovieHandle movie) override;
    float GetPlaybackValue(MovieHandle movie) override;
    void SetVolume(MovieHandle movie, float volume) override;
    void SetManualClock(MovieHandle movie, uint64_t numerator, uint64_t denominator) override;
    void SetManualClockAll(uint64_t numerator, uint64_t denominator) override;
    void SetSystemClock(MovieHandle movie) override;
    void SetSystemClockAll() override;

    // The kit's player of a valid handle (null otherwise): its volume is the movie's.
    plat::movie::Player* GetPlayer(MovieHandle movie) const;

private:
    PLAYER_SLOT* Find(MovieHandle movie) const;
    void Open(MovieHandle* out, const char* path, bool start);
    void UploadFrame(PLAYER_SLOT& slot, const plat::movie::FrameInfo& frame);

    uint8_t m_tableArea = 7;
    uint8_t m_kitArea = 5;
    uint8_t m_ownerId = 21;
    PLAYER_SLOT* m_pSlots = nullptr;
    plat::movie::FrameInfo* m_pFrameInfos = nullptr;
    uint32_t m_slotCount = 0;
    uint32_t m_framePool = 3;
    uint64_t m_clockNumerator = 1;
    uint64_t m_clockDenominator = 60;
    double m_clockPeriod = 1.0 / 60.0;
};

// The engine's decoder instance (the one the active decoder pointer names once installed).
CCriSofdecDecoder& GetEngineVideoDecoder();

}  // namespace varo
