// The random dungeon's heads-up display: the values, their hand-over to the layer script, and
// the game's writes.
#include "game/menu/map/menu_random_dungeon.h"

#include <cmath>

#include "engine/foundation/float_convert.h"
#include "game/data/loaded_table.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"

namespace vesk {
// Value and shown both return to zero, so nothing counts as changed until the game writes again.
// With m_ready at 0, RefreshHud refuses to send until OnSetupLayer has run once more.
void CMenuRandomDungeon::Term() {
    m_values = Values{};
    m_ready = 0;
    CLuaMenuObject::Term();
}

void CMenuRandomDungeon::Step() {
    CLuaMenuObject::Step();
    // A hold request made before the layer is set up stays pending, because the flag is cleared
    // only inside this block. Once ready it is cleared even if the script lacks the function, so
    // one request makes at most one call.
    if (m_ready != 0 && m_values.holdCompass != 0) {
        if (HasLayerScript() && GetLayerScript().HasFunction("HoldCompassGuide")) {
            GetLayerScript().Call("HoldCompassGuide", nullptr, 0, nullptr, 0);
        }
        m_values.holdCompass = 0;
    }
    // The dirty flag survives a false answer, so both a refused value and a refresh attempted
    // before set-up are tried again on the next step.
    if (m_values.dirty != 0 && RefreshHud()) m_values.dirty = 0;
}

// Only an accepted call moves shown up to value. In the default case the value still counts as
// changed, yet the true answer keeps it from holding the dirty flag.
template <class T>
bool CMenuRandomDungeon::Send(Shown<T>& value, const char* function, const varo::ScriptValue& argument) {
    if (!value.Changed()) return true;
    switch (CallLayerFunction(function, &argument, 1)) {
        case LayerCall::kAccepted:
            value.shown = value.value;
            return true;
        case LayerCall::kRefused:
            return false;
        default:
            return true;  // a layer without a script skips the value
    }
}

bool CMenuRandomDungeon::RefreshHud() {
    if (m_ready == 0) return false;
    Values& v = m_values;
    bool ok = true;
    // Send stands left of && on purpose: with ok first, one refusal would short-circuit and skip
    // the values after it.
    ok = Send(v.floor, "UpdateFloorNum", Number(v.floor.value)) && ok;
    ok = Send(v.dangerLevel, "UpdateDangerLv", Number(v.dangerLevel.value)) && ok;
    ok = Send(v.momodama, "UpdateMomoDamaNum", Integer(v.momodama.value)) && ok;
    ok = Send(v.dungeonName, "UpdateDungeonName", Unsigned(v.dungeonName.value)) && ok;
    ok = Send(v.topic, "UpdateFloorTopicsName", Unsigned(v.topic.value)) && ok;
    ok = Send(v.gaugeTenths, "UpdateDangerGaugeRateNum", Number(v.gaugeTenths.value)) && ok;
    ok = Send(v.compassOn, "UpdateCompassGuide", Number(v.compassOn.value)) && ok;
    // A nonzero floorInfo turns the notice into a floor info call. After OpenFloorInfoNotice(1),
    // value 1 differs from shown 0, "OpenFloorInfo" gets 1, and acceptance puts notice and
    // floorInfo back to 0.
    if (v.notice.Changed()) {
        const bool floorInfo = v.floorInfo != 0;
        const varo::ScriptValue argument = Number(floorInfo ? v.floorInfo : v.notice.value);
        const LayerCall answer = CallLayerFunction(floorInfo ? "OpenFloorInfo" : "OpenTelop", &argument, 1);
        if (answer == LayerCall::kRefused) return false;
        if (answer == LayerCall::kAccepted) {
            v.notice.shown = v.notice.value;
            // A notice of 1 is forgotten once shown, so the next one is sent again.
            if (v.notice.value == 1) v.notice = Shown<uint8_t>{};
            if (v.floorInfo == 1) v.floorInfo = 0;
        }
    }
    return ok;
}

void CMenuRandomDungeon::OpenFloorInfoNotice(uint8_t value) {
    m_values.notice.value = 1;
    m_values.floorInfo = value;
    m_values.dirty = 1;
}

CMenuRandomDungeon* GetRandomDungeonMenu() {
    // The controller makes the screen of this name as this class.
    CMenuController* controller = GetMenuController();
    return controller != nullptr ? static_cast<CMenuRandomDungeon*>(controller->FindScreen(kRandomDungeonMenuName)) : nullptr;
}

bool OpenRandomDungeonMenu() {
    return OpenMenuScreen(kRandomDungeonMenuName, 0);
}


void OpenFloorInfoNotice(uint8_t value) {
    if (CMenuRandomDungeon* menu = GetRandomDungeonMenu()) menu->OpenFloorInfoNotice(value);
}

void RequestHoldCompassGuide() {
    if (CMenuRandomDungeon* menu = GetRandomDungeonMenu()) menu->RequestHoldCompassGuide();
}

// The output is written only when the answer is true. For (3, 4) and radius 2.5 the length is 5,
// the factor 0.5 and the result (1.5, 2).
bool ClampVector2(const float (&vector)[2], float radius, float (&out)[2]) {
    const float length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1]);
    if (!(length > radius) || length <= 0.0f) return false;
    const float s = radius / length;
    out[0] = vector[0] * s;
    out[1] = vector[1] * s;
    return true;
}

// World z is subtracted, so a larger z gives a smaller second coordinate before scaling; world y
// plays no part. With origin 0.5, zoom 2, width 256 and x 64, the first bracket is 0.5 + 0.5 = 1.
void WorldToPanel(const MapPanelFrame& panel, const float (&world)[3], float (&out)[2]) {
    const float w = panel.width != 0.0f ? panel.width : 1.0f;
    const float h = panel.height != 0.0f ? panel.height : 1.0f;
    out[0] = (panel.origin[0] + panel.zoom * world[0] / w) * panel.scale[0] * panel.factor[0];
    out[1] = (panel.origin[1] - panel.zoom * world[2] / h) * panel.scale[1] * panel.factor[1];
}

}  // namespace vesk
