// CMenuEventMenu: the event screen "event_menu". Its layer "one_picture" shows a full-screen still
// picture over or in place of the scene, taken from a texture pack under "#/menu/image/": slowly
// scrolled and zoomed, shaken, cross-faded to another picture of the pack, faded in and out and
// flipped through three frames. The layer has two copies: offset 0 shows the picture, offset 1
// is the second picture of a cross-fade, drawn beneath it. The event's commands set the fields
// and call the operations; the screen runs the animations each step on the frame time. The
// layer's model carries the picture's filter (CMenuEventOnePictureFilter): up to four textures
// of the filter pack laid over the picture, each with a pulsing alpha.
//
// Screen states: 0 idle, 1 loading, 2 loaded, 3 running, 4 reset requested (a failed load). Main
// thread only; the filter's draw callback runs with the frame's draw list and only reads.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "game/menu/lua_menu_object.h"

namespace varo {
class CDrawContext;
class CMenuLayerObject;
class CResTexture;
}  // namespace varo

namespace vesk {

inline constexpr uint32_t kEventMenuName = varo::ConstCrc32("event_menu");

// A picture name from a script or an event stays inside the menu's image folder: not empty, not
// rooted, no drive and no way up.
bool IsMenuImageNameSafe(const char* name);
inline constexpr uint32_t kOnePictureSlotCount = 4;

// The easing of the picture's scroll and cross-fade, t in 0..1: 0 linear, 1 (2 - t) t,
// 2 1 - (1 - t^2)^4, 3 t^2; any other kind 0.
float EaseValue(float t, uint8_t kind);

// The picture's texture-coordinate placement: offset (u, v) and scale s against the plane.
struct PICTURE_UV {
    float u = 0.0f;
    float v = 0.0f;
    float s = 1.0f;
};
// The scroll's start and end placements from the plane size (W, H) and the start and end points
// and zoom widths (pixels of the reference picture). False, nothing written, for a plane or a
// zoom width of 0.
bool ComputePictureScroll(float planeW, float planeH, float startX, float startY, uint32_t startZoom, float endX,
                          float endY, uint32_t endZoom, PICTURE_UV* start, PICTURE_UV* end);
// The shake's amplitude by strength (0, 1, 2; 3 the custom one).
float GetShakeAmplitude(uint8_t strength, float custom);
// The shake's offset at `time` seconds for a build-up of `rise` seconds (0: none), a period given
// as a fraction of the build-up, amplitude `amplitude`: it grows with the time up to the
// build-up, then stays full.
float GetShakeOffset(float time, float rise, float period, float amplitude);
// The shake time after a step: past the build-up it falls back to it once it reaches twice the
// build-up less one frame, so that it runs on for ever.
float AdvanceShakeTime(float time, float rise, float dt);
// A fade's alpha at `time` seconds of `duration` seconds (past its end: 0 out, 1 in).
float GetFadeOutAlpha(float time, float duration);
float GetFadeInAlpha(float time, float duration);

// One filter texture laid over the picture.
struct PICTURE_FILTER_ENTRY {
    uint32_t textureHash = 0;  // 0: empty
    bool pulse = false;
    uint32_t period = 0;  // frames
    float time = 0.0f;
    float alphaLow = 0.0f;
    float alphaHigh = 0.0f;
    float alphaNow = 0.0f;
};
// The entry's alpha for this step under the picture's alpha `base`, its pulse time advanced by
// four times `dt`: steady entries are 1, pulsing ones swing between low and high.
void StepFilterPulse(PICTURE_FILTER_ENTRY& entry, float dt, float base);
// The filter quad fitted into the view (w, h) keeping the texture's aspect (tw, th), in
// clip-space units (the full view is 2 x 2). False for a size of 0.
bool FitFilterQuad(float w, float h, float tw, float th, float* width, float* height);

// The filter on the picture layer's model. Its pack "#/menu/image/filter/filter.q7tx" is asked
// for by Load; a release request drops it (at once when it was not drawn this frame, else at the
// next update); a close request given with the release then closes the picture layer and resets
// the screen.
class CMenuEventOnePictureFilter
    : public varo::TAddPropertyCreator<CMenuEventOnePictureFilter, varo::TComponent<CMenuEventOnePictureFilter>> {
public:
    static constexpr uint32_t kPhaseMask = 0x2 | 0x8;
    static constexpr uint32_t kDrawPriority = 12;
    static constexpr uint32_t kDrawPass = 2;

    static varo::CComponentType* StaticComponentType();
    CMenuEventOnePictureFilter() { m_receivesMessages = 1; }
    // "CMenuLayerObjectSetupDone" {screen, layer, offset}: the picture layer kept and the "2d"
    // program resolved. Other messages are declined.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override {}
    // The release, or the pulses and the frame's draw request.
    void UpdatePhase08() override;
    // Reached by the menu renderer: the draw callback queued for the frame.
    void UpdatePhase80() override;
    void Detach() override;

    // False while the picture layer's model is busy; else the pack asked for (once; a reference
    // taken) and the filter ready. True.
    bool Load();
    void RequestRelease();
    // 0 no pack (or its load failed), 1 loading, 2 loaded.
    uint8_t GetState() const;
    bool HasTexture() const { return m_pack != nullptr; }
    bool IsReleaseRequested() const { return m_releaseRequested; }
    bool IsReady() const { return m_ready; }
    bool WasDrawn() const { return m_drawn; }
    // Entry n (0..3) set with its pulse time and alpha 0; the release and close requests and the
    // drawn flag cleared. False for an entry outside the table.
    bool SetEntry(uint32_t index, const PICTURE_FILTER_ENTRY& entry);
    const PICTURE_FILTER_ENTRY& GetEntry(uint32_t index) const {
        return m_entries[index < kOnePictureSlotCount ? index : 0];
    }
    // The picture layer it belongs to (the set-up event's values).
    void SetPictureLayer(uint32_t screenHash, uint32_t layerHash, uint32_t offset);
    bool HasPictureLayer() const { return m_screenHash != 0; }
    // The frame's draw: every entry whose texture the pack holds, fitted to the view.
    void Draw(varo::CDrawContext& context) const;

    bool m_closeRequested = false;

private:
    varo::CMenuLayerObject* FindPictureLayer() const;
    void DropPack();

    PICTURE_FILTER_ENTRY m_entries[kOnePictureSlotCount];
    varo::CResTexture* m_pack = nullptr;
    uint16_t m_program = 0;  // the "2d" program of position, colour and texture coordinate
    uint32_t m_screenHash = 0;
    uint32_t m_layerHash = 0;
    uint32_t m_layerOffset = 0;
    bool m_ready = false;
    bool m_releaseRequested = false;
    bool m_drawn = false;
};

bool CompleteMenuEventOnePictureFilterClass();

class CMenuEventMenu final : public CLuaMenuObject {
public:
    static constexpr uint32_t kPathCapacity = 255;
    static constexpr uint32_t kFullZoom = 1920;
    static constexpr uint8_t kPictureDrawPriority = 9;  // the cross-fade's picture, beneath

    enum State : uint8_t { kIdle = 0, kLoading = 1, kLoaded = 2, kRunning = 3, kResetRequested = 4 };

    // The scroll's start (x, y, zoom width, easing, duration) and its end (x, y, zoom width).
    struct SCROLL_SCALE {
        float x = 0.0f;
        float y = 0.0f;
        uint32_t zoom = kFullZoom;
        uint8_t easing = 0;
        uint32_t frames = 0;  // start only; 0: no scroll animation
    };
    // Three textures shown in turn, one change per period (0: off).
    struct FRAME_ANIME {
        uint32_t textures[3] = {};
        uint32_t period = 0;
        uint8_t step = 0;
        float time = 0.0f;
    };
    struct CROSS_FADE {
        bool on = false;
        uint32_t texture = 0;
        uint8_t easing = 2;
        uint32_t frames = 0;
        float time = 0.0f;
    };
    // axis: 0 vertical, 1 horizontal, other none; strength 0, 1, 2, or 3 for the custom amplitude.
    struct SHAKE {
        bool on = false;
        uint8_t axis = 0;
        uint8_t strength = 1;
        float amplitude = 0.0f;
        uint32_t frames = 120;
        float period = 0.075f;
        float time = 0.0f;
    };
    struct FADE_CHANNEL {
        uint32_t frames = 0;
        bool on = false;
        float time = 0.0f;  // seconds
    };
    static constexpr uint32_t kFadeOut = 0;
    static constexpr uint32_t kFadeIn = 1;

    CMenuEventMenu() = default;
    ~CMenuEventMenu() override { Term(); }

    // The layer "one_picture" (offset 0 or 1), or null; the filter of layer 0's model (given to
    // the model when it has none), null without the model.
    varo::CMenuLayerObject* FindPictureLayer(uint32_t offset = 0);
    CMenuEventOnePictureFilter* FindPictureFilter();

    // "#/menu/image/<name>" asked for under the hash of its file name (a picture asked for before
    // gives way); state 1. Nothing for a name IsMenuImageNameSafe refuses, a too long name, or when
    // it cannot be asked for.
    void LoadPicture(const char* name);
    bool HasPicture() const { return m_picture != nullptr; }
    // 0 no pack (or its load failed), 1 loading, 2 loaded.
    uint8_t GetPictureState() const;
    bool IsPictureFailed() const;
    uint8_t GetState() const { return m_state; }
    // The pack's texture into the material slot "ill_dmy00" of picture layer `offset`; the
    // picture size taken from it. Nothing until the pack is loaded.
    void SetPictureTexture(uint32_t textureHash, uint32_t offset);
    void SetScrollScale(bool start, float x, float y, uint32_t zoom, uint8_t easing, uint32_t frames);
    // True when done or nothing to do (no pack loaded), false when not yet possible: loaded: the
    // scroll starts (state 3); running: it starts again from the saved placement.
    bool PlayAction();
    bool IsFadeDone() const;
    // The frame animation off, its first texture on picture layer 0.
    void StopFrameAnime();
    // Every animation back to its default; a picture let go of (both layers give up its
    // texture); layer 0's model back at the (cleared) saved position.
    void ResetPicture();
    // The placement applied last.
    const PICTURE_UV& GetTransform() const { return m_transform; }
    float GetPlaneWidth() const { return m_planeW; }
    float GetPlaneHeight() const { return m_planeH; }
    // The alpha of picture layer n's material "ev_ill00_mat_01" (1 without one).
    float GetPictureAlpha(uint32_t offset);
    // The plane and picture sizes as the load check takes them (tests place a picture here).
    void SetPictureSizes(float planeW, float planeH, float pictureW, float pictureH);
    // The placement on both picture layers (the texture-coordinate transform of "_230_bg00").
    void ApplyPictureTransform(const PICTURE_UV& uv);

    void Step() override;
    void Term() override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;

    SCROLL_SCALE m_scrollStart;
    SCROLL_SCALE m_scrollEnd;
    FRAME_ANIME m_frameAnime;
    CROSS_FADE m_crossFade;
    SHAKE m_shake;
    FADE_CHANNEL m_fades[2];  // fade-out, fade-in
    float m_scrollTime = 0.0f;

private:
    void ReleasePicture();
    void CheckLoad();
    void ComputeScroll();
    void RunAnimations(float dt);
    void RunShake();
    void RunCrossFade(float dt);
    void SetPictureAlpha(uint32_t offset, float alpha);
    void ShowSecondLayer(bool on);

    varo::CResTexture* m_picture = nullptr;
    uint32_t m_pictureHash = 0;
    uint8_t m_state = kIdle;
    PICTURE_UV m_start;
    PICTURE_UV m_end;
    PICTURE_UV m_transform;
    varo::TVector3 m_savedPos{0.0f, 0.0f, 0.0f};
    varo::TVector3 m_savedScale{1.0f, 1.0f, 1.0f};
    float m_planeW = 0.0f;
    float m_planeH = 0.0f;
    float m_pictureW = 0.0f;
    float m_pictureH = 0.0f;
    friend struct MenuEventMenuPeek;  // read accessors only tests use
};

// The event screen when it is open, or null.
CMenuEventMenu* GetEventMenu();

}  // namespace vesk
