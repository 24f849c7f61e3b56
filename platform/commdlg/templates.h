// The standard templates of the common dialogs, written in the 16-bit dialog form.
#pragma once

#include "platform/win/types.h"

#include <vector>

namespace win::commdlg {

std::vector<BYTE> fileDialogTemplate(bool save);
std::vector<BYTE> fontDialogTemplate();
// The last failure of a common dialog, for CommDlgExtendedError.
DWORD& extendedError();

} // namespace win::commdlg
