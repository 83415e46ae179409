#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target into fuzz/corpus.

Each seed is one run of the editor in the driver's raw form (see
fuzz_driver.h): a header of six bytes, the file chunk, then the keys. In
the keys written here "$" stands for ESC.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def repeat_code(repeat):
    for v in range(256):
        if 1 + v * v // 4 >= repeat:
            return v
    return 255


def read_limit_code(limit):
    if limit == 0:
        return 0
    if limit < 128:
        return limit
    return min(255, 127 + (limit + 511) // 512)


def encode(chunk, keys, repeat=1, read_limit=0, interactive=False, fail_output_write=0,
           fail_input_read=0, fail_position=False, key_fill=0):
    index = max(fail_output_write, fail_input_read)
    flags = (1 if interactive else 0) | (2 if fail_output_write else 0) | \
            (4 if fail_input_read else 0) | (8 if fail_position else 0)
    if index:
        flags |= (min(index, 16) - 1) << 4
    keys = keys.replace(b"$", b"\x1b")
    header = bytes([repeat_code(repeat), read_limit_code(read_limit), flags,
                    key_fill, len(chunk) & 255, len(chunk) >> 8])
    return header + chunk + keys


LETTER = (b"Dear John,\r\nHow are you? The old garden is fine.\r\n"
          b"Yours, old friend\r\n")
LF_TEXT = b"first line\nsecond line\nthird line\n"
PAGES = b"page one\r\nmore\r\n\fpage two\r\n\fpage three\r\nend"
HIGH = bytes(range(128, 256)) + b"\r\n\x8d\x8a\xc1a\x8dtail\r\n"
LONE_CR = b"a\rb\rc\r\rd"
CONTROL = bytes(range(0, 32)) + b"\x7f\r\n$<>^C"
LINE = b"The quick brown fox jumps over the lazy dog; old text here.\r\n"
LF_LINE = b"lone line feed line of text for the page cutting rule\n"
NO_ENDS = b"0123456789abcdefghijklmnopqrstuvwxyz"
CR_ONLY = b"carriage return only line\r"
LF_SOURCE = b"int main() {\n  return 0;\n}\n\n// the end\n"
UTF8_TEXT = ("d\u00e9j\u00e0 vu \u01cd\u00ca\n\u52a8\u52a8 caf\u00e9\n"
             "e\u0301 combining\n").encode("utf-8")
MIXED_ENDS = b"crlf line\r\nlf line\nlone cr\rx\x8d\x8ahigh\n\xc7\x8d\nend"

SEEDS = {
    # The commands of a typical letter edit.
    "letter-search-type": (LETTER, b"SDear$0TT$$-4DIMy dear$$EX$$"),
    "letter-replace-iteration": (LETTER, b"<FNold$new$>$$HT$$EX$$"),
    "letter-count-iteration": (LETTER, b"3<SO$>$$0V$$2<L>$$EX$$"),
    "letter-typeout": (LETTER, b"HT$$0V$$T$$0T$$-T$$V$$2V$$-2V$$L0T$$EF$$"),
    "letter-arguments": (LETTER, b"40000=-=.=Z=B=5C.=$$ZJ.=$$-+3C$$EX$$"),
    "letter-movement": (LETTER, b"5C$$-5C$$12J$$ZJ$$0L$$L$$-L$$3R$$-3R$$J$$EX$$"),
    "letter-deletion": (LETTER, b"3C-3D$$-2D$$32700D$$32700C$$0K$$K$$-K$$HK$$EX$$"),
    "letter-insert": (LETTER, b"IHello$13I$10I$\tx$65Ix$$-1I$200I$$-Ixy$$I$$EX$$"),
    "letter-search": (LETTER, b"Sabc$$2Sol$$0Sab$$-1Sab$$SDEAR$Sdear$$S$$EX$$"),
    "letter-replace": (LETTER, b"FSold$new$$FSfine$$$3FSo$oo$$FS$x$$FQ$$EX$$"),
    "letter-errors": (LETTER, b"2+3C$$x$$EQ$$HQ$$^X$$>$$<<$$0<C>$$3<C$$P0P$$-P$$"),
    "letter-quit": (LETTER, b"IThis goes nowhere$$^C$$"),
    "letter-caret-lower": (LETTER, b"^c$$"),
    "letter-end-discard": (LETTER, b"HKEF$$"),
    "letter-line-editing": (LETTER, b"ab\x7f\x7f\x7f\x08IxyZ\x7f$$first\rsecond\x15\x15I\r\x15\t\x7f$\x7f$$EX$$"),
    "letter-more-editing": (LETTER, b"+3C$$2D$$\x01\x7f$$ZJ-2T$$J2L2V$$ZJ-2K$$ZJ0K$$L-K$$3L2K$$EX$$"),
    "letter-keys-run-out": (LETTER, b"SDear$"),
    "letter-cr-in-text": (LETTER, b"Ione\rtwo$$FSjohn$a\rb$$SDear\r$$EX$$"),
    "letter-iteration-text-angle": (LETTER, b"3<Ia<b$>$$HT$$EX$$"),
    "letter-negative-iteration": (LETTER, b"-3<C>$$B<C>$$.<T<C>$$EX$$"),
    # Interactive runs: keys before a pause (byte 255) are typed ahead.
    "interactive-ctrl-o": (LETTER * 4, b"HT$$\x0f\xffHT$$\xff\x0fHT$$\xffEX$$", {"interactive": True}),
    "interactive-discard": (LETTER, b"\xffxyz\xffT$$\xff\t\x0f\rIa$$\xffEX$$", {"interactive": True}),
    # Files with other line ends and bytes.
    "lf-text": (LF_TEXT, b"L.=$$K$$0V$$T$$HT$$EX$$"),
    "lf-source-lines": (LF_SOURCE, b"2L0K$$L.=$$-L.=$$ZJL.=$$0T$$-2T$$2V$$K$$-K$$EX$$"),
    "lf-delete-lines": (LF_TEXT, b"<Nline$0LK>$$EX$$", {"repeat": 1500}),
    "lf-typed-line-ends": (LF_TEXT, b"Inew\rline\r$$Sline\rsec$$FSd\r$D\r\r$$HT$$EX$$"),
    "utf8-lines": (UTF8_TEXT, b"L.=$$2L.=$$-L.=$$0K$$K$$T$$0T$$V$$2V$$3C0L.=$$EX$$"),
    "utf8-pages": (UTF8_TEXT, b"Z=$$P$$Z=$$A$$Z=$$ZJ0T$$EX$$", {"repeat": 1200}),
    "mixed-line-ends": (MIXED_ENDS, b"L.=$$L.=$$L.=$$L.=$$L.=$$-2L.=$$0K$$2K$$-K$$V$$ZJL.=$$EX$$"),
    "pages-form-feed": (PAGES, b"HT$$P$$HT$$A$$HT$$P$$P$$P$$EX$$"),
    "pages-append-search": (PAGES, b"2A$$Npage three$HT$$EX$$"),
    "pages-search-fails": (PAGES, b"Nnowhere$$HT$$EX$$"),
    "high-bytes": (HIGH, b"HT$$L$$L$$K$$0V$$S\xc1$$Sa$$SA$$EX$$"),
    "lone-cr": (LONE_CR, b"L$$L$$0K$$0L$$0T$$T$$V$$EX$$"),
    "control-bytes": (CONTROL, b"HT$$0V$$S$$$Sa$$FS<$>$$EX$$"),
    "empty-file": (b"", b"HT$$T$$0T$$V$$L$$K$$D$$P$$A$$EX$$"),
    "empty-file-insert": (b"", b"Iabc$$0L0K$$EX$$"),
    # Several pages: the page threshold, the cut of pages that would not
    # fit, appends to a nearly full buffer.
    "multi-page-crlf": (LINE, b"Z=$$P$$Z=$$A$$Z=$$Nlazy dog$$EX$$", {"repeat": 1200}),
    "multi-page-append": (LINE, b"A$$Z=$$A$$A$$Z=$$HK$$3A$$EX$$", {"repeat": 1200}),
    "multi-page-replace-on": (LINE, b"<FNold$new$>$$EX$$", {"repeat": 1200}),
    "multi-page-small-reads": (LINE, b"P$$A$$P$$EX$$", {"repeat": 1200, "read_limit": 700}),
    "lf-only-pages": (LF_LINE, b"Z=$$P$$Z=$$A$$Z=$$P$$EX$$", {"repeat": 1200}),
    "lf-only-small-reads": (LF_LINE, b"Z=$$P$$A$$P$$EX$$", {"repeat": 1200, "read_limit": 3000}),
    "no-line-ends": (NO_ENDS, b"Z=$$A$$P$$Z=$$EX$$", {"repeat": 1200}),
    "cr-only-pages": (CR_ONLY, b"Z=$$P$$Z=$$ZJ0T$$EX$$", {"repeat": 1200}),
    # A carriage return at the last position of the buffer, followed by a
    # line feed that does not fit (the page is cut after the line feed at
    # 25000) or by another byte (pushed back as always).
    "cr-lf-at-buffer-end": (b"\n" + b"x" * 8998 + b"\n" + b"y" * 6999 + b"\r",
                            b"Z=$$P$$Z=$$EX$$", {"repeat": 3}),
    "cr-at-buffer-end": (b"x" * 15999 + b"\r", b"Z=$$P$$Z=$$EX$$", {"repeat": 3}),
    "tiny-reads": (LETTER, b"A$$HT$$EX$$", {"read_limit": 1}),
    # Buffers and command strings that would overflow.
    "insert-until-full": (LINE, b"<I" + b"0123456789" * 50 + b"$>$$Z=$$EX$$", {"repeat": 1200}),
    "insert-one-until-full": (LINE, b"<I" + b"0123456789" * 50 + b"$>$$<65I$>$$Z=$$EX$$",
                              {"repeat": 1200}),
    "replace-until-full": (b"a" * 200, b"J<FSa$" + b"b" * 60 + b"$>$$Z=$$EX$$", {"repeat": 150}),
    "replace-on-until-full": (LINE, b"<FNo$" + b"0123456789" * 8 + b"$>$$Z=$$EX$$",
                              {"repeat": 1200}),
    "long-output": (LINE, b"<I0123456789012345678901234567890123456789$L>$$<P>$$EX$$", {"repeat": 5000}),
    "long-output-write-fails": (LINE, b"<I0123456789012345678901234567890123456789$L>$$<P>$$EX$$", {"repeat": 5000, "fail_output_write": 1}),
    "long-command-string": (LETTER, b"Ix$$Z=$$EX$$", {"key_fill": 210}),
    "long-command-crs": (LETTER, b"I\r$$Z=$$EX$$", {"key_fill": 110}),
    "long-command-escs": (LETTER, b"I$x$$", {"key_fill": 210}),
    "long-search": (LETTER, b"Sx$$EX$$", {"key_fill": 210}),
    "full-iteration-typeout": (LINE, b"<HT>$$EX$$", {"repeat": 1200}),
    # Failing files.
    "output-write-fails": (LINE, b"P$$P$$EX$$", {"repeat": 5000, "fail_output_write": 1}),
    "input-read-fails": (LINE, b"A$$P$$EX$$", {"repeat": 1200, "read_limit": 5000, "fail_input_read": 2}),
    "position-fails": (LETTER, b"A$$EX$$", {"fail_position": True}),
}


def main():
    out = os.path.join(HERE, "corpus")
    os.makedirs(out, exist_ok=True)
    for name, seed in SEEDS.items():
        chunk, keys = seed[0], seed[1]
        options = seed[2] if len(seed) > 2 else {}
        with open(os.path.join(out, name), "wb") as f:
            f.write(encode(chunk, keys, **options))
    return 0


if __name__ == "__main__":
    sys.exit(main())
