// CMovieModelComponent: a movie shown on a model (a screen inside a menu, a monitor in a map).
// Menu or map data attach it to a model object by class name with the movie's path. On register
// it opens "m_videoPath" paused in the video decoder, which fills its four texture holders (luma,
// Cb, Cr, alpha); the model's materials convert them with the "ycbcr" shader effect.
//
// The model's set-up event decides whether the model can show the movie at all: every material
// its meshes draw with must resolve to the "ycbcr" effect. Each draw of the model then binds the
// four planes at pixel slots 0 to 3 while the movie is valid and the decoder has a frame for it,
// and switches the draw off otherwise, so a model never shows its materials without the movie.
// Event scripts pause, resume and close the movie through ApplyStatus. Main thread, except the
// render event, which may come from the draw of a recorded list.
#pragma once

#include <cstdint>

#include "engine/model/model_object.h"
#include "engine/movie/video_decoder.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"
#include "engine/object/property/property.h"
#include "engine/render/render_target.h"

namespace varo {
struct MODEL_RENDER_EVENT;
}

namespace vesk {

class CMovieModelComponent
    : public varo::TAddPropertyCreator<
          CMovieModelComponent, varo::TObjectInterface<varo::CModelObject, varo::TComponent<CMovieModelComponent>>> {
public:
    // The statuses event scripts give.
    enum Status : int32_t { kStatusPause = 0, kStatusResume = 1, kStatusClose = 2 };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMovieModelComponent"; }

    CMovieModelComponent();
    ~CMovieModelComponent() override;
    CMovieModelComponent(const CMovieModelComponent&) = delete;
    CMovieModelComponent& operator=(const CMovieModelComponent&) = delete;

    // Joins the type, then opens "m_videoPath" paused with the four holders as its output.
    void Register() override;
    // Leaves the type, closes the movie and releases the holders.
    void Detach() override;
    // "OnSetup_gmdObjModelComponent": decides the valid flag from the model's materials and
    // starts the movie when "m_isBuiledStart" is set; "gmdCObjectOnRender": binds the planes or
    // switches the draw off (OnRender). Anything else answers false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // One draw of the owner's model; false when the draw was switched off.
    bool OnRender(varo::MODEL_RENDER_EVENT& event);

    // Pause, resume or close the movie (other statuses do nothing); nothing unless valid.
    void ApplyStatus(int32_t status);

    varo::MovieHandle GetMovie() const { return m_movie; }
    bool IsValid() const { return m_valid != 0; }

    // Properties.
    const char* m_videoPath = nullptr;  // not owned
    bool m_isBuiledStart = false;

private:
    // True when every material drawn by the owner's meshes resolves to the "ycbcr" effect.
    bool MaterialsShowMovie() const;
    void CloseMovie();

    varo::VIDEO_TEXTURE_HOLDER m_holders[varo::kVideoPlaneCount];
    // The views the draw binds (borrowed device objects: the holders keep the references).
    varo::CTextureView m_bindViews[varo::kVideoPlaneCount];
    varo::MovieHandle m_movie;
    uint8_t m_valid = 0;
};

// The object's movie-model component, or null.
CMovieModelComponent* FindMovieModelComponent(varo::CObject* object);

// Gives the class registry's line its creator (the start-up pass does this; tests may call it).
bool CompleteMovieModelClass();

}  // namespace vesk
