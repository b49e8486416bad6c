// Pose, bone and random custom parameters. The pose component looks a bone up only when the bone
// changes along its sorted records (a one-entry cache that starts at bone hash 0, bone 0); the
// bone reader computes one bone's data per run of records with equal keys.
#include "engine/model/custom_param_pose.h"

#include <cmath>
#include <cstring>
#include <tuple>

#include "engine/foundation/euler.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/math.h"
#include "engine/model/model_component.h"
#include "engine/object/component_type.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/search_list.h"
#include "engine/runtime/random_channels.h"

namespace varo {

using varo::operator""_h;

namespace custom_pose_detail {

constexpr float kDegToRad = 0.017453292f;
constexpr uint32_t kAllSearchLists = 0xFFFFFFFFu;

// Gives a factor of 1 or 0, so an unselected component adds nothing and needs no branch. Mask 5
// gives 1, 0, 1 for x, y, z.
float MaskBit(uint32_t mask, int j) {
    return ((mask >> j) & 1u) != 0 ? 1.0f : 0.0f;
}

// A 4x4 as four rows of four floats.
struct Rows4 {
    TVector4 row[4];
    float At(int r, int c) const {
        const TVector4& v = row[r];
        return c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w;
    }
    TVector4 Column(int c) const { return TVector4(At(0, c), At(1, c), At(2, c), At(3, c)); }
};

TVector4 RowOf(const TMatrix44& m, int r) {
    return TVector4(m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]);
}

}  // namespace custom_pose_detail

// clang-format off
VARO_PROPERTY_TABLE(CCustomAddPose::CUSTOM_PARAM, nullptr){
    // paramHandle is left out of the table because Register finds it at set-up. The other record
    // tables below leave out their handles for the same reason.
    VARO_PROP(nameCrc),
    VARO_PROP(setType),
    VARO_PROP(refParamNameCrc),
    VARO_PROP(refParamType),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomAddPose, CComponent::PropertyTable()){
    VARO_PROP_RECORD_ARRAY(m_pParams, m_paramsNum),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomParamRefBone::REF_BONE_INFO, nullptr){
    VARO_PROP(nameCrc),
    VARO_PROP(setType),
    VARO_PROP(objNameCrc),
    VARO_PROP(boneNameCrc),
    VARO_PROP(boneSpace),
    VARO_PROP(boneRefType),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomParamRefBone, CProperty::PropertyTable()){
    VARO_PROP_RECORD_ARRAY(m_pParams, m_paramsInfoNum),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomAnimeRandom::CUSTOM_PARAM_RAND, nullptr){
    VARO_PROP(animeNameCrc),
    VARO_PROP(nameCrc),
    VARO_PROP(setType),
    VARO_PROP(random),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomAnimeRandom, CProperty::PropertyTable()){
    VARO_PROP_RECORD_ARRAY(m_pParams, m_paramsNum),
} VARO_PROPERTY_TABLE_END;
// clang-format on

// ---- CCustomAddPose ----

CComponentType* CCustomAddPose::StaticComponentType() {
    // Built on the first call and shared by later ones, so it does not depend on the order of
    // static initialisation between source files.
    static CComponentType s_type("CCustomAddPose", kPhase04);
    return &s_type;
}

void CCustomAddPose::Register() {
    CComponent::Register();
    if (m_pParams == nullptr) return;
    // Grouping equal bone hashes is what makes the one-entry cache in UpdatePhase04 effective. The
    // sort must be stable because rotations of one bone are multiplied in record order, and
    // another order gives another result.
    SortRecordsStable(m_pParams, m_paramsNum, [](const CUSTOM_PARAM& r) { return r.nameCrc; });
    const uint32_t set = FindOwnerParamSet(this);
    ICustomParamCtrl* ctrl = GetCustomParamCtrl();
    if (set == 0 || ctrl == nullptr) return;
    for (uint32_t i = 0; i < m_paramsNum; ++i) {
        // A handle is stored only when the parameter is found. A record that stays at 0 is skipped
        // on every update.
        if (const uint32_t p = ctrl->FindParam(m_pParams[i].refParamNameCrc, set))
            m_pParams[i].paramHandle = p;
    }
}

// Adds to whatever the local pose holds at the time of the call and keeps no copy of the earlier
// values, so calls without a fresh pose in between accumulate.
void CCustomAddPose::UpdatePhase04() {
    using namespace custom_pose_detail;
    if (m_pParams == nullptr) return;
    gmdCObjModel* model = GetObjectModel(m_pObject);
    if (model == nullptr || model->GetBoneCount() == 0) return;
    // A pose that is not ready is reset first, so that the additions have a base to work on. If
    // the reset fails, nothing is changed.
    if (!model->IsPoseReady() && !model->ResetPose(0)) return;
    BONE_POSE* pose = model->GetLocalPose();
    if (pose == nullptr) return;
    gmdCObjModelComponent* component = FindModelComponent(m_pObject);
    uint32_t cachedHash = 0;
    uint16_t cachedBone = 0;  // records with bone hash 0 act on bone 0
    for (uint32_t i = 0; i < m_paramsNum; ++i) {
        const CUSTOM_PARAM& r = m_pParams[i];
        if (r.paramHandle == 0) continue;
        const TVector4* v = GetCustomParamValue(r.paramHandle);
        if (v == nullptr) continue;
        // Set before the bone is looked up, so a record with a readable value marks the component
        // even when this model lacks the bone.
        if (component != nullptr) component->m_changed = 1;
        // A failed lookup is cached too, as 0xFFFF, so a missing bone costs one search per run.
        // Records with hashes A, A, B cost two lookups.
        if (r.nameCrc != cachedHash) {
            cachedHash = r.nameCrc;
            cachedBone = model->FindBoneIndex(r.nameCrc, 0xFFFF);
            ++m_boneLookups;
        }
        if (cachedBone == 0xFFFF || cachedBone >= model->GetBoneCount()) continue;
        const float dx = MaskBit(r.refParamType, 0) * v->x;
        const float dy = MaskBit(r.refParamType, 1) * v->y;
        const float dz = MaskBit(r.refParamType, 2) * v->z;
        BONE_POSE& bone = pose[cachedBone];
        switch (r.setType) {
            case 1:
                bone.translation.x += dx;
                bone.translation.y += dy;
                bone.translation.z += dz;
                break;
            case 2:
                bone.scale.x += dx;
                bone.scale.y += dy;
                bone.scale.z += dz;
                break;
            case 3: {
                // Masked-out axes enter as angle 0. With mask 1 and a value of (90, 45, 0), only x
                // turns, by about 1.5708 radians.
                const TVector4 q = MakeQuatFromEulerZYX(dx * kDegToRad, dy * kDegToRad, dz * kDegToRad);
                // The operand order matters: the bone's current rotation stays on the left and the
                // added one goes on the right.
                bone.rotation = QuatMultiply(bone.rotation, q);
                break;
            }
            default:
                break;
        }
    }
}

// ---- CCustomParamRefBone ----

void CCustomParamRefBone::Register() {
    if (m_pParams == nullptr || m_paramsInfoNum == 0) return;
    // The key holds the same three fields that Evaluate compares, so records sharing a bone's data
    // end up next to each other. The space is part of it because one bone gives different values
    // in each space.
    SortRecordsStable(m_pParams, m_paramsInfoNum, [](const REF_BONE_INFO& r) {
        return std::make_tuple(static_cast<uint32_t>(r.objNameCrc), static_cast<uint32_t>(r.boneNameCrc),
                               r.boneSpace);
    });
    const uint32_t set = FindOwnerParamSet(this);
    ICustomParamCtrl* ctrl = GetCustomParamCtrl();
    IObjectSearch* search = GetObjectSearch();
    for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
        REF_BONE_INFO& r = m_pParams[i];
        // Unlike in the other two classes, a failed lookup here writes 0 over the handle, and
        // Evaluate then writes no value for the record.
        if (r.nameCrc != 0) r.paramHandle = ctrl != nullptr ? ctrl->FindParam(r.nameCrc, set) : 0u;
        if (r.objNameCrc != 0) {
            // A handle is kept instead of an object pointer. Evaluate resolves it again for each
            // run of records, so an object that has since gone is noticed.
            r.objectHandle = search != nullptr
                                 ? search->FindByName(r.objNameCrc, custom_pose_detail::kAllSearchLists)
                                 : 0u;
        }
    }
}

// A "customParamUpdate" evaluates at once and leaves m_evaluated at 1. The next
// "uniBlockPropUpdate" then answers false without repeating the work and clears the flag, so the
// one after that evaluates again.
bool CCustomParamRefBone::OnMessage(uint32_t hash, void*, int32_t, const void*) {
    if (hash == "uniBlockPropUpdate"_h) {
        const bool answer = m_evaluated == 0 ? Evaluate() : false;
        // Must come after Evaluate, which sets the flag itself. Otherwise the next
        // "uniBlockPropUpdate" would be skipped.
        m_evaluated = 0;
        return answer;
    }
    if (hash == "customParamUpdate"_h) return Evaluate();
    return false;
}

bool CCustomParamRefBone::Evaluate() {
    using namespace custom_pose_detail;
    if (m_pParams == nullptr) return false;
    uint32_t prevObj = 0;
    uint32_t prevBoneHash = 0;
    uint8_t prevSpace = 0;
    uint16_t prevBone = 0;
    TVector4 z(0.0f, 0.0f, 1.0f, 0.0f);
    TVector4 y(0.0f, 1.0f, 0.0f, 0.0f);
    bool zDone = false;
    bool yDone = false;
    TVector4 t;
    TVector4 s;
    Rows4 m{};
    for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
        const REF_BONE_INFO& r = m_pParams[i];
        // The upper bits choose the source and the low four its components: 0x47 gives kind 4 with
        // mask 7, the x, y and z of the z axis.
        const uint32_t kind = r.boneRefType >> 4;
        if (r.boneNameCrc == 0 || kind == 0) continue;
        // The starting values cannot match by accident: records with bone hash 0 were skipped
        // above, so the first usable record always loads its bone.
        if (r.objNameCrc == prevObj && r.boneNameCrc == prevBoneHash && r.boneSpace == prevSpace) {
            if (prevBone == 0xFFFF) continue;
        } else {
            prevObj = r.objNameCrc;
            prevBoneHash = r.boneNameCrc;
            prevSpace = r.boneSpace;
            zDone = false;
            yDone = false;
            // Marks the run as failed until its data is complete. Each early continue below leaves
            // this value, so later records with the same keys are skipped without another search.
            prevBone = 0xFFFF;
            // A named object that is gone (or was never found) is not read.
            CObject* target = m_pObject;
            if (r.objNameCrc != 0) {
                IObjectSearch* search = GetObjectSearch();
                target = (search != nullptr && r.objectHandle != 0) ? search->Get(r.objectHandle) : nullptr;
            }
            gmdCObjModel* model = GetObjectModel(target);
            if (model == nullptr) continue;
            const uint16_t bone = model->FindBoneIndex(r.boneNameCrc, 0xFFFF);
            if (bone == 0xFFFF || bone >= model->GetBoneCount()) continue;
            if (r.boneSpace == 0) {
                const BONE_POSE* pose = model->GetLocalPose();
                if (pose == nullptr) continue;
                const BONE_POSE& p = pose[bone];
                t = TVector4(p.translation.x, p.translation.y, p.translation.z, 1.0f);
                s = TVector4(p.scale.x, p.scale.y, p.scale.z, 0.0f);
                TMatrix34 rot;
                QuatToMatrix34(rot, p.rotation);
                const float sc[3] = {s.x, s.y, s.z};
                for (int row = 0; row < 3; ++row) {
                    // Each column is multiplied by its own scale, so an axis read from this matrix
                    // later is not normalised: a z scale of 2 gives a z axis of length 2.
                    m.row[row] =
                        TVector4(rot.m[row][0] * sc[0], rot.m[row][1] * sc[1], rot.m[row][2] * sc[2], 0.0f);
                }
                m.row[3] = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
            } else {
                const TMatrix34* matrices = model->GetBoneMatrices();
                if (matrices == nullptr) continue;
                // The bone in the world: the model's world matrix applied after the bone's.
                TMatrix44 placed;
                MulMatrix44By34(model->m_worldMatrix, placed, matrices[bone]);
                for (int row = 0; row < 4; ++row) m.row[row] = RowOf(placed, row);
                // Space 2 differs from the other non-zero values only for a named object. For the
                // owner's own bones it gives the same result as 1.
                if (r.objNameCrc != 0 && r.boneSpace == 2 && m_pObject != nullptr) {
                    const TMatrix34& world = m_pObject->GetWorldMatrix();
                    for (int row = 0; row < 4; ++row) m.row[row] = TransformVec4ByMatrix34(m.row[row], world);
                }
                t = m.Column(3);
                // The scale is recovered as the length of each of the first three columns, so a
                // column (0, 3, 4) gives 5. The sign is lost: a mirrored scale of -2 reads as 2
                // here, while the local pose branch returns it signed.
                s = TVector4(
                    std::sqrt(m.At(0, 0) * m.At(0, 0) + m.At(1, 0) * m.At(1, 0) + m.At(2, 0) * m.At(2, 0)),
                    std::sqrt(m.At(0, 1) * m.At(0, 1) + m.At(1, 1) * m.At(1, 1) + m.At(2, 1) * m.At(2, 1)),
                    std::sqrt(m.At(0, 2) * m.At(0, 2) + m.At(1, 2) * m.At(1, 2) + m.At(2, 2) * m.At(2, 2)),
                    0.0f);
            }
            prevBone = bone;
        }
        // An axis is extracted once per run, when the first record asks for it. A new run clears
        // both flags, which keeps the previous bone's axis from being reused.
        if (kind == 4 && !zDone) {
            z = m.Column(2);
            zDone = true;
        } else if (kind == 5 && !yDone) {
            y = m.Column(1);
            yDone = true;
        }
        // Tested only after the bone's data is loaded, so a record without a parameter still
        // prepares the data for the rest of its run.
        if (r.paramHandle == 0) continue;
        // Kinds other than 1, 2, 4 and 5 select no source and write nothing.
        const TVector4* source = kind == 1 ? &t : kind == 2 ? &s : kind == 4 ? &z : kind == 5 ? &y : nullptr;
        TVector4* value = GetCustomParamValue(r.paramHandle);
        if (source == nullptr || value == nullptr) continue;
        const float from[4] = {source->x, source->y, source->z, source->w};
        float* to[4] = {&value->x, &value->y, &value->z, &value->w};
        uint32_t d = r.setType;
        // Selected components are packed one after another from setType on, not kept in their own
        // places. Mask 5 with setType 1 puts source x into y and source z into z. Mask 7 with
        // setType 2 fills z and w, and the third component is dropped. A setType above 3 writes
        // nothing.
        for (int j = 0; j < 4 && d <= 3; ++j) {
            if (((r.boneRefType >> j) & 1u) == 0) continue;
            *to[d] = from[j];
            ++d;
        }
    }
    m_evaluated = 1;
    ++m_evaluations;
    return true;
}

// ---- CCustomAnimeRandom ----

uint32_t CountRandomSteps(float minimum, float maximum, float step) {
    if (!(step > 0.0f)) return 0;  // also NaN
    // For 0 to 1 in steps of 0.25 this is 4. For steps of 0.3 it is about 3.33, cut to 3, so the
    // largest value reachable is about 0.9.
    const float q = (maximum - minimum) / step;
    // Written as a negation so that NaN fails as well, along with a maximum below the minimum and
    // a range shorter than one step.
    if (!(q >= 1.0f)) return 0;
    const int32_t k = TruncToI32(q);
    return k > 0 ? static_cast<uint32_t>(k) : 0u;  // out of range truncates to INT32_MIN
}

// The records are not sorted here, since OnMessage walks all of them and caches nothing between
// them.
void CCustomAnimeRandom::Register() {
    if (m_pParams == nullptr) return;
    const uint32_t set = FindOwnerParamSet(this);
    ICustomParamCtrl* ctrl = GetCustomParamCtrl();
    if (set == 0 || ctrl == nullptr) return;
    for (uint32_t i = 0; i < m_paramsNum; ++i) {
        if (const uint32_t p = ctrl->FindParam(m_pParams[i].nameCrc, set)) m_pParams[i].paramHandle = p;
    }
}

bool CCustomAnimeRandom::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "gmdCObjectOnMotion"_h || m_pParams == nullptr) return false;
    uint32_t motion = 0;
    // Without an argument the motion stays 0, and only records whose animeNameCrc is 0 apply.
    if (count != 0 && argument != nullptr) std::memcpy(&motion, argument, 4);
    IRand* rand = GetRandomChannel(0);
    for (uint32_t i = 0; i < m_paramsNum; ++i) {
        const CUSTOM_PARAM_RAND& r = m_pParams[i];
        if (r.paramHandle == 0) continue;
        if (r.animeNameCrc != 0 && static_cast<uint32_t>(r.animeNameCrc) != motion) continue;
        TVector4* value = GetCustomParamValue(r.paramHandle);
        if (value == nullptr) continue;
        const float minimum = r.random.x;
        const float step = r.random.z;
        const uint32_t k = CountRandomSteps(minimum, r.random.y, step);
        // k whole steps have k + 1 end points, so 0 to 1 by 0.25 has five candidates. Without a
        // step or a generator no number is drawn, and the parameter gets the minimum.
        const uint32_t n = (k > 0 && rand != nullptr) ? rand->Rand(k + 1) : 0u;
        // The step is replaced by 0 when k is 0, because 0 times a NaN or infinite step would turn
        // the result into NaN.
        const float v = static_cast<float>(n) * (k > 0 ? step : 0.0f) + minimum;
        float* to[4] = {&value->x, &value->y, &value->z, &value->w};
        for (int j = 0; j < 4; ++j) {
            // Every selected component receives the same number, since there is one draw per
            // record and not one per component.
            if (((r.setType >> j) & 1u) != 0) *to[j] = v;
        }
    }
    return true;
}

}  // namespace varo
