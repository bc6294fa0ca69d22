// The corners' start positions and their bounces, on the module's own state.
#include <gtest/gtest.h>

#include <cstdlib>

#include "animation/polygon.h"
#include "shell/shell.h"

namespace {

// Sets the shared bounds that InitVertices and MoveVertices work within. They are module globals
// that outlast a test, so each test sets them before it starts or moves corners.
void set_screen(int16_t w, int16_t h) {
    screenWidth = w;
    screenHeight = h;
}

struct BounceCase {
    const char* what;
    int16_t x, dx;            // before the step
    int16_t want_x, want_dx;  // after it
};

}  // namespace

// A step that would leave columns 1 to 639 is not taken: the corner keeps its place and only its
// direction turns. From 638 by 3 the target is 641, so x stays 638 and dx becomes -3. Column 639
// can be reached, column 0 cannot: from 2 by -2 the corner stays at 2.
TEST(Polygon, BouncesAtEveryEdgeAsTheRulesSay) {
    set_screen(640, 480);
    const BounceCase cases[] = {
        {"column 1 moving left by 2 stays, turns", 1, -2, 1, 2},
        {"column 1 moving left by 3 stays, turns", 1, -3, 1, 3},
        {"column 2 moving left by 2 would reach 0", 2, -2, 2, 2},
        {"column 3 moving left by 2 reaches 1", 3, -2, 1, -2},
        {"last column but two reaches the last column", 637, 2, 639, 2},
        {"last column moving right stays, turns", 639, 2, 639, -2},
        {"last column but one by 3 stays, turns", 638, 3, 638, -3},
    };
    for (const BounceCase& c : cases) {
        // Every corner gets the same values, so the last point, polygonPoints[16], can be checked
        // against the same answer as corner 0. It shows that MoveVertices also copies the new
        // positions into the array that is drawn.
        for (VERTEX& v : vertexTable) v = VERTEX{c.x, 100, c.dx, 1};
        MoveVertices();
        EXPECT_EQ(vertexTable[0].x, c.want_x) << c.what;
        EXPECT_EQ(vertexTable[0].dx, c.want_dx) << c.what;
        EXPECT_EQ(polygonPoints[16].x, c.want_x) << c.what;
        EXPECT_EQ(vertexTable[0].y, 101) << c.what << ": the other axis moves on";
    }
}

TEST(Polygon, RowsBounceAndBothAxesCanTurnAtOnce) {
    set_screen(640, 480);
    vertexTable[0] = VERTEX{100, 1, 2, -1};
    vertexTable[1] = VERTEX{100, 479, 2, 1};
    // In the last column and row at once: 639 + 3 and 479 + 2 both overshoot, so one step turns
    // both directions and moves neither axis.
    vertexTable[2] = VERTEX{639, 479, 3, 2};
    MoveVertices();
    EXPECT_EQ(vertexTable[0].y, 1);
    EXPECT_EQ(vertexTable[0].dy, 1);
    EXPECT_EQ(vertexTable[1].y, 479);
    EXPECT_EQ(vertexTable[1].dy, -1);
    EXPECT_EQ(vertexTable[2].x, 639);
    EXPECT_EQ(vertexTable[2].y, 479);
    EXPECT_EQ(vertexTable[2].dx, -3);
    EXPECT_EQ(vertexTable[2].dy, -2);
}

TEST(Polygon, StartPositionsAndSpeedsLieInTheirRanges) {
    for (unsigned seed : {0u, 1u, 77u, 65535u}) {
        srand(seed);
        set_screen(640, 480);
        InitVertices();
        int fast_x = 0, fast_y = 0;
        for (const VERTEX& v : vertexTable) {
            // A comparison adds 1 when true, so this counts the corners with the faster of the two
            // speeds.
            fast_x += v.dx == 3;
            fast_y += v.dy == 2;
            EXPECT_GE(v.x, 7);
            EXPECT_LE(v.x, 637);
            EXPECT_GE(v.y, 7);
            EXPECT_LE(v.y, 477);
            EXPECT_TRUE(v.dx == 2 || v.dx == 3);
            EXPECT_TRUE(v.dy == 1 || v.dy == 2);
        }
        // Each corner draws its own speeds: corners that all moved alike would carry one rigid
        // shape across the screen instead of changing it.
        EXPECT_GT(fast_x, 0) << "seed " << seed;
        EXPECT_LT(fast_x, NUM_VERTICES) << "seed " << seed;
        EXPECT_GT(fast_y, 0) << "seed " << seed;
        EXPECT_LT(fast_y, NUM_VERTICES) << "seed " << seed;
    }
    set_screen(10, 10);
    InitVertices();
    for (const VERTEX& v : vertexTable) EXPECT_EQ(v.x, 7) << "a 10-pixel screen leaves one column";
}

TEST(Polygon, MillionsOfStepsKeepCornersInRangeAndSpeedsUnchanged) {
    srand(12345);
    set_screen(640, 480);
    InitVertices();
    // The drawn speeds are all positive, so a copy from the start serves as the expected magnitude
    // however often a corner has turned.
    VERTEX start[NUM_VERTICES];
    for (int i = 0; i < NUM_VERTICES; i++) start[i] = vertexTable[i];
    for (int step = 0; step < 2'000'000; step++) {
        MoveVertices();
        for (int i = 0; i < NUM_VERTICES; i++) {
            const VERTEX& v = vertexTable[i];
            ASSERT_TRUE(v.x >= 1 && v.x <= 639 && v.y >= 1 && v.y <= 479) << "step " << step;
            ASSERT_EQ(std::abs(v.dx), start[i].dx);
            ASSERT_EQ(std::abs(v.dy), start[i].dy);
        }
    }
}

TEST(Polygon, TinyScreensNeitherDivideByZeroNorLeaveTheScreen) {
    // The start range runs from 7 to the size less 3, so 10 is the smallest size with a column in
    // it and 9 the largest without.
    for (int16_t size : {int16_t(1), int16_t(2), int16_t(5), int16_t(9)}) {
        set_screen(size, size);
        InitVertices();
        for (const VERTEX& v : vertexTable) {
            EXPECT_EQ(v.x, size / 2) << size << ": too small for the margins, corners start midway";
            EXPECT_EQ(v.y, size / 2) << size;
        }
        for (int step = 0; step < 100; step++) MoveVertices();
        for (const VERTEX& v : vertexTable) {
            EXPECT_GE(v.x, 0) << size;
            EXPECT_LT(v.x, size) << size;
            EXPECT_GE(v.y, 0) << size;
            EXPECT_LT(v.y, size) << size;
        }
    }
}
