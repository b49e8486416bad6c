// The game's effect components over the program's frames, on a field resting in free movement:
// a character's motion-event effect list releases its effects by their end time, and ground
// snapping sets itself up on its first frame; a loaded particle set plays on a particle root whose
// emitters the frames step on the shared queue, and which ends once its target has gone; an
// object made to move as one particle shows itself and moves once its set is there; effects in the
// culling list have their particles shown or hidden by the field camera's view each frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/res_particle_set.h"
#include "engine/file/res_effect_base.h"
#include "engine/file/res_list.h"
#include "engine/file/res_object.h"
#include "engine/file/res_object_setup.h"
#include "engine/foundation/hash.h"
#include "engine/model/model_object_pool.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "engine/object/shared_job_queues.h"
#include "engine/runtime/parallel_job_queue.h"
#include "game/effect/game_effect_manager.h"
#include "game/effect/mot_ev_effect_component.h"
#include "game/effect/object_ptl_move.h"
#include "game/effect/particle_root.h"
#include "game/effect/put_ground_component.h"
#include "tests/support/peek/engine/effect/effect_obj_component_peek.h"
#include "tests/support/peek/game/effect/object_ptl_move_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class GameEffectFrames : public test::ProgramFrames {
protected:
    GameEffectFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(GameEffectFrames, MotionEventEffectsEndByTheirTimeAndGroundSnappingRunsInTheFrames) {
    CObject* chara = CreatePooledObject(kAreaEffectObj, "motev_frames_chara", nullptr, 0);
    CObject* effect = CreatePooledObject(kAreaEffectObj, "motev_frames_effect", nullptr, 0);
    ASSERT_TRUE(chara != nullptr && effect != nullptr);
    effect->SetAttachKey(chara->GetNameCrc(), 0);
    vesk::CMotEvEffectComponent* list = vesk::FindOrAddMotEvEffectComponent(chara, true);
    ASSERT_NE(list, nullptr);
    vesk::MOTEV_EFFECT_INFO info;
    info.effectId = "motev_frames"_h;
    info.endTime = 0.1f;
    info.keep = 0;
    ASSERT_TRUE(list->AddEffect(info, effect->GetSearchHandle(), 0.0f));

    CObject* grounded = CreatePooledObject(kAreaEffectObj, "put_ground_frames", nullptr, 0);
    ASSERT_NE(grounded, nullptr);
    auto* ground = dynamic_cast<vesk::CPutGroundComponent*>(
        CreateRegisteredObject(grounded, kAreaEffectObj, "CPutGroundComponent"_h));
    ASSERT_NE(ground, nullptr);
    ground->m_disableFailedDelete = true;

    Frames(10);
    EXPECT_EQ(list->GetCount(), 0u);  // released after 0.1 s and forgotten
    EXPECT_EQ(effect->GetAttachTargetCrc(), 0u);
    EXPECT_TRUE(ground->IsSetUp());

    chara->RequestDelete();
    effect->RequestDelete();
    grounded->RequestDelete();
    Frames(1);
}

TEST_F(GameEffectFrames, ALoadedParticleSetPlaysOnARootThatTheFramesStepAndThatEndsAfterItsTarget) {
    TResList<CResParticleSet>* list = TResListRegistry<CResParticleSet>::GetCurrentList();
    ASSERT_NE(list, nullptr);
    CResParticleSet* set = list->AddWithKey("root_frames.ptlb"_h);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->OnLoaded(kAreaEffectObj | 0x80, nullptr, "root_frames.ptlb", 0));
    ASSERT_TRUE(set->AllocateNodes(1));
    set->SetCompletedNodeCount(1);
    set->GetNode(0)->emitRate = 30.0f;
    set->GetNode(0)->lifeTime = 0.3f;
    set->GetNode(0)->emitDuration = 0.5f;
    EXPECT_TRUE(GetParticleRootJobQueue().IsCreated());

    CObject* target = CreatePooledObject(kAreaEffectObj, "root_frames_target", nullptr, 0);
    ASSERT_NE(target, nullptr);
    PARTICLE_SET_CREATE record;
    std::snprintf(record.name, sizeof record.name, "ptlRoot_frames");
    record.resource = set;
    record.sourceHandle = target->GetSearchHandle();
    CObject* object = GetParticleController()->CreateParticleSet(record);
    ASSERT_NE(object, nullptr);
    auto* root = FindComponent<vesk::CParticleRootComponent>(object);
    ASSERT_NE(root, nullptr);
    Frames(5);
    EXPECT_GT(root->GetEmitter(0)->work.liveCount, 0u);
    EXPECT_GT(root->GetEmitter(0)->work.drawCount, 0u);

    const uint32_t handle = object->GetSearchHandle();
    target->RequestDelete();
    EXPECT_TRUE(RunUntil([&] { return FindObjectBySearchHandle(handle) == nullptr; }, "the root ends", 120));
    EXPECT_EQ(set->GetRefCount(), 0u);
    list->RemoveByHash("root_frames.ptlb"_h);
}

// An object set up from an object resource whose pre set-up callback is "ParticleSetup" with a
// "File" value: the running controller plays that set on the object, and an entry of the class
// "ParticleSetup" whose first value is no "File" changes nothing and counts as created.
TEST_F(GameEffectFrames, AnObjectResourceNamingParticleSetupPlaysItsSetOnTheObject) {
    TResList<CResParticleSet>* list = TResListRegistry<CResParticleSet>::GetCurrentList();
    ASSERT_NE(list, nullptr);
    CResParticleSet* set = list->AddWithKey("setup_frames.ptlb"_h);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->OnLoaded(kAreaEffectObj | 0x80, nullptr, "setup_frames.ptlb", 0));
    ASSERT_TRUE(set->AllocateNodes(1));
    set->SetCompletedNodeCount(1);
    set->GetNode(0)->emitRate = 30.0f;
    set->GetNode(0)->lifeTime = 0.3f;
    set->GetNode(0)->emitDuration = 0.5f;

    ResObjectProperty file;
    file.nameHash = "File"_h;
    file.value = ParamValue::Text("setup_frames.ptlb");
    ResObjectProperty other;
    other.nameHash = "Scale"_h;
    other.value = ParamValue::Text("setup_frames.ptlb");
    ResObjectEntry entry{.classHash = "ParticleSetup"_h};
    entry.properties = {&other, 1, 32};
    ResObjectContents contents;
    contents.entries = &entry;
    contents.entryCount = 1;
    contents.skeletonTypeHash = "ParticleSetup"_h;
    contents.lists[0] = {&file, 1, 32};
    CResObject resource;
    ASSERT_TRUE(resource.Setup(kResNotOwnedBit, contents));

    CObject* target = CreatePooledObject(kAreaEffectObj, "setup_frames_target", nullptr, 0);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(SetupFromResource(target, &resource));
    EXPECT_TRUE(target->HasFlag(kObjectResSetUp));
    const uint32_t handle = GetParticleController()->GetParticleSetHandle(target->GetSearchHandle());
    ASSERT_NE(handle, 0u);
    char name[32];
    std::snprintf(name, sizeof name, "ptlRoot_%08x", static_cast<unsigned>(target->GetNameCrc()));
    EXPECT_EQ(FindObjectBySearchHandle(handle), FindObjectByNameHash(CalcNameHash(name)));
    Frames(3);
    EXPECT_NE(FindObjectBySearchHandle(handle), nullptr);

    target->RequestDelete();
    EXPECT_TRUE(RunUntil([&] { return FindObjectBySearchHandle(handle) == nullptr; }, "the set ends", 120));
    resource.Release();
    EXPECT_EQ(set->GetRefCount(), 0u);
    list->RemoveByHash("setup_frames.ptlb"_h);
}

// An effect whose object resource carries the out-animation switch: the program's effect manager
// builds the object from the resource and lets the in-animation hand over to the out-animation
// (mode 2) when the switch is on, mode 1 when it is off; the objects end in the frames.
TEST_F(GameEffectFrames, TheOutAnimationSwitchOfAnEffectsObjectResourceSetsItsOutMode) {
    TResList<CResEffectBase>* effects = TResListRegistry<CResEffectBase>::GetCurrentList();
    ASSERT_NE(effects, nullptr);
    struct Case {
        uint32_t effectId;
        int32_t enabled;
        uint8_t mode;
    };
    for (const Case& c : {Case{"out_anim_on"_h, 1, 2}, Case{"out_anim_off"_h, 0, 1}}) {
        ResObjectProperty on;
        on.nameHash = "m_isEnableChandeInToOut"_h;
        on.value = ParamValue::Int(c.enabled);
        ResObjectEntry entry{.classHash = "CEffectObjOutAnimProperty"_h};
        entry.properties = {&on, 1, 32};
        ResObjectContents contents;
        contents.entries = &entry;
        contents.entryCount = 1;
        CResObject resource;
        ASSERT_TRUE(resource.Setup(kResNotOwnedBit, contents));
        CResEffectBase* entryOfEffect = effects->AddWithKey(c.effectId);
        ASSERT_NE(entryOfEffect, nullptr);
        entryOfEffect->SetEffectKind(2);
        entryOfEffect->SetResource2(&resource);

        EFFECT_PLAY_PARAM request;
        InitEffectPlayParam(&request);
        request.effectId = c.effectId;
        CEffectObjComponent* component = vesk::GetEffectManager().CreateEffect(request);
        ASSERT_NE(component, nullptr) << c.enabled;
        EXPECT_EQ(varo::EffectObjComponentPeek::GetOutAnimMode(*component), c.mode) << c.enabled;
        CObject* object = component->GetObject();
        const uint32_t handle = object->GetSearchHandle();
        object->RequestDelete();
        EXPECT_TRUE(RunUntil([&] { return FindObjectBySearchHandle(handle) == nullptr; }, "the effect ends", 60));
        effects->RemoveByHash(c.effectId);
        resource.Release();
    }
}

TEST_F(GameEffectFrames, AnObjectMovedAsOneParticleStartsInTheFramesOnceItsSetIsThere) {
    TResList<CResParticleSet>* list = TResListRegistry<CResParticleSet>::GetCurrentList();
    ASSERT_NE(list, nullptr);
    CResParticleSet* set = list->AddWithKey("ptl_move_frames.ptlb"_h);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->OnLoaded(kAreaEffectObj | 0x80, nullptr, "ptl_move_frames.ptlb", 0));
    ASSERT_TRUE(set->AllocateNodes(1));
    set->SetCompletedNodeCount(1);
    set->GetNode(0)->lifeTime = 5.0f;
    set->GetNode(0)->speed = 2.0f;

    CObject* object = CreatePooledObject(kAreaEffectObj, "ptl_move_frames", nullptr, 0);
    ASSERT_NE(object, nullptr);
    auto* mover = dynamic_cast<vesk::CObjectPtlMoveComponent*>(
        CreateRegisteredObject(object, kAreaEffectObj, "CObjectPtlMoveComponent"_h));
    ASSERT_NE(mover, nullptr);
    EXPECT_FALSE(object->HasFlag(kObjectDisplay));
    mover->m_ptlFilePath = "ptl_move_frames.ptlb";
    Frames(3);
    EXPECT_TRUE(mover->IsStarted());
    EXPECT_TRUE(object->HasFlag(kObjectDisplay));
    EXPECT_GT(vesk::ObjectPtlMoveComponentPeek::GetParticle(*mover).age, 0.0f);
    EXPECT_EQ(object->GetLocalPos().y, vesk::ObjectPtlMoveComponentPeek::GetParticle(*mover).position.y);

    object->RequestDelete();
    Frames(1);
    EXPECT_EQ(set->GetRefCount(), 0u);
    list->RemoveByHash("ptl_move_frames.ptlb"_h);
}

// Stands in for a particle monitor: records the visibility the culling pass asks for.
class CullingVisibilityLog final : public IParticleMonitoringComponent {
public:
    void SetVisibilityOverride(uint8_t value) override { values.push_back(value); }
    std::vector<uint8_t> values;
};

TEST_F(GameEffectFrames, ListedEffectsAreCulledAgainstTheFieldCameraEachFrame) {
    CCamera* camera = GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    vesk::CEffectCullingManager& culling = vesk::GetEffectManager().GetCullingManager();
    const TVector3 eye = camera->GetGlobalPos();
    const TVector3 ref = camera->GetGlobalRef();
    // One in front of the eye (on its way to the reference), one far behind it.
    const TVector3 ahead(eye.x + (ref.x - eye.x) * 0.5f, eye.y + (ref.y - eye.y) * 0.5f, eye.z + (ref.z - eye.z) * 0.5f);
    const TVector3 behind(eye.x - (ref.x - eye.x) * 100.0f, eye.y - (ref.y - eye.y) * 100.0f,
                          eye.z - (ref.z - eye.z) * 100.0f);
    CObject* seen = CreatePooledModelObject(kAreaEffectObj, "cull_frames_seen", nullptr, 0);
    CObject* hidden = CreatePooledModelObject(kAreaEffectObj, "cull_frames_hidden", nullptr, 0);
    ASSERT_TRUE(seen != nullptr && hidden != nullptr);
    seen->SetLocalPos(ahead);
    hidden->SetLocalPos(behind);
    auto* seenLog = AddUnlistedProperty<CullingVisibilityLog>(seen, "CullingVisibilityLog");
    auto* hiddenLog = AddUnlistedProperty<CullingVisibilityLog>(hidden, "CullingVisibilityLog");
    ASSERT_TRUE(seenLog != nullptr && hiddenLog != nullptr);
    ASSERT_TRUE(culling.Add(seen->GetSearchHandle(), 1));
    ASSERT_TRUE(culling.Add(hidden->GetSearchHandle(), 1));
    Frames(2);
    ASSERT_FALSE(seenLog->values.empty());
    ASSERT_FALSE(hiddenLog->values.empty());
    EXPECT_EQ(seenLog->values.back(), 1);
    EXPECT_EQ(hiddenLog->values.back(), 0);
    seen->RequestDelete();
    hidden->RequestDelete();
    Frames(1);
    EXPECT_EQ(culling.GetList().GetCount(), 0u);  // the gone objects left the list
}

}  // namespace
}  // namespace varo
