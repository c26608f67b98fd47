/*
 * Writes the MIDNAM XML as text. One device mode assigns a single channel name set to all 16
 * channels, and that set, like its one patch, uses a single note list built from the key chart.
 */
#include "Midnam.h"

#include "engine/KeyChart.h"

namespace Midnam
{
namespace
{
constexpr const char* nameSet = "Wexla keys";
constexpr const char* noteList = "Scrape";
} // namespace

juce::String document()
{
    juce::String channels, available;
    // The same loop writes both the assignment and the availability of each channel, so the two
    // lists always cover the same 16 channels.
    for (int channel = 1; channel <= 16; ++channel)
    {
        channels << "        <ChannelNameSetAssign Channel=\"" << channel << "\" NameSet=\"" << nameSet << "\"/>\n";
        available << "        <AvailableChannel Channel=\"" << channel << "\" Available=\"true\"/>\n";
    }

    juce::String notes;
    // Every MIDI note from 0 to 127 is asked for its role; notes whose role is a click are left
    // out of the list.
    for (int note = 0; note < 128; ++note)
    {
        const auto role = wexla::KeyChart::roleOf (note);
        if (role.kind != wexla::KeyRole::Kind::click)
            notes << "      <Note Number=\"" << note << "\" Name=\"" << juce::String::fromUTF8 (role.name) << "\"/>\n";
    }

    // nameSet and noteList each appear in more than one element; these names must match for a host
    // to connect the assignments, the patch and the note list.
    juce::String d;
    d << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE MIDINameDocument PUBLIC \"-//MIDI Manufacturers Association//DTD MIDINameDocument 1.0//EN\" "
         "\"http://www.midi.org/dtds/MIDINameDocument10.dtd\">\n"
      << "<MIDINameDocument>\n"
      << "  <Author>Wexla</Author>\n"
      << "  <MasterDeviceNames>\n"
      << "    <Manufacturer>Wexla</Manufacturer>\n"
      << "    <Model>" << model << "</Model>\n"
      << "    <CustomDeviceMode Name=\"Default\">\n"
      << "      <ChannelNameSetAssignments>\n" << channels << "      </ChannelNameSetAssignments>\n"
      << "    </CustomDeviceMode>\n"
      << "    <ChannelNameSet Name=\"" << nameSet << "\">\n"
      << "      <AvailableForChannels>\n" << available << "      </AvailableForChannels>\n"
      << "      <UsesNoteNameList Name=\"" << noteList << "\"/>\n"
      << "      <PatchBank Name=\"Wexla\">\n"
      << "        <PatchNameList>\n"
      << "          <Patch Number=\"0\" Name=\"Keys on Scrape\" ProgramChange=\"0\">\n"
      << "            <UsesNoteNameList Name=\"" << noteList << "\"/>\n"
      << "          </Patch>\n"
      << "        </PatchNameList>\n"
      << "      </PatchBank>\n"
      << "    </ChannelNameSet>\n"
      << "    <NoteNameList Name=\"" << noteList << "\">\n"
      << notes
      << "    </NoteNameList>\n"
      << "  </MasterDeviceNames>\n"
      << "</MIDINameDocument>\n";
    return d;
}
} // namespace Midnam
