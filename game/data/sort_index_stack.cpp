// The game's sort-index receivers: in-place storage per stack depth on each thread. A slot is
// free whenever the engine stack is not deeper than its number, so a push at depth d always
// finds slot d unused.
#include "game/data/sort_index_stack.h"

#include <new>

#include "engine/config/config.h"

namespace vesk {

template <typename Index>
bool CScriptInterpreter3ExUtility::CIndexBufferManager<Index>::Receive(varo::CParamCursor& cursor) {
    const int32_t value = cursor.GetInt();
    if (m_received < m_total) m_pIndices[m_received++] = static_cast<Index>(value);
    return m_received >= m_total;
}

namespace sort_index_detail {
using Receiver = CScriptInterpreter3ExUtility::CIndexBufferManager<uint16_t>;

struct ReceiverSlots {
    alignas(Receiver) unsigned char storage[kSortIndexStackCapacity][sizeof(Receiver)];
};
thread_local ReceiverSlots t_receiverSlots;
}  // namespace sort_index_detail

bool PushSortIndexFiller(uint16_t* target, uint32_t rows, uint32_t columns) {
    using namespace sort_index_detail;
    const uint32_t depth = varo::SortIndex::GetDepth();
    if (target == nullptr || depth >= kSortIndexStackCapacity) return false;
    if (static_cast<uint64_t>(rows) * columns > 0xFFFFFFFFull) return false;
    // The receiver's destructor does nothing, so a slot is reused by constructing over it.
    Receiver* receiver = ::new (t_receiverSlots.storage[depth]) Receiver(rows, columns, target);
    return varo::SortIndex::PushReceiver(receiver);
}

uint32_t GetSortIndexDepth() {
    return varo::SortIndex::GetDepth();
}

void PopSortIndexFillersTo(uint32_t depth) {
    varo::SortIndex::PopTo(depth);
}

void InitSortIndexRecords() {
    varo::SortIndex::Reset();
}

void ResetSortIndexRecords() {
    varo::SortIndex::Shutdown();
}

}  // namespace vesk
