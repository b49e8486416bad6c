// Effects turned with a battle character (see attach_eff_rot.h).
#include "game/battle/bullets/attach_eff_rot.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/bullets/cmd_eff_place.h"

namespace vesk {
using varo::operator""_h;

// Each frame this keeps an effect object's local rotation in line with a battle character's model.
// Setup stores a mode and a character handle, and the phase update passes the frame time to Step.
// Step looks the character up again from the handle on every call, works out a rotation for the
// mode and writes it to the object. A start-up record completes and binds the class under the same
// name that its component type carries.
varo::CComponentType* CAttachEffRotComponent::StaticComponentType() {
    static varo::CComponentType s_type("CAttachEffRotComponent", varo::kPhase02);
    return &s_type;
}

void CAttachEffRotComponent::Step(float frameTime) {
    varo::CObject* self = GetObject();
    // Written as a negated comparison so that a NaN frame time is turned away along with zero and
    // negative ones.
    if (self == nullptr || !self->IsActiveInHierarchy() || !(frameTime > 0.0f)) return;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(m_battleChara) : nullptr;
    varo::CObject* model = chara != nullptr ? GetBtlCmdOwnerModel(*chara) : nullptr;
    if (model == nullptr) return;
    varo::TVector4 rotation = self->GetLocalRot();
    if (m_mode == kFaceTarget) {
        BtlCharaWork* target = GetBtlCharaCurrentTarget(*chara);
        varo::CObject* targetModel = target != nullptr ? GetBtlCmdOwnerModel(*target) : nullptr;
        if (targetModel == nullptr) return;
        const varo::TVector3 from = varo::GetMatrixTranslation(model->GetWorldMatrix());
        const varo::TVector3 to = varo::GetMatrixTranslation(targetModel->GetWorldMatrix());
        const varo::TVector3 d(to.x - from.x, to.y - from.y, to.z - from.z);
        // A zero vector has no direction to normalise, so two models at the same point leave the
        // effect as it was.
        if (!(varo::LengthVec3(d) > 0.0f)) return;
        MakeQuatFromDir(&rotation, varo::NormalizeVec3(d));
    } else if (m_mode == kCopyRotation) {
        rotation = varo::MatrixToQuat(model->GetWorldMatrix());
    } else {
        return;
    }
    // The comparison is exact on all four components, so an unchanged pose causes no write; even
    // the smallest difference does.
    const varo::TVector4& current = self->GetLocalRot();
    if (current.x != rotation.x || current.y != rotation.y || current.z != rotation.z || current.w != rotation.w)
        self->SetLocalRot(rotation);
}

bool CompleteAttachEffRotClass() {
    return varo::CompleteAndBindClass<CAttachEffRotComponent>("CAttachEffRotComponent"_h);
}

namespace attach_eff_rot_detail {
void CompleteAttachEffRotAtStartup() {
    CompleteAttachEffRotClass();
}
VARO_STARTUP_RECORD(kAttachEffRotRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAttachEffRotAtStartup, nullptr, nullptr);
}  // namespace attach_eff_rot_detail

}  // namespace vesk
