// The page's side of the offline download: the worker's replies, the one time limit for the
// whole download, and cancelling.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { Cancelled } from '../../web/shell/busy.mjs';
import {
  cacheThroughWorker, cancelDownload, DOWNLOAD_TIMED_OUT, limitDownload,
} from '../../web/offline/worker-download.mjs';

// A worker that answers the "cache" message with the given replies, `gap` ms apart.
function worker(replies, gap = 1) {
  const sent = [];
  return {
    sent,
    postMessage(message, [port]) {
      sent.push(message);
      (async () => {
        for (const reply of replies) {
          await sleep(gap);
          port.postMessage(reply);
        }
      })();
    },
  };
}

async function download(replies, { gap, limitMs = 1000, cancelAfter } = {}) {
  const stop = new AbortController();
  const endLimit = limitDownload(stop, limitMs);
  if (cancelAfter !== undefined) setTimeout(() => cancelDownload(stop), cancelAfter);
  const progress = [];
  const target = worker(replies, gap);
  try {
    await cacheThroughWorker(target, ['/', '/app.js'], { progress: (p) => progress.push(p), signal: stop.signal });
    return { progress, sent: target.sent };
  } finally {
    endLimit();
  }
}

test('the worker gets the list, its progress moves the bar, done ends the wait', async () => {
  const { progress, sent } = await download([{ progress: 0.5 }, { note: 'stray' }, { progress: 1 }, { done: true }, { progress: 0.2 }]);
  assert.deepEqual(sent, [{ type: 'cache', files: ['/', '/app.js'] }]);
  assert.deepEqual(progress, [0.5, 1]);
});

test('the download fails with the worker\'s message, the time limit or as cancelled', async () => {
  const endless = Array.from({ length: 40 }, (_, i) => ({ progress: i / 40 }));
  // Each row: the replies, the options, what it fails with.
  const rows = [
    [[{ progress: 0.5 }, { error: 'Не удалось загрузить /app.js' }], {}, { message: 'Не удалось загрузить /app.js' }],
    [[], { limitMs: 20 }, { message: DOWNLOAD_TIMED_OUT }],
    // Progress does not renew the limit.
    [endless, { gap: 5, limitMs: 60 }, { message: DOWNLOAD_TIMED_OUT }],
    [[], { cancelAfter: 10 }, Cancelled],
  ];
  for (const [replies, options, failure] of rows) {
    await assert.rejects(download(replies, options), failure, JSON.stringify(options));
  }
});
