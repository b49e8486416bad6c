// The field info window "rpg_info_window" as the game writes it: the state block of its quest
// area (banner text, quest title line, quest progress line and four flags), the area name it
// shows, its telop flag, the quest button's refresh request, the quest title banner it shows on
// the world's caption queue, and the mode of the random dungeon's floor-info notice (0 while a
// floor is shown, 1 after leaving it). The quest state belongs to the open window: a window opened again starts cleared,
// and while none is open there is no block (writes are skipped, reads see null or 0). Main
// thread only.
#pragma once

#include <cstdint>

namespace varo {
struct NounInfoRecord;
}

namespace vesk {

inline constexpr uint32_t kRpgInfoTextCapacity = 255;

struct RPG_INFO_WINDOW_DATA {
    char bannerText[kRpgInfoTextCapacity];
    char titleLine[kRpgInfoTextCapacity];
    char progressLine[kRpgInfoTextCapacity];
    // Story style: the quest area (and the title banner's text part) in the story form; cleared,
    // the sub-quest form ("_text_questtitle01").
    uint8_t storyStyle;
    // The banner's layout: set, the story layout "telop01_00"; cleared, "telop01_01".
    uint8_t bannerLayout;
    uint8_t questShown;
    uint8_t bannerPending;
};
static_assert(sizeof(RPG_INFO_WINDOW_DATA) == 3 * kRpgInfoTextCapacity + 4);

// The open window's block, or null.
RPG_INFO_WINDOW_DATA* GetRpgInfoWindowData();
// Clears the quest area's texts and flags (nothing without the window).
void ClearRpgInfoQuestArea();

// The quest button ("main_cmd_quest") asked to refresh itself: the request holds 1, or 2 for the
// navigated quest, until the window's script takes it. False without the window.
bool GetRpgInfoQuestButton(bool navigated);
uint8_t GetRpgInfoQuestButtonRequest();
void ClearRpgInfoQuestButtonRequest();

// The quest title banner: a caption (value A the layer hash, value B the text part hash, title
// the sound "sy0101", body the banner text) replacing the kind-2 captions that wait. Waiting for
// events while none runs marks it the quest button's caption and raises the telop flag. False
// without the window or the field world, or when the queue refused it.
bool ShowQuestTitleTelop(bool waitForEvent);

// The area name the window shows: the area id and its name word (null without a word). Setting
// it does nothing without the window; reads see 0 and null then.
void SetRpgInfoAreaName(uint32_t areaId);
uint32_t GetRpgInfoAreaId();
const varo::NounInfoRecord* GetRpgInfoAreaName();

// The floor-info notice mode the window reads when it draws.
void SetFloorInfoNotice(uint8_t mode);
uint8_t GetFloorInfoNoticeMode();

}  // namespace vesk
