// The field's answers to the menu characters (IKingdomMenuCharaModel,
// game/menu/kingdom/kingdom_menu_chara3d.h): the motions of a character's model and action, its mouth,
// its first pose, the mirrored floor it may stand on and the menu camera of its 3D view.
#include "engine/foundation/hash.h"
#include "engine/model/anime/dynamic_anime_component.h"
#include "engine/physbody/physics_cloth_component.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/camera/camera_ctrl_menu.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/look/chara_facial.h"
#include "game/chara/chara_queries.h"
#include "game/chara/look/chara_reflection_probe.h"
#include "game/funya/funya_facial.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/system/seam.h"

namespace vesk {
namespace kingdom_menu_chara_field_detail {

using varo::operator""_h;

// Both values go into the render pipeline's one m_reflectionProbeRequest field, so a later request
// overwrites an earlier one that has not been taken up yet.
constexpr uint32_t kReflectionSetUp = 1;
constexpr uint32_t kReflectionRelease = 2;

// Holds no state of its own: each answer comes from the components found on the model at the time
// of the call, so one constant instance serves all menu characters. The methods that take a model
// accept null and then change nothing or report nothing.
class CKingdomMenuCharaField final : public IKingdomMenuCharaModel {
public:
    bool HasMotion(uint32_t motionHash, varo::CObject* model) const override {
        // The vesk:: prefix is needed: without it the name would resolve to this member and the
        // call would recurse for ever.
        return model != nullptr && vesk::HasMotion(motionHash, model);
    }
    uint32_t GetPlayingMotion(varo::CObject* model, bool* ended) const override {
        const CCharaAction* action = model != nullptr ? varo::FindComponent<CCharaAction>(model) : nullptr;
        // `ended` is optional. A model without an action gives motion 0 and `ended` false, so a
        // caller that waits for `ended` alone would keep waiting on such a model.
        if (ended != nullptr) *ended = action != nullptr && IsMotionPlayFinished(action->GetMainMotionHandle(), model);
        return action != nullptr ? action->GetMotionId() : 0;
    }
    void SetAutoLipTime(varo::CObject* model, float seconds) const override {
        if (CCharaFacial* facial = model != nullptr ? varo::FindComponent<CCharaFacial>(model) : nullptr)
            facial->m_autoLipTime = seconds;
    }
    void PrepareFirstPose(varo::CObject* model) const override {
        if (model == nullptr) return;
        if (CCharaActParam* param = varo::FindComponent<CCharaActParam>(model)) {
            // The action parameters are optional: a model without them still gets its cloth and
            // sway reset below.
            param->m_isAttackMode = false;
            param->m_menuPoseState = 1;
        }
        // Cloth starts at rest and the swaying parts settle over their warm-up frames, so the
        // first shown pose does not swing in from wherever the model was built.
        if (auto* cloth = dynamic_cast<varo::CPhysicsClothComponent*>(model->FindProperty("CPhysicsClothComponent"_h, false)))
            cloth->SetActorsState(0);
        // A failed lookup stays null through the cast, so a model without swaying parts skips this
        // step.
        if (auto* sway = dynamic_cast<varo::CDynamicAnimeComponent*>(model->FindProperty("CDynamicAnimeComponent"_h, false)))
            sway->OnMessage("ResetCloth"_h, nullptr, 0, nullptr);
    }
    void PlayFunyaFacial(uint32_t objectHandle, const KingdomCharaFunyaFace* face) const override {
        // Handle 0 means there is no object to play on. A null face is a valid request and leaves
        // the choice of expression to the automatic motion.
        if (objectHandle == 0) return;
        if (face == nullptr) {
            PlayFunyaFacialMotionAuto(objectHandle);
            return;
        }
        FUNYA_FACE_REQ request;
        request.type = face->type;
        request.face = face->face;
        request.positionA = face->positionA;
        request.weightA = face->weightA;
        request.positionB = face->positionB;
        request.weightB = face->weightB;
        PlayFunyaFacialMotion(objectHandle, request);
    }
    bool AddReflectionProbe(varo::CObject* model, float height) const override {
        // A model carries at most one probe. A repeated call returns false and leaves the length
        // set by the first call, so false does not mean that the model has no probe.
        if (model == nullptr || varo::FindComponent<CCharaReflectionProbe>(model) != nullptr) return false;
        // The component is made before the shared settings are touched, so a failed creation
        // leaves the pipeline request and the global length as they were.
        if (varo::CreateRegisteredObject(model, model->GetMemHandle(), "CCharaReflectionProbe"_h) == nullptr) return false;
        varo::GetRenderPipeline().m_reflectionProbeRequest = kReflectionSetUp;
        GetReflectionProbeGlobalParam().length = height;
        return true;
    }
    void SetMenuViewCamera(bool on) const override {
        if (on) {
            SetMenuCamera("main_top_3d"_h);
        } else {
            EndMenuCamera();
        }
    }
    // Takes no model: it changes the pipeline request and the shared length that
    // AddReflectionProbe set, and leaves the probe component where it is.
    void ReleaseReflectionProbe() const override {
        varo::GetRenderPipeline().m_reflectionProbeRequest = kReflectionRelease;
        GetReflectionProbeGlobalParam().length = 0.0f;
    }
};

// Defined before the link because objects in one source file are initialised in order of
// definition, and the link is constructed from this one.
const CKingdomMenuCharaField g_kingdomMenuCharaField;
const SeamLink<IKingdomMenuCharaModel> g_kingdomMenuCharaFieldLink(g_kingdomMenuCharaField);

}  // namespace kingdom_menu_chara_field_detail
}  // namespace vesk
