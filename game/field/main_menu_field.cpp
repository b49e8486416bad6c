// The field's answers to the main menu (IMainMenuField, game/menu/main/main_menu.h): the field
// party's set-up and models, the funya units and set bonuses, the menu camera and the characters'
// motions.
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "game/camera/camera_ctrl_menu.h"
#include "game/chara/chara_queries.h"
#include "game/field/party/field_party_models.h"
#include "game/field/party/field_party_setup.h"
#include "game/funya/funya_manager.h"
#include "game/menu/main/main_menu.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"

namespace vesk {
namespace main_menu_field_detail {

using varo::operator""_h;

// A stateless adapter: the menu calls through IMainMenuField and the methods forward to the
// field's free functions or to the funya manager, looked up afresh at each call. The vesk::
// prefixes matter where a method shares its name with the free function, since the plain name
// would call the method itself.
class CMainMenuField final : public IMainMenuField {
public:
    bool SetupFieldParty(CScnGameWorld& world) const override { return vesk::SetupFieldParty(world, true); }
    void RefreshPartyEquipModels(CScnGameWorld& world) const override { vesk::RefreshPartyEquipModels(world); }
    bool IsPartyWeaponLoading(CScnGameWorld& world) const override { return vesk::IsPartyWeaponLoading(world); }
    // Without a manager nothing counts as busy, so a menu waiting on this answer is not held up.
    bool IsAnyFunyaUnitBusy() const override {
        const CFunyaManager* funya = GetFunyaManager();
        return funya != nullptr && funya->IsAnyFunyaUnitBusy();
    }
    void EndMenuCamera() const override { vesk::EndMenuCamera(); }
    // `eye` is written only on success. The controller must exist, be active and have a camera;
    // otherwise the caller's value stays as it was.
    bool GetMenuCameraEye(varo::TVector3& eye) const override {
        auto* ctrl = dynamic_cast<CCameraCtrlMenu*>(varo::FindCameraComponent("CCameraCtrlMenu"_h));
        if (ctrl == nullptr || !ctrl->IsActive() || ctrl->GetCamera() == nullptr) return false;
        eye = ctrl->GetCamera()->GetEye();
        return true;
    }
    bool HasMotion(uint32_t motionHash, varo::CObject* model) const override { return vesk::HasMotion(motionHash, model); }
    void UpdatePartyFunyaSquads() const override {
        if (CFunyaManager* funya = GetFunyaManager()) funya->UpdatePartyFunyaSquads(false);
    }
    // The parameter is a reference to an array of exactly 16 pointers, so the compiler rejects an
    // array of another size.
    uint32_t CollectFunyaSetBonuses(const FunyaPassiveSkillRecord* (&out)[16]) const override {
        return vesk::CollectFunyaSetBonuses(out);
    }
    void RemoveFunyaSquadFromSlot(uint16_t slot) const override { vesk::RemoveFunyaSquadFromSlot(slot); }
    bool PlaceFunyaSquadInSlot(uint16_t slot, uint32_t squadHandle) const override {
        // The argument order changes here: slot and handle arrive, handle and slot go on. Both are
        // integers, so a mix-up would still compile.
        return vesk::SetFunyaSquadSlot(squadHandle, slot);
    }
    void SwapFunyaSquadSlots(uint32_t a, uint32_t b) const override { vesk::SwapFunyaSquadSlots(a, b); }
};

const CMainMenuField g_mainMenuField;
// Constructed from the instance above, which therefore has to come first in the file.
const SeamLink<IMainMenuField> g_mainMenuFieldLink(g_mainMenuField);

}  // namespace main_menu_field_detail
}  // namespace vesk
