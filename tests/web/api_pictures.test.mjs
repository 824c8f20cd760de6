// The windows' pictures through the API: the core's pixels, kept up to date change by
// change and put back with the machine by Step Back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { example, opened, workbench } from './api_support.mjs';

const windows = ['trafficLights', 'sevenSegment', 'stepper', 'maze', 'heater', 'vdu', 'ramView'];

function pixel(p, x, y) {
  const i = (y * p.width + x) * 4;
  return Array.from(p.rgba.slice(i, i + 4));
}

test('every window has a picture of its size, opaque pixels ready for ImageData', (t) => {
  const wb = workbench();
  t.after(() => wb.delete());
  const sizes = windows.map((id) => {
    const p = wb.picture(id);
    assert.ok(p.rgba instanceof Uint8ClampedArray, id);
    assert.equal(p.rgba.length, p.width * p.height * 4, id);
    for (let i = 3; i < p.rgba.length; i += 4) assert.equal(p.rgba[i], 255, id);
    return [p.width, p.height];
  });
  assert.deepEqual(sizes, [[200, 200], [200, 200], [200, 218], [200, 271], [200, 200], [200, 90], [375, 270]]);
  assert.deepEqual(wb.picture('nothing'), { width: 0, height: 0, rgba: new Uint8ClampedArray(0) });
  assert.equal(wb.setPictureSize('vdu', 320, 120), true);
  assert.deepEqual([wb.picture('vdu').width, wb.picture('vdu').height], [320, 120]);
  for (const [id, w, h] of [['vdu', 0, 10], ['vdu', 10, 5000], ['heater', 100, 100]])
    assert.equal(wb.setPictureSize(id, w, h), false, `${id} ${w}x${h}`);
  wb.setRamViewTab(2); // the source tab has a size of its own, wider
  assert.equal(wb.picture('ramView').width, 640);
});

test('a device picture follows the device; Step Back puts back the picture of that step', () => {
  for (const [file, id, steps] of [['traffic_lights.asm', 'trafficLights', 6], ['snake_maze.asm', 'maze', 120],
    ['stepper_motor.asm', 'stepper', 40], ['seven_segment_counter.asm', 'sevenSegment', 30]]) {
    const wb = opened(example(file));
    const start = wb.picture(id).rgba;
    wb.assemble();
    for (let i = 0; i < steps; ++i) wb.step();
    const then = wb.picture(id).rgba;
    assert.notDeepEqual(then, start, file);
    for (let i = 0; i < steps; ++i) wb.step();
    assert.notDeepEqual(wb.picture(id).rgba, then, file);
    for (let i = 0; i < steps; ++i) wb.stepBack();
    assert.deepEqual(wb.picture(id).rgba, then, file);
    while (wb.stepBack());
    assert.deepEqual(wb.picture(id).rgba, start, file);
    wb.delete();
  }
});

test('the VDU and the RAM view are drawn from the machine as it is when asked for', (t) => {
  const wb = opened(example('vdu_text.asm'));
  t.after(() => wb.delete());
  const blank = wb.picture('vdu').rgba;
  assert.ok(blank.every((v, i) => i % 4 === 3 || v === 0)); // black
  wb.run();
  while (wb.isRunning()) wb.advance(1000);
  assert.notDeepEqual(wb.picture('vdu').rgba, blank);
  const hex = wb.picture('ramView').rgba;
  wb.setRamViewTab(1);
  assert.notDeepEqual(wb.picture('ramView').rgba, hex);
  assert.deepEqual(pixel(wb.picture('ramView'), 0, 0), [255, 255, 255, 255]);
});
