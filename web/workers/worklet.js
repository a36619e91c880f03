// The audio-thread processor "bells": a Mixer behind the node's port. The page passes the
// bytes of engine.wasm as processorOptions.wasm; they are compiled here, before audio starts.
import { createEngine } from './engine.mjs';
import { Mixer } from './mixer.mjs';

class BellsProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const wasm = options?.processorOptions?.wasm;
    if (!wasm) throw new Error('bells: processorOptions.wasm must hold the bytes of engine.wasm');
    const engine = createEngine(wasm);
    this.mixer = new Mixer(engine, sampleRate, (report) => this.port.postMessage(report));
    this.port.onmessage = ({ data }) => {
      this.mixer.audioFrame = currentFrame;
      try {
        for (const line of this.mixer.command(data)) console.error(line);
      } catch (error) {
        // A bad command changes nothing; the audio goes on.
        console.error(error.message);
      }
    };
  }

  process(inputs, outputs) {
    const channels = outputs[0];
    if (channels?.[0]) this.mixer.render(channels[0], channels[1], currentFrame);
    return true;
  }
}

registerProcessor('bells', BellsProcessor);
