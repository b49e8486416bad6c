// Named data groups, event slots and quest trigger tables over the real file layer: groups read
// their tables once and count references per table, a table shared by two groups stays until
// both let it go, failed reads end the wait, quests get their trigger tables by kind and
// position with the "QUESTID" tag in their paths, and the event slots skip a missing template.
#include "game/data/data_groups.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/app_init.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/registered_resource.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "engine/script/res_script_kinds.h"
#include "game/save/game_data_container.h"
#include "game/data/main_scene_data.h"
#include "tests/engine/file/file_test_fixture.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The property classes of the groups and named paths.
cfgw::Writer GroupDefinitions() {
    cfgw::Writer w;
    auto klass = [&w](const char* name) {
        w.Entry("PROP_INFO_BGN").Str(name).Str("");
        w.Entry("INFO_PARAM_BGN");
        w.Entry("INFO_PARAM_END");
    };
    klass("GameDataMap");
    for (const char* name : {"SystemText", "CommonTalkTextMap", "FlagConfig", "NotRegistered"})
        w.Entry("PROP_PARAM").Str("Paths").Str(name);
    w.Entry("PROP_PARAM").Str("SystemText").Str("text/<LG>/system.bin");
    w.Entry("PROP_PARAM").Str("CommonTalkTextMap").Str("text/talk_map.bin");
    w.Entry("PROP_PARAM").Str("FlagConfig").Str("flag/missing.bin");  // no such file
    w.Entry("PROP_PARAM").Str("NotRegistered").Str("nothing.bin");
    w.Entry("PROP_INFO_END");
    klass("GameDataBattle");
    w.Entry("PROP_PARAM").Str("Paths").Str("SystemText");
    w.Entry("PROP_PARAM").Str("SystemText").Str("text/<LG>/system.bin");
    w.Entry("PROP_INFO_END");
    klass("DataNamedPath");
    w.Entry("PROP_PARAM").Str("QuestTriggerConfig").Str("quest/<QUESTID>.bin");
    w.Entry("PROP_PARAM").Str("EventData").Str("event/<EVENT>.bin");
    w.Entry("PROP_PARAM").Str("EventText").Str("event/<EVENT>_<LG>.bin");
    w.Entry("PROP_PARAM").Str("EventTextMap").Str("event/<EVENT>_map.bin");
    w.Entry("PROP_PARAM").Str("EventMotByLanguage").Str("event/<EVENT>_mot.bin");
    w.Entry("PROP_PARAM").Str("MapTriggerSequence").Str("seq/<MAP>_trigger.bin");
    w.Entry("PROP_INFO_END");
    return w;
}

bool LoadDefinitions(void* user, const char*, varo::PropertyDataSet* out) {
    const auto* image = static_cast<const std::vector<uint8_t>*>(user);
    return out->Load(7, image->data(), static_cast<uint32_t>(image->size()));
}

class DataGroupsTest : public ::testing::Test, public varo::test::FileLayerFixture {
protected:
    void SetUp() override {
        cfgw::Writer text;
        text.Entry("TEXT_INFO_BEGIN").Int(1);
        text.Entry("TEXT_INFO").Hash("TITLE").Int(0).Str("Title");
        WriteImage("data/text/en/system.bin", text);
        cfgw::Writer map;
        map.Entry("TEXT_WASHA_MAP_BEGIN").Int(1);
        map.Entry("TEXT_WASHA_MAP").Hash("HELLO").Int(0).Hash("GUIDE").Int(1).Hash("NAME").Str("vo_01");
        map.Entry("TEXT_WASHA_MAP_END");
        WriteImage("data/text/talk_map.bin", map);
        cfgw::Writer trigger;
        trigger.Entry("DATA_COUNT").Int(0);
        WriteImage("data/quest/qsa007.bin", trigger);
        for (const char* name : {"data/event/ev01.bin", "data/event/ev01_en.bin", "data/event/ev01_map.bin",
                                 "data/event/ev01_mot.bin"})
            WriteImage(name, trigger);

        IAllocatorTable();
        Start(0);
        varo::FILE_LOADER_INIT init;
        init.requestCount = 32;
        init.groupCount = 2;
        init.cacheCount = 2;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = varo::CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = varo::CResLoadManager::SetCurrent(&m_loads);
        m_previousRegistry = varo::SetResDataRegistry(&m_registry);
        m_previousProperties = varo::SetCurrentResPropertyManager(&m_properties);
        ASSERT_TRUE(m_loads.Create(7, 32));
        m_registry.SetEqualKeyFirst(false);
        ASSERT_TRUE(m_registry.Create(7, 512, true));
        ASSERT_TRUE(m_properties.Init(&alloc));
        m_definitions = GroupDefinitions().Build();
        const varo::PropertyFileEntry entry{"groups", 0, 0};
        ASSERT_EQ(varo::LoadPropertyClassFiles(&m_properties, &entry, 1, &LoadDefinitions, &m_definitions), 3);
        ASSERT_TRUE(SetupGameData());
        m_root = GetGameDataRoot();
        varo::SetGameLanguage(1, -1);  // English: "LG" is "en"
        InitTextTagArgs(m_tags);
    }
    void TearDown() override {
        EndMainSceneData();
        ShutdownGameData();
        m_properties.Release();
        m_registry.Release();
        m_loads.Release();
        m_files.Finalize();
        varo::SetCurrentResPropertyManager(m_previousProperties);
        varo::SetResDataRegistry(m_previousRegistry);
        varo::CResLoadManager::SetCurrent(m_previousManager);
        varo::CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    void IAllocatorTable() {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (uint8_t id : {5, 6, 7, 12, 13, 14, 20, 35}) entries[id] = &alloc;
        varo::InstallAllocatorTable(entries);
    }
    void WriteImage(const char* path, const cfgw::Writer& w) {
        const std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(folder.Write(path, std::string(image.begin(), image.end())));
    }
    // Frames until `busy` answers false (at most 20).
    template <class Busy>
    void FramesWhile(Busy busy) {
        for (int i = 0; i < 20 && busy(); ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
            m_loads.Sweep();
        }
        EXPECT_FALSE(busy());
    }
    varo::CResText& SystemText() { return *m_root->GetTable<varo::CResText>(GameDataSlot::SystemText); }

    varo::FileLoadManager m_files;
    varo::CResLoadManager m_loads;
    varo::CResDataRegistry m_registry;
    varo::CResPropertyManager m_properties;
    std::vector<uint8_t> m_definitions;
    varo::FileLoadManager* m_previousFiles = nullptr;
    varo::CResLoadManager* m_previousManager = nullptr;
    varo::CResDataRegistry* m_previousRegistry = nullptr;
    varo::CResPropertyManager* m_previousProperties = nullptr;
    GameDataRoot* m_root = nullptr;
    TextTagArgs m_tags;
};

TEST_F(DataGroupsTest, GroupsCountReferencesPerTable) {
    ASSERT_TRUE(RequestGameDataMap(&m_tags));
    EXPECT_TRUE(IsGameDataMapLoading());
    EXPECT_EQ(SystemText().GetRefCount(), 2u);  // the caller's and the pending read's
    EXPECT_EQ(SystemText().m_pathHash, varo::CalcNameHash("text/en/system.bin"));
    FramesWhile([] { return IsGameDataMapLoading(); });

    ASSERT_TRUE(SystemText().IsLoaded());
    EXPECT_STREQ(SystemText().FindText("TITLE"_h, 0), "Title");
    EXPECT_EQ(SystemText().GetAllocatorId(), 13);
    const GDSTextMap& talk = *m_root->GetTable<GDSTextMap>(GameDataSlot::CommonTalkTextMap);
    ASSERT_NE(talk.Find("HELLO"_h, 0), nullptr);
    EXPECT_STREQ(talk.Find("HELLO"_h, 0)->voiceCue, "vo_01");
    // A file that is not there ends the wait all the same; the table stays unloaded.
    EXPECT_FALSE(m_root->GetSlot(GameDataSlot::FlagConfig)->IsLoaded());
    EXPECT_FALSE(varo::AreClassPathResourcesLoaded("GameDataMap"_h));

    // The same group again, and a second group sharing a table: references only, no read.
    ASSERT_TRUE(RequestGameDataMap(&m_tags));
    ASSERT_TRUE(RequestGameDataBattle());
    EXPECT_FALSE(IsGameDataMapLoading());
    EXPECT_EQ(SystemText().GetRefCount(), 3u);
    EXPECT_EQ(m_loads.GetCount(), 0u);

    // The listed name that nobody registered makes the release report false.
    EXPECT_FALSE(ReleaseGameDataMap());
    EXPECT_TRUE(SystemText().IsLoaded());
    EXPECT_FALSE(ReleaseGameDataMap());
    EXPECT_TRUE(SystemText().IsLoaded());  // still held by the battle group
    EXPECT_EQ(talk.Find("HELLO"_h, 0), nullptr);  // the map group's own table is gone
    EXPECT_TRUE(ReleaseGameDataBattle());
    EXPECT_FALSE(SystemText().IsLoaded());
    EXPECT_EQ(SystemText().FindText("TITLE"_h, 0), nullptr);

    // A group that is not defined: refused, not busy.
    EXPECT_FALSE(RequestGameDataShop(&m_tags));
    EXPECT_FALSE(IsGameDataShopLoading());
    EXPECT_FALSE(ReleaseGameDataShop());
}

TEST_F(DataGroupsTest, QuestsGetTheirTriggerTablesByKindAndPosition) {
    GDSQuestConfig& quests = *m_root->GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    EXPECT_FALSE(RequestQuestTriggers());  // not loaded
    EXPECT_FALSE(IsQuestTriggerLoading());
    EXPECT_FALSE(ReleaseQuestTriggers());

    QuestDataRecord records[3] = {};
    records[0].questId = 1;
    records[0].kind = 1;
    records[0].number = 7;
    records[0].position = 3;
    records[1].questId = 2;
    records[1].kind = 5;  // no such kind: ignored
    records[2].questId = 3;
    records[2].kind = 0;
    records[2].number = 2;
    records[2].position = 150;  // outside kind 0's 100 tables
    quests.m_quests.Init(records, 3);
    quests.MarkLoaded(&ReleaseListOwningTable, 0);

    EXPECT_FALSE(RequestQuestTriggers());  // the out-of-range quest is reported
    GDSTriggerConfig* table = m_root->GetQuestTrigger(103);
    EXPECT_EQ(varo::FindResource("qsa007"_h), table);
    EXPECT_EQ(table->m_pathHash, varo::CalcNameHash("quest/qsa007.bin"));
    EXPECT_TRUE(IsQuestTriggerLoading());
    FramesWhile([] { return IsQuestTriggerLoading(); });
    EXPECT_TRUE(table->IsLoaded());
    EXPECT_EQ(m_root->GetBindingCount(), 217u);

    EXPECT_TRUE(ReleaseQuestTriggers());
    EXPECT_FALSE(table->IsLoaded());
    quests.Release();

    char name[8];
    EXPECT_TRUE(FormatQuestTriggerName(0, 12, name, sizeof name));
    EXPECT_STREQ(name, "qsb012");
    EXPECT_FALSE(FormatQuestTriggerName(3, 1, name, sizeof name));
    EXPECT_EQ(GetQuestTriggerIndex(2, 69), 279);
    EXPECT_EQ(GetQuestTriggerIndex(2, 70), -1);
    EXPECT_EQ(GetQuestTriggerIndex(1, 109), 209);
}

// Two quests of one kind at one position share its trigger table: it is bound once, under the
// first quest's name, and each quest takes a reference. Binding it again under the second name
// renamed an entry of the registry's key index, whose lookups of other names then failed (the
// quest table itself was no longer found, so the start-up's release left it loaded).
TEST_F(DataGroupsTest, QuestsSharingATriggerPositionBindItOnceAndKeepOtherNamesFound) {
    GDSQuestConfig& quests = *m_root->GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    QuestDataRecord records[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        records[i].questId = 1 + i;
        records[i].kind = 1;
        records[i].position = 3;
        records[i].number = i == 1 ? 8 : 7;  // the third repeats the first's name
    }
    quests.m_quests.Init(records, 3);
    quests.MarkLoaded(&ReleaseListOwningTable, 0);
    varo::CResData* questTable = varo::FindResource("QuestConfig"_h);
    ASSERT_NE(questTable, nullptr);

    EXPECT_TRUE(RequestQuestTriggers());
    GDSTriggerConfig* table = m_root->GetQuestTrigger(103);
    EXPECT_EQ(varo::FindResource("qsa007"_h), table);
    EXPECT_EQ(varo::FindResource("qsa008"_h), nullptr);
    EXPECT_EQ(m_root->GetBindingCount(), 217u);
    EXPECT_EQ(varo::FindResource("QuestConfig"_h), questTable);
    EXPECT_EQ(varo::FindResource("SystemText"_h), &SystemText());
    FramesWhile([] { return IsQuestTriggerLoading(); });
    EXPECT_TRUE(table->IsLoaded());
    EXPECT_EQ(table->GetRefCount(), 3u);

    // Naming a held table afresh is refused and changes nothing.
    EXPECT_EQ(varo::RegisterNamedResource(table, "qsa008"_h), -1);
    EXPECT_EQ(table->GetNameHash(), "qsa007"_h);
    EXPECT_TRUE(varo::IsNamedResourceRegistered(table));

    EXPECT_TRUE(ReleaseQuestTriggers());
    EXPECT_FALSE(table->IsLoaded());
    quests.Release();
}

TEST_F(DataGroupsTest, EventSlotsSkipKindsWithoutATemplate) {
    // Never requested: every resource is found and the release reports true.
    EXPECT_TRUE(ReleaseAllEventData());

    TextTagArgs tags = m_tags;
    tags.Add("EVENT"_h, "ev01");
    ASSERT_TRUE(RequestEventData(&tags, 1));
    EXPECT_TRUE(IsEventDataLoading(1));
    EXPECT_FALSE(IsEventDataLoading(0));
    EXPECT_EQ(m_root->m_eventSubtitles[1]->GetRefCount(), 0u);  // no "EventSubtitleConfig" path
    EXPECT_EQ(m_root->m_eventTexts[1]->m_pathHash, varo::CalcNameHash("event/ev01_en.bin"));
    FramesWhile([] { return IsEventDataLoading(1); });
    EXPECT_TRUE(m_root->m_eventData[1]->IsLoaded());
    EXPECT_FALSE(m_root->m_eventData[0]->IsLoaded());
    EXPECT_TRUE(ReleaseAllEventData());
    EXPECT_FALSE(m_root->m_eventData[1]->IsLoaded());
    EXPECT_FALSE(RequestEventData(&tags, 4));

    // The kinds that took a reference are answered, and giving back those leaves the subtitles
    // (never taken) untouched.
    const uint32_t kinds = RequestEventDataKinds(&tags, 2);
    EXPECT_NE(kinds & 1u, 0u);
    EXPECT_EQ(kinds & (1u << 3), 0u);
    FramesWhile([] { return IsEventDataLoading(2); });
    EXPECT_TRUE(m_root->m_eventData[2]->IsLoaded());
    ReleaseEventDataKinds(2, kinds);
    EXPECT_FALSE(m_root->m_eventData[2]->IsLoaded());
    EXPECT_EQ(m_root->m_eventSubtitles[2]->GetRefCount(), 0u);
    EXPECT_EQ(RequestEventDataKinds(&tags, 4), 0u);
}

TEST_F(DataGroupsTest, NamedScriptsLoadIntoAnEmptySlotOnly) {
    varo::TResList<varo::vrqCSequence_Res> sequences;
    ASSERT_TRUE(sequences.CreateResourceList(7, 4));
    auto* previous = varo::TResListRegistry<varo::vrqCSequence_Res>::SetCurrentList(&sequences);
    TextTagArgs tags = m_tags;
    tags.Add("MAP"_h, "m01");
    varo::vrqCSequence_Res* slot = nullptr;
    EXPECT_FALSE(LoadNamedScript(&slot, "NoSuchKey"_h, &tags));
    EXPECT_EQ(slot, nullptr);
    ASSERT_TRUE(LoadNamedScript(&slot, "MapTriggerSequence"_h, &tags));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetNameHash(), varo::CalcNameHash("seq/m01_trigger.bin"));
    varo::vrqCSequence_Res* held = slot;
    EXPECT_FALSE(LoadNamedScript(&slot, "MapTriggerSequence"_h, &tags));  // occupied: left alone
    EXPECT_EQ(slot, held);
    FramesWhile([this] { return m_loads.GetCount() != 0; });
    varo::ReleaseSequenceResource(&slot);
    sequences.SweepUnreferenced();
    varo::TResListRegistry<varo::vrqCSequence_Res>::SetCurrentList(previous);
    sequences.Release();
}

TEST_F(DataGroupsTest, PrecedeLoadWarmsTheGroupsLaterFilesAndTheNamedPaths) {
    GDSPrecedeLoadConfig& table = *m_root->GetTable<GDSPrecedeLoadConfig>(GameDataSlot::PrecedeLoadConfig);
    const uint32_t unknownId = 9;
    EXPECT_FALSE(PrecedeLoad(unknownId, &m_tags));  // not loaded

    static uint32_t kKeys[] = {"QuestTriggerConfig"_h, "NoSuchKey"_h};
    PrecedeLoadRecord records[2] = {{"AREA_A"_h, "GameDataMap"_h, kKeys, 2}, {"AREA_B"_h, "GameDataBattle"_h, nullptr, 0}};
    table.m_records.Init(records, 2);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    m_files.SetCacheEnabled(true);
    auto cached = [this] {
        std::vector<uint32_t> hashes;
        for (const auto& node : m_files.GetCacheList()) hashes.push_back(node.m_nameHash);
        return hashes;
    };

    const uint32_t zero = 0;
    EXPECT_FALSE(PrecedeLoad(zero, &m_tags));
    EXPECT_FALSE(PrecedeLoad(unknownId, &m_tags));
    // A group of one resource preloads no group file; no keys: nothing at all.
    EXPECT_TRUE(PrecedeLoad("AREA_B"_h, &m_tags));
    EXPECT_EQ(m_files.GetRequestCount(), 0u);

    TextTagArgs tags = m_tags;
    tags.Add("QUESTID"_h, "qsa007");
    EXPECT_TRUE(PrecedeLoad("AREA_A"_h, &tags));
    // The group's files from the second on (one of them missing, one unregistered), then the key
    // with a template; the key without one is skipped.
    EXPECT_EQ(m_files.GetRequestCount(), 4u);
    FramesWhile([this] { return m_files.GetRequestCount() != 0; });
    EXPECT_EQ(cached(), (std::vector<uint32_t>{varo::CalcNameHash("text/talk_map.bin"),
                                               varo::CalcNameHash("quest/qsa007.bin")}));
    m_files.SetCacheEnabled(false);
    table.Release();
}

TEST_F(DataGroupsTest, MapPreloadsWarmEachPathExpandedByTheTags) {
    GDSMapPreLoadConfig& table = *m_root->GetTable<GDSMapPreLoadConfig>(GameDataSlot::MapPreLoadConfig);
    static const char* const kPaths[] = {"text/<LG>/system.bin", "text/talk_map.bin"};
    MapPreLoadRecord records[2] = {{4, 2, const_cast<const char**>(kPaths)}, {5, 0, nullptr}};
    TRecordList<MapPreLoadRecord> staged;
    staged.Init(records, 2);
    const uint32_t withPaths = 4, withoutPaths = 5, absent = 6;
    EXPECT_FALSE(table.PreloadMapFiles(withPaths, &m_tags));  // not loaded
    table.AdoptLoadedLists(staged, nullptr);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    m_files.SetCacheEnabled(true);
    EXPECT_FALSE(table.PreloadMapFiles(absent, &m_tags));
    EXPECT_TRUE(table.PreloadMapFiles(withoutPaths, &m_tags));
    EXPECT_EQ(m_files.GetRequestCount(), 0u);
    EXPECT_TRUE(table.PreloadMapFiles(withPaths, &m_tags));
    EXPECT_EQ(m_files.GetRequestCount(), 2u);
    FramesWhile([this] { return m_files.GetRequestCount() != 0; });
    std::vector<uint32_t> cached;
    for (const auto& node : m_files.GetCacheList()) cached.push_back(node.m_nameHash);
    EXPECT_EQ(cached, (std::vector<uint32_t>{varo::CalcNameHash("text/en/system.bin"),
                                             varo::CalcNameHash("text/talk_map.bin")}));
    m_files.SetCacheEnabled(false);
    table.m_preloads.Reset();
    table.Release();
}

TEST(TextTagArgs, ExpansionLeavesTemplatesWithoutTagsAsTheyStand) {
    char out[16];
    TextTagArgs tags;
    EXPECT_TRUE(varo::ExpandPathTemplate(out, sizeof out, "a/<LG>/b", &tags));
    EXPECT_STREQ(out, "a/<LG>/b");
    tags.Add("LG"_h, "en");
    EXPECT_TRUE(varo::ExpandPathTemplate(out, sizeof out, "a/<LG>/b", &tags));
    EXPECT_STREQ(out, "a/en/b");
    // Too long for the buffer: the template, cut to it.
    EXPECT_TRUE(varo::ExpandPathTemplate(out, 6, "a/<LG>/b", &tags));
    EXPECT_STREQ(out, "a/<LG");
    EXPECT_FALSE(varo::ExpandPathTemplate(out, sizeof out, nullptr, &tags));
}

}  // namespace
}  // namespace vesk
