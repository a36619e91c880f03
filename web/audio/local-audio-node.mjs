// The self-contained edition's stand-in for the audio worklet: a script processor running the
// same mixer on the page's thread. Commands wait for the next audio callback and every report
// is stamped with the time at which the buffer being filled will be heard.
import { Mixer } from '../workers/mixer.mjs';

export const NO_SCRIPT_PROCESSOR = 'Откройте HTML-файл в браузере, поддерживающем воспроизведение звука.';
const BUFFER_FRAMES = 1024;

export function createLocalAudioNode(context, engine) {
  if (typeof context.createScriptProcessor !== 'function') throw new Error(NO_SCRIPT_PROCESSOR);
  const processor = context.createScriptProcessor(BUFFER_FRAMES, 0, 2);
  const queued = [];
  const port = {
    onmessage: null,
    postMessage(command) {
      queued.push(structuredClone(command));
    },
  };
  const mixer = new Mixer(engine, context.sampleRate, (report) => port.onmessage?.({ data: report }));

  processor.onaudioprocess = (event) => {
    const time = Number.isFinite(event.playbackTime) ? event.playbackTime : context.currentTime;
    const frame = Math.round(time * context.sampleRate);
    mixer.audioFrame = frame;
    for (const command of queued.splice(0)) {
      try {
        for (const line of mixer.command(command)) console.error(line);
      } catch (error) {
        console.error(error.message);
      }
    }
    const output = event.outputBuffer;
    mixer.render(output.getChannelData(0), output.getChannelData(1), frame);
  };

  return {
    port,
    connect: (destination) => processor.connect(destination),
    disconnect: () => processor.disconnect(),
  };
}
