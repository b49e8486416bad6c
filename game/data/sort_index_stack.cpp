// The per-thread stack of pending sort-index fillers, with in-place storage for each slot.
#include "game/data/sort_index_stack.h"

#include <new>

#include "engine/config/config.h"

namespace vesk {

template <typename Index>
bool CScriptInterpreter3ExUtility::CIndexBufferManager<Index>::Put(varo::CParamCursor& cursor) {
    const int32_t value = cursor.GetInt();
    if (m_count < m_total) m_target[m_count++] = static_cast<Index>(value);
    return m_count >= m_total;
}

namespace sort_index_detail {
using Filler = CScriptInterpreter3ExUtility::CIndexBufferManager<uint16_t>;

struct FillerStack {
    alignas(Filler) unsigned char storage[kSortIndexStackCapacity][sizeof(Filler)];
    CScriptInterpreter3ExUtility::CIndexBufferManagerBase* slots[kSortIndexStackCapacity] = {};
    uint32_t depth = 0;

    void Pop() {
        --depth;
        slots[depth]->~CIndexBufferManagerBase();
        slots[depth] = nullptr;
    }
    ~FillerStack() {
        while (depth > 0) Pop();
    }
};
thread_local FillerStack t_fillers;

const varo::SortIndexStackHooks kSortIndexLoaderHooks{&GetSortIndexDepth, &PopSortIndexFillersTo};
}  // namespace sort_index_detail

bool PushSortIndexFiller(uint16_t* target, uint32_t rows, uint32_t columns) {
    using namespace sort_index_detail;
    FillerStack& stack = t_fillers;
    if (target == nullptr || stack.depth >= kSortIndexStackCapacity) return false;
    const uint64_t total = static_cast<uint64_t>(rows) * columns;
    if (total > 0xFFFFFFFFull) return false;
    stack.slots[stack.depth] =
        ::new (stack.storage[stack.depth]) Filler(target, static_cast<uint32_t>(total));
    ++stack.depth;
    return true;
}

uint32_t GetSortIndexDepth() {
    return sort_index_detail::t_fillers.depth;
}

void PopSortIndexFillersTo(uint32_t depth) {
    sort_index_detail::FillerStack& stack = sort_index_detail::t_fillers;
    while (stack.depth > depth) stack.Pop();
}

int32_t ReadSortIndexRecord(varo::CParamCursor& cursor) {
    sort_index_detail::FillerStack& stack = sort_index_detail::t_fillers;
    if (stack.depth == 0) return 0;
    if (stack.slots[stack.depth - 1]->Put(cursor)) stack.Pop();
    return 1;
}

void InitSortIndexRecords() {
    varo::RegisterGlobalTagTable();
    varo::SetSortIndexSink(&ReadSortIndexRecord);
    varo::SetSortIndexStackHooks(&sort_index_detail::kSortIndexLoaderHooks);
    PopSortIndexFillersTo(0);
}

void ResetSortIndexRecords() {
    varo::SetSortIndexSink(nullptr);
    varo::SetSortIndexStackHooks(nullptr);
    PopSortIndexFillersTo(0);
}

}  // namespace vesk
