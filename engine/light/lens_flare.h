// CLensFlare: the lens-flare group of light data and of the render pipeline's working copy: the
// flare object, 16 flare elements, the sun direction, the occlusion rectangle and the flare values.
// This unit holds the data, its defaults, the per-element set-up on registration, the copy
// between groups (each element keeps its own rotation, so spinning elements never jump) and the
// per-frame update that places the elements on screen. The update never writes an infinity or a
// NaN into an element's vertices: a value the data would make non-finite hides the element.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

class CCamera;
class CResTexture;
struct PropertyDescTable;

// What one update sees of the frame: the current camera (null: none), the pixel size of the
// frame's post target, and the reader of an occlusion query by its 1-based id.
struct LensFlareFrame {
    const CCamera* camera = nullptr;
    float targetWidth = 0.0f;
    float targetHeight = 0.0f;
    // Writes the samples passed (0 when the device has no result yet); false when no query has
    // that id.
    bool (*readQuery)(uint32_t id, uint64_t* samples, void* user) = nullptr;
    void* queryUser = nullptr;
};

class CLensFlare {
public:
    // One flare element (the spelling of the record name is kept as the data names it).
    struct LANS_FLARE_PARAM {
        const char* texName;  // null: no texture
        float vertex[4][10];  // x, y, z, w, u, v, r, g, b, a per vertex
        TVector4 color;
        float halfSize[2];
        float screenPos[2];
        float rotation;  // radians
        float width;
        float height;
        float distance;
        float rotSpeed;  // degrees per second in the data, radians per second after set-up
        float alpha;
        uint32_t texNameHash;
        uint16_t texIndex;  // 0xFFFF: not looked up yet
        bool isCameraRot;
        bool isCenterFlare;

        // The table of the eight exposed members.
        static const PropertyDescTable* PropertyTable();
    };
    static constexpr uint32_t kElementCount = 16;
    static constexpr uint16_t kNoTexture = 0xFFFF;
    // How far along the sun direction from the camera's look-at point the sun stands.
    static constexpr float kSunDistance = 13200.0f;

    // The group's defaults: no flare pack, zeroed elements, sun direction (0.5, 0.5, -0.005).
    CLensFlare();

    // Registration set-up of every element: name hash of the texture name (0 for none), index
    // 0xFFFF, rotation speed to radians, rotation 0, texture coordinates (0,0) (0,1) (1,0) (1,1).
    void SetupElements();
    // Copies the elements (keeping each destination element's rotation, and its texture index
    // when both elements name the same texture), then the distance rate, fade, fade range, fade
    // end, centre and the block flag.
    static void CopyLightParams(CLensFlare* dst, const CLensFlare* src);
    // The header the render pipeline gives its working copy each frame, after the copy: the pack
    // that holds the flare textures (not counted here: its owner keeps the reference), the
    // light data's "flare_enable" and the light direction as the sun direction. A pack other than
    // the one held sends every element's texture index back to "not looked up yet".
    void SetHeader(CResTexture* pack, float enable, const float lightDir[3]);
    // Whether there is a flare at all (a pack to draw from).
    bool HasHeader() const { return m_pFlarePack != nullptr; }
    // The per-frame update: the occlusion history and visibility, then, when the sun is on
    // screen within the fade end, each element's size, position, rotation, fade and vertices.
    // Returns the visibility the occlusion queries gave (1 without blocking).
    float Update(float dt, const LensFlareFrame& frame);
    // An element the draw shows: a texture name found in the pack.
    static bool IsDrawable(const LANS_FLARE_PARAM& e) {
        return e.texNameHash != 0 && e.texIndex != kNoTexture;
    }

    CResTexture* m_pFlarePack = nullptr;  // null: no flare
    LANS_FLARE_PARAM m_elements[kElementCount];
    float m_sunDir[3] = {0.5f, 0.5f, -0.005f};
    float m_occlusionRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom (NDC)
    float m_sunDepth = 0.0f;
    float flare_distanceRate = 1.0f;
    float flare_fade = 1.0f;
    float flare_fadeRange = 0.1f;
    float flare_fadeEnd = 1.0f;
    float flare_enable = 1.0f;
    float flare_num = 16.0f;
    CVector2 flare_center_pos;
    uint32_t m_querySlot[2] = {0, 0};  // 1-based query ids, 0: none
    uint8_t m_queryToggle = 0;
    uint8_t m_queryHistory = 0;
    uint8_t m_sunInView = 0;
    bool flare_block = false;
};
static_assert(sizeof(CLensFlare::LANS_FLARE_PARAM) == 240);

}  // namespace varo
