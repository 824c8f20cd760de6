// Exercises through the API: the file loaded, the checks decided live on the run the page
// drives, and check() against bytebench-cli check --json on the same files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { cli, example, opened, runToEnd, sourceDir, workbench } from './api_support.mjs';

const exercises = join(sourceDir, 'examples/exercises');
// Each exercise with the example that solves it.
const solved = readdirSync(exercises)
  .filter((f) => f.endsWith('.toml'))
  .map((f) => {
    const name = f.replace('.toml', '');
    const program = readdirSync(join(sourceDir, 'examples')).find((p) => p.startsWith(name) && p.endsWith('.asm'));
    return { toml: join(exercises, f), program };
  });

function withExercise(toml, program) {
  const wb = opened(example(program));
  assert.deepEqual(wb.loadExercise(readFileSync(toml, 'utf8')), { ok: true, error: null }, toml);
  return wb;
}

test('check() is what check --json prints for the same exercise and program', () => {
  for (const { toml, program } of solved) {
    const wb = withExercise(toml, program);
    const expected = cli(['check', '--json', join('exercises', toml.split('/').at(-1)), program], join(sourceDir, 'examples'));
    assert.equal(wb.check(), expected, program);
    // A program that fails the checks too.
    wb.setSource('\tHALT\r\n\tEND\r\n');
    const dir = mkdtempSync(join(tmpdir(), 'api-check-'));
    writeFileSync(join(dir, program), '\tHALT\r\n\tEND\r\n', 'latin1');
    assert.equal(wb.check(), cli(['check', '--json', toml, program], dir), program);
    wb.delete();
  }
});

test('the live checks of a run to its end give the verdicts Check gives', () => {
  for (const { toml, program } of solved) {
    const wb = withExercise(toml, program);
    const info = wb.exerciseInfo();
    assert.equal(wb.clockInterval(), info.clockMs, program);
    const marked = JSON.parse(wb.check());
    if (marked.stop !== 'halt' || toml.includes('keyboard')) {
      wb.delete();
      continue; // a run the page would have to stop, or answer keys for
    }
    assert.ok(wb.liveChecks().every((c) => c.verdict === 'pending'), program);
    wb.events.length = 0;
    wb.run();
    runToEnd(wb, info.clockMs);
    assert.ok(wb.events.some((e) => e.type === 'checks'), program);
    assert.deepEqual(
      wb.liveChecks().map((c) => [c.name, c.verdict]),
      marked.checks.map((c) => [c.name, c.passed ? 'pass' : 'fail']),
      program,
    );
    wb.delete();
  }
});

test('a failing run fails its live checks with what they saw', (t) => {
  const wb = withExercise(join(exercises, 'timer_interrupt.toml'), 'timer_interrupt.asm');
  t.after(() => wb.delete());
  wb.setSource('\tMOV\tDL,3\r\n\tHALT\r\n\tEND\r\n');
  wb.run();
  runToEnd(wb, 100);
  const live = wb.liveChecks();
  const marked = JSON.parse(wb.check()).checks;
  assert.deepEqual(live.map((c) => c.verdict), ['fail', 'fail', 'pass']);
  assert.deepEqual(live.map((c) => c.detail), marked.map((c) => c.detail));
});

test('the exercise file: its title, description, starter and checks; a bad file is refused with the loader\'s message', (t) => {
  const wb = workbench();
  t.after(() => wb.delete());
  const toml = readFileSync(join(exercises, 'traffic_lights.toml'), 'utf8');
  assert.deepEqual(wb.loadExercise(toml), { ok: true, error: null });
  const info = wb.exerciseInfo();
  assert.equal(info.title, 'Traffic lights');
  assert.match(info.starter, /\r\n/);
  assert.ok(!/[^\r]\n/.test(info.starter));
  assert.equal(info.checks.length, 3);
  // The file is read as UTF-8; its texts are the machine's single bytes, so a name
  // beyond U+00FF is refused and one within comes back as it was written.
  const named = (name) => toml.replace('[[check]]', `[[check]]\nname = "${name}"`);
  assert.deepEqual(wb.loadExercise(named('Ampel – 30')), {
    ok: false,
    error: "exercise.toml:26:8: error: 'name' holds a character beyond U+00FF, which the machine cannot show",
  });
  assert.equal(wb.loadExercise(named('Ampel grün 30')).ok, true);
  assert.equal(wb.exerciseInfo().checks[0], 'Ampel grün 30');
  assert.equal(wb.liveChecks()[0].name, 'Ampel grün 30');

  const dir = mkdtempSync(join(tmpdir(), 'api-exercise-'));
  for (const bad of ['title = ', 'title = "x"\n[[check]]\nkind = "nothing"\n', '[machine]\nclock_ms = -1\n']) {
    writeFileSync(join(dir, 'exercise.toml'), bad);
    writeFileSync(join(dir, 'a.asm'), '\tEND\r\n');
    let stderr = '';
    try {
      execFileSync(process.env.BYTEBENCH_NATIVE_CLI || process.execPath,
        process.env.BYTEBENCH_NATIVE_CLI ? ['check', 'exercise.toml', 'a.asm'] : [process.env.BYTEBENCH_WASM_CLI, 'check', 'exercise.toml', 'a.asm'],
        { cwd: dir, encoding: 'utf8', stdio: 'pipe' });
    } catch (e) {
      stderr = e.stderr;
    }
    assert.deepEqual(wb.loadExercise(bad), { ok: false, error: stderr.trimEnd() }, bad);
  }
  assert.equal(wb.exerciseInfo().checks[0], 'Ampel grün 30'); // the one loaded before stays
});

test('closing the exercise puts the intervals in force before it back and stops its checks', (t) => {
  const wb = workbench();
  t.after(() => wb.delete());
  wb.setClockInterval(250);
  wb.loadExercise(readFileSync(join(exercises, 'timer_interrupt.toml'), 'utf8'));
  wb.loadExercise(readFileSync(join(exercises, 'seven_segment.toml'), 'utf8')); // one after another
  assert.equal(wb.clockInterval(), 10);
  wb.closeExercise();
  assert.deepEqual([wb.clockInterval(), wb.hardwareTimerInterval()], [250, 5000]);
  assert.equal(wb.exerciseInfo(), null);
  assert.deepEqual(wb.liveChecks(), []);
  assert.equal(wb.check(), '');
});

test('check() of a program named as the exercise file checks that program against the exercise', (t) => {
  const wb = withExercise(join(exercises, 'vdu_text.toml'), 'vdu_text.asm');
  t.after(() => wb.delete());
  wb.setFileName('exercise.toml');
  const dir = mkdtempSync(join(tmpdir(), 'api-named-'));
  writeFileSync(join(dir, 'exercise.toml'), wb.source(), 'latin1');
  const report = wb.check();
  assert.equal(report, cli(['check', '--json', join(exercises, 'vdu_text.toml'), 'exercise.toml'], dir));
  assert.equal(JSON.parse(report).passed, true);
});
