// Shadow camera record, cascade matrices and the frame uniform fill.
#include "engine/pipeline/frame_uniform.h"

#include <cstring>

#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/chara_light_params.h"
#include "engine/light/light_data.h"
#include "engine/light/light_frame_services.h"
#include "engine/light/light_instances.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/render_buffer.h"

namespace varo {
namespace frame_uniform_detail {

// Turns the active light data and a camera into shadow matrices and shader constants.
// FillShadowCameraRecord must run first, because both cascade functions work from the record it
// fills: one builds the drawing matrices, the other swaps in a second set of ranges for culling.
// UpdateFrameUniform does not use that record. It reads camera and screen values already stored in
// the block, so those must be current before the call.
struct CascadeArrays {
    float zNear[2] = {};
    float zFar[2] = {};
    float lightPos[2] = {};
};

// A shadow record's ranges from the light data: one set of names for the shadow camera, another
// for culling; the heights are above the camera's height y.
template <hash32 kZNear, hash32 kZFar, hash32 kRefFar, hash32 kMinHeight, hash32 kMaxHeight, hash32 kLightPos,
          hash32 kRefScale>
void ReadShadowRanges(const CLightData* light, float y, SHADOW_CAMERA_RECORD& record) {
    // The property names are template arguments, so the shadow and culling sets share this body.
    // Each read passes 0 as its fallback value.
    record.zNear = ReadLightFloat(light, LightProperty<kZNear>(), 0.0f);
    record.zFar = ReadLightFloat(light, LightProperty<kZFar>(), 0.0f);
    record.refFar = ReadLightFloat(light, LightProperty<kRefFar>(), 0.0f);
    // Heights are stored relative to the eye and made absolute here: a property of 30 with the eye
    // at y = 12 gives 42. A value of 0 therefore means the camera's own height, not the world's
    // origin.
    record.minHeight = ReadLightFloat(light, LightProperty<kMinHeight>(), 0.0f) + y;
    record.maxHeight = ReadLightFloat(light, LightProperty<kMaxHeight>(), 0.0f) + y;
    record.lightPos = ReadLightFloat(light, LightProperty<kLightPos>(), 0.0f);
    record.refScale = ReadLightFloat(light, LightProperty<kRefScale>(), 0.0f);
}

CascadeArrays ReadCascadeArrays(const CLightData* light) {
    CascadeArrays a;
    // Each property holds two floats, one per cascade, and the byte size passed must match that.
    ReadLightValue(light, LightProperty<"cascade_z_near"_h>(), a.zNear, sizeof(a.zNear));
    ReadLightValue(light, LightProperty<"cascade_z_far"_h>(), a.zFar, sizeof(a.zFar));
    ReadLightValue(light, LightProperty<"cascade_light_pos"_h>(), a.lightPos, sizeof(a.lightPos));
    return a;
}

}  // namespace frame_uniform_detail

using namespace frame_uniform_detail;

void FillShadowCameraRecord(CRenderPipeline& block, SHADOW_CAMERA_RECORD& record, CCamera& camera) {
    const CLightData* light = block.m_lightData;
    const float y = camera.GetEye().y;
    ReadShadowRanges<"z_near"_h, "z_far"_h, "cam_ref_zf"_h, "min_height"_h, "max_height"_h, "light_pos"_h,
                     "ref_scale"_h>(light, y, record);
    // The default direction points straight down. The read covers 12 bytes, so it can replace x, y
    // and z but not the fourth float.
    float dir[4] = {0.0f, -1.0f, 0.0f, 0.0f};
    ReadLightValue(light, LightProperty<"lightDir"_h>(), dir, 12);
    std::memcpy(record.lightDir, dir, 12);
    record.cameraPos[0] = camera.GetEye().x;
    record.cameraPos[1] = camera.GetEye().y;
    record.cameraPos[2] = camera.GetEye().z;
    record.view = camera.UpdateView();
    record.projection = camera.GetProjection();
}

void ComputeShadowCascades(CRenderPipeline& block, TMatrix44 mainLight[2], TMatrix44 views[2],
                           TMatrix44 projections[2], const SHADOW_CAMERA_RECORD& record) {
    const CascadeArrays a = ReadCascadeArrays(block.m_lightData);
    // Fills views and projections for both cascades; the loop below needs them complete, and the
    // caller receives them as well.
    ComputeCascadeMatrices(record, a.zNear, a.zFar, a.lightPos, views, projections);
    for (int n = 0; n < 2; ++n) {
        for (int i = 0; i < 4; ++i) {
            const TVector4 row(projections[n].m[i][0], projections[n].m[i][1], projections[n].m[i][2],
                               projections[n].m[i][3]);
            // Row i of the projection goes through the view matrix and becomes row i of mainLight,
            // so one matrix carries both steps. Swapping the two operands would give a different
            // matrix.
            const TVector4 r = TransformVec4ByMatrix44(row, views[n]);
            mainLight[n].m[i][0] = r.x;
            mainLight[n].m[i][1] = r.y;
            mainLight[n].m[i][2] = r.z;
            mainLight[n].m[i][3] = r.w;
        }
    }
}

void ComputeCullCascades(CRenderPipeline& block, TMatrix44 views[2], TMatrix44 projections[2],
                         const SHADOW_CAMERA_RECORD& record) {
    const CLightData* light = block.m_lightData;
    // This is the eye height that FillShadowCameraRecord stored, so culling heights are measured
    // from the same camera as the shadow heights.
    const float cameraY = record.cameraPos[1];
    // Works on a copy: light direction, camera position, view and projection carry over, only the
    // seven range fields are replaced, and the caller's record stays as it was.
    SHADOW_CAMERA_RECORD cull = record;
    ReadShadowRanges<"cull_z_near"_h, "cull_z_far"_h, "cull_cam_ref_zf"_h, "cull_min_height"_h,
                     "cull_max_height"_h, "cull_light_pos"_h, "cull_ref_scale"_h>(light, cameraY, cull);
    // The per-cascade arrays have no culling variant; both matrix sets use the same three
    // properties.
    const CascadeArrays a = ReadCascadeArrays(light);
    ComputeCascadeMatrices(cull, a.zNear, a.zFar, a.lightPos, views, projections);
}

FRAME_UNIFORM_HEAD MakeFrameUniformHead(const CRenderPipeline& block) {
    // Zeroing first matters because the 12-byte copies below leave the fourth float of each vector
    // untouched, and nothing else writes the two cleared words.
    FRAME_UNIFORM_HEAD head{};
    std::memcpy(head.cameraPos, block.m_cameraPos, 12);
    std::memcpy(head.cameraDir, block.m_cameraDir, 12);
    std::memcpy(head.viewUp, block.m_viewUp, 12);
    std::memcpy(head.depthParams, block.m_depthParams, 16);
    head.nearZ = block.m_nearZ;
    head.farZ = block.m_farZ;
    head.tanHalfFovAspect = block.m_tanHalfFovAspect;
    head.tanHalfFov = block.m_tanHalfFov;
    // Copies 48 of the matrix's 64 bytes, that is, the first three groups of four floats; the last
    // group is not sent.
    std::memcpy(head.screenTexMatrix, block.m_screenTexMatrix.m, 48);
    std::memcpy(head.shadowMapSize, block.m_shadowMapSize, 8);
    std::memcpy(head.shadowTexelScale, block.m_shadowTexelScale, 8);
    std::memcpy(head.renderSize, block.m_renderSize, 8);
    return head;
}

void UpdateFrameUniform(CRenderPipeline& block) {
    // The main stage has finalised the active light data with the camera just before (finalising
    // it again here would rebuild its bases with the world's up); its blocks take it as it is.
    CLightData* light = block.m_lightData;
    if (light != nullptr) light->Upload(nullptr);
    // The flip comes before current is read, so the write lands in the other block and not in the
    // one filled last frame.
    block.m_frameUniforms.Flip();
    CUniformBlock* current = block.m_frameUniforms.current;
    if (current != nullptr && current->GetDeviceBuffer() != nullptr) {
        MapBufferScope map(current, nullptr);
        // A discard mapping does not preserve the old contents, so the whole block has to be
        // written again: 160 bytes of head, then 512 - 160 = 352 bytes from the light data.
        if (MapBufferWriteDiscard(&map) && map.write != nullptr) {
            const FRAME_UNIFORM_HEAD head = MakeFrameUniformHead(block);
            std::memcpy(map.write, &head, sizeof(head));
            WriteLightFrameUniformPart(light, map.write + sizeof(head),
                                       kFrameUniformBytes - kFrameUniformPipelineBytes);
        }
    }
    const float occlusion = ReadLightFloat(light, LightProperty<"fogOcclRate"_h>(), 0.0f);
    // The comparison is strict: a rate of 0.004 requests the pass, while 0.003 or the fallback 0
    // does not. This runs even when the frame block could not be mapped.
    block.m_scatterOcclusionRequest = occlusion > 0.003921569f ? 1 : 0;
    if (void* buffer = GetCharaLightBuffer(); buffer != nullptr) {
        const CLightData* chara = GetCharaLightData();
        std::memcpy(buffer, &chara->m_params.chara, sizeof(CHARA_LIGHT_PARAM));
    }
}

}  // namespace varo
