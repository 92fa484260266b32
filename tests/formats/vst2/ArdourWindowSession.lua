-- Run by ardour7-lua from ardour_window_test.sh: makes the session that the
-- test opens in Ardour's window, with a track "VST3" and a track "VST2" that
-- each hold the plug-in in that format as their first processor.
local dir, name = arg[1], arg[2]

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
local s = assert (create_session (dir, name, 48000), "no session")

for _, kind in ipairs ({ { "VST3", ARDOUR.PluginType.VST3 }, { "VST2", ARDOUR.PluginType.LXVST } }) do
  local track = s:new_audio_track (2, 2, nil, 1, kind[1], ARDOUR.PresentationInfo.max_order,
                                   ARDOUR.TrackMode.Normal, true):front ()
  local p = ARDOUR.LuaAPI.new_plugin (s, "Modulix QR7150", kind[2], "")
  assert (not p:isnil (), kind[1] .. " did not load")
  assert (track:add_processor_by_index (p, 0, nil, true), kind[1] .. " was not added")
end

s:save_state ("", false, false, false, false, false)
print ("ARDOUR SESSION MADE")
close_session ()
