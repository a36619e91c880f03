// Start-up of the page: the stored state is already loaded by state.mjs; this wires the
// frame, draws the first page, loads the data files and starts the heartbeat.
import './bell-controls.mjs';
import { DATA_FAILED_MESSAGE, loadData } from './data.mjs';
import { setUpDialog } from './dialog.mjs';
import { listen } from './events.mjs';
import { setUpFrame } from './frame.mjs';
import { startHeartbeat } from './host.mjs';
import { markupText } from './html.mjs';
import { languageOptions } from './localization.mjs';
import { message } from './message.mjs';
import { listenForPreviousVersion } from './previous-version.mjs';
import { render } from './render.mjs';
import './score-controls.mjs';
import './training-actions.mjs';
import { setUpTransport } from './transport-bar.mjs';

startHeartbeat();
document.getElementById('language').innerHTML = markupText(languageOptions());
setUpDialog();
listen();
setUpFrame();
listenForPreviousVersion();
setUpTransport();
render();

loadData().then((loaded) => {
  render();
  if (!loaded) message(DATA_FAILED_MESSAGE, true);
  document.documentElement.dataset.ready = 'true';
});
