// Audio: the audio context and the mixer's node, the bell sounds it plays, the output clock
// and the queue of live strikes.
export { createAudioHost } from './audio-host.mjs';
export { audioOutputTime, visualOutputTime } from './output-clock.mjs';
export { createSoundLoader } from './sound-loading.mjs';
export { strikeQueue } from './strike-queue.mjs';
export { signalTools } from './engine-loader.mjs';
export { sampleStore, storedSampleRecords, storeMissingSamples } from './sample-store.mjs';
export {
  analyseSample, bellSetFileBytes, channelsOf, openSampleFile, preparedSample, readBellSet, readVelarinFile,
  velarinFileBytes, warmSamplesWorker,
} from './samples-worker.mjs';
