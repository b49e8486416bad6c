// Targets for the production-camera tests: a scene object with the two nodes the cameras follow,
// "c_c1" (centre) and "c_head", at fixed heights above its place, answered through the matrix
// cache as a model object answers for its bones.
#pragma once

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "tests/engine/camera/camera_fixture.h"

namespace vesk::test {

class NodeTarget : public varo::CObject {
public:
    NodeTarget(uint8_t memHdl, const char* name, varo::CObject* parent, uint32_t list)
        : CObject(memHdl, name, parent, list) {}

    float centreHeight = 1.0f;
    float headHeight = 1.6f;

    const varo::TMatrix34* GetNodeWorldMatrix(uint32_t* cell, uint32_t nodeHash) override {
        using varo::operator""_h;
        const varo::TMatrix34& world = GetWorldMatrix();
        if (nodeHash == 0) return CObject::GetNodeWorldMatrix(cell, 0);
        m_node = world;
        if (nodeHash == "c_c1"_h) m_node.m[1][3] += centreHeight;
        if (nodeHash == "c_head"_h) m_node.m[1][3] += headHeight;
        return &m_node;
    }

private:
    varo::TMatrix34 m_node;
};

class ProductionCameraTest : public varo::test::CameraTest {
protected:
    NodeTarget* MakeTarget(const char* name, const varo::TVector3& place) {
        auto* t = varo::CreateObjectInArea<NodeTarget>(kArea, name, m_root, 0);
        t->SetLocalPos(place);
        t->GetWorldMatrix();
        return t;
    }
};

}  // namespace vesk::test
