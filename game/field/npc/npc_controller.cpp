// The NPC controller's life cycle, its NPC file loads and their completions, and its place among
// the game systems. A pending load is keyed by its NPC id (0 for the common file); a completion
// whose load was cancelled or replaced meanwhile only gives its memory back.
#include "game/field/npc/npc_controller.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/file/class_path_resources.h"
#include "engine/file/file_access.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/assertion.h"
#include "engine/runtime/system_config.h"
#include "engine/runtime/thread_utility.h"
#include "game/world/map/map_queries.h"
#include "game/data/maps/map_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/world/game_world.h"
#include "game/system/game_system_registry.h"

namespace vesk {

using varo::operator""_h;

namespace npc_controller_detail {

// MakeController sets it once the controller is fully initialised, and ReleaseController clears it
// before tearing the controller down. Code here that goes through it checks for null first.
CCharaNpcController* g_controller = nullptr;

// An allocator id with bit 0x80 set marks an image that must not be given back here. Area 36
// (0x24) has the bit clear and is freed; 0xA4 would be left alone.
void FreeImage(void* image, uint8_t allocatorId) {
    if (image != nullptr && (allocatorId & 0x80u) == 0) varo::FreeToAllocator(image, allocatorId);
}

// The loader's completions: the pending load of the request gives the NPC and what creates it.
template <bool Common>
bool CompleteNpcFile(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    // The controller's lists are changed here without a lock, so a completion has to run on the
    // main thread once threads are up.
    VARO_ASSERT(!varo::IsThreadSystemActive() || varo::IsMainThread(), "NPC files complete on the main thread");
    auto* controller = static_cast<CCharaNpcController*>(user);
    const uint8_t allocatorId = varo::CResLoadManager::GetFiles().GetAllocator(requestId);
    // A null buffer is passed on with size 0, so the handlers see a failed load the same way
    // whatever size came with it.
    const uint32_t bytes = buffer != nullptr ? size : 0;
    if (Common) {
        controller->OnCommonNpcDataLoaded(requestId, buffer, bytes, allocatorId);
    } else {
        controller->OnMapNpcFileLoaded(requestId, buffer, bytes, allocatorId);
    }
    // The image goes back on every path, also when the handler ignored it as stale. The handlers
    // only borrow it: nothing may point into it after they return.
    FreeImage(buffer, allocatorId);
    return true;
}

// The data name of the current map's record, or null.
const char* CurrentMapDataName() {
    const CScnGameWorld* world = GetScnGameWorld();
    const MAP_DATA_INFO* record = world != nullptr ? world->GetWorldMapConfig() : nullptr;
    return record != nullptr ? record->code : nullptr;
}

}  // namespace npc_controller_detail

using namespace npc_controller_detail;

// ---- life cycle ----

CCharaNpcController::CCharaNpcController() {
    // The order matters: SetDefaultActType builds the default set from m_template, so the template
    // has to be reset first.
    ResetNpcData(&m_template);
    SetDefaultActType();
}

CCharaNpcController::~CCharaNpcController() {
    DestroyNpcController();
}

void CCharaNpcController::DestroyNpcController() {
    TermNpcController();
}

bool CCharaNpcController::InitNpcController(uint32_t eventCapacity) {
    // A second call changes nothing, so a different eventCapacity is ignored until
    // TermNpcController has run.
    if (m_initialised != 0) return true;
    m_allocatorId = kNpcControllerAreaId;
    // The chain stops at the first list that fails, so TermNpcController has to cope with lists
    // that were never created.
    if (!m_loads.Create(m_allocatorId, kNpcLoadCapacity, true) || !m_npcs.Create(m_allocatorId, kNpcListCapacity, true) ||
        !m_events.Create(m_allocatorId, eventCapacity, true)) {
        TermNpcController();
        return false;
    }
    m_initialised = 1;
    m_reloadPending = 0;
    m_reloadWait = 0;
    for (uint32_t i = 0; i < 4; ++i) m_ranges[i] = kNpcDefaultRanges[i];
    return true;
}

// Runs from the destructor and from a failed InitNpcController, and may run twice on one object.
// NPCs are released while their list still exists, and pending loads are cancelled before their
// list goes.
void CCharaNpcController::TermNpcController() {
    ClearNpcData();
    m_npcs.Release();
    m_events.Release();
    ReleaseNpc(m_template);
    ResetNpcData(&m_template);
    SetDefaultActType();
    if (m_loads.IsCreated()) {
        varo::FileLoadManager& files = varo::CResLoadManager::GetFiles();
        for (const FIL_LOAD_HDL& load : m_loads) {
            // Each request carries this controller as its user data, so none may outlive it. An id
            // of 0 means no request was started for the entry.
            if (load.requestId != 0) files.Cancel(load.requestId);
        }
        m_loads.Clear();
    }
    m_loads.Release();
    m_initialised = 0;
}

// Events go first, so none is left that names a record released below. Without an NPC list it
// stops after the events.
void CCharaNpcController::ClearNpcData() {
    if (m_events.IsCreated()) m_events.Clear();
    if (!m_npcs.IsCreated()) return;
    for (CNpcData& npc : m_npcs) ReleaseNpc(npc);
    m_npcs.Clear();
}

void CCharaNpcController::ReleaseNpcTemplate() {
    ReleaseNpc(m_template);
    ResetNpcData(&m_template);
    // The default set takes motions from the template's first set, so it is rebuilt once the
    // template is empty and falls back to the built-in motions.
    SetDefaultActType();
}

// The answer is the paused state, not success: passing true sets m_paused to 0 and returns false.
bool CCharaNpcController::SetNpcBehaviourActive(bool on) {
    m_paused = on ? 0 : 1;
    return m_paused != 0;
}

// ---- loading ----

bool CCharaNpcController::RequestNpcFileLoad(const char* path, uint32_t npcId, uint32_t characterId, uint32_t npcType,
                                             uint32_t reuseHandle, bool common) {
    // These refusals come before the older load is touched, so a bad path leaves an earlier
    // request of the same id running.
    if (path == nullptr || path[0] == '\0' || !m_loads.IsCreated()) return false;
    varo::FileLoadManager& files = varo::CResLoadManager::GetFiles();
    if (const FIL_LOAD_HDL* older = FindFileLoadHandle(npcId)) {
        // AddFileLoadHandle forgets an older entry without cancelling it, so the cancel has to
        // come first, while its request id can still be read.
        if (older->requestId != 0) files.Cancel(older->requestId);
    }
    // The entry goes in with request id 0 and gets the real one only after the loader has accepted
    // the file.
    FIL_LOAD_HDL* entry = AddFileLoadHandle(FIL_LOAD_HDL{0, npcId, characterId, npcType, reuseHandle});
    if (entry == nullptr) return false;
    varo::FILE_LOAD_DESC desc;
    desc.userData = this;
    desc.completeCallback = common ? &CompleteNpcFile<true> : &CompleteNpcFile<false>;
    desc.allocatorId = m_allocatorId != 0 ? m_allocatorId : varo::kResDefaultDataArea;
    desc.alignShift = 4;
    entry->requestId = files.Request(path, desc);
    if (entry->requestId == 0) {
        // Without this the entry would stay with no request behind it, and IsLoading would keep
        // answering true.
        RemoveFileLoadHandle(npcId);
        return false;
    }
    return true;
}

FIL_LOAD_HDL* CCharaNpcController::AddFileLoadHandle(const FIL_LOAD_HDL& handle) {
    if (!m_loads.IsCreated()) return nullptr;
    // Dropping the old entry first keeps one entry per NPC id and frees its slot: with all 256 in
    // use, replacing a listed id still finds room.
    RemoveFileLoadHandle(handle.npcId);
    FIL_LOAD_HDL* entry = m_loads.GetElement(m_loads.InsertKey(handle.npcId));
    if (entry != nullptr) *entry = handle;
    return entry;
}

// False also means the template is already loaded, not only that the request failed. A call while
// the file is still pending cancels that request and starts a new one.
bool CCharaNpcController::LoadCommonNpcFile() {
    if (m_template.IsLoaded()) return false;
    return RequestNpcFileLoad(kCommonNpcFile, 0, 0, 1, 0, true);
}

// The completion removes entry 0 on failure too, so this turns false even when no template came
// and a caller waiting on it does not hang.
bool CCharaNpcController::IsCommonNpcFileLoading() const {
    if (m_template.IsLoaded()) return false;
    return m_loads.IsCreated() && FindFileLoadHandle(0) != nullptr;
}

bool CCharaNpcController::LoadMapNpcFile(uint32_t npcId, const char* name, bool spotFile) {
    const NpcBaseRecord* record = FindNpcRecord(npcId);
    if (record == nullptr || name == nullptr || name[0] == '\0') return false;
    char path[varo::kDataPathCapacity];
    if (!BuildMapNpcFilePath(name, path, sizeof path)) return false;
    // The report does not stop the load. The request is still made, and a file that is missing or
    // has no bytes ends in OnMapNpcFileLoaded, which creates nothing.
    ReportAbsentMapNpcFile(path, spotFile);
    return RequestNpcFileLoad(path, npcId, record->charaId, 1, 0, false);
}

bool CCharaNpcController::ReportAbsentMapNpcFile(const char* path, bool spotFile) {
    if (path == nullptr) return false;
    static constexpr const char* kOutcome = "the NPC is not created";
    // A file that exists is settled here: it is reported only when it has 0 bytes. The folder test
    // below is for missing files.
    if (varo::FileExists(path)) return varo::GetFileSize(path) == 0 && varo::ReportAbsentDataFileOnce(path, kOutcome);
    if (spotFile) return varo::ReportAbsentDataFileOnce(path, "the resident sent to this kingdom spot is not placed");
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return false;
    char folder[varo::kDataPathCapacity];
    // The slash is kept: "common/res/map/m01/npc_a.cfg.bin" gives "common/res/map/m01/", length
    // 19, which needs 20 bytes with the terminator. Hence a length equal to the buffer size is
    // refused.
    const size_t length = static_cast<size_t>(slash - path + 1);
    if (length >= sizeof folder) return false;
    std::memcpy(folder, path, length);
    folder[length] = '\0';
    // One slot is enough, since only whether the folder holds any such file matters.
    char names[1][varo::kFileNameSlot];
    if (varo::ListDataFilesByExtension(folder, "cfg.bin", names, 1) <= 0) return false;
    return varo::ReportAbsentDataFileOnce(path, kOutcome);
}

// Works in two steps: the name "npc_a" first gives "common/res/map/<MAP>/npc_a.cfg.bin", then the
// tag is replaced by the current map's data name, so "m01" gives
// "common/res/map/m01/npc_a.cfg.bin".
bool CCharaNpcController::BuildMapNpcFilePath(const char* name, char* out, uint32_t capacity) {
    char pattern[varo::kDataPathCapacity];
    const int written = std::snprintf(pattern, sizeof pattern, "%s%s.%s", "common/res/map/<MAP>/", name, "cfg.bin");
    // snprintf returns the length the full text needs without its terminator, so a value equal to
    // the buffer size already means the text was cut.
    if (written < 0 || static_cast<uint32_t>(written) >= sizeof pattern) {
        varo::ReportBadData({name}, "the NPC file name does not fit a path");
        return false;
    }
    const char* mapName = CurrentMapDataName();
    const varo::NamedTagEntry tags[] = {{"MAP"_h, mapName}};
    if (!varo::ExpandPathTags(pattern, out, capacity, varo::NamedTagTable{tags, 1})) {
        varo::ReportBadData({name}, "the NPC file path does not fit");
        return false;
    }
    return true;
}

void CCharaNpcController::OnCommonNpcDataLoaded(uint32_t requestId, const void* image, uint32_t size, uint8_t) {
    const FIL_LOAD_HDL* entry = FindFileLoadHandle(0);
    // If request 7 was replaced by request 8, a late completion of 7 finds the entry holding 8 and
    // leaves it alone.
    if (entry == nullptr || entry->requestId != requestId) return;  // cancelled or replaced
    RemoveFileLoadHandle(0);
    if (image == nullptr || size == 0) {
        // The NPCs run on the built-in defaults; the boot does not wait for it again.
        varo::ReportBadData({kCommonNpcFile}, "the common NPC file did not load; NPCs use the defaults");
        return;
    }
    if (!m_template.IsLoaded()) ReadTemplate(image, size);
    // Runs after a failed read as well: ReadTemplate has then reset the template, and the default
    // set is rebuilt from the empty record.
    SetDefaultActType();
}

bool CCharaNpcController::ReadTemplate(const void* image, uint32_t size) {
    ReleaseNpcDataBuffers(&m_template);
    ResetNpcData(&m_template);
    // Set after the reset and before LoadNpcData, so the record has its memory area when it is
    // filled.
    m_template.allocatorId = m_setAllocatorId;
    NpcLoadSource source;
    source.image = image;
    source.size = size;
    if (!LoadNpcData(&m_template, source, &m_defaultActType)) {
        ReleaseNpcDataBuffers(&m_template);
        ResetNpcData(&m_template);
        return false;
    }
    // The loaded mark is set only after a complete read, so a failed one leaves IsLoaded false and
    // LoadCommonNpcFile can try again.
    m_template.stateByte |= kNpcLoaded;
    return true;
}

void CCharaNpcController::OnMapNpcFileLoaded(uint32_t requestId, const void* image, uint32_t size, uint8_t) {
    const FIL_LOAD_HDL* found = nullptr;
    for (const FIL_LOAD_HDL& load : m_loads) {
        // The list is keyed by NPC id, but the callback brings only the request id, so the entry
        // has to be searched for.
        if (load.requestId == requestId) found = &load;
    }
    if (found == nullptr) return;  // cancelled or replaced meanwhile
    // A copy is needed because found points into the list, and the entry is removed before its
    // values are used to create the NPC.
    const FIL_LOAD_HDL load = *found;
    RemoveFileLoadHandle(load.npcId);
    if (image == nullptr || size == 0) return;  // a failed load creates nothing
    NpcCreateInfo info;
    info.npcId = load.npcId;
    info.npcType = load.npcType;
    info.characterId = load.characterId;
    info.source.image = image;
    info.source.size = size;
    CreateNpc(info, load.reuseHandle);
}

// With a file name, true only means the request was accepted; the NPC is made later, in
// OnMapNpcFileLoaded. The table is checked for the id, but the character id comes from the
// placement, unlike in LoadMapNpcFile.
bool CCharaNpcController::CreateNpcFromPlacement(const NpcPlacement& placement) {
    if (placement.fileName != nullptr && placement.fileName[0] != '\0') {
        if (FindNpcRecord(placement.npcId) == nullptr) return false;
        char path[varo::kDataPathCapacity];
        if (!BuildMapNpcFilePath(placement.fileName, path, sizeof path)) return false;
        ReportAbsentMapNpcFile(path);
        return RequestNpcFileLoad(path, placement.npcId, placement.characterId, placement.npcType,
                                  placement.reuseHandle, false);
    }
    NpcCreateInfo info;
    info.npcId = placement.npcId;
    info.npcType = placement.npcType;
    info.characterId = placement.characterId;
    info.source.mode = kNpcSourcePlacement;
    info.source.placement = &placement.record;
    return CreateNpc(info, placement.reuseHandle) != 0;
}

// ---- the controller of the run ----

CCharaNpcController* GetNpcController() {
    return g_controller;
}

// Ownership does not move: the previous controller is returned, not destroyed. ReleaseController
// destroys whichever one is set and frees it to kGameSystemAreaId, so one allocated elsewhere must
// be swapped out before then.
CCharaNpcController* SetNpcController(CCharaNpcController* controller) {
    CCharaNpcController* previous = g_controller;
    g_controller = controller;
    return previous;
}

bool IsNpcControllerLoading() {
    return g_controller != nullptr && g_controller->IsLoading();
}

namespace npc_controller_detail {

uint32_t EventCapacity() {
    const uint32_t events = varo::GetSystemConfigCount("NPC_EVENT_MAX_NUM"_h, kNpcEventDefaultCapacity);
    if (events != 0) return events;
    // A list without room would drop every NPC event: the setting is refused.
    varo::ReportBadData({"common/system/vsk_config.cfg.bin"}, "NPC_EVENT_MAX_NUM is 0; %u is used",
                        kNpcEventDefaultCapacity);
    return kNpcEventDefaultCapacity;
}

bool MakeController() {
    if (g_controller != nullptr) return true;
    void* block = varo::AllocateFromAllocator(sizeof(CCharaNpcController), kGameSystemAreaId, {16});
    if (block == nullptr) return false;
    // Built in place in area memory, so it must be ended by an explicit destructor call and
    // FreeToAllocator with the same area, never by delete.
    auto* controller = ::new (block) CCharaNpcController();
    if (!controller->InitNpcController(EventCapacity())) {
        controller->~CCharaNpcController();
        varo::FreeToAllocator(block, kGameSystemAreaId);
        return false;
    }
    g_controller = controller;
    return true;
}

// A field scene's end: the map's NPCs and their events go; the template and loads stay.
void ResetController() {
    if (g_controller != nullptr) g_controller->ClearNpcData();
}

void ReleaseController() {
    if (g_controller == nullptr) return;
    CCharaNpcController* controller = g_controller;
    // Cleared before the destructor runs, so anything called during the teardown gets null from
    // GetNpcController instead of a half-destroyed controller.
    g_controller = nullptr;
    controller->~CCharaNpcController();
    varo::FreeToAllocator(controller, kGameSystemAreaId);
}

constexpr uint16_t kGameSystemNpcController = 9;
const GAME_SYSTEM_HOOKS kNpcControllerHooks{kGameSystemNpcController, "NPC controller", &MakeController,
                                            &ResetController, &ReleaseController};
// Registration happens in this object's constructor during static initialisation. The hooks are
// defined above it in the same file, so they are ready by then.
const CGameSystemRegistrar g_registrar(kNpcControllerHooks);

}  // namespace npc_controller_detail

}  // namespace vesk
