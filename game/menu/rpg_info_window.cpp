// The field info window's game state and its quest title banner (see rpg_info_window.h).
#include "game/menu/rpg_info_window.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/data/map_name_text.h"
#include "game/event/event_controller.h"
#include "game/menu/menu_access.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"

namespace vesk {
namespace rpg_info_window_detail {

using varo::operator""_h;

// The state of one opened window: it starts cleared for each window the menu controller opens.
struct RpgInfoState {
    // Only compared in State(), never followed, so it may outlast the window it points to.
    const varo::CMenuObject* window = nullptr;
    // Compared along with the pointer, since a window opened later can have the same address.
    uint32_t openSerial = 0;
    RPG_INFO_WINDOW_DATA data{};
    uint8_t telopFlag = 0;
    // 0 is no request, 1 a plain one and 2 a navigated one.
    uint8_t buttonRequest = 0;
    uint32_t areaId = 0;
    // Set together with areaId, from the lookup of that id.
    const varo::NounInfoRecord* areaName = nullptr;
};
// Go through State() to reach this: read directly, it could still hold the values of an earlier
// window.
RpgInfoState g_state;

// The state of the open window, or null while none is open.
RpgInfoState* State() {
    const varo::CMenuObject* window = varo::GetMenuObject("rpg_info_window"_h);
    if (window == nullptr) return nullptr;
    // The reset happens on the first access after a window opens, not at the opening itself.
    if (g_state.window != window || g_state.openSerial != window->m_openSerial) {
        g_state = RpgInfoState{};
        g_state.window = window;
        g_state.openSerial = window->m_openSerial;
    }
    return &g_state;
}

bool IsEventRunning() {
    return GetEventController().IsEventRunning();
}

}  // namespace rpg_info_window_detail

using namespace rpg_info_window_detail;

// The pointer leads into g_state, whose contents are reset for the next window, so fetch it again
// instead of keeping it.
RPG_INFO_WINDOW_DATA* GetRpgInfoWindowData() {
    RpgInfoState* state = State();
    return state != nullptr ? &state->data : nullptr;
}

// Clears the data alone; the telop flag, the button request and the area stay.
void ClearRpgInfoQuestArea() {
    if (RPG_INFO_WINDOW_DATA* data = GetRpgInfoWindowData()) *data = RPG_INFO_WINDOW_DATA{};
}

void SetRpgInfoTelopFlag(uint8_t value) {
    if (RpgInfoState* state = State()) state->telopFlag = value;
}

uint8_t GetRpgInfoTelopFlag() {
    const RpgInfoState* state = State();
    return state != nullptr ? state->telopFlag : 0;
}

// With no window open the area is dropped, not kept for the next one.
void SetRpgInfoAreaName(uint32_t areaId) {
    RpgInfoState* state = State();
    if (state == nullptr) return;
    state->areaId = areaId;
    state->areaName = GetAreaNameWord(areaId);
}

uint32_t GetRpgInfoAreaId() {
    const RpgInfoState* state = State();
    return state != nullptr ? state->areaId : 0;
}

const varo::NounInfoRecord* GetRpgInfoAreaName() {
    const RpgInfoState* state = State();
    return state != nullptr ? state->areaName : nullptr;
}

// Stores a request, replacing an earlier one. The result tells only whether a window was open to
// hold it.
bool GetRpgInfoQuestButton(bool navigated) {
    RpgInfoState* state = State();
    if (state == nullptr) return false;
    state->buttonRequest = navigated ? 2 : 1;
    return true;
}

// Reading does not use the request up; it stays until ClearRpgInfoQuestButtonRequest or a new
// window.
uint8_t GetRpgInfoQuestButtonRequest() {
    const RpgInfoState* state = State();
    return state != nullptr ? state->buttonRequest : 0;
}

void ClearRpgInfoQuestButtonRequest() {
    if (RpgInfoState* state = State()) state->buttonRequest = 0;
}

bool ShowQuestTitleTelop(bool waitForEvent) {
    RpgInfoState* state = State();
    CScnGameWorld* world = GetScnGameWorld();
    if (state == nullptr || world == nullptr) return false;
    CAPTION_MESSAGE message;
    message.valueA = state->data.bannerLayout != 0 ? "telop01_00"_h : "telop01_01"_h;
    message.valueB = state->data.storyStyle != 0 ? "_text_questtitle00"_h : "_text_questtitle01"_h;
    std::snprintf(message.title, sizeof message.title, "%s", "sy0101");
    // Reads as many bytes as message.body holds, so bannerText must be at least that large. The
    // line after ends the text even if those bytes were all filled.
    std::memcpy(message.body, state->data.bannerText, sizeof message.body);
    message.body[sizeof message.body - 1] = '\0';
    // If an event is already running, the message goes out without this bit and the telop flag
    // keeps its value.
    if (waitForEvent && !IsEventRunning()) {
        message.flags |= 0x1;
        state->telopFlag = 1;
    }
    InfoQueue& captions = world->GetInfoQueue(kInfoQueueCaption);
    // Has to come before the push, which adds a message of kind 2 itself.
    DropInfoMessagesOfKind2(captions);
    return PushInfoMessage(captions, 2, &message, 0) != 0;
}

namespace rpg_info_window_detail {
// Kept outside RpgInfoState, so it can be set with no window open and is not reset when one opens.
uint8_t g_floorInfoMode = 1;
}  // namespace rpg_info_window_detail

void SetFloorInfoNotice(uint8_t mode) {
    g_floorInfoMode = mode;
}

uint8_t GetFloorInfoNoticeMode() {
    return g_floorInfoMode;
}

}  // namespace vesk
