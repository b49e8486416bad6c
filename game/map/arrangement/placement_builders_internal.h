// What the placement builders share: candidate buffers (zeroed, from the map's memory area,
// given back when the builder ends), random keys and draws of generator 10, and the enemy group
// selection by condition and monster marks.
#pragma once

#include <cstdint>

#include "engine/foundation/owned_ptr.h"
#include "game/map/arrangement/placement_builders.h"
#include "game/map/dungeon/random_dungeon_state.h"

namespace vesk::placement_detail {

inline constexpr uint8_t kBufferAreaId = 19;
inline constexpr uint16_t kChannel = 10;

class CandidateBuffer {
public:
    explicit CandidateBuffer(uint32_t capacity);
    ~CandidateBuffer();
    CandidateBuffer(const CandidateBuffer&) = delete;
    CandidateBuffer& operator=(const CandidateBuffer&) = delete;

    PlacementCandidate* Data() const { return m_pData; }
    uint32_t Capacity() const { return m_capacity; }
    bool Ok() const { return m_pData != nullptr; }

private:
    PlacementCandidate* m_pData = nullptr;
    uint32_t m_capacity = 0;
    varo::OwnedPtr m_block;  // the buffer's block, owned from kBufferAreaId; freed on every way out
};

// A random key that is never negative, so that a used point (key -1) always sorts last.
int32_t RandomKey();
uint32_t Draw(uint32_t n);

// Which monster marks a group's condition may set for a builder.
enum class MarkFilter : uint8_t { kNone, kGimmickOnly, kExtraOnly, kLargeOnly };
// The enemy groups whose condition holds and whose marks match, as group candidates with random
// keys; their number (the buffer is sized by the table).
uint32_t SelectEnemyGroups(RandomDungeonFloor& floor, MarkFilter filter, CandidateBuffer& out);
uint32_t EnemyGroupCount();

// The entries of a layout array as an exclusion (its first `count` entries).
ExcludedEntries Excluding(const FloorObjectLayout& layout, FloorArray array);
ExcludedEntries ExcludingPoint(const FloorObjectLayout& layout, FloorPoint point);

// The floor's number (at least 1) and the dungeon.
uint8_t FloorOf(const RandomDungeonFloor& floor);
uint32_t DungeonOf();
// Empties a layout array.
void ClearArray(FloorObjectLayout& layout, FloorArray array);
// The last floor, boss floor A or B, a boss floor.
bool IsBossLike(const RandomDungeonFloor& floor);

}  // namespace vesk::placement_detail
