#!/usr/bin/python3
"""Reads a built quorvel.exe as Windows' loader and Explorer would and checks what a user
relies on without ever seeing it: that it starts on a bare Windows (system DLLs only, GUI
subsystem, the right machine), that it carries no debug data, and that its icon, version
record and manifest are the ones the project sets.

Usage: pe_check.py --machine AMD64|I386 --version M.N.P.T --display-version M.NN
                   --manifest <quorvel.manifest> [--damaged] <quorvel.exe>

With --damaged, the same checks read damaged copies of the executable instead, one fault
at a time, and each copy must fail the check meant to catch its fault: a check that
cannot fail proves nothing. Runs on the host with Debian's python3-pefile.
"""
import argparse
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

try:
    import pefile
except ImportError:
    sys.exit("pe_check: needs Debian's python3-pefile, for /usr/bin/python3")

# What the executable may import. Only what mingw-w64's static build really uses, all of
# it part of every Windows: msvcrt.dll is the C runtime that Debian's mingw-w64
# links against (a UCRT toolchain would bring api-ms-win-crt-* and ucrtbase.dll instead).
ALLOWED_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll"}
# The toolchain's own runtime, which a user's Windows does not have: it must be linked in.
TOOLCHAIN_RUNTIME = re.compile(r"^(libstdc\+\+|libgcc|libwinpthread|libssp|libatomic)", re.I)

LANGUAGE = 0x0804  # Chinese (PRC), the language of the program's users
CODE_PAGE = 1200  # the strings of the version record are UTF-16
ICON_GROUP = "IDI_ICON1"  # the name the window loads its icon by
ICON_SIZES = (16, 32, 48)
ICON_BITS = 4  # the 16 colours of the standard Windows palette, with a transparency mask
COMMON_CONTROLS_TOKEN = "6595b64144ccf1df"
LICENSE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "LICENSE")

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
TYPE_NAMES = {RT_ICON: "RT_ICON", RT_GROUP_ICON: "RT_GROUP_ICON", RT_VERSION: "RT_VERSION",
              RT_MANIFEST: "RT_MANIFEST"}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
DPI_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
DPI_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


class Failed(Exception):
    pass


def need(condition, message):
    if not condition:
        raise Failed(message)


class Executable:
    """The parsed executable and its resources, keyed by (type, name or id)."""

    def __init__(self, data):
        self.data = data
        self.pe = pefile.PE(data=data, fast_load=True)
        self.pe.parse_data_directories(directories=[
            pefile.DIRECTORY_ENTRY[name] for name in
            ("IMAGE_DIRECTORY_ENTRY_IMPORT", "IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT",
             "IMAGE_DIRECTORY_ENTRY_RESOURCE")])
        self.resources = {}
        root = getattr(self.pe, "DIRECTORY_ENTRY_RESOURCE", None)
        for kind in root.entries if root else []:
            for item in kind.directory.entries:
                key = (kind.id if kind.name is None else str(kind.name),
                       item.id if item.name is None else str(item.name))
                for language in item.directory.entries:
                    start = self.pe.get_offset_from_rva(language.data.struct.OffsetToData)
                    blob = data[start:start + language.data.struct.Size]
                    self.resources.setdefault(key, []).append((language.id, blob, language))

    def resource(self, kind, name):
        found = self.resources.get((kind, name))
        need(found, f"no {TYPE_NAMES.get(kind, kind)} resource {name!r}")
        need(len(found) == 1, f"{TYPE_NAMES.get(kind, kind)} {name!r} is there in "
             f"{len(found)} languages: {', '.join(hex(lang) for lang, _, _ in found)}")
        return found[0][1]

    def imported_dlls(self):
        dlls = []
        for attribute in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
            for entry in getattr(self.pe, attribute, []):
                dlls.append((entry.dll.decode("ascii", "replace"), len(entry.imports)))
        return dlls


CHECKS = []


def check(name):
    def register(function):
        CHECKS.append((name, function))
        return function
    return register


@check("imports")
def check_imports(exe, options):
    dlls = exe.imported_dlls()
    need(dlls, "imports nothing at all: the import table was not read")
    runtime = [dll for dll, _ in dlls if TOOLCHAIN_RUNTIME.match(dll)]
    need(not runtime, f"needs the toolchain's runtime {', '.join(runtime)}: link it in statically")
    foreign = [dll for dll, _ in dlls if dll.lower() not in ALLOWED_DLLS]
    need(not foreign, f"imports {', '.join(foreign)}, not among the system DLLs "
         f"{', '.join(sorted(ALLOWED_DLLS))}")
    return ", ".join(f"{dll} ({count})" for dll, count in dlls)


@check("machine")
def check_machine(exe, options):
    machine = exe.pe.FILE_HEADER.Machine
    expected = pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_" + options.machine]
    need(machine == expected, f"machine {pefile.MACHINE_TYPE.get(machine, hex(machine))}, "
         f"not IMAGE_FILE_MACHINE_{options.machine}")
    magic = exe.pe.OPTIONAL_HEADER.Magic
    wanted = pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS if options.machine == "AMD64" else pefile.OPTIONAL_HEADER_MAGIC_PE
    need(magic == wanted, f"optional header magic {magic:#x}, not {wanted:#x}")
    return options.machine


@check("subsystem")
def check_subsystem(exe, options):
    subsystem = exe.pe.OPTIONAL_HEADER.Subsystem
    need(subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
         f"subsystem {pefile.SUBSYSTEM_TYPE.get(subsystem, subsystem)}: a console would open beside the window")
    return "WINDOWS_GUI"


@check("stripped")
def check_stripped(exe, options):
    header = exe.pe.FILE_HEADER
    need(header.PointerToSymbolTable == 0 and header.NumberOfSymbols == 0,
         f"has a COFF symbol table of {header.NumberOfSymbols} symbols")
    names = [section.Name.rstrip(b"\0").decode("ascii", "replace") for section in exe.pe.sections]
    # A name "/4" stands for a long one in the symbol table's strings, as .debug_info does.
    debug = [name for name in names if name.startswith(".debug") or name.startswith("/")]
    need(not debug, f"has debug sections {', '.join(debug)}")
    return " ".join(names)


@check("resource languages")
def check_languages(exe, options):
    need(exe.resources, "has no resources at all")
    seen = []
    for (kind, name), entries in exe.resources.items():
        for language, _, _ in entries:
            label = f"{TYPE_NAMES.get(kind, kind)} {name}"
            need(language == LANGUAGE, f"{label} is in language {language:#06x}, not {LANGUAGE:#06x}")
            seen.append(label)
    return f"{LANGUAGE:#06x} for all of {', '.join(seen)}"


def icon_image_size(width, bits):
    """Bytes of an icon picture stored as a DIB: header, palette, colours, then the mask."""
    def row(pixels_bits):
        return (pixels_bits + 31) // 32 * 4
    palette = 4 << bits if bits <= 8 else 0
    return 40 + palette + row(width * bits) * width + row(width) * width


@check("icon")
def check_icon(exe, options):
    group = exe.resource(RT_GROUP_ICON, ICON_GROUP)
    need(len(group) >= 6, "the icon group is cut short")
    reserved, kind, count = struct.unpack_from("<HHH", group)
    need(reserved == 0 and kind == 1 and len(group) == 6 + 14 * count, "the icon group's header is damaged")
    pictures = []
    for index in range(count):
        width, height, colours, _, planes, bits, size, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        width, height = width or 256, height or 256
        label = f"picture {ident} ({width} px)"
        image = exe.resource(RT_ICON, ident)
        need(len(image) == size, f"{label} has {len(image)} bytes, the group says {size}")
        need(not image.startswith(b"\x89PNG"), f"{label} is a PNG, not a {1 << ICON_BITS}-colour bitmap")
        header_size, dib_width, dib_height, dib_planes, dib_bits = struct.unpack_from("<IiiHH", image)
        need(header_size == 40 and dib_width == width and dib_height == 2 * height and dib_planes == 1
             and dib_bits == bits, f"{label}: the picture's own header does not match the group's entry")
        need(width == height, f"{label} is {width}x{height}, not square")
        need(bits == ICON_BITS and colours == 1 << ICON_BITS and planes == 1,
             f"{label} has {bits} bits per pixel and {colours} colours, not {ICON_BITS} and {1 << ICON_BITS}")
        need(size == icon_image_size(width, bits), f"{label} has {size} bytes, not the "
             f"{icon_image_size(width, bits)} of a {width} px picture in {bits} bits")
        pictures.append(width)
    missing = [size for size in ICON_SIZES if size not in pictures]
    need(not missing, f"the icon has pictures of {pictures} px, none of {missing}")
    return f"{ICON_GROUP}: " + ", ".join(f"{size} px" for size in pictures) + f" in {ICON_BITS} bpp"


def version_info(exe):
    # pefile reads the version record along with the resources.
    exe.resource(RT_VERSION, 1)
    need(getattr(exe.pe, "VS_FIXEDFILEINFO", None), "the VERSIONINFO resource has no fixed part")
    return exe.pe


@check("version numbers")
def check_version_numbers(exe, options):
    fixed = version_info(exe).VS_FIXEDFILEINFO[0]
    need(fixed.Signature == 0xFEEF04BD, f"the fixed part's signature is {fixed.Signature:#x}")
    parts = [int(part) for part in options.version.split(".")]
    need(len(parts) == 4, f"--version {options.version} has not four parts")
    most, least = parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]

    def shown(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    for label, ms, ls in (("FILEVERSION", fixed.FileVersionMS, fixed.FileVersionLS),
                          ("PRODUCTVERSION", fixed.ProductVersionMS, fixed.ProductVersionLS)):
        need((ms, ls) == (most, least), f"{label} is {shown(ms, ls)}, not {options.version}")
    need(fixed.FileType == 1, f"FILETYPE is {fixed.FileType}, not VFT_APP")
    return f"FILEVERSION and PRODUCTVERSION {options.version}"


def file_info(exe, key):
    blocks = [block for entries in getattr(version_info(exe), "FileInfo", []) for block in entries
              if block.Key == key]
    need(len(blocks) == 1, f"the version record has {len(blocks)} {key.decode()} blocks, not one")
    return blocks[0]


@check("version strings")
def check_version_strings(exe, options):
    tables = file_info(exe, b"StringFileInfo").StringTable
    block = f"{LANGUAGE:04X}{CODE_PAGE:04X}"
    keys = [table.LangID.decode("ascii", "replace") for table in tables]
    need(keys == [block] or keys == [block.lower()], f"the string blocks are {keys}, not [{block!r}]")
    strings = tables[0].entries
    for name in ("FileVersion", "ProductVersion"):
        value = strings.get(name.encode())
        need(value is not None, f"block {block} has no {name}")
        need(value == options.display_version.encode(),
             f"{name} is {value.decode('utf-8', 'replace')!r}, not {options.display_version!r}")
    # Explorer's Details tab shows it; it must say what LICENSE says.
    with open(LICENSE, encoding="utf-8") as source:
        copyright = next((line.strip() for line in source if line.startswith("Copyright ")), None)
    need(copyright, f"{LICENSE} has no copyright line")
    value = strings.get(b"LegalCopyright")
    need(value is not None, f"block {block} has no LegalCopyright")
    need(value == copyright.encode(), f"LegalCopyright is {value.decode('utf-8', 'replace')!r}, not {copyright!r}")
    return (f"block {block}: FileVersion and ProductVersion {options.display_version!r}, "
            f"LegalCopyright {copyright!r}")


@check("version translation")
def check_translation(exe, options):
    variables = [(key.decode("ascii", "replace"), value)
                 for var in file_info(exe, b"VarFileInfo").Var for key, value in var.entry.items()]
    need(variables == [("Translation", f"{LANGUAGE:#06x} {CODE_PAGE:#06x}")],
         f"VarFileInfo holds {variables}, not Translation {LANGUAGE:#06x}, {CODE_PAGE}")
    return f"Translation {LANGUAGE:#06x}, {CODE_PAGE}"


@check("manifest embedded")
def check_manifest_embedded(exe, options):
    # Resource 1 of RT_MANIFEST is the one the loader applies to an executable.
    manifests = [name for kind, name in exe.resources if kind == RT_MANIFEST]
    need(manifests == [1], f"the manifests are {manifests}, not the one resource 1")
    with open(options.manifest, "rb") as source:
        need(exe.resource(RT_MANIFEST, 1) == source.read(), f"the embedded manifest is not {options.manifest}")
    return f"RT_MANIFEST 1 is {options.manifest}"


@check("manifest content")
def check_manifest_content(exe, options):
    text = exe.resource(RT_MANIFEST, 1)
    try:
        root = ET.fromstring(text)
    except ET.ParseError as error:
        raise Failed(f"the manifest is not well-formed XML: {error}")
    controls = [identity.attrib for identity in root.iter(ASM_V1 + "assemblyIdentity")
                if identity.get("name") == "Microsoft.Windows.Common-Controls"]
    need(controls, "the manifest asks for no Microsoft.Windows.Common-Controls")
    need(controls[0].get("version") == "6.0.0.0" and
         controls[0].get("publicKeyToken", "").lower() == COMMON_CONTROLS_TOKEN and
         controls[0].get("processorArchitecture") == "*",
         f"the manifest asks for common controls {controls[0]}, not version 6.0.0.0 of Microsoft's")
    awareness = [element.text or "" for element in root.iter(DPI_2016 + "dpiAwareness")]
    need(len(awareness) == 1 and awareness[0].split(",")[0].strip() == "PerMonitorV2",
         f"dpiAwareness is {awareness}, not PerMonitorV2 first")
    aware = [(element.text or "").strip() for element in root.iter(DPI_2005 + "dpiAware")]
    need(aware == ["true/pm"], f"the older dpiAware is {aware}, not true/pm")
    levels = [element.get("level") for element in root.iter(ASM_V3 + "requestedExecutionLevel")]
    need(levels == ["asInvoker"], f"requestedExecutionLevel is {levels}, not asInvoker")
    return ("Common-Controls 6.0.0.0, "
            f"dpiAwareness {awareness[0].strip()!r}, dpiAware {aware[0]!r}, asInvoker")


def run_checks(data, options, quiet=False):
    """Runs every check on the executable's bytes; returns {name: reason} of those that fail."""
    try:
        exe = Executable(data)
    except pefile.PEFormatError as error:
        if not quiet:
            print(f"FAIL read: not a PE executable: {error}")
        return {"read": str(error)}
    failed = {}
    for name, function in CHECKS:
        try:
            detail = function(exe, options)
            if not quiet:
                print(f"ok   {name}: {detail}")
        except Failed as error:
            failed[name] = str(error)
            if not quiet:
                print(f"FAIL {name}: {error}")
    return failed


# The damaged copies: each function takes the parsed original and a copy of its bytes and
# damages the copy in place; each is registered with the check that must catch it.
DAMAGES = []


def damage(check_name, fault):
    assert check_name in {name for name, _ in CHECKS}, check_name

    def register(function):
        DAMAGES.append((check_name, fault, function))
        return function
    return register


def patch(data, offset, new):
    data[offset:offset + len(new)] = new


def replace_once(data, old, new, where):
    assert len(old) == len(new)
    index = data.find(old)
    need(index >= 0 and data.find(old, index + 1) < 0, f"{old!r} is not there once in {where}")
    patch(data, index, new)


def resource_entry(exe, kind, name=None):
    """The directory entry of a resource type, or of one language of one resource."""
    for kind_entry in exe.pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind_entry.id == kind:
            if name is None:
                return kind_entry
            for item in kind_entry.directory.entries:
                if (item.id if item.name is None else str(item.name)) == name:
                    return item.directory.entries[0]
    raise Failed(f"no resource {TYPE_NAMES.get(kind, kind)} {name}")


@damage("imports", "a DLL of the toolchain's runtime imported")
def import_runtime(exe, data, options):
    entry = max(exe.pe.DIRECTORY_ENTRY_IMPORT, key=lambda entry: len(entry.dll))
    name = b"libgcc_s" + b"_" * (len(entry.dll) - 12) + b".dll"
    patch(data, exe.pe.get_offset_from_rva(entry.struct.Name), name[-len(entry.dll):])


@damage("imports", "a DLL that Windows does not have imported")
def import_foreign(exe, data, options):
    entry = exe.pe.DIRECTORY_ENTRY_IMPORT[0]
    patch(data, exe.pe.get_offset_from_rva(entry.struct.Name), b"Q" + entry.dll[1:])


@damage("machine", "the other machine")
def machine(exe, data, options):
    other = {0x8664: 0x14C, 0x14C: 0x8664}[exe.pe.FILE_HEADER.Machine]
    patch(data, exe.pe.FILE_HEADER.get_file_offset(), struct.pack("<H", other))


@damage("subsystem", "the console subsystem")
def subsystem(exe, data, options):
    header = exe.pe.OPTIONAL_HEADER
    patch(data, header.get_file_offset() + header.__field_offsets__["Subsystem"], struct.pack("<H", 3))


@damage("stripped", "a symbol table left")
def symbols(exe, data, options):
    header = exe.pe.FILE_HEADER
    patch(data, header.get_file_offset() + header.__field_offsets__["NumberOfSymbols"], struct.pack("<I", 7))


@damage("stripped", "a debug section left")
def debug_section(exe, data, options):
    patch(data, exe.pe.sections[-1].get_file_offset(), b".debug_l")


@damage("resource languages", "one picture of the icon in US English")
def language(exe, data, options):
    patch(data, resource_entry(exe, RT_ICON, 1).struct.get_file_offset(), struct.pack("<I", 0x0409))


@damage("icon", "no 16 px picture")
def icon_size(exe, data, options):
    # The group loses its entry of the 16 px picture, the way a one-size .ico makes it.
    record = resource_entry(exe, RT_GROUP_ICON, ICON_GROUP).data.struct
    group = exe.pe.get_offset_from_rva(record.OffsetToData)
    count = struct.unpack_from("<H", data, group + 4)[0]
    entries = [bytes(data[group + 6 + 14 * i:group + 20 + 14 * i]) for i in range(count)]
    kept = [entry for entry in entries if entry[0] != 16]
    need(len(kept) == count - 1, "the group has not one 16 px picture")
    patch(data, group + 4, struct.pack("<H", len(kept)) + b"".join(kept))
    patch(data, record.get_file_offset() + record.__field_offsets__["Size"], struct.pack("<I", 6 + 14 * len(kept)))


@damage("icon", "a picture in 256 colours")
def icon_colours(exe, data, options):
    group = exe.pe.get_offset_from_rva(resource_entry(exe, RT_GROUP_ICON, ICON_GROUP).data.struct.OffsetToData)
    ident = struct.unpack_from("<H", data, group + 6 + 12)[0]
    picture = exe.pe.get_offset_from_rva(resource_entry(exe, RT_ICON, ident).data.struct.OffsetToData)
    patch(data, group + 6 + 6, struct.pack("<H", 8))
    patch(data, picture + 14, struct.pack("<H", 8))


@damage("version numbers", "no VERSIONINFO at all")
def no_version(exe, data, options):
    patch(data, resource_entry(exe, RT_VERSION).struct.get_file_offset(), struct.pack("<I", 0x7FF0))


@damage("version numbers", "FILEVERSION one minor release on")
def file_version(exe, data, options):
    fixed = version_info(exe).VS_FIXEDFILEINFO[0]
    patch(data, fixed.get_file_offset() + fixed.__field_offsets__["FileVersionMS"],
          struct.pack("<I", fixed.FileVersionMS + 1))


@damage("version strings", "the strings in a US English block")
def string_block(exe, data, options):
    replace_once(data, "080404B0".encode("utf-16-le"), "040904B0".encode("utf-16-le"), "the version record")


@damage("version strings", "FileVersion shown as another release")
def display_version(exe, data, options):
    # The value follows its key at the next four-byte boundary.
    value = options.display_version.encode("utf-16-le")
    found = list(re.finditer(re.escape("FileVersion\0".encode("utf-16-le")) + b"(?:\0\0)?" + re.escape(value),
                             bytes(data)))
    need(len(found) == 1, "FileVersion is not there once in the version record")
    patch(data, found[0].end() - 2, "9".encode("utf-16-le"))


@damage("version strings", "no LegalCopyright")
def no_copyright(exe, data, options):
    replace_once(data, "LegalCopyright\0".encode("utf-16-le"), "LegalCopyrigh_\0".encode("utf-16-le"),
                 "the version record")


@damage("version strings", "LegalCopyright of another holder")
def other_copyright(exe, data, options):
    replace_once(data, "Quorvel authors".encode("utf-16-le"), "Quorvel author_".encode("utf-16-le"),
                 "the version record")


@damage("version translation", "Translation to US English")
def translation(exe, data, options):
    replace_once(data, "Translation\0".encode("utf-16-le") + b"\0\0" + struct.pack("<HH", LANGUAGE, CODE_PAGE),
                 "Translation\0".encode("utf-16-le") + b"\0\0" + struct.pack("<HH", 0x0409, CODE_PAGE),
                 "the version record")


@damage("manifest embedded", "no manifest")
def no_manifest(exe, data, options):
    patch(data, resource_entry(exe, RT_MANIFEST).struct.get_file_offset(), struct.pack("<I", 0x7FF1))


@damage("manifest content", "the old common controls")
def old_controls(exe, data, options):
    replace_once(data, b'version="6.0.0.0"', b'version="5.8.0.0"', "the manifest")


@damage("manifest content", "system DPI awareness where Windows has per-monitor v2")
def dpi_awareness(exe, data, options):
    replace_once(data, b">PerMonitorV2,", b">SystemAware ,", "the manifest")


@damage("manifest content", "system DPI awareness on Windows 8.1 to 10 1607")
def dpi_aware(exe, data, options):
    replace_once(data, b">true/pm<", b">true   <", "the manifest")


@damage("manifest embedded", "a manifest other than the program's")
def other_manifest(exe, data, options):
    replace_once(data, b"<description>Quorvel", b"<description>Quorveo", "the manifest")


def run_damaged(data, options):
    """Every damaged copy must fail its check; the undamaged one must pass them all."""
    original = Executable(data)
    wrong = []
    failed = run_checks(data, options, quiet=True)
    if failed:
        wrong.append(f"the undamaged executable already fails {', '.join(failed)}")
    for check_name, fault, function in DAMAGES:
        copy = bytearray(data)
        try:
            function(original, copy, options)
        except Failed as error:
            wrong.append(f"{fault}: could not make the damage: {error}")
            continue
        failed = run_checks(bytes(copy), options, quiet=True)
        if check_name in failed:
            others = [name for name in failed if name != check_name]
            print(f"ok   {fault}: {check_name}: {failed[check_name]}"
                  + (f" (and {', '.join(others)})" if others else ""))
        else:
            wrong.append(f"{fault}: the check {check_name!r} passed it; failed: {', '.join(failed) or 'nothing'}")
    return wrong


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--machine", choices=("AMD64", "I386"), required=True)
    parser.add_argument("--version", required=True, help="PROJECT_VERSION, four parts")
    parser.add_argument("--display-version", required=True, help="QUORVEL_DISPLAY_VERSION")
    parser.add_argument("--manifest", required=True, help="the manifest source")
    parser.add_argument("--damaged", action="store_true", help="prove that each check can fail")
    parser.add_argument("exe")
    options = parser.parse_args()
    with open(options.exe, "rb") as exe:
        data = exe.read()
    if options.damaged:
        wrong = run_damaged(data, options)
        for problem in wrong:
            print(f"FAIL {problem}")
        if wrong:
            return 1
        print(f"PASS: each of {len(DAMAGES)} damaged copies of {options.exe} fails the check meant for it")
        return 0
    failed = run_checks(data, options)
    if failed:
        print(f"FAIL: {options.exe} fails {', '.join(failed)}")
        return 1
    print(f"PASS: {options.exe} passes all {len(CHECKS)} checks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
