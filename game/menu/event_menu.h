// CMenuEventMenu: the event screen "event_menu". Its layer "one_picture" shows a full-screen still
// picture (a one picture) over or in place of the scene: the event's commands ask for the picture,
// put it on the layer, set how it pans and scales, cross-fades, shakes and fades, and wait for the
// screen; the screen moves its timers on each frame. The layer's model carries the picture's
// filter (CMenuEventOnePictureFilter), a texture laid over the picture with four slots of filter
// settings.
//
// Picture states: 0 none asked for, 1 loading, 2 loaded (not yet placed), 3 shown. A picture whose
// texture is ready but did not load counts as failed. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "game/menu/lua_menu_object.h"

namespace varo {
class CMenuLayerObject;
class CResTexture;
}  // namespace varo

namespace vesk {

inline constexpr uint32_t kEventMenuName = varo::ConstCrc32("event_menu");
inline constexpr uint32_t kOnePictureSlotCount = 4;

// The filter laid over the one picture: its texture (asked for once the layer's model is there)
// and four slots of settings the event sets. A clear empties the slots at once and drops the
// texture at the component's next update; a close request tells the screen the filter is done.
class CMenuEventOnePictureFilter
    : public varo::TAddPropertyCreator<CMenuEventOnePictureFilter, varo::TComponent<CMenuEventOnePictureFilter>> {
public:
    struct FILTER_SLOT {
        uint32_t nameHash = 0;
        uint8_t on = 0;
        uint32_t frames = 0;
        float a = 0.0f;
        float b = 0.0f;
        uint32_t elapsed = 0;
    };

    static varo::CComponentType* StaticComponentType();
    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return false; }
    void UpdatePhase02() override;
    void Detach() override;

    // Asks for "#/menu/image/filter/filter.q7tx" (once; false when it cannot be asked for).
    bool RequestTexture();
    bool HasTexture() const { return m_texture != nullptr; }
    bool IsTextureLoading() const { return m_loading != 0; }
    // The slots emptied and the texture dropped at the next update; nothing more while a clear
    // already runs.
    void RequestClear();
    bool IsClearRequested() const { return m_clearRequested != 0; }
    // The slot (0..3) set; the three flags cleared. False for a slot outside the table.
    bool SetSlot(uint32_t slot, const FILTER_SLOT& settings);
    const FILTER_SLOT& GetSlot(uint32_t slot) const { return m_slots[slot < kOnePictureSlotCount ? slot : 0]; }

    uint8_t m_closeRequested = 0;
    uint8_t m_applied = 0;  // the slots have been drawn since they were set

private:
    void DropTexture();

    varo::CResTexture* m_texture = nullptr;
    uint8_t m_loading = 0;
    uint8_t m_clearRequested = 0;
    FILTER_SLOT m_slots[kOnePictureSlotCount];
};

bool CompleteMenuEventOnePictureFilterClass();

class CMenuEventMenu final : public CLuaMenuObject {
public:
    static constexpr uint32_t kPathCapacity = 255;
    static constexpr float kFullSize = 1920.0f;

    enum PictureState : uint8_t { kPictureNone = 0, kPictureLoading = 1, kPictureLoaded = 2, kPictureShown = 3 };

    // A pan and scale: where the picture's centre is, its width, and for state A how it gets
    // there (easing 0 linear, 1 ease-out, 2 steep ease-out, 3 ease-in) over `frames`.
    struct SCROLL_SCALE {
        float x = 0.0f;
        float y = 0.0f;
        float size = kFullSize;
        uint8_t easing = 0;
        uint32_t frames = 0;
        uint8_t set = 0;  // state A: a move was asked for since the reset
    };
    struct FRAME_ANIME {
        uint32_t pictures[3] = {};
        uint32_t frames = 10;  // frames each picture shows; 0: stopped
    };
    struct CROSS_FADE {
        uint8_t on = 0;
        uint32_t picture = 0;
        uint8_t mode = 0;
        uint32_t frames = 30;
        float elapsed = 0.0f;
    };
    struct SHAKE {
        uint8_t on = 0;
        uint8_t value = 0;
        uint8_t mode = 0;
        float amplitude = 0.0f;  // mode 3 only
        float elapsed = 0.0f;
    };
    struct FADE_CHANNEL {
        uint32_t frames = 0;
        uint8_t active = 0;
        float elapsed = 0.0f;  // seconds
    };
    // Where the picture is drawn: the centre and the scale against the full width.
    struct PICTURE_TRANSFORM {
        float x = 0.0f;
        float y = 0.0f;
        float scale = 1.0f;
    };

    CMenuEventMenu() = default;
    ~CMenuEventMenu() override { Term(); }

    // The layer "one_picture" (offset 0 or 1), or null; the filter its model carries (given to
    // the model when it has none), null without the layer's model.
    varo::CMenuLayerObject* FindPictureLayer(uint32_t offset = 0);
    CMenuEventOnePictureFilter* FindPictureFilter();

    // "#/menu/image/<path>" asked for (a picture asked for before gives way); state 1.
    void RequestPicture(const char* path);
    bool HasPicture() const { return m_picture != nullptr; }
    bool IsPictureReady() const;
    bool IsPictureFailed() const;
    uint32_t GetPictureHash() const { return m_pictureHash; }
    uint8_t GetPictureState() const { return m_pictureState; }
    // The pending picture state applied: true when nothing waits (no picture, not ready, failed,
    // or placed now), false while it still loads.
    bool ApplyPictureState();
    // The texture pack of `nameHash` put on the layer's material "ill_dmy00" in place of the
    // loaded one; the picture size is taken from it.
    void ShowPicture(uint32_t nameHash);
    // Every picture setting back to its start; the picture let go of.
    void ResetPicture();
    // No fade channel runs, or the running one's frames are 0 or over.
    bool IsFadeDone() const;
    const PICTURE_TRANSFORM& GetTransform() const { return m_transform; }

    void Step() override;
    void Term() override;

    SCROLL_SCALE m_scrollA;
    SCROLL_SCALE m_scrollB;
    FRAME_ANIME m_frameAnime;
    CROSS_FADE m_crossFade;
    SHAKE m_shake;
    FADE_CHANNEL m_fades[2];
    uint32_t m_frameCounter = 0;
    float m_pictureWidth = 0.0f;
    float m_pictureHeight = 0.0f;

private:
    void ReleasePicture();
    void UpdateTransform();
    void PlaceLayerModel();

    varo::CResTexture* m_picture = nullptr;
    uint32_t m_pictureHash = 0;
    uint8_t m_pictureState = kPictureNone;
    PICTURE_TRANSFORM m_transform;
};

// The event screen when it is open, or null.
CMenuEventMenu* GetEventMenu();

}  // namespace vesk
