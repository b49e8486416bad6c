// The boxes a dynamic-collision component has built, read by tests.
#pragma once

#include <cstdint>

#include "game/physics/col_dynamic.h"

namespace vesk {

struct ColDynamicPeek {
    static uint32_t Count(const CColDynamic& c) { return c.m_builtCount; }
    // The slot array, or null when none is built.
    static const CColDynamic::Slot* Slots(const CColDynamic& c) {
        return c.m_builtCount != 0 ? c.m_slots : nullptr;
    }
};

}  // namespace vesk
