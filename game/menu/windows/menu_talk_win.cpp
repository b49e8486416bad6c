// The talk window: its requests, its open, its per-talk step and its choice machine.
#include "game/menu/windows/menu_talk_win.h"

#include "engine/foundation/text/text_chars.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/text/menu_talk_win_text.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/noun_grammar.h"
#include "engine/object/object.h"
#include "game/world/party/player_control.h"
#include "game/data/text_queries.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_text_resolve.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"

namespace vesk {
using varo::operator""_h;

namespace menu_talk_win_detail {

// The three window hashes serve twice: as the menu id FindTalkWindow looks up, and, through
// OnSetupMenu, as the hash of that screen's main layer.
constexpr uint32_t kTalkWindow = "talk_window"_h;
constexpr uint32_t kEventTalkWindow = "talk_window_wevent"_h;
constexpr uint32_t kSubtitleWindow = "talk_window_subtitle"_h;
constexpr uint32_t kChoiceLayer = "talk_window_choice"_h;
constexpr uint32_t kTalkText = "_text_win00_talk00"_h;
constexpr uint32_t kChoiceText = "_text_win_choice00"_h;
constexpr uint32_t kPageArrow = "_300_win00_next00"_h;
constexpr uint32_t kChoiceCursor = "_300_win_choice_csr00"_h;
constexpr uint32_t kChoiceGauge = "choice"_h;
constexpr uint32_t kDecideAnimation = "OK_01"_h;
constexpr uint32_t kDefaultSet = 0;  // "Default", the layer's default motion set
// The two limits of FitTalkChoiceBox: a choice box keeps at least a fifth of its full width, and
// the gauge rate stops at 0.8, which is the same point seen from the other side.
constexpr float kChoiceBoxMinShare = 0.2f;
constexpr float kChoiceRateMax = 0.8f;

// Gate for FindTalkWindow and OnSetupMenu: a screen with another id is not looked up as a talk
// window and does not get its id as main layer hash.
bool IsTalkWindowId(uint32_t id) {
    return id == kTalkWindow || id == kEventTalkWindow || id == kSubtitleWindow;
}

// Wraps the pointer without copying the characters, so the text must stay alive until the script
// call that takes the value has been made.
varo::ScriptValue Text(const char* text) {
    varo::ScriptValue v = varo::ScriptValue::None();
    v.type = varo::kScriptString;
    v.value.s = text;
    return v;
}

}  // namespace menu_talk_win_detail

using namespace menu_talk_win_detail;

// ---- Records and small rules ---------------------------------------------------------------------

void TALK_WIN_REQUEST::CopyFrom(const TALK_WIN_REQUEST& other) {
    // The label goes through SetLabel so that it is cut to the record's own buffer; the other
    // fields are plain values.
    SetLabel(other.label);
    textId = other.textId;
    talkerId = other.talkerId;
    duration = other.duration;
    extraValue = other.extraValue;
    autoAdvance = other.autoAdvance;
    extraFlag = other.extraFlag;
    front = other.front;
}

void TALK_WIN_REQUEST::SetLabel(const char* text) {
    varo::CopyTextCutUtf8(label, kTalkLabelSize, text);  // a long label never ends in half a character
}

// Finds the first readable choice tag in a message. `out` is emptied before the text is looked at,
// so every false return with a non-null `out` leaves a tag whose ready is 0.
bool ParseTalkSelectionTag(const char* text, TALK_SELECTION_TAG* out) {
    if (out == nullptr) return false;
    *out = TALK_SELECTION_TAG{};
    if (text == nullptr) return false;
    // Each "SEL" is read as a tag body that ends at the next ">" or the end of the text, so no
    // read passes either.
    for (const char* p = std::strstr(text, "SEL"); p != nullptr; p = std::strstr(p + 1, "SEL")) {
        const char* end = std::strchr(p, '>');
        const uint32_t length = static_cast<uint32_t>(end != nullptr ? end - p : std::strlen(p));
        varo::TALK_TEXT_SELECTION tag;
        // An "SEL" that does not read as a tag, such as one inside ordinary words, is passed over,
        // and the search goes on one character further.
        if (!varo::ReadTalkSelectionTag(p, length, &tag)) continue;
        out->choiceTextId = tag.choiceTextHash;
        out->defaultIndex = tag.firstValue;
        out->cancelIndex = tag.secondValue;
        out->ready = 1;
        return true;
    }
    return false;
}

// Sizes a choice box to the widest answer, keeping its right edge: offset plus width is always
// fullWidth. With fullWidth 400 and widest 100, rate is 0.75, width 100 and offset 300. With
// widest 40, the share 0.9 is cut to 0.8, width is raised to 80 and offset is 320.
TALK_CHOICE_BOX FitTalkChoiceBox(float fullWidth, float widest) {
    TALK_CHOICE_BOX box{};
    // A choice without a text box arrives with width 0; the test keeps that from dividing by zero
    // and gives rate 0.
    const float share = fullWidth > 0.0f ? 1.0f - widest / fullWidth : 0.0f;
    box.rate = share < kChoiceRateMax ? share : kChoiceRateMax;
    const float least = fullWidth * kChoiceBoxMinShare;
    box.width = least > widest ? least : widest;
    box.offset = fullWidth - box.width;
    return box;
}

// ---- Finders ---------------------------------------------------------------------------------

CMenuTalkWin* FindTalkWindow(uint32_t menuId) {
    // Null for an id that is not a talk window, without a controller, or when the screen found is
    // of another class, so callers test only the pointer.
    if (!IsTalkWindowId(menuId)) return nullptr;
    CMenuController* controller = GetMenuController();
    return controller != nullptr ? dynamic_cast<CMenuTalkWin*>(controller->FindScreen(menuId)) : nullptr;
}

CMenuTalkWin* GetTalkWindow() {
    return FindTalkWindow(kTalkWindow);
}
CMenuTalkWin* GetEventTalkWindow() {
    return FindTalkWindow(kEventTalkWindow);
}
CMenuTalkWin* GetSubtitleWindow() {
    return FindTalkWindow(kSubtitleWindow);
}

// All the listed menus change together whichever window asked, so one window closing also takes
// the others off the top.
void SetTalkWindowsOnTop(bool front) {
    static constexpr uint32_t kMenus[] = {"talk_window"_h, "subtitle"_h, "talk_window_wevent"_h,
                                          "talk_window_subtitle"_h};
    for (uint32_t id : kMenus) SetMenuDrawPriority(id, front, 3);
}

// ---- The window ------------------------------------------------------------------------------

CMenuTalkWin::~CMenuTalkWin() {
    // Inside a destructor this runs the class's own Term. After an earlier Term the window is
    // already closed and the lock already returned, so neither is done twice.
    Term();
}

// Puts back the lock value saved when the choice list took control. m_lockTaken makes it a single
// give-back: further calls return at once and cannot overwrite a lock set by someone else in the
// meantime.
void CMenuTalkWin::RestoreControlLock() {
    if (m_lockTaken == 0) return;
    PlayerControl& control = GetPlayerControl();
    control.lock = m_savedLock;
    control.justLocked = 0;
    m_lockTaken = 0;
}

void CMenuTalkWin::Term() {
    // Comes before the base class's Term because Close still looks up the main layer and notifies
    // it.
    if (m_closed == 0) Close();
    CLuaMenuObject::Term();
    m_decidedIndex = -1;
    m_initialChoice = -1;
    m_decided = 0;
    m_choiceCount = 0;
    m_choiceState = kChoiceWatch;
    m_selectionTag = nullptr;
    // A choice list still open holds the player's control: give it back as it was.
    RestoreControlLock();
}

void CMenuTalkWin::OnSetupMenu() {
    CLuaMenuObject::OnSetupMenu();
    // Open uses this copy of the id and falls back to m_menuId while it is still 0.
    m_menuIdHash = m_menuId;
    if (IsTalkWindowId(m_menuId)) m_mainLayerHash = m_menuId;
}

// Null until OnSetupMenu has set the hash, or when the screen has no such layer; callers must
// check.
varo::CMenuLayerObject* CMenuTalkWin::MainLayer() {
    return m_mainLayerHash != 0 ? FindLayerObject(m_mainLayerHash, 0) : nullptr;
}

// Asks the layer script a yes/no question. Without a script the answer is false, so a step that
// waits for "IsTalkEnd" or "IsCloseLayerEnd" simply does not go on.
bool CMenuTalkWin::IsScriptTrue(const char* name) {
    return HasLayerScript() && CallLayerFunction(name, nullptr, 0) == LayerCall::kAccepted;
}

// Stores the request; nothing is shown yet. Step opens it once the window is closed and its layer
// set up. Only one request can wait: while m_pending is set, a second one is refused and the first
// stays unchanged.
bool CMenuTalkWin::Request(const TALK_WIN_REQUEST& request, bool closeOthers) {
    if (m_pending != 0) return false;
    m_request.CopyFrom(request);
    m_closeOthers = closeOthers ? 1 : 0;
    // A talk still showing is closed here, because Step opens a pending request only while
    // m_closed is set.
    if (m_closed == 0) Close();
    m_pending = 1;
    return true;
}

void CMenuTalkWin::TraceTalk(const char* what) const {
    const char* window = m_menuId == kEventTalkWindow ? "talk_window_wevent"
                         : m_menuId == kTalkWindow    ? "talk_window"
                                                      : "talk_window_subtitle";
    if (m_request.label[0] != '\0') TraceRun("talk window: %s %s %s", window, m_request.label, what);
    else TraceRun("talk window: %s 0x%08X %s", window, m_request.textId, what);
}

// Ends the talk at once as far as the window's state goes, while the layer is only told to begin
// closing. It may be called on a closed window: the trace is then skipped.
void CMenuTalkWin::Close() {
    if (m_closed == 0) TraceTalk("closed");
    SetTalkWindowsOnTop(false);
    m_skipRequest = 0;
    m_running = 0;
    m_closed = 1;
    if (varo::CMenuLayerObject* layer = MainLayer()) NotifyCloseLayer(*layer);
}

void CMenuTalkWin::CloseAllTalkWindows() {
    // Finders return null for screens that do not exist. When Open calls this its own window is
    // already closed, so only the others are affected.
    for (CMenuTalkWin* window : {GetTalkWindow(), GetSubtitleWindow(), GetEventTalkWindow()}) {
        if (window != nullptr && window->m_closed == 0) window->Close();
    }
}

// Common end of every failed Open: reports the label, or the text id alone when there is no label,
// and clears any earlier selection so that no old answer is read as this talk's.
void CMenuTalkWin::FailOpen(const char* why) {
    // The window stays closed: a script waiting for its close goes on.
    varo::ReportBadData({"talk window", varo::kNoDataOffset, m_request.label[0] != '\0' ? m_request.label : nullptr,
                         m_request.textId},
                        "the talk cannot be shown: %s", why);
    m_running = 0;
    m_closed = 1;
    m_skipRequest = 0;
    m_selectedIndex = -1;
    m_selectedFlag = 0;
}

// Hands the request to the layer script, then opens the screen, and sets m_running and m_closed
// only when all of it succeeded. Step calls it with m_pending already cleared, so a failed request
// is not tried again.
void CMenuTalkWin::Open() {
    if (m_closeOthers != 0) CloseAllTalkWindows();
    const float duration = m_request.duration;
    // A negative or NaN duration means the default of 3 seconds; 0 is kept as 0. The NaN test is
    // needed because a comparison with NaN is false.
    m_durationInUse = (duration < 0.0f || std::isnan(duration)) ? 3.0f : duration;
    // The values are copied out of the request because Request may overwrite m_request for the
    // next talk.
    m_extraValueInUse = m_request.extraValue;
    m_autoAdvanceInUse = m_request.autoAdvance;
    m_extraFlagInUse = m_request.extraFlag;
    m_frontInUse = m_request.front;
    varo::CMenuLayerObject* layer = MainLayer();
    if (layer == nullptr) {
        FailOpen("the window has no main layer");
        return;
    }
    // Hashes and ids go as unsigned numbers, as the script's own CRC32 answers them, so a script
    // comparing one with a hash of bit 31 matches.
    const varo::ScriptValue setup[1] = {Unsigned(m_mainLayerHash)};
    CallLayerFunction("SetupWindow", setup, 1);
    // A label wins over a text id. The script then gets both the label's hash and the label
    // itself; with an id it gets one argument only.
    if (m_request.label[0] != '\0') {
        const varo::ScriptValue args[2] = {Unsigned(varo::CalcNameHash(m_request.label)),
                                           Text(m_request.label)};
        CallLayerFunction("SetTextId", args, 2);
    } else if (m_request.textId != 0) {
        const varo::ScriptValue args[1] = {Unsigned(m_request.textId)};
        CallLayerFunction("SetTextId", args, 1);
    } else {
        FailOpen("the request names no text");
        return;
    }
    // The event window passes 1 whatever the request says; the other windows pass the request's
    // auto-advance value.
    const int32_t flag = m_menuId == kEventTalkWindow ? 1 : m_autoAdvanceInUse;
    const varo::ScriptValue durationArgs[2] = {Number(m_durationInUse), Integer(flag)};
    CallLayerFunction("SetDuration", durationArgs, 2);
    const varo::ScriptValue exArgs[2] = {Number(m_extraValueInUse), Integer(m_extraFlagInUse)};
    CallLayerFunction("SetWinExInfo", exArgs, 2);
    if (m_menuId == kEventTalkWindow && m_request.talkerId != 0) {
        const varo::ScriptValue talker[1] = {Integer(static_cast<int32_t>(m_request.talkerId))};
        CallLayerFunction("SetTalkerID", talker, 1);
    }
    // The text, duration and talker are given to the script before this, so the screen opens with
    // its talk already set.
    if (!OpenMenuScreen(m_menuIdHash != 0 ? m_menuIdHash : m_menuId, 0)) {
        FailOpen("the menu controller does not open the window");
        return;
    }
    // The event window's layer is not opened here: StepTalk does that once the script reports its
    // textures loaded.
    if (m_menuId != kEventTalkWindow) NotifyOpenLayer(*layer);
    CallLayerFunction("OpenNotice", nullptr, 0);
    layer->PlayAnimationByIndex(4, 0, kDefaultSet);
    if (m_frontInUse != 0) SetTalkWindowsOnTop(true);
    m_skipRequest = 0;
    // From here StepTalk runs, starting in this same frame, since Step tests m_running after Open.
    m_running = 1;
    m_closed = 0;
    m_selectedIndex = -1;
    m_selectedFlag = 0;
    TraceTalk("opened");
}

// One frame of a running talk: a skip first, then the late open of the event window, the end of
// the text, a decided choice, and last the script's word that the layer has closed.
void CMenuTalkWin::StepTalk() {
    varo::CMenuLayerObject* layer = MainLayer();
    if (layer == nullptr) return;
    // A skip closes the window without waiting for "IsCloseLayerEnd", and the rest of the frame is
    // left out.
    if (m_skipRequest != 0) {
        m_skipRequest = 0;
        CallLayerFunction("Skip", nullptr, 0);
        Close();
        return;
    }
    if (m_menuId == kTalkWindow) {
        // The page arrow is hidden while the event skip is shown.
        layer->SetNodeVisibleInTree(kPageArrow, !IsEventSkipShown());
    }
    // The idle track and the closing flag limit this to a layer that is neither open nor on its
    // way out, so a layer already playing is not opened again.
    if (m_menuId == kEventTalkWindow && IsScriptTrue("IsTextureLoadEnd") &&
        layer->m_tracks[0].state == varo::MENU_LAYER_TRACK::kIdle && layer->m_closing == 0) {
        // While a menu request runs, the event window waits, and the end checks below wait with
        // it.
        if (GetScnStateTrg().m_menu.state == kRequestRunning) return;
        NotifyOpenLayer(*layer);
    }
    if (IsScriptTrue("IsTalkEnd")) {
        const uint8_t phase = layer->m_tracks[0].state;
        // The close is sent only from the playing-in or held phase, so a script that goes on
        // answering true does not restart a close already begun.
        if (phase == varo::MENU_LAYER_TRACK::kPlayingIn || phase == varo::MENU_LAYER_TRACK::kHeld) NotifyCloseLayer(*layer);
        layer->PlayAnimationByIndex(4, 2, kDefaultSet);
    }
    // Publishes the answer: StepChoices, run earlier in the frame, has put the chosen index in
    // m_decidedIndex. Clearing m_decided makes it a single hand-over.
    if (m_decided != 0) {
        m_selectedIndex = m_decidedIndex;
        m_selectedFlag = 1;
        NotifyCloseLayer(*layer);
        m_decided = 0;
    }
    // The normal end. The layer has finished closing, so the state is set directly instead of
    // through Close, which would notify the layer once more.
    if (IsScriptTrue("IsCloseLayerEnd")) {
        TraceTalk("closed");
        SetTalkWindowsOnTop(false);
        m_skipRequest = 0;
        m_running = 0;
        m_closed = 1;
    }
}

// A missing layer counts as set up, so that Open runs and reports the failure instead of the
// request waiting for good.
bool CMenuTalkWin::IsMainLayerSetUp() {
    const varo::CMenuLayerObject* layer = MainLayer();
    return layer == nullptr || (!layer->IsLoading() && !layer->IsSetupPending());
}

void CMenuTalkWin::Step() {
    CLuaMenuObject::Step();
    // Must come before StepTalk: kChoiceChoose needs to see m_decided before StepTalk clears it.
    StepChoices();
    // A request waits for the main layer to be set up: its script would set the talk's text on a
    // layer that has no texts yet, and the talk would show nothing (a request made with the
    // window, the first frames of its layer's load).
    if (m_pending != 0 && m_closed != 0 && IsMainLayerSetUp()) {
        m_pending = 0;
        Open();
    }
    if (m_running != 0) StepTalk();
}

// ---- Choices ---------------------------------------------------------------------------------

namespace {
// A single slot shared by the windows; m_selectionTag only points into it and owns nothing.
TALK_SELECTION_TAG g_selectionTags[1];
}  // namespace

void CMenuTalkWin::ClearSelectionTag() {
    if (m_selectionTag != nullptr) *m_selectionTag = TALK_SELECTION_TAG{};
    m_selectionTag = nullptr;
}

// The choice machine, advanced one state a frame at most: watch the text for a tag, build the
// list, let the player choose, wait for the list to close, then watch again.
void CMenuTalkWin::StepChoices() {
    switch (m_choiceState) {
        case kChoiceWatch: {
            if (!IsRunning()) return;
            varo::CMenuLayerObject* talk = FindLayerObject(kTalkWindow, 0);
            varo::CMenuText* text = talk != nullptr ? varo::FindMenuLayerTextPart(*talk, kTalkText) : nullptr;
            if (text == nullptr) return;
            m_selectionTag = &g_selectionTags[0];
            // A talk-window text read its tag as it was drawn (taken over here when its step has
            // not come yet this frame); any other text part is read here.
            auto* talkText = dynamic_cast<varo::CMenuTalkWinText*>(text);
            if (talkText != nullptr) talkText->TakeDrawnSelection();
            if (talkText != nullptr && talkText->m_selectionFlag != 0) {
                *m_selectionTag = TALK_SELECTION_TAG{};
                m_selectionTag->choiceTextId = talkText->m_choiceTextHash;
                m_selectionTag->defaultIndex = talkText->m_firstChoice;
                m_selectionTag->cancelIndex = talkText->m_secondChoice;
                m_selectionTag->ready = 1;
            } else if (!ParseTalkSelectionTag(text->GetMessage(), m_selectionTag)) {
                return;
            }
            if (m_selectionTag->choiceTextId == 0) return;
            // The whole text must be on screen first. With 20 characters to show, a count of 12
            // waits, while 20 or a negative count passes; a text with no characters never does.
            const bool shown = text->m_numShowString >= 1 &&
                               (text->m_cntShowString < 0 || text->m_cntShowString >= text->m_numShowString);
            // kChoiceClose clears m_choicesEnabled, so a tag still present in the text does not
            // bring the same list up again.
            if (!shown || m_choicesEnabled == 0) return;
            int32_t count = 0;
            // Answers are numbered from 0 and the first missing one ends the count: with texts at
            // 0, 1 and 2 and none at 3 the count is 3. It never passes kChoicePositions.
            while (count < static_cast<int32_t>(kChoicePositions) &&
                   GetSystemTextById(m_selectionTag->choiceTextId, static_cast<uint8_t>(count)) != nullptr)
                ++count;
            m_choiceCount = count;
            m_choiceState = kChoiceBuild;
            return;
        }
        case kChoiceBuild: {
            if (m_selectionTag == nullptr) {
                m_choiceState = kChoiceWatch;
                return;
            }
            varo::CMenuLayerObject* first = FindLayerObject(kChoiceLayer, 0);
            if (first == nullptr) {
                ClearSelectionTag();
                m_choiceState = kChoiceWatch;
                return;
            }
            varo::CMenuLayerObject* main = FindLayerObject(kTalkWindow, 0);
            float widest = 0.0f;
            for (int32_t i = 0; i < m_choiceCount; ++i) {
                varo::CMenuLayerObject* choice = FindLayerObject(kChoiceLayer, static_cast<uint32_t>(i));
                if (choice == nullptr) continue;
                // One choice not ready holds the whole list: the state stays kChoiceBuild, and the
                // loop starts again from the first choice, so its steps must bear being repeated.
                if (choice->IsLoading() || choice->m_closing != 0) return;  // again next frame
                choice->m_hold = 0;
                TextEntry entry = GetSystemTextById(m_selectionTag->choiceTextId, static_cast<uint8_t>(i));
                if (entry == nullptr || *entry == nullptr) break;
                // Position nodes are numbered backwards. With three choices, choice 0 goes to
                // "_pos03", choice 1 to "_pos02" and choice 2 to "_pos01".
                const uint32_t node = static_cast<uint32_t>(m_choiceCount - i);
                m_choiceNode[i] = node;
                if (main != nullptr) {
                    char nodeName[16];
                    std::snprintf(nodeName, sizeof nodeName, "_pos%02u", node);
                    const uint16_t bone = varo::FindMenuLayerBone(*main, varo::CalcNameHash(nodeName));
                    varo::MENU_CLIP_RECT rect;
                    if (bone != 0xFFFF && varo::GetMenuLayerBoneRect(*main, bone, &rect) &&
                        (choice->m_view.offsetX != rect.x || choice->m_view.offsetY != rect.y)) {
                        choice->m_view.offsetX = rect.x;
                        choice->m_view.offsetY = rect.y;
                    }
                }
                choice->PlayAnimationByIndex(2, 2, kDefaultSet);
                choice->StopAnimation(2, kDefaultSet);
                choice->SetAnimationEndFrame(2, 2, kDefaultSet);
                choice->PlayAnimation(kDecideAnimation, 2, kDefaultSet);
                choice->StopAnimation(choice->FindAnimationIndex(kDecideAnimation), kDefaultSet);
                // The answer as the language writes a noun's base form (its grammar blocks
                // resolved), cut whole into the choice's text.
                char expanded[256];
                ExpandLanguageNounText(expanded, sizeof expanded, *entry);
                varo::SetMenuLayerText(*choice, kChoiceText, expanded);
                if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*choice, kChoiceText)) {
                    uint16_t w = 0, h = 0;
                    // The widest answer is needed before any box can be fitted, hence the second
                    // loop over the choices further down.
                    if (part->CalcStringSize(&w, &h, expanded, false, 0.0f, 0.0f, true) && w > widest) widest = w;
                }
                NotifyOpenLayer(*choice);
            }
            m_cursorIndex = m_selectionTag->defaultIndex;
            // A preset start choice overrides the tag's default for one list only and is then used
            // up.
            if (m_initialChoice >= 0) {
                m_cursorIndex = m_initialChoice;
                m_initialChoice = -1;
            }
            m_cancelIndex = m_selectionTag->cancelIndex;
            // Reached only when no choice made the loop above return, so the move of posX below,
            // which adds to the old value, happens once per list.
            for (int32_t i = 0; i < m_choiceCount; ++i) {
                varo::CMenuLayerObject* choice = FindLayerObject(kChoiceLayer, static_cast<uint32_t>(i));
                if (choice == nullptr) continue;
                varo::CMenuTextObject* box = varo::GetMenuText(varo::FindMenuText(*choice, kChoiceText));
                const float full = box != nullptr ? box->boxWidth : 0.0f;
                const TALK_CHOICE_BOX fit = FitTalkChoiceBox(full, widest);
                if (varo::CObject* model = choice->GetModelObject()) {
                    if (auto* gauge = dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false)))
                        gauge->SetRateById(kChoiceGauge, 0, fit.rate);
                }
                if (box != nullptr) {
                    box->boxWidth = fit.width;
                    box->posX += fit.offset;
                }
            }
            first->SetFocusRange(kChoiceLayer, static_cast<int16_t>(m_choiceCount));
            m_choiceState = kChoiceChoose;
            return;
        }
        case kChoiceChoose: {
            varo::CMenuLayerObject* first = FindLayerObject(kChoiceLayer, 0);
            if (first == nullptr) return;
            m_cursorIndex = static_cast<int32_t>(first->m_cursor);
            // Saved only on the first frame of choosing; on a later frame the saved value would be
            // the 1 written here, and the player would stay locked afterwards.
            if (m_lockTaken == 0) {
                PlayerControl& control = GetPlayerControl();
                m_savedLock = control.lock;
                control.lock = 1;
                control.justLocked = 0;
                m_lockTaken = 1;
            }
            for (uint32_t i = 0; i < kChoicePositions; ++i) {
                varo::CMenuLayerObject* choice = FindLayerObject(kChoiceLayer, i);
                if (choice != nullptr) choice->SetNodeVisible(kChoiceCursor, static_cast<int32_t>(i) == m_cursorIndex);
            }
            if (m_decided == 0) return;
            m_decidedIndex = m_cursorIndex;
            // The cancel choice sounds different but is otherwise handled like any decided index.
            PlayGameSoundCue(GetGameSoundManager(), nullptr, m_decidedIndex == m_cancelIndex ? "sy0006"_h : "sy0001"_h, nullptr);
            // All positions close together; only the decided one also plays the decide animation.
            for (uint32_t i = 0; i < kChoicePositions; ++i) {
                varo::CMenuLayerObject* choice = FindLayerObject(kChoiceLayer, i);
                if (choice == nullptr) continue;
                NotifyCloseLayer(*choice);
                choice->PlayAnimationByIndex(2, 2, kDefaultSet);
                choice->SetAnimationEndFrame(2, 2, kDefaultSet);
                if (static_cast<int32_t>(i) == m_decidedIndex) choice->PlayAnimation(kDecideAnimation, 0, kDefaultSet);
            }
            // Input passes from the choice layer back to the talk window; each layer is switched
            // only when it is not already in the wanted state.
            if (IsCtrlTakingInput(kChoiceLayer)) {
                SetCtrlLayerEnable(kChoiceLayer, false);
                UpdateCtrlLayers();
            }
            if (!IsCtrlTakingInput(kTalkWindow)) {
                SetCtrlLayerEnable(kTalkWindow, true);
                UpdateCtrlLayers();
            }
            RestoreControlLock();
            m_choiceState = kChoiceClose;
            return;
        }
        case kChoiceClose: {
            varo::CMenuLayerObject* first = FindLayerObject(kChoiceLayer, 0);
            // The list counts as gone when both animations of the first choice have ended; without
            // that layer there is nothing to wait for.
            if (first != nullptr &&
                !(first->IsAnimationEnd(0, 1, kDefaultSet) && first->IsAnimationEnd(0, 2, kDefaultSet)))
                return;
            ClearSelectionTag();
            m_choiceState = kChoiceWatch;
            m_choicesEnabled = 0;
            return;
        }
        default:
            m_choiceState = kChoiceWatch;
            return;
    }
}

void CMenuTalkWin::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    if (layerHash != kChoiceLayer || instance != 0) return;
    varo::CMenuLayerObject* first = FindLayerObject(kChoiceLayer, 0);
    // Moves the list's focus to the wanted start choice when its first layer opens. kChoiceChoose
    // reads the cursor back from this layer, and a negative index leaves the focus alone.
    if (first != nullptr && static_cast<int32_t>(first->m_cursor) != m_cursorIndex && m_cursorIndex >= 0) {
        first->SetFocusPos(m_cursorIndex, false);
    }
}

bool CMenuTalkWin::CallAddConvertText(int32_t a, int32_t b, int32_t c) {
    const varo::ScriptValue args[3] = {Integer(a), Integer(b), Integer(c)};
    CallLayerFunction("AddConvertText", args, 3);
    return true;
}

bool CMenuTalkWin::CallAddConvertTextNoun(int32_t slot, const char* tag, int32_t textId, const char* noun,
                                          int32_t value) {
    // A null tag or noun becomes an empty string, so the script is never handed a null text.
    const varo::ScriptValue args[5] = {Number(static_cast<float>(slot)), Text(tag != nullptr ? tag : ""),
                                       Integer(textId), Text(noun != nullptr ? noun : ""), Integer(value)};
    CallLayerFunction("AddConvertTextNoun", args, 5);
    return true;
}

}  // namespace vesk
