// The scene base classes. A scene is one top-level mode of the game (main, title, field, battle,
// event, menu, ...). Scenes are held by the scene manager (scene_manager.h) in one of its eight
// slots and form a stack through their parent pointers; the manager alone starts, ends, suspends
// and resumes them and steps the ones of the current chain in seven of the component phases.
// A scene never frees its own memory: the manager does. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

// One start parameter. The type codes: 0 empty, 1 and 2 integers, 3 float. Each reader accepts
// only the codes it expects and takes 0 otherwise; the three further words travel with the
// entry and are read by nobody.
struct SceneParam {
    int32_t type;
    union {
        int32_t i;
        float f;
    } value;
    uint32_t words[3];
};
static_assert(sizeof(SceneParam) == 20);

inline constexpr uint32_t kSceneParamCount = 8;
inline constexpr uint8_t kNoSceneSlot = 255;

// The value of a parameter entry read as an integer when its type is `intType`; a float entry
// (type 3) is truncated when `takeFloat`; any other type gives 0.
int32_t ReadSceneParamInt(const SceneParam& param, int32_t intType, bool takeFloat);

// A scene found again by name hash and slot; {0, 255} is the empty or failed reference. It
// stays valid while the slot holds a scene with the same name hash.
struct SceneRef {
    uint32_t nameHash = 0;
    uint8_t slot = kNoSceneSlot;
    bool IsNone() const { return slot == kNoSceneSlot; }
};

class CScene {
public:
    CScene();
    // Called by the manager in place; never frees the memory.
    virtual ~CScene() = default;
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    virtual void OnStart() {}
    virtual void OnEnd() {}
    // Polled every frame after the requests while started and not yet ready.
    virtual bool IsReady() { return true; }
    virtual void OnSuspend() {}
    virtual void OnResume() {}
    virtual void UpdatePhase1(float) {}
    virtual void UpdatePhase2(float) {}
    virtual void UpdatePhase4(float) {}
    virtual void UpdatePhase8(float) {}
    virtual void UpdatePhase40(float) {}
    virtual void UpdatePhase80(float) {}
    virtual void UpdatePhase100(float) {}
    virtual void SetHidden(bool) {}
    // The pause a menu over the scene asks for (the field stops its frame steps); nothing for
    // scenes without one.
    virtual void SetPaused(bool) {}
    // A broadcast message: true when the scene took it.
    virtual bool OnSceneMessage(const uint32_t* key, const void* value, bool apply);

    // This scene as a reference ({0, 255} before the creator placed it).
    SceneRef GetRef() const { return {m_nameHash, m_slot}; }

    uint8_t m_started = 0;
    uint8_t m_active = 0;
    uint8_t m_ready = 0;
    uint32_t m_nameHash = 0;
    uint8_t m_slot = kNoSceneSlot;
    varo::CObject* m_pRootObject = nullptr;
    CScene* m_pParent = nullptr;
    SceneParam m_params[kSceneParamCount];
};

// The base of every scene of the game.
class CGameScene : public CScene {};

}  // namespace vesk
