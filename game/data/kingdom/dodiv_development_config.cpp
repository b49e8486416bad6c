// The secret-art development file's readers and in-place loader, on the shared information-list
// readers. The closing entries take nothing and answer 1 even outside a load.
#include "game/data/kingdom/dodiv_development_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/funya_facility_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using DodivContext = TDevelopInfoListContext<"DodivDevelopmentConfigContext"_h>;

// Connects the secret-art file's entries to the shared information-list readers, which do the
// reading and keep a separate position for each of the two lists. The context kind sets this load
// apart from those of other tables; outside it ContextOf gives null and the shared readers answer
// 0. The information records have to be read before the entries that link to them.
DodivContext* ContextOf(varo::CParamCursor& cursor) {
    return ImageOf<DodivContext>(cursor);
}

bool LoadDodivCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadDodivDevelopmentConfig(static_cast<GDSDodivDevelopmentConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadDodivDevelopmentConfig_DODIV_DEV_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return develop_info_list::OpenEntries(ContextOf(cursor), cursor);
}
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_CFG(varo::CParamCursor& cursor) {
    return develop_info_list::ReadEntry(ContextOf(cursor), cursor);
}
// The entries stay in file order, since nothing is done to the list here.
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_CFG_LIST_END(varo::CParamCursor&) {
    return 1;
}
// Belongs directly after its DODIV_DEV_CFG entry, because the link goes to the entry read last.
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_CFG_REF_INFO(varo::CParamCursor& cursor) {
    return develop_info_list::LinkEntry(ContextOf(cursor), cursor);
}
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return develop_info_list::OpenInfos(ContextOf(cursor), cursor);
}
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_INFO(varo::CParamCursor& cursor) {
    return develop_info_list::ReadInfo(ContextOf(cursor), cursor);
}
// The information list must not be reordered: entries hold pointers into it, and materials are
// asked for by position.
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}

bool LoadDodivDevelopmentConfig(GDSDodivDevelopmentConfig* table, uint8_t areaId, const void* data,
                                uint32_t size) {
    return LoadInPlaceTable<DodivContext>(table, areaId, data, size, GetDodivDevelopmentConfigTagTable(),
                                          {false, false});
}

varo::ResDataLoadFn GDSDodivDevelopmentConfig::GetLoadCallback() {
    return &LoadDodivCallback;
}

}  // namespace vesk
