// The game's effect manager: its lists, its overrides of the engine's manager and its start-up.
#include "game/effect/game_effect_manager.h"

#include "engine/effect/effect_controller.h"
#include "engine/file/res_effect_base.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"

namespace vesk {
using varo::operator""_h;

namespace game_effect_manager_detail {

CEffectManager g_effectManager;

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
    return resource;
}

varo::CEffectObjComponent* CEffectManager::CreateEffect(const varo::EFFECT_PLAY_PARAM& request) {
    if (request.effectId == 0) return nullptr;
    varo::CEffectObjComponent* component = CEffectManagerDefault::CreateEffect(request);
    varo::CObject* object = component != nullptr ? component->GetObject() : nullptr;
    if (object == nullptr) return component;
    object->SetTag(request.tag != 0 ? request.tag : 1);
    object->FindProperty("CGameEffectObjComponent"_h, true);
    if (object->FindProperty("CCharaFadeComponent"_h) != nullptr) {
        object->FindProperty("CCharaFadeMonitoringComponent"_h, true);
    }
    return component;
}

void CEffectManager::ReleaseEffectResource(uint32_t effectId) {
    if (effectId == 0) return;
    CEffectManagerDefault::ReleaseEffectResource(effectId);
    m_loadList.Unregister(game_effect_manager_detail::EffectResources(), effectId);
}

namespace game_effect_manager_detail {
void SetTaggedObjectFlags(varo::CObject* object, uint16_t flags, bool set, uint32_t tagMask) {
    for (; object != nullptr; object = object->GetNextSibling()) {
        if ((object->GetTag() & tagMask) != 0) object->SetFlag(flags, set);
        SetTaggedObjectFlags(object->GetFirstChild(), flags, set, tagMask);
    }
}

void RequestDeleteTaggedObjects(varo::CObject* first, uint32_t tagMask) {
    for (varo::CObject* object = first; object != nullptr; object = object->GetNextSibling()) {
        if ((object->GetTag() & tagMask) != 0) object->RequestDelete();
        RequestDeleteTaggedObjects(object->GetFirstChild(), tagMask);
    }
}
}  // namespace game_effect_manager_detail

void CEffectManager::SetFlagsByTag(uint32_t flags, bool set, uint32_t tagMask) {
    varo::CObject* root = varo::GetRootObject();
    if (root == nullptr || flags == 0) return;
    game_effect_manager_detail::SetTaggedObjectFlags(root, static_cast<uint16_t>(flags), set, tagMask | 1u);
}

void CEffectManager::DeleteByTag(uint32_t tagMask) {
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
