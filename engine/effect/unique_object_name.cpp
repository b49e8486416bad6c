// Names are compared by their CRC-32 name hash, as the search list keys them. Without a search
// list no name is taken.
#include "engine/effect/unique_object_name.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/search_list.h"

namespace varo {
namespace unique_object_name_detail {
bool IsNameTaken(const char* name, uint32_t list) {
    IObjectSearch* search = GetObjectSearch();
    return search != nullptr && search->FindByName(CalcNameHash(name), list) != 0;
}
}  // namespace unique_object_name_detail

bool MakeUniqueObjectName(char (&name)[kUniqueObjectNameSize], uint32_t list) {
    name[kUniqueObjectNameSize - 1] = '\0';
    if (!unique_object_name_detail::IsNameTaken(name, list)) return true;
    char base[kUniqueObjectNameSize];
    std::memcpy(base, name, sizeof(base));
    for (uint32_t i = 0; i < 256; ++i) {
        std::snprintf(name, kUniqueObjectNameSize, "%s_%03u", base, i);
        if (!unique_object_name_detail::IsNameTaken(name, list)) return true;
    }
    return false;
}

}  // namespace varo
