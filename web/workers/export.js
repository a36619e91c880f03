// The export worker: renders one job with the engine's Mixer and replies with the encoded
// file (transferred), with progress on the way, or with the error's text. A classic worker,
// so that the encoder script can be loaded into it.
const LAME_URL = new URL('../vendor/lame.min.js', self.location.href).href;
const ENGINE_URL = new URL('./engine.wasm', self.location.href);

async function exportFile(job) {
  const [{ loadEngine }, { renderExport }, { mp3File, wavFile }] = await Promise.all([
    import('./engine.mjs'), import('./export-render.mjs'), import('./audio-files.mjs'),
  ]);
  const engine = await loadEngine(ENGINE_URL);
  const channels = renderExport(engine, job, (progress) => self.postMessage({ progress }));
  if (job.format !== 'mp3') return wavFile(channels, job.rate);
  self.importScripts(LAME_URL);
  return mp3File(self.lamejs, channels, job.rate);
}

self.onmessage = async ({ data: job }) => {
  try {
    const buffer = await exportFile(job);
    self.postMessage({ done: true, buffer }, [buffer]);
  } catch (error) {
    self.postMessage({ error: error?.message || String(error) });
  }
};
