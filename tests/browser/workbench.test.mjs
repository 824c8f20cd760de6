// The web workbench in a real Chromium (Debian's, driven by playwright-core), on the site
// served from 127.0.0.1: a lesson's commands against the native bytebench-cli.
//
//   node tests/browser/workbench.test.mjs
// Environment: BYTEBENCH_CORE_DIR (the wasm build's src/web), BYTEBENCH_SITE_DIR (where
// the site is built), BYTEBENCH_NATIVE_CLI (the native runner), BYTEBENCH_CHROMIUM
// (default /usr/bin/chromium). Exits 77 (skipped) when the core module or the browser is
// missing.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const coreDir = process.env.BYTEBENCH_CORE_DIR ?? path.join(repo, "build-web/src/web");
const siteDir = process.env.BYTEBENCH_SITE_DIR ?? path.join(repo, "build-web/site");
const nativeCli = process.env.BYTEBENCH_NATIVE_CLI ?? path.join(repo, "build/src/cli/bytebench-cli");
const chromiumPath = process.env.BYTEBENCH_CHROMIUM ?? "/usr/bin/chromium";

for (const [what, file] of [
  ["the core module", path.join(coreDir, "bytebench-core.mjs")],
  ["the browser", chromiumPath],
  ["the native bytebench-cli", nativeCli],
]) {
  if (!fs.existsSync(file)) {
    console.log(`# SKIP: ${what} is missing (${file})`);
    process.exit(77);
  }
}

execFileSync("bash", [path.join(repo, "scripts/web-site.sh"), coreDir, siteDir], { stdio: "inherit" });
const requireWeb = createRequire(path.join(repo, "web/package.json"));
const { chromium } = requireWeb("playwright-core");
const { serve } = await import(pathToFileURL(path.join(repo, "web/serve.mjs")).href);

let browser;
let server;
let base;

before(async () => {
  server = await serve(siteDir, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: chromiumPath,
    args: process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

function cli(...args) {
  try {
    return execFileSync(nativeCli, args, { cwd: repo, encoding: "latin1" });
  } catch (e) {
    // Exit 1 (a failed check) and the stops that are not a halt still print the report;
    // 2 is a bad call.
    if (e.status !== 2 && e.stdout) return e.stdout;
    throw e;
  }
}

async function openPage(query = "") {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  await page.goto(base + query);
  await page.waitForSelector("body[data-ready=true]", { timeout: 20000 });
  return { page, context, problems };
}

async function chooseExample(page, name) {
  await page.selectOption("#exampleList", name);
  await page.waitForFunction((n) => document.title.startsWith(n), name);
}

// Fast until the clock is at its fastest; the interval the page ended on.
async function fastest(page) {
  let text = await page.textContent("#clock");
  for (let i = 0; i < 16; ++i) {
    await page.click("#cmdFast");
    const now = await page.textContent("#clock");
    if (now === text) break;
    text = now;
  }
  return page.evaluate(() => window.bytebench.wb.clockInterval());
}

async function runToStop(page) {
  await page.click("#cmdRun");
  await page.waitForFunction(() => !window.bytebench.wb.isRunning() && !window.bytebench.wb.keyWaiting(), null, {
    timeout: 30000,
  });
  // The frame after the stop has shown it.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// A register label's value: from its hexadecimal digits, or its binary digits where SR
// shows only its flags.
const registerValue = (label) => {
  const [, binary, hex] = label.split(" ");
  return hex === undefined ? parseInt(binary, 2) : parseInt(hex, 16);
};

test("an example assembled and run to its stop shows what bytebench-cli run --json reports", async () => {
  const { page, context, problems } = await openPage();
  await chooseExample(page, "stepper_motor.asm");
  await page.click("#cmdAssemble");
  const clockMs = await fastest(page);
  await runToStop(page);
  const expected = JSON.parse(cli("run", "examples/stepper_motor.asm", "--json", "--clock-ms", String(clockMs)));

  const shown = await page.evaluate(() => ({
    registers: Object.fromEntries(
      ["AL", "BL", "CL", "DL", "IP", "SP", "SR"].map((r) => [r, document.getElementById("reg" + r).textContent]),
    ),
    list: document.getElementById("listFile").textContent.split("\n"),
    status: document.getElementById("status").textContent,
  }));
  for (const [name, hex] of Object.entries(expected.registers))
    assert.equal(registerValue(shown.registers[name]), parseInt(hex, 16), `register ${name}: ${shown.registers[name]}`);
  assert.deepEqual(shown.list, expected.list);
  assert.equal(shown.status, expected.status);
  assert.deepEqual(problems, []);
  await context.close();
});

// Every panel's canvas against the core's picture of that window, read in the same frame.
function comparePanels(page) {
  return page.evaluate(() => {
    const wb = window.bytebench.wb;
    return Array.from(document.querySelectorAll("#devices canvas")).map((canvas) => {
      const id = canvas.closest(".device").id.slice("device-".length);
      const picture = wb.picture(id);
      const shown = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let differ = 0;
      const rgba = picture && picture.rgba ? picture.rgba : [];
      for (let i = 0; i < shown.length; ++i) if (shown[i] !== rgba[i]) ++differ;
      return {
        id,
        width: canvas.width,
        height: canvas.height,
        picture: picture ? [picture.width, picture.height, rgba.length] : null,
        differ,
      };
    });
  });
}

test("each device panel shows exactly the core's picture of the same state", async () => {
  const { page, context } = await openPage();
  await fastest(page);
  // An example for each device; those that never halt are stopped after a moment.
  const cases = [
    ["stepper_motor.asm", "stepper"],
    ["snake_maze.asm", "maze"],
    ["vdu_text.asm", "vdu"],
    ["traffic_lights.asm", "trafficLights"],
    ["thermostat.asm", "heater"],
    ["seven_segment_counter.asm", "sevenSegment"],
  ];
  for (const [example, device] of cases) {
    await chooseExample(page, example);
    await page.click("#cmdRun");
    await page
      .waitForFunction(() => !window.bytebench.wb.isRunning(), null, { timeout: 700 })
      .catch(() => page.click("#cmdStop"));
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const panels = await comparePanels(page);
    assert.deepEqual(panels.map((p) => p.id).sort(), [device, "ramView"].sort(), example);
    for (const p of panels) {
      assert.deepEqual(p.picture, [p.width, p.height, p.width * p.height * 4], `${example}: ${p.id}`);
      assert.equal(p.differ, 0, `${example}: ${p.id}: ${p.differ} bytes differ`);
    }
  }
  await context.close();
});

test("a breakpoint from the gutter stops the run, and Step Back undoes the last step", async () => {
  const { page, context } = await openPage();
  await chooseExample(page, "counted_loop.asm");
  await page.click("#cmdAssemble");
  await fastest(page);
  // The first line that holds an instruction: from the list file's addresses.
  const line = await page.evaluate(() => {
    const text = window.bytebench.editorText().split("\n");
    return text.findIndex((l) => /^\s*(MOV|ADD|SUB|INC|DEC|CMP|JMP|JNZ|JZ|OUT)\b/i.test(l)) + 1;
  });
  const gutterLine = page.locator(".cm-lineNumbers .cm-gutterElement", { hasText: new RegExp(`^${line}$`) });
  await gutterLine.scrollIntoViewIfNeeded();
  await gutterLine.click();
  assert.deepEqual(await page.evaluate(() => Array.from(window.bytebench.wb.breakpoints())), [line]);
  assert.equal(await page.locator(".cm-breakpoint-marker >> visible=true").count(), 1);

  await runToStop(page);
  assert.equal(await page.textContent("#status"), ` Breakpoint at line ${line}.`);
  await page.click("#cmdStep");
  const afterStep = await page.textContent("#regIP");
  const beforeStep = await page.evaluate(() => window.bytebench.wb.registers().IP);
  await page.keyboard.press("F6");
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  const backIP = await page.evaluate(() => window.bytebench.wb.registers().IP);
  assert.notEqual(await page.textContent("#regIP"), afterStep);
  assert.notEqual(backIP, beforeStep);
  assert.equal(await page.isEnabled("#cmdForward"), true);
  await context.close();
});

test("the keyboard wait takes a key, Esc ends the run, and the page goes on meanwhile", async () => {
  const { page, context } = await openPage();
  await chooseExample(page, "keyboard_echo.asm");
  await fastest(page);
  await page.click("#cmdRun");
  await page.waitForSelector("#keyDialog[open]");
  // Nothing blocks: the page still answers while the machine waits for a key.
  assert.equal(await page.evaluate(() => 6 * 7), 42);
  await page.keyboard.press("H");
  await page.waitForFunction(() => window.bytebench.wb.registers().AL === 0x48 || window.bytebench.wb.keyWaiting());
  await page.waitForSelector("#keyDialog[open]");
  const expected = JSON.parse(cli("run", "examples/keyboard_echo.asm", "--json", "--keys", "H"));
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !document.getElementById("keyDialog").open);
  // Esc leaves the program stopped after the IN, as the desktop's Esc does.
  await page.waitForFunction(() => !window.bytebench.wb.isRunning(), null, { timeout: 5000 });
  const ipAfterEsc = await page.evaluate(() => window.bytebench.wb.registers().IP);
  await page.waitForTimeout(100);
  assert.equal(await page.evaluate(() => window.bytebench.wb.registers().IP), ipAfterEsc);
  // What the program did with the key: the same screen as the CLI's.
  const vdu = expected.devices.vdu.join("");
  const memory = await page.evaluate(() => Array.from(window.bytebench.wb.memory().slice(0xc0)));
  assert.equal(String.fromCharCode(...memory), vdu);
  await context.close();
});

test("an exercise opened from a link is checked as bytebench-cli check --json checks it", async () => {
  const { page, context } = await openPage("?exercise=traffic_lights.toml");
  await page.waitForSelector("#exercise:not([hidden])");
  const solution = fs.readFileSync(path.join(repo, "examples/traffic_lights.asm"), "latin1");
  await page.evaluate((text) => window.bytebench.setEditorText(text.replace(/\r\n|\r/g, "\n")), solution);
  // Live: two steps make the first write, which decides the check on the first phase.
  assert.equal(await page.locator("#checks li.pass").count(), 0);
  await page.click("#cmdStep");
  await page.click("#cmdStep");
  await page.waitForFunction(() => document.querySelectorAll("#checks li.pass").length === 1);
  assert.match(await page.textContent("#checks li.pass"), /^Passed: port 01 writes first/);
  await page.click("#cmdCheck");
  await page.waitForFunction(() => /checks passed/.test(document.getElementById("checkSummary").textContent));
  const expected = JSON.parse(
    cli("check", "examples/exercises/traffic_lights.toml", "examples/traffic_lights.asm", "--json").trim().split("\n")[0],
  );
  const passed = expected.checks.filter((c) => c.passed).length;
  assert.equal(
    await page.textContent("#checkSummary"),
    `${passed} of ${expected.checks.length} checks passed (stop: ${expected.stop}, ${expected.steps} steps).`,
  );
  const rows = await page.locator("#checks li").allTextContents();
  assert.equal(rows.length, expected.checks.length);
  await context.close();
});

test("a reload, or a tab closed at once after typing, keeps the editor's text", async () => {
  const { page, context } = await openPage();
  await page.click(".cm-content");
  await page.keyboard.type("; kept through a reload\nMOV AL,1\n");
  const typed = await page.evaluate(() => window.bytebench.editorText());
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  assert.equal(await page.evaluate(() => window.bytebench.editorText()), typed);

  // Closed before the copy's moment after the last key: the page writes it as it goes.
  await page.click(".cm-content");
  await page.keyboard.press("Control+End");
  await page.keyboard.type("; and a closed tab");
  const more = await page.evaluate(() => window.bytebench.editorText());
  await page.close({ runBeforeUnload: true });
  const again = await context.newPage();
  await again.goto(base);
  await again.waitForSelector("body[data-ready=true]");
  assert.equal(await again.evaluate(() => window.bytebench.editorText()), more);
  await context.close();
});

test("an accessibility scan of the page finds nothing serious", async () => {
  // The page with every panel it can show: an exercise, a device, the RAM view, a watch.
  const { page, context } = await openPage("?exercise=traffic_lights.toml");
  await page.waitForSelector("#exercise:not([hidden])");
  await page.click("#cmdStep");
  await page.click("#cmdStep");
  await page.fill("#watchText", "C0");
  await page.click("#watchForm button");
  await page.waitForSelector("#device-trafficLights");
  await page.addScriptTag({ path: requireWeb.resolve("axe-core/axe.min.js") });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ["violations"] }));
  const serious = result.violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  assert.deepEqual(serious, []);

  // At 200% zoom a 1280-pixel window is 640 CSS pixels wide: nothing runs off to the side.
  await page.setViewportSize({ width: 640, height: 450 });
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `the page is ${overflow} px wider than the window`);
  await context.close();
});

test("the one-file page works opened from disk", async () => {
  const single = path.join(siteDir, "bytebench.html");
  assert.ok(fs.existsSync(single), "bytebench.html was built");
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(pathToFileURL(single).href);
  await page.waitForSelector("body[data-ready=true]", { timeout: 20000 });
  await chooseExample(page, "arithmetic.asm");
  await page.click("#cmdAssemble");
  const expected = cli("assemble", "examples/arithmetic.asm").replace(/\r?\n$/, "").split(/\r?\n/);
  assert.deepEqual((await page.textContent("#listFile")).split("\n"), expected);
  // The help pages are inside it too, and their links lead from one to another.
  await helpForWord(page, "MOV", "MOV");
  await page.frameLocator("#helpFrame").locator('a[href="Contents001.html"]').first().click();
  await page.waitForFunction(() => document.getElementById("helpFrame").contentDocument?.title === "Bytebench Help");
  await context.close();
});

// Selects the first WORD of the editor's text and asks for help with F1: the help page of
// TOPIC shows, with the help's style.
async function helpForWord(page, word, topic) {
  await page.evaluate((w) => {
    const at = window.bytebench.editorText().indexOf(w);
    window.bytebench.select(at, at + w.length);
  }, word);
  await page.keyboard.press("F1");
  await page.waitForSelector("#helpDialog[open]");
  const frame = page.frameLocator("#helpFrame");
  await frame.locator("h1").first().waitFor();
  const title = await page.evaluate(() => document.getElementById("helpFrame").contentDocument.title);
  const expected = fs.readFileSync(path.join(repo, "resources/help", topic + ".html"), "utf8").match(/<title>(.*?)<\/title>/)[1];
  assert.equal(title, expected.replace(/&ndash;/g, "\u2013").replace(/&mdash;/g, "\u2014"));
  assert.ok(await page.evaluate(() => document.getElementById("helpFrame").contentDocument.querySelector("style")));
}

test("F1 on the selected word opens its help page, and a word with none the default page", async () => {
  const { page, context } = await openPage();
  await chooseExample(page, "traffic_lights.asm");
  await helpForWord(page, "OUT", "IN");
  await page.keyboard.press("Escape");
  await helpForWord(page, "Start", "Default");
  await context.close();
});

test("what Open and Assemble refuse: a file over 1 MiB, a line too long, a character with no single-byte form", async () => {
  const { page, context, problems } = await openPage();
  const before = await page.evaluate(() => window.bytebench.editorText());
  const cases = [
    ["big.asm", Buffer.alloc(1048577, 0x41), "Cannot open file big.asm"],
    [
      "long.asm",
      Buffer.from("NOP\r\n" + "A".repeat(65537), "latin1"),
      "Cannot open file long.asm: line 2 is longer than 65536 characters, the longest line the editor takes.",
    ],
  ];
  for (const [name, buffer, message] of cases) {
    await page.setInputFiles("#openFile", { name, mimeType: "text/plain", buffer });
    await page.waitForSelector("#messageDialog[open]");
    assert.equal(await page.textContent("#messageText"), message);
    await page.click("#messageOk");
    assert.equal(await page.evaluate(() => window.bytebench.editorText()), before);
  }
  // Every byte 00..FF opens as one character each and reaches the core unchanged.
  const bytes = Buffer.from(Array.from({ length: 256 }, (_, i) => i).filter((b) => b !== 0x0a && b !== 0x0d));
  await page.setInputFiles("#openFile", { name: "bytes.asm", mimeType: "text/plain", buffer: bytes });
  await page.waitForFunction(() => document.title.startsWith("bytes.asm"));
  await page.click("#cmdAssemble");
  assert.equal(await page.evaluate(() => window.bytebench.wb.source()), bytes.toString("latin1"));

  await page.evaluate(() => window.bytebench.setEditorText("\tMOV\tAL,1 ; \u20ac\n\tEND\n"));
  await page.click("#cmdAssemble");
  await page.waitForSelector("#messageDialog[open]");
  assert.equal(
    await page.textContent("#messageText"),
    'Cannot assemble bytes.asm: line 1 holds the character "\u20ac", which has no single-byte form. Nothing was written.',
  );
  assert.deepEqual(problems, []);
  await context.close();
});

test("Save writes the text as the desktop does: one byte per character, CR LF line ends", async () => {
  const { page, context } = await openPage();
  const bytes = Buffer.from("; caf\u00e9 \u00ff\r\n\tMOV\tAL,1\r\n\tEND\r\n", "latin1");
  await page.setInputFiles("#openFile", { name: "mine.asm", mimeType: "text/plain", buffer: bytes });
  await page.waitForFunction(() => document.title.startsWith("mine.asm"));
  // The download, as in a browser that cannot write to a chosen file.
  await page.evaluate(() => delete window.showSaveFilePicker);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#cmdSave")]);
  assert.equal(download.suggestedFilename(), "mine.asm");
  const saved = fs.readFileSync(await download.path());
  assert.deepEqual(saved, bytes);
  await context.close();
});

test("New asks about unsaved changes first; an exercise from disk is read as UTF-8", async () => {
  const { page, context } = await openPage();
  await chooseExample(page, "counted_loop.asm");
  await page.click(".cm-content");
  await page.keyboard.type("; mine\n");
  const typed = await page.evaluate(() => window.bytebench.editorText());
  for (const [answer, kept] of [
    ["Cancel", true],
    ["No", false],
  ]) {
    await page.click("#cmdNew");
    await page.waitForSelector("#askDialog[open]");
    assert.equal(await page.textContent("#askText"), "Save source code now?");
    await page.click(`#askDialog button:text-is("${answer}")`);
    await page.waitForFunction(() => !document.getElementById("askDialog").open);
    // The answer is taken once the dialog has closed: the frame after that shows it.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.equal(await page.evaluate(() => window.bytebench.editorText()), kept ? typed : "");
  }
  // Nothing unsaved now: New asks nothing.
  await page.click("#cmdNew");
  assert.equal(await page.isVisible("#askDialog"), false);

  const toml = fs
    .readFileSync(path.join(repo, "examples/exercises/heater.toml").replace("heater", "thermostat"), "utf8")
    .replace(/^title = ".*"$/m, 'title = "Thermostat at 21 \u00b0C"');
  await page.setInputFiles("#openExercise", { name: "mine.toml", mimeType: "text/plain", buffer: Buffer.from(toml, "utf8") });
  await page.waitForSelector("#exercise:not([hidden])");
  assert.equal(await page.textContent("#exerciseTitle"), "Thermostat at 21 \u00b0C");
  await context.close();
});

test("a watch on a cell stops the run where bytebench-cli --watch-cell stops it; a bad one is refused", async () => {
  const { page, context } = await openPage();
  await chooseExample(page, "counted_loop.asm");
  await page.fill("#watchText", "zz");
  await page.click("#watchForm button");
  assert.equal(await page.textContent("#watchError"), "Cells: hex addresses such as C0 or C0-CF.");
  assert.equal(await page.locator("#watchList li").count(), 0);
  await page.fill("#watchText", "40");
  await page.click("#watchForm button");
  assert.equal(await page.textContent("#watchError"), "");
  const clockMs = await fastest(page);
  await runToStop(page);
  const expected = JSON.parse(
    cli("run", "examples/counted_loop.asm", "--json", "--watch-cell", "40", "--clock-ms", String(clockMs)),
  );
  assert.equal(await page.textContent("#status"), expected.status);
  assert.equal(registerValue(await page.textContent("#regIP")), parseInt(expected.registers.IP, 16));
  assert.match(await page.textContent("#watchList li"), /^40 = 37/);
  await context.close();
});
