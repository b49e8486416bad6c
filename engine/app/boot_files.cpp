// Boot files over the file layer: the whole-file buffer, the property file list and files, the
// shader list and the four held textures.
#include "engine/app/boot_files.h"

#include <cstring>

#include "engine/app/error_code.h"
#include "engine/file/file_access.h"
#include "engine/file/res_request.h"
#include "engine/file/res_texture.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/property_class_data.h"
#include "engine/object/property_file.h"
#include "engine/render/shader_library.h"
#include "engine/script/property_file_list.h"

namespace varo {

namespace boot_files_detail {

uint32_t g_fallbackShader = 0;
CResTexture* g_bootTextures[4] = {};

constexpr const char* kBootTexturePaths[4] = {
    "#/menu/btl00/btl00_10/btl00_10.q7tx",
    "#/effect/posteffect/ee02000/ee02000.q7tx",
    "#/map/cubemap/cubemap_01.q7tx",
    "#/chr/shader/texture/chr_tex.q7tx",
};

bool LoadBootTexture(uint32_t slot, uint8_t allocatorId) {
    if (g_bootTextures[slot] != nullptr) return true;
    CResTexture* texture =
        RequestResource<CResTexture, &SetupResourceKind<CResTexture>>(kBootTexturePaths[slot], allocatorId);
    if (texture == nullptr) {
        ShowErrorCodeMessage("ErrorCode_Init_NotFoundBootFile"_h, true);
        return false;
    }
    texture->AddRef();
    g_bootTextures[slot] = texture;
    return true;
}

bool ReadPropertyDataFile(void*, const char* path, PropertyDataSet* out) {
    HeapBuffer buffer(kBootFileAreaId);
    if (!buffer.LoadFile(path)) return false;
    return out->Load(kAreaConstant, buffer.data, buffer.size);
}

}  // namespace boot_files_detail

using namespace boot_files_detail;

bool HeapBuffer::LoadFile(const char* path) {
    Release();
    name[0] = '\0';
    if (path == nullptr) return false;
    std::strncpy(name, path, sizeof name - 1);
    FileHandle handle = OpenExpandedPathFile(path, 0, 0);
    IFileOperate* files = GetFileOperate();
    if (handle == nullptr || files == nullptr) {
        if (handle != nullptr) CloseFile(&handle);
        return false;
    }
    uint32_t fileSize = 0;
    bool whole = files->GetFileSize(handle, &fileSize) != kFileStatusFailed && fileSize != 0 &&
                 fileSize <= 0x7FFFFFFFu && (allocatorId & kAreaNotOwned) == 0;
    if (whole) {
        data = AllocateFromAllocator(fileSize, allocatorId, {16, 0});
        whole = data != nullptr;
    }
    if (whole) {
        owned = 1;
        size = fileSize;
        whole = ReadFileData(handle, data, fileSize) == 0;
        if (!whole) Release();
    }
    CloseFile(&handle);
    return whole;
}

void HeapBuffer::Release() {
    if (owned != 0 && data != nullptr && (allocatorId & kAreaNotOwned) == 0)
        FreeToAllocator(data, allocatorId);
    data = nullptr;
    size = 0;
    owned = 0;
}

uint32_t GetFileSize(const char* path) {
    FileHandle handle = OpenExpandedPathFile(path, 0, 0);
    IFileOperate* files = GetFileOperate();
    uint32_t size = 0;
    const bool measured =
        handle != nullptr && files != nullptr && files->GetFileSize(handle, &size) != kFileStatusFailed;
    if (handle != nullptr) CloseFile(&handle);
    return measured ? size : UINT32_MAX;
}

bool LoadPropertyFileList() {
    CResPropertyManager* manager = GetResPropertyManager();
    if (manager == nullptr || !manager->Init(GetAllocator(kAreaConstant))) return false;
    HeapBuffer buffer(kBootFileAreaId);
    if (!buffer.LoadFile("common/property/property_file_list.cfg.bin")) {
        ShowErrorCodeMessage("ErrorCode_Init_NotFoundBootFile"_h, true);
        return false;
    }
    const PropertyFilesLoaderFn previous = SetPropertyFilesLoader(&LoadPropertyFiles);
    LoadPropertyFileList(buffer.data, buffer.size);
    SetPropertyFilesLoader(previous);
    return true;
}

void LoadPropertyFiles(const PropertyFileEntry* entries, uint32_t count) {
    if (entries == nullptr || GetResPropertyManager() == nullptr) return;
    LoadPropertyClassFiles(GetResPropertyManager(), entries, count, &ReadPropertyDataFile, nullptr);
}

bool LoadShaderList() {
    HeapBuffer buffer(kBootFileAreaId);
    if (!buffer.LoadFile("#/shader/shader_list.cfg.bin")) {
        ShowErrorCodeMessage("ErrorCode_Init_NotFoundBootFile"_h, true);
        return false;
    }
    CShaderLibrary& library = GetStaticShaderLibrary();
    SetShaderLibrary(&library);
    if (!library.Load(kAreaShader, buffer.data, buffer.size, "Error"_h)) return false;
    g_fallbackShader = "Error"_h;
    return true;
}

uint32_t GetFallbackShaderHash() {
    return g_fallbackShader;
}

bool LoadBattleMenuTexture(uint8_t allocatorId) {
    return LoadBootTexture(0, allocatorId);
}
bool LoadPostEffectTexture(uint8_t allocatorId) {
    return LoadBootTexture(1, allocatorId);
}
bool LoadCubemapTexture(uint8_t allocatorId) {
    return LoadBootTexture(2, allocatorId);
}
bool LoadCharaShaderTexture(uint8_t allocatorId) {
    return LoadBootTexture(3, allocatorId);
}
CResTexture* GetBattleMenuTexture() {
    return g_bootTextures[0];
}
CResTexture* GetPostEffectTexture() {
    return g_bootTextures[1];
}
CResTexture* GetCubemapTexture() {
    return g_bootTextures[2];
}
CResTexture* GetCharaShaderTexture() {
    return g_bootTextures[3];
}

void ReleaseBootTextures() {
    for (CResTexture*& texture : g_bootTextures) {
        if (texture != nullptr) texture->DecRef();
        texture = nullptr;
    }
}

}  // namespace varo
