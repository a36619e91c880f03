// The page's audio elements (narration, reference recordings) are paused together whenever
// the page changes or the bells take over.
export function pauseAudioElements(root = document) {
  for (const audio of root.querySelectorAll('audio')) audio.pause();
}
