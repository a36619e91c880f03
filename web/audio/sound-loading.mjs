// Loading the fifteen sounds into the mixer, and choosing a whole bank. The mixer keeps its
// old sounds until a complete new set is ready, so a switch never interrupts playback.
import { bankSoundUrl, checkedSlots, soundKey, SYNTHETIC_BANK } from '../model/sound-set.mjs';
import { signalTools } from './engine-loader.mjs';
import { sampleStore } from './sample-store.mjs';
import { preparedSample } from './samples-worker.mjs';
import { LOADING_LABEL } from './strike-queue.mjs';

export const BUILT_IN_MISSING = 'Не удалось открыть встроенный колокол. Перезапустите приложение; в браузере сначала сохраните его для работы офлайн.';

const sampleMissing = (name) =>
  `Сэмпл «${name}» не найден на этом устройстве. Откройте сохранённый файл .bellset или загрузите этот сэмпл заново.`;

async function userSample(slot, rate) {
  const record = await sampleStore('get', slot.sampleId);
  if (!record) throw new Error(sampleMissing(slot.name));
  // The record is the store's fresh copy, so its samples can be handed to the worker.
  const pcm = record.pcm instanceof Float32Array ? record.pcm : new Float32Array(record.pcm);
  return preparedSample(pcm, record.rate, record.start, record.end, rate);
}

// `audio` is the audio host; `progress(p)` shows how far a load is; `configCommand()` is the
// configuration that follows every new set of sounds.
export function createSoundLoader({ s, persist, audio, work, progress, configCommand, render }) {
  // The sounds the mixer holds and the key of the slots they were made for.
  const loaded = { key: null, buffers: null };
  // The load under way, and the callbacks waiting for it.
  let loading = null;

  const soundsLoaded = () => Boolean(audio.node) && loaded.key === soundKey(s.soundSlots);

  // Recordings are fetched while the audio starts up; a mono file needs no mixing down.
  async function recording(slot, started) {
    const response = await fetch(bankSoundUrl(slot.bank, slot.bell)).catch(() => null);
    if (!response?.ok) throw new Error(BUILT_IN_MISSING);
    const bytes = await response.arrayBuffer();
    await started;
    const decoded = await audio.context.decodeAudioData(bytes);
    return decoded.numberOfChannels === 1 ? decoded.getChannelData(0) : (await signalTools()).monoAudio(decoded);
  }

  async function slotSound(slot, started) {
    if (!('sampleId' in slot) && slot.bank !== SYNTHETIC_BANK) return recording(slot, started);
    await started;
    const rate = audio.context.sampleRate;
    if ('sampleId' in slot) return userSample(slot, rate);
    return (await signalTools()).syntheticBell(slot.bell, rate);
  }

  // The 15 buffers of `slots`, published to the mixer (samples, then the configuration) unless
  // `publish` is false; `onProgress(p)` follows the load. A failure publishes nothing and keeps
  // the mixer's sounds.
  async function loadBank({ publish = true, slots = s.soundSlots, onProgress = progress } = {}) {
    const started = audio.init();
    const key = soundKey(slots);
    if (key === loaded.key) {
      await started;
      return loaded.buffers;
    }
    let done = 0;
    const buffers = await Promise.all(slots.map(async (slot) => {
      const sound = await slotSound(slot, started);
      done += 1;
      onProgress(done / slots.length);
      return sound;
    }));
    if (!publish) return buffers;
    if (soundKey(s.soundSlots) !== key) return loadBank({ publish, onProgress });
    loaded.key = key;
    loaded.buffers = buffers;
    audio.send({ type: 'samples', samples: buffers });
    audio.send(configCommand());
    return buffers;
  }

  // Loads published to the mixer are shared: a second caller waits for the one under way.
  function loadCurrent() {
    loading ??= loadBank().finally(() => { loading = null; });
    return loading;
  }

  // The bank pickers: the whole bank's own bells. The sounds load at once when the audio has
  // started; a failure brings the previous bank back.
  async function chooseBank(bank) {
    if (!Number.isInteger(bank) || bank < 0 || bank > SYNTHETIC_BANK) return;
    const apply = () => {
      s.bank = bank;
      s.soundSlots = checkedSlots(null, bank);
    };
    if (!audio.context) {
      apply();
      persist();
    } else {
      await work(LOADING_LABEL, async () => {
        const previous = { bank: s.bank, soundSlots: s.soundSlots };
        apply();
        try {
          await loadCurrent();
        } catch (error) {
          Object.assign(s, previous);
          throw error;
        }
        persist();
      });
    }
    render();
  }

  // Sounds loaded without publishing, for the current slots, that the caller has handed to
  // the mixer itself.
  function adopt(buffers) {
    loaded.key = soundKey(s.soundSlots);
    loaded.buffers = buffers;
  }

  return {
    soundsLoaded,
    adopt,
    // The sounds of the current slots, when they are what the mixer holds.
    loadedSounds: () => (soundsLoaded() ? loaded.buffers : null),
    loadBank,
    loadCurrent,
    // The load of the current slots under way, if any.
    loadUnderWay: () => loading,
    chooseBank,
  };
}
