// The key assignment file's readers and its in-place loader. The current assignment and the
// current command advance with their entries; every entry past its array, a seventh pad analog
// condition and a key code outside the keyboard set are dropped (reported), so no file can write
// outside the records it announced.
#include "game/data/menus/input_key_assign_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using varo::INPUT_CMD_INFO;

// Parsing position for a file of nested lists: assignments, the commands of each, and the pad,
// keyboard and mouse conditions of a command. Condition entries name no owner; they apply to
// whatever command is current, so the order of entries in the file decides where they land.
struct KeyAssignContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "InputKeyAssignContext"_h;
    // Starts at -1 because the entry reader increments before it looks up the record, which makes
    // the first entry index 0.
    int32_t assign = -1;  // the current assignment
    // The same array the assignment points to; kept here so that command entries can reach it
    // without going through the assignment.
    INPUT_CMD_INFO* commands = nullptr;  // the current command array
    uint32_t commandCount = 0;
    int32_t command = -1;  // the current command
};

KeyAssignContext* KeyAssignContextOf(varo::CParamCursor& cursor) {
    return ImageOf<KeyAssignContext>(cursor);
}
// The cast is unchecked: the context must come from LoadInputKeyAssign, which takes a
// GDSInputKeyAssign.
GDSInputKeyAssign& KeyAssignTableOf(KeyAssignContext& context) {
    return *static_cast<GDSInputKeyAssign*>(context.table);
}

INPUT_KEY_ASSIGN_INFO* CurrentAssign(KeyAssignContext& context) {
    return KeyAssignTableOf(context).m_assigns.At(context.assign);
}

// Accepts a null context, so condition readers can pass the result of KeyAssignContextOf straight
// in. The index is tested for negative before the cast, as -1 would otherwise become a huge
// unsigned number.
INPUT_CMD_INFO* CurrentCommand(KeyAssignContext* context) {
    if (context == nullptr || context->commands == nullptr || context->command < 0 ||
        static_cast<uint32_t>(context->command) >= context->commandCount) {
        return nullptr;
    }
    return context->commands + context->command;
}

// Shared by the closing entries. It changes no state, so the current command remains current until
// the next command entry or command list.
int32_t AcceptKeyAssignEntry(varo::CParamCursor& cursor) {
    return KeyAssignContextOf(cursor) != nullptr ? 1 : 0;
}

// Kinds 0 to 3 of a button entry: the pressed, released, held and not-held sets.
template <class Set>
Set* ButtonSet(int32_t kind, Set* pressed, Set* released, Set* held, Set* notHeld) {
    // Only picks the target, which lets one switch serve sets of different types. Kinds 4 and 5
    // have no case here; callers that support them handle them before calling.
    switch (kind) {
        case 0: return pressed;
        case 1: return released;
        case 2: return held;
        case 3: return notHeld;
        default: return nullptr;
    }
}

// The analog values after the axis: comparison mode, first threshold, the second one only when
// the entry has more than four values.
void ReadAnalog(varo::CParamCursor& cursor, int32_t& mode, float& first, float& second) {
    mode = cursor.GetInt();
    first = cursor.GetFloat();
    // The entry's count includes its kind: kind, the value after it, mode and first threshold make
    // four, so a fifth value is the second threshold. Without it, `second` keeps what it held.
    if (cursor.GetCount() > 4) second = cursor.GetFloat();
}

bool LoadKeyAssignCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInputKeyAssign(static_cast<GDSInputKeyAssign*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadInputKeyAssign_INPUT_KEY_ASSIGN_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    KeyAssignContext* context = KeyAssignContextOf(cursor);
    if (context == nullptr) return 0;
    const int32_t result = OpenList(*context, cursor, KeyAssignTableOf(*context).m_assigns, kOpenRefusingCount);
    // The index restarts even when OpenList refused the entry; the result is held back only so
    // that this happens first.
    context->assign = -1;
    return result;
}

int32_t ReadInputKeyAssign_INPUT_KEY_ASSIGN_INFO(varo::CParamCursor& cursor) {
    KeyAssignContext* context = KeyAssignContextOf(cursor);
    if (context == nullptr) return 0;
    // Advances before the check, so entries past the list keep counting and the report shows the
    // zero-based number of the dropped entry.
    ++context->assign;
    INPUT_KEY_ASSIGN_INFO* assign = CurrentAssign(*context);
    if (assign == nullptr) {
        varo::ReportBadEntry(cursor, "%s: key assignment %d past the list", context->name, context->assign);
        return 0;
    }
    // Both values are optional; a missing one leaves the field as it was.
    if (cursor.HasValue()) assign->controlSet = cursor.GetHash();
    if (cursor.HasValue()) assign->id = cursor.GetHash();
    return 1;
}

int32_t ReadInputKeyAssign_INPUT_KEY_ASSIGN_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptKeyAssignEntry(cursor);
}

int32_t ReadInputKeyAssign_INPUT_KEY_ASSIGN_CMD_LIST_BEG(varo::CParamCursor& cursor) {
    KeyAssignContext* context = KeyAssignContextOf(cursor);
    INPUT_KEY_ASSIGN_INFO* assign = context != nullptr ? CurrentAssign(*context) : nullptr;
    if (assign == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    // The count is checked before the allocation and before anything is stored, so a refused list
    // leaves the assignment's commands and the context unchanged.
    if (count < 1 || !ListCountFits(count, sizeof(INPUT_CMD_INFO))) return 0;
    INPUT_CMD_INFO* commands = AllocateRecords<INPUT_CMD_INFO>(&KeyAssignTableOf(*context), count);
    if (commands == nullptr) return 0;
    // Context and assignment receive the same array and count and must stay in step:
    // CurrentCommand checks against the context's count, while users of the table see the
    // assignment's.
    context->commands = commands;
    context->commandCount = static_cast<uint32_t>(count);
    context->command = -1;
    assign->commands = commands;
    assign->commandCount = static_cast<uint32_t>(count);
    return 1;
}

int32_t ReadInputKeyAssign_INPUT_CMD_BGN(varo::CParamCursor& cursor) {
    KeyAssignContext* context = KeyAssignContextOf(cursor);
    if (context == nullptr || context->commands == nullptr) return 0;
    ++context->command;
    INPUT_CMD_INFO* command = CurrentCommand(context);
    if (command == nullptr) {
        varo::ReportBadEntry(cursor, "%s: command %d past its list of %u", context->name, context->command,
                             context->commandCount);
        return 0;
    }
    // An entry without values still takes its slot in the list, with no action hash written.
    if (!cursor.HasValue()) return 1;
    command->actionHash = cursor.GetHash();
    // A command named before in the same list shares that one's action bit and kind.
    for (int32_t i = 0; i < context->command; ++i) {
        // For a list naming A, B, A, the third command finds the first at i = 0, copies its action
        // bit and pad number and returns, so a pad number in its own entry is not read. The loop
        // stops before the command itself, which would otherwise match.
        const INPUT_CMD_INFO& earlier = context->commands[i];
        if (earlier.actionHash != command->actionHash) continue;
        command->actionBit = earlier.actionBit;
        command->padNumber = earlier.padNumber;
        return 1;
    }
    if (cursor.HasValue()) command->padNumber = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadInputKeyAssign_INPUT_CMD_END(varo::CParamCursor& cursor) {
    return AcceptKeyAssignEntry(cursor);
}

int32_t ReadInputKeyAssign_INPUT_KEY_ASSIGN_CMD_LIST_END(varo::CParamCursor& cursor) {
    return AcceptKeyAssignEntry(cursor);
}

int32_t ReadInputKeyAssign_INPUT_PAD_INFO(varo::CParamCursor& cursor) {
    KeyAssignContext* context = KeyAssignContextOf(cursor);
    INPUT_CMD_INFO* command = CurrentCommand(context);
    if (command == nullptr) return 0;
    const int32_t kind = cursor.GetInt();
    if (kind == 4) {
        // Checked before the slot is taken, so analogCount never passes the size limit and the
        // post-increment below always yields a slot within it.
        if (command->analogCount >= varo::kInputMaxAnalogConditions) {
            varo::ReportBadEntry(cursor, "%s: a pad analog condition past the %u a command holds", context->name,
                                 varo::kInputMaxAnalogConditions);
            return 0;
        }
        varo::INPUT_ANALOG_COND& analog = command->analog[command->analogCount++];
        analog.comparator = static_cast<uint8_t>(cursor.GetInt());
        ReadAnalog(cursor, analog.axis, analog.first, analog.second);
    } else {
        // Kind 5 is a held button that also repeats: it goes into the held set and raises the
        // repeat flag. The flag belongs to the command, not to that one button.
        uint32_t* set = kind == 5 ? &command->padHeld
                                  : ButtonSet(kind, &command->padPressed, &command->padReleased, &command->padHeld,
                                              &command->padNotHeld);
        // An unknown kind leaves before the command is changed. For the others the button number
        // is taken modulo 32 to keep the shift defined: 3 sets 0x8 and 33 wraps to bit 1.
        if (set == nullptr) return 0;
        *set |= 1u << (static_cast<uint32_t>(cursor.GetInt()) % 32u);
        if (kind == 5) command->flags |= varo::INPUT_CMD_REPEAT;
    }
    // Reached only after a condition was recorded, so a refused entry does not mark the command as
    // having pad input.
    command->flags |= varo::INPUT_CMD_HAS_PAD;
    return 1;
}

int32_t ReadInputKeyAssign_INPUT_KEYBOARD_INFO(varo::CParamCursor& cursor) {
    KeyAssignContext* context = KeyAssignContextOf(cursor);
    INPUT_CMD_INFO* command = CurrentCommand(context);
    if (command == nullptr) return 0;
    const int32_t kind = cursor.GetInt();
    varo::KEY_BITMAP* set = kind == 5 ? &command->keyHeld
                                      : ButtonSet(kind, &command->keyPressed, &command->keyReleased,
                                                  &command->keyHeld, &command->keyNotHeld);
    if (set == nullptr) return 0;
    const int32_t key = cursor.GetInt();
    // The limit is the number of bits in KEY_BITMAP. Unlike pad buttons, codes are not wrapped,
    // since a wrapped code would bind a different key.
    if (key < 0 || key >= static_cast<int32_t>(sizeof(varo::KEY_BITMAP) * 8)) {
        varo::ReportBadEntry(cursor, "%s: key code %d outside the keyboard set", context->name, key);
        return 0;
    }
    set->Set(key);
    if (kind == 5) command->flags |= varo::INPUT_CMD_REPEAT;
    command->flags |= varo::INPUT_CMD_HAS_KEYBOARD;
    return 1;
}

int32_t ReadInputKeyAssign_INPUT_MOUSE_INFO(varo::CParamCursor& cursor) {
    INPUT_CMD_INFO* command = CurrentCommand(KeyAssignContextOf(cursor));
    if (command == nullptr) return 0;
    const int32_t kind = cursor.GetInt();
    if (kind == 4) {
        // The value must still be consumed; otherwise ReadAnalog would take it for the mode and
        // shift the ones after it.
        cursor.Skip(1);  // read and ignored
        command->wheel.comparator = 5;
        // A command has one wheel condition, so a later wheel entry overwrites the earlier one,
        // where pad analog conditions accumulate.
        ReadAnalog(cursor, command->wheel.axis, command->wheel.first, command->wheel.second);
        command->hasWheel = 1;
    } else {
        uint8_t* set = ButtonSet(kind, &command->mousePressed, &command->mouseReleased, &command->mouseHeld,
                                 &command->mouseNotHeld);
        // Kind 5 is not special here, so it is refused like other unknown kinds. The set has eight
        // bits: button 3 gives 0x08, while 8 gives 0x100, which the mask reduces to 0.
        if (set == nullptr) return 0;
        *set = static_cast<uint8_t>(*set | ((1u << (static_cast<uint32_t>(cursor.GetInt()) % 32u)) & 0xFFu));
    }
    command->flags |= varo::INPUT_CMD_HAS_MOUSE;
    return 1;
}

int32_t ReadInputKeyAssign_INPUT_ARIAS_NAME(varo::CParamCursor& cursor) {
    INPUT_CMD_INFO* command = CurrentCommand(KeyAssignContextOf(cursor));
    if (command == nullptr) return 0;
    // Replaces any earlier alias, so the last such entry for a command wins.
    command->aliasHash = cursor.GetHash();
    return 1;
}

bool LoadInputKeyAssign(GDSInputKeyAssign* table, uint8_t areaId, const void* data, uint32_t size) {
    // The readers write straight into the table's records instead of a separate image, so entries
    // accepted before a refused one have already reached the table.
    return LoadInPlaceTable<KeyAssignContext>(table, areaId, data, size, GetInputKeyAssignTagTable(), {false, false});
}

varo::ResDataLoadFn GDSInputKeyAssign::GetLoadCallback() {
    return &LoadKeyAssignCallback;
}

}  // namespace vesk
