// Sequence objects: a vrqCSequence_Obj runs labels of an ordered list of sequence program
// resources, with sixteen values of its own that every label addresses as slots 0-15. The label
// it runs lives in a chain of run contexts (SequenceRun): each holds one frame and the child
// context, created with the frame, in which the label it calls runs. Only the innermost active
// context executes; a child's wait makes the chain wait, its end hands control back, a stop ends
// the whole chain. Every program in the list holds one reference on its resource.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/script/res_script_kinds.h"

namespace varo {

class vrqCSequence_Obj;

using SequenceResourceList = CListData<const vrqCSequence_Res*, unsigned int, CListDataMemory<1>,
                                       CListDataResRefPtrIF<const vrqCSequence_Res*, unsigned int>>;

class SequenceRun final : public ISequenceRunner {
public:
    // Deepest chain of nested calls; a call beyond it does not start.
    static constexpr uint32_t kMaxDepth = 64;

    SequenceRun() = default;
    ~SequenceRun() { EndFrame(); }
    SequenceRun(const SequenceRun&) = delete;
    SequenceRun& operator=(const SequenceRun&) = delete;

    void Attach(vrqCSequence_Obj* owner, uint8_t areaId, void* user = nullptr, uint32_t depth = 0);

    // Ends the current frame, finds the label through the owner and starts a frame for it with
    // `result` as its result slot. False when no program has the label, too few arguments are
    // given, or memory runs out (nothing stays allocated then).
    bool StartLabel(ExprValue* result, ExprValue* const* arguments, uint32_t argumentCount,
                    uint32_t labelHash);
    // The call commands' start: the label named by a value (see SequenceLabelHash), read in the
    // calling frame.
    bool StartLabelByValue(ExprValue* result, ExprValue* const* arguments, uint32_t argumentCount,
                           const ExprValue& label, ExprContext& caller);
    // Continues the running label at its jump target with that name hash; false when there is
    // no frame or no such target.
    bool JumpTo(uint32_t targetHash);
    // Ends the child context (recursively), releases the frame and frees the child.
    void EndFrame();
    // Executes until a command waits (kSequenceWait), the label ends (kSequenceReturn) or the
    // run is stopped (kSequenceEnd).
    int32_t Step();
    // Marks this context and every active child stopped: their next step answers kSequenceEnd.
    void RequestStop();

    bool IsActive() const { return m_frame.IsActive(); }
    uint32_t GetLabelHash() const { return m_frame.IsActive() ? m_frame.GetFunction()->key : 0; }
    ExprContext& GetFrame() { return m_frame; }
    SequenceRun* GetChild() const { return m_pChild; }
    bool IsStopRequested() const { return m_stop != 0; }

    // The interpreter's call commands start their callee in this context's child.
    bool StartCall(ExprValue* result, ExprValue* const* arguments, uint32_t argumentCount,
                   ExprContext& caller, const ExprValue& key) override;

private:
    // What the step loops answer when the run goes on after the command they stopped at (its
    // code in `code`); any other answer is the step's own.
    static constexpr int32_t kRunOn = -1;

    // Runs one instruction, the frame's next instruction already past it: true when it ran in
    // place (the run goes on at `next`), false when its handler ran or it was skipped.
    bool RunInstruction(const SequenceInstruction& command, const ExprValue* operands, uint16_t& next,
                        int32_t& code);
    // The step loop over the function's instructions, and over its decoded steps.
    int32_t RunInstructions(bool counted, int32_t& code);
    template <bool kCounted>
    int32_t RunSteps(const SequenceStep* steps, int32_t& code);
    bool StartFrame(const vrqCSequence_Res* resource, const SequenceFunction* label, ExprValue* result,
                    ExprValue* const* arguments, uint32_t argumentCount);

    void* m_pUser = nullptr;
    ExprContext m_frame;
    SequenceRun* m_pChild = nullptr;
    vrqCSequence_Obj* m_pOwner = nullptr;
    uint32_t m_depth = 0;
    uint8_t m_areaId = 0;
    uint8_t m_stop = 0;
};

class vrqCSequence_Obj {
public:
    static constexpr uint8_t kValueCount = 16;
    static constexpr uint8_t kObjectAreaId = 36;
    static constexpr uint8_t kRunAreaId = 8;
    // Commands one Run call may execute in a debug build before the run is stopped and reported
    // (a label that loops without waiting, or keeps restarting itself, would hang the frame).
#ifdef NDEBUG
    static constexpr uint32_t kDefaultStepBudget = 0;
#else
    static constexpr uint32_t kDefaultStepBudget = 1u << 22;
#endif

    vrqCSequence_Obj() = default;
    virtual ~vrqCSequence_Obj() {
        Clear();
    }
    vrqCSequence_Obj(const vrqCSequence_Obj&) = delete;
    vrqCSequence_Obj& operator=(const vrqCSequence_Obj&) = delete;

    // Creates the program list (no key index) and the sixteen zeroed values on area 36; the top
    // run takes area 8. False when already initialised or memory runs out (nothing kept).
    bool Init(uint32_t resourceCapacity);
    // Ends the run, clears values, results and the pending label, frees the values and drops
    // every program reference. The object can be initialised again.
    void Clear();

    // Appends the loaded sequence resource with that name hash (one reference more). False when
    // absent from the sequence resource list, not loaded, or the program list is full.
    bool AddResource(uint32_t nameHash);
    // AddResource of the common sequence resource (see SetCommonSequenceResourceSlot).
    bool AddCommonResource();
    // Removes the first program with that name hash (its reference is dropped). A run through a
    // label of that program ends (it could not go on once the program is released).
    void RemoveResource(uint32_t nameHash);
    // The label in list order (first program that has it wins), or null; its program in `outRes`.
    const SequenceFunction* FindLabel(uint32_t labelHash, const vrqCSequence_Res** outRes = nullptr) const;

    // Starts a label on the top run, then jumps to `jumpHash` when it is not 0. From inside a
    // running step: stops the chain and keeps the label pending, to start when the step returns.
    bool Start(uint32_t labelHash, uint32_t jumpHash = 0);
    // Starts a label below the innermost running one (or on the idle top run), its result going
    // to the call result slot.
    bool CallLabel(uint32_t labelHash, ExprValue* const* arguments, uint32_t argumentCount);
    // Steps the top run until it waits or ends, starting pending labels; true while a label still
    // runs (it waited).
    bool Run();
    // Ends the top run and forgets the pending label.
    void Stop();
    bool IsLabelRunning(uint32_t labelHash) const;
    bool IsRunning() const {
        return m_run.IsActive();
    }

    // The object's own values; an index at or past the count is ignored (reads 0 / null).
    void SetInt(uint32_t index, int32_t value);
    void SetUInt(uint32_t index, uint32_t value);
    void SetFloat(uint32_t index, float value);
    void SetPointer(uint32_t index, void* pointer);
    int32_t GetInt(uint32_t index) const;
    float GetFloat(uint32_t index) const;
    void* GetPointer(uint32_t index) const;

    ExprValue* GetValues() const {
        return m_pValues;
    }
    uint8_t GetValueCount() const {
        return m_pValues != nullptr ? m_valueCount : 0;
    }
    ExprValue& GetResult() {
        return m_result;
    }
    ExprValue& GetCallResult() {
        return m_callResult;
    }
    uint8_t GetAreaId() const {
        return m_areaId;
    }
    SequenceRun& GetTopRun() {
        return m_run;
    }
    const SequenceResourceList& GetResources() const {
        return m_resources;
    }
    uint32_t GetPendingLabel() const {
        return m_pendingLabel;
    }

    // Called by the runs before each command; false once the current Run call has used its budget.
    bool ConsumeStep();
    // Called by the runs after each command with its result slot. A value kept beyond the label
    // that wrote it (the object's values, a label's result, a program's values) never borrows the
    // bytes of a program image: such a value is copied into memory of its own, because the program
    // may be released (taken from this object, swept from the list) while the value is still read.
    void KeepOwned(ExprValue* slot, int32_t destination);
    // The budget of later Run calls (0: none); returns the previous one.
    static uint32_t SetStepBudget(uint32_t commands);
    // Runs stopped by the budget since the process started.
    static uint32_t GetBudgetStopCount();

private:
    ExprValue* ValueAt(uint32_t index) const;
    // True for a string, text or array that borrows bytes of one of this object's programs.
    bool BorrowsProgramBytes(const ExprValue& value) const;
    // Copies such a value (or such elements of an array of its own) into memory of its own.
    void KeepValueOwned(ExprValue& value, uint32_t depth) const;

    SequenceRun m_run;
    void* m_pWork = nullptr;
    ExprValue m_result = {};
    ExprValue m_callResult = {};
    ExprValue* m_pValues = nullptr;
    uint32_t m_pendingLabel = 0;
    uint32_t m_pendingJump = 0;
    uint8_t m_valueCount = kValueCount;
    uint8_t m_running = 0;
    uint8_t m_areaId = kObjectAreaId;
    uint8_t m_budgetExceeded = 0;
    uint32_t m_stepsLeft = 0;  // of the current Run call; only counted while m_running
    SequenceResourceList m_resources;
};

// The label hash a value names: an unsigned integer by its 32 bits, a string or text by its name
// hash (data offsets resolved against the frame's program), a reference by the slot it names;
// signed integers, floats and anything else give 0, which names no label.
uint32_t SequenceLabelHash(const ExprValue& label, const ExprContext& frame);

// The slot holding the common sequence resource that the main scene loaded (the game installs
// it; null: none). Returns the previous slot.
vrqCSequence_Res* const* SetCommonSequenceResourceSlot(vrqCSequence_Res* const* slot);

}  // namespace varo
