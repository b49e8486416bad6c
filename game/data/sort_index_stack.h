// "__SORT_INDEX" receivers of the game's configuration tables: a record reader that wants a list
// of 16-bit indices filled from data pushes a receiver for rows x columns values onto the engine's
// sort-index stack (engine/script/sort_index.h); each "__SORT_INDEX" entry goes to the receiver on
// top, which is popped once full. Receivers live in per-thread slots of their own (at most 8),
// never in frame memory, and every load pops what it pushed when its walk ends, so a receiver
// neither outlives its load nor waits across frames.
#pragma once

#include <cstdint>

#include "engine/script/sort_index.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

class CScriptInterpreter3ExUtility {
public:
    class CIndexBufferManagerBase : public varo::ISortIndexReceiver {
    public:
        virtual ~CIndexBufferManagerBase() = default;
    };

    template <typename Index>
    class CIndexBufferManager final : public CIndexBufferManagerBase {
    public:
        CIndexBufferManager(uint32_t rows, uint32_t columns, Index* indices)
            : m_columns(columns), m_rows(rows), m_total(rows * columns), m_pIndices(indices) {}
        // Stores the entry's next integer (its low bits) as the next index; true once full.
        bool Receive(varo::CParamCursor& cursor) override;
        uint32_t GetMissing() const override { return m_received < m_total ? m_total - m_received : 0; }
        uint32_t GetCount() const { return m_received; }

    private:
        uint32_t m_columns;
        uint32_t m_rows;
        uint32_t m_total;
        Index* m_pIndices;
        uint32_t m_received = 0;
    };
};

inline constexpr uint32_t kSortIndexStackCapacity = varo::SortIndex::kCapacity;

// Pushes a receiver for rows x columns indices into target on the calling thread's stack. False
// (nothing pushed) for a null target, a count above 65535 x 65535, or a full stack.
bool PushSortIndexFiller(uint16_t* target, uint32_t rows, uint32_t columns);
// The table readers' form: rows and columns as read from the file (refused when not above 0).
inline bool PushSortIndex(int32_t rows, int32_t columns, uint16_t* buffer) {
    if (rows <= 0 || columns <= 0) return false;
    return PushSortIndexFiller(buffer, static_cast<uint32_t>(rows), static_cast<uint32_t>(columns));
}
// Receivers pending on the calling thread.
uint32_t GetSortIndexDepth();
// Pops the calling thread's receivers down to depth (the loader's end-of-walk clean-up).
void PopSortIndexFillersTo(uint32_t depth);

// Game initialisation: the engine's SortIndex::Reset (fallback table, default reader, routing,
// loader hooks, empty stack).
void InitSortIndexRecords();
// Withdraws the routing and the loader hooks (teardown and tests); the stack is emptied.
void ResetSortIndexRecords();

}  // namespace vesk
