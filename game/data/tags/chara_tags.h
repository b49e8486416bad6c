// Tag tables of the character configuration files: the loader of each table class walks its files with
// its table. Each table is listed in the tag catalogue under its class name.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace vesk {

varo::TagDispatchTable& GetCharaActionTagTable();
varo::TagDispatchTable& GetCharaBaseTagTable();
varo::TagDispatchTable& GetCharaEqualizerTagTable();
varo::TagDispatchTable& GetCharaFacialTagTable();
varo::TagDispatchTable& GetCharaFpModeTagTable();
varo::TagDispatchTable& GetCharaModelTagTable();
varo::TagDispatchTable& GetCharaModelChangeTagTable();
varo::TagDispatchTable& GetCharaMotionTagTable();
varo::TagDispatchTable& GetCharaParamTagTable();
varo::TagDispatchTable& GetCharaPartsTagTable();
varo::TagDispatchTable& GetCharaScaleTagTable();
varo::TagDispatchTable& GetCharaSeTriggerTagTable();
varo::TagDispatchTable& GetCharaSkillLearnTagTable();
varo::TagDispatchTable& GetCtrlCharaConfigTagTable();

}  // namespace vesk
