// The studio's one question at a time, in a box over the panels: a name to save under, a choice
// from a list, a "leave anyway?". Keyboard first: Enter answers, Escape cancels, Tab moves between
// the box's controls. Each call resolves with the answer (null when cancelled); a new question
// cancels the one still open.
//
//   dialog.ask({title, text, value, check(value) → message or ''})   → the text typed, or null
//   dialog.choose({title, groups: [{title, items: [{label, value}]}]}) → the value picked, or null
//   dialog.confirm({title, text, yes, no})                          → true or false (Enter: no)
//   dialog.decide({title, text, answers: [{label, value, primary}]})
//                                      → the value of the button pressed (Enter: the last one), or
//                                        null when cancelled
//   dialog.message(text) shows a line under the box's controls (an error of the last answer)
System.register(['./dom.js'], function (_export) {
  "use strict";

  var el;

  function Dialog(parent) {
    this.el = el('div', 'studio-dialog');
    this.el.setAttribute('role', 'dialog');
    this.el.hidden = true;
    parent.appendChild(this.el);
    this.done = null;
    var self = this;
    this.el.addEventListener('keydown', function (e) {
      e.stopPropagation();  // the studio's own keys stay out of the box
      if (e.key === 'Escape') { self.finish(null); e.preventDefault(); }
    });
  }

  Dialog.prototype.isOpen = function () { return !this.el.hidden; };

  Dialog.prototype.open = function (title, kind) {
    this.finish(null);
    this.el.textContent = '';
    this.el.dataset.kind = kind;
    this.el.appendChild(el('div', 'studio-dialog-title', title));
    this.body = el('div', 'studio-dialog-body');
    this.note = el('div', 'studio-error');
    this.note.setAttribute('role', 'alert');
    this.buttons = el('div', 'studio-dialog-buttons');
    this.el.appendChild(this.body);
    this.el.appendChild(this.note);
    this.el.appendChild(this.buttons);
    this.el.hidden = false;
    var self = this;
    return new Promise(function (resolve) { self.done = resolve; });
  };

  Dialog.prototype.finish = function (answer) {
    var done = this.done;
    this.done = null;
    this.el.hidden = true;
    if (done) done(answer);
  };

  Dialog.prototype.message = function (text) { if (this.note) this.note.textContent = text || ''; };

  Dialog.prototype.button = function (label, answer, primary) {
    var b = el('button', 'studio-button' + (primary ? ' primary' : ''), label);
    b.type = 'button';
    var self = this;
    b.addEventListener('click', function () { typeof answer === 'function' ? answer() : self.finish(answer); });
    this.buttons.appendChild(b);
    return b;
  };

  Dialog.prototype.ask = function (o) {
    var answer = this.open(o.title, 'ask');
    if (o.text) this.body.appendChild(el('div', 'studio-dialog-text', o.text));
    var input = el('input', 'studio-input');
    input.type = 'text';
    input.value = o.value || '';
    input.setAttribute('aria-label', o.title);
    this.body.appendChild(input);
    var self = this;
    function submit() {
      var why = o.check ? o.check(input.value) : '';
      if (why) { self.message(why); input.focus(); return; }
      self.finish(input.value);
    }
    input.addEventListener('keydown', function (e) { if (e.key === 'Enter') { submit(); e.preventDefault(); } });
    this.button(o.yes || 'OK', submit, true);
    this.button('Cancel', null);
    input.focus();
    input.select();
    return answer;
  };

  Dialog.prototype.choose = function (o) {
    var answer = this.open(o.title, 'choose');
    var self = this, first = null;
    o.groups.forEach(function (g) {
      if (!g.items.length) return;
      self.body.appendChild(el('div', 'studio-dialog-group', g.title));
      g.items.forEach(function (item) {
        var b = el('button', 'studio-choice', item.label);
        b.type = 'button';
        b.dataset.value = item.value;
        b.addEventListener('click', function () { self.finish(item.value); });
        b.addEventListener('keydown', function (e) {
          var step = e.key === 'ArrowDown' ? 1 : e.key === 'ArrowUp' ? -1 : 0;
          if (!step) return;
          var all = Array.prototype.slice.call(self.body.querySelectorAll('.studio-choice'));
          var next = all[all.indexOf(b) + step];
          if (next) next.focus();
          e.preventDefault();
        });
        self.body.appendChild(b);
        first = first || b;
      });
    });
    if (o.text) this.body.appendChild(el('div', 'studio-dialog-text', o.text));
    this.button('Cancel', null);
    if (first) first.focus();
    return answer;
  };

  Dialog.prototype.decide = function (o) {
    var answer = this.open(o.title, 'decide');
    this.body.appendChild(el('div', 'studio-dialog-text', o.text));
    var self = this, last = null;
    o.answers.forEach(function (a) { last = self.button(a.label, a.value, a.primary); });
    if (last) last.focus();  // Enter keeps what there is; letting it go takes a deliberate choice
    return answer;
  };

  Dialog.prototype.confirm = function (o) {
    return this.decide({
      title: o.title, text: o.text,
      answers: [{ label: o.yes || 'OK', value: true, primary: true }, { label: o.no || 'Cancel', value: false }]
    }).then(function (a) { return a === true; });
  };

  _export('Dialog', Dialog);
  return { setters: [function (m) { el = m.el; }], execute: function () {} };
});
