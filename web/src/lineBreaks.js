// The one place where the editor's text and the core's text meet.
//
// The editor holds one "\n" per line break and counts it as one character. The core
// holds CR LF and counts two. Every text and every offset that crosses between them
// goes through these functions, so no other module knows about the difference.

/** Editor text (any of LF, CR LF or lone CR as line ends) to the core's CR LF text. */
export function toCore(editorText) {
  return editorText.replace(/\r\n|\r|\n/g, "\r\n");
}

/** The core's text (or a file's bytes as text) to the editor's "\n" text. A lone CR or a
 *  lone LF ends a line, as the core reads a file. */
export function fromCore(coreText) {
  return coreText.replace(/\r\n|\r|\n/g, "\n");
}

/** Starts of each line of an editor text (offsets of the first character of each line). */
function lineStarts(editorText) {
  const starts = [0];
  for (let i = editorText.indexOf("\n"); i >= 0; i = editorText.indexOf("\n", i + 1)) starts.push(i + 1);
  return starts;
}

/** Index of the last start <= offset. */
function lineOf(starts, offset) {
  let lo = 0;
  let hi = starts.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (starts[mid] <= offset) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

/** A map between offsets in one editor text and offsets in its core form. Build it once
 *  per text; each lookup is a binary search over the line starts. */
export class OffsetMap {
  constructor(editorText) {
    this.length = editorText.length;
    this.starts = lineStarts(editorText);
  }

  /** Editor offset to core offset: every line break before it counts one more. */
  toCore(editorOffset) {
    const offset = Math.max(0, Math.min(editorOffset, this.length));
    return offset + lineOf(this.starts, offset);
  }

  /** Core offset to editor offset. An offset between a CR and its LF stands for the end
   *  of that line; offsets past the end stop at the end. */
  fromCore(coreOffset) {
    const coreLength = this.length + this.starts.length - 1;
    const offset = Math.max(0, Math.min(coreOffset, coreLength));
    // Line k starts at starts[k] in the editor and at starts[k] + k in the core.
    let lo = 0;
    let hi = this.starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (this.starts[mid] + mid <= offset) lo = mid;
      else hi = mid - 1;
    }
    const lineStartEditor = this.starts[lo];
    const lineStartCore = lineStartEditor + lo;
    const lineEnd = lo + 1 < this.starts.length ? this.starts[lo + 1] - 1 : this.length;
    return Math.min(lineStartEditor + (offset - lineStartCore), lineEnd);
  }

  /** A core range (start, length) to an editor range {from, to}. */
  rangeFromCore(start, length) {
    const from = this.fromCore(start);
    return { from, to: Math.max(from, this.fromCore(start + length)) };
  }
}

/** Index of the first character that has no single-byte form, or -1. */
export function firstNonLatin1(text) {
  for (let i = 0; i < text.length; ++i) if (text.charCodeAt(i) > 0xff) return i;
  return -1;
}

/** A file's bytes as text, one character per byte (every byte 00..FF round-trips). */
export function bytesToText(bytes) {
  let text = "";
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
  return text;
}

/** Text of single-byte characters to the bytes a file holds. Call firstNonLatin1 first. */
export function textToBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}
