// Seeds of the script readers: sequence programs assembled by the test assembler (loops, calls,
// strings, arrays, object and program values), one and two programs per input, and the common
// module list in both forms.
#include "fuzz/seeds/seed_writers.h"
#include "tests/engine/script/sequence_asm.h"
#include "tools/cfgwriter/writer.h"

namespace {

using namespace varo;
using test::AFlt;
using test::AInt;
using test::ARef;
using test::AUns;

// Assembles sequence programs, Lua sources and a module list, and files each under the name of its
// maker. Sequence operands are plain numbers whose range tells where a value lives: arguments, for
// one, start at 3000, while 0 is a value of the object itself. A program is described to the
// assembler function by function and becomes bytes only in BuildSequenceImage.
constexpr int16_t kResult = 1000;
constexpr int16_t kTemp0 = 1001;
constexpr int16_t kLocal0 = 2000;
constexpr int16_t kLocal1 = 2001;
constexpr int16_t kArg0 = 3000;
constexpr int16_t kArg1 = 3001;
constexpr int16_t kProgram0 = 4000;

// Main refers to Add and Echo before they are defined further down, so calls go by name or hash
// and not by position.
std::vector<uint8_t> LoopAndCalls() {
    test::SequenceAsm as;
    as.Function("Sum");
    as.Emit(100, kLocal0, {AInt(5)});
    as.Emit(100, kLocal1, {AInt(0)});
    as.Label("loop");
    as.Emit(250, kLocal1, {ARef(kLocal0)});
    as.Emit(241, kLocal0);
    as.Emit(134, kTemp0, {ARef(kLocal0), AInt(0)});
    as.Emit(30, kTemp0 + 1, {as.Data("loop"), ARef(kTemp0)});
    as.Emit(11, kResult, {ARef(kLocal1)});
    as.Function("Main");
    as.Emit(100, kLocal0, {as.Data("hello")});
    as.Emit(20, 0, {as.Data("Add"), AInt(40), AInt(2)});
    as.Emit(21, 1, {as.Data("Echo"), ARef(kLocal0)});
    // The same function as above, now given by its hash, with a float and an integer as arguments.
    as.Emit(20, 2, {AUns(HashName("Add")), AFlt(1.5f), AInt(3)});
    as.Emit(100, kResult, {ARef(kTemp0)});
    as.Function("Add", 2, 1, 2);
    as.Emit(150, kLocal0, {ARef(kArg0), ARef(kArg1)});
    as.Emit(10, kTemp0);
    as.Emit(11, kResult, {ARef(kLocal0)});
    as.Function("Echo", 2, 1, 1);
    as.Emit(40, 1, {ARef(kArg0)});
    as.Emit(11, kResult, {ARef(kArg0)});
    return test::BuildSequenceImage(as);
}

// Values that outlive a label: a string and an array kept in the object's and the program's
// own values, read again by the next label.
std::vector<uint8_t> KeptValues(const char* prefix) {
    test::SequenceAsm as;
    // The prefix keeps the function names of two programs apart, AKeep from BKeep, when one object
    // runs both.
    const std::string keep = std::string(prefix) + "Keep";
    const std::string read = std::string(prefix) + "Read";
    as.Function(keep.c_str());
    // Value 0 belongs to the object, so the second function can read it after the first has ended,
    // provided the first ran before it.
    as.Emit(100, 0, {as.Data("kept text")});
    as.Emit(531, kProgram0, {as.DataArray({AInt(3), AInt(4)}), AInt(1)});
    as.Emit(100, kProgram0 + 1, {as.Data("program text", kExprText)});
    as.Emit(10, kTemp0);
    as.Function(read.c_str());
    as.Emit(40, 1, {ARef(0)});
    as.Emit(100, kLocal0, {ARef(kProgram0)});
    as.Emit(11, kResult, {ARef(0)});
    return test::BuildSequenceImage(as);
}

}  // namespace

VARO_SEED_MAKER(sequence) {
    sink.Write("sequence", "loop_and_calls.xq32", LoopAndCalls());
    sink.Write("sequence", "kept_values.xq32", KeptValues("A"));
    std::vector<uint8_t> two = KeptValues("A");
    const std::vector<uint8_t> second = KeptValues("B");
    // The sequence target splits its input at the next "XQ32" after the first four bytes, so plain
    // joining yields two programs.
    two.insert(two.end(), second.begin(), second.end());
    sink.Write("sequence", "two_programs.xq32", two);
}

VARO_SEED_MAKER(lua_chunk) {
    // count becomes 3, as the # operator leaves out the name field.
    sink.WriteText("lua_chunk", "globals.lua",
                   "local t = {1, 2, 3, name = 'x'}\n"
                   "count = #t\n"
                   "hash = CRC32('funcLuaCommand')\n"
                   "function main(a, b) return a + 1, b .. '!' end\n");
    // update yields 1, 2 and 3 before it returns 'done'; main(n) gives 55 * n, so 110 for 2.
    sink.WriteText("lua_chunk", "coroutine.lua",
                   "function update(a, b)\n"
                   "  for i = 1, 3 do a, b = coroutine.yield(i, tostring(b)) end\n"
                   "  return 'done'\n"
                   "end\n"
                   "function main(n) local s = 0 for i = 1, 10 do s = s + i * n end return s end\n");
    sink.WriteText("lua_chunk", "strings.lua",
                   "local parts = {}\n"
                   "for w in string.gmatch('a b c', '%a+') do parts[#parts + 1] = w:upper() end\n"
                   "joined = table.concat(parts, ',')\n"
                   "packed = string.format('%5.2f %d %q', 1.5, 3, 'q')\n"
                   "bits = bit32.band(0xFF, 0x0F)\n"
                   "INCLUDE('other.lua')\n"
                   "function main() return joined, packed end\n");
}


VARO_SEED_MAKER(common_module_list) {
    // Three modules announced, one named twice and one more than announced.
    cfgw::Writer w;
    // A reader that stops after the announced 3 sees m1, m2 and m1 again, but not m3.
    w.Entry("LUA_COMMON_MODULE_LIST_BEG").Int(3);
    w.Entry("LUA_COMMON_MODULE").Str("script/m1.lua.bin");
    w.Entry("LUA_COMMON_MODULE").Str("script/m2.lua.bin");
    w.Entry("LUA_COMMON_MODULE").Str("script/m1.lua.bin");
    w.Entry("LUA_COMMON_MODULE").Str("script/m3.lua.bin");
    w.Entry("LUA_COMMON_MODULE_LIST_END");
    sink.Write("common_module_list", "modules.bin", w.Build());
    // value_or turns a missing text into an empty one, so one check covers both.
    const std::string text = w.BuildText().value_or("");
    if (text.empty()) return sink.Fail("the module list has no text form");
    sink.WriteText("common_module_list", "modules.txt", text);
}
