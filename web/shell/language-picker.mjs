// The header's language picker: the start-up language and the switch.
import { markupText } from './html.mjs';
import { changeLanguage, currentLanguage, languageOptions } from './localization.mjs';

// `render` draws the page in the language just applied.
export function setUpLanguage({ persist, render }) {
  const picker = document.getElementById('language');
  picker.innerHTML = markupText(languageOptions());
  picker.value = currentLanguage();
  changeLanguage(currentLanguage())
    .catch(() => changeLanguage('ru'))
    .finally(() => {
      picker.value = currentLanguage();
      render();
    });
  picker.addEventListener('change', () => {
    changeLanguage(picker.value).then(() => {
      persist();
      render();
    }, () => {
      // The dictionary could not be loaded: the language stays, silently.
      picker.value = currentLanguage();
    });
  });
}
