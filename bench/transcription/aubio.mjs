// aubio's onset detector on the same recordings: its default, the best of its methods at the
// default threshold, and the best method and threshold together, chosen per file with the
// answers in hand (a ceiling no real use reaches).
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { onsetScore } from './scoring.mjs';

export const METHODS = ['hfc', 'energy', 'complex', 'phase', 'specdiff', 'kl', 'mkl', 'specflux'];
const THRESHOLDS = [0.1, 0.2, 0.3, 0.5, 0.7, 0.9];
const DEFAULT = { method: 'hfc', threshold: 0.3 };

export const aubioAvailable = () => spawnSync('aubioonset', ['--help']).error === undefined;

// CPU seconds used by finished children of this process (user and system), from /proc.
function childSeconds() {
  const fields = readFileSync('/proc/self/stat', 'utf8').split(') ')[1].split(' ');
  return (Number(fields[13]) + Number(fields[14])) / 100;
}

function detect(file, { method, threshold }) {
  const run = spawnSync('aubioonset', ['-i', file, '-O', method, '-t', String(threshold)], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`aubioonset failed on ${file}: ${run.stderr}`);
  return run.stdout.split('\n').filter(Boolean).map(Number);
}

// { default, bestMethod, bestTuned, seconds }: scores, and the CPU time of the default run.
export function aubioScores(file, truth) {
  const before = childSeconds();
  const base = onsetScore(truth, detect(file, DEFAULT));
  const seconds = childSeconds() - before;
  let bestMethod = { ...DEFAULT, ...base };
  let bestTuned = bestMethod;
  for (const method of METHODS) {
    for (const threshold of THRESHOLDS) {
      const score = { method, threshold, ...onsetScore(truth, detect(file, { method, threshold })) };
      if (threshold === DEFAULT.threshold && score.f1 > bestMethod.f1) bestMethod = score;
      if (score.f1 > bestTuned.f1) bestTuned = score;
    }
  }
  return { default: base, bestMethod, bestTuned, seconds };
}
