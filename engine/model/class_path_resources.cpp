// Class path resources: the "Paths" walk, tag expansion and the three set operations.
#include "engine/model/class_path_resources.h"

#include <cstring>

#include "engine/file/registered_resource.h"
#include "engine/foundation/hash.h"
#include "engine/object/property_class_data.h"
#include "engine/object/res_property.h"

namespace varo {
namespace class_path_detail {

// Turns a class hash into the resources its "Paths" value lists, and loads, polls or releases them
// as a set. Each call starts again from the class's applied values and keeps nothing between
// calls, so the list is walked afresh each time. An element of "Paths" is a hash with two uses: it
// finds the value holding the path text, and it finds the registered resource. Loading needs both,
// while polling and releasing go by the resource alone. The capacity below bounds an expanded
// path, its terminator included.
constexpr size_t kPathCapacity = 256;

// An installed lookup hook replaces the resource manager entirely: when the hook answers null, the
// manager is not asked. Null here is what the callers treat as an unregistered class.
const ParamValueTable* ClassValues(uint32_t classHash) {
    const PropertyClassLookupFn lookup = GetPropertyClassLookupHook();
    const CResProperty* res = lookup != nullptr ? lookup(classHash) : GetResPropertyManager()->FindData(classHash);
    return res != nullptr ? &res->GetAppliedValues() : nullptr;
}

const ParamValue* Paths(const ParamValueTable& values) {
    const PropertyValueRecord* record = values.Find("Paths"_h);
    return record != nullptr ? &record->m_value : nullptr;
}

// The path text element `index` of "Paths" names, with its hash; null when it is no text.
const char* PathOf(const ParamValueTable& values, const ParamValue& paths, uint32_t index, uint32_t* hash) {
    *hash = static_cast<uint32_t>(paths.GetInt64(index));
    // The hash is stored before this test, so the caller receives it even when the answer is null.
    if (*hash == 0) return nullptr;
    const PropertyValueRecord* record = values.Find(*hash);
    return record != nullptr ? record->m_value.GetText() : nullptr;
}

}  // namespace class_path_detail

using namespace class_path_detail;

// Builds the result in a local buffer and copies it out at the end, which is why a failure leaves
// the output as it was. With a row for "lang" holding "en", the path "<lang>/a.bin" becomes
// "en/a.bin".
bool ExpandPathTags(const char* path, const CLASS_PATH_TAG* tags, uint32_t tagCount, char* out) {
    if (path == nullptr || out == nullptr || tags == nullptr) return false;
    char buffer[kPathCapacity];
    size_t length = 0;
    for (const char* p = path; *p != '\0';) {
        const char* piece = p;
        size_t pieceLength = 1;
        if (*p == '<') {
            const char* close = std::strchr(p + 1, '>');
            if (close == nullptr) return false;
            char name[kPathCapacity];
            const size_t nameLength = static_cast<size_t>(close - p - 1);
            // A name of 255 characters still leaves room for its terminator; 256 is refused.
            if (nameLength >= sizeof name) return false;
            std::memcpy(name, p + 1, nameLength);
            name[nameLength] = '\0';
            const uint32_t hash = CalcNameHash(name);
            piece = nullptr;
            for (uint32_t i = 0; i < tagCount && piece == nullptr; ++i) {
                // The first row with a matching hash and a text wins; a row whose text is null is
                // passed over as if absent.
                if (tags[i].hash == hash && tags[i].text != nullptr) piece = tags[i].text;
            }
            if (piece == nullptr) return false;
            pieceLength = std::strlen(piece);
            p = close + 1;
        } else {
            ++p;
        }
        // Keeps one byte for the terminator: at length 250 a piece of 5 is accepted, a piece of 6
        // is refused.
        if (length + pieceLength >= sizeof buffer) return false;
        std::memcpy(buffer + length, piece, pieceLength);
        length += pieceLength;
    }
    buffer[length] = '\0';
    std::memcpy(out, buffer, length + 1);
    return true;
}

bool LoadClassPathResources(uint8_t allocatorId, uint32_t classHash, const CLASS_PATH_TAG* tags, uint32_t tagCount) {
    const ParamValueTable* values = ClassValues(classHash);
    if (values == nullptr) return false;
    const ParamValue* paths = Paths(*values);
    if (paths == nullptr) return true;
    bool ok = true;
    for (uint32_t i = 0; i < paths->m_count; ++i) {
        uint32_t hash = 0;
        const char* text = PathOf(*values, *paths, i, &hash);
        CResData* resource = text != nullptr ? FindResource(hash) : nullptr;
        // An element without a path text or a registered resource is passed over and does not turn
        // the result false, unlike in ReleaseClassPathResources.
        if (resource == nullptr) continue;
        char expanded[kPathCapacity];
        // When there is no tag table or the expansion fails, the request is made with the text as
        // written, tags included.
        const char* path = tags != nullptr && ExpandPathTags(text, tags, tagCount, expanded) ? expanded : text;
        if (!AcquireResource(allocatorId, resource, path)) ok = false;
    }
    return ok;
}

bool IsClassPathResourceBusy(uint32_t classHash) {
    const ParamValueTable* values = ClassValues(classHash);
    const ParamValue* paths = values != nullptr ? Paths(*values) : nullptr;
    if (paths == nullptr) return false;
    for (uint32_t i = 0; i < paths->m_count; ++i) {
        const CResData* resource = FindResource(static_cast<uint32_t>(paths->GetInt64(i)));
        if (resource != nullptr && resource->IsLoadPending()) return true;
    }
    return false;
}

bool ReleaseClassPathResources(uint32_t classHash) {
    const ParamValueTable* values = ClassValues(classHash);
    if (values == nullptr) return false;
    const ParamValue* paths = Paths(*values);
    if (paths == nullptr) return true;
    bool ok = true;
    for (uint32_t i = 0; i < paths->m_count; ++i) {
        CResData* resource = FindResource(static_cast<uint32_t>(paths->GetInt64(i)));
        if (resource == nullptr) {
            ok = false;
        } else if (resource->GetRefCount() > 0) {
            ReleaseResourceReference(resource);
        }
    }
    return ok;
}

const char* GetClassPropertyString(uint32_t classHash, uint32_t propertyHash) {
    const ParamValueTable* values = ClassValues(classHash);
    const PropertyValueRecord* record = values != nullptr ? values->Find(propertyHash) : nullptr;
    return record != nullptr ? record->m_value.GetText() : nullptr;
}

const char* GetClassPathString(uint32_t classHash, uint32_t index) {
    const ParamValueTable* values = ClassValues(classHash);
    const ParamValue* paths = values != nullptr ? Paths(*values) : nullptr;
    if (paths == nullptr || index >= paths->m_count) return nullptr;
    uint32_t hash = 0;
    return PathOf(*values, *paths, index, &hash);
}

}  // namespace varo
