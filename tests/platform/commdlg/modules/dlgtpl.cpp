// dlgtpl.dll holds only resources.
