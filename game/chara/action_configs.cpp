// The bound action configurations (see action_configs.h).
#include "game/chara/action_configs.h"

#include "engine/file/res_request.h"
#include "game/data/act_cfg.h"

namespace vesk {

namespace action_configs_detail {
// Shares action configurations by path: BindActionConfig requests the file and takes a reference,
// and SetupActionConfig fills the object from the loaded bytes.
bool SetupActionConfig(varo::CResBase* resource, uint8_t allocatorId, void* data, uint32_t size) {
    return static_cast<CActCfg*>(resource)->Setup(allocatorId, data, size);
}
}  // namespace action_configs_detail

CActCfg* BindActionConfig(const char* path, uint8_t areaId) {
    CActCfg* config = varo::RequestResource<CActCfg, &action_configs_detail::SetupActionConfig>(path, areaId);
    if (config != nullptr) config->AddRef();
    return config;
}

bool IsActionConfigLoading(const CActCfg* config) {
    return config != nullptr && config->IsLoadPending();
}

// Each successful bind needs one release; nulling the caller's pointer makes a second call on it
// do nothing.
void ReleaseActionConfig(CActCfg*& config) {
    if (config == nullptr) return;
    config->DecRef();
    config = nullptr;
}

}  // namespace vesk
