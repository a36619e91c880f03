// Listeners of the fixed frame: the space kept free for the transport bar, the scroll
// position of the current page, a hidden page, and telephone links on desktops.
import { pauseAudioElements } from './audio-elements.mjs';
import { dialog } from './dialog.mjs';
import { dialingDevice } from './host.mjs';
import { html } from './html.mjs';
import { message } from './message.mjs';

const TRANSPORT_MARGIN_PX = 48;

function keepTransportSpace() {
  const bar = document.getElementById('transport');
  // The layout height, not the drawn one: the variable is read inside the zoomed body.
  const update = () => {
    const height = bar.offsetHeight;
    if (height) document.documentElement.style.setProperty('--transport-space', `${height + TRANSPORT_MARGIN_PX}px`);
  };
  update();
  window.addEventListener('resize', update);
  new ResizeObserver(update).observe(bar);
}

function pauseWhenHidden() {
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) pauseAudioElements();
  });
}

// On a desktop a telephone number is copied instead of dialled.
async function copyNumber(link) {
  const number = link.textContent.trim() || link.getAttribute('href').replace(/^tel:/i, '');
  try {
    await navigator.clipboard.writeText(number);
    message('Номер телефона скопирован.');
  } catch {
    dialog(html`<h2>Телефон</h2><p class="phone-number" data-original>${number}</p><p>Выделите и скопируйте номер телефона.</p>`);
  }
}

function copyTelephoneLinks() {
  document.addEventListener('click', (event) => {
    const link = event.target.closest?.('a[href^="tel:" i]');
    if (!link || dialingDevice()) return;
    event.preventDefault();
    copyNumber(link);
  });
}

// `history` is the page history whose current route follows the window's scroll.
export function listenToFrame({ history }) {
  keepTransportSpace();
  window.addEventListener('scroll', () => history.rememberScroll(window.scrollY), { passive: true });
  pauseWhenHidden();
  copyTelephoneLinks();
}
