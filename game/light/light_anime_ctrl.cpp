// The light animation controller's play, step and frame queries.
#include "game/light/light_anime_ctrl.h"

namespace vesk {

// Advances one animation of a reference-counted source and keeps the values evaluated at its
// current frame. A source is set first, Play or Start then rewinds a clip, and each Step moves the
// frame, wraps or stops it and refills the values. Starting clears the flags, so looping has to be
// set after it. A source may be set while still loading; until it has loaded, starting fails and
// Step only marks the controller as not playing.
void LightAnimeCtrl::Init() {
    ClearResource();
    m_valueCount = 0;
    for (LIGHT_ANIME_VALUE& value : m_values) value = LIGHT_ANIME_VALUE{};
    m_frame = 0.0f;
    m_speed = 1.0f;
    m_index = 0;
    m_flags = 0;
    m_playing = 0;
}

bool LightAnimeCtrl::SetResource(const ILightAnimeSource* source) {
    if (source != nullptr) source->AddRef();  // first, so setting the same source again keeps it
    ClearResource();
    m_source = source;
    return source != nullptr;
}

void LightAnimeCtrl::ClearResource() {
    const ILightAnimeSource* source = m_source;
    // Cleared before Release, which may drop the last reference and run the source's
    // OnLastRelease.
    m_source = nullptr;
    if (source != nullptr) source->Release();
}

bool LightAnimeCtrl::HasClip() const {
    return m_source != nullptr && m_index < m_source->GetAnimeCount();
}

// Speed and the last evaluated values stay as they were; new values come with the next Step.
bool LightAnimeCtrl::StartAt(uint32_t index) {
    if (m_source == nullptr || !m_source->IsLoaded() || index >= m_source->GetAnimeCount()) return false;
    m_index = static_cast<uint16_t>(index);
    m_frame = m_source->GetClip(index).startFrame;
    m_flags = 0;
    m_playing = 1;
    return true;
}

bool LightAnimeCtrl::Play(uint32_t animeHash) {
    if (m_source == nullptr || !m_source->IsLoaded()) return false;
    const uint32_t* hashes = m_source->GetAnimeHashes();
    uint32_t low = 0;
    uint32_t high = m_source->GetAnimeCount();
    while (hashes != nullptr && low < high) {
        // Narrows to the first hash not below the wanted one: for 20 in {10, 20, 20, 30}, low and
        // high go 0-4, 0-2, 0-1, 1-1, giving index 1.
        const uint32_t middle = low + (high - low) / 2;
        if (hashes[middle] < animeHash) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (hashes == nullptr || low >= m_source->GetAnimeCount() || hashes[low] != animeHash) return false;
    return StartAt(low);
}

bool LightAnimeCtrl::Start() {
    return StartAt(m_index);
}

void LightAnimeCtrl::Step(float dt) {
    if (m_source == nullptr || !m_source->IsLoaded() || !HasClip()) {
        m_playing = 0;
        return;
    }
    const LIGHT_ANIME_CLIP clip = m_source->GetClip(m_index);
    // A hold lasts one Step: the current frame is evaluated without advancing, then the flag is
    // dropped.
    if ((m_flags & kFlagHoldFrame) != 0) {
        ClearHoldFrame();
    } else {
        m_frame += static_cast<float>(clip.frameRate) * dt * m_speed;
    }
    const float start = clip.startFrame;
    const float end = clip.endFrame;
    if (m_frame > end) {
        // Without end > start the loop could subtract zero for ever. With frames 10 to 40, 105
        // goes to 75, 45, then 15.
        if ((m_flags & kFlagLoop) != 0 && end > start) {
            // A step longer than the whole animation still lands inside it.
            while (m_frame > end) m_frame -= end - start;
        } else {
            m_frame = end;
        }
    }
    m_valueCount = m_source->Evaluate(m_index, m_frame, m_values, kValueCapacity);
    if (m_valueCount > kValueCapacity) m_valueCount = kValueCapacity;
    m_playing = m_frame < end ? 1 : 0;
}

bool LightAnimeCtrl::IsFinished() const {
    if (!HasClip()) return true;
    return m_frame >= m_source->GetClip(m_index).endFrame;
}

float LightAnimeCtrl::GetStartFrame() const {
    return HasClip() ? static_cast<float>(m_source->GetClip(m_index).startFrame) : -1.0f;
}

float LightAnimeCtrl::GetEndFrame() const {
    return HasClip() ? static_cast<float>(m_source->GetClip(m_index).endFrame) : -1.0f;
}

// 0 can also be a real start frame, so it does not prove that the clip is missing.
uint16_t LightAnimeCtrl::GetClipStartFrame(uint32_t index) const {
    return m_source != nullptr && index < m_source->GetAnimeCount() ? m_source->GetClip(index).startFrame : 0;
}

uint16_t LightAnimeCtrl::GetClipEndFrame(uint32_t index) const {
    return m_source != nullptr && index < m_source->GetAnimeCount() ? m_source->GetClip(index).endFrame : 0;
}

}  // namespace vesk
