// ExprContext: the call frame of one running sequence function (its variable spaces, label jumps
// and the next instruction), and the command tables that bind command numbers to handlers.
// A frame's slot block lives from Init to Release; every slot number is checked against its
// space's bound, so a bad number yields no slot rather than a stray one.
#pragma once

#include <cstdint>

#include "engine/foundation/seq/seq_program.h"
#include "engine/foundation/seq/seq_value.h"

namespace varo {

// Most arguments a call passes; further operands are dropped (a callee declaring more than this
// can therefore never start).
inline constexpr uint32_t kSequenceMaxCallArguments = 32;

// What a frame needs from the runner that owns it: starting a call in the runner's child. The
// script module's runner implements it.
class ISequenceRunner {
public:
    // Starts the function `key` names (see the runner) with `result` as its result value; true
    // when it started.
    virtual bool StartCall(ExprValue* result, ExprValue* const* arguments, uint32_t argumentCount,
                           ExprContext& caller, const ExprValue& key) = 0;

protected:
    ~ISequenceRunner() = default;
};

class ExprContext {
public:
    // Variable number spaces.
    static constexpr int32_t kResultVariable = 1000;
    static constexpr int32_t kTemporaryBase = 1001;
    static constexpr int32_t kLocalBase = 2000;
    static constexpr int32_t kArgumentBase = 3000;
    static constexpr int32_t kProgramBase = 4000;

    ExprContext() = default;
    ExprContext(const ExprContext&) = delete;
    ExprContext& operator=(const ExprContext&) = delete;

    // Takes a zero-filled slot block from `areaId` and copies the function's declared arguments
    // into it (area copies of that area). False, frame unchanged, when the block cannot be had.
    bool Init(uint8_t areaId, ISequenceRunner* runner, const SequenceProgram* program,
              const SequenceFunction* function, ExprValue* result, ExprValue* const* arguments,
              uint32_t argumentCount);
    void Release();
    void ClearTemporaries();
    ExprValue* GetSlot(int32_t number) const {
        // The function's own spaces (temporaries, locals, arguments) are the common case: a
        // table of their first slots and counts, set at Init, answers them without the chain
        // of space tests. Everything else (object, result, program variables) goes the long way.
        if (number > kResultVariable && number < kProgramBase) {
            const uint32_t space = static_cast<uint32_t>(number) / 1000u - 1u;
            const uint32_t index = static_cast<uint32_t>(number) - (space == 0 ? uint32_t{kTemporaryBase} : (space + 1u) * 1000u);
            return index < m_spaceCounts[space] ? m_pSpaceSlots[space] + index : nullptr;
        }
        return GetOtherSlot(number);
    }
    bool JumpToLabel(const ExprValue& label);
    bool JumpToKey(uint32_t key);
    // The key a label value names: an unsigned by its bits, a string or text (its pointer taken
    // against `area`) by its name hash; 0, which names no label, for anything else.
    static uint32_t LabelKey(const ExprValue& value, const SequenceDataArea* area);
    // The instruction the function's jump target with that key leads to; false when the key is
    // 0, the function has no such target, or the target lies outside the function.
    static bool FindJumpTarget(const SequenceProgram& program, const SequenceFunction& function, uint32_t key,
                               uint16_t* target);
    uint32_t CopyOperands(ExprValue* destination, const ExprValue* operands, uint32_t count) const;

    bool IsActive() const { return m_pFunction != nullptr; }
    const SequenceProgram* GetProgram() const { return m_pProgram; }
    const SequenceFunction* GetFunction() const { return m_pFunction; }
    ISequenceRunner* GetRunner() const { return m_pRunner; }
    ExprValue* GetResult() const { return m_pResult; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }
    uint16_t GetNext() const { return m_next; }
    void SetNext(uint16_t next) { m_next = next; }
    void SetObjectVariables(ExprValue* values, uint8_t count) {
        m_pObjectVariables = values;
        m_objectVariableCount = count;
    }
    void SetAllocatorId(uint8_t id) { m_allocatorId = id; }
    const SequenceDataArea* GetDataArea() const { return m_pProgram ? &m_pProgram->data : nullptr; }
    // The function's slots in one block: its declared arguments first, then its locals, then its
    // temporaries (see SequenceStepSlotOffset).
    ExprValue* GetSlotBlock() const { return m_pSlotBlock; }

private:
    // A label operand the frame has already jumped through: the address of its text in the
    // program's data area and the instruction it leads to.
    struct LabelJump {
        const uint8_t* text = nullptr;
        uint16_t target = 0;
    };
    static constexpr uint32_t kLabelJumpCache = 4;

    ExprValue* GetOtherSlot(int32_t number) const;
    const uint8_t* LabelTextInProgram(const ExprValue& value) const;
    void ForgetFunctionSpaces();

    const SequenceProgram* m_pProgram = nullptr;
    const SequenceFunction* m_pFunction = nullptr;
    ISequenceRunner* m_pRunner = nullptr;
    ExprValue* m_pArguments = nullptr;
    ExprValue* m_pLocals = nullptr;
    ExprValue* m_pTemporaries = nullptr;
    ExprValue* m_pResult = nullptr;
    ExprValue* m_pObjectVariables = nullptr;
    uint8_t m_objectVariableCount = 0;
    uint8_t m_allocatorId = 0;
    uint16_t m_next = 0;
    // The slot block and the area it came from (given back at Release).
    ExprValue* m_pSlotBlock = nullptr;
    uint8_t m_slotAreaId = 0;
    // Temporaries, locals and arguments of the running function (counts 0 without one).
    ExprValue* m_pSpaceSlots[3] = {nullptr, nullptr, nullptr};
    uint16_t m_spaceCounts[3] = {0, 0, 0};
    // Label jumps resolved in this frame (the label's hash and search done once each); emptied
    // whenever the frame starts or ends, so a program loaded anew is searched anew.
    LabelJump m_labelJumps[kLabelJumpCache];
    uint8_t m_nextLabelJump = 0;
};

struct SequenceCommandEntry {
    uint32_t number;
    SequenceCommandFn handler;
};

struct SequenceCommandTable {
    const SequenceCommandEntry* entries = nullptr;  // sorted by number
    uint32_t count = 0;
    SequenceCommandFn defaultHandler = nullptr;

    // The entry's handler, or the default handler when the number is not listed.
    static SequenceCommandFn Find(uint32_t number, const SequenceCommandTable& table);
    // The entry of the number by the lower-middle bisection (numbers compared signed), or -1.
    static int32_t FindIndex(uint32_t number, const SequenceCommandTable& table);
};

// Bisection of `count` entries in ascending signed order: the handler of the entry `id` names,
// or `fallback` when none does (see engine/foundation/bisect.h for which of equal ids it finds).
SequenceCommandFn FindSeqCommand(int32_t id, const SequenceCommandEntry* entries, uint32_t count,
                                 SequenceCommandFn fallback);

// Sorts entries by number (ascending, stable); the second form also installs a default handler.
void SortSequenceCommandTable(SequenceCommandEntry* entries, uint32_t count);
void SortSequenceCommandTable(SequenceCommandTable& table, SequenceCommandEntry* entries, uint32_t count,
                              SequenceCommandFn defaultHandler);

struct SequenceCommandLink {
    const SequenceCommandTable* table = nullptr;
    uint32_t first = 0xFFFFFFFFu;
    uint32_t last = 0xFFFFFFFFu;
    SequenceCommandLink* next = nullptr;

    // A link over a table: bounds from its first and last entries (all ones when empty).
    static SequenceCommandLink Make(const SequenceCommandTable* table, SequenceCommandLink* next = nullptr);
    // The handler of the first link whose range holds the number (its table's default handler
    // when the number is not listed), or null when no link's range holds it.
    static SequenceCommandFn Find(const SequenceCommandLink* chain, uint32_t number);
};

// The one global link through which the game adds its command tables: its own table is empty
// and its next field names the game's link.
extern SequenceCommandLink SequenceCommandLinkRoot;

// The 76 built-in commands (numbers below 1000), sorted, with a null default handler.
const SequenceCommandTable& GetBuiltinSequenceCommands();

}  // namespace varo
