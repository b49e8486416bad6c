// The menu screens' text resolver: every text a layer builds from its layout shows the text its id
// names (the text's name hash), looked up first in the screen's own text file (its words, then its
// texts), then in the game's text tables, then in the system texts; no hit leaves the text as it
// is. A layout text keeps pointing at its resolved string, so the strings live in a fixed store
// with one slot per live text; a full store resolves nothing more. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_layer_parts.h"

namespace varo {
class CMenuObject;
class CResText;
}

namespace vesk {

inline constexpr uint32_t kResolvedMenuTextSize = 4096;
inline constexpr uint32_t kResolvedMenuTextCapacity = 128;

// The screens' text callback (the controller installs it on every screen it makes). The screen
// is a CLuaMenuObject or null (then only the game's tables are asked).
void ResolveMenuText(varo::CMenuObject* screen, const uint32_t* layerHash, uint32_t instance,
                     varo::MenuTextHandle text);
// The same with the screen's own text file given (null: none).
void ResolveMenuTextFrom(const varo::CResText* own, varo::MenuTextHandle text);
// A string a script or a formatter made, shown by the layer's text of that name: a text part
// (a menu text component) copies it itself, a layout text gets a copy in the store. False when
// the layer has no such text or the store is full (the text keeps what it showed).
bool CopyMenuLayerText(const varo::CMenuLayerObject& layer, uint32_t nameHash, const char* text);
// The game language's one-tag noun pattern: "<INDEF_SGL_NOM_*>" German, "<SGL_N_*>" Russian,
// "<*>" otherwise.
const char* LanguageNounPattern();
// A plain text through the game language's one-tag noun pattern ("<INDEF_SGL_NOM_*>" German,
// "<SGL_N_*>" Russian, "<*>" otherwise), into out[kResolvedMenuTextSize]. False when cut.
bool ExpandLanguageNounText(char* out, const char* text);
// The same into out[capacity], cut on a character boundary (false when cut).
bool ExpandLanguageNounText(char* out, uint32_t capacity, const char* text);
// The store's slots held by live texts.
uint32_t CountResolvedMenuTexts();

}  // namespace vesk
