// Appended to the module (--post-js): hands each Workbench's events to the listener the
// page set with setListener(fn), in order, after every call that may have made some.
// A listener may call the Workbench again; the events of that call follow the ones
// already waiting. A listener that throws leaves the rest waiting for the next call; one
// that deletes the Workbench hears no more.
addOnPostRun(function () {
  var proto = Module['Workbench'].prototype;
  // The events waiting are wb.__waiting from wb.__next on (an index, not shift(), which
  // costs the length of the array each time once it is long).
  function deliver(wb) {
    if (wb.__delivering) return;
    wb.__delivering = true;
    try {
      for (;;) {
        if (!wb.__waiting || wb.__next >= wb.__waiting.length) {
          wb.__waiting = wb['takeEvents']();
          wb.__next = 0;
          if (wb.__waiting.length === 0) break;
        }
        var event = wb.__waiting[wb.__next++];
        if (wb.__listener) wb.__listener(event);
        if (wb['isDeleted']()) break; // the listener deleted it: nothing more to hand out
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
