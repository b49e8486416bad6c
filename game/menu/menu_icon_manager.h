// The menu icon manager: the icon groups of "MenuIconManagerConfig" held by use count in the
// menu engine's 16-entry group table. The first use of a group requests the texture of every
// file of its icon types and keeps one reference on each; the last release drops them and frees
// the entry. A group is loading while one of its textures still loads. Unknown ids, a full table
// and names that do not fit are ignored (nothing held, nothing lost). Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/resource_group.h"

namespace vesk {

class GDSMenuIconManagerConfig;

class CMenuIconManager {
public:
    static constexpr uint32_t kNameCapacity = 256;

    void LoadIconGroup(uint32_t groupId);
    void ReleaseIconGroup(uint32_t groupId);
    bool IsIconGroupLoading(uint32_t groupId) const;
    // The group's use count, 0 when not held.
    uint32_t GetIconGroupUses(uint32_t groupId) const;

    varo::ResourceGroupRef m_groups;
};

// Made with the menu controller at start-up (publishing its group table to the menu engine) and
// gone at its teardown (groups still held are released then); null before and after. Both are
// safe twice.
void CreateMenuIconManager();
void DestroyMenuIconManager();
CMenuIconManager* GetMenuIconManager();

// The resident set: every group the table lists with an id (nothing without the manager or the
// loaded table).
void LoadListedIconGroups();
void ReleaseListedIconGroups();
bool IsListedIconGroupLoading();

// The resource name of an icon file: the name with its first integer conversion ("%d", "%u",
// "%x" with flags and width) given the number when that is not 0; any other '%' is kept as it
// stands, "%%" gives '%'. False when it does not fit `capacity` (the output is then empty).
bool BuildMenuIconFileName(const char* name, uint32_t number, char* out, uint32_t capacity);

}  // namespace vesk
