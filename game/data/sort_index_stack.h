// "__SORT_INDEX" records: a configuration reader that wants a list of 16-bit indices filled from
// data pushes a filler for rows x columns values; each "__SORT_INDEX" record (found through the
// configuration reader's global fallback table, so it may stand in any file) goes to the filler on
// top, which pops itself once full. Fillers live in the stack's own per-thread slots (at most 8),
// never in frame memory, and every load pops what it pushed when its walk ends, so a filler
// neither outlives its load nor waits across frames.
#pragma once

#include <cstdint>

namespace varo {
class CParamCursor;
}

namespace vesk {

class CScriptInterpreter3ExUtility {
public:
    class CIndexBufferManagerBase {
    public:
        virtual ~CIndexBufferManagerBase() = default;
        // Takes one record; true when the array is complete.
        virtual bool Put(varo::CParamCursor& cursor) = 0;
    };

    template <typename Index>
    class CIndexBufferManager final : public CIndexBufferManagerBase {
    public:
        CIndexBufferManager(Index* target, uint32_t total) : m_target(target), m_total(total) {}
        bool Put(varo::CParamCursor& cursor) override;
        uint32_t GetCount() const { return m_count; }

    private:
        Index* m_target;
        uint32_t m_total;
        uint32_t m_count = 0;
    };
};

inline constexpr uint32_t kSortIndexStackCapacity = 8;

// Pushes a filler for rows x columns indices into target on the calling thread's stack. False
// (nothing pushed) for a null target, a count above 65535 x 65535, or a full stack.
bool PushSortIndexFiller(uint16_t* target, uint32_t rows, uint32_t columns);
// Fillers pending on the calling thread.
uint32_t GetSortIndexDepth();
// Pops the calling thread's fillers down to depth (the loader's end-of-walk clean-up).
void PopSortIndexFillersTo(uint32_t depth);
// The "__SORT_INDEX" reader: the record goes to the top filler; ignored (0) with an empty stack.
int32_t ReadSortIndexRecord(varo::CParamCursor& cursor);

// Game initialisation: publishes the configuration reader's fallback table with its
// "__SORT_INDEX" row, routes that row here, lends the loader the stack, and empties the stack.
void InitSortIndexRecords();
// Withdraws the routing and the loader hooks (teardown and tests); the stack is emptied.
void ResetSortIndexRecords();

}  // namespace vesk
