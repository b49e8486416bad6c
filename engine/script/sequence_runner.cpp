// Sequence objects: label lookup over the program list, frame start and release, the step
// algorithm of a run context chain, pending restarts and the debug step budget.
#include "engine/script/sequence_runner.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_inline_commands.h"
#include "engine/foundation/seq/seq_steps.h"

namespace varo {

namespace sequence_runner_detail {
// Run drives the top context's Step; Step passes control down to the innermost active context,
// executes its instructions and hands a code back up. Commands that run in place follow each other
// inside RunInstructions or RunSteps, while a handler command returns to Step, which then looks
// for a started child, a wait or a stop. Handlers may call back into the object, so while
// m_running is set Start and RemoveResource only mark the chain instead of freeing contexts that
// are still executing. The step budget, its stop count and the common resource slot are shared by
// all objects.
uint32_t g_stepBudget = vrqCSequence_Obj::kDefaultStepBudget;
uint32_t g_budgetStops = 0;
// This is the address of a variable holding the resource, not the resource itself, so a later
// change of that variable is seen by the next AddCommonResource.
vrqCSequence_Res* const* g_commonResourceSlot = nullptr;
}  // namespace sequence_runner_detail

uint32_t SequenceLabelHash(const ExprValue& label, const ExprContext& frame) {
    const ExprValue& value = label.Resolved(&frame);
    // An unsigned value is taken as a finished hash and is not hashed again; only strings and
    // texts go through CalcNameHash.
    if (value.Kind() == kExprUnsigned) return value.m_data.u;
    if (value.Kind() == kExprString || value.Kind() == kExprText) {
        const auto* text = static_cast<const char*>(value.GetPointer(frame.GetDataArea()));
        return text != nullptr ? CalcNameHash(text) : 0;
    }
    return 0;
}

vrqCSequence_Res* const* SetCommonSequenceResourceSlot(vrqCSequence_Res* const* slot) {
    vrqCSequence_Res* const* previous = sequence_runner_detail::g_commonResourceSlot;
    sequence_runner_detail::g_commonResourceSlot = slot;
    return previous;
}

// ---- SequenceRun ----

void SequenceRun::Attach(vrqCSequence_Obj* owner, uint8_t areaId, void* user, uint32_t depth) {
    m_pOwner = owner;
    m_areaId = areaId;
    m_pUser = user;
    m_depth = depth;
}

// Builds the child context first and the frame second, so an active context has a child ready for
// its calls. It does not end an earlier child: StartLabel calls EndFrame beforehand, and without
// that the old child would be lost when m_pChild is overwritten.
bool SequenceRun::StartFrame(const vrqCSequence_Res* resource, const SequenceFunction* label,
                             ExprValue* result, ExprValue* const* arguments, uint32_t argumentCount) {
    // Area 0 means Attach has not run yet, so a context that was never attached cannot start
    // anything.
    if (m_areaId == 0 || m_pOwner == nullptr || resource == nullptr || label == nullptr) return false;
    // Surplus arguments are accepted; only too few refuse the start.
    if (argumentCount < label->argumentCount) return false;
    void* memory = AllocateFromAllocator(sizeof(SequenceRun), m_areaId);
    if (memory == nullptr) return false;
    auto* child = new (memory) SequenceRun();
    child->Attach(m_pOwner, m_areaId, m_pUser, m_depth + 1);
    if (!m_frame.Init(m_areaId, this, &resource->GetProgram(), label, result, arguments, argumentCount)) {
        // The child was made with placement new, so it needs an explicit destructor call before
        // its memory goes back to the area it came from. m_pChild is still null here, which leaves
        // the context idle.
        child->~SequenceRun();
        FreeToAllocator(child, m_areaId);
        return false;
    }
    m_pChild = child;
    m_frame.SetObjectVariables(m_pOwner->GetValues(), m_pOwner->GetValueCount());
    m_frame.SetAllocatorId(m_pOwner->GetAreaId());
    // A stop belongs to the frame it was requested for; without this reset a reused context would
    // end at its first step.
    m_stop = 0;
    return true;
}

bool SequenceRun::StartLabel(ExprValue* result, ExprValue* const* arguments, uint32_t argumentCount,
                             uint32_t labelHash) {
    // The old frame goes before the lookup, so a start that fails leaves this context idle rather
    // than running its former label.
    EndFrame();
    if (m_pOwner == nullptr) return false;
    const vrqCSequence_Res* resource = nullptr;
    const SequenceFunction* label = m_pOwner->FindLabel(labelHash, &resource);
    if (label == nullptr) return false;
    return StartFrame(resource, label, result, arguments, argumentCount);
}

bool SequenceRun::StartLabelByValue(ExprValue* result, ExprValue* const* arguments, uint32_t argumentCount,
                                    const ExprValue& label, ExprContext& caller) {
    return StartLabel(result, arguments, argumentCount, SequenceLabelHash(label, caller));
}

bool SequenceRun::StartCall(ExprValue* result, ExprValue* const* arguments, uint32_t argumentCount,
                            ExprContext& caller, const ExprValue& key) {
    // The top run has depth 0. A context at depth 62 may still call into its child at 63, but at
    // depth 63 the sum reaches 64 and the call is refused, so calls nest through 64 contexts at
    // most.
    if (m_pChild == nullptr || m_depth + 1 >= kMaxDepth) return false;
    return m_pChild->StartLabelByValue(result, arguments, argumentCount, key, caller);
}

bool SequenceRun::JumpTo(uint32_t targetHash) {
    return m_frame.IsActive() && m_frame.JumpToKey(targetHash);
}

void SequenceRun::EndFrame() {
    if (m_pChild != nullptr) {
        // The chain is taken down from its innermost context outwards, so a caller's frame is
        // still there while its callee's frame is released.
        m_pChild->EndFrame();
        m_pChild->~SequenceRun();
        FreeToAllocator(m_pChild, m_areaId);
        m_pChild = nullptr;
    }
    m_frame.Release();
}

void SequenceRun::RequestStop() {
    // The walk ends at the first idle context; that one needs no mark, since StartFrame would
    // reset it anyway.
    for (SequenceRun* run = this; run != nullptr && run->IsActive(); run = run->m_pChild) run->m_stop = 1;
}

bool SequenceRun::RunInstruction(const SequenceInstruction& command, const ExprValue* operands,
                                 uint16_t& next, int32_t& code) {
    ExprValue* slot = m_frame.GetSlot(command.destination);
    if (slot == nullptr) {
        // A result slot that does not exist skips the command.
        return false;
    }
    if (command.handler == nullptr) {
        // An unbound command still clears its result, so later instructions do not read a stale
        // value from the slot.
        slot->Clear();
        return false;
    }
    const ExprValue* ops = operands + command.firstOperand;
    if (command.isGameCommand != 0) {
        // A game command's return value only tells whether it produced a result: 0 clears the
        // slot. It is not stored in the step code, so a game command cannot wait or return through
        // it.
        if (command.handler(slot, m_frame, ops, command.operandCount) == 0) slot->Clear();
    } else if (const SequenceInPlace ran = RunSequenceCommandInPlace(command, slot, m_frame, ops);
               ran != SequenceInPlace::kNotRun) {
        // Only a value that points at memory may need its own copy kept.
        if (slot->IsPointerKind() && m_pOwner != nullptr) m_pOwner->KeepOwned(slot, command.destination);
        // Only a jump moves the frame's next instruction here; in the other case the caller's own
        // copy is already right and the read is saved.
        if (ran == SequenceInPlace::kRanAndJumped) next = m_frame.GetNext();
        return true;
    } else {
        // A built-in handler's return value is the step code, which Step examines once the loop
        // has been left.
        code = command.handler(slot, m_frame, ops, command.operandCount);
    }
    if (m_pOwner != nullptr) m_pOwner->KeepOwned(slot, command.destination);
    return false;
}

int32_t SequenceRun::RunInstructions(bool counted, int32_t& code) {
    const SequenceProgram* program = m_frame.GetProgram();
    const SequenceInstruction* instructions = program->instructions;
    const uint16_t end = m_frame.GetFunction()->end;
    // The next instruction stays in a register; the frame's copy is written at every step
    // (commands and jumps read it) and read back only after something that may move it.
    uint16_t next = m_frame.GetNext();
    for (;;) {
        // The end is tested before the budget, so returning from a label costs no step.
        if (next >= end) return kSequenceReturn;
        if (counted && !m_pOwner->ConsumeStep()) {
            RequestStop();
            return kSequenceEnd;
        }
        const SequenceInstruction& command = instructions[next];
        ++next;
        // This must be written before the command runs: a jump overwrites it, and a frame that
        // waits resumes from it at the instruction after the wait.
        m_frame.SetNext(next);
        if (!RunInstruction(command, program->operands, next, code)) return kRunOn;
    }
}

// One case per step code the loop runs itself.
#define VARO_SEQ_STEP_CASE(op, bits)                                                               \
    case (op) << 2 | (bits):                                                                       \
        if (const SequenceStep* after = RunSequenceStep<(op) << 2 | (bits)>(step, steps, block)) { \
            step = after;                                                                          \
            continue;                                                                              \
        }                                                                                          \
        break;
// A step code carries the operation above its two low bits; these four cases cover all values of
// those bits for one operation.
#define VARO_SEQ_STEP_CASES(op) \
    VARO_SEQ_STEP_CASE(op, 0) VARO_SEQ_STEP_CASE(op, 1) VARO_SEQ_STEP_CASE(op, 2) VARO_SEQ_STEP_CASE(op, 3)

template <bool kCounted>
int32_t SequenceRun::RunSteps(const SequenceStep* steps, int32_t& code) {
    const SequenceProgram* program = m_frame.GetProgram();
    const uint16_t start = m_frame.GetFunction()->start;
    const uint16_t end = m_frame.GetFunction()->end;
    // The frame's slot block does not move while its label runs, and no command here writes the
    // frame: everything the loop needs stays in registers, and the frame's next instruction is
    // written only when the loop hands over or leaves.
    const uintptr_t block = reinterpret_cast<uintptr_t>(m_frame.GetSlotBlock());
    // Steps are numbered from the function's start, instructions from the program's: with start 40
    // and next 43 the loop begins at the fourth step, steps + 3.
    const SequenceStep* step = steps + (m_frame.GetNext() - start);
    for (;;) {
        if constexpr (kCounted) {
            // The label's end is reached without using a step.
            if (step->code == kStepEnd << 2) {
                m_frame.SetNext(end);
                return kSequenceReturn;
            }
            if (!m_pOwner->ConsumeStep()) {
                // The refused step has not run, so the frame is left pointing at it and not past
                // it.
                m_frame.SetNext(static_cast<uint16_t>(start + (step - steps)));
                RequestStop();
                return kSequenceEnd;
            }
        }
        switch (step->code) {
            case kStepEnd << 2:
                m_frame.SetNext(end);
                return kSequenceReturn;
            case kStepSkip << 2:
                ++step;
                continue;
                // A case whose RunSequenceStep returns null did not finish the step; it leaves the
                // switch, and the full instruction runs below.
                VARO_SEQ_STEP_CASES(kStepAssign)
                VARO_SEQ_STEP_CASES(kStepAdd)
                VARO_SEQ_STEP_CASES(kStepSub)
                VARO_SEQ_STEP_CASES(kStepMul)
                VARO_SEQ_STEP_CASES(kStepEq)
                VARO_SEQ_STEP_CASES(kStepNe)
                VARO_SEQ_STEP_CASES(kStepGe)
                VARO_SEQ_STEP_CASES(kStepLe)
                VARO_SEQ_STEP_CASES(kStepGt)
                VARO_SEQ_STEP_CASES(kStepLt)
                VARO_SEQ_STEP_CASE(kStepIncrement, 0)
                VARO_SEQ_STEP_CASE(kStepDecrement, 0)
                VARO_SEQ_STEP_CASES(kStepAddTo)
                VARO_SEQ_STEP_CASES(kStepSubTo)
                VARO_SEQ_STEP_CASES(kStepMulTo)
                VARO_SEQ_STEP_CASE(kStepJump, 0)
                VARO_SEQ_STEP_CASES(kStepJumpTrue)
                VARO_SEQ_STEP_CASES(kStepJumpFalse)
            default:
                break;
        }
        // The instruction itself runs: its handler, or in place through all of its checks.
        const uint16_t index = static_cast<uint16_t>(start + (step - steps));
        uint16_t next = static_cast<uint16_t>(index + 1u);
        m_frame.SetNext(next);
        if (!RunInstruction(program->instructions[index], program->operands, next, code)) return kRunOn;
        // In place jumps land inside the function (its end included).
        step = steps + (next - start);
    }
}

#undef VARO_SEQ_STEP_CASES
#undef VARO_SEQ_STEP_CASE

// Advances the innermost active context and turns its outcome into a code for the caller. Each
// pass either steps the child or runs this frame until a command needs attention, and the loop
// goes on until something waits, returns or ends.
int32_t SequenceRun::Step() {
    if (m_stop != 0) return kSequenceEnd;
    if (!m_frame.IsActive()) return kSequenceReturn;
    for (;;) {
        if (m_pChild != nullptr && m_pChild->IsActive()) {
            const int32_t code = m_pChild->Step();
            // The wait travels up unchanged and this frame stays put, so the next Step comes
            // straight back down to the same child.
            if (code == kSequenceWait) return kSequenceWait;
            if (code == kSequenceReturn || code == kSequenceEnd) {
                // A returned child has its frame ended here, and the next pass resumes this label
                // after its call. An end code also ends the caller, level by level.
                m_pChild->EndFrame();
                if (code == kSequenceEnd) return kSequenceEnd;
            }
            if (m_stop != 0) return kSequenceEnd;
            continue;
        }
        // Commands run in place never start a call, wait, return or stop the run, so they follow
        // each other without the checks that handler commands need afterwards.
        int32_t code = kSequenceContinue;
        // With a budget of 0 the uncounted loops are chosen and no command pays for the check.
        const bool counted = m_pOwner != nullptr && sequence_runner_detail::g_stepBudget != 0;
        const uint16_t next = m_frame.GetNext();
        const SequenceFunction* label = m_frame.GetFunction();
        const SequenceStep* steps = FindSequenceSteps(*m_frame.GetProgram(), label);
        // A handler may move the next instruction anywhere; outside the function's steps the
        // instructions run as they stand.
        const bool decoded = steps != nullptr && next >= label->start && next <= label->end;
        const int32_t left = !decoded  ? RunInstructions(counted, code)
                             : counted ? RunSteps<true>(steps, code)
                                       : RunSteps<false>(steps, code);
        if (left != kRunOn) return left;
        // A command that started a child lets it run first.
        if (m_pChild != nullptr && m_pChild->IsActive()) {
            // The handler may have started a child and requested a stop as well; the stop wins
            // before the child runs.
            if (m_stop != 0) return kSequenceEnd;
            continue;
        }
        if (code == kSequenceWait) {
            // Temporaries do not survive a wait. Only the context whose own command waited clears
            // them; its callers returned earlier in the loop and keep theirs until the call is
            // over.
            m_frame.ClearTemporaries();
            return kSequenceWait;
        }
        if (code == kSequenceReturn || code == kSequenceEnd) return code;
        if (m_stop != 0) return kSequenceEnd;
    }
}

// ---- vrqCSequence_Obj ----

bool vrqCSequence_Obj::Init(uint32_t resourceCapacity) {
    // m_pWork doubles as the initialised mark; Clear sets it back to null, which permits another
    // Init.
    if (m_pWork != nullptr) return false;
    if (!m_resources.Create(kObjectAreaId, resourceCapacity, false)) return false;
    void* work = AllocateFromAllocator(sizeof(ExprValue) * kValueCount, kObjectAreaId, {16, 0});
    if (work == nullptr) {
        m_resources.Release();
        return false;
    }
    std::memset(work, 0, sizeof(ExprValue) * kValueCount);
    m_pWork = work;
    m_pValues = static_cast<ExprValue*>(work);
    m_valueCount = kValueCount;
    m_areaId = kObjectAreaId;
    m_run.Attach(this, kRunAreaId);
    return true;
}

void vrqCSequence_Obj::Clear() {
    // The run goes first because its frame points at the object's values and at a program of the
    // list, both of which are released further down.
    m_run.EndFrame();
    if (m_pValues != nullptr) {
        // Values may own memory, so each one is cleared before the block that holds them is freed.
        for (uint32_t i = 0; i < m_valueCount; ++i) m_pValues[i].Clear();
    }
    m_result.Clear();
    m_callResult.Clear();
    m_pendingLabel = 0;
    m_pendingJump = 0;
    if (m_pWork != nullptr && (m_areaId & kAreaNotOwned) == 0) FreeToAllocator(m_pWork, m_areaId);
    m_pWork = nullptr;
    m_pValues = nullptr;
    m_resources.Release();
}

bool vrqCSequence_Obj::AddResource(uint32_t nameHash) {
    TResList<vrqCSequence_Res>* list = TResListRegistry<vrqCSequence_Res>::GetCurrentList();
    if (list == nullptr || nameHash == 0) return false;
    vrqCSequence_Res* resource = list->FindByHash(nameHash);
    if (resource == nullptr || !resource->IsLoaded()) return false;
    // The reference is taken only after the insert has succeeded, so a full list leaves the
    // resource's count unchanged.
    if (m_resources.CopyInsert(resource) == nullptr) return false;
    resource->AddRef();
    return true;
}

bool vrqCSequence_Obj::AddCommonResource() {
    vrqCSequence_Res* const* slot = sequence_runner_detail::g_commonResourceSlot;
    if (slot == nullptr || *slot == nullptr) return false;
    // The resource is looked up again by its hash, so it must also be in the current sequence
    // resource list and be loaded.
    return AddResource((*slot)->GetNameHash());
}

void vrqCSequence_Obj::RemoveResource(uint32_t nameHash) {
    // A run through a label of the program would go on reading it once it is released.
    for (SequenceRun* run = &m_run; run != nullptr && run->IsActive(); run = run->GetChild()) {
        const SequenceProgram* program = run->GetFrame().GetProgram();
        bool removed = false;
        for (const vrqCSequence_Res* resource : m_resources) {
            // The hash alone is not enough: the frame must be running this very program, because
            // another resource in the list may supply the label.
            removed = removed || (resource != nullptr && resource->GetNameHash() == nameHash &&
                                  &resource->GetProgram() == program);
        }
        if (removed) {
            if (m_running != 0) {
                // While a step executes, its child contexts are still in use by the calls on the
                // stack, so they are only marked and Run ends them when the step returns. Outside
                // a step the chain can go at once.
                m_run.RequestStop();
            } else {
                m_run.EndFrame();
            }
            break;
        }
    }
    m_resources.RemoveByKey(nameHash);
}

bool vrqCSequence_Obj::BorrowsProgramBytes(const ExprValue& value) const {
    // Only a borrowed pointer can lie in a program image; values of their own and unresolved data
    // offsets are ruled out before the list is searched.
    if (!value.IsPointerKind() || value.Form() != kExprBorrowed || value.m_data.p == nullptr) return false;
    const auto* pointer = static_cast<const uint8_t*>(value.m_data.p);
    for (const vrqCSequence_Res* resource : m_resources) {
        if (resource == nullptr || !resource->IsLoaded()) continue;
        const SequenceDataArea& data = resource->GetProgram().data;
        if (data.base != nullptr && pointer >= data.base && pointer < data.base + data.size) return true;
    }
    return false;
}

void vrqCSequence_Obj::KeepValueOwned(ExprValue& value, uint32_t depth) const {
    if (BorrowsProgramBytes(value)) {
        // The copy is needed because CopyOwned writes into the value that also describes the
        // source.
        const ExprValue borrowed = value;
        // When memory runs out the value is lost rather than kept pointing into a program.
        if (!value.CopyOwned(m_areaId & kAreaIdMask, borrowed)) value.Clear();  // never left borrowed
        return;
    }
    // The elements of an array of its own may borrow as well.
    if (value.Kind() != kExprArray || value.Form() != kExprOwned || depth >= 8) return;
    auto* elements = static_cast<ExprValue*>(value.m_data.p);
    // Elements are visited with one level more. Depth 8 ends the descent: a borrowed value found
    // there is still copied, but the elements of an owned array at that depth are not searched.
    for (uint32_t i = 0; elements != nullptr && i < value.m_count; ++i) KeepValueOwned(elements[i], depth + 1);
}

void vrqCSequence_Obj::KeepOwned(ExprValue* slot, int32_t destination) {
    // Negative destinations and those between the result variable and the program base are left
    // out: they may go on borrowing, since they do not outlive the label.
    const bool outlivesLabel = (destination >= 0 && destination < ExprContext::kResultVariable) ||
                               destination == ExprContext::kResultVariable ||
                               destination >= ExprContext::kProgramBase;
    if (outlivesLabel && slot != nullptr) KeepValueOwned(*slot, 0);
}

const SequenceFunction* vrqCSequence_Obj::FindLabel(uint32_t labelHash,
                                                    const vrqCSequence_Res** outRes) const {
    // The output is cleared before any early return, so a failed lookup never leaves an old
    // resource in it.
    if (outRes != nullptr) *outRes = nullptr;
    if (labelHash == 0) return nullptr;
    for (const vrqCSequence_Res* resource : m_resources) {
        if (resource == nullptr || !resource->IsLoaded()) continue;
        if (const SequenceFunction* label = resource->GetProgram().FindFunction(labelHash)) {
            if (outRes != nullptr) *outRes = resource;
            return label;
        }
    }
    return nullptr;
}

bool vrqCSequence_Obj::Start(uint32_t labelHash, uint32_t jumpHash) {
    // Only the head of the list is tested here; later programs that are not loaded are passed over
    // by FindLabel.
    const vrqCSequence_Res* const* first = m_resources.GetElement(m_resources.GetHeadNode());
    if (first == nullptr || *first == nullptr || !(*first)->IsLoaded()) return false;
    if (m_running != 0) {
        // The stop is requested before the lookup, so the running chain ends even when the label
        // is not found and the answer is false.
        m_run.RequestStop();
        if (FindLabel(labelHash) == nullptr) return false;
        m_pendingLabel = labelHash;
        m_pendingJump = jumpHash;
        return true;
    }
    m_pendingLabel = 0;
    m_pendingJump = 0;
    m_result.Clear();
    // No arguments are passed, so a label that declares any cannot be started this way. A label
    // that was waiting is ended by this call even if the new one fails to start.
    if (!m_run.StartLabel(&m_result, nullptr, 0, labelHash)) return false;
    // The outcome of the jump is ignored: with an unknown target the label still starts, without
    // the jump.
    if (jumpHash != 0) m_run.JumpTo(jumpHash);
    return true;
}

bool vrqCSequence_Obj::CallLabel(uint32_t labelHash, ExprValue* const* arguments, uint32_t argumentCount) {
    const vrqCSequence_Res* const* first = m_resources.GetElement(m_resources.GetHeadNode());
    if (first == nullptr || *first == nullptr || !(*first)->IsLoaded()) return false;
    SequenceRun* target = &m_run;
    while (target->IsActive() && target->GetChild() != nullptr) target = target->GetChild();
    // All calls made this way share one result slot, so a new call discards the result of the one
    // before.
    m_callResult.Clear();
    // The target is the idle child below the innermost running label, or the top run when nothing
    // runs, so no active label is replaced.
    return target->StartLabel(&m_callResult, arguments, argumentCount, labelHash);
}

bool vrqCSequence_Obj::Run() {
    const uint32_t budget = sequence_runner_detail::g_stepBudget;
    // The budget is refilled for each Run call, so a label that waits every frame never adds up to
    // a stop.
    m_stepsLeft = budget;
    m_budgetExceeded = 0;
    for (;;) {
        if (m_run.IsActive()) {
            // From here until the reset below, a Start made by a handler is kept pending instead
            // of replacing the frame being executed.
            m_running = 1;
            while (m_run.IsActive()) {
                const int32_t code = m_run.Step();
                // A wait leaves the frame active, which is what makes Run answer true; the other
                // two codes release it.
                if (code == kSequenceWait) break;
                if (code == kSequenceReturn || code == kSequenceEnd) {
                    m_run.EndFrame();
                    break;
                }
            }
            m_running = 0;
        }
        if (m_budgetExceeded != 0) {
            // A label that keeps restarting itself would come back here for ever.
            m_pendingLabel = 0;
            m_pendingJump = 0;
            break;
        }
        // m_running is 0 again, so Start takes its direct path, empties the pending fields and
        // starts the label, and the loop then runs it within the same budget.
        if (m_pendingLabel == 0 || !Start(m_pendingLabel, m_pendingJump)) break;
    }
    return m_run.IsActive();
}

void vrqCSequence_Obj::Stop() {
    m_run.EndFrame();
    m_pendingLabel = 0;
    m_pendingJump = 0;
}

bool vrqCSequence_Obj::IsLabelRunning(uint32_t labelHash) const {
    // The whole active chain is compared, so a label that is waiting for its callee counts as
    // running too.
    for (const SequenceRun* run = &m_run; run != nullptr && run->IsActive(); run = run->GetChild()) {
        if (run->GetLabelHash() == labelHash) return true;
    }
    return false;
}

bool vrqCSequence_Obj::ConsumeStep() {
    if (m_running == 0 || sequence_runner_detail::g_stepBudget == 0) return true;
    // With a budget of 3, three commands pass and the fourth is refused.
    if (m_stepsLeft != 0) {
        --m_stepsLeft;
        return true;
    }
    // The flag limits the count and the message to one per Run call, and it also tells Run to drop
    // a pending restart. The label reported is the top run's, not the callee that may be looping.
    if (m_budgetExceeded == 0) {
        m_budgetExceeded = 1;
        ++sequence_runner_detail::g_budgetStops;
        std::fprintf(stderr, "sequence: label %08X ran %u commands in one run without waiting; stopped\n",
                     m_run.GetLabelHash(), sequence_runner_detail::g_stepBudget);
    }
    return false;
}

uint32_t vrqCSequence_Obj::SetStepBudget(uint32_t commands) {
    const uint32_t previous = sequence_runner_detail::g_stepBudget;
    sequence_runner_detail::g_stepBudget = commands;
    return previous;
}

uint32_t vrqCSequence_Obj::GetBudgetStopCount() {
    return sequence_runner_detail::g_budgetStops;
}

ExprValue* vrqCSequence_Obj::ValueAt(uint32_t index) const {
    // All accessors by index come through here, so an object before Init or after Clear ignores
    // writes and reads as 0 or null.
    if (m_pWork == nullptr || m_pValues == nullptr || index >= m_valueCount) return nullptr;
    return m_pValues + index;
}

void vrqCSequence_Obj::SetInt(uint32_t index, int32_t value) {
    if (ExprValue* slot = ValueAt(index)) slot->SetInt(value);
}

void vrqCSequence_Obj::SetUInt(uint32_t index, uint32_t value) {
    if (ExprValue* slot = ValueAt(index)) slot->SetUnsigned(value);
}

void vrqCSequence_Obj::SetFloat(uint32_t index, float value) {
    if (ExprValue* slot = ValueAt(index)) slot->SetFloat(value);
}

void vrqCSequence_Obj::SetPointer(uint32_t index, void* pointer) {
    ExprValue* slot = ValueAt(index);
    if (slot == nullptr) return;
    // Clearing first releases whatever the slot held; a null pointer then simply leaves the slot
    // empty.
    slot->Clear();
    if (pointer != nullptr) {
        slot->m_kind = kExprString;
        // Only the address is stored, so the memory must stay valid for as long as the value is
        // used.
        slot->m_data.p = pointer;
    }
}

int32_t vrqCSequence_Obj::GetInt(uint32_t index) const {
    const ExprValue* slot = ValueAt(index);
    if (slot == nullptr) return 0;
    switch (slot->m_kind) {
        case kExprInt:
        case kExprUnsigned:
            // An unsigned value is returned by its bits: 4294967295 reads as -1.
            return slot->m_data.i;
        case kExprFloat:
            // A plain cast would be undefined for a float outside the range of int32_t.
            return TruncToI32(slot->m_data.f);
        default:
            return 0;
    }
}

float vrqCSequence_Obj::GetFloat(uint32_t index) const {
    const ExprValue* slot = ValueAt(index);
    if (slot == nullptr) return 0.0f;
    switch (slot->m_kind) {
        case kExprInt:
            return static_cast<float>(slot->m_data.i);
        case kExprUnsigned:
            // Unsigned has its own case because the signed reading would turn 4294967295 into -1.0
            // instead of about 4.29 billion.
            return static_cast<float>(slot->m_data.u);
        case kExprFloat:
            return slot->m_data.f;
        default:
            return 0.0f;
    }
}

void* vrqCSequence_Obj::GetPointer(uint32_t index) const {
    const ExprValue* slot = ValueAt(index);
    // A data offset is not an address and means nothing without its program's data area, so it
    // gives null, as do texts and arrays.
    if (slot == nullptr || slot->Kind() != kExprString || slot->Form() == kExprDataOffset) return nullptr;
    return slot->m_data.p;
}

}  // namespace varo
