// Camera test fixture: the object system on a checked allocator (areas 7 and 36), a fixed frame
// step, the four-camera list, and controllers run through their component type's phase walk as
// the frame loop runs it.
#pragma once

#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/camera/camera_ctrl.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/allocator.h"
#include "engine/object/component_type.h"
#include "engine/runtime/frame_clock.h"
#include "tests/engine/object/object_fixture.h"

namespace varo::test {

class CameraTest : public ObjectSystemTest {
protected:
    static constexpr float kStep = 1.0f / 32.0f;  // exactly representable

    void SetUp() override {
        ObjectSystemTest::SetUp();
        m_root = Make("root");
        SetFrameTime(kStep);
        SetGlobalTimeScale(1.0f);
        static const char* const kNames[kCameraListSize] = {"Main Camera", "Camera2", "Camera3", "Camera4"};
        for (uint32_t i = 0; i < kCameraListSize; ++i)
            m_cameras[i] = CreateObjectInArea<CCamera>(CCamera::kAllocatorId, kNames[i], m_root, 0);
        SetUpCameraList(m_cameras);
        for (CCamera* camera : m_cameras) camera->GetWorldMatrix();  // gives each its matrix record
    }
    void TearDown() override {
        ClearCameraList();
        ObjectSystemTest::TearDown();
    }

    // Puts a controller on a camera, as creation by class name does (memory of area 7, freed by
    // the camera when it goes).
    template <class T>
    T* AddCtrl(CCamera* camera) {
        void* memory = AllocateFromAllocator(sizeof(T), kArea, {alignof(T) > 16 ? alignof(T) : 16, 0});
        T* ctrl = ::new (memory) T();
        ctrl->SetMemHandle(kArea);
        camera->PushProperty(ctrl);
        ctrl->Register();
        return ctrl;
    }
    // One frame of the controllers' type: phases 0x1, 0x4 and 0x8 in frame order.
    static void RunCtrlFrame() {
        CComponentType* type = CCameraCtrl::StaticComponentType();
        for (uint32_t phase : {kPhase01, kPhase04, kPhase08})
            if (type->TakesPart(phase)) type->UpdatePhase(phase);
    }

    AllocatorTableScope m_cameraAreas{&m_alloc, {kArea, CCamera::kAllocatorId}};
    CObject* m_root = nullptr;
    CCamera* m_cameras[kCameraListSize] = {};
};

}  // namespace varo::test
