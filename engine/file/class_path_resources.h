// Resources named by a property class: a data group ("GameDataPreLord", "GameDataMap", ...) is a
// property class whose "Paths" lists resource names (name hashes, or texts hashed when read) and
// which holds, under each listed name, the path template of that resource's file. Requests take
// one reference per registered resource (the first one starts the read), releases give one back
// and empty a resource at its last. Path templates are expanded with a tag list ("<LG>" and the
// like) into caller buffers; an expansion that does not fit leaves the template as it stands.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/text/text_format.h"

namespace varo {

class CResData;

// The tags of a path template: up to 40 {tag name hash, text}.
struct TextTagArgs {
    static constexpr uint32_t kCapacity = 40;
    NamedTagEntry entries[kCapacity] = {};
    uint32_t count = 0;

    // Appends a tag; false when the list is full.
    bool Add(uint32_t nameHash, const char* text) {
        if (count >= kCapacity) return false;
        entries[count++] = {nameHash, text};
        return true;
    }
    void Clear() { count = 0; }
};

// Expands `text` with the tags into out[capacity]. Without tags (null or empty list), and when
// the expansion does not fit, the text is copied as it stands (cut to the buffer). False for a
// null text, a null buffer or capacity 0.
bool ExpandPathTemplate(char* out, uint32_t capacity, const char* text, const TextTagArgs* tags);

// The string property `keyHash` of property class `classHash`, or null (no class, no property,
// not a text).
const char* GetClassPropertyString(uint32_t classHash, uint32_t keyHash);
// The path template of the index-th name of the group's "Paths", or null past the end, for a
// missing group, or when that name has no text property.
const char* GetClassPathString(uint32_t groupHash, uint32_t index);
// The number of names the group lists (0 for a missing group or no "Paths").
uint32_t GetClassPathCount(uint32_t groupHash);

// A bad-data report for a data file a load is about to ask for that is missing or empty (`path`
// as given to the load, its tags expanded); `outcome` says what goes without it. Nothing for a
// file that holds bytes. True when it reported.
bool ReportAbsentDataFile(const char* path, const char* outcome);
// The same, said once per path (the last 64 paths reported are remembered): for loads that many
// objects ask for by the same path (a model's object file, skeleton or collision mesh).
bool ReportAbsentDataFileOnce(const char* path, const char* outcome);
// The file (as the data folder names it) that a group load found missing or empty for
// `resource`, while the resource holds nothing; null when it loaded or was never found absent.
// Lets what waits on a table name the file that left it empty (the newest 64 are kept).
const char* GetAbsentDataFile(const CResData* resource);

// Requests every listed resource that is registered and has a path, in area `areaId`, with the
// template expanded by the tags (256 characters). False for a missing group or when a request
// was refused (the others are still made); true for a group without "Paths".
bool LoadClassPathResources(uint8_t areaId, uint32_t groupHash, const TextTagArgs* tags);
// True as soon as one listed, registered resource has a read in flight.
bool IsClassPathResourceBusy(uint32_t groupHash);
// True when every listed, registered resource is loaded (false for a missing group).
bool AreClassPathResourcesLoaded(uint32_t groupHash);
// Gives one reference back to every listed, registered resource that has one (emptying it at its
// last; one at 0 already is left alone). False for a missing group or when a listed name has no
// registered resource.
bool ReleaseClassPathResources(uint32_t groupHash);

// One reference of `resource` dropped (none below 0); at 0 the resource releases its data, also
// when it had none. False for null.
bool DropResourceReference(CResData* resource);

}  // namespace varo
