// A physics world for character bodies whose answers are exact: a scripted query scene of level
// floors and a recording controller. Installed for its lifetime through varo::SetControllerWorld,
// so the body's moves and probes go here instead of the scene. The controllers themselves are
// real ones (from the physics fixture's empty scene): this world only decides where their feet go.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/physx_controller.h"

namespace varo::test {

// Level floors that downward rays and sweeps meet: the highest floor at or below the probe's
// origin and within its reach, among floors sharing a bit of the probe's query word 0 (a floor
// of word 0 is met by every probe). Every query is recorded.
struct ScriptedQueryScene {
    struct Floor {
        float y = 0.0f;
        uint32_t word = 0;
    };
    struct Query {
        enum Kind : uint8_t { kRay, kSweep, kOverlap } kind = kRay;
        TVector3 origin;
        TVector3 dir;
        float distance = 0.0f;
        uint32_t word0 = 0;
    };
    std::vector<Floor> floors;
    std::vector<Query> queries;

    const Floor* FloorUnder(const TVector3& origin, const TVector3& dir, float distance, uint32_t word0) const {
        if (!(dir.y < 0.0f) || dir.x != 0.0f || dir.z != 0.0f) return nullptr;
        const Floor* best = nullptr;
        for (const Floor& f : floors) {
            if (f.word != 0 && (f.word & word0) == 0) continue;
            if (f.y > origin.y || origin.y - f.y > distance) continue;
            if (best == nullptr || f.y > best->y) best = &f;
        }
        return best;
    }
    bool Answer(Query::Kind kind, plat::physics::QueryBuffer& hits, const TVector3& origin, const TVector3& dir,
                float distance, const plat::physics::QueryFilterData* filter) {
        const uint32_t word0 = filter != nullptr ? filter->data.word0 : 0;
        queries.push_back(Query{kind, origin, dir, distance, word0});
        hits.hasBlock = false;
        hits.nbTouches = 0;
        const Floor* floor = FloorUnder(origin, dir, distance, word0);
        if (floor == nullptr) return false;
        hits.hasBlock = true;
        hits.block = plat::physics::QueryHit{};
        hits.block.distance = origin.y - floor->y;
        hits.block.position = plat::physics::Vec3{origin.x, floor->y, origin.z};
        hits.block.normal = plat::physics::Vec3{0.0f, 1.0f, 0.0f};
        return true;
    }
};

// Moves the foot by exactly the asked displacement; a foot that would go below a floor of the
// scene it was above stops on it, reports the floor to the controller's hit report (normal up)
// and the move touched below. Every move is recorded.
struct RecordingController {
    struct Move {
        TVector3 displacement;
        float elapsedTime = 0.0f;
        TVector3 footBefore;
        TVector3 footAfter;
        uint32_t flags = 0;
    };
    std::vector<Move> moves;
};

class ControllerWorldDouble final : public IControllerWorld {
public:
    ControllerWorldDouble() { m_previous = SetControllerWorld(this); }
    ~ControllerWorldDouble() override { SetControllerWorld(m_previous); }
    ControllerWorldDouble(const ControllerWorldDouble&) = delete;
    ControllerWorldDouble& operator=(const ControllerWorldDouble&) = delete;

    ScriptedQueryScene scene;
    RecordingController controller;

    uint32_t Move(ControllerRecord& record, const TVector3& d, float elapsedTime) override {
        plat::physics::Controller* c = record.controller;
        const plat::physics::ExtendedVec3 foot = c->GetFootPosition();
        const TVector3 before(static_cast<float>(foot.x), static_cast<float>(foot.y), static_cast<float>(foot.z));
        TVector3 after(before.x + d.x, before.y + d.y, before.z + d.z);
        uint32_t flags = 0;
        const TVector3 down(0.0f, -1.0f, 0.0f);
        if (d.y < 0.0f) {
            if (const ScriptedQueryScene::Floor* f =
                    scene.FloorUnder(before, down, before.y - after.y, record.filterData.word0)) {
                after.y = f->y;
                flags = kMoveTouchedBelow;
                plat::physics::ControllerShapeHit hit;
                hit.controller = c;
                hit.worldPos = plat::physics::ExtendedVec3{after.x, after.y, after.z};
                hit.worldNormal = plat::physics::Vec3{0.0f, 1.0f, 0.0f};
                hit.dir = plat::physics::Vec3{0.0f, -1.0f, 0.0f};
                if (plat::physics::ControllerHitReport* report = c->GetDesc().reportCallback) report->OnShapeHit(hit);
            }
        }
        c->SetFootPosition(plat::physics::ExtendedVec3{after.x, after.y, after.z});
        controller.moves.push_back(RecordingController::Move{d, elapsedTime, before, after, flags});
        return flags;
    }
    bool Raycast(plat::physics::QueryBuffer& hits, const TVector3& origin, const TVector3& dir, float distance,
                 const plat::physics::QueryFilterData* filter) override {
        return scene.Answer(ScriptedQueryScene::Query::kRay, hits, origin, dir, distance, filter);
    }
    bool Sweep(plat::physics::QueryBuffer& hits, const plat::physics::Geometry&, const plat::physics::Pose& pose,
               const TVector3& dir, float distance, const plat::physics::QueryFilterData* filter) override {
        return scene.Answer(ScriptedQueryScene::Query::kSweep, hits, TVector3(pose.p.x, pose.p.y, pose.p.z), dir,
                            distance, filter);
    }
    bool Overlap(plat::physics::QueryBuffer& hits, const plat::physics::Geometry&, const plat::physics::Pose& pose,
                 const plat::physics::QueryFilterData* filter) override {
        const uint32_t word0 = filter != nullptr ? filter->data.word0 : 0;
        scene.queries.push_back(
            ScriptedQueryScene::Query{ScriptedQueryScene::Query::kOverlap, TVector3(pose.p.x, pose.p.y, pose.p.z),
                                      TVector3(), 0.0f, word0});
        hits.hasBlock = false;
        hits.nbTouches = 0;
        return false;
    }

private:
    IControllerWorld* m_previous = nullptr;
};

}  // namespace varo::test
