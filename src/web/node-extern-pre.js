// Put before the module, at the top level of the ES module (--extern-pre-js). Under
// node, the module's loader reaches for `require` and `__dirname`, which an ES module
// lacks: both are made here. A browser skips this.
var require, __dirname;
if (typeof process == 'object' && typeof process.versions == 'object' && typeof process.versions.node == 'string') {
  const { createRequire } = await import('module');
  require = createRequire(import.meta.url);
  __dirname = require('path').dirname(require('url').fileURLToPath(import.meta.url));
}
