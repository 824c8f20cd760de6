// The core's front-end calls as the page hears them: one event each, in the core's order,
// after the command that made them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { cli, workbench } from './api_support.mjs';

const program = '\tMOV\tAL,30\r\n\tOUT\t01\r\n\tDIV\tAL,0\r\n\tEND\r\n';

test('Assemble, Step and an error, event by event', (t) => {
  const wb = workbench();
  t.after(() => wb.delete());
  wb.setSource(program);
  assert.deepEqual(wb.events, []);
  wb.assemble();
  const lines = wb.listLines().length;
  assert.deepEqual(
    wb.events.map((e) => e.type),
    ['readOnly', 'listCleared', ...Array(lines).fill('listLineAppended'), 'listLineChanged', 'readOnly',
      'machineChanged', 'selection'],
  );
  assert.deepEqual(wb.events.filter((e) => e.type === 'listLineAppended').map((e) => e.index), [...Array(lines).keys()]);
  assert.deepEqual(wb.events.filter((e) => e.type === 'readOnly').map((e) => e.readOnly), [true, false]);
  const assembled = wb.events.find((e) => e.type === 'machineChanged');
  assert.equal(assembled.cells.length, 256);
  assert.equal(assembled.status, true);

  wb.step();
  wb.events.length = 0;
  wb.step(); // OUT 01: the window opens, the lights change, then the step's changes
  assert.deepEqual(wb.events.map((e) => e.type), ['visibility', 'deviceChanged', 'machineChanged', 'selection']);
  assert.deepEqual(wb.events[0], { type: 'visibility', window: 'trafficLights', visible: true });
  assert.deepEqual(wb.events[1], { type: 'deviceChanged', device: 'trafficLights' });
  assert.deepEqual(wb.events[2].registers, ['AL', 'IP']); // AL lit by the MOV goes dark
  assert.deepEqual(wb.writtenRegisters(), ['IP']);
  assert.deepEqual(wb.events[3], { type: 'selection', ...wb.selection() });

  wb.events.length = 0;
  wb.step(); // DIV AL,0
  const types = wb.events.map((e) => e.type);
  assert.ok(types.includes('divideByZero'), types.join(' '));
  assert.ok(types.indexOf('divideByZero') < types.lastIndexOf('machineChanged'));
});

test('an assembly error is an error event with its place, before the status line shows it', (t) => {
  const wb = workbench();
  t.after(() => wb.delete());
  const source = '\tMOV\tAL,30\r\n\tMOV\tXL,1\r\n\tEND\r\n';
  wb.setSource(source);
  wb.assemble();
  const errors = wb.events.filter((e) => e.type === 'error');
  assert.equal(errors.length, 1);
  const { message, line, column, start, length } = errors[0];
  assert.equal(wb.status().text, ' ' + message);
  assert.equal(line, source.slice(0, start).split('\r\n').length);
  assert.equal(column, start - source.lastIndexOf('\r\n', start - 1) - 1);
  assert.equal(line, 2);
  assert.ok(length > 0);
  assert.ok(wb.events.indexOf(errors[0]) < wb.events.findLastIndex((e) => e.type === 'machineChanged'));
});

test('a listener may call the workbench: that call\'s events follow the ones waiting', (t) => {
  const wb = workbench();
  t.after(() => wb.delete());
  const heard = [];
  let nested = false;
  wb.setListener((e) => {
    heard.push(e.type);
    if (e.type === 'listCleared' && !nested) {
      nested = true;
      wb.slower(); // clockChanged comes after the rest of Assemble's events
    }
  });
  wb.setSource(program);
  wb.assemble();
  assert.equal(heard.at(-1), 'clockChanged');
  assert.equal(heard.filter((h) => h === 'clockChanged').length, 1);
  assert.equal(heard.indexOf('selection'), heard.length - 2);
});

test('a listener that throws leaves the rest of the events for the next call', (t) => {
  const wb = workbench();
  t.after(() => wb.delete());
  const heard = [];
  let thrown = false;
  wb.setListener((e) => {
    if (e.type === 'listCleared' && !thrown) {
      thrown = true;
      throw new Error('page bug');
    }
    heard.push(e.type);
  });
  wb.setSource(program);
  assert.throws(() => wb.assemble(), /page bug/);
  assert.deepEqual(heard, ['readOnly']);
  wb.faster();
  assert.equal(heard[1], 'listLineAppended');
  assert.equal(heard.at(-1), 'clockChanged');
});

test('the largest document the editor opens: every error is an event, with its place, as run --json lists them', (t) => {
  // 1 MiB less a little of statements that do not fit in memory: an error each, 269745.
  const source = '\tMOV\tAL,1\r\n'.repeat(90000) + '\tEND\r\n';
  const dir = mkdtempSync(join(tmpdir(), 'api-large-'));
  writeFileSync(join(dir, 'large.asm'), source, 'latin1');
  const expected = JSON.parse(cli(['run', '--json', 'large.asm'], dir)).errors;
  const wb = workbench();
  t.after(() => wb.delete());
  const errors = [];
  wb.setListener((e) => {
    if (e.type === 'error') errors.push(e);
  });
  wb.setSource(source);
  wb.assemble();
  assert.equal(errors.length, expected.length);
  assert.ok(errors.length > 200000);
  assert.deepEqual(errors.map(({ message, line, column, start, length }) => ({ message, line, column, start, length })), expected);
});

test('a listener that deletes the workbench hears no more of it', () => {
  const wb = workbench();
  const heard = [];
  wb.setListener((e) => {
    heard.push(e.type);
    if (e.type === 'listCleared') wb.delete();
  });
  wb.setSource(program);
  wb.assemble(); // would throw on the deleted object without the check
  assert.deepEqual(heard, ['readOnly', 'listCleared']);
  assert.equal(wb.isDeleted(), true);
});
