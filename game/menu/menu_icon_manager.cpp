// The menu icon manager (see menu_icon_manager.h).
#include "game/menu/menu_icon_manager.h"

#include <cstdio>
#include <cstring>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/path_text.h"
#include "engine/foundation/text/text_chars.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/text/noun_grammar.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "game/save/game_data_container.h"
#include "game/data/items/item_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/save/access/item_queries.h"

namespace vesk {

namespace menu_icon_manager_detail {

// The single manager lives in static storage, so the address of its group table can be handed to
// the engine. The flag below, not the object, says whether a manager exists: GetMenuIconManager
// answers null until CreateMenuIconManager has run and again after DestroyMenuIconManager.
CMenuIconManager g_iconManager;
bool g_iconManagerMade = false;
// The texture packs of icons are loaded into the menu texture allocator.
constexpr uint8_t kIconTextureArea = 28;

// No root, no table and a table not loaded yet all give null. The manager's methods ask again on
// each call and requests keep a type index instead of a pointer, so nothing held here dangles when
// the table goes.
const GDSMenuIconManagerConfig* LoadedIconTable() {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return nullptr;
    const auto* table = root->GetTable<GDSMenuIconManagerConfig>(GameDataSlot::MenuIconManagerConfig);
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

varo::CResTexture* FindIconPackByHash(uint32_t nameHash) {
    varo::TResList<varo::CResTexture>* list = varo::TResListRegistry<varo::CResTexture>::GetCurrentList();
    return list != nullptr ? list->FindByHash(nameHash) : nullptr;
}

// One part of an icon path into out[capacity]: as stored without a mode; with the mode "ID" its
// "<EXT>" tag becomes the id name, with "ID_Sep_" the id name cut before its first '_'. False
// for a part with a mode and no id name, and for a part that does not fit.
bool ExpandIconPathPart(const char* text, uint32_t mode, const char* idName, char* out, uint32_t capacity) {
    using varo::operator""_h;
    // Emptied first, so a missing text counts as an empty part and succeeds whatever its mode; an
    // icon type without a sub-directory relies on this.
    out[0] = '\0';
    if (text == nullptr) return true;
    if (mode == 0) return varo::CopyWholeChars(out, capacity, text);
    if (idName == nullptr) return false;
    // A local copy, because the cut below writes a terminator into the text. The tag entry points
    // at this buffer, so it has to outlive the expansion.
    char id[128];
    varo::CopyWholeChars(id, sizeof id, idName);
    if (mode == "ID_Sep_"_h) {
        // With the id name "sword_012", the text "ui_<EXT>" becomes "ui_sword" in this mode and
        // "ui_sword_012" with "ID". An id name without '_' stays whole.
        if (char* sep = std::strchr(id, '_')) *sep = '\0';
    } else if (mode != "ID"_h) {
        return varo::CopyWholeChars(out, capacity, text);  // a mode of no meaning: as stored
    }
    const varo::NamedTagEntry tag{"EXT"_h, id};
    return varo::ExpandTextTags(out, capacity, text, varo::NamedTagTable{&tag, 1});
}

// visit(path) for every file of one icon type that can be expanded with `idName` (null: the
// files and sub-directories with a mode are skipped); false when a visit stopped the walk.
template <class F>
bool WalkIconTypeFiles(const GDSMenuIconManagerConfig& table, const MenuIconTypeRecord& type, const char* idName,
                       F visit) {
    const uint32_t fileCount = table.m_fileNames.GetCount();
    // A run starting at 10 with 3 files visits 10, 11 and 12. If the list has only 12 entries, the
    // walk ends after 11 and still answers true, as no visit stopped it.
    for (uint32_t f = type.firstFileName; f < static_cast<uint32_t>(type.firstFileName) + type.fileNameCount; ++f) {
        if (f >= fileCount) break;  // a run cut by the list
        char path[CMenuIconManager::kNameCapacity];
        // A file whose path cannot be built is passed over, so one bad entry does not hide the
        // files after it. The visitor is not told about it.
        if (!BuildMenuIconFilePath(table, type, *table.m_fileNames.At(static_cast<int32_t>(f)), idName, path)) continue;
        if (!visit(path)) return false;
    }
    return true;
}

// visit(path) for every file of every icon type of the group as stored (no id name); false when
// the group is unknown or the walk stopped.
template <class F>
bool WalkIconGroupFiles(uint32_t groupId, F visit) {
    // False has two meanings here, so IsIconGroupLoading ignores the answer and reads the flag its
    // visitor sets.
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconConfigRecord* group = table != nullptr ? table->FindMenuIconManagerRecord(groupId) : nullptr;
    if (group == nullptr) return false;
    const uint32_t typeCount = table->m_types.GetCount();
    for (uint32_t t = group->firstType; t < static_cast<uint32_t>(group->firstType) + group->typeCount; ++t) {
        if (t >= typeCount) break;
        if (!WalkIconTypeFiles(*table, *table->m_types.At(static_cast<int32_t>(t)), nullptr, visit)) return false;
    }
    return true;
}

// The menu engine's hooks over the same walk, for its own group loading checks.
bool WalkIconGroupForEngine(uint32_t groupId, bool (*visit)(const char*, bool, void*), void* user) {
    // The path sits in a buffer local to the walk, so the engine's visitor may use the name only
    // during the call.
    return WalkIconGroupFiles(groupId, [visit, user](const char* path) {
        return visit(varo::FindFileName(path), false, user);
    });
}

varo::CResBase* FindIconTextureForEngine(uint32_t nameHash) {
    return FindIconPackByHash(nameHash);
}

// Null past the end of the list. The loops over a group's run take it as the end of that run,
// which covers a group whose count reaches beyond the types present.
const MenuIconTypeRecord* IconTypeAt(const GDSMenuIconManagerConfig& table, uint32_t index) {
    return index < table.m_types.GetCount() ? table.m_types.At(static_cast<int32_t>(index)) : nullptr;
}

// The pack of the type that holds `textureHash` (the first file's with fewer than two files or
// no texture named); files whose pack is not loaded are skipped.
varo::CResTexture* FindTypeTexture(const GDSMenuIconManagerConfig& table, const MenuIconTypeRecord& type,
                                   const char* idName, uint32_t textureHash) {
    varo::CResTexture* found = nullptr;
    // With one file there is nothing to choose between, and without a texture hash nothing to
    // choose by, so the first file with a buildable path settles the answer.
    const bool firstOnly = type.fileNameCount < 2 || textureHash == 0;
    WalkIconTypeFiles(table, type, idName, [&](const char* path) {
        varo::CResTexture* pack = FindIconPackByHash(varo::FileNameKey(path));
        if (firstOnly) {
            // A first pack that is still loading gives null; the walk does not go on to a later
            // file in its place.
            found = pack != nullptr && pack->IsLoaded() ? pack : nullptr;
            return false;
        }
        if (pack == nullptr || !pack->IsLoaded()) return true;
        // An index at or above the texture count means the pack lacks the texture. In a pack of 8
        // textures, 0 to 7 are hits and 8 or more sends the walk to the next file.
        if (pack->FindTextureIndex(textureHash) < pack->GetTextureCount()) {
            found = pack;
            return false;
        }
        return true;
    });
    return found;
}

// An entry with a count of 0 is treated as absent, and group id 0 never matches, so unused entries
// of the table are not mistaken for a held group.
const varo::ResourceGroupRef::Entry* FindIconGroupEntry(const varo::ResourceGroupRef& table, uint32_t groupId) {
    for (const varo::ResourceGroupRef::Entry& entry : table.entries) {
        if (groupId != 0 && entry.groupId == groupId && entry.refCount > 0) return &entry;
    }
    return nullptr;
}

// The files of one icon type requested with `idName` (null: the files without a mode): a pack
// not in the texture list yet is requested, and each takes one reference. The first four pack
// hashes go to the request when one is given.
void RequestIconTypeFiles(const GDSMenuIconManagerConfig& table, const MenuIconTypeRecord& type, const char* idName,
                          CMenuIconManager::ICON_REQUEST* request) {
    uint32_t held = 0;
    WalkIconTypeFiles(table, type, idName, [&](const char* path) {
        const uint32_t key = varo::FileNameKey(path);
        varo::CResTexture* pack = FindIconPackByHash(key);
        // A pack already in the list, even one still loading, is not requested again; it only
        // gains a reference. Icons and groups that share a pack therefore share one load.
        if (pack == nullptr) pack = varo::RequestTextureLoad(kIconTextureArea, path, true);
        // A request that fails takes no reference and stores no hash, and the remaining files are
        // still tried.
        if (pack == nullptr) return true;
        // One reference per file visited, to be matched by one DecRef in ReleaseIconTypeFiles.
        pack->AddRef();
        if (request != nullptr && held < CMenuIconManager::kRequestPacks) request->packs[held++] = key;
        return true;
    });
}

// The references RequestIconTypeFiles took: the request's stored packs, or (without one) the
// type's files without a mode found again.
void ReleaseIconTypeFiles(const GDSMenuIconManagerConfig& table, const MenuIconTypeRecord& type,
                          const CMenuIconManager::ICON_REQUEST* request) {
    // A request gives back the packs by their stored hashes, so no path has to be built from its
    // name again.
    if (request != nullptr) {
        for (uint32_t pack : request->packs) {
            // 0 marks an unused place in the request's pack list.
            if (pack == 0) continue;
            if (varo::CResTexture* texture = FindIconPackByHash(pack)) texture->DecRef();
        }
        return;
    }
    // The null id name must match the one LoadIconGroup requested with, so that both walks skip
    // the same files and the references balance.
    WalkIconTypeFiles(table, type, nullptr, [](const char* path) {
        if (varo::CResTexture* texture = FindIconPackByHash(varo::FileNameKey(path))) texture->DecRef();
        return true;
    });
}

// The icon type of a name: the first, in group order then type order, with an id prefix that
// matches it. Null when none does.
const MenuIconTypeRecord* FindIconTypeOfName(const GDSMenuIconManagerConfig& table, const char* iconName,
                                             uint32_t* groupIndex, uint32_t* typeIndex) {
    // Rejected before any prefix is tried, so the name-based queries can pass on a null or empty
    // name and get "no type".
    if (iconName == nullptr || iconName[0] == '\0') return nullptr;
    for (uint32_t g = 0; g < table.m_configs.GetCount(); ++g) {
        const MenuIconConfigRecord& group = *table.m_configs.At(static_cast<int32_t>(g));
        uint32_t position = 0;
        if (const MenuIconTypeRecord* type = table.FindIconType(iconName, group.firstType, group.typeCount, &position)) {
            if (groupIndex != nullptr) *groupIndex = g;
            // The position found is relative to the group's run, while requests store an index
            // into the whole type list: a run starting at 20 with a match at position 3 gives 23.
            if (typeIndex != nullptr) *typeIndex = static_cast<uint32_t>(group.firstType) + position;
            return type;
        }
    }
    return nullptr;
}

// Whether every file of the type is a loaded pack (a type without files is ready), and whether
// one of them still loads.
bool IsIconTypeReady(const GDSMenuIconManagerConfig& table, const MenuIconTypeRecord& type, const char* idName) {
    // Starts true and falls at the first pack that is absent or not loaded, where the walk stops.
    // Files whose path cannot be built are never visited and do not hold the answer back.
    bool ready = true;
    WalkIconTypeFiles(table, type, idName, [&ready](const char* path) {
        const varo::CResTexture* pack = FindIconPackByHash(varo::FileNameKey(path));
        ready = pack != nullptr && pack->IsLoaded();
        return ready;
    });
    return ready;
}

// A pack that is not in the list is neither ready nor loading. Both questions can thus answer
// false, as for an icon nobody requested, and a false here does not mean the icon can be drawn.
bool IsIconTypeLoading(const GDSMenuIconManagerConfig& table, const MenuIconTypeRecord& type, const char* idName) {
    bool loading = false;
    WalkIconTypeFiles(table, type, idName, [&loading](const char* path) {
        const varo::CResTexture* pack = FindIconPackByHash(varo::FileNameKey(path));
        loading = pack != nullptr && pack->IsLoadPending();
        return !loading;
    });
    return loading;
}

}  // namespace menu_icon_manager_detail

// Joins base path, directory and file name without adding separators, so the stored parts must
// carry their own: "ui/", "item/" and "sword.tex" give "ui/item/sword.tex". On failure the path is
// left empty.
bool BuildMenuIconFilePath(const GDSMenuIconManagerConfig& table, const MenuIconTypeRecord& type,
                           const MenuIconFileName& file, const char* idName,
                           char (&path)[CMenuIconManager::kNameCapacity]) {
    using namespace menu_icon_manager_detail;
    path[0] = '\0';
    char directory[CMenuIconManager::kNameCapacity];
    char name[CMenuIconManager::kNameCapacity];
    if (!ExpandIconPathPart(type.second, type.third, idName, directory, sizeof directory)) return false;
    // An empty directory is accepted, but an empty file name is not: the result would name only a
    // folder.
    if (!ExpandIconPathPart(file.name, file.number, idName, name, sizeof name) || name[0] == '\0') return false;
    const char* base = table.m_pIconPath != nullptr ? table.m_pIconPath : "";
    const int written = std::snprintf(path, sizeof path, "%s%s%s", base, directory, name);
    // snprintf answers the length it wanted to write, without the terminator. A length equal to
    // the buffer size is therefore already cut and counts as a failure.
    if (written >= 0 && static_cast<uint32_t>(written) < sizeof path) return true;
    path[0] = '\0';
    return false;
}

// Counts uses per group and requests the files on the first use only. Each call that finds the
// group adds a use and needs its own ReleaseIconGroup. An unknown group or id 0 changes nothing.
void CMenuIconManager::LoadIconGroup(uint32_t groupId) {
    using namespace menu_icon_manager_detail;
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconConfigRecord* group = groupId != 0 && table != nullptr ? table->FindMenuIconManagerRecord(groupId) : nullptr;
    if (group == nullptr) return;
    const bool first = GetIconGroupUses(groupId) == 0;
    varo::AcquireResourceGroup(&m_groups, groupId);
    // The count is compared before and after: 0 to 1 requests the files, 1 to 2 needs nothing
    // more, and 0 staying 0 means no entry was taken, so no texture may be referenced either.
    if (!first || GetIconGroupUses(groupId) != 1) return;  // held already, or the table is full
    for (uint32_t t = group->firstType; t < static_cast<uint32_t>(group->firstType) + group->typeCount; ++t) {
        const MenuIconTypeRecord* type = IconTypeAt(*table, t);
        if (type == nullptr) break;
        RequestIconTypeFiles(*table, *type, nullptr, nullptr);
    }
}

void CMenuIconManager::ReleaseIconGroup(uint32_t groupId) {
    using namespace menu_icon_manager_detail;
    // A release without a matching load ends here; going on would take texture references that
    // belong to other holders.
    if (GetIconGroupUses(groupId) == 0) return;
    varo::ReleaseResourceGroup(&m_groups, groupId);
    // Only the last use gives the textures back, mirroring the first use that requested them.
    if (GetIconGroupUses(groupId) != 0) return;
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    // A group keeps no list of its packs; they are found by walking the table again, so groups are
    // to be released while the table is still loaded.
    const MenuIconConfigRecord* group = table != nullptr ? table->FindMenuIconManagerRecord(groupId) : nullptr;
    if (group == nullptr) return;
    for (uint32_t t = group->firstType; t < static_cast<uint32_t>(group->firstType) + group->typeCount; ++t) {
        const MenuIconTypeRecord* type = IconTypeAt(*table, t);
        if (type == nullptr) break;
        ReleaseIconTypeFiles(*table, *type, nullptr);
    }
}

bool CMenuIconManager::IsIconGroupLoading(uint32_t groupId) const {
    using namespace menu_icon_manager_detail;
    // A group nobody holds is not loading, even if another group or an icon request has one of its
    // packs under way.
    if (FindIconGroupEntry(m_groups, groupId) == nullptr) return false;
    bool loading = false;
    WalkIconGroupFiles(groupId, [&loading](const char* path) {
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

// Gives back everything still held, then sets the bookkeeping to its empty state. The generation
// counter is left alone, so handles given out before the reset do not match requests made after
// it.
void CMenuIconManager::ResetResourceGroups() {
    for (uint32_t i = 0; i < kRequestCount; ++i) {
        const ICON_REQUEST& request = m_requests[i];
        // Rebuilds the handle AcquireItemIcon gave out, so the normal release path runs:
        // generation 3 in slot 5 is 0x00030005.
        if (request.generation != 0) ReleaseItemIcon((static_cast<uint32_t>(request.generation) << 16) | i);
    }
    for (const varo::ResourceGroupRef::Entry& entry : m_groups.entries) {
        // Copied before the loop, because releasing the last use may change the entry being read.
        // The loop releases once per use still counted, and the last one gives back the textures.
        const uint32_t groupId = entry.groupId;
        while (groupId != 0 && GetIconGroupUses(groupId) != 0) ReleaseIconGroup(groupId);
    }
    m_groups = varo::ResourceGroupRef{};
    for (ICON_REQUEST& request : m_requests) request = ICON_REQUEST{};
    // Slot i at place i. The places from m_requestsInUse upward hold the free slots, so with a
    // count of 0 the whole stack is free.
    for (uint32_t i = 0; i < kRequestCount; ++i) m_freeStack[i] = static_cast<uint16_t>(i);
    m_requestsInUse = 0;
}

void CreateMenuIconManager() {
    using namespace menu_icon_manager_detail;
    if (g_iconManagerMade) return;
    // The generation goes on, so a handle kept from an earlier manager never resolves again.
    const uint16_t generation = g_iconManager.m_generation;
    g_iconManager = CMenuIconManager{};
    // The fresh manager holds nothing to give back; this call is needed to fill the free stack,
    // without which acquiring would not find distinct slots.
    g_iconManager.ResetResourceGroups();
    g_iconManager.m_generation = generation;
    g_iconManagerMade = true;
    // From here on the engine shares this group table, and the hooks let it walk a group's files
    // and find their packs. DestroyMenuIconManager takes both away again.
    varo::SetResourceGroupRef(&g_iconManager.m_groups);
    varo::SetResourceGroupHooks(&WalkIconGroupForEngine, &FindIconTextureForEngine);
}

void DestroyMenuIconManager() {
    using namespace menu_icon_manager_detail;
    if (!g_iconManagerMade) return;
    // Requests and groups still held give their textures back rather than keep them for good.
    g_iconManager.ResetResourceGroups();
    // Cleared only if the engine still points at this table, so a table set by someone else in the
    // meantime stays.
    if (varo::GetResourceGroupRef() == &g_iconManager.m_groups) varo::SetResourceGroupRef(nullptr);
    varo::SetResourceGroupHooks(nullptr, nullptr);
    g_iconManagerMade = false;
}

// Finds the type by the name's prefix, requests its files and answers a handle that must go back
// through ReleaseItemIcon. 0 means nothing was taken: no table, no free slot or no type for the
// name. A handle does not mean the textures are loaded; IsIconReady tells that.
IconRequestHandle CMenuIconManager::AcquireItemIcon(const char* iconName) {
    using namespace menu_icon_manager_detail;
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    if (table == nullptr || m_requestsInUse >= kRequestCount) return 0;
    uint32_t groupIndex = 0;
    uint32_t typeIndex = 0;
    const MenuIconTypeRecord* type = FindIconTypeOfName(*table, iconName, &groupIndex, &typeIndex);
    if (type == nullptr) return 0;
    // The number of requests in use is also the place of the next free slot: with 2 in use, the
    // slot at place 2 is taken.
    const uint32_t slot = m_freeStack[m_requestsInUse];
    if (slot >= kRequestCount || m_requests[slot].generation != 0) return 0;  // a broken stack takes nothing
    ICON_REQUEST& request = m_requests[slot];
    request = ICON_REQUEST{};
    // The name is kept to its 15 bytes without splitting a character.
    uint32_t length = 0;
    while (iconName[length] != '\0' && length < kRequestNameCapacity - 1) ++length;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. After 14 ASCII bytes and a three-byte
    // character, the copy stops at 15, inside that character; the loop steps back to its lead byte
    // at 14, and 14 bytes are kept.
    if (iconName[length] != '\0') {
        while (length > 0 && (static_cast<uint8_t>(iconName[length]) & 0xC0u) == 0x80u) --length;
    }
    // No terminator is written: the request was just reset, so the bytes after the copy are
    // already zero.
    std::memcpy(request.name, iconName, length);
    // Taken from the whole name, not the shortened copy; FindIconTexture picks the pack by this
    // hash.
    request.nameHash = varo::CalcNameHash(iconName);
    RequestIconTypeFiles(*table, *type, iconName, &request);
    // After 0xFFFF the counter goes to 1, because generation 0 marks a free slot. The sum is
    // computed as int, so it can reach 0x10000 before it is narrowed.
    m_generation = static_cast<uint16_t>(m_generation + 1 == 0x10000 ? 1 : m_generation + 1);
    request.generation = m_generation;
    request.groupIndex = static_cast<uint16_t>(groupIndex);
    request.typeIndex = static_cast<uint16_t>(typeIndex);
    ++m_requestsInUse;
    // Generation in the upper half, slot in the lower: generation 7 in slot 12 is 0x0007000C. As
    // the generation is never 0 here, a valid handle is never 0.
    return (static_cast<uint32_t>(m_generation) << 16) | slot;
}

const CMenuIconManager::ICON_REQUEST* CMenuIconManager::FindRequest(IconRequestHandle handle) const {
    const uint32_t slot = handle & 0xFFFFu;
    const uint16_t generation = static_cast<uint16_t>(handle >> 16);
    if (handle == 0 || generation == 0 || slot >= kRequestCount) return nullptr;
    // A released slot has generation 0 and a reused one a newer number, so handle 0x0007000C finds
    // nothing once slot 12 holds generation 9.
    return m_requests[slot].generation == generation ? &m_requests[slot] : nullptr;
}

bool CMenuIconManager::ReleaseItemIcon(IconRequestHandle handle) {
    using namespace menu_icon_manager_detail;
    const ICON_REQUEST* request = FindRequest(handle);
    if (request == nullptr || m_requestsInUse == 0) return false;
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconTypeRecord* type = table != nullptr ? IconTypeAt(*table, request->typeIndex) : nullptr;
    if (type != nullptr) {
        ReleaseIconTypeFiles(*table, *type, request);
    } else {
        // The table went before the request: the stored packs are still given back.
        for (uint32_t pack : request->packs) {
            if (varo::CResTexture* texture = pack != 0 ? FindIconPackByHash(pack) : nullptr) texture->DecRef();
        }
    }
    // Cleared only after the packs are given back, since the request pointer refers to this very
    // slot. With the generation at 0, a second release of the same handle answers false.
    m_requests[handle & 0xFFFFu] = ICON_REQUEST{};
    // With 3 in use, the count drops to 2 and the slot goes to place 2, so the next acquire takes
    // this slot first.
    m_freeStack[--m_requestsInUse] = static_cast<uint16_t>(handle & 0xFFFFu);
    return true;
}

// Uses the type index and hash stored at acquire time, so the prefix search is not repeated. Null
// covers a stale handle, a table that is gone and a pack that is not loaded yet.
varo::CResTexture* CMenuIconManager::FindIconTexture(IconRequestHandle handle) const {
    using namespace menu_icon_manager_detail;
    const ICON_REQUEST* request = FindRequest(handle);
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconTypeRecord* type = request != nullptr && table != nullptr ? IconTypeAt(*table, request->typeIndex) : nullptr;
    return type != nullptr ? FindTypeTexture(*table, *type, request->name, request->nameHash) : nullptr;
}

// Looks only among packs already in the texture list and takes no reference, so the caller depends
// on a request or group that keeps the pack.
varo::CResTexture* CMenuIconManager::FindIconTexture(const char* iconName) const {
    using namespace menu_icon_manager_detail;
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconTypeRecord* type = table != nullptr ? FindIconTypeOfName(*table, iconName, nullptr, nullptr) : nullptr;
    return type != nullptr ? FindTypeTexture(*table, *type, iconName, varo::CalcNameHash(iconName)) : nullptr;
}

uint32_t CMenuIconManager::GetItemIconPack(IconRequestHandle handle) const {
    const varo::CResTexture* pack = FindIconTexture(handle);
    return pack != nullptr ? pack->GetNameHash() : 0;
}

uint32_t CMenuIconManager::GetIconPackByName(const char* iconName) const {
    const varo::CResTexture* pack = FindIconTexture(iconName);
    return pack != nullptr ? pack->GetNameHash() : 0;
}

// A stale handle or a missing table answers false, so a caller waiting for true has to keep its
// request alive.
bool CMenuIconManager::IsIconReady(IconRequestHandle handle) const {
    using namespace menu_icon_manager_detail;
    const ICON_REQUEST* request = FindRequest(handle);
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconTypeRecord* type = request != nullptr && table != nullptr ? IconTypeAt(*table, request->typeIndex) : nullptr;
    return type != nullptr && IsIconTypeReady(*table, *type, request->name);
}

bool CMenuIconManager::IsIconReady(const char* iconName) const {
    using namespace menu_icon_manager_detail;
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconTypeRecord* type = table != nullptr ? FindIconTypeOfName(*table, iconName, nullptr, nullptr) : nullptr;
    return type != nullptr && IsIconTypeReady(*table, *type, iconName);
}

// False also for a stale handle or a pack that is not in the list; use IsIconReady to learn that
// loading has succeeded.
bool CMenuIconManager::IsIconLoading(IconRequestHandle handle) const {
    using namespace menu_icon_manager_detail;
    const ICON_REQUEST* request = FindRequest(handle);
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconTypeRecord* type = request != nullptr && table != nullptr ? IconTypeAt(*table, request->typeIndex) : nullptr;
    return type != nullptr && IsIconTypeLoading(*table, *type, request->name);
}

bool CMenuIconManager::IsIconLoading(const char* iconName) const {
    using namespace menu_icon_manager_detail;
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    const MenuIconTypeRecord* type = table != nullptr ? FindIconTypeOfName(*table, iconName, nullptr, nullptr) : nullptr;
    return type != nullptr && IsIconTypeLoading(*table, *type, iconName);
}

namespace menu_icon_manager_detail {

// Id 0, an unknown item and an item with an empty string all give null, which the ById methods
// turn into their own "nothing" answer. The pointer belongs to the item record and is used at
// once.
const char* ItemIconName(uint32_t itemId) {
    const ItemHeader* item = itemId != 0 ? GetItemRecordResolved(itemId) : nullptr;
    return item != nullptr && item->string != nullptr && item->string[0] != '\0' ? item->string : nullptr;
}

}  // namespace menu_icon_manager_detail

// Each call takes a request of its own, even for the same item, and each handle is released
// separately.
IconRequestHandle CMenuIconManager::AcquireItemIconById(uint32_t itemId) {
    const char* name = menu_icon_manager_detail::ItemIconName(itemId);
    return name != nullptr ? AcquireItemIcon(name) : 0;
}

varo::CResTexture* CMenuIconManager::FindIconTextureById(uint32_t itemId) const {
    const char* name = menu_icon_manager_detail::ItemIconName(itemId);
    return name != nullptr ? FindIconTexture(name) : nullptr;
}

bool CMenuIconManager::IsIconReadyById(uint32_t itemId) const {
    const char* name = menu_icon_manager_detail::ItemIconName(itemId);
    return name != nullptr && IsIconReady(name);
}

bool CMenuIconManager::IsIconLoadingById(uint32_t itemId) const {
    const char* name = menu_icon_manager_detail::ItemIconName(itemId);
    return name != nullptr && IsIconLoading(name);
}

// Needs the manager to exist but does not ask whether the group is held; packs that are not loaded
// are passed over. Files whose path depends on an id name are skipped, as none is given.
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
        // Several types of a group may share a key: when one has no fitting pack, the search goes
        // on to the next.
        if (type->id != typeKey) continue;
        if (varo::CResTexture* pack = FindTypeTexture(*table, *type, nullptr, textureHash)) return pack;
    }
    return nullptr;
}

uint32_t FindResourceGroupTextureHash(uint32_t groupId, uint32_t typeKey, uint32_t textureHash) {
    const varo::CResTexture* pack = FindResourceGroupTexture(groupId, typeKey, textureHash);
    return pack != nullptr ? pack->GetNameHash() : 0;
}

CMenuIconManager* GetMenuIconManager() {
    using namespace menu_icon_manager_detail;
    return g_iconManagerMade ? &g_iconManager : nullptr;
}

namespace menu_icon_manager_detail {

// f(id) for every group whose auto-load flag is set, in table order, until f answers true.
template <class F>
void ForEachAutoIconGroup(F f) {
    const GDSMenuIconManagerConfig* table = LoadedIconTable();
    if (table == nullptr) return;
    for (uint32_t i = 0; i < table->m_configs.GetCount(); ++i) {
        const MenuIconConfigRecord& group = *table->m_configs.At(static_cast<int32_t>(i));
        // Records with id 0 are left out, in line with LoadIconGroup, which refuses that id.
        if (group.id != 0 && group.flag != 0 && f(group.id)) return;
    }
}

}  // namespace menu_icon_manager_detail

// Adds one use to each flagged group, so each call needs one ReleaseAutoGroups. Does nothing
// without a manager or a loaded table.
void AcquireAutoGroups() {
    CMenuIconManager* manager = GetMenuIconManager();
    if (manager == nullptr) return;
    menu_icon_manager_detail::ForEachAutoIconGroup([manager](uint32_t id) {
        manager->LoadIconGroup(id);
        // False keeps the walk going, so every flagged group is reached.
        return false;
    });
}

// Reads the flags from the table again instead of remembering what was acquired, so the table must
// be loaded and flag the same groups as before.
void ReleaseAutoGroups() {
    CMenuIconManager* manager = GetMenuIconManager();
    if (manager == nullptr) return;
    menu_icon_manager_detail::ForEachAutoIconGroup([manager](uint32_t id) {
        manager->ReleaseIconGroup(id);
        return false;
    });
}

bool AnyAutoGroupLoading() {
    const CMenuIconManager* manager = GetMenuIconManager();
    if (manager == nullptr) return false;
    bool loading = false;
    menu_icon_manager_detail::ForEachAutoIconGroup([manager, &loading](uint32_t id) {
        loading = manager->IsIconGroupLoading(id);
        // Ends the walk at the first group still loading; otherwise a later group that is done
        // would overwrite the answer.
        return loading;
    });
    return loading;
}

}  // namespace vesk
