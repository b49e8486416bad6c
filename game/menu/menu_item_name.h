// Names of game objects inside sentences: the word of an item, character, mission, skill or other
// object looked up by kind and id, written into a message through the message grammar with its
// count, and the colour a name takes by rarity.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kItemNameTextCapacity = 4096;

// The system font style of a rarity value: 0 "rare01_01_font", 1 "rare04_01_font",
// 2 "rare05_01_font", 3 "rare03_01_font", 4 "rare06_01_font", 5 "rare07_01_font", any other
// value "rare01_01_font".
const char* RarityFontName(uint32_t rarity);
// The fill colour of that font without its alpha byte as six lower-case hexadecimal digits into
// out[7]; false (and an empty text) when no such font is loaded.
bool FormatRarityColour(char (&out)[7], const char* fontName);

// The message (into out[capacity]) with the name of the object of `kind` and `id` under the noun
// tag `tagBase`, its count under the kind's count tag ("ITEM_NUM", "CHARA_NUM", "MISSION_LV" or
// the empty name; `countTagOverride` replaces it) and the grammar blocks of `conditionOverride`
// (the tag base when null). Kinds 0 and 15 are item records (15 coloured as the common rarity),
// 1 a character by id, 2 a character parameter record, 3 an army battle mission's text, 4 a
// kingdom building, 5 a kingdom ability, 11 a passive skill, 22 a word of the skill texts. When nothing is found (id 0, no record, no word,
// or a kind not handled) the message is copied unchanged and false is returned.
bool FormatItemNameText(char* out, uint32_t capacity, const char* message, uint32_t kind, const char* tagBase,
                        uint32_t id, uint8_t capitalise, const char* conditionOverride, const char* countTagOverride,
                        uint32_t count);

}  // namespace vesk
