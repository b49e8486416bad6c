// CMenuCtrlTextComponent: text parts of a menu layer filled with texts that show input glyphs,
// such as a screen's button guide. Each listed text part takes a text (by id from a text table,
// or given), whose tags in angle brackets become the glyph of the pad button, key or mouse button
// the named input command uses, a building name, or stay the capitalisation tag. A switch between
// pad and keyboard-and-mouse rebuilds the texts (with a text's second variant for the keyboard
// when it has one); texts marked to fit are chained side by side by their widths. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
}

namespace vesk {

// The pad button (0..30), key (0..104) and mouse button (0..7) an input command uses; -1 each
// when none. Every input mapping record of every loaded mapping with that command counts, a later
// one over an earlier one.
struct COMMAND_INPUTS {
    int32_t pad = -1;
    int32_t key = -1;
    int32_t mouse = -1;
};
COMMAND_INPUTS FindCommandInputs(uint32_t commandHash);

class CMenuCtrlTextComponent
    : public varo::TAddPropertyCreator<CMenuCtrlTextComponent, varo::TComponent<CMenuCtrlTextComponent>> {
public:
    static constexpr uint32_t kStringCapacity = 64;
    static constexpr uint32_t kTextBufferSize = 1024;
    static constexpr uint32_t kMaxSetupKeys = 8;

    struct CTRL_TEXT_SOURCE {
        char string[kStringCapacity];
        uint32_t textId;  // 0: the string
        uint8_t variant;
    };
    struct CTRL_TEXT_DATA {
        CTRL_TEXT_SOURCE a;
        CTRL_TEXT_SOURCE b;  // with keyboard and mouse, when set
        uint32_t key;  // the text part's name hash
        uint32_t textMenuId;  // 0: the component's menu
        uint32_t tagHash;
        uint32_t tagValue;
        uint8_t tagVariant;
        bool fit;
        uint8_t repeat;  // tag passes (0 and 1: one)
    };

    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuCtrlTextComponent"; }

    CMenuCtrlTextComponent() { m_receivesMessages = 1; }
    ~CMenuCtrlTextComponent() override { FreeTexts(); }
    CMenuCtrlTextComponent(const CMenuCtrlTextComponent&) = delete;
    CMenuCtrlTextComponent& operator=(const CMenuCtrlTextComponent&) = delete;

    // "CMenuLayerObjectSetupDone" {menu id, layer hash, layer offset}: Setup; true.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Detach() override;
    // Rebuilds on a device change (unless fixed) or a requested refresh.
    void UpdatePhase02() override;

    // Once: the listed text parts (menu data: {text menu id, fit}) from the menu's memory.
    void Setup(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset);
    // The text parts of the keys (at most 8, zeros skipped), replacing any earlier list.
    bool SetupTexts(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset, const uint32_t* keys, uint32_t count);
    // Text A (or B) of a key by text id, or by string (63 bytes at most, cut on a character).
    void SetTextId(uint32_t key, uint32_t textId, uint8_t variant, uint8_t repeat, bool useB, bool refreshNow);
    void SetTextString(uint32_t key, const char* text, uint8_t repeat, bool useB, bool refreshNow);
    void SetTextTag(uint32_t key, uint32_t tagHash, uint32_t tagValue, uint8_t tagVariant, bool refreshNow);
    // Fixed: the texts stay built for `device` (the current one when negative).
    void SetFixedInputDevice(bool fixed, int32_t device = -1);
    // The texts rebuilt at the next update.
    void RequestRefresh() { m_refresh = true; }
    void Rebuild();

    const CTRL_TEXT_DATA* FindText(uint32_t key) const;
    uint32_t GetDevice() const { return m_device; }
    bool IsSetUp() const { return m_setUp; }

private:
    CTRL_TEXT_DATA* Text(uint32_t key);
    bool AllocTexts(uint32_t capacity);
    void FreeTexts();
    void Apply(uint32_t key, bool refreshNow);
    static uint32_t ReplaceTag(const char* tag, uint32_t length, char* output, uint32_t room, void* context);

    CTRL_TEXT_DATA* m_texts = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint8_t m_textsAllocator = 0;
    uint32_t m_menuId = 0;
    uint32_t m_layerHash = 0;
    uint32_t m_layerOffset = 0;
    uint32_t m_device = 0;
    bool m_refresh = false;
    bool m_fixed = false;
    bool m_setUp = false;
    const CTRL_TEXT_DATA* m_building = nullptr;  // the element of the tag pass under way
    friend struct MenuCtrlTextComponentPeek;  // read accessors only tests use
};

CMenuCtrlTextComponent* FindMenuCtrlText(varo::CObject* object);

}  // namespace vesk
