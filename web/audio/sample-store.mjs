// The browser's store of the user's own bell samples: one database, opened once per page.
import { packedSampleIds } from '../model/packed-samples.mjs';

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
    transaction.oncomplete = () => resolve(method === 'put' ? undefined : request.result);
    transaction.onerror = () => reject(new Error(TRANSACTION_FAILED));
    transaction.onabort = () => reject(new Error(TRANSACTION_FAILED));
    let request;
    try {
      request = method === 'put' ? store.put(value) : method === 'all' ? store.getAll() : store.get(value);
    } catch {
      // A request refused outright (a value the store cannot take) ends the transaction too.
      transaction.abort();
    }
  });
}

// The stored records of a sound set's custom samples by id, the samples as Float32Arrays;
// ids the store lacks are left out.
export async function storedSampleRecords(set) {
  const records = new Map();
  for (const id of packedSampleIds(set)) {
    const record = await sampleStore('get', id);
    if (record) records.set(id, { ...record, pcm: record.pcm instanceof Float32Array ? record.pcm : new Float32Array(record.pcm) });
  }
  return records;
}

// Stores, in one transaction, each record whose id the store lacks; records it holds stay as
// they are. A failure stores none of them.
export async function storeMissingSamples(records, scope = globalThis) {
  if (records.length === 0) return;
  opening ??= open(scope);
  const database = await opening;
  return new Promise((resolve, reject) => {
    const transaction = database.transaction(STORE, 'readwrite');
    const store = transaction.objectStore(STORE);
    for (const record of records) {
      store.getKey(record.id).onsuccess = (event) => {
        try {
          if (event.target.result === undefined) store.put(record);
        } catch {
          transaction.abort();
        }
      };
    }
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(new Error(TRANSACTION_FAILED));
    transaction.onabort = () => reject(new Error(TRANSACTION_FAILED));
  });
}
