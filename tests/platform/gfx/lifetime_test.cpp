#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/platform/gfx/gfx_test_support.h"

namespace plat::gfx {
namespace {

LeakReport g_lastHookReport;
uint32_t g_hookCalls = 0;

void RecordLeaks(const LeakReport& report) {
    g_lastHookReport = report;
    ++g_hookCalls;
}

struct LeakHookScope {
    LeakHookScope() {
        g_hookCalls = 0;
        SetLeakReportHook(RecordLeaks);
    }
    ~LeakHookScope() { SetLeakReportHook(nullptr); }
};

TEST(GfxLifetime, ShutDownReportsWhatIsLeftAndFreesIt) {
    LeakHookScope hook;
    Device device;
    Ref<Texture> texture(
        test::MakeTexture(device, test::Texture2DDesc(8, 8, Format::kR8G8B8A8Unorm, bind::kShaderResource)));
    ShaderResourceView* leakedView = nullptr;
    ASSERT_EQ(device.CreateShaderResourceView(texture.Get(), nullptr, &leakedView), Result::kOk);
    leakedView->SetDebugName("leaked view");
    SamplerState* leakedSampler = nullptr;
    ASSERT_EQ(device.CreateSamplerState(SamplerDesc{}, &leakedSampler), Result::kOk);
    SamplerState* balanced = nullptr;
    ASSERT_EQ(device.CreateSamplerState(SamplerDesc{}, &balanced), Result::kOk);
    balanced->AddRef();
    balanced->Release();
    balanced->Release();
    // A state set on the immediate context and released at once lives while it is bound; the
    // device clears its context before counting.
    RasterizerState* rasterizer = nullptr;
    ASSERT_EQ(device.CreateRasterizerState(RasterizerDesc{}, &rasterizer), Result::kOk);
    device.GetImmediateContext()->SetRasterizerState(rasterizer);
    rasterizer->Release();
    EXPECT_EQ(device.GetLiveCount(ObjectType::kRasterizerState), 1u);
    texture.Reset();  // the view still holds the texture

    const LeakReport report = device.Shutdown();
    EXPECT_EQ(g_hookCalls, 1u);
    ASSERT_EQ(report.objects.size(), 3u);
    EXPECT_EQ(report.Count(ObjectType::kShaderResourceView), 1u);
    EXPECT_EQ(report.Count(ObjectType::kTexture), 1u);
    EXPECT_EQ(report.Count(ObjectType::kSamplerState), 1u);
    EXPECT_EQ(report.Count(ObjectType::kRasterizerState), 0u);
    bool named = false;
    for (const LiveObjectInfo& info : report.objects) named = named || info.name == "leaked view";
    EXPECT_TRUE(named);
    EXPECT_EQ(g_lastHookReport.objects.size(), 3u);
    EXPECT_EQ(device.GetLiveCount(), 0u);
    // After shut-down nothing is made, and a second shut-down reports nothing.
    Ref<Query> late;
    EXPECT_EQ(device.CreateQuery({QueryKind::kEvent, 0}, late.Out()), Result::kDeviceLost);
    EXPECT_TRUE(device.Shutdown().empty());
    EXPECT_EQ(g_hookCalls, 1u);
}

TEST(GfxLifetime, CommandListsKeepTheirObjectsAlive) {
    Device device;
    Context* pass = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
    BlendState* blend = nullptr;
    ASSERT_EQ(device.CreateBlendState(BlendDesc{}, &blend), Result::kOk);
    pass->SetBlendState(blend, nullptr, 0xFFFFFFFFu);
    blend->Release();  // as the draw context does right after setting it
    CommandList* list = nullptr;
    ASSERT_EQ(pass->FinishCommandList(false, &list), Result::kOk);
    EXPECT_EQ(blend->GetRefCount(), 1u);  // the list's reference
    Context* immediate = device.GetImmediateContext();
    immediate->ExecuteCommandList(list, true);
    list->Release();
    pass->Release();
    EXPECT_EQ(device.GetLiveCount(), 0u);
    // A deferred context left alive is reported with what it holds.
    Context* forgotten = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &forgotten), Result::kOk);
    LeakHookScope hook;
    const LeakReport report = device.Shutdown();
    EXPECT_EQ(report.Count(ObjectType::kDeferredContext), 1u);
}

TEST(GfxLifetime, ThreadsCreateAndReleaseAtOnce) {
    Device device;
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&device, &failures, t] {
            // Each thread records on its own deferred context, as the draw workers do.
            Context* pass = nullptr;
            if (device.CreateDeferredContext(0, &pass) != Result::kOk) {
                failures.fetch_add(1);
                return;
            }
            for (int i = 0; i < kEach; ++i) {
                const uint32_t data[4] = {static_cast<uint32_t>(t), static_cast<uint32_t>(i), 0, 0};
                SubresourceData initial{data, 0, 0};
                Buffer* cb = nullptr;
                if (device.CreateBuffer({16, Usage::kImmutable, bind::kConstantBuffer, 0, 0, 0}, &initial,
                                        &cb) != Result::kOk) {
                    failures.fetch_add(1);
                    continue;
                }
                pass->SetConstantBuffers(Stage::kVertex, 0, 1, &cb);
                cb->Release();
                pass->Draw(3, 0);
            }
            CommandList* list = nullptr;
            if (pass->FinishCommandList(false, &list) != Result::kOk) failures.fetch_add(1);
            if (list != nullptr) list->Release();
            pass->Release();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(device.GetLiveCount(), 0u);
    EXPECT_EQ(device.GetStats().created, uint64_t{kThreads} * (kEach + 2));
    EXPECT_EQ(device.GetStats().resourceBytes, 0u);
    EXPECT_TRUE(device.Shutdown().empty());
}

// Objects made on one thread and released on another leave the counts, the byte total and the
// leak report at once, though their memory goes back through the thread that made them; a
// second recording on a context whose earlier list was released logs only its own calls; an
// executed list leaves every reference as it found it, the immediate context's own state too.
TEST(GfxLifetime, ObjectsReleasedOnAnotherThreadAndReusedLogs) {
    Device device;
    Context* immediate = device.GetImmediateContext();
    RasterizerState* kept = nullptr;
    ASSERT_EQ(device.CreateRasterizerState(RasterizerDesc{}, &kept), Result::kOk);
    immediate->SetRasterizerState(kept);
    EXPECT_EQ(kept->GetRefCount(), 2u);
    Context* pass = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CommandList* list = nullptr;
        Buffer* cb = nullptr;
        RasterizerState* state = nullptr;
        std::thread worker([&] {
            const uint32_t data[4] = {1, 2, 3, static_cast<uint32_t>(round)};
            cb = test::MakeBuffer(device, {16, Usage::kImmutable, bind::kConstantBuffer, 0, 0, 0}, data);
            ASSERT_EQ(device.CreateRasterizerState(RasterizerDesc{}, &state), Result::kOk);
            pass->SetConstantBuffers(Stage::kVertex, 0, 1, &cb);
            pass->SetRasterizerState(state);
            pass->Draw(3, 0);
            ASSERT_EQ(pass->FinishCommandList(false, &list), Result::kOk);
            cb->Release();
            state->Release();
        });
        worker.join();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetLog().size(), 3u);  // this round's calls only
        EXPECT_EQ(list->GetLog().ObjectId(list->GetLog()[0], 0), cb->GetId());
        EXPECT_EQ(cb->GetRefCount(), 1u);
        EXPECT_EQ(state->GetRefCount(), 1u);
        const bool restore = round != 1;
        ASSERT_EQ(immediate->ExecuteCommandList(list, restore), Result::kOk);
        EXPECT_EQ(cb->GetRefCount(), 1u);
        EXPECT_EQ(state->GetRefCount(), 1u);
        EXPECT_EQ(immediate->GetState().rasterizer, restore ? kept : nullptr);
        EXPECT_EQ(immediate->GetState().stages[0].constantBuffers[0], nullptr);
        EXPECT_EQ(kept->GetRefCount(), restore ? 2u : 1u);
        if (!restore) immediate->SetRasterizerState(kept);
        EXPECT_EQ(device.GetLiveCount(ObjectType::kBuffer), 1u);
        EXPECT_EQ(device.GetStats().resourceBytes, 16u);
        list->Release();
        EXPECT_EQ(device.GetLiveCount(ObjectType::kBuffer), 0u);
        EXPECT_EQ(device.GetLiveCount(ObjectType::kRasterizerState), 1u);
        EXPECT_EQ(device.GetLiveCount(ObjectType::kCommandList), 0u);
        EXPECT_EQ(device.GetStats().resourceBytes, 0u);
    }
    immediate->ClearState();
    EXPECT_EQ(kept->GetRefCount(), 1u);
    kept->Release();
    pass->Release();
    EXPECT_EQ(device.GetLiveCount(), 0u);
    EXPECT_TRUE(device.Shutdown().empty());
}

// A state made again with an equal description is the live one, one reference more, whether it
// is still held by its maker or only by a context it was set on; a different description, or
// one whose last reference went, makes a new object. Each kind of state is shared the same way.
TEST(GfxLifetime, EqualStateDescriptionsShareTheLiveObject) {
    Device device;
    Context* immediate = device.GetImmediateContext();
    RasterizerDesc solid;
    RasterizerDesc scissored;
    scissored.scissor = true;
    RasterizerState* first = nullptr;
    RasterizerState* again = nullptr;
    RasterizerState* other = nullptr;
    ASSERT_EQ(device.CreateRasterizerState(solid, &first), Result::kOk);
    ASSERT_EQ(device.CreateRasterizerState(solid, &again), Result::kOk);
    ASSERT_EQ(device.CreateRasterizerState(scissored, &other), Result::kOk);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_NE(other, first);
    EXPECT_EQ(device.GetLiveCount(ObjectType::kRasterizerState), 2u);
    other->Release();
    again->Release();
    immediate->SetRasterizerState(first);
    first->Release();  // the context keeps it alive
    RasterizerState* bound = nullptr;
    ASSERT_EQ(device.CreateRasterizerState(solid, &bound), Result::kOk);
    EXPECT_EQ(bound, first);
    const uint32_t boundId = bound->GetId();
    bound->Release();
    immediate->ClearState();
    EXPECT_EQ(device.GetLiveCount(ObjectType::kRasterizerState), 0u);
    RasterizerState* fresh = nullptr;
    ASSERT_EQ(device.CreateRasterizerState(solid, &fresh), Result::kOk);
    EXPECT_NE(fresh->GetId(), boundId);
    EXPECT_EQ(fresh->GetRefCount(), 1u);
    fresh->Release();

    SamplerDesc pointSampler;
    pointSampler.filter = 0;
    Ref<SamplerState> s1, s2, s3;
    ASSERT_EQ(device.CreateSamplerState(pointSampler, s1.Out()), Result::kOk);
    ASSERT_EQ(device.CreateSamplerState(pointSampler, s2.Out()), Result::kOk);
    ASSERT_EQ(device.CreateSamplerState(SamplerDesc{}, s3.Out()), Result::kOk);
    EXPECT_EQ(s1.Get(), s2.Get());
    EXPECT_NE(s1.Get(), s3.Get());
    Ref<BlendState> b1, b2;
    ASSERT_EQ(device.CreateBlendState(BlendDesc{}, b1.Out()), Result::kOk);
    ASSERT_EQ(device.CreateBlendState(BlendDesc{}, b2.Out()), Result::kOk);
    EXPECT_EQ(b1.Get(), b2.Get());
    DepthStencilDesc noDepth;
    noDepth.depthEnable = false;
    Ref<DepthStencilState> d1, d2, d3;
    ASSERT_EQ(device.CreateDepthStencilState(noDepth, d1.Out()), Result::kOk);
    ASSERT_EQ(device.CreateDepthStencilState(noDepth, d2.Out()), Result::kOk);
    ASSERT_EQ(device.CreateDepthStencilState(DepthStencilDesc{}, d3.Out()), Result::kOk);
    EXPECT_EQ(d1.Get(), d2.Get());
    EXPECT_NE(d1.Get(), d3.Get());
    s1.Reset(), s2.Reset(), s3.Reset(), b1.Reset(), b2.Reset(), d1.Reset(), d2.Reset(), d3.Reset();
    EXPECT_EQ(device.GetLiveCount(), 0u);
    EXPECT_TRUE(device.Shutdown().empty());
}

// Threads that make, set and release the same few states at once, each last reference going on
// another thread now and then (through a command list released there), leave nothing behind,
// and every state handed out is a live one.
TEST(GfxLifetime, SharedStatesMadeAndReleasedOnSeveralThreads) {
    Device device;
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&device, &failures, t] {
            Context* pass = nullptr;
            if (device.CreateDeferredContext(0, &pass) != Result::kOk) {
                failures.fetch_add(1);
                return;
            }
            for (int i = 0; i < kEach; ++i) {
                RasterizerDesc desc;
                desc.depthBias = (i + t) % 3;
                RasterizerState* state = nullptr;
                if (device.CreateRasterizerState(desc, &state) != Result::kOk || state->GetRefCount() < 1 ||
                    !(state->GetDesc() == desc)) {
                    failures.fetch_add(1);
                    continue;
                }
                pass->SetRasterizerState(state);
                state->Release();
                pass->Draw(3, 0);
                if (i % 50 == 49) {
                    CommandList* list = nullptr;
                    if (pass->FinishCommandList(false, &list) != Result::kOk) failures.fetch_add(1);
                    std::thread([list] {
                        if (list != nullptr) list->Release();
                    }).join();
                }
            }
            pass->ClearState();
            pass->Release();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(device.GetLiveCount(), 0u);
    EXPECT_TRUE(device.Shutdown().empty());
}

// A context's next log has room for the largest recording a released list held, whichever
// context recorded it: the logs go round the contexts in the order lists are released, and one
// that met the large recording late would grow the heap in a steady scene.
TEST(GfxLifetime, ATakenLogHasRoomForTheLargestRecordingKept) {
    Device device;
    Context* large = nullptr;
    Context* small = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &large), Result::kOk);
    ASSERT_EQ(device.CreateDeferredContext(0, &small), Result::kOk);
    const auto record = [](Context* context, uint32_t draws) {
        for (uint32_t i = 0; i < draws; ++i) context->Draw(3, 0);
        CommandList* list = nullptr;
        EXPECT_EQ(context->FinishCommandList(false, &list), Result::kOk);
        return list;
    };
    CommandList* big = record(large, 300);
    CommandList* little = record(small, 3);
    little->Release();
    big->Release();  // kept last: the next taken
    record(large, 3)->Release();
    // The small context now takes the log that only ever held three calls.
    CommandList* again = record(small, 3);
    EXPECT_GE(small->GetLog().GetCapacity().commands, 300u);
    EXPECT_GE(large->GetLog().GetCapacity().commands, 300u);
    again->Release();
    large->Release();
    small->Release();
    EXPECT_TRUE(device.Shutdown().empty());
}

// Bytes held back for one thread's later creations never make another thread's creation fail
// while the bytes in use fit the budget.
TEST(GfxLifetime, TheBudgetCountsOnlyBytesInUseAcrossThreads) {
    DeviceSetting setting;
    setting.memoryBudget = 100000;
    Device device(setting);
    Buffer* small = nullptr;
    std::thread([&] {
        small = test::MakeBuffer(device, {16, Usage::kDefault, bind::kVertexBuffer, 0, 0, 0});
    }).join();
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(device.GetStats().resourceBytes, 16u);
    Ref<Buffer> rest(test::MakeBuffer(device, {100000 - 16, Usage::kDefault, bind::kVertexBuffer, 0, 0, 0}));
    ASSERT_TRUE(rest);
    Buffer* over = nullptr;
    EXPECT_EQ(device.CreateBuffer({16, Usage::kDefault, bind::kVertexBuffer, 0, 0, 0}, nullptr, &over),
              Result::kOutOfMemory);
    small->Release();
    Ref<Buffer> again(test::MakeBuffer(device, {16, Usage::kDefault, bind::kVertexBuffer, 0, 0, 0}));
    EXPECT_EQ(device.GetStats().resourceBytes, 100000u);
}

TEST(GfxLifetime, CreatedDeviceAndItsAdapter) {
    ResetGfxSetting();
    Device* device = nullptr;
    FeatureLevel level{};
    const FeatureLevel wanted[] = {FeatureLevel::k11_0};
    Factory* factory = nullptr;
    ASSERT_EQ(CreateFactory(&factory), Result::kOk);
    Adapter* adapter = nullptr;
    ASSERT_EQ(factory->EnumAdapters(0, &adapter), Result::kOk);
    EXPECT_EQ(CreateDevice(adapter, DriverKind::kHardware, 0, wanted, 1, &device, &level),
              Result::kInvalidArg);
    EXPECT_EQ(CreateDevice(nullptr, DriverKind::kUnknown, 0, wanted, 1, &device, &level),
              Result::kInvalidArg);
    const FeatureLevel old[] = {FeatureLevel::k10_0};
    EXPECT_EQ(CreateDevice(nullptr, DriverKind::kHardware, 0, old, 1, &device, &level),
              Result::kNotSupported);
    ASSERT_EQ(CreateDevice(adapter, DriverKind::kUnknown, 0, wanted, 1, &device, &level), Result::kOk);
    EXPECT_EQ(level, FeatureLevel::k11_0);
    Adapter* held = nullptr;
    ASSERT_EQ(device->GetAdapter(&held), Result::kOk);
    EXPECT_EQ(held, adapter);
    Factory* parent = nullptr;
    ASSERT_EQ(held->GetParent(&parent), Result::kOk);
    EXPECT_EQ(parent, factory);
    parent->Release();
    held->Release();
    adapter->Release();
    factory->Release();
    DestroyDevice(device);
    EXPECT_EQ(GetLiveDisplayObjectCount(), 0u);

    GfxSetting failing = GetDefaultGfxSetting();
    failing.deviceResult = Result::kFail;
    SetGfxSetting(failing);
    EXPECT_EQ(CreateDevice(nullptr, DriverKind::kHardware, 0, wanted, 1, &device, &level), Result::kFail);
    EXPECT_EQ(device, nullptr);
    ResetGfxSetting();
}

}  // namespace
}  // namespace plat::gfx
