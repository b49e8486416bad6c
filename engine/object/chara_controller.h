// The engine's view of the game's field characters: a table of characters addressed by handles
// that the game implements over its field objects and installs at start-up. The engine only
// ever holds this interface, null while none is installed. A bad handle answers 0, false or null.
#pragma once

#include <cstdint>

namespace varo {

class CObject;

// What a create operation takes: the name, a kind byte, the model's name hash and flag bits
// (bits 0-2 the model object's flags, bit 3 and bits 4-5 creation options).
struct CharaCreateRequest {
    const char* name = nullptr;
    uint8_t kind = 0;
    uint32_t model = 0;
    uint8_t flags = 0;
};

// An extra file for a character: its kind (0: nothing to load) and file name.
struct CharaResourceRequest {
    uint8_t kind = 0;
    const char* fileName = nullptr;
};

class ICharaController {
public:
    virtual ~ICharaController() = default;
    virtual void Reserved() = 0;
    // Makes a character; *outHandle gets its handle, 0 when none could be made.
    virtual bool Create(uint32_t* outHandle, const CharaCreateRequest& request) = 0;
    // Releases the character's model and resets its entry; 1.
    virtual uint32_t Release(uint32_t handle) = 0;
    virtual void UpdateAll() = 0;
    // 512 for a handle whose slot is outside the table; else whether the file was taken.
    virtual uint32_t AddResource(uint32_t handle, const CharaResourceRequest& request) = 0;
    virtual bool IsLoading(uint32_t handle) = 0;
    virtual bool IsLoadingAny(uint32_t handle) = 0;
    // Plays a motion on the character's model; the play handle (also in *outPlay), 0 for none.
    virtual uint32_t PlayMotion(uint32_t* outPlay, uint32_t handle, uint32_t motionHash, int32_t flags,
                                float blendTime, uint8_t option) = 0;
    virtual CObject* GetModelObject(uint32_t handle) = 0;
};

ICharaController* GetCharaController();
// Installs the controller (null: none); returns the previous one.
ICharaController* SetCharaController(ICharaController* controller);

}  // namespace varo
