// The cloth setting file: its 27 tag readers and table, and the two-pass read that ends in the
// build. A reader that refuses an entry changes nothing; its answer has no further effect.
#include "engine/physics/cloth/cloth_setting.h"

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"

namespace varo {

// Capacity counts the terminator and must be at least 1, because the final write happens in every
// case. With capacity 4, "ribbon" is stored as "rib"; a null name gives an empty string.
void CopyClothName(char* out, uint32_t capacity, const char* name) {
    uint32_t n = 0;
    if (name != nullptr) {
        while (n + 1 < capacity && name[n] != '\0') {
            out[n] = name[n];
            ++n;
        }
    }
    out[n] = '\0';
}

// Resets the line for reuse rather than testing it. The build context has a single working line,
// so DA_BONE_LINE_START calls this to keep points and the reversed flag of an earlier line out of
// the new one.
void ClothPlan::BoneLine::Empty() {
    name[0] = '\0';
    reversed = false;
    points.clear();
    vertices.clear();
}

namespace cloth_setting_detail {

using Context = ClothPlan::BuildContext;

// The cast is unchecked: whoever walks a file with this tag table must pass a BuildContext as user
// data, as BuildContext::Read does. The readers treat a null result as a refusal.
Context* ContextOf(CParamCursor& cursor) {
    return static_cast<Context*>(cursor.GetUserData());
}

// The match is exact and case-sensitive. An unknown word is not an error here, so each caller
// decides what CLOTH_COLLISION_NONE means for its entry.
int32_t KindOfName(const char* kind) {
    if (std::strcmp(kind, "ellipse") == 0) return CLOTH_COLLISION_ELLIPSE;
    if (std::strcmp(kind, "pipe") == 0) return CLOTH_COLLISION_PIPE;
    return CLOTH_COLLISION_NONE;
}

// Points and vertices grow at the same end, so index i means the same point in both; -1 marks a
// point without a vertex. A reversed line grows at the front, which keeps its terminal point, read
// first, at the back as in a forward line.
void AddPoint(ClothPlan::BoneLine& line, const ClothPlan::LinePoint& point) {
    if (line.reversed) {
        line.points.push_front(point);
        line.vertices.push_front(-1);
    } else {
        line.points.push_back(point);
        line.vertices.push_back(-1);
    }
}

// Center, radii and axis of a shape entry (the cursor on cx); false when the axis is 3 or more.
bool ReadShape(CParamCursor& cursor, ClothPlan::Collision& shape, bool absoluteRadii) {
    shape.center = TVector4(cursor.GetFloat(), cursor.GetFloat(), cursor.GetFloat(), 0.0f);
    const float rx = cursor.GetFloat(), ry = cursor.GetFloat(), rz = cursor.GetFloat();
    // DA_COLLISION asks for absolute radii, while the plan-side COLLISION entry keeps the signs
    // from the file.
    shape.radii = absoluteRadii ? TVector4(std::fabs(rx), std::fabs(ry), std::fabs(rz), 0.0f)
                                : TVector4(rx, ry, rz, 0.0f);
    shape.axis = cursor.GetInt();
    // Only the upper end is checked, so -1, meaning no axis, passes.
    return shape.axis < 3;
}

}  // namespace cloth_setting_detail

using namespace cloth_setting_detail;

// ---- plan-side tags ----

int32_t ReadDynamicAnime_BIND_LOOP(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    // An entry without a value is refused, so it cannot replace the default pass count with a
    // made-up number. A written 0 is accepted.
    if (c == nullptr || !cursor.HasValue()) return 0;
    const int32_t loops = cursor.GetInt();
    // Every pass runs each frame over every spring: a negative count (billions of passes) or one
    // past the bound is refused, and the default stays.
    constexpr int32_t kMaxSpringPasses = 256;
    if (loops < 0 || loops > kMaxSpringPasses) {
        ReportBadEntry(cursor, "spring pass count %d outside 0..%d", loops, kMaxSpringPasses);
        return 0;
    }
    c->plan->m_iterations = static_cast<uint32_t>(loops);
    return 1;
}

int32_t ReadDynamicAnime_GRAVITY(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr) return 0;
    float* g = c->plan->m_gravity;
    // Zeroing comes first so that an entry with fewer than three values means no gravity, not a
    // mix of new and old components. Such an entry still counts as read.
    g[0] = g[1] = g[2] = 0.0f;
    if (cursor.GetRemaining() >= 3) {
        g[0] = cursor.GetFloat();
        g[1] = cursor.GetFloat();
        g[2] = cursor.GetFloat();
    }
    // The setting needs its own copy because in the first pass the plan is only a scratch one; the
    // setting filled there is what reaches Build.
    if (c->setting != nullptr) std::memcpy(c->setting->gravity, g, sizeof(c->setting->gravity));
    return 1;
}

// Goes to the plan only, like AIR_RESIST and VELOCITY_MAX. The first pass therefore writes it to
// the scratch plan, and the value that lasts is the one the second pass writes to the instance.
int32_t ReadDynamicAnime_K(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr) return 0;
    c->plan->m_springConstant = cursor.GetFloat();
    return 1;
}

int32_t ReadDynamicAnime_AIR_RESIST(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr) return 0;
    c->plan->m_airResistance = cursor.GetFloat();
    return 1;
}

int32_t ReadDynamicAnime_VELOCITY_MAX(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr) return 0;
    c->plan->m_velocityLimit = cursor.GetFloat();
    return 1;
}

int32_t ReadDynamicAnime_WIND(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr) return 0;
    c->plan->m_windScale = cursor.GetFloat();
    // Mirrored for the same reason as gravity: the first-pass setting is handed to Build, the
    // first-pass plan is not.
    if (c->setting != nullptr) c->setting->windScale = c->plan->m_windScale;
    return 1;
}

int32_t ReadDynamicAnime_DA_SIM_SUBDIVION(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr || !cursor.HasValue()) return 0;
    // Unlike the plan-side values this one has no plan field here, so only the value stored by the
    // first pass reaches Build; the second pass writes it to a setting that is dropped.
    if (c->setting != nullptr) c->setting->simSubdivision = cursor.GetInt();
    return 1;
}

// ---- bone lines ----

int32_t ReadDynamicAnime_DA_BONE_LINE_START(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    const char* name = cursor.GetString();
    if (c == nullptr || name == nullptr) return 0;
    // Starting a line is allowed in any state. A line or bind still open at this point is
    // abandoned, since its end tag will no longer find the state it needs.
    c->state = DA_STATE_LINE;
    c->baseBoneName[0] = '\0';
    c->line.Empty();
    CopyClothName(c->line.name, kClothNameCapacity, name);
    return 1;
}

int32_t ReadDynamicAnime_DA_BASE_BONE(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    const char* name = cursor.GetString();
    if (c == nullptr || name == nullptr || c->state != DA_STATE_LINE) return 0;
    // The name is only remembered here. The first DA_LINE turns it into a point, so it has no
    // effect once the line has a point, which includes a line opened by DA_LINE_TERM.
    CopyClothName(c->baseBoneName, kClothBaseNameCapacity, name);
    return 1;
}

int32_t ReadDynamicAnime_DA_LINE(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr || c->state != DA_STATE_LINE) return 0;
    // Counted before anything is consumed, so the limits below include the bone name and the axis
    // mode: n >= 3 means that one value follows those two.
    const uint32_t n = cursor.GetRemaining();
    const char* bone = cursor.GetString();
    if (bone == nullptr) return 0;
    ClothPlan::LinePoint point;
    CopyClothName(point.name, kClothNameCapacity, bone);
    point.axisMode = cursor.GetInt();
    ClothPlan::BoneLine& line = c->line;
    if (line.points.empty()) {
        // The base bone becomes an extra point ahead of the first bone, copying its axis mode.
        // With base P and a first entry Q the line starts P, Q, both with weight 1. Clearing the
        // name afterwards makes it a one-time insertion.
        if (c->baseBoneName[0] != '\0') {
            ClothPlan::LinePoint base = point;
            CopyClothName(base.name, kClothNameCapacity, c->baseBoneName);
            base.weight = 1.0f;
            AddPoint(line, base);
            c->baseBoneName[0] = '\0';
        }
        // The first bone of a forward line is fully bound whatever the file says; further values
        // on its entry are not read.
        point.weight = 1.0f;
        point.looseness = 0.0f;
    } else if (line.reversed && line.points.size() == 1) {
        // The only point so far is the terminal one, so this is the first bone of a reversed line
        // and gets the same full weight. Entries TERM, A, B produce the order B, A, TERM, with A
        // holding weight 1.
        point.weight = 1.0f;
        point.looseness = 0.0f;
    } else {
        // The file gives freedom and the point stores its complement: 0.25 becomes weight 0.75,
        // and 0 becomes a full weight of 1. Values left out keep the defaults of LinePoint.
        if (n >= 3) point.weight = 1.0f - cursor.GetFloat();
        if (n >= 4) point.looseness = cursor.GetFloat();
        if (n >= 5) point.maxDistance = cursor.GetFloat();
    }
    AddPoint(line, point);
    return 1;
}

int32_t ReadDynamicAnime_DA_LINE_TERM(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr || c->state != DA_STATE_LINE) return 0;
    const uint32_t n = cursor.GetRemaining();
    ClothPlan::LinePoint point;
    point.looseness = 1.0f;
    // The offset is taken whole or not at all; one or two values leave it at its default.
    if (n >= 3) {
        point.offset[0] = cursor.GetFloat();
        point.offset[1] = cursor.GetFloat();
        point.offset[2] = cursor.GetFloat();
    }
    ClothPlan::BoneLine& line = c->line;
    // A terminal point ahead of every bone is what marks a line as reversed; no separate tag does
    // so. This path returns early, so weight, looseness and maximum distance on such an entry are
    // ignored.
    if (line.points.empty()) {
        line.reversed = true;
        AddPoint(line, point);
        return 1;
    }
    if (line.reversed) return 0;  // a second terminal point
    // Stored as read, unlike in DA_LINE, which stores one minus its value: 0.25 here stays 0.25.
    if (n >= 4) point.weight = cursor.GetFloat();
    if (n >= 5) point.looseness = cursor.GetFloat();
    if (n >= 6) point.maxDistance = cursor.GetFloat();
    AddPoint(line, point);
    return 1;
}

int32_t ReadDynamicAnime_DA_BONE_LINE_END(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr || c->state != DA_STATE_LINE) return 0;
    ClothPlan::BoneLine& line = c->line;
    // A finished line has at least two points and ends in the unnamed terminal point. On refusal
    // the state stays DA_STATE_LINE, so a missing DA_LINE_TERM can still be added and the line
    // ended again.
    if (line.points.size() < 2 || line.points.back().name[0] != '\0') return 0;
    ClothPlan::LinePoint& last = line.points.back();
    // The terminal point has no bone of its own, so it takes the name of its neighbour: A, B, TERM
    // gives it B. In a reversed line B, A, TERM it takes A, and the next step gives it full weight
    // as well.
    std::memcpy(last.name, line.points[line.points.size() - 2].name, kClothNameCapacity);
    if (line.reversed) last.weight = 1.0f;
    c->state = DA_STATE_NONE;
    c->baseBoneName[0] = '\0';
    // The line is copied into the setting only here, so binds can find a line by name only after
    // its end tag.
    if (c->setting != nullptr) c->setting->lines.push_back(line);
    return 1;
}

// ---- line binds ----

int32_t ReadDynamicAnime_DA_BONE_BIND_START(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    const char* name = cursor.GetString();
    if (c == nullptr || name == nullptr) return 0;
    c->state = DA_STATE_BIND;
    // A fresh LineBind clears flags, mode and line references left from the previous bind, because
    // the context reuses one object.
    c->bind = ClothPlan::LineBind();
    CopyClothName(c->bind.name, kClothNameCapacity, name);
    return 1;
}

namespace cloth_setting_detail {

bool ReadBindLines(CParamCursor& cursor, Context* c) {
    if (c == nullptr || c->state != DA_STATE_BIND) return false;
    const char* a = cursor.GetString();
    const char* b = cursor.GetString();
    if (a == nullptr || b == nullptr) return false;
    // Lines are looked up at once, so both must already be finished earlier in the file. An
    // unknown name is no refusal here: it gives a reference of kind 0, and DA_BONE_BIND_END then
    // drops the bind.
    c->bind.a = c->FindLine(a);
    c->bind.b = c->FindLine(b);
    // This overwrites a mode set earlier in the same bind, so a '|' or 'X' in DA_BONE_JOINT counts
    // only when it comes after this entry. The joint flags are left as they are.
    c->bind.mode = 0;
    return true;
}

}  // namespace cloth_setting_detail

int32_t ReadDynamicAnime_DA_BONE_BIND(CParamCursor& cursor) {
    return ReadBindLines(cursor, ContextOf(cursor)) ? 1 : 0;
}

int32_t ReadDynamicAnime_DA_BONE_BIND_SPRING(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    // Taken before the two line names are consumed, so n >= 3 means that a spring value follows
    // them.
    const uint32_t n = cursor.GetRemaining();
    if (!ReadBindLines(cursor, c)) return 0;
    // Must follow ReadBindLines, which sets the mode to 0.
    c->bind.mode = 3;
    if (n >= 3) c->bind.springValue = cursor.GetFloat();
    return 1;
}

int32_t ReadDynamicAnime_DA_BONE_JOINT(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr || c->state != DA_STATE_BIND) return 0;
    const char* pattern = cursor.GetString();
    if (pattern == nullptr) return 0;
    // Flags add up, also over several entries, while the mode is replaced, so the last of '|' and
    // 'X' wins. "-/X" gives flags 1 | 4 = 5 and mode 2. Other characters are skipped.
    for (const char* p = pattern; *p != '\0'; ++p) {
        switch (*p) {
            case '-': c->bind.jointFlags |= 1; break;
            case '+': c->bind.jointFlags |= 2; break;
            case '/': c->bind.jointFlags |= 4; break;
            case '\\': c->bind.jointFlags |= 8; break;
            case '|': c->bind.mode = 1; break;
            case 'X': c->bind.mode = 2; break;
            default: break;
        }
    }
    return 1;
}

int32_t ReadDynamicAnime_DA_BONE_BIND_END(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr || c->state != DA_STATE_BIND) return 0;
    c->state = DA_STATE_NONE;
    // A bind without any flag character gets the same flag as '-'. A pattern of just "X" therefore
    // ends as mode 2 with flags 1.
    if (c->bind.jointFlags == 0) c->bind.jointFlags = 1;
    // Kind 2 means that the line was found. A bind with an unresolved side is dropped quietly: the
    // state has already been closed and the entry still counts as read.
    if (c->bind.a.kind == 2 && c->bind.b.kind == 2 && c->setting != nullptr) c->setting->binds.push_back(c->bind);
    return 1;
}

// ---- collision shapes ----

int32_t ReadDynamicAnime_DA_COLLISION(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    // Shapes are accepted only between lines and binds; one placed inside an open block is
    // refused.
    if (c == nullptr || c->state != DA_STATE_NONE) return 0;
    const uint32_t n = cursor.GetRemaining();
    // Nine values are required: kind, bone, three for the center, three radii and the axis. A
    // tenth is the friction, otherwise 0.95.
    if (n < 9) return 0;
    const char* kind = cursor.GetString();
    const char* bone = cursor.GetString();
    if (kind == nullptr || bone == nullptr) return 0;
    ClothPlan::CollisionSetting setting;
    ClothPlan::Collision& shape = setting.collision;
    shape.kind = KindOfName(kind);
    // This form names its bone instead of giving a slot, so the slot stays at none and the name
    // travels with the setting.
    shape.boneSlot = -1;
    shape.groupMask = 0;
    if (!ReadShape(cursor, shape, true)) return 0;
    shape.friction = n >= 10 ? cursor.GetFloat() : 0.95f;
    CopyClothName(setting.boneName, kClothNameCapacity, bone);
    if (c->setting != nullptr) c->setting->collisions.push_back(setting);
    return 1;
}

int32_t ReadDynamicAnime_COLLISION_START(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    // A zero or negative count becomes 0, which leaves the group empty, and every COLLISION entry
    // is then refused by its capacity check.
    c->plan->AllocCollisions(count > 0 ? static_cast<uint32_t>(count) : 0u);
    c->collisionId = 0;
    return 1;
}

int32_t ReadDynamicAnime_COLLISION_ID(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr) return 0;
    // The id applies to each COLLISION entry that follows, until another id or start tag replaces
    // it. Id 3 gives the mask 1 << 2 = 4, while the starting value 0 gives no group.
    c->collisionId = cursor.GetInt();
    return 1;
}

int32_t ReadDynamicAnime_COLLISION(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr) return 0;
    const uint32_t n = cursor.GetRemaining();
    if (n < 9) return 0;
    const char* kind = cursor.GetString();
    if (kind == nullptr) return 0;
    const int32_t slot = cursor.GetInt();
    // Parsed into a temporary so that an entry with a bad axis neither touches a record nor uses
    // one up.
    ClothPlan::Collision shape{};
    if (!ReadShape(cursor, shape, false)) return 0;
    // The index advances even when the array is full; the check that follows keeps such an entry
    // from writing past the allocated records.
    const uint32_t index = c->collisionsUsed++;
    if (index >= c->plan->m_collisionCount) return 0;
    ClothPlan::Collision& record = c->plan->m_pCollisions[index];
    const int32_t named = KindOfName(kind);
    // An unknown kind word keeps the kind the record already holds, while the other fields are
    // still filled in.
    if (named != CLOTH_COLLISION_NONE) record.kind = named;
    record.boneSlot = slot;
    record.center = shape.center;
    record.radii = shape.radii;
    record.axis = shape.axis;
    record.friction = n >= 10 ? cursor.GetFloat() : 0.95f;
    // Group ids 1-32 name a bit; others name none.
    record.groupMask = c->collisionId > 0 && c->collisionId <= 32 ? 1u << (c->collisionId - 1) : 0u;
    return 1;
}

int32_t ReadDynamicAnime_COLLISION_END(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr) return 0;
    // AllocDirections frees its earlier group first, so a repeated end tag replaces the directions
    // instead of adding another block.
    c->plan->AllocDirections();
    c->plan->ComputeDirections();
    return 1;
}

int32_t ReadDynamicAnime_COL_POLY3_START(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    c->plan->AllocTriangles(count > 0 ? static_cast<uint32_t>(count) : 0u);
    // The new array is filled from its first slot, so the counter has to restart with it.
    c->trianglesUsed = 0;
    return 1;
}

int32_t ReadDynamicAnime_COL_POLY3(CParamCursor& cursor) {
    Context* c = ContextOf(cursor);
    if (c == nullptr || cursor.GetRemaining() < 3) return 0;
    const int32_t a = cursor.GetInt(), b = cursor.GetInt(), d = cursor.GetInt();
    return c->plan->AddTriangle(a, b, d, &c->trianglesUsed) ? 1 : 0;
}

// The chain forms refer to a table of double-vertex lines that this format never fills.
int32_t ReadDynamicAnime_COL_POLY3_CHAIN(CParamCursor&) {
    return 0;
}
int32_t ReadDynamicAnime_COL_POLY3_CHAIN_LR(CParamCursor&) {
    return 0;
}
int32_t ReadDynamicAnime_COL_POLY3_END(CParamCursor&) {
    return 1;
}

// Every check comes before the write, so a refused triangle leaves array, counter and count
// untouched. The counter is the next free slot: with 2 used and room for 3, the triangle goes to
// slot 2 and the count becomes 3.
bool ClothPlan::AddTriangle(int32_t a, int32_t b, int32_t c, int32_t* useCounter) {
    if (*useCounter < 0 || static_cast<uint32_t>(*useCounter) >= m_triangleArraySize) return false;
    for (int32_t k : {a, b, c}) {
        if (k < 0 || static_cast<uint32_t>(k) >= m_vertexCount) return false;
    }
    m_pTriangles[*useCounter] = Triangle{{a, b, c}};
    ++*useCounter;
    m_triangleCount = static_cast<uint32_t>(*useCounter);
    return true;
}

namespace cloth_setting_detail {

// A new tag needs a row here and its name in kDynamicAnimeTagNames. The rows are sorted during
// constant initialisation, so their written order is free; the zero row is the terminator.
constinit std::array g_dynamicAnimeRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"BIND_LOOP"_h, &ReadDynamicAnime_BIND_LOOP},
    {"COLLISION_START"_h, &ReadDynamicAnime_COLLISION_START},
    {"COLLISION_ID"_h, &ReadDynamicAnime_COLLISION_ID},
    {"COLLISION"_h, &ReadDynamicAnime_COLLISION},
    {"COLLISION_END"_h, &ReadDynamicAnime_COLLISION_END},
    {"COL_POLY3_START"_h, &ReadDynamicAnime_COL_POLY3_START},
    {"COL_POLY3"_h, &ReadDynamicAnime_COL_POLY3},
    {"COL_POLY3_CHAIN"_h, &ReadDynamicAnime_COL_POLY3_CHAIN},
    {"COL_POLY3_CHAIN_LR"_h, &ReadDynamicAnime_COL_POLY3_CHAIN_LR},
    {"COL_POLY3_END"_h, &ReadDynamicAnime_COL_POLY3_END},
    {"VELOCITY_MAX"_h, &ReadDynamicAnime_VELOCITY_MAX},
    {"GRAVITY"_h, &ReadDynamicAnime_GRAVITY},
    {"K"_h, &ReadDynamicAnime_K},
    {"AIR_RESIST"_h, &ReadDynamicAnime_AIR_RESIST},
    {"WIND"_h, &ReadDynamicAnime_WIND},
    {"DA_BONE_LINE_START"_h, &ReadDynamicAnime_DA_BONE_LINE_START},
    {"DA_BONE_LINE_END"_h, &ReadDynamicAnime_DA_BONE_LINE_END},
    {"DA_LINE"_h, &ReadDynamicAnime_DA_LINE},
    {"DA_LINE_TERM"_h, &ReadDynamicAnime_DA_LINE_TERM},
    {"DA_BASE_BONE"_h, &ReadDynamicAnime_DA_BASE_BONE},
    {"DA_BONE_BIND_START"_h, &ReadDynamicAnime_DA_BONE_BIND_START},
    {"DA_BONE_BIND_END"_h, &ReadDynamicAnime_DA_BONE_BIND_END},
    {"DA_BONE_BIND"_h, &ReadDynamicAnime_DA_BONE_BIND},
    {"DA_BONE_BIND_SPRING"_h, &ReadDynamicAnime_DA_BONE_BIND_SPRING},
    {"DA_BONE_JOINT"_h, &ReadDynamicAnime_DA_BONE_JOINT},
    {"DA_COLLISION"_h, &ReadDynamicAnime_DA_COLLISION},
    {"DA_SIM_SUBDIVION"_h, &ReadDynamicAnime_DA_SIM_SUBDIVION},
    {0, nullptr},
}));
constinit TagDispatchTable g_dynamicAnimeTable = MakeSortedTagTable(g_dynamicAnimeRows);
const char* const kDynamicAnimeTagNames[] = {
    "BIND_LOOP",          "COLLISION_START",     "COLLISION_ID",  "COLLISION",        "COLLISION_END",
    "COL_POLY3_START",    "COL_POLY3",           "COL_POLY3_CHAIN", "COL_POLY3_CHAIN_LR", "COL_POLY3_END",
    "VELOCITY_MAX",       "GRAVITY",             "K",             "AIR_RESIST",       "WIND",
    "DA_BONE_LINE_START", "DA_BONE_LINE_END",    "DA_LINE",       "DA_LINE_TERM",     "DA_BASE_BONE",
    "DA_BONE_BIND_START", "DA_BONE_BIND_END",    "DA_BONE_BIND",  "DA_BONE_BIND_SPRING", "DA_BONE_JOINT",
    "DA_COLLISION",       "DA_SIM_SUBDIVION",
};
// The extra one is the terminator row. Only the totals are compared, so a name that differs from
// its row is not noticed here.
static_assert(std::size(kDynamicAnimeTagNames) + 1 == std::size(g_dynamicAnimeRows));
TagCatalogueEntry g_dynamicAnimeCatalogue{"dynamic animation settings", &g_dynamicAnimeTable, kDynamicAnimeTagNames,
                                          static_cast<uint16_t>(std::size(kDynamicAnimeTagNames))};
const TagCatalogueRegistrar kDynamicAnimeRegistrar(g_dynamicAnimeCatalogue);

}  // namespace cloth_setting_detail

TagDispatchTable& GetDynamicAnimeTagTable() {
    return g_dynamicAnimeTable;
}

// ---- the two passes ----

void ClothPlan::BuildContext::Read(const void* data, uint32_t size) {
    // Empty data is not an error: no reader runs, and the build goes on with the values the
    // setting and the plan already have.
    if (data == nullptr || size == 0) return;
    CfgBinReader reader;
    reader.Open(data, size);
    reader.SetTagTable(GetDynamicAnimeTagTable());
    reader.SetUserData(this);
    reader.Walk();
}

ClothPlan::LineRef ClothPlan::BuildContext::FindLine(const char* name) const {
    if (setting != nullptr && name != nullptr) {
        for (size_t i = 0; i < setting->lines.size(); ++i) {
            // Stored names are cut to capacity - 1 characters, so only that many are compared and
            // an overlong name in a bind still finds its line. If the capacity were 4, "abcdef"
            // would match the stored "abc". Of two lines with the same name the first is found.
            if (std::strncmp(setting->lines[i].name, name, kClothNameCapacity - 1) == 0)
                return {2, static_cast<int32_t>(i)};
        }
    }
    return {0, -1};
}

const ClothPlan::BoneLine& ClothPlan::BuildContext::ResolveLine(const LineRef& ref) const {
    // A bad reference yields a shared line without points, so callers need no null check. A good
    // one yields a reference into the current setting, valid only as long as that setting keeps
    // the line.
    static const BoneLine kEmptyLine;
    if (ref.kind != 2 || setting == nullptr || ref.index < 0 || static_cast<size_t>(ref.index) >= setting->lines.size())
        return kEmptyLine;
    return setting->lines[ref.index];
}

void ClothPlan::BuildFromSetting(ClothPlan* instance, const void* data, uint32_t size, const IClothPlanModel* model,
                                 uint8_t areaId) {
    // Init keeps the owned blocks and the Alloc functions free what they find, so stale pointers
    // must go first. Nothing is freed here: an instance that still owns blocks has to be released
    // beforehand, or they are lost.
    instance->m_pBoneBlock = instance->m_pVertexBlock = instance->m_pVertexBindBlock = nullptr;
    instance->m_pSpringBlock = instance->m_pCollisionBlock = instance->m_pTriangleBlock = nullptr;
    instance->m_pDirectionBlock = nullptr;
    instance->Init();

    // First pass: the lines and shapes into S; what the plan-side tags make goes into a scratch
    // plan in the same area, released with it.
    Setting s;
    // Seeded after Init so that a file without a WIND entry passes the instance's own default to
    // Build.
    s.windScale = instance->m_windScale;
    {
        // Value initialisation gives the scratch plan null blocks, which Init would otherwise
        // leave undefined.
        ClothPlan scratch{};
        scratch.m_areaId = areaId;
        scratch.Init();
        BuildContext first;
        first.plan = &scratch;
        first.setting = &s;
        first.Read(data, size);
        // ClothPlan has no destructor, so leaving the scope would not give back what the readers
        // allocated.
        scratch.Release();
    }

    // Second pass: the plan-side tags act on the instance; the DA_ tags fill a setting of the
    // context's own, dropped with it.
    instance->m_areaId = areaId;
    // The DA_ readers run again in the second pass and need somewhere to write. Pointing them at s
    // would append every line, bind and shape a second time.
    Setting own;
    BuildContext second;
    second.plan = instance;
    second.model = model;
    second.setting = &own;
    second.Read(data, size);
    second.setting = &s;  // lines are resolved in S from here on
    second.Build(s);
}

}  // namespace varo
