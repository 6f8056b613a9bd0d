// Module "cc": the Vorlane engine for the page. It instantiates the engine (C++ compiled to
// WebAssembly, ./vorlane-engine.{js,wasm}, whose glue is a factory) and exports the names the
// start-up modules and the tests use:
//
//   game        init(options) → Promise, run(), onPostBaseInitDelegate, onPostSubsystemInitDelegate
//   DebugMode   NONE 0, VERBOSE 1, INFO 2, WARN 3, ERROR 4, INFO_FOR_WEB_PAGE 5, …
//   director    getScene() → node handle of the running scene (or null), loadScene(name) → boolean
//   find(path)  node handle for "Canvas/button1/基础组件" (from the scene root), or null
//   debug       frameStats(), startupTimes(), memoryStats(), touch(type, x, y[, id])
//
// Node handles: name, path, children, parent, position, worldPosition, angle, scale, layer,
// active, components, getComponent(className) → component handle with get(property) /
// set(property, value) through the engine's class registry. Handles are weak: once their object
// is destroyed they answer null. Once game.init has finished, the same names are on window.cc.
System.register([], function (_export, _context) {
  "use strict";

  return {
    setters: [],
    execute: async function () {
      var DebugMode = Object.freeze({
        NONE: 0, VERBOSE: 1, INFO: 2, WARN: 3, ERROR: 4,
        INFO_FOR_WEB_PAGE: 5, WARN_FOR_WEB_PAGE: 6, ERROR_FOR_WEB_PAGE: 7
      });

      var engineBase = new URL('./', _context.meta.url).href;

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

      // The WebAssembly is fetched and compiled while its glue script loads, instead of after it.
      var wasmUrl = engineBase + 'vorlane-engine.wasm';
      function compileFromBytes() {
        return fetch(wasmUrl).then(function (r) { return r.arrayBuffer(); }).then(function (b) { return WebAssembly.compile(b); });
      }
      var compiling = (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetch(wasmUrl)) : Promise.reject())
        .catch(compileFromBytes);

      await loadScript(engineBase + 'vorlane-engine.js');
      var canvas = document.getElementById('GameCanvas');
      var Module = await window.createVorlaneEngine({
        canvas: canvas,
        locateFile: function (path) { return engineBase + path; },
        instantiateWasm: function (imports, receive) {
          compiling
            .then(function (module) {
              return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
            })
            .catch(function (e) { console.error('cc: the engine module does not start: ' + e); });
          return {};  // instantiated asynchronously
        }
      });

      // ---- start-up -----------------------------------------------------------------------

      function Delegate() { this._callbacks = []; }
      Delegate.prototype.add = function (fn) { if (typeof fn === 'function') this._callbacks.push(fn); };
      Delegate.prototype.remove = function (fn) { this._callbacks = this._callbacks.filter(function (f) { return f !== fn; }); };
      Delegate.prototype.dispatch = function () {
        var callbacks = this._callbacks.slice();
        for (var i = 0; i < callbacks.length; ++i) callbacks[i]();
      };

      function isPlainObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }
      function deepMerge(base, patch) {
        if (!isPlainObject(base) || !isPlainObject(patch)) return patch;
        var out = Object.assign({}, base);
        Object.keys(patch).forEach(function (k) { out[k] = deepMerge(base[k], patch[k]); });
        return out;
      }

      async function fetchBytes(path) {
        var response = await fetch(path);
        if (!response.ok) throw new Error('cc: ' + path + ' answered ' + response.status);
        return new Uint8Array(await response.arrayBuffer());
      }

      // Runs `task` over `items` with at most `limit` at a time.
      async function eachLimited(items, limit, task) {
        var next = 0;
        async function worker() {
          while (next < items.length) {
            var item = items[next++];
            await task(item);
          }
        }
        var workers = [];
        for (var i = 0; i < Math.max(1, Math.min(limit, items.length)); ++i) workers.push(worker());
        await Promise.all(workers);
      }

      // A bundle's "files" entries are {uuid, kind, path}, the path inside the bundle folder
      // (webapp/BUNDLES.md); the engine reads the same list.
      function bundleFilePaths(name, config) {
        var files = config && Array.isArray(config.files) ? config.files : [];
        var out = [];
        files.forEach(function (f) {
          if (f && typeof f.path === 'string') out.push('assets/' + name + '/' + f.path.replace(/^\/+/, ''));
        });
        return out;
      }

      // Fetches every bundle's config.json and then every file it lists, at most
      // assets.downloadMaxConcurrency at a time; resolves to [{path, bytes}] in a stable order.
      async function downloadBundles(settings) {
        var assets = isPlainObject(settings.assets) ? settings.assets : {};
        var bundles = [];
        (Array.isArray(assets.projectBundles) ? assets.projectBundles : []).concat(
          (Array.isArray(assets.preloadBundles) ? assets.preloadBundles : []).map(function (b) { return b && b.bundle ? b.bundle : b; })
        ).forEach(function (b) { if (typeof b === 'string' && bundles.indexOf(b) < 0) bundles.push(b); });
        var limit = assets.downloadMaxConcurrency > 0 ? assets.downloadMaxConcurrency : 15;

        var files = [];
        var paths = [];
        await eachLimited(bundles, limit, async function (name) {
          var configPath = 'assets/' + name + '/config.json';
          var bytes;
          try { bytes = await fetchBytes(configPath); } catch (e) { engineError(e.message); return; }
          files.push({ path: configPath, bytes: bytes });
          var config = null;
          try { config = JSON.parse(new TextDecoder().decode(bytes)); } catch (e) { /* reported by the engine */ }
          bundleFilePaths(name, config).forEach(function (p) { if (paths.indexOf(p) < 0) paths.push(p); });
        });
        var fetched = new Array(paths.length);
        await eachLimited(paths.map(function (p, i) { return i; }), limit, async function (i) {
          try { fetched[i] = { path: paths[i], bytes: await fetchBytes(paths[i]) }; } catch (e) { engineError(e.message); }
        });
        return files.concat(fetched.filter(Boolean));
      }

      function engineError(text) {
        // Engine errors pass every debug mode but NONE.
        if (game._debugMode !== DebugMode.NONE) console.error(text);
      }

      var game = {
        onPostBaseInitDelegate: new Delegate(),
        onPostSubsystemInitDelegate: new Delegate(),
        _debugMode: DebugMode.ERROR,
        _initialised: false,

        init: async function (options) {
          options = options || {};
          game._debugMode = typeof options.debugMode === 'number' ? options.debugMode : DebugMode.ERROR;
          ['GameDiv', 'Cocos3dGameContainer', 'GameCanvas'].forEach(function (id) {
            if (!document.getElementById(id)) throw new Error('cc: the page has no element #' + id);
          });

          var settingsPath = options.settingsPath || 'src/settings.json';
          var settingsText = new TextDecoder().decode(await fetchBytes(settingsPath));
          var override = isPlainObject(options.overrideSettings) ? options.overrideSettings : {};
          var settings = {};
          try { settings = deepMerge(JSON.parse(settingsText), override); } catch (e) { /* reported by the engine */ }

          // The bundles download while the engine builds its graphics device and splash: the two
          // do not depend on each other, and the downloads are most of the start-up time.
          var downloads = downloadBundles(settings);

          if (!Module.gameInitBase(settingsText, JSON.stringify(override), game._debugMode))
            throw new Error('cc: game.init failed');
          game.onPostBaseInitDelegate.dispatch();

          (await downloads).forEach(function (file) { Module.addFile(file.path, file.bytes); });

          Module.gameInitSubsystems();
          game.onPostSubsystemInitDelegate.dispatch();
          attachPointer(canvas);
          game._initialised = true;
          window.cc = cc;
        },

        run: function () {
          if (!game._initialised) return Promise.reject(new Error('cc: game.run before game.init'));
          Module.gameRun();
          return Promise.resolve();
        }
      };

      // ---- pointer events: canvas pixels, y down ---------------------------------------------

      var POINTER = { down: 0, move: 1, up: 2, cancel: 3, start: 0, end: 2 };

      function canvasPixel(event) {
        var rect = canvas.getBoundingClientRect();
        var sx = rect.width > 0 ? canvas.width / rect.width : 1;
        var sy = rect.height > 0 ? canvas.height / rect.height : 1;
        return [(event.clientX - rect.left) * sx, (event.clientY - rect.top) * sy];
      }

      function attachPointer(target) {
        var down = {};
        target.addEventListener('pointerdown', function (e) {
          down[e.pointerId] = true;
          if (target.setPointerCapture) try { target.setPointerCapture(e.pointerId); } catch (err) { /* synthetic */ }
          var p = canvasPixel(e);
          Module.pointer(POINTER.down, e.pointerId, p[0], p[1]);
          e.preventDefault();
        });
        target.addEventListener('pointermove', function (e) {
          if (!down[e.pointerId]) return;
          var p = canvasPixel(e);
          Module.pointer(POINTER.move, e.pointerId, p[0], p[1]);
        });
        ['pointerup', 'pointercancel'].forEach(function (type) {
          target.addEventListener(type, function (e) {
            if (!down[e.pointerId]) return;
            delete down[e.pointerId];
            var p = canvasPixel(e);
            Module.pointer(type === 'pointerup' ? POINTER.up : POINTER.cancel, e.pointerId, p[0], p[1]);
          });
        });
        target.style.touchAction = 'none';
      }

      // ---- inspection: weak handles over the engine's objects ----------------------------------

      function NodeHandle(h) { this._h = h; }
      function node(h) { return h ? new NodeHandle(h) : null; }
      Object.defineProperties(NodeHandle.prototype, {
        isValid: { get: function () { return Module.nodeGet(this._h, 'name') !== null; } },
        name: { get: function () { return Module.nodeGet(this._h, 'name'); } },
        path: { get: function () { return Module.nodeGet(this._h, 'path'); } },
        layer: { get: function () { return Module.nodeGet(this._h, 'layer'); } },
        active: {
          get: function () { return Module.nodeGet(this._h, 'active'); },
          set: function (v) { Module.nodeSet(this._h, 'active', !!v); }
        },
        activeInHierarchy: { get: function () { return Module.nodeGet(this._h, 'activeInHierarchy'); } },
        position: {
          get: function () { return Module.nodeGet(this._h, 'position'); },
          set: function (v) { Module.nodeSet(this._h, 'position', v); }
        },
        worldPosition: {
          get: function () { return Module.nodeGet(this._h, 'worldPosition'); },
          set: function (v) { Module.nodeSet(this._h, 'worldPosition', v); }
        },
        angle: {
          get: function () { return Module.nodeGet(this._h, 'angle'); },
          set: function (v) { Module.nodeSet(this._h, 'angle', v); }
        },
        scale: {
          get: function () { return Module.nodeGet(this._h, 'scale'); },
          set: function (v) { Module.nodeSet(this._h, 'scale', v); }
        },
        siblingIndex: { get: function () { return Module.nodeGet(this._h, 'siblingIndex'); } },
        parent: { get: function () { return node(Module.nodeParent(this._h)); } },
        children: {
          get: function () {
            var ids = Module.nodeChildren(this._h);
            return ids === null ? null : ids.map(node);
          }
        },
        components: { get: function () { return Module.nodeComponentTypes(this._h); } }
      });
      NodeHandle.prototype.getComponent = function (className) {
        var h = Module.nodeComponent(this._h, String(className));
        return h ? new ComponentHandle(h) : null;
      };
      NodeHandle.prototype.getChildByName = function (name) {
        var kids = this.children || [];
        for (var i = 0; i < kids.length; ++i) if (kids[i].name === name) return kids[i];
        return null;
      };
      NodeHandle.prototype.toString = function () { return 'Node(' + this.path + ')'; };

      function ComponentHandle(h) { this._h = h; }
      Object.defineProperties(ComponentHandle.prototype, {
        isValid: { get: function () { return Module.componentInfo(this._h) !== null; } },
        type: { get: function () { var i = Module.componentInfo(this._h); return i ? i.type : null; } },
        node: { get: function () { var i = Module.componentInfo(this._h); return i ? node(i.node) : null; } },
        properties: { get: function () { var i = Module.componentInfo(this._h); return i ? i.properties : null; } },
        enabled: {
          get: function () { return Module.componentGet(this._h, 'enabled'); },
          set: function (v) { Module.componentSet(this._h, 'enabled', !!v); }
        }
      });
      ComponentHandle.prototype.get = function (property) { return Module.componentGet(this._h, String(property)); };
      ComponentHandle.prototype.set = function (property, value) { return Module.componentSet(this._h, String(property), value); };

      var director = {
        getScene: function () { return node(Module.sceneHandle()); },
        loadScene: function (name, onLaunched) {
          var ok = Module.loadScene(String(name));
          if (ok && typeof onLaunched === 'function') requestAnimationFrame(function () { onLaunched(null, director.getScene()); });
          return ok;
        }
      };

      function find(path) { return node(Module.findNode(String(path))); }

      var debug = {
        /** CPU time of the last frames (update + physics + render submission), ms, oldest first. */
        frameStats: function () { return Module.frameStats(); },
        /** Clock times (performance.now(), ms) of the splash start and the first scene frame. */
        startupTimes: function () { return Module.startupTimes(); },
        /** Wasm heap size and allocated bytes, live textures and meshes of the render device. */
        memoryStats: function () { return Module.memoryStats(); },
        /** Injects a pointer event at canvas pixels (y down); type "down"/"start", "move", "up"/"end", "cancel". */
        touch: function (type, x, y, id) {
          var t = typeof type === 'number' ? type : POINTER[type];
          if (t === undefined) throw new Error('cc.debug.touch: unknown type ' + type);
          Module.pointer(t, id || 0, x, y);
        },
        module: Module
      };

      var cc = { game: game, DebugMode: DebugMode, director: director, find: find, debug: debug };
      _export(cc);
    }
  };
});
