// The named map events: every request a built map answers reaches it as the CRC-32 of one of
// these names (with an argument array and an active-only byte), delivered by the map controller
// to the map entry's object. Names beginning "CtrlOn" are creation and controller traffic; the
// rest are requests of the game. "MapMessageInfo" carries a batch of events in one delivery.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"

namespace vesk::map_event {

using varo::operator""_h;

inline constexpr uint32_t kCtrlOnCreate = "CtrlOnCreate"_h;
inline constexpr uint32_t kCtrlOnStepToCreate = "CtrlOnStepToCreate"_h;
inline constexpr uint32_t kCtrlOnCreateOther = "CtrlOnCreateOther"_h;
inline constexpr uint32_t kCtrlOnGetPath = "CtrlOnGetPath"_h;
inline constexpr uint32_t kCtrlOnChildInit = "CtrlOnChildInit"_h;
inline constexpr uint32_t kCtrlOnChildSetup = "CtrlOnChildSetup"_h;
inline constexpr uint32_t kCtrlOnCalcActors = "CtrlOnCalcActors"_h;
inline constexpr uint32_t kCtrlOnAttachLight = "CtrlOnAttachLight"_h;
inline constexpr uint32_t kCtrlOnSetCubemap = "CtrlOnSetCubemap"_h;
inline constexpr uint32_t kCtrlOnSetCulling = "CtrlOnSetCulling"_h;
inline constexpr uint32_t kCtrlOnSetInstances = "CtrlOnSetInstances"_h;
inline constexpr uint32_t kCtrlOnSetMapData = "CtrlOnSetMapData"_h;
inline constexpr uint32_t kOnInstanceNaviMesh = "OnInstanceNaviMesh"_h;
inline constexpr uint32_t kOnSetInstancingObj = "OnSetInstancingObj"_h;
inline constexpr uint32_t kMapMessageInfo = "MapMessageInfo"_h;
inline constexpr uint32_t kOnUpdateActiveRange = "OnUpdateActiveRange"_h;
inline constexpr uint32_t kOnUpdateLodAndClip = "OnUpdateLodAndClip"_h;
inline constexpr uint32_t kOnUpdateEffectObject = "OnUpdateEffectObject"_h;
inline constexpr uint32_t kOnUpdateMapGameData = "OnUpdateMapGameData"_h;
inline constexpr uint32_t kOnSetObstruction = "OnSetObstruction"_h;
inline constexpr uint32_t kOnApplyLight = "OnApplyLight"_h;
inline constexpr uint32_t kOnSetEnable = "OnSetEnable"_h;
inline constexpr uint32_t kOnSetClipEnable = "OnSetClipEnable"_h;
inline constexpr uint32_t kOnSetLodEnable = "OnSetLodEnable"_h;
inline constexpr uint32_t kOnSetLodMeshVisible = "OnSetLodMeshVisible"_h;
inline constexpr uint32_t kOnSetMeshVisible = "OnSetMeshVisible"_h;
inline constexpr uint32_t kOnPlayMotion = "OnPlayMotion"_h;
inline constexpr uint32_t kOnResetInstancesMtx = "OnResetInstancesMtx"_h;
inline constexpr uint32_t kOnUpdateHideInstances = "OnUpdateHideInstances"_h;
inline constexpr uint32_t kOnPlayMapEffect = "OnPlayMapEffect"_h;
inline constexpr uint32_t kOnSetDrawMapEffect = "OnSetDrawMapEffect"_h;
inline constexpr uint32_t kOnResetDrawMapEffect = "OnResetDrawMapEffect"_h;
inline constexpr uint32_t kOnSetDrawEffectObject = "OnSetDrawEffectObject"_h;
inline constexpr uint32_t kOnCheckValidCondition = "OnCheckValidCondition"_h;
inline constexpr uint32_t kOnSetSkyModelInfo = "OnSetSkyModelInfo"_h;
inline constexpr uint32_t kOnSaveResource = "OnSaveResource"_h;
inline constexpr uint32_t kOnStuffInstance = "OnStuffInstance"_h;
inline constexpr uint32_t kOnSetAlwaysActiveRange = "OnSetAlwaysActiveRange"_h;
inline constexpr uint32_t kOnPrepareDraw = "OnPrepareDraw"_h;
inline constexpr uint32_t kOnCreateBlockInfo = "OnCreateBlockInfo"_h;
inline constexpr uint32_t kOnCreateBlockLight = "OnCreateBlockLight"_h;
inline constexpr uint32_t kOnReleaseBlockLight = "OnReleaseBlockLight"_h;
inline constexpr uint32_t kOnApplyBlockLight = "OnApplyBlockLight"_h;
inline constexpr uint32_t kOnFadeBlockPointLight = "OnFadeBlockPointLight"_h;
inline constexpr uint32_t kOnCreateObject = "OnCreateObject"_h;
inline constexpr uint32_t kOnDeleteObject = "OnDeleteObject"_h;
// Sent to a map's root object outside the controller's delivery.
inline constexpr uint32_t kUniBlockPropUpdate = "uniBlockPropUpdate"_h;
inline constexpr uint32_t kGmdCObjectOnRender = "gmdCObjectOnRender"_h;

// A handler's answer to "MapMessageInfo": every entry with a non-zero hash runs as an event of
// its own through `handle`, and the answers are OR-ed. A null batch answers 0.
template <class Handler>
uint8_t RunMapMessageBatch(const varo::MapMessageBatch* batch, Handler&& handle) {
    if (batch == nullptr || batch->entries == nullptr) return 0;
    uint8_t answer = 0;
    for (uint32_t i = 0; i < batch->count; ++i) {
        const varo::MapMessageEntry& entry = batch->entries[i];
        if (entry.hash != 0) answer |= static_cast<uint8_t>(handle(entry.hash, entry.args, entry.count) ? 1 : 0);
    }
    return answer;
}

// A map handler's OnMessage: "MapMessageInfo" runs its batch, any other event runs as itself.
template <class Handler>
bool DispatchMapMessage(uint32_t hash, void* argument, int32_t count, Handler&& handle) {
    void** args = static_cast<void**>(argument);
    const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    if (hash == kMapMessageInfo) {
        auto* batch = n > 0 && args != nullptr ? static_cast<varo::MapMessageBatch*>(args[0]) : nullptr;
        return RunMapMessageBatch(batch, handle) != 0;
    }
    return handle(hash, args, n);
}

}  // namespace vesk::map_event
