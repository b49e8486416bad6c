/*
 * Copies what the font's draw observer is handed into a ring of eight slots, and searches that
 * ring for tests. One mutex covers the slots and the serial counter. Draws are kept only after
 * ClearFontDrawSnapshots has set the observer.
 */
#include "tests/support/font_draw_snapshots.h"

#include <cstring>
#include <mutex>

#include "engine/file/res_list.h"
#include "engine/menu/text/res_font.h"

namespace test {
namespace {

std::mutex g_snapshotMutex;
constexpr uint32_t kSnapshotRing = 8;
FontDrawSnapshot g_snapshots[kSnapshotRing];
uint32_t g_snapshotSerial = 0;

// The draw routine may run on the draw context's thread: the ring is guarded.
void KeepFontDrawSnapshot(const varo::CSystemFont::DATA& record, const varo::FontTextLayout& layout) {
    std::lock_guard<std::mutex> lock(g_snapshotMutex);
    // The serial before this draw picks the slot: with eight draws kept, the ninth lands in slot 0
    // and replaces the oldest.
    FontDrawSnapshot& slot = g_snapshots[g_snapshotSerial % kSnapshotRing];
    std::memset(static_cast<void*>(&slot), 0, sizeof slot);
    // The cleared slot keeps its last byte zero, so a text cut at 255 characters still ends.
    std::strncpy(slot.text, record.text != nullptr ? record.text : "", sizeof slot.text - 1);
    const bool world = record.glyphInfo.worldPlacement != 0;
    slot.originX = world ? record.matrix[3] : record.posX;
    slot.originY = world ? record.matrix[7] : record.posY;
    slot.lines = layout.lines;
    slot.quadCount = layout.count;
    // The count can exceed what the layout holds: 100 quads with a capacity of 80 gives 80 here,
    // then 64 are copied, while quadCount still says 100.
    const uint32_t kept = layout.count < layout.capacity ? layout.count : layout.capacity;
    for (uint32_t i = 0; i < kept && i < FontDrawSnapshot::kQuadCapacity; ++i) slot.quads[i] = layout.quads[i];
    slot.iconCount = layout.iconCount;
    slot.tagCalls = layout.tagCalls;
    slot.serial = ++g_snapshotSerial;
}

}  // namespace

void ClearFontDrawSnapshots() {
    varo::SetFontDrawObserver(&KeepFontDrawSnapshot);
    std::lock_guard<std::mutex> lock(g_snapshotMutex);
    for (FontDrawSnapshot& slot : g_snapshots) slot.serial = 0;
}

bool FindFontDrawSnapshot(const char* prefix, FontDrawSnapshot* out) {
    std::lock_guard<std::mutex> lock(g_snapshotMutex);
    const FontDrawSnapshot* best = nullptr;
    for (const FontDrawSnapshot& slot : g_snapshots) {
        if (slot.serial == 0) continue;
        if (prefix != nullptr && std::strncmp(slot.text, prefix, std::strlen(prefix)) != 0) continue;
        if (best == nullptr || slot.serial > best->serial) best = &slot;
    }
    if (best == nullptr) return false;
    if (out != nullptr) *out = *best;
    return true;
}

}  // namespace test
