// The field heads-up display's quest marks: UpdateFieldHud rebuilds the minimap's quest marks and
// the quest icons over the villagers from the quest data, when the map menu shows an area or when
// quests, phases, maps, scripts or menus change (not every frame). Nothing changes while the
// field info window or its minimap is not open. ShowRpgInfoWindow fills the window's quest
// captions. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CScnGameWorld;
struct RPG_INFO_WINDOW_STATE;

inline constexpr uint32_t kTrackedNpcCapacity = 12;
inline constexpr uint32_t kIconKindStory = 16;
inline constexpr uint32_t kIconKindSubQuest = 64;

// The NPCs whose quest icons this update sets (at most 12).
struct HUD_TRACKED_NPC {
    uint32_t npcId = 0;
    uint32_t iconId = 0;
    uint32_t iconKind = 0;
};
struct HudTrackedNpcs {
    HUD_TRACKED_NPC npcs[kTrackedNpcCapacity];
    uint32_t count = 0;
    // A tracked NPC takes the later kind; false (ignored) for a thirteenth.
    bool Track(uint32_t npcId, uint32_t iconId, uint32_t iconKind);
};

// Rebuilds the marks and icons: the minimap's quest marks cleared, the enemy generator's quest
// lists kept on maps of kind 4 and emptied on the others; then the targets of the story phase's
// objective places and of the navigated sub-quest's step are marked ("mm_quest_main" or
// "mm_quest_sub_navi" with their arrows): an NPC of the map at its character (and tracked), else
// at a registered location, a placed object, an enemy group or a treasure box (quest_marks.h),
// else listed with the enemy generator; last the tracked NPCs' icons are set and every icon the
// talk-icon menu held before that no target claimed is removed.
void UpdateFieldHud(CScnGameWorld& world, uint32_t shownArea, bool mapMenuMode, HudTrackedNpcs* tracked = nullptr);
// The quest captions of the info window: the navigated quest's title and progress (a request
// named by the id alone shows its purpose line); when nothing is navigated or the quest shows
// nothing, the quest area's two lines show the navigated quest's title (empty without one) over
// the story phase's purpose line with its highlights. True when the window showed the
// navigated quest or has its quest button.
bool ShowRpgInfoWindow();
// The info window's refresh byte set; its state block, or null while it is not open.
RPG_INFO_WINDOW_STATE* MarkRpgInfoWindowDirty();
// A talk icon at the position for the id; false while the menu is not open or takes none.
bool SetTalkIcon(uint32_t iconKind, const varo::TVector3& position, uint32_t id, uint32_t option, float scale);

}  // namespace vesk
