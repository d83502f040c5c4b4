// The page's wiring: it starts kolvane.js, makes the state, finds each
// panel's elements and hands them to the module that owns them. Every
// module changes the state or listens to it (state/state.js); none reaches into
// another's elements. Every conversion, dump reading, picture of a dump,
// check report and wave period, and every wavetable imported or exported
// and image made a picture, comes from kolvane.js, the converters' and
// kolview's own C++.
import { starting } from './start.js';
import { checkView } from '../views/check_view.js';
import { modeNotes } from '../views/mode_notes.js';
import { files } from '../files/files.js';
import { recordingPanel } from '../files/recording.js';
import { controls } from '../input/controls.js';
import { input } from '../input/input.js';
import { keysHelp } from '../input/keys_help.js';
import { pictureGrid } from '../input/picture_grid.js';
import { waveSliders } from '../input/wave_sliders.js';
import { libraryPanel } from '../library/library_panel.js';
import { openLibrary } from '../library/library.js';
import { recoverPanel } from '../library/recover_panel.js';
import { storage as keepWork } from '../library/storage.js';
import { midiPanel } from '../midi/midi_panel.js';
import { keyframesPanel } from '../shaping/keyframes.js';
import { toolsPanel } from '../shaping/tools.js';
import { soundPanel } from '../sound/sound.js';
import { voicePanel } from '../sound/voice_panel.js';
import { makeEditor } from '../state/editor.js';
import { createState } from '../state/state.js';
import { look } from '../views/look.js';
import { pictureView } from '../views/picture_view.js';
import { speechView } from '../views/speech_view.js';
import { statusView } from '../views/status_view.js';
import { tableViews } from '../views/table_views.js';
import { waveView } from '../views/wave_view.js';
import { wavesView } from '../views/waves_view.js';

const element = (id) => document.getElementById(id);
const all = (selector) => [...document.querySelectorAll(selector)];

// The library's database opens while the converter starts.
const opening = openLibrary();
opening.catch(() => {});

function start(kolvane) {
  const store = createState(kolvane);
  const E = makeEditor(store.sizes);
  // Asks before `what` replaces work that has not been saved.
  const mayReplace = (what) => !store.get().unsaved ||
    window.confirm(`${what} replaces the picture, which has changes that are not saved. Go on?`);

  // The look and the live region first: the views draw with the one, and
  // every module may speak in the other.
  look(element('look'), store);
  speechView(element('spoken'), store);
  const views = {
    picture: pictureView({
      canvas: element('picture'), marks: element('picture-marks'), displays: all('input[name="display"]'),
    }, store, E),
    wave: waveView({
      editor: element('editor'), caption: element('editor-caption'), period: element('period'),
      number: element('wave-number'), position: element('position'), levels: element('editor-levels'),
      indices: element('editor-indices'), readout: element('readout'),
    }, store, E),
    waves: wavesView(element('waves'), store),
  };
  statusView({
    fileName: element('file-name'), message: element('message'), status: element('status'),
  }, store);
  modeNotes({ note: element('mode-note'), figure: element('mode-figure') }, store);
  checkView({
    verdict: element('check-verdict'), clipped: element('check-clipped'),
    waves: element('check-waves').tBodies[0], report: element('report'),
  }, store);
  controls({
    modes: all('input[name="mode"]'), generations: all('input[name="generation"]'),
    tools: all('input[name="tool"]'), level: element('level'), levelValue: element('level-value'),
    levelSwatch: element('level-swatch'), grid: element('grid'), gridSteps: element('grid-steps'), from: element('from'), to: element('to'),
    rangeNote: element('range-note'),
    copy: element('copy'), interpolate: element('interpolate'), invert: element('invert'),
    clear: element('clear'), undo: element('undo'), redo: element('redo'),
  }, store, kolvane, mayReplace);
  const tools = toolsPanel(element('tools-panel'), store, kolvane, mayReplace);
  keyframesPanel(element('keyframes'), store, kolvane);
  input({ picture: element('picture'), editor: element('editor'), waves: element('waves') }, views, store, E);
  pictureGrid({ canvas: element('picture'), mark: element('cell-mark'), field: element('cell-level') }, store, E,
    views.picture);
  waveSliders(element('editor-sliders'), store, E);
  keysHelp({ dialog: element('keys-dialog'), open: element('keys-open'), close: element('keys-close') });
  soundPanel({
    play: element('play'), volume: element('volume'), octave: element('octave'), hear: element('hear'),
    hearChoices: all('input[name="hear"]'), asStored: element('as-stored'),
  }, store, kolvane);
  const library = libraryPanel({
    add: element('library-add'), save: element('library-save'), copyLink: element('copy-link'),
    link: element('link'), list: element('library-list'), status: element('library-status'),
  }, store, kolvane, mayReplace);
  const recording = recordingPanel({
    open: element('open-recording'), panel: element('recording-panel'), name: element('recording-name'),
    progress: element('recording-progress'), overview: element('recording-overview'),
    from: element('recording-from-handle'), to: element('recording-to-handle'), fromInput: element('recording-from'),
    toInput: element('recording-to'), pitchInput: element('recording-given-pitch'),
    pitchLine: element('recording-pitch'), preview: element('recording-preview'), report: element('recording-report'),
    make: element('recording-make'), close: element('recording-close'), level: element('table-level'),
  }, store, kolvane, mayReplace);
  files({
    open: element('open'), tableLevel: element('table-level'), frameSize: element('frame-size'),
    saveDump: element('save-dump'), savePicture: element('save-picture'), savePng: element('save-png'),
    saveWav: element('save-wav'), saveWt: element('save-wt'),
  }, store, kolvane, mayReplace, library, recording.open);
  const midi = midiPanel({
    output: element('output'), input: element('input'), pause: element('pause'), send: element('send'),
    receive: element('receive'), progress: element('progress'), cancel: element('cancel'),
    status: element('midi-status'),
  }, store, kolvane, mayReplace);

  tableViews({
    table3d: element('table3d'), spectrum: element('spectrum'), spectrumWave: element('spectrum-wave'),
  }, store, kolvane);
  voicePanel({
    attack: element('attack'), attackValue: element('attack-value'), release: element('release'),
    releaseValue: element('release-value'), decay: element('decay'), decayValue: element('decay-value'),
    sustain: element('sustain'), sustainValue: element('sustain-value'), cutoff: element('cutoff'),
    cutoffValue: element('cutoff-value'), resonance: element('resonance'),
    resonanceValue: element('resonance-value'), envAmount: element('env-amount'),
    envAmountValue: element('env-amount-value'), lfoRate: element('lfo-rate'), lfoRateValue: element('lfo-rate-value'),
    lfoDepth: element('lfo-depth'), lfoDepthValue: element('lfo-depth-value'), wheel: element('wheel'),
    wheelValue: element('wheel-value'), noteInput: element('note-input'), keyboard: element('keyboard'),
  }, store, midi.midiAccess);
  const storage = keepWork(store);
  if (!storage.restore()) {
    store.announceAll();
    if (storage.firstVisit()) tools.welcome();
  }
  storage.start();
  recoverPanel({ panel: element('recover-panel'), list: element('recover-list') }, store, storage, mayReplace);
  // Ready once the library is read and the table of a link opened.
  library.start(opening).finally(() => { document.body.dataset.ready = 'true'; });
}

starting.then(start, (error) => {
  element('open').disabled = true;
  element('message').textContent = `The converter could not start: ${error.message || error}`;
  element('message').hidden = false;
});
