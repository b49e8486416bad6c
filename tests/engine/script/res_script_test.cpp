// Script resources: the "XQ32" parse (pointers, handler binding at the edges of the game table's
// id range, constants, the value slots) and its refusals of damaged files; then chunk and
// sequence requests through the file layer and the resource load manager.
#include "engine/script/res_script_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/seq/seq_context.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/engine/script/xq32_writer.h"

namespace varo {
namespace {

// The tests tell these handlers apart by address and never call them, so the return values play no
// part in the checks.
int32_t GameA(ExprValue*, ExprContext&, const ExprValue*, uint32_t) {
    return 1;
}
int32_t GameB(ExprValue*, ExprContext&, const ExprValue*, uint32_t) {
    return 1;
}
// Bound to an id that lies between the game table's lowest and highest entry but has no entry of
// its own.
int32_t GameDefault(ExprValue*, ExprContext&, const ExprValue*, uint32_t) {
    return 0;
}

constexpr uint8_t kSeqArea = kSequenceResourceAreaId;

// SetUp fills the writer w with one good program, and a test may change w before it calls Build.
// Parse then runs the bytes through the one resource res, and TearDown checks that nothing stays
// allocated.
class SequenceParseTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = SequenceCommandLink::Make(&gameTable);
        // main: commands 0..5, one jump target; sub: command 6.
        w.labels.push_back({"main", 0, 6, 0, 1});
        // The second number is one past the last command, so main holds 0 to 5 and sub holds just
        // 6. The last two are the first jump and the jump count: sub starts at jump 1 and has
        // none.
        w.labels.push_back({"sub", 6, 7, 1, 0});
        w.jumps.push_back({"again", 2});
        w.Int(42);
        w.Str("hello");
        w.constants.push_back({0x1A, 0, 0});  // an empty array: becomes none
        // Seven ids for commands 0 to 6, so the last one belongs to sub. They cover both ends of
        // the game range (1000 and 1005), a gap inside it (1003), the first id past each end (1006
        // and 999), and a built-in command at the start and at the finish. The expected table in
        // the binding test follows this order.
        const int16_t ids[] = {kBuiltinId, 1000, 1005, 1003, 1006, 999, kBuiltinId};
        for (int16_t id : ids) w.commands.push_back({0, 2, 1000, id});
        w.valueCount = 3;
    }
    void TearDown() override {
        // The fixture's members are destroyed only after TearDown, so res has to give back its
        // image here, before the blocks are counted.
        res.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    bool Parse(const std::vector<uint8_t>& file) {
        return res.Parse(kSeqArea, file.data(), static_cast<uint32_t>(file.size()), &game);
    }

    // Taken from the built-in table itself, so the test does not depend on which id that table
    // lists first.
    const int16_t kBuiltinId = static_cast<int16_t>(GetBuiltinSequenceCommands().entries[0].number);
    // The two ids leave a gap from 1001 to 1004, which is what lets 1003 reach the table's default
    // handler.
    const SequenceCommandEntry gameEntries[2] = {{1000, &GameA}, {1005, &GameB}};
    const SequenceCommandTable gameTable{gameEntries, 2, &GameDefault};
    SequenceCommandLink game;
    test::TestAllocator alloc;
    // Declared after alloc and before res. Members are destroyed in reverse order, so the
    // allocator table is still in place when res is destroyed.
    test::AllocatorTableScope scope{&alloc, {kSeqArea}};
    test::Xq32Writer w;
    vrqCSequence_Res res{0x5EC0u};
};

TEST_F(SequenceParseTest, BuildsTheImageAndBindsEveryCommand) {
    const std::vector<uint8_t> file = w.Build();
    ASSERT_TRUE(Parse(file));
    EXPECT_TRUE(res.IsLoaded());
    // Room for three value slots of 16 bytes plus one more, 64 bytes in all. The spare slot leaves
    // space to align: after a 200-byte file the slots would start at offset 208 and end at 256,
    // within the 264 reserved.
    EXPECT_EQ(res.GetDataSize(), file.size() + (3 + 1) * 16);
    EXPECT_EQ(res.GetAllocatorId(), kSeqArea);
    EXPECT_EQ(alloc.LastRequestAlignment(), 16u);
    const SequenceProgram& p = res.GetProgram();
    ASSERT_EQ(p.functionCount, 2u);
    const SequenceFunction* main = p.FindFunction(CalcNameHash("main"));
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(main->name), "main");
    // The file stores names as offsets into its strings. The parse turns them into pointers inside
    // the copied image, which is why they can be read as C strings here.
    EXPECT_STREQ(reinterpret_cast<const char*>(p.labels[0].name), "again");

    struct Expect {
        SequenceCommandFn handler;
        uint8_t game;
    };
    const SequenceCommandFn builtin = GetBuiltinSequenceCommands().entries[0].handler;
    // One row for each id in SetUp, in the same order. The row for 999 asks the built-in table
    // what it gives for that id, so the expectation holds whether or not the id is listed there.
    const Expect expected[] = {
        {builtin, 0},
        {&GameA, 1},
        {&GameB, 1},  // the lowest and highest ids resolve
        {&GameDefault, 1},  // inside the range, not listed: the table's default
        {nullptr, 0},  // outside the range, no fallback
        {SequenceCommandTable::Find(999, GetBuiltinSequenceCommands()), 0},
        {builtin, 0},
    };
    ASSERT_EQ(p.instructionCount, 7u);
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(p.instructions[i].handler, expected[i].handler) << i;
        EXPECT_EQ(p.instructions[i].isGameCommand, expected[i].game) << i;
    }
    EXPECT_EQ(p.operands[0].Kind(), kExprInt);
    EXPECT_EQ(p.operands[0].m_data.i, 42);
    EXPECT_EQ(p.operands[1].m_kind, kExprString);
    EXPECT_STREQ(static_cast<const char*>(p.operands[1].m_data.p), "hello");
    EXPECT_EQ(p.operands[2].m_kind, kExprNone);
    // The value slots start cleared, 16-aligned, right behind the copy.
    ASSERT_EQ(res.GetValueCount(), 3u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(res.GetValues()) % 16, 0u);
    EXPECT_GE(reinterpret_cast<const uint8_t*>(res.GetValues()), res.GetImage() + file.size());
    EXPECT_EQ(res.GetValues()[2].m_kind, kExprNone);

    // The slots can be written after the parse. The release that follows must drop them together
    // with the image and set the size back to 0.
    res.GetValues()[0].SetInt(5);
    res.Release();
    EXPECT_FALSE(res.IsLoaded());
    EXPECT_EQ(res.GetDataSize(), 0u);
}

// The size is (0 + 1) * 16 bytes over the file: the spare slot is reserved even when there is
// nothing to align.
TEST_F(SequenceParseTest, NoValueSlotsStillReserveOneSlotOfRoom) {
    w.valueCount = 0;
    const std::vector<uint8_t> file = w.Build();
    ASSERT_TRUE(Parse(file));
    EXPECT_EQ(res.GetDataSize(), file.size() + 16);
    EXPECT_EQ(res.GetValueCount(), 0u);
}

// Each case spoils one thing in a copy of a file that parses, so a refusal can be traced to that
// one check.
TEST_F(SequenceParseTest, RefusesDamagedFilesAndLeavesTheResourceEmpty) {
    const std::vector<uint8_t> good = w.Build();
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    // The writer's table offsets count units of 4 bytes, so an offset of 8 means byte 32. The
    // cases need byte positions to patch the file.
    const uint32_t labels = uint32_t{w.labelOffset} * 4, commands = uint32_t{w.commandOffset} * 4;
    // Constants take 16 bytes each. From this position, +0 is the kind of the integer, +16 the
    // kind of the string and +24 its offset, and +34 is the count of the third constant, the empty
    // array.
    const uint32_t constants = uint32_t{w.constantOffset} * 4;
    const struct {
        const char* what;
        // Gets the test's own copy of the file and may change its length as well as its bytes.
        Damage damage;
    } cases[] = {
        {"31 bytes", [](std::vector<uint8_t>& f) { f.resize(31); }},
        {"magic", [](std::vector<uint8_t>& f) { f[3] = '3'; }},
        {"label table past the end", [](std::vector<uint8_t>& f) { test::Xq32Writer::Put16(&f[4], 200); }},
        {"misaligned command table", [](std::vector<uint8_t>& f) { f[12] += 1; }},
        {"string table past the end",
         [](std::vector<uint8_t>& f) { test::Xq32Writer::Put16(&f[22], 0xFFFF); }},
        {"label name outside the strings",
         [labels](std::vector<uint8_t>& f) { test::Xq32Writer::Put32(&f[labels], 0x10000); }},
        {"unterminated name", [](std::vector<uint8_t>& f) { f.back() = 'x'; }},
        {"label past its commands",
         [labels](std::vector<uint8_t>& f) { test::Xq32Writer::Put16(&f[labels + 14], 60); }},
        {"arguments past the constants", [commands](std::vector<uint8_t>& f) { f[commands + 2] = 9; }},
        {"raw pointer constant",
         [constants](std::vector<uint8_t>& f) { test::Xq32Writer::Put16(&f[constants + 16], 0x08); }},
        {"string constant outside the strings",
         [constants](std::vector<uint8_t>& f) { test::Xq32Writer::Put32(&f[constants + 24], 0x7777); }},
        {"unknown constant kind",
         [constants](std::vector<uint8_t>& f) { test::Xq32Writer::Put16(&f[constants], 0x0E); }},
        {"array past the strings",
         [constants](std::vector<uint8_t>& f) { test::Xq32Writer::Put16(&f[constants + 34], 4); }},
        // Every other check passes (the jump reads as main's first bytes), but each table's names
        // are rewritten in place, so one table over another corrupts both.
        {"jump table over the function table", [](std::vector<uint8_t>& f) { std::copy_n(&f[6], 2, &f[8]); }},
        {"constant table over the strings", [](std::vector<uint8_t>& f) { std::copy_n(&f[22], 2, &f[16]); }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that damage does not add up from one case to the next.
        std::vector<uint8_t> file = good;
        c.damage(file);
        EXPECT_FALSE(Parse(file)) << c.what;
        EXPECT_FALSE(res.IsLoaded()) << c.what;
        // The same res serves all cases and is not released between them, so a refused parse must
        // itself free whatever it took.
        EXPECT_EQ(alloc.LiveBlocks(), 0u) << c.what;
    }
    // A null pointer is refused even though the size given with it would be large enough for a
    // header.
    EXPECT_FALSE(res.Parse(kSeqArea, nullptr, 64, &game));
    // The file is good here, so the refusal comes from the failed allocation alone. The switch
    // must go back before the next parse, which has to succeed.
    alloc.SetFailing(true);
    EXPECT_FALSE(Parse(good));
    alloc.SetFailing(false);
    // A refused file after a good one leaves the resource empty, not holding the old image.
    ASSERT_TRUE(Parse(good));
    std::vector<uint8_t> bad = good;
    bad[0] = 'Y';
    EXPECT_FALSE(Parse(bad));
    EXPECT_FALSE(res.IsLoaded());
}

// ---- requests through the file layer ----

constexpr uint8_t kChunkArea = 39;

// Runs real files through the whole chain: the loader reads them, the file manager tracks the
// requests, the load manager follows the resources, and the two resource lists own them. Each test
// drives this chain by calling Frames.
class ScriptRequestTest : public ::testing::Test, public test::FileLayerFixture {
protected:
    void SetUp() override {
        test::Xq32Writer w;
        w.labels.push_back({"main", 0, 0, 0, 0});
        const std::vector<uint8_t> program = w.Build();
        // Files are written under data/, while the requests name them without it: "seq/a.bin"
        // reads this file.
        ASSERT_TRUE(folder.Write("data/seq/a.bin", program));
        ASSERT_TRUE(folder.Write("data/seq/b.bin", program));
        // At 42 bytes this is longer than the 31 that are refused as too short, so it is the wrong
        // fourth character of the magic that gets it refused.
        ASSERT_TRUE(folder.Write("data/seq/bad.bin", "XQ31 not a program at all, but long enough"));
        ASSERT_TRUE(folder.Write("data/script/a.lua.bin", "value = 7"));
        // All the areas used here share one allocator, so a single block count in TearDown covers
        // files, lists, programs and chunks.
        IAllocator* entries[kAreaCount] = {};
        for (uint8_t id : {uint8_t{5}, uint8_t{6}, uint8_t{20}, kResListAreaId, kSeqArea, kChunkArea})
            entries[id] = &alloc;
        InstallAllocatorTable(entries);
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = 16;
        init.groupCount = 4;
        init.cacheCount = 4;
        ASSERT_TRUE(m_files.Initialize(init));
        // The current managers and lists are global. The previous ones are kept and put back in
        // TearDown, so that later tests do not see pointers to this fixture's members.
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(kResListAreaId, 8));
        // Room for two sequences only. The full-list test depends on this number.
        ASSERT_TRUE(m_sequences.CreateResourceList(kResListAreaId, 2));
        ASSERT_TRUE(m_chunks.CreateResourceList(kResListAreaId, 4));
        m_previousSequences = TResListRegistry<vrqCSequence_Res>::SetCurrentList(&m_sequences);
        m_previousChunks = TResListRegistry<CResLua>::SetCurrentList(&m_chunks);
    }
    // The lists stop being current before they are released, and the load manager goes before the
    // file manager. Blocks are counted last, after Stop, because the file layer draws on the same
    // allocator.
    void TearDown() override {
        TResListRegistry<vrqCSequence_Res>::SetCurrentList(m_previousSequences);
        TResListRegistry<CResLua>::SetCurrentList(m_previousChunks);
        m_sequences.Release();
        m_chunks.Release();
        m_loads.Release();
        m_files.Finalize();
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // One pass stands for one game frame. Waiting for the loader first makes the result
    // independent of disk speed. The sweeps come last, and they drop any resource whose reference
    // count is 0, so a test must hold a reference to whatever it looks at afterwards.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
            m_loads.Sweep();
            m_sequences.SweepUnreferenced();
            m_chunks.SweepUnreferenced();
        }
    }

    FileLoadManager m_files;
    CResLoadManager m_loads;
    TResList<vrqCSequence_Res> m_sequences;
    TResList<CResLua> m_chunks;
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
    TResList<vrqCSequence_Res>* m_previousSequences = nullptr;
    TResList<CResLua>* m_previousChunks = nullptr;
};

TEST_F(ScriptRequestTest, TwoSequenceRequestsShareOneLoadAndHoldOneReferenceEach) {
    vrqCSequence_Res* first = nullptr;
    vrqCSequence_Res* second = nullptr;
    EXPECT_TRUE(RequestSequenceResource(&first, "seq/a.bin"));
    // Refusing a slot that is already set keeps its pointer from being overwritten and adds no
    // reference, hence the count of 2 further down and not 3.
    EXPECT_FALSE(RequestSequenceResource(&first, "seq/a.bin"));  // the slot is set
    EXPECT_TRUE(RequestSequenceResource(&second, "seq/a.bin"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(m_sequences.GetCount(), 1u);
    EXPECT_EQ(m_files.GetRequestCount(), 1u);
    EXPECT_EQ(m_files.GetRequest(first->GetLoadHandle())->m_flags & 0x4, 0u);
    Frames(4);
    ASSERT_TRUE(first->IsLoaded());
    EXPECT_TRUE(first->IsLoadDone());
    EXPECT_FALSE(first->IsLoadPending());
    EXPECT_EQ(first->GetRefCount(), 2u);
    // A finished load leaves the load manager's list, while the resource itself stays in the
    // sequence list.
    EXPECT_EQ(m_loads.GetCount(), 0u);
    EXPECT_EQ(first->GetAllocatorId(), kSeqArea);
    ReleaseSequenceResource(&second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(first->GetRefCount(), 1u);
    ReleaseSequenceResource(&first);
    // Releasing the last reference does not remove the resource at once; the sweep in the next
    // frame does.
    Frames(1);
    EXPECT_EQ(m_sequences.GetCount(), 0u);
}

TEST_F(ScriptRequestTest, AFullSequenceListIsReportedAndABadFileLeavesTheResourceEmpty) {
    vrqCSequence_Res* slots[3] = {};
    EXPECT_TRUE(RequestSequenceResource(&slots[0], "seq/a.bin"));
    EXPECT_TRUE(RequestSequenceResource(&slots[1], "seq/bad.bin"));
    // The first two names fill the list, even though neither has loaded yet. A third name needs an
    // entry of its own, so it is refused and its slot stays null.
    EXPECT_FALSE(RequestSequenceResource(&slots[2], "seq/b.bin"));  // capacity 2
    EXPECT_EQ(slots[2], nullptr);
    EXPECT_FALSE(RequestSequenceResource(&slots[2], ""));
    Frames(4);
    EXPECT_TRUE(slots[0]->IsLoaded());
    EXPECT_FALSE(slots[1]->IsLoaded());
    // Done means that the load has ended, not that it succeeded. Code that waits for a sequence
    // has to check IsLoaded as well.
    EXPECT_TRUE(slots[1]->IsLoadDone());
    EXPECT_EQ(m_loads.GetCount(), 0u);
    // The third slot is still null here, so the loop also covers releasing a slot that was never
    // filled.
    for (vrqCSequence_Res*& slot : slots) ReleaseSequenceResource(&slot);
    Frames(1);
}

TEST_F(ScriptRequestTest, ChunksLoadOnTheirAreaAndAreFoundAgainByName) {
    CResLua* chunk = LoadResource(kChunkArea, "script/a.lua.bin", 0);
    ASSERT_NE(chunk, nullptr);
    // Unlike a sequence request, LoadResource adds no reference. Without this one the first sweep
    // in Frames would drop the chunk while the test still uses it.
    chunk->AddRef();
    EXPECT_EQ(m_files.GetRequest(chunk->GetLoadHandle())->m_flags & 0x4, 0u);
    // The last argument differs from the first call, yet the same chunk comes back and no second
    // file request is made.
    EXPECT_EQ(LoadResource(kChunkArea, "script/a.lua.bin", 1), chunk);
    EXPECT_EQ(m_files.GetRequestCount(), 1u);
    EXPECT_EQ(LoadResource(kChunkArea, "", 1), nullptr);
    EXPECT_EQ(LoadResource(kChunkArea, nullptr, 1), nullptr);
    Frames(4);
    ASSERT_TRUE(chunk->IsLoaded());
    EXPECT_TRUE(chunk->IsLoadDone());
    EXPECT_EQ(chunk->GetAllocatorId(), kChunkArea);
    // The string is built with an explicit size, so the check covers the exact 9 bytes of the file
    // and needs no terminator after them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk->GetData()), chunk->GetDataSize()),
              "value = 7");
    EXPECT_EQ(chunk->GetHeaderWord(), 0u);
    // Gives back the only reference. The next sweep removes the chunk, so the pointer must not be
    // used after that.
    chunk->DecRef();
    Frames(1);
    EXPECT_EQ(m_chunks.GetCount(), 0u);
}

}  // namespace
}  // namespace varo
