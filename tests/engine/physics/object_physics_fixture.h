// The physics record fixture with the object system running, for the physics properties and
// components: objects are made in area 7 and deleted with the root at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "tests/engine/physics/physics_record_fixture.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo::test {

class ObjectPhysicsFixture : public PhysicsRecordFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        ASSERT_TRUE(InitObjectSystem(64, 16, 16));
        PhysicsRecordFixture::SetUp();
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        TermObjectSystem();
        ResetObjectRoots();
        PhysicsRecordFixture::TearDown();
    }
    CObject* MakeObject(const char* name, CObject* parent = nullptr) {
        return CreateObjectInArea<CObject>(7, name, parent, 0);
    }
    // A model object posed in its bind pose over a skeleton of the given bones (kept by the
    // fixture, read in place).
    CModelObject* MakeModel(const char* name, std::vector<assetwriter::SkeletonBone> bones) {
        assetwriter::SkeletonSpec spec;
        spec.bones = std::move(bones);
        m_images.push_back(assetwriter::WriteSkeleton(spec).Emit(false));
        m_skeletons.push_back(std::make_unique<CResSkeleton>());
        CResSkeleton& skeleton = *m_skeletons.back();
        if (!skeleton.Setup(kAreaNotOwned, m_images.back().data(), static_cast<uint32_t>(m_images.back().size())))
            return nullptr;
        CModelObject* object = CreateObjectInArea<CModelObject>(7, name, nullptr, 0);
        if (object == nullptr) return nullptr;
        object->GetModel().SetSkeleton(&skeleton);
        object->GetModel().ResetPose();
        return object;
    }

    std::vector<std::vector<uint8_t>> m_images;
    std::vector<std::unique_ptr<CResSkeleton>> m_skeletons;
};

}  // namespace varo::test
