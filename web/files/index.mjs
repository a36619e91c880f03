// Saving the files the application produces: the names they are saved under.
export { DEFAULT_FILE_NAME, downloadName } from './file-names.mjs';
