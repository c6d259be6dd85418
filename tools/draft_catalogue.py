#!/usr/bin/env python3
"""Drafts 32bitapi.txt from tools/candidates.txt.

For every candidate it picks the export (the W form where the library has one), reads
the C prototype from the mingw-w64 headers, maps each C type to its PowerBuilder type,
and keeps the declaration only when its arguments fill exactly the bytes that the
stdcall export's decoration (Name@N) says. What it leaves out, and why, goes to stderr.

    tools/draft_catalogue.py > 32bitapi.txt.new

Needs the Debian packages mingw-w64-i686-dev and binutils-mingw-w64-i686. The file it
writes is a draft: the shipped 32bitapi.txt is checked line by line by the
tst_catalogue test, which is what keeps it honest after hand edits.
"""
import glob
import os
import re
import subprocess
import sys

HEADERS = '/usr/share/mingw-w64/include'
LIBS = '/usr/i686-w64-mingw32/lib'
HERE = os.path.dirname(os.path.abspath(__file__))

PB_RESERVED = set('''alias and autoinstantiate call case catch choose close commit connect constant
continue create cursor declare delete describe descriptor destroy disconnect do dynamic else elseif
end enumerated event execute exit external false fetch finally first for forward from function global
goto halt if immediate indirect insert into intrinsic is last library loop namespace native next not
of on open or parent post prepare prior private privateread privatewrite procedure protected
protectedread protectedwrite prototypes public readonly ref return rollback rpcfunc select
selectkeyword shared static step subroutine super system systemread systemwrite then this throw
throws to trigger true try type until update updateblob using variables while with within xor'''.split())

# Structures passed by reference under their own PowerBuilder definition (docs/structures.md).
STRUCTS = {'RECT', 'POINT', 'SIZE', 'SYSTEMTIME', 'FILETIME', 'MSG', 'WINDOWPLACEMENT',
           'MEMORYSTATUSEX', 'SYSTEM_INFO', 'WIN32_FIND_DATAW', 'PROCESS_INFORMATION',
           'STARTUPINFOW', 'GUID', 'OSVERSIONINFOEXW'}
STRUCT_ALIASES = {'CLSID': 'GUID', 'IID': 'GUID', 'KNOWNFOLDERID': 'GUID', 'FMTID': 'GUID',
                  'OSVERSIONINFOW': None, 'POINTL': 'POINT', 'RECTL': 'RECT', 'SIZEL': 'SIZE'}

# Data buffers that PowerBuilder passes best as a blob by reference: (function, argument).
BLOB_BUFFERS = {('ReadFile', 'lpBuffer'), ('WriteFile', 'lpBuffer'), ('InternetReadFile', 'lpBuffer'),
                ('InternetWriteFile', 'lpBuffer'), ('ReadProcessMemory', 'lpBuffer'),
                ('WriteProcessMemory', 'lpBuffer'), ('GetFileVersionInfoW', 'lpData'),
                ('VerQueryValueW', 'pBlock'), ('PeekNamedPipe', 'lpBuffer'), ('WritePrinter', 'pBuf'),
                ('CryptGenRandom', 'pbBuffer'), ('CryptHashData', 'pbData')}

# Exports the headers declare only as macros of the C library; written out here.
HAND_WRITTEN = {
    'RtlMoveMemory': 'SUBROUTINE RtlMoveMemory(ulong Destination, ulong Source, ulong Length) LIBRARY "kernel32.dll"',
    'RtlZeroMemory': 'SUBROUTINE RtlZeroMemory(ulong Destination, ulong Length) LIBRARY "kernel32.dll"',
    'RtlFillMemory': 'SUBROUTINE RtlFillMemory(ulong Destination, ulong Length, byte Fill) LIBRARY "kernel32.dll"',
}

SCALARS = {
    'boolean': 'BOOL WINBOOL BOOLEAN',
    'ulong': 'DWORD UINT ULONG COLORREF ACCESS_MASK REGSAM LCID LCTYPE CALID CALTYPE SECURITY_INFORMATION '
             'EXECUTION_STATE DWORD_PTR UINT_PTR ULONG_PTR SIZE_T WPARAM MCIERROR MCIDEVICEID MMRESULT '
             'FOURCC u_long LGRPID GEOID NLS_FUNCTION SOCKET u_int GROUP SERVICE_STATUS_HANDLE unsigned '
             'ALG_ID DWORD32 UINT32 ULONG32 HCRYPTPROV HCRYPTHASH HCRYPTKEY SC_HANDLE SC_LOCK REGCLS '
             'GEOCLASS GEOTYPE SHSTOCKICONID KNOWN_FOLDER_FLAG COINIT '
             'ASSOCSTR ASSOCF URLIS OS LOGICAL_PROCESSOR_RELATIONSHIP TOKEN_INFORMATION_CLASS '
             'SECURITY_IMPERSONATION_LEVEL TOKEN_TYPE SID_NAME_USE COMPUTER_NAME_FORMAT GET_FILEEX_INFO_LEVELS '
             'FINDEX_INFO_LEVELS FINDEX_SEARCH_OPS MONITOR_DPI_TYPE '
             'INTERNET_SCHEME SFGAOF STIF_FLAGS WSAEVENT in_addr IN_ADDR',
    'long': 'INT int LONG long LPARAM LRESULT INT_PTR LONG_PTR HRESULT LSTATUS NTSTATUS HFILE INT32 LONG32 '
            'signed HALF_PTR SSIZE_T socklen_t',
    'uint': 'WORD USHORT u_short ATOM LANGID WCHAR INTERNET_PORT CLIPFORMAT wchar_t',
    'int': 'SHORT short',
    'byte': 'BYTE UCHAR u_char CHAR char',
    'longlong': 'LONGLONG ULONGLONG DWORD64 DWORDLONG LARGE_INTEGER ULARGE_INTEGER INT64 UINT64 __int64 ULONG64 LONG64',
    'double': 'double DOUBLE DATE',
    'real': 'float FLOAT',
}
SCALAR = {c: pb for pb, names in SCALARS.items() for c in names.split()}

POINTER_TO = {  # pointer-to-scalar typedefs, by the scalar they point to
    'ulong': 'LPDWORD PDWORD PULONG LPUINT PUINT PDWORD_PTR PULONG_PTR PSIZE_T LPCOLORREF PUINT_PTR '
             'LPLCID PLCID PSECURITY_INFORMATION PACCESS_MASK LPWPARAM',
    'long': 'LPLONG PLONG LPINT PINT PLONG_PTR PINT_PTR PHRESULT LPLPARAM LRESULT_PTR',
    'boolean': 'LPBOOL PBOOL PBOOLEAN',
    'uint': 'LPWORD PWORD PUSHORT LPATOM PLANGID',
    'longlong': 'PLARGE_INTEGER PULARGE_INTEGER PLONGLONG PULONGLONG PDWORD64 PDWORDLONG',
    'blob': 'LPBYTE PBYTE PUCHAR',
}
POINTER = {c: pb for pb, names in POINTER_TO.items() for c in names.split()}

WIDE_IN = {'LPCWSTR', 'PCWSTR', 'LPCOLESTR', 'PCZZWSTR', 'PCNZWCH', 'LPCWCH', 'PCWCH', 'LPCUWSTR'}
WIDE_OUT = {'LPWSTR', 'PWSTR', 'LPOLESTR', 'PZZWSTR', 'LPWCH', 'PWCH', 'PNZWCH', 'LPUWSTR'}
ANSI_IN = {'LPCSTR', 'PCSTR', 'PCZZSTR', 'LPCCH', 'PCCH', 'PCNZCH'}
ANSI_OUT = {'LPSTR', 'PSTR', 'PZZSTR', 'LPCH', 'PCH', 'PNZCH'}

STRIP = re.compile(r'\b(?:_In_|_Out_|_Inout_|_In_opt_|_Out_opt_|_Inout_opt_|_Reserved_|_Frees_ptr_|'
                   r'_Frees_ptr_opt_|_Outptr_|_Outptr_opt_|_Outptr_result_maybenull_|_Deref_out_|'
                   r'_Post_invalid_|_Pre_maybenull_|_Post_valid_|_Ret_maybenull_|_Success_|'
                   r'_When_|_At_|_Out_writes_[a-z_]*|_In_reads_[a-z_]*|_Inout_updates_[a-z_]*|'
                   r'_Out_writes_bytes_[a-z_]*|_In_reads_bytes_[a-z_]*|_Field_size_[a-z_]*|_Printf_format_string_|'
                   r'__in|__out|__inout|__in_opt|__out_opt|__inout_opt|__reserved|__in_ecount|'
                   r'__out_ecount|__in_bcount|__out_bcount|__deref_out|__callback|'
                   r'IN|OUT|OPTIONAL|CONST|const|FAR|NEAR|far|near|UNALIGNED|__RPC_FAR|struct|enum|'
                   r'volatile|__unaligned|register|_Null_terminated_|_NullNull_terminated_)\b(?:\s*\([^()]*(?:\([^()]*\))*[^()]*\))?')


def run_nm(lib):
    out = subprocess.run(['i686-w64-mingw32-nm', os.path.join(LIBS, 'lib%s.a' % lib)],
                         capture_output=True, text=True, check=True).stdout
    exports = {}
    for line in out.splitlines():
        m = re.match(r'^[0-9a-f]+ T _(\w+?)(?:@(\d+))?$', line.strip())
        if m:
            exports[m.group(1)] = int(m.group(2)) if m.group(2) else None
    return exports


def load_prototypes():
    protos = {}
    for path in sorted(glob.glob(os.path.join(HEADERS, '*.h'))):
        text = open(path, encoding='latin-1').read()
        text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
        text = re.sub(r'//[^\n]*', ' ', text)
        text = re.sub(r'\\\n', ' ', text)
        text = re.sub(r'^\s*#[^\n]*', ' ', text, flags=re.M)
        text = re.sub(r'\b(STDAPI|WINOLEAPI|SHSTDAPI|LWSTDAPI|INTERNETAPI|URLCACHEAPI|SHDOCAPI|WINOLEAUTAPI|SHFOLDERAPI)_\s*\(([^)]*)\)', r' \2 WINAPI ', text)
        text = re.sub(r'\b(STDAPI|WINOLEAPI|SHSTDAPI|LWSTDAPI|INTERNETAPI|URLCACHEAPI|SHDOCAPI|WINOLEAUTAPI|SHFOLDERAPI)\b', ' HRESULT WINAPI ', text)
        text = re.sub(r'\bBOOLAPI\b', ' WINBOOL WINAPI ', text)
        text = re.sub(r'\b(APIENTRY|WSAAPI|PASCAL|__stdcall|NTAPI|CALLBACK|STDAPICALLTYPE|WINAPI)\b', ' WINAPI ', text)
        text = re.sub(r'\b(WINBASEAPI|WINUSERAPI|WINGDIAPI|WINADVAPI|WINCOMMDLGAPI|WINMMAPI|WINSPOOLAPI|'
                      r'WINSOCK_API_LINKAGE|DECLSPEC_IMPORT|EXTERN_C|DECLSPEC_NORETURN|WINIMPM|WINCRYPT32API|'
                      r'WINSHELLAPI|__declspec\s*\(\s*\w+\s*\)|DECLSPEC_DEPRECATED|__MINGW_ATTRIB_\w+|'
                      r'extern|"C"|WINPATHCCHAPI|PSAPI_\w+|SHDOCAPI|LWSTDAPIV)\b', ' ', text)
        for stmt in re.split(r'[;{}]', text):
            m = re.search(r'^(.*?)\bWINAPI\s+(\w+)\s*\((.*)\)\s*$', stmt, flags=re.S)
            if not m or m.group(2) in protos:
                continue
            # The return type is the run of words just before WINAPI; anything before
            # it belongs to macro calls that end in no semicolon.
            tokens = re.findall(r'\w+|\*|[^\w\s*]', m.group(1))
            ret = []
            while tokens and re.fullmatch(r'\w+|\*', tokens[-1]):
                ret.insert(0, tokens.pop())
            if not ret or 'typedef' in ret:
                continue
            if tokens and tokens[-1] == '(':
                continue  # a function pointer type such as (WINAPI *PFN)
            while len(ret) > 1 and ret[0] in ('__MINGW_TYPEDEF_AW', 'static', 'inline', '__inline', '__CRT_INLINE'):
                ret.pop(0)
            ret = ' '.join(ret)
            protos[m.group(2)] = (ret, m.group(3))
    return protos


def split_params(params):
    out, depth, cur = [], 0, ''
    for ch in params:
        if ch == '(':
            depth += 1
        elif ch == ')':
            depth -= 1
        if ch == ',' and depth == 0:
            out.append(cur)
            cur = ''
        else:
            cur += ch
    out.append(cur)
    return [p.strip() for p in out]


def parse_param(text):
    """(type words, stars, name, const) of one C parameter."""
    const = re.search(r'\b(?:const|CONST)\b', text) is not None
    text = STRIP.sub(' ', text)
    text = re.sub(r'\[\s*\w*\s*\]', '*', text)
    text = text.replace('*', ' * ').replace('&', ' * ')
    words = text.split()
    stars = words.count('*')
    words = [w for w in words if w != '*']
    name = None
    if len(words) >= 2:
        name = words[-1]
        words = words[:-1]
    return words, stars, name, const


def struct_name(t):
    t = STRUCT_ALIASES.get(t, t)
    if t is None:
        return None
    return t if t in STRUCTS else None


def map_type(words, stars, as_return=False, const=False):
    """PowerBuilder (type, by_ref, encoding) for a C type, or None when it has none."""
    words = [{'VOID': 'void', '__LONG32': 'LONG'}.get(w, w) for w in words if w not in ('signed',)]
    if words == ['unsigned', 'LONG']:
        words = ['ULONG']
    if words == ['unsigned', 'long'] or words == ['unsigned', 'int'] or words == ['unsigned']:
        words = ['ULONG']
    if words == ['unsigned', 'short']:
        words = ['USHORT']
    if words == ['unsigned', 'char']:
        words = ['UCHAR']
    if len(words) != 1:
        return None
    t = words[0]
    if t in ('REFCLSID', 'REFIID', 'REFGUID', 'REFKNOWNFOLDERID', 'REFFMTID', 'LPGUID', 'LPCLSID', 'LPIID', 'GUID*'):
        return None if stars else ('GUID', True, None)
    if stars == 0:
        if struct_name(t) == 'POINT':
            return ('POINT-BYVAL', False, None) if not as_return else None
        if t == 'void':
            return ('void', False, None) if as_return else None
        if t in WIDE_IN:
            return ('string', False, 'w')
        if t in WIDE_OUT:
            return ('string', not as_return, 'w')
        if t in ANSI_IN:
            return ('string', False, 'a')
        if t in ANSI_OUT:
            return ('string', not as_return, 'a')
        if t in SCALAR:
            return (SCALAR[t], False, None)
        if t in POINTER:
            return ('ulong', False, None) if as_return else (POINTER[t], True, None)
        if re.fullmatch(r'H[A-Z0-9_]+', t) or t in ('SOCKET', 'PSID', 'LPUNKNOWN', 'HANDLE'):
            return ('ulong', False, None)
        if re.fullmatch(r'(LP|P)H[A-Z0-9_]+', t):
            return ('ulong', False, None) if as_return else ('ulong', True, None)
        if re.search(r'(PROC|Proc|ROUTINE|CALLBACK|FUNC|FNC)W?$', t) or t.startswith('LPFN') or t.startswith('PFN'):
            return ('ulong', False, None)
        if t in ('LPVOID', 'PVOID', 'LPCVOID', 'PCVOID', 'LPCITEMIDLIST', 'LPITEMIDLIST', 'PCIDLIST_ABSOLUTE',
                 'PIDLIST_ABSOLUTE', 'PCUIDLIST_RELATIVE', 'PIDLIST_RELATIVE', 'LPSTREAM', 'LPSTORAGE',
                 'LPDATAOBJECT', 'LPDROPTARGET', 'LPDROPSOURCE', 'LPMALLOC', 'LPSHELLFOLDER', 'PSECURITY_DESCRIPTOR',
                 'LPOVERLAPPED', 'LPSECURITY_ATTRIBUTES', 'PSECURITY_ATTRIBUTES', 'LPCWSAPROTOCOL_INFOW',
                 'LPWSABUF', 'LPWSAOVERLAPPED', 'LPWSAOVERLAPPED_COMPLETION_ROUTINE', 'LPCLASSFACTORY',
                 'LPMONIKER', 'LPBC', 'LPRUNNINGOBJECTTABLE', 'LPOLECLIENTSITE', 'LPPICTURE'):
            return ('ulong', False, None)
        m = re.fullmatch(r'(?:LPC|PC|LP|P)([A-Z0-9_]+)', t)
        if m:
            s = struct_name(m.group(1))
            if s and not as_return:
                return (s, True, None)
            if m.group(1) in SCALAR or m.group(1) in STRUCTS or m.group(1) + 'W' in STRUCTS or re.fullmatch(r'[A-Z0-9_]+', m.group(1)):
                return ('ulong', False, None)
        s = struct_name(t)
        if s == 'POINT' and not as_return:
            return ('POINT-BYVAL', False, None)
        return None
    if stars == 1:
        if t in ('WCHAR', 'wchar_t', 'OLECHAR'):
            return ('string', not as_return and not const, 'w')
        if t in ('char', 'CHAR'):
            return ('string', not as_return and not const, 'a')
        if t == 'void' or t == 'VOID':
            return ('ulong', False, None)
        if as_return:
            return ('ulong', False, None)
        if t in SCALAR:
            pb = SCALAR[t]
            return ('blob' if pb == 'byte' else pb, True, None)
        s = struct_name(t)
        if s:
            return (s, True, None)
        if re.fullmatch(r'H[A-Z0-9_]+', t) or t in WIDE_IN | WIDE_OUT | ANSI_IN | ANSI_OUT or t in (
                'LPVOID', 'PVOID', 'PSID', 'LPITEMIDLIST', 'PIDLIST_ABSOLUTE', 'LPUNKNOWN', 'LPMALLOC',
                'LPSTREAM', 'LPSHELLFOLDER', 'PSECURITY_DESCRIPTOR', 'LPSTORAGE') or \
                re.fullmatch(r'(LP|P)[A-Z0-9_]+', t) or re.fullmatch(r'I[A-Z]\w+', t):
            return ('ulong', True, None)
        if re.fullmatch(r'[A-Za-z_]\w*', t):
            return ('ulong', False, None)  # a structure this catalogue does not define: its address
        return None
    if stars == 2:
        return ('ulong', True, None) if not as_return else ('ulong', False, None)
    return None


def pb_declaration(name, dll, proto, nbytes):
    ret_text, params_text = proto
    rwords, rstars, _, _ = parse_param(ret_text + ' x')
    ret = map_type(rwords, rstars, as_return=True)
    if ret is None:
        return None, 'return type %r' % ret_text
    encodings = {ret[2]} - {None}
    args = []
    ps = split_params(params_text)
    if ps == ['void'] or ps == ['VOID'] or ps == ['']:
        ps = []
    used = set()
    for i, p in enumerate(ps):
        if p.strip() == '...':
            return None, 'variable arguments'
        words, stars, pname, const = parse_param(p)
        if pname is None or not re.fullmatch(r'[A-Za-z_]\w*', pname):
            pname = 'unnamedParam%d' % (i + 1)  # as Microsoft's reference names them
        mapped = map_type(words, stars, const=const)
        if mapped is None:
            return None, 'argument %r' % p
        pbtype, byref, enc = mapped
        if (name, pname) in BLOB_BUFFERS:
            pbtype, byref, enc = 'blob', True, None
        if byref and 'reserved' in pname.lower():
            pbtype, byref, enc = 'ulong', False, None  # must be NULL, which a reference cannot be
        if enc:
            encodings.add(enc)
        if pname.lower() in PB_RESERVED:
            pname += '_'
        if pname.startswith('_'):
            pname = 'p' + pname
        if pname.lower() in used:
            pname += str(i + 1)
        used.add(pname.lower())
        if pbtype == 'POINT-BYVAL':
            args.append('long %sX' % pname)
            args.append('long %sY' % pname)
            continue
        args.append((('ref ' if byref else '') + pbtype + ' ' + pname, enc))
    if len(encodings) > 1:
        # Unicode strings stay strings; the ANSI side is bytes, which a blob carries.
        # An optional default character is mostly NULL, which only an address can be.
        args = [(('ulong ' if 'default' in a.lower() else 'ref blob ') + a.split()[-1], None) if enc == 'a'
                else (a, enc) for a, enc in args]
        encodings = {'w'}
    args = [a if isinstance(a, str) else a[0] for a in args]
    size = sum(4 if a.startswith('ref ') else (8 if a.split()[0] in ('longlong', 'double') else 4) for a in args)
    if nbytes is None:
        return None, 'not a stdcall export'
    if size != nbytes:
        return None, 'arguments fill %d bytes, the export takes %d' % (size, nbytes)
    head = 'SUBROUTINE %s' % name if ret[0] == 'void' else 'FUNCTION %s %s' % (ret[0], name)
    line = '%s(%s) LIBRARY "%s"' % (head, ', '.join(args), dll)
    if 'a' in encodings:
        line += ' ALIAS FOR "%s;ansi"' % name
    return line, None


def main():
    sections = []
    for raw in open(os.path.join(HERE, 'candidates.txt')):
        raw = raw.split('#', 1)[0].strip()
        if not raw:
            continue
        m = re.fullmatch(r'\[(.+)\]', raw)
        if m:
            sections.append((m.group(1), []))
        else:
            sections[-1][1].extend(raw.split())
    protos = load_prototypes()
    lines, seen = {}, set()
    for dll, names in sections:
        lib = dll.rsplit('.', 1)[0]
        exports = run_nm(lib)
        for base in names:
            for name in (base + 'W', base, base + 'A'):
                if name in exports:
                    break
            else:
                print('%s: %s is not exported' % (dll, base), file=sys.stderr)
                continue
            if name.lower() in seen:
                continue
            if name in HAND_WRITTEN:
                seen.add(name.lower())
                lines[name.lower()] = HAND_WRITTEN[name]
                continue
            if name not in protos:
                print('%s: no prototype for %s' % (dll, name), file=sys.stderr)
                continue
            line, why = pb_declaration(name, dll, protos[name], exports[name])
            if line is None:
                print('%s: %s left out: %s' % (dll, name, why), file=sys.stderr)
                continue
            seen.add(name.lower())
            lines[name.lower()] = line
    out = sys.stdout.buffer
    for key in sorted(lines):
        out.write(lines[key].encode('utf-8') + b'\r\n')
    print('%d declarations' % len(lines), file=sys.stderr)


if __name__ == '__main__':
    main()
