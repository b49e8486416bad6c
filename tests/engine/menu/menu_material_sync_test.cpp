// The menu material sync: set-up waits for its screen and the reference material, the owner's
// alphas follow the reference alpha (multiplied or copied, the reference block itself left alone
// when the owner is its own reference), and a requested reset restores the loaded values once.
#include "engine/menu/menu_material_sync.h"

#include <gtest/gtest.h>

#include "engine/model/model.h"
#include "engine/object/component_type.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/menu/menu_material_sync_peek.h"

namespace varo::test {
namespace {

class MenuMaterialSyncTest : public CustomParamTest {
protected:
    CMenuRefMaterialSync* MakeSync(CModelObject* owner) {
        m_meshData.geometry.vertexData = m_vertexBytes;
        auto* sync = dynamic_cast<CMenuRefMaterialSync*>(CreateRegisteredObject(owner, 0, "CMenuRefMaterialSync"_h));
        if (sync == nullptr) return nullptr;
        sync->m_refMaterialName = "cloth"_h;
        return sync;
    }
    static float& Alpha(CModelObject* owner, uint16_t material) {
        return owner->GetModel().GetPart(0)->m_pMaterialParams[size_t{material} * kMaterialParamVectors].w;
    }
    uint8_t m_vertexBytes[4] = {};
};

TEST_F(MenuMaterialSyncTest, OwnAlphasFollowTheReferenceAndTheResetRestoresThem) {
    CModelObject* owner = MakeModel("layer");
    ASSERT_NE(owner, nullptr);
    CMenuRefMaterialSync* sync = MakeSync(owner);
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->GetComponentType()->GetPhaseMask(), kPhase01 | kPhase04);

    // No screen named yet: set-up waits, quietly, every frame.
    sync->UpdatePhase04();
    EXPECT_FALSE(varo::MenuRefMaterialSyncPeek::IsFound(*sync));
    const uint32_t setupDone[3] = {"menu"_h, "layer"_h, 0};
    EXPECT_TRUE(sync->OnMessage("CMenuLayerObjectSetupDone"_h, const_cast<uint32_t*>(setupDone), 3, nullptr));
    EXPECT_FALSE(sync->OnMessage("SomethingElse"_h, nullptr, 0, nullptr));
    sync->UpdatePhase04();
    ASSERT_TRUE(varo::MenuRefMaterialSyncPeek::IsFound(*sync));
    EXPECT_EQ(sync->m_matIdx, 1u);  // "cloth" is material 1

    // Multiply (type 0): the reference block (the owner's own "cloth") stays, the others shrink
    // frame by frame.
    Alpha(owner, 1) = 0.5f;
    sync->UpdatePhase04();
    sync->UpdatePhase04();
    EXPECT_FLOAT_EQ(Alpha(owner, 0), 0.25f);
    EXPECT_FLOAT_EQ(Alpha(owner, 1), 0.5f);
    // Copy (type 1); an unknown type leaves the alphas.
    sync->m_syncType = 1;
    sync->UpdatePhase04();
    EXPECT_FLOAT_EQ(Alpha(owner, 0), 0.5f);
    sync->m_syncType = 7;
    Alpha(owner, 1) = 0.1f;
    sync->UpdatePhase04();
    EXPECT_FLOAT_EQ(Alpha(owner, 0), 0.5f);

    // The reset runs only on request, once, and brings back the loaded values.
    sync->UpdatePhase01();
    EXPECT_FLOAT_EQ(Alpha(owner, 0), 0.5f);
    EXPECT_TRUE(sync->OnMessage("ReserveInitMaterial"_h, nullptr, 0, nullptr));
    sync->UpdatePhase01();
    EXPECT_FALSE(varo::MenuRefMaterialSyncPeek::IsResetRequested(*sync));
    EXPECT_FLOAT_EQ(Alpha(owner, 0), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(owner, 1), 1.0f);
    EXPECT_FLOAT_EQ(owner->GetModel().GetPart(0)->m_pMaterialParams[kMaterialParamVectors].x, 8.0f);

    // A material the mesh does not have leaves the component unset after a new reference.
    sync->SetReference("missing"_h, 0, 0);
    sync->UpdatePhase04();
    EXPECT_FALSE(varo::MenuRefMaterialSyncPeek::IsFound(*sync));
    sync->ReserveInitMaterial();
    sync->UpdatePhase01();
    EXPECT_TRUE(varo::MenuRefMaterialSyncPeek::IsResetRequested(*sync));  // waits for the set-up
}

}  // namespace
}  // namespace varo::test
