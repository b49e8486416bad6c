// The event parts' action lists, the event action sets of their characters and the two callbacks
// through which a set's player plays motions on the character's model.
#include "game/chara/action/event_action_sets.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/event/event_action_lists.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace event_action_sets_detail {

constexpr uint32_t kEventCommonAct = "evCommonAct"_h;
constexpr uint32_t kEventBaseAction = "基本アクション"_h;
constexpr uint8_t kEventActionTag = 8;  // the tag of the motions an event plays as actions
constexpr uint32_t kEventPlayOnce = 0x10;
constexpr uint32_t kEventPlayRestart = 0x20;
constexpr float kEventActionDefaultBlend = 0.1f;

// One event plays at a time: one list per part. Never destroyed: a list an event still holds at
// exit would otherwise be given back after the memory areas have gone.
EaActManager* PartActionLists() {
    alignas(EaActManager) static unsigned char storage[sizeof(EaActManager) * kEventPartCount];
    static EaActManager* const lists = [] {
        auto* made = reinterpret_cast<EaActManager*>(storage);
        for (uint32_t i = 0; i < kEventPartCount; ++i) ::new (&made[i]) EaActManager();
        return made;
    }();
    return lists;
}

// What a player keeps of its owner: the event object and the part whose list it is in.
struct EventActionOwner {
    uint32_t object = 0;
    uint32_t part = 0;
};
static_assert(sizeof(EventActionOwner) <= sizeof(EA_ACT_PLAYER::userParam));

EvObjInfo* EventActionObject(CEventPlayer* player, const EventActionOwner& owner) {
    if (player == nullptr || owner.part >= kEventPartCount) return nullptr;
    EventObjectList& list = player->GetPart(owner.part).objects;
    if (!list.IsCreated()) return nullptr;
    EvObjInfo* info = list.GetElementAt(static_cast<uint16_t>(owner.object & 0xFFFFu));
    return info != nullptr && info->handle == owner.object && info->kind == kEventObjectChara ? info : nullptr;
}

// The animation of the live character behind the owner, or null (with its record in `info`).
varo::gmdCAnimation* EventActionAnimation(void* userData, void* userParam, EvObjInfo** info) {
    EventActionOwner owner;
    std::memcpy(&owner, userParam, sizeof owner);
    *info = EventActionObject(static_cast<CEventPlayer*>(userData), owner);
    CScnGameWorld* world = GetScnGameWorld();
    if (*info == nullptr || world == nullptr) return nullptr;
    MapObject* object = world->GetMapObjects().FindMapObjectByHandle((*info)->target);
    if (object == nullptr || !object->HasModel()) return nullptr;
    varo::CObject* model = world->GetModelController().GetModelObject(object->model);
    return model != nullptr ? dynamic_cast<varo::gmdCAnimation*>(model->FindProperty("gmdCAnimation"_h, false)) : nullptr;
}

// The player's motion on the character's model: looping unless asked once, restarted when the
// action before it may restart; the blend the request's own when it plays once, 0 when it asks
// for none, else 0.1 s.
int32_t PlayEventActionCallback(EaActPlayDesc* desc, EaActQueryState*, void* userData, void* userParam) {
    EvObjInfo* info = nullptr;
    varo::gmdCAnimation* animation = EventActionAnimation(userData, userParam, &info);
    if (animation == nullptr || desc == nullptr) return 0;
    const uint32_t flags = (desc->looping != 0 ? 0u : kEventPlayOnce) | (desc->previousAttr4 != 0 ? kEventPlayRestart : 0u);
    uint32_t handle = 0;
    if (animation->PlayAnime(&handle, desc->motion, flags, 0, 0, 0) == 0) return 0;
    info->motionHandle = handle;
    float blend = kEventActionDefaultBlend;
    if (desc->blendTime == 0.0f) {
        blend = 0.0f;
    } else if (desc->blendTime > 0.0f && desc->looping == 0) {
        blend = desc->blendTime;
    }
    animation->SetBlend(blend, 0);
    return 1;
}

// The motion the character plays for its player, while it is the one the player started.
int32_t QueryEventActionCallback(EaActPlayDesc*, EaActQueryState* state, void* userData, void* userParam) {
    EvObjInfo* info = nullptr;
    varo::gmdCAnimation* animation = EventActionAnimation(userData, userParam, &info);
    if (animation == nullptr) return 0;
    varo::gmdCObjPlayAnime* anime = animation->GetPlayer();
    const varo::PLAY_MANAGE_INFO* entry =
        anime != nullptr && info->motionHandle != 0 ? anime->GetEntry(info->motionHandle) : nullptr;
    if (entry != nullptr && entry->m_active != 0 && entry->m_motionHash != 0 && state != nullptr) {
        state->currentMotion = entry->m_motionHash;
        state->value = entry->m_frame;
        state->phaseMotionFinished = entry->m_reachedEnd;
        state->endRequested = entry->m_reachedEnd;
        state->loopMayEnd = entry->m_reachedEnd;
    }
    return 1;
}

class EventActionLists final : public IEventActionLists {
public:
    void Create(CEventPlayer&, uint32_t part) const override {
        if (part >= kEventPartCount) return;
        EaActManager& list = PartActionLists()[part];
        if (list.InitEaActDataList(kEventAreaId, 1, kEventActionPlayerCount))
            list.RegisterEaActData(kEventCommonAct, kEventActionDataPath);
    }
    void Update(CEventPlayer&, uint32_t part, float dt) const override {
        if (part < kEventPartCount) PartActionLists()[part].UpdatePlayers(dt);
    }
    void Release(CEventPlayer&, uint32_t part) const override {
        if (part < kEventPartCount) PartActionLists()[part].ClearEaActDataList();
    }
};

const EventActionLists g_eventActionLists;
const SeamLink<IEventActionLists> g_eventActionListsLink(g_eventActionLists);

}  // namespace event_action_sets_detail

using namespace event_action_sets_detail;

EaActManager* GetEventPartActions(uint32_t part) {
    return part < kEventPartCount ? &PartActionLists()[part] : nullptr;
}

uint32_t CreateEventActionSet(CEventPlayer& player, uint32_t eventObject) {
    EvObjInfo* info = GetEventObject(player, eventObject);
    if (info == nullptr || info->kind != kEventObjectChara) return 0;
    EaActManager& list = PartActionLists()[player.GetPartIndex() % kEventPartCount];
    if (EA_ACT_PLAYER* existing = list.FindPlayer(info->actionSet)) {
        PushEaAction(existing, kEventBaseAction);  // its data may have been loading when it was made
        return info->actionSet;
    }
    const EventActionOwner owner{eventObject, player.GetPartIndex()};
    uint8_t param[sizeof(EA_ACT_PLAYER::userParam)] = {};
    std::memcpy(param, &owner, sizeof owner);
    EaActStartDesc desc;
    desc.owner = eventObject;
    desc.dataId = kEventCommonAct;
    desc.userData = &player;
    desc.userParam = param;
    desc.play = &PlayEventActionCallback;
    desc.query = &QueryEventActionCallback;
    desc.path = kEventActionDataPath;
    const uint32_t handle = list.FindOrAddEaActData(desc);
    if (handle == 0) return 0;
    PushEaAction(list.FindPlayer(handle), kEventBaseAction);
    info->actionSet = handle;
    return handle;
}

bool PlayEventActionMotion(CEventPlayer& player, uint32_t eventObject, uint32_t first, uint32_t second, float blend) {
    EvObjInfo* info = GetEventObject(player, eventObject);
    if (info == nullptr || info->kind != kEventObjectChara) return false;
    EA_ACT_PLAYER* set = PartActionLists()[player.GetPartIndex() % kEventPartCount].FindPlayer(info->actionSet);
    if (set == nullptr) return false;
    // Whatever the set was doing gives way (its queue emptied, its running action dropped).
    RestartEaAct(set, false);
    EA_ACT_EX_INFO action;
    char name[kEventObjectNameSize + 16];
    const int n = std::snprintf(name, sizeof name, "ev_mot_act_%.*s", static_cast<int>(strnlen(info->name, kEventObjectNameSize)),
                                info->name);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof name) return false;
    action.nameHash = varo::CalcNameHash(name);
    action.names[0] = first;
    action.names[1] = second;
    action.interpTime = blend;
    action.reserved = kEventActionTag;
    return StartEaActMain(set, action, 1, 0) != 0;
}

}  // namespace vesk
