// Compute shader resources (requested by file name, made into device shaders when the file
// arrives) and the manager of the start-up compute shaders.
#include "engine/render/device/compute_shader.h"

#include <cstring>
#include <new>

#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace {

// Turns a shader path into a shared, reference-counted resource keyed by the hash of its file
// name, and makes the device shader once the file's bytes arrive. RequestComputeShader registers
// the resource in the current list and queues the load; the completion callback
// ComputeShaderLoadDone then passes the bytes through SetupComputeShaderBytes to
// CreateFromBytecode. The manager functions keep one process-wide manager in this pointer, which
// holds the start-up pair until DestroyComputeShaderManager drops the references and frees the
// memory. CreateComputeShaderManager does not wait for the files, so a caller polls IsLoading to
// learn when the pair has settled.
CComputeShaderManager* g_computeShaderManager = nullptr;

// The last component of a path (after the last '/' or '\'), extension included; a path shorter
// than 3 characters is the name as it stands.
const char* ComputeShaderFileName(const char* path) {
    // A path of one or two characters skips the scan, so "/a" keeps its slash while "x/a" gives
    // "a". A longer path ending in a separator, such as "ab/", gives an empty name, which
    // RequestComputeShader refuses.
    if (std::strlen(path) < 3) return path;
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

// The start-up pair's list goes back to the constant area it came from.
void FreeStartupShaderList(CResComputeShader** list, uint32_t) {
    FreeToAllocator(list, kAreaConstant);
}

// The set-up of a loaded file: the whole file is the bytecode. The bytes are not kept.
bool SetupComputeShaderBytes(CResBase* resource, uint8_t allocatorId, void* data, uint32_t size) {
    CResComputeShader* shader = static_cast<CResComputeShader*>(resource);
    // The shader is made while the bytes are still there; the buffer may be freed only after this
    // call. On failure neither the free nor SetLoadDone is reached.
    if (!shader->CreateFromBytecode(data, size)) return false;
    if ((allocatorId & kResNotOwnedBit) == 0) FreeToAllocator(data, allocatorId & kAreaIdMask);
    shader->SetLoadDone();
    return true;
}

}  // namespace

CResComputeShader::~CResComputeShader() {
    Release();
}

// Clearing the pointer makes a repeated call harmless, which matters because the destructor calls
// this again after an explicit release.
void CResComputeShader::Release() {
    if (m_record.shader != nullptr) m_record.shader->Release();
    m_record.shader = nullptr;
}

bool CResComputeShader::CreateFromBytecode(const void* data, uint32_t size, plat::gfx::Device* device) {
    if (device == nullptr) device = GetRenderDevice();
    // A resource that already holds a shader refuses another, so the held pointer is never
    // overwritten without its Release.
    if (device == nullptr || data == nullptr || size == 0 || m_record.shader != nullptr) return false;
    plat::gfx::Shader* shader = nullptr;
    if (plat::gfx::Failed(device->CreateShader(plat::gfx::Stage::kCompute, data, size, &shader)))
        return false;
    m_record.shader = shader;
    return true;
}

void CResComputeShader::SetName(const char* name) {
    // The zero fill and the limit of 31 copied characters guarantee a terminator: a 40-character
    // name keeps its first 31. Lookup is unaffected, as the hash is taken from the full name.
    std::memset(m_name, 0, sizeof(m_name));
    if (name != nullptr) std::strncpy(m_name, name, kNameCapacity - 1);
}

bool ComputeShaderLoadDone(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    return CompleteResourceLoad(requestId, buffer, size, static_cast<CResBase*>(user),
                                &SetupComputeShaderBytes);
}

CResComputeShader* RequestComputeShader(const char* path) {
    if (path == nullptr) return nullptr;
    const char* name = ComputeShaderFileName(path);
    // An empty name would hash to 0, the load manager's empty key.
    if (name[0] == '\0') return nullptr;
    // The directory is not part of the key: "a/x.cfxo" and "b/x.cfxo" share one resource, and the
    // path that created it is the one loaded.
    const uint32_t nameHash = CalcNameHash(name);
    TResList<CResComputeShader>* list = TResListRegistry<CResComputeShader>::GetCurrentList();
    if (list == nullptr) return nullptr;
    CResComputeShader* resource = list->FindByHash(nameHash);
    if (resource == nullptr) {
        resource = list->AddWithKey(nameHash);
        if (resource == nullptr) return nullptr;
        resource->SetNameHash(nameHash);
        resource->SetName(name);
        resource->SetAllocatorId(CResComputeShader::kRequestAllocatorId);
        CResLoadManager* manager = CResLoadManager::GetCurrent();
        if (manager != nullptr && manager->Find(nameHash) == nullptr) {
            // The entry holds the load's reference.
            const uint32_t entry = manager->Add(resource, 0);
            if (entry != 0) {
                const uint32_t request = manager->Load(entry, path, &ComputeShaderLoadDone, 0, 0);
                // A load that could not be queued must not leave its entry behind, or the Find
                // above would keep reporting this hash as pending.
                if (request == 0) manager->Remove(nameHash, true);
            }
        }
    }
    // Taken for found and new resources alike, so each non-null result owes one DecRef, which
    // ReleaseComputeShaders pays for the start-up pair.
    resource->AddRef();
    return resource;
}

CComputeShaderManager::~CComputeShaderManager() = default;

void CComputeShaderManager::SetComputeShaders(CResComputeShader** list, ReleaseFn release) {
    m_ppEntries = list;
    m_release = release;
    m_count = kStartupShaderCount;
}

void CComputeShaderManager::ReleaseComputeShaders() {
    if (m_ppEntries == nullptr) return;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_ppEntries[i] != nullptr) m_ppEntries[i]->DecRef();
        m_ppEntries[i] = nullptr;
    }
    // The callback may free the array, so the slots are cleared before it and the pointer is
    // dropped right after it.
    if (m_release != nullptr) m_release(m_ppEntries, m_count);
    m_ppEntries = nullptr;
    m_count = 0;
}

bool LoadComputeShaderPair(CResComputeShader* out[2], const char* const paths[2]) {
    bool both = true;
    // The second request is made even when the first fails, so both slots are always written.
    // CreateComputeShaderManager relies on this, because its array is raw memory.
    for (uint32_t i = 0; i < 2; ++i) {
        out[i] = RequestComputeShader(paths[i]);
        both = both && out[i] != nullptr;
    }
    return both;
}

bool CComputeShaderManager::IsLoading() const {
    if (m_count == 0 || m_ppEntries == nullptr) return false;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_ppEntries[i] != nullptr && m_ppEntries[i]->IsLoading()) return true;
    }
    return false;
}

CComputeShaderManager* CreateComputeShaderManager() {
    if (g_computeShaderManager != nullptr) return g_computeShaderManager;
    void* memory = AllocateFromAllocator(sizeof(CComputeShaderManager), kAreaConstant,
                                         {alignof(CComputeShaderManager), 0});
    if (memory == nullptr) return nullptr;
    CComputeShaderManager* manager = ::new (memory) CComputeShaderManager();
    const uint32_t count = CComputeShaderManager::kStartupShaderCount;
    void* array = AllocateFromAllocator(sizeof(CResComputeShader*) * count, kAreaConstant,
                                        {alignof(CResComputeShader*), 0});
    if (array == nullptr) {
        manager->~CComputeShaderManager();
        FreeToAllocator(memory, kAreaConstant);
        return nullptr;
    }
    CResComputeShader** entries = static_cast<CResComputeShader**>(array);
    // A shader that cannot be had leaves its slot null; the compute device skips it.
    LoadComputeShaderPair(entries, kStartupComputeShaderPaths);
    manager->SetComputeShaders(entries, &FreeStartupShaderList);
    // Published only once the list is set, so GetComputeShaderManager never returns a half-built
    // manager; the failure paths above leave the pointer null.
    g_computeShaderManager = manager;
    return manager;
}

void DestroyComputeShaderManager() {
    CComputeShaderManager* manager = g_computeShaderManager;
    if (manager == nullptr) return;
    // Unpublished before the release, so nothing that asks for the manager during the teardown
    // gets one that is being emptied.
    g_computeShaderManager = nullptr;
    manager->ReleaseComputeShaders();
    manager->~CComputeShaderManager();
    FreeToAllocator(manager, kAreaConstant);
}

CComputeShaderManager* GetComputeShaderManager() {
    return g_computeShaderManager;
}

}  // namespace varo
