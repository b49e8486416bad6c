// The general window screen: opening its four forms, their input, the attached layers and the
// close with its report.
#include "game/menu/windows/menu_general_window.h"

#include <iterator>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/object.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/menu_access.h"
#include "game/system/run_trace.h"
#include "game/world/party/player_control.h"

namespace vesk {

using varo::operator""_h;
using varo::TVector3;

namespace general_window_detail {
// Three layer states steer the input: in the number form "Default" means the number itself has the
// focus, "button01" stands for result 0 and "button02" for result 1. OnChangeFocus and OnEnter
// compare WindowState() with these hashes, so the names must match those in the menu data.
constexpr uint32_t kStateDefault = "Default"_h;
constexpr uint32_t kStateButton01 = "button01"_h;
constexpr uint32_t kStateButton02 = "button02"_h;

// The form's name in the run's trace.
const char* FormName(uint8_t kind, uint8_t single) {
    // The single flag is tested before the kind because OpenSingle stores kKindYesNo as its kind
    // too; the kind alone cannot tell a message from a question.
    if (single != 0) return "message";
    return kind == CMenuGeneralWindow::kKindNumber ? "number" : kind == CMenuGeneralWindow::kKindSort ? "sort" : "yes/no";
}

// All sounds of this window go through here, so the cue and its playing can be changed in one
// place.
void PlayWindowSound(uint32_t cue) {
    PlayUiSound(cue);
}

// The held-down test of the arrow's command, through the menus' input.
bool IsGeneralWindowKeyHeld(uint32_t command) {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // Without a current controller or its input the command counts as not held, and a step at a
    // bound may then wrap.
    const varo::CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    return input != nullptr && input->IsActionRepeat(command);
}

// A step up (or down) of v by `by` within [lo, hi]; at the bound it wraps to the other one
// unless that is refused.
uint32_t ClampNumber(uint64_t v, uint32_t lo, uint32_t hi) {
    // The value comes in 64 bits wide so a caller can pass a product that no longer fits 32 bits;
    // the narrowing cast is reached only once the value is known to be at most hi.
    if (v < lo) return lo;
    return v > hi ? hi : static_cast<uint32_t>(v);
}

uint32_t StepUp(uint32_t v, uint32_t by, uint32_t lo, uint32_t hi, bool refuseWrap) {
    // The distance to the bound is compared instead of the sum, so v + by cannot overflow near the
    // top of the range. A step that overshoots stops at the bound: 95 + 10 with hi 99 gives 99,
    // and only the next step, starting on 99, wraps to lo.
    if (v < hi) return hi - v < by ? hi : v + by;
    return refuseWrap ? v : lo;
}
uint32_t StepDown(uint32_t v, uint32_t by, uint32_t lo, uint32_t hi, bool refuseWrap) {
    // Mirror of StepUp: subtracting lo first keeps the unsigned value from running below zero.
    // With lo 1, 5 - 10 gives 1, and a further step from 1 gives hi unless wrapping is refused.
    if (v > lo) return v - lo < by ? lo : v - by;
    return refuseWrap ? v : hi;
}
// The number layer's arrow animations, and the arrow each step lights.
constexpr uint32_t kNumberArrows[4] = {"OK_up"_h, "OK_up2"_h, "OK_dwn"_h, "OK_dwn2"_h};
// Counted down in Step, which multiplies the frame time by the global time scale.
constexpr float kArrowHighlightTime = 0.1f;
// Raising the number lights a "dwn" arrow and lowering it an "up" arrow, with the "2" variants for
// steps of ten. Digits and "back" give 0, which OnFunction takes as no arrow to light.
uint32_t NumberArrowOf(uint32_t function) {
    switch (function) {
        case "right"_h:
        case "value_right"_h: return "OK_dwn"_h;
        case "left"_h:
        case "value_left"_h: return "OK_up"_h;
        case "right2"_h: return "OK_dwn2"_h;
        case "left2"_h: return "OK_up2"_h;
        default: return 0;
    }
}
}  // namespace general_window_detail

// Pure calculation of the next number from a function name; it touches no window state, so
// OnFunction compares the answer with the old number to decide whether to report a change.
uint32_t StepGeneralWindowNumber(uint32_t function, uint32_t v, uint32_t lo, uint32_t hi, bool noWrap, bool held) {
    using namespace general_window_detail;
    // A held key stops at the bound even where wrapping is allowed, so an auto-repeating arrow
    // does not run round the range; a fresh press at the bound still wraps.
    const bool refuseWrap = noWrap || held;
    // Every change keeps the number within its bounds, whatever it was given.
    if (lo > hi) return lo;
    // Clamping first matters for the steps below: with bounds 1 to 99 a value of 120 stepped down
    // would otherwise become 119, still outside the range.
    v = ClampNumber(v, lo, hi);
    switch (function) {
        case "right"_h:
        case "value_right"_h: return StepUp(v, 1, lo, hi, refuseWrap);
        case "left"_h:
        case "value_left"_h: return StepDown(v, 1, lo, hi, refuseWrap);
        case "right2"_h: return StepUp(v, 10, lo, hi, refuseWrap);
        case "left2"_h: return StepDown(v, 10, lo, hi, refuseWrap);
        // Drops the last digit: 47 becomes 4, and another "back" gives 0, which is lifted to lo
        // when the minimum is 1.
        case "back"_h: return ClampNumber(v / 10, lo, hi);
        default: break;
    }
    // The digit's place in this table is its value, so the order must stay 0 to 9.
    static constexpr uint32_t kDigits[10] = {"0"_h, "1"_h, "2"_h, "3"_h, "4"_h, "5"_h, "6"_h, "7"_h, "8"_h, "9"_h};
    for (uint32_t digit = 0; digit < 10; ++digit) {
        if (function != kDigits[digit]) continue;
        // The product is taken wide so it cannot wrap before it is held to the bounds.
        return ClampNumber(static_cast<uint64_t>(v) * 10u + digit, lo, hi);
    }
    // A name that is no number function leaves the number alone, apart from the clamp above.
    return v;
}

int32_t CMenuGeneralWindow::AskScript(const char* name) {
    // A missing script and a failed call both answer 0. For "PageSkip" that means the window is
    // not closed, and for "IsCtrl" that Enter is ignored.
    int32_t answer = 0;
    if (!HasLayerScript() || !CallLayerFunctionInt(name, nullptr, 0, &answer)) return 0;
    return answer;
}

bool CMenuGeneralWindow::OpenSingle(const GENERAL_WINDOW_MSG& message) {
    return Open(message, false);
}

bool CMenuGeneralWindow::OpenYesNo(const GENERAL_WINDOW_MSG& message) {
    return Open(message, true);
}

// Common start of all forms. It refuses while a window without a time is open; a window with a
// running time may be replaced. Nothing is changed before both checks pass, so a refusal leaves
// the current window's callback and state intact.
bool CMenuGeneralWindow::BeginOpen(const GENERAL_WINDOW_HEAD& head, float time) {
    if (m_windowLayer != 0 && m_time <= 0.0f) return false;
    if (!OpenMenuScreen(m_menuId, 1)) return false;
    // A time above 0 makes Step count down; 0 means the window waits for input alone.
    m_time = time;
    m_remaining = time;
    m_closeCallback = head.closeCallback;
    m_user = head.user;
    m_raisePriority = head.raisePriority ? 1 : 0;
    if (head.raisePriority) SetDrawPriority(3);
    else ResetDrawPriority();
    // Fields that only some forms fill are reset here, so they cannot leak from the window before.
    // OnOpenLayer, for instance, calls m_valueChanged for every form except the sort one. Each
    // form must therefore set its own values after BeginOpen, not before.
    m_valueChanged = nullptr;
    m_cursorMoved = nullptr;
    m_reportWithoutClosing = 0;
    m_noWrap = 0;
    m_number = m_minimum = m_maximum = 0;
    // The number form starts with the focus on the number, so its first Enter only moves to the
    // buttons.
    m_numberState = general_window_detail::kStateDefault;
    return true;
}

// Serves both the message and the question, which share one request struct. The message has no
// focus or back result, so both are 0 there, and its time is taken as given; the question uses the
// time only when it is marked as timed.
bool CMenuGeneralWindow::Open(const GENERAL_WINDOW_MSG& message, bool yesNo) {
    const GENERAL_WINDOW_HEAD& head = message.head;
    if (!BeginOpen(head, yesNo ? (message.timed ? message.time : 0.0f) : message.time)) return false;
    m_focused = yesNo ? message.initialFocus : 0;
    m_result = yesNo ? message.backResult : 0;
    // A second copy is kept because OnEnter overwrites m_result with the focused button, while
    // GetCancelResult still needs the original answer for a window that is cut short.
    m_backResult = m_result;

    // The script draws the window and names its layer; without the script there is none.
    uint32_t layer = 0;
    if (HasLayerScript()) {
        int32_t answer = 0;
        if (yesNo) {
            const varo::ScriptValue args[] = {
                Unsigned(head.textId),    Integer(message.scriptByteA),   Number(message.timed ? message.time : 0.0f),
                Integer(message.initialFocus), Unsigned(head.values[0]), Unsigned(head.values[1]),
                Unsigned(head.values[2]), Unsigned(head.values[3]),       Unsigned(head.values[4]),
                Unsigned(head.values[5]), Unsigned(head.values[6]),       Integer(message.scriptByteB),
                Unsigned(head.scriptName), Number(head.scriptNumber)};
            CallLayerFunctionInt("OpenWindowYesNo", args, static_cast<int32_t>(std::size(args)), &answer);
        } else {
            const varo::ScriptValue args[] = {
                Unsigned(head.textId),    Integer(message.scriptByteA), Number(message.time),
                Unsigned(head.values[0]), Unsigned(head.values[1]),     Unsigned(head.values[2]),
                Unsigned(head.values[3]), Unsigned(head.values[4]),     Unsigned(head.values[5]),
                Unsigned(head.values[6]), Unsigned(head.scriptName),    Number(head.scriptNumber)};
            CallLayerFunctionInt("OpenWindowSingle", args, static_cast<int32_t>(std::size(args)), &answer);
        }
        // The script answers with the window layer's name hash as a signed number; the cast
        // restores the same 32 bits. A layer of 0 means no window is open.
        layer = static_cast<uint32_t>(answer);
    }
    m_windowLayer = layer;
    m_single = yesNo ? 0 : 1;
    // The message form shares this kind and differs only through m_single, so code that cares must
    // test m_single first.
    m_kind = kKindYesNo;
    m_appearAtOnce = head.appearAtOnce ? 1 : 0;
    // Must come after the layer, kind and single flag are set: it looks the layer up by
    // m_windowLayer and names the form in the trace from the other two.
    SetupWindowLayer(head);
    // What the question asks (its text) and which answer waits under the cursor.
    if (yesNo) TraceRoad("window yes/no asks text 0x%08X, focus on %s", head.textId, m_focused == 0 ? "yes" : "no");
    if (yesNo && m_windowLayer != 0) {
        // The field ignores its act, airship and map commands while the question is open (a
        // question without a window layer never closes, so it holds nothing).
        uint8_t& lock = FieldWindowLock();
        // The earlier value is remembered so ReleaseFieldLock can tell whether the lock was free.
        // A lock that is already nonzero is not overwritten here and not cleared on release.
        m_savedFieldLock = lock;
        if (lock == 0) lock = 1;
        m_holdsFieldLock = 1;
    }
    return true;
}

bool CMenuGeneralWindow::OpenNumSelect(const GENERAL_WINDOW_NUM& number) {
    const GENERAL_WINDOW_HEAD& head = number.head;
    if (!BeginOpen(head, 0.0f)) return false;
    m_focused = number.initialFocus;
    // This result stands until a button is decided or Back is pressed. At the close, 0 reports the
    // number and anything else reports -1.
    m_result = number.initialResult;
    uint32_t layer = 0;
    if (HasLayerScript()) {
        int32_t answer = 0;
        // The maximum passed here is for display only: with useShownMaximum the script gets
        // shownMaximum, while stepping and typing stay bound by number.maximum.
        const varo::ScriptValue args[] = {
            Unsigned(head.textId),      Integer(number.initialFocus), Unsigned(head.values[0]),
            Unsigned(head.values[1]),   Unsigned(head.values[2]),     Unsigned(head.values[3]),
            Unsigned(number.scriptValueA), Unsigned(number.useShownMaximum ? number.shownMaximum : number.maximum),
            Unsigned(head.values[6]),   Unsigned(number.scriptValueC), Unsigned(number.scriptValueB),
            Integer(number.scriptByte)};
        CallLayerFunctionInt("OpenWindowNumSelect", args, static_cast<int32_t>(std::size(args)), &answer);
        layer = static_cast<uint32_t>(answer);
    }
    m_windowLayer = layer;
    m_single = 0;
    m_kind = kKindNumber;
    // The number starts at the minimum, so a request has no separate start value.
    m_number = m_minimum = number.minimum;
    m_maximum = number.maximum;
    m_appearAtOnce = head.appearAtOnce ? 1 : 0;
    m_reportWithoutClosing = number.reportWithoutClosing ? 1 : 0;
    m_noWrap = number.noWrap ? 1 : 0;
    // Set before the layer is opened because OnOpenLayer reports the starting number through it.
    m_valueChanged = number.valueChanged;
    SetupWindowLayer(head);
    TraceRoad("window number asks text 0x%08X: %u to %u, from %u", head.textId, m_minimum, m_maximum, m_number);
    return true;
}

bool CMenuGeneralWindow::OpenSort(const GENERAL_WINDOW_SORT& sort) {
    const GENERAL_WINDOW_HEAD& head = sort.head;
    if (m_windowLayer != 0 && m_time <= 0.0f) return false;
    // The count picks the layer's name, and the nine entry values passed to the script also set
    // the upper limit. Checking it before BeginOpen keeps a bad request from opening the screen or
    // clearing the callbacks.
    if (sort.entryCount < 2 || sort.entryCount > 9) return false;  // no sort layer of that size
    if (!BeginOpen(head, 0.0f)) return false;
    char name[32];
    // Here the screen works out the layer itself instead of taking it from the script's answer: 4
    // entries give the hash of "general_win_sort4". The script receives that hash as an argument.
    varo::FormatToBuffer(name, sizeof name, "general_win_sort%u", sort.entryCount);
    const uint32_t layer = varo::CalcNameHash(name);
    m_focused = static_cast<uint8_t>(sort.initialSelection);
    m_result = 0;
    if (HasLayerScript()) {
        const varo::ScriptValue args[] = {
            Integer(sort.initialSelection), Unsigned(head.values[6]),      Unsigned(layer),
            Unsigned(sort.titleValue),      Unsigned(sort.entryValues[0]), Unsigned(sort.entryValues[1]),
            Unsigned(sort.entryValues[2]),  Unsigned(sort.entryValues[3]), Unsigned(sort.entryValues[4]),
            Unsigned(sort.entryValues[5]),  Unsigned(sort.entryValues[6]), Unsigned(sort.entryValues[7]),
            Unsigned(sort.entryValues[8])};
        CallLayerFunction("OpenWindowSort", args, static_cast<int32_t>(std::size(args)));
    }
    m_windowLayer = layer;
    m_single = 0;
    m_kind = kKindSort;
    // A selection outside the entries starts on the first.
    m_number = sort.initialSelection >= 0 && static_cast<uint32_t>(sort.initialSelection) < sort.entryCount
                   ? static_cast<uint32_t>(sort.initialSelection)
                   : 0;
    m_minimum = 1;
    // The entry count doubles as the mark for a cancelled choice: valid rows end at count - 1, so
    // m_number equal to m_maximum cannot be a real selection.
    m_maximum = sort.entryCount;
    m_appearAtOnce = head.appearAtOnce ? 1 : 0;
    m_cursorMoved = sort.cursorMoved;
    SetupWindowLayer(head);
    return true;
}

// Opens the window's layer, places it, and records and opens up to two layers of other screens
// that accompany it. If the window layer cannot be found or made it returns early, and the
// attached layers are left alone.
void CMenuGeneralWindow::SetupWindowLayer(const GENERAL_WINDOW_HEAD& head) {
    m_inputEnable = 1;
    varo::CMenuLayerObject* layer = FindLayerObject(m_windowLayer, 0);
    // A window layer of the menu data is asked to open at once (made when the screen has none:
    // closed window layers are let go), so the screen is not left empty while the open event
    // waits in the queue; one still being let go after an earlier window stays for this one.
    if ((layer == nullptr || !layer->IsLive()) && IsMenuDataLoaded() &&
        GetMenuData()->FindLayerInfo(m_windowLayer) != nullptr && SetLayerOpen(m_windowLayer, 0, true))
        layer = FindLayerObject(m_windowLayer, 0);
    if (layer == nullptr) return;
    // OnCloseEndLayer sets this mark to have a layer released; clearing it keeps a layer that is
    // being used again.
    layer->m_closing = 0;
    TraceRun("window: %s opened", general_window_detail::FormName(m_kind, m_single));
    // With menu data the open goes through the event queue; a screen without it has to switch the
    // layer directly. The same split is used for the attached layers and for closing.
    if (IsMenuDataLoaded()) NotifyEvent(varo::kMevOpenLayer, m_windowLayer, m_windowLayer, 0);
    else SetLayerOpen(m_windowLayer, 0, true);
    layer->SetHidden(true, 0x40);
    layer->SetUpdateStopped(true, 0x40);
    // The request's y grows downwards and the model's upwards, so a posY of 40 places the model at
    // -40.
    if (layer->m_model != nullptr) layer->m_model->SetLocalPos(TVector3(head.posX, -head.posY, 0.0f));
    varo::CMenuLayerObject* const attached[2] = {head.attached1, head.attached2};
    const uint32_t windowNodes[2] = {head.windowNode1, head.windowNode2};
    const uint32_t attachedNodes[2] = {head.attachedNode1, head.attachedNode2};
    for (uint32_t i = 0; i < 2; ++i) {
        // The slot is emptied first, so a window without attached layers does not go on moving or
        // closing those of the window before it.
        m_attached[i] = {};
        if (attached[i] == nullptr) continue;
        // Identifiers are stored instead of the pointer, and every later use looks the layer up
        // again. A layer that has gone since then is found as null and skipped rather than reached
        // through a stale pointer.
        m_attached[i] = {attached[i]->GetMenuId(), attached[i]->m_nameHash, attached[i]->m_instance, windowNodes[i],
                         attachedNodes[i]};
        // The layer opens with the window, on its own screen.
        if (varo::CMenuObject* screen = varo::GetMenuObject(m_attached[i].screen)) {
            if (screen->IsMenuDataLoaded())
                screen->NotifyEvent(varo::kMevOpenLayer, m_attached[i].layer, m_attached[i].layer, m_attached[i].offset);
            else
                screen->SetLayerOpen(m_attached[i].layer, m_attached[i].offset, true);
        }
        // Places the layer right away; afterwards Step repeats this for the first attached layer
        // only, so the second keeps the position it gets here.
        CopyAttachedPosition(m_attached[i]);
    }
    if (HasLayerScript()) {
        // A second attached layer is the window's background.
        const varo::ScriptValue bg = Integer(head.attached2 != nullptr ? 0 : 1);
        CallLayerFunction("SetBGMeshVisible", &bg, 1);
        if (head.applyButtonOffset) {
            const varo::ScriptValue offset = Number(head.buttonOffset);
            CallLayerFunction("SetBtnPosOffset", &offset, 1);
        }
    }
}

// Copies the position of a window bone onto a bone of the attached layer. Only the translation is
// written, so the attached bone keeps its own rotation and scale. An empty slot, a closed screen
// or a missing bone makes it do nothing.
void CMenuGeneralWindow::CopyAttachedPosition(const ATTACHED_LAYER& attached) {
    varo::CMenuLayerObject* window = FindLayerObject(m_windowLayer, 0);
    varo::CMenuObject* screen = attached.layer != 0 ? varo::GetMenuObject(attached.screen) : nullptr;
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerInstance(attached.layer, attached.offset) : nullptr;
    if (window == nullptr || layer == nullptr) return;
    const varo::BONE_POSE* from = varo::GetMenuLayerBonePose(*window, varo::FindMenuLayerBone(*window, attached.windowNode));
    varo::BONE_POSE* to = varo::GetMenuLayerBonePose(*layer, varo::FindMenuLayerBone(*layer, attached.attachedNode));
    if (from == nullptr || to == nullptr) return;
    to->translation.x = from->translation.x;
    to->translation.y = from->translation.y;
    to->translation.z = from->translation.z;
}

// Moves the whole window so that one of its bones lands on a bone of the given layer.
void CMenuGeneralWindow::AlignToLocator(varo::CMenuLayerObject& layer, uint32_t layerNode, uint32_t windowNode) {
    varo::CMenuLayerObject* window = FindLayerObject(m_windowLayer, 0);
    if (m_windowLayer == 0 || window == nullptr || window->m_model == nullptr) return;
    const varo::BONE_POSE* on = varo::GetMenuLayerBonePose(layer, varo::FindMenuLayerBone(layer, layerNode));
    const varo::BONE_POSE* node = varo::GetMenuLayerBonePose(*window, varo::FindMenuLayerBone(*window, windowNode));
    // A missing node counts as the origin.
    const TVector3 target(on != nullptr ? on->translation.x : 0.0f, on != nullptr ? on->translation.y : 0.0f,
                          on != nullptr ? on->translation.z : 0.0f);
    const TVector3 own(node != nullptr ? node->translation.x : 0.0f, node != nullptr ? node->translation.y : 0.0f,
                       node != nullptr ? node->translation.z : 0.0f);
    // The shift is target minus own: a target at (300, 120, 0) and a window bone at (100, 20, 0)
    // give (200, 100, 0). It replaces the model's local position, including the one set from the
    // request, and is not added to it.
    const TVector3 offset(target.x - own.x, target.y - own.y, target.z - own.z);
    window->m_model->SetLocalPos(offset);
    // The attached layers' models take the same offset so they stay together with the window.
    for (const ATTACHED_LAYER& attached : m_attached) {
        varo::CMenuObject* screen = attached.layer != 0 ? varo::GetMenuObject(attached.screen) : nullptr;
        varo::CMenuLayerObject* other = screen != nullptr ? screen->FindLayerInstance(attached.layer, attached.offset) : nullptr;
        if (other != nullptr && other->m_model != nullptr) other->m_model->SetLocalPos(offset);
    }
}

// Asks the window layer and its attached layers to close, but clears no state. It reads
// m_attached, so it has to run before Forget empties those slots.
void CMenuGeneralWindow::SendCloseLayer(uint32_t layerHash) {
    if (layerHash == 0) return;
    // A screen without menu data closes its layer itself.
    if (IsMenuDataLoaded()) NotifyEvent(varo::kMevCloseLayer, layerHash, layerHash, 0);
    else SetLayerOpen(layerHash, 0, false);
    for (const ATTACHED_LAYER& attached : m_attached) {
        varo::CMenuObject* screen = attached.layer != 0 ? varo::GetMenuObject(attached.screen) : nullptr;
        if (screen == nullptr) continue;
        if (screen->IsMenuDataLoaded())
            screen->NotifyEvent(varo::kMevCloseLayer, attached.layer, attached.layer, attached.offset);
        else
            screen->SetLayerOpen(attached.layer, attached.offset, false);
    }
}

// Called for a user that is going away: the window stays open but no callback reaches that user
// any more. A null user is refused because it would match a window opened without one and drop its
// callbacks.
void CMenuGeneralWindow::ForgetUser(const void* user) {
    if (user == nullptr || m_user != user) return;
    m_closeCallback = nullptr;
    m_cursorMoved = nullptr;
    m_valueChanged = nullptr;
    m_user = nullptr;
}

// Marks the window as gone without telling anyone. The callback, user, kind and results are kept
// on purpose, since the callers still build the final answer from them.
void CMenuGeneralWindow::Forget() {
    m_windowLayer = 0;
    m_time = 0.0f;
    m_remaining = 0.0f;
    m_attached[0] = {};
    m_attached[1] = {};
}

void CMenuGeneralWindow::ReleaseFieldLock() {
    // The flag makes repeated calls harmless: the first one lets go and the others return here.
    if (m_holdsFieldLock == 0) return;
    if (m_savedFieldLock == 0) FieldWindowLock() = 0;
    m_savedFieldLock = 0;
    m_holdsFieldLock = 0;
}

// The answer for a window ended from outside, in the form its caller expects: -1 for a number, the
// entry count for a sort (5 entries give 5) and the request's back result for a question.
int32_t CMenuGeneralWindow::GetCancelResult() const {
    if (m_kind == kKindNumber) return -1;
    if (m_kind == kKindSort) return static_cast<int32_t>(m_maximum);
    // The byte is read as signed, so a stored 255 is reported as -1.
    return static_cast<int8_t>(m_backResult);
}

// Ends the window at once instead of waiting for the layer's close to finish. Since Forget clears
// m_windowLayer, the close end that arrives later is not taken for this window's and gives no
// second answer.
void CMenuGeneralWindow::CloseWindow() {
    if (m_windowLayer == 0) return;
    SendCloseLayer(m_windowLayer);
    Forget();
    // A window forgotten before its close ends still answers its caller, as cancelled, and lets
    // the field go.
    ReleaseFieldLock();
    const GeneralWindowCloseFn callback = m_closeCallback;
    // Cleared before the call, so the answer is given once and a callback that opens the next
    // window does not have its new callback wiped on return.
    m_closeCallback = nullptr;
    if (callback != nullptr) callback(GetCancelResult(), m_user);
}

// Unlike CloseWindow this sends no close requests to the layers. The caller is answered before the
// base class ends the screen.
void CMenuGeneralWindow::Term() {
    // A screen closed under an open window: the caller is answered and the field let go.
    if (m_windowLayer != 0) {
        Forget();
        ReleaseFieldLock();
        const GeneralWindowCloseFn callback = m_closeCallback;
        m_closeCallback = nullptr;
        if (callback != nullptr) callback(GetCancelResult(), m_user);
    }
    ReleaseFieldLock();
    CLuaMenuObject::Term();
}

// Only requests the close. The state stays until OnCloseEndLayer, which reads the result and
// answers the caller.
void CMenuGeneralWindow::CloseCurrent() {
    SendCloseLayer(m_windowLayer);
}

void CMenuGeneralWindow::Step() {
    CLuaMenuObject::Step();
    if (m_kind == kKindNumber && m_arrowTime > 0.0f) {
        m_arrowTime -= varo::GetFrameTime() * varo::GetGlobalTimeScale();
        if (m_arrowTime <= 0.0f) {
            m_arrowTime = 0.0f;
            // Passing 0 settles all four arrows, since none is to be lit any more.
            PlayNumberArrows(0);
        }
    }
    // Runs every frame so the attached layer follows a window bone that is being animated.
    if (m_windowLayer != 0) CopyAttachedPosition(m_attached[0]);
    if (m_windowLayer == 0 || m_time <= 0.0f) return;
    // The countdown follows the global time scale, so at a scale of 0 the window's time stands
    // still.
    m_remaining -= varo::GetFrameTime() * varo::GetGlobalTimeScale();
    if (HasLayerScript()) {
        // The script is told the time before the end check, so it also receives the last value,
        // which may be 0 or below.
        const varo::ScriptValue now = Number(m_remaining);
        CallLayerFunction("SetGeneralWindow_TimeNow", &now, 1);
    }
    if (m_remaining > 0.0f) return;
    if (AskScript("PageSkip") != 0) {
        CloseCurrent();
        // Stops the countdown while the layer closes; otherwise the close would be requested again
        // in later frames. BeginOpen also refuses a new window from here until the close ends.
        m_time = 0.0f;
        return;
    }
    // The next page gets what is left of a full period.
    m_remaining = m_time + m_remaining;
    if (m_remaining <= 0.0f) m_remaining = m_time;
}

void CMenuGeneralWindow::OnEnter(uint32_t layerHash) {
    // Enter counts only when the script reports control and is not waiting for input. Otherwise
    // the press is spent on clearing that wait, and the window does not react further.
    if (AskScript("IsCtrl") == 0 || AskScript("IsWaitInput") == 1) {
        if (HasLayerScript()) CallLayerFunction("ClearWaitInput", nullptr, 0);
        return;
    }
    using namespace general_window_detail;
    // The chosen row is already in m_number, so the sort form needs no result byte and no PageSkip
    // question.
    if (IsSortWindow(layerHash)) {
        PlayWindowSound("sy0001"_h);
        CloseCurrent();
        return;
    }
    if (m_kind == kKindNumber && m_numberState == kStateDefault) {
        // The number has the focus: Enter moves it to the buttons.
        PlayWindowSound("sy0004"_h);
        SetNumberState(kStateButton01);
        return;
    }
    // The focus becomes the answer: 0 for the first button, 1 for the second. It has to be stored
    // before the base class runs, because OnDecideFocus reads it.
    m_result = m_focused;
    if (m_single == 0) {
        const uint32_t state = WindowState();
        const bool sounded = state == kStateButton01 || state == kStateButton02;
        if (state == kStateButton01) PlayWindowSound("sy0001"_h);
        else if (state == kStateButton02) PlayWindowSound("sy0006"_h);
        // The decided focus closes the window (OnDecideFocus). A window that has sounded its own
        // answer does not play the command's default sound on top of it.
        const varo::MenuCommandCallback sounding = m_commandCallback;
        if (sounded) m_commandCallback = nullptr;
        CLuaMenuObject::OnEnter(layerHash);
        // Put back right after the base call, so later commands keep their default sound.
        m_commandCallback = sounding;
        return;
    }
    // In a message Enter turns the page, and the window closes only when the script answers
    // "PageSkip" with something other than 0.
    if (AskScript("PageSkip") != 0) CloseCurrent();
}

void CMenuGeneralWindow::OnDecideFocus(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnDecideFocus(layerHash, instance);
    // Only the number form sets this flag. m_closeCallback is not cleared here, so the caller can
    // be given a number several times while the window stays open; the second button still goes on
    // to the close below.
    if (m_reportWithoutClosing != 0 && m_result == 0) {
        // The number is reported and the window stays open.
        if (m_closeCallback != nullptr) m_closeCallback(static_cast<int32_t>(m_number), m_user);
        return;
    }
    if (AskScript("PageSkip") != 0) CloseCurrent();
}

void CMenuGeneralWindow::SetNumberState(uint32_t state) {
    // The state is stored even when the layer is missing, and WindowState reads this copy for the
    // number form.
    m_numberState = state;
    if (varo::CMenuLayerObject* layer = FindLayerObject(m_windowLayer, 0)) layer->SetStateAnimation(state);
}

// Shows and reports the sort form's selected row after each change. OnOpenLayer passes false so
// that the starting row is reported without a sound.
void CMenuGeneralWindow::NotifySort(bool sound) {
    // The cursor is the attachment of the selected row ("list00_01" for the first), and the
    // layer's focus state plays again.
    if (varo::CMenuLayerObject* layer = FindLayerObject(m_windowLayer, 0); layer != nullptr && layer->m_model != nullptr) {
        if (auto* locator = dynamic_cast<varo::CMenuAttachLocator*>(layer->m_model->FindProperty("CMenuAttachLocator"_h))) {
            char row[16];
            // Rows are numbered from 1, so m_number 0 gives "list00_01" and 8 gives "list00_09".
            // The single digit is enough because OpenSort allows at most nine entries.
            varo::FormatToBuffer(row, sizeof row, "list00_0%u", m_number + 1);
            // All traces are switched off first, so the cursor is shown on the new row alone.
            locator->SetTraceAll(0);
            locator->SetTrace(varo::CalcNameHash(row), 1);
        }
        const varo::MENU_FOCUS_BASE_INFO* entry =
            IsMenuDataLoaded() ? GetMenuData()->GetFocusEntry(layer->m_focusGroup, static_cast<int32_t>(layer->m_cursor)) : nullptr;
        if (entry != nullptr) layer->SetStateAnimation(entry->focusAnime);
    }
    // Without a listener neither the sound nor the report happens, though the cursor has already
    // moved.
    if (m_cursorMoved == nullptr) return;
    if (sound) general_window_detail::PlayWindowSound("sy0005"_h);
    m_cursorMoved(static_cast<int32_t>(m_number), m_user);
}

// Input of the number form, which has two modes: on the number, steps and digits change it and
// "down" leaves for the buttons; on the buttons, left and right choose between them and "up"
// returns to the number.
void CMenuGeneralWindow::OnFunction(uint32_t layerHash, uint32_t a, uint32_t b) {
    using namespace general_window_detail;
    CLuaMenuObject::OnFunction(layerHash, a, b);
    if (m_kind != kKindNumber || layerHash != m_windowLayer || m_windowLayer == 0) return;
    const uint32_t before = m_number;
    if (m_numberState == kStateDefault) {
        if (a == "down"_h) {
            SetNumberState(kStateButton01);
            PlayWindowSound("sy0004"_h);
        } else {
            // The arrow's command held down does not wrap round the bounds.
            uint32_t command = 0;
            if (a == "right"_h || a == "value_right"_h) command = "CMD_RIGHT"_h;
            else if (a == "left"_h || a == "value_left"_h) command = "CMD_LEFT"_h;
            else if (a == "right2"_h) command = "CMD_CHANGE_NEXT1"_h;
            else if (a == "left2"_h) command = "CMD_CHANGE_BACK1"_h;
            const bool held = command != 0 && IsGeneralWindowKeyHeld(command);
            m_number = StepGeneralWindowNumber(a, m_number, m_minimum, m_maximum, m_noWrap != 0, held);
            // The arrow of the step lights up for a moment.
            const uint32_t arrow = NumberArrowOf(a);
            if (arrow != 0) {
                // The arrow lights up even when the step changed nothing, as at a bound where
                // wrapping is refused.
                PlayNumberArrows(arrow);
                m_arrowTime = kArrowHighlightTime;
            }
        }
        // Reported only on a real change: typing a digit at the maximum, for example, leaves the
        // number as it is and calls nobody.
        if (m_number != before && m_valueChanged != nullptr) m_valueChanged(m_number, m_user);
    } else if (a == "right"_h || a == "left"_h) {
        const uint32_t state = a == "right"_h ? kStateButton02 : kStateButton01;
        // Pressing towards the button that already has the focus plays no sound, though its state
        // animation is set again.
        if (state != m_numberState) PlayWindowSound("sy0004"_h);
        SetNumberState(state);
    } else if (a == "up"_h) {
        SetNumberState(kStateDefault);
        PlayWindowSound("sy0004"_h);
    }
    // The script gets the number after every function in either mode, so its display is refreshed
    // even when nothing changed.
    if (HasLayerScript()) {
        const varo::ScriptValue value = Unsigned(m_number);
        CallLayerFunction("UpdateWindowNumSelectNum", &value, 1);
    }
}

// Lights one arrow and puts the others back; with 0 there is none to light and all four are put
// back.
void CMenuGeneralWindow::PlayNumberArrows(uint32_t arrow) {
    using namespace general_window_detail;
    varo::CMenuLayerObject* layer = FindLayerObject(m_windowLayer, 0);
    if (layer == nullptr) return;
    if (arrow != 0) layer->PlayAnimation(arrow, 0, 0);
    for (uint32_t other : kNumberArrows) {
        if (other == arrow) continue;
        const uint16_t n = layer->FindAnimationIndex(other);
        // An arrow whose animation has already ended is left alone, so resting arrows are not
        // restarted with every step.
        if (!layer->IsAnimationEnd(n, 0, 0) || !layer->IsAnimationEnd(n, 1, 0))
            layer->PlayAnimation(other, 2, 0);
    }
}

void CMenuGeneralWindow::OnBack(uint32_t layerHash) {
    // A message has nothing to cancel, so Back does the same as Enter and turns the page or
    // closes.
    if (m_single != 0) {
        OnEnter(layerHash);
        return;
    }
    if (m_kind == kKindNumber && layerHash == m_windowLayer && m_windowLayer != 0) {
        general_window_detail::PlayWindowSound("sy0006"_h);
        CloseCurrent();
        m_result = 1;  // cancelled
        return;
    }
    if (IsSortWindow(layerHash)) {
        // The count lies outside the rows, so OnCloseEndLayer recognises the cancel and leaves out
        // the sound of a choice.
        m_number = m_maximum;  // cancelled: the entry count
    } else {
        // The back result stays the result byte.
        m_focused = m_result;
    }
    CloseCurrent();
    CLuaMenuObject::OnBack(layerHash);
}

bool CMenuGeneralWindow::MoveFocusInc(uint32_t layerHash, bool) {
    if (m_single != 0) return false;
    if (IsSortWindow(layerHash)) {
        // Wraps past the last row: with 5 entries row 4 goes to 0. The >= also brings the cancel
        // value 5 back to the first row.
        m_number = m_number + 1 >= m_maximum ? 0 : m_number + 1;
        NotifySort(true);
    } else {
        m_focused = 1;
    }
    // The caller's flag is ignored and the base class is given false instead; MoveFocusDec does
    // the same.
    return CLuaMenuObject::MoveFocusInc(layerHash, false);
}

bool CMenuGeneralWindow::MoveFocusDec(uint32_t layerHash, bool) {
    if (m_single != 0) return false;
    if (IsSortWindow(layerHash)) {
        // Wraps before the first row: with 5 entries row 0 goes to 4. OpenSort guarantees at least
        // two entries, so the subtraction does not run below zero.
        m_number = m_number == 0 ? m_maximum - 1 : m_number - 1;
        NotifySort(true);
    } else {
        m_focused = 0;
    }
    return CLuaMenuObject::MoveFocusDec(layerHash, false);
}

// Moves the focus to a given position instead of stepping. The sort form takes the row directly,
// the number form hands the position to its layer, and the question knows only positions 0 and 1.
void CMenuGeneralWindow::MoveFocus(int32_t position, uint32_t layerHash, uint32_t) {
    using namespace general_window_detail;
    if (m_single != 0) return;
    varo::CMenuLayerObject* layer = FindLayerObject(layerHash, 0);
    if (IsSortWindow(layerHash)) {
        const uint32_t selection =
            position >= 0 && static_cast<uint32_t>(position) < m_maximum ? static_cast<uint32_t>(position) : 0;
        // Returning early keeps a repeated choice of the same row from sounding and being reported
        // again.
        if (selection == m_number) return;
        m_number = selection;
        NotifySort(true);
        return;
    }
    if (m_kind == kKindNumber && layerHash == m_windowLayer && m_windowLayer != 0) {
        if (layer != nullptr && layer->SetFocusPos(position, false)) {
            ChangeFocus(layerHash);
            PlayWindowSound("sy0004"_h);
        }
        return;
    }
    // Anything other than 1 falls to the first button, and the focus is remembered even when the
    // layer below cannot move yet.
    m_focused = position >= 0 && position < 2 ? static_cast<uint8_t>(position) : 0;
    if (layer == nullptr || layer->m_focusGroup == 0 || layer->m_focusCount < 1 || layer->IsLoading() ||
        layer->m_closing != 0)
        return;
    // One step towards the button, held to the layer's entries.
    if (layer->SetFocusPos(static_cast<int32_t>(layer->m_cursor) + (m_focused == 1 ? 1 : -1), false)) {
        ChangeFocus(layerHash);
        PlayWindowSound("sy0004"_h);
    }
}

void CMenuGeneralWindow::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    const bool window = layerHash == m_windowLayer && m_windowLayer != 0;
    if (window) {
        varo::CMenuLayerObject* layer = FindLayerObject(m_windowLayer, 0);
        // A window asked to appear at once has its opening animation moved to the last frame.
        if (m_appearAtOnce != 0 && layer != nullptr) layer->SetAnimationEndFrame(0, 0, 0);
        // While this is set OnChangeFocus holds a question on its initial button, and
        // OnCloseEndLayer treats a close end as belonging to the window that was there before.
        m_opening = 1;
        // The listener gets the starting row or number straight away, so it can show it before the
        // first input.
        if (m_kind == kKindSort) NotifySort(false);
        else if (m_valueChanged != nullptr) m_valueChanged(m_number, m_user);
    }
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    // A screen without menu data is never told an open end: its window is open at once.
    if (window && !IsMenuDataLoaded()) {
        m_opening = 0;
        if (m_kind != kKindSort) ApplyInitialFocus();
    }
}

void CMenuGeneralWindow::OnOpenEndLayer(uint32_t layerHash, uint32_t instance) {
    const bool window = layerHash == m_windowLayer && m_windowLayer != 0;
    // Cleared before the base call and the initial focus, so focus changes from here on are taken
    // from the layer again.
    if (window) m_opening = 0;
    CLuaMenuObject::OnOpenEndLayer(layerHash, instance);
    if (window && m_kind != kKindSort) ApplyInitialFocus();
}

// Puts the layer's focus on m_focused as the request set it. A layer without focus entries is left
// alone.
void CMenuGeneralWindow::ApplyInitialFocus() {
    varo::CMenuLayerObject* layer = FindLayerObject(m_windowLayer, 0);
    if (layer == nullptr || layer->m_focusGroup == 0 || layer->m_focusCount < 1) return;
    // SetFocusPos holds the position to the layer's entries and marks a move.
    layer->SetFocusPos(m_focused, false);
    ChangeFocus(m_windowLayer);
}

void CMenuGeneralWindow::OnChangeFocus(uint32_t layerHash, uint32_t a) {
    // The sort form tracks its row in m_number, so neither m_focused nor the base class takes
    // part.
    if (IsSortWindow(layerHash)) return;
    if (m_opening != 0 && m_kind == kKindYesNo && layerHash == m_windowLayer) {
        // A focus change while the window opens must not move it off its initial button.
        ApplyInitialFocus();
    } else if (layerHash == m_windowLayer && m_windowLayer != 0) {
        const uint32_t state = WindowState();
        // The remembered focus follows the layer's state, and every state other than "button02"
        // counts as the first button.
        m_focused = state == general_window_detail::kStateButton02 ? 1 : 0;
    }
    CLuaMenuObject::OnChangeFocus(layerHash, a);
}

uint32_t CMenuGeneralWindow::WindowState() const {
    // The number form keeps its own state (its layer may have no animation to carry it).
    if (m_kind == kKindNumber) return m_numberState;
    const varo::CMenuLayerObject* layer = FindLayerObject(m_windowLayer, 0);
    return layer != nullptr ? layer->m_stateSet : 0;
}

void CMenuGeneralWindow::OnCloseEndLayer(uint32_t layerHash, uint32_t instance) {
    // Decided up front, because Forget sets m_windowLayer to 0 before the base class and the
    // answer are handled.
    const bool window = layerHash == m_windowLayer && m_windowLayer != 0;
    // A closed layer is let go (the screen's step releases it and its input with it); the next
    // window makes it anew. A window opened again on the layer while it closed keeps it.
    if (IsMenuDataLoaded() && !(window && m_opening != 0)) {
        if (varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance)) layer->m_closing = 1;
    }
    // The close end of another layer, or of a window already replaced on the same layer, must not
    // answer the new window's caller.
    if (!window || m_opening != 0) {
        CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
        return;
    }
    // Setup and AlignToLocator both move the model, so it goes back to the origin. This has to
    // come before Forget, which drops the hash used to find the layer.
    if (varo::CMenuLayerObject* layer = FindLayerObject(m_windowLayer, 0); layer != nullptr && layer->m_model != nullptr)
        layer->m_model->SetLocalPos(TVector3(0.0f, 0.0f, 0.0f));
    // The window counts as closed before the callback runs, so the callback can open the next one
    // without BeginOpen refusing it.
    Forget();
    CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
    const GeneralWindowCloseFn callback = m_closeCallback;
    m_closeCallback = nullptr;
    if (m_kind == kKindYesNo) ReleaseFieldLock();
    int32_t result = static_cast<int8_t>(m_result);
    // The form decides what the result means: a number of 42 is reported as 42 when the result
    // byte is 0 and as -1 otherwise, while a sort reports its row, or the entry count when
    // cancelled.
    if (m_kind == kKindNumber) result = m_result != 0 ? -1 : static_cast<int32_t>(m_number);
    else if (m_kind == kKindSort) result = static_cast<int32_t>(m_number);
    TraceRun("window: %s closed with %d", general_window_detail::FormName(m_kind, m_single), result);
    if (callback == nullptr) return;
    if (m_kind == kKindSort && m_number != m_maximum) general_window_detail::PlayWindowSound("sy0043"_h);
    callback(result, m_user);
}

// Opens whichever form the request carries on the input screen. If several are given, the message
// comes before the number and the number before the sort; a request with none answers false.
bool OpenGeneralWindow(const GENERAL_WINDOW_REQUEST& request) {
    CMenuGeneralWindow* screen = GetGeneralWindowMenu(true);
    if (screen == nullptr) return false;
    if (screen->IsWindowOpen()) {
        // Without replace an open window wins. With it, CloseWindow first answers the old caller
        // as cancelled, even if the new window then fails to open.
        if (!request.replace) return false;
        screen->CloseWindow();
    }
    bool opened = false;
    if (request.message != nullptr) {
        opened = request.yesNo ? screen->OpenYesNo(*request.message) : screen->OpenSingle(*request.message);
    } else if (request.number != nullptr) {
        opened = screen->OpenNumSelect(*request.number);
    } else if (request.sort != nullptr) {
        opened = screen->OpenSort(*request.sort);
    }
    // Asked for only after a successful open, because the background takes its layer and priority
    // from the window.
    if (opened && request.withBackground) RequestGeneralWindowBackground();
    return opened;
}

// The background sits one draw priority behind the window's layer and goes when that layer does.
void RequestGeneralWindowBackground() {
    CMenuGeneralWindow* screen = GetGeneralWindowMenu(true);
    if (screen == nullptr || !screen->IsWindowOpen()) return;
    if (const varo::CMenuLayerObject* layer = screen->FindLayerObject(screen->GetWindowLayer(), 0))
        RequestCommonMenu(screen->m_menuId, layer->m_nameHash, static_cast<int32_t>(layer->GetDrawPriority()) - 1);
}

bool AlignGeneralWindowToLayer(varo::CMenuLayerObject& layer, uint32_t layerNode, uint32_t windowNode) {
    CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    if (window == nullptr || !window->IsWindowOpen()) return false;
    window->AlignToLocator(layer, layerNode, windowNode);
    // True means that a window was open, not that it moved: AlignToLocator returns quietly when
    // the window's layer or model is missing.
    return true;
}

void SetGeneralWindowOnTop(bool on) {
    // Covers both the input screen and the one without input, with the same priority that
    // BeginOpen uses for a raised window.
    for (const bool input : {false, true}) SetMenuDrawPriority(input ? "general_window_ctrl"_h : "general_window"_h, on, 3);
}

CMenuGeneralWindow* GetGeneralWindowMenu(bool input) {
    varo::CMenuObject* screen = varo::GetMenuObject(input ? "general_window_ctrl"_h : "general_window"_h);
    // The cast is unchecked, so both names must belong to screens of this class. A screen that is
    // not there stays null, which callers have to test.
    return static_cast<CMenuGeneralWindow*>(screen);
}

CMenuGeneralWindow* GetWindowCtrlMenu() {
    return static_cast<CMenuGeneralWindow*>(varo::GetMenuObject("window_ctrl"_h));
}

void ForgetGeneralWindowUser(const void* user) {
    // The same class serves three screens, and a user may have a window on any of them, so each is
    // asked.
    for (CMenuGeneralWindow* window : {GetGeneralWindowMenu(true), GetGeneralWindowMenu(false), GetWindowCtrlMenu()}) {
        if (window != nullptr) window->ForgetUser(user);
    }
}

bool OpenListChoiceWindow(CMenuGeneralWindow& window, uint32_t title, const uint32_t* entries, uint32_t count,
                          int8_t selection, GeneralWindowCursorFn cursorMoved, GeneralWindowCloseFn closed, void* user) {
    // Checked here because MakeListChoiceWindow gives back an unfilled request for such input,
    // with no sign of failure. Fewer than two entries are refused later by OpenSort.
    if (entries == nullptr || count > 9) return false;
    return window.OpenSort(MakeListChoiceWindow(title, entries, count, selection, cursorMoved, closed, user));
}

GENERAL_WINDOW_SORT MakeListChoiceWindow(uint32_t title, const uint32_t* entries, uint32_t count, int8_t selection,
                                         GeneralWindowCursorFn cursorMoved, GeneralWindowCloseFn closed, void* user) {
    GENERAL_WINDOW_SORT sort;
    if (entries == nullptr || count > 9) return sort;
    sort.head.scriptName = title;
    sort.head.closeCallback = closed;
    sort.head.user = user;
    // The limit of nine checked above keeps this loop inside the entry array, whose last index
    // used by OpenSort is 8.
    for (uint32_t i = 0; i < count; ++i) sort.entryValues[i] = entries[i];
    sort.entryCount = count;
    sort.titleValue = title;
    sort.cursorMoved = cursorMoved;
    sort.initialSelection = selection;
    return sort;
}

}  // namespace vesk
