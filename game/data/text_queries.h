// The game's text getters over the root's text tables. A text getter answers a reference to the
// text record's text pointer (plain key: id << 32 | variant), a word getter the noun record (noun
// key: id << 32 | variant << 24). Every getter answers null without a root, while its table is not
// loaded (tested first), for id 0 and for a key the table does not hold. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
struct NounInfoRecord;
struct TextTagArgs;
}

namespace vesk {

struct CHARA_BASE_INFO;

class TimerList;
struct TimerHandle;
struct TIMER_INFO;

using TextEntry = const char* const*;
using WordEntry = const varo::NounInfoRecord*;

TextEntry GetSystemTextById(const uint32_t& id, uint8_t variant = 0);
WordEntry GetSystemText(const uint32_t& id, uint8_t variant = 0);
WordEntry GetKingdomNounText(const uint32_t& id, uint8_t variant = 0);
WordEntry GetArmyBattleText(const uint32_t& id);
WordEntry GetBattleSkillWord(const uint32_t& id);
TextEntry GetArmyBattleCommonText(const uint32_t& id, uint8_t variant = 0);

TextEntry GetCommonTalkText(const uint32_t& id, uint8_t variant = 0);
// The text of the event data slot the event controller plays from.
TextEntry GetEventText(const uint32_t& id, uint8_t variant = 0);
// That slot is the event controller's, above the tables: the event module answers through this
// seam (game/system/seam.h). Without an answer the event texts are read from slot 0.
class IEventTextSlot {
public:
    virtual uint32_t GetEventTextSlot() const = 0;

protected:
    ~IEventTextSlot() = default;
};
TextEntry GetItemText(const uint32_t& id, uint8_t variant = 0);
WordEntry GetItemWord(const uint32_t& id, uint8_t variant = 0);
TextEntry GetKingdomText(const uint32_t& id, uint8_t variant = 0);
TextEntry GetNpcText(const uint32_t& id, uint8_t variant = 0);
WordEntry GetNpcWord(const uint32_t& id);
WordEntry GetCharaWord(const uint32_t& id);
WordEntry GetShopWord(const uint32_t& id);
TextEntry GetPhaseText(const uint32_t& id, uint8_t variant = 0);
TextEntry GetZozozTalkText(const uint32_t& id, uint8_t variant = 0);
TextEntry GetPurposeText(const uint32_t& id);
TextEntry GetQuestPurposeText(const uint32_t& id);
TextEntry GetRandomDungeonCommonText(const uint32_t& id, uint8_t variant = 0);
TextEntry GetRandomDungeonNpcTalkText(const uint32_t& id, uint8_t variant = 0);
WordEntry GetRandomDungeonNpcTalkWord(const uint32_t& id);
TextEntry GetZaduzoravQuestText(const uint32_t& id);
WordEntry GetZaduzoravQuestWord(const uint32_t& id);
TextEntry GetTutorialText(const uint32_t& id, uint8_t variant = 0);
// The database books' texts and names, and the leaf book's titles, news and comments.
TextEntry GetDataBaseText(const uint32_t& id);
WordEntry GetDataBaseWord(const uint32_t& id);
TextEntry GetLeafBookText(const uint32_t& id);

// The first table holding (id, variant) as a plain text, in this order: the running event's
// text, "RandomDungeonCommonText", "RandomDungeonNpcTalkText", "NpcText", "PhaseText",
// "CommonTalkText", "SystemText", "TutorialText", "ZozozTalkText", "KingdomText",
// "ArmyBattleCommonText". Null when none does.
TextEntry GetTextAnyTable(const uint32_t& id, uint8_t variant = 0);

// The name shown for a talker: with an override id, the first word of it in "NpcText",
// "CharaText", "SystemText", "ZozozTalkText", "RandomDungeonNpcTalkText"; otherwise (or when
// none holds it) the talker id, replaced by its NPC's name id when it names an NPC, as a word of
// "NpcText", the name of its character base record, the name of the base record of its parameter
// record, then a word of "ZozozTalkText". Null when nothing holds either id.
WordEntry GetTalkerName(const uint32_t& talkerId, const uint32_t& overrideId);
// The name of a character as an army unit: the talker name of "unit_name_<name code>", the name
// code being the base record's own folder name (value 12). Null without a code or a name.
WordEntry GetArmyUnitName(const CHARA_BASE_INFO& base);

// The voice language: the stored voice setting when it is 0 (other voices) or 1 (Japanese
// voices), else Japanese voices exactly when the text language is Japanese. Null stands for
// no setting. The form without an argument reads the system save data's "VoiceLanguage", which
// is not kept yet, so it follows the text language.
bool IsVoiceJapanese(const uint8_t* voiceLanguage);
bool IsVoiceJapanese();
// "ja" when the voices are Japanese, else "en".
const char* GetVoiceLanguageCode();

// The language code of data file names from the system parameters: "<region>_<language>"
// ("eu_de") when "useRegion" is set and "regionCode" is not negative, else the language alone.
// The text lives in a buffer the next call overwrites.
const char* GetLanguageSuffix();
// Whether the unnamed settings byte after "languageCode" (the choice between two regional forms
// of some option records) is 1.
bool IsRegionSelectorOne();

// What BuildTimerText formats: the name shown in the text, an optional colour tag used once the
// remaining time is at or below the warning threshold (a threshold of 0 or less never warns),
// and the timer itself.
struct TimerTextRequest {
    const char* name = nullptr;
    const char* colourTag = nullptr;
    const TimerList* timers = nullptr;
    const TimerHandle* handle = nullptr;
    float warningThreshold = 0.0f;
};
inline constexpr uint32_t kTimerTextCapacity = 65;
inline constexpr uint32_t kTimerDigitsCapacity = 16;

// The countdown text of a timer: the system text "purpose_common_timer" with the tags
// "TYPE_TEXT", "MIN", "SEC" and "MILLI" filled in, wrapped as "[#colour]text[#]" when it warns.
// A timer the handle does not name counts as 0 s left. The block comes from the per-frame area
// (3) and is valid until that area's next reset. Null for a null name or when the area is full.
const char* BuildTimerText(const TimerTextRequest& request);
// The minutes, seconds and hundredths of the timer's remaining time (0 for a null timer, and for
// a negative or NaN time) as "%02d" into three buffers of kTimerDigitsCapacity bytes. Always true.
bool FormatTimerDigits(const TIMER_INFO* timer, char* minutes, char* seconds, char* hundredths);

// The file name of a path without its folders and its extension ("a/b/c.ext" gives "c",
// "dir/name/" gives "name"); a last component without '.' is taken whole. The string comes from
// the per-frame area (3), valid until that area's next reset. Null for a null or empty stem or
// when the area is full.
const char* NewFileStem(const char* path);

// The text itself of an entry, or null.
inline const char* TextOf(TextEntry entry) {
    return entry != nullptr ? *entry : nullptr;
}

}  // namespace vesk
