System.register([], function (_export, _context) {
  "use strict";

  var cc, Application;

  return {
    setters: [],
    execute: function () {
      _export("Application", Application = /*#__PURE__*/function () {
        function Application() {
          this.settingsPath = 'src/settings.json';
          this.showFPS = false;
        }

        var _proto = Application.prototype;

        _proto.init = function init(engine) {
          cc = engine;
          cc.game.onPostBaseInitDelegate.add(this.onPostInitBase.bind(this));
          cc.game.onPostSubsystemInitDelegate.add(this.onPostSystemInit.bind(this));
        };

        _proto.onPostInitBase = function onPostInitBase() {
          // Called by the engine once its base systems are up; nothing to add here.
        };

        _proto.onPostSystemInit = function onPostSystemInit() {
          // Called by the engine once its subsystems are up; nothing to add here.
        };

        _proto.start = function start() {
          return cc.game.init({
            // Only the engine's errors reach the console.
            debugMode: cc.DebugMode.ERROR,
            settingsPath: this.settingsPath,
            overrideSettings: {
              profiling: {
                showFPS: this.showFPS
              }
            }
          }).then(function () {
            return cc.game.run();
          }).then(function () {
            // Scene files dropped on the page open there; a scene the app was started with opens
            // once the splash is over.
            System["import"]('./cocos-js/scene_store.js').then(function (scenes) {
              scenes.openDroppedFiles(document.getElementById('GameDiv'));
              return scenes.openLaunchScene();
            })["catch"](function (err) {
              console.error(err);
            });
          });
        };

        return Application;
      }());
    }
  };
});
