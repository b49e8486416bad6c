// The field's answers to the options screen (IOptionRuntime, game/menu/options/option_runtime.h): the
// voice banks, the title screen's menu camera and the running generated dungeon.
#include "game/camera/camera_ctrl_menu.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/world_services.h"
#include "game/menu/options/option_runtime.h"

namespace vesk {
namespace option_runtime_field_detail {

class COptionRuntimeField final : public IOptionRuntime {
public:
    bool ReloadVoiceBanks() const override { return vesk::ReloadVoiceBanks(); }
    bool SetMenuCamera(uint32_t settingHash) const override { return vesk::SetMenuCamera(settingHash); }
    bool EndMenuCamera() const override { return vesk::EndMenuCamera(); }
    bool IsGeneratedDungeonRunning(uint32_t dungeonId) const override {
        const RandomDungeonManager& dungeon = GetRandomDungeonState();
        return dungeon.floor != nullptr && dungeon.dungeonId == dungeonId;
    }
};

const COptionRuntimeField g_optionRuntimeField;
const SeamLink<IOptionRuntime> g_optionRuntimeFieldLink(g_optionRuntimeField);

}  // namespace option_runtime_field_detail
}  // namespace vesk
