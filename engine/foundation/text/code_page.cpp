// ConvertCodePage over iconv: the text is converted one character at a time into a small
// scratch, so a character that does not fit is left out whole rather than split.
#include "engine/foundation/text/code_page.h"

#include <iconv.h>

#include <atomic>
#include <cstring>

namespace varo {

namespace {

// Converts text between numbered code pages through iconv. A number first becomes an iconv name,
// with 0 replaced by the process-wide setting held here; ConvertCodePage then opens a descriptor,
// converts one character at a time and closes it again. The single-character functions unpack a
// code into bytes, send them through that same conversion and pack the result. The setting is the
// one piece of state shared between calls, an atomic that threads may read and store at the same
// time.
std::atomic<uint32_t> g_ansiCodePage{kCodePageShiftJis};

const char* CodePageIconvName(uint32_t codePage) {
    if (codePage == kCodePageAnsi) codePage = g_ansiCodePage.load(std::memory_order_relaxed);
    switch (codePage) {
        case kCodePageUtf8:
            return "UTF-8";
        case kCodePageShiftJis:
            return "CP932";
        case kCodePageWestern:
            return "CP1252";
        case 1200:
            return "UTF-16LE";
        case 936:
            return "CP936";
        case 949:
            return "CP949";
        case 950:
            return "CP950";
        case 1250:
            return "CP1250";
        case 1251:
            return "CP1251";
        default:
            return nullptr;
    }
}

}  // namespace

void SetAnsiCodePage(uint32_t codePage) {
    // Storing 932 in place of 0 keeps the setting a real number; with 0 stored, CodePageIconvName
    // would replace 0 by 0 and find no name.
    g_ansiCodePage.store(codePage == kCodePageAnsi ? kCodePageShiftJis : codePage, std::memory_order_relaxed);
}

uint32_t GetAnsiCodePage() {
    return g_ansiCodePage.load(std::memory_order_relaxed);
}

uint32_t ConvertCodePage(char* output, uint32_t capacity, const char* text, uint32_t sourceCodePage,
                         uint32_t targetCodePage) {
    if (text == nullptr) return 0;
    const char* from = CodePageIconvName(sourceCodePage);
    const char* to = CodePageIconvName(targetCodePage);
    if (from == nullptr || to == nullptr) return 0;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;

    // Counting runs the same loop without storing, so it meets the same failures, and capacity - 1
    // is not evaluated for a capacity of 0.
    const bool counting = output == nullptr || capacity == 0;
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text);
    uint32_t written = 0;
    bool ok = true;
    char scratch[16];
    while (inLeft != 0) {
        // Feed growing prefixes until one whole character converts.
        size_t step = 1;
        size_t produced = 0;
        for (;; ++step) {
            // From 932 to UTF-8, 0x82 alone is incomplete, then 0x82 0xA0 converts and produces 3
            // bytes. Input still refused at 8 bytes, or at the end of the text, fails the whole
            // call.
            if (step > inLeft || step > 8) {
                ok = false;
                break;
            }
            char* probeIn = in;
            size_t probeLeft = step;
            char* out = scratch;
            size_t outLeft = sizeof scratch;
            const size_t r = iconv(cd, &probeIn, &probeLeft, &out, &outLeft);
            if (r != static_cast<size_t>(-1) && probeLeft == 0) {
                produced = sizeof scratch - outLeft;
                break;
            }
            iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset after an incomplete probe
        }
        if (!ok) break;
        if (!counting) {
            if (written + produced > capacity - 1) break;  // the next character does not fit whole
            std::memcpy(output + written, scratch, produced);
        }
        written += static_cast<uint32_t>(produced);
        in += step;
        inLeft -= step;
    }
    iconv_close(cd);
    if (!counting) {
        // After a failure the buffer still holds the terminated part converted so far, although 0
        // is returned.
        output[written] = '\0';
        return ok ? written : 0;
    }
    return ok ? written + 1 : 0;
}

namespace {

uint32_t ConvertCharCode(uint32_t code, uint32_t sourceCodePage, uint32_t targetCodePage) {
    if (code == 0) return 0;
    char bytes[5] = {};
    uint32_t n = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto b = static_cast<char>((code >> shift) & 0xFF);
        if (n == 0 && b == 0) continue;  // leading zero bytes are not part of the character
        if (b == 0) return '?';          // a zero inside the code cannot be a character
        bytes[n++] = b;
    }
    char converted[8] = {};
    const uint32_t length = ConvertCodePage(converted, sizeof converted, bytes, sourceCodePage, targetCodePage);
    // A code has room for 4 bytes. From 932 to UTF-8, 0x82A0 becomes E3 81 82, which the loop
    // below packs as 0xE38182.
    if (length == 0 || length > 4) return '?';
    uint32_t result = 0;
    for (uint32_t i = 0; i < length; ++i) result = (result << 8) | static_cast<uint8_t>(converted[i]);
    return result;
}

}  // namespace

uint32_t ConvertAnsiCharToUtf8(uint32_t code) {
    return ConvertCharCode(code, kCodePageAnsi, kCodePageUtf8);
}

uint32_t ConvertUtf8CharToAnsi(uint32_t code) {
    return ConvertCharCode(code, kCodePageUtf8, kCodePageAnsi);
}

}  // namespace varo
