// CSceneTitle: the title, created by the main scene once the start-up data has loaded and by
// the return to the title. It runs CTitleStateMachine from state 1 on every creation: the first
// title after start-up checks the system save and plays the logos, the auto-save notice and the
// unseen patch notes (1, 2, 10, 13), later ones go straight to the title menu (1, 3). The title
// menu's script writes the next state into the named value "TitleNextState"; the end state (9)
// removes the title and creates "SceneRpg", or loads the save slot the load menu's script wrote
// into "SaveLoadMenu_LoadSlot". Main thread only.
#pragma once

#include <cstdint>

#include "game/scene/scene.h"
#include "game/scene/state_machine.h"

namespace vesk {

class CSceneTitle;

class CTitleStateMachine final : public IStateMachine<CSceneTitle> {
public:
    State* MakeState(uint8_t number) override;
};

enum TitleState : uint8_t {
    kTitleInit = 1,
    kTitleLogo = 2,
    kTitleMain = 3,
    kTitleMovie = 4,
    kTitleLoadMenu = 5,
    kTitleGameStart = 6,
    kTitleOptionMenu = 7,
    kTitleLicence = 8,
    kTitleEnd = 9,
    kTitleSaveMessage = 10,
    kTitleEndUserLicense = 11,
    kTitleShowReleaseNotes = 13,
    kTitleTransStore = 14,
};

class CSceneTitle final : public CGameScene {
public:
    using DrawCallback = void (*)(void* user);

    CSceneTitle();
    void OnStart() override;
    void OnEnd() override;
    void UpdatePhase2(float dt) override;
    void UpdatePhase80(float dt) override;

    uint32_t m_menuWindowId;
    uint32_t m_menuLayout;
    uint32_t m_savedCursor = 0;
    uint8_t m_loadRequest = 0;
    int32_t m_loadSlot = -1;
    DrawCallback m_drawCallback = nullptr;
    void* m_drawUser = nullptr;
    CTitleStateMachine m_machine;
    float m_stateTimer = 0.0f;
    uint8_t m_regionFlag = 0;
    uint8_t m_agreementAccepted = 0;
};

// Any mouse button down, the first pad's input, or any key down.
bool IsAnyInputPressed();

// When the system save cannot be written even when written anew (the save folder is read-only,
// is a file, or is full), the title asks the player whether to try again or to play on without
// saving: it never asks again and again without a way out. A run with nobody to answer (the
// headless program) installs a stop instead, called with the save folder; null: ask.
using SystemSaveUnwritableStop = void (*)(const char* saveFolder);
void SetSystemSaveUnwritableStop(SystemSaveUnwritableStop stop);

// The fades of the title (slot 0 timed, slot 2 set at once).
void TitleFadeIn(float time);
void TitleFadeOut(float time);
bool IsTitleFadeDone();

// The system data's agreement flag and update-note mask ("EulaAgree", "NotifiedUpdateInfo") as
// the title reads and writes them; without the system data part a run-local stand-in.
bool GetSystemAgreementFlag();
void SetSystemAgreementFlag(bool accepted);
uint32_t* GetSystemPatchNoteMask();

}  // namespace vesk
