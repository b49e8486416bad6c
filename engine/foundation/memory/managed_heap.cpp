// Managed heap. A pointer is trusted only after three checks that read nothing outside a block
// of this heap: it is 16-byte aligned, the length stored before it is one that a header can
// have (and the pointer is aligned as such a block would be), and the header's check matches.
#include "engine/foundation/memory/managed_heap.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/memory/process_heap.h"

namespace varo {
namespace managed_heap_detail {
constexpr uint32_t kHeaderCore = 44;  // fields plus the trailing copy of the length

bool IsPowerOfTwo(uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

// The alignment a user pointer must have when its header has this length, or 0 when no header
// can have it: 48 (blocks aligned 16), 64 (aligned 32 or 64), else a power of two from 128 up
// to the largest alignment, each aligned to itself.
uint32_t UserAlignmentForHeader(uint32_t length) {
    if (length == 48) return 16;
    if (length == 64) return 32;
    if (length >= 128 && length <= CManagedHeapMemoryBase::kMaxAlignment && IsPowerOfTwo(length))
        return length;
    return 0;
}
}  // namespace managed_heap_detail

CManagedHeapMemoryBase::CManagedHeapMemoryBase() {
    SetName("CManagedHeapMemory");
}

uint32_t CManagedHeapMemoryBase::HeaderLength(uint32_t alignment) {
    const uint32_t b = alignment < 16 ? 16 : alignment;
    return (managed_heap_detail::kHeaderCore + b - 1) & ~(b - 1);
}

void CManagedHeapMemoryBase::SetName(const char* name) {
    std::memset(m_name, 0, sizeof(m_name));
    if (name == nullptr) return;
    std::strncpy(m_name, name, kNameCapacity - 1);
}

uint32_t CManagedHeapMemoryBase::Check(const void* user) const {
    const uint64_t words[2] = {reinterpret_cast<uintptr_t>(this), reinterpret_cast<uintptr_t>(user)};
    uint32_t zero = 0, out = 0;
    CalcCrc32Buffer(&out, words, sizeof(words), &zero);  // host order is little-endian
    return out;
}

MANAGED_BLOCK_HEADER* CManagedHeapMemoryBase::FindHeader(const void* pointer) const {
    const auto p = reinterpret_cast<uintptr_t>(pointer);
    if (p == 0 || (p & 15u) != 0) return nullptr;
    uint32_t length = 0;
    std::memcpy(&length, static_cast<const char*>(pointer) - sizeof(length), sizeof(length));
    const uint32_t userAlignment = managed_heap_detail::UserAlignmentForHeader(length);
    if (userAlignment == 0 || (p & (userAlignment - 1)) != 0 || p <= length) return nullptr;
    auto* header = reinterpret_cast<MANAGED_BLOCK_HEADER*>(p - length);
    if (header->check != Check(pointer) || header->headerLength != length) return nullptr;
    return header;
}

void* CManagedHeapMemoryBase::AllocBlock(uint32_t size, uint32_t alignment) {
    const uint32_t b = alignment < 16 ? 16 : alignment;
    if (!managed_heap_detail::IsPowerOfTwo(b) || b > kMaxAlignment) return nullptr;
    const uint32_t h = HeaderLength(b);
    if (size > 0xFFFFFFFFu - h) return nullptr;
    auto* block = static_cast<char*>(ProcessHeapAlloc(uint64_t{size} + h, b));
    if (block == nullptr) return nullptr;
    ++m_liveBlocks;
    std::memset(block, 0, h);
    auto* header = reinterpret_cast<MANAGED_BLOCK_HEADER*>(block);
    header->headerLength = h;
    header->total = size + h;
    char* user = block + h;
    header->check = Check(user);
    std::memcpy(user - sizeof(h), &h, sizeof(h));

    header->prev = m_last;
    if (m_last != nullptr) {
        m_last->next = header;
    } else {
        m_first = header;
    }
    m_last = header;
    m_used += header->total;
    ++m_count;
    if (m_used > m_peakUsed) m_peakUsed = m_used;
    if (m_count > m_peakCount) m_peakCount = m_count;
    return user;
}

void* CManagedHeapMemoryBase::Alloc(ALLOC_REQUEST& request) {
    if (request.size == 0 || request.size > 0xFFFFFFFFu) return nullptr;
    if (m_groupOpen != 0 && m_groupTail == nullptr) return nullptr;  // the head is not a block
    void* user = AllocBlock(static_cast<uint32_t>(request.size), request.alignment);
    if (user == nullptr || m_groupOpen == 0) return user;
    MANAGED_BLOCK_HEADER* header = m_last;
    header->groupMember = 1;
    m_groupBytes += header->total;
    ++m_groupCount;
    m_groupTail->groupNext = header;
    m_groupTail = header;
    return user;
}

void CManagedHeapMemoryBase::FreeBlock(MANAGED_BLOCK_HEADER* header) {
    if (header->prev != nullptr) {
        header->prev->next = header->next;
    } else {
        m_first = header->next;
    }
    if (header->next != nullptr) {
        header->next->prev = header->prev;
    } else {
        m_last = header->prev;
    }
    m_used -= header->total;
    --m_count;
    // A stale pointer to this block no longer passes the checks (unless the memory is reused).
    const uint32_t length = header->headerLength;
    header->check = ~header->check;
    std::memset(reinterpret_cast<char*>(header) + length - sizeof(length), 0, sizeof(length));
    ProcessHeapFree(header);
    if (m_liveBlocks != 0) --m_liveBlocks;
}

uint32_t CManagedHeapMemoryBase::Release(void* pointer) {
    if (pointer == nullptr || m_groupOpen != 0) return 0;
    MANAGED_BLOCK_HEADER* header = FindHeader(pointer);
    if (header == nullptr || header->groupMember != 0) return 0;
    // Stack the chain (the head first), stopping at a member that is not a live block of this
    // heap; the chain cannot hold more blocks than there are, which also ends a damaged loop.
    MANAGED_BLOCK_HEADER* stack = nullptr;
    uint32_t depth = 0;
    for (MANAGED_BLOCK_HEADER* h = header; h != nullptr && depth < m_count; ++depth) {
        MANAGED_BLOCK_HEADER* member = h->groupNext;
        if (member != nullptr &&
            FindHeader(reinterpret_cast<char*>(member) + member->headerLength) != member) {
            member = nullptr;
        }
        h->groupNext = stack;
        stack = h;
        h = member;
    }
    // Release from the end of the chain back to the head, the head last.
    uint32_t bytes = 0;
    while (stack != nullptr) {
        MANAGED_BLOCK_HEADER* below = stack->groupNext;
        bytes += stack->total;
        FreeBlock(stack);
        stack = below;
    }
    return bytes;
}

void CManagedHeapMemoryBase::OpenGroup(void* head, MANAGED_BLOCK_HEADER* headHeader) {
    m_groupOpen = 1;
    m_groupBytes = 0;
    m_groupCount = 0;
    m_groupHead = head;
    MANAGED_BLOCK_HEADER* tail = headHeader;
    for (uint32_t i = 0; tail->groupNext != nullptr && i < m_count; ++i) tail = tail->groupNext;
    m_groupTail = tail;
}

void* CManagedHeapMemoryBase::BeginGroup(ALLOC_REQUEST& /*request*/) {
    if (m_groupOpen != 0) return nullptr;
    void* head = AllocBlock(1, 1);
    if (head == nullptr) return nullptr;
    OpenGroup(head, m_last);
    return head;
}

bool CManagedHeapMemoryBase::BeginGroupOn(void* pointer, ALLOC_REQUEST& /*request*/) {
    if (m_groupOpen != 0) return false;
    MANAGED_BLOCK_HEADER* header = FindHeader(pointer);
    if (header == nullptr) return false;
    OpenGroup(pointer, header);
    return true;
}

uint32_t CManagedHeapMemoryBase::EndGroup() {
    if (m_groupOpen == 0) return 0;
    const uint32_t count = m_groupCount;
    m_groupBytes = 0;
    m_groupCount = 0;
    m_groupHead = nullptr;
    m_groupTail = nullptr;
    m_groupOpen = 0;
    return count;
}

void CManagedHeapMemoryBase::Reset() {
    m_marker = 0;
    m_liveBlocks = 0;
    m_used = 0;
    m_count = 0;
    m_peakUsed = 0;
    m_peakCount = 0;
    m_groupOpen = 0;
    m_groupHead = nullptr;
    m_groupBytes = 0;
    m_groupCount = 0;
    m_groupTail = nullptr;
    m_first = nullptr;
    m_last = nullptr;
}

}  // namespace varo
