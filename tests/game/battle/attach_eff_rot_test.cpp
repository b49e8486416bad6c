// Effects turned with a battle character: facing its target's model (kept without a target or at
// a zero distance), copying its model's rotation, and other modes doing nothing.
#include "game/battle/bullets/attach_eff_rot.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Parallel arrays: entry i pairs a map object handle with the model standing in for it, 0 for the
// character under test and 1 for its target. They sit outside the fixture because the lookup below
// is a free function with no access to it.
varo::CObject* g_attachRotModels[2] = {nullptr, nullptr};
uint32_t g_attachRotObjects[2] = {0, 0};
// Compares the character's object handle, not its battle handle; an object that is neither of the
// two gets null.
varo::CObject* AttachRotModelOf(const BtlCharaWork& chara) {
    for (int i = 0; i < 2; ++i)
        if (g_attachRotObjects[i] == chara.objectHandle) return g_attachRotModels[i];
    return nullptr;
}

class AttachEffRotTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        world = std::make_unique<CScnGameWorld>();
        // Each setter returns what was installed before, which TearDown puts back so that other
        // tests see their own globals.
        previousWorld = SetScnGameWorld(world.get());
        manager = std::make_unique<CBattleManager>();
        previousManager = SetBattleManager(manager.get());
        previousSource = SetBtlCmdOwnerModelSource(&AttachRotModelOf);
        for (int i = 0; i < 2; ++i) {
            MAP_OBJECT_DESC info;
            info.name = "rot_chara";
            g_attachRotObjects[i] = world->GetMapObjects().CreateMapObject(info);
            g_attachRotModels[i] = MakeObject(i == 0 ? "rot_self" : "rot_target");
            // The character keeps the object handle given here, which is what ties it to its model
            // in the lookup; handles[i] is the battle handle the tests pass to Setup.
            handles[i] = manager->AddEnemyChara(g_attachRotObjects[i], 0);
        }
        // Three units along +x, so facing the target from the origin is a pure turn about y.
        g_attachRotModels[1]->SetLocalPos(varo::TVector3(3.0f, 0.0f, 0.0f));
        // Comes before the creation below, which finds the class by its name hash.
        CompleteAttachEffRotClass();
        effect = MakeObject("rot_effect");
        // The cast gives null if creation fails or yields another type, so each test asserts rot
        // first.
        rot = dynamic_cast<CAttachEffRotComponent*>(varo::CreateRegisteredObject(effect, 0, "CAttachEffRotComponent"_h));
    }
    void TearDown() override {
        // The globals are restored before the manager and world are freed, so none of them is left
        // pointing at a destroyed object.
        SetBtlCmdOwnerModelSource(previousSource);
        SetBattleManager(previousManager);
        manager.reset();
        SetScnGameWorld(previousWorld);
        world.reset();
        g_attachRotModels[0] = g_attachRotModels[1] = nullptr;
        ObjectPhysicsFixture::TearDown();
    }
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
    BtlCmdOwnerModelFn previousSource = nullptr;
    uint32_t handles[2] = {0, 0};
    varo::CObject* effect = nullptr;
    CAttachEffRotComponent* rot = nullptr;
};

TEST_F(AttachEffRotTest, FacesTheTargetOnlyWhenThereIsOne) {
    ASSERT_NE(rot, nullptr);
    rot->Setup(CAttachEffRotComponent::kFaceTarget, handles[0]);
    const varo::TVector4 start = effect->GetLocalRot();
    rot->Step(0.1f);  // no target: kept
    EXPECT_EQ(effect->GetLocalRot().w, start.w);
    BtlCharaWork* self = manager->GetChara(handles[0]);
    ASSERT_NE(self, nullptr);
    // Written to the record after Setup: the later Step must read the target afresh, not one
    // remembered from Setup.
    self->target.handle = handles[1];
    self->target.kind = 0;
    rot->Step(0.0f);  // no frame time: nothing
    // A target is set by now, so only the zero frame time can account for the unchanged rotation.
    EXPECT_EQ(effect->GetLocalRot().w, start.w);
    rot->Step(0.1f);
    // +z turned onto +x: a quarter turn about y.
    EXPECT_NEAR(effect->GetLocalRot().y, 0.70710678f, 1e-4f);
    // A quaternion holds half the angle: for 90 degrees, y = sin 45 and w = cos 45, both 0.7071.
    EXPECT_NEAR(effect->GetLocalRot().w, 0.70710678f, 1e-4f);
    // At a zero distance the last rotation stays.
    g_attachRotModels[1]->SetLocalPos(varo::TVector3(0.0f, 0.0f, 0.0f));
    rot->Step(0.1f);
    EXPECT_NEAR(effect->GetLocalRot().y, 0.70710678f, 1e-4f);
}

TEST_F(AttachEffRotTest, CopiesTheModelsRotationAndOtherModesDoNothing) {
    ASSERT_NE(rot, nullptr);
    // A quarter turn about z, made before mode 0 runs so that an unwanted copy would show in w.
    g_attachRotModels[0]->SetLocalRot(varo::TVector4(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    const float startW = effect->GetLocalRot().w;
    rot->Setup(0, handles[0]);
    rot->Step(0.1f);
    EXPECT_EQ(effect->GetLocalRot().w, startW);
    rot->Setup(CAttachEffRotComponent::kCopyRotation, handles[0]);
    rot->Step(0.1f);
    EXPECT_NEAR(effect->GetLocalRot().z, 0.70710678f, 1e-4f);
    EXPECT_NEAR(effect->GetLocalRot().w, 0.70710678f, 1e-4f);
    rot->Setup(CAttachEffRotComponent::kCopyRotation, 12345);  // no such character: kept
    // Turning the model back to identity makes the check meaningful: a copy would bring z to 0,
    // while a kept rotation leaves it at 0.7071.
    g_attachRotModels[0]->SetLocalRot(varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f));
    rot->Step(0.1f);
    EXPECT_NEAR(effect->GetLocalRot().z, 0.70710678f, 1e-4f);
}

}  // namespace
}  // namespace vesk
