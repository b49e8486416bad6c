// Collections from the text form and PXCL files around them (see pxcol_writer.h).
#include "tools/pxcol/pxcol_writer.h"

#include <cstring>
#include <sstream>
#include <utility>

#include "platform/physics/physics_sdk.h"

namespace varo::tools {
namespace {

using namespace plat::physics;

// Copies the value in this machine's byte order. The type of the argument sets how many bytes are
// written, so header fields must keep their exact widths, and the caller must have sized the
// buffer past at + sizeof(T). memcpy makes unaligned offsets fine.
template <class T>
void Put(std::vector<uint8_t>& out, size_t at, T value) {
    std::memcpy(out.data() + at, &value, sizeof(T));
}

// The shift works on a promoted int, so the cast is what drops the bits above 16: 48 (0x0030)
// becomes 0x3000.
uint16_t Swap16(uint16_t v) {
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}

// Builds a flat square at y = 0, centred on the origin, with (cells + 1) squared vertices and two
// triangles per cell. With 2 cells and size 4 the step is 2, the coordinates are -2, 0 and 2, and
// there are 9 vertices and 8 triangles. The cell count must not be zero, since the step divides by
// it; the text parser checks this.
TriangleMesh* GridMesh(uint32_t cells, float size, uint32_t attribute) {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    const float step = size / static_cast<float>(cells);
    const float half = size * 0.5f;
    for (uint32_t z = 0; z <= cells; ++z) {
        for (uint32_t x = 0; x <= cells; ++x) vertices.push_back({x * step - half, 0.0f, z * step - half});
    }
    for (uint32_t z = 0; z < cells; ++z) {
        for (uint32_t x = 0; x < cells; ++x) {
            // Vertices lie row by row along x, so the next row starts cells + 1 later. With 2
            // cells, the cell at x = 1, z = 0 has corners 1, 2, 4 and 5.
            const uint32_t a = z * (cells + 1) + x;
            const uint32_t b = a + 1;
            const uint32_t c = a + cells + 1;
            const uint32_t d = c + 1;
            // Counter-clockwise seen from above: the faces look up.
            for (uint32_t i : {a, c, b, b, c, d}) indices.push_back(i);
        }
    }
    std::vector<uint32_t> attributes;
    // One attribute per triangle, hence the division by three. Zero leaves the list empty.
    if (attribute != 0) attributes.assign(indices.size() / 3, attribute);
    return TriangleMesh::Create(std::move(vertices), std::move(indices), std::move(attributes));
}

TriangleMesh* BoxMesh(float hx, float hy, float hz) {
    std::vector<Vec3> v;
    // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // (hx, -hy, hz). The index table below relies on this numbering.
    for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? hx : -hx, (i & 2) ? hy : -hy, (i & 4) ? hz : -hz});
    // Two triangles per face; each is then wound so that it faces away from the centre.
    std::vector<uint32_t> idx = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    // The box surrounds the origin, so a triangle's centroid points outward and a normal against
    // it means the winding is inward. For half extents of 1, triangle 0, 1, 3 has normal (0, 0, 4)
    // and a centroid at z = -1; the dot product is -4, so it becomes 0, 3, 1.
    for (size_t t = 0; t < idx.size(); t += 3) {
        const Vec3 a = v[idx[t]];
        const Vec3 n = (v[idx[t + 1]] - a).Cross(v[idx[t + 2]] - a);
        const Vec3 centre = (a + v[idx[t + 1]] + v[idx[t + 2]]) * (1.0f / 3.0f);
        if (n.Dot(centre) < 0.0f) std::swap(idx[t + 1], idx[t + 2]);
    }
    return TriangleMesh::Create(std::move(v), std::move(idx));
}

// What the text made, released when the build ends.
struct Made {
    std::vector<Material*> materials;
    std::vector<TriangleMesh*> meshes;
    std::vector<RigidActor*> actors;
    // Users are released before what they use: actors first, then the meshes and materials their
    // shapes were made from.
    ~Made() {
        for (RigidActor* a : actors) a->Release();
        for (TriangleMesh* m : meshes) m->Release();
        for (Material* m : materials) m->Release();
    }
};

}  // namespace

// Lays out a 48-byte header, the filter rows, then the collection padded with zeros. Only the
// header and the filter words follow otherByteOrder; the collection's bytes are copied as they
// are.
std::vector<uint8_t> WritePxclImage(const std::vector<uint8_t>& collection, const std::vector<FilterRow>& filters,
                                    bool otherByteOrder) {
    constexpr uint32_t kHead = 48;
    const uint32_t filterBytes = static_cast<uint32_t>(filters.size() * 16);
    // Rounds up to a multiple of four: 10 bytes take 12. The header's size field keeps the
    // unpadded 10, while the data size counts the padding.
    const uint32_t collectionBytes = static_cast<uint32_t>((collection.size() + 3) / 4 * 4);
    std::vector<uint8_t> out(kHead + filterBytes + collectionBytes, 0);
    std::memcpy(out.data(), "PXCL", 4);
    uint16_t headerSize = 48;
    uint16_t version = 100;
    uint16_t dataOffset = kHead / 4;
    uint32_t dataSize = filterBytes + collectionBytes;
    uint32_t size = static_cast<uint32_t>(collection.size());
    // Offsets are stored in four-byte units, this one counted from the end of the header. Three
    // filter rows take 48 bytes, giving 12, so the collection starts at byte 96 of the file.
    uint16_t collectionOffset = static_cast<uint16_t>(filterBytes / 4);
    uint16_t filterOffset = 0;
    // Swapping comes after all the arithmetic, because these values are no longer usable as
    // numbers here.
    if (otherByteOrder) {
        headerSize = Swap16(headerSize);
        version = Swap16(version);
        dataOffset = Swap16(dataOffset);
        dataSize = __builtin_bswap32(dataSize);
        size = __builtin_bswap32(size);
        collectionOffset = Swap16(collectionOffset);
        filterOffset = Swap16(filterOffset);
    }
    Put(out, 0x04, headerSize);
    Put(out, 0x06, version);
    out[0x08] = otherByteOrder ? 1 : 0;
    out[0x09] = 1;
    Put(out, 0x0A, dataOffset);
    Put(out, 0x0C, dataSize);
    Put(out, 0x20, size);
    Put(out, 0x28, collectionOffset);
    Put(out, 0x2A, filterOffset);
    size_t at = kHead;
    for (const FilterRow& row : filters) {
        for (uint32_t w : row) {
            Put(out, at, otherByteOrder ? __builtin_bswap32(w) : w);
            at += 4;
        }
    }
    std::memcpy(out.data() + at, collection.data(), collection.size());
    return out;
}

// Reads one object per line and stops at the first bad one. Filter rows are appended to out as
// they are read, while the collection is set only on success, so callers should pass a fresh build
// and ignore it after a failure.
bool BuildPxcolFromText(const std::string& text, PxcolBuild* out, std::string* error) {
    // Declared before the collection so that it is destroyed after it; every early return also
    // releases what was made so far.
    Made made;
    Collection collection;
    std::istringstream lines(text);
    std::string line;
    uint32_t number = 0;
    auto fail = [&](const std::string& what) {
        if (error != nullptr) *error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so messages match the line numbers
        // of the text.
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        if (word == "material") {
            float sf = 0, df = 0, r = 0;
            if (!(in >> sf >> df >> r)) return fail("material needs three numbers");
            made.materials.push_back(new Material(sf, df, r));
            collection.Add(*made.materials.back());
        } else if (word == "gridmesh" || word == "boxmesh") {
            TriangleMesh* mesh = nullptr;
            if (word == "gridmesh") {
                uint32_t cells = 0;
                float size = 0;
                uint32_t attribute = 0;
                if (!(in >> cells >> size) || cells == 0 || cells > 1024 || !(size > 0))
                    return fail("gridmesh needs a cell count (1-1024) and a size");
                in >> attribute;
                // The attribute is optional: when the line ends early it stays 0 and the mesh gets
                // no attribute list.
                mesh = GridMesh(cells, size, attribute);
            } else {
                float hx = 0, hy = 0, hz = 0;
                if (!(in >> hx >> hy >> hz)) return fail("boxmesh needs three half extents");
                mesh = BoxMesh(hx, hy, hz);
            }
            // Checked before the mesh is stored, since the cleanup releases each entry without a
            // null test.
            if (mesh == nullptr) return fail("the mesh was refused");
            made.meshes.push_back(mesh);
            collection.Add(*mesh);
        } else if (word == "filter") {
            FilterRow row{};
            if (!(in >> row[0] >> row[1] >> row[2] >> row[3])) return fail("filter needs four words");
            out->filters.push_back(row);
        } else if (word == "static" || word == "dynamic") {
            std::string name;
            Vec3 p;
            std::string kind;
            if (!(in >> name >> p.x >> p.y >> p.z >> kind)) return fail("an actor needs a name, a position and a shape");
            // A shape takes the latest material above it, so the order of lines in the text
            // matters.
            if (made.materials.empty()) return fail("an actor needs a material before it");
            Geometry g;
            if (kind == "box") {
                if (!(in >> g.halfExtents.x >> g.halfExtents.y >> g.halfExtents.z)) return fail("box needs three numbers");
                g.type = GeometryType::kBox;
            } else if (kind == "sphere") {
                if (!(in >> g.radius)) return fail("sphere needs a radius");
                g.type = GeometryType::kSphere;
            } else if (kind == "capsule") {
                if (!(in >> g.radius >> g.halfHeight)) return fail("capsule needs a radius and a half height");
                g.type = GeometryType::kCapsule;
            } else if (kind == "mesh") {
                uint32_t index = 0;
                Vec3 s;
                // Mesh numbers start at 0 and count grid and box meshes together, in the order
                // they appear.
                if (!(in >> index >> s.x >> s.y >> s.z) || index >= made.meshes.size())
                    return fail("mesh needs a mesh number given before and a scale");
                g = Geometry::Mesh(made.meshes[index], s);
            } else {
                return fail("unknown shape '" + kind + "'");
            }
            RigidActor* actor = word == "static" ? static_cast<RigidActor*>(RigidStatic::Create(Pose{p}))
                                                 : static_cast<RigidActor*>(RigidDynamic::Create(Pose{p}));
            if (actor == nullptr) return fail("the position was refused");
            // Stored before the shape is attached, so an actor whose shape is refused is still
            // released.
            made.actors.push_back(actor);
            actor->SetOwnedName(name.c_str());
            if (actor->CreateShape(g, *made.materials.back(), kShapeSimulation | kShapeSceneQuery | kShapeVisualization) ==
                nullptr)
                return fail("the shape was refused");
            collection.Add(*actor);
        } else {
            return fail("unknown object '" + word + "'");
        }
    }
    SerializationRegistry registry;
    VectorOutputStream stream;
    // Must run while the made objects are alive, as the collection was filled with references to
    // them. A failure here reports the number of the last line read.
    if (!SerializeCollectionToBinary(stream, collection, registry)) return fail("the collection was not written");
    out->collection = std::move(stream.bytes);
    return true;
}

}  // namespace varo::tools
