#!/usr/bin/env python3
"""Drafts 32bitapi.txt and docs/structures.md from tools/candidates.txt.

Two references decide every line:

- Microsoft's Win32 metadata (a generated extract in tools/reference/, with the X64 records
  where they differ from the X86 ones) gives each argument's direction (In / Out / Optional /
  Reserved), whether it is an array or a buffer and of what size, and every structure's fields
  and packing on each architecture.
- The import libraries of mingw-w64 for x86 and x64 give the export on each, and on x86 its
  stack bytes (Name@N); a declaration is kept only when its arguments fill exactly those bytes.

Every line is right in a 32-bit and a 64-bit PowerBuilder application: pointer-sized values are
longptr. Where a structure is laid out otherwise on each architecture, there is a declaration
for each (Name_x86, Name_x64, ALIAS FOR the export).

    tools/draft_catalogue.py                 # writes 32bitapi.txt, docs/structures.md and
                                             # tools/reference/decisions.json
    tools/draft_catalogue.py --extract DIR   # first regenerates the metadata extract from
                                             # DIR/win32metadata.json.gz (Microsoft's full set)

The extract comes from Microsoft's win32metadata (github.com/microsoft/win32metadata, MIT), as
a JSON rendering of its Windows.Win32.winmd: DIR holds it as win32metadata.json.gz with a
README.md that names the release, which the extract's Source then records.

Every candidate it leaves out is reported on stderr with the reason, and the reasons are kept
in tools/reference/decisions.json, where the catalogue test looks for them. Needs python3 and
the Debian packages mingw-w64-i686-dev, binutils-mingw-w64-i686, mingw-w64-x86-64-dev and
binutils-mingw-w64-x86-64.
"""
import gzip
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LIBS = {'x86': '/usr/i686-w64-mingw32/lib', 'x64': '/usr/x86_64-w64-mingw32/lib'}
NM = {'x86': 'i686-w64-mingw32-nm', 'x64': 'x86_64-w64-mingw32-nm'}
EXTRACT = os.path.join(HERE, 'reference', 'win32metadata-extract.json')
DECISIONS = os.path.join(HERE, 'reference', 'decisions.json')



def read_powerscript_names():
    """The sections of tools/reference/powerscript-names.txt, the one list of the names PowerScript
    gives a meaning of its own (the catalogue test reads it too): {section: set of lower-case words}."""
    sections, current = {}, None
    for raw in open(os.path.join(HERE, 'reference', 'powerscript-names.txt'), encoding='utf-8'):
        line = raw.split('#', 1)[0].strip()
        m = re.fullmatch(r'\[(.+)\]', line)
        if m:
            current = sections.setdefault(m.group(1), set())
        elif line:
            current.update(w.lower() for w in line.split())
    return sections


_NAMES = read_powerscript_names()
PB_RESERVED = _NAMES['reserved']
PB_FUNCTION_NAME_OK = _NAMES['function-name-ok']  # starred: may name a function, nothing else
PB_DATATYPES = _NAMES['datatypes']  # cannot name an argument or a structure member either
# "name/count": a global external function of that name and argument count hides the system function.
PB_SYSTEM_FUNCTIONS = {'%s/%s' % (w.split('/')[0], n) for w in _NAMES['system-functions'] for n in w.split('/')[1].split(',')}

# --- decisions by how the functions are used -------------------------------------------------
#
# NULL rule. An optional pointer that only carries input to the function is declared by value,
# longptr, so that the caller passes 0 for NULL, which is its ordinary use (InvalidateRect's
# lpRect, EnumDisplayMonitors' lprcClip). An optional pointer the function writes through stays
# `ref`, since callers want what it writes (ReadFile's lpNumberOfBytesRead). The exceptions:
NULL_BY_VALUE = {  # optional outputs that callers ordinarily pass as NULL
    ('SetFilePointer', 'lpDistanceToMoveHigh'),     # NULL for files under 4 GB
    ('WideCharToMultiByte', 'lpUsedDefaultChar'),   # must be NULL for CP_UTF8
    ('AdjustTokenPrivileges', 'PreviousState'),     # NULL with BufferLength 0
}
REF_THOUGH_OPTIONAL = {  # optional inputs whose ordinary use passes the value
    ('SetFileTime', 'lpLastWriteTime'),             # "touch": creation and access stay NULL
    ('MsgWaitForMultipleObjects', 'pHandles'),
    ('MsgWaitForMultipleObjectsEx', 'pHandles'),
    ('AdjustTokenPrivileges', 'NewState'),          # enabling a privilege
    ('ChangeDisplaySettingsW', 'lpDevMode'),        # a mode to set; NULL (the registry's mode) below
    ('ChangeDisplaySettingsExW', 'lpDevMode'),
    ('ClipCursor', 'lpRect'),                       # confine; NULL (release) below
    ('CreateDIBitmap', 'pbmih'), ('CreateDIBitmap', 'pbmi'),
    ('CreatePipe', 'lpPipeAttributes'),             # inheritable handles to redirect a child
    ('GetDateFormatW', 'lpDate'), ('GetTimeFormatW', 'lpTime'),  # a given date; NULL (now) below
    ('GetDateFormatEx', 'lpDate'), ('GetTimeFormatEx', 'lpTime'),
    ('select', 'timeout'),                          # a timeout; NULL (block) below
    ('ExtTextOutW', 'lprect'),                      # clip or fill a rectangle
    ('getaddrinfo', 'pHints'),                      # the address family and socket type wanted
    ('GetAddrInfoW', 'pHints'),
    ('OpenPrinterW', 'pDefault'),                   # the access wanted; NULL below
    ('CreateDCW', 'pdm'),                           # the printer settings; NULL below
    ('CryptProtectData', 'pOptionalEntropy'), ('CryptUnprotectData', 'pOptionalEntropy'),
    ('SHOpenFolderAndSelectItems', 'apidl'),        # the items to select
}
# Arrays the metadata describes as a pointer to one value.
ARRAY_ARGS = {('GetCharWidth32W', 'lpBuffer'), ('GetCharWidthW', 'lpBuffer'), ('GetStringTypeW', 'lpCharType'),
              ('GetStringTypeExW', 'lpCharType'), ('EnumProcessModules', 'lphModule'),
              ('EnumProcessModulesEx', 'lphModule'), ('EnumDeviceDrivers', 'lpImageBase'),
              ('GetWsChanges', 'lpWatchInfo'), ('GetWsChangesEx', 'lpWatchInfoEx'),
              ('ExtractIconExW', 'phiconLarge'), ('ExtractIconExW', 'phiconSmall'), ('GetCharABCWidthsW', 'lpABC'),
              ('GetLogicalProcessorInformation', 'Buffer')}
# Structures a program only ever holds by address: a PIDL comes from the function that made it
# (SHBrowseForFolderW, ILCreateFromPathW) as a number and is passed on as that number.
ADDRESS_STRUCTS = {'ITEMIDLIST'}

# Second declarations of a function under another name (ALIAS FOR the export), for a second
# ordinary use: {name: (export, {argument: declaration}, why)}.
VARIANTS = {
    'ChangeDisplaySettingsW_Null': ('ChangeDisplaySettingsW', {'lpDevMode': 'longptr'}, 'NULL: back to the registry\'s mode'),
    'ClipCursor_Null': ('ClipCursor', {'lpRect': 'longptr'}, 'NULL: release the cursor'),
    'CreatePipe_Null': ('CreatePipe', {'lpPipeAttributes': 'longptr'}, 'NULL: handles not inherited'),
    'GetDateFormatW_Null': ('GetDateFormatW', {'lpDate': 'longptr'}, 'NULL: today'),
    'GetTimeFormatW_Null': ('GetTimeFormatW', {'lpTime': 'longptr'}, 'NULL: now'),
    'select_Null': ('select', {'timeout': 'longptr'}, 'NULL: wait until a socket is ready'),
    'ExtTextOutW_Null': ('ExtTextOutW', {'lprect': 'longptr'}, 'NULL: no rectangle'),
    'OpenPrinterW_Null': ('OpenPrinterW', {'pDefault': 'longptr'}, 'NULL: the default access'),
    'CreateDCW_Null': ('CreateDCW', {'pdm': 'longptr'}, 'NULL: the printer\'s default settings'),
    'CreateDCW_Blob': ('CreateDCW', {'pdm': 'ref blob'}, 'the DEVMODEW that DocumentPropertiesW filled'),
    'CreateDCW_Printer': ('CreateDCW', {'pdm': 'ref DEVMODEW_Printer'}, 'a printer\'s settings by name (dmOrientation, dmCopies)'),
    'ResetDCW_Blob': ('ResetDCW', {'lpdm': 'ref blob'}, 'the DEVMODEW that DocumentPropertiesW filled'),
    'GetDateFormatEx_Null': ('GetDateFormatEx', {'lpDate': 'longptr'}, 'NULL: today'),
    'GetTimeFormatEx_Null': ('GetTimeFormatEx', {'lpTime': 'longptr'}, 'NULL: now'),
    'CryptProtectData_Null': ('CryptProtectData', {'pOptionalEntropy': 'longptr'}, 'NULL: no entropy'),
    'CryptUnprotectData_Null': ('CryptUnprotectData', {'pOptionalEntropy': 'longptr'}, 'NULL: no entropy'),
    'SystemParametersInfoW_RECT': ('SystemParametersInfoW', {'pvParam': 'ref RECT'}, 'SPI_GETWORKAREA and SPI_SETWORKAREA'),
    'SystemParametersInfoW_NONCLIENTMETRICSW': ('SystemParametersInfoW', {'pvParam': 'ref NONCLIENTMETRICSW'},
                                                'SPI_GETNONCLIENTMETRICS'),
    'SendInput_KEYBOARD': ('SendInput', {'pInputs': 'ref INPUT_KEYBOARD[]'}, 'keystrokes (INPUT_KEYBOARD)'),
    'InvalidateRect_RECT': ('InvalidateRect', {'lpRect': 'ref RECT'}, 'a part of the window'),
    'SystemParametersInfoW_Ref': ('SystemParametersInfoW', {'pvParam': 'ref ulong'}, 'SPI_GET... of a number or BOOL'),
    # RtlMoveMemory's ordinary forms: between PowerScript's blob and memory it has the address of.
    'RtlMoveMemoryFromAddress': ('RtlMoveMemory', {'Destination': 'ref blob'}, 'copy from an address into a blob'),
    'RtlMoveMemoryToAddress': ('RtlMoveMemory', {'Source': 'ref blob'}, 'copy a blob to an address'),
    'RtlMoveMemoryToString': ('RtlMoveMemory', {'Destination': 'ref string'}, 'copy text from an address into a string filled with Space() first'),
    'RtlMoveMemoryToLongptr': ('RtlMoveMemory', {'Destination': 'ref longptr'}, 'an address stored at an address (hostent.h_addr_list)'),
    'RtlMoveMemoryToUlong': ('RtlMoveMemory', {'Destination': 'ref ulong'}, 'four bytes at an address (an IPv4 address)'),
    'RtlMoveMemoryToHOSTENT': ('RtlMoveMemory', {'Destination': 'ref hostent'}, 'the HOSTENT gethostbyname returned'),
    # Text at an address: its length, and a copy into or out of a PowerScript string.
    'lstrlenW_Address': ('lstrlenW', {'lpString': 'longptr'}, 'the length of the text at an address'),
    'lstrcpynW_FromAddress': ('lstrcpynW', {'lpString2': 'longptr'}, 'the text at an address into a string'),
    'lstrcpynW_ToAddress': ('lstrcpynW', {'lpString1': 'longptr'}, 'a string into memory the program allocated'),
    # Lists of strings: the NULL-key and NULL-section modes, and every device name.
    'GetPrivateProfileStringW_Keys': ('GetPrivateProfileStringW', {'lpKeyName': 'longptr', 'lpReturnedString': 'ref blob'},
                                      'NULL key: the key names of a section'),
    'GetPrivateProfileStringW_Sections': ('GetPrivateProfileStringW', {'lpAppName': 'longptr', 'lpKeyName': 'longptr',
                                          'lpReturnedString': 'ref blob'}, 'NULL section: the section names'),
    'GetProfileStringW_Keys': ('GetProfileStringW', {'lpKeyName': 'longptr', 'lpReturnedString': 'ref blob'},
                               'NULL key: the key names of a section'),
    'GetProfileStringW_Sections': ('GetProfileStringW', {'lpAppName': 'longptr', 'lpKeyName': 'longptr',
                                   'lpReturnedString': 'ref blob'}, 'NULL section: the section names'),
    'QueryDosDeviceW_List': ('QueryDosDeviceW', {'lpDeviceName': 'longptr', 'lpTargetPath': 'ref blob'},
                             'NULL device: every MS-DOS device name'),
    'DeviceCapabilitiesW_Null': ('DeviceCapabilitiesW', {'pOutput': 'longptr'}, 'NULL: the count, to size the blob'),
    # Everyday lParams, resource ids (MAKEINTRESOURCE: IDC_HAND is 32649) and option values.
    'SendMessageW_String': ('SendMessageW', {'lParam': 'string'}, 'text the message reads (WM_SETTEXT, LB_ADDSTRING)'),
    'SendMessageW_RefString': ('SendMessageW', {'lParam': 'ref string'}, 'text the message writes (WM_GETTEXT), filled with Space() first'),
    'SendMessageW_RECT': ('SendMessageW', {'lParam': 'ref RECT'}, 'a RECT (EM_GETRECT, TCM_GETITEMRECT)'),
    'LoadCursorW_ID': ('LoadCursorW', {'lpCursorName': 'longptr'}, 'a cursor id: IDC_ARROW, IDC_HAND'),
    'LoadIconW_ID': ('LoadIconW', {'lpIconName': 'longptr'}, 'an icon id: IDI_APPLICATION, or a resource number'),
    'LoadImageW_ID': ('LoadImageW', {'name': 'longptr'}, 'an image id: OIC_, OCR_, OBM_ or a resource number'),
    'FindResourceW_ID': ('FindResourceW', {'lpName': 'longptr', 'lpType': 'longptr'}, 'a resource number and an RT_ type'),
    'InternetSetOptionW_Ref': ('InternetSetOptionW', {'lpBuffer': 'ref ulong'}, 'a DWORD option (timeouts, flags)'),
}

# Pointers Windows frees or works on, buffers it fills later, and lists of strings: what the
# metadata's type does not tell PowerScript, each with its reason. They become ARG_OVERRIDES below.
SAFETY_OVERRIDES = {
    # A block Windows frees must be the address it handed out: a string argument would hand it
    # PowerBuilder's copy of the text instead, and the heap is corrupted.
    ('FreeEnvironmentStringsW', 'penv'): ('longptr', 'the address GetEnvironmentStringsW returned'),
    # The colour table follows the header: 1, 4 or 8 bits a pixel write 8, 64 or 1024 bytes past
    # a one-entry BITMAPINFO, and BI_BITFIELDS 12. A blob of the size docs/structures.md gives.
    ('GetDIBits', 'lpbmi'): ('ref blob', 'the header and the colour table GetDIBits writes'),
    ('CreateDIBSection', 'pbmi'): ('ref blob', 'the header and its colour table'),
    ('SetDIBits', 'lpbmi'): ('ref blob', 'the header and its colour table'),
    ('SetDIBitsToDevice', 'lpbmi'): ('ref blob', 'the header and its colour table'),
    ('StretchDIBits', 'lpbmi'): ('ref blob', 'the header and its colour table'),
    ('CreateDIBitmap', 'pbmi'): ('ref blob', 'the header and its colour table'),
    ('CreatePalette', 'plpal'): ('ref blob', 'palNumEntries entries follow the header'),
    # Winsock writes the HOSTENT when the lookup ends, after the call has returned: memory the
    # program allocates (LocalAlloc, MAXGETHOSTSTRUCT bytes) and frees once the message came.
    ('WSAAsyncGetHostByName', 'buf'): ('longptr', 'filled after the call returns'),
    # Lists of strings, each ending in NUL, the list in another NUL: a string stops at the first.
    ('GetLogicalDriveStringsW', 'lpBuffer'): ('ref blob', 'a list of drive roots'),
    ('GetPrivateProfileSectionW', 'lpReturnedString'): ('ref blob', 'a list of key=value lines'),
    ('GetPrivateProfileSectionNamesW', 'lpszReturnBuffer'): ('ref blob', 'a list of section names'),
    ('GetProfileSectionW', 'lpReturnedString'): ('ref blob', 'a list of key=value lines'),
    ('WritePrivateProfileSectionW', 'lpString'): ('ref blob', 'a list of key=value lines'),
    ('WriteProfileSectionW', 'lpString'): ('ref blob', 'a list of key=value lines'),
    ('SQLConfigDataSourceW', 'lpszAttributes'): ('ref blob', 'a list of keyword=value pairs'),
    ('CreateServiceW', 'lpDependencies'): ('longptr', 'a list of names in memory the program fills, or 0 for none'),
    ('ChangeServiceConfigW', 'lpDependencies'): ('longptr', 'a list of names in memory the program fills, or 0 to keep'),
    ('DeviceCapabilitiesW', 'pOutput'): ('ref blob', 'an array of WORDs, POINTs or fixed-width names'),
    # An address the function works on, not data to pass.
    ('FlushInstructionCache', 'lpBaseAddress'): ('longptr', 'the address of the code written'),
    # The returned pointer points into this argument: PowerBuilder's copy of a string argument
    # is gone after the call, so the text must be memory the program owns (see lstrcpynW_ToAddress).
    ('PathFindFileNameW', 'pszPath'): ('longptr', 'the result points into it'),
    ('PathFindExtensionW', 'pszPath'): ('longptr', 'the result points into it'),
    ('PathGetArgsW', 'pszPath'): ('longptr', 'the result points into it'),
    ('PathSkipRootW', 'pszPath'): ('longptr', 'the result points into it'),
    # The metadata types the characters as bytes; they are the text to write.
    ('WriteConsoleW', 'lpBuffer'): ('string', 'the text, nNumberOfCharsToWrite characters'),
}
# A returned text pointer that is not into a by-value argument: memory the callee allocates, or
# the output argument the caller passed by ref (the text comes back in that variable).
RETURNS_OWN_MEMORY = {'StrDupW': 'LocalAlloc memory the caller frees with LocalFree'}
RETURNS_OUTPUT_ARGUMENT = {'lstrcpynW': 'lpString1', 'lstrcpyW': 'lpString1', 'lstrcatW': 'lpString1',
                           'PathCombineW': 'pszDest', 'StrCatW': 'psz1', 'StrCpyW': 'psz1', 'StrCpyNW': 'pszDst'}
# Optional outputs whose ordinary value is NULL: the previous value a Set...Ex reports, an id
# nobody asks for. Each function gets a second declaration <Name>_Null passing them as longptr.
USUALLY_NULL = {
    ('MoveToEx', 'lppt'): 'the previous position', ('SetBrushOrgEx', 'lppt'): 'the previous origin',
    ('SetViewportOrgEx', 'lppt'): 'the previous origin', ('SetWindowOrgEx', 'lppt'): 'the previous origin',
    ('SetViewportExtEx', 'lpsz'): 'the previous extents', ('SetWindowExtEx', 'lpsz'): 'the previous extents',
    ('SetBitmapDimensionEx', 'lpsz'): 'the previous dimensions',
    ('SetFilePointerEx', 'lpNewFilePointer'): 'the new position, when only moving',
    ('CreateThread', 'lpThreadId'): 'the thread id', ('CreateRemoteThread', 'lpThreadId'): 'the thread id',
    ('ReleaseSemaphore', 'lpPreviousCount'): 'the previous count',
    ('CreateServiceW', 'lpdwTagId'): 'no load-order group', ('ChangeServiceConfigW', 'lpdwTagId'): 'no load-order group',
    ('CryptUnprotectData', 'ppszDataDescr'): 'the description',
    ('accept', 'addr'): "the peer's address", ('accept', 'addrlen'): "the peer's address",
    ('ScrollWindowEx', 'prcUpdate'): 'the invalidated rectangle',
    ('GetFullPathNameW', 'lpFilePart'): 'the file part',
}
# Structures whose real size runs past the one entry of their last array, as the caller sizes
# them (docs/structures.md); defined for their header all the same.
LONGER_THAN_DECLARED = {
    'BITMAPINFO': '40 bytes of header, then the colour table: 4 bytes an entry, 2 entries at 1 bit a '
                  'pixel (48 bytes), 16 at 4 (104), 256 at 8 (1064), none at 24, and 3 masks at 16 or 32 '
                  'bits with BI_BITFIELDS (52); biClrUsed entries where it is not 0. A blob of 1064 bytes '
                  'serves every case',
    'LOGPALETTE': '4 bytes of header (palVersion 768, palNumEntries), then palNumEntries PALETTEENTRY of 4 bytes',
    'TOKEN_PRIVILEGES': '4 bytes, then PrivilegeCount LUID_AND_ATTRIBUTES of 12 bytes; one privilege is the '
                        'structure as defined, which is its ordinary use',
}
# Of those, the ones passed as declared since the ordinary call fills exactly one entry.
ONE_ENTRY_ENOUGH = {'TOKEN_PRIVILEGES': 'AdjustTokenPrivileges enables one privilege: PrivilegeCount 1'}

# Functions left out although their library has them, and why.
LEFT_OUT = {
    'FindText': 'modeless: the dialog keeps the FINDREPLACEW pointer after the call returns, and PowerBuilder '
                'passes a temporary copy of a ref structure; it needs memory the program allocates and a '
                'registered message loop PowerScript does not give',
    'ReplaceText': 'modeless, as FindText',
}
# Room: the program loads 1500 lines. What makes way, by one rule in three groups, never a
# function of tools/reference/common-use.txt: what PowerScript does itself, what Windows keeps
# only for programs of the 16-bit era (its successor is declared), and multimedia devices gone
# from today's machines.
_POWERSCRIPT_DOES = 'PowerScript does this itself (=, +, Left, Trim, Lower, Upper, Match)'
_SIXTEEN_BIT = 'kept by Windows for 16-bit era programs; its successor is declared'
_OLD_DEVICE = 'a multimedia device of the 16-bit era, gone from today\'s machines'
DROPPED_FOR_ROOM = dict(
    [(n, _POWERSCRIPT_DOES) for n in 'lstrcmp lstrcmpi lstrcat StrCat StrCpy StrCpyN StrCmpI StrCmpN StrCmpNI StrTrim '
                                      'CharUpperBuff CharLowerBuff IsCharAlpha IsCharAlphaNumeric IsCharLower IsCharUpper '
                                      'PathRemoveBlanks'.split()] +
    [(n, _SIXTEEN_BIT) for n in '_lopen _lcreat _lread _lwrite _lclose _llseek OpenFile RegOpenKey RegCreateKey '
                                 'RegQueryValue RegSetValue RegEnumKey GlobalMemoryStatus FatalExit'.split()] +
    [(n, 'Microsoft calls it obsolete: it hides access violations other threads rely on')
     for n in 'IsBadReadPtr IsBadWritePtr IsBadStringPtr'.split()] +
    [('WinHelp', 'Windows Help (.hlp) is no longer part of Windows since Vista; HtmlHelpW is declared')] +
    [(n, _OLD_DEVICE) for n in 'auxGetNumDevs auxGetVolume auxSetVolume joyGetNumDevs joyGetPos midiOutGetNumDevs '
                                'midiOutOpen midiOutClose midiOutShortMsg midiOutReset'.split()] +
    # Room for the user's own lines: at least 50 of the 1500 slots stay free, by the same rule.
    [(n, 'PowerScript does this itself: a structure\'s members compared and assigned (=, <, >, Min, Max)')
     for n in 'CopyRect EqualRect IsRectEmpty SetRectEmpty UnionRect SubtractRect'.split()] +
    [(n, 'PowerScript does this itself: Pos, LastPos, Mid and Long on its own strings')
     for n in 'StrChr StrRChr StrStr StrStrI CharNext CharPrev StrToInt'.split()] +
    [(n, 'PowerScript does this itself: its arithmetic (longlong, *, /, Mod)')
     for n in 'MulDiv WSAHtonl WSAHtons WSANtohl WSANtohs'.split()] +
    [(n, _SIXTEEN_BIT + ': Microsoft tells new programs to use the heap functions (HeapAlloc)')
     for n in 'LocalLock LocalUnlock LocalReAlloc LocalSize GlobalFlags GlobalHandle GlobalReAlloc'.split()] +
    [(n, _SIXTEEN_BIT + ': the registry functions, for win.ini and for structures in INI files')
     for n in 'GetProfileInt GetProfileSection WriteProfileSection GetPrivateProfileStruct '
              'WritePrivateProfileStruct'.split()] +
    [('GetBitmapBits', _SIXTEEN_BIT + ': GetDIBits'), ('SetBitmapBits', _SIXTEEN_BIT + ': SetDIBits'),
     ('FloodFill', _SIXTEEN_BIT + ': ExtFloodFill with FLOODFILLBORDER'),
     ('GetScrollRange', _SIXTEEN_BIT + ': GetScrollInfo'), ('SetScrollRange', _SIXTEEN_BIT + ': SetScrollInfo'),
     ('ScrollWindow', _SIXTEEN_BIT + ': ScrollWindowEx'), ('LoadBitmap', _SIXTEEN_BIT + ': LoadImageW'),
     ('WNetAddConnection', _SIXTEEN_BIT + ': WNetAddConnection2W'),
     ('WNetCancelConnection', _SIXTEEN_BIT + ': WNetCancelConnection2W')] +
    [('GetMenuCheckMarkDimensions', 'Microsoft calls it obsolete: GetSystemMetrics with SM_CXMENUCHECK'),
     ('InitCommonControls', 'Microsoft calls it obsolete: InitCommonControlsEx'),
     ('SetClipboardViewer', 'Microsoft recommends the clipboard format listener over the viewer chain: '
                            'AddClipboardFormatListener'),
     ('ChangeClipboardChain', 'Microsoft recommends the clipboard format listener over the viewer chain: '
                              'RemoveClipboardFormatListener'),
     ('PulseEvent', 'Microsoft calls it unreliable, kept for backward compatibility: SetEvent and ResetEvent'),
     ('WSAIsBlocking', 'Microsoft calls it obsolete: Winsock 2 has no blocking hooks'),
     ('timeSetEvent', 'Microsoft calls it obsolete: SetTimer, or a waitable timer (SetWaitableTimer)'),
     ('timeKillEvent', 'Microsoft calls it obsolete, with timeSetEvent'),
     ('SHGetFolderLocation', 'Microsoft calls it deprecated: SHGetKnownFolderPath'),
     ('gethostbyaddr', 'Microsoft no longer recommends it since Windows Sockets 2: getnameinfo'),
     ('IsProcessDPIAware', 'Microsoft says it may be altered or unavailable: GetProcessDpiAwareness'),
     ('InternalGetWindowText', 'Microsoft says it may be altered or unavailable: GetWindowTextW')] +
    [(n, 'Microsoft calls CryptoAPI deprecated: Cryptography Next Generation replaces its keys')
     for n in 'CryptDeriveKey CryptEncrypt CryptDecrypt CryptDestroyKey CryptGenRandom'.split()])
LEFT_OUT.update(DROPPED_FOR_ROOM)

# What PowerScript can call. A line is of this family when an argument's metadata type is a
# callback (a FunctionPointer) or a COM interface (Com, or a pointer to one), or when it returns
# the address of a structure docs/structures.md does not define. PowerBuilder hands out no
# address of a PowerScript function, and reaches COM objects only through OLEObject. Such a line
# is declared only where an ordinary call needs neither: 0 for the callback or interface, or an
# address that a DLL or Windows hands out. What each kept one needs (the test reads it):
CALLABLE_AS_IS = {
    'CallWindowProcW': 'lpPrevWndFunc: the address GetWindowLongW or GetWindowLongPtrW (GWL_WNDPROC, -4) returned',
    'CertEnumCertificatesInStore': 'the CERT_CONTEXT address, passed on to CertGetNameStringW and to the next call',
    'CopyFileExW': 'lpProgressRoutine 0: no progress reports',
    'CreateThread': 'lpStartAddress: a function a DLL exports (GetProcAddress), never a PowerScript function',
    'CreateRemoteThread': 'lpStartAddress: an address in the other process, such as LoadLibraryW\'s from GetProcAddress',
    'DrawStateW': 'qfnCallBack 0, with DST_TEXT, DST_PREFIXTEXT, DST_ICON or DST_BITMAP',
    'GrayStringW': 'lpOutputFunc 0: lpData is the address of the text (lstrcpynW_ToAddress), drawn with TextOutW',
    'ILCreateFromPathW': 'a PIDL: the address, passed on as a longptr and freed with ILFree',
    'SHBrowseForFolderW': 'a PIDL: the address, passed on as a longptr and freed with ILFree',
    'SHParseDisplayName': 'pbc 0; the PIDL comes back as a longptr',
    'SetTimer': 'lpTimerFunc 0: WM_TIMER comes to the window',
    'SetWaitableTimer': 'pfnCompletionRoutine 0: wait on the timer\'s handle',
    'SetWindowsHookExW': 'lpfn: a hook procedure a DLL exports (GetProcAddress) and hmod that DLL, as Microsoft '
                         'requires of a global hook',
    'URLDownloadToFileW': 'pCaller 0 and lpfnCB 0: no status callback',
    'URLDownloadToCacheFileW': 'lpUnkcaller 0 and pBSC 0: no status callback',
    'WSAAccept': 'lpfnCondition 0: every connection accepted',
    'WSAIoctl': 'lpOverlapped 0 and lpCompletionRoutine 0: the call has finished when it returns',
    'WSARecv': 'lpOverlapped 0 and lpCompletionRoutine 0: the call has finished when it returns',
    'WSASend': 'lpOverlapped 0 and lpCompletionRoutine 0: the call has finished when it returns',
}
_CALLBACK = 'needs a native callback function: PowerBuilder hands out no address of a PowerScript function'
_COM = 'takes or makes a COM interface, which PowerScript reaches only through OLEObject, never by its address'
UNCALLABLE = dict(
    [(n, _CALLBACK) for n in 'EnumWindows EnumChildWindows EnumThreadWindows EnumDisplayMonitors EnumFontFamilies '
                              'EnumFontFamiliesEx EnumResourceNames CreateDialogParam DialogBoxParam SetAbortProc '
                              'SetUnhandledExceptionFilter EnumPageFiles'.split()] +
    [(n, _COM) for n in 'CoGetMalloc SHGetMalloc SHGetDesktopFolder OleGetClipboard OleSetClipboard OleIsCurrentClipboard '
                         'RegisterDragDrop DoDragDrop CreateStreamOnHGlobal GetHGlobalFromStream StgCreateDocfile '
                         'StgOpenStorage OleLoadPicture OleLoadPicturePath OleRun OleIsRunning CoDisconnectObject '
                         'CoLockObjectExternal CoRegisterClassObject CoSetProxyBlanket CoCreateInstance '
                         'SHCreateItemFromParsingName CoGetClassObject'.split()] +
    [('CoRevokeClassObject', 'takes the cookie that only CoRegisterClassObject hands out, left out for its COM '
                             'interface')] +
    [(n, 'returns a servent, whose members are in another order on x64, in memory Winsock owns; getaddrinfo and '
         'GetAddrInfoW take the service name') for n in ('getservbyname', 'getservbyport')] +
    [(n, 'returns a protoent in memory Winsock owns; the protocol numbers are constants (IPPROTO_TCP)')
     for n in ('getprotobyname', 'getprotobynumber')])
LEFT_OUT.update(UNCALLABLE)

# Second declarations of an ANSI export where the Unicode one is declared: reading the ANSI text
# Winsock hands out by address (hostent.h_name). {name: (ANSI export, {argument: declaration}, why)}
ANSI_FORMS = {
    'lstrlenA_Address': ('lstrlenA', {'lpString': 'longptr'}, 'the length of the ANSI text at an address'),
    'lstrcpynA_FromAddress': ('lstrcpynA', {'lpString2': 'longptr'}, 'the ANSI text at an address into a string'),
}

# Names for the arguments the metadata leaves unnamed (paramN), as Microsoft's documentation
# or the mingw-w64 headers call them.
ARG_NAMES = {n: dict(enumerate(v.split())) for n, v in {
    'AddFontResourceW': 'lpFileName', 'ChooseColorW': 'lpcc', 'ChooseFontW': 'lpcf',
    'DrawFrameControl': 'hdc lprc uType uState', 'FindTextW': 'lpfr',
    'GetFileTitleW': 'lpszFile', 'GetOpenFileNameW': 'lpofn', 'GetSaveFileNameW': 'lpofn',
    'PageSetupDlgW': 'lppsd', 'RegisterClassExW': 'lpwcx', 'ReplaceTextW': 'lpfr',
    'SetDoubleClickTime': 'uInterval', 'GetWindowContextHelpId': 'hWnd',
    'SetWindowContextHelpId': 'hWnd dwContextId', 'SwapBuffers': 'hdc',
    'ImmAssociateContext': 'hWnd hIMC', 'ImmDisableIME': 'idThread', 'ImmGetCompositionStringW': 'hIMC dwIndex',
    'ImmGetContext': 'hWnd', 'ImmGetConversionStatus': 'hIMC', 'ImmGetDefaultIMEWnd': 'hWnd',
    'ImmGetDescriptionW': 'hKL', 'ImmGetOpenStatus': 'hIMC', 'ImmIsIME': 'hKL', 'ImmNotifyIME': 'hIMC',
    'ImmReleaseContext': 'hWnd hIMC', 'ImmSetCompositionFontW': 'hIMC', 'ImmSetCompositionStringW': 'hIMC',
    'ImmSetCompositionWindow': 'hIMC', 'ImmSetConversionStatus': 'hIMC fdwConversion fdwSentence',
    'ImmSetOpenStatus': 'hIMC fOpen',
    'URLDownloadToFileW': 'pCaller szURL szFileName dwReserved lpfnCB',
    'URLDownloadToCacheFileW': 'lpUnkcaller szURL szFileName - dwReserved pBSC',
}.items()}

# Arguments whose ordinary use the metadata's type does not show: the declaration and why.
ARG_OVERRIDES = {
    ('TaskDialog', 'pszIcon'): ('longptr', 'an icon id such as TD_WARNING_ICON, not text'),
    ('FindFirstFileExW', 'lpFindFileData'): ('ref WIN32_FIND_DATAW', 'what FindExInfoStandard and FindExInfoBasic fill'),
    ('CertGetNameStringW', 'pCertContext'): ('longptr', 'the address CertEnumCertificatesInStore returned'),
    ('GetAdaptersAddresses', 'AdapterAddresses'): ('ref blob', 'a buffer of SizePointer bytes holding a list'),
    ('GetAdaptersInfo', 'AdapterInfo'): ('ref blob', 'a buffer of SizePointer bytes holding a list'),
    ('GetNetworkParams', 'pFixedInfo'): ('ref blob', 'a buffer of pOutBufLen bytes holding a list'),
    ('DocumentPropertiesW', 'pDevModeOutput'): ('ref blob', 'the driver writes dmSize + dmDriverExtra bytes: '
                                                'the size DocumentPropertiesW returns with fMode 0'),
    ('DocumentPropertiesW', 'pDevModeInput'): ('ref blob', 'what pDevModeOutput received, changed'),
    ('AdvancedDocumentPropertiesW', 'pDevModeOutput'): ('ref blob', 'driver-sized, as DocumentPropertiesW'),
    ('AdvancedDocumentPropertiesW', 'pDevModeInput'): ('ref blob', 'driver-sized, as DocumentPropertiesW'),
    ('GetUrlCacheEntryInfoW', 'lpCacheEntryInfo'): ('ref blob', 'the entry and its strings: lpcbCacheEntryInfo bytes'),
    ('VerQueryValueW', 'pBlock'): ('ref blob', 'the blob GetFileVersionInfoW filled'),
    ('GetIfTable', 'pIfTable'): ('ref blob', 'dwNumEntries rows follow the structure: pdwSize bytes'),
    ('GetIpAddrTable', 'pIpAddrTable'): ('ref blob', 'dwNumEntries rows follow the structure: pdwSize bytes'),
    ('GetTcpTable', 'TcpTable'): ('ref blob', 'dwNumEntries rows follow the structure: SizePointer bytes'),
    ('GetOutlineTextMetricsW', 'potm'): ('ref blob', 'the face names follow the structure: cjCopy bytes'),
    ('GetFileSecurityW', 'pSecurityDescriptor'): ('ref blob', 'a self-relative descriptor of nLength bytes'),
    ('CreateDIBitmap', 'pjBits'): ('ref blob', 'the bits, with CBM_INIT'),
    ('GetFileAttributesExW', 'lpFileInformation'): ('ref WIN32_FILE_ATTRIBUTE_DATA', 'what GetFileExInfoStandard fills'),
    ('InternetFindNextFileW', 'lpvFindData'): ('ref WIN32_FIND_DATAW', 'what FTP and Gopher finds fill'),
    # A printer DC's settings: the printer half of DEVMODEW's union.
    ('ResetDCW', 'lpdm'): ('ref DEVMODEW_Printer', 'ResetDC changes a printer DC: dmOrientation, dmPaperSize, dmCopies'),
    # The range to lock is in the OVERLAPPED (Offset, OffsetHigh); on a handle opened without
    # FILE_FLAG_OVERLAPPED the call has finished when it returns.
    ('LockFileEx', 'lpOverlapped'): ('ref OVERLAPPED_Offset', 'Offset and OffsetHigh say where the range starts'),
    ('UnlockFileEx', 'lpOverlapped'): ('ref OVERLAPPED_Offset', 'Offset and OffsetHigh say where the range starts'),
    ('GetOverlappedResult', 'lpOverlapped'): ('ref OVERLAPPED_Offset', 'the one LockFileEx was given'),
    ('NetUseAdd', 'buf'): ('ref USE_INFO_2', 'level 2: the share, the local device and the credentials'),
    # The locale's own format (DATE_SHORTDATE, DATE_LONGDATE): NULL, which a string cannot pass.
    # A picture of one's own is what PowerScript's String(date, format) does.
    ('GetDateFormatEx', 'lpFormat'): ('longptr', 'NULL: the locale\'s format'),
    ('GetTimeFormatEx', 'lpFormat'): ('longptr', 'NULL: the locale\'s format'),
    ('GetDateFormatEx', 'lpCalendar'): ('longptr', 'reserved: 0'),
}

ARG_OVERRIDES.update(SAFETY_OVERRIDES)
for _key, _why in USUALLY_NULL.items():
    _name = _key[0] + '_Null'
    _export, _args, _whys = VARIANTS.get(_name, (_key[0], {}, ''))
    VARIANTS[_name] = (_export, dict(_args, **{_key[1]: 'longptr'}), (_whys + '; ' if _whys else 'NULL: ') + _why)

# Structure members declared otherwise than their metadata type says: an enum of another size
# than the C member, and text that is not a PowerScript string.
MEMBER_TYPES = {('LOGFONTW', 'lfCharSet'): 'byte', ('LOGFONTW', 'lfOutPrecision'): 'byte',
                ('LOGFONTW', 'lfClipPrecision'): 'byte', ('LOGFONTW', 'lfQuality'): 'byte',
                ('LOGFONTW', 'lfPitchAndFamily'): 'byte',
                # Text with embedded NULs ("Text\0*.txt\0\0", a multi-select result), which a
                # PowerScript string cannot hold, and text whose ordinary value is NULL: the address
                # of memory the program fills (LocalAlloc, RtlMoveMemoryToAddress), or 0.
                ('OPENFILENAMEW', 'lpstrFilter'): 'longptr', ('OPENFILENAMEW', 'lpstrCustomFilter'): 'longptr',
                ('OPENFILENAMEW', 'lpstrFile'): 'longptr', ('SHFILEOPSTRUCTW', 'pFrom'): 'longptr',
                ('SHFILEOPSTRUCTW', 'pTo'): 'longptr', ('STARTUPINFOW', 'lpDesktop'): 'longptr',
                ('STARTUPINFOW', 'lpReserved'): 'longptr', ('DOCINFOW', 'lpszOutput'): 'longptr',
                ('DOCINFOW', 'lpszDatatype'): 'longptr',
                # NULL: the caller's own credentials (an empty string is no password).
                ('USE_INFO_2', 'ui2_password'): 'longptr', ('USE_INFO_2', 'ui2_username'): 'longptr',
                ('USE_INFO_2', 'ui2_domainname'): 'longptr',
                # Winsock's own memory, read with lstrlenA_Address and lstrcpynA_FromAddress.
                ('hostent', 'h_name'): 'longptr', ('hostent', 'h_aliases'): 'longptr',
                ('hostent', 'h_addr_list'): 'longptr'}
# Structure members the mingw-w64 headers name otherwise (for the layout check).
C_MEMBER_NAMES = {('SYSTEM_POWER_STATUS', 'SystemStatusFlag'): 'Reserved1'}

# --- memory as PowerScript hands it to a call ------------------------------------------------
#
# A ref string holds its own text and its NUL, no more (padding it with Space() changes the
# input). A call that writes a longer text back into the buffer it reads runs past it: such a
# buffer is a ref blob the caller makes as large as Microsoft requires, with the text and its
# NUL at its start (docs/catalogue.md gives the recipe, lstrlenW_Blob reads its length back).
LENGTHENED_IN_PLACE = {
    ('PathAppendW', 'pszPath'): 'MAX_PATH characters: the path with the part appended',
    ('PathAddBackslashW', 'pszPath'): 'MAX_PATH characters: the path and its backslash',
    ('PathAddExtensionW', 'pszPath'): 'MAX_PATH characters: the path and its extension',
    ('PathRenameExtensionW', 'pszPath'): 'MAX_PATH characters: the path with the new extension',
    ('PathQuoteSpacesW', 'lpsz'): 'MAX_PATH characters: the path and its two quotes',
    ('PathFindOnPathW', 'pszPath'): 'MAX_PATH characters: the file name in, its full path out',
    ('PathCompactPathW', 'pszPath'): 'MAX_PATH characters: a short path may come back as a longer "..."',
    ('ExtractAssociatedIconW', 'pszIconPath'): 'MAX_PATH characters: the file in, the program whose icon it is out',
    ('mmioOpenW', 'pszFileName'): '128 characters at least with MMIO_PARSE or MMIO_GETTEMP: the full or the temporary name out',
    ('DoEnvironmentSubstW', 'pszSrc'): 'cchSrc characters (MAX_PATH): the text with its variables expanded',
}
# The In and Out strings that stay ref string: the call never writes more than it was given.
# The catalogue test fails on any other In and Out ref string.
NEVER_LENGTHENED = {
    ('CharLowerW', 'lpsz'): 'each character in its place',
    ('CharUpperW', 'lpsz'): 'each character in its place',
    ('CreateProcessW', 'lpCommandLine'): 'may write inside the text (a NUL it takes back), never past it',
    ('CreateProcessAsUserW', 'lpCommandLine'): 'as CreateProcessW',
    ('CreateProcessWithLogonW', 'lpCommandLine'): 'as CreateProcessW',
    ('DrawTextW', 'lpchText'): 'written only with DT_MODIFYSTRING (up to four more characters), which a string must not be given',
    ('DrawTextExW', 'lpchText'): 'as DrawTextW: never DT_MODIFYSTRING with a string',
    ('PathMakePrettyW', 'pszPath'): 'lower case in its place',
    ('PathRemoveArgsW', 'pszPath'): 'only shortens',
    ('PathRemoveBackslashW', 'pszPath'): 'only shortens',
    ('PathRemoveExtensionW', 'pszPath'): 'only shortens',
    ('PathRemoveFileSpecW', 'pszPath'): 'only shortens',
    ('PathStripPathW', 'pszPath'): 'only shortens',
    ('PathStripToRootW', 'pszPath'): 'only shortens',
    ('PathUnquoteSpacesW', 'lpsz'): 'only shortens',
    ('UrlUnescapeW', 'pszUrl'): 'only shortens (URL_UNESCAPE_INPLACE)',
}
ARG_OVERRIDES.update({k: ('ref blob', why) for k, why in LENGTHENED_IN_PLACE.items()})
VARIANTS['lstrlenW_Blob'] = ('lstrlenW', {'lpString': 'ref blob'}, 'the length of the text in a blob, up to its NUL')

# NULL in a string argument: PowerScript passes a string as the address of its text, never 0,
# so where the ordinary call passes NULL there is a form that passes it as a longptr 0:
# {name: (export, arguments, why)}. The catalogue test checks each one is declared so.
NULL_STRING_FORMS = {
    'FindWindowW_Null': ('FindWindowW', ('lpClassName',), 'NULL class: a window of that title, whatever its class'),
    'FindWindowExW_Null': ('FindWindowExW', ('lpszWindow',), 'NULL title: a child of that class, whatever its title'),
    'GetModuleHandleW_Null': ('GetModuleHandleW', ('lpModuleName',), "NULL: the program's own module"),
    'GetDateFormatW_NullFormat': ('GetDateFormatW', ('lpFormat',), "NULL format: the locale's, as dwFlags asks"),
    'GetTimeFormatW_NullFormat': ('GetTimeFormatW', ('lpFormat',), "NULL format: the locale's, as dwFlags asks"),
    'OpenSCManagerW_Null': ('OpenSCManagerW', ('lpMachineName', 'lpDatabaseName'),
                            'NULL: this computer, its active services database'),
    'EnumDisplaySettingsW_Null': ('EnumDisplaySettingsW', ('lpszDeviceName',), 'NULL: the display the program runs on'),
    'CreateProcessW_Null': ('CreateProcessW', ('lpApplicationName', 'lpCurrentDirectory'),
                            "NULL: the program is the command line's first word, started in the caller's folder"),
    'WNetAddConnection2W_Null': ('WNetAddConnection2W', ('lpPassword', 'lpUserName'),
                                 "NULL: the user's own name and password (an empty password is no password)"),
    'NetServerEnum_Null': ('NetServerEnum', ('servername', 'domain'), 'NULL: this computer, its primary domain'),
}
VARIANTS.update({n: (e, {a: 'longptr' for a in args}, why) for n, (e, args, why) in NULL_STRING_FORMS.items()})
# The NULL forms docs/catalogue.md promises for a structure the ordinary call passes.
VARIANTS.update({
    'AdjustTokenPrivileges_Null': ('AdjustTokenPrivileges', {'NewState': 'longptr'},
                                   'NULL: with DisableAllPrivileges, every privilege off'),
    'CreateDIBitmap_Null': ('CreateDIBitmap', {'pjBits': 'longptr', 'pbmi': 'longptr'},
                            'NULL: a bitmap of that header, its bits not set (no CBM_INIT)'),
    'getaddrinfo_Null': ('getaddrinfo', {'pHints': 'longptr'}, 'NULL: any family, any socket type'),
    'GetAddrInfoW_Null': ('GetAddrInfoW', {'pHints': 'longptr'}, 'NULL: any family, any socket type'),
})
# Text members whose ordinary value is NULL: the address of memory the program fills, or 0.
MEMBER_TYPES.update({
    ('ADDRINFOW', 'ai_canonname'): 'longptr',       # hints: Windows fails unless it is NULL
    ('PRINTER_DEFAULTSW', 'pDatatype'): 'longptr',  # NULL: the printer's default data type
    ('DOC_INFO_1W', 'pOutputFile'): 'longptr',      # NULL: to the printer, not a file
    ('NETRESOURCEW', 'lpProvider'): 'longptr',      # NULL: Windows finds the provider
    ('STARTUPINFOW', 'lpTitle'): 'longptr',         # NULL: the program's own name as title
})

# Structures the headers and Microsoft's documentation know by another name than the metadata.
STRUCT_NAMES = {'CRYPTOAPI_BLOB': 'DATA_BLOB', 'hostent': 'HOSTENT'}

# Asynchronous I/O is not something PowerScript does: OVERLAPPED pointers are NULL.
ALWAYS_NULL_STRUCTS = {'OVERLAPPED'}

# Functions that return more than a truth value under BOOL.
BOOL_RETURNS_LONG = {'GetMessageW': '-1 on error', 'TrackPopupMenu': 'the command with TPM_RETURNCMD',
                     'EnableMenuItem': 'the previous state (MF_ENABLED is 0), or -1',
                     'TrackPopupMenuEx': 'the command with TPM_RETURNCMD'}
# Returned strings PowerBuilder may copy: they live as long as the process. Every other
# returned pointer is the address (longptr), since it may be the callee's memory to free or
# point into an argument PowerBuilder has already released.
STRING_RETURNS = {'GetCommandLineW': 'the process command line', 'inet_ntoa': "Winsock's per-thread buffer"}

# Exports of Windows that mingw-w64's import library lacks. Microsoft's metadata names the DLL
# (DllImport) and gives the arguments, from which the stack bytes follow.
BEYOND_IMPORT_LIBRARY = {'GetFileVersionInfoExW', 'GetFileVersionInfoSizeExW',
                         'IsNetworkAlive'}  # mingw-w64 has no libsensapi.a for i686

# Names the headers define as macros, not exports.
NOT_FUNCTIONS = {
    'CopyMemory': 'a C macro for RtlMoveMemory, which is declared',
    'MoveMemory': 'a C macro for RtlMoveMemory, which is declared',
    'FillMemory': 'a C macro for RtlFillMemory, which is declared',
    'ZeroMemory': 'a C macro for RtlZeroMemory, which is declared',
    'GetNextWindow': 'a C macro for GetWindow with GW_HWNDNEXT, which is declared',
    'IsEqualGUID': 'a C inline function of the headers, no export',
    'wvsprintf': 'takes a va_list, which PowerScript cannot build',
}

# DLLs whose metadata name differs from the DLL a program loads.
DLL_OF_API_SET = {'api-ms-win-shcore-scaling-l1-1-1.dll': 'shcore.dll',
                  'api-ms-win-shcore-scaling-l1-1-0.dll': 'shcore.dll'}
IMPORT_LIBRARY = {'winspool.drv': 'winspool', 'hhctrl.ocx': 'htmlhelp'}


def pb_form(form):
    """An argument's form as the catalogue writes it: a structure under its PowerBuilder name."""
    words = form.split()
    return ' '.join(words[:-1] + [STRUCT_NAMES.get(words[-1], words[-1])])


def arg(name, type_, *attrs):
    return {'Name': name, 'Type': type_, 'Attrs': list(attrs)}


def native(n):
    return {'Kind': 'Native', 'Name': n}


def ref(n):
    return {'Kind': 'ApiRef', 'Name': n}


def ptr(t):
    return {'Kind': 'PointerTo', 'Child': t}


# Functions the metadata lacks (C macros of the headers, or headers it does not cover), in the
# metadata's own shape, written from the mingw-w64 headers. They are checked like the others.
HAND_FUNCTIONS = {
    'RtlMoveMemory': ('KERNEL32.dll', native('Void'), [
        arg('Destination', ptr(native('Void')), 'Out'), arg('Source', ptr(native('Void')), 'In', 'Const'),
        arg('Length', native('UIntPtr'), 'In')]),
    'RtlZeroMemory': ('KERNEL32.dll', native('Void'), [
        arg('Destination', ptr(native('Void')), 'Out'), arg('Length', native('UIntPtr'), 'In')]),
    'RtlFillMemory': ('KERNEL32.dll', native('Void'), [
        arg('Destination', ptr(native('Void')), 'Out'), arg('Length', native('UIntPtr'), 'In'),
        arg('Fill', native('Byte'), 'In')]),
    'RtlGetVersion': ('ntdll.dll', ref('NTSTATUS'), [
        arg('lpVersionInformation', ptr(ref('OSVERSIONINFOW')), 'In', 'Out')]),
    'SQLConfigDataSourceW': ('ODBCCP32.dll', ref('BOOL'), [
        arg('hwndParent', ref('HWND'), 'In', 'Optional'), arg('fRequest', native('UInt16'), 'In'),
        arg('lpszDriver', ref('PWSTR'), 'In', 'Const'), arg('lpszAttributes', ref('PWSTR'), 'In', 'Const')]),
    'SQLGetInstalledDriversW': ('ODBCCP32.dll', ref('BOOL'), [  # a list of strings, each ending in NUL
        arg('lpszBuf', ptr(native('Void')), 'Out', {'Kind': 'MemorySize', 'BytesParamIndex': 1}),
        arg('cbBufMax', native('UInt16'), 'In'), arg('pcbBufOut', ptr(native('UInt16')), 'Out', 'Optional')]),
    'SQLInstallerErrorW': ('ODBCCP32.dll', native('Int16'), [
        arg('iError', native('UInt16'), 'In'), arg('pfErrorCode', ptr(native('UInt32')), 'Out'),
        arg('lpszErrorMsg', ref('PWSTR'), 'Out', 'Optional'), arg('cbErrorMsgMax', native('UInt16'), 'In'),
        arg('pcbErrorMsg', ptr(native('UInt16')), 'Out', 'Optional')]),
    'SQLWritePrivateProfileStringW': ('ODBCCP32.dll', ref('BOOL'), [
        arg('lpszSection', ref('PWSTR'), 'In', 'Const'), arg('lpszEntry', ref('PWSTR'), 'In', 'Const'),
        arg('lpszString', ref('PWSTR'), 'In', 'Const'), arg('lpszFilename', ref('PWSTR'), 'In', 'Const')]),
    'SQLGetPrivateProfileStringW': ('ODBCCP32.dll', native('Int32'), [
        arg('lpszSection', ref('PWSTR'), 'In', 'Const'), arg('lpszEntry', ref('PWSTR'), 'In', 'Const'),
        arg('lpszDefault', ref('PWSTR'), 'In', 'Const'), arg('lpszRetBuffer', ref('PWSTR'), 'Out'),
        arg('cbRetBuffer', native('Int32'), 'In'), arg('lpszFilename', ref('PWSTR'), 'In', 'Const')]),
    'HtmlHelpW': ('hhctrl.ocx', ref('HWND'), [
        arg('hwndCaller', ref('HWND'), 'In', 'Optional'), arg('pszFile', ref('PWSTR'), 'In', 'Const'),
        arg('uCommand', native('UInt32'), 'In'), arg('dwData', native('UIntPtr'), 'In')]),
}
HAND_TYPES = {
    # INPUT as the keyboard uses it: the union's KEYBDINPUT, and the rest of its bytes (the
    # MOUSEINPUT is 8 bytes longer on both architectures).
    'INPUT_KEYBOARD': {'Kind': 'Struct', 'PackingSize': 0, 'NestedTypes': [], 'CType': 'INPUT', 'Fields': [
        arg('type', native('UInt32')), arg('ki', ref('KEYBDINPUT')),
        arg('_padding', {'Kind': 'Array', 'Shape': {'Size': 2}, 'Child': native('UInt32')})]},
    # DEVMODEW as a printer uses it: the printer half of its first union (dmOrientation to
    # dmPrintQuality, 16 bytes at offset 76 on both architectures, as the display half) and dmNup.
    'DEVMODEW_Printer': {'Kind': 'Struct', 'PackingSize': 0, 'NestedTypes': [], 'CType': 'DEVMODEW', 'Fields': [
        arg('dmDeviceName', {'Kind': 'Array', 'Shape': {'Size': 32}, 'Child': native('Char')})] +
        [arg(n, native('UInt16')) for n in 'dmSpecVersion dmDriverVersion dmSize dmDriverExtra'.split()] +
        [arg('dmFields', native('UInt32'))] +
        [arg(n, native('Int16')) for n in 'dmOrientation dmPaperSize dmPaperLength dmPaperWidth dmScale dmCopies '
                                           'dmDefaultSource dmPrintQuality dmColor dmDuplex dmYResolution dmTTOption '
                                           'dmCollate'.split()] +
        [arg('dmFormName', {'Kind': 'Array', 'Shape': {'Size': 32}, 'Child': native('Char')}),
         arg('dmLogPixels', native('UInt16'))] +
        [arg(n, native('UInt32')) for n in 'dmBitsPerPel dmPelsWidth dmPelsHeight dmNup dmDisplayFrequency dmICMMethod '
                                            'dmICMIntent dmMediaType dmDitherType dmReserved1 dmReserved2 dmPanningWidth '
                                            'dmPanningHeight'.split()]},
    # OVERLAPPED as a file lock uses it: the union's Offset and OffsetHigh, which x64 would
    # otherwise write as its larger member, Pointer.
    'OVERLAPPED_Offset': {'Kind': 'Struct', 'PackingSize': 0, 'NestedTypes': [], 'CType': 'OVERLAPPED', 'Fields': [
        arg('Internal', native('UIntPtr')), arg('InternalHigh', native('UIntPtr')), arg('Offset', native('UInt32')),
        arg('OffsetHigh', native('UInt32')), arg('hEvent', ref('HANDLE'))]},
    'GUID': {'Kind': 'Struct', 'PackingSize': 0, 'NestedTypes': [], 'Fields': [
        arg('Data1', native('UInt32')), arg('Data2', native('UInt16')), arg('Data3', native('UInt16')),
        arg('Data4', {'Kind': 'Array', 'Shape': {'Size': 8}, 'Child': native('Byte')})]},
}

# --- the metadata extract --------------------------------------------------------------------


def read_candidates():
    sections = []
    for raw in open(os.path.join(HERE, 'candidates.txt'), encoding='utf-8'):
        raw = raw.split('#', 1)[0].strip()
        if not raw:
            continue
        m = re.fullmatch(r'\[(.+)\]', raw)
        if m:
            sections.append((m.group(1), []))
        else:
            sections[-1][1].extend(raw.split())
    return sections


def spellings(base):
    """The export names a candidate may stand for, in the order they are preferred."""
    return [base + 'W', base, base + 'A', 'K32' + base + 'W', 'K32' + base, 'K32' + base + 'A']


def of_arch(records, arch):
    """The record that holds on `arch` ('X86' or 'X64'); an empty list of architectures is all."""
    for r in records:
        if not r.get('Architectures') or arch in r['Architectures']:
            return r
    return None


def metadata_release(source_dir):
    """The release of Microsoft's metadata in source_dir, as the README.md beside it states it."""
    text = open(os.path.join(source_dir, 'README.md'), encoding='utf-8').read()
    m = re.search(r'release\s+(\d+\.\d+\.\d+[\w.-]*?)[,.]?\s', text)
    if not m:
        sys.exit('%s/README.md names no release of the metadata' % source_dir)
    return m.group(1)


def mingw_versions():
    """The Debian versions of the mingw-w64 headers and import libraries the exports came from."""
    out = {}
    for pkg in ('mingw-w64-i686-dev', 'mingw-w64-x86-64-dev'):
        r = subprocess.run(['dpkg-query', '-W', '-f', '${Version}', pkg], capture_output=True, text=True)
        out[pkg] = r.stdout.strip() if r.returncode == 0 else 'unknown'
    return out


FUNCTION_KEYS = ('DllImport', 'ReturnType', 'Params', 'Platform')
TYPE_KEYS = ('Kind', 'PackingSize', 'Fields', 'NestedTypes', 'IntegerBase', 'Def')


def make_extract(source_dir):
    """The candidates' functions and the types they reach, as the X86 records, and the X64
    records wherever they differ from them (Functions64, Types64)."""
    full = json.load(gzip.open(os.path.join(source_dir, 'win32metadata.json.gz'), 'rt', encoding='utf-8'))
    release = metadata_release(source_dir)
    functions, types, functions64, types64 = {}, {}, {}, {}
    for _, names in read_candidates():
        for base in names:
            for n in spellings(base):
                recs = full['Functions'].get(n, [])
                r, r64 = of_arch(recs, 'X86'), of_arch(recs, 'X64')
                if r:
                    functions[n] = {k: r[k] for k in FUNCTION_KEYS}
                if r64 and (not r or r64 is not r and any(r64[k] != r[k] for k in FUNCTION_KEYS)):
                    functions64[n] = {k: r64[k] for k in FUNCTION_KEYS}
    todo = []

    def walk(t):
        while t and t.get('Kind') in ('PointerTo', 'LPArray', 'Array'):
            t = t.get('Child')
        if t and t.get('Kind') == 'ApiRef' and not t.get('Parents'):
            todo.append(t['Name'])

    # and the structures the tables here declare in place of the metadata's type
    todo.extend(form.split()[-1].rstrip('[]') for form, _ in ARG_OVERRIDES.values())
    todo.extend(form.split()[-1].rstrip('[]') for _, forms, _ in VARIANTS.values() for form in forms.values())
    for f in list(functions.values()) + list(functions64.values()):
        walk(f['ReturnType'])
        for p in f['Params']:
            walk(p['Type'])
    done = set()
    while todo:
        n = todo.pop()
        if n in done or n not in full['Types']:
            continue
        done.add(n)
        r, r64 = of_arch(full['Types'][n], 'X86'), of_arch(full['Types'][n], 'X64')
        keep = {k: r[k] for k in TYPE_KEYS if k in r} if r else None
        keep64 = {k: r64[k] for k in TYPE_KEYS if k in r64} if r64 else None
        if keep:
            types[n] = keep
        if keep64 and keep64 != keep:
            types64[n] = keep64

        def fields(rec):
            for fld in rec.get('Fields', []):
                walk(fld['Type'])
            for nt in rec.get('NestedTypes', []):
                fields(nt)
        for k in (keep, keep64):
            if k:
                fields(k)
                if 'Def' in k:
                    walk(k['Def'])

    def slim(o):  # only what the catalogue reads: names, kinds, attributes, shapes
        if isinstance(o, dict):
            return {k: slim(v) for k, v in o.items() if k not in ('Api', 'TargetKind') and not (k == 'Parents' and not v)}
        if isinstance(o, list):
            return [slim(v) for v in o]
        return o
    out = {'Source': 'Microsoft win32metadata ' + release + ' (MIT), the functions of tools/candidates.txt '
                     'and the types they reach: the records for 32-bit x86, and in Functions64 and Types64 '
                     'the records for x64 where they differ',
           'Functions': slim(functions), 'Types': slim(types), 'Functions64': slim(functions64),
           'Types64': slim(types64)}
    os.makedirs(os.path.dirname(EXTRACT), exist_ok=True)
    with open(EXTRACT, 'w', encoding='utf-8', newline='\n') as f:
        f.write('{"Source": %s' % json.dumps(out['Source']))
        for key in ('Functions', 'Types', 'Functions64', 'Types64'):
            f.write(',\n"%s": {\n' % key)
            f.write(',\n'.join('%s: %s' % (json.dumps(k), json.dumps(v, separators=(',', ':')))
                               for k, v in sorted(out[key].items())))
            f.write('}')
        f.write('}\n')
    print('extract: %d functions, %d types; for x64 %d functions, %d types' % (
        len(functions), len(types), len(functions64), len(types64)), file=sys.stderr)


# --- types ----------------------------------------------------------------------------------

ARCHES = ('x86', 'x64')
POINTER_SIZE = {'x86': 4, 'x64': 8}
_EXTRACT = None


class Meta:
    """The metadata as it holds on one architecture: the X86 records, or for x64 the X86 records
    with the X64 ones laid over them."""
    def __init__(self, arch):
        global _EXTRACT
        if _EXTRACT is None:
            _EXTRACT = json.load(open(EXTRACT, encoding='utf-8'))
        d = _EXTRACT
        self.arch, self.ptr = arch, POINTER_SIZE[arch]
        self.functions = dict(d['Functions'])
        self.types = dict(d['Types'])
        if arch == 'x64':
            self.functions.update(d.get('Functions64', {}))
            self.types.update(d.get('Types64', {}))
        for n, (dll, ret, params) in HAND_FUNCTIONS.items():
            self.functions.setdefault(n, {'DllImport': dll, 'ReturnType': ret, 'Params': params, 'Hand': True})
        for n, t in HAND_TYPES.items():
            self.types.setdefault(n, t)

    def typedef(self, t, scope=None):
        """The record of an ApiRef, looking in the nested types of the enclosing structures."""
        for nested in reversed(scope or []):
            for nt in nested.get('NestedTypes', []):
                if nt['Name'] == t['Name']:
                    return nt
        return self.types.get(t['Name'])


SIGNED_POINTER_SIZED = {'LPARAM', 'LRESULT', 'INT_PTR', 'LONG_PTR', 'SSIZE_T'}
NATIVE_PB = {'Int32': 'long', 'UInt32': 'ulong', 'Int16': 'int', 'UInt16': 'uint', 'Byte': 'byte',
             'SByte': 'byte', 'Int64': 'longlong', 'UInt64': 'longlong', 'Single': 'real', 'Double': 'double',
             'IntPtr': 'longptr', 'UIntPtr': 'longptr', 'Char': 'uint', 'Boolean': 'boolean'}
NATIVE_SIZE = {'Int32': 4, 'UInt32': 4, 'Int16': 2, 'UInt16': 2, 'Byte': 1, 'SByte': 1, 'Int64': 8,
               'UInt64': 8, 'Single': 4, 'Double': 8, 'IntPtr': 0, 'UIntPtr': 0, 'Char': 2, 'Boolean': 1}
PB_SIZE = {'byte': 1, 'character': 2, 'int': 2, 'uint': 2, 'long': 4, 'ulong': 4, 'real': 4,
           'string': 0, 'longptr': 0, 'longlong': 8, 'double': 8}  # 0: the pointer size


def pb_size(pbtype, ptr):
    return PB_SIZE[pbtype] or ptr


def native_size(name, ptr):
    return NATIVE_SIZE[name] or ptr


def classify(meta, t, scope=None):
    """What a metadata type is to PowerBuilder: (kind, detail).

    kinds: scalar (detail: PB type), bool (BOOL), boolean1 (BOOLEAN), wstr, astr, handle,
    com, funcptr, struct (detail: name), union (detail: name), pointer (detail: child type),
    array (detail: child type), guid, void
    """
    k = t['Kind']
    if k == 'Native':
        n = t['Name']
        if n == 'Void':
            return ('void', None)
        if n == 'Guid':
            return ('struct', 'GUID')
        if n in NATIVE_PB:
            return ('scalar', NATIVE_PB[n])
        return ('unknown', n)
    if k == 'PointerTo':
        return ('pointer', t['Child'])
    if k == 'LPArray':
        return ('array', t['Child'])
    if k == 'Array':
        return ('fixed', t)
    if k != 'ApiRef':
        return ('unknown', k)
    name = t['Name']
    if name == 'BOOL':
        return ('bool', None)
    if name == 'BOOLEAN':
        return ('boolean1', None)
    if name == 'PWSTR':
        return ('wstr', None)
    if name == 'PSTR':
        return ('astr', None)
    rec = meta.typedef(t, scope)
    if rec is None:
        return ('unknown', name)
    kind = rec['Kind']
    if kind == 'NativeTypedef':
        d = rec['Def']
        if d['Kind'] == 'Native' and d['Name'] in ('IntPtr', 'UIntPtr') and name not in SIGNED_POINTER_SIZED:
            return ('handle', None)  # handles, WPARAM, SOCKET and the like
        if d['Kind'] == 'PointerTo':
            return ('handle', None)  # PSID, BSTR and the like: an address the caller got from the system
        return classify(meta, d, scope)
    if kind == 'Enum':
        return ('scalar', 'ulong' if rec.get('IntegerBase', 'Int32').startswith('U') else 'long')
    if kind == 'Com':
        return ('com', None)
    if kind == 'FunctionPointer':
        return ('funcptr', None)
    if kind == 'Struct':
        return ('struct', name)
    if kind == 'Union':
        return ('union', name)
    return ('unknown', name)


# --- structures -----------------------------------------------------------------------------

class Member:
    def __init__(self, name, pbtype, count, cpath, size, align, struct=None):
        self.name, self.pbtype, self.count, self.cpath = name, pbtype, count, cpath
        self.size, self.align, self.struct = size, align, struct


def pb_layout(members, pack):
    """Offsets under PowerBuilder's rule: each member on a multiple of the smaller of its own
    alignment and the packing, the structure padded to its largest such alignment."""
    off, maxal, offs = 0, 1, []
    for m in members:
        al = min(m.align, pack)
        off = (off + al - 1) // al * al
        offs.append(off)
        off += m.size * m.count
        maxal = max(maxal, al)
    return offs, (off + maxal - 1) // maxal * maxal, maxal


class Shared:
    """What the two architectures' structures have in common: the order of definition
    (dependencies first), the architectures each PowerBuilder structure serves, and failures."""
    def __init__(self):
        self.order, self.arches, self.failed = [], {}, {}


class Structures:
    """The PowerBuilder structures on one architecture. Each is defined on both at once (peer):
    one definition where the members agree, else one per architecture, NAME_x86 and NAME_x64."""
    def __init__(self, meta, shared):
        self.meta = meta
        self.ptr = meta.ptr
        self.arch = meta.arch
        self.defs = {}       # PowerBuilder name -> (members, pack, size, align) once defined
        self.shared = shared
        self.failed = shared.failed  # name -> reason
        self.active = set()
        self.alias = {}      # metadata name -> PowerBuilder name
        self.local_cache = {}
        self.peer = None

    def c_layout(self, rec, scope, name=None):
        """(size, alignment) of a metadata struct or union under C's rules for this architecture."""
        pack = rec.get('PackingSize') or 8
        off, maxal, size = 0, 1, 0
        for f in rec['Fields']:
            if (name, f['Name']) in MEMBER_TYPES:
                s = a = pb_size(MEMBER_TYPES[(name, f['Name'])], self.ptr)
            else:
                s, a = self.c_size(f['Type'], scope + [rec])
            a = min(a, pack)
            if rec['Kind'] == 'Union':
                size = max(size, s)
            else:
                off = (off + a - 1) // a * a + s
            maxal = max(maxal, a)
        total = size if rec['Kind'] == 'Union' else off
        return (total + maxal - 1) // maxal * maxal, maxal

    def c_size(self, t, scope):
        kind, detail = classify(self.meta, t, scope)
        if kind == 'scalar':
            n = {'long': 4, 'ulong': 4, 'int': 2, 'uint': 2, 'byte': 1, 'longlong': 8, 'real': 4, 'double': 8,
                 'boolean': 1, 'longptr': self.ptr}[detail]
            if t['Kind'] == 'ApiRef':
                rec = self.meta.typedef(t, scope)
                if rec and rec['Kind'] == 'Enum':
                    n = 4 if rec.get('IntegerBase', 'Int32') in ('Int32', 'UInt32') else \
                        native_size(rec.get('IntegerBase'), self.ptr)
                elif rec and rec['Kind'] == 'NativeTypedef' and rec['Def']['Kind'] == 'Native':
                    n = native_size(rec['Def']['Name'], self.ptr)
            elif t['Kind'] == 'Native':
                n = native_size(t['Name'], self.ptr)
            return n, n
        if kind in ('bool',):
            return 4, 4
        if kind == 'boolean1':
            return 1, 1
        if kind in ('wstr', 'astr', 'handle', 'com', 'funcptr', 'pointer', 'array'):
            return self.ptr, self.ptr
        if kind == 'fixed':
            s, a = self.c_size(t['Child'], scope)
            return s * (t.get('Shape') or {}).get('Size', 1), a
        if kind in ('struct', 'union'):
            rec = self.meta.typedef(ref(detail), scope) if detail != 'GUID' else self.meta.types['GUID']
            return self.c_layout(rec, scope, detail)
        raise ValueError('no size for %s' % json.dumps(t))

    @staticmethod
    def nested(t, scope):
        for rec in reversed(scope):
            for nt in rec.get('NestedTypes', []):
                if nt['Name'] == t['Name']:
                    return nt
        return None

    def members(self, rec, scope, cprefix, struct_name):
        """PowerBuilder members of a metadata struct. Anonymous nested structures and unions are
        flattened (C reaches their fields directly); a union is represented by its largest member."""
        out = []
        if rec['Kind'] == 'Union':
            size, align = self.c_layout(rec, scope)
            best = None
            pack = rec.get('PackingSize') or 8
            for f in rec['Fields']:
                s, a = self.c_size(f['Type'], scope + [rec])
                if s == size and min(a, pack) == align:
                    best = f
                    break
            if best is None:
                # No member spans the union: its bytes, in units of its alignment. C reaches the
                # union's offset through its first member.
                unit = {1: 'byte', 2: 'uint', 4: 'ulong', 8: 'longlong'}[align]
                path, r = list(cprefix), rec
                while True:
                    first = r['Fields'][0]
                    nested = self.nested(first['Type'], scope + [r]) if first['Type']['Kind'] == 'ApiRef' else None
                    if not re.fullmatch(r'Anonymous\d*', first['Name']):
                        path.append(first['Name'])
                    if nested is None or not re.fullmatch(r'Anonymous\d*', first['Name']):
                        break
                    r = nested
                return [Member('u', unit, size // align, path, align, align)], None
            fields = [best]
        else:
            fields = rec['Fields']
        for f in fields:
            t, fname = f['Type'], f['Name']
            kind, detail = classify(self.meta, t, scope + [rec])
            anonymous = re.fullmatch(r'Anonymous\d*', fname) is not None
            cpath = cprefix + ([] if anonymous else [fname])
            nested = self.nested(t, scope + [rec]) if t['Kind'] == 'ApiRef' else None
            if nested is not None:
                if not anonymous:
                    return None, '%s.%s is a nested type with a name of its own' % (struct_name, fname)
                sub, why = self.members(nested, scope + [rec], cpath, struct_name)
                if sub is None:
                    return None, why
                out.extend(sub)
                continue
            count, base = 1, t
            if kind == 'fixed':
                count, base = (t.get('Shape') or {}).get('Size', 1), t['Child']
                kind, detail = classify(self.meta, base, scope + [rec])
            m, why = self.member(fname, kind, detail, base, count, cpath, scope + [rec], struct_name)
            if m is None:
                return None, why
            out.append(m)
        return out, None

    def member(self, fname, kind, detail, t, count, cpath, scope, struct_name):
        name = fname.lstrip('_') or 'x'  # a PowerScript name begins with a letter
        name = name + '_' if name.lower() in PB_RESERVED | PB_DATATYPES else name
        if fname.startswith('_bitfield'):
            cpath = ['(bit fields)']  # C names each bit; offsetof cannot reach them
        elif fname.startswith('_padding'):
            cpath = ['(padding)']  # the rest of a union written as a smaller member
        elif (struct_name, fname) in C_MEMBER_NAMES:
            cpath = cpath[:-1] + [C_MEMBER_NAMES[(struct_name, fname)]]
        if (struct_name, fname) in MEMBER_TYPES:
            pb = MEMBER_TYPES[(struct_name, fname)]
            n = pb_size(pb, self.ptr)
            return Member(name, pb, count, cpath, n, n), None
        if kind == 'scalar':
            pb = detail
            if t['Kind'] == 'Native' and t['Name'] == 'Char':
                pb = 'character'
            if t['Kind'] == 'ApiRef' and t['Name'] == 'CHAR':
                pb = 'byte'
            s, a = self.c_size(t, scope)
            if pb == 'boolean':
                pb = 'byte'
            if pb_size(pb, self.ptr) != s:  # an enum narrower or wider than PowerBuilder's type
                pb = {1: 'byte', 2: 'uint', 4: 'ulong', 8: 'longlong'}[s]
            n = pb_size(pb, self.ptr)
            return Member(name, pb, count, cpath, n, n), None
        if kind == 'bool':
            # BOOL is a 32-bit integer; long keeps its size whatever PowerBuilder does with boolean.
            return Member(name, 'long', count, cpath, 4, 4), None
        if kind == 'boolean1':
            return Member(name, 'byte', count, cpath, 1, 1), None
        if kind == 'wstr':
            return Member(name, 'string', count, cpath, self.ptr, self.ptr), None
        if kind in ('astr', 'handle', 'com', 'funcptr', 'pointer', 'array'):
            return Member(name, 'longptr', count, cpath, self.ptr, self.ptr), None
        if kind in ('struct', 'union'):
            target = self.define(detail, scope)
            if target is None:
                return None, 'member %s.%s: %s' % (struct_name, fname, self.failed.get(detail, 'no layout'))
            if target in PB_SIZE:
                n = pb_size(target, self.ptr)
                return Member(name, target, count, cpath, n, n), None
            members, pack, size, align = self.defs[target]
            return Member(name, target, count, cpath, size, align, struct=target), None
        return None, 'member %s.%s of type %s' % (struct_name, fname, json.dumps(t))

    def define(self, name, scope=None):
        """Defines structure `name` for PowerBuilder on both architectures; returns the name to use
        on this one, a scalar type name for the unions PowerBuilder passes as one number, or None
        when it cannot be written."""
        if name in self.alias:
            return self.alias[name]
        if name in self.failed or name in self.active:
            return None
        if name in ('LARGE_INTEGER', 'ULARGE_INTEGER'):
            return 'longlong'
        rec = self.meta.types.get(name)
        if rec is None:
            self.failed[name] = 'not in the metadata'
            return None
        if rec['Kind'] == 'Union':
            # A union of numbers (NET_LUID_LH) is the number of its size.
            size, align = self.c_layout(rec, [])
            for f in rec['Fields']:
                kind, detail = classify(self.meta, f['Type'], [rec])
                if kind == 'scalar' and self.c_size(f['Type'], [rec]) == (size, align) and \
                        detail in PB_SIZE and pb_size(detail, self.ptr) == size:
                    return detail
            self.failed[name] = 'a union of structures'
            return None
        mine = self.local(name)
        theirs = self.peer.local(name) if mine else None
        if not mine or not theirs:
            return None
        pbname = STRUCT_NAMES.get(name, name)
        same = [(m.name, m.pbtype, m.count) for m in mine[0]] == [(m.name, m.pbtype, m.count) for m in theirs[0]]
        common = [p for p in (8, 1) if p in mine[1] and p in theirs[1]]
        for side, (members, packs) in ((self, mine), (self.peer, theirs)):
            pack = common[0] if same and common else max(packs)
            offs, size, align = packs[pack]
            n = pbname if same else '%s_%s' % (pbname, side.arch)
            side.defs[n] = (members, pack, size, align)
            side.alias[name] = n
            if n not in self.shared.arches:
                self.shared.order.append(n)
            self.shared.arches.setdefault(n, []).append(side.arch)
        return self.alias[name]

    def local(self, name):
        """(members, {packing: layout}) of `name` on this architecture, for each packing under
        which PowerBuilder's layout has C's size; None (with the reason) when there is none."""
        if name in self.local_cache:
            return self.local_cache[name]
        rec = self.meta.types[name]
        self.active.add(name)
        members, why = self.members(rec, [], [], name)
        self.active.discard(name)
        result = None
        if members is None:
            self.failed[name] = why
        else:
            csize, calign = self.c_layout(rec, [], name)
            packs = {p: pb_layout(members, p) for p in (8, 1) if p == 8 or rec.get('PackingSize') == 1}
            packs = {p: lay for p, lay in packs.items() if lay[1] == csize}
            if packs:
                result = (members, packs)
            else:
                self.failed[name] = 'laid out in %d bytes by C, %d by PowerBuilder on %s' % (
                    csize, pb_layout(members, 8)[1], self.arch)
        self.local_cache[name] = result
        return result

    def needs_pack1(self, name):
        if name not in self.defs:
            return False
        members, pack, _, _ = self.defs[name]
        return pack == 1 or any(m.struct and self.needs_pack1(m.struct) for m in members)


# --- declarations ---------------------------------------------------------------------------

def pb_name(name, used):
    n = name + '_' if name.lower() in PB_RESERVED | PB_DATATYPES else name
    if n.startswith('_'):
        n = 'p' + n
    while n.lower() in used:
        n += '_'
    used.add(n.lower())
    return n


def has_attr(p, kind):
    return any(isinstance(a, dict) and a.get('Kind') == kind for a in p['Attrs'])


def param(meta, structs, fn, p, encodings, overrides=None):
    """[(pbdecl-without-name, suffix)] for one argument, or raises ValueError(reason)."""
    attrs = [a for a in p['Attrs'] if isinstance(a, str)]
    is_in, is_out, optional = 'In' in attrs, 'Out' in attrs, 'Optional' in attrs
    reserved = 'Reserved' in attrs
    sized = has_attr(p, 'MemorySize') or has_attr(p, 'NativeArrayInfo')
    t = p['Type']
    kind, detail = classify(meta, t)
    key = (fn, p['Name'])
    override = (overrides or {}).get(p['Name']) or ARG_OVERRIDES.get(key, (None,))[0]

    def nullable(default_ref):
        """by value (longptr, so 0 can be passed) or by ref, under the NULL rule above"""
        if reserved or key in NULL_BY_VALUE:
            return False
        if key in REF_THOUGH_OPTIONAL:
            return True
        if optional and not is_out:
            return False
        return default_ref

    if override:
        decl = override.split()
        if decl[-1].endswith('[]'):
            structs.define(decl[-1][:-2])
            return [(decl[-1][:-2], True, '[]')]
        if decl[-1] in structs.meta.types:
            return [(structs.define(decl[-1]) or decl[-1], decl[0] == 'ref')]
        return [(decl[-1], decl[0] == 'ref')]
    if kind == 'scalar':
        return [(detail, False)]
    if kind == 'bool':
        return [('boolean', False)]
    if kind == 'boolean1':
        return [('byte', False)]
    if kind in ('handle', 'com', 'funcptr'):
        return [('longptr', False)]
    if kind == 'wstr':
        encodings.add('w')
        return [('string', is_out)]
    if kind == 'astr':
        if sized:  # bytes, not text: send, recv, Escape, gethostbyaddr
            return [('blob', True)] if nullable(True) or is_in else [('longptr', False)]
        encodings.add('a')
        return [('string', is_out, 'a')]
    if kind == 'struct' and t['Kind'] == 'ApiRef' or kind == 'struct' and detail == 'GUID' and t['Kind'] == 'Native':
        if detail in ('POINT', 'POINTL', 'SIZE'):
            # Its 8 bytes as one number, x in the low half: two stack slots on x86, one register
            # on x64, so the one form is right on both.
            return [('longlong', False)]
        csize = structs.c_layout(meta.types[detail], [])[0]
        if csize <= 4:  # BLENDFUNCTION: its bytes in one number
            return [('ulong', False)]
        if detail in ('LARGE_INTEGER', 'ULARGE_INTEGER'):
            return [('longlong', False)]
        raise ValueError('argument %s passes structure %s by value' % (p['Name'], detail))
    if kind == 'union' and detail in ('LARGE_INTEGER', 'ULARGE_INTEGER'):
        return [('longlong', False)]
    if kind in ('pointer', 'array'):
        child = detail
        ckind, cdetail = classify(meta, child)
        array = kind == 'array' or has_attr(p, 'NativeArrayInfo') or key in ARRAY_ARGS
        if ckind == 'scalar' and child.get('Name') == 'Char' and child['Kind'] == 'Native':
            encodings.add('w')
            return [('string', is_out)]
        if ckind == 'scalar' and cdetail == 'byte' or ckind == 'void' and sized or ckind == 'boolean1' and sized:
            if reserved:
                return [('longptr', False)]
            return [('blob', True)] if (nullable(True) or is_in) and (sized or array) else [('longptr', False)]
        if ckind == 'void':
            return [('longptr', False)]
        if ckind == 'astr' or ckind == 'wstr':
            return [('longptr', nullable(True))]  # a pointer to a string pointer: the address comes back
        if ckind in ('pointer', 'handle', 'com', 'funcptr'):
            if array and nullable(True):
                return [('longptr', True, '[]')]
            return [('longptr', nullable(True))]
        if ckind in ('scalar', 'bool'):
            pb = 'long' if ckind == 'bool' else cdetail  # Windows writes BOOL's 4 bytes
            if array or sized:
                return [(pb, True, '[]')] if nullable(True) else [('longptr', False)]
            return [(pb, True)] if nullable(True) else [('longptr', False)]
        if ckind == 'boolean1':
            return [('byte', True)] if nullable(True) else [('longptr', False)]
        if ckind in ('struct', 'union'):
            if cdetail in ADDRESS_STRUCTS:
                return [('longptr', False)]
            if cdetail in ALWAYS_NULL_STRUCTS:
                return [('longptr', False)]
            if not nullable(True):
                return [('longptr', False)]
            target = structs.define(cdetail)
            if target is None:
                raise ValueError('argument %s: structure %s cannot be written in PowerBuilder: %s'
                                 % (p['Name'], cdetail, structs.failed.get(cdetail)))
            return [(target, True, '[]' if array and target not in ('longlong',) else '')]
    raise ValueError('argument %s of type %s' % (p['Name'], json.dumps(t)))


def return_type(meta, fn, t):
    kind, detail = classify(meta, t)
    if kind == 'void':
        return None
    if kind == 'bool':
        return 'long' if fn in BOOL_RETURNS_LONG else 'boolean'
    if kind == 'boolean1':
        return 'byte'
    if kind == 'scalar':
        return detail
    if kind in ('wstr', 'astr'):
        return 'string' if fn in STRING_RETURNS else 'longptr'
    if kind in ('handle', 'com', 'funcptr', 'pointer'):
        return 'longptr'
    raise ValueError('return type %s' % json.dumps(t))


def declaration(meta, structs, name, declared, dll, nbytes, suffix='', overrides=None):
    """The line for export `name` on meta's architecture. nbytes: the x86 export's stack bytes,
    which the arguments must fill, or False where there are none to check (x64). suffix: _x86 or
    _x64 for a declaration that serves one architecture."""
    f = meta.functions[name]
    ret = return_type(meta, name, f['ReturnType'])
    encodings = set()
    if ret == 'string' and classify(meta, f['ReturnType'])[0] == 'astr':
        encodings.add('a')
    args, used, pack1 = [], set(), False
    for i, p in enumerate(f['Params']):
        if re.fullmatch(r'param\d+', p['Name']):
            if i not in ARG_NAMES.get(name, {}):
                raise ValueError('argument %d has no name in the metadata and none is written here' % (i + 1))
            p = dict(p, Name=ARG_NAMES[name][i])
        for item in param(meta, structs, name, p, encodings, overrides):
            pbtype, by_ref = item[0], item[1]
            extra = item[2] if len(item) > 2 else ''
            pname = p['Name'] + (extra if extra not in ('', '[]', 'a') else '')
            args.append([pbtype, by_ref, pname, extra])
            if pbtype in structs.defs and structs.needs_pack1(pbtype):
                pack1 = True
    if 'a' in encodings and 'w' in encodings:
        # Unicode strings stay strings; the ANSI side is bytes, which a blob carries. An
        # optional default character is mostly NULL, which only an address can be.
        for a in args:
            if a[3] == 'a':
                a[0], a[1] = ('longptr', False) if 'default' in a[2].lower() else ('blob', True)
        encodings = {'w'}
    text = []
    for pbtype, by_ref, pname, extra in args:
        n = pb_name(pname, used)
        text.append('%s%s %s%s' % ('ref ' if by_ref else '', pbtype, n, '[]' if extra == '[]' else ''))
    size = sum(4 if by_ref or t not in ('longlong', 'double') else 8 for t, by_ref, _, _ in args)
    if nbytes is None and name in BEYOND_IMPORT_LIBRARY:
        nbytes = size
    if nbytes is None:
        raise ValueError('not a stdcall export')
    if nbytes is not False and size != nbytes:
        raise ValueError('arguments fill %d bytes, the export takes %d' % (size, nbytes))
    alias = None
    shown = declared
    if declared.lower() in PB_RESERVED and declared.lower() not in PB_FUNCTION_NAME_OK or \
            '%s/%d' % (declared.lower(), len(args)) in PB_SYSTEM_FUNCTIONS:
        shown, alias = declared + '_', name
    if name != declared:
        alias = name
    if suffix:
        shown, alias = shown + suffix, name
    if 'a' in encodings:
        alias = name + ';ansi'
    head = 'SUBROUTINE %s' % shown if ret is None else 'FUNCTION %s %s' % (ret, shown)
    line = '%s(%s) LIBRARY "%s"' % (head, ', '.join(text), dll)
    if alias:
        line += ' ALIAS FOR "%s"' % alias
    if pack1:
        line += ' progma_pack(1)'
    return line


def run_nm(lib, arch):
    """The exports of an import library: name -> stack bytes (x86 stdcall), None where the
    name is undecorated, False on x64, where no decoration tells the arguments."""
    path = os.path.join(LIBS[arch], 'lib%s.a' % lib)
    if not os.path.exists(path):
        return None
    out = subprocess.run([NM[arch], path], capture_output=True, text=True, check=True).stdout
    exports = {}
    for line in out.splitlines():
        if arch == 'x86':
            m = re.match(r'^[0-9a-f]+ T _(\w+?)(?:@(\d+))?$', line.strip())
            if m:
                exports[m.group(1)] = int(m.group(2)) if m.group(2) else None
        else:
            m = re.match(r'^[0-9a-f]+ T (\w+)$', line.strip())
            if m:
                exports[m.group(1)] = False
    return exports


# String members a function writes into: PowerBuilder passes the address of the member's text,
# so it must be long enough before the call.
SPACE_MEMBERS = {('OPENFILENAMEW', 'lpstrFileTitle'): 'Space(nMaxFileTitle)',
                 ('BROWSEINFOW', 'pszDisplayName'): 'Space(260)',
                 ('MENUITEMINFOW', 'dwTypeData'): 'Space(cch)',
                 ('HW_PROFILE_INFOW', 'szHwProfileGuid'): None}


# The member that tells Windows the structure's size, which the caller sets before the call.
SIZE_MEMBERS = {'cbSize', 'cb', 'lStructSize', 'dwSize', 'dwLength', 'dwOSVersionInfoSize', 'nLength', 'nSize',
                'length', 'dwStructSize', 'dmSize'}
# What a structure's block says beside its members, where its use is not plain from them.
STRUCTURE_NOTES = {
    'DEVMODEW': 'This form holds only the display half of the union in the middle of DEVMODE (`dmPosition`, '
                '`dmDisplayOrientation`, `dmDisplayFixedOutput`) and `dmDisplayFlags`: it is for '
                '`EnumDisplaySettingsW` and `ChangeDisplaySettingsW`. A printer\'s settings (`dmOrientation`, '
                '`dmPaperSize`, `dmCopies`) are in [DEVMODEW_Printer](#devmodew_printer).',
    'DEVMODEW_Printer': 'DEVMODEW as a printer uses it: the printer half of the union (`dmOrientation` to '
                        '`dmPrintQuality`) and `dmNup`, in the same 220 bytes. `CreateDCW_Printer` and `ResetDCW` '
                        'pass it; set `dmFields` to the members set (DM_ORIENTATION, DM_PAPERSIZE, DM_COPIES). '
                        'The driver\'s own bytes after the structure (`dmDriverExtra`) come only with the blob '
                        '`DocumentPropertiesW` fills, which `CreateDCW_Blob` and `ResetDCW_Blob` pass.',
    'OVERLAPPED_Offset': 'OVERLAPPED as `LockFileEx`, `UnlockFileEx` and `GetOverlappedResult` use it: `Offset` and '
                         '`OffsetHigh` say where the range starts. PowerBuilder passes a copy of a `ref` structure, '
                         'so open the file without FILE_FLAG_OVERLAPPED: then each call has finished when it returns.',
    'USE_INFO_2': '`NetUseAdd` at level 2: `ui2_local` the drive (`Z:`), `ui2_remote` the share '
                  '(`\\\\server\\share`), `ui2_asg_type` USE_DISKDEV (0) or USE_WILDCARD (-1). `ui2_password`, '
                  '`ui2_username` and `ui2_domainname` are 0 for the caller\'s own credentials, or the address of text '
                  'the program put in memory (`LocalAlloc`, `lstrcpynW_ToAddress`); an empty password is no password.',
    'HOSTENT': 'Winsock\'s own memory: `gethostbyname` returns its address, and `RtlMoveMemoryToHOSTENT` copies it '
               '(16 bytes in a 32-bit application, 32 in a 64-bit one). `h_name` is the address of ANSI text: '
               '`lstrlenA_Address` gives its length and `lstrcpynA_FromAddress` copies it into a blob for '
               '`String(lb, EncodingANSI!)`. `h_addr_list` is the address of a list of addresses: '
               '`RtlMoveMemoryToLongptr` reads the first (4 or 8 bytes) and `RtlMoveMemoryToUlong` its 4 bytes, '
               'for `inet_ntoa`.',
}


def structure_blocks(structs, shared, used):
    """[(name, arches, members)] of the structures the declarations pass, dependencies first."""
    out = []
    for name in shared.order:
        if name in used:
            arches = [a for a in ARCHES if a in shared.arches[name]]
            out.append((name, arches, structs[arches[0]].defs[name][0]))
    return out


def import_order(blocks):
    """{name: (its place in the import order, the structures it holds)}: blocks come dependencies first."""
    order = {}
    for i, (name, _, members) in enumerate(blocks):
        needs = []
        for m in members:
            if m.struct and m.struct not in needs:
                needs.append(m.struct)
        order[name] = (i + 1, needs)
    return order


def import_comment(name, order):
    """The object's comment in the Library painter: where it comes in the import order."""
    place, needs = order[name]
    return '$PBExportComments$Import %d of %d (docs/structures.md)%s' % (
        place, len(order), '; after ' + ', '.join(needs) if needs else '; it needs no other structure')


def srs_lines(name, members, order):
    """The structure as PowerBuilder source, as its Library painter exports it."""
    lines = ['$PBExportHeader$%s.srs' % name.lower(), import_comment(name, order), 'global type %s from structure' % name]
    for m in members:
        cpath = m.cpath[0] if m.cpath[0].startswith('(') else '.'.join(m.cpath)
        note = '' if cpath == m.name else '\t// C: %s' % cpath
        lines.append('\t%s\t%s%s%s' % (m.pbtype, m.name, '[%d]' % m.count if m.count > 1 else '', note))
    lines.append('end type')
    return lines


def structures_md(structs, shared, used):
    blocks = structure_blocks(structs, shared, used)
    order = import_order(blocks)

    def size(name, arch):
        return structs[arch].defs[name][2] if arch in shared.arches[name] else None

    def cname(name):
        return re.sub(r'_x(86|64)$', '', HAND_TYPES.get(name, {}).get('CType', name))
    def packed_list(which):
        names = []
        for name, arches, _ in blocks:
            p = [a for a in arches if structs[a].defs[name][1] == 1]
            if which == 'both' and p and len(p) == len(arches) or which == 'x86' and p == ['x86'] and len(arches) == 2:
                names.append('`%s`' % name)
        return ', '.join(names[:-1]) + ' and ' + names[-1] if len(names) > 1 else ''.join(names) or 'none'
    out = ['# Structures used by the catalogue', '',
           'Every structure that a declaration in `32bitapi.txt` passes (`ref RECT lpRect`) is defined',
           'here, generated from the fields of Microsoft\'s Win32 metadata with the catalogue\'s member',
           'types, and checked against the Windows headers with the mingw-w64 compilers for x86 and x64.',
           'Each block is a PowerBuilder source file; the same files are in `docs/structures/` (one',
           '`<name>.srs` each, UTF-16LE with a byte-order mark, as PowerBuilder exports them) for the',
           'Library painter\'s Import. Import a structure after the structures it holds: this document',
           'gives them in that order, numbered (the index\'s Import column), each block names what it needs',
           'before it, and each `.srs` file says both in its comment (`$PBExportComments$`), which the',
           'Library painter shows. Importing in the order of the numbers always works.', '',
           '## Index', '',
           '| Structure | Import | x86 bytes | x64 bytes |', '|---|---|---|---|']
    for name, arches, _ in sorted(blocks, key=lambda b: b[0].lower()):
        out.append('| [%s](#%s) | %d | %s | %s |' % (name, name.lower(), order[name][0], size(name, 'x86') or '-',
                                                  size(name, 'x64') or '-'))
    out += ['',
            '## Member types', '',
            'DWORD and UINT `ulong`; LONG and INT `long`; BOOL `long` (0 is FALSE); WORD `uint`; SHORT',
            '`int`; BYTE and BOOLEAN `byte`; 64-bit numbers `longlong`; WCHAR arrays `character` arrays.',
            'Handles, pointers and pointer-sized numbers (WPARAM, LPARAM, ULONG_PTR, SIZE_T) are `longptr`,',
            'which is 4 bytes in a 32-bit application and 8 in a 64-bit one. A pointer to text is `string`:',
            'PowerBuilder passes the address of the text, 4 or 8 bytes. Text that holds NULs inside',
            '(`OPENFILENAMEW.lpstrFilter`, `SHFILEOPSTRUCTW.pFrom`) or whose ordinary value is NULL',
            '(`STARTUPINFOW.lpDesktop`) is `longptr`: the address of memory the program fills, or 0 (see',
            'docs/catalogue.md). A union is written as its largest member. A member named like a',
            'PowerScript reserved word or datatype carries a trailing underscore (`type_`).', '',
            'A string member that the function writes into must be long enough before the call, since',
            'PowerBuilder passes the address of its text: fill it with `Space(n)` first. The blocks below',
            'say which (`OPENFILENAMEW.lpstrFileTitle`, `BROWSEINFOW.pszDisplayName`,',
            '`MENUITEMINFOW.dwTypeData`).', '',
            '## Layout and packing', '',
            'PowerBuilder 12.6 and later lay out a structure passed to an external function as Windows does',
            'by default: each member on a multiple of the smaller of its own size and 8 bytes, in 32-bit and',
            'in 64-bit applications alike. Each block gives the size on x86 and on x64 and its packing.',
            '',
            'A few structures Windows packs on 1-byte boundaries: on 32-bit Windows only %s; on both %s.' % (
                packed_list('x86'), packed_list('both')),
            'The declarations that pass them end in `progma_pack(1)` (PowerBuilder\'s own spelling, from PowerBuilder 12.6 build',
            '4058 on), which lays out that call\'s structures without padding. Where only 32-bit Windows',
            'packs the structure, the catalogue has one declaration for each architecture:',
            '`SHFileOperationW_x86 ... progma_pack(1)` and `SHFileOperationW_x64`.', '',
            '`UseZp1=1` in the `[pb]` section of pb.ini (or the application\'s INI file) brings back the',
            'byte alignment of PowerBuilder 12.5 and earlier for every structure passed to an external',
            'function. These layouts assume it is not set; with it, every structure here that has padding',
            'is laid out wrong.', '',
            '## One definition for both, or one for each', '',
            'Most structures serve 32-bit and 64-bit applications with one definition. Where the members',
            'themselves differ (`WSAData`, whose members come in another order on x64; `VARIANT`, 24 bytes',
            'on x64; `MEMORY_BASIC_INFORMATION`), there are two, `NAME_x86` and `NAME_x64`, and two',
            'declarations that pass them (`WSAStartup_x86`, `WSAStartup_x64`). Import both and call the one',
            'that fits the running application:', '',
            '```',
            'environment le_env',
            'GetEnvironment(le_env)',
            'if le_env.ProcessBitness = 64 then',
            '\tWSAData_x64 lstr_data64',
            '\tli_rc = WSAStartup_x64(514, lstr_data64)',
            'else',
            '\tWSAData_x86 lstr_data86',
            '\tli_rc = WSAStartup_x86(514, lstr_data86)',
            'end if',
            '```', '',
            '## Longer than declared', '',
            'A structure whose last array holds one entry in its declaration but as many as another',
            'member says in the call is passed as a `ref blob` the program sizes: PowerBuilder would copy',
            'only the declared bytes, and Windows reads or writes past them. `Blob(Space(n / 2),',
            'EncodingUTF16LE!)` makes a blob of n bytes (n even), but not of zeros: `Space()` gives spaces, so',
            'each pair of bytes is `20 00`, and every member the program does not write stays so. Where',
            'Windows reads members the program leaves alone, write zeros over the whole blob first (n a',
            'multiple of 4):', '',
            '```',
            'blob lb',
            'ulong lul_zero = 0',
            'long ll_i',
            'lb = Blob(Space(n / 2), EncodingUTF16LE!)   // n bytes, each pair 20 00',
            'for ll_i = 1 to n - 3 step 4',
            '\tBlobEdit(lb, ll_i, lul_zero)               // now every byte is 0',
            'next',
            '```', '',
            'Then write its numbers with `BlobEdit(lb, 1, ll_size)` (a `long` writes 4 bytes, a `uint` 2,',
            'little-endian, from position 1); read them back with `Long(BlobMid(lb, 1, 4))`. The sizes:', ''] + [
            '- `%s`: %s.' % (n, w) + (' Passed as declared where %s.' % ONE_ENTRY_ENOUGH[n] if n in ONE_ENTRY_ENOUGH else '')
            for n, w in sorted(LONGER_THAN_DECLARED.items())] + ['',
            '## The structures', '']
    for name, arches, members in blocks:
        out.append('### %s' % name)
        out.append('')
        out.append('**%s**: %s.' % (name, ', '.join('%d bytes (packing %d) on %s' % (
            structs[a].defs[name][2], structs[a].defs[name][1], a) for a in arches)))
        notes = []
        if len(arches) == 1:
            notes.append('For %s-bit applications only; `%s_%s` is the other.' % (
                '32' if arches[0] == 'x86' else '64', re.sub(r'_x(86|64)$', '', name), 'x64' if arches[0] == 'x86' else 'x86'))
        packed = [a for a in arches if structs[a].defs[name][1] == 1]
        if packed:
            notes.append('Declarations that pass it end in `progma_pack(1)`%s.' % (
                '' if len(packed) == len(arches) else ' on %s' % packed[0]))
        for m in members:
            fill = SPACE_MEMBERS.get((cname(name), '.'.join(m.cpath)))
            if fill:
                notes.append('Fill `%s` with `%s` before the call.' % (m.name, fill))
                if name == 'MENUITEMINFOW':
                    notes.append('GetMenuItemInfoW with `dwTypeData` 0 first gives the length in `cch`; '
                                 'then pass `cch` + 1.')
        if name in LONGER_THAN_DECLARED:
            notes.append('Longer than declared: %s (see [Longer than declared](#longer-than-declared)).'
                         % LONGER_THAN_DECLARED[name])
        for m in members:
            if m.name in SIZE_MEMBERS and m.pbtype in ('ulong', 'long', 'uint') and (m is members[0] or m.name == 'dmSize'):
                sizes = sorted({structs[a].defs[name][2] for a in arches})
                if len(arches) == 1:
                    said = '%d (its only bitness)' % sizes[0]
                elif len(sizes) == 1:
                    said = '%d in a 32-bit and in a 64-bit application alike' % sizes[0]
                else:
                    said = '%d in a 32-bit application and %d in a 64-bit one' % (
                        structs['x86'].defs[name][2], structs['x64'].defs[name][2])
                notes.append('Set `%s` to %s before the call.' % (m.name, said))
        if name in STRUCTURE_NOTES:
            notes.append(STRUCTURE_NOTES[name])
        place, needs = order[name]
        notes.append('Import %d of %d: %s.' % (place, len(order), 'after ' + ', '.join(
            '[%s](#%s)' % (n, n.lower()) for n in needs) if needs else 'it needs no other structure'))
        if notes:
            out.append('')
            out.append(' '.join(notes))
        out.append('')
        out.append('```')
        out.extend(srs_lines(name, members, order))
        out.append('```')
        out.append('')
    return '\n'.join(out)


def write_srs(structs, shared, used):
    """docs/structures/<name>.srs for each structure, as PowerBuilder exports it: UTF-16LE with a
    byte-order mark and CR LF (PowerBuilder 10 and later import it as Unicode source)."""
    folder = os.path.join(ROOT, 'docs', 'structures')
    os.makedirs(folder, exist_ok=True)
    keep = set()
    blocks = structure_blocks(structs, shared, used)
    order = import_order(blocks)
    for name, _, members in blocks:
        keep.add('%s.srs' % name.lower())
        with open(os.path.join(folder, '%s.srs' % name.lower()), 'wb') as f:
            f.write(('\ufeff' + '\r\n'.join(srs_lines(name, members, order)) + '\r\n').encode('utf-16-le'))
    for stale in set(os.listdir(folder)) - keep:
        os.remove(os.path.join(folder, stale))


def windows_version(platform):
    """(major, minor, build) of the metadata's Platform, "windows6.1" or "windows10.0.14393"."""
    return tuple(int(x) for x in re.fullmatch(r'windows(\d+(?:\.\d+)*)', platform).group(1).split('.'))


WINDOWS_10_RELEASES = {10240: '1507', 10586: '1511', 14393: '1607', 15063: '1703', 16299: '1709', 17134: '1803',
                       17763: '1809', 18362: '1903', 18363: '1909', 19041: '2004', 22000: '(Windows 11)'}


def windows_name(platform):
    v = windows_version(platform)
    if v[:2] in ((6, 2), (8, 0)):
        return 'Windows 8'
    if v[:2] in ((6, 3), (8, 1)):
        return 'Windows 8.1'
    if v[0] == 10:
        if len(v) > 2 and v[2] in WINDOWS_10_RELEASES:
            r = WINDOWS_10_RELEASES[v[2]]
            return 'Windows 11' if r.startswith('(') else 'Windows 10 version %s' % r
        return 'Windows 10'
    return platform


# The metadata takes the first Windows Microsoft's documentation gives, and for Winsock that is
# "Windows 8.1, Windows Vista [desktop apps | UWP apps]": Windows 8.1 for UWP apps. Desktop
# applications have had these since Windows Vista or earlier.
DESKTOP_SINCE_VISTA = {'ws2_32.dll': 'Winsock: Windows 8.1 is the first for UWP apps, Vista for desktop ones'}


def dll_of(line):
    return re.search(r'LIBRARY "([^"]+)"', line).group(1).lower()


VERSIONS_BEGIN = '<!-- the list below is written by tools/draft_catalogue.py -->'
VERSIONS_END = '<!-- end of the list -->'


def write_versions(needs):
    """The declarations that need more than Windows 7, into their place in docs/catalogue.md."""
    path = os.path.join(ROOT, 'docs', 'catalogue.md')
    text = open(path, encoding='utf-8').read()
    start, end = text.index(VERSIONS_BEGIN) + len(VERSIONS_BEGIN), text.index(VERSIONS_END)
    rows = ['', '| Declaration | Needs |', '|---|---|'] + [
        '| `%s` | %s |' % (n, v) for n, v in sorted(needs.items(), key=lambda kv: kv[0].lower())] + ['']
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text[:start] + '\n'.join(rows) + '\n' + text[end:])


CALLABLE_BEGIN = '<!-- the lines below are written by tools/draft_catalogue.py: what PowerScript can call -->'
CALLABLE_END = '<!-- end of what PowerScript can call -->'
ROOM_BEGIN = '<!-- the room below is written by tools/draft_catalogue.py -->'
ROOM_END = '<!-- end of the room -->'
SLOTS = 1500  # the lines the program loads


def write_between(begin, end, rows):
    """rows into their place between two markers of docs/catalogue.md."""
    path = os.path.join(ROOT, 'docs', 'catalogue.md')
    text = open(path, encoding='utf-8').read()
    start, stop = text.index(begin) + len(begin), text.index(end)
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text[:start] + '\n'.join([''] + rows + ['']) + '\n' + text[stop:])


def declared_exports(every):
    """The exports the lines declare, under their own name or through ALIAS FOR."""
    out = set()
    for line in every:
        alias = re.search(r'ALIAS FOR "([^";]+)', line)
        out.add(alias.group(1) if alias else re.search(r' (\w+)\(', line).group(1))
    return out


def write_callable(dropped, declared):
    """What each kept line of the callback and COM family needs, and what of it is left out."""
    rows = ['| Declaration | What an ordinary call passes |', '|---|---|'] + [
        '| `%s` | %s |' % (n, why) for n, why in sorted(CALLABLE_AS_IS.items(), key=lambda kv: kv[0].lower())
        if n in declared]
    reasons = {}
    for base in sorted(UNCALLABLE, key=str.lower):
        if base in dropped:
            reasons.setdefault(UNCALLABLE[base], []).append(base)
    rows += [''] + ['- %s: %s.' % (', '.join('`%s`' % n for n in names), why[0].upper() + why[1:])
                    for why, names in reasons.items()]
    write_between(CALLABLE_BEGIN, CALLABLE_END, rows)


def write_room(count):
    write_between(ROOM_BEGIN, ROOM_END, [
        'The file has %d lines: %d of the %d slots are free for lines of your own.' % (count, SLOTS - count, SLOTS)])


def sort_key(line):
    """By the name a user types: without the Unicode W, the underscore of a renamed function and
    the architecture of a per-architecture one, so that MessageBoxW comes before MessageBoxExW."""
    name = re.search(r' (\w+)\(', line).group(1)
    plain = re.sub(r'(?<=.)W$', '', re.sub(r'_+$', '', re.sub(r'_x(86|64)$', '', name)))
    # Most PowerBuilder applications are still 32-bit: their form comes first.
    return (plain.lower(), re.sub(r'_x86$', '_x0', re.sub(r'_x64$', '_x1', name.lower())))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--extract':
        make_extract(sys.argv[2])
    elif len(sys.argv) != 1:
        sys.exit(__doc__)
    metas = {arch: Meta(arch) for arch in ARCHES}
    shared = Shared()
    structs = {arch: Structures(metas[arch], shared) for arch in ARCHES}
    structs['x86'].peer, structs['x64'].peer = structs['x64'], structs['x86']
    lines, dropped, libs, one_arch = {}, {}, {}, {}
    for section_dll, names in read_candidates():
        for base in names:
            if base in NOT_FUNCTIONS or base in LEFT_OUT:
                dropped[base] = NOT_FUNCTIONS.get(base) or LEFT_OUT[base]
                continue
            meta_name = next((n for n in spellings(base) if any(n in m.functions for m in metas.values())), None)
            if meta_name is None:
                dropped[base] = 'not in Microsoft\'s metadata nor written by hand here'
                continue
            dll = section_dll.lower()
            lib = IMPORT_LIBRARY.get(dll, dll.rsplit('.', 1)[0])
            ready, why = {}, None  # arch -> (export, x86 stack bytes)
            for arch in ARCHES:
                meta = metas[arch]
                if meta_name not in meta.functions:
                    why = why or 'the metadata describes it on %s only' % ('x64' if arch == 'x86' else 'x86')
                    continue
                f = meta.functions[meta_name]
                if (lib, arch) not in libs:
                    libs[(lib, arch)] = run_nm(lib, arch)
                exports = libs[(lib, arch)]
                if exports is None and meta_name in BEYOND_IMPORT_LIBRARY:
                    exports = {}
                if exports is None:
                    why = 'no import library lib%s.a for %s' % (lib, arch)
                    continue
                # psapi.dll exports under its own names what the metadata describes under the
                # kernel32 names (K32EnumProcesses); a DLL may also export what the metadata puts
                # in another one (version.dll's VerLanguageNameW, which kernel32 has too).
                export = meta_name[3:] if meta_name.startswith('K32') and meta_name[3:] in exports else meta_name
                meta_dll = DLL_OF_API_SET.get(f['DllImport'].lower(), f['DllImport'].lower())
                if meta_dll != dll and export not in exports:
                    why = 'the metadata puts it in %s, not %s' % (meta_dll, section_dll)
                    continue
                if export not in exports and export not in BEYOND_IMPORT_LIBRARY:
                    why = '%s does not export %s on %s' % (dll, export, arch)
                    continue
                if export.endswith('A') and export[:-1] + 'W' in exports:
                    why = 'only the ANSI %s is described' % export
                    continue
                # A psapi function the metadata describes under its kernel32 name keeps its psapi
                # name: that is what psapi.dll exports.
                meta.functions[export] = dict(f)
                ready[arch] = (export, exports.get(export))
            if not ready:
                dropped[base] = why
                continue
            export = next(iter(ready.values()))[0]
            if export.lower() in lines:
                continue
            forms = [(export, None, export, ready)] + [(n, v[1], export, ready) for n, v in sorted(VARIANTS.items())
                                                        if v[0] == export]
            for n, (ansi, overrides, _) in sorted(ANSI_FORMS.items()):
                if export.endswith('W') and ansi == export[:-1] + 'A':
                    forms.append((n, overrides, ansi, {arch: (ansi, libs[(lib, arch)].get(ansi)) for arch in ready}))
            for declared, overrides, export, ready in forms:
                made = {}
                for arch, (_, nbytes) in ready.items():
                    try:
                        made[arch] = declaration(metas[arch], structs[arch], export, declared, dll, nbytes,
                                                 overrides=overrides)
                    except ValueError as e:
                        why = '%s (%s)' % (e, arch)
                if len(made) < len(ready):
                    dropped[declared if declared != export else base] = why
                    continue
                if len(made) == 1:
                    # Declared under its own name: the documentation says which call serves the other.
                    one_arch[declared] = next(iter(made))
                    lines[declared.lower()] = list(made.values())
                elif made['x86'] == made['x64']:
                    lines[declared.lower()] = [made['x86']]
                else:
                    # Structures laid out otherwise on each: one declaration for each, ALIAS FOR.
                    lines[declared.lower()] = [declaration(metas[arch], structs[arch], export, declared, dll, False,
                                                           '_' + arch, overrides) for arch in ARCHES]
    used = set()

    def mark(n):
        if n in used:
            return
        for st in structs.values():
            if n in st.defs:
                used.add(n)
                for m in st.defs[n][0]:
                    if m.struct:
                        mark(m.struct)
    every = [line for group in lines.values() for line in group]
    for line in every:
        for m in re.finditer(r'ref (\w+) ', line):
            mark(m.group(1))
    for name in LONGER_THAN_DECLARED:  # their header, for building the blob
        for st in structs.values():
            st.define(name)
        mark(name)
    with open(os.path.join(ROOT, '32bitapi.txt'), 'wb') as out:
        for line in sorted(every, key=sort_key):
            out.write(line.encode('utf-8') + b'\r\n')
    with open(os.path.join(ROOT, 'docs', 'structures.md'), 'w', encoding='utf-8', newline='\n') as out:
        out.write(structures_md(structs, shared, used))
    write_srs(structs, shared, used)
    needs = {}  # declaration -> the first Windows that has it, where that is later than Windows 7
    for line in every:
        declared = re.search(r' (\w+)\(', line).group(1)
        alias = re.search(r'ALIAS FOR "([^";]+)', line)
        export = alias.group(1) if alias else declared
        platform = next((metas[a].functions[export].get('Platform') for a in ARCHES
                         if export in metas[a].functions and metas[a].functions[export].get('Platform')), None)
        if platform and dll_of(line) in DESKTOP_SINCE_VISTA and platform == 'windows8.1':
            platform = None
        if platform and windows_version(platform) > (6, 1):
            needs[declared] = windows_name(platform)
    write_versions(needs)
    write_callable(dropped, declared_exports(every))
    write_room(len(every))
    decisions = {
        'Generated': 'by tools/draft_catalogue.py: do not edit; change its tables and run it again',
        'Metadata': _EXTRACT['Source'].split(' (')[0],
        'MingwW64': mingw_versions(),
        'NullByValue': sorted('%s.%s' % k for k in NULL_BY_VALUE),
        'RefThoughOptional': sorted('%s.%s' % k for k in REF_THOUGH_OPTIONAL),
        'AlwaysNullStructures': sorted(ALWAYS_NULL_STRUCTS),
        'StructureNames': STRUCT_NAMES,
        'ArrayArguments': sorted('%s.%s' % k for k in ARRAY_ARGS),
        'ArgumentOverrides': dict(sorted(list({'%s.%s' % k: v[0] for k, v in ARG_OVERRIDES.items()}.items()) +
                                         [('%s.%s' % (n, a), pb_form(form)) for n, v in list(VARIANTS.items()) +
                                          list(ANSI_FORMS.items()) for a, form in v[1].items()])),
        'AddressStructures': sorted(ADDRESS_STRUCTS),
        'AddressMembers': sorted('%s.%s' % k for k, v in MEMBER_TYPES.items() if v == 'longptr'),
        'BoolReturnsLong': BOOL_RETURNS_LONG,
        'StringReturns': STRING_RETURNS,
        'BeyondImportLibrary': sorted(BEYOND_IMPORT_LIBRARY),
        'OneArchitecture': dict(sorted(one_arch.items())),
        'HandWritten': {n: {'DllImport': v[0], 'ReturnType': v[1], 'Params': v[2]} for n, v in HAND_FUNCTIONS.items()},
        'HandTypes': HAND_TYPES,
        'CTypes': {n: t['CType'] for n, t in HAND_TYPES.items() if 'CType' in t},
        'Dropped': dict(sorted(dropped.items())),
        'CallableAsIs': {n: w for n, w in sorted(CALLABLE_AS_IS.items()) if n in declared_exports(every)},
        'AnsiForms': {n: v[0] for n, v in sorted(ANSI_FORMS.items())},
        'FreedByWindows': sorted('%s.%s' % k for k, v in SAFETY_OVERRIDES.items() if k[0].startswith('Free')),
        'LongerThanDeclared': LONGER_THAN_DECLARED,
        'OneEntryEnough': ONE_ENTRY_ENOUGH,
        'ReturnsOwnMemory': RETURNS_OWN_MEMORY,
        'ReturnsOutputArgument': RETURNS_OUTPUT_ARGUMENT,
        'UsuallyNull': sorted('%s.%s' % k for k in USUALLY_NULL),
        'NeedsWindows': needs,
        'PlatformCorrections': DESKTOP_SINCE_VISTA,
        'LengthenedInPlace': {'%s.%s' % k: v for k, v in sorted(LENGTHENED_IN_PLACE.items())},
        'NeverLengthened': {'%s.%s' % k: v for k, v in sorted(NEVER_LENGTHENED.items())},
        'NullStringForms': {n: ['%s.%s' % (e, a) for a in args] for n, (e, args, _) in sorted(NULL_STRING_FORMS.items())},
    }
    with open(DECISIONS, 'w', encoding='utf-8', newline='\n') as out:
        json.dump(decisions, out, indent=1, sort_keys=False)
        out.write('\n')
    for base, why in sorted(dropped.items()):
        print('left out %s: %s' % (base, why), file=sys.stderr)
    print('%d declarations, %d structures, %d candidates left out' % (len(every), len(used), len(dropped)),
          file=sys.stderr)


if __name__ == '__main__':
    main()
