// The cloth setting file of a dynamic animation: bone lines (chains of skeleton bones with how
// loose each point is), line binds, collision shapes on bones and global parameters, as tagged
// configuration data in either form. A build reads it twice: the first pass collects the lines
// and shapes into a Setting, the second applies the plan-side tags to the instance; the build
// then fills the instance's arrays from the Setting (ClothPlan::Build).
// Names hold 63 characters (the base bone 71); longer names are cut there.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/config/cfg_types.h"
#include "engine/foundation/math_types.h"
#include "engine/physics/cloth/cloth_plan.h"

namespace varo {

// The tag table of the setting files (27 tags), bound to the readers of this file.
TagDispatchTable& GetDynamicAnimeTagTable();

inline constexpr int32_t DA_STATE_NONE = 0;
inline constexpr int32_t DA_STATE_LINE = 2;
inline constexpr int32_t DA_STATE_BIND = 4;
inline constexpr uint32_t kClothNameCapacity = 64;
inline constexpr uint32_t kClothBaseNameCapacity = 72;

class ClothPlan::BindObject {
public:
    virtual ~BindObject() = default;
    virtual uint32_t GetPointCount() const = 0;
    virtual int32_t GetVertex(uint32_t i) const = 0;
    virtual int32_t GetVertex2(uint32_t i) const = 0;
};

struct ClothPlan::LinePoint {
    char name[kClothNameCapacity] = {};
    int32_t axisMode = 0;
    float weight = 1.0f;
    float looseness = 0.001f;
    float maxDistance = 5.0f;
    float offset[3] = {0.0f, 0.0f, 0.0f};
};

class ClothPlan::BoneLine final : public ClothPlan::BindObject {
public:
    uint32_t GetPointCount() const override { return static_cast<uint32_t>(vertices.size()); }
    int32_t GetVertex(uint32_t i) const override { return i < vertices.size() ? vertices[i] : -1; }
    int32_t GetVertex2(uint32_t i) const override { return GetVertex(i); }
    void Empty();
    // One line: bones, vertices, binds, chain bones and springs (ClothPlan build).
    bool Build(BuildContext& context);

    char name[kClothNameCapacity] = {};
    bool reversed = false;
    std::deque<LinePoint> points;  // root first
    std::deque<int32_t> vertices;  // plan vertex of each point, -1 until built
};

struct ClothPlan::LineRef {
    int32_t kind = 0;  // 2: a line of the setting
    int32_t index = -1;
};

struct ClothPlan::LineBind {
    char name[kClothNameCapacity] = {};
    LineRef a;
    LineRef b;
    uint8_t jointFlags = 0;  // bit 0 '-', bit 1 '+', bit 2 '/', bit 3 '\'
    int32_t mode = 0;  // 0 plain, 1 '|', 2 'X', 3 spring
    float springValue = 0.1f;
};

struct ClothPlan::CollisionSetting {
    Collision collision{};
    char boneName[kClothNameCapacity] = {};
};

struct ClothPlan::Setting {
    float gravity[3] = {0.0f, -0.02f, 0.0f};
    float windScale = 0.0f;
    int32_t simSubdivision = 0;
    std::deque<BoneLine> lines;
    std::deque<LineBind> binds;
    std::deque<CollisionSetting> collisions;
};

struct ClothPlan::BuildContext {
    ClothPlan* plan = nullptr;
    uint32_t bonesUsed = 0;
    uint32_t verticesUsed = 0;
    uint32_t springsUsed = 0;
    uint32_t collisionsUsed = 0;
    int32_t collisionId = 0;
    int32_t trianglesUsed = 0;
    TMatrix34 matrix{{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}};
    const IClothPlanModel* model = nullptr;
    int32_t state = DA_STATE_NONE;
    char baseBoneName[kClothBaseNameCapacity] = {};
    BoneLine line;
    LineBind bind;
    Setting* setting = nullptr;

    // Reads a whole file through the tag table with this context.
    void Read(const void* data, uint32_t size);
    LineRef FindLine(const char* name) const;
    const BoneLine& ResolveLine(const LineRef& ref) const;

    // The build (cloth_build.cpp).
    void Build(Setting& s);
    void AllocAll(uint32_t bones, uint32_t vertices, uint32_t springs);
    void RegisterBone(uint32_t slot, const char* name);
    void PlaceVertex(uint32_t vertex, uint32_t slot, const float offset[3]);
    VertexBind* MakeVertexBind(uint32_t slot, uint32_t vertex);
    bool AddSpring(int32_t a, int32_t b, float weight);
    // The bone matrix of a slot for the build: the context matrix times the bind pose of its
    // skeleton bone, or the object's world matrix for a bone the model does not have.
    TMatrix34 SlotMatrix(uint32_t slot) const;
};

// Copies at most capacity - 1 characters and the terminator.
void CopyClothName(char* out, uint32_t capacity, const char* name);

}  // namespace varo
