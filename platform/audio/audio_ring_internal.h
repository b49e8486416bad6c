// The ring between the mixer and the audio device: one producer (the frame side, which mixes a
// step of frames each frame) and one consumer (the device's thread, which plays them), each side
// storing only its own position, so neither ever takes a lock, waits on the other or allocates.
// When the device finds fewer frames than it needs, it plays what there is, then silence, and
// plays nothing more until the ring holds `primeFrames` again: a frame loop that fell behind
// gets its cushion back instead of running the device dry at every buffer.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace plat::audio::output_detail {

class OutputRing {
public:
    static constexpr uint32_t kFrames = 8192;  // a power of two: positions map to slots by a mask
    static constexpr uint32_t kChannels = 2;

    explicit OutputRing(uint32_t primeFrames) : m_prime(std::min(primeFrames, kFrames)) {}

    // Producer. Takes up to `frames` frames (interleaved) and answers how many it took; a full
    // ring takes no more until the device has played some.
    uint32_t Write(const float* samples, uint32_t frames) {
        const uint64_t w = m_write.load(std::memory_order_relaxed);
        const uint64_t r = m_read.load(std::memory_order_acquire);
        const uint32_t count = std::min(kFrames - static_cast<uint32_t>(w - r), frames);
        uint32_t done = 0;
        while (done < count) {
            const uint32_t slot = static_cast<uint32_t>((w + done) & (kFrames - 1));
            const uint32_t run = std::min(count - done, kFrames - slot);
            std::memcpy(m_samples + size_t{slot} * kChannels, samples + size_t{done} * kChannels,
                        size_t{run} * kChannels * sizeof(float));
            done += run;
        }
        m_write.store(w + count, std::memory_order_release);
        return count;
    }

    // Consumer. Fills `frames` frames of `out` and answers how many of them are silence (the
    // ring ran short, or it is priming).
    uint32_t Read(float* out, uint32_t frames) {
        const uint64_t r = m_read.load(std::memory_order_relaxed);
        const uint64_t w = m_write.load(std::memory_order_acquire);
        const bool ending = m_ending.load(std::memory_order_acquire);
        uint32_t there = static_cast<uint32_t>(std::min<uint64_t>(w - r, frames));
        bool ranShort = false;
        if (m_priming && w - r < m_prime && !ending) {
            there = 0;
        } else {
            m_priming = false;
            if (there < frames && !ending) {
                ranShort = true;
                m_priming = true;
            }
        }
        uint32_t done = 0;
        while (done < there) {
            const uint32_t slot = static_cast<uint32_t>((r + done) & (kFrames - 1));
            const uint32_t run = std::min(there - done, kFrames - slot);
            std::memcpy(out + size_t{done} * kChannels, m_samples + size_t{slot} * kChannels,
                        size_t{run} * kChannels * sizeof(float));
            done += run;
        }
        std::memset(out + size_t{there} * kChannels, 0, size_t{frames - there} * kChannels * sizeof(float));
        m_read.store(r + there, std::memory_order_release);
        m_lastShort = ranShort;
        return frames - there;
    }
    // Whether the last Read ran the ring short: an underrun (the priming after it is not another,
    // nor is the end's last short buffer).
    bool LastReadRanShort() const { return m_lastShort; }

    // Frames written and not yet played. Either side.
    uint64_t Queued() const {
        const uint64_t r = m_read.load(std::memory_order_acquire);
        return m_write.load(std::memory_order_acquire) - r;
    }
    uint64_t Played() const { return m_read.load(std::memory_order_acquire); }
    // Only while no device reads it: empty, priming.
    void Reset() {
        m_read.store(0, std::memory_order_relaxed);
        m_write.store(0, std::memory_order_relaxed);
        m_ending.store(false, std::memory_order_relaxed);
        m_priming = true;
        m_lastShort = false;
    }
    // Producer: no more frames come; the device plays what is left without waiting for a prime.
    void MarkEnding() { m_ending.store(true, std::memory_order_release); }
    bool IsEnding() const { return m_ending.load(std::memory_order_acquire); }

private:
    float m_samples[kFrames * kChannels] = {};
    const uint32_t m_prime;
    // The consumer's own state.
    bool m_priming = true;
    bool m_lastShort = false;
    std::atomic<bool> m_ending{false};
    alignas(64) std::atomic<uint64_t> m_write{0};
    alignas(64) std::atomic<uint64_t> m_read{0};
};

}  // namespace plat::audio::output_detail
