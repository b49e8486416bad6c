// The map's NPC set-up and layout over a small NPC table and a file loader that only takes
// requests: present NPCs ask for their files, absent ones leave the map, a "RONDOM_LAYOUT" entry
// is never a file; on the kingdom map the residents named by the map keep their spot, the others
// are drawn onto the areas' spots and ask for the spot's file, and a spot whose file cannot be
// asked for gives its place up with its character off the map.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/data/events/npc_talk_config.h"
#include "game/field/map_data.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/npc_state_lists.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/peek/game/field/npc/npc_controller_peek.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint8_t kLayoutImageArea = 7;

class NpcLayoutTest : public test::FieldWorldFixture {
protected:
    struct Npc {
        uint32_t id;
        const char* layout;  // null: absent
        bool inNpcTable = true;
    };

    void SetUp() override {
        FieldWorldFixture::SetUp();
        varo::FILE_LOADER_INIT init;
        init.memoryAreaId = kLayoutImageArea;
        init.requestCount = 16;
        init.groupCount = 2;
        init.cacheCount = 0;
        ASSERT_TRUE(files.Initialize(init));
        previousFiles = varo::CResLoadManager::SetFileLoadManager(&files);
    }
    void TearDown() override {
        ReleaseNpcStateLists(root.Data().npcLists);
        GDSNpcConfig* table = root.Root().GetTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
        table->m_bases.Reset();
        table->m_appears.Reset();
        table->m_presets.Reset();
        FieldWorldFixture::TearDown();  // the controller cancels its loads first
        files.Finalize();
        varo::CResLoadManager::SetFileLoadManager(previousFiles);
    }
    // The NPC table: each NPC's base record (unless left out) and its one appearance.
    void SetNpcs(const std::vector<Npc>& list) {
        for (const Npc& n : list) {
            if (n.inNpcTable) bases.push_back(NpcBaseRecord{n.id, 0, 700 + n.id, 0, 0});
            const uint32_t first = static_cast<uint32_t>(appears.size());
            if (n.layout != nullptr) appears.push_back(NpcAppearRecord{nullptr, n.layout, 0.0f, first + 1});
            presets.push_back(NpcPresetRecord{n.id, first, n.layout != nullptr ? 1u : 0u});
        }
        GDSNpcConfig* table = root.Root().GetTable<GDSNpcConfig>(GameDataSlot::NpcConfig);
        table->m_bases.Init(bases.data(), static_cast<uint32_t>(bases.size()));
        table->m_bases.SortOnce();
        table->m_appears.Init(appears.data(), static_cast<uint32_t>(appears.size()));
        table->m_presets.Init(presets.data(), static_cast<uint32_t>(presets.size()));
        table->m_presets.SortOnce();
        table->MarkLoaded(nullptr, 0);
    }
    // The path the pending load of the NPC asks for; empty when none is pending.
    std::string PendingPath(uint32_t npcId) {
        const FIL_LOAD_HDL* load = npcs->FindFileLoadHandle(npcId);
        const char* path = load != nullptr ? files.GetPath(load->requestId) : nullptr;
        return path != nullptr ? path : "";
    }
    // The pending load of the NPC completes with a one-point NPC file.
    void CompleteLoad(uint32_t npcId) {
        const FIL_LOAD_HDL* load = npcs->FindFileLoadHandle(npcId);
        ASSERT_NE(load, nullptr);
        cfgw::Writer file;
        file.Entry("POINT").Float(1).Float(0).Float(1);
        const std::vector<uint8_t> bytes = file.Build();
        void* image = varo::AllocateFromAllocator(bytes.size(), kLayoutImageArea, {16});
        std::memcpy(image, bytes.data(), bytes.size());
        npcs->OnMapNpcFileLoaded(load->requestId, image, static_cast<uint32_t>(bytes.size()),
                                 kLayoutImageArea);
        varo::FreeToAllocator(image, kLayoutImageArea);
    }
    CGDDKingdomStatus& K() { return root.Data().kingdomStatus; }

    varo::FileLoadManager files;
    varo::FileLoadManager* previousFiles = nullptr;
    std::vector<NpcBaseRecord> bases;
    std::vector<NpcAppearRecord> appears;
    std::vector<NpcPresetRecord> presets;
};

TEST_F(NpcLayoutTest, PresentNpcsAskForTheirFilesAndAbsentOnesLeaveTheMap) {
    SetWorldMap("w01"_h, 2);
    maps[0].code = "w01";
    SetNpcs({{0x101, "villager_a"}, {0x102, "RONDOM_LAYOUT"}, {0x103, nullptr}});
    ASSERT_NE(AddNpcRecord(0x103, 0, 0, 0), nullptr);
    npcs->ApplyNpcRandomLayout(false);
    EXPECT_TRUE(npcs->IsNpcReloadPending());
    EXPECT_EQ(PendingPath(0x101), "common/res/map/w01/villager_a.cfg.bin");
    EXPECT_EQ(npcs->FindFileLoadHandle(0x101)->characterId, 700u + 0x101);  // the NPC table's character
    EXPECT_EQ(npcs->FindFileLoadHandle(0x102), nullptr);  // the random layout's name is no file
    EXPECT_EQ(npcs->FindNpcData(0x103), nullptr);
    EXPECT_EQ(vesk::CharaNpcControllerPeek::GetLoads(*npcs).GetCount(), 1u);
}

TEST_F(NpcLayoutTest, TheMapsNpcSetUpResumesTheNpcsLaysThemOutAndSetsTheGenerationMode) {
    SetWorldMap("w01"_h, 2);
    maps[0].code = "w01";
    maps[0].flags = 1;  // generation mode 2
    root.Data().playData.m_Permanent.m_map_id = varo::hash32("w01"_h);
    SetNpcs({{0x101, "villager_a"}});
    npcs->SetNpcBehaviourActive(false);
    SetupMapNpcs(*world, true, false);
    EXPECT_TRUE(npcs->IsNpcBehaviourActive());
    EXPECT_TRUE(npcs->IsNpcReloadPending());
    EXPECT_NE(npcs->FindFileLoadHandle(0x101), nullptr);
    EXPECT_EQ(GetEnemyGenerateState().mode, 2);
    EXPECT_EQ(GetEnemyGenerateState().keep, 0);  // reset
}

class KingdomNpcLayoutFieldTest : public NpcLayoutTest {
protected:
    void SetUp() override {
        NpcLayoutTest::SetUp();
        SetWorldMap("k01"_h, 7);
        maps[0].code = "k01";
        for (uint32_t id = 1; id <= 4; ++id) tables.AddPerson(test::KingdomPerson{id});
        tables.AddArea("plaza");
        tables.AddArea("area_last");
        tables.AddSpotList("plaza_spots", "plaza", {{"k_spot_a"}, {"k_spot_b"}, {"k_spot_c"}});
        tables.Install();
        for (uint32_t id = 1; id <= 4; ++id) tables.AddResident(id);
        ASSERT_TRUE(K().SetUpNpcList());  // as the kingdom map's data request does
    }
    // The element's chain position.
    int32_t ChainPosition(uint32_t id) {
        int32_t i = 0;
        for (const DATA_EXIST_KINGDOM_NPC& e : K().GetNpcList()) {
            if (e.id == id) return i;
            ++i;
        }
        return -1;
    }
    static bool IsPlazaSpot(uint32_t hash) {
        return hash == "k_spot_a"_h || hash == "k_spot_b"_h || hash == "k_spot_c"_h;
    }

    test::KingdomTables tables{root};
};

TEST_F(KingdomNpcLayoutFieldTest, TheKingdomPlacesItsResidentsAtSpotsAndTheirFiles) {
    varo::SeedRandomChannels(3);
    // 1 stands where the map says; 2 and 3 are the kingdom's to place, 3 without an NPC record;
    // 4 is absent from the map's list but stood at a building before.
    SetNpcs({{1, "k_bench"}, {2, "RONDOM_LAYOUT"}, {3, "RONDOM_LAYOUT", false}, {4, nullptr}});
    DATA_EXIST_KINGDOM_NPC* before = K().GetOrAddNpcEntry(4, "k_old"_h, 0, false);
    before->present = 1;
    ASSERT_NE(AddNpcRecord(3, 0, 0, 0), nullptr);
    ASSERT_NE(AddNpcRecord(4, 0, 0, 0), nullptr);
    const uint32_t reportsBefore = varo::GetBadDataReportCount();
    npcs->ApplyNpcRandomLayout(false);

    const DATA_EXIST_KINGDOM_NPC* bench = K().FindNpcEntry(1);
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(bench->spotHash, "k_bench"_h);
    EXPECT_EQ(bench->assigned, 1);
    EXPECT_EQ(bench->fixed, 1);
    EXPECT_EQ(PendingPath(1), "common/res/map/k01/k_bench.cfg.bin");

    // 2 and 4 are drawn onto the plaza's spots (4 kept by the kingdom, not taken off the map).
    for (const uint32_t id : {2u, 4u}) {
        SCOPED_TRACE(id);
        const DATA_EXIST_KINGDOM_NPC* e = K().FindNpcEntry(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->assigned, 1);
        EXPECT_TRUE(IsPlazaSpot(e->spotHash));
        ASSERT_NE(e->spot, nullptr);
        EXPECT_EQ(PendingPath(id), std::string("common/res/map/k01/") + e->spot->fileName + ".cfg.bin");
        EXPECT_EQ(K().GetNpcLayoutIndex(id), ChainPosition(id));
    }
    EXPECT_NE(K().FindNpcEntry(2)->spotHash, K().FindNpcEntry(4)->spotHash);
    EXPECT_NE(npcs->FindNpcData(4), nullptr);  // it stands until its spot's file replaces it
    // The map has no NPC folder: the bench, the map's own entry, has no file by design, but the
    // two spots the kingdom sent residents to are named, each once.
    EXPECT_EQ(varo::GetBadDataReportCount(), reportsBefore + 2);
    char report[512];
    varo::CopyLastBadDataReport(report, sizeof report);
    const bool namesASpot = std::string(report).find(PendingPath(2)) != std::string::npos ||
                            std::string(report).find(PendingPath(4)) != std::string::npos;
    EXPECT_TRUE(namesASpot) << report;
    EXPECT_NE(std::string(report).find("kingdom spot"), std::string::npos) << report;

    // 3's spot file cannot be asked for: no spot held, nobody on the map, nothing pending.
    const DATA_EXIST_KINGDOM_NPC* lost = K().FindNpcEntry(3);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->assigned, 0);
    EXPECT_EQ(lost->spotHash, 0u);
    EXPECT_EQ(lost->changed, 0);
    EXPECT_EQ(lost->spot, nullptr);
    EXPECT_EQ(npcs->FindNpcData(3), nullptr);
    EXPECT_EQ(npcs->FindFileLoadHandle(3), nullptr);
    EXPECT_EQ(K().GetNpcLayoutIndex(3), -1);

    // The NPC made from a spot's file carries its element's place as its layout index.
    CompleteLoad(2);
    const CNpcData* made = npcs->FindNpcData(2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->layoutIndex, ChainPosition(2));
}

TEST_F(KingdomNpcLayoutFieldTest, AResidentWhoseMapSpotCannotLoadHoldsNoPlace) {
    // The map gives resident 1 a spot, but the NPC table has no record to load it with.
    SetNpcs({{1, "k_gate", false}});
    ASSERT_NE(AddNpcRecord(1, 0, 0, 0), nullptr);
    npcs->ApplyNpcRandomLayout(false);
    const DATA_EXIST_KINGDOM_NPC* e = K().FindNpcEntry(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->spotHash, 0u);
    EXPECT_EQ(e->assigned, 0);
    EXPECT_EQ(npcs->FindNpcData(1), nullptr);
    EXPECT_EQ(vesk::CharaNpcControllerPeek::GetLoads(*npcs).GetCount(), 0u);
}

}  // namespace
}  // namespace vesk
