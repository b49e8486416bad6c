// Our binary formats: cooked meshes ("TMSH") and collections ("PXCB", platform tag "W_64" at byte
// 16). A collection is a 32-byte header and one record per object: u16 concrete type, u16 0, u32
// payload bytes, the payload. Records are written after everything they refer to, so a reference
// (an object index) always points backwards; the reader refuses anything else.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/physics/physics_sdk.h"
#include "platform/physics/physics_serial_internal.h"

namespace plat::physics {
namespace serial {

namespace {
constexpr uint32_t kMeshFlag16 = 0x1;
constexpr uint32_t kMeshFlagAttributes = 0x2;
}  // namespace

// A 24-byte header of six words comes first, then 12 bytes per vertex, the indices, padding to
// four bytes and one attribute word per triangle. Three vertices and one 16-bit triangle with an
// attribute give 24 + 36 + 6 = 66, padded to 68, plus 4 = 72 bytes. ReadMesh takes the fields in
// the same order, so the two must change together.
void WriteMesh(Writer& w, const MeshImage& mesh) {
    const uint32_t triangles = static_cast<uint32_t>(mesh.indices.size() / 3);
    w.Put(kMeshMagic);
    w.Put(uint32_t{1});
    w.Put(static_cast<uint32_t>(mesh.vertices.size()));
    w.Put(triangles);
    w.Put((mesh.indices16 ? kMeshFlag16 : 0u) | (mesh.attributes.empty() ? 0u : kMeshFlagAttributes));
    w.Put(uint32_t{0});
    for (const Vec3& v : mesh.vertices) {
        w.Put(v.x);
        w.Put(v.y);
        w.Put(v.z);
    }
    for (uint32_t index : mesh.indices) {
        if (mesh.indices16) {
            w.Put(static_cast<uint16_t>(index));
        } else {
            w.Put(index);
        }
    }
    w.Align4();
    for (uint32_t a : mesh.attributes) w.Put(a);
}

bool ReadMesh(Reader& r, MeshImage* mesh) {
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    uint32_t flags = 0;
    uint32_t reserved = 0;
    if (!r.Get(&magic) || !r.Get(&version) || !r.Get(&vertexCount) || !r.Get(&triangleCount) || !r.Get(&flags) ||
        !r.Get(&reserved))
        return false;
    if (magic != kMeshMagic || version != 1 || vertexCount < 3 || triangleCount == 0) return false;
    mesh->indices16 = (flags & kMeshFlag16) != 0;
    // Worked out in 64 bits because the counts come from the data: 0x80000000 triangles at 6 bytes
    // each would wrap to 0 in 32 bits and pass the size test. Padding is not counted; Align4 and
    // the later reads have their own checks.
    const uint64_t indexBytes = uint64_t{triangleCount} * 3 * (mesh->indices16 ? 2 : 4);
    const uint64_t need = uint64_t{vertexCount} * 12 + indexBytes +
                          ((flags & kMeshFlagAttributes) != 0 ? uint64_t{triangleCount} * 4 : 0);
    if (need > r.Remaining()) return false;  // before anything is sized from the counts
    mesh->vertices.resize(vertexCount);
    for (Vec3& v : mesh->vertices) {
        if (!r.Get(&v.x) || !r.Get(&v.y) || !r.Get(&v.z)) return false;
    }
    mesh->indices.resize(uint64_t{triangleCount} * 3);
    for (uint32_t& index : mesh->indices) {
        if (mesh->indices16) {
            uint16_t v = 0;
            if (!r.Get(&v)) return false;
            index = v;
        } else if (!r.Get(&index)) {
            return false;
        }
        if (index >= vertexCount) return false;
    }
    if (!r.Align4()) return false;
    if ((flags & kMeshFlagAttributes) != 0) {
        mesh->attributes.resize(triangleCount);
        for (uint32_t& a : mesh->attributes) {
            if (!r.Get(&a)) return false;
        }
    }
    return true;
}

MeshImage ImageOf(const TriangleMesh& mesh) {
    MeshImage image;
    image.vertices.assign(mesh.GetVertices(), mesh.GetVertices() + mesh.GetNbVertices());
    image.indices16 = mesh.Has16BitIndices();
    image.indices.resize(uint64_t{mesh.GetNbTriangles()} * 3);
    for (uint32_t t = 0; t < mesh.GetNbTriangles(); ++t) mesh.GetTriangle(t, &image.indices[t * 3]);
    image.attributes = mesh.GetAttributes();
    return image;
}

TriangleMesh* MakeMesh(MeshImage mesh) {
    if (mesh.indices16) {
        // Narrowing to 16 bits loses nothing, since ReadMesh read these indices as 16-bit values
        // in the first place.
        std::vector<uint16_t> indices(mesh.indices.begin(), mesh.indices.end());
        return TriangleMesh::Create16(std::move(mesh.vertices), std::move(indices), std::move(mesh.attributes));
    }
    return TriangleMesh::Create(std::move(mesh.vertices), std::move(mesh.indices), std::move(mesh.attributes));
}

}  // namespace serial

namespace {

using serial::Reader;
using serial::Writer;

constexpr uint32_t kCollectionMagic = 0x42435850u;  // "PXCB"
constexpr uint32_t kCollectionVersion = 1;
// These limits are applied when reading, so a bad count is refused before the loops and
// allocations it would drive.
constexpr uint32_t kMaxShapeMaterials = 64;
constexpr uint32_t kMaxNameLength = 4096;
constexpr uint32_t kMaxActorShapes = 4096;

void PutPose(Writer& w, const Pose& p) {
    for (float f : {p.q.x, p.q.y, p.q.z, p.q.w, p.p.x, p.p.y, p.p.z}) w.Put(f);
}
bool GetPose(Reader& r, Pose* p) {
    return r.Get(&p->q.x) && r.Get(&p->q.y) && r.Get(&p->q.z) && r.Get(&p->q.w) && r.Get(&p->p.x) &&
           r.Get(&p->p.y) && r.Get(&p->p.z);
}
void PutFilter(Writer& w, const FilterData& f) {
    for (uint32_t v : {f.word0, f.word1, f.word2, f.word3}) w.Put(v);
}
bool GetFilter(Reader& r, FilterData* f) {
    return r.Get(&f->word0) && r.Get(&f->word1) && r.Get(&f->word2) && r.Get(&f->word3);
}
bool GetVec(Reader& r, Vec3* v) {
    return r.Get(&v->x) && r.Get(&v->y) && r.Get(&v->z);
}

// Writes one record. The payload is built in its own Writer first, because its length goes ahead
// of it and because Align4 then counts from the payload's start, as it does in the reader made for
// each record. Every object it refers to must already have its final index.
void WriteObject(Writer& w, Base& object, const std::unordered_map<const Base*, int32_t>& index) {
    // Gives the record number of an object, or -1 for one that has none, which RefAs turns back
    // into null.
    auto ref = [&](const Base* o) -> int32_t {
        auto it = index.find(o);
        return it != index.end() ? it->second : -1;
    };
    Writer p;
    switch (object.GetConcreteType()) {
        case kConcreteMaterial: {
            auto& m = static_cast<Material&>(object);
            p.Put(m.GetStaticFriction());
            p.Put(m.GetDynamicFriction());
            p.Put(m.GetRestitution());
            break;
        }
        case kConcreteTriangleMesh:
            serial::WriteMesh(p, serial::ImageOf(static_cast<TriangleMesh&>(object)));
            break;
        case kConcreteShape: {
            auto& s = static_cast<Shape&>(object);
            const Geometry& g = s.GetGeometry();
            p.Put(static_cast<uint32_t>(g.type));
            p.Put(g.radius);
            p.Put(g.halfHeight);
            for (float f : {g.halfExtents.x, g.halfExtents.y, g.halfExtents.z, g.scale.x, g.scale.y, g.scale.z,
                            g.scaleRotation.x, g.scaleRotation.y, g.scaleRotation.z, g.scaleRotation.w})
                p.Put(f);
            // Shapes without a mesh store -1 here; ReadShape uses this field only for triangle
            // meshes.
            p.Put(ref(g.mesh));
            p.Put(s.GetNbMaterials());
            for (uint32_t i = 0; i < s.GetNbMaterials(); ++i) p.Put(ref(s.GetMaterial(i)));
            PutPose(p, s.GetLocalPose());
            PutFilter(p, s.GetSimulationFilterData());
            PutFilter(p, s.GetQueryFilterData());
            p.Put(s.GetFlags());
            const ShapeAttributes& a = s.GetAttributes();
            for (uint32_t v : a.words) p.Put(v);
            p.Put(a.values[0]);
            p.Put(a.values[1]);
            p.Put(a.areaId);
            break;
        }
        case kConcreteRigidStatic:
        case kConcreteRigidDynamic: {
            auto& a = static_cast<RigidActor&>(object);
            p.Put(static_cast<uint32_t>(a.GetConcreteType()));
            PutPose(p, a.GetPoseInternal());
            const std::string name = a.GetName() != nullptr ? a.GetName() : "";
            p.Put(static_cast<uint32_t>(name.size()));
            p.PutBytes(name.data(), name.size());
            // The name starts at offset 36 (4 type, 28 pose, 4 length), so five letters end at 41
            // and are padded to 44.
            p.Align4();
            p.Put(a.GetNbShapes());
            for (uint32_t i = 0; i < a.GetNbShapes(); ++i) p.Put(ref(a.GetShape(i)));
            if (a.IsDynamic()) {
                auto& d = static_cast<RigidDynamic&>(a);
                p.Put(d.GetMass());
                p.Put(uint32_t{d.IsKinematic() ? 1u : 0u});
                const Vec3 lin = d.GetLinearVelocity();
                const Vec3 ang = d.GetAngularVelocity();
                for (float f : {lin.x, lin.y, lin.z, ang.x, ang.y, ang.z}) p.Put(f);
            }
            break;
        }
        default:
            return;
    }
    // An 8-byte record header: type, zero, payload length. A material has 12 payload bytes, so its
    // record takes 20.
    w.Put(object.GetConcreteType());
    w.Put(uint16_t{0});
    w.Put(static_cast<uint32_t>(p.bytes.size()));
    w.PutBytes(p.bytes.data(), p.bytes.size());
}

// The objects a record refers to.
std::vector<Base*> DependenciesOf(Base& object) {
    // This must list every object WriteObject stores a reference to. One left out might be
    // numbered after its user, and RefAs would then refuse the reference. Materials and meshes
    // refer to nothing and give an empty list.
    std::vector<Base*> out;
    if (object.IsKindOf(ObjectKind::kRigidActor)) {
        auto& a = static_cast<RigidActor&>(object);
        for (uint32_t i = 0; i < a.GetNbShapes(); ++i) out.push_back(a.GetShape(i));
    } else if (object.IsKindOf(ObjectKind::kShape)) {
        auto& s = static_cast<Shape&>(object);
        if (s.GetGeometry().mesh != nullptr) out.push_back(s.GetGeometry().mesh);
        for (uint32_t i = 0; i < s.GetNbMaterials(); ++i) out.push_back(s.GetMaterial(i));
    }
    return out;
}

// What was made so far, given back on a failure.
struct Made {
    // Entry i came from record i, so a reference stored in the data is directly a position in this
    // list.
    std::vector<Base*> objects;
    void Discard() {
        // Asked before any release: an actor's release may destroy the shapes it holds.
        std::vector<RefCounted*> shared;
        for (Base* o : objects) {
            if (o->IsKindOf(ObjectKind::kActor)) continue;
            auto* counted = static_cast<RefCounted*>(o);
            if (counted->IsReleasable() || counted->IsCollectionOwned()) shared.push_back(counted);
        }
        for (Base* o : objects) {
            if (o->IsKindOf(ObjectKind::kActor)) o->Release();
        }
        for (RefCounted* o : shared) o->ReleaseFromCollection();
        objects.clear();
    }
};

template <class T>
T* RefAs(const Made& made, int32_t index, uint32_t current, ObjectKind kind) {
    // One object is added per record, so the list holds as many entries as current says and this
    // test is also the bounds check. For record 2, references 0 and 1 pass, while -1, 2 and 3 give
    // null.
    if (index < 0 || static_cast<uint32_t>(index) >= current) return nullptr;
    Base* o = made.objects[static_cast<size_t>(index)];
    // The kind is tested before the cast, so a material slot that names a mesh gives null and not
    // a mistyped pointer.
    return o->IsKindOf(kind) ? static_cast<T*>(o) : nullptr;
}

// Reads the fields in the order WriteObject puts them and makes the shape last, so each earlier
// return has nothing to release. The materials and mesh it found stay in the list, which the
// caller discards on failure.
Base* ReadShape(Reader& r, const Made& made, uint32_t current) {
    uint32_t type = 0;
    Geometry g;
    int32_t meshRef = -1;
    uint32_t materialCount = 0;
    if (!r.Get(&type) || !r.Get(&g.radius) || !r.Get(&g.halfHeight) || !GetVec(r, &g.halfExtents) ||
        !GetVec(r, &g.scale) || !r.Get(&g.scaleRotation.x) || !r.Get(&g.scaleRotation.y) ||
        !r.Get(&g.scaleRotation.z) || !r.Get(&g.scaleRotation.w) || !r.Get(&meshRef) || !r.Get(&materialCount))
        return nullptr;
    g.type = static_cast<GeometryType>(type);
    if (materialCount == 0 || materialCount > kMaxShapeMaterials) return nullptr;
    std::vector<Material*> materials;
    for (uint32_t i = 0; i < materialCount; ++i) {
        int32_t ref = -1;
        if (!r.Get(&ref)) return nullptr;
        Material* m = RefAs<Material>(made, ref, current, ObjectKind::kMaterial);
        if (m == nullptr) return nullptr;
        materials.push_back(m);
    }
    if (g.type == GeometryType::kTriangleMesh) {
        g.mesh = RefAs<TriangleMesh>(made, meshRef, current, ObjectKind::kTriangleMesh);
        if (g.mesh == nullptr) return nullptr;
    }
    Pose local;
    FilterData sim;
    FilterData query;
    uint32_t flags = 0;
    ShapeAttributes attributes;
    if (!GetPose(r, &local) || !GetFilter(r, &sim) || !GetFilter(r, &query) || !r.Get(&flags)) return nullptr;
    for (uint32_t& v : attributes.words) {
        if (!r.Get(&v)) return nullptr;
    }
    if (!r.Get(&attributes.values[0]) || !r.Get(&attributes.values[1]) || !r.Get(&attributes.areaId)) return nullptr;
    if (!local.IsValid()) return nullptr;
    Shape* shape = Shape::Create(g, materials.data(), materialCount, flags, false);
    if (shape == nullptr) return nullptr;
    shape->SetLocalPose(local);
    shape->SetSimulationFilterData(sim);
    shape->SetQueryFilterData(query);
    shape->SetAttributes(attributes);
    return shape;
}

// Checks the whole record before it makes the actor, so a refusal leaves no half-built actor and
// no shape attached. For a static actor the payload ends after the shape references; a dynamic one
// adds mass, a kinematic flag and two velocities.
Base* ReadActor(Reader& r, const Made& made, uint32_t current, uint16_t kind) {
    uint32_t type = 0;
    Pose pose;
    uint32_t nameLength = 0;
    if (!r.Get(&type) || type != kind || !GetPose(r, &pose) || !r.Get(&nameLength)) return nullptr;
    // Tested before the string is sized, so a length larger than the record cannot cause a large
    // allocation.
    if (nameLength > kMaxNameLength || nameLength > r.Remaining()) return nullptr;
    std::string name(nameLength, '\0');
    uint32_t shapeCount = 0;
    if (!r.GetBytes(name.data(), nameLength) || !r.Align4() || !r.Get(&shapeCount)) return nullptr;
    // SetOwnedName gets a C string, so a zero byte inside the name would cut it short; such a name
    // is refused.
    if (shapeCount > kMaxActorShapes || name.find('\0') != std::string::npos) return nullptr;
    std::vector<Shape*> shapes;
    for (uint32_t i = 0; i < shapeCount; ++i) {
        int32_t ref = -1;
        if (!r.Get(&ref)) return nullptr;
        Shape* s = RefAs<Shape>(made, ref, current, ObjectKind::kShape);
        // GetActor catches a shape that an earlier actor has taken. Shapes are attached only after
        // this loop, so a repeat within one list, such as references 3 and 3, needs the count.
        if (s == nullptr || s->GetActor() != nullptr || std::count(shapes.begin(), shapes.end(), s) != 0)
            return nullptr;
        shapes.push_back(s);
    }
    RigidActor* actor = nullptr;
    if (kind == kConcreteRigidDynamic) {
        float mass = 1.0f;
        uint32_t kinematic = 0;
        Vec3 lin;
        Vec3 ang;
        if (!r.Get(&mass) || !r.Get(&kinematic) || !GetVec(r, &lin) || !GetVec(r, &ang)) return nullptr;
        RigidDynamic* d = RigidDynamic::Create(pose);
        if (d == nullptr) return nullptr;
        d->SetMass(mass);
        d->SetKinematic(kinematic != 0);
        d->SetLinearVelocity(lin, false);
        d->SetAngularVelocity(ang, false);
        actor = d;
    } else {
        actor = RigidStatic::Create(pose);
        if (actor == nullptr) return nullptr;
    }
    if (nameLength != 0) actor->SetOwnedName(name.c_str());
    // The actor's shapes are its own: the collection's hold on them goes.
    for (Shape* s : shapes) {
        // Attached first, released second: the actor must hold the shape before the collection
        // lets go, or the shape could be destroyed in between.
        actor->AttachShape(*s);
        s->ReleaseFromCollection();
    }
    return actor;
}

}  // namespace

// Numbers the objects, writes a header and then the records in that numbering, all in memory, and
// hands the stream one block. The collection passed in may grow, because it is completed first.
bool SerializeCollectionToBinary(OutputStream& out, Collection& collection, SerializationRegistry&) {
    collection.Complete();
    std::vector<Base*> order;
    std::unordered_map<const Base*, int32_t> index;
    // Depth first, with an object numbered after all it depends on. An actor with one shape and
    // one material gives material 0, shape 1, actor 2. An object reached twice keeps its first
    // number.
    std::function<void(Base*)> visit = [&](Base* o) {
        if (index.count(o) != 0) return;
        // Marked before the descent so that a loop of references would end here and not recurse
        // forever.
        index[o] = -2;  // in progress
        for (Base* d : DependenciesOf(*o)) visit(d);
        index[o] = static_cast<int32_t>(order.size());
        order.push_back(o);
    };
    for (uint32_t i = 0; i < collection.GetNbObjects(); ++i) visit(collection.GetObject(i));
    Writer w;
    w.Put(kCollectionMagic);
    w.Put(kCollectionVersion);
    w.Put(static_cast<uint32_t>(order.size()));
    w.Put(uint32_t{0});  // the total size, set below
    w.Put(kCollectionPlatformTag);
    w.Put(uint32_t{0});
    w.Put(uint32_t{0});
    w.Put(uint32_t{0});
    for (Base* o : order) WriteObject(w, *o, index);
    const uint32_t total = static_cast<uint32_t>(w.bytes.size());
    // The total is the fourth word, at byte 12, and is known only once all records are written.
    std::memcpy(w.bytes.data() + 12, &total, 4);
    return out.Write(w.bytes.data(), total) == total;
}

// Accepts or refuses the block as a whole: any bad record discards everything made before it.
// Records are read in order, since each may refer only to earlier ones. A block with no records
// gives an empty collection, not null.
Collection* CreateCollectionFromBinary(const void* memory, uint32_t size, SerializationRegistry&) {
    if (memory == nullptr || reinterpret_cast<uintptr_t>(memory) % kCollectionAlignment != 0 ||
        size < kCollectionHeaderSize)
        return nullptr;
    Reader header(static_cast<const uint8_t*>(memory), size);
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t count = 0;
    uint32_t total = 0;
    uint32_t tag = 0;
    if (!header.Get(&magic) || !header.Get(&version) || !header.Get(&count) || !header.Get(&total) ||
        !header.Get(&tag))
        return nullptr;
    // Each record has at least its 8-byte header, which bounds the count: a total of 52 leaves 20
    // bytes, so at most 2 records. The block may be larger than total; bytes past it are not read.
    if (magic != kCollectionMagic || version != kCollectionVersion || tag != kCollectionPlatformTag ||
        total < kCollectionHeaderSize || total > size || count > (total - kCollectionHeaderSize) / 8)
        return nullptr;
    Reader r(static_cast<const uint8_t*>(memory) + kCollectionHeaderSize, total - kCollectionHeaderSize);
    Made made;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t kind = 0;
        uint16_t pad = 0;
        uint32_t bytes = 0;
        if (!r.Get(&kind) || !r.Get(&pad) || !r.Get(&bytes) || bytes > r.Remaining()) {
            made.Discard();
            return nullptr;
        }
        // Confines the record to its own payload, so a damaged one cannot read into the next. For
        // the first record the position is 8 and the payload begins at byte 40.
        Reader record(static_cast<const uint8_t*>(memory) + kCollectionHeaderSize + r.Position(), bytes);
        r.Skip(bytes);
        Base* object = nullptr;
        switch (kind) {
            case kConcreteMaterial: {
                float sf = 0;
                float df = 0;
                float rest = 0;
                if (record.Get(&sf) && record.Get(&df) && record.Get(&rest)) object = new Material(sf, df, rest);
                break;
            }
            case kConcreteTriangleMesh: {
                serial::MeshImage image;
                if (serial::ReadMesh(record, &image)) object = serial::MakeMesh(std::move(image));
                break;
            }
            case kConcreteShape:
                object = ReadShape(record, made, i);
                break;
            case kConcreteRigidStatic:
            case kConcreteRigidDynamic:
                object = ReadActor(record, made, i, kind);
                break;
            default:
                break;
        }
        if (object == nullptr) {
            made.Discard();
            return nullptr;
        }
        // What the collection made is its own (an actor's shapes are the actor's).
        if (!object->IsKindOf(ObjectKind::kActor) && object->IsReleasable())
            static_cast<RefCounted*>(object)->SetCollectionOwned();
        // Pushed once per record and only when it succeeded, which keeps list positions equal to
        // record numbers for RefAs.
        made.objects.push_back(object);
    }
    // Made only after every record has succeeded, so the failure paths above have no collection to
    // free.
    auto* collection = new Collection();
    for (Base* o : made.objects) collection->Add(*o);
    return collection;
}

}  // namespace plat::physics
