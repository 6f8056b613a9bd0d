// Unsaved edits are not lost by a tap: a press on one of the demo's buttons that leave the scene
// (the overlay's back button, the start menu's buttons) while cc.edit.dirty() is held back from
// the engine, and the studio asks first; when the user lets the edits go, the same tap is handed
// to the engine (cc.debug.touch), which then leaves as it would have. Reloading or closing the
// page with unsaved edits gets the browser's own question. With no unsaved edits nothing here
// touches an event, so the demo runs as without studio mode.
//
// The desktop window asks the page before it closes (shell/close_guard_gtk.cpp), through two calls
// on cc.studio:
//   closeRequested() → 'close' at once when nothing is unsaved; else 'asking', with the studio's
//                      question up (save, close without saving, cancel), put up once however
//                      often the window asks while it is open
//   closeAnswer()    → a promise of the user's answer to that question: 'close' or 'stay'
// The studio opens for a question, which it shows in its own panels.
System.register([], function (_export) {
  "use strict";

  /** The demo button at `path` (or holding it) when tapping it loads another scene. */
  function leavingButton(cc, path) {
    for (var n = cc.find(path); n; n = n.parent) {
      if ((n.components || []).indexOf('CheckButton') < 0) continue;
      var parent = n.parent;
      if (!parent) return null;
      if (parent.getComponent('scene_Start')) return n;  // a menu button: opens its demonstration
      var overlay = parent.getComponent('main');
      var back = overlay ? overlay.get('checkButton3') : null;  // the overlay's button back to the menu
      return back && back.node === n.path ? n : null;
    }
    return null;
  }

  function guardLeaving(cc, studio, canvas, files) {
    window.addEventListener('pointerdown', function (e) {
      if (e.target !== canvas || !e.isPrimary || !cc.edit.dirty()) return;
      var path = studio.pick(e.clientX, e.clientY);
      var button = path ? leavingButton(cc, path) : null;
      if (!button) return;
      e.stopImmediatePropagation();
      e.preventDefault();
      var rect = canvas.getBoundingClientRect();
      var x = (e.clientX - rect.left) * (rect.width > 0 ? canvas.width / rect.width : 1);
      var y = (e.clientY - rect.top) * (rect.height > 0 ? canvas.height / rect.height : 1);
      studio.open();
      files.mayLeave('Leave it').then(function (leave) {
        if (!leave) return;
        cc.debug.touch('down', x, y);
        cc.debug.touch('up', x, y);
      });
    }, true);
    var closing = null;  // the promise of the close question that is open
    studio.closeRequested = function () {
      if (!cc.edit.dirty()) return 'close';
      if (!closing) {
        studio.open();
        closing = files.mayClose().then(function (close) { return close ? 'close' : 'stay'; },
                                        function () { return 'stay'; });
        closing.then(function () { closing = null; });
      }
      return 'asking';
    };
    studio.closeAnswer = function () {
      return closing || Promise.resolve(cc.edit.dirty() ? 'stay' : 'close');
    };
    window.addEventListener('beforeunload', function (e) {
      if (!window.cc || !cc.edit.dirty()) return;
      e.preventDefault();
      e.returnValue = '';
    });
  }

  _export({ guardLeaving: guardLeaving, leavingButton: leavingButton });
  return { setters: [], execute: function () {} };
});
