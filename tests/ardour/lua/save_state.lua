-- Saves the session, as the snapshot given or under its own name, and prints "saved" once it has: the
-- tests take a script that ends without that line for one Ardour stopped early. A save Ardour refuses
-- is tried again after some process cycles.
return function (snapshot)
    for _ = 1, 3 do
        if Session:save_state (snapshot or "", false, false, false, false, false) == 0 then
            print ("saved")
            return
        end
        ARDOUR.LuaAPI.wait_for_process_callback (8, 5000)
    end
    error ("cannot save the session")
end
