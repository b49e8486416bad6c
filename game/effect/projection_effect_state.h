// The ground decals' shared state. Projected effects: each frame a light-space projection looking
// down along the projection direction is built around the camera, the registered projected-effect
// data that the projection can see are counted by type and refresh their shader blocks, and the
// pipeline's projection passes get the matrices; a screen-space pass ("Effect_Projection_SS")
// lays the projection onto the scene. Footprints: entries held in insertion order with an age,
// the leading expired ones dropped each frame by switching to the second array, and the fade a
// footprint draws with over its life. Main thread only; the draws read frame copies.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CDeviceUnit;
class CResTexture;
class CDrawContext;
struct SHADER_PROGRAM;
}  // namespace varo

namespace vesk {

// The light-space projection's parameters: a flag, the projection direction and P1 to P7 (P6
// and P7 are added to the camera's distance).
struct LSPSM_PARAMS {
    uint32_t flag = 0;
    varo::TVector3 direction{0.0f, 1.0f, 0.0f};
    float p[7] = {15.0f, 2.0f, 30.0f, 5.0f, 8.0f, -1.0f, 10.0f};
};
// Flag 0, direction (0, 1, 0), 15, 2, 30, 5, 8, -1, 10.
void InitLspsmParams(LSPSM_PARAMS* out);

// What the projection is built from: the current camera's matrices, eye, reference point and
// distance.
struct PROJECTION_CAMERA {
    varo::TMatrix44 view;
    varo::TMatrix44 projection;
    varo::TVector3 eye{0.0f, 0.0f, 0.0f};
    varo::TVector3 ref{0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
};

// The matrices of one frame's projection.
struct PROJECTION_MATRICES {
    varo::TMatrix44 lightSpace;  // projection x view: world to the projection's clip space
    varo::TMatrix44 lightView;
    varo::TMatrix44 lightProjection;
    varo::TMatrix44 viewProjection;  // the camera's
    varo::TMatrix44 inverseViewProjection;
};
// An orthographic projection looking down the direction onto the camera's reference point: P3 is
// the half extent of the covered square, and the depth range reaches the camera's distance plus P7
// above the point and as far below. The remaining values tune a perspective warp this projection
// does not apply. A zero direction is taken as up, and a half extent of 0 or less as the default.
PROJECTION_MATRICES BuildProjectionMatrices(const PROJECTION_CAMERA& camera, const LSPSM_PARAMS& params);

// One footprint: its x, y and z axes as rows, each ending with one position component, the
// ground mask, the age in seconds and the texture of its foot.
struct FOOTPRINT_ENTRY {
    float rows[3][4] = {};
    uint32_t mask = 0;
    float age = 0.0f;
    uint32_t textureIndex = 0;
};

// A step's request for a shadow projected under the foot: the shadow's scale, the ground point the
// foot probe hit with its normal, the foot's own position, the ground's material bits, and
// whether the character's field record shows it neither visible nor shown.
struct FOOT_SHADOW_REQUEST {
    varo::TVector3 scale{1.0f, 1.0f, 1.0f};
    varo::TVector3 hitPoint;
    varo::TVector3 normal{0.0f, 1.0f, 0.0f};
    varo::TVector3 footPosition;
    uint32_t material = 0;
    uint8_t unshown = 0;
};

class ProjectionEffectState {
public:
    static constexpr uint8_t kFootprintArea = 7;
    static constexpr uint32_t kFootShadowMax = 64;

    static ProjectionEffectState& Get();

    // The projection's defaults: identity matrices, direction up, the parameters of
    // InitLspsmParams, no visible projections.
    void Reset();
    // The parameters P1 to P7 (the map's values and the script's changes).
    void SetLspsmValues(const float values[7]);
    // One frame of the projection (phase 0x8): the matrices from the camera, then every
    // registered data the projection can see refreshes its slope (dt) and shader block and counts
    // by type. The pipeline's projected-effect record takes the light view and projection.
    void PrepareProjectionFrame(const PROJECTION_CAMERA& camera, float dt);
    uint32_t GetVisibleCount(uint32_t type) const { return type < 2 ? m_visible[type] : 0; }
    const PROJECTION_MATRICES& GetMatrices() const { return m_matrices; }

    // Both footprint arrays of `capacity` entries, zeroed, from memory area 7; the list empty.
    // False (and no list) when either cannot be had.
    bool Init(uint32_t capacity);
    // Frees both arrays; the list fields go to zero.
    void Release();
    // Appends below the capacity; false when full (the footprint is dropped).
    bool AddEntry(const FOOTPRINT_ENTRY& entry);
    // A footprint of `foot` (0 "foot_01", 1 "foot_02") at `position`: the footprint scale on the
    // identity axes, turned by the rows of `matrix`, with the texture index of the foot in the
    // pipeline's footprint pack. Kept only when `mask` shares a bit with the footprint ground bits
    // and the list has room; false without the pack or for any other foot. The scale and the
    // ground bits are the projected-effect manager's tuning values ("m_baseFootSize",
    // "m_footStepGroundBit"), read at each call.
    bool AddFootprint(const varo::TMatrix44& matrix, const varo::TVector3& position, uint32_t mask, uint32_t foot);
    bool AddFootprint(const varo::TMatrix44& matrix, const varo::TVector3& position, uint32_t mask, uint32_t foot,
                      const varo::CResTexture* pack);
    // A footprint laid on ground of `normal` (tilted from the vertical onto it) and turned to
    // the heading of `facing`, its axes scaled by the footprint scale times `scale`; texture,
    // mask and room as AddFootprint.
    bool AddFootprintOriented(const varo::TVector3& scale, const varo::TVector3& facing, const varo::TVector3& normal,
                              const varo::TVector3& position, uint32_t mask, uint32_t foot,
                              const varo::CResTexture* pack);
    void ClearFootprints() { m_count = 0; }
    // Keeps a foot shadow request for this frame; false when the frame already holds
    // kFootShadowMax (the request is dropped).
    bool RequestFootShadow(const FOOT_SHADOW_REQUEST& request);
    // The frame's requests become the frame copy the drawing side reads, and the next frame
    // starts with none.
    void PrepareFootShadowFrame();
    // Ages every entry by dt and drops the leading ones whose age reached the lifetime. A lifetime
    // of 0 or less keeps no footprints.
    void AgeFootprints(float dt, float lifetime);

    // This frame's draw copy: the entries as they stand, when footprints are enabled; otherwise
    // (or without its array) the copy is empty and nothing is drawn.
    void PrepareFootprintFrame(bool enabled);
    uint32_t GetDrawCount() const { return m_drawCount; }
    // The program the footprints draw with: the effect of `effectNameHash` ("Effect_FootStep" at
    // Init) over the footprint vertex layout; false (and no footprint draw) when it is missing.
    bool ResolveFootprintProgram(uint32_t effectNameHash);
    const varo::SHADER_PROGRAM* GetFootprintProgram() const { return m_footprintProgram; }
    // The program the projection pass draws with: the effect of `effectNameHash`
    // ("Effect_Projection_SS" at Init) over the pipeline's full-screen quad; false (and no
    // projection draw) when it is missing.
    bool ResolveProjectionProgram(uint32_t effectNameHash);
    const FOOTPRINT_ENTRY* GetDrawEntries() const { return m_draw; }

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    const FOOTPRINT_ENTRY* GetEntries() const { return m_current; }

private:
    PROJECTION_MATRICES m_matrices;
    LSPSM_PARAMS m_lspsm;
    uint32_t m_visible[2] = {};
    FOOTPRINT_ENTRY* m_current = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    FOOTPRINT_ENTRY* m_arrays[2] = {};
    uint8_t m_currentIndex = 0;
    // The draw callback reads only this copy, so later additions never race with it.
    FOOTPRINT_ENTRY* m_draw = nullptr;
    uint32_t m_drawCount = 0;
    const varo::SHADER_PROGRAM* m_footprintProgram = nullptr;
    FOOT_SHADOW_REQUEST m_footShadows[kFootShadowMax];
    FOOT_SHADOW_REQUEST m_footShadowDraws[kFootShadowMax];
    uint32_t m_footShadowCount = 0;
    uint32_t m_footShadowDrawCount = 0;
    friend struct ProjectionEffectStatePeek;  // read accessors only tests use
};

// How far a footprint sits above the ground it was left on, by default (the projected-effect
// tuning's "m_footStepBias" gives the value drawn).
inline constexpr float kFootprintLift = 0.001f;
// The footprint scale's vertical term: the depth window the decal shader lays a footprint in.
inline constexpr float kFootprintHeight = 0.15f;

// What the footprints are aged and drawn with: the light data's footprint values.
struct FOOTPRINT_SETTINGS {
    float lifetime = 5.0f;
    float fadePoint = 0.05f;
    float weight = 1.0f;
    bool enabled = true;
    float colours[3][4] = {{1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}, {1.2f, 1.2f, 1.2f, 1}};
};
// The current light data's values (the defaults without light data).
FOOTPRINT_SETTINGS ReadFootprintSettings();

// One corner of a footprint quad (64 bytes, four per entry).
struct FOOTPRINT_VERTEX {
    float position[4];
    float texcoord[4];
    float fade[4];
    float reserved[4];
};
static_assert(sizeof(FOOTPRINT_VERTEX) == 64);

// Four vertices and six indices (0, 2, 1, 0, 3, 2 of the quad) per entry: the entry's rows
// applied to the unit-square corners, lifted by `lift` on the vertical, with the fade of the
// entry's age. Texture coordinates span the entry's rectangle in `pack` (a sub-rectangle of an
// atlas), the whole texture without a pack or for an entry that is a whole image.
void BuildFootprintGeometry(const FOOTPRINT_ENTRY* entries, uint32_t count, const FOOTPRINT_SETTINGS& settings,
                            float lift, FOOTPRINT_VERTEX* vertices, uint32_t* indices,
                            const varo::CResTexture* pack = nullptr);

// The frame callback of the ground decals: phase 0x4 ages the footprints by dt, phase 0x8 makes
// this frame's draw copies (footprints and foot shadows) and, with a camera, the projection
// frame. Main thread.
void ProjectionEffectsPhase(uint32_t phase, float dt, const FOOTPRINT_SETTINGS& settings,
                            const PROJECTION_CAMERA* camera = nullptr);
// The current camera's record; false without a current camera.
bool ReadProjectionCamera(PROJECTION_CAMERA* out);
// Appends the projection draw to `unit`'s draw list when type-0 projections are visible this
// frame; false when nothing was appended.
bool QueueProjectionDraw(varo::CDeviceUnit* unit);
// The draw callback: the screen-space pass laying the projection onto the scene, one
// four-vertex strip with "Effect_Projection_SS" and the frame's light-space matrix.
void DrawProjection(varo::CDrawContext* context, uint64_t, uint64_t);
// Appends the footprint draw to `unit`'s draw list when this frame's copy has entries; false
// when nothing was appended.
bool QueueFootprintDraw(varo::CDeviceUnit* unit);
// The draw callback: one indexed triangle list over the frame copy with "Effect_FootStep".
void DrawFootprints(varo::CDrawContext* context, uint64_t, uint64_t);

// A footprint's opacity at `age`: rising to 1 at the fade point's share of the lifetime, falling
// to 0 at both ends of its life. The fade point is taken as 1e-4 when not above 0 and kept below
// 1, and a lifetime of 0 or less shows nothing.
float FootprintFade(float age, float lifetime, float fadePoint);

}  // namespace vesk
