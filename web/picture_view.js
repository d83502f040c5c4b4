// The picture panel's drawing: the picture enlarged, the selected wave's
// column framed, the From..To range marked above and below, and the line
// being drawn; and where on it a pointer is. It draws from the state only.
'use strict';

(function () {
  const K = (globalThis.Kolvane ??= {});
  const kRedrawn = ['picture', 'selected', 'range', 'line'];

  // The picture at one canvas pixel a picture pixel (also what Save PNG writes).
  function pictureCanvas(picture, columns, rows) {
    const canvas = document.createElement('canvas');
    canvas.width = columns;
    canvas.height = rows;
    const context = canvas.getContext('2d');
    const image = context.createImageData(columns, rows);
    for (let k = 0; k < columns * rows; ++k) {
      image.data.fill(picture[k], 4 * k, 4 * k + 3);
      image.data[4 * k + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    return canvas;
  }

  // Where an event is over `canvas`, as fractions 0..1 of its content box
  // (edges held: a stroke that leaves the canvas goes on along its edge).
  function fractionAt(canvas, event) {
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left - canvas.clientLeft) / canvas.clientWidth;
    const y = (event.clientY - box.top - canvas.clientTop) / canvas.clientHeight;
    return { x: Math.max(0, Math.min(1, x)), y: Math.max(0, Math.min(1, y)) };
  }

  // Draws `store`'s picture on `canvas` whenever it changes; the view's
  // pixelAt(event) says which picture pixel an event is over.
  function pictureView(canvas, store, E) {
    const columns = E.kColumns;
    const rows = E.kRows;
    const cell = canvas.width / columns;

    function draw(s) {
      const context = canvas.getContext('2d');
      context.imageSmoothingEnabled = false;
      context.drawImage(pictureCanvas(s.picture, columns, rows), 0, 0, columns * cell, rows * cell);
      const low = Math.min(s.range.from, s.range.to);
      const high = Math.max(s.range.from, s.range.to);
      context.fillStyle = 'rgba(42, 91, 215, 0.55)';
      context.fillRect(low * cell, 0, (high - low + 1) * cell, 3);
      context.fillRect(low * cell, rows * cell - 3, (high - low + 1) * cell, 3);
      context.strokeStyle = '#e0501b';
      context.lineWidth = 2;
      context.strokeRect(s.selected * cell + 1, 1, cell - 2, rows * cell - 2);
      if (s.line) {
        context.fillStyle = 'rgba(224, 80, 27, 0.6)';
        for (const { column, row } of E.linePixels(s.line.start, s.line.end)) {
          context.fillRect(column * cell, row * cell, cell, cell);
        }
      }
    }

    store.subscribe((s, changed) => {
      if (kRedrawn.some((f) => changed.has(f))) draw(s);
    });

    return {
      // The picture pixel under an event: column floor(x * columns), row floor(y * rows).
      pixelAt(event) {
        const { x, y } = fractionAt(canvas, event);
        return { column: Math.min(columns - 1, Math.floor(x * columns)), row: Math.min(rows - 1, Math.floor(y * rows)) };
      },
    };
  }

  K.pictureCanvas = pictureCanvas;
  K.fractionAt = fractionAt;
  K.pictureView = pictureView;
})();
