// The physics record fixture with the object system running, for the physics properties and
// components: objects are made in area 7 and deleted with the root at the end.
#pragma once

#include <gtest/gtest.h>

#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "tests/engine/physics/physics_record_fixture.h"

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
};

}  // namespace varo::test
