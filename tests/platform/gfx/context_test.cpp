#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/platform/gfx/gfx_test_support.h"
#include "tests/support/heap_in_use.h"
#include "tests/support/peek/platform/gfx/gfx_command_peek.h"

namespace plat::gfx {
namespace {

using test::ConstantDesc;
using test::Texture2DDesc;

class GfxContextTest : public ::testing::Test {
protected:
    void TearDown() override {
        immediate->ClearState();
        EXPECT_TRUE(device.Shutdown().empty());
    }
    Device device;
    Context* immediate = device.GetImmediateContext();
};

TEST_F(GfxContextTest, BindingsHoldReferencesAndAreChecked) {
    Ref<Buffer> cb(test::MakeBuffer(device, ConstantDesc(64)));
    Ref<Buffer> vb(
        test::MakeBuffer(device, {48, Usage::kDynamic, bind::kVertexBuffer, cpu_access::kWrite, 0, 0}));
    Ref<Shader> ps(test::MakeShader(device, Stage::kPixel, "ps"));
    Buffer* cbs[1] = {cb.Get()};
    EXPECT_EQ(immediate->SetConstantBuffers(Stage::kPixel, 3, 1, cbs), Result::kOk);
    EXPECT_EQ(cb->GetRefCount(), 2u);
    EXPECT_EQ(immediate->GetState().stages[2].constantBuffers[3], cb.Get());
    EXPECT_EQ(immediate->SetShader(Stage::kPixel, ps.Get()), Result::kOk);
    EXPECT_EQ(immediate->GetShader(Stage::kPixel), ps.Get());

    // Refused calls change nothing and are counted.
    Buffer* wrong[1] = {vb.Get()};
    EXPECT_EQ(immediate->SetConstantBuffers(Stage::kPixel, 3, 1, wrong),
              Result::kInvalidArg);  // no constant flag
    EXPECT_EQ(immediate->SetConstantBuffers(Stage::kPixel, 13, 2, cbs), Result::kInvalidArg);  // past slot 13
    EXPECT_EQ(immediate->SetShader(Stage::kVertex, ps.Get()), Result::kInvalidArg);  // a pixel shader
    EXPECT_EQ(immediate->SetTopology(static_cast<Topology>(7)), Result::kInvalidArg);
    EXPECT_EQ(immediate->Dispatch(65536, 1, 1), Result::kInvalidArg);
    EXPECT_EQ(immediate->GetStats().invalidCalls, 5u);
    EXPECT_EQ(immediate->GetState().stages[2].constantBuffers[3], cb.Get());

    EXPECT_EQ(immediate->ClearState(), Result::kOk);
    EXPECT_EQ(cb->GetRefCount(), 1u);
    EXPECT_EQ(immediate->GetShader(Stage::kPixel), nullptr);
    const CommandLog& log = immediate->GetLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].op, CommandOp::kSetConstantBuffers);
    EXPECT_EQ(log[0].slot, 3u);
    EXPECT_EQ(log.ObjectId(log[0], 0), cb->GetId());
    EXPECT_EQ(log.Objects(log[0])[0].object, nullptr);  // the immediate log keeps ids only
    EXPECT_EQ(log[2].op, CommandOp::kClearState);
}

TEST_F(GfxContextTest, TargetsUnbindTheirShaderResources) {
    Ref<Texture> tex(test::MakeTexture(
        device, Texture2DDesc(32, 32, Format::kR8G8B8A8Unorm, bind::kShaderResource | bind::kRenderTarget)));
    Ref<Texture> other(test::MakeTexture(
        device, Texture2DDesc(32, 32, Format::kR8G8B8A8Unorm, bind::kShaderResource | bind::kRenderTarget)));
    Ref<Texture> small(
        test::MakeTexture(device, Texture2DDesc(16, 16, Format::kR8G8B8A8Unorm, bind::kRenderTarget)));
    Ref<ShaderResourceView> srv, otherSrv;
    Ref<RenderTargetView> rtv, otherRtv, smallRtv;
    ASSERT_EQ(device.CreateShaderResourceView(tex.Get(), nullptr, srv.Out()), Result::kOk);
    ASSERT_EQ(device.CreateShaderResourceView(other.Get(), nullptr, otherSrv.Out()), Result::kOk);
    ASSERT_EQ(device.CreateRenderTargetView(tex.Get(), nullptr, rtv.Out()), Result::kOk);
    ASSERT_EQ(device.CreateRenderTargetView(other.Get(), nullptr, otherRtv.Out()), Result::kOk);
    ASSERT_EQ(device.CreateRenderTargetView(small.Get(), nullptr, smallRtv.Out()), Result::kOk);

    ShaderResourceView* views[2] = {srv.Get(), otherSrv.Get()};
    immediate->SetShaderResources(Stage::kPixel, 3, 2, views);
    RenderTargetView* target[1] = {rtv.Get()};
    EXPECT_EQ(immediate->SetRenderTargets(1, target, nullptr), Result::kOk);
    EXPECT_EQ(immediate->GetState().stages[2].resources[3], nullptr);  // unbound: it is the target now
    EXPECT_EQ(immediate->GetState().stages[2].resources[4], otherSrv.Get());
    EXPECT_EQ(immediate->GetStats().hazards, 1u);
    // Binding it back as a resource while it is the target binds nothing.
    immediate->SetShaderResources(Stage::kVertex, 0, 1, views);
    EXPECT_EQ(immediate->GetState().stages[0].resources[0], nullptr);
    EXPECT_EQ(immediate->GetStats().hazards, 2u);
    // Targets of different sizes, or one resource twice, are refused.
    RenderTargetView* mixed[2] = {otherRtv.Get(), smallRtv.Get()};
    EXPECT_EQ(immediate->SetRenderTargets(2, mixed, nullptr), Result::kInvalidArg);
    RenderTargetView* twice[2] = {rtv.Get(), rtv.Get()};
    EXPECT_EQ(immediate->SetRenderTargets(2, twice, nullptr), Result::kInvalidArg);
    EXPECT_EQ(immediate->GetState().targets[0], rtv.Get());
}

TEST_F(GfxContextTest, MappedBytesReadBackOnTheImmediateContext) {
    Ref<Buffer> cb(test::MakeBuffer(device, ConstantDesc(32)));
    MappedSubresource mapped;
    ASSERT_EQ(immediate->Map(cb.Get(), 0, MapKind::kWriteDiscard, 0, &mapped), Result::kOk);
    EXPECT_EQ(static_cast<uint8_t*>(mapped.data)[31], 0xCD);  // discarded contents are garbage
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(mapped.data, values, sizeof(values));
    EXPECT_EQ(immediate->Map(cb.Get(), 0, MapKind::kWriteDiscard, 0, &mapped),
              Result::kInvalidCall);  // twice
    ASSERT_EQ(immediate->Unmap(cb.Get(), 0), Result::kOk);
    EXPECT_EQ(std::memcmp(cb->GetBytes(), values, sizeof(values)), 0);
    EXPECT_EQ(immediate->Unmap(cb.Get(), 0), Result::kInvalidCall);  // not mapped
    // The log keeps the bytes as written, even after the buffer changes again.
    const CommandLog& log = immediate->GetLog();
    ASSERT_EQ(log[log.size() - 1].op, CommandOp::kWriteSubresource);
    const std::span<const uint8_t> written = log.Data(log[log.size() - 1]);
    ASSERT_EQ(written.size(), 32u);
    EXPECT_EQ(std::memcmp(written.data(), values, 32), 0);

    // Map kinds must fit the usage.
    Ref<Buffer> immutable(
        test::MakeBuffer(device, {16, Usage::kImmutable, bind::kVertexBuffer, 0, 0, 0}, values));
    EXPECT_EQ(immediate->Map(immutable.Get(), 0, MapKind::kWriteDiscard, 0, &mapped), Result::kInvalidArg);
    Ref<Buffer> staging(test::MakeBuffer(device, {16, Usage::kStaging, 0, cpu_access::kRead, 0, 0}));
    EXPECT_EQ(immediate->Map(staging.Get(), 0, MapKind::kWrite, 0, &mapped), Result::kInvalidArg);
    EXPECT_EQ(immediate->Map(staging.Get(), 0, MapKind::kRead, 0, &mapped), Result::kOk);
    EXPECT_EQ(immediate->Unmap(staging.Get(), 0), Result::kOk);
    EXPECT_EQ(immediate->Map(cb.Get(), 1, MapKind::kWriteDiscard, 0, &mapped),
              Result::kInvalidArg);  // no subresource 1
}

TEST_F(GfxContextTest, UpdateSubresourceWritesARegion) {
    Ref<Texture> tex(test::MakeTexture(device, Texture2DDesc(4, 4, Format::kR8Unorm, bind::kShaderResource)));
    const uint8_t rows[6] = {1, 2, 0xEE, 3, 4, 0xEE};  // 2x2 texels, source pitch 3
    const Box box{1, 2, 0, 3, 4, 1};
    ASSERT_EQ(immediate->UpdateSubresource(tex.Get(), 0, &box, rows, 3, 0), Result::kOk);
    const uint8_t* bytes = tex->GetBytes();
    const uint8_t expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);
    const Box outside{3, 0, 0, 5, 1, 1};
    EXPECT_EQ(immediate->UpdateSubresource(tex.Get(), 0, &outside, rows, 3, 0), Result::kInvalidArg);
    Ref<Buffer> cb(test::MakeBuffer(device, ConstantDesc(32)));
    EXPECT_EQ(immediate->UpdateSubresource(cb.Get(), 0, nullptr, rows, 0, 0),
              Result::kInvalidArg);  // dynamic
    Ref<Buffer> vb(test::MakeBuffer(device, {16, Usage::kDefault, bind::kVertexBuffer, 0, 0, 0}));
    const Box bytesBox{4, 0, 0, 8, 1, 1};
    ASSERT_EQ(immediate->UpdateSubresource(vb.Get(), 0, &bytesBox, rows, 0, 0), Result::kOk);
    EXPECT_EQ(vb->GetBytes()[4], 1);
    EXPECT_EQ(vb->GetBytes()[7], 3);
    EXPECT_EQ(vb->GetBytes()[8], 0);
}

TEST_F(GfxContextTest, DeferredListsExecuteInOrderAndReachTheResources) {
    Ref<Buffer> cb(test::MakeBuffer(device, ConstantDesc(16)));
    Context* passes[2] = {};
    ASSERT_EQ(device.CreateDeferredContext(0, &passes[0]), Result::kOk);
    ASSERT_EQ(device.CreateDeferredContext(0, &passes[1]), Result::kOk);
    Context* refused = nullptr;
    EXPECT_EQ(device.CreateDeferredContext(1, &refused), Result::kInvalidArg);
    EXPECT_EQ(refused, nullptr);

    // Each pass writes its own constants and draws; its map lands only when it runs.
    CommandList* lists[2] = {};
    for (uint32_t p = 0; p < 2; ++p) {
        Context* pass = passes[p];
        MappedSubresource mapped;
        ASSERT_EQ(pass->Map(cb.Get(), 0, MapKind::kWriteDiscard, 0, &mapped), Result::kOk);
        const uint32_t word[4] = {p + 1, p + 1, p + 1, p + 1};
        std::memcpy(mapped.data, word, sizeof(word));
        pass->Unmap(cb.Get(), 0);
        Buffer* cbs[1] = {cb.Get()};
        pass->SetConstantBuffers(Stage::kVertex, 0, 1, cbs);
        pass->SetTopology(Topology::kTriangleList);
        pass->Draw(3 * (p + 1), 0);
        EXPECT_EQ(pass->Map(cb.Get(), 0, MapKind::kWrite, 0, &mapped), Result::kInvalidArg);  // discard only
        EXPECT_EQ(pass->GetData(nullptr, nullptr, 0, 0), Result::kInvalidCall);
        ASSERT_EQ(pass->FinishCommandList(false, &lists[p]), Result::kOk);
        EXPECT_EQ(pass->GetState().stages[0].constantBuffers[0], nullptr);  // default state after finishing
        EXPECT_TRUE(pass->GetLog().empty());
    }
    EXPECT_EQ(cb->GetBytes()[0], 0u);  // nothing has run yet
    EXPECT_EQ(cb->GetRefCount(), 5u);  // each list holds it once per call naming it
    EXPECT_EQ(immediate->FinishCommandList(false, &lists[0]), Result::kInvalidCall);

    immediate->SetTopology(Topology::kPointList);
    ASSERT_EQ(immediate->ExecuteCommandList(lists[1], false), Result::kOk);
    EXPECT_EQ(cb->GetBytes()[0], 2u);
    ASSERT_EQ(immediate->ExecuteCommandList(lists[0], true), Result::kOk);
    EXPECT_EQ(cb->GetBytes()[0], 1u);  // executed in the order given
    EXPECT_EQ(immediate->GetState().topology,
              Topology::kUndefined);  // cleared by the first, restored by the second
    EXPECT_EQ(immediate->GetStats().draws, 2u);
    EXPECT_EQ(immediate->GetStats().commandListsExecuted, 2u);

    const CommandLog& log = immediate->GetLog();
    std::vector<CommandOp> ops;
    std::vector<uint32_t> sources;
    for (const Command& c : log) {
        ops.push_back(c.op);
        sources.push_back(c.source);
    }
    const std::vector<CommandOp> expected = {CommandOp::kSetTopology,
                                             CommandOp::kExecuteCommandList,
                                             CommandOp::kWriteSubresource,
                                             CommandOp::kSetConstantBuffers,
                                             CommandOp::kSetTopology,
                                             CommandOp::kDraw,
                                             CommandOp::kExecuteCommandList,
                                             CommandOp::kWriteSubresource,
                                             CommandOp::kSetConstantBuffers,
                                             CommandOp::kSetTopology,
                                             CommandOp::kDraw};
    EXPECT_EQ(ops, expected);
    EXPECT_EQ(log[5].args[0], 6u);  // pass 1's draw ran first
    EXPECT_EQ(log[10].args[0], 3u);
    EXPECT_EQ(sources[5], passes[1]->GetId());
    EXPECT_EQ(log[1].args[1], passes[1]->GetId());
    EXPECT_EQ(sources[0], immediate->GetId());

    for (CommandList* list : lists) list->Release();
    for (Context* pass : passes) pass->Release();
    EXPECT_EQ(cb->GetRefCount(), 1u);
}

// The logs of finished lists are kept for the next finish. However the contexts' lists
// interleave (executed as each finishes, or all in flight at once), finishing makes no new log:
// each deferred context brought the spare its list in flight needs, and spares grow with the
// largest recording when it comes back, not when a spare is next taken.
TEST_F(GfxContextTest, FinishingListsInAnyInterleavingKeepsTheLogsItHas) {
    Context* passes[3] = {};
    for (Context*& pass : passes) ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
    const auto record = [](Context* pass, uint32_t draws) {
        pass->SetTopology(Topology::kTriangleList);
        for (uint32_t d = 0; d < draws; ++d) pass->Draw(3, d);
    };
    // One after another: each list runs and goes before the next context finishes; twice, so
    // that every context records into a log that has held the largest recording once.
    for (int round = 0; round < 2; ++round) {
        for (Context* pass : passes) {
            record(pass, 300);
            CommandList* list = nullptr;
            ASSERT_EQ(pass->FinishCommandList(false, &list), Result::kOk);
            ASSERT_EQ(immediate->ExecuteCommandList(list, false), Result::kOk);
            list->Release();
        }
    }
    immediate->ClearLog();
    const size_t before = varo::test::CurrentHeapInUse();
    // All three in flight at once, then run and let go.
    CommandList* lists[3] = {};
    for (uint32_t p = 0; p < 3; ++p) {
        record(passes[p], 300);
        ASSERT_EQ(passes[p]->FinishCommandList(false, &lists[p]), Result::kOk);
    }
    for (CommandList* list : lists) {
        ASSERT_EQ(immediate->ExecuteCommandList(list, false), Result::kOk);
        list->Release();
    }
    immediate->ClearLog();
    EXPECT_LE(varo::test::CurrentHeapInUse(), before);
    for (Context* pass : passes) pass->Release();
}

TEST_F(GfxContextTest, KeptLogsHoldTheRoomOfTheLargestRecordingAndNoMore) {
    // A log's buffers given room for a size take that size, not the next doubling: otherwise
    // each spare given room grows past it, and the next one kept raises the room again.
    CommandLog log(false);
    const CommandLog::Capacity room{48, 40, 300};
    log.Reserve({24, 20, 200});
    log.Reserve(room);
    EXPECT_EQ(log.GetCapacity().commands, room.commands);
    EXPECT_EQ(log.GetCapacity().objects, room.objects);
    EXPECT_EQ(log.GetCapacity().bytes, room.bytes);

    // Passes whose recordings carry uneven amounts of data, frame after frame: the room the
    // device gives a new recording stays that of the largest recording.
    Ref<Buffer> target(test::MakeBuffer(device, {4096, Usage::kDefault, bind::kShaderResource, 0, 0, 0}));
    std::vector<uint8_t> bytes(4096, 7);
    Context* passes[3] = {};
    for (Context*& pass : passes) ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
    const uint32_t sizes[3][2] = {{96, 0}, {200, 0}, {130, 130}};
    for (int frame = 0; frame < 40; ++frame) {
        CommandList* lists[3] = {};
        for (uint32_t p = 0; p < 3; ++p) {
            for (uint32_t size : sizes[(p + frame) % 3]) {
                if (size == 0) continue;
                const Box box{0, 0, 0, size, 1, 1};
                ASSERT_EQ(passes[p]->UpdateSubresource(target.Get(), 0, &box, bytes.data(), 0, 0), Result::kOk);
            }
            ASSERT_EQ(passes[p]->FinishCommandList(false, &lists[p]), Result::kOk);
        }
        for (CommandList* list : lists) {
            ASSERT_EQ(immediate->ExecuteCommandList(list, false), Result::kOk);
            list->Release();
        }
        immediate->ClearLog();
    }
    const CommandLog next = device.TakeSpareLog();
    EXPECT_LE(next.GetCapacity().bytes, 1024u);
    EXPECT_LE(next.GetCapacity().commands, 64u);
    for (Context* pass : passes) pass->Release();
}

TEST_F(GfxContextTest, IndirectDrawsCheckTheirArgumentBufferAndRecordLikeDraws) {
    const uint32_t words[10] = {36, 4, 0, 0, 0, 6, 1, 0, 0, 0};
    const BufferDesc argsDesc{
        sizeof(words), Usage::kDefault, bind::kUnorderedAccess, 0, misc::kDrawIndirectArgs, 0};
    Ref<Buffer> args(test::MakeBuffer(device, argsDesc, words));
    BufferDesc plainDesc = argsDesc;
    plainDesc.miscFlags = 0;
    Ref<Buffer> plain(test::MakeBuffer(device, plainDesc, words));
    Device other;
    Ref<Buffer> foreign(test::MakeBuffer(other, argsDesc, words));

    const struct {
        Buffer* buffer;
        uint32_t offset;
    } kRefused[] = {
        {nullptr, 0},
        {plain.Get(), 0},  // no draw-indirect flag
        {foreign.Get(), 0},  // another device's buffer
        {args.Get(), 2},  // not a multiple of 4
        {args.Get(), 24},  // the five words run past the 40 bytes
        {args.Get(), 0xFFFFFFFCu},  // an offset that would wrap
    };
    for (const auto& r : kRefused) {
        EXPECT_EQ(immediate->DrawIndexedInstancedIndirect(r.buffer, r.offset), Result::kInvalidArg)
            << r.offset;
    }
    EXPECT_EQ(immediate->GetStats().invalidCalls, std::size(kRefused));
    EXPECT_EQ(immediate->GetStats().draws, 0u);

    Context* pass = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
    EXPECT_EQ(pass->DrawIndexedInstancedIndirect(args.Get(), 20), Result::kOk);  // the last five words
    const CommandLog& recorded = pass->GetLog();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].op, CommandOp::kDrawIndexedInstancedIndirect);
    EXPECT_EQ(recorded[0].args[0], 20u);
    EXPECT_EQ(recorded.ObjectId(recorded[0], 0), args->GetId());
    EXPECT_STREQ(CommandOpName(recorded[0].op), "DrawIndexedInstancedIndirect");
    CommandList* list = nullptr;
    ASSERT_EQ(pass->FinishCommandList(false, &list), Result::kOk);
    ASSERT_EQ(immediate->ExecuteCommandList(list, false), Result::kOk);
    EXPECT_EQ(immediate->GetStats().draws, 1u);
    EXPECT_EQ(immediate->GetLog().Count(CommandOp::kDrawIndexedInstancedIndirect), 1u);
    list->Release();
    pass->Release();
}

TEST_F(GfxContextTest, FailedFinishDropsTheRecording) {
    Context* pass = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
    Ref<Buffer> cb(test::MakeBuffer(device, ConstantDesc(16)));
    Buffer* cbs[1] = {cb.Get()};
    pass->SetConstantBuffers(Stage::kPixel, 0, 1, cbs);
    pass->Draw(3, 0);
    MappedSubresource mapped;
    pass->Map(cb.Get(), 0, MapKind::kWriteDiscard, 0, &mapped);
    CommandList* list = nullptr;
    EXPECT_EQ(pass->FinishCommandList(false, &list), Result::kInvalidCall);  // still mapped
    pass->Unmap(cb.Get(), 0);
    device.InjectCreateFailure(ObjectType::kCommandList, 1);
    EXPECT_EQ(pass->FinishCommandList(false, &list), Result::kOutOfMemory);
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(pass->GetLog().empty());
    EXPECT_EQ(cb->GetRefCount(), 1u);  // neither the log nor the state holds it
    pass->Release();
}

TEST_F(GfxContextTest, OneThreadPerContext) {
    Context* pass = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
    // Two threads hammer one context: every call either runs alone or is refused and counted.
    std::atomic<uint32_t> accepted{0};
    auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            if (pass->Draw(3, 0) == Result::kOk) accepted.fetch_add(1);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    const ContextStats stats = pass->GetStats();
    EXPECT_EQ(stats.draws, accepted.load());
    EXPECT_EQ(stats.draws + stats.threadViolations, 4000u);
    EXPECT_EQ(pass->GetLog().size(), accepted.load());
    pass->Release();
}

// A list holds one reference per call that names an object, however many objects it names and
// in whatever order; releasing the list (or dropping an unfinished recording) gives them back.
TEST_F(GfxContextTest, ListsHoldAReferencePerNamingOfManyObjects) {
    constexpr uint32_t kBuffers = 70;  // more than a log finds again without a search
    std::vector<Ref<Buffer>> buffers;
    for (uint32_t i = 0; i < kBuffers; ++i) buffers.emplace_back(test::MakeBuffer(device, ConstantDesc(16)));
    Context* pass = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
    std::vector<uint32_t> namings(kBuffers, 0);
    for (uint32_t round = 0; round < 5; ++round) {
        for (uint32_t i = 0; i < kBuffers; i += 1 + round % 3) {
            const uint32_t at = (i * 7 + round) % kBuffers;
            Buffer* two[2] = {buffers[at].Get(), buffers[(at + 1) % kBuffers].Get()};
            ASSERT_EQ(pass->SetConstantBuffers(Stage::kVertex, 0, 2, two), Result::kOk);
            ++namings[at];
            ++namings[(at + 1) % kBuffers];
        }
    }
    CommandList* list = nullptr;
    ASSERT_EQ(pass->FinishCommandList(false, &list), Result::kOk);
    for (uint32_t i = 0; i < kBuffers; ++i) EXPECT_EQ(buffers[i]->GetRefCount(), 1 + namings[i]) << i;
    ASSERT_EQ(immediate->ExecuteCommandList(list, false), Result::kOk);
    list->Release();
    for (uint32_t i = 0; i < kBuffers; ++i) EXPECT_EQ(buffers[i]->GetRefCount(), 1u) << i;

    // An unfinished recording: the log keeps each object alive until it is dropped.
    for (uint32_t i = 0; i < kBuffers; ++i) {
        Buffer* one[1] = {buffers[i % 5].Get()};
        pass->SetConstantBuffers(Stage::kPixel, 1, 1, one);
    }
    EXPECT_GE(buffers[0]->GetRefCount(), 2u);
    pass->ClearLog();
    pass->ClearState();
    for (uint32_t i = 0; i < kBuffers; ++i) EXPECT_EQ(buffers[i]->GetRefCount(), 1u) << i;
    pass->Release();
}

// Every call reads back from a log as one command, in the order made, whatever mix of draws
// and other calls it holds: its op, arguments, source, flags and where its objects and bytes
// lie; on the immediate context too after a replay (skipped draws marked, the limit cutting a
// run of draws in its middle), and whether the log was read part way through or only at the end.
TEST_F(GfxContextTest, ALogReadsBackEveryCallInTheOrderMade) {
    DeviceSetting setting;
    setting.immediateLogLimit = 22;  // the marker and 21 calls: the last is a draw with two after it
    Device small(setting);
    Context* immediateOf = small.GetImmediateContext();
    Context* pass = nullptr;
    ASSERT_EQ(small.CreateDeferredContext(0, &pass), Result::kOk);
    Ref<Buffer> cb(test::MakeBuffer(small, ConstantDesc(16)));
    Ref<Buffer> vb(
        test::MakeBuffer(small, {64, Usage::kDynamic, bind::kVertexBuffer, cpu_access::kWrite, 0, 0}));
    BufferDesc argsDesc{64, Usage::kDefault, 0, 0, misc::kDrawIndirectArgs, 0};
    Ref<Buffer> indirect(test::MakeBuffer(small, argsDesc));
    Ref<Query> predicate;
    ASSERT_EQ(small.CreatePredicate({QueryKind::kOcclusionPredicate, 0}, predicate.Out()), Result::kOk);

    struct Expected {
        CommandOp op;
        uint32_t args[4];
        uint32_t objects, bytes;
    };
    std::vector<Expected> calls;
    Buffer* cbs[1] = {cb.Get()};
    Buffer* vbs[1] = {vb.Get()};
    const uint32_t stride = 16, offset = 0;
    const auto record = [&](uint32_t round) {
        pass->Draw(3 + round, 1);
        calls.push_back({CommandOp::kDraw, {3 + round, 1, 0, 0}, 0, 0});
        pass->SetConstantBuffers(Stage::kPixel, 2, 1, cbs);
        calls.push_back({CommandOp::kSetConstantBuffers, {0, 0, 0, 0}, 1, 0});
        pass->SetVertexBuffers(0, 1, vbs, &stride, &offset);
        calls.push_back({CommandOp::kSetVertexBuffers, {0, 0, 0, 0}, 1, 8});
        pass->DrawIndexed(6, 2, -4);
        calls.push_back({CommandOp::kDrawIndexed, {6, 2, static_cast<uint32_t>(-4), 0}, 0, 0});
        pass->DrawInstanced(4, 5, 6, 7);
        calls.push_back({CommandOp::kDrawInstanced, {4, 5, 6, 7}, 0, 0});
        pass->DrawIndexedInstancedIndirect(indirect.Get(), 4 * round);
        calls.push_back({CommandOp::kDrawIndexedInstancedIndirect, {4 * round, 0, 0, 0}, 1, 0});
        pass->DrawIndexedInstanced(8, 9, 10, round);
        calls.push_back({CommandOp::kDrawIndexedInstanced, {8, 9, 10, round}, 0, 0});
        pass->SetTopology(Topology::kTriangleList);
        calls.push_back({CommandOp::kSetTopology, {4, 0, 0, 0}, 0, 0});
        pass->SetPredication(round == 1 ? predicate.Get() : nullptr, false);
        calls.push_back({CommandOp::kSetPredication, {0, 0, 0, 0}, 1, 0});
        pass->Draw(1, round);
        calls.push_back({CommandOp::kDraw, {1, round, 0, 0}, 0, 0});
        pass->Draw(2, round);
        calls.push_back({CommandOp::kDraw, {2, round, 0, 0}, 0, 0});
    };
    const auto check = [&](const CommandLog& log, size_t from, size_t n, uint32_t source, const char* what) {
        ASSERT_GE(log.size(), from + n) << what;
        uint32_t objects = from == 0 ? 0 : log[from - 1].objectFirst + log[from - 1].objectCount;
        uint32_t bytes = from == 0 ? 0 : log[from - 1].dataOffset + log[from - 1].dataSize;
        for (size_t i = 0; i < n; ++i) {
            const Command& c = log[from + i];
            const Expected& e = calls[i];
            EXPECT_EQ(c.op, e.op) << what << " " << i;
            for (int a = 0; a < 4; ++a) EXPECT_EQ(c.args[a], e.args[a]) << what << " " << i << " arg " << a;
            EXPECT_EQ(c.objectCount, e.objects) << what << " " << i;
            EXPECT_EQ(c.dataSize, e.bytes) << what << " " << i;
            EXPECT_EQ(c.objectFirst, objects) << what << " " << i;
            EXPECT_EQ(c.dataOffset, bytes) << what << " " << i;
            EXPECT_EQ(c.source, source) << what << " " << i;
            objects += c.objectCount;
            bytes += c.dataSize;
        }
    };
    record(0);
    check(pass->GetLog(), 0, calls.size(), pass->GetId(), "read part way");
    record(1);
    record(2);
    const CommandLog& recorded = pass->GetLog();
    check(recorded, 0, calls.size(), pass->GetId(), "recorded");
    uint32_t draws = 0;
    for (const Expected& e : calls) draws += e.op == CommandOp::kDraw ? 1 : 0;
    EXPECT_EQ(recorded.Count(CommandOp::kDraw), draws);
    EXPECT_EQ(recorded.Count(CommandOp::kSetPredication), 3u);
    EXPECT_EQ(recorded.ObjectId(recorded[1], 0), cb->GetId());

    // Replayed: the predicate (nothing passed once issued) skips the draws of round 1 after it.
    immediateOf->Begin(predicate.Get());
    immediateOf->End(predicate.Get());
    CommandList* list = nullptr;
    ASSERT_EQ(pass->FinishCommandList(false, &list), Result::kOk);
    immediateOf->ClearLog();
    ASSERT_EQ(immediateOf->ExecuteCommandList(list, false), Result::kOk);
    const CommandLog& replayed = immediateOf->GetLog();
    ASSERT_EQ(replayed.size(), 22u);
    EXPECT_EQ(plat::gfx::CommandLogPeek::GetDropped(replayed), calls.size() + 1 - 22);
    EXPECT_EQ(replayed[0].op, CommandOp::kExecuteCommandList);
    check(replayed, 1, 21, pass->GetId(), "replayed");
    // Round 1 sets the predicate before its last two draws; round 2 clears it after its fifth.
    const std::vector<size_t> skipped = {20, 21, 22, 25, 26, 27, 28};
    for (size_t i = 1; i < replayed.size(); ++i) {
        const bool skips = std::find(skipped.begin(), skipped.end(), i - 1) != skipped.end();
        EXPECT_EQ(replayed[i].flags, skips ? kCommandSkipped : 0) << i;
    }
    EXPECT_EQ(immediateOf->GetStats().skippedDraws, skipped.size());
    EXPECT_EQ(immediateOf->GetStats().draws, 3u * 7u);
    immediateOf->ClearLog();
    list->Release();
    pass->Release();
    immediateOf->ClearState();
    cb.Reset();
    vb.Reset();
    indirect.Reset();
    predicate.Reset();
    EXPECT_TRUE(small.Shutdown().empty());
}

// Sets that repeat what is bound already, with draws among them, replay in one step when the
// immediate context logs nothing: the counts are those of the calls one by one, as when it logs
// every call, and a predicate set among them still skips the draws it covers.
TEST_F(GfxContextTest, RepeatedSetsReplayWithTheCountsOfEveryCall) {
    Ref<Buffer> cb(test::MakeBuffer(device, ConstantDesc(16)));
    Ref<Buffer> vb(
        test::MakeBuffer(device, {64, Usage::kDynamic, bind::kVertexBuffer, cpu_access::kWrite, 0, 0}));
    Ref<Query> predicate;
    ASSERT_EQ(device.CreatePredicate({QueryKind::kOcclusionPredicate, 0}, predicate.Out()), Result::kOk);
    immediate->Begin(predicate.Get());
    immediate->End(predicate.Get());  // issued: nothing passed, so a "false" predicate skips
    Context* pass = nullptr;
    ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
    Buffer* vbs[1] = {vb.Get()};
    Buffer* cbs[1] = {cb.Get()};
    const uint32_t stride = 16, offset = 0;
    const auto record = [&] {
        for (uint32_t round = 0; round < 3; ++round) {  // the first round's sets change the state
            pass->SetVertexBuffers(0, 1, vbs, &stride, &offset);
            pass->SetConstantBuffers(Stage::kVertex, 0, 1, cbs);
            pass->SetTopology(Topology::kTriangleList);
            pass->Draw(3, round);
            pass->Draw(6, round);
        }
        pass->SetPredication(predicate.Get(), false);
        pass->SetVertexBuffers(0, 1, vbs, &stride, &offset);
        pass->Draw(1, 0);  // skipped
        pass->Draw(2, 0);  // skipped
        pass->SetPredication(nullptr, false);
        pass->SetTopology(Topology::kTriangleList);
        pass->Draw(3, 0);
        pass->ClearState();
        pass->SetTopology(Topology::kTriangleList);  // a change again
        pass->Draw(4, 0);
        pass->SetTopology(Topology::kTriangleList);  // the list ends in a repeated set
        CommandList* list = nullptr;
        EXPECT_EQ(pass->FinishCommandList(false, &list), Result::kOk);
        return list;
    };
    constexpr uint64_t kCalls = 27;  // the list's 26 calls and the execute marker
    for (const bool logging : {false, true}) {
        immediate->SetRecording(logging);
        immediate->ClearLog();
        immediate->ResetStats();
        CommandList* list = record();
        ASSERT_EQ(immediate->ExecuteCommandList(list, false), Result::kOk);
        const ContextStats stats = immediate->GetStats();
        EXPECT_EQ(stats.calls, kCalls) << logging;
        EXPECT_EQ(stats.draws, 10u) << logging;
        EXPECT_EQ(stats.skippedDraws, 2u) << logging;
        if (logging) {
            const CommandLog& log = immediate->GetLog();
            ASSERT_EQ(log.size(), kCalls);
            EXPECT_EQ(log.Count(CommandOp::kSetTopology), 6u);
            EXPECT_EQ(log[18].flags, kCommandSkipped);
            EXPECT_EQ(log[19].flags, kCommandSkipped);
            EXPECT_EQ(log[22].flags, 0u);
        }
        list->Release();
    }
    immediate->SetRecording(true);
    immediate->ClearLog();
    pass->Release();
}

// Threads that take a context in turn, never overlapping, are never refused: whether they
// change hands after long runs of calls or after every call (which makes the context shared),
// each call lands in the log in the order the turns gave.
TEST_F(GfxContextTest, ThreadsTakingTurnsAreNeverRefused) {
    for (const uint32_t turn : {1u, 3u, 200u}) {
        Context* pass = nullptr;
        ASSERT_EQ(device.CreateDeferredContext(0, &pass), Result::kOk);
        constexpr uint32_t kTurns = 60;
        std::atomic<uint32_t> next{0};  // the turn now running; even turns are thread 0's
        auto work = [&](uint32_t who) {
            for (uint32_t t = who; t < kTurns; t += 2) {
                while (next.load(std::memory_order_acquire) != t) std::this_thread::yield();
                for (uint32_t i = 0; i < turn; ++i) EXPECT_EQ(pass->Draw(t, i), Result::kOk);
                next.store(t + 1, std::memory_order_release);
            }
        };
        std::thread a(work, 0u), b(work, 1u);
        a.join();
        b.join();
        EXPECT_EQ(pass->GetStats().threadViolations, 0u) << turn;
        const CommandLog& log = pass->GetLog();
        ASSERT_EQ(log.size(), size_t{kTurns} * turn) << turn;
        for (size_t k = 0; k < log.size(); ++k) {
            EXPECT_EQ(log[k].args[0], k / turn) << turn;
            EXPECT_EQ(log[k].args[1], k % turn) << turn;
        }
        // A thread that joins after a long quiet time takes it over as well.
        std::thread([&] { EXPECT_EQ(pass->Draw(1, 1), Result::kOk); }).join();
        EXPECT_EQ(pass->Draw(2, 2), Result::kOk);
        EXPECT_EQ(pass->GetStats().threadViolations, 0u) << turn;
        pass->Release();
    }
}

}  // namespace
}  // namespace plat::gfx
