// The table in 3D: the 61 waves' periods as a waterfall, wave 0 in front at
// the bottom left and each later wave a step further back, up and to the
// right, so that the table's course from wave to wave reads as a surface.
// Each wave hides what lies behind it; the selected wave is drawn in the
// accent colour over the others (the others blue, paler with distance). A function of the periods only: it draws
// and keeps nothing.
'use strict';

(function () {
  const kWaves = 61;
  const kPeriod = 128;

  // The waterfall's geometry on a canvas of width x height pixels: where
  // wave j's zero line starts and how far a wave's values reach.
  function layout(width, height) {
    const margin = 8;
    const span = width * 0.68; // a wave's width
    const depthX = width - 2 * margin - span; // wave 60 lies this far right of wave 0
    const amplitude = height * 0.16;
    const depthY = height - 2 * margin - 2 * amplitude; // ... and this far up
    return {
      span,
      amplitude,
      x: (j) => margin + (depthX * j) / (kWaves - 1),
      zero: (j) => height - margin - amplitude - (depthY * j) / (kWaves - 1),
    };
  }

  // Colour of wave j: the page's blue in front, paler with distance, so
  // that the selected wave's orange stands out at any depth.
  function colourOf(j) {
    const far = j / (kWaves - 1);
    const mix = (near, away) => Math.round(near + (away - near) * far);
    return `rgb(${mix(42, 170)}, ${mix(91, 184)}, ${mix(215, 222)})`;
  }

  // Draws `periods` (61 * 128 values in -1..1, wave after wave) on `canvas`
  // with wave `selected` marked; `scale` is the canvas's pixels per CSS pixel.
  function draw(canvas, periods, selected, scale = 1) {
    const context = canvas.getContext('2d');
    const width = canvas.width / scale;
    const height = canvas.height / scale;
    context.setTransform(scale, 0, 0, scale, 0, 0);
    context.fillStyle = '#fff';
    context.fillRect(0, 0, width, height);
    const g = layout(width, height);
    const dx = g.span / (kPeriod - 1);
    const curve = (j) => {
      const left = g.x(j);
      const zero = g.zero(j);
      const at = j * kPeriod;
      const path = new Path2D();
      path.moveTo(left, zero - periods[at] * g.amplitude);
      for (let i = 1; i < kPeriod; ++i) path.lineTo(left + i * dx, zero - periods[at + i] * g.amplitude);
      return path;
    };
    context.lineJoin = 'round';
    for (let j = kWaves - 1; j >= 0; --j) {
      const left = g.x(j);
      const zero = g.zero(j);
      const line = curve(j);
      // The face under the curve, down to the lowest a wave reaches, hides the waves behind.
      const face = new Path2D(line);
      face.lineTo(left + g.span, zero + g.amplitude);
      face.lineTo(left, zero + g.amplitude);
      face.closePath();
      context.fillStyle = j === selected ? 'rgba(224, 80, 27, 0.10)' : 'rgba(255, 255, 255, 0.92)';
      context.fill(face);
      context.strokeStyle = j === selected ? '#e0501b' : colourOf(j);
      context.lineWidth = j === selected ? 2.5 : 1;
      context.stroke(line);
    }
    // The axes' names along the front and the side.
    context.fillStyle = '#5b6272';
    context.font = '11px system-ui, sans-serif';
    context.textBaseline = 'bottom';
    context.fillText('wave 0', g.x(0), height - 1);
    context.textAlign = 'right';
    context.fillText('wave 60', width - 4, g.zero(kWaves - 1) - g.amplitude - 2);
    context.textAlign = 'left';
  }

  globalThis.KolvaneTable3d = { draw, layout };
})();
