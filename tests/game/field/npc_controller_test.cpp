// The NPC controller on a field world: the common file read once (a failed load does not keep
// anyone waiting), an NPC file making its record on the template with its field character and
// attachment, a creation that fails part-way leaving nothing behind, and the operations on one
// NPC by id.
#include "game/field/npc/npc_controller.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include "engine/file/file_access.h"
#include "engine/file/file_operate.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/memory/allocator.h"
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "game/world/objects/map_object_attach_state.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/game/field/npc_test_files.h"
#include "tests/support/peek/game/field/npc/npc_controller_peek.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint8_t kImageArea = 7;

using test::CommonNpcFile;

class NpcControllerTest : public test::FieldWorldFixture {
protected:
    // The file's bytes handed to a completion under a pending load, as the loader does.
    void Complete(uint32_t npcId, const std::vector<uint8_t>& bytes, uint32_t characterId = 0, uint32_t npcType = 1) {
        FIL_LOAD_HDL pending;
        pending.requestId = ++requests;
        pending.npcId = npcId;
        pending.characterId = characterId;
        pending.npcType = npcType;
        ASSERT_NE(npcs->AddFileLoadHandle(pending), nullptr);
        void* image = bytes.empty() ? nullptr : varo::AllocateFromAllocator(bytes.size(), kImageArea, {16});
        if (image != nullptr) std::memcpy(image, bytes.data(), bytes.size());
        const auto size = static_cast<uint32_t>(image != nullptr ? bytes.size() : 0);
        if (npcId == 0) {
            npcs->OnCommonNpcDataLoaded(pending.requestId, image, size, kImageArea);
        } else {
            npcs->OnMapNpcFileLoaded(pending.requestId, image, size, kImageArea);
        }
        if (image != nullptr) varo::FreeToAllocator(image, kImageArea);
    }
    uint32_t LiveObjects() { return Tables().objects.count; }

    uint32_t requests = 0;
};

TEST_F(NpcControllerTest, TheCommonFileIsReadOnceAndAFailedLoadDoesNotHang) {
    Complete(0, {});
    EXPECT_FALSE(npcs->IsLoading());  // the boot does not wait for ever
    EXPECT_FALSE(npcs->IsTemplateLoaded());

    Complete(0, CommonNpcFile().Build());
    EXPECT_TRUE(npcs->IsTemplateLoaded());
    EXPECT_EQ(npcs->GetTemplate().actTypeCount, 2u);
    EXPECT_EQ(npcs->GetDefaultActType().id, "base"_h);
    EXPECT_EQ(npcs->GetDefaultActType().motions[1], "stroll"_h);
    EXPECT_FALSE(npcs->LoadCommonNpcFile());  // read once
    cfgw::Writer other;
    other.Entry("FAR_RANGE").Float(77.0f);
    Complete(0, other.Build());  // a second completion is not read again
    EXPECT_EQ(npcs->GetTemplate().farRange, 9.0f);
    EXPECT_FALSE(npcs->IsLoading());
}

TEST_F(NpcControllerTest, AnNpcFileMakesItsRecordAndCharacterOnTheTemplate) {
    Complete(0, CommonNpcFile().Build());
    cfgw::Writer file;
    file.Entry("POINT").Float(1).Float(0).Float(1);
    file.Entry("POINT").Float(2).Float(0).Float(2);  // no POINT_MAX: room for one
    file.Entry("SET_SCALE").Float(1.5f);
    file.Entry("SET_EDIT_PARTS").Int(2).Str("hat");
    file.Entry("CHR_ATTACH").Str("lamp").Str("hand_r").Str("swing");
    const uint32_t before = LiveObjects();
    Complete(0x42, file.Build(), 77, 0x8);
    const CNpcData* npc = npcs->FindNpcData(0x42);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->templateRecord, &npcs->GetTemplate());
    EXPECT_EQ(npc->GetRoutePointCount(), 1u);
    EXPECT_EQ(npc->nearDistance, 3.0f);  // from the template
    EXPECT_EQ(npc->CurrentKind(), kNpcKindStand);
    EXPECT_NE(npc->flags & kNpcYawFollowsHead, 0u);  // an enemy type
    EXPECT_EQ(npc->flags & kNpcShown, 0u);  // shown once it comes into range
    EXPECT_EQ(npcs->FindFileLoadHandle(0x42), nullptr);
    EXPECT_EQ(LiveObjects(), before + 2);

    const MapObject& character = Object(npc->mapObjectHandle);
    EXPECT_STREQ(character.name, "npc_00000042");
    EXPECT_EQ(character.idHash, 0x42u);
    EXPECT_EQ(character.charaId, 77u);
    EXPECT_EQ(character.kind, 4u);  // an NPC's kind bits; of the builder's group 9
    EXPECT_EQ(character.group, 9);
    EXPECT_EQ(character.flags0, 0xDE);  // collision not ignored, behaviour flag 0x4000 by default
    EXPECT_EQ(character.flags1, 0x2A);
    // Shown; controller on, part collision active, ground snap (0x4000), movement, look-at.
    EXPECT_EQ(character.applyFlags, 0x7u);
    EXPECT_EQ(character.buildFlags[3], 0xB7);
    EXPECT_FLOAT_EQ(character.position.z, 1.0f);
    EXPECT_FLOAT_EQ(character.scale.y, 1.5f);
    EXPECT_EQ(character.parts.records[2].partId, static_cast<int32_t>("hat"_h));
    EXPECT_EQ(character.drive.isNpc, 1);
    const MapObject& attachment = Object(npc->attachHandle);
    EXPECT_STREQ(attachment.name, "npc_atc_00000042");
    EXPECT_STREQ(attachment.modelFile, "lamp");
    EXPECT_EQ(attachment.attachKind, kMapObjectAttachToObject);
    EXPECT_EQ(attachment.attachParent, npc->mapObjectHandle);
    EXPECT_EQ(attachment.attachBone, "hand_r"_h);
    EXPECT_EQ(attachment.attachPending, 1);
    EXPECT_EQ(attachment.applyFlags, 0x7u);  // shown

    // A failed load of the id creates nothing and loses nothing.
    Complete(0x42, {});
    EXPECT_EQ(npcs->FindNpcData(0x42), npc);
    // Removing the NPC takes its characters with it.
    npcs->RemoveNpc(0x42);
    EXPECT_EQ(npcs->FindNpcData(0x42), nullptr);
    EXPECT_EQ(LiveObjects(), before);
}

TEST_F(NpcControllerTest, ACreationThatFailsPartWayLeavesNothing) {
    cfgw::Writer file;
    file.Entry("AI_TYPE").Str("unknown_ai");  // the AI table does not have it
    file.Entry("CHR_ATTACH").Str("lamp").Str("hand_r");
    const uint32_t before = LiveObjects();
    Complete(0x43, file.Build());
    EXPECT_EQ(npcs->FindNpcData(0x43), nullptr);
    EXPECT_EQ(LiveObjects(), before);  // neither the character nor its attachment stays
    EXPECT_EQ(npcs->GetNpcs().GetCount(), 0u);
}

TEST_F(NpcControllerTest, OperationsOnUnknownIdsDoNothing) {
    for (const uint32_t id : {0u, 0x999u}) {
        EXPECT_FALSE(npcs->ShowNpcModel(id));
        EXPECT_FALSE(npcs->HideNpcModel(id));
        EXPECT_FALSE(npcs->EnableNpcBehaviour(id, true));
        EXPECT_FALSE(npcs->StopNpcScriptedMove(id));
        EXPECT_FALSE(npcs->SetNpcGuideRoute(id, 1, 0.0f));
        EXPECT_FALSE(npcs->RequestNpcNotice(id));
        EXPECT_FALSE(npcs->SetNpcFaceElapsed(id, true));
        EXPECT_FALSE(npcs->SetNpcTalkMotion(id, 1, 2));
        EXPECT_FALSE(npcs->RequestNpcFace(id, 1));
        EXPECT_FALSE(npcs->SetNpcMoveTarget(id, NpcMoveTarget{}));
        EXPECT_FALSE(npcs->SetNpcMoveMotion(id, NpcMoveMotion{}));
        EXPECT_FALSE(npcs->SetNpcMoveTiming(id, NpcMoveTiming{}));
        EXPECT_FALSE(npcs->MarkNpcWaitForModel(id));
        EXPECT_FALSE(npcs->IsNpcGuideActive(id));
        EXPECT_FALSE(npcs->IsNpcModelLoading(id));
        npcs->RemoveNpcData(id);
    }
    EXPECT_EQ(npcs->GetTalkNpcPosition(false), nullptr);
}

TEST_F(NpcControllerTest, ScriptedMotionsAndTalkOverridesResolveThroughTheMotionSets) {
    NpcCreateInfo info;
    info.npcId = 0x50;
    info.source.mode = kNpcSourcePlacement;
    ASSERT_NE(npcs->AddNpcData(info), nullptr);
    NpcMoveMotion motion;
    motion.slot = kNpcSlotTalk;
    ASSERT_TRUE(npcs->SetNpcMoveMotion(0x50, motion));
    const CNpcData* npc = npcs->FindNpcData(0x50);
    EXPECT_EQ(npc->move.outerMotion, "tlk2"_h);  // the default set's talk
    EXPECT_EQ(npc->move.play, 1);
    EXPECT_EQ(npc->move.restart, 1);
    motion.slot = kNpcSlotNone;  // slot 12 stores the bytes only
    ASSERT_TRUE(npcs->SetNpcMoveMotion(0x50, motion));
    EXPECT_EQ(npc->move.play, 0);

    ASSERT_TRUE(npcs->SetNpcTalkMotion(0x50, 5, "wave"_h));
    EXPECT_EQ(npc->face.overrideMatch, 0xFFFFFFFFu);
    ASSERT_TRUE(npcs->RequestNpcFace(0x50, 5));
    EXPECT_EQ(npc->face.overrideMatch, 5u);
    EXPECT_EQ(npc->face.request, 1);

    // A move target keeps the first mode 1 it was given.
    NpcMoveTarget target;
    target.mode = 1;
    ASSERT_TRUE(npcs->SetNpcMoveTarget(0x50, target));
    target.mode = 4;
    target.position = varo::TVector3(1, 2, 3);
    ASSERT_TRUE(npcs->SetNpcMoveTarget(0x50, target));
    EXPECT_EQ(npc->move.mode, 1u);
    EXPECT_EQ(npc->move.target.y, 0.0f);
}

TEST_F(NpcControllerTest, TheSameNpcLoadedTwiceKeepsOnePendingLoad) {
    FIL_LOAD_HDL first;
    first.requestId = 11;
    first.npcId = 0x60;
    ASSERT_NE(npcs->AddFileLoadHandle(first), nullptr);
    FIL_LOAD_HDL second = first;
    second.requestId = 12;
    ASSERT_NE(npcs->AddFileLoadHandle(second), nullptr);
    EXPECT_EQ(vesk::CharaNpcControllerPeek::GetLoads(*npcs).GetCount(), 1u);
    EXPECT_EQ(npcs->FindFileLoadHandle(0x60)->requestId, 12u);
    // The first request's completion finds no load of its own and makes nothing.
    npcs->OnMapNpcFileLoaded(11, "x", 1, kImageArea);
    EXPECT_EQ(vesk::CharaNpcControllerPeek::GetLoads(*npcs).GetCount(), 1u);
    npcs->RemoveFileLoadHandle(0x61);  // not pending: nothing
    EXPECT_EQ(vesk::CharaNpcControllerPeek::GetLoads(*npcs).GetCount(), 1u);
    npcs->RemoveFileLoadHandle(0x60);
    EXPECT_EQ(npcs->FindFileLoadHandle(0x60), nullptr);
}

// The data folder of a test: files by path with their sizes; they open and measure, folders list.
class NpcFilesStub final : public varo::IFileOperate {
public:
    std::map<std::string, uint32_t> sizes;  // path below the root -> bytes
    const uint32_t* Find(const char* path) const {
        const std::string p = path;
        for (const auto& [file, size] : sizes) {
            if (p.size() >= file.size() && p.compare(p.size() - file.size(), file.size(), file) == 0) return &size;
        }
        return nullptr;
    }
    bool IsValid(varo::FileHandle handle) override { return handle != nullptr; }
    bool Exists(const char* path) override { return Find(path) != nullptr; }
    bool ExistsOnDisk(const char* path) override { return Exists(path); }
    bool IsReady() override { return true; }
    varo::FileHandle Open(const char* path, uint32_t, uint8_t, uint32_t) override {
        return const_cast<uint32_t*>(Find(path));
    }
    void Close(varo::FileHandle) override {}
    bool MakeFolder(const char*) override { return false; }
    bool RemoveFile(const char*) override { return false; }
    bool RemoveFolder(const char*) override { return false; }
    bool Write(varo::FileHandle, const void*, uint32_t, uint32_t*, uint32_t*) override { return false; }
    bool Read(varo::FileHandle, void*, uint32_t, uint32_t*, uint32_t*) override { return false; }
    uint32_t GetFileSize(varo::FileHandle handle, uint32_t* size) override {
        *size = *static_cast<const uint32_t*>(handle);
        return 1;
    }
    int32_t ListFiles(const char* folder, const char* pattern, char (*names)[varo::kFileNameSlot], int32_t capacity) override {
        int32_t count = 0;
        const std::string f = std::string(folder).substr(std::strlen("data/"));
        for (const auto& [file, size] : sizes) {
            if (file.rfind(f, 0) != 0 || file.find('/', f.size()) != std::string::npos) continue;
            const std::string name = file.substr(f.size());
            if (fnmatch(pattern, name.c_str(), 0) != 0 || count >= capacity) continue;
            std::snprintf(names[count++], varo::kFileNameSlot, "%s", name.c_str());
        }
        return count;
    }
    int32_t ListFolders(const char*, const char*, char (*)[varo::kFileNameSlot], int32_t) override { return 0; }
    uint32_t GetLastErrorCode() override { return 0; }
};

// A map's NPC files live in its own folder: one missing there beside others, or one with no
// bytes, is named; a map without the folder places no NPCs from files and nothing is said.
TEST_F(NpcControllerTest, AnNpcFileMissingBesideItsMapsOthersOrEmptyIsNamed) {
    NpcFilesStub files;
    files.sizes = {{"common/res/map/town/guide.cfg.bin", 40}, {"common/res/map/town/empty.cfg.bin", 0}};
    varo::IFileOperate* previous = varo::GetFileOperate();
    const std::string root = varo::GetDataRoot() != nullptr ? varo::GetDataRoot() : "";
    varo::SetFileOperate(&files, "data/");
    struct Case {
        const char* path;
        bool byTable;  // named outright by a table (a kingdom spot)
        bool named;
    };
    for (const Case c : {Case{"common/res/map/town/guide.cfg.bin", false, false},
                         Case{"common/res/map/town/smith.cfg.bin", false, true},
                         Case{"common/res/map/town/empty.cfg.bin", false, true},
                         Case{"common/res/map/field/guide.cfg.bin", false, false},
                         Case{"common/res/map/keep/spot_a.cfg.bin", true, true},
                         Case{"common/res/map/town/guide.cfg.bin", true, false}}) {
        const uint32_t before = varo::GetBadDataReportCount();
        EXPECT_EQ(CCharaNpcController::ReportAbsentMapNpcFile(c.path, c.byTable), c.named) << c.path;
        EXPECT_EQ(varo::GetBadDataReportCount(), before + (c.named ? 1u : 0u)) << c.path;
        char report[512];
        varo::CopyLastBadDataReport(report, sizeof report);
        if (c.named) EXPECT_NE(std::string(report).find(c.path), std::string::npos) << report;
    }
    varo::SetFileOperate(previous, root.c_str());
}

}  // namespace
}  // namespace vesk
