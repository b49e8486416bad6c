// A recording device installed as the render device, test allocators in the areas the pipeline
// takes memory from, and a fresh pipeline block bound to the global current light data with its
// start values restored, for one test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/frame_loop.h"
#include "engine/camera/camera.h"
#include "engine/light/light_data.h"
#include "engine/light/light_instances.h"
#include "engine/pipeline/post_effect_settings.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/runtime/frame_clock.h"
#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"
#include "tests/support/test_allocator.h"

namespace varo::test {

class PipelineTest : public ::testing::Test {
protected:
    PipelineTest() : m_areas(&m_alloc, {1, 2, 3, 7, 8}) {
        SetRenderDeviceObjects({&m_device, m_device.GetImmediateContext(), nullptr});
        GetCurrentLightData()->m_params = LIGHT_PARAMS();
        m_block = std::make_unique<CRenderPipeline>();
        m_block->m_lightData = GetCurrentLightData();
        SetPostEffectSettings(&m_settings);
        SetFrameTime(1.0f / 60.0f);  // the light data's time step
        m_camera.SetEye(TVector3(0.0f, 10.0f, 20.0f));
        m_camera.SetRef(TVector3(0.0f, 10.0f, 0.0f));
        m_camera.SetNear(0.1f);
        m_camera.SetFar(100.0f);
        m_camera.SetFov(0.7853982f);
        m_camera.SetAspect(16.0f / 9.0f);
        SetCurrentCamera(&m_camera);
    }
    ~PipelineTest() override {
        SetCurrentCamera(nullptr);
        m_block->Release();
        GetCurrentLightData()->Detach();
        ReleaseCharaLightBuffer();
        SetPostEffectSettings(nullptr);
        ResetFrameClock();
        SetRenderDeviceObjects({});
    }

    void SetLightFloats(const char* name, std::initializer_list<float> values) {
        float v[16] = {};
        uint32_t n = 0;
        for (float f : values) v[n++] = f;
        ASSERT_TRUE(WriteLightValue(GetCurrentLightData(), CalcNameHash(name), v, n * 4)) << name;
    }

    TestAllocator m_alloc;
    AllocatorTableScope m_areas;
    plat::gfx::Device m_device;
    POST_EFFECT_SETTINGS m_settings;
    CCamera m_camera;
    std::unique_ptr<CRenderPipeline> m_block;
};

}  // namespace varo::test
