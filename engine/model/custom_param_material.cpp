// Material and shader custom parameters. A texture-coordinate record adds into five sums that
// carry over to the next record for the same material and entry; the entry is written once, by
// the last record of such a run. Parameter-vector targets are searched until found and then kept.
#include "engine/model/custom_param_material.h"

#include <tuple>

#include "engine/model/model_component.h"
#include "engine/object/component_type.h"
#include "engine/object/property/custom_param.h"

namespace varo {

using varo::operator""_h;

namespace custom_material_detail {

// Feeds custom parameter values into a model's materials in two ways: an update that adds to
// texture transforms or parameter vectors, and a message that overwrites components of parameter
// vectors. In both classes Register sorts the records and resolves parameter names to handles, and
// the later pass skips records whose handle is still 0. Vector targets come from the shared
// FindMaterialParamTarget and are kept in the record as pointers into the model part's buffer. The
// low four bits of refParamType choose the components x, y, z and w.
constexpr float kDegToRad = 0.017453292f;

// Turns one mask bit into a factor of 0 or 1: mask 5 gives 1, 0, 1, 0 for j from 0 to 3.
float Bit(uint8_t mask, int j) {
    return ((mask >> j) & 1u) != 0 ? 1.0f : 0.0f;
}

// The first part whose loaded mesh has the material; false when none.
bool FindLoadedMaterial(gmdCObjModel& model, uint32_t materialHash, uint8_t* outPart, int32_t* outMaterial) {
    for (uint8_t i = 0; i < model.GetMeshPartCount(); ++i) {
        const MESH_PART_INFO* p = model.GetPart(i);
        // The part needs a mesh that has finished loading and holds data, since the caller goes on
        // to use the part's material info and transform arrays.
        if (p->m_pMesh == nullptr || p->m_pMesh->IsLoadPending() || p->m_pMesh->GetMeshData() == nullptr) continue;
        if (p->m_materialCount == 0 || p->m_pMaterialInfo == nullptr) continue;
        const int32_t material = model.FindMaterial(i, materialHash);
        if (material < 0 || material >= p->m_materialCount) continue;
        *outPart = i;
        *outMaterial = material;
        // The outputs are written just before this success, so a false answer leaves both as the
        // caller set them.
        return true;
    }
    return false;
}

void MarkMaterialChanged(CObject* owner) {
    if (gmdCObjModelComponent* c = FindModelComponent(owner)) c->m_changed = 1;
}

}  // namespace custom_material_detail

// Walks the parts in order and answers the address of one vector, or null when no part has the
// material with a usable buffer. Unlike FindLoadedMaterial it accepts a part as soon as a mesh is
// assigned, and it may have the part's buffers made, so the call can change the model.
TVector4* FindMaterialParamTarget(gmdCObjModel* model, uint32_t materialHash, uint32_t index) {
    if (model == nullptr || index >= kMaterialParamVectors) return nullptr;
    for (uint8_t i = 0; i < model->GetMeshPartCount(); ++i) {
        MESH_PART_INFO* p = model->GetPart(i);
        if (p->m_pMesh == nullptr) continue;
        const int32_t material = model->FindMaterial(i, materialHash);
        if (material < 0) continue;
        // Buffers are asked for only when the part has neither of them; the next test covers the
        // case where none came of it.
        if (p->m_pMaterialParams == nullptr && p->m_pMaterialBase == nullptr) model->MakeMaterialBuffers(i);
        if (p->m_pMaterialParams == nullptr || material >= p->m_materialCount) continue;
        // Vectors lie in one flat array, kMaterialParamVectors for each material: material 2 with
        // index 1 is element 2 * kMaterialParamVectors + 1.
        return &p->m_pMaterialParams[static_cast<uint32_t>(material) * kMaterialParamVectors + index];
    }
    return nullptr;
}

// clang-format off
VARO_PROPERTY_TABLE(CCustomAddMaterial::CUSTOM_PARAM, nullptr){
    // The record's paramHandle and target are not listed in this table; they are filled at run
    // time by Register and UpdatePhase04.
    VARO_PROP(nameCrc),
    VARO_PROP(setMatInfo),
    VARO_PROP(setType),
    VARO_PROP(setParamIdx),
    VARO_PROP(refParamNameCrc),
    VARO_PROP(refParamType),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomAddMaterial, CComponent::PropertyTable()){
    VARO_PROP_RECORD_ARRAY(m_pParams, m_paramsNum),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomShaderParam::CUSTOM_SHADER_PARAMS_INFO, nullptr){
    VARO_PROP(matNameCrc),
    VARO_PROP(refParamNameCrc),
    VARO_PROP(refParamType),
    VARO_PROP(setShaderParamIdx),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomShaderParam, CProperty::PropertyTable()){
    VARO_PROP_RECORD_ARRAY(m_pParams, m_paramsInfoNum),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CCustomAddMaterial::StaticComponentType() {
    static CComponentType s_type("CCustomAddMaterial", kPhase04);
    return &s_type;
}

void CCustomAddMaterial::Register() {
    CComponent::Register();
    if (m_pParams == nullptr) return;
    // The sort puts records for the same material, kind and entry side by side, which
    // UpdatePhase04 relies on because it compares a record only with the next one. Being stable,
    // it keeps the given order among equal keys. It comes before the handles are resolved.
    SortRecordsStable(m_pParams, m_paramsNum, [](const CUSTOM_PARAM& r) {
        return std::make_tuple(r.nameCrc, r.setMatInfo, r.setParamIdx);
    });
    const uint32_t set = FindOwnerParamSet(this);
    ICustomParamCtrl* ctrl = GetCustomParamCtrl();
    if (set == 0 || ctrl == nullptr) return;
    for (uint32_t i = 0; i < m_paramsNum; ++i) {
        // A name that is not found leaves the record's handle as it was.
        if (const uint32_t p = ctrl->FindParam(m_pParams[i].refParamNameCrc, set))
            m_pParams[i].paramHandle = p;
    }
}

void CCustomAddMaterial::UpdatePhase04() {
    using namespace custom_material_detail;
    gmdCObjModel* model = GetObjectModel(m_pObject);
    if (m_pParams == nullptr || model == nullptr) return;
    // Scale U, scale V, rotation, offset U, offset V.
    float sum[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < m_paramsNum; ++i) {
        CUSTOM_PARAM& r = m_pParams[i];
        if (r.paramHandle == 0) continue;
        const TVector4* v = GetCustomParamValue(r.paramHandle);
        if (v == nullptr) continue;
        const float b[4] = {Bit(r.refParamType, 0), Bit(r.refParamType, 1), Bit(r.refParamType, 2),
                            Bit(r.refParamType, 3)};
        // Kind 0 changes a texture transform of the material, kind 1 a parameter vector; other
        // kinds do nothing.
        if (r.setMatInfo == 0) {
            uint8_t partIndex = 0;
            int32_t material = -1;
            if (!FindLoadedMaterial(*model, r.nameCrc, &partIndex, &material)) continue;
            MESH_PART_INFO* part = model->GetPart(partIndex);
            // The transform arrays are prepared on first need; if that fails the record is skipped
            // and tried again on the next update.
            if ((part->m_flags & kPartUvTransformsReady) == 0 && !model->PrepareTransformArrays(partIndex))
                continue;
            if (part->m_pUvParams == nullptr || part->m_pUvTransforms == nullptr) continue;
            const MESH_MATERIAL_INFO& info = part->m_pMaterialInfo[material];
            // The record's index counts within this material's own transforms, not within the
            // whole part.
            if (r.setParamIdx >= info.uvTransformCount) continue;
            // Type 1 adds to the offset, type 2 to the scale and type 3 to the rotation, turned
            // from degrees to radians, so 90 adds about 1.5708. Another type adds nothing, yet the
            // record can still cause the entry to be written.
            switch (r.setType) {
                case 1:
                    sum[3] += b[0] * v->x;
                    sum[4] += b[1] * v->y;
                    break;
                case 2:
                    sum[0] += b[0] * v->x;
                    sum[1] += b[1] * v->y;
                    break;
                case 3:
                    sum[2] += v->x * kDegToRad * b[0];
                    break;
                default:
                    break;
            }
            // While the next record has the same target the sums are kept and nothing is written.
            // Two scale records adding 0.1 and 0.2 to U over a base of 1.0 give one write of 1.3.
            // The bound check keeps the look ahead inside the array.
            if (i + 1 < m_paramsNum) {
                const CUSTOM_PARAM& n = m_pParams[i + 1];
                if (n.nameCrc == r.nameCrc && n.setMatInfo == 0 && n.setParamIdx == r.setParamIdx) continue;
            }
            // Turns the material's own index into the part's: first transform 4 and index 1 give
            // entry 5.
            const uint32_t e = uint32_t{r.setParamIdx} + info.firstUvTransform;
            if (e < part->m_uvTransformCount) {
                const TexTransform& base = part->m_pUvParams[e];
                // The base comes from m_pUvParams and the result goes to m_pUvTransforms, so the
                // sums of one update do not build up in the base for the next.
                MakeUvTransform(&part->m_pUvTransforms[e], base.scaleU + sum[0], base.scaleV + sum[1],
                                base.rotation + sum[2], base.offsetU + sum[3], base.offsetV + sum[4]);
                MarkMaterialChanged(m_pObject);
            }
            // Cleared even when the entry was out of range, so the next target starts from zero.
            for (float& s : sum) s = 0.0f;
        } else if (r.setMatInfo == 1 && r.setParamIdx < kMaterialParamVectors) {
            if (r.target == nullptr) r.target = FindMaterialParamTarget(model, r.nameCrc, r.setParamIdx);
            if (r.target == nullptr) continue;
            // Adds to what the vector already holds, so several records can share one target;
            // components whose mask bit is 0 gain nothing.
            r.target->x += b[0] * v->x;
            r.target->y += b[1] * v->y;
            r.target->z += b[2] * v->z;
            r.target->w += b[3] * v->w;
            MarkMaterialChanged(m_pObject);
        }
    }
}

void CCustomShaderParam::Register() {
    if (m_pParams == nullptr || m_paramsInfoNum == 0) return;
    // Sorting moves whole records, so it is done before handles are stored in them; records of one
    // material keep their given order.
    SortRecordsStable(m_pParams, m_paramsInfoNum,
                      [](const CUSTOM_SHADER_PARAMS_INFO& r) { return r.matNameCrc; });
    const uint32_t set = FindOwnerParamSet(this);
    ICustomParamCtrl* ctrl = GetCustomParamCtrl();
    if (set == 0 || ctrl == nullptr) return;
    for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
        if (const uint32_t p = ctrl->FindParam(m_pParams[i].refParamNameCrc, set))
            m_pParams[i].paramHandle = p;
    }
}

// Answers true once the message matches and records exist, even if each of them was skipped; the
// result does not tell whether a vector was written.
bool CCustomShaderParam::OnMessage(uint32_t hash, void*, int32_t, const void*) {
    if (hash != "uniBlockPropUpdate"_h || m_pParams == nullptr) return false;
    gmdCObjModel* model = GetObjectModel(m_pObject);
    for (uint32_t i = 0; i < m_paramsInfoNum; ++i) {
        CUSTOM_SHADER_PARAMS_INFO& r = m_pParams[i];
        if (r.matNameCrc == 0 || r.setShaderParamIdx >= kMaterialParamVectors) continue;
        // The model may be null here: the search then answers null, and a record without a target
        // is skipped and searched again on the next message.
        if (r.target == nullptr) r.target = FindMaterialParamTarget(model, r.matNameCrc, r.setShaderParamIdx);
        if (r.target == nullptr || r.paramHandle == 0) continue;
        const TVector4* v = GetCustomParamValue(r.paramHandle);
        if (v == nullptr) continue;
        const float from[4] = {v->x, v->y, v->z, v->w};
        float* to[4] = {&r.target->x, &r.target->y, &r.target->z, &r.target->w};
        for (int j = 0; j < 4; ++j) {
            // Replaces the component instead of adding to it, so when two records share a target
            // and a bit the later one wins. Mask 5 writes x and z and leaves y and w as they were.
            if (((r.refParamType >> j) & 1u) != 0) *to[j] = from[j];
        }
    }
    return true;
}

}  // namespace varo
