// The copy-pose component's type, its class registration and the row transform.
#include "game/chara/chara_copy_pose.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace vesk {

using varo::operator""_h;

namespace chara_copy_pose_detail {

// Binds the component class to its name hash at start-up, supplies its shared component type,
// frees the bone remap together with the component, and provides the row transform.
void CompleteAtStartup() {
    CompleteCharaCopyPoseClass();
}
VARO_STARTUP_RECORD(kCharaCopyPoseRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace chara_copy_pose_detail

varo::CComponentType* CCharaCopyPoseComp::StaticComponentType() {
    // Made on the first call and shared by every later one, so the returned pointer stays the
    // same.
    static varo::CComponentType s_type("CCharaCopyPoseComp", varo::kPhase04);
    return &s_type;
}

CCharaCopyPoseComp::~CCharaCopyPoseComp() {
    // The table must go back to the area it was allocated from; null means it was never built.
    if (m_boneRemap != nullptr) varo::FreeToAllocator(m_boneRemap, m_boneRemapArea);
    m_boneRemap = nullptr;
}

void TransformPointRows(varo::TVector4 (&out)[3], const varo::TVector4 (&in)[3], const varo::TMatrix34& m) {
    for (int i = 0; i < 3; ++i) {
        const varo::TVector4 r = in[i];  // `out` may alias `in`
        out[i].x = r.x * m.m[0][0] + r.y * m.m[1][0] + r.z * m.m[2][0];
        out[i].y = r.x * m.m[0][1] + r.y * m.m[1][1] + r.z * m.m[2][1];
        out[i].z = r.x * m.m[0][2] + r.y * m.m[1][2] + r.z * m.m[2][2];
        // The fourth column acts as a translation, and r.w is added unscaled: row (1, 0, 0, 5)
        // with m[0][3] = 2 gives w = 7.
        out[i].w = r.x * m.m[0][3] + r.y * m.m[1][3] + r.z * m.m[2][3] + r.w;
    }
}


bool CompleteCharaCopyPoseClass() {
    return varo::CompleteAndBindClass<CCharaCopyPoseComp>("CCharaCopyPoseComp"_h);
}

}  // namespace vesk
