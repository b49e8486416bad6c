// Seeds of the game data and game tables harnesses (files as {target, 16-bit length, bytes}):
// the sample data's start-up tables with quests whose trigger tables load, an event slot's files,
// the sample NPC tables, a nested behaviour trigger table, for every root slot a file that names
// each tag of its table (from the tag catalogue) once, a map's configuration files (each tag
// once, and nested placements, environment rows and the sample collision-mesh flags), and a
// character's battle AI file over a common table. The tables go to game_tables (the event slot's
// and the map's files, the start-up ones and the common battle AI table to game_data as well),
// the start-up with its quest triggers and the character's battle AI to game_data.
#include <string>
#include <vector>

#include "engine/config/tag_catalogue.h"
#include "fuzz/seeds/seed_writers.h"
#include "game/save/game_data_container.h"
#include "game/world/map/map_config_set.h"
#include "tools/cfgwriter/writer.h"

namespace {

using vesk::GameDataSlot;
using vesk::kRootSlotCount;

constexpr const char* kSlotClasses[kRootSlotCount] = {
#define GAME_DATA_SLOT(Name, Class) #Class,
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
};
constexpr uint8_t kEventTargetBase = kRootSlotCount;
constexpr uint8_t kQuestTriggerTarget = kEventTargetBase + vesk::kEventKindCount;
constexpr uint8_t kMapConfigTargetBase = kQuestTriggerTarget + 1;
constexpr uint8_t kCharaAITarget = kMapConfigTargetBase + vesk::kMapConfigCount;
// The reader class of each map configuration, in the set's order.
constexpr const char* kMapConfigClasses[vesk::kMapConfigCount] = {
    "vesk::GDSMapPlacementConfig", "vesk::GDSMapPlacementConfig", "vesk::GDSMapPointlightConfig",
    "vesk::GDSMapEffectObjectConfig", "vesk::GDSMapEnvDataConfig", "vesk::GDSRailCamera",
    "vesk::GDSMapFuncPointConfig", "vesk::GDSSoundObjConfig", "vesk::GDSLayoutConfig", "vesk::GDSEnvSoundRange",
    "vesk::GDSLayoutConfig", "vesk::GDSMapValidConfig", "vesk::GDSMapMinimap", "vesk::GDSColMeshFlagConfig"};

void AddFile(std::vector<uint8_t>& input, uint32_t target, const std::vector<uint8_t>& bytes) {
    const size_t length = bytes.size() < 0xFFFF ? bytes.size() : 0xFFFF;
    input.push_back(static_cast<uint8_t>(target));
    input.push_back(static_cast<uint8_t>(length));
    input.push_back(static_cast<uint8_t>(length >> 8));
    input.insert(input.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

uint8_t SlotTarget(GameDataSlot slot) {
    return static_cast<uint8_t>(slot);
}

// Every tag of the slot's table once, each with a small count, an index and a name.
std::vector<uint8_t> EveryTagOf(const varo::TagCatalogueEntry& entry) {
    cfgw::Writer w;
    for (uint16_t t = 0; t < entry.tagCount; ++t) w.Entry(entry.tagNames[t]).Int(2).Int(1).Str("a").Float(0.5f);
    return w.Build();
}

}  // namespace

VARO_SEED_MAKER(game_data) {
    using varo::fuzz::ReadSampleData;
    struct Sample {
        GameDataSlot slot;
        const char* path;
    };
    const Sample samples[] = {{GameDataSlot::SystemText, "common/text/en/system_text.cfg.txt"},
                              {GameDataSlot::CommonTalkTextMap, "common/talk/common_talk_text_map.cfg.txt"},
                              {GameDataSlot::FlagConfig, "common/flag/flag_config.cfg.txt"},
                              {GameDataSlot::ItemConfig, "common/item/item_config.cfg.txt"},
                              {GameDataSlot::TutorialSettingConfig, "common/tutorial/tutorial_setting.cfg.txt"}};
    std::vector<uint8_t> startup;
    for (const Sample& s : samples) {
        const std::string text = ReadSampleData(s.path);
        const std::vector<uint8_t> image = cfgw::CompileTextToImage(text, nullptr);
        if (image.empty()) return sink.Fail("a sample start-up table does not compile");
        AddFile(startup, SlotTarget(s.slot), image);
    }
    // Three quests, one of each kind, whose trigger tables the start-up then requests.
    cfgw::Writer quests;
    quests.Entry("QUEST_DATA_CFG_LIST_BEG").Int(3);
    // id, value 2, value 3, name text, position, condition, number, kind
    quests.Entry("QUEST_DATA_CFG").Int(10).Int(0).Int(0).Int(1000).Int(0).Str("").Int(1).Int(0);
    quests.Entry("QUEST_DATA_CFG").Int(20).Int(0).Int(0).Int(2000).Int(1).Str("").Int(1).Int(1);
    quests.Entry("QUEST_DATA_CFG").Int(30).Int(0).Int(0).Int(3000).Int(2).Str("").Int(0).Int(2);
    quests.Entry("QUEST_DATA_CFG_LIST_END");
    AddFile(startup, SlotTarget(GameDataSlot::QuestConfig), quests.Build());
    // The same tables read straight from their bytes, the quests' titles looked up over them.
    sink.Write("game_tables", "startup_tables.bin", startup);
    cfgw::Writer trigger;
    trigger.Entry("DATA_COUNT").Int(2);
    trigger.Entry("DATA_ITEM").Int(300).Int(5).Int(7).Str("").Int(70000).Int(9).Int(12);
    trigger.Entry("DATA_ITEM").Int(44).Int(5).Int(0).Str("").Int(0).Int(0).Int(13);
    AddFile(startup, kQuestTriggerTarget, trigger.Build());
    sink.Write("game_data", "startup.bin", startup);

    // Event slot 0: its text and text map, as the event tables' tests write them.
    std::vector<uint8_t> event;
    cfgw::Writer text;
    text.Entry("TEXT_INFO_BEGIN").Int(1);
    text.Entry("TEXT_INFO").Hash("TITLE").Int(0).Str("Title");
    AddFile(event, kEventTargetBase + 1, text.Build());
    cfgw::Writer map;
    map.Entry("TEXT_WASHA_MAP_BEGIN").Int(1);
    map.Entry("TEXT_WASHA_MAP").Hash("HELLO").Int(0).Hash("GUIDE").Int(1).Hash("NAME").Str("vo_01");
    map.Entry("TEXT_WASHA_MAP_END");
    AddFile(event, kEventTargetBase + 2, map.Build());
    sink.Write("game_data", "event.bin", event);
    sink.Write("game_tables", "event.bin", event);

    // The NPC tables of the sample data in one group's input, and a behaviour trigger table with
    // its nested targets, executions (a condition that never holds) and events.
    std::vector<uint8_t> npcs;
    const Sample npcSamples[] = {{GameDataSlot::NpcConfig, "common/npc/npc_config.cfg.txt"},
                                 {GameDataSlot::NpcBaseTalkConfig, "common/npc/npc_base_talk_config.cfg.txt"},
                                 {GameDataSlot::NpcTalkConfig, "common/npc/npc_talk_config.cfg.txt"}};
    for (const Sample& s : npcSamples) {
        const std::vector<uint8_t> image = cfgw::CompileTextToImage(ReadSampleData(s.path), nullptr);
        if (image.empty()) return sink.Fail("a sample NPC table does not compile");
        AddFile(npcs, SlotTarget(s.slot), image);
    }
    sink.Write("game_tables", "npc_tables.bin", npcs);
    cfgw::Writer behaviors;
    behaviors.Entry("BEHAVIOR_AI_INFO_LIST_BEG").Int(2);
    behaviors.Entry("BEHAVIOR_AI_INFO").Int(1).Int(2);
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_LIST_BEG").Int(2);
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET").Int(9).Int(7).Int(3);
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG").Int(2);
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Int(1).Str("");
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_BEG").Int(2);
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT").Int(40);
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT").Int(41);
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_END");
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Str("");
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END");
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET").Int(9).Int(0).Int(0);
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG").Int(1);
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Str("");
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END");
    behaviors.Entry("BEHAVIOR_AI_INFO_TARGET_LIST_END");
    behaviors.Entry("BEHAVIOR_AI_INFO").Int(1).Int(0);
    behaviors.Entry("BEHAVIOR_AI_INFO_LIST_END");
    std::vector<uint8_t> behaviorInput;
    AddFile(behaviorInput, SlotTarget(GameDataSlot::BehaviorTriggerConfig), behaviors.Build());
    sink.Write("game_tables", "behavior_triggers.bin", behaviorInput);

    // Every slot whose table has a tag table: each of its tags once.
    for (uint32_t slot = 0; slot < kRootSlotCount; ++slot) {
        std::string name = kSlotClasses[slot];
        if (name.find("::") == std::string::npos) name = "vesk::" + name;
        const varo::TagCatalogueEntry* entry = varo::FindTagCatalogueEntry(name.c_str());
        if (entry == nullptr || entry->tagCount == 0) continue;
        std::vector<uint8_t> input;
        AddFile(input, slot, EveryTagOf(*entry));
        const std::string file = "slot_" + std::to_string(slot) + ".bin";
        sink.Write("game_tables", file, input);
        // The start-up groups' tables and the common battle AI table load through their groups too.
        const auto kind = static_cast<GameDataSlot>(slot);
        if (kind == GameDataSlot::SystemText || kind == GameDataSlot::CommonTalkTextMap ||
            kind == GameDataSlot::FlagConfig || kind == GameDataSlot::QuestConfig || kind == GameDataSlot::ItemConfig ||
            kind == GameDataSlot::TutorialSettingConfig || kind == GameDataSlot::BattleAI)
            sink.Write("game_data", file, input);
    }

    // A map's configuration set: every tag of each file's table once, seven files to an input
    // (an input holds at most eight); then nested runs of placements, environment rows and
    // function points with the sample map's collision-mesh flags.
    for (uint32_t half = 0; half < 2; ++half) {
        std::vector<uint8_t> mapTags;
        for (uint32_t kind = half * 7; kind < half * 7 + 7 && kind < vesk::kMapConfigCount; ++kind) {
            const varo::TagCatalogueEntry* entry = varo::FindTagCatalogueEntry(kMapConfigClasses[kind]);
            if (entry == nullptr || entry->tagCount == 0) return sink.Fail("a map configuration has no tag table");
            AddFile(mapTags, kMapConfigTargetBase + kind, EveryTagOf(*entry));
        }
        for (const char* harness : {"game_data", "game_tables"})
            sink.Write(harness, half == 0 ? "map_config_tags_a.bin" : "map_config_tags_b.bin", mapTags);
    }

    std::vector<uint8_t> mapNested;
    cfgw::Writer placement;
    placement.Entry("BLOCK_LIST_BEG").Int(2);
    placement.Entry("BLOCK").Str("blk").Int(0).Int(2).Int(1).Int(1);
    placement.Entry("BLOCK").Str("blk").Int(2).Int(1).Int(0).Int(0);
    placement.Entry("BLOCK_LIST_END");
    placement.Entry("NAME_LIST_BEG").Int(3);
    placement.Entry("NAME").Str("tree").Int(0).Int(2);
    placement.Entry("NAME").Str("rock").Int(2).Int(1);
    placement.Entry("NAME").Str("hut").Int(1).Int(1);
    placement.Entry("NAME_LIST_END");
    placement.Entry("SRT_LIST_BEG").Int(3);
    for (int i = 0; i < 3; ++i)
        placement.Entry("SRT").Float(1).Float(2).Float(3).Float(1).Float(1).Float(1).Float(0).Float(0).Float(0);
    placement.Entry("SRT_LIST_END");
    AddFile(mapNested, kMapConfigTargetBase + vesk::kMapConfigPlacement, placement.Build());
    cfgw::Writer env;
    env.Entry("MAP_ENV_INFO_LIST_BEG").Int(1);
    env.Entry("MAP_ENV_INFO").Int(1);
    env.Entry("MAP_ENV_INFO_DATA_LIST_BEG").Int(2).Int(1);
    env.Entry("MAP_ENV_INFO_DATA").Int(20).Int(2).Float(3.5f).Int(4).Int(5).Int(6).Int(7).Str("").Str("second");
    env.Entry("MAP_ENV_INFO_DATA").Int(10).Int(2).Float(3.5f).Int(4).Int(5).Int(6).Int(9).Str("").Str("first");
    env.Entry("__SORT_INDEX").Int(1);
    env.Entry("__SORT_INDEX").Int(0);
    env.Entry("MAP_ENV_INFO_DATA_LIST_END");
    env.Entry("MAP_ENV_INFO_LIST_END");
    env.Entry("POINT_EFF_RANGE_INFO_LIST_BEG").Int(1);
    env.Entry("POINT_EFF_RANGE_INFO").Int(6);
    env.Entry("POINT_EFF_RANGE_INFO_DATA_LIST_BEG").Int(1);
    env.Entry("POINT_EFF_RANGE_INFO_DATA").Float(1).Float(2).Float(3).Float(4);
    env.Entry("POINT_EFF_INFO_LIST_BEG").Int(1);
    env.Entry("POINT_EFF_INFO").Int(7);
    env.Entry("POINT_EFF_INFO_DATA_LIST_BEG").Int(1);
    env.Entry("POINT_EFF_INFO_DATA").Int(1).Int(6).Float(0.5f);
    AddFile(mapNested, kMapConfigTargetBase + vesk::kMapConfigEnvData, env.Build());
    cfgw::Writer points;
    points.Entry("MAP_FP_ANIME_INFO_LIST_BEG").Int(2);
    points.Entry("MAP_FP_ANIME_INFO").Int(5).Int(30).Int(3).Int(260).Int(5).Int(6).Float(7.5f).Int(8).Int(9).Int(2);
    points.Entry("MAP_FP_ANIME_INFO").Int(2).Int(30);
    points.Entry("MAP_FP_ANIME_INFO_LIST_END");
    AddFile(mapNested, kMapConfigTargetBase + vesk::kMapConfigFuncPoint, points.Build());
    const std::vector<uint8_t> flags =
        cfgw::CompileTextToImage(ReadSampleData("common/map/sample_map/sample_map_col_mesh_flag.cfg.txt"), nullptr);
    if (flags.empty()) return sink.Fail("the sample collision-mesh flags do not compile");
    AddFile(mapNested, kMapConfigTargetBase + vesk::kMapConfigColMeshFlag, flags);
    sink.Write("game_data", "map_config_nested.bin", mapNested);
    sink.Write("game_tables", "map_config_nested.bin", mapNested);

    // A character's battle AI table whose conditions and commands refer to the common table.
    std::vector<uint8_t> ai;
    cfgw::Writer common;
    common.Entry("BTL_AI_COND_DATA_LIST_BEG").Int(1);
    common.Entry("BTL_AI_COND_DATA").Int(0).Int(100).Float(0.5f);
    common.Entry("BTL_AI_MOVE_DEF_DATA_LIST_BEG").Int(1);
    common.Entry("BTL_AI_MOVE_DEF_DATA").Int(50).Int(1).Int(3).Float(1.5f);
    const std::vector<uint8_t> commonImage = common.Build();
    cfgw::Writer own;
    own.Entry("BTL_AI_COND_DATA_LIST_BEG").Int(2);
    own.Entry("BTL_AI_COND_DATA").Int(100).Int(101).Float(-1).Float(0.25f);
    own.Entry("BTL_AI_COND_DATA").Int(0).Int(102).Float(1);
    own.Entry("BTL_AI_CMD_SET_DATA_CMDID_NUM").Int(2);
    own.Entry("BTL_AI_CMD_SET_DATA_LIST_BEG").Int(1);
    own.Entry("BTL_AI_CMD_SET_DATA").Int(12).Int(1);
    own.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(50);
    own.Entry("BTL_AI_CMD_SET_DATA_CMDID").Int(1);
    own.Entry("BTL_AI_CMD_INFO_LIST_BEG").Int(1);
    own.Entry("BTL_AI_CMD_INFO").Int(1);
    own.Entry("BTL_AI_CMD_INFO_DATA_LIST_BEG").Int(1);
    own.Entry("BTL_AI_CMD_INFO_DATA").Int(11).Int(100).Float(0.5f).Int(4).Int(70000).Int(1).Int(0).Int(8).Int(9).Int(1);
    own.Entry("BTL_AI_CMD_INFO_DATA_RATE_LIST_BEG").Int(1);
    own.Entry("BTL_AI_CMD_INFO_DATA_RATE").Int(1).Int(2).Int(3).Float(4.5f).Int(5).Int(1).Int(7);
    own.Entry("BTL_AI_CMD_INFO_DATA_RATE_LIST_END");
    own.Entry("BTL_AI_MOVE_INFO_LIST_BEG").Int(1);
    own.Entry("BTL_AI_MOVE_INFO").Int(9);
    own.Entry("BTL_AI_MOVE_INFO_DATA_LIST_BEG").Int(1);
    own.Entry("BTL_AI_MOVE_INFO_DATA").Int(1).Int(100).Int(3).Int(4);
    own.Entry("BTL_PHASE_DATA_LIST_BEG").Int(1);
    own.Entry("BTL_PHASE_DATA").Int(5);
    own.Entry("BTL_PHASE_DATA_SET_LIST_BEG").Int(1);
    own.Entry("BTL_PHASE_DATA_SET").Int(1).Int(2).Int(3).Str("");
    own.Entry("BTL_PHASE_DATA_SET_LIST_END");
    // The character's file first: an input reads the files of its first file's kind.
    AddFile(ai, kCharaAITarget, own.Build());
    AddFile(ai, SlotTarget(GameDataSlot::BattleAI), commonImage);
    sink.Write("game_data", "chara_battle_ai.bin", ai);
    std::vector<uint8_t> commonAI;
    AddFile(commonAI, SlotTarget(GameDataSlot::BattleAI), commonImage);
    sink.Write("game_tables", "battle_ai_common.bin", commonAI);
}
