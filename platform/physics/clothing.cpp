// Our cloth runtime: parameter objects, the asset file format, assets, actors that skin their mesh,
// render proxies, the clothing scene and the SDK object (see clothing.h).
#include "platform/physics/clothing.h"

#include <cstring>

#include "platform/physics/physics_scene.h"
#include "platform/physics/physics_serial_internal.h"

namespace plat::physics {
namespace {

constexpr uint32_t kAssetMagic = 0x414C4356u;  // "VCLA"
// The head is eight 32-bit words: magic, version, object count, total size and four that are
// written as zero. The limits below bound what ReadClothing and GetString allocate from counts
// found in a file. WriteClothingAssetFile does not check them, so its callers must keep within
// them or the result will not load.
constexpr uint32_t kAssetHead = 32;
constexpr uint32_t kMaxBones = 4096;
constexpr uint32_t kMaxSubmeshes = 256;
constexpr uint32_t kMaxChannels = 64;
constexpr uint32_t kMaxNameLength = 1024;

const float kIdentity16[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Column-major 4x4 (element (r, c) at [c * 4 + r]) applied to a point or a direction.
Vec3 MulPoint(const float* m, const Vec3& v) {
    // The translation sits in elements 12 to 14. The bottom row is ignored and nothing is divided
    // by w, so the matrix must be affine.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]};
}
// Leaves the translation out, so moving a bone does not alter a normal. A scaled matrix changes
// the length of the result, which is why UpdateState normalizes its sum.
Vec3 MulDir(const float* m, const Vec3& v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}
// Computes a · b, which applies b to a vector first and a second. Elements of out are written
// while a and b are still being read, so out must not overlap either input.
void Mul44(const float* a, const float* b, float* out) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
    }
}
// The inverse of a rigid or scaled 3x4 given in rows of four, as a column-major 4x4.
void InverseBind(const float rows[12], float out[16]) {
    // Inverts the upper 3x3 as its adjugate over the determinant, then derives the translation
    // from it. For a scale of 2 with x translation 4, det is 8, the diagonal of the inverse is 4 /
    // 8 = 0.5 and the new x translation is -(0.5 * 4) = -2, so a point at 6 goes back to 1.
    const float a = rows[0], b = rows[1], c = rows[2], d = rows[4], e = rows[5], f = rows[6], g = rows[8],
                h = rows[9], i = rows[10];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    std::memcpy(out, kIdentity16, sizeof kIdentity16);
    // A matrix that flattens space has no inverse. The identity copied above is then the result,
    // translation included, and the division below is avoided.
    if (det == 0.0f) return;
    const float s = 1.0f / det;
    const float inv[9] = {(e * i - f * h) * s, (c * h - b * i) * s, (b * f - c * e) * s,
                          (f * g - d * i) * s, (a * i - c * g) * s, (c * d - a * f) * s,
                          (d * h - e * g) * s, (b * g - a * h) * s, (a * e - b * d) * s};
    const float t[3] = {rows[3], rows[7], rows[11]};
    for (int r = 0; r < 3; ++r) {
        // inv is in rows and out in columns, so the indices swap here.
        for (int cc = 0; cc < 3; ++cc) out[cc * 4 + r] = inv[r * 3 + cc];
        out[12 + r] = -(inv[r * 3 + 0] * t[0] + inv[r * 3 + 1] * t[1] + inv[r * 3 + 2] * t[2]);
    }
}

// Stores the length, the bytes without a terminator, then padding to a four-byte boundary: "hip"
// takes 4 + 3 + 1 = 8 bytes. GetString must mirror this exactly.
void PutString(serial::Writer& w, const std::string& s) {
    w.Put(static_cast<uint32_t>(s.size()));
    w.PutBytes(s.data(), s.size());
    w.Align4();
}
bool GetString(serial::Reader& r, std::string* out) {
    uint32_t length = 0;
    // The length is checked before the resize, so a damaged count cannot cause a huge allocation.
    if (!r.Get(&length) || length > kMaxNameLength || length > r.Remaining()) return false;
    out->resize(length);
    return r.GetBytes(out->data(), length) && r.Align4();
}

// Parses one record's payload in the order WriteClothingAssetFile puts it. On false, data may be
// partly filled and must be dropped, as Deserialize does. The index checks here are what later
// code relies on when it addresses bones and vertices.
bool ReadClothing(serial::Reader& r, ClothingAssetData* data) {
    uint32_t boneCount = 0;
    if (!r.Get(&boneCount) || boneCount > kMaxBones) return false;
    data->bones.resize(boneCount);
    for (ClothingBone& bone : data->bones) {
        // internalIndex selects the slot in the skinning array of UpdateState, which has one slot
        // per bone, so it has to be below boneCount.
        if (!GetString(r, &bone.name) || !r.Get(&bone.internalIndex) || bone.internalIndex >= boneCount) return false;
        for (float& v : bone.bind) {
            if (!r.Get(&v)) return false;
        }
    }
    uint32_t submeshCount = 0;
    if (!r.Get(&submeshCount) || submeshCount > kMaxSubmeshes) return false;
    data->submeshes.resize(submeshCount);
    for (ClothingSubmesh& sub : data->submeshes) {
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        if (!GetString(r, &sub.material) || !r.Get(&vertexCount) || !r.Get(&indexCount)) return false;
        constexpr uint64_t kVertexBytes = 12 + 12 + 8 + 8 + 16;
        // Checks that the vertices and indices fit in what is left before allocating them. At 56
        // bytes a vertex, 3 vertices and 3 indices need 3 * 56 + 3 * 4 = 180 bytes. The 64-bit
        // products keep large counts from wrapping to a small size. Indices must form whole
        // triangles.
        if (uint64_t{vertexCount} * kVertexBytes + uint64_t{indexCount} * 4 > r.Remaining() || indexCount % 3 != 0)
            return false;
        sub.vertices.resize(vertexCount);
        for (ClothingVertex& v : sub.vertices) {
            bool ok = r.Get(&v.position.x) && r.Get(&v.position.y) && r.Get(&v.position.z) && r.Get(&v.normal.x) &&
                      r.Get(&v.normal.y) && r.Get(&v.normal.z) && r.Get(&v.uv[0]) && r.Get(&v.uv[1]);
            // All four bone slots must name an existing bone, even those with zero weight. A
            // submesh with vertices is therefore rejected when the asset has no bones. Once ok is
            // false, the short circuit stops further reads.
            for (uint16_t& b : v.bones) ok = ok && r.Get(&b) && b < boneCount;
            for (float& wgt : v.weights) ok = ok && r.Get(&wgt);
            if (!ok) return false;
        }
        sub.indices.resize(indexCount);
        for (uint32_t& index : sub.indices) {
            if (!r.Get(&index) || index >= vertexCount) return false;
        }
    }
    // The named channels follow when the object has more to read.
    if (r.Remaining() == 0) return true;
    uint32_t channelCount = 0;
    if (!r.Get(&channelCount) || channelCount > kMaxChannels) return false;
    data->channels.resize(channelCount);
    for (ClothingChannel& channel : data->channels) {
        uint32_t format = 0;
        if (!GetString(r, &channel.name) || !r.Get(&format) || !r.Get(&channel.count)) return false;
        // The code is stored in 32 bits but used as 8. Without the range test 0x12B would be cut
        // to 0x2B, which is 43, and pass as kFormatFloat3.
        const uint32_t size = format <= 0xFF ? GetDataFormatSize(static_cast<uint8_t>(format)) : 0u;
        // A size of 0 marks an unknown format. Its entry size cannot be known, so the whole asset
        // is refused rather than the channel skipped.
        if (size == 0 || uint64_t{channel.count} * size > r.Remaining()) return false;
        channel.format = static_cast<uint8_t>(format);
        channel.data.resize(uint64_t{channel.count} * size);
        if (!r.GetBytes(channel.data.data(), channel.data.size()) || !r.Align4()) return false;
    }
    return true;
}

// Reads the format that WriteClothingAssetFile writes. It keeps no state between calls, so one
// instance can read several streams.
class BinarySerializer final : public Serializer {
public:
    // Returns 1 for an empty or short stream, 2 for a bad head, 3 for a bad record frame and 4 for
    // a bad clothing payload. Objects read before a failure stay in out and still belong to the
    // caller.
    uint32_t Deserialize(FileBuf& stream, std::vector<ParameterObject*>& out) override {
        const uint32_t length = stream.GetFileLength();
        std::vector<uint8_t> bytes(length);
        stream.SeekRead(0);
        if (length == 0 || stream.Read(bytes.data(), length) != length) return 1;
        serial::Reader r(bytes.data(), length);
        uint32_t magic = 0;
        uint32_t version = 0;
        uint32_t count = 0;
        uint32_t total = 0;
        // The four words read so far take 16 bytes, and the skip passes the other 16 of the head.
        if (!r.Get(&magic) || !r.Get(&version) || !r.Get(&count) || !r.Get(&total) || !r.Skip(kAssetHead - 16))
            return 2;
        // A record needs at least 8 bytes, a name length and a payload size, so an 800-byte file
        // cannot hold more than 100. The stored total may be smaller than the stream, but not
        // larger.
        if (magic != kAssetMagic || version != 1 || total > length || count > length / 8) return 2;
        for (uint32_t i = 0; i < count; ++i) {
            std::string type;
            uint32_t size = 0;
            if (!GetString(r, &type) || !r.Get(&size) || size > r.Remaining()) return 3;
            // The payload gets its own reader, limited to size bytes, so parsing cannot run into
            // the next record. It must be made before the skip, while Position still points at the
            // payload. The outer reader then moves by the stored size, whatever the payload parser
            // consumed.
            serial::Reader payload(bytes.data() + r.Position(), size);
            r.Skip(size);
            // Held by a unique_ptr so that the early return below frees it. Ownership passes to
            // the caller at the push_back. An object of another type is kept with its type name
            // and no contents.
            auto object = std::make_unique<ParameterObject>(type);
            if (type == kClothingAssetTypeName) {
                auto data = std::make_shared<ClothingAssetData>();
                if (!ReadClothing(payload, data.get())) return 4;
                object->clothing = std::move(data);
            }
            out.push_back(object.release());
        }
        return 0;
    }
};

}  // namespace

uint32_t GetDataFormatSize(uint8_t format) {
    switch (format) {
        case kFormatUInt1: return 4;
        case kFormatFloat1: return 4;
        case kFormatFloat2: return 8;
        case kFormatFloat3: return 12;
        case kFormatFloat4: return 16;
        // Zero doubles as the error value: ReadClothing rejects a channel whose format ends up
        // here.
        default: return 0;
    }
}

// ---- parameters ----

void ParameterObject::Declare(const std::string& path, bool value) {
    // Booleans are stored as 1 or 0 in the first float, and the kind keeps them apart from real
    // floats. Declaring an existing path again replaces both its value and its kind. The value
    // argument must be exactly bool or float, since an int or a double literal is ambiguous
    // between the two overloads.
    Value v{Value::Kind::kBool};
    v.values[0] = value ? 1.0f : 0.0f;
    m_values[path] = v;
}
void ParameterObject::Declare(const std::string& path, float value) {
    Value v{Value::Kind::kFloat};
    v.values[0] = value;
    m_values[path] = v;
}
void ParameterObject::DeclareMatrix(const std::string& path, const float value[16]) {
    Value v{Value::Kind::kMatrix};
    std::memcpy(v.values, value, sizeof v.values);
    m_values[path] = v;
}
bool ParameterObject::Set(const std::string& path, bool value) {
    auto it = m_values.find(path);
    // Paths have to be declared first, so a misspelt one is reported instead of being added.
    if (it == m_values.end() || it->second.kind != Value::Kind::kBool) return false;
    it->second.values[0] = value ? 1.0f : 0.0f;
    return true;
}
bool ParameterObject::Set(const std::string& path, float value) {
    auto it = m_values.find(path);
    if (it == m_values.end() || it->second.kind != Value::Kind::kFloat) return false;
    it->second.values[0] = value;
    return true;
}
bool ParameterObject::SetMatrix(const std::string& path, const float value[16]) {
    auto it = m_values.find(path);
    if (it == m_values.end() || it->second.kind != Value::Kind::kMatrix) return false;
    std::memcpy(it->second.values, value, sizeof it->second.values);
    return true;
}
bool ParameterObject::GetBool(const std::string& path, bool* out) const {
    auto it = m_values.find(path);
    // On failure out is left untouched, so a caller can preset a default, as UpdateState does.
    if (it == m_values.end() || it->second.kind != Value::Kind::kBool) return false;
    *out = it->second.values[0] != 0.0f;
    return true;
}
bool ParameterObject::GetFloat(const std::string& path, float* out) const {
    auto it = m_values.find(path);
    if (it == m_values.end() || it->second.kind != Value::Kind::kFloat) return false;
    *out = it->second.values[0];
    return true;
}
bool ParameterObject::GetMatrix(const std::string& path, float out[16]) const {
    auto it = m_values.find(path);
    if (it == m_values.end() || it->second.kind != Value::Kind::kMatrix) return false;
    std::memcpy(out, it->second.values, sizeof it->second.values);
    return true;
}

std::vector<uint8_t> WriteClothingAssetFile(const std::vector<std::pair<std::string, ClothingAssetData>>& objects) {
    serial::Writer w;
    w.Put(kAssetMagic);
    w.Put(uint32_t{1});
    w.Put(static_cast<uint32_t>(objects.size()));
    // Placeholder for the total size at byte offset 12, filled in once all records are written.
    w.Put(uint32_t{0});
    for (int i = 0; i < 4; ++i) w.Put(uint32_t{0});
    for (const auto& [type, data] : objects) {
        PutString(w, type);
        // The payload is built in a separate writer because its size has to precede it. Alignment
        // inside it thus counts from the payload's own start, which matches the separate reader in
        // Deserialize. For any other type it stays empty and the record has size 0.
        serial::Writer p;
        if (type == kClothingAssetTypeName) {
            p.Put(static_cast<uint32_t>(data.bones.size()));
            for (const ClothingBone& bone : data.bones) {
                PutString(p, bone.name);
                p.Put(bone.internalIndex);
                for (float v : bone.bind) p.Put(v);
            }
            p.Put(static_cast<uint32_t>(data.submeshes.size()));
            for (const ClothingSubmesh& sub : data.submeshes) {
                PutString(p, sub.material);
                p.Put(static_cast<uint32_t>(sub.vertices.size()));
                p.Put(static_cast<uint32_t>(sub.indices.size()));
                for (const ClothingVertex& v : sub.vertices) {
                    for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                                    v.uv[0], v.uv[1]})
                        p.Put(f);
                    for (uint16_t b : v.bones) p.Put(b);
                    for (float f : v.weights) p.Put(f);
                }
                for (uint32_t index : sub.indices) p.Put(index);
            }
            // Files without channels stay as they were.
            if (!data.channels.empty()) {
                p.Put(static_cast<uint32_t>(data.channels.size()));
                for (const ClothingChannel& channel : data.channels) {
                    PutString(p, channel.name);
                    p.Put(uint32_t{channel.format});
                    p.Put(channel.count);
                    // The reader takes count times the format's entry size, not a stored byte
                    // length, so data must hold exactly that many bytes or everything after it is
                    // misread.
                    p.PutBytes(channel.data.data(), channel.data.size());
                    p.Align4();
                }
            }
        }
        w.Put(static_cast<uint32_t>(p.bytes.size()));
        w.PutBytes(p.bytes.data(), p.bytes.size());
    }
    const uint32_t total = static_cast<uint32_t>(w.bytes.size());
    std::memcpy(w.bytes.data() + 12, &total, 4);
    return w.bytes;
}

// ---- assets and actors ----

ClothingAsset::ClothingAsset(std::string name, std::shared_ptr<const ClothingAssetData> data)
    : Asset(std::move(name), kClothingAssetTypeName), m_data(std::move(data)), m_defaultDesc("ClothingActorParameters") {
    // Set refuses undeclared paths, so a setting must be declared here before a program can change
    // it through GetDefaultActorDesc. The literals are written 1.0f to select the float overload.
    // Skinning in UpdateState looks up multiplyGlobalPoseIntoBones.
    m_defaultDesc.Declare("useHardwareCloth", true);
    m_defaultDesc.Declare("multiplyGlobalPoseIntoBones", false);
    m_defaultDesc.Declare("flags.ParallelPhysXMeshSkinning", false);
    m_defaultDesc.Declare("useInternalBoneOrder", true);
    m_defaultDesc.Declare("updateStateWithGlobalMatrices", false);
    m_defaultDesc.Declare("maxDistanceScale.Multipliable", false);
    m_defaultDesc.Declare("maxDistanceScale.Scale", 1.0f);
    m_defaultDesc.DeclareMatrix("globalPose", kIdentity16);
    m_defaultDesc.Declare("actorScale", 1.0f);
}

ClothingActor* ClothingAsset::CreateActor(const ParameterObject& desc, ClothingScene& scene) {
    // The actor copies desc but keeps references to this asset and to the scene, so both must
    // outlive it.
    return new ClothingActor(*this, desc, scene);
}

ClothingActor::ClothingActor(ClothingAsset& asset, const ParameterObject& desc, ClothingScene& scene)
    : m_asset(asset), m_desc(desc), m_scene(scene) {
    const ClothingAssetData& data = asset.GetData();
    for (const ClothingSubmesh& sub : data.submeshes) {
        std::vector<Vec3> p;
        std::vector<Vec3> n;
        // Starts from the unskinned mesh and gives each array its final size. UpdateState writes
        // by index and never resizes, so these arrays must match the asset's submeshes and
        // vertices.
        for (const ClothingVertex& v : sub.vertices) {
            p.push_back(v.position);
            n.push_back(v.normal);
        }
        m_positions.push_back(std::move(p));
        m_normals.push_back(std::move(n));
    }
    ++m_scene.m_actors;
}

ClothingActor::~ClothingActor() {
    // The proxy goes first because its destructor reaches the resource manager through this actor
    // and its scene. The scene must therefore still exist here.
    m_proxy.reset();
    --m_scene.m_actors;
}

void ClothingActor::Release() {
    // Works only for actors made with new, as CreateActor does. The pointer, and any proxy
    // acquired from the actor, is invalid afterwards.
    delete this;
}

// Builds one skinning matrix per bone, then blends each vertex from the asset's unchanged mesh
// into m_positions and m_normals. Because it starts from the asset each time, errors do not build
// up over updates. The teleport mode is only recorded and does not affect the result.
void ClothingActor::UpdateState(const float globalPose[16], const float* bones, uint32_t boneStride,
                                uint32_t boneCount, uint32_t teleportMode) {
    ++m_updates;
    m_lastMode = teleportMode;
    const ClothingAssetData& data = m_asset.GetData();
    bool multiply = false;
    m_desc.GetBool("multiplyGlobalPoseIntoBones", &multiply);
    const float* global = globalPose != nullptr ? globalPose : kIdentity16;
    // Skinning matrix of each internal bone position: (global ·) bone · inverse bind.
    std::vector<float> skin(data.bones.size() * 16);
    // Bones are listed in file order, while vertices and the caller's matrices use internal
    // positions, so everything below is addressed by k. The inverse bind takes a vertex from model
    // space into the bone's space and the current matrix takes it out again. A bone still at its
    // bind pose gives the identity, and its vertices stay put.
    for (const ClothingBone& bone : data.bones) {
        const uint32_t k = bone.internalIndex;
        float inverse[16];
        InverseBind(bone.bind, inverse);
        float current[16];
        if (bones != nullptr && k < boneCount) {
            // The stride is in bytes, hence the byte pointer: with a stride of 64, bone 2 starts
            // at byte 128. Matrices may be embedded in larger structures.
            std::memcpy(current, reinterpret_cast<const uint8_t*>(bones) + uint64_t{k} * boneStride, sizeof current);
        } else {
            std::memcpy(current, kIdentity16, sizeof current);
        }
        float boneSkin[16];
        Mul44(current, inverse, boneSkin);
        if (multiply) {
            // The global pose is on the left, so it is applied last, after the bone has placed the
            // vertex.
            Mul44(global, boneSkin, &skin[uint64_t{k} * 16]);
        } else {
            std::memcpy(&skin[uint64_t{k} * 16], boneSkin, sizeof boneSkin);
        }
    }
    for (size_t s = 0; s < data.submeshes.size(); ++s) {
        const ClothingSubmesh& sub = data.submeshes[s];
        for (size_t i = 0; i < sub.vertices.size(); ++i) {
            const ClothingVertex& v = sub.vertices[i];
            Vec3 p;
            Vec3 n;
            float total = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const float w = v.weights[k];
                // Tests the index again because ClothingAsset can also be constructed from data
                // that did not pass through ReadClothing.
                if (w == 0.0f || v.bones[k] >= data.bones.size()) continue;
                const float* m = &skin[uint64_t{v.bones[k]} * 16];
                // A weighted sum: if one bone puts x at 2 with weight 0.75 and another at 6 with
                // weight 0.25, x becomes 1.5 + 1.5 = 3. Weights are used as given and not rescaled
                // by total, so they should sum to 1.
                p += MulPoint(m, v.position) * w;
                n += MulDir(m, v.normal) * w;
                total += w;
            }
            // A vertex without usable weights would collapse to the origin. It keeps its mesh
            // position instead, moved by the global pose when that is multiplied in.
            if (total == 0.0f) {
                p = multiply ? MulPoint(global, v.position) : v.position;
                n = multiply ? MulDir(global, v.normal) : v.normal;
            }
            m_positions[s][i] = p;
            m_normals[s][i] = n.Normalized();
        }
    }
}

void ClothingActor::UpdateMaxDistanceScale(float scale, bool multipliable) {
    m_maxDistanceScale = scale;
    m_multipliable = multipliable;
    ++m_maxDistanceUpdates;
}

void ClothingActor::SetWind(float adaption, const Vec3& velocity) {
    m_windAdaption = adaption;
    m_wind = velocity;
}

RenderProxy* ClothingActor::AcquireRenderProxy() {
    if (m_updates == 0) return nullptr;
    // Made once and kept for the actor's life. RenderProxy::Release only clears the acquired flag,
    // so the buffers are reused by the next acquire. Plain new is needed because the constructor
    // is private and open to this class as a friend, which make_unique is not.
    if (!m_proxy) m_proxy.reset(new RenderProxy(*this));
    m_proxy->m_acquired = true;
    return m_proxy.get();
}

// ---- render proxy ----

RenderProxy::~RenderProxy() {
    ReleaseBuffers();
}

void RenderProxy::ReleaseBuffers() {
    UserRenderResourceManager* manager = m_actor.m_scene.GetRenderResourceManager();
    if (manager == nullptr) return;
    // Resources are released before the buffers they were created with, so none is left referring
    // to a released buffer. Null entries are creations that failed.
    for (UserRenderResource* r : m_resources) {
        if (r != nullptr) manager->ReleaseResource(*r);
    }
    for (UserRenderVertexBuffer* b : m_vertexBuffers) {
        if (b != nullptr) manager->ReleaseVertexBuffer(*b);
    }
    for (UserRenderIndexBuffer* b : m_indexBuffers) {
        if (b != nullptr) manager->ReleaseIndexBuffer(*b);
    }
    m_resources.clear();
    m_vertexBuffers.clear();
    m_indexBuffers.clear();
}

void RenderProxy::UpdateRenderResources(bool, void* userRenderData) {
    UserRenderResourceManager* manager = m_actor.m_scene.GetRenderResourceManager();
    if (manager == nullptr) return;
    const ClothingAssetData& data = m_actor.GetAsset().GetData();
    // Decided once before the loop. The loop itself fills m_resources, so testing inside it would
    // create buffers for the first submesh only.
    const bool first = m_resources.empty();
    for (size_t s = 0; s < data.submeshes.size(); ++s) {
        const ClothingSubmesh& sub = data.submeshes[s];
        if (first) {
            RenderVertexBufferDesc vb;
            vb.maxVerts = static_cast<uint32_t>(sub.vertices.size());
            vb.formats[kSemanticPosition] = kFormatFloat3;
            vb.formats[kSemanticNormal] = kFormatFloat3;
            vb.formats[kSemanticTexCoord0] = kFormatFloat2;
            // A null result is stored too. The three arrays must stay parallel, because the writes
            // below use the submesh number s to index each of them.
            m_vertexBuffers.push_back(manager->CreateVertexBuffer(vb));
            RenderIndexBufferDesc ib;
            ib.maxIndices = static_cast<uint32_t>(sub.indices.size());
            m_indexBuffers.push_back(manager->CreateIndexBuffer(ib));
            // This array lives only until the end of the block, so CreateResource must copy the
            // pointers it needs and not keep rd.vertexBuffers.
            UserRenderVertexBuffer* buffers[1] = {m_vertexBuffers.back()};
            RenderResourceDesc rd;
            rd.vertexBuffers = buffers;
            rd.numVertexBuffers = buffers[0] != nullptr ? 1 : 0;
            rd.indexBuffer = m_indexBuffers.back();
            rd.primitives = kPrimitiveTriangleList;
            rd.numVerts = vb.maxVerts;
            rd.numIndices = ib.maxIndices;
            rd.userRenderData = userRenderData;
            m_resources.push_back(manager->CreateResource(rd));
        }
        // Texture coordinates are interleaved with other fields in the asset, so they are packed
        // here into pairs of floats with a stride of 8 bytes. The array dies with this iteration,
        // so WriteBuffer must consume the data before it returns.
        std::vector<float> uv(sub.vertices.size() * 2);
        for (size_t i = 0; i < sub.vertices.size(); ++i) {
            uv[i * 2] = sub.vertices[i].uv[0];
            uv[i * 2 + 1] = sub.vertices[i].uv[1];
        }
        RenderVertexBufferData vd;
        // Points straight at the actor's arrays, so what is written is the state at the time of
        // this call, not at the time the proxy was acquired.
        vd.semantics[kSemanticPosition] = {m_actor.GetPositions(static_cast<uint32_t>(s)).data(), sizeof(Vec3)};
        vd.semantics[kSemanticNormal] = {m_actor.GetNormals(static_cast<uint32_t>(s)).data(), sizeof(Vec3)};
        vd.semantics[kSemanticTexCoord0] = {uv.data(), 8};
        if (m_vertexBuffers[s] != nullptr && !sub.vertices.empty())
            m_vertexBuffers[s]->WriteBuffer(vd, 0, static_cast<uint32_t>(sub.vertices.size()));
        if (m_indexBuffers[s] != nullptr && !sub.indices.empty())
            m_indexBuffers[s]->WriteBuffer(sub.indices.data(), 4, 0, static_cast<uint32_t>(sub.indices.size()));
        if (m_resources[s] != nullptr) {
            m_resources[s]->SetVertexBufferRange(0, static_cast<uint32_t>(sub.vertices.size()));
            m_resources[s]->SetIndexBufferRange(0, static_cast<uint32_t>(sub.indices.size()));
        }
    }
}

// Sends one context per submesh in submesh order. Nothing is sent before the first
// UpdateRenderResources, as that call creates the resources.
void RenderProxy::DispatchRenderResources(UserRenderer& renderer) {
    for (UserRenderResource* r : m_resources) {
        if (r == nullptr) continue;
        RenderContext context;
        context.renderResource = r;
        renderer.RenderResource(context);
    }
}

// ---- scene ----

TaskManager& ClothingScene::GetTaskManager() {
    // Requires an attached physics scene, so it must not be called after SetPhysicsScene(null).
    return m_scene->GetTaskManager();
}

bool ClothingScene::Simulate(float elapsed, bool finalStep, BaseTask* completion, void* scratch, uint32_t scratchSize) {
    // A detached scene answers false without stepping, and completion is then not passed on to
    // anything.
    return m_scene != nullptr && m_scene->Simulate(elapsed, finalStep, completion, scratch, scratchSize);
}

bool ClothingScene::FetchResults(bool block) {
    return m_scene != nullptr && m_scene->FetchResults(block);
}

void ClothingScene::Lock(const char*, uint32_t) {
    // The mutex is recursive, so the thread that holds it may lock again, but it needs one Unlock
    // for each Lock, made on that same thread. The file and line arguments are ignored.
    m_lock.lock();
}

void ClothingScene::Unlock() {
    m_lock.unlock();
}

// ---- SDK ----

ApexSdk* ApexSdk::Create(const ApexSdkDesc& desc, uint32_t* error, uint32_t sdkVersion) {
    uint32_t code = 0;
    if (desc.physics == nullptr || desc.renderResourceManager == nullptr) code = 1;
    // Checked last, so a wrong version reports 2 even when a required pointer is missing as well.
    // On success error receives 0.
    if (sdkVersion != 1) code = 2;
    if (error != nullptr) *error = code;
    return code == 0 ? new ApexSdk(desc) : nullptr;
}

ClothingScene* ApexSdk::CreateScene(const ClothingSceneDesc& desc) {
    if (desc.scene == nullptr) return nullptr;
    auto* scene = new ClothingScene(desc);
    // Gives the scene the manager that render proxies later fetch through it. A ClothingScene
    // constructed directly has none, and its proxies create nothing.
    scene->m_renderResources = m_renderResources;
    return scene;
}

void ApexSdk::ReleaseScene(ClothingScene* scene) {
    // Actors refer to the scene and touch it in their destructor, so release them first.
    delete scene;
}

Module* ApexSdk::CreateModule(const char* name) {
    if (name == nullptr) return nullptr;
    // The match is exact and case-sensitive.
    if (std::strcmp(name, "Legacy") != 0 && std::strcmp(name, "Clothing") != 0) return nullptr;
    return new Module(name);
}

void ApexSdk::ReleaseModule(Module* module) {
    delete module;
}

uint32_t ApexSdk::GetSerializeType(const void* header, uint32_t length) const {
    if (header == nullptr || length < 4) return kSerializeTypeNone;
    uint32_t magic = 0;
    // Copied rather than read through a cast, since the header may have any alignment. Four bytes
    // are enough to decide, and the version is left for Deserialize to check.
    std::memcpy(&magic, header, 4);
    return magic == kAssetMagic ? kSerializeTypeBinary : kSerializeTypeNone;
}

Serializer* ApexSdk::CreateSerializer(uint32_t type) {
    return type == kSerializeTypeBinary ? new BinarySerializer() : nullptr;
}

Asset* ApexSdk::CreateAsset(ParameterObject* object, const char* name) {
    if (object == nullptr) return nullptr;
    // The asset shares the contents through the shared_ptr, so the parameter object may be deleted
    // afterwards. Changes made through object->clothing while it lives would show in the asset. A
    // clothing object without contents becomes a plain asset.
    if (object->GetClassName() == kClothingAssetTypeName && object->clothing)
        return new ClothingAsset(name != nullptr ? name : "", object->clothing);
    // A local subclass is needed because the constructor of Asset is protected.
    struct PlainAsset final : Asset {
        PlainAsset(std::string n, std::string t) : Asset(std::move(n), std::move(t)) {}
    };
    return new PlainAsset(name != nullptr ? name : "", object->GetClassName());
}

void ApexSdk::ReleaseAsset(Asset* asset) {
    // Clothing actors hold a reference to their asset, so they must be released before it.
    delete asset;
}

}  // namespace plat::physics
