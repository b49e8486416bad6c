// The "status" group check.
#include "game/menu/main/status_group.h"

#include "engine/foundation/hash.h"
#include "engine/menu/resource_group.h"

namespace vesk {

bool IsStatusGroupLoading() {
    using varo::operator""_h;
    const varo::ResourceGroupRef* table = varo::GetResourceGroupRef();
    // No table means there is nothing to wait for, so false does not prove that the textures are
    // present.
    if (table == nullptr) return false;
    return varo::IsResourceGroupLoading(table, "status"_h);
}

}  // namespace vesk
