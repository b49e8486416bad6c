// A tiny sequence assembler for tests: functions, labels, instructions with operands, and a
// data area with strings and arrays stored as data offsets, laid out like a loaded program; and
// the same program written as an "XQ32" file image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_program.h"
#include "engine/script/res_script_kinds.h"

namespace varo::test {

inline ExprValue AInt(int32_t v) {
    ExprValue e{};
    e.SetInt(v);
    return e;
}
// Unsigned values also carry label hashes: a call finds its label by an unsigned value but not by
// a signed one.
inline ExprValue AUns(uint32_t v) {
    ExprValue e{};
    e.SetUnsigned(v);
    return e;
}
inline ExprValue AFlt(float v) {
    ExprValue e{};
    e.SetFloat(v);
    return e;
}
// A reference holds the number of a slot, not a value, and is read when the instruction runs.
inline ExprValue ARef(int32_t n) {
    ExprValue e{};
    e.SetReference(n);
    return e;
}

// Builds a program in order: Function opens a function, Label and Emit add to it, and the next
// Function or Build closes it. Ranges are kept as indices and data as offsets, so the vectors may
// grow freely until Build takes their addresses.
class SequenceAsm {
public:
    SequenceAsm() { m_data.resize(4); }  // 4 x 16 bytes to start; grows in records (aligned)

    void Function(const char* name, uint16_t temporaries = 4, uint16_t locals = 4, uint16_t arguments = 0) {
        Close();
        SequenceFunction f{};
        f.key = HashName(name);
        f.start = Here();
        f.temporaryCount = temporaries;
        f.localCount = locals;
        f.argumentCount = arguments;
        m_functions.push_back(f);
        m_open = true;
        // Labels are gathered for one function at a time, so the same label name may be used in
        // several functions.
        m_functionLabels.clear();
    }
    // The target is the index of the next instruction in the whole program, not within the
    // function. A label placed after the last Emit points at the function's end.
    void Label(const char* name) { m_functionLabels.push_back({0, HashName(name), Here(), 0}); }
    void Emit(int16_t command, int16_t destination, std::initializer_list<ExprValue> operands = {}) {
        SequenceInstruction ins{};
        // Operands of all instructions share one pool, so the pool's size must be read before they
        // are inserted. After a first instruction with three operands, the next one starts at 3.
        ins.firstOperand = static_cast<uint16_t>(m_operands.size());
        ins.operandCount = static_cast<uint8_t>(operands.size());
        ins.destination = destination;
        ins.command = command;
        m_instructions.push_back(ins);
        m_operands.insert(m_operands.end(), operands);
    }
    // A string in the data area, as an operand of kind word 0x18 (or 0x19 for a text).
    ExprValue Data(const char* text, uint16_t kind = kExprString) {
        // The length includes the terminating zero, since a text without one inside the data area
        // is refused by the loader.
        const uint32_t offset = Append(text, std::strlen(text) + 1);
        ExprValue e{};
        e.m_kind = static_cast<uint16_t>(kind | kExprDataOffset);
        // An offset is stored instead of an address because the data area can move when it grows.
        e.m_data.u = offset;
        return e;
    }
    ExprValue DataArray(std::initializer_list<ExprValue> elements) {
        // Elements are copied in as whole records. Any Data call among them has run by then, so
        // its text lies before the array.
        const uint32_t offset = Append(elements.begin(), elements.size() * sizeof(ExprValue));
        ExprValue e{};
        e.m_kind = kExprArray | kExprDataOffset;
        e.m_count = static_cast<uint16_t>(elements.size());
        e.m_data.u = offset;
        return e;
    }

    // The program points into the assembler's own vectors, so it is valid only while the assembler
    // lives and nothing more is added. Calling Build again is allowed: there is no open function
    // left to close.
    SequenceProgram Build() {
        Close();
        // The loader refuses functions out of key order. Only the function records move; their
        // instruction and label ranges are indices and stay right. Functions()[0] may therefore
        // not be the one defined first.
        std::sort(m_functions.begin(), m_functions.end(),
                  [](const SequenceFunction& a, const SequenceFunction& b) { return a.key < b.key; });
        SequenceProgram p;
        // The size is the part in use, without the spare records at the end of the vector.
        p.data = {reinterpret_cast<uint8_t*>(m_data.data()), m_dataUsed};
        p.labels = m_labels.data();
        p.labelCount = static_cast<uint32_t>(m_labels.size());
        p.instructions = m_instructions.data();
        p.instructionCount = static_cast<uint32_t>(m_instructions.size());
        p.operands = m_operands.data();
        p.operandCount = static_cast<uint32_t>(m_operands.size());
        p.variables = m_variables;
        p.variableCount = 4;
        p.functions = m_functions.data();
        p.functionCount = static_cast<uint32_t>(m_functions.size());
        return p;
    }
    std::vector<SequenceLabel>& Labels() { return m_labels; }
    std::vector<SequenceFunction>& Functions() { return m_functions; }
    std::vector<SequenceInstruction>& Instructions() { return m_instructions; }
    ExprValue* Variables() { return m_variables; }

private:
    uint16_t Here() const { return static_cast<uint16_t>(m_instructions.size()); }
    void Close() {
        // Nothing is open before the first Function or after a Build.
        if (!m_open) return;
        SequenceFunction& f = m_functions.back();
        f.end = Here();
        // Labels are ordered by key within their function, and labels with equal keys keep the
        // order they were placed in.
        std::stable_sort(m_functionLabels.begin(), m_functionLabels.end(),
                         [](const SequenceLabel& a, const SequenceLabel& b) { return a.key < b.key; });
        // Taken before the insertion below, so it is the index of this function's first label in
        // the shared table.
        f.firstLabel = static_cast<uint16_t>(m_labels.size());
        f.labelCount = static_cast<uint16_t>(m_functionLabels.size());
        m_labels.insert(m_labels.end(), m_functionLabels.begin(), m_functionLabels.end());
        m_open = false;
    }
    uint32_t Append(const void* bytes, size_t size) {
        const uint32_t offset = m_dataUsed;
        // Rounds up to whole 16-byte records: the four bytes of "xyz" take 16, and 17 bytes take
        // 32. Each block thus starts at a multiple of 16.
        const size_t rounded = (size + 15) / 16 * 16;
        // Grows to what is needed plus four records: 16 more bytes at offset 64 need five records,
        // so there will be nine. The write address is worked out afterwards, because the resize
        // may move the storage.
        if (offset + rounded > m_data.size() * sizeof(ExprValue)) m_data.resize((offset + rounded) / 16 + 4);
        std::memcpy(reinterpret_cast<uint8_t*>(m_data.data()) + offset, bytes, size);
        m_dataUsed = static_cast<uint32_t>(offset + rounded);
        return offset;
    }

    std::vector<ExprValue> m_data;  // records keep the area aligned for arrays
    uint32_t m_dataUsed = 0;
    std::vector<SequenceLabel> m_labels;
    std::vector<SequenceLabel> m_functionLabels;
    std::vector<SequenceInstruction> m_instructions;
    std::vector<ExprValue> m_operands;
    std::vector<SequenceFunction> m_functions;
    ExprValue m_variables[4] = {};
    bool m_open = false;
};

// The assembled program as an "XQ32" file: header, label table, jump targets, commands,
// constants and the string table (an empty name at offset 0, used by every label and jump
// target, then the data area, whose data offsets move up by 16).
inline std::vector<uint8_t> BuildSequenceImage(SequenceAsm& as, uint16_t valueCount = 4) {
    const SequenceProgram p = as.Build();
    constexpr uint32_t kNameBytes = 16;
    // Moves only data offsets, by the 16 bytes of the empty name: 32 becomes 48. Numbers and
    // references pass unchanged.
    auto shifted = [](ExprValue v) {
        if (v.IsPointerKind() && v.Form() == kExprDataOffset) v.m_data.u += kNameBytes;
        return v;
    };
    // Reserves 32 bytes for the header, which is written last, when all table offsets are known.
    std::vector<uint8_t> image(32, 0);
    auto append = [&image](const void* bytes, size_t size) {
        const size_t at = image.size();
        image.resize(at + size);
        if (size != 0) std::memcpy(image.data() + at, bytes, size);
        // Offsets are counted in units of four bytes, so the first table, at byte 32, gets 8. This
        // is exact only while each section's size is a multiple of four.
        return static_cast<uint16_t>(at / 4);
    };
    std::vector<SequenceFunction> functions(p.functions, p.functions + p.functionCount);
    for (SequenceFunction& f : functions) f.name = 0;
    std::vector<SequenceLabel> labels(p.labels, p.labels + p.labelCount);
    for (SequenceLabel& l : labels) l.name = 0;
    std::vector<SequenceInstruction> commands(p.instructions, p.instructions + p.instructionCount);
    // Handlers are addresses in this process and mean nothing in a file. The tables are copies, so
    // the assembler's records are not changed.
    for (SequenceInstruction& c : commands) c.handler = nullptr;
    std::vector<ExprValue> constants;
    for (uint32_t i = 0; i < p.operandCount; ++i) constants.push_back(shifted(p.operands[i]));
    std::vector<uint8_t> strings(kNameBytes, 0);
    strings.insert(strings.end(), p.data.base, p.data.base + p.data.size);
    for (uint32_t offset = 0; offset + sizeof(ExprValue) <= p.data.size; offset += sizeof(ExprValue)) {
        // Array records in the data area keep their own data offsets relative to the area.
        ExprValue v;
        // Copied out and back with memcpy, since the vector holds plain bytes and not ExprValue
        // objects.
        std::memcpy(&v, strings.data() + kNameBytes + offset, sizeof v);
        if (v.IsPointerKind() && v.Form() == kExprDataOffset && v.m_kind <= (kExprArray | kExprDataOffset)) {
            v = shifted(v);
            std::memcpy(strings.data() + kNameBytes + offset, &v, sizeof v);
        }
    }
    SequenceFileHeader header{};
    std::memcpy(header.magic, "XQ32", 4);
    // The header's label table holds the functions, and its jump table holds the labels inside
    // them.
    header.labelCount = static_cast<uint16_t>(functions.size());
    header.labelOffset = append(functions.data(), functions.size() * sizeof(SequenceFunction));
    header.jumpCount = static_cast<uint16_t>(labels.size());
    header.jumpOffset = append(labels.data(), labels.size() * sizeof(SequenceLabel));
    header.commandCount = static_cast<uint16_t>(commands.size());
    header.commandOffset = append(commands.data(), commands.size() * sizeof(SequenceInstruction));
    header.constantCount = static_cast<uint16_t>(constants.size());
    header.constantOffset = append(constants.data(), constants.size() * sizeof(ExprValue));
    // Only the number of program values goes into the image; the assembler's variables are not
    // written.
    header.valueCount = valueCount;
    header.stringOffset = append(strings.data(), strings.size());
    std::memcpy(image.data(), &header, sizeof header);
    return image;
}

}  // namespace varo::test
