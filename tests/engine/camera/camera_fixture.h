// Camera test fixture: the object system on a checked allocator (areas 7 and 36), a fixed frame
// step, the four-camera list, and controllers run through their component type's phase walk as
// the frame loop runs it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/camera_anime_ctrl.h"
#include "engine/camera/camera_ctrl.h"
#include "engine/camera/camera_list.h"
#include "engine/file/res_base.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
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

// A camera animation set: two animations ("pan" frames 10..20 at 30 fps, "zoom" 0..5) with the
// table the animation controller reads, evaluated linearly: eye (frame, 0, 5), reference
// (frame, 1, 0), and "zoom" also sets the field of view to 0.5. Access() is the data access the
// controller is to use for it.
class CameraAnimeSet : public CResBase {
public:
    CameraAnimeSet() {
        data.assign(108, 0);
        Put16(10, 16);  // table at byte 64
        Put16(32, 2);
        Put16(42, 8);  // hashes at 64 + 32
        Put16(46, 10);  // index at 64 + 40
        Put16(64, 10), Put16(66, 20), data[64 + 9] = 30;
        Put16(80, 0), Put16(82, 5), data[80 + 9] = 60;
        const uint32_t pan = CalcNameHash("pan"), zoom = CalcNameHash("zoom");
        Put32(96, pan), Put32(100, zoom);
        const bool panFirst = pan < zoom;
        Put16(104, panFirst ? 0 : 1), Put16(106, panFirst ? 1 : 0);
    }
    void Release() override { loaded = false; }
    bool IsLoaded() const override { return loaded; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return static_cast<uint32_t>(data.size()); }
    void Put16(size_t at, uint16_t v) { std::memcpy(&data[at], &v, 2); }
    void Put32(size_t at, uint32_t v) { std::memcpy(&data[at], &v, 4); }

    static const uint8_t* Data(const CResBase* set, uint32_t* size) {
        const auto* s = static_cast<const CameraAnimeSet*>(set);
        if (!s->loaded) return nullptr;
        *size = static_cast<uint32_t>(s->data.size());
        return s->data.data();
    }
    static void Evaluate(const CResBase*, CAMERA_ANIME_RECORD* record, uint16_t anime, float frame) {
        record->eye = TVector4(frame, 0.0f, 5.0f, 0.0f);
        record->ref = TVector4(frame, 1.0f, 0.0f, 0.0f);
        if (anime == 1) record->fov = 0.5f;
    }
    static CameraAnimeAccess Access() { return CameraAnimeAccess{&Data, &Evaluate}; }

    std::vector<uint8_t> data;
    bool loaded = true;
};

}  // namespace varo::test
