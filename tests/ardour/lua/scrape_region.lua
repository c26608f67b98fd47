-- Writes the take into a new MIDI region on the track: one held note and the wheel (controller 1)
-- as single steps, all at the times the settings give in seconds on the session's own tempo map.
return function (track, settings)
    local rate = Session:nominal_sample_rate ()
    local function samples (seconds) return math.floor (seconds * rate + 0.5) end
    local function beats (seconds) return Temporal.timepos_t (samples (seconds)):beats () end
    local function beatTime (seconds) return Temporal.timepos_t.from_ticks (Temporal.timepos_t (samples (seconds)):ticks ()) end

    -- An empty MIDI region of the session's length: the track's MIDI bounced without processing.
    local region = track:bounce_range (0, samples (settings.seconds), ARDOUR.InterThreadInfo (),
                                       ARDOUR.LuaAPI.nil_proc (), false, "Scrape")
    assert (region and not region:isnil (), "no MIDI region")

    -- Ardour extends the session range for a region inserted by a named editing operation.
    local playlist = track:playlist ()
    Session:begin_reversible_command ("insert region")
    playlist:to_stateful ():clear_changes ()
    playlist:add_region (region, Temporal.timepos_t (0), 1, false)
    Session:add_stateful_diff_command (playlist:to_statefuldestructible ())
    Session:commit_reversible_command (nil)

    local model = region:to_midiregion ():model ()
    local note = settings.note
    local notes = model:new_note_diff_command ("held note")
    notes:add (ARDOUR.LuaAPI.new_noteptr (0, beats (note.start), beats (note.stop) - beats (note.start),
                                          note.key, note.velocity))
    model:apply_command (Session, notes)

    -- Stepped, not ramped: every wheel value is one controller event.
    local wheel = model:automation_control (Evoral.Parameter (ARDOUR.AutomationType.MidiCCAutomation, 0, 1), true)
    local list = wheel:alist ()
    list:set_interpolation (Evoral.InterpolationStyle.Discrete)
    for _, step in ipairs (settings.wheel) do
        list:add (beatTime (step.time), step.value, false, false)
    end
    assert (list:size () == #settings.wheel, "wheel events lost")

    return region
end
