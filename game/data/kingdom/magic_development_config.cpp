// The magic development file's readers and in-place loader. The closing entries take nothing
// and answer 1 even outside a load.
#include "game/data/kingdom/magic_development_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/kingdom_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using MagicDevContext = TDevelopInfoListContext<"MagicDevelopmentConfigContext"_h>;

// Fills the magic development table by handing each tagged entry to the shared develop_info_list
// functions. The loader runs the image against the tag table, and each reader that takes data
// finds its state through the cursor and returns the shared function's answer unchanged. The
// context type carries its own kind hash, which sets it apart from other tables built on the same
// template.
MagicDevContext* MagicContextOf(varo::CParamCursor& cursor) {
    return ImageOf<MagicDevContext>(cursor);
}

// The table must be a GDSMagicDevelopmentConfig, as the downcast is not checked.
bool LoadMagicDevCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMagicDevelopmentConfig(static_cast<GDSMagicDevelopmentConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return develop_info_list::OpenEntries(MagicContextOf(cursor), cursor);
}
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_CFG(varo::CParamCursor& cursor) {
    return develop_info_list::ReadEntry(MagicContextOf(cursor), cursor);
}
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_CFG_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_CFG_REF_INFO(varo::CParamCursor& cursor) {
    return develop_info_list::LinkEntry(MagicContextOf(cursor), cursor);
}
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return develop_info_list::OpenInfos(MagicContextOf(cursor), cursor);
}
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_INFO(varo::CParamCursor& cursor) {
    return develop_info_list::ReadInfo(MagicContextOf(cursor), cursor);
}
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_INFO_LIST_END(varo::CParamCursor&) {
    // Nothing is sorted here: recipes are asked for by position, so reordering them would change
    // which materials a position gives.
    return 1;
}

bool LoadMagicDevelopmentConfig(GDSMagicDevelopmentConfig* table, uint8_t areaId, const void* data,
                                uint32_t size) {
    return LoadInPlaceTable<MagicDevContext>(table, areaId, data, size, GetMagicDevelopmentConfigTagTable(),
                                             {false, false});
}

varo::ResDataLoadFn GDSMagicDevelopmentConfig::GetLoadCallback() {
    // Static, so the callback can be fetched before a table exists.
    return &LoadMagicDevCallback;
}

}  // namespace vesk
