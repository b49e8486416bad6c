// Checking and binding a sequence program in place.
#include "engine/script/sequence_program_loader.h"

#include <cstdio>

#include "engine/foundation/bad_data.h"

namespace varo {

namespace seq_loader_detail {

// Loading takes two passes: CheckTables reads the tables and writes nothing, and
// LoadSequenceProgram starts rewriting operands and instructions only after it has answered true.
// Inside the check the order matters: a function's range is held against the instruction count
// before its labels are held against that range. A command without a handler does not refuse the
// program; it stays unbound and the run skips it.
constexpr const char* kSequenceSource = "sequence program";

// Reports what was wrong with the record and refuses the program.
bool Refuse(const char* record, uint32_t index, const char* what) {
    // The name joins record and index, such as "label 7"; snprintf cuts a longer one to 47
    // characters and still terminates it.
    char name[48];
    std::snprintf(name, sizeof(name), "%s %u", record, index);
    ReportBadData({kSequenceSource, kNoDataOffset, name}, "%s", what);
    return false;
}

bool CheckTables(const SequenceProgram& p) {
    // Tables that a count says exist but no address gives: a loader fault, not the data's.
    if (p.data.size != 0 && p.data.base == nullptr) return false;
    if (p.labelCount != 0 && p.labels == nullptr) return false;
    if (p.instructionCount != 0 && p.instructions == nullptr) return false;
    if (p.operandCount != 0 && p.operands == nullptr) return false;
    if (p.variableCount != 0 && p.variables == nullptr) return false;
    if (p.functionCount != 0 && p.functions == nullptr) return false;
    // Instruction indices are 16-bit.
    if (p.instructionCount > 0xFFFFu) return Refuse("instruction count", p.instructionCount, "above 65535");
    for (uint32_t i = 0; i < p.instructionCount; ++i) {
        const SequenceInstruction& ins = p.instructions[i];
        // The sum is formed in 32 bits so it cannot wrap at 16. First operand 10 with 3 operands
        // needs a table of at least 13 entries.
        if (static_cast<uint32_t>(ins.firstOperand) + ins.operandCount > p.operandCount) {
            return Refuse("instruction", i, "operands run past the operand table");
        }
    }
    for (uint32_t f = 0; f < p.functionCount; ++f) {
        const SequenceFunction& fn = p.functions[f];
        // Equal neighbours pass and only a drop is refused: keys 5, 5, 9 load, while 5, 9, 7 fail
        // at index 2.
        if (f > 0 && p.functions[f - 1].key > fn.key) return Refuse("function", f, "out of key order");
        // The end is one past the last instruction, so an empty function (start equal to end) and
        // an end equal to the instruction count are both valid.
        if (fn.start > fn.end || fn.end > p.instructionCount) {
            return Refuse("function", f, "instruction range outside the program");
        }
        if (static_cast<uint32_t>(fn.firstLabel) + fn.labelCount > p.labelCount) {
            return Refuse("function", f, "labels run past the label table");
        }
        for (uint32_t l = fn.firstLabel; l < static_cast<uint32_t>(fn.firstLabel) + fn.labelCount; ++l) {
            const SequenceLabel& label = p.labels[l];
            // A target equal to the end is allowed: a jump there makes the label return.
            if (label.target < fn.start || label.target > fn.end) {
                return Refuse("label", l, "target outside its function");
            }
            // Order is required within one function only; its first label is not compared with the
            // label before it in the table.
            if (l > fn.firstLabel && p.labels[l - 1].key > label.key) return Refuse("label", l, "out of key order");
        }
    }
    for (uint32_t i = 0; i < p.operandCount; ++i) {
        const ExprValue& v = p.operands[i];
        if (!v.IsPointerKind() || v.Form() != kExprDataOffset) continue;
        if (v.Kind() == kExprArray && v.m_count == 0) continue;  // becomes none
        if (v.GetPointer(&p.data) == nullptr) return Refuse("operand", i, "data offset outside the data block");
    }
    return true;
}

}  // namespace seq_loader_detail

bool LoadSequenceProgram(SequenceProgram& program, const SequenceCommandLink* gameCommands) {
    if (!seq_loader_detail::CheckTables(program)) return false;
    for (uint32_t i = 0; i < program.operandCount; ++i) program.operands[i].Resolve(program.data);
    const SequenceCommandTable& builtin = GetBuiltinSequenceCommands();
    for (uint32_t i = 0; i < program.instructionCount; ++i) {
        SequenceInstruction& ins = program.instructions[i];
        if (ins.command < 1000) {
            // Command numbers are signed. A negative one also lands below 1000, and the cast would
            // turn -1 into 4294967295, so it gets a null handler without a lookup.
            ins.handler = ins.command >= 0
                              ? SequenceCommandTable::Find(static_cast<uint32_t>(ins.command), builtin)
                              : nullptr;
            ins.isGameCommand = 0;
        } else {
            ins.handler = SequenceCommandLink::Find(gameCommands, static_cast<uint32_t>(ins.command));
            // An unknown game command keeps flag 0 and a null handler; the runner then clears its
            // result slot and goes on.
            ins.isGameCommand = ins.handler != nullptr ? 1 : 0;
        }
    }
    return true;
}

}  // namespace varo
