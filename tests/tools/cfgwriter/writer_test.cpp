// The configuration writer: images it builds read back through the engine's reader exactly as
// written, the text form compiles to the same bytes, and its knobs break what they say.
#include "tools/cfgwriter/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>

#include "engine/config/config.h"
#include "tests/engine/config/cfg_test_util.h"

namespace {

using varo::cfgtest::ExactImage;
using varo::cfgtest::Recorder;

// Expected rendering of one writer entry, in the recorder's notation.
std::string Expected(const cfgw::EntryBuilder& e) {
    // Values are joined by single spaces, so an entry without values renders as an empty string
    // and Int(8) followed by Str("CPU") as "i8 s'CPU'".
    std::string out;
    for (const cfgw::ValueRecord& v : e.Values()) {
        if (!out.empty()) out += ' ';
        char buf[64];
        if (v.kind == cfgw::ValueRecord::Kind::kString) {
            out += "s'" + v.text + "'";
        } else if (v.code == varo::kCfgFloat) {
            // The word holds the float's bit pattern, so it is cast bitwise, not converted. Nine
            // significant digits tell any two finite floats apart, which makes comparing the text
            // as strict as comparing the bits.
            std::snprintf(buf, sizeof buf, "f%.9g", static_cast<double>(std::bit_cast<float>(v.word)));
            out += buf;
        } else {
            // The stored word is unsigned; the cast brings back the sign, so 0xFFFFFFFF renders as
            // "i-1".
            out += "i" + std::to_string(static_cast<int32_t>(v.word));
        }
    }
    return out;
}

// Takes binary images and text alike. The recorder is handed over by address and gathers the
// entries during Walk(), so it has to live until the walk is done.
std::vector<varo::cfgtest::Seen> WalkAll(const std::vector<uint8_t>& bytes, bool* binary = nullptr) {
    varo::TagDispatchRow rows[] = {{0x12345678u, nullptr}, {0, nullptr}};  // never written
    varo::TagDispatchTable table{rows, 0, 0};
    Recorder rec;
    ExactImage img(bytes);
    varo::CfgBinReader r;
    r.SetTagTable(table);
    r.SetUserData(&rec);
    r.SetDefaultReader(&varo::cfgtest::RecordDefault);
    r.Open(img.data(), img.size);
    if (binary) *binary = r.IsBinary();
    r.Walk();
    return rec.seen;
}

// The generator is seeded with nothing but the seed, so a failure traced to one seed can be
// repeated by running that seed alone.
cfgw::Writer RandomWriter(uint32_t seed, uint32_t maxValues = 255) {
    std::mt19937 rng(seed);
    const char* words[] = {"SYSTEM_WORK", "CPU", "走り1L", "with \"quotes\"", "tab\there", "NONE", "x"};
    cfgw::Writer w;
    const int entries = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < entries; ++i) {
        cfgw::EntryBuilder& e = w.Entry("TAG_" + std::to_string(rng() % 7));
        // About one entry in twenty gets 200 to 255 values, the others 0 to 13, so empty entries
        // occur too. The cap applies after the draw: with maxValues 128 every long entry ends up
        // with exactly 128.
        const uint32_t n = std::min(maxValues, rng() % 20 == 0 ? 200 + static_cast<uint32_t>(rng() % 56)
                                                               : static_cast<uint32_t>(rng() % 14));
        for (uint32_t k = 0; k < n; ++k) {
            switch (rng() % 5) {
                case 0:
                    e.Int(static_cast<int32_t>(rng()));
                    break;
                case 1:
                    // Gives -1562.5 to 1562.5 in steps of 1/64, all of which a float holds
                    // exactly.
                    e.Float(static_cast<float>(static_cast<int32_t>(rng() % 200001) - 100000) / 64.0f);
                    break;
                case 2:
                    e.Str(words[rng() % std::size(words)]);
                    break;
                case 3:
                    e.Hash(words[rng() % std::size(words)]);
                    break;
                default:
                    // The mask clears bits 30 and 23, both in the exponent. Infinities and NaNs
                    // need all exponent bits set, so neither can come up; zeros, subnormals and
                    // magnitudes below 1 of either sign can.
                    e.Float(std::bit_cast<float>(static_cast<uint32_t>(rng() & 0xBF7FFFFFu)));
                    break;  // finite floats
            }
        }
    }
    // The two options overlap on purpose of coverage: seed 2 has neither, 1 only the footer, 6
    // only the key and 3 both.
    if (seed % 2) w.Footer();
    if (seed % 3 == 0) w.Key(seed, "second");
    return w;
}

TEST(CfgWriter, ImagesReadBackAsWritten) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        const cfgw::Writer w = RandomWriter(seed);
        const std::vector<uint8_t> image = w.Build();
        EXPECT_EQ(image.size() % 16, 0u);
        bool binary = false;
        const auto seen = WalkAll(image, &binary);
        ASSERT_TRUE(binary);
        // The counts must agree before the loop, which uses positions in seen to index the
        // writer's entries.
        ASSERT_EQ(seen.size(), w.EntryCount());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].tag, w.Entries()[i].TagHash());
            EXPECT_EQ(seen[i].values, Expected(w.Entries()[i]));
        }
    }
}

// Text written from records compiles back to the very same bytes.
TEST(CfgWriter, TextFormCompilesToTheSameImage) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        cfgw::Writer w = RandomWriter(seed, 128);  // the text form holds at most 128 values
        // Odd seeds turned the footer on; it goes off again so that Build() below gives an image
        // without one to compare with the compiled text.
        w.Footer(false);
        if (seed % 3 == 0) continue;  // keyed strings have no text form
        const std::optional<std::string> text = w.BuildText();
        ASSERT_TRUE(text.has_value());
        std::vector<cfgw::TextError> errors;
        const std::vector<uint8_t> compiled = cfgw::CompileTextToImage(*text, &errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
        EXPECT_EQ(compiled, w.Build());
        // And the engine reads the text itself the same way (strings as code 3).
        const auto fromText = WalkAll(std::vector<uint8_t>(text->begin(), text->end()));
        const auto fromImage = WalkAll(compiled);
        ASSERT_EQ(fromText.size(), fromImage.size());
        for (size_t i = 0; i < fromText.size(); ++i) EXPECT_EQ(fromText[i].values, fromImage[i].values);
    }
}

TEST(CfgWriter, CompileReportsEveryBadStatement) {
    std::vector<cfgw::TextError> errors;
    cfgw::Writer w;
    // Statements one and three are fine, so two errors show that compiling goes on past a bad
    // statement. Lines and columns count from 1 and point at the bad value: "01" starts at column
    // 5, "Foo" after two spaces and "BAD " at column 7.
    EXPECT_FALSE(cfgw::CompileText("OK 1;\nBAD 01;\nOK 2;\n  BAD Foo(1);\n", &w, &errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 2u);
    EXPECT_EQ(errors[0].column, 5u);
    EXPECT_EQ(errors[1].line, 4u);
    EXPECT_EQ(errors[1].column, 7u);
    EXPECT_FALSE(errors[1].message.empty());
    // A last statement with neither values nor a semicolon is accepted. The list still held the
    // two errors from above, so finding it empty shows that the call clears it.
    EXPECT_TRUE(cfgw::CompileTextToImage("A 1;\nB", &errors).size() > 0);
    EXPECT_TRUE(errors.empty());
    // The explicit length keeps the zero byte in the view; built from the bare literal it would
    // end before it.
    EXPECT_TRUE(cfgw::CompileTextToImage(std::string_view("A 1;\0", 5), &errors).empty());
    EXPECT_FALSE(errors.empty());
}

TEST(CfgWriter, LayoutAndKnobs) {
    cfgw::Writer w;
    w.Entry("MEM_INFO").Int(8).Str("TEMPORARY").Str("").Str("TEMPORARY");
    const std::vector<uint8_t> sound = w.Build();
    // Header: one entry, string table right after it, "TEMPORARY\0" once.
    EXPECT_EQ(varo::LoadLe32(sound.data()), 1u);
    // 16 bytes of header, 8 of entry before its values, and four value words of 4 bytes put the
    // string table at 40. Its 10 bytes end at 50, which is padded to 64.
    EXPECT_EQ(varo::LoadLe32(sound.data() + 4), 16u + 8u + 16u);
    EXPECT_EQ(varo::LoadLe32(sound.data() + 8), 10u);
    // The value words start at 24, so offset 32 is the third value, the empty string, which is
    // stored as a marker and not as an offset.
    EXPECT_EQ(varo::LoadLe32(sound.data() + 16 + 16), varo::kCfgEmptyString);
    EXPECT_EQ(sound.size(), 64u);

    cfgw::Knobs k;
    k.truncateAt = 20;
    EXPECT_EQ(w.Build(k).size(), 20u);
    // Each group starts from fresh knobs, or the truncation above would still cut the later
    // images.
    k = {};
    k.trailing = {1, 2, 3};
    // Trailing bytes come after the padding and are not padded themselves: 64 + 3.
    EXPECT_EQ(w.Build(k).size(), 67u);
    k = {};
    k.entryCount = 9;
    k.stringOffsetBias = 100;
    const std::vector<uint8_t> bad = w.Build(k);
    EXPECT_EQ(varo::LoadLe32(bad.data()), 9u);
    // "TEMPORARY" lies at offset 0 of the string table, so the biased word is just the bias.
    EXPECT_EQ(varo::LoadLe32(bad.data() + 16 + 12), 100u);
    EXPECT_EQ(varo::LoadLe32(bad.data() + 16 + 16), varo::kCfgEmptyString);  // "" stays ""
    k = {};
    k.unterminatedStrings = true;
    const std::vector<uint8_t> open = w.Build(k);
    EXPECT_EQ(open.size(), sound.size());
    // The last byte belongs to the padding, so the padding must be nonzero too, or it would end
    // the last string.
    EXPECT_NE(open.back(), 0);

    cfgw::Writer lying;
    lying.Entry("A").Int(1).CountByte(3);
    // The count byte follows the 16-byte header and the 4-byte tag hash. It claims three values
    // where one exists, which the text form cannot express, so no text comes back.
    EXPECT_EQ(lying.Build()[20], 3);
    EXPECT_FALSE(lying.BuildText().has_value());
}

}  // namespace
