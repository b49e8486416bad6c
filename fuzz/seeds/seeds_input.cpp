// Seeds of the input control file harness: the sample data's controls (both forms) and a file
// with a command of every condition kind, aliases and a shared action bit.
#include <optional>
#include <string>

#include "fuzz/seeds/seed_writers.h"
#include "tools/cfgwriter/writer.h"

VARO_SEED_MAKER(input_config) {
    const std::string sample = varo::fuzz::ReadSampleData("common/input/input_ctrl.cfg.txt");
    if (sample.empty()) return sink.Fail("no sample input control file");
    sink.WriteConfig("input_config", "sample", sample);

    cfgw::Writer w;
    // One writer holds the whole file, and both the binary and the text seed are built from it at
    // the end, so an entry added here reaches both.
    w.Entry("INPUT_CTRL_BGN").Str("FIELD").Int(10).Int(1).Int(-3).Int(65);
    w.Entry("INPUT_CMD_BGN").Str("CMD_ENTER");
    w.Entry("INPUT_PAD_INFO").Int(0).Int(13);
    w.Entry("INPUT_PAD_INFO").Int(3).Int(4);
    w.Entry("INPUT_ARIAS_NAME").Str("ENTER_ALIAS");
    w.Entry("INPUT_CMD_END");
    // No INPUT_CMD_END closes this command or the two after it; the next INPUT_CMD_BGN or the
    // INPUT_CTRL_END follows directly.
    w.Entry("INPUT_CMD_BGN").Str("CMD_MOVE").Int(1).Int(5);
    w.Entry("INPUT_PAD_INFO").Int(4).Int(6).Int(0).Float(-0.2f).Float(0.2f).Float(1.0f);
    w.Entry("INPUT_PAD_INFO").Int(4).Int(3).Int(1).Float(0.5f);
    // CMD_ENTER opens a second time in the same control, now with keyboard conditions where the
    // first had pad ones.
    w.Entry("INPUT_CMD_BGN").Str("CMD_ENTER");
    w.Entry("INPUT_KEYBOARD_INFO").Int(0).Int(39);
    w.Entry("INPUT_KEYBOARD_INFO").Int(5).Int(9);
    w.Entry("INPUT_CMD_BGN").Str("CMD_NEXT");
    w.Entry("INPUT_MOUSE_INFO").Int(2).Int(0);
    w.Entry("INPUT_MOUSE_INFO").Int(4).Int(0).Int(7).Float(1.0f).Float(10.0f);
    w.Entry("INPUT_CTRL_END");
    // The second control repeats the command name and the alias of the first, so both names occur
    // under two controls.
    w.Entry("INPUT_CTRL_BGN").Str("FIELD_ALT").Int(5);
    w.Entry("INPUT_CMD_BGN").Str("CMD_ENTER").Int(0).Int(0);
    w.Entry("INPUT_ARIAS_NAME").Str("ENTER_ALIAS");
    w.Entry("INPUT_PAD_INFO").Int(5).Int(14);
    w.Entry("INPUT_CMD_END");
    w.Entry("INPUT_CTRL_END");
    sink.Write("input_config", "every_condition.bin", w.Build());
    // The text form is optional: when the writer yields none, the binary seed written above still
    // stands alone.
    if (const std::optional<std::string> text = w.BuildText()) sink.WriteText("input_config", "every_condition.txt", *text);
}

// Scripted input files: the README's new game run and one with every kind of change.
VARO_SEED_MAKER(scripted_input) {
    const std::string sample = varo::fuzz::ReadSampleData("input/new_game.txt");
    if (sample.empty()) return sink.Fail("no sample scripted input file");
    sink.WriteText("scripted_input", "new_game.txt", sample);
    // The leading numbers are out of order, as the first row has 3 and the next 2. Keys and
    // buttons appear both by name and by number: 0x0D is the virtual-key code of RETURN, and
    // 0x3000 joins the XInput bits of A (0x1000) and B (0x2000), so one row releases both. The
    // axis rows use the lowest stick value and the highest trigger value.
    sink.WriteText("scripted_input", "every_change.txt",
                   "# every kind of change\n"
                   "3 key RETURN down   # decide\n"
                   "2 xinput 1 connect\n"
                   "2 xinput 1 button A down\n"
                   "2 xinput 1 button 0x3000 up\n"
                   "2 xinput 1 axis lx -32768\n"
                   "2 xinput 1 axis rt 255\n"
                   "3 key 0x0D up\n"
                   "4 mouse left down\n"
                   "4 cursor 10 -20\n"
                   "5 key q down\n"
                   "6 xinput 1 disconnect\n"
                   "9 end\n");
}
