// The menu icon manager (see menu_icon_manager.h).
#include "game/menu/menu_icon_manager.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/path_text.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "game/save/game_data_container.h"
#include "game/data/menu_tables.h"

namespace vesk {

namespace menu_icon_manager_detail {

CMenuIconManager g_iconManager;
bool g_iconManagerMade = false;
constexpr uint8_t kIconTextureArea = 29;

const GDSMenuIconManagerConfig* LoadedIconTable() {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return nullptr;
    const auto* table = root->GetTable<GDSMenuIconManagerConfig>(GameDataSlot::MenuIconManagerConfig);
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// visit(path, isIdTemplate) for every file of every icon type of the group, in order; stops when
// visit returns false. False when the group is unknown or the walk stopped.
template <class F>
bool WalkIconGroupFiles(uint32_t groupId, F visit) {
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconConfigRecord* group = table != nullptr ? table->FindMenuIconManagerRecord(groupId) : nullptr;
    if (group == nullptr) return false;
    const uint32_t typeCount = table->m_types.GetCount();
    const uint32_t fileCount = table->m_fileNames.GetCount();
    for (uint32_t t = group->firstType; t < static_cast<uint32_t>(group->firstType) + group->typeCount; ++t) {
        if (t >= typeCount) break;  // a run cut by the list
        const MenuIconTypeRecord& type = *table->m_types.At(static_cast<int32_t>(t));
        for (uint32_t f = type.firstFileName; f < static_cast<uint32_t>(type.firstFileName) + type.fileNameCount; ++f) {
            if (f >= fileCount) break;
            const MenuIconFileName& file = *table->m_fileNames.At(static_cast<int32_t>(f));
            if (file.name == nullptr || file.name[0] == '\0') continue;
            char name[CMenuIconManager::kNameCapacity];
            char path[CMenuIconManager::kNameCapacity];
            if (!BuildMenuIconFileName(file.name, file.number, name, sizeof(name))) continue;
            const char* prefix = table->m_pIconPath != nullptr ? table->m_pIconPath : "";
            const int written = std::snprintf(path, sizeof(path), "%s%s", prefix, name);
            if (written < 0 || static_cast<uint32_t>(written) >= sizeof(path)) continue;
            // A name still holding a string conversion is built per icon id, not with the group.
            if (!visit(path, std::strstr(name, "%s") != nullptr)) return false;
        }
    }
    return true;
}

varo::CResTexture* FindIconPackByHash(uint32_t nameHash) {
    varo::TResList<varo::CResTexture>* list = varo::TResListRegistry<varo::CResTexture>::GetCurrentList();
    return list != nullptr ? list->FindByHash(nameHash) : nullptr;
}

// The menu engine's hooks over the same walk, for its own group loading checks.
bool WalkIconGroupForEngine(uint32_t groupId, bool (*visit)(const char*, bool, void*), void* user) {
    return WalkIconGroupFiles(groupId, [visit, user](const char* path, bool isIdTemplate) {
        return visit(varo::FindFileName(path), isIdTemplate, user);
    });
}

varo::CResBase* FindIconTextureForEngine(uint32_t nameHash) {
    return FindIconPackByHash(nameHash);
}

// The first "%s" of a file name replaced by the icon's id name, into out[capacity]; false when
// it does not fit.
bool ExpandIconIdName(const char* name, const char* idName, char* out, uint32_t capacity) {
    const char* tag = std::strstr(name, "%s");
    const int written = tag == nullptr ? std::snprintf(out, capacity, "%s", name)
                                       : std::snprintf(out, capacity, "%.*s%s%s", static_cast<int>(tag - name), name,
                                                       idName, tag + 2);
    return written >= 0 && static_cast<uint32_t>(written) < capacity;
}

// visit(path) for every file of one icon type, the id templates given `idName`; false when a
// visit stopped the walk.
template <class F>
bool WalkIconTypeFiles(const GDSMenuIconManagerConfig& table, const MenuIconTypeRecord& type, const char* idName,
                       F visit) {
    const uint32_t fileCount = table.m_fileNames.GetCount();
    for (uint32_t f = type.firstFileName; f < static_cast<uint32_t>(type.firstFileName) + type.fileNameCount; ++f) {
        if (f >= fileCount) break;
        const MenuIconFileName& file = *table.m_fileNames.At(static_cast<int32_t>(f));
        if (file.name == nullptr || file.name[0] == '\0') continue;
        char name[CMenuIconManager::kNameCapacity];
        char expanded[CMenuIconManager::kNameCapacity];
        char path[CMenuIconManager::kNameCapacity];
        if (!BuildMenuIconFileName(file.name, file.number, name, sizeof(name))) continue;
        const bool isTemplate = std::strstr(name, "%s") != nullptr;
        if (isTemplate && idName == nullptr) continue;
        if (!ExpandIconIdName(name, idName != nullptr ? idName : "", expanded, sizeof(expanded))) continue;
        const char* prefix = table.m_pIconPath != nullptr ? table.m_pIconPath : "";
        const int written = std::snprintf(path, sizeof(path), "%s%s", prefix, expanded);
        if (written < 0 || static_cast<uint32_t>(written) >= sizeof(path)) continue;
        if (!visit(path)) return false;
    }
    return true;
}

const MenuIconTypeRecord* IconTypeAt(const GDSMenuIconManagerConfig& table, uint32_t index) {
    return index < table.m_types.GetCount() ? table.m_types.At(static_cast<int32_t>(index)) : nullptr;
}

// The pack of the type that holds `textureHash` (the first file's with fewer than two files or
// no texture named); files whose pack is not loaded are skipped.
varo::CResTexture* FindTypeTexture(const GDSMenuIconManagerConfig& table, const MenuIconTypeRecord& type,
                                   const char* idName, uint32_t textureHash) {
    varo::CResTexture* found = nullptr;
    const bool firstOnly = type.fileNameCount < 2 || textureHash == 0;
    WalkIconTypeFiles(table, type, idName, [&](const char* path) {
        varo::CResTexture* pack = FindIconPackByHash(varo::FileNameKey(path));
        if (firstOnly) {
            found = pack != nullptr && pack->IsLoaded() ? pack : nullptr;
            return false;
        }
        if (pack == nullptr || !pack->IsLoaded()) return true;
        if (pack->FindTextureIndex(textureHash) < pack->GetTextureCount()) {
            found = pack;
            return false;
        }
        return true;
    });
    return found;
}

const varo::ResourceGroupRef::Entry* FindIconGroupEntry(const varo::ResourceGroupRef& table, uint32_t groupId) {
    for (const varo::ResourceGroupRef::Entry& entry : table.entries) {
        if (groupId != 0 && entry.groupId == groupId && entry.refCount > 0) return &entry;
    }
    return nullptr;
}

}  // namespace menu_icon_manager_detail

bool BuildMenuIconFileName(const char* name, uint32_t number, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (name == nullptr) return false;
    uint32_t at = 0;
    bool numbered = number == 0;  // a number 0 leaves the name as it stands
    auto put = [&](const char* text, size_t length) {
        if (at + length >= capacity) return false;
        std::memcpy(out + at, text, length);
        at += static_cast<uint32_t>(length);
        return true;
    };
    for (const char* p = name; *p != '\0';) {
        if (*p != '%' || numbered) {
            if (!put(p, 1)) return out[0] = '\0', false;
            ++p;
            continue;
        }
        if (p[1] == '%') {
            if (!put("%", 1)) return out[0] = '\0', false;
            p += 2;
            continue;
        }
        const char* q = p + 1;
        while (*q == '0' || *q == '-' || *q == '+' || *q == ' ') ++q;
        int width = 0;
        while (*q >= '0' && *q <= '9' && width < 100) width = width * 10 + (*q++ - '0');
        if (*q != 'd' && *q != 'u' && *q != 'x' && *q != 'X') {
            if (!put(p, 1)) return out[0] = '\0', false;  // not a number conversion: kept
            ++p;
            continue;
        }
        char spec[16];
        const size_t specLength = static_cast<size_t>(q - p) + 1;
        if (specLength >= sizeof(spec)) return out[0] = '\0', false;
        std::memcpy(spec, p, specLength);
        spec[specLength] = '\0';
        char digits[128];
        const int written = std::snprintf(digits, sizeof(digits), spec, number);
        if (written < 0 || static_cast<size_t>(written) >= sizeof(digits) || !put(digits, static_cast<size_t>(written)))
            return out[0] = '\0', false;
        numbered = true;
        p = q + 1;
    }
    out[at] = '\0';
    return true;
}

void CMenuIconManager::LoadIconGroup(uint32_t groupId) {
    using namespace menu_icon_manager_detail;
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    if (groupId == 0 || table == nullptr || table->FindMenuIconManagerRecord(groupId) == nullptr) return;
    const bool first = GetIconGroupUses(groupId) == 0;
    varo::AcquireResourceGroup(&m_groups, groupId);
    if (!first || GetIconGroupUses(groupId) != 1) return;  // held already, or the table is full
    WalkIconGroupFiles(groupId, [](const char* path, bool isIdTemplate) {
        if (isIdTemplate) return true;
        if (varo::CResTexture* texture = varo::RequestTextureLoad(kIconTextureArea, path, true)) texture->AddRef();
        return true;
    });
}

void CMenuIconManager::ReleaseIconGroup(uint32_t groupId) {
    using namespace menu_icon_manager_detail;
    if (GetIconGroupUses(groupId) == 0) return;
    varo::ReleaseResourceGroup(&m_groups, groupId);
    if (GetIconGroupUses(groupId) != 0) return;
    WalkIconGroupFiles(groupId, [](const char* path, bool isIdTemplate) {
        if (isIdTemplate) return true;
        if (varo::CResTexture* texture = FindIconPackByHash(varo::FileNameKey(path))) texture->DecRef();
        return true;
    });
}

bool CMenuIconManager::IsIconGroupLoading(uint32_t groupId) const {
    using namespace menu_icon_manager_detail;
    if (FindIconGroupEntry(m_groups, groupId) == nullptr) return false;
    bool loading = false;
    WalkIconGroupFiles(groupId, [&loading](const char* path, bool isIdTemplate) {
        if (isIdTemplate) return true;
        const varo::CResTexture* texture = FindIconPackByHash(varo::FileNameKey(path));
        loading = texture != nullptr && texture->IsLoadPending();
        return !loading;
    });
    return loading;
}

uint32_t CMenuIconManager::GetIconGroupUses(uint32_t groupId) const {
    const varo::ResourceGroupRef::Entry* entry = menu_icon_manager_detail::FindIconGroupEntry(m_groups, groupId);
    return entry != nullptr ? entry->refCount : 0;
}

void CreateMenuIconManager() {
    using namespace menu_icon_manager_detail;
    if (g_iconManagerMade) return;
    // The generation goes on, so a handle kept from an earlier manager never resolves again.
    const uint16_t generation = g_iconManager.m_generation;
    g_iconManager = CMenuIconManager{};
    g_iconManager.m_generation = generation;
    g_iconManagerMade = true;
    varo::SetResourceGroupRef(&g_iconManager.m_groups);
    varo::SetResourceGroupHooks(&WalkIconGroupForEngine, &FindIconTextureForEngine);
}

void DestroyMenuIconManager() {
    using namespace menu_icon_manager_detail;
    if (!g_iconManagerMade) return;
    // Requests and groups still held give their textures back rather than keep them for good.
    for (uint32_t i = 0; i < CMenuIconManager::kRequestCount; ++i) {
        const CMenuIconManager::ICON_REQUEST& request = g_iconManager.m_requests[i];
        if (request.generation != 0) g_iconManager.ReleaseItemIcon((static_cast<uint32_t>(request.generation) << 16) | i);
    }
    for (const varo::ResourceGroupRef::Entry& entry : g_iconManager.m_groups.entries) {
        const uint32_t groupId = entry.groupId;
        while (groupId != 0 && g_iconManager.GetIconGroupUses(groupId) != 0) g_iconManager.ReleaseIconGroup(groupId);
    }
    if (varo::GetResourceGroupRef() == &g_iconManager.m_groups) varo::SetResourceGroupRef(nullptr);
    varo::SetResourceGroupHooks(nullptr, nullptr);
    g_iconManagerMade = false;
}

IconRequestHandle CMenuIconManager::AcquireItemIcon(const char* iconName) {
    using namespace menu_icon_manager_detail;
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    if (table == nullptr || iconName == nullptr || iconName[0] == '\0' || m_requestsInUse >= kRequestCount)
        return 0;
    const MenuIconTypeRecord* type = nullptr;
    uint32_t groupIndex = 0;
    uint32_t typeIndex = 0;
    for (uint32_t g = 0; type == nullptr && g < table->m_configs.GetCount(); ++g) {
        const MenuIconConfigRecord& group = *table->m_configs.At(static_cast<int32_t>(g));
        uint32_t position = 0;
        type = table->FindIconType(iconName, group.firstType, group.typeCount, &position);
        groupIndex = g;
        typeIndex = static_cast<uint32_t>(group.firstType) + position;
    }
    if (type == nullptr) return 0;
    uint32_t slot = 0;
    while (slot < kRequestCount && m_requests[slot].generation != 0) ++slot;
    if (slot >= kRequestCount) return 0;
    ICON_REQUEST& request = m_requests[slot];
    request = ICON_REQUEST{};
    // The name is kept to its 15 bytes without splitting a character.
    uint32_t length = 0;
    while (iconName[length] != '\0' && length < kRequestNameCapacity - 1) ++length;
    if (iconName[length] != '\0') {
        while (length > 0 && (static_cast<uint8_t>(iconName[length]) & 0xC0u) == 0x80u) --length;
    }
    std::memcpy(request.name, iconName, length);
    request.nameHash = varo::CalcNameHash(iconName);
    uint32_t held = 0;
    WalkIconTypeFiles(*table, *type, iconName, [&](const char* path) {
        if (varo::CResTexture* texture = varo::RequestTextureLoad(kIconTextureArea, path, true)) {
            texture->AddRef();
            if (held < kRequestPacks) request.packs[held++] = varo::FileNameKey(path);
        }
        return true;
    });
    m_generation = static_cast<uint16_t>(m_generation + 1 == 0x10000 ? 1 : m_generation + 1);
    request.generation = m_generation;
    request.groupIndex = static_cast<uint16_t>(groupIndex);
    request.typeIndex = static_cast<uint16_t>(typeIndex);
    ++m_requestsInUse;
    return (static_cast<uint32_t>(m_generation) << 16) | slot;
}

const CMenuIconManager::ICON_REQUEST* CMenuIconManager::FindRequest(IconRequestHandle handle) const {
    const uint32_t slot = handle & 0xFFFFu;
    const uint16_t generation = static_cast<uint16_t>(handle >> 16);
    if (handle == 0 || generation == 0 || slot >= kRequestCount) return nullptr;
    return m_requests[slot].generation == generation ? &m_requests[slot] : nullptr;
}

bool CMenuIconManager::ReleaseItemIcon(IconRequestHandle handle) {
    using namespace menu_icon_manager_detail;
    const ICON_REQUEST* request = FindRequest(handle);
    if (request == nullptr) return false;
    for (uint32_t pack : request->packs) {
        if (pack == 0) continue;
        if (varo::CResTexture* texture = FindIconPackByHash(pack)) texture->DecRef();
    }
    m_requests[handle & 0xFFFFu] = ICON_REQUEST{};
    --m_requestsInUse;
    return true;
}

varo::CResTexture* CMenuIconManager::FindIconTexture(IconRequestHandle handle) const {
    using namespace menu_icon_manager_detail;
    const ICON_REQUEST* request = FindRequest(handle);
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconTypeRecord* type = request != nullptr && table != nullptr ? IconTypeAt(*table, request->typeIndex) : nullptr;
    return type != nullptr ? FindTypeTexture(*table, *type, request->name, request->nameHash) : nullptr;
}

uint32_t CMenuIconManager::GetItemIconPack(IconRequestHandle handle) const {
    const varo::CResTexture* pack = FindIconTexture(handle);
    return pack != nullptr ? pack->GetNameHash() : 0;
}

bool CMenuIconManager::IsIconReady(IconRequestHandle handle) const {
    using namespace menu_icon_manager_detail;
    const ICON_REQUEST* request = FindRequest(handle);
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconTypeRecord* type = request != nullptr && table != nullptr ? IconTypeAt(*table, request->typeIndex) : nullptr;
    if (type == nullptr) return false;
    bool ready = true;
    WalkIconTypeFiles(*table, *type, request->name, [&ready](const char* path) {
        const varo::CResTexture* pack = FindIconPackByHash(varo::FileNameKey(path));
        ready = pack != nullptr && pack->IsLoaded();
        return ready;
    });
    return ready;
}

varo::CResTexture* FindResourceGroupTexture(uint32_t groupId, uint32_t typeKey, uint32_t textureHash) {
    using namespace menu_icon_manager_detail;
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconConfigRecord* group = table != nullptr && GetMenuIconManager() != nullptr
                                            ? table->FindMenuIconManagerRecord(groupId)
                                            : nullptr;
    if (group == nullptr) return nullptr;
    for (uint32_t t = group->firstType; t < static_cast<uint32_t>(group->firstType) + group->typeCount; ++t) {
        const MenuIconTypeRecord* type = IconTypeAt(*table, t);
        if (type == nullptr) break;
        if (type->id != typeKey) continue;
        if (varo::CResTexture* pack = FindTypeTexture(*table, *type, nullptr, textureHash)) return pack;
    }
    return nullptr;
}

CMenuIconManager* GetMenuIconManager() {
    using namespace menu_icon_manager_detail;
    return g_iconManagerMade ? &g_iconManager : nullptr;
}

namespace menu_icon_manager_detail {

template <class F>
void ForEachListedIconGroup(F f) {
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    if (table == nullptr) return;
    for (uint32_t i = 0; i < table->m_configs.GetCount(); ++i) {
        const uint32_t id = table->m_configs.At(static_cast<int32_t>(i))->id;
        if (id != 0 && f(id)) return;
    }
}

}  // namespace menu_icon_manager_detail

void LoadListedIconGroups() {
    CMenuIconManager* manager = GetMenuIconManager();
    if (manager == nullptr) return;
    menu_icon_manager_detail::ForEachListedIconGroup([manager](uint32_t id) {
        manager->LoadIconGroup(id);
        return false;
    });
}

void ReleaseListedIconGroups() {
    CMenuIconManager* manager = GetMenuIconManager();
    if (manager == nullptr) return;
    menu_icon_manager_detail::ForEachListedIconGroup([manager](uint32_t id) {
        manager->ReleaseIconGroup(id);
        return false;
    });
}

bool IsListedIconGroupLoading() {
    const CMenuIconManager* manager = GetMenuIconManager();
    if (manager == nullptr) return false;
    bool loading = false;
    menu_icon_manager_detail::ForEachListedIconGroup([manager, &loading](uint32_t id) {
        loading = manager->IsIconGroupLoading(id);
        return loading;
    });
    return loading;
}

}  // namespace vesk
