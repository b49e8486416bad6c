// Model display classes named by model data: the level-of-detail info that hands its distances to
// its model, the reference-loop animation component whose "End" set-up entry builds one table
// entry per distinct {source bone, motion speed} pair of its parameters, and the reflection-probe adder.
// Arrays built by set-up entries come from the owner's memory area and go
// back when the component goes; every count kept never exceeds the array held.
#pragma once

#include <cstdint>

#include "engine/model/model_object.h"
#include "engine/model/anime/ref_loop_anime.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"

namespace varo {

class CResAnime;
class CResPack;

class gmdCObjModelLodInfo
    : public TAddPropertyCreator<gmdCObjModelLodInfo, TObjectInterface<CModelObject, CProperty>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();

    // Hands the distances to the owner's model when there are any.
    void Register() override { ApplyToModel(); }
    // The stored values, then the distances to the model (they may arrive after Register).
    void ApplyResProperty(CResProperty* resProperty) override;
    // Copies the distances into the owner's model (gmdCObjModel::SetLodDistances); false when
    // the owner is no model object or there are no distances.
    bool ApplyToModel();
    // "SetupLodDistance": a block of n bytes is n / 4 distances (at most 255), kept by address.
    void SetDistanceBlock(const void* block, uint32_t bytes);

    const float* m_pLodDistance = nullptr;  // not owned: the block given at set-up
    uint8_t m_lodDistanceNum = 0;
};

// One entry of the built parameter table: a source bone sampled at one loop speed.
struct REF_LOOP_ENTRY {
    uint32_t boneHash = 0;
    uint16_t sourceBone = 0;  // resolved in the motion once it has loaded
    uint16_t pad = 0;
    float speed = 0.0f;
    float pad2 = 0.0f;
    AnimeTransform transform;  // scale (1, 1, 1), rotation (0, 0, 0, 1), translation 0
    float loopTime = 0.0f;
    uint32_t pad3[3] = {};
};
static_assert(sizeof(REF_LOOP_ENTRY) == 80);

class CReferenceLoopAnimeComponent
    : public TAddPropertyCreator<CReferenceLoopAnimeComponent, TComponent<CReferenceLoopAnimeComponent>> {
public:
    using REF_CONFIG = CReferenceLoopAnime::REF_CONFIG;
    static constexpr float kSpeedTolerance = 1.1920929e-7f;

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CReferenceLoopAnimeComponent() = default;
    ~CReferenceLoopAnimeComponent() override;

    // Joins the type and requests "MOT_FILE_PATH" as an animation pack, keeping a reference.
    void Register() override;
    // Drops the pack reference, then the base detach.
    void Detach() override;
    // The stored records in order, then the allocation group "Begin" opened is closed whether or
    // not an "End" record came: a stream cut short must not leave the owner's block holding every
    // later allocation of the area.
    void ApplyResProperty(CResProperty* resProperty) override;
    // Phase 0x2: once the pack and the model are there, resolves the motion, the source bones
    // and the targets (retried each frame until done); then advances and samples every entry and
    // writes the mapped channels into the target bones' local poses and the texture transforms.
    void UpdatePhase02() override;
    bool IsSetupDone() const { return m_setupDone != 0; }

    // The set-up entries. Begin: opens an allocation group on the owner's allocator over the
    // owner's work block (made when it has none), so that every block the data makes until End is
    // tied to the owner (only once, and only before the data has made a block); always true.
    // Configs: the configuration array for `count` (made once, a
    // second call is refused with false and keeps the first array; each configuration keeps the
    // area id for its parameters; a failed allocation leaves the count 0). End: the parameter
    // table (see the file comment), then closes the group Begin opened (only that one); false
    // when the table cannot be made.
    bool SetupBegin();
    bool SetupConfigs(uint32_t count);
    bool SetupEnd();

    const REF_LOOP_ENTRY* GetEntries() const { return m_pEntries; }
    uint32_t GetEntryCount() const { return m_entryCount; }
    CResPack* GetMotion() const { return m_pPack; }

    const char* m_pMotFilePath = nullptr;  // not owned
    uint32_t m_motionNameCrc = 0;
    REF_CONFIG* m_pRefConfig = nullptr;
    uint32_t m_refConfigListNum = 0;

private:
    // The owner's memory area (the component's own when the owner has none); 0 when neither.
    uint8_t AreaId() const;
    void FreeBlock(void* block);
    void ReleaseConfigs();

    bool RunSetup();
    // End's table of distinct (source bone, speed) entries; false when it cannot be made.
    bool BuildEntries();
    // Closes the group Begin opened, if it is still open.
    void CloseGroup();

    CResPack* m_pPack = nullptr;  // one reference held while registered
    CResAnime* m_pMotionChunk = nullptr;  // the pack's motion part
    uint16_t m_motionIndex = 0xFFFF;
    uint8_t m_setupDone = 0;
    uint8_t m_groupAreaId = 0;  // the area whose group Begin opened; 0: none open
    uint8_t m_groupOpened = 0;  // Begin has opened its group once (a later Begin opens none)
    REF_LOOP_ENTRY* m_pEntries = nullptr;
    uint32_t m_entryCount = 0;
    uint32_t m_entryCapacity = 0;
    uint8_t m_arrayAreaId = 0;  // the area the arrays came from
    friend struct ReferenceLoopAnimeComponentPeek;  // read accessors only tests use
};

// Adds a "CCharaReflectionProbe" (the game's class, by its registry entry) to `object` unless it
// has one, which is then answered. Null while the class has no creator.
CProperty* AddCharaReflectionProbe(CObject* object);

}  // namespace varo
