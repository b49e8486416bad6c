// The beam component's property tables, type and creator (see scaling_along_ground.h).
#include "game/battle/scaling_along_ground.h"

#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"

namespace vesk {
using varo::operator""_h;

// clang-format off
VARO_PROPERTY_TABLE(CScalingAlongGround, nullptr){
    // Each row ties the name used in the data to a member, so a member can be renamed freely while
    // the quoted string has to stay as the data spells it. The positions, directions, state and
    // scratch have no row: they can't be set by name and start from the header's defaults.
    VARO_PROP_NAMED(startBoneCrc, "StartBoneCRC", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(endBoneCrc, "EndBoneCRC", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(endBoneOnGround, "EndBone_OnGroundFlag", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(colAttrWord0, "ColAttrWord0", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(colAttrWord1, "ColAttrWord1", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;

// The null second argument means there is no parent table, as the struct has no base. The quoted
// names differ from the members, for instance "PutEffect_LengthSpan" fills lengthSpan. The running
// values attachHandle, putCount and bulletCount are left out, so data can't preset them.
VARO_PROPERTY_TABLE(CPutEffectEqualInterval, nullptr){
    VARO_PROP_NAMED(attachEffect, "AttachEffect", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(putEffect, "PutEffect", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(putCmd, "PutCmd", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(putCmdBullet, "PutCmdBullet", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(rotEndBone, "PutEffect_RotEndBone", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(lengthSpan, "PutEffect_LengthSpan", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(scaleRandMin, "PutEffect_ScaleRandMin", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(scaleRandMax, "PutEffect_ScaleRandMax", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(posOfsRandMin, "PutEffect_PosOfsRandMin", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(posOfsRandMax, "PutEffect_PosOfsRandMax", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(durationRandMin, "PutEffect_DurationRandMin", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(durationRandMax, "PutEffect_DurationRandMax", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(groundAtr, "PutEffect_GroundAtr", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(groundDurationRate, "PutEffect_GroundDurationRate", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(groundScaleRate, "PutEffect_GroundScaleRate", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(lengthSpanNotScale, "PutEffect_LengthSpanNotScaleFlag", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(hold, "PutEffect_HoldFlag", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(putChangeEffect, "PutChangeEffect", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(putCmdChangeBullet, "PutCmdChangeBullet", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(posChangeRandMin, "PutEffect_PosChangeRandMin", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(posChangeRandMax, "PutEffect_PosChangeRandMax", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;

// Passing the base class's table keeps the properties of CComponent reachable through this one.
// The first two rows are whole structs with tables of their own above.
VARO_PROPERTY_TABLE(CScalingAlongGroundComponent, varo::CComponent::PropertyTable()){
    VARO_PROP_NAMED(m_boneInfo, "BoneInfo", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_effectInfo, "EffectInfo", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(m_throughType, "ThroughType", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CScalingAlongGroundComponent::StaticComponentType() {
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialization, and later calls return the same object.
    static varo::CComponentType s_type("CScalingAlongGroundComponent", varo::kPhase04);
    return &s_type;
}

// The hashed name is spelled like the one given to the component type above, so change the two
// together.
bool CompleteScalingAlongGroundClass() {
    return varo::CompleteAndBindClass<CScalingAlongGroundComponent>("CScalingAlongGroundComponent"_h);
}

namespace scaling_along_ground_detail {
// Adapts the bool function to the plain callback that the start-up record stores. The result is
// dropped here, so a caller who needs it calls CompleteScalingAlongGroundClass directly.
void CompleteScalingAlongGroundAtStartup() {
    CompleteScalingAlongGroundClass();
}
VARO_STARTUP_RECORD(kScalingAlongGroundRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteScalingAlongGroundAtStartup, nullptr, nullptr);
}  // namespace scaling_along_ground_detail

}  // namespace vesk
