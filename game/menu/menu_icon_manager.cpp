// The menu icon manager (see menu_icon_manager.h).
#include "game/menu/menu_icon_manager.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_list.h"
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

varo::CResTexture* FindIconTexture(uint32_t nameHash) {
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
    return FindIconTexture(nameHash);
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
        if (varo::CResTexture* texture = FindIconTexture(varo::FileNameKey(path))) texture->DecRef();
        return true;
    });
}

bool CMenuIconManager::IsIconGroupLoading(uint32_t groupId) const {
    using namespace menu_icon_manager_detail;
    if (FindIconGroupEntry(m_groups, groupId) == nullptr) return false;
    bool loading = false;
    WalkIconGroupFiles(groupId, [&loading](const char* path, bool isIdTemplate) {
        if (isIdTemplate) return true;
        const varo::CResTexture* texture = FindIconTexture(varo::FileNameKey(path));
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
    g_iconManager = CMenuIconManager{};
    g_iconManagerMade = true;
    varo::SetResourceGroupRef(&g_iconManager.m_groups);
    varo::SetResourceGroupHooks(&WalkIconGroupForEngine, &FindIconTextureForEngine);
}

void DestroyMenuIconManager() {
    using namespace menu_icon_manager_detail;
    if (!g_iconManagerMade) return;
    // Groups still held give their textures back rather than keep them referenced for good.
    for (const varo::ResourceGroupRef::Entry& entry : g_iconManager.m_groups.entries) {
        const uint32_t groupId = entry.groupId;
        while (groupId != 0 && g_iconManager.GetIconGroupUses(groupId) != 0) g_iconManager.ReleaseIconGroup(groupId);
    }
    if (varo::GetResourceGroupRef() == &g_iconManager.m_groups) varo::SetResourceGroupRef(nullptr);
    varo::SetResourceGroupHooks(nullptr, nullptr);
    g_iconManagerMade = false;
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
