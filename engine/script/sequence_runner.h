// The sequence runner: a sequence object (vrqCSequence_Obj) runs one program's functions in a
// chain of run contexts (SequenceRun), each holding one frame and the child context that runs
// the function it called. A child is stepped before its parent; its wait makes the parent wait,
// its return hands control back, its end ends the parent too. This is the start of the runner:
// one program per object, started by function key.
#pragma once

#include <cstdint>

#include "engine/foundation/seq_context.h"

namespace varo {

class vrqCSequence_Obj;

class SequenceRun final : public ISequenceRunner {
public:
    // Deepest chain of calls a sequence may build; a call beyond it does not start.
    static constexpr uint32_t kMaxDepth = 64;

    SequenceRun() = default;
    SequenceRun(const SequenceRun&) = delete;
    SequenceRun& operator=(const SequenceRun&) = delete;

    void Attach(vrqCSequence_Obj* owner, uint8_t areaId, uint32_t depth);
    bool StartCall(ExprValue* result, ExprValue* const* arguments, uint32_t argumentCount,
                   ExprContext& caller, const ExprValue& key) override;
    // Starts `function` in this context (ending what ran before); true when its frame was made.
    bool Begin(const SequenceFunction* function, ExprValue* result, ExprValue* const* arguments,
               uint32_t argumentCount);
    // Runs until a command waits, the function returns or the sequence ends; the result code.
    int32_t Step();
    // Ends this context's frame and every child's.
    void End();
    // Ends everything and gives the child contexts' memory back.
    void Destroy();
    bool IsRunning() const { return m_frame.IsActive(); }
    ExprContext& GetFrame() { return m_frame; }
    SequenceRun* GetChild() const { return m_pChild; }

private:
    vrqCSequence_Obj* m_pOwner = nullptr;
    ExprContext m_frame;
    SequenceRun* m_pChild = nullptr;
    uint8_t m_areaId = 0;
    uint32_t m_depth = 0;
};

class vrqCSequence_Obj {
public:
    static constexpr uint8_t kValueCount = 16;

    vrqCSequence_Obj() = default;
    ~vrqCSequence_Obj() { Clear(); }
    vrqCSequence_Obj(const vrqCSequence_Obj&) = delete;
    vrqCSequence_Obj& operator=(const vrqCSequence_Obj&) = delete;

    // Binds a loaded program; frames and owned values take memory from `areaId`.
    bool Init(const SequenceProgram* program, uint8_t areaId);
    // Stops, clears the values and the result, and forgets the program.
    void Clear();
    // Starts the function with that key (no arguments); true when it started.
    bool Start(uint32_t key);
    // One step of the running function; true while it still runs (it waited).
    bool Run();
    void Stop();
    bool IsRunning() const { return m_run.IsRunning(); }

    const SequenceFunction* FindFunction(uint32_t key) const;
    const SequenceProgram* GetProgram() const { return m_pProgram; }
    ExprValue* GetValues() { return m_values; }
    ExprValue& GetResult() { return m_result; }
    uint8_t GetAreaId() const { return m_areaId; }
    SequenceRun& GetTopRun() { return m_run; }

private:
    const SequenceProgram* m_pProgram = nullptr;
    ExprValue m_values[kValueCount] = {};
    ExprValue m_result = {};
    SequenceRun m_run;
    uint8_t m_areaId = 0;
};

// The key a call operand names: an unsigned or int value as is, a float truncated, a string or
// text by its name hash (data offsets through the frame's program), anything else 0.
uint32_t SequenceCallKey(const ExprValue& key, const ExprContext& frame);

}  // namespace varo
