// The texts of event command arguments: a picture, caption or sound name may carry the chapter
// tag "<CHAPTER>", which becomes the chapter number ("%02u") while the global value "ev_chapter"
// exists, so one event text serves every chapter.
#pragma once

#include <cstdint>

namespace vesk::cmd_event {

// `text` with each chapter tag replaced, written to `out` (other tags kept as they stand): `out`
// when "ev_chapter" exists, else `text` itself (null stays null). A result too long for `out` is
// cut at a character boundary and reported for `commandName`.
const char* ExpandEventChapterTag(char* out, uint32_t outSize, const char* text, const char* commandName);

}  // namespace vesk::cmd_event
