// Boot files over the file layer: the whole-file buffer, the property file list and files, the
// font styles and font set, the shader list and the four held textures.
#include "engine/app/boot_files.h"

#include <cstdio>
#include <cstring>

#include "engine/app/app_init.h"
#include "engine/file/class_path_resources.h"
#include "engine/file/file_access.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/language_code.h"
#include "engine/menu/text/font_style.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/menu_font_color.h"
#include "engine/menu/text/res_font.h"
#include "engine/menu/text/system_font.h"
#include "engine/menu/text/text_tags.h"
#include "engine/object/property/global_param.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "engine/object/property/property_file_list.h"
#include "engine/pipeline/passes/smaa_tables.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"
#include "engine/runtime/error_code.h"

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
    // A missing or empty pack never loads, and what draws with it goes on without its textures:
    // named, so that a picture that lacks them has a reason.
    ReportAbsentDataFile(kBootTexturePaths[slot], "what draws with its textures goes on without them");
    CResTexture* texture =
        RequestResource<CResTexture, &SetupResourceKind<CResTexture>>(kBootTexturePaths[slot], allocatorId);
    if (texture == nullptr) {
        ReportUnreadBootFile(kBootTexturePaths[slot]);
        ShowErrorCodeMessage("ErrorCode_Init_NotFoundBootFile"_h, true);
        return false;
    }
    texture->AddRef();
    g_bootTextures[slot] = texture;
    return true;
}

// The glyph arrays of the fonts live with the menu objects.
constexpr uint8_t kFontTableAreaId = 27;
// More distinct fonts than this cannot be held by the font list anyway.
constexpr uint32_t kFontSetMaxKeys = 64;
constexpr uint8_t kFontObjectAreaId = kAreaConstant;

// Builds a font path from its pattern and name, then expands its tags (language: null for the
// current one). False when it does not fit.
bool BuildFontPath(char (&out)[kDataPathCapacity], const char* pattern, const char* name,
                   const char* language) {
    char raw[kDataPathCapacity];
    const int n = std::snprintf(raw, sizeof raw, pattern, name);
    if (n < 0 || static_cast<uint32_t>(n) >= sizeof raw) return false;
    return ExpandLanguageTags(out, sizeof out, raw, language);
}

// Removes every font of the font list and the texture of the same key.
void EmptyFontList() {
    TResList<CResFont>* fonts = TResListRegistry<CResFont>::GetCurrentList();
    if (fonts == nullptr) return;
    TResList<CResTexture>* textures = TResListRegistry<CResTexture>::GetCurrentList();
    uint32_t keys[kFontSetMaxKeys];
    uint32_t count = 0;
    const ListNode* links = fonts->GetLinks();
    for (uint16_t slot = fonts->GetUsedHead(); slot < fonts->GetCapacity() && count < kFontSetMaxKeys;
         slot = links[slot].next) {
        keys[count++] = fonts->GetElementAt(slot)->GetNameHash();
    }
    for (uint32_t i = 0; i < count; ++i) {
        fonts->RemoveByHash(keys[i]);
        if (textures != nullptr) textures->RemoveByHash(keys[i]);
    }
}

bool ReadPropertyDataFile(void*, const char* path, PropertyDataSet* out) {
    HeapBuffer buffer(kBootFileAreaId);
    if (!buffer.LoadFile(path)) {
        // Skipped, as a missing listed file is; but the classes it held are gone, and what needs
        // them later fails far from here, so the file is named now.
        ReportUnreadBootFile(path, "so the classes it holds are not registered");
        return false;
    }
    const CDataFileScope file(buffer.name);
    return out->Load(kAreaConstant, buffer.data, buffer.size);
}

}  // namespace boot_files_detail

using namespace boot_files_detail;

bool HeapBuffer::LoadFile(const char* path) {
    Release();
    name[0] = '\0';
    if (path == nullptr) return false;
    // The name is the file's path in the data folder, so that reports about its bytes name it.
    char shown[kDataPathCapacity];
    GetDataFilePath(path, shown);
    std::strncpy(name, shown, sizeof name - 1);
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

void ReportUnreadBootFile(const char* path, const char* outcome) {
    char shown[kDataPathCapacity];
    GetDataFilePath(path != nullptr ? path : "", shown);
    const uint32_t size = path != nullptr ? GetFileSize(path) : UINT32_MAX;
    const char* what = size == UINT32_MAX ? "the file is missing or cannot be opened"
                       : size == 0        ? "the file is empty"
                                          : "the file cannot be read whole";
    ReportBadData({shown}, "%s, %s", what, outcome);
}

bool LoadPropertyFileList() {
    CResPropertyManager* manager = GetResPropertyManager();
    if (manager == nullptr || !manager->Init(GetAllocator(kAreaConstant))) return false;
    HeapBuffer buffer(kBootFileAreaId);
    if (!buffer.LoadFile("common/property/property_file_list.cfg.bin")) {
        ReportUnreadBootFile("common/property/property_file_list.cfg.bin");
        ShowErrorCodeMessage("ErrorCode_Init_NotFoundBootFile"_h, true);
        return false;
    }
    const PropertyFilesLoaderFn previous = SetPropertyFilesLoader(&LoadPropertyFiles);
    const CDataFileScope file(buffer.name);
    LoadPropertyFileList(buffer.data, buffer.size);
    SetPropertyFilesLoader(previous);
    ApplyStoredGlobalParams();
    return true;
}

void ApplyStoredGlobalParams() {
    const CResPropertyManager* manager = GetResPropertyManager();
    if (manager == nullptr) return;
    // Only sets the files gave values: asking a set for its object may make it, and the sets made
    // on first use are not wanted this early.
    for (const GlobalParamRegistration* set = GetGlobalParams(); set != nullptr; set = set->m_pNext) {
        if (set->m_nameHash != 0 && manager->FindData(set->m_nameHash) != nullptr) ApplyStoredParameters(set->m_nameHash);
    }
}

void LoadPropertyFiles(const PropertyFileEntry* entries, uint32_t count) {
    if (entries == nullptr || GetResPropertyManager() == nullptr) return;
    LoadPropertyClassFiles(GetResPropertyManager(), entries, count, &ReadPropertyDataFile, nullptr);
}

bool LoadFontSet(const char* const* names, uint32_t count, uint32_t* outKeys) {
    EmptyFontList();
    uint32_t loaded[kFontSetMaxKeys];
    uint32_t loadedCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = names != nullptr && names[i] != nullptr ? names[i] : "";
        char expandedName[kDataPathCapacity];
        char texturePath[kDataPathCapacity];
        char configPath[kDataPathCapacity];
        ExpandLanguageTags(expandedName, sizeof expandedName, name);
        uint32_t key = CalcNameHash(expandedName);
        HeapBuffer texture(kFontFileAreaId);
        if (BuildFontPath(texturePath, "#/font/%s/vsk_font.q7tx", name, nullptr))
            texture.LoadFile(texturePath);
        if (texture.data == nullptr) {
            // The language has no texture of its own: the default-language variant of the font.
            ExpandLanguageTags(expandedName, sizeof expandedName, name, "def");
            key = CalcNameHash(expandedName);
            if (BuildFontPath(texturePath, "#/font/%s/vsk_font.q7tx", name, "def"))
                texture.LoadFile(texturePath);
        }
        if (outKeys != nullptr) outKeys[i] = key;
        bool already = false;
        for (uint32_t k = 0; k < loadedCount && !already; ++k) already = loaded[k] == key;
        if (already) continue;  // the buffer is dropped with it
        if (texture.data == nullptr) {
            ReportUnreadBootFile(texturePath);
            return false;
        }
        if (loadedCount == kFontSetMaxKeys) return false;

        TResList<CResTexture>* textures = TResListRegistry<CResTexture>::GetCurrentList();
        TResList<CResFont>* fonts = TResListRegistry<CResFont>::GetCurrentList();
        CResTexture* textureRes = textures != nullptr ? textures->FindOrAdd(key) : nullptr;
        CResFont* font = fonts != nullptr ? fonts->FindOrAdd(key) : nullptr;
        if (textureRes == nullptr || font == nullptr) return false;
        bool textureTaken = false;
        {
            const CDataFileScope file(texture.name);
            textureTaken = textureRes->Setup(kFontFileAreaId, texture.data, texture.size);
        }
        if (textureTaken) {
            texture.data = nullptr;  // the texture gave the bytes back to their area
            texture.owned = 0;
            texture.size = 0;
        }
        const bool configPathFits =
            BuildFontPath(configPath, "common/font/font/%s/vsk_font.cfg.bin", expandedName, nullptr);
        HeapBuffer config(kFontFileAreaId);
        if (!configPathFits || !config.LoadFile(configPath)) {
            ReportUnreadBootFile(configPath);
            return false;
        }
        const CDataFileScope file(config.name);
        font->SetupFontResource(kFontTableAreaId, config.data, config.size, textureRes);
        loaded[loadedCount++] = key;
    }
    return true;
}

bool LoadFontStyles() {
    const int32_t language = GetGameLanguage();
    const int32_t variant = GetGameLanguageVariant();
    const char* code = GetLanguageName(language, variant, variant >= 0);
    if (code == nullptr || code[0] == '\0') code = "ja";
    SetTextTagLanguage(code);

    // 1. The style file of the language, else the Japanese one.
    HeapBuffer styleFile(kBootFileAreaId);
    char path[kDataPathCapacity];
    std::snprintf(path, sizeof path, "common/font/font_style/%s/font_style.cfg.bin", code);
    if (!styleFile.LoadFile(path)) {
        std::snprintf(path, sizeof path, "common/font/font_style/%s/font_style.cfg.bin", "ja");
        if (!styleFile.LoadFile(path)) {
            ReportUnreadBootFile(path);
            ShowErrorCodeMessage("ErrorCode_Init_NotFoundBootFile"_h, true);
            return false;
        }
    }

    // 2. Styles, the font set, and each style's font and technique.
    SetFontStyleExclusionMask(1);
    FontStyleHolder holder;
    uint32_t styleCount = 0;
    {
        const CDataFileScope file(styleFile.name);
        styleCount = LoadFontStyleFile(&holder, styleFile.data, styleFile.size);
    }
    styleFile.Release();
    FontStyleRecord* styles = AllocFontStyleRecords(styleCount);
    const uint32_t nameCount = GetFontStyleNameCount();
    const char* names[kFontSetMaxKeys];
    uint32_t keys[kFontSetMaxKeys] = {};
    if ((styleCount != 0 && styles == nullptr) || nameCount > kFontSetMaxKeys) {
        ReleaseFontStyleFile(&holder);
        return false;
    }
    for (uint32_t i = 0; i < nameCount; ++i) names[i] = GetFontStyleName(i);
    if (!LoadFontSet(names, nameCount, keys)) {
        ReleaseFontStyleFile(&holder);
        ShowErrorCodeMessage("ErrorCode_Init_NotFoundBootFile"_h, true);
        return false;
    }
    TResList<CResFont>* fonts = TResListRegistry<CResFont>::GetCurrentList();
    for (uint32_t i = 0; i < styleCount; ++i) {
        styles[i] = holder.records[i];
        const uint32_t nameIndex = GetFontStyleNameIndex(i);
        CResFont* font =
            nameIndex < nameCount && fonts != nullptr ? fonts->FindByHash(keys[nameIndex]) : nullptr;
        if (font != nullptr) font->AddRef();
        styles[i].font = font;
        // The style's technique (named by its CODE name) resolved to its effect id.
        styles[i].value0 = FindShaderEffect(styles[i].codeNameHash);
    }
    ReleaseFontStyleFile(&holder);

    // 3 and 4. The glyph cache, the extra glyph sets (earlier ones discarded) and one system font
    // per style (or the default font); the sets come before the fonts, as the font list takes
    // both.
    const uint32_t cacheEntries =
        GetGlyphCacheOverride() != 0 ? GetGlyphCacheOverride() : kDefaultGlyphCacheEntries;
    if (!CreateGlyphCache(cacheEntries, kFontObjectAreaId)) return false;
    CreateSystemGaiji(kFontFileAreaId);
    CreateSystemFonts(styleCount != 0 ? styleCount : 1);
    for (uint32_t i = 0; i < GetSystemFontCount(); ++i) GetSystemFont(i)->SetTextConverter(&CapitaliseText, "Cap", "/Cap");

    // 5. Every font takes the glyph sets and its style; the style fonts take the menu colours.
    const SystemGaijiTable gaiji = GetSystemGaijiTable();
    for (uint32_t i = 0; i < GetSystemFontCount(); ++i) {
        const FontStyleRecord* style = styleCount != 0 ? &styles[i] : nullptr;
        if (!GetSystemFont(i)->Setup(gaiji, style)) return false;
        if (style != nullptr) GetSystemFont(i)->SetColorCallback(&GetMenuFontColor);
    }

    // 6. The language's layout value. Every glyph set starts enabled; of the two pad families
    // this PC build shows the "gaiji_xinput" pictures until a PS4 pad takes over, so the
    // "gaiji_ps4" set starts disabled.
    SetFontLayoutValue(language == kGameLanguageRussian ? kFontLayoutRussian : kFontLayoutCommon);
    SetGaijiEnabled("gaiji_ps4"_h, false);
    // The menu font setting's size offset of the language is what every font takes off its
    // size and its vertical size before scaling (a positive offset draws smaller glyphs).
    const int16_t sizeOffset = GetMenuFontColorSetting().SizeOffsetFor(language);
    for (uint32_t i = 0; i < GetSystemFontCount(); ++i) GetSystemFont(i)->SetLanguageReduction(sizeOffset, sizeOffset);
    // World-space text steps its glyph texture's level of detail by this distance.
    SetFontLodDistance(GetMenuFontColorSetting().fMipmapChangeLength3D);

    // 7.
    if (GetSystemFontCount() == 0) {
        ShowErrorCodeMessage("ErrorCode_Init_FontUtility"_h, true);
        return false;
    }
    return true;
}

void ReleaseFonts() {
    ReleaseFontUtility();
    ReleaseFontStyleFile(nullptr);
}

bool LoadShaderList() {
    HeapBuffer buffer(kBootFileAreaId);
    if (!buffer.LoadFile("#/shader/shader_list.cfg.bin")) {
        ReportUnreadBootFile("#/shader/shader_list.cfg.bin");
        ShowErrorCodeMessage("ErrorCode_Init_NotFoundBootFile"_h, true);
        return false;
    }
    CShaderLibrary& library = GetStaticShaderLibrary();
    SetShaderLibrary(&library);
    const CDataFileScope file(buffer.name);
    if (!library.Load(kAreaShader, buffer.data, buffer.size, "Error"_h)) return false;
    g_fallbackShader = "Error"_h;
    // The fallback draws a run reports at its end are those of this library: a program booted
    // again in the same process starts from none.
    ResetFallbackEffectDraws();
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

void LoadSmaaLookupFile() {
    constexpr const char* kOutcome = "so the antialiasing lookup images are computed at start-up";
    HeapBuffer buffer(kBootFileAreaId);
    if (!buffer.LoadFile(kSmaaLookupFilePath)) {
        ReportUnreadBootFile(kSmaaLookupFilePath, kOutcome);
        return;
    }
    if (const char* refused = CheckSmaaLookupFile(buffer.data, buffer.size); refused != nullptr) {
        char shown[kDataPathCapacity];
        GetDataFilePath(kSmaaLookupFilePath, shown);
        ReportBadData({shown}, "%s, %s", refused, kOutcome);
        return;
    }
    SetSmaaLookupImagesFromFile(buffer.data, buffer.size);
}

void ReleaseBootTextures() {
    for (CResTexture*& texture : g_bootTextures) DropHeldTexture(texture);
}

}  // namespace varo
