// Reference-loop animation parameters: sizing the list, advancing sources and applying the list.
#include "engine/model/anime/ref_loop_anime.h"

#include "engine/object/property/property.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/motion_sampling.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"

namespace varo {
namespace ref_loop_detail {
using Config = CReferenceLoopAnime::REF_CONFIG;
using Param = Config::PARAM;
constexpr float kDegreesToRadians = 0.017453292f;
}  // namespace ref_loop_detail

// Frees with the same masked area id that CopyInRefParamNum allocates with, so allocatorId must
// not change while an array is held. Pointer and count are cleared together, which makes a second
// call harmless.
void ReleaseRefParams(CReferenceLoopAnime::REF_CONFIG* config) {
    if (config == nullptr) return;
    if (config->REF_PARAM != nullptr) FreeToAllocator(config->REF_PARAM, config->allocatorId & 0x7Fu);
    config->REF_PARAM = nullptr;
    config->paramListNum = 0;
}

bool CopyInRefParamNum(const PropertyDesc*, void* object, const void* source, uint32_t, uint32_t) {
    using namespace ref_loop_detail;
    if (object == nullptr || source == nullptr) return true;
    Config* config = static_cast<Config*>(object);
    uint32_t count = 0;
    // Copied bytewise, because the source pointer carries no promise of alignment.
    std::memcpy(&count, source, sizeof count);
    // A repeated count replaces the array: the old one goes back first, so nothing leaks.
    ReleaseRefParams(config);
    if (count == 0) return true;
    void* block = AllocateFromAllocator(static_cast<uint64_t>(count) * sizeof(Param),
                                        config->allocatorId & 0x7Fu, ALLOC_ALIGN{16, 0});
    if (block == nullptr) return true;  // count stays 0: nobody walks a null array
    // Zeroes the padding too. The constructors below then set the member defaults, so each source
    // starts null, which GetRefSourceValue reads as 0.
    std::memset(block, 0, static_cast<size_t>(count) * sizeof(Param));
    Param* params = static_cast<Param*>(block);
    for (uint32_t i = 0; i < count; ++i) ::new (&params[i]) Param();
    // Array and count are set together, after the last element is constructed.
    config->REF_PARAM = params;
    config->paramListNum = count;
    return true;
}

void AdvanceRefLoopFrame(CReferenceLoopAnime::SourceState* state,
                         const CReferenceLoopAnime::AdvanceRequest& request) {
    // The negated test refuses a NaN delta as well as zero and negative ones; the state then keeps
    // its frame and transform.
    if (state == nullptr || request.anime == nullptr || !(request.deltaTime > 0.0f)) return;
    if (request.motion >= request.anime->GetMotionCount()) return;
    const ANIME_MOTION& motion = request.anime->GetMotion(request.motion);
    // With a frame rate of 30, a delta of 0.5 and a speed of 2, the frame moves on by 30.
    float frame = state->frame + static_cast<float>(motion.frameRate) * request.deltaTime * request.speed;
    // The end frame itself is kept: with end 30, a frame of 30 stays, while 75 folds to 45 and
    // then to 15.
    if (motion.endFrame != 0 && frame > motion.endFrame) {
        const float end = static_cast<float>(motion.endFrame);
        // Folded by repeated subtraction; a huge step folds by the remainder so the loop stays short.
        if (frame > end * 64.0f) {
            // With end 30, frame 2000 is past 1920 and becomes 20. Frame 1950 leaves remainder 0,
            // which is raised to 30 to match the repeated subtraction, which stops at the end
            // frame.
            frame = std::fmod(frame, end);
            if (frame == 0.0f) frame = end;
        }
        while (frame > end) frame -= end;
    }
    state->frame = frame;
    SampleSingleTrack(*request.anime, &state->transform, request.motion, request.bone, frame);
}

// Each rotation kind converts the whole rotation to Euler angles and keeps one of them, so three
// rotation parameters on one source convert it three times.
float GetRefSourceValue(const AnimeTransform* transform, uint32_t kind) {
    if (transform == nullptr) return 0.0f;
    switch (kind) {
        case kRefTranslateX:
            return transform->translation.x;
        case kRefTranslateY:
            return transform->translation.y;
        case kRefTranslateZ:
            return transform->translation.z;
        case kRefRotateX:
            return MatrixToEuler(transform->rotation).x;
        case kRefRotateY:
            return MatrixToEuler(transform->rotation).y;
        case kRefRotateZ:
            return MatrixToEuler(transform->rotation).z;
        case kRefScaleX:
            return transform->scale.x;
        case kRefScaleY:
            return transform->scale.y;
        case kRefScaleZ:
            return transform->scale.z;
        default:
            return 0.0f;
    }
}

// Starts from a full copy of the input and overwrites only the components that parameters name.
// They apply in list order, so of two parameters with the same target the later one wins. A null
// list leaves a plain copy.
void ApplyRefParamsToBoneTransform(AnimeTransform* out, const AnimeTransform& in,
                                   const CReferenceLoopAnime::REF_CONFIG::PARAM* params, uint32_t count) {
    using namespace ref_loop_detail;
    if (out == nullptr) return;
    const AnimeTransform source = in;  // out may be in
    out->scale.x = source.scale.x, out->scale.y = source.scale.y, out->scale.z = source.scale.z;
    out->rotation = source.rotation;
    out->translation.x = source.translation.x, out->translation.y = source.translation.y,
    out->translation.z = source.translation.z;
    if (params == nullptr) return;
    // Euler angles are made only when a rotation target turns up. Without one, the copied rotation
    // stays exactly as it was, with no trip through angles and back.
    bool rotationSet = false;
    TVector3 angles{};
    for (uint32_t i = 0; i < count; ++i) {
        const Param& p = params[i];
        const float v = GetRefSourceValue(p.source, p.SRC_TYPE);
        switch (p.TRG_TYPE) {
            case kRefTranslateX:
                out->translation.x = v;
                break;
            case kRefTranslateY:
                out->translation.y = v;
                break;
            case kRefTranslateZ:
                out->translation.z = v;
                break;
            case kRefScaleX:
                out->scale.x = v;
                break;
            case kRefScaleY:
                out->scale.y = v;
                break;
            case kRefScaleZ:
                out->scale.z = v;
                break;
            case kRefRotateX:
            case kRefRotateY:
            case kRefRotateZ: {
                // Read from the incoming rotation on the first rotation target only. Axes that no
                // parameter names keep their angle, and a second rotation target does not wipe out
                // the first one's axis.
                if (!rotationSet) angles = MatrixToEuler(source.rotation);
                rotationSet = true;
                const float radians = v * kDegreesToRadians;
                if (p.TRG_TYPE == kRefRotateX) angles.x = radians;
                if (p.TRG_TYPE == kRefRotateY) angles.y = radians;
                if (p.TRG_TYPE == kRefRotateZ) angles.z = radians;
                break;
            }
            // Texture kinds have no bone component to write and fall through here unused.
            default:
                break;
        }
    }
    // Rebuilt once after the loop, when all three angles are final.
    if (rotationSet) out->rotation = MakeQuatFromEulerXYZ(angles.x, angles.y, angles.z);
}

void ApplyRefParamsToTexTransforms(TexTransform* entries, uint32_t entryCount,
                                   const CReferenceLoopAnime::REF_CONFIG::PARAM* params, uint32_t count) {
    using namespace ref_loop_detail;
    if (entries == nullptr || params == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) {
        const Param& p = params[i];
        // Lets only kinds 10 to 14 through, so bone kinds in a mixed list do nothing here and the
        // default case below can only be kRefTexRotate.
        if (p.TRG_TYPE < kRefTexOffsetU || p.TRG_TYPE > kRefTexRotate) continue;
        if (p.texTransformEntry >= entryCount) continue;
        const float v = GetRefSourceValue(p.source, p.SRC_TYPE);
        TexTransform& e = entries[p.texTransformEntry];
        switch (p.TRG_TYPE) {
            case kRefTexOffsetU:
                e.offsetU = v;
                break;
            case kRefTexOffsetV:
                e.offsetV = v;
                break;
            case kRefTexScaleU:
                e.scaleU = v;
                break;
            case kRefTexScaleV:
                e.scaleV = v;
                break;
            default:
                e.rotation = v * kDegreesToRadians;
                break;
        }
    }
}

}  // namespace varo

namespace varo {

// clang-format off
VARO_PROPERTY_TABLE(CReferenceLoopAnime::REF_CONFIG::PARAM, nullptr){
    // The members source, texTransformEntry and sourceNumber have no entry here, so this table
    // does not let data set the pointer or the index.
    VARO_PROP(SRC_TYPE),
    VARO_PROP(TRG_TYPE),
    VARO_PROP(TEX_IDX),
    VARO_PROP(MOTION_SPEED),
} VARO_PROPERTY_TABLE_END;

// "REF_PARAM_NUM" has no member of its own: it is written only, through its copy-in, which
// sizes the list (its descriptor sits on the count it sets). "paramListNum" is read-only: the
// count that sizes the parameter array is never written from data, so a file cannot count more
// parameters than the array holds.
VARO_PROPERTY_TABLE(CReferenceLoopAnime::REF_CONFIG, nullptr){
    VARO_PROP(SRC_ANIME_BONE_CRC),
    VARO_PROP(TRG_MODEL_BONE_CRC),
    VARO_PROP(TRG_MODEL_MATERIAL_CRC),
    VARO_PROP_FULL(paramListNum, "REF_PARAM_NUM", nullptr, &CopyInRefParamNum, 0, 0, 0),
    VARO_PROP_COUNTED(REF_PARAM, "paramListNum"),
    VARO_PROP_RO(paramListNum),
} VARO_PROPERTY_TABLE_END;
// clang-format on

}  // namespace varo
