// The game's effect manager: its lists, its overrides of the engine's manager and its start-up.
#include "game/effect/game_effect_manager.h"

#include <cstdio>

#include "engine/camera/camera.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/effect/unique_object_name.h"
#include "engine/file/res_effect_base.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/effect/add_component.h"
#include "game/effect/effect_obj_components.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace game_effect_manager_detail {

CEffectManager g_effectManager;

// The fade-out of a created effect whose data gives none.
constexpr float kDefaultFadeOutTime = 0.2f;

varo::TResList<varo::CResEffectBase>* EffectResources() {
    return varo::TResListRegistry<varo::CResEffectBase>::GetCurrentList();
}

constexpr varo::EFFECT_MANAGER_STARTUP kGameEffectManagerStartup{&g_effectManager, &InitEffectManager};

void InstallAtStartup() {
    InstallGameEffectManager();
}
void UninstallAtExit() {
    UninstallGameEffectManager();
}

VARO_STARTUP_RECORD(kGameEffectManagerRecord, varo::StartupKind::kStaticObject, varo::kStartupRankGame,
                    &InstallAtStartup, &UninstallAtExit, nullptr);

}  // namespace game_effect_manager_detail

void CEffectManager::ResGroupIF::Destroy(RES_GROUP_INFO* element) {
    if (element->effectId != 0) {
        for (uint32_t i = 0; i < element->count; ++i) {
            game_effect_manager_detail::g_effectManager.ReleaseEffectResource(element->effectId);
        }
    }
    *element = RES_GROUP_INFO{};
}

bool CEffectManager::Init(uint32_t objectCount, uint32_t groupCount, uint32_t cullingCount) {
    using namespace game_effect_manager_detail;
    if (!CEffectManagerDefault::Init(objectCount)) return false;
    const varo::TResList<varo::CResEffectBase>* resources = EffectResources();
    m_loadList.Create(resources != nullptr ? resources->GetCapacity() : 0);
    if (m_waitPlayList.IsCreated()) m_waitPlayList.Release();
    m_waitPlayList.SetEqualKeyFirst(false);
    m_waitPlayList.Create(varo::kAreaEffectObj, kWaitPlayCapacity, true);
    if (m_resGroupList.IsCreated()) m_resGroupList.Release();
    m_resGroupList.SetEqualKeyFirst(false);
    m_resGroupList.Create(varo::kAreaEffectRes, groupCount, true);
    m_culling.Create(cullingCount, varo::kAreaEffectRes);
    return true;
}

void CEffectManager::Clear() {
    m_culling.Release();
    m_resGroupList.Release();
    m_loadList.Release();
    m_waitPlayList.Release();
    CEffectManagerDefault::Clear();
}

void CEffectManager::RegisterWaitPlay(uint32_t effectHandle) {
    if (!m_waitPlayList.IsCreated() || m_waitPlayList.IsFull()) return;
    WAIT_PLAY_INFO entry;
    entry.effectHandle = effectHandle;
    m_waitPlayList.CopyInsert(entry);
}

bool CEffectManager::IsWaitPlayBusy() {
    bool busy = false;
    varo::ListNode* node = m_waitPlayList.GetHeadNode();
    while (node != nullptr) {
        varo::ListNode* next = m_waitPlayList.GetNextNode(node);
        const WAIT_PLAY_INFO* entry = m_waitPlayList.GetElement(node);
        const varo::CEffectObjComponent* effect = entry != nullptr ? GetEffectComponent(entry->effectHandle) : nullptr;
        if (effect == nullptr || effect->IsModelReady()) {
            m_waitPlayList.Remove(node);
        } else {
            busy = true;
        }
        node = next;
    }
    return busy;
}

void CEffectManager::ClearWaitPlay() {
    m_waitPlayList.Clear();
}

void CEffectManager::UpdateResources(float frameTime) {
    m_loadList.Clean(game_effect_manager_detail::EffectResources());
    CEffectManagerDefault::UpdateResources(frameTime);
}

varo::CResEffectBase* CEffectManager::PreBuild(const varo::EFFECT_PREBUILD_KEY& key) {
    varo::CResEffectBase* resource = CEffectManagerDefault::PreBuild(key);
    if (resource != nullptr) m_loadList.Register(key.effectId, key.loadFlag);
    if (const IEffectSoundLinks* sounds = Seam<IEffectSoundLinks>::Get()) sounds->LoadEffectSoundBank(key.effectId);
    return resource;
}

varo::CEffectObjComponent* CEffectManager::CreateEffect(const varo::EFFECT_PLAY_PARAM& request) {
    using namespace game_effect_manager_detail;
    if (request.effectId == 0) return nullptr;
    char name[varo::kUniqueObjectNameSize];
    std::snprintf(name, sizeof name, "eff_%08x_%08x", request.effectId, m_objectCounter);
    ++m_objectCounter;
    if (!varo::MakeUniqueObjectName(name, m_searchList)) return nullptr;
    varo::CResEffectBase* resource = FindEffectResource(request.effectId);
    if (resource == nullptr) return nullptr;
    bool reserved = false;
    varo::CObject* object = CreateEffectObject(name, resource, request, &reserved);
    if (object == nullptr) return nullptr;
    const uint32_t tag = request.tag != 0 ? request.tag : 1;
    object->SetTag(tag);
    CGameEffectObjComponent* game = AddComponentByName<CGameEffectObjComponent>(object);
    varo::CEffectObjComponent* component =
        reserved ? varo::FindEffectObjComponent(object) : SetupEffectObject(object, resource, request);
    if (component == nullptr) return nullptr;
    if (varo::CObject* particles = varo::GetParticleController()->GetParticleSetObject(object->GetSearchHandle()))
        particles->SetTag(tag);
    object->FindProperty("CCharaMotEvent"_h, true);
    if (request.flagA == 0) {
        if (const IEffectSoundLinks* sounds = Seam<IEffectSoundLinks>::Get())
            sounds->BindEffectMotionSounds(object, request.effectId, GetObjectAllocatorId());
    }
    if (object->FindProperty("CCharaFadeComponent"_h) != nullptr) {
        object->FindProperty("CCharaFadeMonitoringComponent"_h, true);
        if (const IEffectCharaFadeStarter* fades = Seam<IEffectCharaFadeStarter>::Get()) fades->StartFadeIn(object);
    }
    if (auto* fade = dynamic_cast<varo::CEffectObjFadeProperty*>(object->FindProperty("CEffectObjFadeProperty"_h, true))) {
        if (!(fade->m_fadeOutTime > 0.0f)) fade->m_fadeOutTime = kDefaultFadeOutTime;
    }
    // The map-light byte of the request: applied now, or kept until the reserved play starts.
    if (!reserved) {
        SetEffectMapLight(object, request.flagB);
    } else if (game != nullptr) {
        game->m_mapLight = request.flagB;
    }
    return component;
}

varo::CResEffectBase* CEffectManager::PreBuildById(uint32_t effectId) {
    const IEffectConfigRecords* records = Seam<IEffectConfigRecords>::Get();
    if (effectId == 0 || records == nullptr) return nullptr;
    char path[256];
    uint32_t animations[3] = {0, 0, 0};
    if (!records->FindEffectFile(effectId, path, sizeof path, animations)) return nullptr;
    varo::CResEffectBase* resource = PreBuild(varo::EFFECT_PREBUILD_KEY{effectId, path, 0});
    if (resource != nullptr) {
        for (uint32_t slot = 0; slot < 3; ++slot) resource->SetStageMotion(slot, animations[slot]);
    }
    return resource;
}

bool CEffectManager::PreBuildGroup(uint32_t groupId) {
    const IEffectConfigRecords* records = Seam<IEffectConfigRecords>::Get();
    uint32_t count = 0;
    const uint32_t* ids = records != nullptr ? records->FindEffectGroup(groupId, &count) : nullptr;
    if (ids == nullptr) return false;
    for (uint32_t i = 0; i < count; ++i) PreBuildById(ids[i]);
    return true;
}

void CEffectManager::ReleaseGroup(uint32_t groupId) {
    const IEffectConfigRecords* records = Seam<IEffectConfigRecords>::Get();
    uint32_t count = 0;
    const uint32_t* ids = records != nullptr ? records->FindEffectGroup(groupId, &count) : nullptr;
    if (ids == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) ReleaseEffectResource(ids[i]);
}

void CEffectManager::ReleaseEffectResourceTimes(uint32_t effectId, uint32_t count) {
    if (effectId == 0) return;
    for (uint32_t i = 0; i < count; ++i) ReleaseEffectResource(effectId);
}

void CEffectManager::SetEffectMapLight(varo::CObject* object, uint8_t flag) {
    if (object == nullptr) return;
    auto lightOf = [](varo::CObject* o) {
        return dynamic_cast<CEffectLightData*>(o->FindProperty("CEffectLightData"_h, true));
    };
    if (CEffectLightData* light = lightOf(object)) light->m_mapLightFlag = flag;
    varo::CObject* particles = varo::GetParticleController()->GetParticleSetObject(object->GetSearchHandle());
    if (particles == nullptr) return;
    if (CEffectLightData* light = lightOf(particles)) light->m_mapLightFlag = flag;
    uint16_t left = particles->GetChildCount();
    for (varo::CObject* child = particles->GetFirstChild(); child != nullptr && left != 0;
         child = child->GetNextSibling(), --left) {
        if (CEffectLightData* light = lightOf(child)) light->m_mapLightFlag = flag;
    }
}

void CEffectManager::PlayResourceAnimation(varo::CEffectObjComponent* component, uint32_t effectId, uint8_t slot) {
    const varo::CResEffectBase* resource = component != nullptr ? FindEffectResource(effectId) : nullptr;
    if (resource == nullptr) return;
    for (uint32_t i = 0; i < 3; ++i) component->SetStage(i, resource->GetStageMotion(i), static_cast<uint8_t>(i));
    component->SetCurrentStage(slot);
    varo::PlayAnimeOnObject(component);
}

void CEffectManager::ReleaseEffectResource(uint32_t effectId) {
    if (effectId == 0) return;
    CEffectManagerDefault::ReleaseEffectResource(effectId);
    m_loadList.Unregister(game_effect_manager_detail::EffectResources(), effectId);
}

namespace game_effect_manager_detail {
// The flag bits of an object whose tag shares a bit with the mask, set or cleared (`setMask` all
// ones or 0); the others are not written.
inline void ApplyTaggedFlags(varo::CObject* object, uint16_t flags, uint16_t setMask, uint32_t tagMask) {
    if ((object->GetTag() & tagMask) == 0) return;
    object->SetFlags(static_cast<uint16_t>((object->GetFlags() & ~flags) | (flags & setMask)));
}

// Every object of the sibling list from `first` and everything below them, in order: down to the
// first child, else on to the next sibling, else back up until a parent has one. The lanes' walk
// takes this path for a list it has no room to keep.
void SetTaggedObjectFlagsInOrder(varo::CObject* first, uint16_t flags, uint16_t setMask, uint32_t tagMask) {
    if (first == nullptr) return;
    varo::CObject* const top = first->GetParent();
    for (varo::CObject* object = first;;) {
        ApplyTaggedFlags(object, flags, setMask, tagMask);
        if (varo::CObject* child = object->GetFirstChild()) {
            object = child;
            continue;
        }
        while (object->GetNextSibling() == nullptr) {
            object = object->GetParent();
            if (object == top) return;
        }
        object = object->GetNextSibling();
    }
}

// What the lanes of the walk below share: the change and the lists kept for a free lane.
struct TaggedFlagsWalk {
    static constexpr int kKeptCapacity = 256;
    TaggedFlagsWalk(uint16_t flagBits, bool set, uint32_t mask)
        : flags(flagBits), setMask(set ? 0xFFFFu : 0u), tagMask(mask) {}

    const uint16_t flags;
    const uint16_t setMask;
    const uint32_t tagMask;
    int keptCount = 0;
    varo::CObject* kept[kKeptCapacity];  // only the first keptCount are ever read

    // One object of a lane (a free lane takes a kept list first; none kept: it stays free).
    [[gnu::always_inline]] inline void Step(varo::CObject*& lane) {
        varo::CObject* object = lane;
        if (object == nullptr) [[unlikely]] {
            if (keptCount == 0) return;
            object = kept[--keptCount];
        }
        varo::CObject* const child = object->GetFirstChild();
        varo::CObject* const next = object->GetNextSibling();
        ApplyTaggedFlags(object, flags, setMask, tagMask);
        if (child == nullptr) [[likely]] {
            lane = next;
            return;
        }
        lane = child;
        if (next == nullptr) return;
        if (keptCount < kKeptCapacity) kept[keptCount++] = next;
        else SetTaggedObjectFlagsInOrder(next, flags, setMask, tagMask);
    }
};

// The objects of the sibling list from `first` and everything below them. A tree is a chain of
// loads, each object's address read from the one before, so a single cursor waits on every object
// in turn; eight cursors ("lanes") walk eight sibling lists at once and their loads overlap. A lane
// that meets an object with children goes down and keeps the object's next sibling for a free lane
// (depth first per lane keeps the kept lists few). The order of the changes differs from a
// pre-order walk; which objects change does not.
void SetTaggedObjectFlags(varo::CObject* first, uint16_t flags, bool set, uint32_t tagMask) {
    TaggedFlagsWalk walk(flags, set, tagMask);
    // Eight locals, not an array: the lanes stay in registers.
    varo::CObject* a = first;
    varo::CObject* b = nullptr;
    varo::CObject* c = nullptr;
    varo::CObject* d = nullptr;
    varo::CObject* e = nullptr;
    varo::CObject* f = nullptr;
    varo::CObject* g = nullptr;
    varo::CObject* h = nullptr;
    for (;;) {
        walk.Step(a);
        walk.Step(b);
        walk.Step(c);
        walk.Step(d);
        walk.Step(e);
        walk.Step(f);
        walk.Step(g);
        walk.Step(h);
        const auto any = reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b) |
                         reinterpret_cast<uintptr_t>(c) | reinterpret_cast<uintptr_t>(d) |
                         reinterpret_cast<uintptr_t>(e) | reinterpret_cast<uintptr_t>(f) |
                         reinterpret_cast<uintptr_t>(g) | reinterpret_cast<uintptr_t>(h);
        if (any == 0 && walk.keptCount == 0) return;
    }
}

void RequestDeleteTaggedObjects(varo::CObject* first, uint32_t tagMask) {
    for (varo::CObject* object = first; object != nullptr; object = object->GetNextSibling()) {
        if ((object->GetTag() & tagMask) != 0) object->RequestDelete();
        RequestDeleteTaggedObjects(object->GetFirstChild(), tagMask);
    }
}
}  // namespace game_effect_manager_detail

void CEffectManager::SetObjectFlagsByGroup(const OBJECT_FLAGS_REQUEST& request) {
    varo::CObject* root = varo::GetRootObject();
    if (root == nullptr || request.flags == 0) return;
    // The root and its siblings, and everything below them.
    game_effect_manager_detail::SetTaggedObjectFlags(root, static_cast<uint16_t>(request.flags), request.set != 0,
                                                     request.tagMask | 1u);
}

namespace game_effect_manager_detail {
// Children first, then the object itself, sibling by sibling. The next sibling is read before the
// event (a handler may unlink the object).
void SendEventToTaggedObjects(varo::CObject* first, uint32_t tagMask, uint32_t eventHash, void* argument,
                              int32_t count) {
    for (varo::CObject* object = first; object != nullptr;) {
        varo::CObject* next = object->GetNextSibling();
        SendEventToTaggedObjects(object->GetFirstChild(), tagMask, eventHash, argument, count);
        if ((object->GetTag() & tagMask) != 0) object->SendEvent(eventHash, argument, count);
        object = next;
    }
}
}  // namespace game_effect_manager_detail

void CEffectManager::SendEventByGroup(uint32_t tagMask, uint32_t eventHash, void* argument, int32_t count) {
    varo::CObject* root = varo::GetRootObject();
    if (root == nullptr || tagMask == 0) return;
    game_effect_manager_detail::SendEventToTaggedObjects(root, tagMask, eventHash, argument, count);
}

void CEffectManager::UpdateCulling() {
    varo::CCamera* camera = varo::GetCurrentCamera();
    if (camera == nullptr) return;
    m_culling.Run(camera->GetFrustumPlanes(), *this);
}

bool CEffectManager::StopEffectSounds(const STOP_SOUNDS_REQUEST& request) {
    varo::CObject* object = GetEffectObject(request.effectHandle);
    const IEffectSoundLinks* sounds = Seam<IEffectSoundLinks>::Get();
    return object != nullptr && sounds != nullptr && sounds->StopObjectSounds(object, request.fadeTime);
}

void CEffectManager::DeleteByGroup(uint32_t tagMask) {
    varo::CObject* root = varo::GetCurrentObject();
    if (root == nullptr) root = varo::GetRootObject();
    if (root == nullptr || tagMask == 0) return;
    // The scene root itself never goes: it holds the scene, not an effect.
    game_effect_manager_detail::RequestDeleteTaggedObjects(root->GetFirstChild(), tagMask);
}

CEffectManager& GetEffectManager() {
    return game_effect_manager_detail::g_effectManager;
}

bool InitEffectManager(uint32_t objectCount, uint32_t groupCount, uint32_t cullingCount) {
    return game_effect_manager_detail::g_effectManager.Init(objectCount, groupCount, cullingCount);
}

void InstallGameEffectManager() {
    varo::SetEffectManagerStartup(&game_effect_manager_detail::kGameEffectManagerStartup);
}

void UninstallGameEffectManager() {
    varo::SetEffectManagerStartup(nullptr);
}

namespace game_effect_manager_detail {
bool g_effectLock = false;
}  // namespace game_effect_manager_detail

void SetGlobalEffectLock(bool locked) {
    game_effect_manager_detail::g_effectLock = locked;
}

bool IsGlobalEffectLocked() {
    return game_effect_manager_detail::g_effectLock;
}

}  // namespace vesk
