/*
 * Feeds the shader effect reader with documents made by a config writer and checks the effect, the
 * accept and reject counts and the live blocks that result. A document declares six counts, which
 * size one block, and then fills it with techniques, their passes and the passes' states. Passes
 * refer to shaders by their number in the library, so the library has to be filled before a read.
 * Later tests take the finished effect further: a program is made from its shader list and a set
 * of defines, with one variant for each shader the defines select. Name lookups, the program key
 * and readers run without their own context are checked on their own.
 */
#include "engine/render/shader_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/config.h"
#include "engine/foundation/hash.h"
#include "engine/render/shader_library.h"
#include "engine/render/shader_tags.h"
#include "tests/support/peek/engine/render/shader_library_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

const uint8_t kByteCode[4] = {1, 2, 3, 4};

// Holds a library whose numbers follow the order of the Add calls within a kind: vs_a, vs_b, vs_c
// are 0, 1, 2, while ps_a and gs_a are 0 again. The tests compare against these numbers, so a
// shader added in between would shift them.
class ShaderEffectTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Create(&alloc, 8, 8, 8));
        library.AddVertexShader("vs_a"_h, kByteCode, 4, 0);
        library.AddVertexShader("vs_b"_h, kByteCode, 4, 0);
        library.AddVertexShader("vs_c"_h, kByteCode, 4, 0);
        library.AddPixelShader("ps_a"_h, kByteCode, 4);
        library.AddPixelShader("ps_b"_h, kByteCode, 4);
        library.AddGeometryShader("gs_a"_h, kByteCode, 4);
        // Taken after the library is filled, so that blocks above this mark belong to effects.
        listBlocks = alloc.LiveBlocks();
    }
    void TearDown() override {
        // With the library gone the allocator must be empty, which also catches an effect that a
        // test forgot to release.
        library.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }

    struct Result {
        SHADER_EFFECT effect;
        ShaderEffectReadStats stats;
    };
    // Reads the document in its binary and its text form; both must agree.
    std::vector<Result> ReadBothForms(const cfgw::Writer& w) {
        std::vector<Result> out;
        const std::vector<uint8_t> image = w.Build();
        const std::optional<std::string> text = w.BuildText();
        EXPECT_TRUE(text.has_value());
        for (int form = 0; form < 2; ++form) {
            Result r{};
            InitShaderEffect(&r.effect);
            const bool ok = form == 0
                                ? ReadShaderEffect(&r.effect, image.data(),
                                                   static_cast<uint32_t>(image.size()), &library, &r.stats)
                                : ReadShaderEffect(&r.effect, text->data(),
                                                   static_cast<uint32_t>(text->size()), &library, &r.stats);
            EXPECT_TRUE(ok);
            // The copy shares the block pointer with r and does not duplicate the block. The
            // vector entry is the one to release, once, through ReleaseAll.
            out.push_back(r);
        }
        return out;
    }
    void ReleaseAll(std::vector<Result>& results) {
        // ReadShaderEffect is given no allocator, yet its block goes back to alloc, the one the
        // library was created with.
        for (Result& r : results) ReleaseShaderEffect(&r.effect, &alloc);
        EXPECT_EQ(alloc.LiveBlocks(), listBlocks);
    }

    // Writes four records when both shaders are given; a null vs or ps leaves that record out. The
    // reject counts below rely on this number.
    static void Pass(cfgw::Writer& w, const char* name, const char* vs, const char* ps) {
        w.Entry("PASS_BGN").Str(name);
        if (vs) w.Entry("VS").Str(vs);
        if (ps) w.Entry("PS").Str(ps);
        w.Entry("PASS_END");
    }

    test::TestAllocator alloc;
    CShaderLibrary library;
    uint64_t listBlocks = 0;
};

TEST_F(ShaderEffectTest, TwoTechniquesOfTwoPassesEach) {
    cfgw::Writer w;
    // The order of the counts is shader list, two extra counts, techniques, passes, states. This
    // document therefore has room for 4 listed shaders, 2 techniques, 4 passes and 4 states.
    w.Entry("SHADERFX_MEMB_NUM").Int(4).Int(7).Int(9).Int(2).Int(4).Int(4);
    w.Entry("TEC_BGN").Str("opaque");
    w.Entry("PASS_BGN").Str("p0");
    w.Entry("VS").Str("vs_a");
    w.Entry("PS").Str("ps_a");
    w.Entry("GS").Str("gs_a");
    // The library has no shader of this name, but HS and DS records still count as accepted: the
    // test expects no rejects at all.
    w.Entry("HS").Str("ignored");
    w.Entry("DS").Str("ignored");
    w.Entry("STATE").Int(3).Int(0x1FF);  // values cut to bytes
    w.Entry("STATE").Int(5).Int(1);
    w.Entry("PASS_END");
    Pass(w, "p1", "vs_b", "ps_b");
    w.Entry("TEC_END");
    w.Entry("TEC_BGN").Str("shadow");
    Pass(w, "p0", "vs_c", "ps_a");
    w.Entry("PASS_BGN").Str("p1");
    w.Entry("VS").Str("vs_a");
    w.Entry("PS").Str("ps_b");
    w.Entry("STATE").Int(7).Int(2);
    w.Entry("PASS_END");
    w.Entry("TEC_END");

    auto results = ReadBothForms(w);
    for (const Result& r : results) {
        const SHADER_EFFECT& e = r.effect;
        EXPECT_EQ(r.stats.rejected, 0u);
        ASSERT_NE(e.techniques, nullptr);
        EXPECT_EQ(e.techniqueCapacity, 2);
        EXPECT_EQ(e.extraCount0, 7);
        EXPECT_EQ(e.extraCount1, 9);
        EXPECT_EQ(e.techniques[0].nameHash, "opaque"_h);
        EXPECT_EQ(e.techniques[0].firstPass, 0);
        EXPECT_EQ(e.techniques[0].passCount, 2);
        // Passes of all techniques share one array, so the second technique starts after the two
        // passes of the first.
        EXPECT_EQ(e.techniques[1].firstPass, 2);
        EXPECT_EQ(e.techniques[1].passCount, 2);

        const SHADER_PASS& p0 = e.passes[0];
        EXPECT_EQ(p0.vertexShader, 0);
        EXPECT_EQ(p0.pixelShader, 0);
        EXPECT_EQ(p0.geometryShader, 0);
        EXPECT_EQ(p0.firstState, 0);
        EXPECT_EQ(p0.stateCount, 2);
        EXPECT_EQ(e.states[0].kind, 3);
        EXPECT_EQ(e.states[0].value, 0xFF);
        EXPECT_EQ(e.passes[1].geometryShader, kShaderNone);
        EXPECT_EQ(e.passes[1].firstState, 2);
        // States are shared in the same way. The first pass takes 0 and 1, the next two have none,
        // so passes 1, 2 and 3 all start at 2 and only the last owns states[2].
        EXPECT_EQ(e.passes[3].firstState, 2);
        EXPECT_EQ(e.passes[3].stateCount, 1);
        EXPECT_EQ(e.states[2].kind, 7);

        // vs_a is used twice and stands once in the list, in first-use order.
        ASSERT_EQ(GetEffectShaderCount(&e), 3);
        // The list holds library numbers, whereas shaderListPos is a position in this list. They
        // look alike here because the shaders are first used in library order.
        EXPECT_EQ(e.shaderList[0], 0);
        EXPECT_EQ(e.shaderList[1], 1);
        EXPECT_EQ(e.shaderList[2], 2);
        EXPECT_EQ(e.passes[3].shaderListPos, 0);
        EXPECT_EQ(e.passes[2].shaderListPos, 2);

        // Pass names repeat across techniques: the lookup stays inside the technique's run.
        EXPECT_EQ(FindPassInTechnique(e.passes, e.techniques[1], "p1"_h), 3);
        EXPECT_EQ(FindPassInTechnique(e.passes, e.techniques[0], "p1"_h), 1);
        EXPECT_EQ(FindPassInTechnique(e.passes, e.techniques[0], "nope"_h), 0xFFFF);
        EXPECT_EQ(FindPassInTechnique(nullptr, e.techniques[0], "p1"_h), 0xFFFF);
    }
    ReleaseAll(results);
}

TEST_F(ShaderEffectTest, FiveCountsBuildNothingAndEveryRecordIsRefused) {
    cfgw::Writer w;
    // One count short, so the declaration itself is refused and no block is made.
    w.Entry("SHADERFX_MEMB_NUM").Int(4).Int(0).Int(0).Int(2).Int(4);
    w.Entry("TEC_BGN").Str("t");
    Pass(w, "p", "vs_a", "ps_a");
    w.Entry("STATE").Int(1).Int(1);
    w.Entry("TEC_END");
    auto results = ReadBothForms(w);
    for (const Result& r : results) {
        EXPECT_EQ(r.effect.techniques, nullptr);
        // Only "PASS_BGN" and "TEC_BGN" run into a capacity of 0; everything after has nothing open.
        EXPECT_EQ(r.stats.accepted, 0u);
        // The declaration, TEC_BGN, the four records of the pass, STATE and TEC_END: 1 + 1 + 4 + 1
        // + 1 = 8.
        EXPECT_EQ(r.stats.rejected, 8u);
    }
    ReleaseAll(results);
}

TEST_F(ShaderEffectTest, IncompletePassIsErasedAndItsNumberReused) {
    cfgw::Writer w;
    w.Entry("SHADERFX_MEMB_NUM").Int(2).Int(0).Int(0).Int(1).Int(2).Int(2);
    w.Entry("TEC_BGN").Str("t");
    w.Entry("PASS_BGN").Str("vertex_only");
    w.Entry("VS").Str("vs_a");
    w.Entry("STATE").Int(1).Int(2);
    w.Entry("PASS_END");  // refused: no pixel shader
    Pass(w, "full", "vs_b", "ps_a");
    w.Entry("TEC_END");
    auto results = ReadBothForms(w);
    for (const Result& r : results) {
        EXPECT_EQ(r.stats.rejected, 1u);
        // The erased pass had number 0. PASS_BGN of "full" takes that number again, so the
        // technique has no gap and counts one pass.
        EXPECT_EQ(r.effect.techniques[0].passCount, 1);
        EXPECT_EQ(r.effect.passes[0].nameHash, "full"_h);
        EXPECT_EQ(r.effect.passes[0].vertexShader, 1);
        // The state of the erased pass was written and counted; the next pass starts after it.
        EXPECT_EQ(r.effect.passes[0].firstState, 1);
        EXPECT_EQ(r.effect.passes[1].nameHash, 0u);  // never written
    }
    ReleaseAll(results);
}

TEST_F(ShaderEffectTest, CapacitiesCutTheDocumentShort) {
    cfgw::Writer w;
    w.Entry("SHADERFX_MEMB_NUM").Int(4).Int(0).Int(0).Int(1).Int(1).Int(1);
    w.Entry("TEC_BGN").Str("t0");
    w.Entry("PASS_BGN").Str("p0");
    w.Entry("VS").Str("vs_a");
    w.Entry("PS").Str("ps_a");
    w.Entry("STATE").Int(1).Int(1);
    w.Entry("STATE").Int(2).Int(2);  // over the state capacity
    w.Entry("PASS_END");
    Pass(w, "p1", "vs_b", "ps_a");  // over the pass capacity: BGN refused, so VS/PS/END too
    w.Entry("TEC_END");
    w.Entry("TEC_BGN").Str("t1");  // over the technique capacity
    w.Entry("TEC_END");
    w.Entry("STATE").Int(1);  // no pass open
    w.Entry("VS").Str("vs_a");
    auto results = ReadBothForms(w);
    for (const Result& r : results) {
        // Accepted are the declaration, the BGN and END of t0 and of p0, and p0's VS, PS and first
        // STATE: 8. Refused are the second STATE, four records of p1, two of t1 and the two strays
        // at the end: 9.
        EXPECT_EQ(r.stats.accepted, 8u);
        EXPECT_EQ(r.stats.rejected, 9u);
        EXPECT_EQ(r.effect.techniques[0].passCount, 1);
        EXPECT_EQ(r.effect.passes[0].stateCount, 1);
        // The vs_b of the refused pass never reaches the list, although there is room for four.
        EXPECT_EQ(GetEffectShaderCount(&r.effect), 1);
    }
    ReleaseAll(results);
}

// Mended faults: a second declaration (which would leak the first block), counts that do not
// fit a byte, and a vertex shader that finds the effect's shader list full.
TEST_F(ShaderEffectTest, BadDeclarationsAreRefused) {
    // The counts stand in the declaration's order. The flag tells whether the first declaration is
    // expected to build, in which case the second one is the repeat.
    struct Case {
        const char* name;
        std::vector<int32_t> counts;
        bool built;
    };
    // 255 is the largest count a byte holds; 256 cut to a byte would be 0, and a block sized by
    // that would have no room for the entries declared.
    const Case cases[] = {
        {"fits", {255, 0, 0, 1, 1, 255}, true},
        {"list over 255", {256, 0, 0, 1, 1, 1}, false},
        {"extra count over 255", {1, 300, 0, 1, 1, 1}, false},
        {"states over 255 (would wrap to 0)", {1, 0, 0, 1, 1, 256}, false},
        {"negative", {1, 0, 0, -1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfgw::Writer w;
        auto& e = w.Entry("SHADERFX_MEMB_NUM");
        for (int32_t v : c.counts) e.Int(v);
        // This declaration is valid by itself. After a good first one it is refused, and the
        // capacity stays 1; after a bad one it builds, and the capacity is 2. Either way one is
        // accepted and one rejected.
        w.Entry("SHADERFX_MEMB_NUM").Int(2).Int(0).Int(0).Int(2).Int(2).Int(2);  // a repeat
        auto results = ReadBothForms(w);
        for (const Result& r : results) {
            EXPECT_EQ(r.effect.techniques != nullptr, true);  // the first good declaration wins
            EXPECT_EQ(r.effect.techniqueCapacity, c.built ? 1 : 2);
            EXPECT_EQ(r.stats.accepted, 1u);
            EXPECT_EQ(r.stats.rejected, 1u);
        }
        EXPECT_EQ(alloc.LiveBlocks(), listBlocks + 2);  // one block per effect, none leaked
        ReleaseAll(results);
    }

    // The library's own operation refuses to build over a live block.
    SHADER_EFFECT effect{};
    ASSERT_TRUE(AllocShaderEffect(&effect, &alloc, {1, 0, 0, 1, 1, 1}));
    EXPECT_FALSE(AllocShaderEffect(&effect, &alloc, {1, 0, 0, 1, 1, 1}));
    EXPECT_FALSE(AllocShaderEffect(&effect, &alloc, {1, 0, 0, 1, 1, 1}));
    ReleaseShaderEffect(&effect, &alloc);
    EXPECT_EQ(effect.techniques, nullptr);
    // The block was released before this, so the refusal that follows comes from the allocator and
    // not from a block still in place.
    alloc.SetFailing(true);
    EXPECT_FALSE(AllocShaderEffect(&effect, &alloc, {1, 0, 0, 1, 1, 1}));
    alloc.SetFailing(false);
}

TEST_F(ShaderEffectTest, VertexShaderFindingTheListFullIsRefused) {
    cfgw::Writer w;
    // Room for one listed shader but three passes, so the list fills up before the passes do.
    w.Entry("SHADERFX_MEMB_NUM").Int(1).Int(0).Int(0).Int(1).Int(3).Int(0);
    w.Entry("TEC_BGN").Str("t");
    Pass(w, "p0", "vs_a", "ps_a");
    w.Entry("PASS_BGN").Str("p1");
    w.Entry("VS").Str("vs_b");  // list full with vs_a: refused, the pass keeps no vertex shader
    w.Entry("PS").Str("ps_a");
    w.Entry("PASS_END");  // and is erased for want of one
    Pass(w, "p1b", "vs_a", "ps_b");  // vs_a is already listed: fine
    w.Entry("VS").Str("unknown");  // no pass open
    w.Entry("TEC_END");
    auto results = ReadBothForms(w);
    for (const Result& r : results) {
        // The vs_b record, the PASS_END of p1 and the stray VS. The number of the erased pass goes
        // to p1b, which is why passes[1] carries that name.
        EXPECT_EQ(r.stats.rejected, 3u);
        EXPECT_EQ(GetEffectShaderCount(&r.effect), 1);
        EXPECT_EQ(r.effect.techniques[0].passCount, 2);
        EXPECT_EQ(r.effect.passes[1].nameHash, "p1b"_h);
        EXPECT_EQ(r.effect.passes[1].shaderListPos, 0);
    }
    ReleaseAll(results);
}

TEST_F(ShaderEffectTest, CorruptImagesKeepWhatWasRead) {
    cfgw::Writer w;
    w.Entry("SHADERFX_MEMB_NUM").Int(2).Int(0).Int(0).Int(1).Int(2).Int(2);
    w.Entry("TEC_BGN").Str("t");
    Pass(w, "p0", "vs_a", "ps_a");
    Pass(w, "p1", "vs_b", "ps_b");
    w.Entry("TEC_END");
    const std::vector<uint8_t> whole = w.Build();
    // Four kinds of damage: an image cut in half, an entry count far above the real one, string
    // offsets moved by 4096, and strings without an end mark.
    std::vector<cfgw::Knobs> knobs(4);
    knobs[0].truncateAt = whole.size() / 2;
    knobs[1].entryCount = 1000;
    knobs[2].stringOffsetBias = 4096;
    knobs[3].unterminatedStrings = true;
    for (const cfgw::Knobs& k : knobs) {
        const std::vector<uint8_t> bad = w.Build(k);
        std::vector<uint8_t> exact(bad);  // exact size: a read past the end trips the sanitizer
        SHADER_EFFECT effect{};
        // Damage is not reported through the return value, so true is expected for these images
        // too. The effect may hold a part of the document or nothing, depending on whether the
        // declaration could be read.
        EXPECT_TRUE(ReadShaderEffect(&effect, exact.data(), static_cast<uint32_t>(exact.size()), &library));
        if (effect.techniques != nullptr) {
            EXPECT_LE(effect.techniques[0].passCount, 2);
        }
        // Runs whether or not a block was built, so the release has to accept an effect without
        // one.
        ReleaseShaderEffect(&effect, &alloc);
    }
    SHADER_EFFECT effect{};
    // No data, and then no library, are both a read that succeeds and builds nothing.
    EXPECT_TRUE(ReadShaderEffect(&effect, nullptr, 0, &library));
    EXPECT_TRUE(ReadShaderEffect(&effect, whole.data(), static_cast<uint32_t>(whole.size()), nullptr));
    EXPECT_EQ(effect.techniques, nullptr);
    EXPECT_EQ(alloc.LiveBlocks(), listBlocks);
}

TEST_F(ShaderEffectTest, EffectNameAndLibraryLookups) {
    SHADER_EFFECT effect{};
    EXPECT_TRUE(InitShaderEffectName(&effect, "a_name_that_is_longer_than_thirty_one_chars"));
    // The hash covers the full name while the stored text is cut to 31 characters, so long names
    // with the same beginning can still be told apart by hash, but not by text.
    EXPECT_EQ(effect.nameHash, "a_name_that_is_longer_than_thirty_one_chars"_h);
    EXPECT_EQ(std::string(effect.name), "a_name_that_is_longer_than_thir");
    InitShaderEffectName(&effect, "");
    EXPECT_EQ(effect.nameHash, 0u);
    InitShaderEffectName(&effect, "x");
    ClearShaderEffectName(&effect);
    EXPECT_EQ(effect.nameHash, 0u);
    EXPECT_EQ(effect.name[0], '\0');

    const CShaderLibrary::PS* ps = FindPixelShader(library, "ps_b"_h);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(IndexOfPixelShader(library, ps), 1);
    // Lookups stay within one kind: a name known as a pixel shader is not found among the vertex
    // shaders.
    EXPECT_EQ(FindVertexShader(library, "ps_b"_h), nullptr);
    EXPECT_EQ(IndexOfVertexShader(library, nullptr), kShaderNone);
    const CShaderLibrary::VS foreign{};
    // The entry lives on the stack, outside the library, so it must give kShaderNone and not a
    // number worked out from its address.
    EXPECT_EQ(IndexOfVertexShader(library, &foreign), kShaderNone);
    EXPECT_EQ(IndexOfGeometryShader(library, FindGeometryShader(library, "gs_a"_h)), 0);
}

TEST(NameHashListTest, FindNthFallsBackToTheFirstMatch) {
    const uint32_t a = 0xA, b = 0xB;
    // The first word of an entry is compared and the second is not, so 100 to 102 never match.
    // Results are entry numbers: the second match for a is the third pair, hence 2.
    const uint32_t entries[] = {a, 100, b, 101, a, 102};  // 8-byte entries
    const NameHashList list{entries, 3};
    EXPECT_EQ(NameHashList::FindNth(list, a, 0), 0);
    EXPECT_EQ(NameHashList::FindNth(list, a, 1), 2);
    EXPECT_EQ(NameHashList::FindNth(list, a, 5), 0);  // fewer matches than asked
    EXPECT_EQ(NameHashList::FindNth(list, b, 0), 1);
    EXPECT_EQ(NameHashList::FindNth(list, 0xC, 0), 0xFFFF);
    // A count of 3 with a null pointer must be caught before the entries are read.
    EXPECT_EQ(NameHashList::FindNth(NameHashList{nullptr, 3}, a, 0), 0xFFFF);
    EXPECT_EQ(NameHashList::FindNth(NameHashList{entries, 0}, a, 0), 0xFFFF);
}

// Gives the expected values for the key test: one CRC over a buffer, with zero as the value handed
// in to start from.
uint32_t Crc(const void* data, uint32_t size) {
    uint32_t out = 0, zero = 0;
    CalcCrc32Buffer(&out, data, size, &zero);
    return out;
}

TEST(ShaderProgramKeyTest, CrcOfDefinesContinuedOverTheEffectId) {
    const uint32_t id = 0x12345678;
    EXPECT_EQ(MakeShaderProgramKey(nullptr, 0, &id), Crc(&id, 4));
    EXPECT_EQ(MakeShaderProgramKey(nullptr, 0, nullptr), 0u);
    // The key is taken over the raw bytes, 8 for each define, with the middle member included. It
    // is set to zero here, because stray bytes in it would give equal defines different keys.
    const SHADER_DEFINE defines[2] = {{3, {}, 7}, {9, {}, 1}};
    EXPECT_EQ(MakeShaderProgramKey(defines, 2, nullptr), Crc(defines, 16));
    // The defines and then the id, laid end to end in 16 + 4 = 20 bytes. One CRC over them must
    // equal the key, so the id continues the CRC of the defines, and the order matters.
    uint8_t joined[20];
    std::memcpy(joined, defines, 16);
    std::memcpy(joined + 16, &id, 4);
    EXPECT_EQ(MakeShaderProgramKey(defines, 2, &id), Crc(joined, 20));
}

TEST_F(ShaderEffectTest, ProgramsMakeTheVariantsTheirDefinesSelect) {
    // Replaces the fixture's library with one holding four vertex shaders, numbered 0 to 3;
    // TearDown releases this one instead.
    library.Release();
    ASSERT_TRUE(library.Create(&alloc, 8, 1, 1));
    library.AddVertexShader("every"_h, kByteCode, 4, 0);
    // The last argument is a mask of define bits the shader asks for. Zero, as in the shader
    // above, means that it is made for any set of defines.
    library.AddVertexShader("bit3"_h, kByteCode, 4, 1u << 3);
    library.AddVertexShader("bit5"_h, kByteCode, 4, 1u << 5);
    // Without byte code no variant can be made from this entry, which the failure loop below uses
    // as number 3.
    library.AddVertexShader("broken"_h, nullptr, 0, 0);
    const uint64_t base = alloc.LiveBlocks();

    SHADER_EFFECT effect{};
    // Room for four listed shaders: the three good ones and the bad one added later.
    ASSERT_TRUE(AllocShaderEffect(&effect, &alloc, {4, 0, 0, 0, 0, 0}));
    for (uint16_t n : {0, 1, 2}) AddEffectShader(&effect, n);
    // 3 + 32 = 35 falls back to bit 3, so the mask is 8 + 256 = 264. That selects "every" and
    // "bit3" but not "bit5".
    const SHADER_DEFINE defines[2] = {{3 + 32, {}, 0}, {8, {}, 0}};  // bit numbers modulo 32

    SHADER_PROGRAM program{};
    ASSERT_TRUE(CreateShaderProgram(&program, 0xBEEF, defines, 2, &effect, &library));
    EXPECT_EQ(program.key, 0xBEEFu);
    EXPECT_EQ(program.defineMask, (1u << 3) | (1u << 8));
    EXPECT_EQ(program.shaderCount, 3);
    EXPECT_NE(program.block[0], 0u);
    EXPECT_NE(program.block[1], 0u);
    EXPECT_EQ(program.block[2], 0u);  // bit 5 is not defined: skipped
    // The block starts with one entry per listed shader, zero for a skipped one, and a copy of the
    // defines follows after those three.
    EXPECT_EQ(std::memcmp(program.block + 3, defines, sizeof defines), 0);
    EXPECT_EQ(varo::ShaderLibraryPeek::GetLiveVariantCount(library), 2u);
    library.ReleaseProgram(&program);
    EXPECT_EQ(program.block, nullptr);
    EXPECT_EQ(varo::ShaderLibraryPeek::GetLiveVariantCount(library), 0u);

    // A shader whose variant cannot be made, or a number the library does not have, fails
    // the whole program and gives everything back.
    for (uint16_t bad : {uint16_t{3}, uint16_t{7}}) {
        // Number 3 is the shader without byte code and 7 lies past the four in the library. Both
        // come last in the list, so variants made for the earlier shaders have to be undone.
        AddEffectShader(&effect, bad);
        EXPECT_FALSE(CreateShaderProgram(&program, 1, defines, 2, &effect, &library));
        EXPECT_EQ(program.block, nullptr);
        EXPECT_EQ(varo::ShaderLibraryPeek::GetLiveVariantCount(library), 0u);
        // The one block above the base is the effect's own.
        EXPECT_EQ(alloc.LiveBlocks(), base + 1);
        // Cuts the list back to the good shaders. Otherwise the first bad number would stay in the
        // last free slot and the second round would not test its own.
        effect.shaderListCount = 3;
    }

    alloc.SetFailing(true);
    EXPECT_FALSE(InitShaderProgram(&program, defines, 2, &effect, &library));
    // A failed start must not leave the program pointing at the effect.
    EXPECT_EQ(program.effect, nullptr);
    alloc.SetFailing(false);
    ReleaseShaderEffect(&effect, &alloc);
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// The effect definition table serves any loader, but its readers only work on a shader effect
// read: entries handed over without that context (or with another loader's) are refused.
TEST(ShaderEffectReaders, RefuseEntriesWithoutTheirOwnContext) {
    cfgw::Writer w;
    w.Entry("SHADERFX_MEMB_NUM").Int(1).Int(1).Int(1).Int(1).Int(1);
    w.Entry("TEC_BGN").Str("t");
    const std::vector<uint8_t> image = w.Build();
    for (bool withContext : {false, true}) {
        int dummy = 0;
        // The context points at an int. A reader that took it for its own would write effect data
        // there, so dummy staying 0 shows that the entries were refused.
        CfgLoadContext foreign{&dummy, 8, {}, 0x12345678u};
        CfgBinReader reader;
        reader.SetTagTable(GetShaderEffectTagTable());
        if (withContext) reader.SetLoadContext(&foreign);
        reader.Open(image.data(), static_cast<uint32_t>(image.size()));
        // Refused entries do not stop the walk, which still reports success.
        EXPECT_TRUE(reader.Walk());
        EXPECT_EQ(dummy, 0);
    }
    CParamCursor empty;
    // Called directly on a cursor without any context, the reader returns 0, its answer for a
    // refused record.
    EXPECT_EQ(ReadShaderEffect_TEC_BGN(empty), 0);
}

}  // namespace
}  // namespace varo
