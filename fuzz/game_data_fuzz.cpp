// The game data loaded as the game loads it: through the named data groups, the resource load
// manager and the file layer over a data folder whose files the input gives. The input is a list
// of files, each {target byte, 16-bit length, bytes}: a target below the slot count is that root
// slot's table file, the next five are event slot 0's five files, the one after is every quest's
// trigger table file, the next fourteen are the map configuration set's files (map "fz"), the
// last a character's battle AI file. When the input gives a file of the main scene's start-up, it
// requests "GameDataPreLord", then "GameDataFix" and the quest trigger tables (groups as the
// sample data defines them, the quest table in the first); event slot 0 is requested when the
// input gives one of its files. A map's configuration set is requested (and a layout set built
// over it, as the map arrangement does) when the input gives one of its files, and the
// character's battle AI table when it gives that file or the common table of the "BattleAI" slot
// (whose group is then requested too). Frames run until nothing is loading; a few lookups read
// the loaded tables (the map tables and battle AI tables walked record by record with their
// runs); then everything is given back as the scenes do, and nothing may stay loaded or
// allocated. An input reads the files of one kind, its first file's: the main scene's start-up,
// the event slot, the map's configuration set, or the character's battle AI (with the common
// table); files of other kinds are passed over, and so are the tables of the other slots, whose
// readers the game_tables harness drives straight from their bytes (a group's request is the
// same operation for every group, and loading a dozen other files around one table made most of
// each execution).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_init.h"
#include "engine/file/class_path_resources.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "fuzz/support/game_table_reads.h"
#include "game/data/battle/battle_ai_request.h"
#include "game/data/events/behavior_trigger_config.h"
#include "game/data/data_groups.h"
#include "game/save/game_data_container.h"
#include "game/data/main_scene_data.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/record_lookups.h"
#include "game/data/table_query.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"
#include "tools/cfgwriter/writer.h"

namespace fuzz_game_data {

namespace {

using namespace vesk;

constexpr const char* kSlotNames[kRootSlotCount] = {
#define GAME_DATA_SLOT(Name, Class) #Name,
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
};

constexpr uint32_t kEventTargetBase = kRootSlotCount;  // event slot 0's five kinds
constexpr uint32_t kQuestTriggerTarget = kEventTargetBase + kEventKindCount;
constexpr uint32_t kMapConfigTargetBase = kQuestTriggerTarget + 1;  // the map's fourteen files
constexpr uint32_t kCharaAITarget = kMapConfigTargetBase + kMapConfigCount;
constexpr uint32_t kTargetCount = kCharaAITarget + 1;
constexpr uint32_t kMaxFiles = 8;

constexpr const char* kEventKinds[kEventKindCount] = {"EventData", "EventText", "EventTextMap", "EventSubtitleConfig",
                                                      "EventMotByLanguage"};
// The quest trigger files the input's trigger table is written as (the first quests of each kind).
constexpr const char* kTriggerFiles[] = {"gd/q/qsb000.bin", "gd/q/qsb001.bin", "gd/q/qsa000.bin",
                                         "gd/q/qsa001.bin", "gd/q/qsc000.bin", "gd/q/qsc001.bin"};

// The map configuration set's path keys in its table order (checked against the set's hashes at
// set-up), the map the harness loads and its character's AI name.
constexpr const char* kMapConfigKeys[kMapConfigCount] = {
    "MapPlacmentConfig", "MapObstruction",   "MapPointlight",  "MapEffectObjectConfig", "MapEnvDataConfig",
    "MapRailCamConfig",  "MapModelFuncPointConfig", "SoundObjConfig", "SoundObjLayout", "EnvSoundRangeConfig",
    "EnvSoundRangeLayout", "MapValidConfig", "MapMinimapConfig", "MapColMeshFlagConfig"};
constexpr const char* kMapBasePath = "gd/m/fz/";
constexpr const char* kMapName = "fz";
constexpr const char* kCharaAIName = "fz";

// The data groups the scenes request, in data_groups.def order.
struct Group {
    const char* name;
    bool (*request)(const TextTagArgs*);
    bool (*isLoading)();
    bool (*release)();
};
constexpr Group kGroups[] = {
#define GAME_DATA_GROUP(Name, Area, Tags) {#Name, &Request##Name, &Is##Name##Loading, &Release##Name},
#include "game/data/data_groups.def"
#undef GAME_DATA_GROUP
};
constexpr uint32_t kGroupCount = sizeof(kGroups) / sizeof(kGroups[0]);
constexpr uint32_t kFirstOtherGroup = 2;  // after "GameDataPreLord" and "GameDataFix"

// The start-up groups as the sample data defines them, but with the quest table read first: the
// quests' trigger tables are requested when "GameDataPreLord" has loaded. The common battle AI
// table is in "GameDataBattle", the one group besides them that this harness requests (against a
// character's table); the other slots' tables are read by the game_tables harness, straight from
// their bytes, and are in no group here.
constexpr uint32_t kBattleGroup = 6;  // "GameDataBattle"
constexpr uint32_t kNoGroup = kGroupCount;
uint32_t GroupOfSlot(uint32_t slot) {
    switch (static_cast<GameDataSlot>(slot)) {
        case GameDataSlot::SystemText:
        case GameDataSlot::CommonTalkTextMap:
        case GameDataSlot::FlagConfig:
        case GameDataSlot::QuestConfig: return 0;
        case GameDataSlot::ItemConfig:
        case GameDataSlot::TutorialSettingConfig: return 1;
        case GameDataSlot::BattleAI: return kBattleGroup;
        default: return kNoGroup;
    }
}

std::string SlotPath(uint32_t slot) {
    return std::string("gd/t/") + kSlotNames[slot] + ".bin";
}

std::vector<uint8_t> GroupDefinitions() {
    cfgw::Writer w;
    for (uint32_t g = 0; g < kGroupCount; ++g) {
        w.Entry("PROP_INFO_BGN").Str(kGroups[g].name).Str("");
        w.Entry("INFO_PARAM_BGN");
        w.Entry("INFO_PARAM_END");
        for (uint32_t slot = 0; slot < kRootSlotCount; ++slot) {
            if (GroupOfSlot(slot) != g) continue;
            w.Entry("PROP_PARAM").Str("Paths").Str(kSlotNames[slot]);
            w.Entry("PROP_PARAM").Str(kSlotNames[slot]).Str(SlotPath(slot).c_str());
        }
        w.Entry("PROP_INFO_END");
    }
    w.Entry("PROP_INFO_BGN").Str("DataNamedPath").Str("");
    w.Entry("INFO_PARAM_BGN");
    w.Entry("INFO_PARAM_END");
    w.Entry("PROP_PARAM").Str("QuestTriggerConfig").Str("gd/q/<QUESTID>.bin");
    for (uint32_t kind = 0; kind < kMapConfigCount; ++kind) {
        // The collision-mesh flags are named by the map alone, the others by its folder.
        const std::string path = kind == kMapConfigColMeshFlag ? "gd/m/<MAP>_" + std::to_string(kind) + ".bin"
                                                               : "<MAP_BASE_PATH><MAP>_" + std::to_string(kind) + ".bin";
        w.Entry("PROP_PARAM").Str(kMapConfigKeys[kind]).Str(path.c_str());
    }
    for (uint32_t kind = 0; kind < kEventKindCount; ++kind) {
        const std::string path = "gd/e/<EVENT>_" + std::to_string(kind) + "_<LG>.bin";
        w.Entry("PROP_PARAM").Str(kEventKinds[kind]).Str(path.c_str());
    }
    w.Entry("PROP_INFO_END");
    return w.Build();
}

// An input reads files of one kind only, the kind of its first file: the main scene's start-up
// (its groups' tables and the quest triggers), the event slot, the map's configuration set, or
// the character's battle AI with the common table of its slot. Each kind alone reaches as much
// of its loading, and an execution reaches fewer features than one that loads everything, which
// is what libFuzzer's bookkeeping pays for per input. A file for a slot of no group here is
// passed over.
constexpr uint32_t kKindMainScene = 0;
constexpr uint32_t kKindEvent = 2;
constexpr uint32_t kKindMapConfig = 3;
constexpr uint32_t kKindCharaAI = 4;
constexpr uint32_t kKindNone = 5;

uint32_t KindOfTarget(uint32_t target) {
    if (target < kRootSlotCount) {
        const uint32_t group = GroupOfSlot(target);
        return group < kFirstOtherGroup ? kKindMainScene : group == kBattleGroup ? kKindCharaAI : kKindNone;
    }
    if (target == kQuestTriggerTarget) return kKindMainScene;
    if (target < kQuestTriggerTarget) return kKindEvent;
    if (target < kCharaAITarget) return kKindMapConfig;
    return kKindCharaAI;
}

std::vector<std::string> TargetPaths(uint32_t target) {
    if (target < kRootSlotCount) return {SlotPath(target)};
    if (target < kQuestTriggerTarget) return {"gd/e/ev_" + std::to_string(target - kEventTargetBase) + "_en.bin"};
    if (target == kQuestTriggerTarget) return {std::begin(kTriggerFiles), std::end(kTriggerFiles)};
    if (target < kCharaAITarget) {
        const uint32_t kind = target - kMapConfigTargetBase;
        const std::string folder = kind == kMapConfigColMeshFlag ? std::string("gd/m/") : std::string(kMapBasePath);
        return {folder + kMapName + "_" + std::to_string(kind) + ".bin"};
    }
    return {std::string("common/battle/ai/") + kCharaAIName + "_ai.cfg.bin"};
}

bool LoadDefinitions(void* user, const char*, varo::PropertyDataSet* out) {
    const auto* image = static_cast<const std::vector<uint8_t>*>(user);
    return out->Load(7, image->data(), static_cast<uint32_t>(image->size()));
}

// The property classes take their memory from their manager's allocator and record its id as
// their area: area 7's allocator (the fuzz allocator serves every area) under its area's id.
class AreaAllocator final : public varo::IAllocator {
public:
    explicit AreaAllocator(uint8_t id) : m_id(id), m_area(varo::GetAllocator(id)) {}
    void* Allocate(varo::ALLOC_REQUEST& request) override { return m_area->Allocate(request); }
    uint32_t Free(void* pointer) override { return m_area->Free(pointer); }
    void* BeginGroup(varo::ALLOC_REQUEST& request) override { return m_area->BeginGroup(request); }
    bool BeginGroupOn(void* pointer, varo::ALLOC_REQUEST& request) override {
        return m_area->BeginGroupOn(pointer, request);
    }
    uint32_t EndGroup() override { return m_area->EndGroup(); }
    bool SupportsGroups() const override { return m_area->SupportsGroups(); }
    bool Contains(const void* pointer) const override { return m_area->Contains(pointer); }
    const char* GetName() const override { return m_area->GetName(); }
    uint32_t GetId() const override { return m_id; }
    uintptr_t GetBase() const override { return m_area->GetBase(); }
    uint32_t GetSize() const override { return m_area->GetSize(); }
    uint32_t GetUsedSize() const override { return m_area->GetUsedSize(); }
    uint32_t GetBlockCount() const override { return m_area->GetBlockCount(); }
    uint32_t GetLargestFree(uint32_t alignment) const override { return m_area->GetLargestFree(alignment); }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }

private:
    uint8_t m_id;
    varo::IAllocator* m_area;
};

std::vector<std::string> g_written;  // the input's files, below data/
varo::FileLoadManager* g_files = nullptr;
varo::CResLoadManager* g_loads = nullptr;
varo::CResDataRegistry* g_registry = nullptr;
varo::CResPropertyManager* g_properties = nullptr;

// A list head takes the count it announces, zero-filled, and the list's two-way sort and the
// lookups walk it; an input's files are at most eight of 64 KB, read into buffers of the file
// layer beside their tables (the sample data's start-up tables take about 6 KB in all). 2 MB an
// input bounds what a count costs: with the default budget, lists announced at millions of
// records and their sorts were a quarter of the harness's time.
constexpr uint64_t kInputBudget = 2ull << 20;

void SetUpOnce() {
    static const bool done = [] {
        varo::fuzz::SetUpEnvironment();
        g_files = new varo::FileLoadManager();
        varo::FILE_LOADER_INIT init;
        init.requestCount = 512;
        init.groupCount = 4;
        init.cacheCount = 4;
        init.timeBudgetMs = 0.0f;
        if (!g_files->Initialize(init)) __builtin_trap();
        g_loads = new varo::CResLoadManager();
        if (!g_loads->Create(7, 512)) __builtin_trap();
        g_registry = new varo::CResDataRegistry();
        g_registry->SetEqualKeyFirst(false);
        if (!g_registry->Create(7, 1024, true)) __builtin_trap();
        g_properties = new varo::CResPropertyManager();
        if (!g_properties->Init(new AreaAllocator(7))) __builtin_trap();
        for (uint32_t kind = 0; kind < kMapConfigCount; ++kind)
            if (varo::CalcNameHash(kMapConfigKeys[kind]) != GetMapConfigNameHash(kind)) __builtin_trap();
        static const std::vector<uint8_t> definitions = GroupDefinitions();
        const varo::PropertyFileEntry entry{"groups", 0, 0};
        const int32_t classes = varo::LoadPropertyClassFiles(g_properties, &entry, 1, &LoadDefinitions,
                                                             const_cast<std::vector<uint8_t>*>(&definitions));
        if (classes != int32_t(kGroupCount + 1)) {
            std::fprintf(stderr, "fuzz: game data: %d of %u group classes loaded\n", classes, kGroupCount + 1);
            __builtin_trap();
        }
        return true;
    }();
    (void)done;
    varo::fuzz::SetUpEnvironment(kInputBudget);
}

// Installs this harness's loaders, registry and property classes for one input and puts back
// what was there (the replay test runs the other harnesses in the same process).
class InstallScope {
public:
    InstallScope()
        : m_files(varo::CResLoadManager::SetFileLoadManager(g_files)),
          m_loads(varo::CResLoadManager::SetCurrent(g_loads)),
          m_registry(varo::SetResDataRegistry(g_registry)),
          m_properties(varo::SetCurrentResPropertyManager(g_properties)) {
        varo::fuzz::UseDataFolder();
        varo::SetGameLanguage(1, -1);
    }
    ~InstallScope() {
        varo::SetCurrentResPropertyManager(m_properties);
        varo::SetResDataRegistry(m_registry);
        varo::CResLoadManager::SetCurrent(m_loads);
        varo::CResLoadManager::SetFileLoadManager(m_files);
    }
    InstallScope(const InstallScope&) = delete;
    InstallScope& operator=(const InstallScope&) = delete;

private:
    varo::FileLoadManager* m_files;
    varo::CResLoadManager* m_loads;
    varo::CResDataRegistry* m_registry;
    varo::CResPropertyManager* m_properties;
};

void WriteFile(const std::string& relative, const uint8_t* bytes, size_t size) {
    varo::fuzz::WriteDataFile(relative, bytes, size);
    g_written.push_back(relative);
}

void Frame() {
    varo::fuzz::UpdateDataFolder();
    g_files->Update();
    g_loads->Sweep();
}

bool AnyBusy(const bool (&requested)[kGroupCount], bool events) {
    for (uint32_t g = kFirstOtherGroup; g < kGroupCount; ++g)
        if (requested[g] && kGroups[g].isLoading()) return true;
    return events && IsEventDataLoading(0);
}

}  // namespace

VARO_FUZZ_TARGET(game_data) {
    SetUpOnce();
    // The root is made once, as at start-up. An input whose quests bound their trigger tables
    // under new names takes those bindings back at its end, so every input starts from the same
    // bindings (making the root afresh instead was a third of such an input; doing it in the
    // input that changed them keeps each execution's allocations and frees equal, or libFuzzer
    // runs a leak check over the whole heap). A root another harness made is shut down under the
    // registry it was bound in.
    static uint32_t baseBindings = 0;
    static const int owner = 0;
    const bool makeRoot = varo::fuzz::ClaimGameDataRoot(&owner) || GetGameDataRoot() == nullptr;
    if (makeRoot) ShutdownGameData();
    const InstallScope installed;
    if (makeRoot) {
        g_registry->Release();
        if (!g_registry->Create(7, 1024, true) || !SetupGameData()) __builtin_trap();
        baseBindings = GetGameDataRoot()->GetBindingCount();
        varo::fuzz::SetUpEnvironment(kInputBudget);  // the root is no cost of the input
    }
    for (const std::string& relative : g_written) varo::fuzz::RemoveDataFile(relative);
    g_written.clear();

    bool requested[kGroupCount] = {};
    bool questTriggers = false;
    bool events = false;
    bool mapConfig = false;
    bool charaAI = false;
    size_t at = 0;
    uint32_t inputKind = kTargetCount;  // the first file's kind
    for (uint32_t n = 0; n < kMaxFiles && at + 3 <= size; ++n) {
        const uint32_t target = data[at] % kTargetCount;
        const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        const uint32_t kind = KindOfTarget(target);
        if (inputKind == kTargetCount && kind != kKindNone) inputKind = kind;
        const bool taken = kind == inputKind;
        if (taken)
            for (const std::string& path : TargetPaths(target)) WriteFile(path, data + at + 3, length);
        at += 3 + length;
        if (!taken) continue;
        if (target < kRootSlotCount) {
            requested[GroupOfSlot(target)] = true;
        } else if (target == kQuestTriggerTarget) {
            questTriggers = true;
        } else if (target < kQuestTriggerTarget) {
            events = true;
        } else if (target >= kMapConfigTargetBase && target < kCharaAITarget) {
            mapConfig = true;
        } else if (target == kCharaAITarget) {
            charaAI = true;
            requested[GroupOfSlot(static_cast<uint32_t>(GameDataSlot::BattleAI))] = true;  // its common table
        }
    }

    const uint64_t before = varo::fuzz::LiveBlocks();
    // The main scene's start-up when the input gives one of its files (its groups' tables or the
    // quest triggers: reading no file costs as much as reading one), then the other groups and
    // the event slot as scenes request them.
    const bool mainScene = requested[0] || requested[1] || questTriggers;
    if (mainScene) {
        BeginMainSceneData();
        for (int f = 0; f < 600 && !StepMainSceneData(); ++f) Frame();
        if (!IsMainSceneDataReady()) __builtin_trap();  // every read ends, loaded or not
    }
    TextTagArgs tags;
    InitTextTagArgs(tags);
    tags.Add(varo::CalcNameHash("EVENT"), "ev");
    for (uint32_t g = kFirstOtherGroup; g < kGroupCount; ++g)
        if (requested[g]) kGroups[g].request(&tags);
    if (events) RequestEventData(&tags, 0);
    for (int f = 0; f < 600 && AnyBusy(requested, events); ++f) Frame();
    if (AnyBusy(requested, events)) __builtin_trap();
    varo::fuzz::ReadStartupTables();

    // The map's configuration set and the character's AI table, each read as its owner reads
    // it and given back before the groups (the character's table points into the common one).
    std::unique_ptr<MapConfigSet> config = mapConfig ? std::make_unique<MapConfigSet>() : nullptr;
    if (config != nullptr) LoadMapConfigSet(*config, 19, kMapBasePath, kMapName);
    GDSBattleAI* ai = charaAI ? RequestCharaBattleAI(kCharaAIName) : nullptr;
    if (charaAI && ai == nullptr) __builtin_trap();  // nothing else holds its file or area
    for (int f = 0; f < 600 && ((config != nullptr && IsMapConfigSetLoading(*config)) || IsCharaBattleAIPending(ai)); ++f)
        Frame();
    if ((config != nullptr && IsMapConfigSetLoading(*config)) || IsCharaBattleAIPending(ai)) __builtin_trap();
    if (config != nullptr) {
        static MapLayoutSet* layout = new MapLayoutSet();  // 2,048 layout records: made once
        varo::fuzz::ReadMapConfigSet(*config, *layout);
        ReleaseMapConfigSet(*config);
        config.reset();
    }
    varo::fuzz::ReadBattleAI(GetGameDataRoot()->GetTable<GDSBattleAI>(GameDataSlot::BattleAI));
    varo::fuzz::ReadBattleAI(ai);
    if (ai != nullptr && !ReleaseCharaBattleAI(ai)) __builtin_trap();

    if (mainScene) EndMainSceneData();
    for (uint32_t g = kFirstOtherGroup; g < kGroupCount; ++g)
        if (requested[g]) kGroups[g].release();
    ReleaseAllEventData();
    for (int f = 0; f < 4; ++f) Frame();
    g_files->FlushCache();

    GameDataRoot& root = *GetGameDataRoot();
    for (uint32_t slot = 0; slot < kRootSlotCount; ++slot)
        if (root.m_slots[slot]->IsLoaded()) __builtin_trap();  // its group gave its last reference back
    for (uint32_t kind = 0; kind < kEventKindCount; ++kind)
        if (GetEventResource(root, kind, 0)->IsLoaded()) __builtin_trap();
    for (uint32_t q = 0; q < kQuestTriggerCount; ++q)
        if (root.GetQuestTrigger(q)->IsLoaded()) __builtin_trap();
    if (g_files->GetRequestCount() != 0) __builtin_trap();
    varo::fuzz::ExpectLiveBlocks(before, "game data tables");
    // The input's files go with it, for the same reason as the root below.
    for (const std::string& relative : g_written) varo::fuzz::RemoveDataFile(relative);
    g_written.clear();
    if (root.GetBindingCount() != baseBindings) root.UnbindAfter(baseBindings);
    return 0;
}

}  // namespace fuzz_game_data
