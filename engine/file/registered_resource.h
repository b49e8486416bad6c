// Registered resources: data resources (CResData) entered in the resource-data registry under a
// name hash and shared by reference count. The first reference starts the file load through the
// resource load manager; the load's completion hands the bytes to the resource's own completion
// function. A first acquisition counts two references: the caller's and the load entry's, which
// the entry gives back when the load completes. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_data.h"

namespace varo {

// The resource registered under `id` in the current registry, or null (also for id 0).
CResData* FindResource(uint32_t id);

// Adds a reference to `object`. One that has references already only counts one more (true).
// Otherwise, unless the load manager already has an entry for its id (false, nothing changed),
// an entry is added (false when the manager is full, nothing changed), the load of `path` is
// started with OnResourceLoaded on the allocator id, and the object counts the entry's reference
// and the caller's and keeps the path's hash. False for a null object.
bool AcquireResource(uint8_t allocatorId, CResData* object, const char* path);
// FindResource, then AcquireResource; false when nothing is registered under the id.
bool AcquireResourceById(uint8_t allocatorId, uint32_t id, const char* path);

// Drops one reference (none when the count is 0 already); at 0 the resource releases its
// contents and stays registered. The count after the drop.
uint32_t ReleaseResourceReference(CResData* object);

// The load completion of AcquireResource (user data: the CResData): removes the load manager's
// entry, then, when bytes arrived, gives them to the object's completion function (when it has
// one) with the object's allocator id and frees them (unless the load's area id has bit 7).
// Always true: the request may be released.
bool OnResourceLoaded(uint32_t requestId, void* data, uint32_t size, void* object);
// The same delivery, with the completion function's answer: false when no bytes arrived, the
// object has no completion function or the function refused them.
bool DeliverResourceFile(uint32_t requestId, void* data, uint32_t size, CResData* object);

}  // namespace varo
