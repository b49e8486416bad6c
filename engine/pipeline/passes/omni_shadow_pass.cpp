// The point-light shadow nodes of the frame.
#include "engine/pipeline/passes/omni_shadow_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/omni_shadow.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_context_states.h"
#include "engine/render/render_target.h"

namespace varo {

using varo::operator""_h;

namespace omni_shadow_pass_detail {

// Draws the point-light shadows with three nodes and builds the constants they need. The clear
// node resets the depth atlas, the volume node draws a box per render record into the quarter
// target, and the apply node blends that result over the current target with a quad. Each box gets
// a world matrix and a 60-float block made from its record, the context's transforms and the
// published frame values. The nodes share the global shadow manager and test it again when they
// run, and the volume node has to be queued before the apply node that reads its output.
constexpr float kFloatEpsilon = 1.1920929e-7f;
constexpr float kPi = 3.14159265f;
constexpr uint32_t kWorldTransform = 2;
// Tied to the atlas layout: each light owns a quarter of the width, so a fifth light would start
// at 4 * 0.25 = 1.0, past the right edge.
constexpr uint32_t kMaxLights = 4;
// Pipeline views the passes read.
constexpr uint32_t kViewVolumeInput = 47;
constexpr uint32_t kViewApplyShadow = 24;
constexpr uint32_t kViewApplyScene = 4;

// The box in front of the light: corners (x, y, z, 1) and its twelve triangles.
constexpr float kBoxVertices[8][4] = {{1, 0, 1, 1},  {-1, 0, 1, 1},  {-1, 0, -1, 1},  {1, 0, -1, 1},
                                      {1, -1, 1, 1}, {-1, -1, 1, 1}, {-1, -1, -1, 1}, {1, -1, -1, 1}};
// Corners 0 to 3 form the face at y = 0, which passes through the light, and 4 to 7 the face at y
// = -1, so the unrotated box extends along (0, -1, 0).
constexpr uint32_t kBoxIndices[36] = {0, 1, 2, 2, 3, 0, 7, 6, 5, 5, 4, 7, 4, 5, 1, 1, 0, 4,
                                      5, 6, 2, 2, 1, 5, 6, 7, 3, 3, 2, 6, 7, 4, 0, 0, 3, 7};

// Treats v as a column vector, with the translation in the fourth column of m, the layout
// MakeOmniShadowBoxMatrix writes.
TVector4 Transform(const TMatrix44& m, const TVector4& v) {
    return TVector4(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z + m.m[0][3] * v.w,
                    m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z + m.m[1][3] * v.w,
                    m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z + m.m[2][3] * v.w,
                    m.m[3][0] * v.x + m.m[3][1] * v.y + m.m[3][2] * v.z + m.m[3][3] * v.w);
}

// Shared by the volume and apply passes. The blend operations are left as they are, and both
// callers push the render state beforehand, so these values end with the pass.
void SetBlendStates(CDrawContext& ctx) {
    namespace rs = render_state;
    ctx.SetRenderState(rs::kBlendEnable, 1);
    ctx.SetRenderState(rs::kSrcBlend, 1);
    ctx.SetRenderState(rs::kDestBlend, 3);
    ctx.SetRenderState(rs::kSrcBlendAlpha, 1);
    ctx.SetRenderState(rs::kDestBlendAlpha, 2);
}

}  // namespace omni_shadow_pass_detail

namespace osp = omni_shadow_pass_detail;

// Turns (0, -1, 0) onto the light's direction by an axis and angle, scales by the radius and adds
// the light's position as the fourth column. The direction must have unit length, because the dot
// product is taken directly as the cosine.
TMatrix44 MakeOmniShadowBoxMatrix(const OMNI_SHADOW_LIGHT& light) {
    const TVector3 down(0.0f, -1.0f, 0.0f);
    const TVector3 d = light.direction;
    // Rounding can carry the dot product of two unit vectors slightly past 1 or -1, where acos
    // would return NaN.
    const float cosine = std::clamp(DotVec3(down, d), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    float rot[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Opposite vectors have a zero cross product and therefore give no axis, so this case needs a
    // fixed turn. The acos of -1 rounds to the same float as kPi, which is why the comparison
    // includes equality.
    if (angle >= osp::kPi) {
        // Straight up: the half turn about z.
        rot[0][0] = -1.0f;
        rot[1][1] = -1.0f;
    } else if (angle > 0.0f) {
        // An angle of 0 never gets here and keeps the identity: parallel vectors have no cross
        // product to normalise either.
        const TVector3 axis = NormalizeVec3(CrossVec3(down, d));
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float t = 1.0f - c;
        const float x = axis.x, y = axis.y, z = axis.z;
        // Rotation by the angle about the axis. For direction (1, 0, 0) the angle is a quarter
        // turn and the axis (0, 0, 1), so c = 0, s = 1, t = 1, and (0, -1, 0) comes out as (1, 0,
        // 0).
        const float r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                               {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                               {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) rot[i][j] = r[i][j];
    }
    // The scale is uniform. A radius of 5 gives a box 10 wide on both cross axes and 5 deep along
    // the direction.
    const float radius = light.positionRadius.w;
    TMatrix44 m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m.m[i][j] = rot[i][j] * radius;
    }
    m.m[0][3] = light.positionRadius.x;
    m.m[1][3] = light.positionRadius.y;
    m.m[2][3] = light.positionRadius.z;
    m.m[3][3] = 1.0f;
    return m;
}

void BuildOmniShadowVolumeBlock(float* out, CDrawContext& context, const PipelineFrameValues& frame,
                                const OMNI_SHADOW_LIGHT& light, uint32_t index) {
    const COmnidirectionalShadowManager& manager = GetOmnidirectionalShadow();
    // The caller provides room for 60 floats. Floats 39 and 43 are not written below, so this is
    // what gives them a defined value.
    for (uint32_t i = 0; i < 60; ++i) out[i] = 0.0f;
    out[0] = frame.m_nearZ;
    out[1] = frame.m_farZ;
    out[2] = frame.m_tanHalfFovAspect;
    out[3] = frame.m_tanHalfFov;
    // The product applies transform 12 first and the light's view second, with vectors as columns.
    // It fills floats 4 to 19 row by row; the light's projection follows in 20 to 35.
    const TMatrix44& camera = context.GetTransform(12);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += light.view.m[r][k] * camera.m[k][c];
            out[4 + r * 4 + c] = sum;
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out[20 + r * 4 + c] = light.projection.m[r][c];
    }
    out[36] = osp::kFloatEpsilon;
    out[37] = light.positionRadius.w;
    // The record's cone angle is halved for the block: 1.0 is passed as 0.5.
    out[38] = light.coneAngle * 0.5f;
    // The light's tile in the atlas: a quarter of the width, the full height, and a start of index
    // * 0.25. Light 2 starts at 0.5 and ends at 0.75.
    out[40] = 0.25f;
    out[41] = 1.0f;
    out[42] = static_cast<float>(index) * 0.25f;
    const RenderTarget* atlas = GetPassTarget(kRT_OmnidirectionalShadow);
    const float atlasWidth = atlas != nullptr ? atlas->width : 0.0f;
    const float atlasHeight = atlas != nullptr ? atlas->height : 0.0f;
    // The horizontal offset is divided by the width of one tile, not of the atlas. With an atlas
    // 4096 wide, an offset of 1 becomes 1/1024.
    out[44] = PassDivide(manager.m_pcfOffset[0], atlasWidth / 4.0f);
    out[45] = PassDivide(manager.m_pcfOffset[1], atlasHeight);
    out[46] = manager.m_pcfWeight[0];
    out[47] = manager.m_pcfWeight[1];
    const TVector4 position(light.positionRadius.x, light.positionRadius.y, light.positionRadius.z, 1.0f);
    const TVector4 viewPosition = osp::Transform(context.GetTransform(1), position);
    out[48] = viewPosition.x;
    out[49] = viewPosition.y;
    out[50] = viewPosition.z;
    out[51] = viewPosition.w;
    const TVector4 clip = osp::Transform(context.GetTransform(7), position);
    // The light's position goes from clip space to texture coordinates, with y flipped: 0.5, 0.5
    // after the division by w becomes 0.75, 0.25.
    out[52] = (PassDivide(clip.x, clip.w) + 1.0f) * 0.5f;
    out[53] = 1.0f - (PassDivide(clip.y, clip.w) + 1.0f) * 0.5f;
    const RenderTarget* quarter = GetPassTarget(kRT_Quarter);
    out[54] = PassDivide(manager.m_volumeOffset[0], quarter != nullptr ? quarter->width : 0.0f);
    out[55] = PassDivide(manager.m_volumeOffset[1], quarter != nullptr ? quarter->height : 0.0f);
    out[56] = light.shadowColor.x;
    out[57] = light.shadowColor.y;
    out[58] = light.shadowColor.z;
    out[59] = light.shadowColor.w;
}

void DrawOmniShadowClearCb(CDrawContext* context, uint64_t, uint64_t) {
    if (context == nullptr || !GetOmnidirectionalShadow().IsCreated()) return;
    context->Clear(GetPassTarget(kRT_OmnidirectionalShadow), nullptr, 2);  // depth only, to 1.0
}

void DrawOmniShadowVolumeCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const PassFrameScope pass(context, userData);
    const PipelineFrameValues* frame = pass.Frame();
    const COmnidirectionalShadowManager& manager = GetOmnidirectionalShadow();
    if (frame == nullptr || !manager.IsCreated()) return;
    // A negative count is raised to 0 before the unsigned cast, which would otherwise make it huge
    // and end at four lights. A count of 6 is cut to 4.
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(std::max(manager.GetRenderCount(), 0)), osp::kMaxLights);
    if (n == 0) return;
    namespace rs = render_state;
    namespace ss = sampler_state;
    CDrawContext& ctx = *context;
    RenderTarget* quarter = GetPassTarget(kRT_Quarter);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The attachment mask starts at bit 8, so 0x2 here selects the same attachment as the target
    // scope below.
    ctx.Clear(quarter, white, 1u | (0x2u << 8));
    ctx.PushRenderState();
    ctx.PushSamplerStates();
    ctx.PushTransforms();
    PassTargetScope target(&ctx, quarter, 0x2, false);
    if (manager.GetProgram() != 0) ctx.SetShader(manager.GetProgram());
    osp::SetBlendStates(ctx);
    ctx.SetSamplerState(0, ss::kAddressU, 4);
    ctx.SetSamplerState(0, ss::kAddressV, 4);
    ctx.SetSamplerState(0, ss::kAddressW, 4);
    ctx.SetSamplerState(0, ss::kMinFilter, 1);
    ctx.SetSamplerState(0, ss::kMagFilter, 1);
    if (const CTextureView* atlas = manager.GetDepthView()) ctx.SetPixelTextureView(0, atlas);
    BindPassView(&ctx, pass.Block(), 1, osp::kViewVolumeInput);
    // Last record first: the first-ranked light's box is drawn last.
    for (uint32_t k = n; k-- > 0;) {
        const OMNI_SHADOW_LIGHT& light = manager.GetRenderLights()[k];
        ctx.SetTransform(osp::kWorldTransform, MakeOmniShadowBoxMatrix(light));
        float block[60];
        // k is the record's index and not the drawing order, so record 0 keeps the atlas tile at
        // offset 0 although its box is drawn last.
        BuildOmniShadowVolumeBlock(block, ctx, *frame, light, k);
        SetPassPixelBlock(&ctx, kOmniShadowBlockSlot, block, kOmniShadowVolumeBlockBytes);
        ctx.SetVertexData(osp::kBoxVertices, sizeof osp::kBoxVertices, sizeof osp::kBoxVertices[0], 0);
        ctx.DrawIndexedData(osp::kBoxIndices, 36);
    }
    // The atlas becomes a depth target again at the next clear, so it must not stay bound as a
    // texture.
    UnbindPassViews(&ctx, 0, 3);
    target.Pop();
    ctx.PopTransforms();
    ctx.PopSamplerStates();
    ctx.PopRenderState();
}

void DrawOmniShadowApplyCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const PassFrameScope pass(context, userData);
    const COmnidirectionalShadowManager& manager = GetOmnidirectionalShadow();
    if (pass.Frame() == nullptr || !manager.IsCreated() || manager.GetRenderCount() <= 0) return;
    CDrawContext& ctx = *context;
    ctx.PushRenderState();
    osp::SetBlendStates(ctx);
    if (manager.GetProgram() != 0) ctx.SetShader(manager.GetProgram());
    SetPassTechnique(&ctx, "shadow_apply"_h);
    BindPassView(&ctx, pass.Block(), 0, osp::kViewApplyShadow);
    BindPassView(&ctx, pass.Block(), 1, osp::kViewApplyScene);
    DrawPassQuad(&ctx, pass.Block());
    // Puts the technique back so that the next draw with this program does not start on
    // "shadow_apply".
    SetPassTechnique(&ctx, "main"_h);
    ctx.PopRenderState();
}

void AppendOmniShadowClearNode() {
    if (!GetOmnidirectionalShadow().IsCreated()) return;
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->AddDrawNode(&DrawOmniShadowClearCb, 0, 0);
}

void AppendOmniShadowPassNodes(CRenderPipeline& block) {
    const COmnidirectionalShadowManager& manager = GetOmnidirectionalShadow();
    // The callbacks read the count and the records again when they run, so the records have to
    // stay in place until both nodes have finished.
    if (!manager.IsCreated() || manager.GetRenderCount() <= 0) return;
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (unit == nullptr) return;
    unit->AddDrawNode(&DrawOmniShadowVolumeCb, PassUserData(&block), 0);
    unit->AddDrawNode(&DrawOmniShadowApplyCb, PassUserData(&block), 0);
}

}  // namespace varo
