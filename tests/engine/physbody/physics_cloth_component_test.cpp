// The cloth component on a model object: cloths made once the resource and the model are ready
// (one per clothing asset, at most eight), a resource that fails, the max-distance easing from
// events and from a property write, resets and wind handed to the cloths, and a model without
// mesh slots.
#include "engine/physbody/physics_cloth_component.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/file/res_list.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/text/path_text.h"
#include "engine/object/property/property.h"
#include "engine/physics/res_apex.h"
#include "tests/engine/physbody/cloth_fixture.h"

namespace varo {
namespace {

using namespace plat::physics;

class ClothComponent : public test::ClothFixture {
protected:
    void SetUp() override {
        ClothFixture::SetUp();
        ASSERT_TRUE(m_list.CreateResourceList(7, 4));
        m_previous = TResListRegistry<CResApex>::SetCurrentList(&m_list);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        m_list.Release();
        TResListRegistry<CResApex>::SetCurrentList(m_previous);
        ClothFixture::TearDown();
    }
    // A loaded resource of `assets` capes under the file name of `path`.
    void Provide(const char* path, uint32_t assets) {
        std::vector<std::pair<std::string, ClothingAssetData>> objects(assets, {kClothingAssetTypeName, Cape()});
        const std::vector<uint8_t> file = WriteClothingAssetFile(objects);
        CResApex* resource = GetOrAddResource<CResApex>(CalcNameHash(FindFileName(path)));
        ASSERT_NE(resource, nullptr);
        void* block = AllocateFromAllocator(file.size(), 7);
        std::memcpy(block, file.data(), file.size());
        ASSERT_TRUE(resource->SetData(7, block, static_cast<uint32_t>(file.size())));
    }
    CPhysicsClothComponent* Attach(CObject* object) {
        CProperty* made = CreateRegisteredObject(object, object->GetMemHandle(), "CPhysicsClothComponent"_h);
        return dynamic_cast<CPhysicsClothComponent*>(made);
    }
    std::vector<CPhysicsCloth*> Cloths(const CPhysicsClothComponent& c) {
        std::vector<CPhysicsCloth*> out;
        for (const ClothHandle& h : c.GetPart(0)->handles) {
            if (CPhysicsCloth* cloth = GetCloth(h)) out.push_back(cloth);
        }
        return out;
    }

    TResList<CResApex> m_list;
    TResList<CResApex>* m_previous = nullptr;
};

TEST_F(ClothComponent, OneClothPerAssetOnceReadyAtMostEight) {
    Provide("chara/cape.apb", 3);
    Provide("chara/many.apb", 9);
    CPhysicsClothComponent* c = Attach(owner);
    ASSERT_NE(c, nullptr);
    c->SetClothResource("chara/cape.apb");
    ASSERT_EQ(c->GetPartCount(), 1u);
    EXPECT_EQ(c->GetPart(0)->state, CLOTH_PART_LOADING);
    EXPECT_EQ(c->GetPart(0)->resource->GetRefCount(), 1u);
    c->Update(0.02f);
    ASSERT_EQ(c->GetPart(0)->state, CLOTH_PART_ACTIVE);
    EXPECT_EQ(c->GetPart(0)->clothCount, 3u);
    EXPECT_EQ(Cloths(*c).size(), 3u);
    EXPECT_EQ(c->GetPart(0)->handles[3], ClothHandle{});
    EXPECT_EQ(GetClothList()->GetCount(), 3u);

    // Another resource releases the old cloths first; nine assets give eight cloths.
    c->SetClothResource("chara/many.apb");
    EXPECT_EQ(GetClothList()->GetCount(), 0u);
    c->Update(0.02f);
    EXPECT_EQ(c->GetPart(0)->clothCount, 8u);
    EXPECT_EQ(Cloths(*c).size(), 8u);

    // Detach releases everything.
    owner->RemoveProperty(c);
    EXPECT_EQ(GetClothList()->GetCount(), 0u);
}

TEST_F(ClothComponent, AResourceThatDoesNotLoadFailsThePart) {
    CPhysicsClothComponent* c = Attach(owner);
    c->SetClothResource("chara/missing.apb");  // no loader: never loads
    CResApex* missing = c->GetPart(0)->resource;
    ASSERT_NE(missing, nullptr);
    c->Update(0.02f);
    EXPECT_EQ(c->GetPart(0)->state, CLOTH_PART_FAILED);
    EXPECT_EQ(c->GetPart(0)->resource, nullptr);
    EXPECT_EQ(missing->GetRefCount(), 0u);
    EXPECT_EQ(GetClothList()->GetCount(), 0u);
}

TEST_F(ClothComponent, MaxDistanceScaleEasesFromEventsAndPropertyWrites) {
    CPhysicsClothComponent* c = Attach(owner);
    ASSERT_NE(c, nullptr);
    // Value 0 in 2 seconds from 1: 0.5 per second.
    float args[2] = {0.0f, 2.0f};
    EXPECT_TRUE(owner->SendEvent("SetMaxDistanceScale"_h, args, 2));
    for (int i = 0; i < 10; ++i) c->Update(0.1f);
    EXPECT_NEAR(c->m_max_distance_scale, 0.5f, 1e-5f);
    for (int i = 0; i < 10; ++i) c->Update(0.1f);
    EXPECT_EQ(c->m_max_distance_scale, 0.0f);
    // No time, a zero or a negative time: at once.
    const float times[3][2] = {{0.7f, 0.0f}, {0.3f, -1.0f}, {0.9f, 5.0f}};
    const int counts[3] = {2, 2, 1};
    for (int i = 0; i < 3; ++i) {
        float a[2] = {times[i][0], times[i][1]};
        owner->SendEvent("SetMaxDistanceScale"_h, a, counts[i]);
        EXPECT_EQ(c->m_max_distance_scale, times[i][0]) << i;
        EXPECT_EQ(c->m_maxDistanceTarget, times[i][0]) << i;
    }
    // A property write moves only the current value; the easing brings it back at the rate.
    float one = 1.0f;
    owner->SendEvent("SetMaxDistanceScale"_h, &one, 1);
    c->m_max_distance_scale = 0.2f;  // as the property system writes it
    c->Update(1.0f);
    EXPECT_NEAR(c->m_max_distance_scale, 0.7f, 1e-5f);
    c->Update(1.0f);
    EXPECT_EQ(c->m_max_distance_scale, 1.0f);
    EXPECT_FALSE(owner->SendEvent("NotACloth"_h));
}

TEST_F(ClothComponent, ValuesAndResetsReachEveryActiveCloth) {
    Provide("chara/cape.apb", 2);
    CPhysicsClothComponent* c = Attach(owner);
    c->SetClothResource("chara/cape.apb");
    c->Update(0.02f);
    ASSERT_EQ(Cloths(*c).size(), 2u);
    const float wind[3] = {1.0f, 2.0f, 3.0f};
    owner->SendEvent("SetWind"_h, const_cast<float*>(wind), 1);
    c->m_frozen = 1;
    c->Update(0.02f);
    for (CPhysicsCloth* cloth : Cloths(*c)) {
        EXPECT_EQ(cloth->m_wind.y, 2.0f);
        EXPECT_EQ(cloth->m_frozen, 1);
        EXPECT_EQ(cloth->m_changeFlags, CLOTH_DIRTY_WIND | CLOTH_DIRTY_FROZEN);
    }
    EXPECT_TRUE(owner->SendEvent("ResetCloth"_h));
    for (CPhysicsCloth* cloth : Cloths(*c)) {
        EXPECT_EQ(cloth->m_resetRequest, 1);
        EXPECT_EQ(cloth->m_resetMode, 0);
    }
    uint8_t teleport = 1;
    owner->SendEvent("ResetCloth"_h, &teleport, 1);
    EXPECT_EQ(Cloths(*c)[1]->m_resetMode, 1);
}

TEST_F(ClothComponent, NewClothsUseTheOwnerAreasClothHeapWhenSet) {
    Provide("chara/cape.apb", 1);
    const uint8_t ownerArea = owner->GetMemHandle() & kAreaIdMask;
    CPhysicsClothComponent* c = Attach(owner);
    const uint8_t own = c->GetMemHandle();
    SetAreaClothHeap(ownerArea, 9);
    const struct {
        uint8_t ownArea;
        uint8_t clothHeap;
        uint8_t expected;
    } cases[] = {
        {own, 9, static_cast<uint8_t>(own & kAreaIdMask)},  // the component's own area decides
        {0, 0, ownerArea},  // no own area, no cloth heap: the owner's area
        {0, 9, 9},  // no own area: the owner area's cloth heap
    };
    for (const auto& k : cases) {
        c->SetMemHandle(k.ownArea);
        SetAreaClothHeap(ownerArea, k.clothHeap);
        c->SetClothResource("chara/cape.apb");
        c->Update(0.02f);
        ASSERT_EQ(Cloths(*c).size(), 1u);
        EXPECT_EQ(Cloths(*c)[0]->m_heap, k.expected) << int{k.ownArea} << " " << int{k.clothHeap};
    }
    c->SetMemHandle(own);  // its memory goes back to where it came from
    SetAreaClothHeap(ownerArea, 0);
}

TEST_F(ClothComponent, AModelWithoutMeshSlotsGetsNoParts) {
    Provide("chara/cape.apb", 1);
    CModelObject* bare = MakeModel("bare", {{.name = "root"}});
    ASSERT_NE(bare, nullptr);
    CPhysicsClothComponent* c = Attach(bare);
    ASSERT_NE(c, nullptr);
    c->SetClothResource("chara/cape.apb");
    c->Update(0.02f);
    EXPECT_EQ(c->GetPartCount(), 0u);
    EXPECT_EQ(GetClothList()->GetCount(), 0u);
}

}  // namespace
}  // namespace varo
