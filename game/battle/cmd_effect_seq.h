// Command effect starts: a request names a command effect record ("CMD_EFFECT_DEFINE_INFO"), the
// object that owns it and how it attaches; StartNextCmdEffect queues it for the command effect
// sequencer, which runs the queue on its frame. At most 32 wait; a full queue refuses. Main
// thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct CmdEffDefineInfo;

struct CMD_EFFECT_START {
    const CmdEffDefineInfo* effect = nullptr;
    uint32_t owner = 0;  // slot handle of the owning object
    uint32_t attachMode = 0;
};

// The command effect record of an id (name hash), or null (no table, not loaded, unknown id).
const CmdEffDefineInfo* FindCmdEffectData(uint32_t id);
// The start record's defaults.
void InitCmdBulletParam(CMD_EFFECT_START* start);
// False for a request without a record or a full queue.
bool StartNextCmdEffect(const CMD_EFFECT_START& start);
// The waiting starts (oldest first) and their count; Clear empties the queue.
const CMD_EFFECT_START* GetPendingCmdEffects(uint32_t* count);
void ClearPendingCmdEffects();

}  // namespace vesk
