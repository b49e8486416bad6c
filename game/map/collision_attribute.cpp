// The collision attribute field table (constant, so safe from any thread) and the merge.
#include "game/map/collision_attribute.h"

namespace vesk {
namespace collision_attribute_detail {
// Lists the bit fields of the filter words in walking order, and merges two records by filling
// only the fields the destination leaves at zero.
constexpr CollisionAttributeField kFields[] = {
    {1, 0, 24}, {1, 24, 8}, {2, 0, 4}, {2, 4, 8}, {1, 0, 24}, {2, 12, 3}, {2, 15, 3}, {2, 18, 1}, {2, 19, 1},
};
constexpr EmptyRef kEmptyRef{0, -1};
}  // namespace collision_attribute_detail

const CollisionAttributeField* GetCollisionAttributeField(uint32_t i) {
    using collision_attribute_detail::kFields;
    return i < sizeof kFields / sizeof kFields[0] ? &kFields[i] : nullptr;
}

void MergeCollisionAttributes(uint32_t (&destination)[4], const uint32_t (&source)[4]) {
    for (uint32_t i = 0; const CollisionAttributeField* field = GetCollisionAttributeField(i); ++i) {
        const uint32_t mask = field->Mask();
        // Fields are taken whole, never mixed: in word 2, destination 0x010 with source 0x0A3
        // gives 0x013, the low four bits copied and the next eight kept.
        if ((destination[field->word] & mask) == 0) destination[field->word] |= source[field->word] & mask;
    }
}

const EmptyRef& GetEmptyRef() {
    return collision_attribute_detail::kEmptyRef;
}

}  // namespace vesk
