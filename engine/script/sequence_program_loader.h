// Loading a sequence program in place: every table index and range is checked against the
// tables it points into, every data offset of the operand pool against the data area (a string
// needs its terminator inside, an array all of its records), and only then are the operands
// turned into pointers and the instructions bound to their handlers. A refused program is left
// as it was.
#pragma once

#include "engine/foundation/seq/seq_context.h"

namespace varo {

// Binds numbers below 1000 to the built-in table and 1000 and above through `gameCommands`
// (marking those found as game commands). False when the program is inconsistent.
bool LoadSequenceProgram(SequenceProgram& program, const SequenceCommandLink* gameCommands);

}  // namespace varo
