// CResEffectBase: an effect resource made of up to four other resources, each held with one
// reference, and the scene object made for the effect (by handle). It is loaded when its first
// and second places are not both empty and every resource present is loaded; it is pending when
// any resource present is pending. The effect manager keeps its bookkeeping here too: how the
// effect was built (kind), its file's base name, its three default stage motions and the second
// allocator its model uses; Release clears all of it.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"

namespace varo {

class CResObject;

class CResEffectBase : public CResBase {
public:
    explicit CResEffectBase(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResEffectBase() override { Release(); }

    // Drops the four references, marks the effect's object for deletion and forgets it.
    void Release() override;
    bool IsLoaded() const override;
    bool IsLoadPending() const override;
    uint32_t GetHeaderWord() const override { return m_headerWord; }
    uint32_t GetDataSize() const override { return m_dataSize; }

    // Store a resource in place 1..4 with a reference; null changes nothing.
    void SetResource1(CResBase* resource) { SetResource(0, resource); }
    void SetResource2(CResObject* resource);
    void SetResource3(CResBase* resource) { SetResource(2, resource); }
    void SetResource4(CResBase* resource) { SetResource(3, resource); }
    CResBase* GetResource(uint32_t place) const { return place < 4 ? m_pResources[place] : nullptr; }

    void SetValues(uint32_t dataSize, uint32_t headerWord) {
        m_dataSize = dataSize;
        m_headerWord = headerWord;
    }
    void SetObjectHandle(uint32_t handle) { m_objectHandle = handle; }
    uint32_t GetObjectHandle() const { return m_objectHandle; }
    bool IsObjectSetUp() const { return m_objectSetUp != 0; }
    void SetObjectSetUp(bool setUp) { m_objectSetUp = setUp ? 1 : 0; }

    // How the effect manager built the effect: 0 a "q7sk" model file, 1 a model pack, 2 an
    // object file.
    virtual uint32_t GetEffectKind() const { return m_effectKind; }
    void SetEffectKind(uint8_t kind) { m_effectKind = kind; }
    // The file's base name (empty when it did not fit in 31 characters).
    char* GetFileNameBuffer() { return m_fileName; }
    static constexpr uint32_t kFileNameSize = 32;
    // Motion name hashes of the start, loop and end stages used when a play request names none.
    uint32_t GetStageMotion(uint32_t stage) const { return stage < 3 ? m_stageMotions[stage] : 0; }
    void SetStageMotion(uint32_t stage, uint32_t motionHash) {
        if (stage < 3) m_stageMotions[stage] = motionHash;
    }
    // The second allocator id the effect's model is built with (0: none).
    uint8_t GetSecondAllocatorId() const { return m_secondAllocatorId; }
    void SetSecondAllocatorId(uint8_t id) { m_secondAllocatorId = id; }

    // Once the second resource is loaded and the object is not set up yet: gives the effect's
    // object (found by handle) the value as its group value and the second resource
    // (SetResObject with the two flags); an object that cannot take it is deleted at once.
    // True when the object was set up by this call.
    bool SetupObject(uint8_t flag0, uint8_t flag1, uint32_t value);

private:
    void SetResource(uint32_t place, CResBase* resource);

    uint32_t m_dataSize = 0;
    uint32_t m_headerWord = 0;
    uint32_t m_objectHandle = 0;
    CResBase* m_pResources[4] = {};
    uint8_t m_objectSetUp = 0;
    uint8_t m_effectKind = 0;
    uint8_t m_secondAllocatorId = 0;
    uint32_t m_stageMotions[3] = {};
    char m_fileName[kFileNameSize] = {};
    friend struct ResEffectBasePeek;  // read accessors only tests use
};

}  // namespace varo
