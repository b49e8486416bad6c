// The pair-test table and the dispatchers of the collision list. Row = kind of the tested entry
// (stored in it when it registers), column = class of the tester's kind. A mirrored entry runs
// the named test with the two entries exchanged and the tested entry's parameters as the tester
// parameters.
#include "game/collision/col_pair_tests.h"

namespace vesk {
namespace col_pair_detail {

// The named tests: (other, tester, tester parameters, result).
bool SphereSphere(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}
bool SphereBox(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}
bool SphereCapsule(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}
bool SphereCircle(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}
bool BoxBox(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}
bool BoxCapsule(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}
bool BoxCircle(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}
bool CircleCapsule(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}
bool TorusSphere(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}
bool TorusCapsule(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}
bool CapsuleCapsule(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}

template <ColPairTestFn Test>
bool Mirrored(COL_INFO* other, COL_INFO* tester, const float*, COL_HIT_RESULT* result) {
    return Test(tester, other, other->params, result);
}

// Mirrored sphere-capsule also exchanges the two surface points.
bool MirroredSphereCapsule(COL_INFO* other, COL_INFO* tester, const float*, COL_HIT_RESULT* result) {
    const bool hit = SphereCapsule(tester, other, other->params, result);
    for (int i = 0; i < 3; ++i) {
        const float t = result->f[20 + i];
        result->f[20 + i] = result->f[24 + i];
        result->f[24 + i] = t;
    }
    return hit;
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

bool ColFieldObjectTest(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT*) {
    return false;
}

}  // namespace vesk
