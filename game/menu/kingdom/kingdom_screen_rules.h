// The kingdom screen's arithmetic, kept apart from the screen so that each rule can be checked on
// its own: where the window's pixels land on the screen's layout, the cursor's glide onto a
// building, the camera's speed, which request plays first, the group a building's menu opens on,
// a map marker's kind and number font, and what a mouse release means. Pure functions.
#pragma once

#include <cstdint>

namespace vesk {

// ---- Screen mapping ------------------------------------------------------------------------
// The sizes the mapping reads: render size W x H, output size Wo x Ho (0: the render size), the
// layout byte (1 the width stands doubled, 2 width and height), the image aspect, the display
// fit mode (1-5), the alignment byte (bits 0-1 horizontal, 2 centred; bits 2-3 vertical, 8
// centred) and whether the mapping applies at all.
struct KingdomScreenInput {
    uint32_t renderW = 0, renderH = 0;
    uint32_t outputW = 0, outputH = 0;
    uint8_t layout = 0;
    float aspect = 1.0f;
    uint8_t fitMode = 1;
    uint8_t alignment = 0x0A;
    bool mappingOn = true;
};
struct KingdomScreenMapping {
    float offsetX = 0.0f, offsetY = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
};
// The output size with 0 read as the render size.
uint32_t KingdomOutputWidth(const KingdomScreenInput& in);
uint32_t KingdomOutputHeight(const KingdomScreenInput& in);
KingdomScreenMapping CalcKingdomScreenMapping(const KingdomScreenInput& in);

// ---- Cursor glide --------------------------------------------------------------------------
// The share k of the way from the ease start to the destination with `easeTime` seconds left of
// the 0.5 s glide: 1 - (2 t)^4 (1 once the time has run out).
float KingdomCursorEase(float easeTime);

// ---- Camera --------------------------------------------------------------------------------
// The camera's speed of a frame: the record's fast or normal speed when it has one, else 3.
float KingdomCameraSpeed(bool hasRecord, float normalSpeed, float fastSpeed, bool speedUp);
// The zoomed distance: never below 10.
float KingdomZoomedDistance(float distance, float zoomDelta, float speed);

// ---- Mouse release -------------------------------------------------------------------------
// A release is a click (a decide, or a back with the right button) when the pointer moved at
// most sqrt(2) render pixels between press and release, or the press lasted at most the decide
// wait; otherwise it was a drag.
bool IsKingdomClick(float pressX, float pressY, float lastX, float lastY, float pressTime, float decideWait);
// A drag delta clamped to +-limit.
float ClampKingdomDragDelta(float delta, float limit);

// ---- Requests ------------------------------------------------------------------------------
// The requests scripts and commands leave for the screen (0: none), in the order the screen
// takes them: one per frame, the first that is set.
enum class KingdomRequest : uint8_t {
    kNone = 0,
    kFocus,
    kConstruct,
    kCastleLevelUp,
    kAbilityDone,
    kCharaLevelUp,
    kMainInfo,
    kMoney,
};
struct KingdomRequests {
    int32_t focus = 0;
    int32_t construct = 0;
    int32_t castleLevelUp = 0;
    int32_t abilityDone = 0;
    int32_t mainInfo = 0;
    int32_t charaLevelUp = 0;
    int32_t money = 0;
};
KingdomRequest NextKingdomRequest(const KingdomRequests& requests);
// The presentation (sub-state, 1-7) a request starts.
int8_t KingdomRequestSubState(KingdomRequest request);

// ---- Building menu -------------------------------------------------------------------------
// The start group of "kingdom_menu_building" for a building of configuration kind `kind`, its
// level and configuration function: the castle (kind 1) always "kingdom_building_castle"; an
// unbuilt building "kingdom_building_other"; a training building (function 19) as kind 0; then
// kinds 0, 2 and 3 "kingdom_building_placement", 4 "kingdom_building_special", 5
// "kingdom_building_other"; 0 (the menu's own start) for any other kind.
uint32_t KingdomBuildingMenuGroup(uint8_t kind, uint8_t level, uint8_t function);

// ---- Map markers ---------------------------------------------------------------------------
inline constexpr uint8_t kKingdomMarkerCastle = 1;
inline constexpr uint8_t kKingdomMarkerUnbuilt = 2;
inline constexpr uint8_t kKingdomMarkerOther = 3;
inline constexpr uint8_t kKingdomMarkerBuilt = 4;
inline constexpr uint8_t kKingdomMarkerDeveloping = 5;
inline constexpr uint8_t kKingdomMarkerDeveloped = 6;
inline constexpr uint8_t kKingdomMarkerClosed = 7;
struct KingdomMarkerFacts {
    uint8_t kind = 0;  // the configuration's kind byte
    uint8_t level = 0;
    uint32_t workers = 0;  // filled worker places
    uint32_t capacity = 0;  // the building's worker capacity
    bool developing = false;
    float progress = 0.0f;  // the development's progress, 0..1
    bool enterable = false;
};
struct KingdomMarkerLook {
    uint8_t kind = 0;
    uint32_t font = 0;  // the number's font hash (meaningful for kinds 4-7)
};
KingdomMarkerLook KingdomMarkerLookOf(const KingdomMarkerFacts& facts);
// A building is entered from the map when every function is open, or when the third function is
// open and its configuration lets it be used before the rest.
bool IsKingdomBuildingEnterable(bool openAll, bool open03, bool usableEarly);

// The marker offset entry for a building level: the entry before the first whose minimum level
// exceeds the level (the first entry when the first already does, the last when none does); -1
// for an empty list.
int32_t PickKingdomMarkerOffset(const uint8_t* minimumLevels, uint32_t count, uint8_t level);

}  // namespace vesk
