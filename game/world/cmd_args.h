// Command argument tables: the 12 named values ("TASK", "SUBACT", "DELAY", ...) that the Funya
// action-script commands pass and copy between requests, looked up in index order by name hash
// (the first entry of a name wins); a name hash of 0 marks a free entry. Beside them the
// saturating play-data counters and the Funya unit check. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

inline constexpr uint32_t kCmdArgCount = 12;

// An int, a float or a vector of three floats, by the command's convention.
struct CMD_ARG_ENTRY {
    uint32_t words[3] = {};
    uint32_t set = 0;  // non-zero while the entry holds a value
    uint32_t nameHash = 0;  // 0: free
};
static_assert(sizeof(CMD_ARG_ENTRY) == 20);

struct CMD_ARG_TABLE {
    CMD_ARG_ENTRY entries[kCmdArgCount];
};

// The first entry of that (non-zero) name, set or not; null when none.
const CMD_ARG_ENTRY* FindCmdArg(const CMD_ARG_TABLE& table, uint32_t nameHash);
CMD_ARG_ENTRY* FindCmdArg(CMD_ARG_TABLE& table, uint32_t nameHash);
// The value of a found, set entry; 0 (the zero vector) otherwise.
int32_t GetCmdArgInt(const CMD_ARG_TABLE& table, uint32_t nameHash);
float GetCmdArgFloat(const CMD_ARG_TABLE& table, uint32_t nameHash);
varo::TVector3 GetCmdArgVector(const CMD_ARG_TABLE& table, uint32_t nameHash);
bool HasCmdArg(const CMD_ARG_TABLE& table, uint32_t nameHash);
// Copies the source's whole entry of that name over the destination's entry of the same name,
// else into its first free entry; false when the source has none or the destination no room.
bool CopyCmdArg(CMD_ARG_TABLE& destination, uint32_t nameHash, const CMD_ARG_TABLE& source);
// Frees the named entry (first value word, set word and name 0); nothing without one.
void ClearCmdArg(CMD_ARG_TABLE& table, uint32_t nameHash);

// +1, held at 999,999,999 (a counter above it comes down to it).
void CountUpCapped(uint32_t& counter);
// +1, held at 9999.
void CountUpCapped16(uint16_t& counter);

}  // namespace vesk
