// A stand-in for the shell's folder window in the installer's tests: each start appends its command line and a
// line end to C:\OPENED.TXT, so a test can see which folders were opened.
#include "platform/kernel/files.h"
#include "platform/kernel/module.h"

#include <cstring>

namespace {

int runFolderView(win::HINSTANCE, win::HINSTANCE, const char* commandLine, int)
{
    win::OFSTRUCT info{};
    win::HFILE file = win::OpenFile("C:\\OPENED.TXT", &info, win::OF_READWRITE);
    if (file == win::HFILE_ERROR)
        file = win::_lcreat("C:\\OPENED.TXT", 0);
    if (file == win::HFILE_ERROR)
        return 1;
    win::_llseek(file, 0, 2);
    win::_lwrite(file, commandLine, win::UINT(std::strlen(commandLine)));
    win::_lwrite(file, "\r\n", 2);
    win::_lclose(file);
    return 0;
}

} // namespace

CORVEX_PROGRAM_MAIN(runFolderView)
