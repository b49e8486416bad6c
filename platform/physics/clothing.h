// plat::physics clothing: our own cloth runtime in place of a clothing middleware. An SDK object
// makes one clothing scene over a physics scene, modules with settings, serializers for our own
// asset file format, and assets from the parameter objects a file holds. A clothing asset has
// bones (names, their order inside the asset, bind matrices) and a render mesh of submeshes (a
// material name, vertices with up to four bone weights, triangles). A clothing actor skins that
// mesh with the bone matrices of each state update (its "simulation"), and its render proxy
// hands the result to the program through the program's render-resource manager (vertex and
// index buffers, render resources) and renderer, as a middleware would.
//
// What it cannot do: simulate cloth (no constraints, collision or wind: the mesh follows the
// bones exactly; wind, freezing and the max-distance scale are kept and reported), or read any
// other middleware's files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/physics/physics_types.h"

namespace plat::physics {

class Scene;
class Physics;
class Cooking;
class TaskManager;
class BaseTask;

// ---- render interfaces the program implements ----

// Vertex semantics (the index into per-semantic arrays) and data format codes.
inline constexpr uint32_t kSemanticCount = 13;
inline constexpr uint32_t kSemanticPosition = 0;
inline constexpr uint32_t kSemanticNormal = 1;
inline constexpr uint32_t kSemanticTexCoord0 = 5;
inline constexpr uint8_t kFormatUInt1 = 13;
inline constexpr uint8_t kFormatFloat1 = 41;
inline constexpr uint8_t kFormatFloat2 = 42;
inline constexpr uint8_t kFormatFloat3 = 43;
inline constexpr uint8_t kFormatFloat4 = 44;
// Primitive codes of render resources.
inline constexpr uint32_t kPrimitiveTriangleList = 1;

struct RenderVertexBufferDesc {
    uint32_t maxVerts = 0;
    uint8_t formats[kSemanticCount] = {};  // 0: the semantic is absent
    uint32_t uvOrigin = 0;  // texture-coordinate origin code 0-3
};
struct RenderVertexBufferData {
    struct Semantic {
        const void* data = nullptr;
        uint32_t stride = 0;
    };
    Semantic semantics[kSemanticCount];
};
class UserRenderVertexBuffer {
public:
    virtual ~UserRenderVertexBuffer() = default;
    virtual void WriteBuffer(const RenderVertexBufferData& data, uint32_t firstVertex, uint32_t numVertices) = 0;
};

struct RenderIndexBufferDesc {
    uint32_t maxIndices = 0;
    uint8_t format = kFormatUInt1;
};
class UserRenderIndexBuffer {
public:
    virtual ~UserRenderIndexBuffer() = default;
    virtual void WriteBuffer(const void* source, uint32_t sourceStride, uint32_t firstDestElement,
                             uint32_t numElements) = 0;
};

struct RenderResourceDesc {
    UserRenderVertexBuffer** vertexBuffers = nullptr;
    uint32_t numVertexBuffers = 0;
    UserRenderIndexBuffer* indexBuffer = nullptr;
    uint32_t numBoneBuffers = 0;
    void* boneBuffer = nullptr;
    uint32_t numInstanceBuffers = 0;
    void* instanceBuffer = nullptr;
    uint32_t numSpriteBuffers = 0;
    void* spriteBuffer = nullptr;
    uint32_t numSurfaceBuffers = 0;
    void* surfaceBuffers = nullptr;
    uint32_t primitives = kPrimitiveTriangleList;
    uint32_t firstVertex = 0;
    uint32_t numVerts = 0;
    uint32_t firstIndex = 0;
    uint32_t numIndices = 0;
    void* userRenderData = nullptr;
};
class UserRenderResource {
public:
    virtual ~UserRenderResource() = default;
    virtual void SetVertexBufferRange(uint32_t firstVertex, uint32_t numVerts) = 0;
    virtual void SetIndexBufferRange(uint32_t firstIndex, uint32_t numIndices) = 0;
    virtual void SetBoneBufferRange(uint32_t firstBone, uint32_t numBones) = 0;
    virtual void SetInstanceBufferRange(uint32_t first, uint32_t count) = 0;
    virtual void SetSpriteBufferRange(uint32_t first, uint32_t count) = 0;
    virtual void SetMaterial(void* material) = 0;
    virtual uint32_t GetNbVertexBuffers() const = 0;
    virtual UserRenderVertexBuffer* GetVertexBuffer(uint32_t index) const = 0;
    virtual UserRenderIndexBuffer* GetIndexBuffer() const = 0;
    virtual void* GetBoneBuffer() const = 0;
    virtual void* GetInstanceBuffer() const = 0;
    virtual void* GetSpriteBuffer() const = 0;
};
class UserRenderResourceManager {
public:
    virtual ~UserRenderResourceManager() = default;
    virtual UserRenderVertexBuffer* CreateVertexBuffer(const RenderVertexBufferDesc& desc) = 0;
    virtual void ReleaseVertexBuffer(UserRenderVertexBuffer& buffer) = 0;
    virtual UserRenderIndexBuffer* CreateIndexBuffer(const RenderIndexBufferDesc& desc) = 0;
    virtual void ReleaseIndexBuffer(UserRenderIndexBuffer& buffer) = 0;
    virtual UserRenderResource* CreateResource(const RenderResourceDesc& desc) = 0;
    virtual void ReleaseResource(UserRenderResource& resource) = 0;
};

struct RenderContext {
    UserRenderResource* renderResource = nullptr;
    bool isScreenSpace = false;
};
class UserRenderer {
public:
    virtual ~UserRenderer() = default;
    virtual void RenderResource(const RenderContext& context) = 0;
};

// A read-only or writable byte stream (the program gives one over its file bytes).
class FileBuf {
public:
    virtual ~FileBuf() = default;
    virtual uint32_t GetOpenMode() const = 0;  // 0 not found, 1 read only
    virtual uint32_t IsSeekable() const = 0;
    virtual uint32_t GetFileLength() const = 0;
    virtual uint32_t SeekRead(uint32_t location) = 0;
    virtual uint32_t SeekWrite(uint32_t location) = 0;
    virtual uint32_t Read(void* buffer, uint32_t size) = 0;  // 0 when it would pass the end
    virtual uint32_t Peek(void* buffer, uint32_t size) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t size) = 0;
    virtual uint32_t TellRead() const = 0;
    virtual uint32_t TellWrite() const = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;
};

// ---- assets and their data ----

// The object type name of clothing asset objects in our asset files.
inline constexpr const char* kClothingAssetTypeName = "NxClothingAsset";

struct ClothingBone {
    std::string name;
    uint32_t internalIndex = 0;  // its position in the asset's own bone order
    float bind[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};  // model-space bind matrix, rows of four
};
struct ClothingVertex {
    Vec3 position;
    Vec3 normal;
    float uv[2] = {};
    uint16_t bones[4] = {};  // internal bone positions
    float weights[4] = {};
};
struct ClothingSubmesh {
    std::string material;
    std::vector<ClothingVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
};
// A named data channel of the render mesh: `count` entries of one data format, one per vertex
// of the mesh (the values a program adds to its vertices, such as heights along the body).
struct ClothingChannel {
    std::string name;
    uint8_t format = 0;
    uint32_t count = 0;
    std::vector<uint8_t> data;  // count entries of GetDataFormatSize(format) bytes each
};
struct ClothingAssetData {
    std::vector<ClothingBone> bones;
    std::vector<ClothingSubmesh> submeshes;  // the render mesh of level 0
    std::vector<ClothingChannel> channels;
};

// The byte size of an entry of a data format code; 0 for a code the library does not know.
uint32_t GetDataFormatSize(uint8_t format);

// A typed parameter set addressed by path ("a.b", "c[2]"). Set answers false, changing nothing,
// for a path it does not have or a value of another type.
class ParameterObject {
public:
    explicit ParameterObject(std::string className) : m_className(std::move(className)) {}
    const std::string& GetClassName() const { return m_className; }
    void Declare(const std::string& path, bool value);
    void Declare(const std::string& path, float value);
    void DeclareMatrix(const std::string& path, const float value[16]);
    bool Set(const std::string& path, bool value);
    bool Set(const std::string& path, float value);
    bool SetMatrix(const std::string& path, const float value[16]);
    bool GetBool(const std::string& path, bool* out) const;
    bool GetFloat(const std::string& path, float* out) const;
    bool GetMatrix(const std::string& path, float out[16]) const;
    // A clothing asset object's contents.
    std::shared_ptr<ClothingAssetData> clothing;

private:
    struct Value {
        enum class Kind { kBool, kFloat, kMatrix } kind;
        float values[16] = {};
    };
    std::string m_className;
    std::map<std::string, Value> m_values;
};

// Writes our asset file: a 32-byte head ("VCLA", version 1, object count, total size) and one
// record per object (type name, then a clothing asset's bones and submeshes).
std::vector<uint8_t> WriteClothingAssetFile(const std::vector<std::pair<std::string, ClothingAssetData>>& objects);

class Serializer {
public:
    virtual ~Serializer() = default;
    // 0 when every object was read (they are appended to `out`, the caller's to delete).
    virtual uint32_t Deserialize(FileBuf& stream, std::vector<ParameterObject*>& out) = 0;
    void Release() { delete this; }
};
inline constexpr uint32_t kSerializeTypeNone = 0;
inline constexpr uint32_t kSerializeTypeBinary = 1;

class ClothingScene;
class ClothingActor;

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& GetName() const { return m_name; }
    const std::string& GetObjTypeName() const { return m_typeName; }
    void Release() { delete this; }

protected:
    Asset(std::string name, std::string typeName) : m_name(std::move(name)), m_typeName(std::move(typeName)) {}
    std::string m_name;
    std::string m_typeName;
};

class ClothingAsset final : public Asset {
public:
    ClothingAsset(std::string name, std::shared_ptr<const ClothingAssetData> data);
    uint32_t GetBoneCount() const { return static_cast<uint32_t>(m_data->bones.size()); }
    // The internal position of bone i (its place in the asset's own bone order).
    uint32_t GetBoneMapping(uint32_t i) const { return i < GetBoneCount() ? m_data->bones[i].internalIndex : 0u; }
    const char* GetBoneName(uint32_t i) const { return i < GetBoneCount() ? m_data->bones[i].name.c_str() : ""; }
    // The description new actors start from (owned by the asset).
    ParameterObject& GetDefaultActorDesc() { return m_defaultDesc; }
    uint32_t GetSubmeshCount(uint32_t lod) const {
        return lod == 0 ? static_cast<uint32_t>(m_data->submeshes.size()) : 0u;
    }
    const char* GetMaterialName(uint32_t lod, uint32_t submesh) const {
        return lod == 0 && submesh < m_data->submeshes.size() ? m_data->submeshes[submesh].material.c_str() : "";
    }
    const ClothingAssetData& GetData() const { return *m_data; }
    uint32_t GetChannelCount() const { return static_cast<uint32_t>(m_data->channels.size()); }
    // Null past the channels.
    const ClothingChannel* GetChannel(uint32_t i) const {
        return i < m_data->channels.size() ? &m_data->channels[i] : nullptr;
    }
    // Null without a scene; the description is copied.
    ClothingActor* CreateActor(const ParameterObject& desc, ClothingScene& scene);

private:
    std::shared_ptr<const ClothingAssetData> m_data;
    ParameterObject m_defaultDesc;
};

class RenderProxy;

class ClothingActor {
public:
    ~ClothingActor();
    ParameterObject& GetDesc() { return m_desc; }
    // Column-major 4x4 matrices; `boneStride` bytes apart (0 without bones). Mode: 0 continuous,
    // 1 teleport, 2 teleport and reset. The mesh is skinned at once.
    void UpdateState(const float globalPose[16], const float* bones, uint32_t boneStride, uint32_t boneCount,
                     uint32_t teleportMode);
    void UpdateMaxDistanceScale(float scale, bool multipliable);
    void SetWind(float adaption, const Vec3& velocity);
    void SetFrozen(bool frozen) { m_frozen = frozen; }
    // The proxy of the last state (null before the first update); released with RenderProxy::Release.
    RenderProxy* AcquireRenderProxy();
    void Release();

    // What the actor was told last.
    const Vec3& GetWindVelocity() const { return m_wind; }
    bool IsFrozen() const { return m_frozen; }
    const ClothingAsset& GetAsset() const { return m_asset; }
    // Skinned positions and normals of a submesh.
    const std::vector<Vec3>& GetPositions(uint32_t submesh) const { return m_positions[submesh]; }
    const std::vector<Vec3>& GetNormals(uint32_t submesh) const { return m_normals[submesh]; }

private:
    friend class ClothingAsset;
    friend class RenderProxy;
    ClothingActor(ClothingAsset& asset, const ParameterObject& desc, ClothingScene& scene);

    ClothingAsset& m_asset;
    ParameterObject m_desc;
    ClothingScene& m_scene;
    std::vector<std::vector<Vec3>> m_positions;
    std::vector<std::vector<Vec3>> m_normals;
    std::unique_ptr<RenderProxy> m_proxy;
    uint32_t m_updates = 0;
    uint32_t m_lastMode = 0;
    float m_maxDistanceScale = 1.0f;
    bool m_multipliable = false;
    uint32_t m_maxDistanceUpdates = 0;
    float m_windAdaption = 0.0f;
    Vec3 m_wind;
    bool m_frozen = false;
    friend struct ClothingActorPeek;  // read accessors only tests use
};

// The render data of an actor's last state: buffers made through the SDK's render-resource
// manager at the first update, written at each update, and dispatched one resource per submesh.
class RenderProxy {
public:
    ~RenderProxy();
    void UpdateRenderResources(bool rewriteBuffers, void* userRenderData);
    void DispatchRenderResources(UserRenderer& renderer);
    void Release() { m_acquired = false; }
    bool IsAcquired() const { return m_acquired; }
    uint32_t GetResourceCount() const { return static_cast<uint32_t>(m_resources.size()); }

private:
    friend class ClothingActor;
    explicit RenderProxy(ClothingActor& actor) : m_actor(actor) {}
    void ReleaseBuffers();

    ClothingActor& m_actor;
    bool m_acquired = false;
    std::vector<UserRenderVertexBuffer*> m_vertexBuffers;
    std::vector<UserRenderIndexBuffer*> m_indexBuffers;
    std::vector<UserRenderResource*> m_resources;
};

class PhysXContactInterface {
public:
    virtual ~PhysXContactInterface() = default;
    virtual void SetContactReportFlags(void* shape, uint32_t pairFlags, void* actor, uint16_t chunk) = 0;
    virtual uint32_t GetContactReportFlags(const void* shape) const = 0;
};

struct ClothingSceneDesc {
    Scene* scene = nullptr;
    PhysXContactInterface* contactInterface = nullptr;
};

// The clothing scene over a physics scene: it steps with it (the stepper's scene type) and has
// the lock the cloth code holds around actor creation, release and render dispatch.
class ClothingScene {
public:
    explicit ClothingScene(const ClothingSceneDesc& desc) : m_scene(desc.scene), m_contact(desc.contactInterface) {}
    TaskManager& GetTaskManager();
    bool Simulate(float elapsed, bool finalStep, BaseTask* completion, void* scratch, uint32_t scratchSize);
    bool FetchResults(bool block);
    Scene* GetPhysicsScene() const { return m_scene; }
    // Detaches from the physics scene (null) or attaches to another.
    void SetPhysicsScene(Scene* scene) { m_scene = scene; }
    void SetLodBudget(float budget) { m_lodBudget = budget; }
    float GetLodBudget() const { return m_lodBudget; }
    void Lock(const char* file = nullptr, uint32_t line = 0);
    void Unlock();
    uint32_t GetActorCount() const { return m_actors; }
    UserRenderResourceManager* GetRenderResourceManager() const { return m_renderResources; }

private:
    friend class ClothingActor;
    friend class ApexSdk;
    Scene* m_scene;
    UserRenderResourceManager* m_renderResources = nullptr;
    PhysXContactInterface* m_contact;
    float m_lodBudget = 0.0f;
    std::recursive_mutex m_lock;
    uint32_t m_actors = 0;
};

struct ModuleDesc {
    uint32_t maxActors = 1024;
};

class Module {
public:
    explicit Module(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }
    ModuleDesc GetDefaultModuleDesc() const { return {}; }
    void Init(const ModuleDesc& desc) {
        m_desc = desc;
        m_initialised = true;
    }
    bool IsInitialised() const { return m_initialised; }
    // Clothing settings.
    void SetCompartmentsEnabled(bool on) { m_compartments = on; }
    void SetMaxProxyLifetime(float frames) { m_maxProxyLifetime = frames; }
    void SetLodUnitCost(float cost) { m_lodUnitCost = cost; }
    float GetLodUnitCost() const { return m_lodUnitCost; }

private:
    std::string m_name;
    ModuleDesc m_desc;
    bool m_initialised = false;
    bool m_compartments = true;
    float m_maxProxyLifetime = 60.0f;
    float m_lodUnitCost = 1.0f;
    friend struct ModulePeek;  // read accessors only tests use
};

struct ApexSdkDesc {
    uint32_t version = 0x03030400;
    const char* wireframeMaterial = "ApexWireframe";
    const char* solidShadedMaterial = "ApexSolidShaded";
    Physics* physics = nullptr;
    Cooking* cooking = nullptr;
    UserRenderResourceManager* renderResourceManager = nullptr;
};

class ApexSdk {
public:
    // Null (with *error set) without a physics object, a render-resource manager or for another
    // SDK version.
    static ApexSdk* Create(const ApexSdkDesc& desc, uint32_t* error, uint32_t sdkVersion);
    ClothingScene* CreateScene(const ClothingSceneDesc& desc);
    void ReleaseScene(ClothingScene* scene);
    // Modules "Legacy" and "Clothing"; null for another name.
    Module* CreateModule(const char* name);
    void ReleaseModule(Module* module);
    // The serialization type of a file's first 32 bytes (kSerializeTypeNone when not ours).
    uint32_t GetSerializeType(const void* header, uint32_t length) const;
    Serializer* CreateSerializer(uint32_t type);
    // A clothing asset for a clothing object, a plain asset for other objects; null for null.
    Asset* CreateAsset(ParameterObject* object, const char* name);
    void ReleaseAsset(Asset* asset);
    UserRenderResourceManager* GetRenderResourceManager() const { return m_renderResources; }
    const ApexSdkDesc& GetDesc() const { return m_desc; }
    void Release() { delete this; }

private:
    explicit ApexSdk(const ApexSdkDesc& desc) : m_desc(desc), m_renderResources(desc.renderResourceManager) {}
    ApexSdkDesc m_desc;
    UserRenderResourceManager* m_renderResources;
};

}  // namespace plat::physics
