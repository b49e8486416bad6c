// ExprContext frames, command-table lookups and command-table links.
#include "engine/foundation/seq/seq_context.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bisect.h"
#include "engine/foundation/hash.h"

namespace varo {

// Runs the bookkeeping of one sequence call and looks up the handlers of command numbers. A
// function record found by key is given to a frame, whose Init builds one block holding arguments,
// locals and temporaries, and whose Release empties that block and gives it back. In between,
// variable numbers are turned into slots, and label jumps move the frame's next instruction. The
// command half is independent of frames: a table is sorted first, a link then takes its number
// range, and a walk along the links picks the table to bisect. Both halves search by bisection, so
// their tables must be sorted beforehand.
const SequenceFunction* SequenceProgram::FindFunction(uint32_t key) const {
    if (key == 0 || functions == nullptr) return nullptr;
    const SequenceFunction* end = functions + functionCount;
    // With equal keys the lower bound lands on the first of them. A key above all others gives
    // end, which must be ruled out before it is read.
    const SequenceFunction* it = std::lower_bound(
        functions, end, key, [](const SequenceFunction& f, uint32_t k) { return f.key < k; });
    return (it != end && it->key == key) ? it : nullptr;
}

bool ExprContext::Init(uint8_t areaId, ISequenceRunner* runner, const SequenceProgram* program,
                       const SequenceFunction* function, ExprValue* result, ExprValue* const* arguments,
                       uint32_t argumentCount) {
    // All checks and the allocation come before the first member is written, which is what leaves
    // the frame unchanged on failure.
    if (program == nullptr || function == nullptr) return false;
    if (argumentCount < function->argumentCount) return false;
    // Sized by the arguments passed, not the declared ones, with one slot more so the block is
    // never empty. Passing 3 arguments to a function with 2 declared, 4 locals and 5 temporaries
    // takes 3 + 4 + 5 + 1 = 13 slots: locals start at slot 2, temporaries at slot 6, and slots 11
    // and 12 stay unused.
    const uint32_t slotCount = argumentCount + function->localCount + function->temporaryCount + 1u;
    auto* block = static_cast<ExprValue*>(AllocateFromAllocator(slotCount * sizeof(ExprValue), areaId));
    if (block == nullptr) return false;
    // Slots start as all zero bytes because nothing else sets the locals and temporaries here, yet
    // Release calls Clear on each of them.
    std::memset(static_cast<void*>(block), 0, slotCount * sizeof(ExprValue));

    m_pProgram = program;
    m_pFunction = function;
    m_pRunner = runner;
    m_pSlotBlock = block;
    m_slotAreaId = areaId;
    m_pArguments = block;
    // Arguments past the declared ones are never copied nor reachable, so the locals follow the
    // declared ones: every slot of the function then sits at an offset known from the function.
    m_pLocals = block + function->argumentCount;
    m_pTemporaries = m_pLocals + function->localCount;
    m_pResult = result;
    m_next = function->start;
    // The order must match GetSlot, which derives the space as number / 1000 - 1. Number 2003
    // gives space 1 and index 3, the fourth local.
    m_pSpaceSlots[0] = m_pTemporaries;
    m_pSpaceSlots[1] = m_pLocals;
    m_pSpaceSlots[2] = m_pArguments;
    m_spaceCounts[0] = function->temporaryCount;
    m_spaceCounts[1] = function->localCount;
    m_spaceCounts[2] = function->argumentCount;
    for (LabelJump& jump : m_labelJumps) jump = LabelJump{};
    m_nextLabelJump = 0;
    for (uint32_t i = 0; i < function->argumentCount; ++i) {
        // A missing argument is not an error: its slot keeps the zero fill.
        if (arguments != nullptr && arguments[i] != nullptr)
            m_pArguments[i].CopyToArea(areaId, *arguments[i]);
    }
    return true;
}

void ExprContext::Release() {
    // The slots are emptied before the block is freed and before m_pFunction is dropped, since the
    // loops take their counts from the function. A second Release finds both pointers null and
    // frees nothing twice.
    if (m_pFunction != nullptr) {
        for (uint32_t i = 0; i < m_pFunction->temporaryCount; ++i) m_pTemporaries[i].Clear();
        for (uint32_t i = 0; i < m_pFunction->localCount; ++i) m_pLocals[i].Clear();
        // Argument copies live in the frame's area and go back with it.
        for (uint32_t i = 0; i < m_pFunction->argumentCount; ++i)
            m_pArguments[i].ReleaseAreaCopy(m_slotAreaId);
    }
    // The block must go back to the area it was taken from, so the id kept by Init is used here
    // and not m_allocatorId.
    if (m_pSlotBlock != nullptr) FreeToAllocator(m_pSlotBlock, m_slotAreaId);
    m_pSlotBlock = nullptr;
    m_pArguments = m_pLocals = m_pTemporaries = nullptr;
    // The result slot came in from outside, so just the pointer is dropped and the value stays for
    // whoever passed it.
    m_pResult = nullptr;
    m_pFunction = nullptr;
    m_pProgram = nullptr;
    m_next = 0;
    ForgetFunctionSpaces();
}

// With the counts at 0, GetSlot answers null for every number from 1001 to 3999. The remembered
// jumps must go too: they are matched by text address, and another program could have different
// text at the same address.
void ExprContext::ForgetFunctionSpaces() {
    for (uint32_t i = 0; i < 3; ++i) {
        m_pSpaceSlots[i] = nullptr;
        m_spaceCounts[i] = 0;
    }
    for (LabelJump& jump : m_labelJumps) jump = LabelJump{};
    m_nextLabelJump = 0;
}

// Locals and arguments keep their values. The slots themselves remain part of the block and can be
// used again.
void ExprContext::ClearTemporaries() {
    if (m_pFunction == nullptr) return;
    for (uint32_t i = 0; i < m_pFunction->temporaryCount; ++i) m_pTemporaries[i].Clear();
}

ExprValue* ExprContext::GetOtherSlot(int32_t number) const {
    if (number < 0) return nullptr;
    if (number < kResultVariable) {
        // The count is 8 bits wide, so numbers from 255 to 999 never name an object variable.
        return (m_pObjectVariables && number < m_objectVariableCount) ? m_pObjectVariables + number : nullptr;
    }
    if (number == kResultVariable) return m_pResult;
    // A frame without a function can still reach program variables, but none of the function's own
    // spaces.
    if (m_pFunction == nullptr) {
        if (number >= kProgramBase && m_pProgram && number - kProgramBase < m_pProgram->variableCount) {
            return m_pProgram->variables + (number - kProgramBase);
        }
        return nullptr;
    }
    if (number < kLocalBase) {
        const int32_t index = number - kTemporaryBase;
        return index < m_pFunction->temporaryCount ? m_pTemporaries + index : nullptr;
    }
    if (number < kArgumentBase) {
        const int32_t index = number - kLocalBase;
        return index < m_pFunction->localCount ? m_pLocals + index : nullptr;
    }
    if (number < kProgramBase) {
        const int32_t index = number - kArgumentBase;
        return index < m_pFunction->argumentCount ? m_pArguments + index : nullptr;
    }
    // Program variables have no upper number limit of their own; the program's count is the bound.
    // Number 4005 is index 5 and needs at least 6 variables.
    const int32_t index = number - kProgramBase;
    return (m_pProgram && m_pProgram->variables && index < m_pProgram->variableCount)
               ? m_pProgram->variables + index
               : nullptr;
}

// The address of a label text that lies in the running program's own data area (its bytes do
// not change while the program is loaded), or null for any other label value.
const uint8_t* ExprContext::LabelTextInProgram(const ExprValue& value) const {
    if (m_pProgram == nullptr || (value.Kind() != kExprString && value.Kind() != kExprText)) return nullptr;
    const SequenceDataArea& area = m_pProgram->data;
    if (area.base == nullptr) return nullptr;
    // In this form the value holds an offset, which is checked against the area's size before it
    // becomes an address.
    if (value.Form() == kExprDataOffset) return value.m_data.u < area.size ? area.base + value.m_data.u : nullptr;
    if (value.Form() != kExprBorrowed) return nullptr;
    const auto* text = static_cast<const uint8_t*>(value.m_data.p);
    // A borrowed pointer may lead anywhere. Text outside the area could change under the same
    // address, so it must not be remembered by address.
    return text >= area.base && text < area.base + area.size ? text : nullptr;
}

// A repeated jump through program text skips both the hash and the search. When the label is not
// found, m_next is left as it was and the caller can carry on with the following instruction.
bool ExprContext::JumpToLabel(const ExprValue& label) {
    const ExprValue& value = label.Resolved(this);
    const uint8_t* text = LabelTextInProgram(value);
    if (text != nullptr) {
        // Unused entries have a null text and so cannot match, as text is not null here.
        for (const LabelJump& jump : m_labelJumps) {
            if (jump.text == text) {
                m_next = jump.target;
                return true;
            }
        }
    }
    if (!JumpToKey(LabelKey(value, GetDataArea()))) return false;
    if (text != nullptr) {
        // JumpToKey has just put the target into m_next, so that is the value to remember. Failed
        // jumps are not stored. The entries are filled in a ring: the fifth different label
        // replaces the first.
        m_labelJumps[m_nextLabelJump] = LabelJump{text, m_next};
        m_nextLabelJump = static_cast<uint8_t>((m_nextLabelJump + 1u) % kLabelJumpCache);
    }
    return true;
}

uint32_t ExprContext::LabelKey(const ExprValue& value, const SequenceDataArea* area) {
    if (value.m_kind == kExprUnsigned) return value.m_data.u;
    if (value.Kind() == kExprString || value.Kind() == kExprText) {
        const auto* chars = static_cast<const char*>(value.GetPointer(area));
        // Text that cannot be reached gives key 0, which FindJumpTarget refuses.
        return chars ? CalcNameHash(chars) : 0;
    }
    return 0;
}

bool ExprContext::FindJumpTarget(const SequenceProgram& program, const SequenceFunction& function,
                                 uint32_t key, uint16_t* target) {
    if (key == 0 || program.labels == nullptr) return false;
    const uint32_t first = function.firstLabel;
    const uint32_t count = function.labelCount;
    // Both values are widened from 16 bits, so the sum cannot wrap. First label 10 with 5 labels
    // needs a table of 15; with 12 the search is refused.
    if (count == 0 || first + count > program.labelCount) return false;
    const SequenceLabel* begin = program.labels + first;
    const SequenceLabel* end = begin + count;
    const SequenceLabel* it =
        std::lower_bound(begin, end, key, [](const SequenceLabel& l, uint32_t k) { return l.key < k; });
    if (it == end || it->key != key) return false;
    // A target outside the function would run another function's code in this frame.
    if (it->target < function.start || it->target > function.end) return false;
    *target = it->target;
    return true;
}

bool ExprContext::JumpToKey(uint32_t key) {
    if (m_pFunction == nullptr || m_pProgram == nullptr) return false;
    // The target is written just on success, so m_next can be passed directly.
    return FindJumpTarget(*m_pProgram, *m_pFunction, key, &m_next);
}

// The destination needs room for count values. Each operand is first resolved through this frame,
// so the copies hold the values of variables and not their numbers.
uint32_t ExprContext::CopyOperands(ExprValue* destination, const ExprValue* operands, uint32_t count) const {
    const SequenceDataArea* area = GetDataArea();
    for (uint32_t i = 0; i < count; ++i) {
        const ExprValue& value = operands[i].Resolved(this);
        ExprValue& out = destination[i];
        switch (value.m_kind) {
            case kExprInt:
                out.SetInt(value.m_data.i);
                break;
            case kExprUnsigned:
                out.SetUnsigned(value.m_data.u);
                break;
            case kExprFloat:
                out.SetFloat(value.m_data.f);
                break;
            case kExprReference:
                // A value that is still a reference after resolving is passed on as its variable
                // number.
                out.SetReference(value.m_data.i);
                break;
            default:
                // String pointers are taken against this program's data area, because an offset
                // into it means nothing without the area.
                if (value.Kind() == kExprString) {
                    out.SetString(value.GetString(area));
                } else if (value.Kind() == kExprText) {
                    out.SetText(value.GetText(area));
                } else {
                    out.Clear();
                }
                break;
        }
    }
    return count;
}

SequenceCommandFn SequenceCommandTable::Find(uint32_t number, const SequenceCommandTable& table) {
    return FindSeqCommand(static_cast<int32_t>(number), table.entries, table.count, table.defaultHandler);
}

int32_t SequenceCommandTable::FindIndex(uint32_t number, const SequenceCommandTable& table) {
    // The bisection works with signed 32-bit indexes, so a larger count is refused before the
    // cast.
    if (table.entries == nullptr || table.count == 0 || table.count > 0x7FFFFFFFu) return -1;
    const SequenceCommandEntry* entries = table.entries;
    return BisectLowerMiddle(
        static_cast<int32_t>(table.count), static_cast<int32_t>(number),
        [entries](int32_t i) { return static_cast<int32_t>(entries[i].number); },
        [](int32_t a, int32_t b) { return a < b; });
}

SequenceCommandFn FindSeqCommand(int32_t id, const SequenceCommandEntry* entries, uint32_t count,
                                 SequenceCommandFn fallback) {
    // The temporary table needs no default handler, as FindIndex reads just the entries and count.
    const SequenceCommandTable table{entries, count, nullptr};
    const int32_t index = SequenceCommandTable::FindIndex(static_cast<uint32_t>(id), table);
    return index >= 0 ? entries[index].handler : fallback;
}

void SortSequenceCommandTable(SequenceCommandEntry* entries, uint32_t count) {
    if (entries == nullptr) return;
    // Entries with equal numbers keep the order they were given in.
    std::stable_sort(
        entries, entries + count,
        [](const SequenceCommandEntry& a, const SequenceCommandEntry& b) { return a.number < b.number; });
}

void SortSequenceCommandTable(SequenceCommandTable& table, SequenceCommandEntry* entries, uint32_t count,
                              SequenceCommandFn defaultHandler) {
    SortSequenceCommandTable(entries, count);
    // The table points at the caller's array and does not copy it, so the array must outlive the
    // table.
    table.entries = entries;
    table.count = count;
    table.defaultHandler = defaultHandler;
}

SequenceCommandLink SequenceCommandLink::Make(const SequenceCommandTable* table, SequenceCommandLink* next) {
    SequenceCommandLink link;
    link.table = table;
    link.next = next;
    if (table != nullptr && table->entries != nullptr && table->count != 0) {
        // The bounds are read from the ends, so the table must be sorted before this call, and a
        // table changed later needs a new link. Entries 1000, 1005 and 1200 give the range 1000 to
        // 1200.
        link.first = table->entries[0].number;
        link.last = table->entries[table->count - 1].number;
    }
    return link;
}

SequenceCommandFn SequenceCommandLink::Find(const SequenceCommandLink* chain, uint32_t number) {
    // A chain that loops back on itself would never end; no real chain is this long.
    constexpr uint32_t kMaxLinks = 64;
    uint32_t walked = 0;
    for (const SequenceCommandLink* link = chain; link != nullptr && walked < kMaxLinks;
         link = link->next, ++walked) {
        // Ranges compare signed: a link that is not set up (first = last = -1) holds no number.
        const auto n = static_cast<int32_t>(number);
        if (link->table != nullptr && n >= static_cast<int32_t>(link->first) &&
            n <= static_cast<int32_t>(link->last)) {
            // The first range that fits ends the walk, even when its table does not list the
            // number. With ranges 1000 to 1200 and 1100 to 1300, an unlisted 1150 gets the first
            // table's default handler and the second table is not asked.
            return SequenceCommandTable::Find(number, *link->table);
        }
    }
    return nullptr;
}

// It starts without a table, so a walk beginning here passes straight on to next.
SequenceCommandLink SequenceCommandLinkRoot;

}  // namespace varo
