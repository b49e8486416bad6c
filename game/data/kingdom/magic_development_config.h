// GDSMagicDevelopmentConfig (root slot "MagicDevelopmentConfig"): the magic recipes (five
// material pairs each) and the developable magic entries linked to them. Loaded in place; the
// development menus ask for a recipe's materials by its position.
#pragma once

#include <cstdint>

#include "engine/file/res_data.h"
#include "game/data/kingdom/develop_info_list.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

class GDSMagicDevelopmentConfig final : public DevelopInfoListConfig {
public:
    static constexpr const char* kClassName = "vesk::GDSMagicDevelopmentConfig";
    // "MAGIC_DEV_INFO" by its first value; "MAGIC_DEV_CFG" by its id (both scanned).
    const DevelopInfoRecord* FindMagicDev(uint32_t id) const { return FindInfo(id); }
    const DevelopEntryRecord* FindMagicDevCfg(uint32_t id) const { return FindEntry(id); }
    static varo::ResDataLoadFn GetLoadCallback();
};

bool LoadMagicDevelopmentConfig(GDSMagicDevelopmentConfig* table, uint8_t areaId, const void* data,
                                uint32_t size);

int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_CFG(varo::CParamCursor& cursor);
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_CFG_REF_INFO(varo::CParamCursor& cursor);
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_INFO(varo::CParamCursor& cursor);
int32_t ReadMagicDevelopmentConfig_MAGIC_DEV_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
