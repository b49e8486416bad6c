// The cloth runtime's asset resource and its file stream (see res_apex.h).
#include "engine/physics/res_apex.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/path_text.h"
#include "engine/physics/apex_manager.h"

namespace varo {

// Turns a file held in memory into a table of cloth runtime assets. RequestApexResource registers
// the resource under its file name's hash, and SetupApex is the load callback that hands the bytes
// to SetData. SetData deserializes them into temporary parameter objects, creates one asset from
// each and then deletes the objects. Release gives back the assets and their table; SetData runs
// it before installing a new table. Read is all or nothing and moves the stream position only on
// success.
uint32_t CApexFileBufferRead::Read(void* buffer, uint32_t size) {
    if (m_pData == nullptr || buffer == nullptr) return 0;
    // The sum is made in 64 bits so it cannot wrap: position 8 with size 0xFFFFFFFF would give 7
    // in 32 bits and pass the test.
    if (uint64_t{m_position} + size > m_size) return 0;
    std::memcpy(buffer, m_pData + m_position, size);
    m_position += size;
    return size;
}

uint32_t CResApex::GetHeaderWord() const {
    return m_kind == kKindClothing ? CalcNameHash(plat::physics::kClothingAssetTypeName) : 0u;
}

bool CResApex::SetData(uint8_t areaId, void* block, uint32_t size) {
    std::vector<plat::physics::ParameterObject*> objects;
    ApexManager& apex = GetApexManagerRecord();
    // This comes before Release, so a file that cannot be read leaves the assets already held in
    // place. Objects made before the failure are deleted here.
    if (!ApexManager::DeserializeParameterized(&objects, block, size) || apex.sdk == nullptr) {
        for (plat::physics::ParameterObject* o : objects) delete o;
        return false;
    }
    Release();
    // m_assetCount has 16 bits, so objects past 65535 get no asset, though they are still deleted
    // below.
    const uint32_t count = objects.size() > 0xFFFF ? 0xFFFFu : static_cast<uint32_t>(objects.size());
    // At least one slot is taken, because IsLoaded tests the table pointer: a file with no objects
    // still counts as loaded.
    auto** table = static_cast<plat::physics::Asset**>(
        AllocateZeroedFromAllocator(uint64_t{count > 0 ? count : 1u} * 8, areaId & kAreaIdMask, {16, 0}));
    if (table == nullptr) {
        for (plat::physics::ParameterObject* o : objects) delete o;
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Apex_%08x_%02x", GetNameHash(), i);
        table[i] = apex.sdk->CreateAsset(objects[i], name);
    }
    for (plat::physics::ParameterObject* o : objects) delete o;
    m_ppAssets = table;
    m_assetCount = static_cast<uint16_t>(count);
    m_allocatorId = areaId;
    // The file size plus one 8-byte pointer per asset: 1000 bytes with 3 objects gives 1024.
    m_memorySize = size + 8 * count;
    m_kind = kKindOther;
    // The first asset alone decides the kind of the whole resource.
    if (count != 0 && table[0] != nullptr) {
        const std::string& type = table[0]->GetObjTypeName();
        const uint32_t hash = type.empty() ? 0u : CalcNameHash(type.c_str());
        if (hash == CalcNameHash(plat::physics::kClothingAssetTypeName)) m_kind = kKindClothing;
    }
    // The assets keep what they need: the file block goes.
    if ((areaId & kResNotOwnedBit) == 0 && block != nullptr) FreeToAllocator(block, areaId & kAreaIdMask);
    return true;
}

void CResApex::Release() {
    ApexManager& apex = GetApexManagerRecord();
    if (m_ppAssets != nullptr) {
        for (uint32_t i = 0; i < m_assetCount; ++i) {
            if (m_ppAssets[i] == nullptr) continue;
            if (apex.sdk != nullptr) {
                apex.sdk->ReleaseAsset(m_ppAssets[i]);
            } else {
                m_ppAssets[i]->Release();
            }
            m_ppAssets[i] = nullptr;
        }
        // The table was taken from the area whatever its not-owned bit says (that bit is about the
        // file block), so it always goes back.
        FreeToAllocator(m_ppAssets, m_allocatorId & kAreaIdMask);
    }
    m_ppAssets = nullptr;
    m_assetCount = 0;
    m_memorySize = 0;
    m_kind = kKindOther;
    m_allocatorId = 0;
}

namespace res_apex_detail {
bool SetupApex(CResBase* resource, uint8_t areaId, void* data, uint32_t size) {
    return static_cast<CResApex*>(resource)->SetData(areaId, data, size);
}
}  // namespace res_apex_detail

CResApex* RequestApexResource(uint8_t areaId, const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // Keyed by the file name, as the list of these resources is.
    return RequestResourceByKey<CResApex>(CalcNameHash(FindFileName(path)), path, nullptr,
                                          &ResLoadCallback<&res_apex_detail::SetupApex>, areaId);
}

}  // namespace varo
