// Held resource groups: the table of group references (16 entries) and the loading check over
// a group's texture files. For now the table, its acquire/release counting and the check; the
// group registry (members and their file names) and the texture lookup are hooks that the menu
// engine and the texture list install. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class CResBase;

struct ResourceGroupRef {
    static constexpr uint32_t kEntryCount = 16;
    struct Entry {
        uint32_t groupId;  // 0 = free
        uint32_t reserved;
        uint32_t refCount;
    };
    Entry entries[kEntryCount] = {};
};
static_assert(sizeof(ResourceGroupRef) == 16 * 12);

// The group registry: visit(name, isIdTemplate, user) for every file name of every member of the
// group, in order; false when the group is unknown or a visit stopped the walk (visit returns
// false to stop).
using ResourceGroupFileWalk = bool (*)(uint32_t groupId,
                                       bool (*visit)(const char* name, bool isIdTemplate, void* user),
                                       void* user);
// The texture resource of a name hash, or null.
using TextureResourceLookup = CResBase* (*)(uint32_t nameHash);
void SetResourceGroupHooks(ResourceGroupFileWalk walk, TextureResourceLookup lookup);

// The one table: set during the game data set-up, null before and after.
void SetResourceGroupRef(ResourceGroupRef* table);
ResourceGroupRef* GetResourceGroupRef();

// Adds a reference (a new group takes the first free entry; nothing when full or id 0).
void AcquireResourceGroup(ResourceGroupRef* table, uint32_t groupId);
void ReleaseResourceGroup(ResourceGroupRef* table, uint32_t groupId);
// True while the group is held and one of its plain file names names a texture resource whose
// load is still pending.
bool IsResourceGroupLoading(const ResourceGroupRef* table, uint32_t groupId);

}  // namespace varo
