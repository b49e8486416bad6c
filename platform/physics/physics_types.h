// plat::physics value types: vectors, quaternions and poses (a rotation, then a translation),
// the double-precision position of character controllers, the geometry records shapes are made
// from and the numbered kinds and flags the physics code was written against. Poses act on
// column vectors: world = q * local + p. Everything here is header-only and allocation-free.
#pragma once

#include <cmath>
#include <cstdint>

namespace plat::physics {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float LengthSq() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSq()); }
    // The unit vector, or (0, 0, 0) for a zero vector.
    Vec3 Normalized() const {
        const float l = Length();
        return l > 0.0f ? *this * (1.0f / l) : Vec3{};
    }
    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    bool operator==(const Vec3&) const = default;
};

// A controller's position (kept in double precision, as the game's large maps need).
struct ExtendedVec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    Vec3 ToFloat() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
};

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    // Hamilton product: applying the result is applying `o` first, then this.
    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Quat Conjugate() const { return {-x, -y, -z, w}; }
    Vec3 Rotate(const Vec3& v) const {
        const Vec3 u{x, y, z};
        const Vec3 t = u.Cross(v) * 2.0f;
        return v + t * w + u.Cross(t);
    }
    Vec3 RotateInv(const Vec3& v) const { return Conjugate().Rotate(v); }
    float MagnitudeSq() const { return x * x + y * y + z * z + w * w; }
    Quat Normalized() const {
        const float m = std::sqrt(MagnitudeSq());
        return m > 0.0f ? Quat{x / m, y / m, z / m, w / m} : Quat{};
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    // Unit within the tolerance the physics objects accept for poses.
    bool IsUnit() const { return IsFinite() && std::fabs(MagnitudeSq() - 1.0f) < 1e-3f; }
    static Quat FromAxisAngle(const Vec3& unitAxis, float angle) {
        const float s = std::sin(angle * 0.5f);
        return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(angle * 0.5f)};
    }
    bool operator==(const Quat&) const = default;
};

struct Pose {
    Quat q;
    Vec3 p;

    constexpr Pose() = default;
    constexpr Pose(const Vec3& position, const Quat& rotation = {}) : q(rotation), p(position) {}
    Vec3 Transform(const Vec3& v) const { return q.Rotate(v) + p; }
    Vec3 TransformInv(const Vec3& v) const { return q.RotateInv(v - p); }
    // This pose applied after `local`.
    Pose operator*(const Pose& local) const { return {Transform(local.p), q * local.q}; }
    Pose Inverse() const {
        const Quat c = q.Conjugate();
        return {c.Rotate(-p), c};
    }
    // A pose the physics objects accept: finite, with a unit rotation.
    bool IsValid() const { return p.IsFinite() && q.IsUnit(); }
    bool operator==(const Pose&) const = default;
};

// Concrete object kinds (Base::GetConcreteType).
inline constexpr uint16_t kConcreteTriangleMesh = 3;
inline constexpr uint16_t kConcreteRigidDynamic = 5;
inline constexpr uint16_t kConcreteRigidStatic = 6;
inline constexpr uint16_t kConcreteShape = 7;
inline constexpr uint16_t kConcreteMaterial = 8;

enum class GeometryType : uint32_t {
    kSphere = 0,
    kPlane = 1,
    kCapsule = 2,
    kBox = 3,
    kConvexMesh = 4,  // not made by this layer
    kTriangleMesh = 5,
    kHeightField = 6,  // not made by this layer
    kInvalid = 0xFFFFFFFFu,
};

class TriangleMesh;

// A shape's geometry. Sphere: radius. Capsule: radius and half height along its X axis. Box:
// half extents. Plane: the YZ plane of the shape's pose, solid on the -X side. Triangle mesh:
// the mesh, scaled by `scale` along the axes `scaleRotation` gives.
struct Geometry {
    GeometryType type = GeometryType::kInvalid;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    Vec3 halfExtents;
    TriangleMesh* mesh = nullptr;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Quat scaleRotation;

    static Geometry Sphere(float r) {
        Geometry g;
        g.type = GeometryType::kSphere;
        g.radius = r;
        return g;
    }
    static Geometry Capsule(float r, float halfH) {
        Geometry g;
        g.type = GeometryType::kCapsule;
        g.radius = r;
        g.halfHeight = halfH;
        return g;
    }
    static Geometry Box(const Vec3& half) {
        Geometry g;
        g.type = GeometryType::kBox;
        g.halfExtents = half;
        return g;
    }
    static Geometry Plane() {
        Geometry g;
        g.type = GeometryType::kPlane;
        return g;
    }
    static Geometry Mesh(TriangleMesh* m, const Vec3& s = {1.0f, 1.0f, 1.0f}, const Quat& sr = {}) {
        Geometry g;
        g.type = GeometryType::kTriangleMesh;
        g.mesh = m;
        g.scale = s;
        g.scaleRotation = sr;
        return g;
    }
    // Positive finite sizes (a mesh: present, non-zero scale).
    bool IsValid() const;
};

// Shape flags.
inline constexpr uint32_t kShapeSimulation = 0x1;
inline constexpr uint32_t kShapeSceneQuery = 0x2;
inline constexpr uint32_t kShapeTrigger = 0x4;
inline constexpr uint32_t kShapeVisualization = 0x8;

// Actor type flags for enumeration (Scene::GetActors).
inline constexpr uint32_t kActorStatic = 0x1;
inline constexpr uint32_t kActorDynamic = 0x2;

// Scene flags.
inline constexpr uint32_t kSceneActiveTransforms = 0x2;
inline constexpr uint32_t kSceneKinematicStaticPairs = 0x20;
inline constexpr uint32_t kSceneKinematicPairs = 0x40;

// The record a shape carries for the game's surface data (its attribute words, two values and a
// memory area id); meshes may give each triangle its own words instead.
struct ShapeAttributes {
    uint32_t words[4] = {};
    float values[2] = {};
    uint32_t areaId = 0;
};

inline bool Geometry::IsValid() const {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    switch (type) {
        case GeometryType::kSphere:
            return positive(radius);
        case GeometryType::kCapsule:
            return positive(radius) && std::isfinite(halfHeight) && halfHeight >= 0.0f;
        case GeometryType::kBox:
            return positive(halfExtents.x) && positive(halfExtents.y) && positive(halfExtents.z);
        case GeometryType::kPlane:
            return true;
        case GeometryType::kTriangleMesh:
            return mesh != nullptr && scale.IsFinite() && scale.x != 0.0f && scale.y != 0.0f && scale.z != 0.0f &&
                   scaleRotation.IsUnit();
        default:
            return false;
    }
}

}  // namespace plat::physics
