// A sequence frame for running numbered sequence command handlers as the player does: local
// slots for out-arguments, value makers, and Run, which leaves the result as the player would
// (cleared when the handler answers "not handled").
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/foundation/seq/seq_context.h"
#include "engine/foundation/seq/seq_program.h"
#include "engine/foundation/seq/seq_value.h"
#include "game/command/sequence/seq_command_handlers.h"

namespace vesk::test {

inline varo::ExprValue SeqInt(int32_t v) {
    varo::ExprValue e{};
    e.SetInt(v);
    return e;
}
inline varo::ExprValue SeqUInt(uint32_t v) {
    varo::ExprValue e{};
    e.SetUnsigned(v);
    return e;
}
inline varo::ExprValue SeqFloat(float v) {
    varo::ExprValue e{};
    e.SetFloat(v);
    return e;
}
inline varo::ExprValue SeqText(const char* s) {
    varo::ExprValue e{};
    e.SetString(s);
    return e;
}
inline varo::ExprValue SeqRef(int32_t slot) {
    varo::ExprValue e{};
    e.SetReference(slot);
    return e;
}

class SeqCommandHarness {
public:
    static constexpr int32_t kLocal0 = varo::ExprContext::kLocalBase;
    static constexpr uint16_t kLocalCount = 12;

    SeqCommandHarness() {
        function.localCount = kLocalCount;
        function.end = 1;
        ready = frame.Init(varo::kAreaTemporary, nullptr, &program, &function, &frameResult, nullptr, 0);
        frame.SetAllocatorId(varo::kAreaTemporary);
    }
    ~SeqCommandHarness() {
        result.Clear();
        frameResult.Clear();
        frame.Release();
    }
    SeqCommandHarness(const SeqCommandHarness&) = delete;
    SeqCommandHarness& operator=(const SeqCommandHarness&) = delete;

    // The handler's answer; the result as the player leaves it.
    int32_t Call(varo::SequenceCommandFn command, const std::vector<varo::ExprValue>& args) {
        result.Clear();
        const int32_t answer = command(&result, frame, args.data(), static_cast<uint32_t>(args.size()));
        if (answer == seq_cmd::kSeqCommandNotHandled) result.Clear();
        return answer;
    }
    // The result's integer value (0 when empty).
    int32_t Run(varo::SequenceCommandFn command, const std::vector<varo::ExprValue>& args) {
        Call(command, args);
        return result.ToInt();
    }
    bool Empty() const { return result.m_kind == varo::kExprNone; }
    varo::ExprValue* Local(int32_t i) { return frame.GetSlot(kLocal0 + i); }

    varo::SequenceFunction function{};
    varo::SequenceProgram program;
    varo::ExprValue frameResult{};
    varo::ExprContext frame;
    varo::ExprValue result{};
    bool ready = false;
};

}  // namespace vesk::test
