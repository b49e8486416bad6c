// Configuration parse throughput: a binary walk with dispatch over a generated 10 MB image (with
// a reader that type-checks every value, of the values kind and of the cursor kind, and with
// readers that take none), and
// the text parser over the same records as text. The binary walk's fair anchor is the same
// stepping, checks and sums as one switch loop; the text parser's is one pass over the text with
// the C library's number scanning and the same sums; memcpy of the same bytes and plain loops over the
// image are shown for information (memcpy measures the machine's memory bandwidth).
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/config/config.h"
#include "engine/foundation/float_convert.h"
#include "tools/cfgwriter/writer.h"

namespace {

using varo::operator""_h;

constexpr size_t kTargetBytes = 10u << 20;

int64_t g_sink = 0;

// A reader of the values kind, as the hot table readers are.
int32_t SumValues(varo::CParamValues c) {
    int64_t sum = 0;
    while (c.HasValue()) {
        if (c.IsStringValue()) {
            const char* s = c.GetString();
            sum += s ? s[0] : 0;
        } else {
            sum += c.GetInt();
        }
    }
    g_sink += sum;
    return 1;
}

varo::TagDispatchRow g_rows[] = {
    {"MEM_INFO"_h, varo::ByValues<&SumValues>},
    {"VSK_INFO"_h, varo::ByValues<&SumValues>},
    {"ITEM"_h, varo::ByValues<&SumValues>},
    {"POINT"_h, varo::ByValues<&SumValues>},
    {0, nullptr},
};
varo::TagDispatchTable g_table{g_rows, 0, 0};

cfgw::Writer MakeRecords(size_t approxBytes, size_t bytesPerRecordGuess) {
    cfgw::Writer w;
    const char* names[] = {"SYSTEM_WORK", "CPU", "NORMAL", "NONE", "TEMPORARY", "CONSTANT"};
    for (size_t i = 0; i * bytesPerRecordGuess < approxBytes; ++i) {
        switch (i % 4) {
            case 0:
                w.Entry("MEM_INFO")
                    .Str(names[i % 6])
                    .Str(names[(i + 1) % 6])
                    .Int(16)
                    .Int(0)
                    .Int(16)
                    .Int(0)
                    .Int(0)
                    .Str("CPU")
                    .Str("NORMAL")
                    .Str("NONE");
                break;
            case 1:
                w.Entry("VSK_INFO").Str("MDL_MNG_NUM").Int(static_cast<int32_t>(i));
                break;
            case 2:
                w.Entry("ITEM")
                    .Int(static_cast<int32_t>(i))
                    .Float(1.5f)
                    .Float(-2.25f)
                    .Int(7)
                    .Hash("ITEM_NAME");
                break;
            default:
                w.Entry("POINT").Float(0.5f).Float(1.0f).Float(2.0f);
                break;
        }
    }
    return w;
}

const std::vector<uint8_t>& BinaryImage() {
    static const std::vector<uint8_t> image = MakeRecords(kTargetBytes, 36).Build();
    return image;
}

const std::string& TextImage() {
    static const std::string text = *MakeRecords(kTargetBytes, 70).BuildText();
    return text;
}

void BM_BinaryWalk(benchmark::State& state) {
    const std::vector<uint8_t>& image = BinaryImage();
    for (auto _ : state) {
        varo::CfgBinReader reader;
        reader.SetTagTable(g_table);
        reader.Open(image.data(), static_cast<uint32_t>(image.size()));
        reader.Walk();
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_BinaryWalk)->Unit(benchmark::kMillisecond);

// The same walk with readers that take no value: what the walk and the dispatch cost without the
// type-checking reads of BM_BinaryWalk's reader.
int32_t TakeNothing(varo::CParamCursor&) {
    ++g_sink;
    return 1;
}
varo::TagDispatchRow g_emptyRows[] = {
    {"MEM_INFO"_h, &TakeNothing},
    {"VSK_INFO"_h, &TakeNothing},
    {"ITEM"_h, &TakeNothing},
    {"POINT"_h, &TakeNothing},
    {0, nullptr},
};
varo::TagDispatchTable g_emptyTable{g_emptyRows, 0, 0};

void BM_BinaryWalkNoValues(benchmark::State& state) {
    const std::vector<uint8_t>& image = BinaryImage();
    for (auto _ : state) {
        varo::CfgBinReader reader;
        reader.SetTagTable(g_emptyTable);
        reader.Open(image.data(), static_cast<uint32_t>(image.size()));
        reader.Walk();
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_BinaryWalkNoValues)->Unit(benchmark::kMillisecond);

// The same walk and sums with readers of the cursor kind (the reader takes the walk's cursor by
// reference), the kind most of the program's table rows use.
int32_t SumThroughCursor(varo::CParamCursor& c) {
    int64_t sum = 0;
    while (c.HasValue()) {
        if (c.IsStringValue()) {
            const char* s = c.GetString();
            sum += s ? s[0] : 0;
        } else {
            sum += c.GetInt();
        }
    }
    g_sink += sum;
    return 1;
}
varo::TagDispatchRow g_cursorRows[] = {
    {"MEM_INFO"_h, &SumThroughCursor},
    {"VSK_INFO"_h, &SumThroughCursor},
    {"ITEM"_h, &SumThroughCursor},
    {"POINT"_h, &SumThroughCursor},
    {0, nullptr},
};
varo::TagDispatchTable g_cursorTable{g_cursorRows, 0, 0};

void BM_BinaryWalkCursor(benchmark::State& state) {
    const std::vector<uint8_t>& image = BinaryImage();
    for (auto _ : state) {
        varo::CfgBinReader reader;
        reader.SetTagTable(g_cursorTable);
        reader.Open(image.data(), static_cast<uint32_t>(image.size()));
        reader.Walk();
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_BinaryWalkCursor)->Unit(benchmark::kMillisecond);

void BM_TextParse(benchmark::State& state) {
    const std::string& text = TextImage();
    for (auto _ : state) {
        varo::CfgBinReader reader;
        reader.SetTagTable(g_table);
        reader.Open(text.data(), static_cast<uint32_t>(text.size()));
        reader.Walk();
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextParse)->Unit(benchmark::kMillisecond);

// The image's entries one after the other, as a plain loop: `sumEntry` (types, values, count)
// gives each entry's part of the total.
template <class SumEntry>
int64_t SumEntries(const uint8_t* image, SumEntry sumEntry) {
    const uint32_t entries = varo::LoadLe32(image);
    uint64_t offset = varo::kCfgHeaderSize;
    int64_t total = 0;
    for (uint32_t e = 0; e < entries; ++e) {
        const uint8_t* entry = image + offset;
        const uint32_t count = entry[4];
        total += sumEntry(entry + 5, entry + varo::CfgEntryValueOffset(count), count);
        offset += varo::CfgEntrySize(count);
    }
    return total;
}

// The same sums over the same image as one plain loop: no reader calls, no cursor, no checks.
// What any walk that hands every entry to a reader of its own can at best approach.
int64_t SumImagePlainly(const uint8_t* image) {
    const char* strings = reinterpret_cast<const char*>(image + varo::LoadLe32(image + 4));
    return SumEntries(image, [strings](const uint8_t* types, const uint8_t* values, uint32_t count) {
        int64_t sum = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t type = varo::CfgTypeCode(types, i);
            const uint32_t word = varo::LoadLe32(values + 4 * i);
            if (type == varo::kCfgString) {
                sum += word == varo::kCfgEmptyString ? 0 : strings[word];
            } else if (type == varo::kCfgInt) {
                sum += static_cast<int32_t>(word);
            } else {
                sum += varo::TruncToI32(std::bit_cast<float>(word));
            }
        }
        return sum;
    });
}

// Every value word of the image added up as it stands, with no look at its type: the least any
// walk that reads each value once does, so the ceiling of the binary walk's ratio to memcpy on
// the machine that runs it.
int64_t SumValueWordsOnly(const uint8_t* image) {
    return SumEntries(image, [](const uint8_t*, const uint8_t* values, uint32_t count) {
        int64_t sum = 0;
        for (uint32_t i = 0; i < count; ++i) sum += static_cast<int32_t>(varo::LoadLe32(values + 4 * i));
        return sum;
    });
}

// The binary walk's fair anchor: the walk's own entry stepping and fit checks (the next entry's
// head, then its whole length, inside the entry area), a switch on the tag for the four readers'
// rows, and the readers' type-checked sums written inline (a string value inside the string
// table reads its first byte, the empty string 0; an integer as it stands; a float truncated):
// no table, no indirect call, no cursor object.
int64_t SumImageFairly(const uint8_t* image, uint32_t size) {
    if (size < varo::kCfgHeaderSize) return 0;
    const uint32_t entries = varo::LoadLe32(image);
    const uint32_t stringsAt = varo::LoadLe32(image + 4);
    const uint32_t stringsSize = varo::LoadLe32(image + 8);
    if (stringsAt > size || stringsSize > size - stringsAt) return 0;
    const char* strings = reinterpret_cast<const char*>(image + stringsAt);
    const uint64_t end = stringsAt;
    uint64_t offset = varo::kCfgHeaderSize;
    int64_t total = 0;
    for (uint32_t e = 0; e < entries; ++e) {
        if (offset + varo::kCfgMinEntrySize > end || offset + varo::CfgEntrySize(image[offset + 4]) > end) break;
        const uint8_t* entry = image + offset;
        const uint32_t count = entry[4];
        const uint8_t* types = entry + 5;
        const uint8_t* values = entry + varo::CfgEntryValueOffset(count);
        switch (varo::LoadLe32(entry)) {
            case "MEM_INFO"_h.value:
            case "VSK_INFO"_h.value:
            case "ITEM"_h.value:
            case "POINT"_h.value: {
                int64_t sum = 0;
                for (uint32_t i = 0; i < count; ++i) {
                    const uint32_t word = varo::LoadLe32(values + 4 * i);
                    switch (varo::CfgTypeCode(types, i)) {
                        case varo::kCfgString:
                            sum += word < stringsSize ? strings[word] : 0;
                            break;
                        case varo::kCfgInt:
                            sum += static_cast<int32_t>(word);
                            break;
                        case varo::kCfgFloat:
                            sum += varo::TruncToI32(std::bit_cast<float>(word));
                            break;
                        default:
                            break;
                    }
                }
                total += sum;
                break;
            }
            default:
                break;
        }
        offset += varo::CfgEntrySize(count);
    }
    return total;
}

void BM_FairAnchorSwitchWalk(benchmark::State& state) {
    const std::vector<uint8_t>& image = BinaryImage();
    for (auto _ : state) {
        g_sink += SumImageFairly(image.data(), static_cast<uint32_t>(image.size()));
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_FairAnchorSwitchWalk)->Unit(benchmark::kMillisecond);

// The text form's fair anchor: one pass over the same text producing the same values with the
// standard library's number scanning: the tag name hashed, a switch on the tag for the four
// readers' rows, a quoted string unescaped into a buffer (its first byte summed), CRC32("...")
// hashed, and numbers read as integers, or as floats when they have a fraction (truncated as the
// reader does). `fromChars` picks std::from_chars (locale-free, the fastest exact scanning the
// library has: the goal's anchor) or strtol/strtof (shown for information). It skips blanks and
// line breaks between statements; the benchmark's text has no comments.
template <bool fromChars>
int64_t SumTextFairly(const char* text, size_t size) {
    const char* p = text;
    const char* const end = text + size;
    char buffer[256];
    // A quoted string at p (on the quote) into buffer; p ends past the closing quote.
    auto readQuoted = [&]() -> uint32_t {
        uint32_t n = 0;
        for (++p; p < end && *p != '"'; ++p) {
            char c = *p;
            if (c == '\\' && p + 1 < end) {
                c = *++p;
                c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
            if (n + 1 < sizeof(buffer)) buffer[n++] = c;
        }
        buffer[n] = 0;
        ++p;
        return n;
    };
    int64_t total = 0;
    for (;;) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        if (p >= end) break;
        const char* name = p;
        while (p < end && *p != ' ' && *p != ';') ++p;
        const uint32_t tag = varo::HashName(std::string_view(name, static_cast<size_t>(p - name))).value;
        bool known = false;
        switch (tag) {
            case "MEM_INFO"_h.value:
            case "VSK_INFO"_h.value:
            case "ITEM"_h.value:
            case "POINT"_h.value:
                known = true;
                break;
            default:
                break;
        }
        int64_t sum = 0;
        while (p < end && *p != ';') {
            while (p < end && (*p == ' ' || *p == ',')) ++p;
            if (p >= end || *p == ';') break;
            if (*p == '"') {
                readQuoted();
                sum += buffer[0];
            } else if (*p == 'C') {  // CRC32("...")
                p += 6;
                const uint32_t n = readQuoted();
                sum += static_cast<int32_t>(varo::HashName(std::string_view(buffer, n)).value);
                ++p;
            } else if constexpr (fromChars) {
                int32_t v = 0;
                const std::from_chars_result r = std::from_chars(p, end, v);
                if (r.ptr < end && *r.ptr == '.') {
                    float f = 0.0f;
                    p = std::from_chars(p, end, f).ptr;
                    sum += varo::TruncToI32(f);
                } else {
                    sum += v;
                    p = r.ptr;
                }
            } else {
                char* after = nullptr;
                const long v = std::strtol(p, &after, 10);
                if (after < end && *after == '.') {
                    const float f = std::strtof(p, &after);
                    sum += varo::TruncToI32(f);
                } else {
                    sum += static_cast<int32_t>(v);
                }
                p = after;
            }
        }
        ++p;
        if (known) total += sum;
    }
    return total;
}

// Checks once that the anchor reads what the walk reads: the same total over the text.
bool TextAnchorAgrees() {
    const std::string& text = TextImage();
    const int64_t before = g_sink;
    varo::CfgBinReader reader;
    reader.SetTagTable(g_table);
    reader.Open(text.data(), static_cast<uint32_t>(text.size()));
    reader.Walk();
    const int64_t walked = g_sink - before;
    return walked == SumTextFairly<true>(text.data(), text.size()) &&
           walked == SumTextFairly<false>(text.data(), text.size());
}

template <bool fromChars>
void RunTextAnchor(benchmark::State& state) {
    const std::string& text = TextImage();
    static const bool agrees = TextAnchorAgrees();
    if (!agrees) {
        state.SkipWithError("the text anchor's total differs from the walk's");
        return;
    }
    for (auto _ : state) {
        g_sink += SumTextFairly<fromChars>(text.data(), text.size());
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_TextFairAnchor(benchmark::State& state) {
    RunTextAnchor<true>(state);
}
BENCHMARK(BM_TextFairAnchor)->Unit(benchmark::kMillisecond);

void BM_TextStrtolStrtofAnchor(benchmark::State& state) {
    RunTextAnchor<false>(state);
}
BENCHMARK(BM_TextStrtolStrtofAnchor)->Unit(benchmark::kMillisecond);

void RunPlainLoop(benchmark::State& state, int64_t (*sum)(const uint8_t*)) {
    const std::vector<uint8_t>& image = BinaryImage();
    for (auto _ : state) {
        g_sink += sum(image.data());
        benchmark::DoNotOptimize(g_sink);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}

void BM_PlainLoopSameSums(benchmark::State& state) {
    RunPlainLoop(state, &SumImagePlainly);
}
BENCHMARK(BM_PlainLoopSameSums)->Unit(benchmark::kMillisecond);

void BM_PlainLoopValueWords(benchmark::State& state) {
    RunPlainLoop(state, &SumValueWordsOnly);
}
BENCHMARK(BM_PlainLoopValueWords)->Unit(benchmark::kMillisecond);

// The memory-bandwidth limit for the same number of bytes.
void BM_MemcpyImage(benchmark::State& state) {
    const std::vector<uint8_t>& image = BinaryImage();
    std::vector<uint8_t> copy(image.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_MemcpyImage)->Unit(benchmark::kMillisecond);

}  // namespace
