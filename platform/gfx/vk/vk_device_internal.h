// The Vulkan back end's state. One primary command buffer per frame, recorded by the immediate
// context's thread and submitted at Present or when the CPU must see a result (deferred contexts
// record their draws into secondaries on their own threads, which the primary runs in the
// immediate context's order: see vk_workers.cpp); two frames in flight, each with its
// fence, its upload ring, its descriptor pools (with the sets written from them, which later draws
// of the frame that bind the same bind again: constant buffers move by dynamic offsets into the
// ring) and the objects it retires. Creations on other
// threads record their first uploads into the frame's upload command buffer (under a lock of its
// own), which is submitted ahead of the frame's work.
//
// Images live in the GENERAL layout for their whole life, and one full memory barrier separates
// each rendering, transfer or dispatch from the next that may read what it wrote: every image
// can be a target, a texture, a copy end or a storage image in turn without a layout to track.
#pragma once

#include <vulkan/vulkan.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_backend_internal.h"
#include "platform/gfx/vk/spirv_reflect.h"
#include "platform/gfx/vk/vk_memory.h"

namespace plat::gfx::vk {

inline constexpr uint32_t kFramesInFlight = 2;
// Where each stage's bindings are moved to in the one descriptor set of a pipeline.
inline constexpr uint32_t kGeometryBindingBase = 256;
inline constexpr uint32_t kPixelBindingBase = 512;
inline constexpr uint32_t kStageBindingSpan = 256;

struct BufferNative {
    VkBuffer buffer = VK_NULL_HANDLE;  // none for ring buffers
    Allocation memory;
    bool ring = false;  // written often from the CPU: each write takes a new piece of the frame's ring
    bool host = false;  // staging: host-visible, the CPU reads and writes it in place
    VkBuffer current = VK_NULL_HANDLE;  // where the GPU reads it now
    VkDeviceSize currentOffset = 0;
    uint8_t* currentMapped = nullptr;
    uint64_t currentSerial = 0;  // ring buffers: the frame whose ring holds `current`
    uint64_t lastGpuUse = 0;  // the frame that last read or wrote it on the GPU
};

struct TextureNative {
    VkImage image = VK_NULL_HANDLE;
    Allocation memory;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags aspects = 0;
    VkImageType type = VK_IMAGE_TYPE_2D;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
    uint32_t mips = 1, layers = 1;
    // Staging textures are buffers laid out as the front lays out the bytes.
    VkBuffer staging = VK_NULL_HANDLE;
    uint64_t lastGpuUse = 0;
};

struct ViewNative {
    VkImageView view = VK_NULL_HANDLE;
    VkBufferView bufferView = VK_NULL_HANDLE;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkImageSubresourceRange range{};
    VkExtent2D extent{};  // target views: the mip's size
    VkDeviceSize offset = 0, range_bytes = 0;  // structured and raw buffer views
    bool storageBlock = false;  // bound as a storage block (structured and raw views)
};

struct ShaderNative {
    VkShaderModule module = VK_NULL_HANDLE;  // null: the blob carries no SPIR-V
    SpirvReflection reflection;  // bindings as patched (stage base added)
    // What the module is, for the pipeline cache's keys: the engine makes shaders again (and a
    // freed record's address comes back), so pipelines are found by content, not by object.
    uint64_t contentHash = 0;
    uint32_t contentWords = 0;
};

struct SamplerNative {
    VkSampler sampler = VK_NULL_HANDLE;
};

struct QueryNative {
    VkQueryPool pool = VK_NULL_HANDLE;
    uint64_t serial = 0;  // the frame that ends it
    bool active = false;  // begun in the command buffer
};

struct SwapNative;

// A pipeline layout made for one set of bindings.
struct LayoutRecord {
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    std::vector<VkDescriptorSetLayoutBinding> bindings;  // by binding number
    std::vector<SpirvImageShape> shapes;  // the image each binding expects (for stand-ins)
    uint32_t dynamicCount = 0;  // uniform blocks bound with a dynamic offset (the first ones)
};

struct LayoutEntry {
    VkDescriptorSetLayoutBinding binding;
    SpirvImageShape shape;
};

struct PipelineRecord {
    VkPipeline pipeline = VK_NULL_HANDLE;
    const LayoutRecord* layout = nullptr;
    uint32_t vertexSlots = 0;  // bit per vertex-buffer slot the pipeline reads
};

struct RingChunk {
    VkBuffer buffer = VK_NULL_HANDLE;
    Allocation memory;
    VkDeviceSize size = 0;
};

// The descriptor sets a frame has written, found again by what they hold (the handles of each
// binding, in the layout's order): draws that bind the same views, samplers and buffers share a
// set. Kept in flat storage that is emptied, not freed, when the frame's pools are reset, so a
// frame that settles takes no heap memory for its lookups.
class SetCache {
public:
    // Null when no set of `layout` holds `key`.
    VkDescriptorSet Find(const LayoutRecord* layout, uint64_t hash, const uint64_t* key, uint32_t length) const {
        if (m_slots.empty()) return VK_NULL_HANDLE;
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const uint32_t slot = m_slots[at];
            if (slot == 0) return VK_NULL_HANDLE;
            const Entry& e = m_entries[slot - 1];
            if (e.hash == hash && e.layout == layout && e.keyLength == length && Same(key, &m_keys[e.keyAt], length))
                return e.set;
        }
    }
    void Insert(const LayoutRecord* layout, uint64_t hash, const uint64_t* key, uint32_t length,
                VkDescriptorSet set) {
        if ((m_entries.size() + 1) * 2 > m_slots.size()) Grow();
        m_entries.push_back({layout, hash, static_cast<uint32_t>(m_keys.size()), length, set});
        m_keys.insert(m_keys.end(), key, key + length);
        Place(static_cast<uint32_t>(m_entries.size()));
    }
    void Clear() {
        m_entries.clear();
        m_keys.clear();
        std::fill(m_slots.begin(), m_slots.end(), 0u);
    }
    size_t Size() const { return m_entries.size(); }

private:
    // A few words each: a loop, not a library call.
    static bool Same(const uint64_t* a, const uint64_t* b, uint32_t length) {
        uint64_t differ = 0;
        for (uint32_t i = 0; i < length; ++i) differ |= a[i] ^ b[i];
        return differ == 0;
    }
    struct Entry {
        const LayoutRecord* layout;
        uint64_t hash;
        uint32_t keyAt, keyLength;
        VkDescriptorSet set;
    };
    void Place(uint32_t slot) {
        const size_t mask = m_slots.size() - 1;
        size_t at = m_entries[slot - 1].hash & mask;
        while (m_slots[at] != 0) at = (at + 1) & mask;
        m_slots[at] = slot;
    }
    void Grow() {
        m_slots.assign(std::max<size_t>(64, m_slots.size() * 2), 0u);
        for (uint32_t i = 1; i <= m_entries.size(); ++i) Place(i);
    }
    std::vector<Entry> m_entries;
    std::vector<uint64_t> m_keys;
    std::vector<uint32_t> m_slots;  // open addressing: an entry's index + 1, or 0 when free
};

// Host-visible memory written from the CPU and read by the GPU, handed out in order; emptied (not
// freed) when the frames that read it are done.
struct Ring {
    std::vector<RingChunk> chunks;
    size_t chunk = 0;
    VkDeviceSize offset = 0;
    void Reset() {
        chunk = 0;
        offset = 0;
    }
};

// Descriptor pools handed out in order, reset together.
struct SetPools {
    std::vector<VkDescriptorPool> pools;
    size_t index = 0;
};

struct Frame {
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    // Uploads are recorded by whichever thread creates a resource while the frame records on
    // its own: a command pool may be used by one thread at a time, so they have a pool of their
    // own (guarded by the upload lock).
    VkCommandPool uploadPool = VK_NULL_HANDLE;
    VkCommandBuffer upload = VK_NULL_HANDLE;
    bool uploadOpen = false;
    VkFence fence = VK_NULL_HANDLE;
    uint64_t serial = 0;
    bool submitted = false;
    Ring ring;
    SetPools pools;
    SetCache sets;  // what the pools' sets hold, for draws that bind the same again
    std::vector<std::function<void()>> retired;
    uint64_t pipelinesBuilt = 0;
};

struct RingPiece {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    uint8_t* mapped = nullptr;
};

// What a command buffer has bound and set, so that a draw records only what changed (a new
// command buffer starts with none of it: see ForgetBound).
struct BoundSet {
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    std::vector<uint32_t> offsets;
};
struct DynamicState {
    bool valid = false;
    uint32_t viewportCount = 0;
    VkViewport viewports[kViewportSlots];
    VkRect2D scissors[kViewportSlots];
    float blendConstants[4];
    uint32_t stencilRef;
    VkPrimitiveTopology topology;
    uint32_t vertexValid = 0;  // bit per slot whose buffer below is bound
    VkBuffer vertexBuffers[kVertexBufferSlots];
    VkDeviceSize vertexOffsets[kVertexBufferSlots];
    VkDeviceSize vertexStrides[kVertexBufferSlots];
    bool indexValid = false;
    VkBuffer indexBuffer;
    VkDeviceSize indexOffset;
    VkIndexType indexType;
};
// The last graphics pipeline found, by the ids of what made it (ids are never reused, so a
// match is the same shaders, layout, states and targets).
struct PipelineProbe {
    uint32_t ids[8];  // vertex, geometry, pixel shader, input layout, blend, depth, raster, 0
    uint32_t renderIds[kRenderTargetSlots + 1];
    uint32_t sampleMask;
    VkPrimitiveTopology topologyClass;
    bool operator==(const PipelineProbe& o) const {
        static_assert(sizeof(PipelineProbe) % 4 == 0, "compared as words");
        uint32_t a[sizeof(PipelineProbe) / 4], b[sizeof(PipelineProbe) / 4];
        std::memcpy(a, this, sizeof a);
        std::memcpy(b, &o, sizeof b);
        uint32_t differ = 0;
        for (size_t i = 0; i < std::size(a); ++i) differ |= a[i] ^ b[i];
        return differ == 0;
    }
};

struct DeferredNative;

// One command buffer being recorded with draws: the frame's primary (the immediate context's
// thread) or a deferred context's secondary (its worker's thread). Everything a draw reads and
// writes on the way lives here, so that recorders on several threads share nothing but the
// pipeline and layout maps.
struct Recorder {
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    bool rendering = false;
    bool secondaryContents = false;  // the primary's rendering runs secondaries, not draws
    uint32_t renderIds[kRenderTargetSlots + 1] = {};  // ids of the bound targets and depth view
    VkExtent2D renderExtent{};
    VkFormat renderFormats[kRenderTargetSlots] = {};
    uint32_t renderColorCount = 0;
    VkFormat renderDepthFormat = VK_FORMAT_UNDEFINED;
    bool renderStencil = false;
    VkSampleCountFlagBits renderSamples = VK_SAMPLE_COUNT_1_BIT;
    VkPipeline boundPipeline = VK_NULL_HANDLE;
    BoundSet boundSets[2];  // graphics, compute
    DynamicState dynamic;
    PipelineProbe lastProbe{};
    const PipelineRecord* lastPipeline = nullptr;
    // Where sets and ring pieces come from (the frame's, or the worker's for this frame).
    SetCache* sets = nullptr;
    SetPools* pools = nullptr;
    Ring* ring = nullptr;
    DeferredNative* worker = nullptr;  // null: the frame's primary
    // Per-draw scratch, kept from draw to draw.
    std::string keyScratch;
    std::vector<VkWriteDescriptorSet> writes;
    std::vector<VkDescriptorBufferInfo> bufferInfos;
    std::vector<VkDescriptorImageInfo> imageInfos;
    std::vector<VkBufferView> texelViews;
    std::vector<uint64_t> setKey;
    std::vector<uint32_t> dynamicOffsets;
    // Counted here, summed by the frame thread.
    uint64_t drawsSubmitted = 0;
    uint64_t drawsWithoutProgram = 0;
    uint64_t descriptorSetsWritten = 0;
    uint64_t pipelinesBuilt = 0;
};

// What a worker's draws use for one frame: its own command pool (secondaries), descriptor pools,
// set cache and piece of host memory. Made again for a later frame once the GPU is done with the
// frame it was last used for.
struct WorkerFrame {
    uint64_t serial = 0;
    VkCommandPool pool = VK_NULL_HANDLE;
    std::vector<VkCommandBuffer> secondaries;
    size_t secondariesUsed = 0;
    Ring ring;
    SetPools pools;
    SetCache sets;
};

// A run of a command list's draws recorded into one secondary: draws [firstDraw, endDraw) of
// the list, all into the same targets.
struct ListPiece {
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    uint32_t firstDraw = 0, endDraw = 0;
    uint32_t fixupFirst = 0, fixupEnd = 0;
    uint32_t renderIds[kRenderTargetSlots + 1] = {};
};

// A ring buffer the list reads without writing it first: its bytes are those it has when the
// list runs, copied into the worker's piece when the frame thread executes the list.
struct RingFixup {
    const Buffer* buffer;
    uint8_t* mapped;
};

// A ring buffer the list writes: the piece that holds the bytes, which becomes the buffer's
// current copy in order when the list runs.
struct RingWrite {
    const Buffer* buffer;
    RingPiece piece;
};

// A command list's native side: its draws recorded by the worker into secondaries. Not usable
// (the frame thread replays the list into the primary instead) when it was recorded for another
// frame, ran once already, began in a state its replay does not, or holds what a secondary
// cannot (draws under a predicate, queries).
struct ListNative {
    uint64_t serial = 0;  // the frame it was recorded for
    bool usable = true;
    bool executed = false;
    std::vector<ListPiece> pieces;
    std::vector<RingFixup> fixups;
    std::vector<RingWrite> writes;
    uint32_t draws = 0;
    uint64_t drawsSubmitted = 0, drawsWithoutProgram = 0, descriptorSetsWritten = 0, pipelinesBuilt = 0;
};

// A deferred context's recording state (used by one thread at a time, as the context is).
struct DeferredNative {
    std::vector<std::unique_ptr<WorkerFrame>> frames;
    WorkerFrame* frame = nullptr;  // the current list's
    Recorder rec;
    std::unique_ptr<ListNative> list;  // the recording's, until FinishCommandList
    bool pieceOpen = false;
    // Ring buffers' copies this list's draws read (the buffer's own pieces after its writes).
    std::vector<std::pair<const Buffer*, RingPiece>> local;
};

class VulkanBackend final : public Backend {
public:
    VulkanBackend(Device* device, const DeviceSetting& setting);
    ~VulkanBackend() override;
    Result Init(std::string* why);

    const char* Name() const override { return "vulkan"; }
    Result OnCreate(Object* object) override;
    void OnDestroy(Object* object) override;
    void Execute(Context& immediate, const Command& command, Object* const* objects,
                 const uint8_t* data) override;
    void Draw(Context& immediate, CommandOp op, const uint32_t* args) override;
    void BeforeMapRead(Resource* resource, uint32_t subresource) override;
    Result QueryAnswer(Query* query, bool flush, bool wait, uint64_t* answer) override;
    Result Present(SwapChain* chain, uint32_t syncInterval) override;
    Result OnSwapChainResized(SwapChain* chain) override;
    void GetStats(BackendStats* out) const override;
    uint32_t FormatSupport(Format format) const override;
    uint32_t MaxSampleCount(Format format) const override;
    void WaitIdle() override;
    void FinishList(Context& deferred, CommandList* list, bool fromDefault) override;
    void BeginList(Context& immediate, CommandList* list) override;
    void EndList(Context& immediate, CommandList* list, Object* const* held, size_t heldCount) override;

    void CountValidationMessage() { m_validationMessages.fetch_add(1, std::memory_order_relaxed); }

private:
    // Creation (vk_device.cpp).
    Result CreateBufferNative(Buffer* buffer);
    Result CreateTextureNative(Texture* texture);
    Result CreateViewNative(View* view);
    Result CreateShaderNative(Shader* shader);
    Result CreateSwapNative(SwapChain* chain);
    void DestroySwapNative(SwapChain* chain, void* native);
    Result PresentToWindow(SwapChain* chain, SwapNative* swap, uint32_t syncInterval);
    Result ResizeWindowChain(SwapChain* chain, SwapNative* swap);
    bool MakeWindowChain(SwapNative* swap, bool vsync);
    VkFormat ResolveImageFormat(Format format, bool depth) const;
    // The upload command buffer of the frame being recorded (the caller holds m_uploadMutex).
    VkCommandBuffer UploadCommands();
    bool MakeStagingCopy(const void* bytes, VkDeviceSize size, VkBuffer* buffer, Allocation* memory);
    void Retire(std::function<void()> what);
    VkSampler SamplerFor(SamplerState* state);

    // Frames.
    void BeginFrame();
    void SavePipelineCache();
    // Submits the frame being recorded and begins the next (waiting for the frame that last
    // used its slot). False when the device is lost.
    bool Flush(VkSemaphore wait = VK_NULL_HANDLE, VkSemaphore signal = VK_NULL_HANDLE);
    void WaitSerial(uint64_t serial);
    bool SerialDone(uint64_t serial);
    RingPiece RingAlloc(Ring& ring, VkDeviceSize size, VkDeviceSize alignment);
    RingPiece RingAlloc(VkDeviceSize size, VkDeviceSize alignment) {
        return RingAlloc(m_frames[m_frameIndex].ring, size, alignment);
    }
    VkDescriptorSet AllocateSet(SetPools& pools, VkDescriptorSetLayout layout);

    // Recording (vk_commands.cpp).
    void EndRendering();
    void NeedBarrier() { m_barrierNeeded = true; }
    void BarrierIfNeeded();
    bool EnsureRendering(const BoundState& state, bool secondaries = false);
    const PipelineRecord* GraphicsPipeline(Recorder& r, const BoundState& state);
    const PipelineRecord* ComputePipeline(Shader* shader);
    const LayoutRecord* LayoutFor(std::vector<LayoutEntry> entries);
    bool BindDescriptors(Recorder& r, const BoundState& state, const LayoutRecord& layout,
                         VkPipelineBindPoint point);
    // Where a buffer's bytes are for the GPU this frame (ring buffers take their bytes into the
    // ring the first time a frame reads them).
    void ResolveBuffer(Recorder& r, Buffer* buffer, VkBuffer* out, VkDeviceSize* offset);
    void ResolveBuffer(Buffer* buffer, VkBuffer* out, VkDeviceSize* offset) {
        ResolveBuffer(m_main, buffer, out, offset);
    }
    void WriteBuffer(Buffer* buffer, MapKind kind);
    void WriteTexture(Texture* texture, uint32_t subresource);
    void CopyResource(Resource* destination, Resource* source);
    void WaitForCpu(uint64_t lastGpuUse);
    void ClearRenderTarget(RenderTargetView* view, const float* color);
    void ClearDepthStencil(DepthStencilView* view, uint32_t flags, float depth, uint8_t stencil);
    void ClearUnordered(UnorderedAccessView* view, const uint32_t* values);
    void GenerateMips(ShaderResourceView* view);
    void Resolve(Texture* destination, uint32_t dstSub, Texture* source, uint32_t srcSub);
    void QueryBegin(Query* query);
    void QueryEnd(Query* query);
    void Dispatch(Context& immediate, uint32_t x, uint32_t y, uint32_t z);
    void DrawIndirect(Context& immediate, Buffer* args, uint32_t offset);
    bool PrepareDraw(Recorder& r, const BoundState& state, bool indexed);
    static void RecordDraw(VkCommandBuffer cmd, CommandOp op, const uint32_t* a);

    // Deferred contexts (vk_workers.cpp).
    void DeferredDraw(Context& deferred, CommandOp op, const uint32_t* args);
    void DeferredExecute(Context& deferred, const Command& command, Object* const* objects,
                         const uint8_t* data);
    DeferredNative* WorkerOf(Context& deferred);
    ListNative& WorkerList(DeferredNative& worker);
    bool WorkerFrameFor(DeferredNative& worker, ListNative& list);
    bool BeginPiece(DeferredNative& worker, ListNative& list, const BoundState& state);
    void ClosePiece(DeferredNative& worker);
    void ExecutePiece(Context& immediate, const ListPiece& piece);
    void DestroyWorker(DeferredNative* worker);
    const ShaderNative* ProgramOf(Shader* shader, Stage stage);
    // VARO_GFX_TRACE_FRAME=N[,M...]: those presents' frames are written to stderr call by call
    // (the draws with their programs, targets, viewport, states and textures; clears; copies),
    // to find the pass that loses the picture.
    bool Tracing() const {
        return !m_traceFrames.empty() &&
               std::find(m_traceFrames.begin(), m_traceFrames.end(), m_presents + 1) != m_traceFrames.end();
    }
    void TraceDraw(const BoundState& state, const char* what, const uint32_t* args, bool drawn);
    void TraceCall(const char* what, const Object* a, const Object* b, const char* extra);

    Device* m_device;
    DeviceSetting m_setting;
    VkInstance m_instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT m_messenger = VK_NULL_HANDLE;
    VkPhysicalDevice m_physical = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties m_properties{};
    VkPhysicalDeviceFeatures m_features{};  // what was enabled
    bool m_customBorder = false;
    VkDevice m_vk = VK_NULL_HANDLE;
    uint32_t m_queueFamily = 0;
    VkQueue m_queue = VK_NULL_HANDLE;
    bool m_surfaceExtensions = false;
    bool m_swapchainExtension = false;
    MemoryAllocator m_memory;
    VkPipelineCache m_pipelineCache = VK_NULL_HANDLE;

    Frame m_frames[kFramesInFlight];
    uint32_t m_frameIndex = 0;
    uint64_t m_serial = 1;  // the frame being recorded
    uint64_t m_completed = 0;  // frames known done
    bool m_lost = false;
    std::mutex m_uploadMutex;  // the frames' upload command buffers and the swap of frames
    std::mutex m_retireMutex;
    std::vector<std::function<void()>> m_pendingRetire;  // from other threads, for the next submit

    // Recording state of the frame's primary (immediate thread only).
    bool m_barrierNeeded = false;
    Recorder m_main;
    // While the frame thread executes a command list recorded into secondaries: the list, and
    // how far its replay has come (draws, pieces and ring writes).
    ListNative* m_list = nullptr;
    uint32_t m_listDraw = 0;
    size_t m_listPiece = 0;
    size_t m_listWrite = 0;
    // Queries begun in the primary and not ended: the draws of secondaries run meanwhile would
    // have to be recorded knowing it, so lists are replayed into the primary instead.
    uint32_t m_activeQueries = 0;
    // What workers read of the frames: the serial being recorded and the last one done.
    std::atomic<uint64_t> m_recordingSerial{1};
    std::atomic<uint64_t> m_completedShared{0};
    void NoteCompleted(uint64_t serial) {
        m_completed = std::max(m_completed, serial);
        m_completedShared.store(m_completed, std::memory_order_release);
    }
    // The pipeline and layout maps are shared by every recorder: taken only on a miss of a
    // recorder's last pipeline.
    std::mutex m_pipelineMutex;
    void ForgetBound(Recorder& r);

    // Pipelines and layouts (under m_pipelineMutex).
    std::unordered_map<std::string, PipelineRecord> m_pipelines;
    std::unordered_map<std::string, std::unique_ptr<LayoutRecord>> m_layouts;

    // Stand-ins: a zeroed buffer and images for empty slots, plain shaders.
    VkBuffer m_nullBuffer = VK_NULL_HANDLE;
    Allocation m_nullBufferMemory;
    VkBufferView m_nullTexelView = VK_NULL_HANDLE;
    VkImage m_nullImages[5] = {};  // 2D array (6 layers, cube-compatible), 3D, 1D array, 2D uint, 2D sint
    Allocation m_nullImageMemory[5];
    VkImageView m_nullViews[10] = {};  // by SPIR-V dim/arrayed, then 2D uint and sint: see NullView
    VkImage m_nullStorageImage = VK_NULL_HANDLE;
    Allocation m_nullStorageMemory;
    VkImageView m_nullStorageView = VK_NULL_HANDLE;
    // The stand-in for an empty slot read with a depth reference: a depth image at 1.0 (nothing
    // nearer), as 2D, 2D array and cube (null where the driver cannot make it).
    VkImage m_nullDepthImage = VK_NULL_HANDLE;
    Allocation m_nullDepthMemory;
    VkImageView m_nullDepthViews[3] = {};
    VkSampler m_nullSampler = VK_NULL_HANDLE;
    ShaderNative m_plainVertex;
    ShaderNative m_plainPixel;
    VkImageView NullView(const SpirvImageShape& shape) const;

    std::atomic<uint64_t> m_pipelinesBuilt{0};
    uint64_t m_pipelinesLastFrame = 0;
    std::atomic<uint64_t> m_validationMessages{0};
    uint64_t m_framesSubmitted = 0;
    uint64_t m_pipelinesAtSave = 0;
    uint64_t m_framesAtSave = 0;
    uint64_t m_windowPresents = 0;
    uint64_t m_windowChainsMade = 0;
    uint64_t m_dispatchesSkipped = 0;
    uint64_t m_piecesExecuted = 0;
    float m_timestampPeriod = 1.0f;
    uint64_t m_presents = 0;
    std::vector<uint64_t> m_traceFrames;

    friend struct SwapNative;
    friend VkBool32 VKAPI_CALL MessengerCallback(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                                 VkDebugUtilsMessageTypeFlagsEXT,
                                                 const VkDebugUtilsMessengerCallbackDataEXT*, void*);
};

template <typename T>
T* NativeOf(const Object* object) {
    return object != nullptr ? static_cast<T*>(object->GetNative()) : nullptr;
}

}  // namespace plat::gfx::vk
