// The readers of the line effect definition tags, bound by the line effect tag table.
#pragma once

#include <cstdint>

namespace varo {

// Declares one reader per line effect tag, all with the same signature so that a table can bind
// them. The cursor gives a reader both the tag's values and, through its load context, the record
// being filled, so nothing else is passed. The flag below must be set on that load context, or the
// readers answer 0 and store nothing. An answer of 1 means the walk may count the tag as handled,
// even when its setting was dropped for want of a record.
class CParamCursor;

// The loader flag that marks a line effect definition read context.
inline constexpr uint32_t kLineEffDefLoadFlag = 0x6C6E6566u;  // "lnef"

// Must come before the other tags of a definition, since it creates the records they write.
int32_t ReadLineEffect_LINE_EFF_NODE_NUM(CParamCursor& cursor);
int32_t ReadLineEffect_LINE_EFF_INFO_BGN(CParamCursor& cursor);
// Closes a block and selects the next record. Settings placed after it belong to the next line.
int32_t ReadLineEffect_LINE_EFF_INFO_END(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_MODEL_TYPE(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_ATTACH_ROCATER(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_START_WIDE(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_END_WIDE(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_LINE_TIME(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_LENGTH_DIV(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_WIDE_DIV(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_FADE_IN(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_SCALE_TYPE(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_VANISH_TIME(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_VANISH_FADEOUT_TIMING(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_VANISH_STOP_MODE(CParamCursor& cursor);
int32_t ReadLineEffect_LOCUS_VANISH_GENERATION(CParamCursor& cursor);
// Two keys take 9 values: the count, then 2 each of red, green, blue and time.
int32_t ReadLineEffect_COLOR(CParamCursor& cursor);
int32_t ReadLineEffect_COLOR_ANIME(CParamCursor& cursor);
int32_t ReadLineEffect_COLOR_ANIME_LENGTH(CParamCursor& cursor);
int32_t ReadLineEffect_COLOR_ANIME_LOOP(CParamCursor& cursor);
// Two keys take 5 values: the count, 2 alphas and 2 times.
int32_t ReadLineEffect_ALPHA(CParamCursor& cursor);
int32_t ReadLineEffect_ALPHA_ANIME(CParamCursor& cursor);
int32_t ReadLineEffect_UV1_START_POINT(CParamCursor& cursor);
int32_t ReadLineEffect_UV1_END_POINT(CParamCursor& cursor);
int32_t ReadLineEffect_UV1_SCALE(CParamCursor& cursor);
int32_t ReadLineEffect_UV1_POSITION_RANDOM(CParamCursor& cursor);
int32_t ReadLineEffect_UV1_POSITION(CParamCursor& cursor);
int32_t ReadLineEffect_UV1_SCROLL(CParamCursor& cursor);
int32_t ReadLineEffect_UV2_START_POINT(CParamCursor& cursor);
int32_t ReadLineEffect_UV2_END_POINT(CParamCursor& cursor);
int32_t ReadLineEffect_UV2_SCALE(CParamCursor& cursor);
int32_t ReadLineEffect_UV2_POSITION_RANDOM(CParamCursor& cursor);
int32_t ReadLineEffect_UV2_POSITION(CParamCursor& cursor);
int32_t ReadLineEffect_UV2_SCROLL(CParamCursor& cursor);
int32_t ReadLineEffect_MATERIAL_SHADER(CParamCursor& cursor);
int32_t ReadLineEffect_MATERIAL_TEXTURE1(CParamCursor& cursor);
int32_t ReadLineEffect_MATERIAL_TEXTURE2(CParamCursor& cursor);
int32_t ReadLineEffect_MATERIAL_TEXTURE3(CParamCursor& cursor);
int32_t ReadLineEffect_MATERIAL_CULL_FACE_ENABLE(CParamCursor& cursor);
int32_t ReadLineEffect_MATERIAL_DEPTH_MASK_ENABLE(CParamCursor& cursor);
int32_t ReadLineEffect_MATERIAL_DEPTH_TEST_ENABLE(CParamCursor& cursor);
int32_t ReadLineEffect_MATERIAL_BLEND_PRESET(CParamCursor& cursor);
int32_t ReadLineEffect_MATERIAL_PRIORITY(CParamCursor& cursor);

}  // namespace varo
