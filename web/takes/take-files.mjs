// Composition files (".velarin"): writing what sounds now, with the user's own samples packed
// in, and reading one back into the saved list and the loaded take.
import { readVelarinFile, storedSampleRecords, storeMissingSamples, velarinFileBytes } from '../audio/index.mjs';
import { downloadName } from '../files/index.mjs';
import { savedWith } from '../model/composition.mjs';

// `composition()`: the take that sounds now; `saveFile(name, mime, content)`; `loadTake(t)`.
export function createTakeFiles({ s, persist, work, composition, saveFile, loadTake }) {
  function saveVelarin() {
    return work('Сохранение партитуры', async () => {
      const record = composition();
      const bytes = await velarinFileBytes(record, await storedSampleRecords(record.soundSet));
      await saveFile(downloadName(record.name, 'velarin'), 'application/json', bytes);
    });
  }

  // Everything is read and checked before anything is kept: a bad file changes nothing.
  function openFile(file) {
    return work('Открытие записи', async () => {
      const { take, samples } = await readVelarinFile(file);
      await storeMissingSamples(samples);
      s.saved = savedWith(s.saved, take);
      loadTake(take);
      persist();
    });
  }

  function listen(chooser = document.getElementById('velarinFile')) {
    chooser.addEventListener('change', async () => {
      const [file] = chooser.files;
      if (file) await openFile(file);
      chooser.value = '';
    });
  }

  return {
    saveVelarin,
    openVelarin: () => document.getElementById('velarinFile').click(),
    openFile,
    listen,
  };
}
