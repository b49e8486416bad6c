// The character material properties: edit colours, image-based lighting terms and the metal
// environment matrices (see chara_material_params.h).
#include "game/chara/look/chara_material_params.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/model/model.h"
#include "engine/model/render_event.h"
#include "engine/model/res_mesh.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/draw/draw_context.h"

namespace vesk {

using varo::operator""_h;
using varo::TVector4;

namespace chara_material_params_detail {

// Values reach the shaders in two steps. An "uniBlockPropUpdate" message makes Upload copy the
// current members into block memory or matrices, and a later "gmdCObjectOnRender" message binds
// that copy for the mesh being drawn. A member changed between the two is therefore not seen until
// the next update message. The two block-based classes also need Register to have run, since it
// allocates the memory that Upload fills.
void CompleteAtStartup() {
    CompleteCharaMaterialParamClasses();
}
VARO_STARTUP_RECORD(kCharaMaterialParamsRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace chara_material_params_detail

// ---- CCharaEditParam ----

// clang-format off
VARO_PROPERTY_TABLE(CCharaEditParam, varo::CUniformBlockProperty::PropertyTable()){
    VARO_PROP(m_skin_color),
    VARO_PROP(m_hair_color),
    VARO_PROP(m_eyes_color),
    VARO_PROP(m_head_color1),
    VARO_PROP(m_head_color2),
    VARO_PROP(m_body_color1),
    VARO_PROP(m_body_color2),
    VARO_PROP(m_legs_color1),
    VARO_PROP(m_legs_color2),
    VARO_PROP(m_foot_color1),
    VARO_PROP(m_foot_color2),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CCharaEditParam::CCharaEditParam() {
    m_receivesMessages = 1;
}

CCharaEditParam::~CCharaEditParam() {
    FreePartBlocks();
}

void CCharaEditParam::FreePartBlocks() {
    // Detach and the destructor both come through here, so each pointer is nulled as it is handled
    // and a second pass frees nothing.
    for (uint32_t i = 0; i < kPartCount; ++i) {
        // With bit 0x80 set in the area byte the buffer is not given back, only forgotten.
        if (m_pPartData[i] != nullptr && (m_partArea & 0x80) == 0) varo::FreeToAllocator(m_pPartData[i], m_partArea);
        m_pPartData[i] = nullptr;
        // The uniform block came from a draw context, so the pointer is dropped and not freed.
        m_pPartBlock[i] = nullptr;
        m_pPartContext[i] = nullptr;
        m_partFrame[i] = 0;
    }
}

void CCharaEditParam::Detach() {
    FreePartBlocks();
    varo::CUniformBlockProperty::Detach();
}

void CCharaEditParam::Register() {
    AllocData(kBlockArea, kBlockBytes);
    // Part 0 stands for all five: the failure path below gives every buffer back, so either all
    // exist or none does, and a repeated Register allocates nothing twice.
    if (m_pPartData[0] != nullptr) return;
    m_partArea = kBlockArea;
    for (uint32_t i = 0; i < kPartCount; ++i) {
        m_pPartData[i] = varo::AllocateFromAllocator(kBlockBytes, m_partArea & varo::kAreaIdMask, {16, 0});
        if (m_pPartData[i] == nullptr) {
            FreePartBlocks();
            return;
        }
        // A draw that comes before the first Upload then binds zeros and not leftover memory.
        std::memset(m_pPartData[i], 0, kBlockBytes);
    }
}

void CCharaEditParam::PartColours(uint32_t part, TVector4 out[2]) const {
    switch (part) {
        case 0: out[0] = m_hair_color, out[1] = m_eyes_color; break;
        case 1: out[0] = m_head_color1, out[1] = m_head_color2; break;
        case 2: out[0] = m_body_color1, out[1] = m_body_color2; break;
        case 3: out[0] = m_legs_color1, out[1] = m_legs_color2; break;
        // Takes part 4. Both callers stay below kPartCount, so no larger index arrives.
        default: out[0] = m_foot_color1, out[1] = m_foot_color2; break;
    }
}

void CCharaEditParam::Upload() {
    // Two vectors of 16 bytes fill the 32-byte main block. m_mainSecond has no entry in the
    // property table above.
    const TVector4 main[2] = {m_skin_color, m_mainSecond};
    SetData(main, sizeof main);
    for (uint32_t i = 0; i < kPartCount; ++i) {
        if (m_pPartData[i] == nullptr) continue;
        TVector4 pair[2];
        PartColours(i, pair);
        std::memcpy(m_pPartData[i], pair, sizeof pair);
        // A block already made this frame holds the old colours. Dropping it makes the next draw
        // build one from the new bytes.
        m_pPartBlock[i] = nullptr;
    }
}

bool CCharaEditParam::OnRender(varo::MODEL_RENDER_EVENT& event) {
    const uint32_t part = event.meshIndex;
    // Tested before the context, so parts 0 to 4 answer true even when there is no context to bind
    // to.
    if (part >= kPartCount) return false;
    varo::CDrawContext* context = event.context;
    if (context == nullptr) return true;
    Bind(context, kBindVertex, kMainSlot);
    Bind(context, kBindPixel, kMainSlot);
    if (m_pPartData[part] == nullptr) return true;  // no memory: nothing of the part to bind
    varo::CUniformBlock*& block = m_pPartBlock[part];
    // A block made on context A in frame 100 serves further draws of that part on A in frame 100.
    // A draw on context B, or in frame 101, makes a new one.
    if (block != nullptr && (m_pPartContext[part] != context || m_partFrame[part] != context->GetFrameNumber()))
        block = nullptr;  // made for another context or an earlier frame
    if (block == nullptr) {
        block = context->AllocUniformBlock(kBlockBytes, m_pPartData[part], 0);
        m_pPartContext[part] = context;
        m_partFrame[part] = context->GetFrameNumber();
    }
    if (block != nullptr) {
        context->SetUniformBlock(varo::CDrawContext::kStageVertex, kPartSlot, block);
        context->SetUniformBlock(varo::CDrawContext::kStagePixel, kPartSlot, block);
    } else {
        // When the context could not give a block, the raw bytes are handed over directly, so the
        // part still gets its colours.
        context->SetVertexUniformBlock(kPartSlot, kBlockBytes, m_pPartData[part]);
        context->SetPixelUniformBlock(kPartSlot, kBlockBytes, m_pPartData[part]);
    }
    return true;
}

bool CCharaEditParam::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == "uniBlockPropUpdate"_h) {
        Upload();
        return true;
    }
    if (hash == "gmdCObjectOnRender"_h && argument != nullptr)
        return OnRender(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
    return false;
}

// ---- CCharaIBLParam ----

// clang-format off
VARO_PROPERTY_TABLE(CCharaIBLParam, varo::CUniformBlockProperty::PropertyTable()){
    VARO_PROP(m_fresnelBias),
    VARO_PROP(m_fresnelPow),
    VARO_PROP(m_reflectRate),
    VARO_PROP(m_reflectShadowRate),
    VARO_PROP(m_illuminatePower),
    VARO_PROP(m_illuminateRate),
    VARO_PROP(m_shadowBias),
    VARO_PROP(m_lightColor),
    VARO_PROP(m_lightRate),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CCharaIBLParam::CCharaIBLParam() {
    m_receivesMessages = 1;
}

void CCharaIBLParam::Register() {
    AllocData(kBlockArea, kBlockBytes);
}

void CCharaIBLParam::Upload() {
    // Three rows of four floats, 48 bytes in all. The 0.0f fills the second row so that the light
    // colour starts the third, with the rate as its w: 1, 1, 1, 0.5 by default. The order is the
    // block's layout and must not follow a reordering of the members.
    const float rows[12] = {m_fresnelBias,     m_fresnelPow,     m_reflectRate,  m_reflectShadowRate,
                            m_illuminatePower, m_illuminateRate, m_shadowBias,   0.0f,
                            m_lightColor.x,    m_lightColor.y,   m_lightColor.z, m_lightRate};
    SetData(rows, sizeof rows);
}

bool CCharaIBLParam::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == "uniBlockPropUpdate"_h) {
        Upload();
        return true;
    }
    if (hash == "gmdCObjectOnRender"_h) {
        const auto* event = static_cast<varo::MODEL_RENDER_EVENT*>(argument);
        // Only the vertex stage is bound. A null event or context binds nothing, yet the message
        // still counts as answered.
        if (event != nullptr && event->context != nullptr) Bind(event->context, kBindVertex, kSlot);
        return true;
    }
    return false;
}

// ---- CCharaMetalAdvParam ----

CCharaMetalAdvParam::CCharaMetalAdvParam() {
    m_receivesMessages = 1;
    // Identity stands in until the first Upload, so an earlier draw does not read unset matrices.
    for (varo::TMatrix34& m : m_matrices) m = varo::GetIdentityMatrix34();
}

void CCharaMetalAdvParam::Detach() {
    varo::CProperty::Detach();
}

void CCharaMetalAdvParam::Upload() {
    const varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    // The view-space to texture-space mapping the pipeline derives from the camera each frame.
    m_matrices[0] = pipeline.m_screenTexMatrix;
    // Without light data, matrix 1 keeps the value of the last Upload that had some.
    if (const varo::CLightData* light = pipeline.m_lightData) m_matrices[1] = light->m_params.mapLight.lightDirBasis;
    m_matrices[2] = pipeline.m_cameraYawMatrix;
}

// Walks from the event's mesh part to its primitive, to that primitive's material, and then to the
// parameter value. Any step that fails gives 0, which selects matrix 0, so a draw still gets a
// matrix.
uint32_t CCharaMetalAdvParam::MetalIndex(const varo::MODEL_RENDER_EVENT& event) {
    const varo::gmdCObjModel* model = event.model;
    if (model == nullptr) return 0;
    const varo::MESH_PART_INFO* part = const_cast<varo::gmdCObjModel*>(model)->GetPart(static_cast<uint8_t>(event.meshIndex));
    if (part == nullptr || part->m_pMesh == nullptr || !part->m_pMesh->IsLoaded() ||
        event.subIndex >= part->m_pMesh->GetPrimitiveCount()) {
        return 0;
    }
    const uint32_t material = part->m_pMesh->GetPrimitive(event.subIndex).material;
    if (part->m_pMaterialInfo == nullptr || material >= part->m_materialCount) return 0;
    if (part->m_pMaterialInfo[material].paramCount <= 2) return 0;
    float value = 0.0f;
    if (part->m_pMaterialParams != nullptr) {
        // Parameters lie in one flat array, kMaterialParamVectors per material, so material 2
        // reads vector 2 * kMaterialParamVectors + 3.
        value = part->m_pMaterialParams[material * varo::kMaterialParamVectors + 3].w;
    } else {
        const varo::MESH_RES_DATA* data = part->m_pMesh->GetMeshData();
        if (data == nullptr || data->materialValues == nullptr || material >= data->materialCount) return 0;
        value = data->materialValues[material * varo::kMaterialParamVectors + 3].w;
    }
    // Capped before the cast because converting a float beyond the integer's range is undefined; a
    // NaN fails the comparison and gives 0. For example 0.9 gives 0, 1.7 gives 1, and 5000 gives
    // 1000, which GetMatrix then limits to matrix 2.
    return value > 0.0f ? static_cast<uint32_t>(std::fmin(value, 1000.0f)) : 0u;
}

bool CCharaMetalAdvParam::OnRender(varo::MODEL_RENDER_EVENT& event) {
    if (event.passCode != 0) return false;
    const uint32_t index = MetalIndex(event);
    // Binds just the chosen matrix, passed as the address of a member and not of a temporary.
    if (event.context != nullptr) event.context->SetPixelUniformBlock(kSlot, sizeof(varo::TMatrix34), &GetMatrix(index));
    return true;
}

bool CCharaMetalAdvParam::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    if (hash == "uniBlockPropUpdate"_h) {
        Upload();
        return true;
    }
    if (hash == "gmdCObjectOnRender"_h && argument != nullptr)
        return OnRender(*static_cast<varo::MODEL_RENDER_EVENT*>(argument));
    return false;
}

bool CompleteCharaMaterialParamClasses() {
    bool done = varo::CompleteAndBindClass<CCharaEditParam>("CCharaEditParam"_h);
    // The &= form still binds the remaining classes after one has failed; && would stop at the
    // first failure.
    done &= varo::CompleteAndBindClass<CCharaIBLParam>("CCharaIBLParam"_h);
    done &= varo::CompleteAndBindClass<CCharaMetalAdvParam>("CCharaMetalAdvParam"_h);
    return done;
}

}  // namespace vesk
