// The effect tables' lookups the map code asks: an effect's definition record (whose first
// integer, when not 0, starts the effect at a random point of its run) and an environment
// effect set by its id. Tables that are not loaded answer null.
#pragma once

#include <cstdint>

namespace vesk {

struct EffectDefineRecord;
struct EnvChaseRecord;

// The definition record of `effectId` ("EFFECT_DEFINE_INFO"), or null.
const EffectDefineRecord* FindEffectConfigRecord(uint32_t effectId);
// Whether the effect starts at a random point of its run.
bool IsEffectRandomStart(const EffectDefineRecord* record);
// The environment effect set of `setId`, or null (none for 0).
const EnvChaseRecord* FindEnvEffectSet(uint32_t setId);
// Its position in the table; -1 when there is none.
int32_t FindEnvEffectSetPosition(uint32_t setId);

}  // namespace vesk
