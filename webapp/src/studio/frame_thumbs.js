// Sprite-frame thumbnails for the inspector's frame picker: a small box showing a frame's
// rectangle of its image (CSS background-image, scaled and shifted so only the rectangle shows),
// and a grid of every loaded frame, each with its thumbnail and name, that opens under the
// picker and writes the frame clicked. The frames are cc.assetManager.spriteFrames(): name,
// image (page-relative file), imageWidth/imageHeight and rect {x, y, width, height}, y down. A
// rotated frame shows its rectangle as stored in the image, unturned.
System.register(['./dom.js'], function (_export) {
  "use strict";

  var el;
  var GRID_HEIGHT = 320;  // px, the grid's max-height in studio.css

  /** A `size`-pixel box showing the frame's rectangle, aspect kept; empty for no frame. */
  function thumbnail(frame, size) {
    var box = el('span', 'studio-thumb');
    box.style.width = box.style.height = size + 'px';
    var inner = el('span', 'studio-thumb-image');
    box.appendChild(inner);
    paint(inner, frame, size);
    return box;
  }

  function paint(inner, frame, size) {
    var r = frame && frame.rect;
    if (!frame || !frame.image || !r || !(r.width > 0) || !(r.height > 0)) {
      inner.style.backgroundImage = '';
      inner.style.width = inner.style.height = '0px';
      return;
    }
    var s = size / Math.max(r.width, r.height);
    inner.style.width = r.width * s + 'px';
    inner.style.height = r.height * s + 'px';
    inner.style.backgroundImage = 'url("' + encodeURI(frame.image) + '")';
    inner.style.backgroundSize = frame.imageWidth * s + 'px ' + frame.imageHeight * s + 'px';
    inner.style.backgroundPosition = -r.x * s + 'px ' + -r.y * s + 'px';
  }

  /** Shows `frame` in a box made by thumbnail(). */
  function repaint(box, frame) {
    paint(box.firstChild, frame, parseFloat(box.style.width));
  }

  /**
   * A grid of all `frames` under `anchor`; `choose(name)` is called with the one clicked. Escape,
   * a click outside or a second open closes it.
   */
  function openGrid(anchor, frames, current, choose) {
    var open = document.querySelector('.studio-frame-grid');
    if (open) { open.close(); if (open.anchor === anchor) return null; }
    var grid = el('div', 'studio-frame-grid');
    grid.setAttribute('role', 'listbox');
    grid.anchor = anchor;
    frames.forEach(function (f) {
      var cell = el('button', 'studio-frame-cell');
      cell.type = 'button';
      cell.setAttribute('role', 'option');
      cell.dataset.frame = f.name;
      cell.title = f.name + ' (' + f.width + ' × ' + f.height + ')';
      if (f.name === current) cell.classList.add('selected');
      cell.appendChild(thumbnail(f, 48));
      cell.appendChild(el('span', 'studio-frame-name', f.name));
      cell.addEventListener('click', function () { grid.close(); choose(f.name); });
      grid.appendChild(cell);
    });
    var at = anchor.getBoundingClientRect();
    grid.style.left = Math.max(4, Math.min(at.left, window.innerWidth - 300)) + 'px';
    // Under the picker, moved up as far as it needs to stay in the window.
    grid.style.top = Math.max(4, Math.min(at.bottom + 2, window.innerHeight - GRID_HEIGHT - 4)) + 'px';
    function outside(e) { if (!grid.contains(e.target) && e.target !== anchor) grid.close(); }
    function key(e) { if (e.key === 'Escape') { grid.close(); e.stopPropagation(); } }
    grid.close = function () {
      document.removeEventListener('mousedown', outside, true);
      document.removeEventListener('keydown', key, true);
      grid.remove();
    };
    document.addEventListener('mousedown', outside, true);
    document.addEventListener('keydown', key, true);
    document.body.appendChild(grid);
    return grid;
  }

  _export({ thumbnail: thumbnail, repaint: repaint, openGrid: openGrid });
  return { setters: [function (m) { el = m.el; }], execute: function () {} };
});
