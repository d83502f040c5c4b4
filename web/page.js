// The page's wiring: it starts kolvane.js, makes the state, finds each
// panel's elements and hands them to the module that owns them. Every
// module changes the state or listens to it (state.js); none reaches into
// another's elements. Every conversion, dump reading, picture of a dump,
// check report and wave period, and every wavetable imported or exported
// and image made a picture, comes from kolvane.js, the converters' and
// kolview's own C++.
'use strict';

(function () {
  const K = globalThis.Kolvane;
  const element = (id) => document.getElementById(id);
  const all = (selector) => [...document.querySelectorAll(selector)];

  // The library's database opens while the converter starts.
  const opening = K.library.openLibrary();
  opening.catch(() => {});

  function start(kolvane) {
    const store = K.createState(kolvane);
    const E = K.makeEditor(store.sizes);
    // Asks before `what` replaces work that has not been saved.
    const mayReplace = (what) => !store.get().unsaved ||
      window.confirm(`${what} replaces the picture, which has changes that are not saved. Go on?`);

    const views = {
      picture: K.pictureView({
        canvas: element('picture'), marks: element('picture-marks'), displays: all('input[name="display"]'),
      }, store, E),
      wave: K.waveView({
        editor: element('editor'), caption: element('editor-caption'), period: element('period'),
        number: element('wave-number'), position: element('position'), levels: element('editor-levels'),
        indices: element('editor-indices'), readout: element('readout'),
      }, store, E),
      waves: K.wavesView(element('waves'), store),
    };
    K.statusView({
      fileName: element('file-name'), message: element('message'), status: element('status'),
    }, store);
    K.checkView({
      verdict: element('check-verdict'), clipped: element('check-clipped'),
      waves: element('check-waves').tBodies[0], report: element('report'),
    }, store);
    K.controls({
      modes: all('input[name="mode"]'), generations: all('input[name="generation"]'),
      tools: all('input[name="tool"]'), level: element('level'), levelValue: element('level-value'),
      levelSwatch: element('level-swatch'), from: element('from'), to: element('to'),
      copy: element('copy'), interpolate: element('interpolate'), invert: element('invert'),
      clear: element('clear'), undo: element('undo'), redo: element('redo'),
    }, store, E, mayReplace);
    K.toolsPanel(element('tools-panel'), store, kolvane);
    K.input({ picture: element('picture'), editor: element('editor'), waves: element('waves') }, views, store, E);
    K.soundPanel({
      play: element('play'), volume: element('volume'), octave: element('octave'), hear: element('hear'),
      hearChoices: all('input[name="hear"]'),
    }, store, kolvane);
    const library = K.libraryPanel({
      add: element('library-add'), save: element('library-save'), copyLink: element('copy-link'),
      link: element('link'), list: element('library-list'), status: element('library-status'),
    }, store, kolvane, mayReplace);
    K.files({
      open: element('open'), tableLevel: element('table-level'), frameSize: element('frame-size'),
      saveDump: element('save-dump'), savePicture: element('save-picture'), savePng: element('save-png'),
      saveWav: element('save-wav'), saveWt: element('save-wt'),
    }, store, kolvane, mayReplace, library);
    const midi = K.midiPanel({
      output: element('output'), input: element('input'), pause: element('pause'), send: element('send'),
      receive: element('receive'), progress: element('progress'), cancel: element('cancel'),
      status: element('midi-status'),
    }, store, kolvane, mayReplace);

    K.tableViews({
      table3d: element('table3d'), spectrum: element('spectrum'), spectrumWave: element('spectrum-wave'),
    }, store, kolvane);
    K.voicePanel({
      attack: element('attack'), attackValue: element('attack-value'), release: element('release'),
      releaseValue: element('release-value'), lfoRate: element('lfo-rate'), lfoRateValue: element('lfo-rate-value'),
      lfoDepth: element('lfo-depth'), lfoDepthValue: element('lfo-depth-value'), wheel: element('wheel'),
      wheelValue: element('wheel-value'), noteInput: element('note-input'), keyboard: element('keyboard'),
    }, store, midi.midiAccess);
    const storage = K.storage(store, E);
    if (!storage.restore()) store.announceAll();
    storage.start();
    // Ready once the library is read and the table of a link opened.
    library.start(opening).finally(() => { document.body.dataset.ready = 'true'; });
  }

  (K.starting ?? createKolvane()).then(start, (error) => {
    element('open').disabled = true;
    element('message').textContent = `The converter could not start: ${error.message || error}`;
    element('message').hidden = false;
  });
})();
