// The three practical lessons, one per group of bells, in the order of the groups.
export const LESSONS = Object.freeze([
  Object.freeze({ id: 'malye', title: 'Урок 1 (малые колокола)' }),
  Object.freeze({ id: 'srednie', title: 'Урок 2 (средние колокола)' }),
  Object.freeze({ id: 'bolshie', title: 'Урок 3 (большие колокола)' }),
]);

// An unset or unknown lesson id shows the small-bells lesson.
export function lessonIndex(id) {
  return Math.max(0, LESSONS.findIndex((lesson) => lesson.id === id));
}
