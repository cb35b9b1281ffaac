#!/usr/bin/env python3
"""Builds a mod directory the server can load from the mod's text sources.

    build_mod.py --source mods/kzr --out <build>/mods/kzr --collmesh <collmesh> --terrain <kzr-terrain>

What it makes (docs/content-build.md lists each file):
- every text file of the source is copied as it is, under its lower-case name;
- "*.collisionmesh.txt" becomes "*.collisionmesh" through `collmesh build`;
- a level directory "levels/<name>/" with a "terrain.txt" is packed: its terrain files come
  from `kzr-terrain`, and they and the level's scripts (everything but "info/" and
  "terrain.txt") go into "levels/<name>/server.zip"; "info/" stays on disk;
- the content that the level load runs (PACKED below) goes into the archives that
  "serverarchives.con" mounts. While any archive is mounted, the console runs a loose file
  with end-user access only, which refuses every template, material and score command; a
  file read from an archive keeps the access of its caller.

Re-runs give byte-identical output: zip entries are sorted, carry a fixed time stamp and
fixed attributes, and a file whose bytes did not change is not rewritten (its time stamp
stays). Files of an earlier run that the sources no longer make are removed.
"""
import argparse
import io
import os
import subprocess
import sys
import tempfile
import zipfile

ZIP_TIME = (1980, 1, 1, 0, 0, 0)
ZIP_MODE = 0o100644 << 16
MESH_SUFFIX = '.collisionmesh.txt'
# Source path (a directory ending in '/' or one file) -> the archive at the mod's root that
# holds it. Entry names are relative to the archive's mount directory, the first component
# of the path ("objects/" for objects_server.zip).
PACKED = [
    ('objects/', 'objects_server.zip'),
    ('common/', 'common_server.zip'),
    ('settings/scoremanagersetup.con', 'settings_server.zip'),
]


def archive_of(rel):
    for prefix, archive in PACKED:
        if rel == prefix or (prefix.endswith('/') and rel.startswith(prefix)):
            return archive, rel[rel.index('/') + 1:]
    return None, None


def fail(message):
    sys.stderr.write('build_mod: %s\n' % message)
    sys.exit(1)


def relative_files(root):
    """Every file below root as a sorted list of '/'-separated relative paths."""
    out = []
    for directory, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.startswith('.') or name.endswith('.pyc') or '__pycache__' in directory:
                continue
            out.append(os.path.relpath(os.path.join(directory, name), root).replace(os.sep, '/'))
    return out


def run_tool(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        fail('%s failed: %s%s' % (' '.join(args), result.stdout, result.stderr))


def read_bytes(path):
    with open(path, 'rb') as f:
        return f.read()


class Output:
    """The files of the built mod: relative lower-case path -> bytes."""

    def __init__(self):
        self.files = {}

    def add(self, relative, data):
        key = relative.lower()
        if key in self.files:
            fail('two sources make %s' % key)
        self.files[key] = data


def zip_bytes(entries):
    """A zip of (name, bytes) pairs, sorted by name, that depends on nothing but the pairs."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, 'w') as z:
        for name, data in sorted(entries):
            info = zipfile.ZipInfo(name, date_time=ZIP_TIME)
            info.external_attr = ZIP_MODE
            info.create_system = 3
            z.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    return buffer.getvalue()


def build_level(source, level, tools, output, scratch):
    """Packs levels/<level>/ into server.zip; returns the relative paths it consumed."""
    base = 'levels/%s/' % level
    consumed = set()
    entries = []
    terrain_out = os.path.join(scratch, level)
    os.makedirs(terrain_out)
    run_tool([tools.terrain, os.path.join(source, base + 'terrain.txt'), terrain_out])
    consumed.add(base + 'terrain.txt')
    prefix = base.lower()
    for rel in relative_files(terrain_out):
        # kzr-terrain writes below the directory its text names; inside the archive the
        # names are relative to the level directory it is mounted at.
        name = rel.lower()
        if not name.startswith(prefix):
            fail('%sterrain.txt: its directory must be %s' % (base, base.rstrip('/')))
        entries.append((name[len(prefix):], read_bytes(os.path.join(terrain_out, rel))))
    for rel in relative_files(os.path.join(source, base)):
        whole = base + rel
        if whole in consumed or rel.startswith('info/'):
            continue
        consumed.add(whole)
        entries.append((rel.lower(), read_bytes(os.path.join(source, whole))))
    names = [n for n, _ in entries]
    if len(set(names)) != len(names):
        fail('%s: two files of the same name in server.zip' % base)
    output.add(base + 'server.zip', zip_bytes(entries))
    return consumed


def build(source, out, tools):
    output = Output()
    consumed = set()
    levels_dir = os.path.join(source, 'levels')
    with tempfile.TemporaryDirectory() as scratch:
        if os.path.isdir(levels_dir):
            for level in sorted(os.listdir(levels_dir)):
                if os.path.isfile(os.path.join(levels_dir, level, 'terrain.txt')):
                    consumed |= build_level(source, level, tools, output, scratch)
        archives = {}
        for rel in relative_files(source):
            if rel in consumed:
                continue
            path = os.path.join(source, rel)
            if rel.lower().endswith(MESH_SUFFIX):
                mesh = os.path.join(scratch, 'mesh.collisionmesh')
                run_tool([tools.collmesh, 'build', path, mesh])
                rel, data = rel[:-len('.txt')], read_bytes(mesh)
            else:
                data = read_bytes(path)
            archive, entry = archive_of(rel.lower())
            if archive:
                archives.setdefault(archive, []).append((entry, data))
            else:
                output.add(rel, data)
        for archive, entries in sorted(archives.items()):
            output.add(archive, zip_bytes(entries))

    # Write what changed, then drop what an earlier run made and the sources no longer do.
    for rel, data in sorted(output.files.items()):
        target = os.path.join(out, rel)
        if os.path.isfile(target) and read_bytes(target) == data:
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        temporary = target + '.part'
        with open(temporary, 'wb') as f:
            f.write(data)
        os.replace(temporary, target)
    if os.path.isdir(out):
        for directory, dirs, files in os.walk(out):
            for name in files:
                path = os.path.join(directory, name)
                if os.path.relpath(path, out).replace(os.sep, '/') not in output.files:
                    os.remove(path)
        for directory, dirs, files in os.walk(out, topdown=False):
            if directory != out and not os.listdir(directory):
                os.rmdir(directory)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--source', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--collmesh', required=True)
    parser.add_argument('--terrain', required=True)
    parser.add_argument('--stamp')
    args = parser.parse_args()
    if not os.path.isdir(args.source):
        fail('no source directory %s' % args.source)
    build(os.path.abspath(args.source), os.path.abspath(args.out), args)
    if args.stamp:
        with open(args.stamp, 'w') as f:
            f.write('built\n')


if __name__ == '__main__':
    main()
