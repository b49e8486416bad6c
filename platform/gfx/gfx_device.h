// plat::gfx::Device: creates and validates buffers, textures, views, shaders, input layouts,
// state objects, queries and deferred contexts, and owns the immediate context. A bad
// description fails with a result code and no object, never a crash. Creation is safe from any
// thread; live objects are counted, and Shutdown (also run by the destructor) reports whatever
// is still alive and frees it. Tests steer it: injected creation failures, query answers,
// multisample support and a memory budget. The recorder runs no shader and produces no pixels; a
// device with the Vulkan back end (DeviceSetting::backend) draws.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/gfx_objects.h"
#include "platform/gfx/gfx_types.h"

namespace plat::gfx {

class Backend;

// What does the work behind the device: the recorder alone, or the Vulkan back end.
enum class BackendKind : uint8_t { kRecord = 0, kVulkan = 1 };

struct DeviceSetting {
    FeatureLevel featureLevel = FeatureLevel::k11_0;
    // Sample counts 2, 4, ... up to this have one quality level on multisample formats.
    uint32_t maxSampleCount = 8;
    // Bytes of resources alive at once; creating beyond it answers kOutOfMemory.
    uint64_t memoryBudget = uint64_t{4} << 30;
    // Commands the immediate context's log keeps (later ones are counted as dropped).
    uint32_t immediateLogLimit = 1u << 20;
    // (Last, so that the settings written as brace lists keep their meaning.)
    BackendKind backend = BackendKind::kRecord;
    // Vulkan: the validation layers and a messenger that passes every message to the
    // validation hook (SetValidationHook).
    bool validation = false;
    // Vulkan: where the pipeline cache is read at creation and written once a scene has
    // settled (none if empty).
    std::string pipelineCacheFile;
};

struct LiveObjectInfo {
    ObjectType type;
    uint32_t id;
    uint32_t refs;
    std::string name;
};

struct LeakReport {
    std::vector<LiveObjectInfo> objects;
    bool empty() const { return objects.empty(); }
    uint32_t Count(ObjectType type) const;
};

// Called by Shutdown when objects are left; the default writes one line per object to stderr.
using LeakReportHook = void (*)(const LeakReport& report);
void SetLeakReportHook(LeakReportHook hook);  // null restores the default

// Called with each message of the validation layers; the default writes it to stderr.
using ValidationHook = void (*)(const char* message);
void SetValidationHook(ValidationHook hook);  // null restores the default

// What the back end did (all zero for the recorder).
struct BackendStats {
    uint64_t pipelinesBuilt = 0;  // graphics and compute pipelines made (not found in the cache)
    uint64_t pipelinesBuiltLastFrame = 0;  // made during the last presented frame
    uint64_t memoryBlocks = 0;  // device-memory allocations alive (the sub-allocator's blocks)
    uint64_t memoryAllocations = 0;  // device-memory allocations made since creation
    uint64_t framesSubmitted = 0;
    uint64_t windowPresents = 0;  // images shown in a window
    uint64_t windowChainsMade = 0;  // window swap chains made (again at a resize or a vsync change)
    uint64_t drawsSubmitted = 0;
    uint64_t drawsWithoutProgram = 0;  // draws whose shaders carry no SPIR-V (drawn plain)
    uint64_t dispatchesSkipped = 0;  // dispatches whose compute shader carries no SPIR-V
    // Descriptor sets allocated and written: a draw whose bindings match an earlier draw's in the
    // same frame binds that draw's set again (constant buffers move by dynamic offsets).
    uint64_t descriptorSetsWritten = 0;
    // Runs of a command list's draws that its deferred context's thread recorded into secondary
    // command buffers, executed in order by the immediate context (a list it could not record so
    // is replayed draw by draw instead).
    uint64_t workerPiecesExecuted = 0;
    uint64_t validationMessages = 0;
    bool deviceLost = false;  // the driver lost the device: nothing more is drawn
};

// Whether a Vulkan device can be made here (a loader, a driver and a graphics queue); when not,
// `why` (if given) gets what is missing.
bool IsVulkanAvailable(std::string* why = nullptr);
// What the last failed CreateDevice of a Vulkan device found missing (empty after a success).
std::string GetLastDeviceError();

struct DeviceStats {
    uint64_t created = 0;  // objects created successfully
    uint64_t failedCreates = 0;  // creations refused (validation or injected)
    uint64_t resourceBytes = 0;  // bytes of live resources
};

class Device {
public:
    explicit Device(const DeviceSetting& setting = {});
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Resources. `initial` holds one record per subresource (mip levels of slice 0, then of
    // slice 1, ...); immutable resources need it, others may pass null (zeroed bytes).
    Result CreateBuffer(const BufferDesc& desc, const SubresourceData* initial, Buffer** out);
    Result CreateTexture(const TextureDesc& desc, const SubresourceData* initial, Texture** out);

    // Views; a null description views the whole resource in its own format.
    Result CreateRenderTargetView(Resource* resource, const ViewDesc* desc, RenderTargetView** out);
    Result CreateDepthStencilView(Resource* resource, const ViewDesc* desc, DepthStencilView** out);
    Result CreateShaderResourceView(Resource* resource, const ViewDesc* desc, ShaderResourceView** out);
    Result CreateUnorderedAccessView(Resource* resource, const ViewDesc* desc, UnorderedAccessView** out);

    // Shaders from our compiled-shader blob; the blob's stage must be `stage`.
    Result CreateShader(Stage stage, const void* blob, size_t size, Shader** out);
    // Checks the elements against the vertex-shader blob's declared inputs: every input must be
    // fed by an element of the same semantic and index.
    Result CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* blob, size_t size,
                             InputLayout** out);

    Result CreateBlendState(const BlendDesc& desc, BlendState** out);
    Result CreateDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out);
    Result CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** out);
    Result CreateSamplerState(const SamplerDesc& desc, SamplerState** out);

    Result CreateQuery(const QueryDesc& desc, Query** out);
    // Only predicate kinds (an occlusion predicate).
    Result CreatePredicate(const QueryDesc& desc, Query** out);

    // flags must be 0.
    Result CreateDeferredContext(uint32_t flags, Context** out);
    Context* GetImmediateContext() const { return m_immediate.get(); }
    BackendKind GetBackendKind() const { return m_setting.backend; }
    // Null for the recorder.
    Backend* GetBackend() const { return m_backend.get(); }
    BackendStats GetBackendStats() const;

    Result CheckFormatSupport(Format format, uint32_t* outSupport) const;
    Result CheckFormatSupportFront(Format format, uint32_t* outSupport) const;
    // Quality levels of `count` samples for the format: 0 when unsupported.
    Result CheckMultisampleQualityLevels(Format format, uint32_t count, uint32_t* outLevels) const;
    FeatureLevel GetFeatureLevel() const { return m_setting.featureLevel; }
    // The adapter the device was made on (with an added reference); a device made without one
    // answers the first adapter of a factory of the current setting.
    Result GetAdapter(Adapter** out);

    // Test controls.
    // The next `count` creations of objects of `type` (kCount: of any type) fail with `result`.
    void InjectCreateFailure(ObjectType type, uint32_t count, Result result = Result::kOutOfMemory);
    void FailNextCreates(uint32_t count) { InjectCreateFailure(ObjectType::kCount, count); }
    // What queries of a kind answer unless scripted one by one.
    void SetQueryDefaults(QueryKind kind, const QueryScript& script);
    // Timestamps run from `start` and advance by `step` ticks at each issued timestamp.
    void SetTimestampClock(uint64_t start, uint64_t step);

    uint32_t GetLiveCount() const;
    uint32_t GetLiveCount(ObjectType type) const;
    std::vector<LiveObjectInfo> GetLiveObjects() const;
    DeviceStats GetStats() const;
    const DeviceSetting& GetSetting() const { return m_setting; }

    // Clears the immediate context, reports what is still alive through the hook and frees it
    // (references held elsewhere then dangle: the report is the finding). Idempotent; objects
    // are not created after it.
    LeakReport Shutdown();
    // Makes the back end the setting names (CreateDeviceWithSetting).
    Result AttachBackend();
    bool IsShutDown() const { return m_shutDown.load(std::memory_order_acquire); }
    bool IsTearingDown() const { return m_tearingDown.load(std::memory_order_acquire); }

    // Device-internal (objects and contexts).
    void Destroy(Object* object);
    // Destroys objects whose last reference is gone (those of one shard under one lock).
    void DestroyMany(Object* const* objects, size_t count);
    // A cleared command log for the next recording: the storage of a destroyed command list
    // when one is kept, so a context's log does not grow from nothing every frame. It is given
    // room for the largest recording a kept log has held: which context takes which log depends
    // on the order lists are released in, and a log that met its first large recording late
    // would grow the heap in a steady scene.
    CommandLog TakeSpareLog();
    uint64_t NextTimestamp();
    QueryScript GetQueryDefaults(QueryKind kind) const;
    void AttachAdapter(Adapter* adapter);
    uint32_t NextObjectId();

private:
    friend class Object;
    friend class Context;
    friend class SwapChain;
    friend class Factory;
    // Runs the injected failures and the shut-down check; kOk when creation may go on.
    Result BeginCreate(ObjectType type);
    // Registers a new object and hands it out (or frees it and fails when out is null).
    template <typename T>
    Result Publish(T* object, T** out) {
        if (m_backend != nullptr) {
            if (const Result r = BackendCreate(object); Failed(r)) return r;
        }
        Register(object);
        *out = object;
        return Result::kOk;
    }
    // Hands out a live state object of this thread's shard with an equal description (one more
    // reference), or makes, registers and keeps a new one. As the platform's runtime shares
    // identical state objects, a context that makes one for every state change it applies costs
    // a lookup for a state it made before, not an object to make and later free.
    template <typename T, typename Desc>
    Result PublishState(const Desc& desc, T** out);
    void Register(Object* object);
    // The back end's side of a new object; on failure the object is freed (its bytes returned).
    Result BackendCreate(Object* object);
    Result ReserveBytes(uint64_t bytes);
    void ReturnBytes(uint64_t bytes);
    static constexpr uint64_t kCreditChunk = 64u * 1024u;  // taken from the budget at a time
    static constexpr uint64_t kCreditKept = 4 * kCreditChunk;  // more goes back to the budget
    Result CreateView(ObjectType type, Resource* resource, const ViewDesc* desc, View* view);

    // Every live object, newest (highest id) first, with all shards locked by the caller.
    std::vector<Object*> CollectLive() const;
    // Clears the log of a destroyed command list and keeps its storage for TakeSpareLog.
    void KeepSpareLog(CommandLog&& log);
    // Recomputes m_injectionsArmed (under m_mutex).
    void NoteInjections();

    // Live objects lie in shards, one per creating thread (round robin), each with its own
    // lock and counts, so creations and releases on several threads seldom touch one another's
    // memory. An object is released from the shard it joined.
    static constexpr uint32_t kLiveShards = 16;
    static constexpr uint32_t kStateKinds = 4;
    static constexpr uint32_t kStatesKept = 32;  // per kind and shard; past it the oldest is dropped
    // The kind's row in LiveShard::states, or kStateKinds for objects that are not states.
    static uint32_t StateKind(ObjectType type) {
        const uint32_t kind = static_cast<uint32_t>(type) - static_cast<uint32_t>(ObjectType::kBlendState);
        return kind < kStateKinds ? kind : kStateKinds;
    }
    struct alignas(64) LiveShard {
        std::mutex mutex;
        Object* head = nullptr;
        uint64_t created = 0;
        uint32_t counts[static_cast<uint32_t>(ObjectType::kCount)] = {};
        // Memory of objects destroyed on other threads (already destructed), linked through
        // their first word: the threads that create in this shard hand it back to their own
        // heap, which is cheaper than a free into another thread's heap.
        std::atomic<void*> pendingFree{nullptr};
        std::atomic<uint32_t> pendingCount{0};
        // Resource bytes taken from the budget (m_resourceBytes) for this shard's creations and
        // not in use: most creations and releases move bytes here, not in the shared count.
        uint64_t credit = 0;
        // The shard's live state objects by kind (blend, depth-stencil, rasterizer, sampler),
        // most recently made last, for PublishState; an object leaves with its unlink.
        Object* states[kStateKinds][kStatesKept] = {};
        uint8_t stateCounts[kStateKinds] = {};
    };
    // Takes a state out of its shard's kept ones (the caller holds the shard's lock).
    static void ForgetState(LiveShard& shard, Object* object);
    // This thread's shard (assigned at its first creation).
    LiveShard& OwnShard();
    static void TakeShard();
    // Gives bytes back to a shard's credit (the caller holds the shard's lock).
    void ReturnBytes(LiveShard& shard, uint64_t bytes);
    // Adds `bytes` to the shared count when the budget allows.
    bool TakeFromBudget(uint64_t bytes);
    // Takes an object out of its shard (the caller holds the shard's lock).
    void Unlink(LiveShard& shard, Object* object);
    // What follows the unlink: a command list's log storage is kept, the memory freed.
    void Finish(Object* object);
    // Gives back every block the shard holds.
    static void FreePending(LiveShard& shard);
    // Destructs the object now and frees its memory through its shard.
    void FreeObject(Object* object);
    static constexpr uint32_t kPendingLimit = 4096;  // past it the destroying thread frees

    DeviceSetting m_setting;
    mutable std::mutex m_mutex;  // injections, query defaults
    mutable LiveShard m_live[kLiveShards];
    // Ids are handed to each thread in blocks of kIdBlock; a thread's block belongs to the
    // device with the serial it was taken from.
    static constexpr uint32_t kIdBlock = 64;
    const uint64_t m_serial;
    alignas(64) std::atomic<uint32_t> m_nextId{1};
    // Non-zero while an injected failure is armed: only then does a creation take m_mutex.
    alignas(64) std::atomic<uint32_t> m_injectionsArmed{0};
    std::mutex m_spareMutex;
    std::vector<CommandLog> m_spareLogs;  // at most kSpareLogs
    CommandLog::Capacity m_logRoom;  // the largest of each buffer a kept log has held (m_spareMutex)
    static constexpr size_t kSpareLogs = 4;
    // The most room a kept log passes on to later recordings (calls, objects, bytes).
    static constexpr CommandLog::Capacity kSpareLogRoom{size_t{1} << 20, size_t{1} << 22, size_t{64} << 20};
    struct Injection {
        ObjectType type;
        uint32_t count;
        Result result;
    };
    std::vector<Injection> m_injections;
    QueryScript m_queryDefaults[6];
    std::atomic<uint64_t> m_timestamp{0};
    std::atomic<uint64_t> m_timestampStep{1000000};
    alignas(64) std::atomic<uint64_t> m_resourceBytes{0};
    alignas(64) std::atomic<uint64_t> m_failed{0};
    std::atomic<bool> m_shutDown{false};
    std::atomic<bool> m_tearingDown{false};
    std::unique_ptr<Backend> m_backend;  // before m_immediate: made first, gone last
    std::unique_ptr<Context> m_immediate;
    Adapter* m_adapter = nullptr;
};

enum class DriverKind : uint8_t { kUnknown = 0, kHardware = 1 };

// Makes a device on `adapter` (driver kUnknown) or on the default adapter (adapter null, driver
// kHardware), at the first of `levels` the adapter supports (11_0 here). Fails with kInvalidArg
// for a mismatched driver kind, kNotSupported when no level fits, or what the setting scripts.
Result CreateDevice(Adapter* adapter, DriverKind driver, uint32_t flags, const FeatureLevel* levels,
                    uint32_t levelCount, Device** out, FeatureLevel* outLevel);
// A device of exactly this setting (CreateDevice adds the adapter and level checks): a Vulkan
// device fails with kNotSupported (no driver, no queue) or kOutOfMemory, GetLastDeviceError
// saying what is missing.
Result CreateDeviceWithSetting(const DeviceSetting& setting, Device** out);
void DestroyDevice(Device* device);
void SetLastDeviceError(const std::string& text);

}  // namespace plat::gfx
