// The camera object: orientation from the reference, view and projection builds (perspective,
// orthographic, offset, stretch modes), change counters, the messages and CopyFrom, the property
// table, the screen functions and the camera list helpers.
#include "engine/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/object/property/property.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/engine/camera/camera_peek.h"

namespace varo {
namespace {

using test::CameraTest;

// In the world matrix, columns 0 to 2 hold the local X, Y and Z axes in world space and column 3
// holds the position. That is why m[2][2] is the world z of the viewing axis, while m[2][3] is the
// eye's z of 10.
TEST_F(CameraTest, AFreshCameraFacesTheOriginAndAnEyeOverItsReferenceStaysFinite) {
    CCamera& camera = *m_cameras[0];
    const TMatrix34& world = camera.GetWorldMatrix();
    EXPECT_NEAR(world.m[2][2], -1.0f, 1e-6f);  // local +Z points from (0, 0, 10) to the origin
    EXPECT_NEAR(world.m[0][2], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(world.m[2][3], 10.0f);
    const TMatrix44& view = camera.UpdateView();
    EXPECT_NEAR(view.m[2][3], -10.0f, 1e-5f);  // the origin lies 10 units down -Z
    EXPECT_NEAR(camera.GetGlobalRef().z, 0.0f, 1e-5f);

    // The direction to the reference is now (0, -1, 0), parallel to the default up axis, so up x
    // direction has zero length. Normalising it without a special case would fill the matrix with
    // NaN, which the loop below looks for in all twelve elements.
    camera.SetEye(TVector3(0.0f, 5.0f, 0.0f));  // straight above the reference
    const TMatrix34& above = camera.GetWorldMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(above.m[r][c]));
    // The tolerance is looser than elsewhere, so a result that is only very nearly vertical still
    // passes.
    EXPECT_NEAR(above.m[1][2], -1.0f, 1e-3f);  // looking down
}

// Roll may change only the side and up axes. The sign of the turn is left open by the fabs, and
// m[2][2] staying at -1 shows that the viewing direction is untouched.
TEST_F(CameraTest, RollTurnsTheUpAxisAboutTheViewAxis) {
    CCamera& camera = *m_cameras[0];
    camera.SetRoll(kHalfPi);
    const TMatrix34& world = camera.GetWorldMatrix();
    EXPECT_NEAR(std::fabs(world.m[0][1]), 1.0f, 1e-5f);  // the Y axis now lies along world X
    EXPECT_NEAR(world.m[2][2], -1.0f, 1e-5f);
}

// Two counters are told apart here: the world counter moves when the eye moves, while the
// transform counter also moves when only the reference is stored. A view cached on the world
// counter alone would miss a change of reference.
TEST_F(CameraTest, TheViewIsRebuiltOnlyWhenTheTransformCounterMoves) {
    CCamera& camera = *m_cameras[0];
    camera.UpdateView();
    const uint32_t world = camera.GetWorldCounter();
    const uint32_t transform = camera.GetTransformCounter();
    // Passing the camera's own eye back makes this a warp without movement, so that only the
    // storing of the reference can move a counter.
    camera.SendWarpCamera(camera.GetEye(), TVector3(0.0f, 0.0f, 0.0f), false);
    EXPECT_EQ(camera.GetWorldCounter(), world);  // the eye did not change
    EXPECT_NE(camera.GetTransformCounter(), transform);  // the reference is always stored

    camera.SendWarpCamera(TVector3(10.0f, 0.0f, 0.0f), TVector3(0.0f, 0.0f, 0.0f), false);
    const TMatrix44 view = camera.UpdateView();
    EXPECT_NEAR(view.m[2][3], -10.0f, 1e-5f);
    EXPECT_NEAR(view.m[2][0], 1.0f, 1e-5f);  // view +Z is world +X: the eye looks down -X
    // Nothing moved since: the stored view is returned as it stands.
    EXPECT_EQ(&camera.UpdateView(), &camera.GetView());
    EXPECT_NEAR(camera.GetGlobalPos().x, 10.0f, 1e-5f);
}

TEST_F(CameraTest, PerspectiveOrthographicAndOffsetProjections) {
    CCamera& camera = *m_cameras[0];
    camera.SetAspect(2.0f);
    camera.SetFov(kHalfPi);
    camera.SetNear(1.0f);
    camera.SetFar(3.0f);
    // The field of view is vertical: m[1][1] = 1 / tan(pi/4) = 1, and dividing by the aspect of 2
    // gives m[0][0] = 0.5. With near 1 and far 3 the depth row is -(3 + 1) / (3 - 1) = -2 and -2 *
    // 3 * 1 / (3 - 1) = -3, so depth runs from -1 at the near plane to 1 at the far plane.
    const TMatrix44& p = camera.GetProjection();
    EXPECT_NEAR(p.m[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(p.m[1][1], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p.m[2][2], -2.0f);
    EXPECT_FLOAT_EQ(p.m[2][3], -3.0f);
    EXPECT_FLOAT_EQ(p.m[3][2], -1.0f);
    EXPECT_FALSE(varo::CameraPeek::IsProjectionDirty(camera));

    // The offset matrix is changed through the returned pointer. Its 0.25 has to turn up unchanged
    // in the orthographic matrix below, where that element is otherwise zero.
    camera.GetProjectionOffset()->m[0][2] = 0.25f;  // a lens shift
    camera.SetPerspective(false);  // height from the distance: 2·10·tan(pi/4) = 20
    // A height of 20 gives a vertical scale of 2 / 20 = 0.1, and a width of 20 * 2 = 40 gives 2 /
    // 40 = 0.05.
    TMatrix44 o = camera.GetProjection();
    EXPECT_NEAR(o.m[1][1], 0.1f, 1e-6f);
    EXPECT_NEAR(o.m[0][0], 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(o.m[2][2], -0.5f);
    EXPECT_FLOAT_EQ(o.m[2][3], 0.5f);
    EXPECT_FLOAT_EQ(o.m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(o.m[0][2], 0.25f);
    // Moving the eye changes the lens at the next request without any flag.
    camera.SetEye(TVector3(0.0f, 0.0f, 5.0f));
    // At distance 5 the derived height is 2 * 5 * tan(pi/4) = 10, hence 2 / 10 = 0.2.
    EXPECT_NEAR(camera.GetProjection().m[1][1], 0.2f, 1e-6f);
    // An explicit size replaces the height derived from the distance: 2 / 4 = 0.5, although the
    // eye is still 5 units away.
    camera.SetOrthoSize(4.0f);
    EXPECT_NEAR(camera.GetProjection().m[1][1], 0.5f, 1e-6f);
}

TEST_F(CameraTest, StretchModesKeepTheReferenceWidth) {
    struct Case {
        SCREEN_STRETCH mode;
        float aspect;
        bool rescaled;
    };
    const float b = CCamera::kDefaultAspect;
    // The reference aspect b must lie between 4/3 and 21/9 for these rows to hold. An aspect equal
    // to b is the boundary that both one-sided modes leave alone, and mode 3 leaves the matrix
    // unscaled too.
    const Case cases[] = {
        {kScreenStretchNarrow, 4.0f / 3.0f, true}, {kScreenStretchNarrow, 21.0f / 9.0f, false},
        {kScreenStretchWide, 4.0f / 3.0f, false},  {kScreenStretchWide, 21.0f / 9.0f, true},
        {kScreenStretchAlways, 21.0f / 9.0f, true}, {kScreenStretchNarrow, b, false},
        {kScreenStretchWide, b, false},            {kScreenStretchNone, 4.0f / 3.0f, false},
        {static_cast<SCREEN_STRETCH>(3), 4.0f / 3.0f, false},
    };
    CCamera& camera = *m_cameras[0];
    for (const Case& c : cases) {
        // The previous row leaves its stretch mode set, so it is reset before the unscaled matrix
        // is taken.
        camera.SetScreenStretch(kScreenStretchNone);
        camera.SetAspect(c.aspect);
        // This has to be a copy: the projection is requested again under the tested mode, and the
        // comparison needs the values from before that.
        const TMatrix44 plain = camera.GetProjection();
        camera.SetScreenStretch(c.mode);
        // The mode comes back as it was set, even for rows in which it rescales nothing.
        EXPECT_EQ(camera.UpdateProjection(), c.mode);
        const TMatrix44& p = camera.GetProjection();
        if (c.rescaled) {
            // Both axes are multiplied by aspect / b. Since the plain m[0][0] is m[1][1] / aspect,
            // the aspect cancels out and m[1][1] / b remains, the horizontal scale the camera
            // would have at the reference aspect.
            EXPECT_FLOAT_EQ(p.m[0][0], plain.m[1][1] / b) << c.mode << " " << c.aspect;
            EXPECT_FLOAT_EQ(p.m[1][1], plain.m[1][1] * c.aspect / b) << c.mode << " " << c.aspect;
        } else {
            EXPECT_FLOAT_EQ(p.m[0][0], plain.m[0][0]) << c.mode << " " << c.aspect;
            EXPECT_FLOAT_EQ(p.m[1][1], plain.m[1][1]) << c.mode << " " << c.aspect;
        }
    }
}

TEST_F(CameraTest, CopyFromTakesPlaceAndClipsButNotTheLens) {
    CCamera& main = *m_cameras[0];
    CCamera& other = *m_cameras[1];
    other.SendWarpCamera(TVector3(1.0f, 2.0f, 3.0f), TVector3(4.0f, 5.0f, 6.0f), false);
    other.SetFov(0.5f);
    other.SetNear(2.0f);
    other.SetFar(50.0f);
    other.SetAspect(1.25f);
    other.SetUp(TVector3(1.0f, 0.0f, 0.0f));
    other.SetRoll(0.3f);
    other.SetFlag(kObjectEnabled, false);
    // The aspect travels with the copy but the field of view does not, so the target can end up
    // with a projection that neither camera had before.
    main.CopyFrom(other, false);
    EXPECT_FLOAT_EQ(main.GetEye().y, 2.0f);
    EXPECT_FLOAT_EQ(main.GetRef().z, 6.0f);
    EXPECT_FLOAT_EQ(main.GetNear(), 2.0f);
    EXPECT_FLOAT_EQ(main.GetFar(), 50.0f);
    EXPECT_FLOAT_EQ(main.GetAspect(), 1.25f);
    EXPECT_FLOAT_EQ(main.GetFov(), CCamera::kDefaultFov);
    EXPECT_FLOAT_EQ(main.GetUp().x, 1.0f);
    EXPECT_FLOAT_EQ(main.GetRoll(), 0.3f);
    EXPECT_FALSE(IsCameraActive(0));  // the source was inactive
    // Both cameras hang below m_root, so this shows that the copy does not detach the target from
    // its parent.
    EXPECT_EQ(main.GetParent(), m_root);
}

TEST_F(CameraTest, PolarBasisAndSavedState) {
    CCamera& camera = *m_cameras[0];
    camera.SetRef(TVector3(1.0f, 0.0f, 0.0f));
    // A yaw of pi/2 points along +X from the reference, so the eye lands at 1 + 4 = 5. GetPolar
    // must return the same distance and yaw from the stored eye and reference.
    camera.SetPolar(4.0f, kHalfPi, 0.0f);
    EXPECT_NEAR(camera.GetEye().x, 5.0f, 1e-5f);
    const SphericalCoord polar = camera.GetPolar();
    EXPECT_NEAR(polar.distance, 4.0f, 1e-5f);
    EXPECT_NEAR(polar.yaw, kHalfPi, 1e-5f);

    TVector3 side, up;
    // The return value is the length before normalising, while the output vector has unit length:
    // (0, 1, 0) x (-4, 0, 0) = (0, 0, 4).
    EXPECT_NEAR(camera.GetSide(&side), 4.0f, 1e-5f);  // up x d with d = (-4, 0, 0)
    EXPECT_NEAR(side.z, 1.0f, 1e-5f);
    // The true up uses the side vector at its full length, so the distance counts twice: (-4, 0,
    // 0) x (0, 0, 4) = (0, 16, 0).
    EXPECT_NEAR(camera.GetTrueUp(&up), 16.0f, 1e-4f);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);

    camera.SetCtrlBreak(true);
    // Saving the state also clears the break flag, so a break lasts no longer than the next save.
    camera.SaveState();
    EXPECT_FALSE(camera.GetCtrlBreak());
    EXPECT_FLOAT_EQ(varo::CameraPeek::GetSavedState(camera).eye.x, camera.GetEye().x);
    EXPECT_FLOAT_EQ(varo::CameraPeek::GetSavedState(camera).farZ, 5000.0f);
}

TEST_F(CameraTest, ThePropertyTableChainsThirteenEntriesToTheObjectsTwelve) {
    CCamera& camera = *m_cameras[0];
    const PropertyDescTable* table = camera.GetPropertyTable();
    ASSERT_EQ(table->m_count, 13u);
    ASSERT_NE(table->m_base, nullptr);
    EXPECT_EQ(table->m_base->m_count, 12u);
    EXPECT_STREQ(table->m_entries[0].m_name, "m_vGlobalPos");
    EXPECT_STREQ(table->m_entries[12].m_name, "m_isPerspective");

    // This request clears the dirty flag first. Without it the check after the m_vRef write could
    // not tell an old mark from a new one.
    camera.GetProjection();
    const uint32_t before = camera.GetTransformCounter();
    const float ref[3] = {0.0f, 1.0f, 0.0f};
    // The raw write has the side effects of a setter: a new reference moves the transform counter
    // and leaves the projection valid, whereas the field of view below marks the projection dirty.
    ASSERT_TRUE(table->SetRawByHash("m_vRef"_h, &camera, ref, sizeof ref));
    EXPECT_FLOAT_EQ(camera.GetRef().y, 1.0f);
    EXPECT_NE(camera.GetTransformCounter(), before);
    EXPECT_FALSE(varo::CameraPeek::IsProjectionDirty(camera));
    const float fov = 1.0f;
    ASSERT_TRUE(table->SetRawByHash("m_fFov"_h, &camera, &fov, sizeof fov));
    EXPECT_TRUE(varo::CameraPeek::IsProjectionDirty(camera));
    const float eye[3] = {0.0f, 0.0f, 3.0f};
    ASSERT_TRUE(table->SetRawByHash("localPos"_h, &camera, eye, sizeof eye));  // through the base
    EXPECT_FLOAT_EQ(camera.GetEye().z, 3.0f);
}

TEST_F(CameraTest, ScreenMappingRoundTripsAndRefusesASingularMatrix) {
    CCamera& camera = *m_cameras[0];
    // The aspect matches the 200 x 100 viewport used throughout. View and projection are then
    // brought up to date, because the stored matrices are read directly further down.
    camera.SetAspect(2.0f);
    camera.UpdateView();
    camera.GetProjection();
    const CVector2 center = camera.ProjectToScreen(TVector3(0.0f, 0.0f, 0.0f), 200.0f, 100.0f);
    EXPECT_NEAR(center.x, 100.0f, 1e-3f);
    EXPECT_NEAR(center.y, 50.0f, 1e-3f);
    const CVector2 above = camera.ProjectToScreen(TVector3(0.0f, 1.0f, 0.0f), 200.0f, 100.0f);
    EXPECT_LT(above.y, 50.0f);  // y grows downward

    // A point's depth in clip space, then back from the pixel it lands on.
    const TVector3 point(2.0f, -1.0f, -5.0f);
    // Dividing clip.z by clip.w gives the depth that ScreenToWorld needs besides the pixel; a
    // pixel alone only fixes a ray.
    TVector4 clip;
    MulMatrix44Vec4(clip, MulMatrix44(camera.GetProjectionMatrix(), camera.GetView()),
                    TVector4(point.x, point.y, point.z, 1.0f));
    const CVector2 pixel = camera.ProjectToScreen(point, 200.0f, 100.0f);
    TVector3 back;
    ASSERT_TRUE(ScreenToWorld(&back, static_cast<int32_t>(std::lround(pixel.x)),
                              static_cast<int32_t>(std::lround(pixel.y)), clip.z / clip.w, 200, 100,
                              camera.GetView(), camera.GetProjectionMatrix()));
    // Rounding to whole pixels shifts the point sideways by up to half a pixel, which the
    // tolerances have to absorb. The depth itself is passed unrounded.
    EXPECT_NEAR(back.z, point.z, 0.1f);
    EXPECT_NEAR(back.x, point.x, 0.2f);

    TMatrix44 singular;  // all zero
    EXPECT_FALSE(ScreenToWorld(&back, 0, 0, 0.0f, 200, 100, camera.GetView(), singular));
    // A width of 0 leaves no scale from pixels to clip space, so the call is refused although both
    // matrices can be inverted.
    EXPECT_FALSE(ScreenToWorld(&back, 0, 0, 0.0f, 0, 100, camera.GetView(), camera.GetProjectionMatrix()));
}

// Records the messages a controller receives.
class RecordingCtrl : public CCameraCtrl {
public:
    // Reads the camera's eye during the call, so a test can tell whether the message arrived
    // before or after the move.
    void OnWarpCamera(CCamera& camera, const TVector3& eye, const TVector3&, bool flag) override {
        warpEye = eye;
        eyeAtWarp = camera.GetEye();
        warpFlag = flag;
    }
    // True only for the pair (true, false), so swapped arguments would show.
    void OnRecalcCamera(CCamera&, bool a, bool b) override { recalc = a && !b; }
    void OnRotateCamera(CCamera&, float x, float y, bool flag) override {
        rotate = x + y;
        rotateFlag = flag;
    }
    TVector3 warpEye, eyeAtWarp;
    bool warpFlag = false, recalc = false, rotateFlag = false;
    float rotate = 0.0f;
};

TEST_F(CameraTest, MessagesReachControllersBeforeTheCameraMoves) {
    auto* ctrl = AddCtrl<RecordingCtrl>(m_cameras[0]);
    WarpMainCamera(TVector3(7.0f, 0.0f, 0.0f), TVector3(), true);
    EXPECT_FLOAT_EQ(ctrl->warpEye.x, 7.0f);
    // The eye is still the fresh camera's z of 10 inside the handler, so a controller can compare
    // the old place with the new one. Storing the eye before sending would break this.
    EXPECT_FLOAT_EQ(ctrl->eyeAtWarp.z, 10.0f);  // not moved yet
    EXPECT_TRUE(ctrl->warpFlag);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetEye().x, 7.0f);
    RecalcMainCamera(true, false);
    EXPECT_TRUE(ctrl->recalc);
    RotateMainCamera(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(ctrl->rotate, 0.75f);
    // The call above passes no flag, yet the controller receives true.
    EXPECT_TRUE(ctrl->rotateFlag);
}

TEST_F(CameraTest, TheListFindsComponentsByBareClassNameAndTogglesCameras) {
    EXPECT_EQ(GetCameraCount(), kCameraListSize);
    auto* ctrl = AddCtrl<RecordingCtrl>(m_cameras[0]);
    // The lookup goes by the name stored on the component, hashed without its namespace, and not
    // by the C++ type, so a renamed RecordingCtrl is found.
    ctrl->SetTypeName("CCameraCtrlChase");
    EXPECT_EQ(FindCameraComponent("CCameraCtrlChase"_h), ctrl);
    EXPECT_EQ(FindCameraComponent("varo::CCameraCtrlChase"_h), nullptr);
    EXPECT_TRUE(IsCameraActive(1));
    SetCameraActive(1, false);
    EXPECT_FALSE(IsCameraActive(1));
    // Valid indices end at kCameraListSize - 1; the size itself yields null.
    EXPECT_EQ(GetCamera(kCameraListSize), nullptr);

    // The break is set on a camera other than the main one, because the clearing has to reach
    // beyond index 0.
    m_cameras[2]->SetCtrlBreak(true);
    ClearCameraCtrlBreaks();
    EXPECT_FALSE(m_cameras[2]->GetCtrlBreak());
    CopyCamera(3, 0, false);
    EXPECT_FLOAT_EQ(m_cameras[3]->GetEye().z, m_cameras[0]->GetEye().z);
}

}  // namespace
}  // namespace varo
