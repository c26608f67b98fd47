-- An empty MIDI region of the given length on the track, from the session's start: the track's MIDI
-- bounced without processing. Returns it.
return function (track, seconds, name)
    local rate = Session:nominal_sample_rate ()
    local region = track:bounce_range (0, math.floor (seconds * rate + 0.5), ARDOUR.InterThreadInfo (),
                                       ARDOUR.LuaAPI.nil_proc (), false, name)
    assert (region and not region:isnil (), "no MIDI region")

    -- Ardour extends the session range for a region inserted by a named editing operation.
    local playlist = track:playlist ()
    Session:begin_reversible_command ("insert region")
    playlist:to_stateful ():clear_changes ()
    playlist:add_region (region, Temporal.timepos_t (0), 1, false)
    Session:add_stateful_diff_command (playlist:to_statefuldestructible ())
    Session:commit_reversible_command (nil)
    return region
end
