// The inspector panel: the selected node's name, position, angle and scale, then each of its
// components with every field the engine lists for it, each with a control, its unit, its range
// and a one-line meaning. A change is one undoable step, written through the same calls a person
// has at the console (cc.edit.move for the position, cc.edit.node for the node's other fields,
// cc.edit.set for a component's); when the engine refuses, its message is shown beside the
// field, with what the field takes. Values are read back from the engine a few times a
// second, so what is shown is what the engine holds (a control being edited is left alone).
System.register(['./dom.js', './frame_thumbs.js', './references.js', './angle_frames.js'], function (_export) {
  "use strict";

  var el, thumbs, references, angleFrames;

  function isVector(v) { return v !== null && typeof v === 'object' && typeof v.x === 'number' && typeof v.y === 'number'; }
  function round(v) { return typeof v === 'number' ? Math.round(v * 1000) / 1000 : v; }
  // A number box shows nothing for a value that is not a number (a node gone while a scene
  // reloads reads null); the browser refuses "null" in a number input with a console warning.
  function numberText(v) { return typeof v === 'number' && isFinite(v) ? String(round(v)) : ''; }

  function describe(v) {
    if (v === null || v === undefined) return 'none';
    if (Array.isArray(v) && v.length && v[0] && 'from' in v[0]) return v.length + (v.length === 1 ? ' range' : ' ranges');
    if (Array.isArray(v)) return v.length + (v.length === 1 ? ' point' : ' points');
    if (typeof v === 'object') {
      if ('r' in v && 'g' in v) return 'rgba(' + [v.r, v.g, v.b, v.a].join(', ') + ')';
      if ('name' in v) return v.name;
      if ('node' in v && 'type' in v) return v.type + ' on ' + v.node;
      return JSON.stringify(v);
    }
    return String(v);
  }

  /** What a field takes, for the message beside a refused value. */
  function allowed(f) {
    if (f.enum && f.enum.length) return 'one of ' + f.enum.map(function (e) { return e.name; }).join(', ');
    var parts = [];
    if (typeof f.min === 'number') parts.push('≥ ' + f.min);
    if (typeof f.max === 'number') parts.push('≤ ' + f.max);
    if (f.kind === 'angleFrames') return 'ranges whose angles are ' + parts.join(' and ') + ' ' + f.unit + ', each with a sprite frame';
    return parts.length ? 'a number ' + parts.join(' and ') + (f.unit ? ' ' + f.unit : '') : '';
  }

  /** The fields of a component: its metadata when the bridge has it, else names and values. */
  function fieldsOf(component) {
    var list = typeof component.fields === 'function' ? component.fields() : null;
    if (!list) list = (component.properties || []).map(function (name) { return { name: name, value: component.get(name) }; });
    var names = {};
    list.forEach(function (f) { names[f.name] = true; });
    // A stored "_x" beside its property "x" is the same field: show it once, under the property.
    return list.filter(function (f) { return !(f.name.charAt(0) === '_' && names[f.name.slice(1)]); });
  }

  // `changed()` is called after every write the engine took (the studio's unsaved mark).
  function Inspector(cc, parent, changed) {
    this.cc = cc;
    this.changed = changed || function () {};
    this.el = el('div', 'studio-panel studio-inspector');
    this.el.setAttribute('aria-label', 'Inspector');
    this.title = el('div', 'studio-title', 'Inspector');
    this.body = el('div', 'studio-fields');
    this.el.appendChild(this.title);
    this.el.appendChild(this.body);
    parent.appendChild(this.el);
    this.path = null;
    this.rows = [];
    this.shape = null;  // nothing built yet: the first refresh shows the empty state
  }

  Inspector.prototype.show = function (path) {
    this.path = path;
    this.shape = null;
    this.refresh();
  };

  /** Rebuilds when the node or its components changed, else updates the shown values. */
  Inspector.prototype.refresh = function () {
    var node = this.path ? this.cc.find(this.path) : null;
    var shape = node ? this.path + '|' + (node.components || []).join(',') : '';
    if (shape !== this.shape) {
      this.shape = shape;
      this.build(node);
    }
    this.rows.forEach(function (r) { r.update(); });
  };

  Inspector.prototype.build = function (node) {
    this.body.textContent = '';
    this.rows = [];
    this.title.textContent = node ? node.name : 'Inspector';
    if (!node) {
      this.body.appendChild(el('div', 'studio-empty', 'Nothing selected: click a node in the canvas or the tree.'));
      return;
    }
    var self = this;
    var section = this.section('Node', node.path);
    // The node's own fields with the engine's meanings when it lists them, else the transform.
    var own = typeof node.fields === 'function' ? node.fields() : null;
    var path = node.path;
    this.ownPath = path;
    (own || [{ name: 'position', unit: 'px' }, { name: 'angle', unit: '°' }, { name: 'scale' }]).forEach(function (f) {
      self.addRow(section, f, function () { return node[f.name]; }, function (v) {
        return f.name === 'position' ? self.cc.edit.move(path, v.x, v.y) : self.cc.edit.node(path, f.name, v);
      });
    });
    (node.components || []).forEach(function (type) {
      var component = node.getComponent(type);
      if (!component) return;
      var sec = self.section(type);
      var meta = {};
      fieldsOf(component).forEach(function (f) {
        meta[f.name] = f;
        self.addRow(sec, f,
          // Right after a write the engine is asked; otherwise this refresh's values serve.
          function (now) { var fresh = meta._fresh; return !now && fresh && f.name in fresh ? fresh[f.name] : component.get(f.name); },
          function (v) { return self.cc.edit.set(path, type, f.name, v); });
      });
      // One fields() call per component per refresh, shared by its rows.
      self.rows.unshift({ update: function () {
        var fresh = {};
        if (typeof component.fields === 'function') (component.fields() || []).forEach(function (f) { fresh[f.name] = f.value; });
        meta._fresh = typeof component.fields === 'function' ? fresh : null;
      } });
    });
  };

  Inspector.prototype.section = function (title, subtitle) {
    var sec = el('div', 'studio-section');
    var head = el('div', 'studio-section-title', title);
    if (subtitle) head.appendChild(el('span', 'studio-subtitle', subtitle));
    sec.appendChild(head);
    this.body.appendChild(sec);
    return sec;
  };

  /** One field: label, control(s), unit, meaning, and the place for a refusal. */
  Inspector.prototype.addRow = function (parent, f, read, write) {
    var cc = this.cc, self = this;
    var row = el('div', 'studio-field');
    row.dataset.field = f.name;
    var label = el('label', 'studio-label', f.name);
    var controls = el('div', 'studio-controls');
    var error = el('div', 'studio-error');
    error.setAttribute('role', 'alert');
    row.appendChild(label);
    row.appendChild(controls);
    if (f.meaning) row.appendChild(el('div', 'studio-meaning', f.meaning));
    row.appendChild(error);
    parent.appendChild(row);

    var value = read();
    var inputs = [];
    var frames = (f.kind === 'spriteFrame' || f.kind === 'angleFrames') && cc.assetManager.spriteFrames ? cc.assetManager.spriteFrames() : null;
    var reference = f.kind === 'node' || f.kind === 'component';
    var kind = f.kind === 'angleFrames' ? 'angleFrames' : f.enum && f.enum.length ? 'enum' : frames ? 'frame' : reference ? 'reference' : typeof value === 'boolean' ? 'bool'
      : typeof value === 'number' ? 'number' : typeof value === 'string' ? 'string' : isVector(value) ? 'vector' : 'shown';
    if (f.readOnly) kind = 'shown';

    function commit(v) {
      var outcome = cc.studio.refusals(function () { return write(v); });
      var refused = outcome.result === false;
      if (!refused) self.changed();
      // A refusal, or a value the engine took adjusted: the engine's words, then what it takes.
      var why = outcome.messages.join(' ') || (refused ? 'refused ' + describe(v) : '');
      var takes = allowed(f);
      error.textContent = why && takes && why.indexOf(takes) < 0 ? why + ' — takes ' + takes : why;
      row.classList.toggle('refused', refused);
      update(true);
    }
    function number(input) {
      var v = Number(input.value);
      if (input.value.trim() === '' || !isFinite(v)) {
        error.textContent = 'not a number: "' + input.value + '"' + (allowed(f) ? ' — takes ' + allowed(f) : '');
        row.classList.add('refused');
        return null;
      }
      return v;
    }
    function textInput(type) {
      var input = el('input', 'studio-input');
      input.type = type;
      input.setAttribute('aria-label', f.name);
      if (type === 'number') {
        input.step = typeof f.step === 'number' && f.step > 0 ? f.step : 'any';
        if (typeof f.min === 'number') input.min = f.min;
        if (typeof f.max === 'number') input.max = f.max;
      }
      input.addEventListener('keydown', function (e) {
        if (e.key === 'Enter') { input.blur(); e.preventDefault(); }
        if (e.key === 'Escape') { input.dataset.revert = '1'; input.blur(); e.stopPropagation(); }
      });
      controls.appendChild(input);
      inputs.push(input);
      return input;
    }

    if (kind === 'enum' || kind === 'frame') {
      var select = el('select', 'studio-input');
      select.setAttribute('aria-label', f.name);
      (kind === 'enum' ? f.enum : frames).forEach(function (e) {
        var o = el('option', '', e.name);
        o.value = kind === 'enum' ? String(e.value) : e.name;
        select.appendChild(o);
      });
      select.addEventListener('change', function () { commit(kind === 'enum' ? Number(select.value) : select.value); });
      controls.appendChild(select);
      inputs.push(select);
      if (kind === 'frame') {
        // The chosen frame's thumbnail beside the select; a click on it opens all frames'.
        var preview = el('button', 'studio-frame-preview');
        preview.type = 'button';
        preview.title = 'Choose from the frames';
        preview.setAttribute('aria-label', f.name + ' frames');
        preview.appendChild(thumbs.thumbnail(null, 20));
        preview.addEventListener('click', function () {
          thumbs.openGrid(preview, frames, select.value, function (name) { select.value = name; commit(name); });
        });
        controls.insertBefore(preview, select);
        var showFrame = function (name) {
          thumbs.repaint(preview.firstChild, frames.find(function (e) { return e.name === name; }) || null);
        };
      }
    } else if (kind === 'reference') {
      // "none" and the scene's candidates, by path; the list is read again when it is opened, so
      // nodes added since the node was selected are offered too.
      var picker = el('select', 'studio-input');
      picker.setAttribute('aria-label', f.name);
      var ownPath = this.ownPath;
      var fill = function () {
        var current = references.pathOf(read());
        var paths = references.candidates(cc, f, ownPath);
        if (current && paths.indexOf(current) < 0) paths.unshift(current);
        picker.textContent = '';
        var none = el('option', '', 'none');
        none.value = '';
        picker.appendChild(none);
        paths.forEach(function (p) {
          var o = el('option', '', p);
          o.value = p;
          picker.appendChild(o);
        });
        picker.value = current;
      };
      fill();
      picker.addEventListener('mousedown', function () { if (document.activeElement !== picker) fill(); });
      picker.addEventListener('focus', fill);
      picker.addEventListener('change', function () { commit(references.valueFor(f, picker.value)); });
      controls.appendChild(picker);
      inputs.push(picker);
    } else if (kind === 'angleFrames') {
      row.classList.add('studio-wide');
      // A new range starts with the first frame the page has (then it is picked like any frame).
      var ranges = angleFrames.angleFramesControl(f, controls, frames, commit, function () {
        return frames && frames.length ? frames[0].name : null;
      });
    } else if (kind === 'bool') {
      var box = el('input', 'studio-check');
      box.type = 'checkbox';
      box.setAttribute('aria-label', f.name);
      box.addEventListener('change', function () { commit(box.checked); });
      controls.appendChild(box);
      inputs.push(box);
    } else if (kind === 'number' || kind === 'string') {
      var input = textInput(kind === 'number' ? 'number' : 'text');
      input.addEventListener('change', function () {
        if (input.dataset.revert) return;
        var v = kind === 'number' ? number(input) : input.value;
        if (v !== null) commit(v);
      });
      input.addEventListener('blur', function () { if (input.dataset.revert) { delete input.dataset.revert; update(true); } });
    } else if (kind === 'vector') {
      ['x', 'y'].forEach(function (axis) {
        controls.appendChild(el('span', 'studio-axis', axis));
        var input = textInput('number');
        input.dataset.axis = axis;
        input.setAttribute('aria-label', f.name + '.' + axis);
        input.addEventListener('change', function () {
          if (input.dataset.revert) return;
          var v = number(input);
          if (v === null) return;
          var now = read() || { x: 0, y: 0, z: 0 };
          var next = { x: now.x, y: now.y, z: now.z || 0 };
          next[axis] = v;
          commit(next);
        });
        input.addEventListener('blur', function () { if (input.dataset.revert) { delete input.dataset.revert; update(true); } });
      });
    } else {
      var shown = el('span', 'studio-value');
      controls.appendChild(shown);
      inputs.push(shown);
    }
    if (f.unit && kind !== 'angleFrames') controls.appendChild(el('span', 'studio-unit', f.unit));

    function update(force) {
      var v = read(force);
      if (kind === 'angleFrames') ranges.update(v, force);
      inputs.forEach(function (input) {
        if (!force && document.activeElement === input) return;
        if (kind === 'bool') input.checked = !!v;
        else if (kind === 'enum') input.value = String(v);
        else if (kind === 'frame') { input.value = v && v.name ? v.name : ''; showFrame(input.value); }
        else if (kind === 'reference') {
          var at = references.pathOf(v);
          if (at && !Array.prototype.some.call(input.options, function (o) { return o.value === at; })) {
            var o = el('option', '', at);
            o.value = at;
            input.appendChild(o);
          }
          input.value = at;
        }
        else if (kind === 'vector') input.value = v ? numberText(v[input.dataset.axis]) : '';
        else if (kind === 'number') input.value = numberText(v);
        else if (kind === 'string') input.value = v === null ? '' : v;
        else input.textContent = describe(v);
      });
    }
    update(true);
    this.rows.push({ update: function () { update(false); } });
  };

  _export('Inspector', Inspector);
  return {
    setters: [function (m) { el = m.el; }, function (m) { thumbs = m; }, function (m) { references = m; },
      function (m) { angleFrames = m; }],
    execute: function () {}
  };
});
