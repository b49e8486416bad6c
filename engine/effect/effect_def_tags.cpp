// The tag tables of the line effect and particle definitions.
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "engine/effect/effect_def_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/effect/line_eff_def_readers.h"
#include "engine/effect/particle_def_readers.h"
#include "engine/foundation/hash.h"

namespace varo {

// ---- line effect definitions (readers in line_eff_def.cpp) ----


namespace {

// Pairs the hash of each tag name with the reader function for that tag, once for line effects and
// once for particles. Both halves are built alike: a row array, a dispatch table made over it, a
// plain-text list of the same names, and a catalogue entry that ties table and names together and
// is handed to a registrar during static initialisation. Other files reach the tables through the
// two getters or through the catalogue entries, since everything else has internal linkage. To add
// a tag, write its row and its name in the same half. The text in a row is the key itself, so
// changing its spelling changes the hash and input with the old spelling no longer finds this row.
constinit std::array g_lineEffectRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"LINE_EFF_NODE_NUM"_h, &ReadLineEffect_LINE_EFF_NODE_NUM},
    {"LINE_EFF_INFO_BGN"_h, &ReadLineEffect_LINE_EFF_INFO_BGN},
    {"LINE_EFF_INFO_END"_h, &ReadLineEffect_LINE_EFF_INFO_END},
    {"LOCUS_MODEL_TYPE"_h, &ReadLineEffect_LOCUS_MODEL_TYPE},
    {"LOCUS_ATTACH_ROCATER"_h, &ReadLineEffect_LOCUS_ATTACH_ROCATER},
    {"LOCUS_START_WIDE"_h, &ReadLineEffect_LOCUS_START_WIDE},
    {"LOCUS_END_WIDE"_h, &ReadLineEffect_LOCUS_END_WIDE},
    {"LOCUS_LINE_TIME"_h, &ReadLineEffect_LOCUS_LINE_TIME},
    {"LOCUS_LENGTH_DIV"_h, &ReadLineEffect_LOCUS_LENGTH_DIV},
    {"LOCUS_WIDE_DIV"_h, &ReadLineEffect_LOCUS_WIDE_DIV},
    {"LOCUS_FADE_IN"_h, &ReadLineEffect_LOCUS_FADE_IN},
    {"LOCUS_SCALE_TYPE"_h, &ReadLineEffect_LOCUS_SCALE_TYPE},
    {"LOCUS_VANISH_TIME"_h, &ReadLineEffect_LOCUS_VANISH_TIME},
    {"LOCUS_VANISH_FADEOUT_TIMING"_h, &ReadLineEffect_LOCUS_VANISH_FADEOUT_TIMING},
    {"LOCUS_VANISH_STOP_MODE"_h, &ReadLineEffect_LOCUS_VANISH_STOP_MODE},
    {"LOCUS_VANISH_GENERATION"_h, &ReadLineEffect_LOCUS_VANISH_GENERATION},
    {"COLOR"_h, &ReadLineEffect_COLOR},
    {"COLOR_ANIME"_h, &ReadLineEffect_COLOR_ANIME},
    {"COLOR_ANIME_LENGTH"_h, &ReadLineEffect_COLOR_ANIME_LENGTH},
    {"COLOR_ANIME_LOOP"_h, &ReadLineEffect_COLOR_ANIME_LOOP},
    {"ALPHA"_h, &ReadLineEffect_ALPHA},
    {"ALPHA_ANIME"_h, &ReadLineEffect_ALPHA_ANIME},
    {"UV1_START_POINT"_h, &ReadLineEffect_UV1_START_POINT},
    {"UV1_END_POINT"_h, &ReadLineEffect_UV1_END_POINT},
    {"UV1_SCALE"_h, &ReadLineEffect_UV1_SCALE},
    {"UV1_POSITION_RANDOM"_h, &ReadLineEffect_UV1_POSITION_RANDOM},
    {"UV1_POSITION"_h, &ReadLineEffect_UV1_POSITION},
    {"UV1_SCROLL"_h, &ReadLineEffect_UV1_SCROLL},
    {"UV2_START_POINT"_h, &ReadLineEffect_UV2_START_POINT},
    {"UV2_END_POINT"_h, &ReadLineEffect_UV2_END_POINT},
    {"UV2_SCALE"_h, &ReadLineEffect_UV2_SCALE},
    {"UV2_POSITION_RANDOM"_h, &ReadLineEffect_UV2_POSITION_RANDOM},
    {"UV2_POSITION"_h, &ReadLineEffect_UV2_POSITION},
    {"UV2_SCROLL"_h, &ReadLineEffect_UV2_SCROLL},
    {"MATERIAL_SHADER"_h, &ReadLineEffect_MATERIAL_SHADER},
    {"MATERIAL_TEXTURE1"_h, &ReadLineEffect_MATERIAL_TEXTURE1},
    {"MATERIAL_TEXTURE2"_h, &ReadLineEffect_MATERIAL_TEXTURE2},
    {"MATERIAL_TEXTURE3"_h, &ReadLineEffect_MATERIAL_TEXTURE3},
    {"MATERIAL_CULL_FACE_ENABLE"_h, &ReadLineEffect_MATERIAL_CULL_FACE_ENABLE},
    {"MATERIAL_DEPTH_MASK_ENABLE"_h, &ReadLineEffect_MATERIAL_DEPTH_MASK_ENABLE},
    {"MATERIAL_DEPTH_TEST_ENABLE"_h, &ReadLineEffect_MATERIAL_DEPTH_TEST_ENABLE},
    {"MATERIAL_BLEND_PRESET"_h, &ReadLineEffect_MATERIAL_BLEND_PRESET},
    {"MATERIAL_PRIORITY"_h, &ReadLineEffect_MATERIAL_PRIORITY},
    {0, nullptr},
}));
// constinit makes the build fail if this needs run-time work, so the table can be used even from
// another file's static initialisers. It does not make the table const: both it and the rows stay
// writable.
constinit TagDispatchTable g_lineEffectTable = MakeSortedTagTable(g_lineEffectRows);
// The hashes in the rows cannot be turned back into text, so the names are kept here as well. They
// follow the order in which the rows are written above, not the order SortTagRows returns, so
// index i here need not be row i of the array.
const char* const kLineEffectTagNames[] = {
    "LINE_EFF_NODE_NUM",
    "LINE_EFF_INFO_BGN",
    "LINE_EFF_INFO_END",
    "LOCUS_MODEL_TYPE",
    "LOCUS_ATTACH_ROCATER",
    "LOCUS_START_WIDE",
    "LOCUS_END_WIDE",
    "LOCUS_LINE_TIME",
    "LOCUS_LENGTH_DIV",
    "LOCUS_WIDE_DIV",
    "LOCUS_FADE_IN",
    "LOCUS_SCALE_TYPE",
    "LOCUS_VANISH_TIME",
    "LOCUS_VANISH_FADEOUT_TIMING",
    "LOCUS_VANISH_STOP_MODE",
    "LOCUS_VANISH_GENERATION",
    "COLOR",
    "COLOR_ANIME",
    "COLOR_ANIME_LENGTH",
    "COLOR_ANIME_LOOP",
    "ALPHA",
    "ALPHA_ANIME",
    "UV1_START_POINT",
    "UV1_END_POINT",
    "UV1_SCALE",
    "UV1_POSITION_RANDOM",
    "UV1_POSITION",
    "UV1_SCROLL",
    "UV2_START_POINT",
    "UV2_END_POINT",
    "UV2_SCALE",
    "UV2_POSITION_RANDOM",
    "UV2_POSITION",
    "UV2_SCROLL",
    "MATERIAL_SHADER",
    "MATERIAL_TEXTURE1",
    "MATERIAL_TEXTURE2",
    "MATERIAL_TEXTURE3",
    "MATERIAL_CULL_FACE_ENABLE",
    "MATERIAL_DEPTH_MASK_ENABLE",
    "MATERIAL_DEPTH_TEST_ENABLE",
    "MATERIAL_BLEND_PRESET",
    "MATERIAL_PRIORITY",
};
// The extra 1 is the closing row with hash 0 and a null reader, which has no name: 43 names
// against 44 rows. This catches a row or name added alone, but not a name that is spelled
// differently in the two lists.
static_assert(std::size(kLineEffectTagNames) + 1 == std::size(g_lineEffectRows));
// The count passed is that of the names, 43, without the closing row. The entry keeps company with
// a table and a name list that both have static storage, so they last as long as the program.
TagCatalogueEntry g_lineEffectCatalogue{"line effect definitions", &g_lineEffectTable, kLineEffectTagNames,
                                        static_cast<uint16_t>(std::size(kLineEffectTagNames))};
// Defined after the entry because objects in one file are initialised in order of definition.
// Nothing uses this object by name; its construction is what matters.
const TagCatalogueRegistrar kLineEffectRegistrar(g_lineEffectCatalogue);

}  // namespace

// Gives every caller the same mutable table, so a change made through the reference is seen by all
// other users, including those that come through the catalogue entry.
TagDispatchTable& GetLineEffectTagTable() {
    return g_lineEffectTable;
}

// ---- particle definitions (readers in particle_def.cpp) ----


namespace {

// Each name is hashed whole, so PARTICLE_NODE_INFO, PARTICLE_NODE_INFO_BGN and
// PARTICLE_NODE_INFO_END need a row each; a shared beginning counts for nothing. The array size is
// deduced from the list, so a new row needs no count changed here.
constinit std::array g_particleRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"PARTICLE_NODE_INFO_BGN"_h, &ReadParticle_PARTICLE_NODE_INFO_BGN},
    {"PARTICLE_NODE_INFO_END"_h, &ReadParticle_PARTICLE_NODE_INFO_END},
    {"PARTICLE_NODE_INFO"_h, &ReadParticle_PARTICLE_NODE_INFO},
    {"PARTICLE_INFO_BGN"_h, &ReadParticle_PARTICLE_INFO_BGN},
    {"PARTICLE_INFO_END"_h, &ReadParticle_PARTICLE_INFO_END},
    {"EMITTER_INFO"_h, &ReadParticle_EMITTER_INFO},
    {"MATERIAL_INFO"_h, &ReadParticle_MATERIAL_INFO},
    {"SHAPE_INFO"_h, &ReadParticle_SHAPE_INFO},
    {"LIFE_TIME_INFO"_h, &ReadParticle_LIFE_TIME_INFO},
    {"COLOR_INFO"_h, &ReadParticle_COLOR_INFO},
    {"SPEED_INFO"_h, &ReadParticle_SPEED_INFO},
    {"SCALE_INFO"_h, &ReadParticle_SCALE_INFO},
    {"ROTATION_INFO"_h, &ReadParticle_ROTATION_INFO},
    {"FORCE_FIELD_INFO"_h, &ReadParticle_FORCE_FIELD_INFO},
    {"UV_INFO"_h, &ReadParticle_UV_INFO},
    {"MODEL_INFO"_h, &ReadParticle_MODEL_INFO},
    {"MOTION_INFO"_h, &ReadParticle_MOTION_INFO},
    {"SHADER_INFO"_h, &ReadParticle_SHADER_INFO},
    {"CUSTOM_SHADER_INFO"_h, &ReadParticle_CUSTOM_SHADER_INFO},
    {"VERTEX_INFO"_h, &ReadParticle_VERTEX_INFO},
    {"WIND_INFO"_h, &ReadParticle_WIND_INFO},
    {0, nullptr},
}));
// Must follow g_particleRows, whose storage and size it is made from.
constinit TagDispatchTable g_particleTable = MakeSortedTagTable(g_particleRows);
const char* const kParticleTagNames[] = {
    "PARTICLE_NODE_INFO_BGN",
    "PARTICLE_NODE_INFO_END",
    "PARTICLE_NODE_INFO",
    "PARTICLE_INFO_BGN",
    "PARTICLE_INFO_END",
    "EMITTER_INFO",
    "MATERIAL_INFO",
    "SHAPE_INFO",
    "LIFE_TIME_INFO",
    "COLOR_INFO",
    "SPEED_INFO",
    "SCALE_INFO",
    "ROTATION_INFO",
    "FORCE_FIELD_INFO",
    "UV_INFO",
    "MODEL_INFO",
    "MOTION_INFO",
    "SHADER_INFO",
    "CUSTOM_SHADER_INFO",
    "VERTEX_INFO",
    "WIND_INFO",
};
// Here 21 names stand against 22 rows, the last written one being the nameless closing row.
static_assert(std::size(kParticleTagNames) + 1 == std::size(g_particleRows));
TagCatalogueEntry g_particleCatalogue{"particle definitions", &g_particleTable, kParticleTagNames,
                                      static_cast<uint16_t>(std::size(kParticleTagNames))};
const TagCatalogueRegistrar kParticleRegistrar(g_particleCatalogue);

}  // namespace

// Callable at any time, even before main, because the table is constant-initialised and does not
// depend on the registrar having run.
TagDispatchTable& GetParticleTagTable() {
    return g_particleTable;
}

}  // namespace varo
