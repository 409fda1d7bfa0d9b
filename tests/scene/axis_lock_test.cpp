/*
 * Tests axis locking for dragging a point in the scene: toggling a lock, turning a mouse drag into
 * a point on the locked line or plane, choosing the axis for a typed distance, and wrapping a turn
 * into a signed angle. An Axis lock names the one axis a point may move along; a Plane lock names
 * the axis it may not leave, so Plane 1 keeps y and moves in x and z.
 */
#include <gtest/gtest.h>

#include "scene/axis_lock.h"
#include "scene/snapping.h"

namespace kes {
namespace {

// Default-constructed means free, with no lock.
constexpr AxisLock kFree{};
constexpr AxisLock kAlongX{AxisLock::Kind::Axis, 0};
constexpr AxisLock kAlongY{AxisLock::Kind::Axis, 1};
constexpr AxisLock kAlongZ{AxisLock::Kind::Axis, 2};
constexpr AxisLock kAcrossXZ{AxisLock::Kind::Plane, 1};
constexpr AxisLock kAcrossYZ{AxisLock::Kind::Plane, 0};

TEST(AxisLock, TheSameKeyAgainFreesTheMoveAnotherReplacesTheLock)
{
    // Pressing the key of the current lock frees the move; any other lock replaces it, axis or
    // plane alike.
    EXPECT_EQ(toggledLock(kFree, kAlongX), kAlongX);
    EXPECT_EQ(toggledLock(kAlongX, kAlongX), kFree);
    EXPECT_EQ(toggledLock(kAlongX, kAcrossYZ), kAcrossYZ);
    EXPECT_EQ(toggledLock(kAcrossYZ, kAlongZ), kAlongZ);
}

TEST(AxisLock, ALockedPointMovesOnlyWhatTheLockLets)
{
    // The point at (1, 0, 0) grabbed from straight above and dragged to
    // above (3, 0, 1); or grabbed from the +x side and dragged to (1, 0.5, 2).
    const ScenePoint from{1, 0, 0};
    const Ray aboveGrabbed{{1, 10, 0}, {0, -1, 0}};
    const Ray aboveMoved{{3, 10, 1}, {0, -1, 0}};
    const Ray sideGrabbed{{10, 0, 0}, {-1, 0, 0}};
    const Ray sideMoved{{10, 0.5f, 2}, {-1, 0, 0}};
    struct Case {
        const char* name;
        AxisLock lock;
        bool fromAbove;
        float grid;
        std::optional<ScenePoint> to;
    };
    // With a grid of 4, x dragged to 3 lands on 4, the nearest multiple; a grid of 0 leaves the
    // point unsnapped.
    const Case cases[] = {
        {"along x", kAlongX, true, 0, ScenePoint{3, 0, 0}},
        {"along x, on the grid", kAlongX, true, 4, ScenePoint{4, 0, 0}},
        {"along z", kAlongZ, true, 0, ScenePoint{1, 0, 1}},
        {"across the ground", kAcrossXZ, true, 0, ScenePoint{3, 0, 1}},
        {"along y, from the side", kAlongY, false, 0, ScenePoint{1, 0.5f, 0}},
        {"across y z, from the side", kAcrossYZ, false, 0, ScenePoint{1, 0.5f, 2}},
        // The mouse's rays run along the line or in the plane: no point.
        {"along y, from above", kAlongY, true, 0, std::nullopt},
        {"across y z, from above", kAcrossYZ, true, 0, std::nullopt},
        {"across the ground, from the side", kAcrossXZ, false, 0, std::nullopt},
        // Free: the view's plane decides, not the lock.
        {"free", kFree, true, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto to = c.fromAbove ? lockedGrabbedPoint(from, aboveGrabbed, aboveMoved, c.lock, c.grid)
                                    : lockedGrabbedPoint(from, sideGrabbed, sideMoved, c.lock, c.grid);
        // Whether a point exists must match before the coordinates are compared.
        ASSERT_EQ(to.has_value(), c.to.has_value()) << c.name;
        if (!to)
            continue;
        EXPECT_NEAR(to->x, c.to->x, 1e-5f) << c.name;
        EXPECT_NEAR(to->y, c.to->y, 1e-5f) << c.name;
        EXPECT_NEAR(to->z, c.to->z, 1e-5f) << c.name;
    }
}

TEST(AxisLock, ATypedMoveGoesAlongTheLockOrWhereTheMouseWentMost)
{
    struct Case {
        const char* name;
        AxisLock lock;
        ScenePoint moved;
        ScenePoint by;
    };
    // A locked axis takes the typed 2.5 whatever the mouse did; free or planar, the axis with the
    // largest absolute movement wins and the typed sign is kept, so z moved by -3 still gives
    // +2.5, and (9, 1, -2) across y z ignores x and picks z.
    const Case cases[] = {
        {"locked, wherever the mouse went", kAlongZ, {5, 0, 0}, {0, 0, 2.5f}},
        {"free, x moved most", kFree, {3, 0, -1}, {2.5f, 0, 0}},
        {"free, z moved most, backwards", kFree, {1, 0, -3}, {0, 0, 2.5f}},
        {"free, nothing moved: x", kFree, {0, 0, 0}, {2.5f, 0, 0}},
        {"a plane: the most of its two axes", kAcrossYZ, {9, 1, -2}, {0, 0, 2.5f}},
        {"a plane, nothing moved: its first axis", kAcrossXZ, {0, 0, 0}, {2.5f, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typedMove(c.lock, c.moved, 2.5f), c.by) << c.name;
}

TEST(AxisLock, ATurnReadsTheShortWayRound)
{
    struct Case {
        float degrees, turn;
    };
    // Angles wrap into (-180, 180]: 270 gives -90, 181 gives -179, -450 gives -90, and both 180
    // and -180 give 180.
    for (const Case& c : {Case{270, -90}, Case{-90, -90}, Case{90, 90}, Case{180, 180}, Case{-180, 180},
                          Case{181, -179}, Case{360, 0}, Case{-450, -90}})
        EXPECT_EQ(signedDegrees(c.degrees), c.turn) << c.degrees;
}

} // namespace
} // namespace kes
