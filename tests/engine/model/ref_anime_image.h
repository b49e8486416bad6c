// A small reference animation image (in either byte order) for tests of the binding and of the animation component.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"

namespace varo::test {

// A reference animation of one motion set with one track record over two bone groups: group 0
// (bone "arm") binds motion "wave" to the referenced motion "loop" with time offset 10, time
// scale 0.5 and modes 1, 1, 1; group 1 (bone "nope", not in the skeleton) binds "push" with
// translation mode 2.
inline std::vector<uint8_t> RefAnimeImage(bool otherOrder = false) {
    std::vector<uint8_t> body;
    auto put16 = [&](uint16_t v) {
        if (otherOrder) v = __builtin_bswap16(v);
        body.insert(body.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2);
    };
    auto put32 = [&](uint32_t v) {
        if (otherOrder) v = __builtin_bswap32(v);
        body.insert(body.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
    };
    auto putF = [&](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        put32(v);
    };
    auto pad = [&](size_t to) { body.resize(to, 0); };
    std::map<uint32_t, uint16_t> at;  // header offset -> section word
    auto section = [&](uint32_t field) { at[field] = static_cast<uint16_t>(body.size() / 4); };

    section(0x36);  // motion set
    put32(0xAB);
    put16(0);
    put16(1);
    put32(0x1);
    put32(0x3);
    pad(32);
    section(0x38);  // track record
    put16(0);
    put16(0);
    put16(2);
    put16(0);
    put16(0);
    put16(0);
    put32(0x3);
    put16(0);
    put16(0);
    pad(64);
    section(0x3A);  // two bone groups
    for (uint16_t g = 0; g < 2; ++g) {
        const size_t start = body.size();
        put16(g);
        put16(g);
        put16(1);
        pad(start + 32);
    }
    section(0x3C);  // two bone bindings
    for (uint16_t b = 0; b < 2; ++b) {
        const size_t start = body.size();
        put16(b);  // motion
        put16(0);  // reference
        put16(0);
        put16(10);  // time offset
        putF(0.5f);  // time scale
        putF(1.0f);
        putF(1.0f);
        putF(1.0f);
        pad(start + 32);
        body.push_back(b == 0 ? 1 : 2);
        body.push_back(1);
        body.push_back(1);
        body.push_back(0);
        pad(start + 48);
    }
    section(0x3E);  // binding index list
    put16(0);
    put16(1);
    section(0x40);  // track words
    put32(0x77);
    section(0x42);  // motion hashes
    put32("wave"_h);
    put32("push"_h);
    section(0x44);  // bone hashes
    put32("arm"_h);
    put32("nope"_h);
    section(0x46);  // no materials
    section(0x48);  // referenced bone motion
    put32("loop"_h);
    section(0x4A);  // motion names
    put16(4);
    put16(9);
    for (char c : std::string("wave\0push\0", 10)) body.push_back(static_cast<uint8_t>(c));
    pad((body.size() + 3) & ~size_t{3});

    std::vector<uint8_t> image(0x60, 0);
    std::memcpy(image.data(), "Q7RA", 4);
    auto set16 = [&](size_t o, uint16_t v) {
        if (otherOrder) v = __builtin_bswap16(v);
        std::memcpy(image.data() + o, &v, 2);
    };
    auto set32 = [&](size_t o, uint32_t v) {
        if (otherOrder) v = __builtin_bswap32(v);
        std::memcpy(image.data() + o, &v, 4);
    };
    set16(4, 0x60);
    set16(6, 101);
    image[9] = 1;
    if (otherOrder) image[8] = 1;
    set16(0x0A, 0x60 / 4);
    set32(0x0C, static_cast<uint32_t>(body.size()));
    image[0x20] = 1;  // motion sets
    image[0x21] = 1;  // tracks
    image[0x22] = 2;  // motions
    set16(0x24, 1);
    set16(0x26, 2);
    set16(0x28, 0);
    set16(0x2A, 1);
    set16(0x2E, 2);
    set16(0x32, 2);
    for (const auto& [field, word] : at) set16(field, word);
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

}  // namespace varo::test
