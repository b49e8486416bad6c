// CKingdomMenuChara3D: the component that stands one 3D character (a villager, a resident, a party
// member, a Funya) inside a menu. It owns one field object it creates under a generated name,
// poses its model, plays its motions and faces, fades it and moves it between named positions.
// Callers never touch the model: they write the request block, and the phase-0x2 update moves
// each request into the current block and carries it out. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CObject;
}

namespace vesk {

struct KingdomCharaActionRecord;

// A place and facing: x, y, z and yaw (radians).
struct KingdomCharaPlace {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;
};

// A glide between two places.
struct KingdomCharaMove {
    KingdomCharaPlace from;
    KingdomCharaPlace to;
    float duration = 0.0f;
    float remaining = 0.0f;
    uint8_t easing = 0;  // 1: sine ease-out, other values linear
    uint8_t active = 0;  // a request: pending; the running move: active
};

// One frame of a running move: the place it reaches and whether it is still running. A move of
// duration 0 or less lands on its target at once.
KingdomCharaPlace StepKingdomCharaMove(KingdomCharaMove& move, float dt);

// One frame of a fade of `duration` seconds on the shared `timer`: the alpha it reaches (a fade-out
// runs down to 0, a fade-in up to 1, both ending with duration and timer 0), or a negative value
// when no fade of that duration runs.
float StepKingdomCharaFade(float& duration, float& timer, float dt, bool fadeIn);

// A Funya's face as its facial motion takes it: a type, the face (0: chosen by the type) and two
// weighted facial positions (both 0: a random pair).
struct KingdomCharaFunyaFace {
    uint8_t type = 0;
    uint32_t face = 0;
    uint32_t positionA = 0;
    float weightA = 0.0f;
    uint32_t positionB = 0;
    float weightB = 0.0f;
};

// What SetSetup writes.
struct KingdomCharaSetup {
    const KingdomCharaFunyaFace* funyaFacial = nullptr;  // kept (not copied) only when not null
    uint32_t model = 0;
    uint32_t motion = 0;
    KingdomCharaPlace place;
    uint32_t objectValue = 1024;
    uint8_t reflectionProbe = 0;
};

// What SetMotion writes.
struct KingdomCharaMotion {
    uint32_t motion = 0;
    uint32_t followUp = 0;
    uint32_t queued = 0;
    float param1 = 0.0f;
    float param2 = -1.0f;
    uint32_t param3 = 0;
    uint8_t slot = 0;
    uint8_t loop = 0;  // set: the motion loops, no idle motion follows it
};

// The 16-bit counter of the generated object names "menu_chara_mdl_%05u", shared by every
// component: 1..65535, never 0. The next name is written to `out` (at least 24 bytes).
void NextKingdomMenuCharaName(char* out, uint32_t size);
// Tests: the next name is made from `value` + 1.
void ResetKingdomMenuCharaNameCounter(uint16_t value = 0);

class CKingdomMenuChara3D
    : public varo::TAddPropertyCreator<CKingdomMenuChara3D, varo::TComponent<CKingdomMenuChara3D>> {
public:
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CKingdomMenuChara3D"; }

    static constexpr uint32_t kIdleMotion = varo::ConstCrc32("立ち1L");
    static constexpr uint8_t kLipApply = 1;
    static constexpr uint8_t kLipClear = 2;
    static constexpr uint8_t kViewNone = 0;
    static constexpr uint8_t kViewStarting = 1;
    static constexpr uint8_t kViewShown = 2;

    // What callers write; the update takes each field and clears it.
    struct Requests {
        uint32_t model = 0;
        uint32_t motion = 0;
        uint32_t followUp = 0;
        uint32_t queued = 0;
        uint32_t facial = 0;
        uint32_t nextAction = 0;
        float fadeOut = 0.0f;
        float fadeIn = 0.0f;
        float param1 = 0.0f;
        float param2 = -1.0f;
        uint32_t param3 = 0;
        uint8_t slot = 0;
        uint8_t loop = 0;
        float lipTime = -1.0f;
        uint8_t lip = 0;  // kLipApply or kLipClear
        float facialHold = -1.0f;
        float facialWeight = 1.0f;
        float nextDelay = -1.0f;
        uint8_t reflectionProbe = 0;
        KingdomCharaMove move;
    };
    // What is in force.
    struct Current {
        uint32_t model = 0;
        uint32_t motion = 0;
        uint32_t followUp = 0;
        uint32_t queued = 0;
        uint32_t facial = 0;
        float facialHold = -1.0f;
        uint32_t nextAction = 0;
        float nextDelay = -1.0f;
        float fadeOut = 0.0f;
        float fadeIn = 0.0f;
        float param1 = 0.0f;
        float param2 = -1.0f;
        uint32_t param3 = 0;
        uint8_t slot = 0;
        uint8_t loop = 0;
        float lipTime = -1.0f;
        uint8_t lipMode = 0;  // 3 while a lip time was applied, 0 when cleared
        uint8_t reflectionProbeActive = 0;
        KingdomCharaMove move;
    };

    void Detach() override;
    void UpdatePhase02() override { Step(GetDeltaTime()); }
    // One update with frame time dt.
    void Step(float dt);

    // visible := visible; the menu 3D view is asked for only while visible.
    void SetView(bool visible, bool view3D) {
        m_visible = visible ? 1 : 0;
        m_view3D = visible && view3D ? 1 : 0;
    }
    void SetSetup(const KingdomCharaSetup& setup);
    void SetMotion(const KingdomCharaMotion& motion);
    // The Funya face (the one the setup supplied, else its automatic one) played at once on a
    // ready Funya; nothing before the model is ready, whose first pose plays it anyway.
    void PlayFunyaFace();
    // A zero hash does nothing (false).
    bool SetFacial(uint32_t facialHash, float holdTime, float weight);
    // Started at the next update; 0 or less is ignored there.
    void SetFadeOut(float seconds) { m_request.fadeOut = seconds; }
    void SetFadeIn(float seconds) { m_request.fadeIn = seconds; }
    void SetMove(const KingdomCharaPlace& from, const KingdomCharaPlace& to, float duration, uint8_t easing);
    // After `delay` seconds the action is applied as by SetChara.
    void SetNextAction(uint32_t actionId, float delay) {
        m_request.nextAction = actionId;
        m_request.nextDelay = delay;
    }
    // Automatic mouth movement for `seconds` (apply) or none; taken at the next update.
    void SetLipTime(bool apply, float seconds) {
        m_request.lipTime = seconds;
        m_request.lip = apply ? kLipApply : kLipClear;
    }
    // The action row `actionId` of the kingdom character action table; false (nothing written)
    // without the table or the row.
    bool SetChara(uint32_t actionId);
    // The first action row, in table order, with these selectors; false when none has them.
    bool SetCharaBySelectors(uint32_t selector1, int32_t selector2);
    // The 4 floats of the named place, or null.
    static const float* GetActionPosition(uint32_t positionId);

    // The field object exists, its handle is current and it is no longer loading.
    bool IsReady() const;
    // The character's model object when ready, else null.
    varo::CObject* GetModel() const;
    // When ready: the drawn bit (0x4) of the model object and of the field object cleared
    // (hidden) or set again.
    void SetHidden(bool hidden);
    bool IsVisible() const { return m_hidden == 0; }
    bool IsFadingOut() const { return m_request.fadeOut > 0.0f || m_current.fadeOut > 0.0f; }
    bool IsViewShown() const { return m_viewState == kViewShown; }
    // The field object deleted (when there is a world) and the reflection probe let go of; the
    // next request of any model makes it anew.
    void ReleaseModel();

    Requests m_request;
    Current m_current;
    uint32_t m_objectHandle = 0;
    uint8_t m_firstSetup = 0;
    uint8_t m_hidden = 0;
    float m_fadeTimer = 0.0f;
    float m_alpha = 1.0f;  // the last alpha given to the model
    varo::TVector3 m_position;
    float m_yaw = 0.0f;
    uint32_t m_objectValue = 1024;
    const KingdomCharaFunyaFace* m_funyaFacial = nullptr;
    uint32_t m_viewMenu = 0;  // a menu's name hash, activated when the view is shown
    uint8_t m_viewMenuShow = 0;
    uint8_t m_visible = 0;
    uint8_t m_view3D = 0;
    uint8_t m_viewState = kViewNone;

private:
    void ApplyAction(const KingdomCharaActionRecord& record);
    void StepView();
    void EndView();
    void CreateModel();
    void FirstSetup(varo::CObject& model);
    void StepFades(float dt);
    void StepMotion(varo::CObject* model);
    void StepFacial(float dt);
    void StepLip(varo::CObject* model);
    void StepNextAction(float dt);
    void StepMove(float dt, varo::CObject* model);
};

// What the menu character asks of the character components above the menus (their motions, faces
// and the mirrored floor). The field answers through a seam (game/system/seam.h); without an
// answer every motion is missing (the idle motion plays), nothing is playing, the mouth does not
// move, no reflection is made and the camera stays as it is.
class IKingdomMenuCharaModel {
public:
    virtual bool HasMotion(uint32_t motionHash, varo::CObject* model) const = 0;
    // The motion the character's action plays (0: none) and whether it reported its end.
    virtual uint32_t GetPlayingMotion(varo::CObject* model, bool* ended) const = 0;
    virtual void SetAutoLipTime(varo::CObject* model, float seconds) const = 0;
    // The first pose of a loaded model: cloth at rest, the dynamic animation warmed up, the
    // action parameters out of attack mode.
    virtual void PrepareFirstPose(varo::CObject* model) const = 0;
    // A Funya's face on the field object `objectHandle`: with the given face, else its automatic one.
    virtual void PlayFunyaFacial(uint32_t objectHandle, const KingdomCharaFunyaFace* face) const = 0;
    // The model gets the mirrored-floor component when it has none (true when added) and the
    // floor is set up at `height`; Release takes the floor down.
    virtual bool AddReflectionProbe(varo::CObject* model, float height) const = 0;
    virtual void ReleaseReflectionProbe() const = 0;
    // The menu camera of the menu 3D view: its setting "main_top_3d" applied (on), or the menu
    // camera control removed (off).
    virtual void SetMenuViewCamera(bool on) const = 0;

protected:
    ~IKingdomMenuCharaModel() = default;
};

// The field's side of the menu 3D view: the field switched into the view (its info window's
// parts hidden, its scene's updates held, the pipeline's menu-view flag on) and out of it again
// (with `restore` the field takes up its updates and shows its parts again), and every
// character-state action locked while the view shows.
class IFieldMenuView {
public:
    virtual void EnterMenu3DView() const = 0;
    virtual void LeaveMenu3DView(bool restore) const = 0;
    virtual void SetCharaActionLock(bool on) const = 0;

protected:
    ~IFieldMenuView() = default;
};

// A new menu character on the object (never one it already has), or null.
CKingdomMenuChara3D* AddKingdomMenuChara3D(varo::CObject* object);
// The object's menu character, made when it has none.
CKingdomMenuChara3D* GetOrAddKingdomMenuChara3D(varo::CObject* object);
// The menu character of the object with this search handle while the object exists, else null.
CKingdomMenuChara3D* FindKingdomMenuChara3D(uint32_t objectSearchHandle);

}  // namespace vesk
