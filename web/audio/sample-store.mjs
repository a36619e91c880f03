// The browser's store of the user's own bell samples: one database, opened once per page.
const DATABASE = 'bells-user-samples';
const STORE = 'samples';

export const NO_STORE = 'Хранилище сэмплов недоступно. Откройте программу вне приватного режима.';
export const OPEN_FAILED = 'Не удалось открыть хранилище сэмплов. Проверьте свободное место.';
export const TRANSACTION_FAILED = 'Не удалось сохранить или прочитать сэмпл. Проверьте свободное место и сохраните резервную копию набора.';

let opening = null;

function open(scope) {
  if (!scope.indexedDB) return Promise.reject(new Error(NO_STORE));
  return new Promise((resolve, reject) => {
    const request = scope.indexedDB.open(DATABASE, 1);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(STORE)) request.result.createObjectStore(STORE, { keyPath: 'id' });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(new Error(OPEN_FAILED));
    request.onblocked = () => reject(new Error(OPEN_FAILED));
  });
}

// "put" stores a record, "all" returns every record, anything else reads the record `value`.
// Settles when the transaction completes.
export async function sampleStore(method, value, scope = globalThis) {
  opening ??= open(scope);
  const database = await opening;
  return new Promise((resolve, reject) => {
    const transaction = database.transaction(STORE, method === 'put' ? 'readwrite' : 'readonly');
    const store = transaction.objectStore(STORE);
    const request = method === 'put' ? store.put(value) : method === 'all' ? store.getAll() : store.get(value);
    transaction.oncomplete = () => resolve(method === 'put' ? undefined : request.result);
    transaction.onerror = () => reject(new Error(TRANSACTION_FAILED));
    transaction.onabort = () => reject(new Error(TRANSACTION_FAILED));
  });
}
