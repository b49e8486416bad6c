// Light-data tests: a recording render device, a fresh light manager and no default light.
#pragma once

#include <gtest/gtest.h>

#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "tests/engine/render/render_test_support.h"

namespace varo::test {

class LightDataTest : public RenderDeviceTest {
protected:
    LightDataTest() {
        InitLightManager();
        SetDefaultLightIndex(kLightIndexNone);
    }
    ~LightDataTest() override {
        InitLightManager();
        SetDefaultLightIndex(kLightIndexNone);
        SetFadeTimeScale(1.0f);
        SetFadeLengthScale(1.0f);
    }
    // Adds a light the way the system describes its own lights.
    static LightIndex AddLightData(CLightData* light, int32_t key = 0) {
        return GetLightManager()->AddLight({light, key, CLightData::GetLightDataTypeHash(), 0}, 1);
    }
};

}  // namespace varo::test
