// The cloth plan build: the Setting of the first pass becomes the instance's arrays. Every line
// point is a vertex bound to a skeleton bone, every line segment a chain bone with a spring, and
// every collision setting a shape on a plan bone of its own. Each group is allocated once from
// counts taken before filling. Messages go to standard output.
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/cloth/cloth_setting.h"

namespace varo {

// Turns a parsed Setting into the plan's bones, vertices, binds, springs and collision shapes.
// Build counts what the lines and collision settings need, AllocAll makes the arrays once, and the
// lines then fill them through the context's running "used" counters. Within a line the order is
// fixed: bones are registered first, vertices are placed with the bone matrices, and binds and
// springs are derived from the placed rest positions. Collision shapes take the bone slots after
// those of the lines, and their push directions come last because they need the finished rest
// pose.
void ClothPlan::BuildContext::AllocAll(uint32_t bones, uint32_t vertices, uint32_t springs) {
    plan->AllocBones(bones);
    plan->AllocVertices(vertices);
    plan->AllocVertexBinds(vertices);
    plan->AllocSprings(springs);
    bonesUsed = verticesUsed = springsUsed = collisionsUsed = 0;
}

// Gives the slot's rest matrix in the space of the rest positions. It reads the bone index stored
// in the plan, so RegisterBone must have run for the slot. A bone the model lacks, or a skeleton
// not loaded yet, falls back to the model's world matrix, and no model at all gives the identity.
TMatrix34 ClothPlan::BuildContext::SlotMatrix(uint32_t slot) const {
    if (model == nullptr) return GetIdentityMatrix34();
    const uint16_t index = slot < plan->m_boneCount ? plan->m_pBoneIndex[slot] : kClothNoBone;
    if (index < model->GetBoneCount() && model->IsSkeletonLoaded()) {
        TMatrix34 out;
        return MulMatrix34(out, matrix, model->GetBindMatrix(index));
    }
    return model->GetWorldMatrix();
}

void ClothPlan::BuildContext::RegisterBone(uint32_t slot, const char* name) {
    if (model == nullptr || slot >= plan->m_boneCount) return;
    const uint32_t hash = CalcNameHash(name);
    const uint16_t index = model->FindBoneIndex(hash);
    // A bone that was not found stays out of the base bone search, since it has no place in the
    // hierarchy.
    if (index != kClothNoBone) {
        plan->UpdateBaseBone(index, model);
    } else {
        std::printf("not found %s\n", name != nullptr ? name : "");
    }
    // The index must be stored before the next line, because SlotMatrix looks it up there.
    plan->m_pBoneIndex[slot] = index;
    plan->m_pBindMatrices[slot] = SlotMatrix(slot);
}

void ClothPlan::BuildContext::PlaceVertex(uint32_t vertex, uint32_t slot, const float offset[3]) {
    if (vertex >= plan->m_vertexCount) return;
    const TVector3 p = TransformPointByMatrix34(SlotMatrix(slot), TVector3(offset[0], offset[1], offset[2]));
    plan->m_pRestPositions[vertex] = TVector4(p.x, p.y, p.z, 0.0f);
}

ClothPlan::VertexBind* ClothPlan::BuildContext::MakeVertexBind(uint32_t slot, uint32_t vertex) {
    if (vertex >= plan->m_vertexBindCount) return nullptr;
    VertexBind& bind = plan->m_pVertexBinds[vertex];
    if (vertex >= plan->m_vertexCount) {
        // Slot -1 marks a bind without a vertex; GetTarget refuses it.
        bind.boneSlot = -1;
        return nullptr;
    }
    bind.boneSlot = static_cast<int32_t>(slot);
    const uint16_t index = slot < plan->m_boneCount ? plan->m_pBoneIndex[slot] : kClothNoBone;
    if (model == nullptr || index >= model->GetBoneCount()) return nullptr;
    // Stores the rest position in the bone's own frame, so that multiplying it by the animated
    // bone matrix later gives the vertex's target.
    const TVector3 local =
        TransformPointByMatrix34(InverseMatrix34(SlotMatrix(slot)), TVector3(plan->m_pRestPositions[vertex].x,
                                                                              plan->m_pRestPositions[vertex].y,
                                                                              plan->m_pRestPositions[vertex].z));
    bind.x = local.x;
    bind.y = local.y;
    bind.z = local.z;
    // Defaults for a bind that follows its bone fully; BoneLine::Build replaces all three with the
    // point's values.
    bind.weight = 1.0f;
    bind.maxDistance = 5.0f;
    bind.stiffness = 0.0f;
    return &bind;
}

bool ClothPlan::BuildContext::AddSpring(int32_t a, int32_t b, float weight) {
    if (a < 0 || b < 0 || static_cast<uint32_t>(a) >= plan->m_vertexCount ||
        static_cast<uint32_t>(b) >= plan->m_vertexCount) {
        std::printf("error vertex no %d-%d!!!\n", a, b);
        return false;
    }
    if (springsUsed >= plan->m_springCount) return false;
    const TVector4& ra = plan->m_pRestPositions[a];
    const TVector4& rb = plan->m_pRestPositions[b];
    // The rest length is measured from the rest positions, so both vertices must be placed before
    // they are joined.
    plan->m_pSprings[springsUsed++] =
        Spring{a, b, weight, LengthVec3(TVector3(ra.x - rb.x, ra.y - rb.y, ra.z - rb.z))};
    return true;
}

bool ClothPlan::BoneLine::Build(BuildContext& context) {
    ClothPlan& plan = *context.plan;
    const uint32_t p = static_cast<uint32_t>(points.size());
    if (p < 2) return false;
    const uint32_t b = p - 1;
    const uint32_t B = context.bonesUsed;
    const uint32_t V = context.verticesUsed;
    // Maps segment i to its slot within the line; a reversed line stores its bones from last to
    // first.
    auto k = [&](uint32_t i) { return reversed ? b - 1 - i : i; };
    // There is one more point than bones, so the last point shares the last segment's bone. With 4
    // points, j gives 0, 1, 2, 2, which k turns into slots 0, 1, 2, 2, or 2, 1, 0, 0 when
    // reversed.
    auto j = [&](uint32_t i) { return i < b - 1 ? i : b - 1; };
    for (uint32_t i = 0; i < b; ++i) context.RegisterBone(B + k(i), points[i].name);
    for (uint32_t i = 0; i < p; ++i) {
        context.PlaceVertex(V + i, B + k(j(i)), points[i].offset);
        vertices[i] = static_cast<int32_t>(V + i);
    }
    for (uint32_t i = 0; i < p; ++i) {
        VertexBind* bind = context.MakeVertexBind(B + k(j(i)), V + i);
        if (bind == nullptr) continue;
        // The weight is kept at 0.001 or more, so a chain vertex does not lose its pull towards
        // the pose entirely.
        bind->weight = points[i].weight > 0.001f ? points[i].weight : 0.001f;
        bind->maxDistance = points[i].maxDistance;
        bind->stiffness = 1.0f - points[i].looseness;
    }
    for (uint32_t i = 0; i < b; ++i) {
        const uint32_t slot = B + k(i);
        if (slot >= plan.m_boneCount) continue;
        Bone& bone = plan.m_pBones[slot];
        bone.kind = CLOTH_BONE_CHAIN;
        bone.axisMode = points[i].axisMode;
        bone.vertexCount = 4;
        const int32_t v0 = static_cast<int32_t>(V + i);
        // A segment has two vertices but the bone record takes four, so both ends are listed
        // twice.
        const int32_t ids[4] = {v0, v0, v0 + 1, v0 + 1};
        for (int32_t n = 0; n < 4; ++n) {
            bone.vertices[n] = ids[n];
            // The kind doubles as a flag here: once it is NONE, further bad ids of this bone are
            // not reported again.
            if (bone.kind != CLOTH_BONE_NONE && static_cast<uint32_t>(ids[n]) >= plan.m_vertexCount) {
                std::printf("error vertex no %d!!\n", ids[n]);
                bone.kind = CLOTH_BONE_NONE;
            }
        }
        // The segment's first point decides whether the bone is pinned. The test comes after the
        // id check, so a rejected bone stays NONE.
        if (bone.kind != CLOTH_BONE_NONE && points[i].weight > 0.9999f) bone.kind = CLOTH_BONE_PINNED;
    }
    // Joins neighbouring points: b segments give b springs, from V to V + b.
    for (uint32_t g = V; g < V + b; ++g) {
        if (!context.AddSpring(static_cast<int32_t>(g), static_cast<int32_t>(g + 1), 0.56f)) return false;
    }
    context.bonesUsed += b;
    context.verticesUsed += b + 1;
    return true;
}

void ClothPlan::BuildContext::Build(Setting& s) {
    uint32_t bones = 0, vertices = 0, springs = 0;
    // The counts must match what the fill below consumes. Lines of 4 and 3 points with 2 collision
    // settings need 3 + 2 + 2 = 7 bones, 7 vertices and 5 springs.
    for (const BoneLine& line : s.lines) {
        const uint32_t p = static_cast<uint32_t>(line.points.size());
        bones += p - 1;
        vertices += p;
        springs += p - 1;
    }
    bones += static_cast<uint32_t>(s.collisions.size());
    // With nothing to build the plan keeps its gravity and wind defaults, as the settings at the
    // end are not reached.
    if (bones < 1 || vertices < 1) return;
    AllocAll(bones, vertices, springs);
    for (BoneLine& line : s.lines) line.Build(*this);
    if (!s.collisions.empty()) {
        // Replaces collision records the plan may already hold.
        plan->AllocCollisions(static_cast<uint32_t>(s.collisions.size()));
        collisionId = 0;
        for (const CollisionSetting& c : s.collisions) {
            const uint32_t slot = bonesUsed++;
            RegisterBone(slot, c.boneName);
            if (collisionsUsed < plan->m_collisionCount) {
                Collision& record = plan->m_pCollisions[collisionsUsed++];
                record = c.collision;
                // Set after the copy, which would otherwise overwrite the slot with the setting's
                // own value.
                record.boneSlot = static_cast<int32_t>(slot);
            }
        }
        plan->AllocDirections();
        plan->ComputeDirections();
    } else if (plan->m_collisionCount != 0) {
        // Shapes of the "COLLISION" family had no vertices to aim at while the file was read:
        // their push directions come from the built rest pose.
        plan->AllocDirections();
        plan->ComputeDirections();
    }
    plan->m_gravity[0] = s.gravity[0];
    plan->m_gravity[1] = s.gravity[1];
    plan->m_gravity[2] = s.gravity[2];
    plan->m_windScale = s.windScale;
}

}  // namespace varo
