// Shared fixture of the custom parameter tests: a managed heap in area 7 (so records made inside
// allocation groups go with their owner), the object system, the custom parameter controller, and
// a small model: a skeleton of three bones and a mesh of two materials and three nodes. Stored
// values are applied through the class registry as resource properties do it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/memory/managed_heap.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/model_object_pool.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/object.h"
#include "engine/object/property/res_property.h"
#include "engine/runtime/random_channels.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo::test {

using varo::operator""_h;

// One stored value: a top-level entry, or a record element with its members.
struct StoredValue {
    const char* name;
    ParamValue value;
    uint16_t element = 0;
    uint16_t descendants = 0;
};

inline StoredValue Group(uint16_t element, uint16_t members) {
    return StoredValue{"Param", ParamValue(), element, members};
}

class CustomParamTest : public ::testing::Test {
protected:
    using Heap = TAllocator<CManagedHeapMemoryBase, CNoLock, CMemNoDebug, 1>;
    static constexpr uint8_t kArea = kAreaConstant;

    void SetUp() override {
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        ASSERT_TRUE(InitObjectSystem(256, 64, 64));
        ASSERT_TRUE(InitCustomParamCtrl(m_paramCapacity, m_setCapacity));
        m_previousCtrl = SetCustomParamCtrl(&GetCustomParamCtrlInstance());
        SeedRandomChannels(7);
        SetFrameTime(1.0f / 30.0f);
        SetGlobalTimeScale(1.0f);
        BuildModelData();
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        TermObjectSystem();
        ResetObjectRoots();
        TermCustomParamCtrl();
        ReleaseModelObjectPool();
        SetCustomParamCtrl(m_previousCtrl);
        EXPECT_EQ(m_heap.GetBlockCount(), 0u);
    }

    ICustomParamCtrl& Ctrl() { return *GetCustomParamCtrl(); }

    CObject* MakeObject(const char* name, CObject* parent = nullptr) {
        return CreateObjectInArea<CObject>(kArea, name, parent, 0);
    }
    // A model object whose skeleton and mesh are bound and loaded, with its model component.
    CModelObject* MakeModel(const char* name, CObject* parent = nullptr, bool withComponent = true) {
        CModelObject* object = CreateObjectInArea<CModelObject>(kArea, name, parent, 0);
        if (object == nullptr) return nullptr;
        object->GetModel().SetSkeleton(&m_skeleton);
        object->GetModel().AttachMesh(0, &m_mesh);
        if (withComponent) CreateRegisteredObject(object, 0, "gmdCObjModelComponent"_h);
        return object;
    }

    // Creates a registered class on `owner` from stored values, as a resource property does:
    // created, values applied, then its set-up (Register).
    template <class T>
    T* CreateWith(CObject* owner, uint32_t classHash, const std::vector<StoredValue>& values) {
        m_records.emplace_back();
        std::vector<PropertyValueRecord>& records = m_records.back();
        for (const StoredValue& v : values) {
            PropertyValueRecord r;
            r.m_nameHash = CalcNameHash(v.name);
            r.m_indexHint = 0xFFFF;
            r.m_value = v.value;
            r.m_elementIndex = v.element;
            r.m_descendantCount = v.descendants;
            records.push_back(r);
        }
        m_resProperties.emplace_back(new CResProperty());
        CResProperty& res = *m_resProperties.back();
        res.m_classHash = classHash;
        res.m_pRegistration = FindClassRegistration(classHash);
        res.m_ownValues.m_allocatorId = kAreaNotOwned;
        res.m_ownValues.m_pRecords = records.data();
        res.m_ownValues.m_count = static_cast<uint32_t>(records.size());
        CProperty* made = CreateFromResProperty(owner, 0, &res);
        return dynamic_cast<T*>(made);
    }

    void BuildModelData() {
        // Bones "root" (0), "arm" (1), "head" (2) at x = 0, 1, 2; the image is used in place.
        assetwriter::SkeletonSpec skeleton;
        skeleton.bones = {{.name = "root"},
                          {.name = "arm", .parent = 0, .translation = {1, 0, 0}},
                          {.name = "head", .parent = 0, .translation = {2, 0, 0}}};
        m_skeletonImage = assetwriter::WriteSkeleton(skeleton).Emit(false);
        EXPECT_TRUE(m_skeleton.Setup(kAreaNotOwned, m_skeletonImage.data(),
                                     static_cast<uint32_t>(m_skeletonImage.size())));

        // Materials "skin" (0; transform entries 0-1) and "cloth" (1; entry 2).
        const char* materialNames[2] = {"skin", "cloth"};
        std::vector<std::pair<uint32_t, uint16_t>> mats;
        for (uint16_t i = 0; i < 2; ++i) mats.push_back({CalcNameHash(materialNames[i]), i});
        std::sort(mats.begin(), mats.end());
        for (int i = 0; i < 2; ++i) {
            m_materialHashes[i] = mats[i].first;
            m_materialIndex[i] = mats[i].second;
        }
        m_materials[0].uvTransformCount = 2;
        m_materials[0].firstUvTransform = 0;
        m_materials[1].uvTransformCount = 1;
        m_materials[1].firstUvTransform = 2;
        for (int i = 0; i < 16; ++i) m_materialValues[i] = TVector4(float(i), 0.0f, 0.0f, 1.0f);
        for (TexTransform& t : m_uvBase) t = TexTransform{};
        m_uvBase[1].offsetU = 0.5f;
        m_nodeHashes[0] = "body"_h;
        m_nodeHashes[1] = "hat"_h;
        m_nodeHashes[2] = "cape"_h;
        m_meshData.materialCount = 2;
        m_meshData.materialNameHashes = m_materialHashes;
        m_meshData.materialIndex = m_materialIndex;
        m_meshData.materials = m_materials;
        m_meshData.materialValues = m_materialValues;
        m_meshData.uvTransformCount = 3;
        m_meshData.uvTransforms = m_uvBase;
        m_meshData.nodeCount = 3;
        m_meshData.nodeNameHashes = m_nodeHashes;
        m_mesh.m_pMeshData = &m_meshData;
    }

    Heap m_heap;
    AllocatorTableScope m_scope{&m_heap, {kArea}};
    uint32_t m_paramCapacity = 64;
    uint32_t m_setCapacity = 16;
    ICustomParamCtrl* m_previousCtrl = nullptr;
    std::vector<std::vector<PropertyValueRecord>> m_records;
    std::vector<std::unique_ptr<CResProperty>> m_resProperties;

    CResSkeleton m_skeleton;
    std::vector<uint8_t> m_skeletonImage;
    CResMesh m_mesh;
    MESH_RES_DATA m_meshData;
    uint32_t m_materialHashes[2] = {};
    uint16_t m_materialIndex[2] = {};
    MESH_MATERIAL_INFO m_materials[2];
    TVector4 m_materialValues[16];
    TexTransform m_uvBase[3];
    uint32_t m_nodeHashes[3] = {};
};

}  // namespace varo::test
