// The random dungeon's heads-up display, the screen "random_dungeon_menu" (CMenuRandomDungeon):
// it keeps the values the game writes (dungeon name, floor, danger level and gauge in tenths,
// momodama, floor topic, compass state, notices), each with the last value its layer script
// accepted, and hands every changed value to the script's function until the script takes it (a
// refused value is sent again on the next frame; the others are sent once). The menu controller
// makes the screen as this class and steps it each frame while it is open. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/menu/lua_menu_object.h"

namespace vesk {

inline constexpr uint32_t kRandomDungeonMenuName = varo::ConstCrc32("random_dungeon_menu");

class CMenuRandomDungeon final : public CLuaMenuObject {
public:
    // A value the game writes and the one the script last took.
    template <class T>
    struct Shown {
        T value{};
        T shown{};
        bool Changed() const { return value != shown; }
    };
    struct Values {
        Shown<uint32_t> dungeonName;
        Shown<uint32_t> topic;
        Shown<int32_t> momodama;
        Shown<int16_t> gaugeTenths;
        Shown<uint8_t> floor;
        Shown<uint8_t> dangerLevel;
        uint8_t holdCompass = 0;
        Shown<uint8_t> compassOn;
        Shown<uint8_t> notice;
        uint8_t floorInfo = 0;
        uint8_t dirty = 0;
    };

    ~CMenuRandomDungeon() override { Term(); }
    // The values cleared, the layer script released; not ready.
    void Term() override;
    // The layer script's step, the hold-compass call, then a refresh while values are dirty.
    void Step() override;
    void OnSetupLayer() override { m_ready = 1; }

    // The values to the layer script in order (floor, level, momodama, name, topic, gauge,
    // compass, notice); false when not ready or a value was refused.
    bool RefreshHud();
    void OpenFloorInfoNotice(uint8_t value);
    void RequestHoldCompassGuide() { m_values.holdCompass = 1; }

    Values& GetValues() { return m_values; }
    const Values& GetValues() const { return m_values; }
    bool IsReady() const { return m_ready != 0; }

private:
    template <class T>
    bool Send(Shown<T>& value, const char* function, const varo::ScriptValue& argument);

    Values m_values;
    uint8_t m_ready = 0;
};

// The screen object while "random_dungeon_menu" is open, else null.
CMenuRandomDungeon* GetRandomDungeonMenu();
// Opens the screen; true when it is open afterwards.
bool OpenRandomDungeonMenu();

// (The screen's values from the dungeon's state: UpdateRandomDungeonHud, game/map/dungeon/random_dungeon_state.h.)
void OpenFloorInfoNotice(uint8_t value);
void RequestHoldCompassGuide();

// The map panel: a 2D vector longer than the radius is scaled to it (true), else left (false).
bool ClampVector2(const float (&vector)[2], float radius, float (&out)[2]);
struct MapPanelFrame {
    float origin[2] = {};
    float zoom = 1.0f;
    float width = 1.0f;
    float height = 1.0f;
    float scale[2] = {1.0f, 1.0f};
    float factor[2] = {1.0f, 1.0f};
};
void WorldToPanel(const MapPanelFrame& panel, const float (&world)[3], float (&out)[2]);

}  // namespace vesk
