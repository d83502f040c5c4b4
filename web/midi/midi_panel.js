// The MIDI panel: the ports, access asked for with System Exclusive when
// first needed; Send dump sends the state's dump, Receive dump listens until
// a whole dump has come and makes its picture the state's, a damaged one not.
import * as M from './midi.js';
import { countWords, generationName } from '../state/names.js';
import { say } from '../views/speech_view.js';

const kNoMidi = 'save the dump (.syx) and send it with another program.';
const kNoWebMidi = `This browser has no Web MIDI: ${kNoMidi}`;

// `elements`: output, input (port lists), pause, send, receive, progress,
// cancel, status. `mayReplace(what)` asks before unsaved work is replaced.
// Returns { midiAccess }, the function that gives the page's MIDI access.
function midiPanel(elements, store, kolvane, mayReplace) {
  const el = elements;
  const midi = { access: null, job: null };

  // Shows `text`; says it too when it is an end (`spoken`), not a transfer's progress.
  function midiStatus(text, spoken = true) {
    el.status.textContent = text;
    if (spoken) say(store, text);
  }

  // The system's MIDI ports, with System Exclusive, asked for once; null
  // (and one line saying why) without Web MIDI or when refused.
  async function midiAccess() {
    if (midi.access) return midi.access;
    if (typeof navigator.requestMIDIAccess !== 'function') {
      midiStatus(kNoWebMidi);
      return null;
    }
    try {
      midi.access = await navigator.requestMIDIAccess({ sysex: true });
    } catch (error) {
      midiStatus(`MIDI access was refused (${error.message || error.name || error}): ${kNoMidi}`);
      return null;
    }
    midi.access.addEventListener('statechange', listPorts);
    listPorts();
    return midi.access;
  }

  function listPorts() {
    const access = midi.access;
    for (const [select, ports] of [[el.output, access.outputs], [el.input, access.inputs]]) {
      const chosen = select.value;
      select.replaceChildren();
      for (const port of ports.values()) {
        if (port.state === 'disconnected') continue;
        const option = document.createElement('option');
        option.value = port.id;
        option.textContent = port.name || port.id;
        select.append(option);
      }
      if (select.options.length === 0) {
        const none = document.createElement('option');
        none.value = '';
        none.textContent = '(no port)';
        select.append(none);
      }
      if ([...select.options].some((o) => o.value === chosen)) select.value = chosen;
    }
  }

  // The port chosen in `select` among `ports`, or null and a line saying why.
  function chosenPort(select, ports, what) {
    const port = ports.get(select.value);
    if (!port) midiStatus(`No MIDI ${what} port is connected: ${kNoMidi}`);
    return port || null;
  }

  function beginJob() {
    const job = new AbortController();
    midi.job = job;
    el.send.disabled = true;
    el.receive.disabled = true;
    el.cancel.disabled = false;
    el.progress.value = 0;
    return job;
  }

  function endJob() {
    midi.job = null;
    el.send.disabled = false;
    el.receive.disabled = false;
    el.cancel.disabled = true;
  }

  // Sends the current dump: its messages in order, the pause between them.
  async function sendDump() {
    const access = await midiAccess();
    if (!access) return;
    const output = chosenPort(el.output, access.outputs, 'output');
    if (!output) return;
    const messages = M.messagesOf(store.get().shown.dump);
    const pause = Math.max(0, Number(el.pause.value) || 0);
    const job = beginJob();
    let sent = 0;
    const name = output.name || output.id;
    const all = countWords(messages.length, 'message');
    midiStatus(`Sending ${all} to ${name} ...`, false);
    try {
      const done = await M.send(output, messages, pause, job.signal, (count, total) => {
        sent = count;
        el.progress.value = count / total;
      });
      midiStatus(done ? `Sent the dump to ${name}: ${all}.` : `Cancelled: ${sent} of ${all} sent to ${name}.`);
    } catch (error) {
      midiStatus(`Sending to ${name} failed after ${sent} of ${all}: ${error.message || error}`);
    } finally {
      endJob();
    }
  }

  // Listens on the chosen input until a whole dump of either generation has
  // come, then opens it as its picture; a damaged one is not opened.
  async function receiveDump() {
    if (!mayReplace('Receiving a dump')) return;
    const access = await midiAccess();
    if (!access) return;
    const input = chosenPort(el.input, access.inputs, 'input');
    if (!input) return;
    const name = input.name || input.id;
    const receiver = new M.Receiver(kolvane.readDump, store.sizes.largestDump);
    const job = beginJob();
    const listen = (event) => {
      const got = receiver.feed(event.data);
      if (got.total) el.progress.value = got.received / got.total;
      if (got.state === 'receiving') {
        const bytes = got.total ? `${got.received} of ${countWords(got.total, 'byte')}` : countWords(got.received, 'byte');
        midiStatus(`Receiving from ${name}: ${bytes} ...`, false);
      } else if (got.state === 'complete') {
        job.abort();
        const { generation } = kolvane.readDump(got.dump);
        store.take({
          picture: kolvane.pictureOf(got.dump), mode: store.sizes.modes.direct, generation,
          name: 'received', fileLabel: `received ${generationName(generation, store.sizes)}`, saved: false,
        });
        midiStatus(`Received a ${generationName(generation, store.sizes)} from ${name}.`);
      } else if (got.state === 'damaged') {
        job.abort();
        store.set({ message: `The dump received from ${name} is damaged and was not opened: ${got.error.message}` });
        midiStatus(`Received a damaged dump from ${name}.`);
      }
    };
    input.addEventListener('midimessage', listen);
    job.signal.addEventListener('abort', () => {
      input.removeEventListener('midimessage', listen);
      if (el.status.textContent.startsWith('Waiting') || el.status.textContent.startsWith('Receiving')) {
        midiStatus(`Stopped listening to ${name}.`);
      }
      endJob();
    }, { once: true });
    midiStatus(`Waiting for a dump from ${name} ...`);
  }

  el.send.addEventListener('click', sendDump);
  el.receive.addEventListener('click', receiveDump);
  el.cancel.addEventListener('click', () => midi.job?.abort());
  // Said at once when the browser cannot do MIDI at all; permission is
  // only asked for when the user first sends or receives.
  if (typeof navigator.requestMIDIAccess !== 'function') midiStatus(kNoWebMidi, false);
  return { midiAccess };
}

export { midiPanel };
