// The tag tables of the shader list and of the shader effect definitions it names.
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "engine/render/shader_tags.h"

#include "engine/config/tag_rows.h"
#include "engine/render/shader_effect.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/foundation/hash.h"
#include "engine/render/shader_library.h"

namespace varo {

// ---- #/shader/shader_list.cfg.bin (readers: CShaderLibrary) ----

namespace {

constinit std::array g_shaderListRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"SHADER_NUM"_h, &CShaderLibrary::ReadShaderNum},
    {"SHADERFX_NUM"_h, &CShaderLibrary::ReadShaderFxNum},
    {"SHADERFX"_h, &CShaderLibrary::ReadShaderFx},
    {"LOAD_VS"_h, &CShaderLibrary::ReadLoadVs},
    {"LOAD_PS"_h, &CShaderLibrary::ReadLoadPs},
    {"LOAD_GS"_h, &CShaderLibrary::ReadLoadGs},
    {"ASYNC_LOAD"_h, &CShaderLibrary::ReadAsyncLoad},
    {0, nullptr},
}));
constinit TagDispatchTable g_shaderListTable = MakeSortedTagTable(g_shaderListRows);
const char* const kShaderListTagNames[] = {
    "SHADER_NUM", "SHADERFX_NUM", "SHADERFX", "LOAD_VS", "LOAD_PS", "LOAD_GS", "ASYNC_LOAD",
};
static_assert(std::size(kShaderListTagNames) + 1 == std::size(g_shaderListRows));
TagCatalogueEntry g_shaderListCatalogue{"#/shader/shader_list.cfg.bin", &g_shaderListTable,
                                        kShaderListTagNames,
                                        static_cast<uint16_t>(std::size(kShaderListTagNames))};
const TagCatalogueRegistrar kShaderListRegistrar(g_shaderListCatalogue);

}  // namespace

TagDispatchTable& GetShaderListTagTable() {
    return g_shaderListTable;
}

// ---- shader effect definitions ----

namespace {

constinit std::array g_shaderEffectRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"SHADERFX_MEMB_NUM"_h, &ReadShaderEffect_SHADERFX_MEMB_NUM},
    {"TEC_BGN"_h, &ReadShaderEffect_TEC_BGN},
    {"TEC_END"_h, &ReadShaderEffect_TEC_END},
    {"PASS_BGN"_h, &ReadShaderEffect_PASS_BGN},
    {"PASS_END"_h, &ReadShaderEffect_PASS_END},
    {"VS"_h, &ReadShaderEffect_VS},
    {"PS"_h, &ReadShaderEffect_PS},
    {"GS"_h, &ReadShaderEffect_GS},
    {"HS"_h, &ReadShaderEffect_HS},
    {"DS"_h, &ReadShaderEffect_DS},
    {"STATE"_h, &ReadShaderEffect_STATE},
    {0, nullptr},
}));
constinit TagDispatchTable g_shaderEffectTable = MakeSortedTagTable(g_shaderEffectRows);
const char* const kShaderEffectTagNames[] = {
    "SHADERFX_MEMB_NUM", "TEC_BGN", "TEC_END", "PASS_BGN", "PASS_END", "VS", "PS", "GS", "HS", "DS", "STATE",
};
static_assert(std::size(kShaderEffectTagNames) + 1 == std::size(g_shaderEffectRows));
TagCatalogueEntry g_shaderEffectCatalogue{"shader effect definitions", &g_shaderEffectTable,
                                          kShaderEffectTagNames,
                                          static_cast<uint16_t>(std::size(kShaderEffectTagNames))};
const TagCatalogueRegistrar kShaderEffectRegistrar(g_shaderEffectCatalogue);

}  // namespace

TagDispatchTable& GetShaderEffectTagTable() {
    return g_shaderEffectTable;
}

}  // namespace varo
