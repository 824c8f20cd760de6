// What the API tests share: the module, a fresh Workbench that keeps its events, source
// files as the core holds them, and the bytebench-cli the answers are compared with.
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';

export const sourceDir = process.env.BYTEBENCH_SOURCE_DIR;
const modulePath = process.env.BYTEBENCH_CORE_MODULE;
const { default: createBytebench } = await import(modulePath);
export const core = await createBytebench();

// A Workbench and the events it has sent; deleted by the caller (t.after).
export function workbench() {
  const wb = new core.Workbench();
  wb.events = [];
  wb.setListener((e) => wb.events.push(e));
  return wb;
}

// A file's bytes as one character each, line breaks made CR LF as the editor loads them.
export function toCrLf(text) {
  return text.replace(/\r\n|\r|\n/g, '\r\n');
}
export function readSource(path) {
  return toCrLf(readFileSync(path, 'latin1'));
}
export function example(name) {
  return join(sourceDir, 'examples', name);
}

// A workbench holding the file, named as the file is.
export function opened(path) {
  const wb = workbench();
  wb.setSource(readSource(path));
  wb.setFileName(basename(path));
  return wb;
}

// bytebench-cli's stdout (byte per character), run in the file's folder on its plain
// name: the native build's when the build was given one, else the wasm one under node.
export function cli(args, cwd) {
  const native = process.env.BYTEBENCH_NATIVE_CLI;
  const [program, ...pre] = native ? [native] : [process.execPath, process.env.BYTEBENCH_WASM_CLI];
  try {
    return execFileSync(program, [...pre, ...args], { cwd, encoding: 'latin1', maxBuffer: 256 * 1024 * 1024 });
  } catch (e) {
    if (typeof e.stdout === 'string') return e.stdout; // a non-zero exit code is an answer too
    throw e;
  }
}
// Both streams and the exit code, as text (a byte per character).
export function cliStreams(args, cwd) {
  const native = process.env.BYTEBENCH_NATIVE_CLI;
  const [program, ...pre] = native ? [native] : [process.execPath, process.env.BYTEBENCH_WASM_CLI];
  const r = spawnSync(program, [...pre, ...args], { cwd, encoding: 'latin1', maxBuffer: 256 * 1024 * 1024 });
  return { stdout: r.stdout, stderr: r.stderr, status: r.status };
}
export function cliOn(path, args) {
  return cli([args[0], ...args.slice(1).map((a) => (a === path ? basename(a) : a))], dirname(path));
}

// Presses nothing: lets the window's clock run in steps of `ms` until the run ends.
export function runToEnd(wb, ms = 1000, limit = 100000) {
  for (let i = 0; i < limit && wb.isRunning(); ++i) wb.advance(ms);
}

export function hex(n) {
  return n.toString(16).toUpperCase().padStart(2, '0');
}
