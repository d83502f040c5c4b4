// The waves panel's drawing: the dump's waves in reading order, each one
// full period with its dashed zero line, its number and a colour from blue
// (the first) to red (the last), the selected one framed; and which wave a
// point on it is. The look of `kolview plot` (view/plot.cc): its colours,
// eight cells to a row of its proportions when there is room. It draws from
// the state only, again when its width changes.
'use strict';

(function () {
  const K = (globalThis.Kolvane ??= {});

  function wavesView(canvas, store) {
    const { waveCount, periodSamples } = store.sizes;
    let layout = null;
    // The width the canvas is laid out at, from the observer below (null
    // until it first reports, before the page is first shown): read here,
    // it would make every edit work the layout out again.
    let laidOut = null;

    // kolview plot's colour of wave j: blue for the first through violet to
    // red for the last.
    function colour(j) {
      const t = Math.floor((j * 255) / (waveCount - 1));
      return `rgb(${30 + Math.floor((t * 190) / 255)}, 40, ${200 - Math.floor((t * 170) / 255)})`;
    }

    const colours = Array.from({ length: waveCount }, (_, j) => colour(j));

    function draw(s) {
      if (laidOut === null) return;
      const width = Math.max(240, laidOut);
      const columns = Math.max(4, Math.min(8, Math.floor(width / 72)));
      const cell = width / columns;
      const cellHeight = Math.round((cell * 96) / 144); // kolview plot's cell: 144 by 96
      const rows = Math.ceil(waveCount / columns);
      const height = rows * cellHeight;
      const scale = window.devicePixelRatio || 1;
      if (canvas.width !== Math.round(width * scale) || canvas.height !== Math.round(height * scale)) {
        canvas.width = Math.round(width * scale);
        canvas.height = Math.round(height * scale);
        canvas.style.height = `${height}px`;
      }
      if (!layout || layout.width !== width || layout.scale !== scale) {
        layout = { width, scale, columns, cell, cellHeight, cells: cellsOf(width, height, scale, columns, cell, cellHeight) };
      }
      const context = canvas.getContext('2d');
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.drawImage(layout.cells, 0, 0);
      if (!s.shown) return;
      context.setTransform(scale, 0, 0, scale, 0, 0);
      const periods = s.shown.periods;
      const half = (cellHeight - 20) / 2;
      context.lineWidth = 2;
      for (let j = 0; j < waveCount; ++j) {
        const x = (j % columns) * cell;
        const y = Math.floor(j / columns) * cellHeight;
        const left = x + 6;
        const span = cell - 12;
        const zero = y + 14 + half;
        context.strokeStyle = colours[j];
        context.beginPath();
        for (let i = 0; i < periodSamples; ++i) {
          const px = left + (span * i) / (periodSamples - 1);
          const py = zero - periods[j * periodSamples + i] * half;
          if (i === 0) context.moveTo(px, py);
          else context.lineTo(px, py);
        }
        context.stroke();
      }
      const x = (s.selected % columns) * cell;
      const y = Math.floor(s.selected / columns) * cellHeight;
      context.strokeStyle = '#e0501b';
      context.strokeRect(x + 2.5, y + 2.5, cell - 5, cellHeight - 5);
    }

    // What every drawing shares, drawn once for each width: each wave's
    // cell with its frame, its dashed zero line and its number.
    function cellsOf(width, height, scale, columns, cell, cellHeight) {
      const cells = document.createElement('canvas');
      cells.width = Math.round(width * scale);
      cells.height = Math.round(height * scale);
      const context = cells.getContext('2d');
      context.setTransform(scale, 0, 0, scale, 0, 0);
      context.fillStyle = '#fff';
      context.fillRect(0, 0, width, height);
      context.font = '10px system-ui, sans-serif';
      context.textBaseline = 'top';
      context.lineWidth = 1;
      const half = (cellHeight - 20) / 2;
      for (let j = 0; j < waveCount; ++j) {
        const x = (j % columns) * cell;
        const y = Math.floor(j / columns) * cellHeight;
        const zero = Math.round(y + 14 + half) + 0.5;
        context.fillStyle = '#f6f7fa';
        context.fillRect(x + 2, y + 2, cell - 4, cellHeight - 4);
        context.strokeStyle = '#cdd0d8';
        context.strokeRect(x + 2.5, y + 2.5, cell - 5, cellHeight - 5);
        context.strokeStyle = '#969aa5';
        context.setLineDash([2, 2]);
        context.beginPath();
        context.moveTo(x + 6, zero);
        context.lineTo(x + cell - 6, zero);
        context.stroke();
        context.setLineDash([]);
        context.fillStyle = '#3c4048';
        context.fillText(String(j), x + 6, y + 4);
      }
      return cells;
    }

    store.subscribe((s, changed) => {
      if (changed.has('shown') || changed.has('selected')) draw(s);
    });
    new ResizeObserver((entries) => {
      laidOut = entries.at(-1).contentRect.width;
      draw(store.get());
    }).observe(canvas);

    return {
      // The wave under an event, or -1.
      waveAt(event) {
        if (!layout) return -1;
        const box = canvas.getBoundingClientRect();
        const x = event.clientX - box.left - canvas.clientLeft;
        const y = event.clientY - box.top - canvas.clientTop;
        const j = Math.floor(y / layout.cellHeight) * layout.columns + Math.floor(x / layout.cell);
        return j >= 0 && j < waveCount ? j : -1;
      },
    };
  }

  K.wavesView = wavesView;
})();
