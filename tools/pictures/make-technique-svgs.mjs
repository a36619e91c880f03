// Writes one SVG per technique frame, group and look into the given folder:
// <look prefix><group prefix>_<frame>.svg, frame 0 at rest and frame k striking the k-th
// position from the left.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { paintScene } from './paint-scene.mjs';
import { GROUPS, positions, sceneLayout } from './scene-layout.mjs';
import { STYLES } from './styles.mjs';

export function techniqueFrames() {
  return STYLES.flatMap((style) => GROUPS.flatMap((group) =>
    Array.from({ length: positions(group) + 1 }, (_, frame) => ({
      name: `${style.prefix}${group.prefix}_${frame}`,
      svg: paintScene(sceneLayout(group, frame), style),
    }))));
}

// "--list" prints the file names the build should expect, one a line.
const [target] = process.argv.slice(2);
if (!target) {
  console.error('usage: node make-technique-svgs.mjs <output folder> | --list');
  process.exit(2);
}
if (target === '--list') {
  console.log(techniqueFrames().map(({ name }) => name).join('\n'));
} else {
  mkdirSync(target, { recursive: true });
  for (const { name, svg } of techniqueFrames()) writeFileSync(join(target, `${name}.svg`), svg);
}
