// Simple animations: small keyframe tracks from a setting file (CResSimpleAnime) that drive one
// channel each of a model — a bone's translation, rotation component or scale, or a component of
// a material's first parameter row — timed by an ordinary play entry of the model's animation
// component. CSimpleAnimation stretches that entry to the track's length and writes the
// interpolated value every frame (phase 0x4). Every row index read from the file is checked
// against its table; rows past a table's count are dropped by the reader.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CObject;
class CParamCursor;
class gmdCAnimation;

struct SIMPLE_ANIME_INFO {
    uint32_t nameHash = 0;
    uint16_t firstChannel = 0;
    uint16_t channelCount = 0;
};
struct SIMPLE_ANIME_CFG_INFO {
    uint16_t length = 0;  // frames: the sum of its keyframes' durations
    uint16_t firstKey = 0;
    uint16_t keyCount = 0;
    uint8_t a = 0;  // not read by the playback
    uint8_t targetType = 0;
};
struct SIMPLE_FRAME_INFO {
    float value = 0.0f;
    float value2 = 0.0f;  // not read by the playback
    uint16_t duration = 0;
    uint8_t interpolation = 0;
};

// The three tables of a setting file.
struct SIMPLE_ANIME_TABLES {
    SIMPLE_ANIME_INFO* animes = nullptr;
    SIMPLE_ANIME_CFG_INFO* channels = nullptr;
    SIMPLE_FRAME_INFO* frames = nullptr;
    uint16_t animeCount = 0, animeCapacity = 0;
    uint16_t channelCount = 0, channelCapacity = 0;
    uint16_t frameCount = 0, frameCapacity = 0;
    uint8_t sorted = 0;
};

// Interpolation codes: 0 and 1 linear, 2 ease-in (t squared), 3 ease-out (1 - (1 - t) squared);
// any other code gives 0.
float InterpolateSimpleAnime(uint8_t code, float t, float from, float to);

class CResSimpleAnime : public CResBase {
public:
    struct LoadState;

    explicit CResSimpleAnime(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResSimpleAnime() override { Release(); }

    // Reads a setting file (binary or text form) into tables from area `allocatorId`; the file
    // bytes go back to that area (unless bit 7 is set). False, holding nothing, when no table
    // resulted.
    bool Setup(uint8_t allocatorId, void* data, uint32_t size);
    void Release() override;
    bool IsLoaded() const override { return m_pTables != &s_empty; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return 0; }

    const SIMPLE_ANIME_TABLES& GetTables() const { return *m_pTables; }
    // The animation row of a name hash (bisection when sorted, else linear), or null.
    const SIMPLE_ANIME_INFO* FindAnime(uint32_t nameHash) const;
    const SIMPLE_ANIME_CFG_INFO* GetChannel(uint32_t row) const {
        return row < m_pTables->channelCount ? &m_pTables->channels[row] : nullptr;
    }
    const SIMPLE_FRAME_INFO* GetFrame(uint32_t row) const {
        return row < m_pTables->frameCount ? &m_pTables->frames[row] : nullptr;
    }

private:
    static inline SIMPLE_ANIME_TABLES s_empty{};
    SIMPLE_ANIME_TABLES* m_pTables = &s_empty;
};

// Readers of the setting file's tags (their load state is the cursor's user data).
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_LIST_BEG(CParamCursor& cursor);
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO(CParamCursor& cursor);
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO(CParamCursor& cursor);
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_LIST_END(CParamCursor& cursor);
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_LIST_BEG(CParamCursor& cursor);
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO(CParamCursor& cursor);
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO(CParamCursor& cursor);
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_LIST_END(CParamCursor& cursor);
int32_t ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO_LIST_BEG(CParamCursor& cursor);
int32_t ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO(CParamCursor& cursor);
int32_t ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO_LIST_END(CParamCursor& cursor);

// What a simple animation needs of its object's animation component: whether it is there and
// done loading, and the current play entry of a handle. The animation component installs its
// own; the built-in one reads the shared play-entry pool (handle: pool index + 1 in the low 16
// bits, the entry's serial in the high 16) and takes an object with a player as ready.
class ISimpleAnimationPlayer {
public:
    virtual ~ISimpleAnimationPlayer() = default;
    virtual bool IsReady(CObject* object) = 0;
    virtual PLAY_MANAGE_INFO* FindEntry(CObject* object, uint32_t handle) = 0;
};
ISimpleAnimationPlayer* SetSimpleAnimationPlayer(ISimpleAnimationPlayer* player);
ISimpleAnimationPlayer& GetSimpleAnimationPlayer();

class CSimpleAnimation : public TAddPropertyCreator<CSimpleAnimation, TComponent<CSimpleAnimation>> {
public:
    struct Slot {
        CResSimpleAnime* resource = nullptr;  // one reference held
        uint32_t playHandle = 0;
        uint32_t animeHash = 0;
        uint32_t motionHash = 0;
        uint32_t targetHash = 0;
        float segmentStart = 0.0f;
        float segmentEnd = 0.0f;
        uint16_t channelRow = 0;
        bool active = false;
        uint16_t targetIndex = 0;
    };

    static CComponentType* StaticComponentType();

    CSimpleAnimation() = default;
    ~CSimpleAnimation() override;

    // Releases every slot and the slot array, then the base detach.
    void Detach() override;
    void UpdatePhase04() override;

    // `count` cleared slots from area `allocatorId` (nothing for 0 or when made already).
    bool AllocSlots(uint8_t allocatorId, uint32_t count);
    bool Play(CResSimpleAnime* resource, uint32_t animeHash, uint32_t targetHash, uint32_t playHandle);
    Slot* FindSlot(uint32_t playHandle);
    // Brings every slot of the play handle up to date now (the phase-0x4 step, for one entry).
    void RefreshSlots(uint32_t playHandle);
    uint32_t GetSlotCount() const { return m_slotCount; }
    const Slot* GetSlots() const { return m_pSlots; }

private:
    void ReleaseSlot(Slot& slot);
    void FreeSlots();
    bool ReadTarget(const Slot& slot, uint8_t type, float* out);
    void WriteTarget(const Slot& slot, uint8_t type, float value);
    void Step(Slot& slot);

    Slot* m_pSlots = nullptr;
    uint32_t m_slotCount = 0;
    uint8_t m_slotArea = 0;
    bool m_slotsAllocated = false;
};

// Binds simple animations to the menu animations of a layout model: each value of the
// component's resource property names one binding {motion set, motion, track, simple animation
// [, standalone]} under the name of the node or mesh it drives, and every start of that (set,
// motion, track) starts the bound animations on the play entry. The bindings are read once, on
// the first frame on which the model's animation component idles and a CSimpleAnimation is there.
class CMenuSimpleAnimation
    : public TAddPropertyCreator<CMenuSimpleAnimation, TComponent<CMenuSimpleAnimation>> {
public:
    struct Binding {
        uint32_t animeHash = 0;
        uint32_t targetHash = 0;
        uint8_t setIndex = 0;
        uint8_t motionIndex = 0;
        uint8_t trackIndex = 0;
        bool standalone = false;
    };
    static constexpr uint8_t kUnmatched = 0xFF;

    static CComponentType* StaticComponentType();

    CMenuSimpleAnimation() = default;
    ~CMenuSimpleAnimation() override;

    // Returns the bindings and the extra names, drops the resource reference, then detaches.
    void Detach() override;
    // Sets up until that succeeds; keeps the owner's CSimpleAnimation known.
    void UpdatePhase02() override;

    bool Setup();
    // Starts the animations bound to the entry's (set, motion, track); false for a stale handle.
    bool OnMotionStart(uint32_t playHandle, uint32_t trackName);
    // A standalone binding matches the entry on that track.
    bool HasBinding(uint32_t playHandle, uint32_t trackName);
    bool FindSetIndex(uint32_t setHash, uint8_t* out);
    // A motion the motion data lacks is looked up in the extra names (motion count + position).
    bool FindMotionIndex(uint32_t motionHash, uint8_t* out);
    // 0, 1, 2 for "in", "loop", "out"; 0 for any other name.
    static uint8_t FindTrack(uint32_t trackName);
    // The resource holding the animation: the kept one, else one of the simple-animation list.
    CResSimpleAnime* GetResource(uint32_t animeHash);
    uint32_t CountTracks();

    bool IsSetupDone() const { return m_setupDone != 0; }
    uint32_t GetBindingCount() const { return m_bindingCount; }

private:
    gmdCAnimation* Animation();
    CSimpleAnimation* Simple();
    uint16_t MotionDataCount();
    void FreeBindings();

    Binding* m_pBindings = nullptr;
    uint32_t m_bindingCount = 0;
    uint32_t* m_pExtraMotions = nullptr;
    uint8_t m_extraCount = 0;
    uint8_t m_setupDone = 0;
    uint8_t m_arrayArea = 0;
    CResSimpleAnime* m_pResource = nullptr;  // one reference held
    gmdCAnimation* m_pAnimation = nullptr;
    CSimpleAnimation* m_pSimple = nullptr;
    friend struct MenuSimpleAnimationPeek;  // read accessors only tests use
};

// The object's CSimpleAnimation: the one it has, else a new one through the class registry; null
// when none can be made.
CSimpleAnimation* AddSimpleAnimation(CObject* object);

}  // namespace varo
