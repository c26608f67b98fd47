-- ardour7-lua reload_session.lua SETTINGS.lua
-- Opens the saved session, prints the instrument's parameters as Ardour sees them and saves the
-- session again as the snapshot "reloaded", which holds the instrument's state as restored.
local settings = dofile (arg[1])

assert (load_session (settings.sessionDir, settings.sessionName), "cannot load the session")
assert (ARDOUR.LuaAPI.wait_for_process_callback (8, 5000), "the engine does not run")

local track = Session:route_by_name ("Scrape")
assert (track and not track:isnil (), "no track Scrape")
local processor = track:nth_plugin (0)
assert (not processor:isnil (), "the instrument is gone")
local insert = processor:to_insert ()
local plugin = insert:plugin (0)
print ("instrument", processor:name (), ARDOUR.PluginType.name (insert:type ()))

if settings.format == "VST3" then
    local n = 0
    for i = 0, plugin:parameter_count () - 1 do
        if plugin:parameter_is_control (i) then
            local value = ARDOUR.LuaAPI.get_processor_param (processor, n)
            print ("parameter|" .. plugin:parameter_label (i) .. "|" .. value)
            n = n + 1
        end
    end
end

dofile (settings.scripts .. "/save_state.lua") (settings.reloadedSnapshot)
close_session ()
