// Compute shader resources: CResComputeShader (one compiled compute shader loaded from its own
// file and turned into a device shader when the file arrives) and CComputeShaderManager (the
// pair of instance-occlusion shaders the program loads at start-up and releases at teardown,
// and whether either is still loading). Invariant: a
// resource is pending, loaded (shader present) or failed (neither); a failed one is never
// dispatched. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/render/device/compute_device.h"

namespace plat::gfx {
class Device;
}

namespace varo {

class CResComputeShader : public CResBase {
public:
    static constexpr uint32_t kNameCapacity = 32;  // 31 characters and the terminator
    static constexpr uint8_t kRequestAllocatorId = 37;

    explicit CResComputeShader(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResComputeShader() override;

    // Releases the compute shader and forgets it.
    void Release() override;
    bool IsLoaded() const override { return m_record.shader != nullptr; }
    uint32_t GetHeaderWord() const override { return 0; }
    // A load is pending and the shader does not exist yet.
    bool IsLoadPending() const override { return m_loadHandle != 0 && m_record.shader == nullptr; }
    bool IsLoading() const { return IsLoadPending(); }
    uint32_t GetDataSize() const override { return 8; }

    // Makes the shader from the whole file as bytecode (on the device unit's device, or on
    // `device` when given). False (no shader) for missing bytes or bytecode the device rejects.
    bool CreateFromBytecode(const void* data, uint32_t size, plat::gfx::Device* device = nullptr);
    void SetName(const char* name);
    const char* GetName() const { return m_name; }
    const ComputeShaderRecord* GetRecord() const { return &m_record; }

private:
    ComputeShaderRecord m_record;
    char m_name[kNameCapacity] = {};
};

class CComputeShaderManager {
public:
    // Called with the shader list and its count when the shaders are released.
    using ReleaseFn = void (*)(CResComputeShader** list, uint32_t count);
    static constexpr uint32_t kStartupShaderCount = 2;

    CComputeShaderManager() = default;
    virtual ~CComputeShaderManager();

    // False without entries or array; else true as soon as one entry is loading.
    bool IsLoading() const;
    // Holds the pair: the list, the callback that takes the list back, and the count 2.
    void SetComputeShaders(CResComputeShader** list, ReleaseFn release);
    // With shaders held: drops one reference of each and clears its slot, hands the list and its
    // count to the release callback, then holds none. Nothing at all while none is held.
    void ReleaseComputeShaders();
    uint32_t GetCount() const { return m_count; }
    CResComputeShader** GetEntryArray() const { return m_ppEntries; }
    CResComputeShader* GetEntry(uint32_t i) const {
        return i < m_count && m_ppEntries ? m_ppEntries[i] : nullptr;
    }

private:
    ReleaseFn m_release = nullptr;
    CResComputeShader** m_ppEntries = nullptr;
    uint32_t m_count = 0;
};

// The start-up shaders, requested in this order.
inline constexpr const char* kStartupComputeShaderPaths[CComputeShaderManager::kStartupShaderCount] = {
    "#/shader/cs_instance_pre_occlude.cfxo", "#/shader/cs_instance_occlude.cfxo"};

// Gets or creates the resource of the path's last component (extension included; the whole path
// when it is shorter than 3 characters) and queues its load when it is new and nothing is pending
// for it; the caller's entry takes one more reference. Null for an empty name or a full list.
CResComputeShader* RequestComputeShader(const char* path);
// Requests the two shaders of `paths` into `out`, each with a reference; false when either could
// not be had (its slot null).
bool LoadComputeShaderPair(CResComputeShader* out[2], const char* const paths[2]);
// The completion of a compute shader load (file load manager callback shape).
bool ComputeShaderLoadDone(uint32_t requestId, void* buffer, uint32_t size, void* user);

// Makes the manager (area 7) with the start-up shaders and publishes it; null on failure.
CComputeShaderManager* CreateComputeShaderManager();
void DestroyComputeShaderManager();
CComputeShaderManager* GetComputeShaderManager();

}  // namespace varo
