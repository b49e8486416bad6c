// The field info window "rpg_info_window" as the game writes it: the state block of its quest
// area (banner text, quest title line, quest progress line and four flags), the area name it
// shows, its telop flag, the quest button's refresh request, the quest title banner it shows on
// the world's caption queue, and the mode of the random dungeon's floor-info notice (0 while a
// floor is shown, 1 after leaving it). The quest state belongs to the open window: a window opened again starts cleared,
// and while none is open there is no block (writes are skipped, reads see null or 0). Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/menu/lua_menu_object.h"

namespace varo {
struct NounInfoRecord;
}

namespace vesk {

inline constexpr uint32_t kRpgInfoWindowName = varo::ConstCrc32("rpg_info_window");

// The map the window's minimap shows, as the minimap, the map view and the explored-area mask
// share it: geometry, sizes, reveal radius, the pulse of the markers, the map and its floor
// (counted from 1; 0 or below reads as the first floor).
struct RPG_INFO_AREA_BLOCK {
    float originX = 0.0f;
    float originZ = 0.0f;
    float width = 0.0f;
    float depth = 0.0f;
    float sizeX = 0.0f;
    float sizeZ = 0.0f;
    float revealRadius = 0.0f;
    float pulse = 1.0f;
    uint32_t mapId = 0;
    int16_t floor = 1;
};

// The item line of the window's notice: the class (1 items, 2 equipment) and item of the latest
// post, and how many posts it has taken since the window last showed it (a post of the item
// already waiting refreshes the line instead of queueing another).
struct RPG_INFO_ITEM_LINE {
    uint32_t noticeClass = 0;
    uint32_t itemId = 0;
    uint32_t posts = 0;
};

// One weapon-power banner: the character (its 32-bit handle), the item value its icon shows, the
// next banner of the chain (-1 the end), and whether it was asked for again this frame.
struct WEAPON_TELOP_REQUEST {
    uint32_t key = 0;
    uint32_t iconValue = 0;
    int16_t next = -1;
    uint8_t used = 0;
    uint8_t refresh = 0;
};

// The screen "rpg_info_window": the field's heads-up window over its layer script. It holds the
// map block, a pulse the minimap's markers follow (1.0 to 1.65), a per-frame menu flag, and a
// chain of up to nine "weapon_power_down_telop" banners shown one after another; a banner asked
// for again while it shows stays up one more frame.
class CMenuMinimap;

class CMenuRpgInfo final : public CLuaMenuObject {
public:
    static constexpr uint32_t kBannerCount = 9;
    static constexpr uint32_t kBannerLayer = varo::ConstCrc32("weapon_power_down_telop");

    // The script step, the per-frame flags cleared, the banner step, then the pulse.
    void Step() override;
    // The window is resident: a field's end hides its last layer, and the screen waits, empty,
    // for the next field to show it again rather than end.
    void OnSetupMenu() override;

    // "main_cmd_minimap" and "main_cmd_quest" shown or hidden by the switch bit; their models are
    // drawn only while no hide reason is left.
    void SetMainCmdVisible(bool visible);
    // The minimap component on the model of "main_cmd_minimap", or null.
    CMenuMinimap* GetMinimapComponent();
    // Queues a banner (false when nine others wait); the same key and icon value refreshes it.
    bool RequestWeaponTelop(uint32_t key, uint32_t iconValue);
    // The shown banner closed at once and every slot freed.
    void ClearWeaponTelops();
    // The notice's item line: a post of another item replaces the waiting line, one of the same
    // item and class refreshes it; taking it leaves none waiting.
    void PostItemLine(uint32_t noticeClass, uint32_t itemId);
    RPG_INFO_ITEM_LINE TakeItemLine();

    RPG_INFO_AREA_BLOCK& GetAreaBlock() { return m_area; }
    void SetMenuFlag() { m_frameFlags[1] = 1; }
    const WEAPON_TELOP_REQUEST& GetBanner(uint32_t slot) const { return m_banners[slot < kBannerCount ? slot : 0]; }

private:
    void StepBanner();
    // The banner's icon and text placement; false without its text part.
    bool SetupBanner(varo::CMenuLayerObject& layer, const WEAPON_TELOP_REQUEST& banner);
    void FinishBanner();
    // The banner's icon node kept at its locator plus the icon offset.
    void PlaceBannerIcon(varo::CMenuLayerObject& layer) const;

    RPG_INFO_AREA_BLOCK m_area;
    uint8_t m_frameFlags[2] = {};
    WEAPON_TELOP_REQUEST m_banners[kBannerCount];
    RPG_INFO_ITEM_LINE m_itemLine;
    float m_iconOffset[3] = {};
    float m_pulseSpeed = 7.0f;
    float m_pulseTime = 0.0f;
    float m_pulseMin = 1.0f;
    float m_pulseMax = 1.65f;
    uint8_t m_bannerState = 0;
    int16_t m_currentBanner = -1;
    friend struct MenuRpgInfoPeek;  // read accessors only tests use
};

// The open window, or null.
CMenuRpgInfo* GetRpgInfoMenu();
// The window's map block, or null without the window.
RPG_INFO_AREA_BLOCK* GetRpgInfoAreaBlock();
// The window's menu flag for this frame (the field's menu request raises it).
void SetRpgInfoMenuFlag();
// The window's weapon banners ended (nothing without the window).
void ClearRpgInfoWeaponBanner();
// The zoom rate of the window's minimap component: 1.0 without the window or the component, and
// nothing is written then.
float GetRpgInfoMinimapScale();
void SetRpgInfoMinimapScale(float scale);
// The window's "main_cmd_quest" text "_text_fld_qst_mess01" shows the stored quest message.
void SetRpgInfoQuestMessage();
// The explored-area mask of the window's map around a position: every cell of its floor whose
// rectangle lies within the window's reveal radius of (x, z) is marked explored. Nothing without
// the window, a mask for the map, or a map width or depth.
void RevealMapAroundPosition(const float (&position)[3]);
// The same on a given block and masks.
class CGDDMapMenuHideMask;
void RevealMapCells(const RPG_INFO_AREA_BLOCK& area, CGDDMapMenuHideMask& masks, const float (&position)[3]);
// "main_cmd_minimap" and "main_cmd_quest" shown again (not while an event runs).
void ShowRpgInfoParts();
// Nothing while an event runs; hide: "main_cmd_quest" hidden, else it is sent an update event.
void UpdateRpgInfoQuestButton(bool hide);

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

// The purpose the window shows now, as its scripts ask about it: whether it is the story's own
// purpose or a Zaduzorav request's, and its text with the alternative text that replaces it once
// every part of the purpose is met (empty when it has none). A window opens showing the story's
// purpose with no texts.
struct RPG_INFO_PURPOSE {
    uint8_t mainPurpose = 1;
    uint8_t zaduzoravPurpose = 0;
    char mainText[kRpgInfoTextCapacity] = {};
    char alternativeText[kRpgInfoTextCapacity] = {};
};

// The open window's purpose, or null.
RPG_INFO_PURPOSE* GetRpgInfoPurpose();
// The shown purpose replaced (null texts are empty; each is cut at the capacity). Nothing
// without the window.
void SetRpgInfoPurpose(bool mainPurpose, bool zaduzoravPurpose, const char* mainText, const char* alternativeText);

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
// The same banner without a sound, always on the first layout and text part, pushed as a kind-3
// caption beside whatever waits (nothing dropped). False as above.
bool ShowQuestTitleTelopPlain();

// The area name the window shows: the area id and its name word (null without a word). Setting
// it does nothing without the window; reads see 0 and null then.
void SetRpgInfoAreaName(uint32_t areaId);
uint32_t GetRpgInfoAreaId();
const varo::NounInfoRecord* GetRpgInfoAreaName();

// The floor-info notice mode the window reads when it draws.
void SetFloorInfoNotice(uint8_t mode);
uint8_t GetFloorInfoNoticeMode();

}  // namespace vesk
