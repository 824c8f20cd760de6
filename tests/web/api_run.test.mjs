// Assemble, Step and Run through the API, against bytebench-cli on the same files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { cli, cliOn, cliStreams, example, hex, opened, readSource, runToEnd, sourceDir, workbench } from './api_support.mjs';

const examples = readdirSync(join(sourceDir, 'examples')).filter((f) => f.endsWith('.asm'));
const cliData = ['errors.asm', 'jump_error.asm', 'listing.asm'].map((f) => join(sourceDir, 'tests/cli/data', f));

test('runJson() is what run --json prints, byte for byte', () => {
  for (const path of [...examples.map(example), ...cliData]) {
    const wb = opened(path);
    assert.equal(wb.runJson(), cliOn(path, ['run', '--json', path]), path);
    wb.delete();
  }
});

test('a run on the window clock ends as the headless run does', () => {
  for (const name of examples) {
    const path = example(name);
    const expected = JSON.parse(cliOn(path, ['run', '--json', path]));
    if (expected.stop !== 'halt') continue;
    const wb = opened(path);
    wb.run();
    runToEnd(wb);
    const registers = Object.fromEntries(Object.entries(wb.registers()).map(([k, v]) => [k, hex(v)]));
    assert.deepEqual(registers, expected.registers, name);
    assert.deepEqual(wb.listLines(), expected.list, name);
    assert.equal(wb.status().text, expected.status, name);
    assert.deepEqual(wb.selection(), expected.selection, name);
    assert.deepEqual(Array.from(wb.memory(), hex), expected.ram, name);
    assert.deepEqual(wb.events.filter((e) => e.type === 'stopped'), [{ type: 'stopped', reason: 'halt' }], name);
    wb.delete();
  }
});

test('assembly errors are reported with their texts, lines and the status line in error colours', () => {
  const path = join(sourceDir, 'tests/cli/data/errors.asm');
  const expected = JSON.parse(cliOn(path, ['run', '--json', path]));
  const wb = opened(path);
  assert.equal(wb.assemble(), false);
  const errors = wb.events.filter((e) => e.type === 'error');
  assert.deepEqual(
    errors.map(({ message, line, column, start, length }) => ({ message, line, column, start, length })),
    expected.errors,
  );
  assert.deepEqual(wb.status(), { text: expected.status, style: 'error', ink: '#ffff00', paper: '#ff0000' });
  assert.deepEqual(wb.listLines(), expected.list);
  wb.delete();
});

test('Step executes one instruction and lights the registers it wrote', (t) => {
  const wb = workbench();
  t.after(() => wb.delete());
  wb.setSource('\tMOV\tBL,7F\r\n\tINC\tBL\r\n\tEND\r\n');
  assert.equal(wb.assemble(), true);
  assert.deepEqual(wb.status().style, 'progress');
  wb.step();
  assert.deepEqual(wb.writtenRegisters(), ['BL', 'IP']);
  assert.deepEqual(wb.registerTexts('BL'), ['01111111', '7F', '+127']);
  assert.equal(wb.registerCaption('BL'), 'BL 01111111 7F +127');
  wb.step();
  assert.deepEqual(wb.registerTexts('BL'), ['10000000', '80', '-128']);
  // INC sets the flags from its result: SR lit in its short form, only the binary digits.
  assert.deepEqual(wb.registerTexts('SR'), ['00001100']);
  assert.equal(wb.flagsText(), 'I clear, S set, O set, Z clear');
  assert.deepEqual(wb.status(), { text: ' END', style: 'idle', ink: '#000000', paper: '#efefef' });
  assert.deepEqual(wb.selection(), { start: 22, length: 3 });
  assert.equal(wb.cellText(0, 'hex'), 'D0');
  assert.equal(wb.cellText(0, 'source'), 'MOV');
  assert.equal(wb.cellText(3, 'ascii'), ' \xa4 '); // INC's opcode A4, one character per byte
});

test('Run on a 1000 ms clock steps once a second of advance(); Stop ends it', (t) => {
  const wb = opened(example('traffic_lights.asm'));
  t.after(() => wb.delete());
  wb.run();
  assert.equal(wb.isRunning(), true);
  wb.advance(999);
  assert.equal(wb.registers().AL, 0);
  wb.advance(1);
  assert.equal(wb.registers().AL, 0x30); // MOV AL,30 executed at the first tick
  wb.advance(1000);
  assert.equal(wb.deviceState('trafficLights'), 'Left green, right red');
  assert.deepEqual(wb.visibleWindows(), ['trafficLights', 'ramView']);
  // A late frame makes up at most eight ticks.
  wb.advance(60000);
  const steps = wb.events.filter((e) => e.type === 'machineChanged').length;
  assert.ok(steps >= 3);
  wb.stop();
  assert.equal(wb.isRunning(), false);
  assert.equal(wb.events.at(-1).type, 'stopped');
  assert.equal(wb.events.at(-1).reason, 'stop');
});

test('the clock controls halve and double the interval within 2 and 4096 ms', (t) => {
  const wb = workbench();
  t.after(() => wb.delete());
  assert.equal(wb.clockText(), 'Clock 1000 ms');
  for (let i = 0; i < 12; ++i) wb.faster();
  assert.equal(wb.clockInterval(), 2);
  for (let i = 0; i < 14; ++i) wb.slower();
  assert.equal(wb.clockInterval(), 4096);
  wb.setClockInterval(250);
  assert.equal(wb.clockText(), 'Clock 250 ms');
  assert.ok(wb.events.every((e) => e.type === 'clockChanged'));
  assert.equal(wb.events.length, 27);
});

test('a 2 ms clock runs at full speed at 60 frames a second and makes up at most 8 ticks a frame', () => {
  for (const [frameMs, rate] of [[16, 500], [20, 400], [4, 500]]) {
    const wb = opened(example('traffic_lights.asm'));
    for (let i = 0; i < 9; ++i) wb.faster();
    wb.run();
    assert.equal(wb.clockText(), 'Clock 2 ms');
    for (let t = 0; t < 5000; t += frameMs) wb.advance(frameMs);
    const [, measured] = wb.clockText().match(/^Clock 2 ms, (\d+) steps\/s$/);
    assert.ok(measured > rate - 5 && measured <= rate, `${frameMs} ms frames: ${measured} steps/s`);
    wb.stop();
    assert.equal(wb.clockText(), 'Clock 2 ms');
    wb.delete();
  }
});

test('a text beyond the single bytes is refused as it is passed; a bad span of time is no time', (t) => {
  const wb = workbench();
  t.after(() => wb.delete());
  wb.setSource('\tHALT\r\n\tEND\r\n');
  assert.throws(() => wb.setSource('\tMOV\tAL,1 ; \u2013\r\n\tEND\r\n'), /do not fit in 8 bits/);
  assert.equal(wb.source(), '\tHALT\r\n\tEND\r\n');
  wb.setSource('; caf\u00e9 \u00ff\r\n\tEND\r\n'); // U+00E9 and U+00FF are bytes E9 and FF
  assert.equal(wb.assemble(), true);
  assert.equal(wb.listLines().find((l) => l.startsWith('; caf')), '; caf\u00e9 \u00ff');

  wb.setSource('Again:\r\n\tINC\tAL\r\n\tJMP\tAgain\r\n\tEND\r\n');
  wb.run();
  assert.equal(wb.isRunning(), true);
  wb.advance(999);
  for (const ms of [-1000, NaN, -Infinity, Infinity, 0]) wb.advance(ms);
  assert.equal(wb.registers().AL, 0);
  wb.advance(1); // the first tick, 1000 ms after Run
  assert.equal(wb.registers().AL, 1);
});

// The assembler's messages word for word, the cases of the core's own table: the error
// events, the selection and the status line, and the same reports as run --json gives.
const END_MESSAGE = 'Expected  END  at the end of the source code.';
const messageCases = [
  ["INC 5\r\nEND", ["Expected AL, BL, CL or DL.  Got 5"], "5"],
  ["ADD 5,AL\r\nEND", ["Expected AL, BL, CL or DL.  Got 5"], "5"],
  ["ADD AL,[5]\r\nEND", ["Expected a hexadecimal number, AL, BL, CL or DL.  Got ["], "["],
  ["ADD AL 5\r\nEND", ["Expected ,  Got 5"], "5"],
  ["MOV AL,BL\r\nEND", ["Command not available.  Use PUSH BL POP AL instead of MOV AL,BL"], "BL"],
  ["MOV AL,X\r\nEND", ["Expected a hexadecimal number or '['  Got X"], "X"],
  ["MOV AL,[X]\r\nEND", ["Expected a hexadecimal number, AL, BL, CL or DL.  Got X"], "X"],
  ["MOV AL,[5 END", ["Expected ]  Got END"], "END"],
  ["MOV [5],X\r\nEND", ["Expected AL, BL, CL or DL.  Got X"], "X"],
  ["MOV [5]AL\r\nEND", ["Expected ,  Got AL"], "AL"],
  ["MOV [BL],5\r\nEND", ["Expected AL, BL, CL or DL  Got 5"], "5"],
  ["MOV [X],AL\r\nEND", ["Expected a hexadecimal number, AL, BL, CL or DL  Got X"], "X"],
  ["MOV 5,AL\r\nEND", ["Expected AL, BL, CL, DL or '['  Got 5"], "5"],
  ["CMP AL,[BL]\r\nEND", ["Expected a hexadecimal number.  Got BL"], "BL"],
  ["CMP AL,X\r\nEND", ["Expected AL, BL, CL or DL.  Got X"], "X"],
  ["CMP X,1\r\nEND", ["Expected AL, BL, CL or DL.  Got X"], "X"],
  ["IN X\r\nEND", ["Expected a hexadecimal number.  Got X"], "X"],
  ["OUT 100\r\nEND", ["Expected a hexadecimal number.  Got 100"], "100"],
  ["ORG 00A\r\nEND", ["Expected a hexadecimal number.  Got 00A"], "00A"],
  ["CALL START\r\nEND", ["Expected a hexadecimal number.  Got START"], "START"],
  ["INT AL\r\nEND", ["Expected a hexadecimal number.  Got AL"], "AL"],
  ["DB \"abc\r\nEND", ["Missing closing quote.  \"ABC"], "\"abc"],
  ["DB \"\r\nEND", ["Missing closing quote.  \""], "\""],
  ["DB X\r\nEND", ["Expected a hexadecimal number or \"text string\".  Got X"], "X"],
  ["FOO\r\nBAR\r\nEND", ["Expected a comment, label or machine instruction.  Got FOO."], "FOO"],
  ["MOV AL,", ["Expected a hexadecimal number or '['  Got ,", END_MESSAGE], ","],
  ["; a\r\n; b", [END_MESSAGE], "; b"],
  ["INC\r\nDEC X", ["Expected AL, BL, CL or DL.  Got DEC", "Expected AL, BL, CL or DL.  Got X"], "X"],
];

test('assembly errors: each message word for word, the token selected, the status line, as the CLI reports them', () => {
  const dir = mkdtempSync(join(tmpdir(), 'api-messages-'));
  for (const [source, messages, selected] of messageCases) {
    const wb = workbench();
    wb.setSource(source);
    assert.equal(wb.assemble(), false, source);
    const errors = wb.events.filter((e) => e.type === 'error');
    assert.deepEqual(errors.map((e) => e.message), messages, source);
    const { start, length } = wb.selection();
    assert.equal(source.slice(start, start + length), selected, source);
    assert.deepEqual(wb.status(), { text: ' ' + messages.at(-1), style: 'error', ink: '#ffff00', paper: '#ff0000' }, source);
    writeFileSync(join(dir, 'case.asm'), source, 'latin1');
    const expected = JSON.parse(cli(['run', '--json', 'case.asm'], dir)).errors;
    assert.deepEqual(errors.map(({ message, line, column, start, length }) => ({ message, line, column, start, length })), expected, source);
    wb.delete();
  }
});

test('the one-file module, its wasm inlined, is the same module', async () => {
  const { default: createSingle } = await import(process.env.BYTEBENCH_CORE_SINGLE);
  const single = await createSingle();
  const path = example('vdu_text.asm');
  const [a, b] = [new single.Workbench(), workbench()];
  for (const wb of [a, b]) {
    wb.setSource(readSource(path));
    wb.setFileName('vdu_text.asm');
  }
  assert.equal(a.runJson(), b.runJson());
  assert.deepEqual(a.picture('vdu'), b.picture('vdu'));
  a.delete();
  b.delete();
});

test('Assemble gives the list file and the errors bytebench-cli assemble prints, line for line', () => {
  for (const path of [...examples.map(example), ...cliData]) {
    const wb = opened(path);
    const succeeded = wb.assemble();
    const name = basename(path);
    const expected = cliStreams(['assemble', name], dirname(path));
    assert.equal(wb.listLines().map((l) => l + '\n').join(''), expected.stdout, name);
    const errors = wb.events
      .filter((e) => e.type === 'error')
      .map((e) => `${name}${e.line === null ? '' : `:${e.line}:${e.column}`}: error: ${e.message}\n`);
    assert.equal(errors.join(''), expected.stderr, name);
    assert.equal(succeeded, expected.status === 0, name);
    wb.delete();
  }
});
