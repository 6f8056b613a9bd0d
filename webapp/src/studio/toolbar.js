// The studio's toolbar, over the scene tree: the running scene's name with a "•" while it has
// unsaved edits, a button per action (its key in its tooltip), Undo and Redo only while there is
// a step to take, and one line saying what the last action did or why it could not.
System.register(['./actions.js', './dom.js'], function (_export) {
  "use strict";

  var ACTIONS, el;

  function Toolbar(cc, parent, run) {
    this.cc = cc;
    this.el = el('div', 'studio-panel studio-toolbar');
    this.el.setAttribute('aria-label', 'Studio toolbar');
    var title = el('div', 'studio-title');
    this.mark = el('span', 'studio-dirty', '');
    this.mark.setAttribute('aria-label', 'unsaved edits');
    this.scene = el('span', 'studio-toolbar-scene');
    title.appendChild(this.mark);
    title.appendChild(this.scene);
    this.buttons = {};
    var row = el('div', 'studio-buttons');
    var self = this;
    ACTIONS.forEach(function (a) {
      var b = el('button', 'studio-button', a.label);
      b.type = 'button';
      b.dataset.action = a.name;
      b.title = a.label.replace('…', '') + ' (' + a.keys + ')';
      b.addEventListener('click', function () { run[a.name](); });
      row.appendChild(b);
      self.buttons[a.name] = b;
    });
    this.status = el('div', 'studio-status');
    this.status.setAttribute('role', 'status');
    this.el.appendChild(title);
    this.el.appendChild(row);
    this.el.appendChild(this.status);
    parent.appendChild(this.el);
  }

  /** Shows the scene, the unsaved mark and which steps there are. */
  Toolbar.prototype.refresh = function () {
    var scene = this.cc.director.getScene();
    var dirty = this.cc.edit.dirty();
    this.mark.textContent = dirty ? '\u2022 ' : '';
    this.el.classList.toggle('dirty', dirty);
    this.scene.textContent = scene ? scene.name : '';
    this.scene.title = dirty ? 'unsaved edits' : 'no unsaved edits';
    this.buttons.undo.disabled = !this.cc.edit.canUndo();
    this.buttons.redo.disabled = !this.cc.edit.canRedo();
  };

  Toolbar.prototype.report = function (text, failed) {
    this.status.textContent = text || '';
    this.status.classList.toggle('failed', !!failed);
  };

  _export('Toolbar', Toolbar);
  return {
    setters: [function (m) { ACTIONS = m.ACTIONS; }, function (m) { el = m.el; }],
    execute: function () {}
  };
});
