// The random command draw: a command that names a weighted list of the "BattleTechnic" table
// instead of an action draws one row of it, weighted by fixed weights, by the owner's streak of
// earlier draws and, for the support character's lists, by researched kingdom technologies. The
// owner's draw count (at most 64) and streak live in its battle slot. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class IRand;
}

namespace vesk {

struct BtlCharaWork;
struct BtlCmdRequest;
struct RandomEffectRecord;

// At most this many candidates take part in one draw; further rows are left out.
inline constexpr uint32_t kRandomCandidateMax = 64;
// The highest draw count a battle character keeps.
inline constexpr uint8_t kRandomDrawCountMax = 64;

// The rows that take part, in order: a row whose condition fails is skipped; a row of group -1
// is added; of the rows of one group the one of strictly higher priority wins (on equal priority
// the earlier). Copies into `out` (room for `capacity`); the number written.
uint32_t BuildRandomCandidates(const RandomEffectRecord* rows, uint32_t rowCount, RandomEffectRecord* out,
                               uint32_t capacity);
// One draw from `rows` with the technology bonus given: the command id of the drawn row, 0 when
// nothing was drawn. `owner` (may be null) gives and keeps the draw count and streak; a support
// list's draw that is not a streak row raises the play data's support help counter.
uint32_t DrawRandomCommandFrom(const RandomEffectRecord* rows, uint32_t rowCount, float techBonus, bool supportList,
                               BtlCharaWork* owner, varo::IRand* random);
// The draw of the "BattleTechnic" list `listId` for the request's actor: 0 when the list is
// missing or nothing was drawn.
uint32_t DrawRandomCommand(uint32_t listId, const BtlCmdRequest& request);
// Whether the list is one of the support character's lists whose weights researched technologies
// raise.
bool IsSupportRandomList(uint32_t listId);

}  // namespace vesk
