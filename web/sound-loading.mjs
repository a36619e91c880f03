// Loading the fifteen sounds into the mixer, and choosing a whole bank. The mixer keeps its
// old sounds until a complete new set is ready, so a switch never interrupts playback.
import { audio, init, send } from './audio-host.mjs';
import { progress, work } from './busy.mjs';
import { sendConfig } from './mixer-config.mjs';
import { signalTools } from './page-engine.mjs';
import { render } from './render.mjs';
import { sampleStore } from './sample-store.mjs';
import { bankSoundUrl, checkedSlots, soundKey, SYNTHETIC_BANK } from './sound-set.mjs';
import { persist, s } from './state.mjs';

export const BUILT_IN_MISSING = 'Не удалось открыть встроенный колокол. Перезапустите приложение; в браузере сначала сохраните его для работы офлайн.';
const LOADING_LABEL = 'Загрузка колоколов';

const sampleMissing = (name) =>
  `Сэмпл «${name}» не найден на этом устройстве. Откройте сохранённый файл .bellset или загрузите этот сэмпл заново.`;

// The sounds the mixer holds and the key of the slots they were made for.
const loaded = { key: null, buffers: null };

export function soundsLoaded() {
  return Boolean(audio.node) && loaded.key === soundKey(s.soundSlots);
}

// The sounds of the current slots, when they are what the mixer holds.
export function loadedSounds() {
  return soundsLoaded() ? loaded.buffers : null;
}

async function userSample(slot, rate) {
  const record = await sampleStore('get', slot.sampleId);
  if (!record) throw new Error(sampleMissing(slot.name));
  const tools = await signalTools();
  const pcm = record.pcm instanceof Float32Array ? record.pcm : new Float32Array(record.pcm);
  return tools.resample(tools.cropSample(pcm, record.rate, record.start, record.end), record.rate, rate);
}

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
// `publish` is false. A failure publishes nothing and keeps the mixer's sounds.
export async function loadBank({ publish = true, slots = s.soundSlots } = {}) {
  const started = init();
  const key = soundKey(slots);
  if (key === loaded.key) {
    await started;
    return loaded.buffers;
  }
  let done = 0;
  const buffers = await Promise.all(slots.map(async (slot) => {
    const sound = await slotSound(slot, started);
    done += 1;
    progress(done / slots.length);
    return sound;
  }));
  if (!publish) return buffers;
  if (soundKey(s.soundSlots) !== key) return loadBank({ publish });
  loaded.key = key;
  loaded.buffers = buffers;
  send({ type: 'samples', samples: buffers });
  sendConfig();
  return buffers;
}

// The bank pickers: the whole bank's own bells. The sounds load at once when the audio has
// started; a failure brings the previous bank back.
export async function chooseBank(bank) {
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
        await loadBank();
      } catch (error) {
        Object.assign(s, previous);
        throw error;
      }
      persist();
    });
  }
  render();
}
