// Fixed names shared across the engine as compile-time name hashes. Each constant is the CRC-32
// name hash of its text exactly as written (misspellings, underscores, bars, blanks and Japanese
// text included), so it is final before any code runs and equal in every module that includes it.
// Lists whose position carries meaning keep that position; a 0 entry is the empty name.
#pragma once

#include <array>
#include <cstdint>

#include "engine/foundation/hash.h"

namespace varo::names {

// Named events.
inline constexpr hash32 kWarpCamera = "WarpCamera"_h;
inline constexpr hash32 kRecalcCamera = "RecalcCamera"_h;
inline constexpr hash32 kRotateCamera = "RotateCamera"_h;
inline constexpr hash32 kSetupResObj = "SetupResObj"_h;
inline constexpr hash32 kMsgReservePlay = "MsgReservePlay"_h;
inline constexpr hash32 kUniBlockPropUpdate = "uniBlockPropUpdate"_h;
inline constexpr hash32 kGmdCObjectOnRender = "gmdCObjectOnRender"_h;
inline constexpr hash32 kGmdCObjectOnMotion = "gmdCObjectOnMotion"_h;
inline constexpr hash32 kOnParticleEffect = "onParticleEffect"_h;
inline constexpr hash32 kUpdateFogParams = "updateFogParams"_h;
inline constexpr hash32 kMenuLayerObjectSetupDone = "CMenuLayerObjectSetupDone"_h;

// Class names.
inline constexpr hash32 kCCameraCtrlShake = "CCameraCtrlShake"_h;
inline constexpr hash32 kCCameraCtrlEvent = "CCameraCtrlEvent"_h;
inline constexpr hash32 kCSystemSaveData = "CSystemSaveData"_h;

// Names used exactly as the data spells them.
inline constexpr hash32 kSortIndex = "__SORT_INDEX"_h;
inline constexpr hash32 kGpuNeo = "GPU|NEO"_h;
inline constexpr hash32 kPhsyx = "PHSYX"_h;
inline constexpr hash32 kCameraCtrlSheck = "CAMERA_CTRL_SHECK"_h;

// Configuration names.
inline constexpr hash32 kMdlMngNum = "MDL_MNG_NUM"_h;
inline constexpr hash32 kCharaRes = "CHARA_RES"_h;
inline constexpr hash32 kHeapAndPool = "HEAP_AND_POOL"_h;

// Slots of the game-data root named by the full text of a parameterised name, by number 0 to 3.
inline constexpr std::array<hash32, 4> kEventMotByLanguage = {
    "RES_DATA_MULTI_NAME(EventMotByLanguage, 0)"_h, "RES_DATA_MULTI_NAME(EventMotByLanguage, 1)"_h,
    "RES_DATA_MULTI_NAME(EventMotByLanguage, 2)"_h, "RES_DATA_MULTI_NAME(EventMotByLanguage, 3)"_h};
inline constexpr std::array<hash32, 4> kEventData = {
    "RES_DATA_MULTI_NAME(EventData, 0)"_h, "RES_DATA_MULTI_NAME(EventData, 1)"_h,
    "RES_DATA_MULTI_NAME(EventData, 2)"_h, "RES_DATA_MULTI_NAME(EventData, 3)"_h};
inline constexpr std::array<hash32, 4> kEventText = {
    "RES_DATA_MULTI_NAME(EventText, 0)"_h, "RES_DATA_MULTI_NAME(EventText, 1)"_h,
    "RES_DATA_MULTI_NAME(EventText, 2)"_h, "RES_DATA_MULTI_NAME(EventText, 3)"_h};
inline constexpr std::array<hash32, 4> kEventTextMap = {
    "RES_DATA_MULTI_NAME(EventTextMap, 0)"_h, "RES_DATA_MULTI_NAME(EventTextMap, 1)"_h,
    "RES_DATA_MULTI_NAME(EventTextMap, 2)"_h, "RES_DATA_MULTI_NAME(EventTextMap, 3)"_h};
inline constexpr std::array<hash32, 4> kEventSubtitleConfig = {
    "RES_DATA_MULTI_NAME(EventSubtitleConfig, 0)"_h, "RES_DATA_MULTI_NAME(EventSubtitleConfig, 1)"_h,
    "RES_DATA_MULTI_NAME(EventSubtitleConfig, 2)"_h, "RES_DATA_MULTI_NAME(EventSubtitleConfig, 3)"_h};

// A name list entry by number, or 0 (no name) when the number is past the list.
template <std::size_t N>
constexpr hash32 NameAt(const std::array<hash32, N>& list, uint32_t number) {
    return number < N ? list[number] : hash32{};
}

// Check values: the empty name is none, "0" is the check value of the name hash, and Japanese
// names hash as their UTF-8 bytes.
static_assert(""_h == 0u);
static_assert("0"_h == 0xF4DBDF21u);
static_assert("123456789"_h == 0xCBF43926u);
static_assert("走り1L"_h == 0x2021C52Fu);

}  // namespace varo::names
