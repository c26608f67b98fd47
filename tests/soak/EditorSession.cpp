/*
 * Shows the instance's editor, if it makes one, in a bare opaque desktop window of the editor's
 * size, at least one pixel each way; closing detaches the editor before destroying both.
 */
#include "EditorSession.h"

void EditorSession::open (juce::AudioPluginInstance& instance)
{
    close();
    editor.reset (instance.createEditorIfNeeded());
    if (editor == nullptr)
        return;

    window = std::make_unique<juce::Component>();
    window->setOpaque (true);
    window->addAndMakeVisible (*editor);
    window->setBounds (0, 0, juce::jmax (1, editor->getWidth()), juce::jmax (1, editor->getHeight()));
    window->addToDesktop (0);
    window->setVisible (true);
}

void EditorSession::close()
{
    if (window != nullptr)
        window->removeAllChildren();

    window.reset();
    editor.reset();
}
