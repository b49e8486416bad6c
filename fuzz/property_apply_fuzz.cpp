// Stored property values applied to the built classes whose values size arrays of their own
// (the reference-loop animation component, the level-of-detail info and the custom parameter
// classes) and to the map object property sets and map properties: a property file of either
// form is read, and each class of it becomes a resource property whose values create every such
// class on a model object, as a resource property does (created, values applied, set up), and
// then onto a reference-loop configuration record.
// The object and the record are then released, which must give back every block they took.
#include <cstdint>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/model/anime/ref_loop_anime.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/object.h"
#include "engine/object/property/property_file.h"
#include "engine/object/property/res_property.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_property_apply {

namespace {

using namespace varo;

constexpr uint8_t kArea = kAreaConstant;

const char* const kTargets[] = {
    "CReferenceLoopAnimeComponent",
    "gmdCObjModelLodInfo",
    "CCustomShaderParam",
    "CCustomParamProperty",
    "CCustomParamRefBone",
    "CCustomAnimeRandom",
    "CCustomAddPose",
    "CCustomAddMaterial",
    "CSetupMeshVisible",
    // The map object property sets (counted values whose count link resolves to none) and the
    // map properties the object files give values to.
    "CMapDoor",
    "CFadeMapPointLight",
    "CMapGimmick",
    "CMapGimmickRef",
    "CCharaAccelVec",
    "CMapGimmickFloatObj",
    "CLightData",
    "CMapLightData",
    "CMapRsCtrlFromMaterial",
    "CRefMapLightData",
    "CMapBlockParam",
    "CMapArrangementParam",
};

void SetUpOnce() {
    static const bool done = [] {
        fuzz::SetUpEnvironment();
        if (RunStartupRegistration().status != StartupStatus::kOk) __builtin_trap();
        if (!InitObjectSystem(256, 64, 64) || !InitCustomParamCtrl(64, 16)) __builtin_trap();
        SetCustomParamCtrl(&GetCustomParamCtrlInstance());
        return true;
    }();
    (void)done;
    // A new input. Record arrays are as long as their counts say; the budget bounds the work
    // each record costs the set-up steps.
    fuzz::SetUpEnvironment(16u << 20);
}

}  // namespace

VARO_FUZZ_TARGET(property_apply) {
    SetUpOnce();
    const uint64_t before = fuzz::LiveBlocks();
    {
    PropertyDataSet set;
    set.Load(kArea, data, static_cast<uint32_t>(size));
    for (uint32_t c = 0; c < set.GetClassCount() && c < 8; ++c) {
        PropertyClassInfo* info = set.GetClass(c);
        if (info == nullptr) continue;
        // Pools are sized once per process by the first record that names one; inputs must not
        // depend on each other, so none is made here.
        info->m_instPoolNum = 0;
        CResProperty res;
        if (!res.Setup(kArea, *info, nullptr)) continue;
        CModelObject* owner = CreateObjectInArea<CModelObject>(kArea, "fuzz", nullptr, 0);
        if (owner == nullptr) {
            std::fprintf(stderr, "fuzz: property apply: no owner object for class %u (%llu bytes taken, %llu live)\n",
                         c, static_cast<unsigned long long>(fuzz::InputBytes()),
                         static_cast<unsigned long long>(fuzz::LiveBlocks() - before));
            __builtin_trap();
        }
        for (const char* target : kTargets) {
            res.m_pRegistration = FindClassRegistration(CalcNameHash(target));
            if (res.m_pRegistration != nullptr) CreateFromResProperty(owner, 0, &res);
        }
        CObject::Delete(owner);
        FlushPendingDeletes();
        // The same values straight onto one reference-loop configuration record.
        CReferenceLoopAnime::REF_CONFIG config;
        config.allocatorId = kArea;
        ParamValueTable& values = res.GetAppliedValues();
        CReferenceLoopAnime::REF_CONFIG::PropertyTable()->ApplyValues(&config, values.m_pRecords, values.m_count);
        for (uint32_t p = 0; p < config.paramListNum; ++p) (void)config.REF_PARAM[p].TRG_TYPE;
        ReleaseRefParams(&config);
    }
    }
    fuzz::ExpectLiveBlocks(before, "property values applied");
    return 0;
}

}  // namespace fuzz_property_apply
