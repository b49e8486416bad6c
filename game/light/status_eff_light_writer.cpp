// The status shading written into a character's light data (see IStatusEffLightWriter in
// game/effect/status_eff_component.h).
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/effect/status_eff_component.h"
#include "game/light/chara_light_data.h"
#include "game/system/seam.h"

namespace vesk {
namespace status_eff_light_writer_detail {
using varo::operator""_h;

// Copies a status effect's shading into the CCharaLightData found among the owner's properties,
// through one stateless writer that is offered to other code by a SeamLink.
CCharaLightData* StatusEffLightOf(varo::CObject* owner) {
    return owner != nullptr ? dynamic_cast<CCharaLightData*>(owner->FindProperty("CCharaLightData"_h, false)) : nullptr;
}

class CStatusEffLightWriter final : public IStatusEffLightWriter {
public:
    bool HasLightData(varo::CObject* owner) const override { return StatusEffLightOf(owner) != nullptr; }

    bool WriteStatus(varo::CObject* owner, const STATUS_EFF_SHADING& s) const override {
        CCharaLightData* light = StatusEffLightOf(owner);
        if (light == nullptr) return false;
        // The values are gathered in a local block and handed over in a single call, so no field
        // is passed on before the rest are ready.
        CHARA_STATUS_PARAMS p;
        p.color = varo::TVector3(s.color[0], s.color[1], s.color[2]);
        // These arrays have four components each; uvCenter has three and hitParam two, so they are
        // copied apart.
        for (int i = 0; i < 4; ++i) {
            p.rimColor[i] = s.rimColor[i];
            p.powInOutDis[i] = s.powInOutDis[i];
            p.uvSclMove[i] = s.uvSclMove[i];
            p.hitColor[i] = s.hitColor[i];
        }
        for (int i = 0; i < 3; ++i) p.uvCenter[i] = s.uvCenter[i];
        p.hitParam[0] = s.hitParam[0];
        p.hitParam[1] = s.hitParam[1];
        light->SetStatusParams(p);
        return true;
    }
};

// Must stay above the link that refers to it: within one source file, objects are constructed in
// order of declaration and destroyed in reverse, so the writer outlives the link.
const CStatusEffLightWriter g_statusEffLightWriter;
const SeamLink<IStatusEffLightWriter> g_statusEffLightWriterLink(g_statusEffLightWriter);

}  // namespace status_eff_light_writer_detail
}  // namespace vesk
