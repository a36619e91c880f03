// What the now-playing panel says: the status, the title and the detail line. Pure.
import { groupCounts, groups } from '../bell-groups.mjs';

// [panel state, status text].
export function playbackStatus({ recording, playing, paused }) {
  if (recording) return ['recording', 'Идёт запись'];
  if (playing) return ['playing', 'Сейчас звучит'];
  if (paused) return ['paused', 'Пауза'];
  return ['ready', 'Выбрано'];
}

// A take of a running playlist shows its place in the list ("3 из 19").
export function playbackTitle({ recording, playing, playlist = [], playlistIndex = 0 }, take) {
  if (recording && !playing) return 'Ручной звон';
  if (!take) return 'Учебные рисунки';
  const name = take.title || take.name || 'Мой звон';
  return playlist.length > 0 ? `${name} · ${playlistIndex + 1} из ${playlist.length}` : name;
}

// Each group's pattern (the sounding one while playing, else the selected one), or "выкл."
// for a group that is off or has no bells; nothing over a take or a manual recording.
// `patternName(id)` is the name of a pattern, or null when there is none.
export function playbackDetail({ recording, playing, active }, take, { config, selected }, patternName) {
  if (take || (recording && !playing)) return '';
  const counts = groupCounts(config.assign);
  return groups.map((name, g) => {
    if (!config.enabled[g] || counts[g] === 0) return `${name}: выкл.`;
    return `${name}: ${patternName(playing ? active[g] : selected[g]) ?? 'Выбрать'}`;
  }).join(' · ');
}
