// The main stage: one pass over the frame's inputs in a fixed order, ending with the frame
// uniform, the history flip, the reset handling and the publish of the values for the workers.
// Divisions by the frame time or by data values are skipped when the divisor is not positive,
// so a paused (zero-time) frame keeps the previous values instead of producing infinities.
#include "engine/pipeline/main_stage.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "engine/camera/camera.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_frame_services.h"
#include "engine/light/light_instances.h"
#include "engine/light/light_manager.h"
#include "engine/pipeline/frame_uniform.h"
#include "engine/pipeline/passes/lens_flare_pass.h"
#include "engine/pipeline/option_preset_param.h"
#include "engine/pipeline/post_effect_settings.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "platform/gfx/gfx.h"

namespace varo {
namespace main_stage_detail {

// One copy rule: the CRC32 of a light property's name, then the byte offset and size of the
// destination inside PipelineFrameValues. The copy is untyped, so the member must have the same
// layout as the light's value.
struct ParamCopyRow {
    uint32_t hash;
    uint32_t offset;
    uint32_t size;
};

// The offset counts from the start of PipelineFrameValues, not of CRenderPipeline, so the copy
// loop has to begin at that base subobject. The size comes from the member itself and follows a
// change of its type.
#define VARO_PARAM_ROW(name, member)                                                                 \
    ParamCopyRow {                                                                                   \
        ConstCrc32(name), offsetof(PipelineFrameValues, member), sizeof(PipelineFrameValues::member) \
    }
// Targets a single element of an array member. With i = 2 the offset is that of the array plus two
// element sizes, and the size is that of one element, so separately named properties can fill one
// array.
#define VARO_PARAM_ELEM(name, member, i)                                         \
    ParamCopyRow {                                                               \
        ConstCrc32(name),                                                        \
            static_cast<uint32_t>(offsetof(PipelineFrameValues, member) +        \
                                  (i) * sizeof(PipelineFrameValues::member[0])), \
            sizeof(PipelineFrameValues::member[0])                               \
    }

// Screen-effect values copied by name from the light data each frame.
const ParamCopyRow kParamRows[] = {
    VARO_PARAM_ROW("bloomSubLumAllow", m_bloomSubLumAllow),
    VARO_PARAM_ELEM("bloom0_DownSampling", m_bloomDownSampling, 0),
    VARO_PARAM_ELEM("bloom1_DownSampling", m_bloomDownSampling, 1),
    VARO_PARAM_ELEM("bloom2_DownSampling", m_bloomDownSampling, 2),
    VARO_PARAM_ROW("bloomTexStepSize", m_bloomTexStepSize),
    VARO_PARAM_ROW("bloomIntensity", m_bloomIntensity),
    VARO_PARAM_ROW("bloomAlphaBlendRate", m_bloomAlphaBlendRate),
    VARO_PARAM_ROW("bloomSubLumMap", m_bloomSubLumMap),
    VARO_PARAM_ROW("bloomSubLumPost", m_bloomSubLumPost),
    VARO_PARAM_ROW("edgeWeight0", m_edgeWeight0),
    VARO_PARAM_ROW("edgeWeight1", m_edgeWeight1),
    VARO_PARAM_ROW("charaEdgeFadeBegin", m_charaEdgeFadeBegin),
    VARO_PARAM_ROW("charaEdgeFadeEnd", m_charaEdgeFadeEnd),
    VARO_PARAM_ROW("dofFocusNearZ", m_dofFocusNearZ),
    VARO_PARAM_ROW("dofFocusFarZ", m_dofFocusFarZ),
    VARO_PARAM_ROW("dofFocusIn", m_dofFocusIn),
    VARO_PARAM_ROW("dofFocusOut", m_dofFocusOut),
    VARO_PARAM_ROW("dofGaussParam", m_dofGaussParam),
    VARO_PARAM_ROW("dofGaussCnt", m_dofGaussCnt),
    VARO_PARAM_ROW("dofFocusTexelOffset", m_dofFocusTexelOffset),
    VARO_PARAM_ROW("tonemapLumMax", m_tonemapLumMax),
    VARO_PARAM_ROW("tonemapLumMiddle", m_tonemapLumMiddle),
    VARO_PARAM_ROW("tonemapEnable", m_tonemapEnable),
    VARO_PARAM_ROW("tonemapEnableChara", m_tonemapEnableChara),
    VARO_PARAM_ROW("tonemapScrLumEnable", m_tonemapScrLumEnable),
    VARO_PARAM_ROW("tonemapScrLum", m_tonemapScrLum),
    VARO_PARAM_ROW("tonemapFadeSpeed", m_tonemapFadeSpeed),
    VARO_PARAM_ROW("vignetteRate", m_vignetteRate),
    VARO_PARAM_ROW("ssaoBlendColor", m_ssaoBlendColor),
    VARO_PARAM_ROW("ssaoShieldingLenght", m_ssaoShieldingLenght),
    VARO_PARAM_ROW("ssaoShieldingAngle", m_ssaoShieldingAngle),
    VARO_PARAM_ROW("ssaoHeightWeight", m_ssaoHeightWeight),
    VARO_PARAM_ROW("ssaoAngleWeight", m_ssaoAngleWeight),
    VARO_PARAM_ROW("ssaoNoiseAccuracy", m_ssaoNoiseAccuracy),
    VARO_PARAM_ROW("ssaoRadius", m_ssaoRadius),
    VARO_PARAM_ROW("ssaoEnableZ", m_ssaoEnableZ),
    VARO_PARAM_ROW("ssaoSamplingNum", m_ssaoSamplingNum),
    VARO_PARAM_ROW("ssaoBokeCount", m_ssaoBokeCount),
    VARO_PARAM_ROW("ssaoBokeType", m_ssaoBokeType),
    VARO_PARAM_ROW("ssaoGaussParam", m_ssaoGaussParam),
    VARO_PARAM_ROW("ssrSampleLen", m_ssrSampleLen),
    VARO_PARAM_ROW("ssrEnableDistance", m_ssrEnableDistance),
    VARO_PARAM_ROW("ssrBlendRate", m_ssrBlendRate),
    VARO_PARAM_ROW("ssrBlendMulRate", m_ssrBlendMulRate),
    VARO_PARAM_ROW("ssrTemporalBlendRate", m_ssrTemporalBlendRate),
    VARO_PARAM_ROW("motionBlurScale", m_motionBlurScale),
    VARO_PARAM_ROW("motionBlurAlpha", m_motionBlurAlpha),
    VARO_PARAM_ROW("motionBlurNoiseWeight", m_motionBlurNoiseWeight),
    VARO_PARAM_ROW("motionBlurClipScale", m_motionBlurClipScale),
    VARO_PARAM_ROW("motionBlurLoopCount", m_motionBlurLoopCount),
    VARO_PARAM_ROW("motionBlurTileSampX", m_motionBlurTileSampX),
    VARO_PARAM_ROW("motionBlurTileSampY", m_motionBlurTileSampY),
    VARO_PARAM_ROW("motionBlurResetFadeInTime", m_motionBlurResetFadeInTime),
    VARO_PARAM_ROW("dyingEffectColor", m_dyingEffectColor),
    VARO_PARAM_ROW("dyingEffectFringeRate", m_dyingEffectFringeRate),
    VARO_PARAM_ROW("dyingEffectLensCenter", m_dyingEffectLensCenter),
    VARO_PARAM_ROW("dyingEffectLensRadius", m_dyingEffectLensRadius),
    VARO_PARAM_ROW("dyingEffectChromaRate", m_dyingEffectChromaRate),
    VARO_PARAM_ROW("dyingEffectWaveAmiplitude", m_dyingEffectWaveAmiplitude),
    VARO_PARAM_ROW("dyingEffectWaveFrequency", m_dyingEffectWaveFrequency),
    VARO_PARAM_ROW("dyingEffectWaveLength", m_dyingEffectWaveLength),
    VARO_PARAM_ROW("dyingEffectNoiseSpeed", m_dyingEffectNoiseSpeed),
    VARO_PARAM_ROW("dyingEffectNoiseRateTime", m_dyingEffectNoiseRateTime),
    VARO_PARAM_ROW("dyingEffectFadeRate", m_dyingEffectFadeRate),
    VARO_PARAM_ROW("mirageOn/Off", m_mirageOnOff),
    VARO_PARAM_ROW("mirageHeightWeight", m_mirageHeightWeight),
    VARO_PARAM_ROW("mirageViewZWeight", m_mirageViewZWeight),
    VARO_PARAM_ROW("mirageHorizonY", m_mirageHorizonY),
    VARO_PARAM_ROW("mirageFadeHeight", m_mirageFadeHeight),
    VARO_PARAM_ROW("mirageFadeNear", m_mirageFadeNear),
    VARO_PARAM_ROW("mirageFadeFar", m_mirageFadeFar),
    VARO_PARAM_ROW("mirageWaveAmiplitude", m_mirageWaveAmiplitude),
    VARO_PARAM_ROW("mirageWaveFrequency", m_mirageWaveFrequency),
    VARO_PARAM_ROW("mirageWaveLength", m_mirageWaveLength),
    VARO_PARAM_ROW("mirageWaveSpeed", m_mirageWaveSpeed),
    VARO_PARAM_ROW("mirageNoiseSpeed", m_mirageNoiseSpeed),
    VARO_PARAM_ROW("mirageNoiseWeight", m_mirageNoiseWeight),
    VARO_PARAM_ROW("scatterOcclusionScale", m_scatterOcclusionScale),
    VARO_PARAM_ROW("scatterOcclusionSamplingNum", m_scatterOcclusionSamplingNum),
    VARO_PARAM_ROW("scatterOcclusionNear", m_scatterOcclusionNear),
    VARO_PARAM_ROW("scatterOcclusionFar", m_scatterOcclusionFar),
    VARO_PARAM_ROW("footShadowClr", m_footShadowClr),
    VARO_PARAM_ROW("power_velocity_size_pow", m_powerVelocitySizePow),
};

#undef VARO_PARAM_ELEM
#undef VARO_PARAM_ROW

// Halton sequence, entries 1 to 8, in base 2 for x and base 3 for y. Entry 3 is 11 in binary,
// mirrored to 0.11 = 0.75, and 10 in base 3, mirrored to 0.01 = 1/9. All values lie between 0 and
// 1, so they are not centred on zero.
constexpr float kHalton[8][2] = {
    {0.5f, 1.0f / 3.0f},   {0.25f, 2.0f / 3.0f},  {0.75f, 1.0f / 9.0f},  {0.125f, 4.0f / 9.0f},
    {0.625f, 7.0f / 9.0f}, {0.375f, 2.0f / 9.0f}, {0.875f, 5.0f / 9.0f}, {0.0625f, 8.0f / 9.0f},
};

// Source of the shape boxes, asked once per SceneStage. While it is null the stage works with zero
// boxes.
ShapeBoxProvider g_shapeProvider = nullptr;
void* g_shapeUser = nullptr;
// Non-zero keeps the edge fade distances copied from the light data; zero makes SceneStage set
// both to 0 after that copy.
uint8_t g_charaEdgeFade = 1;
// Seeds of the per-object noise in BuildVelocitySources. While they stay constant, an object's
// noise depends on its id alone and does not flicker between frames.
float g_noiseOffset[2] = {1.0f, 1.0f};
// Height of the map camera above the map origin. The origin sits at y = -1000, so adding 1000 puts
// the camera at world y = 0.
constexpr float kVelocityEyeOffset[3] = {0.0f, 1000.0f, 0.0f};

// Row-by-column product for column vectors: Mul44(a, b) applies b first, then a, which is why
// callers write projection times view. The result is built in a local, so assigning it back to one
// of the inputs is fine.
TMatrix44 Mul44(const TMatrix44& a, const TMatrix44& b) {
    TMatrix44 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

// The box as a matrix: axes scaled by the half-extents in columns 0-2, centre in column 3.
TMatrix44 BoxMatrix(const float center[3], const float axes[3][3], const float extents[3]) {
    // The result maps the cube from -1 to 1 onto the box: (1, 0, 0) lands on the centre plus the
    // first axis times its half-extent. The bottom row stays 0, 0, 0, 1.
    TMatrix44 m = GetIdentityMatrix44();
    for (int r = 0; r < 3; ++r) {
        // The indices swap on purpose: axes[c] is a whole axis vector stored as a row, and it
        // becomes column c of the matrix.
        for (int c = 0; c < 3; ++c) m.m[r][c] = axes[c][r] * extents[c];
        m.m[r][3] = center[r];
    }
    return m;
}

// Affine inverse of the upper 3x4 of m (identity when singular).
void AffineInverseRows(const TMatrix44& m, float out[12]) {
    TMatrix34 a;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) a.m[r][c] = m.m[r][c];
    // Determinant of the 3x3 part. A box with a zero half-extent has a zero column, so its
    // determinant is 0 and it takes the identity path instead of a division by zero.
    const float det = a.m[0][0] * (a.m[1][1] * a.m[2][2] - a.m[1][2] * a.m[2][1]) -
                      a.m[0][1] * (a.m[1][0] * a.m[2][2] - a.m[1][2] * a.m[2][0]) +
                      a.m[0][2] * (a.m[1][0] * a.m[2][1] - a.m[1][1] * a.m[2][0]);
    const TMatrix34 inv = det != 0.0f ? InverseMatrix34(a) : GetIdentityMatrix34();
    // 48 bytes are the twelve floats of the 3x4 matrix, row after row.
    std::memcpy(out, inv.m, 48);
}

// Takes an uninitialised, 16-byte aligned array from allocator 3, the frame area. No constructors
// run and nothing here frees it, so it suits plain data that is rebuilt each frame. Callers have
// to check for null, which a count of zero also gives.
template <class T>
T* AllocFrameArray(uint32_t count) {
    if (count == 0) return nullptr;
    // The size is widened to 64 bits before the multiplication, so a large count cannot wrap
    // around in 32 bits.
    return static_cast<T*>(AllocateFromAllocator(uint64_t{sizeof(T)} * count, 3, ALLOC_ALIGN{16, 0}));
}

// Culls the boxes against the camera frustum and writes two parallel arrays for the survivors: a
// box-to-clip matrix and a view-to-box inverse. It reads the block's view and projection, so
// UpdateCamera must have run first; the projection then already holds this frame's jitter.
void BuildFootSources(CRenderPipeline& block, const CCamera* camera, const PIPELINE_SHAPE_BOX* boxes,
                      uint32_t count) {
    // The outputs are emptied before any early return. Otherwise the block would keep pointers to
    // an earlier frame's arrays when there is no camera, no box or no memory.
    block.m_footSources = nullptr;
    block.m_footSourceRecords = nullptr;
    block.m_footSourceCount = 0;
    if (camera == nullptr || count == 0) return;
    const TVector4* planes = camera->GetFrustumPlanes();
    // Both arrays have room for every box, because the number of survivors is known only after
    // culling; the unused tail is left as it is.
    auto* transforms = AllocFrameArray<TMatrix44>(count);
    auto* records = AllocFrameArray<float[12]>(count);
    if (transforms == nullptr || records == nullptr) return;
    const TMatrix44 viewProjection = Mul44(block.m_projection, block.m_view);
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const PIPELINE_SHAPE_BOX& box = boxes[i];
        // Squared radius of the sphere around the box. Half-extents 1, 2, 2 give 1 + 4 + 4 = 9, a
        // sphere of radius 3; the square itself is what the frustum test receives.
        const float radius2 = box.extents[0] * box.extents[0] + box.extents[1] * box.extents[1] +
                              box.extents[2] * box.extents[2];
        if (!SphereInFrustum(planes, TVector4(box.center[0], box.center[1], box.center[2], 1.0f), radius2)) continue;
        const TMatrix44 boxMatrix = BoxMatrix(box.center, box.axes, box.extents);
        transforms[n] = Mul44(viewProjection, boxMatrix);
        // Inverse of box-to-view: it takes a view-space point into the box's own space, where the
        // inside runs from -1 to 1 on each axis. A flat box gets the identity here.
        AffineInverseRows(Mul44(block.m_view, boxMatrix), records[n]);
        // The index advances only for kept boxes, so both arrays stay dense and entry n means the
        // same box in each.
        ++n;
    }
    block.m_footSources = transforms;
    block.m_footSourceRecords = records;
    block.m_footSourceCount = n;
}

// Places the boxes on a top-down map that follows the camera's reference point and writes a matrix
// and eight floats for each box touching it. The map's motion and the wave clock advance even when
// there are no boxes, so they do not jump when boxes return.
void BuildVelocitySources(CRenderPipeline& block, const CCamera* camera, const PIPELINE_SHAPE_BOX* boxes,
                          uint32_t count, float dt) {
    const CLightData* light = block.m_lightData;
    // Size of the map in world units along x and z. Both come from the light-data copy, so
    // CopyScreenEffects has to run before this.
    const float width = block.m_powerVelocitySizePow[0];
    const float depth = block.m_powerVelocitySizePow[1];
    // Element 0 scales the wave, element 1 is the wave period and element 3 is the divisor that
    // turns motion into a speed from 0 to 1.
    float fade[4] = {0.8f, 1.0f, 4.0f, 3.0f};
    ReadLightValue(light, LightProperty<"power_velocity_fade"_h>(), fade, sizeof(fade));
    const float radiusScale = ReadLightFloat(light, LightProperty<"power_velocity_radius"_h>(), 1.0f);
    const float waveStrength = ReadLightFloat(light, LightProperty<"wave_strength"_h>(), 1.0f);

    // The map moves only in x and z. Its height is fixed, and without a camera it is centred on
    // the world origin.
    float origin[3] = {0.0f, -1000.0f, 0.0f};
    if (camera != nullptr) {
        origin[0] = camera->GetRef().x;
        origin[2] = camera->GetRef().z;
    }
    for (int k = 0; k < 3; ++k) {
        // The shift since the last call must be taken before the stored origin is overwritten in
        // the next line; swapped, it would be zero every time.
        block.m_velocityMapMove[k] = origin[k] - block.m_velocityMapOrigin[k];
        block.m_velocityMapOrigin[k] = origin[k];
    }
    const float period = fade[1];
    // The clock wraps at the period, which keeps it small and precise. With a period of 1, a clock
    // of 0.99 and a step of 0.02 it goes on at 0.01.
    if (dt > 0.0f && period > 0.0f) block.m_velocityTime = std::fmod(block.m_velocityTime + dt, period);

    block.m_velocitySources = nullptr;
    block.m_velocitySourceRecords = nullptr;
    block.m_velocitySourceCount = 0;
    // Written as negated comparisons so that a NaN size is rejected as well as zero and negative
    // ones; both sizes are divisors below.
    if (count == 0 || !(width > 0.0f) || !(depth > 0.0f)) return;
    auto* transforms = AllocFrameArray<TMatrix44>(count);
    auto* records = AllocFrameArray<float[8]>(count);
    if (transforms == nullptr || records == nullptr) return;

    // Orthographic map camera looking down at the origin.
    TMatrix44 mapView = GetIdentityMatrix44();
    // World-to-map view: map x is world x minus the origin, map y is the negated world z minus the
    // origin, and map z is the height relative to the camera.
    mapView.m[0][3] = -origin[0];
    mapView.m[1][1] = 0.0f;
    mapView.m[1][2] = -1.0f;
    mapView.m[1][3] = origin[2];
    mapView.m[2][1] = 1.0f;
    mapView.m[2][2] = 0.0f;
    mapView.m[2][3] = -(origin[1] + kVelocityEyeOffset[1]);
    TMatrix44 mapProjection{};
    // Scales the map rectangle to the clip range. With a width of 40, a point 10 units right of
    // the origin lands at 10 * 2 / 40 = 0.5, and the edge at 20 lands at 1.
    mapProjection.m[0][0] = 2.0f / width;
    mapProjection.m[1][1] = 2.0f / depth;
    mapProjection.m[2][2] = -0.000500025f;
    mapProjection.m[2][3] = 0.0000500025f;
    mapProjection.m[3][3] = 1.0f;
    const TMatrix44 mapViewProjection = Mul44(mapProjection, mapView);

    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const PIPELINE_SHAPE_BOX& box = boxes[i];
        // Centre and axes are copied because the capsule branch replaces them, while the
        // provider's boxes are const.
        float center[3] = {box.center[0], box.center[1], box.center[2]};
        float axes[3][3];
        std::memcpy(axes, box.axes, sizeof(axes));
        float extents[3];
        // The shape's own radius wins when it is positive; otherwise the first half-extent stands
        // in for it. Both are scaled by the light's radius factor.
        const float r = box.radius > 0.0f ? box.radius * radiusScale : box.extents[0] * radiusScale;
        // This kind is described by its two end points instead of by the box fields. It is turned
        // into a box around the segment, so the rest of the loop treats both forms alike.
        if (box.kind == 7) {
            const float d[3] = {box.capsuleTop[0] - box.capsuleBottom[0],
                                box.capsuleTop[1] - box.capsuleBottom[1],
                                box.capsuleTop[2] - box.capsuleBottom[2]};
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int k = 0; k < 3; ++k) center[k] = (box.capsuleTop[k] + box.capsuleBottom[k]) * 0.5f;
            // A segment of zero length has no direction. It keeps the axes copied from the box and
            // gets a half-height of 0 below.
            if (len > 0.0f) {
                const TVector3 up(d[0] / len, d[1] / len, d[2] / len);
                // The helper vector must not be nearly parallel to the segment, or the cross
                // product would collapse. An upright segment (0, 1, 0) fails the 0.99 test and
                // uses the x axis instead.
                const TVector3 side = std::fabs(up.y) < 0.99f ? TVector3(0, 1, 0) : TVector3(1, 0, 0);
                const TVector3 x = NormalizeVec3(CrossVec3(side, up));
                // x and up are perpendicular unit vectors, so their cross product already has
                // length 1.
                const TVector3 z = CrossVec3(x, up);
                const TVector3 a[3] = {x, up, z};
                for (int k = 0; k < 3; ++k) {
                    axes[k][0] = a[k].x;
                    axes[k][1] = a[k].y;
                    axes[k][2] = a[k].z;
                }
            }
            extents[0] = r;
            // Half the distance between the end points, without adding the radius. End points at
            // heights 0.2 and 1.8 give a centre at 1.0 and a half-height of 0.8.
            extents[1] = len * 0.5f;
            extents[2] = r;
        } else {
            for (int k = 0; k < 3; ++k) extents[k] = box.extents[k] * radiusScale;
        }
        // Intersection with the map frustum: the box's reach against the map rectangle.
        float reach[3] = {};
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) reach[k] += std::fabs(axes[c][k]) * extents[c];
        // reach is the half-size of the world-aligned box around the rotated one. With a width of
        // 40 and a reach of 1, a box is kept until its centre is more than 21 units from the
        // origin in x. Height is not tested.
        if (std::fabs(center[0] - origin[0]) > width * 0.5f + reach[0] ||
            std::fabs(center[2] - origin[2]) > depth * 0.5f + reach[2])
            continue;
        transforms[n] = Mul44(mapViewProjection, BoxMatrix(center, axes, extents));
        const float halfHeight = reach[1];
        // Half of the box diagonal, which does not change with the rotation.
        const float halfLength =
            std::sqrt(extents[0] * extents[0] + extents[1] * extents[1] + extents[2] * extents[2]);
        // Hash of the object id: the fraction of a strongly scaled sine, from 0 up to 1. It
        // offsets the wave phase so that objects do not swing in step.
        const float noise = [&] {
            const float s = std::sin(static_cast<float>(box.objectId) + g_noiseOffset[0] * 12.9898f +
                                     g_noiseOffset[1] * 78.233f) *
                            43758.547f;
            return s - std::floor(s);
        }();
        // Stays 0 on a paused frame or with a divisor that is not positive, which also silences
        // the wave below.
        float speed = 0.0f;
        if (dt > 0.0f && fade[3] > 0.0f) {
            float moved = 0.0f;
            for (int k = 0; k < 3; ++k)
                moved += (box.center[k] - box.prevCenter[k]) * (box.center[k] - box.prevCenter[k]);
            // moved is a squared distance, so the result grows with the square of the step. A move
            // of 0.1 in 1/60 second with a divisor of 3 gives 0.01 * 60 / 3 = 0.2; the cap is 1.
            speed = std::fmin(1.0f, moved / dt / fade[3]);
        }
        // While the clock runs from 0 to the period, the time part of the angle runs through one
        // full turn, so the clock's wrap does not show as a jump. An object at rest has speed 0
        // and gets no wave.
        const float wave =
            period > 0.0f ? std::sin((block.m_velocityTime * 6.2831855f + noise) / period) * fade[0] * speed
                          : 0.0f;
        float* rec = records[n];
        // Position on the map from 0 to 1 in x, with 0.5 at the origin.
        rec[0] = (center[0] - origin[0] + width * 0.5f) / width;
        // Equals 0.5 minus the z distance over the depth, so it falls as z grows. With a depth of
        // 40, a centre 10 units ahead in z gives (10 - 20) * (-1 / 40) = 0.25.
        rec[1] = (center[2] - origin[2] - depth * 0.5f) * (-1.0f / depth);
        // World heights of the shape's top and bottom, from the vertical reach of the rotated box.
        rec[2] = center[1] + halfHeight;
        rec[3] = center[1] - halfHeight;
        // Inverse of the radius in map units, whose direct form is stored in element 7. A zero
        // radius gives 0 instead of infinity.
        rec[4] = r != 0.0f ? width / r : 0.0f;
        rec[5] = wave;
        rec[6] = halfLength * waveStrength;
        rec[7] = r / width;
        ++n;
    }
    // The pointers go into the block together with the final count, so a reader of the block sees
    // only filled entries.
    block.m_velocitySources = transforms;
    block.m_velocitySourceRecords = records;
    block.m_velocitySourceCount = n;
}

// Derives the block's camera, shadow, jitter, sun and probe values from the current camera. The
// order matters inside: the old matrices are saved before the new ones arrive, and the sun is
// projected with the jittered projection.
void UpdateCamera(CRenderPipeline& block, CCamera& camera, const POST_EFFECT_SETTINGS& settings) {
    const TVector3 eye = camera.GetEye();
    const TVector3 ref = camera.GetRef();
    block.m_cameraPos[0] = eye.x;
    block.m_cameraPos[1] = eye.y;
    block.m_cameraPos[2] = eye.z;
    const TVector3 dir = NormalizeVec3(SubVec3(ref, eye));
    block.m_cameraDir[0] = dir.x;
    block.m_cameraDir[1] = dir.y;
    block.m_cameraDir[2] = dir.z;

    const float n = camera.GetNear();
    const float f = camera.GetFar();
    const float range = f - n;
    // Equal near and far planes would divide by zero, so the first three values then keep their
    // last state. Near 1 and far 101 give 2 * 101 / 100 / 100 = 0.0202, then 1.02 and 0.01.
    if (range != 0.0f) {
        block.m_depthParams[0] = 2.0f * n * f / range / range;
        block.m_depthParams[1] = (n + f) / range;
        block.m_depthParams[2] = n / range;
    }
    block.m_depthParams[3] = 0.0f;
    block.m_nearZ = n;
    block.m_farZ = f;
    // The field of view is in radians and vertical; multiplying by the aspect gives the horizontal
    // half-tangent.
    const float t = std::tan(camera.GetFov() * 0.5f);
    block.m_tanHalfFov = t;
    block.m_tanHalfFovAspect = camera.GetAspect() * t;
    block.m_fovY = camera.GetFov();
    block.m_aspect = camera.GetAspect();

    const TMatrix44 view = camera.UpdateView();
    const TMatrix34& world = camera.GetWorldMatrix();
    block.m_cameraWorld = GetIdentityMatrix44();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) block.m_cameraWorld.m[r][c] = world.m[r][c];
    // Column 1 of the view rotation is the world's y axis as seen in view space.
    for (int r = 0; r < 3; ++r) block.m_viewUp[r] = view.m[r][1];

    // Turns a view-space direction into texture coordinates: x from -1 to 1 becomes 0 to 1, while
    // y is flipped, so straight up gives 0. Only the rotation of the view enters, with 0.5 as the
    // offset.
    const float scale[3] = {0.5f, -0.5f, 0.5f};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) block.m_screenTexMatrix.m[r][c] = view.m[r][c] * scale[r];
        block.m_screenTexMatrix.m[r][3] = 0.5f;
    }

    const float hx = dir.x;
    const float hz = dir.z;
    const float hlen = std::sqrt(hx * hx + hz * hz);
    // The yaw matrix uses the view direction with its height removed. A direction of (0.48, -0.8,
    // 0.36) has a flat length of 0.6 and gives the forward vector (0.8, 0, 0.6).
    if (hlen > 0.0f) {
        const TVector3 forward(hx / hlen, 0.0f, hz / hlen);
        MakeLookAtBasis(block.m_cameraYawMatrix, TVector3(), forward, TVector3(0.0f, 1.0f, 0.0f));
    } else {
        // Looking straight up or down leaves no heading and makes the world's up parallel to the
        // direction, so the basis takes the camera's negated up vector.
        const TVector3 up = camera.GetUp();
        MakeLookAtBasis(block.m_cameraYawMatrix, TVector3(), dir, TVector3(-up.x, -up.y, -up.z));
    }
    // The translation is cleared so the matrix holds rotation only.
    block.m_cameraYawMatrix.m[0][3] = block.m_cameraYawMatrix.m[1][3] = block.m_cameraYawMatrix.m[2][3] =
        0.0f;

    // Shadows.
    CLightData* light = block.m_lightData;
    if (light != nullptr) light->Finalize(nullptr);
    SHADOW_CAMERA_RECORD record{};
    FillShadowCameraRecord(block, record, camera);
    ComputeShadowCascades(block, &block.m_shadowMatrices[0], &block.m_shadowMatrices[4],
                          &block.m_shadowMatrices[2], record);
    // The main light carries the pair as its shadow view and projection (a main light that is not
    // registered, or no manager, gets nothing).
    if (CLightManager* lights = GetLightManager(); lights != nullptr)
        lights->SetShadowMatrices(block.m_mainLightIndex, block.m_shadowMatrices[0],
                                  block.m_shadowMatrices[1]);
    ComputeCullCascades(block, &block.m_shadowMatrices[8], &block.m_shadowMatrices[6], record);
    if (light != nullptr) {
        light->Finalize(&camera);
        // The scene shaders look their shadows up through the map light block: it carries the
        // two cascades' world-to-light matrices of this frame (after Finalize, which may copy the
        // default light's over them).
        light->m_params.mapLight.shadowMatrices[0] = block.m_shadowMatrices[0];
        light->m_params.mapLight.shadowMatrices[1] = block.m_shadowMatrices[1];
    }

    // Offset in shadow-map texels, divided by the map size to get texture units: 0.5 on a 2048 map
    // gives about 0.000244. A map without a size gets 0.
    float texel[2] = {0.5f, 0.5f};
    ReadLightValue(light, LightProperty<"shadowTexel"_h>(), texel, sizeof(texel));
    for (int k = 0; k < 2; ++k)
        block.m_shadowTexelScale[k] =
            block.m_shadowMapSize[k] > 0.0f ? texel[k] / block.m_shadowMapSize[k] : 0.0f;

    // The last frame's matrices must be saved before the next lines replace them. The saved
    // projection still contains the jitter of its own frame.
    block.m_prevView = block.m_view;
    block.m_prevProjection = block.m_projection;
    block.m_view = view;
    block.m_projection = camera.GetProjection();

    const CTextureView& temp = block.m_views[5];
    const float w = static_cast<float>(temp.GetWidth());
    const float h = static_cast<float>(temp.GetHeight());
    // When either side is over its limit, both sides are replaced by the limits; the size is not
    // scaled in proportion.
    if (w > kPipelineRenderWidthLimit || h > kPipelineRenderHeightLimit) {
        block.m_renderSize[0] = kPipelineRenderWidthLimit;
        block.m_renderSize[1] = kPipelineRenderHeightLimit;
    } else {
        block.m_renderSize[0] = w;
        block.m_renderSize[1] = h;
    }
    block.m_frameWord = 0;

    // Jitter.
    block.m_jitter[0] = block.m_jitter[1] = 0.0f;
    // The sub-pixel offset is only for single-sampled rendering, so the sample count of the main
    // target's first colour texture is checked, with a null test at each step.
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    RenderTarget* main = unit != nullptr ? unit->GetDisplayTarget(kRT_Main) : nullptr;
    const bool multisampled = main != nullptr && main->colors != nullptr &&
                              main->colors[0].texture != nullptr &&
                              main->colors[0].texture->GetDesc().samples.count > 1;
    const float mw = static_cast<float>(block.m_views[kViewMainColor0].GetWidth());
    const float mh = static_cast<float>(block.m_views[kViewMainColor0].GetHeight());
    // The frame's anti-aliasing switch as the post chain will see it (the effective switches are
    // copied later in the stage).
    const bool aaOn = settings.GetSwitch(kSwitchAA) != 0 && settings.settingAA != 0;
    // The size tests protect the divisions by mw and mh. If any condition fails, the jitter stays
    // at the zero set above and the projection is left untouched.
    if (!multisampled && aaOn && mw > 0.0f && mh > 0.0f) {
        float ox = 0.0f;
        float oy = 0.0f;
        if (settings.aaType == 1) {
            GetHaltonJitter(block.m_frameCount, &ox, &oy);
            ox *= block.m_taaJitterSize[0];
            oy *= block.m_taaJitterSize[0];
        } else if (settings.aaType == 4) {
            // Alternates between two opposite points on a diagonal: even frames use (-0.25, 0.25)
            // and odd frames (0.25, -0.25).
            ox = (block.m_frameCount & 1) == 0 ? -0.25f : 0.25f;
            oy = -ox;
        }
        // The offset is in clip space, where a pixel is 2 / mw wide. An ox of 0.25 therefore
        // shifts the picture by an eighth of a pixel.
        block.m_jitter[0] = ox / mw;
        block.m_jitter[1] = oy / mh;
        // Projection pre-multiplied by a translation of (offset x, offset y).
        for (int c = 0; c < 4; ++c) {
            // Adding a multiple of the w row moves clip x in proportion to w, so after the
            // perspective division the shift is the same at every depth.
            block.m_projection.m[0][c] += block.m_jitter[0] * block.m_projection.m[3][c];
            block.m_projection.m[1][c] += block.m_jitter[1] * block.m_projection.m[3][c];
        }
    }

    // Sun.
    float lightDir[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    // Reads three floats; the fourth element is only padding.
    ReadLightValue(light, LightProperty<"lightDir"_h>(), lightDir, 12);
    const TMatrix44 viewProjection = Mul44(block.m_projection, block.m_view);
    // The sun is stood in for by a point along the light direction at 90 percent of the far
    // distance, which keeps it short of the far plane.
    const TVector4 p(eye.x + lightDir[0] * 0.9f * f, eye.y + lightDir[1] * 0.9f * f,
                     eye.z + lightDir[2] * 0.9f * f, 1.0f);
    TVector4 clip;
    MulMatrix44Vec4(clip, viewProjection, p);
    // Guards the division when the point lies exactly in the camera plane. A sun behind the camera
    // still gives a position, but the facing factor below is then 0, so its shafts have no colour.
    const float cw = clip.w == 0.0f ? 1e-7f : clip.w;
    // Clip range to texture range, with y flipped: the screen centre is (0.5, 0.5) and the top
    // edge has y = 0.
    block.m_sunScreenPos[0] = (clip.x / cw + 1.0f) * 0.5f;
    block.m_sunScreenPos[1] = 0.5f - (clip.y / cw) * 0.5f;
    float attenPair[2] = {1.0f, 1.0f};
    ReadLightValue(light, LightProperty<"sunShaftAtten"_h>(), attenPair, 4);
    const float s = ReadLightFloat(light, LightProperty<"sunShaftBlurScale"_h>(), 1.0f);
    block.m_sunShaftBlurScale[0] = 0.1f * s * block.m_tanHalfFovAspect;
    block.m_sunShaftBlurScale[1] = 0.1f * s * block.m_tanHalfFov;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ReadLightValue(light, LightProperty<"sunShaftColor"_h>(), color, sizeof(color));
    block.m_sunShaftAtten = attenPair[0];
    // Read into a signed local first so that a negative count can be raised to 0 before it is
    // used.
    int32_t blurCount = block.m_sunShaftBlurCount;
    ReadLightValue(light, LightProperty<"sunShaftBlurCount"_h>(), &blurCount, 4);
    block.m_sunShaftBlurCount = blurCount < 0 ? 0 : blurCount;
    const float facing = lightDir[0] * dir.x + lightDir[1] * dir.y + lightDir[2] * dir.z;
    // Fades the shafts in as the camera turns to the sun: 0 up to a facing of 0.1, full from 0.35.
    // The light's height scales the result, so a facing of 0.225 with a height of 0.8 gives 0.5 *
    // 0.8 = 0.4.
    const float v = std::fmin(1.0f, std::fmax(0.0f, (facing - 0.1f) * 4.0f)) * lightDir[1];
    for (int k = 0; k < 3; ++k) block.m_sunShaftColor[k] = color[k] * v;
    block.m_sunShaftColor[3] = v;

    // Reflection probe.
    if (block.m_reflectionProbeRequest == 1) ResetReflectionProbe();
    if (block.m_reflectionProbeRequest == 2) ClearReflectionProbe();
    // Clearing the request makes a reset or clear run once per request; the probe update below
    // runs with or without one.
    block.m_reflectionProbeRequest = 0;
    UpdateReflectionProbe(&camera);
}

// The light data's descriptor of every copied row, looked up once: the rows are read every frame.
struct ParamRowDescs {
    const PropertyDesc* descs[std::size(kParamRows)];
    ParamRowDescs() {
        for (size_t i = 0; i < std::size(kParamRows); ++i) descs[i] = FindLightProperty(kParamRows[i].hash);
    }
};

// Overwrites the block's effect parameters from the light data. Later steps of the stage change
// some of them again, so it has to run before the quality overrides, the fade-in and the reset.
void CopyScreenEffects(CRenderPipeline& block, const POST_EFFECT_SETTINGS& settings) {
    // Built on the first call and kept for the rest of the program, so the name lookups are not
    // repeated.
    static const ParamRowDescs s_rows;
    const CLightData* light = block.m_lightData;
    // The cast goes through PipelineFrameValues because the row offsets count from that base;
    // starting at the CRenderPipeline address would be wrong if the base did not lie at its
    // beginning.
    auto* base = reinterpret_cast<uint8_t*>(static_cast<PipelineFrameValues*>(&block));
    for (size_t i = 0; i < std::size(kParamRows); ++i) {
        const ParamCopyRow& row = kParamRows[i];
        ReadLightValue(light, s_rows.descs[i], base + row.offset, row.size);
    }
    // One copy fills a run of neighbouring float members that starts at m_taaUvOffset. Inserting
    // or reordering members in that run would send values to the wrong place.
    std::memcpy(block.m_taaUvOffset, settings.AaValues(),
                CPostEffectGlobalParam::kAaValueCount * sizeof(float));
    // Stops the build if m_smaaWeightStep is no longer twelve floats after the start of the run.
    // It checks that one distance, not the order of the members between.
    static_assert(offsetof(PipelineFrameValues, m_smaaWeightStep) -
                      offsetof(PipelineFrameValues, m_taaUvOffset) ==
                  12 * sizeof(float));
    float edge[4] = {};
    ReadLightValue(light, LightProperty<"edgeWeight1"_h>(), edge, sizeof(edge));
    // The product is positive only when both weights are non-zero with the same sign, so a zero in
    // either turns the edge pass flag off.
    block.m_edgeActive = edge[0] * edge[2] > 0.0f ? 1 : 0;
    const float riverWater = ReadLightFloat(light, LightProperty<"mapRiverWaterEnable"_h>(), 0.0f);
    block.m_riverWaterActive = riverWater > 0.1f ? 1 : 0;
    block.m_oneThirdObjects = block.m_oneThirdObjectsRequest;
}

// Lays the user's quality levels over the copied parameters. Levels 0 to 2 pick a preset row; 3
// and above turn the effect off. It must follow both CopyScreenEffects and
// UpdateEffectiveSwitches, which would otherwise overwrite its results.
void ApplyQualityOverrides(CRenderPipeline& block, POST_EFFECT_SETTINGS& settings) {
    const COptionPresetParam& presets = GetOptionPresetParam();
    if (settings.qualitySSAO < 3) {
        const OPTION_EFFECT_ROW& row = presets.m_effect[settings.qualitySSAO];
        // A sampling number of 0 in the preset means no override, so the light data's value stays.
        // The blur type is different: 0 is a real value there, and a negative one means no
        // override.
        if (row.SSAO_samplingNum != 0) block.m_ssaoSamplingNum = row.SSAO_samplingNum;
        if (row.SSAO_boke >= 0) block.m_ssaoBokeType = static_cast<uint8_t>(row.SSAO_boke);
    } else {
        settings.SetEffectiveSwitch(kSwitchSSAO, 0);
    }
    if (settings.qualityMotionBlur < 3) {
        const OPTION_EFFECT_ROW& row = presets.m_effect[settings.qualityMotionBlur];
        if (row.Blur_loopCount != 0) block.m_motionBlurLoopCount = row.Blur_loopCount;
        // Zero is a real override for the alpha and removes the blur; only a negative value keeps
        // the light data's alpha.
        if (!(row.Blur_blurAlpha < 0.0f)) block.m_motionBlurAlpha = row.Blur_blurAlpha;
    } else {
        settings.SetEffectiveSwitch(kSwitchMotionBlur, 0);
    }
    if (settings.qualitySSR < 3) {
        const OPTION_EFFECT_ROW& row = presets.m_effect[settings.qualitySSR];
        if (row.SSR_samplingNum > 0.0f) block.m_ssrSamplingNum = row.SSR_samplingNum;
    } else {
        settings.SetEffectiveSwitch(kSwitchSSR, 0);
    }
    // These settings can only take an effect away. A non-zero setting leaves the effective switch
    // as the switch stacks made it.
    if (settings.settingAA == 0) settings.SetEffectiveSwitch(kSwitchAA, 0);
    if (settings.settingBloom == 0) settings.SetEffectiveSwitch(kSwitchBloom, 0);
    if (settings.settingDOF == 0) settings.SetEffectiveSwitch(kSwitchDOF, 0);
    if (settings.settingSunShaft == 0) settings.SetEffectiveSwitch(kSwitchSunShaft, 0);
}

}  // namespace main_stage_detail

using namespace main_stage_detail;

// The user pointer is handed back to the provider on every call and is not owned here, so it must
// stay valid while the provider is set. A null provider ends the supply of boxes.
void SetShapeBoxProvider(ShapeBoxProvider provider, void* user) {
    g_shapeProvider = provider;
    g_shapeUser = user;
}

void SetCharaEdgeFadeSwitch(uint8_t on) {
    g_charaEdgeFade = on;
}

// The pattern repeats every 8 frames, so frame 8 gives the same pair as frame 0. The raw table
// values come back unscaled, and both pointers are written without a check.
void GetHaltonJitter(uint32_t frame, float* outX, float* outY) {
    *outX = kHalton[frame % 8][0];
    *outY = kHalton[frame % 8][1];
}

void CRenderPipeline::SceneStage() {
    CRenderPipeline& block = *this;
    POST_EFFECT_SETTINGS& settings = *GetPostEffectSettings();
    CLightData* light = block.m_lightData;
    const float dt = GetLightTimeStep(light);

    // 1-2.
    ++block.m_frameCount;
    // Goes back to 0 every frame, so the 1 set further down marks only the frame in which a
    // capture ends.
    block.m_captureToggle = 0;
    block.ApplyEffectSources();

    // 3-4.
    CCamera* camera = GetCurrentCamera();
    // Without a camera the block keeps the matrices and sun values of the last frame that had one.
    if (camera != nullptr) UpdateCamera(block, *camera, settings);
    block.m_matrixBlock = GetIdentityMatrix44();

    // 5: screen-effect copies.
    CopyScreenEffects(block, settings);

    // 6: capture.
    CTextureView& capture = block.m_views[kViewCapture];
    // The request has dropped while a capture is still active: let go of the view and signal the
    // end for this frame.
    if (block.m_captureActive != 0 && block.m_captureRequest == 0) {
        capture.Release();
        block.m_captureToggle = 1;
    }
    // The request is new: bind the view to colour surface 6 of the work target. A request that
    // stays up does not come here again.
    if (block.m_captureRequest != 0 && block.m_captureActive == 0) {
        CDeviceUnit* unit = GetCurrentDeviceUnit();
        RenderTarget* work = unit != nullptr ? unit->GetDisplayTarget(kRT_Work) : nullptr;
        capture.Release();
        if (work != nullptr) capture.SetColorTarget(work, 6);
    }
    // Must come after both tests, which detect a change by comparing the request with the state of
    // the frame before.
    block.m_captureActive = block.m_captureRequest;

    // 7: the effective switches from the switch stacks at their current depth.
    settings.UpdateEffectiveSwitches();

    // 8: vignette texture follows its request.
    block.SetPack(CRenderPipeline::kPackVignette, block.GetPack(CRenderPipeline::kPackVignetteRequest));

    // 9.
    if (g_charaEdgeFade == 0) block.m_charaEdgeFadeBegin = block.m_charaEdgeFadeEnd = 0.0f;

    // 10-11: shape sources.
    const PIPELINE_SHAPE_BOX* boxes = nullptr;
    const uint32_t boxCount = g_shapeProvider != nullptr ? g_shapeProvider(&boxes, g_shapeUser) : 0;
    // A count without an array is treated as zero boxes, so a provider that leaves the pointer
    // null cannot cause a null access.
    BuildFootSources(block, camera, boxes, boxes != nullptr ? boxCount : 0);
    BuildVelocitySources(block, camera, boxes, boxes != nullptr ? boxCount : 0, dt);

    // 12: lens flare: the light's flare table, then the header (pack, enable value, direction).
    if (light != nullptr) {
        // The table is copied before the header is set, and its sun direction is the starting
        // value for the read of the light direction.
        CLensFlare::CopyLightParams(&block.m_lensFlare, &light->m_lensFlare);
        float lightDir[3] = {block.m_lensFlare.m_sunDir[0], block.m_lensFlare.m_sunDir[1],
                             block.m_lensFlare.m_sunDir[2]};
        ReadLightValue(light, LightProperty<"lightDir"_h>(), lightDir, sizeof(lightDir));
        block.m_lensFlare.SetHeader(block.GetPack(CRenderPipeline::kPackLensFlare),
                                    light->m_lensFlare.flare_enable, lightDir);
    } else {
        // No light data: no flare (the update below then clears the sun-in-view state).
        block.m_lensFlare.SetHeader(nullptr, 0.0f, nullptr);
    }
    UpdatePipelineLensFlare(block, dt, GetPipelineLensFlareFrame());

    // 13: per-frame motion at 60 frames per second; a paused frame keeps the copied value.
    if (dt > 0.0f) block.m_motionBlurScale = block.m_motionBlurScale / dt * (1.0f / 60.0f);

    // 14.
    if (block.m_applySwitchesRequest != 0) {
        static constexpr uint32_t kEnableNames[kPostEffectSwitchCount] = {
            "enableAA"_h,        "enableSSAO"_h,       "enableSSR"_h,        "enableTonemap"_h,
            "enableDoF"_h,       "enableSunShaft"_h,   "enableVignette"_h,   "enableBloom"_h,
            "enableLensFlare"_h, "enableMotionBlur"_h, "enableDyingEffect"_h};
        for (uint32_t s = 0; s < kPostEffectSwitchCount; ++s) {
            // The base switch is the starting value, so it is written back as it was when the read
            // supplies nothing. The name table must keep the order of PostEffectSwitch, since s
            // indexes both.
            uint8_t on = settings.GetBaseSwitch(static_cast<PostEffectSwitch>(s));
            ReadLightValue(light, kEnableNames[s], &on, 1);
            SetRenderEffectBaseEnable(static_cast<int32_t>(s), on != 0 ? 1 : 0);
        }
        // The switches are taken over once per request, so later changes to the base switches are
        // not overwritten every frame.
        block.m_applySwitchesRequest = 0;
    }

    // 15.
    ApplyQualityOverrides(block, settings);

    // 16: the character light direction, normalised in place.
    if (block.m_baseLightData != nullptr) {
        TVector3& dir = block.m_baseLightData->m_params.chara.charaLightDir;
        // A zero vector is left alone, because it has no direction to normalise.
        if (LengthVec3(dir) > 0.0f) dir = NormalizeVec3(dir);
    }

    // 17: the character light's block of the last frame is stale once its source values are
    // refreshed; the scene bindings make the new one.
    UpdateFrameUniform(block);
    SetCharaLightFrameBlock(nullptr);

    // 18.
    block.m_historyView = block.m_historyView == kViewHistory0 ? kViewHistory1 : kViewHistory0;
    // Lowered here and raised again by the reset below, so the flag holds for just the frame that
    // handles a reset.
    block.m_historyInvalid = 0;

    // 19: fade-in after a reset; skipped while the frame time or the fade time is not positive.
    if (block.m_motionFadeIn < 1.0f) {
        // With a fade time of 0.5 seconds and a step of 1/60, each frame adds about 0.033, so the
        // blur is back after 30 frames.
        if (dt > 0.0f && block.m_motionBlurResetFadeInTime > 0.0f)
            block.m_motionFadeIn =
                std::fmin(1.0f, block.m_motionFadeIn + dt / block.m_motionBlurResetFadeInTime);
        // Scales the alpha left by the quality override, so the fade also applies to a preset's
        // value.
        block.m_motionBlurAlpha *= block.m_motionFadeIn;
    }

    // 20.
    if (block.m_resetRequest != 0) {
        // The reset comes late in the stage on purpose: it must win over the copied, overridden
        // and faded values above.
        block.m_taaTemporalBlendRate = 1.0f;
        block.m_ssrTemporalBlendRate = 0.0f;
        block.m_motionBlurScale = 0.0f;
        block.m_motionBlurAlpha = 0.0f;
        // Starts the fade-in over, which the step above picks up from the next frame on.
        block.m_motionFadeIn = 0.0f;
        // The release order makes the writes before it visible to a thread that reads the 0 with
        // an acquire load.
        block.m_luminanceState.store(0, std::memory_order_release);
        // The next frame raises this to 1 before it is used, so the jitter pattern starts again at
        // the second table entry.
        block.m_frameCount = 0;
        block.m_resetRequest = 0;
        block.m_historyInvalid = 1;
        block.m_tonemapReset = 1.0f;
        RequestOmnidirectionalShadowUpdate();
    }

    // Has to stay the last step: the values are published as they stand here, so a change made
    // after it would miss this frame's publish.
    block.PublishFrame();
}

}  // namespace varo
