// The NPC controller's lists, its common record, the file-load completions and its place among
// the game systems.
#include "game/field/npc_controller.h"

#include <new>

#include "engine/foundation/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/system_config.h"
#include "game/field/npc_config.h"
#include "game/save/game_system_registry.h"

namespace vesk {

using varo::operator""_h;

namespace npc_controller_detail {

// Keeps the controller's lists in step with the file loader: a request leaves a pending entry
// under the NPC id, and the completion finds that entry by its load handle, builds a record from
// the image, then drops image and entry. The common file takes the same path but fills the one
// embedded record that NPC records use as their base. The global pointer is set and cleared by the
// game system hooks at the end, which also own the controller's memory.
CCharaNpcController* g_controller = nullptr;
// The key of the common file's pending load.
constexpr uint32_t kCommonNpcId = "npc_common"_h;

// Bit 7 of the allocator id marks an image that is not owned; it is left alone, as is a null one.
void FreeImage(const NpcLoadedFile& file) {
    if (file.image != nullptr && (file.allocatorId & 0x80u) == 0) varo::FreeToAllocator(file.image, file.allocatorId);
}

// The loader's completions: the pending load of the request gives the NPC id.
template <bool Common>
bool CompleteNpcFile(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* controller = static_cast<CCharaNpcController*>(user);
    varo::FileLoadManager& files = varo::CResLoadManager::GetFiles();
    // A null buffer forces the size to 0, so the handlers can recognise a failed load by size.
    NpcLoadedFile file{0, 0, files.GetAllocator(requestId), buffer, buffer != nullptr ? size : 0};
    const FIL_LOAD_HDL* pending = nullptr;
    for (const FIL_LOAD_HDL& entry : controller->GetLoads()) {
        if (entry.loadHandle == requestId) pending = &entry;
    }
    if (pending == nullptr) {
        // Nobody else will take the image at this point, so it has to be freed here.
        FreeImage(file);  // cancelled or replaced meanwhile
        return true;
    }
    file.npcId = pending->npcId;
    if (Common) {
        controller->OnCommonNpcDataLoaded(file);
        // The common handler returns early on size 0 without freeing, so a buffer that came with
        // it is freed here. For other sizes the handler frees it itself, and a second free must
        // not be added.
        if (file.size == 0) FreeImage(file);
    } else {
        controller->OnNpcDataLoaded(file);
    }
    return true;
}

}  // namespace npc_controller_detail

using namespace npc_controller_detail;

bool CCharaNpcController::RequestNpcFileLoad(uint32_t npcId, const char* path, bool common, const uint32_t* params) {
    if (path == nullptr || path[0] == '\0' || !m_loads.IsCreated()) return false;
    varo::FileLoadManager& files = varo::CResLoadManager::GetFiles();
    // The older load is cancelled and its entry dropped before the new one is added. If the new
    // request then fails, the older one is gone as well.
    if (const FIL_LOAD_HDL* older = FindFileLoadHandle(npcId)) {
        if (older->loadHandle != 0) files.Cancel(older->loadHandle);
        RemoveFileLoadHandle(npcId);
    }
    FIL_LOAD_HDL handle;
    handle.npcId = npcId;
    if (params != nullptr) {
        for (int i = 0; i < 3; ++i) handle.params[i] = params[i];
    }
    FIL_LOAD_HDL* entry = AddFileLoadHandle(handle);
    if (entry == nullptr) return false;
    varo::FILE_LOAD_DESC desc;
    desc.userData = this;
    desc.completeCallback = common ? &CompleteNpcFile<true> : &CompleteNpcFile<false>;
    desc.allocatorId = varo::kResDefaultDataArea;
    desc.alignShift = 4;
    entry->loadHandle = files.Request(path, desc);
    // Without this removal the dead entry would keep IsLoading true for good.
    if (entry->loadHandle == 0) {
        RemoveFileLoadHandle(npcId);
        return false;
    }
    return true;
}

bool CCharaNpcController::LoadCommonNpcFile() {
    if (IsCommonLoaded()) return false;
    return RequestNpcFileLoad(kCommonNpcId, kCommonNpcFile, true);
}

void CCharaNpcController::ReleaseCommonNpcData() {
    ReleaseNpcData(&m_common);
    // Releasing frees only the arrays; constructing again resets the remaining fields. The record
    // stays at the same address, so base pointers held by NPC records still point at it, now
    // empty.
    ConstructNpcData(&m_common);
    m_commonFlags = 0;
    m_defaultActType = MakeNpcDefaultActType(nullptr);
}

CCharaNpcController::CCharaNpcController() : m_defaultActType(MakeNpcDefaultActType(nullptr)) {}

bool CCharaNpcController::Create(uint32_t eventCapacity) {
    // Releasing first lets Create be called on a controller that already has lists. If one list
    // fails, the later ones are not created and the caller must discard the controller.
    Release();
    return m_npcs.Create(kNpcControllerAreaId, kNpcListCapacity, true) &&
           m_loads.Create(kNpcControllerAreaId, kNpcLoadCapacity, true) &&
           m_events.Create(kNpcControllerAreaId, eventCapacity, true);
}

void CCharaNpcController::Release() {
    m_npcs.Release();
    m_loads.Release();
    m_events.Release();
    ReleaseCommonNpcData();
}

void CCharaNpcController::Reset() {
    m_npcs.Clear();
    // Loads still running in the loader are not cancelled here. Their completions find no pending
    // entry and just free the image.
    m_loads.Clear();
    m_events.Clear();
    talkPending = 0;
    talkingNpcIds[0] = talkingNpcIds[1] = 0;
}

void CCharaNpcController::RemoveNpcData(uint32_t npcId) {
    m_npcs.RemoveByKey(npcId);
}

CNpcData* CCharaNpcController::AddNpcData(CNpcData& record) {
    CNpcData* element = m_npcs.GetElement(m_npcs.InsertKey(record.npcId));
    if (element == nullptr) return nullptr;
    // The copy overwrites the array pointers without freeing them, so whatever the element owns
    // must go first. Afterwards the caller's record has lost its arrays.
    ReleaseNpcData(element);
    CopyNpcData(element, &record);
    return element;
}

CNpcData* CCharaNpcController::AddNpc(const NpcCreateRequest& request) {
    // A missing or empty image is a failed load, never an NPC.
    if (request.image == nullptr || request.size == 0) return nullptr;
    // An older record of the id goes before the build, so a failed build leaves no NPC under that
    // id. A missing image returns earlier and leaves the older one in place.
    RemoveNpcData(request.npcId);
    CNpcData* record = m_npcs.GetElement(m_npcs.InsertKey(request.npcId));
    if (record == nullptr) return nullptr;
    // Decided once at creation: an NPC built before the common file is loaded gets no base here.
    record->base = IsCommonLoaded() ? &m_common : nullptr;
    record->npcId = request.npcId;
    record->npcType = request.npcType;
    record->flags |= 0x40u;
    if ((request.npcType & kNpcTypeEnemySight) != 0) record->flags |= 0x40000000u;
    record->changeFlags |= kNpcActive;
    record->SetBaseState(request.baseState);
    // Must be set before the build, because ReleaseNpcData frees the record's arrays to this area,
    // including after a build that failed halfway.
    record->allocatorId = kNpcArrayAreaId;
    if (!BuildNpcData(record, request.image, request.size, &m_defaultActType)) {
        RemoveNpcData(request.npcId);
        return nullptr;
    }
    return record;
}

FIL_LOAD_HDL* CCharaNpcController::AddFileLoadHandle(const FIL_LOAD_HDL& handle) {
    FIL_LOAD_HDL* element = m_loads.GetElement(m_loads.InsertKey(handle.npcId));
    if (element != nullptr) *element = handle;
    return element;
}

CNpcData* CCharaNpcController::ReadCommonNpcData(uint32_t npcId, const void* image, uint32_t size) {
    m_commonFlags |= 0x1u;
    ReleaseNpcData(&m_common);
    ConstructNpcData(&m_common);
    m_common.npcId = npcId;
    m_common.allocatorId = kNpcArrayAreaId;
    if (!BuildNpcData(&m_common, image, size, &m_defaultActType)) return nullptr;
    // Rebuilt only after a successful build, since it takes its values from the common record's
    // first action type.
    m_defaultActType = MakeNpcDefaultActType(&m_common);
    return &m_common;
}

bool CCharaNpcController::OnCommonNpcDataLoaded(const NpcLoadedFile& file) {
    if (file.size == 0 || file.image == nullptr) {
        // A failed load must not keep the boot waiting: the pending entry goes, and the NPCs run
        // without a common record.
        RemoveFileLoadHandle(file.npcId);
        varo::ReportBadData({kCommonNpcFile}, "the common NPC file did not load; NPCs run without it");
        return false;
    }
    const FIL_LOAD_HDL* entry = FindFileLoadHandle(file.npcId);
    // A common record that is already loaded is not read again, as NPC records may be using it as
    // their base; the image is freed either way.
    if (entry != nullptr && !IsCommonLoaded()) ReadCommonNpcData(entry->npcId, file.image, file.size);
    FreeImage(file);
    RemoveFileLoadHandle(file.npcId);
    return true;
}

bool CCharaNpcController::OnNpcDataLoaded(const NpcLoadedFile& file) {
    if (const FIL_LOAD_HDL* entry = FindFileLoadHandle(file.npcId)) {
        NpcCreateRequest request;
        request.npcId = entry->npcId;
        request.baseState = entry->params[0];
        request.npcType = entry->params[1];
        request.image = file.image;
        request.size = file.size;
        AddNpc(request);
    }
    // The image is freed whether or not the NPC was made, so a record must not keep pointers into
    // it. The entry goes too, so a failed NPC does not hold up IsLoading.
    FreeImage(file);
    RemoveFileLoadHandle(file.npcId);
    return true;
}

CCharaNpcController* GetNpcController() {
    return g_controller;
}

// Only swaps the pointer; nothing is destroyed, and the caller gets the previous controller back.
CCharaNpcController* SetNpcController(CCharaNpcController* controller) {
    CCharaNpcController* previous = g_controller;
    g_controller = controller;
    return previous;
}

bool IsNpcControllerLoading() {
    return g_controller != nullptr && g_controller->IsLoading();
}

namespace npc_controller_detail {

bool MakeController() {
    // A second call keeps the existing controller and counts as success.
    if (g_controller != nullptr) return true;
    void* block = varo::AllocateFromAllocator(sizeof(CCharaNpcController), kGameSystemAreaId, {16});
    if (block == nullptr) return false;
    auto* controller = ::new (block) CCharaNpcController();
    const uint32_t events = varo::GetSystemConfigCount("NPC_EVENT_MAX_NUM"_h, kNpcEventDefaultCapacity);
    if (!controller->Create(events)) {
        // The object was built by placement new, so it is destroyed by hand before its block is
        // returned to the same area.
        controller->~CCharaNpcController();
        varo::FreeToAllocator(block, kGameSystemAreaId);
        return false;
    }
    g_controller = controller;
    return true;
}

void ResetController() {
    if (g_controller != nullptr) g_controller->Reset();
}

void ReleaseController() {
    if (g_controller == nullptr) return;
    CCharaNpcController* controller = g_controller;
    // Cleared before the destructor runs, so GetNpcController never returns a controller that is
    // being torn down.
    g_controller = nullptr;
    controller->~CCharaNpcController();
    varo::FreeToAllocator(controller, kGameSystemAreaId);
}

constexpr uint16_t kGameSystemNpcController = 9;
const GAME_SYSTEM_HOOKS kNpcControllerHooks{kGameSystemNpcController, "NPC controller", &MakeController,
                                            &ResetController, &ReleaseController};
// Registers during static initialisation. The hooks are defined above it in the same file, so they
// are initialised first.
const CGameSystemRegistrar g_registrar(kNpcControllerHooks);

}  // namespace npc_controller_detail

}  // namespace vesk
