// How each group is shown: its notation and its technique view, chosen for all groups at once
// or overridden per group. Choosing for all clears the overrides.
export const NOTATION_OPTIONS = Object.freeze([['lines', 'Упрощённая'], ['music', 'Музыкальная']]);
export const MOVEMENT_OPTIONS = Object.freeze([['photo', 'Фотографии'], ['drawn', 'Рисованный вид'], ['schema', 'Схемы']]);

const allowed = (choices, value) => choices.some(([known]) => known === value);

export function createScoreViews({ s, persist }) {
  function choose(choices, globalField, groupField, value, group) {
    if (!allowed(choices, value)) return;
    if (group === undefined) {
      s[globalField] = value;
      s[groupField] = [null, null, null];
    } else {
      s[groupField][group] = value;
    }
    persist();
  }

  return {
    notationOf: (g) => s.groupNotation[g] ?? s.notation,
    movementOf: (g) => s.groupMovement[g] ?? s.movement,
    chooseNotation: (value, group) => choose(NOTATION_OPTIONS, 'notation', 'groupNotation', value, group),
    chooseMovement: (value, group) => choose(MOVEMENT_OPTIONS, 'movement', 'groupMovement', value, group),
  };
}
