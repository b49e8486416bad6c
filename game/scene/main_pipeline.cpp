// The scenes' view of the main component's pipeline (see main_pipeline.h).
#include "game/scene/main_pipeline.h"

#include "game/system/seam.h"

namespace vesk {

varo::CRenderPipeline* GetMainPipeline() {
    const IMainPipeline* main = Seam<IMainPipeline>::Get();
    return main != nullptr ? main->GetPipeline() : nullptr;
}

}  // namespace vesk
