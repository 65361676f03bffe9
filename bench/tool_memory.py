#!/usr/bin/env python3
"""Peak memory and time of the quire tool's whole-book commands on two hostile books, each
command in its own process, a "before" build against an "after" build in the same run.

Books (written by this script, see write_many_chapters and write_lone_crs):
  - many.book: 10,000,000 chapters behind an empty program, the layout the book writer gives
    a book whose chapters have empty texts and no picture or sound (every range [0, 0), items
    "[none]", titles "1" .. "10000000", empty source lines; `quire check` finds it laid out as
    written); its contents block is 428 MiB. Written here because the writer holds a book's
    chapters in memory, which for ten million of them would itself take gigabytes;
  - crs.book: a contents block of 100 MiB of lone CR bytes and nothing else.

Each row runs one command with stdout and stderr read through pipes (bytes and lines counted,
then dropped), and reports peak resident memory from wait4 and wall time, for the before and
the after program in turn. A last row starts the reader on many.book (reader_startup_probe,
menu painted, quit) when a probe is given.

With --import, the rows are `quire import` instead, on EPUBs written here (write_epub), each
import into a fresh directory that is removed after it; the two programs' manifests, items and
reports are compared by SHA-1:
  - small.epub: 2 pages of 64 KiB, the baseline every import row is divided by;
  - many-pages.epub: 16 distinct pages of 60 MiB of paragraphs (960 MiB of text), packed into
    about 1 MiB;
  - one-page-16-times.epub: one such page that the reading order names 16 times;
  - dense-page.epub: one page of 16 MiB of paragraphs of one letter each, where the parsed
    page, not the book, is what costs.

Usage: bench/tool_memory.py [--import] BEFORE_QUIRE AFTER_QUIRE [WORK_DIR [READER_PROBE]]
  BEFORE_QUIRE  a quire program built from the commit to compare against
  AFTER_QUIRE   a quire program built from this tree (the same build type)
  WORK_DIR      where the books are written (default: a temporary directory); books already
                there are reused
  READER_PROBE  a reader_startup_probe program"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

CHAPTERS = 10_000_000
LONE_CRS = 100 * 1024 * 1024


def finish_book(out, block_length):
    out.write(struct.pack("<I", block_length) + b"jjjj")


def write_many_chapters(path):
    header = b"Many Chapters\r\n\r\nwhite\r\nblack\r\n[none]\r\n0\r\n0\r\n[none]\r\n0\r\n0\r\n" \
             b"0\r\n0\r\n0\r\n"
    tail = b"\r\n\r\n0\r\n0\r\n[none]\r\n0\r\n0\r\n[none]\r\n0\r\n0\r\n"
    length = 0
    with open(path + ".part", "wb") as out:
        out.write(header)
        length += len(header)
        step = 100_000
        for first in range(0, CHAPTERS, step):
            chunk = b"".join(str(i + 1).encode() + tail for i in range(first, first + step))
            out.write(chunk)
            length += len(chunk)
        finish_book(out, length)
    os.replace(path + ".part", path)


def write_lone_crs(path):
    with open(path + ".part", "wb") as out:
        block = b"\r" * (1024 * 1024)
        for _ in range(LONE_CRS // len(block)):
            out.write(block)
        finish_book(out, LONE_CRS)
    os.replace(path + ".part", path)


def write_epub(path, pages, page_bytes, times=1, letters=1000):
    """An EPUB 3 of `pages` distinct pages of about page_bytes each (paragraphs that name their
    page and hold `letters` letters), the reading order naming them all `times` times over."""
    items = '<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>'
    items += "".join(f'<item id="p{i}" href="p{i}.xhtml" media-type="application/xhtml+xml"/>'
                     for i in range(pages))
    spine = "".join(f'<itemref idref="p{i}"/>' for i in range(pages)) * times
    package = ('<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" '
               'unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/">'
               '<dc:identifier id="id">bench</dc:identifier><dc:title>Pages</dc:title>'
               f'<dc:language>en</dc:language></metadata><manifest>{items}</manifest>'
               f'<spine>{spine}</spine></package>')
    nav = ('<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml" '
           'xmlns:epub="http://www.idpf.org/2007/ops"><head><title>Contents</title></head><body>'
           '<nav epub:type="toc"><ol><li><a href="p0.xhtml">Pages</a></li></ol></nav>'
           '</body></html>')
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED) as epub:
        epub.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", zipfile.ZIP_STORED)
        epub.writestr("META-INF/container.xml",
                      '<container xmlns="urn:oasis:names:tc:opendocument:xmlns:container">'
                      '<rootfiles><rootfile full-path="EPUB/package.opf"/></rootfiles>'
                      '</container>')
        epub.writestr("EPUB/package.opf", package)
        epub.writestr("EPUB/nav.xhtml", nav)
        for i in range(pages):
            paragraph = f"<p>Page {i + 1}: " + "w" * letters + "</p>\n"
            body = paragraph * max(1, page_bytes // len(paragraph))
            epub.writestr(f"EPUB/p{i}.xhtml",
                          '<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml">'
                          f"<head><title>Page {i + 1}</title></head><body>{body}</body></html>")
    os.replace(path + ".part", path)


def tree_digest(directory):
    """SHA-1 over every file under directory, by relative name."""
    digest = hashlib.sha1()
    for root, _, files in sorted(os.walk(directory)):
        for name in sorted(files):
            path = os.path.join(root, name)
            digest.update(os.path.relpath(path, directory).encode() + b"\0")
            with open(path, "rb") as data:
                for chunk in iter(lambda: data.read(1 << 20), b""):
                    digest.update(chunk)
    return digest.hexdigest()


def import_rows(before, after, work):
    epubs = [("small.epub", "2 pages of 64 KiB", (2, 64 * 1024)),
             ("many-pages.epub", "16 distinct pages of 60 MiB", (16, 60 << 20)),
             ("one-page-16-times.epub", "1 page of 60 MiB named 16 times", (1, 60 << 20, 16)),
             ("dense-page.epub", "1 page of 16 MiB, 1-letter paragraphs", (1, 16 << 20, 1, 1))]
    print(f"{'EPUB: quire import':<40} | {'before':<38} | {'after':<38} | memory ratio | "
          "to small (before, after) | same output")
    small = None
    for name, what, shape in epubs:
        epub = os.path.join(work, name)
        if not os.path.exists(epub):
            write_epub(epub, *shape)
        results, digests = [], []
        for program in (before, after):
            out = os.path.join(work, "imported")
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            results.append(run([program, "import", epub, "-o", os.path.join(out, "book.toml")]))
            digests.append(tree_digest(out))
            shutil.rmtree(out)
        b, a = results
        small = small or (b[1], a[1])
        print(f"{what:<40} | {cell(b)} | {cell(a)} | {b[1] / a[1]:11.1f}x | "
              f"{b[1] / small[0]:10.1f}x {a[1] / small[1]:6.1f}x | {digests[0] == digests[1]}",
              flush=True)


def drain(stream, counts):
    while True:
        chunk = stream.read(1 << 20)
        if not chunk:
            return
        counts[0] += len(chunk)
        counts[1] += chunk.count(b"\n")


def run(cmd, env=None):
    """Runs cmd to its end: (seconds, peak RSS in MiB, exit status, stdout lines, stderr lines)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    out, err = [0, 0], [0, 0]
    readers = [threading.Thread(target=drain, args=(proc.stdout, out)),
               threading.Thread(target=drain, args=(proc.stderr, err))]
    for reader in readers:
        reader.start()
    _, status, usage = os.wait4(proc.pid, 0)
    for reader in readers:
        reader.join()
    seconds = time.perf_counter() - start
    return seconds, usage.ru_maxrss / 1024, os.waitstatus_to_exitcode(status), out[1], err[1]


def cell(result):
    seconds, rss, code, lines, errors = result
    return f"{rss:6.0f} MiB {seconds:6.1f} s exit {code} {lines + errors:>9} lines"


def main():
    args = sys.argv[1:]
    imports = args[:1] == ["--import"]
    if imports:
        args = args[1:]
    before, after = args[0], args[1]
    work = args[2] if len(args) > 2 else tempfile.mkdtemp(prefix="quire-tool-memory-")
    probe = args[3] if len(args) > 3 else None
    if imports:
        import_rows(before, after, work)
        return
    many, crs = os.path.join(work, "many.book"), os.path.join(work, "crs.book")
    if not os.path.exists(many):
        write_many_chapters(many)
    if not os.path.exists(crs):
        write_lone_crs(crs)
    rows = [
        ("10 M chapters: quire list --json", ["list", many, "--json"]),
        ("10 M chapters: quire list", ["list", many]),
        ("10 M chapters: quire check", ["check", many]),
        ("10 M chapters: quire find (no hit)", ["find", many, "absent text"]),
        ("100 MiB of lone CRs: quire check", ["check", crs]),
        ("100 MiB of lone CRs: quire list", ["list", crs]),
    ]
    # The floor: a program that does nothing, started the same way. Peak memory counts the
    # forked runner's pages until the exec, so no row can come out below it.
    floor = run(["/bin/true"])
    print(f"floor (/bin/true through this runner): {floor[1]:.0f} MiB")
    print(f"{'input and command':<40} | {'before':<38} | {'after':<38} | memory ratio")
    for what, args in rows:
        b, a = run([before] + args), run([after] + args)
        print(f"{what:<40} | {cell(b)} | {cell(a)} | {b[1] / a[1]:6.1f}x", flush=True)
    if probe:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy")
        print(f"{'10 M chapters: reader start-up':<40} | {'':<38} | "
              f"{cell(run([probe, many], env))} |")


if __name__ == "__main__":
    main()
