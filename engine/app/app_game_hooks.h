// What only the game knows at start-up and teardown, handed to the engine in one record before
// AppInit: its memory areas, classes, tables and scenes, its menu and sound managers, and the
// values the engine's own steps need from it (physics filters, the store dialog, the node-table
// builder). The engine's step tables name the member each row runs; nothing is installed by
// name. A null member leaves the engine's part of the row alone. The record is copied; the
// functions it points to must live as long as the process.
#pragma once

#include <cstdint>

#include "engine/model/node_table_hook.h"
#include "engine/object/manager_types.h"
#include "platform/physics/physics_events.h"
#include "platform/physics/physics_filter.h"

namespace varo {

class CRenderPipeline;
class IStoreDialog;
class IEventController;

using AppStepFn = bool (*)();
using AppTermFn = void (*)();

struct AppGameHooks {
    // ---- Start-up: each answers whether its work succeeded; it runs after the engine's part of
    // the same row, and the row decides what a failure means.
    AppStepFn memoryAreas = nullptr;  // "MemoryAreas"
    AppStepFn holdFuncs = nullptr;  // "HoldFuncs"
    AppStepFn gameSystems = nullptr;  // "ColorObjects", after the colour-object manager
    AppStepFn sceneManager = nullptr;  // "SceneManager"
    AppStepFn menuController = nullptr;  // "MenuController", after its component type
    AppStepFn letterBox = nullptr;  // "LetterBox"
    AppStepFn mapRenderTarget = nullptr;  // "MapRenderTarget"
    AppStepFn soundManager = nullptr;  // "SoundManager"
    AppStepFn movieObjects = nullptr;  // "Movies": the movie object list, between its two types
    AppStepFn effectControllers = nullptr;  // "EffectControllers": the game's effect controllers
    AppStepFn displayHost = nullptr;  // "MainRenderTarget", once the target set exists
    AppStepFn naviManager = nullptr;  // "NaviManager": the navigation meshes' search queue
    AppStepFn firstScene = nullptr;  // "FirstScene"
    AppStepFn mainComponentSetUp = nullptr;  // "MainComponentSetUp"

    // ---- Teardown: each runs before the engine's part of the same row; safe on what was never
    // made and safe twice.
    AppTermFn scenesTerm = nullptr;  // "Scenes"
    AppTermFn menuControllerTerm = nullptr;  // "MenuController"
    AppTermFn renderTargetRecordTerm = nullptr;  // "RenderTargetRecord"
    AppTermFn gameListsTerm = nullptr;  // "GameLists"
    AppTermFn soundTerm = nullptr;  // "Sound"
    AppTermFn glyphsTerm = nullptr;  // "RandomAndGlyphs"
    AppTermFn naviManagerTerm = nullptr;  // "NaviManager"
    AppTermFn displayHostTerm = nullptr;  // "RenderDevice"
    AppTermFn memoryAreasTerm = nullptr;  // "MemoryAreas"

    // ---- Values the engine's own steps take from the game.
    // "MessageTable": the model set-up's node-table builder.
    NodeTableHookFn nodeTableBuilder = nullptr;
    // "Events": the game's event controller, bound once its component types exist (released by
    // the teardown's "Scenes" row, after the scenes).
    IEventController* eventController = nullptr;
    // "PlatformServices": the store dialog, made once the store has started (null: none).
    IStoreDialog* (*storeDialog)() = nullptr;
    // "PhysX": the collision filter shader and the callback objects of the physics scene.
    plat::physics::FilterShader physicsFilterShader = nullptr;
    plat::physics::SimulationFilterCallback* physicsFilterCallback = nullptr;
    plat::physics::SimulationEventCallback* physicsEventCallback = nullptr;
    // The frame's scene requests, worked off once per frame before the first component phase
    // (the engine frame services' scene step).
    void (*sceneRequests)() = nullptr;
    // The game's sound step right after the engine sound manager's update (null: none).
    void (*afterSoundUpdate)() = nullptr;
    // The collision manager's phase work (the game's collision bodies).
    ManagerWorkFn collisionWork = nullptr;
    // The main and end components' phase 0x8 work before the pipeline's own.
    void (*mainPhase8Before)(CRenderPipeline& block) = nullptr;
    void (*endPhase8Before)(CRenderPipeline& block) = nullptr;
    // The map-after stage's ground decals (after the projected-effect passes).
    void (*mapAfterDecals)(CRenderPipeline& block) = nullptr;
    // "KbGaijiConfig": loads the keyboard glyph table from the bytes of its file (which the engine
    // reads and frees); null: the file is only read.
    bool (*keyboardGlyphs)(const void* data, uint32_t size) = nullptr;
    // Whether a save request is running: a quit waits for it (null: never).
    bool (*saveRequestRunning)() = nullptr;
    // The display's size lists changed: 0 when the screen fell back to a window, 3 otherwise (the
    // game's options screen takes the mode while it is open; null: nobody is told).
    void (*optionScreenMode)(int32_t mode) = nullptr;
};

// Hands the game's record to the engine (before AppInit; again only to replace it whole, as
// tests do). The frame-stage members take effect at once.
void SetAppGameHooks(const AppGameHooks& hooks);
const AppGameHooks& GetAppGameHooks();

}  // namespace varo
