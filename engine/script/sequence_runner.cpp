// The sequence runner: stepping instructions, child calls and the sequence object.
#include "engine/script/sequence_runner.h"

#include <new>

#include "engine/foundation/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"

namespace varo {

uint32_t SequenceCallKey(const ExprValue& key, const ExprContext& frame) {
    const ExprValue& value = key.Resolved(&frame);
    switch (value.m_kind) {
        case kExprInt:
        case kExprUnsigned:
            return value.m_data.u;
        case kExprFloat:
            return TruncToU32(value.m_data.f);
        default:
            break;
    }
    if (value.Kind() == kExprString || value.Kind() == kExprText) {
        const auto* text = static_cast<const char*>(value.GetPointer(frame.GetDataArea()));
        return text ? CalcNameHash(text) : 0;
    }
    return 0;
}

void SequenceRun::Attach(vrqCSequence_Obj* owner, uint8_t areaId, uint32_t depth) {
    m_pOwner = owner;
    m_areaId = areaId;
    m_depth = depth;
}

bool SequenceRun::Begin(const SequenceFunction* function, ExprValue* result, ExprValue* const* arguments,
                        uint32_t argumentCount) {
    End();
    if (m_pOwner == nullptr || function == nullptr) return false;
    if (!m_frame.Init(m_areaId, this, m_pOwner->GetProgram(), function, result, arguments, argumentCount)) {
        return false;
    }
    m_frame.SetObjectVariables(m_pOwner->GetValues(), vrqCSequence_Obj::kValueCount);
    m_frame.SetAllocatorId(m_pOwner->GetAreaId());
    return true;
}

bool SequenceRun::StartCall(ExprValue* result, ExprValue* const* arguments, uint32_t argumentCount,
                            ExprContext& caller, const ExprValue& key) {
    if (m_pOwner == nullptr || m_depth + 1 >= kMaxDepth) return false;
    const SequenceFunction* function = m_pOwner->FindFunction(SequenceCallKey(key, caller));
    if (function == nullptr || argumentCount < function->argumentCount) return false;
    if (m_pChild == nullptr) {
        void* memory = AllocateFromAllocator(sizeof(SequenceRun), m_areaId);
        if (memory == nullptr) return false;
        m_pChild = new (memory) SequenceRun();
        m_pChild->Attach(m_pOwner, m_areaId, m_depth + 1);
    }
    return m_pChild->Begin(function, result, arguments, argumentCount);
}

int32_t SequenceRun::Step() {
    if (!m_frame.IsActive()) return kSequenceEnd;
    const SequenceProgram* program = m_frame.GetProgram();
    const SequenceFunction* function = m_frame.GetFunction();
    for (;;) {
        if (m_pChild != nullptr && m_pChild->IsRunning()) {
            const int32_t code = m_pChild->Step();
            if (code == kSequenceWait) return kSequenceWait;
            m_pChild->End();
            if (code == kSequenceEnd) return kSequenceEnd;
            continue;
        }
        const uint16_t next = m_frame.GetNext();
        if (next >= function->end) return kSequenceReturn;
        const SequenceInstruction& instruction = program->instructions[next];
        m_frame.SetNext(static_cast<uint16_t>(next + 1));
        ExprValue* destination = m_frame.GetSlot(instruction.destination);
        if (destination == nullptr) continue;
        if (instruction.handler == nullptr) {
            destination->Clear();
            continue;
        }
        const int32_t code = instruction.handler(
            destination, m_frame, program->operands + instruction.firstOperand, instruction.operandCount);
        if (instruction.isGameCommand) {
            if (code == 0) destination->Clear();
            continue;
        }
        switch (code) {
            case kSequenceWait:
                m_frame.ClearTemporaries();
                return kSequenceWait;
            case kSequenceReturn:
            case kSequenceEnd:
                return code;
            default:
                break;
        }
    }
}

void SequenceRun::End() {
    if (m_pChild != nullptr) m_pChild->End();
    m_frame.Release();
}

void SequenceRun::Destroy() {
    End();
    if (m_pChild != nullptr) {
        m_pChild->Destroy();
        m_pChild->~SequenceRun();
        FreeToAllocator(m_pChild, m_areaId);
        m_pChild = nullptr;
    }
}

bool vrqCSequence_Obj::Init(const SequenceProgram* program, uint8_t areaId) {
    if (program == nullptr) return false;
    Clear();
    m_pProgram = program;
    m_areaId = areaId;
    m_run.Attach(this, areaId, 0);
    return true;
}

void vrqCSequence_Obj::Clear() {
    m_run.Destroy();
    for (ExprValue& value : m_values) value.Clear();
    m_result.Clear();
    m_pProgram = nullptr;
}

const SequenceFunction* vrqCSequence_Obj::FindFunction(uint32_t key) const {
    return m_pProgram ? m_pProgram->FindFunction(key) : nullptr;
}

bool vrqCSequence_Obj::Start(uint32_t key) {
    const SequenceFunction* function = FindFunction(key);
    if (function == nullptr) return false;
    m_run.End();
    m_result.Clear();
    return m_run.Begin(function, &m_result, nullptr, 0);
}

bool vrqCSequence_Obj::Run() {
    if (!m_run.IsRunning()) return false;
    const int32_t code = m_run.Step();
    if (code == kSequenceWait) return true;
    m_run.End();
    return false;
}

void vrqCSequence_Obj::Stop() {
    m_run.End();
}

}  // namespace varo
