-- ardour7-lua create_scrape_session.lua SETTINGS.lua
-- A new session with one MIDI track playing Wexla in the given format, the scrape take in a MIDI
-- region and the parameters set through Ardour, saved.
local settings = dofile (arg[1])

assert (create_session (settings.sessionDir, settings.sessionName, settings.sampleRate), "cannot create the session")

local track = dofile (settings.scripts .. "/wexla_track.lua") (settings, "Scrape")

dofile (settings.scripts .. "/scrape_region.lua") (track, settings)

dofile (settings.scripts .. "/save_new_session.lua") (settings)
