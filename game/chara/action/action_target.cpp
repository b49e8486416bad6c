// The target point of an action: where a target character (or one of its collision parts) stands
// and how wide it is, as the near-target end checks and the turns and moves to a target see it.
// The target is a field object found by its name hash or its handle, else an engine object of
// that search handle; a target that is not found answers false.
#include <cmath>

#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_param.h"
#include "game/collision/col_collection.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace action_target_detail {

constexpr float kTargetPartCone = 0.7853982f;  // 45 degrees
constexpr float kTargetFacingLimit = 1.3962634f;  // 80 degrees
constexpr uint8_t kTargetShapeSphere = 1;
constexpr uint8_t kTargetShapeCapsule = 7;

varo::TVector3 PartCentre(const COL_PART_WORLD& world) {
    return varo::TVector3(world.world.m[0][3], world.world.m[1][3], world.world.m[2][3]);
}

// The member of the group the point comes from: in nearest-part mode the closest one whose
// direction from the reference lies within 45 degrees of the facing (the facing counts only for
// parts within 80 degrees of it), else member 0.
COL_GROUP_MEMBER* PickTargetMember(COL_GROUP_INFO& group, bool nearest, const varo::TVector3& from, float facing) {
    COL_GROUP_MEMBER* first = group.GetMember(0);
    if (!nearest) return first;
    COL_GROUP_MEMBER* best = nullptr;
    float bestDistance = 0.0f;
    for (uint32_t i = 0; i < group.colInfoNum; ++i) {
        COL_GROUP_MEMBER* member = group.GetMember(i);
        COL_PART_WORLD* world = member != nullptr ? GetMemberWorldShape(member) : nullptr;
        if (world == nullptr) continue;
        const varo::TVector3 at = PartCentre(*world);
        const float dx = at.x - from.x, dz = at.z - from.z;
        const float off = std::fabs(varo::WrapAnglePi(std::atan2(dx, dz) - facing));
        if (off > kTargetFacingLimit || off > kTargetPartCone) continue;
        const float distance = dx * dx + dz * dz;
        if (best == nullptr || distance < bestDistance) {
            best = member;
            bestDistance = distance;
        }
    }
    return best != nullptr ? best : first;
}

}  // namespace action_target_detail

using namespace action_target_detail;

varo::CObject* FindActTargetObject(uint32_t target) {
    if (target == 0) return nullptr;
    if (CScnGameWorld* world = GetScnGameWorld(); world != nullptr && world->GetMapObjects().IsCreated()) {
        auto& objects = world->GetMapObjects();
        MapObject* record = objects.FindMapObjectById(target);
        if (record == nullptr) record = objects.FindMapObjectByHandle(target);
        if (record != nullptr) {
            if (varo::CObject* model = GetModelObject(record->model)) return model;
        }
    }
    return varo::FindObjectBySearchHandle(target);
}

bool GetActTargetPoint(uint32_t target, uint32_t partName, bool nearestPart, const varo::TVector3& from, float facing,
                       ActTargetPoint* out) {
    varo::CObject* object = FindActTargetObject(target);
    if (object == nullptr || out == nullptr) return false;
    const CCharaParam* param = FindCharaParam(object);
    out->position = object->GetLocalPos();
    out->radius = param != nullptr ? param->m_width : 1.0f;
    out->height = partName == 0 && param != nullptr ? param->m_height : 0.0f;
    if (partName == 0 && !nearestPart) return true;
    CColCollection* parts = FindColCollection(object);
    COL_GROUP_INFO* group = parts != nullptr ? parts->FindColSetByName(partName) : nullptr;
    if (group == nullptr && nearestPart && parts != nullptr) group = parts->GetCharaColGroup();
    COL_GROUP_MEMBER* member = group != nullptr ? PickTargetMember(*group, nearestPart, from, facing) : nullptr;
    COL_PART_WORLD* world = member != nullptr ? GetMemberWorldShape(member) : nullptr;
    if (world == nullptr) return true;
    out->position = PartCentre(*world);
    const uint8_t shape = member->part != nullptr ? member->part->shapeType : 0;
    if (shape == kTargetShapeSphere || shape == kTargetShapeCapsule) out->radius = member->part->params[0];
    if (shape == kTargetShapeCapsule && nearestPart) {
        // The capsule's nearest point: along its axis towards the reference, one axis length at most.
        const varo::TVector3 axis = varo::SubVec3(varo::TVector3(world->endPoint.x, world->endPoint.y, world->endPoint.z),
                                                  out->position);
        const float length = varo::LengthVec3(axis);
        if (length > 1e-6f) {
            const varo::TVector3 unit = varo::ScaleVec3(axis, 1.0f / length);
            const float along = std::fmax(-length, std::fmin(length, varo::DotVec3(varo::SubVec3(from, out->position), unit)));
            out->position = varo::AddVec3(out->position, varo::ScaleVec3(unit, along));
        }
    }
    return true;
}

}  // namespace vesk
