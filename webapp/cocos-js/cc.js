// Module "cc": the Vorlane engine for the page. It instantiates the engine (C++ compiled to
// WebAssembly, ./vorlane-engine.{js,wasm}, whose glue is a factory) and exports the names the
// start-up modules and the tests use:
//
//   game          init(options) → Promise, run(), onPostBaseInitDelegate, onPostSubsystemInitDelegate
//   DebugMode     NONE 0, VERBOSE 1, INFO 2, WARN 3, ERROR 4, INFO_FOR_WEB_PAGE 5, …
//   director      getScene() → node handle of the running scene (or null), loadScene(name) → boolean
//   assetManager  loadBundle(name) → Promise of a boolean: a bundle the settings do not name
//   find(path)    node handle for "Canvas/button1/基础组件" (from the scene root), or null
//   debug         frameStats(), startupTimes(), memoryStats(), touch(type, x, y[, id])
//
// Node handles: name, path, children, parent, position, worldPosition, angle, scale, layer,
// active, components, getComponent(className) → component handle with get(property) /
// set(property, value) through the engine's class registry. Handles are weak: once their object
// is destroyed they answer null. Once game.init has finished, the same names are on window.cc.
// Point lists (a collider's points, a strip's control points, a mesh's vertexes) read as arrays
// of {x, y, z}; set takes those, [x, y] or [x, y, z] arrays, or a Float32Array of x, y, z per
// point, which is how lists cross to the engine.
//
// Start-up is marked on the page's timeline (performance marks "vorlane:<step>"): cc-start,
// glue-loaded, wasm-compiled, wasm-instantiated, engine-ready, init, settings, graphics, configs,
// subsystems, first-frame (right after the engine's first frame, the splash), launch-files.
System.register([], function (_export, _context) {
  "use strict";

  return {
    setters: [],
    execute: async function () {
      var DebugMode = Object.freeze({
        NONE: 0, VERBOSE: 1, INFO: 2, WARN: 3, ERROR: 4,
        INFO_FOR_WEB_PAGE: 5, WARN_FOR_WEB_PAGE: 6, ERROR_FOR_WEB_PAGE: 7
      });
      var debugMode = DebugMode.ERROR;

      function mark(step) { if (performance.mark) performance.mark('vorlane:' + step); }
      mark('cc-start');

      function engineError(text) {
        // Engine errors pass every debug mode but NONE.
        if (debugMode !== DebugMode.NONE) console.error(text);
      }

      function isPlainObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }
      function deepMerge(base, patch) {
        if (!isPlainObject(base) || !isPlainObject(patch)) return patch;
        var out = Object.assign({}, base);
        Object.keys(patch).forEach(function (k) { out[k] = deepMerge(base[k], patch[k]); });
        return out;
      }

      function decode(bytes) { return new TextDecoder().decode(bytes); }

      // Rejects with a message that names the file, whether the server answered with an error or
      // could not be reached at all.
      async function fetchBytes(path) {
        var response;
        try { response = await fetch(path); } catch (e) { throw new Error('cc: ' + path + ' could not be fetched (' + e.message + ')'); }
        if (!response.ok) throw new Error('cc: ' + path + ' answered ' + response.status);
        try { return new Uint8Array(await response.arrayBuffer()); } catch (e) { throw new Error('cc: ' + path + ' broke off (' + e.message + ')'); }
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

      // ---- bundle files: what is fetched, and when -------------------------------------------
      //
      // A bundle's config lists its files as {uuid, kind, path} (webapp/BUNDLES.md). From the
      // moment this module runs, while the engine's WebAssembly compiles, the page fetches the
      // settings, the configs and catalogues of the bundles they name, and the launch scene with
      // the files it refers to. The engine starts once it has the configs and catalogues: its first
      // frame (the splash) waits for no scene file. Any other scene's files are fetched when the
      // scene is loaded (the engine asks through Module.fetchSceneFiles), and those of the
      // settings' bundles in the background once the start is over. Each file is fetched once and
      // handed to the engine once: images first, then the clips that name their frames, the scene
      // document last, so that a scene's document never arrives before what it refers to. A fetch
      // that fails is forgotten, so the next load that needs the file asks for it again; a scene
      // whose document or any file it refers to cannot be had is not handed over at all, so the
      // engine asks for it again on its next load and the running scene goes on meanwhile.

      var DEFAULT_SETTINGS_PATH = 'src/settings.json';
      var fetches = {};        // path → promise of the fetch under way or done (failed ones are dropped)
      var arrived = {};        // path → bytes fetched and not yet handed to the engine
      var handedOver = {};     // path → true once the engine has the file
      var bundleFiles = {};    // uuid → entry, over every bundle config read
      var bundleEntries = {};  // bundle name → its entries, paths from the page's folder
      var bundleReads = {};    // bundle name → promise of its config (null when unusable)
      var sceneFetches = {};   // scene document path → promise of true once its files are in
      var resolveEngine;
      var engineLoaded = new Promise(function (resolve) { resolveEngine = resolve; });

      function fetchOnce(path) {
        if (!fetches[path]) {
          fetches[path] = fetchBytes(path).then(function (bytes) {
            if (!handedOver[path]) arrived[path] = bytes;
          }, function (e) {
            delete fetches[path];  // the next one who needs the file fetches it again
            throw e;
          });
        }
        return fetches[path];
      }

      // Waits for every fetch, reporting the ones that failed.
      function settleAll(promises) {
        return Promise.all(promises.map(function (p) {
          return p.then(function () { return true; }, function (e) { engineError(e.message); return false; });
        }));
      }

      function listedFiles(name, config) {
        var files = config && Array.isArray(config.files) ? config.files : [];
        var out = [];
        files.forEach(function (f) {
          if (!f || typeof f.path !== 'string') return;
          out.push({ uuid: typeof f.uuid === 'string' ? f.uuid : '', kind: String(f.kind),
            path: 'assets/' + name + '/' + f.path.replace(/^\/+/, '') });
        });
        return out;
      }

      // Fetches a bundle's config; resolves to it, or to null when it is not JSON (the engine says
      // so when it reads the bundle).
      function readConfig(name) {
        if (!bundleReads[name]) {
          bundleReads[name] = (async function () {
            var configPath = 'assets/' + name + '/config.json';
            try { await fetchOnce(configPath); } catch (e) {
              delete bundleReads[name];  // asking again fetches again
              engineError(e.message);
              return null;
            }
            var config = null;
            try { config = JSON.parse(decode(arrived[configPath])); } catch (e) { /* reported by the engine */ }
            var entries = listedFiles(name, config);
            bundleEntries[name] = entries;
            entries.forEach(function (f) { if (f.uuid && !bundleFiles[f.uuid]) bundleFiles[f.uuid] = f; });
            return config;
          })();
        }
        return bundleReads[name];
      }

      // Fetches what the engine reads when it loads a bundle: the config, then its catalogues
      // (every scene draws from them). Resolves to whether they all came.
      function readBundle(name) {
        return readConfig(name).then(function () {
          if (!bundleEntries[name]) return false;
          return settleAll(bundleCore(name).slice(1).map(function (f) { return fetchOnce(f.path); }))
            .then(function (came) { return came.every(Boolean); });
        });
      }

      // What the engine reads when it loads a bundle: the config, then its catalogues.
      function bundleCore(name) {
        var catalogues = (bundleEntries[name] || []).filter(function (f) { return f.kind === 'catalogue'; });
        return [{ path: 'assets/' + name + '/config.json', kind: 'config' }].concat(catalogues);
      }

      function handOverRank(kind) { return kind === 'scene' ? 2 : kind === 'animation' ? 1 : 0; }

      // Gives the engine the files of `entries` that have arrived and it does not have yet, in
      // hand-over order.
      function handOver(entries) {
        entries.slice().sort(function (a, b) { return handOverRank(a.kind) - handOverRank(b.kind); })
          .forEach(function (f) {
            if (handedOver[f.path] || !arrived[f.path]) return;
            handedOver[f.path] = true;
            Module.addFile(f.path, arrived[f.path]);
            delete arrived[f.path];
          });
      }

      // The bundle files a scene or clip document refers to: every {"asset": uuid} in it, where a
      // frame ("<texture uuid>@<frame>") stands for its texture's image.
      function referencedFiles(text) {
        var doc;
        try { doc = JSON.parse(text); } catch (e) { return []; }  // the engine reports it on loading
        var found = [];
        var stack = [doc];  // not recursive: scene documents may nest thousands deep
        while (stack.length) {
          var v = stack.pop();
          if (Array.isArray(v)) {
            for (var i = 0; i < v.length; ++i) stack.push(v[i]);
          } else if (v !== null && typeof v === 'object') {
            if (typeof v.asset === 'string') {
              var f = bundleFiles[v.asset.split('@')[0]];
              if (f && found.indexOf(f) < 0) found.push(f);
            }
            for (var k in v) if (Object.prototype.hasOwnProperty.call(v, k)) stack.push(v[k]);
          }
        }
        return found;
      }

      // Fetches `entry` and, for a scene or a clip, what it refers to; resolves to the entries
      // fetched. Rejects, once everything asked for has settled, when `entry` or any file it
      // refers to cannot be fetched (the message names each file that failed).
      async function fetchWithReferences(entry, seen) {
        if (seen[entry.path]) return [];
        seen[entry.path] = true;
        await fetchOnce(entry.path);
        var out = [entry];
        if ((entry.kind === 'scene' || entry.kind === 'animation') && arrived[entry.path]) {
          var failed = [];
          var lists = await Promise.all(referencedFiles(decode(arrived[entry.path])).map(function (f) {
            return fetchWithReferences(f, seen).catch(function (e) { failed.push(e.message); return []; });
          }));
          if (failed.length) throw new Error(failed.join('; '));
          lists.forEach(function (l) { out = out.concat(l); });
        }
        return out;
      }

      function sceneEntry(path) {
        for (var uuid in bundleFiles) if (bundleFiles[uuid].path === path) return bundleFiles[uuid];
        return { uuid: '', kind: 'scene', path: path };
      }

      // Fetches the scene document at `path` with what it refers to, and hands them to the engine
      // once they are all there; resolves to true, or to why not. When any cannot be had nothing
      // is handed over (the engine asks again on the scene's next load) and the console says which
      // file failed.
      function fetchScene(path) {
        if (!sceneFetches[path]) {
          sceneFetches[path] = fetchWithReferences(sceneEntry(path), {}).then(function (entries) {
            return engineLoaded.then(function () { handOver(entries); return true; });
          }, function (e) {
            delete sceneFetches[path];  // a later load of the scene tries again
            var entry = sceneEntry(path);
            var why = 'cc: scene ' + (entry.uuid || path) + ' cannot load now: ' + e.message.replace(/(^|; )cc: /g, '$1');
            engineError(why + ' (its next load fetches again)');
            return why;
          });
        }
        return sceneFetches[path];
      }

      function settingsBundles(settings) {
        var assets = isPlainObject(settings.assets) ? settings.assets : {};
        var bundles = [];
        (Array.isArray(assets.projectBundles) ? assets.projectBundles : []).concat(
          (Array.isArray(assets.preloadBundles) ? assets.preloadBundles : []).map(function (b) { return b && b.bundle ? b.bundle : b; })
        ).forEach(function (b) { if (typeof b === 'string' && bundles.indexOf(b) < 0) bundles.push(b); });
        return bundles;
      }

      // The document path of the settings' launch scene ("db://…/scene_START.scene" names the
      // scene "scene_START", a "scene" entry's uuid), or null.
      function launchScenePath(settings) {
        var url = isPlainObject(settings.launch) && typeof settings.launch.launchScene === 'string' ? settings.launch.launchScene : '';
        var name = url.slice(url.lastIndexOf('/') + 1).replace(/\.scene$/, '');
        var f = bundleFiles[name];
        return f && f.kind === 'scene' ? f.path : null;
      }

      // Starts fetching what the start needs for `settings`: the bundles' configs and catalogues,
      // then the launch scene's files. Asking again costs nothing for what is on its way.
      function fetchStartFiles(settings) {
        var bundles = settingsBundles(settings);
        var configs = Promise.all(bundles.map(readBundle));
        var launch = Promise.all(bundles.map(readConfig)).then(function () {
          var path = launchScenePath(settings);
          return path ? fetchScene(path) : false;
        });
        return { bundles: bundles, configs: configs, launch: launch };
      }

      // The default settings are fetched from the start; game.init names them (the page's
      // override changes neither the bundles nor the launch scene, and init asks again anyway).
      function fetchSettings(path) {
        var text = fetchBytes(path).then(decode);
        text.then(function (t) {
          var settings = null;
          try { settings = JSON.parse(t); } catch (e) { return; }  // reported by the engine
          if (isPlainObject(settings)) fetchStartFiles(settings);
        }, function () { /* reported by game.init */ });
        return text;
      }
      var defaultSettings = fetchSettings(DEFAULT_SETTINGS_PATH);

      // ---- the engine ---------------------------------------------------------------------------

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

      // The WebAssembly is fetched and compiled while its glue script loads, instead of after it:
      // from the page's own start when index.html began it (window.vorlaneEarlyEngine), else here.
      var wasmUrl = engineBase + 'vorlane-engine.wasm';
      function compileFromBytes() {
        return fetch(wasmUrl).then(function (r) { return r.arrayBuffer(); }).then(function (b) { return WebAssembly.compile(b); });
      }
      var early = window.vorlaneEarlyEngine;
      var compiling = (early && early.url === wasmUrl ? early.module
        : WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetch(wasmUrl)) : Promise.reject())
        .catch(compileFromBytes);
      compiling.then(function () { mark('wasm-compiled'); }, function () { /* reported on instantiation */ });

      await loadScript(engineBase + 'vorlane-engine.js');
      mark('glue-loaded');
      var canvas = document.getElementById('GameCanvas');
      var Module = await window.createVorlaneEngine({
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
      mark('engine-ready');

      // The engine asks for a scene's files when a scene whose document has not arrived is loaded.
      var lastSceneFetch = null;
      Module.fetchSceneFiles = function (name, path) {
        lastSceneFetch = fetchScene(path).then(function (arrivedNow) {
          if (arrivedNow === true) Module.sceneFilesArrived(name);
          return arrivedNow;
        });
      };
      resolveEngine();

      // ---- start-up -----------------------------------------------------------------------

      function Delegate() { this._callbacks = []; }
      Delegate.prototype.add = function (fn) { if (typeof fn === 'function') this._callbacks.push(fn); };
      Delegate.prototype.remove = function (fn) { this._callbacks = this._callbacks.filter(function (f) { return f !== fn; }); };
      Delegate.prototype.dispatch = function () {
        var callbacks = this._callbacks.slice();
        for (var i = 0; i < callbacks.length; ++i) callbacks[i]();
      };

      var started = null;  // what fetchStartFiles returned for the final settings

      var game = {
        onPostBaseInitDelegate: new Delegate(),
        onPostSubsystemInitDelegate: new Delegate(),
        _debugMode: DebugMode.ERROR,
        _initialised: false,

        init: async function (options) {
          options = options || {};
          debugMode = game._debugMode = typeof options.debugMode === 'number' ? options.debugMode : DebugMode.ERROR;
          ['GameDiv', 'Cocos3dGameContainer', 'GameCanvas'].forEach(function (id) {
            if (!document.getElementById(id)) throw new Error('cc: the page has no element #' + id);
          });
          mark('init');

          var settingsPath = options.settingsPath || DEFAULT_SETTINGS_PATH;
          var settingsText = await (settingsPath === DEFAULT_SETTINGS_PATH ? defaultSettings : fetchSettings(settingsPath));
          mark('settings');
          var override = isPlainObject(options.overrideSettings) ? options.overrideSettings : {};
          var settings = {};
          try { settings = deepMerge(JSON.parse(settingsText), override); } catch (e) { /* reported by the engine */ }
          started = fetchStartFiles(isPlainObject(settings) ? settings : {});

          // The graphics device and the splash are built while the configs are still on their way.
          if (!Module.gameInitBase(settingsText, JSON.stringify(override), debugMode))
            throw new Error('cc: game.init failed');
          mark('graphics');
          game.onPostBaseInitDelegate.dispatch();

          await started.configs;
          mark('configs');
          started.bundles.forEach(function (name) { handOver(bundleCore(name)); });
          Module.gameInitSubsystems();
          mark('subsystems');
          game.onPostSubsystemInitDelegate.dispatch();
          attachPointer(canvas);
          game._initialised = true;
          window.cc = cc;
        },

        run: function () {
          if (!game._initialised) return Promise.reject(new Error('cc: game.run before game.init'));
          Module.gameRun();
          // The engine's frame callback was queued first, so this one runs right after its first frame.
          requestAnimationFrame(function () {
            mark('first-frame');
            // The other scenes of the settings' bundles come in the background once the launch
            // scene's files are in, so that switching to them does not wait for the network.
            started.launch.then(function () {
              mark('launch-files');
              var scenes = [];
              started.bundles.forEach(function (name) {
                (bundleEntries[name] || []).forEach(function (f) { if (f.kind === 'scene') scenes.push(f.path); });
              });
              return eachLimited(scenes, 2, fetchScene);
            });
          });
          return Promise.resolve();
        }
      };

      var bundleLoads = {};
      var assetManager = {
        /** Reads a bundle the settings do not name (the page tests' scenes) and resolves to whether
         *  it loaded; its scenes then load like any other, their files fetched on demand. */
        loadBundle: function (name, onComplete) {
          name = String(name);
          if (!bundleLoads[name]) {
            bundleLoads[name] = readBundle(name).then(function (came) {
              if (!came) {
                delete bundleLoads[name];  // its files could not all be fetched: the next call tries again
                return false;
              }
              handOver(bundleCore(name));
              return Module.loadBundle(name);
            });
          }
          return bundleLoads[name].then(function (ok) {
            if (typeof onComplete === 'function') onComplete(ok ? null : new Error('cc: bundle ' + name + ' did not load'));
            return ok;
          });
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

      // ---- point lists: one Float32Array of x, y, z per point across the bridge ---------------
      //
      // Handing the engine one JS object per point cost three member lookups each on the engine's
      // side; packed, the list is copied in one go. Packing reads the points as the engine always
      // has: an object's x, y, z where they are numbers (0 where not), an array's entries as
      // numbers, z 0 when it has two. Anything else is no list of points (null), which a list
      // property refuses with the usual message; so is a list whose length or entries throw when
      // read. A Float32Array is copied too, so that the engine reads an array of its own: no getter
      // of the caller's runs inside the engine's call. A list longer than the bridge takes is not
      // packed at all: its point count goes instead, and the engine refuses it, so that nothing of
      // it is copied, here or into the engine's heap.

      // The length a typed array really has, whatever getter was put on the object itself.
      var typedArrayLength = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Float32Array.prototype), 'length').get;

      function packPoints(value) {
        var limit = Module.maxBridgePoints;
        try {
          if (value instanceof Float32Array) {
            var numbers = typedArrayLength.call(value);  // throws for a look-alike
            return numbers > 3 * limit ? Math.ceil(numbers / 3) : new Float32Array(value);
          }
          if (!Array.isArray(value)) return null;
          var n = value.length;  // read once: a proxy's getter may answer differently each time
          if (typeof n !== 'number' || !(n >= 0) || n !== Math.floor(n)) return null;
          if (n > limit) return n;
          if (n > 0 && (value[0] === null || typeof value[0] !== 'object')) return null;  // before allocating
          var out = new Float32Array(3 * n);
          for (var i = 0, k = 0; i < n; ++i, k += 3) {
            var p = value[i];
            if (p === null || typeof p !== 'object') return null;
            if (Array.isArray(p)) {
              if (p.length < 2) return null;
              out[k] = Number(p[0]);
              out[k + 1] = Number(p[1]);
              out[k + 2] = p.length > 2 ? Number(p[2]) : 0;
            } else {
              var x = p.x, y = p.y, z = p.z;
              out[k] = typeof x === 'number' ? x : 0;
              out[k + 1] = typeof y === 'number' ? y : 0;
              out[k + 2] = typeof z === 'number' ? z : 0;
            }
          }
          return out;
        } catch (e) {
          return null;  // a getter or trap that throws, an entry that is no number (a symbol)
        }
      }

      function unpackPoints(packed) {
        var out = new Array(packed.length / 3);
        for (var i = 0, k = 0; k < packed.length; ++i, k += 3) out[i] = { x: packed[k], y: packed[k + 1], z: packed[k + 2] };
        return out;
      }

      function ComponentHandle(h) { this._h = h; }
      Object.defineProperties(ComponentHandle.prototype, {
        isValid: { get: function () { return Module.componentInfo(this._h) !== null; } },
        type: { get: function () { var i = Module.componentInfo(this._h); return i ? i.type : null; } },
        node: { get: function () { var i = Module.componentInfo(this._h); return i ? node(i.node) : null; } },
        properties: { get: function () { var i = Module.componentInfo(this._h); return i ? i.properties : null; } },
        enabled: {
          get: function () { return Module.componentGet(this._h, 'enabled'); },
          set: function (v) { Module.componentSet(this._h, 'enabled', !!v, null); }
        }
      });
      ComponentHandle.prototype.get = function (property) {
        var v = Module.componentGet(this._h, String(property));
        return v instanceof Float32Array ? unpackPoints(v) : v;
      };
      ComponentHandle.prototype.set = function (property, value) {
        return Module.componentSet(this._h, String(property), value, packPoints(value));
      };

      var director = {
        getScene: function () { return node(Module.sceneHandle()); },
        // False when the scene is unknown or broken. True when it loads: at once when its files
        // are in, otherwise once they have been fetched; onLaunched(null, scene) is called after
        // that. When its files cannot be fetched the running scene goes on, the console names the
        // file, and onLaunched gets the error; the next load fetches them again.
        loadScene: function (name, onLaunched) {
          name = String(name);
          lastSceneFetch = null;
          var ok = Module.loadScene(name);
          var fetching = lastSceneFetch;  // set when the engine asked for the scene's files
          if (ok && typeof onLaunched === 'function') {
            Promise.resolve(fetching === null ? true : fetching).then(function (arrivedNow) {
              if (arrivedNow !== true) {
                onLaunched(new Error(arrivedNow), null);
                return;
              }
              requestAnimationFrame(function () { onLaunched(null, director.getScene()); });
            });
          }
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

      var cc = { game: game, DebugMode: DebugMode, director: director, assetManager: assetManager, find: find, debug: debug };
      _export(cc);
    }
  };
});
