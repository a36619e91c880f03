// Making a take the loaded one: its sounds, distribution and tempo become the page's.
import { checkedOrder } from '../bell-groups.mjs';
import { clearReference } from '../model/session.mjs';
import { checkedSlots, soundSet } from '../model/sound-set.mjs';

// `transport`: stop and the configuration; `tempo`: the tempo controls; `leaveEditing()` ends
// edit mode and forgets the undo steps; `redraw`: the page and the transport bar; `goToPage(page)`.
export function createTakeLoading({ s, persist, session, playback, transport, tempo, leaveEditing, redraw, goToPage }) {
  function loadTake(t, { navigate = false, soundMode = 'user' } = {}) {
    transport.stop();
    leaveEditing();
    const take = structuredClone(t);
    session.take = take;
    clearReference(session);
    s.bank = take.bank;
    s.soundSlots = checkedSlots(take.soundSet?.slots, take.bank);
    s.config.order = checkedOrder(take.soundSet?.order);
    s.config.assign = [...take.assign];
    tempo.activateTempo(take);
    s.config.enabled = [true, true, true];
    s.title = String(take.name ?? '');
    playback.beat = 0;
    playback.pageBeat = 0;
    s.soundRowMode = soundMode;
    if (soundMode === 'author') s.authorSoundRow = soundSet(s);
    transport.sendConfig();
    persist();
    redraw.transport();
    if (navigate) goToPage('score');
    else redraw.page();
  }

  return { loadTake };
}
