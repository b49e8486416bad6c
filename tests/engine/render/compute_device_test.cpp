/*
 * Drives the compute device through binding and dispatching, and reads the outcome from the
 * context's command log, its bound state and the reference counts of views. Setting a resource
 * only records it in a slot; Dispatch is what writes the bindings to the context, and only when a
 * shader is set. The slots keep their contents after a dispatch, so a later one can bind them
 * again. A context has to be given to Init first, and the device's slots are reset or released
 * before the blocks they refer to.
 */
#include <gtest/gtest.h>

#include "engine/render/device/compute_device.h"
#include "engine/render/device/render_device.h"
#include "engine/render/uniform_block.h"
#include "platform/gfx/gfx.h"
#include "tests/platform/gfx/gfx_test_support.h"
#include "tests/support/peek/engine/render/device/compute_device_peek.h"

namespace varo {
namespace {

using plat::gfx::CommandOp;
using plat::gfx::Stage;

class ComputeDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // The global render device objects point into this fixture, so TearDown clears them before
        // the device member is destroyed.
        SetRenderDeviceObjects({&device, device.GetImmediateContext(), nullptr});
        ASSERT_EQ(device.CreateDeferredContext(0, &context), plat::gfx::Result::kOk);
        ASSERT_TRUE(compute.Init(1, 2, 3, context));
        const std::vector<uint8_t> blob = plat::gfx::ShaderBlobWriter(Stage::kCompute, "cs_test").Build();
        ASSERT_EQ(device.CreateShader(Stage::kCompute, blob.data(), blob.size(), &record.shader),
                  plat::gfx::Result::kOk);
    }
    void TearDown() override {
        // The compute device goes first because its slots may still hold references. TearDown also
        // runs after a failed SetUp, in which case the shader may never have been created.
        compute.Release();
        if (record.shader != nullptr) record.shader->Release();
        context->Release();
        SetRenderDeviceObjects({});
    }
    // The caller owns both the returned view and the buffer and releases them. The 256 bytes with
    // a stride of 16 hold 16 elements. EXPECT is used because ASSERT can't return from a function
    // that yields a value.
    plat::gfx::ShaderResourceView* MakeView(plat::gfx::Buffer** buffer) {
        plat::gfx::BufferDesc desc{256,
                                   plat::gfx::Usage::kDefault,
                                   plat::gfx::bind::kShaderResource | plat::gfx::bind::kUnorderedAccess,
                                   0,
                                   plat::gfx::misc::kStructured,
                                   16};
        *buffer = plat::gfx::test::MakeBuffer(device, desc);
        plat::gfx::ShaderResourceView* view = nullptr;
        EXPECT_EQ(device.CreateShaderResourceView(*buffer, nullptr, &view), plat::gfx::Result::kOk);
        return view;
    }

    // Members are destroyed in reverse order, so the device outlives the compute device declared
    // after it.
    plat::gfx::Device device;
    plat::gfx::Context* context = nullptr;
    CComputeDeviceDX11 compute;
    ComputeShaderRecord record;
};

TEST_F(ComputeDevice, InitNeedsAContext) {
    CComputeDeviceDX11 other;
    EXPECT_FALSE(other.Init(1, 2, 3, nullptr));
}

TEST_F(ComputeDevice, NoShaderNoWork) {
    plat::gfx::Buffer* buffer = nullptr;
    plat::gfx::ShaderResourceView* view = MakeView(&buffer);
    compute.SetResourceView(0, view, 256, 16, 0);
    compute.Dispatch(1, 1, 1);
    EXPECT_TRUE(context->GetLog().empty());  // not even bindings
    // A default record has a null shader, which must stop a dispatch just as a missing record
    // does.
    ComputeShaderRecord failed;  // a resource whose load failed
    compute.SetShader(&failed);
    compute.Dispatch(1, 1, 1);
    EXPECT_TRUE(context->GetLog().empty());
    view->Release();
    buffer->Release();
}

TEST_F(ComputeDevice, HeldEntriesCountReferencesOnceAndHoldersNever) {
    plat::gfx::Buffer* buffer = nullptr;
    plat::gfx::ShaderResourceView* view = MakeView(&buffer);
    // Counts are compared with this starting value, so the test doesn't depend on how many
    // references a new view has.
    const uint32_t base = view->GetRefCount();
    compute.SetResourceView(2, view, 256, 16, 0);
    compute.SetResourceView(2, view, 256, 16, 0);
    EXPECT_EQ(view->GetRefCount(), base + 1);
    // The count is the highest used slot plus one, so a single entry in slot 2 gives 3.
    EXPECT_EQ(varo::ComputeDevicePeek::GetUsedSlots(compute), 3u);
    // A range entry of size 0 still holds its reference (it is not a holder).
    compute.SetResourceRange(2, view, 4, 0);
    EXPECT_EQ(view->GetRefCount(), base + 1);
    CUniformBlock holder;
    compute.SetResourceHolder(2, &holder);  // releases the held view
    EXPECT_EQ(view->GetRefCount(), base);
    compute.SetResourceHolder(2, &holder);  // replacing a holder releases nothing
    compute.ResetBindings();
    // The view was already let go when the holder replaced it, so neither the second holder nor
    // the reset may lower the count again.
    EXPECT_EQ(view->GetRefCount(), base);
    EXPECT_EQ(varo::ComputeDevicePeek::GetUsedSlots(compute), 0u);
    view->Release();
    buffer->Release();
}

TEST_F(ComputeDevice, BlocksBindTheirBufferViewsAndElementSize) {
    CUniformBlock block;
    // Eight elements of 16 bytes give the held size of 128 checked below.
    ASSERT_TRUE(block.Create(1, 8, CUniformBlock::kKindUnorderedAccess, nullptr, 16));
    compute.SetBufferResource(0, &block);
    compute.SetBufferUnordered(1, &block);
    EXPECT_EQ(compute.GetResourceSlot(0).heldSize, 128u);
    EXPECT_EQ(compute.GetResourceSlot(0).elementValue, 16u);
    // The slot stores a pointer to the common base class, so the view is cast to it before the two
    // are compared.
    EXPECT_EQ(compute.GetUnorderedSlot(1).object,
              static_cast<plat::gfx::Object*>(block.GetUnorderedAccessView()));
    CUniformBlock empty;  // count 0: element value 0
    compute.SetBufferResource(3, &empty);
    EXPECT_EQ(compute.GetResourceSlot(3).elementValue, 0u);
    // The slots are emptied before the block they refer to is released.
    compute.ResetBindings();
    block.Release();
}

TEST_F(ComputeDevice, DispatchBindsThenUnbindsButRemembers) {
    CUniformBlock constants;
    ASSERT_TRUE(constants.Create(1, 1, CUniformBlock::kKindConstant, nullptr, 64));
    CUniformBlock data;
    ASSERT_TRUE(data.Create(1, 8, CUniformBlock::kKindUnorderedAccess, nullptr, 16));
    compute.SetShader(&record);
    compute.SetUniformBlock(0, &constants);
    compute.SetResourceHolder(1, &data);
    compute.SetBufferUnordered(2, &data);
    // Slots 0, 1 and 2 are in use, each of a different kind, so the used count is 3 and the loop
    // below checks three slots of each kind.
    compute.Dispatch(4, 2, 1);
    const plat::gfx::CommandLog& log = context->GetLog();
    ASSERT_EQ(log.Count(CommandOp::kDispatch), 1u);
    // After the dispatch: no compute shader and nothing in the first used slots.
    const plat::gfx::BoundState& state = context->GetState();
    EXPECT_EQ(state.stages[static_cast<uint32_t>(Stage::kCompute)].shader, nullptr);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(state.stages[static_cast<uint32_t>(Stage::kCompute)].constantBuffers[i], nullptr);
        EXPECT_EQ(state.stages[static_cast<uint32_t>(Stage::kCompute)].resources[i], nullptr);
        EXPECT_EQ(state.unorderedViews[i], nullptr);
    }
    // The holder's view was read at bind time: find the bind of slot 1 before the dispatch.
    bool holderBound = false;
    for (const plat::gfx::Command& command : log) {
        // The scan stops at the dispatch because the unbinding after it also writes to slot 1 and
        // would overwrite the result.
        if (command.op == CommandOp::kDispatch) break;
        if (command.op == CommandOp::kSetShaderResources && command.slot == 1) {
            holderBound = log.ObjectId(command, 0) == data.GetShaderResourceView()->GetId();
        }
    }
    EXPECT_TRUE(holderBound);
    EXPECT_EQ(varo::ComputeDevicePeek::GetUsedSlots(compute), 3u);
    EXPECT_EQ(compute.GetUniformSlot(0).heldSize, 64u);
    // The next dispatch binds the same again.
    compute.Dispatch(1, 1, 1);
    // The log is held by reference, so it already contains the second dispatch.
    EXPECT_EQ(log.Count(CommandOp::kDispatch), 2u);
    // The slots still remember both blocks, so the device is released ahead of them. TearDown
    // releases it once more, so Release has to bear a second call.
    compute.Release();
    constants.Release();
    data.Release();
}

TEST_F(ComputeDevice, ExtraTable) {
    int value = 0;
    // SetExtra answers with the index it stored at, and an entry that was not set reads as null.
    EXPECT_EQ(compute.SetExtra(3, &value), 3u);
    EXPECT_EQ(compute.GetExtra(3), &value);
    EXPECT_EQ(compute.GetExtra(4), nullptr);
}

}  // namespace
}  // namespace varo
