#!/usr/bin/env python3
"""The notices of what the Windows packages ship besides the editor, for their licences/ folder.

    windows-licences.py qt-index SOURCE BUILD KEY JOBS > INDEX.json
        Which third-party parts each Qt DLL has built into it. SOURCE is Qt's source tree,
        BUILD a configure of it (with CMAKE_EXPORT_COMPILE_COMMANDS and a CMake file-API
        query for the code model) with the options Qt was built with. A DLL's targets are its
        own and the static libraries it links (Qt's bundled zlib, pcre2, libpng, freetype,
        harfbuzz); each of their sources is run through the preprocessor (-M -MG) for the
        files it reads, and their resources are read from their .qrc files. A part of a
        qt_attribution.json below src/ is built into the DLL when one of those files is one
        of its files (its "Files", its "Path", or else its folder); one below util/, where Qt
        keeps the generators of data that src/ holds (the gradients of QGradient), is built
        into the DLL of its QDocModule. Those below cmake/ and tests/ are in no DLL.

    windows-licences.py qt-notices INDEX.json DLL... > NOTICES.txt
        The notices of the parts built into the named DLLs (their file names; names the index
        does not know, the MinGW runtime's, are left to their own notices): each part's name,
        version, licence id, copyright and the text of its licence file.

    windows-licences.py dep5 COPYRIGHT PREFIX [EXCLUDED...] > NOTICE.txt
        From a Debian copyright file in the machine-readable format, the paragraphs of the
        files below PREFIX (but not below an EXCLUDED prefix) and the licence paragraphs they
        name.
"""

import glob
import json
import os
import re
import shlex
import subprocess
import sys
import textwrap
from concurrent.futures import ThreadPoolExecutor

SHIPPED_KINDS = ("SHARED_LIBRARY", "MODULE_LIBRARY")
LINKED_KINDS = ("STATIC_LIBRARY", "OBJECT_LIBRARY")


def code_model(build):
    """The targets of the file API's code model, by id."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = json.load(open(sorted(glob.glob(os.path.join(reply, "index-*.json")))[-1]))
    model = next(o for o in index["objects"] if o["kind"] == "codemodel")
    model = json.load(open(os.path.join(reply, model["jsonFile"])))
    targets = {}
    for t in model["configurations"][0]["targets"]:
        target = json.load(open(os.path.join(reply, t["jsonFile"])))
        targets[target["id"]] = target
    return targets


def linked(targets, target_id, into):
    """The target and the static and object libraries it links, transitively."""
    if target_id in into:
        return into
    into.add(target_id)
    for dependency in targets[target_id].get("dependencies", []):
        if targets[dependency["id"]]["type"] in LINKED_KINDS:
            linked(targets, dependency["id"], into)
    return into


def files_read(command):
    """The files that one compile command reads, by the preprocessor."""
    arguments = shlex.split(command["command"])
    at = arguments.index("-o")
    del arguments[at : at + 2]
    arguments = [a for a in arguments if a != "-c"] + ["-M", "-MG"]
    done = subprocess.run(arguments, cwd=command["directory"], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"windows-licences: cannot preprocess {command['file']}:\n{done.stderr}")
    rule = done.stdout.replace("\\\n", " ")
    return {os.path.realpath(os.path.join(command["directory"], f))
            for f in rule.split(":", 1)[1].split()}


def resources(build, target):
    """The files that the target's .qrc files embed."""
    found = set()
    for qrc in glob.glob(os.path.join(build, target["paths"]["build"], ".rcc", "*.qrc")):
        for name in re.findall(r"<file[^>]*>([^<]+)</file>", open(qrc).read()):
            found.add(os.path.realpath(os.path.join(os.path.dirname(qrc), name)))
    return found


def attribution_entries(source):
    """Every part that Qt's attribution files name, with the folder of its file."""
    entries = []
    for path in sorted(glob.glob(os.path.join(source, "**", "qt_attribution.json"), recursive=True)):
        # Qt's attribution files hold line breaks inside strings, and some keys twice (the
        # later one counts, as for Qt's own scanner).
        data = json.loads(open(path, encoding="utf-8").read(), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            entries.append((os.path.dirname(path), entry))
    return entries


SOURCE_SUFFIXES = (".c", ".cc", ".cpp")


def built_from(folder, entry, files):
    """Whether a part of an attribution file in `folder` is among the files a DLL read: one
    of its "Files", its "Path" (a file or a folder), or else a file of its folder. A part of a
    folder of Qt's own code (not a 3rdparty one) that names no file stands for code in one of
    that folder's sources (SipHash in qhash.cpp), not for its headers, which other modules
    read."""
    if "Files" in entry:
        named = {os.path.join(folder, f) for f in re.split(r"[\s,]+", entry["Files"].strip())}
        return not named.isdisjoint(files)
    if "Path" in entry:
        path = os.path.join(folder, entry["Path"])
        if not os.path.isdir(path):
            return path in files
        folder = path
    elif "3rdparty" not in folder.split(os.sep):
        return any(os.path.dirname(f) == folder and f.endswith(SOURCE_SUFFIXES) for f in files)
    return any(f.startswith(folder + os.sep) for f in files)


def licence_text(folder, entry):
    names = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if "LicenseFile" in entry else [])
    texts = [open(os.path.join(folder, n), encoding="utf-8", errors="replace").read().rstrip()
             for n in names]
    return "\n\n".join(texts)


def qt_index(source, build, key, jobs):
    source = os.path.realpath(source)
    targets = code_model(build)
    commands = json.load(open(os.path.join(build, "compile_commands.json")))
    dlls = {t["nameOnDisk"]: tid for tid, t in targets.items()
            if t["type"] in SHIPPED_KINDS and t.get("nameOnDisk", "").endswith(".dll")}

    # The files each target reads, each compile command run once.
    needed = set()
    for tid in dlls.values():
        needed |= linked(targets, tid, set())
    by_target = {}
    for tid in needed:
        mark = "/CMakeFiles/%s.dir/" % targets[tid]["name"]
        by_target[tid] = [c for c in commands if mark in c["command"] and os.path.exists(c["file"])]
    work = [c for tid in sorted(needed) for c in by_target[tid]]
    with ThreadPoolExecutor(jobs) as pool:
        read = dict(zip((id(c) for c in work), pool.map(files_read, work)))
    files_of = {}
    for tid in needed:
        files = resources(build, targets[tid])
        for c in by_target[tid]:
            files |= read[id(c)]
        files_of[tid] = files

    parts, dll_parts = {}, {}
    entries = attribution_entries(source)
    for dll, tid in sorted(dlls.items()):
        files = set().union(*(files_of[t] for t in linked(targets, tid, set())))
        doc_module = "qt" + targets[tid]["name"].lower()
        ids = []
        for folder, entry in entries:
            under = os.path.relpath(folder, source).split(os.sep)[0]
            if under == "src":
                built_in = built_from(folder, entry, files)
            elif under == "util":
                built_in = entry.get("QDocModule") == doc_module
            else:
                built_in = False
            if not built_in:
                continue
            ids.append(entry["Id"])
            parts[entry["Id"]] = {
                "name": entry.get("Name", entry["Id"]),
                "version": entry.get("Version", ""),
                "licenceId": entry.get("LicenseId", ""),
                "licence": entry.get("License", ""),
                "copyright": entry.get("Copyright", ""),
                "usage": entry.get("QtUsage", ""),
                "attributionFile": os.path.relpath(os.path.join(folder, "qt_attribution.json"),
                                                   source),
                "licenceText": licence_text(folder, entry),
            }
        dll_parts[dll] = sorted(ids)
    json.dump({"key": key, "dlls": dll_parts, "parts": parts}, sys.stdout, indent=1,
              sort_keys=True, ensure_ascii=False)
    print()


def qt_notices(index, dlls):
    index = json.load(open(index, encoding="utf-8"))
    shipped = [d for d in dlls if d in index["dlls"]]
    where = {}
    for dll in shipped:
        for part in index["dlls"][dll]:
            where.setdefault(part, []).append(dll)
    intro = ("Qt's own files are under the GNU LGPL version 3 (LGPL-3.0.txt, with GPL-3.0.txt). "
             "Built into " + ", ".join(shipped) + " are these parts of others, each under its "
             "own licence, as the attribution files (qt_attribution.json) of the Qt source "
             "that was built name them:")
    out = ["Third-party parts built into the Qt DLLs of this folder", ""]
    out += textwrap.wrap(intro, 79, break_on_hyphens=False) + [""]
    for part in sorted(where, key=lambda p: index["parts"][p]["name"].lower()):
        p = index["parts"][part]
        out.append("  " + p["name"] + (" " + p["version"] if p["version"] else ""))
    for part in sorted(where, key=lambda p: index["parts"][p]["name"].lower()):
        p = index["parts"][part]
        out += ["", "=" * 79, p["name"], "=" * 79, ""]
        if p["version"]:
            out.append("Version: " + p["version"])
        out.append("Licence: " + (p["licenceId"] or p["licence"] or "none named") +
                   (" (" + p["licence"] + ")" if p["licenceId"] and p["licence"] else ""))
        out.append("Built into: " + ", ".join(where[part]))
        if p["usage"]:
            out += textwrap.wrap("Qt's use: " + " ".join(p["usage"].split()), 79, break_on_hyphens=False)
        out.append("Attribution file: " + p["attributionFile"])
        if p["copyright"]:
            out += ["", p["copyright"].strip()]
        if p["licenceText"]:
            out += ["", p["licenceText"]]
    sys.stdout.write("\n".join(out) + "\n")


def dep5(copyright_file, prefix, excluded):
    paragraphs = open(copyright_file, encoding="utf-8").read().split("\n\n")
    fields = []
    for text in paragraphs:
        found = {}
        for m in re.finditer(r"^([A-Za-z-]+):[ \t]*(.*(?:\n[ \t].*)*)", text, re.M):
            found[m.group(1)] = m.group(2)
        fields.append(found)
    chosen, licences = [], []
    for text, f in zip(paragraphs, fields):
        names = f.get("Files", "").split()
        if names and all(n.startswith(prefix) and not any(n.startswith(e) for e in excluded)
                         for n in names):
            chosen.append(text.strip())
            licence = f.get("License", "").split("\n")[0].strip()
            if licence and licence not in licences:
                licences.append(licence)
    for text, f in zip(paragraphs, fields):
        if "Files" not in f and f.get("License", "").split("\n")[0].strip() in licences:
            if "\n" in f["License"]:  # a licence paragraph with its text
                chosen.append(text.strip())
    sys.stdout.write("\n\n".join(chosen) + "\n")


def main(argv):
    if len(argv) == 6 and argv[1] == "qt-index":
        qt_index(argv[2], argv[3], argv[4], int(argv[5]))
    elif len(argv) >= 3 and argv[1] == "qt-notices":
        qt_notices(argv[2], argv[3:])
    elif len(argv) >= 4 and argv[1] == "dep5":
        dep5(argv[2], argv[3], argv[4:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
