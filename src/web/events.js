// Appended to the module (--post-js): hands each Workbench's events to the listener the
// page set with setListener(fn), in order, after every call that may have made some.
// A listener may call the Workbench again; the events of that call follow the ones
// already waiting. A listener that throws leaves the rest waiting for the next call.
addOnPostRun(function () {
  var proto = Module['Workbench'].prototype;
  function deliver(wb) {
    if (wb.__delivering) return;
    wb.__delivering = true;
    try {
      for (;;) {
        if (!wb.__waiting || wb.__waiting.length === 0) {
          wb.__waiting = wb['takeEvents']();
          if (wb.__waiting.length === 0) break;
        }
        var event = wb.__waiting.shift();
        if (wb.__listener) wb.__listener(event);
      }
    } finally {
      wb.__delivering = false;
    }
  }
  var quiet = { 'takeEvents': 1, 'delete': 1, 'isDeleted': 1, 'clone': 1, 'isAliasOf': 1, 'deleteLater': 1 };
  Object.getOwnPropertyNames(proto).forEach(function (name) {
    var f = proto[name];
    if (typeof f !== 'function' || name === 'constructor' || quiet[name]) return;
    proto[name] = function () {
      var result = f.apply(this, arguments);
      deliver(this);
      return result;
    };
  });
  proto['setListener'] = function (fn) {
    this.__listener = typeof fn === 'function' ? fn : null;
    deliver(this);
  };
});
