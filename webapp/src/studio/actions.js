// What studio mode does to the scene, each through cc.edit (one undoable step each), and the key
// of each. The toolbar's buttons and the keyboard run the same actions.
//
//   Ctrl+Z undo · Ctrl+Shift+Z or Ctrl+Y redo · Delete or Backspace removes the selection ·
//   Ctrl+D duplicates it · A adds a terrain from a template at the view's centre · Ctrl+S saves ·
//   Ctrl+O opens · double-click on a strip inserts a marker there
//
// Keys act only while studio mode is open and not while a text field or list has the focus (its
// own undo and Backspace stay its own).
System.register(['./templates.js'], function (_export) {
  "use strict";

  var templates;

  var ACTIONS = [
    { name: 'undo', label: 'Undo', keys: 'Ctrl+Z' },
    { name: 'redo', label: 'Redo', keys: 'Ctrl+Shift+Z, Ctrl+Y' },
    { name: 'duplicate', label: 'Duplicate', keys: 'Ctrl+D' },
    { name: 'remove', label: 'Delete', keys: 'Delete' },
    { name: 'add', label: 'Add…', keys: 'A' },
    { name: 'save', label: 'Save…', keys: 'Ctrl+S' },
    { name: 'open', label: 'Open…', keys: 'Ctrl+O' }
  ];

  /** The action a key press asks for, or null. */
  function actionOfKey(e) {
    var ctrl = e.ctrlKey || e.metaKey, k = e.key.length === 1 ? e.key.toLowerCase() : e.key;
    if (ctrl && !e.altKey) {
      if (k === 'z') return e.shiftKey ? 'redo' : 'undo';
      if (k === 'y' && !e.shiftKey) return 'redo';
      if (k === 'd' && !e.shiftKey) return 'duplicate';
      if (k === 's' && !e.shiftKey) return 'save';
      if (k === 'o' && !e.shiftKey) return 'open';
      return null;
    }
    if (e.altKey || e.shiftKey) return null;
    if (k === 'Delete' || k === 'Backspace') return 'remove';
    if (k === 'a') return 'add';
    return null;
  }

  function isTyping(target) {
    return !!target && (/^(INPUT|SELECT|TEXTAREA)$/.test(target.tagName) || target.isContentEditable);
  }

  function join(parent, name) { return parent ? parent + '/' + name : name; }

  /** `name`, or "name 2", "name 3", … when a sibling under `parent` holds it (paths stay unique). */
  function freeName(cc, parent, name) {
    var candidate = name;
    for (var k = 2; cc.find(join(parent, candidate)); ++k) candidate = name + ' ' + k;
    return candidate;
  }

  /** The terrain the node at `path` belongs to: itself, or its nearest ancestor with a Vorlane. */
  function terrainOf(cc, path) {
    for (var n = cc.find(path); n; n = n.parent) if ((n.components || []).indexOf('Vorlane') >= 0) return n;
    return null;
  }

  var uniqueCount = 0;

  // `env`: {studio, canvas, files (scene_files.js), dialog, selected() → path, select(path),
  // changed() (after an edit: panels and the unsaved mark), report(text, failed)}.
  function createActions(cc, env) {
    function done(ok, what) {
      if (!ok) env.report(what + ' was refused: the console says why', true);
      env.changed();
      return ok;
    }
    var run = {
      undo: function () { var ok = cc.edit.undo(); if (!ok) env.report('nothing to undo', false); env.changed(); return ok; },
      redo: function () { var ok = cc.edit.redo(); if (!ok) env.report('nothing to redo', false); env.changed(); return ok; },
      remove: function () {
        var path = env.selected();
        if (!path) { env.report('select a node to delete', false); return false; }
        var ok = cc.edit.remove(path);
        if (ok) env.select(null);
        return done(ok, 'delete ' + path);
      },
      duplicate: function () {
        var path = env.selected();
        if (!path) { env.report('select a node to duplicate', false); return false; }
        var node = cc.find(path);
        var parent = node && node.parent, index = node ? node.siblingIndex : -1;
        var ok = cc.edit.duplicate(path);
        if (ok && parent) {
          var copy = (parent.children || [])[index + 1];  // the copy goes right after the original
          if (copy) env.select(copy.path);
        }
        return done(ok, 'duplicate ' + path);
      },
      add: function () {
        return env.dialog.choose({
          title: 'Add a terrain at the view\u2019s centre',
          groups: [{ title: 'Templates', items: templates.KINDS.map(function (k) { return { label: k.label, value: k.kind }; }) }]
        }).then(function (kind) { return kind === null ? false : run.addTemplate(kind); });
      },
      /** Adds template `kind` under the scene's Canvas (or the scene) at the centre of the view. */
      addTemplate: function (kind) {
        var parent = cc.find('Canvas') ? 'Canvas' : '';
        var canvas = env.canvas, rect = canvas.getBoundingClientRect();
        var at = parent ? env.studio.localPoint(parent, rect.left + rect.width / 2, rect.top + rect.height / 2) : null;
        var meta = templates.KINDS.filter(function (k) { return k.kind === kind; })[0];
        if (!meta) { env.report('no template named ' + kind, true); return false; }
        var name = freeName(cc, parent, meta.name);
        var fragment = templates.build(kind, {
          at: at || { x: 0, y: 0 }, name: name, frames: cc.assetManager.spriteFrames(),
          suffix: '.' + Date.now().toString(36) + '.' + (++uniqueCount)
        });
        if (fragment.error) { env.report(fragment.error, true); return false; }
        var ok = cc.edit.add(parent, fragment);
        if (ok) env.select(join(parent, name));
        return done(ok, 'add ' + meta.label);
      },
      save: function () { return env.files.save().then(function (ok) { env.changed(); return ok; }); },
      open: function () { return env.files.open().then(function (ok) { if (ok) env.select(null); env.changed(); return ok; }); },
      /** A marker on the strip drawn at page point (x, y), between its nearest neighbours. */
      insertAt: function (clientX, clientY) {
        var path = env.studio.pick(clientX, clientY);
        var terrain = path ? terrainOf(cc, path) : null;
        if (!terrain || path !== terrain.path) return false;  // not on a strip, or on one of its markers
        var local = env.studio.localPoint(terrain.path, clientX, clientY);
        if (!local) return false;
        var names = (terrain.children || []).map(function (c) { return c.name; });
        var ok = cc.edit.insertMarker(terrain.path, local.x, local.y);
        if (ok) {
          var added = (terrain.children || []).filter(function (c) { return names.indexOf(c.name) < 0; })[0];
          if (added) env.select(added.path);
        }
        return done(ok, 'insert a marker into ' + terrain.path);
      }
    };
    return run;
  }

  _export({ createActions: createActions, actionOfKey: actionOfKey, isTyping: isTyping, ACTIONS: ACTIONS });
  return {
    setters: [function (m) { templates = m; }],
    execute: function () {}
  };
});
