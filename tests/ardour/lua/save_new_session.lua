-- Saves and closes the session made by a script, once the instrument has heard its settings.
return function (settings)
    local range = Session:locations ():session_range_location ()
    assert (range, "the session has no range")
    print ("session range", range:start ():samples (), range:_end ():samples ())

    -- Properties reach an LV2 plug-in in its next process cycles; the saved state is asked of it after.
    assert (ARDOUR.LuaAPI.wait_for_process_callback (8, 5000), "the engine does not run")
    dofile (settings.scripts .. "/save_state.lua") ()
    close_session ()
end
