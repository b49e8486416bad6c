/*
 * Hands out pieces of Vulkan memory blocks and takes them back. Allocate picks a memory type,
 * tries the shared blocks of that type and kind, and calls NewBlock when none has room; Free
 * returns the range to its block's map of holes. An Allocation names its block by index into
 * m_blocks, so records are emptied and refilled but never moved until Destroy. Init has to come
 * first, and one mutex guards the block list.
 */
#include "platform/gfx/vk/vk_memory.h"

namespace plat::gfx::vk {

void MemoryAllocator::Init(VkDevice device, const VkPhysicalDeviceMemoryProperties& properties) {
    m_device = device;
    m_properties = properties;
}

// Bit i of `bits` allows memory type i. The lowest index holding all `wanted` flags wins: with
// bits 0b0110, type 0 is skipped even if its flags fit. Returns -1 when none does.
int32_t MemoryAllocator::FindType(uint32_t bits, VkMemoryPropertyFlags wanted) const {
    for (uint32_t i = 0; i < m_properties.memoryTypeCount; ++i) {
        if ((bits & (1u << i)) != 0 && (m_properties.memoryTypes[i].propertyFlags & wanted) == wanted)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Call with m_mutex held. It may grow m_blocks, which invalidates references into it, so the
// result is an index.
bool MemoryAllocator::NewBlock(uint32_t type, VkDeviceSize size, bool linear, bool dedicated,
                               uint32_t* index) {
    VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    info.allocationSize = size;
    info.memoryTypeIndex = type;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (vkAllocateMemory(m_device, &info, nullptr, &memory) != VK_SUCCESS) return false;
    m_made.fetch_add(1, std::memory_order_relaxed);
    m_liveBlocks.fetch_add(1, std::memory_order_relaxed);
    Block block;
    block.memory = memory;
    block.size = size;
    block.type = type;
    block.linear = linear;
    block.dedicated = dedicated;
    if ((m_properties.memoryTypes[type].propertyFlags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) != 0) {
        void* mapped = nullptr;
        if (vkMapMemory(m_device, memory, 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS) {
            // The block is not in m_blocks yet, so nothing else would free this memory.
            vkFreeMemory(m_device, memory, nullptr);
            m_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
            return false;
        }
        block.mapped = static_cast<uint8_t*>(mapped);
    }
    // A new block is one hole that spans it all.
    block.free[0] = size;
    for (uint32_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i].memory == VK_NULL_HANDLE) {
            m_blocks[i] = std::move(block);
            *index = i;
            return true;
        }
    }
    m_blocks.push_back(std::move(block));
    *index = static_cast<uint32_t>(m_blocks.size() - 1);
    return true;
}

bool MemoryAllocator::Allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags wanted,
                               bool linear, Allocation* out) {
    const int32_t found = FindType(requirements.memoryTypeBits, wanted);
    if (found < 0) return false;
    const uint32_t type = static_cast<uint32_t>(found);
    const VkDeviceSize alignment = requirements.alignment != 0 ? requirements.alignment : 1;
    const VkDeviceSize size = requirements.size;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto take = [&](uint32_t index) {
        Block& block = m_blocks[index];
        for (auto it = block.free.begin(); it != block.free.end(); ++it) {
            // Rounds the hole's start up to the alignment. A hole at 100 of 1000 bytes, asked for
            // 300 at alignment 256, gives start 256 and end 1100; holes of 156 bytes at 100 and
            // 544 at 556 remain.
            const VkDeviceSize start = (it->first + alignment - 1) / alignment * alignment;
            const VkDeviceSize end = it->first + it->second;
            if (start + size > end) continue;
            const VkDeviceSize before = start - it->first;
            const VkDeviceSize after = end - (start + size);
            const VkDeviceSize rangeStart = it->first;
            block.free.erase(it);
            if (before != 0) block.free[rangeStart] = before;
            if (after != 0) block.free[start + size] = after;
            out->memory = block.memory;
            out->offset = start;
            out->size = size;
            out->mapped = block.mapped != nullptr ? block.mapped + start : nullptr;
            out->block = index;
            return true;
        }
        return false;
    };
    if (size <= kDedicatedBytes) {
        for (uint32_t i = 0; i < m_blocks.size(); ++i) {
            const Block& block = m_blocks[i];
            if (block.memory != VK_NULL_HANDLE && !block.dedicated && block.type == type &&
                block.linear == linear && take(i))
                return true;
        }
    }
    // A request of exactly 16 MiB still shares a 64 MiB block; a larger one gets a block of its
    // own size. Either way it fits at offset 0.
    const bool dedicated = size > kDedicatedBytes;
    uint32_t index = 0;
    if (!NewBlock(type, dedicated ? size : kBlockBytes, linear, dedicated, &index)) return false;
    return take(index);
}

void MemoryAllocator::Free(const Allocation& allocation) {
    // A default Allocation was never filled, so there is nothing to return.
    if (allocation.block == UINT32_MAX) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Block& block = m_blocks[allocation.block];
    if (block.dedicated) {
        vkFreeMemory(m_device, block.memory, nullptr);
        m_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
        block = Block{};
        return;
    }
    VkDeviceSize start = allocation.offset;
    VkDeviceSize size = allocation.size;
    // Finds the first hole past the range. Freeing 100 to 200 between holes 0 to 100 and 200 to
    // 300 absorbs the later one, then the earlier, leaving one hole of 300 bytes at 0.
    auto next = block.free.lower_bound(start);
    if (next != block.free.end() && next->first == start + size) {
        size += next->second;
        next = block.free.erase(next);
    }
    if (next != block.free.begin()) {
        auto previous = std::prev(next);
        if (previous->first + previous->second == start) {
            start = previous->first;
            size += previous->second;
            block.free.erase(previous);
        }
    }
    block.free[start] = size;
    // An emptied block goes back to the driver unless it is its kind's last: a scene's first
    // frame may upload hundreds of megabytes that no later frame needs again.
    if (start == 0 && size == block.size) {
        uint32_t sameKind = 0;
        for (const Block& other : m_blocks)
            sameKind +=
                other.memory != VK_NULL_HANDLE && other.type == block.type && other.linear == block.linear
                    ? 1
                    : 0;
        if (sameKind > 1) {
            vkFreeMemory(m_device, block.memory, nullptr);
            m_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
            block = Block{};
        }
    }
}

// Outstanding Allocations become invalid here, their mapped pointers too.
void MemoryAllocator::Destroy() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Block& block : m_blocks) {
        if (block.memory != VK_NULL_HANDLE) vkFreeMemory(m_device, block.memory, nullptr);
    }
    m_blocks.clear();
    m_liveBlocks.store(0);
}

}  // namespace plat::gfx::vk
