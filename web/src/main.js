// The web workbench: the page around one core Workbench. The core carries out every
// command and says what changed through its listener; the page forwards clicks and keys
// and shows what it is told, as the desktop's main window does.
import { Compartment, EditorState, RangeSet, StateEffect, StateField } from "@codemirror/state";
import {
  EditorView,
  GutterMarker,
  drawSelection,
  gutter,
  highlightActiveLineGutter,
  keymap,
  lineNumbers,
} from "@codemirror/view";
import { defaultKeymap, history, historyKeymap, indentLess, insertNewline, insertTab } from "@codemirror/commands";
import { searchKeymap } from "@codemirror/search";
import createBytebench from "bytebench-core";
import embeddedFiles from "bytebench-files";

import { asmSupport } from "./asmLanguage.js";
import { helpTopicForSelection } from "./helpTopics.js";
import { bytesToText, firstNonLatin1, fromCore, OffsetMap, textToBytes, toCore } from "./lineBreaks.js";
import { LocalCopy } from "./localCopy.js";

const $ = (id) => document.getElementById(id);
const REGISTERS = ["AL", "BL", "CL", "DL", "IP", "SP", "SR"];
const WINDOW_NAMES = {
  vdu: "VDU",
  trafficLights: "Traffic Lights",
  sevenSegment: "Seven Segment Displays",
  heater: "Heater and Thermostat",
  maze: "Maze",
  stepper: "Stepper Motor",
  ramView: "Ram",
};

// ---------------------------------------------------------------------------------------
// Files the page ships: the examples, the exercises and the help pages. A served site
// fetches them; the one-file page carries them inside.

async function shippedFile(folder, name) {
  if (embeddedFiles) {
    const text = embeddedFiles[folder]?.[name];
    if (text === undefined) throw new Error(`${folder}/${name} is not in this page`);
    return text;
  }
  const response = await fetch(`${folder}/${encodeURIComponent(name)}`);
  if (!response.ok) throw new Error(`${folder}/${name}: ${response.status} ${response.statusText}`);
  const bytes = new Uint8Array(await response.arrayBuffer());
  // A source is single-byte text; an exercise file is TOML, UTF-8.
  return folder === "examples" ? bytesToText(bytes) : new TextDecoder().decode(bytes);
}

async function shippedIndex(folder) {
  if (embeddedFiles) return Object.keys(embeddedFiles[folder] ?? {}).sort();
  try {
    const response = await fetch(`${folder}/index.json`);
    return response.ok ? await response.json() : [];
  } catch {
    return [];
  }
}

// ---------------------------------------------------------------------------------------
// The editor

const setBreakpointLines = StateEffect.define();
class BreakpointMarker extends GutterMarker {
  toDOM() {
    const dot = document.createElement("span");
    dot.className = "cm-breakpoint-marker";
    dot.textContent = "\u25cf";
    dot.setAttribute("aria-label", "breakpoint");
    return dot;
  }
}
const breakpointMarker = new BreakpointMarker();
const breakpointField = StateField.define({
  create: () => RangeSet.empty,
  update(set, tr) {
    set = set.map(tr.changes);
    for (const effect of tr.effects) {
      if (!effect.is(setBreakpointLines)) continue;
      const doc = tr.state.doc;
      const ranges = effect.value
        .filter((line) => line >= 1 && line <= doc.lines)
        .sort((a, b) => a - b)
        .map((line) => breakpointMarker.range(doc.line(line).from));
      set = RangeSet.of(ranges);
    }
    return set;
  },
});

const readOnlyCompartment = new Compartment();

const app = {
  core: null,
  wb: null,
  view: null,
  name: "Untitled",
  isExample: false,
  syncedVersion: -1,
  docVersion: 0,
  offsetMap: null,
  offsetMapVersion: -1,
  dirty: { list: true, machine: true, devices: true, checks: true, clock: true, watches: true },
  pageVisible: new Set(),
  lastStatus: "",
  keyWaitShown: false,
  ready: false,
  exerciseName: null,
  // Windows whose picture may have changed since it was last drawn.
  stalePictures: new Set(),
  // The text as last opened or saved: the editor's differs when it holds unsaved changes.
  savedText: "",
};
// Without storage (turned off, or full) the text is not kept: the page says so for as
// long as that lasts.
function storageOrNull() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}
const localCopy = new LocalCopy(storageOrNull() ?? { getItem: () => null, setItem: () => { throw new Error("no storage"); }, removeItem() {} }, 400, (problem) => {
  const note = $("copyProblem");
  note.textContent = problem
    ? `The browser does not keep a copy of this text (${problem}): save it to disk before closing the page.`
    : "";
});

function editorText() {
  return app.view.state.doc.toString();
}

function currentOffsetMap() {
  if (app.offsetMapVersion !== app.docVersion) {
    app.offsetMap = new OffsetMap(editorText());
    app.offsetMapVersion = app.docVersion;
  }
  return app.offsetMap;
}

function toggleBreakpointAt(line) {
  if (!app.wb) return;
  syncSource();
  app.wb.toggleBreakpoint(line);
  showBreakpoints();
}

function gutterClick(view, block) {
  toggleBreakpointAt(view.state.doc.lineAt(block.from).number);
  return true;
}

function makeEditor() {
  const changeListener = EditorView.updateListener.of((update) => {
    if (!update.docChanged) return;
    app.docVersion++;
    localCopy.schedule(app.name, editorText(), !app.isExample);
  });
  app.view = new EditorView({
    parent: $("editor"),
    state: EditorState.create({
      doc: "",
      extensions: [
        breakpointField,
        gutter({
          class: "cm-breakpoint-gutter",
          markers: (view) => view.state.field(breakpointField),
          initialSpacer: () => breakpointMarker,
          domEventHandlers: { mousedown: gutterClick },
        }),
        lineNumbers({ domEventHandlers: { mousedown: gutterClick } }),
        highlightActiveLineGutter(),
        history(),
        drawSelection(),
        // Tab stops every 8 columns, and the selection (the current instruction) as plain
        // to see without the focus as with it, as in the desktop's editor.
        EditorState.tabSize.of(8),
        EditorView.theme({
          ".cm-selectionBackground, &.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground": {
            background: "#99c8ff",
          },
        }),
        asmSupport(),
        readOnlyCompartment.of([]),
        // Tab types a tab and Enter starts a new line without indenting, as on the desktop.
        keymap.of([
          { key: "Tab", run: insertTab, shift: indentLess },
          { key: "Enter", run: insertNewline },
          ...searchKeymap, ...historyKeymap, ...defaultKeymap]),
        EditorView.contentAttributes.of({ "aria-label": "Source" }),
        changeListener,
      ],
    }),
  });
}

function setEditorText(text) {
  app.view.dispatch({
    changes: { from: 0, to: app.view.state.doc.length, insert: text },
    selection: { anchor: 0 },
    // A new text starts with no breakpoints.
    effects: setBreakpointLines.of([]),
  });
}

function setLocked(locked) {
  app.view.dispatch({
    effects: readOnlyCompartment.reconfigure(locked ? [EditorState.readOnly.of(true)] : []),
  });
  app.view.dom.classList.toggle("locked", locked);
}

function showCoreSelection(start, length) {
  const { from, to } = currentOffsetMap().rangeFromCore(start, length);
  const docLength = app.view.state.doc.length;
  app.view.dispatch({
    selection: { anchor: Math.min(from, docLength), head: Math.min(to, docLength) },
    scrollIntoView: true,
  });
}

function showBreakpoints() {
  if (!app.wb) return;
  app.view.dispatch({ effects: setBreakpointLines.of(Array.from(app.wb.breakpoints())) });
}

// The core learns the editor's text before any command that reads it. Only a changed
// text is sent, so the core's "text changed since the last assembly" stays right.
function syncSource() {
  if (!app.wb || app.syncedVersion === app.docVersion) return true;
  app.wb.setSource(toCore(editorText()));
  app.syncedVersion = app.docVersion;
  // Breakpoints moved with their lines in the editor; the core learns where they are now
  // (and keeps only those on a line with an instruction).
  const wanted = new Set();
  const doc = app.view.state.doc;
  app.view.state.field(breakpointField).between(0, doc.length, (from) => {
    wanted.add(doc.lineAt(from).number);
  });
  const held = new Set(Array.from(app.wb.breakpoints()));
  for (const line of held) if (!wanted.has(line)) app.wb.toggleBreakpoint(line);
  for (const line of wanted) if (!held.has(line)) app.wb.toggleBreakpoint(line);
  showBreakpoints();
  return true;
}

// ---------------------------------------------------------------------------------------
// Views: what the core says changed is read back from it and shown.

function showRegisters() {
  const written = new Set(Array.from(app.wb.writtenRegisters()));
  for (const name of REGISTERS) {
    const label = $("reg" + name);
    label.textContent = app.wb.registerCaption
      ? app.wb.registerCaption(name)
      : name + " " + Array.from(app.wb.registerTexts(name)).join(" ");
    label.classList.toggle("written", written.has(name));
  }
}

function showStatus() {
  const status = app.wb.status();
  const key = `${status.text}\u0000${status.ink}\u0000${status.paper}`;
  if (key === app.lastStatus) return;
  app.lastStatus = key;
  const line = $("status");
  line.textContent = status.text === "" ? "\u00a0" : status.text;
  line.className = status.style;
  line.style.color = status.ink;
  line.style.backgroundColor = status.paper;
}

function showList() {
  $("listFile").textContent = Array.from(app.wb.listLines()).join("\n");
}

function showClock() {
  $("clock").textContent = app.wb.clockText();
}

function deviceIds() {
  const ids = new Set(Array.from(app.wb.visibleWindows()));
  for (const id of app.pageVisible) ids.add(id);
  return Object.keys(WINDOW_NAMES).filter((id) => ids.has(id));
}

function devicePanel(id) {
  let panel = $("device-" + id);
  if (panel) return panel;
  panel = document.createElement("section");
  panel.className = "device";
  panel.id = "device-" + id;
  panel.setAttribute("aria-labelledby", `device-${id}-title`);
  const head = document.createElement("div");
  head.className = "devhead";
  const title = document.createElement("h2");
  title.id = `device-${id}-title`;
  const close = document.createElement("button");
  close.type = "button";
  close.textContent = "Close";
  close.setAttribute("aria-label", "Close " + WINDOW_NAMES[id]);
  close.addEventListener("click", () => closeWindow(id));
  head.append(title, close);
  const canvas = document.createElement("canvas");
  canvas.setAttribute("role", "img");
  const state = document.createElement("p");
  state.className = "state";
  state.setAttribute("aria-live", "off");
  panel.append(head);
  if (id === "ramView" && app.wb.setRamViewTab) {
    const tabs = document.createElement("div");
    tabs.className = "ramtabs";
    tabs.setAttribute("role", "group");
    tabs.setAttribute("aria-label", "RAM view");
    ["Hexadecimal", "ASCII", "Source"].forEach((name, tab) => {
      const b = document.createElement("button");
      b.type = "button";
      b.innerHTML = `${name} <u>${"XYZ"[tab]}</u>`;
      b.setAttribute("aria-keyshortcuts", "Alt+" + "XYZ"[tab]);
      b.dataset.tab = String(tab);
      b.addEventListener("click", () => commands.ramTab(tab));
      tabs.append(b);
    });
    panel.append(tabs);
  }
  panel.append(canvas, state);
  $("devices").append(panel);
  return panel;
}

function drawPicture(canvas, id) {
  const picture = app.wb.picture(id);
  if (!picture || !picture.width || !picture.height) return false;
  if (canvas.width !== picture.width || canvas.height !== picture.height) {
    canvas.width = picture.width;
    canvas.height = picture.height;
  }
  const pixels = new Uint8ClampedArray(picture.rgba);
  canvas.getContext("2d").putImageData(new ImageData(pixels, picture.width, picture.height), 0, 0);
  return true;
}

// Only the pictures that may have changed are fetched again: a device's when the core
// says it changed, the VDU's and the RAM view's (drawn from the machine) after a step.
function showDevices() {
  const ids = deviceIds();
  for (const panel of Array.from($("devices").children))
    if (!ids.includes(panel.id.slice("device-".length))) panel.remove();
  for (const id of ids) {
    const fresh = !$("device-" + id);
    const panel = devicePanel(id);
    const caption = app.wb.caption(id);
    panel.querySelector("h2").textContent = caption;
    if (app.wb.ramViewTab)
      for (const b of panel.querySelectorAll(".ramtabs button"))
        b.setAttribute("aria-pressed", String(Number(b.dataset.tab) === app.wb.ramViewTab()));
    const canvas = panel.querySelector("canvas");
    const state = app.wb.deviceState(id);
    if (fresh || app.stalePictures.has(id)) drawPicture(canvas, id);
    canvas.setAttribute("aria-label", `${caption}: ${state}`);
    panel.querySelector(".state").textContent = state;
  }
  app.stalePictures.clear();
}

function showWatches() {
  const list = $("watchList");
  list.replaceChildren();
  Array.from(app.wb.watches()).forEach((watch, index) => {
    const item = document.createElement("li");
    item.textContent = watch.error ? `${watch.text}: ${watch.error}` : `${watch.text} = ${watch.value} `;
    const remove = document.createElement("button");
    remove.type = "button";
    remove.textContent = "Remove";
    remove.setAttribute("aria-label", "Remove watch " + watch.text);
    remove.addEventListener("click", () => {
      app.wb.removeWatch(index);
      app.dirty.watches = true;
      refresh();
    });
    item.append(remove);
    list.append(item);
  });
}

const START_NOTE = "Run or step the program to see the checks decided, or press Check.";
const VERDICT_WORDS = { pass: "Passed: ", fail: "Failed: ", pending: "Not decided yet: " };

// One check's row as the desktop's panel shows it: its title, and for a failed check the
// exercise's message with what was seen; the colour says the verdict, the words say it too.
function checkRow(verdict, title, message, detail) {
  const item = document.createElement("li");
  item.className = verdict;
  const name = document.createElement("span");
  name.className = "visually-hidden";
  name.textContent = VERDICT_WORDS[verdict];
  item.append(name, title);
  if (verdict === "fail") {
    const more = document.createElement("div");
    more.textContent = message ? `${message} (${detail})` : detail;
    item.append(more);
  }
  if (detail) item.title = detail;
  return item;
}

function showChecks() {
  if (!app.exerciseName || app.checked) return;
  const list = $("checks");
  list.replaceChildren();
  for (const check of Array.from(app.wb.liveChecks()))
    list.append(checkRow(check.verdict, check.name, check.message ?? "", check.detail));
}

function showStepButtons() {
  $("cmdBack").disabled = !app.wb.canStepBack();
  $("cmdForward").disabled = !app.wb.canStepForward();
}

function refresh() {
  if (!app.wb) return;
  const d = app.dirty;
  if (d.machine) showRegisters();
  showStatus();
  if (d.list) showList();
  if (d.devices || d.machine) showDevices();
  if (d.clock || d.machine) showClock();
  if (d.checks) showChecks();
  if (d.watches || d.machine) showWatches();
  if (d.machine) showStepButtons();
  for (const k of Object.keys(d)) d[k] = false;
  if (app.wb.keyWaiting()) openKeyWait();
  else if ($("keyDialog").open) $("keyDialog").close(); // the wait ended otherwise
}

function markAll() {
  for (const k of Object.keys(app.dirty)) app.dirty[k] = true;
  for (const id of Object.keys(WINDOW_NAMES)) app.stalePictures.add(id);
}

// ---------------------------------------------------------------------------------------
// Events from the core

function onCoreEvent(event) {
  switch (event.type) {
    case "listCleared":
    case "listLineAppended":
    case "listLineChanged":
      app.dirty.list = true;
      break;
    case "machineChanged":
      app.dirty.machine = true;
      app.stalePictures.add("ramView").add("vdu");
      break;
    case "visibility":
      if (!event.visible) app.pageVisible.delete(event.window);
      app.stalePictures.add(event.window);
      app.dirty.devices = true;
      break;
    case "deviceChanged":
      app.stalePictures.add(event.device);
      app.dirty.devices = true;
      break;
    case "selection":
      showCoreSelection(event.start, event.length);
      break;
    case "readOnly":
      setLocked(!!event.readOnly);
      break;
    case "keyWait":
      app.dirty.machine = true;
      break;
    case "divideByZero":
      queueMicrotask(() => tell("Divide by zero error."));
      break;
    case "beep":
      beep();
      break;
    case "clockChanged":
      app.dirty.clock = true;
      break;
    case "checks":
      app.checked = null;
      app.dirty.checks = true;
      break;
    default:
      app.dirty.machine = true;
  }
}

let audio = null;
function beep() {
  try {
    audio ??= new AudioContext();
    const osc = audio.createOscillator();
    const gain = audio.createGain();
    gain.gain.value = 0.05;
    osc.connect(gain).connect(audio.destination);
    osc.frequency.value = 880;
    osc.start();
    osc.stop(audio.currentTime + 0.1);
  } catch {
    /* no sound here */
  }
}

// A question with Yes, No and Cancel, as the desktop's message box asks it: "yes", "no"
// or "cancel" (Esc).
function ask(text) {
  const dialog = $("askDialog");
  $("askText").textContent = text;
  dialog.returnValue = "cancel";
  dialog.showModal();
  $("askYes").focus();
  return new Promise((resolve) => dialog.addEventListener("close", () => resolve(dialog.returnValue || "cancel"), { once: true }));
}

function tell(text) {
  $("messageText").textContent = text;
  const dialog = $("messageDialog");
  if (!dialog.open) dialog.showModal();
  $("messageOk").focus();
}

// ---------------------------------------------------------------------------------------
// The clock: wall time since the last frame goes to the core, which runs its timers for
// that span and returns. Nothing here waits.

let lastFrame = null;
function frame(now) {
  if (app.wb) {
    if (lastFrame !== null && !app.wb.keyWaiting()) app.wb.advance(Math.max(0, now - lastFrame));
    // While it runs the clock's text carries the steps made per second.
    if (app.wb.isRunning()) app.dirty.clock = true;
    refresh();
  }
  lastFrame = now;
  requestAnimationFrame(frame);
}

// ---------------------------------------------------------------------------------------
// Commands

function command(fn) {
  return () => {
    if (!app.wb) return;
    syncSource();
    fn();
    markAll();
    refresh();
  };
}

function refuseNonLatin1(verb) {
  const text = editorText();
  const bad = firstNonLatin1(text);
  if (bad < 0) return false;
  const line = text.slice(0, bad).split("\n").length;
  tell(`Cannot ${verb} ${app.name}: line ${line} holds the character "${text[bad]}", which has no single-byte form. Nothing was written.`);
  return true;
}

const commands = {
  edit: command(() => {
    app.pageVisible.clear();
    if (app.wb.edit) app.wb.edit();
    else app.wb.stop();
    setLocked(false);
    showPage("Source");
    const head = app.view.state.selection.main.from;
    app.view.dispatch({ selection: { anchor: head } });
    app.view.focus();
  }),
  assemble: () => {
    if (!app.wb || refuseNonLatin1("assemble")) return;
    command(() => app.wb.assemble())();
  },
  step: () => {
    if (!app.wb || refuseNonLatin1("assemble")) return;
    command(() => app.wb.step())();
  },
  run: () => {
    if (!app.wb || refuseNonLatin1("assemble")) return;
    command(() => app.wb.run())();
  },
  stop: command(() => app.wb.stop()),
  stepOver: command(() => app.wb.stepOver?.()),
  stepOut: command(() => app.wb.stepOut?.()),
  runToCursor: () => {
    const line = app.view.state.doc.lineAt(app.view.state.selection.main.head).number;
    command(() => app.wb.runToLine?.(line))();
  },
  continueRun: command(() => app.wb.continueRun()),
  reset: command(() => app.wb.cpuReset()),
  slow: command(() => app.wb.slower()),
  fast: command(() => app.wb.faster()),
  back: command(() => app.wb.stepBack()),
  forward: command(() => app.wb.stepForward()),
  previousStop: command(() => app.wb.backToPreviousStop?.()),
  ramTab: (tab) =>
    command(() => {
      if (!app.wb.setRamViewTab) return;
      // Alt+X, Y or Z brings the RAM view up; a tab of the view already shown only turns.
      if (!Array.from(app.wb.visibleWindows()).includes("ramView")) showWindow("ramView");
      app.wb.setRamViewTab(tab);
    })(),
  ram: command(() => showWindow("ramView")),
  breakpoint: () => toggleBreakpointAt(app.view.state.doc.lineAt(app.view.state.selection.main.head).number),
};

function showWindow(id) {
  if (typeof app.wb.showWindow === "function") app.wb.showWindow(id);
  else app.pageVisible.add(id);
  app.dirty.devices = true;
  refresh();
  $("device-" + id)?.scrollIntoView({ block: "nearest" });
}

function closeWindow(id) {
  if (typeof app.wb.hideWindow === "function") app.wb.hideWindow(id);
  app.pageVisible.delete(id);
  app.dirty.devices = true;
  refresh();
}

const PAGES = ["Source", "List", "Config"];

function showPage(which) {
  for (const page of PAGES) {
    const shown = page === which;
    $("tab" + page).setAttribute("aria-selected", String(shown));
    $("tab" + page).tabIndex = shown ? 0 : -1;
    $("page" + page).hidden = !shown;
  }
  if (which === "Source") app.view.focus();
  else if (which === "List") $("listFile").focus();
  else if (which === "Config") showConfiguration();
}

// The Configuration page: the hardware timer's interval and the one-peripheral option.
function showConfiguration() {
  if (!app.wb) return;
  const seconds = Math.round(app.wb.hardwareTimerInterval() / 1000);
  $("hwtRange").value = String(seconds);
  $("hwtTitle").textContent = `Hardware Timer Interval = ${seconds} Seconds`;
  $("oneAtATime").checked = app.wb.onePeripheralAtATime();
}

// ---------------------------------------------------------------------------------------
// The keyboard wait: IN 00 with no key. The page shows the desktop's Keyboard Input
// window and answers the core with the key; the run goes on from the next frame.

function openKeyWait() {
  const dialog = $("keyDialog");
  if (dialog.open) return;
  dialog.showModal();
  $("keyPrompt").focus();
}

function keyCode(event) {
  if (event.key === "Escape") return 27;
  if (event.key === "Enter") return 13;
  if (event.key === "Backspace") return 8;
  if (event.key === "Tab") return 9;
  if (event.key.length === 1) {
    if (event.ctrlKey && /^[a-z]$/i.test(event.key)) return event.key.toUpperCase().charCodeAt(0) & 0x1f;
    const code = event.key.charCodeAt(0);
    return code <= 0xff ? code : null;
  }
  return null;
}

function onKeyWaitKey(event) {
  event.preventDefault();
  event.stopPropagation();
  const code = keyCode(event);
  if (code === null || !app.wb.keyWaiting()) return;
  app.wb.answerKey(code);
  $("keyDialog").close();
  markAll();
  refresh();
  app.view.focus();
}

// ---------------------------------------------------------------------------------------
// Documents: open from disk, from the shipped examples, save or download, and the local
// copy that keeps the text through a reload.

function modified() {
  return app.savedText !== null && editorText() !== app.savedText;
}

// New and Open first ask about unsaved changes, as the desktop does: false when the
// user cancelled (or the save did not happen).
async function mayReplaceText() {
  if (!modified()) return true;
  const answer = await ask("Save source code now?");
  if (answer === "cancel") return false;
  return answer === "no" || (await save());
}

function loadDocument(name, text, { isExample = false, keepCopy = true } = {}) {
  app.name = name;
  app.isExample = isExample;
  setEditorText(fromCore(text));
  app.savedText = editorText();
  document.title = `${name} - Bytebench`;
  if (app.wb) {
    app.wb.setFileName(name);
    syncSource();
    showBreakpoints();
    markAll();
    refresh();
  }
  if (keepCopy) localCopy.write(name, editorText(), !isExample);
}

async function openExample(name) {
  if (!(await mayReplaceText())) return;
  try {
    loadDocument(name, await shippedFile("examples", name), { isExample: true });
  } catch (e) {
    tell(`Cannot open file ${name}: ${e.message}`);
  }
}

// The desktop's Open: at most 1 MiB, and no line longer than the editor takes.
const MAX_FILE_BYTES = 1048576;
const MAX_LINE = 65536;

async function openFromDisk(file) {
  if (!(await mayReplaceText())) return;
  if (file.size > MAX_FILE_BYTES) {
    tell(`Cannot open file ${file.name}`);
    return;
  }
  const text = bytesToText(new Uint8Array(await file.arrayBuffer()));
  const lines = text.split(/\r\n|\r|\n/);
  const long = lines.findIndex((line) => line.length > MAX_LINE);
  if (long >= 0) {
    tell(
      `Cannot open file ${file.name}: line ${long + 1} is longer than ${MAX_LINE} characters, the longest line the editor takes.`,
    );
    return;
  }
  loadDocument(file.name, text);
}

let saveHandle = null;
// Save: to the file the browser lets the page write (a save dialog the first time), else a
// download. True when the text went out; the text then counts as saved.
async function save() {
  if (refuseNonLatin1("save")) return false;
  const text = editorText();
  const bytes = textToBytes(toCore(text));
  const name = /\.[^.]+$/.test(app.name) ? app.name : app.name + ".asm";
  let written = false;
  if (window.showSaveFilePicker) {
    try {
      saveHandle ??= await window.showSaveFilePicker({ suggestedName: name });
      const writable = await saveHandle.createWritable();
      await writable.write(bytes);
      await writable.close();
      written = true;
    } catch (e) {
      if (e && e.name === "AbortError") return false;
      saveHandle = null;
    }
  }
  if (!written) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
  app.savedText = text;
  return true;
}

async function newDocument() {
  if (!(await mayReplaceText())) return;
  saveHandle = null;
  app.wb?.newSource?.();
  loadDocument("Untitled", "", { keepCopy: true });
}

// ---------------------------------------------------------------------------------------
// Exercises

async function loadExercise(name, tomlText) {
  syncSource();
  const result = app.wb.loadExercise(tomlText);
  if (!result.ok) {
    tell(result.error);
    return false;
  }
  app.exerciseName = name;
  const info = app.wb.exerciseInfo();
  $("exercise").hidden = false;
  $("exerciseTitle").textContent = info.title;
  $("exerciseDescription").textContent = info.description.trim();
  $("checkSummary").textContent = START_NOTE;
  app.checked = null;
  // The starter opens as a new, untitled document, after New's own question.
  if (info.starter && (await mayReplaceText())) loadDocument("Untitled", info.starter);
  app.dirty.checks = true;
  markAll();
  refresh();
  return true;
}

function closeExercise() {
  app.wb?.closeExercise?.();
  app.exerciseName = null;
  app.checked = null;
  $("exercise").hidden = true;
  markAll();
  refresh();
}

async function openShippedExercise(name) {
  try {
    await loadExercise(name, await shippedFile("exercises", name));
  } catch (e) {
    tell(`Cannot open file ${name}: ${e.message}`);
  }
}

function checkSource() {
  if (!app.exerciseName || refuseNonLatin1("assemble")) return;
  syncSource();
  const report = JSON.parse(app.wb.check());
  const checks = report.checks ?? [];
  const list = $("checks");
  list.replaceChildren();
  for (const check of checks) list.append(checkRow(check.passed ? "pass" : "fail", check.name, check.message, check.detail));
  const passed = checks.filter((c) => c.passed).length;
  $("checkSummary").textContent = `${passed} of ${checks.length} checks passed (stop: ${report.stop}, ${report.steps} steps).`;
  // The verdicts shown are Check's until the program runs or changes again.
  app.checked = app.docVersion;
}

// ---------------------------------------------------------------------------------------
// Help: the workbench's own help pages, F1 on the selected word.

// Each device window's own topic (its help context); the RAM view has none.
const WINDOW_TOPICS = {
  sevenSegment: "SevenSegment",
  trafficLights: "TrafficLights",
  vdu: "VDU",
  heater: "Heater",
  maze: "Maze",
  stepper: "Stepper",
};

function openHelp(topic) {
  const frame = $("helpFrame");
  if (embeddedFiles) frame.srcdoc = embeddedFiles.help[topic + ".html"] ?? embeddedFiles.help["Default.html"];
  else frame.src = `help/${topic}.html`;
  const dialog = $("helpDialog");
  if (!dialog.open) dialog.showModal();
}

let helpCss = null;
async function helpStyle() {
  if (helpCss === null) {
    if (embeddedFiles) helpCss = embeddedFiles.help["help.css"] ?? "";
    else helpCss = await fetch("help/help.css").then((r) => (r.ok ? r.text() : ""), () => "");
  }
  return helpCss;
}

// A help page as the desktop shows it: with the help's style sheet; in the one-file page
// each link between pages opens the page it names.
async function helpPageLoaded() {
  const doc = $("helpFrame").contentDocument;
  if (!doc || !doc.head) return;
  const style = doc.createElement("style");
  style.textContent = await helpStyle();
  doc.head.append(style);
  if (!embeddedFiles) return;
  doc.addEventListener("click", (event) => {
    const link = event.target.closest?.("a[href]");
    const match = link && /^([A-Za-z0-9_]+)\.html(#.*)?$/.exec(link.getAttribute("href"));
    if (!match) return;
    event.preventDefault();
    openHelp(match[1]);
  });
}

function contextHelp() {
  if ($("keyDialog").open) return openHelp("Keyboard");
  const device = document.activeElement?.closest?.(".device");
  if (device) return openHelp(WINDOW_TOPICS[device.id.slice("device-".length)] ?? "Contents001");
  // The main window: the word selected in the source editor.
  const { from, to } = app.view.state.selection.main;
  openHelp(helpTopicForSelection(app.view.state.sliceDoc(from, to)));
}

// ---------------------------------------------------------------------------------------
// Keys the window takes before any control, as the desktop's main window does.

const ALT_KEYS = {
  d: "edit",
  a: "assemble",
  p: "step",
  r: "run",
  o: "stop",
  n: "continueRun",
  c: "reset",
  l: "slow",
  t: "fast",
  m: "ram",
};

function onWindowKey(event) {
  if ($("keyDialog").open) return;
  if (event.key === "F9") commands.run();
  else if (event.key === "Escape" && app.wb?.isRunning()) commands.stop();
  else if (event.key === "F1") contextHelp();
  else if (event.key === "F6" && event.shiftKey) commands.previousStop();
  else if (event.key === "F6") commands.back();
  else if (event.key === "F7") commands.forward();
  else if (event.key === "F8") commands.breakpoint();
  else if (event.key === "F10") commands.stepOver();
  else if (event.key === "F11" && event.shiftKey) commands.stepOut();
  else if (event.key === "F4") commands.runToCursor();
  else if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "o") $("openFile").click();
  else if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "s") save();
  else if (event.altKey && !event.ctrlKey && ALT_KEYS[event.key.toLowerCase()]) commands[ALT_KEYS[event.key.toLowerCase()]]();
  else if (event.altKey && !event.ctrlKey && event.key.toLowerCase() === "u") showPage("Source");
  else if (event.altKey && !event.ctrlKey && event.key.toLowerCase() === "i") showPage("List");
  else if (event.altKey && !event.ctrlKey && event.key.toLowerCase() === "g") showPage("Config");
  else if (event.altKey && !event.ctrlKey && event.key.toLowerCase() === "k") checkSource();
  else if (event.altKey && !event.ctrlKey && "xyz".includes(event.key.toLowerCase()) && event.key.length === 1)
    commands.ramTab("xyz".indexOf(event.key.toLowerCase()));
  else return;
  event.preventDefault();
  event.stopPropagation();
}

// ---------------------------------------------------------------------------------------
// Start-up

function wire() {
  const click = (id, fn) => $(id).addEventListener("click", fn);
  click("cmdEdit", commands.edit);
  click("cmdAssemble", commands.assemble);
  click("cmdStep", commands.step);
  click("cmdRun", commands.run);
  click("cmdStop", commands.stop);
  click("cmdContinue", commands.continueRun);
  click("cmdReset", commands.reset);
  click("cmdSlow", commands.slow);
  click("cmdFast", commands.fast);
  click("cmdRam", commands.ram);
  click("cmdBack", commands.back);
  click("cmdForward", commands.forward);
  click("cmdBreak", commands.breakpoint);
  click("cmdOver", commands.stepOver);
  click("cmdOut", commands.stepOut);
  click("cmdToCursor", commands.runToCursor);
  click("cmdNew", newDocument);
  click("cmdOpen", () => $("openFile").click());
  click("cmdSave", save);
  click("cmdOpenExercise", () => $("openExercise").click());
  click("cmdCheck", checkSource);
  click("cmdCloseExercise", closeExercise);
  click("cmdHelp", () => openHelp("Contents001"));
  $("helpFrame").addEventListener("load", helpPageLoaded);
  click("cmdShare", shareLink);
  for (const page of PAGES) click("tab" + page, () => showPage(page));
  $("tabs").addEventListener("keydown", (e) => {
    if (e.key !== "ArrowLeft" && e.key !== "ArrowRight") return;
    const at = PAGES.indexOf(e.target.id.slice(3));
    const next = PAGES[(at + (e.key === "ArrowRight" ? 1 : PAGES.length - 1)) % PAGES.length];
    showPage(next);
    $("tab" + next).focus();
  });
  $("hwtRange").addEventListener("input", (e) => {
    app.wb?.setHardwareTimerInterval(Number(e.target.value) * 1000);
    showConfiguration();
  });
  $("oneAtATime").addEventListener("change", (e) => {
    app.wb?.setOnePeripheralAtATime(e.target.checked);
    app.dirty.devices = true;
    refresh();
  });
  $("openFile").addEventListener("change", (e) => {
    const file = e.target.files[0];
    e.target.value = "";
    if (file) openFromDisk(file);
  });
  $("openExercise").addEventListener("change", async (e) => {
    const file = e.target.files[0];
    e.target.value = "";
    if (file) await loadExercise(file.name, new TextDecoder().decode(await file.arrayBuffer()));
  });
  $("exampleList").addEventListener("change", (e) => {
    if (e.target.value) openExample(e.target.value);
    e.target.value = "";
  });
  $("exerciseList").addEventListener("change", (e) => {
    if (e.target.value) openShippedExercise(e.target.value);
    e.target.value = "";
  });
  $("viewList").addEventListener("change", (e) => {
    if (e.target.value && app.wb) showWindow(e.target.value);
    e.target.value = "";
  });
  for (const [id, name] of Object.entries(WINDOW_NAMES)) $("viewList").append(new Option(name, id));
  $("watchForm").addEventListener("submit", (e) => {
    e.preventDefault();
    if (!app.wb) return;
    const result = app.wb.addWatch($("watchText").value);
    $("watchError").textContent = result.ok ? "" : result.error;
    if (result.ok) $("watchText").value = "";
    app.dirty.watches = true;
    refresh();
  });
  const keyDialog = $("keyDialog");
  keyDialog.addEventListener("keydown", onKeyWaitKey, true);
  keyDialog.addEventListener("cancel", (e) => e.preventDefault());
  window.addEventListener("keydown", onWindowKey, true);
  const flush = () => localCopy.flush();
  window.addEventListener("pagehide", flush);
  document.addEventListener("visibilitychange", () => document.visibilityState === "hidden" && flush());
}

function shareLink() {
  const url = new URL(window.location.href);
  url.search = "";
  if (app.exerciseName) url.searchParams.set("exercise", app.exerciseName);
  else if (app.isExample) url.searchParams.set("example", app.name);
  navigator.clipboard?.writeText(url.href).catch(() => {});
  $("shareOutput").value = url.href;
}

async function fillLists() {
  for (const name of await shippedIndex("examples")) $("exampleList").append(new Option(name, name));
  for (const name of await shippedIndex("exercises")) $("exerciseList").append(new Option(name, name));
}

async function start() {
  makeEditor();
  wire();
  // The text first: the local copy comes back before the core has loaded.
  const params = new URLSearchParams(window.location.search);
  const last = localCopy.lastName();
  const copy = last ? localCopy.read(last) : null;
  if (!params.get("example") && !params.get("exercise") && copy) {
    app.name = last;
    app.isExample = !copy.fromFile;
    setEditorText(copy.text);
    document.title = `${last} - Bytebench`;
  }
  fillLists();
  try {
    app.core = await createBytebench();
  } catch (e) {
    $("status").textContent = `The core could not be loaded: ${e.message}`;
    $("status").className = "error";
    return;
  }
  app.wb = new app.core.Workbench();
  app.wb.setListener(onCoreEvent);
  app.wb.setFileName(app.name);
  syncSource();
  markAll();
  refresh();
  if (params.get("exercise")) await openShippedExercise(params.get("exercise"));
  else if (params.get("example")) await openExample(params.get("example"));
  app.ready = true;
  document.body.dataset.ready = "true";
  window.performance.mark?.("bytebench-interactive");
  app.view.focus();
  requestAnimationFrame(frame);
}

// For the page's own tests: the editor's text and the core, read-only use only.
window.bytebench = {
  get wb() {
    return app.wb;
  },
  editorText,
  setEditorText,
  select(anchor, head) {
    app.view.dispatch({ selection: { anchor, head } });
    app.view.focus();
  },
};

start();
