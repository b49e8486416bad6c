// Headless video decoding: a stream described by the caller (size, frame rate, frame count) plays
// on a clock the caller advances, and every frame's pixels are a fixed pattern of the frame
// number, so tests can check the exact bytes that reach a texture. It cannot read movie files,
// decode real video or audio, drop or buffer frames, or run on its own clock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::movie {

struct StreamInfo {
    uint16_t width = 0;
    uint16_t height = 0;
    double frameRate = 0.0;  // frames per second
    uint32_t frameCount = 0;
};

class VideoDecoder {
public:
    static constexpr uint32_t kBytesPerPixel = 4;  // R, G, B, A

    // False (and closed) for a stream without pixels, frames or a positive rate.
    bool Open(const StreamInfo& info);
    void Close();
    bool IsOpen() const { return m_open; }
    const StreamInfo& GetInfo() const { return m_info; }

    // Moves the playback clock on; negative steps are ignored.
    void Advance(double seconds);
    double GetTime() const { return m_time; }
    double GetDuration() const;
    // Frames whose display time has come, at most the frame count.
    uint32_t GetFramesShown() const;
    // The frame on screen now (the last one once the stream has ended).
    uint32_t GetFrameIndex() const;
    bool IsFinished() const { return m_open && m_time >= GetDuration(); }

    uint32_t GetFrameSize() const;
    // Writes frame `frame` (RGBA rows top to bottom) into `out`. False when closed, the frame is
    // beyond the stream or `size` is below GetFrameSize.
    bool DecodeFrame(uint32_t frame, uint8_t* out, size_t size) const;
    // The byte at (x, y, channel) of a frame.
    static uint8_t PatternByte(uint32_t frame, uint32_t x, uint32_t y, uint32_t channel);

private:
    StreamInfo m_info{};
    double m_time = 0.0;
    bool m_open = false;
};

}  // namespace plat::movie
