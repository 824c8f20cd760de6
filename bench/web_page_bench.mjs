// The web workbench in Chromium: the page's size, its time to interactive from a local
// server, and the core's speed in the page against the native bytebench-cli on the same
// program (four nested counted loops, the program of bench/web_bench.sh, run by the
// CLI's rules: 1 000 000 steps, then the step limit).
//
//   node bench/web_page_bench.mjs [SITE_DIR] [NATIVE_CLI] [RUNS]
//        defaults: build-web/site, build/src/cli/bytebench-cli, 5
// The site is built by `make web-site`. Chromium is Debian's /usr/bin/chromium.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import zlib from "node:zlib";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const siteDir = path.resolve(process.argv[2] ?? path.join(repo, "build-web/site"));
const nativeCli = path.resolve(process.argv[3] ?? path.join(repo, "build/src/cli/bytebench-cli"));
const runs = Number(process.argv[4] ?? 5);
for (const f of [path.join(siteDir, "index.html"), nativeCli]) {
  if (!fs.existsSync(f)) {
    console.error(`web_page_bench: ${f} not found; build it first (make build, make web-site)`);
    process.exit(1);
  }
}

const { chromium } = createRequire(path.join(repo, "web/package.json"))("playwright-core");
const { serve } = await import(pathToFileURL(path.join(repo, "web/serve.mjs")).href);

const sizeOf = (files) => {
  let raw = 0;
  let gz = 0;
  for (const f of files) {
    const data = fs.readFileSync(path.join(siteDir, f));
    raw += data.length;
    gz += zlib.gzipSync(data, { level: 9 }).length;
  }
  return `${(raw / 1024).toFixed(0)} KB (${(gz / 1024).toFixed(0)} KB gzipped)`;
};
console.log(`page: ${sizeOf(["index.html", "app.js", "app.css", "bytebench-core.mjs", "bytebench-core.wasm"])}`);
console.log(`  of which the core: ${sizeOf(["bytebench-core.mjs", "bytebench-core.wasm"])}`);
if (fs.existsSync(path.join(siteDir, "bytebench.html")))
  console.log(`one-file page: ${sizeOf(["bytebench.html"])}`);

const loop = [
  "\tMOV\tAL,3",
  "L1:",
  "\tMOV\tBL,FF",
  "L2:",
  "\tMOV\tCL,FF",
  "L3:",
  "\tMOV\tDL,FF",
  "L4:",
  "\tDEC\tDL",
  "\tJNZ\tL4",
  "\tDEC\tCL",
  "\tJNZ\tL3",
  "\tDEC\tBL",
  "\tJNZ\tL2",
  "\tDEC\tAL",
  "\tJNZ\tL1",
  "\tHALT",
  "\tEND",
]
  .map((l) => l + "\r\n")
  .join("");
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serve(siteDir, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [],
});
try {
  // Time to interactive: from the navigation's start to the page's mark, set once the core
  // is loaded, the editor holds its text and every control works. Each load in a fresh
  // context (nothing cached).
  const ready = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(base);
    await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
    ready.push(await page.evaluate(() => performance.getEntriesByName("bytebench-interactive")[0].startTime));
    await context.close();
  }
  console.log(`time to interactive: median ${median(ready).toFixed(0)} ms of ${runs} (${ready.map((t) => t.toFixed(0)).join(", ")})`);
  const single = path.join(siteDir, "bytebench.html");
  if (fs.existsSync(single)) {
    const fromDisk = [];
    for (let i = 0; i < runs; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(pathToFileURL(single).href);
      await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
      fromDisk.push(await page.evaluate(() => performance.getEntriesByName("bytebench-interactive")[0].startTime));
      await context.close();
    }
    console.log(`one-file page from file://, time to interactive: median ${median(fromDisk).toFixed(0)} ms of ${runs}`);
  }

  // The core in the page: runJson runs the loop as `bytebench-cli run --json` does.
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(base);
  await page.waitForSelector("body[data-ready=true]");
  const page_ms = await page.evaluate(
    ({ source, runs }) => {
      const wb = window.bytebench.wb;
      wb.setFileName("loop.asm");
      wb.setSource(source);
      const times = [];
      let report = "";
      for (let i = 0; i < runs; ++i) {
        const start = performance.now();
        report = wb.runJson();
        times.push(performance.now() - start);
      }
      return { best: Math.min(...times), stop: JSON.parse(report).stop, steps: JSON.parse(report).steps };
    },
    { source: loop, runs },
  );
  await context.close();

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "web-page-bench-"));
  const file = path.join(dir, "loop.asm");
  fs.writeFileSync(file, loop, "latin1");
  // The native runner's time per step without its process start: the difference between
  // runs of 1 M and 21 M steps.
  const nativeBest = (steps) => {
    let best = Infinity;
    for (let i = 0; i < runs; ++i) {
      const start = process.hrtime.bigint();
      // Exit 3: the step limit, as planned.
      spawnSync(nativeCli, ["run", file, "--json", "--max-steps", String(steps)], { stdio: ["ignore", "ignore", "inherit"] });
      best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
    }
    return best;
  };
  const native1 = nativeBest(1000000);
  const native21 = nativeBest(21000000);
  fs.rmSync(dir, { recursive: true });
  const steps = page_ms.steps;
  const chromiumRate = steps / page_ms.best / 1000;
  const nativeRate = 20000000 / (native21 - native1) / 1000;
  console.log(
    `${steps} steps (${page_ms.stop}) in the page (runJson, as run --json): ${page_ms.best.toFixed(1)} ms, ` +
      `${chromiumRate.toFixed(1)} M steps/s`,
  );
  console.log(
    `native: 1 M steps ${native1.toFixed(1)} ms, 21 M steps ${native21.toFixed(1)} ms with the process start: ` +
      `${nativeRate.toFixed(1)} M steps/s`,
  );
  console.log(`Chromium/native speed: ${(chromiumRate / nativeRate).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}
