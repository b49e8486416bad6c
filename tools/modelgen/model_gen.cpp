// The sample models' generator: shapes as boxes on bones, motions as a few keyed bone turns.
#include "tools/modelgen/model_gen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/mesh_writer.h"
#include "tools/assetwriter/skeleton_writer.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo::modelgen {
namespace {

using assetwriter::AnimeCurve;
using assetwriter::AnimeMotion;
using assetwriter::AnimeSpec;
using assetwriter::AnimeTrack;
using assetwriter::MeshSpec;
using assetwriter::SkeletonBone;
using assetwriter::SkeletonSpec;
using Vec3 = std::array<float, 3>;

// ---- the table ----

bool HexColour(const std::string& text, std::array<uint8_t, 3>* out) {
    // Each pair must be read to its end, so "g0" or "1g" fails; "ff8000" gives 255, 128, 0. On
    // failure *out may already hold the earlier pairs.
    if (text.size() != 6) return false;
    for (size_t i = 0; i < 3; ++i) {
        char* end = nullptr;
        const std::string part = text.substr(2 * i, 2);
        const long v = std::strtol(part.c_str(), &end, 16);
        if (*end != '\0') return false;
        (*out)[i] = static_cast<uint8_t>(v);
    }
    return true;
}

// The names the table may use. Each shape needs a branch in MakeShape, or BuildModel reports it as
// unknown. A pattern without a branch in MotionBuilder::Make, as "still" has none, gets the
// fallback curve on the root.
const char* const kShapes[] = {"humanoid", "slime", "flyer", "funya", "box", "sword", "ground"};
const char* const kPatterns[] = {"idle", "walk", "run", "attack", "hit", "fall", "wave", "step", "closed", "open", "still"};

bool Known(const char* const* list, size_t count, const std::string& name) {
    return std::find(list, list + count, name) != list + count;
}

// ---- shapes ----

struct ShapeBone {
    const char* name;
    // A parent has to come earlier in Shape::bones, because BuildModel looks up its index and
    // world place while walking the list once; the lookup throws when it is missing.
    const char* parent;  // nullptr for the root
    Vec3 at;  // from the parent, at scale 1
};

// A box in a bone's frame (model units at scale 1, from the bone's bind position); `paint` picks
// the texture cell: 0 the colour, 1 the accent, 2 dark, 3 light, 4 the colour's gradient.
struct ShapeBox {
    const char* bone;
    Vec3 min, max;
    // Paint 5, used by the ground, bypasses PaintUv: BuildModel spreads the checker half of the
    // texture over the box.
    uint8_t paint;
};

// The first bone is the root: MotionBuilder, CollisionText and BuildModel take the front of the
// list for it. A rigid shape's mesh is written without weights, bone indices and palette.
struct Shape {
    std::vector<ShapeBone> bones;
    std::vector<ShapeBox> boxes;
    bool rigid = false;
};

// Left and right follow the sign of x, with positive x on the _l side, and front details lie
// towards positive z. A name without a branch returns no bones, which BuildModel takes as the
// error case.
Shape MakeShape(const std::string& name) {
    Shape s;
    if (name == "humanoid") {
        // The hip is at height 1 and the foot boxes end 1.0 below the leg bones, which share the
        // hip's height, so the soles stand at 0. Arm and leg boxes extend downwards from their
        // bones, so a turn swings them from the shoulder or hip.
        s.bones = {{"hip", nullptr, {0, 1, 0}},        {"spine", "hip", {0, 0.25f, 0}},
                   {"head", "spine", {0, 0.5f, 0}},    {"arm_l", "spine", {0.3f, 0.4f, 0}},
                   {"arm_r", "spine", {-0.3f, 0.4f, 0}}, {"leg_l", "hip", {0.12f, 0, 0}},
                   {"leg_r", "hip", {-0.12f, 0, 0}}};
        s.boxes = {{"hip", {-0.22f, -0.1f, -0.13f}, {0.22f, 0.25f, 0.13f}, 1},
                   {"spine", {-0.25f, 0, -0.14f}, {0.25f, 0.45f, 0.14f}, 4},
                   {"head", {-0.16f, 0.02f, -0.16f}, {0.16f, 0.34f, 0.16f}, 3},
                   {"head", {-0.11f, 0.17f, 0.16f}, {0.11f, 0.22f, 0.18f}, 2},
                   {"head", {-0.18f, 0.28f, -0.18f}, {0.18f, 0.38f, 0.18f}, 1},
                   {"arm_l", {-0.07f, -0.6f, -0.07f}, {0.07f, 0.05f, 0.07f}, 0},
                   {"arm_r", {-0.07f, -0.6f, -0.07f}, {0.07f, 0.05f, 0.07f}, 0},
                   {"leg_l", {-0.09f, -0.9f, -0.09f}, {0.09f, 0, 0.09f}, 1},
                   {"leg_r", {-0.09f, -0.9f, -0.09f}, {0.09f, 0, 0.09f}, 1},
                   {"leg_l", {-0.1f, -1.0f, -0.1f}, {0.1f, -0.9f, 0.18f}, 2},
                   {"leg_r", {-0.1f, -1.0f, -0.1f}, {0.1f, -0.9f, 0.18f}, 2}};
    } else if (name == "slime") {
        s.bones = {{"hip", nullptr, {0, 0.35f, 0}}, {"head", "hip", {0, 0.3f, 0}}};
        s.boxes = {{"hip", {-0.45f, -0.35f, -0.45f}, {0.45f, 0.3f, 0.45f}, 4},
                   {"hip", {-0.25f, 0.05f, 0.45f}, {-0.1f, 0.2f, 0.47f}, 2},
                   {"hip", {0.1f, 0.05f, 0.45f}, {0.25f, 0.2f, 0.47f}, 2},
                   {"head", {-0.18f, 0, -0.18f}, {0.18f, 0.2f, 0.18f}, 1}};
    } else if (name == "flyer") {
        s.bones = {{"hip", nullptr, {0, 1.6f, 0}},
                   {"head", "hip", {0, 0.2f, 0}},
                   {"wing_l", "hip", {0.2f, 0.05f, 0}},
                   {"wing_r", "hip", {-0.2f, 0.05f, 0}}};
        s.boxes = {{"hip", {-0.2f, -0.25f, -0.2f}, {0.2f, 0.2f, 0.2f}, 4},
                   {"head", {-0.15f, 0, -0.15f}, {0.15f, 0.25f, 0.15f}, 0},
                   {"head", {-0.1f, 0.1f, 0.15f}, {0.1f, 0.15f, 0.17f}, 2},
                   {"wing_l", {0, -0.02f, -0.3f}, {0.8f, 0.02f, 0.3f}, 1},
                   {"wing_r", {-0.8f, -0.02f, -0.3f}, {0, 0.02f, 0.3f}, 1}};
    } else if (name == "funya") {
        s.bones = {{"hip", nullptr, {0, 0.3f, 0}},
                   {"spine", "hip", {0, 0.1f, 0}},
                   {"head", "spine", {0, 0.2f, 0}},
                   {"arm_l", "spine", {0.24f, 0.1f, 0}},
                   {"arm_r", "spine", {-0.24f, 0.1f, 0}}};
        s.boxes = {{"hip", {-0.22f, -0.3f, -0.2f}, {0.22f, 0.1f, 0.2f}, 4},
                   {"spine", {-0.2f, 0, -0.18f}, {0.2f, 0.2f, 0.18f}, 0},
                   {"head", {-0.3f, 0, -0.28f}, {0.3f, 0.5f, 0.28f}, 3},
                   {"head", {-0.18f, 0.22f, 0.28f}, {0.18f, 0.3f, 0.3f}, 2},
                   {"head", {-0.28f, 0.5f, -0.08f}, {-0.14f, 0.7f, 0.08f}, 1},
                   {"head", {0.14f, 0.5f, -0.08f}, {0.28f, 0.7f, 0.08f}, 1},
                   {"arm_l", {-0.05f, -0.25f, -0.05f}, {0.05f, 0.02f, 0.05f}, 0},
                   {"arm_r", {-0.05f, -0.25f, -0.05f}, {0.05f, 0.02f, 0.05f}, 0}};
    } else if (name == "box") {
        // The lid's bone sits on the top back edge of the box, and the lid runs from there to z
        // 0.7 in the bone's frame, that is from -0.35 to 0.35 in the model. A turn about x
        // therefore opens it on a hinge at the back.
        s.bones = {{"root", nullptr, {0, 0, 0}}, {"lid", "root", {0, 0.5f, -0.35f}}};
        s.boxes = {{"root", {-0.5f, 0, -0.35f}, {0.5f, 0.5f, 0.35f}, 0},
                   {"root", {-0.52f, 0.05f, -0.37f}, {-0.42f, 0.45f, 0.37f}, 1},
                   {"root", {0.42f, 0.05f, -0.37f}, {0.52f, 0.45f, 0.37f}, 1},
                   {"root", {-0.08f, 0.3f, 0.35f}, {0.08f, 0.46f, 0.39f}, 2},
                   {"lid", {-0.5f, 0, 0}, {0.5f, 0.2f, 0.7f}, 1}};
    } else if (name == "sword") {
        // A weapon held at its grip (the bone's place is the hand's).
        s.bones = {{"root", nullptr, {0, 0, 0}}};
        s.boxes = {{"root", {-0.025f, -0.15f, -0.025f}, {0.025f, 0, 0.025f}, 2},
                   {"root", {-0.12f, 0, -0.03f}, {0.12f, 0.04f, 0.03f}, 1},
                   {"root", {-0.04f, 0.04f, -0.012f}, {0.04f, 0.9f, 0.012f}, 3}};
    } else if (name == "ground") {
        // The map's ground (drawn with the checker), a low wall round it and a few props.
        s.rigid = true;
        s.bones = {{"root", nullptr, {0, 0, 0}}};
        s.boxes = {{"root", {-40, -0.2f, -40}, {40, 0, 40}, 5},
                   {"root", {-40, 0, 38}, {40, 2.5f, 40}, 4},
                   {"root", {-40, 0, -40}, {40, 2.5f, -38}, 4},
                   {"root", {38, 0, -38}, {40, 2.5f, 38}, 4},
                   {"root", {-40, 0, -38}, {-38, 2.5f, 38}, 4},
                   {"root", {6, 0, 8}, {7.5f, 1.2f, 9.5f}, 1},
                   {"root", {-9, 0, 5}, {-7, 0.8f, 7}, 1},
                   {"root", {-6, 0, -12}, {-5, 3.5f, -11}, 3},
                   {"root", {10, 0, -6}, {11, 3.5f, -5}, 3},
                   {"root", {14, 0, 14}, {16.5f, 1.6f, 16.5f}, 2}};
    }
    return s;
}

// ---- the texture: 64 x 64 texels, cells of 16 on the left half (the colour, the accent, dark,
// light, the colour's vertical gradient), a checker of the colour and the accent on the right ----

constexpr uint32_t kTexSize = 64;

// Scales each channel and clamps before the cast, since converting a float too large for uint8_t
// is undefined. With t = 1.2, 200 becomes 240 and 230, at 276, becomes 255.
std::array<uint8_t, 3> Mix(const std::array<uint8_t, 3>& a, float t) {
    std::array<uint8_t, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(std::clamp(a[i] * t, 0.0f, 255.0f));
    return out;
}

std::vector<uint8_t> MakeTexture(const ModelEntry& e) {
    std::vector<uint8_t> rgba(kTexSize * kTexSize * 4);
    const std::array<uint8_t, 3> dark{30, 28, 34}, light{238, 214, 186};
    for (uint32_t y = 0; y < kTexSize; ++y) {
        for (uint32_t x = 0; x < kTexSize; ++x) {
            std::array<uint8_t, 3> c{};
            if (x >= 32) {
                c = (((x - 32) / 4 + y / 4) % 2 == 0) ? e.colour : Mix(e.accent, 0.9f);
            } else {
                // Cells are numbered two to a row, the order PaintUv relies on. Numbers 4 to 7
                // share the default case: the gradient falls from 1.2 times the colour at y 32 to
                // 0.6 at y 63, and y - 32 cannot wrap because those cells start at row 32.
                switch ((y / 16) * 2 + x / 16) {
                    case 0: c = e.colour; break;
                    case 1: c = e.accent; break;
                    case 2: c = dark; break;
                    case 3: c = light; break;
                    default: c = Mix(e.colour, 1.2f - 0.6f * static_cast<float>(y - 32) / 31.0f); break;
                }
            }
            uint8_t* p = &rgba[4 * (y * kTexSize + x)];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    }
    return rgba;
}

// An RGBA8 image of one level, as the pack's images hold them.
std::vector<uint8_t> MakeDds(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h) {
    std::vector<uint8_t> out = test::MakeDdsImage(w, h);
    // Keeps just the 128 bytes of DDS magic and header and puts the texels in place of whatever
    // pixels the image had. rgba has to hold w x h x 4 bytes to agree with the header.
    out.resize(128);
    out.insert(out.end(), rgba.begin(), rgba.end());
    return out;
}

// The texture coordinates of a paint: the middle of its cell (the gradient runs down its cell).
std::array<float, 2> PaintUv(uint8_t paint, float v01) {
    // A cell is 0.25 of the texture. The gradient uses u 0.125 and v from 0.525 at the top of a
    // box (v01 = 0) to 0.725 at its bottom, clear of the border at 0.5 where filtering would mix
    // in the cell above. Other paints ignore v01: paint 3 is column 1, row 1, so (0.375, 0.375).
    const float cell = 16.0f / kTexSize;
    if (paint == 4) return {0.5f * cell, 2 * cell + (0.1f + 0.8f * v01) * cell};
    const uint32_t col = paint % 2, row = paint / 2;
    return {(col + 0.5f) * cell, (row + 0.5f) * cell};
}

// ---- motions ----

struct Key {
    uint16_t t;
    float v;
};

AnimeCurve Curve(uint8_t kind, std::initializer_list<Key> keys, bool step = false) {
    AnimeCurve c;
    c.kind = kind;
    if (step) c.interpolate = 0;
    for (const Key& k : keys) {
        c.times.push_back(k.t);
        c.keys.push_back({k.v});
    }
    return c;
}

// Curve kinds of a bone track: 2 scale y, 6-8 turns about x, y, z, 11 and 12 the position's y and z.
constexpr uint8_t kScaleY = 2, kTurnX = 6, kTurnY = 7, kTurnZ = 8, kMoveY = 11, kMoveZ = 12;

// Turns a pattern name into a motion for one shape and scale. Add ignores bones the shape lacks,
// so one pattern serves different bodies. The shape is held by reference: it must outlive the
// builder and keep its bones while the builder is in use.
class MotionBuilder {
public:
    MotionBuilder(const Shape& shape, float scale) : m_shape(shape), m_scale(scale) {
        // The root's scaled height at rest, the same product BuildModel uses for the root's
        // translation. Height curves are keyed around it, so a key of h leaves the body where the
        // skeleton has it.
        if (!shape.bones.empty()) m_hipY = shape.bones[0].at[1] * scale;
    }
    bool Has(const char* bone) const {
        return std::any_of(m_shape.bones.begin(), m_shape.bones.end(),
                           [&](const ShapeBone& b) { return std::strcmp(b.name, bone) == 0; });
    }

    AnimeMotion Make(const std::string& name, const std::string& pattern) {
        m_motion = AnimeMotion{.name = name};
        const float h = m_hipY, s = m_scale;
        const char* root = m_shape.bones.front().name;
        if (pattern == "idle") {
            Frames(0, 60);
            Add("spine", Curve(kTurnZ, {{0, 0}, {30, 0.05f}, {60, 0}}));
            Add("head", Curve(kTurnY, {{0, 0}, {30, -0.1f}, {60, 0}}));
            if (!Has("spine")) Add(root, Curve(kScaleY, {{0, 1}, {30, 0.9f}, {60, 1}}));
            Wings(60, 0.3f);
        } else if (pattern == "walk" || pattern == "run") {
            const bool run = pattern == "run";
            const uint16_t n = run ? 20 : 30;
            // For a walk, n = 30 gives q = 7 and half = 15, so the height keys of a body with legs
            // or wings fall at 0, 7, 15, 22 and 30; for a run they fall at 0, 5, 10, 15 and 20.
            // First and last keys are equal in each curve, so the motion can repeat without a
            // jump.
            const uint16_t q = n / 4, half = n / 2;
            const float swing = run ? 0.9f : 0.5f, bob = (run ? 0.06f : 0.03f) * s;
            Frames(0, n);
            Add("leg_l", Curve(kTurnX, {{0, swing}, {half, -swing}, {n, swing}}));
            Add("leg_r", Curve(kTurnX, {{0, -swing}, {half, swing}, {n, -swing}}));
            Add("arm_l", Curve(kTurnX, {{0, -0.8f * swing}, {half, 0.8f * swing}, {n, -0.8f * swing}}));
            Add("arm_r", Curve(kTurnX, {{0, 0.8f * swing}, {half, -0.8f * swing}, {n, 0.8f * swing}}));
            if (run) Add("spine", Curve(kTurnX, {{0, 0.25f}, {n, 0.25f}}));
            if (Has("leg_l") || Has("wing_l")) {
                // The body dips twice per cycle, once for each step. The cast is needed because
                // half + q is an int, which braces would not narrow to the uint16_t of Key.
                Add(root, Curve(kMoveY, {{0, h}, {q, h - bob}, {half, h}, {uint16_t(half + q), h - bob}, {n, h}}));
            } else {
                // Without legs the body hops.
                Add(root, Curve(kMoveY, {{0, h}, {half, h + (run ? 0.35f : 0.2f) * s}, {n, h}}));
            }
            Wings(n, 0.6f);
        } else if (pattern == "attack") {
            Frames(0, 24);
            if (Has("arm_r")) {
                Add("arm_r", Curve(kTurnX, {{0, 0}, {8, -2.4f}, {14, 0.5f}, {24, 0}}));
                Add("spine", Curve(kTurnY, {{0, 0}, {8, -0.35f}, {14, 0.35f}, {24, 0}}));
            } else {
                Add(root, Curve(kMoveZ, {{0, 0}, {8, -0.15f * s}, {14, 0.5f * s}, {24, 0}}));
            }
            Wings(24, 0.8f);
        } else if (pattern == "hit") {
            Frames(0, 18);
            if (Has("spine")) {
                Add("spine", Curve(kTurnX, {{0, 0}, {4, -0.45f}, {18, 0}}));
                Add("head", Curve(kTurnX, {{0, 0}, {4, -0.35f}, {18, 0}}));
            } else {
                Add(root, Curve(kTurnX, {{0, 0}, {4, -0.4f}, {18, 0}}));
            }
        } else if (pattern == "fall") {
            Frames(0, 30);
            // A body with a spine tips over at its root while its height drops to 0.15 times the
            // scale; the others flatten to a quarter of their height, and a winged one also comes
            // down from its hover. The last keys hold the fallen pose, so this motion does not
            // return to rest.
            if (Has("spine")) {
                Add(root, Curve(kTurnX, {{0, 0}, {20, -1.45f}, {30, -1.5f}}));
                Add(root, Curve(kMoveY, {{0, h}, {20, 0.2f * s}, {30, 0.15f * s}}));
            } else {
                Add(root, Curve(kScaleY, {{0, 1}, {20, 0.3f}, {30, 0.25f}}));
                if (Has("wing_l")) Add(root, Curve(kMoveY, {{0, h}, {20, 0.3f * s}, {30, 0.25f * s}}));
            }
        } else if (pattern == "wave") {
            Frames(0, 30);
            // Names the mask BuildModel adds, which weighs spine, head, arm and wing bones 1 and
            // the rest 0; the two names must stay the same.
            m_motion.mask = "upper";
            Add("arm_r", Curve(kTurnZ, {{0, -2.4f}, {8, -2.8f}, {15, -2.4f}, {22, -2.8f}, {30, -2.4f}}));
            if (!Has("arm_r")) Add("head", Curve(kTurnZ, {{0, 0}, {8, 0.3f}, {15, 0}, {22, -0.3f}, {30, 0}}));
        } else if (pattern == "step") {
            Frames(0, 20);
            Add(root, Curve(kMoveZ, {{0, 0}, {20, 0.5f * s}}));
            Add(root, Curve(kMoveY, {{0, h}, {10, h + 0.05f * s}, {20, h}}, true));
        } else if (pattern == "closed") {
            Frames(0, 1);
            // Only the box shape has a lid; for another shape Add drops the curve and the fallback
            // below supplies one.
            Add("lid", Curve(kTurnX, {{0, 0}, {1, 0}}));
        } else if (pattern == "open") {
            Frames(0, 30);
            Add("lid", Curve(kTurnX, {{0, 0}, {30, -1.9f}}));
        }
        // Every motion turns at least its root, so that none is empty.
        if (m_motion.tracks.empty()) Add(root, Curve(kMoveY, {{0, h}, {m_motion.end, h}}));
        return m_motion;
    }

private:
    void Frames(uint16_t start, uint16_t end) { m_motion.start = start, m_motion.end = end; }
    // Curves for one bone share a track, so a second Add for the same target joins the first: the
    // fall adds a turn and a height to the root. Returning the void push_back ends the search
    // there.
    void Add(const char* bone, AnimeCurve curve) {
        if (!Has(bone)) return;
        for (AnimeTrack& t : m_motion.tracks) {
            if (t.target == bone) return t.curves.push_back(std::move(curve));
        }
        m_motion.tracks.push_back({bone, {std::move(curve)}});
    }
    void Wings(uint16_t n, float flap) {
        const uint16_t half = n / 2;
        // The wings extend to opposite sides, so opposite turns about z move both tips up or down
        // together.
        Add("wing_l", Curve(kTurnZ, {{0, flap}, {half, -flap}, {n, flap}}));
        Add("wing_r", Curve(kTurnZ, {{0, -flap}, {half, flap}, {n, -flap}}));
    }

    const Shape& m_shape;
    float m_scale;
    float m_hipY = 0;
    AnimeMotion m_motion;
};

// ---- the object file's text ----

std::string CollisionText(const ModelEntry& e, const Shape& shape) {
    const bool spine = std::any_of(shape.bones.begin(), shape.bones.end(),
                                   [](const ShapeBone& b) { return std::strcmp(b.name, "spine") == 0; });
    // All spheres of the model hang on this one bone, the spine if there is one, else the root.
    const std::string bone = spine ? "spine" : shape.bones.front().name;
    auto part = [&](const char* name, float range) {
        std::ostringstream o;
        o << "PROP_PARAM_BGN \"m_ColPartInfo\";\nPROP_PARAM \"partNameCrc\", CRC32(\"" << name
          << "\");\nPROP_PARAM \"nullNameCrc\", CRC32(\"" << bone << "\");\nPROP_PARAM \"shapeType\", 1;\n"
          << "PROP_PARAM \"sphere_range\", " << range * e.scale << ";\nPROP_PARAM_END;\n";
        return o.str();
    };
    // A group refers to its part by name hash, so partName must repeat a name given to part().
    auto group = [](const char* name, const char* partName) {
        return std::string("PROP_PARAM_BGN \"m_aColGroup\";\nPROP_PARAM \"groupNameCrc\", CRC32(\"") + name +
               "\");\nPROP_PARAM_BGN \"partNameCrc\";\nPROP_PARAM \"nameCrc\", CRC32(\"" + partName +
               "\");\nPROP_PARAM_END;\nPROP_PARAM_END;\n";
    };
    std::string text;
    if (e.collision == "army") {
        // One sphere round the body that army attacks hit.
        text = part("army_hit_body", 0.5f) + group("army_hit_col", "army_hit_body");
    } else if (e.collision == "parts") {
        // The body that battle attacks hit, and one set per part of a character with parts.
        text = part("battle_body", 0.6f) + part("slime_head", 0.3f) + part("slime_tail", 0.25f) +
               group("battle_hit_col", "battle_body") + group("hit_head", "slime_head") +
               group("hit_tail", "slime_tail");
    } else {
        return "";
    }
    return "PROP_INFO_BGN \"CColCollection\", \"\";\n" + text + "PROP_INFO_END;\n";
}

}  // namespace

// Reads the table line by line, splitting at white space. The first bad line ends the parse: error
// is set and the returned table still holds the entries before it, so callers must test error
// first.
ModelTable ParseModelTable(const std::string& text) {
    ModelTable table;
    std::istringstream in(text);
    size_t lineNumber = 0;
    auto fail = [&](const std::string& what) {
        table.error = "line " + std::to_string(lineNumber) + ": " + what;
        return table;
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // A comment is a line of its own ("#" first): paths of the data start with "#/".
        std::istringstream words(line);
        std::vector<std::string> t;
        for (std::string w; words >> w;) t.push_back(w);
        if (t.empty() || t[0][0] == '#') continue;
        if (t[0] == "motions" && t.size() >= 3) {
            if (!Known(kShapes, std::size(kShapes), t[1])) return fail("unknown shape " + t[1]);
            std::vector<MotionName> names;
            for (size_t i = 2; i < t.size(); ++i) {
                // Splitting at the last colon lets a name contain colons: "a:b:idle" gives name
                // "a:b" and pattern "idle".
                const size_t colon = t[i].rfind(':');
                if (colon == std::string::npos || colon == 0) return fail("expected name:pattern, not " + t[i]);
                MotionName m{t[i].substr(0, colon), t[i].substr(colon + 1)};
                if (!Known(kPatterns, std::size(kPatterns), m.pattern)) return fail("unknown pattern " + m.pattern);
                for (const MotionName& other : names) {
                    if (other.name == m.name) return fail("motion " + m.name + " named twice");
                }
                names.push_back(m);
            }
            // A shape may have several motions lines; they are not merged, and BuildModel takes
            // the last.
            table.motions.emplace_back(t[1], std::move(names));
        } else if (t[0] == "model" && t.size() >= 7) {
            ModelEntry e;
            e.name = t[1];
            e.folder = t[2];
            e.shape = t[3];
            if (!Known(kShapes, std::size(kShapes), e.shape)) return fail("unknown shape " + e.shape);
            char* end = nullptr;
            e.scale = std::strtof(t[4].c_str(), &end);
            // Written as !(scale > 0) so that NaN fails too; infinity fails the upper limit, and
            // 100 itself passes.
            if (*end != '\0' || !(e.scale > 0.0f) || e.scale > 100.0f) return fail("bad scale " + t[4]);
            if (!HexColour(t[5], &e.colour) || !HexColour(t[6], &e.accent)) return fail("bad colour");
            // The optional fields come in pairs of key and value after the seven fixed words. A
            // known key with another value, such as "status off", ends as a bad field.
            for (size_t i = 7; i < t.size(); i += 2) {
                if (i + 1 >= t.size()) return fail("no value after " + t[i]);
                if (t[i] == "collision" && (t[i + 1] == "army" || t[i + 1] == "parts" || t[i + 1] == "none"))
                    e.collision = t[i + 1];
                else if (t[i] == "events")
                    e.events = t[i + 1];
                else if (t[i] == "status" && t[i + 1] == "on")
                    e.status = true;
                else if (t[i] == "nodes" && t[i + 1] == "camera")
                    e.cameraNodes = true;
                else
                    return fail("bad model field " + t[i]);
            }
            // Keeps names unique, since FindModel returns the first match and the output files are
            // named after the model.
            if (FindModel(table, e.name) != nullptr) return fail("model " + e.name + " named twice");
            table.models.push_back(e);
        } else {
            return fail("expected motions or model");
        }
    }
    return table;
}

const ModelEntry* FindModel(const ModelTable& table, const std::string& name) {
    for (const ModelEntry& e : table.models) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// The skeleton step comes first because it fills index and world, from which the mesh takes its
// bone numbers and absolute positions. On an error the result may already be partly filled, so
// callers must test error before using the rest.
ModelFiles BuildModel(const ModelTable& table, const ModelEntry& entry) {
    ModelFiles out;
    Shape shape = MakeShape(entry.shape);
    if (shape.bones.empty()) return out.error = "unknown shape " + entry.shape, out;
    if (entry.cameraNodes) {
        // After the shape's own bones, so that those keep their indices; they carry no boxes.
        const bool head = std::any_of(shape.bones.begin(), shape.bones.end(),
                                      [](const ShapeBone& b) { return std::strcmp(b.name, "head") == 0; });
        shape.bones.push_back({"c_c1", shape.bones.front().name, {0, 0, 0}});
        shape.bones.push_back({"c_head", head ? "head" : shape.bones.front().name, {0, head ? 0.2f : 0.5f, 0}});
    }
    const float s = entry.scale;

    // Skeleton: every bone unturned, so a bone's bind place is the sum of its parents' offsets
    // and its inverse bind matrix only moves back by it.
    SkeletonSpec skeleton;
    skeleton.withNames = true;
    // index maps a bone name to its place in the skeleton, and world holds its unturned place in
    // model space. Both follow the order of shape.bones, as do the motion targets, mask weights,
    // mesh bones and palette.
    std::map<std::string, int> index;
    std::vector<Vec3> world;
    for (const ShapeBone& b : shape.bones) {
        SkeletonBone bone;
        bone.name = b.name;
        Vec3 w{b.at[0] * s, b.at[1] * s, b.at[2] * s};
        if (b.parent != nullptr) {
            bone.parent = index.at(b.parent);
            // world already holds the parent's sum, so one addition covers the chain: a humanoid
            // head at scale 1 is at 1 + 0.25 + 0.5 = 1.75.
            for (int k = 0; k < 3; ++k) w[k] += world[bone.parent][k];
        }
        bone.translation = {b.at[0] * s, b.at[1] * s, b.at[2] * s};
        // Three rows of four, with no turn and the translation in the last column; for that head
        // the y entry is -1.75.
        bone.matrixB = {1, 0, 0, -w[0], 0, 1, 0, -w[1], 0, 0, 1, -w[2]};
        index[b.name] = static_cast<int>(skeleton.bones.size());
        world.push_back(w);
        skeleton.bones.push_back(bone);
    }
    out.skeleton = assetwriter::WriteSkeleton(skeleton).Emit(false);
    out.boneCount = static_cast<uint32_t>(skeleton.bones.size());

    // Motions: the shape's list from the table.
    const std::vector<MotionName>* names = nullptr;
    // The reference matters: names keeps a pointer to the list inside table after the loop.
    for (const auto& [shapeName, list] : table.motions) {
        if (shapeName == entry.shape) names = &list;
    }
    if (names != nullptr && !names->empty()) {
        AnimeSpec anime;
        for (const ShapeBone& b : shape.bones) anime.targets.push_back(b.name);
        std::vector<float> upper;
        for (const ShapeBone& b : shape.bones) {
            const std::string n = b.name;
            upper.push_back(n == "spine" || n == "head" || n.rfind("arm_", 0) == 0 || n.rfind("wing_", 0) == 0 ? 1.0f
                                                                                                               : 0.0f);
        }
        anime.masks.push_back({"upper", upper});
        MotionBuilder builder(shape, s);
        for (const MotionName& m : *names) anime.motions.push_back(builder.Make(m.name, m.pattern));
        out.motions = assetwriter::WriteAnime(anime).Emit(false);
    }

    // Mesh: one primitive of every box, each vertex bound wholly to its box's bone; positions,
    // normals and texture coordinates, then (skinned) four 16-bit weights and four 8-bit indices.
    MeshSpec mesh;
    for (const ShapeBone& b : shape.bones) mesh.bones.push_back(b.name);
    // The mesh names its texture by this string, so the pack's image below is given the same one.
    const std::string texture = entry.name + "_tex";
    mesh.textures = {texture};
    mesh.techniques = {"chr_basic"};
    mesh.materials = {{.name = entry.name, .firstSamplerGroup = 0, .samplerGroupCount = 1}};
    mesh.samplerGroups = {{.textureSlot = 0}};
    mesh.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    const bool skinned = !shape.rigid;
    // 12 bytes of position, 12 of normal and 8 of texture coordinates make 32; four 16-bit weights
    // add 8 and four 8-bit indices 4, making 44. The second number of each declaration item is its
    // offset: 0, 12, 24, 32, 40.
    const uint8_t stride = skinned ? 44 : 32;
    if (skinned) {
        mesh.decls = {{0, {{1, 0, 0, 3}, {2, 12, 0, 3}, {10, 24, 0, 2}, {5, 32, 0, 16}, {6, 40, 0, 8}}}};
    } else {
        mesh.decls = {{0, {{1, 0, 0, 3}, {2, 12, 0, 3}, {10, 24, 0, 2}}}};
    }
    std::vector<double> values;
    std::vector<uint32_t> indices;
    uint32_t vertices = 0;
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const ShapeBox& box : shape.boxes) {
        const int bone = index.at(box.bone);
        Vec3 mn, mx;
        for (int k = 0; k < 3; ++k) {
            mn[k] = world[bone][k] + box.min[k] * s;
            mx[k] = world[bone][k] + box.max[k] * s;
            lo[k] = std::min(lo[k], mn[k]);
            hi[k] = std::max(hi[k], mx[k]);
        }
        // Six faces: the axis, its sign; four corners each, counter-clockwise seen from outside.
        for (int axis = 0; axis < 3; ++axis) {
            for (int sign = -1; sign <= 1; sign += 2) {
                // Taking the axes in cyclic order makes u cross v point along the positive axis
                // for each of the three, which the winding below relies on.
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const float fixed = sign > 0 ? mx[axis] : mn[axis];
                const float cu[4] = {mn[u], mx[u], mx[u], mn[u]};
                const float cv[4] = {mn[v], mn[v], mx[v], mx[v]};
                // Corners are not shared between faces, as each face needs its own normal and
                // texture coordinates: 24 vertices and 36 indices a box.
                const uint32_t first = vertices;
                for (int c = 0; c < 4; ++c) {
                    Vec3 p{};
                    p[axis] = fixed, p[u] = cu[c], p[v] = cv[c];
                    Vec3 n{0, 0, 0};
                    n[axis] = static_cast<float>(sign);
                    std::array<float, 2> uv{};
                    // Divides by the box's x and z extents, so a box with paint 5 must have both
                    // above zero.
                    if (box.paint == 5) {
                        // The ground's checker, once across the box's top.
                        uv = {0.5f + 0.5f * (p[0] - mn[0]) / (mx[0] - mn[0]), (p[2] - mn[2]) / (mx[2] - mn[2])};
                    } else {
                        // 0 at the top and 1 at the bottom, so the gradient's bright end is on
                        // top; a flat box takes 0 instead of dividing by zero.
                        const float height = mx[1] > mn[1] ? (mx[1] - p[1]) / (mx[1] - mn[1]) : 0.0f;
                        uv = PaintUv(box.paint, height);
                    }
                    values.insert(values.end(), {p[0], p[1], p[2], n[0], n[1], n[2], uv[0], uv[1]});
                    // 65535 is the full 16-bit weight, given to the first of four bones; the other
                    // weights are 0, so their indices do not count.
                    if (skinned) values.insert(values.end(), {65535, 0, 0, 0, double(bone), 0, 0, 0});
                    ++vertices;
                }
                // Winding so the face's front is on the side of its normal.
                if (sign > 0) {
                    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
                } else {
                    // Seen from the negative side the same corners run clockwise, so the second
                    // and third index of each triangle change places.
                    indices.insert(indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
                }
            }
        }
    }
    if (vertices > 0xFFFF) return out.error = "too many vertices for 16-bit indices", out;
    const uint32_t count = static_cast<uint32_t>(indices.size());
    mesh.primitives = {{.name = "body",
                        .vertexCount = vertices,
                        .indexCount = count,
                        .triangleCount = count / 3,
                        .nodeBone = 0,
                        .firstPalette = 0,
                        .paletteSize = static_cast<uint8_t>(skinned ? shape.bones.size() : 0),
                        .topology = 1,
                        .stride = stride,
                        .material = 0}};
    if (skinned) {
        // An identity palette: the bone index stored in a vertex is both its palette slot and its
        // skeleton bone.
        for (uint16_t i = 0; i < shape.bones.size(); ++i) mesh.palette.push_back(i);
    }
    // The bounds cover the boxes in their bind places; a motion can carry parts beyond them.
    for (int k = 0; k < 3; ++k) {
        mesh.centre[k] = 0.5f * (lo[k] + hi[k]);
        mesh.halfExtent[k] = 0.5f * (hi[k] - lo[k]);
    }
    mesh.vertexDataSize = stride * vertices;
    // Rounds up to a multiple of 4. The humanoid's 11 boxes give 264 vertices and 44 x 264 = 11616
    // bytes, already a multiple, and its 396 indices take 792 bytes.
    mesh.indexDataOffset = (mesh.vertexDataSize + 3) / 4 * 4;
    mesh.indexDataSize = 2 * count;
    mesh.vertices = {{0, 0, stride, vertices, values}};
    mesh.indices = {{0, 2, indices}};
    out.mesh = assetwriter::WriteMesh(mesh).Emit(false);
    out.companion = assetwriter::WriteMeshCompanion(mesh).Emit(false, -1);
    out.vertexCount = vertices;

    test::TexPackWriter pack;
    pack.images.push_back({texture, MakeDds(MakeTexture(entry), kTexSize, kTexSize), kTexSize, kTexSize});
    out.texturePack = pack.Build();

    std::ostringstream obj;
    // The skeleton is named by its path from "#/", the mesh and motions by file name alone. The
    // setup block is closed before the collision and status blocks, which follow it inside the
    // same object.
    obj << "// Generated by mkmodel from the sample model table: model \"" << entry.name << "\" (" << entry.shape
        << ").\nOBJ_BGN \"" << entry.name << "\";\nSETUP_BGN \"gmdCObject\";\n"
        << "SETUP_PARAM \"SkeletonAnime\", \"#/" << entry.folder << "/" << entry.name << ".q7sk\";\n"
        << "SETUP_PARAM \"Mesh\", \"" << entry.name << ".q7md\";\n";
    if (!out.motions.empty()) obj << "SETUP_PARAM \"Anime\", \"" << entry.name << ".q7mt\";\n";
    if (!entry.events.empty()) obj << "SETUP_PARAM \"MotEvent\", \"" << entry.events << "\";\n";
    obj << "SETUP_PARAM \"LodNum\", 1;\nSETUP_END;\n" << CollisionText(entry, shape);
    // A character that shows status visuals (an order's glow) carries their component itself.
    if (entry.status) obj << "PROP_INFO_BGN \"CStatusEffComponent\", \"\";\nPROP_INFO_END;\n";
    obj << "OBJ_END;\n";
    out.objectText = obj.str();
    return out;
}

}  // namespace varo::modelgen
