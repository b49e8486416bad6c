// The line effect resource: loading completion, texture binding, the ready test and release.
#include <new>

#include "engine/effect/line_eff_def.h"
#include "engine/effect/res_effect_kinds.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/render/res_texture.h"

namespace varo {

namespace res_line_eff_detail {

// The path of the load being completed (the completion's set-up has no path argument).
const char* g_completingLinePath = nullptr;

bool SetupLineEff(CResBase* resource, uint8_t allocatorId, void* data, uint32_t size) {
    return static_cast<CResLineEff*>(resource)->OnLoaded(allocatorId, data, g_completingLinePath, size);
}

bool OnLineEffFileLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* line = static_cast<CResLineEff*>(static_cast<CResBase*>(user));
    g_completingLinePath = CResLoadManager::GetFiles().GetPath(requestId);
    const bool result = CompleteResourceLoad(requestId, buffer, size, line, &SetupLineEff);
    // A failed read still completes the effect: it is loaded, with no lines.
    if (buffer == nullptr && line != nullptr && !line->HasLoadCompleted()) {
        line->OnLoaded(0, nullptr, g_completingLinePath, 0);
    }
    g_completingLinePath = nullptr;
    return result;
}

}  // namespace res_line_eff_detail

LINE_EFF_DATA* CResLineEff::GetRecord(uint32_t index) const {
    return m_pRecords != nullptr && index < m_recordCount ? &m_pRecords[index] : nullptr;
}

bool CResLineEff::AllocateRecords(uint32_t count) {
    for (uint32_t i = 0; i < m_recordCount; ++i) {
        ReleaseMaterialTextures(&m_pRecords[i].material);
        ReleaseLineEffAllocations(&m_pRecords[i]);
        m_pRecords[i].~LINE_EFF_DATA();
    }
    if (m_pRecords != nullptr) FreeToAllocator(m_pRecords, m_recordAllocatorId);
    m_pRecords = nullptr;
    m_recordCount = 0;
    if (count == 0) return false;
    m_recordAllocatorId = static_cast<uint8_t>(m_allocatorId & kAreaIdMask);
    void* block = AllocateFromAllocator(uint64_t{count} * sizeof(LINE_EFF_DATA), m_recordAllocatorId,
                                        {alignof(LINE_EFF_DATA), 0});
    if (block == nullptr) return false;
    m_pRecords = static_cast<LINE_EFF_DATA*>(block);
    for (uint32_t i = 0; i < count; ++i) ::new (static_cast<void*>(&m_pRecords[i])) LINE_EFF_DATA();
    m_recordCount = count;
    return true;
}

bool CResLineEff::OnLoaded(uint8_t allocatorId, void* image, const char* fileName, uint32_t size) {
    if (m_loaded) Release();  // a second completion replaces the contents instead of leaking them
    m_allocatorId = allocatorId;
    m_pImage = static_cast<uint8_t*>(image);
    m_fileSize = image != nullptr ? size : 0;
    if (image != nullptr) {
        LINE_READ_CONTEXT context;
        ReadLineEffectDefinition(&context, image, size, this);
        BindTextures(fileName);
    }
    m_loaded = true;
    // Done, though not ready while its textures load: a second request must not read it again.
    SetLoadDone();
    return true;
}

void CResLineEff::BindTextures(const char* fileName) {
    const uint8_t area = static_cast<uint8_t>(m_allocatorId & kAreaIdMask);
    for (uint32_t i = 0; i < m_recordCount; ++i)
        BindMaterialTextures(&m_pRecords[i].material, area, fileName);
}

bool CResLineEff::IsLoaded() const {
    if (!m_loaded) return false;
    // Only a load still under way is waited for: a texture whose load ended without contents
    // (a missing file) would otherwise hold every line effect of this file unready for good.
    for (uint32_t i = 0; i < m_recordCount; ++i) {
        for (const EFF_TEXTURE_SLOT& slot : m_pRecords[i].material.slots) {
            if (slot.texture != nullptr && !slot.texture->IsLoaded() && slot.texture->IsLoadPending())
                return false;
        }
    }
    return true;
}

void CResLineEff::Release() {
    if (m_pImage != nullptr && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0)
        FreeToAllocator(m_pImage, m_allocatorId & kAreaIdMask);
    m_pImage = nullptr;
    AllocateRecords(0);  // the texture references and curve keys go with the records
    m_fileSize = 0;
    m_loaded = false;
    SetLoadDone(false);
    m_allocatorId = 0;
}

CResLineEff* RequestLineEffLoad(uint8_t area, uint8_t requestFlag, const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    TResList<CResLineEff>* list = TResListRegistry<CResLineEff>::GetCurrentList();
    const bool known = list != nullptr && list->FindByHash(CalcNameHash(path)) != nullptr;
    CResLineEff* line =
        RequestResource<CResLineEff>(path, list, &res_line_eff_detail::OnLineEffFileLoaded, area);
    if (line != nullptr && !known) line->SetRequestFlag(requestFlag);  // kept from the first request
    return line;
}

}  // namespace varo
