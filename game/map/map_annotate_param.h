// The annotation component of a map's root object. The map controller's entry finds it as the
// map's handler; the model controller gives it the map's light probes. A replaced light-probe
// set stays in use until its successor has loaded, so the lighting never drops to nothing
// while a map's probes are being swapped.
#pragma once

#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"

namespace varo {
class CResShMesh;
}

namespace vesk {

class CMapAnnotateParam : public varo::TAddPropertyCreator<CMapAnnotateParam, varo::CProperty> {
public:
    CMapAnnotateParam() = default;
    ~CMapAnnotateParam() override;
    // Drops the owner and the light-probe references.
    void Detach() override;

    // Makes `resource` the map's light probes (a reference is taken; a repeat does nothing). The
    // set it replaces is kept as the predecessor when it had loaded; one that never loaded is let
    // go and the earlier predecessor stays.
    void SetShMesh(varo::CResShMesh* resource);
    varo::CResShMesh* GetShMesh() const { return m_pShMesh; }
    varo::CResShMesh* GetPreviousShMesh() const { return m_pPrevShMesh; }
    // The probes the lighting reads: the current set once loaded, until then its predecessor
    // (null when neither is there). A loaded current set lets its predecessor go.
    varo::CResShMesh* GetShownShMesh();

private:
    void ReleaseShMeshes();

    varo::CResShMesh* m_pShMesh = nullptr;
    varo::CResShMesh* m_pPrevShMesh = nullptr;
};

// Gives the class registry's line of the annotation component its creator (the start-up pass
// does this; tests may call it). True when it was completed now.
bool CompleteMapAnnotateParamClass();

}  // namespace vesk
