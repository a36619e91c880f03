// Saving the files the application produces: the names they are saved under and the way each
// host offers to keep them.
export { DEFAULT_FILE_NAME, downloadName } from './file-names.mjs';
export { createFileSaving } from './save-file.mjs';
