// A fresh recording device installed as the render device for one test, and a malloc-backed
// allocator in the memory areas the render code takes blocks from.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"
#include "tests/support/test_allocator.h"

namespace varo::test {

class RenderDeviceTest : public ::testing::Test {
protected:
    RenderDeviceTest() : m_areas(&m_alloc, {1, 2, 3, 9}) {
        plat::gfx::CreateFactory(&m_factory);
        SetRenderDeviceObjects({&m_device, m_device.GetImmediateContext(), m_factory});
    }
    ~RenderDeviceTest() override {
        SetRenderDeviceObjects({});
        if (m_factory != nullptr) m_factory->Release();
    }
    // Objects still alive on the device (the test checks its releases with this).
    uint32_t Live() const { return m_device.GetLiveCount(); }
    plat::gfx::Context& Immediate() { return *m_device.GetImmediateContext(); }

    TestAllocator m_alloc;
    AllocatorTableScope m_areas;
    plat::gfx::Device m_device;
    plat::gfx::Factory* m_factory = nullptr;
};

}  // namespace varo::test
