-- Writes the take into a new MIDI region on the track: one held note and the wheel (controller 1)
-- as single steps, all at the times the settings give in seconds on the session's own tempo map.
return function (track, settings)
    local rate = Session:nominal_sample_rate ()
    local function samples (seconds) return math.floor (seconds * rate + 0.5) end
    local function beats (seconds) return Temporal.timepos_t (samples (seconds)):beats () end
    local function beatTime (seconds) return Temporal.timepos_t.from_ticks (Temporal.timepos_t (samples (seconds)):ticks ()) end

    local region = dofile (settings.scripts .. "/empty_region.lua") (track, settings.seconds, "Scrape")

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
