#!/usr/bin/env python3
"""Writes the tokenizer fuzz seeds into fuzz/seeds: every example program, and the program
texts of the tokenizer tests' tables (string literals that hold a line end, adjacent
literals joined). Each seed starts with the two header bytes of the fuzz input. Also
writes fuzz/tokenizer.dict, the reserved words of both compilers as libFuzzer tokens."""

import hashlib
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SEEDS = ROOT / "fuzz" / "seeds"
FINDINGS = ROOT / "fuzz" / "findings"
DICTIONARY = ROOT / "fuzz" / "tokenizer.dict"
WORD_TABLES = [ROOT / "tokenizer" / "reserved_words.cpp",
               ROOT / "tokenizer" / "tm1" / "tm1_words.cpp"]
DIRECTIVE_TOKENS = ["'{$ZIRKO ", "'{$PORT COM1}", "'{$TBASIC 2.5}", "}", "\r\n", "'"]

# Header byte 0: model digit; byte 1: '0' leaves the text alone, '7' puts a $ZIRKO directive
# for the model and $TBASIC 2.5 in front.
EXTENSION_MODELS = {".bas": "1", ".tm1": "1", ".tm2": "2", ".tma": "3", ".tmb": "4",
                    ".tmc": "5", ".tmd": "6", ".tmf": "7"}

LITERAL = re.compile(r'(?:\bR"\((.*?)\)"|"((?:[^"\\\n]|\\.)*)")\s*', re.S)
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "0": "\0", '"': '"', "'": "'", "\\": "\\",
           "?": "?"}


def decode(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
        elif body[i + 1] == "x":
            digits = re.match(r"[0-9A-Fa-f]+", body[i + 2:]).group(0)
            out.append(chr(int(digits, 16) & 0xFF))
            i += 2 + len(digits)
        else:
            out.append(ESCAPES.get(body[i + 1], body[i + 1]))
            i += 2
    return "".join(out)


def program_texts(path):
    """String literals of a test source, adjacent ones joined, that hold a line end."""
    text = path.read_text(encoding="latin-1")
    joined, previous_end = [], -1
    for match in LITERAL.finditer(text):
        raw = match.group(1)
        value = raw if raw is not None else decode(match.group(2))
        if match.start() == previous_end and joined:
            joined[-1] += value
        else:
            joined.append(value)
        previous_end = match.end()
    return [t for t in joined if "\n" in t or "\r" in t]


def write_seed(name, header, text, reported):
    data = header.encode() + b"\n" + text.encode("latin-1", errors="replace")
    if data in reported:
        return  # kept in fuzz/findings as a reported finding
    digest = hashlib.sha1(data).hexdigest()[:10]
    (SEEDS / f"{name}-{digest}").write_bytes(data)


def dictionary_entry(token):
    chars = []
    for c in token:
        if c in '\\"':
            chars.append("\\" + c)
        elif " " <= c <= "~":
            chars.append(c)
        else:
            chars.append(f"\\x{ord(c):02X}")
    return '"' + "".join(chars) + '"'


def write_dictionary():
    words = set(DIRECTIVE_TOKENS)
    for table in WORD_TABLES:
        for match in re.finditer(r'\{"((?:[^"\\]|\\.)+)",', table.read_text()):
            words.add(decode(match.group(1)))
    DICTIONARY.write_text("".join(dictionary_entry(w) + "\n" for w in sorted(words)))


def main():
    write_dictionary()
    SEEDS.mkdir(parents=True, exist_ok=True)
    for old in SEEDS.iterdir():
        old.unlink()
    reported = {f.read_bytes() for f in FINDINGS.iterdir()} if FINDINGS.is_dir() else set()
    for example in sorted((ROOT / "examples").iterdir()):
        model = EXTENSION_MODELS.get(example.suffix.lower())
        if model:
            write_seed("example-" + example.stem, model + "0",
                       example.read_text(encoding="latin-1"), reported)
    tests = ROOT / "tests" / "tokenizer"
    for source in sorted(tests.rglob("*.cpp")):
        first_generation = "tm1" in source.relative_to(tests).parts
        seen = set()
        for text in program_texts(source):
            if text in seen:
                continue
            seen.add(text)
            directives = "{$ZIRKO" in text.upper() or "{$TBASIC" in text.upper()
            header = ("1" if first_generation else "7") + ("0" if directives else "7")
            if first_generation and not directives:
                header = "14"
            write_seed("test-" + source.stem, header, text, reported)
    print(f"{sum(1 for _ in SEEDS.iterdir())} seeds in {SEEDS.relative_to(ROOT)}",
          file=sys.stderr)


if __name__ == "__main__":
    main()
