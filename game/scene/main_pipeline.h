// The render pipeline the scenes write their per-frame requests into: the main component's, set
// from the end of its set-up to its detach. The main component is the application's, above the
// scenes, so it answers through a seam (game/system/seam.h); null without the main component,
// before its set-up and after its detach.
#pragma once

namespace varo {
class CRenderPipeline;
}

namespace vesk {

class IMainPipeline {
public:
    virtual varo::CRenderPipeline* GetPipeline() const = 0;

protected:
    ~IMainPipeline() = default;
};

varo::CRenderPipeline* GetMainPipeline();

}  // namespace vesk
