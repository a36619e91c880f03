// How each group is shown: its notation and its technique view, chosen for all groups at once
// or overridden per group. Choosing for all clears the overrides.
import { persist, s } from './state.mjs';

export const NOTATION_OPTIONS = Object.freeze([['lines', 'Упрощённая'], ['music', 'Музыкальная']]);
export const MOVEMENT_OPTIONS = Object.freeze([['photo', 'Фотографии'], ['drawn', 'Рисованный вид'], ['schema', 'Схемы']]);

const allowed = (choices, value) => choices.some(([known]) => known === value);

export const notationOf = (g) => s.groupNotation[g] ?? s.notation;
export const movementOf = (g) => s.groupMovement[g] ?? s.movement;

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

export const chooseNotation = (value, group) => choose(NOTATION_OPTIONS, 'notation', 'groupNotation', value, group);
export const chooseMovement = (value, group) => choose(MOVEMENT_OPTIONS, 'movement', 'groupMovement', value, group);
