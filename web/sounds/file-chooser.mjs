// The browser's file chooser for one file of the types `accept` names: resolves with the file,
// or with nothing when the user picks none (browsers that report a cancel).
export function chooseFile(accept) {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = accept;
    input.addEventListener('change', () => resolve(input.files[0]));
    input.addEventListener('cancel', () => resolve(undefined));
    input.click();
  });
}
