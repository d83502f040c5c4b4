// The work left behind: when the page opens, the works not saved that
// tabs now gone left in the browser (storage.js), each shown with its
// name, when it was last changed and a small picture, to recover in this
// tab or discard. The panel is hidden while there is none.
import { pictureCanvas } from '../views/picture_view.js';

// `elements`: panel (the section, hidden while empty) and list (its ul).
// `storage` is storage.js's; `mayReplace(what)` asks before unsaved work
// is replaced.
function recoverPanel({ panel, list }, store, storage, mayReplace) {
  const { waveCount, samplesPerWave } = store.sizes;

  function item(work) {
    const li = document.createElement('li');
    li.className = 'recover-item';
    const picture = pictureCanvas(work.current.picture, waveCount, samplesPerWave);
    picture.className = 'recover-picture';
    picture.setAttribute('role', 'img');
    picture.setAttribute('aria-label', `The picture of ${work.name}`);
    const when = new Date(work.time);
    const text = document.createElement('span');
    text.className = 'recover-name';
    text.textContent = work.time ? `${work.name}, last changed ${when.toLocaleString()}` : work.name;
    const button = (label, action) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.setAttribute('aria-label', `${label} ${work.name}`);
      b.addEventListener('click', () => {
        if (action() === false) return;
        li.remove();
        panel.hidden = list.children.length === 0;
      });
      return b;
    };
    li.append(picture, text,
      button('Recover', () => mayReplace(`Recovering ${work.name}`) && storage.recover(work.key)),
      button('Discard', () => storage.discard(work.key)));
    return li;
  }

  const works = storage.unsavedLeft();
  list.replaceChildren(...works.map(item));
  panel.hidden = works.length === 0;
}

export { recoverPanel };
