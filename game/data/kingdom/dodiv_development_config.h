// GDSDodivDevelopmentConfig (root slot "DodivDevelopmentConfig"): the secret-art development
// recipes (five material pairs each) and the developable entries linked to runs of them. Loaded
// in place on the shared information-list base; the development menus ask for a recipe's
// materials by its position.
#pragma once

#include <cstdint>

#include "engine/file/res_data.h"
#include "game/data/kingdom/develop_info_list.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

class GDSDodivDevelopmentConfig final : public DevelopInfoListConfig {
public:
    static constexpr const char* kClassName = "vesk::GDSDodivDevelopmentConfig";
    static varo::ResDataLoadFn GetLoadCallback();
};

bool LoadDodivDevelopmentConfig(GDSDodivDevelopmentConfig* table, uint8_t areaId, const void* data,
                                uint32_t size);

int32_t ReadDodivDevelopmentConfig_DODIV_DEV_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_CFG(varo::CParamCursor& cursor);
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_CFG_REF_INFO(varo::CParamCursor& cursor);
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_INFO(varo::CParamCursor& cursor);
int32_t ReadDodivDevelopmentConfig_DODIV_DEV_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
