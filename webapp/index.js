System.register(["./application.js"], function (_export, _context) {
  "use strict";

  var Application, canvas, $p, bcr, application;

  function topLevelImport(url) {
    return System["import"](url);
  }

  return {
    setters: [function (_applicationJs) {
      Application = _applicationJs.Application;
    }],
    execute: function () {
      canvas = document.getElementById('GameCanvas');
      $p = canvas.parentElement;
      // The drawing buffer starts at the container's size; later resizing is the engine's.
      bcr = $p.getBoundingClientRect();
      canvas.width = bcr.width;
      canvas.height = bcr.height;
      application = new Application();
      topLevelImport('cc').then(function (engine) {
        return application.init(engine);
      }).then(function () {
        return application.start();
      }).then(function () {
        // Studio mode's panels, over the running canvas (closed until F2 or its edge tab).
        return topLevelImport('./src/studio/studio.js').then(function (studio) {
          studio.start(window.cc);
        });
      })["catch"](function (err) {
        console.error(err);
      });
    }
  };
});
