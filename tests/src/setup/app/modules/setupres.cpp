// setupres.dll holds the installer's resources for the tests of its windows, as setup.exe holds them.
