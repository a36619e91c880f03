// The training patterns of web/data/patterns.json, written as figures (see figures.mjs).
// Within each group: fewer voices first, then plainer rhythms first; the first pattern of a
// group that fits its bells is the group's fallback.
// Small voices count from the lightest bell, middle voices too, big voices from the heaviest.
//
//   node tools/patterns/compose.mjs     rewrites web/data/patterns.json
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { PATTERN_BEATS } from '../../web/model/playback.mjs';
import { figureEvents } from './figures.mjs';

// A pattern fills one block of the pattern clock, in bars of four beats.
const LOOP_BARS = PATTERN_BEATS / 4;
export const DATA_FILE = new URL('../../web/data/patterns.json', import.meta.url);

const whole = (voices) => voices.map((v) => `${v}... .... .... ....`).join('|');
const halves = (pairs) => pairs.map(([a, b]) => `${a}... .... ${b}... ....`).join('|');

// [name, count, figure] per group, in file order.
export const GROUPS = [
  {
    prefix: 'small',
    patterns: [
      ['Один на слабое время', 1, '..1. ..1. ..1. ..1.'],
      ['Два на слабое время', 2, '..1. ..2. ..1. ..2.'],
      ['Пара шестнадцатых', 2, '..12 ..1. ..12 ..2.'],
      ['Трель', 2, '..12 ..12 ..12 ..12'],
      ['Трель с остановкой', 2, '.121 2.1. .121 2.1.'],
      ['Сплошная трель', 2, '2121 2121 2121 2.1.|2121 2121 2121 ..1.'],
      ['Три на слабое время', 3, '..1. ..2. ..3. ..2.'],
      ['Пробежка вниз', 3, '..12 3... ..12 3...'],
      ['Пробежка вверх', 3, '..32 1... ..32 1...'],
      ['Малый перебор', 3, '..1. ..2. ..3. (123)...'],
      ['Трель с ответом', 3, '..12 ..12 ..32 ..3.'],
      ['Раскат', 3, '.123 .123 .123 .3.1'],
      ['Трель и пробежка', 3, '..12 ..3. ..12 ..3.|..12 ..12 .123 ..3.'],
      ['Бегущие шестнадцатые', 3, '1213 1213 1213 1232|1213 1213 1232 1...'],
    ],
  },
  {
    prefix: 'middle',
    patterns: [
      ['Четверти на два', 2, '1... 2... 1... 2...'],
      ['Восьмые на два', 2, '1.2. 1.2. 1.2. 1.2.'],
      ['Два с затактом', 2, '2.1. ..1. 2.1. ..11'],
      ['Пунктир на два', 2, '1..2 ..1. 1..2 ..1.'],
      ['Четверти на три', 3, '1... 2... 3... 2...'],
      ['Перебор на три', 3, '1... 2... 3... (123)...'],
      ['Восьмые на три', 3, '1.2. 3.2. 1.2. 3.2.'],
      ['Удар и ответ двумя', 3, '3.(12). 3.(12). 3.(12). 3.(12).'],
      ['Ответ большому', 3, '.... (13).2. 1... 2.1.'],
      ['Пунктир на три', 3, '1..2 ..3. 1..2 ..3.'],
      ['Синкопы на три', 3, '.1.. 2.3. .1.. 2.3.'],
      ['Ровные восьмые на четыре', 4, '1.3. 2.4. 1.3. 2.4.|1.3. 2.4. 1.3. (24)...'],
      ['Перебор на четыре', 4, '1... 2... 3... 4...|(1234)... .... (1234)... ....'],
      ['Перезвон на четыре', 4, '4.4. 3.3. 2.2. 1.1.|4.4. 3.3. 2.2. (1234)...'],
      ['Удар и ответ на четыре', 4, '1.(34). 2.(34). 1.(34). 2.(34).'],
      ['Пунктир на четыре', 4, '1..2 ..3. 4..2 ..3.'],
      ['Синкопы на четыре', 4, '.1.2 ..3. .1.4 ..3.'],
      ['Восьмые на пять', 5, '1.2. 3.4. 5.2. 3.4.|1.2. 3.4. 5.3. (15)...'],
      ['Восьмые на шесть', 6, '1.2. 3.4. 5.6. 3.4.|1.2. 3.4. (56).2. (13)...'],
      ['Восьмые на семь', 7, '1.2. 3.4. 5.6. 7.(12).|1.(34). 2.(56). 1.(34). (27).(13).'],
    ],
  },
  {
    prefix: 'big',
    patterns: [
      ['Благовест · целыми', 1, whole([1])],
      ['Благовест · половинами', 1, halves([[1, 1]])],
      ['Два колокола · целыми', 2, whole([1, 2])],
      ['Два колокола · половинами', 2, halves([[1, 2]])],
      ['Три колокола · целыми', 3, whole([1, 2, 1, 3])],
      ['Три колокола · половинами', 3, halves([[1, 2], [1, 3]])],
      ['Четыре колокола · целыми', 4, whole([1, 3, 2, 4])],
      ['Четыре колокола · половинами', 4, halves([[1, 2], [1, 3], [1, 2], [1, 4]])],
      ['Пять колоколов · целыми', 5, whole([1, 2, 1, 3, 1, 4, 1, 5])],
      ['Пять колоколов · половинами', 5, halves([[1, 2], [1, 3], [1, 4], [1, 5]])],
    ],
  },
];

export function composePatterns() {
  return GROUPS.flatMap(({ prefix, patterns }, group) =>
    patterns.map(([name, count, figure], i) => ({
      id: `${prefix}${i}`,
      name,
      group,
      count,
      length: PATTERN_BEATS,
      events: figureEvents(figure, LOOP_BARS),
    })));
}

// One pattern per block and one event per line: readable diffs, modest size.
export function patternsText(patterns = composePatterns()) {
  const record = ({ events, ...fields }) => {
    const head = Object.entries(fields).map(([k, v]) => `    ${JSON.stringify(k)}: ${JSON.stringify(v)},`);
    const lines = events.map((e) => `      ${JSON.stringify(e)}`).join(',\n');
    return `  {\n${head.join('\n')}\n    "events": [\n${lines}\n    ]\n  }`;
  };
  return `[\n${patterns.map(record).join(',\n')}\n]\n`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  writeFileSync(DATA_FILE, patternsText());
}
