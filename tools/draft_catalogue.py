#!/usr/bin/env python3
"""Drafts 32bitapi.txt and docs/structures.md from tools/candidates.txt.

Two references decide every line:

- Microsoft's Win32 metadata (a generated extract in tools/reference/) gives each argument's
  direction (In / Out / Optional / Reserved), whether it is an array or a buffer and of what
  size, and every structure's fields and packing.
- The 32-bit import libraries of mingw-w64 give the export and its stack bytes (Name@N);
  a declaration is kept only when its arguments fill exactly those bytes.

    tools/draft_catalogue.py                 # writes 32bitapi.txt, docs/structures.md and
                                             # tools/reference/decisions.json
    tools/draft_catalogue.py --extract DIR   # first regenerates the metadata extract from
                                             # DIR/win32metadata.json.gz (Microsoft's full set)

Every candidate it leaves out is reported on stderr with the reason, and the reasons are kept
in tools/reference/decisions.json, where the catalogue test looks for them. Needs python3 and
the Debian packages mingw-w64-i686-dev and binutils-mingw-w64-i686.
"""
import gzip
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LIBS = '/usr/i686-w64-mingw32/lib'
EXTRACT = os.path.join(HERE, 'reference', 'win32metadata-extract.json')
DECISIONS = os.path.join(HERE, 'reference', 'decisions.json')

# PowerScript's reserved words, as PowerBuilder's PowerScript Reference lists them ("Reserved
# words"). The starred ones there (close, create, describe, open, post, update) may name a
# function but nothing else.
PB_RESERVED = set('''alias and autoinstantiate call case catch choose close commit connect constant
continue create cursor declare delete describe descriptor destroy disconnect do dynamic else elseif
end enumerated event execute exit external false fetch finally first for forward from function global
goto halt if immediate indirect insert into intrinsic is last library loop namespace native next not
of on open or parent post prepare prior private privateread privatewrite procedure protected
protectedread protectedwrite prototypes public readonly ref return rollback rpcfunc select selectblob
shared static step subroutine super system systemread systemwrite then this throw throws to trigger
true try type until update updateblob using variables while with within xor _debug'''.split())
PB_FUNCTION_NAME_OK = {'close', 'create', 'describe', 'open', 'post', 'update'}
# Datatype names cannot name an argument or a structure member either.
PB_DATATYPES = set('''any blob boolean byte char character date datetime dec decimal double int
integer long longlong longptr real string time uint ulong unsignedint unsignedinteger
unsignedlong'''.split())

# --- decisions by how the functions are used -------------------------------------------------
#
# NULL rule. An optional pointer that only carries input to the function is declared by value,
# ulong, so that the caller passes 0 for NULL, which is its ordinary use (InvalidateRect's
# lpRect, EnumDisplayMonitors' lprcClip). An optional pointer the function writes through stays
# `ref`, since callers want what it writes (ReadFile's lpNumberOfBytesRead). The exceptions:
NULL_BY_VALUE = {  # optional outputs that callers ordinarily pass as NULL
    ('SetFilePointer', 'lpDistanceToMoveHigh'),     # NULL for files under 4 GB
    ('WideCharToMultiByte', 'lpUsedDefaultChar'),   # must be NULL for CP_UTF8
    ('ExtractIconExW', 'phiconLarge'),              # usually only one size is wanted
    ('ExtractIconExW', 'phiconSmall'),
}
REF_THOUGH_OPTIONAL = {  # optional inputs whose ordinary use passes the value
    ('SetFileTime', 'lpLastWriteTime'),             # "touch": creation and access stay NULL
    ('MsgWaitForMultipleObjects', 'pHandles'),
    ('MsgWaitForMultipleObjectsEx', 'pHandles'),
}
# Arrays the metadata describes as a pointer to one value.
ARRAY_ARGS = {('GetCharWidth32W', 'lpBuffer'), ('GetCharWidthW', 'lpBuffer'), ('GetStringTypeW', 'lpCharType'),
              ('GetStringTypeExW', 'lpCharType')}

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
    ('TaskDialog', 'pszIcon'): ('ulong', 'an icon id such as TD_WARNING_ICON, not text'),
    ('FindFirstFileExW', 'lpFindFileData'): ('ref WIN32_FIND_DATAW', 'what FindExInfoStandard and FindExInfoBasic fill'),
    ('CertGetNameStringW', 'pCertContext'): ('ulong', 'the address CertEnumCertificatesInStore returned'),
    ('GetAdaptersAddresses', 'AdapterAddresses'): ('ref blob', 'a buffer of SizePointer bytes holding a list'),
    ('GetAdaptersInfo', 'AdapterInfo'): ('ref blob', 'a buffer of SizePointer bytes holding a list'),
    ('GetNetworkParams', 'pFixedInfo'): ('ref blob', 'a buffer of pOutBufLen bytes holding a list'),
}

# Structure members whose metadata type is an enum of another size than the C member.
MEMBER_TYPES = {('LOGFONTW', 'lfCharSet'): 'byte', ('LOGFONTW', 'lfOutPrecision'): 'byte',
                ('LOGFONTW', 'lfClipPrecision'): 'byte', ('LOGFONTW', 'lfQuality'): 'byte',
                ('LOGFONTW', 'lfPitchAndFamily'): 'byte'}
# Structure members the mingw-w64 headers name otherwise (for the layout check).
C_MEMBER_NAMES = {('SYSTEM_POWER_STATUS', 'SystemStatusFlag'): 'Reserved1'}

# Structures the headers and Microsoft's documentation know by another name than the metadata.
STRUCT_NAMES = {'CRYPTOAPI_BLOB': 'DATA_BLOB'}

# Asynchronous I/O is not something PowerScript does: OVERLAPPED pointers are NULL.
ALWAYS_NULL_STRUCTS = {'OVERLAPPED'}

# Functions that return more than a truth value under BOOL.
BOOL_RETURNS_LONG = {'GetMessageW': '-1 on error', 'TrackPopupMenu': 'the command with TPM_RETURNCMD',
                     'TrackPopupMenuEx': 'the command with TPM_RETURNCMD'}
# Returned strings PowerBuilder may copy: they live as long as the process. Every other
# returned pointer is the address (ulong), since it may be the callee's memory to free or
# point into an argument PowerBuilder has already released.
STRING_RETURNS = {'GetCommandLineW': 'the process command line', 'inet_ntoa': "Winsock's per-thread buffer"}

# Exports of Windows that mingw-w64's import library lacks. Microsoft's metadata names the DLL
# (DllImport) and gives the arguments, from which the stack bytes follow.
BEYOND_IMPORT_LIBRARY = {'GetFileVersionInfoExW', 'GetFileVersionInfoSizeExW'}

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


def x86(records):
    for r in records:
        if not r.get('Architectures') or 'X86' in r['Architectures']:
            return r
    return None


def make_extract(source_dir):
    full = json.load(gzip.open(os.path.join(source_dir, 'win32metadata.json.gz'), 'rt', encoding='utf-8'))
    functions, types = {}, {}
    for _, names in read_candidates():
        for base in names:
            for n in spellings(base):
                r = x86(full['Functions'].get(n, []))
                if r:
                    functions[n] = {k: r[k] for k in ('DllImport', 'ReturnType', 'Params')}
    todo = []

    def walk(t):
        while t and t.get('Kind') in ('PointerTo', 'LPArray', 'Array'):
            t = t.get('Child')
        if t and t.get('Kind') == 'ApiRef' and not t.get('Parents'):
            todo.append(t['Name'])

    for f in functions.values():
        walk(f['ReturnType'])
        for p in f['Params']:
            walk(p['Type'])
    while todo:
        n = todo.pop()
        if n in types or n not in full['Types']:
            continue
        r = x86(full['Types'][n])
        if r is None:
            continue
        keep = {k: r[k] for k in ('Kind', 'PackingSize', 'Fields', 'NestedTypes', 'IntegerBase', 'Def') if k in r}
        types[n] = keep

        def fields(rec):
            for fld in rec.get('Fields', []):
                walk(fld['Type'])
            for nt in rec.get('NestedTypes', []):
                fields(nt)
        fields(keep)
        if 'Def' in keep:
            walk(keep['Def'])

    def slim(o):  # only what the catalogue reads: names, kinds, attributes, shapes
        if isinstance(o, dict):
            return {k: slim(v) for k, v in o.items() if k not in ('Api', 'TargetKind') and not (k == 'Parents' and not v)}
        if isinstance(o, list):
            return [slim(v) for v in o]
        return o
    out = {'Source': 'Microsoft win32metadata 31.0.4-preview (MIT), the functions of tools/candidates.txt '
                     'and the types they reach, for 32-bit x86',
           'Functions': slim(functions), 'Types': slim(types)}
    os.makedirs(os.path.dirname(EXTRACT), exist_ok=True)
    with open(EXTRACT, 'w', encoding='utf-8', newline='\n') as f:
        f.write('{"Source": %s,\n"Functions": {\n' % json.dumps(out['Source']))
        f.write(',\n'.join('%s: %s' % (json.dumps(k), json.dumps(v, separators=(',', ':')))
                           for k, v in sorted(out['Functions'].items())))
        f.write('},\n"Types": {\n')
        f.write(',\n'.join('%s: %s' % (json.dumps(k), json.dumps(v, separators=(',', ':')))
                           for k, v in sorted(out['Types'].items())))
        f.write('}}\n')
    print('extract: %d functions, %d types' % (len(functions), len(types)), file=sys.stderr)


# --- types ----------------------------------------------------------------------------------

class Meta:
    def __init__(self):
        d = json.load(open(EXTRACT, encoding='utf-8'))
        self.functions = d['Functions']
        for n, (dll, ret, params) in HAND_FUNCTIONS.items():
            self.functions.setdefault(n, {'DllImport': dll, 'ReturnType': ret, 'Params': params, 'Hand': True})
        self.types = d['Types']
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
             'IntPtr': 'long', 'UIntPtr': 'ulong', 'Char': 'uint', 'Boolean': 'boolean'}
NATIVE_SIZE = {'Int32': 4, 'UInt32': 4, 'Int16': 2, 'UInt16': 2, 'Byte': 1, 'SByte': 1, 'Int64': 8,
               'UInt64': 8, 'Single': 4, 'Double': 8, 'IntPtr': 4, 'UIntPtr': 4, 'Char': 2, 'Boolean': 1}
PB_SIZE = {'byte': 1, 'character': 2, 'int': 2, 'uint': 2, 'long': 4, 'ulong': 4, 'real': 4,
           'string': 4, 'longlong': 8, 'double': 8}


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


class Structures:
    def __init__(self, meta):
        self.meta = meta
        self.defs = {}       # name -> (members, pack, size) once defined
        self.order = []      # dependencies first
        self.failed = {}     # name -> reason
        self.active = set()
        self.alias = {}

    def c_layout(self, rec, scope, name=None):
        """(size, alignment) of a metadata struct or union under C's rules for i686."""
        pack = rec.get('PackingSize') or 8
        off, maxal, size = 0, 1, 0
        for f in rec['Fields']:
            if (name, f['Name']) in MEMBER_TYPES:
                s = a = PB_SIZE[MEMBER_TYPES[(name, f['Name'])]]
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
                 'boolean': 1}[detail]
            if t['Kind'] == 'ApiRef':
                rec = self.meta.typedef(t, scope)
                if rec and rec['Kind'] == 'Enum':
                    n = 4 if rec.get('IntegerBase', 'Int32') in ('Int32', 'UInt32') else \
                        NATIVE_SIZE.get(rec.get('IntegerBase'), 4)
                elif rec and rec['Kind'] == 'NativeTypedef' and rec['Def']['Kind'] == 'Native':
                    n = NATIVE_SIZE[rec['Def']['Name']]
            elif t['Kind'] == 'Native':
                n = NATIVE_SIZE[t['Name']]
            return n, n
        if kind in ('bool',):
            return 4, 4
        if kind == 'boolean1':
            return 1, 1
        if kind in ('wstr', 'astr', 'handle', 'com', 'funcptr', 'pointer', 'array'):
            return 4, 4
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
        elif (struct_name, fname) in C_MEMBER_NAMES:
            cpath = cpath[:-1] + [C_MEMBER_NAMES[(struct_name, fname)]]
        if (struct_name, fname) in MEMBER_TYPES:
            pb = MEMBER_TYPES[(struct_name, fname)]
            return Member(name, pb, count, cpath, PB_SIZE[pb], PB_SIZE[pb]), None
        if kind == 'scalar':
            pb = detail
            if t['Kind'] == 'Native' and t['Name'] == 'Char':
                pb = 'character'
            if t['Kind'] == 'ApiRef' and t['Name'] == 'CHAR':
                pb = 'byte'
            s, a = self.c_size(t, scope)
            if pb == 'boolean':
                pb = 'byte'
            if PB_SIZE.get(pb) != s:  # an enum narrower or wider than PowerBuilder's type
                pb = {1: 'byte', 2: 'uint', 4: 'ulong', 8: 'longlong'}[s]
            return Member(name, pb, count, cpath, PB_SIZE[pb], PB_SIZE[pb]), None
        if kind == 'bool':
            # BOOL is a 32-bit integer; long keeps its size whatever PowerBuilder does with boolean.
            return Member(name, 'long', count, cpath, 4, 4), None
        if kind == 'boolean1':
            return Member(name, 'byte', count, cpath, 1, 1), None
        if kind == 'wstr':
            return Member(name, 'string', count, cpath, 4, 4), None
        if kind in ('astr', 'handle', 'com', 'funcptr', 'pointer', 'array'):
            return Member(name, 'ulong', count, cpath, 4, 4), None
        if kind in ('struct', 'union'):
            target = self.define(detail, scope)
            if target is None:
                return None, 'member %s.%s: %s' % (struct_name, fname, self.failed.get(detail, 'no layout'))
            if target in PB_SIZE:
                return Member(name, target, count, cpath, PB_SIZE[target], PB_SIZE[target]), None
            members, pack, size, align = self.defs[target]
            return Member(name, target, count, cpath, size, align, struct=target), None
        return None, 'member %s.%s of type %s' % (struct_name, fname, json.dumps(t))

    def define(self, name, scope=None):
        """Defines structure `name` for PowerBuilder; returns the name to use, a scalar type name
        for the unions PowerBuilder passes as one number, or None when it cannot be written."""
        if name in self.defs:
            return self.alias.get(name, name)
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
                if kind == 'scalar' and self.c_size(f['Type'], [rec]) == (size, align) and PB_SIZE.get(detail) == size:
                    return detail
            self.failed[name] = 'a union of structures'
            return None
        self.active.add(name)
        members, why = self.members(rec, [], [], name)
        self.active.discard(name)
        if members is None:
            self.failed[name] = why
            return None
        csize, calign = self.c_layout(rec, [], name)
        pack = 8
        offs, size, align = pb_layout(members, 8)
        if size != csize:
            offs1, size1, align1 = pb_layout(members, 1)
            if size1 == csize and rec.get('PackingSize') == 1:
                pack, size, align = 1, size1, align1
            else:
                self.failed[name] = 'laid out in %d bytes by C, %d by PowerBuilder' % (csize, size)
                return None
        pbname = STRUCT_NAMES.get(name, name)
        self.defs[pbname] = (members, pack, size, align)
        self.order.append(pbname)
        if pbname != name:
            self.defs[name] = self.defs[pbname]
            self.alias[name] = pbname
        return pbname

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


def param(meta, structs, fn, p, encodings):
    """[(pbdecl-without-name, suffix)] for one argument, or raises ValueError(reason)."""
    attrs = [a for a in p['Attrs'] if isinstance(a, str)]
    is_in, is_out, optional = 'In' in attrs, 'Out' in attrs, 'Optional' in attrs
    reserved = 'Reserved' in attrs
    sized = has_attr(p, 'MemorySize') or has_attr(p, 'NativeArrayInfo')
    t = p['Type']
    kind, detail = classify(meta, t)
    key = (fn, p['Name'])

    def nullable(default_ref):
        """by value (ulong, so 0 can be passed) or by ref, under the NULL rule above"""
        if reserved or key in NULL_BY_VALUE:
            return False
        if key in REF_THOUGH_OPTIONAL:
            return True
        if optional and not is_out:
            return False
        return default_ref

    if key in ARG_OVERRIDES:
        decl = ARG_OVERRIDES[key][0].split()
        if decl[-1] in structs.meta.types:
            structs.define(decl[-1])
        return [(decl[-1], decl[0] == 'ref')]
    if kind == 'scalar':
        return [(detail, False)]
    if kind == 'bool':
        return [('boolean', False)]
    if kind == 'boolean1':
        return [('byte', False)]
    if kind in ('handle', 'com', 'funcptr'):
        return [('ulong', False)]
    if kind == 'wstr':
        encodings.add('w')
        return [('string', is_out)]
    if kind == 'astr':
        if sized:  # bytes, not text: send, recv, Escape, gethostbyaddr
            return [('blob', True)] if nullable(True) or is_in else [('ulong', False)]
        encodings.add('a')
        return [('string', is_out, 'a')]
    if kind == 'struct' and t['Kind'] == 'ApiRef' or kind == 'struct' and detail == 'GUID' and t['Kind'] == 'Native':
        if detail in ('POINT', 'POINTL', 'SIZE'):
            return [('long', False, 'X'), ('long', False, 'Y')] if detail != 'SIZE' else \
                [('long', False, 'cx'), ('long', False, 'cy')]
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
                return [('ulong', False)]
            return [('blob', True)] if (nullable(True) or is_in) and (sized or array) else [('ulong', False)]
        if ckind == 'void':
            return [('ulong', False)]
        if ckind == 'astr' or ckind == 'wstr':
            return [('ulong', nullable(True))]  # a pointer to a string pointer: the address comes back
        if ckind in ('pointer', 'handle', 'com', 'funcptr'):
            if array and nullable(True):
                return [('ulong', True, '[]')]
            return [('ulong', nullable(True))]
        if ckind in ('scalar', 'bool'):
            pb = 'boolean' if ckind == 'bool' else cdetail
            if array or sized:
                return [(pb, True, '[]')] if nullable(True) else [('ulong', False)]
            return [(pb, True)] if nullable(True) else [('ulong', False)]
        if ckind == 'boolean1':
            return [('byte', True)] if nullable(True) else [('ulong', False)]
        if ckind in ('struct', 'union'):
            if cdetail in ALWAYS_NULL_STRUCTS:
                return [('ulong', False)]
            target = structs.define(cdetail)
            if target is None:
                raise ValueError('argument %s: structure %s cannot be written in PowerBuilder: %s'
                                 % (p['Name'], cdetail, structs.failed.get(cdetail)))
            by_ref = nullable(True)
            if not by_ref:
                return [('ulong', False)]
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
        return 'string' if fn in STRING_RETURNS else 'ulong'
    if kind in ('handle', 'com', 'funcptr', 'pointer'):
        return 'ulong'
    raise ValueError('return type %s' % json.dumps(t))


def declaration(meta, structs, name, declared, dll, nbytes):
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
        for item in param(meta, structs, name, p, encodings):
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
                a[0], a[1] = ('ulong', False) if 'default' in a[2].lower() else ('blob', True)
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
    if size != nbytes:
        raise ValueError('arguments fill %d bytes, the export takes %d' % (size, nbytes))
    alias = None
    shown = declared
    if declared.lower() in PB_RESERVED and declared.lower() not in PB_FUNCTION_NAME_OK:
        shown, alias = declared + '_', name
    if name != declared:
        alias = name
    if 'a' in encodings:
        alias = name + ';ansi'
    head = 'SUBROUTINE %s' % shown if ret is None else 'FUNCTION %s %s' % (ret, shown)
    line = '%s(%s) LIBRARY "%s"' % (head, ', '.join(text), dll)
    if alias:
        line += ' ALIAS FOR "%s"' % alias
    if pack1:
        line += ' progma_pack(1)'
    return line


def run_nm(lib):
    path = os.path.join(LIBS, 'lib%s.a' % lib)
    if not os.path.exists(path):
        return None
    out = subprocess.run(['i686-w64-mingw32-nm', path], capture_output=True, text=True, check=True).stdout
    exports = {}
    for line in out.splitlines():
        m = re.match(r'^[0-9a-f]+ T _(\w+?)(?:@(\d+))?$', line.strip())
        if m:
            exports[m.group(1)] = int(m.group(2)) if m.group(2) else None
    return exports


def structures_md(structs, used):
    out = ['# Structures used by the catalogue', '',
           'Every structure that a declaration in `32bitapi.txt` passes (`ref RECT lpRect`) is defined',
           'here, generated from the fields of Microsoft\'s Win32 metadata with the catalogue\'s member',
           'types. Each block is a PowerBuilder source file: save it as `<name>.srs` and import it into a',
           'library, or paste its members into the Structure painter. Define them in the order given, as',
           'a structure comes after the structures it contains.',
           '',
           'Member types: DWORD, UINT and handles `ulong`; LONG and INT `long`; BOOL `long` (0 is FALSE);',
           'WORD `uint`; SHORT `int`; BYTE and BOOLEAN `byte`; 64-bit numbers `longlong`; WCHAR arrays',
           '`character` arrays; a pointer to a string `string` (PowerBuilder passes the address of the',
           'text); every other pointer `ulong`. A union is written as its largest member. A member named',
           'like a PowerScript reserved word or datatype carries a trailing underscore (`type_`).',
           '',
           'Layout: PowerBuilder (12.6 and later) lays out a structure passed to an external function as',
           'Windows does by default, each member on a multiple of the smaller of its own size and 8 bytes.',
           'The few structures Windows packs on 1-byte boundaries (the shell\'s structures on 32-bit',
           'Windows) say "packing 1": the declarations that pass them end in `progma_pack(1)`, which tells',
           'PowerBuilder to lay out that call\'s structures without padding. The size given is the size on',
           '32-bit Windows; a test compiles each layout against the Windows headers.', '']
    for name in structs.order:
        if name not in used:
            continue
        members, pack, size, align = structs.defs[name]
        out.append('**%s**: %d bytes, packing %d%s' % (
            name, size, pack, '; declarations that pass it end in `progma_pack(1)`.' if pack == 1 else '.'))
        out.append('')
        out.append('```')
        out.append('$PBExportHeader$%s.srs' % name.lower())
        out.append('global type %s from structure' % name)
        for m in members:
            cpath = '.'.join(m.cpath)
            if m.cpath == ['(bit fields)']:
                cpath = '(bit fields)'
            note = '' if cpath == m.name else '\t// C: %s' % cpath
            out.append('\t%s\t%s%s%s' % (m.pbtype, m.name, '[%d]' % m.count if m.count > 1 else '', note))
        out.append('end type')
        out.append('```')
        out.append('')
    return '\n'.join(out)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == '--extract':
        make_extract(sys.argv[2])
    elif len(sys.argv) != 1:
        sys.exit(__doc__)
    meta = Meta()
    structs = Structures(meta)
    lines, dropped, libs = {}, {}, {}
    for section_dll, names in read_candidates():
        for base in names:
            if base in NOT_FUNCTIONS:
                dropped[base] = NOT_FUNCTIONS[base]
                continue
            meta_name = next((n for n in spellings(base) if n in meta.functions), None)
            if meta_name is None:
                dropped[base] = 'not in Microsoft\'s metadata nor written by hand here'
                continue
            f = meta.functions[meta_name]
            dll = section_dll.lower()
            lib = IMPORT_LIBRARY.get(dll, dll.rsplit('.', 1)[0])
            if lib not in libs:
                libs[lib] = run_nm(lib)
            exports = libs[lib]
            if exports is None:
                dropped[base] = 'no import library lib%s.a' % lib
                continue
            # psapi.dll exports under its own names what the metadata describes under the
            # kernel32 names (K32EnumProcesses); a DLL may also export what the metadata puts in
            # another one (version.dll's VerLanguageNameW, which kernel32 has too).
            export = meta_name[3:] if meta_name.startswith('K32') and meta_name[3:] in exports else meta_name
            meta_dll = DLL_OF_API_SET.get(f['DllImport'].lower(), f['DllImport'].lower())
            if meta_dll != dll and export not in exports:
                dropped[base] = 'the metadata puts it in %s, not %s' % (meta_dll, section_dll)
                continue
            if export not in exports and export not in BEYOND_IMPORT_LIBRARY:
                dropped[base] = '%s does not export %s' % (dll, export)
                continue
            if export.endswith('A') and export[:-1] + 'W' in exports:
                dropped[base] = 'only the ANSI %s is described' % export
                continue
            if export.lower() in lines:
                continue
            try:
                # A psapi function the metadata describes under its kernel32 name keeps its
                # psapi name: that is what psapi.dll exports.
                f2 = dict(f)
                meta.functions[export] = f2
                line = declaration(meta, structs, export, export, dll, exports.get(export))
            except ValueError as e:
                dropped[base] = str(e)
                continue
            lines[export.lower()] = line
    used = set()

    def mark(n):
        if n in used or n not in structs.defs:
            return
        used.add(n)
        for m in structs.defs[n][0]:
            if m.struct:
                mark(m.struct)
    for line in lines.values():
        for m in re.finditer(r'ref (\w+) ', line):
            mark(m.group(1))
    with open(os.path.join(ROOT, '32bitapi.txt'), 'wb') as out:
        for k in sorted(lines, key=lambda k: re.search(r' (\w+)\(', lines[k]).group(1).lower()):
            out.write(lines[k].encode('utf-8') + b'\r\n')
    with open(os.path.join(ROOT, 'docs', 'structures.md'), 'w', encoding='utf-8', newline='\n') as out:
        out.write(structures_md(structs, used))
    decisions = {
        'NullByValue': sorted('%s.%s' % k for k in NULL_BY_VALUE),
        'RefThoughOptional': sorted('%s.%s' % k for k in REF_THOUGH_OPTIONAL),
        'AlwaysNullStructures': sorted(ALWAYS_NULL_STRUCTS),
        'StructureNames': STRUCT_NAMES,
        'ArrayArguments': sorted('%s.%s' % k for k in ARRAY_ARGS),
        'ArgumentOverrides': {'%s.%s' % k: v[0] for k, v in sorted(ARG_OVERRIDES.items())},
        'BoolReturnsLong': BOOL_RETURNS_LONG,
        'StringReturns': STRING_RETURNS,
        'BeyondImportLibrary': sorted(BEYOND_IMPORT_LIBRARY),
        'HandWritten': {n: {'DllImport': v[0], 'ReturnType': v[1], 'Params': v[2]} for n, v in HAND_FUNCTIONS.items()},
        'HandTypes': HAND_TYPES,
        'Dropped': dict(sorted(dropped.items())),
    }
    with open(DECISIONS, 'w', encoding='utf-8', newline='\n') as out:
        json.dump(decisions, out, indent=1, sort_keys=False)
        out.write('\n')
    for base, why in sorted(dropped.items()):
        print('left out %s: %s' % (base, why), file=sys.stderr)
    print('%d declarations, %d structures, %d candidates left out' % (len(lines), len(used), len(dropped)),
          file=sys.stderr)


if __name__ == '__main__':
    main()
