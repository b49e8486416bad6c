// Records of the model draw lists: what a model shows the draw list (its draw view: mesh groups
// with meshes stored by ascending priority, materials, bounds, matrices), the list node, the
// draw-range request and the hook record. Plain data: the model subsystem fills a DRAW_MODEL and
// keeps it (and everything it points to) unchanged from its Add until the frame's EndFrame,
// because the draw workers read it while the main thread goes on. The lists themselves are the
// pipeline's (engine/pipeline/model_draw_list.h); the records sit here so that models and effects
// can fill them without the pipeline.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

class CDrawContext;
class CVertexBuffer;
class CIndexBuffer;
class CUniformBlock;
class CTextureView;
struct OcclusionQueryEntry;

// Pass kinds of a draw-range request.
inline constexpr uint8_t kDrawPassColor = 0;
inline constexpr uint8_t kDrawPassShadow = 1;
inline constexpr uint8_t kDrawPassDepth = 2;
inline constexpr uint32_t kDrawPassKindCount = 3;

inline constexpr uint32_t kMaxDrawHooks = 8;
inline constexpr uint32_t kMaxDrawMeshGroups = 8;
inline constexpr uint32_t kMaxDrawMaterialSamplers = 4;
inline constexpr uint32_t kMaxDrawMaterialTextures = 4;

// Mesh flag bits.
inline constexpr uint8_t kDrawMeshNotInColorOrDepth = 0x04;  // excluded from kinds 0 and 2
inline constexpr uint8_t kDrawMeshNotInShadow = 0x08;  // excluded from kind 1

// Model flag bits.
inline constexpr uint16_t kDrawModelBackground = 0x01;  // the model itself: colour passes only, never culled
inline constexpr uint16_t kDrawModelResBackground = 0x02;  // the same, marked on its resource
inline constexpr uint16_t kDrawModelAlwaysDraw = 0x04;  // never culled
inline constexpr uint16_t kDrawModelCastShadow = 0x08;
inline constexpr uint16_t kDrawModelBoneBox = 0x10;  // skinned or attached: sort by boneBoxCentre
inline constexpr uint16_t kDrawModelRegistered = 0x20;  // set by DrawObjectList::Add

// A material as the draw list applies it.
struct DRAW_MATERIAL {
    uint16_t program = 0;  // shader-library program index
    uint32_t stateMask = 0;  // bit i: render-state byte i is given by stateBytes[i]
    uint8_t stateBytes[32] = {};
    uint8_t samplerCount = 0;  // records for sampler slots 0..count-1
    uint8_t samplers[kMaxDrawMaterialSamplers][15] = {};
    uint8_t textureCount = 0;  // model texture-table indices bound to pixel slots 0..count-1
    uint16_t textures[kMaxDrawMaterialTextures] = {};
    TVector4 colors[3];  // the model's material-table colours
};

// A texture-table entry of a model.
struct DRAW_TEXTURE {
    const CTextureView* view = nullptr;
    const void* texture = nullptr;
};

// A mesh's own instance list: instance records as a shader-readable buffer.
struct DRAW_INSTANCE_LIST {
    uint32_t count = 0;
    const CUniformBlock* instances = nullptr;
    // Set: the indirect technique is used and the draw takes its counts from this buffer (five
    // u32 at indirectOffset, written by the instance-culling passes), not from `count`.
    const CUniformBlock* indirectArgs = nullptr;
    uint32_t indirectOffset = 0;
};

struct DRAW_MESH {
    uint16_t priority = 0;  // 0-63 for draw ranges; 64 and above pass every mask
    uint8_t flags = 0;  // kDrawMeshNotIn*
    uint8_t billboard = 0;  // 0 none, 1 face the camera, 2 turn about the own up axis, 3 screen-aligned
    uint32_t layerBits = 0xFFFFFFFFu;  // bit n: drawn for model layer n
    uint16_t index = 0;  // mesh number in the model (per-draw constants, hidden bits)
    uint16_t firstMaterial = 0;  // into the group's material table
    uint16_t materialCount = 0;
    const TVector4* colorOverride = nullptr;  // three vectors replacing the material colours
    TVector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};  // own rotation applied to billboards of kinds 1 and 3
    const OcclusionQueryEntry* predicate = nullptr;  // query of an earlier frame, or null
    const DRAW_INSTANCE_LIST* instances = nullptr;
    const CVertexBuffer* vertices = nullptr;
    const CIndexBuffer* indices = nullptr;
    const uint16_t* bonePalette = nullptr;  // model bone numbers written per draw
    uint16_t paletteCount = 0;
};

// A mesh group (a mesh resource's meshes), stored by ascending priority.
struct DRAW_MESH_GROUP {
    const DRAW_MESH* meshes = nullptr;
    uint16_t meshCount = 0;
    const DRAW_MATERIAL* materials = nullptr;
    uint16_t materialCount = 0;
    uint64_t prioritySet = 0;  // bit p: some mesh has priority p
    uint8_t loaded = 0;
};

struct DRAW_MODEL;
// Sets up a material's textures, samplers and blocks for a draw; false skips the material.
using DrawMaterialSetupFn = bool (*)(CDrawContext& context, const DRAW_MODEL& model,
                                     const DRAW_MATERIAL& material, void* user);

// The draw view of one model instance.
struct DRAW_MODEL {
    const DRAW_MESH_GROUP* groups = nullptr;
    uint8_t groupCount = 0;
    uint8_t layer = 0;  // bit number tested in each mesh's layer bits
    int8_t fixedPriority = 0;  // >= 0: every mesh draws at it; < 0: mesh priority + offset
    uint8_t priorityOffset = 0;
    uint16_t flags = kDrawModelCastShadow;
    TVector3 boxCentre{0, 0, 0};  // model space
    TVector3 boxHalf{0, 0, 0};
    TVector3 boneBoxCentre{0, 0, 0};  // world space, used with kDrawModelBoneBox
    TMatrix34 world{};
    TMatrix34 prevWorld{};
    const TMatrix34* boneMatrices = nullptr;  // world matrices per bone
    const TMatrix34* bindMatrices = nullptr;  // inverse bind per bone
    uint16_t boneCount = 0;
    const CUniformBlock* boneBuffer = nullptr;  // dynamic structured buffer of 48-byte rows
    TVector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    const DRAW_TEXTURE* textures = nullptr;
    uint16_t textureCount = 0;
    const uint8_t* meshHiddenKinds = nullptr;  // per mesh index: bit k = hidden in pass kind k
    uint16_t meshHiddenCount = 0;
    DrawMaterialSetupFn setupMaterial = nullptr;  // null: textures bound from the texture table
    void* setupUser = nullptr;
};

// One registered model.
struct DRAW_OBJECT_NODE {
    DRAW_MODEL* model;
    void* owner;
    uint8_t doneMask;  // bit k: already drawn for pass kind k
    const uint8_t* hiddenKinds;  // the node's per-mesh visibility of this frame
    uint16_t hiddenCount;
    DRAW_OBJECT_NODE* previous;
    DRAW_OBJECT_NODE* next;
};

// What a draw-range request draws; copied into frame memory when made.
struct DRAW_RANGE_REQUEST {
    void (*preDraw)(CDrawContext* context) = nullptr;
    uint8_t passKind = kDrawPassColor;
    uint16_t first = 0;
    uint16_t end = 0xFFFF;  // exclusive
    uint64_t mask = ~uint64_t{0};
    uint32_t order = 0;  // 1 nearest first, 0 farthest first
    uint8_t extra = 0;
};

// What a draw hook receives; the hook answers whether it has work at a later priority.
struct DRAW_HOOK_ARGS {
    CDrawContext* context;
    uint8_t passKind;
    uint16_t priority;
};
using DrawObjectHookFn = bool (*)(const DRAW_HOOK_ARGS& args);

// The list callback: stage 0 before a range draws, stage 1 after.
using DrawObjectListCallback = void (*)(CDrawContext& context, uint32_t stage, void* user);

// The texture-filtering sampler override a list callback copies into the draw context.
struct SAMPLER_OVERRIDE_RECORD {
    uint32_t filterBits = 255;  // 255: none
    uint8_t anisotropyFloor = 255;
    uint8_t enabled = 0;
};

}  // namespace varo
