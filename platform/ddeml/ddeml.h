// DDEML, the DDE management library: a client's conversations with DDE servers through string handles and
// transactions, carried over the raw DDE messages, so that it talks to any server that speaks them.
//
// Only what clients that send commands use is offered: initialising, string handles, connecting, execute
// transactions and disconnecting.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

namespace win {

using HSZ = DWORD;
using HCONV = DWORD;
using HDDEDATA = DWORD;
using PFNCALLBACK = HDDEDATA (*)(UINT type, UINT format, HCONV conversation, HSZ first, HSZ second, HDDEDATA data,
                                 DWORD data1, DWORD data2);

inline constexpr DWORD APPCMD_CLIENTONLY = 0x10;
inline constexpr UINT XTYP_EXECUTE = 0x4050;
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT DMLERR_NO_ERROR = 0;
inline constexpr UINT DMLERR_DLL_USAGE = 0x4004;
inline constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;

UINT DdeInitialize(DWORD* instance, PFNCALLBACK callback, DWORD command, DWORD reserved);
BOOL DdeUninitialize(DWORD instance);
HSZ DdeCreateStringHandle(DWORD instance, const char* text, int codePage);
BOOL DdeFreeStringHandle(DWORD instance, HSZ text);
HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, const void* context);
BOOL DdeDisconnect(HCONV conversation);
// An execute transaction: the data are the command text; non-zero when the server acknowledged it positively within
// the time-out (milliseconds).
HDDEDATA DdeClientTransaction(const BYTE* data, DWORD size, HCONV conversation, HSZ item, UINT format, UINT type,
                              DWORD timeout, DWORD* result);

inline constexpr Export<2, "DDEINITIALIZE", UINT(DWORD*, PFNCALLBACK, DWORD, DWORD)> DDEML_DDEINITIALIZE;
inline constexpr Export<3, "DDEUNINITIALIZE", BOOL(DWORD)> DDEML_DDEUNINITIALIZE;
inline constexpr Export<7, "DDECONNECT", HCONV(DWORD, HSZ, HSZ, const void*)> DDEML_DDECONNECT;
inline constexpr Export<8, "DDEDISCONNECT", BOOL(HCONV)> DDEML_DDEDISCONNECT;
inline constexpr Export<11, "DDECLIENTTRANSACTION", HDDEDATA(const BYTE*, DWORD, HCONV, HSZ, UINT, UINT, DWORD, DWORD*)>
    DDEML_DDECLIENTTRANSACTION;
inline constexpr Export<21, "DDECREATESTRINGHANDLE", HSZ(DWORD, const char*, int)> DDEML_DDECREATESTRINGHANDLE;
inline constexpr Export<22, "DDEFREESTRINGHANDLE", BOOL(DWORD, HSZ)> DDEML_DDEFREESTRINGHANDLE;

} // namespace win
