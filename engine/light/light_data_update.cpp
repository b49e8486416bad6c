// Light data per frame: the clocks (UpdateTime), finalisation against a camera, the upload into
// the two uniform blocks, the pipeline's fog rows, the wind queries and the walks over the light
// manager. Divisions by data values never send inf or NaN onward: a zero divisor gives 0.
#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/tiled_noise.h"

namespace varo {
namespace light_data_update_detail {

// Shared by all light data, so the numbers one instance draws depend on which others drew before
// it.
CPseudoRand g_random;  // the dying-effect clocks' generator

float Random2() {
    return 2.0f * g_random.RandFloat();
}

float SafeDiv(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

// Unit length, or (0, 0, 0) for a zero vector; the fourth float is kept.
void Normalize3(TVector3& v) {
    // For example (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A NaN length fails the test
    // below and also ends as the zero vector.
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len > 0.0f) {
        v.x /= len;
        v.y /= len;
        v.z /= len;
    } else {
        v.x = v.y = v.z = 0.0f;
    }
}

TVector3 Cross(const TVector3& a, const TVector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Builds a frame around d from the reference up vector u, with the rows halved. Moved by 0.5, the
// first two results lie in 0 to 1 for a unit vector, the second one flipped. With d = (0, 0, 1)
// and u = (0, 1, 0), the vector (1, 0, 0) gives (1, 0.5, 0). If u is parallel to d the first two
// rows become zero and only the 0.5 offsets remain, so callers need an up vector that is not
// parallel.
TMatrix34 BuildLightBasis(const TVector3& d, const TVector3& u) {
    TVector3 r = Cross(u, d);
    Normalize3(r);
    TVector3 s = Cross(d, r);
    Normalize3(s);
    TMatrix34 m;
    const float rows[3][3] = {{r.x, r.y, r.z}, {-s.x, -s.y, -s.z}, {d.x, d.y, d.z}};
    const float translation[3] = {0.5f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m.m[i][j] = 0.5f * rows[i][j];
        m.m[i][3] = translation[i];
    }
    return m;
}

// Advances a looping clock; a period of 0 keeps it at 0. Returns the phase time / period.
float AdvanceClock(float& time, float dt, float period) {
    // fmod by 0 gives NaN, which would stay in the stored clock on every later step.
    if (period == 0.0f) {
        time = 0.0f;
        return 0.0f;
    }
    // With a period of 4, a clock at 3.5 stepped by 1 wraps to 0.5 and returns phase 0.125.
    time = std::fmod(time + dt, period);
    return time / period;
}

// A disabled light still counts while its weight is above 0, so one that is fading out keeps its
// clocks and uploads. The type hash test is what makes the cast in the walk below valid.
bool IsLiveLightSlot(const LIGHT_SLOT& slot) {
    const CLightObject& light = slot.light;
    return light.m_used != 0 && (light.m_enabled != 0 || light.m_weight > 0.0f) &&
           light.m_pOwner != nullptr && light.m_typeHash == CLightData::GetLightDataTypeHash();
}

template <class Fn>
void ForEachLiveLightData(Fn&& fn) {
    CLightManager* manager = GetLightManager();
    if (manager == nullptr || manager->GetSlots() == nullptr) return;
    for (uint32_t i = 0; i < manager->GetCapacity(); ++i) {
        const LIGHT_SLOT& slot = manager->GetSlots()[i];
        // The walk goes by slot, not by object: a light data that several live slots name is
        // passed to fn once for each of them.
        if (IsLiveLightSlot(slot)) fn(static_cast<CLightData*>(slot.light.m_pOwner), slot);
    }
}

TVector3 WindOfRecord(const MAP_WIND_INFO& w, const TVector3& p) {
    // Written as negated comparisons so that a NaN is rejected too. A record with no width or no
    // top speed gives no wind.
    if (!(w.repeateWidth > 0.0f) || !(w.speedMax > 0.0f)) return {0.0f, 0.0f, 0.0f};
    // The noise field is scrolled along the base direction by the record's clock, so gusts travel
    // over the map even at a fixed point.
    const float x = w.baseDir.x * w.scrollSpeed * w.time + p.x;
    const float z = w.baseDir.z * w.scrollSpeed * w.time + p.z;
    const float n = SampleTiledNoise2D(x, z, GetWindNoiseTable(), w.repeateWidth);
    // Maps noise from -1..1 to 0..1, then shapes it and picks a speed between the two limits. With
    // speeds 2 to 10, noise 0.5 and attenuation 2: 0.75, then 0.5625, then a speed of 6.5.
    float e = (n + 1.0f) / 2.0f;
    // pow is kept to positive values, since a negative base with a fractional exponent gives NaN.
    // An attenuation of 0 or less leaves the noise linear.
    if (e > 0.0f && w.speedAtten > 0.0f && w.speedAtten != 1.0f) e = std::pow(e, w.speedAtten);
    float s = (w.speedMax - w.speedMin) * e + w.speedMin;
    // Stops a negative speed from turning the wind against its base direction.
    if (s < 0.0f) s = 0.0f;
    return {w.baseDir.x * s, w.baseDir.y * s, w.baseDir.z * s};
}

}  // namespace light_data_update_detail

// A dt of 0 is a valid step: the clocks hold still, but the fade rate, the tonemap step and the
// phases are still worked out again.
void CLightData::UpdateTime(float dt) {
    using namespace light_data_update_detail;
    LIGHT_PARAMS& p = m_params;
    MAP_LIGHT_PARAM& map = p.mapLight;
    p.lastDeltaTime = dt;
    // The counter holds the fade's progress and the rate is its eased form, so the counter must
    // step first. StepFieldLight uses the rate as its blend factor.
    p.fadeTimeCounter = StepFadeCounter(p.fadeTimeCounter, dt);
    p.fadeTimeRate = EaseInOutQuad(p.fadeTimeCounter);
    // These clocks are not wrapped; they grow until ResetTime. They live inside the map light
    // block, so Upload sends them along with the rest.
    map.mapCloudTime += dt * p.mapCloudShadowSpeed;
    map.MapWindTime() += dt * p.mapWindSpeed;
    map.mapLampNoiseTime += dt * p.mapLampNoiseSpeed;
    map.mapRiverWaterTime += dt * p.mapRiverWaterSpeed;
    // Replaced on each call rather than added up: it is the tonemap change allowed for this step
    // alone.
    p.tonemapFadeStep = dt * p.tonemapFadeSpeed;
    // Plain time here, because WindOfRecord applies the scroll speed itself when sampling.
    p.fog.windInfo1.time += dt;
    p.fog.windInfo2.time += dt;

    // While the dying effect is not showing, its clocks stand still and keep their last values.
    if (p.dyingEffectFadeRate > 0.0f) {
        float* clock = p.dyingClock;  // clock k is clock[k - 1]
        const float wavePhase = AdvanceClock(p.dyingWaveTime, dt, p.dyingEffectWaveLength);
        clock[0] = wavePhase * p.dyingEffectLensRadius;
        // The phase in clock[2] has to be set before clock[1] and clock[5], which derive from it:
        // a cosine going 1, 0, 1 over the cycle, and the same phase half a cycle later (0.7
        // becomes 0.2).
        clock[2] = AdvanceClock(p.dyingNoiseTime, dt, p.dyingEffectNoiseRateTime);
        clock[1] = (std::cos(2.0f * kPi * clock[2]) + 1.0f) / 2.0f;
        clock[5] = std::fmod(clock[2] + 0.5f, 1.0f);
        // The most clock[1] can change in one step, used as the width of the windows at its peak
        // and trough. With dt = 0.02 and a period of 2, h is about 0.031, so the windows are above
        // 0.969 and below 0.031.
        const float h = SafeDiv(dt * kPi, p.dyingEffectNoiseRateTime);
        // A window can last several frames. The flag lets each random pair be drawn once per
        // cycle, the first at the peak and the second at the trough.
        if (clock[1] > 1.0f - h && p.dyingRandomFlag == 0) {
            clock[3] = Random2();
            clock[4] = Random2();
            p.dyingRandomFlag = 1;
        }
        if (h > clock[1] && p.dyingRandomFlag != 0) {
            clock[6] = Random2();
            clock[7] = Random2();
            p.dyingRandomFlag = 0;
        }
    }

    // The speeds serve as periods here, so a larger value makes a slower cycle: 4 takes 4 units of
    // time per turn.
    p.mirageWavePhase = AdvanceClock(p.mirageWaveTime, dt, p.mirageWaveSpeed);
    p.mirageNoisePhase = AdvanceClock(p.mirageNoiseTime, dt, p.mirageNoiseSpeed);
}

// Resets only the running map and fog wind clocks. The fade counter and the dying and mirage
// clocks keep their values.
void CLightData::ResetTime() {
    MAP_LIGHT_PARAM& map = m_params.mapLight;
    map.MapWindTime() = 0.0f;
    map.mapCloudTime = 0.0f;
    map.mapLampNoiseTime = 0.0f;
    map.mapRiverWaterTime = 0.0f;
    m_params.fog.windInfo1.time = 0.0f;
    m_params.fog.windInfo2.time = 0.0f;
}

// Works in place on m_params and goes in a fixed order: the light direction is corrected and
// normalised first, because the half direction and both bases are computed from it. Without a
// camera the half direction, shadow matrices and velocity window keep their earlier values, but
// the bases are still rebuilt.
void CLightData::Finalize(const CCamera* camera) {
    using namespace light_data_update_detail;
    MAP_LIGHT_PARAM& map = m_params.mapLight;
    TVector3& dir = map.lightDir;
    // Taken before any change, so that one correction cannot trigger another.
    const bool zx = dir.x == 0.0f;
    const bool zy = dir.y == 0.0f;
    const bool zz = dir.z == 0.0f;
    if (zx && zy && zz) {
        dir.x = dir.y = dir.z = kUnitDiagonal;
    } else if ((zx && zy) || (zy && zz)) {
        dir.y += 0.00001f;
    } else if (zx && zz) {
        // A light straight along y would be parallel to the default up vector and leave its basis
        // without sideways rows. After the nudge, (0, 1, 0) crossed with up still gives about
        // 0.00001 along x, which normalises to (1, 0, 0).
        dir.z += 0.00001f;
    }
    Normalize3(dir);
    Normalize3(map.mapLightDir1);
    Normalize3(map.mapLightDir2);
    Normalize3(map.mapLightDir3);
    Normalize3(m_params.chara.charaLightDir);

    TVector3 up{0.0f, 1.0f, 0.0f};
    if (camera != nullptr) {
        const TVector3& eye = camera->GetEye();
        const TVector3& ref = camera->GetRef();
        TVector3 view{ref.x - eye.x, ref.y - eye.y, ref.z - eye.z};
        // With eye and reference at the same point there is no view direction, so a fixed one
        // along -z stands in.
        if (view.x == 0.0f && view.y == 0.0f && view.z == 0.0f) {
            view = {0.0f, 0.0f, -1.0f};
        } else {
            Normalize3(view);
        }
        // The assignment below writes all four floats, so the row's fourth one is saved and put
        // back.
        const float halfPad = map.lightHalfDir.pad;
        // Subtracting the view direction adds the direction back to the eye, which gives the half
        // vector once normalised. If light and view directions are equal the result is zero and
        // stays zero.
        map.lightHalfDir = {dir.x - view.x, dir.y - view.y, dir.z - view.z, halfPad};
        Normalize3(map.lightHalfDir);
        // With no index, GetLightData gives the default light's data. The others take their shadow
        // matrices from it, so they share one set; the source itself is skipped because memcpy
        // must not get overlapping memory.
        const CLightData* source = GetLightData(kLightIndexNone);
        if (source != nullptr && source != this) {
            std::memcpy(map.shadowMatrices, source->m_params.mapLight.shadowMatrices,
                        sizeof(map.shadowMatrices));
        }
        const float h = m_params.power_velocity_size_pow.x;
        const float g = m_params.power_velocity_size_pow.y;
        // Scale and corner of a window centred on the camera's reference point. With h = 20 and
        // ref.x = 100 the window starts at x = 90 with scale 0.05, so x = 105 lies at 0.75.
        map.powerVelocityWindow = {SafeDiv(1.0f, h), SafeDiv(1.0f, g), ref.x - h / 2.0f, ref.z + g / 2.0f};
        up = camera->GetUp();
    }
    map.lightHalfDirBasis = BuildLightBasis(map.lightHalfDir, up);
    const bool straightUp = dir.x == 0.0f && dir.y == 1.0f && dir.z == 0.0f;
    map.lightDirBasis =
        BuildLightBasis(dir, straightUp ? TVector3{0.0f, 0.0f, -1.0f} : TVector3{0.0f, 1.0f, 0.0f});
}

void CLightData::Upload(const CLightData* influence) {
    const LIGHT_PARAMS& p = m_params;
    if (m_mapLightBlocks.current != nullptr) {
        // Flips before writing, so the new data goes to the other block of the pair and the one
        // written last time keeps its contents.
        m_mapLightBlocks.Flip();
        MapBufferScope scope(m_mapLightBlocks.current, nullptr);
        if (MapBufferWriteDiscard(&scope) && scope.write != nullptr) {
            // The influence and the scales below are applied to a copy. Done on m_params, the 0.01
            // factor would shrink the bias again on each upload.
            MAP_LIGHT_PARAM image = p.mapLight;
            // The full influence wins over the partial one when both flags are set, and it brings
            // the influence's clocks too.
            if (influence != nullptr && p.isInfluenceCurrentMapLightParamAll) {
                image = influence->m_params.mapLight;
            } else if (influence != nullptr && p.isInfluenceCurrentMapLightParam) {
                const MAP_LIGHT_PARAM& src = influence->m_params.mapLight;
                // Leaves the fourth float of each row as this light's own, since some rows keep an
                // unrelated value there.
                auto take3 = [](TVector3& d, const TVector3& s) {
                    d.x = s.x;
                    d.y = s.y;
                    d.z = s.z;
                };
                take3(image.mapAmbient, src.mapAmbient);
                take3(image.shadowColor, src.shadowColor);
                take3(image.lightDir, src.lightDir);
                take3(image.lightHalfDir, src.lightHalfDir);
                take3(image.lightColor, src.lightColor);
                take3(image.lightAmbient, src.lightAmbient);
                // The bases are taken together with the directions they were built from, so that
                // the two still match in the block.
                image.lightDirBasis = src.lightDirBasis;
                image.lightHalfDirBasis = src.lightHalfDirBasis;
            }
            // Stored bias values are a hundred times the uploaded ones: 5 goes up as 0.05. This
            // comes after the influence is applied, so a borrowed bias is scaled once as well.
            image.mapShadowBias.x *= 0.01f;
            image.mapShadowBias.y *= 0.01f;
            image.mapShadowBias.z *= 0.01f;
            image.mapWorldAlphaFadeLen *= GetFadeLengthScale();
            image.mapSoftParticleFadeLen *= GetFadeLengthScale();
            std::memcpy(scope.write, &image, sizeof(image));
            UnmapBufferScope(&scope);
        }
    }
    // The character block is sent unchanged; the influence flags concern the map light only.
    if (m_charaBlocks.current != nullptr) {
        m_charaBlocks.Flip();
        MapBufferScope scope(m_charaBlocks.current, nullptr);
        if (MapBufferWriteDiscard(&scope) && scope.write != nullptr) {
            std::memcpy(scope.write, &p.chara, sizeof(p.chara));
            UnmapBufferScope(&scope);
        }
    }
}

void BuildFogRows(const CLightData* light, float* dest) {
    using namespace light_data_update_detail;
    if (light == nullptr || dest == nullptr) return;
    const FOG_PARAM& fog = light->m_params.fog;
    // The raw copy comes first and the code below overwrites what needs converting. Entries
    // without a line of their own, such as dest[40], keep the raw value.
    std::memcpy(dest, &fog.fogRayleighColorP20, kFogSourceBytes);
    float(*row)[4] = reinterpret_cast<float(*)[4]>(dest);
    auto scaled = [](float* out, const TVector4& c, float i, bool squareW) {
        out[0] = c.x * i;
        out[1] = c.y * i;
        out[2] = c.z * i;
        out[3] = squareW ? i * i : c.w * i;
    };
    auto copyRow = [](float* out, const float* in) { std::memcpy(out, in, 4 * sizeof(float)); };

    // Rayleigh rows: present rows scaled by I, the rows between two present rows interpolated,
    // absent rows after the last present one repeating it.
    const TVector4* rayleigh[5] = {&fog.fogRayleighColorP20, &fog.fogRayleighColorP10,
                                   &fog.fogRayleighColorO00, &fog.fogRayleighColorM10,
                                   &fog.fogRayleighColorM20};
    // The fourth component of the first colour is the intensity for all five Rayleigh rows.
    const float intensity = fog.fogRayleighColorP20.w;
    scaled(row[0], *rayleigh[0], intensity, true);
    // Row 0 counts as present whatever its fourth component is, so there is always a row to repeat
    // or to interpolate from.
    int previous = 0;
    for (int r = 1; r < 5; ++r) {
        if (rayleigh[r]->w >= 0.01f) {
            scaled(row[r], *rayleigh[r], intensity, false);
            // If rows 1 and 2 are absent and row 3 is present, gap is 3 and the two rows get 1/3
            // and 2/3 of the way from row 0 to row 3. They replace the repeats that the else
            // branch wrote earlier.
            const int gap = r - previous;
            for (int k = 1; k < gap; ++k) {
                const float f = static_cast<float>(k) / static_cast<float>(gap);
                for (int c = 0; c < 4; ++c)
                    row[previous + k][c] = row[previous][c] + (row[r][c] - row[previous][c]) * f;
            }
            previous = r;
        } else {
            copyRow(row[r], row[previous]);
        }
    }
    const TVector4& height = fog.fogHeightRayleighColor;
    scaled(row[5], height, height.w, true);

    const float mie = fog.fogMieColorP20.w;
    scaled(row[6], fog.fogMieColorP20, mie, true);
    const bool hasO00 = fog.fogMieColorO00.w >= 0.01f;
    const bool hasM20 = fog.fogMieColorM20.w >= 0.01f;
    if (hasO00) {
        const TVector4& o = fog.fogMieColorO00;
        row[7][0] = o.x * mie;
        row[7][1] = o.y * mie;
        row[7][2] = o.z * mie;
        row[7][3] = o.w * mie;
    } else {
        copyRow(row[7], row[6]);
    }
    if (hasM20) {
        scaled(row[8], fog.fogMieColorM20, mie, false);
        if (!hasO00) {
            // The middle row was filled with a repeat of row 6 above; now that the last row is
            // known, it becomes the midpoint of the two.
            for (int c = 0; c < 4; ++c) row[7][c] = (row[6][c] + row[8][c]) * 0.5f;
        }
    } else {
        // Repeats the middle row, which is itself a repeat of row 6 when that colour is absent
        // too.
        copyRow(row[8], row[7]);
    }

    dest[36] = -fog.fogWorldNearScatterPush;
    // Densities are stored as positive numbers and sent small and negative: 200 becomes -0.002.
    dest[37] = fog.fogWorldRayleighDensity * -0.00001f;
    dest[38] = fog.fogWorldMieDensity * -0.00001f;
    // The field holds a distance that is inverted here: 500 becomes 0.002, and 0 stays 0.
    dest[39] = SafeDiv(1.0f, fog.fogWorldNormalDistanceRcp);
    // Rates up to 1/255 count as no occlusion. A rate of 0 gives 1, and a rate of 1 gives 254/255
    // x 255/254 taken from 1, which is 0.
    const float occlusion = fog.fogOcclRate - 1.0f / 255.0f;
    dest[41] = 1.0f - (occlusion > 0.0f ? occlusion : 0.0f) * 255.0f / 254.0f;
    dest[45] = SafeDiv(1.0f, fog.fogHeightDistanceRcp);
    dest[46] = -fog.fogHeightNearScatterPush;
    dest[47] = fog.fogHeightRayleighDensity * -0.00001f;
    dest[48] = fog.fogHeightMieDensity * -0.00001f;
    dest[49] = SafeDiv(1.0f, fog.fogHeightNormalDistanceRcp);
}

TVector3 SampleWindAt(const CLightData* light, const TVector3& point) {
    if (light == nullptr) return {0.0f, 0.0f, 0.0f};
    const TVector3 a = light_data_update_detail::WindOfRecord(light->m_params.fog.windInfo1, point);
    const TVector3 b = light_data_update_detail::WindOfRecord(light->m_params.fog.windInfo2, point);
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

void ApplyCharaWind(const CLightData* light, CHARA_LIGHT_PARAM* chara, const TVector3& point, float factor) {
    if (light == nullptr || chara == nullptr) return;
    const CHARA_LIGHT_PARAM& own = light->m_params.chara;
    const float rate = own.charaWindRate;
    const float power = own.charaWindPower;
    TVector3 dir;
    float strength;
    // A rate of 1 or more uses the character's own wind alone, so the noise is not sampled.
    if (rate >= 1.0f) {
        dir = {own.charaWindDir.x, own.charaWindDir.y, own.charaWindDir.z};
        strength = power;
    } else {
        const TVector3 wind = SampleWindAt(light, point);
        // Strength is read before the direction is normalised, since the two are mixed separately.
        // With a rate of 0.25, a map wind of strength 4 and a power of 8 give 5.
        strength = std::sqrt(wind.x * wind.x + wind.y * wind.y + wind.z * wind.z);
        dir = wind;
        light_data_update_detail::Normalize3(dir);
        if (rate > 0.0f) {
            dir = {dir.x + (own.charaWindDir.x - dir.x) * rate, dir.y + (own.charaWindDir.y - dir.y) * rate,
                   dir.z + (own.charaWindDir.z - dir.z) * rate};
            strength = strength + (power - strength) * rate;
        }
    }
    BlendCharaWind(chara, dir, strength, factor);
}

void FinalizeAllLightData(const CCamera* camera, const CLightData* except) {
    light_data_update_detail::ForEachLiveLightData([camera, except](CLightData* light, const LIGHT_SLOT&) {
        if (light != except) light->Finalize(camera);
    });
}

void UpdateAllLightDataTime(float dt, const CLightData* except) {
    light_data_update_detail::ForEachLiveLightData([dt, except](CLightData* light, const LIGHT_SLOT& slot) {
        // A slot that does not follow time still gets its call with 0, so its derived rates and
        // phases stay up to date while its clocks hold.
        if (light != except) light->UpdateTime(slot.light.m_timeFlag != 0 ? dt : 0.0f);
    });
}

void ResetAllLightDataTime() {
    light_data_update_detail::ForEachLiveLightData(
        [](CLightData* light, const LIGHT_SLOT&) { light->ResetTime(); });
}

void UploadAllLightData(const CLightData* influence) {
    // The influence is the pipeline's active light data, which the frame uniform uploads itself;
    // a map may bind it to a slot too, and a second upload would flip its blocks back.
    light_data_update_detail::ForEachLiveLightData([influence](CLightData* light, const LIGHT_SLOT&) {
        if (light != influence) light->Upload(influence);
    });
}

// Fades the active light from a snapshot (base) to the target by the target's own fade rate. The
// order matters: detect a change, take the snapshot, blend, copy the lens flare, then advance the
// clocks for the next call.
void StepFieldLight(FIELD_LIGHT_STATE* state, const FIELD_LIGHT_STEP& step) {
    if (state == nullptr || step.active == nullptr || step.base == nullptr) return;
    CLightManager* manager = GetLightManager();
    CLightData* target = GetLightData(step.areaLightIndex);
    // The new index is remembered only when its slot is in use. Until then the test is repeated on
    // each call, so a light that is registered late still starts its fade.
    if (step.areaLightIndex != state->rememberedIndex && manager != nullptr &&
        manager->IsUsed(step.areaLightIndex)) {
        if (step.onLightChanged != nullptr) step.onLightChanged(target, step.user);
        // Freezes what is shown now as the start of the new fade, even in the middle of an earlier
        // one, so the picture does not jump.
        CopyObjectParamBlock(step.active, step.base);
        if (target != nullptr) {
            // Progress is kept in the target itself and must restart at 0. With a rate of 0
            // nothing is blended in this call unless immediate is set; the time step at the end
            // starts the fade.
            target->m_params.fadeTimeCounter = 0.0f;
            target->m_params.fadeTimeRate = 0.0f;
        }
        state->rememberedIndex = step.areaLightIndex;
    }
    // An override replaces the target but not the remembered index, and it blends by its own fade
    // rate.
    if (step.overrideLightIndex != kLightIndexNone) target = GetLightData(step.overrideLightIndex);
    if (target != nullptr) {
        float t = target->m_params.fadeTimeRate;
        if (step.immediate) {
            // The counter is set along with the rate, because UpdateTime derives the rate from the
            // counter and would otherwise resume the fade.
            target->m_params.fadeTimeCounter = 1.0f;
            target->m_params.fadeTimeRate = 1.0f;
            t = 1.0f;
        }
        if (t > 0.0f) {
            CLightData::BlendLightParams(step.active, step.base, target, t);
            CLightData::BlendPostParams(step.active, step.base, target, t);
        }
    }
    if (const CLightData* mapLight = GetLightData(step.mapLightIndex)) {
        CLensFlare::CopyLightParams(&step.active->m_lensFlare, &mapLight->m_lensFlare);
    }
    // Runs after the blend, which rewrites the active light's clocks from base and target; a step
    // taken earlier would be lost.
    if (step.dt > 0.0f) step.active->UpdateTime(step.dt);
    // The active light data, which a map may have bound to a slot as well, has had its step.
    UpdateAllLightDataTime(step.dt, step.active);
}

}  // namespace varo
