// Repertoire: the author's pieces opened on the user's bells or as prepared, the playlist,
// the switch between the author's and the user's sound row, and the chimes article.
import { countLabel } from '../bell-groups.mjs';
import {
  checkedRepertoire, compatiblePieces, compatibleRepertoire, PREPARED_MAPPING, preparedRepertoire,
} from '../model/repertoire.mjs';
import { userSoundRow } from '../model/sound-set.mjs';
import { createArticle } from './article.mjs';
import { createOpening } from './opening.mjs';
import { createSoundRows } from './sound-rows.mjs';

const DAMAGED_PIECES = 'Часть репертуара повреждена и не показана';

const damagedMessage = (names) => `${DAMAGED_PIECES}: ${names.map((name) => `«${name}»`).join(', ')}.`;

// `training`, `takes`, `transport`: those features; `sounds`: the sound loader;
// `clearVisuals()`; `score`: the page span and page starts; `leaveEditing()`; `redraw`: the
// page and the transport bar.
export function createRepertoire(deps) {
  const { s, session, data, message } = deps;
  const rows = createSoundRows(deps);
  const opening = createOpening(deps);
  const article = createArticle(deps);

  // Once the data files have arrived: entries that cannot be played are left out, once.
  function acceptData() {
    const { pieces, damaged } = checkedRepertoire(data.repertoire);
    data.repertoire = pieces;
    if (damaged.length > 0) message(damagedMessage(damaged), true);
  }

  // Compatibility is judged against the user's own row, also while the author's sounds.
  function view() {
    const assign = userSoundRow(s).assign;
    const take = session.take;
    const loadedId = typeof take?.repertoireId === 'string' ? take.repertoireId : '';
    const prepared = preparedRepertoire(data.repertoire);
    const study = compatiblePieces(data.repertoire, assign);
    return {
      mode: s.soundRowMode === 'author' ? 'author' : 'user',
      prepared: prepared.map((piece, i) => ({
        id: piece.id,
        number: String(i + 1).padStart(2, '0'),
        name: String(piece.prepared.name ?? piece.name),
        counts: countLabel(piece.preparedCounts),
        fits: compatibleRepertoire(piece, assign),
        needs: countLabel(piece.counts),
      })),
      study: study.map((piece) => ({ id: piece.id, name: piece.name, counts: countLabel(piece.counts) })),
      section: {
        study: study.map((piece) => [piece.id, piece.name]),
        prepared: prepared.map((piece) => [piece.id, String(piece.prepared.name ?? piece.name)]),
        studyId: loadedId,
        preparedId: take?.mappingVersion === PREPARED_MAPPING ? loadedId : '',
      },
    };
  }

  function register({ events, actions }) {
    actions.register({
      authorSoundRow: () => rows.switchSoundRow('author'),
      userSoundRow: () => rows.switchSoundRow('user'),
      playAll: () => opening.playSequence(false),
      shuffleAll: () => opening.playSequence(true),
      kurantyArticle: article.kurantyArticle,
    });
    events.onClick('repertoire', (element, id) => opening.openRepertoire(id, element.dataset.mode));
    const pickers = { studyRepertoire: 'study', preparedRepertoire: 'prepared' };
    events.onChange((element) => Object.hasOwn(pickers, element.id), (element) => {
      if (element.value !== '') opening.openRepertoire(element.value, pickers[element.id]);
    });
  }

  return {
    acceptData,
    view,
    register,
    openRepertoire: opening.openRepertoire,
    switchSoundRow: rows.switchSoundRow,
    // The mixer's "ended", once applied: the playlist goes on.
    ended: opening.continueList,
  };
}
