// The common module owner: the module list, its chunks and the tag readers that fill it. The
// module list file is read through the catalogue's "common script module list" table; its
// readers only work on a load context carrying the owner's flag.
#include "engine/script/common_module_lua.h"

#include "engine/config/config.h"
#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_table_load.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/script/res_script_kinds.h"

namespace varo {

namespace common_module_detail {

// Constant-initialised, so the static owner below finds it null when it starts.
CCommonModuleLua* g_commonModuleOwner = nullptr;

// More modules than this in one list is not a list this program writes.
constexpr int32_t kCommonModuleMaxCapacity = 4096;

constexpr const char* kCommonModuleTableName = "common script module list";

}  // namespace common_module_detail

using namespace common_module_detail;

CCommonModuleLua::CCommonModuleLua() {
    if (g_commonModuleOwner == nullptr) g_commonModuleOwner = this;
}

CCommonModuleLua::~CCommonModuleLua() {
    // The chunks are not touched here: at exit their list may be gone already. The main scene
    // releases them (Release) when it ends.
    if (g_commonModuleOwner == this) g_commonModuleOwner = nullptr;
}

namespace common_module_detail {
// The one owner of the program.
CCommonModuleLua g_commonModuleInstance;
}  // namespace common_module_detail

CCommonModuleLua* GetCommonModuleLua() {
    return g_commonModuleOwner;
}

CCommonModuleLua* SetCommonModuleLua(CCommonModuleLua* owner) {
    CCommonModuleLua* previous = g_commonModuleOwner;
    g_commonModuleOwner = owner;
    return previous;
}

void CCommonModuleLua::Request(const char* fileName) {
    CCommonModuleLua* owner = g_commonModuleOwner;
    if (owner == nullptr) return;
    owner->m_areaId = kAreaConstant;
    owner->m_listFile.SetCompletion(&CCommonModuleLua::OnListLoaded);
    RequestResDataFile(kAreaConstant, &owner->m_listFile, fileName);
}

bool CCommonModuleLua::OnListLoaded(uint8_t, CResData* listFile, void* data, uint32_t size) {
    CCommonModuleLua* owner = g_commonModuleOwner;
    if (owner == nullptr || listFile != &owner->m_listFile) return false;
    const TagCatalogueEntry* entry = FindTagCatalogueEntry(kCommonModuleTableName);
    if (entry == nullptr || entry->table == nullptr) return false;
    CfgLoadContext context{owner, owner->m_areaId, {}, kLoadFlag};
    return LoadTagTableImage(*entry->table, data, size, &context);
}

bool CCommonModuleLua::IsLoading() {
    const CCommonModuleLua* owner = g_commonModuleOwner;
    if (owner == nullptr) return false;
    if (owner->m_listFile.IsLoadPending()) return true;
    for (uint32_t i = 0; i < owner->m_moduleCount; ++i) {
        const CResLua* chunk = owner->m_pModules[i];
        if (chunk != nullptr && !chunk->IsLoaded() && !chunk->IsLoadDone()) return true;
    }
    return false;
}

void CCommonModuleLua::ReleaseModules() {
    for (uint32_t i = 0; i < m_moduleCount; ++i) {
        if (m_pModules[i] != nullptr) m_pModules[i]->DecRef();
    }
    if (m_pModules != nullptr && (m_areaId & kResNotOwnedBit) == 0)
        FreeToAllocator(m_pModules, m_areaId & kAreaIdMask);
    m_pModules = nullptr;
    m_moduleCount = 0;
    m_moduleCapacity = 0;
    for (uint32_t i = 0; i < m_includeHoldCount; ++i) m_includeHolds[i]->DecRef();
    m_includeHoldCount = 0;
}

void CCommonModuleLua::Release() {
    CCommonModuleLua* owner = g_commonModuleOwner;
    if (owner == nullptr) return;
    owner->ReleaseModules();
    CResDataMemory& listFile = owner->m_listFile;
    const uint32_t nameHash = listFile.GetNameHash();
    if (nameHash == 0) return;
    // A list still loading is cancelled: its entry must not outlive the request.
    if (CResLoadManager* manager = CResLoadManager::GetCurrent()) {
        if (const CResLoadManager::RES* entry = manager->Find(nameHash);
            entry != nullptr && entry->resource == &listFile)
            manager->Remove(nameHash, false);  // the entry's release cancels the request
    }
    listFile.DecRef();
    if (listFile.GetRefCount() == 0) listFile.Release();
    listFile.SetNameHash(0);
    listFile.SetLoadDone(false);
}

bool CCommonModuleLua::BeginList(int32_t capacity) {
    // A second list head would drop the chunks already stored: refused.
    if (m_pModules != nullptr || capacity <= 0 || capacity > kCommonModuleMaxCapacity) return false;
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(capacity)} * sizeof(CResLua*);
    void* array = AllocateFromAllocator(bytes, m_areaId & kAreaIdMask, {16, 0});
    if (array == nullptr) return false;
    m_pModules = static_cast<CResLua**>(array);
    for (int32_t i = 0; i < capacity; ++i) m_pModules[i] = nullptr;
    m_moduleCount = 0;
    m_moduleCapacity = static_cast<uint32_t>(capacity);
    return true;
}

bool CCommonModuleLua::AddModule(const char* fileName) {
    if (m_moduleCount >= m_moduleCapacity) return false;  // the array never grows
    CResLua* chunk = LoadResource(m_areaId & kAreaIdMask, fileName, 1);
    if (chunk == nullptr) return false;
    chunk->AddRef();
    m_pModules[m_moduleCount++] = chunk;
    return true;
}

bool CCommonModuleLua::IsModule(const CResLua* chunk) const {
    for (uint32_t i = 0; i < m_moduleCount; ++i) {
        if (m_pModules[i] == chunk) return true;
    }
    return false;
}

void CCommonModuleLua::HoldIncluded(CResLua* chunk) {
    if (chunk == nullptr || IsModule(chunk)) return;
    for (uint32_t i = 0; i < m_includeHoldCount; ++i) {
        if (m_includeHolds[i] == chunk) return;
    }
    if (m_includeHoldCount >= kIncludeHoldCapacity) return;
    chunk->AddRef();
    m_includeHolds[m_includeHoldCount++] = chunk;
}

// ---- tag readers ----

namespace common_module_detail {
CCommonModuleLua* OwnerOf(CParamCursor& cursor) {
    const CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != CCommonModuleLua::kLoadFlag) return nullptr;
    return static_cast<CCommonModuleLua*>(context->object);
}
}  // namespace common_module_detail

int32_t ReadCommonModuleListBegin(CParamCursor& cursor) {
    CCommonModuleLua* owner = OwnerOf(cursor);
    if (owner == nullptr || !cursor.IsInt()) return 0;
    return owner->BeginList(cursor.GetInt()) ? 1 : 0;
}

int32_t ReadCommonModule(CParamCursor& cursor) {
    CCommonModuleLua* owner = OwnerOf(cursor);
    if (owner == nullptr) return 0;
    const char* fileName = cursor.GetString();
    return fileName != nullptr && owner->AddModule(fileName) ? 1 : 0;
}

int32_t ReadCommonModuleListEnd(CParamCursor& cursor) {
    return OwnerOf(cursor) != nullptr ? 1 : 0;
}

}  // namespace varo
