// MIDI input: any connected note source strikes the bells, with its velocity; devices come and
// go while the page runs; the notes are assigned to bells by striking them in turn.
import { checkedOrder } from '../bell-groups.mjs';
import { bellLabel } from '../model/sound-set.mjs';
import { assignNote, bellOfNote, checkedMidiMap, noteOn, notesOfBells } from '../model/midi.mjs';
import { midiPanel } from './midi-panel.mjs';

const NO_MIDI = 'Этот браузер не поддерживает MIDI. Откройте программу в Chrome или Edge.';
const MIDI_REFUSED = 'Доступ к MIDI не разрешён. Разрешите его в настройках сайта и нажмите «Подключить MIDI» снова.';
const NO_DEVICES = 'MIDI подключён, но устройств нет. Подключите клавиатуру или пэды — они появятся сами.';
const LEARNED = 'Ноты назначены.';
const unplugged = (name) => `MIDI-устройство «${name}» отключено.`;
const plugged = (name) => `MIDI-устройство «${name}» подключено.`;

// `hit(bell, velocity)` strikes a bell as the pads do; `message(text, error)`; `render()`.
export function createMidi({ s, persist, hit, message, render, scope = globalThis }) {
  let access = null;
  let learning = null;

  const order = () => checkedOrder(s.config.order);
  const inputs = () => (access ? [...access.inputs.values()].filter((input) => input.state !== 'disconnected') : []);

  function learnedNote(note) {
    const bell = order()[learning.position];
    s.midiMap = assignNote(s.midiMap, order(), note, bell);
    persist();
    hit(bell, 1);
    nextBell();
  }

  function receive({ data, timeStamp }) {
    const note = noteOn(data);
    if (!note) return;
    if (learning) {
      learnedNote(note.note);
      return;
    }
    const bell = bellOfNote(s.midiMap, order(), note.note);
    if (bell !== undefined) hit(bell, note.velocity, timeStamp);
  }

  function listenToInputs() {
    for (const input of access.inputs.values()) input.onmidimessage = receive;
  }

  function portChanged({ port }) {
    if (port?.type !== 'input') return;
    listenToInputs();
    if (port.state === 'disconnected') message(unplugged(port.name), true);
    else if (port.state === 'connected') message(plugged(port.name));
    render();
  }

  async function connect() {
    if (typeof scope.navigator?.requestMIDIAccess !== 'function') {
      message(NO_MIDI, true);
      return;
    }
    try {
      access = await scope.navigator.requestMIDIAccess();
    } catch {
      message(MIDI_REFUSED, true);
      return;
    }
    listenToInputs();
    access.onstatechange = portChanged;
    if (inputs().length === 0) message(NO_DEVICES);
    render();
  }

  function nextBell() {
    learning.position += 1;
    if (learning.position >= order().length) finishLearning();
    else render();
  }

  function finishLearning() {
    learning = null;
    message(LEARNED);
    render();
  }

  function learn() {
    if (!access) return;
    learning = { position: 0 };
    render();
  }

  function resetMap() {
    s.midiMap = null;
    persist();
    render();
  }

  function status() {
    const shown = learning && { position: learning.position, label: bellLabel(s.soundSlots, order()[learning.position]) };
    return { connected: Boolean(access), devices: inputs().map((input) => input.name), learning: shown, custom: checkedMidiMap(s.midiMap) !== null };
  }

  function register({ actions }) {
    actions.register({
      connectMidi: connect,
      learnMidi: learn,
      skipMidiBell: () => learning && nextBell(),
      finishMidiLearning: () => learning && finishLearning(),
      resetMidi: resetMap,
    });
  }

  return {
    register,
    panel: () => midiPanel(status()),
    // What the stage shows while MIDI is connected: per bell the notes that strike it, and the
    // bell waiting for its note while learning.
    stageMarks: () => (access ? { notes: notesOfBells(s.midiMap, order()), learning: learning ? order()[learning.position] : null } : null),
  };
}
