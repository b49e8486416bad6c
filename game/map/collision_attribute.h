// The collision attribute record's fields: runs of bits in the four 32-bit filter words that
// collision shapes carry. Callers walk i = 0, 1, 2, ... until null; field 4 repeats field 0.
// Merging copies a field into a destination whose bits of that field are all zero.
#pragma once

#include <cstdint>

namespace vesk {

struct CollisionAttributeField {
    uint8_t word;
    uint8_t shift;
    uint8_t width;
    uint32_t Mask() const { return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u) << shift; }
};

// Field i (0-8), else null.
const CollisionAttributeField* GetCollisionAttributeField(uint32_t i);
// Copies every field of `source` into `destination` where the destination's field is still 0.
void MergeCollisionAttributes(uint32_t (&destination)[4], const uint32_t (&source)[4]);

// A shared record {0, -1}: copied into reference fields to clear them (id, index).
struct EmptyRef {
    uint32_t id;
    int32_t index;
};
const EmptyRef& GetEmptyRef();

}  // namespace vesk
