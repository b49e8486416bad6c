// Effects of motion events: the pre-build pass over a motion-event file and the removal of its
// resource group records.
#include "game/effect/motion_event_effects.h"

#include "engine/file/res_message_queue.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/res_mot_event.h"
#include "game/effect/game_effect_manager.h"

namespace vesk {

using varo::operator""_h;

namespace motion_event_effects_detail {

// Builds the effects a motion-event file names before they are first played, and keeps one record
// per file and effect in the effect manager's group list, keyed by the file's name hash. The
// prepare callback walks motions, events and parameter runs, skips pairs already recorded, and
// posts the drop callback when it has added something; that callback later removes the file's
// records. Both work on the same list and do nothing until it has been created.
int32_t ParamInt(const varo::MOT_EVENT_PARAM& param) {
    // The cast cuts towards zero: a float parameter of 6.9 reads as 6.
    return param.type == 2 ? static_cast<int32_t>(param.value.f) : param.value.i;
}

bool IsRecorded(CEffectManager::ResGroupList& list, uint32_t key, uint32_t effectId) {
    // One key can have several nodes, one for each effect of the file, so the walk goes on through
    // the nodes of the same key.
    for (varo::ListNode* node = list.FindNodeByKey(key); node != nullptr; node = list.FindNextSameKey(node)) {
        const CEffectManager::RES_GROUP_INFO* info = list.GetElement(node);
        if (info != nullptr && info->effectId == effectId) return true;
    }
    return false;
}

}  // namespace motion_event_effects_detail

uint32_t PreBuildMotionEventEffects(CEffectManager& manager, varo::CResMotEvent* events) {
    using namespace motion_event_effects_detail;
    if (events == nullptr || !events->IsLoaded()) return 0;
    CEffectManager::ResGroupList& list = manager.GetResGroupList();
    if (!list.IsCreated()) return 0;
    const uint32_t key = events->GetNameHash();
    uint32_t added = 0;
    const varo::MOT_EVENT_MOTION* motions = events->GetMotions();
    for (uint16_t m = 0; m < events->GetMotionCount(); ++m) {
        for (uint32_t e = 0; e < motions[m].eventCount; ++e) {
            const varo::MOT_EVENT& event = events->GetEvents()[motions[m].firstEvent + e];
            if (event.nameHash != "OnEventEffect"_h) continue;
            const varo::MOT_EVENT_PARAM* params = events->GetParams(event);
            // A run of {kind, values}: kind 0 names an effect id; kinds 6, 8 and 9 carry three
            // values, every other kind one.
            for (uint32_t i = 0; i + 1 < event.paramCount;) {
                const int32_t kind = ParamInt(params[i]);
                if (kind == 0) {
                    const uint32_t effectId = static_cast<uint32_t>(ParamInt(params[i + 1]));
                    // The list is asked before building, so an effect named by several events of
                    // the file is built once. One that fails to build is not recorded and is tried
                    // again when next met.
                    if (effectId != 0 && !IsRecorded(list, key, effectId) && manager.PreBuildById(effectId) != nullptr) {
                        if (CEffectManager::RES_GROUP_INFO* info = list.GetElement(list.InsertKey(key))) {
                            info->effectId = effectId;
                            info->count = 1;
                            ++added;
                        }
                    }
                }
                // Parameters 0, id, 6, x, y, z, 1, v are read at i = 0, 2 and 6, and the loop ends
                // at 8.
                i += (kind == 6 || kind == 8 || kind == 9) ? 4 : 2;
            }
        }
    }
    if (added != 0) {
        varo::RES_MESSAGE_REQUEST request;
        request.callback = &DropMotionEventEffectsCallback;
        request.resource = events;
        request.mode = 1;
        varo::GetResMessageQueue().Post(request);
    }
    return added;
}

void DropMotionEventEffects(CEffectManager& manager, uint32_t motionEventKey) {
    CEffectManager::ResGroupList& list = manager.GetResGroupList();
    if (!list.IsCreated()) return;
    // The records only stand for the pre-build: clearing the effect id keeps the list's destroy
    // hook from releasing the effect resources.
    while (CEffectManager::RES_GROUP_INFO* info = list.FindByKey(motionEventKey)) {
        info->effectId = 0;
        list.RemoveElement(info);
    }
}

void PrepareMotionEventEffects(varo::CResBase* resource, const varo::ParamValue*, uint32_t) {
    // A null resource or one of another type becomes null in the cast, and the pre-build then
    // returns 0.
    PreBuildMotionEventEffects(GetEffectManager(), dynamic_cast<varo::CResMotEvent*>(resource));
}

void DropMotionEventEffectsCallback(varo::CResBase* resource, const varo::ParamValue*, uint32_t) {
    if (resource != nullptr) DropMotionEventEffects(GetEffectManager(), resource->GetNameHash());
}

}  // namespace vesk
