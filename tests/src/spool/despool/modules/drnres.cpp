// drnres.dll holds only resources.
