// The text form of the sample assets that mkasset compiles: one statement per line, "#" starts a
// comment. A skeleton file starts with "skeleton", a motion file with "anime <tag>", a mesh file
// with "mesh". Statements:
//   skeleton:  flags <n> | names (write the node-name block) | bone <name> <parent name or -> [t x y z] [r x y z w] [s x y z] [flags n]
//   anime:     version <n> | shift <n> | scale <f> | mask <name> <weight per target...> |
//              target <name> | motion <name> <start> <end> [rate n] [additive] [mask name] |
//              track <target> | curve <kind> [enc n] [width n] [comps n] [step] [scale n] keys t:v[,v...] ...
//   mesh:      bone <name> | texture <name> | technique <name> | material <name> |
//              sampler <texture name> (the last material samples that texture slot) |
//              uvtransform <name> (a named texture-coordinate transform; the last material's
//              transforms start at the first named after it) |
//              float <name> <value> (a named value of the last material) |
//              vertex x y z (positions, float) | uv u v (the texture coordinate of the vertex
//              before it; none, or one for every vertex) | triangle a b c (16-bit indices) | node <bone index> |
//              primitive <name> [node <bone index>] [material <index>]
// A mesh file makes one primitive "body" of its vertices and triangles, or, with primitive
// statements, one primitive per statement of the vertices and triangles after it (its triangles
// count from its own first vertex; a node statement after it sets its node); the statements
// before the first primitive statement make "body". The primitives'
// names are the mesh's node names. One declaration (float position, then a float texture
// coordinate when the vertices give one); the companion block is
// written beside it.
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
