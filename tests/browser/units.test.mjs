// The page's modules that need no browser: the line-break conversion between the editor
// and the core, the local copy, and F1's word table against the desktop's.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import test from "node:test";
import { fileURLToPath } from "node:url";

import { helpTopicForSelection, WORD_TABLE } from "../../web/src/helpTopics.js";
import { bytesToText, firstNonLatin1, fromCore, OffsetMap, textToBytes, toCore } from "../../web/src/lineBreaks.js";
import { LocalCopy } from "../../web/src/localCopy.js";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

test("texts cross both ways: every line end becomes CR LF for the core and LF for the editor", () => {
  const cases = [
    ["", "", ""],
    ["MOV AL,1", "MOV AL,1", "MOV AL,1"],
    ["a\nb\n", "a\r\nb\r\n", "a\nb\n"],
    // A file's lone CR and lone LF each end a line, as the core reads them.
    ["a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd", "a\nb\nc\nd"],
    ["\n\n", "\r\n\r\n", "\n\n"],
    ["\r\r\n", "\r\n\r\n", "\n\n"],
  ];
  for (const [input, core, editor] of cases) {
    assert.equal(toCore(input), core, JSON.stringify(input));
    assert.equal(fromCore(core), editor, JSON.stringify(input));
    assert.equal(fromCore(input), editor, JSON.stringify(input));
    assert.equal(toCore(fromCore(core)), core);
  }
});

test("offsets: each editor offset maps to the core's and back, over every position", () => {
  for (const editor of ["", "x", "\n", "ab\ncd\n\nef", "\n\nx\n", "START:\n\tMOV\tAL,30\n\tEND"]) {
    const map = new OffsetMap(editor);
    const core = toCore(editor);
    for (let e = 0; e <= editor.length; ++e) {
      const c = map.toCore(e);
      // The same character (or the same end) sits at both offsets.
      const ec = editor[e] === "\n" ? "\r" : editor[e];
      assert.equal(core[c], ec, `${JSON.stringify(editor)} at ${e}`);
      assert.equal(map.fromCore(c), e);
    }
  }
});

test("offsets: a core offset inside a CR LF is the end of its line; out-of-range offsets are clamped", () => {
  const map = new OffsetMap("ab\ncd");
  // Core text "ab\r\ncd": 3 is between CR and LF.
  assert.equal(map.fromCore(3), 2);
  assert.equal(map.fromCore(4), 3);
  assert.equal(map.fromCore(99), 5);
  assert.equal(map.fromCore(-4), 0);
  assert.equal(map.toCore(99), 6);
  // A selection of the core's second line, with its line end.
  assert.deepEqual(map.rangeFromCore(4, 2), { from: 3, to: 5 });
  assert.deepEqual(map.rangeFromCore(0, 4), { from: 0, to: 3 });
});

test("bytes round-trip through text, and a character with no single-byte form is found", () => {
  const bytes = new Uint8Array(256).map((_, i) => i);
  assert.deepEqual(textToBytes(bytesToText(bytes)), bytes);
  assert.equal(firstNonLatin1("MOV AL,\u00ff"), -1);
  assert.equal(firstNonLatin1("ab\u20acc"), 2);
});

class MemoryStorage {
  constructor(limit = Infinity) {
    this.items = new Map();
    this.limit = limit;
  }
  getItem(k) {
    return this.items.has(k) ? this.items.get(k) : null;
  }
  setItem(k, v) {
    if (String(v).length > this.limit) throw new Error("QuotaExceededError");
    this.items.set(k, String(v));
  }
  removeItem(k) {
    this.items.delete(k);
  }
}

test("the local copy keeps the last text per document, and says when the storage refuses it", () => {
  const storage = new MemoryStorage();
  const copy = new LocalCopy(storage, 0);
  copy.schedule("a.asm", "one", true);
  copy.schedule("a.asm", "two", true);
  assert.equal(copy.flush(), true);
  copy.write("b.asm", "bee", false);
  const again = new LocalCopy(storage);
  assert.equal(again.lastName(), "b.asm");
  assert.equal(again.read("a.asm").text, "two");
  assert.equal(again.read("b.asm").fromFile, false);
  assert.equal(again.read("c.asm"), null);

  // The page is told when the storage refuses a copy, and again when it takes one.
  const told = [];
  const full = new LocalCopy(new MemoryStorage(80), 0, (problem) => told.push(problem));
  assert.equal(full.write("big.asm", "x".repeat(100), true), false);
  assert.match(full.problem, /Quota/);
  assert.equal(full.write("big.asm", "x", true), true);
  assert.deepEqual(told.length, 2);
  assert.match(told[0], /Quota/);
  assert.equal(told[1], null);
});

test("F1's word table is the desktop's, row for row", () => {
  const cpp = fs.readFileSync(path.join(repo, "src/workbench/help/HelpTopics.cpp"), "utf8");
  const table = cpp.slice(cpp.indexOf("kWordTable"), cpp.indexOf("}};"));
  const rows = [...table.matchAll(/\{\{([^}]*)\},\s*"([^"]+)"\}/g)].map((m) => [
    [...m[1].matchAll(/"([^"]*)"/g)].map((w) => w[1]),
    m[2],
  ]);
  assert.ok(rows.length > 30);
  assert.deepEqual(WORD_TABLE, rows);
  for (const [words, topic] of rows) assert.ok(fs.existsSync(path.join(repo, "resources/help", topic + ".html")), topic);
});

test("F1 on a selection: trimmed, case-blind, contents for none and the default page for an unknown word", () => {
  const cases = [
    ["", "Contents001"],
    ["mov", "MOV"],
    ["  Ret\r\n", "CALL"],
    ["al", "CPU"],
    [";", "Semicolon"],
    ["START", "Default"],
    ["MOV AL", "Default"],
  ];
  for (const [selection, topic] of cases) assert.equal(helpTopicForSelection(selection), topic, selection);
});
