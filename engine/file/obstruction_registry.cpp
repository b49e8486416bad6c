// The obstruction registry's handlers and the record it makes.
#include "engine/file/obstruction_registry.h"

#include <cmath>

namespace varo {
namespace obstruction_detail {
// Starts out all null, so AddObstruction returns false for a kind until a handler is installed.
ObstructionHandler g_handlers[kObstructionKinds] = {};
}  // namespace obstruction_detail

ObstructionHandler SetObstructionHandler(uint8_t kind, ObstructionHandler handler) {
    // Null therefore means either a refused kind or no earlier handler.
    if (kind >= kObstructionKinds) return nullptr;
    const ObstructionHandler previous = obstruction_detail::g_handlers[kind];
    obstruction_detail::g_handlers[kind] = handler;
    return previous;
}

bool AddObstruction(const ObstructionEntry& entry, uint8_t allocatorId) {
    if (entry.kind >= kObstructionKinds || obstruction_detail::g_handlers[entry.kind] == nullptr) return false;
    ObstructionRecord record;
    record.matrix = entry.matrix;
    record.id = entry.id;
    record.userWord = entry.userWord;
    record.callback = entry.callback;
    record.kindClass = entry.kind;
    float smallest = 0.0f;
    // Columns 0 to 2 are the board's axes; column 3, the position, is left out.
    for (int c = 0; c < 3; ++c) {
        const float x = entry.matrix.m[0][c];
        const float y = entry.matrix.m[1][c];
        const float z = entry.matrix.m[2][c];
        const float length = std::sqrt(x * x + y * y + z * z);
        // Zero means none found yet: lengths 4, 0 and 0.2 give 0.2, the flat axis being skipped.
        if (length > 1e-5f && (smallest == 0.0f || length < smallest)) smallest = length;
    }
    record.thickness = smallest;
    // The record is a local, so a handler must copy whatever it keeps.
    return obstruction_detail::g_handlers[entry.kind](record, allocatorId);
}

}  // namespace varo
