// The battle road (data/input/battle_road.txt), as the built program plays it on the built sample
// data from an empty save folder: a new game, then east into the ambush's area, whose trigger
// script files the sample encounter's battle; the field jumps to the battle map, hands over to the
// battle scene, which stands the encounter's two enemies (two kinds, each at its own level) before
// the party and its two funya squads; the player uses a potion from the battle's item menu and
// orders the first squad at an enemy, and the player's skill and attacks fell both, their blows
// measured by the damage formula from the hero's and the enemies' stats, the battle is won, their experience raises the
// hero a level, their drops (money, and a green soul from the common battle table) land on the
// battle map's ground and reach the play data, and the field comes back where the party stood.
// The road is run twice side by side:
// both must print the same road and write the same save files, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/runs/program_run.h"
#include "tests/runs/road_checks.h"
#include "tests/runs/road_suite.h"
#include "tests/runs/sound_checks.h"
#include "tests/support/road_line.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

constexpr char kBattleRoadInput[] = "battle_road.txt";
// The battle's first sound and the cue sheet it is in (under the built data's sound folder): the
// slime's swing, its motion sound, as it first attacks the hero.
constexpr char kBattleFirstCue[] = "ch_slime_bump";
constexpr char kBattleFirstCueSheet[] = "chara/slime.acb";

// Both runs print the sound device's counts. The second run also plays its sound on a device,
// SDL's disk driver (its stream written to a file), writes its mix to a WAV file and prints its
// sounds as they start: beside the checks of the road, which it must go exactly as the first run
// does, the device's stream and the WAV file are checked against the frames.
class BattleRoad : public RoadSuite<kBattleRoadInput> {
protected:
    static void SetUpTestSuite() {
        s_folder = new TempFolder();
        s_runs = new std::vector<ProgramRun>(MakeRoadRuns(s_folder->Path(), kBattleRoadInput));
        (*s_runs)[0].AddArguments({"--stats"});
        (*s_runs)[1].AddArguments({"--stats", "--sound-trace"});
        // A fast device: the disk driver's thread waits for every frame, so the run is never
        // paced by it beyond its own speed.
        (*s_runs)[1].AddEnvironment({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + StreamPath(),
                                     "SDL_DISKAUDIODELAY=1", "VARO_AUDIO_WAV=" + WavPath()});
        RunAll(*s_runs);
    }
    static std::string StreamPath() { return s_folder->Join("second/device.raw"); }
    static std::string WavPath() { return s_folder->Join("second/mix.wav"); }
};

TEST_F(BattleRoad, TheRoadEndsAfterTheScriptWithStatusZero) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_EQ(r.RoadEndFault(42), "") << r.text;
    }
}

// The road's scenes, field states and battle, menus aside: into the field as the new game goes,
// free movement on the sample map; the ambush's trigger files the encounter's map jump, which
// takes the party to the battle map, where the field's battle state starts the battle scene; the
// battle begins with the party's two funya squads standing there (the first its leader and its
// follower, the second a funya alone), the
// player opens the battle's item menu over the battle and uses the potion the ambush's script
// gave, which heals the hero by 30 from what the enemies' attacks left him (120 less 50 before
// the menu opens); the squad's automatic support orders it with its aimed technique
// ("tech_funya_aim", 152574442); once the player has locked the bat (the slime has fallen), the
// ordered squad, beside the leader, asks to attack what he has locked, and the player's order
// press sends it at the bat (a go order); the battle is won, the scene ends and the field jumps
// back into free movement, where no funya stand (the sample map allows none). Both
// runs pass the same road, and the battle item menu is the one menu the battle opens. The field
// comes back where the ambush's area held the leader: the chase camera turns the walk east round a
// quarter circle, and the road backs off and walks in again along z = 0 so that the leader enters
// the area facing east.
TEST_F(BattleRoad, TheAmbushsBattleIsWonAndTheFieldComesBack) {
    const std::vector<std::string> expected = {
        "scene SceneMain begins",      "scene SceneTitle begins",     "scene SceneTitle ends",
        "scene SceneRpg begins",       "field state 1 (Init)",        "field state 6 (PhaseUpdate)",
        "field state 3 (MoveMain)",    "field state 4 (PreMapJump)",  "field state 5 (MapJump)",
        "field state 2 (MapInit)",     "field state 3 (MoveMain)",    "field state 4 (PreMapJump)",
        "field state 5 (MapJump)",     "field state 9 (Battle)",      "scene SceneBattle begins",
        "battle begins",               "funya squad 1 stands with 2 funya",
        "funya squad 2 stands with 1 funya",
        "scene SceneMenu begins",
        "battle item 1002 heals: hp 70 to 100 of 120",                "battle item 1002 used",
        "scene SceneMenu ends",
        "funya squad 1 supports with technique 152574442",
        "funya squad 1 ordered to go at character 0x4085266C",
        "battle ends won",
        "scene SceneBattle ends",
        "field state 3 (MoveMain)",    "field state 4 (PreMapJump)",  "field state 5 (MapJump)",
        "field state 2 (MapInit)",     "funya squad 1 leaves",        "funya squad 2 leaves",
        "field state 3 (MoveMain)",
        // The money the battle brought, one announce log line a sum, once the field is back.
        "announce log shows \"6 gold\"", "announce log shows \"4 gold\"",
    };
    EXPECT_EQ(Run(0).RoadLines(false), expected) << Run(0).text;
    EXPECT_EQ(Run(1).RoadLines(), Run(0).RoadLines());
    const std::vector<std::string> all = Run(0).RoadLines(true);
    const auto opens = std::find(all.begin(), all.end(), "menu battle_item_menu opens");
    ASSERT_NE(opens, all.end()) << Run(0).text;
    EXPECT_EQ(*(opens + 1), "battle item 1002 heals: hp 70 to 100 of 120");
    EXPECT_EQ(*(opens + 2), "battle item 1002 used");
    EXPECT_EQ(*(opens + 3), "menu battle_item_menu closes");
    EXPECT_NE(Run(0).FindLine("quorvel2: field map: sample_map"), nullptr) << Run(0).text;
    EXPECT_NE(Run(0).FindLine("quorvel2: field leader at (8.66, 0.00, 0.00), facing 1.57"), nullptr) << Run(0).text;
}

// What the battle leaves: no enemy standing (both fell, were counted as defeated and handed back);
// the hero gained the two enemies' experience, the slime's (level 3, factor 100: 1402) and the
// bat's (level 2, factor 80: 840): 2242, of which level 2 took 2201 (its hit points grew to 220
// with it); the won encounter's flag (number 4 of the flag table) is set and the autosave of the
// way back holds the place the party came back to.
TEST_F(BattleRoad, TheVictoryLeavesTheExperienceTheLevelAndTheEncountersFlag) {
    const ProgramRunResult& r = Run(0);
    EXPECT_NE(r.FindLine("quorvel2: battle chara: party 0x4B3B12E8 level 2, hp 220 of 220"), nullptr) << r.text;
    EXPECT_EQ(r.FindLine("quorvel2: battle chara: enemy"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: member 0x4B3B12E8 level 2, experience 41"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: 2 enemies defeated"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: 4"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: saved position (8.66, 0.00, 0.00), facing 1.57"), nullptr) << r.text;
}

// The funya the ambush's script gave the party stay held after the battle, in squad slot 1 with
// their one follower and in squad slot 2 alone, and the play data counts the player's one order
// (the automatic supports are not the player's). The order forward shows its status visual
// ("funyaGo", from the status visual table) on the ordered squad's two units, once each.
TEST_F(BattleRoad, TheFunyaSquadStaysInThePartyWithTheOrderCounted) {
    const ProgramRunResult& r = Run(0);
    std::vector<unsigned> shownOn;
    for (const std::string& line : r.lines) {
        unsigned unit = 0, visual = 0;
        if (std::sscanf(line.c_str(), "funya: unit 0x%X shows status visual 0x%X", &unit, &visual) != 2) continue;
        EXPECT_EQ(visual, CalcNameHash("funyaGo")) << line;
        shownOn.push_back(unit);
    }
    ASSERT_EQ(shownOn.size(), 2u) << r.text;
    EXPECT_NE(shownOn[0], shownOn[1]);
    EXPECT_NE(r.FindLine("quorvel2: play data: funya 0xA0A0E926 in squad slot 1 with 1 followers"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: funya 0xC8789B19 in squad slot 2 with 0 followers"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: 1 funya orders given"), nullptr) << r.text;
}

// The party's blows go through the damage formula, not a fixed number: the hero's attack power
// (13 at level 1 with the blade) tripled, less 0.65 of the target's defence (the slime's 12 at
// level 3, the bat's 6 at level 2), a tenth less for each level the target stands above him, twice
// that for the skill, 12% more by the damage-up effect of his own passive skill ("psv_hero_edge",
// which his battle parameters unlock at level 1), spread by up to 5% either way. So an attack
// takes 26 to 29 of the slime's hit points and 33 to 37 of the bat's, the skill 53 to 58 of the
// slime's (without the passive, 47 to 52: the skill's range shows the passive counted); the blows
// on each enemy add up to all it had. The enemies' fixed blows, the bump's 15, the bite's 10, the
// bat's counter's 8 and the slime's splash's 5, take 14, 9, 7 and 4 of the hero's (he resists their
// element by 1%); two bumps, two bites and the splash leave him the 70 the potion finds.
// The funya squad the player sent at the bat strikes it once with its aimed order, through the
// same formula with the squad leader's attack (1 hit point: the sample funya are weak).
TEST_F(BattleRoad, ThePartysBlowsComeFromTheDamageFormulaAndFellBothEnemies) {
    const uint32_t slime = 0x0C0325DDu, bat = 0x4085266Cu;
    const uint32_t attack = CalcNameHash("normal_attack"), skill = CalcNameHash("skill_strike");
    const std::vector<BattleBlow> blows = BattleBlows(Run(0).lines);
    ASSERT_FALSE(blows.empty()) << Run(0).text;
    long long onSlime = 0, onBat = 0;
    unsigned attacks = 0, skills = 0, funyaBlows = 0;
    std::vector<long long> byEnemy;
    for (const BattleBlow& b : blows) {
        const long long taken = b.before - static_cast<long long>(b.after);
        if (b.by == "party") {
            ASSERT_EQ(b.side, "enemy");
            ASSERT_TRUE(b.target == slime || b.target == bat) << std::hex << b.target;
            const bool onTheSlime = b.target == slime;
            (onTheSlime ? onSlime : onBat) += taken;
            if (b.command == skill) {
                ++skills;
                EXPECT_TRUE(onTheSlime);
                EXPECT_GE(taken, 53);
                EXPECT_LE(taken, 58);
            } else {
                ASSERT_EQ(b.command, attack) << std::hex << b.command;
                ++attacks;
                // The last blow on each takes what was left.
                if (b.after != 0) {
                    EXPECT_GE(taken, onTheSlime ? 26 : 33) << taken;
                    EXPECT_LE(taken, onTheSlime ? 29 : 37) << taken;
                }
            }
        } else if (b.by == "funya") {
            // The ordered squad (slot 1) strikes the bat it was sent at with its aimed order.
            ++funyaBlows;
            EXPECT_EQ(b.attacker, 1u);
            EXPECT_EQ(b.side, "enemy");
            EXPECT_EQ(b.target, bat);
            EXPECT_EQ(b.command, CalcNameHash("funya_aim")) << std::hex << b.command;
            EXPECT_EQ(taken, 1);
            onBat += taken;
        } else {
            ASSERT_EQ(b.by, "enemy");
            EXPECT_EQ(b.side, "party");
            byEnemy.push_back(taken);
            const uint32_t expected = b.command == CalcNameHash("bat_counter")    ? 7
                                      : b.command == CalcNameHash("slime_splash") ? 4
                                      : b.attacker == slime                       ? 14
                                                                                  : 9;
            EXPECT_EQ(taken, expected) << std::hex << b.attacker << " " << b.command;
        }
    }
    EXPECT_EQ(skills, 1u);
    EXPECT_EQ(attacks, 4u);
    EXPECT_EQ(funyaBlows, 1u) << Run(0).text;
    EXPECT_EQ(onSlime, 90);
    EXPECT_EQ(onBat, 40);
    // The five blows before the potion.
    ASSERT_GE(byEnemy.size(), 5u);
    EXPECT_EQ(byEnemy[0] + byEnemy[1] + byEnemy[2] + byEnemy[3] + byEnemy[4], 50);
    // Both runs strike the same blows.
    const std::vector<BattleBlow> second = BattleBlows(Run(1).lines);
    ASSERT_EQ(second.size(), blows.size());
    for (size_t i = 0; i < blows.size(); ++i) EXPECT_EQ(second[i].after, blows[i].after) << i;
}

// The battle trigger table's two rules, each set off by a blow of the hero's: the bat counters
// the hero's first attack on it (which leaves it standing) with its counter bite, which lands
// after the attack's blow and before any other of its blows, and the skill strike on the slime
// calls the slime's splash, whose blow is the next one after the skill's. The attack that fells
// the bat sets off no counter, and no other blow sets off either rule. The squad's blow on the bat
// calls its screech, which never lands: the hero's last attack fells the bat first.
TEST_F(BattleRoad, TheBatCountersTheHerosAttackAndTheSkillCallsTheSlimesSplash) {
    const uint32_t slime = 0x0C0325DDu, bat = 0x4085266Cu, hero = 0x4B3B12E8u;
    const uint32_t counter = CalcNameHash("bat_counter"), splash = CalcNameHash("slime_splash");
    const std::vector<BattleBlow> blows = BattleBlows(Run(0).lines);
    size_t counters = 0, splashes = 0;
    for (size_t i = 0; i < blows.size(); ++i) {
        const BattleBlow& b = blows[i];
        if (b.command == splash) {
            ++splashes;
            EXPECT_EQ(b.attacker, slime);
            EXPECT_EQ(b.target, hero);
            ASSERT_GT(i, 0u);
            EXPECT_EQ(blows[i - 1].command, CalcNameHash("skill_strike"));
            EXPECT_EQ(blows[i - 1].target, slime);
        }
        if (b.command != counter) continue;
        ++counters;
        EXPECT_EQ(b.attacker, bat);
        EXPECT_EQ(b.target, hero);
        // Back to the blow that readied it: the hero's attack on the bat, with no blow of the
        // bat's between them.
        size_t j = i;
        while (j > 0 && !(blows[j - 1].by == "party" && blows[j - 1].target == bat)) {
            --j;
            EXPECT_NE(blows[j].attacker, bat) << j;
        }
        ASSERT_GT(j, 0u);
        EXPECT_EQ(blows[j - 1].command, CalcNameHash("normal_attack"));
        EXPECT_NE(blows[j - 1].after, 0u);
    }
    for (const BattleBlow& b : blows) EXPECT_NE(b.command, CalcNameHash("bat_screech"));
    EXPECT_EQ(counters, 1u) << Run(0).text;
    EXPECT_EQ(splashes, 1u) << Run(0).text;
}

// The bat is the ambush's boss (rank 1 in its drop record): its fall starts the boss death
// camera, whose pick-up shot looks at the node at its body's centre (the bat's model carries its
// camera nodes), above the ground where it lies, not at its feet. The slime, a standard enemy,
// gets no such shot.
TEST_F(BattleRoad, TheBossBatsFallIsShotByTheDeathCamera) {
    const ProgramRunResult& r = Run(0);
    const std::string* boss = r.FindLine("battle: boss ");
    ASSERT_NE(boss, nullptr) << r.text;
    unsigned chara = 0, model = 0;
    ASSERT_EQ(std::sscanf(boss->c_str(), "battle: boss 0x%X falls: death camera on 0x%X", &chara, &model), 2) << *boss;
    EXPECT_EQ(chara, 0x4085266Cu);
    const std::string* shot = r.FindLine("camera: pick-up shot ");
    ASSERT_NE(shot, nullptr) << r.text;
    unsigned target = 0;
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(shot->c_str(), "camera: pick-up shot looks at 0x%X, (%f, %f, %f)", &target, &x, &y, &z), 4)
        << *shot;
    EXPECT_EQ(target, model);
    EXPECT_GT(y, 1.0f) << *shot;
    size_t bosses = 0;
    for (const std::string& line : r.lines) bosses += line.rfind("battle: boss ", 0) == 0 ? 1u : 0u;
    EXPECT_EQ(bosses, 1u);
}

// Every landed blow shows the default hit at its contact, from the effect files the start-up's
// resident group built: the party's blows "default_hit", the enemies' and the funya squad's (a
// blow with no battle character behind it) "default_enemy_hit", one spark each, in the order of
// the blows.
TEST_F(BattleRoad, EveryLandedBlowShowsTheDefaultHitOfItsSide) {
    const uint32_t partyHit = CalcNameHash("default_hit"), otherHit = CalcNameHash("default_enemy_hit");
    std::vector<uint32_t> expected, shown;
    for (const std::string& line : Run(0).lines) {
        unsigned effect = 0;
        if (std::sscanf(line.c_str(), "battle: effect 0x%X starts", &effect) == 1) shown.push_back(effect);
    }
    for (const BattleBlow& b : BattleBlows(Run(0).lines)) expected.push_back(b.by == "party" ? partyHit : otherHit);
    ASSERT_FALSE(expected.empty()) << Run(0).text;
    EXPECT_EQ(shown, expected) << Run(0).text;
}

// The enemies move by their AI: before each attack they approach the hero (the command's reach
// is shorter than the 5.6 units they start at, so the think cycle runs the approach move, routine
// type 1, first), and between attacks the slime backs away (type 11) and the bat walks sideways
// round him (type 12), each by its move set's conditions; they end up nearer the hero than where
// the battle stood them, and not where they started.
TEST_F(BattleRoad, TheEnemiesApproachBackAwayAndCircleTheHeroByTheirAi) {
    const uint32_t slime = 0x0C0325DDu, bat = 0x4085266Cu;
    const uint32_t approach = CalcNameHash("move_attack_distance_run_near");
    const uint32_t backAway = CalcNameHash("move_small_foe_back_away");
    const uint32_t circle = CalcNameHash("move_small_foe_circle");
    const std::vector<EnemyMove> moves = EnemyMoves(Run(0).lines);
    for (const uint32_t enemy : {slime, bat}) {
        bool approached = false, backedAway = false, circled = false;
        float nearest = 100.0f, firstDistance = -1.0f, firstX = 0.0f, firstZ = 0.0f, farthestFromStart = 0.0f;
        for (const EnemyMove& m : moves) {
            if (m.chara != enemy || m.distance < 0.0f) continue;
            if (firstDistance < 0.0f) {
                firstDistance = m.distance;
                firstX = m.x;
                firstZ = m.z;
            }
            approached = approached || (m.move == approach && m.type == 1);
            backedAway = backedAway || (m.move == backAway && m.type == 11);
            circled = circled || (m.move == circle && m.type == 12);
            nearest = std::min(nearest, m.distance);
            farthestFromStart = std::max(farthestFromStart, std::hypot(m.x - firstX, m.z - firstZ));
        }
        EXPECT_TRUE(approached) << std::hex << enemy << Run(0).text;
        EXPECT_GT(firstDistance, 5.5f) << std::hex << enemy;
        EXPECT_LT(nearest, 4.0f) << std::hex << enemy;
        EXPECT_GT(farthestFromStart, 1.5f) << std::hex << enemy;
        if (enemy == slime) EXPECT_TRUE(backedAway);
        if (enemy == bat) EXPECT_TRUE(circled);
    }
}

// The enemies' swings sound from the characters' motion-sound table: the slime's and the bat's
// models name their banks, and their attack motion ("wave") starts a cue of each one's own bank
// at its head. The sound trace holds each cue once for each of that enemy's blows (an attack
// plays the motion once), and no other character's motion sounds. The slime's called splash is
// the one blow without a swing: the skill's blow that calls it makes the slime flinch, which cuts
// the splash short before its motion starts, and a command cut short still lands its end hit.
// The screech the squad's blow calls on the bat never swings: the hero's last attack fells the bat
// first, and the fallen bat lies down (its down action) instead of swinging on until the battle
// ends.
TEST_F(BattleRoad, TheEnemiesSwingsSoundFromTheirMotionSoundSets) {
    const uint32_t slime = 0x0C0325DDu, bat = 0x4085266Cu;
    const ProgramRunResult& r = Run(1);
    unsigned slimeBlows = 0, batBlows = 0;
    for (const BattleBlow& b : BattleBlows(r.lines)) {
        if (b.by != "enemy" || b.command == CalcNameHash("slime_splash")) continue;
        slimeBlows += b.attacker == slime ? 1u : 0u;
        batBlows += b.attacker == bat ? 1u : 0u;
    }
    const uint32_t slimeBank = CalcNameHash("#/sound/chara/slime"), batBank = CalcNameHash("#/sound/chara/bat");
    unsigned slimeSwings = 0, batSwings = 0;
    for (const std::string& line : r.lines) {
        unsigned frame = 0, cue = 0, bank = 0;
        if (std::sscanf(line.c_str(), "quorvel2: sound: frame %u: cue 0x%X of bank 0x%X", &frame, &cue, &bank) != 3) continue;
        if (bank == slimeBank) {
            EXPECT_EQ(cue, CalcNameHash("ch_slime_bump")) << line;
            ++slimeSwings;
        } else if (bank == batBank) {
            EXPECT_EQ(cue, CalcNameHash("ch_bat_bite")) << line;
            ++batSwings;
        }
    }
    EXPECT_GT(slimeBlows, 0u) << r.text;
    EXPECT_GT(batBlows, 0u) << r.text;
    EXPECT_EQ(slimeSwings, slimeBlows) << r.text;
    EXPECT_EQ(batSwings, batBlows) << r.text;
    // Each enemy's own bank (the character's, named by its motion set in the character motion
    // table) loads as its model is built: the slime (201) and the bat (202).
    EXPECT_NE(r.FindLine("chara: 0x000000C9 loads its own sound bank"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("chara: 0x000000CA loads its own sound bank"), nullptr) << r.text;
}

// The potion used in the battle is gone from the bag (the script gave the one the bag lacked).
TEST_F(BattleRoad, ThePotionUsedInTheBattleIsGoneFromTheBag) {
    EXPECT_NE(Run(0).FindLine("quorvel2: play data: items 1001 x0, 1002 x0, 3001 x0"), nullptr) << Run(0).text;
}

// What the two enemies threw out: each its money, from its drop value and level (the slime 5 at
// level 3: 5 x 13 x 0.1 = 6; the bat 4 at level 2: 4 x 12 x 0.1 = 4: the 500 the new game starts
// with, and 10), and each a green soul drawn from the common battle table; all four land where the
// enemies fell, by the battle map's encounter point, and fly in on the leader's walk towards them
// after the last attack, the souls before they vanish and while the battle still runs.
TEST_F(BattleRoad, TheEnemiesDropsLandAndReachThePlayData) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_NE(r.FindLine("quorvel2: play data: money 510"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: souls picked up 2 (green 2, blue 0)"), nullptr) << r.text;
    }
}

// The saves the road leaves (the map jumps' automatic save and the system data) match byte for
// byte between the two runs, and the heap stays flat over the road's last 600 frames (free
// movement after the battle).
TEST_F(BattleRoad, TwoRunsWriteTheSameSavesAndKeepTheHeapFlat) {
    EXPECT_TRUE(SaveFoldersMatch(SaveFolder(0), SaveFolder(1)));
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

// A headless run keeps the mix to itself unless the environment names an audio driver.
TEST_F(BattleRoad, OnlyTheRunWhoseEnvironmentAsksPlaysOnADevice) {
    EXPECT_NE(Run(0).FindLine("quorvel2: stats: audio: no device"), nullptr) << Run(0).text;
    EXPECT_NE(Run(1).FindLine("quorvel2: stats: audio: driver disk, "), nullptr) << Run(1).text;
}

// The device run's sound: the device played every frame the run mixed (none short, none dropped),
// its stream is the mix frame for frame after at most two buffers of the silence SDL writes as a
// device starts, and the WAV file of the mix is whole: sox reads its rate, channels and length,
// one 1/60 s step of the mix for every frame of the run. The battle's first sound begins in the
// device's stream within two frames of the frame the sound trace gives for it, found by its own
// wave, as the mixer renders it alone.
TEST_F(BattleRoad, TheDeviceRunsStreamHoldsTheBattleWhereItsFramesPutIt) {
    const ProgramRunResult& r = Run(1);
    const long long frames = NumberAfterLabel(r.lines, "quorvel2: shut down after ");
    ASSERT_GT(frames, 0) << r.text;
    const std::string* stats = r.FindLine("quorvel2: stats: audio: driver disk, ");
    ASSERT_NE(stats, nullptr) << r.text;
    unsigned long long mixed = 0, played = 0, silent = 0, dropped = 0;
    unsigned underruns = 0, waits = 0;
    ASSERT_EQ(std::sscanf(stats->c_str(),
                          "quorvel2: stats: audio: driver disk, %llu frames mixed, %llu played, %u underruns (%llu "
                          "frames of silence), %u waits for room, %llu frames dropped",
                          &mixed, &played, &underruns, &silent, &waits, &dropped),
              6)
        << *stats;
    EXPECT_EQ(mixed, static_cast<unsigned long long>(frames) * 800u);
    EXPECT_EQ(underruns, 0u);
    EXPECT_EQ(dropped, 0u);

    EXPECT_EQ(SoxInfo(WavPath(), "-r"), "48000");
    EXPECT_EQ(SoxInfo(WavPath(), "-c"), "2");
    EXPECT_EQ(SoxInfo(WavPath(), "-s"), std::to_string(frames * 800));
    uint32_t channels = 0, rate = 0;
    uint64_t wavFrames = 0;
    const std::vector<int16_t> wav = ReadWavSamples(WavPath(), &channels, &rate, &wavFrames);
    ASSERT_EQ(wav.size(), wavFrames * 2);

    // The stream: the WAV's samples from the first sound on, after a lead of silence.
    const std::vector<float> stream = ReadFloatStream(StreamPath());
    size_t wavFirst = 0, streamFirst = 0;
    while (wavFirst < wav.size() && wav[wavFirst] == 0) ++wavFirst;
    while (streamFirst < stream.size() && stream[streamFirst] == 0.0f) ++streamFirst;
    ASSERT_LT(wavFirst, wav.size()) << "the mix is silent";
    ASSERT_GE(streamFirst, wavFirst);
    const size_t lead = streamFirst - wavFirst;
    EXPECT_LE(lead, 2u * 512u * 2u);
    ASSERT_GE(stream.size(), lead + wav.size());
    size_t differing = 0;
    const float* heard = stream.data() + lead;
    const int16_t* written = wav.data();
    for (size_t k = 0, n = wav.size(); k < n; ++k)
        differing += static_cast<int16_t>(std::lrint(heard[k] * 32767.0f)) != written[k] ? 1u : 0u;
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(PeakOf(stream), 0.1f);

    // The battle's first sound, and the frame of its start.
    const auto begins = std::find_if(r.lines.begin(), r.lines.end(), [](const std::string& line) {
        static const std::string kPrefix = "quorvel2: road: ";
        return line.rfind(kPrefix, 0) == 0 && RoadLineText(line.substr(kPrefix.size())) == "battle begins";
    });
    ASSERT_NE(begins, r.lines.end()) << r.text;
    const auto first = std::find_if(begins, r.lines.end(), [](const std::string& line) {
        return line.rfind("quorvel2: sound: frame ", 0) == 0;
    });
    ASSERT_NE(first, r.lines.end()) << r.text;
    unsigned frame = 0, cue = 0, bank = 0;
    ASSERT_EQ(std::sscanf(first->c_str(), "quorvel2: sound: frame %u: cue 0x%X of bank 0x%X", &frame, &cue, &bank), 3)
        << *first;
    EXPECT_EQ(cue, static_cast<unsigned>(CalcNameHash(kBattleFirstCue))) << *first;
    const std::vector<float> wave =
        RenderCueAlone(BuildRootPath() + "/data/dx11/sound/" + kBattleFirstCueSheet, kBattleFirstCue, 2400);
    ASSERT_GT(PeakOf(wave), 0.1f);
    // The trace's frame N is the count of frames ended before the one whose sound update starts
    // the sound; that frame's mixer step prepares it, the next begins to play it and the one after
    // mixes its wave from the start: 800 frames of the stream a step, from stream frame (N + 2) x 800.
    const int64_t expected = static_cast<int64_t>(frame + 2) * 800 + static_cast<int64_t>(lead / 2);
    const int64_t found = BestMatchFrame(stream, wave, expected - 3 * 800, expected + 3 * 800);
    EXPECT_LE(std::llabs(found - expected), 2 * 800) << "frame " << frame << ", found at stream frame " << found;
}

}  // namespace
}  // namespace varo::test
