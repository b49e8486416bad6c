// Helpers of the configuration tests: exact-size image copies (so AddressSanitizer flags any read
// past an image's end) and a recorder that tag readers write what they saw into.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config/config.h"

namespace varo::cfgtest {

struct ExactImage {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;

    explicit ExactImage(const std::vector<uint8_t>& v)
        : bytes(new uint8_t[v.size() ? v.size() : 1]), size(static_cast<uint32_t>(v.size())) {
        if (!v.empty()) std::memcpy(bytes.get(), v.data(), v.size());
    }
    explicit ExactImage(std::string_view text)
        : bytes(new uint8_t[text.size() ? text.size() : 1]), size(static_cast<uint32_t>(text.size())) {
        if (!text.empty()) std::memcpy(bytes.get(), text.data(), text.size());
    }
    const uint8_t* data() const { return bytes.get(); }
};

// Values of an entry as text: i5 f2.5 s'abc' s<null>, separated by blanks.
inline std::string RenderValues(CParamCursor c) {
    std::string out;
    while (c.HasValue()) {
        if (!out.empty()) out += ' ';
        char buf[64];
        switch (c.PeekType()) {
            case kCfgInt:
                out += "i" + std::to_string(c.GetInt());
                break;
            case kCfgFloat:
                std::snprintf(buf, sizeof buf, "f%.9g", static_cast<double>(c.GetFloat()));
                out += buf;
                break;
            default: {
                const char* s = c.GetString();
                out += s ? "s'" + std::string(s) + "'" : std::string("s<null>");
                break;
            }
        }
    }
    return out;
}

struct Seen {
    std::string via;  // which reader took it
    uint32_t tag;
    std::string values;
};

// The readers below find the recorder through the user data.
struct Recorder {
    std::vector<Seen> seen;
    uint32_t lastTag = 0;
};

inline int32_t RecordIntoA(CParamCursor& c) {
    auto* r = static_cast<Recorder*>(c.GetUserData());
    r->seen.push_back({"A", r->lastTag, RenderValues(c)});
    return 1;
}
inline int32_t RecordIntoB(CParamCursor& c) {
    auto* r = static_cast<Recorder*>(c.GetUserData());
    r->seen.push_back({"B", r->lastTag, RenderValues(c)});
    return 0;
}
inline int32_t RecordDefault(uint32_t tag, CParamCursor& c) {
    auto* r = static_cast<Recorder*>(c.GetUserData());
    r->seen.push_back({"default", tag, RenderValues(c)});
    return 1;
}

}  // namespace varo::cfgtest
