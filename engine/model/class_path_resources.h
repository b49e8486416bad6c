// Class path resources: a property class can list resource files in its default values, as a
// list "Paths" of name hashes of other default values that hold path texts. One call by class
// name hash loads, polls or releases that set of registered resources; tags written "<name>" in
// a path are replaced from the caller's tag table. The same module answers string values of a
// class. A class counts as registered when its property data is found.
#pragma once

#include <cstdint>

namespace varo {

// A tag row: the CRC-32 of a tag's name and the text put in its place.
struct CLASS_PATH_TAG {
    uint32_t hash;
    const char* text;
};

// Requests every listed resource (AcquireResource with the allocator id and the expanded path).
// False when the class is not registered or a request could not be queued (the rest are still
// made); true otherwise, also for a class without "Paths".
bool LoadClassPathResources(uint8_t allocatorId, uint32_t classHash, const CLASS_PATH_TAG* tags, uint32_t tagCount);
// True when a listed resource that exists is still loading.
bool IsClassPathResourceBusy(uint32_t classHash);
// Drops one reference of every listed resource that has references (at 0 it releases its
// contents). False when the class is not registered or a listed resource does not exist.
bool ReleaseClassPathResources(uint32_t classHash);
// The text of the class's value of that name, or null when it is absent or not a text.
const char* GetClassPropertyString(uint32_t classHash, uint32_t propertyHash);
// The path text named by element `index` of "Paths", or null.
const char* GetClassPathString(uint32_t classHash, uint32_t index);

// Expands "<name>" tags of `path` into `out` (256 bytes) from the table; false (out unchanged)
// when a tag has no row, a tag is not closed, or the result does not fit.
bool ExpandPathTags(const char* path, const CLASS_PATH_TAG* tags, uint32_t tagCount, char* out);

}  // namespace varo
