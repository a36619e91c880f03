// The pitch catalogue /data/pitches.json: the factory bank from the author's notes, the
// archive banks estimated from their sounds as the page decodes them, the synthesised
// bank from its formula.
import { factoryNotes, pitchInfo } from '../../web/model/pitch.mjs';
import { weights } from '../../web/bell-groups.mjs';

const METHOD = 'Все встроенные наборы синтезированы нами по измеренной акустике колоколов. Заводской набор — авторский звукоряд '
  + 'при ля первой октавы 440 Гц; архивные наборы — приблизительная оценка по нижнему заметному парциалу начала удара '
  + 'в наших синтезированных звуках, как их декодирует браузер; цифровой набор — расчётные основные тоны.';
const FACTORY_SOURCE = 'Ноты заводского набора заданы автором курса. Частоты рассчитаны по этим нотам в равномерной '
  + 'темперации при ля первой октавы 440 Гц: это нотные ориентиры, а не измеренные отклонения. Звуки набора синтезированы '
  + 'нами и настроены на эти ноты.';
// Further factory models, for reference only: 4 kg (C6) and 3000 kg (F2).
const FACTORY_OTHER = [{ weight: 4, midi: 84 }, { weight: 3000, midi: 41 }];
// The previous catalogue's bell 0 stood at 936.22 Hz; its other values equalled today's notes.
const PREVIOUS_FACTORY_BELL_0_HZ = 936.22;

const midiHz = (midi) => 440 * 2 ** ((midi - 69) / 12);
const round = (x, digits) => Math.round(x * 10 ** digits) / 10 ** digits;

// A record as stored: named from the exact frequency, which is written to 0.01 Hz and its
// deviation to 0.1 cent.
function stored(hz, extra = {}) {
  const info = pitchInfo(hz);
  return { ...info, hz: round(hz, 2), cents: round(info.cents, 1) + 0, ...extra };
}

export function syntheticBellHz(kilograms) {
  return 932.327 * Math.cbrt(3 / kilograms);
}

// estimates: for banks 1..3, 15 results of estimatePitch each.
export function pitchCatalogue(estimates) {
  if (estimates.length !== 3 || estimates.some((bank) => bank.length !== 15 || bank.some((e) => !e))) {
    throw new Error('pitch catalogue: every archive bell needs a pitch estimate');
  }
  const author = { method: 'author-reference', measured: false };
  return {
    referenceA: 440,
    method: METHOD,
    banks: [
      factoryNotes.map((midi) => stored(midiHz(midi), author)),
      ...estimates.map((bank) => bank.map((e) =>
        stored(e.hz, { method: 'lowest-prominent-attack-partial', confidence: round(e.confidence, 3) }))),
      weights.map((w) => stored(syntheticBellHz(w))),
    ],
    previousFactoryHz: factoryNotes.map((midi, bell) => (bell === 0 ? PREVIOUS_FACTORY_BELL_0_HZ : round(midiHz(midi), 2))),
    factoryOther: FACTORY_OTHER.map(({ weight, midi }) => ({ ...stored(midiHz(midi), author), weight })),
    version: 4,
    factorySource: FACTORY_SOURCE,
  };
}
