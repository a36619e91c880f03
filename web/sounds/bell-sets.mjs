// Bell sets: «Мой набор» remembered and brought back, the ".bellset" file written and read,
// and the sets of earlier versions restored or deleted.
import { checkedOrder, isDistribution } from '../bell-groups.mjs';
import { bellSetFileBytes, readBellSet, storedSampleRecords, storeMissingSamples } from '../audio/index.mjs';
import { BELL_SET_FILE, DEFAULT_SET_NAME, setNameOf } from '../model/bell-set-file.mjs';
import { checkedSlots, isBankIndex, soundSet } from '../model/sound-set.mjs';
import { deleteSetDialog, saveSetDialog } from './sound-dialogs.mjs';

export const SET_SAVED = 'Мой набор сохранён. Повторное сохранение обновит его.';
export const SET_LOADED = 'Набор и порядок колоколов загружены.';

// `transport`: stop and the configuration; `reconcilePatterns()` re-fits the training
// selection; `samplesChanged()` is told after samples have been stored; `chooseFile(accept)`
// resolves with the file the user picked, or nothing.
export function createBellSets({ s, persist, work, transport, dialog, closeDialog, message, saveFile, reconcilePatterns, samplesChanged, render, chooseFile }) {
  let deleting = null;

  // The sounds load at the next play. A set of an earlier version whose distribution is not
  // fifteen groups keeps the current one.
  function restoreBellSet(set) {
    transport.stop();
    s.bank = isBankIndex(set.bank) ? set.bank : 0;
    s.soundSlots = checkedSlots(set.slots, s.bank);
    s.config.order = checkedOrder(set.order);
    if (isDistribution(set.assign)) s.config.assign = [...set.assign];
    s.setName = setNameOf(set.name);
    reconcilePatterns();
    transport.configChanged();
    render();
  }

  function saveBellSet() {
    dialog(saveSetDialog(s.setName ?? DEFAULT_SET_NAME));
  }

  function confirmSaveBellSet() {
    const name = setNameOf(document.getElementById('bellSetName')?.value);
    s.setName = name;
    s.myBellSet = { ...soundSet(s), name };
    persist();
    closeDialog();
    render();
    message(SET_SAVED);
  }

  function exportBellSet() {
    return work('Сохранение набора', async () => {
      const set = soundSet(s);
      const bytes = await bellSetFileBytes(set, s.setName, await storedSampleRecords(set));
      await saveFile(BELL_SET_FILE, 'application/json', bytes);
    });
  }

  // Everything is read and checked first, the samples stored in one transaction, and only then
  // does the set become current.
  async function importBellSet() {
    const file = await chooseFile('.bellset,application/json');
    if (!file) return;
    await work('Открытие набора', async () => {
      const { set, samples } = await readBellSet(file);
      await storeMissingSamples(samples);
      await samplesChanged(samples);
      restoreBellSet(set);
      message(SET_LOADED);
    });
  }

  function askDeleteSet(index) {
    deleting = s.bellSets[index] ?? null;
    if (deleting) dialog(deleteSetDialog(setNameOf(deleting.name)));
  }

  function deleteBellSet() {
    if (deleting) s.bellSets = s.bellSets.filter((set) => set !== deleting);
    deleting = null;
    persist();
    closeDialog();
    render();
  }

  return {
    restoreBellSet,
    actions: {
      saveBellSet,
      confirmSaveBellSet,
      loadMySet: () => s.myBellSet && restoreBellSet(s.myBellSet),
      exportBellSet,
      importBellSet,
      restoreLegacySet: (element) => {
        const set = s.bellSets[Number(element.dataset.set)];
        if (set) restoreBellSet(set);
      },
      askDeleteSet: (element) => askDeleteSet(Number(element.dataset.set)),
      deleteBellSet,
    },
  };
}
