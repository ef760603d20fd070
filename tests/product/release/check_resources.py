#!/usr/bin/env python3
"""check_resources.py VERSION_HEADER FILE...

The resources an operator's Windows reads from the product files, read here from the PE images
themselves: every file carries a version resource with the version of app/win/version.h in a
Japanese and an English block (Explorer's properties show it); ZelkL32.exe also carries the
application manifest that asks for common controls 6, runs asInvoker and states its DPI setting.
Prints one line per finding and exits 1 when anything is missing or wrong.
"""
import re
import struct
import sys
import xml.etree.ElementTree as ET

RT_VERSION = 16
RT_MANIFEST = 24
JA, EN = "041104B0", "040904B0"


class Image:
    """The resource tree of a PE image: {(type, name, language): bytes} for numeric ids."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError("not an MZ image")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE header")
        sections, opt_size = struct.unpack_from("<H12xH", d, pe + 6)
        opt = pe + 24
        magic = struct.unpack_from("<H", d, opt)[0]
        dirs = opt + (96 if magic == 0x10B else 112)
        self.rsrc_rva, _ = struct.unpack_from("<II", d, dirs + 2 * 8)
        self.sections = []
        for i in range(sections):
            s = opt + opt_size + 40 * i
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", d, s + 8)
            self.sections.append((va, max(vsize, rawsize), raw))
        self.resources = {}
        if self.rsrc_rva:
            self._walk(0, [])

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError("address %#x lies in no section" % rva)

    def _walk(self, rel, path):
        base = self.offset(self.rsrc_rva)
        named, ids = struct.unpack_from("<HH", self.data, base + rel + 12)
        for i in range(named + ids):
            ident, target = struct.unpack_from("<II", self.data, base + rel + 16 + 8 * i)
            key = ident if not ident & 0x80000000 else "name@%x" % ident
            if target & 0x80000000:
                self._walk(target & 0x7FFFFFFF, path + [key])
            else:
                rva, size = struct.unpack_from("<II", self.data, base + target)
                at = self.offset(rva)
                self.resources[tuple(path + [key])] = self.data[at:at + size]

    def of_type(self, rtype):
        return {k: v for k, v in self.resources.items() if k[0] == rtype}


def read_block(data, at):
    """One node of a version resource: (key, value bytes, value kind, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_at = at + 6
    key_end = key_at
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_at:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + value_size]
    children = []
    child = (value_at + value_size + 3) & ~3
    while child < end:
        node = read_block(data, child)
        children.append(node)
        child = (node[4] + 3) & ~3
    return key, value, kind, children, end


def version_numbers(version):
    m = re.fullmatch(r"(\d+)\.(\d+)([a-z]?)", version)
    if not m:
        return None
    letter = ord(m.group(3)) - ord("a") + 1 if m.group(3) else 0
    return (int(m.group(1)), int(m.group(2)), letter, 0)


def check_version(image, name, version, numbers, err):
    found = image.of_type(RT_VERSION)
    if list(k[1] for k in found) != [1]:
        err("%s: no version resource 1 (found %s)" % (name, sorted(found)))
        return
    data = next(iter(found.values()))
    key, fixed, _, children, _ = read_block(data, 0)
    if key != "VS_VERSION_INFO" or len(fixed) != 52:
        err("%s: the version resource is not a VS_VERSION_INFO" % name)
        return
    sig, _, fv_ms, fv_ls, pv_ms, pv_ls = struct.unpack_from("<6I", fixed)
    if sig != 0xFEEF04BD:
        err("%s: VS_FIXEDFILEINFO has no signature" % name)
    file_numbers = (fv_ms >> 16, fv_ms & 0xFFFF, fv_ls >> 16, fv_ls & 0xFFFF)
    product_numbers = (pv_ms >> 16, pv_ms & 0xFFFF, pv_ls >> 16, pv_ls & 0xFFFF)
    if file_numbers != numbers or product_numbers != numbers:
        err("%s: numeric version %s / %s, %s expected for %s" % (name, file_numbers, product_numbers,
                                                                 numbers, version))
    file_type = struct.unpack_from("<I", fixed, 36)[0]
    want_type = 1 if name.lower().endswith(".exe") else 2  # VFT_APP, VFT_DLL
    if file_type != want_type:
        err("%s: file type %d, %d expected" % (name, file_type, want_type))

    tables = {}
    translation = b""
    for ckey, _, _, grandchildren, _ in children:
        if ckey == "StringFileInfo":
            for tkey, _, _, strings, _ in grandchildren:
                tables[tkey.upper()] = {
                    s[0]: s[1].decode("utf-16-le").rstrip("\0") for s in strings}
        elif ckey == "VarFileInfo":
            for vkey, value, _, _, _ in grandchildren:
                if vkey == "Translation":
                    translation = value
    pairs = [struct.unpack_from("<HH", translation, i) for i in range(0, len(translation) - 3, 4)]
    for block, lang in ((JA, 0x411), (EN, 0x409)):
        if (lang, 1200) not in pairs:
            err("%s: Translation does not name %#x with code page 1200" % (name, lang))
        table = tables.get(block)
        if table is None:
            err("%s: no string block %s" % (name, block))
            continue
        for field in ("FileDescription", "ProductName"):
            if not table.get(field):
                err("%s: block %s has no %s" % (name, block, field))
        for field in ("FileVersion", "ProductVersion"):
            if table.get(field) != version:
                err("%s: block %s %s is %r, not %s" % (name, block, field, table.get(field), version))
        if table.get("OriginalFilename") != name:
            err("%s: block %s OriginalFilename is %r" % (name, block, table.get("OriginalFilename")))
    ja = tables.get(JA, {}).get("FileDescription", "")
    if ja and not any(ord(c) > 0x2FFF for c in ja):
        err("%s: the Japanese FileDescription holds no Japanese: %r" % (name, ja))
    if ja and ja == tables.get(EN, {}).get("FileDescription"):
        err("%s: the two blocks describe the file alike" % name)


def check_manifest(image, name, numbers, err):
    found = image.of_type(RT_MANIFEST)
    keys = sorted(k[1] for k in found)
    if keys != [1]:
        err("%s: manifest resources %s, exactly one with id 1 expected" % (name, keys))
        return
    text = next(iter(found.values()))
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        err("%s: the manifest is not well-formed XML: %s" % (name, e))
        return
    v1 = "{urn:schemas-microsoft-com:asm.v1}"
    v3 = "{urn:schemas-microsoft-com:asm.v3}"
    ws2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
    ws2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
    if root.tag != v1 + "assembly" or root.get("manifestVersion") != "1.0":
        err("%s: the manifest's root is not an asm.v1 assembly" % name)
    identity = root.find(v1 + "assemblyIdentity")
    if identity is None or identity.get("version") != "%d.%d.%d.%d" % numbers:
        err("%s: the manifest's own version is not %d.%d.%d.%d" % ((name,) + numbers))
    controls = [
        a for a in root.iter(v1 + "assemblyIdentity")
        if a.get("name") == "Microsoft.Windows.Common-Controls"]
    if not any(a.get("version") == "6.0.0.0" and a.get("publicKeyToken") == "6595b64144ccf1df"
               and a.get("processorArchitecture") in ("*", "x86") for a in controls):
        err("%s: the manifest does not depend on Common-Controls 6.0.0.0" % name)
    levels = [e.get("level") for e in root.iter(v3 + "requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        err("%s: requested execution levels %s, asInvoker expected" % (name, levels))
    aware = [e.text.strip().lower() for e in root.iter(ws2005 + "dpiAware") if e.text]
    awareness = [e.text.strip().lower() for e in root.iter(ws2016 + "dpiAwareness") if e.text]
    if aware != ["false"] or awareness != ["unaware"]:
        err("%s: DPI setting dpiAware=%s dpiAwareness=%s, false and unaware expected" %
            (name, aware, awareness))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    header = open(sys.argv[1], encoding="utf-8").read()
    m = re.search(r'^#define ZELKL32_VERSION "([^"]+)"', header, re.M)
    n = re.search(r"^#define ZELKL32_VERSION_NUMBERS ([0-9, ]+)$", header, re.M)
    failures = []
    err = failures.append
    version = m.group(1) if m else None
    numbers = version_numbers(version) if version else None
    if numbers is None:
        err("no usable ZELKL32_VERSION in %s" % sys.argv[1])
        numbers = (0, 0, 0, 0)
    declared = tuple(int(x) for x in n.group(1).split(",")) if n else None
    if declared != numbers:
        err("ZELKL32_VERSION_NUMBERS %s does not follow %s (%s)" % (declared, version, numbers))
    for path in sys.argv[2:]:
        name = path.replace("\\", "/").rsplit("/", 1)[-1]
        try:
            image = Image(path)
        except (OSError, ValueError, struct.error) as e:
            err("%s: cannot read the image: %s" % (name, e))
            continue
        check_version(image, name, version, numbers, err)
        if name.lower().endswith(".exe"):
            check_manifest(image, name, numbers, err)
        elif image.of_type(RT_MANIFEST):
            err("%s: a library carries a manifest" % name)
    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("version %s (%d.%d.%d.%d) in %d files, manifest in the program" %
              ((version,) + numbers + (len(sys.argv) - 2,)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
