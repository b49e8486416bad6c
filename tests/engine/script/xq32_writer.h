// A small "XQ32" sequence file assembler for tests: labels (sorted by name hash when written),
// jump targets, commands, constants and a string table, each table 8-byte aligned after the
// 32-byte header. Tests corrupt the bytes it returns to check the loader's refusals.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"

namespace varo::test {

// Gathers labels, jumps, commands and constants in public lists, then Build lays them out as one
// byte image. Text goes through String, whose offsets index a string table kept for the writer's
// whole life, so a constant can refer to its text before Build runs. Build appends the tables in
// order, notes where each one starts, and fills in the header last from those notes. Indexes,
// ranges and valueCount reach the image just as the caller set them.
class Xq32Writer {
public:
    struct Label {
        std::string name;
        uint16_t firstCommand, endCommand, firstJump, jumpCount;
        uint16_t temporaries = 2, locals = 2, arguments = 0;
    };
    struct Jump {
        std::string name;
        uint16_t command;
    };
    struct Command {
        uint16_t firstArg;
        uint8_t argCount;
        int16_t result;
        int16_t id;
    };
    struct Constant {
        uint16_t kind;
        uint16_t count;
        uint64_t value;
    };

    std::vector<Label> labels;
    std::vector<Jump> jumps;
    std::vector<Command> commands;
    std::vector<Constant> constants;
    uint16_t valueCount = 0;

    // Offset of the text in the string table (added once).
    uint32_t String(const std::string& text) {
        // The terminator is part of the search, and the byte before a hit must end another entry,
        // so the tail of a longer text is not taken: with only "ab" stored, "b" matches at 1 and
        // gets its own entry at 3.
        const size_t at = m_strings.find(text + '\0');
        if (at != std::string::npos && (at == 0 || m_strings[at - 1] == '\0'))
            return static_cast<uint32_t>(at);
        const uint32_t offset = static_cast<uint32_t>(m_strings.size());
        m_strings += text;
        m_strings += '\0';
        return offset;
    }
    // The cast to uint32_t leaves the upper half of the 64-bit value zero: -1 is stored as
    // 0x00000000FFFFFFFF, not sign-extended.
    void Int(int32_t v) { constants.push_back({1, 1, static_cast<uint32_t>(v)}); }
    void Str(const std::string& text) { constants.push_back({0x18, 1, String(text)}); }

    // Word offsets of the tables in the last Build.
    uint16_t labelOffset = 0, jumpOffset = 0, commandOffset = 0, constantOffset = 0, stringOffset = 0;

    std::vector<uint8_t> Build() {
        // Only a copy is sorted, so labels keeps the caller's order. Jumps are written unsorted,
        // so each firstJump still points at the same rows.
        std::vector<Label> sorted = labels;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Label& a, const Label& b) {
            return CalcNameHash(a.name.c_str()) < CalcNameHash(b.name.c_str());
        });
        for (const Label& l : sorted) String(l.name);
        for (const Jump& j : jumps) String(j.name);
        std::vector<uint8_t> out(32, 0);
        // Appends a zeroed table and returns its start in 4-byte words: after two labels the jumps
        // start at (32 + 64) / 4 = 24. Rows of 16 or 32 bytes keep the alignment without padding.
        // The resize can move the buffer, so row pointers are taken only afterwards.
        auto table = [&out](size_t bytes) {
            const size_t at = out.size();
            out.resize(at + bytes, 0);
            return static_cast<uint16_t>(at / 4);
        };
        labelOffset = table(sorted.size() * 32);
        for (size_t i = 0; i < sorted.size(); ++i) {
            uint8_t* e = out.data() + size_t{labelOffset} * 4 + i * 32;
            Put32(e, String(sorted[i].name));
            Put32(e + 8, CalcNameHash(sorted[i].name.c_str()));
            // Seven 16-bit fields fill bytes 12 to 25 of the row; the rest stays zero.
            const uint16_t fields[] = {sorted[i].firstCommand, sorted[i].endCommand,  sorted[i].firstJump,
                                       sorted[i].jumpCount,    sorted[i].temporaries, sorted[i].locals,
                                       sorted[i].arguments};
            std::memcpy(e + 12, fields, sizeof(fields));
        }
        jumpOffset = table(jumps.size() * 16);
        for (size_t i = 0; i < jumps.size(); ++i) {
            uint8_t* e = out.data() + size_t{jumpOffset} * 4 + i * 16;
            Put32(e, String(jumps[i].name));
            Put32(e + 8, CalcNameHash(jumps[i].name.c_str()));
            std::memcpy(e + 12, &jumps[i].command, 2);
        }
        commandOffset = table(commands.size() * 16);
        for (size_t i = 0; i < commands.size(); ++i) {
            uint8_t* e = out.data() + size_t{commandOffset} * 4 + i * 16;
            std::memcpy(e, &commands[i].firstArg, 2);
            e[2] = commands[i].argCount;
            std::memcpy(e + 4, &commands[i].result, 2);
            std::memcpy(e + 6, &commands[i].id, 2);
        }
        constantOffset = table(constants.size() * 16);
        for (size_t i = 0; i < constants.size(); ++i) {
            uint8_t* e = out.data() + size_t{constantOffset} * 4 + i * 16;
            std::memcpy(e, &constants[i].kind, 2);
            std::memcpy(e + 2, &constants[i].count, 2);
            std::memcpy(e + 8, &constants[i].value, 8);
        }
        // Adds no bytes, only yields the start of the strings. They are copied after the last
        // String call, which may still append.
        stringOffset = table(0);
        out.insert(out.end(), m_strings.begin(), m_strings.end());
        std::memcpy(out.data(), "XQ32", 4);
        // The order is the layout: ten 16-bit fields in bytes 4 to 23, leaving 24 to 31 zero.
        const uint16_t header[] = {static_cast<uint16_t>(sorted.size()),
                                   labelOffset,
                                   jumpOffset,
                                   static_cast<uint16_t>(jumps.size()),
                                   commandOffset,
                                   static_cast<uint16_t>(commands.size()),
                                   constantOffset,
                                   static_cast<uint16_t>(constants.size()),
                                   valueCount,
                                   stringOffset};
        std::memcpy(out.data() + 4, header, sizeof(header));
        return out;
    }

    static void Put32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }
    static void Put16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }

private:
    std::string m_strings;
};

}  // namespace varo::test
