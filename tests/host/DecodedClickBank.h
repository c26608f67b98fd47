#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

// Every take of every click of the committed archive, decoded by the click format's own decoder, for
// telling which click a plug-in played (whichever take) from what came out of it.
class DecodedClickBank
{
public:
    static constexpr int numSticks = 3;
    static constexpr int numPressures = 6;
    static constexpr int numClicks = 36;
    static constexpr int framesCompared = 2048;

    struct Id
    {
        int stick = 0;    // 0 Hardwood, 1 Steel, 2 Bamboo
        int pressure = 0; // 1 to 6
        int slot = 0;     // 1 to 36

        bool operator== (const Id& o) const { return stick == o.stick && pressure == o.pressure && slot == o.slot; }
    };

    struct Match
    {
        Id id;
        double similarity = 0.0; // normalised correlation with the best take of the best click, at its best lag
        int lag = 0;             // that lag: where in the audio the click starts
        int take = 0;            // that take, 0 for the first
        Id runnerUp;             // the best of all other clicks
        double runnerUpSimilarity = 0.0;
    };

    // Reads resources/samples.zmub of the source tree; throws std::runtime_error when it cannot.
    DecodedClickBank();

    // One bank for the whole test program: decoding it takes a while.
    static const DecodedClickBank& shared();

    // The two channels of a render summed to mono, with room after its end for identify() to look at
    // framesCompared + maxLag samples from any sample of it.
    static std::vector<float> monoToIdentify (const juce::AudioBuffer<float>& audio, int maxLag);

    // Where the first click from `from` on strikes, less strikeLead: the strike is the first sample
    // that stands well out of what sounded just before it (silence, the fading tail of an earlier
    // click, or the rasp of the moving stick) and reaches a third of the loudest sample of the next
    // framesCompared. A click rubs for one
    // to two and a half milliseconds before it strikes, and the moving stick's rasp may sound under
    // that rub, so the click itself starts up to strikeLead samples before the result or up to
    // maxRub - strikeLead after it. -1 if none.
    static constexpr int strikeLead = 40;
    static constexpr int maxRub = 160;
    static int onsetFrom (const std::vector<float>& mono, int from);

    // The click one of whose takes' first framesCompared frames (summed to mono) best match the audio starting at
    // one of the offsets 0 to maxLag of mono (which must hold framesCompared + maxLag samples).
    Match identify (const float* mono, int maxLag) const;

    // The normalised correlation of the match's take with the same audio over only its first frames
    // (at most framesCompared): how like the click its strike is, whatever sounds after it.
    double similarityOver (const float* mono, const Match& match, int frames) const;

private:
    int numTakes = 0;
    std::vector<float> clicks; // framesCompared mono frames per take, the takes of each click together, in bank order
    std::vector<double> norms;

    int indexOf (const Id& id, int take) const
    {
        return ((id.stick * numPressures + id.pressure - 1) * numClicks + id.slot - 1) * numTakes + take;
    }
};

std::ostream& operator<< (std::ostream& os, const DecodedClickBank::Id& id);
