// The behaviour world's frame: commands and events, tasks, messages, then sight, separation and
// the steering output over the gathered walkers. Each pair is separated once (an entity only
// against those gathered after it); sightings raised here reach the entities a frame later. The
// prediction array is the world's own (made with the scratch), so the frame allocates nothing.
#include <cmath>

#include "game/field/behavior/behavior_navi.h"
#include "game/field/behavior/behavior_world.h"
#include "game/world/behavior_geometry.h"
#include "game/world/navi/navi_clamp.h"

namespace vesk {

namespace behavior_update_detail {

// The sight facing: the wanted direction when the walker steers, else its facing angle.
varo::TVector3 SightFacing(const BEHAVIOR_SCRATCH& s) {
    if (s.steer != nullptr) return varo::TVector3(s.steer->wantedDirection.x, 0.0f, s.steer->wantedDirection.z);
    return FacingDirection(s.body->facing);
}

// One walker's separation shares against another: {A's share, T's share}.
void Shares(const BEHAVIOR_SCRATCH& a, const BEHAVIOR_SCRATCH& t, float* shareA, float* shareT) {
    const float wa = a.body->yieldWeight;
    const float wt = t.body->yieldWeight;
    if (wa > 0.0f && wt > 0.0f) {
        const float sum = a.body->smoothedDistance + t.body->smoothedDistance;
        if (sum == 0.0f) {
            *shareA = *shareT = 0.0f;
            return;
        }
        float e = a.body->smoothedDistance / sum;
        if (std::fabs(wa + wt) > 0.0f) e = (wa / (wa + wt) + e) * 0.5f;
        *shareA = e;
        *shareT = 1.0f - e;
        return;
    }
    if (!(wa * wt > 0.0f)) {
        if (a.steer != nullptr && (t.steer == nullptr || wa >= 0.0f)) {
            *shareA = 1.0f;
            *shareT = 0.0f;
        } else {
            *shareA = 0.0f;
            *shareT = 1.0f;
        }
        return;
    }
    *shareA = *shareT = 0.0f;
}

uint32_t g_pairGridThreshold = 48;

// Walkers sorted into square cells of the XZ plane, so that a walker's neighbours within a
// radius are found among a few cells instead of among all walkers. Cells are hashed into a fixed
// number of buckets (so one walker far off costs nothing); a bucket shared by two cells only adds
// candidates, which the exact test then turns down. A walker at no finite place (or beyond the
// cells' reach) sits in no bucket and is a candidate of every query.
class PairGrid {
public:
    // `words` holds room for kPairGridMaxCells + 1 bucket starts, then one entry per walker;
    // `marks` one bit per walker (a query's own, shared by grids that are never queried at once).
    template <typename PlaceOf>
    void Build(uint32_t* words, uint32_t* marks, uint32_t count, PlaceOf placeOf, float cell) {
        m_starts = words;
        m_items = words + kPairGridMaxCells + 1;
        m_marks = marks;
        m_count = count;
        if (!(cell > 0.0f) || !std::isfinite(cell)) cell = 1.0f;
        m_inverseCell = 1.0f / cell;
        // About two buckets a walker: few enough to clear each frame, enough to keep cells apart.
        m_buckets = 16;
        while (m_buckets < kPairGridMaxCells && m_buckets < 2 * count) m_buckets *= 2;
        for (uint32_t c = 0; c <= m_buckets; ++c) m_starts[c] = 0;
        // Counted, then placed in walker order, so each bucket lists its walkers in order.
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t c = BucketOf(placeOf(i));
            if (c != kNone) ++m_starts[c + 1];
        }
        for (uint32_t c = 0; c < m_buckets; ++c) m_starts[c + 1] += m_starts[c];
        m_placed = m_starts[m_buckets];
        uint32_t loose = m_placed;
        for (uint32_t i = 0; i < count; ++i) {
            const varo::TVector3* place = placeOf(i);
            const uint32_t c = BucketOf(place);
            if (c == kNone) {
                if (place != nullptr) m_items[loose++] = i;
            } else {
                m_items[m_starts[c]++] = i;
            }
        }
        m_loose = loose - m_placed;
        // The starts moved to each bucket's end while placing: move them back.
        for (uint32_t c = m_buckets; c > 0; --c) m_starts[c] = m_starts[c - 1];
        m_starts[0] = 0;
    }

    // The walkers after `after` (every walker with kNone) in the cells that meet the square of
    // half-side `radius` about `at`, in walker order and each once, into `out`, their count in
    // `found`. False (and `found` untouched) when the square spans too many cells, its cells
    // hold more than half the walkers, or it is not a number: the caller then tries every walker.
    bool Query(const varo::TVector3& at, float radius, uint32_t after, uint32_t* out, uint32_t* found) const {
        if (!(radius >= 0.0f) || !std::isfinite(radius)) return false;
        // A little wider than the radius, so that rounding in the exact test never meets a walker
        // the cells left out.
        const float reach = radius * 1.001f + 1e-4f;
        int64_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;
        if (!CellIndex(at.x - reach, &x0) || !CellIndex(at.x + reach, &x1) || !CellIndex(at.z - reach, &z0) ||
            !CellIndex(at.z + reach, &z1))
            return false;
        if ((x1 - x0 + 1) * (z1 - z0 + 1) > m_buckets / 4 + 4) return false;
        // Cells holding most of the walkers are no saving over trying them all.
        uint32_t held = m_loose;
        for (int64_t z = z0; z <= z1; ++z) {
            for (int64_t x = x0; x <= x1; ++x) {
                const uint32_t c = Hash(x, z);
                held += m_starts[c + 1] - m_starts[c];
            }
        }
        if (held * 2 > m_count) return false;
        // Marked in a bitmap of walkers, then read back in walker order (each once, however
        // many of the cells share a bucket). Walkers up to `after` are never marked, so the
        // words below it are neither cleared nor read.
        const uint32_t words = (m_count + 31) / 32;
        const uint32_t firstWord = after == kNone ? 0 : (after + 1) / 32;
        for (uint32_t w = firstWord; w < words; ++w) m_marks[w] = 0;
        for (int64_t z = z0; z <= z1; ++z) {
            for (int64_t x = x0; x <= x1; ++x) {
                const uint32_t c = Hash(x, z);
                MarkAfter(m_starts[c], m_starts[c + 1], after);
            }
        }
        MarkAfter(m_placed, m_placed + m_loose, after);
        uint32_t n = 0;
        for (uint32_t w = firstWord; w < words; ++w) {
            for (uint32_t bits = m_marks[w]; bits != 0; bits &= bits - 1) {
                out[n++] = w * 32 + static_cast<uint32_t>(__builtin_ctz(bits));
            }
        }
        *found = n;
        return true;
    }

    static constexpr uint32_t kNone = 0xFFFFFFFFu;

private:
    // Marks the walkers after `after` among items [begin, end), which hold ascending walkers:
    // read from the end, they stop at the first one not after it. Neighbours in a cell mostly
    // share a word of the bitmap, so a word's bits are gathered before it is written.
    void MarkAfter(uint32_t begin, uint32_t end, uint32_t after) const {
        uint32_t word = kNone;
        uint32_t bits = 0;
        for (uint32_t i = end; i > begin; --i) {
            const uint32_t walker = m_items[i - 1];
            if (after != kNone && walker <= after) break;
            if (walker / 32 != word) {
                if (word != kNone) m_marks[word] |= bits;
                word = walker / 32;
                bits = 0;
            }
            bits |= 1u << (walker % 32);
        }
        if (word != kNone) m_marks[word] |= bits;
    }
    // Cells beyond this many from the origin are not indexed (their walkers go loose).
    static constexpr float kCellReach = 1.0e9f;

    bool CellIndex(float coordinate, int64_t* cell) const {
        const float scaled = std::floor(coordinate * m_inverseCell);
        if (!(scaled >= -kCellReach && scaled <= kCellReach)) return false;
        *cell = static_cast<int64_t>(scaled);
        return true;
    }
    uint32_t Hash(int64_t x, int64_t z) const {
        const uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(z) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<uint32_t>(h >> 40) & (m_buckets - 1);
    }
    uint32_t BucketOf(const varo::TVector3* place) const {
        int64_t x = 0, z = 0;
        if (place == nullptr || !CellIndex(place->x, &x) || !CellIndex(place->z, &z)) return kNone;
        return Hash(x, z);
    }

    uint32_t* m_starts = nullptr;
    uint32_t* m_items = nullptr;
    uint32_t* m_marks = nullptr;
    uint32_t m_count = 0;
    uint32_t m_placed = 0;
    uint32_t m_loose = 0;
    uint32_t m_buckets = 16;
    float m_inverseCell = 1.0f;
};

}  // namespace behavior_update_detail

using namespace behavior_update_detail;

uint32_t CBehaviorWorld::SetPairGridThreshold(uint32_t walkers) {
    const uint32_t previous = g_pairGridThreshold;
    g_pairGridThreshold = walkers;
    return previous;
}

void CBehaviorWorld::Update(float dt) {
    if (m_scratch == nullptr || m_entities == nullptr) return;

    // 2: gather.
    uint32_t n = 0;
    for (uint32_t slot = 0; slot < m_entityCapacity && n < m_scratchCapacity; ++slot) {
        BEHAVIOR_ENTITY& entity = m_entities[slot];
        if (entity.handle == 0) continue;
        BEHAVIOR_SCRATCH& s = m_scratch[n++];
        s.entity = &entity;
        s.handle = entity.handle;
        s.body = FindBody(entity.handle);
        s.avoid = FindAvoid(entity.handle);
        s.steer = FindSteer(entity.handle);
        s.talk = FindTalk(entity.handle);
        s.sight = FindSight(entity.handle);
        s.visit = FindVisit(entity.handle);
        s.home = FindHome(entity.handle);
    }

    // 3: spacing factors and the give-way contact counts.
    for (uint32_t i = 0; i < n; ++i) {
        BEHAVIOR_SCRATCH& s = m_scratch[i];
        if (s.body != nullptr) {
            s.body->spacingFactor = 1.0f;
            uint8_t flags = 0;
            if (CurrentNaviNodeFlags(s.body->naviRequest, &flags) && (flags & 0x1u) != 0) s.body->spacingFactor = 0.3f;
        }
        if (s.avoid != nullptr) {
            if (s.avoid->contactCount == 0 || s.avoid->contactCount > s.avoid->previousContactCount)
                s.avoid->snapshot = 0;
            s.avoid->obstaclePreviousCentre = s.avoid->obstacleCentre;
            s.avoid->previousContactCount = s.avoid->contactCount;
            s.avoid->contactCount = 0;
        }
    }

    // 4-7: commands, events, tasks, messages.
    DispatchCommands();
    for (uint32_t slot = 0; slot < m_entityCapacity; ++slot) {
        if (m_entities[slot].handle != 0) DispatchEvents(&m_entities[slot]);
    }
    for (uint32_t slot = 0; slot < m_entityCapacity; ++slot) {
        if (m_entities[slot].handle != 0) RunTasks(&m_entities[slot], dt);
    }
    for (uint32_t slot = 0; slot < m_entityCapacity; ++slot) {
        if (m_entities[slot].handle != 0) DeliverRequests(m_entities[slot].handle);
    }
    m_requests.Age();
    m_replies.Age();

    // Entities given up on the way (a task or a handshake released its walker) leave the
    // gathering; so do parts of a slot taken again since.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < n; ++i) {
        BEHAVIOR_SCRATCH& s = m_scratch[i];
        if (s.entity->handle != s.handle) continue;
        s.body = FindBody(s.handle);
        s.avoid = FindAvoid(s.handle);
        s.steer = FindSteer(s.handle);
        s.talk = FindTalk(s.handle);
        s.sight = FindSight(s.handle);
        s.visit = FindVisit(s.handle);
        s.home = FindHome(s.handle);
        m_scratch[kept++] = s;
    }
    UpdateTail(dt, kept);
}

void CBehaviorWorld::UpdateTail(float dt, uint32_t n) {
    BEHAVIOR_PREDICTION* const predictions = m_predictions;
    if (predictions == nullptr) return;

    // 8: prediction.
    for (uint32_t i = 0; i < n; ++i) {
        BEHAVIOR_SCRATCH& s = m_scratch[i];
        BEHAVIOR_PREDICTION& p = predictions[i];
        p = BEHAVIOR_PREDICTION();
        if (s.body == nullptr) continue;
        BEHAVIOR_BODY& body = *s.body;
        body.push = varo::TVector3();
        varo::TVector3 move;
        if (s.steer != nullptr && s.avoid != nullptr && s.avoid->state != kAvoidIdle &&
            (s.talk == nullptr || s.talk->state < kTalkLed)) {
            move = s.avoid->sideStep;
        } else if (s.steer != nullptr) {
            move = s.steer->wantedDirection;
        } else {
            move = UnitOrZero3(Sub3(body.position, body.previousPosition));
        }
        body.moveDirection = move;
        p.position = Add3(body.position, Scale3(move, dt));
        p.moveLengthSq = LengthSq3(move);
        body.neighbourCount = 0;
        if (s.sight != nullptr) s.sight->sightings = 0;
    }

    // 9: timers, sight, separation and interest points. A crowd finds its pairs through grids
    // (cells as wide as the farthest sight and the widest spacing), in the same order.
    const bool useGrid = m_pairGrid != nullptr && n >= g_pairGridThreshold && n <= m_scratchCapacity;
    PairGrid sightGrid;
    PairGrid separationGrid;
    uint32_t* const candidates =
        m_pairGrid != nullptr ? m_pairGrid + 2 * (kPairGridMaxCells + 1 + uint64_t{m_scratchCapacity}) : nullptr;
    uint32_t* const marks = candidates != nullptr ? candidates + m_scratchCapacity : nullptr;
    float widestSpacing = 0.0f;
    if (useGrid) {
        float farthestSight = 0.0f;
        for (uint32_t i = 0; i < n; ++i) {
            const BEHAVIOR_SCRATCH& s = m_scratch[i];
            if (s.body == nullptr) continue;
            if (s.body->spacing > widestSpacing) widestSpacing = s.body->spacing;
            if (s.sight != nullptr && std::fabs(s.sight->range) > farthestSight) farthestSight = std::fabs(s.sight->range);
        }
        sightGrid.Build(m_pairGrid, marks, n, [this](uint32_t i) -> const varo::TVector3* {
            return m_scratch[i].body != nullptr ? &m_scratch[i].body->position : nullptr;
        }, farthestSight);
        separationGrid.Build(m_pairGrid + kPairGridMaxCells + 1 + m_scratchCapacity, marks, n,
                             [this, predictions](uint32_t i) -> const varo::TVector3* {
                                 return m_scratch[i].body != nullptr ? &predictions[i].position : nullptr;
                             },
                             2.0f * widestSpacing);
    }
    for (uint32_t a = 0; a < n; ++a) {
        BEHAVIOR_SCRATCH& A = m_scratch[a];
        if (A.body == nullptr || A.body->disabled != 0) continue;
        BEHAVIOR_BODY& bodyA = *A.body;
        if (A.visit != nullptr) A.visit->cooldown = CountDown(A.visit->cooldown, dt);
        if (A.home != nullptr) {
            A.home->wanderTimer = CountDown(A.home->wanderTimer, dt);
            A.home->pursuitCooldown = CountDown(A.home->pursuitCooldown, dt);
        }
        bool sees = A.sight != nullptr && A.sight->disabled == 0;
        if (A.talk != nullptr) {
            A.talk->cooldown = CountDown(A.talk->cooldown, dt);
            if (A.talk->state > kTalkApproach) {
                predictions[a].busy = 1;
                sees = false;
            }
        }
        const varo::TVector3 facing = SightFacing(A);
        const float noticeBefore = A.sight != nullptr ? A.sight->noticeTimer : 0.0f;

        if (sees) {
            BEHAVIOR_SIGHT& sight = *A.sight;
            const float rangeSq = sight.range * sight.range;
            const float heightLimit = bodyA.footOffset + bodyA.eyeHeight + sight.heightMargin;
            // Only walkers within the range can be seen or noticed.
            uint32_t found = n;
            const bool listed = useGrid && sightGrid.Query(bodyA.position, std::fabs(sight.range), PairGrid::kNone,
                                                           candidates, &found);
            for (uint32_t c = 0; c < found; ++c) {
                const uint32_t k = listed ? candidates[c] : c;
                if (k == a) continue;
                const BEHAVIOR_SCRATCH& T = m_scratch[k];
                if (T.body == nullptr) continue;
                if (std::fabs(bodyA.position.y - T.body->position.y) > heightLimit) continue;
                const float d2 = DistSqXZ(bodyA.position, T.body->position);
                bool inView = false;
                if (d2 <= rangeSq && d2 >= 0.01f) {
                    const varo::TVector3 to = UnitXZ(Sub3(T.body->position, bodyA.position));
                    inView = DotXZ(facing, to) >= sight.coneCos;
                }
                if (!inView) {
                    if (!(sight.noticeTime >= 0.0f && d2 <= rangeSq)) continue;
                    if (!(sight.instant != 0 && T.body->special != 0)) {
                        if (!(sight.noticeTimer > sight.noticeTime)) {
                            sight.noticeTimer += dt;
                            continue;
                        }
                        sight.noticeTimer = 0.0f;
                    }
                }
                if (sight.sightings < 0xFFFF) ++sight.sightings;
                BEHAVIOR_COMMAND* command = AddCommand(kBehaviorCommandSighting);
                if (command == nullptr) return;  // a full command list ends the frame here
                command->handle = A.handle;
                command->payload[0] = T.handle;
                command->payload[1] = kBehaviorClassEntity;
            }
        }

        // Only walkers nearer than the widest spacing can overlap A.
        uint32_t found = n - a - 1;
        const float spacingReach = (bodyA.spacing + widestSpacing) * bodyA.spacingFactor;
        const bool listed = useGrid && bodyA.spacingFactor >= 0.0f &&
                            separationGrid.Query(predictions[a].position, spacingReach, a, candidates, &found);
        for (uint32_t c = 0; c < found; ++c) {
            const uint32_t k = listed ? candidates[c] : a + 1 + c;
            BEHAVIOR_SCRATCH& T = m_scratch[k];
            if (T.body == nullptr || (A.steer == nullptr && T.steer == nullptr)) continue;
            const varo::TVector3 between = Sub3(predictions[k].position, predictions[a].position);
            const float u = std::sqrt(LengthSq3(between));
            const float v = (bodyA.spacing + T.body->spacing) * bodyA.spacingFactor;
            if (!(u < v)) continue;
            varo::TVector3 axis;
            if (u > 0.0f) {
                axis = Scale3(between, 1.0f / u);
            } else {
                const varo::TVector3& m = bodyA.moveDirection;
                axis = UnitOrZero3(varo::TVector3(m.z, m.y, -m.x));
                // Coincident walkers that stand still still part: +x for the earlier slot.
                if (IsZero3(axis)) axis = varo::TVector3(1.0f, 0.0f, 0.0f);
            }
            const varo::TVector3 overlap = Scale3(axis, v - u);
            float shareA = 0.0f;
            float shareT = 0.0f;
            Shares(A, T, &shareA, &shareT);
            bodyA.push = Sub3(bodyA.push, Scale3(overlap, shareA));
            T.body->push = Add3(T.body->push, Scale3(overlap, shareT));
            ++bodyA.neighbourCount;
            ++T.body->neighbourCount;
        }

        if (A.sight != nullptr) {
            if (A.sight->noticeTimer == noticeBefore) A.sight->noticeTimer = 0.0f;
            const float range = A.sight->range;
            for (const CInterestObject& object : m_interests.Objects()) {
                const float notice = object.config != nullptr ? object.Config().NoticeRadius() : 0.0f;
                const varo::TVector3 at(object.position.x, object.position.y, object.position.z);
                const float reachXZ = notice + range;
                if (DistSqXZ(bodyA.position, at) > reachXZ * reachXZ) continue;
                if (!(std::fabs(object.position.y - bodyA.position.y) <= object.reach)) continue;
                BEHAVIOR_COMMAND* command = AddCommand(kBehaviorCommandSighting);
                if (command == nullptr) return;
                command->handle = A.handle;
                command->payload[0] = object.id;
                command->payload[1] = kBehaviorClassInterest;
            }
        }
    }

    // 10: the steering output.
    for (uint32_t i = 0; i < n; ++i) {
        BEHAVIOR_SCRATCH& s = m_scratch[i];
        if (s.body == nullptr || s.steer == nullptr) continue;
        BEHAVIOR_BODY& body = *s.body;
        BEHAVIOR_STEER& steer = *s.steer;
        if (steer.edgeProbeTimer > 0.0f) steer.edgeProbeTimer -= dt;
        varo::TVector3 push = body.push;
        const float k = Dot3(push, steer.wantedDirection);
        if (k < 0.01f) push = Sub3(push, Scale3(steer.wantedDirection, k - 0.01f));
        const bool sideStepping = s.avoid != nullptr && s.avoid->state > kAvoidPause;
        const varo::TVector3 desired = sideStepping ? body.moveDirection : Add3(body.moveDirection, push);
        float speed = 0.3f;
        if (k < -1.0f) {
            speed = -0.3f;
        } else if (k <= 1.0f) {
            speed = k * 0.3f;
        }
        steer.speedFactor = 1.0f + speed;
        body.push = UnitOrZero3(desired);

        if (predictions[i].busy != 0) continue;
        if (steer.edgeProbeTimer > 1.0f) {
            float left = steer.edgeProbeTimer - dt;
            if (left < 1.0f) left += 5.0f;
            steer.edgeProbeTimer = left;
            continue;
        }
        NAVI_MESH_NODE_HDL node;
        float probeRadius = 0.0f;
        uint8_t kind = body.naviKind;
        if (const NAVI_PATH_REQUEST* request = FindBehaviorNaviRequest(body.naviRequest)) {
            node = CurrentNaviNode(*request);
            probeRadius = body.radius;
            kind = request->searchFlags;
        } else if (steer.moveFlag != 0) {
            node = NearestNaviNode(body.position, 0.1f, body.naviKind);
            probeRadius = 0.1f;
        }
        if (!node.IsValid()) continue;
        const varo::TVector3 probe = Add3(body.position, Scale3(body.push, steer.speedFactor * 0.12f));
        varo::TVector3 clamped;
        if (ClampToNaviMesh(&clamped, probe, &node, probeRadius, 2, kind)) {
            body.push = UnitOrZero3(Sub3(clamped, body.position));
            steer.edgeProbeTimer += 2.0f * dt;
        }
    }
}

}  // namespace vesk
