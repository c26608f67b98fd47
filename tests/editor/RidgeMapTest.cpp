// Where the window's mouse plays: the ridge under the pointer is the ridge the stick plays.
#include <gtest/gtest.h>

#include "editor/RidgeMap.h"
#include "editor/ScraperGeometry.h"

using namespace wexla;

TEST (RidgeMap, TheMiddleOfEveryRidgeIsThatRidgesPosition)
{
    for (int ridge = 0; ridge < RidgeMap::ridgeCount; ++ridge)
    {
        const auto position = RidgeMap::positionAt (RidgeMap::pointOverRidge (ridge));
        ASSERT_TRUE (position.has_value()) << ridge;
        EXPECT_EQ (RidgeMap::ridgeOf (*position), ridge);
        EXPECT_NEAR (*position, RidgeMap::positionOfRidge (ridge), 2) << ridge;
    }
}

// Across the body, from its lower outline to just above its ridges, a point plays the same ridge.
TEST (RidgeMap, AnywhereAcrossTheBodyPlaysTheRidgeThere)
{
    for (const auto across : { -0.95f, 0.0f, 1.0f, 1.2f })
    {
        const auto s = ScraperGeometry::ridgeS (17);
        const auto position = RidgeMap::positionAt (ScraperGeometry::bodyPoint (s, across));
        ASSERT_TRUE (position.has_value()) << across;
        EXPECT_EQ (RidgeMap::ridgeOf (*position), 17) << across;
    }
}

TEST (RidgeMap, NothingPlaysOffTheBodyOrBeyondItsRidges)
{
    const struct
    {
        const char* where;
        juce::Point<float> point;
    } cases[] = {
        { "above the ridges", ScraperGeometry::bodyPoint (ScraperGeometry::ridgeS (10), 1.6f) },
        { "below the body", ScraperGeometry::bodyPoint (ScraperGeometry::ridgeS (10), -1.3f) },
        { "the bulb below the first ridge", ScraperGeometry::bodyPoint (ScraperGeometry::firstRidgeS - 0.03f, 0.0f) },
        { "the tip above the last ridge", ScraperGeometry::bodyPoint (ScraperGeometry::lastRidgeS + 0.03f, 0.0f) },
        { "the help button", { 30.0f, 300.0f } },
        { "the Hold Note switch", { 585.0f, 288.0f } },
        { "not a number", { std::nanf (""), 200.0f } },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (RidgeMap::positionAt (c.point).has_value()) << c.where;
}

// A stick that follows the pointer from one ridge to the next crosses into the next ridge between
// them: positions rise evenly along the body.
TEST (RidgeMap, PositionsRiseEvenlyAlongTheRidges)
{
    const auto from = RidgeMap::pointOverRidge (3), to = RidgeMap::pointOverRidge (4);
    int last = -1;
    for (int step = 0; step <= 20; ++step)
    {
        const auto position = RidgeMap::positionAt (from + (to - from) * ((float) step / 20.0f));
        ASSERT_TRUE (position.has_value());
        EXPECT_GT (*position, last);
        last = *position;
        if (step != 10) // halfway is the boundary itself
            EXPECT_EQ (RidgeMap::ridgeOf (*position), step < 10 ? 3 : 4) << step;
    }
}
