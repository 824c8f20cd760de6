// Builds the web workbench's static site and its one-file page.
//
//   node web/build.mjs --core DIR --out DIR
//
// --core: the folder holding bytebench-core.mjs, bytebench-core.wasm and
// bytebench-core-single.mjs (the wasm build's src/web). --out: the site folder, made
// afresh: index.html, app.js, app.css, the core, examples/, exercises/, help/, and
// bytebench.html, the page that works opened from disk (everything inside it).
import { build } from "esbuild";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const webDir = path.dirname(fileURLToPath(import.meta.url));
const repo = path.dirname(webDir);

function option(name) {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) {
    console.error(`usage: node web/build.mjs --core DIR --out DIR (missing ${name})`);
    process.exit(2);
  }
  return path.resolve(process.argv[i + 1]);
}

const coreDir = option("--core");
const outDir = option("--out");
for (const f of ["bytebench-core.mjs", "bytebench-core.wasm"]) {
  if (!fs.existsSync(path.join(coreDir, f))) {
    console.error(`web/build.mjs: ${path.join(coreDir, f)} is missing: build the core first (make web)`);
    process.exit(2);
  }
}

// The files the page ships, by folder: what a served site fetches and the one-file page
// carries inside.
function shipped() {
  const pick = (dir, ext) =>
    fs
      .readdirSync(dir)
      .filter((f) => f.endsWith(ext))
      .sort();
  return {
    examples: { dir: path.join(repo, "examples"), files: pick(path.join(repo, "examples"), ".asm") },
    exercises: {
      dir: path.join(repo, "examples", "exercises"),
      files: pick(path.join(repo, "examples", "exercises"), ".toml"),
    },
    help: { dir: path.join(repo, "resources", "help"), files: pick(path.join(repo, "resources", "help"), "") },
  };
}

// "bytebench-core" is the core module, "bytebench-files" the shipped files (null on a
// served site, which fetches them).
function resolver({ single, files }) {
  return {
    name: "bytebench",
    setup(b) {
      b.onResolve({ filter: /^bytebench-core$/ }, () =>
        single
          ? { path: path.join(coreDir, "bytebench-core-single.mjs") }
          : { path: "./bytebench-core.mjs", external: true },
      );
      b.onResolve({ filter: /^bytebench-files$/ }, () => ({ path: "files", namespace: "bytebench-files" }));
      b.onLoad({ filter: /.*/, namespace: "bytebench-files" }, () => ({
        contents: `export default ${files ? JSON.stringify(files) : "null"};`,
        loader: "js",
      }));
    },
  };
}

async function bundle({ single, files }) {
  const result = await build({
    entryPoints: [path.join(webDir, "src", "main.js")],
    bundle: true,
    format: "esm",
    platform: "browser",
    target: "es2022",
    minify: true,
    write: false,
    legalComments: "none",
    // The core's node branch asks for node's modules only when it runs under node.
    external: ["fs", "path", "url", "module", "crypto", "worker_threads", "node:*"],
    plugins: [resolver({ single, files })],
    logLevel: "warning",
  });
  return result.outputFiles[0].text;
}

fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });

const folders = shipped();
const embedded = {};
for (const [folder, { dir, files }] of Object.entries(folders)) {
  fs.mkdirSync(path.join(outDir, folder), { recursive: true });
  embedded[folder] = {};
  for (const f of files) {
    fs.copyFileSync(path.join(dir, f), path.join(outDir, folder, f));
    // Sources one character per byte, as the page reads a fetched source; exercises
    // (TOML) and the help pages are UTF-8.
    embedded[folder][f] = fs.readFileSync(path.join(dir, f)).toString(folder === "examples" ? "latin1" : "utf8");
  }
  if (folder !== "help") fs.writeFileSync(path.join(outDir, folder, "index.json"), JSON.stringify(files));
}

const html = fs.readFileSync(path.join(webDir, "index.html"), "utf8");
const css = fs.readFileSync(path.join(webDir, "app.css"), "utf8");
fs.copyFileSync(path.join(webDir, "index.html"), path.join(outDir, "index.html"));
fs.copyFileSync(path.join(webDir, "app.css"), path.join(outDir, "app.css"));
for (const f of ["bytebench-core.mjs", "bytebench-core.wasm"]) fs.copyFileSync(path.join(coreDir, f), path.join(outDir, f));
fs.writeFileSync(path.join(outDir, "app.js"), await bundle({ single: false, files: null }));

// The one-file page: style, script, core and files inline.
const singleCore = path.join(coreDir, "bytebench-core-single.mjs");
if (fs.existsSync(singleCore)) {
  const script = (await bundle({ single: true, files: embedded })).replace(/<\/script/gi, "<\\/script");
  const page = html
    .replace('<link rel="stylesheet" href="app.css">', () => `<style>\n${css}</style>`)
    .replace('<script type="module" src="app.js"></script>', () => `<script type="module">\n${script}</script>`);
  fs.writeFileSync(path.join(outDir, "bytebench.html"), page);
} else {
  console.error(`web/build.mjs: ${singleCore} is missing: no one-file page`);
}
console.log(`site in ${outDir}`);
