import { startHeartbeat } from './host.mjs';

startHeartbeat();

document.getElementById('status').textContent = 'Приложение готовится к работе.';
document.documentElement.dataset.ready = 'true';
