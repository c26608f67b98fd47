// The real VST3 editor at every zoom and at a host's scale of 2, pictured by the host tool: the whole
// window at its size, showing what the normal window shows, and drawn from double-resolution
// pictures where the scale calls for them.
#include <cmath>
#include <iostream>
#include <map>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "editor/RidgeMap.h"

namespace
{
constexpr int designWidth = 638;
constexpr int designHeight = 336;

// Where the snow falls, different in every picture.
const juce::Rectangle<int> snow { 19, 0, 191, 88 };

struct Scale
{
    int zoomPercent;
    double hostScale;

    double factor() const { return zoomPercent / 100.0 * hostScale; }
};

void PrintTo (const Scale& scale, std::ostream* os)
{
    *os << scale.zoomPercent << " %, host scale " << scale.hostScale;
}

std::string scaleName (const testing::TestParamInfo<Scale>& info)
{
    return "zoom" + std::to_string (info.param.zoomPercent) + (info.param.hostScale != 1.0 ? "_hostScale" + std::to_string ((int) info.param.hostScale) : "");
}

// A picture as channel planes of doubles, for measuring.
struct Planes
{
    int width = 0, height = 0;
    std::vector<double> rgb; // [channel][y][x]

    double& at (int channel, int x, int y) { return rgb[((size_t) channel * (size_t) height + (size_t) y) * (size_t) width + (size_t) x]; }
    double at (int channel, int x, int y) const { return rgb[((size_t) channel * (size_t) height + (size_t) y) * (size_t) width + (size_t) x]; }
    double luma (int x, int y) const { return 0.299 * at (0, x, y) + 0.587 * at (1, x, y) + 0.114 * at (2, x, y); }

    static Planes sized (int w, int h)
    {
        Planes p;
        p.width = w;
        p.height = h;
        p.rgb.assign ((size_t) 3 * (size_t) w * (size_t) h, 0.0);
        return p;
    }

    static Planes of (const juce::Image& image)
    {
        auto p = sized (image.getWidth(), image.getHeight());
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                p.at (0, x, y) = c.getRed();
                p.at (1, x, y) = c.getGreen();
                p.at (2, x, y) = c.getBlue();
            }
        return p;
    }
};

// Each pixel of the smaller picture the mean of the area of the larger one it covers.
Planes shrink (const Planes& from, int width, int height)
{
    // The share of each source column (row) in each target column (row), along one axis.
    const auto weights = [] (int fromSize, int toSize)
    {
        std::vector<std::vector<std::pair<int, double>>> w ((size_t) toSize);
        const auto step = (double) fromSize / toSize;
        for (int i = 0; i < toSize; ++i)
        {
            const auto begin = i * step, end = (i + 1) * step;
            for (auto s = (int) std::floor (begin); s < (int) std::ceil (end) && s < fromSize; ++s)
                w[(size_t) i].push_back ({ s, (std::min (end, s + 1.0) - std::max (begin, (double) s)) / step });
        }
        return w;
    };

    const auto across = weights (from.width, width), down = weights (from.height, height);
    auto to = Planes::sized (width, height);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                double sum = 0.0;
                for (const auto& [sy, wy] : down[(size_t) y])
                    for (const auto& [sx, wx] : across[(size_t) x])
                        sum += wx * wy * from.at (c, sx, sy);
                to.at (c, x, y) = sum;
            }
    return to;
}

// Twice the size by bilinear interpolation, pixel centres kept in place.
Planes enlargeTwice (const Planes& from)
{
    auto to = Planes::sized (from.width * 2, from.height * 2);
    const auto sample = [&] (int c, double x, double y)
    {
        x = juce::jlimit (0.0, from.width - 1.0, x);
        y = juce::jlimit (0.0, from.height - 1.0, y);
        const auto x0 = (int) x, y0 = (int) y;
        const auto x1 = std::min (x0 + 1, from.width - 1), y1 = std::min (y0 + 1, from.height - 1);
        const auto fx = x - x0, fy = y - y0;
        return (1 - fy) * ((1 - fx) * from.at (c, x0, y0) + fx * from.at (c, x1, y0)) + fy * ((1 - fx) * from.at (c, x0, y1) + fx * from.at (c, x1, y1));
    };

    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < to.height; ++y)
            for (int x = 0; x < to.width; ++x)
                to.at (c, x, y) = sample (c, (x + 0.5) / 2.0 - 0.5, (y + 0.5) / 2.0 - 0.5);
    return to;
}

// Each pixel the mean of the (2 radius + 1)² pixels around it.
Planes blurred (const Planes& from, int radius)
{
    auto to = Planes::sized (from.width, from.height);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < from.height; ++y)
            for (int x = 0; x < from.width; ++x)
            {
                double sum = 0.0;
                int count = 0;
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx)
                        if (x + dx >= 0 && x + dx < from.width && y + dy >= 0 && y + dy < from.height)
                        {
                            sum += from.at (c, x + dx, y + dy);
                            ++count;
                        }
                to.at (c, x, y) = sum / count;
            }
    return to;
}

struct Difference
{
    double mean = 0.0;      // per channel, 0 to 255, over the pixels compared
    double farShare = 0.0;  // the share of pixels with a channel more than farApart off
    static constexpr double farApart = 40.0;
};

// Two pictures of the design's size, leaving out the snow.
Difference compare (const Planes& a, const Planes& b)
{
    Difference d;
    int compared = 0, far = 0;
    for (int y = 0; y < designHeight; ++y)
        for (int x = 0; x < designWidth; ++x)
        {
            if (snow.contains (x, y))
                continue;

            double worst = 0.0;
            for (int c = 0; c < 3; ++c)
            {
                const auto difference = std::abs (a.at (c, x, y) - b.at (c, x, y));
                d.mean += difference;
                worst = std::max (worst, difference);
            }
            far += worst > Difference::farApart ? 1 : 0;
            ++compared;
        }
    d.mean /= 3.0 * compared;
    d.farShare = (double) far / compared;
    return d;
}

// Design pixels around the middle of the middle ridges, where their edges lie close together.
juce::Rectangle<int> middleRidges()
{
    juce::Rectangle<float> area (wexla::RidgeMap::pointOverRidge (12), wexla::RidgeMap::pointOverRidge (23));
    return area.expanded (10.0f).getSmallestIntegerContainer();
}

// The mean squared brightness step between neighbouring pixels, across and down, within an area
// given in design pixels of a picture of twice the design's size. A sharp edge is one large step; the
// same edge enlarged is two steps of half the size, with half the energy.
double gradientEnergy (const Planes& picture, juce::Rectangle<int> designArea)
{
    const auto area = designArea * 2;
    double sum = 0.0;
    int count = 0;
    for (int y = area.getY(); y < area.getBottom() - 1; ++y)
        for (int x = area.getX(); x < area.getRight() - 1; ++x)
        {
            const auto across = picture.luma (x + 1, y) - picture.luma (x, y);
            const auto down = picture.luma (x, y + 1) - picture.luma (x, y);
            sum += across * across + down * down;
            ++count;
        }
    return sum / count;
}

class WindowPictures : public testing::TestWithParam<Scale>
{
protected:
    // Each picture is taken once for all the tests.
    static const juce::Image& picture (Scale scale)
    {
        static std::map<std::pair<int, double>, juce::Image> taken;
        const auto key = std::make_pair (scale.zoomPercent, scale.hostScale);
        if (const auto found = taken.find (key); found != taken.end())
            return found->second;

        const juce::TemporaryFile png (".png");
        const auto run = HostTestSupport::runToolUnderXvfb ({ "shot", HostTestSupport::vst3Bundle.path, "--zoom", juce::String (scale.zoomPercent),
                                                              "--host-scale", juce::String (scale.hostScale), "--out", png.getFile().getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.standardError;
        return taken[key] = juce::ImageFileFormat::loadFrom (png.getFile());
    }

    static const juce::Image& normal() { return picture ({ 100, 1.0 }); }
};

// The window is its design's size times the zoom and the host's scale, and, brought back to the
// design's size, shows what the normal window shows.
TEST_P (WindowPictures, IsTheWholeWindowAtItsScaleAndShowsTheNormalWindow)
{
    const auto& scaled = picture (GetParam());
    ASSERT_TRUE (scaled.isValid());
    ASSERT_TRUE (normal().isValid());
    ASSERT_EQ (normal().getWidth(), designWidth);
    ASSERT_EQ (normal().getHeight(), designHeight);

    const auto width = (int) std::lround (designWidth * GetParam().factor());
    const auto height = (int) std::lround (designHeight * GetParam().factor());
    ASSERT_EQ (std::make_pair (scaled.getWidth(), scaled.getHeight()), std::make_pair (width, height))
        << "the window is not " << width << " x " << height << " pixels: it did not take its zoom and the host's scale";

    // Evened out over 5 × 5 pixels: resampling shades an edge differently, a part drawn wrong or in
    // the wrong place still shows.
    const auto shrunk = shrink (Planes::of (scaled), designWidth, designHeight);
    const auto d = compare (blurred (shrunk, 2), blurred (Planes::of (normal()), 2));
    std::cout << "[ figures  ] " << testing::PrintToString (GetParam()) << ": shrunk to the design's size and evened over 5 x 5 pixels, "
              << d.mean << " levels apart on average, " << 100.0 * d.farShare << " % of the pixels more than " << Difference::farApart << " apart\n";
    EXPECT_LT (d.mean, 2.5);
    EXPECT_LT (d.farShare, 0.002);
}

INSTANTIATE_TEST_SUITE_P (Scales, WindowPictures,
                          testing::Values (Scale { 125, 1.0 }, Scale { 150, 1.0 }, Scale { 175, 1.0 }, Scale { 200, 1.0 }, Scale { 100, 2.0 }),
                          scaleName);

class WindowSharpness : public WindowPictures
{
};

// At twice the size the window draws its double-resolution pictures: the edges of the ridges are
// sharper than the normal window enlarged, which is all a window drawing its normal pictures
// larger would show.
TEST_P (WindowSharpness, TheRidgesAreSharperThanTheNormalWindowEnlarged)
{
    const auto& scaled = picture (GetParam());
    ASSERT_EQ (std::make_pair (scaled.getWidth(), scaled.getHeight()), std::make_pair (2 * designWidth, 2 * designHeight))
        << "the window did not take its zoom and the host's scale";

    // The background's own pictures give 1234 and 402 here; the normal pictures drawn twice as large,
    // about 427.
    const auto sharp = gradientEnergy (Planes::of (scaled), middleRidges());
    const auto enlarged = gradientEnergy (enlargeTwice (Planes::of (normal())), middleRidges());
    std::cout << "[ figures  ] " << testing::PrintToString (GetParam()) << ": gradient energy over the middle ridges " << sharp
              << ", the normal window enlarged " << enlarged << " (" << sharp / enlarged << " times)\n";
    EXPECT_GT (sharp, 1.5 * enlarged);
}

INSTANTIATE_TEST_SUITE_P (DoubleScales, WindowSharpness, testing::Values (Scale { 200, 1.0 }, Scale { 100, 2.0 }), scaleName);
} // namespace
