// The sequence writer: text-form programs compiled to "XQ32" files, loaded by the engine and run
// on a sequence object (game commands with their operands, slots, calls into other functions and
// jumps to targets), and text that is refused with the line that fails.
#include "tools/seqwriter/seq_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/script/res_script_kinds.h"
#include "engine/script/sequence_runner.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// The operands the game command saw, in order, as text.
std::vector<std::string> g_seen;

// Checks the sequence compiler by running what it produces: text becomes an image, the image is
// parsed into a resource, and the object starts a function from it. Command 5000 leads through
// g_table to RecordCmd, which writes its operands as one line of g_seen, so the order of those
// lines is the order of execution. The fixture clears g_seen before each test and checks
// afterwards that no memory is left. The refusal test calls the compiler alone.
int32_t RecordCmd(ExprValue* dest, ExprContext& frame, const ExprValue* operands, uint32_t count) {
    std::string line;
    for (uint32_t i = 0; i < count; ++i) {
        // Operands such as t1 or a0 stand for values in the running frame, so they are resolved
        // before their kind is read.
        const ExprValue& v = operands[i].Resolved(&frame);
        if (!line.empty()) line += ' ';
        // The kind stays visible in the text: strings are quoted, unsigned values end in u, and
        // floats are cut to four characters, so 2.5 goes from "2.500000" to "2.50".
        if (v.Kind() == kExprString) line += std::string("\"") + v.GetString(&frame) + "\"";
        else if (v.Kind() == kExprFloat) line += std::to_string(v.ToFloat()).substr(0, 4);
        else if (v.Kind() == kExprUnsigned) line += std::to_string(v.ToUnsigned()) + "u";
        else line += std::to_string(v.ToInt());
    }
    g_seen.push_back(line);
    // The operand count is the command's result; a bare 5000 therefore leaves 0 in t1.
    dest->SetInt(static_cast<int32_t>(count));
    return 1;
}
SequenceCommandEntry g_entries[] = {{5000, RecordCmd}};
SequenceCommandTable g_table{g_entries, 1, nullptr};

// Members are built from top to bottom and destroyed in reverse, so the allocator and its scope
// exist before obj and outlive it.
class SeqWriter : public ::testing::Test {
protected:
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kAreaConstant, kAreaTemporary, vrqCSequence_Obj::kObjectAreaId}};
    SequenceCommandLink link = SequenceCommandLink::Make(&g_table);
    vrqCSequence_Obj obj;

    void SetUp() override {
        g_seen.clear();
        ASSERT_TRUE(TResListRegistry<vrqCSequence_Res>::CreateResourceList(kAreaConstant, 4));
        ASSERT_TRUE(obj.Init(2));
    }
    // The object lets go first, then the resource list; counting live blocks any earlier would
    // include memory still in use.
    void TearDown() override {
        obj.Clear();
        TResListRegistry<vrqCSequence_Res>::ReleaseList();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // An empty image means the text was refused, and the first error becomes the test failure. The
    // final && chain stops at the first step that fails, so a null resource is never parsed.
    bool Load(const std::string& text) {
        std::vector<seqw::SeqError> errors;
        const std::vector<uint8_t> image = seqw::CompileSequenceText(text, &errors);
        if (image.empty()) {
            ADD_FAILURE() << errors.front().line << ": " << errors.front().message;
            return false;
        }
        vrqCSequence_Res* res = TResListRegistry<vrqCSequence_Res>::GetCurrentList()->AddWithKey("prog"_h);
        return res != nullptr &&
               res->Parse(vrqCSequence_Obj::kObjectAreaId, image.data(), static_cast<uint32_t>(image.size()), &link) &&
               obj.AddResource("prog"_h);
    }
};

TEST_F(SeqWriter, AProgramRunsItsCommandsCallsAndJumps) {
    ASSERT_TRUE(Load(R"(# a story start
values 2
function Main temporaries 2
    5000 "hero" 7 2.5 #name 9u -3 0x10   # every operand kind
    t1 = 5000
    call "Helper" 40
    p0 = assign t0
    jump #skip
    5000 "never"
:skip
    5000 t1 p0
    return
end

function Helper arguments 1
    5000 a0
    return
end
)"));
    ASSERT_TRUE(obj.Start("Main"_h));
    EXPECT_FALSE(obj.Run());  // runs to its end within the call
    // Five 5000 statements give four lines because the jump passes over "never". Helper's 40 comes
    // before "0 1", as the call runs before Main goes on.
    const std::vector<std::string> expected = {
        "\"hero\" 7 2.50 " + std::to_string(CalcNameHash("name")) + "u 9u -3 16",
        "",
        "40",
        "0 1",  // t1 held the empty call's count; p0 the call's result (started: 1)
    };
    EXPECT_EQ(g_seen, expected);
}

TEST_F(SeqWriter, BadTextIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        uint32_t line;
        const char* error;
    };
    const Case cases[] = {
        {"5000 1\n", 1, "outside a function"},
        {"function F\n5000 \"open\n", 2, "closing quote"},
        {"function F\n  70000\nend\n", 2, "is no command"},
        {"function F\n  5000 bogus\nend\n", 2, "is no operand"},
        {"function F\n  x = 5000\nend\n", 2, "is no slot"},
        {"function F temporaries 0\n  5000\nend\n", 2, "without temporaries"},
        {"function F\nend\nfunction F\nend\n", 3, "given twice"},
        {"function F\n:a\n:a\nend\n", 3, "given twice"},
        {"function F\n  5000\n", 1, "has no 'end'"},
        {"function F\nend\nvalues 3\n", 3, "comes once"},
        {"", 1, "no function"},
    };
    // Only the first error counts, and its message is matched by a fragment.
    for (const Case& c : cases) {
        std::vector<seqw::SeqError> errors;
        EXPECT_TRUE(seqw::CompileSequenceText(c.text, &errors).empty()) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors.front().line, c.line) << c.text;
        EXPECT_NE(errors.front().message.find(c.error), std::string::npos) << c.text << ": " << errors.front().message;
    }
}

}  // namespace
}  // namespace varo
