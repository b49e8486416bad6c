// Skills and techniques: learning by level and by condition with the flags and auto-slots it
// sets, single learning, the skill-slot check, and techniques found through the learn index with
// their learnt bits and styles.
#include "game/save/access/chara_skills.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_condition.h"
#include "game/field/hud/world_hud.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Builds a small learn table with one hero at level 3, then drives learning, slot checks, technic
// lookups, messages and learn-index searches against it. The table entries name flags by hash, and
// learning writes its results into those shared flags and into the hero's skill slots, where the
// tests read them back. The fixture must register the flag lists and fill the table before it
// creates the hero and before a test asks for learning. Tests that need more lists add them to the
// same table, and teardown empties it again.
constexpr uint32_t kHero = 0x100;
// Stands for a condition that fails. Records store its address, so it has to live at namespace
// scope and outlast them.
const ConditionBuffer kCharaSkillsNever{1, 0, 0, {0}};

// Hashes the flag names exactly as the queries do, so a record and a lookup by name meet at the
// same id. The hash is unsigned and the field signed; the cast keeps the bits.
SkillLearnCfgRecord Skill(int32_t id, const char* learnFlag, const char* byteFlag, int8_t level, bool autoSlot,
                          bool notify, const ConditionBuffer* condition = nullptr) {
    SkillLearnCfgRecord r{};
    r.skillId = id;
    r.flagId = static_cast<int32_t>(varo::CalcNameHash(learnFlag));
    // A missing byte flag is stored as 0 and not as the hash of some text, which is how skill 13
    // ends up with level 0 below.
    r.value5 = byteFlag != nullptr ? static_cast<int32_t>(varo::CalcNameHash(byteFlag)) : 0;
    // Level -1 passes through this cast as the byte 0xFF. It marks a skill that is not tied to a
    // level.
    r.value4 = static_cast<uint8_t>(level);
    r.value6 = autoSlot;
    r.value7 = notify;
    r.condition = condition;
    return r;
}

// Owns the records behind the learn table. The table is given pointers to these vectors, so they
// must not grow once SetUp has installed them.
class CharaSkillsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.SetCharaParams({{kHero, 1, nullptr}});
        // The number beside each name is its position in the flag list, so the four skills get
        // separate bits.
        m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListSkill,
                        {{"lrn_a", 0}, {"lrn_b", 1}, {"lrn_c", 2}, {"lrn_d", 3}});
        m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"byte_a", 0}, {"lvl_t1", 1}});
        m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"tech_bits", 0}});
        // One skill for each path: 11 is open at once, 12 waits for level 5, 13 has neither level
        // nor condition, and 14 is held back by a failing condition.
        m_skills = {Skill(11, "lrn_a", "byte_a", 0, true, true), Skill(12, "lrn_b", nullptr, 5, false, true),
                    Skill(13, "lrn_c", nullptr, -1, true, false),
                    Skill(14, "lrn_d", nullptr, -1, false, true, &kCharaSkillsNever)};
        // The hero's run starts at entry 0 and spans 4 entries, which is the whole of m_skills. A
        // skill outside this run counts as unknown for the hero.
        m_infos = {{static_cast<int32_t>(kHero), 0, 4}};
        GDSCharaSkillLearn& table = Table();
        table.m_lists.skillCfgs.Init(m_skills.data(), static_cast<uint32_t>(m_skills.size()));
        table.m_lists.skills.Init(m_infos.data(), 1);
        table.m_lists.skills.SortOnce();
        // The lists are filled by hand, so the table is marked as loaded with no file data behind
        // it.
        table.MarkLoaded(nullptr, 0);
        // Level 3 lies below the 5 that skill 12 asks for, so the first learning pass must leave
        // that skill out.
        m_hero = CreateCharaStatus(0, kHero, 3);
    }
    // Empties the lists while the vectors they were given still exist; the data root is declared
    // before those vectors and so is destroyed after them.
    void TearDown() override {
        Table().m_lists.ForEachList([](auto& list) { list.Clear(); });
        Table().m_learnIndex.Clear();
    }
    GDSCharaSkillLearn& Table() { return *m_data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn); }
    // The flag query takes the hash by address, so it needs a named local.
    bool Learnt(const char* flag) {
        const uint32_t hash = varo::CalcNameHash(flag);
        return GetGlobalSkillLearnFlag(&hash);
    }
    uint32_t Slot(uint8_t i) { return GetCharaStatusColumn(m_hero, i); }

    test::PlayDataRootFixture m_data;
    std::vector<SkillLearnCfgRecord> m_skills;
    std::vector<SkillLearnInfoRecord> m_infos;
    CharaHandle m_hero;
};

TEST_F(CharaSkillsTest, LearningByLevelAndConditionSetsFlagsAndAutoSlots) {
    // Four entries match the length of the hero's run. The ids are packed from the front, and
    // notify[i] belongs to out[i], not to the record at position i.
    uint32_t out[4] = {};
    uint8_t notify[4] = {};
    ASSERT_TRUE(LearnSkillsByLevel(m_hero, out, notify));
    EXPECT_EQ(out[0], 11u);  // level 0: every level
    EXPECT_EQ(out[1], 13u);  // level -1 without a condition
    EXPECT_EQ(out[2], 0u);   // level 5 not reached; a failing condition
    EXPECT_EQ(notify[0], 1);
    EXPECT_EQ(notify[1], 0);
    EXPECT_TRUE(Learnt("lrn_a"));
    EXPECT_FALSE(Learnt("lrn_b"));
    const uint32_t newFlag = "lrn_c"_h, byteFlag = "byte_a"_h;
    // Learning sets a second flag, the "new" one, under the same hash as the learn flag.
    EXPECT_TRUE(GetGlobalSkillNewFlag(&newFlag));
    EXPECT_EQ(GetGlobalByteFlag(&byteFlag), 1);
    EXPECT_EQ(Slot(0), 11u);
    EXPECT_EQ(Slot(1), 13u);
    // The level comes from the skill's byte flag, which learning raised to 1. Skill 13 names no
    // byte flag and therefore reports 0.
    EXPECT_EQ(GetCharaSkillLevel(m_hero, 11), 1);
    EXPECT_EQ(GetCharaSkillLevel(m_hero, 13), 0);

    EXPECT_FALSE(LearnSkillsByLevel(m_hero, out, notify));  // nothing new
    // The level is written directly, with no experience involved. It equals the level of skill 12,
    // which shows that the limit itself is enough.
    GetCharaStatus(m_hero)->status->nowLv = 5;
    // False here does not mean that nothing was learnt: without an output array there is no listed
    // skill to report, yet lrn_b is set.
    EXPECT_FALSE(LearnSkillsByLevel(m_hero, nullptr, nullptr));  // learns, but lists nothing
    EXPECT_TRUE(Learnt("lrn_b"));

    EXPECT_TRUE(LearnCharaSkill(m_hero, 14));  // no level or condition test
    EXPECT_TRUE(Learnt("lrn_d"));
    // Learning a known skill again still succeeds; only an id outside the run, such as 99, fails.
    EXPECT_TRUE(LearnCharaSkill(m_hero, 14));
    EXPECT_FALSE(LearnCharaSkill(m_hero, 99));
    EXPECT_FALSE(LearnSkillsByLevel(CharaHandle{}, out, notify));
}

TEST_F(CharaSkillsTest, AutoSlotNeedsAnEmptySlotAndSlotsKeepOnlyLearntSkills) {
    // Puts 90 to 93 into the four slots, so the auto-slot skills 11 and 13 find no room.
    for (uint8_t i = 0; i < 4; ++i) SetCharaSkillSlot(m_hero, 90 + i, i);
    LearnSkillsByLevel(m_hero, nullptr, nullptr);
    EXPECT_TRUE(Learnt("lrn_a"));
    EXPECT_EQ(Slot(0), 90u);  // all four in use: nothing written

    SetCharaSkillSlot(m_hero, 11, 0);  // learnt
    SetCharaSkillSlot(m_hero, 12, 1);  // in the run, not learnt
    SetCharaSkillSlot(m_hero, 77, 2);  // not in the run
    SetCharaSkillSlot(m_hero, 0, 3);
    // False reports that a slot had to be cleared. Skills 12 and 77 become 0, while skill 11 stays
    // because lrn_a was set by the learning pass above.
    EXPECT_FALSE(ValidateCharaSkillSlots(m_hero));
    EXPECT_EQ(Slot(0), 11u);
    EXPECT_EQ(Slot(1), 0u);
    EXPECT_EQ(Slot(2), 0u);
    // A second pass finds only a learnt skill and empty slots, so it has nothing to correct.
    EXPECT_TRUE(ValidateCharaSkillSlots(m_hero));
    EXPECT_TRUE(ValidateCharaSkillSlots(CreateCharaStatus(0, 0x555, 1)));  // no run
}

// The chain runs from the technic value to a skill id, then to that skill's record in the hero's
// run, and ends at its learn flag. For 500 this gives skill 11 and lrn_a; for 600 it gives skill
// 12 and lrn_b, which stays unset.
TEST_F(CharaSkillsTest, TechnicsAreLearntThroughTheirSkillsLearnFlag) {
    // Skills 11 and 12 are the technics of values 500 and 600.
    std::vector<TechnicRecord> technics = {{11, 500, 0, 0, 0}, {12, 600, 0, 0, 0}};
    GDSBattleTechnic& table = *m_data.Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    table.m_technics.Init(technics.data(), 2);
    table.m_technics.SortOnce();
    table.MarkLoaded(nullptr, 0);
    EXPECT_FALSE(IsCharaTechnicLearned(m_hero, 500));
    const uint32_t flag = "lrn_a"_h;
    SetGlobalSkillLearnFlag(&flag);
    EXPECT_TRUE(IsCharaTechnicLearned(m_hero, 500));
    EXPECT_FALSE(IsCharaTechnicLearned(m_hero, 600));
    EXPECT_TRUE(IsCharaTechnicLearned(m_hero, 700));  // no skill of that technic: nothing to learn
    EXPECT_TRUE(IsCharaTechnicLearned(CharaHandle{}, 500));  // no character: no learn set decides
    EXPECT_TRUE(IsCharaTechnicLearned(CreateCharaStatus(0, 0x555, 1), 600));  // no learn list
    // The records are local to this test and the fixture's teardown does not touch this table, so
    // it is emptied here.
    table.m_technics.Clear();
}

TEST_F(CharaSkillsTest, NotifiedSkillsQueueTheirMessages) {
    CScnGameWorld world;
    // The queues have to be set up before the world is installed, since the notification posts
    // into the current world's queue.
    InitInfoQueues(world);
    CScnGameWorld* previous = SetScnGameWorld(&world);
    // Learns and announces in one call: at level 3 skills 11 and 13 are learnt, but only 11 has
    // its notify value set.
    NotifyLearntSkills(m_hero);
    InfoQueue& log = world.GetInfoQueue(kInfoQueueAnnounceLog);
    ASSERT_EQ(GetWaitingInfoMessageCount(log), 1u);  // skill 13 does not notify
    EXPECT_EQ(log.pending->kind, kInfoMessageSkillLearnt);
    // The payload is untyped until the kind is known. Its first value names the character and the
    // second the skill.
    EXPECT_EQ(static_cast<const ANNOUNCE_LOG_MESSAGE*>(log.pending->data)->values[0], kHero);
    EXPECT_EQ(static_cast<const ANNOUNCE_LOG_MESSAGE*>(log.pending->data)->values[1], 11u);
    SetScnGameWorld(previous);
}

// A lookup joins character and technique id into one key, takes a position from the index and
// reads the record there. The learnt bit and, on request, the style then decide whether the record
// is returned.
TEST_F(CharaSkillsTest, TechniquesByLearnIndexBitsAndStyle) {
    std::vector<DodivLearnCfgRecord> cfgs(3);
    cfgs[0].id = static_cast<int32_t>("t1"_h);
    cfgs[0].flagId = static_cast<int32_t>("tech_bits"_h);
    cfgs[0].values4[0] = static_cast<int32_t>("lvl_t1"_h);
    // The bit number wraps at 32: 33 leaves 1, so this record and the next use bits 1 and 2 of the
    // same flag word.
    cfgs[0].value3 = 33;  // bit 1
    cfgs[1].id = static_cast<int32_t>("bld_014"_h);
    cfgs[1].flagId = static_cast<int32_t>("tech_bits"_h);
    cfgs[1].values4[1] = 500;  // linked id
    cfgs[1].value3 = 2;
    cfgs[2].id = static_cast<int32_t>("t3"_h);
    for (uint16_t i = 0; i < 3; ++i) cfgs[i].position = i;
    std::vector<DodivLearnInfoRecord> groups{{static_cast<int32_t>(kHero), "dodiv_01_maid"_h, 0, 0, 3}};
    // The character fills the upper half of the key and the id the lower. It is widened to 64 bits
    // first, because shifting a 32-bit value by 32 is undefined.
    std::vector<DodivLearnIndexEntry> index{{(uint64_t{kHero} << 32) | "t1"_h, 0},
                                            {(uint64_t{kHero} << 32) | "bld_014"_h, 1},
                                            {(uint64_t{kHero} << 32) | "t3"_h, 7}};  // past the list
    GDSCharaSkillLearn& table = Table();
    // This list stays in its given order, since the index entries refer to it by position.
    table.m_lists.dodivCfgs.Init(cfgs.data(), 3);
    table.m_lists.dodivInfos.Init(groups.data(), 1);
    table.m_learnIndex.Init(index.data(), 3);
    table.m_learnIndex.SortOnce();

    const uint32_t t1 = "t1"_h, t3 = "t3"_h, bld = "bld_014"_h;
    // Comparing addresses shows that the result points into the caller's array and is no copy.
    EXPECT_EQ(FindCharaSkillLearnEntry(m_hero, t1), &cfgs[0]);
    EXPECT_EQ(FindCharaSkillLearnEntry(m_hero, t3), nullptr);
    const uint32_t level = "lvl_t1"_h, bits = "tech_bits"_h;
    SetGlobalByteFlag(&level, 4);
    EXPECT_EQ(GetCharaDodivLevel(m_hero, t1), 4);
    EXPECT_EQ(GetCharaDodivLevel(m_hero, bld), 0);  // no level flag

    EXPECT_EQ(GetContentSkillOfChara(m_hero, t1, false), nullptr);  // bit 1 not set
    // 0x6 is binary 110, which turns on the first record (33 wraps to 1) and the second (2)
    // together.
    SetGlobalIntFlag(&bits, 0x6);  // bits 1 and 2
    EXPECT_EQ(GetContentSkillOfChara(m_hero, t1, false), &cfgs[0]);
    EXPECT_EQ(GetContentSkillOfChara(m_hero, t1, true), nullptr);  // the hero's style is classic
    // With the last argument true, the group's style must equal the hero's current one; with false
    // the style is ignored.
    SetCharaDodivStyle(m_hero, "dodiv_01_maid"_h);
    EXPECT_EQ(GetContentSkillOfChara(m_hero, t1, true), &cfgs[0]);
    EXPECT_EQ(GetCharaDodivStyle(m_hero), "dodiv_01_maid"_h);

    const uint32_t linked = 500, other = 501;
    // Searches by the linked id in values4[1], not by the technique's own id, so 500 leads to
    // bld_014.
    EXPECT_EQ(FindBuildingDodivOfChara(m_hero, linked, false), &cfgs[1]);
    EXPECT_EQ(FindBuildingDodivOfChara(m_hero, linked, true), &cfgs[1]);
    EXPECT_EQ(FindBuildingDodivOfChara(m_hero, other, false), nullptr);
    // The link and the style still match, so the cleared bit alone makes the search fail.
    SetGlobalIntFlag(&bits, 0);
    EXPECT_EQ(FindBuildingDodivOfChara(m_hero, linked, true), nullptr);
}

TEST_F(CharaSkillsTest, FieldMagicConditions) {
    // A record without a condition counts as met, whereas an id with no record, such as 9, counts
    // as not met.
    std::vector<FieldMagicRecord> magics{{7, 0, 0, nullptr}, {8, 0, 0, &kCharaSkillsNever}};
    GDSCharaSkillLearn& table = Table();
    table.m_lists.fieldMagic.Init(magics.data(), 2);
    table.m_lists.fieldMagic.SortOnce();
    const uint32_t always = 7, never = 8, none = 9, zero = 0;
    EXPECT_TRUE(IsSkillLearnConditionMet(always));
    EXPECT_FALSE(IsSkillLearnConditionMet(never));
    EXPECT_FALSE(IsSkillLearnConditionMet(none));
    EXPECT_FALSE(IsSkillLearnConditionMet(zero));
}

}  // namespace
}  // namespace vesk
