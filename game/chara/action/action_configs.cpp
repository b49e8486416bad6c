// The bound action configurations (see action_configs.h).
#include "game/chara/action/action_configs.h"

#include "game/data/battle/act_cfg.h"

namespace vesk {

// Passes each call on to the shared request and release functions, adding a null check to the
// loading query; reference counting and loading happen there.
CActCfg* BindActionConfig(const char* path, uint8_t areaId) {
    CActCfg* handle = nullptr;
    RequestActCfg(handle, path, areaId);
    return handle;
}

bool IsActionConfigLoading(const CActCfg* config) {
    return config != nullptr && config->IsLoadPending();
}

void ReleaseActionConfig(CActCfg*& config) {
    ReleaseActCfgRef(config);
}

}  // namespace vesk
