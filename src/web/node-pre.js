// At the start of the module (--pre-js). Under node the loader would fetch the wasm file
// by a path, which node's fetch refuses: the module reads it from beside itself instead
// (the .wasm of the same name). The one-file variant has none there and uses its own.
if (typeof process == 'object' && typeof process.versions == 'object' && typeof process.versions.node == 'string' &&
    !Module['wasmBinary']) {
  try {
    Module['wasmBinary'] = require('fs').readFileSync(require('url').fileURLToPath(_scriptDir.replace(/\.mjs$/, '.wasm')));
  } catch (e) {
  }
}
