// The three effect controller interfaces through which the particle, line-effect and locus-effect
// systems reach the game, their settings records, the engine's partial particle controller, and
// the current controller of each kind. Every interface operation has a default that does nothing
// and answers "no" (false, 0 or null), so a controller overrides only what it needs; the virtual
// functions stand in slot order. The current-controller pointers are never null: null given to a
// setter restores the do-nothing base object.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/property/param_value.h"

namespace varo {

class CDrawContext;
class CObject;
class CResProperty;
class CResParticleSet;
class CResLineEff;
class CLineEffRootComponent;
struct ParamValueTable;
// Records of the effect system that the controllers pass on without reading.
struct PARTICLE_ROOT_REQUEST;
struct LINE_EFFECT_REQUEST;
struct LOCUS_OBJECT_REQUEST;
struct PTL_NODE_DATA;

// What a particle asks the wind query: its wind state (the controller's to keep), the node, the
// owner's wind context of this step, the particle's position and the emitter's.
// A parameter request for the monitor of a target's particles: kind 1 colour (four values), 2 rate,
// 3 life scale, 4 growth (one value each), 5 forced visibility and 6 the source's step scale (one
// value read as a truth value). A value of several elements is read by its first one.
struct PARTICLE_PARAM_REQUEST {
    uint32_t targetHandle = 0;
    uint32_t kind = 0;
    ParamValue values[4];
};

struct PTL_WIND_QUERY {
    uint8_t* windState = nullptr;
    const PTL_NODE_DATA* node = nullptr;
    TVector3 context{};
    TVector3 position{};
    TVector3 emitterPosition{};
};

// Memory areas of the effect objects and resources.
inline constexpr uint8_t kAreaEffectObj = 23;
inline constexpr uint8_t kAreaEffectRes = 24;
inline constexpr uint8_t kAreaEffectResGpu = 25;

// Settings the start-up writes into each controller before registering it. Default-constructed
// records carry the start-up's values.
struct PARTICLE_CONTROLLER_SETTING {
    uint8_t resourceArea = kAreaEffectRes;
    uint8_t gpuResourceArea = kAreaEffectResGpu;
    uint8_t objectArea = kAreaEffectObj;
    uint32_t prebuildTag = 2;  // the tag of pre-built effect objects: they only keep sets referenced
    uint16_t value = 2;
    uint8_t searchList = 1;  // the search list particle-set objects are registered in
};
struct LINE_EFF_CONTROLLER_SETTING {
    uint8_t resourceArea = kAreaEffectRes;
    uint8_t gpuResourceArea = kAreaEffectResGpu;
    uint8_t objectArea = kAreaEffectObj;
    uint32_t value1 = 1;
    uint32_t value2 = 2;
    uint8_t value3 = 1;
};
struct LOCUS_EFFECT_CONTROLLER_SETTING {
    uint8_t resourceArea = kAreaEffectRes;
    uint8_t gpuResourceArea = kAreaEffectResGpu;
    uint8_t objectArea = kAreaEffectObj;
};

// What the engine fills with its defaults before asking GetUpdateSettings, and uses afterwards.
struct PARTICLE_UPDATE_SETTINGS {
    float stepTime = 1.0f / 30.0f;  // 0.033333335
    uint16_t value = 2000;
    uint8_t flag = 1;
};

// The time margin an emitter passes to GetMaxParticleCount when it sizes its pool.
inline constexpr float kParticleEstimateExtraTime = 1.0f / 15.0f;

// What a particle set is created from: its object's name (made unique in the controller's
// search list), the set, the object it plays on, the tag its object carries and whether the
// particle objects are made at once (the source is alive).
struct PARTICLE_SET_CREATE {
    char name[32] = {};
    CResParticleSet* resource = nullptr;
    uint32_t sourceHandle = 0;
    uint32_t tag = 0;
    uint8_t buildNow = 0;
};

// The first entry of a motion event's or set-up record's data: a key name hash and its text.
struct PARTICLE_EVENT_ENTRY {
    uint32_t keyHash = 0;
    const char* value = nullptr;
};

class IParticleController {
public:
    virtual ~IParticleController() = default;  // 1
    virtual bool Init(const PARTICLE_CONTROLLER_SETTING& /*setting*/) { return false; }  // 2
    virtual CResParticleSet* LoadParticleSet(const char* /*path*/, uint32_t /*flags*/ = 0) {
        return nullptr;
    }  // 3
    virtual void ReleaseParticleSet(uint32_t /*nameHash*/) {}  // 4
    virtual CObject* CreateParticleSet(const PARTICLE_SET_CREATE& /*record*/) { return nullptr; }  // 5
    // The data of a motion event (or set-up record) of the object; true when handled.
    virtual bool OnMotionEvent(CObject* /*object*/, const PARTICLE_EVENT_ENTRY* /*entry*/) {
        return false;
    }  // 6
    virtual bool SendEventToAll(uint32_t /*nameHash*/, void* /*argument*/, int32_t /*count*/) {
        return false;
    }  // 7
    // The global wind at a world position; false when there is none. Main thread only: a particle
    // step takes it in the set-up of its job, never on the job.
    virtual bool GetWind(const TVector3& /*position*/, TVector3* /*wind*/) { return false; }  // 8
    // The random channel a spawn of the node draws from (the emitter seeds its own stream from it).
    virtual uint16_t PickRandomChannel(const PTL_NODE_DATA* /*node*/, const TMatrix34* /*spawn*/,
                                       const TVector4* /*emitterRotation*/) {
        return 0;
    }  // 9
    // The search list particle objects are named and registered in.
    virtual uint8_t GetParticleSearchList() { return 0; }  // 10
    virtual uint32_t GetParticleSetHandle(uint32_t /*objectHandle*/) { return 0; }  // 11
    virtual CObject* GetParticleSetObject(uint32_t /*objectHandle*/) { return nullptr; }  // 12
    virtual bool ApplyParticleCommand(const PARTICLE_PARAM_REQUEST& /*request*/) { return false; }  // 13
    // Particle slots to reserve for an emitter of the node, with a time margin.
    virtual uint32_t GetMaxParticleCount(const PTL_NODE_DATA* /*node*/, float /*margin*/) { return 0; }  // 14
    // True: *wind holds the force that moves the particle, scaled by its response and the step.
    virtual bool GetParticleWind(TVector3* /*wind*/, const PTL_WIND_QUERY* /*query*/) { return false; }  // 15
    // Adjusts the step parameters a particle object starts from; false leaves them unusable.
    virtual bool GetStepParams(PARTICLE_UPDATE_SETTINGS* /*settings*/) { return false; }  // 16

    // Sets up the particles a parameter list describes on the object: the items of an object
    // resource's set-up list, or the stored values of a resource entry of the class
    // "ParticleSetup". Only the first item is read.
    virtual bool SetupFromParameters(CObject* /*object*/, const PropertyValueRecord* /*params*/,
                                     uint32_t /*count*/) {
        return false;
    }
    // Gives the particles of the effect with the play handle (the effect manager's) an alpha;
    // false when no such effect lives.
    virtual bool SetEffectParticleAlpha(uint32_t /*effectHandle*/, float /*alpha*/) { return false; }
};

// The engine's part of the game's particle controller: the settings, particle sets made for
// objects and their "File" motion events, and the bodies that need nothing but them and the
// object tree.
class CParticleControllerBase : public IParticleController {
public:
    bool Init(const PARTICLE_CONTROLLER_SETTING& setting) override;
    // The particle set of the path, requested from the resource area of the settings and queued
    // for loading when new (RequestParticleSetLoad); the caller adds its own reference.
    CResParticleSet* LoadParticleSet(const char* path, uint32_t flags = 0) override;
    // Lowers by 1 the reference count of the particle set with the name hash in the current
    // particle-set list, when the count is above 0; an unknown hash changes nothing.
    void ReleaseParticleSet(uint32_t nameHash) override;
    // A plain object under the current default parent, named uniquely in the settings' search
    // list, with its set component set up for the source; the source gets a monitor naming it.
    // Null when the object cannot be made.
    CObject* CreateParticleSet(const PARTICLE_SET_CREATE& record) override;
    // A "File" entry loads the set it names: a pre-built effect object keeps it referenced, any
    // other object gets a particle set made for it. Other entries are ignored. Always true.
    bool OnMotionEvent(CObject* object, const PARTICLE_EVENT_ENTRY* entry) override;
    // Sends the event to the current default parent object and every object below it, children
    // before parents; true.
    bool SendEventToAll(uint32_t nameHash, void* argument, int32_t count) override;
    // A first parameter "File" with a text value is handed to OnMotionEvent; any other list leaves
    // the object as it is. Always true.
    bool SetupFromParameters(CObject* object, const PropertyValueRecord* params, uint32_t count) override;
    // The effect's component takes the alpha for its particles.
    bool SetEffectParticleAlpha(uint32_t effectHandle, float alpha) override;
    bool GetWind(const TVector3&, TVector3*) override { return false; }
    uint16_t PickRandomChannel(const PTL_NODE_DATA*, const TMatrix34*, const TVector4*) override { return 0; }
    uint8_t GetParticleSearchList() override { return 0; }
    // Without a limit of its own (emission by distance), the node's maximum; by rate, the
    // particles the longest emission window (or, looping, the longest life) plus the margin
    // produces, and one more; never above the node's maximum nor kMaxEmitterParticles, never
    // below 0. Read only: job workers call it.
    uint32_t GetMaxParticleCount(const PTL_NODE_DATA* node, float margin) override;
    // The force stays as the particle holds it.
    bool GetParticleWind(TVector3*, const PTL_WIND_QUERY*) override { return true; }
    // The engine's defaults stay.
    bool GetStepParams(PARTICLE_UPDATE_SETTINGS*) override { return true; }

    const PARTICLE_CONTROLLER_SETTING& GetSetting() const { return m_setting; }

protected:
    // Zero until Init (the static controller objects start so).
    PARTICLE_CONTROLLER_SETTING m_setting{0, 0, 0, 0, 0, 0};
};

class ILineEffController {
public:
    virtual ~ILineEffController() = default;
    // The per-frame hook of the component type "CLineEffUtility" (phases 0x2, 0x8 and 0x10); the
    // answer is the type's pre-run answer (the game's controller answers ready). The base has none
    // (false).
    virtual bool Update(uint32_t /*phase*/) { return false; }
    // The line effect of the path, requested for loading when new.
    virtual CResLineEff* RequestLineEffect(const char* /*name*/, uint32_t /*flags*/) { return nullptr; }
    // A line-effect object made from the request; its search handle, 0 for none.
    virtual uint32_t CreateLineEffectObject(const LINE_EFFECT_REQUEST* /*request*/) { return 0; }
    // The line-effect root of the object with the handle, or null.
    virtual CLineEffRootComponent* FindLineEffectComponent(uint32_t /*objectHandle*/) { return nullptr; }
    // The set-up data of an owner, as the two "LineEffSetup" registrations hand it on: the applied
    // values of a class-registry record, or an object resource's set-up list.
    virtual void SetupLineEff(CObject* /*owner*/, ParamValueTable* /*values*/, CResProperty* /*record*/) {}
    virtual bool Setup(CObject* /*owner*/, const void* /*record*/) { return false; }
};

// No virtual destructor: controllers of this kind are static objects, never deleted through it.
class ILocusEffectController {
public:
    virtual bool Init(const LOCUS_EFFECT_CONTROLLER_SETTING& /*setting*/) { return false; }
    virtual uint32_t CreateLocusObject(const LOCUS_OBJECT_REQUEST* /*request*/) { return 0; }
    virtual uint32_t FindLocusObject(uint32_t /*nameHash*/) { return 0; }

protected:
    ~ILocusEffectController() = default;
};

// The current controllers, never null: null given to a setter restores the do-nothing base.
// Each setter returns the previous controller.
IParticleController* GetParticleController();
IParticleController* SetParticleController(IParticleController* controller);
ILineEffController* GetLineEffController();
ILineEffController* SetLineEffController(ILineEffController* controller);
// The phase callback of "CLineEffUtility": the current line-effect controller's Update.
bool LineEffUtilityPhaseCallback(uint32_t phase, float stepTime);
ILocusEffectController* GetLocusEffectController();
ILocusEffectController* SetLocusEffectController(ILocusEffectController* controller);

// Forwarding functions: each calls the same operation of the current controller, its arguments
// unchanged (with the do-nothing base they answer false, null or 0).
CResLineEff* RequestLineEffectResource(const char* name, uint32_t flags);
uint32_t CreateLineEffect(const LINE_EFFECT_REQUEST* request);
CLineEffRootComponent* FindLineEffectRoot(uint32_t objectHandle);
void SetupLineEffFromValues(CObject* owner, ParamValueTable* values, CResProperty* record);
bool SetupLineEffOwner(CObject* owner, const void* record);
uint32_t CreateLocusEffect(const LOCUS_OBJECT_REQUEST* request);
uint32_t FindLocusEffect(uint32_t nameHash);

// ---- line effects as the draw side sees them -------------------------------------------------

// The effect data of a line effect as far as the trail drawing reads it.
struct LINE_EFFECT_DATA {
    uint8_t ribbonKind = 0;  // 0 camera-facing ribbon; above 1 not drawn as a trail
    uint8_t reserved[3] = {};
    const void* curves = nullptr;  // the effect's colour and alpha curves (read by the draw ops)
};

// The trail state a line-effect component hands to the trail list each update.
struct LINE_EFFECT_TRAIL_STATE {
    const LINE_EFFECT_DATA* effectData = nullptr;
    uint16_t pointCount = 0;
    uint16_t subdivisions = 0;  // rows added inside each segment
    uint16_t sideCount = 0;  // vertices across the ribbon are sideCount + 2
    float widthBase = 0.0f;
    float widthScale = 0.0f;
    uint8_t color[4] = {255, 255, 255, 255};
    float baseColor[3] = {1.0f, 1.0f, 1.0f};  // used when the effect has no colour curve
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    float uScale = 1.0f;
    float vScale = 1.0f;
    float totalLength = 0.0f;
    const float* points = nullptr;  // x, y, z per point
    uint16_t priority = 0;
    uint8_t hasColorCurve = 0;
};

// The GPU-update flag a line effect carries; the line-effect queue runs the update and clears it.
struct LINE_EFFECT_GPU_UPDATE {
    uint8_t pending = 0;
};

// The line-effect operations the trail drawing and the line-effect queue call. A null entry
// takes the default: visible, no draw set-up, Catmull-Rom subdivision, curves of 1, no update.
struct LINE_EFFECT_DRAW_OPS {
    bool (*isVisible)(const LINE_EFFECT_DATA* data) = nullptr;
    void (*setupDraw)(CDrawContext& context, const LINE_EFFECT_DATA* data) = nullptr;
    // Writes (n - 1)(s + 1) + 1 rows (x, y, z each) through the n points.
    void (*subdivide)(const float* points, uint32_t pointCount, uint32_t subdivisions,
                      float* outRows) = nullptr;
    void (*colorCurve)(const LINE_EFFECT_DATA* data, float t, float outRgb[3]) = nullptr;
    float (*alphaCurve)(const LINE_EFFECT_DATA* data, float t) = nullptr;
    void (*updateResource)(CDrawContext& context, CResLineEff* resource,
                           LINE_EFFECT_GPU_UPDATE* effect) = nullptr;
};
// Null restores the defaults.
void SetLineEffectDrawOps(const LINE_EFFECT_DRAW_OPS* ops);
const LINE_EFFECT_DRAW_OPS& GetLineEffectDrawOps();
// The default subdivision: a Catmull-Rom curve through the points (ends repeated), s + 1 rows per
// segment starting at its first point, then the last point.
void SubdivideLinePoints(const float* points, uint32_t pointCount, uint32_t subdivisions, float* outRows);

// The effect constant block built from the global effect light values, and the uniform slot it
// is bound to.
struct EFFECT_LIGHT_CONSTANTS {
    float values[4][4] = {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 0}};
};
inline constexpr uint32_t kEffectConstantSlot = 6;
EFFECT_LIGHT_CONSTANTS& GetEffectLightConstants();

}  // namespace varo
