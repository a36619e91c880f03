// The switch between the author's and the user's sound row. The mixer gets the new sounds,
// configuration, take and patterns in one "arrangement", so they change at one audio frame
// while the clock runs on.
import { checkedOrder } from '../bell-groups.mjs';
import { pageOfPosition } from '../model/score-pages.mjs';
import { clearReference } from '../model/session.mjs';
import { checkedSlots, soundSet } from '../model/sound-set.mjs';
import { SEGMENT_SPLIT } from '../takes/index.mjs';
import { rowSwitchPlan } from './row-switch-plan.mjs';

const ROW_LABEL = 'Подготовка звукоряда';
const TAKE_CLOSED = 'Для этого звона в выбранном звукоряде не хватает колоколов. Продолжаются подходящие учебные рисунки.';

// `sounds`: the sound loader; `training`: the selected pattern records, the randomizer's flag
// and the closing of a take; `takes`: the recording segments; `clearVisuals()`; `score`: the
// page span and the page starts it follows; `leaveEditing()`; `redraw`: the page.
export function createSoundRows({ s, persist, session, playback, data, audio, sounds, work, isBusy, message, training, takes, clearVisuals, score, leaveEditing, redraw }) {
  function install(plan, mode) {
    s.userSoundRow = plan.savedUserRow;
    s.bank = plan.row.bank;
    s.soundSlots = checkedSlots(plan.row.slots, plan.row.bank);
    s.config.order = checkedOrder(plan.row.order);
    s.config.assign = [...plan.row.assign];
    s.soundRowMode = mode;
    if (mode === 'author') s.authorSoundRow = soundSet(s);
    s.selected = plan.selected;
  }

  // The take's tempo key and settings stay with its successor, so the practice tempo goes on.
  function replaceTake(plan) {
    leaveEditing();
    clearReference(session);
    const previous = session.take;
    if (plan.closes) {
      training.closeTake();
    } else if (plan.take) {
      const next = plan.take;
      if (previous.tempoKey) next.tempoKey = previous.tempoKey;
      if (previous.tempoSettings) next.tempoSettings = structuredClone(previous.tempoSettings);
      if (plan.piece) s.title = String(next.name ?? '');
      session.take = next;
    }
    playback.playlist = [];
    playback.playlistIndex = 0;
  }

  function arrange(buffers) {
    const take = session.take;
    audio.send({
      type: 'arrangement',
      samples: buffers ?? undefined,
      config: s.config,
      take: take ? { events: take.events, length: take.length } : null,
      patterns: training.selectedRecords(),
      randomEnabled: training.randomCommand().enabled,
    });
  }

  // The page's clock follows the mixer's: a take shorter than the beat reached wraps.
  function followClock() {
    const take = session.take;
    if (take && playback.beat >= take.length) playback.beat = take.length > 0 ? playback.beat % take.length : 0;
    playback.active = [...s.selected];
    playback.pending = [];
    clearVisuals();
    playback.pageBeat = pageOfPosition(playback.beat, take, score.span());
    score.forgetPageStarts();
  }

  function apply(plan, mode, buffers) {
    const split = takes.endSegment();
    install(plan, mode);
    replaceTake(plan);
    if (buffers) sounds.adopt(buffers);
    arrange(buffers);
    followClock();
    if (split) takes.beginSegment();
    persist();
    redraw.page();
    if (plan.closes) message(TAKE_CLOSED);
    else if (split) message(SEGMENT_SPLIT);
  }

  function switchSoundRow(mode) {
    if (isBusy() || mode === s.soundRowMode) return undefined;
    const plan = rowSwitchPlan(s, { mode, take: session.take, repertoire: data.repertoire, patterns: data.patterns });
    if (!audio.node) {
      apply(plan, mode, null);
      return undefined;
    }
    return work(ROW_LABEL, async () => {
      const buffers = await sounds.loadBank({ publish: false, slots: plan.row.slots });
      apply(plan, mode, buffers);
    });
  }

  return { switchSoundRow };
}
