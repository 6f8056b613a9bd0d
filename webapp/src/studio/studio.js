// Studio mode: HTML panels over the running canvas — the scene tree (left), the inspector
// (right), the selection's outline — toggled by F2 or the tab at the window's left edge. The
// scene keeps running under them, and the canvas keeps its pointer input wherever no panel is; a
// click there (a press and release that does not move) also selects the node drawn under it.
// While it is open every edit is a step of the engine's edit history (a whole drag one step):
// the toolbar and the keys of actions.js undo and redo them, delete, duplicate, add terrains
// from templates, save and open; a double-click on a strip inserts a marker there. Unsaved edits
// are marked and are not lost by leaving the scene without being asked (leave_guard.js).
//
//   start(cc)  builds the (closed) studio once the engine is up; cc.studio then holds the bridge
//              calls (studio_bridge.js) and open(), close(), toggle(), isOpen(), select(path),
//              selected(), panelTimes() (ms of panel work in the last frames, oldest first).
System.register(['./studio_bridge.js', './tree.js', './inspector.js', './outline.js', './toolbar.js', './actions.js',
  './dialog.js', './scene_files.js', './leave_guard.js'], function (_export, _context) {
  "use strict";

  var install, Tree, Inspector, Outline, Toolbar, actions, Dialog, SceneFiles, guardLeaving;
  var REFRESH_MS = 250;   // tree and inspector values: a few times a second is enough to read
  var CLICK_SLOP_PX = 4;  // a press that moves further is a drag, not a selection

  function addStyle() {
    var link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = new URL('studio.css', _context.meta.url).href;
    document.head.appendChild(link);
  }

  function start(cc) {
    var canvas = document.getElementById('GameCanvas');
    var studio = install(cc, canvas);
    addStyle();

    var root = document.createElement('div');
    root.id = 'studio';
    root.className = 'studio closed';
    document.body.appendChild(root);

    var toggle = document.createElement('button');
    toggle.id = 'studio-toggle';
    toggle.type = 'button';
    toggle.title = 'Studio mode (F2)';
    toggle.textContent = 'Studio · F2';
    toggle.setAttribute('aria-pressed', 'false');
    document.body.appendChild(toggle);

    var outline = new Outline(studio, root);
    var selected = null;
    var tree = new Tree(cc, root, select);
    var inspector = new Inspector(cc, root, changed);
    var dialog = new Dialog(root);
    var toolbar = null;
    function report(text, failed) { if (toolbar) toolbar.report(text, failed); }
    var files = new SceneFiles(cc, dialog, report);
    var run = actions.createActions(cc, {
      studio: studio, canvas: canvas, files: files, dialog: dialog, report: report, changed: changed,
      selected: function () { return selected; }, select: function (path) { select(path); }
    });
    toolbar = new Toolbar(cc, root, run);
    var open = false, lastRefresh = -Infinity, panelTimes = [];
    guardLeaving(cc, studio, canvas, files);

    // After an edit, an undo or a redo: the panels show the engine's state at once.
    function changed() {
      if (selected && !cc.find(selected)) select(null);
      tree.refresh();
      inspector.refresh();
      toolbar.refresh();
    }

    function select(path) {
      selected = path || null;
      tree.highlight(selected);
      inspector.show(selected);
      outline.draw(open ? selected : null);
    }

    function frame(now) {
      if (!open) return;
      var t0 = performance.now();
      if (now - lastRefresh >= REFRESH_MS) {
        lastRefresh = now;
        changed();  // a node destroyed, another scene, values that moved
      }
      outline.draw(selected);
      panelTimes.push(performance.now() - t0);
      if (panelTimes.length > 600) panelTimes.shift();
      requestAnimationFrame(frame);
    }

    function setOpen(on) {
      if (on === open) return;
      open = on;
      root.classList.toggle('closed', !open);
      toggle.classList.toggle('on', open);
      toggle.setAttribute('aria-pressed', open ? 'true' : 'false');
      outline.draw(null);
      cc.edit.studio(open);  // while open, a whole drag of a marker or a ball is one step
      if (!open) dialog.finish(null);
      if (open) {
        lastRefresh = -Infinity;
        requestAnimationFrame(frame);
      }
    }

    toggle.addEventListener('click', function () { setOpen(!open); });
    window.addEventListener('keydown', function (e) {
      if (e.key === 'F2') {
        setOpen(!open);
        e.preventDefault();
      } else if (e.key === 'Escape' && open && !dialog.isOpen() && !actions.isTyping(document.activeElement)) {
        select(null);
      } else if (open && !dialog.isOpen() && !actions.isTyping(e.target)) {
        var action = actions.actionOfKey(e);
        if (!action) return;
        e.preventDefault();  // Ctrl+S, Ctrl+O, Ctrl+D are the studio's here, not the browser's
        e.stopPropagation();
        run[action]();
      }
    }, true);

    canvas.addEventListener('dblclick', function (e) {
      if (open) run.insertAt(e.clientX, e.clientY);
    });

    // Selection by click on the canvas; the pointer events themselves still go to the engine.
    var press = null;
    canvas.addEventListener('pointerdown', function (e) {
      press = open && e.isPrimary ? { x: e.clientX, y: e.clientY } : null;
    });
    canvas.addEventListener('pointerup', function (e) {
      if (!press || !open) return;
      var moved = Math.hypot(e.clientX - press.x, e.clientY - press.y);
      var at = press;
      press = null;
      if (moved <= CLICK_SLOP_PX) select(studio.pick(at.x, at.y));
    });

    studio.open = function () { setOpen(true); };
    studio.close = function () { setOpen(false); };
    studio.toggle = function () { setOpen(!open); };
    studio.isOpen = function () { return open; };
    studio.select = select;
    studio.selected = function () { return selected; };
    studio.panelTimes = function () { return panelTimes.slice(); };
    studio.actions = run;
    return studio;
  }

  _export('start', start);
  return {
    setters: [
      function (m) { install = m.install; },
      function (m) { Tree = m.Tree; },
      function (m) { Inspector = m.Inspector; },
      function (m) { Outline = m.Outline; },
      function (m) { Toolbar = m.Toolbar; },
      function (m) { actions = m; },
      function (m) { Dialog = m.Dialog; },
      function (m) { SceneFiles = m.SceneFiles; },
      function (m) { guardLeaving = m.guardLeaving; }
    ],
    execute: function () {}
  };
});
