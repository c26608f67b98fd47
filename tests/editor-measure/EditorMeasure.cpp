// Measures the editor as a user meets it: how long the window takes to open, and how much CPU the
// open window uses while nothing is played (only the snow moves).
//
//   taskset -c 1 xvfb-run -a -s "-screen 0 1280x800x24" wexla_editor_measure [opens] [idle seconds]
//   (defaults 100 opens and 10 s)
//
// An opening counts from asking the processor for its editor until the window is on screen with
// everything drawn once. The first opening in a process also pays for what later ones find ready
// (the font, the windowing system, decoded pictures). Later openings are timed twice: at once after
// a close, and after the framework's image cache has let go of every picture no window holds, as
// it does a few seconds after the last window closed.
//
// The idle figures are the CPU time of the whole process (all its threads, the X server's drawing
// excluded) while the window is open and the message loop waits for events as a host's does:
// beyond the same wait with no window open, and beyond an empty window of the same size, which
// is what the framework alone costs (on a display without a refresh rate, as Xvfb, it redraws
// at 100 Hz). Without a display only the editor's construction is timed.
//
// Beside the wall time of an opening, the message thread's CPU time is given: on a busy machine
// other programs stretch the first but hardly touch the second.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <time.h>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/WexlaEditor.h"
#include "plugin/WexlaProcessor.h"

// Last: its macros (None, Status, ...) would break the framework's headers.
#include <X11/Xlib.h>

using namespace wexla;

namespace juce
{
// The framework's Linux event loop step (juce_linux_Messaging.cpp), which its plug-in wrappers call
// too: with false it sleeps until an event arrives instead of polling every millisecond, as
// runDispatchLoopUntil does.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Without a window manager (xvfb) the framework sets properties that refer to atoms the server
// does not have; Xlib's default handler would end the program for those harmless errors.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// CPU seconds of all the process's threads, and how often a thread went to sleep to wait: each
// timer tick and window event wakes a thread, and on a loaded machine the wake-ups cost more than
// the work they bring. (Switches forced by other programs are left out: they measure the load.)
struct ProcessUsage
{
    double cpuSeconds = 0;
    long wakeUps = 0;

    static ProcessUsage now()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1e-6; };
        return { seconds (usage.ru_utime) + seconds (usage.ru_stime), usage.ru_nvcsw };
    }

    ProcessUsage operator- (const ProcessUsage& other) const noexcept
    {
        return { cpuSeconds - other.cpuSeconds, wakeUps - other.wakeUps };
    }
};

double threadCpuMilliseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1e3 + (double) t.tv_nsec * 1e-6;
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

struct Timings
{
    double median = 0, lowest = 0, highest = 0;
};

Timings summarise (std::vector<double> milliseconds)
{
    std::sort (milliseconds.begin(), milliseconds.end());
    return { milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back() };
}

struct Openings
{
    Timings wall, cpu;
};

// Creates the editor and, with a display, puts it on screen and draws it completely.
std::unique_ptr<juce::AudioProcessorEditor> openEditor (WexlaProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::fprintf (stderr, "the processor gave no editor\n");
        std::exit (1);
    }

    if (hasDisplay())
    {
        editor->addToDesktop (0);
        // The framework may have put Xlib's fatal handler back.
        XSetErrorHandler (ignoreXError);
        editor->setTopLeftPosition (100, 100);
        editor->setVisible (true);

        if (auto* peer = editor->getPeer())
            peer->performAnyPendingRepaintsNow();
    }

    return editor;
}

// Opens and closes the editor `count` times; with `coldCache` the image cache drops every picture
// no window holds before each opening.
Openings measureOpening (WexlaProcessor& processor, int count, bool coldCache)
{
    std::vector<double> wall, cpu;

    for (int i = 0; i < count; ++i)
    {
        if (coldCache)
            juce::ImageCache::releaseUnusedImages();

        const auto cpuStart = threadCpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        auto editor = openEditor (processor);
        const auto end = std::chrono::steady_clock::now();
        wall.push_back (std::chrono::duration<double, std::milli> (end - start).count());
        cpu.push_back (threadCpuMilliseconds() - cpuStart);

        editor = nullptr;
        // Lets the closed window's events pass before the next opening; not timed.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return { summarise (wall), summarise (cpu) };
}

void print (const char* what, const Openings& o)
{
    std::printf ("%-36s wall median %8.2f ms (%.2f to %.2f), CPU median %8.2f ms (%.2f to %.2f)\n", what,
                 o.wall.median, o.wall.lowest, o.wall.highest, o.cpu.median, o.cpu.lowest, o.cpu.highest);
}

// Keeps a waiting message loop from sleeping past the end of a measurement when nothing else
// happens; four wake-ups a second cost next to nothing and are in both figures.
struct WakeUp : public juce::Timer
{
    WakeUp() { startTimer (250); }
    void timerCallback() override {}
};

// CPU seconds and context switches of the process per second while the message loop waits for
// events.
ProcessUsage idleUsage (double seconds)
{
    WakeUp wakeUp;
    const auto before = ProcessUsage::now();
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(); };

    while (elapsed() < seconds)
        juce::dispatchNextMessageOnSystemQueue (false);

    const auto used = ProcessUsage::now() - before;
    const auto duration = elapsed();
    return { used.cpuSeconds / duration, (long) ((double) used.wakeUps / duration) };
}

void print (const char* what, const ProcessUsage& usage)
{
    std::printf ("%-40s %6.2f %% of one core, %5ld wake-ups a second\n", what, 100.0 * usage.cpuSeconds, usage.wakeUps);
}

// A window of the editor's size that draws nothing but black.
struct EmptyWindow : public juce::Component
{
    EmptyWindow()
    {
        setOpaque (true);
        setSize (WexlaEditor::designWidth, WexlaEditor::designHeight);
        addToDesktop (0);
        XSetErrorHandler (ignoreXError);
        setTopLeftPosition (100, 100);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};
} // namespace

int main (int argc, char** argv)
{
    const auto opens = argc > 1 ? std::max (1, std::atoi (argv[1])) : 100;
    const auto idleSeconds = argc > 2 ? std::max (1, std::atoi (argv[2])) : 10;

    juce::ScopedJuceInitialiser_GUI gui;
    XSetErrorHandler (ignoreXError);
    auto processor = std::make_unique<WexlaProcessor>();
    processor->prepareToPlay (48000.0, 256);

    const auto display = hasDisplay();
    std::printf ("%s\n", display ? "opening = created, on screen and drawn once"
                                 : "no display: opening = the editor's construction only; idle CPU not measured");

    // The pictures' messages, if any are missing, go to standard output before the figures.
    print ("first opening in the process:", measureOpening (*processor, 1, true));
    print ("later opening, pictures cached:", measureOpening (*processor, opens, false));
    print ("later opening, image cache emptied:", measureOpening (*processor, opens, true));
    std::printf ("(%d openings each)\n", opens);

    if (! display)
        return 0;

    const auto none = idleUsage (idleSeconds);

    ProcessUsage empty;
    {
        EmptyWindow window;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        empty = idleUsage (idleSeconds);
    }

    auto editor = openEditor (*processor);
    // Lets the window appear and settle before counting.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    const auto open = idleUsage (idleSeconds);
    editor = nullptr;

    std::printf ("idle, %d s each:\n", idleSeconds);
    print ("  no window", none);
    print ("  an empty window", empty);
    print ("  the editor", open);
    print ("idle open window (editor minus none)", open - none);
    print ("beyond an empty window", open - empty);
    return 0;
}
