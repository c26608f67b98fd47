-- ardour7-lua create_keys_session.lua SETTINGS.lua
-- A new session at the settings' tempo with one MIDI track playing Wexla (Keys on Scrape, among the
-- parameters), the notes of the settings in a MIDI region, saved.
local settings = dofile (arg[1])

assert (create_session (settings.sessionDir, settings.sessionName, settings.sampleRate), "cannot create the session")

local map = Temporal.TempoMap.write_copy ()
map:set_tempo (Temporal.Tempo (settings.bpm, settings.bpm, 4), Temporal.timepos_t (0))
Temporal.TempoMap.update (map)
map = nil
print ("tempo", Temporal.TempoMap.read ():quarters_per_minute_at (Temporal.timepos_t (0)))

local track = dofile (settings.scripts .. "/wexla_track.lua") (settings, "Keys")

-- The notes at their positions in quarter notes, in a MIDI region from the session's start.
local rate = Session:nominal_sample_rate ()
local function samples (seconds) return math.floor (seconds * rate + 0.5) end
local function beats (quarters) return Temporal.timepos_t (samples (quarters * 60 / settings.bpm)):beats () end

local region = dofile (settings.scripts .. "/empty_region.lua") (track, settings.seconds, "Keys")

local model = region:to_midiregion ():model ()
local notes = model:new_note_diff_command ("keys")
for _, n in ipairs (settings.notes) do
    notes:add (ARDOUR.LuaAPI.new_noteptr (0, beats (n.start), beats (n.start + n.length) - beats (n.start), n.key, n.velocity))
end
model:apply_command (Session, notes)

dofile (settings.scripts .. "/save_new_session.lua") (settings)
