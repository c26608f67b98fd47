-- Adds a MIDI track named trackName playing Wexla in settings.format to the open session, with the
-- parameters of settings.parameters (by label) set through Ardour; returns the track.
return function (settings, trackName)
    local format = settings.format
    local pluginType = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
    local wexla
    for info in ARDOUR.LuaAPI.list_plugins ():iter () do
        if info.name == "Wexla" and info.type == pluginType then wexla = info end
    end
    assert (wexla, "Ardour does not list Wexla as " .. format)
    print ("found", format, wexla.unique_id, wexla.creator)

    local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                           ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                                           true, wexla, nil, nil, 1, trackName,
                                           ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
    local track = tracks:front ()
    local processor = track:nth_plugin (0)
    assert (not processor:isnil (), "the track has no instrument")
    local insert = processor:to_insert ()
    local plugin = insert:plugin (0)

    -- The VST3 gives its parameters as plug-in parameters, the LV2 as plug-in properties.
    if format == "VST3" then
        local n = 0
        for i = 0, plugin:parameter_count () - 1 do
            if plugin:parameter_is_control (i) then
                local value = settings.parameters[plugin:parameter_label (i)]
                if value then
                    assert (ARDOUR.LuaAPI.set_processor_param (processor, n, value))
                    print ("set|parameter|" .. plugin:parameter_label (i))
                end
                n = n + 1
            end
        end
    else
        local automatable = insert:to_automatable ()
        for parameter in automatable:all_automatable_params ():iter () do
            local control = automatable:automation_control (parameter, false)
            local label = control:desc ().label
            local value = settings.parameters[label]
            if value then
                control:set_value (value, PBD.GroupControlDisposition.NoGroup)
                local kind = parameter:type () == ARDOUR.AutomationType.PluginAutomation and "parameter" or "property"
                print ("set|" .. kind .. "|" .. label)
            end
        end
    end

    -- The presets Ardour lists for the plug-in, and the one the settings name loaded.
    for record in wexla:get_presets (false):iter () do
        print ("listed|preset|" .. record.label)
    end
    if settings.preset then
        local record = plugin:preset_by_label (settings.preset)
        assert (record, "Ardour lists no preset " .. settings.preset)
        assert (plugin:load_preset (record), "Ardour cannot load the preset " .. settings.preset)
        print ("loaded|preset|" .. settings.preset)
    end

    return track
end
