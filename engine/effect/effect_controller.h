// The current particle and line-effect controllers: global pointers that start at do-nothing base
// objects and are later set to the game's controllers. The class registry's set-up classes
// ("ParticleSetup", "LineEffSetup") hand an owner and a resource property record to them.
#pragma once

#include <cstdint>

namespace varo {

class CObject;
class CResProperty;
struct ParamValueTable;

class IParticleController {
public:
    virtual ~IParticleController() = default;
    // Sets up on `owner` the particles that `record` describes (`values`: its stored values).
    virtual void SetupParticle(CObject* /*owner*/, ParamValueTable* /*values*/, CResProperty* /*record*/) {}
    // Sets up one particle object from its data; the base does nothing.
    virtual bool SetupParticleObject(CObject* /*object*/, void* /*data*/) { return false; }
};

class ILineEffController {
public:
    virtual ~ILineEffController() = default;
    virtual void SetupLineEff(CObject* /*owner*/, ParamValueTable* /*values*/, CResProperty* /*record*/) {}
    // Handles an object resource's set-up record for `owner`; the base does nothing.
    virtual bool Setup(CObject* /*owner*/, const void* /*record*/) { return false; }
};

// The current controllers, never null: null given to a setter restores the do-nothing base.
IParticleController* GetParticleController();
IParticleController* SetParticleController(IParticleController* controller);  // returns the previous
ILineEffController* GetLineEffController();
ILineEffController* SetLineEffController(ILineEffController* controller);

}  // namespace varo
