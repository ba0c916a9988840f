#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the fuzz_game seed corpus (tests/robustness/corpus/) in the input
layout that fuzz_game.cpp reads. Run it again after changing that layout.

Usage: tests/robustness/make_corpus.py
"""
import pathlib
import shutil
import struct

LOCALES = {"C": 0, "en_US": 1, "de_DE": 2, "fr_FR": 3, "de_CH": 4, "ar_EG": 5, "fa_IR": 6, "hi_IN": 7,
           "zh_CN": 8, "mr_IN": 9}
UTF8, UTF16, LATIN1 = 0, 1, 2

PRESS, CHANGE, MARK_CLOSED, PRESS_MANY = 0, 1, 2, 3
PRIZES, FIRST, LAST = 0, 1, 2


def encode(text, encoding):
    if isinstance(text, bytes):
        return text
    if encoding == UTF16:
        return text.encode("utf-16-le", "surrogatepass")
    if encoding == LATIN1:
        return text.encode("latin-1")
    return text.encode("utf-8")


def field(text, encoding):
    raw = encode(text, encoding)
    assert len(raw) < 65536
    return struct.pack("<H", len(raw)) + raw


def seed(prizes, first, last, ops=(PRESS,) * 4, locale="en_US", encoding=UTF8, randoms=()):
    """ops: ints, or (CHANGE, which, text), or (PRESS_MANY, count byte).
    randoms: 24-bit generator values, in the order the picks take them."""
    out = bytes([LOCALES[locale], encoding])
    for text in (prizes, first, last):
        out += field(text, encoding)
    for op in ops:
        if isinstance(op, tuple) and op[0] == CHANGE:
            out += bytes([CHANGE, op[1]]) + field(op[2], encoding)
        elif isinstance(op, tuple):
            out += bytes(op)
        else:
            out += bytes([op])
    # The generator reads three bytes at a time from the end backwards.
    for value in reversed(randoms):
        out += struct.pack("<I", value)[:3]
    return out


EDGE_TEXTS = {
    "empty": "",
    "blanks": "   ",
    "tab_newline": "\t7\n",
    "plus": "+",
    "minus": "-",
    "plus_minus": "+-3",
    "double_minus": "--3",
    "two_and_a_half": "2.5",
    "minus_zero": "-0",
    "exponent": "1e3",
    "largest": "32767",
    "above_largest": "32768",
    "smallest": "-32768",
    "below_smallest": "-32769",
    "comma_decimal": "2,5",
    "space_group": "1 000",
    "dot_group": "1.000",
    "arabic_indic": "\u0661\u0660\u0660",
    "persian": "\u06f1\u06f0",
    "full_width": "\uff11\uff10\uff10",
    "devanagari": "\u0967\u0966",
    "nan": "nan",
    "infinity": "inf",
    "hex": "0x10",
    "long_zeros": "0" * 4000 + "7",
    "long_blanks": " " * 4000 + "9",
    "long_digits": "9" * 4000,
    "long_fraction": "5." + "4" * 4000,
}


def main():
    corpus = pathlib.Path(__file__).resolve().parent / "corpus"
    shutil.rmtree(corpus, ignore_errors=True)
    corpus.mkdir()
    seeds = {}
    # Each edge text in each entry, against ordinary values in the others.
    for name, text in EDGE_TEXTS.items():
        seeds[f"prizes_{name}"] = seed(text, "1", "100")
        seeds[f"first_{name}"] = seed("3", text, "100")
        seeds[f"last_{name}"] = seed("3", "-100", text)
    # Other locales' separators and digits where they belong.
    seeds["de_comma_decimal"] = seed("2,5", "1.000", "2.000", locale="de_DE")
    seeds["fr_narrow_space_group"] = seed("3", "1\u202f000", "2\u202f000", locale="fr_FR")
    seeds["fr_plain_space_group"] = seed("3", "1 000", "2 000", locale="fr_FR")
    seeds["ch_apostrophe_group"] = seed("3", "1\u2019000", "2\u2019000", locale="de_CH")
    seeds["ar_digits"] = seed("\u0663", "\u0661", "\u0661\u0660\u0660", locale="ar_EG")
    seeds["fa_digits"] = seed("\u06f3", "\u06f1", "\u06f1\u06f0\u06f0", locale="fa_IR")
    seeds["hi_lakh_group"] = seed("3", "1,00", "1,000", locale="hi_IN")
    seeds["mr_devanagari"] = seed("\u0969", "\u0967", "\u0967\u0966\u0966", locale="mr_IN")
    seeds["c_locale"] = seed("3", "1", "100", locale="C")
    # Encodings: lone surrogates, Latin-1 no-break space, invalid UTF-8.
    seeds["utf16_lone_surrogate"] = seed("3\ud800", "1", "\udc00100", encoding=UTF16)
    seeds["latin1_nbsp"] = seed("\xa03\xa0", "1", "100", encoding=LATIN1)
    seeds["utf8_invalid"] = seed(b"\xff\xfe3", b"1\xc0", b"\xed\xa0\x80100")
    # Ranges at the edges of 16 bits and of the span.
    seeds["widest_spread"] = seed("1", "-16383", "16383", randoms=(0xFFFFFF, 0))
    seeds["spread_too_wide"] = seed("1", "-16384", "16383")
    seeds["top_of_range"] = seed("1", "32766", "32767", randoms=(0xFFFFFF,))
    seeds["bottom_of_range"] = seed("1", "-32768", "-32767", randoms=(0,))
    seeds["one_ticket_no_prize"] = seed("0", "5", "5")
    seeds["negative_prizes"] = seed("-3", "1", "100")
    # Every ticket but one drawn, with the generator stuck on drawn tickets.
    seeds["all_but_one"] = seed("9", "1", "10", ops=(PRESS,) * 11, randoms=(0x800000,) * 40)
    seeds["full_wide_game"] = seed("32766", "-16383", "16383", ops=((PRESS_MANY, 255),) * 9 + (PRESS,))
    # Changing entries during a game; markClosed at odd moments.
    seeds["range_changed_mid_game"] = seed(
        "5", "1", "100", ops=(PRESS, PRESS, (CHANGE, LAST, "99"), PRESS, (CHANGE, LAST, "100"), PRESS))
    seeds["first_changed_same_value"] = seed(
        "5", "1", "100", ops=(PRESS, (CHANGE, FIRST, " +1.0 "), PRESS, (CHANGE, FIRST, "1e0"), PRESS))
    seeds["prizes_cut_mid_game"] = seed(
        "5", "1", "100", ops=(PRESS, PRESS, PRESS, (CHANGE, PRIZES, "1"), PRESS, PRESS, MARK_CLOSED, PRESS))
    seeds["prizes_raised_mid_game"] = seed(
        "2", "1", "10", ops=(PRESS, PRESS, (CHANGE, PRIZES, "9"), (PRESS_MANY, 0)))
    seeds["mark_closed_mid_game"] = seed(
        "3", "1", "100", ops=(PRESS, MARK_CLOSED, (CHANGE, PRIZES, "0"), PRESS, (CHANGE, PRIZES, "3"), PRESS))
    seeds["close_log_new_game"] = seed(
        "2", "1", "100", ops=(PRESS, PRESS, PRESS, MARK_CLOSED, PRESS, (CHANGE, PRIZES, "0"), PRESS,
                              (CHANGE, PRIZES, "2"), PRESS, PRESS, PRESS))
    seeds["close_not_logged_new_game"] = seed(
        "2", "1", "100", ops=(PRESS, PRESS, PRESS, (CHANGE, PRIZES, "0"), PRESS, (CHANGE, PRIZES, "2"), PRESS))
    seeds["nothing_at_all"] = b""

    for name, data in seeds.items():
        (corpus / name).write_bytes(data)


if __name__ == "__main__":
    main()
