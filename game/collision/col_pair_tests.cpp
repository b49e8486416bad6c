// The pair-test table and the dispatchers of the collision list. Row = kind of the tested entry
// (stored in it when it registers), column = class of the tester's kind. A mirrored entry runs
// the named test with the two entries exchanged and the tested entry's parameters as the tester
// parameters. The field objects' own test sits here too; the named tests are in col_pair_shapes.cpp.
#include "game/collision/col_pair_tests.h"

#include <cmath>

#include "engine/foundation/math_types.h"
#include "game/collision/col_pair_internal.h"

namespace vesk {
namespace col_pair_detail {

template <ColPairTestFn Test>
bool Mirrored(COL_INFO* other, COL_INFO* tester, const float*, COL_HIT_RESULT* result) {
    return Test(tester, other, other->params, result);
}

// Mirrored sphere-capsule also exchanges the two surface points.
bool MirroredSphereCapsule(COL_INFO* other, COL_INFO* tester, const float*, COL_HIT_RESULT* result) {
    const bool hit = SphereCapsule(tester, other, other->params, result);
    if (!hit) return false;
    for (int i = 0; i < 3; ++i) {
        const float t = result->f[20 + i];
        result->f[20 + i] = result->f[24 + i];
        result->f[24 + i] = t;
    }
    return true;
}

// Columns: vs sphere, vs box, vs capsule, vs circle, vs torus.
constexpr ColPairTestFn kSphereRow[kColTesterClassCount] = {&SphereSphere, &SphereBox, &SphereCapsule,
                                                            &SphereCircle, &Mirrored<&TorusSphere>};
constexpr ColPairTestFn kCircleRow[kColTesterClassCount] = {&Mirrored<&SphereCircle>, &Mirrored<&BoxCircle>,
                                                            &CircleCapsule, nullptr, nullptr};
constexpr ColPairTestFn kBoxRow[kColTesterClassCount] = {&Mirrored<&SphereBox>, &BoxBox, &BoxCapsule,
                                                         &BoxCircle, nullptr};
constexpr ColPairTestFn kTorusRow[kColTesterClassCount] = {&TorusSphere, nullptr, &TorusCapsule, nullptr,
                                                           nullptr};
constexpr ColPairTestFn kCapsuleRow[kColTesterClassCount] = {&MirroredSphereCapsule, &Mirrored<&BoxCapsule>,
                                                             &CapsuleCapsule, &Mirrored<&CircleCapsule>,
                                                             &Mirrored<&TorusCapsule>};

template <ColTesterClass Class>
bool Dispatch(COL_INFO* other, COL_INFO* entry, COL_HIT_RESULT* result) {
    const ColPairTestFn test = other->pairTests[Class];
    return test != nullptr && test(other, entry, entry->params, result);
}

}  // namespace col_pair_detail

const ColPairTestFn* GetColPairTestRow(uint8_t kind) {
    using namespace col_pair_detail;
    switch (kind) {
        case kColSphere:
            return kSphereRow;
        case kColCircle:
        case kColCircle2:
            return kCircleRow;
        case kColBox:
        case kColBox2:
            return kBoxRow;
        case kColTorus:
            return kTorusRow;
        case kColCapsule:
            return kCapsuleRow;
        default:
            return nullptr;
    }
}

ColDispatchFn GetColDispatcher(uint8_t kind) {
    using namespace col_pair_detail;
    switch (kind) {
        case kColSphere:
            return &Dispatch<kColVsSphere>;
        case kColCircle:
        case kColCircle2:
            return &Dispatch<kColVsCircle>;
        case kColBox:
        case kColBox2:
            return &Dispatch<kColVsBox>;
        case kColTorus:
            return &Dispatch<kColVsTorus>;
        case kColCapsule:
            return &Dispatch<kColVsCapsule>;
        default:
            return nullptr;
    }
}

bool ColFieldObjectTest(COL_INFO* other, COL_INFO* tester, const float* testerParams,
                        COL_HIT_RESULT* result) {
    using namespace col_pair_detail;
    const float reach = testerParams[0] * ColColumnLength(tester->transform, 0) +
                        other->params[0] * ColColumnLength(other->transform, 0);
    const float bound = reach + 3.0f;
    const varo::TVector3 at = ColTranslation(other->transform);
    const varo::TVector3& owner = tester->position;
    const float dx = owner.x - at.x;
    const float dz = owner.z - at.z;
    if (std::fabs(dx) > bound || std::fabs(dz) > bound) return false;
    const float l = owner.y - at.y;
    // A capsule reaches up to its end point; the tester's third parameter lowers its floor.
    const float upper =
        reach + (other->shapeKind == kColCapsule ? other->params[2] - other->position.y : 0.0f);
    const float lower = reach + testerParams[2] - owner.y;
    if (l > upper || l < -lower || l * l + dx * dx + dz * dz > bound * bound) return false;
    result->f[8] = -dx;
    result->f[9] = -l;
    result->f[10] = -dz;
    result->f[16] = reach - std::sqrt(dx * dx + dz * dz);
    return true;
}

}  // namespace vesk
