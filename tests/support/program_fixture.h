// The fixture of the program-level tests (tests/main/<area>/): the program started in this
// process as main/ starts it (registration, the game's start-up hooks, AppInit, the engine's frame
// services) on the sample data the build compiled and a fresh store folder, once per test program,
// and torn down after its last test. Tests act where a player or the platform would (keys and pads
// on the virtual input layer, a scripted input file, a game system's request) and read what the
// program shows.
//
// Each area names the state its tests start from: the title waiting at its menu, or the field of a
// new game resting in free movement. The fixture brings the program there before a test and back
// there after it, and fails the test that left it busy (a scene change, a load, a character build
// or a save still pending), with a key held, an extra scene running, a map of its own loaded, a
// battle command object left, the battle's status-effect lookup, effect player or tuning swapped,
// or a ride, hold or lock changed. The frames are fixed-step, as the headless program's.
//
// An area is a folder tests/main/<area>/ whose tests derive their fixture from ProgramFrames;
// tests/CMakeLists.txt makes it a test program of its own with its shuffled run.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/math_types.h"
#include "game/battle/fighters/status_effect_hooks.h"
#include "game/save/play_handles.h"
#include "platform/input/scripted_input.h"
#include "platform/store/store.h"

namespace varo {
class CInputCtrl;
class IEffectController;
}  // namespace varo
namespace vesk {
class CMapObjectManager;
struct MapObject;
class CSceneRpg;
class CSceneTitle;
class CScnGameWorld;
}  // namespace vesk

namespace varo::test {

class TempFolder;

// Where the tests of an area start and what they leave behind.
enum class ProgramRest : uint8_t {
    kTitleMenu,  // the title waiting at its menu, no field
    kField,      // a field in free movement, its party built and led, its camera still, nothing pending
};

class ProgramFrames : public testing::Test {
public:
    explicit ProgramFrames(ProgramRest rest = ProgramRest::kTitleMenu) : m_rest(rest) {}

protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The verbs are static, so that an area's own helpers call them too.

    // ---- Frames -------------------------------------------------------------------------------
    // `count` frames of the program, each a 1/60 s frame; the test fails at a frame that fails.
    static void Frames(uint32_t count);
    // Frames until `done` holds (checked before each frame), at most `cap` of them. On the cap the
    // test fails with what it waited for and what the program was doing; false then.
    static bool RunUntil(const std::function<bool()>& done, const std::string& what, int cap = 600);

    // ---- Input --------------------------------------------------------------------------------
    // A key (virtual key code) down for one frame and up for the next.
    static void PressKey(uint32_t key);

    // ---- What the program shows ---------------------------------------------------------------
    // The scenes running, the title's or field's state and what is still pending, in one line.
    static std::string DescribeProgram();
    // Bytes the process holds on its heap right now.
    static size_t HeapInUse();

    // ---- The title ----------------------------------------------------------------------------
    // Runs the frames until a title waits at its menu, ending a running field for a new title
    // first; the first title's patch notes page is closed as the player would. Null when it does
    // not come.
    static const vesk::CSceneTitle* RunToTitleMenu();

    // ---- The field ----------------------------------------------------------------------------
    // The field scene the program runs, resting in free movement: when none runs yet, the title
    // is taken into a new game. Null when it does not come.
    static vesk::CSceneRpg* EnterField();
    // A running field goes back to a title (no-op without one).
    static void LeaveField();
    // The field's states over the frames: each frame's state, each state once, until free
    // movement with no scene change pending and the party's characters built by the program's
    // character step (at most `limit` frames).
    static std::vector<uint8_t> RunFieldStates(vesk::CSceneRpg& field, int limit = 600);
    // The field started again (its first state) and run until it rests in free movement.
    static void SettleField(vesk::CSceneRpg& field);
    // The field's state machine changed to `state` at once, as a state's own request would.
    static void ChangeFieldState(vesk::CSceneRpg& field, uint8_t state);
    // A map jump to the sample map (with a position) filed as the field's own request would be
    // (the scene requests reset first), and the field sent into its pre-jump state: the frames
    // then run the jump (RunFieldStates). False, the state left alone, when the jump is refused.
    static bool StartSampleMapJump(vesk::CSceneRpg& field);
    // The field's control ("RPG_CTRL" of the sample input file) while enabled; null otherwise.
    static CInputCtrl* FieldControl();

    // ---- Characters of the field --------------------------------------------------------------
    // A field object named "party_leader" at `position` as the controlled member in party slot 0;
    // 0 when it cannot be made. DropLeader deletes it and gives the field its own leader back.
    static uint32_t MakeLeader(vesk::CScnGameWorld& world, const TVector3& position);
    static void DropLeader(vesk::CScnGameWorld& world, uint32_t leader);
    // A shown field object asking for the sample character's model (the character step builds
    // it); its handle, 0 when it cannot be made.
    static uint32_t RequestSampleCharacter(vesk::CMapObjectManager& objects, const char* name);
    // The same, answering the record (null when it cannot be made).
    static vesk::MapObject* RequestSampleRecord(vesk::CMapObjectManager& objects, const char* name);
    // Runs frames until every record given is built (600 at most); true when they all are.
    static bool FramesUntilBuilt(std::initializer_list<const vesk::MapObject*> records);
    // A hero in the party's line-up (not marked as its leader) with its run-time entry: the one the
    // first chapter's phase commands joined when the story's new game ran (it leaves the line-up
    // and joins again, so that the field makes and places its object anew), else one joined here.
    // None when it cannot join. LeaveTestHero takes a hero joined here away again.
    static vesk::CharaHandle JoinTestHero();
    static void LeaveTestHero(vesk::CharaHandle hero);
    // The test hero leading the party on foot: joined (JoinTestHero) and marked the party's leader
    // and main member, the ship ride switched off (the ride it had in *shipRiding, for the test to
    // put back), the field's party set up and chosen again and the leader's field object built.
    // The leader's field object; null, the test failing with why, when one of these does not come.
    static vesk::MapObject* LeadWithTestHero(vesk::CharaHandle* hero, uint8_t* shipRiding);
    // Whether the last JoinTestHero joined a hero of its own (not the story's); a test that frees
    // such a hero itself forgets it, so that LeaveTestHero leaves it alone.
    static bool IsTestHeroJoinedHere();
    static void ForgetTestHero();

    // ---- Maps and battles ---------------------------------------------------------------------
    // The used map entries named "ActiveScnMap", and (in *index, when not null) the one of them
    // that shows `mapId`.
    static uint32_t CountActiveScnMaps(uint32_t mapId, uint32_t* index);
    // The battle's status-effect lookup of the hit tests: effect 1000 is the HP damage.
    static vesk::StatusEffectHook FramesTestSteffLookup(uint32_t id);

private:
    // Brings the program to the area's rest; false (the test failing with why) when it does not
    // come.
    bool ReachRest() const;
    // What keeps the program from resting (empty when nothing does).
    std::string PendingWork() const;
    // The used map entries a test may not leave behind: those outside the field's active map.
    std::vector<uint32_t> StrayMaps() const;
    // The rides, holds and locks a test gives back as it found them, one "name value" each.
    static std::vector<std::string> HeldState();

    ProgramRest m_rest;
    std::vector<uint32_t> m_mapsAtStart;
    std::vector<std::string> m_heldAtStart;
};

// A scripted input file's text (the headless program's --input format) replayed into the input
// layer as the program replays one: each Step applies the changes of the coming frame, then runs it.
class InputScript {
public:
    // False (the test failing with the parser's message) for a text the script refuses.
    bool Load(const std::string& text);
    void Step();
    // The changes still to come applied at once, with no frame run.
    void ApplyRemaining() { m_script.ApplyUpTo(UINT32_MAX); }
    // The frames stepped so far.
    uint32_t GetFrame() const { return m_frame; }
    bool IsFinished() const { return m_script.IsFinished(); }

private:
    plat::input::ScriptedInput m_script;
    uint32_t m_frame = 0;
};

// Puts the previous effect controller back however the test leaves.
class EffectControllerScope {
public:
    explicit EffectControllerScope(IEffectController* controller);
    ~EffectControllerScope();
    EffectControllerScope(const EffectControllerScope&) = delete;
    EffectControllerScope& operator=(const EffectControllerScope&) = delete;
    IEffectController* previous = nullptr;
};

// The store's save folder moved to a temporary folder of its own for the scope (the remote files
// a test writes are gone with it), and put back at its end.
class StoreFolderScope {
public:
    StoreFolderScope();
    ~StoreFolderScope();
    StoreFolderScope(const StoreFolderScope&) = delete;
    StoreFolderScope& operator=(const StoreFolderScope&) = delete;

private:
    std::unique_ptr<TempFolder> m_folder;
    plat::store::StoreSetting m_kept;
};

}  // namespace varo::test
