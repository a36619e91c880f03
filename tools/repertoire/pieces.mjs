// The 23 pieces: our own rings in traditional manners, one plan each. A plan lists the parts
// of the ring (forms.mjs) through `r`, whose figures come from the piece's own seeded
// generator. Names of places and of traditional rings say «в духе»: these are our
// arrangements in those styles, not transcriptions of anybody's ringing.
// `prepared` is the author's version: its name, its bells by group (indices of the factory
// set), and where it differs, its tempo and the beats it rings on after the piece.

// The prepared takes in the order of the prepared list.
export const PREPARED_ORDER = [
  'arh-kuranti', 'prazdnichnyi', '6prazdnichnyi', 'danilov', '6budnichnyi', '10prazdnichnyi', 'akimovsky', 'ioninsky',
  'egorjevsky', 'optina', 'rostovbudn1', 'rostovbudn2', 'pskovo-pecherskii', 'spb', 'tsl', 'vodosvyatniy',
  '5prazdnichnyi', 'var9', 'kuranti',
];

const FULL = [[0, 1, 2], [3, 4, 5, 6, 7, 8, 9], [10, 11, 12, 13, 14]];

// In file order: the two exercises, then the rings from the fewest bells to the most.
export const PIECES = [
  {
    id: 'perebor', name: 'Перебор', counts: [3, 4, 2], bpm: 66,
    // Rounds from the smallest bell to the biggest, quicker, then slowing.
    plan: (r) => [
      r.perebor({ rounds: 2, gaps: [1, 0.5], rest: 3 }),
      r.perebor({ rounds: 1, gaps: [0.75], rest: 2 }),
      r.perebor({ rounds: 1, gaps: [0.5], slowing: 0.25, rest: 4 }),
    ],
  },
  {
    id: 'perezvon', name: 'Перезвон', counts: [2, 4, 2], bpm: 92,
    // Each bell several times, from the biggest up, then from the smallest down.
    plan: (r) => [
      r.perezvon({ repeats: 4, gap: 0.5, rest: 3 }),
      r.perezvon({ repeats: 3, gap: 0.5, rest: 3, upward: false }),
      r.perezvon({ repeats: 2, gap: 0.25, rest: 2 }),
      r.tutti({ strikes: 2, gap: 2, ring: 4 }),
    ],
  },
  {
    id: '5budnichnyi', name: 'Будничный на пять колоколов', counts: [2, 2, 1], bpm: 76,
    plan: (r) => [
      r.blagovest({ strikes: 7, gap: 4 }),
      r.trezvon({ bars: 8, small: 0, middle: 0, big: 'whole', enter: [2, 0, 0], cadences: ['stop', 'none'] }),
      r.pause(2),
      r.trezvon({ bars: 12, small: 1, middle: 1, big: 'whole', cadences: ['echo', 'stop'] }),
      r.pause(2),
      r.trezvon({ bars: 8, small: 1, middle: 0, big: 'whole', cadences: ['run', 'stop'] }),
      r.blagovest({ strikes: 4, gap: 3, slowing: 1 }),
    ],
  },
  {
    id: '5prazdnichnyi', name: 'Праздничный на пять колоколов', counts: [2, 2, 1], bpm: 116,
    prepared: { name: 'Праздничный звон для пяти колоколов', bells: [[1, 2], [5, 7], [13]], extra: 4 },
    plan: (r) => [
      r.blagovest({ strikes: 8, gap: 4, quicken: 3 }),
      r.trezvon({ bars: 8, small: 1, middle: 1, big: 'whole', enter: [1, 0, 0] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 2, middle: 1, big: 'halves', grow: true, cadences: ['run', 'stop', 'echo'] }),
      r.pause(1),
      r.trezvon({ bars: 12, small: 3, middle: 2, big: 'halves', cadences: ['accent', 'run'] }),
      r.tutti({ strikes: 3, gap: 1.5, ring: 4 }),
    ],
  },
  {
    id: 'var9', name: 'Вариация № 9', counts: [2, 3, 0], bpm: 124,
    prepared: { name: 'Вариация № 9 для малых и средних колоколов', bells: [[0, 1], [3, 4, 5], []], bpm: 120 },
    // No big bells: the middle bells keep the pulse, the small ones vary above it.
    plan: (r) => [
      r.perebor({ rounds: 2, gaps: [0.5, 0.25], rest: 2 }),
      r.trezvon({ bars: 8, small: 1, middle: 0, enter: [2, 0, 0], cadences: ['echo', 'stop'] }),
      r.trezvon({ bars: 8, small: 2, middle: 1, phrase: 2, cadences: ['run', 'none', 'accent'] }),
      r.pause(2),
      r.trezvon({ bars: 12, small: 3, middle: 1, cadences: ['stop', 'run'] }),
      r.trezvon({ bars: 8, small: 2, middle: 2, phrase: 2, cadences: ['echo', 'accent', 'none'] }),
      r.perebor({ rounds: 1, gaps: [0.5], slowing: 0.25, rest: 4 }),
    ],
  },
  {
    id: '6budnichnyi', name: 'Будничный на шесть колоколов', counts: [2, 3, 1], bpm: 84,
    prepared: { name: 'Будничный звон для шести колоколов', bells: [[1, 3], [5, 6, 7], [12]], extra: 2 },
    plan: (r) => [
      r.blagovest({ strikes: 9, gap: 4 }),
      r.trezvon({ bars: 8, small: 0, middle: 1, big: 'whole', enter: [4, 0, 0], cadences: ['stop'] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 1, middle: 1, big: 'whole', cadences: ['echo', 'stop', 'none'] }),
      r.pause(2),
      r.trezvon({ bars: 8, small: 0, middle: 0, big: 'whole', cadences: ['stop'] }),
      r.tutti({ strikes: 1, ring: 6 }),
    ],
  },
  {
    id: '6prazdnichnyi', name: 'Праздничный на шесть колоколов', counts: [2, 3, 1], bpm: 120,
    prepared: { name: 'Праздничный звон для шести колоколов', bells: [[0, 2], [4, 6, 8], [12]], bpm: 118, extra: 4 },
    plan: (r) => [
      r.blagovest({ strikes: 6, gap: 4, quicken: 2 }),
      r.perebor({ rounds: 1, gaps: [0.5], rest: 2 }),
      r.trezvon({ bars: 12, small: 1, middle: 1, big: 'halves', enter: [0, 1, 0], grow: true }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 2, middle: 2, big: 'whole', phrase: 2, cadences: ['run', 'accent', 'none'] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 3, middle: 2, big: 'halves', cadences: ['stop', 'run'] }),
      r.tutti({ strikes: 2, gap: 2, ring: 4 }),
    ],
  },
  {
    id: 'rostovbudn1', name: 'В духе ростовского будничного звона · 1', counts: [2, 4, 2], bpm: 92,
    prepared: { name: 'Будничный звон в ростовском духе · первый', bells: [[0, 1], [3, 4, 5, 6], [12, 14]], extra: 2 },
    // The big bells carry a figure of their own, the small bells stay sparse.
    plan: (r) => [
      r.blagovest({ strikes: 6, gap: 4 }),
      r.trezvon({ bars: 8, small: null, middle: 0, big: 'rostov', cadences: ['stop'] }),
      r.trezvon({ bars: 12, small: 0, middle: 1, big: 'rostov', enter: [4, 0, 0], cadences: ['echo', 'none'] }),
      r.pause(2),
      r.trezvon({ bars: 12, small: 1, middle: 1, big: ['answer', 'rostov'], cadences: ['stop', 'echo'] }),
      r.blagovest({ strikes: 5, gap: 2, slowing: 0.5 }),
    ],
  },
  {
    id: 'svyatogorsky', name: 'В духе Святогорского монастыря', counts: [3, 4, 2], bpm: 94, meter: [3, 4],
    // In three: the big bell on the first beat of the bar, the middle bells on the others.
    plan: (r) => [
      r.blagovest({ strikes: 8, gap: 3 }),
      r.trezvon({ bars: 12, small: 0, middle: 0, big: 'whole', enter: [4, 0, 0], cadences: ['stop', 'echo'] }),
      r.pause(3),
      r.trezvon({ bars: 16, small: 1, middle: 1, big: 'halves', cadences: ['run', 'stop', 'none'] }),
      r.pause(3),
      r.trezvon({ bars: 16, small: 2, middle: 1, big: 'pair', phrase: 2, cadences: ['echo', 'accent', 'none'] }),
      r.trezvon({ bars: 12, small: 2, middle: 2, big: 'halves', grow: true }),
      r.perebor({ rounds: 1, gaps: [0.5], slowing: 0.25, rest: 6 }),
    ],
  },
  {
    id: 'optina', name: 'В духе Оптиной пустыни', counts: [3, 4, 2], bpm: 72,
    prepared: { name: 'Звон в духе Оптиной пустыни', bells: [[1, 2, 3], [4, 5, 6, 7, 8], [11, 12, 14]], extra: 6 },
    // Measured and quiet: a long благовест, sparse figures, a slowing перебор at the end.
    plan: (r) => [
      r.blagovest({ strikes: 10, gap: 3 }),
      r.perebor({ rounds: 1, gaps: [1], rest: 3 }),
      r.trezvon({ bars: 8, small: 0, middle: 0, big: 'whole', enter: [2, 0, 0], cadences: ['stop'] }),
      r.pause(2),
      r.trezvon({ bars: 12, small: 1, middle: 1, big: 'pair', cadences: ['echo', 'none'] }),
      r.pause(2),
      r.trezvon({ bars: 8, small: 1, middle: 0, big: 'whole', cadences: ['stop', 'echo'] }),
      r.perebor({ rounds: 1, gaps: [1], slowing: 0.25, rest: 6 }),
    ],
  },
  {
    id: 'akimovsky', name: 'В духе ростовского «Акимовского»', counts: [3, 5, 2], bpm: 107.143,
    prepared: { name: 'Звон в духе ростовского «Акимовского»', bells: [[0, 1, 2], [3, 4, 5, 6, 8], [11, 13]], bpm: 107, extra: 4 },
    plan: (r) => [
      r.blagovest({ strikes: 6, gap: 4, quicken: 2 }),
      r.trezvon({ bars: 8, small: null, middle: 1, big: 'answer', cadences: ['stop'] }),
      r.trezvon({ bars: 16, small: 1, middle: 1, big: 'answer', enter: [2, 0, 0], cadences: ['run', 'none'] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 2, middle: 2, big: ['rostov', 'answer'], cadences: ['accent', 'stop', 'run'] }),
      r.tutti({ strikes: 2, gap: 3, ring: 4 }),
    ],
  },
  {
    id: 'vodosvyatniy', name: 'Водосвятный', counts: [3, 5, 2], bpm: 110,
    prepared: { name: 'Водосвятный звон', bells: [[0, 1, 2], [3, 4, 5, 6, 7], [11, 14]], extra: 4 },
    // Festive but light: the big bells alternate, the small ones answer in runs.
    plan: (r) => [
      r.blagovest({ strikes: 5, gap: 4 }),
      r.perebor({ rounds: 2, gaps: [0.75, 0.5], rest: 2 }),
      r.trezvon({ bars: 12, small: 1, middle: 1, big: 'pair', enter: [0, 2, 0], cadences: ['run', 'echo'] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 2, middle: 1, big: 'halves', phrase: 2, cadences: ['run', 'stop', 'none'] }),
      r.pause(2),
      r.trezvon({ bars: 12, small: 3, middle: 2, big: 'pair', cadences: ['accent', 'run'] }),
      r.tutti({ strikes: 3, gap: 2, ring: 4 }),
    ],
  },
  {
    id: 'rostovbudn2', name: 'В духе ростовского будничного звона · 2', counts: [3, 4, 3], bpm: 98.5,
    prepared: { name: 'Будничный звон в ростовском духе · второй', bells: [[0, 1, 2], [3, 5, 6, 7], [10, 12, 14]], bpm: 98 },
    plan: (r) => [
      r.blagovest({ strikes: 7, gap: 4, voice: 2 }),
      r.blagovest({ strikes: 3, gap: 4 }),
      r.trezvon({ bars: 12, small: 0, middle: 1, big: 'walk', enter: [4, 0, 0], cadences: ['stop', 'echo'] }),
      r.pause(2),
      r.trezvon({ bars: 12, small: 1, middle: 0, big: 'rostov', cadences: ['none', 'stop'] }),
      r.pause(2),
      r.trezvon({ bars: 8, small: 1, middle: 1, big: 'walk', phrase: 2, cadences: ['echo', 'stop'] }),
      r.tutti({ strikes: 1, ring: 6 }),
    ],
  },
  {
    id: '10prazdnichnyi', name: 'Праздничный на десять колоколов', counts: [3, 4, 3], bpm: 126,
    prepared: { name: 'Праздничный звон для десяти колоколов', bells: [[0, 1, 2], [4, 5, 6, 7], [10, 12, 14]], extra: 4 },
    plan: (r) => [
      r.blagovest({ strikes: 8, gap: 4, quicken: 3 }),
      r.trezvon({ bars: 8, small: 1, middle: 1, big: 'walk', enter: [2, 1, 0] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 2, middle: 2, big: 'halves', cadences: ['run', 'accent', 'stop'] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 2, middle: 1, big: 'quarters', grow: true, phrase: 2, cadences: ['echo', 'run', 'none'] }),
      r.trezvon({ bars: 8, small: 3, middle: 3, big: 'quarters', cadences: ['stop', 'accent'] }),
      r.tutti({ strikes: 3, gap: 2, ring: 4 }),
    ],
  },
  {
    id: 'arh-kuranti', name: 'В духе архангельских курантов', counts: [3, 5, 3], bpm: 96,
    prepared: { name: 'Куранты в архангельском духе для одиннадцати колоколов', bells: [[0, 1, 2], [3, 4, 5, 6, 7], [9, 12, 14]], extra: 6 },
    // A chiming clock: after a quick перебор the tune on the middle bells, alone, then over the
    // big bells, then inside a трезвон; the hour struck at the end.
    plan: (r) => {
      const phrases = r.tune({ phrases: 4, voices: [5, 4, 3, 2, 1] });
      return [
        r.perebor({ gaps: [0.5], rest: 3 }),
        r.trezvon({ bars: 8, melody: r.tuneBars(phrases, 'ABCD') }),
        r.pause(2),
        r.trezvon({ bars: 8, melody: r.tuneBars(phrases, 'DCBA'), big: 'whole' }),
        r.trezvon({ bars: 8, melody: r.tuneBars(phrases, 'ACBD'), big: 'halves', small: 1 }),
        r.pause(2),
        r.trezvon({ bars: 16, small: 2, middle: 2, big: 'walk', cadences: ['run', 'stop'] }),
        r.trezvon({ bars: 8, melody: r.tuneBars(phrases, 'BDAD'), big: 'whole', small: 0 }),
        r.pause(2),
        r.blagovest({ strikes: 6, gap: 3 }),
        r.tutti({ strikes: 1, ring: 6 }),
      ];
    },
  },
  {
    id: 'egorjevsky', name: 'В духе ростовского «Егорьевского»', counts: [3, 5, 3], bpm: 118,
    prepared: { name: 'Звон в духе ростовского «Егорьевского»', bells: [[0, 1, 2], [4, 5, 6, 7, 8], [11, 12, 14]], extra: 4 },
    plan: (r) => [
      r.perebor({ rounds: 2, gaps: [0.5], rest: 2 }),
      r.trezvon({ bars: 8, small: 1, middle: 1, big: 'rostov', enter: [2, 0, 0], cadences: ['stop', 'echo'] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 2, middle: 1, big: ['rostov', 'quarters'], phrase: 2, cadences: ['run', 'none', 'accent'] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 3, middle: 2, big: 'rostov', grow: true, cadences: ['stop', 'run'] }),
      r.tutti({ strikes: 2, gap: 1.5, ring: 4 }),
    ],
  },
  {
    id: 'ioninsky', name: 'В духе ростовского «Ионинского»', counts: [3, 6, 3], bpm: 112,
    prepared: { name: 'Звон в духе ростовского «Ионинского»', bells: [[0, 1, 2], [3, 4, 5, 6, 7, 8], [10, 12, 14]], extra: 4 },
    plan: (r) => [
      r.blagovest({ strikes: 6, gap: 4 }),
      r.trezvon({ bars: 12, small: null, middle: 1, big: 'quarters', cadences: ['stop', 'none'], most: [3, 3, 3] }),
      r.trezvon({ bars: 12, small: 1, middle: 2, big: 'rostov', enter: [0, 0, 0], cadences: ['echo', 'run'] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 2, middle: 2, big: ['answer', 'quarters'], phrase: 2, cadences: ['accent', 'run', 'none'] }),
      r.trezvon({ bars: 8, small: 3, middle: 1, big: 'rostov', cadences: ['stop'] }),
      r.tutti({ strikes: 3, gap: 2, ring: 4 }),
    ],
  },
  {
    id: 'pskovo-pecherskii', name: 'В духе Псково-Печерского монастыря', counts: [3, 6, 2], bpm: 80,
    prepared: { name: 'Звон в духе Псково-Печерского монастыря', bells: [[0, 1, 2], [3, 4, 5, 6, 7, 8], [12, 14]], bpm: 82, extra: 4 },
    plan: (r) => [
      r.blagovest({ strikes: 8, gap: 4 }),
      r.perezvon({ repeats: 2, gap: 0.5, rest: 2, upward: false }),
      r.trezvon({ bars: 8, small: 0, middle: 1, big: 'pair', enter: [2, 0, 0], cadences: ['stop', 'echo'] }),
      r.pause(3),
      r.trezvon({ bars: 12, small: 1, middle: 1, big: 'halves', cadences: ['echo', 'none', 'stop'] }),
      r.pause(3),
      r.trezvon({ bars: 12, small: 2, middle: 1, big: 'pair', cadences: ['run', 'stop'] }),
      r.blagovest({ strikes: 5, gap: 3, slowing: 1 }),
    ],
  },
  {
    id: 'kuranti', name: 'Куранты', counts: [3, 7, 4], bpm: 66, originalCounts: [0, 7, 4],
    prepared: { name: 'Куранты для средних и больших колоколов', bells: [[0, 1, 2], [3, 4, 5, 6, 7, 8, 9], [11, 12, 13, 14]], extra: 8 },
    // No small bells: three strikes of the big bell, the tune on all seven middle bells, the big
    // bells beneath it, and the hour.
    plan: (r) => {
      const phrases = r.tune({ phrases: 5, voices: [7, 6, 5, 4, 3, 2, 1] });
      return [
        r.blagovest({ strikes: 3, gap: 4 }),
        r.trezvon({ bars: 4, melody: r.tuneBars(phrases, 'AB') }),
        r.pause(2),
        r.trezvon({ bars: 8, melody: r.tuneBars(phrases, 'ABCD') }),
        r.pause(2),
        r.trezvon({ bars: 10, melody: r.tuneBars(phrases, 'CDAEB'), big: 'pair' }),
        r.trezvon({ bars: 8, middle: 1, big: 'quarters', cadences: ['stop', 'echo'] }),
        r.trezvon({ bars: 10, melody: r.tuneBars(phrases, 'EDCBA'), big: 'walk' }),
        r.pause(4),
        r.blagovest({ strikes: 7, gap: 3 }),
        r.tutti({ strikes: 1, ring: 6, groups: [1, 2] }),
      ];
    },
  },
  {
    id: 'prazdnichnyi', name: 'Праздничный', counts: [3, 7, 5], bpm: 132,
    prepared: { name: 'Праздничный звон для пятнадцати колоколов', bells: FULL, extra: 4 },
    plan: (r) => [
      r.blagovest({ strikes: 9, gap: 4, quicken: 4 }),
      r.perebor({ rounds: 1, gaps: [0.5], rest: 2 }),
      r.trezvon({ bars: 8, small: 1, middle: 1, big: 'whole', enter: [2, 1, 0] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 2, middle: 2, big: 'walk', cadences: ['run', 'accent'], most: [3, 4, 4] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 3, middle: 2, big: 'quarters', phrase: 2, cadences: ['stop', 'run', 'none'], most: [3, 4, 5] }),
      r.trezvon({ bars: 8, small: 3, middle: 3, big: 'halves', grow: true }),
      r.tutti({ strikes: 3, gap: 2, ring: 4 }),
    ],
  },
  {
    id: 'danilov', name: 'В духе Данилова монастыря', counts: [3, 7, 5], bpm: 100,
    prepared: { name: 'Звон в духе Данилова монастыря', bells: FULL, bpm: 102, extra: 6 },
    // A monastery ring on the full set: broad, the big bells taking turns beneath.
    plan: (r) => [
      r.blagovest({ strikes: 9, gap: 4 }),
      r.perebor({ rounds: 1, gaps: [0.75], rest: 3 }),
      r.trezvon({ bars: 12, small: 0, middle: 1, big: 'pair', enter: [4, 0, 0], cadences: ['stop', 'echo'], most: [3, 4, 5] }),
      r.pause(3),
      r.trezvon({ bars: 16, small: 1, middle: 2, big: 'walk', cadences: ['run', 'none', 'stop'], most: [3, 4, 5] }),
      r.pause(3),
      r.trezvon({ bars: 12, small: 2, middle: 2, big: 'halves', cadences: ['accent', 'echo'], most: [3, 4, 5] }),
      r.perebor({ rounds: 1, gaps: [0.5], slowing: 0.125, rest: 6 }),
    ],
  },
  {
    id: 'spb', name: 'В духе петербургских звонов', counts: [3, 7, 5], bpm: 138,
    prepared: { name: 'Городской звон в петербургском духе', bells: FULL, extra: 4 },
    // City style: brisk and even, dense small bells over a walking bass.
    plan: (r) => [
      r.blagovest({ strikes: 6, gap: 4, quicken: 2, voice: 2 }),
      r.trezvon({ bars: 8, small: 2, middle: 1, big: 'walk', enter: [0, 2, 0], phrase: 2, cadences: ['none', 'echo'] }),
      r.trezvon({ bars: 16, small: 3, middle: 2, big: 'walk', cadences: ['run', 'stop'], most: [3, 4, 5] }),
      r.pause(2),
      r.trezvon({ bars: 16, small: 2, middle: 3, big: 'quarters', phrase: 2, cadences: ['accent', 'run', 'none'], most: [3, 4, 5] }),
      r.trezvon({ bars: 16, small: 3, middle: 2, big: ['halves', 'quarters'], cadences: ['stop', 'run'] }),
      r.tutti({ strikes: 4, gap: 1, ring: 4 }),
    ],
  },
  {
    id: 'tsl', name: 'В духе Троице-Сергиевой лавры', counts: [3, 7, 5], bpm: 88,
    prepared: { name: 'Звон в духе Троице-Сергиевой лавры', bells: FULL, extra: 8 },
    // Solemn: a long благовест that quickens, a перезвон, then a broad трезвон.
    plan: (r) => [
      r.blagovest({ strikes: 10, gap: 4, quicken: 3 }),
      r.perezvon({ repeats: 2, gap: 0.5, rest: 3 }),
      r.trezvon({ bars: 8, small: 0, middle: 0, big: 'pair', enter: [2, 0, 0], cadences: ['stop'] }),
      r.pause(3),
      r.trezvon({ bars: 16, small: 1, middle: 1, big: 'walk', cadences: ['echo', 'stop', 'none'], most: [3, 4, 5] }),
      r.pause(3),
      r.trezvon({ bars: 12, small: 2, middle: 2, big: 'quarters', grow: true, cadences: ['accent', 'run'], most: [3, 4, 5] }),
      r.tutti({ strikes: 2, gap: 3, ring: 6 }),
    ],
  },
];
