// Highlighting of the machine's assembly in the editor, with the desktop's token
// classes and colours: mnemonics and directives, registers, hexadecimal numbers, labels,
// comments (from ";" to the end of the line) and quoted text.
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from "@codemirror/language";
import { tags } from "@lezer/highlight";

const MNEMONICS = new Set(
  (
    "ADD AND CALL CLI CLO CMP DEC DIV HALT IN INC INT IRET JMP JNO JNS JNZ JO JS JZ MOD MOV MUL NOP " +
    "NOT OR OUT POP POPF PUSH PUSHF RET ROL ROR SHL SHR STI SUB XOR ORG DB END"
  ).split(" "),
);
const REGISTERS = new Set(["AL", "BL", "CL", "DL"]);
const WORD = /[\p{L}\p{N}_]/u;

function classify(word) {
  if (/[^\x00-\x7f]/.test(word)) return "labelName";
  const upper = word.toUpperCase();
  if (MNEMONICS.has(upper)) return "keyword";
  if (REGISTERS.has(upper)) return "variableName";
  if (/^[0-9A-F]+$/.test(upper)) return "number";
  return "labelName";
}

const asmParser = {
  name: "bytebench-asm",
  token(stream) {
    const c = stream.peek();
    if (c === ";") {
      stream.skipToEnd();
      return "comment";
    }
    if (c === '"') {
      stream.next();
      while (!stream.eol() && stream.next() !== '"');
      return "string";
    }
    if (WORD.test(c)) {
      let word = "";
      while (!stream.eol() && WORD.test(stream.peek())) word += stream.next();
      if (stream.peek() === ":") {
        stream.next();
        return "labelName";
      }
      return classify(word);
    }
    stream.next();
    return null;
  },
};

export const asmLanguage = StreamLanguage.define(asmParser);

// The desktop's colours for a light editor background.
const asmStyle = HighlightStyle.define([
  { tag: tags.keyword, color: "#0030a0" },
  { tag: tags.variableName, color: "#800080" },
  { tag: tags.number, color: "#9a4a00" },
  { tag: tags.labelName, color: "#006060" },
  { tag: tags.comment, color: "#4a6a2a", fontStyle: "italic" },
  { tag: tags.string, color: "#a01010" },
]);

export function asmSupport() {
  return [asmLanguage, syntaxHighlighting(asmStyle)];
}
