// The map annotation component: its light-probe set and its registration.
#include "game/map/map_annotate_param.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/res_sh_mesh.h"

namespace vesk {

using varo::operator""_h;

CMapAnnotateParam::~CMapAnnotateParam() {
    ReleaseShMeshes();
}

// The references are dropped before the base class detaches. The destructor's second call then
// finds null pointers and does nothing.
void CMapAnnotateParam::Detach() {
    ReleaseShMeshes();
    CProperty::Detach();
}

void CMapAnnotateParam::ReleaseShMeshes() {
    if (m_pShMesh != nullptr) m_pShMesh->DecRef();
    if (m_pPrevShMesh != nullptr) m_pPrevShMesh->DecRef();
    m_pShMesh = nullptr;
    m_pPrevShMesh = nullptr;
}

void CMapAnnotateParam::SetShMesh(varo::CResShMesh* resource) {
    if (resource == m_pShMesh) return;
    // The new reference is taken before the old mesh is released.
    if (resource != nullptr) resource->AddRef();
    varo::CResShMesh* old = m_pShMesh;
    m_pShMesh = resource;
    if (old == nullptr) return;
    // A loaded old mesh stays available until its successor has loaded: with A loaded and B set,
    // GetShownShMesh returns A, then releases it once B is loaded. An old mesh that never loaded
    // is dropped, and the earlier previous one stays.
    if (old->IsLoaded() && old != m_pPrevShMesh) {
        if (m_pPrevShMesh != nullptr) m_pPrevShMesh->DecRef();
        m_pPrevShMesh = old;  // keeps the reference the current slot held
        return;
    }
    old->DecRef();
}

varo::CResShMesh* CMapAnnotateParam::GetShownShMesh() {
    if (m_pShMesh != nullptr && m_pShMesh->IsLoaded()) {
        if (m_pPrevShMesh != nullptr) m_pPrevShMesh->DecRef();
        m_pPrevShMesh = nullptr;
        return m_pShMesh;
    }
    // Null when neither a loaded current mesh nor a previous one exists.
    return m_pPrevShMesh;
}

bool CompleteMapAnnotateParamClass() {
    return varo::CompleteAndBindClass<CMapAnnotateParam>("CMapAnnotateParam"_h);
}

namespace map_annotate_param_detail {
void Complete() {
    CompleteMapAnnotateParamClass();
}
VARO_STARTUP_RECORD(kMapAnnotateParamRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &Complete, nullptr, nullptr);
}  // namespace map_annotate_param_detail

}  // namespace vesk
