// Module "cc": the Vorlane engine for the page. It instantiates the engine (C++ compiled to
// WebAssembly, ./vorlane-engine.{js,wasm}, whose glue is a factory) and exports the names the
// start-up modules and the tests use:
//
//   game          init(options) → Promise, run(), onPostBaseInitDelegate, onPostSubsystemInitDelegate
//   DebugMode     NONE 0, VERBOSE 1, INFO 2, WARN 3, ERROR 4, INFO_FOR_WEB_PAGE 5, …
//   director      getScene() → node handle of the running scene (or null), loadScene(name) → boolean,
//                 sceneDocument() → JSON text, loadSceneDocument(text, source) → Promise of a boolean
//   assetManager  loadBundle(name) → Promise of a boolean: a bundle the settings do not name;
//                 spriteFrames() → [{name, uuid, width, height}] of the loaded frames
//   find(path)    node handle for "Canvas/button1/基础组件" (from the scene root), or null
//   debug         frameStats(), startupTimes(), memoryStats(), touch(type, x, y[, id])
//   edit          edits of the running scene, each one undoable: move(path, x, y),
//                 node(path, key, value) (angle, scale, active),
//                 set(path, component, property, value), insertMarker(terrainPath, x, y),
//                 remove(path), duplicate(path), add(parentPath, nodeObject), undo(), redo(),
//                 canUndo(), canRedo(), beginGroup(label), endGroup(), dirty(), markSaved(),
//                 steps(), studio(on) (drags become steps), document() (the scene as saved)
//
// Node handles: name, path, children, parent, position, worldPosition, angle, scale, layer,
// active, components, fields() (active, position, angle, scale with their meanings),
// getComponent(className) → component handle with get(property) / set(property, value) through
// the engine's class registry, and fields() → every property with its meaning, kind, unit, range,
// enum names and value. An enum may be set by its value's name, a sprite frame by its name
// (set('spFrame', 'terrain-surface')). Handles are weak: once their object
// is destroyed they answer null. Once game.init has finished, the same names are on window.cc.
// Point lists (a collider's points, a strip's control points, a mesh's vertexes) read as arrays
// of {x, y, z}; set takes those, [x, y] or [x, y, z] arrays, or a Float32Array of x, y, z per
// point, which is how lists cross to the engine.
//
// Each concern is a module of its own in ./cc/: the start with the debug mode and the settings
// (start_up.js), the bundle files (bundle_files.js), pointer input (pointer_input.js), the
// inspection API with point lists across the bridge (inspection.js) and the edits (edit.js). None imports another, so the
// loader fetches them all at once after this file, which starts the engine and wires them. The
// engine's start (its glue, WebAssembly and instantiation) and the settings' fetch need none of
// them: they begin in the register call itself, while the modules are on their way (the
// WebAssembly's compile and the settings' fetch are taken over from index.html, which begins them
// earlier still).
//
// Start-up is marked on the page's timeline (performance marks "vorlane:<step>"): cc-start,
// glue-loaded, wasm-compiled, wasm-instantiated, engine-ready, init, settings, graphics,
// first-frame (right after the engine's first frame, the splash, which game.init starts once the
// device is made), configs, subsystems, launch-files.
System.register(['./cc/start_up.js', './cc/bundle_files.js', './cc/pointer_input.js', './cc/inspection.js', './cc/edit.js'],
  function (_export, _context) {
  "use strict";

  var startUp, bundleFiles, pointerInput, inspection, edits;

  function mark(step) { if (performance.mark) performance.mark('vorlane:' + step); }
  mark('cc-start');

  // ---- begun at once, while the modules of ./cc/ are fetched ---------------------------------

  // The settings' fetch, begun by index.html when the page has it there.
  var earlySettings = window.vorlaneEarlySettings || fetch('src/settings.json');
  earlySettings.catch(function () { /* reported by game.init */ });

  var engineBase = new URL('./', _context.meta.url).href;
  var canvas = document.getElementById('GameCanvas');

  function loadScript(url) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = url;
      script.async = true;
      script.onload = function () { resolve(); };
      script.onerror = function () { reject(new Error('cc: cannot load ' + url)); };
      document.head.appendChild(script);
    });
  }

  // The WebAssembly is fetched and compiled while its glue script loads, instead of after it:
  // from the page's own start when index.html began it (window.vorlaneEarlyEngine), else here;
  // from its whole bytes, as index.html says why.
  var wasmUrl = engineBase + 'vorlane-engine.wasm';
  function compileFromBytes() {
    return fetch(wasmUrl).then(function (r) { return r.arrayBuffer(); }).then(function (b) { return WebAssembly.compile(b); });
  }
  var early = window.vorlaneEarlyEngine;
  var compiling = (early && early.url === wasmUrl ? early.module : compileFromBytes()).catch(compileFromBytes);
  compiling.then(function () { mark('wasm-compiled'); }, function () { /* reported on instantiation */ });

  var engine = loadScript(engineBase + 'vorlane-engine.js').then(function () {
    mark('glue-loaded');
    return window.createVorlaneEngine({
      canvas: canvas,
      locateFile: function (path) { return engineBase + path; },
      instantiateWasm: function (imports, receive) {
        compiling
          .then(function (module) {
            return WebAssembly.instantiate(module, imports).then(function (instance) {
              mark('wasm-instantiated');
              receive(instance, module);
            });
          })
          .catch(function (e) { console.error('cc: the engine module does not start: ' + e); });
        return {};  // instantiated asynchronously
      }
    });
  });
  engine.catch(function () { /* thrown by execute, reported by the page */ });

  return {
    setters: [
      function (m) { startUp = m; }, function (m) { bundleFiles = m; },
      function (m) { pointerInput = m; }, function (m) { inspection = m; }, function (m) { edits = m; }
    ],
    execute: async function () {
      var log = startUp.createEngineLog();
      var files = bundleFiles.createBundleFiles(log.error);
      var cc = {};
      var start = startUp.createStartUp({
        files: files, decode: bundleFiles.decode, log: log, mark: mark, canvas: canvas,
        attachPointer: pointerInput.attachPointer, earlySettings: earlySettings,
        publish: function () { window.cc = cc; }
      });

      var Module = await engine;
      mark('engine-ready');
      files.engineReady(Module);
      start.engineReady(Module);

      var inspect = inspection.createInspection(Module, files, pointerInput.POINTER);
      Object.assign(cc, {
        game: start.game, DebugMode: startUp.DebugMode, director: inspect.director,
        assetManager: start.assetManager, find: inspect.find, debug: inspect.debug,
        edit: edits.createEdit(Module, inspection.packPoints)
      });
      _export(cc);
    }
  };
});
