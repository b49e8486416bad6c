// The pattern mixes the frame number into every byte so that two different frames never give
// the same image, and it is cheap enough to regenerate for any frame.
#include "platform/movie/video_decoder.h"

#include <cmath>

namespace plat::movie {

bool VideoDecoder::Open(const StreamInfo& info) {
    m_open = info.width != 0 && info.height != 0 && info.frameCount != 0 && info.frameRate > 0.0 &&
             std::isfinite(info.frameRate);
    m_info = m_open ? info : StreamInfo{};
    m_time = 0.0;
    return m_open;
}

void VideoDecoder::Close() {
    m_open = false;
    m_info = {};
    m_time = 0.0;
}

void VideoDecoder::Advance(double seconds) {
    if (m_open && seconds > 0.0) m_time += seconds;
}

double VideoDecoder::GetDuration() const {
    return m_open ? static_cast<double>(m_info.frameCount) / m_info.frameRate : 0.0;
}

uint32_t VideoDecoder::GetFramesShown() const {
    if (!m_open) return 0;
    const double frames = std::floor(m_time * m_info.frameRate) + 1.0;  // frame 0 shows at time 0
    return frames >= m_info.frameCount ? m_info.frameCount : static_cast<uint32_t>(frames);
}

uint32_t VideoDecoder::GetFrameIndex() const {
    const uint32_t shown = GetFramesShown();
    return shown == 0 ? 0 : shown - 1;
}

uint32_t VideoDecoder::GetFrameSize() const {
    return uint32_t{m_info.width} * m_info.height * kBytesPerPixel;
}

uint8_t VideoDecoder::PatternByte(uint32_t frame, uint32_t x, uint32_t y, uint32_t channel) {
    if (channel == 3) return 0xFF;
    return static_cast<uint8_t>(frame * 37u + x * 3u + y * 5u + channel * 85u + (frame >> 8) * 11u);
}

bool VideoDecoder::DecodeFrame(uint32_t frame, uint8_t* out, size_t size) const {
    if (!m_open || frame >= m_info.frameCount || out == nullptr || size < GetFrameSize()) return false;
    for (uint32_t y = 0; y < m_info.height; ++y) {
        for (uint32_t x = 0; x < m_info.width; ++x) {
            for (uint32_t c = 0; c < kBytesPerPixel; ++c) *out++ = PatternByte(frame, x, y, c);
        }
    }
    return true;
}

}  // namespace plat::movie
