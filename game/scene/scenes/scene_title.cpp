// The title scene and its state machine: the start-up states (system save check, logos, the
// auto-save notice, patch notes) and the states run from the title menu (see scene_title.h).
#include "game/scene/scenes/scene_title.h"

#include <cstdio>
#include <string>

#include "engine/app/app_init.h"
#include "engine/app/store_dialog.h"
#include "engine/file/file_access.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "engine/file/class_path_resources.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/model_requests.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_buffer.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"
#include "engine/menu/menu_object.h"
#include "engine/runtime/error_code.h"
#include "game/data/data_groups.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_loading.h"
#include "game/menu/windows/patch_notes.h"
#include "game/movie/movie_controller.h"
#include "game/object/property_values.h"
#include "game/save/play_controller.h"
#include "game/menu/windows/save_load_menu.h"
#include "game/save/system_save_data.h"
#include "game/scene/scene_creators.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/sound/game_sound_manager.h"
#include "platform/store/store.h"

namespace vesk {
using varo::operator""_h;

namespace scene_title_detail {
// Optional handler for a save folder that refuses the system save. While it is null InitTitleState
// asks the player what to do; once set, it is called with the folder's path and the question is
// not shown.
SystemSaveUnwritableStop g_saveUnwritableStop = nullptr;

// Used only while the game data holds no system data part.
bool g_agreement = false;
uint32_t g_patchNoteMask = 0;

// Carries the player's choice to MainTitleState as the number of the next state. That state
// removes it on entry and again when it reads it, so a choice left from an earlier visit is not
// taken and a new one is taken once.
constexpr uint32_t kTitleNextState = "TitleNextState"_h;
// LoadMenuState only tests whether this property exists and leaves it in place. EndTitleState then
// reads the slot number from it and removes it.
constexpr uint32_t kLoadSlot = "SaveLoadMenu_LoadSlot"_h;
constexpr uint32_t kGeneralWindow = "general_window"_h;

constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// A fade begins at the given colour, not at what the slot shows now. A fade out started on a
// screen that is already black would therefore begin at clear again, so callers that may find it
// black ask Slot0OpaqueOrRunning first.
void FadeSlot0(const float (&from)[4], const float (&to)[4], float time) {
    varo::StartFade(varo::GetFadeSlotSet(), varo::kFadeSlotMain, from, to, time, true);
}
// The screen made transparent or opaque black at once.
void ScreenAtOnce(bool opaque) {
    // A time of 0 makes the change immediate; the starting colour is still passed, as the opposite
    // of the wanted one.
    if (opaque) FadeSlot0(kClear, kBlack, 0.0f);
    else FadeSlot0(kBlack, kClear, 0.0f);
}
// True when the slot is fully black and also while a fade runs in either direction, so a fade in
// under way counts too.
bool Slot0OpaqueOrRunning() {
    const varo::FADE_SLOT_SET* set = varo::GetFadeSlotSet();
    return varo::GetFadeAlpha(set, varo::kFadeSlotMain) >= 1.0f || varo::IsFadeBusy(set, varo::kFadeSlotMain);
}

// The result tells whether the window opened. InitTitleState sets its two-second minimum only
// then, so a window that did not open causes no wait.
bool OpenGeneralWindow() {
    return OpenMenuScreen(kGeneralWindow, 1);
}

void Trace(uint8_t state) {
    TraceSceneState("SceneTitle", state);
}

// The game's music is chosen again for what comes after the title.
void RequestMusicUpdate() {
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->RequestBgmUpdate();
}
}  // namespace scene_title_detail

// The store is chosen anew at each call: the system save data when the game data holds it,
// otherwise the global. SetSystemAgreementFlag chooses in the same way, so both agree as long as
// the data part neither appears nor goes between the calls.
bool GetSystemAgreementFlag() {
    const CSystemSaveData* system = GetSystemSaveDataPart();
    return system != nullptr ? system->m_EulaAgree : scene_title_detail::g_agreement;
}
void SetSystemAgreementFlag(bool accepted) {
    if (CSystemSaveData* system = GetSystemSaveDataPart()) system->m_EulaAgree = accepted;
    else scene_title_detail::g_agreement = accepted;
}
void SetSystemSaveUnwritableStop(SystemSaveUnwritableStop stop) {
    scene_title_detail::g_saveUnwritableStop = stop;
}

// Never null: the pointer leads either into the system save data or to the global. Fetch it again
// for each use rather than keeping it, because which of the two it names depends on the data
// present at the call.
uint32_t* GetSystemPatchNoteMask() {
    CSystemSaveData* system = GetSystemSaveDataPart();
    return system != nullptr ? &system->m_NotifiedUpdateInfo : &scene_title_detail::g_patchNoteMask;
}

void TitleFadeIn(float time) {
    scene_title_detail::FadeSlot0(scene_title_detail::kBlack, scene_title_detail::kClear, time);
}
void TitleFadeOut(float time) {
    scene_title_detail::FadeSlot0(scene_title_detail::kClear, scene_title_detail::kBlack, time);
}
// This says only that no fade is running, not which colour the screen was left in. Code that needs
// the colour must read the alpha as well, as EndTitleState does in its Leave.
bool IsTitleFadeDone() {
    return !varo::IsFadeBusy(varo::GetFadeSlotSet(), varo::kFadeSlotMain);
}

// Tests what is held, not what was newly pressed, so a button kept down from the previous screen
// counts. Callers guard against that with a one-second minimum. Only the first pad is read, and a
// missing device is passed over.
bool IsAnyInputPressed() {
    const varo::CMouse* mouse = varo::GetMouse();
    if (mouse != nullptr && mouse->GetHeldButtons() != 0) return true;
    if (const varo::CPadArray* pads = varo::GetFirstPadArray()) {
        const varo::CPad* pad = pads->GetPad(0);
        if (pad != nullptr && pad->GetHeld() != 0) return true;
    }
    const varo::CKeyboard* keyboard = varo::GetKeyboard();
    return keyboard != nullptr && keyboard->IsAnyKeyOn();
}

namespace scene_title_detail {
using Context = StateStepContext<CSceneTitle>;
using State = ISceneState<CSceneTitle>;

// ---- 1: the system save, the slot scan and the title menu's layout.
class InitTitleState final : public State {
public:
    void Enter(Context&) override {
        Trace(kTitleInit);
        EnableMenuControl();
        // The request is started here but looked at only in step 1, which waits until the play
        // controller is no longer busy and then reads its error. The steps before it only bring up
        // the window.
        StartSystemSaveRequest(1);
        SetEventFadeAtOnce(true);
        m_rewritten = false;
        m_step = 0;
        m_delay = 1;
    }
    bool Update(Context& c) override {
        switch (m_step) {
            case 0:
                // With m_delay at 1 the first Update counts down to 0 and returns, and the second
                // reaches -1 and goes on, so exactly one Update passes before the window is
                // opened.
                if (--m_delay >= 0) return false;
                // Black left in the slot, or a fade still running, is replaced by a transparent
                // screen so the window can be seen.
                if (Slot0OpaqueOrRunning()) ScreenAtOnce(false);
                if (OpenGeneralWindow()) m_minimum = 2.0f;
                m_step = 1;
                return false;
            case 1:
                if (IsMenuScreenOpen(kGeneralWindow)) {
                    // The window stays for at least two seconds even when the save ends sooner, so
                    // that it does not just flash up. The busy test below then holds it longer if
                    // the request needs more time. With no window open the countdown is skipped.
                    m_minimum -= c.deltaTime;
                    if (m_minimum >= 0.0f) return false;
                    m_minimum = 0.0f;
                }
                if (IsPlayControllerBusy()) return false;
                CloseMenuScreen(kGeneralWindow);
                if (GetPlayController().error != 0) {
                    // The error is cleared before either way on, because the next pass through
                    // this step reads the same field: a stale value would make a successful second
                    // write look like another failure.
                    ClearPlayControllerError();
                    // Written anew and failed again (the save request has tried twice itself):
                    // the folder cannot take it, and writing once more would only fail the same.
                    if (m_rewritten) return AskAfterFailedRewrite();
                    // The system save is missing or unreadable: written anew while the window says so.
                    m_rewritten = true;
                    StartSystemSaveRequest(1);
                    if (OpenGeneralWindow()) m_minimum = 2.0f;
                    return false;
                }
                // The scan fills m_presence while the state keeps running, so that member has to
                // stay in place until step 3 has read it and released the scan.
                m_scan = StartSaveSlotScan(&m_presence);
                m_step = 2;
                return false;
            case kAskStep: {
                m_host.Step();
                // A negative answer means that the player has not chosen yet, so the host is
                // stepped again in the next Update. 0 tries the write again and any other answer
                // goes on without saving.
                const int32_t answer = m_host.GetWindowAnswer();
                if (answer < 0) return false;
                m_host.CloseWindow();
                // m_rewritten stays true, so a retry that fails comes straight back to this
                // question instead of starting another silent rewrite.
                if (answer == 0) {
                    // Try again: the same write, waited for as before.
                    StartSystemSaveRequest(1);
                    if (OpenGeneralWindow()) m_minimum = 2.0f;
                    m_step = 1;
                    return false;
                }
                // Play on without saving: the saves of this run fail as they come, each with its
                // own message, and nothing waits for them.
                std::fprintf(stderr, "title: playing on without saving\n");
                m_scan = StartSaveSlotScan(&m_presence);
                m_step = 2;
                return false;
            }
            case 2:
                if (GetSaveSlotScanStatus(m_scan) == kSaveRequestRunning) return false;
                // Fading out only from a clear, resting screen keeps a black one from flashing
                // clear and a running fade from starting over. Step 3 waits for whichever fade is
                // running.
                if (!Slot0OpaqueOrRunning()) TitleFadeOut(0.2f);
                m_step = 3;
                return false;
            case 3: {
                if (!IsTitleFadeDone()) return false;
                // The presence is read before the scan is released and its handle set back to 0.
                // The answer selects the layout, which is stored in the scene because
                // MainTitleState opens the same window and layout again.
                const bool saves = HasAnySave(m_presence);
                ReleaseSaveSlotScan(m_scan);
                m_scan = 0;
                c.scene->m_menuLayout = TitleLayout(saves);
                OpenMenuScreen(c.scene->m_menuWindowId, 1);
                SetMenuLayerOpen(c.scene->m_menuWindowId, c.scene->m_menuLayout, 0, true);
                m_step = 4;
                return false;
            }
            case 4:
                // The menu is already opened here, behind the black screen, and the state ends
                // only when its layer has loaded.
                if (!IsTitleFadeDone() || IsMenuLayerLoading(c.scene->m_menuWindowId, c.scene->m_menuLayout))
                    return false;
                m_step = 5;
                return false;
            default: return true;
        }
    }
    void Leave(Context& c) override {
        // The flag is read and then cleared, so one request for the logos shows them once. With it
        // set the route is logos, auto-save notice, patch notes, main title; otherwise the main
        // title follows directly.
        const bool logos = GetSceneLogoFlag() != 0;
        SetSceneLogoFlag(0);
        c.nextState = logos ? kTitleLogo : kTitleMain;
    }

    // The layout of the title menu: with or without saves, and the two regional variants.
    static uint32_t TitleLayout(bool saves) {
        const uint8_t region = varo::GetCpkRegionCode();
        const int32_t language = varo::GetGameLanguage();
        if (region == 2 && language == 2) return saves ? "title_menu_us_fr"_h : "title_menu_nosave_us_fr"_h;
        if (region == 3 && language == 1) return saves ? "title_menu_eu_en"_h : "title_menu_nosave_eu_en"_h;
        return saves ? "title_menu"_h : "title_menu_nosave"_h;
    }

    ~InitTitleState() override {
        // The scan is released first, since the presence record belongs to this state and goes
        // away with it. This also covers a title removed in the middle of the scan or of the
        // question.
        ReleaseSaveSlotScan(m_scan);
        m_host.CloseWindow();
    }

private:
    static constexpr uint8_t kAskStep = 10;

    // The folder is named on stderr whoever answers: the box of the failed write speaks of the
    // store's installation folder, which is not where this program keeps its saves.
    bool AskAfterFailedRewrite() {
        const std::string folder = plat::store::GetSaveFolder();
        std::fprintf(stderr, "title: the system save cannot be written to the save folder %s\n", folder.c_str());
        if (g_saveUnwritableStop != nullptr) {
            g_saveUnwritableStop(folder.c_str());
            // m_step is still 1 and the error has been cleared, so the next Update finds no
            // failure and goes on to the slot scan, as if the player had chosen to play without
            // saving.
            return false;  // only reached when the stop lets the run go on
        }
        SaveLoadWindow ask;
        ask.text = "systems_error_save_retry";
        ask.title = "systems_error_save_title_02";
        ask.yesNo = true;
        m_host.OpenWindow(ask);
        // The step number lies outside the normal sequence 0 to 5, so the question is reached from
        // here alone and not by counting on.
        m_step = kAskStep;
        return false;
    }

    CSaveLoadMenuHost m_host;
    bool m_rewritten = false;
    uint8_t m_step = 0;
    int8_t m_delay = 1;
    float m_minimum = 0.0f;
    uint32_t m_scan = 0;
    SAVE_SLOT_PRESENCE m_presence{};
};

// ---- 2: the three logo movies.
class LogoState final : public State {
public:
    static constexpr const char* kMovies[3] = {"common/movie/TQXlogo.usm", "common/movie/CVlogo.usm",
                                               "common/movie/CRIlogo.usm"};
    void Enter(Context& c) override {
        Trace(kTitleLogo);
        // Starting at 5 leaves out the first movie. The scene's constructor sets the flag to 0 for
        // region code 1 and to 1 for every other code.
        m_step = c.scene->m_regionFlag != 0 ? 0 : 5;
    }
    bool Update(Context& c) override {
        if (m_step >= 15) return true;
        // One counter holds both the movie and its step: the quotient by 5 is the movie, the
        // remainder the step. At 7 the second movie (index 1) is in step 2; 15 means that all
        // three are over.
        const uint32_t movie = m_step / 5;
        switch (m_step % 5) {
            case 0:
                m_handle = CreateMovie(kMovies[movie]);
                ++m_step;
                return false;
            case 1:
                // A movie that cannot be opened still runs through the remaining steps, with
                // m_skip set, so its handle is released and the next movie gets its turn. This
                // test comes before the preparing test so that an error cannot be waited on.
                if (GetMovieState(m_handle) == kMovieErrorState) {
                    c.scene->m_stateTimer = 0.0f;  // skipped, never started
                    m_skip = true;
                    ++m_step;
                    return false;
                }
                if (IsMoviePreparing(m_handle)) return false;
                m_skip = false;
                StartMovie(m_handle, 1);
                TitleFadeIn(0.1f);
                // Only the second movie follows the player's music setting: a level of 7 gives a
                // volume of 0.7.
                if (movie == 1) SetMovieVolume(m_handle, static_cast<float>(GetBgmVolumeLevel()) * 0.1f);
                ++m_step;
                return false;
            case 2:
                c.scene->m_stateTimer = 0.0f;
                ++m_step;
                return false;
            case 3: {
                c.scene->m_stateTimer += c.deltaTime;
                if (!m_skip) {
                    // While the fade in runs neither input nor the end of the movie is looked at,
                    // so that the fade out cannot cut into it.
                    if (!IsTitleFadeDone()) return false;
                    const float length = GetMovieLength(m_handle);
                    const float position = GetMoviePosition(m_handle);
                    const bool skipped = IsAnyInputPressed() && c.scene->m_stateTimer >= 1.0f;
                    // The movie is left 0.3 seconds before its end so that the fade out still
                    // plays over moving pictures. Input counts only from the first second on.
                    if (!skipped && !IsMovieFinished(m_handle) && position + 0.3f < length) return false;
                    // The fade lasts what remains less 0.1 seconds, at most 0.1 and never below 0.
                    // With 0.3 seconds left that is 0.2, cut to 0.1; with 0.05 left it is 0, and
                    // the screen turns black at once.
                    float time = length - position - 0.1f;
                    if (time > 0.1f) time = 0.1f;
                    TitleFadeOut(time > 0.0f ? time : 0.0f);
                }
                ++m_step;
                return false;
            }
            default:
                if (!IsTitleFadeDone()) {
                    SetMovieVolume(m_handle, 1.0f - varo::GetFadeAlpha(varo::GetFadeSlotSet(), varo::kFadeSlotMain));
                    return false;
                }
                // The handle is released only when the screen is black, and before the next movie
                // is created, because the decoder has a single movie slot.
                ReleaseMovie(m_handle);
                m_handle = 0;
                ++m_step;
                // Reaching 15 after the third movie ends the state in this same Update; 5 and 10
                // go on with the next movie.
                return m_step >= 15;
        }
    }
    void Leave(Context& c) override {
        ReleaseMovie(m_handle);
        c.nextState = kTitleSaveMessage;
    }

private:
    uint8_t m_step = 0;
    bool m_skip = false;
    uint32_t m_handle = 0;
};

// ---- 10: the auto-save notice, closed after 6 seconds or by input after 1.
class SaveMessageState final : public State {
public:
    static constexpr uint32_t kMenu = "save_message_menu"_h;
    void Enter(Context&) override {
        Trace(kTitleSaveMessage);
        OpenMenuScreen(kMenu, 1);
        m_step = 0;
        m_closing = 0;
    }
    bool Update(Context& c) override {
        switch (m_step) {
            case 0:
                // The notice needs a clear screen, whether the logos left it black or not, and
                // step 1 then waits until its menu has loaded and settled before the time starts
                // to count.
                ScreenAtOnce(false);
                m_step = 1;
                return false;
            case 1:
                if (!IsTitleFadeDone() || IsMenuLoading(kMenu) || IsMenuBusy(kMenu)) return false;
                c.scene->m_stateTimer = 0.0f;
                m_step = 2;
                return false;
            case 2:
                c.scene->m_stateTimer += c.deltaTime;
                // m_closing lets the close be requested once only; later Updates just wait for the
                // menu to go. A button held at 0.5 seconds does nothing yet, but closes the notice
                // if it is still down at 1 second.
                if (m_closing == 0 && (c.scene->m_stateTimer >= 6.0f ||
                                       (c.scene->m_stateTimer >= 1.0f && IsAnyInputPressed()))) {
                    CloseMenuScreen(kMenu);
                    c.scene->m_stateTimer = 0.0f;
                    m_closing = 1;
                }
                if (IsMenuScreenOpen(kMenu)) return false;
                // Black is set at once after the notice has gone, because the next state begins
                // with a fade in from black.
                ScreenAtOnce(true);
                m_step = 4;
                return false;
            default: return true;
        }
    }
    void Leave(Context& c) override { c.nextState = kTitleShowReleaseNotes; }

private:
    uint8_t m_step = 0;
    uint8_t m_closing = 0;
};

// ---- 13: the patch notes not yet seen.
class ShowReleaseNotesState final : public State {
public:
    void Enter(Context&) override {
        Trace(kTitleShowReleaseNotes);
        TitleFadeIn(1.0f);
        m_step = 0;
    }
    bool Update(Context&) override {
        switch (m_step) {
            case 0:
                if (!IsTitleFadeDone()) return false;
                m_step = 1;
                return false;
            case 1:
                // The mask is handed over by pointer, together with the function that opens the
                // window. When no window comes up, step 2 passes straight through in the next
                // Update.
                ShowPatchNote(GetSystemPatchNoteMask(), &OpenNotes);
                m_step = 2;
                return false;
            case 2:
                if (IsMenuScreenOpen(kGeneralWindow)) {
                    // A window that cannot work can never be closed by the player: the notes are
                    // skipped, once it has said which file it lacks.
                    char file[256];
                    // False means that nothing is broken, so the window is showing a page and the
                    // state waits. Only a broken window falls through to the save below, without
                    // waiting for the close to finish.
                    if (!FindBrokenMenuScreenFile(kGeneralWindow, file, sizeof file)) return false;  // a page is open
                    varo::ReportBadData({file, varo::kNoDataOffset, "general_window"},
                                        "the patch notes window cannot work without it; the notes are skipped");
                    CloseMenuScreen(kGeneralWindow);
                }
                // The mask passed in step 1 belongs to the system save data when that exists, so
                // the save has to come after the window is done with. It runs alongside the fade
                // out, and steps 3 and 4 wait for both.
                StartSystemSaveRequest(1);
                TitleFadeOut(1.0f);
                m_step = 3;
                return false;
            case 3:
                if (IsPlayControllerBusy()) return false;
                m_step = 4;
                return false;
            case 4:
                if (!IsTitleFadeDone()) return false;
                m_step = 5;
                return false;
            default: return true;
        }
    }
    void Leave(Context& c) override { c.nextState = kTitleMain; }

private:
    static bool OpenNotes(uint32_t, uint32_t) { return OpenGeneralWindow(); }
    uint8_t m_step = 0;
};

// ---- 3: the title menu over the looping title movie.
class MainTitleState final : public State {
public:
    // The decoder has one movie slot: a title movie still held when the title goes away (or comes
    // back to this state) would keep every later movie from opening.
    ~MainTitleState() override { ReleaseMovie(m_movie); }
    void Enter(Context& c) override {
        Trace(kTitleMain);
        // The state can be entered again after a menu, the store page or a failed load, so any
        // movie still held is given back before UpdateMovie creates a new one.
        ReleaseMovie(m_movie);
        m_movie = 0;
        SetEventFadeAtOnce(true);
        m_menuStep = 0;
        m_movieStep = 0;
        // kTitleMain doubles as "nothing chosen": as long as it stands, UpdateMovie starts the
        // movie over instead of ending the state.
        m_choice = kTitleMain;
        PropertyValues::Remove(kTitleNextState);
        m_window = c.scene->m_menuWindowId;
        m_layout = c.scene->m_menuLayout;
        OpenMenuScreen(m_window, 1);
        SetMenuLayerOpen(m_window, m_layout, 0, true);
        if (CGameSoundManager* sound = GetGameSoundManager()) sound->PlayBgm(nullptr, "bg0001"_h, nullptr, nullptr, false);
        // The menu stays suspended until UpdateMenu finds its layer loaded, so it does not react
        // before it is ready.
        SuspendMenu(m_window, true);
        if (IsTitleInputEnabled()) SetMenuInputEnable(m_window, false);
        OpenMenuScreen("cursor_menu"_h, 1);
    }
    bool Update(Context& c) override {
        // The two halves run side by side and wait for each other through their step fields. The
        // menu goes first, so a choice that moves m_movieStep takes effect in the same Update.
        UpdateMenu();
        return UpdateMovie(c);
    }
    void Leave(Context& c) override {
        const varo::CMenuObject* window = varo::GetMenuObject(m_window);
        const varo::CMenuLayerObject* layer = window != nullptr ? window->FindLayerObject(m_layout, 0) : nullptr;
        // The cursor is read from the live layer and kept in the scene, which outlasts this state.
        // If the window or layer is gone the earlier value stays.
        if (layer != nullptr) c.scene->m_savedCursor = layer->m_cursor;
        c.scene->m_stateTimer = 0.0f;
        SuspendMenu(m_window, true);
        SetEventFadeAtOnce(false);
        // The options keep the music; the store page fades it out sooner than the rest.
        CGameSoundManager* sound = GetGameSoundManager();
        if (sound != nullptr && m_choice != kTitleOptionMenu) sound->StopBgm(m_choice == kTitleTransStore ? 2.0f : 4.0f);
        c.nextState = m_choice;
    }

private:
    void UpdateMenu() {
        switch (m_menuStep) {
            case 0: {
                // Without a working title menu the title can never be left: the game stops, as
                // for a missing boot file, once it has said which file the menu lacks.
                char file[256];
                if (FindBrokenMenuScreenFile(m_window, file, sizeof file)) {
                    varo::ReportBadData({file, varo::kNoDataOffset, "title menu"},
                                        "the title menu cannot work without it, so the game cannot go on");
                    varo::ShowErrorCodeFatal("ErrorCode_Init_NotFoundBootFile"_h);
                    return;  // only reached when a test keeps the process alive
                }
                if (IsMenuLayerLoading(m_window, m_layout) || IsMenuBusy(m_window)) return;
                SuspendMenu(m_window, false);
                // Step 1 has no case of its own: the menu rests here until UpdateMovie has the
                // movie ready and moves it to 2. The movie in turn does not start while the menu
                // is still at 0.
                m_menuStep = 1;
                return;
            }
            case 2: m_menuStep = 3; return;
            case 3: {
                const bool input = IsTitleInputEnabled();
                if (input) SetMenuInputEnable(m_window, true);
                // Without a choice the menu stays in this step and input is enabled again in every
                // Update. This also undoes the disabling below for the choices that leave the menu
                // open.
                if (PropertyValues::Get(kTitleNextState) == nullptr) return;
                const int32_t choice = PropertyValues::GetInt(kTitleNextState);
                // The property is removed as soon as it has been read, otherwise a choice that
                // keeps the menu open would be taken again in the next Update.
                PropertyValues::Remove(kTitleNextState);
                if (input) SetMenuInputEnable(m_window, false);
                if (choice == 12 || choice == kTitleMain) return;  // the menu stays
                m_choice = static_cast<uint8_t>(choice);
                m_menuStep = 4;
                TitleFadeOut(1.0f);
                return;
            }
            case 4:
                m_menuStep = 5;
                // This ends the movie early from whatever step it is in. The last movie step then
                // waits for the fade out, releases the movie and, with m_choice set, ends the
                // state.
                m_movieStep = 5;
                return;
            default: return;
        }
    }
    bool UpdateMovie(Context& c) {
        switch (m_movieStep) {
            case 0:
                m_movie = CreateMovie("common/movie/VSK_title.usm");
                m_movieStep = 1;
                return false;
            case 1:
                // An error counts as ready, so the menu comes up without a moving background
                // instead of waiting for a movie that will not open.
                if (IsMoviePreparing(m_movie) && GetMovieState(m_movie) != kMovieErrorState) return false;
                c.scene->m_stateTimer = 0.0f;
                m_movieStep = 2;
                return false;
            case 2:
                if (m_menuStep == 0) return false;
                if (GetMovieState(m_movie) != kMovieErrorState) StartMovie(m_movie, 1);
                // This frees the menu from its resting step. When the movie loops the menu is
                // already further on, and the test keeps it from being set back.
                if (m_menuStep < 2) m_menuStep = 2;
                TitleFadeIn(1.0f);
                m_movieStep = 3;
                return false;
            case 3:
                if (!IsTitleFadeDone()) return false;
                m_movieStep = 4;
                return false;
            case 4:
                // The loop begins 0.1 seconds before the end: a 60-second movie is given up at
                // 59.9.
                if (!IsMovieFinished(m_movie) && GetMoviePosition(m_movie) + 0.1f < GetMovieLength(m_movie)) return false;
                m_movieStep = 5;
                return false;
            default:
                // The slot is given back only once preparation is over and no fade runs, because a
                // choice can arrive while the movie is still being opened.
                if (IsMoviePreparing(m_movie) || !IsTitleFadeDone()) return false;
                ReleaseMovie(m_movie);
                m_movie = 0;
                m_movieStep = 0;
                return m_choice != kTitleMain;  // otherwise the movie loops
        }
    }

    uint8_t m_movieStep = 0;
    uint8_t m_choice = kTitleMain;
    uint32_t m_movie = 0;
    uint8_t m_menuStep = 0;
    uint32_t m_window = 0;
    uint32_t m_layout = 0;
};

// ---- 4: nothing to show.
class MovieTitleState final : public State {
public:
    void Enter(Context&) override { Trace(kTitleMovie); }
    bool Update(Context&) override { return true; }
    void Leave(Context& c) override { c.nextState = kTitleMain; }
};

// ---- 5: the load menu. The save/load menu's script names the chosen slot in
// "SaveLoadMenu_LoadSlot"; without it the menu was closed and the title menu comes back.
class LoadMenuState final : public State {
public:
    void Enter(Context&) override {
        Trace(kTitleLoadMenu);
        // The screen keeps its mode between openings (the field's save leaves it in save mode),
        // and its list reads it when it sets up: the title's menu always loads.
        GetSaveLoadScreenState().loadMode = 1;
        OpenMenuScreen(kMenu, 1);
        // A slot left from an earlier visit is cleared, since Leave takes the mere presence of
        // this property as a choice.
        PropertyValues::Remove(kLoadSlot);
        m_step = 0;
    }
    bool Update(Context& c) override {
        switch (m_step) {
            case 0:
                if (IsMenuLayerLoading(kMenu, "save_load_list"_h) || IsMenuBusy(kMenu)) return false;
                SetLetterBox(true);
                c.scene->m_stateTimer = 0.0f;
                m_step = 2;
                return false;
            case 2:
                // The menu is not asked for its result here. The state waits until it has closed,
                // and Leave then tells a chosen slot from a cancelled menu by the property.
                if (IsMenuScreenOpen(kMenu)) return false;
                m_step = 3;
                return false;
            default: return true;
        }
    }
    void Leave(Context& c) override {
        const bool chosen = PropertyValues::Get(kLoadSlot) != nullptr;
        if (chosen) {
            DropCurrentMenuInput();
            RequestMusicUpdate();
            // The request makes EndTitleState take its load branch. The slot to load comes from
            // the property, not from m_loadSlot, which is why the property is left set here.
            c.scene->m_loadRequest = 1;
            c.scene->m_loadSlot = 0;
        }
        c.nextState = chosen ? kTitleEnd : kTitleMain;
        SetLetterBox(false);
    }

private:
    static constexpr uint32_t kMenu = "save_load_menu"_h;
    uint8_t m_step = 0;
};

// ---- 7: the options, over the title music the main title left playing.
class OptionMenuState final : public State {
public:
    void Enter(Context&) override {
        Trace(kTitleOptionMenu);
        OpenMenuScreen(kMenu, 1);
        m_step = 0;
    }
    bool Update(Context& c) override {
        switch (m_step) {
            case 0:
                if (IsMenuLayerLoading(kMenu, "option_menu_list"_h) || IsMenuBusy(kMenu)) return false;
                // MainTitleState fades to black before it ends, so the options have to bring the
                // picture back, and do so only when their list has loaded.
                TitleFadeIn(1.0f);
                SetLetterBox(true);
                m_step = 1;
                return false;
            case 1:
                if (!IsTitleFadeDone()) return false;
                c.scene->m_stateTimer = 0.0f;
                m_step = 2;
                return false;
            case 2:
                if (IsMenuScreenOpen(kMenu)) return false;
                m_step = 4;
                return false;
            default: return true;
        }
    }
    void Leave(Context& c) override {
        SetLetterBox(false);
        c.nextState = kTitleMain;
    }

private:
    static constexpr uint32_t kMenu = "option_menu"_h;
    uint8_t m_step = 0;
};

// ---- 11: the end-user agreement. Closing its menu accepts it; the acceptance is saved before
// the auto-save notice and the patch notes run again.
class EndUserLicenseState final : public State {
public:
    void Enter(Context&) override {
        Trace(kTitleEndUserLicense);
        OpenMenuScreen(kMenu, 1);
        m_step = 0;
    }
    bool Update(Context& c) override {
        switch (m_step) {
            case 0:
                ScreenAtOnce(false);
                m_step = 1;
                return false;
            case 1:
                if (!IsTitleFadeDone()) return false;
                m_step = 2;
                return false;
            case 2:
                if (IsMenuScreenOpen(kMenu)) return false;
                // The screen goes black in the Update that finds the menu closed, so nothing is
                // seen while the save runs.
                ScreenAtOnce(true);
                c.scene->m_agreementAccepted = 1;
                // The flag must be set before the request is started, so that the data being saved
                // already holds it. The scene's own copy is updated too, as its constructor read
                // the flag only once.
                SetSystemAgreementFlag(true);
                StartSystemSaveRequest(1);
                m_step = 4;
                return false;
            case 4:
                if (IsPlayControllerBusy()) return false;
                m_step = 5;
                return false;
            default: return true;
        }
    }
    void Leave(Context& c) override { c.nextState = kTitleSaveMessage; }

private:
    static constexpr uint32_t kMenu = "end_user_license_menu"_h;
    uint8_t m_step = 0;
};

// ---- 6: a new game.
class GameStartState final : public State {
public:
    void Enter(Context&) override { Trace(kTitleGameStart); }
    bool Update(Context&) override { return true; }
    void Leave(Context& c) override {
        DropCurrentMenuInput();
        RequestMusicUpdate();
        // 0 sends EndTitleState past its load branch to the creation of a new field scene, even if
        // a slot property were still set.
        c.scene->m_loadRequest = 0;
        c.scene->m_loadSlot = -1;
        c.nextState = kTitleEnd;
    }
};

// ---- 8: the licence notice, until "CMD_LICENSE_ENTER" of "MENU_CTRL". A notice image that
// cannot be loaded leaves the screen without it rather than waiting for it for ever.
// One vertex of the notice quad: position, texture coordinates, colour.
struct LICENCE_VERTEX {
    // The order and the packing matter, because kLayout in MakeQuad names these fields by byte
    // offset: position at 0, uv at 12, colour at 20. Nine floats make the 36 bytes asserted below.
    float position[3];
    float uv[2];
    float color[4];
};
static_assert(sizeof(LICENCE_VERTEX) == 36);
// What the frame's draw of the notice reads.
struct LICENCE_DRAW {
    uint16_t program = 0;  // the "2d" technique's program for the vertex layout
    const varo::CVertexBuffer* vertices = nullptr;
    const varo::CTextureView* notice = nullptr;
};

class LicenceState final : public State {
public:
    static constexpr const char* kTexturePath = "#/menu/title02/title02_01/title02_01_<LG>.q7tx";
    void Enter(Context&) override {
        Trace(kTitleLicence);
        m_step = 0;
        char path[128];
        varo::TextTagArgs tags;
        if (varo::ExpandPathTemplate(path, sizeof path, kTexturePath, &InitTextTagArgs(tags)))
            m_texture = varo::RequestTextureLoad(varo::kAreaConstant, path, false);
        // The state holds its own reference so that the texture stays while the notice is drawn.
        // DropResources gives it back.
        if (m_texture != nullptr) m_texture->AddRef();
    }
    bool Update(Context& c) override {
        switch (m_step) {
            case 0:
                // Only a load still pending is waited for. A texture that is neither loaded nor
                // pending has failed, and the state goes on to the fade in without setting the
                // draw routine.
                if (m_texture != nullptr && !m_texture->IsLoaded() && m_texture->IsLoadPending()) return false;
                if (m_texture != nullptr && m_texture->IsLoaded() && MakeQuad()) {
                    c.scene->m_drawCallback = &SubmitNotice;
                    // The scene now points into this state object, so the pointer has to be
                    // cleared before the state goes away; step 3 does so, and Leave does it again
                    // for any other way out.
                    c.scene->m_drawUser = &m_draw;
                }
                TitleFadeIn(1.0f);
                m_step = 1;
                return false;
            case 1:
                if (!IsTitleFadeDone()) return false;
                c.scene->m_stateTimer = 0.0f;
                m_step = 2;
                return false;
            case 2: {
                const varo::CInputCtrl* control = varo::GetInputCtrlList().Find("MENU_CTRL"_h);
                if (control == nullptr || !control->IsActionOn("CMD_LICENSE_ENTER"_h)) return false;
                TitleFadeOut(1.0f);
                m_step = 3;
                return false;
            }
            case 3:
                if (!IsTitleFadeDone()) return false;
                // Drawing stops here, while the screen is black, and the vertices and the texture
                // are dropped one Update later, so no new draw is submitted in between.
                c.scene->m_drawCallback = nullptr;
                c.scene->m_drawUser = nullptr;
                m_step = 4;
                return false;
            default:
                DropResources();
                return true;
        }
    }
    void Leave(Context& c) override {
        c.scene->m_drawCallback = nullptr;
        c.scene->m_drawUser = nullptr;
        DropResources();
        c.nextState = kTitleMain;
    }
    ~LicenceState() override { DropResources(); }

    // The scene's phase-0x80 routine: the notice's draw handed to the device for this frame.
    static void SubmitNotice(void* user) {
        // Only the address of the record travels with the draw node, as an integer that DrawNotice
        // turns back into a pointer. The record, its vertex buffer and its texture must therefore
        // still exist when the node is drawn.
        if (varo::CDeviceUnit* unit = varo::GetCurrentDeviceUnit())
            unit->AddDrawNode(&DrawNotice, reinterpret_cast<uint64_t>(user), 0);
    }
    // On the frame's draw context: the quad drawn twice, first over a texture of the pipeline
    // block at pixel slot 0, then with the notice in the whole render target; the render state
    // and transforms are given back as they were.
    static void DrawNotice(varo::CDrawContext* context, uint64_t record, uint64_t) {
        const auto* draw = reinterpret_cast<const LICENCE_DRAW*>(record);
        if (context == nullptr || draw == nullptr || draw->vertices == nullptr) return;
        context->SetShader(draw->program);
        // Each push is matched by a pop at the end in reverse order, so the code drawn next finds
        // the state it had. The early return above comes before the first push and so leaves
        // nothing unbalanced.
        context->PushRenderState();
        context->PushTransforms();
        context->SetVertexBuffer(draw->vertices, 0);
        context->SetPixelTextureView(0, &varo::GetRenderPipeline().m_views[varo::kViewWhite]);
        context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
        context->SetPixelTextureView(0, draw->notice);
        // The viewport is reset between the two draws, so the first covers the viewport found on
        // entry and the second the whole target, with the same four vertices.
        context->ResetViewport();
        context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
        // Slot 0 is emptied so that the context does not keep pointing at a texture that this
        // state is about to release.
        context->SetPixelTextureView(0, nullptr);
        context->PopTransforms();
        context->PopRenderState();
    }

private:
    // The "2d" technique's program and the four-vertex strip over the whole screen.
    bool MakeQuad() {
        // The second number of each entry is the byte offset in LICENCE_VERTEX and has to change
        // together with that struct.
        static constexpr varo::VERTEX_DECL_ELEMENT kLayout[3] = {
            {1, 0, 0, 6},  // position, three floats
            {10, 12, 0, 16},  // texture coordinates, two floats
            {8, 20, 0, 2},  // colour, four floats
        };
        // The corners run top left, bottom left, top right, bottom right, the order in which a
        // strip makes two triangles of them. Texture v is 0 at the top edge, where y is 1, so the
        // image stands upright.
        static constexpr LICENCE_VERTEX kQuad[4] = {{{-1.0f, 1.0f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
                                                    {{-1.0f, -1.0f, 0.5f}, {0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
                                                    {{1.0f, 1.0f, 0.5f}, {1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
                                                    {{1.0f, -1.0f, 0.5f}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}};
        varo::CShaderLibrary* library = varo::GetShaderLibrary();
        const uint32_t technique = "2d"_h;
        const varo::SHADER_EFFECT* effect = library != nullptr ? library->GetEffect(library->FindEffect(&technique)) : nullptr;
        // On failure m_draw is left untouched and the caller sets no draw routine, so the notice
        // is missing but the player can still leave the screen. The caller has checked m_texture,
        // which is used below without a test.
        if (effect == nullptr || !m_vertices.Create(varo::kAreaConstant, kQuad, sizeof(LICENCE_VERTEX), 4))
            return false;
        m_draw.program = library->GetProgramIndex(effect, kLayout, 3);
        m_draw.vertices = &m_vertices;
        m_draw.notice = m_texture->GetTexture(0);
        return true;
    }
    void DropResources() {
        if (m_texture != nullptr) m_texture->DecRef();
        m_texture = nullptr;
        // m_draw.vertices serves as the mark that the buffer was created. Resetting the record
        // afterwards makes a repeated call harmless, which matters because the last step, Leave
        // and the destructor all come through here.
        if (m_draw.vertices != nullptr) m_vertices.Release();
        m_draw = LICENCE_DRAW{};
    }
    uint8_t m_step = 0;
    varo::CResTexture* m_texture = nullptr;
    varo::CVertexBuffer m_vertices;
    LICENCE_DRAW m_draw;
};

// ---- 9: the game starts (new game or a save load); 3 after a failed load.
class EndTitleState final : public State {
public:
    void Enter(Context& c) override {
        Trace(kTitleEnd);
        // The status is the result of the state: 0 keeps Update waiting, and 3 both ends it and
        // becomes the number of the next state, the main title.
        m_status = 0;
        SceneParam params[kSceneParamCount];
        for (uint32_t i = 0; i < kSceneParamCount; ++i) params[i] = c.scene->m_params[i];
        if (c.scene->m_loadRequest == 1 && PropertyValues::Get(kLoadSlot) != nullptr) {
            const int32_t slot = PropertyValues::GetInt(kLoadSlot);
            // The slot is taken out before the load is tried, so a failed load does not leave it
            // behind for the next visit.
            PropertyValues::Remove(kLoadSlot);
            if (!LoadSaveSlot(slot)) {
                m_status = 3;
                EnableMenuControl();
            }
            // No field scene is created here after a load request, whether it was accepted or not.
            // If it was, m_status stays 0 and Update goes on watching for an error.
            return;
        }
        // The title ends itself by its own reference, so a scene started on top in the same
        // frame is not the one removed.
        RequestRemoveScene(c.scene->GetRef());
        CreateScene<CSceneRpg>("SceneRpg", params);
    }
    bool Update(Context& c) override {
        // After an error this holds the state until the player has closed the message. The next
        // Update finds the error cleared and m_status at 3, and ends the state.
        if (IsMenuScreenOpen(kGeneralWindow)) return false;
        if (GetPlayController().error == 0) return m_status != 0;
        ClearPlayControllerError();
        EnableMenuControl();
        // The request is withdrawn, so that a later pass through this state does not try the load
        // again.
        c.scene->m_loadRequest = 0;
        c.scene->m_loadSlot = 0;
        if (Slot0OpaqueOrRunning()) ScreenAtOnce(false);
        SetEventFadeAtOnce(true);
        OpenGeneralWindow();  // "systems_error_load_title" / "systems_error_load_msg", kind 14
        m_status = 3;
        return false;
    }
    void Leave(Context& c) override {
        // The main title opens with a fade in from black, so a clear and resting screen is turned
        // black first. A running fade is left alone, and a screen already black needs nothing.
        if (m_status == 3 && IsTitleFadeDone() &&
            varo::GetFadeAlpha(varo::GetFadeSlotSet(), varo::kFadeSlotMain) < 1.0f)
            ScreenAtOnce(true);
        c.nextState = m_status;
    }

private:
    uint8_t m_status = 0;
};

// ---- 14: the platform store page.
class TransStoreState final : public State {
public:
    void Enter(Context&) override {
        Trace(kTitleTransStore);
        m_step = 0;
        TitleFadeOut(2.0f);
    }
    bool Update(Context&) override {
        varo::IStoreDialog* store = varo::GetStoreDialog();
        switch (m_step) {
            case 0:
                if (!IsTitleFadeDone()) return false;
                m_step = 1;
                return false;
            case 1:
                // When there is no store, it is already open or it refuses to open, step 2 is
                // passed over and the state goes on to its end.
                m_step = store != nullptr && !store->IsOpen() && store->Open() ? 2 : 3;
                return false;
            case 2:
                // The dialog may not report itself open directly after Open. Waiting for that
                // first keeps step 3 from taking the moment before it appears for its closing.
                if (store != nullptr && !store->IsOpen()) return false;
                m_step = 3;
                return false;
            case 3:
                if (store != nullptr && store->IsOpen()) return false;
                TitleFadeOut(2.0f);
                m_step = 4;
                return false;
            default: return IsTitleFadeDone();
        }
    }
    void Leave(Context& c) override { c.nextState = kTitleMain; }

private:
    uint8_t m_step = 0;
};
}  // namespace scene_title_detail

// Every state that a Leave or the title menu can name needs a case here; a number without one
// gives null.
CTitleStateMachine::State* CTitleStateMachine::MakeState(uint8_t number) {
    using namespace scene_title_detail;
    switch (number) {
        case kTitleInit: return Build<InitTitleState>();
        case kTitleLogo: return Build<LogoState>();
        case kTitleMain: return Build<MainTitleState>();
        case kTitleMovie: return Build<MovieTitleState>();
        case kTitleLoadMenu: return Build<LoadMenuState>();
        case kTitleGameStart: return Build<GameStartState>();
        case kTitleOptionMenu: return Build<OptionMenuState>();
        case kTitleLicence: return Build<LicenceState>();
        case kTitleEnd: return Build<EndTitleState>();
        case kTitleSaveMessage: return Build<SaveMessageState>();
        case kTitleEndUserLicense: return Build<EndUserLicenseState>();
        case kTitleShowReleaseNotes: return Build<ShowReleaseNotesState>();
        case kTitleTransStore: return Build<TransStoreState>();
        default: return nullptr;
    }
}

CSceneTitle::CSceneTitle() : m_menuWindowId("title_menu_win"_h), m_menuLayout("title_menu"_h) {
    m_agreementAccepted = GetSystemAgreementFlag() ? 1 : 0;
    // LogoState reads this flag to decide whether the first logo movie is shown.
    m_regionFlag = varo::GetCpkRegionCode() != 1 ? 1 : 0;
    GetPlayController().snapshotHeld = 0;
}

void CSceneTitle::OnStart() {
    m_machine.Reset();
    m_machine.SetPreviousNumber(0);
    // The title names a broken menu or notes window itself: without the menu the game stops,
    // without the window the notes are skipped.
    WatchBrokenMenuScreen(m_menuWindowId, true);
    WatchBrokenMenuScreen(scene_title_detail::kGeneralWindow, true);
}

void CSceneTitle::OnEnd() {
    WatchBrokenMenuScreen(m_menuWindowId, false);
    WatchBrokenMenuScreen(scene_title_detail::kGeneralWindow, false);
    CloseMenuScreen(m_menuWindowId);
    SetEventFadeAtOnce(false);
    varo::UpdateFadeSlots(varo::GetFadeSlotSet(), 0.0f);
}

void CSceneTitle::UpdatePhase2(float dt) {
    // The context carries the scene and the frame time to the current state. The states reach the
    // shared fields, such as m_stateTimer and m_menuLayout, through it, and their Leave writes the
    // next state's number into it.
    auto context = CTitleStateMachine::MakeStepContext(this, nullptr, dt);
    m_machine.Step(context);
}

void CSceneTitle::UpdatePhase80(float) {
    // Only LicenceState sets this routine, and it clears it before its resources go, so in the
    // other states nothing is submitted here.
    if (m_drawCallback != nullptr) m_drawCallback(m_drawUser);
}

}  // namespace vesk
