// seqw: the text form of sequence programs, compiled into the engine's "XQ32" sequence files.
// One statement a line; a comment is a line that starts with '#', or '#' and a space after a
// statement:
//     values N                             program values (slots p0..), at most once, before any function
//     function NAME [temporaries N] [locals N] [arguments N]
//     :TARGET                              a jump target at the next instruction of the function
//     [SLOT =] COMMAND [OPERAND ...]       one instruction; its result goes to SLOT (default t0)
//     end                                  closes the function
// COMMAND is a command number (0..32767) or a built-in name: wait, return, end, call, jumpif,
// jump, jumptrue, jumpfalse, assign. SLOT and reference operands: t<n> temporary, l<n> local,
// a<n> argument, v<n> object value, p<n> program value, result. Other operands: an integer
// (decimal or 0x hex, "u" after it for unsigned), a float (with '.' or an exponent), a "string"
// (escapes \" \\ \n \t) and #name, the name hash of the name as an unsigned value. Functions are
// sorted by name hash and each function's targets by theirs, as the engine's loader expects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace seqw {

struct SeqError {
    uint32_t line;
    std::string message;
};

// The program as a file image; empty (with every error) when a statement is bad.
std::vector<uint8_t> CompileSequenceText(std::string_view text, std::vector<SeqError>* errors);

}  // namespace seqw
