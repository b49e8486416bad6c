// The rigid-body component (see rigid_body_component.h).
#include "engine/physbody/rigid_body_component.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component_type.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/physics/res_physics_kinds.h"
#include "platform/physics/physics_objects.h"

namespace varo {
namespace rigid_body_detail {

// The bone number of an actor's name: the text after its last ':' (all of it without one).
uint16_t BoneOfName(const CResSkeleton& skeleton, const char* name) {
    // 0xFFFF stands for no bone, whether the actor is nameless or the skeleton lacks the name. An
    // actor called "rig:c_c1" is looked up as "c_c1".
    if (name == nullptr) return 0xFFFF;
    const char* colon = std::strrchr(name, ':');
    return skeleton.FindBone(CalcNameHash(colon != nullptr ? colon + 1 : name), 0xFFFF);
}

// Rebuilds the bone matrices from the local pose, so it has to run after each change to that pose
// and before the matrices are read. The results are relative to the owner: callers multiply by the
// owner's world matrix to reach the scene.
void UpdateAllBones(gmdCObjModel& model) {
    if (model.GetSkeleton() != nullptr && model.GetBoneMatrices() != nullptr)
        model.GetSkeleton()->UpdateAllWorldMatrices(model.GetBoneMatrices(), model.GetLocalPose());
}

TVector3 Translation(const TMatrix34& m) {
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

// Adds at most one turn, so it expects an angle no lower than -2 pi. For example, -0.5 becomes
// about 5.78, while 1.0 stays as it is.
float WrapPositive(float a) {
    return a < 0.0f ? a + kTwoPi : a;
}

}  // namespace rigid_body_detail

// clang-format off
VARO_PROPERTY_TABLE(CPhysicsRigidbodyComponent, CComponent::PropertyTable()){
    VARO_PROP(m_file_path),
    VARO_PROP(m_wind_velocity),
    VARO_PROP(m_filterData),
    VARO_PROP(m_passiveFilterData),
    VARO_PROP(m_interpMaxTime),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CPhysicsRigidbodyComponent::StaticComponentType() {
    static CComponentType s_type("CPhysicsRigidbodyComponent", kPhase02 | kPhase04);
    return &s_type;
}

// The instances are released before the table that holds them is freed.
CPhysicsRigidbodyComponent::~CPhysicsRigidbodyComponent() {
    for (uint32_t i = 0; i < m_instanceCount; ++i) ReleaseInstance(m_pInstances[i]);
    FreeLinks();
    if (m_pInstances != nullptr) FreeToAllocator(m_pInstances, MemoryArea());
    m_pInstances = nullptr;
}

// The component's own area wins, and the owner's is the fallback. Blocks are freed with the result
// of a fresh call, so it must give the same area at allocation and at release; m_pObject may not
// change in between when the own area is 0.
uint8_t CPhysicsRigidbodyComponent::MemoryArea() const {
    const uint8_t own = GetMemHandle() & kAreaIdMask;
    if (own != 0) return own;
    return m_pObject != nullptr ? static_cast<uint8_t>(m_pObject->GetMemHandle() & kAreaIdMask) : uint8_t{0};
}

// Can be called repeatedly: an existing table is kept. It makes a single instance, and on a failed
// allocation leaves everything untouched so that a later call can try again.
bool CPhysicsRigidbodyComponent::MakeInstances() {
    if (m_pInstances != nullptr) return true;
    auto* table = static_cast<Instance*>(AllocateZeroedFromAllocator(sizeof(Instance), MemoryArea(), {16, 0}));
    if (table == nullptr) return false;
    m_pInstances = new (table) Instance();
    m_instanceCount = 1;
    m_instancesMade = 1;
    return true;
}

// Returns the instance to kNone, so it can be loaded again. It neither takes actors out of the
// scene nor changes m_inScene; Detach does the removal itself beforehand.
void CPhysicsRigidbodyComponent::ReleaseInstance(Instance& instance) {
    if (instance.resource != nullptr) instance.resource->DecRef();
    instance.resource = nullptr;
    if (instance.collection != nullptr) {
        plat::physics::ReleaseCollectionObjects(*instance.collection);
        instance.collection->Release();
        instance.collection = nullptr;
    }
    // The raw block goes last because the deserialized objects live inside it; freeing it before
    // the collection would leave them in dead memory.
    FreePhysXBlock(instance.raw);
    instance.raw = nullptr;
    instance.state = kNone;
}

// Clears the counts together with the pointers. The updates test both, so after this call they
// treat the bodies as having no links until Place builds new ones.
void CPhysicsRigidbodyComponent::FreeLinks() {
    for (uint32_t i = 0; i < 3; ++i) {
        if (m_pLinks[i] != nullptr) FreeToAllocator(m_pLinks[i], MemoryArea());
        m_pLinks[i] = nullptr;
        m_linkCount[i] = 0;
    }
}

void CPhysicsRigidbodyComponent::Register() {
    CComponent::Register();
    if (m_file_path != nullptr && m_file_path[0] != '\0') LoadCollection(m_file_path);
}

// Starts a load and returns; UpdatePhase02 notices when it is done. The state becomes kLoading
// even if the request yields no resource, and the next update with an idle model then turns that
// into kFailed.
void CPhysicsRigidbodyComponent::LoadCollection(const char* path) {
    if (!MakeInstances()) return;
    Instance& instance = m_pInstances[0];
    if (instance.state != kNone) ReleaseInstance(instance);
    instance.state = kLoading;
    instance.resource = RequestPxCollectionLoad(MemoryArea(), path);
    // This reference is the one ReleaseInstance gives back.
    if (instance.resource != nullptr) instance.resource->AddRef();
}

void CPhysicsRigidbodyComponent::Detach() {
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        // The actors must leave the scene while they still exist, so this comes before the
        // release.
        if (m_pInstances[i].collection != nullptr) RemoveCollectionActors(*m_pInstances[i].collection);
        ReleaseInstance(m_pInstances[i]);
    }
    FreeLinks();
    if (m_pInstances != nullptr) FreeToAllocator(m_pInstances, MemoryArea());
    m_pInstances = nullptr;
    m_instanceCount = 0;
    // The base class comes last because MemoryArea() may need m_pObject for the frees above.
    CComponent::Detach();
}

// The messages only record requests and values; the scene itself is changed later, in
// UpdatePhase02. A known message counts as handled even when its argument is null.
bool CPhysicsRigidbodyComponent::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    switch (hash) {
        case "ResetRigidbody"_h:
            return true;
        case "SetWind"_h:
            if (argument != nullptr) {
                const float* v = static_cast<const float*>(argument);
                m_wind_velocity.x = v[0];
                m_wind_velocity.y = v[1];
                m_wind_velocity.z = v[2];
            }
            return true;
        case "AddPower"_h:
            if (argument != nullptr) {
                const float* v = static_cast<const float*>(argument);
                // A new push replaces what is left of the previous one instead of adding to it.
                m_power = TVector4{v[0], v[1], v[2], m_power.w};
            }
            return true;
        case "addPhsxScene"_h:
            // If the bodies are already in, no new placement is requested and just the blend
            // restarts.
            if (m_inScene == 0) m_placeRequest = 1;
            // So short that one frame at 60 fps (about 0.0167 s) already passes it, which puts the
            // bones fully on the bodies at once.
            m_blendDuration = 0.01f;
            m_blendTimer = 0.0f;
            m_follow = 0;
            return true;
        case "addPhsxScene2"_h:
            if (m_inScene == 0) m_placeRequest = 1;
            m_blendTimer = 0.0f;
            // Here the bones ease over to the bodies during m_interpMaxTime, and m_follow makes
            // the owner move along with them.
            m_blendDuration = m_interpMaxTime;
            m_follow = 1;
            return true;
        case "removePhsxScene"_h:
            if (m_inScene != 0 && m_pObject != nullptr) {
                gmdCObjModel* model = GetObjectModel(m_pObject);
                if (model != nullptr && model->GetSkeleton() != nullptr && model->GetBoneMatrices() != nullptr) {
                    const uint16_t c1 = model->FindBoneIndex("c_c1"_h, 0xFFFF);
                    if (c1 != 0xFFFF) {
                        TMatrix34 world;
                        MulMatrix34(world, m_pObject->GetWorldMatrix(), model->GetBoneMatrices()[c1]);
                        const TVector3& pos = m_pObject->GetLocalPos();
                        const float dx = world.m[0][3] - pos.x;
                        const float dy = world.m[1][3] - pos.y;
                        const float dz = world.m[2][3] - pos.z;
                        // Compares the squared distance, so no root is needed: an offset of (0.8,
                        // 0, 0.7) gives 1.13 and counts as too far. m_forced then makes a
                        // blend-out end at once instead of taking one second.
                        if (dx * dx + dy * dy + dz * dz > 1.0f) m_forced = 1;
                    }
                }
                m_removeRequest = 1;
            }
            return true;
        case "removePhsxSceneForce"_h:
            if (m_inScene != 0) {
                m_removeRequest = 1;
                m_forced = 1;
            }
            return true;
        default:
            return false;
    }
}

// Puts the bodies where the animated model is and adds them to the scene. Each early return leaves
// m_placeRequest set and m_inScene at 0, so UpdatePhase02 calls it again in the next update.
void CPhysicsRigidbodyComponent::Place(Instance& instance) {
    using namespace plat::physics;
    using namespace rigid_body_detail;
    CObject* owner = m_pObject;
    gmdCObjModel* model = GetObjectModel(owner);
    Collection* collection = instance.collection;
    if (collection == nullptr || model == nullptr || model->GetSkeleton() == nullptr) return;
    const TMatrix34 world = owner->GetWorldMatrix();
    // 1. The bodies to the owner's place.
    MoveCollection(*collection, world);
    // 2. A pose to read the bones from.
    if (!model->IsPoseReady() && !model->ResetPose(1)) return;
    UpdateAllBones(*model);
    // 3. One link per object.
    const uint32_t count = collection->GetNbObjects();
    // Links from an earlier placement are reused when the object count still matches.
    if (m_pLinks[0] == nullptr || m_linkCount[0] != count) {
        if (m_pLinks[0] != nullptr) FreeToAllocator(m_pLinks[0], MemoryArea());
        m_pLinks[0] = nullptr;
        m_linkCount[0] = 0;
        if (count == 0) return;
        void* block = AllocateFromAllocator(uint64_t{count} * sizeof(Link), MemoryArea(), {16, 0});
        if (block == nullptr) return;  // placing is tried again next frame
        m_pLinks[0] = static_cast<Link*>(block);
        for (uint32_t j = 0; j < count; ++j) new (&m_pLinks[0][j]) Link();
        m_linkCount[0] = count;
    }
    // 4. Actors named after bones go to their bones.
    const CResSkeleton& skeleton = *model->GetSkeleton();
    for (uint32_t j = 0; j < count; ++j) {
        Link& link = m_pLinks[0][j];
        // Reset each time, since reused links may still carry bones from the last placement. Links
        // left at 0xFFFF are skipped by the blend.
        link.bone = link.parent = 0xFFFF;
        Base* object = collection->GetObject(j);
        if (!object->IsKindOf(ObjectKind::kRigidActor)) continue;
        auto* actor = static_cast<RigidActor*>(object);
        const uint16_t bone = BoneOfName(skeleton, actor->GetName());
        // The skeleton may know a bone that the model has no matrix for, so the number is checked
        // before it is used as an index.
        if (bone == 0xFFFF || bone >= model->GetBoneCount()) continue;
        TMatrix34 pose;
        MulMatrix34(pose, world, model->GetBoneMatrices()[bone]);
        // Replaces the pose MoveCollection gave this actor; actors without a matching bone keep
        // that one.
        actor->SetGlobalPose(PoseFromMatrix34(pose), true);
        link.physicsWorld = pose;
        link.bone = bone;
        link.parent = skeleton.GetParent(bone);
    }
    // 5. The filter words of every shape.
    const FilterData words{uint32_t{m_filterData} | uint32_t{m_passiveFilterData} << 16, 0, 0, 0};
    // The low half holds m_filterData and the high half the passive one: 0x1 and 0x2 give
    // 0x00020001. The words are set before the shapes enter the scene, so the first step already
    // filters with them.
    SetCollectionSimulationFilterData(*collection, words);
    SetCollectionQueryFilterData(*collection, words);
    // 6. In, at rest.
    AddCollectionToSceneAtRest(*collection);
    m_inScene = 1;
    m_placeRequest = 0;
}

// Drives the instance from loading to ready or failed, then carries out placing and removal. This
// phase comes before the step starts in phase 0x4, so actors can be changed and read here.
void CPhysicsRigidbodyComponent::UpdatePhase02() {
    using namespace plat::physics;
    CObject* owner = m_pObject;
    gmdCObjModel* model = GetObjectModel(owner);
    if (owner == nullptr || model == nullptr || model->GetBoneCount() == 0) return;
    if (!MakeInstances()) return;
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        Instance& instance = m_pInstances[i];
        if (instance.state == kLoading) {
            if (instance.resource != nullptr && instance.resource->IsLoadPending()) continue;
            // Loading also waits for the model; the state stays kLoading and is tested again in
            // the next update.
            if (model->IsBusy() || model->GetBoneCount() == 0) continue;
            if (instance.resource != nullptr && instance.resource->IsLoaded()) {
                instance.collection =
                    DeserializeCollection(&instance.raw, instance.resource->GetData(), instance.resource->GetSize());
                instance.state = kReady;
            } else {
                // ReleaseInstance sets the state to kNone, so kFailed has to be written after it.
                // A failed instance is not retried until LoadCollection is called again.
                ReleaseInstance(instance);
                instance.state = kFailed;
            }
        }
        // Deserializing can yield no collection although the state is kReady, hence the second
        // test.
        if (instance.state != kReady || instance.collection == nullptr) continue;
        if (m_inScene == 0 && m_placeRequest != 0) {
            Place(instance);
        } else if (m_inScene != 0 && m_removeRequest != 0) {
            // When following, the bodies stay in the scene while the bones ease back to the
            // animation. UpdatePhase04 ends that blend by clearing m_follow and asking for removal
            // again, which then takes the other branch.
            if (m_follow != 0) {
                m_blendingOut = 1;
                m_blendTimer = 0.0f;
                m_blendDuration = m_forced != 0 ? 0.0f : 1.0f;
            } else {
                RemoveCollectionActors(*instance.collection);
                m_inScene = 0;
            }
            m_forced = 0;
            m_removeRequest = 0;
        }
        if (m_inScene == 0) continue;
        // The push, and the bodies' poses for this frame's blend (read here, between steps).
        LockPhysXSceneWrite();
        // Applied as a velocity change, so the push acts the same on light and heavy bodies.
        const Vec3 power{m_power.x, m_power.y, m_power.z};
        for (uint32_t j = 0; j < instance.collection->GetNbObjects(); ++j) {
            Base* object = instance.collection->GetObject(j);
            if (object->IsKindOf(ObjectKind::kRigidBody))
                static_cast<RigidDynamic*>(object)->AddTorque(power, ForceMode::kVelocityChange, true);
            // The index is tested against the link count because the links may have been freed or
            // may not cover this object.
            if (j < m_linkCount[0] && m_pLinks[0] != nullptr && object->IsKindOf(ObjectKind::kRigidActor))
                m_pLinks[0][j].physicsWorld = Matrix34FromPose(static_cast<RigidActor*>(object)->GetGlobalPose());
        }
        UnlockPhysXSceneWrite();
        // The fade is per update, not per second: after 15 updates less than a tenth is left. It
        // runs only while the bodies are in the scene, so a push sent earlier waits at full
        // strength.
        m_power = TVector4{m_power.x * 0.85f, m_power.y * 0.85f, m_power.z * 0.85f, m_power.w};
    }
}

// Writes the bodies' poses into the model's bones. A step may be in flight in this phase, so it
// reads no actor and works from the physicsWorld copies taken in UpdatePhase02.
void CPhysicsRigidbodyComponent::UpdatePhase04() {
    using namespace rigid_body_detail;
    CObject* owner = m_pObject;
    if (owner == nullptr) return;
    const float dt = GetDeltaTime();
    // 1. The blend clock; the end of a blend-out lets the next phase-0x2 update take the bodies.
    m_blendTimer += dt;
    if (m_blendTimer > m_blendDuration) {
        m_blendTimer = m_blendDuration;
        if (m_blendingOut != 0) {
            // m_follow must be cleared along with this request; otherwise UpdatePhase02 would
            // start another blend-out instead of removing the actors.
            m_inScene = 1;
            m_removeRequest = 1;
            m_follow = 0;
            m_blendingOut = 0;
            FreeLinks();
            return;
        }
    }
    // 2. Blend and follow fractions.
    float e = m_blendDuration > 0.0f ? m_blendTimer / m_blendDuration : 1.0f;
    // e is the weight of the body: 0 is pure animation, 1 pure physics. With 0.1 s of a 0.5 s
    // blend gone it is 0.2, or 0.8 when blending out.
    if (m_blendingOut != 0) e = 1.0f - e;
    // The power makes the smoothing independent of frame rate. With m_followSmoothing at 0.1, a 60
    // fps frame moves 0.1 of the way and a 30 fps frame 1 - 0.9 * 0.9 = 0.19, the same as two
    // short ones.
    const float f = 1.0f - std::pow(1.0f - m_followSmoothing, dt * 60.0f);
    gmdCObjModel* model = GetObjectModel(owner);
    if (model == nullptr || model->GetBoneCount() == 0) return;
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        Instance& instance = m_pInstances[i];
        Link* links = m_pLinks[0];
        if (instance.state != kReady || links == nullptr || m_linkCount[0] == 0 || instance.resource == nullptr ||
            !instance.resource->IsLoaded())
            continue;
        // 1. A pose with world matrices; the box test only while the bodies are out.
        if (!model->IsPoseReady() && !model->ResetPose(0)) continue;
        UpdateAllBones(*model);
        model->m_boxCulling = m_inScene != 0 ? 0 : 1;
        const CResSkeleton* skeleton = model->GetSkeleton();
        TMatrix34* bones = model->GetBoneMatrices();
        if (m_inScene == 0 || skeleton == nullptr || bones == nullptr) continue;
        // 2. Each body in the owner's space, and its bone's animation matrix.
        const TMatrix34 world = owner->GetWorldMatrix();
        const TMatrix34 inverseWorld = InverseMatrix34(world);
        // A separate pass, because the next one rewrites the bone matrices: the animation matrix
        // of each linked bone has to be copied before any blending starts.
        for (uint32_t j = 0; j < m_linkCount[0]; ++j) {
            Link& link = links[j];
            if (link.bone == 0xFFFF || link.bone >= model->GetBoneCount()) continue;
            MulMatrix34(link.physics, inverseWorld, link.physicsWorld);
            link.animation = bones[link.bone];
        }
        // 3. Each bone with a parent, in link order, between its animation and its body.
        BONE_POSE* local = model->GetLocalPose();
        for (uint32_t j = 0; j < m_linkCount[0]; ++j) {
            const Link& link = links[j];
            if (link.bone == 0xFFFF || link.bone >= model->GetBoneCount() || link.parent == 0xFFFF ||
                link.parent >= model->GetBoneCount())
                continue;
            // Uses the parent's current matrix, which already includes its blend if its link came
            // earlier. Both ends are made relative to it, because the local pose is stored
            // relative to the parent.
            const TMatrix34 parentInverse = InverseMatrix34(bones[link.parent]);
            TMatrix34 from;
            TMatrix34 to;
            MulMatrix34(from, parentInverse, link.animation);
            MulMatrix34(to, parentInverse, link.physics);
            BONE_POSE& pose = local[link.bone];
            pose.translation.x = from.m[0][3] + (to.m[0][3] - from.m[0][3]) * e;
            pose.translation.y = from.m[1][3] + (to.m[1][3] - from.m[1][3]) * e;
            pose.translation.z = from.m[2][3] + (to.m[2][3] - from.m[2][3]) * e;
            pose.rotation = SlerpQuat(MatrixToQuat(from), MatrixToQuat(to), e);
            // Rebuilt after every bone so that children later in the list see this bone's new
            // place; once after the loop would leave them blending against the old one.
            UpdateAllBones(*model);
        }
        // 4. Final matrices; the owner's nodes go stale; the bind pose is restored before the
        // next animation.
        UpdateAllBones(*model);
        if (uint32_t* cell = owner->GetChangeCell()) *cell = MatrixCacheWord::Bump(*cell);
        owner->SendEvent("ReserveInitPose"_h);
        // 5. Following the body.
        if (m_follow == 0) continue;
        // A missing bone falls back to bone 0, and the range test below does the same for a number
        // beyond the matrices.
        const uint16_t c1Bone = model->FindBoneIndex("c_c1"_h, 0);
        const uint16_t headBone = model->FindBoneIndex("c_head"_h, 0);
        TMatrix34 m;
        MulMatrix34(m, world, bones[c1Bone < model->GetBoneCount() ? c1Bone : 0]);
        const TVector3 c1 = Translation(m);
        MulMatrix34(m, world, bones[headBone < model->GetBoneCount() ? headBone : 0]);
        const TVector3 head = Translation(m);
        TVector3 d{head.x - c1.x, head.y - c1.y, head.z - c1.z};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // If both bones are at the same point, d stays zero and the heading below becomes 0
        // instead of a division by zero.
        if (length > 0.0f) d = TVector3{d.x / length, d.y / length, d.z / length};
        // Rounding can push a unit vector's z slightly past 1, where acos returns NaN.
        const float clampedZ = d.z < -1.0f ? -1.0f : (d.z > 1.0f ? 1.0f : d.z);
        float heading = 0.0f;
        // The angle is measured from +z and takes its sign from x: a direction of (1, 0, 0) gives
        // about 1.57, and (-1, 0, 0) about -1.57.
        if (d.x > 0.0f) {
            heading = std::acos(clampedZ);
        } else if (d.x < 0.0f) {
            heading = -std::acos(clampedZ);
        }
        // The owner starts to move only once the blend is practically complete. Written as a
        // negated test, it also stops on NaN.
        if (!(e > 0.99f)) continue;
        const TVector3& pos = owner->GetLocalPos();
        // Takes x and z from the c_c1 bone but the height from the owner, so a falling body does
        // not pull the owner down.
        const TVector3 target{c1.x, world.m[1][3], c1.z};
        owner->SetLocalPos(TVector3{pos.x + (target.x - pos.x) * f, pos.y + (target.y - pos.y) * f,
                                    pos.z + (target.z - pos.z) * f});
        if (m_blendingOut != 0) continue;
        const float current = WrapPositive(MatrixToEuler(owner->GetLocalRot()).y);
        // Both angles are wrapped to positive values before mixing, so the result can exceed pi;
        // the loops bring it back into (-pi, pi]. A value of 4.0 becomes about -2.28.
        float next = (1.0f - f) * current + f * WrapPositive(heading);
        while (next > kPi) next -= kTwoPi;
        while (next <= -kPi) next += kTwoPi;
        // Only the turn about y is kept; any tilt of the owner about x or z is set to zero.
        owner->SetLocalRotXYZ(TVector3{0.0f, next, 0.0f});
    }
}

// Returns the first match in the object's property list, or null if there is none.
CPhysicsRigidbodyComponent* FindRigidbodyComponent(CObject* object) {
    if (object == nullptr) return nullptr;
    for (CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* component = dynamic_cast<CPhysicsRigidbodyComponent*>(link)) return component;
    }
    return nullptr;
}

// Does not look for an existing component first; FindRigidbodyComponent answers that.
CPhysicsRigidbodyComponent* AddRigidbodyComponent(CObject* object) {
    if (object == nullptr) return nullptr;
    CProperty* made = CreateRegisteredObject(object, object->GetMemHandle(), "CPhysicsRigidbodyComponent"_h);
    if (auto* component = dynamic_cast<CPhysicsRigidbodyComponent*>(made)) return component;
    // Fallback when the registry gives no component of this type. Create alone does not put it in
    // the object's list, so it is pushed and registered by hand; Register is also what starts the
    // load of a preset path.
    CProperty* direct = CPhysicsRigidbodyComponent::Create(object->GetMemHandle(), nullptr, object, nullptr);
    if (direct == nullptr) return nullptr;
    object->PushProperty(direct);
    direct->Register();
    return static_cast<CPhysicsRigidbodyComponent*>(direct);
}

}  // namespace varo
