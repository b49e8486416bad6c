// Our physics data writer: serialized collections (".pxc.bin") and PXCL collision files (a
// 48-byte head, a table of four filter words per mesh of the collection, then the collection),
// in native order or with the head and filter words in the other byte order. Collections are
// described in a small text form, one object per line:
//     material <static friction> <dynamic friction> <restitution>
//     gridmesh <cells> <size> [<attribute word>]   a flat square in the XZ plane, facing up
//     boxmesh <hx> <hy> <hz>                        a closed box, faces outwards
//     filter <w0> <w1> <w2> <w3>                    the next filter-table row (PXCL)
//     static|dynamic <name> <x> <y> <z> box <hx> <hy> <hz> | sphere <r> | capsule <r> <half height>
//                    | mesh <mesh number> <sx> <sy> <sz>
// Actors use the last material given. '#' starts a comment. Used by mkpxcol and by the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace varo::tools {

using FilterRow = std::array<uint32_t, 4>;

// A PXCL file around collection bytes. `otherByteOrder`: the head's fields and the filter words
// are written in the other byte order and the flag is 1.
std::vector<uint8_t> WritePxclImage(const std::vector<uint8_t>& collection, const std::vector<FilterRow>& filters,
                                    bool otherByteOrder);

struct PxcolBuild {
    std::vector<uint8_t> collection;  // our binary collection
    std::vector<FilterRow> filters;  // the "filter" rows, in order
};

// Builds the objects of the text and serializes them; false with a message naming the line.
bool BuildPxcolFromText(const std::string& text, PxcolBuild* out, std::string* error);

}  // namespace varo::tools
