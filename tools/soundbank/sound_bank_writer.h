// Writers of our own sound project (".acf") and cue-sheet (".acb") images, in the layouts
// platform/audio reads: a header of counts, fixed records with offsets into a string table, then
// the string table. Used by the sample data build (mksoundbank) and by tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace soundw {

struct Image {
    std::vector<uint8_t> bytes;
    std::string strings;
    void U32(uint32_t v) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + 4);
    }
    void F32(float f) {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    uint32_t Name(const std::string& name) {
        const uint32_t at = static_cast<uint32_t>(strings.size());
        strings += name;
        strings.push_back('\0');
        return at;
    }
    std::string Finish() const { return std::string(bytes.begin(), bytes.end()) + strings; }
};

// Categories get ids 1, 2, ... in the order given.
inline std::string MakeProject(const std::vector<std::string>& categories, const std::vector<std::string>& buses) {
    Image image;
    std::vector<uint32_t> names, busNames;
    for (const std::string& c : categories) names.push_back(image.Name(c));
    for (const std::string& b : buses) busNames.push_back(image.Name(b));
    image.U32(plat::audio::kProjectMagic);
    image.U32(plat::audio::kFormatVersion);
    image.U32(static_cast<uint32_t>(categories.size()));
    image.U32(static_cast<uint32_t>(buses.size()));
    image.U32(static_cast<uint32_t>(image.strings.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        image.U32(static_cast<uint32_t>(i + 1));
        image.U32(names[i]);
    }
    for (uint32_t b : busNames) image.U32(b);
    return image.Finish();
}

struct Cue {
    std::string name;
    uint32_t category = 0;  // index into the project's categories
    float duration = 0.0f;  // 0 or less: loops
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

// Cue ids are 1, 2, ... in the order given; one wave slot, "main".
inline std::string MakeCueSheet(const std::vector<Cue>& cues) {
    Image image;
    std::vector<uint32_t> names;
    for (const Cue& c : cues) names.push_back(image.Name(c.name));
    const uint32_t slot = image.Name("main");
    image.U32(plat::audio::kCueSheetMagic);
    image.U32(plat::audio::kFormatVersion);
    image.U32(static_cast<uint32_t>(cues.size()));
    image.U32(1);
    image.U32(static_cast<uint32_t>(image.strings.size()));
    for (size_t i = 0; i < cues.size(); ++i) {
        image.U32(static_cast<uint32_t>(i + 1));
        image.U32(names[i]);
        image.U32(1);
        image.U32(cues[i].category);
        image.U32(0);
        image.U32(0);
        image.U32(0);
        image.F32(cues[i].duration);
        image.F32(0.0f);
        image.F32(0.0f);
        image.F32(cues[i].minDistance);
        image.F32(cues[i].maxDistance);
    }
    image.U32(slot);
    return image.Finish();
}

}  // namespace soundw
