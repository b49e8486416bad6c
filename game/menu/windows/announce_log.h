// CMenuAnnounceLog: the screen "announce_log", a short stack of one-line notices (newest first,
// at most seven) at the edge of the screen. The announce-log info queue hands it one notice at a
// time and keeps it while the log is not ready. Each entry is drawn by one numbered copy (0-6) of
// the layer "announce_item"; a new entry appears at a node of "announce_position" and pushes the
// older ones along; the oldest leaves when the display timer, which only runs on the time the
// world credits, runs out. The screen's layer script decides what is shown, how big, how far and
// how fast ("IsEnableAnnounce", "SetupLog", "GetAttachLogName", "GetLogHeight", "GetLogMoveTime",
// "UpdateLogEffect"); a function it lacks, or one that fails, gives the default. No allocation
// after construction. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/resource_group.h"
#include "game/menu/lua_menu_object.h"

namespace vesk {

inline constexpr uint32_t kAnnounceLogMenuName = varo::ConstCrc32("announce_log");

struct ANNOUNCE_LOG_ENTRY {
    float pos[4] = {};  // base position of the item layer (x, y, z)
    uint32_t kind = 0;
    float offset = 0.0f;  // added to the y of pos
    float offsetFrom = 0.0f;
    float offsetTo = 0.0f;
    float moveTime = 0.0f;
    float moveLeft = 0.0f;
    float elapsed = 0.0f;
    uint8_t size = 0;  // the size class; 0: inactive
    uint8_t slot = 0;  // its "announce_item" copy
    uint8_t moving = 0;
    uint8_t dropped = 0;
    uint8_t told = 0;  // its line went to the road trace
};

struct ANNOUNCE_LOG_INFO {
    uint32_t kind = 0;
    uint32_t args[4] = {};
    float time = 0.0f;  // display time, seconds
};

class CMenuAnnounceLog final : public CLuaMenuObject {
public:
    static constexpr uint32_t kEntryCount = 7;
    static constexpr uint32_t kItemLayer = varo::ConstCrc32("announce_item");
    static constexpr uint32_t kPositionLayer = varo::ConstCrc32("announce_position");
    static constexpr uint32_t kCommonGroup = varo::ConstCrc32("common");

    // Takes a reference to the "common" resource group; the destructor gives it back.
    CMenuAnnounceLog();
    ~CMenuAnnounceLog() override;

    // The base step, then the entries' moves, effects and the display timer.
    void Step() override;

    // Idle, with the next item copy closed and the position layer there.
    bool IsReady() const;
    // False when the notice cannot be taken now (the caller keeps it); true once taken, also when
    // the script dropped it.
    bool AddLog(const ANNOUNCE_LOG_INFO& info);
    // Every entry closed at once; nothing is taken until every item copy has finished closing.
    void ClearLog();
    // The world's time for this frame (frame time times the global speed); read by the next step.
    void CreditTime(float seconds) { m_timerCredit = seconds; }
    // The size the log is drawn at: every layer model of the screen takes it (written only when it
    // changes); a copy made later takes it at the next call.
    void SetLogScale(float scale);

    ANNOUNCE_LOG_ENTRY m_entries[kEntryCount];  // 0 the newest
    float m_displayTimer = 0.0f;  // left before the oldest shown entry leaves
    float m_timerCredit = 0.0f;
    uint8_t m_nextSlot = 0;  // the item copy the next notice uses
    uint8_t m_busy = 0;  // entries move or item copies animate
    uint8_t m_clearing = 0;  // cleared, waiting for every item copy to close
    float m_scale = 1.0f;

private:
    // A screen without menu data makes its item copies and position layer itself.
    void MakeMissingLayers();
    void OpenItemLayer(varo::CMenuLayerObject& layer);
    void CloseItemLayer(varo::CMenuLayerObject& layer);
    void AttachNewestEntry();
    void StartEntryMoves();
    void DropEntry(uint32_t n);
    void ExpireEntry(uint32_t n);
    void PlaceEntry(const ANNOUNCE_LOG_ENTRY& entry);
    // The layer script's answers, each with its default.
    int32_t CallInt(const char* name, const varo::ScriptValue* args, int32_t argCount, int32_t fallback);
    float CallFloat(const char* name, const varo::ScriptValue* args, int32_t argCount, float fallback);

    varo::ResourceGroupRef* m_groupTable = nullptr;
    friend struct MenuAnnounceLogPeek;  // read accessors only tests use
};

// The open log screen, or null.
CMenuAnnounceLog* GetAnnounceLog();

}  // namespace vesk
