// The inspector's control for a list of (angle range, sprite frame) pairs (kind "angleFrames"):
// one line per entry with its two angles (degrees, counter-clockwise from +x) and its frame,
// a button that removes the entry, and one that adds a range. Every change writes the whole
// list, [{from, to, frame: name}], through the inspector's commit (one undoable step); what the
// engine holds is shown again after each refresh, except while a line is being edited.
System.register(['./dom.js'], function (_export) {
  "use strict";

  var el;

  function round(v) { return Math.round(v * 1000) / 1000; }
  function frameName(frame) { return frame && frame.name ? frame.name : ''; }

  /**
   * Builds the control in `controls`. `frames`: cc.assetManager.spriteFrames(); `commit(list)`
   * writes a list; `fallbackFrame()` names the frame a new entry starts with. Returns
   * {update(value, force), inputs}.
   */
  function angleFramesControl(f, controls, frames, commit, fallbackFrame) {
    var box = el('div', 'studio-angle-frames');
    box.setAttribute('aria-label', f.name);
    controls.appendChild(box);
    var list = el('div', 'studio-angle-list');
    box.appendChild(list);
    var add = el('button', 'studio-angle-add', '+ range');
    add.type = 'button';
    add.setAttribute('aria-label', f.name + ' add');
    box.appendChild(add);

    var shown = [];
    function entries() {
      return Array.prototype.map.call(list.children, function (line) {
        return { from: Number(line.from.value), to: Number(line.to.value), frame: line.frame.value || null };
      });
    }
    function write(next) { commit(next); }

    function angleInput(line, key, label) {
      var input = el('input', 'studio-input studio-angle');
      input.type = 'number';
      input.step = 'any';
      if (typeof f.min === 'number') input.min = f.min;
      if (typeof f.max === 'number') input.max = f.max;
      input.setAttribute('aria-label', label);
      input.addEventListener('keydown', function (e) {
        if (e.key === 'Enter') { input.blur(); e.preventDefault(); }
        if (e.key === 'Escape') { input.dataset.revert = '1'; input.blur(); e.stopPropagation(); }
      });
      input.addEventListener('change', function () {
        if (input.dataset.revert) return;
        if (input.value.trim() === '' || !isFinite(Number(input.value))) return;
        write(entries());
      });
      input.addEventListener('blur', function () {
        if (input.dataset.revert) { delete input.dataset.revert; update(shown, true); }
      });
      line[key] = input;
      line.appendChild(input);
    }

    function makeLine(index) {
      var line = el('div', 'studio-angle-line');
      var n = f.name + ' ' + (index + 1);
      angleInput(line, 'from', n + ' from');
      line.appendChild(el('span', 'studio-axis', '…'));
      angleInput(line, 'to', n + ' to');
      line.appendChild(el('span', 'studio-unit', '°'));
      var select = el('select', 'studio-input');
      select.setAttribute('aria-label', n + ' frame');
      (frames || []).forEach(function (e) {
        var o = el('option', '', e.name);
        o.value = e.name;
        select.appendChild(o);
      });
      select.addEventListener('change', function () { write(entries()); });
      line.frame = select;
      line.appendChild(select);
      var remove = el('button', 'studio-angle-remove', '×');
      remove.type = 'button';
      remove.title = 'Remove this range';
      remove.setAttribute('aria-label', n + ' remove');
      remove.addEventListener('click', function () {
        var next = entries();
        next.splice(Array.prototype.indexOf.call(list.children, line), 1);
        write(next);
      });
      line.appendChild(remove);
      return line;
    }

    add.addEventListener('click', function () {
      var next = entries();
      var last = next[next.length - 1];
      // The next 45° after the last range (kept within a turn), or the floors about 0°.
      var entry = last ? { from: last.to, to: last.to + 45, frame: last.frame } : { from: -45, to: 45, frame: fallbackFrame() };
      if (entry.to > 360) { entry.from -= 360; entry.to -= 360; }
      next.push(entry);
      write(next);
    });

    function editing() { return box.contains(document.activeElement) && document.activeElement !== add; }

    /** Shows `value` (the engine's list), unless a line is being edited and not `force`. */
    function update(value, force) {
      shown = Array.isArray(value) ? value : [];
      if (!force && editing()) return;
      while (list.children.length > shown.length) list.removeChild(list.lastChild);
      while (list.children.length < shown.length) list.appendChild(makeLine(list.children.length));
      shown.forEach(function (e, i) {
        var line = list.children[i];
        line.from.value = String(round(e.from));
        line.to.value = String(round(e.to));
        var name = frameName(e.frame);
        if (name && !Array.prototype.some.call(line.frame.options, function (o) { return o.value === name; })) {
          var o = el('option', '', name);
          o.value = name;
          line.frame.appendChild(o);
        }
        line.frame.value = name;
      });
    }

    return { update: update };
  }

  _export('angleFramesControl', angleFramesControl);
  return { setters: [function (m) { el = m.el; }], execute: function () {} };
});
