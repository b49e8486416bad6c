// Tag tables of the NPC, talk, quest and trigger files: the loader of each table class walks its files
// with its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetLocalityConfigTagTable();
varo::TagDispatchTable& GetNpcConfigTagTable();
varo::TagDispatchTable& GetNpcBaseTalkConfigTagTable();
varo::TagDispatchTable& GetNpcTalkConfigTagTable();
varo::TagDispatchTable& GetZozozTalkConfigTagTable();
varo::TagDispatchTable& GetTextMapTagTable();
varo::TagDispatchTable& GetPhaseConfigTagTable();
varo::TagDispatchTable& GetTriggerConfigTagTable();
varo::TagDispatchTable& GetQuestConfigTagTable();
varo::TagDispatchTable& GetZaduzoravQuestConfigTagTable();
varo::TagDispatchTable& GetRequestConfigTagTable();

}  // namespace vesk
