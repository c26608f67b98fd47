#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

// One plug-in editor on the desktop in a bare window of its own, opened and closed on demand from
// the message thread, as a host opens and closes a plug-in's window.
class EditorSession
{
public:
    ~EditorSession() { close(); }

    void open (juce::AudioPluginInstance& instance);
    void close();
    bool isOpen() const noexcept { return editor != nullptr; }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::Component> window;
};
