#!/usr/bin/env python3
"""The tunelist executable as a process, with real pipes, files and a pseudo-terminal: the list it writes for each
channel plan in MHz, or for a column of a table, byte for byte, or every line it refuses, with its status and its
words, and nothing on standard output; lines in the user's own letters, UTF-8 or ANSI, on a file and on a
terminal; the channels of a list shown; copies of the key checked; its command line; what it says when a read or
a write fails; and endless input.

Run one group of tests by naming its class, e.g. `test_tunelist.py Cases`; common.py says which program. Its
check of the registry and its export are tested with the registry, in test_registry.py.
"""

import decimal
import os
import pty
import re
import shlex
import subprocess
import tempfile
import unittest

import common
from common import MESSAGE_END, RUNNER, TIMEOUT, WINDOWS, example, example_mhz, hertz, hex_list, main, output


def tunelist(*args):
    return common.command(*args, program=common.TUNELIST)


def run(data, *args, env=None):
    return common.started(tunelist(*args), input=data, env=dict(os.environ, **env) if env else None)


def converted(*mhz):
    """The list that tunelist writes for these frequencies in MHz."""
    return b"".join(text + b"\r\n" for text in hex_list(mhz))


def said(*texts):
    """What tunelist says on standard error: each text a line, its own ones after "tunelist: ", the lines that it
    shows indented."""
    return b"".join((t if t.startswith(b"  ") else b"tunelist: " + t) + MESSAGE_END for t in texts)


def refused(lines_named, why, first, row, after=b""):
    """One reason to refuse a plan: the lines that it names (b"line 3", b"lines 2 to 4, in column 2,"), why, in its
    words for one line or for several, and the first of them as tunelist reads it."""
    words = why[0] if lines_named.startswith(b"line ") else why[1]
    return said(lines_named + b" " + words, b"  line %d: %s%s" % (first, row, after))


def in_words(data, words):
    """What tunelist adds to a shown line where it holds bytes that are not plain text."""
    return b" (%s is %s)" % (b"".join(b"<%02X>" % byte for byte in data), words)


def u(text):
    """Text as UTF-8, as tunelist writes it."""
    return text.encode()


def both(one, many=None):
    return (one, many if many is not None else one)


# Each reason, in its words for one line and for several.
NOT_A_NUMBER = both(b"is not a frequency in MHz, such as 471.25 or 55.25",
                    b"are not frequencies in MHz, such as 471.25 or 55.25")
HEADING = both(b"is a heading between rows of frequencies: delete this line",
               b"are headings between rows of frequencies: delete these lines")
NO_FREQUENCY = both(b"holds no frequency, only words, numbers below the band or a band's edges: delete this line",
                    b"hold no frequency, only words, numbers below the band or a band's edges: delete these lines")
COMMA = both(b"has a decimal comma, where the plan's other numbers have a point: write a point, as in 471.25 (Notepad's "
             b"Edit > Replace changes every comma at once)",
             b"have a decimal comma, where the plan's other numbers have a point: write a point, as in 471.25 (Notepad's "
             b"Edit > Replace changes every comma at once)")
DECIMALS = both(b"has more than six decimals: a frequency in MHz has six at most, the hertz",
                b"have more than six decimals: a frequency in MHz has six at most, the hertz")
EXPONENT = both(b"is in a spreadsheet's exponent form, which may have lost digits: format the column as a number, and "
                b"copy it again",
                b"are in a spreadsheet's exponent form, which may have lost digits: format the column as a number, and "
                b"copy it again")
CTRL_Z = both(b"holds a Ctrl-Z (byte 1A) with more of the plan after it, as copy a.txt+b.txt leaves where it joins two "
              b"files: Windows' programs end the file there, so delete the Ctrl-Z")
TOO_LONG = both(b"is too long for a channel plan: it has more than 255 characters, and the lines after it were not read")
ZERO = both(b"is 0 MHz, which is no frequency", b"are 0 MHz, which is no frequency")
BELOW = both(b"is below 40 MHz, where no TV channel lies: is it a channel number, or a table pasted a cell a line? Keep "
             b"only the frequencies",
             b"are below 40 MHz, where no TV channel lies: are they channel numbers, or a table pasted a cell a line? "
             b"Keep only the frequencies")
ABOVE = both(b"is above 1002 MHz, where no TV channel lies", b"are above 1002 MHz, where no TV channel lies")
IN_KHZ_OR_HZ = both(b"is above 1002 MHz, where no TV channel lies, where the plan's other numbers are frequencies in "
                    b"MHz: write it in MHz",
                    b"are above 1002 MHz, where no TV channel lies, where the plan's other numbers are frequencies in "
                    b"MHz: write them in MHz")
UNREADABLE = both(b"is UTF-16 that cannot be read from here on, where a character is cut short or is none: the lines "
                  b"after it were not read; save the plan again, as UTF-8")
NUL = both(b"holds a NUL byte, as a file saved as UTF-16 without its mark does: save it as UTF-8 or ANSI")
RANGE = both(b"is a range, such as a channel's edges, not one frequency: take the channel's frequency instead",
             b"are ranges, such as channels' edges, not one frequency each: take the channels' frequencies instead")
EMPTY_CELL = both(b"is empty: write the frequency of its channel there",
                  b"are empty: write the frequency of each one's channel there")
WORDS = both(b"holds words, not a frequency", b"hold words, not frequencies")
GROUPS = both(b"holds a number with digit groups: write it in MHz, without them",
              b"hold numbers with digit groups: write each in MHz, without them")
INVISIBLE = b"an invisible mark"


def table_rows(cells):
    return both(b"is a row of a table, of %d cells, not one frequency" % cells,
                b"are rows of a table, of %d cells, not one frequency each" % cells)


def in_unit(unit):
    return both(b'is in "%s", but no whole number of hertz: write it in MHz, with six decimals at most' % unit,
                b'are in "%s", but no whole numbers of hertz: write them in MHz, with six decimals at most' % unit)


def TWO_WAYS(column):
    return both(b"has a cell of several words before column %d, such as a range or a number and its unit, so that the "
                b"column reads two ways: counted by its cells, as tunelist counts them, or by the words that the text "
                b"shows" % column,
                b"have a cell of several words before column %d, such as a range or a number and its unit, so that the "
                b"column reads two ways: counted by their cells, as tunelist counts them, or by the words that the "
                b"text shows" % column)


def a_word(word):
    return both(b'has the word "%s" after its number: keep only the frequency in MHz' % word,
                b'have the word "%s" after their numbers: keep only the frequencies in MHz' % word)


def no_column(column, first=None, cells=None):
    """No such column: first and cells name the first line where several are refused."""
    if first is None:
        return both(b"has no column %d: it has %d cell%s" % (column, cells, b"" if cells == 1 else b"s"))
    return both(b"", b"have no column %d: line %d has %d cell%s" % (column, first, cells, b"" if cells == 1 else b"s"))


SPANS = (b", as where a cell that spans several rows on the page, such as a band's name, was copied into the first "
         b"of them only")


def misaligned(cells, usual, first=None):
    if first is None:
        return both(b"does not line up with the table's other rows of frequencies: it has %d cells, where most have %d"
                    % (cells, usual) + SPANS)
    return both(b"", b"do not line up with the table's other rows of frequencies: line %d has %d cells, where most have "
                b"%d" % (first, cells, usual) + SPANS)


def whole_one_apart(low, high):
    """Whole numbers one apart, such as (40, 1) and (41, 2): (number, line)."""
    pair = b"such as %d on line %d and %d on line %d" % (*low, *high)
    return both(b"holds whole numbers one apart, %s: channel numbers, not frequencies, since no two TV channels lie "
                b"1 MHz apart" % pair,
                b"hold whole numbers one apart, %s: channel numbers, not frequencies, since no two TV channels lie 1 "
                b"MHz apart" % pair)


def too_close(low, high):
    """Frequencies less than 3 MHz apart, such as (b"474", 4) and (b"474", 5): (MHz, line)."""
    pair = b"such as %s MHz on line %d and %s MHz on line %d" % (*low, *high)
    return both(b"holds frequencies less than 3 MHz apart, %s, closer than any two TV channels of a plan: where it is "
                b"one channel written twice, keep it once; a radio station is no TV channel; where two channels are "
                b"meant so close, end the line of one with !" % pair,
                b"hold frequencies less than 3 MHz apart, %s, closer than any two TV channels of a plan: where two "
                b"lines are one channel, as a page break repeats a row, keep one of them, and of a channel's picture "
                b"and sound carriers, its picture carrier alone; a radio station is no TV channel; where two channels "
                b"are meant so close, end the later line with !" % pair)


def gap(lines_named):
    many = b" and " in lines_named or b" to " in lines_named or b", " in lines_named
    return said(lines_named + (b" are empty, between frequencies: remove them" if many
                               else b" is empty, between two frequencies: remove it"))


def too_many(lines_named, first, row, numbers):
    return said(lines_named + b" %s frequenc%s %s: at most 499 channels can be set"
                % (b"are" if b"lines" in lines_named else b"is", b"ies" if b"lines" in lines_named else b"y", numbers),
                b"  line %d: %s" % (first, row))


def named_list(values, first_ones=True):
    """A list of channels as tunelist names it, their frequencies in MHz as it writes them: "2 channels, 471.25 and
    479.25 MHz", and where there are more than three, its first three or its first alone, and its last."""
    count = len(values)
    head = b"%d channel%s, " % (count, b"" if count == 1 else b"s")
    if count <= 3:
        body = b", ".join(v.encode() for v in values[:-1]) + (b" and " if count > 1 else b"") + values[-1].encode()
    elif first_ones:
        body = b", ".join(v.encode() for v in values[:3]) + b" ... " + values[-1].encode()
    else:
        body = values[0].encode() + b" to " + values[-1].encode()
    return head + body + b" MHz"


def way(options, meaning, values, first_ones=True):
    """A way out as tunelist names it: what to type, what it holds, and its channels."""
    return b"%s: %s (%s)" % (options, meaning, named_list(values, first_ones))


def take(options, meaning, values):
    """The one column that gives a list, and the list it gives."""
    return said(b"take " + way(options, meaning, values, first_ones=False))


def take_one_of(*ways):
    """Several columns of picture carriers, each with its first channels."""
    return said(b"each of these columns holds picture carriers, which an analog tuner needs; take the one of your "
                b"channels:", *[b"  " + w for w in ways])


def any_one_of(*ways):
    """Several columns of frequencies of no published plan, each with its first channels."""
    return said(b"each of these columns gives a list; take the one of your channels:", *[b"  " + w for w in ways])


def not_pictures(subject, meaning, values, *ways):
    """A reading refused as a whole: the frequencies of the plan or of a column, another quantity than picture
    carriers, and the ways out."""
    what = b"its picture carrier" if len(values) == 1 else b"their picture carriers"
    return said(b"%s %s (%s), not %s, which an analog tuner needs; take one of these:"
                % (subject, meaning, named_list(values), what), *[b"  " + w for w in ways])


def names_channels(lines_named, *ways):
    return said(lines_named + (b" name channels, not their frequencies: take their picture carriers, which an analog "
                               b"tuner needs, with one of these:" if b"lines" in lines_named else
                               b" names a channel, not its frequency: take its picture carrier, which an analog tuner "
                               b"needs, with one of these:"), *[b"  " + w for w in ways])


def pictures_of(plan, first, last=None):
    return b"the picture carriers of %s channel%s %s%s" % (plan, b"s" if last else b"", first,
                                                          b" to " + last if last else b"")


E_BAND_I = [b"48.25", b"55.25", b"62.25", b"69.25", b"76.25"]  # CCIR's E2 to E4, X and Y


def of_no_plan():
    return b"frequencies of no published plan"


def nothing(count):
    return said(b"no line holds a frequency (the plan has %d line%s): there is nothing to set"
                % (count, b"" if count == 1 else b"s"))


PASTED_A_CELL_A_LINE = (b"this is a table pasted a cell a line, %d cells a row: copy the frequencies' column alone, or "
                        b"paste the table a row a line and run tunelist again")
KEEP_ONLY = b"keep only the frequencies: copy the frequencies' column alone"
LONGER_THAN_ANY = b"the plan goes on after line 10000, longer than any channel plan: the rest was not read"


def mhz_of(text):
    """A line of the list, eight hexadecimal digits of hertz, in MHz."""
    try:
        return f"{decimal.Decimal(int(text, 16)) / 1000000} MHz"
    except ValueError:
        return "no number"


def differences(data, expected, actual):
    """Where a list differs from the one expected: each channel, with both values in hex and in MHz."""
    wanted, got = expected.split(b"\r\n"), actual.split(b"\r\n")
    told = []
    for n in range(max(len(wanted), len(got))):
        w, g = (wanted[n] if n < len(wanted) else b""), (got[n] if n < len(got) else b"")
        if w != g:
            told.append(f"channel {n + 1}: {g.decode('latin-1') or 'nothing'} ({mhz_of(g)}) where "
                        f"{w.decode('latin-1') or 'nothing'} ({mhz_of(w)}) was expected")
    return (f"the list of {data[:80]!r}... differs: " + "; ".join(told[:10])
            + (f"; and {len(told) - 10} more" if len(told) > 10 else ""))


def lines(*texts):
    return b"".join(t + b"\r\n" for t in texts)


# The words and marks that stand between a range's ends: English, Spanish, French, German, Russian, Hebrew; a
# hyphen, an en dash, an em dash and a tilde.
RANGE_WORDS = [b"to", b"a", "\u00e0".encode(), b"bis", "\u0434\u043e".encode(), "\u05e2\u05d3".encode(), b"-",
               "\u2013".encode(), "\u2014".encode(), b"~"]
BLOCK = 65536  # the bytes that tunelist reads at a time


def across_a_block(shift):
    """A plan longer than a block of input, whose first frequency's CR LF stands where the block ends: its CR the
    block's last byte and its LF the next one's first, moved by shift bytes."""
    padding = lines(b"# " + b"x" * 96) * 654  # 65,400 bytes of comments
    lead = lines(b"#" + b"x" * (BLOCK - 1 - len(padding) - 3 - 6 + shift))
    data = lead + padding + lines(b"471.25", b"479.25")
    assert data.index(b"471.25\r\n") + 6 == BLOCK - 1 + shift
    return data


# Distinct frequencies 4 MHz apart and more, with fractions of a MHz: 240 of them fit the band, none less than
# 3 MHz from another. PLAN_1875, 1.875 MHz apart, holds 499 and more distinct ones that lie closer.
PLAN = [str(decimal.Decimal(40) + 4 * n + decimal.Decimal(n * 104729 % 1000000) / 1000000) for n in range(240)]
PLAN_1875 = [str(decimal.Decimal(45) + decimal.Decimal("1.875") * n) for n in range(520)]
MARKED_499 = "".join(m + " !\n" for m in PLAN_1875[:499]).encode()  # each meant close to the next
SHOWN_LONG = b"4" * 70 + b"..."

# The UK's channels 40 to 47, as a table of channel, picture, sound and centre; every cell lies in the band.
UK = [(40 + n, "%.2f" % (623.25 + 8 * n), "%.2f" % (629.25 + 8 * n), "%d" % (626 + 8 * n)) for n in range(8)]
UK_CELLS = lines(*[cell.encode() for row in UK for cell in (str(row[0]), *row[1:])])
UK_ROWS = lines(*[b" ".join(cell.encode() for cell in (str(row[0]), *row[1:])) for row in UK])

# The letters of three alphabets, in UTF-8 and in the ANSI code pages of Windows in those languages.
HEBREW = "ערוץ"  # channel
HEBREW_FREQUENCY = "תדר"  # frequency
NETO = "נטו"  # its first letter's UTF-8, D7 A0, holds the byte of ANSI's no-break space
MHZ_HEBREW = ["מגה-הרץ", "מגה־הרץ", "מגה הרץ", 'מה"צ', "מה״צ"]
FRENCH = "Télévision"
RUSSIAN = "Канал"
HE = {"LANG": "he_IL.UTF-8"}  # Windows in Hebrew: ANSI is code page 1255
RU = {"LANG": "ru_RU.UTF-8"}  # in Russian: 1251
WEST = {"LANG": "C.UTF-8"}  # and elsewhere 1252
# The picture carriers of the CCIR plan's UHF channels from E21 on, 8 MHz apart, as most cases give their
# frequencies: every plan of 8 MHz channels has them so.
E = [f"{471.25 + 8 * n:g}" for n in range(60)]
# Their centres, as digital TV names its channels: whole MHz, 8 apart.
CENTRES = [str(474 + 8 * n) for n in range(60)]
CCIR = b"CCIR"


def e(first, last=None):
    """The picture carriers of CCIR channels E<first> to E<last>, in words."""
    if last is None:
        return b"the picture carrier of CCIR channel E%d" % first
    return b"the picture carriers of CCIR channels E%d to E%d" % (first, last)


# name, arguments, input, expected output, expected status, expected standard error (None: empty)
CASES = [
    # What people save from a channel plan, each converted exactly.
    ("picture carriers", (), b"471.25\n", converted("471.25"), 0, None),
    ("the example plan with CR LF", (), "".join(m + "\r\n" for m in example_mhz()).encode(),
     b"".join(t + b"\r\n" for t in example()), 0, None),
    ("decimals", (), b"471.25\n55.2\n183.6\n863.75\n478.05\n", converted("471.25", "55.2", "183.6", "863.75", "478.05"),
     0, None),
    ("trailing zeros", (), b"471.250\n479.25000\n487.250000\n", converted(*E[:3]), 0, None),
    ("six decimals", (), b"471.250001\n", converted("471.250001"), 0, None),
    ("leading zeros", (), b"0471.25\n055.25\n", converted("471.25", "55.25"), 0, None),
    ("blanks around", (), b"  471.25\t\n\t479.25 \r\n 487.25  \n", converted(*E[:3]), 0, None),
    ("a trailing MHz", (), b"471.25 MHz\n479.25MHz\n487.25 mhz\n495.25\tMHZ \n", converted(*E[:4]), 0, None),
    ("the blanks of web pages and PDFs", (),
     b"48.25\xc2\xa0MHz\n\xa0471.25\xa0\n\xe2\x80\xaf479.25\xe2\x80\xafMHz\n\xe2\x80\x8f503.25 MHz\n"
     b"\xe2\x80\x8e511.25\xe2\x80\x8e\n", converted("48.25", "471.25", "479.25", "503.25", "511.25"), 0, None),
    ("LF line ends", (), b"471.25\n479.25\n", converted(*E[:2]), 0, None),
    ("CR LF line ends", (), b"471.25\r\n479.25\r\n", converted(*E[:2]), 0, None),
    ("CR line ends, as Notepad reads them", (), b"471.25\r479.25\r487.25\r", converted(*E[:3]), 0, None),
    ("no line end after the last", (), b"471.25\n479.25", converted(*E[:2]), 0, None),
    ("a UTF-8 byte-order mark", (), b"\xef\xbb\xbf471.25\r\n479.25\r\n", converted(*E[:2]), 0, None),
    ("empty and blank lines before the first and after the last", (),
     b"\r\n \r\n471.25\r\n479.25\r\n\r\n \r\n\t\r\n\xc2\xa0\r\n", converted(*E[:2]), 0, None),
    ("the band's edges, 40 and 1002 MHz", (), b"40\n1002\n", converted("40", "1002"), 0, None),
    ("240 frequencies, 4 MHz apart and more", (), "".join(m + "\n" for m in PLAN).encode(), converted(*PLAN), 0, None),
    ("499 frequencies, each meant close to the next", (), MARKED_499, converted(*PLAN_1875[:499]), 0, None),
    ("3 MHz apart, the closest that channels lie", (), b"40\n43\n46.000001\n", converted("40", "43", "46.000001"), 0,
     None),
    ("3 MHz apart out of their order, 3 MHz from each other's neighbours", (), b"46\n43\n49\n40\n",
     converted("46", "43", "49", "40"), 0, None),
    ("255 characters", (), b" " * 249 + b"471.25\n", converted("471.25"), 0, None),
    ("a Ctrl-Z at the end, as copy leaves it", (), b"471.25\r\n479.25\r\n\x1a", converted(*E[:2]), 0, None),
    ("a Ctrl-Z at the end of the last line", (), b"471.25\r\n479.25\x1a", converted(*E[:2]), 0, None),
    ("picture carriers 8 MHz apart", (), lines(*[m.encode() for m in E[:40]]), converted(*E[:40]), 0, None),
    # UTF-16 with its mark, as Notepad's "Unicode" saves it, is the text it is.
    ("UTF-16 with its mark", (), "471.25\r\n479.25\r\n".encode("utf-16-le").join([b"\xff\xfe", b""]),
     converted(*E[:2]), 0, None),
    ("UTF-16, big end first", (), "471.25\r\n".encode("utf-16-be").join([b"\xfe\xff", b""]), converted("471.25"), 0,
     None),
    ("UTF-16 with a header in Hebrew", (), f"{HEBREW}\r\n471.25\r\n".encode("utf-16-le").join([b"\xff\xfe", b""]),
     converted("471.25"), 0, None),
    ("UTF-16 with a character of a pair of units", (),
     "\U0001F4FA 471.25\r\n479.25\r\n".encode("utf-16-le").join([b"\xff\xfe", b""]), converted(*E[:2]), 0, None),
    ("UTF-16 cut in a character", (), "471.25\r\n479.25".encode("utf-16-le").join([b"\xff\xfe", b""]) + b"4", b"", 8,
     refused(b"line 3", UNREADABLE, 3, b"")),
    ("UTF-16 with half a pair", (), b"\xff\xfe" + "471.25\r\n".encode("utf-16-le") + b"\x00\xd8A\x00", b"", 8,
     refused(b"line 2", UNREADABLE, 2, b"")),
    # A header above the plan and notes below it are skipped, as are comments.
    ("a header row", (), b"Channel\tVideo Carrier (MHz)\r\n471.25\r\n", converted("471.25"), 0, None),
    ("a header without a digit and notes below", (),
     lines(b"Frequencies (MHz):", b"471.25", b"479.25", b"Source: the operator"), converted(*E[:2]), 0, None),
    ("a scan file's commented-out line", (), b"#T 538167000 8MHz 2/3 NONE QAM64 8k 1/32 NONE\r\n471.25\r\n",
     converted("471.25"), 0, None),
    ("comments of other kinds", (), b"471.25\r\n ; 479.25\r\n// 487.25 MHz\r\n495.25\r\n",
     converted("471.25", "495.25"), 0, None),
    ("a plan across one line", (), b"471.25 479.25 487.25 495.25\r\n", converted(*E[:4]), 0, None),
    ("a plan across one line, with commas and units", (), b"471.25 MHz, 479.25 MHz, 487.25 MHz\r\n",
     converted(*E[:3]), 0, None),
    ("two channels meant on one frequency", (), b"471.25\r\n471.25 !\r\n479.25\r\n",
     converted("471.25", "471.25", "479.25"), 0, None),
    # Decimal commas, where the plan writes no decimal point.
    ("decimal commas, one a line", (), lines(b"77,25", b"85,25", b"93,25"), converted("77.25", "85.25", "93.25"), 0,
     None),
    ("a decimal comma with a Russian unit", (), lines(u("471,25 МГц"), u("479,25 мгц")), converted(*E[:2]), 0, None),
    # Hertz and kHz, written or not: where every number is a frequency in that unit, none in MHz, it is read so.
    ("kHz written", (), b"471250 kHz\n479250kHz\n", converted(*E[:2]), 0, None),
    ("Hz written", (), b"471250000 Hz\n", converted("471.25"), 0, None),
    ("GHz written", (), b"0.47125 GHz\n", converted("471.25"), 0, None),
    ("kHz in Russian letters", (), lines(u("111250 кГц"), u("119250 кгц")), converted("111.25", "119.25"), 0, None),
    ("kHz without a unit", (), b"471250\n479250\n", converted(*E[:2]), 0,
     said(b"the plan's numbers are frequencies in kHz, such as 471.25 MHz on its first line: they are read so")),
    ("Hz without a unit", (), b"471250000\r\n479250000\r\n", converted(*E[:2]), 0,
     said(b"the plan's numbers are frequencies in Hz, such as 471.25 MHz on its first line: they are read so")),
    # A channel's name or number, a dash and its frequency, as forum posts and notes write them.
    ("a Hebrew forum post", (), lines(*[u(f"ערוץ {n} - {m} מגה-הרץ") for n, m in zip(range(22, 25), E[1:4])]),
     converted(*E[1:4]), 0, None),
    ("channels with an en dash", (), lines(u("Ch 21 – 471.25 MHz"), u("Ch 22 – 479.25 MHz")), converted(*E[:2]), 0,
     None),
    ("an Italian note", (), lines(u("Canale D – 175,25 MHz"), u("Canale E – 183,75 MHz")),
     converted("175.25", "183.75"), 0, None),
    ("an Italian note of centres", (), lines(u("Canale 5 – 177,5 MHz"), u("Canale 6 – 186 MHz")), b"", 12,
     not_pictures(b"the plan's frequencies are", b"the centres of Italian channels D to E", ["177.5", "186"],
                  way(b"/pictures", b"the picture carriers of Italian channels D to E", ["175.25", "183.75"]),
                  way(b"/as-written", b"the frequencies as written", ["177.5", "186"]))),
    ("a Russian cable channel in kHz", (), lines(u("СК 1 — 111250 кГц"), u("СК 2 — 119250 кГц")),
     converted("111.25", "119.25"), 0, None),
    ("a Ukrainian note", (), lines(u("ТВК 1 — 49,75 МГц"), u("ТВК 2 — 59,25 МГц")), converted("49.75", "59.25"), 0,
     None),
    ("a Danish note with two dashes", (), lines(u("DR1 – kanal 5 – 175,25 MHz"), u("TV 2 – kanal 6 – 182,25 MHz")),
     converted("175.25", "182.25"), 0, None),
    ("a channel and its frequency in brackets, and programmes", (),
     lines(u("K25 (503,25 MHz): ČT1, ČT2, Nova"), u("K33 (567,25 MHz): Prima")), converted("503.25", "567.25"), 0,
     None),
    ("a sentence of channels and frequencies", (), lines(u("canales 22 (519,25 MHz), 23 (525,25 MHz)")),
     converted("519.25", "525.25"), 0, None),
    # Argentina's ISDB-T channels as a page writes them, a seventh of a MHz above the middle: a decimal comma before
    # a unit, with more than three decimals; without a unit, such a comma splits a channel from its kHz.
    ("a sentence of ISDB-T centres", (), lines(u("canales 22 (521,142857 MHz), 23 (527,142857 MHz)")), b"", 12,
     not_pictures(b"the plan's frequencies are", b"the centres of US broadcast channels 22 to 23",
                  ["521.142857", "527.142857"],
                  way(b"/pictures", b"the picture carriers of US broadcast channels 22 to 23", ["519.25", "525.25"]),
                  way(b"/as-written", b"the frequencies as written", ["521.142857", "527.142857"]))),
    ("a channel and its kHz after a comma", (), lines(b"21,474000", b"22,482000"), b"", 12,
     not_pictures(b"the plan's frequencies are", b"the centres of CCIR channels E21 to E22", ["474", "482"],
                  way(b"/pictures", b"the picture carriers of CCIR channels E21 to E22", E[:2]),
                  way(b"/as-written", b"the frequencies as written", ["474", "482"]))),
    ("a colon between a channel and its frequency", (), lines(b"Kanal 5: 175.25", b"Kanal 6: 182.25"),
     converted("175.25", "182.25"), 0, None),
    # Ranges: two frequencies of one channel, or a band's edges; never a frequency.
    ("a channel's edges", (), lines(b"470 - 478"), b"", 3, refused(b"line 1", RANGE, 1, b"470 - 478")),
    ("a band's edges", (), lines(b"470 to 862", b"471.25"), converted("471.25"), 0, None),
    # Each word and mark of a range: on a line of its own, refused as a range; inside a row split at blanks, one
    # cell, so that the columns after it stand where they are.
    *[(f"a range with {word.decode()!r} on its own line", (), lines(b"471.25", b"470 %s 478" % word, b"487.25"), b"", 3,
       refused(b"line 2", RANGE, 2, b"470 %s 478" % word)) for word in RANGE_WORDS],
    *[(f"a range with {word.decode()!r} in a row split at blanks", ("/column", "3"),
       lines(b"21 470 %s 478 471.25" % word, b"22 478 %s 486 479.25" % word), converted("471.25", "479.25"), 0, None)
      for word in RANGE_WORDS],
    # A comma that reads two ways, each a list: decimal commas, or a channel split from its centre.
    ("a comma that reads two ways", (), lines(b"41,634", b"44,658", b"47,682"), b"", 11,
     said(b"lines 1 to 3 read two ways, each a list: a comma between digits may be a decimal comma, or split a channel "
          b"from its frequency; take the way of your channels:",
          b"  /column 1: frequencies of no published plan (3 channels, 41.634, 44.658 and 47.682 MHz)",
          b"  /column 2 /pictures: the picture carriers of CCIR channels E41 to E47 (3 channels, 631.25, 655.25 and "
          b"679.25 MHz)")),
    ("decimal commas that split into no list", (), lines(b"48,250", b"55,250", b"62,250"),
     converted("48.25", "55.25", "62.25"), 0, None),
    # A CR LF split across two blocks of input is one line end.
    *[(f"a CR LF across two blocks of input, moved {shift}", (), across_a_block(shift), converted("471.25", "479.25"), 0,
       None) for shift in range(-2, 3)],
    # A comment's mark alone on its line is a comment too.
    ("comment marks alone", (), lines(b"471.25", b"#", b"//", b";", b"479.25"), converted("471.25", "479.25"), 0, None),
    # The first channel of the first plan, E2, is a channel like any other.
    ("the centres of E2 to E4, taken as their picture carriers", ("/pictures",), lines(b"50.5", b"57.5", b"64.5"),
     converted("48.25", "55.25", "62.25"), 0, None),
    # Two columns that give the same list are one way.
    ("two columns alike", (), b"21\t471.25\t476.75\t471.25\n22\t479.25\t484.75\t479.25\n23\t487.25\t492.75\t487.25\n",
     b"", 11, refused(b"lines 1 to 3", table_rows(4), 1, b"21 | 471.25 | 476.75 | 471.25")
     + take(b"/column 2", e(21, 23), E[:3])),
    # Options and a plan's name in any letter case, as Windows' own commands read them.
    ("a plan named in capitals", ("/PICTURES", "New-Zealand"), lines(b"UHF 29", b"UHF 31"),
     converted("535.25", "551.25"), 0, None),
    # A title above a table, with its band's edges, is skipped as the lines above the first frequency are.
    ("a band's title above its table", ("/column", "2"),
     lines(b"VHF-Band 1 (30..81 MHz):", b"Kanal\tBild\tTon", b"2\t48.25\t53.75", b"3\t55.25\t60.75", b"4\t62.25\t67.75"),
     converted("48.25", "55.25", "62.25"), 0, None),
    # A row with one cell more than the others, counted from its end: refused, not read one cell over.
    ("a row with a cell more, counted from the end", ("/column", "-2"),
     lines(b"21 471.25 476.75", b"22 479.25 483.75 new", b"23 487.25 492.75"), b"", 3,
     refused(b"line 2", misaligned(4, 3), 2, b"22 | 479.25 | 483.75 | new")
     + take(b"/column 2", e(21, 23), E[:3])),
    # Edges alone, each a channel's lower edge and the upper edge of the one below: no one way gives their
    # picture carriers, so none is named but the frequencies as written.
    ("edges that read two ways", (), lines(b"622", b"630", b"638", b"646"), b"", 12,
     said(b"the plan's frequencies are the lower edges of CCIR channels E40 to E43, or the upper edges of CCIR channels "
          b"E39 to E42 (4 channels, 622, 630, 638 ... 646 MHz), not their picture carriers, which an analog tuner "
          b"needs; as the two are of other channels, write the picture carriers of your channels, or their names, "
          b"such as E5; or take this:",
          b"  /as-written: the frequencies as written (4 channels, 622, 630, 638 ... 646 MHz)")),
    ("edges that read two ways, with /pictures", ("/pictures",), lines(b"622", b"630", b"638", b"646"), b"", 12,
     said(b"the plan's frequencies are the lower edges of CCIR channels E40 to E43, or the upper edges of CCIR channels "
          b"E39 to E42 (4 channels, 622, 630, 638 ... 646 MHz), not their picture carriers, which an analog tuner "
          b"needs; as the two are of other channels, write the picture carriers of your channels, or their names, "
          b"such as E5; or take this:",
          b"  /as-written: the frequencies as written (4 channels, 622, 630, 638 ... 646 MHz)")),
    # What each column holds, told by the values and by the columns beside: edges that read two ways, IRC's and
    # HRC's edges, A2's carriers to the hertz, a header that misnames HRC's carriers, sound carriers beside centres,
    # a header over centres, and names that hold a blank.
    ("band I's edges, read two ways", (), b'54\n61\n68\n', b'', 12,
     said(b"the plan's frequencies are the second sound carriers of CCIR channels E2 to E4, or the lower edges of "
          b"CCIR channels E3 to X (3 channels, 54, 61 and 68 MHz), not their picture carriers, which an analog tuner "
          b"needs; as the two are of other channels, write the picture carriers of your channels, or their names, "
          b"such as E5; or take this:",
          b'  /as-written: the frequencies as written (3 channels, 54, 61 and 68 MHz)')),
    ("IRC's edges and picture carriers", (), b'2\t54\t60\t55.25\n3\t60\t66\t61.25\n4\t66\t72\t67.25\n', b'', 11,
     said(b'lines 1 to 3 are rows of a table, of 4 cells, not one frequency each',
          b'  line 1: 2 | 54 | 60 | 55.25',
          b"take /column 4: the picture carriers of US broadcast channels 2 to 4 (3 channels, 55.25, 61.25 and 67.25 "
          b"MHz)")),
    ("A2's carriers to the hertz, no edges", (), b'236.992188\n243.992188\n250.992188\n', b'', 12,
     said(b"the plan's frequencies are the second sound carriers of CCIR channels S11 to S13, or the lower edges of "
          b"CCIR channels S12 to S14 (3 channels, 236.992188, 243.992188 and 250.992188 MHz), not their picture "
          b"carriers, which an analog tuner needs; take one of these:",
          b'  /pictures: the picture carriers of CCIR channels S11 to S13 (3 channels, 231.25, 238.25 and 245.25 MHz)',
          b'  /as-written: the frequencies as written (3 channels, 236.992188, 243.992188 and 250.992188 MHz)')),
    ("HRC's picture carriers under a header of sound", (),
     b'Kanal\tTon\tBild\n2\t54.0027\t58.5027\n3\t60.003\t64.503\n4\t66.0033\t70.5033\n', b'', 11,
     said(b'lines 2 to 4 are rows of a table, of 3 cells, not one frequency each',
          b'  line 2: 2 | 54.0027 | 58.5027',
          b"take /column 2 (\"Ton\"): the picture carriers of US cable HRC channels 2 to 4 (3 channels, 54.0027, "
          b"60.003 and 66.0033 MHz)")),
    ("two columns of edges a channel's width apart", (), b'X\t68\t75\nY\t75\t82\nZ\t82\t89\n', b'', 11,
     said(b'lines 1 to 3 are rows of a table, of 3 cells, not one frequency each',
          b'  line 1: X | 68 | 75',
          b"column 2 holds the lower edges of CCIR channels X to Z (3 channels, 68, 75 and 82 MHz), not their "
          b"picture carriers, which an analog tuner needs; take one of these:",
          b"  /column 2 /pictures: the picture carriers of CCIR channels X to Z (3 channels, 69.25, 76.25 and 83.25 "
          b"MHz)",
          b'  /column 2 /as-written: the column as written (3 channels, 68, 75 and 82 MHz)')),
    ('sound carriers beside centres', (), b'S38\t444.75\t442\nS39\t452.75\t450\nS40\t460.75\t458\n', b'', 11,
     said(b'lines 1 to 3 are rows of a table, of 3 cells, not one frequency each',
          b'  line 1: S38 | 444.75 | 442',
          b"column 2 holds the sound carriers of CCIR channels S38 to S40 (3 channels, 444.75, 452.75 and 460.75 "
          b"MHz), not their picture carriers, which an analog tuner needs; take one of these:",
          b"  /column 2 /pictures: the picture carriers of CCIR channels S38 to S40 (3 channels, 439.25, 447.25 and "
          b"455.25 MHz)",
          b'  /column 2 /as-written: the column as written (3 channels, 444.75, 452.75 and 460.75 MHz)')),
    ('centres under their header beside channel numbers', (), b'Channel\tCentre\n40\t626\n41\t634\n42\t642\n', b'', 11,
     said(b'lines 2 to 4 are rows of a table, of 2 cells, not one frequency each',
          b'  line 2: 40 | 626',
          b"column 2 holds the centres of CCIR channels E40 to E42 (3 channels, 626, 634 and 642 MHz), not their "
          b"picture carriers, which an analog tuner needs; take one of these:",
          b"  /column 2 /pictures (\"Centre\"): the picture carriers of CCIR channels E40 to E42 (3 channels, 623.25, "
          b"631.25 and 639.25 MHz)",
          b'  /column 2 /as-written ("Centre"): the column as written (3 channels, 626, 634 and 642 MHz)')),
    ("OIRT's sound and picture carriers, names with a blank", (),
     b'R4 91.75 85.25\nR5 99.75 93.25\n\xd0\xa1\xd0\x9a 1 117.75 111.25\n', b'', 11,
     said(b'lines 1 to 3 are rows of a table, of 3 cells, not one frequency each',
          b'  line 1: R4 | 91.75 | 85.25',
          u("take /column -1: the picture carriers of OIRT channels R4 to СК 1 (3 channels, 85.25, 93.25 and "
            "111.25 MHz)"))),
    ("HRC's upper edges typed", ('/column', '2'),
     b'2\t58.7527\t54.0027\n3\t64.753\t60.003\n4\t70.7533\t66.0033\n', b'', 12,
     said(b"column 2 holds the lower edges of US cable HRC channels 3 to 1, or the upper edges of US cable HRC "
          b"channels 2 to 4 (3 channels, 58.7527, 64.753 and 70.7533 MHz), not their picture carriers, which an "
          b"analog tuner needs; as the two are of other channels, write the picture carriers of your channels, or "
          b"their names, such as E5; or take one of these:",
          b"  /column 3: the picture carriers of US cable HRC channels 2 to 4, or the lower edges of US broadcast "
          b"channels 2 to 4 (3 channels, 54.0027, 60.003 and 66.0033 MHz)",
          b'  /column 2 /as-written: the column as written (3 channels, 58.7527, 64.753 and 70.7533 MHz)')),
    # A column a channel's upper edge above the picture carriers beside it holds those channels' upper edges.
    ("upper edges typed beside picture carriers", ("/column", "2"),
     b"E2\t54\t48.25\nE3\t61\t55.25\nE4\t68\t62.25\n", b"", 12,
     said(b"column 2 holds the upper edges of CCIR channels E2 to E4 (3 channels, 54, 61 and 68 MHz), not their picture "
          b"carriers, which an analog tuner needs; take one of these:",
          b"  /column 3: the picture carriers of CCIR channels E2 to E4 (3 channels, 48.25, 55.25 and 62.25 MHz)",
          b"  /column 2 /as-written: the column as written (3 channels, 54, 61 and 68 MHz)")),
    ("upper edges typed beside picture carriers, in two rows", ("/column", "2"), b"E2\t54\t48.25\nE3\t61\t55.25\n",
     b"", 12,
     said(b"column 2 holds the upper edges of CCIR channels E2 to E3 (2 channels, 54 and 61 MHz), not their picture "
          b"carriers, which an analog tuner needs; take one of these:",
          b"  /column 3: the picture carriers of CCIR channels E2 to E3 (2 channels, 48.25 and 55.25 MHz)",
          b"  /column 2 /as-written: the column as written (2 channels, 54 and 61 MHz)")),
    # A sound carrier as far from its picture carrier as published tables round it still tells the plan.
    ("a sound carrier 15 kHz off the UK's", (), b"26\t511.25\t517.265\n27\t519.25\t525.265\n28\t527.25\t533.265\n",
     b"", 11, refused(b"lines 1 to 3", table_rows(3), 1, b"26 | 511.25 | 517.265")
     + take(b"/column 2", b"the picture carriers of UK and Irish channels 26 to 28", ["511.25", "519.25", "527.25"])),
    # A misprint, named with the channel of the same plan that it lies near.
    *[(f"a misprint, {wrong.decode()}, of {meant.decode()}", (), lines(*[wrong if v == meant else v for v in E_BAND_I]), b"", 3,
       said(b"line %d is %s MHz, no channel's picture carrier, where the plan's other lines are those of CCIR channels "
            b"E2 to Y; %s's is %s MHz: write that, or take the frequencies as written with /as-written"
            % (E_BAND_I.index(meant) + 1, wrong, name, meant)))
      for wrong, meant, name in ((b"55.52", b"55.25", b"E3"), (b"62.75", b"62.25", b"E4"))],
    # A name's number in a header or a note, as NICAM 728 or PAL 625, is no frequency: the header's and the notes'
    # lines are skipped, as the lines of words are.
    ("a header's NICAM 728 above the plan", (), lines(u("несущих, МГц"), b"NICAM 728", b"49,75", b"59,25"),
     converted("49.75", "59.25"), 0, None),
    ("a note's PAL 625 below the plan", (), lines(b"471.25", b"479.25", b"PAL 625"), converted("471.25", "479.25"), 0,
     None),
    # A channel's sound carrier beside its picture carrier: the two lines are one channel.
    ("a channel's sound carrier beside its picture carrier", (), lines(b"175.25", b"180.75", b"189.25"), b"", 3,
     said(b"line 2 is 180.75 MHz, the sound carrier of CCIR channel E5, whose picture carrier is on line 1: the two "
          b"lines are one channel, and an analog tuner tunes to its picture carrier; keep that line alone of the two")),
    # A line that looks like a channels.conf line, with colons, makes no channels.conf of the plan.
    ("a time above the plan", (), lines(b"Updated at 18:45:00", b"471.25", b"479.25"), b"", 3,
     refused(b"line 1", table_rows(3), 1, b"Updated | at | 18:45:00")),
    ("a time above a plan of one channel, half its rows", (), lines(b"Updated at 18:45:00", b"471.25"), b"", 3,
     refused(b"line 1", table_rows(3), 1, b"Updated | at | 18:45:00")),
    # Refused: nothing on standard output, each reason once, with the lines it refuses.
    ("a decimal comma where the plan has points", (), b"479.25\n471,25\n487.25\n", b"", 3,
     refused(b"line 2", COMMA, 2, b"471,25")),
    ("a spreadsheet's channel,frequency", (), b"21,471.25\n22,479.25\n", b"", 11,
     refused(b"lines 1 and 2", table_rows(2), 1, b"21 | 471.25") + take(b"/column 2", e(21, 22), E[:2])),
    # A comma that splits a row below a row with a decimal point still splits it.
    ("a spreadsheet's channel,frequency below a frequency", (), b"471.25\n22,479.25\n", b"", 11,
     refused(b"line 2", table_rows(2), 2, b"22 | 479.25") + take(b"/column -1", e(21, 22), E[:2])),
    ("channel.frequency, as a fix of the comma gives it", (), b"21.474\n22.482\n", b"", 4,
     refused(b"lines 1 and 2", BELOW, 1, b"21.474")),
    ("just below the band", (), b"39.999999\n", b"", 4, refused(b"line 1", BELOW, 1, b"39.999999")),
    ("just above the band", (), b"1002.000001\n", b"", 4, refused(b"line 1", ABOVE, 1, b"1002.000001")),
    ("seven decimals", (), b"471.2500001\n", b"", 3, refused(b"line 1", DECIMALS, 1, b"471.2500001")),
    ("seven decimals, all zeros", (), b"471.2500000\n", b"", 3, refused(b"line 1", DECIMALS, 1, b"471.2500000")),
    ("a table's row", (), b"21\t471.25\t475.75\n", b"", 3,
     refused(b"line 1", table_rows(3), 1, b"21 | 471.25 | 475.75")
     + said(b"line 1 holds 2 frequencies: where they are your channels, written across one line, keep only them on "
            b"it, and tunelist takes them in their order")),
    ("a row with a word and a number", (), b"471.25\nchannel 2\n479.25\n", b"", 3,
     refused(b"line 2", NO_FREQUENCY, 2, b"channel | 2")),
    ("a heading between frequencies", (), b"471.25\nUHF\n479.25\n", b"", 3, refused(b"line 2", HEADING, 2, b"UHF")),
    ("a header alone", (), b"MHz\n", b"", 7, nothing(1)),
    ("no digit before the point", (), b".5\n", b"", 3, refused(b"line 1", NOT_A_NUMBER, 1, b".5")),
    ("no digit after the point", (), b"471.\n", b"", 3, refused(b"line 1", NOT_A_NUMBER, 1, b"471.")),
    ("a sign", (), b"-471.25\n", b"", 3, refused(b"line 1", NOT_A_NUMBER, 1, b"-471.25")),
    ("an exponent", (), b"4.7125e2\n", b"", 3, refused(b"line 1", EXPONENT, 1, b"4.7125e2")),
    ("a spreadsheet's exponent form", (), b"4.7125E+08\r\n4.7925E+08\r\n", b"", 3,
     refused(b"lines 1 and 2", EXPONENT, 1, b"4.7125E+08")),
    ("an exponent form with a decimal comma", (), b"1,95E+08\r\n2,03E+08\r\n", b"", 3,
     refused(b"lines 1 and 2", EXPONENT, 1, b"1,95E+08")),
    ("kHz outside the band", (), b"4740 kHz\n", b"", 4, refused(b"line 1", BELOW, 1, b"4740 kHz")),
    ("kHz that is no whole number of hertz", (), b"471250.0005 kHz\n", b"", 3,
     refused(b"line 1", in_unit(b"kHz"), 1, b"471250.0005 kHz")),
    ("a mark after line 1", (), b"471.25\n\xef\xbb\xbf479.25\n", b"", 3,
     refused(b"line 2", NOT_A_NUMBER, 2, b"<EF><BB><BF>479.25", in_words(b"\xef\xbb\xbf", INVISIBLE))),
    ("a zero-width space", (), b"\xe2\x80\x8b471.25\n", b"", 3,
     refused(b"line 1", NOT_A_NUMBER, 1, b"<E2><80><8B>471.25", in_words(b"\xe2\x80\x8b", INVISIBLE))),
    ("a direction mark between digits", (), b"47\xe2\x80\x8f1.25\n", b"", 3,
     refused(b"line 1", NOT_A_NUMBER, 1, b"47<E2><80><8F>1.25", in_words(b"\xe2\x80\x8f", INVISIBLE))),
    ("full-width digits", (), u("４７１.２５\n"), b"", 3,
     refused(b"line 1", NOT_A_NUMBER, 1, u("４７１.２５"), in_words(u("４"), b"a full-width digit"))),
    ("a minus sign", (), u("\u2212471.25\n"), b"", 3,
     refused(b"line 1", NOT_A_NUMBER, 1, u("\u2212471.25"), in_words(u("\u2212"), b"a minus sign"))),
    ("bytes that act on a screen", (), b"\x1b[2J471.25\n\x07479.25\n", b"", 3,
     refused(b"lines 1 and 2", NOT_A_NUMBER, 1, b"<1B>[2J471.25", in_words(b"\x1b", b"a control character"))),
    ("a C1 control in UTF-8", (), b"\xc2\x9b2J471.25\n", b"", 3,
     refused(b"line 1", NOT_A_NUMBER, 1, b"<C2><9B>2J471.25", in_words(b"\xc2\x9b", b"a control character"))),
    ("256 characters", (), b"4" * 256 + b"\n479.25\n", b"", 3, refused(b"line 1", TOO_LONG, 1, SHOWN_LONG)),
    ("an endless line, cut", (), b"4" * 5000 + b"\n", b"", 3, refused(b"line 1", TOO_LONG, 1, SHOWN_LONG)),
    ("0", (), b"471.25\n0\n", b"", 4, refused(b"line 2", ZERO, 2, b"0")),
    ("0.000000", (), b"0.000000\n", b"", 4, refused(b"line 1", ZERO, 1, b"0.000000")),
    ("Hz among MHz", (), b"113250000\n479.25\n", b"", 4,
     refused(b"line 1", IN_KHZ_OR_HZ, 1, b"113250000", b", which is 113.25 MHz read as Hz")),
    ("kHz among MHz", (), b"118500\n479.25\n", b"", 4,
     refused(b"line 1", IN_KHZ_OR_HZ, 1, b"118500", b", which is 118.5 MHz read as kHz")),
    ("Hz written as MHz", (), b"471250000 MHz\n", b"", 4, refused(b"line 1", ABOVE, 1, b"471250000 MHz")),
    ("above the band, not in kHz or Hz", (), b"4294.967296\n2000\n", b"", 4,
     refused(b"lines 1 and 2", ABOVE, 1, b"4294.967296")),
    ("more digits than any number holds", (), b"9" * 40 + b"\n", b"", 4, refused(b"line 1", ABOVE, 1, b"9" * 40)),
    ("an empty line between two", (), b"471.25\n479.25\n\n487.25\n", b"", 5, gap(b"line 3")),
    ("a blank line between two", (), b"471.25\n \t\n487.25\n", b"", 5, gap(b"line 2")),
    ("empty lines between several", (), b"471.25\r\n\r\n479.25\r\n\r\n\r\n487.25\r\n", b"", 5, gap(b"lines 2, 4 and 5")),
    ("an empty line and a heading", (), b"471.25\n\nBand III\n479.25\n", b"", 5,
     gap(b"line 2") + refused(b"line 3", HEADING, 3, b"Band III")),
    ("500 frequencies", (), MARKED_499 + b"1000\n", b"", 6, too_many(b"line 500", 500, b"1000", b"500")),
    ("520 frequencies", (), "".join(m + " !\n" for m in PLAN_1875[:511]).encode(), b"", 6,
     too_many(b"lines 500 to 511", 500, PLAN_1875[499].encode(), b"500 to 511")),
    ("empty input", (), b"", b"", 7, nothing(0)),
    ("empty lines only", (), b"\r\n\r\n \r\n", b"", 7, nothing(3)),
    ("a mark only", (), b"\xef\xbb\xbf\r\n", b"", 7, nothing(1)),
    ("UTF-16 without its mark", (), "471.25\r\n479.25\r\n".encode("utf-16-le"), b"", 8,
     refused(b"line 1", NUL, 1, b"4<00>7<00>1<00>.<00>2<00>5<00>")),
    ("a NUL byte", (), b"471.25\n47\x009.25\n", b"", 8, refused(b"line 2", NUL, 2, b"47<00>9.25")),
    # A Ctrl-Z, which Windows' programs read as the end of a file, with more of the plan after it.
    ("a Ctrl-Z where copy joins two files", (), b"471.25\r\n479.25\r\n\x1a487.25\r\n495.25\r\n", b"", 3,
     refused(b"line 3", CTRL_Z, 3, b"<1A>487.25")),
    ("a Ctrl-Z on a line of its own, then more", (), b"471.25\r\n\x1a\r\n487.25\r\n", b"", 3,
     refused(b"line 2", CTRL_Z, 2, b"<1A>")),
    ("a Ctrl-Z after a frequency, then more", (), b"471.25\x1a\r\n487.25\r\n", b"", 3,
     refused(b"line 1", CTRL_Z, 1, b"471.25<1A>")),
    # Digit groups, with each kind of blank that typography puts between them, and with marks.
    ("digit groups with a no-break space", (), b"471\xc2\xa0250 kHz\r\n", b"", 3,
     refused(b"line 1", GROUPS, 1, b"471 250 kHz", b", which is 471.25 MHz read as kHz")),
    ("digit groups with a narrow no-break space", (), b"471\xe2\x80\xaf250 kHz\r\n", b"", 3,
     refused(b"line 1", GROUPS, 1, b"471 250 kHz", b", which is 471.25 MHz read as kHz")),
    ("digit groups with a thin space", (), b"471\xe2\x80\x89250 kHz\r\n", b"", 3,
     refused(b"line 1", GROUPS, 1, b"471\xe2\x80\x89250 kHz", b", which is 471.25 MHz read as kHz")),
    ("digit groups with points", (), b"471.250.000\r\n", b"", 3,
     refused(b"line 1", GROUPS, 1, b"471.250.000", b", which is 471.25 MHz read as Hz")),
    ("digit groups with commas", (), b"471,250,000\r\n479,250,000\r\n", b"", 3,
     refused(b"lines 1 and 2", GROUPS, 1, b"471,250,000", b", which is 471.25 MHz read as Hz")),
    ("digit groups that are no frequency", (), b"1\xc2\xa0234\r\n", b"", 3, refused(b"line 1", GROUPS, 1, b"1 234")),
    ("digit groups at the band's edges", (), b"40,000,000\r\n1,002,000,000\r\n", b"", 3,
     refused(b"lines 1 and 2", GROUPS, 1, b"40,000,000", b", which is 40 MHz read as Hz")),
    ("digit groups with points that are no frequency", (), b"1.234.567\r\n", b"", 3,
     refused(b"line 1", GROUPS, 1, b"1.234.567")),
    ("digit groups with nines", (), b"479\xc2\xa0999 kHz\r\n", b"", 3,
     refused(b"line 1", GROUPS, 1, b"479 999 kHz", b", which is 479.999 MHz read as kHz")),
    ("digit groups with decimals after them", (), b"471\xc2\xa0250,5\r\n", b"", 3, refused(b"line 1", GROUPS, 1, b"471 250,5")),
    ("a tilde after the number", (), b"471.25~\r\n", b"", 3, refused(b"line 1", NOT_A_NUMBER, 1, b"471.25~")),
    ("ranges with a, in Spanish, between blanks", (), lines(u("21 470 a 478 471,25"), u("22 478 a 486 479,25")), b"", 11,
     refused(b"lines 1 and 2", table_rows(3), 1, b"21 | 470 a 478 | 471,25") + take(b"/column -1", e(21, 22), E[:2])),
    # No two channels of a plan lie less than 3 MHz apart: channel numbers up or down, a row there twice, radio.
    ("channel numbers on lines of their own", (), lines(b"40", b"41", b"42"), b"", 3,
     refused(b"lines 1 to 3", whole_one_apart((40, 1), (41, 2)), 1, b"40") + said(KEEP_ONLY)),
    ("channel numbers that count down", (), lines(b"42", b"41", b"40"), b"", 3,
     refused(b"lines 1 to 3", whole_one_apart((42, 1), (41, 2)), 1, b"42") + said(KEEP_ONLY)),
    ("a row there twice", (), lines(b"471.25", b"479.25", b"479.25", b"487.25"), b"", 3,
     refused(b"lines 2 and 3", too_close((b"479.25", 2), (b"479.25", 3)), 2, b"479.25")),
    ("FM radio stations", (), lines(b"88.1", b"89.3", b"90.5"), b"", 3,
     refused(b"lines 1 to 3", too_close((b"88.1", 1), (b"89.3", 2)), 1, b"88.1")),
    ("frequencies just under 3 MHz apart, far from each other", (), lines(b"474", b"500", b"476.999999"), b"", 3,
     refused(b"lines 1 and 3", too_close((b"474", 1), (b"476.999999", 3)), 1, b"474")),
    ("frequencies less than 3 MHz apart, each the only one of its 3 MHz", (), lines(b"44.5", b"46.9"), b"", 3,
     refused(b"lines 1 and 2", too_close((b"44.5", 1), (b"46.9", 2)), 1, b"44.5")),
    # A table pasted a cell a line is read as its rows, as many cells a row as its header has, or as its cells
    # repeat their forms; where they mostly do, the line that breaks the pattern is named, and no other: the
    # rest follows from reading its cells one by one, and keeping one of two close cells would lose a channel.
    ("a table pasted a cell a line, every cell in the band", (), UK_CELLS, b"", 11,
     refused(b"lines 1, 5, 9, 13, 17, 21 and 2 more", table_rows(4), 1, b"40 | 623.25 | 629.25 | 626")
     + take(b"/column 2", b"the picture carriers of UK and Irish channels 40 to 47", [r[1] for r in UK])),
    ("a table pasted a cell a line, its header too", (), lines(b"Channel", b"Video", b"Audio", b"2", b"55.25", b"59.75",
                                                             b"3", b"61.25", b"65.75", b"4", b"67.25", b"71.75"), b"",
     11, refused(b"lines 4, 7 and 10", table_rows(3), 4, b"2 | 55.25 | 59.75")
     + take(b'/column 2 ("Video")', b"the picture carriers of US broadcast channels 2 to 4", ["55.25", "61.25", "67.25"])),
    ("a table pasted a cell a line, a cell missing", (), lines(b"Channel", b"Video", b"Audio", b"2", b"55.25", b"59.75",
                                                              b"3", b"61.25", b"4", b"67.25", b"71.75", b"5", b"77.25",
                                                              b"81.75"), b"", 3,
     refused(b"line 9", both(b"breaks the pattern of the table pasted a cell a line around it, 3 cells a row: mend "
                               b"the table there, or paste it again a row a line"), 9, b"4")),
    # The number alone after the last frequency may be the last channel, mistyped: it is refused, not skipped.
    ("a PDF's table pasted a cell a line", (), b"1\n1\n48.5\n56.5\n49.75\n2\n", b"", 3,
     refused(b"lines 3 and 5", too_close((b"48.5", 3), (b"49.75", 5)), 3, b"48.5")
     + refused(b"line 6", BELOW, 6, b"2")),
    ("a channel's number after the last frequency", (), b"471.25\n479.25\n21\n", b"", 4,
     refused(b"line 3", BELOW, 3, b"21")),
    ("a table a row a line, with channel numbers from 40 up", (), UK_ROWS, b"", 11,
     refused(b"lines 1 to 8", table_rows(4), 1, b"40 | 623.25 | 629.25 | 626")
     + take(b"/column 2", b"the picture carriers of UK and Irish channels 40 to 47", [r[1] for r in UK])),
    ("two columns out of order, each 3 MHz or more apart in itself, less than 3 MHz from the other's", (),
     b"100\t200\n90\t102.5\n300\t297.5\n", b"", 11,
     refused(b"lines 1 to 3", table_rows(2), 1, b"100 | 200")
     + any_one_of(way(b"/column 1", of_no_plan(), ["100", "90", "300"]),
                  way(b"/column 2", of_no_plan(), ["200", "102.5", "297.5"]))),
]

TABLES = [
    # A table by column: split at tabs, bars, semicolons or commas, or where a line has none, at runs of blanks;
    # MHz kept with its number.
    ("a table with tabs", 2, b"2\t55.25\t59.75\r\n3\t62.25\t66.75\r\n", converted("55.25", "62.25"), 0, None),
    ("its third column, of no published plan", 3, b"2\t55.25\t60.5\r\n3\t62.25\t67.5\r\n", converted("60.5", "67.5"), 0,
     None),
    ("its last column, counted from the end", -1, b"2\t55.25\t60.5\r\n3\t62.25\t67.5\r\n", converted("60.5", "67.5"), 0,
     None),
    ("a table with blanks and units", 2, b"E2   48.25 MHz   53.75MHz\nE3 55.25MHz  60.75 mhz\n",
     converted("48.25", "55.25"), 0, None),
    ("a table with the web's blanks", 3, b"Ch. 21:\xc2\xa0471.25\xc2\xa0MHz\nCh. 22:\xe2\x80\xaf\xe2\x80\x8f479.25\n",
     converted(*E[:2]), 0, None),
    ("empty cells between tabs", 3, b"2\t\t55.25\n3\t\t62.25 MHz\n", converted("55.25", "62.25"), 0, None),
    ("column 1 of a plain plan", 1, b"471.25\n479.25 MHz\n", converted(*E[:2]), 0, None),
    ("a table with bars", 2, b"| 21 | 471.25 | 477.25 | 474 |\r\n| 22 | 479.25 | 485.25 | 482 |\r\n",
     converted(*E[:2]), 0, None),
    ("a table with bars inside only", 2, b"21 | 471.25\r\n22 | 479.25\r\n", converted(*E[:2]), 0, None),
    ("a CSV with semicolons and decimal commas", 2, b"2;55,75\r\n3;62,25\r\n4;69.25\r\n",
     converted("55.75", "62.25", "69.25"), 0, None),
    ("a CSV whose merged cell is empty", 3, b"VHF I;C2;51,25\r\n;C3;59,25\r\n;C4;67,25\r\n",
     converted("51.25", "59.25", "67.25"), 0, None),
    ("a CSV with commas and decimal points", 2, b"21,471.25,477.25,474\r\n22,479.25,485.25,482\r\n",
     converted(*E[:2]), 0, None),
    ("a CSV with commas and whole numbers", 2, b"21,475,x\r\n22,483,y\r\n", converted("475", "483"), 0, None),
    ("a CSV of whole numbers, a channel of one digit first", 2, b"1,475,483\r\n2,497,505\r\n", converted("475", "497"),
     0, None),
    ("a CSV of whole numbers, a group of four digits last", 2, b"21,475,4821\r\n22,483,4901\r\n",
     converted("475", "483"), 0, None),
    ("a CSV of whole numbers, a group of four digits between", 3, b"47,4000,475\r\n48,4001,483\r\n",
     converted("475", "483"), 0, None),
    ("a CSV whose rows end in a number with one decimal", 2, b"21,474.5\r\n22,482.5\r\n", converted("474.5", "482.5"), 0,
     None),
    ("channels' marks, which are no comments", 2, lines(b"#4 175.25 180.75", b"#5 183.25 188.75", b"No. 6 191.25 196.75"),
     converted("175.25", "183.25", "191.25"), 0, None),
    ("a CSV with quoted cells", 2, b'1,"521,25",x\r\n2,"529,25",y\r\n', converted("521.25", "529.25"), 0, None),
    ("a CSV with quotes and a comma in a quoted cell", 3,
     b'1,"Kan ""11"", Jerusalem",521.25\r\n2,"Keshet ""12"", Tel Aviv",529.25\r\n', converted("521.25", "529.25"), 0, None),
    ("a word after the number in a cell", 2, b"21\t471.25 ch\r\n22\t479.25 ch\r\n", b"", 3,
     refused(b"lines 1 and 2, in column 2,", a_word(b"ch"), 1, b"21 | 471.25 ch")),
    ("a CSV with quoted cells and semicolons", 1, b'"521,25";"A"\r\n"529,25";"B"\r\n', converted("521.25", "529.25"),
     0, None),
    ("a channel,frequency comma", 2, b"21,471.25\r\n22,479.25\r\n", converted(*E[:2]), 0, None),
    ("a decimal comma between tabs", 2, b"2\t55,25\n3\t62,25\n", converted("55.25", "62.25"), 0, None),
    ("ranges in a table split at blanks", 3, lines(b"E2 47 to 54 48.25", b"E3 54-61 55.25", b"E4 61 - 68 62.25"),
     converted("48.25", "55.25", "62.25"), 0, None),
    ("Hebrew units", 2, lines(*[u(f"{n}\t{471.25 + 8 * (n - 21):g} {unit}") for n, unit in enumerate(MHZ_HEBREW, 21)]),
     converted(*E[:5]), 0, None),
    ("a Russian unit", 2, lines(u("21 471,25 МГц"), u("22 479,25мгц")), converted(*E[:2]), 0, None),
    ("letters whose UTF-8 holds the byte A0", 2, lines(*[u(f"{name} {mhz}") for name, mhz in
                                                         ((NETO, "175.25"), ("Р", "182.25"), ("à", "189.25"), ("†", "196.25"))]),
     converted("175.25", "182.25", "189.25", "196.25"), 0, None),
    ("a header row and a band heading", 2,
     b"Channel\tVideo Carrier (MHz)\r\nBand I\r\n2\t55.25\r\n3\t62.25\r\nVHF\r\n4\t69.25\r\n", b"", 3,
     refused(b"line 5", HEADING, 5, b"VHF")),
    ("an empty cell", 2, b"2\t55.25\n3\t\n4\t69.25\n", b"", 3, refused(b"line 2, in column 2,", EMPTY_CELL, 2, b"3 | ")),
    ("no such column", 3, b"2\t55.25\t59.75\n3\t62.25\n4\t69.25\t73.75\n", b"", 3,
     refused(b"line 2", no_column(3, cells=2), 2, b"3 | 62.25")
     + take(b"/column 2", b"the picture carriers of CCIR channels E3 to X", ["55.25", "62.25", "69.25"])),
    ("a channel number in the column", 1, b"2\t55.25\n3\t62.25\n", b"", 4,
     refused(b"lines 1 and 2, in column 1,", BELOW, 1, b"2 | 55.25")
     + take(b"/column 2", b"the picture carriers of CCIR channels E3 to E4", ["55.25", "62.25"])),
    ("a column of ranges with decimal commas", 2, lines(b"1\t48,5 - 56,5\t49,75", b"2\t58 - 66\t59,25"), b"", 3,
     refused(b"lines 1 and 2, in column 2,", RANGE, 1, b"1 | 48,5 - 56,5 | 49,75")
     + take(b"/column 3", b"the picture carriers of OIRT channels R1 to R2", ["49.75", "59.25"])),
    ("a column of ranges", 2, lines(b"21\t470-478\t471.25", b"22\t478-486\t479.25"), b"", 3,
     refused(b"lines 1 and 2, in column 2,", RANGE, 1, b"21 | 470-478 | 471.25") + take(b"/column 3", e(21, 22), E[:2])),
    ("a value in Hz in the column", 2, b"T 471250000 8MHz\n", converted("471.25"), 0,
     said(b"the plan's numbers are frequencies in Hz, such as 471.25 MHz on its first line: they are read so")),
    ("digit groups in a row", 2, b"21 471\xe2\x80\xaf250 kHz\r\n", b"", 3,
     refused(b"line 1, in column 2,", GROUPS, 1, b"21 | 471 250 kHz", b", which is 471.25 MHz read as kHz")),
    ("channel numbers from 40 up in the column", 2,
     lines(*[u(f"{HEBREW} {40 + n} {471.25 + 8 * n}") for n in range(7)]), b"", 3,
     refused(b"lines 1 to 7", whole_one_apart((40, 1), (41, 2)), 1, u(f"{HEBREW} | 40 | 471.25"))
     + take(b"/column 3", e(21, 27), E[:7])),
    # Rows that do not line up: no value is taken from a row whose cells are shifted, and the column counted from
    # the end is named where it gives the list.
    ("a cell that spans rows", 4, b"VHF\t2\t55.25\t59.75\r\n3\t61.25\t65.75\r\n4\t67.25\t71.75\r\n",
     b"", 3, refused(b"line 1", misaligned(4, 3), 1, b"VHF | 2 | 55.25 | 59.75")
     + refused(b"lines 2 and 3", no_column(4, 2, 3), 2, b"3 | 61.25 | 65.75")
     + take(b"/column -2", b"the picture carriers of US broadcast channels 2 to 4", ["55.25", "61.25", "67.25"])),
    ("rows of two counts whose cells up to the column line up", 2, lines(b"21 471.25 x", b"22 479.25"),
     converted(*E[:2]), 0, None),
    ("a note after some rows, and channel numbers from 0 to 9", 2, lines(b"9\t187.25", b"10\t193.25\tnew", b"05\t199.25"),
     converted("187.25", "193.25", "199.25"), 0, None),
    ("rows of two counts, as many of each, shifted", 2, lines(b"x 21 471.25", b"22 479.25"), b"", 3,
     refused(b"lines 1 and 2", misaligned(3, 2, first=1), 1, b"x | 21 | 471.25") + take(b"/column -1", e(21, 22), E[:2])),
    # A column counted two ways: by tunelist's cells, where a range is one, and by the words that the text shows.
    ("a column counted two ways", 4, lines(b"Z-2 119~ 127 120.25 126.75 158.25", b"Z-3 127~ 135 128.25 134.75 166.25"),
     b"", 3, refused(b"lines 1 and 2", TWO_WAYS(4), 1, b"Z-2 | 119~ 127 | 120.25 | 126.75 | 158.25")
     + said(b"  counted by cells, column 4 holds the sound carriers of Chinese channels Z-2 to Z-3 (2 channels, 126.75 "
            b"and 134.75 MHz)",
            b"  counted by the words shown, column 4 holds the picture carriers of Chinese channels Z-2 to Z-3 (2 "
            b"channels, 120.25 and 128.25 MHz)")
     + take(b"/column -3", b"the picture carriers of Chinese channels Z-2 to Z-3", ["120.25", "128.25"])),
]

# The lines of plans in the user's own letters, in UTF-8 and in the ANSI code page of each Windows.
LETTERS = [
    # name, environment, input, expected output, status, expected standard error
    ("a Hebrew header in UTF-8", WEST, lines(u(f"{HEBREW}\t{HEBREW_FREQUENCY}"), b"471.25"), converted("471.25"), 0,
     None),
    ("a Hebrew heading in ANSI", HE, lines(b"471.25", f"{HEBREW}\t{HEBREW_FREQUENCY}".encode("cp1255"), b"479.25"), b"",
     3,
     refused(b"line 2", HEADING, 2, u(f"{HEBREW} {HEBREW_FREQUENCY}"))),
    ("Hebrew units in ANSI", HE, lines(*[f"{471.25 + 8 * n:g} {unit}".encode("cp1255") for n, unit in
                                         enumerate(MHZ_HEBREW[n] for n in (0, 2, 3))]), converted(*E[:3]), 0, None),
    ("Hebrew direction marks in ANSI", HE, lines(b"\xfe471.25\xfe", b"\xfd479.25 MHz\xfd"), converted(*E[:2]), 0, None),
    ("Hebrew direction marks in UTF-8", WEST, lines(u("\u200f471.25\u200f"), u("\u200e479.25 MHz\u200e")),
     converted(*E[:2]), 0, None),
    ("a Hebrew word in ANSI after the number", HE, lines(f"471.25 {HEBREW}".encode("cp1255"), b"479.25"),
     converted(*E[:2]), 0, None),
    ("a Hebrew row shown by its cells, its marks left out", WEST,
     lines(u("\u200f1\u200f\tכאן 11\t\u200e175.25\u200e"), u("2\tקשת 12\t183.25")), b"", 11,
     refused(b"lines 1 and 2", table_rows(3), 1, u("1 | כאן 11 | 175.25"))
     + take(b"/column 3", b"the picture carriers of UK and Irish channels D to E", ["175.25", "183.25"])),
    ("a letter of ANSI with the byte A0 inside its UTF-8", HE, lines(f"{NETO} 175.25".encode("cp1255")),
     converted("175.25"), 0, None),
    ("no-break spaces in ANSI", HE, lines(b"\xa0471.25\xa0MHz"), converted("471.25"), 0, None),
    ("a French heading in ANSI", WEST, lines(b"471.25", FRENCH.encode("cp1252"), b"479.25"), b"", 3,
     refused(b"line 2", HEADING, 2, u(FRENCH))),
    ("a Russian heading in ANSI", RU, lines(b"471.25", f"{RUSSIAN}\tМГц".encode("cp1251"), b"479.25"), b"", 3,
     refused(b"line 2", HEADING, 2, u(f"{RUSSIAN} МГц"))),
    ("a Russian unit in ANSI", RU, lines("471,25 МГц".encode("cp1251"), "479,25мгц".encode("cp1251")),
     converted(*E[:2]), 0, None),
    ("a Russian forum line in ANSI", RU, lines("СК 1 — 111250 кГц".encode("cp1251")), converted("111.25"), 0, None),
    ("a Hebrew forum line in ANSI", HE, lines("ערוץ 22 - 479.25 מגה-הרץ".encode("cp1255")), converted("479.25"), 0,
     None),
    ("a byte that is no character of the code page", HE, lines(b"471.25\xd9"), b"", 3,
     refused(b"line 1", NOT_A_NUMBER, 1, b"471.25<D9>",
             in_words(b"\xd9", b"a byte that is no character of Windows' ANSI code page"))),
    ("an ANSI character of the West", WEST, lines(b"471.25\xb5"), b"", 3,
     refused(b"line 1", NOT_A_NUMBER, 1, u("471.25µ"), in_words(b"\xb5", b"a character that is not plain ASCII"))),
    ("the first byte beyond ASCII, the euro sign of ANSI", WEST, lines(b"471.25\x80"), b"", 3,
     refused(b"line 1", NOT_A_NUMBER, 1, u("471.25€"), in_words(b"\x80", b"a character that is not plain ASCII"))),
]


def tabs(*rows):
    return lines(*[u("\t".join(row)) for row in rows])


# US cable, from a copy of Wikipedia's "North American cable television frequencies" (a table with bars, the
# band's name a row of its own) and from an operator's chart of standard and HRC carriers whose band's name is a
# cell that spans the band's rows, so that only each band's first row holds it.
US_BANDS = [("Lowband", [(2, 55.25), (3, 61.25), (4, 67.25)]), ("Highband", [(7, 175.25), (8, 181.25), (9, 187.25)]),
            ("Superband", [(23, 217.25), (24, 223.25)])]
US_WIKIPEDIA = lines(b"Channel | Video Carrier (MHz) | Audio Carrier(MHz) | |",
                     *[row for band, channels in US_BANDS
                       for row in [b"%s | |||" % band.encode()]
                       + [b"%d | %.2f | %.2f | |" % (n, v, v + 4.5) for n, v in channels]])
US_VIDEO = [f"{v:.2f}" for _, channels in US_BANDS for _, v in channels]
US_CHART = tabs(("CHANNEL", "EIA", "BAND", "LOW EDGE", "VIDEO", "SOUND", "LOW EDGE", "VIDEO", "SOUND"),
                *[(str(n), str(n), *([band.upper()] if i == 0 else []), f"{v - 1.25:g}", f"{v:.2f}", f"{v + 4.5:.2f}",
                   f"{v - 2.5:.2f}", f"{v - 1.25:.2f}", f"{v + 3.25:.2f}")
                  for band, channels in US_BANDS for i, (n, v) in enumerate(channels)])

# Russia's channels, from ivtechno.ru's table of cable channels as a browser copies it: tabs, decimal commas,
# ranges with blanks, radio bands between the channels and the cable channels' names "СК 1".
RU_CHANNELS = [("1", "48,5 - 56,5", "49,75", "56,25", "5,714", ""), ("2", "58 - 66", "59,25", "65,75", "4,839", ""),
               ("", "66 - 73", "", "", "", "Радиовещание (МОРТ)"), ("", "87,5 - 108", "", "", "", "Радиовещание (МККР)"),
               ("3", "76 - 84", "77,25", "83,75", "3,750", ""),
               ("СК 1", "110 - 118", "111,25", "117,75", "2,632", "Для кабельного ТВ"),
               ("СК 2", "118 - 126", "119,25", "125,75", "2,459", "Для кабельного ТВ")]
RU_TABLE = tabs(("Номер канала", "Частотные границы, МГц", "Несущая изображения, МГц", "Несущая звука, МГц",
                 "Средняя длина волны, м", "Примечание"), *RU_CHANNELS)
RU_PICTURE = ["49.75", "59.25", "77.25", "111.25", "119.25"]
# The same plan in a forum post: a channel's name, its number and its frequency on each line.
RU_FORUM = lines(*[u(t) for t in ("Первый канал — СК 3, 127,25 МГц", "Россия 1 — СК 5, 143,25 МГц",
                                  "НТВ — 8 канал, 191,25 МГц", "Пятый — СК 12, 239,25 МГц")])
# And the NICAM table of garant.ru, pasted from its page a cell a line.
RU_CELLS = lines(*[u(t) for t in ("I", "1", "48,5 - 56,5", "49,75", "56,25", "55,60", "2", "58,0 - 66,0", "59,25",
                                  "65,75", "65,10", "II", "3", "76,0 - 84,0", "77,25", "83,75", "83,10")])

# A German page's table of OIRT channels as its copy gives it: the header on one line between bars, then each row's
# cells a line each between bars, the cable channels named S 1, S 2 where the others have numbers.
DE_BARS = lines(b"| Kanal | Bild/MHz | Ton/MHz |", *[cell for channel, picture, sound in (
    ("1", "49,75", "56,25"), ("2", "59,25", "65,75"), ("3", "77,25", "83,75"), ("S 1", "111,25", "117,75"),
    ("S 2", "119,25", "125,75"), ("6", "175,25", "181,75")) for cell in (
    b"| %s |" % channel.encode(), b"%s |" % picture.encode(), b"%s |" % sound.encode())])

# Israel: an 18-channel table from a Hebrew page, its numbers between marks of writing direction, a header row and
# a heading between the rows.
IL_CHANNELS = [(n, name, 175.25 + 8 * (n - 1)) for n, name in enumerate(
    ["כאן 11", "קשת 12", "רשת 13", "ערוץ 14", "i24", "ערוץ הכנסת", "מכאן 33", "הידברות", "ספורט 1", "ספורט 2",
     "ספורט 3", "ספורט 4", "ספורט 5", "ערוץ 8", "ערוץ 9", "ניקלודיאון", "ערוץ הילדים", "הופ!"], 1)]
IL_TABLE = lines(u("ערוץ\tשם\tתדר (מגה-הרץ)"),
                 *[u(f"\u200f{n}\u200f\t{name}\t\u200e{mhz:.2f}\u200e") for n, name, mhz in IL_CHANNELS[:9]],
                 u("ערוצי ספורט וילדים"),
                 *[u(f"\u200f{n}\u200f\t{name}\t\u200e{mhz:.2f}\u200e") for n, name, mhz in IL_CHANNELS[9:]])
IL_LIST = [f"{mhz:.2f}" for _, _, mhz in IL_CHANNELS]

# Germany, France, Spain and Italy: UHF channels with their edges in words or with a dash, and decimal commas.
UHF = [(21 + k, 470 + 8 * k, 471.25 + 8 * k) for k in range(4)]
UHF_PICTURE = [f"{v:.2f}" for _, _, v in UHF]
DE_TABLE = tabs(("Kanal", "Frequenzbereich", "Bildträger", "Tonträger"),
                *[(f"K{n}", f"{lo} bis {lo + 8} MHz", f"{v:.2f} MHz".replace(".", ","), f"{v + 5.5:.2f}".replace(".", ","))
                  for n, lo, v in UHF])
FR_TABLE = lines(*[u(f"{n} {lo} à {lo + 8} {v:.2f}".replace(".", ",")) for n, lo, v in UHF])
ES_TABLE = lines(*[u(f"Canal {n}: {lo} MHz a {lo + 8} MHz, portadora {v:.2f} MHz") for n, lo, v in UHF])
# Spain, a copy of Wikipedia's "Anexo:Frecuencias de los canales de televisión": a table in two parts, VHF and
# UHF, each under its heading and the norms' names, which hold a number, then its header; each row a channel, its
# video carrier, its wave length in metres, its audio carrier and its wave length. Saved from Notepad as UTF-8,
# with its mark, and as ANSI.
ES_CHANNELS = ([(n, v, v + 4.5) for n, v in ((2, 55.25), (3, 61.25), (4, 67.25), (5, 77.25), (6, 83.25))]
               + [(n, 175.25 + 6 * (n - 7), 179.75 + 6 * (n - 7)) for n in range(7, 14)]
               + [(n, 471.25 + 6 * (n - 14), 475.75 + 6 * (n - 14)) for n in range(14, 21)])
ES_VIDEO = [f"{v:g}" for _, v, _ in ES_CHANNELS]


def es_part(heading, channels):
    header = "Canal\tVideo (MHz)\tLongitud de Onda (Mt)\tAudio (MHz)\tLongitud de Onda (Mt)"
    return [heading, "", "Norma M 525 líneas", "Norma N 625 líneas", header] + [
        f"{n}\t{v:g}\t{299.792458 / v:.5f}\t{a:g}\t{299.792458 / a:.5f}" for n, v, a in channels]


ES_WIKIPEDIA_TEXT = "\r\n".join(["Anexo:Frecuencias de los canales de televisión", "", *es_part("VHF[editar]", ES_CHANNELS[:12]),
                                  "", *es_part("UHF[editar]", ES_CHANNELS[12:])]) + "\r\n"
ES_WIKIPEDIA = b"\xef\xbb\xbf" + ES_WIKIPEDIA_TEXT.encode()
ES_WIKIPEDIA_ANSI = ES_WIKIPEDIA_TEXT.encode("cp1252")
# A table's row typed by hand with blanks, where the others have tabs: it holds frequencies, and is never to be
# deleted.
LOST_TABS = lines(b"21\t471.25\t475.75", b"22 479.25 483.75", b"23\t487.25\t491.75")
LOST_TABS_NAMED = lines(b"K21\t471.25\t475.75", b"K22 479.25 483.75", b"K23\t487.25\t491.75")
IT_CSV = lines(b"Banda;Canale;Frequenze;Video;Audio",
               *[b"%s;%d;%d - %d;%s;%s" % (b"UHF IV" if i == 0 else b"", n, lo, lo + 8, (b"%.2f" % v).replace(b".", b","),
                                            (b"%.2f" % (v + 5.5)).replace(b".", b","))
                 for i, (n, lo, v) in enumerate(UHF)])

# Files that channel scans write: dvbv5-scan's, with a frequency under each of its services, and a channels.conf.
DVBV5 = lines(*[line for name, hz in (("BBC ONE", 490000000), ("BBC TWO", 490000000), ("ITV", 514000000),
                                      ("Channel 4", 530000000), ("Channel 5", 530000000))
                for line in (b"[%s]" % name.encode(), b"\tSERVICE_ID = 4165", b"\tDELIVERY_SYSTEM = DVBT",
                             b"\tFREQUENCY = %d" % hz, b"\tBANDWIDTH_HZ = 8000000", b"")])
CHANNELS_CONF = lines(b"BBC ONE:490000000:INVERSION_AUTO:BANDWIDTH_8_MHZ:FEC_3_4:FEC_3_4:QAM_16:600:601:4165",
                      b"BBC TWO:490000000:INVERSION_AUTO:BANDWIDTH_8_MHZ:FEC_3_4:FEC_3_4:QAM_16:610:611:4229",
                      b"ITV:514000000:INVERSION_AUTO:BANDWIDTH_8_MHZ:FEC_2_3:FEC_2_3:QAM_64:520:521:8261")

# A US broadcast plan from a PDF whose page break repeats a row, and a spreadsheet's copy whose locale writes a
# decimal comma in its exponent form.
PDF_TWICE = lines(b"14 471.25", b"15 477.25", b"15 477.25", b"16 483.25")
EXPONENTS = lines(b"4,7125E+08", b"4,7725E+08")

# name, arguments, plan, the list that its user meant, and what following tunelist's words takes: "follow" (the
# lines and the columns that it names suffice), or the words that the first run must say where the user has to
# copy the plan anew.
# Plans from published pages, as their users copy them, for each form of item that tunelist reads: forum posts of
# channels and their frequencies in Hebrew and Russian, an operator's chart of every quantity of its channels, a
# German table beside its DVB-T centres, a Swedish list of centres, a misprint, a line-up of channels' names, a
# Chinese PDF's row, a table pasted a cell a line under its header, and Notepad's "Unicode".
IL_FORUM = lines(*[u(f"ערוץ {n} - {m} מגה-הרץ") for n, m in ((22, "479.25"), (23, "487.25"), (24, "495.25"))])
US_NOTES = tabs(("Channel", "Video (MHz)", "Audio (MHz)"), ("2", "55.25", "59.75"), ("3", "61.25", "65.75"),
                ("4", "67.25", "71.75"), ("5", "77.25 or 79.25 (A-7)", "81.75"), ("6", "83.25", "87.75"),
                ("7", "175.25*", "179.75"), ("8", "181.25 [1]", "185.75"))
US_NOTES_VIDEO = ["55.25", "61.25", "67.25", "77.25", "83.25", "175.25", "181.25"]
DE_CENTRES = tabs(("Kanal", "Frequenzbereich [MHz]", "Bildträger [MHz]", "Tonträger [MHz]",
                   "DVB-T-Mittenfrequenz [MHz]"),
                  *[(f"E{n}", f"{lo} - {lo + 7}", f"{lo + 1.25:.2f}".replace(".", ","), f"{lo + 6.75:.2f}".replace(".", ","),
                     f"{lo + 3.5:g}".replace(".", ",")) for n, lo in ((5, 174), (6, 181), (7, 188), (8, 195))])
DE_PICTURE = ["175.25", "182.25", "189.25", "196.25"]
SE_CENTRES = lines(*[u(f"Kanal {21 + k}: {474 + 8 * k} MHz") for k in range(4)])
MISPRINTED = lines(b"175.25", b"182.52", b"189.25", b"196.25")
LINE_UP = lines(b"E5", b"E7", u("СК 3"), b"S21")
CN_PDF = lines(*[b"Z-%d %d~ %d %.2f %.2f %.2f" % (n, 111 + 8 * (n - 1), 119 + 8 * (n - 1), 112.25 + 8 * (n - 1),
                                                   118.75 + 8 * (n - 1), 150.25 + 8 * (n - 1)) for n in (2, 3, 4)])
CN_PICTURE = ["120.25", "128.25", "136.25"]
ES_CELLS = lines(*[u(cell) for cell in ["Canal", "Video (MHz)", "Longitud de Onda (Mt)", "Audio (MHz)",
                                          "Longitud de Onda (Mt)"]
                   + [cell for n, v in ((2, 55.25), (3, 61.25), (4, 67.25))
                      for cell in (str(n), f"{v:g}", f"{299.792458 / v:.5f}", f"{v + 4.5:g}",
                                   f"{299.792458 / (v + 4.5):.5f}")]])
IL_UNICODE = "\r\n".join(["ערוץ\tתדר (מגה-הרץ)", "1\t175.25", "2\t189.25", "3\t203.25"]).encode("utf-16-le")
IRC_EDGES = tabs(*[(str(n), str(54 + 6 * (n - 2)), str(60 + 6 * (n - 2)), f"{55.25 + 6 * (n - 2):g}") for n in (2, 3, 4)])
IL_OWN = lines(b"175.25", b"182.25", b"186.25", b"189.25", b"196.25")  # CCIR channels, and one of the operator's own
PLANS = [
    ("US cable, Wikipedia's table with bars", (), US_WIKIPEDIA, US_VIDEO, "follow"),
    ("US cable, a chart whose band's name spans rows", (), US_CHART, US_VIDEO, "follow"),
    ("US cable, that chart with the user's column from its start", ("/column", "5"), US_CHART, US_VIDEO, "follow"),
    ("US cable, that chart's sound carriers typed", ("/column", "-4"), US_CHART, US_VIDEO, "follow"),
    ("US cable, a table whose video column holds notes", (), US_NOTES, US_NOTES_VIDEO, "follow"),
    ("Russia, a table with tabs and radio bands", (), RU_TABLE, RU_PICTURE, "follow"),
    ("Russia, a forum post", (), RU_FORUM, ["127.25", "143.25", "191.25", "239.25"], "follow"),
    ("Russia, a table pasted a cell a line", (), RU_CELLS, ["49.75", "59.25", "77.25"], "follow"),
    ("Israel, a Hebrew table", (), IL_TABLE, IL_LIST, "follow"),
    ("Israel, the channel numbers' column", ("/column", "1"), IL_TABLE, IL_LIST, "follow"),
    ("Israel, a forum post", (), IL_FORUM, ["479.25", "487.25", "495.25"], "follow"),
    ("Israel, a table saved by Notepad as Unicode", (), b"\xff\xfe" + IL_UNICODE, ["175.25", "189.25", "203.25"],
     "follow"),
    ("Israel, a cable operator's channel of its own", (), IL_OWN, ["175.25", "182.25", "186.25", "189.25", "196.25"],
     "follow"),
    ("Germany, ranges with bis", (), DE_TABLE, UHF_PICTURE, "follow"),
    ("Germany, a table beside its DVB-T centres", (), DE_CENTRES, DE_PICTURE, "follow"),
    ("Germany, its DVB-T centres typed", ("/column", "5"), DE_CENTRES, DE_PICTURE, "follow"),
    # A table of each channel's picture, sound and second sound carriers: NICAM's at 5.85 MHz above the picture,
    # or A2 stereo's at 5.742188. In band I, B/G's NICAM carriers are no other system's carriers.
    ("Scandinavia, the NICAM carriers typed", ("/column", "4"),
     b"E2\t48.25\t53.75\t54.1\nE3\t55.25\t60.75\t61.1\nE4\t62.25\t67.75\t68.1\n", ["48.25", "55.25", "62.25"],
     "follow"),
    ("Germany, the A2 stereo carriers typed", ("/column", "4"),
     b"E21\t471.25\t476.75\t476.992188\nE22\t479.25\t484.75\t484.992188\nE23\t487.25\t492.75\t492.992188\n",
     E[:3], "follow"),
    ("Sweden, a page of centres", (), SE_CENTRES, UHF_PICTURE, "follow"),
    ("France, ranges with \u00e0 and decimal commas", (), FR_TABLE, UHF_PICTURE, "follow"),
    ("Spain, ranges with a in a line of words", (), ES_TABLE, UHF_PICTURE, "follow"),
    ("Spain, Wikipedia's table in two parts under the norms' names", (), ES_WIKIPEDIA, ES_VIDEO, "follow"),
    ("Spain, that table saved as ANSI", (), ES_WIKIPEDIA_ANSI, ES_VIDEO, "follow"),
    ("Spain, that table with the video's column", ("/column", "2"), ES_WIKIPEDIA, ES_VIDEO, "follow"),
    ("Germany, a table pasted a cell a line between bars, numbers and names", (), DE_BARS,
     ["49.75", "59.25", "77.25", "111.25", "119.25", "175.25"], "follow"),
    ("Spain, that table pasted a cell a line", (), ES_CELLS, ["55.25", "61.25", "67.25"], "follow"),
    ("China, a PDF's row with its edges as a range", (), CN_PDF, CN_PICTURE, "follow"),
    ("China, that PDF's column counted by its words", ("/column", "4"), CN_PDF, CN_PICTURE, "follow"),
    ("a misprint among CCIR channels", (), MISPRINTED, DE_PICTURE, "follow"),
    ("CCIR's picture and sound carriers in one column", (), lines(b"175.25", b"180.75", b"189.25", b"194.75"),
     ["175.25", "189.25"], "follow"),
    ("a line-up of channels' names", (), LINE_UP, ["175.25", "189.25", "127.25", "303.25"], b"name channels"),
    ("a line-up of CCIR channels' names", (), lines(b"E5", b"E7", b"S21"), ["175.25", "189.25", "303.25"], "follow"),
    ("UHF channels' names of several plans", (), lines(b"UHF 29", b"UHF 31"), ["535.25", "551.25"], "follow"),
    ("CCIR's band I channels' names, X and Y among them", (), lines(b"E2", b"E3", b"E4", b"X", b"Y"),
     ["48.25", "55.25", "62.25", "69.25", "76.25"], "follow"),
    ("Italy, its VHF channels' names, letters alone", (), lines(b"D", b"E", b"F", b"G", b"H", b"H1", b"H2"),
     ["175.25", "183.75", "192.25", "201.25", "210.25", "217.25", "224.25"], "follow"),
    ("Italy, its channels' names after the word for channel", (), lines(b"Canale D", b"Canale E", b"Canale H2"),
     ["175.25", "183.75", "224.25"], "follow"),
    ("US cable IRC, each channel's edges and picture carrier", (), IRC_EDGES, ["55.25", "61.25", "67.25"], "follow"),
    ("US cable IRC, its upper edges typed", ("/column", "3"), IRC_EDGES, ["55.25", "61.25", "67.25"], "follow"),
    ("CCIR, each channel's edges beside a column of numbers of no plan", (),
     tabs(("E5", "174", "181", "177.1"), ("E6", "181", "188", "184.3"), ("E7", "188", "195", "190.7")),
     ["175.25", "182.25", "189.25"], "follow"),
    ("US cable, each channel's edges alone, the lower ones typed", ("/column", "2"),
     tabs(("2", "54", "60"), ("3", "60", "66"), ("4", "66", "72")), ["55.25", "61.25", "67.25"], "follow"),
    ("OIRT, each channel's edges", (), lines(b"R4 84 92", b"R5 92 100", b"R6 174 182"),
     ["85.25", "93.25", "175.25"], "follow"),
    ("OIRT, each channel's edges, the cable channels' names with a blank", (),
     lines(b"R4 84 92", b"R5 92 100", u("СК 1 110 118"), u("СК 2 118 126")), ["85.25", "93.25", "111.25", "119.25"],
     "follow"),
    ("CCIR, the A2 stereo carriers alone, to the hertz", (), lines(b"236.992188", b"243.992188", b"250.992188"),
     ["231.25", "238.25", "245.25"], "follow"),
    ("US cable HRC, its picture carriers under a header of sound", (),
     b"Kanal\tTon\tBild\n2\t54.0027\t58.5027\n3\t60.003\t64.503\n4\t66.0033\t70.5033\n",
     ["54.0027", "60.003", "66.0033"], "follow"),
    ("a row typed without its tabs", (), LOST_TABS, ["471.25", "479.25", "487.25"],
     b"line 2 has no column 2: it has 1 cell"),
    ("a row typed without its tabs, with the column", ("/column", "2"), LOST_TABS, ["471.25", "479.25", "487.25"],
     b"line 2 has no column 2: it has 1 cell"),
    ("a row typed without its tabs, its channel's name first", ("/column", "2"), LOST_TABS_NAMED,
     ["471.25", "479.25", "487.25"], b"line 2 has no column 2: it has 1 cell"),
    ("Italy, a CSV with semicolons and a merged cell", (), IT_CSV, UHF_PICTURE, "follow"),
    ("a dvbv5-scan file", (), DVBV5, ["487.25", "511.25", "527.25"], "follow"),
    ("a channels.conf", (), CHANNELS_CONF, ["487.25", "511.25"], "follow"),
    ("a row there twice at a page break", (), PDF_TWICE, ["471.25", "477.25", "483.25"], "follow"),
    ("a plan across one line, with words", (), b"Frequencies: 471.25 479.25 487.25 495.25\r\n", UHF_PICTURE,
     b"keep only them on it"),
    ("a plan of centres across one line", (), b"474, 482, 490, 498\r\n", UHF_PICTURE, "follow"),
    ("an exponent form with a decimal comma", (), EXPONENTS, ["471.25", "477.25"], b"format the column as a number"),
    ("a spreadsheet's channel,centre", (), b"21,474\r\n22,482\r\n23,490\r\n", UHF_PICTURE[:3], "follow"),
    ("a table pasted a cell a line, every cell in the band", (), UK_CELLS, [row[1] for row in UK], "follow"),
    ("kHz without a unit", (), lines(b"471250", b"479250"), UHF_PICTURE[:2], "follow"),
    ("cells that end in a letter whose UTF-8 ends in A0", (),
     lines(u("ק.נ\t175.25"), u("ТВ Р\t183.25"), u("Canal à\t191.25")), ["175.25", "183.25", "191.25"], "follow"),
    ("those cells split at blanks", (), lines(u("ק.נ 175.25"), u("ТВ Р 183.25"), u("Canal à 191.25")),
     ["175.25", "183.25", "191.25"], "follow"),
]
HELP_STATUSES = [b"  %d  " % n for n in range(10)] + [b"  10 ", b"  11 ", b"  12 "]
USAGE = (b"use tunelist < mhz.txt > list.txt to convert, tunelist /column N < table.txt > list.txt to convert column N "
         b"of a table, tunelist /show < list.txt to show a list, tunelist /check < list.txt to check; tunelist /? "
         b"tells more")


class Running(unittest.TestCase):
    """What the tests of plans share: a run compared with what it should write, saying where it differs."""

    maxDiff = None

    def assertConverted(self, data, result, expected):
        if result.stdout != expected:
            self.fail(differences(data, expected, result.stdout) + f"; standard error: {result.stderr[:600]!r}")

    def assertRun(self, data, args, expected, status, err, env=None):
        result = run(data, *args, env=env)
        self.assertConverted(data, result, expected)
        said, wanted = result.stderr.decode("utf-8", "replace"), (err or b"").decode()
        if said != wanted:
            first = next((n for n, (a, b) in enumerate(zip(said, wanted)) if a != b), min(len(said), len(wanted)))
            self.fail(f"standard error differs from character {first} on: {said[max(0, first - 40):first + 160]!r} "
                      f"where {wanted[max(0, first - 40):first + 160]!r} was expected; the status is "
                      f"{result.returncode}" + (", as expected" if result.returncode == status else
                                                f", where {status} was expected"))
        if result.returncode != status:
            self.fail(f"the status is {result.returncode} where {status} was expected; standard error is as expected: "
                      f"{said[:300]!r}")


class Cases(Running):
    """Channel plans to lists, or to refusals: the bytes on each stream and the status."""

    def test_cases(self):
        for name, args, data, expected, status, err in CASES:
            with self.subTest(name):
                self.assertRun(data, args, expected, status, err)

    def test_tables(self):
        for name, column, data, expected, status, err in TABLES:
            with self.subTest(name):
                self.assertRun(data, ("/column", str(column)) if column else (), expected, status, err)

    def test_exact_in_decimal(self):
        # Fractions of a MHz, to the hertz, that a binary fraction cannot hold exactly, across the band, in no order.
        plan = ["%d.%06d" % (40 + 4 * (n * 7919 % 240), n * 104729 % 1000000) for n in range(240)]
        data = "".join(m + "\n" for m in plan).encode()
        result = run(data)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertConverted(data, result, b"".join(b"%08X\r\n" % hertz(m) for m in plan))

    def test_files_as_in_the_guide(self):
        # tunelist < mhz.txt > list.txt, then tunereg < list.txt > autotune.reg.
        folder = self.enterContext(tempfile.TemporaryDirectory())
        paths = {name: os.path.join(folder, name) for name in ("mhz.txt", "list.txt", "autotune.reg")}
        with open(paths["mhz.txt"], "wb") as f:
            f.write("".join(m + "\r\n" for m in example_mhz()).encode())
        with open(paths["mhz.txt"], "rb") as i, open(paths["list.txt"], "wb") as o:
            result = common.started(tunelist(), stdin=i, stdout=o, stderr=subprocess.PIPE)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(paths["list.txt"], "rb") as i, open(paths["autotune.reg"], "wb") as o:
            result = common.started(common.command(), stdin=i, stdout=o, stderr=subprocess.PIPE)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(paths["autotune.reg"], "rb") as f:
            self.assertEqual(f.read(), output(*example()))

    def test_help(self):
        result = run(b"", "/?")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        said = result.stdout
        self.assertTrue(said.startswith(b"tunelist turns a channel plan into the list that tunereg reads"), said)
        for text in (b"tunelist < mhz.txt > list.txt", b"tunelist /column N < table.txt > list.txt",
                     b"tunelist /show < list.txt", b"tunelist /check < list.txt", b"tunelist /export mhz.txt",
                     b"tunelist /ways < table.txt", b"/column -N", b"tunelist /pictures < mhz.txt",
                     b"tunelist /as-written < mhz.txt", b"tunelist /plans", b"picture carrier",
                     b"tunelist /copy < previous-64.reg", b"from 40 to 1002 MHz", *HELP_STATUSES,
                     u("МГц"), *[u(MHZ_HEBREW[n]) for n in (0, 2, 3)], b"3 MHz apart", b"semicolons", b"bars",
                     b"double quotes", b"FREQUENCY ="):
            self.assertIn(text, said)
        self.assertEqual(said.count(b"\r\n"), said.count(b"\n"))  # the text mode's line ends, as on Windows

    def test_options_in_any_letter_case(self):
        table = b"2\t55.25\n3\t62.25\n"
        for option in ("/column", "/COLUMN", "/Column"):
            with self.subTest(option):
                result = run(table, option, "2")
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, converted("55.25", "62.25"), b""))
        for option in ("/show", "/SHOW", "/Show"):
            with self.subTest(option):
                result = run(b"1C16B450\n", option)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertTrue(result.stdout.startswith(b"1 channel, in MHz"), result.stdout)
        if not WINDOWS:
            for option in ("/check", "/CHECK", "/Check", "/export", "/EXPORT", "/export mhz.txt", "/spaces"):
                with self.subTest(option):
                    result = run(b"1C40AA80\n", *option.split())
                    self.assertEqual((result.stdout, result.returncode), (b"", 2))
                    what = {"/check": b"check", "/spaces": b"read"}.get(option.lower(), b"export")
                    self.assertFalse(os.path.exists("mhz.txt"), "the export that failed wrote mhz.txt")
                    self.assertEqual(result.stderr, b"tunelist: there is no Windows registry here to %s\n" % what)

    def test_command_line(self):
        # Each command line that tunelist does not understand, and the argument that it names.
        cases = [(["/x"], b"/x"), (["--help"], b"--help"), (["-?"], b"-?"), (["/check", "list.txt"], b"list.txt"),
                 (["/show", "x"], b"x"), (["/copy", "previous-64.reg"], b"previous-64.reg"),
                 (["mhz.txt"], b"mhz.txt"), (["/column"], b"/column"), (["/column", "0"], b"0"),
                 (["/column", "100"], b"100"), (["/column", "-100"], b"-100"), (["/column", "-0"], b"-0"),
                 (["/column", "x"], b"x"), (["/column", "2", "x"], b"x"), (["/export", "a", "b"], b"b"),
                 (["/ways", "2"], b"2"), (["/pictures", "mars"], b"mars"), (["/as-written", "ccir"], b"ccir"),
                 (["/column", "2", "/pictures", "ccir", "x"], b"x"), (["/pictures", "/column", "2"], b"/column"),
                 (["/?", "x"], b"/?"), (["/\x1b[2J"], b"/<1B>[2J")]
        for args, named in cases:
            with self.subTest(args=args):
                result = run(b"474\n", *args)
                self.assertEqual(result.stdout, b"")
                self.assertEqual((result.returncode, result.stderr),
                                 (9, b'tunelist: "%s" is not understood: %s' % (named, USAGE) + MESSAGE_END))


LINES_NAMED = re.compile(rb"^tunelist: lines? ((?:\d+(?: to \d+)?(?:, | and )?)+)")


def named_lines(text):
    """The lines that a refusal names, as numbers from 1; None where it leaves some unnamed ("and 3 more")."""
    found = LINES_NAMED.match(text)
    if not found or re.match(rb"^tunelist: lines? [\d ,toand]+ and \d+ more", text):
        return None
    numbers = set()
    for part in re.split(rb", | and ", found[1].rstrip(b", ").removesuffix(b" and")):
        ends = [int(n) for n in part.split(b" to ")]
        numbers.update(range(ends[0], ends[-1] + 1))
    return numbers


# A way as tunelist names it, indented under its reason or after "take": what a user types.
WAY = re.compile(rb"^(?:  |tunelist: take )((?:/column -?\d+)?(?: ?/pictures(?: [a-z-]+)?| ?/as-written)?)(?: \(\"[^\n]*?\"\))?: ")
TWO_FREQUENCIES = re.compile(rb"^tunelist: line (\d+)(?:, in column \d+,)? holds two frequencies, ([\d.]+) and "
                             rb"([\d.]+) MHz: keep the one of your channel")
MISPRINT = re.compile(rb"^tunelist: line (\d+) is ([\d.]+) MHz, no channel's picture carrier.*; \S+'s is ([\d.]+) MHz: "
                      rb"write that")
# A channel's sound carrier beside its picture carrier: the user keeps the picture carrier's line.
SOUND_CARRIER = re.compile(rb"^tunelist: line (\d+) is [\d.]+ MHz, the sound carrier of .* whose picture carrier is "
                           rb"on line \d+")


def ways_named(said_lines):
    """The ways out that tunelist names, each as the arguments to type, with the words of what it holds."""
    named = []
    for text in said_lines:
        found = WAY.match(text)
        if found and found[1]:
            named.append((tuple(found[1].decode().split()), text[found.end():]))
    return named


def follow(data, said_lines):
    """What a user makes of the plan who does what tunelist's words say, once: deletes the lines that it says to
    delete, writes a point for each comma where it says so, keeps once a row that is one channel written twice, keeps
    a channel's picture carrier alone of its picture and sound carriers, and writes the picture carrier that a
    misprint lies near. Gives the plan and the ways that tunelist names, each with its words;
    None for the plan where its words leave a line unnamed."""
    if data.startswith(b"\xff\xfe"):  # Notepad's "Unicode": the user changes its text, and Notepad saves it so
        try:
            text = data[2:].decode("utf-16-le")
        except UnicodeDecodeError:
            return data, ways_named(said_lines)  # no text to change
        plan, ways = follow(text.encode(), said_lines)
        return (None if plan is None else b"\xff\xfe" + plan.decode().encode("utf-16-le")), ways
    rows = re.split(rb"\r\n|\n|\r", data)
    drop, points, mended = set(), set(), {}
    for text in said_lines:
        sound = SOUND_CARRIER.match(text)
        if sound:
            drop.add(int(sound[1]))
            continue
        misprint = MISPRINT.match(text)
        if misprint:
            mended[int(misprint[1])] = (misprint[2], misprint[3])
            continue
        two = TWO_FREQUENCIES.match(text)
        if two:  # the user keeps the first of the two
            row = rows[int(two[1]) - 1]
            found = re.search(re.escape(two[2]) + rb"\s*(?:or|/)\s*" + re.escape(two[3]), row)
            mended[int(two[1])] = (found[0] if found else two[2], two[2])
            continue
        if not text.startswith(b"tunelist: line"):
            continue
        numbers = named_lines(text)
        acts = re.search(rb"delete th(is|ese) lines?|remove (it|them)$|write a point|keep (it once|one of them)", text)
        if numbers is None and acts:
            return None, []
        numbers = numbers or set()
        if re.search(rb"delete th(is|ese) lines?|remove (it|them)$", text):
            drop |= numbers
        if b"write a point" in text:
            points |= numbers
        if re.search(rb"keep (it once|one of them)", text):
            drop |= {n for n in numbers if rows[n - 1] in rows[:n - 1]}
    kept = [(row.replace(b",", b".") if n in points else row.replace(*mended[n]) if n in mended else row)
            for n, row in enumerate(rows, 1) if n not in drop]
    return b"\r\n".join(kept), ways_named(said_lines)


# The plan and the channels that a way says it gives, as in "the picture carriers of CCIR channels E5 to E12".
SAYS = re.compile(rb"^the picture carriers? of (.+?) channels? ([^\s,()]+(?: \d+)?)(?: to ([^\s,()]+(?: \d+)?))?[,( ]")


def published_pictures():
    """The picture carrier of each channel of each plan that tunelist knows, as tunelist /plans writes them: by the
    plan's name and the channel's."""
    result = common.started(tunelist("/plans"))
    rows = [row.split("\t") for row in result.stdout.decode().split("\r\n")[1:] if row]
    return {(row[1], row[2]): decimal.Decimal(row[5]) for row in rows}


def lines_with_frequencies(data, numbers):
    """Of the lines named, those that hold a frequency in the band as a frequency is written: a number with
    decimals, or one with a unit after it, that lies in the band in its unit; or a number alone in MHz."""
    if data.startswith(b"\xff\xfe"):
        data = data[2:].decode("utf-16-le").encode()
    rows = re.split(rb"\r\n|\n|\r", data)
    held = []
    for n in numbers:
        text = rows[n - 1].decode("utf-8", "replace") if n <= len(rows) else ""
        # A range's ends are edges, of a channel or a band, not frequencies.
        text = re.sub(r"\d+(?:[.,]\d+)?\s*(?:MHz)?\s*(?:-|–|—|~|to|a|à|bis|до|עד)\s*\d+(?:[.,]\d+)?", " ", text)
        for m in re.finditer(r"(?<![\d.,])(\d+(?:[.,]\d{1,6})?)(?![\d])\s*(MHz|kHz|Hz|МГц|кГц|מגה|[^\W\d_]+)?", text,
                             re.IGNORECASE):
            number, unit = m[1], (m[2] or "")
            value = decimal.Decimal(number.replace(",", "."))
            scale = {"khz": 1000, "кгц": 1000, "hz": 1000000}.get(unit.lower(), 1)
            written = "." in number or "," in number or unit.lower() in ("mhz", "мгц", "מגה", "khz", "кгц", "hz")
            alone = not unit
            if (written or alone) and 40 <= value / scale <= 1002:
                held.append(n)
                break
    return held


PUBLISHED = {}


class Plans(Running):
    """Plans as users copy them from published pages, PDFs, spreadsheets and the files of channel scans, each with
    the list that its user meant: each gives it on the first run, or after one run whose words say exactly what to
    change, and following those words never gives a wrong list: every column named gives a list."""

    @classmethod
    def setUpClass(cls):
        PUBLISHED.update(published_pictures())

    def test_plans(self):
        for name, args, data, meant, way in PLANS:
            with self.subTest(name):
                wanted = converted(*meant)
                first = run(data, *args)
                said_lines = first.stderr.replace(b"\r\n", b"\n").split(b"\n")
                if first.returncode == 0:
                    self.assertConverted(data, first, wanted)
                    continue
                self.assertEqual(first.stdout, b"", f"a refused plan wrote a list: {first.stderr!r}")
                if way != "follow":
                    self.assertIn(way, first.stderr, f"the first run does not say {way!r}: {first.stderr!r}")
                    continue
                plan, ways = follow(data, said_lines)
                self.assertIsNotNone(plan, f"the first run leaves lines unnamed: {first.stderr!r}")
                lists = self.follow_ways(plan, ways or [(args, b"")], first.stderr)
                self.assertIn(wanted, lists.values(), f"following {first.stderr!r} gives other lists: "
                              + "; ".join(differences(plan, wanted, got) for got in lists.values()))

    def follow_ways(self, plan, ways, words):
        """Takes each way named, as a user would, and checks that it gives a list, and that a way of picture
        carriers gives those of the channels that it names: what /show names them."""
        lists = {}
        for options, says in ways:
            then = run(plan, *options)
            self.assertEqual(then.returncode, 0, f"following {words!r} with {' '.join(options)} gives no list, but "
                                                 f"{then.stderr!r}")
            lists[options] = then.stdout
            claim = SAYS.match(says)
            if claim and b"no published plan" not in says:
                plan_name, first, last = claim[1].decode(), claim[2].decode(), (claim[3] or claim[2]).decode()
                carriers = [decimal.Decimal(int(v, 16)) / 1000000 for v in then.stdout.split()]
                published = (PUBLISHED.get((plan_name, first)), PUBLISHED.get((plan_name, last)))
                close = [p is not None and abs(c - p) <= decimal.Decimal("0.015")
                         for c, p in zip((carriers[0], carriers[-1]), published)]
                self.assertEqual(close, [True, True],
                                 f"{' '.join(options)} says {says!r}, but gives {carriers[0]} ... {carriers[-1]} "
                                 f"MHz, where the {plan_name} plan has {first} at {published[0]} and {last} at "
                                 f"{published[1]} MHz")
        return lists

    def test_every_refusal_of_the_tables(self):
        """Every refused plan of the tables above: each way that a refusal names gives a list, the list it says."""
        tables = [(name, ("/column", str(column)), data, out, status, err)
                  for name, column, data, out, status, err in TABLES]
        for name, args, data, _, status, _ in CASES + tables:
            if status == 0:
                continue
            with self.subTest(name):
                first = run(data, *args)
                plan, ways = follow(data, first.stderr.replace(b"\r\n", b"\n").split(b"\n"))
                self.follow_ways(plan if plan is not None else data, ways, first.stderr)

    def test_no_line_with_a_frequency_is_told_to_be_deleted(self):
        """No refusal of any case tells to delete a line that holds a frequency in the band: a message may ask to
        mend it, or name a way that takes it, never to delete it."""
        tables = [(name, ("/column", str(column)), data) for name, column, data, *_ in TABLES]
        every = ([(name, args, data) for name, args, data, *_ in CASES] + tables
                 + [(name, args, data) for name, args, data, *_ in PLANS]
                 + [(name, (), data, env) for name, env, data, *_ in LETTERS])
        for name, args, data, *env in every:
            with self.subTest(name):
                result = run(data, *args, env=env[0] if env else None)
                for text in result.stderr.replace(b"\r\n", b"\n").split(b"\n"):
                    if not re.search(rb"\bdelete\b(?! (the|each) Ctrl-Z)", text):  # a character, not a line
                        continue
                    numbers = named_lines(text) or set()
                    self.assertEqual(lines_with_frequencies(data, sorted(numbers)), [],
                                     f"{text!r} tells to delete lines that hold a frequency")

    def test_a_refusal_for_one_reason_is_short(self):
        cases = [("a table of 40 rows", b"".join(b"%d\t%d.25\r\n" % (21 + n, 471 + 8 * n) for n in range(40))),
                 ("40 lines in kHz", b"".join(b"%d kHz\r\n" % (474000 + 8000 * n) for n in range(40)))]
        for name, data in cases:
            with self.subTest(name):
                result = run(data)
                self.assertLessEqual(result.stderr.count(b"\n"), 4, result.stderr.decode())

    def test_ways_for_a_script(self):
        """tunelist /ways writes the ways out of a refusal that give a list, one a line, for a script to ask among
        them: the number that answers for it (a column's own, where every way is a column as it stands), its
        options as a user types them, and what it holds in words, between tabs: a table's columns of picture
        carriers, or the two ways of centres, or the plans that channels' names are of."""
        cases = [(US_CHART, [(b"-2", b"/column -2"), (b"-5", b"/column -5")], b"the picture carriers of "),
                 (IL_TABLE, [(b"3", b"/column 3")], b"the picture carriers of "),
                 (UK_ROWS, [(b"2", b"/column 2")], b"the picture carriers of "),
                 (lines(*[m.encode() for m in CENTRES[:3]]), [(b"1", b"/pictures"), (b"2", b"/as-written")],
                  b"the picture carriers of CCIR channels E21 to E23 (3 channels, 471.25, 479.25 and 487.25 MHz)"),
                 (lines(b"UHF 29", b"UHF 31"), [(b"1", b"/pictures ccir"), (b"2", b"/pictures us"),
                                                (b"3", b"/pictures japan"), (b"4", b"/pictures australia")],
                  b"the picture carriers of CCIR channels E29 to E31")]
        for data, ways, first_meaning in cases:
            with self.subTest(data[:30]):
                result = run(data, "/ways")
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                rows = [line.split(b"\t") for line in result.stdout.split(b"\r\n")[:-1]]
                self.assertEqual([row[:2] for row in rows], [list(way) for way in ways], result.stdout)
                self.assertTrue(all(len(row) == 3 and row[2] for row in rows), f"a way without its meaning: {rows}")
                self.assertIn(first_meaning, rows[0][2])
        result = run(b"471.25\r\n479.25\r\n", "/ways")
        self.assertEqual((result.returncode, result.stdout), (1, b""))


def locale_available(env):
    """Whether Wine can take the ANSI code page from this locale: it needs the locale installed."""
    if not RUNNER or RUNNER[0] != "wine" or env is WEST:
        return True
    name = env["LANG"].replace("UTF-8", "utf8")
    return name in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()


class Questions(Running):
    """tunelist /ask, the scripts' questions: answers as users type them, in either letter case, as words, in Hebrew
    and as the letters that the keys Y and N type on a Hebrew keyboard; any other answer asked again, three times
    in all; standard input that ends; one line read for each answer; and the ways that /ways wrote."""

    QUESTION = "Set these 12 channels?"

    def asked(self, result, prompt=b"Set these 12 channels? (Y/N) "):
        return result.stderr.count(prompt)

    def test_yes_or_no(self):
        yes, no = "\u05db\u05df", "\u05dc\u05d0"  # the Hebrew words
        cases = [  # what is typed, the status, how often the question is asked
            (b"Y\n", 0, 1), (b"y\r\n", 0, 1), (b"yes\n", 0, 1), (b" YES \r\n", 0, 1), (b"Yes", 0, 1),
            (yes.encode() + b"\r\n", 0, 1), ("\u05d8\n".encode(), 0, 1),
            (b"N\n", 1, 1), (b"n\r\n", 1, 1), (b"no\n", 1, 1), (b"NO\n", 1, 1), (no.encode() + b"\n", 1, 1),
            ("\u05de\r\n".encode(), 1, 1),
            (b"maybe\ny\n", 0, 2), (b"\n\nn\n", 1, 3), (b"yy\nj\n\xff\ny\n", 7, 3),
            (b"", 7, 1), (b"x\n", 7, 2), (b'y" & echo broken\nY\n', 0, 2), (b"\xd7\n", 7, 1 + 1)]
        for typed, status, times in cases:
            with self.subTest(typed=typed):
                result = run(typed, "/ask", self.QUESTION)
                self.assertEqual((result.returncode, result.stdout), (status, b""), result.stderr)
                self.assertEqual(self.asked(result), times, result.stderr)
                self.assertEqual(result.stderr.count(b"Answer Y or N."), min(times, 3) - 1, result.stderr)

    def test_one_line_an_answer(self):
        """Each answer takes its line only, so that the script's next question reads the next line."""
        script = f"{shlex.join(tunelist('/ask', 'First?'))}; echo \"first $?\"; {shlex.join(tunelist('/ask', 'Next?'))}; " \
                 'echo "next $?"; cat'
        result = subprocess.run(["sh", "-c", script], input=b"x\ny\nn\nleft\n", capture_output=True, timeout=60)
        self.assertEqual(result.stdout.replace(b"\r\n", b"\n"), b"first 0\nnext 1\nleft\n", result.stderr)

    def test_a_way(self):
        """With the file that /ways wrote, the ways are shown with what each holds, the answer is a way's number,
        and the options of the way taken are written, which convert the plan as that way names it."""
        plan = lines(*[m.encode() for m in CENTRES[:3]])
        with tempfile.TemporaryDirectory() as folder:
            ways = os.path.join(folder, "ways.txt")
            with open(ways, "wb") as f:
                f.write(run(plan, "/ways").stdout)
            path = "Z:" + ways.replace("/", "\\") if WINDOWS else ways
            for typed, status, options, times in ((b"1\n", 0, b"/pictures", 1), (b"2\r\n", 0, b"/as-written", 1),
                                                   (b"7\nx\n1\n", 0, b"/pictures", 3), (b"N\n", 1, b"", 1),
                                                   (b"3\n0\n-1\n", 7, b"", 3), (b"", 7, b"", 1)):
                with self.subTest(typed=typed):
                    result = run(typed, "/ask", "Which of these are your channels?", path)
                    self.assertEqual((result.returncode, result.stdout.strip()), (status, options), result.stderr)
                    self.assertTrue(result.stderr.startswith(
                        b"  1: the picture carriers of CCIR channels E21 to E23 (3 channels, 471.25, 479.25 and 487.25 "
                        b"MHz)" + MESSAGE_END + b"  2: the frequencies as written, the centres of CCIR channels E21 to "
                        b"E23 (3 channels, 474, 482 and 490 MHz)" + MESSAGE_END), result.stderr)
                    self.assertEqual(self.asked(result, b"Which of these are your channels? (1/2/N) "), times)
                    if options:
                        taken = run(plan, *options.decode().split())
                        self.assertEqual(taken.returncode, 0, taken.stderr)
            result = run(b"1\n", "/ask", "Which?", path + "-none")
            self.assertEqual(result.returncode, 2, result.stderr)
            self.assertIn(b"tunelist: cannot read the ways", result.stderr)


class Letters(Running):
    """Lines in the user's own letters: Hebrew, French and Russian in UTF-8 and in ANSI, on a file, a pipe and a
    terminal, where no byte of the plan acts on the screen."""

    def test_cases(self):
        for name, env, data, expected, status, err in LETTERS:
            with self.subTest(name):
                if not locale_available(env):
                    text = f"Wine takes the ANSI code page from the locale {env['LANG']}, which is not installed"
                    if os.environ.get("TUNEREG_REQUIRE_ALL") == "1":
                        self.fail(text + ": apt-get install -y locales, then add it to /etc/locale.gen and run locale-gen")
                    self.skipTest(text)
                self.assertRun(data, (), expected, status, err, env=env)

    def test_at_a_terminal(self):
        """Standard error a terminal: a Windows console under Wine, whose own code page is not UTF-8, so that only
        its wide characters bring the letters; the letters reach the screen, and an escape sequence of the plan
        does not."""
        plan = lines(b"474", u(f"{HEBREW}\t{HEBREW_FREQUENCY}"), b"482", u(f"{FRENCH}\t5"), b"\x1b[2J474", b"498")
        master, slave = pty.openpty()
        proc = subprocess.Popen(tunelist(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=slave,
                                env=dict(os.environ, LANG="C.UTF-8"))
        os.close(slave)
        self.addCleanup(os.close, master)
        out, _ = proc.communicate(plan, timeout=TIMEOUT)
        screen = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            screen += chunk
        self.assertEqual((proc.returncode, out), (3, b""))
        shown = common.wine_screen(screen) if WINDOWS else screen
        for text in (u(f"{HEBREW} | {HEBREW_FREQUENCY}"), u(FRENCH), b"<1B>[2J474"):
            self.assertIn(text, shown, f"the screen does not show {text.decode()!r}; its text is "
                                       f"{shown.decode('utf-8', 'replace')!r}")
        self.assertNotIn(b"\x1b[2J", screen, "the plan's escape sequence reached the screen")


def listed(*mhz):
    return b"".join(b"%08X\r\n" % hertz(m) for m in mhz)


class Lists(unittest.TestCase):
    """tunelist /show: the channels of a list as a user knows them, several a row, and their count."""

    maxDiff = None

    def test_a_plan_in_mhz(self):
        # A plan where a list is due: said once, with the command that shows its channels.
        for option, words in (("/show", b"show its channels with tunelist < mhz.txt | tunelist /show"),
                              ("/check", b"check it with tunelist < mhz.txt | tunelist /check")):
            with self.subTest(option):
                result = run(lines(b"474", b"482 MHz", b"490.25"), option)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (9, b"", said(b"this is a plan in MHz, not a list: " + words)))

    def show(self, data):
        return run(data, "/show")

    def test_the_example(self):
        result = self.show(listed(*example_mhz()))
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout.decode(), (
            "12 channels, in MHz, each with its channel in the CCIR plan:\r\n"
            "   1: 471.25 E21      2: 479.25 E22      3: 487.25 E23      4: 495.25 E24\r\n"
            "   5: 503.25 E25      6: 511.25 E26      7: 519.25 E27      8: 527.25 E28\r\n"
            "   9: 535.25 E29     10: 543.25 E30     11: 551.25 E31     12: 559.25 E32\r\n"))

    def test_the_most_channels(self):
        # 499 fractions of a MHz: every channel is there, in order, with its frequency, and no row is too wide.
        result = self.show(listed(*PLAN_1875[:499]))
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        rows = result.stdout.decode().split("\r\n")
        self.assertEqual((rows[0], rows[-1]), ("499 channels, in MHz:", ""))
        cells = " ".join(rows[1:]).split()
        self.assertEqual(cells[0::2], [f"{n}:" for n in range(1, 500)])
        self.assertEqual([decimal.Decimal(c) for c in cells[1::2]], [decimal.Decimal(m) for m in PLAN_1875[:499]])
        self.assertLessEqual(max(map(len, rows)), 78, "a row is wider than a console of 80 columns")

    def test_each_channel_by_its_name(self):
        """Each channel beside its name in the plan whose channels the list's are, or another's where it has none
        there, or none; and what the list's frequencies are, where they are not picture carriers."""
        cases = [  # the list, in MHz, and what it shows
            (["175.25", "189.25", "303.25", "311.25"], "4 channels, in MHz, each with its channel in the CCIR plan:\r\n"
             "   1: 175.25 E5       2: 189.25 E7       3: 303.25 S21      4: 311.25 S22\r\n"),
            (["175.25", "182.25", "186.25", "189.25"], "4 channels, in MHz, each with its channel in the CCIR plan:\r\n"
             "   1: 175.25 E5      2: 182.25 E6      3: 186.25 -       4: 189.25 E7\r\n"
             "Channel 3 is in no published plan.\r\n"),
            (["175.25", "182.25", "189.25", "196.25", "127.25"],
             "5 channels, in MHz, each with its channel in the CCIR plan, or in another where it has none there:\r\n"
             "   1: 175.25 E5        2: 182.25 E6        3: 189.25 E7        4: 196.25 E8\r\n"
             "   5: 127.25 СК 3\r\n"),
            (["474", "482", "490"], "3 channels, in MHz, each with its channel in the CCIR plan:\r\n"
             "   1: 474 E21      2: 482 E22      3: 490 E23\r\n"
             "These are the centres of those channels, not their picture carriers, which an analog tuner needs.\r\n"),
            (["59.75", "65.75", "71.75"], "3 channels, in MHz, each with its channel in the US broadcast plan:\r\n"
             "   1: 59.75 2      2: 65.75 3      3: 71.75 4\r\n"
             "These are the sound carriers of those channels, not their picture carriers, which an analog tuner "
             "needs.\r\n"),
            (["100.5", "200.5"], "2 channels, in MHz:\r\n   1: 100.5      2: 200.5\r\n"),
        ]
        for mhz, shown in cases:
            with self.subTest(mhz[0]):
                result = self.show(listed(*mhz))
                self.assertEqual((result.returncode, result.stdout.decode(), result.stderr), (0, shown, b""))

    def test_lists_of_ones_own(self):
        cases = [  # the list, the status, what it shows
            (b"1C16B450\r\n", 0, "1 channel, in MHz, each with its channel in the CCIR plan:\r\n   1: 471.25 E21\r\n"),
            (b"1C16B45\r\n1C90C650\r\n", 1, 'The list: line 1 is not eight hexadecimal digits, so channel 1 cannot be '
             'checked: "1C16B45"\r\n2 channels, in MHz, each with its channel in the CCIR plan:\r\n'
             '   1: ?               2: 479.25 E22\r\n'),
            (b"1C16B450\r\n\r\n1C90C650\r\n", 1, "The list: line 2 has no text, so tunereg ends the list there, and "
             "line 3 and every later line set no channel.\r\n1 channel, in MHz, each with its channel in the CCIR "
             "plan:\r\n   1: 471.25 E21\r\n"),
            (b"1C16B450\r\n\x1a1C90C650\r\n", 0, "1 channel, in MHz, each with its channel in the CCIR plan:\r\n"
             "   1: 471.25 E21\r\n"),
            (b"", 1, "The list sets no channel.\r\n"),
            (b"1C16B450\r\n474\r\n", 1, 'The list: line 2 is not eight hexadecimal digits, so channel 2 cannot be '
             'checked: "474"\r\n2 channels, in MHz, each with its channel in the CCIR plan:\r\n'
             '   1: 471.25 E21      2: ?\r\n'),
            (b"1C40AA80\r\n", 0, "1 channel, in MHz, each with its channel in the CCIR plan:\r\n   1: 474 E21\r\n"
             "These are the centres of those channels, not their picture carriers, which an analog tuner needs.\r\n"),
        ]
        for data, status, shown in cases:
            with self.subTest(data[:20]):
                result = self.show(data)
                self.assertEqual((result.returncode, result.stdout.decode(), result.stderr), (status, shown, b""))


# Channels of each plan as their published tables give them: (plan, channel, lower edge, upper edge, picture
# carrier, sound carrier), in MHz, None where the table gives none.
PUBLISHED_CHANNELS = [
    # Wikipedia, "European cable television frequencies"; Triax's channel and frequency tables; dvbshop.eu.
    ("ccir", "E2", "47", "54", "48.25", "53.75"), ("ccir", "E5", "174", "181", "175.25", "180.75"),
    ("ccir", "E12", "223", "230", "224.25", "229.75"), ("ccir", "X", None, None, "69.25", "74.75"),
    ("ccir", "Z+2", None, None, "97.25", "102.75"), ("ccir", "S2", None, None, "112.25", None),
    ("ccir", "S10", None, None, "168.25", None), ("ccir", "S20", None, None, "294.25", None),
    ("ccir", "S21", None, None, "303.25", None), ("ccir", "S40", None, None, "455.25", None),
    ("ccir", "E21", "470", "478", "471.25", "476.75"), ("ccir", "E69", "854", "862", "855.25", "860.75"),
    # Wikipedia, "Television channel frequencies", Italy.
    ("italy", "A", "52.5", "59.5", "53.75", "59.25"), ("italy", "D", "174", "181", "175.25", "180.75"),
    ("italy", "E", "182.5", "189.5", "183.75", "189.25"), ("italy", "H2", "223", "230", "224.25", "229.75"),
    # Wikipedia, "Television channel frequencies", Ireland and the UK; fmtvdx.eu (Maghera on B, 53.7578 MHz).
    ("uk", "A", "44.5", "52.5", "45.75", "51.75"), ("uk", "B", "52.5", "60.5", "53.75", "59.75"),
    ("uk", "J", "214", "222", "215.25", "221.25"), ("uk", "21", "470", "478", "471.25", "477.25"),
    # The Arrêté du 14 mars 1986, article 1: band I's pictures, their sound 6.5 MHz below; band III's from 176 MHz.
    ("france", "2", None, None, "55.75", "49.25"), ("france", "3", None, None, "60.5", "54"),
    ("france", "4", None, None, "63.75", "57.25"), ("france", "5", "174.75", "182.75", "176", "182.5"),
    ("france", "10", "214.75", "222.75", "216", "222.5"),
    # ivtechno.ru, "Сетка частот телевизионных каналов"; dvbshop.eu; Planar's IT-088 manual.
    ("oirt", "R1", "48.5", "56.5", "49.75", "56.25"), ("oirt", "R5", "92", "100", "93.25", "99.75"),
    ("oirt", "СК 1", "110", "118", "111.25", "117.75"), ("oirt", "СК 8", "166", "174", "167.25", "173.75"),
    ("oirt", "R6", "174", "182", "175.25", "181.75"), ("oirt", "R12", "222", "230", "223.25", "229.75"),
    ("oirt", "СК 11", "230", "238", "231.25", "237.75"), ("oirt", "СК 24", "334", "342", "335.25", "341.75"),
    # newton.com.tw and jinchutou.com, China's tables of broadcast and cable channels.
    ("china", "DS-1", "48.5", "56.5", "49.75", "56.25"), ("china", "DS-2", "56.5", "64.5", "57.75", "64.25"),
    ("china", "Z-1", "111", "119", "112.25", "118.75"), ("china", "Z-2", "119", "127", "120.25", "126.75"),
    ("china", "DS-6", "167", "175", "168.25", "174.75"), ("china", "DS-12", "215", "223", "216.25", "222.75"),
    ("china", "Z-8", "223", "231", "224.25", "230.75"), ("china", "Z-29", "391", "399", "392.25", "398.75"),
    ("china", "DS-13", None, None, "471.25", "477.75"), ("china", "Z-39", None, None, "567.25", "573.75"),
    ("china", "Z-43", None, None, "599.25", "605.75"), ("china", "DS-25", None, None, "607.25", "613.75"),
    # wikimili's copy of "Asian television frequencies"; paperzz's UHF table; wdic.org, "CATV".
    ("japan", "1", None, None, "91.25", "95.75"), ("japan", "4", None, None, "171.25", "175.75"),
    ("japan", "8", None, None, "193.25", "197.75"), ("japan", "12", None, None, "217.25", "221.75"),
    ("japan", "13", "470", "476", "471.25", "475.75"), ("japan", "52", "704", "710", "705.25", "709.75"),
    ("japan", "C13", None, None, "109.25", "113.75"), ("japan", "C22", None, None, "165.25", "169.75"),
    ("japan", "C23", None, None, "223.25", "227.75"),
    # Wikipedia, "Australasian television frequencies".
    ("australia", "0", None, None, "46.25", "51.75"), ("australia", "5A", None, None, "138.25", "143.75"),
    ("australia", "9A", None, None, "203.25", "208.75"), ("australia", "12", None, None, "224.25", "229.75"),
    ("new-zealand", "1", None, None, "45.25", "50.75"), ("new-zealand", "3", None, None, "62.25", "67.75"),
    ("new-zealand", "11", None, None, "224.25", "229.75"),
    # Wikipedia, "Television channel frequencies", South Africa.
    ("south-africa", "4", None, None, "175.25", "181.25"), ("south-africa", "13", None, None, "247.43", "253.43"),
    # Wikipedia, "Television channel frequencies" (the Americas); Contemporary Research's ICE-HE manual; a Korean
    # operator's chart (baek-doo.com).
    ("us", "2", "54", "60", "55.25", "59.75"), ("us", "6", "82", "88", "83.25", "87.75"),
    ("us", "7", "174", "180", "175.25", "179.75"), ("us", "14", "470", "476", "471.25", "475.75"),
    ("us-cable", "95", "90", "96", "91.25", "95.75"), ("us-cable", "99", "114", "120", "115.25", "119.75"),
    ("us-cable", "15", None, None, "127.25", "131.75"), ("us-cable", "23", "216", "222", "217.25", "221.75"),
    ("us-cable", "47", None, None, "361.25", None), ("us-cable", "100", None, None, "649.25", None),
    ("us-irc", "1", None, None, "73.25", None), ("us-irc", "5", None, None, "79.25", None),
    ("us-irc", "6", None, None, "85.25", None),
    ("us-hrc", "2", None, None, "54.0027", None), ("us-hrc", "1", None, None, "72.0036", None),
    ("us-hrc", "5", None, None, "78.0039", None), ("us-hrc", "7", None, None, "174.0087", None),
    ("us-hrc", "79", None, None, "552.0276", None), ("us-hrc", "100", None, None, "648.0324", None),
]
# ISDB-T's centres, a seventh of a MHz above the middle of each channel: ARIB STD-B21, tables 10-2 to 10-4.
PUBLISHED_ISDB_T_CENTRES = [("japan", "1", "93.142857"), ("japan", "7", "191.142857"), ("japan", "C13", "111.142857"),
                            ("japan", "C23", "225.142857"), ("japan", "13", "473.142857")]
# Each TV system's sound carrier above its picture carrier, and its channels' widths, in MHz.
SYSTEMS = {"B/G": ("5.5", ("7", "8")), "I": ("6", ("8",)), "D/K": ("6.5", ("8",)), "L": ("6.5", ("8",)),
           "M": ("4.5", ("6",))}


def plans_table():
    """tunelist /plans, as rows of its cells, the numbers as decimals."""
    result = common.started(tunelist("/plans"))
    head, *rows = result.stdout.decode().split("\r\n")
    return head.split("\t"), [row.split("\t") for row in rows if row], result


class Channels(Running):
    """The channel plans that tunelist knows, as tunelist /plans writes them: each held against its published
    table, and against its system's own rules; and each plan's channels named as that plan's."""

    def test_each_plan_against_its_published_table(self):
        head, rows, result = plans_table()
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(head, ["plan", "its name", "channel", "lower edge", "upper edge", "picture", "sound",
                                "second sound", "colour", "centre", "system"])
        by_name = {(row[0], row[2]): row for row in rows}
        for plan, name, lower, upper, picture, sound in PUBLISHED_CHANNELS:
            with self.subTest(f"{plan} {name}"):
                self.assertIn((plan, name), by_name, f"the {plan} plan has no channel {name}")
                row = by_name[(plan, name)]
                for wanted, got, what in ((lower, row[3], "lower edge"), (upper, row[4], "upper edge"),
                                          (picture, row[5], "picture carrier"), (sound, row[6], "sound carrier")):
                    if wanted is not None:
                        self.assertEqual(decimal.Decimal(got), decimal.Decimal(wanted),
                                         f"{plan} {name}: its {what} is {got} MHz, where its table has {wanted}")
        for plan, name, wanted in PUBLISHED_ISDB_T_CENTRES:
            with self.subTest(f"{plan} {name}, ISDB-T"):
                got = by_name[(plan, name)][9].split("/")
                self.assertEqual(got[1:], [wanted], f"{plan} {name}: its centres are {got}, where ARIB has {wanted}")

    def test_the_rules_of_each_system(self):
        _, rows, _ = plans_table()
        names = set()
        for plan, _, name, lower, upper, picture, sound, second, colour, centre, system in rows:
            with self.subTest(f"{plan} {name}"):
                self.assertNotIn((plan, name), names, "a channel named twice in its plan")
                names.add((plan, name))
                centre, *isdb_t = centre.split("/")
                lower, upper, picture, sound, centre = map(decimal.Decimal, (lower, upper, picture, sound, centre))
                offset, widths = SYSTEMS[system]
                self.assertIn(str(upper - lower).rstrip("0").rstrip("."), widths, "the channel's width")
                self.assertEqual(centre, (lower + upper) / 2, "its centre")
                # ISDB-T's centre, a seventh of a MHz above, in the 6 MHz plans where it replaced analog TV.
                self.assertEqual(isdb_t, [str(centre + decimal.Decimal("0.142857"))] if plan in ("us", "japan") else [],
                                 "its ISDB-T centre")
                inverted = sound < picture  # France's band I: the picture at the top, its sound below it
                self.assertEqual(upper - picture if inverted else picture - lower, decimal.Decimal("1.25"),
                                 "its picture carrier 1.25 MHz within its edge")
                self.assertEqual(abs(sound - picture), decimal.Decimal(offset), "its sound carrier's offset")
                self.assertTrue(lower <= sound <= upper, "its sound carrier within its edges")
                seconds = {"B/G": ("5.742188", "5.85"), "I": ("6.552",), "D/K": ("5.85",), "L": ("5.85",), "M": ()}
                for other in filter(None, second.split("/")):
                    self.assertIn(str(abs(decimal.Decimal(other) - picture)), seconds[system],
                                  "its second sound carrier's offset, A2's or NICAM's")
                if colour:
                    self.assertIn(decimal.Decimal(colour) - picture,
                                  (decimal.Decimal("4.433619"), decimal.Decimal("3.579545")), "its colour subcarrier")

    def test_each_plans_channels_named_as_its_own(self):
        """A table of three channels of a plan, each with its picture and sound carrier: the picture carriers'
        column is the way, named with the plan and its channels."""
        cases = [  # plan, its name, the channels, and their picture and sound carriers
            ("CCIR", [("S21", "303.25", "308.75"), ("S22", "311.25", "316.75"), ("S23", "319.25", "324.75")]),
            ("Italian", [("A", "53.75", "59.25"), ("B", "62.25", "67.75"), ("C", "82.25", "87.75")]),
            ("UK and Irish", [("A", "45.75", "51.75"), ("B", "53.75", "59.75"), ("C", "61.75", "67.75")]),
            ("French", [("5", "176", "182.5"), ("6", "184", "190.5"), ("7", "192", "198.5")]),
            ("OIRT", [("R1", "49.75", "56.25"), ("R2", "59.25", "65.75"), ("R3", "77.25", "83.75")]),
            ("Chinese", [("DS-6", "168.25", "174.75"), ("DS-7", "176.25", "182.75"), ("DS-8", "184.25", "190.75")]),
            ("US broadcast", [("2", "55.25", "59.75"), ("3", "61.25", "65.75"), ("4", "67.25", "71.75")]),
            ("US cable", [("95", "91.25", "95.75"), ("96", "97.25", "101.75"), ("97", "103.25", "107.75")]),
            ("US cable IRC", [("1", "73.25", "77.75"), ("5", "79.25", "83.75"), ("6", "85.25", "89.75")]),
            ("US cable HRC", [("2", "54.0027", "58.5027"), ("3", "60.003", "64.503"), ("4", "66.0033", "70.5033")]),
            ("Japanese", [("4", "171.25", "175.75"), ("5", "177.25", "181.75"), ("6", "183.25", "187.75")]),
            ("Australian", [("0", "46.25", "51.75"), ("1", "57.25", "62.75"), ("2", "64.25", "69.75")]),
            ("New Zealand", [("1", "45.25", "50.75"), ("2", "55.25", "60.75"), ("3", "62.25", "67.75")]),
            ("South African", [("10", "223.25", "229.25"), ("11", "231.25", "237.25"), ("13", "247.43", "253.43")]),
        ]
        for plan, channels in cases:
            with self.subTest(plan):
                data = tabs(*[(name, picture, sound) for name, picture, sound in channels])
                meaning = b"the picture carriers of %s channels %s to %s" % (plan.encode(), channels[0][0].encode(),
                                                                            channels[-1][0].encode())
                self.assertRun(data, (), b"", 11,
                               refused(b"lines 1 to 3", table_rows(3), 1,
                                       b" | ".join(c.encode() for c in channels[0]))
                               + take(b"/column 2", meaning, [picture for _, picture, _ in channels]))


# A copy of the key as reg export writes it: UTF-16 with its mark, the head, each key's values and an empty line.
KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1"
COPY_LINES = ["Windows Registry Editor Version 5.00", "", f"[{KEY}]", '@="default"', '"1"=dword:1c40aa80',
              '"2"=dword:1cbabc80',
              '"AutoTune"=hex:01,00,00,00,fe,ff,10,27,00,00,c0,01,01,00,00,00,fe,ff,10,27,00,\\',
              "  00,c0,01,01,00,00,00,fe,ff,10,27,00,00,c0,01", '"note"="a \\"quoted\\" \\\\ text"', '"empty"=hex(0):',
              '"big"=hex(b):80,16,1d,1f,00,00,00,00', "", f"[{KEY}\\sub]", '"x"=dword:00000001', "", ""]


with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows", "no-key.reg"), "rb") as f:
    NO_KEY_COPY = f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")  # as the ZIP has it


def copy(lines_of_copy):
    return "\r\n".join(lines_of_copy).encode("utf-16-le").join([b"\xff\xfe", b""])


WHOLE_COPY = copy(COPY_LINES)


def not_whole(why, line=None):
    return (b"tunelist: the copy is not whole: " + why + (b" (line %d)" % line if line else b"")) + MESSAGE_END


CUT_IN_A_LINE = b"it ends in the middle of a line, as a full disk or a copy that was stopped leaves a file"
CUT_AT_A_LINE_END = (b"it ends before the empty line with which reg export ends a copy, as a full disk or a copy that "
                     b"was stopped leaves a file")
NOT_A_COPY = (b'it does not start as a file that reg export writes, in UTF-16 with the head "Windows Registry Editor '
              b'Version 5.00" and an empty line')


def another_key(key, line, first=False):
    return (b'tunelist: the copy is not a copy of the TV tuner\'s key alone: it holds the key "%s" (line %d), where it '
            b"should hold only %s%s" % (key.encode(), line, KEY.encode(), b", first" if first else b" and the keys below it")
            + MESSAGE_END)


class Copies(unittest.TestCase):
    """tunelist /copy: a copy that reg export wrote is whole, or is said not to be, with what is wrong."""

    maxDiff = None

    def test_copies(self):
        cases = [  # name, the copy, its status, what tunelist says
            ("a whole copy", WHOLE_COPY, 0, b""),
            ("an empty key", copy(COPY_LINES[:3] + ["", ""]), 0, b""),
            # Windows compares the names of keys in any letter case.
            ("the key in small letters", copy(COPY_LINES[:2] + [f"[{KEY.lower()}]"] + COPY_LINES[3:]), 0, b""),
            ("every hexadecimal digit, in either case", copy(COPY_LINES[:5] + ['"9"=dword:01234567', '"10"=dword:89abcdef',
                                                                            '"11"=dword:ABCDEF09', "", ""]), 0, b""),
            ("cut in the middle of a line", WHOLE_COPY[:WHOLE_COPY.index("1cbabc".encode("utf-16-le"))], 1,
             not_whole(CUT_IN_A_LINE, 6)),
            ("cut in the middle of a wrapped value", WHOLE_COPY[:WHOLE_COPY.index("  00,c0".encode("utf-16-le")) + 6],
             1, not_whole(CUT_IN_A_LINE, 8)),
            ("cut in the middle of a character", WHOLE_COPY[:-1], 1, not_whole(CUT_IN_A_LINE, 15)),
            ("cut at a line's end", copy(COPY_LINES[:6] + [""]), 1, not_whole(CUT_AT_A_LINE_END, 6)),
            ("cut after the first key", copy(COPY_LINES[:5] + [""]), 1, not_whole(CUT_AT_A_LINE_END, 5)),
            ("a second key", copy(COPY_LINES[:12] + [r"[HKEY_LOCAL_MACHINE\SOFTWARE\Other]", '"x"=dword:00000001', "", ""]),
             1, another_key(r"HKEY_LOCAL_MACHINE\SOFTWARE\Other", 13)),
            ("a key whose name only starts as the key's", copy(COPY_LINES[:2] + [f"[{KEY}0]"] + COPY_LINES[3:]), 1,
             another_key(KEY + "0", 3, first=True)),
            ("a key below one whose name only starts so", copy(COPY_LINES[:12] + [f"[{KEY}0\\sub]", "", ""]), 1,
             another_key(KEY + "0\\sub", 13)),
            ("another key", copy(COPY_LINES[:2] + [f"[{KEY[:-7]}TS1-0]"] + COPY_LINES[3:]), 1,
             another_key(KEY[:-7] + "TS1-0", 3, first=True)),
            ("a key below it first", copy(COPY_LINES[:2] + [f"[{KEY}\\sub]"] + COPY_LINES[3:]), 1,
             another_key(KEY + "\\sub", 3, first=True)),
            ("a key that removes the key", copy(COPY_LINES[:2] + [f"[-{KEY}]", "", ""]), 1,
             another_key("-" + KEY, 3, first=True)),
            ("a value that removes one", copy(COPY_LINES[:5] + ['"2"=-', "", ""]), 1,
             not_whole(b"a line is not a value as reg export writes it", 6)),
            ("a dword of seven digits", copy(COPY_LINES[:4] + ['"1"=dword:1c40aa8', "", ""]), 1,
             not_whole(b"a line is not a value as reg export writes it", 5)),
            ("no key", copy(COPY_LINES[:2] + [""]), 1, not_whole(b"it holds no key", 3)),
            ("saved as UTF-8", "\r\n".join(COPY_LINES).encode(), 1, not_whole(NOT_A_COPY)),
            ("an empty file", b"", 1, not_whole(NOT_A_COPY)),
            ("a text after the end", WHOLE_COPY + "x".encode("utf-16-le"), 1,
             not_whole(b"a line is not a key's, where reg export writes one", 16)),
            # A copy of no key, as set-channels.cmd keeps it where a view held none: the ZIP's no-key.reg.
            ("a copy of no key", NO_KEY_COPY, 0, b""),
            ("a copy of no key, saved with LF", NO_KEY_COPY.replace(b"\r\n", b"\n"), 0, b""),
            ("a copy of no key that removes another key", NO_KEY_COPY.replace(b"TS972-1]", b"TS1-0]"), 1,
             not_whole(b"a copy of no key removes the TV tuner's key alone", 5)),
            ("a copy of no key with a value after it", NO_KEY_COPY + b'"1"=dword:1c40aa80\r\n', 1,
             not_whole(b"a copy of no key holds nothing after the line that removes the key", 6)),
            ("a copy of no key without its empty line", NO_KEY_COPY.replace(b"5.00\r\n\r\n", b"5.00\r\n"), 1,
             not_whole(NOT_A_COPY)),
        ]
        for name, data, status, said in cases:
            with self.subTest(name):
                result = run(data, "/copy")
                self.assertEqual((result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")),
                                 (status, b"", said.decode()))


class Faults(unittest.TestCase):
    """A read or write that fails ends the run with status 2 and says what failed."""

    def test_output_to_a_full_disk(self):
        for args, data in (((), b"471.25\n479.25\n"), (("/show",), b"1C16B450\n")):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                result = common.started(tunelist(*args), input=data, stdout=full, stderr=subprocess.PIPE)
                self.assertEqual((result.returncode, result.stderr),
                                 (2, b"tunelist: cannot write the output: No space left on device" + MESSAGE_END))

    def test_a_refusal_writes_nothing_even_to_a_full_disk(self):
        with open("/dev/full", "wb") as full:
            result = common.started(tunelist(), input=b"471.25\n0\n", stdout=full, stderr=subprocess.PIPE)
        self.assertEqual((result.returncode, result.stderr), (4, refused(b"line 2", ZERO, 2, b"0")))

    def test_input_a_directory(self):
        reason = b"Invalid argument" if WINDOWS else b"Is a directory"
        for args, what in (((), b"input"), (("/show",), b"list"), (("/copy",), b"copy")):
            with self.subTest(args=args):
                fd = os.open(".", os.O_RDONLY)
                result = common.started(tunelist(*args), stdin=fd, capture_output=True)
                os.close(fd)
                self.assertEqual((result.stdout, result.returncode), (b"", 2))
                self.assertEqual(result.stderr, b"tunelist: cannot read the " + what + b": " + reason + MESSAGE_END)

    def test_output_closed(self):
        result = common.started(tunelist(), input=b"471.25\n", stderr=subprocess.PIPE,
                                preexec_fn=lambda: os.close(1))
        self.assertEqual((result.returncode, result.stderr),
                         (2, b"tunelist: cannot write the output: Bad file descriptor" + MESSAGE_END))


class Endless(unittest.TestCase):
    """Endless input ends the run promptly, at the 500th frequency, the line too long or the 500th refused line,
    with nothing written."""

    def feed_forever(self, chunk, *args):
        return common.feed_forever(self, tunelist(*args), chunk)

    def test_endless_frequencies(self):
        # Each chunk holds more lines than a plan may: the program ends before the test closes its input.
        self.assertEqual(self.feed_forever(b"474.25\r\n" * 12000),
                         (b"", 6, said(LONGER_THAN_ANY) + refused(b"lines 1 to 10000", too_close((b"474.25", 1), (b"474.25", 2)),
                                                                  1, b"474.25")))
        self.assertEqual(self.feed_forever(b"474.25 !\r\n" * 12000),
                         (b"", 6, said(LONGER_THAN_ANY) + too_many(b"lines 500 to 10000", 500, b"474.25", b"500 to 10000")))

    def test_endless_line(self):
        self.assertEqual(self.feed_forever(b"4" * 4096), (b"", 3, refused(b"line 1", TOO_LONG, 1, SHOWN_LONG)))

    def test_endless_lines_without_a_frequency(self):
        self.assertEqual(self.feed_forever(b"x\r\n" * 12000), (b"", 6, said(LONGER_THAN_ANY)))
        self.assertEqual(self.feed_forever(b"2\r\n" * 12000, "/column", "2"),
                         (b"", 6, said(LONGER_THAN_ANY) + refused(b"lines 1 to 10000", NO_FREQUENCY, 1, b"2")))


if __name__ == "__main__":
    main()
