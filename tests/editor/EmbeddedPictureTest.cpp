/*
 * Checks that an EmbeddedPicture decodes its bytes only the first time its image is asked for, and
 * that two pictures over the same bytes share one decoded image. FreshPictures encodes a 4 × 4
 * orange PNG for each name on its first lookup and keeps it in a map. The bytes therefore stay at
 * one address for the whole test. isDecoded then asks the image cache for the entry keyed by that
 * address. Missing, empty and undecodable bytes are covered, along with the cane view decoding
 * only the frames it draws.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/CaneView.h"
#include "editor/EmbeddedPicture.h"

using namespace wexla;

namespace
{
using namespace EditorTestSupport;

// Pictures encoded for this test alone, so that no other test has decoded them yet: the image
// cache, which keys a decoded picture by the address of its bytes, tells which were decoded. The
// cache is emptied of unused pictures before and after, since freed bytes may return at the same
// address.
class FreshPictures
{
public:
    FreshPictures() { juce::ImageCache::releaseUnusedImages(); }
    ~FreshPictures() { juce::ImageCache::releaseUnusedImages(); }

    ResourceLookup lookup()
    {
        // The lambda captures `this`, so any lookup it returns must not outlive the FreshPictures
        // that made it.
        return [this] (const char* name, int& size) -> const char*
        {
            // operator[] inserts an empty block on the first request, so an empty block means "not
            // encoded yet". Later requests get the same block, and so the same address.
            auto& bytes = encoded[name];
            if (bytes.isEmpty())
            {
                juce::Image image (juce::Image::ARGB, 4, 4, true);
                image.clear (image.getBounds(), juce::Colours::orange);
                juce::MemoryOutputStream stream (bytes, false);
                juce::PNGImageFormat().writeImageToStream (image, stream);
            }

            size = (int) bytes.getSize();
            return static_cast<const char*> (bytes.getData());
        };
    }

    bool isDecoded (const std::string& name) const
    {
        const auto found = encoded.find (name);
        // Uses find rather than operator[], so asking about a name that was never looked up
        // neither encodes it nor reports it as decoded.
        return found != encoded.end() && juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) found->second.getData()).isValid();
    }

private:
    std::map<std::string, juce::MemoryBlock> encoded;
};

TEST (EmbeddedPictureTest, DecodesOnFirstUseAndSharesTheResult)
{
    FreshPictures pictures;
    EmbeddedPicture first (pictures.lookup(), "one_png");
    EmbeddedPicture second (pictures.lookup(), "one_png");

    EXPECT_TRUE (first.isFound());
    // A found picture has only had its bytes looked up; decoding waits for get().
    EXPECT_FALSE (pictures.isDecoded ("one_png"));

    const auto image = first.get();
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (pictures.isDecoded ("one_png"));
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::orange);

    // The same pixels, not a second copy.
    EXPECT_EQ (second.get().getPixelData(), image.getPixelData());
}

TEST (EmbeddedPictureTest, MissingOrUndecodableBytesGiveNoPicture)
{
    EmbeddedPicture missing (fakeResources ({ "bg_png" }), "bg_png");
    EXPECT_FALSE (missing.isFound());
    EXPECT_FALSE (missing.get().isValid());

    // A zero size counts as not found, even though the pointer returned is not null.
    EmbeddedPicture empty ([] (const char*, int& size) -> const char* { size = 0; return "x"; }, "bg_png");
    EXPECT_FALSE (empty.isFound());

    static const char notAPicture[] = "not a picture at all";
    EmbeddedPicture broken ([] (const char*, int& size) -> const char* { size = (int) sizeof (notAPicture); return notAPicture; }, "bg_png");
    // Found only means bytes were returned; whether they decode is first learnt by get().
    EXPECT_TRUE (broken.isFound());
    EXPECT_FALSE (broken.get().isValid());

    EXPECT_FALSE (EmbeddedPicture().isFound());
    EXPECT_FALSE (EmbeddedPicture().get().isValid());
}

TEST (EmbeddedPictureTest, TheCaneViewDecodesOnlyTheFramesItShows)
{
    FreshPictures pictures;
    CaneView view (pictures.lookup());
    view.setSize (375, 360);

    auto position = 0.0f;
    view.setPositionSource ([&position] { return position; });

    const auto decodedFrames = [&pictures]
    {
        int count = 0;
        for (const auto* set : { "candycaneon", "candycaneoff" })
            for (int n = 1; n <= CaneView::frameCount; ++n)
                count += pictures.isDecoded (set + std::to_string (n) + "_png") ? 1 : 0;
        return count;
    };

    EXPECT_EQ (decodedFrames(), 0);

    render (view);
    // At position 0 only frame 1 of the "candycaneoff" set is drawn, so exactly one of the 68
    // frames is decoded.
    EXPECT_EQ (decodedFrames(), 1);
    EXPECT_TRUE (pictures.isDecoded ("candycaneoff1_png"));

    position = 0.5f;
    view.update (true);
    render (view);
    EXPECT_EQ (decodedFrames(), 2);
    // After update (true) at position 0.5 the view draws frame 18 of the "candycaneon" set. The
    // frame from the earlier render stays decoded, which gives two.
    EXPECT_TRUE (pictures.isDecoded ("candycaneon18_png"));
}
} // namespace
