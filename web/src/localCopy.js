// The automatic local copy: the editor's text is kept in the browser's storage, per
// document name, so a closed tab, a reload or a crash never loses it. A copy is written
// shortly after each change and at once when the page is hidden or closed.

const PREFIX = "bytebench.copy:";
const LAST = "bytebench.last";

export class LocalCopy {
  constructor(storage, delayMs = 400, onProblem = () => {}) {
    this.storage = storage;
    this.onProblem = onProblem;
    this.delayMs = delayMs;
    this.timer = null;
    this.pending = null;
    this.problem = null;
  }

  /** The document the page showed last, or null. */
  lastName() {
    try {
      return this.storage.getItem(LAST);
    } catch {
      return null;
    }
  }

  /** The kept text of a document, or null. */
  read(name) {
    try {
      const raw = this.storage.getItem(PREFIX + name);
      if (raw === null) return null;
      const copy = JSON.parse(raw);
      return typeof copy.text === "string" ? copy : null;
    } catch {
      return null;
    }
  }

  /** Keeps text soon; `flush` writes at once. */
  schedule(name, text, fromFile) {
    this.pending = { name, text, fromFile };
    if (this.timer === null) this.timer = setTimeout(() => this.flush(), this.delayMs);
  }

  flush() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    if (!this.pending) return true;
    const { name, text, fromFile } = this.pending;
    this.pending = null;
    return this.write(name, text, fromFile);
  }

  /** Writes a copy now. False, with `problem` set, when the storage refused it (full,
   *  or turned off): the caller tells the user, since the text is then not kept. */
  write(name, text, fromFile) {
    try {
      this.storage.setItem(PREFIX + name, JSON.stringify({ text, fromFile: !!fromFile, savedAt: Date.now() }));
      this.storage.setItem(LAST, name);
      if (this.problem !== null) this.onProblem(null);
      this.problem = null;
      return true;
    } catch (e) {
      this.problem = String(e && e.message ? e.message : e);
      this.onProblem(this.problem);
      return false;
    }
  }

  /** Forgets a document's copy (after it was saved and nothing is left unsaved). */
  remove(name) {
    try {
      this.storage.removeItem(PREFIX + name);
    } catch {
      /* nothing kept, nothing to forget */
    }
  }
}
