// Encodes a share of the rendered banks in a worker thread: WAV files in, MP3 files out.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parentPort, workerData } from 'node:worker_threads';

import { encodeMp3, loadLame } from './mp3-file.mjs';

const { lamePath, jobs, rate } = workerData;
const lame = loadLame(lamePath);
for (const { wav, mp3 } of jobs) {
  mkdirSync(path.dirname(mp3), { recursive: true });
  writeFileSync(mp3, encodeMp3(lame, wavSamples(readFileSync(wav)), rate));
}
parentPort.postMessage('done');

function wavSamples(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  for (let at = 12; at + 8 <= bytes.length; at += 8 + view.getUint32(at + 4, true)) {
    if (String.fromCharCode(...bytes.subarray(at, at + 4)) === 'data') {
      const start = bytes.byteOffset + at + 8;
      return new Int16Array(bytes.buffer.slice(start, start + view.getUint32(at + 4, true)));
    }
  }
  throw new Error('WAV file without a data chunk');
}
