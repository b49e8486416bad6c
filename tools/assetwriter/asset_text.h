// The text form of the sample assets that mkasset compiles: one statement per line, "#" starts a
// comment. A skeleton file starts with "skeleton", a motion file with "anime <tag>", a mesh file
// with "mesh". Statements:
//   skeleton:  flags <n> | names (write the node-name block) | bone <name> <parent name or -> [t x y z] [r x y z w] [s x y z] [flags n]
//   anime:     version <n> | shift <n> | scale <f> | mask <name> <weight per target...> |
//              target <name> | motion <name> <start> <end> [rate n] [additive] [mask name] |
//              track <target> | curve <kind> [enc n] [width n] [comps n] [step] [scale n] keys t:v[,v...] ...
//   mesh:      bone <name> | texture <name> | technique <name> | material <name> |
//              vertex x y z (positions, float) | triangle a b c (16-bit indices) | node <bone index> |
//              primitive <name> <bone index>
// A mesh file makes one primitive ("body", on the node bone) of its vertices and triangles; each
// "primitive" statement starts another one of that name on that bone, whose triangles count its
// own vertices from 0 (a node whose visibility is set by name is a primitive). One declaration
// (float position) and one material; its companion block is written beside it.
#pragma once

#include <string>
#include <vector>

#include "tools/assetwriter/asset_image.h"

namespace varo::assetwriter {

struct TextAsset {
    std::vector<uint8_t> file;
    std::vector<uint8_t> companion;  // meshes only
    std::string error;  // non-empty when the text was refused ("line N: ...")
};

// Compiles the text form; `otherOrder` writes the other byte order.
TextAsset CompileAssetText(const std::string& text, bool otherOrder);

}  // namespace varo::assetwriter
