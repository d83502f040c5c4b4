// The Keys panel: every key of the page, in a dialog that the Keys button
// or ? (from anywhere outside a text field) opens. The focus moves into it
// and, when it closes (Close, Escape), back to where it was.
import { typingIn } from './input.js';

// `elements`: dialog (the panel), open (the Keys button), close (its Close button).
function keysHelp({ dialog, open, close }) {
  let back = null; // the element focused before the panel opened
  function show() {
    if (dialog.open) return;
    back = document.activeElement;
    dialog.showModal();
    close.focus();
  }
  open.addEventListener('click', show);
  close.addEventListener('click', () => dialog.close());
  // (Where the browser gives the focus back itself, or the focus has
  // moved on since, it stays where it is.)
  dialog.addEventListener('close', () => {
    const lost = document.activeElement === document.body || dialog.contains(document.activeElement);
    if (lost && back && back.isConnected && typeof back.focus === 'function') back.focus();
    back = null;
  });
  document.addEventListener('keydown', (event) => {
    if (event.key !== '?' || event.ctrlKey || event.altKey || event.metaKey || typingIn(event.target)) return;
    event.preventDefault();
    show();
  });
}

export { keysHelp };
