// The tag table of "common/input/input_ctrl.cfg.bin" and its readers. Rows are in binding order
// with hashes computed by the compiler. Each reader works on the InputConfigResult the loader
// passes as the parser's user data; without one it refuses the entry.
#include "engine/input/input_ctrl_tags.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <new>

#include "engine/config/param_cursor.h"
#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_config.h"

namespace varo {
namespace input_ctrl_tags_detail {

// Readers turn the file's entries into a chain of controls, sharing state only through the
// InputConfigResult. A control entry opens a control, a command entry appends a node to it, and
// the pad, keyboard, mouse and alias entries fill the newest node. The control's end entry copies
// the nodes into one array and frees them. Entry order therefore matters: a command outside an
// open control, or a device entry before the first command, returns 0. The tables at the end bind
// tag hashes to these readers and register them in the catalogue.
constexpr uint32_t kPadButtonBits = 32;
constexpr uint32_t kMouseButtonBits = 8;

InputConfigResult* StateOf(CParamCursor& cursor) {
    return static_cast<InputConfigResult*>(cursor.GetUserData());
}

// The control that takes commands and conditions now: the last one, while it is open.
InputConfigControl* OpenControl(CParamCursor& cursor) {
    InputConfigResult* state = StateOf(cursor);
    if (state == nullptr || state->last == nullptr || state->last->open == 0) return nullptr;
    return state->last;
}

// The newest command of the open control, or null.
INPUT_CMD_INFO* NewestCommand(CParamCursor& cursor) {
    InputConfigControl* control = OpenControl(cursor);
    return control != nullptr && control->tail != nullptr ? &control->tail->command : nullptr;
}

int32_t ReadCtrlBegin(CParamCursor& cursor) {
    InputConfigResult* state = StateOf(cursor);
    // The name and the priority are both required; the group bits after them are optional.
    if (state == nullptr || cursor.GetCount() < 2) return 0;
    auto* control = static_cast<InputConfigControl*>(
        AllocateZeroedFromAllocator(sizeof(InputConfigControl), kInputConfigAreaId, {alignof(InputConfigControl), 0}));
    if (control == nullptr) return 0;
    ::new (control) InputConfigControl{};
    control->nameHash = cursor.GetHash();
    control->priority = cursor.GetInt();
    while (cursor.HasValue()) {
        const int32_t bit = cursor.GetInt();
        // Group values 0 and 3 give mask 0x9. Negative values are skipped, and the & 63 keeps the
        // shift defined, so 64 lands on bit 0.
        if (bit >= 0) control->groupMask |= uint64_t{1} << (bit & 63);
    }
    control->open = 1;
    // ReadCtrlEnd reaches only the last control, so the commands of one closed here stay in its
    // node chain.
    if (state->last != nullptr) {
        state->last->open = 0;  // a control left open by the file takes nothing more
        state->last->next = control;
    } else {
        state->first = control;
    }
    state->last = control;
    ++state->readCount;
    return 1;
}

int32_t ReadCtrlEnd(CParamCursor& cursor) {
    InputConfigControl* control = OpenControl(cursor);
    if (control == nullptr) return 0;
    // Closed before the allocation, so the control takes no further entries even when the array
    // cannot be had.
    control->open = 0;
    uint32_t chained = 0;
    for (const InputConfigCommandNode* n = control->head; n != nullptr; n = n->next) ++chained;
    INPUT_CMD_INFO* commands = nullptr;
    if (chained != 0) {
        commands = static_cast<INPUT_CMD_INFO*>(AllocateZeroedFromAllocator(
            uint64_t{chained} * sizeof(INPUT_CMD_INFO), kInputConfigAreaId, {alignof(INPUT_CMD_INFO), 0}));
        if (commands == nullptr) return 0;  // the commands stay chained and are freed with the control
    }
    uint32_t i = 0;
    for (InputConfigCommandNode* n = control->head; n != nullptr;) {
        InputConfigCommandNode* next = n->next;
        // Copied in chain order, which is file order: lookups by action name take the first match,
        // so the order must survive. The next pointer was saved above because the node is freed
        // right after the copy.
        commands[i++] = n->command;
        FreeToAllocator(n, kInputConfigAreaId);
        n = next;
    }
    // The nodes are gone, so the chain pointers must not outlive them.
    control->head = control->tail = nullptr;
    control->commandCount = chained;
    control->commands = commands;
    return 1;
}

// A name may appear in several commands of one control, giving one action alternative conditions.
// A repeat takes the bit and pad number of the first command with that name, and its own further
// values are not read. A new name may be followed by a pad number and then an action bit. Nothing
// in the control changes until the node has been allocated, so a refused entry leaves it as it
// was.
int32_t ReadCmdBegin(CParamCursor& cursor) {
    InputConfigControl* control = OpenControl(cursor);
    if (control == nullptr || !cursor.HasValue()) return 0;
    const uint32_t name = cursor.GetHash();
    const INPUT_CMD_INFO* earlier = nullptr;
    for (const InputConfigCommandNode* n = control->head; n != nullptr && earlier == nullptr; n = n->next) {
        if (n->command.actionHash == name) earlier = &n->command;
    }
    uint8_t bit = 0;
    uint8_t padNumber = 0;
    if (earlier != nullptr) {
        bit = earlier->actionBit;
        padNumber = earlier->padNumber;
    } else {
        if (cursor.HasValue()) padNumber = static_cast<uint8_t>(cursor.GetInt());
        if (cursor.HasValue()) {
            const int32_t wanted = cursor.GetInt();
            if (wanted < 0 || wanted >= static_cast<int32_t>(kInputActionBits)) return 0;
            bit = static_cast<uint8_t>(wanted);
        } else {
            // Without a given bit the lowest free one is taken: used bits 0b1011 give bit 2. The
            // full check has to come first, or the loop would find no free bit and shift past 63.
            if (control->usedBits == ~uint64_t{0}) return 0;  // all 64 bits in use
            while ((control->usedBits >> bit) & 1u) ++bit;
        }
    }
    auto* node = static_cast<InputConfigCommandNode*>(AllocateZeroedFromAllocator(
        sizeof(InputConfigCommandNode), kInputConfigAreaId, {alignof(InputConfigCommandNode), 0}));
    if (node == nullptr) return 0;
    node->command.actionHash = name;
    node->command.actionBit = bit;
    node->command.padNumber = padNumber;
    node->next = nullptr;
    if (control->tail != nullptr) {
        control->tail->next = node;
    } else {
        control->head = node;
    }
    control->tail = node;
    control->usedBits |= uint64_t{1} << bit;
    ++control->runningCount;
    return 1;
}

// Nothing is closed here: the command stays the newest one and still takes device entries until
// the next command begins.
int32_t ReadCmdEnd(CParamCursor&) {
    return 1;
}

// The first value selects the condition: 0 pressed, 1 released, 2 held, 3 not held, 4 analog, 5
// held with repeat. Button entries of one kind add up, so bits 0 and 2 pressed give padPressed
// 0x5, while each analog entry takes the next slot of the analog array.
int32_t ReadPadInfo(CParamCursor& cursor) {
    INPUT_CMD_INFO* cmd = NewestCommand(cursor);
    if (cmd == nullptr || !cursor.HasValue()) return 0;
    const uint32_t values = cursor.GetCount();
    const int32_t kind = cursor.GetInt();
    if (kind == 4) {
        // The count includes the kind: four values are kind, comparator, axis and first value. A
        // fifth is the second value, a sixth the repeat switch.
        if (values < 4 || cmd->analogCount >= kInputMaxAnalogConditions) return 0;
        INPUT_ANALOG_COND& c = cmd->analog[cmd->analogCount];
        c.comparator = static_cast<uint8_t>(cursor.GetInt());
        c.axis = cursor.GetInt();
        c.first = cursor.GetFloat();
        c.second = values >= 5 ? cursor.GetFloat() : 0.0f;
        if (values >= 6) {
            if (cursor.GetFloat() > 0.0f) {
                cmd->flags |= INPUT_CMD_REPEAT;
            } else {
                // A sixth value of 0 or less also clears a repeat set by an earlier entry of this
                // command.
                cmd->flags &= static_cast<uint8_t>(~INPUT_CMD_REPEAT);
            }
        }
        ++cmd->analogCount;
    } else {
        if (kind < 0 || kind > 5 || values < 2) return 0;
        const int32_t bit = cursor.GetInt();
        // Checked before the shift: bit 31 gives 0x80000000, while shifting a 32-bit value by 32
        // is undefined.
        if (bit < 0 || bit >= static_cast<int32_t>(kPadButtonBits)) return 0;
        const uint32_t mask = 1u << bit;
        switch (kind) {
            case 0: cmd->padPressed |= mask; break;
            case 1: cmd->padReleased |= mask; break;
            case 2: cmd->padHeld |= mask; break;
            case 3: cmd->padNotHeld |= mask; break;
            default:  // 5
                cmd->padHeld |= mask;
                cmd->flags |= INPUT_CMD_REPEAT;
                break;
        }
    }
    // Reached only by accepted entries, so a refused one does not mark the command as having pad
    // conditions.
    cmd->flags |= INPUT_CMD_HAS_PAD;
    return 1;
}

int32_t ReadKeyboardInfo(CParamCursor& cursor) {
    INPUT_CMD_INFO* cmd = NewestCommand(cursor);
    if (cmd == nullptr || cursor.GetCount() < 2) return 0;
    const int32_t kind = cursor.GetInt();
    const int32_t key = cursor.GetInt();
    // The range check keeps Set inside the key set.
    if (key < 0 || key >= kKeyboardKeyCount) return 0;
    switch (kind) {
        case 0: cmd->keyPressed.Set(key); break;
        case 1: cmd->keyReleased.Set(key); break;
        case 2: cmd->keyHeld.Set(key); break;
        case 3: cmd->keyNotHeld.Set(key); break;
        case 5:
            cmd->keyHeld.Set(key);
            cmd->flags |= INPUT_CMD_REPEAT;
            break;
        // Kind 4, analog for the pad, has no keyboard meaning and is refused like any unknown
        // kind.
        default: return 0;
    }
    cmd->flags |= INPUT_CMD_HAS_KEYBOARD;
    return 1;
}

int32_t ReadMouseInfo(CParamCursor& cursor) {
    INPUT_CMD_INFO* cmd = NewestCommand(cursor);
    if (cmd == nullptr || !cursor.HasValue()) return 0;
    const uint32_t values = cursor.GetCount();
    const int32_t kind = cursor.GetInt();
    if (kind == 4) {
        if (values < 4) return 0;
        // The second value is passed over and the comparator is fixed at 5, whatever the entry
        // holds there. A command has one wheel condition, so a later wheel entry replaces the
        // earlier one.
        cursor.Skip();
        cmd->wheel.comparator = 5;
        cmd->wheel.axis = cursor.GetInt();
        cmd->wheel.first = cursor.GetFloat();
        cmd->wheel.second = values > 4 ? cursor.GetFloat() : 0.0f;
        cmd->hasWheel = 1;
    } else {
        // Unlike pad and keyboard, the mouse has no repeating kind: 5 is refused.
        if (kind < 0 || kind > 3 || values < 2) return 0;
        const int32_t bit = cursor.GetInt();
        if (bit < 0 || bit >= static_cast<int32_t>(kMouseButtonBits)) return 0;
        const auto mask = static_cast<uint8_t>(1u << bit);
        switch (kind) {
            case 0: cmd->mousePressed |= mask; break;
            case 1: cmd->mouseReleased |= mask; break;
            case 2: cmd->mouseHeld |= mask; break;
            default: cmd->mouseNotHeld |= mask; break;
        }
    }
    cmd->flags |= INPUT_CMD_HAS_MOUSE;
    return 1;
}

int32_t ReadAliasName(CParamCursor& cursor) {
    INPUT_CMD_INFO* cmd = NewestCommand(cursor);
    if (cmd == nullptr || !cursor.HasValue()) return 0;
    cmd->aliasHash = cursor.GetHash();
    return 1;
}

// Built at compile time, so rows and table are complete before the registrar below runs during
// start-up.
constinit std::array g_inputCtrlRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"INPUT_CTRL_BGN"_h, &ReadCtrlBegin},
    {"INPUT_CTRL_END"_h, &ReadCtrlEnd},
    {"INPUT_CMD_BGN"_h, &ReadCmdBegin},
    {"INPUT_CMD_END"_h, &ReadCmdEnd},
    {"INPUT_PAD_INFO"_h, &ReadPadInfo},
    {"INPUT_KEYBOARD_INFO"_h, &ReadKeyboardInfo},
    {"INPUT_MOUSE_INFO"_h, &ReadMouseInfo},
    {"INPUT_ARIAS_NAME"_h, &ReadAliasName},
    {0, nullptr},
}));
constinit TagDispatchTable g_inputCtrlTable = MakeSortedTagTable(g_inputCtrlRows);
const char* const kInputCtrlTagNames[] = {
    "INPUT_CTRL_BGN", "INPUT_CTRL_END",      "INPUT_CMD_BGN",    "INPUT_CMD_END",
    "INPUT_PAD_INFO", "INPUT_KEYBOARD_INFO", "INPUT_MOUSE_INFO", "INPUT_ARIAS_NAME",
};
// The extra one is the closing null row. Only the counts are compared, so a new tag must be added
// to both lists with the same spelling.
static_assert(std::size(kInputCtrlTagNames) + 1 == std::size(g_inputCtrlRows));
TagCatalogueEntry g_inputCtrlCatalogue{"common/input/input_ctrl.cfg.bin", &g_inputCtrlTable, kInputCtrlTagNames,
                                       static_cast<uint16_t>(std::size(kInputCtrlTagNames))};
// Has to stay below the entry it registers: globals of one source file are initialised in order of
// definition.
const TagCatalogueRegistrar kInputCtrlRegistrar(g_inputCtrlCatalogue);

}  // namespace input_ctrl_tags_detail

TagDispatchTable& GetInputCtrlTagTable() {
    return input_ctrl_tags_detail::g_inputCtrlTable;
}

}  // namespace varo
