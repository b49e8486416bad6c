// The builder's colours: the character data's part colour pairs and its three colour vectors go
// into the model's CCharaEditParam, which hands them to the character shaders (see
// map_object_build.h).
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/object/object.h"
#include "game/chara/look/chara_material_params.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_appearance.h"
#include "game/world/objects/map_object.h"

namespace vesk {
using varo::operator""_h;

namespace map_object_colours_detail {

// The CCharaEditParam of the record's model, or null without the model or the property.
CCharaEditParam* FindRecordEditParam(const MapObject& object) {
    CModelController* models = GetModelController();
    varo::CObject* engineObject = models != nullptr ? models->GetModelObject(object.model) : nullptr;
    if (engineObject == nullptr) return nullptr;
    return dynamic_cast<CCharaEditParam*>(engineObject->FindProperty("CCharaEditParam"_h, false));
}

varo::TVector4 ColourVector(const float (&c)[4]) {
    return varo::TVector4(c[0], c[1], c[2], c[3]);
}

bool HasLength(const float (&c)[4]) {
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]) > 0.0f;
}

}  // namespace map_object_colours_detail

using namespace map_object_colours_detail;

void ApplyMapObjectPartParams(MapObject& object) {
    CCharaEditParam* edit = FindRecordEditParam(object);
    if (edit == nullptr) return;
    // Part slots 1-4 are the head, body, legs and feet pairs; slot 0 (hair and eyes) takes its
    // colours from the character's colour vectors instead.
    varo::TVector4* pairs[4][2] = {{&edit->m_head_color1, &edit->m_head_color2},
                                   {&edit->m_body_color1, &edit->m_body_color2},
                                   {&edit->m_legs_color1, &edit->m_legs_color2},
                                   {&edit->m_foot_color1, &edit->m_foot_color2}};
    for (uint32_t slot = 1; slot < MapObject::kPartSlots && slot <= 4; ++slot) {
        float first[4];
        float second[4];
        if (!GetCharaPartsColours(object.wantedParts[slot], first, second)) continue;
        *pairs[slot - 1][0] = ColourVector(first);
        *pairs[slot - 1][1] = ColourVector(second);
    }
}

void ApplyMapObjectColours(MapObject& object) {
    CCharaEditParam* edit = FindRecordEditParam(object);
    if (edit == nullptr || object.charaId == 0) return;
    float colours[3][4];
    if (!GetCharaModelColours(object.charaId, static_cast<int32_t>(GetMapObjectVariant(object)), colours)) return;
    varo::TVector4* targets[3] = {&edit->m_skin_color, &edit->m_hair_color, &edit->m_eyes_color};
    for (uint32_t i = 0; i < 3; ++i) {
        if (HasLength(colours[i])) *targets[i] = ColourVector(colours[i]);
    }
}

}  // namespace vesk
