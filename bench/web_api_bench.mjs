// The JavaScript API's module (src/web) under node: its size, the time from import to a
// ready module (a fresh node process each time, median of RUNS), the cost of one frame
// of a run on the 2 ms clock (advance(16): 8 steps and their events, the listener
// included), and runJson() on four nested counted loops that halt after 100075781 steps
// (the program of bench/web_bench.sh), against the native bytebench-cli when given; and
// Assemble of the largest source the editor opens, 90000 statements that all fail, with a
// listener taking its 900000 events.
//
//   node bench/web_api_bench.mjs [WEB_BUILD_DIR] [NATIVE_CLI] [RUNS]
//   defaults: build-web, build/src/cli/bytebench-cli, 5
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

const webBuild = resolve(process.argv[2] ?? 'build-web');
const nativeCli = resolve(process.argv[3] ?? 'build/src/cli/bytebench-cli');
const runs = Number(process.argv[4] ?? 5);
const dir = join(webBuild, 'src/web');
const modulePath = join(dir, 'bytebench-core.mjs');
if (!existsSync(modulePath)) {
  console.error(`web_api_bench: ${modulePath} not found; build it first (make web)`);
  process.exit(1);
}

const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
for (const file of ['bytebench-core.wasm', 'bytebench-core.mjs', 'bytebench-core-single.mjs']) {
  const bytes = readFileSync(join(dir, file));
  console.log(`${file}: ${bytes.length} bytes (${kb(bytes.length)}), gzipped ${gzipSync(bytes, { level: 9 }).length} bytes (${kb(gzipSync(bytes, { level: 9 }).length)})`);
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ready = (path) => {
  const script = `const t0 = performance.now(); const { default: c } = await import(${JSON.stringify(path)});` +
    `await c(); console.log(performance.now() - t0);`;
  return Number(execFileSync(process.execPath, ['--input-type=module', '-e', script], { encoding: 'utf8' }));
};
for (const file of ['bytebench-core.mjs', 'bytebench-core-single.mjs']) {
  const times = Array.from({ length: runs }, () => ready(join(dir, file)));
  console.log(`${file}: import to ready ${median(times).toFixed(1)} ms (median of ${runs}; min ${Math.min(...times).toFixed(1)})`);
}

const { default: createBytebench } = await import(modulePath);
const core = await createBytebench();
const wb = new core.Workbench();
let events = 0;
wb.setListener(() => ++events);
const traffic = readFileSync(new URL('../examples/traffic_lights.asm', import.meta.url), 'latin1');
wb.setSource(traffic.replace(/\r\n|\r|\n/g, '\r\n'));
for (let i = 0; i < 9; ++i) wb.faster();
wb.run();
const frames = 20000;
let t0 = performance.now();
for (let i = 0; i < frames; ++i) wb.advance(16);
let ms = performance.now() - t0;
console.log(`a frame of the 2 ms clock (advance(16), 8 steps, ${(events / frames).toFixed(1)} events): ` +
  `${((ms * 1000) / frames).toFixed(1)} us (${wb.clockText()})`);
wb.stop();

const loops = ['\tMOV\tAL,3', 'L1:', '\tMOV\tBL,FF', 'L2:', '\tMOV\tCL,FF', 'L3:', '\tMOV\tDL,FF', 'L4:', '\tDEC\tDL',
  '\tJNZ\tL4', '\tDEC\tCL', '\tJNZ\tL3', '\tDEC\tBL', '\tJNZ\tL2', '\tDEC\tAL', '\tJNZ\tL1', '\tHALT', '\tEND']
  .map((l) => l + '\r\n').join('');
// runJson() runs with the CLI's limit of 1000000 steps: the loops are cut short there, so
// the figure is for one million steps of the module against one million of the native CLI.
wb.setSource(loops);
wb.setFileName('loops.asm');
const times = Array.from({ length: runs }, () => {
  const start = performance.now();
  const json = wb.runJson();
  if (!json.includes('"stop":"step-limit"')) throw new Error('the loops did not reach the step limit');
  return performance.now() - start;
});
const moduleMs = median(times);
let line = `runJson(), 1 M steps: ${moduleMs.toFixed(1)} ms`;
if (existsSync(nativeCli)) {
  const tmp = mkdtempSync(join(tmpdir(), 'web-api-bench-'));
  writeFileSync(join(tmp, 'loops.asm'), loops, 'latin1');
  const native = median(Array.from({ length: runs }, () => {
    const start = performance.now();
    try {
      execFileSync(nativeCli, ['run', '--json', 'loops.asm'], { cwd: tmp });
    } catch (e) {
      if (e.status !== 3) throw e; // 3: stopped by the step limit, as expected
    }
    return performance.now() - start;
  }));
  line += `; native bytebench-cli run --json ${native.toFixed(1)} ms (process start included)`;
}
console.log(line + ` (median of ${runs})`);
{
  const large = new core.Workbench();
  let heard = 0;
  large.setListener(() => ++heard);
  large.setSource('\tMOV\tAL,1\r\n'.repeat(90000) + '\tEND\r\n');
  const start = performance.now();
  large.assemble();
  console.log(`Assemble of 990006 bytes, 269745 errors: ${(performance.now() - start).toFixed(0)} ms, ${heard} events`);
  large.delete();
}
wb.delete();
