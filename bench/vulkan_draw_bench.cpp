// The draw path's CPU cost on the Vulkan device: a frame of 2,000 textured draws, each with its own
// constants (a 16-byte block rewritten before the draw) and the texture changing between two,
// drawn through plat::gfx on its Vulkan back end, against the same frame issued by hand-written
// Vulkan (pipeline, descriptor sets and a dynamic uniform buffer made beforehand, one
// bind-descriptor-sets and one draw a draw). Each frame is submitted and waited for in both, on
// a 64x64 target with a quad of a few pixels, so the rasteriser's share stays small (on lavapipe
// the driver runs on the CPU as well, on threads of its own: the rows are the calling thread's
// CPU time, what the draw path costs the frame). The path's row also reports, after its warm-up frames,
// the pipelines built and the device-memory allocations made per frame (both should be 0).
#include <benchmark/benchmark.h>
#include <vulkan/vulkan.h>

#include <atomic>
#include <barrier>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/shader_blob_writer.h"

namespace {

// The included text supplies the initialiser, so the closing semicolon has to follow on a line
// after the #include, which needs a line to itself. Both the plat::gfx frames and the hand-written
// one take their shaders from these two arrays, so the rows compare the same shader work.
const uint32_t kTexturedVert[] =
#include "textured_vert.inc"
    ;
const uint32_t kTexturedFrag[] =
#include "textured_frag.inc"
    ;

// Shared by all the frames, and also by the uniform buffer's size in RawVulkan and each worker's
// share of draws. A new value should stay divisible by the worker counts registered below.
constexpr uint32_t kDraws = 2000;
// The quad spans 0.1 of a clip space that is 2 wide, so on 64 pixels it covers about 0.1 / 2 * 64
// = 3.2 pixels a side.
constexpr uint32_t kSide = 64;
constexpr uint32_t kTexSide = 4;
// Run before timing starts, so that first-use work falls outside the measured frames and outside
// the per-frame counters.
constexpr uint32_t kWarmUpFrames = 3;

// Sixteen bytes with no padding: the position at offset 0 and the texture coordinates at offset 8.
// Those offsets are written out as numbers in the input elements and in the raw attribute
// descriptions, while the stride comes from sizeof, so a change of fields must be carried to each
// of them.
struct Vertex {
    float x, y, u, v;
};
// A quad of a few pixels in the target's middle, as two triangles.
constexpr Vertex kQuad[6] = {{-0.05f, 0.05f, 0, 0}, {0.05f, 0.05f, 1, 0},  {-0.05f, -0.05f, 0, 1},
                             {0.05f, 0.05f, 1, 0},  {0.05f, -0.05f, 1, 1}, {-0.05f, -0.05f, 0, 1}};

// Taking the array by reference keeps its length, so sizeof gives the size in bytes: 100 words
// give a view of 400. The view owns nothing and has no terminator; it stays valid because the
// arrays passed to it have static storage.
template <size_t N>
std::string_view Words(const uint32_t (&words)[N]) {
    return {reinterpret_cast<const char*>(words), sizeof words};
}

// ---- The path: plat::gfx on Vulkan ---------------------------------------------------------

void BM_VulkanDeviceFrameOf2000Draws(benchmark::State& state) {
    using namespace plat::gfx;
    DeviceSetting setting;
    setting.backend = BackendKind::kVulkan;
    Device* device = nullptr;
    // A machine with no usable Vulkan device gets a skipped row with a message, and the other
    // benchmarks still run.
    if (CreateDeviceWithSetting(setting, &device) != Result::kOk) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Context& c = *device->GetImmediateContext();
    c.SetRecording(false);  // as the program runs it: no command log
    // The two inputs declared here, each of two components, pair by name and index with the
    // elements given to CreateInputLayout, which is handed this same blob. A change to one needs
    // the same change to the other.
    const std::vector<uint8_t> vsBlob =
        ShaderBlobWriter(Stage::kVertex, "bench_vs").Input("POSITION", 0, 2).Input("TEXCOORD", 0, 2).Payload(Words(kTexturedVert)).Build();
    // Slot 1 and 16 bytes must agree with the buffer cb and with the slot passed to
    // SetConstantBuffers in the frame.
    const std::vector<uint8_t> psBlob =
        ShaderBlobWriter(Stage::kPixel, "bench_ps").ConstantBuffer(1, 16).Payload(Words(kTexturedFrag)).Build();
    Shader* vs = nullptr;
    Shader* ps = nullptr;
    device->CreateShader(Stage::kVertex, vsBlob.data(), vsBlob.size(), &vs);
    device->CreateShader(Stage::kPixel, psBlob.data(), psBlob.size(), &ps);
    const InputElementDesc elements[] = {{"POSITION", 0, Format::kR32G32Float, 0, 0},
                                         {"TEXCOORD", 0, Format::kR32G32Float, 0, 8}};
    InputLayout* layout = nullptr;
    device->CreateInputLayout(elements, 2, vsBlob.data(), vsBlob.size(), &layout);
    Buffer* vb = nullptr;
    const SubresourceData quad{kQuad, 0, 0};
    // An immutable buffer takes its contents at creation, which is why the quad is passed here and
    // not written later.
    device->CreateBuffer({sizeof kQuad, Usage::kImmutable, bind::kVertexBuffer, 0, 0, 0}, &quad, &vb);
    Buffer* cb = nullptr;
    // One 16-byte buffer serves all the draws of the frame. It is dynamic and CPU-writable because
    // it is mapped again before each of them.
    device->CreateBuffer({16, Usage::kDynamic, bind::kConstantBuffer, cpu_access::kWrite, 0, 0}, nullptr, &cb);
    TextureDesc targetDesc;
    targetDesc.width = targetDesc.height = kSide;
    targetDesc.format = Format::kR8G8B8A8Unorm;
    targetDesc.bindFlags = bind::kRenderTarget;
    Texture* target = nullptr;
    device->CreateTexture(targetDesc, nullptr, &target);
    RenderTargetView* rtv = nullptr;
    device->CreateRenderTargetView(target, nullptr, &rtv);
    Texture* textures[2] = {};
    ShaderResourceView* views[2] = {};
    std::vector<uint32_t> texels(kTexSide * kTexSide);
    for (uint32_t t = 0; t < 2; ++t) {
        // The two textures differ in their fill alone. What matters to the measurement is that
        // they are two objects, so that alternating between them changes the binding at every
        // draw.
        for (uint32_t& texel : texels) texel = t == 0 ? 0xFF2040C0u : 0xFFC04020u;
        TextureDesc desc;
        desc.width = desc.height = kTexSide;
        desc.format = Format::kR8G8B8A8Unorm;
        desc.bindFlags = bind::kShaderResource;
        // The row pitch is 4 texels of 4 bytes, 16 bytes in all.
        const SubresourceData data{texels.data(), kTexSide * 4, 0};
        device->CreateTexture(desc, &data, &textures[t]);
        device->CreateShaderResourceView(textures[t], nullptr, &views[t]);
    }
    SamplerState* sampler = nullptr;
    device->CreateSamplerState(SamplerDesc{}, &sampler);
    // The frame's end is waited for through a read-back: mapping a staging copy of the constants
    // for reading blocks on the frame's fence, as the anchor's fence wait does (a poll with short
    // sleeps would count each wake-up as the path's work).
    Buffer* readBack = nullptr;
    // Sixteen bytes, the same size as cb, which is the source of the copy into it.
    device->CreateBuffer({16, Usage::kStaging, 0, cpu_access::kRead, 0, 0}, nullptr, &readBack);
    // The results of the create calls are not looked at one by one. The pointers start as null, so
    // this single test catches an object that was not made before the frame uses it. The target is
    // covered through the view made from it.
    if (vs == nullptr || ps == nullptr || layout == nullptr || vb == nullptr || cb == nullptr || rtv == nullptr ||
        views[0] == nullptr || views[1] == nullptr || sampler == nullptr || readBack == nullptr) {
        state.SkipWithError("the frame's objects could not be made");
        return;
    }

    // Records one complete frame, state included, then waits for it to finish. The return value
    // tells whether the read-back could be mapped, which is what the warm-up loop checks before
    // any timing starts.
    auto frame = [&] {
        const float clear[4] = {0, 0, 0, 1};
        c.ClearRenderTarget(rtv, clear);
        c.SetRenderTargets(1, &rtv, nullptr);
        const Viewport viewport{0, 0, float(kSide), float(kSide), 0, 1};
        c.SetViewports(1, &viewport);
        c.SetShader(Stage::kVertex, vs);
        c.SetShader(Stage::kPixel, ps);
        c.SetInputLayout(layout);
        c.SetTopology(Topology::kTriangleList);
        const uint32_t stride = sizeof(Vertex), zero = 0;
        c.SetVertexBuffers(0, 1, &vb, &stride, &zero);
        c.SetConstantBuffers(Stage::kPixel, 1, 1, &cb);
        c.SetSamplers(Stage::kPixel, 0, 1, &sampler);
        for (uint32_t i = 0; i < kDraws; ++i) {
            MappedSubresource mapped;
            // Discard mode lets the one buffer be refilled between draws although earlier draws of
            // the frame may not have run yet: each keeps the contents it was issued with.
            if (c.Map(cb, 0, MapKind::kWriteDiscard, 0, &mapped) == Result::kOk) {
                // The draw index goes into the block, so its bytes differ from one draw to the
                // next and each rewrite carries new data.
                const float level[4] = {-1.0f, float(i), 0, 0};
                std::memcpy(mapped.data, level, sizeof level);
                c.Unmap(cb, 0);
            }
            // Even draws take views[0] and odd draws views[1], so no two neighbouring draws of a
            // frame share a texture.
            c.SetShaderResources(Stage::kPixel, 0, 1, &views[i & 1]);
            c.Draw(6, 0);
        }
        // The copy comes after the last draw, so that mapping its destination for reading waits
        // for the frame's work and not just for part of it.
        c.CopyResource(readBack, cb);
        MappedSubresource back;
        const bool waited = c.Map(readBack, 0, MapKind::kRead, 0, &back) == Result::kOk;
        // Unmapped only when the map succeeded, since otherwise there is no mapping to end.
        if (waited) c.Unmap(readBack, 0);
        c.ClearLog();
        return waited;
    };
    // If the wait does not work here, the timed loop would measure frames that are not waited for,
    // so the row is skipped instead.
    for (uint32_t i = 0; i < kWarmUpFrames; ++i) {
        if (!frame()) {
            state.SkipWithError("the frame's end cannot be waited for");
            return;
        }
    }
    // Taken after the warm-up, so the counters hold just the difference made by the timed frames.
    // If one pipeline is built in the first warm-up frame and none later, both snapshots read 1
    // and the counter shows 0.
    const BackendStats before = device->GetBackendStats();
    for (auto _ : state) frame();
    const BackendStats after = device->GetBackendStats();
    // Read after the loop, when it holds the number of timed frames.
    const double frames = double(state.iterations());
    state.counters["pipelines_built_per_frame"] = double(after.pipelinesBuilt - before.pipelinesBuilt) / frames;
    state.counters["device_allocations_per_frame"] = double(after.memoryAllocations - before.memoryAllocations) / frames;
    // An item is one draw, so the reported rate is draws per second: 100 frames count as 200,000
    // items.
    state.SetItemsProcessed(int64_t{state.iterations()} * kDraws);

    // Views go before the textures they look at, and all objects go before the device is shut down
    // and destroyed.
    for (Object* o : std::initializer_list<Object*>{readBack, sampler, views[0], views[1], textures[0], textures[1], rtv,
                                                   target, cb, vb, layout, ps, vs})
        o->Release();
    device->Shutdown();
    DestroyDevice(device);
}
BENCHMARK(BM_VulkanDeviceFrameOf2000Draws)->Unit(benchmark::kMillisecond);

// ---- The same frame recorded by draw workers ------------------------------------------------

// The frame's 2,000 draws split between N deferred contexts, each recorded on a worker thread of
// its own (state set, its share of the draws with their constants and textures, the list
// finished), then the lists executed by the frame thread in order. The time is the frame's wall
// time from the workers' start to the last list executed; the GPU's work and the wait for it
// are outside it (on lavapipe they are the CPU's too, and would drown the recording). One worker
// against four gives the recording's speed-up.
void BM_VulkanDeviceFrameOnWorkers(benchmark::State& state) {
    using namespace plat::gfx;
    // The registration at the end passes 1 or 4. The value sizes the per-worker arrays and both
    // barriers, and it counts the frame thread as one of the workers.
    const uint32_t workers = static_cast<uint32_t>(state.range(0));
    DeviceSetting setting;
    setting.backend = BackendKind::kVulkan;
    Device* device = nullptr;
    if (CreateDeviceWithSetting(setting, &device) != Result::kOk) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Context& c = *device->GetImmediateContext();
    // Command recording for the log is turned off here too, so this row and the single-context row
    // run under the same setting.
    c.SetRecording(false);
    const std::vector<uint8_t> vsBlob =
        ShaderBlobWriter(Stage::kVertex, "bench_vs").Input("POSITION", 0, 2).Input("TEXCOORD", 0, 2).Payload(Words(kTexturedVert)).Build();
    const std::vector<uint8_t> psBlob =
        ShaderBlobWriter(Stage::kPixel, "bench_ps").ConstantBuffer(1, 16).Payload(Words(kTexturedFrag)).Build();
    Shader* vs = nullptr;
    Shader* ps = nullptr;
    device->CreateShader(Stage::kVertex, vsBlob.data(), vsBlob.size(), &vs);
    device->CreateShader(Stage::kPixel, psBlob.data(), psBlob.size(), &ps);
    const InputElementDesc elements[] = {{"POSITION", 0, Format::kR32G32Float, 0, 0},
                                         {"TEXCOORD", 0, Format::kR32G32Float, 0, 8}};
    InputLayout* layout = nullptr;
    device->CreateInputLayout(elements, 2, vsBlob.data(), vsBlob.size(), &layout);
    Buffer* vb = nullptr;
    const SubresourceData quad{kQuad, 0, 0};
    device->CreateBuffer({sizeof kQuad, Usage::kImmutable, bind::kVertexBuffer, 0, 0, 0}, &quad, &vb);
    TextureDesc targetDesc;
    targetDesc.width = targetDesc.height = kSide;
    targetDesc.format = Format::kR8G8B8A8Unorm;
    targetDesc.bindFlags = bind::kRenderTarget;
    Texture* target = nullptr;
    device->CreateTexture(targetDesc, nullptr, &target);
    RenderTargetView* rtv = nullptr;
    device->CreateRenderTargetView(target, nullptr, &rtv);
    Texture* textures[2] = {};
    ShaderResourceView* views[2] = {};
    std::vector<uint32_t> texels(kTexSide * kTexSide);
    for (uint32_t t = 0; t < 2; ++t) {
        for (uint32_t& texel : texels) texel = t == 0 ? 0xFF2040C0u : 0xFFC04020u;
        TextureDesc desc;
        desc.width = desc.height = kTexSide;
        desc.format = Format::kR8G8B8A8Unorm;
        desc.bindFlags = bind::kShaderResource;
        const SubresourceData data{texels.data(), kTexSide * 4, 0};
        device->CreateTexture(desc, &data, &textures[t]);
        device->CreateShaderResourceView(textures[t], nullptr, &views[t]);
    }
    SamplerState* sampler = nullptr;
    device->CreateSamplerState(SamplerDesc{}, &sampler);
    Buffer* readBack = nullptr;
    // Used by waitForGpu alone, outside the timed part of the frame.
    device->CreateBuffer({16, Usage::kStaging, 0, cpu_access::kRead, 0, 0}, nullptr, &readBack);
    // Each worker has a deferred context and a constant buffer of its own, because those are what
    // it changes while the others run. The shaders, layout, vertex buffer, views and sampler are
    // shared: during recording they are bound but not written.
    std::vector<Context*> deferred(workers, nullptr);
    std::vector<Buffer*> constants(workers, nullptr);
    bool made = vs != nullptr && ps != nullptr && layout != nullptr && vb != nullptr && rtv != nullptr &&
                views[0] != nullptr && views[1] != nullptr && sampler != nullptr && readBack != nullptr;
    // Stops at the first failure, since made is part of the loop condition.
    for (uint32_t w = 0; w < workers && made; ++w) {
        made = device->CreateDeferredContext(0, &deferred[w]) == Result::kOk &&
               device->CreateBuffer({16, Usage::kDynamic, bind::kConstantBuffer, cpu_access::kWrite, 0, 0}, nullptr,
                                    &constants[w]) == Result::kOk;
    }
    if (!made) {
        state.SkipWithError("the frame's objects could not be made");
        return;
    }

    // Worker w records draws [w * share, (w + 1) * share) into its own list.
    std::vector<CommandList*> lists(workers, nullptr);
    // With 4 workers each takes 500 draws, so worker 3 records 1500 to 1999; with 1 worker the
    // share is all 2000. The division drops a remainder, so the worker count has to divide kDraws
    // for the item count reported below to hold.
    const uint32_t share = kDraws / workers;
    // Records one worker's complete list. The state is set in full in each list, because each is
    // recorded on a separate context that shares no bindings with the others. It runs on several
    // threads at once and writes to nothing that another worker touches.
    auto record = [&](uint32_t w) {
        Context& d = *deferred[w];
        const float clear[4] = {0, 0, 0, 1};
        // Worker 0 alone clears, and its list is executed first. A clear in a later list would
        // wipe the draws of the lists before it.
        if (w == 0) d.ClearRenderTarget(rtv, clear);
        d.SetRenderTargets(1, &rtv, nullptr);
        const Viewport viewport{0, 0, float(kSide), float(kSide), 0, 1};
        d.SetViewports(1, &viewport);
        d.SetShader(Stage::kVertex, vs);
        d.SetShader(Stage::kPixel, ps);
        d.SetInputLayout(layout);
        d.SetTopology(Topology::kTriangleList);
        const uint32_t stride = sizeof(Vertex), zero = 0;
        d.SetVertexBuffers(0, 1, &vb, &stride, &zero);
        d.SetConstantBuffers(Stage::kPixel, 1, 1, &constants[w]);
        d.SetSamplers(Stage::kPixel, 0, 1, &sampler);
        // The index runs over the whole frame, not from zero for each worker, so the constants and
        // the texture order match those of the frame recorded on one context.
        for (uint32_t i = w * share; i < (w + 1) * share; ++i) {
            MappedSubresource mapped;
            if (d.Map(constants[w], 0, MapKind::kWriteDiscard, 0, &mapped) == Result::kOk) {
                const float level[4] = {-1.0f, float(i), 0, 0};
                std::memcpy(mapped.data, level, sizeof level);
                d.Unmap(constants[w], 0);
            }
            d.SetShaderResources(Stage::kPixel, 0, 1, &views[i & 1]);
            d.Draw(6, 0);
        }
        // Each worker stores into its own element of lists, so no lock is needed. The finish
        // barrier is what makes the pointers visible to the frame thread before it reads them.
        d.FinishCommandList(false, &lists[w]);
    };
    // Workers 1..N-1 on threads of their own, started and collected each frame through two
    // barriers; worker 0 is the frame thread itself, as a draw stage's first worker would be.
    std::barrier start(workers), finish(workers);
    // Read by the workers just after the start barrier, so it has to be set before the frame
    // thread arrives there for the last time.
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (uint32_t w = 1; w < workers; ++w) {
        // The index is captured by value because the loop goes on changing its own copy. All else
        // is captured by reference, which holds because the threads are joined before those locals
        // go out of scope.
        threads.emplace_back([&, w] {
            for (;;) {
                start.arrive_and_wait();
                // Leaves without arriving at the finish barrier, which matches the shutdown below,
                // where the frame thread does not arrive there either.
                if (stop.load()) return;
                record(w);
                finish.arrive_and_wait();
            }
        });
    }
    // Stays true while every list of every frame, warm-up included, was finished and executed. It
    // is tested once at the end, which keeps error handling out of the timed loop.
    bool executed = true;
    // Lets the workers go, records share 0 on this thread, waits until all shares are finished and
    // then executes the lists. The second barrier must come before the loop, or lists could be
    // read while a worker is still writing its entry.
    auto frame = [&] {
        start.arrive_and_wait();
        record(0);
        finish.arrive_and_wait();
        // Executed in worker order, so the draws reach the device as 0 to 1999 whichever worker
        // finished first.
        for (uint32_t w = 0; w < workers; ++w) {
            // The tests short-circuit: after one failure no further list is executed, though each
            // one is still released.
            executed = executed && lists[w] != nullptr && c.ExecuteCommandList(lists[w], false) == Result::kOk;
            if (lists[w] != nullptr) lists[w]->Release();
            // Reset so that a list that fails to finish in the next frame shows up as null and is
            // not mistaken for this frame's released one.
            lists[w] = nullptr;
        }
    };
    // Copies a constant buffer into the staging buffer and maps that for reading, which blocks
    // until the work submitted before it is done. The contents are not used; any of the workers'
    // buffers would serve as the source.
    auto waitForGpu = [&] {
        c.CopyResource(readBack, constants[0]);
        MappedSubresource back;
        if (c.Map(readBack, 0, MapKind::kRead, 0, &back) == Result::kOk) c.Unmap(readBack, 0);
        c.ClearLog();
    };
    for (uint32_t i = 0; i < kWarmUpFrames; ++i) {
        frame();
        waitForGpu();
    }
    for (auto _ : state) {
        frame();
        // The wait is kept out of the time but still happens every frame, so that GPU work does
        // not pile up and slow the recording of later frames.
        state.PauseTiming();
        waitForGpu();
        state.ResumeTiming();
    }
    // The order matters here. The flag is set first, then this thread arrives at the start barrier
    // to release the waiting workers, which see the flag and return. Without that arrival they
    // would stay blocked and the joins would not end.
    stop.store(true);
    start.arrive_and_wait();
    for (std::thread& t : threads) t.join();
    if (!executed) state.SkipWithError("a command list was not executed");
    state.SetItemsProcessed(int64_t{state.iterations()} * kDraws);

    // Done after the joins, when no thread can still be using a context or a constant buffer.
    for (uint32_t w = 0; w < workers; ++w) {
        constants[w]->Release();
        deferred[w]->Release();
    }
    for (Object* o : std::initializer_list<Object*>{readBack, sampler, views[0], views[1], textures[0], textures[1],
                                                   rtv, target, vb, layout, ps, vs})
        o->Release();
    device->Shutdown();
    DestroyDevice(device);
}
// Real time is used because much of the recording runs on other threads, and the calling thread's
// CPU time would leave their share out.
BENCHMARK(BM_VulkanDeviceFrameOnWorkers)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The anchor: the same frame in hand-written Vulkan --------------------------------------

struct RawVulkan {
    // All handles start as null so that Destroy can run after a Create that stopped part-way: the
    // Vulkan destroy calls ignore a null handle.
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    uint32_t family = 0;
    VkPhysicalDeviceMemoryProperties memory{};
    // The distance in bytes between the constants of two neighbouring draws. Create replaces it
    // with the device's own limit before the uniform buffer is sized.
    VkDeviceSize uniformAlign = 256;
    // Every allocation made by MemoryFor is noted here, so Destroy can free the memory without a
    // separate field for each resource.
    std::vector<VkDeviceMemory> allocations;
    VkImage target = VK_NULL_HANDLE;
    VkImageView targetView = VK_NULL_HANDLE;
    VkBuffer vertices = VK_NULL_HANDLE;
    VkBuffer uniforms = VK_NULL_HANDLE;
    // Points into the uniform buffer's memory, which stays mapped from Create until the memory is
    // freed. Frame writes the constants through it with no map call per draw.
    uint8_t* uniformBytes = nullptr;
    VkImage textures[2] = {};
    VkImageView textureViews[2] = {};
    VkSampler sampler = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    // One set for each texture. Both name the same uniform buffer and sampler, so a draw changes
    // texture by binding the other set.
    VkDescriptorSet sets[2] = {};
    VkShaderModule modules[2] = {};
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkCommandPool commandPool = VK_NULL_HANDLE;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    // False until the first frame has moved the target out of its undefined layout; it picks the
    // old layout for the barrier that opens each frame.
    bool targetReady = false;

    // Takes the first memory type that the resource allows and that has all the wanted flags. With
    // memoryTypeBits 0b0110, type 0 is passed over and types 1 and 2 are looked at in that order.
    // It fails if none fits or if the allocation itself fails. Each resource gets an allocation of
    // its own, made before the frames begin.
    bool MemoryFor(const VkMemoryRequirements& req, VkMemoryPropertyFlags flags, VkDeviceMemory* out) {
        for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
            if ((req.memoryTypeBits & (1u << i)) == 0 || (memory.memoryTypes[i].propertyFlags & flags) != flags) continue;
            VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
            info.allocationSize = req.size;
            info.memoryTypeIndex = i;
            if (vkAllocateMemory(device, &info, nullptr, out) != VK_SUCCESS) return false;
            allocations.push_back(*out);
            return true;
        }
        return false;
    }
    // Creates a buffer, binds host-visible memory to it and leaves that mapped. The memory is
    // coherent, so writes through the pointer need no flush before a submit. If a step fails, what
    // was already made is kept in the fields for Destroy to release.
    bool Buffer(VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer* out, void** mapped) {
        VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        info.size = size;
        info.usage = usage;
        if (vkCreateBuffer(device, &info, nullptr, out) != VK_SUCCESS) return false;
        VkMemoryRequirements req;
        vkGetBufferMemoryRequirements(device, *out, &req);
        VkDeviceMemory mem;
        if (!MemoryFor(req, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, &mem)) return false;
        vkBindBufferMemory(device, *out, mem, 0);
        return vkMapMemory(device, mem, 0, VK_WHOLE_SIZE, 0, mapped) == VK_SUCCESS;
    }
    // Creates a one-level 2D image in device-local memory together with its view. The layout
    // starts as undefined, since the create info is zeroed beyond the fields set here, so an image
    // must go through Barrier before it is used.
    bool Image(uint32_t side, VkImageUsageFlags usage, VkImage* out, VkImageView* view) {
        VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = VK_FORMAT_R8G8B8A8_UNORM;
        info.extent = {side, side, 1};
        info.mipLevels = info.arrayLayers = 1;
        info.samples = VK_SAMPLE_COUNT_1_BIT;
        info.tiling = VK_IMAGE_TILING_OPTIMAL;
        info.usage = usage;
        if (vkCreateImage(device, &info, nullptr, out) != VK_SUCCESS) return false;
        VkMemoryRequirements req;
        vkGetImageMemoryRequirements(device, *out, &req);
        VkDeviceMemory mem;
        if (!MemoryFor(req, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, &mem)) return false;
        vkBindImageMemory(device, *out, mem, 0);
        VkImageViewCreateInfo v{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        v.image = *out;
        v.viewType = VK_IMAGE_VIEW_TYPE_2D;
        // The same format as the image, and the one named for the pipeline's colour attachment;
        // the three have to stay equal for the target.
        v.format = info.format;
        v.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        return vkCreateImageView(device, &v, nullptr, view) == VK_SUCCESS;
    }
    // Moves the whole image, which has one level and one layer, from one layout to another. Work
    // in the source stage finishes before work in the destination stage begins.
    static void Barrier(VkCommandBuffer cmd, VkImage image, VkImageLayout from, VkImageLayout to,
                        VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess, VkPipelineStageFlags2 dstStage,
                        VkAccessFlags2 dstAccess) {
        VkImageMemoryBarrier2 b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2};
        b.srcStageMask = srcStage;
        b.srcAccessMask = srcAccess;
        b.dstStageMask = dstStage;
        b.dstAccessMask = dstAccess;
        b.oldLayout = from;
        b.newLayout = to;
        // Both indices are set to ignored because the image stays with one queue family. Left at
        // zero they would name family 0.
        b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.image = image;
        b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        VkDependencyInfo d{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
        d.imageMemoryBarrierCount = 1;
        d.pImageMemoryBarriers = &b;
        vkCmdPipelineBarrier2(cmd, &d);
    }
    // Submits the one command buffer and blocks until its fence signals. The reset at the end
    // leaves the fence unsignalled, as the next submit needs it. On return nothing is in flight,
    // and that is what lets Frame reset the command pool and overwrite the constants.
    void SubmitAndWait() {
        VkCommandBufferSubmitInfo buffer{VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO};
        buffer.commandBuffer = cmd;
        VkSubmitInfo2 submit{VK_STRUCTURE_TYPE_SUBMIT_INFO_2};
        submit.commandBufferInfoCount = 1;
        submit.pCommandBufferInfos = &buffer;
        vkQueueSubmit2(queue, 1, &submit, fence);
        vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX);
        vkResetFences(device, 1, &fence);
    }

    // Builds everything a frame needs, so that Frame just writes constants and records commands.
    // The steps follow their dependencies: the memory properties and the alignment come before the
    // buffers, the views and the sampler before the descriptor sets, and the command buffer and
    // fence before the layout changes at the end. It returns false at the first failed check, and
    // the caller then runs Destroy.
    bool Create() {
        VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
        app.apiVersion = VK_API_VERSION_1_3;
        VkInstanceCreateInfo ici{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
        ici.pApplicationInfo = &app;
        if (vkCreateInstance(&ici, nullptr, &instance) != VK_SUCCESS) return false;
        uint32_t count = 0;
        vkEnumeratePhysicalDevices(instance, &count, nullptr);
        if (count == 0) return false;
        std::vector<VkPhysicalDevice> devices(count);
        vkEnumeratePhysicalDevices(instance, &count, devices.data());
        // The first device listed is used, with no ranking among several.
        physical = devices[0];
        VkPhysicalDeviceProperties props;
        vkGetPhysicalDeviceProperties(physical, &props);
        // Dynamic rendering and synchronization2, both used by the frame, are core from 1.3 on, so
        // an older device is turned away here.
        if (props.apiVersion < VK_API_VERSION_1_3) return false;
        // A dynamic offset must be a multiple of the device's limit, and a slot must hold the
        // 16-byte block, so the larger of the two is the spacing. A limit of 4 gives 16 and a
        // limit of 64 gives 64; since the limit is a power of two, either result is a valid
        // multiple.
        uniformAlign = props.limits.minUniformBufferOffsetAlignment < 16 ? 16 : props.limits.minUniformBufferOffsetAlignment;
        vkGetPhysicalDeviceMemoryProperties(physical, &memory);
        uint32_t families = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(physical, &families, nullptr);
        std::vector<VkQueueFamilyProperties> fams(families);
        vkGetPhysicalDeviceQueueFamilyProperties(physical, &families, fams.data());
        // The body is empty because the search is the loop itself. It leaves family at the first
        // one with graphics support, or equal to families if there is none, which the next test
        // catches.
        for (family = 0; family < families && (fams[family].queueFlags & VK_QUEUE_GRAPHICS_BIT) == 0; ++family) {
        }
        if (family == families) return false;
        const float priority = 1.0f;
        VkDeviceQueueCreateInfo qci{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
        qci.queueFamilyIndex = family;
        qci.queueCount = 1;
        qci.pQueuePriorities = &priority;
        VkPhysicalDeviceVulkan13Features v13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
        // Being core in 1.3 does not switch these on: both must be asked for at device creation
        // before vkCmdBeginRendering and vkCmdPipelineBarrier2 may be used.
        v13.dynamicRendering = VK_TRUE;
        v13.synchronization2 = VK_TRUE;
        VkDeviceCreateInfo dci{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
        dci.pNext = &v13;
        dci.queueCreateInfoCount = 1;
        dci.pQueueCreateInfos = &qci;
        if (vkCreateDevice(physical, &dci, nullptr, &device) != VK_SUCCESS) return false;
        vkGetDeviceQueue(device, family, 0, &queue);

        void* mapped = nullptr;
        if (!Buffer(sizeof kQuad, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, &vertices, &mapped)) return false;
        std::memcpy(mapped, kQuad, sizeof kQuad);
        // One slot for each draw, so that no draw of a frame overwrites the constants of another.
        // At an alignment of 64 that makes 128,000 bytes, the last slot starting at 1999 * 64 =
        // 127,936.
        if (!Buffer(uniformAlign * kDraws, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, &uniforms, &mapped)) return false;
        uniformBytes = static_cast<uint8_t*>(mapped);
        if (!Image(kSide, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, &target, &targetView)) return false;
        for (uint32_t t = 0; t < 2; ++t)
            if (!Image(kTexSide, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, &textures[t], &textureViews[t]))
                return false;
        // The fields left at zero mean nearest filtering and repeat addressing.
        VkSamplerCreateInfo sci{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
        if (vkCreateSampler(device, &sci, nullptr, &sampler) != VK_SUCCESS) return false;

        // The fragment stage's bindings as the module has them: the level block 1, the image 16,
        // the sampler 144.
        const VkDescriptorSetLayoutBinding bindings[3] = {
            {1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr},
            {16, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr},
            {144, VK_DESCRIPTOR_TYPE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr}};
        VkDescriptorSetLayoutCreateInfo lci{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
        lci.bindingCount = 3;
        lci.pBindings = bindings;
        if (vkCreateDescriptorSetLayout(device, &lci, nullptr, &setLayout) != VK_SUCCESS) return false;
        VkPipelineLayoutCreateInfo plci{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
        plci.setLayoutCount = 1;
        plci.pSetLayouts = &setLayout;
        if (vkCreatePipelineLayout(device, &plci, nullptr, &pipelineLayout) != VK_SUCCESS) return false;
        // Two descriptors of each type: one for each of the two sets allocated below.
        const VkDescriptorPoolSize sizes[3] = {{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 2},
                                               {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 2},
                                               {VK_DESCRIPTOR_TYPE_SAMPLER, 2}};
        VkDescriptorPoolCreateInfo pci{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        pci.maxSets = 2;
        pci.poolSizeCount = 3;
        pci.pPoolSizes = sizes;
        if (vkCreateDescriptorPool(device, &pci, nullptr, &pool) != VK_SUCCESS) return false;
        // The allocation takes one layout per set, so the same layout is listed twice.
        const VkDescriptorSetLayout layouts[2] = {setLayout, setLayout};
        VkDescriptorSetAllocateInfo dai{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        dai.descriptorPool = pool;
        dai.descriptorSetCount = 2;
        dai.pSetLayouts = layouts;
        if (vkAllocateDescriptorSets(device, &dai, sets) != VK_SUCCESS) return false;
        for (uint32_t t = 0; t < 2; ++t) {
            // The range is the 16 bytes one draw reads, not the whole buffer. The dynamic offset
            // given at bind time is added to the base offset 0 and slides this window from slot to
            // slot.
            const VkDescriptorBufferInfo ub{uniforms, 0, 16};
            // The layout named here is a promise about the image at draw time; the barriers at the
            // end of Create make it true.
            const VkDescriptorImageInfo image{VK_NULL_HANDLE, textureViews[t], VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
            const VkDescriptorImageInfo samp{sampler, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
            VkWriteDescriptorSet w[3]{};
            for (VkWriteDescriptorSet& x : w) {
                x.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
                x.dstSet = sets[t];
                x.descriptorCount = 1;
            }
            w[0].dstBinding = 1;
            w[0].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
            w[0].pBufferInfo = &ub;
            w[1].dstBinding = 16;
            w[1].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
            w[1].pImageInfo = &image;
            w[2].dstBinding = 144;
            w[2].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLER;
            w[2].pImageInfo = &samp;
            vkUpdateDescriptorSets(device, 3, w, 0, nullptr);
        }

        // The size of each view is in bytes, as codeSize requires. The pointer can be cast back to
        // 32-bit words because the view starts at a uint32_t array, so the alignment holds.
        const std::string_view code[2] = {Words(kTexturedVert), Words(kTexturedFrag)};
        for (uint32_t m = 0; m < 2; ++m) {
            VkShaderModuleCreateInfo mci{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
            mci.codeSize = code[m].size();
            mci.pCode = reinterpret_cast<const uint32_t*>(code[m].data());
            if (vkCreateShaderModule(device, &mci, nullptr, &modules[m]) != VK_SUCCESS) return false;
        }
        VkPipelineShaderStageCreateInfo stages[2]{};
        for (uint32_t m = 0; m < 2; ++m) {
            stages[m].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
            stages[m].stage = m == 0 ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT;
            stages[m].module = modules[m];
            stages[m].pName = "main";
        }
        const VkVertexInputBindingDescription vbind{0, sizeof(Vertex), VK_VERTEX_INPUT_RATE_VERTEX};
        const VkVertexInputAttributeDescription attrs[2] = {{0, 0, VK_FORMAT_R32G32_SFLOAT, 0},
                                                            {1, 0, VK_FORMAT_R32G32_SFLOAT, 8}};
        VkPipelineVertexInputStateCreateInfo vi{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
        vi.vertexBindingDescriptionCount = 1;
        vi.pVertexBindingDescriptions = &vbind;
        vi.vertexAttributeDescriptionCount = 2;
        vi.pVertexAttributeDescriptions = attrs;
        VkPipelineInputAssemblyStateCreateInfo ia{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
        ia.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        VkPipelineViewportStateCreateInfo vp{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
        // The counts must be given even though the viewport and scissor themselves are dynamic and
        // set in each frame.
        vp.viewportCount = vp.scissorCount = 1;
        VkPipelineRasterizationStateCreateInfo rs{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
        rs.cullMode = VK_CULL_MODE_NONE;
        // Left at zero this would be an invalid line width, although no lines are drawn.
        rs.lineWidth = 1.0f;
        VkPipelineMultisampleStateCreateInfo ms{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
        ms.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
        VkPipelineColorBlendAttachmentState blend{};
        // All four channels are written. With the mask left at zero the draws would leave the
        // target unchanged. Blending itself stays off.
        blend.colorWriteMask = 0xF;
        VkPipelineColorBlendStateCreateInfo cbs{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
        cbs.attachmentCount = 1;
        cbs.pAttachments = &blend;
        const VkDynamicState dyn[2] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
        VkPipelineDynamicStateCreateInfo ds{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
        ds.dynamicStateCount = 2;
        ds.pDynamicStates = dyn;
        const VkFormat colour = VK_FORMAT_R8G8B8A8_UNORM;
        // With dynamic rendering there is no render pass object for the pipeline to learn its
        // attachment format from, so it is chained in here and must match the target view's
        // format.
        VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
        rendering.colorAttachmentCount = 1;
        rendering.pColorAttachmentFormats = &colour;
        VkGraphicsPipelineCreateInfo gpi{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
        gpi.pNext = &rendering;
        gpi.stageCount = 2;
        gpi.pStages = stages;
        gpi.pVertexInputState = &vi;
        gpi.pInputAssemblyState = &ia;
        gpi.pViewportState = &vp;
        gpi.pRasterizationState = &rs;
        gpi.pMultisampleState = &ms;
        gpi.pColorBlendState = &cbs;
        gpi.pDynamicState = &ds;
        gpi.layout = pipelineLayout;
        if (vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &gpi, nullptr, &pipeline) != VK_SUCCESS) return false;

        VkCommandPoolCreateInfo cpi{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        // Without the flag for resetting single command buffers, the buffer is reset through its
        // pool, as Frame does.
        cpi.queueFamilyIndex = family;
        if (vkCreateCommandPool(device, &cpi, nullptr, &commandPool) != VK_SUCCESS) return false;
        VkCommandBufferAllocateInfo cai{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        cai.commandPool = commandPool;
        cai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        cai.commandBufferCount = 1;
        if (vkAllocateCommandBuffers(device, &cai, &cmd) != VK_SUCCESS) return false;
        // Created unsignalled, which is the state the first SubmitAndWait needs.
        VkFenceCreateInfo fci{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        if (vkCreateFence(device, &fci, nullptr, &fence) != VK_SUCCESS) return false;

        // The textures' layouts once (their texels do not matter to the cost).
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        vkBeginCommandBuffer(cmd, &begin);
        for (VkImage image : textures)
            Barrier(cmd, image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                    VK_PIPELINE_STAGE_2_NONE, 0, VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, VK_ACCESS_2_SHADER_READ_BIT);
        vkEndCommandBuffer(cmd);
        SubmitAndWait();
        return true;
    }

    // Records and submits one frame, then waits for it. The pool reset at the top is valid because
    // the previous submit was waited for, so the command buffer is no longer pending.
    void Frame() {
        vkResetCommandPool(device, commandPool, 0);
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(cmd, &begin);
        // The first frame comes from the undefined layout and later ones from the layout the frame
        // before left. The stages and accesses order this frame's writes to the target after
        // earlier ones.
        Barrier(cmd, target, targetReady ? VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED,
                VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT);
        targetReady = true;
        VkRenderingAttachmentInfo attachment{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
        attachment.imageView = targetView;
        attachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        // The clear happens as the attachment is loaded, taking the place of the separate
        // ClearRenderTarget call in the plat::gfx frame.
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.clearValue.color = {{0, 0, 0, 1}};
        VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
        rendering.renderArea = {{0, 0}, {kSide, kSide}};
        rendering.layerCount = 1;
        rendering.colorAttachmentCount = 1;
        rendering.pColorAttachments = &attachment;
        vkCmdBeginRendering(cmd, &rendering);
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        const VkViewport viewport{0, 0, float(kSide), float(kSide), 0, 1};
        const VkRect2D scissor{{0, 0}, {kSide, kSide}};
        vkCmdSetViewport(cmd, 0, 1, &viewport);
        vkCmdSetScissor(cmd, 0, 1, &scissor);
        const VkDeviceSize offset = 0;
        vkCmdBindVertexBuffers(cmd, 0, 1, &vertices, &offset);
        for (uint32_t i = 0; i < kDraws; ++i) {
            const float level[4] = {-1.0f, float(i), 0, 0};
            // Writes this draw's slot while the commands are still being recorded. The GPU reads
            // the slots after the submit, by which time all are filled, and the previous frame has
            // finished with them.
            std::memcpy(uniformBytes + i * uniformAlign, level, sizeof level);
            // The offset is a multiple of uniformAlign by construction, as the bind call requires:
            // at an alignment of 64, draw 3 reads from byte 192.
            const uint32_t dynamicOffset = static_cast<uint32_t>(i * uniformAlign);
            // The set picks the texture by the draw's parity and the offset picks its constants,
            // so one call covers both changes.
            vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout, 0, 1, &sets[i & 1], 1,
                                    &dynamicOffset);
            vkCmdDraw(cmd, 6, 1, 0, 0);
        }
        vkCmdEndRendering(cmd);
        vkEndCommandBuffer(cmd);
        SubmitAndWait();
    }

    // Works on a complete object and on one that Create left part-way, since null handles are
    // ignored. Descriptor sets and the command buffer need no call of their own, as they go with
    // their pools. Memory is freed after the buffers and images bound to it, which also ends the
    // mappings, and the device goes before the instance.
    void Destroy() {
        if (device != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(device);
            vkDestroyFence(device, fence, nullptr);
            vkDestroyCommandPool(device, commandPool, nullptr);
            vkDestroyPipeline(device, pipeline, nullptr);
            for (VkShaderModule m : modules) vkDestroyShaderModule(device, m, nullptr);
            vkDestroyDescriptorPool(device, pool, nullptr);
            vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
            vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
            vkDestroySampler(device, sampler, nullptr);
            for (uint32_t t = 0; t < 2; ++t) {
                vkDestroyImageView(device, textureViews[t], nullptr);
                vkDestroyImage(device, textures[t], nullptr);
            }
            vkDestroyImageView(device, targetView, nullptr);
            vkDestroyImage(device, target, nullptr);
            vkDestroyBuffer(device, uniforms, nullptr);
            vkDestroyBuffer(device, vertices, nullptr);
            for (VkDeviceMemory m : allocations) vkFreeMemory(device, m, nullptr);
            vkDestroyDevice(device, nullptr);
        }
        if (instance != VK_NULL_HANDLE) vkDestroyInstance(instance, nullptr);
    }
};

// The reference row: the same number of draws and the same warm-up as the plat::gfx row, so the
// difference between the two is the cost of the layer above Vulkan.
void BM_HandWrittenVulkanFrameOf2000Draws(benchmark::State& state) {
    RawVulkan vk;
    if (!vk.Create()) {
        // Needed although Create failed, because the instance, the device or some of the resources
        // may already exist.
        vk.Destroy();
        state.SkipWithError("no Vulkan 1.3 device");
        return;
    }
    for (uint32_t i = 0; i < kWarmUpFrames; ++i) vk.Frame();
    for (auto _ : state) vk.Frame();
    state.SetItemsProcessed(int64_t{state.iterations()} * kDraws);
    vk.Destroy();
}
BENCHMARK(BM_HandWrittenVulkanFrameOf2000Draws)->Unit(benchmark::kMillisecond);

}  // namespace
