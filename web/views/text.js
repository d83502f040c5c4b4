// Text written into an element only where it changed: writing the same text
// again replaces the element's text node, which the browser lays out again
// (an edit's step writes many lines that seldom change).

// Sets `element`'s text to `text` unless it is that already.
export function writeText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}
