// Finding and loading a module's resources, which the loader has read from the module's data block.
//
// LoadResource gives a global memory block that holds the resource's bytes exactly as they are stored: a dialog's
// template, a string table's block, a locked icon's 12-byte header and bits. Loading the same resource again gives
// the same block with one more load counted; FreeResource lets go of one load (and frees any other global block it
// is given), answering 0 when it succeeds. A module's blocks go when it unloads.
#pragma once

#include "platform/kernel/moduleblock.h"
#include "platform/kernel/resourcescript.h"
#include "platform/win/types.h"

namespace win {

using block::ResourceKey;

HRSRC FindResource(HINSTANCE module, const ResourceKey& name, const ResourceKey& type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
void* LockResource(HGLOBAL loaded);
BOOL UnlockResource(HGLOBAL loaded);
BOOL FreeResource(HGLOBAL loaded);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);

// Copies string `id` into the buffer, cut to size - 1 bytes and terminated; the number of bytes copied, 0 when the
// module has no such string.
int LoadString(HINSTANCE module, UINT id, char* buffer, int size);

} // namespace win
