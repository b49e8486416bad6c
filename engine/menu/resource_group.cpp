// Resource group references and the loading check.
#include "engine/menu/resource_group.h"

#include "engine/file/res_base.h"
#include "engine/foundation/hash.h"

namespace varo {

namespace {

// Counts references to resource groups in a fixed table and tells whether a held group still has
// textures loading. The table pointer and the two hooks are shared state that other code installs;
// acquire, release and the loading check work on whichever table the caller passes. The check
// needs both hooks, and answers false until they are set.
ResourceGroupRef* g_resourceGroupRef = nullptr;
ResourceGroupFileWalk g_resourceGroupWalk = nullptr;
TextureResourceLookup g_textureLookup = nullptr;

bool VisitGroupFileLoading(const char* name, bool isIdTemplate, void* user) {
    if (isIdTemplate || name == nullptr) return true;
    CResBase* texture = g_textureLookup(CalcNameHash(name));
    // The first pending texture settles the answer, so returning false here spares the rest of the
    // walk.
    if (texture != nullptr && texture->IsLoadPending()) {
        *static_cast<bool*>(user) = true;
        return false;
    }
    return true;
}

}  // namespace

void SetResourceGroupHooks(ResourceGroupFileWalk walk, TextureResourceLookup lookup) {
    g_resourceGroupWalk = walk;
    g_textureLookup = lookup;
}

void SetResourceGroupRef(ResourceGroupRef* table) {
    g_resourceGroupRef = table;
}

ResourceGroupRef* GetResourceGroupRef() {
    return g_resourceGroupRef;
}

void AcquireResourceGroup(ResourceGroupRef* table, uint32_t groupId) {
    if (table == nullptr || groupId == 0) return;
    ResourceGroupRef::Entry* freeEntry = nullptr;
    for (ResourceGroupRef::Entry& entry : table->entries) {
        if (entry.groupId == groupId) {
            ++entry.refCount;
            return;
        }
        // The free slot is only remembered, because release leaves holes: with slots A, free, B,
        // acquiring B must reach the third slot rather than take the second.
        if (entry.groupId == 0 && freeEntry == nullptr) freeEntry = &entry;
    }
    if (freeEntry == nullptr) return;
    freeEntry->groupId = groupId;
    freeEntry->reserved = 0;
    freeEntry->refCount = 1;
}

void ReleaseResourceGroup(ResourceGroupRef* table, uint32_t groupId) {
    if (table == nullptr || groupId == 0) return;
    for (ResourceGroupRef::Entry& entry : table->entries) {
        if (entry.groupId != groupId || entry.refCount == 0) continue;
        // Clearing the whole entry zeroes groupId, which marks the slot free; the other entries
        // keep their places.
        if (--entry.refCount == 0) entry = {};
        return;
    }
}

bool IsResourceGroupLoading(const ResourceGroupRef* table, uint32_t groupId) {
    if (table == nullptr || g_resourceGroupWalk == nullptr || g_textureLookup == nullptr) return false;
    bool held = false;
    for (const ResourceGroupRef::Entry& entry : table->entries) {
        // The refCount test also rejects id 0, which would otherwise match the free entries.
        if (entry.groupId == groupId && entry.refCount > 0) held = true;
    }
    if (!held) return false;
    // An unknown group leaves `loading` false; a walk stopped by the visit still found one.
    bool loading = false;
    g_resourceGroupWalk(groupId, &VisitGroupFileLoading, &loading);
    return loading;
}

}  // namespace varo
