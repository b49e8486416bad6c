// Funya bodies and their pairwise push, and the manager's separation pass.
#include "game/funya/funya_separation.h"

#include <cmath>

#include "engine/runtime/random_channels.h"
#include "game/funya/funya_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace funya_separation_detail {

constexpr float kCoincidentSpread = 0.01f;

float SpreadDraw() {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

}  // namespace funya_separation_detail

using namespace funya_separation_detail;

FUNYA_BODY& BuildFunyaBody(FUNYA_BODY& body, const FUNYA_UNIT& unit) {
    body = FUNYA_BODY{};
    CFunyaManager* manager = GetFunyaManager();
    const FUNYA_CHARA* chara = manager != nullptr ? manager->GetCharaManager().GetChara(unit.charaHandle) : nullptr;
    CScnGameWorld* world = chara != nullptr && chara->m_charaHandle != 0 ? GetScnGameWorld() : nullptr;
    const MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
    if (object == nullptr) return body;
    body.position[0] = object->position.x;
    body.position[1] = object->position.y;
    body.position[2] = object->position.z;
    body.yaw = object->rotation.y;
    for (uint32_t i = 0; i < 3; ++i) body.velocity[i] = chara->m_moveVel[i];
    body.bodyRadius = unit.bodyRadius;
    body.avoidDistance = unit.avoidDistance;
    body.viewHalfAngle = unit.viewHalfAngle;
    body.spacingRadius = unit.spacingRadius;
    body.active = chara->m_active;
    return body;
}

bool PushFunyaBodiesApart(FUNYA_BODY& a, FUNYA_BODY& b) {
    for (uint32_t i = 0; i < 3; ++i) a.push[i] = b.push[i] = 0.0f;
    if (b.active == 0) return false;
    float dx = b.position[0] - a.position[0];
    float dz = b.position[2] - a.position[2];
    float distance = std::sqrt(dx * dx + dz * dz);
    if (distance == 0.0f) {
        // One spot: part them along a random direction of a small length.
        const float r1 = SpreadDraw();
        const float r2 = SpreadDraw();
        const float length = std::sqrt(r1 * r1 + r2 * r2);
        dx = length > 0.0f ? r1 / length * kCoincidentSpread : kCoincidentSpread;
        dz = length > 0.0f ? r2 / length * kCoincidentSpread : 0.0f;
        distance = std::sqrt(dx * dx + dz * dz);
    }
    const float gap = distance - a.bodyRadius - b.bodyRadius;
    a.gap = gap;
    b.gap = gap;
    const float overlap = a.spacingRadius + b.spacingRadius - distance;
    if (overlap < 0.0f) return false;
    const float ux = dx / distance;
    const float uz = dz / distance;
    a.push[0] = -ux * overlap;
    a.push[2] = -uz * overlap;
    b.push[0] = ux * overlap;
    b.push[2] = uz * overlap;
    return true;
}

void CFunyaManager::SeparateFunyaUnits(float /*dt*/) {
    // Bodies are not moved during the pass, so each is built once: every unit of an overlapping
    // pair is pushed by the whole overlap when its own turn as the second body comes.
    // Without a unit in use the frame pays one look at the unit records, not the bodies.
    uint32_t first = 0;
    while (first < kFunyaUnitCount && GetFunyaUnitRecord(first)->unitHandle == 0) ++first;
    if (first == kFunyaUnitCount) return;
    FUNYA_BODY bodies[kFunyaUnitCount];
    bool any = false;
    for (uint32_t i = first; i < kFunyaUnitCount; ++i) {
        const FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0) continue;
        BuildFunyaBody(bodies[i], unit);
        any = any || bodies[i].active != 0;
    }
    if (!any) return;
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        if (bodies[i].active == 0) continue;
        const bool iLeads = FunyaMemberHandle{GetFunyaUnitRecord(i)->memberHandle}.IsLeader();
        for (uint32_t j = 0; j < kFunyaUnitCount; ++j) {
            if (j == i || bodies[j].active == 0) continue;
            const FUNYA_UNIT& other = *GetFunyaUnitRecord(j);
            // Members never push their leader.
            if (!iLeads && FunyaMemberHandle{other.memberHandle}.IsLeader()) continue;
            FUNYA_BODY a = bodies[i];
            if (!PushFunyaBodiesApart(a, bodies[j])) continue;
            const float push[3] = {bodies[j].push[0], bodies[j].push[1], bodies[j].push[2]};
            m_chara.AddMove(other.charaHandle, push);
        }
    }
}

}  // namespace vesk
