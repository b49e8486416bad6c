// The scene manager's start and the first scene's creation (see scene_manager.h).
#include "game/scene/scene_manager.h"

#include <cstring>
#include <new>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/event/seq_command_tables.h"

namespace vesk {
using varo::operator""_h;

namespace scene_manager_detail {
CSceneManager g_manager;
CSceneManager* g_published = nullptr;

CScene* ConstructSceneMain(void* memory) {
    // The main scene's first step: the game's sequence commands become the command chain
    // (main table alone) before any common sequence resource is requested.
    SetupMainSeqCommands();
    return ::new (memory) CSceneMain();
}
}  // namespace scene_manager_detail

int32_t CSceneManager::FindFreeSlot() const {
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (m_slots[i] == nullptr) return static_cast<int32_t>(i);
    }
    return -1;
}

bool CSceneManager::QueueRequest(uint32_t kind, uint32_t nameHash, uint8_t slot, const char* name) {
    if (m_requestCount >= kRequestCapacity) return false;
    SCENE_REQUEST& request = m_requests[m_requestCount++];
    request = {};
    request.kind = kind;
    request.nameHash = nameHash;
    request.slot = slot;
    request.reserved = 0;
    if (name != nullptr) std::strncpy(request.name, name, sizeof request.name - 1);
    request.name[sizeof request.name - 1] = '\0';
    return true;
}

uint32_t CSceneManager::HandleRequests() {
    const uint32_t handled = m_requestCount;
    m_requestCount = 0;
    return handled;
}

void CSceneManager::Release() {
    for (CScene*& scene : m_slots) {
        if (scene == nullptr) continue;
        scene->~CScene();
        varo::FreeToAllocator(scene, m_allocatorId);
        scene = nullptr;
    }
    m_requestCount = 0;
    if (m_pRootScene != nullptr) {
        m_pRootScene->Release();
        m_pRootScene = nullptr;
    }
}

CSceneManager* GetSceneManager() {
    return scene_manager_detail::g_published;
}

bool StartSceneManager() {
    CSceneManager& manager = scene_manager_detail::g_manager;
    if (manager.m_pRootScene == nullptr) {
        manager.m_pRootScene =
            varo::CreateObjectInArea<varo::CObject>(varo::kAreaConstant, "RootScene", nullptr, 0);
    }
    scene_manager_detail::g_published = &manager;
    return manager.m_pRootScene != nullptr;
}

void ReleaseSceneManager() {
    if (scene_manager_detail::g_published == nullptr) return;
    scene_manager_detail::g_published->Release();
    scene_manager_detail::g_published = nullptr;
}

SCENE_REF CreateSceneNamed(SCENE_REF* out, const SCENE_PARAM_BLOCK* params, const char* name, uint32_t size,
                           CScene* (*construct)(void* memory)) {
    SCENE_REF result = {0, kNoSceneSlot};
    CSceneManager* manager = GetSceneManager();
    const int32_t slot = manager != nullptr ? manager->FindFreeSlot() : -1;
    if (slot >= 0) {
        void* memory = varo::AllocateFromAllocator(size, manager->m_allocatorId, {16, 0});
        CScene* scene = memory != nullptr ? construct(memory) : nullptr;
        if (scene != nullptr) {
            varo::CalcCrc32(&scene->m_nameHash, name);
            scene->m_slot = static_cast<uint8_t>(slot);
            if (params != nullptr) {
                for (uint32_t i = 0; i < 8; ++i) {
                    std::memcpy(scene->m_params.entries[i].value, params->entries[i].value, 16);
                    scene->m_params.entries[i].word = params->entries[i].word;
                }
            }
            manager->m_slots[slot] = scene;
            manager->QueueRequest(0, scene->m_nameHash, scene->m_slot, name);
            result = {scene->m_nameHash, scene->m_slot};
        }
    }
    if (out != nullptr) *out = result;
    return result;
}

template <>
SCENE_REF* CreateScene<CSceneMain>(SCENE_REF* out, const SCENE_PARAM_BLOCK* params) {
    CreateSceneNamed(out, params, "SceneMain", static_cast<uint32_t>(sizeof(CSceneMain)),
                     &scene_manager_detail::ConstructSceneMain);
    return out;
}

SCENE_PARAM_BLOCK MakeFirstSceneParams() {
    SCENE_PARAM_BLOCK block = {};
    block.entries[0].value[0] = 1;
    block.entries[0].value[1] = 0xFFFFFFFFu;
    block.entries[1].value[0] = 1;
    for (uint32_t i = 2; i <= 4; ++i) block.entries[i].value[0] = 2;
    return block;
}

bool CreateFirstScene() {
    if (GetSceneManager() == nullptr) return true;
    const SCENE_PARAM_BLOCK params = MakeFirstSceneParams();
    SCENE_REF ref = {};
    CreateScene<CSceneMain>(&ref, &params);
    return ref.slot != kNoSceneSlot;
}

}  // namespace vesk
