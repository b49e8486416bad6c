// CEffFadeInOutComponent: the dissolve of a character appearing or vanishing, on a fade object
// under the character. Setup names the character, its object handle, the fade definition of the
// character fade table and a delay; Start takes the definition and its parameter set and hides
// the character (a fade in) or shows it (a fade out) until the switch point, where the drawing
// flips and the visibility callback is told; at the effect point the definition's effect is added
// on the target and held while the fade runs. The fade ends when its time reaches the
// definition's length. Each frame the two ramps and the progress are evaluated and the
// dissolve's shader blocks made as the frame's copy for the draw. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
}

namespace varo {
class CResTexture;
class CTextureView;
class gmdCObjModelComponent;
}  // namespace varo

namespace vesk {

// What a fade takes of its definition in the character fade table: its type (0 in, 1 out), the
// detach and hold settings, its length and the switch and effect points (fractions of it), the
// effect added at the effect point and the node it follows; and of the definition's parameter
// set: the two ramps and the progress points, the dissolve's shader values and its textures.
struct EFF_FADE_TIMELINE {
    uint8_t fadeType = 0;
    uint8_t detach = 0;
    uint8_t hold = 0;
    float length = 0.0f;
    float switchPoint = 0.0f;
    float effectPoint = 0.0f;
    uint32_t effectId = 0;  // 0: none
    uint32_t attachNode = 0;  // 0: none
    // The parameter set.
    float ramp1[4] = {};  // start value, end value, start point, end point
    float ramp2[4] = {};
    float progress[2] = {};  // start point, end point
    float a = 0.0f;
    float b[5] = {};
    float edgeWidth = 0.0f;  // g
    float c = 0.0f;
    float color[4] = {};
    float scroll[4] = {};
    float d[2] = {};
    uint8_t centreMode = 0;  // 0 the origin, 1 the centre of the target's box
    uint8_t priority = 0;  // 0: the component's "m_changePriority"
    uint8_t scaleByMatrix = 0;
    const char* textureFile = nullptr;
    uint32_t textureHashes[4] = {};
};

// The dissolve's two shader blocks as the draw binds them: six vectors for the vertex stage and
// two for the pixel stage.
struct EFF_FADE_UNIFORMS {
    float vertex[6][4] = {};
    float pixel[2][4] = {};
};

// A ramp {start value, end value, start point, end point} at time t of a fade of length L: the
// end value from L x end point on, the start value before L x start point, linear between (equal
// points jump). The progress {start point, end point} is the same ramp from 0 to 1.
float EvalEffFadeRamp(const float ramp[4], float t, float length);
float EvalEffFadeProgress(const float points[2], float t, float length);
// The two blocks of a frame: the bounding extent of the target (already scaled), the fade matrix,
// the camera's aspect and the ramps. An edge width of 0 or less counts as a small positive one,
// so the blocks never carry an infinite or undefined value.
void BuildEffFadeUniforms(EFF_FADE_UNIFORMS* out, const EFF_FADE_TIMELINE& t, float timeCount,
                          const varo::TVector3& centre, const varo::TVector3& extent, float aspect,
                          float ramp1, float ramp2, float progress);

// The indices in `pack` of the four texture names of a parameter set; true only when the pack is
// loaded and holds all four (out is then complete).
bool ResolveEffFadeTextures(const varo::CResTexture& pack, const uint32_t (&names)[4], uint32_t (&out)[4]);

// The character fade table's side, answered by the game data: true with the timeline of a fade id
// whose definition and parameter set are both there. Without it no fade starts.
class IEffFadeRecords {
public:
    virtual bool FindFade(uint32_t fadeId, EFF_FADE_TIMELINE* out) const = 0;

protected:
    ~IEffFadeRecords() = default;
};

class CEffFadeInOutComponent
    : public varo::TAddPropertyCreator<CEffFadeInOutComponent, varo::TComponent<CEffFadeInOutComponent>> {
public:
    // Told the character's name hash and its new drawing state at the switch point.
    using VisibilityCallback = void (*)(uint32_t charaNameCrc, bool drawn);
    static constexpr uint8_t kFadeIn = 0;
    static constexpr uint8_t kFadeOut = 1;
    static constexpr uint8_t kStateSwitched = 0x1;
    static constexpr uint8_t kStateEffectDone = 0x2;
    static constexpr uint8_t kStateReleased = 0x4;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();

    // What the draw of the fade object's model reads, copied each frame at phase 0x8: whether the
    // dissolve draws (a running fade whose four textures are all in its pack), its blocks and
    // textures.
    struct DRAW_COPY {
        uint8_t drawn = 0;
        EFF_FADE_UNIFORMS uniforms;
        const varo::CTextureView* textures[4] = {};
    };

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    // Joins the type and gives the fade object's model the dissolve draw.
    void Register() override;
    // The fade object's model stops drawing the target's, the texture pack is let go, records
    // forgotten and the fade ended, then the component's detach.
    void Detach() override;
    void UpdatePhase02() override;
    // The frame copies for the draw: ramps, progress and the two shader blocks.
    void UpdatePhase08() override;

    // Stores the character, its object handle, the fade id and the delay (seconds before the fade
    // runs); tags the fade object 5, looks the records up and leaves the fade ended (not started).
    void Setup(uint32_t charaNameCrc, uint32_t targetHandle, uint32_t fadeId, float delay);
    // Starts the fade set up: false (and ended) when the definition or its parameter set is
    // missing. The fade object's model draws the target's model data with the dissolve, at the
    // set's draw priority ("m_changePriority" when it gives none), and the set's texture pack is
    // asked for. A fade in hides the target, a fade out shows it, until the switch point.
    bool Start();
    // Ends the fade at once; records forgotten.
    void Stop();
    // The timeline of a fade id in the character fade table; false when its definition or its
    // parameter set is missing (or the table is not loaded).
    static bool FindFadeRecords(uint32_t fadeId, EFF_FADE_TIMELINE* out);

    bool IsFadeEnd() const { return m_isFadeEnd; }
    uint8_t GetFadeType() const { return m_fadeTypes; }
    bool IsDrawEnable() const { return m_isDrawEnable; }
    uint8_t GetStateBits() const { return m_stateBits; }
    float GetRamp2() const { return m_ramp2; }
    float GetProgress() const { return m_progress; }
    const EFF_FADE_UNIFORMS& GetUniforms() const { return m_uniforms; }
    // The priority the fade object's model draws at while the fade runs.
    int32_t GetDrawPriority() const { return m_drawPriority; }
    // The draw of the fade object's model (draw threads; reads only the draw copy): outside the
    // main pass, or while the copy does not draw, the item is skipped (false); else technique
    // "inout" with the 96-byte block at vertex slot 11, the 32-byte one at pixel slot 11 and the
    // four textures on pixel slots 0-3 (true).
    static bool DrawFade(varo::gmdCObjModelComponent* component, void* renderArgument);
    void SetVisibilityCallback(VisibilityCallback callback) { m_visibilityCallback = callback; }

    float m_time_cnt = 0.0f;
    float m_time_length = 0.0f;
    varo::hash32 m_fadeParamNameCrc;
    varo::hash32 m_charaNameCrc;
    varo::TVector3 m_effectCenterPos;
    uint8_t m_fadeTypes = kFadeIn;
    bool m_isAddEffHold = true;
    bool m_isFadeEnd = true;
    bool m_isDrawEnable = false;
    bool m_isDetachEnable = false;
    uint8_t m_changePriority = 25;

private:
    varo::CObject* Target() const;
    void SetTargetDrawn(bool drawn) const;

    VisibilityCallback m_visibilityCallback = nullptr;
    EFF_FADE_TIMELINE m_timeline;
    uint8_t m_hasRecords = 0;  // the fade's records were found and it has not ended
    float m_switchTime = 0.0f;
    float m_effectTime = 0.0f;
    float m_delay = 0.0f;
    uint32_t m_targetHandle = 0;
    uint32_t m_attachNode = 0;
    bool m_hasAttachNode = false;
    uint8_t m_stateBits = 0;
    float m_ramp1 = 1.0f;
    float m_ramp2 = 0.0f;
    float m_progress = 0.0f;
    uint32_t m_effectHandle = 0;  // the effect added at the effect point
    EFF_FADE_UNIFORMS m_uniforms;  // written in phase 0x8 only
    varo::TMatrix44 m_fadeMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    void AddEffect(varo::CObject& target);
    void HoldEffect();
    // The fade object's model draws the target's model data (null: its own again) through the
    // dissolve draw.
    void HookFadeModel(varo::CObject* target);
    void ReleaseTexturePack();

    static constexpr uint8_t kFadeTextureArea = 0;
    varo::CResTexture* m_pTexturePack = nullptr;
    const char* m_texturePackFile = nullptr;
    uint32_t m_textureIndex[4] = {};
    uint8_t m_texturesResolved = 0;
    int32_t m_drawPriority = 0;
    DRAW_COPY m_draw;  // written in phase 0x8 only
    friend struct EffFadeInOutComponentPeek;  // read accessors only tests use
};

// The object's fade component; with `create` a new one from the class registry in area `areaId`
// when it has none. Null otherwise.
CEffFadeInOutComponent* FindOrAddEffFadeInOut(varo::CObject* object, bool create, uint8_t areaId);
bool CompleteEffFadeInOutClass();

}  // namespace vesk
