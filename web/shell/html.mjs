// The one way page code builds markup: `html` escapes every interpolated value unless the
// value is itself markup from `html` or explicitly marked with `trusted`.

class Markup {
  constructor(text) { this.text = text; }
  toString() { return this.text; }
}

const ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function escapeHtml(value) {
  return String(value ?? '').replace(/[&<>"']/g, (char) => ENTITIES[char]);
}

// For markup the application itself holds (never for text from files or the user).
export function trusted(text) {
  return new Markup(String(text));
}

function part(value) {
  if (value instanceof Markup) return value.text;
  if (Array.isArray(value)) return value.map(part).join('');
  if (value === null || value === undefined || value === false) return '';
  return escapeHtml(value);
}

export function html(strings, ...values) {
  let text = strings[0];
  values.forEach((value, i) => { text += part(value) + strings[i + 1]; });
  return new Markup(text);
}

// What may go into innerHTML: markup as it is, anything else as escaped text.
export function markupText(value) {
  return value instanceof Markup ? value.text : escapeHtml(value);
}

// Picker options from [value, label] pairs; loose comparison so 3 selects "3". Values in
// `unavailable` are shown disabled, with `why` as their tooltip.
export function options(pairs, current, { unavailable = [], why = '' } = {}) {
  const disabled = (value) => (unavailable.includes(value) ? html` disabled title="${why}"` : '');
  return html`${pairs.map(([value, label]) => html`<option value="${value}"${value == current ? trusted(' selected') : ''}${disabled(value)}>${label}</option>`)}`;
}
