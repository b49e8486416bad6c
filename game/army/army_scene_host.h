// What the army battle's in-battle states ask of the scene level above them: the menu scene
// (briefing, in-battle menus) and the event scene, started through the scene manager and
// followed by reference. The scene module answers through a seam (game/system/seam.h); without
// an answer no scene is made and the states go on as if each scene had ended at once.
#pragma once

#include <cstdint>

namespace vesk {

// A scene made for an army state: its name hash and slot; slot 0xFF is none.
struct ARMY_SCENE_REF {
    uint32_t handle = 0;
    uint8_t slot = 0xFF;
};

// One start parameter of the menu scene: {type, value} (type 0 empty, 1 and 2 integers).
struct ARMY_SCENE_PARAM {
    uint32_t type = 0;
    uint32_t value = 0;
};
inline constexpr uint32_t kArmySceneParamCount = 8;

// What an army battle event asks of the frame around it (its environment record; all 0 when the
// event has none): kind 1 plays in the field, `menuMode` 1 keeps the army's display up, `fadeOut`
// fades to black before and back after, the two stop bytes fade the music or the second channel
// out as the event begins, `keepFieldFlags` keeps the field's action marks (cleared otherwise),
// the two end bytes bring the music or the second channel back as it ends, `recalcCamera` sets
// the camera afresh after it.
struct ARMY_EVENT_ENV {
    uint8_t kind = 0;
    uint8_t menuMode = 0;
    uint8_t fadeOut = 0;
    uint8_t stopBgmAtStart = 0;
    uint8_t stopSubAtStart = 0;
    uint8_t keepFieldFlags = 0;
    uint8_t stopBgmAtEnd = 0;
    uint8_t stopSubAtEnd = 0;
    uint8_t recalcCamera = 0;
};

class IArmySceneHost {
public:
    virtual ARMY_EVENT_ENV FindEventEnv(uint32_t eventId) const = 0;
    virtual ARMY_SCENE_REF CreateMenuScene(const ARMY_SCENE_PARAM* params) const = 0;
    virtual ARMY_SCENE_REF CreateEventScene() const = 0;
    // While the scene manager exists and the reference's slot still holds that scene.
    virtual bool IsSceneRunning(const ARMY_SCENE_REF& ref) const = 0;
    // The event scene asked to start (once) and whether it reports ready; true without one.
    virtual bool StartEventScene(const ARMY_SCENE_REF& ref) const = 0;
    // The world's announcement log brought up to date (nothing without a world).
    virtual void RefreshAnnounceLog() const = 0;

protected:
    ~IArmySceneHost() = default;
};

// The main menu's army marks, as the states set and read them (the heads-up screen itself is
// army_battle_hud.h). They stand here until the main menu's army pages keep them.
struct ArmyBattleMenuRecord {
    uint8_t briefingRunning = 0;  // the main menu runs the briefing
    uint8_t briefingEnded = 0;  // the main menu reported the briefing's end
    uint8_t armyFlag = 0;  // the main menu was opened from an army battle
    uint8_t closeRequested = 0;  // the main menu was marked to close
    uint8_t battleEnded = 0;  // the last battle was torn down (cleared by the next briefing)
};
ArmyBattleMenuRecord& GetArmyBattleMenuRecord();
// The main menu's army-battle flag: set when the fight opens the briefing page over itself.
uint8_t GetMainMenuArmyFlag();
void SetMainMenuArmyFlag(uint8_t flag);

}  // namespace vesk
