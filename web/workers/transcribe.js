// The transcription worker: one message per run (the fragment, tempo, sensitivity, templates
// and reference banks), answered with { progress } on the way and then { done: true, ...result }
// or { error } with its text. Learned samples' buffers are handed back, not copied.
import { engineTools } from './engine-tools.mjs';

self.onmessage = async ({ data }) => {
  try {
    const { signal } = await engineTools();
    const result = signal.analyzeByOnsets(data, (progress) => self.postMessage({ progress }));
    const learned = result.learnedSamples ?? [];
    self.postMessage({ done: true, ...result }, learned.map((sample) => sample.pcm.buffer));
  } catch (error) {
    self.postMessage({ error: error?.message || String(error) });
  }
};
