// The engine's start as the page's start-up modules drive it: game.init, game.run and its two
// delegates, and assetManager.loadBundle for a bundle the settings do not name; the debug mode
// with the engine's console, and the settings document as far as the page reads it before the
// engine does (the override merged in, the bundles it names and its launch scene: what to fetch
// first; the engine reads the document itself and reports what is wrong with it).
System.register([], function (_export) {
  "use strict";

  return {
    execute: function () {
      var DEFAULT_SETTINGS_PATH = 'src/settings.json';

      var DebugMode = Object.freeze({
        NONE: 0, VERBOSE: 1, INFO: 2, WARN: 3, ERROR: 4,
        INFO_FOR_WEB_PAGE: 5, WARN_FOR_WEB_PAGE: 6, ERROR_FOR_WEB_PAGE: 7
      });

      function createEngineLog() {
        var mode = DebugMode.ERROR;
        return {
          setMode: function (m) { mode = m; },
          // Engine errors pass every debug mode but NONE.
          error: function (text) { if (mode !== DebugMode.NONE) console.error(text); }
        };
      }

      function isPlainObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }

      function deepMerge(base, patch) {
        if (!isPlainObject(base) || !isPlainObject(patch)) return patch;
        var out = Object.assign({}, base);
        Object.keys(patch).forEach(function (k) { out[k] = deepMerge(base[k], patch[k]); });
        return out;
      }

      // The bundles the settings name, project bundles first, each once.
      function settingsBundles(settings) {
        var assets = isPlainObject(settings.assets) ? settings.assets : {};
        var bundles = [];
        (Array.isArray(assets.projectBundles) ? assets.projectBundles : []).concat(
          (Array.isArray(assets.preloadBundles) ? assets.preloadBundles : []).map(function (b) { return b && b.bundle ? b.bundle : b; })
        ).forEach(function (b) { if (typeof b === 'string' && bundles.indexOf(b) < 0) bundles.push(b); });
        return bundles;
      }

      // The settings' launch scene by name ("db://…/scene_START.scene" names "scene_START"), or ''.
      function launchSceneName(settings) {
        var url = isPlainObject(settings.launch) && typeof settings.launch.launchScene === 'string' ? settings.launch.launchScene : '';
        return url.slice(url.lastIndexOf('/') + 1).replace(/\.scene$/, '');
      }


      /** The splash background's [r, g, b] (0..1) the settings give, or null (the engine then
       *  reads the settings before its first frame, and reports what is wrong with them). */
      function splashBackground(settings) {
        var splash = isPlainObject(settings) ? settings.splashScreen : null;
        var background = isPlainObject(splash) ? splash.background : null;
        var c = isPlainObject(background) ? background.color : null;
        if (!isPlainObject(c)) return null;
        var rgba = [c.x, c.y, c.z, c.w];
        for (var i = 0; i < 4; ++i) if (typeof rgba[i] !== 'number' || !isFinite(rgba[i])) return null;
        return rgba.slice(0, 3);
      }

      function Delegate() { this._callbacks = []; }
      Delegate.prototype.add = function (fn) { if (typeof fn === 'function') this._callbacks.push(fn); };
      Delegate.prototype.remove = function (fn) { this._callbacks = this._callbacks.filter(function (f) { return f !== fn; }); };
      Delegate.prototype.dispatch = function () {
        var callbacks = this._callbacks.slice();
        for (var i = 0; i < callbacks.length; ++i) callbacks[i]();
      };

      // `page`: files (the bundle files), decode(bytes), log (createEngineLog()), mark(step),
      // canvas, attachPointer(canvas, Module), publish() (puts the module's names on window.cc)
      // and earlySettings (the response of the default settings' fetch, begun when the module
      // started). The start files are fetched from now on; the engine comes later, through
      // engineReady(Module), before game.init can be called.
      function createStartUp(page) {
        var files = page.files;
        var Module = null;

        // The settings' text; once it is there, what the start needs for them is fetched too.
        function fetchSettings(path, started) {
          var text = files.fetchBytes(path, started).then(page.decode);
          text.then(function (t) {
            var parsed = null;
            try { parsed = JSON.parse(t); } catch (e) { return; }  // reported by the engine
            if (isPlainObject(parsed)) startFiles(parsed);
          }, function () { /* reported by game.init */ });
          return text;
        }
        function startFiles(s) { return files.fetchStartFiles(settingsBundles(s), launchSceneName(s)); }
        // The default settings are fetched from the start; game.init names them (the page's
        // override changes neither the bundles nor the launch scene, and init asks again anyway).
        var defaultSettings = fetchSettings(DEFAULT_SETTINGS_PATH, page.earlySettings);

        var started = null;  // what fetchStartFiles returned for the final settings
        var firstFrame = null;  // resolves right after the engine's first frame (the splash)

        // Marks the engine's first frame: the engine's frame callback was queued first, so this
        // one runs right after it. Resolves in a task of its own, after the browser has taken the
        // frame to the screen: work begun in the frame's own task (its callbacks' microtasks) would
        // hold that up.
        function afterFirstFrame() {
          return new Promise(function (resolve) {
            requestAnimationFrame(function () {
              page.mark('first-frame');
              setTimeout(resolve, 0);
            });
          });
        }

        var game = {
          onPostBaseInitDelegate: new Delegate(),
          onPostSubsystemInitDelegate: new Delegate(),
          _debugMode: DebugMode.ERROR,
          _initialised: false,

          init: async function (options) {
            options = options || {};
            var debugMode = game._debugMode = typeof options.debugMode === 'number' ? options.debugMode : DebugMode.ERROR;
            page.log.setMode(debugMode);
            ['GameDiv', 'Cocos3dGameContainer', 'GameCanvas'].forEach(function (id) {
              if (!document.getElementById(id)) throw new Error('cc: the page has no element #' + id);
            });
            page.mark('init');

            var settingsPath = options.settingsPath || DEFAULT_SETTINGS_PATH;
            var settingsText = await (settingsPath === DEFAULT_SETTINGS_PATH ? defaultSettings : fetchSettings(settingsPath));
            page.mark('settings');
            var override = isPlainObject(options.overrideSettings) ? options.overrideSettings : {};
            var merged = {};
            try { merged = deepMerge(JSON.parse(settingsText), override); } catch (e) { /* reported by the engine */ }
            started = startFiles(isPlainObject(merged) ? merged : {});

            // The graphics device and the splash are built while the configs are still on their way.
            // The engine reads the settings after the splash's first frame, which it draws on the
            // background handed here (parsing them would hold that frame up by milliseconds).
            if (!Module.gameInitBase(settingsText, JSON.stringify(override), debugMode, splashBackground(merged)))
              throw new Error('cc: game.init failed');
            page.mark('graphics');
            game.onPostBaseInitDelegate.dispatch();
            // The splash's frames begin now: they need the settings and the device only, so the
            // first frame is not held up by the bundles and the physics world, which are set up
            // right after it (the launch scene still waits for game.run).
            if (Module.gameShowSplash()) {
              firstFrame = afterFirstFrame();
              await firstFrame;
            }

            Module.gameReadSettings();

            await started.configs;
            page.mark('configs');
            started.bundles.forEach(function (name) { files.handOver(files.bundleCore(name)); });
            Module.gameInitSubsystems();
            files.bundlesRead();
            page.mark('subsystems');
            game.onPostSubsystemInitDelegate.dispatch();
            page.attachPointer(page.canvas, Module);
            game._initialised = true;
            page.publish();
          },

          run: function () {
            if (!game._initialised) return Promise.reject(new Error('cc: game.run before game.init'));
            Module.gameRun();
            (firstFrame || afterFirstFrame()).then(function () {
              // The other scenes of the settings' bundles come in the background once the launch
              // scene's files are in, so that switching to them does not wait for the network.
              started.launch.then(function () {
                page.mark('launch-files');
                return files.fetchScenesOf(started.bundles);
              });
            });
            return Promise.resolve();
          }
        };

        var bundleLoads = {};
        var assetManager = {
          /** The loaded sprite frames by name, [{name, uuid, width, height}]: what set('spFrame', name) takes. */
          spriteFrames: function () { return Module.spriteFrames(); },
          /** Reads a bundle the settings do not name (the page tests' scenes) and resolves to whether
           *  it loaded; its scenes then load like any other, their files fetched on demand. */
          loadBundle: function (name, onComplete) {
            name = String(name);
            if (!bundleLoads[name]) {
              bundleLoads[name] = files.readBundle(name).then(function (came) {
                if (!came) {
                  delete bundleLoads[name];  // its files could not all be fetched: the next call tries again
                  return false;
                }
                files.handOver(files.bundleCore(name));
                return Module.loadBundle(name);
              });
            }
            return bundleLoads[name].then(function (ok) {
              if (typeof onComplete === 'function') onComplete(ok ? null : new Error('cc: bundle ' + name + ' did not load'));
              return ok;
            });
          }
        };

        return { game: game, assetManager: assetManager, engineReady: function (m) { Module = m; } };
      }

      _export({ DebugMode: DebugMode, createEngineLog: createEngineLog, createStartUp: createStartUp });
    }
  };
});
