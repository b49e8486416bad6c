// Little-endian images of the sound layer's formats, and the Vorbis encoder loop.
#include "tools/assetwriter/sound_writer.h"

#include <vorbis/vorbisenc.h>

#include "engine/foundation/hash.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace varo::assetwriter {
namespace sound_writer_detail {

// Builds the sound layer's binary files as byte vectors, with numbers written low byte first, and
// encodes float samples to Ogg Vorbis. The project and cue sheet writers gather records and a
// string table side by side, then join them behind a five-word header, because the header holds
// the table's size. Tone samples can go through the encoder and the encoded streams into a wave
// bank, which places them behind a table of offsets and sizes.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    PutU32(out, bits);
}
// Adds a name to the string table and gives its offset.
uint32_t AddString(std::string& table, const std::string& text) {
    // Taken before the append, so it points at the text's first byte: ab, then c, give 0 and 3.
    // Equal names are stored again.
    const auto at = static_cast<uint32_t>(table.size());
    table += text;
    table.push_back('\0');
    return at;
}
void PutPages(std::vector<uint8_t>& out, const ogg_page& page) {
    // The page points into libogg's own buffers, which later calls on the stream reuse, so both
    // parts are copied at once.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace sound_writer_detail

using namespace sound_writer_detail;

std::vector<uint8_t> WriteSoundProject(const std::vector<SoundCategorySpec>& categories,
                                       const std::vector<std::string>& buses) {
    std::string strings;
    std::vector<uint8_t> records;
    for (const SoundCategorySpec& c : categories) {
        PutU32(records, c.id);
        PutU32(records, AddString(strings, c.name));
    }
    // Bus records follow the categories without a marker, so a reader needs both counts to find
    // the strings: 2 categories and 3 buses put them at 20 + 16 + 12 = 48.
    for (const std::string& bus : buses) PutU32(records, AddString(strings, bus));
    std::vector<uint8_t> out;
    PutU32(out, 0x4A525056u);
    PutU32(out, 1);
    PutU32(out, static_cast<uint32_t>(categories.size()));
    PutU32(out, static_cast<uint32_t>(buses.size()));
    PutU32(out, static_cast<uint32_t>(strings.size()));
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

std::vector<uint8_t> WriteCueSheet(const std::vector<SoundCueSpec>& cues, const std::vector<std::string>& slots,
                                   uint32_t version) {
    std::string strings;
    std::vector<uint8_t> records;
    for (const SoundCueSpec& cue : cues) {
        PutU32(records, cue.id);
        PutU32(records, AddString(strings, cue.name));
        PutU32(records, static_cast<uint32_t>(cue.categories.size()));
        // Four words are written whatever the count, which keeps the records one size. The filler
        // 0 is also a valid index, so the count has to tell them apart.
        for (size_t k = 0; k < 4; ++k) PutU32(records, k < cue.categories.size() ? cue.categories[k] : 0);
        PutF32(records, cue.duration);
        PutF32(records, cue.coneInside);
        PutF32(records, cue.coneOutside);
        PutF32(records, cue.minDistance);
        PutF32(records, cue.maxDistance);
        // A record takes 48 bytes in version 1 and 56 from version 2 on, so the version decides a
        // reader's stride.
        if (version >= 2) {
            PutU32(records, cue.waveSlot);
            PutU32(records, cue.waveIndex);
        }
    }
    for (const std::string& slot : slots) PutU32(records, AddString(strings, slot));
    std::vector<uint8_t> out;
    PutU32(out, 0x53435356u);
    PutU32(out, version);
    PutU32(out, static_cast<uint32_t>(cues.size()));
    PutU32(out, static_cast<uint32_t>(slots.size()));
    PutU32(out, static_cast<uint32_t>(strings.size()));
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, uint32_t channels, uint32_t rate,
                                  float quality) {
    std::vector<uint8_t> out;
    if (channels == 0) return out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(rate), quality) != 0) {
        // Nothing but info has been set up yet, so it alone is cleared.
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5653u);
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    // Flushing closes the header pages even when they are not full, so audio starts on a new page
    // as Ogg Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) PutPages(out, page);

    // Samples left over from an incomplete last frame are dropped.
    const size_t frames = samples.size() / channels;
    constexpr size_t kChunk = 1024;
    size_t at = 0;
    bool done = false;
    while (!done) {
        // 2500 frames go in as 1024, 1024 and 452; the next round takes 0 and ends the input.
        const size_t take = frames - at < kChunk ? frames - at : kChunk;
        if (take == 0) {
            // Zero tells libvorbis that the input has ended, so it releases its last blocks and
            // marks the end of the stream.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(take));
            for (size_t f = 0; f < take; ++f)
                for (uint32_t c = 0; c < channels; ++c) buffer[c][f] = samples[(at + f) * channels + c];
            vorbis_analysis_wrote(&dsp, static_cast<int>(take));
            at += take;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    PutPages(out, page);
                    if (ogg_page_eos(&page) != 0) done = true;
                }
            }
        }
        // Ends the loop after the end of input even if no page so far carried the end mark; the
        // flush below writes what remains.
        if (take == 0) done = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) PutPages(out, page);
    // The clearing order matters: info goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<float> MakeTone(uint32_t channels, uint32_t rate, float seconds, float frequency, float amplitude) {
    // A fraction of a frame is cut off: 0.5 seconds at 11025 gives 5512.
    const auto frames = static_cast<size_t>(static_cast<double>(seconds) * rate);
    std::vector<float> out(frames * channels);
    for (size_t f = 0; f < frames; ++f) {
        const float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(f) / rate));
        for (uint32_t c = 0; c < channels; ++c) out[f * channels + c] = v;
    }
    return out;
}

std::vector<uint8_t> WriteWaveBank(const std::vector<std::vector<uint8_t>>& streams) {
    std::vector<uint8_t> out;
    PutU32(out, 0x42574156u);
    PutU32(out, 1);
    PutU32(out, static_cast<uint32_t>(streams.size()));
    // Offsets count from the file start, past the 12-byte header and 8 bytes per stream. Streams
    // of 100 and 50 bytes start at 28 and 128, in the order the last loop copies them.
    auto offset = static_cast<uint32_t>(12 + streams.size() * 8);
    for (const std::vector<uint8_t>& s : streams) {
        PutU32(out, offset);
        PutU32(out, static_cast<uint32_t>(s.size()));
        offset += static_cast<uint32_t>(s.size());
    }
    for (const std::vector<uint8_t>& s : streams) out.insert(out.end(), s.begin(), s.end());
    return out;
}

float SampleCueTone(const std::string& name) {
    // Names whose hashes agree in the last three decimal digits share a pitch; a hash of 123456
    // gives 656.
    return 200.0f + static_cast<float>(varo::ConstCrc32(name) % 1000u);
}

}  // namespace varo::assetwriter
