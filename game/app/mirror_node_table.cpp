// Left-right mirror of a skeleton node table. Names are read only up to their terminator, so a
// short name is never read past its end; a long one is mirrored on its first 255 characters.
#include "game/app/mirror_node_table.h"

#include <cstring>

#include "engine/foundation/hash.h"

namespace vesk {
namespace mirror_node_detail {

constexpr char kEditPrefix[] = "edit_";
constexpr uint32_t kEditPrefixLength = 5;
constexpr uint32_t kMirrorNameMax = 255;

// Offset of the side marker: after "edit_" when the name starts with it, else 0.
uint32_t MarkerOffset(const char* name) {
    return std::strncmp(name, kEditPrefix, kEditPrefixLength) == 0 ? kEditPrefixLength : 0;
}

// 'r' for "l_", 'l' for "r_", 0 for anything else (the exact lower-case markers only).
char PartnerSide(const char* p) {
    if (p[0] == 'l' && p[1] == '_') return 'r';
    if (p[0] == 'r' && p[1] == '_') return 'l';
    return 0;
}

uint16_t MirrorNode(const varo::SkeletonNodeTable& skeleton, uint16_t index) {
    if (index >= skeleton.nodeCount || skeleton.names == nullptr) return index;
    const char* name = skeleton.names[index];
    if (name == nullptr) return index;
    const uint32_t offset = MarkerOffset(name);
    const char partner = PartnerSide(name + offset);
    if (partner == 0) return index;
    char copy[kMirrorNameMax + 1];
    const size_t length = strnlen(name, kMirrorNameMax);
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    copy[offset] = partner;  // the marker lies within the copy: offset + 1 < 255
    const int32_t found = skeleton.FindNodeByHash(varo::CalcNameHash(copy));
    return found < 0 ? index : static_cast<uint16_t>(found);
}

}  // namespace mirror_node_detail

uint32_t BuildMirrorNodeTable(const varo::NODE_TABLE_SETUP& setup) {
    if (setup.mode != 0) return 0;
    if (setup.entryCount != 0 &&
        (setup.skeleton == nullptr || setup.input == nullptr || setup.output == nullptr)) {
        return 0;
    }
    for (uint32_t i = 0; i < setup.entryCount; ++i) {
        setup.output[i] = mirror_node_detail::MirrorNode(*setup.skeleton, setup.input[i]);
    }
    return 1;
}

}  // namespace vesk
