// Breakpoints, watches, Step Back and Forward and the keyboard wait through the API,
// against bytebench-cli's --break, --watch-*, --back and --keys on the same files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cliOn, example, hex, opened, runToEnd } from './api_support.mjs';

function registersHex(wb) {
  return Object.fromEntries(Object.entries(wb.registers()).map(([k, v]) => [k, hex(v)]));
}

// The state a report compares: registers, cells, status line, selection.
function sameState(wb, report, what) {
  assert.deepEqual(registersHex(wb), report.registers, what);
  assert.deepEqual(Array.from(wb.memory(), hex), report.ram, what);
  assert.equal(wb.status().text, report.status, what);
  assert.deepEqual(wb.selection(), report.selection, what);
}

test('a breakpoint stops the run before its line, as --break does', (t) => {
  const path = example('counted_loop.asm');
  const wb = opened(path);
  t.after(() => wb.delete());
  const line = wb.source().split('\r\n').findIndex((l) => l.includes('MOV\t[40],AL')) + 1;
  assert.equal(wb.toggleBreakpoint(line), true);
  // As in the desktop's gutter: only a line with an instruction takes one.
  const comment = wb.source().split('\r\n').findIndex((l) => l.startsWith(';')) + 1;
  for (const other of [0, -1, comment, line + 1000]) assert.equal(wb.toggleBreakpoint(other), false, `line ${other}`);
  assert.equal(wb.toggleBreakpoint(line + 1), true);
  assert.equal(wb.toggleBreakpoint(line + 1), false);
  assert.deepEqual(wb.breakpoints(), [line]);
  wb.run();
  runToEnd(wb);
  assert.equal(wb.events.filter((e) => e.type === 'stopped').at(-1).reason, 'breakpoint');
  sameState(wb, JSON.parse(cliOn(path, ['run', '--json', path, '--break', String(line)])), 'break');
});

test('watches stop the run after the write or port access, as --watch-cell and --watch-port do', () => {
  const cases = [
    { file: 'vdu_text.asm', watch: 'c1', cli: ['--watch-cell', 'C1'] },
    { file: 'vdu_text.asm', watch: ' C2-c3 ', cli: ['--watch-cell', 'C2-C3'] },
    { file: 'traffic_lights.asm', watch: 'port 1', cli: ['--watch-port', '1'] },
    { file: 'thermostat.asm', watch: 'PORT 03', cli: ['--watch-port', '3'] },
  ];
  for (const c of cases) {
    const path = example(c.file);
    const wb = opened(path);
    assert.deepEqual(wb.addWatch(c.watch), { ok: true, error: null }, c.watch);
    wb.run();
    runToEnd(wb);
    assert.equal(wb.events.filter((e) => e.type === 'stopped').at(-1).reason, 'watch', c.watch);
    sameState(wb, JSON.parse(cliOn(path, ['run', '--json', path, ...c.cli])), c.watch);
    wb.delete();
  }
});

test('a watch is listed with the cells it watches; a bad one is refused with the reason', (t) => {
  const wb = opened(example('counted_loop.asm'));
  t.after(() => wb.delete());
  const cells = 'Cells: hex addresses such as C0 or C0-CF.';
  const ports = 'Ports: hex numbers 0 to F.';
  for (const [text, error] of [['', cells], ['G0', cells], ['C0-B0', cells], ['100', cells], ['C0 C1', cells],
    ['port', ports], ['port 10', ports], ['port 1 sideways', ports]]) {
    assert.deepEqual(wb.addWatch(text), { ok: false, error }, text);
  }
  wb.addWatch('00-02');
  wb.addWatch('port 2 out');
  wb.assemble();
  assert.deepEqual(wb.watches(), [
    { text: '00-02', value: 'D0 00 00', error: null },
    { text: 'port 2 out', value: '', error: null },
  ]);
  wb.removeWatch(0);
  assert.deepEqual(wb.watches().map((w) => w.text), ['port 2 out']);
});

test('Step Back winds the run back as --back does, and Step Forward replays it exactly', () => {
  for (const [file, back] of [['timer_interrupt.asm', 7], ['stepper_motor.asm', 30], ['vdu_text.asm', 1]]) {
    const path = example(file);
    const wb = opened(path);
    wb.run();
    runToEnd(wb);
    const end = { registers: registersHex(wb), memory: Array.from(wb.memory()), list: wb.listLines(), status: wb.status() };
    assert.equal(wb.canStepForward(), false, file);
    for (let i = 0; i < back; ++i) assert.equal(wb.stepBack(), true, file);
    sameState(wb, JSON.parse(cliOn(path, ['run', '--json', path, '--back', String(back)])), file);
    for (let i = 0; i < back; ++i) wb.stepForward();
    assert.equal(wb.canStepForward(), false, file);
    assert.deepEqual(
      { registers: registersHex(wb), memory: Array.from(wb.memory()), list: wb.listLines(), status: wb.status() },
      end,
      file,
    );
    wb.delete();
  }
});

test('a rewind command tells the page the whole state once', (t) => {
  const wb = opened(example('arithmetic.asm'));
  t.after(() => wb.delete());
  wb.assemble();
  wb.step();
  wb.step();
  wb.events.length = 0;
  assert.equal(wb.stepBack(), true);
  const types = wb.events.map((e) => e.type);
  const lines = wb.listLines().length;
  assert.deepEqual(types, [
    'listCleared',
    ...Array(lines).fill('listLineAppended'),
    'machineChanged',
    'selection',
    'deviceChanged', 'deviceChanged', 'deviceChanged', 'deviceChanged', 'deviceChanged',
  ]);
  assert.equal(wb.events[lines + 1].cells.length, 256);
});

test('IN 00 waits for answerKey() without blocking; the run ends as --keys gives it', (t) => {
  const path = example('keyboard_echo.asm');
  const wb = opened(path);
  t.after(() => wb.delete());
  wb.run();
  const keys = 'Hi\r';
  for (const key of keys) {
    wb.events.length = 0;
    runToEnd(wb);
    assert.equal(wb.keyWaiting(), true);
    assert.equal(wb.events.filter((e) => e.type === 'keyWait').length, 1);
    assert.equal(wb.events.filter((e) => e.type === 'stopped').length, 0);
    wb.answerKey(key.charCodeAt(0));
    assert.equal(wb.keyWaiting(), false);
  }
  runToEnd(wb);
  assert.equal(wb.events.filter((e) => e.type === 'stopped').at(-1).reason, 'halt');
  sameState(wb, JSON.parse(cliOn(path, ['run', '--json', path, '--keys', 'Hi\\r'])), 'keys');
  assert.equal(wb.deviceState('vdu'), 'Hi');
});

test('Esc answers the wait by stopping the run, as the Keyboard Input window does', (t) => {
  const path = example('keyboard_echo.asm');
  const wb = opened(path);
  t.after(() => wb.delete());
  wb.run();
  runToEnd(wb);
  for (const bad of [-1, 256, 1000]) wb.answerKey(bad); // no key: the wait goes on
  assert.equal(wb.keyWaiting(), true);
  wb.answerKey(27);
  assert.equal(wb.isRunning(), false);
  assert.equal(wb.events.filter((e) => e.type === 'stopped').at(-1).reason, 'escape');
  sameState(wb, JSON.parse(cliOn(path, ['run', '--json', path, '--keys', '\\e'])), 'escape');
});

test('Stop ends the run a keyboard wait paused, and the key then leaves the program halted', (t) => {
  const wb = opened(example('keyboard_echo.asm'));
  t.after(() => wb.delete());
  wb.run();
  runToEnd(wb);
  assert.equal(wb.keyWaiting(), true);
  assert.equal(wb.answerKey(256), false); // no key: the wait goes on
  wb.step(); // does nothing meanwhile
  wb.stop();
  assert.deepEqual(wb.events.filter((e) => e.type === 'stopped'), [{ type: 'stopped', reason: 'stop' }]);
  assert.equal(wb.keyWaiting(), true);
  assert.equal(wb.answerKey(65), true);
  assert.equal(wb.events.at(-1).type !== 'keyWait', true);
  assert.equal(wb.registers().AL, 65);
  assert.equal(wb.isRunning(), false);
  assert.equal(wb.events.filter((e) => e.type === 'stopped').length, 1);
  assert.equal(wb.answerKey(66), false); // no wait any more
});

test('Run, CPU Reset and Assemble give a keyboard wait up; the IN asks again when it runs again', (t) => {
  const wb = opened(example('keyboard_echo.asm'));
  t.after(() => wb.delete());
  for (const command of ['run', 'cpuReset', 'assemble']) {
    wb.run();
    runToEnd(wb);
    assert.equal(wb.keyWaiting(), true, command);
    wb.events.length = 0;
    wb[command]();
    assert.equal(wb.keyWaiting(), false, command);
    assert.equal(wb.events[0].type, 'keyWaitEnded', command);
    assert.equal(wb.registers().AL, 0, command);
    wb.stop();
  }
  wb.step();
  wb.step(); // the IN: a wait of the Step
  assert.equal(wb.keyWaiting(), true);
  wb.answerKey(65);
  assert.equal(wb.registers().AL, 65);
  assert.equal(wb.isRunning(), false);
});

test('Step Over runs a CALL to the next instruction, Step Out runs to the RET, Run to Cursor to a line', (t) => {
  const wb = opened(example('subroutines.asm'));
  t.after(() => wb.delete());
  const lines = wb.source().split('\r\n');
  const lineOf = (text) => lines.findIndex((l) => l.includes(text)) + 1;
  wb.assemble();
  wb.step();
  wb.step();
  wb.stepOver(); // CALL 30: on to MOV [40],AL, AL squared
  runToEnd(wb);
  assert.deepEqual(wb.events.filter((e) => e.type === 'stopped'), [{ type: 'stopped', reason: 'step-done' }]);
  assert.equal(wb.registers().AL, 9);
  assert.equal(wb.registers().SP, 0xbf);
  assert.equal(wb.source().slice(wb.selection().start).startsWith('MOV\t[40],AL'), true);
  wb.runToLine(lineOf('MUL\tAL,BL')); // into the second call
  runToEnd(wb);
  assert.equal(wb.source().slice(wb.selection().start).startsWith('MUL'), true);
  assert.equal(wb.registers().AL, 5);
  wb.stepOut(); // to the instruction after the CALL
  runToEnd(wb);
  assert.equal(wb.registers().AL, 25);
  assert.equal(wb.source().slice(wb.selection().start).startsWith('MOV\t[41],AL'), true);
  wb.runToLine(lineOf('ORG')); // no instruction there: only the status says so
  assert.equal(wb.isRunning(), false);
  assert.equal(wb.status().text, ' No instruction on this line.');
});

test('New empties the text and frees every record; Edit goes back to edit mode and closes the devices', (t) => {
  const wb = opened(example('traffic_lights.asm'));
  t.after(() => wb.delete());
  wb.run();
  for (let i = 0; i < 3; ++i) wb.advance(1000);
  assert.deepEqual(wb.visibleWindows(), ['trafficLights', 'ramView']);
  wb.edit();
  assert.equal(wb.isRunning(), false);
  assert.deepEqual(wb.visibleWindows(), []);
  wb.newSource();
  assert.equal(wb.source(), '');
  assert.equal(wb.fileName(), 'untitled.asm');
  assert.equal(wb.cellText(0, 'hex'), '');
  assert.equal(wb.assemble(), false);
  assert.equal(wb.status().text, ' Nothing to assemble.');
});
