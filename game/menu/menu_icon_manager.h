// The menu icon manager: the icon groups of "MenuIconManagerConfig" held by use count in the
// menu engine's 16-entry group table. The first use of a group requests the texture of every
// file of its icon types and keeps one reference on each; the last release drops them and frees
// the entry. A file's path is the base path, its type's sub-directory and its name, a part with
// a path mode ("ID", "ID_Sep_") taking the icon's name (whole, or cut before its first '_') for
// its "<EXT>" tag; without an icon name those parts are skipped. A group is loading while one of its textures still loads. Unknown ids, a full table
// and names that do not fit are ignored (nothing held, nothing lost). Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/resource_group.h"

namespace varo {
class CResTexture;
}

namespace vesk {

class GDSMenuIconManagerConfig;
struct MenuIconTypeRecord;
struct MenuIconFileName;

// An icon request: the packs one icon name holds while it is shown. A handle carries the shared
// generation in its high 16 bits and the record's place in the low 16; 0 names none.
using IconRequestHandle = uint32_t;

class CMenuIconManager {
public:
    static constexpr uint32_t kNameCapacity = 256;
    static constexpr uint32_t kRequestCount = 256;
    static constexpr uint32_t kRequestNameCapacity = 16;
    static constexpr uint32_t kRequestPacks = 4;

    struct ICON_REQUEST {
        char name[kRequestNameCapacity];  // cut on a character boundary
        uint32_t nameHash;
        uint32_t packs[kRequestPacks];  // file-name hashes of the packs it holds
        uint16_t generation;  // 0: free
        uint16_t groupIndex;
        uint16_t typeIndex;
    };

    void LoadIconGroup(uint32_t groupId);
    void ReleaseIconGroup(uint32_t groupId);
    bool IsIconGroupLoading(uint32_t groupId) const;
    // The group's use count, 0 when not held.
    uint32_t GetIconGroupUses(uint32_t groupId) const;

    // The icon of that name: the files of the first icon type (in group order, then type order)
    // whose id prefixes match it, requested with the name as their id. 0 when every request is
    // in use, the table is not loaded or no type matches.
    IconRequestHandle AcquireItemIcon(const char* iconName);
    // False for a stale or zero handle; otherwise the packs it held are given back.
    bool ReleaseItemIcon(IconRequestHandle handle);
    // The pack holding the icon (null when none is loaded yet), and its name hash: of a request,
    // or of an icon name found through the id prefixes without a request.
    varo::CResTexture* FindIconTexture(IconRequestHandle handle) const;
    varo::CResTexture* FindIconTexture(const char* iconName) const;
    uint32_t GetItemIconPack(IconRequestHandle handle) const;
    uint32_t GetIconPackByName(const char* iconName) const;
    // Every file of the icon's type is a loaded pack (a type without files is ready); one of them
    // still loads.
    bool IsIconReady(IconRequestHandle handle) const;
    bool IsIconReady(const char* iconName) const;
    bool IsIconLoading(IconRequestHandle handle) const;
    bool IsIconLoading(const char* iconName) const;
    // The same by item id: the resource name of the item's record (a unique item's base record).
    // 0, null or false for an item without a record or a name.
    IconRequestHandle AcquireItemIconById(uint32_t itemId);
    varo::CResTexture* FindIconTextureById(uint32_t itemId) const;
    bool IsIconReadyById(uint32_t itemId) const;
    bool IsIconLoadingById(uint32_t itemId) const;
    const ICON_REQUEST* FindRequest(IconRequestHandle handle) const;
    // Every live request released, every group released to 0, the tables cleared and the free
    // records 0 to 255 stacked again. The generation goes on.
    void ResetResourceGroups();

    varo::ResourceGroupRef m_groups;
    ICON_REQUEST m_requests[kRequestCount] = {};
    uint16_t m_freeStack[kRequestCount] = {};  // the free records from m_requestsInUse on
    uint32_t m_requestsInUse = 0;
    uint16_t m_generation = 0;  // shared by every request; skips 0
    friend struct MenuIconManagerPeek;  // read accessors only tests use
};

// The pack of a resource group's entry: within the group's icon types of that key, the first
// file's pack when the type has fewer than two files or no texture is named, else the first
// loaded pack that holds the texture. Null when none (or without the manager).
varo::CResTexture* FindResourceGroupTexture(uint32_t groupId, uint32_t typeKey, uint32_t textureHash);

// Made with the menu controller at start-up (publishing its group table to the menu engine) and
// gone at its teardown (groups still held are released then); null before and after. Both are
// safe twice.
void CreateMenuIconManager();
void DestroyMenuIconManager();
CMenuIconManager* GetMenuIconManager();

// The path of one file of an icon type for an icon name (null: none) into path[256]: base path,
// sub-directory and file name, each expanded by its mode. False (and an empty path) when a part
// has a mode and there is no name, or the path does not fit.
bool BuildMenuIconFilePath(const GDSMenuIconManagerConfig& table, const MenuIconTypeRecord& type,
                           const MenuIconFileName& file, const char* idName,
                           char (&path)[CMenuIconManager::kNameCapacity]);

uint32_t FindResourceGroupTextureHash(uint32_t groupId, uint32_t typeKey, uint32_t textureHash);

// The groups whose auto-load flag is set, in table order (nothing without the manager or the
// loaded table): held with the resident menu data, released with it, and loading while one of
// them is.
void AcquireAutoGroups();
void ReleaseAutoGroups();
bool AnyAutoGroupLoading();

}  // namespace vesk
