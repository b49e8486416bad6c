// The orb-up presentation of the layer scripts ("funcLuaMenuCommand"): one step per call on a layer
// of the calling screen, which is shown, plays "Open" of the default set and is hidden again once
// that has ended. A missing layer changes nothing; a layer that cannot animate finishes at once.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/save/orb_mission_state.h"

namespace vesk::cmd_menu {
namespace orb_up_cmd_detail {

using varo::operator""_h;

// The presented layer as the orb mission state's menu part; the show and hide bit is bit 6.
class OrbUpLayerPart final : public IOrbMissionMenuPart {
public:
    explicit OrbUpLayerPart(varo::CMenuLayerObject& layer) : m_layer(layer) {}
    void SetShown(bool shown) override { m_layer.SetHidden(shown, varo::CMenuLayerObject::kBitListHidden); }
    void PlayOpen() override { m_layer.PlayAnimation("Open"_h, 0, "Default"_h); }
    bool IsOpenPlaying() const override {
        if (m_layer.GetModelObject() == nullptr || m_layer.GetMenuAnimation() == nullptr) return false;
        return !m_layer.IsAnimationEnd(m_layer.FindAnimationIndex("Open"_h), 0, "Default"_h);
    }

private:
    varo::CMenuLayerObject& m_layer;
};

}  // namespace orb_up_cmd_detail

bool CMND_PLAY_ORBUP_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    if (layer == nullptr) return true;
    const uint32_t value = static_cast<uint32_t>(context->GetInt(1));
    const bool restart = argumentCount >= 3 && context->GetBool(2);
    orb_up_cmd_detail::OrbUpLayerPart part(*layer);
    PlayOrbMissionOpen(GetOrbMissionState(), &part, value, restart);
    return true;
}

}  // namespace vesk::cmd_menu
