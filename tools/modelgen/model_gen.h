// The sample models' generator: builds the skeleton, motions, mesh (with its companion block),
// texture pack and object-file text of one model named in the model table, from simple shapes
// (boxes on bones). The table (data/model/models.txt) is the one list of the sample data's
// generated models; its statements, one a line, a line starting with "#" a comment:
//   motions <shape> <name>:<pattern>...   the motions every model of the shape gets, each made
//                                          by one of the patterns below under the given name
//   model <name> <folder> <shape> <scale> <colour> <accent> [collision army|parts|none] [events PATH]
// The folder is under the data folder's "dx11/" (the model's files go there, named <name>.*);
// colours are six hex digits. Shapes: humanoid (hip, spine, head, two arms and two legs),
// slime (a squat body with a crown), flyer (a body with two wings), funya (a round body and a
// big head), box (a chest and its lid), sword (a blade held at its grip), ground (the map's
// ground, walls and props: rigid).
// Patterns: idle, walk, run, attack, hit, fall, wave (upper body only), step (the hip moves half
// a unit forward), closed, open, still (the bind pose held).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace varo::modelgen {

struct MotionName {
    std::string name;
    std::string pattern;
};

struct ModelEntry {
    std::string name;
    std::string folder;
    std::string shape;
    float scale = 1.0f;
    std::array<uint8_t, 3> colour{200, 200, 200};
    std::array<uint8_t, 3> accent{60, 60, 60};
    std::string collision = "none";
    std::string events;  // motion-event file, empty for none
    bool status = false;  // its object carries the status-effect component (status visuals)
    // Its skeleton carries the camera nodes a shot of it looks at: the body's centre ("c_c1", at
    // the root) and the head's ("c_head", above the head bone, or the root without one).
    bool cameraNodes = false;
};

struct ModelTable {
    std::vector<ModelEntry> models;
    std::vector<std::pair<std::string, std::vector<MotionName>>> motions;  // per shape
    std::string error;  // "line N: ..." when the table was refused
};

ModelTable ParseModelTable(const std::string& text);
const ModelEntry* FindModel(const ModelTable& table, const std::string& name);

// The files of one model, in this machine's byte order.
struct ModelFiles {
    std::vector<uint8_t> skeleton;  // .q7sk
    std::vector<uint8_t> motions;  // .q7mt (empty for a shape without motions)
    std::vector<uint8_t> mesh;  // .q7md
    std::vector<uint8_t> companion;  // .q7mg
    std::vector<uint8_t> texturePack;  // .q7tx, named like the mesh
    std::string objectText;  // the object file's text form (compiled by cfgc)
    uint32_t vertexCount = 0;
    uint32_t boneCount = 0;
    std::string error;
};

ModelFiles BuildModel(const ModelTable& table, const ModelEntry& entry);

}  // namespace varo::modelgen
