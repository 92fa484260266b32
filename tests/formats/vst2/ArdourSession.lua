-- Run by ardour7-lua from ardour_test.sh: loads the VST2 module and the VST3
-- bundle into one track of a new session, checks their parameters, lets the
-- session roll, and checks that a changed setting survives saving the session
-- and loading it again. Beside it, on tracks of their own, each format picks
-- programs 0, 4 and 11 from Ardour's preset list and edits them; after the
-- reload the plug-in's state is the one saved and Ardour's values are those it
-- saved, and picking programs again hands Ardour each program's values. Any
-- failed check ends the script with an error.

local names = { "onBypass", "chorusType", "rate", "rateSync", "depth", "mix", "level", "stereo", "sync" }
local kinds = { { "VST2", ARDOUR.PluginType.LXVST }, { "VST3", ARDOUR.PluginType.VST3 } }
local dir, name = arg[1], "chorus-session"

-- The plug-in's programs as Ardour lists them among its presets.
local programUris = { VST2 = "VST:%s:%04d", VST3 = "VST3-P:%s:%04d" }
local defaults = { [0] = 1, 0, 0.2, 1 / 6, 0.2, 0.5, 0.5, 0, 0 }
-- Type 3, depth 0.352, level 0.68, STEREO and SYNC on.
local edits = { [1] = 1, [4] = 0.352, [6] = 0.68, [7] = 1, [8] = 1 }
local edited = {}
for k = 0, 8 do edited[k] = edits[k] or defaults[k] end

local programCases = {}
for _, kind in ipairs (kinds) do
  for _, program in ipairs ({ 0, 4, 11 }) do
    programCases[#programCases + 1] = { kind = kind, program = program, track = kind[1] .. " program " .. program }
  end
end

local function roll (s, microseconds)
  s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (microseconds)
  s:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (200000)
end

local function pickProgram (s, c, program)
  local plugin = s:route_by_name (c.track):nth_plugin (0):to_insert ():plugin (0)
  local uri = string.format (programUris[c.kind[1]], plugin:unique_id (), program)
  assert (plugin:load_preset (plugin:preset_by_uri (uri)), c.track .. ": no preset " .. uri)
end

-- Ardour's values of the case's plug-in, parameters 0 to 8.
local function valuesOf (s, c)
  local values = {}
  for k = 0, 8 do values[k] = ARDOUR.LuaAPI.get_processor_param (s:route_by_name (c.track):nth_plugin (0), k, true) end
  return values
end

local function expectValues (s, c, expected, what)
  local values = valuesOf (s, c)
  for k = 0, 8 do
    assert (math.abs (values[k] - expected[k]) < 1e-6,
            string.format ("%s: %s, Ardour has %s = %.6f, not %.6f", c.track, what, names[k + 1], values[k], expected[k]))
  end
end

-- The plug-in's state as the session file at path keeps it for the track.
local function chunkOf (path, track)
  local file = assert (io.open (path))
  local text = file:read ("a")
  file:close ()
  local route = assert (text:find ('<Route [^>]-name="' .. track .. '"'), track .. " not in " .. path)
  return assert (text:match ("<chunk[^>]*>([^<]*)</chunk>", route), track .. ": no state in " .. path)
end

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
local s = create_session (dir, name, 48000)
assert (s, "no session")

local track = s:new_audio_track (2, 2, nil, 1, "chorus", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()

for i, kind in ipairs (kinds) do
  local p = ARDOUR.LuaAPI.new_plugin (s, "Modulix QR7150", kind[2], "")
  assert (not p:isnil (), kind[1] .. " did not load")
  assert (track:add_processor_by_index (p, i - 1, nil, true), kind[1] .. " was not added")

  local plugin = p:to_insert ():plugin (0)
  assert (plugin:name () == "Modulix QR7150" and plugin:maker () == "Velora", kind[1] .. " names itself wrongly")

  for index, expected in ipairs (names) do
    assert (plugin:parameter_label (index - 1) == expected, kind[1] .. " parameter " .. expected)
  end

  assert (ARDOUR.LuaAPI.set_processor_param (p, 2, 0.625), kind[1] .. " rate not set")
  print (kind[1] .. " loaded, parameters: " .. plugin:parameter_count ())
end

-- A user picks a program from Ardour's list, hears it, then edits it.
for _, c in ipairs (programCases) do
  local t = s:new_audio_track (2, 2, nil, 1, c.track, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
  assert (t:add_processor_by_index (ARDOUR.LuaAPI.new_plugin (s, "Modulix QR7150", c.kind[2], ""), 0, nil, true), c.track)
  pickProgram (s, c, c.program)
end

roll (s, 2000000)

for i, kind in ipairs (kinds) do
  local ok, stats = track:nth_plugin (i - 1):to_insert ():get_stats (0, 0, 0, 0)
  assert (ok and stats[3] > 0, kind[1] .. " did not process")
  print (kind[1] .. " processed")
end

for _, c in ipairs (programCases) do
  for k, value in pairs (edits) do
    assert (ARDOUR.LuaAPI.set_processor_param (s:route_by_name (c.track):nth_plugin (0), k, value), c.track)
  end
end

roll (s, 500000)

for _, c in ipairs (programCases) do
  expectValues (s, c, edited, "edited")
end

assert (s:save_state ("", false, false, false, false, false) == 0, "not saved")
close_session ()

s = load_session (dir, name)
assert (s, "session did not load again")
track = s:route_by_name ("chorus")

for i, kind in ipairs (kinds) do
  local value = ARDOUR.LuaAPI.get_processor_param (track:nth_plugin (i - 1), 2, true)
  assert (math.abs (value - 0.625) < 1e-6, kind[1] .. " lost its rate: " .. tostring (value))
  print (kind[1] .. " restored")
end

roll (s, 500000)
assert (s:save_state ("reloaded", false, false, false, false, false) == 0, "not saved again")

for _, c in ipairs (programCases) do
  expectValues (s, c, edited, "after the reload")
  assert (chunkOf (dir .. "/reloaded.ardour", c.track) == chunkOf (dir .. "/" .. name .. ".ardour", c.track),
          c.track .. ": the state after the reload is not the one saved")
  print (c.track .. " restored")
end

-- Picking a program hands Ardour that program's values.
for _, c in ipairs (programCases) do
  pickProgram (s, c, (c.program + 1) % 12)
end

roll (s, 500000)

for _, c in ipairs (programCases) do
  expectValues (s, c, defaults, "another program picked")
  pickProgram (s, c, c.program)
end

roll (s, 500000)

for _, c in ipairs (programCases) do
  expectValues (s, c, edited, "the edited program picked again")
end

close_session ()
print ("ARDOUR CHECK PASSED")
