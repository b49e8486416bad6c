// CMenuCaption: the screen "caption_menu", which shows one caption (a name and an optional text)
// on its layer "caption_menu": opened with an optional sound, kept for its display time, then
// closed, after which the screen destroys itself through the menu controller (so whoever waits on
// the screen, the caption info queue or an event, sees it end). The screen lives for one caption.
// Its timing is the pure step StepCaptionTiming over what the layer reports, so it can be driven
// without a layout. Main thread only.
#pragma once

#include <cstdint>

#include "game/menu/lua_menu_object.h"

namespace varo {
class CMenuLayerObject;
}

namespace vesk {

struct CAPTION_REQUEST {
    const char* name = nullptr;
    const char* text = nullptr;  // null: no text (textPart is not taken)
    uint32_t textPart = 0;
    uint32_t openSound = 0;
    float displayTime = 0.0f;  // 0 or less: no time limit
    uint16_t flags = 0;  // bit 0: quest guide
    uint8_t waitStart = 0;
    uint8_t keepShown = 0;
    uint8_t waitClose = 0;
    uint8_t showOverSuspend = 0;
    uint8_t frontPriority = 0;
};

// The caption's steps: 0 created, 1 waiting for its start, 2 opening, 3 open animation, 4 shown,
// 5 closing, 6 waiting for its close, 7 finishing, 255 destroyed.
enum CaptionState : uint8_t {
    kCaptionCreated = 0,
    kCaptionWaitStart = 1,
    kCaptionOpening = 2,
    kCaptionOpenAnime = 3,
    kCaptionShown = 4,
    kCaptionClosing = 5,
    kCaptionWaitClose = 6,
    kCaptionFinishing = 7,
    kCaptionClosed = 255,
};

struct CAPTION_TIMING {
    float displayTime = 0.0f;
    float elapsed = 0.0f;
    uint8_t state = kCaptionCreated;
    uint8_t waitStart = 0;
    uint8_t keepShown = 0;
    uint8_t waitClose = 0;
};

// What the layer reports to one step.
struct CAPTION_LAYER_VIEW {
    bool deleting = false;  // the layer is being deleted
    bool sceneHolds = false;  // the scene state trigger holds the opening
    bool openEnded = true;  // animation 0, track 0
    bool loopEnded = true;  // animation 0, track 1
    bool loopRepeats = false;  // track 1's animation loops
    bool closeEnded = true;  // animation 0, track 2
};

// What the step asks the screen to do to its layer.
enum CaptionAction : uint8_t {
    kCaptionNoAction = 0,
    kCaptionOpenLayer = 1,  // entering state 3
    kCaptionCloseLayer = 2,  // entering state 5 by itself
    kCaptionDestroy = 3,  // state 7 done: hide the layer and destroy the screen
};

// One frame of the caption's timing; `scaledTime` is the frame's time times the global time scale.
CaptionAction StepCaptionTiming(CAPTION_TIMING& timing, const CAPTION_LAYER_VIEW& view, float scaledTime);

class CMenuCaption final : public CLuaMenuObject {
public:
    static constexpr uint32_t kNameCapacity = 32;
    static constexpr uint32_t kTextCapacity = 255;

    CMenuCaption() = default;
    ~CMenuCaption() override { Term(); }

    void SetCaption(const CAPTION_REQUEST& request);
    // Opens the layer "caption_menu" (hidden until the caption's opening step).
    void Start();
    void StartCaption();
    void CloseCaption();
    // Asks the layer to close and goes to state 5 (also out of keepShown).
    void RequestClose();
    bool IsCounting() const;
    bool IsShowing() const;
    bool IsWaitingStart() const { return m_timing.state == kCaptionWaitStart; }
    bool IsWaitingClose() const { return m_timing.state == kCaptionWaitClose; }
    uint8_t GetState() const { return m_timing.state; }
    // Event commands set the state directly (2 starts a caption held at 1).
    void SetState(uint8_t state) { m_timing.state = state; }
    uint8_t GetWaitStart() const { return m_timing.waitStart; }
    const char* GetName() const { return m_name; }
    const char* GetText() const { return m_text; }
    float GetElapsed() const { return m_timing.elapsed; }

    void Term() override;
    void Step() override;

private:
    varo::CMenuLayerObject* FindCaptionLayer();
    void EndQuestGuide(int32_t flag);

    uint32_t m_textPart = 0;
    uint32_t m_openSound = 0;
    CAPTION_TIMING m_timing;
    uint16_t m_flags = 0;
    uint8_t m_showOverSuspend = 0;
    uint8_t m_frontPriority = 0;
    uint8_t m_questGuide = 0;
    uint8_t m_started = 0;
    char m_name[kNameCapacity] = {};
    char m_text[kTextCapacity] = {};
};

// "PlayUpdateQuestGuideAnime" of the field info window's script, when that window exists.
void PlayQuestGuideAnime(int32_t flag);
// The open caption screen, or null.
CMenuCaption* GetCaptionMenu();
// The caption screen shows a caption that is still counting down (its time left); false without
// the screen.
bool IsCaptionShowing();

}  // namespace vesk
