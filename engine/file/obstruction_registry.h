// The obstruction registry: map pieces hand their collision boards here as matrices, and the
// handler installed for the board's kind takes the record (the collision code that turns boards
// into physics shapes installs them). Without a handler for the kind nothing is made.
// Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

// What a caller hands over: a board's matrix (axes scaled by its size, position in column 3,
// as four rows), its id and kind.
struct ObstructionEntry {
    void (*callback)(uint32_t userWord) = nullptr;
    uint32_t userWord = 0;
    TMatrix44 matrix{};
    uint32_t id = 0;
    uint8_t kind = 0;
};

// The record a handler receives: the matrix, id and user word, the smallest axis length above
// 1e-5 (0 when none is) and the kind's class byte.
struct ObstructionRecord {
    TMatrix44 matrix{};
    uint32_t id = 0;
    uint32_t userWord = 0;
    float thickness = 0.0f;
    uint8_t kindClass = 0;
    void (*callback)(uint32_t userWord) = nullptr;
};

inline constexpr uint8_t kObstructionKinds = 8;
using ObstructionHandler = bool (*)(const ObstructionRecord& record, uint8_t allocatorId);

// Installs the handler of a kind (null: none); returns the previous one. Kinds from 8 on are
// refused.
ObstructionHandler SetObstructionHandler(uint8_t kind, ObstructionHandler handler);
// Makes the record and hands it to the kind's handler: its answer, false without one.
bool AddObstruction(const ObstructionEntry& entry, uint8_t allocatorId);

}  // namespace varo
