// Checking and binding a sequence program in place.
#include "engine/script/sequence_program_loader.h"

namespace varo {

namespace seq_loader_detail {

bool CheckTables(const SequenceProgram& p) {
    if (p.data.size != 0 && p.data.base == nullptr) return false;
    if (p.labelCount != 0 && p.labels == nullptr) return false;
    if (p.instructionCount != 0 && p.instructions == nullptr) return false;
    if (p.operandCount != 0 && p.operands == nullptr) return false;
    if (p.variableCount != 0 && p.variables == nullptr) return false;
    if (p.functionCount != 0 && p.functions == nullptr) return false;
    // Instruction indices are 16-bit.
    if (p.instructionCount > 0xFFFFu) return false;
    for (uint32_t i = 0; i < p.instructionCount; ++i) {
        const SequenceInstruction& ins = p.instructions[i];
        if (static_cast<uint32_t>(ins.firstOperand) + ins.operandCount > p.operandCount) return false;
    }
    for (uint32_t f = 0; f < p.functionCount; ++f) {
        const SequenceFunction& fn = p.functions[f];
        if (f > 0 && p.functions[f - 1].key > fn.key) return false;  // bisected by key
        if (fn.start > fn.end || fn.end > p.instructionCount) return false;
        if (static_cast<uint32_t>(fn.firstLabel) + fn.labelCount > p.labelCount) return false;
        for (uint32_t l = fn.firstLabel; l < static_cast<uint32_t>(fn.firstLabel) + fn.labelCount; ++l) {
            const SequenceLabel& label = p.labels[l];
            if (label.target < fn.start || label.target > fn.end) return false;
            if (l > fn.firstLabel && p.labels[l - 1].key > label.key) return false;
        }
    }
    for (uint32_t i = 0; i < p.operandCount; ++i) {
        const ExprValue& v = p.operands[i];
        if (!v.IsPointerKind() || v.Form() != kExprDataOffset) continue;
        if (v.Kind() == kExprArray && v.m_count == 0) continue;  // becomes none
        if (v.GetPointer(&p.data) == nullptr) return false;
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
            ins.handler = ins.command >= 0
                              ? SequenceCommandTable::Find(static_cast<uint32_t>(ins.command), builtin)
                              : nullptr;
            ins.isGameCommand = 0;
        } else {
            ins.handler = SequenceCommandLink::Find(gameCommands, static_cast<uint32_t>(ins.command));
            ins.isGameCommand = ins.handler != nullptr ? 1 : 0;
        }
    }
    return true;
}

}  // namespace varo
