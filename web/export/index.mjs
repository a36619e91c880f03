// Saving what the bells play as a WAV or MP3 file: the dialog, the job and its worker.
import { downloadName } from '../files/index.mjs';
import { disableComing } from '../shell/coming.mjs';
import { exportDialog } from './export-dialog.mjs';
import { exportJob, exportSeconds, FORMATS, formatOf, takeSeconds } from './export-job.mjs';
import { runExport } from './export-worker.mjs';

export const EXPORT_LABEL = 'Сохранение звука';
export const EXPORT_DONE = 'Звуковой файл готов.';

// `loadSounds()` gives the 15 loaded sounds; `patterns` the selected records and the
// randomizer's command; `saveFile(name, mime, content)` saves the file and answers "dialog" or
// "share" when it left a dialog of its own open.
export function createExport({ s, session, audio, loadSounds, patterns, work, progress, dialog, closeDialog, message, saveFile }) {
  const value = (id) => document.getElementById(id)?.value;

  function open() {
    const take = session.take;
    dialog(exportDialog({ seconds: take ? takeSeconds(take, s.config.tempo) : null }));
    disableComing(document.getElementById('dialog'));
  }

  function exportAudio() {
    const cancelling = new AbortController();
    return work(EXPORT_LABEL, async () => {
      const take = session.take;
      const format = formatOf(value('exportFormat'));
      const seconds = exportSeconds({ take, tempo: s.config.tempo, field: value('exportSeconds') });
      const samples = await loadSounds();
      progress(0);
      const random = patterns.randomCommand();
      const job = exportJob({
        rate: audio.context.sampleRate,
        samples,
        config: s.config,
        take,
        patterns: patterns.selectedRecords(),
        randomize: random.enabled,
        randomPool: random.pool,
        seconds,
        format,
      });
      const bytes = await runExport(job, progress, { signal: cancelling.signal });
      const { extension, mime } = FORMATS[format];
      const saved = await saveFile(downloadName(s.title || take?.name, extension), mime, bytes);
      if (saved !== 'dialog' && saved !== 'share') closeDialog();
      message(EXPORT_DONE);
    }, { cancel: () => cancelling.abort() });
  }

  return {
    register({ actions }) {
      actions.register({ export: open, exportAudio });
    },
  };
}
