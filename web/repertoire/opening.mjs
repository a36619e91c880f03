// Opening a repertoire piece, on the user's bells (study) or as the author prepared it, and
// the playlist that plays the prepared pieces one after another.
import { pieceById, playlistIds, preparedTake, repertoireTake } from '../model/repertoire.mjs';
import { soundSet, userSoundRow } from '../model/sound-set.mjs';
import { validate } from '../model/take.mjs';

export const OPENED_STUDY = 'Звон открыт на выбранных колоколах.';
export const OPENED_PREPARED = 'Звон открыт. Нажмите «Играть».';
export const PIECE_MISSING = 'Этого звона больше нет в репертуаре. Выберите другой звон; учебные рисунки продолжаются.';

// `takes.loadTake(take, options)`; `transport`: start and the transport bar's refresh.
export function createOpening({ s, persist, session, playback, data, message, takes, transport, redraw }) {
  function takeFor(piece, mode) {
    if (mode === 'prepared') return preparedTake(piece);
    const row = userSoundRow(s);
    return { ...repertoireTake(piece, row.assign, row.bank, undefined, row.order), soundSet: row };
  }

  // True when the piece was loaded. A failure leaves the loaded take and the playlist as they were.
  function openRepertoire(id, mode, continueList = false) {
    const piece = pieceById(data.repertoire, id);
    if (!piece) {
      message(PIECE_MISSING, true);
      return false;
    }
    if (mode !== 'study' && !(mode === 'prepared' && piece.prepared)) return false;
    try {
      if (s.soundRowMode !== 'author') s.userSoundRow = soundSet(s);
      const take = validate(takeFor(piece, mode));
      const list = { playlist: playback.playlist, playlistIndex: playback.playlistIndex };
      takes.loadTake(take, { navigate: !continueList, soundMode: mode === 'prepared' ? 'author' : 'user' });
      if (continueList) Object.assign(playback, list);
      persist();
      message(mode === 'prepared' ? OPENED_PREPARED : OPENED_STUDY);
      return true;
    } catch (error) {
      message(error.message, true);
      return false;
    }
  }

  // "Играть все по очереди" from the loaded piece on, "В случайном порядке" all of them shuffled.
  function playSequence(shuffle) {
    const ids = playlistIds(data.repertoire, { shuffle, currentId: session.take?.repertoireId });
    if (ids.length === 0 || !openRepertoire(ids[0], 'prepared')) return;
    playback.playlist = ids;
    playback.playlistIndex = 0;
    transport.start();
  }

  // After the mixer's "ended": the next piece of a running playlist, or the playlist's end.
  function continueList() {
    const next = playback.playlistIndex + 1;
    if (next < playback.playlist.length) {
      playback.playlistIndex = next;
      if (openRepertoire(playback.playlist[next], 'prepared', true)) {
        transport.start();
        return;
      }
    }
    playback.playlist = [];
    playback.playlistIndex = 0;
    redraw.transport();
  }

  return { openRepertoire, playSequence, continueList };
}
