// F1 on the selected word: the topic of the workbench's help pages. The same table as
// the desktop's help (a test reads both and compares them); the first row that holds
// the word wins, case-blind for A..Z.
export const WORD_TABLE = [
  [["AL", "BL", "CL", "DL", "CPU"], "CPU"],
  [[";"], "Semicolon"],
  [["["], "RAMADDRESS"],
  [["RAM"], "RAMADDRESS"],
  [["ADD"], "ADD"],
  [["AND"], "AND"],
  [["CALL", "RET"], "CALL"],
  [["CLI", "STI"], "CLI"],
  [["CLO"], "CLO"],
  [["CMP"], "CMP"],
  [["DB"], "DB"],
  [["DEC", "INC"], "INC"],
  [["DIV", "MOD"], "DIV"],
  [["END"], "END"],
  [["HALT"], "HALT"],
  [["IN", "OUT"], "IN"],
  [["INT", "IRET"], "INT"],
  [["JMP"], "JMP"],
  [["JNO"], "JNO"],
  [["JNS"], "JNS"],
  [["JNZ"], "JNZ"],
  [["JO"], "JO"],
  [["JS"], "JS"],
  [["JZ"], "JZ"],
  [["MOV"], "MOV"],
  [["MUL"], "MUL"],
  [["NOP"], "NOP"],
  [["NOT"], "NOT"],
  [["OR"], "OR"],
  [["ORG"], "ORG"],
  [["POP", "PUSH"], "PUSH"],
  [["POPF", "PUSHF"], "PUSHF"],
  [["ROL", "ROR"], "ROL"],
  [["SHL", "SHR"], "SHL"],
  [["SUB"], "SUB"],
  [["XOR"], "XOR"],
];

export const CONTENTS_TOPIC = "Contents001";
export const DEFAULT_TOPIC = "Default";

function upperAZ(text) {
  return text.replace(/[a-z]/g, (c) => c.toUpperCase());
}

export function helpTopicForWord(text) {
  const word = upperAZ(text);
  for (const [words, topic] of WORD_TABLE) if (words.includes(word)) return topic;
  return DEFAULT_TOPIC;
}

/** The topic for the editor's selection: the contents for none, else the selection with
 *  blanks and control characters trimmed from both ends. */
export function helpTopicForSelection(selection) {
  if (selection === "") return CONTENTS_TOPIC;
  let first = 0;
  let last = selection.length;
  while (first < last && selection.charCodeAt(first) <= 32) ++first;
  while (last > first && selection.charCodeAt(last - 1) <= 32) --last;
  return helpTopicForWord(selection.slice(first, last));
}
