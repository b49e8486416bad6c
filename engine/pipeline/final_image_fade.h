// The final image's fade: two channels, each {current, target}, and a flag byte. The fade is at
// rest when both channels have reached their targets; screens that must not appear in the middle
// of it (the loading caption) wait for rest with the flag clear. One record for the process;
// main thread only.
#pragma once

#include <cstdint>

namespace varo {

struct FINAL_IMAGE_FADE {
    float channels[2][2] = {};  // {current, target}
    uint8_t flag = 0;

    bool IsAtRest() const { return channels[0][0] == channels[0][1] && channels[1][0] == channels[1][1]; }
    // At rest with the flag clear: nothing is happening to the final image.
    bool IsIdle() const { return IsAtRest() && flag == 0; }
};

inline FINAL_IMAGE_FADE& GetFinalImageFade() {
    static FINAL_IMAGE_FADE fade;
    return fade;
}

}  // namespace varo
