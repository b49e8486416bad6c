// The tag table of the input configuration "common/input/input_ctrl.cfg.bin".
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "engine/input/input_ctrl_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"

namespace varo {

// ---- common/input/input_ctrl.cfg.bin ----

VARO_PENDING_TAG_READER(ReadInputCtrl_INPUT_CTRL_BGN, "common/input/input_ctrl.cfg.bin", "INPUT_CTRL_BGN")
VARO_PENDING_TAG_READER(ReadInputCtrl_INPUT_CTRL_END, "common/input/input_ctrl.cfg.bin", "INPUT_CTRL_END")
VARO_PENDING_TAG_READER(ReadInputCtrl_INPUT_CMD_BGN, "common/input/input_ctrl.cfg.bin", "INPUT_CMD_BGN")
VARO_PENDING_TAG_READER(ReadInputCtrl_INPUT_CMD_END, "common/input/input_ctrl.cfg.bin", "INPUT_CMD_END")
VARO_PENDING_TAG_READER(ReadInputCtrl_INPUT_PAD_INFO, "common/input/input_ctrl.cfg.bin", "INPUT_PAD_INFO")
VARO_PENDING_TAG_READER(ReadInputCtrl_INPUT_KEYBOARD_INFO, "common/input/input_ctrl.cfg.bin",
                        "INPUT_KEYBOARD_INFO")
VARO_PENDING_TAG_READER(ReadInputCtrl_INPUT_MOUSE_INFO, "common/input/input_ctrl.cfg.bin", "INPUT_MOUSE_INFO")
VARO_PENDING_TAG_READER(ReadInputCtrl_INPUT_ARIAS_NAME, "common/input/input_ctrl.cfg.bin", "INPUT_ARIAS_NAME")

namespace {

constinit std::array g_inputCtrlRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"INPUT_CTRL_BGN"_h, &ReadInputCtrl_INPUT_CTRL_BGN},
    {"INPUT_CTRL_END"_h, &ReadInputCtrl_INPUT_CTRL_END},
    {"INPUT_CMD_BGN"_h, &ReadInputCtrl_INPUT_CMD_BGN},
    {"INPUT_CMD_END"_h, &ReadInputCtrl_INPUT_CMD_END},
    {"INPUT_PAD_INFO"_h, &ReadInputCtrl_INPUT_PAD_INFO},
    {"INPUT_KEYBOARD_INFO"_h, &ReadInputCtrl_INPUT_KEYBOARD_INFO},
    {"INPUT_MOUSE_INFO"_h, &ReadInputCtrl_INPUT_MOUSE_INFO},
    {"INPUT_ARIAS_NAME"_h, &ReadInputCtrl_INPUT_ARIAS_NAME},
    {0, nullptr},
}));
constinit TagDispatchTable g_inputCtrlTable = MakeSortedTagTable(g_inputCtrlRows);
const char* const kInputCtrlTagNames[] = {
    "INPUT_CTRL_BGN", "INPUT_CTRL_END",      "INPUT_CMD_BGN",    "INPUT_CMD_END",
    "INPUT_PAD_INFO", "INPUT_KEYBOARD_INFO", "INPUT_MOUSE_INFO", "INPUT_ARIAS_NAME",
};
static_assert(std::size(kInputCtrlTagNames) + 1 == std::size(g_inputCtrlRows));
TagCatalogueEntry g_inputCtrlCatalogue{"common/input/input_ctrl.cfg.bin", &g_inputCtrlTable,
                                       kInputCtrlTagNames,
                                       static_cast<uint16_t>(std::size(kInputCtrlTagNames))};
const TagCatalogueRegistrar kInputCtrlRegistrar(g_inputCtrlCatalogue);

}  // namespace

TagDispatchTable& GetInputCtrlTagTable() {
    return g_inputCtrlTable;
}

}  // namespace varo
