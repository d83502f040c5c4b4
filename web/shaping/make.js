// The panels' elements, each made in one call from its tag, attributes and
// children: the Tools and the keyframes build their controls with it.

// An element `tag` with `attributes` (`text` its text; a value true an
// attribute with no value, false none) and `children` appended.
export function make(tag, attributes = {}, children = []) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'text') node.textContent = value;
    else if (value !== false) node.setAttribute(name, value === true ? '' : value);
  }
  for (const child of children) node.append(child);
  return node;
}
