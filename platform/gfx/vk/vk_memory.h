// Device memory for the Vulkan back end: a few large blocks per memory type, each handed out in
// pieces (first fit, neighbours merged on free), so a scene of thousands of resources makes a
// handful of vkAllocateMemory calls. Buffers and images take blocks of their own so that no
// linear and optimal resource ever share a granularity page. Host-visible blocks stay mapped.
// Safe from any thread.
#pragma once

#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace plat::gfx::vk {

struct Allocation {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    uint8_t* mapped = nullptr;  // host-visible memory only
    uint32_t block = UINT32_MAX;
};

class MemoryAllocator {
public:
    static constexpr VkDeviceSize kBlockBytes = VkDeviceSize{64} << 20;
    static constexpr VkDeviceSize kDedicatedBytes = VkDeviceSize{16} << 20;

    void Init(VkDevice device, const VkPhysicalDeviceMemoryProperties& properties);
    // `linear`: a buffer (else an image). False when no memory type fits or the driver is out of
    // memory.
    bool Allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags wanted, bool linear,
                  Allocation* out);
    void Free(const Allocation& allocation);
    void Destroy();

    uint64_t LiveBlocks() const { return m_liveBlocks.load(std::memory_order_relaxed); }
    uint64_t AllocationsMade() const { return m_made.load(std::memory_order_relaxed); }

private:
    struct Block {
        VkDeviceMemory memory = VK_NULL_HANDLE;
        VkDeviceSize size = 0;
        uint32_t type = 0;
        bool linear = false;
        bool dedicated = false;
        uint8_t* mapped = nullptr;
        std::map<VkDeviceSize, VkDeviceSize> free;  // offset -> size
    };
    int32_t FindType(uint32_t bits, VkMemoryPropertyFlags wanted) const;
    bool NewBlock(uint32_t type, VkDeviceSize size, bool linear, bool dedicated, uint32_t* index);

    VkDevice m_device = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties m_properties{};
    std::mutex m_mutex;
    std::vector<Block> m_blocks;  // a freed dedicated block leaves an empty record for reuse
    std::atomic<uint64_t> m_liveBlocks{0};
    std::atomic<uint64_t> m_made{0};
};

}  // namespace plat::gfx::vk
